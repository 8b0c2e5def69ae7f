/*
 * Keeps the live objects in scene order and takes their components from creation to removal. An
 * object enters through join, which numbers it and lists it in objects_ and byTag_. awaken then
 * runs onCreate and onEnable and queues the component for runStartPass, which puts it in the
 * ticking_ lists that the per-frame passes walk. Removal has stages: destroy only queues,
 * flushDestroyed retires and marks, and compact drops what is marked, waiting while walking_ shows
 * a pass under way. Callbacks can re-enter the scene, so a component's lifecycle flags are set
 * before its callback runs, and loops over lists that may grow go by index.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <bit>
#include <map>
#include <unordered_map>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {

// Marks and frees only: no onDisable or onRemove is called from here, unlike clear, which goes
// through destroyNow.
Scene::~Scene() {
    // Components may look at the scene while they go; tear down while it still stands.
    for (auto& o : objects_) o->destroyed_ = true;
    // These lists share ownership of their components, so they are emptied first; otherwise a
    // component would outlive the object its owner_ points at.
    for (auto& list : ticking_) list.clear();
    byTag_.clear();
    objects_.clear();
    templates_.clear();
}

// Nothing is awakened here because the object has no components yet; each one added later comes
// through componentAttached.
GameObject& Scene::createObject(std::string name, GameObject* parent) {
    auto o = std::make_shared<GameObject>(*this, std::move(name), true);
    if (parent) o->transform().setParent(&parent->transform(), false);
    join(*o);
    return *o;
}

// Every object of a template is listed in templates_, children included, and that list is what
// keeps it alive until goLive moves it over or compact drops it.
GameObject& Scene::createTemplate(std::string name, GameObject* parent) {
    auto o = std::make_shared<GameObject>(*this, std::move(name), false);
    if (parent) o->transform().setParent(&parent->transform(), false);
    templates_.push_back(o);
    return *o;
}

// Depth first with parents before children: a root R with children A and B, where A has a child C,
// gives R, A, C, B. destroyNow reads this backwards to reach children first.
void Scene::collectSubtree(GameObject& o, std::vector<GameObject*>& out) const {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) collectSubtree(c->gameObject(), out);
}

void Scene::goLive(GameObject& root) { goLive(std::vector<GameObject*>{&root}); }

void Scene::goLive(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> subtree;
    for (GameObject* root : roots) collectSubtree(*root, subtree);
    for (GameObject* o : subtree) {
        // An object that is already live keeps its place in the scene order; joining it again
        // would list it twice.
        if (o->live_) continue;
        o->live_ = true;
        // join adds an owning pointer to objects_, so the object survives when its entry in
        // templates_ is erased below.
        join(*o);
    }
    // One pass over the templates, however many objects went live.
    std::erase_if(templates_, [](const std::shared_ptr<GameObject>& t) { return t->live_; });
    // Awakening an object that was live before is harmless, since awoken_ and enableCalled_ stop
    // its callbacks from running twice. Activity is asked at each object's turn because an earlier
    // callback may have changed it.
    for (GameObject* o : subtree)
        if (o->activeInTree()) awaken(*o);
}

namespace detail {
// spawnCopy_ is set by copySubtree and reset when that spawn ends. An object without one stands
// for itself, which is how references leading out of the copied subtree stay as they were.
GameObject* copyOrSelf(GameObject* o) { return o->spawnCopy_ ? o->spawnCopy_ : o; }
Component* copyOrSelf(Component* c) { return c->spawnCopy_ ? c->spawnCopy_ : c; }
}  // namespace detail

namespace {

// Copies a value, pointing references into the subtree being copied at their copies.
Value remap(const Value& v) {
    // The value is rebuilt only when the target has a copy. An expired target, or one outside the
    // subtree, returns v unchanged.
    if (auto p = v.as<ObjectValue>()) {
        auto target = p->target.lock();
        GameObject* copy = target ? detail::copyOrSelf(target.get()) : nullptr;
        return copy && copy != target.get() ? Value(ObjectValue{copy->weak_from_this()}) : v;
    }
    if (auto p = v.as<ComponentValue>()) {
        auto target = p->target.lock();
        Component* copy = target ? detail::copyOrSelf(target.get()) : nullptr;
        return copy && copy != target.get() ? Value(ComponentValue{copy->weak_from_this()}) : v;
    }
    // Lists and records are rebuilt element by element, so a reference nested at any depth, such
    // as in a list inside a record, is redirected too.
    if (auto p = v.as<ValueList>()) {
        ValueList out;
        out.reserve(p->size());
        for (auto& e : *p) out.push_back(remap(e));
        return out;
    }
    if (auto p = v.as<RecordValue>()) {
        RecordValue out{p->type, {}};
        out.fields.reserve(p->fields.size());
        for (auto& f : p->fields) out.fields.push_back({f.name, remap(f.value)});
        return out;
    }
    return v;
}

// Sizes the three lists of a SubtreeCopy before copying starts, so they need not grow during the
// recursion.
void countSubtree(const GameObject& o, size_t& objects, size_t& components) {
    ++objects;
    components += o.components().size();
    for (const Transform* c : o.transform().children()) countSubtree(c->gameObject(), objects, components);
}

// Room for `more` entries, growing geometrically so that many spawns in a row stay linear.
template <class V>
void makeRoom(V& v, size_t more) {
    // Reserving just the needed size on each spawn would reallocate nearly every time. With 100
    // entries, capacity 128 and 40 more to come, 140 does not fit, so it reserves max(140, 256) =
    // 256.
    if (v.capacity() < v.size() + more) v.reserve(std::max(v.size() + more, 2 * v.capacity()));
}

}  // namespace

GameObject& Scene::spawn(const GameObject& original, GameObject* parent) {
    return spawn(original, original.transform().position(), original.transform().rotation(), parent);
}

// Built not live, so nothing runs before every field is set. The copy is held
// by `made` rather than among the templates: it goes live at the end, and
// leaving the template list would cost a pass over it.
GameObject& Scene::copySubtree(const GameObject& src, GameObject* dstParent, SubtreeCopy& made) {
    // dst refers to the object itself, not to its slot in made.objects, so it stays valid while
    // the recursion adds more entries.
    GameObject& dst = *made.objects.emplace_back(std::make_shared<GameObject>(*this, src.name(), false));
    made.originals.push_back(&src);
    // Set before fields are copied: the field pass in spawn runs after the whole subtree exists,
    // so a reference to a later sibling also finds its copy.
    src.spawnCopy_ = &dst;
    if (dstParent) dst.transform().setParent(&dstParent->transform(), false);
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.active_ = src.active_;
    dst.refreshActiveInTree();
    dst.transform().setLocalPose(src.transform().localPosition(), src.transform().localRotation().normalized(), src.transform().localScale());
    dst.components_.reserve(src.components().size());
    for (auto& c : src.components()) {
        const TypeInfo* type = c->typeInfo();
        if (!type) {
            // The skipped component gets no spawnCopy_, so a reference to it from elsewhere in the
            // subtree still points at the original's component.
            log::error("spawn of '{}': component {} is not registered and was not copied", src.path(), c->typeName());
            continue;
        }
        Component& nc = dst.addComponent(*type);
        nc.enabled_ = c->enabled_;
        c->spawnCopy_ = &nc;
        made.components.push_back({c.get(), &nc, type});
    }
    dst.transform().reserveChildren(src.transform().childCount());
    for (Transform* ch : src.transform().children()) copySubtree(ch->gameObject(), &dst, made);
    return dst;
}

// Works in a fixed order: build the whole subtree, copy the fields, place the root, join all the
// objects, then awaken them. Each step relies on the one before, as remapping needs every copy to
// exist and onCreate may read fields or search the scene.
GameObject& Scene::spawn(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    SubtreeCopy made;
    size_t objectCount = 0, componentCount = 0;
    countSubtree(original, objectCount, componentCount);
    made.objects.reserve(objectCount);
    made.originals.reserve(objectCount);
    made.components.reserve(componentCount);
    // The originals let go of their copies however the copy ends.
    struct Forget {
        // Declared after made, so it is destroyed first, while the lists it walks still exist. It
        // runs on an exception too; a leftover spawnCopy_ would redirect references in a later
        // spawn.
        SubtreeCopy& made;
        ~Forget() {
            for (const GameObject* o : made.originals) o->spawnCopy_ = nullptr;
            for (auto& pair : made.components) pair.from->spawnCopy_ = nullptr;
        }
    } forget{made};

    // The root is copied without a parent and attached only after the fields are done, so the
    // subtree being walked does not gain the copy as a child, even if parent lies inside the
    // original.
    GameObject& root = copySubtree(original, nullptr, made);
    for (auto& [src, dst, type] : made.components) {
        for (auto& f : type->fields) {
            try {
                // Three ways, tried in order: copyPlain reports false when it did not handle the
                // field, copyRemapped is used if the type has one, and otherwise the value goes
                // through get, remap and set.
                if (f.copyPlain && f.copyPlain(*src, *dst)) continue;
                if (f.copyRemapped) f.copyRemapped(*src, *dst);
                else f.set(*dst, remap(f.get(*src)));
            } catch (const std::exception& e) {
                // A failure costs only that one field: it is logged, the copy keeps what it had
                // there, and the remaining fields are still copied.
                log::error("spawn of '{}': {}.{} not copied: {}", original.path(), type->name, f.name, e.what());
            }
        }
    }

    if (parent) root.transform().setParent(&parent->transform(), false);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    makeRoom(objects_, made.objects.size());
    // Most of a subtree shares one tag: its list is looked up again only when the tag changes.
    const std::string* tag = nullptr;
    // The pointer stays valid when another tag is added, because byTag_ is a std::map and its
    // elements do not move on insertion.
    std::vector<GameObject*>* taggedAlike = nullptr;
    for (auto& o : made.objects) {
        o->live_ = true;
        if (!tag || *tag != o->tag_) {
            tag = &o->tag_;
            taggedAlike = &byTag_[o->tag_];
        }
        join(o, *taggedAlike);
    }
    // A second loop, so that the onCreate of the first object can already find the last one by
    // name or tag. made still shares ownership here, whatever the callbacks do.
    for (auto& o : made.objects)
        if (o->activeInTree()) awaken(*o);
    return root;
}

// Only queues a weak pointer, so the object keeps running until flushDestroyed. Asking twice
// before then queues it twice, which is harmless: destroyNow skips objects already marked.
void Scene::destroy(GameObject& object) {
    if (object.destroyed_) return;
    pendingDestroy_.push_back(object.weak_from_this());
}

void Scene::destroy(Component& component) { pendingComponentDestroy_.push_back(component.weak_from_this()); }

// Goes through the subtree backwards, so a child's components get their callbacks before its
// parent's. The objects stay in objects_, marked, until compact; callers must follow up with it.
void Scene::destroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* o = *it;
        if (o->destroyed_) continue;
        // Retired before the mark is set, so onDisable and onRemove still see an object that is
        // not destroyed.
        for (auto& c : o->components_) retire(*c);
        o->destroyed_ = true;
    }
    // Detaches the root so that a surviving parent no longer lists it among its children.
    root.transform().setParent(nullptr, false);
}

// onDisable comes before onRemove, and each runs only if its counterpart ran: a component that was
// never awakened, as in a template, gets neither.
void Scene::retire(Component& c) {
    c.retired_ = true;
    hookListsNeedPurge_ = true;
    if (c.enableCalled_) deactivate(c);
    if (c.awoken_) c.guarded("onRemove", [&] { c.onRemove(); });
    // Its routine frames point at it: end them now rather than at their next step.
    world_.scheduler().forget(c);
}

void Scene::compact() {
    if (walking_ > 0) {
        compactPending_ = true;
        return;
    }
    compactPending_ = false;
    // Comes before the objects are freed, because sorting into these lists reads owner_ of the
    // components already there.
    leaveHookLists();
    // The tag index holds plain pointers: it lets go of the dead while objects_ still keeps them alive.
    for (auto it = byTag_.begin(); it != byTag_.end();) {
        std::erase_if(it->second, [](GameObject* o) { return o->destroyed_; });
        it = it->second.empty() ? byTag_.erase(it) : std::next(it);
    }
    auto dead = [](const std::shared_ptr<GameObject>& p) { return p->destroyed_; };
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), dead), objects_.end());
    templates_.erase(std::remove_if(templates_.begin(), templates_.end(), dead), templates_.end());
}

void Scene::flushDestroyed() {
    // Taken out first, so a component destroyed from within onRemove waits for the next flush. An
    // object destroyed from there is still handled below, since its queue is taken later.
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& w : comps) {
        auto c = w.lock();
        if (!c || !c->owner_) continue;
        retire(*c);
        auto& list = c->owner_->components_;
        // Safe for c itself, which the local shared pointer holds until the end of this iteration.
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    }
    // During a pass the purge is left to WalkGuard, which finds hookListsNeedPurge_ still set.
    if (!comps.empty() && walking_ == 0) leaveHookLists();
    auto objs = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& w : objs)
        if (auto o = w.lock()) destroyNow(*o);
    if (!objs.empty()) compact();
}

void Scene::clear() {
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
    startQueue_.clear();
    // Collected before anything is destroyed, as callbacks may add objects while objects_ would be
    // walked. Only roots are asked about survives_, so a child shares the fate of its root,
    // whatever its own flag says.
    std::vector<std::shared_ptr<GameObject>> roots;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->survives_) roots.push_back(o);
    for (auto& o : templates_)
        if (!o->transform().parent()) roots.push_back(o);
    for (auto& r : roots) destroyNow(*r);
    compact();
}

GameObject* Scene::findIn(const std::vector<std::shared_ptr<GameObject>>& list, std::string_view nameOrPath, bool activeOnly) const {
    // A single '/' switches the comparison from the name to the whole path, so "a/b" matches an
    // object b under a root a, but not one whose path is "x/a/b".
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    for (auto& o : list) {
        if (o->destroyed_ || (activeOnly && !o->activeInTree())) continue;
        if (isPath ? o->path() == nameOrPath : o->name() == nameOrPath) return o.get();
    }
    return nullptr;
}

GameObject* Scene::find(std::string_view nameOrPath) const { return findIn(objects_, nameOrPath, true); }
GameObject* Scene::findIncludingInactive(std::string_view nameOrPath) const { return findIn(objects_, nameOrPath, false); }

void Scene::join(GameObject& o) { join(o.shared_from_this(), byTag_[o.tag_]); }

void Scene::join(std::shared_ptr<GameObject> o, std::vector<GameObject*>& taggedAlike) {
    // Numbers start at 1 and are not reused, so comparing two of them gives the scene order even
    // after objects in between are gone.
    o->sceneOrder_ = ++lastSceneOrder_;
    // The newest object is last in scene order, so the tag's list stays sorted.
    taggedAlike.push_back(o.get());
    // The move comes last, since the tag list above still reads the pointer.
    objects_.push_back(std::move(o));
}

// Expects o.tag_ to hold the new tag already.
void Scene::objectTagChanged(GameObject& o, const std::string& oldTag) {
    if (auto it = byTag_.find(oldTag); it != byTag_.end()) std::erase(it->second, &o);
    auto& list = byTag_[o.tag_];
    // The object keeps its old number and may belong in the middle: with 3, 8 and 12 in the list,
    // number 10 goes in before 12. Appending it would break the order that findWithTag relies on
    // to return the first match.
    auto at = std::lower_bound(list.begin(), list.end(), o.sceneOrder_,
                               [](const GameObject* x, uint64_t order) { return x->sceneOrder_ < order; });
    list.insert(at, &o);
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    // The map's transparent comparator allows the lookup by string_view without building a string,
    // and find adds no empty list for an unknown tag.
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second)
        if (!o->destroyed_ && o->activeInTree()) out.push_back(o);
    return out;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (!o->destroyed_ && o->activeInTree()) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->destroyed_) out.push_back(o.get());
    return out;
}

// --- lifecycle -------------------------------------------------------------

void Scene::awaken(GameObject& o) {
    // Components added while this runs are attached live and awaken themselves.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        // A shared copy, so the component outlives its own callback even if components_ changes
        // meanwhile.
        auto c = o.components_[i];
        if (!c->awoken_) {
            c->awoken_ = true;
            c->guarded("onCreate", [&] { c->onCreate(); });
        }
        // Activity is asked again because onCreate may have deactivated the object or disabled the
        // component.
        if (c->enabled_ && o.activeInTree()) activate(*c);
    }
}

void Scene::activate(Component& c) {
    if (c.enableCalled_) return;
    c.enableCalled_ = true;
    c.guarded("onEnable", [&] { c.onEnable(); });
    // Enabling, disabling and enabling again before the start pass queues it twice; runStartPass
    // starts it once, thanks to started_. Once started, later enabling does not queue it.
    if (!c.started_) startQueue_.push_back(c.weak_from_this());
}

void Scene::deactivate(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    c.guarded("onDisable", [&] { c.onDisable(); });
}

void Scene::objectActivationChanged(GameObject& o, bool wasActiveInHierarchy) {
    bool now = o.activeInTree();
    // Switching a child on under an inactive parent changes nothing in the tree, false before and
    // false after, so no callback runs.
    if (now == wasActiveInHierarchy) return;
    // Raised before the callbacks, so a pass under way notices and asks again whether its current
    // object is active.
    ++activationEpoch_;
    std::vector<GameObject*> subtree;
    collectSubtree(o, subtree);
    for (GameObject* x : subtree) {
        if (now) {
            if (x->activeInTree()) awaken(*x);
        } else {
            for (auto& c : x->components_) {
                deactivate(*c);
                // A deactivated object's routines end; its delayed calls stay.
                world_.scheduler().stopAll(*c);
            }
        }
    }
}

void Scene::componentAttached(GameObject& o, Component& c) {
    // On an inactive object the component waits: awaken gives it onCreate when the object becomes
    // active.
    if (!o.activeInTree()) return;
    c.awoken_ = true;
    c.guarded("onCreate", [&] { c.onCreate(); });
    if (c.enabled_ && o.activeInTree()) activate(c);
}

void Scene::componentEnableChanged(Component& c) {
    if (!c.owner_->activeInTree()) return;
    if (c.enabled_) {
        // A component can first be awakened here; awoken_ ensures that switching it off and on
        // again repeats only onEnable and onDisable.
        if (!c.awoken_) {
            c.awoken_ = true;
            c.guarded("onCreate", [&] { c.onCreate(); });
        }
        activate(c);
    } else {
        deactivate(c);
    }
}

void Scene::runStartPass() {
    // Components queued while this runs (spawned during a level start) start in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        auto c = startQueue_[i].lock();
        // A component disabled since it was queued is dropped here, not kept waiting; activate
        // queues it again when it is next enabled.
        if (!c || c->started_ || !c->enableCalled_ || c->owner_->destroyed_) continue;
        c->started_ = true;
        joinHookLists(c);
        c->guarded("onLevelStart", [&] { c->onLevelStart(); });
    }
    startQueue_.clear();
}

// Holds removals back from the object list while a pass walks it.
class Scene::WalkGuard {
public:
    explicit WalkGuard(Scene& s) : scene_(s) { ++scene_.walking_; }
    ~WalkGuard() {
        // Passes can nest, so only the outermost one does the postponed work. compact purges the
        // hook lists as well, so one of the two calls is enough.
        if (--scene_.walking_ != 0) return;
        if (scene_.compactPending_) scene_.compact();
        else if (scene_.hookListsNeedPurge_) scene_.leaveHookLists();
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    Scene& scene_;
};

template <class F>
void Scene::eachStarted(F&& fn) {
    WalkGuard walking(*this);
    // Objects spawned during the pass are appended; they are not started yet and are skipped.
    for (size_t i = 0; i < objects_.size(); ++i) {
        // Refers to the object, not the slot, so it stays valid when a spawn makes objects_
        // reallocate; no entry is removed while the guard exists.
        GameObject& o = *objects_[i];
        if (o.destroyed_ || !o.activeInTree()) continue;
        uint64_t epoch = activationEpoch_;
        for (size_t k = 0; k < o.components_.size(); ++k) {
            if (epoch != activationEpoch_) {
                // A callback deactivated something: this object may be among it.
                if (!o.activeInTree()) break;
                epoch = activationEpoch_;
            }
            Component& c = *o.components_[k];
            if (c.started_ && c.enableCalled_) fn(c);
        }
    }
}

void Scene::forEachActive(const std::function<void(Component&)>& fn) { eachStarted(fn); }

void Scene::joinHookLists(const std::shared_ptr<Component>& c) {
    auto before = [](const std::shared_ptr<Component>& a, const Component* b) {
        // Order between objects first, then the order of attachment on one object: (5, 9) comes
        // before (7, 2), and (7, 2) before (7, 4).
        uint64_t x = a->owner_->sceneOrder_, y = b->owner_->sceneOrder_;
        return x != y ? x < y : a->attachOrder_ < b->attachOrder_;
    };
    for (int k = 0; k < kHookLists; ++k) {
        // Bit k of hooks_ leads to list k, so a component with bits 0 and 2 set joins lists 0 and
        // 2. eachWithHook uses the same mapping.
        if (!(c->hooks_ & (1 << k))) continue;
        auto& list = ticking_[size_t(k)];
        // Starting components are mostly the newest: they go at the end.
        if (list.empty() || before(list.back(), c.get())) list.push_back(c);
        else list.insert(std::lower_bound(list.begin(), list.end(), c.get(), before), c);
    }
}

void Scene::leaveHookLists() {
    if (walking_ > 0 || !hookListsNeedPurge_) return;
    hookListsNeedPurge_ = false;
    for (auto& list : ticking_) std::erase_if(list, [](const std::shared_ptr<Component>& c) { return c->retired_; });
}

template <class F>
void Scene::eachWithHook(ComponentHook hook, F&& fn) {
    WalkGuard walking(*this);
    // Only the start pass adds to a list and only removals outside a pass
    // take from it, so the list stands still while it is walked.
    const auto& members = ticking_[size_t(std::countr_zero(unsigned(hook)))];
    for (size_t i = 0; i < members.size(); ++i) {
        Component& c = *members[i];
        // Checked at each turn, so a component disabled by an earlier callback in the same pass is
        // skipped. retired_ is tested before owner_ is followed.
        if (c.enableCalled_ && !c.retired_ && !c.owner_->destroyed_) fn(c);
    }
}

void Scene::runUpdate() {
    eachWithHook(kTickHook, [](Component& c) { c.guarded("onTick", [&] { c.onTick(); }); });
}
void Scene::runLateUpdate() {
    eachWithHook(kLateTickHook, [](Component& c) { c.guarded("onLateTick", [&] { c.onLateTick(); }); });
}
void Scene::runFixedUpdate() {
    eachWithHook(kPhysicsTickHook, [](Component& c) { c.guarded("onPhysicsTick", [&] { c.onPhysicsTick(); }); });
}
void Scene::queueCollision(GameObject& receiver, Collision collision) {
    collisions_.push_back({receiver.shared_from_this(), std::move(collision)});
}

void Scene::deliverCollisions() {
    // A callback may cause more collisions to be queued (none during delivery
    // today, but the queue is taken first so they would wait for the next step).
    auto batch = std::move(collisions_);
    collisions_.clear();
    for (auto& queued : batch) {
        GameObject& receiver = *queued.receiver;
        const Collision& collision = queued.collision;
        if (receiver.isDestroyed() || !receiver.activeInTree()) continue;
        // A copy of the list, so callbacks may add or remove components during the loop; one added
        // now does not receive this collision.
        auto components = receiver.components();
        for (auto& c : components)
            if (c->enabled() && c->gameObject().activeInTree())
                c->guarded("onCollision", [&] { c->onCollision(collision); });
    }
}

void Scene::sortInSceneOrder(std::vector<Component*>& components) const {
    std::unordered_map<const GameObject*, size_t> order;
    // Positions are looked up once into a map, so ranking a component needs no search through
    // objects_.
    for (size_t i = 0; i < objects_.size(); ++i) order.emplace(objects_[i].get(), i);
    auto rank = [&](Component* c) {
        const auto& list = c->gameObject().components();
        auto at = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
        auto it = order.find(&c->gameObject());
        // With 3 objects in the scene, listed ones rank 0 to 2 and one from outside ranks 3, which
        // puts it last.
        return std::pair{it == order.end() ? objects_.size() : it->second, size_t(at - list.begin())};
    };
    std::sort(components.begin(), components.end(), [&](Component* a, Component* b) { return rank(a) < rank(b); });
    components.erase(std::unique(components.begin(), components.end()), components.end());
}

void Scene::runGui() {
    eachWithHook(kGuiHook, [](Component& c) { c.guarded("onGui", [&] { c.onGui(); }); });
}
void Scene::runGizmos() {
    // Gizmos draw for every enabled component of an active object, started or not.
    WalkGuard walking(*this);
    // By index, as in eachStarted, since a callback may add objects or components during the walk.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (o.destroyed_ || !o.activeInTree()) continue;
        for (size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            if (c.enabled_) c.guarded("onGizmos", [&] { c.onGizmos(); });
        }
    }
}

}  // namespace engine
