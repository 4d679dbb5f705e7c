#pragma once
// Behaviours (components that can be switched on and off and take part in the per-frame
// passes) and the four update managers that run those passes.
//
// A behaviour is registered with its managers exactly while it is enabled and its game
// object is active in the hierarchy. The passes tolerate behaviours being added, removed,
// enabled or disabled by the calls they make: a behaviour added during a pass first runs
// in a later pass. Main thread only.

#include "Runtime/GameCode/GameObject.h"

#include <cstdint>
#include <map>

namespace Zemra
{
class Behaviour;

// Intrusive list element held by the managers; a head has no owner and an empty list's
// head points to itself. Both links are null while the node is in no list.
struct ListNode
{
    ListNode* prev = nullptr;
    ListNode* next = nullptr;
    Behaviour* owner = nullptr;

    explicit ListNode(Behaviour* nodeOwner = nullptr) : owner(nodeOwner) {}
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();
    // Links this node at the end of the list of `head`.
    void InsertAtEnd(ListNode& head);
    void MakeEmptyHead()
    {
        prev = this;
        next = this;
    }
};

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

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded != 0; }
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
    void AddBehaviour(ListNode& node, int32_t executionOrder);
    void RemoveBehaviour(ListNode& node);
    void IntegrateLists();

protected:
    // One pass calling `Hook` on each active behaviour; a constant hook makes each call a
    // plain virtual call.
    template <void (Behaviour::*Hook)()> void CommonUpdate();

private:
    struct Lists
    {
        Lists()
        {
            active.MakeEmptyHead();
            pending.MakeEmptyHead();
        }
        ListNode active;
        ListNode pending;
    };
    // Map nodes never move, so an order's heads stay valid while a pass runs.
    std::map<int32_t, Lists> m_Lists;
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
