#pragma once
// Behaviours (components that can be switched on and off and take part in the per-frame
// passes) and the four update managers that run those passes.
//
// A behaviour is registered with its managers exactly while it is enabled and its game
// object is active in the hierarchy. The passes tolerate behaviours being added, removed,
// enabled or disabled by the calls they make: a behaviour added during a pass first runs
// in a later pass. Main thread only.

#include "Runtime/GameCode/GameObject.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Zemra
{
class Behaviour;

class BehaviourList;

// Intrusive list element; a head has no owner and an empty list's head points to itself.
// Both links are null while the node is in no list.
struct ListNode
{
    ListNode* prev = nullptr;
    ListNode* next = nullptr;
    Behaviour* owner = nullptr;

    explicit ListNode(Behaviour* nodeOwner = nullptr) : owner(nodeOwner) {}
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
    [[nodiscard]] bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
    // Links this node at the end of the list of `head`.
    void InsertAtEnd(ListNode& head);
    void MakeEmptyHead()
    {
        prev = this;
        next = this;
    }
};

// A pass's calls of behaviours made without their hooks: a class whose hook reads the same
// state at every call (its script object, method and game object) keeps that state in the
// list, next to the behaviour, so a pass reads the list and what the calls themselves need.
// `run` makes the calls from `slot` on while the entries there are its own and their state
// holds, and answers the first slot it did not run (`slot` itself when it ran none): the pass
// calls that one's hook. It reads the list again after every call, as the pass does.
struct BehaviourDirectCall
{
    size_t (*run)(const BehaviourList& list, size_t slot) = nullptr;
    void* target = nullptr;
    void* method = nullptr;
    GameObject* gameObject = nullptr;
};

// A behaviour's place in one of the behaviour managers' lists: the list and its slot there,
// the list null while the node is in none.
struct BehaviourListNode
{
    Behaviour* owner = nullptr;
    BehaviourList* list = nullptr;
    uint32_t slot = 0;

    explicit BehaviourListNode(Behaviour* nodeOwner = nullptr) : owner(nodeOwner) {}
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;
    [[nodiscard]] bool IsInList() const { return list != nullptr; }
    inline void RemoveFromList();
    // The call the passes make while the node stays in its list (a node taken into another
    // list starts without one); nothing while the node is in none.
    inline void SetDirectCall(const BehaviourDirectCall& direct);
};

// The nodes of one execution order in one manager, in order, as an array a pass walks by
// index: a removed node's slot is cleared (a pass passes over it) and the array closes up
// between passes. Appending and removing never move the other nodes.
class BehaviourList
{
public:
    struct Entry
    {
        BehaviourListNode* node;
        Behaviour* owner;
        BehaviourDirectCall direct;
    };

    void Append(BehaviourListNode& node)
    {
        node.list = this;
        node.slot = static_cast<uint32_t>(m_Entries.size());
        m_Entries.push_back(Entry{&node, node.owner, {}});
        m_SlotCount = m_Entries.size();
    }
    void Remove(BehaviourListNode& node)
    {
        SetDirectCall(node, {});
        m_Entries[node.slot] = Entry{nullptr, nullptr, {}};
        node.list = nullptr;
        ++m_ClearedCount;
    }
    void SetDirectCall(const BehaviourListNode& node, const BehaviourDirectCall& direct)
    {
        BehaviourDirectCall& kept = m_Entries[node.slot].direct;
        m_DirectCount += (direct.run != nullptr ? 1 : 0) - (kept.run != nullptr ? 1 : 0);
        kept = direct;
    }
    // Drops the cleared slots, keeping the order (no pass may be walking the list).
    void CloseUp();
    // Hands every node, in order, to `target` and leaves this list empty.
    void MoveAllTo(BehaviourList& target);
    // Takes every node out of the list.
    void Clear();
    size_t GetSlotCount() const { return m_SlotCount; }
    size_t GetClearedCount() const { return m_ClearedCount; }
    const Entry& At(size_t slot) const { return m_Entries[slot]; }
    // How many slots have a direct call: a pass over a list without any does not look for them.
    size_t GetDirectCallCount() const { return m_DirectCount; }

private:
    std::vector<Entry> m_Entries;
    // m_Entries.size(), which the passes read at every step, kept without the division.
    size_t m_SlotCount = 0;
    size_t m_DirectCount = 0;
    size_t m_ClearedCount = 0;
};

inline void BehaviourListNode::RemoveFromList()
{
    if (list != nullptr)
        list->Remove(*this);
}

inline void BehaviourListNode::SetDirectCall(const BehaviourDirectCall& direct)
{
    if (list != nullptr)
        list->SetDirectCall(*this, direct);
}

class Behaviour : public Component
{
    ZEMRA_DECLARE_OBJECT(Behaviour, Behaviour, Component, true)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Behaviour(MemoryLabel label, ObjectCreationMode mode);

    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool enabled);
    // Links (unlinks) the class's own nodes with the managers of the passes it needs.
    // Every concrete class defines both (the registry instantiates even abstract classes'
    // factories, so they cannot be pure).
    virtual void AddToManager() {}
    virtual void RemoveFromManager() {}

    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;

    [[nodiscard]] bool GetEnabled() const { return m_Enabled != 0; }
    [[nodiscard]] bool IsAddedToManager() const { return m_IsAdded != 0; }
    void UpdateManagerState(bool active);

    static void StaticInitialize();
    static void StaticCleanup();

private:
    uint8_t m_Enabled;
    uint8_t m_IsAdded;
};

class BaseBehaviourManager
{
public:
    virtual ~BaseBehaviourManager();
    virtual void Update() = 0;

    // Links the node at the end of the pending list of its execution order (ascending).
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    void RemoveBehaviour(BehaviourListNode& node);
    void IntegrateLists();

protected:
    // One pass calling `Hook` on each active behaviour; a constant hook makes each call a
    // plain virtual call.
    template <void (Behaviour::*Hook)()> void CommonUpdate();

private:
    struct Lists
    {
        BehaviourList active;
        BehaviourList pending;
    };
    // Map nodes never move, so an order's lists stay valid while a pass runs.
    std::map<int32_t, Lists> m_Lists;
    // Passes under way (a call may start another): the active lists close up only at 0.
    int32_t m_PassDepth = 0;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override { UpdateAll(); }
    void UpdateAll();
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// A second per-frame Update pass; no engine class registers with it.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Null outside Behaviour's class start-up and clean-up.
BehaviourManager* GetBehaviourManagerPtr();
FixedBehaviourManager* GetFixedBehaviourManagerPtr();
LateBehaviourManager* GetLateBehaviourManagerPtr();
UpdateManager* GetUpdateManagerPtr();
inline BehaviourManager& GetBehaviourManager()
{
    return *GetBehaviourManagerPtr();
}
inline FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *GetFixedBehaviourManagerPtr();
}
inline LateBehaviourManager& GetLateBehaviourManager()
{
    return *GetLateBehaviourManagerPtr();
}
inline UpdateManager& GetUpdateManager()
{
    return *GetUpdateManagerPtr();
}
} // namespace Zemra
