#pragma once
// The one navigation manager of the process: it owns the crowd that runs over the scene's loaded
// navigation mesh, the carving bookkeeping and the lists of active agents, obstacles and
// off-mesh links, and runs them once a frame from the player loop's navigation hook.

#include "Runtime/NavMesh/CrowdSimulation.h"
#include "Runtime/NavMesh/NavMeshContext.h"
#include "Runtime/NavMesh/NavMeshTerrainHeights.h"

#include <cstdint>
#include <vector>

class dtHeightQuery;

namespace Zemra
{
class NavMeshAgent;
class NavMeshObstacle;
class OffMeshLink;
class NavMeshCarving;

// Every hook does nothing; accumulated times answer -1.
class CrowdProfiler : public dtContext
{
};

class NavMeshManager
{
public:
    NavMeshManager();
    virtual ~NavMeshManager();
    NavMeshManager(const NavMeshManager&) = delete;
    NavMeshManager& operator=(const NavMeshManager&) = delete;

    // One frame: carving, off-mesh links, then (with a non-zero delta time) crowd and agents.
    virtual void Update();
    // The same with a given delta time (the frame's, from the time manager, in Update).
    void UpdateWithDeltaTime(float deltaTime);

    void RegisterAgent(NavMeshAgent& agent, int32_t& index);
    void UnregisterAgent(int32_t& index);
    void RegisterObstacle(NavMeshObstacle& obstacle, int32_t& index);
    void UnregisterObstacle(int32_t& index);
    void RegisterOffMeshLink(OffMeshLink& link, int32_t& index);
    void UnregisterOffMeshLink(int32_t& index);

    void LoadNavMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery);
    void UnloadNavMesh();
    void NotifyNavMeshRemoved(const dtNavMesh* mesh);

    // Null while no valid mesh is loaded.
    const dtNavMeshQuery* GetNavMeshQuery() const { return m_Crowd != nullptr ? m_Crowd->Query() : nullptr; }
    const dtNavMesh* GetNavMesh() const;
    CrowdSimulation* GetCrowd() { return m_Crowd; }
    NavMeshCarving* GetCarving() { return m_Carving; }
    CrowdProfiler* GetProfiler() { return m_Profiler; }

    const std::vector<NavMeshAgent*>& GetAgents() const { return m_Agents; }
    const std::vector<NavMeshObstacle*>& GetObstacles() const { return m_Obstacles; }
    const std::vector<OffMeshLink*>& GetOffMeshLinks() const { return m_Links; }

    // Where the height query gets terrain heights (NavMeshTerrainHeights.h).
    void SetTerrainHeightSampler(TerrainHeightSampler sampler) { m_TerrainHeightSampler = sampler; }
    TerrainHeightSampler GetTerrainHeightSampler() const { return m_TerrainHeightSampler; }

private:
    void DestroyCrowd();

    std::vector<NavMeshAgent*> m_Agents;
    std::vector<NavMeshObstacle*> m_Obstacles;
    std::vector<OffMeshLink*> m_Links;
    NavMeshCarving* m_Carving = nullptr;
    CrowdSimulation* m_Crowd = nullptr;
    CrowdProfiler* m_Profiler = nullptr;
    TerrainHeightSampler m_TerrainHeightSampler = nullptr;
};

// Null before the navigation settings class starts and after it stops.
NavMeshManager* GetNavMeshManagerPtr();
// Class start-up and clean-up of NavMeshSettings: the manager and the frame hook.
void InitializeNavMeshManager();
void CleanupNavMeshManager();
} // namespace Zemra
