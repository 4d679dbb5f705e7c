#include "Runtime/NavMesh/NavMeshAgent.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/NavMesh/NavMeshBounds.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/Quaternion.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zemra
{
namespace
{
constexpr float kAgentInfinity = std::numeric_limits<float>::infinity();
constexpr float kAgentTwoPi = 6.28318530717958647692f;
constexpr float kAgentMinimumSize = 1e-5f;
} // namespace

NavMeshAgent::NavMeshAgent(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_RequestedDestination(kAgentInfinity, kAgentInfinity, kAgentInfinity),
      m_Destination(kAgentInfinity, kAgentInfinity, kAgentInfinity), m_Yaw(kAgentInfinity),
      m_StateBits(kUpdatePosition | kUpdateRotation)
{
}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::InitializeClass()
{
    RegisterMessageHandler(
        ClassID(NavMeshAgent), kOnTransformChanged,
        [](Object* receiver, int32_t, MessageData& data)
        { static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(uint32_t(data.data.intValue)); },
        kOnTransformChanged.parameterClassId);
}

template <class TransferFunction> void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(avoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}

ZEMRA_IMPLEMENT_SERIALIZE(NavMeshAgent)

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Speed = 3.5f;
    m_Acceleration = 8.0f;
    avoidancePriority = 50;
    m_AngularSpeed = 120.0f;
    m_StoppingDistance = 0.0f;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_WalkableMask = 0xFFFFFFFFu;
    m_ObstacleAvoidanceType = 4;
    m_StateBits |= kUpdatePosition | kUpdateRotation;
}

void NavMeshAgent::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    Vector3f center, extent;
    if (GetGameObjectPtr() != nullptr && NavMeshLocalBounds(GetGameObject(), center, extent))
    {
        const Vector3f e = center + extent;
        m_Radius = std::max(std::max(e.x, e.z), kAgentMinimumSize);
        UpdateActiveAgentParameters();
        m_Height = std::max(2.0f * e.y, kAgentMinimumSize);
        UpdateActiveAgentParameters();
        SetBaseOffset(e.y);
        return;
    }
    m_Radius = 0.5f;
    UpdateActiveAgentParameters();
    m_Height = 2.0f;
    UpdateActiveAgentParameters();
    SetBaseOffset(0.0f);
}

void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    avoidancePriority = std::clamp(avoidancePriority, 0, 99);
    m_Speed = std::clamp(m_Speed, 0.0f, 1e15f);
    if (!(m_StoppingDistance > 0.0f))
        m_StoppingDistance = 0.0f;
    if (!(m_Acceleration > 0.0f))
        m_Acceleration = 0.0f;
    if (!(m_AngularSpeed > 0.0f))
        m_AngularSpeed = 0.0f;
    if (!(m_Height > kAgentMinimumSize))
        m_Height = kAgentMinimumSize;
    if (!(m_Radius > kAgentMinimumSize))
        m_Radius = kAgentMinimumSize;
}

void NavMeshAgent::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateActiveAgentParameters();
}

void NavMeshAgent::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    manager->RegisterAgent(*this, m_ManagerIndex);
    AddToCrowd();
}

void NavMeshAgent::RemoveFromManager()
{
    RemoveFromCrowd();
    if (NavMeshManager* manager = GetNavMeshManagerPtr(); manager != nullptr && m_ManagerIndex != -1)
        manager->UnregisterAgent(m_ManagerIndex);
}

Vector3f NavMeshAgent::BasePoint() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    const Vector3f local(0.0f, -m_BaseOffset, 0.0f);
    return transform != nullptr ? transform->TransformPointFrom(local) : local;
}

CrowdMemberParams NavMeshAgent::GetCrowdAgentParams() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    const Vector3f scale = transform != nullptr ? transform->GetWorldRotationAndScale() : Vector3f(1, 1, 1);
    CrowdMemberParams params;
    params.radius = std::max(m_Radius * std::max(std::fabs(scale.x), std::fabs(scale.z)), kAgentMinimumSize);
    params.height = m_Height * std::fabs(scale.y);
    if (!(params.height > kAgentMinimumSize))
        params.height = kAgentMinimumSize;
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = m_Speed;
    params.priority = 99 - avoidancePriority;
    params.updateFlags =
        uint8_t((m_ObstacleAvoidanceType != 0 ? kCrowdAvoid : 0) |
                (m_AutoTraverseOffMeshLink ? kCrowdTraverseLinks : 0) | (m_AutoBraking ? kCrowdBrake : 0));
    params.preset = uint8_t(m_ObstacleAvoidanceType);
    params.includeMask = m_WalkableMask;
    return params;
}

void NavMeshAgent::AddToCrowd()
{
    if (!IsWorldPlaying())
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr || manager->GetNavMeshQuery() == nullptr)
    {
        WarningString("Failed to create agent because there is no valid NavMesh");
        return;
    }
    CrowdSimulation& crowd = *manager->GetCrowd();
    const Vector3f base = BasePoint();
    const int handle = crowd.AddMember(&base.x, GetCrowdAgentParams());
    if (handle == -1)
    {
        WarningStringObject("Failed to create agent because it is not close enough to the NavMesh",
                            GetInstanceID());
        return;
    }
    m_CrowdHandle = handle;
    const RouteCorridor& corridor = crowd.GetMember(handle).corridor;
    m_TargetPolygon = corridor.FirstPoly();
    const float* position = corridor.Position();
    m_Destination = m_RequestedDestination = Vector3f(position[0], position[1], position[2]);
    m_Yaw = kAgentInfinity;
    float costs[32];
    const NavMeshLayers* layers = GetNavMeshLayersPtr();
    for (uint32_t i = 0; i < 32; ++i)
        costs[i] = layers != nullptr ? layers->GetLayerCost(i) : 1.0f;
    crowd.SetAreaCosts(handle, costs, 32);
}

void NavMeshAgent::RemoveFromCrowd()
{
    if (m_CrowdHandle != -1)
    {
        NavMeshManager* manager = GetNavMeshManagerPtr();
        if (manager != nullptr && manager->GetCrowd() != nullptr)
            manager->GetCrowd()->RemoveMember(m_CrowdHandle);
        m_CrowdHandle = -1;
    }
    m_TargetPolygon = dtPolyHandle(-1);
}

void NavMeshAgent::RefreshInCrowd()
{
    m_TargetPolygon = dtPolyHandle(-1);
    CrowdSimulation* crowd = GetNavMeshManagerPtr()->GetCrowd();
    if (crowd == nullptr || !crowd->ReplaceOnMesh(m_CrowdHandle))
    {
        RemoveFromCrowd();
        return;
    }
    if (m_AutoRepath && (m_StateBits & kHasDestination) != 0)
        (void)SetDestination(m_RequestedDestination);
}

void NavMeshAgent::AddOrRefresh()
{
    if (m_CrowdHandle == -1)
        AddToCrowd();
    else
        RefreshInCrowd();
}

void NavMeshAgent::UpdateActiveAgentParameters()
{
    CheckConsistency();
    if (m_CrowdHandle == -1)
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager != nullptr && manager->GetCrowd() != nullptr)
        manager->GetCrowd()->UpdateMemberParams(m_CrowdHandle, GetCrowdAgentParams());
}

bool NavMeshAgent::SetDestination(const Vector3f& point)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdHandle == -1 || manager == nullptr || manager->GetCrowd() == nullptr)
    {
        ErrorString(
            "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    m_RequestedDestination = point;
    m_StateBits |= kHasDestination;
    CrowdSimulation& crowd = *manager->GetCrowd();
    dtPolyHandle polygon = 0;
    float nearest[3];
    if (crowd.Query() == nullptr ||
        NavFailed(crowd.Query()->findNearestPoly(&point.x, crowd.QueryExtents(),
                                                 crowd.GetFilter(m_CrowdHandle), &polygon, nearest)) ||
        polygon == 0)
        return false;
    if (m_TargetPolygon == dtPolyHandle(-1) || m_TargetPolygon != polygon)
    {
        if (!crowd.RequestMoveTarget(m_CrowdHandle, polygon, nearest))
            return false;
        m_TargetPolygon = polygon;
    }
    else if (crowd.GetMember(m_CrowdHandle).corridor.IsStale())
    {
        if (!crowd.RequestMoveTarget(m_CrowdHandle, polygon, nearest))
            return false;
    }
    else if (!crowd.AdjustMoveTarget(m_CrowdHandle, polygon, nearest))
        return false;
    m_Destination = Vector3f(nearest[0], nearest[1], nearest[2]);
    return true;
}

float NavMeshAgent::GetRemainingDistance()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdHandle == -1 || manager == nullptr || manager->GetCrowd() == nullptr)
    {
        ErrorString("\"GetRemainingDistance\" can only be called on an active agent that has been placed on "
                    "a NavMesh.");
        return kAgentInfinity;
    }
    return manager->GetCrowd()->RemainingDistance(m_CrowdHandle);
}

const LinkTraversal* NavMeshAgent::GetLinkTraversal() const
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdHandle == -1 || manager == nullptr || manager->GetCrowd() == nullptr)
        return nullptr;
    return &manager->GetCrowd()->GetLinkTraversal(m_CrowdHandle);
}

void NavMeshAgent::SetLinkTraversalHandle(dtPolyHandle handle)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdHandle != -1 && manager != nullptr && manager->GetCrowd() != nullptr)
        manager->GetCrowd()->SetLinkTraversalHandle(m_CrowdHandle, handle);
}

void NavMeshAgent::UpdateAfterCrowd()
{
    if (m_CrowdHandle == -1)
        return;
    CrowdSimulation& crowd = *GetNavMeshManagerPtr()->GetCrowd();
    const float remaining = GetRemainingDistance();
    const CrowdMember& member = crowd.GetMember(m_CrowdHandle);
    const bool linkState = member.state == kCrowdOnLink || member.state == kCrowdWaitingAtLink;
    const bool walkingWithCorners = member.state == kCrowdWalking && member.corners.count > 0;
    if (remaining < m_StoppingDistance && m_TargetPolygon != dtPolyHandle(-1) &&
        (linkState || walkingWithCorners))
        m_StateBits |= kWithinStoppingDistance;
    else
        m_StateBits &= uint8_t(~kWithinStoppingDistance);
    crowd.SetStopped(m_CrowdHandle, (m_StateBits & (kWithinStoppingDistance | kStoppedByScript)) != 0);

    if (!m_AutoRepath || (m_StateBits & kHasDestination) == 0)
        return;
    const RouteCorridor& corridor = member.corridor;
    const bool replan = !corridor.IsValid() || (corridor.IsPartial() && member.state != kCrowdOnLink &&
                                                corridor.IsStale() && !(remaining > member.params.radius));
    if (replan)
    {
        m_TargetPolygon = dtPolyHandle(-1);
        (void)SetDestination(m_RequestedDestination);
    }
}

namespace
{
void ReportNotPlaced(const char* operation)
{
    ErrorString(std::string("\"") + operation +
                "\" can only be called on an active agent that has been placed on a NavMesh.");
}
} // namespace

void NavMeshAgent::Stop()
{
    if (m_CrowdHandle == -1)
        return ReportNotPlaced("Stop");
    m_StateBits |= kStoppedByScript;
    GetNavMeshManagerPtr()->GetCrowd()->SetStopped(m_CrowdHandle, true);
}

void NavMeshAgent::Resume()
{
    if (m_CrowdHandle == -1)
        return ReportNotPlaced("Resume");
    m_StateBits &= uint8_t(~kStoppedByScript);
    GetNavMeshManagerPtr()->GetCrowd()->SetStopped(m_CrowdHandle,
                                                   (m_StateBits & kWithinStoppingDistance) != 0);
}

bool NavMeshAgent::Warp(const Vector3f& point)
{
    if (m_ManagerIndex == -1)
    {
        ErrorString("\"Warp\" can only be called on an active agent.");
        return false;
    }
    RemoveFromCrowd();
    Transform* transform = GetGameObject().QueryTransform();
    // The base point lands on the point: the transform keeps its offset from the base point.
    transform->SetPosition(point + (transform->GetPosition() - BasePoint()));
    AddToCrowd();
    return m_CrowdHandle != -1;
}

bool NavMeshAgent::IsPathPending()
{
    if (m_CrowdHandle == -1)
    {
        ReportNotPlaced("pathPending");
        return false;
    }
    return GetNavMeshManagerPtr()->GetCrowd()->GetMember(m_CrowdHandle).requestPending != 0;
}

int32_t NavMeshAgent::GetPathStatus()
{
    if (m_CrowdHandle == -1)
    {
        ReportNotPlaced("pathStatus");
        return 2;
    }
    const RouteCorridor& corridor = GetNavMeshManagerPtr()->GetCrowd()->GetMember(m_CrowdHandle).corridor;
    return !corridor.IsValid() ? 2 : corridor.IsPartial() ? 1 : 0;
}

void NavMeshAgent::SetStoppingDistance(float distance)
{
    m_StoppingDistance = distance;
    UpdateActiveAgentParameters();
}

void NavMeshAgent::AdvanceHeading(float deltaTime)
{
    const Transform* transform = GetGameObject().QueryTransform();
    if (std::isinf(m_Yaw))
        m_Yaw = QuaternionToEuler(transform->GetRotation()).y;
    const float* v = GetNavMeshManagerPtr()->GetCrowd()->GetMember(m_CrowdHandle).velocity;
    const float speedSqr = v[0] * v[0] + v[2] * v[2];
    if (!(speedSqr > 0.001f))
        return;
    const float target = std::atan2(v[0], v[2]);
    float d = target - m_Yaw;
    d = d - std::floor(d / kAgentTwoPi) * kAgentTwoPi;
    if (d > kAgentTwoPi * 0.5f)
        d -= kAgentTwoPi;
    const float step =
        std::min(std::fabs(d) * (std::sqrt(speedSqr) + 1.0f), m_AngularSpeed / 360.0f * kAgentTwoPi) *
        deltaTime;
    m_Yaw += (d < 0.0f ? -1.0f : 1.0f) * std::min(std::fabs(d), step);
}

void NavMeshAgent::SyncTransform(float deltaTime)
{
    if (m_CrowdHandle == -1)
        return;
    Transform* transform = GetGameObject().QueryTransform();
    if (transform == nullptr)
        return;
    uint32_t mask = 0;
    if ((m_StateBits & kUpdatePosition) != 0)
    {
        const float* p = GetNavMeshManagerPtr()->GetCrowd()->GetMember(m_CrowdHandle).position;
        transform->SetPositionWithoutNotification(transform->PositionForLocalPointAt(
            Vector3f(p[0], p[1], p[2]), Vector3f(0.0f, -m_BaseOffset, 0.0f)));
        mask |= kPositionChanged;
    }
    if ((m_StateBits & kUpdateRotation) != 0)
    {
        AdvanceHeading(deltaTime);
        transform->SetRotationWithoutNotification(
            Quaternionf(0.0f, std::sin(m_Yaw * 0.5f), 0.0f, std::cos(m_Yaw * 0.5f)));
        mask |= kRotationChanged;
    }
    if (mask == 0)
        return;
    // The agent's own writes must not come back to it as moves.
    SetMessageHandledByClass(ClassID(NavMeshAgent), kOnTransformChanged, false);
    transform->SendTransformChanged(mask);
    SetMessageHandledByClass(ClassID(NavMeshAgent), kOnTransformChanged, true);
}

void NavMeshAgent::OnTransformChanged(uint32_t mask)
{
    if (m_CrowdHandle == -1)
        return;
    if ((mask & kPositionChanged) != 0)
    {
        const Vector3f base = BasePoint();
        if (CrowdSimulation* crowd = GetNavMeshManagerPtr()->GetCrowd())
            crowd->MoveMemberTo(m_CrowdHandle, &base.x);
    }
    if ((mask & kRotationChanged) != 0)
        m_Yaw = kAgentInfinity;
    if ((mask & kScaleChanged) != 0)
        UpdateActiveAgentParameters();
}

void NavMeshAgent::SetBaseOffset(float value)
{
    m_BaseOffset = value;
    if (m_CrowdHandle == -1 || (m_StateBits & kUpdatePosition) == 0)
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryTransform() : nullptr;
    if (manager == nullptr || manager->GetCrowd() == nullptr || transform == nullptr)
        return;
    const float* p = manager->GetCrowd()->GetMember(m_CrowdHandle).position;
    transform->AlignLocalPointToWorld(Vector3f(p[0], p[1], p[2]), Vector3f(0.0f, -value, 0.0f));
}
} // namespace Zemra
