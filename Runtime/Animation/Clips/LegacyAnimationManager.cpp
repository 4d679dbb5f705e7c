#include "Runtime/Animation/Clips/LegacyAnimationManager.h"

#include "Runtime/Animation/Clips/Animation.h"
#include "Runtime/Animation/Clips/AnimationClipsState.h"
#include "Runtime/GameCode/TimeManager.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zemra
{
namespace
{
constexpr const char* kLegacyAnimationHook = "legacy animation";

Animation* AsAnimation(Component& component)
{
    return component.IsDerivedFromClassID(ClassID(Animation)) ? static_cast<Animation*>(&component) : nullptr;
}

int32_t CountNodes(const AnimationManagerNode& head)
{
    int32_t count = 0;
    for (const AnimationManagerNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}
} // namespace

LegacyAnimationManager::LegacyAnimationManager()
{
    m_PerFrame.MakeEmptyHead();
    m_FixedStep.MakeEmptyHead();
}

LegacyAnimationManager::~LegacyAnimationManager()
{
    for (AnimationManagerNode* head : {&m_PerFrame, &m_FixedStep})
        while (head->next != head)
            head->next->RemoveFromList();
}

void LegacyAnimationManager::Initialize()
{
    AnimationClipsState* state = EnsureAnimationClipsState();
    if (state == nullptr || state->legacyManager != nullptr)
        return;
    state->legacyManager = std::make_unique<LegacyAnimationManager>();
    if (!FrameHooks::Add(FrameStage::LegacyAnimationUpdateHook, kLegacyAnimationHook,
                         &LegacyAnimationManager::Update))
        StartupDriver::Fail();
    state->networkProvider = std::make_unique<AnimationStateNetworkProvider>();
    SetAnimationNetworkProvider(state->networkProvider.get());
}

void LegacyAnimationManager::Cleanup()
{
    (void)FrameHooks::Remove(FrameStage::LegacyAnimationUpdateHook, kLegacyAnimationHook);
    SetAnimationNetworkProvider(nullptr);
    // The area's state may have ended first (a class clean-up after the driver's clean-ups).
    if (AnimationClipsState* state = GetAnimationClipsState())
    {
        state->legacyManager.reset();
        state->networkProvider.reset();
    }
}

LegacyAnimationManager* LegacyAnimationManager::Get()
{
    AnimationClipsState* state = GetAnimationClipsState();
    return state != nullptr ? state->legacyManager.get() : nullptr;
}

int32_t LegacyAnimationManager::GetPerFrameCount() const
{
    return CountNodes(m_PerFrame);
}

int32_t LegacyAnimationManager::GetFixedStepCount() const
{
    return CountNodes(m_FixedStep);
}

void LegacyAnimationManager::Update()
{
    ASSERT_MAIN_THREAD("LegacyAnimationManager::Update");
    LegacyAnimationManager* manager = Get();
    if (manager == nullptr)
        return;
    TimeManager* time = GetTimeManagerPtr();
    const bool fixedStep = time != nullptr && time->IsInFixedStep();
    UpdateList(fixedStep ? manager->m_FixedStep : manager->m_PerFrame, GetAnimationGlobalTime());
}

void LegacyAnimationManager::UpdateList(AnimationManagerNode& list, double globalTime)
{
    AnimationManagerNode pending;
    pending.MakeEmptyHead();
    while (list.next != &list)
        list.next->InsertAtEnd(pending);
    while (pending.next != &pending)
    {
        AnimationManagerNode& node = *pending.next;
        node.InsertAtEnd(list);
        node.owner->UpdateAnimation(globalTime);
    }
}

// ---- Network provider -------------------------------------------------------------------------

int32_t AnimationStateNetworkProvider::GetStateCount(Component& component)
{
    Animation* animation = AsAnimation(component);
    return animation != nullptr ? animation->GetStateCount() : 0;
}

void AnimationStateNetworkProvider::GetStates(Component& component, uint8_t* buffer, int32_t count)
{
    Animation* animation = AsAnimation(component);
    if (animation == nullptr || buffer == nullptr)
        return;
    animation->BuildAnimationStates();
    const int32_t states = std::min(count, animation->GetStateCount());
    for (int32_t i = 0; i < states; ++i)
    {
        const AnimationState& state = *animation->GetStateAtIndex(i);
        uint8_t* record = buffer + size_t(i) * kStateRecordSize;
        // The padding after the enabled byte goes out as zeros, never as stale memory.
        std::memset(record, 0, kStateRecordSize);
        record[0] = state.IsEnabled() ? 1 : 0;
        const float weight = state.GetWeight();
        const float time = state.GetTime();
        std::memcpy(record + 4, &weight, sizeof(weight));
        std::memcpy(record + 8, &time, sizeof(time));
    }
}

void AnimationStateNetworkProvider::SetStates(Component& component, const uint8_t* buffer, int32_t count)
{
    Animation* animation = AsAnimation(component);
    if (animation == nullptr || buffer == nullptr)
        return;
    animation->BuildAnimationStates();
    const int32_t states = std::min(count, animation->GetStateCount());
    for (int32_t i = 0; i < states; ++i)
    {
        const uint8_t* record = buffer + size_t(i) * kStateRecordSize;
        float weight;
        float time;
        std::memcpy(&weight, record + 4, sizeof(weight));
        std::memcpy(&time, record + 8, sizeof(time));
        if (!std::isfinite(weight) || !std::isfinite(time))
            continue;
        AnimationState& state = *animation->GetStateAtIndex(i);
        state.SetEnabled(record[0] != 0);
        state.SetWeight(std::clamp(weight, 0.0f, 1.0f));
        state.SetTime(time);
    }
}
} // namespace Zemra
