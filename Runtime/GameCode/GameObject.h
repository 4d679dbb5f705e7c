#pragma once
// Game objects and components: the scene entity with its ordered component list, layer,
// tag and activity, and the base of every component.
//
// Every game object carries one Transform, kept first in its list; the Transforms link
// game objects into the hierarchy, and a game object is active in the hierarchy only
// when its own flag is set and its parent is active in the hierarchy. Main thread only.

#include "Runtime/Allocator/DynamicArray.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/SharedConstString.h"

#include <cstdint>
#include <utility>
#include <vector>

class AwakeAfterLoadQueue;

namespace Zemra
{
class GameObject;
class Component;
class Transform;

// A caller-owned result array of object pointers (may borrow the caller's storage).
using DynamicArrayPtr = DynamicArray<Object*>;

// A node of one of the two circular active game object lists. A head node has no owner.
struct ActiveListNode
{
    ActiveListNode* previous = nullptr;
    ActiveListNode* next = nullptr;
    GameObject* owner = nullptr;

    [[nodiscard]] bool IsLinked() const { return next != nullptr; }
    void Unlink();
    // Appends this node before the head (at the end of the list).
    void InsertBefore(ActiveListNode& head);
};

// Game objects active in the hierarchy, tagged ones (tag != 0) in a list of their own.
struct ActiveGameObjectLists
{
    ActiveListNode tagged;
    ActiveListNode untagged;
};
// Null outside GameObject's class start-up and clean-up.
ActiveGameObjectLists* GetActiveGameObjectLists();

class GameObject : public EditorExtension
{
    ZEMRA_DECLARE_OBJECT(GameObject, GameObject, EditorExtension, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    // The entry's class ID is the component's class ID when the entry was made; queries
    // and message dispatch test it instead of the component.
    using ComponentPair = std::pair<int32_t, LazyObjectPtr<Component>>;
    using Container = std::vector<ComponentPair>;

    GameObject(MemoryLabel label, ObjectCreationMode mode);
    ~GameObject() override;

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(uint32_t flags) override;

    static void StaticInitialize();
    static void StaticCleanup();

    // Component list.
    // Joins the list, takes the game object's hide flags, wakes (mode 8 on an active game
    // object, else 0) and is announced with "OnDidAddComponent".
    void AddComponentInternal(Component* component);
    // The same in two halves, for a component set up between joining and waking
    // (AddComponentUncheckedWithScript wakes it once, when it is complete): JoinComponent joins
    // the list, takes the hide flags and updates the message mask; AnnounceAddedComponent sends
    // "OnDidAddComponent" and updates the mask again.
    void JoinComponent(Component* component);
    void AnnounceAddedComponent(Component* component);
    void AttachComponent(Component* component);
    void RemoveComponentAtIndex(int index);
    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    int32_t GetComponentClassIDAtIndex(int index) const { return m_Component[index].first; }
    Component* GetComponentAtIndex(int index);
    int GetComponentIndex(Component* component);
    Component* QueryComponentByExactClassId(int32_t classId);
    Component* QueryComponentDerivedFrom(int32_t classId);
    Transform* QueryTransform();
    uint32_t CountComponentsDerivedFrom(int32_t classId);
    template <class T> T* QueryComponent()
    {
        return CheckedObjectCast<T>(QueryComponentDerivedFrom(T::kClassID));
    }
    Container& GetComponentContainerInternal() { return m_Component; }
    // For class 114 the first script behaviour whose managed instance is of the
    // MonoScript's class (or derived); otherwise the first component derived from the class.
    Component* GetComponentByClassOrScript(int32_t classId, int32_t monoScript);
    // Components derived from the class, own ones before the descendants', depth first;
    // without includeInactive nothing of a game object inactive in the hierarchy.
    void CollectComponentsInChildren(bool includeInactive, int32_t classId, DynamicArrayPtr& result);
    // Components of exactly the class over the whole subtree, whatever its activity.
    void CollectComponentsOfClass(int32_t classId, DynamicArrayPtr& result);
    // Exchanges two entries (used to put the Transform first).
    void SwapComponentEntries(int a, int b);

    // Activation. Known after the first question until the hierarchy's activity changes.
    [[nodiscard]] bool IsActive()
    {
        if (m_IsActiveCached != kActiveUnknown)
            return m_IsActiveCached != 0;
        return ComputeIsActive();
    }
    [[nodiscard]] bool IsSelfActive() const { return m_IsActive; }
    // Where IsActive reads, for passes that ask for it ahead.
    const void* GetActivityAddress() const { return &m_IsActiveCached; }
    [[nodiscard]] bool IsActiveCacheKnown() const { return m_IsActiveCached != kActiveUnknown; }
    [[nodiscard]] bool IsActivating() const { return m_IsActivating; }
    [[nodiscard]] bool IsDestroying() const { return m_IsDestroying; }
    void Activate();
    void Deactivate(int32_t mode);
    void SetActive(bool active);
    void TransformParentHasChanged();
    void WillDestroyGameObject();

    // Attributes.
    uint32_t GetLayer() const { return m_Layer; }
    void SetLayer(uint32_t layer);
    uint16_t GetTag() const { return m_Tag; }
    void SetTag(uint16_t tag);
    void SetIsStaticNoOp(bool) {}
    // Sets the own flag without an activation pass (building data in code and tests).
    void SetSelfActiveInternal(bool active) { m_IsActive = active; }

    // Messages to components.
    void SendMessage(const MessageIdentifier& message, MessageData& data);
    [[nodiscard]] bool WillHandleMessage(const MessageIdentifier& message);
    void UpdateSupportedMessages();
    uint32_t GetSupportedMessages() const { return m_SupportedMessages; }

    void LinkIntoActiveList();
    const ActiveListNode& GetActiveListNode() const { return m_ActiveGONode; }

    // Leaves one Transform-kind component, first in the list.
    void EnsureSingleTransformFirst(bool preferPlainTransform, bool force);

private:
    static constexpr uint8_t kActiveUnknown = 255;

    // Works the activity out from the own flag and the parents' and keeps it.
    [[nodiscard]] bool ComputeIsActive();
    // The OR of the supported-message masks of the components (a missing one is skipped).
    uint32_t ComputeSupportedMessages();
    void RunActivationPass(int32_t mode);
    void ActivateAwakeRecursive(int32_t mode, AwakeAfterLoadQueue& queue);
    void AddTransformFirstUnchecked();
    // The component of entry `index`, read from its file when it is not loaded yet. A read runs
    // the component's load-time checks, which may append to this list (a damaged file's
    // component joins the game object it names) and so move its storage: callers walk the list
    // by index and hold no entry across the call.
    Component* LoadComponentAt(size_t index);
    // LoadComponentAt, or null when the object is not of the class the entry records (a
    // damaged file): the queries by class trust the recorded class.
    Component* ResolveComponentAt(size_t index);

    // The activity and flags first: the update passes read the activity of every behaviour's
    // game object.
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    uint8_t m_IsActiveCached;
    bool m_IsDestroying;
    bool m_IsActivating;
    uint32_t m_SupportedMessages;
    Container m_Component;
    SharedConstString m_Name;
    ActiveListNode m_ActiveGONode;
};

class Component : public EditorExtension
{
    ZEMRA_DECLARE_OBJECT(Component, Component, EditorExtension, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Component(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    const char* GetName() const override;
    void SetName(const char* name) override;

    // Notifications the component wants from its game object, as a bit mask.
    virtual uint32_t GetSupportedMessages() { return 0; }
    virtual void SupportedMessagesDidChange(uint32_t /*mask*/) {}
    virtual void WillDestroyComponent() {}
    // Modes: 0 plain deactivation, 2 the component is destroyed, 3 its game object is.
    virtual void Deactivate(int32_t /*mode*/) {}

    GameObject* GetGameObjectPtr() const { return m_GameObject.Get(); }
    // The game object when its address is already known, else null (nothing is resolved).
    const GameObject* PeekGameObject() const { return m_GameObject.GetIfResolved(); }
    GameObject& GetGameObject() const { return *m_GameObject.Get(); }
    int32_t GetGameObjectInstanceID() const { return m_GameObject.GetInstanceID(); }
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }
    [[nodiscard]] bool IsActive() const
    {
        GameObject* gameObject = GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActive();
    }

    void SendMessage(const MessageIdentifier& message, MessageData& data);

private:
    // Resolving writes the address back, also from const queries.
    mutable LazyObjectPtr<GameObject> m_GameObject;
};

// Swaps the real GameObject, Component, Transform, RectTransform, Behaviour, TimeManager,
// DelayedCallManager, TagManager and BuildSettings into the class registry; call before
// the objects level runs.
void RegisterGameCodeClasses();
// Registers the levels below (RegisterSerializedFileStartup), provides the game-code
// classes (RegisterGameCodeClasses) and registers the game-code level's steps (component
// requirement tables, tag and layer tables); the classes' statics start with the class
// start-up callbacks of the objects level.
void RegisterGameCodeStartup();
} // namespace Zemra
