#include "Runtime/NavMesh/NavMeshObstacle.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/NavMesh/NavMeshBounds.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/Serialize/Transfers.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
constexpr float kObstacleMinimumSize = 1e-5f;

CrowdSimulation* LoadedCrowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr && manager->GetNavMeshQuery() != nullptr ? manager->GetCrowd() : nullptr;
}
} // namespace

NavMeshObstacle::NavMeshObstacle(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NavMeshObstacle::~NavMeshObstacle() = default;

void NavMeshObstacle::InitializeClass()
{
    RegisterMessageHandler(
        ClassID(NavMeshObstacle), kOnTransformChanged,
        [](Object* receiver, int32_t, MessageData& data)
        { static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(uint32_t(data.data.intValue)); },
        kOnTransformChanged.parameterClassId);
    RegisterMessageHandler(
        ClassID(NavMeshObstacle), kOnDidVelocityChange,
        [](Object* receiver, int32_t, MessageData& data)
        {
            if (data.data.pointerValue != nullptr)
                static_cast<NavMeshObstacle*>(receiver)->OnVelocityChanged(
                    *static_cast<const Vector3f*>(data.data.pointerValue));
        },
        kOnDidVelocityChange.parameterClassId);
}

template <class TransferFunction> void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
}

ZEMRA_IMPLEMENT_SERIALIZE(NavMeshObstacle)

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_MoveThreshold = 0.0f;
    m_Carve = false;
}

void NavMeshObstacle::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    Vector3f center, extent;
    if (GetGameObjectPtr() != nullptr && NavMeshLocalBounds(GetGameObject(), center, extent))
    {
        const Vector3f e = center + extent;
        SetRadius(std::max(e.x, e.z));
        SetHeight(2.0f * e.y);
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

void NavMeshObstacle::CheckConsistency()
{
    if (!(m_Radius > kObstacleMinimumSize))
        m_Radius = kObstacleMinimumSize;
    if (!(m_Height > kObstacleMinimumSize))
        m_Height = kObstacleMinimumSize;
    if (!(m_MoveThreshold > 0.0f))
        m_MoveThreshold = 0.0f;
}

void NavMeshObstacle::CrowdShape(float& radius, float& height) const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    const Vector3f scale = transform != nullptr ? transform->GetWorldRotationAndScale() : Vector3f(1, 1, 1);
    radius = m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
    height = m_Height * std::fabs(scale.y);
}

void NavMeshObstacle::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_ManagerIndex != -1)
        UpdateCarveRegistration();
    CrowdSimulation* crowd = LoadedCrowd();
    if (crowd == nullptr || m_CrowdHandle == -1)
        return;
    const Transform* transform = GetGameObject().QueryTransform();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    crowd->SetObstaclePosition(m_CrowdHandle, &position.x);
    float radius, height;
    CrowdShape(radius, height);
    crowd->SetObstacleShape(m_CrowdHandle, radius, height);
}

void NavMeshObstacle::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    manager->RegisterObstacle(*this, m_ManagerIndex);
    AddToCrowd();
    UpdateCarveRegistration();
}

void NavMeshObstacle::RemoveFromManager()
{
    RemoveFromCrowd();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    if (m_ManagerIndex != -1)
        manager->UnregisterObstacle(m_ManagerIndex);
    if (m_CarveIndex != -1 && manager->GetCarving() != nullptr)
        manager->GetCarving()->RemoveCarveObstacle(m_CarveIndex);
}

void NavMeshObstacle::SetRadius(float value)
{
    m_Radius = std::max(value, kObstacleMinimumSize);
    if (CrowdSimulation* crowd = LoadedCrowd(); crowd != nullptr && m_CrowdHandle != -1)
    {
        float radius, height;
        CrowdShape(radius, height);
        crowd->SetObstacleShape(m_CrowdHandle, radius, height);
    }
}

void NavMeshObstacle::SetHeight(float value)
{
    m_Height = std::max(value, kObstacleMinimumSize);
    if (CrowdSimulation* crowd = LoadedCrowd(); crowd != nullptr && m_CrowdHandle != -1)
    {
        float radius, height;
        CrowdShape(radius, height);
        crowd->SetObstacleShape(m_CrowdHandle, radius, height);
    }
}

void NavMeshObstacle::AddToCrowd()
{
    if (!IsWorldPlaying())
        return;
    CrowdSimulation* crowd = LoadedCrowd();
    if (crowd == nullptr)
        return;
    const int handle = crowd->AddCrowdObstacle();
    if (handle == -1)
        return;
    m_CrowdHandle = handle;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    crowd->SetObstaclePosition(handle, &position.x);
    float radius, height;
    CrowdShape(radius, height);
    crowd->SetObstacleShape(handle, radius, height);
}

void NavMeshObstacle::RemoveFromCrowd()
{
    if (m_CrowdHandle == -1)
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager != nullptr && manager->GetCrowd() != nullptr)
        manager->GetCrowd()->RemoveCrowdObstacle(m_CrowdHandle);
    m_CrowdHandle = -1;
}

void NavMeshObstacle::AddToCrowdAfterLoad()
{
    if (m_CrowdHandle == -1)
        AddToCrowd();
    m_DirtyBits |= kForced;
}

void NavMeshObstacle::UpdateCarveRegistration()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    NavMeshCarving* carving = manager != nullptr ? manager->GetCarving() : nullptr;
    if (carving == nullptr)
        return;
    if (m_Carve && m_CarveIndex == -1)
    {
        m_CarveIndex = carving->AddCarveObstacle(*this);
        RemoveFromCrowd();
    }
    else if (!m_Carve && m_CarveIndex != -1)
    {
        carving->RemoveCarveObstacle(m_CarveIndex);
        AddToCrowd();
    }
    m_DirtyBits |= kForced;
}

bool NavMeshObstacle::NeedsCarveUpdate() const
{
    if (m_DirtyBits == 0)
        return false;
    if ((m_DirtyBits & kForced) != 0)
        return true;
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    if (transform == nullptr)
        return false;
    const float threshold = m_MoveThreshold * m_MoveThreshold;
    if ((m_DirtyBits & kMoved) != 0 && SqrMagnitude(m_CarvePosition - transform->GetPosition()) > threshold)
        return true;
    if ((m_DirtyBits & kRotated) != 0)
    {
        const float angle = AngleBetweenQuaternions(m_CarveRotation, transform->GetRotation());
        if (angle * angle * m_ExtentsSquared * SqrMagnitude(m_CarveScale) > threshold)
            return true;
    }
    if ((m_DirtyBits & kScaled) != 0 &&
        m_ExtentsSquared * SqrMagnitude(m_CarveScale - transform->GetWorldRotationAndScale()) > threshold)
        return true;
    return false;
}

void NavMeshObstacle::SetCarvePose(const Vector3f& position, const Quaternionf& rotation,
                                   const Vector3f& scale, float extentsSquared)
{
    m_CarvePosition = position;
    m_CarveRotation = rotation;
    m_CarveScale = scale;
    m_ExtentsSquared = extentsSquared;
    m_DirtyBits = 0;
}

void NavMeshObstacle::OnTransformChanged(uint32_t mask)
{
    if ((mask & kPositionChanged) != 0)
        m_DirtyBits |= kMoved;
    if ((mask & kRotationChanged) != 0)
        m_DirtyBits |= kRotated;
    if ((mask & kScaleChanged) != 0)
        m_DirtyBits |= kScaled;
    CrowdSimulation* crowd = LoadedCrowd();
    if (crowd == nullptr || m_CrowdHandle == -1)
        return;
    if ((mask & kPositionChanged) != 0)
    {
        const Vector3f position = GetGameObject().QueryTransform()->GetPosition();
        crowd->SetObstaclePosition(m_CrowdHandle, &position.x);
    }
    if ((mask & kScaleChanged) != 0)
    {
        float radius, height;
        CrowdShape(radius, height);
        crowd->SetObstacleShape(m_CrowdHandle, radius, height);
    }
}

void NavMeshObstacle::OnVelocityChanged(const Vector3f& velocity)
{
    m_Velocity = velocity;
    if (CrowdSimulation* crowd = LoadedCrowd(); crowd != nullptr && m_CrowdHandle != -1)
        crowd->SetObstacleVelocity(m_CrowdHandle, &m_Velocity.x);
}
} // namespace Zemra
