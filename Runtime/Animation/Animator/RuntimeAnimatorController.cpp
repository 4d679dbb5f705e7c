#include "Runtime/Animation/Animator/RuntimeAnimatorController.h"

#include "Runtime/Animation/Clips/AnimationClip.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra
{
RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Users(this), m_ClipLinks(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    NotifyUsers(kOnDidModifyAnimatorController);
    m_ClipLinks.Clear();
    m_Users.Clear();
}

void RuntimeAnimatorController::NotifyUsers(const MessageIdentifier& message)
{
    m_Users.SendMessage(message);
}

void RuntimeAnimatorController::LinkAnimationClipUsers()
{
    const Clips clips = GetDependentClips();
    m_ClipLinks.Clear();
    m_ClipLinks.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference)
            clip->AddObjectUser(m_ClipLinks);
}

template <class TransferFunction> void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

ZEMRA_IMPLEMENT_SERIALIZE(RuntimeAnimatorController)
} // namespace Zemra
