#pragma once
// Start-up of the 3D physics area, with the game-code start-up below it. Call before the
// driver runs; the player and every test that needs physics call it:
//   - provides the classes Rigidbody, PhysicsManager, Collider, BoxCollider, ConstantForce and
//     PhysicMaterial; the PhysicsManager class start-up (objects level) starts the physics kit,
//     makes the scenes, installs the ray-cast interface, the bridge's collision converter and
//     the four per-frame hooks, and its clean-up releases them all;
//   - registers the game-code step "physics internal calls" (the scripting API's Physics,
//     Rigidbody, Collider and BoxCollider calls, in place before the script runtime starts).

namespace Zemra
{
void RegisterDynamicsStartup();
}
