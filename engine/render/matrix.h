#pragma once
// 4x4 matrices for the player's drawing, column-major as OpenGL takes them.
// Camera space keeps the engine's handedness: +X right, +Y up, +Z forward;
// the projection maps it to OpenGL clip space (depth -1 at the near plane,
// +1 at the far plane). Triangles wound clockwise seen from the front stay
// clockwise on the screen, so the player culls with glFrontFace(GL_CW).
#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace engine {

class Camera;
class Transform;

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 identity() { return {}; }
    // Scale, then rotate, then translate.
    static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
    static Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 transformPoint(Vec3 p) const;  // with the perspective divide
    // Inverse of a rigid transform (rotation and translation only).
    Mat4 rigidInverse() const;
};

// The object's world matrix.
Mat4 worldMatrix(const Transform& t);
// World to camera space (the camera's scale is ignored).
Mat4 viewMatrix(const Camera& c);
Mat4 projectionMatrix(const Camera& c);

}  // namespace engine
