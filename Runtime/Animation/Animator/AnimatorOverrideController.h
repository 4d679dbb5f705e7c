#pragma once
// A controller that plays another controller's state machines with some of its clips replaced:
// the base controller's constant and names, its own clip list with the overrides applied, and
// animation-set bindings built for that list on the first request. A change of the base
// controller or of a watched clip drops the bindings; its own animators are told first, since
// they point into them.

#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animation/kinemot/Memory.h"

#include <vector>

namespace Zemra
{
struct AnimationClipOverride
{
    PPtr<AnimationClip> m_OriginalClip;
    PPtr<AnimationClip> m_OverrideClip;

    static const char* GetTypeString() { return "AnimationClipOverride"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class AnimatorOverrideController : public RuntimeAnimatorController
{
    ZEMRA_DECLARE_OBJECT(AnimatorOverrideController, AnimatorOverrideController, RuntimeAnimatorController,
                         false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AnimatorOverrideController(MemoryLabel label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    // Registers the handlers of "OnDidModifyAnimatorController" and "OnDidModifyMotion".
    static void InitializeClass();

    // Links into the base controller's users, then tells its own users.
    void AwakeAfterLoad(int32_t mode) override;

    const kinemot::ControllerConstant* GetAsset() override;
    // Builds the bindings when there are none.
    AnimationSetBindings* GetAnimationSetBindings() override;
    // The base controller's clips, each replaced by the first pair naming it when that pair's
    // override is a live clip.
    Clips GetAnimationClips() const override;
    size_t GetAnimationClipCount() const override;
    PPtr<AnimationClip> GetAnimationClip(size_t index) const override;
    std::string StringFromID(uint32_t id) const override;
    // As GetAnimationClips, taking a pair's override even when it does not resolve.
    Clips GetDependentClips() const override;

    virtual void BuildAnimationSetBindings();
    virtual void ClearAnimationSetBindings();
    // The base controller or a watched clip changed: the animators drop their bindings first.
    void DependencyWasModified();

    PPtr<RuntimeAnimatorController> GetController() const { return m_Controller; }
    void SetController(RuntimeAnimatorController* controller);
    std::vector<AnimationClipOverride>& GetOverrides() { return m_Clips; }

private:
    RuntimeAnimatorController* ResolveController() const;
    Clips ApplyOverrides(bool requireLiveOverride) const;

    PPtr<RuntimeAnimatorController> m_Controller;
    std::vector<AnimationClipOverride> m_Clips;
    AnimationSetBindings* m_AnimationSetBindings;
    kinemot::memory::KinemotAllocator m_BindingAllocator;
    UserListNode m_ControllerUser;
};
} // namespace Zemra
