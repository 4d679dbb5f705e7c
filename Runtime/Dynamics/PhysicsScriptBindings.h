#pragma once
// The scripting side of 3D physics: the internal calls of the scripting API's Physics,
// Rigidbody, Collider and BoxCollider (value types by address, booleans as int32, `this` as
// a wrapper; a dead `this` raises NullReferenceException), and the script objects made from
// native records (ray hits, collisions).

#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Mono/InternalCallRegistration.h"

#include <cstddef>
#include <vector>

namespace zrt
{
class ArrayBase;
class Object;
} // namespace zrt

namespace Zemra
{
// A new script RaycastHit array, one element per hit in order, each collider replaced by its
// script object. Null when the engine API has no RaycastHit class.
zrt::ArrayBase* ConvertRaycastHitsToScripting(const std::vector<RaycastHit>& hits);
// A new script Collision for the side the record's side flag names (a CollisionRecord*);
// installed as the bridge's converter of collision messages.
zrt::Object* ConvertCollisionToScripting(void* record);
struct ControllerHitRecord;
class CharacterController;
// A new script ControllerColliderHit for one shape the controller's move touched (push flag 0).
// Null when the engine API has no ControllerColliderHit class.
zrt::Object* ConvertControllerHitToScripting(CharacterController& controller, const ControllerHitRecord& hit);

const EngineInternalCall* GetPhysicsInternalCalls(size_t& count);
// Hands the list to AddEngineInternalCallList: the area's start-up step at the game-code
// level, so the calls are in place before the script runtime starts.
void AddPhysicsInternalCalls();
} // namespace Zemra
