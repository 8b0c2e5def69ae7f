#pragma once
// 4x4 matrices for drawing, column-major as OpenGL reads them. The world is
// left-handed (+Z forward); projection keeps +Z into the screen and the clip
// space's w = z.
#include <array>

#include "engine/math/quat.h"
#include "engine/math/vec.h"

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    const float* data() const { return m.data(); }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
    engine::Vec3 transformPoint(engine::Vec3 p, float* wOut = nullptr) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        if (wOut) *wOut = w;
        return {x, y, z};
    }

    static Mat4 rotation(engine::Quat q) {
        engine::Vec3 x = q * engine::Vec3{1, 0, 0}, y = q * engine::Vec3{0, 1, 0}, z = q * engine::Vec3{0, 0, 1};
        Mat4 r;
        r.at(0, 0) = x.x; r.at(1, 0) = x.y; r.at(2, 0) = x.z;
        r.at(0, 1) = y.x; r.at(1, 1) = y.y; r.at(2, 1) = y.z;
        r.at(0, 2) = z.x; r.at(1, 2) = z.y; r.at(2, 2) = z.z;
        return r;
    }
    // Translation, then rotation, then scale, as a transform places a mesh.
    static Mat4 trs(engine::Vec3 t, engine::Quat q, engine::Vec3 s) {
        Mat4 r = rotation(q);
        for (int row = 0; row < 3; ++row) {
            r.at(row, 0) *= s.x;
            r.at(row, 1) *= s.y;
            r.at(row, 2) *= s.z;
        }
        r.at(0, 3) = t.x; r.at(1, 3) = t.y; r.at(2, 3) = t.z;
        return r;
    }
    // World to camera space for a camera at `eye` turned by `q`.
    static Mat4 view(engine::Vec3 eye, engine::Quat q) {
        engine::Quat inv = q.inverse();
        Mat4 r = rotation(inv);
        engine::Vec3 t = inv * engine::Vec3{-eye.x, -eye.y, -eye.z};
        r.at(0, 3) = t.x; r.at(1, 3) = t.y; r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
};
