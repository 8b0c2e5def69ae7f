#pragma once
// A skeletal animation clip: keyed translation, rotation and scale of a
// model's nodes over time. Nodes are named by their index in the model, so
// one clip drives every copy of that model.
//   clip.sample(t, pose);   // writes the keyed parts of each node's local pose
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/asset.h"

namespace engine {

// A node's local pose; `keyed` says which parts a sample wrote.
struct NodePose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
    enum Part : unsigned char { kPosition = 1, kRotation = 2, kScale = 4 };
    unsigned char keyed = 0;
};

struct AnimationChannel {
    enum class Path { Translation, Rotation, Scale };
    int node = 0;
    Path path = Path::Translation;
    bool step = false;           // hold each key until the next, else interpolate
    std::vector<float> times;    // seconds, ascending
    std::vector<float> values;   // 3 per key (4 for rotations: x, y, z, w)
};

class AnimationClip : public Asset {
public:
    static constexpr const char* kKind = "AnimationClip";

    std::string clipName;  // as the model file names it ("Walk")
    float length = 0;      // seconds, the last key's time
    std::vector<AnimationChannel> channels;

    // Writes the pose at `time` (clamped into the clip) into `poses`, one per
    // model node; nodes outside `poses` are left alone.
    void sample(float time, std::vector<NodePose>& poses) const;

private:
    // Per channel, the first channel keyed at the same times: a model's
    // channels mostly share their key times, so the keys around a time are
    // looked up once per group. Found on the first sample (channels are
    // filled in before).
    mutable std::vector<size_t> sameTimesAs_;
    // Per channel, whether every key holds the same value (most of a
    // character's channels do: bones that only turn, keyed in place); such a
    // channel writes what sampling it gives at any time, found once.
    struct Constant {
        bool is = false;
        Vec3 vec;
        Quat rot;
    };
    mutable std::vector<Constant> constant_;
    void prepare() const;
};

// `a` moved towards `b` by `t` in [0, 1], part by part; a part keyed in only one is taken from it.
NodePose blend(const NodePose& a, const NodePose& b, float t);

}  // namespace engine
