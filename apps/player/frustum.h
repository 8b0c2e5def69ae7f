#pragma once
// What a camera can see, as six planes taken from its view-projection matrix:
// meshes wholly outside are not sent to be drawn.
#include <array>
#include <cmath>

#include "mat4.h"

class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection) {
        // Each plane is the last row plus or minus one of the others (clip space -w <= x, y, z <= w).
        for (int axis = 0; axis < 3; ++axis)
            for (int sign : {1, -1}) {
                std::array<float, 4>& p = planes_[axis * 2 + (sign < 0)];
                for (int c = 0; c < 4; ++c) p[c] = viewProjection.at(3, c) + float(sign) * viewProjection.at(axis, c);
            }
    }

    // False only when the sphere lies wholly outside one of the planes.
    bool touchesSphere(engine::Vec3 centre, float radius) const {
        for (const auto& p : planes_) {
            float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius * length) return false;
        }
        return true;
    }

private:
    std::array<std::array<float, 4>, 6> planes_{};
};
