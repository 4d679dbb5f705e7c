// A stored particle component (byte 0 picks the emitter, animator, renderer, collider,
// Pipeline, particle system or particle system renderer) read from the bytes and checked,
// written back and described; then it joins a live game object that holds the rest of an
// effect. A legacy effect (an ellipsoid emitter, an animator, a collider and a renderer where
// the read one is not of that kind) runs two frames, the renderer takes its bounds and writes
// its quads. A particle system (with a renderer) runs a few updates, a fast-forward (in closed
// form where its settings allow), the closed forms and predicted reach of its curve modules
// over whatever curves it stored, and its particles are sorted and turned into billboards in
// every render mode.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/ParticleWorkSmall.h"
#include "fuzz/particle-components/ParticleComponentClasses.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
template <class T> T* Find(Zemra::GameObject& holder)
{
    return static_cast<T*>(holder.QueryComponentDerivedFrom(T::kClassID));
}

// The quads of the renderer's settings from a camera at the origin looking down +z.
void WriteQuads(Zemra::ParticleRenderer& renderer, Zemra::ParticleEmitter& emitter)
{
    Zemra::ParticleQuadSettings settings;
    settings.view.SetScale(Vector3f(1, 1, -1));
    settings.mode = renderer.m_StretchParticles;
    if (settings.mode == Zemra::kParticleSortedBillboard)
    {
        Zemra::SortParticlesByDepth(emitter.GetParticles(), settings.view);
        settings.mode = Zemra::kParticleBillboard;
    }
    else if (settings.mode == Zemra::kParticleVerticalBillboard ||
             settings.mode == Zemra::kParticleHorizontalBillboard)
    {
        settings.mode = Zemra::kParticleHorizontalBillboard;
        settings.right = Vector3f(1, 0, 0);
        settings.up = Vector3f(0, 0, 1);
    }
    settings.sizeLimit = 2000.0f * renderer.m_MaxParticleSize;
    settings.farClip = 1000.0f;
    settings.velocityScale = renderer.m_VelocityScale;
    settings.lengthScale = renderer.m_LengthScale;
    settings.xTile = renderer.m_UVAnimation.xTile;
    settings.yTile = renderer.m_UVAnimation.yTile;
    settings.frameCount = renderer.GetFrameCount();
    settings.totalFrames = float(settings.frameCount) * renderer.m_UVAnimation.cycles;
    std::vector<Zemra::ParticleVertex> quads(emitter.GetParticles().size() * 4);
    Zemra::WriteParticleQuads(settings, emitter.GetParticles().data(), emitter.GetParticles().size(),
                              quads.data());
}
// The curve modules' closed forms over the particles as they are, and their predicted reach,
// whatever their settings (the update uses them only where the settings allow).
void RunClosedForms(Zemra::ParticleSystem& system)
{
    Zemra::ParticleSystemParticles& particles = system.GetParticles();
    const Zemra::ParticleSystemReadOnlyState& readOnly = system.GetReadOnlyState();
    Zemra::ParticleSystemState& state = system.GetState();
    system.m_RotationModule.UpdateProcedural(particles);
    system.m_VelocityModule.UpdateProcedural(readOnly, state, particles);
    system.m_ForceModule.UpdateProcedural(readOnly, state, particles);
    MinMaxAABB box;
    system.m_VelocityModule.CalculateProceduralBounds(box, state.localToWorld, 10.0f);
    system.m_ForceModule.GetBoundsDisplacement(box, state.localToWorld, 10.0f);
    system.m_ShapeModule.CalculateProceduralBounds(box, state.emitterScale, 0.0f, 10.0f);
    (void)system.m_RotationModule.m_Curve.FindMinMaxIntegrated();
    (void)system.ComputeSupportsProcedural();
}

// Updates, a restart with a fast-forward, the render arrays and the billboards of every mode.
void RunParticleSystem(Zemra::GameObject& holder)
{
    auto* system = Find<Zemra::ParticleSystem>(holder);
    auto* renderer = Find<Zemra::ParticleSystemRenderer>(holder);
    KeepParticleWorkSmall(*system);
    system->Play(true);
    for (int frame = 0; frame < 3; ++frame)
        system->UpdateImmediate(false, false, 0, 0.05f);
    system->Simulate(true, 0.5f);
    RunClosedForms(*system);
    Zemra::ParticleSystemParticles& particles = system->GetParticles();
    const size_t count = particles.GetParticleCount();
    std::vector<ColorRGBA32> colors(count);
    std::vector<float> sizes(count);
    Zemra::ParticleRenderArrays arrays;
    arrays.colors = colors.data();
    arrays.sizes = sizes.data();
    arrays.count = count;
    Matrix4x4f view;
    view.SetScale(Vector3f(1, 1, -1));
    Zemra::ParticleSystemRenderer::SortParticles(view, particles, renderer->m_SortMode, nullptr);
    system->FillRenderArrays(particles, arrays, 0, count);
    int tilesX = 1, tilesY = 1;
    system->GetSheetTiles(tilesX, tilesY);
    std::vector<Zemra::ParticleBillboardVertex> quads(count * 4);
    for (int32_t mode = 0; mode < 4; ++mode)
    {
        Zemra::ParticleRendererSettings settings = renderer->GetSettings();
        settings.renderMode = mode;
        Zemra::ParticleRenderSetup setup;
        Zemra::SetupParticleRender(setup, settings, view, Vector3f(0, 0, 1), mode == 2, 200.0f, 100.0f,
                                   tilesX, tilesY, arrays.frames != nullptr);
        Zemra::GenerateParticleQuads(setup, settings, view, setup.inverseView, particles, arrays,
                                     quads.data(), 0, count);
    }
    if (arrays.frames != nullptr)
        ZEMRA_FREE(kMemTempAlloc, arrays.frames);
    AABB bounds;
    renderer->GetWorldAABB(bounds);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    const int32_t classId = kFuzzParticleClasses[data[0] % std::size(kFuzzParticleClasses)];
    Object* object = CreateFuzzParticleObject(classId);
    // The stored bytes in their own allocation, so reading past them is caught.
    ReadObjectFromVector(*object, std::vector<uint8_t>(data + 1, data + size), 0);
    object->CheckConsistency();
    std::vector<uint8_t> written;
    WriteObjectToVector(*object, written, 0);
    TypeTree tree;
    BuildTypeTree(*object, tree, 0);

    if (classId == ClassID(ParticleSystem))
        KeepParticleWorkSmall(*static_cast<Zemra::ParticleSystem*>(object));
    // The stored game object reference is the file's; the component joins the live one.
    Zemra::GameObject* holder = Zemra::CreateGameObjectWithHideFlags("effect", true, 0, {"Transform"});
    holder->AddComponentInternal(static_cast<Zemra::Component*>(object));
    if (classId == ClassID(ParticleSystem) || classId == ClassID(ParticleSystemRenderer))
    {
        if (holder->QueryComponentDerivedFrom(ClassID(ParticleSystem)) == nullptr)
            Zemra::AddComponentsByNames(*holder, {"ParticleSystem"});
        if (holder->QueryComponentDerivedFrom(ClassID(ParticleSystemRenderer)) == nullptr)
            Zemra::AddComponentsByNames(*holder, {"ParticleSystemRenderer"});
        object->AwakeAfterLoad(kDidLoadFromDisk);
        RunParticleSystem(*holder);
        Zemra::DestroyObjectHighLevel(holder, true);
        return 0;
    }
    struct Part
    {
        const char* name;
        int32_t kind;
    };
    for (const Part& part : {Part{"EllipsoidParticleEmitter", ClassID(ParticleEmitter)},
                             Part{"ParticleAnimator", ClassID(ParticleAnimator)},
                             Part{"WorldParticleCollider", ClassID(WorldParticleCollider)},
                             Part{"ParticleRenderer", ClassID(ParticleRenderer)}})
        if (holder->QueryComponentDerivedFrom(part.kind) == nullptr)
            Zemra::AddComponentsByNames(*holder, {part.name});
    object->AwakeAfterLoad(kDidLoadFromDisk);
    auto* emitter = Find<Zemra::ParticleEmitter>(*holder);
    auto* renderer = Find<Zemra::ParticleRenderer>(*holder);
    for (int frame = 0; frame < 2; ++frame)
        emitter->UpdateEmitter(0.05f);
    renderer->BoundsChanged();
    renderer->GetWorldAABB();
    WriteQuads(*renderer, *emitter);
    Zemra::DestroyObjectHighLevel(holder, true);
    return 0;
}
