#pragma once
// The module-based particle system component: two particle buffers (the main one and a
// staging one for particles added while the main one may be walked), the stored settings
// (the read-only state and sixteen modules) and the run-time state. The player loop drives
// every active system once per frame: BeginUpdateAll prepares each and starts one update
// job per system (systems with world collision are finished at once), EndUpdateAll waits
// for the others, finishes them and sends the collision messages. Its renderer draws it.

#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/CollisionModule.h"
#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/EmissionModule.h"
#include "Runtime/Particles/ForceModules.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/ShapeModule.h"
#include "Runtime/Particles/SizeModules.h"
#include "Runtime/Particles/UVModule.h"
#include "Runtime/Particles/VelocityModule.h"
#include "base/Math/AABB.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Zemra
{
class ParticleSystemRenderer;

class ParticleSystem final : public Component
{
    ZEMRA_DECLARE_OBJECT(ParticleSystem, ParticleSystem, Component, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    ParticleSystem(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystem() override;

    void AwakeAfterLoad(int32_t mode) override;
    // After the component was added: gives the game object a particle renderer.
    void ResetFromSurroundings() override;
    void Deactivate(int32_t mode) override;

    static void InitializeClass();
    static void CleanupClass();

    // Life cycle (main thread).
    void EnsureRenderer();
    void Play(bool allowPrewarm = true);
    void Clear(bool finish);
    // Advances the system by `time` seconds in fixed steps and leaves it not playing.
    void Simulate(bool restart, float time);
    void Prewarm();
    void RendererBecameVisible();
    void RendererBecameInvisible();
    void Cull();
    [[nodiscard]] bool CanUseProceduralMode() const;
    [[nodiscard]] bool ComputeSupportsProcedural() const;

    // The frame (main thread). A frame under 1e-4 s updates nothing.
    static void BeginUpdateAll();
    static void SyncJobs();
    static void EndUpdateAll();
    static void DistributeCollisionBudget();
    [[nodiscard]] bool IsWorldCollisionDue() const;

    // One update, in three phases (Update may run on a worker thread).
    void PrepareUpdate(bool fixedStep, float dt);
    void Update(ParticleSystemParticles& particles, bool fixedStep, bool emitOnly, int collisionBudget,
                float dt);
    void FinishUpdate();
    void UpdateImmediate(bool fixedStep, bool emitOnly, int collisionBudget, float dt);
    float GetStepSize(bool fixedStep, float d) const;
    void UpdateSteps(ParticleSystemParticles& particles, size_t first, float step, bool emitOnly);
    void AdvanceTime(float step);
    void UpdateParticles(ParticleSystemParticles& particles, size_t first, float dt);
    void UpdateModules(ParticleSystemParticles& particles, size_t from, size_t to, float dt);
    void AgeAndIntegrate(ParticleSystemParticles& particles, size_t first, float dt);
    void UpdateSubEmittersAndCollision(ParticleSystemParticles& particles, size_t first, float dt);
    void Emit(ParticleSystemParticles& particles, size_t rateCount, size_t totalCount, float time, float dt,
              int remainingSteps);
    void StartParticles(ParticleSystemEmissionState& emission, const Matrix4x4f& matrix,
                        ParticleSystemParticles& particles, size_t first, size_t rateCount,
                        const Vector3f& emitterVelocity, float dt, float time, int remainingSteps);
    void MergeStagingParticles();
    void QueuePendingEmission(size_t rateCount, size_t totalCount, float time, float step);
    void EmitProcedural(ParticleSystemParticles& particles);
    // The particle at i dies (its death sub-emitters fire): the last particle of [0, end)
    // takes its place and end decreases; the caller shrinks the buffer.
    void KillParticle(ParticleSystemParticles& particles, size_t i, size_t& end);

    // Sub-emitters.
    int SetupSubEmitterRecords();
    int EstimateSubEmitterEvents(bool fixedStep, float dt) const;
    size_t TriggerSubEmitter(ParticleSystemEmissionState& emission, const SubEmitterRecord& record, int kind,
                             int index, const ParticleSystemParticles& particles, size_t i, float time,
                             float dt, float duration);
    std::pair<Vector3f, Vector3f>
    GetParticleWorldPositionAndVelocity(const ParticleSystemParticles& particles, size_t i) const;
    void ProcessSubEmitterEvents();
    static void EmitFromSubEmitterEvent(ParticleSystem& system, SubEmitterEvent& event, bool intoStaging);
    static void StartAsSubEmitter(ParticleSystem& system);
    float GetMaxSubEmitterLifetime(float lifetime) const;
    // The birth step of the sub-module for [first, end) over a step of dt.
    void UpdateBirths(ParticleSystemParticles& particles, size_t first, size_t end, float dt);
    // (ok, length): the part of `t` seconds that needs simulating to fast-forward.
    std::pair<bool, float> PrepareFastForward(float t);

    // Bounds and drawing.
    void UpdateBounds(const ParticleSystemParticles& particles, ParticleSystemState& state) const;
    void FillRenderArrays(const ParticleSystemParticles& particles, ParticleRenderArrays& arrays, size_t from,
                          size_t to) const;
    ParticleSystemParticles& GetParticles() { return m_Particles; }
    const ParticleSystemParticles& GetParticles() const { return m_Particles; }
    ParticleSystemParticles& GetStagingParticles() { return m_StagingParticles; }
    size_t GetParticleCount() const { return m_Particles.GetParticleCount(); }
    void GetSheetTiles(int& tilesX, int& tilesY) const;
    void EnableAxisOfRotation();
    void EnableRotationalSpeed();
    // The renderer on the same game object, null without one.
    ParticleSystemRenderer* GetRenderer() const;

    ParticleSystemReadOnlyState& GetReadOnlyState() { return m_ReadOnlyState; }
    const ParticleSystemReadOnlyState& GetReadOnlyState() const { return m_ReadOnlyState; }
    ParticleSystemState& GetState() { return m_State; }
    const ParticleSystemState& GetState() const { return m_State; }
    [[nodiscard]] bool IsListed() const { return m_ActiveIndex >= 0; }
    int GetCollisionBudget() const { return m_CollisionBudget; }
    int GetCollisionCountdown() const { return m_CollisionCountdown; }

    // The systems updated each frame, in list order.
    static size_t GetActiveCount();
    static ParticleSystem* GetActive(size_t index);
    // Sends "OnParticleCollision" once per body named by the retired half of the events.
    void SendCollisionMessages();

    InitialModule m_InitialModule;
    ShapeModule m_ShapeModule;
    EmissionModule m_EmissionModule;
    SizeModule m_SizeModule;
    RotationModule m_RotationModule;
    ColorModule m_ColorModule;
    UVModule m_UVModule;
    VelocityModule m_VelocityModule;
    ForceModule m_ForceModule;
    ExternalForcesModule m_ExternalForcesModule;
    ClampVelocityModule m_ClampVelocityModule;
    SizeBySpeedModule m_SizeBySpeedModule;
    RotationBySpeedModule m_RotationBySpeedModule;
    ColorBySpeedModule m_ColorBySpeedModule;
    CollisionModule m_CollisionModule;
    SubModule m_SubModule;

private:
    // Unlists the systems still listed when the area's state ends.
    friend struct ParticleSystemManager;
    void AddToActiveList();
    void RemoveFromActiveList();
    static void* UpdateJob(void* self);
    // Whether the game object exists and is active.
    [[nodiscard]] bool IsObjectActive() const;
    // The renderer's settings the update reads, taken on the main thread before it so that
    // an update job never looks at other components.
    void CacheRendererSettings();
    [[nodiscard]] bool CanUseProceduralModeCached() const;

    ParticleSystemParticles m_Particles;
    ParticleSystemParticles m_StagingParticles;
    ParticleSystemReadOnlyState m_ReadOnlyState;
    ParticleSystemState m_State;
    float m_JobDeltaTime = 1.0f;
    int m_LastCollisionQuality = 0;
    int m_CollisionCountdownReload = 0;
    int m_CollisionCountdown = 0;
    int m_CollisionBudget = 0; // particles allowed raycasts in this frame's update
    int m_ActiveIndex = -1;
    int32_t m_CachedRenderMode = -1; // -1: no renderer
    float m_CachedVelocityScale = 0.0f;
    float m_CachedLengthScale = 0.0f;
};
} // namespace Zemra
