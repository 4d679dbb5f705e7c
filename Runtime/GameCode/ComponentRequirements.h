#pragma once
// Which components a game object may hold, and every checked change of its component
// list: the built-in requirement, conflict and multiplicity tables, the checked add that
// adds missing required components first, the script components' own rules, creating a
// game object with named components, and the check before a component is removed.
//
// Refusals of the add and remove checks are returned as text in the caller's error
// string; the caller decides whether to log it. Main thread only.

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/ScriptComponentQueries.h"
#include "base/Utilities/Expected.h"

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace Zemra
{
// The tables' containers exist between these two; they are filled once, on the first
// query, after all classes are registered. RegisterComponentRequirementStartup makes them a
// step of the game-code start-up level.
namespace ComponentRequirementTables
{
void StaticInitialize();
void StaticCleanup();
} // namespace ComponentRequirementTables
void RegisterComponentRequirementStartup();
// Fills the tables from the registered classes (the first query calls it).
void BuildComponentRequirementTables();

const std::set<int32_t>& GetComponentRequirements(int32_t classId);
const std::set<int32_t>& GetComponentConflicts(int32_t classId);
[[nodiscard]] bool AllowsMultipleComponents(int32_t classId);

// The first component of the list whose class derives from one of classId's conflicts.
Component* FindConflictingComponent(GameObject& gameObject, int32_t classId);
[[nodiscard]] bool CanAddAnotherComponentOfClass(GameObject& gameObject, int32_t classId);

// One planned addition: a native class, or class 114 with its script class.
struct ComponentToAdd
{
    int32_t classId;
    ScriptingClassPtr scriptClass;
};
using ComponentsToAdd = std::vector<ComponentToAdd>;

// The checked add: required components are added first, the requested one last and
// answered (null on refusal or when its own addition failed).
Component* AddComponent(GameObject& gameObject, int32_t classId, ScriptingClassPtr scriptClass,
                        std::string& error);
// A native class name (an optional "ZemraEngine." prefix is dropped) or a script class name.
Component* AddComponentByName(GameObject& gameObject, const char* name, std::string& error);
// Adds each name up to the end or a null entry; failures are logged.
void AddComponentsByNames(GameObject& gameObject, std::initializer_list<const char*> names);
// Adds one component without the table checks; error may be null (failures stay silent).
Component* AddComponentUnchecked(GameObject& gameObject, int32_t classId, ScriptingClassPtr scriptClass,
                                 std::string* error);
Component* AddComponentUncheckedWithScript(GameObject& gameObject, int32_t classId,
                                           ScriptingClassPtr scriptClass, int32_t monoScript,
                                           std::string* error);
// Whether the component (with what it requires, listed in addList in the order to add them) may
// be added; the reason when not.
Status CanAddComponent(GameObject& gameObject, int32_t classId, ScriptingClassPtr scriptClass,
                       ComponentsToAdd& addList, ComponentsToAdd& plannedList);
Status CheckRequiredClassIsConcrete(GameObject& gameObject, int32_t classId);

// A new, active game object made in code, then the named components added to it.
GameObject* CreateGameObjectWithComponents(const char* name,
                                           std::initializer_list<const char*> componentNames);
GameObject* CreateGameObjectWithHideFlags(const char* name, bool activate, uint32_t hideFlags,
                                          std::initializer_list<const char*> componentNames);

// Whether the component may be removed; the reason when not (empty for a component on no game
// object, which has nothing to report).
Status CanRemoveComponent(Component& component);
// A script behaviour's script name with " (Script)", otherwise the class name.
std::string GetComponentDisplayName(Component& component);

// The script class of a script behaviour; null for anything else or without a script layer.
ScriptingClassPtr GetScriptClassOfComponent(Component& component);
} // namespace Zemra
