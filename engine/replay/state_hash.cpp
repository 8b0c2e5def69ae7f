/*
 * Folds a world into one 64-bit number, so two runs can be compared without keeping either. A
 * Hasher carries the running value along a fixed walk: addFrame feeds it the clock, the random
 * state and the objects, and stateHash continues into the components' registered fields through
 * addValue. The order of the walk is part of the result, so adding, dropping or reordering
 * anything here makes the hashes in existing recordings stop matching.
 */
#include "engine/replay/state_hash.h"

#include <cstring>

#include <fmt/format.h>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// FNV-1a, 64 bits: simple, and every byte counts.
class Hasher {
public:
    void bytes(const void* data, size_t n) {
        auto p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    // Takes the raw bytes, so type width and byte order count, and 0.0f and -0.0f differ although
    // they compare equal. Padding in a struct would bring in indeterminate bytes; the overloads
    // below go member by member instead.
    template <class T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void add(const std::string& s) {
        // The length goes first, so "ab" then "c" does not feed the same bytes as "a" then "bc".
        add(s.size());
        bytes(s.data(), s.size());
    }
    void add(Vec2 v) { add(v.x), add(v.y); }
    void add(Vec3 v) { add(v.x), add(v.y), add(v.z); }
    void add(Quat q) { add(q.x), add(q.y), add(q.z), add(q.w); }
    void add(Color c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ull;
};

void addValue(Hasher& h, const Value& v) {
    // Two alternatives whose bytes happen to agree still differ by this index. For a null value it
    // is all that is hashed.
    h.add(v.v.index());
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, ObjectValue>) {
                // A reference by what it names; addresses differ from run to run.
                auto o = x.target.lock();
                // An expired target and a destroyed one that is still held by someone hash alike,
                // so the result does not depend on when the memory is released.
                h.add(o && !o->isDestroyed() ? o->path() : std::string("(none)"));
            } else if constexpr (std::is_same_v<T, ComponentValue>) {
                auto c = x.target.lock();
                h.add(c && !c->gameObject().isDestroyed() ? c->gameObject().path() + "/" + c->typeName() : std::string("(none)"));
            } else if constexpr (std::is_same_v<T, AssetValue>) {
                h.add(x.target ? x.target->name() : std::string("(none)"));
            } else if constexpr (std::is_same_v<T, RecordValue>) {
                h.add(x.type);
                for (auto& f : x.fields) {
                    h.add(f.name);
                    addValue(h, f.value);
                }
            } else if constexpr (std::is_same_v<T, ValueList>) {
                // The count marks where a nested list ends: without it [[1], 2] and [[1, 2]] would
                // feed the same bytes.
                h.add(x.size());
                for (auto& e : x) addValue(h, e);
            } else {
                h.add(x);
            }
        },
        v.v);
}

void addFrame(Hasher& h, World& world) {
    const Clock& c = world.clock();
    h.add(c.frameCount);
    h.add(c.timeSum), h.add(c.unscaledTimeSum), h.add(c.fixedTimeSum), h.add(c.timeScale), h.add(c.fastForward);
    h.add(world.random().peek());
    const auto& objects = world.scene().objects();
    h.add(objects.size());
    for (auto& o : objects) {
        h.add(o->name());
        h.add(o->activeSelf()), h.add(o->isDestroyed());
        const Transform& t = o->transform();
        // Local values, so moving a parent changes the parent's contribution and leaves its
        // children's as they were.
        h.add(t.localPosition()), h.add(t.localRotation()), h.add(t.localScale());
    }
}

}  // namespace

uint64_t frameHash(World& world) {
    Hasher h;
    addFrame(h, world);
    return h.value();
}

uint64_t stateHash(World& world) {
    Hasher h;
    addFrame(h, world);
    for (auto& o : world.scene().objects()) {
        for (auto& c : o->components()) {
            h.add(c->typeName());
            h.add(c->enabled());
            const TypeInfo* type = c->typeInfo();
            // An unregistered class has no field list, so it counts by its name and enabled flag
            // alone.
            if (!type) continue;
            for (const FieldInfo& f : type->fields) {
                h.add(f.name);
                addValue(h, f.get(*c));
            }
        }
    }
    return h.value();
}

// Padded with zeros to a fixed width: 255 gives 00000000000000ff.
std::string hashText(uint64_t hash) { return fmt::format("{:016x}", hash); }

}  // namespace engine
