/*
 * Builds a projection taking depth nearZ to -1 and farZ to 1.
 */
#include "mat4.h"

#include <cmath>

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    // Dividing by 360 halves the angle too.
    float f = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
    Mat4 r;
    r.m.fill(0);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r.at(2, 3) = -2 * farZ * nearZ / (farZ - nearZ);
    r.at(3, 2) = 1;
    return r;
}
