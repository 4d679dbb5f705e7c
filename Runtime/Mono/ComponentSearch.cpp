#include "Runtime/Mono/ComponentSearch.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "base/Utilities/Log.h"

#include <algorithm>

namespace Zemra
{
namespace
{
// Room reserved before the first append.
constexpr size_t kInitialComponentCapacity = 10;
// Hide flag: not saved with the scene; the scene's searches skip such objects.
constexpr uint32_t kHideFlagDontSave = 4;
// Candidates are kept on the stack while 8 bytes each plus 15 stay within this many bytes.
constexpr size_t kStackCandidateBytes = 1999;
constexpr size_t kStackCandidates = (kStackCandidateBytes - 15) / 8;

void Append(ComponentList& out, Component* component)
{
    if (out.empty())
        out.reserve(kInitialComponentCapacity);
    out.push_back(component);
}

bool IsLookedAt(GameObject& gameObject, bool includeInactive)
{
    return includeInactive || gameObject.IsActive();
}

bool ScriptComponentMatches(Component* component, ScriptingClassPtr klass)
{
    auto* behaviour = static_cast<MonoBehaviour*>(component);
    ScriptingClassPtr own = behaviour ? behaviour->GetClass() : nullptr;
    return own && klass && Scripting::ClassIsSubclassOf(own, klass);
}

// Visits the matching components of one game object until `visit` answers false.
template <class Visit> bool VisitClassID(GameObject& gameObject, int32_t classId, Visit visit)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!ComponentMatchesClassID(gameObject.GetComponentClassIDAtIndex(i), classId))
            continue;
        if (Component* component = gameObject.GetComponentAtIndex(i))
            if (!visit(component))
                return false;
    }
    return true;
}

template <class Visit> bool VisitScript(GameObject& gameObject, ScriptingClassPtr klass, Visit visit)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != ClassID(MonoBehaviour))
            continue;
        Component* component = gameObject.GetComponentAtIndex(i);
        if (ScriptComponentMatches(component, klass) && !visit(component))
            return false;
    }
    return true;
}

template <class Collect> void WalkChildren(GameObject& gameObject, Collect collect)
{
    collect(gameObject);
    Transform* transform = gameObject.QueryTransform();
    if (!transform)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (GameObject* childObject = child->GetGameObjectPtr())
                WalkChildren(*childObject, collect);
}

template <class Collect> void WalkParents(GameObject& gameObject, Collect collect)
{
    for (GameObject* current = &gameObject; current;)
    {
        collect(*current);
        Transform* transform = current->QueryTransform();
        Transform* parent = transform ? transform->GetParent() : nullptr;
        current = parent ? parent->GetGameObjectPtr() : nullptr;
    }
}

void Collect(GameObject& gameObject, bool includeInactive, const ComponentQuery& query, bool recursive,
             bool reverse, ComponentList& out)
{
    if (!recursive)
    {
        if (query.IsScript())
            CollectScriptComponentsOfClass(gameObject, includeInactive, query.scriptClass, out);
        else
            CollectComponentsOfClassID(gameObject, includeInactive, query.classId, out);
    }
    else if (!reverse)
    {
        if (query.IsScript())
            CollectScriptComponentsInChildren(gameObject, includeInactive, query.scriptClass, out);
        else
            CollectComponentsOfClassIDInChildren(gameObject, includeInactive, query.classId, out);
    }
    else if (query.IsScript())
        CollectScriptComponentsInParents(gameObject, includeInactive, query.scriptClass, out);
    else
        CollectComponentsOfClassIDInParents(gameObject, includeInactive, query.classId, out);
}

// Whether the scene's search (mode 1) takes the object.
bool IsSceneObject(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (object.IsDerivedFromClassID(ClassID(GameObject)))
        return static_cast<GameObject&>(object).IsActive();
    if (!object.IsDerivedFromClassID(ClassID(Component)))
        return true;
    if (object.GetClassID() == ClassID(MonoBehaviour) &&
        static_cast<MonoBehaviour&>(object).GetScriptType() == kScriptTypeScriptableObject)
        return true;
    GameObject* gameObject = static_cast<Component&>(object).GetGameObjectPtr();
    return gameObject && gameObject->IsActive();
}

void* FieldAddress(zrt::Object* object, const char* name)
{
    ScriptingFieldPtr field = Scripting::ClassGetFieldFromName(Scripting::ObjectGetClass(object), name);
    return field ? reinterpret_cast<char*>(object) + Scripting::FieldGetOffset(field) : nullptr;
}
} // namespace

ComponentQuery ComponentQueryFromScriptingClass(ScriptingClassPtr klass)
{
    ComponentQuery query;
    ScriptingManager* manager = GetScriptingManagerPtr();
    const int32_t classId = manager && klass ? manager->ClassIDForScriptingClass(klass) : -1;
    if (classId >= 0)
        query.classId = classId;
    else
        query.scriptClass = klass;
    return query;
}

bool ComponentMatchesClassID(int32_t entryClassId, int32_t classId)
{
    if (entryClassId == classId)
        return true;
    if (classId == ClassID(Camera) || classId == ClassID(Animation))
        return false;
    return IsDerivedFrom(entryClassId, classId);
}

bool FindFirstComponentOfClassID(GameObject& gameObject, bool includeInactive, int32_t classId,
                                 Component*& result)
{
    result = nullptr;
    if (!IsLookedAt(gameObject, includeInactive))
        return false;
    VisitClassID(gameObject, classId,
                 [&result](Component* component)
                 {
                     result = component;
                     return false;
                 });
    return result != nullptr;
}

bool FindFirstScriptComponentOfClass(GameObject& gameObject, bool includeInactive, ScriptingClassPtr klass,
                                     Component*& result)
{
    result = nullptr;
    if (!IsLookedAt(gameObject, includeInactive))
        return false;
    VisitScript(gameObject, klass,
                [&result](Component* component)
                {
                    result = component;
                    return false;
                });
    return result != nullptr;
}

Component* FindComponentByScriptingClass(GameObject& gameObject, ScriptingClassPtr klass)
{
    if (!klass)
        return nullptr;
    const ComponentQuery query = ComponentQueryFromScriptingClass(klass);
    Component* result = nullptr;
    if (query.IsScript())
        (void)FindFirstScriptComponentOfClass(gameObject, true, query.scriptClass, result);
    else
        (void)FindFirstComponentOfClassID(gameObject, true, query.classId, result);
    return result;
}

zrt::Object* GetComponentByScriptingType(GameObject& gameObject, zrt::Object* systemType)
{
    if (!systemType)
        RaiseArgumentException("Type cannot be null.");
    return GetComponentWrapperByScriptingClass(gameObject, Scripting::ClassFromSystemType(systemType));
}

zrt::Object* GetComponentWrapperByScriptingClass(GameObject& gameObject, ScriptingClassPtr klass)
{
    return ScriptingObjectFromNative(FindComponentByScriptingClass(gameObject, klass));
}

void CollectComponentsOfClassID(GameObject& gameObject, bool includeInactive, int32_t classId,
                                ComponentList& out)
{
    if (IsLookedAt(gameObject, includeInactive))
        VisitClassID(gameObject, classId,
                     [&out](Component* component)
                     {
                         Append(out, component);
                         return true;
                     });
}

void CollectScriptComponentsOfClass(GameObject& gameObject, bool includeInactive, ScriptingClassPtr klass,
                                    ComponentList& out)
{
    if (IsLookedAt(gameObject, includeInactive))
        VisitScript(gameObject, klass,
                    [&out](Component* component)
                    {
                        Append(out, component);
                        return true;
                    });
}

void CollectComponentsOfClassIDInChildren(GameObject& gameObject, bool includeInactive, int32_t classId,
                                          ComponentList& out)
{
    WalkChildren(gameObject,
                 [&](GameObject& each) { CollectComponentsOfClassID(each, includeInactive, classId, out); });
}

void CollectScriptComponentsInChildren(GameObject& gameObject, bool includeInactive, ScriptingClassPtr klass,
                                       ComponentList& out)
{
    WalkChildren(gameObject, [&](GameObject& each)
                 { CollectScriptComponentsOfClass(each, includeInactive, klass, out); });
}

void CollectComponentsOfClassIDInParents(GameObject& gameObject, bool includeInactive, int32_t classId,
                                         ComponentList& out)
{
    WalkParents(gameObject,
                [&](GameObject& each) { CollectComponentsOfClassID(each, includeInactive, classId, out); });
}

void CollectScriptComponentsInParents(GameObject& gameObject, bool includeInactive, ScriptingClassPtr klass,
                                      ComponentList& out)
{
    WalkParents(gameObject,
                [&](GameObject& each) { CollectScriptComponentsOfClass(each, includeInactive, klass, out); });
}

ScriptingClassPtr GetComponentsImplementation(GameObject& gameObject, zrt::Object* systemType,
                                              bool isGenericTypeArray, bool recursive, bool includeInactive,
                                              bool reverse, ComponentList& out)
{
    ScriptingClassPtr klass = Scripting::ClassFromSystemType(systemType);
    if (klass)
        Collect(gameObject, includeInactive, ComponentQueryFromScriptingClass(klass), recursive, reverse,
                out);
    if (isGenericTypeArray)
        return klass;
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager && manager->GetClassIDTableSize() > size_t(ClassID(Component))
               ? manager->GetScriptingClassForClassID(ClassID(Component))
               : nullptr;
}

ScriptingArrayPtr GetComponentsAsArray(GameObject& gameObject, zrt::Object* systemType,
                                       bool isGenericTypeArray, bool recursive, bool includeInactive,
                                       bool reverse)
{
    ComponentList components;
    ScriptingClassPtr elementClass = GetComponentsImplementation(
        gameObject, systemType, isGenericTypeArray, recursive, includeInactive, reverse, components);
    if (!elementClass)
        elementClass = GetCoreScriptingClasses().component;
    if (!elementClass)
        return nullptr;
    ScriptingArrayPtr array = Scripting::ArrayNew(elementClass, 8, int32_t(components.size()));
    for (size_t i = 0; i < components.size(); ++i)
        Scripting::ArraySetObject(array, int32_t(i), ScriptingObjectFromNative(components[i]));
    return array;
}

void GetComponentsIntoList(GameObject& gameObject, zrt::Object* searchType, zrt::Object* listElementType,
                           bool recursive, bool includeInactive, bool reverse, zrt::Object* resultList)
{
    if (!resultList)
        RaiseArgumentException("The results list cannot be null");
    ComponentList components;
    GetComponentsImplementation(gameObject, searchType, true, recursive, includeInactive, reverse,
                                components);
    auto* items = static_cast<ScriptingArrayPtr*>(FieldAddress(resultList, "_items"));
    auto* size = static_cast<int32_t*>(FieldAddress(resultList, "_size"));
    auto* version = static_cast<int32_t*>(FieldAddress(resultList, "_version"));
    // An object without the list's fields is no list.
    if (!items || !size || !version)
        RaiseArgumentException("The results list cannot be null");
    const int32_t count = int32_t(components.size());
    if (Scripting::ArrayLength(*items) < count || !*items)
    {
        ScriptingClassPtr elementClass = Scripting::ClassFromSystemType(listElementType);
        if (!elementClass)
            RaiseArgumentException("Type cannot be null.");
        *items = Scripting::ArrayNew(elementClass, 8, count);
    }
    for (int32_t i = 0; i < count; ++i)
        Scripting::ArraySetObject(*items, i, ScriptingObjectFromNative(components[size_t(i)]));
    for (int32_t i = count; i < Scripting::ArrayLength(*items); ++i)
        Scripting::ArraySetObject(*items, i, nullptr);
    *size = count;
    *version += 1;
}

ScriptingArrayPtr FindAllObjectsOfType(zrt::Object* systemType, int32_t mode)
{
    ScriptingClassPtr klass = Scripting::ClassFromSystemType(systemType);
    if (!klass)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int32_t classId = GetNativeClassIDFromScriptingClass(klass);
    if (classId < 0 || FindClassRecord(classId) == nullptr)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from ZemraEngine.Object. "
                                "Type is ") +
                    Scripting::ClassGetName(klass) + ".");
        return nullptr;
    }
    std::vector<int32_t> ids;
    FindObjectIdsOfClassId(classId, &ids, true);

    zrt::Object* stackCandidates[kStackCandidates];
    std::vector<zrt::Object*> heapCandidates;
    zrt::Object** candidates = stackCandidates;
    if (ids.size() > kStackCandidates)
    {
        heapCandidates.resize(ids.size());
        candidates = heapCandidates.data();
    }
    size_t count = 0;
    for (int32_t id : ids)
    {
        Object* object = FindObjectNoLock(id);
        if (!object)
            continue;
        if ((object->GetHideFlags() & kHideFlagDontSave) && mode != 2)
            continue;
        if (mode == 1 && !IsSceneObject(*object))
            continue;
        zrt::Object* wrapper = ScriptingObjectFromNative(object);
        if (wrapper && Scripting::ClassIsSubclassOf(Scripting::ObjectGetClass(wrapper), klass))
            candidates[count++] = wrapper;
    }
    return CreateScriptingArrayFromObjects(candidates, count, klass);
}

ScriptingArrayPtr CreateScriptingArrayFromObjects(zrt::Object* const* references, size_t count,
                                                  ScriptingClassPtr klass)
{
    ScriptingArrayPtr array = Scripting::ArrayNew(klass, 8, int32_t(count));
    for (size_t i = 0; i < count; ++i)
        Scripting::ArraySetObject(array, int32_t(i), references[i]);
    return array;
}
} // namespace Zemra
