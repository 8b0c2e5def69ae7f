#pragma once
// Inside the physics folder only: finds the collider pairs that began to touch
// in the last step, from Bullet's contact manifolds.
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/collision.h"

class btDispatcher;

namespace engine {

class Collider;

class ContactTracker {
public:
    struct Began {
        std::shared_ptr<Component> a, b;  // kept alive while the callbacks run
        std::vector<ContactPoint> contacts;  // normals point from b towards a
    };

    // Pairs touching after the step that were not touching before it, in manifold order.
    std::vector<Began> update(btDispatcher& dispatcher);
    // A collider that leaves the world starts afresh when it comes back.
    void forget(const Collider* c);

private:
    using Pair = std::pair<const Collider*, const Collider*>;
    std::vector<Pair> touching_;  // sorted, no repeats
    std::vector<Pair> now_;       // the step's pairs in manifold order
    std::vector<Pair> last_;      // the last step's, in the same order: when they repeat, so does `touching_`
    std::vector<Pair> sorting_;   // storage kept from step to step
    // The touching pair each manifold between two single colliders gave, by
    // its place in the dispatcher's list: met there again, the pair is known
    // to have been touching without a search.
    std::vector<Pair> slotPairs_, slotPairsNow_;
    bool forgotten_ = false;      // `touching_` lost pairs since the last step
};

}  // namespace engine
