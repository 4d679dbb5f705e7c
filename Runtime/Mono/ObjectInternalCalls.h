#pragma once
// The internal calls of the object model: the native functions behind the scripting API's
// Object, Component, GameObject, Transform, Behaviour, MonoBehaviour, ScriptableObject and
// Coroutine methods. They join the bridge's own list (RegisterEngineInternalCalls).
//
// Conventions of these calls: `this` and object arguments arrive as wrappers; booleans as
// int32 (0 false); value types (Vector3, Quaternion, Matrix4x4) by address, and a value
// result through an address after the arguments; strings as script strings.

#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <cstddef>
#include <cstdint>

const EngineInternalCall* GetObjectModelInternalCalls(size_t& count);

// What the scripting API's constructor of GameObject and AddComponent(Type) reach.
namespace Zemra
{
class GameObject;
// The name, or "New Game Object" for none, with a Transform.
GameObject* CreateGameObjectFromScript(const char* name);
// A script behaviour for a MonoBehaviour class (its script made first when the scripting
// manager has none), else the native component named like the class; the wrapper, or null
// with the refusal logged.
zrt::Object* AddComponentFromScriptType(GameObject& gameObject, zrt::Object* systemType);
// The tag number of the name; an unknown name raises ZemraException "Tag: %s is not defined!".
uint16_t StringToTagChecked(const char* name);
} // namespace Zemra
