#pragma once
// Rotations. Euler angles in degrees: x = pitch, y = yaw, z = roll, composed
// roll first, then pitch, then yaw (q = Qy * Qx * Qz). Positive pitch turns the
// forward axis down.
#include "engine/math/vec.h"

namespace engine {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat euler(float pitch, float yaw, float roll);
    static Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    static Quat angleAxis(float degrees, Vec3 axis);
    // Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat fromToRotation(Vec3 from, Vec3 to);

    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;

    Quat operator*(const Quat& o) const;
    Vec3 operator*(Vec3 v) const;
    // Equal when they describe nearly the same rotation.
    bool operator==(const Quat& o) const;
    bool operator!=(const Quat& o) const { return !(*this == o); }
};

float dot(const Quat& a, const Quat& b);
// Angle between two rotations in degrees.
float angle(const Quat& a, const Quat& b);
// Normalised linear interpolation; t clamped to [0, 1].
Quat lerp(const Quat& a, const Quat& b, float t);
Quat slerp(const Quat& a, const Quat& b, float t);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);

}  // namespace engine
