#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/Serialize/Transfers.h"

namespace Zemra
{
namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;
} // namespace

void ListNode::RemoveFromList()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

void ListNode::InsertAtEnd(ListNode& head)
{
    prev = head.prev;
    next = &head;
    head.prev->next = this;
    head.prev = this;
}

// ---------------------------------------------------------------------------------
// Behaviour

Behaviour::Behaviour(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Enabled(1), m_IsAdded(0)
{
}

template <class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kHideInEditorMask | kNotEditableMask);
    transfer.Align();
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateManagerState(IsActive());
}

void Behaviour::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateManagerState(IsActive());
}

void Behaviour::Deactivate(int32_t /*mode*/)
{
    if (m_IsAdded == 0)
        return;
    m_IsAdded = 0;
    RemoveFromManager();
}

void Behaviour::UpdateManagerState(bool active)
{
    // The flag is written before the virtual call, so a re-entrant call sees the new state.
    if (active)
    {
        if ((m_Enabled != 0) == (m_IsAdded != 0))
            return;
        if (m_Enabled != 0)
        {
            m_IsAdded = 1;
            AddToManager();
        }
        else
        {
            m_IsAdded = 0;
            RemoveFromManager();
        }
    }
    else if (m_IsAdded != 0)
    {
        m_IsAdded = 0;
        RemoveFromManager();
    }
}

void Behaviour::StaticInitialize()
{
    gBehaviourManager = new BehaviourManager;
    gFixedBehaviourManager = new FixedBehaviourManager;
    gLateBehaviourManager = new LateBehaviourManager;
    gUpdateManager = new UpdateManager;
}

void Behaviour::StaticCleanup()
{
    delete gBehaviourManager;
    gBehaviourManager = nullptr;
    delete gFixedBehaviourManager;
    gFixedBehaviourManager = nullptr;
    delete gLateBehaviourManager;
    gLateBehaviourManager = nullptr;
    delete gUpdateManager;
    gUpdateManager = nullptr;
}

BehaviourManager* GetBehaviourManagerPtr()
{
    return gBehaviourManager;
}
FixedBehaviourManager* GetFixedBehaviourManagerPtr()
{
    return gFixedBehaviourManager;
}
LateBehaviourManager* GetLateBehaviourManagerPtr()
{
    return gLateBehaviourManager;
}
UpdateManager* GetUpdateManagerPtr()
{
    return gUpdateManager;
}

// ---------------------------------------------------------------------------------
// Managers

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
        for (ListNode* head : {&entry.second.active, &entry.second.pending})
            while (head->next != head)
                head->next->RemoveFromList();
}

void BaseBehaviourManager::AddBehaviour(ListNode& node, int32_t executionOrder)
{
    Lists& lists = m_Lists[executionOrder];
    node.RemoveFromList();
    node.InsertAtEnd(lists.pending);
}

void BaseBehaviourManager::RemoveBehaviour(ListNode& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
    {
        ListNode& pending = entry.second.pending;
        ListNode& active = entry.second.active;
        if (pending.next == &pending)
            continue;
        // Splice the whole pending list, in order, to the end of the active list.
        ListNode* first = pending.next;
        ListNode* last = pending.prev;
        first->prev = active.prev;
        active.prev->next = first;
        last->next = &active;
        active.prev = last;
        pending.MakeEmptyHead();
    }
}

template <void (Behaviour::*Hook)()> void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    for (auto& entry : m_Lists)
    {
        ListNode& active = entry.second.active;
        if (active.next == &active)
            continue;
        // A temporary head takes over the active list; each node goes back to the active
        // list before its call, so removals and re-additions during the call are safe.
        ListNode temporary;
        temporary.prev = active.prev;
        temporary.next = active.next;
        temporary.prev->next = &temporary;
        temporary.next->prev = &temporary;
        active.MakeEmptyHead();
        while (temporary.next != &temporary)
        {
            ListNode* node = temporary.next;
            node->RemoveFromList();
            node->InsertAtEnd(active);
            (node->owner->*Hook)();
        }
        temporary.prev = nullptr;
        temporary.next = nullptr;
    }
}

void BehaviourManager::UpdateAll()
{
    CommonUpdate<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}

void UpdateManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

ZEMRA_IMPLEMENT_SERIALIZE(Behaviour)
} // namespace Zemra
