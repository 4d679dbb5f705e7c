#pragma once
// The ends and beginnings of objects that script code asks for: Destroy (delayed through
// the delayed calls, behaviours switched off at once), DestroyImmediate, and scriptable
// objects made by type, by class name, or bound after a script's `new`. Main thread only.

#include "Runtime/Mono/ScriptingBackend.h"

#include <cstdint>

class Object;
namespace Zemra
{
class GameObject;
class Behaviour;
} // namespace Zemra

// Refused (logged) outside a playing world; nothing for a reference that no longer
// resolves. With no delay a behaviour is disabled at once, a game object's behaviours and
// its direct children's too; the destruction itself comes from the delayed calls.
void DestroyObjectFromScript(int32_t instanceId, float delay);
void DestroyObjectFromScriptImmediate(Object* object);
void DisableBehavioursOfGameObject(Zemra::GameObject& gameObject);
// The object when its class derives from Behaviour, else null.
Zemra::Behaviour* GetBehaviourFromReference(Object* object);

// The managed instance of a new scriptable object (a MonoBehaviour without game object),
// reset and woken; null (logged for names) when it cannot be made.
zrt::Object* CreateScriptableObjectFromType(zrt::Object* systemType);
zrt::Object* CreateScriptableObjectFromName(const char* className);
// Binds a scriptable object that script code made with `new` (a warning is logged); a
// bound one is left alone.
void CreateScriptableObjectForManagedInstance(zrt::Object* managed);
