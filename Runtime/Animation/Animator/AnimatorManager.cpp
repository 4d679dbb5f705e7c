#include "Runtime/Animation/Animator/AnimatorManager.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorState.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

#include <cmath>

namespace Zemra
{
namespace
{
constexpr const char* kAnimatorHook = "animator";
// Below this time scale a frame with real time passing still runs the per-frame passes.
constexpr float kStoppedTimeScale = 1e-6f;

template <void (AnimatorManager::*Pass)()> void PassHook()
{
    if (AnimatorManager* manager = GetAnimatorManager())
        (manager->*Pass)();
}

struct HookEntry
{
    FrameStage stage;
    FrameHooks::Function function;
};
constexpr HookEntry kHooks[] = {
    {FrameStage::AnimatorFixedFirstPassHook, &PassHook<&AnimatorManager::FixedUpdateFirstPass>},
    {FrameStage::AnimatorFixedSecondPassHook, &PassHook<&AnimatorManager::FixedUpdateSecondPass>},
    {FrameStage::AnimatorUpdateFirstPassHook, &PassHook<&AnimatorManager::UpdateFirstPass>},
    {FrameStage::AnimatorUpdateSecondPassHook, &PassHook<&AnimatorManager::UpdateSecondPass>},
};

// Swap removal: the last entry moves into the hole and gets its position.
void RemoveFrom(std::vector<Animator*>& list, Animator& animator, int32_t (Animator::*get)() const,
                void (Animator::*set)(int32_t))
{
    const int32_t index = (animator.*get)();
    if (index < 0 || size_t(index) >= list.size())
        return;
    Animator* last = list.back();
    list[size_t(index)] = last;
    (last->*set)(index);
    (animator.*set)(-1);
    list.pop_back();
}
} // namespace

void AnimatorManager::Initialize()
{
    AnimatorState* state = EnsureAnimatorState();
    if (state == nullptr || state->manager != nullptr)
        return;
    state->manager = std::make_unique<AnimatorManager>();
    for (const HookEntry& hook : kHooks)
        if (!FrameHooks::Add(hook.stage, kAnimatorHook, hook.function))
            StartupDriver::Fail();
}

void AnimatorManager::Cleanup()
{
    for (const HookEntry& hook : kHooks)
        (void)FrameHooks::Remove(hook.stage, kAnimatorHook);
    // The area's state may have ended first (a class clean-up after the driver's clean-ups).
    AnimatorState* state = GetAnimatorState();
    if (state == nullptr || state->manager == nullptr)
        return;
    for (Animator* animator : state->manager->m_UpdateList)
        animator->SetUpdateListIndex(-1);
    for (Animator* animator : state->manager->m_PhysicsList)
        animator->SetPhysicsListIndex(-1);
    state->manager.reset();
}

AnimatorManager* GetAnimatorManager()
{
    AnimatorState* state = GetAnimatorState();
    return state != nullptr ? state->manager.get() : nullptr;
}

void AnimatorManager::AddAnimator(Animator& animator)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (!animator.GetEnabled() || gameObject == nullptr || !gameObject->IsActive() ||
        !animator.HasControllerReference())
        return;
    if (animator.GetUpdateMode() == Animator::kUpdateAnimatePhysics)
    {
        animator.SetPhysicsListIndex(int32_t(m_PhysicsList.size()));
        m_PhysicsList.push_back(&animator);
    }
    else
    {
        animator.SetUpdateListIndex(int32_t(m_UpdateList.size()));
        m_UpdateList.push_back(&animator);
    }
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    RemoveFrom(m_UpdateList, animator, &Animator::GetUpdateListIndex, &Animator::SetUpdateListIndex);
    RemoveFrom(m_PhysicsList, animator, &Animator::GetPhysicsListIndex, &Animator::SetPhysicsListIndex);
}

void AnimatorManager::FixedPass(bool first)
{
    TimeManager* time = GetTimeManagerPtr();
    if (m_PhysicsList.empty() || time == nullptr || time->GetFixedDeltaTime() == 0.f)
        return;
    Animator::BatchUpdate(m_PhysicsList.data(), m_PhysicsList.size(), first, !first,
                          time->GetFixedDeltaTime(), 0.f);
}

void AnimatorManager::FramePass(bool first)
{
    TimeManager* time = GetTimeManagerPtr();
    if (m_UpdateList.empty() || time == nullptr)
        return;
    const float deltaTime = time->GetDeltaTime();
    const float realDelta = float(time->GetUnscaledDeltaTime());
    const bool advancing =
        deltaTime > 0.f || (std::fabs(time->GetTimeScale()) < kStoppedTimeScale && realDelta > 0.f);
    if (!advancing)
        return;
    Animator::BatchUpdate(m_UpdateList.data(), m_UpdateList.size(), first, !first, deltaTime, realDelta);
}

void AnimatorManager::FixedUpdateFirstPass()
{
    ASSERT_MAIN_THREAD("AnimatorManager::FixedUpdateFirstPass");
    FixedPass(true);
}

void AnimatorManager::FixedUpdateSecondPass()
{
    FixedPass(false);
}

void AnimatorManager::UpdateFirstPass()
{
    ASSERT_MAIN_THREAD("AnimatorManager::UpdateFirstPass");
    FramePass(true);
}

void AnimatorManager::UpdateSecondPass()
{
    FramePass(false);
}
} // namespace Zemra
