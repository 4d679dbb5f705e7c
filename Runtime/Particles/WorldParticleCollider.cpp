#include "Runtime/Particles/WorldParticleCollider.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/GameCode/RaycastInterface.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Serialize/Transfers.h"

namespace Zemra
{
template <class TransferFunction> void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    LayerMaskBitsField collidesWith{&m_CollidesWith};
    transfer.Transfer(collidesWith, "m_CollidesWith");
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}

ZEMRA_IMPLEMENT_SERIALIZE(WorldParticleCollider)

void WorldParticleCollider::Reset()
{
    Super::Reset();
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
    m_MinKillVelocity = 0.0f;
}

void WorldParticleCollider::CollideParticles(ParticleArray& particles, EmitterParticleInfo& info,
                                             float deltaTime)
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    // Local-space particles are brought into the world and back, without scale.
    const bool local = !info.useWorldSpace && transform != nullptr;
    Matrix4x4f toWorld, toLocal;
    if (local)
    {
        toWorld = transform->GetLocalToWorldMatrixNoScale();
        toLocal = transform->GetWorldToLocalMatrixNoScale();
    }
    size_t i = 0;
    while (i < particles.size())
    {
        EmitterParticle& particle = particles[i];
        const Vector3f position = local ? toWorld.MultiplyPoint3(particle.position) : particle.position;
        const Vector3f velocity = local ? toWorld.MultiplyVector3(particle.velocity) : particle.velocity;
        const Vector3f step = velocity * deltaTime;
        const float length = Magnitude(step);
        IRaycast* raycast = GetRaycastInterface();
        RaycastHitInfo hit;
        // Cast along the step from where the particle was before this frame's move, half its
        // size further.
        if (!(length >= 0.00001f) || raycast == nullptr ||
            !raycast->Raycast(RaycastRay{position - step, step / length}, m_CollidesWith, hit,
                              length + 0.5f * particle.size))
        {
            ++i;
            continue;
        }
        const Vector3f bounced = velocity * m_BounceFactor;
        const Vector3f reflected = bounced - hit.normal * (2.0f * Dot(bounced, hit.normal));
        const Vector3f lifted = hit.point + hit.normal * (0.51f * particle.size);
        particle.position = local ? toLocal.MultiplyPoint3(lifted) : lifted;
        particle.velocity = local ? toLocal.MultiplyVector3(reflected) : reflected;
        if (m_SendCollisionMessage)
            SendCollisionMessages(hit.colliderInstanceID);
        // The handlers may have changed the particles: work on the slot as it is now.
        if (i >= particles.size())
            break;
        EmitterParticle& hitParticle = particles[i];
        hitParticle.energy -= m_CollisionEnergyLoss;
        if (hitParticle.energy <= 0.0f || SqrMagnitude(reflected) < m_MinKillVelocity * m_MinKillVelocity)
        {
            KillParticle(particles, i);
            continue;
        }
        info.bounds.Encapsulate(hitParticle.position);
        ++i;
    }
}

void WorldParticleCollider::SendCollisionMessages(int32_t colliderInstanceID)
{
    Object* hitObject = PPtrToObject(colliderInstanceID);
    auto* collider = hitObject != nullptr && hitObject->IsDerivedFromClassID(ClassID(Component))
                         ? static_cast<Component*>(hitObject)
                         : nullptr;
    if (collider == nullptr)
        return;
    // Handlers run in the middle of the particle loop: they may not destroy objects at once.
    const int32_t disallow = GetDisallowImmediateDestroy();
    SetDisallowImmediateDestroy(1);
    MessageData toSelf = MessageData::FromObject(collider->GetGameObjectPtr(), ClassID(GameObject));
    SendMessage(kOnParticleCollision, toSelf);
    MessageData toCollider = MessageData::FromObject(GetGameObjectPtr(), ClassID(GameObject));
    collider->SendMessage(kOnParticleCollision, toCollider);
    SetDisallowImmediateDestroy(disallow);
}
} // namespace Zemra
