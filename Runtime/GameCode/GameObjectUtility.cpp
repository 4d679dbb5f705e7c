#include "Runtime/GameCode/GameObjectUtility.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/ScriptComponentQueries.h"
#include "Runtime/GameCode/Transform.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <set>

namespace Zemra
{
namespace
{
constexpr const char kDestroyedTwice[] = "Destroying object multiple times. Don't use DestroyImmediate on "
                                         "the same object in OnDisable or OnDestroy.";
constexpr const char kGameObjectActivating[] =
    "Cannot destroy GameObject while it is being activated or deactivated.";
constexpr int32_t kMainCameraTag = 5;

// The game objects of a Transform's children, taken before anything below may reparent them.
std::vector<GameObject*> ChildGameObjects(GameObject& gameObject)
{
    std::vector<GameObject*> children;
    if (Transform* transform = gameObject.QueryTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* childGO = child->GetGameObjectPtr())
                    children.push_back(childGO);
    return children;
}

bool IsStillThe(int32_t instanceId, const Object* object)
{
    return FindObjectNoLock(instanceId) == object;
}

void DestroyComponentHighLevel(Component& component, bool force)
{
    ScriptComponentQueries* queries = GetScriptComponentQueries();
    if (queries != nullptr && component.IsDerivedFromClassID(ClassID(MonoBehaviour)) &&
        queries->WasToldWillDestroy(component))
    {
        ErrorStringObject(kDestroyedTwice, 0);
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        DeleteObject(&component);
        return;
    }
    if (GetDisallowImmediateDestroy() != 0)
    {
        ErrorStringObject(
            "Destroying components immediately is not permitted during physics trigger/contact, "
            "animation event callbacks or OnValidate. You must use Destroy instead.",
            component.GetInstanceID());
        return;
    }
    if (gameObject->IsDestroying())
    {
        ErrorStringObject(kDestroyedTwice, 0);
        return;
    }
    if (gameObject->IsActivating())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.",
                          gameObject->GetInstanceID());
        return;
    }
    if (!force)
    {
        if (const Status removable = CanRemoveComponent(component); !removable)
        {
            if (!removable.Error().empty())
                ErrorStringObject(removable.Error().c_str(), component.GetInstanceID());
            return;
        }
    }
    if (component.GetClassID() == ClassID(RectTransform))
    {
        ErrorStringObject(
            FormatString("Can't destroy RectTransform component of '%s'. If you want to destroy the "
                         "game object, please call 'Destroy' on the game object instead. Destroying "
                         "the RectTransform component is not allowed.",
                         gameObject->GetName()),
            component.GetInstanceID());
        return;
    }
    const int32_t instanceId = component.GetInstanceID();
    if (gameObject->IsActive())
    {
        component.Deactivate(2);
        if (!IsStillThe(instanceId, &component))
            return;
    }
    component.WillDestroyComponent();
    if (!IsStillThe(instanceId, &component))
        return;
    const int index = gameObject->GetComponentIndex(&component);
    if (index == -1)
        ErrorStringObject("Component Removing internal failure", 0);
    else
        gameObject->RemoveComponentAtIndex(index);
    DeleteObject(&component);
}

void DestroyGameObjectHighLevel(GameObject& gameObject)
{
    if (GetDisallowImmediateDestroy() != 0)
    {
        ErrorStringObject(
            "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
            "animation event callbacks or OnValidate. You must use Destroy instead.",
            gameObject.GetInstanceID());
        return;
    }
    if (gameObject.IsDestroying())
    {
        ErrorStringObject(kDestroyedTwice, 0);
        return;
    }
    Transform* transform = gameObject.QueryTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    GameObject* parentGO = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    if (gameObject.IsActivating() || (parentGO != nullptr && parentGO->IsActivating()))
    {
        ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}

// Each game object before its children; one in (de)activation is left out with its subtree.
void PrepareForDestruction(GameObject& gameObject, std::set<GameObject*>& skipped, size_t& count)
{
    if (gameObject.IsActivating())
    {
        ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
        skipped.insert(&gameObject);
        return;
    }
    gameObject.WillDestroyGameObject();
    count += static_cast<size_t>(gameObject.GetComponentCount()) + 1;
    for (GameObject* child : ChildGameObjects(gameObject))
        PrepareForDestruction(*child, skipped, count);
}

void AddToDestroyList(Object* object, std::vector<Object*>& list, size_t capacity)
{
    if (object != nullptr && list.size() < capacity)
        list.push_back(object);
}

// Each game object after its children: its components in list order, then itself.
void CollectForDestruction(GameObject& gameObject, const std::set<GameObject*>& skipped,
                           std::vector<Object*>& list, size_t capacity)
{
    if (skipped.count(&gameObject) != 0)
    {
        if (Transform* transform = gameObject.QueryTransform())
        {
            transform->RemoveFromParent(true);
            // It outlives its parent: it must not keep pointing at it.
            transform->SetParentInternal(nullptr);
        }
        ErrorStringObject(kGameObjectActivating, gameObject.GetInstanceID());
        return;
    }
    for (GameObject* child : ChildGameObjects(gameObject))
        CollectForDestruction(*child, skipped, list, capacity);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        AddToDestroyList(gameObject.GetComponentAtIndex(i), list, capacity);
    AddToDestroyList(&gameObject, list, capacity);
}

void AppendComponentsDerivedFrom(GameObject& gameObject, int32_t classId, DynamicArrayPtr& result)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), classId))
            if (Component* component = gameObject.GetComponentAtIndex(i))
                result.push_back(component);
}
} // namespace

// ---------------------------------------------------------------------------------
// Destruction

void DestroyObjectHighLevel(Object* object, bool force)
{
    ASSERT_MAIN_THREAD("DestroyObjectHighLevel");
    if (object == nullptr)
        return;
    if (object->IsDerivedFromClassID(ClassID(Component)))
    {
        if (auto* component = dynamic_cast<Component*>(object))
        {
            DestroyComponentHighLevel(*component, force);
            return;
        }
    }
    else if (object->IsDerivedFromClassID(ClassID(GameObject)))
    {
        DestroyGameObjectHighLevel(*static_cast<GameObject*>(object));
        return;
    }
    if (object->IsDerivedFromClassID(ClassID(AssetBundle)))
    {
        ErrorStringObject(
            "Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
            "destroy an asset bundle.",
            object->GetInstanceID());
        return;
    }
    DeleteObject(object);
}

namespace
{
void DelayedDestroyCallback(Object* object, void*)
{
    DestroyObjectHighLevel(object, false);
}
} // namespace

void DestroyObjectDelayed(Object* object, float delay)
{
    ASSERT_MAIN_THREAD("DestroyObjectDelayed");
    if (DelayedCallManager* delayedCalls = GetDelayedCallManagerPtr())
        delayedCalls->CallDelayed(&DelayedDestroyCallback, object, delay, nullptr, 0.0f, nullptr,
                                  kDelayedCallFixedStep | kDelayedCallFrame);
}

void DestroyGameObjectHierarchy(GameObject& root)
{
    root.Deactivate(3);
    std::set<GameObject*> skipped;
    size_t count = 0;
    PrepareForDestruction(root, skipped, count);
    if (Transform* transform = root.QueryTransform())
        transform->RemoveFromParent(true);

    std::vector<Object*> list;
    list.reserve(count);
    CollectForDestruction(root, skipped, list, count);
    // One batch, children's objects first; DeleteObject detaches persistent objects.
    for (Object* object : list)
        DeleteObject(object);
}

// ---------------------------------------------------------------------------------
// Searches and broadcasts

void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data)
{
    ASSERT_MAIN_THREAD("SendMessageToEveryone");
    std::vector<Object*> gameObjects;
    FindObjectsOfClassId(ClassID(GameObject), &gameObjects, false);
    std::set<int32_t> active;
    for (Object* object : gameObjects)
        if (static_cast<GameObject*>(object)->IsActive())
            active.insert(object->GetInstanceID());
    for (int32_t instanceId : active)
    {
        auto* gameObject = static_cast<GameObject*>(FindObjectNoLock(instanceId));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessage(message, data);
    }
}

void FindGameObjectsWithTag(uint32_t tag, std::vector<GameObject*>& result)
{
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (lists == nullptr)
        return;
    for (ActiveListNode* node = lists->tagged.next; node != &lists->tagged; node = node->next)
        if (node->owner->GetTag() == tag)
            result.push_back(node->owner);
}

Component* FindMainCamera()
{
    std::vector<GameObject*> tagged;
    FindGameObjectsWithTag(kMainCameraTag, tagged);
    for (GameObject* gameObject : tagged)
    {
        auto* camera = dynamic_cast<Behaviour*>(gameObject->QueryComponentByExactClassId(ClassID(Camera)));
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

Component* FindComponentInParents(GameObject& gameObject, int32_t classId)
{
    GameObject* current = &gameObject;
    while (current != nullptr)
    {
        if (Component* component = current->QueryComponentByExactClassId(classId))
            return component;
        Transform* transform = current->QueryTransform();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

Component* AsMonoBehaviour(Object* object)
{
    if (object == nullptr || !object->IsDerivedFromClassID(ClassID(MonoBehaviour)))
        return nullptr;
    return dynamic_cast<Component*>(object);
}

std::string GetObjectDescriptionString(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string type = std::string("ZemraEngine.") + object->GetClassName();
    ScriptComponentQueries* queries = GetScriptComponentQueries();
    if (object->GetClassID() == ClassID(MonoBehaviour) && queries != nullptr)
    {
        if (Component* behaviour = AsMonoBehaviour(object))
            if (ScriptingClassPtr klass = queries->GetBehaviourScriptClass(*behaviour))
            {
                const std::string space = queries->GetClassNamespace(klass);
                type =
                    space.empty() ? queries->GetClassName(klass) : space + "." + queries->GetClassName(klass);
            }
    }
    return FormatString("%s (%s)", object->GetName(), type.c_str());
}

// ---------------------------------------------------------------------------------
// Component searches of GameObject

Component* GameObject::GetComponentByClassOrScript(int32_t classId, int32_t monoScript)
{
    if (classId != ClassID(MonoBehaviour))
        return QueryComponentDerivedFrom(classId);
    ScriptComponentQueries* queries = GetScriptComponentQueries();
    if (queries == nullptr || monoScript == 0)
        return nullptr;
    ScriptingClassPtr klass = queries->GetMonoScriptClass(monoScript);
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (!IsDerivedFrom(GetComponentClassIDAtIndex(i), ClassID(MonoBehaviour)))
            continue;
        Component* component = GetComponentAtIndex(i);
        ScriptingClassPtr instanceClass =
            component != nullptr ? queries->GetBehaviourInstanceClass(*component) : nullptr;
        if (instanceClass != nullptr && queries->IsSubclassOf(instanceClass, klass))
            return component;
    }
    return nullptr;
}

void GameObject::CollectComponentsInChildren(bool includeInactive, int32_t classId, DynamicArrayPtr& result)
{
    if (includeInactive || IsActive())
        AppendComponentsDerivedFrom(*this, classId, result);
    for (GameObject* child : ChildGameObjects(*this))
        child->CollectComponentsInChildren(includeInactive, classId, result);
}

void GameObject::CollectComponentsOfClass(int32_t classId, DynamicArrayPtr& result)
{
    for (int i = 0; i < GetComponentCount(); ++i)
        if (GetComponentClassIDAtIndex(i) == classId)
            if (Component* component = GetComponentAtIndex(i))
                result.push_back(component);
    for (GameObject* child : ChildGameObjects(*this))
        child->CollectComponentsOfClass(classId, result);
}
} // namespace Zemra
