#pragma once
// The process-wide lists of the Animators that take part in the frame: one updated twice per
// frame (after the behaviours' Update) and one updated twice per fixed step (animate physics).
// Adding appends and stores the position in the Animator; removing moves the last entry into
// the hole, so both are constant time. Main thread only.

#include <cstdint>
#include <vector>

namespace Zemra
{
class Animator;

class AnimatorManager
{
public:
    // The manager and its four frame hooks (the Animator class's start-up); undone by Cleanup.
    static void Initialize();
    static void Cleanup();

    // Leaves out (silently) a disabled or inactive Animator and one without a controller
    // reference; callers add only an Animator that is in neither list.
    void AddAnimator(Animator& animator);
    void RemoveAnimator(Animator& animator);

    void FixedUpdateFirstPass();
    void FixedUpdateSecondPass();
    void UpdateFirstPass();
    void UpdateSecondPass();

    const std::vector<Animator*>& GetUpdateList() const { return m_UpdateList; }
    const std::vector<Animator*>& GetPhysicsList() const { return m_PhysicsList; }

private:
    void FixedPass(bool first);
    void FramePass(bool first);

    std::vector<Animator*> m_UpdateList;
    std::vector<Animator*> m_PhysicsList;
};

// Null before AnimatorManager::Initialize and after its Cleanup.
AnimatorManager* GetAnimatorManager();
} // namespace Zemra
