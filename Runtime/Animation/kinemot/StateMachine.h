#pragma once
// State machines: per evaluation, advance the current state, test transitions
// in priority order, start, interrupt or finish transitions, serve jump
// requests, and report the weighted leaf clips of the current and next state.

#include "Runtime/Animation/kinemot/BlendTree.h"
#include "Runtime/Animation/kinemot/Blob.h"
#include "Runtime/Animation/kinemot/Memory.h"
#include "Runtime/Animation/kinemot/ValueArray.h"

#include <cstdint>

namespace kinemot
{

enum ConditionMode : uint32_t
{
    kConditionIf = 1,       // bool or trigger set
    kConditionIfNot = 2,    // bool clear
    kConditionGreater = 3,  // int or float above the threshold
    kConditionLess = 4,     // int or float below the threshold
    kConditionExitTime = 5, // normalized time crossed the exit time in this evaluation
    kConditionEquals = 6,   // int equals the threshold
    kConditionNotEqual = 7, // int differs from the threshold
};

// Transition identifiers: a state's transition k is k, any-state transition k is
// 20000 + k, a jump requested by the animator is 30000.
constexpr uint32_t kAnyStateTransitionBase = 20000;
constexpr uint32_t kGotoTransitionId = 30000;

struct ConditionConstant
{
    uint32_t m_ConditionMode = 0;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.f;
    float m_ExitTime = 0.f; // normalized

    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.f; // in units of the current state's duration
    float m_TransitionOffset = 0.f;   // normalized start time in the destination
    bool m_Atomic = false;
    bool m_CanTransitionToSelf = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

struct LeafInfoConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeConstantIndexCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray; // per motion set, -1 for none
    uint32_t m_LeafInfoCount = 0;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_TagID = 0;
    float m_Speed = 1.f;
    float m_CycleOffset = 0.f;
    bool m_IKOnFeet = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer, memory::Allocator& alloc);
};

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    float* m_MotionSetAutoWeightArray = nullptr;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_TransitionId = 0;
    float m_CurrentStatePreviousTime = 0.f;
    float m_NextStatePreviousTime = 0.f;
    float m_CurrentStateDuration = 0.f;
    float m_NextStateDuration = 0.f;
    float m_ExitStateDuration = 0.f;
    float m_TransitionTime = 0.f;
    float m_TransitionDuration = 0.f;
    float m_TransitionOffset = 0.f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_ActiveGotoState = false;
};

struct GotoStateRequest
{
    uint32_t m_StateID = 0;  // name or path hash; 0 once a transition started
    float m_StartTime = 0.f; // normalized
    float m_TransitionDuration = 0.f;
    float m_TransitionTime = 0.f;
    float m_TimeOvershoot = 0.f; // seconds
};

struct StateMachineInput
{
    float m_DeltaTime = 0.f; // seconds
    const ValueArray* m_Values = nullptr;
    const float* m_MotionSetWeights = nullptr; // one per motion set; null = all 1
    GotoStateRequest* m_GotoStateRequest = nullptr;
};

struct MotionSetLeafList
{
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
    int32_t* m_ClipIndex = nullptr;
    float* m_Weight = nullptr;
    bool* m_Reverse = nullptr;
    bool* m_Mirror = nullptr;
    float* m_CycleOffset = nullptr;
};

struct StateOutput
{
    MotionSetLeafList* m_LeafLists = nullptr; // one per motion set
    float m_NormalizedTime = 0.f;
    float m_PreviousNormalizedTime = 0.f;
    float m_Duration = 0.f; // seconds
    bool m_IKOnFeet = false;
};

struct StateMachineOutput
{
    float m_BlendFactor = 0.f;
    StateOutput m_CurrentState;
    StateOutput m_NextState;
    uint32_t m_MotionSetCount = 0;
};

struct BlendTreeWorkspaceSet
{
    uint32_t m_Count = 0;
    BlendTreeInput** m_Inputs = nullptr;
    BlendTreeOutput** m_Outputs = nullptr;
    BlendTreeWorkspace** m_Workspaces = nullptr;
};

struct StateMachineWorkspace
{
    BlendTreeWorkspaceSet* m_BlendTrees = nullptr;
    // Filled by the caller before each evaluation: the parameter description and
    // one byte per bool parameter (by "m_Index") in which consumed triggers are marked.
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    uint8_t* m_ConsumedTriggers = nullptr;
    uint32_t m_ConsumedTriggerCount = 0;
};

struct ConditionContext
{
    const ValueArray* m_Values = nullptr;
    float m_StateTime = 0.f;         // normalized
    float m_StatePreviousTime = 0.f; // normalized
};

struct ConditionResult
{
    bool m_Result = false;
    float m_ExitTimeOvershoot = 0.f; // normalized
};

// Refuses (logs, returns false) a state machine whose default state,
// destination states, blend-tree indices, child indices or record pointers fall
// outside their arrays, or whose transition counts exceed their ID ranges.
[[nodiscard]] bool ValidateStateMachineConstant(const StateMachineConstant& stateMachine);

void EvaluateStateMachine(const StateMachineConstant& stateMachine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory,
                          StateMachineWorkspace& workspace, const ClipTable& clips);
void EvaluateConditions(const TransitionConstant& transition, const ConditionContext& context,
                        ConditionResult& result, const ValueArrayConstant* values);
void EvaluateState(const ValueArrayConstant* values, const StateConstant& state,
                   const StateMachineInput& input, StateMachineMemory& memory, StateOutput& output,
                   BlendTreeWorkspaceSet& blendWorkspaces, bool isCurrent, const ClipTable& clips);
float GetStateLeaves(const StateConstant& state, StateOutput& output, BlendTreeWorkspaceSet& blendWorkspaces,
                     const ValueArrayConstant* values, const StateMachineInput& input, const ClipTable& clips,
                     float weightScale);
int32_t FindStateIndex(const StateMachineConstant& stateMachine, uint32_t hash);
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& stateMachine,
                                                const StateConstant& state, uint32_t transitionId);

// Create refuses (logs, null) a state machine that fails ValidateStateMachineConstant.
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& stateMachine,
                                             memory::Allocator& alloc);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& alloc);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& stateMachine, uint32_t leafCapacity,
                                             memory::Allocator& alloc);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& alloc);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& stateMachine,
                                                   uint32_t leafCapacity, memory::Allocator& alloc);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& alloc);
BlendTreeWorkspaceSet* CreateBlendTreeWorkspaceSet(uint32_t motionSetCount, uint32_t nodeCapacity,
                                                   uint32_t leafCapacity, memory::Allocator& alloc);
void DestroyBlendTreeWorkspaceSet(BlendTreeWorkspaceSet* set, memory::Allocator& alloc);

StateConstant* CreateStateConstant(memory::Allocator& alloc);
// Serialized data naming a state's "m_ID" reads into "m_PathID".
void RegisterStateConstantRename();

} // namespace kinemot
