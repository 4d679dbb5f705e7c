#pragma once
// An animator's bindings of its controller's animated values to the objects below its avatar
// root, and the writers that copy an evaluation's results into them. The transform set ties
// avatar skeleton nodes to transforms (or, for a flattened hierarchy, lists the exposed
// transforms); the generic set ties every transform, float and object-reference curve of the
// controller's animation set to its target and carries the evaluation bindings the controller
// step reads. Paths are matched by path hash only. Everything comes from the animator's
// allocator; a bound target that dies is cleared from the sets through its event list. Main
// thread, except the transform writers, which the animator's jobs run.

#include "Runtime/Animation/Animator/AnimationSetBindings.h"
#include "Runtime/Animation/Clips/AnimationBinding.h"
#include "Runtime/Animation/kinemot/ControllerEvaluation.h"

#include <cstdint>

namespace Zemra
{
class Transform;

struct ExposedTransform
{
    Transform* m_Transform = nullptr;
    int32_t m_NameIndex = -1;
    int32_t m_SkeletonIndex = -1;
};

struct TransformBindingSet
{
    uint32_t m_NodeCount = 0;
    Transform** m_NodeTransforms = nullptr; // per skeleton node, null where nothing is bound
    uint32_t m_ChangedMask = 0;
    uint32_t m_ExposedCount = 0;
    ExposedTransform* m_Exposed = nullptr;
};

// The evaluation bindings with the arrays they own.
struct AnimatorEvaluationBindings
{
    kinemot::animation::EvaluationBindings m_View;
    kinemot::ValueArrayConstant* m_ValuesConstant = nullptr;
    kinemot::ValueArray* m_DefaultValues = nullptr;
    kinemot::animation::SkeletonNodeBinding* m_SkeletonBindings = nullptr;
    uint32_t m_SkeletonNodeCount = 0;
    uint8_t* m_LayerRootMotion = nullptr;
};

// Bound curve kinds of the transform curves.
enum TransformCurveKind : int32_t
{
    kTransformCurvePosition = 1,
    kTransformCurveRotation = 2,
    kTransformCurveScale = 3,
};

// One bound transform of the write-back with the value index of its position, rotation and
// scale curve (-1 where it has none), fixed at binding.
struct TransformWrite
{
    Transform* m_Transform = nullptr;
    int32_t m_Position = -1;
    int32_t m_Rotation = -1;
    int32_t m_Scale = -1;
};

struct GenericBindingSet
{
    uint32_t m_TransformCount = 0;
    BoundCurve* m_TransformCurves = nullptr;
    // The transform curves grouped per transform, in the order of each transform's first curve.
    uint32_t m_TransformWriteCount = 0;
    TransformWrite* m_TransformWrites = nullptr;
    uint32_t m_FloatCount = 0;
    BoundCurve* m_FloatCurves = nullptr;
    uint32_t m_PPtrCount = 0;
    BoundCurve* m_PPtrCurves = nullptr;
    // Transform change bits the transform curves may set: 1 | 2, and 8 with a scale curve.
    uint32_t m_TransformChangedMask = 0;
    bool m_HasRectTransform = false;
    AnimatorEvaluationBindings* m_EvaluationBindings = nullptr;
    bool m_UseBoundCurveCount = false;
    // Within the position, rotation and scale values: the curve of the binding root itself.
    int32_t m_OwnPositionIndex = -1;
    int32_t m_OwnRotationIndex = -1;
    int32_t m_OwnScaleIndex = -1;
};

// Transform binding sets: by transform path (hierarchy kept) or through the avatar skeleton
// (flattened hierarchy).
TransformBindingSet* CreateTransformBindings(Transform& root, const kinemot::AvatarConstant& avatar,
                                             kinemot::memory::Allocator& alloc);
TransformBindingSet* CreateSkeletonTransformBindings(Transform& root, const kinemot::AvatarConstant& avatar,
                                                     kinemot::memory::Allocator& alloc);
void DestroyGenericTransformBindings(TransformBindingSet* set, kinemot::memory::Allocator& alloc);

// Null when the bindings carry no animation set or value constant.
GenericBindingSet* CreateGenericBindings(const AnimationSetBindings& bindings, Transform& root,
                                         const kinemot::AvatarConstant& avatar,
                                         const kinemot::ControllerConstant& controller,
                                         bool constantOptimization, kinemot::memory::Allocator& alloc);
GenericBindingSet* CreateGenericBindingsWithAvatar(const AnimationSetBindings& bindings, Transform& root,
                                                   const kinemot::AvatarConstant& avatar,
                                                   const kinemot::ControllerConstant& controller,
                                                   bool constantOptimization,
                                                   kinemot::memory::Allocator& alloc);
void DestroyGenericBindings(GenericBindingSet* set, kinemot::memory::Allocator& alloc);

// count: how many entries of the value constant the bindings keep.
AnimatorEvaluationBindings* CreateEvaluationBindings(const kinemot::ControllerConstant& controller,
                                                     const kinemot::animation::AnimationSet& set,
                                                     const kinemot::ValueArrayConstant& values,
                                                     uint32_t count, const kinemot::AvatarConstant& avatar,
                                                     kinemot::memory::Allocator& alloc);
void DestroyEvaluationBindings(AnimatorEvaluationBindings* bindings, kinemot::memory::Allocator& alloc);

// The transform under root (root included) whose hierarchy best matches the avatar skeleton:
// by transform paths, or (byPaths false) by the names of its children among nameIDs; null when
// nothing matches. Ties keep the earlier transform in hierarchy order.
Transform* FindBestAvatarRoot(const kinemot::Skeleton& skeleton, const uint32_t* nameIDs,
                              uint32_t nameIDCount, Transform& root, bool byPaths);

// ---- Value writers ---------------------------------------------------------------------------

// Each run of changed curves on one target ends with one after-load call on it.
void SetGenericFloatPropertyValues(const GenericBindingSet& set, const kinemot::ValueArray& values);
void SetGenericPPtrPropertyValues(const GenericBindingSet& set, const kinemot::ValueArray& values);
// Stores the transform curves' values without notifications (pending bits only); skip is
// left alone.
void SetGenericTransformValues(const GenericBindingSet& set, const kinemot::ValueArray& values,
                               const Transform* skip);
[[nodiscard]] bool HasAnimatorTransformBindings(const GenericBindingSet& set);
// The binding root's own curves onto transform, then its pending notifications.
void SetAnimatorTransformValues(const GenericBindingSet& set, const kinemot::ValueArray& values,
                                Transform& transform);
// Local position and rotation of node transforms 1 .. n-1; no notification.
void SetSkeletonTransformsDirect(const TransformBindingSet& set, const kinemot::SkeletonPose& pose);
// World position and rotation of the exposed transforms.
void SetSkeletonTransformValues(const TransformBindingSet& set, const kinemot::SkeletonPose& pose);
void SendTransformChangedIfBound(Transform& transform, const GenericBindingSet* generic,
                                 const TransformBindingSet* transforms);
} // namespace Zemra
