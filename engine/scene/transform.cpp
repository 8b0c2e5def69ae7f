/*
 * Keeps each object's pose relative to its parent and derives the world pose only when it is read.
 * Setters store local values and end in touch(), which raises the counters and marks the subtree
 * stale; the next world read reaches refresh(), which pulls the parent up to date first.
 * World-space setters convert through the parent into local values, so nothing writes the cached
 * world pose except refresh(). Parent and child links are plain pointers that setParent() changes
 * on both sides together.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

// Asking the parent for its world pose refreshes it first, so a fresh transform never sits below a
// stale one. markStale() relies on that when it stops early.
void Transform::refresh() const {
    if (!parent_) {
        world_ = {localPosition_, localRotation_, localScale_};
    } else {
        const WorldPose& up = parent_->world();
        // With no rotation, a parent at x = 10 with scale 2 puts a child at local x = 3 at world x
        // = 16.
        world_.position = up.position + up.rotation * scale(up.scale, localPosition_);
        world_.rotation = (up.rotation * localRotation_).normalized();
        world_.scale = scale(up.scale, localScale_);
    }
    stale_ = false;
}

void Transform::markStale() {
    if (stale_) return;
    stale_ = true;
    for (Transform* c : children_) c->markStale();
}

namespace {
bool sameBits(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool sameBits(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

void Transform::setLocalPose(Vec3 position, Quat unitRotation, Vec3 scale) {
    // The comparison is exact, without a tolerance, so even the smallest difference counts as a
    // change. A NaN never equals itself and therefore always goes through to touch().
    if (sameBits(position, localPosition_) && sameBits(unitRotation, localRotation_) && sameBits(scale, localScale_)) return;
    localPosition_ = position;
    localRotation_ = unitRotation;
    localScale_ = scale;
    touch();
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * scale(lossyScale(), local);
}

// Undoes transformPoint() in reverse order: offset, rotation, then scale. An axis with zero scale
// cannot be inverted and gives 0 instead of an infinity.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 v = rotation().inverse() * (world - position());
    auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

void Transform::setRotation(Quat q) {
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
    touch();
}

void Transform::translate(Vec3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat r = Quat::euler(eulerDegrees);
    if (space == Space::Self) setLocalRotation(localRotation_ * r);
    else setRotation(r * rotation());
}

// The position swings around the point and the rotation turns by the same amount. Ninety degrees
// about an axis through the point moves the object a quarter circle, with the same side still
// facing the point.
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = Quat::angleAxis(degrees, axis);
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 dir = worldPoint - position();
    // A zero direction has no rotation to look along, so the current one stays.
    if (dir == Vec3::zero()) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The walk starts at the new parent itself, so parenting to oneself is refused too. It runs
    // before anything is changed, and a throw leaves the tree as it was.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) throw std::invalid_argument("an object cannot become a child of its own subtree");
    // The world pose is read only when it is to stay.
    Vec3 pos, lossy;
    Quat rot;
    if (worldPositionStays) {
        pos = position();
        rot = rotation();
        lossy = lossyScale();
    }
    // Must be read before the links change, since the notification at the end compares against it.
    const bool wasActive = owner_.activeInTree();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    owner_.refreshActiveInTree();
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        // A world scale of 6 under a parent scale of 2 becomes a local scale of 3. Where the
        // parent's scale is zero, the world value itself is stored as the local one.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        localScale_ = {div(lossy.x, ps.x), div(lossy.y, ps.y), div(lossy.z, ps.z)};
    }
    touch();
    // Moving under an inactive parent (or out from under one) is an activation change.
    if (owner_.isLive() && !owner_.isDestroyed()) owner_.scene().objectActivationChanged(owner_, wasActive);
}

Transform& Transform::child(int index) const {
    if (index < 0 || index >= int(children_.size()))
        throw std::out_of_range("child " + std::to_string(index) + " of '" + owner_.name() + "', which has " +
                                std::to_string(children_.size()));
    return *children_[size_t(index)];
}

// Only direct children are compared at each level. When several share a name, a branch that lacks
// the rest of the path is given up and the next one is tried.
Transform* Transform::find(std::string_view childName) const {
    // A path "a/b" walks down one name at a time.
    auto slash = childName.find('/');
    std::string_view head = childName.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* deeper = c->find(childName.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Summing the counters up the chain makes a parent's move visible here without writing to every
// descendant.
unsigned long long Transform::version() const {
    unsigned long long v = version_;
    for (const Transform* p = parent_; p; p = p->parent_) v += p->version_;
    return v;
}

void Transform::touch() {
    ++version_;
    ++changeCount_;
    markStale();
}

}  // namespace engine
