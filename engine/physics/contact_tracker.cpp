#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <functional>
#include <map>

#include "engine/physics/bullet_link.h"
#include "engine/physics/collider.h"

namespace engine {
namespace {
// Bullet keeps points a little apart in its manifolds; these have not touched yet.
constexpr btScalar kTouching = 0.01f;

// The collider behind every point of a manifold when that is one collider
// (a standalone collider, or a body of one shape); null when it takes the points.
const Collider* soleCollider(const btCollisionObject* o) {
    if (o->getUserIndex() == bullet::kStandaloneCollider) return static_cast<const Collider*>(o->getUserPointer());
    const btCollisionShape* shape = o->getCollisionShape();
    if (o->getUserIndex() == bullet::kBody && shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
        return static_cast<const Collider*>(shape->getUserPointer());
    return nullptr;
}

}  // namespace

std::vector<ContactTracker::Began> ContactTracker::update(btDispatcher& dispatcher) {
    now_.clear();
    int manifolds = dispatcher.getNumManifolds();
    slotPairsNow_.assign(size_t(manifolds), {});
    std::map<Pair, size_t> fresh;  // pair -> index in `began`
    std::vector<Began> began;

    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const Collider* sole0 = soleCollider(manifold->getBody0());
        const Collider* sole1 = soleCollider(manifold->getBody1());
        // A manifold between two single colliders is one pair: once it is
        // known to be touching, and was touching before, its points add nothing.
        bool onePair = sole0 && sole1;
        Pair before = !forgotten_ && size_t(m) < slotPairs_.size() ? slotPairs_[size_t(m)] : Pair{};
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            if (p.getDistance() > kTouching) continue;
            const Collider* a = sole0 ? sole0 : bullet::colliderOf(manifold->getBody0(), p.m_partId0, p.m_index0);
            const Collider* b = sole1 ? sole1 : bullet::colliderOf(manifold->getBody1(), p.m_partId1, p.m_index1);
            if (!a || !b || a == b || a->isTrigger || b->isTrigger) {
                if (onePair) break;
                continue;
            }
            // Bullet's normal points from body 1 towards body 0.
            Vec3 normal = bullet::fromBt(p.m_normalWorldOnB);
            if (std::less<const Collider*>{}(b, a)) std::swap(a, b), normal = -normal;
            Pair key{a, b};
            if (now_.empty() || now_.back() != key) now_.push_back(key);
            if (onePair) slotPairsNow_[size_t(m)] = key;
            bool wasTouching = onePair && before == key;
            if (wasTouching || std::binary_search(touching_.begin(), touching_.end(), key)) {
                if (onePair) break;
                continue;
            }
            auto [it, added] = fresh.try_emplace(key, began.size());
            if (added) {
                auto* ma = const_cast<Collider*>(a);
                auto* mb = const_cast<Collider*>(b);
                began.push_back({ma->shared_from_this(), mb->shared_from_this(), {}});
            }
            Vec3 point = bullet::fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
            began[it->second].contacts.push_back({point, normal});
        }
    }
    // The same pairs in the same order as last step: the same set is touching.
    if (forgotten_ || now_ != last_) {
        sorting_.assign(now_.begin(), now_.end());
        std::sort(sorting_.begin(), sorting_.end());
        sorting_.erase(std::unique(sorting_.begin(), sorting_.end()), sorting_.end());
        std::swap(touching_, sorting_);
        std::swap(last_, now_);
    }
    std::swap(slotPairs_, slotPairsNow_);
    forgotten_ = false;
    return began;
}

void ContactTracker::forget(const Collider* c) {
    std::erase_if(touching_, [c](const auto& pair) { return pair.first == c || pair.second == c; });
    forgotten_ = true;
}

}  // namespace engine
