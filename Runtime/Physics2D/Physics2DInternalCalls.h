#pragma once
// The internal calls of the scripting API's Physics2D (ray casts, the 3D ray against 2D
// colliders, point overlaps), Collider2D (trigger flag, attached rigid body) and BoxCollider2D
// (size and centre), and the script form of a 2D collision message's record. Conventions as
// the other engine calls: booleans as int32, value types by address, engine objects as their
// script wrappers.

#include "Runtime/Mono/InternalCallRegistration.h"
#include "platform/script-runtime/ScriptRuntime.h"

namespace Zemra
{
// Hands the list to AddEngineInternalCallList (before the script runtime starts).
void AddPhysics2DInternalCalls();
// A new script Collision2D for a contact record (ContactRecord2D), seen from the side the
// record's swap flag names; null without the script classes.
zrt::Object* ConvertCollision2DToScripting(void* record);
} // namespace Zemra
