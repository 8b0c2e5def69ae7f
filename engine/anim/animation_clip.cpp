/*
 * Samples keyed channels into node poses and mixes two such poses. Each sample clamps the time,
 * then writes a channel either from a precomputed constant or by interpolating the two keys around
 * the time. Channels with equal key times form a group that shares one key search per sample. The
 * group and constant tables are built on demand by the sampling call itself and kept in the clip
 * for later calls.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace engine {

namespace {

// The key pair around `time` and how far between them it lies.
struct Span {
    size_t first = 0, second = 0;
    float t = 0;
};

// With keys at 0, 0.5 and 1, time 0.6 gives lo = 1, hi = 2 and t = 0.1 / 0.5 = 0.2. At or beyond
// either end the end key is returned twice with t = 0, so nothing is extrapolated.
Span spanAt(const std::vector<float>& times, float time, bool step) {
    if (times.empty()) return {};
    if (time <= times.front()) return {0, 0, 0};
    if (time >= times.back()) return {times.size() - 1, times.size() - 1, 0};
    // The first key later than `time`. The returns above rule out both ends, so hi - 1 and
    // times[hi] are valid indices.
    size_t hi = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    size_t lo = hi - 1;
    if (step) return {lo, lo, 0};
    float gap = times[hi] - times[lo];
    return {lo, hi, gap > 0 ? (time - times[lo]) / gap : 0};
}

Vec3 vec3At(const std::vector<float>& v, size_t key) { return {v[key * 3], v[key * 3 + 1], v[key * 3 + 2]}; }
Quat quatAt(const std::vector<float>& v, size_t key) { return {v[key * 4], v[key * 4 + 1], v[key * 4 + 2], v[key * 4 + 3]}; }

}  // namespace

void AnimationClip::prepare() const {
    sameTimesAs_.resize(channels.size());
    constant_.assign(channels.size(), {});
    for (size_t i = 0; i < channels.size(); ++i) {
        const AnimationChannel& c = channels[i];
        // Finds the earliest channel with the same times, or the channel itself: times A, B, A
        // give groups 0, 1, 0. Stepped channels group apart because spanAt answers differently for
        // them.
        size_t k = 0;
        while (k < i && (channels[k].step != c.step || channels[k].times != c.times)) ++k;
        sameTimesAs_[i] = k;
        const size_t width = c.path == AnimationChannel::Path::Rotation ? 4 : 3;
        if (c.times.empty() || c.values.size() < c.times.size() * width) continue;
        bool same = true;
        // Compares each number with the same component of key 0: in a rotation, v = 6 is checked
        // against 6 % 4 = 2, both z.
        for (size_t v = width; v < c.times.size() * width && same; ++v) same = c.values[v] == c.values[v % width];
        if (!same) continue;
        // Exactly what interpolating between two equal keys gives.
        Constant& k0 = constant_[i];
        k0.is = true;
        if (width == 4) k0.rot = lerp(quatAt(c.values, 0), quatAt(c.values, 0), 0);
        else k0.vec = lerpUnclamped(vec3At(c.values, 0), vec3At(c.values, 0), 0);
    }
}

void AnimationClip::sample(float time, std::vector<NodePose>& poses) const {
    time = std::clamp(time, 0.0f, length);
    // Only a change in the number of channels causes a rebuild; keys edited in place would keep
    // the old tables.
    if (sameTimesAs_.size() != channels.size()) prepare();
    // The span of each group's first channel, once it is found this sample.
    thread_local std::vector<Span> spans;
    // Cleared on every call, since the thread's last sample may have been of another clip. The
    // spans need no clearing, as they are read only once marked found.
    thread_local std::vector<unsigned char> found;
    spans.resize(channels.size());
    found.assign(channels.size(), 0);
    for (size_t i = 0; i < channels.size(); ++i) {
        const AnimationChannel& c = channels[i];
        if (c.node < 0 || size_t(c.node) >= poses.size() || c.times.empty()) continue;
        NodePose& p = poses[size_t(c.node)];
        // A constant part still sets its keyed bit, so blend treats it like an animated one.
        if (const Constant& k = constant_[i]; k.is) {
            switch (c.path) {
            case AnimationChannel::Path::Translation: p.position = k.vec; p.keyed |= NodePose::kPosition; break;
            case AnimationChannel::Path::Scale: p.scale = k.vec; p.keyed |= NodePose::kScale; break;
            case AnimationChannel::Path::Rotation: p.rotation = k.rot; p.keyed |= NodePose::kRotation; break;
            }
            continue;
        }
        size_t group = sameTimesAs_[i];
        // Whichever member gets here first does the search, as the group's first channel may have
        // been skipped or constant.
        if (!found[group]) {
            spans[group] = spanAt(c.times, time, c.step);
            found[group] = 1;
        }
        const Span& s = spans[group];
        switch (c.path) {
        case AnimationChannel::Path::Translation:
            p.position = lerpUnclamped(vec3At(c.values, s.first), vec3At(c.values, s.second), s.t);
            p.keyed |= NodePose::kPosition;
            break;
        case AnimationChannel::Path::Scale:
            p.scale = lerpUnclamped(vec3At(c.values, s.first), vec3At(c.values, s.second), s.t);
            p.keyed |= NodePose::kScale;
            break;
        case AnimationChannel::Path::Rotation:
            p.rotation = lerp(quatAt(c.values, s.first), quatAt(c.values, s.second), s.t);
            p.keyed |= NodePose::kRotation;
            break;
        }
    }
}

// Starting from `a` leaves the parts that only `a` keys, or neither does. If `a` keys position and
// rotation and `b` rotation and scale, position comes from `a`, rotation is mixed, and scale is
// wholly that of `b` whatever `t` is.
NodePose blend(const NodePose& a, const NodePose& b, float t) {
    NodePose out = a;
    auto both = [&](NodePose::Part part) { return (a.keyed & part) && (b.keyed & part); };
    if (both(NodePose::kPosition)) out.position = lerpUnclamped(a.position, b.position, t);
    else if (b.keyed & NodePose::kPosition) out.position = b.position;
    if (both(NodePose::kRotation)) out.rotation = lerp(a.rotation, b.rotation, t);
    else if (b.keyed & NodePose::kRotation) out.rotation = b.rotation;
    if (both(NodePose::kScale)) out.scale = lerpUnclamped(a.scale, b.scale, t);
    else if (b.keyed & NodePose::kScale) out.scale = b.scale;
    out.keyed = a.keyed | b.keyed;
    return out;
}

}  // namespace engine
