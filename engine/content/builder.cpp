/*
 * Turns checked entries into scene objects in passes over the whole list: create the objects, link
 * parents, set object keys and add components, set fields, then build models and attach things to
 * bones. Each pass relies on the earlier ones being complete for all the objects, since an entry
 * may refer to one listed after it. Throughout, built[i] is the object made from entries[i].
 * Names, types and forms are taken as already checked, so lookups are used without tests of their
 * own.
 */
#include "engine/content/builder.h"

#include "engine/anim/bone_follower.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/model/model.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine::content {

// References while building: every name was checked, so each one is there.
class Builder::Refs : public References {
public:
    explicit Refs(Builder& b) : b_(b) {}
    // For a component field, gives the object's first component of a fitting type, in the order
    // they were added, or an empty Value if there is none. For other kinds it gives the object
    // itself, held weakly.
    Value object(const std::string& name, const FieldType& type) override {
        GameObject* o = b_.objects_.at(name);
        if (type.kind != FieldType::Kind::Component) return ObjectValue{o->weak_from_this()};
        for (auto& c : o->components())
            if (c->typeInfo() && isKindOf(*c->typeInfo(), type)) return ComponentValue{c};
        return Value();
    }
    Value asset(const std::string& name, const FieldType&) override {
        return AssetValue{referencedAsset(b_.content_.assets(), name)};
    }
    json nameOf(const Value&) override { return nullptr; }

private:
    Builder& b_;
};

std::vector<GameObject*> Builder::build(Scene& scene) {
    content_.forgetRemovedObjects();
    const auto& entries = entries_.objects();
    std::vector<GameObject*> built;
    for (const ObjectEntry& e : entries) {
        GameObject& o = scene.createTemplate(e.name);
        built.push_back(&o);
        objects_[e.id] = &o;
        remember(e, o);
    }
    // A loop of its own, because a child may be listed before its parent and objects_ must hold
    // both.
    for (size_t i = 0; i < entries.size(); ++i)
        if (const ObjectEntry* parent = entries_.parentOf(entries[i]))
            built[i]->transform().setParent(&objects_.at(parent->id)->transform(), false);
    Refs refs(*this);
    // Components go onto all the objects before any field is set. Otherwise a field of the first
    // object naming a component on the fifth would find none and be set to an empty Value.
    for (size_t i = 0; i < entries.size(); ++i) {
        setObjectKeys(entries[i], *built[i], refs);
        addComponents(entries[i], *built[i]);
    }
    for (size_t i = 0; i < entries.size(); ++i) setFields(entries[i], *built[i], refs);
    // After the fields: setFields finds components by their place in the file.
    buildModels(built);
    return built;
}

// `entries` must be the list `built` was made from, since they are matched by index. Objects with
// a parent are left out, and so are templates.
std::vector<GameObject*> Builder::liveRoots(const Entries& entries, const std::vector<GameObject*>& built) {
    std::vector<GameObject*> out;
    for (size_t i = 0; i < built.size(); ++i)
        if (!built[i]->transform().parent() && !entries.isTemplate(entries.objects()[i])) out.push_back(built[i]);
    return out;
}

// Where the object was written, for Content::sourceOf and idOf.
void Builder::remember(const ObjectEntry& e, GameObject& o) {
    Problem where;
    where.file = e.file->name;
    where.line = e.line;
    where.pointer = e.pointer;
    where.objectId = e.id;
    where.objectName = e.name;
    // The record is keyed by the object's address and holds it weakly, so it does not keep the
    // object alive.
    content_.ids_[&o] = {o.weak_from_this(), e.id, std::move(where)};
}

// Keys absent from the file leave the new object's own settings as they are.
void Builder::setObjectKeys(const ObjectEntry& e, GameObject& o, Refs& refs) {
    const json& j = *e.j;
    if (j.contains("tag")) o.setTag(j["tag"].get<std::string>());
    if (j.contains("layer")) {
        const json& l = j["layer"];
        // A layer is written either as a name, looked up in the content's layers, or directly as a
        // number.
        o.setLayer(l.is_string() ? content_.layers().layer(l.get<std::string>()) : int(l.get<long long>()));
    }
    if (j.contains("active")) o.setActive(j["active"].get<bool>());
    Transform& t = o.transform();
    auto vec3 = [&](const char* key) { return *valueFromJson(j[key], FieldType::Kind::Vec3, refs).as<Vec3>(); };
    if (j.contains("position")) t.setLocalPosition(vec3("position"));
    if (j.contains("rotation")) t.setLocalEulerAngles(vec3("rotation"));
    if (j.contains("scale")) t.setLocalScale(vec3("scale"));
}

// Adds one component per list element, in file order and even when it has no fields, because
// setFields pairs them by index.
void Builder::addComponents(const ObjectEntry& e, GameObject& o) {
    if (!e.j->contains("components")) return;
    for (auto& cj : (*e.j)["components"]) {
        Component& c = o.addComponent(*Registry::instance().find(cj["type"].get<std::string>()));
        if (cj.contains("enabled")) c.setEnabled(cj["enabled"].get<bool>());
    }
}

void Builder::setFields(const ObjectEntry& e, GameObject& o, Refs& refs) {
    if (!e.j->contains("components")) return;
    const json& comps = (*e.j)["components"];
    for (size_t c = 0; c < comps.size(); ++c) {
        if (!comps[c].contains("fields")) continue;
        // The place in the file's list is the place on the object, so nothing else may be added to
        // or taken from the object between addComponents and this.
        Component& comp = *o.components()[c];
        const TypeInfo* type = Registry::instance().find(comps[c]["type"].get<std::string>());
        const json& fields = comps[c]["fields"];
        // In registered order, as copies are made, so a setter may rely on
        // the fields before it (a slider's range comes before its value).
        for (const FieldInfo& f : type->fields) {
            // A registered field the file doesn't mention is skipped, and the component keeps its
            // own value.
            auto value = fields.find(f.name);
            if (value == fields.end()) continue;
            // The try covers a single field, so a refused value is logged and the remaining fields
            // are still set.
            try {
                f.set(comp, valueFromJson(*value, f.type, refs));
            } catch (const std::exception& err) {
                // The check passed, so this is a setter refusing a value it accepted in form.
                log::error("{}: object '{}', component {}, field {}: {}", e.file->name, e.id, type->name, f.name,
                           err.what());
            }
        }
    }
}

// Each model's node tree under its object, then objects on bones moved
// onto them and followers bound to theirs, keeping their offset from the bone at rest.
void Builder::buildModels(const std::vector<GameObject*>& built) {
    // Gives null for an asset that isn't a Model; the callers dereference the result, relying on
    // the earlier check.
    auto modelOf = [&](const ObjectEntry& e) {
        auto a = referencedAsset(content_.assets(), (*e.j)["model"].get<std::string>());
        return std::dynamic_pointer_cast<const Model>(a);
    };
    const auto& entries = entries_.objects();
    // For each entry with a model, its node objects in an order that Model::node's result indexes:
    // if a bone's node is 4, its object is nodes[owner][4].
    std::map<const ObjectEntry*, std::vector<GameObject*>> nodes;
    for (size_t i = 0; i < entries.size(); ++i) {
        const ObjectEntry& e = entries[i];
        if (e.j->contains("model")) nodes[&e] = buildModel(*modelOf(e), *built[i], built[i]->scene());
    }
    // Starts once all the trees exist, since the model's owner may come later in the list than the
    // object on its bone.
    for (size_t i = 0; i < entries.size(); ++i) {
        const ObjectEntry& e = entries[i];
        if (!e.j->contains("bone")) continue;
        const ObjectEntry* owner = entries_.modelOwner(e);
        int node = modelOf(*owner)->node((*e.j)["bone"].get<std::string>());
        built[i]->transform().setParent(&nodes[owner][size_t(node)]->transform(), false);
    }
    // Runs after the objects on bones have been moved, so the offsets are taken from the final
    // arrangement.
    for (size_t i = 0; i < entries.size(); ++i) {
        const ObjectEntry& e = entries[i];
        if (!e.j->contains("follow")) continue;
        const ObjectEntry* owner = entries_.modelOwner(e);
        int node = modelOf(*owner)->node((*e.j)["follow"].get<std::string>());
        auto& follower = built[i]->addComponent<BoneFollower>();
        // The bone must be set before keepCurrentOffset(), which measures the object's offset from
        // it.
        follower.bone = Ref<Transform>(&nodes[owner][size_t(node)]->transform());
        follower.keepCurrentOffset();
    }
}

}  // namespace engine::content
