#pragma once
// The component that moves its game object over the navigation mesh: while enabled it owns one
// crowd member, and after each crowd update it decides arrival and re-planning and writes the
// member's position and a smoothed heading back into its transform.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/NavMesh/CrowdSimulation.h"
#include "base/Math/Vector3.h"

namespace Zemra
{
class NavMeshAgent : public Behaviour
{
    ZEMRA_DECLARE_OBJECT(NavMeshAgent, NavMeshAgent, Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    // State bits.
    static constexpr uint8_t kUpdatePosition = 1;
    static constexpr uint8_t kUpdateRotation = 2;
    static constexpr uint8_t kWithinStoppingDistance = 4;
    static constexpr uint8_t kStoppedByScript = 8;
    static constexpr uint8_t kHasDestination = 32;

    NavMeshAgent(MemoryLabel label, ObjectCreationMode mode);
    ~NavMeshAgent() override;

    static void InitializeClass();

    void AddToManager() override;
    void RemoveFromManager() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    // Fits radius and height to the object (the full reset of a newly added component).
    void ResetFromSurroundings() override;

    [[nodiscard]] bool SetDestination(const Vector3f& point);
    float GetRemainingDistance();

    // What game code steers an agent with (the engine API's NavMeshAgent). Outside the crowd
    // each logs that it can only be called on a placed agent and answers as stated.
    // The crowd member halts where it is and keeps its path until Resume.
    void Stop();
    void Resume();
    // Moves the agent to the point and places it on the mesh again there (standing, its path
    // dropped); false, with the warning of a failed placement, when the point is too far from
    // the mesh. An agent that is not enabled and active cannot warp.
    [[nodiscard]] bool Warp(const Vector3f& point);
    // A path search for the destination has not finished yet.
    [[nodiscard]] bool IsPathPending();
    // 0 the path reaches the destination, 1 it ends short of it, 2 there is no valid path.
    int32_t GetPathStatus();
    void SetStoppingDistance(float distance);
    void SetBaseOffset(float value);
    void UpdateActiveAgentParameters();
    void AddOrRefresh();
    void UpdateAfterCrowd();
    void SyncTransform(float deltaTime);
    void OnTransformChanged(uint32_t mask);

    CrowdMemberParams GetCrowdAgentParams() const;
    [[nodiscard]] bool InCrowd() const { return m_CrowdHandle != -1; }
    int32_t GetCrowdHandle() const { return m_CrowdHandle; }
    int32_t& ManagerIndex() { return m_ManagerIndex; }
    const LinkTraversal* GetLinkTraversal() const;
    void SetLinkTraversalHandle(dtPolyHandle handle);
    uint8_t GetStateBits() const { return m_StateBits; }
    void SetStateBits(uint8_t bits) { m_StateBits = bits; }
    dtPolyHandle GetTargetPolygon() const { return m_TargetPolygon; }
    const Vector3f& GetDestination() const { return m_Destination; }
    const Vector3f& GetRequestedDestination() const { return m_RequestedDestination; }
    float GetYaw() const { return m_Yaw; }
    void SetYaw(float yaw) { m_Yaw = yaw; }

    float m_Radius = 0.5f;
    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    int32_t avoidancePriority = 50;
    float m_AngularSpeed = 120.0f;
    float m_StoppingDistance = 0.0f;
    bool m_AutoTraverseOffMeshLink = true;
    bool m_AutoBraking = true;
    bool m_AutoRepath = true;
    float m_Height = 2.0f;
    float m_BaseOffset = 0.0f;
    uint32_t m_WalkableMask = 0xFFFFFFFFu;
    int32_t m_ObstacleAvoidanceType = 4;

    void AddToCrowd();
    void RemoveFromCrowd();

private:
    void RefreshInCrowd();
    Vector3f BasePoint() const;
    void AdvanceHeading(float deltaTime);

    int32_t m_CrowdHandle = -1;
    int32_t m_ManagerIndex = -1;
    dtPolyHandle m_TargetPolygon = dtPolyHandle(-1);
    Vector3f m_RequestedDestination;
    Vector3f m_Destination;
    float m_Yaw;
    uint8_t m_StateBits = 0;
};
} // namespace Zemra
