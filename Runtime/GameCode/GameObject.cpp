#include "Runtime/GameCode/GameObject.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameCodeState.h"
#include "Runtime/GameCode/ScriptCallGuards.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"

#include <cstring>
#include <string>

namespace Zemra
{
namespace
{
void InitHead(ActiveListNode& head)
{
    head.previous = &head;
    head.next = &head;
    head.owner = nullptr;
}

bool IsTransformKind(int32_t classId)
{
    return classId == ClassID(Transform) || classId == ClassID(RectTransform);
}
} // namespace

void ActiveListNode::Unlink()
{
    if (next == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = nullptr;
    next = nullptr;
}

void ActiveListNode::InsertBefore(ActiveListNode& head)
{
    previous = head.previous;
    next = &head;
    head.previous->next = this;
    head.previous = this;
}

ActiveGameObjectLists* GetActiveGameObjectLists()
{
    GameCodeState* state = GetGameCodeState();
    return state != nullptr ? state->activeLists.get() : nullptr;
}

// ---------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode), m_Layer(0), m_Tag(0), m_IsActive(false), m_IsActiveCached(kActiveUnknown),
      m_IsDestroying(false), m_IsActivating(false), m_SupportedMessages(0)
{
    m_Name.AssignEmpty();
    m_ActiveGONode.owner = this;
}

GameObject::~GameObject()
{
    m_ActiveGONode.Unlink();
    m_Name.Release();
}

void GameObject::StaticInitialize()
{
    GameCodeState* state = EnsureGameCodeState();
    if (state == nullptr)
        return;
    state->activeLists = std::make_unique<ActiveGameObjectLists>();
    InitHead(state->activeLists->tagged);
    InitHead(state->activeLists->untagged);
}

void GameObject::StaticCleanup()
{
    if (ActiveGameObjectLists* lists = GetActiveGameObjectLists())
    {
        for (ActiveListNode* head : {&lists->tagged, &lists->untagged})
            while (head->next != head)
                head->next->Unlink();
        GetGameCodeState()->activeLists.reset();
    }
    CleanupMessageHandlerTable();
}

void GameObject::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateSupportedMessages();
    LinkIntoActiveList();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name != nullptr ? name : "", GetMemoryLabel());
}

void GameObject::SetHideFlags(uint32_t flags)
{
    Object::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = ResolveComponentAt(i))
            component->SetHideFlags(flags);
}

template <class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if (!(transfer.GetFlags() & kPerformUnloadDependencyTracking))
        transfer.Transfer(m_Component, "m_Component", kHideInEditorMask | kStrongPPtrMask | kDontAnimateMask);
    transfer.Transfer(m_Layer, "m_Layer");
    std::string name;
    if constexpr (!TransferFunction::IsReading())
        name = m_Name.c_str();
    transfer.Transfer(name, "m_Name");
    if constexpr (TransferFunction::IsReading())
        m_Name.Assign(name.c_str(), GetMemoryLabel());
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

// ---------------------------------------------------------------------------------
// Component list

// Entries present but unresolvable are skipped by every operation below, and so is an entry
// whose object is not of the class the entry records.
Component* GameObject::LoadComponentAt(size_t index)
{
    LazyObjectPtr<Component>& entry = m_Component[index].second;
    if (!entry.HoldsInstanceID())
        return entry.Get();
    const int32_t instanceId = entry.GetInstanceID();
    Component* component = PPtr<Component>(instanceId);
    // Looked up again: the read may have appended to the list (appends keep the indices).
    m_Component[index].second = component;
    return component;
}

Component* GameObject::ResolveComponentAt(size_t index)
{
    Component* component = LoadComponentAt(index);
    const int32_t classId = m_Component[index].first;
    // The recorded class is nearly always the object's own: that case needs no table look-up.
    if (component != nullptr && component->GetCachedClassID() != classId &&
        !component->IsDerivedFromClassID(classId))
        return nullptr;
    return component;
}

void GameObject::AddComponentInternal(Component* component)
{
    m_Component.emplace_back(component->GetClassID(), LazyObjectPtr<Component>(component));
    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    component->AwakeAfterLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    AnnounceAddedComponent(component);
}

void GameObject::JoinComponent(Component* component)
{
    m_Component.emplace_back(component->GetClassID(), LazyObjectPtr<Component>(component));
    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    UpdateSupportedMessages();
}

void GameObject::AnnounceAddedComponent(Component* component)
{
    MessageData data = MessageData::FromObject(component, ClassID(Component));
    SendMessage(kOnDidAddComponent, data);
    UpdateSupportedMessages();
}

void GameObject::AttachComponent(Component* component)
{
    m_Component.emplace_back(component->GetClassID(), LazyObjectPtr<Component>(component));
    component->SetGameObjectInternal(this);
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || index >= GetComponentCount())
        return;
    Component* component = ResolveComponentAt(index);
    m_Component.erase(m_Component.begin() + index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    UpdateSupportedMessages();
}

Component* GameObject::GetComponentAtIndex(int index)
{
    if (index < 0 || index >= GetComponentCount())
        return nullptr;
    return ResolveComponentAt(index);
}

int GameObject::GetComponentIndex(Component* component)
{
    for (int i = 0; i < GetComponentCount(); ++i)
        if (ResolveComponentAt(i) == component)
            return i;
    return -1;
}

Component* GameObject::QueryComponentByExactClassId(int32_t classId)
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].first == classId)
            return ResolveComponentAt(i);
    return nullptr;
}

Component* GameObject::QueryComponentDerivedFrom(int32_t classId)
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (IsDerivedFrom(m_Component[i].first, classId))
            return ResolveComponentAt(i);
    return nullptr;
}

Transform* GameObject::QueryTransform()
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (IsTransformKind(m_Component[i].first))
            return static_cast<Transform*>(ResolveComponentAt(i));
    return nullptr;
}

uint32_t GameObject::CountComponentsDerivedFrom(int32_t classId)
{
    uint32_t count = 0;
    for (const ComponentPair& entry : m_Component)
        if (IsDerivedFrom(entry.first, classId))
            ++count;
    return count;
}

void GameObject::SwapComponentEntries(int a, int b)
{
    std::swap(m_Component[a], m_Component[b]);
}

// ---------------------------------------------------------------------------------
// Activation

bool GameObject::ComputeIsActive()
{
    m_IsActiveCached = (m_IsActive && !IsPersistent()) ? 1 : 0;
    if (Transform* transform = QueryTransform())
    {
        Transform* parent = transform->GetParent();
        if (parent != nullptr && m_IsActiveCached == 1)
        {
            GameObject* parentGO = parent->GetGameObjectPtr();
            m_IsActiveCached = (parentGO != nullptr && parentGO->IsActive()) ? 1 : 0;
        }
    }
    return m_IsActiveCached != 0;
}

void GameObject::RunActivationPass(int32_t mode)
{
    ASSERT_MAIN_THREAD("GameObject activation");
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    ActivateAwakeRecursive(mode, queue);
    queue.AwakeAllOrdered(kActivateAwakeFromLoad);
}

void GameObject::ActivateAwakeRecursive(int32_t mode, AwakeAfterLoadQueue& queue)
{
    if (m_IsActivating)
    {
        ErrorStringObject("GameObject is already being activated or deactivated.", GetInstanceID());
        return;
    }
    m_IsActivating = true;

    bool changed;
    bool nowActive;
    const uint8_t old = m_IsActiveCached;
    if (old == kActiveUnknown)
    {
        nowActive = IsActive();
        changed = true;
    }
    else
    {
        m_IsActiveCached = kActiveUnknown;
        nowActive = IsActive();
        changed = (old != 0) != nowActive;
    }

    // Children first, so every game object's components follow its descendants'.
    if (Transform* transform = QueryTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            Transform* child = transform->GetChild(i);
            GameObject* childGO = child != nullptr ? child->GetGameObjectPtr() : nullptr;
            if (childGO != nullptr)
                childGO->ActivateAwakeRecursive(mode, queue);
        }
    }

    if (changed)
    {
        for (int i = 0; i < GetComponentCount(); ++i)
        {
            Component* component = ResolveComponentAt(i);
            if (component == nullptr)
                continue;
            if (nowActive)
            {
                component->SetGameObjectInternal(this);
                queue.Add(*component);
            }
            else
                component->Deactivate(mode);
        }
        if (nowActive)
            LinkIntoActiveList();
        else
            m_ActiveGONode.Unlink();
    }
    m_IsActivating = false;
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    m_IsActive = true;
    RunActivationPass(kDefaultAwakeFromLoad);
}

void GameObject::Deactivate(int32_t mode)
{
    if (IsActive())
    {
        m_IsActive = false;
        RunActivationPass(mode);
    }
    else
        m_IsActive = false;
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(0);
}

void GameObject::TransformParentHasChanged()
{
    if (m_IsActiveCached == kActiveUnknown)
        return;
    RunActivationPass(0);
}

void GameObject::WillDestroyGameObject()
{
    m_IsDestroying = true;
    const size_t count = m_Component.size();
    for (size_t i = 0; i < count && i < m_Component.size(); ++i)
        if (Component* component = ResolveComponentAt(i))
            component->WillDestroyComponent();
}

void GameObject::LinkIntoActiveList()
{
    m_ActiveGONode.Unlink();
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (lists == nullptr || !IsActive())
        return;
    m_ActiveGONode.InsertBefore(m_Tag != 0 ? lists->tagged : lists->untagged);
}

// ---------------------------------------------------------------------------------
// Attributes and messages

void GameObject::SetLayer(uint32_t layer)
{
    if (layer >= 32)
    {
        ErrorStringObject(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]", 0);
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessage(kOnLayersChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    LinkIntoActiveList();
    MessageData data;
    SendMessage(kOnLayersChanged, data);
}

void GameObject::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    MessageHandler* table = GetMessageHandlerTable();
    if (table == nullptr || !table->IsBuilt() || message.messageId < 0)
        return;
    const int32_t instanceId = GetInstanceID();
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        const int32_t classId = m_Component[i].first;
        if (!table->HasMessageBit(classId, message.messageId))
            continue;
        Component* component = ResolveComponentAt(i);
        if (component == nullptr)
            continue;
        const uint64_t erases = GetInstanceIdEraseCount();
        table->HandleMessage(component, classId, message.messageId, data);
        // A handler may have destroyed this game object (and its components) at once.
        if (!StillThere(this, instanceId, erases))
            return;
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    MessageHandler* table = GetMessageHandlerTable();
    if (table == nullptr || !table->IsBuilt() || message.messageId < 0)
        return false;
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t classId = m_Component[i].first;
        if (!table->HasMessageBit(classId, message.messageId))
            continue;
        Component* component = ResolveComponentAt(i);
        if (component != nullptr && table->WillHandle(component, classId, message.messageId))
            return true;
    }
    return false;
}

uint32_t GameObject::ComputeSupportedMessages()
{
    uint32_t mask = 0;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = ResolveComponentAt(i))
            mask |= component->GetSupportedMessages();
    return mask;
}

void GameObject::UpdateSupportedMessages()
{
    const uint32_t old = m_SupportedMessages;
    m_SupportedMessages = 0;
    if (m_IsDestroying)
        return;
    m_SupportedMessages = ComputeSupportedMessages();
    if (m_SupportedMessages == old)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = ResolveComponentAt(i))
            component->SupportedMessagesDidChange(m_SupportedMessages);
}

// ---------------------------------------------------------------------------------
// Component

Component::Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

void Component::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    m_GameObject.Get();
}

const char* Component::GetName() const
{
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return GetClassName();
}

void Component::SetName(const char* name)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
}

void Component::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessage(message, data);
}

template <class TransferFunction> void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (!(transfer.GetFlags() & kPerformUnloadDependencyTracking))
        transfer.Transfer(m_GameObject, "m_GameObject",
                          kHideInEditorMask | kStrongPPtrMask | kDontAnimateMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(GameObject)
ZEMRA_IMPLEMENT_SERIALIZE(Component)
} // namespace Zemra
