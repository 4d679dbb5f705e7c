#include "Runtime/Animation/Animator/AnimationSetBindings.h"

#include "Runtime/Animation/kinemot/NodeInputRegistry.h"
#include "Runtime/Animation/kinemot/ValueArray.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace Zemra
{
namespace
{
constexpr uint16_t kTransformBindingClass = 4;
constexpr uint16_t kAnimatorBindingClass = 95;

enum MergeState : int32_t
{
    kMergeNew = 0,
    kMergeConstant = 2,
    kMergeVarying = 3,
};

struct MergedBinding
{
    uint32_t kind = kinemot::kNoStorageType;
    int32_t index = -1;
    uint32_t floatCount = 1;
    int32_t state = kMergeNew;
    float constant[4] = {};
};

// Curves a binding takes in a clip's samples: 4 for a rotation, 3 for a position or scale.
uint32_t CurvesOf(const GenericBinding& binding)
{
    if (binding.classID != kTransformBindingClass)
        return 1;
    return binding.attribute == 2 ? 4 : (binding.attribute == 1 || binding.attribute == 3 ? 3 : 1);
}

kinemot::animation::BindingKind MapOfKind(uint32_t kind)
{
    switch (kind)
    {
    case kinemot::kPositionType:
        return kinemot::animation::kBindPosition;
    case kinemot::kQuaternionType:
        return kinemot::animation::kBindQuaternion;
    case kinemot::kScaleType:
        return kinemot::animation::kBindScale;
    case kinemot::kIntType:
        return kinemot::animation::kBindInteger;
    default:
        return kinemot::animation::kBindFloat;
    }
}

bool HasStorage(uint32_t kind)
{
    return kind == kinemot::kFloatType || kind == kinemot::kIntType || kind == kinemot::kPositionType ||
           kind == kinemot::kQuaternionType || kind == kinemot::kScaleType;
}
} // namespace

bool IsAnimatorMuscleBinding(const GenericBinding& binding)
{
    return binding.classID == kAnimatorBindingClass && binding.customType == 8;
}

namespace
{
// The clips with muscle data, and their integer tables; null for the clips without.
std::vector<AnimationClip*> CollectClips(kinemot::animation::AnimationSet& set,
                                         const std::vector<PPtr<AnimationClip>>& clipList,
                                         kinemot::memory::Allocator& alloc)
{
    const uint32_t clipCount = static_cast<uint32_t>(clipList.size());
    std::vector<AnimationClip*> clips(clipCount, nullptr);
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        AnimationClip* clip = clipList[i];
        const kinemot::ClipMuscleConstant* muscle = clip != nullptr ? clip->GetRuntimeAsset() : nullptr;
        if (muscle == nullptr || muscle->m_Clip.IsNull())
            continue;
        clips[i] = clip;
        set.m_ClipArray[i].m_Clip = muscle;
        set.m_ClipArray[i].m_ClipIndex = static_cast<int32_t>(i);
        set.m_ClipTimes[i] = kinemot::ClipTimeRange{muscle->m_StartTime, muscle->m_StopTime, true};
        // The integer table: the instance IDs of the clip's object-reference keys.
        const std::vector<PPtr<Object>>& mapping = clip->GetPPtrCurveMapping();
        int32_t* table = alloc.ConstructArray<int32_t>(mapping.size());
        for (size_t k = 0; table != nullptr && k < mapping.size(); ++k)
            table[k] = mapping[k].GetInstanceID();
        set.m_ClipArray[i].m_IntegerTable = table;
        set.m_ClipArray[i].m_IntegerTableSize =
            table != nullptr ? uint32_t(mapping.size() * sizeof(int32_t)) : 0;
    }
    return clips;
}

// Merge: a transform curve from the constant part stays constant while every clip holds the
// same value for it.
std::map<GenericBinding, MergedBinding> MergeClipBindings(const std::vector<AnimationClip*>& clips)
{
    std::map<GenericBinding, MergedBinding> merged;
    for (AnimationClip* clip : clips)
    {
        if (clip == nullptr)
            continue;
        const kinemot::Clip& data = *clip->GetRuntimeAsset()->m_Clip;
        const uint32_t constants = data.m_ConstantClip.m_DataSize;
        const uint64_t sampled = uint64_t(data.m_StreamedClip.curveCount) + data.m_DenseClip.m_CurveCount;
        uint64_t c = 0;
        for (const GenericBinding& binding : clip->GetGenericBindings())
        {
            const uint32_t n = CurvesOf(binding);
            MergedBinding& entry = merged[binding];
            if (c < sampled || binding.classID != kTransformBindingClass || c + n > sampled + constants)
                entry.state = kMergeVarying;
            else if (entry.state != kMergeVarying)
            {
                const float* values = data.m_ConstantClip.data.Get() + (c - sampled);
                if (entry.state == kMergeNew)
                {
                    entry.state = kMergeConstant;
                    std::memcpy(entry.constant, values, n * sizeof(float));
                }
                else if (std::memcmp(entry.constant, values, n * sizeof(float)) != 0)
                    entry.state = kMergeVarying;
            }
            c += n;
        }
    }
    return merged;
}

// Gives each merged binding its storage kind and index, varying values first, then the
// constant ones, each in merged order; fills the result's binding lists and counts the
// values of each kind in `counters`.
void AssignStorage(std::map<GenericBinding, MergedBinding>& merged, AnimationSetBindings& result,
                   uint32_t (&counters)[16])
{
    std::vector<std::pair<const GenericBinding*, MergedBinding*>> list;
    for (int32_t state : {int32_t(kMergeVarying), int32_t(kMergeConstant)})
        for (auto& [binding, entry] : merged)
            if (entry.state == state)
                list.emplace_back(&binding, &entry);
    for (auto& [binding, entry] : list)
    {
        if (binding->classID == kTransformBindingClass)
        {
            const uint32_t kinds[4] = {kinemot::kNoStorageType, kinemot::kPositionType,
                                       kinemot::kQuaternionType, kinemot::kScaleType};
            entry->kind = binding->attribute >= 1 && binding->attribute <= 3 ? kinds[binding->attribute]
                                                                             : kinemot::kNoStorageType;
            entry->floatCount = CurvesOf(*binding);
        }
        else if (binding->isPPtrCurve)
            entry->kind = kinemot::kIntType;
        else if (IsAnimatorMuscleBinding(*binding))
            entry->kind = kinemot::kNoStorageType;
        else
            entry->kind = kinemot::kFloatType;
        if (HasStorage(entry->kind))
            entry->index = static_cast<int32_t>(counters[entry->kind]++);

        if (binding->classID == kTransformBindingClass)
        {
            result.m_TransformBindings.push_back({binding->path, static_cast<int32_t>(binding->attribute)});
            if (entry->state == kMergeVarying)
                result.m_VaryingTransformCount = static_cast<uint32_t>(result.m_TransformBindings.size());
            else
                result.m_ConstantValues.insert(result.m_ConstantValues.end(), entry->constant,
                                               entry->constant + entry->floatCount);
        }
        else if (binding->isPPtrCurve)
            result.m_PPtrBindings.push_back(*binding);
        else if (!IsAnimatorMuscleBinding(*binding))
            result.m_FloatBindings.push_back(*binding);
    }
}

// One clip's maps from values to its curve offsets, and its bound curve count.
void BuildClipCurveMaps(kinemot::animation::AnimationSetClip& entry, AnimationClip& clip,
                        std::map<GenericBinding, MergedBinding>& merged, const uint32_t (&counters)[16],
                        kinemot::memory::Allocator& alloc)
{
    const uint32_t mapSizes[kinemot::animation::kBindingKindCount] = {
        counters[kinemot::kPositionType], counters[kinemot::kQuaternionType], counters[kinemot::kScaleType],
        counters[kinemot::kFloatType], counters[kinemot::kIntType]};
    for (uint32_t k = 0; k < kinemot::animation::kBindingKindCount; ++k)
    {
        entry.m_Bindings[k] = alloc.ConstructArray<int16_t>(mapSizes[k]);
        if (entry.m_Bindings[k] != nullptr)
            std::fill(entry.m_Bindings[k], entry.m_Bindings[k] + mapSizes[k], int16_t(-1));
    }
    int32_t c = 0, varying = 0;
    for (const GenericBinding& binding : clip.GetGenericBindings())
    {
        const MergedBinding& value = merged[binding];
        if (HasStorage(value.kind) && value.index >= 0)
        {
            int16_t* map = entry.m_Bindings[MapOfKind(value.kind)];
            if (map != nullptr)
                map[value.index] = static_cast<int16_t>(std::min(c, int32_t(INT16_MAX)));
        }
        c += static_cast<int32_t>(value.floatCount);
        if (value.state == kMergeVarying)
            varying = c;
    }
    int32_t largestSlot = -1;
    for (int32_t slot : entry.m_Clip->m_IndexArray)
        largestSlot = std::max(largestSlot, slot);
    entry.m_BoundCurveCount = std::max(varying, largestSlot + 1);
}

// The animated values: floats, object references, then transforms.
std::vector<kinemot::ValueConstant> AnimatedValues(const AnimationSetBindings& result)
{
    std::vector<kinemot::ValueConstant> values;
    for (size_t k = 0; k < result.m_FloatBindings.size(); ++k)
        values.push_back({result.m_FloatBindings[k].attribute, 0, kinemot::kFloatType, uint32_t(k)});
    for (size_t k = 0; k < result.m_PPtrBindings.size(); ++k)
        values.push_back({result.m_PPtrBindings[k].attribute, 0, kinemot::kIntType, uint32_t(k)});
    uint32_t transformCounters[4] = {};
    for (const TransformBinding& transform : result.m_TransformBindings)
    {
        const uint32_t kinds[4] = {kinemot::kNoStorageType, kinemot::kPositionType, kinemot::kQuaternionType,
                                   kinemot::kScaleType};
        const uint32_t kind = transform.m_Kind >= 1 && transform.m_Kind <= 3 ? uint32_t(transform.m_Kind) : 0;
        values.push_back({transform.m_Path, 0, kinds[kind], kind != 0 ? transformCounters[kind]++ : 0});
    }
    return values;
}

// Marks in `mask` the values a layer's skeleton mask lets through.
void FillLayerMask(kinemot::ValueArrayMask& mask, const kinemot::SkeletonMask& skeletonMask,
                   const std::vector<kinemot::ValueConstant>& values)
{
    for (const kinemot::ValueConstant& value : values)
    {
        bool selected = value.m_Type == kinemot::kFloatType;
        for (uint32_t e = 0; !selected && e < skeletonMask.m_Count; ++e)
            if (skeletonMask.m_Data[e].m_PathHash == value.m_ID)
            {
                selected = skeletonMask.m_Data[e].m_Weight > 0.f;
                break;
            }
        uint8_t* bytes = nullptr;
        uint32_t count = 0;
        switch (value.m_Type)
        {
        case kinemot::kFloatType:
            bytes = mask.m_FloatValues.Get(), count = mask.m_FloatCount;
            break;
        case kinemot::kIntType:
            bytes = mask.m_IntValues.Get(), count = mask.m_IntCount;
            break;
        case kinemot::kPositionType:
            bytes = mask.m_PositionValues.Get(), count = mask.m_PositionCount;
            break;
        case kinemot::kQuaternionType:
            bytes = mask.m_QuaternionValues.Get(), count = mask.m_QuaternionCount;
            break;
        case kinemot::kScaleType:
            bytes = mask.m_ScaleValues.Get(), count = mask.m_ScaleCount;
            break;
        default:
            break;
        }
        if (bytes != nullptr && value.m_Index < count)
            bytes[value.m_Index] = selected;
    }
}
} // namespace

AnimationSetBindings* CreateAnimationSetBindings(const kinemot::ControllerConstant* controller,
                                                 const std::vector<PPtr<AnimationClip>>& clipList,
                                                 kinemot::memory::Allocator& alloc)
{
    if (controller == nullptr)
        return nullptr;
    const uint32_t clipCount = static_cast<uint32_t>(clipList.size());
    kinemot::animation::AnimationSet* set =
        kinemot::animation::CreateAnimationSet(*controller, clipCount, alloc);
    if (set == nullptr)
        return nullptr;
    set->m_IntegerStride = 4;
    auto* result = new AnimationSetBindings();
    result->m_AnimationSet = set;

    const std::vector<AnimationClip*> clips = CollectClips(*set, clipList, alloc);
    std::map<GenericBinding, MergedBinding> merged = MergeClipBindings(clips);
    uint32_t counters[16] = {};
    AssignStorage(merged, *result, counters);

    // Per clip, the maps from values to its curve offsets.
    for (uint32_t i = 0; i < clipCount; ++i)
        if (clips[i] != nullptr)
            BuildClipCurveMaps(set->m_ClipArray[i], *clips[i], merged, counters, alloc);

    // The animated value constant.
    std::vector<kinemot::ValueConstant> values = AnimatedValues(*result);
    kinemot::ValueArrayConstant view;
    // The view only lends the vector's storage to the copy below.
    kinemot::ValueConstant* first = values.empty() ? nullptr : values.data();
    view.m_Count = static_cast<uint32_t>(values.size());
    view.m_ValueArray = first;
    set->m_ArrayCopy16 = kinemot::CreateArrayCopy16(view, view.m_Count, alloc);

    // Per layer, the values its skeleton mask lets through.
    for (uint32_t l = 0;
         set->m_ArrayCopy16 != nullptr && set->m_LayerMasks != nullptr && l < set->m_LayerCount; ++l)
    {
        kinemot::ValueArrayMask* mask = kinemot::CreateValueArrayMask(*set->m_ArrayCopy16, alloc);
        set->m_LayerMasks[l] = mask;
        if (mask == nullptr)
            continue;
        const kinemot::SkeletonMask* skeletonMask = controller->m_LayerArray[l]->m_SkeletonMask.Get();
        if (skeletonMask == nullptr || skeletonMask->m_Count == 0)
            kinemot::SetValueArrayMask(*mask, 1);
        else
            FillLayerMask(*mask, *skeletonMask, values);
    }

    // Parameters driven by curves, and the gravity weight.
    for (size_t k = 0; k < result->m_FloatBindings.size(); ++k)
    {
        if (result->m_FloatBindings[k].classID != kAnimatorBindingClass)
            continue;
        const int32_t parameter =
            kinemot::FindValueIndex(controller->m_Values.Get(), result->m_FloatBindings[k].attribute);
        if (parameter >= 0 && uint32_t(parameter) < set->m_ValueCount)
            set->m_ValueIndex[parameter] = static_cast<int32_t>(k);
    }
    const uint32_t gravity = kinemot::GetGraphNodeInputID(kinemot::kGravityWeightNodeInput);
    for (const kinemot::ValueConstant& value : values)
        if (value.m_ID == gravity)
        {
            set->m_GravityWeightIndex = static_cast<int32_t>(value.m_Index);
            break;
        }
    return result;
}

void DestroyAnimationSetBindings(AnimationSetBindings* bindings, kinemot::memory::Allocator& alloc)
{
    if (bindings == nullptr)
        return;
    kinemot::animation::DestroyAnimationSet(bindings->m_AnimationSet, alloc);
    delete bindings;
}
} // namespace Zemra
