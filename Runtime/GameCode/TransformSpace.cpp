// World and local space of a transform: world pose, world setters, matrices and the
// per-transform cache of the local-to-world matrix.

#include "Runtime/GameCode/Transform.h"

#include <cmath>

namespace Zemra
{
namespace
{
constexpr float kDegToRad = 0.017453294f;
constexpr float kRadToDeg = 57.295776f;
// Longest chain of invalid caches one matrix query recomputes iteratively.
constexpr int kMatrixStackSize = 31;

Vector3f RotateVector(const Quaternionf& q, const Vector3f& v)
{
    // The rotation matrix from the doubled products, applied to v.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}

float SafeInverse(float s)
{
    return std::fabs(s) <= 0.00001f ? 0.0f : 1.0f / s;
}

// OR of the levels' flags, flag 4 by exclusive or.
uint32_t CombineType(uint32_t accumulated, uint32_t level)
{
    return ((accumulated | level) & ~uint32_t(kOddNegativeScaleType)) |
           ((accumulated ^ level) & kOddNegativeScaleType);
}

uint32_t FinishType(uint32_t type)
{
    if (type & kNonUniformScaleType)
        type &= ~uint32_t(kUniformScaleType);
    return type;
}
} // namespace

// Below a length of 0.00001 the quaternion becomes the identity.
Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (length < 0.00001f)
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

Vector3f Transform::GetPosition() const
{
    Vector3f p = m_LocalPosition;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        q = a->m_LocalRotation * q;
    return q;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
    }
    position = p;
    rotation = q;
}

uint32_t Transform::GetPositionAndRotationWithScale(Vector3f& position, Quaternionf& rotation) const
{
    uint32_t type = m_ScaleType;
    Vector3f p = m_LocalPosition;
    Quaternionf q = m_LocalRotation;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
        q = a->m_LocalRotation * q;
        type = CombineType(type, a->m_ScaleType);
    }
    position = p;
    rotation = q;
    return FinishType(type);
}

Vector3f Transform::TransformPointFrom(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* a = this; a != nullptr; a = a->GetParent())
        p = a->m_LocalPosition + RotateVector(a->m_LocalRotation, Scale(a->m_LocalScale, p));
    return p;
}

Vector3f Transform::InverseTransformPointRecursive(const Vector3f& point) const
{
    Vector3f p = point;
    if (const Transform* parent = GetParent())
        p = parent->InverseTransformPointRecursive(p);
    p = RotateVector(Conjugate(m_LocalRotation), p - m_LocalPosition);
    if (m_ScaleType != kNoScaleType)
        p = Vector3f(p.x * SafeInverse(m_LocalScale.x), p.y * SafeInverse(m_LocalScale.y),
                     p.z * SafeInverse(m_LocalScale.z));
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVector(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVector(Conjugate(GetRotation()), direction);
}

Vector3f Transform::PositionForLocalPointAt(const Vector3f& worldTarget, const Vector3f& localPoint) const
{
    return worldTarget - TransformPointFrom(localPoint) + GetPosition();
}

Matrix3x3f Transform::GetWorldRotationAndScaleMatrix() const
{
    Matrix3x3f rotation;
    QuaternionToMatrix3x3(m_LocalRotation, rotation);
    Matrix3x3f scale;
    scale.SetScale(m_LocalScale);
    rotation.MultiplyInPlace(scale);
    if (const Transform* parent = GetParent())
    {
        Matrix3x3f result = parent->GetWorldRotationAndScaleMatrix();
        result.MultiplyInPlace(rotation);
        return result;
    }
    return rotation;
}

Matrix3x3f Transform::GetWorldScaleMatrix() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    inverseRotation.MultiplyInPlace(GetWorldRotationAndScaleMatrix());
    return inverseRotation;
}

Vector3f Transform::GetWorldRotationAndScale() const
{
    const Matrix3x3f m = GetWorldScaleMatrix();
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * kRadToDeg;
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotationNormalized(EulerToQuaternion(degrees * kDegToRad));
}

// ---------------------------------------------------------------------------------
// World setters

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    const Transform* parent = GetParent();
    m_LocalPosition = parent != nullptr ? parent->InverseTransformPointRecursive(position) : position;
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    const Transform* parent = GetParent();
    m_LocalRotation = parent != nullptr ? Conjugate(parent->GetRotation()) * rotation : rotation;
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position,
                                                          const Quaternionf& rotation)
{
    SetPositionWithoutNotification(position);
    SetRotationWithoutNotification(rotation);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionWithoutNotification(position);
    SendTransformChanged(kPositionChanged);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetRotationNormalized(const Quaternionf& rotation)
{
    SetRotationWithoutNotification(rotation);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    SendTransformChanged(kRotationChanged);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationNormalized(const Vector3f& localPosition,
                                                 const Quaternionf& localRotation, const Vector3f& localScale)
{
    m_LocalPosition = localPosition;
    m_LocalRotation = NormalizeSafe(localRotation);
    m_LocalScale = localScale;
    RecalculateScaleType();
    SendTransformChanged(kPositionRotationScaleChanged);
}

void Transform::AlignLocalPointToWorld(const Vector3f& worldTarget, const Vector3f& localPoint)
{
    SetPosition(PositionForLocalPointAt(worldTarget, localPoint));
}

void Transform::ApplyWorldRotationAndScale(const Matrix3x3f& savedWorldRotationAndScale)
{
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScaleMatrix();
    (void)inverse.Invert();
    inverse.MultiplyInPlace(savedWorldRotationAndScale);
    m_LocalScale = Vector3f(inverse.Get(0, 0), inverse.Get(1, 1), inverse.Get(2, 2));
    RecalculateScaleType();
}

// ---------------------------------------------------------------------------------
// Matrices

uint32_t Transform::CalculateLocalMatrix(Matrix4x4f& out) const
{
    if (m_ScaleType != kNoScaleType)
        out.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        out.SetTR(m_LocalPosition, m_LocalRotation);
    return m_ScaleType;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f result;
    CalculateLocalToWorldMatrix(result);
    return result;
}

uint32_t Transform::CalculateLocalToWorldMatrix(Matrix4x4f& out) const
{
    if (m_CachedMatrixValid)
    {
        out = m_CachedLocalToWorld;
        return m_CachedTransformType;
    }

    const Transform* stack[kMatrixStackSize];
    int count = 0;
    const Transform* base = nullptr;
    for (const Transform* t = this; t != nullptr; t = t->GetParent())
    {
        if (t->m_CachedMatrixValid)
        {
            base = t;
            break;
        }
        if (count == kMatrixStackSize)
        {
            base = t;
            break;
        }
        stack[count++] = t;
    }

    Matrix4x4f baseMatrix;
    uint32_t baseType = 0;
    bool hasBase = false;
    if (base != nullptr)
    {
        if (base->m_CachedMatrixValid)
        {
            baseMatrix = base->m_CachedLocalToWorld;
            baseType = base->m_CachedTransformType;
        }
        else
            baseType = base->ComputeWorldMatrixDeep(baseMatrix);
        hasBase = true;
    }

    // The flag-4 parity of every level above the stack's top, for finishing each type.
    uint32_t parityAbove = 0;
    for (const Transform* a = base; a != nullptr; a = a->GetParent())
        parityAbove ^= a->m_ScaleType & kOddNegativeScaleType;

    uint32_t accumulated = 0;
    for (int i = count - 1; i >= 0; --i)
    {
        const Transform* x = stack[i];
        Matrix4x4f local;
        x->CalculateLocalMatrix(local);
        if (hasBase)
            MultiplyMatrices3x4(baseMatrix, local, x->m_CachedLocalToWorld);
        else
            x->m_CachedLocalToWorld = local;
        parityAbove ^= x->m_ScaleType & kOddNegativeScaleType;
        uint32_t type = x->m_ScaleType | accumulated | baseType;
        if (type & kOddNegativeScaleType)
            type = (type & ~uint32_t(kOddNegativeScaleType)) | parityAbove;
        type = FinishType(type);
        accumulated = type;
        x->m_CachedTransformType = static_cast<uint8_t>(type);
        x->m_CachedMatrixValid = 1;
        baseMatrix = x->m_CachedLocalToWorld;
        baseType = type;
        hasBase = true;
    }
    out = m_CachedLocalToWorld;
    return m_CachedTransformType;
}

uint32_t Transform::ComputeWorldMatrixDeep(Matrix4x4f& out) const
{
    uint32_t type = CalculateLocalMatrix(out);
    const Transform* a = GetParent();
    for (; a != nullptr; a = a->GetParent())
    {
        if (a->m_CachedMatrixValid)
        {
            Matrix4x4f result;
            MultiplyMatrices3x4(a->m_CachedLocalToWorld, out, result);
            out = result;
            type = CombineType(type, a->m_CachedTransformType);
            break;
        }
        Matrix4x4f local;
        type = CombineType(type, a->CalculateLocalMatrix(local));
        Matrix4x4f result;
        MultiplyMatrices3x4(local, out, result);
        out = result;
    }
    type = FinishType(type);
    m_CachedLocalToWorld = out;
    m_CachedTransformType = static_cast<uint8_t>(type);
    m_CachedMatrixValid = 1;
    return type;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f result;
    result.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_ScaleType != kNoScaleType)
    {
        Matrix4x4f scale;
        scale.SetScale(
            Vector3f(SafeInverse(m_LocalScale.x), SafeInverse(m_LocalScale.y), SafeInverse(m_LocalScale.z)));
        scale.MultiplyInPlace(result);
        result = scale;
    }
    if (const Transform* parent = GetParent())
        result.MultiplyInPlace(parent->GetWorldToLocalMatrix());
    return result;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f result;
    result.SetTR(position, rotation);
    return result;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f result;
    result.SetTRInverse(position, rotation);
    return result;
}

uint32_t Transform::GetWorldRotationTranslationMatrix(Matrix4x4f& out) const
{
    Matrix4x4f localToWorld;
    const uint32_t type = CalculateLocalToWorldMatrix(localToWorld);
    if ((type & (kUniformScaleType | kNonUniformScaleType)) == 0)
    {
        out.SetIdentity();
        return type;
    }
    out = GetWorldToLocalMatrixNoScale();
    out.MultiplyInPlace(localToWorld);
    out.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    return type;
}

uint32_t Transform::GetWorldMatrixAndScaleType(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix,
                                               float& uniformScale) const
{
    uint32_t type = CalculateLocalMatrix(matrix);
    uniformScale = m_LocalScale.x;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        Matrix4x4f local;
        type = CombineType(type, a->CalculateLocalMatrix(local));
        Matrix4x4f result;
        MultiplyMatrices3x4(local, matrix, result);
        matrix = result;
        uniformScale *= a->m_LocalScale.x;
    }
    type = FinishType(type);
    if (type & kNonUniformScaleType)
    {
        Vector3f position;
        Quaternionf rotation;
        GetPositionAndRotation(position, rotation);
        scaleMatrix.SetTRInverse(position, rotation);
        scaleMatrix.MultiplyInPlace(matrix);
        scaleMatrix.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        matrix.SetTR(position, rotation);
        uniformScale = 1.0f;
    }
    else
        scaleMatrix.SetIdentity();
    return type;
}
} // namespace Zemra
