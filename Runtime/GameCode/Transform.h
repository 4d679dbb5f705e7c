#pragma once
// The component that places a game object in space and in the scene hierarchy.
//
// A transform stores its pose relative to its parent (rotation, position, scale), its
// parent and its children in sibling order. World quantities are computed on demand by
// walking up the parent chain; only the local-to-world matrix is cached, per transform,
// and every change clears the caches of the changed subtree and notifies listeners.
// Main thread only.

#include "Runtime/GameCode/GameObject.h"
#include "base/Math/Matrix3x3.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Quaternion.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
// The most fathers a loaded transform may have. The hierarchy's walks (activation, change
// notices, destruction, cloning) call themselves per level, and a phone's threads have small
// stacks; made content stays far below this.
inline constexpr int kMaxLoadedHierarchyDepth = 256;

// Change mask bits, the integer payload of "OnTransformChanged".
enum TransformChangeMask : uint32_t
{
    kPositionChanged = 0x01,
    kRotationChanged = 0x02,
    kScaleChanged = 0x08,
    kParentChanged = 0x20,
    kRectChanged = 0x40,
    kSiblingOrderChanged = 0x80,
    kChangedThroughAncestor = 0x100,
    // A local scale change reports position, rotation and scale.
    kPositionRotationScaleChanged = 0x0B,
};

// Transform-type flags of a local scale or a combined matrix.
enum TransformTypeFlags : uint8_t
{
    kNoScaleType = 0,
    kUniformScaleType = 1,
    kNonUniformScaleType = 2,
    kOddNegativeScaleType = 4,
};

// SetParent flags.
enum SetParentFlags : int32_t
{
    kWorldPositionStays = 1,
    kLocalPositionStays = 2,
    kDisableTransformMessage = 8,
};

class Transform : public Component
{
    ZEMRA_DECLARE_OBJECT(Transform, Transform, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    using TransformComList = std::vector<LazyObjectPtr<Transform>>;

    Transform(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    // Hierarchy.
    Transform* GetParent() const { return m_Father.Get(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const
    {
        const LazyObjectPtr<Transform>& entry = m_Children[index];
        return entry.HoldsInstanceID() ? ResolveChild(index) : const_cast<Transform*>(entry.GetIfResolved());
    }
    TransformComList& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* father) { m_Father = father; }
    [[nodiscard]] bool IsChildOrSame(const Transform* other) const;
    int CountParents() const;
    // The index of the child in m_Children, or the child count when absent.
    int FindChildSlot(const Transform* child) const;
    // Resolves the entry of a child known by its instance ID only.
    Transform* ResolveChild(int index) const;
    [[nodiscard]] bool SetParent(Transform* newParent, int32_t flags = kWorldPositionStays);
    void RemoveFromParent(bool sendMessages);
    void SetAsFirstSibling();
    void RemoveChild(Transform* child);

    // Local pose.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotationNormalized(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    Vector3f GetLocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3f& degrees);
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);

    // World pose.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    uint32_t GetPositionAndRotationWithScale(Vector3f& position, Quaternionf& rotation) const;
    Vector3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldRotationAndScaleMatrix() const;
    Matrix3x3f GetWorldScaleMatrix() const;
    Vector3f TransformPointFrom(const Vector3f& point) const;
    Vector3f InverseTransformPointRecursive(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Vector3f PositionForLocalPointAt(const Vector3f& worldTarget, const Vector3f& localPoint) const;

    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationNormalized(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationNormalized(const Vector3f& localPosition, const Quaternionf& localRotation,
                                          const Vector3f& localScale);
    void AlignLocalPointToWorld(const Vector3f& worldTarget, const Vector3f& localPoint);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void ApplyWorldRotationAndScale(const Matrix3x3f& savedWorldRotationAndScale);

    // Matrices.
    Matrix4x4f GetLocalToWorldMatrix() const;
    uint32_t CalculateLocalToWorldMatrix(Matrix4x4f& out) const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    uint32_t GetWorldRotationTranslationMatrix(Matrix4x4f& out) const;
    uint32_t GetWorldMatrixAndScaleType(Matrix4x4f& matrix, Matrix4x4f& scaleMatrix,
                                        float& uniformScale) const;
    uint32_t CalculateLocalMatrix(Matrix4x4f& out) const;

    // Notifications.
    void SendTransformChanged(uint32_t mask);
    void SendPendingNotificationsRecursive();
    void MarkHierarchyChanged();
    // A loaded transform listed among its own children, on a cycle of fathers, or more than
    // kMaxLoadedHierarchyDepth fathers deep, loses that link with a logged error.
    void RepairLoadedLinks();
    void BroadcastMessage(const MessageIdentifier& message, MessageData& data);

    void RecalculateScaleType();
    uint8_t GetScaleType() const { return m_ScaleType; }
    [[nodiscard]] bool HasChanged() const { return m_HasChanged != 0; }
    void SetHasChanged(bool changed) { m_HasChanged = changed ? 1 : 0; }
    [[nodiscard]] bool IsCachedMatrixValid() const { return m_CachedMatrixValid != 0; }
    uint8_t GetCachedTransformType() const { return m_CachedTransformType; }
    uint8_t GetPendingChangeMask() const { return m_PendingChangeMask; }
    void AddPendingChangeMask(uint8_t bits) { m_PendingChangeMask |= bits; }
    uint8_t GetSupportsTransformChanged() const { return m_SupportsTransformChanged; }
    void SetSupportsTransformChangedInternal(uint8_t value) { m_SupportsTransformChanged = value; }
    void SetLocalPoseInternal(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // One local channel stored as given, without notification or pending bits; the scale type
    // depends on the scale only, so it stays as it is.
    void SetLocalPositionInternal(const Vector3f& position) { m_LocalPosition = position; }
    void SetLocalRotationInternal(const Quaternionf& rotation) { m_LocalRotation = rotation; }

private:
    void SendBeforeParentChangedRecursive();
    // A notice to a transform without children that nothing listens to changes only its flags:
    // done here (true), else (false) the caller sends it. Saves a call per bone on animated
    // hierarchies, which are notified every frame.
    [[nodiscard]] bool TakeLeafNotice(uint32_t mask);
    // The world matrix of a transform whose chain is deeper than the matrix stack.
    uint32_t ComputeWorldMatrixDeep(Matrix4x4f& out) const;

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    mutable Matrix4x4f m_CachedLocalToWorld;
    mutable uint8_t m_CachedTransformType;
    mutable uint8_t m_CachedMatrixValid;
    uint8_t m_HasChanged;
    uint8_t m_PendingChangeMask;
    uint8_t m_ScaleType;
    uint8_t m_SupportsTransformChanged;
    // Resolving writes the address back, also from const queries.
    mutable TransformComList m_Children;
    mutable LazyObjectPtr<Transform> m_Father;
};

// Hands the source's place in the hierarchy (and optionally its local pose) to the target.
void MergeTransformInto(Transform& source, Transform& target, bool copyValues);

// Scripts' Transform.Find.
Transform* FindRelativeTransformWithPath(Transform& transform, const char* path);
// Scripts' GameObject.Find: only whole path segments match a game object's name.
Transform* FindActiveGameObjectByPath(const char* path);
} // namespace Zemra
