/*
 * Builds and inverts placement matrices and derives an object's world placement by walking up its
 * parents. Nothing is cached, so each query reflects the current local transforms and costs one
 * step per ancestor. Both inversions share Invert3x3 and fall back to the identity when it reports
 * a singular matrix.
 */
#include "engine/core/matrix.h"

#include "engine/core/object.h"

namespace engine {

Matrix4x4 Matrix4x4::TRS(Vec3 t, Quaternion q, Vec3 s) {
    // The columns are the rotated axes, each stretched by its own scale; the bottom row keeps the
    // default 0, 0, 0, 1.
    Vec3 x = q * Vec3{1, 0, 0} * s.x, y = q * Vec3{0, 1, 0} * s.y, z = q * Vec3{0, 0, 1} * s.z;
    Matrix4x4 r;
    r.m[0][0] = x.x, r.m[0][1] = y.x, r.m[0][2] = z.x, r.m[0][3] = t.x;
    r.m[1][0] = x.y, r.m[1][1] = y.y, r.m[1][2] = z.y, r.m[1][3] = t.y;
    r.m[2][0] = x.z, r.m[2][1] = y.z, r.m[2][2] = z.z, r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * o.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

namespace {
// The inverse of the upper 3x3 (transposed when asked), or false when it is singular.
bool Invert3x3(const Matrix4x4& a, float out[3][3]) {
    const auto& m = a.m;
    float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // The determinant shrinks with the cube of a uniform scale, so a scale of 1e-7 (about 1e-21)
    // counts as singular while 1e-6 does not.
    if (std::fabs(det) < 1e-20f) return false;
    float inv = 1 / det;
    out[0][0] = c00 * inv;
    out[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out[1][0] = c01 * inv;
    out[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out[2][0] = c02 * inv;
    out[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return true;
}
}  // namespace

Matrix4x4 Matrix4x4::InverseAffine() const {
    float inv[3][3];
    if (!Invert3x3(*this, inv)) return Identity();
    Matrix4x4 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r.m[i][j] = inv[i][j];
        // Undoing p' = A p + t gives A^-1 p' - A^-1 t, hence the negated product. A scale of 2
        // with a shift of 6 inverts to 0.5 and -3.
        r.m[i][3] = -(inv[i][0] * m[0][3] + inv[i][1] * m[1][3] + inv[i][2] * m[2][3]);
    }
    return r;
}

Matrix4x4 Matrix4x4::NormalMatrix() const {
    float inv[3][3];
    Matrix4x4 r;
    if (!Invert3x3(*this, inv)) return r;
    // The swapped indices do the transposing, since Invert3x3 returns the plain inverse. Results
    // are not unit length: a scale of 2 along x halves a normal's x.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = inv[j][i];
    return r;
}

Matrix4x4 LocalToWorld(const GameObject& obj) {
    const Transform& t = obj.transform;
    Matrix4x4 local = Matrix4x4::TRS(t.localPosition, t.localRotation, t.localScale);
    // The parent goes on the left so that the object's own transform applies to a point first.
    return obj.parent() ? LocalToWorld(*obj.parent()) * local : local;
}

Vec3 WorldPosition(const GameObject& obj) {
    return LocalToWorld(obj).MultiplyPoint({});
}

Quaternion WorldRotation(const GameObject& obj) {
    Quaternion q = obj.transform.localRotation;
    // Each ancestor multiplies from the left, matching the order in LocalToWorld.
    for (const GameObject* p = obj.parent(); p; p = p->parent()) q = p->transform.localRotation * q;
    return q;
}

}  // namespace engine
