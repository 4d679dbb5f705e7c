#include "Runtime/Animation/Animator/AnimatorBindings.h"

#include "Runtime/Animation/kinemot/AvatarEvaluation.h"
#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zemra
{
namespace
{
// Constant transform curves whose values differ from the scene by less than this are not bound.
constexpr float kConstantCurveTolerance = 1e-5f;

struct BindingTransform
{
    uint32_t m_PathHash;
    Transform* m_Transform;
    int32_t m_SkeletonIndex;
};

const char* TransformName(const Transform& transform)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

const kinemot::Skeleton* AvatarSkeleton(const kinemot::AvatarConstant& avatar)
{
    const kinemot::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    return skeleton != nullptr && skeleton->m_Count > 0 ? skeleton : nullptr;
}

int32_t IndexOfNameID(const kinemot::AvatarConstant& avatar, uint32_t pathHash)
{
    for (uint32_t i = 0; i < avatar.m_SkeletonNameIDCount; ++i)
        if (avatar.m_SkeletonNameIDArray[i] == pathHash)
            return int32_t(i);
    return -1;
}

// A transform and its descendants, parent before children, children in order; byNameID picks
// the skeleton index by the avatar's name IDs (flattened build) instead of the skeleton's node IDs.
void CollectBindingTransforms(Transform& transform, uint32_t running, const kinemot::AvatarConstant& avatar,
                              bool byNameID, std::vector<BindingTransform>& out)
{
    const uint32_t hash = ~running;
    int32_t index = -1;
    if (byNameID)
        index = IndexOfNameID(avatar, hash);
    else if (const kinemot::Skeleton* skeleton = AvatarSkeleton(avatar))
        index = kinemot::FindSkeletonNodeIndex(*skeleton, hash);
    out.push_back({hash, &transform, index});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        if (child == nullptr || child->GetParent() != &transform)
            continue;
        CollectBindingTransforms(*child, kinemot::AppendPathHash(running, TransformName(*child)), avatar,
                                 byNameID, out);
    }
}

std::vector<BindingTransform> CollectFrom(Transform& root, const kinemot::AvatarConstant& avatar,
                                          bool byNameID)
{
    std::vector<BindingTransform> collected;
    CollectBindingTransforms(root, kinemot::kEmptyPathHash, avatar, byNameID, collected);
    return collected;
}

// The skeleton node a skinned mesh on the transform's game object hangs from (its mesh's root
// bone), or -1 when it has none the avatar skeleton knows.
int32_t RootBoneNode(Transform& transform, const kinemot::AvatarConstant& avatar)
{
    GameObject* gameObject = transform.GetGameObjectPtr();
    Component* component =
        gameObject != nullptr ? gameObject->QueryComponentDerivedFrom(ClassID(SkinnedMeshRenderer)) : nullptr;
    Mesh* mesh = component != nullptr ? static_cast<SkinnedMeshRenderer*>(component)->GetMesh() : nullptr;
    const kinemot::Skeleton* skeleton = AvatarSkeleton(avatar);
    if (mesh == nullptr || mesh->GetRootBoneNameHash() == 0 || skeleton == nullptr)
        return -1;
    return kinemot::FindSkeletonNodeIndex(*skeleton, mesh->GetRootBoneNameHash());
}

const BindingTransform* FindByPath(const std::vector<BindingTransform>& collected, uint32_t path)
{
    for (const BindingTransform& entry : collected)
        if (entry.m_PathHash == path)
            return &entry;
    return nullptr;
}

template <class T> T* NewArray(kinemot::memory::Allocator& alloc, uint32_t count)
{
    return count == 0 ? nullptr : alloc.ConstructArray<T>(count);
}

// ---- Destroy callbacks --------------------------------------------------------------------------

void ClearCurvesOf(BoundCurve* curves, uint32_t count, const Object* target)
{
    for (uint32_t i = 0; i < count; ++i)
        if (curves[i].targetObject == target)
            curves[i] = BoundCurve();
}

void GenericTargetEvent(void* userData, Object* sender, int32_t eventCode)
{
    if (eventCode != kWillDestroyEvent)
        return;
    auto* set = static_cast<GenericBindingSet*>(userData);
    ClearCurvesOf(set->m_TransformCurves, set->m_TransformCount, sender);
    for (uint32_t i = 0; i < set->m_TransformWriteCount; ++i)
        if (set->m_TransformWrites[i].m_Transform == sender)
            set->m_TransformWrites[i] = TransformWrite();
    ClearCurvesOf(set->m_FloatCurves, set->m_FloatCount, sender);
    ClearCurvesOf(set->m_PPtrCurves, set->m_PPtrCount, sender);
}

void TransformTargetEvent(void* userData, Object* sender, int32_t eventCode)
{
    if (eventCode != kWillDestroyEvent)
        return;
    auto* set = static_cast<TransformBindingSet*>(userData);
    for (uint32_t i = 0; i < set->m_NodeCount; ++i)
        if (set->m_NodeTransforms[i] == sender)
            set->m_NodeTransforms[i] = nullptr;
    for (uint32_t i = 0; i < set->m_ExposedCount; ++i)
        if (set->m_Exposed[i].m_Transform == sender)
            set->m_Exposed[i].m_Transform = nullptr;
}

void Watch(Object* target, ObjectEventCallback callback, void* set)
{
    if (target != nullptr && !target->HasEvent(callback, set))
        target->AddEvent(callback, set);
}

void Unwatch(Object* target, ObjectEventCallback callback, void* set)
{
    if (target != nullptr)
        target->RemoveEvent(callback, set);
}

template <class Visit> void ForEachGenericTarget(const GenericBindingSet& set, Visit visit)
{
    for (const auto& [curves, count] :
         {std::pair(set.m_TransformCurves, set.m_TransformCount),
          std::pair(set.m_FloatCurves, set.m_FloatCount), std::pair(set.m_PPtrCurves, set.m_PPtrCount)})
        for (uint32_t i = 0; i < count; ++i)
            visit(curves[i].targetObject);
}

// ---- Constant optimisation ----------------------------------------------------------------------

bool DiffersFrom(const float* constant, const float* reference, int components)
{
    for (int c = 0; c < components; ++c)
        if (std::fabs(constant[c] - reference[c]) >= kConstantCurveTolerance)
            return true;
    return false;
}

// The number of transform curves to bind: the trailing constant curves that already hold their
// value are dropped. reference(i, kind, out) fills the scene's value of curve i, false to skip it.
template <class Reference>
uint32_t CountKeptTransformBindings(const AnimationSetBindings& bindings, Reference reference)
{
    uint32_t kept = bindings.m_VaryingTransformCount;
    size_t offset = 0;
    for (uint32_t i = bindings.m_VaryingTransformCount; i < bindings.m_TransformBindings.size(); ++i)
    {
        const TransformBinding& curve = bindings.m_TransformBindings[i];
        const int components = curve.m_Kind == kTransformCurveRotation ? 4 : 3;
        if (offset + size_t(components) > bindings.m_ConstantValues.size())
            break;
        float scene[4];
        if (reference(i, curve, scene) &&
            DiffersFrom(bindings.m_ConstantValues.data() + offset, scene, components))
            kept = i + 1;
        offset += size_t(components);
    }
    return kept;
}

void LocalValueOf(const Transform& transform, int32_t kind, float* out)
{
    if (kind == kTransformCurveRotation)
    {
        const Quaternionf& q = transform.GetLocalRotation();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return;
    }
    const Vector3f& v =
        kind == kTransformCurvePosition ? transform.GetLocalPosition() : transform.GetLocalScale();
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = 0.f;
}

void PoseValueOf(const kinemot::xform& x, int32_t kind, float* out)
{
    const kinemot::float4& v =
        kind == kTransformCurvePosition ? x.t : (kind == kTransformCurveRotation ? x.q : x.s);
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
}

// ---- Shared parts of both generic builds --------------------------------------------------------

GenericBindingSet* NewGenericSet(const AnimationSetBindings& bindings, uint32_t transformCount,
                                 kinemot::memory::Allocator& alloc)
{
    GenericBindingSet* set = alloc.Construct<GenericBindingSet>();
    set->m_TransformCount = transformCount;
    set->m_TransformCurves = NewArray<BoundCurve>(alloc, transformCount);
    set->m_FloatCount = uint32_t(bindings.m_FloatBindings.size());
    set->m_FloatCurves = NewArray<BoundCurve>(alloc, set->m_FloatCount);
    set->m_PPtrCount = uint32_t(bindings.m_PPtrBindings.size());
    set->m_PPtrCurves = NewArray<BoundCurve>(alloc, set->m_PPtrCount);
    return set;
}

// Float and object-reference curves onto the transform match(path) finds.
template <class Match>
void BindPropertyCurves(const AnimationSetBindings& bindings, GenericBindingSet& set, Match match)
{
    AnimationBindingCache* cache = GetAnimationBindingCache();
    if (cache == nullptr)
        return;
    for (uint32_t i = 0; i < set.m_FloatCount; ++i)
        if (Transform* transform = match(bindings.m_FloatBindings[i].path))
            cache->BindGeneric(bindings.m_FloatBindings[i], *transform, set.m_FloatCurves[i]);
    for (uint32_t i = 0; i < set.m_PPtrCount; ++i)
        if (Transform* transform = match(bindings.m_PPtrBindings[i].path))
            cache->BindPPtrGeneric(bindings.m_PPtrBindings[i], *transform, set.m_PPtrCurves[i]);
}

// Per transform curve kept, the skeleton node it animates (-1 for none) gets the curve's index
// among the values of its kind; a later curve of the same node and kind wins.
template <class NodeOf>
void FillSkeletonValueIndexes(const AnimationSetBindings& bindings, uint32_t kept,
                              AnimatorEvaluationBindings& eval, NodeOf nodeOf)
{
    if (eval.m_SkeletonBindings == nullptr)
        return;
    int32_t running[4] = {};
    for (uint32_t i = 0; i < kept; ++i)
    {
        const int32_t kind = bindings.m_TransformBindings[i].m_Kind;
        if (kind < kTransformCurvePosition || kind > kTransformCurveScale)
            continue;
        const int32_t index = running[kind]++;
        const int32_t node = nodeOf(i);
        if (node < 0 || uint32_t(node) >= eval.m_SkeletonNodeCount)
            continue;
        kinemot::animation::SkeletonNodeBinding& entry = eval.m_SkeletonBindings[node];
        (kind == kTransformCurvePosition
             ? entry.m_Position
             : (kind == kTransformCurveRotation ? entry.m_Quaternion : entry.m_Scale)) = index;
    }
}

// The write-back's list from the bound transform curves. Each curve takes the next value of its
// kind, whether its transform was found or not; fixing the indexes here keeps them when a
// transform dies and its curves are cleared.
void BuildTransformWrites(GenericBindingSet& set, kinemot::memory::Allocator& alloc)
{
    std::vector<TransformWrite> writes;
    int32_t running[4] = {};
    for (uint32_t i = 0; i < set.m_TransformCount; ++i)
    {
        const BoundCurve& curve = set.m_TransformCurves[i];
        if (curve.kind < kTransformCurvePosition || curve.kind > kTransformCurveScale)
            continue;
        const int32_t index = running[curve.kind]++;
        auto* transform = static_cast<Transform*>(curve.targetObject);
        if (transform == nullptr)
            continue;
        // A transform's curves usually follow each other.
        auto write =
            !writes.empty() && writes.back().m_Transform == transform
                ? writes.end() - 1
                : std::find_if(writes.begin(), writes.end(),
                               [transform](const TransformWrite& w) { return w.m_Transform == transform; });
        if (write == writes.end())
        {
            writes.push_back(TransformWrite());
            write = writes.end() - 1;
            write->m_Transform = transform;
        }
        (curve.kind == kTransformCurvePosition
             ? write->m_Position
             : (curve.kind == kTransformCurveRotation ? write->m_Rotation : write->m_Scale)) = index;
    }
    set.m_TransformWriteCount = uint32_t(writes.size());
    set.m_TransformWrites = NewArray<TransformWrite>(alloc, set.m_TransformWriteCount);
    std::copy(writes.begin(), writes.end(), set.m_TransformWrites);
}

void WatchGenericTargets(GenericBindingSet& set)
{
    ForEachGenericTarget(set, [&set](Object* target) { Watch(target, &GenericTargetEvent, &set); });
}

// Float, object-reference and controller-parameter defaults; the transform values are the
// caller's.
void InitializePropertyDefaults(const GenericBindingSet& set, const kinemot::ControllerConstant& controller,
                                const kinemot::animation::AnimationSet& animationSet,
                                AnimatorEvaluationBindings& eval)
{
    kinemot::ValueArray& defaults = *eval.m_DefaultValues;
    for (uint32_t i = 0; i < set.m_FloatCount && i < defaults.m_FloatCount; ++i)
        if (set.m_FloatCurves[i].kind != kBoundNone)
            defaults.m_FloatValues[i] = GetBoundCurveFloatValue(set.m_FloatCurves[i]);
    for (uint32_t i = 0; i < set.m_PPtrCount && i < defaults.m_IntCount; ++i)
        if (set.m_PPtrCurves[i].kind != kBoundNone)
            defaults.m_IntValues[i] = GetBoundCurveIntValue(set.m_PPtrCurves[i]);
    if (!controller.m_Values.IsNull() && !controller.m_DefaultValues.IsNull() &&
        animationSet.m_ValueIndex != nullptr)
        kinemot::ValueArrayCopyByIndexList(*controller.m_Values, *controller.m_DefaultValues,
                                           *eval.m_ValuesConstant, defaults, animationSet.m_ValueIndex);
}

uint32_t KeptValueCount(const AnimationSetBindings& bindings, uint32_t kept)
{
    const uint32_t all = bindings.m_AnimationSet->m_ArrayCopy16->m_Count;
    const uint32_t dropped = uint32_t(bindings.m_TransformBindings.size()) - kept;
    return all > dropped ? all - dropped : 0;
}

bool CanBind(const AnimationSetBindings& bindings)
{
    return bindings.m_AnimationSet != nullptr && bindings.m_AnimationSet->m_ArrayCopy16 != nullptr;
}

kinemot::float4 Normalized(const kinemot::float4& q)
{
    return kinemot::math::Normalize4(q);
}

Quaternionf ToQuaternion(const kinemot::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

Vector3f ToVector(const kinemot::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// One transform channel stored directly, with the pending bits the deferred setter would set.
// Inline: the write-back runs it for every bound channel of every animator each frame.
inline void StoreTransformChannel(Transform& transform, int32_t kind, const kinemot::float4& value)
{
    switch (kind)
    {
    case kTransformCurvePosition:
        transform.SetLocalPositionInternal(ToVector(value));
        transform.AddPendingChangeMask(kPositionChanged);
        break;
    case kTransformCurveRotation:
    {
        transform.SetLocalRotationInternal(ToQuaternion(Normalized(value)));
        const bool oddNegative = (transform.GetCachedTransformType() & kOddNegativeScaleType) != 0;
        transform.AddPendingChangeMask(oddNegative ? kRotationChanged | kScaleChanged : kRotationChanged);
        break;
    }
    case kTransformCurveScale:
        // Storing the pose recomputes the scale type.
        transform.SetLocalPoseInternal(transform.GetLocalPosition(), transform.GetLocalRotation(),
                                       ToVector(value));
        transform.AddPendingChangeMask(kScaleChanged);
        break;
    default:
        break;
    }
}

// One transform channel: through the deferred setters (which skip tiny changes) or stored
// directly.
void WriteTransformChannel(Transform& transform, int32_t kind, const kinemot::float4& value, bool deferred)
{
    if (!deferred)
    {
        StoreTransformChannel(transform, kind, value);
        return;
    }
    switch (kind)
    {
    case kTransformCurvePosition:
        transform.SetLocalPositionDeferred(ToVector(value));
        break;
    case kTransformCurveRotation:
        transform.SetLocalRotationDeferred(ToQuaternion(Normalized(value)));
        break;
    case kTransformCurveScale:
        transform.SetLocalScaleDeferred(ToVector(value));
        break;
    default:
        break;
    }
}

const kinemot::float4* ChannelValues(const kinemot::ValueArray& values, int32_t kind, uint32_t& count)
{
    switch (kind)
    {
    case kTransformCurvePosition:
        count = values.m_PositionCount;
        return values.m_PositionValues.Get();
    case kTransformCurveRotation:
        count = values.m_QuaternionCount;
        return values.m_QuaternionValues.Get();
    case kTransformCurveScale:
        count = values.m_ScaleCount;
        return values.m_ScaleValues.Get();
    default:
        count = 0;
        return nullptr;
    }
}
} // namespace

// ---- Transform binding sets ---------------------------------------------------------------------

TransformBindingSet* CreateTransformBindings(Transform& root, const kinemot::AvatarConstant& avatar,
                                             kinemot::memory::Allocator& alloc)
{
    const std::vector<BindingTransform> collected = CollectFrom(root, avatar, false);
    TransformBindingSet* set = alloc.Construct<TransformBindingSet>();
    const kinemot::Skeleton* skeleton = AvatarSkeleton(avatar);
    if (skeleton == nullptr)
        return set;
    set->m_NodeCount = skeleton->m_Count;
    set->m_NodeTransforms = NewArray<Transform*>(alloc, set->m_NodeCount);
    std::vector<uint8_t> wanted(set->m_NodeCount, 0);
    const uint32_t humanCount = avatar.m_HumanSkeletonIndexCount;
    if (humanCount > 0)
    {
        // The first human node and its ancestors, then every human node (-1 entries skipped).
        for (int32_t node = avatar.m_HumanSkeletonIndexArray[0];
             node >= 0 && uint32_t(node) < set->m_NodeCount; node = skeleton->m_Node[node].m_ParentId)
        {
            if (wanted[node])
                break;
            wanted[node] = 1;
        }
        for (uint32_t i = 0; i < humanCount; ++i)
        {
            const int32_t node = avatar.m_HumanSkeletonIndexArray[i];
            if (node >= 0 && uint32_t(node) < set->m_NodeCount)
                wanted[node] = 1;
        }
    }
    for (const BindingTransform& entry : collected)
    {
        const int32_t node = entry.m_SkeletonIndex;
        if (node < 0 || uint32_t(node) >= set->m_NodeCount || !wanted[node] ||
            set->m_NodeTransforms[node] != nullptr)
            continue;
        set->m_NodeTransforms[node] = entry.m_Transform;
        set->m_ChangedMask = 3;
    }
    for (uint32_t i = 0; i < set->m_NodeCount; ++i)
        Watch(set->m_NodeTransforms[i], &TransformTargetEvent, set);
    return set;
}

TransformBindingSet* CreateSkeletonTransformBindings(Transform& root, const kinemot::AvatarConstant& avatar,
                                                     kinemot::memory::Allocator& alloc)
{
    const std::vector<BindingTransform> collected = CollectFrom(root, avatar, true);
    std::vector<ExposedTransform> kept;
    for (const BindingTransform& entry : collected)
    {
        if (entry.m_Transform->GetParent() != &root)
            continue;
        // A skinned mesh on the transform follows its mesh's root bone; anything else the node
        // of its own name.
        ExposedTransform record{entry.m_Transform, entry.m_SkeletonIndex, entry.m_SkeletonIndex};
        if (const int32_t rootBone = RootBoneNode(*entry.m_Transform, avatar); rootBone != -1)
            record.m_SkeletonIndex = rootBone;
        if (record.m_SkeletonIndex != -1)
            kept.push_back(record);
    }
    TransformBindingSet* set = alloc.Construct<TransformBindingSet>();
    set->m_ExposedCount = uint32_t(kept.size());
    set->m_Exposed = NewArray<ExposedTransform>(alloc, set->m_ExposedCount);
    for (uint32_t i = 0; i < set->m_ExposedCount; ++i)
    {
        set->m_Exposed[i] = kept[i];
        Watch(kept[i].m_Transform, &TransformTargetEvent, set);
    }
    return set;
}

void DestroyGenericTransformBindings(TransformBindingSet* set, kinemot::memory::Allocator& alloc)
{
    if (set == nullptr)
        return;
    for (uint32_t i = 0; i < set->m_NodeCount; ++i)
        Unwatch(set->m_NodeTransforms[i], &TransformTargetEvent, set);
    for (uint32_t i = 0; i < set->m_ExposedCount; ++i)
        Unwatch(set->m_Exposed[i].m_Transform, &TransformTargetEvent, set);
    alloc.Deallocate(set->m_NodeTransforms);
    alloc.Deallocate(set->m_Exposed);
    alloc.Deallocate(set);
}

// ---- Generic binding sets -----------------------------------------------------------------------

GenericBindingSet* CreateGenericBindings(const AnimationSetBindings& bindings, Transform& root,
                                         const kinemot::AvatarConstant& avatar,
                                         const kinemot::ControllerConstant& controller,
                                         bool constantOptimization, kinemot::memory::Allocator& alloc)
{
    if (!CanBind(bindings))
        return nullptr;
    const std::vector<BindingTransform> collected = CollectFrom(root, avatar, false);
    const size_t transformCurves = bindings.m_TransformBindings.size();
    std::vector<const BindingTransform*> found(transformCurves);
    for (size_t i = 0; i < transformCurves; ++i)
        found[i] = FindByPath(collected, bindings.m_TransformBindings[i].m_Path);

    uint32_t kept = uint32_t(transformCurves);
    if (constantOptimization)
        kept = CountKeptTransformBindings(bindings,
                                          [&found](uint32_t i, const TransformBinding& curve, float* out)
                                          {
                                              if (found[i] == nullptr)
                                                  return false;
                                              LocalValueOf(*found[i]->m_Transform, curve.m_Kind, out);
                                              return true;
                                          });

    GenericBindingSet* set = NewGenericSet(bindings, kept, alloc);
    set->m_UseBoundCurveCount = constantOptimization && kept == bindings.m_VaryingTransformCount;
    int32_t running[4] = {};
    for (uint32_t i = 0; i < kept; ++i)
    {
        const int32_t kind = bindings.m_TransformBindings[i].m_Kind;
        const int32_t index =
            kind >= kTransformCurvePosition && kind <= kTransformCurveScale ? running[kind]++ : -1;
        BoundCurve& curve = set->m_TransformCurves[i];
        curve.kind = kind;
        if (found[i] == nullptr)
            continue;
        Transform* transform = found[i]->m_Transform;
        curve.targetObject = transform;
        if (transform->GetClassID() == ClassID(RectTransform))
            set->m_HasRectTransform = true;
        set->m_TransformChangedMask |= kind == kTransformCurveScale ? 11u : 3u;
        if (transform == &root && index >= 0)
            (kind == kTransformCurvePosition
                 ? set->m_OwnPositionIndex
                 : (kind == kTransformCurveRotation ? set->m_OwnRotationIndex : set->m_OwnScaleIndex)) =
                index;
    }
    BindPropertyCurves(bindings, *set,
                       [&collected](uint32_t path) -> Transform*
                       {
                           const BindingTransform* entry = FindByPath(collected, path);
                           return entry != nullptr ? entry->m_Transform : nullptr;
                       });

    AnimatorEvaluationBindings* eval = CreateEvaluationBindings(
        controller, *bindings.m_AnimationSet, *bindings.m_AnimationSet->m_ArrayCopy16,
        KeptValueCount(bindings, kept), avatar, alloc);
    set->m_EvaluationBindings = eval;
    FillSkeletonValueIndexes(bindings, kept, *eval,
                             [&found](uint32_t i)
                             { return found[i] != nullptr ? found[i]->m_SkeletonIndex : -1; });
    BuildTransformWrites(*set, alloc);
    WatchGenericTargets(*set);

    // Transform defaults: each curve's transform's local value at the next index of its kind.
    kinemot::ValueArray& defaults = *eval->m_DefaultValues;
    int32_t next[4] = {};
    for (uint32_t i = 0; i < kept; ++i)
    {
        const int32_t kind = bindings.m_TransformBindings[i].m_Kind;
        if (kind < kTransformCurvePosition || kind > kTransformCurveScale)
            continue;
        const uint32_t index = uint32_t(next[kind]++);
        uint32_t count = 0;
        kinemot::float4* channel = const_cast<kinemot::float4*>(ChannelValues(defaults, kind, count));
        if (found[i] == nullptr || channel == nullptr || index >= count)
            continue;
        float value[4];
        LocalValueOf(*found[i]->m_Transform, kind, value);
        channel[index] = kinemot::float4{value[0], value[1], value[2], value[3]};
    }
    InitializePropertyDefaults(*set, controller, *bindings.m_AnimationSet, *eval);
    return set;
}

GenericBindingSet* CreateGenericBindingsWithAvatar(const AnimationSetBindings& bindings, Transform& root,
                                                   const kinemot::AvatarConstant& avatar,
                                                   const kinemot::ControllerConstant& controller,
                                                   bool constantOptimization,
                                                   kinemot::memory::Allocator& alloc)
{
    if (!CanBind(bindings))
        return nullptr;
    const std::vector<BindingTransform> collected = CollectFrom(root, avatar, true);
    const kinemot::Skeleton* skeleton = AvatarSkeleton(avatar);
    const kinemot::SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
    auto nodeOfPath = [skeleton](uint32_t path)
    { return skeleton != nullptr ? kinemot::FindSkeletonNodeIndex(*skeleton, path) : -1; };

    uint32_t kept = uint32_t(bindings.m_TransformBindings.size());
    if (constantOptimization)
        kept =
            CountKeptTransformBindings(bindings,
                                       [&](uint32_t, const TransformBinding& curve, float* out)
                                       {
                                           const int32_t node = nodeOfPath(curve.m_Path);
                                           if (node < 0 || pose == nullptr || uint32_t(node) >= pose->m_Count)
                                               return false;
                                           PoseValueOf(pose->m_X[node], curve.m_Kind, out);
                                           return true;
                                       });

    GenericBindingSet* set = NewGenericSet(bindings, 0, alloc);
    set->m_UseBoundCurveCount = constantOptimization && kept == bindings.m_VaryingTransformCount;
    // A curve binds to the first collected transform standing for its path's skeleton node.
    BindPropertyCurves(bindings, *set,
                       [&](uint32_t path) -> Transform*
                       {
                           const int32_t node = nodeOfPath(path);
                           for (const BindingTransform& entry : collected)
                               if (entry.m_SkeletonIndex == node)
                                   return entry.m_Transform;
                           return nullptr;
                       });

    AnimatorEvaluationBindings* eval = CreateEvaluationBindings(
        controller, *bindings.m_AnimationSet, *bindings.m_AnimationSet->m_ArrayCopy16,
        KeptValueCount(bindings, kept), avatar, alloc);
    set->m_EvaluationBindings = eval;
    FillSkeletonValueIndexes(bindings, kept, *eval,
                             [&](uint32_t i) { return nodeOfPath(bindings.m_TransformBindings[i].m_Path); });
    BuildTransformWrites(*set, alloc);
    WatchGenericTargets(*set);
    if (pose != nullptr && eval->m_SkeletonBindings != nullptr)
        kinemot::animation::SkeletonPoseToValues(std::min(pose->m_Count, eval->m_SkeletonNodeCount), *pose,
                                                 eval->m_SkeletonBindings, *eval->m_DefaultValues);
    InitializePropertyDefaults(*set, controller, *bindings.m_AnimationSet, *eval);
    return set;
}

void DestroyGenericBindings(GenericBindingSet* set, kinemot::memory::Allocator& alloc)
{
    if (set == nullptr)
        return;
    ForEachGenericTarget(*set, [set](Object* target) { Unwatch(target, &GenericTargetEvent, set); });
    DestroyEvaluationBindings(set->m_EvaluationBindings, alloc);
    alloc.Deallocate(set->m_PPtrCurves);
    alloc.Deallocate(set->m_TransformCurves);
    alloc.Deallocate(set->m_TransformWrites);
    alloc.Deallocate(set->m_FloatCurves);
    alloc.Deallocate(set);
}

AnimatorEvaluationBindings* CreateEvaluationBindings(const kinemot::ControllerConstant& controller,
                                                     const kinemot::animation::AnimationSet& set,
                                                     const kinemot::ValueArrayConstant& values,
                                                     uint32_t count, const kinemot::AvatarConstant& avatar,
                                                     kinemot::memory::Allocator& alloc)
{
    AnimatorEvaluationBindings* eval = alloc.Construct<AnimatorEvaluationBindings>();
    const kinemot::Skeleton* skeleton = AvatarSkeleton(avatar);
    if (skeleton != nullptr)
    {
        eval->m_SkeletonNodeCount = skeleton->m_Count;
        eval->m_SkeletonBindings =
            NewArray<kinemot::animation::SkeletonNodeBinding>(alloc, skeleton->m_Count);
    }
    eval->m_ValuesConstant = kinemot::CreateArrayCopy16(values, std::min(count, values.m_Count), alloc);
    eval->m_DefaultValues = kinemot::CreateValueArray(*eval->m_ValuesConstant, alloc);

    // A layer carries root motion when its skeleton mask lets the root-motion node through.
    const int32_t rootIndex = avatar.m_RootMotionBoneIndex;
    const uint32_t rootID = skeleton != nullptr && rootIndex >= 0 && uint32_t(rootIndex) < skeleton->m_Count
                                ? skeleton->m_ID[rootIndex]
                                : 0u;
    eval->m_LayerRootMotion = NewArray<uint8_t>(alloc, controller.m_LayerCount);
    for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
    {
        const kinemot::SkeletonMask* mask = controller.m_LayerArray[l]->m_SkeletonMask.Get();
        for (uint32_t e = 0; mask != nullptr && e < mask->m_Count; ++e)
            if (mask->m_Data[e].m_PathHash == rootID)
            {
                eval->m_LayerRootMotion[l] = mask->m_Data[e].m_Weight > 0.f ? 1 : 0;
                break;
            }
    }

    kinemot::animation::EvaluationBindings& view = eval->m_View;
    view.m_ValuesConstant = eval->m_ValuesConstant;
    view.m_DefaultValues = eval->m_DefaultValues;
    view.m_LayerRootMotion = eval->m_LayerRootMotion;
    view.m_Avatar = &avatar;
    view.m_Controller = &controller;
    view.m_AnimationSet = &set;
    view.m_SkeletonBindings = eval->m_SkeletonBindings;
    return eval;
}

void DestroyEvaluationBindings(AnimatorEvaluationBindings* eval, kinemot::memory::Allocator& alloc)
{
    if (eval == nullptr)
        return;
    kinemot::DestroyValueArray(eval->m_DefaultValues, alloc);
    kinemot::DestroyArrayCopy16(eval->m_ValuesConstant, alloc);
    alloc.Deallocate(eval->m_SkeletonBindings);
    alloc.Deallocate(eval->m_LayerRootMotion);
    alloc.Deallocate(eval);
}

// ---- Avatar root --------------------------------------------------------------------------------

namespace
{
// The transform and its descendants in pre-order.
void CollectCandidates(Transform& transform, std::vector<Transform*>& out)
{
    out.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i); child != nullptr && child->GetParent() == &transform)
            CollectCandidates(*child, out);
}

// The first child (trying from index start on, wrapping) whose path continued from running
// hashes to id; its running value in childRunning.
Transform* FindChildByPathHash(Transform& transform, uint32_t running, uint32_t id, uint32_t start,
                               uint32_t& childRunning)
{
    const int count = transform.GetChildrenCount();
    for (int k = 0; k < count; ++k)
    {
        Transform* child = transform.GetChild(int((start + uint32_t(k)) % uint32_t(count)));
        if (child == nullptr || child->GetParent() != &transform)
            continue;
        const uint32_t value = kinemot::AppendPathHash(running, TransformName(*child));
        if (~value == id)
        {
            childRunning = value;
            return child;
        }
    }
    return nullptr;
}

// Skeleton nodes below node parent matched by transforms below transform, counted through the
// whole subtree. Nodes come after their parents, so only later nodes are looked at.
uint32_t CountMatchingNodes(Transform& transform, const kinemot::Skeleton& skeleton, uint32_t parent,
                            uint32_t running)
{
    uint32_t matched = 0;
    uint32_t total = 0;
    for (uint32_t j = parent + 1; j < skeleton.m_Count; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != int32_t(parent))
            continue;
        uint32_t childRunning = 0;
        if (Transform* child =
                FindChildByPathHash(transform, running, skeleton.m_ID[j], matched, childRunning))
        {
            total += 1 + CountMatchingNodes(*child, skeleton, j, childRunning);
            ++matched;
        }
    }
    return total;
}

uint32_t CountMatchingChildNames(const Transform& transform, const uint32_t* nameIDs, uint32_t count)
{
    uint32_t score = 0;
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        const Transform* child = transform.GetChild(i);
        if (child == nullptr || child->GetParent() != &transform)
            continue;
        const uint32_t hash = kinemot::CRC32(TransformName(*child));
        for (uint32_t n = 0; n < count; ++n)
            if (nameIDs[n] == hash)
                ++score;
    }
    return score;
}
} // namespace

Transform* FindBestAvatarRoot(const kinemot::Skeleton& skeleton, const uint32_t* nameIDs,
                              uint32_t nameIDCount, Transform& root, bool byPaths)
{
    std::vector<Transform*> candidates;
    candidates.reserve(size_t(skeleton.m_Count) * 2);
    CollectCandidates(root, candidates);
    const uint32_t names = nameIDs != nullptr ? std::min(nameIDCount, skeleton.m_Count) : 0;
    Transform* best = nullptr;
    size_t bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const size_t score = byPaths
                                 ? CountMatchingNodes(*candidates[i], skeleton, 0, kinemot::kEmptyPathHash)
                                 : CountMatchingChildNames(*candidates[i], nameIDs, names);
        if (score > bestScore)
        {
            best = candidates[i];
            bestScore = score;
        }
        // No later candidate can score more than the candidates left.
        if (bestScore >= candidates.size() - 1 - i)
            break;
    }
    return best;
}

// ---- Value writers ------------------------------------------------------------------------------

namespace
{
template <class Write>
void SetPropertyValues(const BoundCurve* curves, uint32_t count, uint32_t valueCount, Write write)
{
    Object* last = nullptr;
    for (uint32_t i = 0; i < count && i < valueCount; ++i)
    {
        const BoundCurve& curve = curves[i];
        if (curve.kind == kBoundNone)
            continue;
        if (write(curve, i) && curve.targetObject != last)
        {
            if (last != nullptr)
                AwakeBoundCurveTarget(*last);
            last = curve.targetObject;
        }
    }
    if (last != nullptr)
        AwakeBoundCurveTarget(*last);
}
} // namespace

void SetGenericFloatPropertyValues(const GenericBindingSet& set, const kinemot::ValueArray& values)
{
    const float* floats = values.m_FloatValues.Get();
    SetPropertyValues(set.m_FloatCurves, set.m_FloatCount, values.m_FloatCount,
                      [floats](const BoundCurve& curve, uint32_t i)
                      { return SetBoundCurveFloatValue(curve, floats[i]); });
}

void SetGenericPPtrPropertyValues(const GenericBindingSet& set, const kinemot::ValueArray& values)
{
    const int32_t* ints = values.m_IntValues.Get();
    SetPropertyValues(set.m_PPtrCurves, set.m_PPtrCount, values.m_IntCount,
                      [ints](const BoundCurve& curve, uint32_t i)
                      { return SetBoundCurveIntValue(curve, ints[i]); });
}

void SetGenericTransformValues(const GenericBindingSet& set, const kinemot::ValueArray& values,
                               const Transform* skip)
{
    const kinemot::float4* const positions = values.m_PositionValues.Get();
    const kinemot::float4* const rotations = values.m_QuaternionValues.Get();
    const kinemot::float4* const scales = values.m_ScaleValues.Get();
    // An index of -1 reads as beyond every count.
    const uint32_t positionCount = positions != nullptr ? values.m_PositionCount : 0;
    const uint32_t rotationCount = rotations != nullptr ? values.m_QuaternionCount : 0;
    const uint32_t scaleCount = scales != nullptr ? values.m_ScaleCount : 0;
    const bool deferred = set.m_HasRectTransform;
    auto write = [deferred](Transform& transform, int32_t kind, const kinemot::float4& value)
    {
        if (deferred)
            WriteTransformChannel(transform, kind, value, true);
        else
            StoreTransformChannel(transform, kind, value);
    };
    for (uint32_t i = 0; i < set.m_TransformWriteCount; ++i)
    {
        const TransformWrite& entry = set.m_TransformWrites[i];
        if (entry.m_Transform == nullptr || entry.m_Transform == skip)
            continue;
        Transform& transform = *entry.m_Transform;
        if (uint32_t(entry.m_Position) < positionCount)
            write(transform, kTransformCurvePosition, positions[entry.m_Position]);
        if (uint32_t(entry.m_Rotation) < rotationCount)
            write(transform, kTransformCurveRotation, rotations[entry.m_Rotation]);
        if (uint32_t(entry.m_Scale) < scaleCount)
            write(transform, kTransformCurveScale, scales[entry.m_Scale]);
    }
}

bool HasAnimatorTransformBindings(const GenericBindingSet& set)
{
    return set.m_OwnPositionIndex != -1 || set.m_OwnRotationIndex != -1 || set.m_OwnScaleIndex != -1;
}

void SetAnimatorTransformValues(const GenericBindingSet& set, const kinemot::ValueArray& values,
                                Transform& transform)
{
    const int32_t own[4] = {-1, set.m_OwnPositionIndex, set.m_OwnRotationIndex, set.m_OwnScaleIndex};
    for (int32_t kind = kTransformCurvePosition; kind <= kTransformCurveScale; ++kind)
    {
        uint32_t count = 0;
        const kinemot::float4* channel = ChannelValues(values, kind, count);
        if (own[kind] >= 0 && channel != nullptr && uint32_t(own[kind]) < count)
            WriteTransformChannel(transform, kind, channel[own[kind]], set.m_HasRectTransform);
    }
    transform.SendPendingNotificationsRecursive();
}

void SetSkeletonTransformsDirect(const TransformBindingSet& set, const kinemot::SkeletonPose& pose)
{
    const uint32_t count = std::min(set.m_NodeCount, pose.m_Count);
    for (uint32_t node = 1; node < count; ++node)
    {
        Transform* transform = set.m_NodeTransforms[node];
        if (transform == nullptr)
            continue;
        WriteTransformChannel(*transform, kTransformCurvePosition, pose.m_X[node].t, false);
        WriteTransformChannel(*transform, kTransformCurveRotation, pose.m_X[node].q, false);
    }
}

void SetSkeletonTransformValues(const TransformBindingSet& set, const kinemot::SkeletonPose& pose)
{
    for (uint32_t i = 0; i < set.m_ExposedCount; ++i)
    {
        const ExposedTransform& record = set.m_Exposed[i];
        if (record.m_Transform == nullptr || record.m_SkeletonIndex < 0 ||
            uint32_t(record.m_SkeletonIndex) >= pose.m_Count)
            continue;
        const kinemot::xform& x = pose.m_X[record.m_SkeletonIndex];
        record.m_Transform->SetPositionAndRotation(ToVector(x.t), ToQuaternion(Normalized(x.q)));
    }
}

void SendTransformChangedIfBound(Transform& transform, const GenericBindingSet* generic,
                                 const TransformBindingSet* transforms)
{
    const bool bound = (generic != nullptr && generic->m_TransformChangedMask != 0) ||
                       (transforms != nullptr && transforms->m_ChangedMask != 0);
    if (bound)
        transform.SendPendingNotificationsRecursive();
}
} // namespace Zemra
