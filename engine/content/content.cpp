/*
 * Turns scene and resource names into objects in a World. Each load goes through checked(), which
 * reads and checks the file set or hands back an earlier result, and then through Builder; a
 * scene's non-template roots are made live only after the whole build. install() ties these loads
 * to a World by callbacks that log errors instead of passing them on. Loaded objects are looked up
 * by address, with a weak pointer to tell whether the address still belongs to the same object.
 */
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
    // Read once and kept, so later edits to the file go unseen. If reading throws, nothing is
    // stored and the next call tries again.
    if (!layers_) layers_ = std::make_unique<Layers>(readLayersFile(root_));
    return *layers_;
}

namespace {

// Whether every file of the set still reads as the parse the set was made from.
bool unchanged(const std::filesystem::path& root, const Entries& entries) {
    try {
        for (const auto& f : entries.files())
            if (readSource(root, f->name) != f) return false;
    } catch (const LoadError&) {
        return false;  // gone or broken since: the full read says how
    }
    return true;
}

}  // namespace

std::shared_ptr<const Entries> Content::checked(const std::string& file) {
    // Called for its exception: unreadable layers fail the load here, even when the set itself was
    // checked before.
    layers();
    if (auto it = checked_.find(file); it != checked_.end()) {
        if (it->second.assetGeneration == assets_.generation() && unchanged(root_, *it->second.entries))
            return it->second.entries;
        // Dropped before the new read, so a read or check that throws leaves no outdated set
        // behind.
        checked_.erase(it);
    }
    auto entries = std::make_shared<const Entries>(readFileSet(root_, file));
    checkEntries(*this, *entries);
    // Reached only when the check passed; a faulty set is read and checked anew each time.
    checked_[file] = {entries, assets_.generation()};
    return entries;
}

void Content::check(const std::string& file) { checked(file); }

void Content::loadScene(World& world, const std::string& scene) {
    // Held here because Builder keeps just a reference to the entries.
    auto entries = checked(sceneFile(scene));
    auto built = Builder(*this, *entries).build(world.scene());
    world.scene().goLive(Builder::liveRoots(*entries, built));
}

std::shared_ptr<GameObject> Content::loadResource(World& world, const std::string& resource) {
    auto entries = checked(resourceFile(resource));
    for (GameObject* o : Builder(*this, *entries).build(world.scene()))
        if (!o->transform().parent()) return o->shared_from_this();
    return nullptr;
}

std::vector<GameObject*> Content::buildTemplates(World& world, const std::string& file) {
    auto entries = checked(file);
    return Builder(*this, *entries).build(world.scene());
}

void Content::install(World& world) {
    try {
        world.scene().layers() = layers();
    } catch (const std::exception& e) {
        log::error("layer names not loaded: {}", e.what());
    }
    // Works only if a shared_ptr owns this Content; otherwise self is empty and both callbacks do
    // nothing. Being weak, it doesn't keep the Content alive.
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
    // A plain pointer, so the World must stay at this address for as long as the loader can be
    // called.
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
    // A new object can get the address of a removed one. The old weak pointer then locks to null,
    // which differs from &o, and the new object is not given the old one's place.
    if (it == ids_.end() || it->second.object.lock().get() != &o) return {};
    return it->second.where;
}

std::string Content::idOf(const GameObject& o) const {
    auto it = ids_.find(&o);
    if (it == ids_.end() || it->second.object.lock().get() != &o) return "";
    return it->second.id;
}

}  // namespace engine::content
