// The animator's clips onto the skeleton: the current state's clip at its
// time, cross-faded from the state it left while the transition lasts.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/skeleton.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

// The clip's own time for a state `seconds` in, at the state's speed and looping.
float clipTime(const AnimatorState& s, const AnimationClip& clip, double seconds) {
    double t = seconds * double(s.speed);
    if (s.loop && clip.length > 0) t = std::fmod(std::max(0.0, t), double(clip.length));
    return float(t);
}

}  // namespace

const Skeleton* Animator::skeleton() const {
    if (Skeleton* s = skeleton_.get()) return s;
    Skeleton* found = gameObject().getComponent<Skeleton>();
    skeleton_ = found;
    return found;
}

const AnimationClip* Animator::clipOf(const AnimatorState& s) const {
    const Skeleton* skeleton = this->skeleton();
    if (!skeleton) return nullptr;
    return skeleton->clip(s.clip.empty() ? std::string_view(s.name) : std::string_view(s.clip));
}

float Animator::lengthOf(const AnimatorState& s) const {
    if (!s.lengthFromClip) return s.length;
    const AnimationClip* clip = clipOf(s);
    if (!clip) return s.length;
    return s.speed > 0 ? clip->length / s.speed : 0.0f;
}

float Animator::fadeProgress() const { return fadeLength_ > 0 ? std::min(1.0f, fadeTime_ / fadeLength_) : 1.0f; }

void Animator::applyPose(float dt) {
    const Skeleton* skeleton = this->skeleton();
    if (!skeleton || !state_) return;
    const AnimationClip* clip = clipOf(*state_);
    if (!clip) return;
    // Only what a clip keys is written back, so the poses start out unkeyed
    // rather than read from the nodes (a part no clip keys is never used).
    pose_.assign(skeleton->nodes.size(), NodePose{});
    clip->sample(clipTime(*state_, *clip, time_), pose_);
    fadeTime_ += std::max(0.0f, dt);
    if (fadingFrom_ && fadeTime_ < fadeLength_) {
        if (const AnimationClip* old = clipOf(*fadingFrom_)) {
            fadingFromTime_ += std::max(0.0f, dt);
            fadingPose_.assign(skeleton->nodes.size(), NodePose{});
            old->sample(clipTime(*fadingFrom_, *old, fadingFromTime_), fadingPose_);
            float t = fadeTime_ / fadeLength_;
            for (size_t i = 0; i < pose_.size(); ++i) pose_[i] = blend(fadingPose_[i], pose_[i], t);
        }
    } else {
        fadingFrom_ = nullptr;
    }
    skeleton->writePose(pose_);
}

}  // namespace engine
