/*
 * Turns a scene into a JSON document in two passes over one list of objects. The first pass gives
 * every object a unique id; the second writes the objects and their components. The ids must be
 * complete before any field is written, because a reference may point to an object further down
 * the list. IdNames carries them into valueToJson, which asks it for the name of each reference.
 */
#include "engine/content/scene_writer.h"

#include <map>
#include <set>

#include "engine/content/content.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine::content {

namespace {

// Only the writing direction is used here, so the two lookups by name just return empty values.
class IdNames : public References {
public:
    std::map<const GameObject*, std::string> ids;

    Value object(const std::string&, const FieldType&) override { return Value(); }
    Value asset(const std::string&, const FieldType&) override { return Value(); }
    // A component reference is written as the id of the object it sits on. A target that no longer
    // exists gives null.
    json nameOf(const Value& v) override {
        if (auto p = v.as<ObjectValue>()) return idFor(p->target.lock().get());
        if (auto p = v.as<ComponentValue>()) {
            auto c = p->target.lock();
            return c ? idFor(&c->gameObject()) : json(nullptr);
        }
        if (auto p = v.as<AssetValue>()) return p->target ? json(p->target->name()) : json(nullptr);
        return nullptr;
    }

private:
    json idFor(const GameObject* o) {
        // An object that is not among those written has no id, so a reference to it becomes null.
        auto it = o ? ids.find(o) : ids.end();
        return it == ids.end() ? json(nullptr) : json(it->second);
    }
};

void collect(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) collect(c->gameObject(), out);
}

}  // namespace

json writeScene(const Scene& scene, const Content* content) {
    // Parents before children, live objects first.
    std::vector<GameObject*> order;
    std::set<const GameObject*> templates;
    // Only roots are taken here, since collect brings in their descendants; taking children as
    // well would list them twice.
    for (auto& o : scene.objects())
        if (!o->isDestroyed() && !o->transform().parent()) collect(*o, order);
    // Everything from this index on belongs to a template.
    size_t liveCount = order.size();
    for (auto& o : scene.templates())
        if (!o->isDestroyed() && !o->transform().parent()) collect(*o, order);
    for (size_t i = liveCount; i < order.size(); ++i) templates.insert(order[i]);

    IdNames names;
    std::set<std::string> used;
    for (GameObject* o : order) {
        std::string id = content ? content->idOf(*o) : "";
        // A loaded id is kept unless an earlier object already took it. Otherwise the path is
        // used, numbered from 2 when taken: three objects with the path "Enemy" become "Enemy",
        // "Enemy#2" and "Enemy#3".
        if (id.empty() || used.count(id)) {
            std::string base = o->path();
            id = base;
            for (int k = 2; used.count(id); ++k) id = base + "#" + std::to_string(k);
        }
        used.insert(id);
        names.ids[o] = id;
    }

    json objects = json::array();
    for (GameObject* o : order) {
        json j = json::object();
        j["id"] = names.ids[o];
        j["name"] = o->name();
        if (Transform* p = o->transform().parent()) j["parent"] = names.ids[&p->gameObject()];
        // Only a template's root is marked; its descendants belong to it through "parent".
        if (templates.count(o) && !o->transform().parent()) j["template"] = true;
        j["tag"] = o->tag();
        j["layer"] = o->layer();
        j["active"] = o->activeSelf();
        const Transform& t = o->transform();
        j["position"] = valueToJson(t.localPosition(), FieldType::Kind::Vec3, names);
        j["rotation"] = valueToJson(t.localRotation(), FieldType::Kind::Quat, names);
        j["scale"] = valueToJson(t.localScale(), FieldType::Kind::Vec3, names);
        json comps = json::array();
        for (auto& c : o->components()) {
            const TypeInfo* type = c->typeInfo();
            // A component without type information has no name or field list to write, so it is
            // left out.
            if (!type) continue;
            json cj = json::object();
            cj["type"] = type->name;
            // Written only when false, so a missing key means enabled.
            if (!c->enabled()) cj["enabled"] = false;
            json fields = json::object();
            for (auto& f : type->fields) fields[f.name] = valueToJson(f.get(*c), f.type, names);
            cj["fields"] = std::move(fields);
            comps.push_back(std::move(cj));
        }
        j["components"] = std::move(comps);
        objects.push_back(std::move(j));
    }
    json doc = json::object();
    doc["objects"] = std::move(objects);
    return doc;
}

std::string writeSceneText(const Scene& scene, const Content* content) { return writeScene(scene, content).dump(2) + "\n"; }

}  // namespace engine::content
