#pragma once
// The engine's ray-cast interface over the main scene (RaycastInterface.h), made by the
// physics start-up and destroyed by its shutdown.

class IRaycast;

namespace Zemra
{
IRaycast* CreatePhysicsRaycast();
void DestroyPhysicsRaycast(IRaycast* raycast);
} // namespace Zemra
