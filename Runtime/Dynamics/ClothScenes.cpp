// The cloth scenes of skinned cloth: each steps on a job thread once per rendered frame,
// with the smoothed frame time as its step and the accelerations scaled to match.

#include "Runtime/Dynamics/DynamicsState.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <cstdint>

namespace Zemra
{
namespace
{
void* ClothSceneJob(void* userData)
{
    const ClothSceneJobData& job = *static_cast<const ClothSceneJobData*>(userData);
    PhysicsKit::Scene& scene = *job.scene;
    const float k = job.frameTime > 0.0f ? job.fixedDeltaTime / job.frameTime : 0.0f;
    scene.setGravity(job.gravity * k);
    PhysicsKit::Cloth** cloths = scene.getClothes();
    for (uint32_t i = 0; i < scene.getNbClothes(); ++i)
        cloths[i]->setExternalAcceleration(cloths[i]->getExternalAcceleration() * k);
    scene.simulate(job.frameTime);
    (void)scene.flushStream();
    (void)scene.fetchResults(1, true);
    for (uint32_t i = 0; i < scene.getNbClothes(); ++i)
        if (auto* cloth = static_cast<SkinnedCloth*>(cloths[i]->userData))
            cloth->WriteBackSkinnedVertices();
    return nullptr;
}

uint32_t ParticleSum(PhysicsKit::Scene& scene)
{
    uint32_t sum = 0;
    PhysicsKit::Cloth** cloths = scene.getClothes();
    for (uint32_t i = 0; i < scene.getNbClothes(); ++i)
        sum += cloths[i]->getNumberOfParticles();
    return sum;
}
} // namespace

void PhysicsManager::BeginClothScenes()
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    m_SmoothedFrameTime =
        m_SmoothedFrameTime == 0.0f ? deltaTime : 0.99f * m_SmoothedFrameTime + 0.01f * deltaTime;
    std::vector<PhysicsKit::Scene*>* slots = GetClothSceneSlots();
    DynamicsState* area = GetDynamicsState();
    if (slots == nullptr || slots->empty() || area == nullptr)
        return;
    // One slot per scene of the table, reused every frame; only the main thread touches it
    // outside the jobs, and each job only its own entry.
    std::vector<ClothSceneJobData>& jobs = area->clothJobs;
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, &m_ClothUploads);

    JobScheduler* scheduler = GetJobScheduler();
    m_ClothJobGroup = scheduler != nullptr ? scheduler->BeginGroup(int32_t(slots->size())) : -1;
    jobs.resize(slots->size());
    PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    for (size_t i = 0; i < slots->size(); ++i)
    {
        PhysicsKit::Scene*& scene = (*slots)[i];
        if (scene == nullptr)
            continue;
        if (scene->getNbClothes() == 0)
        {
            sdk->releaseScene(*scene);
            scene = nullptr;
            continue;
        }
        jobs[i] =
            ClothSceneJobData{scene, m_Gravity, GetTimeManager().GetFixedDeltaTime(), m_SmoothedFrameTime};
        if (m_ClothJobGroup < 0 || !scheduler->SubmitJob(m_ClothJobGroup, &ClothSceneJob, &jobs[i], nullptr))
            ClothSceneJob(&jobs[i]);
    }
}

void PhysicsManager::FinishClothScenes()
{
    if (m_ClothJobGroup >= 0)
    {
        if (JobScheduler* scheduler = GetJobScheduler())
            scheduler->WaitForGroup(m_ClothJobGroup);
        m_ClothJobGroup = -1;
    }
    SkinnedMeshRenderer::UploadSkinnedVertices(m_ClothUploads);
    m_ClothUploads.clear();
}

PhysicsKit::Scene* PhysicsManager::GetClothScene()
{
    std::vector<PhysicsKit::Scene*>* slots = GetClothSceneSlots();
    if (slots == nullptr)
        return nullptr;
    PhysicsKit::Scene* least = nullptr;
    uint32_t leastSum = 0;
    for (PhysicsKit::Scene*& scene : *slots)
    {
        if (scene == nullptr)
            scene = CreateClothScene();
        if (scene == nullptr)
            return least;
        if (scene->getNbClothes() == 0)
            return scene;
        const uint32_t sum = ParticleSum(*scene);
        if (sum == 0)
            return scene;
        if (least == nullptr || sum < leastSum)
        {
            least = scene;
            leastSum = sum;
        }
    }
    return least;
}
} // namespace Zemra
