// A stored legacy particle component (byte 0 picks the emitter, animator, renderer, collider
// or Pipeline) read from the bytes and checked, written back and described; then it joins a
// live game object that holds the rest of an effect (an ellipsoid emitter, an animator, a
// collider and a renderer where the read one is not of that kind), the emitter runs two
// frames, the renderer takes its bounds and writes its quads.

#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/particle-components/ParticleComponentClasses.h"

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

    // The stored game object reference is the file's; the component joins the live one.
    Zemra::GameObject* holder = Zemra::CreateGameObjectWithHideFlags("effect", true, 0, {"Transform"});
    holder->AddComponentInternal(static_cast<Zemra::Component*>(object));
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
