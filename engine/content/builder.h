#pragma once
// Builds checked entries into a scene, as templates (nothing runs):
//   auto built = Builder(content, entries).build(world.scene());
//   world.scene().goLive(Builder::liveRoots(entries, built));
// Only entries that passed checkEntries are built: the builder trusts them.
#include <map>
#include <string>
#include <vector>

#include "engine/content/entries.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::content {

class Content;

class Builder {
public:
    Builder(Content& content, const Entries& entries) : content_(content), entries_(entries) {}

    // Every entry as a template object, in load order.
    std::vector<GameObject*> build(Scene& scene);
    // The roots of the built objects that are not templates, in load order.
    static std::vector<GameObject*> liveRoots(const Entries& entries, const std::vector<GameObject*>& built);

private:
    class Refs;
    void remember(const ObjectEntry& e, GameObject& o);
    void setObjectKeys(const ObjectEntry& e, GameObject& o, Refs& refs);
    void addComponents(const ObjectEntry& e, GameObject& o);
    void setFields(const ObjectEntry& e, GameObject& o, Refs& refs);
    void buildModels(const std::vector<GameObject*>& built);

    Content& content_;
    const Entries& entries_;
    std::map<std::string, GameObject*> objects_;  // by id
};

}  // namespace engine::content
