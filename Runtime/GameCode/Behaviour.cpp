#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/GameCode/GameCodeState.h"

#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/CurrentThread.h"

namespace Zemra
{
namespace
{
// How far ahead the update passes ask for the memory of the behaviours they call: the first
// bytes of the behaviour (those a call reads) four calls ahead, what they point to two ahead.
constexpr size_t kPrefetchObjects = 4;
constexpr size_t kPrefetchReferences = 2;
constexpr size_t kPrefetchObjectBytes = 56;

// Asks for what the calls a few slots after `slot` read (the slot four ahead must exist).
inline void PrefetchAhead(const BehaviourList& list, size_t slot)
{
    if (const Behaviour* ahead = list.At(slot + kPrefetchObjects).owner)
    {
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + kPrefetchObjectBytes);
    }
    if (const Behaviour* ahead = list.At(slot + kPrefetchReferences).owner)
    {
        if (const void* script = ahead->GetScriptingObject())
            __builtin_prefetch(script);
        if (const GameObject* gameObject = ahead->PeekGameObject())
            __builtin_prefetch(gameObject->GetActivityAddress());
    }
}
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
    GameCodeState* state = EnsureGameCodeState();
    if (state == nullptr)
        return;
    state->behaviours = std::make_unique<BehaviourManager>();
    state->fixedBehaviours = std::make_unique<FixedBehaviourManager>();
    state->lateBehaviours = std::make_unique<LateBehaviourManager>();
    state->updates = std::make_unique<UpdateManager>();
}

void Behaviour::StaticCleanup()
{
    GameCodeState* state = GetGameCodeState();
    if (state == nullptr)
        return;
    state->behaviours.reset();
    state->fixedBehaviours.reset();
    state->lateBehaviours.reset();
    state->updates.reset();
}

BehaviourManager* GetBehaviourManagerPtr()
{
    GameCodeState* state = GetGameCodeState();
    return state != nullptr ? state->behaviours.get() : nullptr;
}
FixedBehaviourManager* GetFixedBehaviourManagerPtr()
{
    GameCodeState* state = GetGameCodeState();
    return state != nullptr ? state->fixedBehaviours.get() : nullptr;
}
LateBehaviourManager* GetLateBehaviourManagerPtr()
{
    GameCodeState* state = GetGameCodeState();
    return state != nullptr ? state->lateBehaviours.get() : nullptr;
}
UpdateManager* GetUpdateManagerPtr()
{
    GameCodeState* state = GetGameCodeState();
    return state != nullptr ? state->updates.get() : nullptr;
}

// ---------------------------------------------------------------------------------
// Managers

void BehaviourList::CloseUp()
{
    if (m_ClearedCount == 0)
        return;
    size_t kept = 0;
    for (const Entry& entry : m_Entries)
    {
        if (entry.node == nullptr)
            continue;
        entry.node->slot = static_cast<uint32_t>(kept);
        m_Entries[kept++] = entry;
    }
    m_Entries.resize(kept);
    m_SlotCount = kept;
    m_ClearedCount = 0;
}

void BehaviourList::MoveAllTo(BehaviourList& target)
{
    for (const Entry& entry : m_Entries)
        if (entry.node != nullptr)
            target.Append(*entry.node);
    m_Entries.clear();
    m_SlotCount = 0;
    m_DirectCount = 0;
    m_ClearedCount = 0;
}

void BehaviourList::Clear()
{
    for (const Entry& entry : m_Entries)
        if (entry.node != nullptr)
            entry.node->list = nullptr;
    m_Entries.clear();
    m_SlotCount = 0;
    m_DirectCount = 0;
    m_ClearedCount = 0;
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        entry.second.active.Clear();
        entry.second.pending.Clear();
    }
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    Lists& lists = m_Lists[executionOrder];
    node.RemoveFromList();
    // Behaviours switched on and off between passes leave cleared slots here.
    if (lists.pending.GetClearedCount() > lists.pending.GetSlotCount() / 2)
        lists.pending.CloseUp();
    lists.pending.Append(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.RemoveFromList();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
    {
        BehaviourList& active = entry.second.active;
        if (m_PassDepth == 0)
            active.CloseUp();
        // The whole pending list, in order, goes to the end of the active list.
        entry.second.pending.MoveAllTo(active);
    }
}

template <void (Behaviour::*Hook)()> void BaseBehaviourManager::CommonUpdate()
{
    ASSERT_MAIN_THREAD("Updating behaviours");
    IntegrateLists();
    ++m_PassDepth;
    for (auto& entry : m_Lists)
    {
        // Slots are read again at every step: a call may remove behaviours (their slots are
        // cleared) and add them (to the pending lists, which the next pass takes in; a pass the
        // call runs appends them here). The slot count never falls while a pass runs: slots
        // close up only between passes.
        const BehaviourList& active = entry.second.active;
        size_t slot = 0;
        // The calls read each behaviour's object, its game object and its script object: asked
        // for a few behaviours ahead, they arrive during the calls before. While the slot four
        // ahead exists, so does the one two ahead.
        if (active.GetDirectCallCount() == 0)
        {
            // No direct calls (the calls may make some: they are taken from the next pass on).
            for (; slot + kPrefetchObjects < active.GetSlotCount(); ++slot)
            {
                PrefetchAhead(active, slot);
                if (Behaviour* behaviour = active.At(slot).owner)
                    (behaviour->*Hook)();
            }
        }
        for (size_t count; slot < (count = active.GetSlotCount());)
        {
            const BehaviourList::Entry& entry = active.At(slot);
            // Entries with direct calls run in one go (with their own look-ahead) up to the
            // first one they do not run; one that runs none has made no call.
            if (const auto run = entry.direct.run)
            {
                const size_t stopped = run(active, slot);
                if (stopped != slot)
                {
                    slot = stopped;
                    continue;
                }
            }
            if (slot + kPrefetchObjects < count)
                PrefetchAhead(active, slot);
            if (Behaviour* behaviour = entry.owner)
                (behaviour->*Hook)();
            ++slot;
        }
    }
    --m_PassDepth;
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
