#pragma once
// Immediate destruction of engine objects with its refusals, and the searches and
// broadcasts over game objects that the player and the scripting API use. Main thread
// only.

#include "Runtime/GameCode/GameObject.h"

#include <string>
#include <vector>

namespace Zemra
{
// Destroys any engine object now. force skips the check that no other component depends
// on a component (engine code removing its own components passes true). Refusals are
// logged and leave the object alive.
void DestroyObjectHighLevel(Object* object, bool force = false);
// Destroys the object (DestroyObjectHighLevel, not forced) from the delayed calls after a
// fixed step or after Update, once `delay` seconds of game time have passed; a delay of 0
// at the manager's next run. Nothing without a delayed-call manager.
void DestroyObjectDelayed(Object* object, float delay);
// Destroys a game object, its components and its whole subtree in one batch, children
// before parents. A game object in the middle of (de)activation survives with its subtree,
// detached from the hierarchy.
void DestroyGameObjectHierarchy(GameObject& gameObject);

// Delivers an engine message to every game object active in the hierarchy, in ascending
// instance-ID order. Handlers may destroy or deactivate game objects: only those still
// alive and active at their turn receive it; game objects they create do not.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data);
// Active game objects with the tag, in the order they were linked. Tag 0 finds nothing.
void FindGameObjectsWithTag(uint32_t tag, std::vector<GameObject*>& result);
// The first enabled Camera on an active "MainCamera"-tagged game object, or null.
Component* FindMainCamera();
// The first component of exactly the class on the game object or its nearest ancestor.
Component* FindComponentInParents(GameObject& gameObject, int32_t classId);
// The object when it is a script behaviour, else null.
Component* AsMonoBehaviour(Object* object);
// "name (type)", the type being the script class's full name for a script behaviour and
// "ZemraEngine." with the class name otherwise; "null" for none.
std::string GetObjectDescriptionString(Object* object);
} // namespace Zemra
