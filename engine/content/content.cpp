#include "engine/content/content.h"

#include <map>
#include <set>

#include "engine/content/json_value.h"
#include "engine/content/layers_file.h"
#include "engine/content/source_files.h"
#include "engine/anim/bone_follower.h"
#include "engine/log/log.h"
#include "engine/model/model.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine::content {

namespace {

const std::set<std::string> kObjectKeys = {"id", "name", "tag", "layer", "active", "parent", "template",
                                           "position", "rotation", "scale", "components", "comment",
                                           "model", "bone", "follow"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields", "comment"};

// Whether a component of registered type `candidate` can stand in a field of `wanted` component type.
bool isKindOf(const TypeInfo& candidate, const FieldType& wanted) {
    if (candidate.name == wanted.refType) return true;
    if (!wanted.accepts) return false;
    static std::map<std::pair<std::string, bool (*)(const Component&)>, bool> cache;
    auto key = std::make_pair(candidate.name, wanted.accepts);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto probe = candidate.create();
    return cache[key] = wanted.accepts(*probe);
}

}  // namespace

// Checks a file set, then (only when asked and only once it is clean) builds it.
class Builder {
public:
    Builder(Content& content, FileSet set) : content_(content), set_(std::move(set)) {}

    void check() {
        indexIds();
        for (size_t i = 0; i < set_.objects.size(); ++i) checkObject(i);
        checkParentCycles();
    }

    // Builds every object as a template; returns them in load order.
    std::vector<GameObject*> build(Scene& scene) {
        content_.forgetRemovedObjects();
        BuildRefs refs(*this);
        std::vector<GameObject*> built;
        for (auto& e : set_.objects) {
            GameObject& o = scene.createTemplate(e.name);
            built.push_back(&o);
            objects_[e.id] = &o;
            Problem where;
            where.file = e.file->name;
            where.line = e.line;
            where.pointer = e.pointer;
            where.objectId = e.id;
            where.objectName = e.name;
            content_.ids_[&o] = {o.weak_from_this(), e.id, std::move(where)};
        }
        for (size_t i = 0; i < set_.objects.size(); ++i) {
            const json& j = *set_.objects[i].j;
            if (j.contains("parent") && !j["parent"].is_null())
                built[i]->transform().setParent(&objects_.at(j["parent"].get<std::string>())->transform(), false);
        }
        for (size_t i = 0; i < set_.objects.size(); ++i) buildObject(set_.objects[i], *built[i]);
        for (size_t i = 0; i < set_.objects.size(); ++i) setFields(set_.objects[i], *built[i], refs);
        // After the fields: setFields finds components by their place in the file.
        buildModels(built);
        return built;
    }

    // The roots of objects that are not templates, in load order.
    std::vector<GameObject*> liveRoots(const std::vector<GameObject*>& built) const {
        std::vector<GameObject*> out;
        for (size_t i = 0; i < built.size(); ++i)
            if (!built[i]->transform().parent() && !isTemplate(set_.objects[i])) out.push_back(built[i]);
        return out;
    }

private:
    struct Where {
        const ObjectEntry* entry = nullptr;
        std::string pointer;
        std::string component;
        std::string field;
        int line = 0;
    };

    [[noreturn]] void fail(const Where& w, const std::string& message) const {
        Problem p;
        p.file = w.entry->file->name;
        p.line = w.line ? w.line : w.entry->line;
        p.pointer = w.entry->pointer + w.pointer;
        p.objectId = w.entry->id;
        p.objectName = w.entry->name;
        p.component = w.component;
        p.field = w.field;
        p.message = message;
        throw LoadError(std::move(p));
    }

    int lineOfKey(const ObjectEntry& e, const std::string& key, size_t from = std::string::npos) const {
        size_t start = from == std::string::npos ? objectStart(e) : from;
        int line = e.file->lineOfKey(key, start);
        return line ? line : e.line;
    }
    // Where the object's block begins: search backwards from its id for the opening brace.
    size_t objectStart(const ObjectEntry& e) const {
        size_t k = e.file->text.rfind('{', e.offset);
        return k == std::string::npos ? 0 : k;
    }

    bool isTemplate(const ObjectEntry& e) const {
        // Bounded: parent cycles are reported later, they must not hang this walk.
        size_t steps = 0;
        for (const ObjectEntry* x = &e; x && steps++ <= set_.objects.size();) {
            const json& j = *x->j;
            if (j.contains("template") && j["template"].is_boolean() && j["template"].get<bool>()) return true;
            if (!j.contains("parent") || j["parent"].is_null()) return false;
            auto it = byId_.find(j["parent"].get<std::string>());
            x = it == byId_.end() ? nullptr : &set_.objects[it->second];
        }
        return false;
    }

    void indexIds() {
        for (size_t i = 0; i < set_.objects.size(); ++i) {
            auto& e = set_.objects[i];
            auto [it, fresh] = byId_.emplace(e.id, i);
            if (!fresh) {
                auto& first = set_.objects[it->second];
                fail({&e, "/id", "", "", e.line},
                     "duplicate id '" + e.id + "' (first used in " + first.file->name + ":" + std::to_string(first.line) + ")");
            }
        }
    }

    void checkObject(size_t index) {
        const ObjectEntry& e = set_.objects[index];
        const json& j = *e.j;
        CheckRefs refs(*this);
        for (auto& [key, _] : j.items())
            if (!kObjectKeys.count(key)) fail({&e, "/" + key, "", "", lineOfKey(e, key)}, "unknown key '" + key + "'");

        auto expect = [&](const char* key, bool ok, const std::string& what) {
            if (j.contains(key) && !ok) fail({&e, std::string("/") + key, "", "", lineOfKey(e, key)}, std::string("\"") + key + "\" must be " + what + ", got " + describeJson(j[key]));
        };
        expect("name", j.contains("name") && j["name"].is_string(), "a string");
        expect("tag", j.contains("tag") && j["tag"].is_string(), "a string");
        expect("active", j.contains("active") && j["active"].is_boolean(), "true or false");
        expect("template", j.contains("template") && j["template"].is_boolean(), "true or false");
        expect("parent", j.contains("parent") && (j["parent"].is_string() || j["parent"].is_null()), "an object id");
        expect("components", j.contains("components") && j["components"].is_array(), "an array");
        if (j.contains("layer")) {
            const json& l = j["layer"];
            bool ok = (l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() <= 31) ||
                      (l.is_string() && content_.layers().layer(l.get<std::string>()) >= 0);
            if (!ok) fail({&e, "/layer", "", "", lineOfKey(e, "layer")}, "unknown layer " + describeJson(l) + " (a layer name from layers.json or 0..31)");
        }
        for (const char* key : {"position", "rotation", "scale"}) {
            if (!j.contains(key)) continue;
            try {
                valueFromJson(j[key], FieldType(FieldType::Kind::Vec3), refs);
            } catch (const ValueError& err) {
                fail({&e, std::string("/") + key, "", "", lineOfKey(e, key)}, err.what());
            }
        }
        if (j.contains("parent") && j["parent"].is_string()) {
            std::string parent = j["parent"].get<std::string>();
            if (!byId_.count(parent)) fail({&e, "/parent", "", "", lineOfKey(e, "parent")}, "parent: no object with id '" + parent + "'");
            if (j.contains("template") && j["template"].get<bool>() && !isTemplate(set_.objects[byId_.at(parent)]))
                fail({&e, "/template", "", "", lineOfKey(e, "template")}, "a template must be a root object or lie inside a template");
        }
        checkModel(e);
        if (!j.contains("components")) return;
        const json& comps = j["components"];
        size_t searchFrom = objectStart(e);
        for (size_t c = 0; c < comps.size(); ++c) {
            std::string cp = "/components/" + std::to_string(c);
            const json& cj = comps[c];
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                fail({&e, cp, "", "", lineOfKey(e, "components")}, "a component needs a string \"type\"");
            std::string typeName = cj["type"].get<std::string>();
            size_t at = searchFrom;
            int line = e.file->lineOf("type", typeName, searchFrom, &at);
            if (line) searchFrom = at + 1;
            Where w{&e, cp, typeName, "", line};
            const TypeInfo* type = Registry::instance().find(typeName);
            if (!type) fail({&e, cp + "/type", typeName, "", line}, "unknown component type '" + typeName + "'");
            for (auto& [key, _] : cj.items())
                if (!kComponentKeys.count(key)) fail({&e, cp + "/" + key, typeName, "", line}, "unknown key '" + key + "' (expected type, enabled, fields)");
            if (cj.contains("enabled") && !cj["enabled"].is_boolean()) fail({&e, cp + "/enabled", typeName, "", line}, "\"enabled\" must be true or false");
            if (!cj.contains("fields")) continue;
            const json& fields = cj["fields"];
            if (!fields.is_object()) fail({&e, cp + "/fields", typeName, "", line}, "\"fields\" must be an object of field values");
            for (auto& [name, value] : fields.items()) {
                int fline = e.file->lineOfKey(name, at);
                Where fw{&e, cp + "/fields/" + name, typeName, name, fline ? fline : line};
                const FieldInfo* f = type->field(name);
                if (!f) fail(fw, "unknown field '" + name + "' of " + typeName);
                try {
                    valueFromJson(value, f->type, refs);
                } catch (const ValueError& err) {
                    fw.pointer += err.pointer;
                    fail(fw, err.what());
                } catch (const LoadError&) {
                    throw;
                } catch (const std::exception& err) {
                    fail(fw, err.what());
                }
            }
        }
    }

    // "model" names a Model asset; "bone" a node of the model of the nearest ancestor that has one.
    void checkModel(const ObjectEntry& e) {
        const json& j = *e.j;
        if (j.contains("model")) {
            Where w{&e, "/model", "", "", lineOfKey(e, "model")};
            if (!j["model"].is_string()) fail(w, "\"model\" must be a model's asset name, got " + describeJson(j["model"]));
            modelOf(w, j["model"].get<std::string>());
        }
        for (const char* key : {"bone", "follow"}) {
            if (!j.contains(key)) continue;
            Where w{&e, std::string("/") + key, "", "", lineOfKey(e, key)};
            if (!j[key].is_string()) fail(w, std::string("\"") + key + "\" must be a node name of the parent's model, got " + describeJson(j[key]));
            std::string bone = j[key].get<std::string>();
            const ObjectEntry* owner = modelOwner(e);
            if (!owner) fail(w, "bone '" + bone + "': no parent of this object has a \"model\"");
            if (std::string(key) == "follow" && (*e.j)["parent"] != (*owner->j)["id"])
                fail(w, "bone '" + bone + "': a follower's parent is the object with the \"model\"");
            auto model = modelOf(w, (*owner->j)["model"].get<std::string>());
            if (model->node(bone) < 0) fail(w, "bone '" + bone + "': model '" + model->name() + "' has no node of that name");
        }
        if (j.contains("bone") && j.contains("follow")) fail({&e, "/follow", "", "", lineOfKey(e, "follow")}, "an object either hangs from a bone or follows one");
    }

    // The nearest ancestor entry with a "model"; bounded, as cycles are reported elsewhere.
    const ObjectEntry* modelOwner(const ObjectEntry& e) const {
        const ObjectEntry* x = &e;
        for (size_t steps = 0; steps++ <= set_.objects.size();) {
            const json& j = *x->j;
            if (!j.contains("parent") || !j["parent"].is_string()) return nullptr;
            auto it = byId_.find(j["parent"].get<std::string>());
            if (it == byId_.end()) return nullptr;
            x = &set_.objects[it->second];
            if (x->j->contains("model") && (*x->j)["model"].is_string()) return x;
        }
        return nullptr;
    }

    std::shared_ptr<const Model> modelOf(const Where& w, const std::string& name) {
        std::shared_ptr<const Asset> a;
        try {
            a = asset(name);
        } catch (const ValueError& err) {
            fail(w, err.what());
        }
        auto model = std::dynamic_pointer_cast<const Model>(a);
        if (!model) fail(w, "asset '" + name + "' is a " + content_.assets().kindOf(*a) + ", not a Model");
        return model;
    }

    // Each model's node tree under its object, then objects on bones moved
    // onto them and followers bound to theirs, keeping their offset from the bone at rest.
    void buildModels(const std::vector<GameObject*>& built) {
        std::map<const ObjectEntry*, std::vector<GameObject*>> nodes;
        for (size_t i = 0; i < set_.objects.size(); ++i) {
            const ObjectEntry& e = set_.objects[i];
            if (!e.j->contains("model")) continue;
            auto model = modelOf({&e, "/model", "", "", 0}, (*e.j)["model"].get<std::string>());
            nodes[&e] = buildModel(*model, *built[i], built[i]->scene());
        }
        for (size_t i = 0; i < set_.objects.size(); ++i) {
            const ObjectEntry& e = set_.objects[i];
            if (!e.j->contains("bone")) continue;
            const ObjectEntry* owner = modelOwner(e);
            auto model = modelOf({&e, "/bone", "", "", 0}, (*owner->j)["model"].get<std::string>());
            GameObject* bone = nodes[owner][size_t(model->node((*e.j)["bone"].get<std::string>()))];
            built[i]->transform().setParent(&bone->transform(), false);
        }
        for (size_t i = 0; i < set_.objects.size(); ++i) {
            const ObjectEntry& e = set_.objects[i];
            if (!e.j->contains("follow")) continue;
            const ObjectEntry* owner = modelOwner(e);
            auto model = modelOf({&e, "/follow", "", "", 0}, (*owner->j)["model"].get<std::string>());
            GameObject* bone = nodes[owner][size_t(model->node((*e.j)["follow"].get<std::string>()))];
            auto& follower = built[i]->addComponent<BoneFollower>();
            follower.bone = Ref<Transform>(&bone->transform());
            follower.keepCurrentOffset();
        }
    }

    void checkParentCycles() {
        for (auto& e : set_.objects) {
            std::set<std::string> seen{e.id};
            const ObjectEntry* x = &e;
            while (x->j->contains("parent") && (*x->j)["parent"].is_string()) {
                std::string p = (*x->j)["parent"].get<std::string>();
                if (!seen.insert(p).second) fail({&e, "/parent", "", "", lineOfKey(e, "parent")}, "parent cycle through '" + p + "'");
                x = &set_.objects[byId_.at(p)];
            }
        }
    }

    void buildObject(const ObjectEntry& e, GameObject& o) {
        const json& j = *e.j;
        CheckRefs none(*this);
        if (j.contains("tag")) o.setTag(j["tag"].get<std::string>());
        if (j.contains("layer")) {
            const json& l = j["layer"];
            o.setLayer(l.is_string() ? content_.layers().layer(l.get<std::string>()) : int(l.get<long long>()));
        }
        if (j.contains("active")) o.setActive(j["active"].get<bool>());
        Transform& t = o.transform();
        if (j.contains("position")) t.setLocalPosition(*valueFromJson(j["position"], FieldType::Kind::Vec3, none).as<Vec3>());
        if (j.contains("rotation")) t.setLocalEulerAngles(*valueFromJson(j["rotation"], FieldType::Kind::Vec3, none).as<Vec3>());
        if (j.contains("scale")) t.setLocalScale(*valueFromJson(j["scale"], FieldType::Kind::Vec3, none).as<Vec3>());
        if (!j.contains("components")) return;
        for (auto& cj : j["components"]) {
            Component& c = o.addComponent(*Registry::instance().find(cj["type"].get<std::string>()));
            if (cj.contains("enabled")) c.setEnabled(cj["enabled"].get<bool>());
        }
    }

    void setFields(const ObjectEntry& e, GameObject& o, References& refs) {
        const json& j = *e.j;
        if (!j.contains("components")) return;
        const json& comps = j["components"];
        for (size_t c = 0; c < comps.size(); ++c) {
            if (!comps[c].contains("fields")) continue;
            Component& comp = *o.components()[c];
            const TypeInfo* type = Registry::instance().find(comps[c]["type"].get<std::string>());
            const json& fields = comps[c]["fields"];
            // In registered order, as copies are made, so a setter may rely on
            // the fields before it (a slider's range comes before its value).
            for (const FieldInfo& f : type->fields) {
                auto value = fields.find(f.name);
                if (value == fields.end()) continue;
                try {
                    f.set(comp, valueFromJson(*value, f.type, refs));
                } catch (const std::exception& err) {
                    // The check passed, so this is a setter refusing a value it accepted in form.
                    log::error("{}: object '{}', component {}, field {}: {}", e.file->name, e.id, type->name, f.name, err.what());
                }
            }
        }
    }

    // References during the check: names must exist and be of the right kind.
    class CheckRefs : public References {
    public:
        explicit CheckRefs(Builder& b) : b_(b) {}
        Value object(const std::string& name, const FieldType& type) override {
            auto it = b_.byId_.find(name);
            if (it == b_.byId_.end()) throw ValueError("no object with id '" + name + "'");
            if (type.kind != FieldType::Kind::Component) return Value();
            const json& target = *b_.set_.objects[it->second].j;
            if (target.contains("components") && target["components"].is_array())
                for (auto& cj : target["components"]) {
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) continue;
                    const TypeInfo* t = Registry::instance().find(cj["type"].get<std::string>());
                    if (t && isKindOf(*t, type)) return Value();
                }
            throw ValueError("object '" + name + "' has no " + type.refType + " component");
        }
        Value asset(const std::string& name, const FieldType& type) override {
            auto a = b_.asset(name);
            std::string kind = b_.content_.assets().kindOf(*a);
            if (kind != type.refType) throw ValueError("asset '" + name + "' is a " + kind + ", not a " + type.refType);
            return Value();
        }
        json nameOf(const Value&) override { return nullptr; }

    private:
        Builder& b_;
    };

    class BuildRefs : public References {
    public:
        explicit BuildRefs(Builder& b) : b_(b) {}
        Value object(const std::string& name, const FieldType& type) override {
            GameObject* o = b_.objects_.at(name);
            if (type.kind != FieldType::Kind::Component) return ObjectValue{o->weak_from_this()};
            for (auto& c : o->components())
                if (c->typeInfo() && isKindOf(*c->typeInfo(), type)) return ComponentValue{c};
            return Value();
        }
        Value asset(const std::string& name, const FieldType&) override { return AssetValue{b_.asset(name)}; }
        json nameOf(const Value&) override { return nullptr; }

    private:
        Builder& b_;
    };

    std::shared_ptr<const Asset> asset(const std::string& name) {
        try {
            return content_.assets().load(name);
        } catch (const LoadError& e) {
            // A missing asset is the referring field's fault; a broken one is its file's.
            if (e.problem().message == "file not found" || e.problem().message == "asset name leaves the content folder")
                throw ValueError("no asset '" + name + "'");
            throw;
        }
    }

    Content& content_;
    FileSet set_;
    std::map<std::string, size_t> byId_;
    std::map<std::string, GameObject*> objects_;
};

Content::Content(std::filesystem::path root) : root_(root), assets_(root) {}

const Layers& Content::layers() {
    if (!layers_) layers_ = std::make_unique<Layers>(readLayersFile(root_));
    return *layers_;
}

void Content::check(const std::string& file) {
    layers();
    Builder b(*this, readFileSet(root_, file));
    b.check();
}

void Content::loadScene(World& world, const std::string& scene) {
    layers();
    Builder b(*this, readFileSet(root_, sceneFile(scene)));
    b.check();
    auto built = b.build(world.scene());
    world.scene().goLive(b.liveRoots(built));
}

std::shared_ptr<GameObject> Content::loadResource(World& world, const std::string& resource) {
    layers();
    Builder b(*this, readFileSet(root_, resourceFile(resource)));
    b.check();
    auto built = b.build(world.scene());
    for (GameObject* o : built)
        if (!o->transform().parent()) return o->shared_from_this();
    return nullptr;
}

std::vector<GameObject*> Content::buildTemplates(World& world, const std::string& file) {
    layers();
    Builder b(*this, readFileSet(root_, file));
    b.check();
    return b.build(world.scene());
}

void Content::install(World& world) {
    try {
        world.scene().layers() = layers();
    } catch (const std::exception& e) {
        log::error("layer names not loaded: {}", e.what());
    }
    std::weak_ptr<Content> self = weak_from_this();
    world.setSceneBuilder([self](World& w, const std::string& name) {
        auto c = self.lock();
        if (!c) return;
        try {
            c->loadScene(w, name);
        } catch (const std::exception& e) {
            log::error("scene '{}' not loaded: {}", name, e.what());
        }
    });
    World* wp = &world;
    world.resources().setLoader([self, wp](const std::string& name) -> std::shared_ptr<GameObject> {
        auto c = self.lock();
        if (!c) return nullptr;
        try {
            return c->loadResource(*wp, name);
        } catch (const std::exception& e) {
            log::error("resource '{}' not loaded: {}", name, e.what());
            return nullptr;
        }
    });
}

void Content::forgetRemovedObjects() {
    // A removed object's entry would keep its memory (the block its weak
    // pointer shares) for the rest of the run: one scene's worth per load.
    std::erase_if(ids_, [](const auto& entry) { return entry.second.object.expired(); });
}

Problem Content::sourceOf(const GameObject& o) const {
    auto it = ids_.find(&o);
    if (it == ids_.end() || it->second.object.lock().get() != &o) return {};
    return it->second.where;
}

std::string Content::idOf(const GameObject& o) const {
    auto it = ids_.find(&o);
    if (it == ids_.end() || it->second.object.lock().get() != &o) return "";
    return it->second.id;
}

}  // namespace engine::content
