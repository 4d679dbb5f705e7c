#pragma once
// The collider made of one downward ray of a given length: the kit's swept capsule with a
// near-zero radius along the object's local -Y, starting at the centre shifted up by half the
// length. It never adds to the body's mass and keeps its body when re-parented.

#include "Runtime/Dynamics/Collider.h"

namespace Zemra
{
class RaycastCollider : public Collider
{
    ZEMRA_DECLARE_OBJECT(RaycastCollider, RaycastCollider, Collider, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    RaycastCollider(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void Reset() override;
    // Fits the shape to what the game object shows (its renderer's or mesh's local bounds).
    void ResetFromSurroundings() override;

    void Create(Rigidbody* ignore) override;
    void ScaleChanged() override;
    [[nodiscard]] bool GetRelativePose(const Transform& collider, const Transform& body,
                                       PhysicsKit::Pose& pose) const override;
    void TransformChanged(uint32_t mask) override;
    void UpdatePoseFromTransform() override;

    float GetLength() const { return m_Length; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetLength(float length);
    void SetCenter(const Vector3f& center);
    // max(|length x lossy scale.y|, 1e-5).
    float GetKitLength() const;
    // The shape's world frame: the world point of the centre less half the length on local Y,
    // the world rotation turned half about X.
    PhysicsKit::Pose GetWorldFrame() const;

private:
    Vector3f m_Center;
    float m_Length = 1.0f;
};
} // namespace Zemra
