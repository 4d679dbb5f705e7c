#include "Runtime/Dynamics/Cloth.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/Dynamics/DynamicsState.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/XorshiftRandom.h"
#include "base/Utilities/Log.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <cmath>

namespace Zemra
{
namespace
{
constexpr float kClothWakeCounter = 0.4f;
} // namespace

Cloth::Cloth(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BendingStiffness(0.0f), m_StretchingStiffness(1.0f), m_Damping(0.0f),
      m_Thickness(0.2f), m_UseGravity(true), m_SelfCollision(false), m_KitCloth(nullptr),
      m_ClothScene(nullptr), m_RendererPauses(0), m_EngineSleep(false), m_WakeRequested(false),
      m_ProcessedVertexCount(0), m_KitVertexCount(0), m_RenderVertexCount(0), m_ProcessedIndexCount(0),
      m_KitIndexCount(0), m_RenderIndexCount(0), m_KitParentIndexCount(0), m_BuiltVertexCount(0),
      m_RenderVertexArray(&m_Vertices), m_RenderNormalArray(&m_Normals), m_RenderIndexArray(&m_Indices),
      m_FixedNode(this)
{
}

Cloth::~Cloth()
{
    m_FixedNode.RemoveFromList();
    ReleaseKitCloth();
}

void Cloth::InitializeClass()
{
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Register(&Cloth::ResetRandomAcceleration);
}

void Cloth::CleanupClass()
{
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Unregister(&Cloth::ResetRandomAcceleration);
}

void Cloth::ResetRandomAcceleration()
{
    if (DynamicsState* area = GetDynamicsState())
        area->clothRandom.Seed(1);
}

template <class TransferFunction> void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    transfer.Align();
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration", kVectorValueMetaFlag);
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration", kVectorValueMetaFlag);
}

void Cloth::Reset()
{
    Super::Reset();
    m_BendingStiffness = 0.0f;
    m_StretchingStiffness = 1.0f;
    m_Damping = 0.0f;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = m_RandomAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
}

void Cloth::SetMesh(Mesh* mesh)
{
    m_Mesh = mesh;
}

void Cloth::AwakeAfterLoad(int32_t mode)
{
    if (m_KitCloth != nullptr)
    {
        SetThickness(m_Thickness);
        SetBendingStiffness(m_BendingStiffness);
        SetStretchingStiffness(m_StretchingStiffness);
        SetDamping(m_Damping);
        SetUseGravity(m_UseGravity);
        SetSelfCollision(m_SelfCollision);
    }
    Super::AwakeAfterLoad(mode);
    if (IsActive())
    {
        if (m_KitCloth != nullptr)
            m_WakeRequested = true;
        else
            Create();
    }
    else
        ReleaseKitCloth();
    if (GetPauseCount() != 0)
        PauseSimulation();
}

void Cloth::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    ReleaseKitCloth();
}

void Cloth::AddToManager()
{
    // Before the script behaviours of order 0.
    GetFixedBehaviourManager().AddBehaviour(m_FixedNode, -1);
}

void Cloth::RemoveFromManager()
{
    m_FixedNode.RemoveFromList();
}

Vector3f Cloth::NextAcceleration() const
{
    // Three draws, x first; each scales the random part by 1 - 2f, f in [0, 1].
    // One generator for every cloth of the run; a zero one (all draws zero) outside a run.
    DynamicsState* area = GetDynamicsState();
    XorshiftRandom none = DynamicsState::ZeroClothRandom();
    XorshiftRandom& generator = area != nullptr ? area->clothRandom : none;
    float random[3];
    for (float& f : random)
        f = 1.0f - 2.0f * (float(generator.Next() & 0x7FFFFFu) * 1.192093e-7f);
    return Vector3f(m_ExternalAcceleration.x + m_RandomAcceleration.x * random[0],
                    m_ExternalAcceleration.y + m_RandomAcceleration.y * random[1],
                    m_ExternalAcceleration.z + m_RandomAcceleration.z * random[2]);
}

void Cloth::FixedUpdate()
{
    if (m_KitCloth != nullptr)
    {
        m_KitCloth->setExternalAcceleration(NextAcceleration());
        if (m_WakeRequested && !m_EngineSleep)
            m_KitCloth->wakeUp(kClothWakeCounter);
    }
    m_WakeRequested = false;
}

void Cloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Super::SetEnabled(enabled);
    ApplyPauseState();
}

void Cloth::SetPausedByRenderer(bool paused)
{
    m_RendererPauses += paused ? 1 : -1;
    ApplyPauseState();
}

void Cloth::ApplyPauseState()
{
    if (m_KitCloth == nullptr)
        return;
    if (GetPauseCount() != 0)
        PauseSimulation();
    else
        ResumeSimulation();
}

void Cloth::PauseSimulation()
{
    if (m_KitCloth == nullptr || m_KitCloth->isSleeping())
        return;
    m_EngineSleep = true;
    m_KitCloth->putToSleep();
}

void Cloth::ResumeSimulation()
{
    if (!m_EngineSleep)
        return;
    m_EngineSleep = false;
    if (m_KitCloth != nullptr)
        m_KitCloth->wakeUp(kClothWakeCounter);
}

float Cloth::CheckParameter(float value, bool aboveZero, bool atMostOne)
{
    if (aboveZero ? value <= 0.0f : value < 0.0f)
    {
        ErrorString(aboveZero ? "value must be greater than 0" : "value must be greater than or equal to 0");
        return 0.0f;
    }
    if (atMostOne && value > 1.0f)
    {
        ErrorString("value must be smaller than or equal to 1");
        return 1.0f;
    }
    return value;
}

uint32_t Cloth::SwitchFlag(uint32_t flags, uint32_t flag, bool on)
{
    return on ? flags | flag : flags & ~flag;
}

void Cloth::StoreParameter(float& field, float value)
{
    if (value != field || std::isnan(value))
        m_WakeRequested = true;
    field = value;
}

void Cloth::SetThickness(float thickness)
{
    StoreParameter(m_Thickness, CheckParameter(thickness, true, false));
    if (m_KitCloth != nullptr)
    {
        m_KitCloth->setThickness(m_Thickness);
        m_KitCloth->setSelfCollisionThickness(m_Thickness);
    }
}

void Cloth::SetBendingStiffness(float stiffness)
{
    StoreParameter(m_BendingStiffness, CheckParameter(stiffness, false, true));
    if (m_KitCloth == nullptr)
        return;
    if (m_BendingStiffness > 0.0f)
        m_KitCloth->setBendingStiffness(m_BendingStiffness);
    m_KitCloth->setFlags(
        SwitchFlag(m_KitCloth->getFlags(), PhysicsKit::kClothBending, m_BendingStiffness > 0.0f));
}

void Cloth::SetStretchingStiffness(float stiffness)
{
    StoreParameter(m_StretchingStiffness, CheckParameter(stiffness, true, true));
    if (m_KitCloth != nullptr)
        m_KitCloth->setStretchingStiffness(m_StretchingStiffness);
}

void Cloth::SetDamping(float damping)
{
    StoreParameter(m_Damping, CheckParameter(damping, false, true));
    if (m_KitCloth == nullptr)
        return;
    if (m_Damping > 0.0f)
        m_KitCloth->setDampingCoefficient(m_Damping);
    m_KitCloth->setFlags(SwitchFlag(m_KitCloth->getFlags(), PhysicsKit::kClothDamping, m_Damping > 0.0f));
}

void Cloth::SetUseGravity(bool use)
{
    if (use != m_UseGravity)
        m_WakeRequested = true;
    m_UseGravity = use;
    if (m_KitCloth != nullptr)
        m_KitCloth->setFlags(SwitchFlag(m_KitCloth->getFlags(), PhysicsKit::kClothGravity, use));
}

void Cloth::SetSelfCollision(bool selfCollision)
{
    if (selfCollision != m_SelfCollision)
        m_WakeRequested = true;
    m_SelfCollision = selfCollision;
    if (m_KitCloth != nullptr)
        m_KitCloth->setFlags(
            SwitchFlag(m_KitCloth->getFlags(), PhysicsKit::kClothSelfCollision, selfCollision));
}

void Cloth::ReleaseKitCloth()
{
    if (m_KitCloth != nullptr)
    {
        PhysicsKit::ClothMesh* mesh = m_KitCloth->getClothMesh();
        m_KitCloth->getScene().releaseCloth(*m_KitCloth);
        if (mesh != nullptr)
            if (PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK())
                sdk->releaseClothMesh(*mesh);
        m_KitCloth = nullptr;
        m_ClothScene = nullptr;
    }
    m_ProcessedVertexCount = m_KitVertexCount = m_RenderVertexCount = 0;
    m_ProcessedIndexCount = m_KitIndexCount = m_RenderIndexCount = 0;
}

ZEMRA_IMPLEMENT_SERIALIZE(Cloth)
} // namespace Zemra
