#pragma once
// Plays an animation controller on its object: holds the current state of
// layer 0 and the set triggers, advances in scaled game time through the
// animation system, and calls the operations that the states' events name.
// A disabled animator, or one on an inactive object, stands still.
#include <set>
#include <string>
#include <string_view>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/scene/component.h"

namespace engine {

class Skeleton;

class Animator : public Component {
public:
    AssetRef<AnimatorController> controller;

    // Stays set until a transition uses it (a trigger no transition uses stays set).
    void fireTrigger(const std::string& name);
    void clearTrigger(const std::string& name);
    bool isTriggerSet(std::string_view name) const;
    // Jumps to the named state from its start; an unknown name logs an error.
    void play(const std::string& state);

    // Swaps the controller at run time: the new one starts at its entry
    // state. Set triggers are kept. Assigning `controller` directly does the
    // same at the next update.
    void setController(AssetRef<AnimatorController> c);

    // The current state of layer 0; empty without a controller.
    std::string currentStateName() const;
    bool isInState(std::string_view name) const { return currentStateName() == name; }
    // Seconds in the current state over its length; a looping state counts
    // its loops in the whole part (2.25 is a quarter into the third loop).
    float normalizedTime() const;

    // One step of `dt` seconds: trigger transitions, time and its events,
    // exit-time chains, then the pose of the clips onto the skeleton.
    void advance(float dt);
    // How far the cross-fade into the current state has come: 0 just entered .. 1 done.
    float fadeProgress() const;

    void onEnable() override;
    void onDisable() override;

private:
    void sync();
    void enter(const AnimatorState* state, float fade = 0);
    float lengthOf(const AnimatorState& s) const;
    const AnimationClip* clipOf(const AnimatorState& s) const;
    // The first Skeleton on this object, or null; remembered while it lives,
    // since components are only ever appended after it.
    const Skeleton* skeleton() const;
    // Samples the current state's clip (blended with the old state's while
    // fading) onto the Skeleton on this object; in animator_pose.cpp.
    void applyPose(float dt);
    void playTime(double from, double to);
    // False when an event changed the state or controller; the step stops there.
    bool fire(const AnimationEvent& e);
    const AnimatorTransition* pickTriggerTransition() const;
    const AnimatorTransition* exitTransition() const;

    const AnimatorController* playing_ = nullptr;  // the controller `state_` belongs to
    const AnimatorState* state_ = nullptr;
    AssetRef<AnimatorController> keepAlive_;
    double time_ = 0;
    bool endReached_ = false;
    unsigned long entries_ = 0;  // bumped on every state entry
    std::set<std::string, std::less<>> triggers_;
    std::set<std::string, std::less<>> reportedMissing_;
    // The cross-fade: the state left, its time then, and the fade's clock.
    const AnimatorState* fadingFrom_ = nullptr;
    double fadingFromTime_ = 0;
    float fadeLength_ = 0, fadeTime_ = 0;
    std::vector<NodePose> pose_, fadingPose_;  // kept between frames, so posing allocates nothing
    mutable Ref<Skeleton> skeleton_;
};

}  // namespace engine
