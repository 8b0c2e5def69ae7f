#pragma once
// The game's content folder: scenes, resources and assets as JSON files
// (the format is described in content/README.md).
//
// Loading checks the whole file set against the registry before anything is
// built: an unknown component type or field, a value of the wrong type, a
// dangling or duplicate id or a reference of the wrong kind fails the load as
// a whole with one LoadError naming the file, line, object, component and
// field. Only then are the objects built, as templates, and the scene's
// objects made live together. A file set that passed is kept: loading it
// again (the window reloads the scene after every level) rereads its files
// only to see they are unchanged, and goes straight to building.
#include <filesystem>
#include <memory>
#include <vector>
#include <string>
#include <map>

#include "engine/content/asset_library.h"
#include "engine/content/entries.h"
#include "engine/content/problem.h"
#include "engine/scene/layers.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::content {

class Content : public std::enable_shared_from_this<Content> {
public:
    explicit Content(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    static std::string sceneFile(const std::string& scene) { return "scenes/" + scene + ".json"; }
    static std::string resourceFile(const std::string& resource) { return "resources/" + resource + ".json"; }

    // Checks a scene or resource file (such as "scenes/SampleScene.json") and
    // its includes without building anything; throws LoadError.
    void check(const std::string& file);

    // Builds the scene into the world's scene and makes its objects live
    // (creation steps run); throws LoadError with nothing built.
    void loadScene(World& world, const std::string& scene);
    // Builds a resource's objects as templates; returns its first root object.
    std::shared_ptr<GameObject> loadResource(World& world, const std::string& resource);
    // Builds any scene or resource file as templates only (nothing runs), in
    // load order; the validator inspects content this way.
    std::vector<GameObject*> buildTemplates(World& world, const std::string& file);

    // Makes the world load its scenes and resources from this folder. A
    // failed load writes its error to the log and leaves the scene empty.
    void install(World& world);

    AssetLibrary& assets() { return assets_; }
    // The layer and tag names of layers.json; install() hands them to the scene.
    const Layers& layers();

    // The id an object was loaded with, or "" for objects made since.
    std::string idOf(const GameObject& o) const;
    // Where a loaded object is written: file, line, pointer, id and name (empty for objects made since).
    Problem sourceOf(const GameObject& o) const;
    // How many live loaded objects the two above can still answer for.
    size_t trackedObjectCount() const { return ids_.size(); }

private:
    friend class Builder;
    // Reads a file set and checks it, or gives the one checked before when
    // none of its files changed since and no asset was forgotten; throws LoadError.
    std::shared_ptr<const Entries> checked(const std::string& file);
    void forgetRemovedObjects();
    std::filesystem::path root_;
    AssetLibrary assets_;
    std::unique_ptr<Layers> layers_;
    struct CheckedSet {
        std::shared_ptr<const Entries> entries;
        size_t assetGeneration = 0;
    };
    std::map<std::string, CheckedSet> checked_;  // by the file set's first file
    struct LoadedId {
        std::weak_ptr<GameObject> object;
        std::string id;
        Problem where;
    };
    std::map<const GameObject*, LoadedId> ids_;
};

}  // namespace engine::content
