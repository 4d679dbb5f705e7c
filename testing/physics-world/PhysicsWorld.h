#pragma once
// The physics world of a process that runs many inputs or iterations: the first call runs
// the game-code and physics start-up up to the game-code level and puts a time manager and a
// physics manager in their slots; later calls do nothing. Nothing stops it: the process ends.

namespace PhysicsTesting
{
void StartPhysicsWorldOnce();
} // namespace PhysicsTesting
