#pragma once
// The collider whose kit shape is a capsule: a local radius and full height (tip to tip)
// along a local axis, offset by a local centre. The kit's capsule always lies along its own
// Y axis, so the shape gets a frame of its own: the object's world rotation turned onto the
// chosen axis. The radius scales with the larger of the X and Z scales and the height with
// the Y scale, whatever the axis.

#include "Runtime/Dynamics/Collider.h"
#include "base/Math/Quaternion.h"

namespace Zemra
{
class CapsuleCollider : public Collider
{
    ZEMRA_DECLARE_OBJECT(CapsuleCollider, CapsuleCollider, Collider, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    CapsuleCollider(MemoryLabel label, ObjectCreationMode mode);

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
    float GetHeight() const { return m_Height; }
    int32_t GetDirection() const { return m_Direction; }
    const Vector3f& GetCenter() const { return m_Center; }
    // The kit height depends on the radius too: a radius change is followed by SetHeight.
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetCenter(const Vector3f& center);
    // 0 = X, 1 = Y, 2 = Z; any other value lies along Y. Applied with the next pose change.
    void SetDirection(int32_t direction) { m_Direction = direction; }

    // max(|radius| x max(|scale.x|, |scale.z|), 1e-5).
    float GetKitRadius() const;
    // The distance between the hemisphere centres: the scaled full height less the scaled
    // diameter, at least 1e-5.
    float GetKitHeight() const;
    // The shape's world frame: the world point of the centre, the world rotation turned so
    // that the kit's Y axis lies along the chosen local axis.
    PhysicsKit::Pose GetWorldFrame() const;

private:
    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int32_t m_Direction = 1;
    Vector3f m_Center;
};
} // namespace Zemra
