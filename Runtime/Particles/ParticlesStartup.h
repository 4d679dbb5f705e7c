#pragma once
// Start-up of the legacy particle area, with the mesh area (and rendering, game code below it)
// registered first. Call before the driver runs; the player and every test that needs
// particles call it:
//   - provides ParticleEmitter, EllipsoidParticleEmitter, MeshParticleEmitter,
//     ParticleAnimator, ParticleRenderer, WorldParticleCollider and Pipeline; the classes
//     with a random generator seed it at their start-up and re-seed it after every level load;
//   - registers the game-code step "legacy particles": the LegacyParticles frame hook
//     "particle emitters" (UpdateAllParticleEmitters), the MeshFilter hook that keeps mesh
//     emitters on their filter's mesh, and the scripting API's ParticleEmitter call.

namespace Zemra
{
void RegisterParticlesStartup();
// The classes and the game-code step alone, for fixtures that register the areas below
// class by class (testing/render).
void RegisterParticlesClasses();
} // namespace Zemra
