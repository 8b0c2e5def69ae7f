/*
 * Gathers the distinct sound clips a scene refers to by walking the registered fields of its
 * components. One collect reads a component's fields through the type registry; the other unpacks
 * each value, descending through lists and records until it meets an asset. Both append to one
 * vector, live objects first and templates after.
 */
#include "engine/audio/scene_clips.h"

#include <algorithm>
#include <functional>

#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

void collect(const Value& value, std::vector<AssetRef<AudioClip>>& out) {
    if (auto a = value.as<AssetValue>()) {
        // An unset asset, or one of another kind, casts to null and is passed over.
        if (auto clip = std::dynamic_pointer_cast<const AudioClip>(a->target))
            if (std::find(out.begin(), out.end(), clip) == out.end()) out.push_back(clip);
    } else if (auto list = value.as<ValueList>()) {
        for (const Value& v : *list) collect(v, out);
    } else if (auto record = value.as<RecordValue>()) {
        for (const RecordField& f : record->fields) collect(f.value, out);
    }
}

void collect(const GameObject& object, std::vector<AssetRef<AudioClip>>& out) {
    for (const auto& c : object.components()) {
        const TypeInfo* type = Registry::instance().typeOf(*c);
        // A component whose type is not registered has no field list to walk, so it adds nothing.
        if (!type) continue;
        for (const FieldInfo& f : type->fields)
            if (f.get) collect(f.get(*c), out);
    }
}

}  // namespace

std::vector<AssetRef<AudioClip>> clipsInScene(const Scene& scene) {
    std::vector<AssetRef<AudioClip>> out;
    for (const auto& o : scene.objects()) collect(*o, out);
    // A template's children are not scene objects until it is spawned.
    std::function<void(const GameObject&)> subtree = [&](const GameObject& o) {
        collect(o, out);
        for (Transform* child : o.transform().children()) subtree(child->gameObject());
    };
    for (const auto& t : scene.templates()) subtree(*t);
    return out;
}

}  // namespace engine
