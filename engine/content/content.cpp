#include "engine/content/content.h"

#include "engine/content/builder.h"
#include "engine/content/checker.h"
#include "engine/content/layers_file.h"
#include "engine/content/source_files.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"

namespace engine::content {

Content::Content(std::filesystem::path root) : root_(root), assets_(root) {}

const Layers& Content::layers() {
    if (!layers_) layers_ = std::make_unique<Layers>(readLayersFile(root_));
    return *layers_;
}

Entries Content::checked(const std::string& file) {
    layers();
    Entries entries(readFileSet(root_, file));
    checkEntries(*this, entries);
    return entries;
}

void Content::check(const std::string& file) { checked(file); }

void Content::loadScene(World& world, const std::string& scene) {
    Entries entries = checked(sceneFile(scene));
    auto built = Builder(*this, entries).build(world.scene());
    world.scene().goLive(Builder::liveRoots(entries, built));
}

std::shared_ptr<GameObject> Content::loadResource(World& world, const std::string& resource) {
    Entries entries = checked(resourceFile(resource));
    for (GameObject* o : Builder(*this, entries).build(world.scene()))
        if (!o->transform().parent()) return o->shared_from_this();
    return nullptr;
}

std::vector<GameObject*> Content::buildTemplates(World& world, const std::string& file) {
    Entries entries = checked(file);
    return Builder(*this, entries).build(world.scene());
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
