#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticlesState.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/ScriptCallGuards.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Settings/QualitySettings.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Zemra
{
namespace
{
// The systems updated each frame, with the per-frame job bookkeeping; main thread only.
ParticleSystemManager& GetParticleSystemManager()
{
    return GetParticlesState().systems;
}

// The mesh messages reach a system through its shape module's link. An update job may be
// reading the mesh caches (a mesh edited or deleted in a late update): the jobs are finished
// first.
void HandleShapeMeshDeleted(Object* receiver, int32_t, MessageData&)
{
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->m_ShapeModule.OnMeshDeleted();
}

void HandleShapeMeshChanged(Object* receiver, int32_t, MessageData&)
{
    ParticleSystem::SyncJobs();
    static_cast<ParticleSystem*>(receiver)->m_ShapeModule.UpdateMeshCache();
}
} // namespace

ParticleSystem::ParticleSystem(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_ShapeModule(this)
{
}

ParticleSystem::~ParticleSystem()
{
    RemoveFromActiveList();
}

template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    m_ReadOnlyState.Transfer(transfer);
    m_ReadOnlyState.CheckConsistency();
    transfer.Transfer(m_InitialModule, "InitialModule");
    m_InitialModule.CheckConsistency();
    transfer.Transfer(m_ShapeModule, "ShapeModule");
    m_ShapeModule.CheckConsistency();
    transfer.Transfer(m_EmissionModule, "EmissionModule");
    m_EmissionModule.CheckConsistency();
    transfer.Transfer(m_SizeModule, "SizeModule");
    transfer.Transfer(m_RotationModule, "RotationModule");
    transfer.Transfer(m_ColorModule, "ColorModule");
    transfer.Transfer(m_UVModule, "UVModule");
    m_UVModule.CheckConsistency();
    transfer.Transfer(m_VelocityModule, "VelocityModule");
    transfer.Transfer(m_ForceModule, "ForceModule");
    transfer.Transfer(m_ExternalForcesModule, "ExternalForcesModule");
    transfer.Transfer(m_ClampVelocityModule, "ClampVelocityModule");
    m_ClampVelocityModule.CheckConsistency();
    transfer.Transfer(m_SizeBySpeedModule, "SizeBySpeedModule");
    m_SizeBySpeedModule.CheckConsistency();
    transfer.Transfer(m_RotationBySpeedModule, "RotationBySpeedModule");
    m_RotationBySpeedModule.CheckConsistency();
    transfer.Transfer(m_ColorBySpeedModule, "ColorBySpeedModule");
    m_ColorBySpeedModule.CheckConsistency();
    transfer.Transfer(m_CollisionModule, "CollisionModule");
    m_CollisionModule.CheckConsistency();
    transfer.Transfer(m_SubModule, "SubModule");
    if constexpr (TransferFunction::IsReading())
    {
        m_State.supportsProcedural = ComputeSupportsProcedural();
        m_State.invalidateProcedural = true;
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(ParticleSystem)

void ParticleSystem::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &HandleShapeMeshDeleted, 0);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &HandleShapeMeshChanged, 0);
}

void ParticleSystem::CleanupClass() {}

bool ParticleSystem::IsObjectActive() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<ParticleSystemRenderer*>(
                               go->QueryComponentDerivedFrom(ClassID(ParticleSystemRenderer)))
                         : nullptr;
}

// ---- active list --------------------------------------------------------------------------

void ParticleSystem::AddToActiveList()
{
    if (m_ActiveIndex >= 0)
        return;
    std::vector<ParticleSystem*>& active = GetParticleSystemManager().active;
    m_ActiveIndex = int(active.size());
    active.push_back(this);
}

void ParticleSystem::RemoveFromActiveList()
{
    if (m_ActiveIndex < 0)
        return;
    std::vector<ParticleSystem*>& active = GetParticleSystemManager().active;
    ParticleSystem* last = active.back();
    active[size_t(m_ActiveIndex)] = last;
    last->m_ActiveIndex = m_ActiveIndex;
    active.pop_back();
    m_ActiveIndex = -1;
}

size_t ParticleSystem::GetActiveCount()
{
    return GetParticleSystemManager().active.size();
}

ParticleSystem* ParticleSystem::GetActive(size_t index)
{
    return GetParticleSystemManager().active[index];
}

ParticleSystemManager::~ParticleSystemManager()
{
    for (ParticleSystem* system : active)
        system->m_ActiveIndex = -1;
}

// ---- life cycle ---------------------------------------------------------------------------

void ParticleSystem::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    m_InitialModule.ResetSeed(m_ReadOnlyState);
    m_ShapeModule.AwakeFromLoad(m_ReadOnlyState);
    if (mode == 0 || !IsObjectActive())
        return;
    if (Transform* transform = GetGameObject().QueryTransform())
    {
        m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        (void)m_State.localToWorld.Invert3D(m_State.worldToLocal);
    }
    m_State.invalidateProcedural = false;
    if (IsWorldPlaying() && m_ReadOnlyState.playOnAwake && mode != 16)
        Play(true);
    if (m_Particles.GetParticleCount() > 0 || m_State.playing)
        AddToActiveList();
}

void ParticleSystem::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    EnsureRenderer();
}

void ParticleSystem::EnsureRenderer()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || go->QueryComponentDerivedFrom(ClassID(ParticleSystemRenderer)) != nullptr)
        return;
    std::string error;
    Component* added = AddComponent(*go, ClassID(ParticleSystemRenderer), nullptr, error);
    if (!error.empty() || added == nullptr)
    {
        LogString(error.c_str());
        return;
    }
    auto* renderer = static_cast<ParticleSystemRenderer*>(added);
    if (renderer->GetMaterialCount() < 1)
        renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, MaterialPPtr());
}

void ParticleSystem::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    SyncJobs();
    m_State.needRestart = true;
    m_State.stopped = true;
    Clear(false);
    RemoveFromActiveList();
}

void ParticleSystem::Play(bool allowPrewarm)
{
    ASSERT_MAIN_THREAD("ParticleSystem::Play");
    if (!IsObjectActive())
        return;
    if (m_State.isSubEmitter)
    {
        if (m_State.playing)
            return;
        m_State.playing = true;
        m_State.needRestart = true;
        AddToActiveList();
        return;
    }
    m_State.stopped = false;
    m_State.playing = true;
    if (m_State.needRestart)
    {
        if (m_ReadOnlyState.prewarm)
        {
            if (allowPrewarm)
                Prewarm();
        }
        else
            m_State.delayT = m_ReadOnlyState.startDelay;
        m_State.playing = true;
        m_State.t = 0.0f;
        m_State.numLoops = 0;
        m_State.accumulatedTime = 0.0f;
        m_State.emissionState.Clear();
        m_State.invalidateProcedural = false;
    }
    if (m_State.culled && CanUseProceduralMode())
        Cull();
    else
        AddToActiveList();
}

void ParticleSystem::Clear(bool finish)
{
    (void)m_Particles.SetCapacity(0);
    (void)m_StagingParticles.SetCapacity(0);
    m_State.pendingEmissions.clear();
    if (m_State.stopped)
    {
        m_State.playing = false;
        RemoveFromActiveList();
    }
    if (finish)
    {
        CacheRendererSettings();
        UpdateBounds(m_Particles, m_State);
        FinishUpdate();
    }
}

void ParticleSystem::Prewarm()
{
    if (m_ReadOnlyState.prewarm && m_ReadOnlyState.looping)
        Simulate(true, 0.0f);
}

void ParticleSystem::Simulate(bool restart, float t)
{
    if (!restart)
    {
        m_State.playing = true;
        UpdateImmediate(true, false, 0, t);
    }
    else
    {
        m_InitialModule.ResetSeed(m_ReadOnlyState);
        m_ShapeModule.ResetSeed(m_ReadOnlyState);
        m_State.needRestart = true;
        m_State.stopped = true;
        Clear(true);
        Play(false);
        float r = t;
        float d = m_State.delayT;
        if (d > 0.0f)
        {
            d -= t;
            r = d < 0.0f ? -d : 0.0f;
            m_State.delayT = std::max(d, 0.0f);
        }
        const std::pair<bool, float> window = PrepareFastForward(r);
        if (!window.first)
        {
            m_State.needRestart = true;
            m_State.stopped = true;
            Clear(true);
            return;
        }
        UpdateImmediate(true, CanUseProceduralMode(), 0, window.second);
    }
    m_State.playing = false;
    m_State.needRestart = false;
    RemoveFromActiveList();
}

std::pair<bool, float> ParticleSystem::PrepareFastForward(float t)
{
    const float f = GetTimeManager().GetFixedDeltaTime();
    const float D = m_ReadOnlyState.lengthInSec;
    const float Lmax = m_InitialModule.m_Lifetime.FindMinMax().second;
    if (!m_ReadOnlyState.looping && Lmax + D < t)
        return {false, 0.0f};
    const float L = m_SubModule.GetEnabled() ? std::max(Lmax, GetMaxSubEmitterLifetime(Lmax)) : Lmax;
    const float r = f > 0.0f ? std::fmod(t, f) : 0.0f;
    const float s = t - L - r;
    float length = r + L;
    if (!m_ReadOnlyState.prewarm)
    {
        length = std::min(r + L, t);
        if (s < 0.0f)
        {
            m_State.t = 0.0f;
            m_State.emissionState.fraction = 1e-4f;
            return {true, length};
        }
    }
    const float sign = s >= 0.0f ? 1.0f : -1.0f;
    const float a = std::fabs(s);
    // s raised by whole loops until it is not negative.
    float w = s;
    if (w < 0.0f)
    {
        w = std::fmod(w, D);
        if (w < 0.0f)
            w += D;
    }
    m_State.t = std::fmod(w, D);
    const float e = a + w;
    if (!(w + f > w) || !(e + f > e))
    {
        ErrorStringObject(
            "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is "
            "likely a too large value.",
            GetInstanceID());
        return {false, 0.0f};
    }
    ParticleSystemEmissionState emission;
    bool stepped = false;
    for (float start = w; start + 1e-4f < e; start += f)
    {
        stepped = true;
        if (!m_EmissionModule.GetEnabled())
            continue;
        size_t rateCount = 0, totalCount = 0;
        m_EmissionModule.ComputeEmissionCount(emission, Vector3f(0, 0, 0), std::fmod(start, D),
                                              std::fmod(start + f, D), f, D, rateCount, totalCount);
    }
    const float fraction = stepped ? emission.fraction : 0.0f;
    m_State.emissionState.fraction = (sign > 0.0f ? fraction : 1.0f - fraction) + 1e-4f;
    return {true, length};
}

// ---- visibility ---------------------------------------------------------------------------

bool ParticleSystem::CanUseProceduralMode() const
{
    const ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->m_RenderMode == kParticleSystemRenderStretched)
        return false;
    return m_State.supportsProcedural && !m_State.invalidateProcedural;
}

void ParticleSystem::CacheRendererSettings()
{
    const ParticleSystemRenderer* renderer = GetRenderer();
    m_CachedRenderMode = renderer != nullptr ? renderer->m_RenderMode : -1;
    m_CachedVelocityScale = renderer != nullptr ? renderer->m_VelocityScale : 0.0f;
    m_CachedLengthScale = renderer != nullptr ? renderer->m_LengthScale : 0.0f;
}

bool ParticleSystem::CanUseProceduralModeCached() const
{
    return m_CachedRenderMode != kParticleSystemRenderStretched && m_State.supportsProcedural &&
           !m_State.invalidateProcedural;
}

bool ParticleSystem::ComputeSupportsProcedural() const
{
    if (!m_ReadOnlyState.moveWithTransform)
        return false;
    const int16_t lifetimeState = m_InitialModule.m_Lifetime.GetState();
    if (lifetimeState != kMinMaxScalar && lifetimeState != kMinMaxCurve)
        return false;
    if (m_EmissionModule.m_Type == EmissionModule::kEmissionTypeDistance)
        return false;
    if (m_ExternalForcesModule.GetEnabled() || m_ClampVelocityModule.GetEnabled() ||
        m_RotationBySpeedModule.GetEnabled() || m_CollisionModule.GetEnabled() || m_SubModule.GetEnabled())
        return false;
    if (m_RotationModule.GetEnabled() && !m_RotationModule.m_Curve.IsValidForProcedural())
        return false;
    if (m_VelocityModule.GetEnabled() &&
        !(m_VelocityModule.m_X.IsValidForProcedural() && m_VelocityModule.m_Y.IsValidForProcedural() &&
          m_VelocityModule.m_Z.IsValidForProcedural()))
        return false;
    if (m_ForceModule.GetEnabled() && !m_ForceModule.IsValidForProcedural())
        return false;
    return true;
}

void ParticleSystem::RendererBecameInvisible()
{
    ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->IsInScene() && !m_State.culled && CanUseProceduralMode())
        Cull();
}

void ParticleSystem::Cull()
{
    if (!IsWorldPlaying())
        return;
    m_State.culled = true;
    Clear(false);
    m_State.cullTime = GetTimeManager().GetCurTime();
    RemoveFromActiveList();
}

void ParticleSystem::RendererBecameVisible()
{
    if (!m_State.culled)
        return;
    m_State.culled = false;
    if (!m_State.stopped && m_State.playing && IsWorldPlaying() && CanUseProceduralMode())
    {
        const double elapsed = (GetTimeManager().GetCurTime() - m_State.cullTime) +
                               (double(m_State.numLoops) * m_ReadOnlyState.lengthInSec + m_State.t);
        Simulate(true, float(elapsed));
        // A run that came to its end and died out while out of sight stays over: playing it
        // would start it again from the beginning.
        if (!(m_State.stopped && m_State.needRestart))
            Play(true);
    }
}

// ---- the frame ----------------------------------------------------------------------------

bool ParticleSystem::IsWorldCollisionDue() const
{
    return IsObjectActive() && m_CollisionModule.GetEnabled() &&
           m_CollisionModule.m_Type == CollisionModule::kWorld && m_CollisionCountdown == 0;
}

void ParticleSystem::DistributeCollisionBudget()
{
    std::vector<ParticleSystem*>& active = GetParticleSystemManager().active;
    int limited = 0;
    for (ParticleSystem* system : active)
    {
        const int quality = system->m_CollisionModule.m_Quality;
        if (quality != system->m_LastCollisionQuality)
        {
            system->m_CollisionCountdownReload = system->m_CollisionCountdown = quality == 2 ? 4 : 0;
            system->m_LastCollisionQuality = quality;
        }
        system->m_CollisionBudget = 0;
        if (system->IsWorldCollisionDue())
        {
            if (quality == 0)
                system->m_CollisionBudget = int(system->GetParticleCount());
            else
                ++limited;
        }
    }
    if (limited > 0)
    {
        const QualitySettings* settings = GetQualitySettingsPtr();
        const QualitySetting* current = settings != nullptr ? settings->GetCurrentSetting() : nullptr;
        int B = current != nullptr ? current->particleRaycastBudget : 0;
        const int share = std::max(B / limited, 0);
        auto isLimitedDue = [](const ParticleSystem* system)
        { return system->m_CollisionModule.m_Quality != 0 && system->IsWorldCollisionDue(); };
        for (ParticleSystem* system : active)
            if (isLimitedDue(system))
            {
                system->m_CollisionBudget = std::min(share, int(system->GetParticleCount()));
                B = std::max(B - system->m_CollisionBudget, 0);
            }
        for (ParticleSystem* system : active)
            if (isLimitedDue(system))
            {
                const int extra = std::min(int(system->GetParticleCount()) - system->m_CollisionBudget, B);
                system->m_CollisionBudget += extra;
                B -= extra;
            }
    }
    for (ParticleSystem* system : active)
    {
        if (system->m_CollisionCountdown > 0)
            --system->m_CollisionCountdown;
        else
            system->m_CollisionCountdown = system->m_CollisionCountdownReload;
    }
}

void* ParticleSystem::UpdateJob(void* self)
{
    auto* system = static_cast<ParticleSystem*>(self);
    system->Update(system->m_Particles, false, false, system->m_CollisionBudget, system->m_JobDeltaTime);
    return nullptr;
}

void ParticleSystem::BeginUpdateAll()
{
    ASSERT_MAIN_THREAD("ParticleSystem::BeginUpdateAll");
    const float dt = GetTimeManager().GetDeltaTime();
    if (dt < 1e-4f)
        return;
    ParticleSystemManager& manager = GetParticleSystemManager();
    std::vector<ParticleSystem*>& active = manager.active;
    for (size_t i = 0; i < active.size();)
    {
        ParticleSystem* system = active[i];
        if (!system->IsObjectActive())
        {
            // The last system moves into this slot: look at the slot again.
            system->RemoveFromActiveList();
            continue;
        }
        system->m_State.deferSubEmitterEvents = true;
        system->PrepareUpdate(false, dt);
        ++i;
    }
    manager.jobsPending = true;
    DistributeCollisionBudget();

    int collisionJobs = 0;
    for (ParticleSystem* system : active)
        if (system->m_CollisionBudget > 0)
            ++collisionJobs;
    JobScheduler* scheduler = GetJobScheduler();
    if (scheduler != nullptr)
    {
        manager.collisionGroup = scheduler->BeginGroup(collisionJobs);
        manager.freeGroup = scheduler->BeginGroup(int(active.size()) - collisionJobs);
    }
    for (ParticleSystem* system : active)
    {
        system->m_JobDeltaTime = dt;
        const int32_t group = system->m_CollisionBudget >= 1 ? manager.collisionGroup : manager.freeGroup;
        if (scheduler == nullptr || group < 0 || !scheduler->SubmitJob(group, &UpdateJob, system, nullptr))
            UpdateJob(system);
    }
    if (scheduler != nullptr && manager.collisionGroup >= 0)
        scheduler->WaitForGroup(manager.collisionGroup);
    manager.collisionGroup = -1;
}

void ParticleSystem::SyncJobs()
{
    ParticleSystemManager& manager = GetParticleSystemManager();
    if (!manager.jobsPending)
        return;
    if (JobScheduler* scheduler = GetJobScheduler(); scheduler != nullptr && manager.freeGroup >= 0)
        scheduler->WaitForGroup(manager.freeGroup);
    manager.freeGroup = -1;
    if (GetTimeManager().GetDeltaTime() >= 1e-4f)
    {
        // FinishUpdate may change the list (staging merges never do; kept by index).
        for (size_t i = 0; i < manager.active.size(); ++i)
            manager.active[i]->FinishUpdate();
    }
    manager.jobsPending = false;
}

void ParticleSystem::EndUpdateAll()
{
    SyncJobs();
    std::vector<ParticleSystem*>& active = GetParticleSystemManager().active;
    for (size_t i = 0; i < active.size(); ++i)
    {
        ParticleSystem* system = active[i];
        if (system->IsObjectActive() && system->m_CollisionModule.m_CollisionMessages)
        {
            system->m_Particles.FlipCollisionEvents();
            system->SendCollisionMessages();
        }
    }
    for (size_t i = 0; i < active.size();)
    {
        ParticleSystem* system = active[i];
        if (system->m_State.playing && system->m_State.stopped && system->GetParticleCount() == 0)
        {
            system->m_State.playing = false;
            system->RemoveFromActiveList();
            continue;
        }
        ++i;
    }
}

void ParticleSystem::SendCollisionMessages()
{
    const ParticleCollisionEvents& events = m_Particles.GetRetiredCollisionEvents();
    // Copied: the handlers may change this system's buffers.
    std::vector<int32_t> bodies;
    bodies.reserve(events.size());
    for (const ParticleCollisionEvent& event : events)
        bodies.push_back(event.m_RigidBodyOrColliderInstanceID);
    int32_t last = 0;
    bool handledAny = false;
    // The handlers run inside the systems' walk: they may not destroy objects at once.
    for (int32_t id : bodies)
    {
        if (handledAny && id == last)
            continue;
        Object* object = PPtrToObject(id);
        auto* body = object != nullptr && object->IsDerivedFromClassID(ClassID(Component))
                         ? static_cast<Component*>(object)
                         : nullptr;
        GameObject* bodyObject = body != nullptr ? body->GetGameObjectPtr() : nullptr;
        GameObject* own = GetGameObjectPtr();
        if (bodyObject == nullptr || own == nullptr)
            continue;
        last = id;
        handledAny = true;
        MessageData toSelf = MessageData::FromObject(bodyObject, ClassID(GameObject));
        SendMessageRefusingImmediateDestroy(*own, kOnParticleCollision, toSelf);
        MessageData toBody = MessageData::FromObject(own, ClassID(GameObject));
        SendMessageRefusingImmediateDestroy(*bodyObject, kOnParticleCollision, toBody);
    }
}

void ParticleSystem::GetSheetTiles(int& tilesX, int& tilesY) const
{
    tilesX = tilesY = 1;
    if (m_UVModule.GetEnabled())
        m_UVModule.GetNumTiles(tilesX, tilesY);
}

void ParticleSystem::EnableAxisOfRotation()
{
    if (!m_Particles.UsesAxisOfRotation())
        m_Particles.EnableAxisOfRotation();
    if (!m_StagingParticles.UsesAxisOfRotation())
        m_StagingParticles.EnableAxisOfRotation();
}

void ParticleSystem::EnableRotationalSpeed()
{
    if (!m_Particles.UsesRotationalSpeed())
        m_Particles.EnableRotationalSpeed();
    if (!m_StagingParticles.UsesRotationalSpeed())
        m_StagingParticles.EnableRotationalSpeed();
}
} // namespace Zemra
