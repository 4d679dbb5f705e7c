#include "Runtime/Animation/Animator/AnimatorOverrideController.h"

#include "Runtime/Animation/Animator/AnimationSetBindings.h"
#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/Transfers.h"

#include <cstring>

namespace Zemra
{
namespace
{
void OverrideHeardChange(Object* receiver, int32_t, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->DependencyWasModified();
}
} // namespace

template <class TransferFunction> void AnimationClipOverride::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_OriginalClip, "m_OriginalClip");
    transfer.Transfer(m_OverrideClip, "m_OverrideClip");
}

AnimatorOverrideController::AnimatorOverrideController(MemoryLabel label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_AnimationSetBindings(nullptr), m_BindingAllocator(label),
      m_ControllerUser(this)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    // The animators drop what they took from the bindings before they go.
    NotifyUsers(kOnDidModifyAnimatorController);
    ClearAnimationSetBindings();
    m_ControllerUser.Clear();
}

void AnimatorOverrideController::InitializeClass()
{
    RegisterMessageHandler(ClassID(AnimatorOverrideController), kOnDidModifyAnimatorController,
                           &OverrideHeardChange, 0);
    RegisterMessageHandler(ClassID(AnimatorOverrideController), kOnDidModifyMotion, &OverrideHeardChange, 0);
}

void AnimatorOverrideController::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (RuntimeAnimatorController* controller = ResolveController())
    {
        m_ControllerUser.Clear();
        controller->GetUserList().Add(m_ControllerUser);
    }
    NotifyUsers(kOnDidModifyAnimatorController);
}

void AnimatorOverrideController::SetController(RuntimeAnimatorController* controller)
{
    m_Controller = controller;
    DependencyWasModified();
    AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

RuntimeAnimatorController* AnimatorOverrideController::ResolveController() const
{
    RuntimeAnimatorController* controller = m_Controller;
    return controller != this ? controller : nullptr;
}

const kinemot::ControllerConstant* AnimatorOverrideController::GetAsset()
{
    RuntimeAnimatorController* controller = ResolveController();
    return controller != nullptr ? controller->GetAsset() : nullptr;
}

std::string AnimatorOverrideController::StringFromID(uint32_t id) const
{
    RuntimeAnimatorController* controller = ResolveController();
    return controller != nullptr ? controller->StringFromID(id) : std::string();
}

RuntimeAnimatorController::Clips AnimatorOverrideController::ApplyOverrides(bool requireLiveOverride) const
{
    RuntimeAnimatorController* controller = ResolveController();
    Clips clips = controller != nullptr ? controller->GetAnimationClips() : Clips();
    for (PPtr<AnimationClip>& clip : clips)
        for (const AnimationClipOverride& pair : m_Clips)
            if (pair.m_OriginalClip == clip)
            {
                if (!requireLiveOverride || pair.m_OverrideClip.IsValid())
                    clip = pair.m_OverrideClip;
                break;
            }
    return clips;
}

RuntimeAnimatorController::Clips AnimatorOverrideController::GetAnimationClips() const
{
    return ApplyOverrides(true);
}

size_t AnimatorOverrideController::GetAnimationClipCount() const
{
    RuntimeAnimatorController* controller = ResolveController();
    return controller != nullptr ? controller->GetAnimationClipCount() : 0;
}

PPtr<AnimationClip> AnimatorOverrideController::GetAnimationClip(size_t index) const
{
    PPtr<AnimationClip> clip = ResolveController()->GetAnimationClip(index);
    for (const AnimationClipOverride& pair : m_Clips)
        if (pair.m_OriginalClip == clip)
            return pair.m_OverrideClip.IsValid() ? pair.m_OverrideClip : clip;
    return clip;
}

RuntimeAnimatorController::Clips AnimatorOverrideController::GetDependentClips() const
{
    return ApplyOverrides(false);
}

AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    if (m_AnimationSetBindings == nullptr)
        BuildAnimationSetBindings();
    return m_AnimationSetBindings;
}

void AnimatorOverrideController::BuildAnimationSetBindings()
{
    ClearAnimationSetBindings();
    RuntimeAnimatorController* controller = ResolveController();
    const kinemot::ControllerConstant* constant = controller != nullptr ? controller->GetAsset() : nullptr;
    // Without a base controller, or one without a constant, there is nothing to play and the
    // override pairs go with their memory.
    if (constant == nullptr)
    {
        std::vector<AnimationClipOverride>().swap(m_Clips);
        return;
    }
    LinkAnimationClipUsers();
    m_AnimationSetBindings = CreateAnimationSetBindings(constant, GetAnimationClips(), m_BindingAllocator);
}

void AnimatorOverrideController::ClearAnimationSetBindings()
{
    DestroyAnimationSetBindings(m_AnimationSetBindings, m_BindingAllocator);
    m_AnimationSetBindings = nullptr;
}

void AnimatorOverrideController::DependencyWasModified()
{
    if (m_AnimationSetBindings != nullptr)
        NotifyUsers(kOnDidModifyAnimatorController);
    ClearAnimationSetBindings();
}

template <class TransferFunction> void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Controller, "m_Controller");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.HasActiveResourceImage())
        {
            // The pairs lie in the resource image: (count, offset), 8 bytes per pair.
            int32_t count = 0;
            uint32_t offset = 0;
            transfer.TransferBasicData(count);
            transfer.TransferBasicData(offset);
            const uint64_t size = uint64_t(count < 0 ? 0 : count) * 8;
            const uint8_t* bytes = size <= UINT32_MAX ? transfer.GetResourceImageData(offset, uint32_t(size))
                                                      : transfer.RefuseResourceImageData();
            transfer.SetActiveResourceImage(-1);
            m_Clips.clear();
            for (int32_t i = 0; bytes != nullptr && i < count; ++i)
            {
                int32_t ids[2];
                std::memcpy(ids, bytes + 8 * size_t(i), sizeof(ids));
                m_Clips.push_back({PPtr<AnimationClip>(ids[0]), PPtr<AnimationClip>(ids[1])});
            }
            return;
        }
    }
    transfer.Transfer(m_Clips, "m_Clips");
}

ZEMRA_IMPLEMENT_SERIALIZE(AnimatorOverrideController)
} // namespace Zemra
