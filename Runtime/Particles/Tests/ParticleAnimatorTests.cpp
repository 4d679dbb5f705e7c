// The animator's frame: colour keys over the life, damping, growth, swirl, freezing, removal
// at the end of life and the destruction of a spent effect.

#include "Runtime/Particles/Tests/ParticleFixture.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace Zemra;

namespace
{
ColorRGBA32 Color(uint32_t packed)
{
    return ColorRGBA32(packed);
}

// One particle with the life and velocity, in an array of its own.
ParticleArray OneParticle(float energy, float startEnergy, const Vector3f& velocity = Vector3f(0, 0, 0))
{
    ParticleArray particles;
    EmitterParticle particle;
    particle.energy = energy;
    particle.startEnergy = startEnergy;
    particle.velocity = velocity;
    particle.size = 1.0f;
    particles.push_back(particle);
    return particles;
}
} // namespace

TEST(ParticleColorBlend, BlendsPackedChannelsByTheWeightOver256)
{
    struct Case
    {
        uint32_t a, b, v, expected;
    };
    const Case cases[] = {
        {0x000000FFu, 0x0000FF00u, 128, 0x00007F7Fu}, // red to green, half way
        {0xFF000000u, 0x00000000u, 128, 0x7F000000u}, // alpha down
        {0x11223344u, 0x55667788u, 0, 0x11223344u},   // no weight: the first
        {0x10203040u, 0x10203040u, 255, 0x10203040u}, // the same colour
        // Every channel across, nearly all the way: the falling pair lands on 0, the rising
        // one on 254.
        {0x00FF00FFu, 0xFF00FF00u, 255, 0xFE00FE00u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendPackedColors(c.a, c.b, c.v), c.expected)
            << std::hex << c.a << " " << c.b << " " << c.v;
}

TEST_F(ParticleTest, ColourRunsThroughTheFiveKeysOverTheLife)
{
    auto* animator = Get<ParticleAnimator>(Make({"ParticleAnimator"}));
    const ColorRGBA32 keys[5] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 200),
                                 ColorRGBA32(0, 0, 255, 100), ColorRGBA32(9, 9, 9, 9),
                                 ColorRGBA32(1, 1, 1, 1)};
    for (int i = 0; i < 5; ++i)
        animator->m_ColorAnimation[i] = keys[i];
    EmitterParticleInfo info;
    // Born with life 3 in a frame of 1 s: 4.001 s of energy.
    ParticleArray particles = OneParticle(4.001f, 3.0f);
    animator->Step(particles, info, 1.0f);
    // 3.001 s left: past the first quarter's start, the first key (255 / 256 of the way).
    EXPECT_EQ(particles[0].color, Color(BlendPackedColors(keys[1].GetUInt32(), keys[0].GetUInt32(), 255)));
    EXPECT_NEAR(particles[0].color.r, 254, 1);
    animator->Step(particles, info, 1.0f);
    // 2.001 s left: r = 2.668, two thirds of the way from the middle key to the second.
    const ColorRGBA32 c = particles[0].color;
    EXPECT_EQ(c, Color(BlendPackedColors(keys[2].GetUInt32(), keys[1].GetUInt32(), 170)));
    EXPECT_NEAR(c.g, 255 * 170 / 256, 1);
    EXPECT_NEAR(c.b, 255 - 255 * 170 / 256, 1);
    EXPECT_NEAR(c.a, 100 + 100 * 170 / 256, 1);
    // Without colour animation the colour stays.
    animator->m_DoesAnimateColor = false;
    animator->Step(particles, info, 1.0f);
    EXPECT_EQ(particles[0].color, c);
}

TEST_F(ParticleTest, DampingGrowthAndSwirlChangeParticlesPerSecond)
{
    auto* animator = Get<ParticleAnimator>(Make({"ParticleAnimator"}));
    EmitterParticleInfo info;
    info.useWorldSpace = true;
    ParticleArray particles = OneParticle(100, 100, Vector3f(4, 0, 0));
    animator->m_Damping = 0.5f;
    animator->m_SizeGrow = 1.0f;
    for (int i = 0; i < 4; ++i)
        animator->Step(particles, info, 0.25f);
    ExpectVectorNear(particles[0].velocity, Vector3f(2, 0, 0));
    EXPECT_NEAR(particles[0].size, 2.0f, 1e-4f);

    // Half a turn a second about the world's y axis, a first-order turn a frame.
    animator->m_Damping = 1.0f;
    animator->m_SizeGrow = 0.0f;
    animator->m_WorldRotationAxis = Vector3f(0, 3.1415927f, 0);
    for (int i = 0; i < 100; ++i)
        animator->Step(particles, info, 0.01f);
    const Vector3f direction = Normalize(particles[0].velocity);
    EXPECT_LT(direction.x, -0.99f);
    EXPECT_NEAR(direction.y, 0.0f, 1e-4f);
    EXPECT_GT(Magnitude(particles[0].velocity), 2.0f) << "the first-order turn lengthens it a little";
}

TEST_F(ParticleTest, GrowingParticlesRaiseTheLargestSizeTheRendererAllowsFor)
{
    EllipsoidParticleEmitter* emitter = PointEmitter(4, 3, {"ParticleAnimator"});
    emitter->m_MinSize = emitter->m_MaxSize = 0.1f;
    Get<ParticleAnimator>(emitter->GetGameObjectPtr())->m_SizeGrow = 1.0f;
    Frame(0.25);
    EXPECT_NEAR(emitter->GetInfo().maxParticleSize, 0.8f, 1e-5f);
    Get<ParticleAnimator>(emitter->GetGameObjectPtr())->m_SizeGrow = -0.5f;
    Frame(0.25);
    EXPECT_NEAR(emitter->GetInfo().maxParticleSize, 0.1f, 1e-7f);
}

TEST_F(ParticleTest, AParticleDiesWhenItsEnergyReachesZero)
{
    auto* animator = Get<ParticleAnimator>(Make({"ParticleAnimator"}));
    EmitterParticleInfo info;
    ParticleArray particles = OneParticle(0.25f, 1.0f);
    particles.push_back(OneParticle(0.5f, 1.0f)[0]);
    animator->Step(particles, info, 0.25f);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_NEAR(particles[0].energy, 0.25f, 1e-6f) << "the last one moved into the dead one's slot";
}

TEST_F(ParticleTest, StoppedSimulationKeepsParticlesUntilTheArrayIsFull)
{
    EllipsoidParticleEmitter* emitter = PointEmitter(4, 1.05f, {"ParticleAnimator"});
    Get<ParticleAnimator>(emitter->GetGameObjectPtr())->m_StopSimulation = true;
    for (int i = 0; i < 20; ++i)
        Frame(0.25);
    // The reservation is 4 x 1.05 rounded up; nothing ages.
    ASSERT_EQ(emitter->GetParticles().size(), 5u);
    for (const EmitterParticle& particle : emitter->GetParticles())
        EXPECT_GT(particle.energy, 1.0f);
}

TEST_F(ParticleTest, ASpentEffectDestroysItsGameObject)
{
    // A one-shot burst of 10 with a life of 1 s: gone about a second after the burst, and no
    // second burst before.
    EllipsoidParticleEmitter* emitter = PointEmitter(10, 1, {"ParticleAnimator"});
    emitter->m_OneShot = true;
    Get<ParticleAnimator>(emitter->GetGameObjectPtr())->SetAutodestruct(true);
    const int32_t burst = emitter->GetGameObjectPtr()->GetInstanceID();
    int frames = 0;
    size_t largest = 0;
    while (PPtrToObject(burst) != nullptr && frames < 20)
    {
        largest = std::max(largest, emitter->GetParticles().size());
        Frame(0.25);
        ++frames;
        if (PPtrToObject(burst) != nullptr)
            EXPECT_LE(emitter->GetParticles().size(), 10u);
    }
    EXPECT_EQ(frames, 7) << "the burst frame, four of life, the frame the last dies, the frame that finds "
                            "them gone";
    EXPECT_EQ(largest, 10u);

    // A steady effect switched off goes once its particles are gone; one never switched on
    // stays.
    EllipsoidParticleEmitter* steady = PointEmitter(8, 0.5f, {"ParticleAnimator"});
    EllipsoidParticleEmitter* idle = PointEmitter(8, 0.5f, {"ParticleAnimator"});
    idle->SetEmit(false);
    for (ParticleEmitter* e : {static_cast<ParticleEmitter*>(steady), static_cast<ParticleEmitter*>(idle)})
        Get<ParticleAnimator>(e->GetGameObjectPtr())->SetAutodestruct(true);
    const int32_t steadyId = steady->GetGameObjectPtr()->GetInstanceID();
    const int32_t idleId = idle->GetGameObjectPtr()->GetInstanceID();
    Frame(0.25);
    steady->SetEmit(false);
    for (int i = 0; i < 6; ++i)
        Frame(0.25);
    EXPECT_EQ(PPtrToObject(steadyId), nullptr);
    EXPECT_NE(PPtrToObject(idleId), nullptr);
}

TEST_F(ParticleTest, AutodestructIsTheStateSeenAsABool)
{
    auto* animator = Get<ParticleAnimator>(Make({"ParticleAnimator"}));
    EXPECT_EQ(animator->GetAutoDestructState(), ParticleAnimator::kAutoDestructOff);
    animator->SetAutodestruct(true);
    EXPECT_EQ(animator->GetAutoDestructState(), ParticleAnimator::kAutoDestructArmed);
    EmitterParticleInfo info;
    ParticleArray particles = OneParticle(5, 5);
    animator->Step(particles, info, 0.25f);
    EXPECT_EQ(animator->GetAutoDestructState(), ParticleAnimator::kAutoDestructSeenParticles);
    animator->SetAutodestruct(true);
    EXPECT_EQ(animator->GetAutoDestructState(), ParticleAnimator::kAutoDestructSeenParticles);
    animator->SetAutodestruct(false);
    EXPECT_EQ(animator->GetAutoDestructState(), ParticleAnimator::kAutoDestructOff);
}
