// Ten ellipsoid emitters (with animators) of about 1,000 live particles each, in one run:
//   - one frame: every emitter's update (emission, animation) and the billboard quads of every
//     particle written by WriteParticleQuads into a vertex array;
//   - the quad fill alone;
//   - a plain loop writing the same quads (camera-space centre, four corners of half the size,
//     colour, fixed texture coordinates) without modes, size limit or sprite sheet.
// Figures are per particle (items).

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticlesStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kEmitters = 10;
constexpr float kFrame = 1.0f / 60.0f;

struct Effects
{
    Effects()
    {
        static const bool s_Started = []
        {
            Zemra::RegisterParticlesStartup();
            RunStartupOrAbort(StartupLevel::GameCode);
            SetGameManager(ManagerContext_TimeManager, CreateGameManagerFromCode(ClassID(TimeManager)));
            return true;
        }();
        (void)s_Started;
        for (int i = 0; i < kEmitters; ++i)
        {
            Zemra::GameObject* go = Zemra::CreateGameObjectWithHideFlags("effect", true, 0, {"Transform"});
            go->QueryTransform()->SetPosition(Vector3f(float(i) * 2.0f, 0, 10));
            Zemra::AddComponentsByNames(*go, {"EllipsoidParticleEmitter", "ParticleAnimator"});
            auto* emitter =
                static_cast<Zemra::ParticleEmitter*>(go->QueryComponentDerivedFrom(ClassID(ParticleEmitter)));
            // 1,000 a second living one second: about 1,000 alive once the first second is over.
            emitter->m_MinEmission = emitter->m_MaxEmission = 1000.0f;
            emitter->m_MinEnergy = emitter->m_MaxEnergy = 1.0f;
            emitter->m_RndVelocity = Vector3f(1, 1, 1);
            emitters.push_back(emitter);
            gameObjects.push_back(go);
        }
        for (int frame = 0; frame < 90; ++frame)
            Update();
        settings.view.SetScale(Vector3f(1, 1, -1));
        settings.sizeLimit = 1e6f;
        settings.farClip = 1000.0f;
        vertices.resize(size_t(Count()) * 4 + 4 * 4096);
    }
    ~Effects()
    {
        for (Zemra::GameObject* go : gameObjects)
            Zemra::DestroyObjectHighLevel(go, true);
    }
    void Update()
    {
        for (Zemra::ParticleEmitter* emitter : emitters)
            emitter->UpdateEmitter(kFrame);
    }
    int64_t Count() const
    {
        int64_t count = 0;
        for (Zemra::ParticleEmitter* emitter : emitters)
            count += int64_t(emitter->GetParticles().size());
        return count;
    }
    void Fill()
    {
        for (Zemra::ParticleEmitter* emitter : emitters)
        {
            const Zemra::ParticleArray& particles = emitter->GetParticles();
            if (vertices.size() < particles.size() * 4)
                vertices.resize(particles.size() * 4);
            Zemra::WriteParticleQuads(settings, particles.data(), particles.size(), vertices.data());
        }
    }
    // The same quads without modes, limit or sheet.
    void PlainFill()
    {
        for (Zemra::ParticleEmitter* emitter : emitters)
        {
            const Zemra::ParticleArray& particles = emitter->GetParticles();
            Zemra::ParticleVertex* out = vertices.data();
            for (const Zemra::EmitterParticle& particle : particles)
            {
                const Vector3f P = settings.view.MultiplyPoint3(particle.position);
                const float h = particle.size * 0.5f;
                const Vector3f corners[4] = {P + Vector3f(-h, h, 0), P + Vector3f(h, h, 0),
                                             P + Vector3f(h, -h, 0), P + Vector3f(-h, -h, 0)};
                const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                for (int c = 0; c < 4; ++c, ++out)
                {
                    out->position = corners[c];
                    out->normal = Vector3f(0, 0, 1);
                    out->color = particle.color;
                    out->u = uv[c][0];
                    out->v = uv[c][1];
                }
            }
        }
    }

    std::vector<Zemra::ParticleEmitter*> emitters;
    std::vector<Zemra::GameObject*> gameObjects;
    Zemra::ParticleQuadSettings settings;
    std::vector<Zemra::ParticleVertex> vertices;
};

void BM_ParticleFrame(benchmark::State& state)
{
    Effects effects;
    int64_t particles = 0;
    for (auto _ : state)
    {
        effects.Update();
        effects.Fill();
        particles += effects.Count();
        benchmark::DoNotOptimize(effects.vertices.data());
    }
    state.SetItemsProcessed(particles);
    state.counters["live"] = double(effects.Count());
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);

void BM_ParticleQuadFill(benchmark::State& state)
{
    Effects effects;
    for (auto _ : state)
    {
        effects.Fill();
        benchmark::DoNotOptimize(effects.vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * effects.Count());
}
BENCHMARK(BM_ParticleQuadFill)->Unit(benchmark::kMicrosecond);

void BM_PlainQuadLoop(benchmark::State& state)
{
    Effects effects;
    for (auto _ : state)
    {
        effects.PlainFill();
        benchmark::DoNotOptimize(effects.vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * effects.Count());
}
BENCHMARK(BM_PlainQuadLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
