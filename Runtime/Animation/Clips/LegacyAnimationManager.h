#pragma once
// The process-wide owner of the legacy Animation components' update lists: one updated once
// per frame and one once per fixed step (components with m_AnimatePhysics). Its update runs
// from the frame stage LegacyAnimationUpdateHook (in each fixed step and again after the Update pass)
// and picks the list by whether a fixed step is running. Also the network provider through
// which legacy networking reads and writes the states of a component. Main thread only.

#include "Runtime/GameCode/AnimationNetworkProvider.h"
#include "base/Utilities/OwnedListNode.h"

#include <cstdint>

namespace Zemra
{
class Animation;

// A component's membership in one list.
using AnimationManagerNode = OwnedListNode<Animation>;

class LegacyAnimationManager
{
public:
    // Made and ended by Initialize and Cleanup; the area's state holds it in between.
    LegacyAnimationManager();
    ~LegacyAnimationManager();
    LegacyAnimationManager(const LegacyAnimationManager&) = delete;
    LegacyAnimationManager& operator=(const LegacyAnimationManager&) = delete;

    // The one manager, the frame hook and the network provider (the Animation class start-up).
    static void Initialize();
    // Unlinks every component, frees the manager and the provider.
    static void Cleanup();
    // Null before Initialize and after Cleanup.
    static LegacyAnimationManager* Get();
    // The frame hook: each component of the list that fits the moment, at the current time.
    static void Update();

    void AddToPerFrameList(AnimationManagerNode& node) { node.InsertAtEnd(m_PerFrame); }
    void AddToFixedStepList(AnimationManagerNode& node) { node.InsertAtEnd(m_FixedStep); }
    int32_t GetPerFrameCount() const;
    int32_t GetFixedStepCount() const;

private:
    // Each component is put back at the end of its list before it is updated, so one that
    // leaves during the pass is simply unlinked and one that joins waits for the next pass.
    static void UpdateList(AnimationManagerNode& list, double globalTime);

    AnimationManagerNode m_PerFrame;
    AnimationManagerNode m_FixedStep;
};

// Reads and writes the enabled flag, weight and time of every state of an Animation, 12 bytes
// a state (enabled byte and three zero bytes, weight, time), in the component's state order.
// Records from a peer with a weight or time that is no finite number are not applied; weights
// are clamped to [0, 1].
class AnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int32_t GetStateCount(Component& component) override;
    void GetStates(Component& component, uint8_t* buffer, int32_t count) override;
    void SetStates(Component& component, const uint8_t* buffer, int32_t count) override;
};
} // namespace Zemra
