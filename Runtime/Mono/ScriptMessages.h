#pragma once
// Messages sent by name to the scripts of a game object: SendMessage (the game object's
// own script behaviours) and BroadcastMessage (the game object and its whole subtree); and the
// converters of the collision records that engine messages carry to scripts. Main thread only.

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/ScriptingBackend.h"

// Every script behaviour of an active game object whose class (or a base) has an instance
// method of that name is called with the argument (or null), in component order, enabled
// or not; the component count is read again after every call. Stops at once when a call
// destroyed the game object. True when at least one script had the method.
[[nodiscard]] bool SendMessageToScripts(Zemra::GameObject& gameObject, const char* methodName,
                                        zrt::Object* argument);
// SendMessageToScripts, then depth first over the children present before the first call;
// children destroyed meanwhile are skipped. True when any receiver was found.
[[nodiscard]] bool BroadcastMessageToScripts(Zemra::GameObject& gameObject, const char* methodName,
                                             zrt::Object* argument);

// Makes the script object a collision message hands to a script (a new Collision or
// Collision2D) from the physics module's native record. The physics modules fill the slot of
// their parameter kind (kMessageParameterCollision, kMessageParameterCollision2D) when they
// start and empty it when they stop; a message whose kind has no converter is not delivered
// to scripts.
using ScriptCollisionConverter = zrt::Object* (*)(void* record);
void SetScriptCollisionConverter(int32_t parameterKind, ScriptCollisionConverter converter);
// Null for an empty slot and for any other kind.
ScriptCollisionConverter GetScriptCollisionConverter(int32_t parameterKind);
