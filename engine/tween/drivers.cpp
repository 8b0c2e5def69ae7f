/*
 * Turns eased progress into rotations and shake positions and hands them to a setter. Each driver
 * fixes its start and its change when built, and apply() computes the value afresh from those, so
 * rounding errors do not pile up from frame to frame.
 */
#include "engine/tween/drivers.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"

namespace engine {

EulerDriver::EulerDriver(Vec3 startAngles, Vec3 endAngles, Setter set)
    : start_(startAngles),
      end_(endAngles),
      change_(deltaAngle(startAngles.x, endAngles.x), deltaAngle(startAngles.y, endAngles.y),
              deltaAngle(startAngles.z, endAngles.z)),
      set_(std::move(set)) {}

void EulerDriver::apply(int cycle, float progress) {
    // In doubles and wrapped, so an endless spin keeps its precision.
    double k = double(cycle) + progress;
    // With start 0 and change 90, cycle 5 at progress 0 gives 450, which wraps to 90.
    auto at = [k](float start, float change) { return float(std::fmod(start + change * k, 360.0)); };
    set_(Quat::euler(at(start_.x, change_.x), at(start_.y, change_.y), at(start_.z, change_.z)));
}

Quat scaleRotation(Quat d, float amount) {
    // q and -q are the same rotation; the one with w >= 0 has the turn of at most 180 degrees.
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    float sinHalf = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (sinHalf < 1e-7f) return Quat::identity();
    float degrees = 2 * std::atan2(sinHalf, d.w) * kRad2Deg;
    // A quaternion holds half the angle, so it repeats every 720 degrees, not 360.
    return Quat::angleAxis(std::fmod(degrees * amount, 720.0f), Vec3(d.x, d.y, d.z));
}

QuatDriver::QuatDriver(Quat start, Quat end, Setter set)
    : start_(start), end_(end), delta_(end * start.inverse()), set_(std::move(set)) {}

void QuatDriver::apply(int cycle, float progress) {
    set_((scaleRotation(delta_, float(double(cycle) + progress)) * start_).normalized());
}

// Applied in front of start_, this gives start_ * end_ at progress 1, which is a turn in the
// object's own axes.
void QuatDriver::makeRelative() { delta_ = start_ * end_ * start_.inverse(); }

ShakeDriver::ShakeDriver(Vec3 start, std::vector<Vec3> offsets, Setter set)
    : start_(start), offsets_(std::move(offsets)), set_(std::move(set)) {
    if (offsets_.empty() || offsets_.back() != Vec3::zero()) offsets_.push_back(Vec3::zero());
}

void ShakeDriver::apply(int, float progress) {
    // The path leaves the start for the first offset, then runs through the rest.
    float along = std::clamp(progress, 0.0f, 1.0f) * float(offsets_.size());
    // With 4 offsets, progress 0.375 gives 1.5: halfway from offset 0 to offset 1. At progress 1
    // the index stays at 3 and the fraction becomes 1, landing on the final zero.
    int i = std::min(int(along), int(offsets_.size()) - 1);
    Vec3 from = i == 0 ? Vec3::zero() : offsets_[i - 1];
    set_(start_ + lerpUnclamped(from, offsets_[i], along - float(i)));
}

}  // namespace engine
