// 4x4 matrices for placing 3D objects: translation, rotation and scale composed as the engine
// does (scale first, then rotation, then translation), columns as vectors (m * p).
#pragma once
#include "engine/core/math.h"

namespace engine {

class GameObject;

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  // m[row][col]

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vec3 position, Quaternion rotation, Vec3 scale);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    Vec3 MultiplyVector(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // The inverse of a placement (rotation, scale and translation; no projection). Nothing
    // useful for a singular matrix (a zero scale): the identity.
    Matrix4x4 InverseAffine() const;
    // For normals: the inverse transpose of the upper 3x3, so non-uniform scales keep normals
    // perpendicular to their surfaces.
    Matrix4x4 NormalMatrix() const;
};

// The object's local space to world space, through all its parents.
Matrix4x4 LocalToWorld(const GameObject& obj);
// World position and rotation of an object (its parents' scales do not turn it).
Vec3 WorldPosition(const GameObject& obj);
Quaternion WorldRotation(const GameObject& obj);

}  // namespace engine
