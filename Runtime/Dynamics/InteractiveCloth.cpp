#include "Runtime/Dynamics/InteractiveCloth.h"

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Serialize/Transfers.h"
#include "platform/physics-kit/PhysicsKit.h"

namespace Zemra
{
template <class TransferFunction> void ClothAttachment::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Collider, "m_Collider");
    transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
    transfer.Transfer(m_Tearable, "m_Tearable");
}

InteractiveCloth::InteractiveCloth(MemoryLabel label, ObjectCreationMode mode)
    : Cloth(label, mode), m_Friction(0.5f), m_Density(1.0f), m_Pressure(0.0f), m_CollisionResponse(0.0f),
      m_TearFactor(0.0f), m_AttachmentTearFactor(0.5f), m_AttachmentResponse(0.2f), m_Torn(false),
      m_CreationMesh(0)
{
}

template <class TransferFunction> void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Pressure, "m_Pressure");
    transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
    transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
    transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
    transfer.Transfer(m_TearFactor, "m_TearFactor");
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}

void InteractiveCloth::Reset()
{
    Super::Reset();
    m_Friction = 0.5f;
    m_Density = 1.0f;
    m_Pressure = 0.0f;
    m_CollisionResponse = 0.0f;
    m_TearFactor = 0.0f;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
    m_AttachedColliders.clear();
}

void InteractiveCloth::AwakeAfterLoad(int32_t mode)
{
    if (m_KitCloth != nullptr)
    {
        if (m_Mesh.GetInstanceID() != m_CreationMesh)
            Create();
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Super::AwakeAfterLoad(mode);
}

void InteractiveCloth::Create()
{
    ReleaseKitCloth();
    m_CreationMesh = m_Mesh.GetInstanceID();
    if (m_Mesh.IsNull())
        return;
    m_Torn = false;
    const bool tearable = m_TearFactor > 0.0f;
    if (!BuildClothMesh(true, false, tearable ? 2 : 1))
        return;

    PhysicsKit::ClothDesc desc;
    FillClothDescriptor(desc, true);
    desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    if (tearable)
        desc.tearFactor = m_TearFactor + 1.0f;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1.0f;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    if (m_Pressure > 0.0f)
        desc.flags |= PhysicsKit::kClothPressure;
    if (m_CollisionResponse > 0.0f)
        desc.flags |= PhysicsKit::kClothCollisionTwoWay;
    if (tearable)
        desc.flags |= PhysicsKit::kClothTearable;

    m_ClothScene = GetDynamicsScene();
    m_KitCloth =
        m_ClothScene != nullptr && desc.clothMesh != nullptr ? m_ClothScene->createCloth(desc) : nullptr;
    if (m_KitCloth == nullptr)
    {
        if (desc.clothMesh != nullptr)
            if (PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK())
                sdk->releaseClothMesh(*desc.clothMesh);
        m_ClothScene = nullptr;
        return;
    }
    for (const ClothAttachment& attachment : m_AttachedColliders)
        AttachToCollider(attachment.m_Collider, attachment.m_Tearable, attachment.m_TwoWayInteraction);
}

void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction)
{
    if (collider == nullptr)
        return;
    PhysicsKit::Shape* shape = collider->EnsureShape();
    if (shape != nullptr && m_KitCloth != nullptr)
        m_KitCloth->attachToShape(shape, (twoWayInteraction ? 1u : 0u) | (tearable ? 2u : 0u));
    m_WakeRequested = true;
}

void InteractiveCloth::NoticeTearing()
{
    if (m_KitCloth == nullptr || m_KitVertexCount <= m_ProcessedVertexCount)
        return;
    m_Torn = true;
    m_KitCloth->setFlags(m_KitCloth->getFlags() & ~uint32_t(PhysicsKit::kClothPressure));
}

void InteractiveCloth::FixedUpdate()
{
    Super::FixedUpdate();
    NoticeTearing();
}

void InteractiveCloth::UpdateRenderMesh()
{
    NoticeTearing();
    Super::UpdateRenderMesh();
}

void InteractiveCloth::PauseSimulation()
{
    Super::PauseSimulation();
    if (m_KitCloth != nullptr)
        m_KitCloth->setFlags(m_KitCloth->getFlags() | PhysicsKit::kClothStatic |
                             PhysicsKit::kClothDisableCollision);
}

void InteractiveCloth::ResumeSimulation()
{
    Super::ResumeSimulation();
    if (m_KitCloth != nullptr)
        m_KitCloth->setFlags(m_KitCloth->getFlags() &
                             ~uint32_t(PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision));
}

void InteractiveCloth::SetFriction(float friction)
{
    StoreParameter(m_Friction, CheckParameter(friction, false, true));
    if (m_KitCloth != nullptr)
        m_KitCloth->setFriction(m_Friction);
}

void InteractiveCloth::SetDensity(float density)
{
    StoreParameter(m_Density, CheckParameter(density, true, false));
    if (m_KitCloth != nullptr && m_KitCloth->getDensity() != m_Density)
        Create();
}

void InteractiveCloth::SetPressure(float pressure)
{
    StoreParameter(m_Pressure, CheckParameter(pressure, false, false));
    if (m_KitCloth == nullptr)
        return;
    const bool on = m_Pressure > 0.0f && !m_Torn;
    if (on)
        m_KitCloth->setPressure(m_Pressure);
    m_KitCloth->setFlags(SwitchFlag(m_KitCloth->getFlags(), PhysicsKit::kClothPressure, on));
}

void InteractiveCloth::SetCollisionResponse(float response)
{
    StoreParameter(m_CollisionResponse, CheckParameter(response, false, false));
    if (m_KitCloth == nullptr)
        return;
    const bool on = m_CollisionResponse > 0.0f;
    if (on)
        m_KitCloth->setCollisionResponseCoefficient(m_CollisionResponse);
    m_KitCloth->setFlags(SwitchFlag(m_KitCloth->getFlags(), PhysicsKit::kClothCollisionTwoWay, on));
}

void InteractiveCloth::SetTearFactor(float factor)
{
    StoreParameter(m_TearFactor, CheckParameter(factor, false, false));
    if (m_KitCloth == nullptr)
        return;
    const bool tearable = m_TearFactor > 0.0f;
    if (tearable != ((m_KitCloth->getFlags() & PhysicsKit::kClothTearable) != 0))
        Create();
    else if (tearable)
        m_KitCloth->setTearFactor(m_TearFactor + 1.0f);
}

void InteractiveCloth::SetAttachmentTearFactor(float factor)
{
    StoreParameter(m_AttachmentTearFactor, CheckParameter(factor, false, false));
    if (m_KitCloth != nullptr && m_AttachmentTearFactor > 0.0f)
        m_KitCloth->setAttachmentTearFactor(m_AttachmentTearFactor + 1.0f);
}

void InteractiveCloth::SetAttachmentResponse(float response)
{
    StoreParameter(m_AttachmentResponse, CheckParameter(response, false, true));
    if (m_KitCloth != nullptr)
        m_KitCloth->setAttachmentResponseCoefficient(m_AttachmentResponse);
}

ZEMRA_IMPLEMENT_SERIALIZE(InteractiveCloth)
} // namespace Zemra
