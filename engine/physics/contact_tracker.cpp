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
}  // namespace

std::vector<ContactTracker::Began> ContactTracker::update(btDispatcher& dispatcher) {
    using Pair = std::pair<const Collider*, const Collider*>;
    std::vector<Pair> now;
    std::map<Pair, size_t> fresh;  // pair -> index in `began`
    std::vector<Began> began;

    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            if (p.getDistance() > kTouching) continue;
            Collider* a = bullet::colliderOf(manifold->getBody0(), p.m_partId0, p.m_index0);
            Collider* b = bullet::colliderOf(manifold->getBody1(), p.m_partId1, p.m_index1);
            if (!a || !b || a == b || a->isTrigger || b->isTrigger) continue;
            // Bullet's normal points from body 1 towards body 0.
            Vec3 normal = bullet::fromBt(p.m_normalWorldOnB);
            if (std::less<const Collider*>{}(b, a)) std::swap(a, b), normal = -normal;
            Pair key{a, b};
            now.push_back(key);
            if (std::binary_search(touching_.begin(), touching_.end(), key)) continue;
            auto [it, added] = fresh.try_emplace(key, began.size());
            if (added) began.push_back({a->shared_from_this(), b->shared_from_this(), {}});
            Vec3 point = bullet::fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
            began[it->second].contacts.push_back({point, normal});
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    touching_ = std::move(now);
    return began;
}

void ContactTracker::forget(const Collider* c) {
    std::erase_if(touching_, [c](const auto& pair) { return pair.first == c || pair.second == c; });
}

}  // namespace engine
