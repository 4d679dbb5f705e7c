#include "Runtime/NavMesh/NavMeshManager.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"

#include <new>

namespace Zemra
{
namespace
{
NavMeshManager* g_NavMeshManager = nullptr;
constexpr const char* kNavMeshHookName = "navigation";

void NavMeshManagerUpdateHook()
{
    if (g_NavMeshManager != nullptr)
        g_NavMeshManager->Update();
}

// Swap-with-last removal of a component from one of the manager's lists.
template <class T> void RemoveSwapped(std::vector<T*>& list, int32_t& index)
{
    if (index < 0 || size_t(index) >= list.size())
    {
        index = -1;
        return;
    }
    T* last = list.back();
    list[size_t(index)] = last;
    last->ManagerIndex() = index;
    list.pop_back();
    index = -1;
}

template <class T> void Append(std::vector<T*>& list, T& item, int32_t& index)
{
    if (list.size() == list.capacity())
        list.reserve(list.empty() ? 1 : list.size() * 2);
    index = int32_t(list.size());
    list.push_back(&item);
}

// An agent crossing a connection when the links were about to be rebuilt.
struct SavedTraversal
{
    int32_t agent;
    int32_t slot;
    int32_t connectionIndex; // among the tile's stored connections, -1 for none
    uint32_t userId;
};
} // namespace

NavMeshManager* GetNavMeshManagerPtr()
{
    return g_NavMeshManager;
}

void InitializeNavMeshManager()
{
    if (g_NavMeshManager != nullptr)
        return;
    g_NavMeshManager = new NavMeshManager();
    if (!FrameHooks::Add(FrameStage::NavMeshUpdateHook, kNavMeshHookName, &NavMeshManagerUpdateHook))
        StartupDriver::Fail();
}

void CleanupNavMeshManager()
{
    (void)FrameHooks::Remove(FrameStage::NavMeshUpdateHook, kNavMeshHookName);
    delete g_NavMeshManager;
    g_NavMeshManager = nullptr;
}

NavMeshManager::NavMeshManager() : m_Profiler(new CrowdProfiler()) {}

NavMeshManager::~NavMeshManager()
{
    // The components keep their indices: they are not touched here.
    DestroyCrowd();
    delete m_Profiler;
    delete m_Carving;
}

const dtNavMesh* NavMeshManager::GetNavMesh() const
{
    const dtNavMeshQuery* query = GetNavMeshQuery();
    return query != nullptr ? query->mesh() : nullptr;
}

void NavMeshManager::RegisterAgent(NavMeshAgent& agent, int32_t& index)
{
    Append(m_Agents, agent, index);
}

void NavMeshManager::UnregisterAgent(int32_t& index)
{
    RemoveSwapped(m_Agents, index);
}

void NavMeshManager::RegisterObstacle(NavMeshObstacle& obstacle, int32_t& index)
{
    Append(m_Obstacles, obstacle, index);
}

void NavMeshManager::UnregisterObstacle(int32_t& index)
{
    RemoveSwapped(m_Obstacles, index);
}

void NavMeshManager::RegisterOffMeshLink(OffMeshLink& link, int32_t& index)
{
    Append(m_Links, link, index);
}

void NavMeshManager::UnregisterOffMeshLink(int32_t& index)
{
    RemoveSwapped(m_Links, index);
}

void NavMeshManager::DestroyCrowd()
{
    if (m_Crowd == nullptr)
        return;
    m_Crowd->PurgeCrowd();
    delete m_Crowd;
    m_Crowd = nullptr;
}

void NavMeshManager::UnloadNavMesh()
{
    for (NavMeshAgent* agent : m_Agents)
        agent->RemoveFromCrowd();
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->RemoveFromCrowd();
    for (OffMeshLink* link : m_Links)
        link->ForgetConnection();
    DestroyCrowd();
}

void NavMeshManager::NotifyNavMeshRemoved(const dtNavMesh* mesh)
{
    if (mesh == GetNavMesh())
        UnloadNavMesh();
}

void NavMeshManager::LoadNavMesh(const dtNavMesh* mesh, const dtHeightQuery* heightQuery)
{
    if (m_Carving == nullptr)
        m_Carving = new (std::nothrow) NavMeshCarving();
    const dtMeshTile* first = mesh != nullptr ? mesh->tileAt(0) : nullptr;
    if (mesh == nullptr || mesh->liveTileCount() == 0 || first == nullptr || first->header == nullptr)
    {
        UnloadNavMesh();
        return;
    }
    if (m_Crowd == nullptr)
    {
        m_Crowd = new (std::nothrow) CrowdSimulation();
        if (m_Crowd == nullptr)
        {
            UnloadNavMesh();
            return;
        }
        if (Status crowd = m_Crowd->InitCrowd(4, 100); !crowd)
        {
            ErrorString("The navigation mesh's crowd could not be made: " + crowd.Error());
            UnloadNavMesh();
            return;
        }
    }
    if (!m_Crowd->AttachNavMesh(mesh, 10.0f * first->header->walkableRadius))
    {
        UnloadNavMesh();
        return;
    }
    m_Crowd->SetHeightProvider(heightQuery);
    static const uint8_t kSampling[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int set = 1; set <= 4; ++set)
    {
        AvoidancePreset preset = m_Crowd->GetAvoidancePreset(0);
        preset.divisions = kSampling[set - 1][0];
        preset.rings = kSampling[set - 1][1];
        preset.depth = kSampling[set - 1][2];
        m_Crowd->SetAvoidancePreset(set, preset);
    }
    for (NavMeshAgent* agent : m_Agents)
        agent->AddOrRefresh();
    for (NavMeshObstacle* obstacle : m_Obstacles)
        obstacle->AddToCrowdAfterLoad();
    for (OffMeshLink* link : m_Links)
        link->InvalidateConnection();
}

void NavMeshManager::Update()
{
    TimeManager* time = GetTimeManagerPtr();
    UpdateWithDeltaTime(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void NavMeshManager::UpdateWithDeltaTime(float deltaTime)
{
    ASSERT_MAIN_THREAD("NavMeshManager::UpdateWithDeltaTime");
    if (m_Crowd == nullptr || m_Crowd->Query() == nullptr)
        return;
    const dtNavMesh* mesh = GetNavMesh();

    std::vector<SavedTraversal> saved;
    for (size_t i = 0; i < m_Agents.size(); ++i)
    {
        const LinkTraversal* traversal = m_Agents[i]->GetLinkTraversal();
        if (traversal == nullptr || traversal->handle == 0)
            continue;
        const int32_t index = mesh->offMeshLinkIndex(traversal->handle);
        uint32_t userId = 0;
        if (index == -1)
            mesh->offMeshLinkUserId(traversal->handle, &userId);
        if (index != -1 || userId != 0)
            saved.push_back(
                {int32_t(i), int32_t(mesh->decodeSlot(traversal->handle)), index, index == -1 ? userId : 0u});
    }

    if (m_Carving != nullptr && m_Carving->UpdateCarving())
    {
        NavMeshSettings* settings = GetNavMeshSettingsPtr();
        NavMesh* asset = settings != nullptr ? settings->GetNavMeshAsset() : nullptr;
        if (asset != nullptr && asset->GetRuntimeMesh() != nullptr)
            asset->GetRuntimeMesh()->resetRuntimeLinks();
        for (OffMeshLink* link : m_Links)
            link->InvalidateConnection();
        for (NavMeshAgent* agent : m_Agents)
            agent->AddOrRefresh();
    }

    const bool playing = IsWorldPlaying();
    for (OffMeshLink* link : m_Links)
    {
        if (playing)
            link->UpdateLink();
        else
            link->UpdateConnection();
    }

    for (const SavedTraversal& record : saved)
    {
        dtPolyHandle handle = 0;
        Object* owner = record.userId != 0 ? PPtrToObject(int32_t(record.userId)) : nullptr;
        if (owner != nullptr && owner->GetClassID() == ClassID(OffMeshLink))
            handle = static_cast<OffMeshLink*>(owner)->GetConnection();
        else if (record.connectionIndex != -1)
            handle = mesh->offMeshLinkHandle(record.slot, record.connectionIndex);
        else
            continue;
        if (handle != 0 && size_t(record.agent) < m_Agents.size())
            m_Agents[size_t(record.agent)]->SetLinkTraversalHandle(handle);
    }

    if (deltaTime == 0.0f || m_Crowd == nullptr)
        return;
    JobScheduler* scheduler = GetJobScheduler();
    m_Crowd->UpdateCrowd(m_Profiler, deltaTime, scheduler != nullptr ? scheduler->GetThreadCount() : 0);
    for (NavMeshAgent* agent : m_Agents)
        agent->UpdateAfterCrowd();
    for (NavMeshAgent* agent : m_Agents)
        agent->SyncTransform(deltaTime);
}
} // namespace Zemra
