// The JSON form of each engine asset kind. Keys are listed in content/README.md.
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/asset_library.h"
#include "engine/render/material.h"
#include "engine/geometry/mesh.h"
#include "engine/scene/resources.h"

namespace engine::content {

namespace {

using Kind = FieldType::Kind;

// The int read for the enum is cast straight to E, so `names` must follow the order of E's values.
// A missing key gives `otherwise`; a present one goes through get(), so its errors point at the
// key.
template <class E>
E enumOf(const AssetSource& s, const std::string& key, const std::vector<std::string>& names, E otherwise) {
    if (!s.has(key)) return otherwise;
    FieldType t(Kind::Enum);
    t.enumNames = names;
    return E(*s.get(key, t).as<int>());
}

// The order matters: a name's place in the list is the waveform's number, so "Saw" is 2.
const std::vector<std::string> kWaveforms = {"Sine", "Square", "Saw", "Triangle", "Noise"};

// A nested object (or list element) read with the same helpers; errors point inside it.
template <class F>
auto inside(const AssetSource& s, const std::string& pointer, const json& body, F&& fn) {
    // Shares the library and the asset's name, so references and error handling work at any depth.
    // `body` is held by reference and must outlive the call.
    AssetSource sub{body, s.library, s.name};
    try {
        return fn(sub);
    } catch (ValueError& e) {
        // Prefixes are added from the inside out: "/time" becomes "/events/0/time" in the inner
        // call and "/states/2/events/0/time" in the outer one.
        e.pointer = pointer + e.pointer;
        throw;
    }
}

const json& arrayAt(const AssetSource& s, const std::string& key) {
    // Static because the function returns a reference; a missing key then reads as an array with
    // no elements, and the callers' loops do nothing.
    static const json empty = json::array();
    if (!s.has(key)) return empty;
    if (!s.body[key].is_array()) s.fail(key, "expected an array, got " + describeJson(s.body[key]));
    return s.body[key];
}

// Each key is optional. The picture's path is only stored here; the image file is not opened.
std::shared_ptr<Asset> readPicture(const AssetSource& s) {
    auto p = std::make_shared<Picture>();
    p->path = s.text("path");
    p->color = s.color("color", Color::white());
    p->width = s.integer("width", 0);
    p->height = s.integer("height", 0);
    return p;
}

std::shared_ptr<Asset> readMaterial(const AssetSource& s) {
    auto m = std::make_shared<Material>();
    m->shader = enumOf(s, "shader", EnumNames<MaterialShader>::get(), MaterialShader::Lit);
    // The fallbacks come from the new Material itself, so its own initial values stay in force for
    // keys the file leaves out.
    m->color = s.color("color", m->color);
    FieldType pic(Kind::Asset);
    pic.refType = Picture::kKind;
    // refType makes AssetRefs refuse an asset of another kind, with an error at /picture.
    Value picture = s.get("picture", pic);
    // as() gives null when the key is missing, and the material then keeps no picture.
    if (auto v = picture.as<AssetValue>()) m->picture = std::dynamic_pointer_cast<const Picture>(v->target);
    m->alphaMode = enumOf(s, "alphaMode", EnumNames<AlphaMode>::get(), m->alphaMode);
    m->alphaCutoff = s.number("alphaCutoff", m->alphaCutoff);
    m->doubleSided = s.flag("doubleSided", m->doubleSided);
    m->metallic = s.number("metallic", m->metallic);
    m->roughness = s.number("roughness", m->roughness);
    m->skyTop = s.color("skyTop", m->skyTop);
    m->skyHorizon = s.color("skyHorizon", m->skyHorizon);
    m->skyBottom = s.color("skyBottom", m->skyBottom);
    return m;
}

ToneRecipe readTone(const AssetSource& s) {
    ToneRecipe t;
    t.waveform = enumOf(s, "waveform", kWaveforms, t.waveform);
    t.frequency = s.number("frequency", t.frequency);
    // Falls back to the frequency just read, so it must come after it: with only "frequency": 880
    // the tone starts and ends at 880.
    t.frequencyEnd = s.number("frequencyEnd", t.frequency);
    t.duration = s.number("duration", t.duration);
    t.attack = s.number("attack", t.attack);
    t.decay = s.number("decay", t.decay);
    t.volume = s.number("volume", t.volume);
    // Zero is refused as well as negative values.
    if (t.duration <= 0) s.fail("duration", "a tone needs a duration above 0");
    return t;
}

// Three forms, told apart by their keys: "file" wins over "notes", and with neither the body
// itself describes one tone. Keys belonging to the other forms are ignored.
std::shared_ptr<Asset> readAudioClip(const AssetSource& s) {
    if (s.has("file")) {
        std::string file = s.text("file");
        // Tested before the path is joined to the content root.
        if (!Resources::isSafeName(file)) s.fail("file", "a sound file is named by its path under the content folder");
        try {
            return AudioClip::fromFile(s.name, (s.library.root() / file).string());
        } catch (const std::exception& e) {
            // Turns any loading failure into a ValueError at /file, so load() can report the line
            // of that key.
            s.fail("file", e.what());
        }
    }
    if (s.has("notes")) {
        MusicRecipe m;
        m.waveform = enumOf(s, "waveform", kWaveforms, m.waveform);
        m.tempo = s.number("tempo", m.tempo);
        m.volume = s.number("volume", m.volume);
        m.bassFrequency = s.number("bassFrequency", 0);
        const json& notes = arrayAt(s, "notes");
        for (size_t i = 0; i < notes.size(); ++i) {
            m.notes.push_back(inside(s, "/notes/" + std::to_string(i), notes[i], [](const AssetSource& n) {
                // The short form [440, 0.5] is a frequency and a length in beats. An array of
                // another size, or one holding something other than numbers, falls through to the
                // error below. In the object form a missing frequency is 440 and a missing length
                // 1 beat.
                if (n.body.is_array() && n.body.size() == 2 && n.body[0].is_number() && n.body[1].is_number())
                    return MusicNote{n.body[0].get<float>(), n.body[1].get<float>()};
                if (!n.body.is_object()) throw ValueError("expected [frequency, beats] or {\"frequency\", \"beats\"}");
                return MusicNote{n.number("frequency", 440), n.number("beats", 1)};
            }));
        }
        if (m.tempo <= 0) s.fail("tempo", "tempo must be above 0");
        return AudioClip::fromMusic(s.name, m);
    }
    return AudioClip::fromTone(s.name, readTone(s));
}

// States and transitions are read one by one with errors pointing at the element; the controller
// as a whole is checked at the end, once both lists are there.
std::shared_ptr<Asset> readController(const AssetSource& s) {
    auto c = std::make_shared<AnimatorController>();
    c->entry = s.text("entry");
    const json& states = arrayAt(s, "states");
    for (size_t i = 0; i < states.size(); ++i) {
        c->states.push_back(inside(s, "/states/" + std::to_string(i), states[i], [](const AssetSource& st) {
            if (!st.body.is_object()) throw ValueError("expected a state object");
            AnimatorState a;
            a.name = st.text("name");
            // A missing name reads as empty text, so both cases fail here.
            if (a.name.empty()) st.fail("name", "a state needs a name");
            a.length = st.number("length", 1);
            a.loop = st.flag("loop", false);
            a.clip = st.text("clip");
            a.speed = st.number("speed", 1);
            // Records whether the file gave a length, which a.length can't show: it is 1 both for
            // a missing key and for a written 1.
            a.lengthFromClip = !st.has("length");
            // Speed 0 is allowed.
            if (a.speed < 0) st.fail("speed", "a clip plays forwards: speed 0 or above");
            const json& events = arrayAt(st, "events");
            for (size_t k = 0; k < events.size(); ++k)
                a.events.push_back(inside(st, "/events/" + std::to_string(k), events[k], [](const AssetSource& ev) {
                    if (!ev.body.is_object()) throw ValueError("expected {\"time\", \"operation\"}");
                    AnimationEvent e{ev.number("time", 0), ev.text("operation")};
                    if (e.operation.empty()) ev.fail("operation", "an event names an operation");
                    return e;
                }));
            return a;
        }));
    }
    const json& transitions = arrayAt(s, "transitions");
    for (size_t i = 0; i < transitions.size(); ++i)
        c->transitions.push_back(inside(s, "/transitions/" + std::to_string(i), transitions[i], [](const AssetSource& t) {
            if (!t.body.is_object()) throw ValueError("expected a transition object");
            AnimatorTransition x;
            x.from = t.text("from");
            x.trigger = t.text("trigger");
            x.to = t.text("to");
            x.canTransitionToSelf = t.flag("canTransitionToSelf", false);
            x.duration = t.number("duration", x.duration);
            // Zero passes, which leaves no time for a fade.
            if (x.duration < 0) t.fail("duration", "a cross-fade lasts 0 seconds or more");
            return x;
        }));
    auto problems = c->problems();
    if (!problems.empty()) throw ValueError(problems.front());
    return c;
}

// Vertices, normals and indices may each be missing, which leaves that list empty. The vertices
// are filled first because the indices are checked against their number.
std::shared_ptr<Asset> readMesh(const AssetSource& s) {
    auto m = std::make_shared<Mesh>();
    FieldType points(Kind::List);
    points.element = std::make_shared<FieldType>(Kind::Vec3);
    FieldType ints(Kind::List);
    ints.element = std::make_shared<FieldType>(Kind::Int);
    Value vertices = s.get("vertices", points), normals = s.get("normals", points), indices = s.get("indices", ints);
    if (auto v = vertices.as<ValueList>())
        for (auto& p : *v) m->vertices.push_back(*p.as<Vec3>());
    if (auto v = normals.as<ValueList>())
        for (auto& p : *v) m->normals.push_back(*p.as<Vec3>());
    if (auto v = indices.as<ValueList>())
        for (size_t i = 0; i < v->size(); ++i) {
            int k = *(*v)[i].as<int>();
            // With 4 vertices, 0 to 3 pass, while 4 and -1 fail with a pointer to the element,
            // such as "/indices/5". The sign is tested before the cast to an unsigned type.
            if (k < 0 || size_t(k) >= m->vertices.size())
                throw ValueError("index " + std::to_string(k) + " outside the " + std::to_string(m->vertices.size()) + " vertices", "/indices/" + std::to_string(i));
            m->indices.push_back(uint32_t(k));
        }
    // 7 indices leave 1 over and are refused; an empty list passes.
    if (m->indices.size() % 3) s.fail("indices", "indices come in threes, one triangle each");
    // Normals may be left out altogether, but not for some vertices only.
    if (!m->normals.empty() && m->normals.size() != m->vertices.size()) s.fail("normals", "one normal per vertex");
    return m;
}

// Registers the readers during static initialisation; the bool only gives the lambda something to
// initialise. Nothing is read here: a reader runs when load() meets its kind.
const bool kRegistered = [] {
    auto& k = AssetKinds::instance();
    k.add(Picture::kKind, readPicture);
    k.add(Material::kKind, readMaterial);
    k.add(AudioClip::kKind, readAudioClip);
    k.add(AnimatorController::kKind, readController);
    k.add(Mesh::kKind, readMesh);
    const std::vector<std::pair<const char*, Mesh::Primitive>> primitives = {
        {"Cube", Mesh::Primitive::Cube},         {"Sphere", Mesh::Primitive::Sphere}, {"Capsule", Mesh::Primitive::Capsule},
        {"Cylinder", Mesh::Primitive::Cylinder}, {"Plane", Mesh::Primitive::Plane},   {"Quad", Mesh::Primitive::Quad}};
    for (auto& [name, p] : primitives) {
        // Copied for the lambda to keep, since `p` refers into a list that is gone when this
        // function returns. The mesh is made when "meshes/Cube" or the like is asked for, not
        // here.
        Mesh::Primitive prim = p;
        k.addBuiltin(std::string("meshes/") + name, Mesh::kKind, [prim] { return Mesh::primitive(prim); });
    }
    return true;
}();

}  // namespace

}  // namespace engine::content
