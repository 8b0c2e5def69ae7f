/*
 * Keeps an object's name, tag, layer, active state and components, and tells its scene when one of
 * the watched ones changes. A live object reports activation, tags and attached components; one
 * that is not live changes silently. Whether an object is active in the tree is cached, and
 * refreshActiveInTree pushes each change down the hierarchy.
 */
#include "engine/scene/game_object.h"

#include <stdexcept>
#include <utility>

#include "engine/scene/component.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, bool live)
    : live_(live), transform_(*this), scene_(scene), id_(scene.nextObjectId()), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int l) {
    if (l < 0 || l > 31) throw std::out_of_range("layer " + std::to_string(l) + " outside 0..31");
    if (l == layer_) return;
    layer_ = l;
    // Counts real changes only; setting the same layer again returns above.
    ++layerChanges_;
}

void GameObject::refreshActiveInTree() {
    const Transform* parent = transform_.parent();
    bool now = active_ && (!parent || parent->gameObject().activeInTree_);
    // A child depends on its parent only through this flag, so if it did not change, nothing below
    // can have changed either.
    if (now == activeInTree_) return;
    activeInTree_ = now;
    for (Transform* child : transform_.children()) child->gameObject().refreshActiveInTree();
}

void GameObject::setActive(bool on) {
    if (active_ == on) return;
    // Taken before the refresh, so the scene can tell a real change from one hidden by an inactive
    // parent.
    bool was = activeInTree();
    active_ = on;
    refreshActiveInTree();
    if (live_) scene_.objectActivationChanged(*this, was);
}

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    std::string old = std::exchange(tag_, std::move(t));
    if (live_ && !destroyed_) scene_.objectTagChanged(*this, old);
}

void GameObject::markSurvivesLoad() {
    // Only a root survives: mark the whole hierarchy it belongs to.
    GameObject& root = transform_.root().gameObject();
    root.survives_ = true;
}

Component& GameObject::addComponent(const TypeInfo& type) {
    auto c = type.create();
    Component& ref = *c;
    attach(std::move(c));
    return ref;
}

void GameObject::attach(std::shared_ptr<Component> c) {
    c->owner_ = this;
    // Owner and order are set before the scene hears of the component, which may then use both.
    c->attachOrder_ = scene_.nextComponentOrder();
    components_.push_back(c);
    if (live_) scene_.componentAttached(*this, *c);
}

Component* GameObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (type.isInstance(*c)) return c.get();
    return nullptr;
}

std::string GameObject::path() const {
    std::string p = name_;
    // Climbs to the root, putting each name in front: Hand, Arm/Hand, Body/Arm/Hand.
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

}  // namespace engine
