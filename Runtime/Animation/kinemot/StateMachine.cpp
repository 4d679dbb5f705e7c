#include "Runtime/Animation/kinemot/StateMachine.h"

#include "Runtime/Animation/kinemot/KinemotMath.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>

namespace kinemot
{
namespace
{
bool ValidateTransition(const TransitionConstant* t, uint32_t stateCount, const char* owner, uint32_t index)
{
    if (!t)
    {
        ErrorString(FormatString("%s transition %u is missing", owner, index));
        return false;
    }
    if (t->m_DestinationState >= stateCount)
    {
        ErrorString(FormatString("%s transition %u leads to state %u of %u", owner, index,
                                 t->m_DestinationState, stateCount));
        return false;
    }
    if (t->m_ConditionConstantCount && t->m_ConditionConstantArray.IsNull())
    {
        ErrorString(FormatString("%s transition %u has conditions but no condition array", owner, index));
        return false;
    }
    for (uint32_t c = 0; c < t->m_ConditionConstantCount; ++c)
    {
        if (t->m_ConditionConstantArray[c].IsNull())
        {
            ErrorString(FormatString("%s transition %u has a missing condition", owner, index));
            return false;
        }
    }
    return true;
}

bool ValidateState(const StateConstant* s, uint32_t index, uint32_t stateCount, uint32_t motionSets)
{
    if (!s)
    {
        ErrorString(FormatString("State %u is missing", index));
        return false;
    }
    if ((s->m_TransitionConstantCount && s->m_TransitionConstantArray.IsNull()) ||
        (s->m_BlendTreeConstantIndexCount && s->m_BlendTreeConstantIndexArray.IsNull()) ||
        (s->m_LeafInfoCount && s->m_LeafInfoArray.IsNull()) ||
        (s->m_BlendTreeCount && s->m_BlendTreeConstantArray.IsNull()))
    {
        ErrorString(FormatString("State %u has a count without its array", index));
        return false;
    }
    if (s->m_TransitionConstantCount > kAnyStateTransitionBase)
    {
        ErrorString(FormatString("State %u has more transitions than its identifiers can name", index));
        return false;
    }
    for (uint32_t k = 0; k < s->m_TransitionConstantCount; ++k)
        if (!ValidateTransition(s->m_TransitionConstantArray[k].Get(), stateCount, "State", k))
            return false;
    for (uint32_t i = 0; i < s->m_BlendTreeCount; ++i)
    {
        const BlendTreeConstant* tree = s->m_BlendTreeConstantArray[i].Get();
        if (!tree)
        {
            ErrorString(FormatString("State %u has a missing blend tree %u", index, i));
            return false;
        }
        if (!ValidateBlendTreeConstant(*tree))
            return false;
    }
    for (uint32_t i = 0; i < std::min(motionSets, s->m_BlendTreeConstantIndexCount); ++i)
    {
        const int32_t tree = s->m_BlendTreeConstantIndexArray[i];
        if (tree == -1)
            continue;
        if (tree < -1 || uint32_t(tree) >= s->m_BlendTreeCount)
        {
            ErrorString(FormatString("State %u names blend tree %d of %u", index, tree, s->m_BlendTreeCount));
            return false;
        }
        if (i >= s->m_LeafInfoCount)
        {
            ErrorString(FormatString("State %u has no leaf information for motion set %u", index, i));
            return false;
        }
        const LeafInfoConstant& info = s->m_LeafInfoArray[i];
        if (info.m_Count && info.m_IDArray.IsNull())
        {
            ErrorString(FormatString("State %u has leaf information without clip IDs", index));
            return false;
        }
    }
    return true;
}

const StateConstant& GetState(const StateMachineConstant& sm, uint32_t index)
{
    return *sm.m_StateConstantArray[index];
}

void ClearLeafLists(StateOutput& state, uint32_t motionSets)
{
    if (!state.m_LeafLists)
        return;
    for (uint32_t i = 0; i < motionSets; ++i)
        state.m_LeafLists[i].m_Count = 0;
}

bool ReadBool(const ValueArray* values, const ValueConstant& entry, bool& value)
{
    if ((entry.m_Type != kBoolType && entry.m_Type != kTriggerType) || !values ||
        entry.m_Index >= values->m_BoolCount)
        return false;
    value = values->m_BoolValues[entry.m_Index];
    return true;
}

bool ReadNumber(const ValueArray* values, const ValueConstant& entry, bool intOnly, float& value)
{
    if (!values)
        return false;
    if (entry.m_Type == kIntType && entry.m_Index < values->m_IntCount)
    {
        value = static_cast<float>(values->m_IntValues[entry.m_Index]);
        return true;
    }
    if (!intOnly && entry.m_Type == kFloatType && entry.m_Index < values->m_FloatCount)
    {
        value = values->m_FloatValues[entry.m_Index];
        return true;
    }
    return false;
}

bool ExitTimeCrossed(float previous, float time, float exit, float& overshoot)
{
    if (exit > 1.f)
    {
        if (previous < exit && exit <= time)
        {
            overshoot = time - exit;
            return true;
        }
        return false;
    }
    const float a = std::fmod(previous, 1.f);
    const float b = std::fmod(time, 1.f);
    if (a > b)
    {
        if (a - 1.f < exit && exit <= b)
        {
            overshoot = b - exit;
            return true;
        }
        if (a < exit && exit <= b + 1.f)
        {
            overshoot = b + 1.f - exit;
            return true;
        }
        return false;
    }
    if (a < exit && exit <= b)
    {
        overshoot = b - exit;
        return true;
    }
    return false;
}

void ConsumeTriggers(const TransitionConstant& t, const StateMachineWorkspace& ws)
{
    if (!ws.m_ConsumedTriggers || !ws.m_ValuesConstant)
        return;
    for (uint32_t c = 0; c < t.m_ConditionConstantCount; ++c)
    {
        const ConditionConstant& condition = *t.m_ConditionConstantArray[c];
        if (condition.m_ConditionMode != kConditionIf)
            continue;
        const int32_t index = FindValueIndex(ws.m_ValuesConstant, condition.m_EventID);
        if (index < 0)
            continue;
        const ValueConstant& entry = ws.m_ValuesConstant->m_ValueArray[index];
        if (entry.m_Type == kTriggerType && entry.m_Index < ws.m_ConsumedTriggerCount)
            ws.m_ConsumedTriggers[entry.m_Index] = 1;
    }
}

template <class T> T* AllocateArray(uint32_t count, memory::Allocator& alloc, bool& ok)
{
    if (count == 0)
        return nullptr;
    T* p = alloc.ConstructArray<T>(count);
    ok = ok && p != nullptr;
    return p;
}

bool CreateStateOutput(StateOutput& state, uint32_t motionSets, uint32_t leafCapacity,
                       memory::Allocator& alloc)
{
    bool ok = true;
    state.m_LeafLists = AllocateArray<MotionSetLeafList>(motionSets, alloc, ok);
    for (uint32_t i = 0; ok && i < motionSets; ++i)
    {
        MotionSetLeafList& list = state.m_LeafLists[i];
        list.m_ClipIndex = AllocateArray<int32_t>(leafCapacity, alloc, ok);
        list.m_Weight = AllocateArray<float>(leafCapacity, alloc, ok);
        list.m_Reverse = AllocateArray<bool>(leafCapacity, alloc, ok);
        list.m_Mirror = AllocateArray<bool>(leafCapacity, alloc, ok);
        list.m_CycleOffset = AllocateArray<float>(leafCapacity, alloc, ok);
        list.m_Capacity = leafCapacity;
    }
    return ok;
}

void DestroyStateOutput(StateOutput& state, uint32_t motionSets, memory::Allocator& alloc)
{
    if (!state.m_LeafLists)
        return;
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        MotionSetLeafList& list = state.m_LeafLists[i];
        alloc.Deallocate(list.m_ClipIndex);
        alloc.Deallocate(list.m_Weight);
        alloc.Deallocate(list.m_Reverse);
        alloc.Deallocate(list.m_Mirror);
        alloc.Deallocate(list.m_CycleOffset);
    }
    alloc.Deallocate(state.m_LeafLists);
    state.m_LeafLists = nullptr;
}
} // namespace

bool ValidateStateMachineConstant(const StateMachineConstant& sm)
{
    if (sm.m_StateConstantCount && sm.m_StateConstantArray.IsNull())
    {
        ErrorString("State machine has states but no state array");
        return false;
    }
    if (sm.m_AnyStateTransitionConstantCount && sm.m_AnyStateTransitionConstantArray.IsNull())
    {
        ErrorString("State machine has any-state transitions but no transition array");
        return false;
    }
    if (sm.m_StateConstantCount && sm.m_DefaultState >= sm.m_StateConstantCount)
    {
        ErrorString(FormatString("State machine default state %u is outside its %u states", sm.m_DefaultState,
                                 sm.m_StateConstantCount));
        return false;
    }
    if (sm.m_AnyStateTransitionConstantCount > kGotoTransitionId - kAnyStateTransitionBase)
    {
        ErrorString("State machine has more any-state transitions than their identifiers can name");
        return false;
    }
    for (uint32_t k = 0; k < sm.m_AnyStateTransitionConstantCount; ++k)
        if (!ValidateTransition(sm.m_AnyStateTransitionConstantArray[k].Get(), sm.m_StateConstantCount,
                                "Any-state", k))
            return false;
    for (uint32_t i = 0; i < sm.m_StateConstantCount; ++i)
        if (!ValidateState(sm.m_StateConstantArray[i].Get(), i, sm.m_StateConstantCount, sm.m_MotionSetCount))
            return false;
    return true;
}

int32_t FindStateIndex(const StateMachineConstant& sm, uint32_t hash)
{
    for (uint32_t i = 0; i < sm.m_StateConstantCount; ++i)
    {
        const StateConstant& s = GetState(sm, i);
        if (s.m_PathID == hash || s.m_NameID == hash)
            return static_cast<int32_t>(i);
    }
    return -1;
}

const TransitionConstant* GetTransitionConstant(const StateMachineConstant& sm, const StateConstant& state,
                                                uint32_t id)
{
    if (id < kAnyStateTransitionBase)
        return id < state.m_TransitionConstantCount ? state.m_TransitionConstantArray[id].Get() : nullptr;
    if (id < kGotoTransitionId)
    {
        const uint32_t k = id - kAnyStateTransitionBase;
        return k < sm.m_AnyStateTransitionConstantCount ? sm.m_AnyStateTransitionConstantArray[k].Get()
                                                        : nullptr;
    }
    return nullptr;
}

void EvaluateConditions(const TransitionConstant& t, const ConditionContext& context, ConditionResult& result,
                        const ValueArrayConstant* values)
{
    result.m_Result = t.m_ConditionConstantCount > 0;
    result.m_ExitTimeOvershoot = 0.f;
    for (uint32_t c = 0; c < t.m_ConditionConstantCount && result.m_Result; ++c)
    {
        const ConditionConstant& condition = *t.m_ConditionConstantArray[c];
        bool holds = false;
        if (condition.m_ConditionMode == kConditionExitTime)
        {
            holds = ExitTimeCrossed(context.m_StatePreviousTime, context.m_StateTime, condition.m_ExitTime,
                                    result.m_ExitTimeOvershoot);
        }
        else
        {
            const int32_t index = FindValueIndex(values, condition.m_EventID);
            if (index >= 0)
            {
                const ValueConstant& entry = values->m_ValueArray[index];
                bool b = false;
                float v = 0.f;
                switch (condition.m_ConditionMode)
                {
                case kConditionIf:
                    holds = ReadBool(context.m_Values, entry, b) && b;
                    break;
                case kConditionIfNot:
                    holds = ReadBool(context.m_Values, entry, b) && !b;
                    break;
                case kConditionGreater:
                    holds = ReadNumber(context.m_Values, entry, false, v) && v > condition.m_EventThreshold;
                    break;
                case kConditionLess:
                    holds = ReadNumber(context.m_Values, entry, false, v) && v < condition.m_EventThreshold;
                    break;
                case kConditionEquals:
                    holds = ReadNumber(context.m_Values, entry, true, v) && v == condition.m_EventThreshold;
                    break;
                case kConditionNotEqual:
                    holds = ReadNumber(context.m_Values, entry, true, v) && v != condition.m_EventThreshold;
                    break;
                default:
                    break;
                }
            }
        }
        result.m_Result = holds;
    }
}

float GetStateLeaves(const StateConstant& state, StateOutput& output, BlendTreeWorkspaceSet& ws,
                     const ValueArrayConstant* values, const StateMachineInput& input, const ClipTable& clips,
                     float weightScale)
{
    const uint32_t motionSets = std::min(ws.m_Count, state.m_BlendTreeConstantIndexCount);
    float duration = 0.f;
    float laterProduct = 1.f; // product of (1 - w_j) over the later motion sets that have a tree
    for (uint32_t i = motionSets; i-- > 0;)
    {
        const int32_t treeIndex = state.m_BlendTreeConstantIndexArray[i];
        if (treeIndex < 0)
            continue;
        const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[treeIndex];
        const LeafInfoConstant& info = state.m_LeafInfoArray[i];
        BlendTreeInput& treeInput = *ws.m_Inputs[i];
        BlendTreeOutput& treeOutput = *ws.m_Outputs[i];
        treeInput.m_Constant = values;
        treeInput.m_Values = input.m_Values;
        const uint32_t active =
            EvaluateBlendTree(tree, treeInput, treeOutput, *ws.m_Workspaces[i], clips, info.m_IndexOffset);

        MotionSetLeafList& list = output.m_LeafLists[i];
        uint32_t searchFrom = 0;
        for (uint32_t k = 0; k < active && list.m_Count < list.m_Capacity; ++k)
        {
            const BlendTreeLeaf& leaf = treeOutput.m_Leaves[k];
            uint32_t found = searchFrom;
            while (found < info.m_Count && info.m_IDArray[found] != uint32_t(leaf.m_ClipID))
                ++found;
            if (found == info.m_Count)
                continue; // a leaf whose clip is not listed is dropped
            searchFrom = found + 1;
            const uint32_t n = list.m_Count++;
            list.m_ClipIndex[n] = static_cast<int32_t>(found + info.m_IndexOffset);
            list.m_Weight[n] = leaf.m_Weight * weightScale;
            list.m_Reverse[n] = leaf.m_Reverse != (state.m_Speed < 0.f);
            list.m_Mirror[n] = state.m_Mirror != leaf.m_Mirror;
            list.m_CycleOffset[n] = leaf.m_CycleOffset + state.m_CycleOffset;
        }
        const float w = input.m_MotionSetWeights ? input.m_MotionSetWeights[i] : 1.f;
        duration += treeOutput.m_Duration * w * laterProduct;
        laterProduct *= 1.f - w;
    }
    return duration;
}

void EvaluateState(const ValueArrayConstant* values, const StateConstant& state,
                   const StateMachineInput& input, StateMachineMemory& memory, StateOutput& output,
                   BlendTreeWorkspaceSet& ws, bool isCurrent, const ClipTable& clips)
{
    ClearLeafLists(output, ws.m_Count);
    output.m_IKOnFeet = state.m_IKOnFeet;
    const float raw = GetStateLeaves(state, output, ws, values, input, clips, 1.f);
    const float duration = math::ClampFinite(raw * math::Rcp(std::fabs(state.m_Speed)));
    const float d = duration == 0.f ? 1.f : duration;

    float& previousField = isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    float time, previous;
    GotoStateRequest* request = input.m_GotoStateRequest;
    if (memory.m_ActiveGotoState && request && request->m_StateID == 0)
    {
        time = request->m_StartTime + request->m_TimeOvershoot / d;
        previous = time - input.m_DeltaTime / d;
        memory.m_ActiveGotoState = false;
        request->m_TimeOvershoot = 0.f;
    }
    else
    {
        previous = previousField;
        time = previous + input.m_DeltaTime / d;
    }
    output.m_NormalizedTime = time;
    output.m_PreviousNormalizedTime = previous;
    output.m_Duration = duration;
    previousField = time;
    (isCurrent ? memory.m_CurrentStateDuration : memory.m_NextStateDuration) = duration;
}

namespace
{
// Starts the transition a goto-state request asks for, into state `next`.
void StartGotoTransition(StateMachineMemory& memory, uint32_t next, const GotoStateRequest& request)
{
    memory.m_ActiveGotoState = false;
    memory.m_InInterruptedTransition = memory.m_InTransition;
    memory.m_InTransition = true;
    memory.m_NextStateIndex = next;
    memory.m_TransitionId = kGotoTransitionId;
    memory.m_TransitionDuration = request.m_TransitionDuration;
    memory.m_TransitionOffset = request.m_StartTime;
    memory.m_TransitionTime = request.m_TransitionTime;
    memory.m_NextStatePreviousTime = request.m_TransitionTime + request.m_StartTime;
}

// The transitions that may interrupt the running one `running`: none of an atomic one, else
// those listed before it (a state's transition is also interrupted by every any-state one).
void LimitInterruptions(uint32_t running, bool atomic, uint32_t& anyLimit, uint32_t& stateLimit)
{
    if (atomic)
        anyLimit = stateLimit = 0;
    else if (running < kAnyStateTransitionBase)
        stateLimit = std::min(stateLimit, running);
    else
    {
        anyLimit = std::min(anyLimit, running - kAnyStateTransitionBase);
        stateLimit = 0;
    }
}

// Starts transition t (of id `id`) whose conditions held with the exit time passed by
// `overshoot`; the request hands the start time to the next state.
void StartTransition(StateMachineMemory& memory, GotoStateRequest& request, const TransitionConstant& t,
                     uint32_t id, float overshoot)
{
    memory.m_InInterruptedTransition = memory.m_InTransition;
    memory.m_InTransition = true;
    memory.m_NextStateIndex = t.m_DestinationState;
    memory.m_TransitionId = id;
    memory.m_TransitionDuration = t.m_TransitionDuration;
    memory.m_TransitionOffset = t.m_TransitionOffset;
    memory.m_TransitionTime = 0.f;
    memory.m_ActiveGotoState = true;
    request.m_StateID = 0;
    request.m_StartTime = t.m_TransitionOffset;
    request.m_TimeOvershoot = overshoot * memory.m_CurrentStateDuration;
}

// A motion set only one of the two states drives weighs as much as that state does.
void BlendAutoWeights(const StateMachineOutput& output, uint32_t motionSets, float* weights)
{
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        const bool inCurrent = output.m_CurrentState.m_LeafLists[i].m_Count > 0;
        const bool inNext = output.m_NextState.m_LeafLists[i].m_Count > 0;
        if (inCurrent && !inNext)
            weights[i] = 1.f - output.m_BlendFactor;
        else if (!inCurrent && inNext)
            weights[i] = output.m_BlendFactor;
    }
}

// Ends the finished transition: its next state is the current one.
void EndTransition(StateMachineMemory& memory)
{
    memory.m_InTransition = false;
    memory.m_TransitionTime = 0.f;
    memory.m_TransitionId = 0;
    memory.m_TransitionDuration = 0.f;
    memory.m_TransitionOffset = 0.f;
    memory.m_InInterruptedTransition = false;
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
}
} // namespace

void EvaluateStateMachine(const StateMachineConstant& sm, const StateMachineInput& originalInput,
                          StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, const ClipTable& clips)
{
    const uint32_t motionSets = std::min(memory.m_MotionSetCount, output.m_MotionSetCount);
    output.m_BlendFactor = 0.f;
    ClearLeafLists(output.m_CurrentState, output.m_MotionSetCount);
    ClearLeafLists(output.m_NextState, output.m_MotionSetCount);
    if (sm.m_StateConstantCount == 0 || !workspace.m_BlendTrees)
    {
        std::fill(memory.m_MotionSetAutoWeightArray,
                  memory.m_MotionSetAutoWeightArray + memory.m_MotionSetCount, 0.f);
        return;
    }
    // A transition started here hands its start time to the next state through a
    // request record; use a local one when the caller passes none.
    GotoStateRequest localRequest;
    StateMachineInput input = originalInput;
    if (!input.m_GotoStateRequest)
        input.m_GotoStateRequest = &localRequest;
    GotoStateRequest& request = *input.m_GotoStateRequest;

    // Memory is serialized with the animator and may predate the controller.
    if (memory.m_CurrentStateIndex >= sm.m_StateConstantCount)
        memory.m_CurrentStateIndex = sm.m_DefaultState;
    if (memory.m_InTransition && memory.m_NextStateIndex >= sm.m_StateConstantCount)
        memory.m_InTransition = false;

    const ValueArrayConstant* values = workspace.m_ValuesConstant;
    BlendTreeWorkspaceSet& trees = *workspace.m_BlendTrees;
    const StateConstant& current = GetState(sm, memory.m_CurrentStateIndex);
    EvaluateState(values, current, input, memory, output.m_CurrentState, trees, true, clips);

    const TransitionConstant* running =
        memory.m_InTransition ? GetTransitionConstant(sm, current, memory.m_TransitionId) : nullptr;

    for (uint32_t i = 0; i < motionSets; ++i)
        memory.m_MotionSetAutoWeightArray[i] = output.m_CurrentState.m_LeafLists[i].m_Count > 0 ? 1.f : 0.f;

    bool taken = false;
    float overshoot = 0.f;
    const int32_t gotoState = memory.m_ActiveGotoState ? FindStateIndex(sm, request.m_StateID) : -1;
    if (gotoState >= 0)
    {
        StartGotoTransition(memory, static_cast<uint32_t>(gotoState), request);
        running = nullptr;
    }
    else if (!(memory.m_InTransition && memory.m_TransitionId == kGotoTransitionId))
    {
        uint32_t anyLimit = sm.m_AnyStateTransitionConstantCount;
        uint32_t stateLimit = current.m_TransitionConstantCount;
        if (memory.m_InTransition)
            LimitInterruptions(memory.m_TransitionId, running && running->m_Atomic, anyLimit, stateLimit);
        ConditionContext context;
        context.m_Values = input.m_Values;
        context.m_StateTime = output.m_CurrentState.m_NormalizedTime;
        context.m_StatePreviousTime = output.m_CurrentState.m_PreviousNormalizedTime;

        auto tryTake = [&](const TransitionConstant& t, uint32_t id)
        {
            ConditionResult result;
            EvaluateConditions(t, context, result, values);
            if (!result.m_Result ||
                (!t.m_CanTransitionToSelf && t.m_DestinationState == memory.m_CurrentStateIndex))
                return false;
            StartTransition(memory, request, t, id, result.m_ExitTimeOvershoot);
            overshoot = result.m_ExitTimeOvershoot;
            running = &t;
            return true;
        };
        for (uint32_t k = 0; k < anyLimit && !taken; ++k)
            taken = tryTake(*sm.m_AnyStateTransitionConstantArray[k], kAnyStateTransitionBase + k);
        for (uint32_t k = 0; k < stateLimit && !taken; ++k)
            taken = tryTake(*current.m_TransitionConstantArray[k], k);
    }

    if (!memory.m_InTransition)
        return;

    const float currentDuration = memory.m_CurrentStateDuration == 0.f ? 1.f : memory.m_CurrentStateDuration;
    const float s = taken ? 0.f : input.m_DeltaTime / currentDuration;
    memory.m_TransitionTime +=
        memory.m_TransitionDuration == 0.f ? 1.f : (s + overshoot) / memory.m_TransitionDuration;
    output.m_BlendFactor = std::clamp(memory.m_TransitionTime, 0.f, 1.f);

    EvaluateState(values, GetState(sm, memory.m_NextStateIndex), input, memory, output.m_NextState, trees,
                  false, clips);

    BlendAutoWeights(output, motionSets, memory.m_MotionSetAutoWeightArray);

    if (memory.m_TransitionTime >= 1.f)
    {
        if (running)
            ConsumeTriggers(*running, workspace);
        EndTransition(memory);
        output.m_BlendFactor = 1.f;
    }
}

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& sm, memory::Allocator& alloc)
{
    if (!ValidateStateMachineConstant(sm))
        return nullptr;
    StateMachineMemory* memory = alloc.Construct<StateMachineMemory>();
    if (!memory)
        return nullptr;
    if (sm.m_MotionSetCount)
    {
        memory->m_MotionSetAutoWeightArray = alloc.ConstructArray<float>(sm.m_MotionSetCount);
        if (!memory->m_MotionSetAutoWeightArray)
        {
            alloc.Deallocate(memory);
            return nullptr;
        }
    }
    memory->m_MotionSetCount = sm.m_MotionSetCount;
    memory->m_CurrentStateIndex = sm.m_DefaultState;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& alloc)
{
    if (!memory)
        return;
    alloc.Deallocate(memory->m_MotionSetAutoWeightArray);
    alloc.Deallocate(memory);
}

StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& sm, uint32_t leafCapacity,
                                             memory::Allocator& alloc)
{
    StateMachineOutput* output = alloc.Construct<StateMachineOutput>();
    if (!output)
        return nullptr;
    output->m_MotionSetCount = sm.m_MotionSetCount;
    if (!CreateStateOutput(output->m_CurrentState, sm.m_MotionSetCount, leafCapacity, alloc) ||
        !CreateStateOutput(output->m_NextState, sm.m_MotionSetCount, leafCapacity, alloc))
    {
        DestroyStateMachineOutput(output, alloc);
        return nullptr;
    }
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& alloc)
{
    if (!output)
        return;
    DestroyStateOutput(output->m_CurrentState, output->m_MotionSetCount, alloc);
    DestroyStateOutput(output->m_NextState, output->m_MotionSetCount, alloc);
    alloc.Deallocate(output);
}

BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCapacity,
                                                   uint32_t leafCapacity, memory::Allocator& alloc)
{
    BlendTreeWorkspaceSet* set = alloc.Construct<BlendTreeWorkspaceSet>();
    if (!set)
        return nullptr;
    bool ok = true;
    set->m_Inputs = AllocateArray<BlendTreeInput*>(motionSetCount, alloc, ok);
    set->m_Outputs = AllocateArray<BlendTreeOutput*>(motionSetCount, alloc, ok);
    set->m_Workspaces = AllocateArray<BlendTreeWorkspace*>(motionSetCount, alloc, ok);
    set->m_Count = ok ? motionSetCount : 0;
    for (uint32_t i = 0; ok && i < motionSetCount; ++i)
    {
        set->m_Inputs[i] = CreateBlendTreeInput(alloc);
        set->m_Outputs[i] = CreateBlendTreeOutput(leafCapacity, alloc);
        set->m_Workspaces[i] = CreateBlendTreeWorkspace(nodeCapacity, alloc);
        ok = set->m_Inputs[i] && set->m_Outputs[i] && set->m_Workspaces[i];
    }
    if (!ok)
    {
        if (!set->m_Count)
        {
            alloc.Deallocate(set->m_Inputs);
            alloc.Deallocate(set->m_Outputs);
            alloc.Deallocate(set->m_Workspaces);
            alloc.Deallocate(set);
        }
        else
            DestroyBlendTreeWorkspaceSet(set, alloc);
        return nullptr;
    }
    return set;
}

void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, memory::Allocator& alloc)
{
    if (!set)
        return;
    for (uint32_t i = 0; i < set->m_Count; ++i)
    {
        DestroyBlendTreeInput(set->m_Inputs[i], alloc);
        DestroyBlendTreeOutput(set->m_Outputs[i], alloc);
        DestroyBlendTreeWorkspace(set->m_Workspaces[i], alloc);
    }
    alloc.Deallocate(set->m_Inputs);
    alloc.Deallocate(set->m_Outputs);
    alloc.Deallocate(set->m_Workspaces);
    alloc.Deallocate(set);
}

StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& sm, uint32_t leafCapacity,
                                                   memory::Allocator& alloc)
{
    uint32_t nodeCapacity = 0;
    for (uint32_t i = 0; i < sm.m_StateConstantCount; ++i)
    {
        const StateConstant* state = sm.m_StateConstantArray[i].Get();
        for (uint32_t k = 0; state && k < state->m_BlendTreeCount; ++k)
            if (const BlendTreeConstant* tree = state->m_BlendTreeConstantArray[k].Get())
                nodeCapacity = std::max(nodeCapacity, tree->m_NodeCount);
    }
    StateMachineWorkspace* workspace = alloc.Construct<StateMachineWorkspace>();
    if (!workspace)
        return nullptr;
    workspace->m_BlendTrees =
        CreateBlendTreeWorkspaceSet(sm.m_MotionSetCount, nodeCapacity, leafCapacity, alloc);
    if (!workspace->m_BlendTrees)
    {
        alloc.Deallocate(workspace);
        return nullptr;
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& alloc)
{
    if (!workspace)
        return;
    DestroyBlendTreeWorkspaceSet(workspace->m_BlendTrees, alloc);
    alloc.Deallocate(workspace);
}

StateConstant* CreateStateConstant(memory::Allocator& alloc)
{
    return alloc.Construct<StateConstant>();
}

void RegisterStateConstantRename()
{
    RegisterFieldRename("StateConstant", "m_ID", "m_PathID");
}

} // namespace kinemot
