#pragma once
// The collider whose kit shape is a sphere: a local radius scaled by the largest axis of the
// game object's lossy scale, offset by a local centre. A live shape follows both in place.

#include "Runtime/Dynamics/Collider.h"

namespace Zemra
{
class SphereCollider : public Collider
{
    ZEMRA_DECLARE_OBJECT(SphereCollider, SphereCollider, Collider, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    // Fits the shape to what the game object shows (its renderer's or mesh's local bounds).
    void ResetFromSurroundings() override;

    AABB GetBounds() const override;
    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    [[nodiscard]] bool GetRelativePose(const Transform& collider, const Transform& body,
                                       PhysicsKit::Pose& pose) const override;
    void TransformChanged(uint32_t mask) override;
    void UpdatePoseFromTransform() override;
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) const override;

    float GetRadius() const { return m_Radius; }
    const Vector3f& GetCenter() const { return m_Center; }
    // A live shape takes the new radius and the body's mass follows.
    void SetRadius(float radius);
    void SetCenter(const Vector3f& center);
    // |radius x the largest axis of the lossy world scale|, at least 1e-5.
    float GetKitRadius() const;

private:
    float m_Radius = 0.5f;
    Vector3f m_Center;
};
} // namespace Zemra
