/*
 * Builds the world, view and projection matrices used for drawing, and the products that combine
 * and apply them. Vectors are columns, so in a product the right-hand matrix acts first:
 * projection * view * world takes a mesh point to clip space. The view matrix is made from the
 * camera's pose at scale one, since rigidInverse() works by transposing and holds only without
 * scale.
 */
#include "engine/render/matrix.h"

#include <cmath>

#include "engine/math/scalar.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"

namespace engine {

Mat4 Mat4::trs(Vec3 p, Quat r, Vec3 s) {
    Mat4 out;
    Vec3 axes[3] = {r * Vec3::right() * s.x, r * Vec3::up() * s.y, r * Vec3::forward() * s.z};
    for (int c = 0; c < 3; ++c) {
        out.at(0, c) = axes[c].x;
        out.at(1, c) = axes[c].y;
        out.at(2, c) = axes[c].z;
    }
    out.at(0, 3) = p.x;
    out.at(1, 3) = p.y;
    out.at(2, 3) = p.z;
    return out;
}

// With n = 1 and f = 3 the depth terms are 2 and -3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3
// = 1. The aspect must not be 0 and f must differ from n, as both are divided by.
Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    Mat4 out;
    float t = 1.0f / std::tan(fovY * 0.5f * kDeg2Rad);
    out.at(0, 0) = t / aspect;
    out.at(1, 1) = t;
    out.at(2, 2) = (f + n) / (f - n);
    out.at(2, 3) = -2 * f * n / (f - n);
    out.at(3, 2) = 1;
    // Clears the 1 left by the identity default, so that w is z alone.
    out.at(3, 3) = 0;
    return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += at(r, k) * o.at(k, c);
            out.at(r, c) = sum;
        }
    return out;
}

Vec4 Mat4::operator*(Vec4 v) const {
    float in[4] = {v.x, v.y, v.z, v.w}, res[4];
    for (int r = 0; r < 4; ++r) res[r] = at(r, 0) * in[0] + at(r, 1) * in[1] + at(r, 2) * in[2] + at(r, 3) * in[3];
    return {res[0], res[1], res[2], res[3]};
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    Vec4 v = *this * Vec4{p.x, p.y, p.z, 1};
    float w = v.w != 0 ? v.w : 1;
    return {v.x / w, v.y / w, v.z / w};
}

Mat4 Mat4::rigidInverse() const {
    Mat4 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.at(r, c) = at(c, r);
    // Undoing x -> Rx + t takes -(transposed R) * t. It reads the rotation already transposed into
    // out, so it must follow the loop above.
    for (int r = 0; r < 3; ++r) out.at(r, 3) = -(out.at(r, 0) * at(0, 3) + out.at(r, 1) * at(1, 3) + out.at(r, 2) * at(2, 3));
    return out;
}

Mat4 worldMatrix(const Transform& t) { return Mat4::trs(t.position(), t.rotation(), t.lossyScale()); }

Mat4 viewMatrix(const Camera& c) {
    return Mat4::trs(c.transform().position(), c.transform().rotation(), Vec3::one()).rigidInverse();
}

Mat4 projectionMatrix(const Camera& c) { return Mat4::perspective(c.fieldOfView, c.aspect(), c.nearClip, c.farClip); }

}  // namespace engine
