#pragma once
// Component queries and object searches asked by script code: a script type becomes a
// query (a native class ID, or a script class matched on script behaviours), the query
// walks a game object's components (and its children or parents), and the results go back
// as wrappers in arrays or generic lists. Main thread only.

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
// A native class ID (>= 0), or a script class matched on script behaviours.
struct ComponentQuery
{
    int32_t classId = -1;
    ScriptingClassPtr scriptClass = nullptr;

    [[nodiscard]] bool IsScript() const { return classId < 0; }
};

using ComponentList = std::vector<Component*>;

ComponentQuery ComponentQueryFromScriptingClass(ScriptingClassPtr klass);
// Camera (20) and Animation (111) match their exact class only; others match derived ones.
[[nodiscard]] bool ComponentMatchesClassID(int32_t entryClassId, int32_t classId);

[[nodiscard]] bool FindFirstComponentOfClassID(GameObject& gameObject, bool includeInactive, int32_t classId,
                                               Component*& result);
[[nodiscard]] bool FindFirstScriptComponentOfClass(GameObject& gameObject, bool includeInactive,
                                                   ScriptingClassPtr klass, Component*& result);
// The first match of the query on the game object, looked for whatever its activity;
// null for a null class.
Component* FindComponentByScriptingClass(GameObject& gameObject, ScriptingClassPtr klass);
// A null type raises ArgumentException "Type cannot be null.".
zrt::Object* GetComponentByScriptingType(GameObject& gameObject, zrt::Object* systemType);
zrt::Object* GetComponentWrapperByScriptingClass(GameObject& gameObject, ScriptingClassPtr klass);

// Appending collectors: this game object; then each child's subtree in child order; or
// this game object and then each ancestor up to the root. A game object is looked at when
// includeInactive is set or it is active in the hierarchy; the walks go on past one skipped.
void CollectComponentsOfClassID(GameObject& gameObject, bool includeInactive, int32_t classId,
                                ComponentList& out);
void CollectScriptComponentsOfClass(GameObject& gameObject, bool includeInactive, ScriptingClassPtr klass,
                                    ComponentList& out);
void CollectComponentsOfClassIDInChildren(GameObject& gameObject, bool includeInactive, int32_t classId,
                                          ComponentList& out);
void CollectScriptComponentsInChildren(GameObject& gameObject, bool includeInactive, ScriptingClassPtr klass,
                                       ComponentList& out);
void CollectComponentsOfClassIDInParents(GameObject& gameObject, bool includeInactive, int32_t classId,
                                         ComponentList& out);
void CollectScriptComponentsInParents(GameObject& gameObject, bool includeInactive, ScriptingClassPtr klass,
                                      ComponentList& out);

// Collects by (recursive, reverse): this game object, its children, or its parents; the
// answer is the result's element class (the type's class for a typed array, else
// Component's script class).
ScriptingClassPtr GetComponentsImplementation(GameObject& gameObject, zrt::Object* systemType,
                                              bool isGenericTypeArray, bool recursive, bool includeInactive,
                                              bool reverse, ComponentList& out);
ScriptingArrayPtr GetComponentsAsArray(GameObject& gameObject, zrt::Object* systemType,
                                       bool isGenericTypeArray, bool recursive, bool includeInactive,
                                       bool reverse);
// Fills a List`1 (`_items` kept when long enough, its tail nulled; `_size`; `_version` + 1).
// A null list raises ArgumentException "The results list cannot be null".
void GetComponentsIntoList(GameObject& gameObject, zrt::Object* searchType, zrt::Object* listElementType,
                           bool recursive, bool includeInactive, bool reverse, zrt::Object* resultList);

// The live objects of the type: mode 1 the scene's (active, not stored in files, no
// DontSave), mode 2 every one. Null with a logged error for a bad type.
ScriptingArrayPtr FindAllObjectsOfType(zrt::Object* systemType, int32_t mode);
// A managed array of the class holding the references in order.
ScriptingArrayPtr CreateScriptingArrayFromObjects(zrt::Object* const* references, size_t count,
                                                  ScriptingClassPtr klass);
} // namespace Zemra
