/*
 * Builds, combines and interpolates rotations held as quaternions, with angles in degrees at the
 * interface and radians inside. Constructors and blends return unit quaternions, which rotating a
 * vector and measuring an angle rely on; degenerate input such as a zero axis gives the identity.
 * Since q and -q are the same rotation, comparison, angle and interpolation all allow for the
 * sign.
 */
#include "engine/math/quat.h"

#include <algorithm>
#include <cmath>

#include "engine/math/scalar.h"

namespace engine {
namespace {

// Result in [0, 360). fmod keeps the sign, so -90 becomes 270; a tiny negative value can round up
// to 360 when shifted, which the last line turns into 0.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
}

// Rotation from an orthonormal basis given as columns.
Quat fromBasis(Vec3 right, Vec3 up, Vec3 fwd) {
    float m00 = right.x, m01 = up.x, m02 = fwd.x;
    float m10 = right.y, m11 = up.y, m12 = fwd.y;
    float m20 = right.z, m21 = up.z, m22 = fwd.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times one component, and the tests pick one that is not near
    // zero. For the identity the trace is 3, s is 4 and w is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

}  // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n == Vec3::zero()) return identity();
    float half = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float pitch, float yaw, float roll) {
    // The rightmost factor acts first: roll, then pitch, then yaw. eulerAngles takes the product
    // apart in this same order.
    return angleAxis(yaw, Vec3::up()) * angleAxis(pitch, Vec3::right()) * angleAxis(roll, Vec3::forward());
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f == Vec3::zero()) return identity();
    Vec3 r = cross(up, f).normalized();
    // With up parallel to forward, or zero, there is no right vector to derive, so the shortest
    // turn is used and the roll is left to it.
    if (r == Vec3::zero()) return fromToRotation(Vec3::forward(), f);
    Vec3 u = cross(f, r);
    return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = std::clamp(dot(a, b), -1.0f, 1.0f);
    if (d > 0.999999f) return identity();
    // Opposite vectors have a zero cross product, so a perpendicular axis is made from right, or
    // from up when the vector itself lies along right.
    if (d < -0.999999f) {
        Vec3 axis = cross(Vec3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    // The cross product has length sin(angle) and w is 1 + cos(angle), which normalises to the
    // half angle. For 90 degrees both are 1, giving 0.707 each.
    Vec3 c = cross(a, b);
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Vec3 Quat::eulerAngles() const {
    float m12 = 2 * (y * z - w * x);
    float sx = std::clamp(-m12, -1.0f, 1.0f);
    float pitch = std::asin(sx);
    float yaw, roll;
    // Beyond about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis, and both
    // atan2 calls would work on values near zero.
    if (std::fabs(sx) < 0.9999f) {
        float m02 = 2 * (x * z + w * y), m22 = 1 - 2 * (x * x + y * y);
        float m10 = 2 * (x * y + w * z), m11 = 1 - 2 * (x * x + z * z);
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        float m20 = 2 * (x * z - w * y), m00 = 1 - 2 * (y * y + z * z);
        yaw = std::atan2(-m20, m00);
        roll = 0;
    }
    return {wrapDegrees(pitch * kRad2Deg), wrapDegrees(yaw * kRad2Deg), wrapDegrees(roll * kRad2Deg)};
}

Quat Quat::normalized() const {
    float sq = x * x + y * y + z * z + w * w;
    // Already of unit length to the last bit (most are, when normalised again): dividing by one changes nothing.
    if (sq == 1.0f) return *this;
    float m = std::sqrt(sq);
    if (m < kNormalizeEpsilon) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// The product q * v * conjugate(q) multiplied out, which holds for a unit quaternion only.
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

// The tolerance makes rotations less than about 0.16 degrees apart equal, the same limit under
// which angle() returns 0.
bool Quat::operator==(const Quat& o) const { return std::fabs(engine::dot(*this, o)) > 1.0f - 1e-6f; }

float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

float angle(const Quat& a, const Quat& b) {
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat lerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    // Flipping b when the dot product is negative makes the blend take the shorter way round.
    float sign = dot(a, b) < 0 ? -1.0f : 1.0f;
    return Quat{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                a.w + (b.w * sign - a.w) * t}
        .normalized();
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    Quat e = b;
    if (d < 0) {
        d = -d;
        e = {-b.x, -b.y, -b.z, -b.w};
    }
    // At small angles sin(theta) nears zero and the division below loses precision, while a
    // straight blend is almost the same.
    if (d > 0.9995f) return lerp(a, e, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + e.x * wb, a.y * wa + e.y * wb, a.z * wa + e.z * wb, a.w * wa + e.w * wb}.normalized();
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float total = angle(from, to);
    // Also keeps the division below from dividing by zero. With 90 degrees to go and 30 allowed, t
    // is 1/3; the cap at 1 prevents overshoot.
    if (total == 0.0f) return to;
    return slerp(from, to, std::min(1.0f, maxDegrees / total));
}

}  // namespace engine
