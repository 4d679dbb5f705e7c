#pragma once
// The 2D physics area's start-up: its classes (Physics2DSettings, whose class start-up starts
// the module, Rigidbody2D, Collider2D, BoxCollider2D, CircleCollider2D, PhysicsMaterial2D), its
// internal calls and the script form of its collision messages. Call before the driver runs.

namespace Zemra
{
void RegisterPhysics2DStartup();
} // namespace Zemra
