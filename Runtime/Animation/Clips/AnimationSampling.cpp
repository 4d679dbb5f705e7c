// The sampling and blending pass of the legacy Animation component: keep the bound curves
// valid, keep the states sorted by layer, weigh the contributing states per bound curve by the
// layer rule, evaluate their clip curves at the states' wrapped times, blend by value kind,
// write, and notify the transforms that moved.

#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GameCode/Transform.h"

#include <algorithm>
#include <vector>

namespace Zemra
{
namespace
{
constexpr float kMinContributingWeight = 1e-4f;
constexpr float kMinRotationLength = 1e-5f;
// Set on transform notifications of animation driven by the physics step.
constexpr uint32_t kPhysicsAnimationChange = 0x10;
// Work buffers of this many states stay on the stack.
constexpr size_t kInlineWeightStates = 64;

bool Contributes(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kMinContributingWeight;
}

// Per-state weights, per-layer-group sums (then scales) and each state's group.
class WeightBuffers
{
public:
    explicit WeightBuffers(size_t count)
    {
        if (count > kInlineWeightStates)
        {
            m_Heap.resize(count * 2);
            m_HeapGroups.resize(count);
        }
        m_Weights = count > kInlineWeightStates ? m_Heap.data() : m_InlineWeights;
        m_Sums = count > kInlineWeightStates ? m_Heap.data() + count : m_InlineSums;
        m_Groups = count > kInlineWeightStates ? m_HeapGroups.data() : m_InlineGroups;
    }
    WeightBuffers(const WeightBuffers&) = delete;
    WeightBuffers& operator=(const WeightBuffers&) = delete;

    // Layer weights of `count` states in list order: a state opens a new group when its layer
    // differs from the one before it; higher groups take weight first; the result is
    // normalised over the states that take part.
    template <class StateAt, class TakesPart> void Compute(size_t count, StateAt stateAt, TakesPart takesPart)
    {
        int32_t group = -1;
        int32_t previousLayer = 0;
        for (size_t k = 0; k < count; ++k)
        {
            const AnimationState& state = *stateAt(k);
            if (k == 0 || state.GetLayer() != previousLayer)
                m_Sums[++group] = 0.0f;
            previousLayer = state.GetLayer();
            m_Groups[k] = group;
            m_Weights[k] = takesPart(k) ? state.GetWeight() : 0.0f;
            m_Sums[group] += m_Weights[k];
        }
        float remaining = 1.0f;
        for (int32_t g = 0; g <= group; ++g)
        {
            const float sum = m_Sums[g];
            m_Sums[g] = remaining / std::max(sum, 1.0f);
            remaining = remaining - remaining * sum;
            if (!(remaining > 0.0f))
                remaining = 0.0f;
        }
        float total = 0.0f;
        for (size_t k = 0; k < count; ++k)
        {
            m_Weights[k] *= m_Sums[m_Groups[k]];
            total += m_Weights[k];
        }
        for (size_t k = 0; k < count; ++k)
            m_Weights[k] = total > kMinContributingWeight ? m_Weights[k] / total : 0.0f;
    }
    float operator[](size_t k) const { return m_Weights[k]; }

private:
    float m_InlineWeights[kInlineWeightStates];
    float m_InlineSums[kInlineWeightStates];
    int32_t m_InlineGroups[kInlineWeightStates];
    std::vector<float> m_Heap;
    std::vector<int32_t> m_HeapGroups;
    float* m_Weights;
    float* m_Sums;
    int32_t* m_Groups;
};

// The clip curve a state contributes to bound curve `index`, or null.
template <class Curve> const Curve* CurveOf(const AnimationState& state, size_t index)
{
    const void** curves = state.GetCurves();
    return curves != nullptr ? static_cast<const Curve*>(curves[index]) : nullptr;
}

// Objects whose plain fields were written are awoken once per run of writes to them.
struct AwakeningTracker
{
    Object* last = nullptr;
    void Wrote(Object* target)
    {
        if (last != nullptr && last != target)
            last->AwakeAfterLoad(0);
        last = target;
    }
    void Finish()
    {
        if (last != nullptr)
            last->AwakeAfterLoad(0);
        last = nullptr;
    }
};

// Blends and writes one bound curve from the states `contributes` accepts; false when none did.
template <class StateAt, class Contributes>
bool WriteBlended(const LegacyBoundCurve& bound, size_t index, size_t count, StateAt stateAt,
                  Contributes contributes, const WeightBuffers& weights, AwakeningTracker& awakening)
{
    const int32_t kind = bound.kind & kBindingKindMask;
    if (kind == kUnbound)
        return false;
    bool any = false;
    if (kind == kBindLocalPosition || kind == kBindLocalScale)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (size_t k = 0; k < count; ++k)
            if (contributes(k))
            {
                const AnimationState& state = *stateAt(k);
                sum = sum + CurveOf<AnimationCurveVector3>(state, index)->Evaluate(state.GetWrappedTime()) *
                                weights[k];
                any = true;
            }
        if (!any)
            return false;
        auto& transform = *static_cast<Transform*>(bound.targetObject);
        if (kind == kBindLocalPosition)
            transform.SetLocalPositionInternal(sum);
        else
            transform.SetLocalPoseInternal(transform.GetLocalPosition(), transform.GetLocalRotation(), sum);
        return true;
    }
    if (kind == kBindLocalRotation)
    {
        Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
        for (size_t k = 0; k < count; ++k)
            if (contributes(k))
            {
                const AnimationState& state = *stateAt(k);
                Quaternionf value =
                    CurveOf<AnimationCurveQuaternion>(state, index)->Evaluate(state.GetWrappedTime());
                // Both signs are the same orientation: blend on the side of what is summed so far.
                if (Dot(value, sum) < 0.0f)
                    value = -value;
                sum = sum + value * weights[k];
                any = true;
            }
        if (!any)
            return false;
        const float length = Magnitude(sum);
        const Quaternionf rotation = length < kMinRotationLength ? Quaternionf() : sum / length;
        auto& transform = *static_cast<Transform*>(bound.targetObject);
        transform.SetLocalRotationInternal(rotation);
        return true;
    }
    float sum = 0.0f;
    for (size_t k = 0; k < count; ++k)
        if (contributes(k))
        {
            const AnimationState& state = *stateAt(k);
            sum += CurveOf<AnimationCurve>(state, index)->Evaluate(state.GetWrappedTime()) * weights[k];
            any = true;
        }
    if (!any)
        return false;
    (void)SetLegacyBoundCurveValue(bound, sum);
    if (kind == kBindFloat || kind == kBindBool)
        awakening.Wrote(bound.targetObject);
    return true;
}
} // namespace

void Animation::SampleInternal()
{
    if (m_Sampling)
        return;
    m_Sampling = true;
    // Scripts woken by the writes must not destroy what the bound curves point at.
    const int32_t disallowImmediateDestroy = GetDisallowImmediateDestroy();
    SetDisallowImmediateDestroy(1);
    ValidateBoundCurves();
    if ((m_DirtyMask & kRebind) != 0)
        Rebind();
    if ((m_DirtyMask & kResort) != 0 && !m_Walking)
        SortStates();
    if (!m_BoundCurves.empty())
    {
        const int32_t active = UpdateActiveStates();
        if (active < 0)
            BlendGeneral();
        else if (active > 0)
            BlendMasked(active);
        SendTransformNotifications();
    }
    SetDisallowImmediateDestroy(disallowImmediateDestroy);
    m_Sampling = false;
    if (m_DropBoundCurvesWhenIdle)
        ClearBoundCurves();
}

void Animation::ValidateBoundCurves()
{
    const uint64_t erases = GetInstanceIdEraseCount();
    if (erases == m_BoundCurvesCheckedAt)
        return;
    for (const LegacyBoundCurve& bound : m_BoundCurves)
    {
        if (FindObjectNoLock(bound.targetInstanceID) != bound.targetObject)
        {
            m_BoundCurves.clear();
            m_BoundCurvesCheckedAt = kBoundCurvesUnchecked;
            m_AffectedTransforms.clear();
            m_ActiveStateCount = 0;
            m_DirtyMask |= kRebind;
            return;
        }
    }
    m_BoundCurvesCheckedAt = erases;
}

void Animation::Rebind()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    if (root != nullptr)
    {
        LegacyCurveIDTable table;
        const auto identify = [](const char* path, int32_t classID, const char* attribute, int32_t script)
        {
            LegacyCurveID id;
            id.path = path;
            id.classID = classID;
            id.attribute = attribute;
            id.script = script;
            ComputeLegacyCurveIDHash(id);
            return id;
        };
        // Each clip curve with its identity, as visited in the same order below.
        const auto visitCurves = [&](AnimationClip& clip, auto visit)
        {
            for (const QuaternionCurve& curve : clip.GetRotationCurves())
                visit(identify(curve.path.c_str(), ClassID(Transform), "m_LocalRotation", 0), &curve.curve,
                      curve.curve.GetKeyCount(), false);
            for (const Vector3Curve& curve : clip.GetPositionCurves())
                visit(identify(curve.path.c_str(), ClassID(Transform), "m_LocalPosition", 0), &curve.curve,
                      curve.curve.GetKeyCount(), false);
            for (const Vector3Curve& curve : clip.GetScaleCurves())
                visit(identify(curve.path.c_str(), ClassID(Transform), "m_LocalScale", 0), &curve.curve,
                      curve.curve.GetKeyCount(), false);
            for (const FloatCurve& curve : clip.GetFloatCurves())
                visit(identify(curve.path.c_str(), curve.classID, curve.attribute.c_str(),
                               curve.script.GetInstanceID()),
                      &curve.curve, curve.curve.GetKeyCount(), true);
        };
        for (AnimationState* state : m_States)
            if (AnimationClip* clip = state->GetClip())
                visitCurves(*clip, [&](const LegacyCurveID& id, const void*, int32_t, bool)
                            { table.InsertLegacyCurveID(id); });
        BindLegacyCurves(table, *root, m_BoundCurves, m_AffectedTransforms, m_TransformChangeMask);
        m_BoundCurvesCheckedAt = kBoundCurvesUnchecked;
        for (AnimationState* state : m_States)
        {
            state->CleanupCurves();
            state->AllocateCurves(table.GetCount());
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            const void** curves = state->GetCurves();
            visitCurves(*clip,
                        [&](const LegacyCurveID& id, const void* curve, int32_t keys, bool isFloat)
                        {
                            // A single key does not animate.
                            if (keys < 2)
                                return;
                            const int32_t slot = table.Find(id);
                            // A float curve naming a transform channel exactly would be read as a vector.
                            const int32_t kind = m_BoundCurves[size_t(slot)].kind;
                            if (isFloat && (kind == kBindLocalPosition || kind == kBindLocalRotation ||
                                            kind == kBindLocalScale))
                                return;
                            curves[slot] = curve;
                        });
        }
    }
    m_ActiveStateCount = 0;
    m_DirtyMask &= ~uint32_t(kRebind);
}

void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(),
                     [](const AnimationState* a, const AnimationState* b)
                     {
                         if (a->GetLayer() != b->GetLayer())
                             return a->GetLayer() > b->GetLayer();
                         return a->GetName() > b->GetName();
                     });
    m_ActiveStateCount = 0;
    m_DirtyMask &= ~uint32_t(kResort);
}

int32_t Animation::UpdateActiveStates()
{
    AnimationState* taken[kMaxActiveStates];
    int32_t count = 0;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        if (!Contributes(*m_States[i]))
            continue;
        taken[count++] = m_States[i];
        if (count == kMaxActiveStates && i + 1 < m_States.size())
            return -1;
    }
    if (count == m_ActiveStateCount && std::equal(taken, taken + count, m_ActiveStates))
        return count;
    std::copy(taken, taken + count, m_ActiveStates);
    m_ActiveStateCount = count;
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        uint32_t mask = 0;
        for (int32_t k = 0; k < count; ++k)
            if (CurveOf<void>(*taken[k], index) != nullptr)
                mask |= 1u << k;
        m_BoundCurves[index].stateMask = mask;
    }
    return count;
}

void Animation::BlendMasked(int32_t activeCount)
{
    WeightBuffers weights{size_t(activeCount)};
    AwakeningTracker awakening;
    const auto stateAt = [this](size_t k) { return m_ActiveStates[k]; };
    uint32_t weighedMask = 0;
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        const uint32_t mask = m_BoundCurves[index].stateMask;
        if (mask == 0)
            continue;
        const auto inMask = [mask](size_t k) { return (mask >> k) & 1u; };
        if (mask != weighedMask)
        {
            weights.Compute(size_t(activeCount), stateAt, inMask);
            weighedMask = mask;
        }
        WriteBlended(m_BoundCurves[index], index, size_t(activeCount), stateAt, inMask, weights, awakening);
    }
    awakening.Finish();
}

void Animation::BlendGeneral()
{
    const size_t count = m_States.size();
    WeightBuffers weights(count);
    AwakeningTracker awakening;
    const auto stateAt = [this](size_t k) { return m_States[k]; };
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        const auto takesPart = [&](size_t k)
        { return Contributes(*m_States[k]) && CurveOf<void>(*m_States[k], index) != nullptr; };
        weights.Compute(count, stateAt, takesPart);
        WriteBlended(
            m_BoundCurves[index], index, count, stateAt,
            [&](size_t k) { return takesPart(k) && weights[k] > kMinContributingWeight; }, weights,
            awakening);
    }
    awakening.Finish();
}

void Animation::SendTransformNotifications()
{
    const uint32_t mask = m_TransformChangeMask | (m_AnimatePhysics ? kPhysicsAnimationChange : 0u);
    for (Transform* transform : m_AffectedTransforms)
        transform->SendTransformChanged(mask);
}
} // namespace Zemra
