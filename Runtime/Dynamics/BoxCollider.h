#pragma once
// The collider whose kit shape is an oriented box, sized by a local size and offset by a
// local centre, both scaled with the game object. The widget toolkit gives every touchable
// widget one (a trigger) and keeps its size and centre equal to the widget; a live shape
// follows both in place, never rebuilt.

#include "Runtime/Dynamics/Collider.h"

namespace Zemra
{
class BoxCollider : public Collider
{
    ZEMRA_DECLARE_OBJECT(BoxCollider, BoxCollider, Collider, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    BoxCollider(MemoryLabel label, ObjectCreationMode mode);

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
    PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float scale) const override;

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }
    // Both push the value to a live shape on every call; only the stored value is compared.
    void SetSize(const Vector3f& size);
    void SetCenter(const Vector3f& center);
    // |size x lossy world scale x 0.5| per axis; zero stays zero.
    Vector3f GetKitHalfExtents() const;

private:
    Vector3f m_Center;
    Vector3f m_Size;
};
} // namespace Zemra
