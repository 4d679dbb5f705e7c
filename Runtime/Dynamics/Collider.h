#pragma once
// The base of the 3D colliders: one kit shape whose user data is the collider, on the actor
// of the nearest active Rigidbody on the game object or above it, else on a static actor of
// its own. This class owns where the shape lives, its flags (trigger, ray-cast visibility,
// collision group = the game object's layer), its material, its pose relative to the body,
// continuous-collision skeletons and the rebuilding when the object, its transform, its layer
// or its body change. The concrete classes describe the shape (BoxCollider). A collider
// class no area implements yet is built as this class: it never makes a shape.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/GameCode/GameObject.h"
#include "base/Math/AABB.h"
#include "base/Math/Vector3.h"

#include <cstdint>

namespace PhysicsKit
{
class CCDSkeleton;
class Shape;
struct Pose;
struct ShapeDesc;
} // namespace PhysicsKit

namespace Zemra
{
class Rigidbody;
class Transform;

// Transform change bit of a collider's own centre change ("OnTransformChanged" mask).
constexpr uint32_t kColliderCenterChanged = 0x80000000u;
// The smallest size a round collider hands the kit, so that a zero scale still makes a shape.
constexpr float kMinimumColliderSize = 1e-5f;

// An upright capsule's kit sizes from its radius and full height (tip to tip) and the lossy
// scale: the radius scales with the larger of X and Z, the height with Y; the kit height is
// the distance between the hemisphere centres. Both at least kMinimumColliderSize.
float KitCapsuleRadius(float radius, const Vector3f& scale);
float KitCapsuleHeight(float radius, float height, const Vector3f& scale);

class Collider : public Component
{
    ZEMRA_DECLARE_OBJECT(Collider, Collider, Component, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Collider(MemoryLabel label, ObjectCreationMode mode);
    ~Collider() override;

    void AwakeAfterLoad(int32_t mode) override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int32_t mode) override;

    static void InitializeClass();

    virtual void SetEnabled(bool enabled);
    [[nodiscard]] virtual bool SupportsMaterial() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    // The shape's world bounds; without a shape the transform's position and no extents.
    virtual AABB GetBounds() const;
    // Builds the kit shape (rebuilding an existing one), ignoring the given body.
    virtual void Create(Rigidbody* /*ignore*/) {}
    virtual void ScaleChanged() {}
    virtual void Cleanup();
    virtual void ReCreate();
    [[nodiscard]] virtual bool GetRelativePose(const Transform& collider, const Transform& body,
                                               PhysicsKit::Pose& pose) const;
    virtual void TransformChanged(uint32_t mask);
    virtual void UpdatePoseFromTransform();
    virtual PhysicsKit::CCDSkeleton* CreateCCDSkeleton(float /*scale*/) const { return nullptr; }

    [[nodiscard]] bool GetEnabled() const { return m_Enabled; }
    [[nodiscard]] bool GetIsTrigger() const { return m_IsTrigger; }
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicMaterial> material);
    // The kit index of the material, 0 without one.
    int32_t GetMaterialIndex() const;
    int32_t GetMaterialID() const { return m_Material.GetInstanceID(); }
    PhysicsKit::Shape* GetShape() const { return m_Shape; }
    // The body whose actor carries the shape; null for a static collider or without a shape.
    Rigidbody* GetRigidbody() const;

    PhysicsKit::Shape* EnsureShape();
    void CreateIgnoring(Rigidbody* ignore);
    void UpdateAttachedRigidbodyMass();
    void UpdateCCDSkeleton();
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignore) const;

protected:
    Transform* GetTransform() const;
    // The bounds of what the game object shows, in its local space (a reset fits the collider
    // to them); false when it shows nothing.
    [[nodiscard]] bool CalculateOwnLocalAABB(AABB& bounds) const;
    // The diagonal of the transform's world rotation and scale; (1, 1, 1) without one.
    Vector3f GetLossyScale() const;
    // Puts the described shape on the body's actor or on a static actor of its own.
    void CreateShapeOnActor(PhysicsKit::ShapeDesc& desc, bool withMaterial, Rigidbody* ignore);
    // The pose of the point `center` (local to `collider`, scaled with it) in the body's frame.
    [[nodiscard]] bool GetRelativePoseAt(const Transform& collider, const Transform& body,
                                         const Vector3f& center, PhysicsKit::Pose& pose) const;
    void UpdatePoseFromTransformAt(const Vector3f& center);
    // For shapes with a world frame of their own (capsules, rays): the frame in the body's
    // frame, and a static shape's actor moved onto it.
    [[nodiscard]] bool GetRelativePoseOfFrame(const Transform& body, const PhysicsKit::Pose& frame,
                                              PhysicsKit::Pose& pose) const;
    void MoveStaticActorTo(const PhysicsKit::Pose& frame);
    // A CCD skeleton of the triangles (three vertex indices each) in the shape's frame; null
    // without an SDK.
    static PhysicsKit::CCDSkeleton* CreateSkeleton(const Vector3f* vertices, uint32_t vertexCount,
                                                   const uint32_t* triangles, uint32_t triangleCount);
    // Stores a shape's local centre; a live shape moves to it (and the body's mass follows).
    void StoreCenter(Vector3f& field, const Vector3f& center);
    // After a live shape's size changed: the body's mass and the CCD skeleton follow.
    void ShapeResized();
    // The pose step shared by box-like classes after a transform change.
    void ApplyTransformChange(uint32_t mask);
    // The shape follows the transform: its local pose on a body, else its static pose.
    void ApplyPose();
    // For classes that store the enabled flag themselves, without the rest of this block.
    bool& EnabledField() { return m_Enabled; }
    void ClearTriggerFlag() { m_IsTrigger = false; }
    // For classes whose shape comes from elsewhere (a character controller's capsule).
    void SetShapeField(PhysicsKit::Shape* shape) { m_Shape = shape; }
    [[nodiscard]] bool IsActiveAndEnabled() const;

private:
    PPtr<PhysicMaterial> m_Material;
    PhysicsKit::Shape* m_Shape;
    bool m_IsTrigger;
    bool m_Enabled;
};
} // namespace Zemra
