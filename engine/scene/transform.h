#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// Local values are stored; world values are derived through the parents and
// kept until this transform or a parent changes (a change marks the subtree
// below it stale, so a read walks up only as far as the first fresh parent).
#include <string_view>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p) { localPosition_ = p; touch(); }
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(); touch(); }
    void setLocalScale(Vec3 s) { localScale_ = s; touch(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
    // All three local values at once, the rotation already of unit length (as
    // an animation writes a node): one change, and none when nothing differs.
    void setLocalPose(Vec3 position, Quat unitRotation, Vec3 scale);

    Vec3 position() const { return world().position; }
    Quat rotation() const { return world().rotation; }
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    Vec3 lossyScale() const { return world().scale; }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q) { setPosition(p); setRotation(q); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    void translate(Vec3 delta, Space space = Space::Self);
    // Rotates by Euler angles about the object's own axes (or the world's).
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::up());
    void lookAt(const Transform& target, Vec3 worldUp = Vec3::up()) { lookAt(target.position(), worldUp); }

    Transform* parent() const { return parent_; }
    // Re-parents keeping the world pose (worldPositionStays) or the local values.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    // Leaves the parent, keeping the world pose.
    void detach() { setParent(nullptr, true); }
    const std::vector<Transform*>& children() const { return children_; }
    // Room for this many children, for a subtree built at once.
    void reserveChildren(size_t count) { children_.reserve(count); }
    int childCount() const { return int(children_.size()); }
    // Throws std::out_of_range outside [0, childCount).
    Transform& child(int index) const;
    Transform* find(std::string_view childName) const;
    Transform& root();
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;

    // Bumped on every change of this transform or a parent; lets physics see moves by code.
    unsigned long long version() const;
    // Bumped on every change of any transform; lets physics skip a sync when nothing moved.
    static unsigned long long changeCount() { return changeCount_; }

private:
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::one();
    };
    const WorldPose& world() const {
        if (stale_) refresh();
        return world_;
    }
    void refresh() const;
    // A stale transform's children are stale too, so marking stops at the first stale one.
    void markStale();
    void touch();

    // What an animation writes to every bone every frame comes first, so that
    // it shares cache lines with the start of the object and its pointer's count.
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    mutable bool stale_ = true;
    unsigned long long version_ = 0;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable WorldPose world_;
    GameObject& owner_;
    inline static unsigned long long changeCount_ = 0;
};

}  // namespace engine
