#include "Runtime/UI/CanvasGroup.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra::UI
{
namespace
{
void CanvasGroupParentChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<CanvasGroup*>(receiver)->NotifyChanged();
}
} // namespace

CanvasGroup::CanvasGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void CanvasGroup::InitializeClass()
{
    RegisterMessageHandler(ClassID(CanvasGroup), kOnTransformParentChanged, &CanvasGroupParentChanged, 0);
}

template <class TransferFunction> void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Alpha, "m_Alpha", kSimpleEditorMask);
    transfer.Transfer(m_Interactable, "m_Interactable", kSimpleEditorMask);
    transfer.Transfer(m_BlocksRaycasts, "m_BlocksRaycasts", kSimpleEditorMask);
    transfer.Transfer(m_IgnoreParentGroups, "m_IgnoreParentGroups", kSimpleEditorMask);
    transfer.Align();
}

void CanvasGroup::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    // Bits 0x01 and 0x04 together: nothing the subtree sees has changed.
    if ((mode & 0x05) != 0x05)
        NotifyChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Alpha < 0.0f)
        m_Alpha = 0.0f;
    else if (m_Alpha > 1.0f)
        m_Alpha = 1.0f;
}

void CanvasGroup::AddToManager()
{
    NotifyChanged();
}

void CanvasGroup::RemoveFromManager()
{
    NotifyChanged();
}

void CanvasGroup::NotifyChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (Transform* transform = gameObject->QueryTransform())
    {
        MessageData data;
        transform->BroadcastMessage(kOnCanvasGroupChanged, data);
    }
}

float GetGroupAlpha(Transform* from, Transform* stop, float inherited)
{
    float alpha = 1.0f;
    for (Transform* t = from; t != nullptr && t != stop; t = t->GetParent())
    {
        GameObject* gameObject = t->GetGameObjectPtr();
        auto* group =
            gameObject != nullptr
                ? static_cast<CanvasGroup*>(gameObject->QueryComponentByExactClassId(ClassID(CanvasGroup)))
                : nullptr;
        if (group == nullptr || !group->GetEnabled())
            continue;
        alpha *= group->GetAlpha();
        if (group->GetIgnoreParentGroups())
            return alpha;
    }
    return alpha * inherited;
}

ZEMRA_IMPLEMENT_SERIALIZE(CanvasGroup)
} // namespace Zemra::UI
