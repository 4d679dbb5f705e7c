#pragma once
// Makes the particles of the legacy emitter on its game object bounce off the 3D physics
// world: after the animator moved them it casts a ray along each particle's last step, puts
// a particle that hit a collider back just in front of the surface with its velocity
// reflected and damped, takes some life from it, may kill it, and can report the contact to
// both game objects with "OnParticleCollision". Without physics particles pass through
// everything. The emitter calls it after the animator.

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Particles/EmitterParticle.h"

namespace Zemra
{
class WorldParticleCollider : public Component
{
    ZEMRA_DECLARE_OBJECT(WorldParticleCollider, WorldParticleCollider, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    WorldParticleCollider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    void Reset() override;
    void CollideParticles(ParticleArray& particles, EmitterParticleInfo& info, float deltaTime);

    float m_BounceFactor = 0.5f;           // share of the velocity kept by a bounce
    float m_CollisionEnergyLoss = 0.0f;    // seconds of life taken at each hit
    uint32_t m_CollidesWith = 0xFFFFFFFFu; // layer mask of the colliders hit
    bool m_SendCollisionMessage = false;
    float m_MinKillVelocity = 0.0f; // a particle slower than this after a hit dies

private:
    void SendCollisionMessages(int32_t colliderInstanceID);
};
} // namespace Zemra
