// The legacy emitter's frame: how many particles it makes, when, with what start; the list of
// emitters the LegacyParticles stage walks; the ellipsoid's shell and the mesh emitter's
// vertices, triangles and normals.

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/Tests/ParticleFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <iterator>

using namespace Zemra;
using ::testing::ElementsAre;

namespace
{
// The particles born in each of `frames` frames.
template <class Frame> std::vector<size_t> BirthsPerFrame(ParticleEmitter& emitter, int frames, Frame frame)
{
    std::vector<size_t> births;
    for (int i = 0; i < frames; ++i)
    {
        const size_t before = emitter.GetParticles().size();
        frame();
        births.push_back(emitter.GetParticles().size() - before);
    }
    return births;
}
} // namespace

TEST_F(ParticleTest, ASteadyEmitterCarriesTheFractionOfAParticleToTheNextFrame)
{
    // 6 per second for 0.25 s is 1.5 a frame; every particle outlives the four frames.
    ParticleEmitter* emitter = PointEmitter(6, 3, {"ParticleAnimator", "ParticleRenderer"});
    EXPECT_THAT(BirthsPerFrame(*emitter, 4, [&] { Frame(0.25); }), ElementsAre(1u, 2u, 1u, 2u));
    EXPECT_EQ(emitter->GetParticles().size(), 6u);
}

TEST_F(ParticleTest, AOneShotEmitterBurstsOnlyWhenItsParticlesAreGone)
{
    ParticleEmitter* emitter = PointEmitter(10, 1, {"ParticleAnimator"});
    emitter->m_OneShot = true;
    Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 10u);
    Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 10u) << "no second burst while the first lives";
    // Switching emission off and on keeps the particles.
    emitter->SetEmit(false);
    emitter->SetEmit(true);
    EXPECT_EQ(emitter->GetParticles().size(), 10u);
    // Born with 1 + 0.25 + 0.001 s, they have 0.001 s left after four more frames.
    for (int i = 0; i < 3; ++i)
        Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 10u);
    Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 0u) << "all died";
    Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 10u) << "the next burst";
}

TEST_F(ParticleTest, NoEmitterHoldsMoreThanTheCap)
{
    for (bool oneShot : {false, true})
    {
        ParticleEmitter* emitter = PointEmitter(20000, 3, {"ParticleAnimator"});
        emitter->m_OneShot = oneShot;
        for (int i = 0; i < 6; ++i)
            Frame(0.25);
        EXPECT_EQ(emitter->GetParticles().size(), 16250u) << (oneShot ? "one shot" : "steady");
        DestroyObjectHighLevel(emitter->GetGameObjectPtr(), true);
    }
}

TEST_F(ParticleTest, AFrameShorterThanATenthOfAMillisecondUpdatesNoEmitter)
{
    ParticleEmitter* emitter = PointEmitter(100000, 3, {});
    Frame(0.00009);
    EXPECT_EQ(emitter->GetParticles().size(), 0u);
    Frame(0.0001);
    EXPECT_GT(emitter->GetParticles().size(), 0u);
}

TEST_F(ParticleTest, WithoutAnAnimatorTheArrayFillsToItsReservationAndStands)
{
    // The reservation is maxEmission x maxEnergy rounded up: 10 x 1.05 -> 11.
    ParticleEmitter* emitter = PointEmitter(10, 1.05f, {}, Vector3f(1, 2, 3));
    for (int i = 0; i < 20; ++i)
        Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 11u);
    EXPECT_EQ(emitter->GetParticles().capacity(), 11u);
    for (const EmitterParticle& particle : emitter->GetParticles())
        ExpectVectorNear(particle.position, Vector3f(1, 2, 3));
}

TEST_F(ParticleTest, InactiveOrDisabledEmittersAreSkippedAndEmitStopsNewParticlesOnly)
{
    ParticleEmitter* emitter = PointEmitter(4, 3, {"ParticleAnimator"});
    emitter->SetEmit(false);
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 0u);
    emitter->SetEmit(true);
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 2u);
    emitter->m_Enabled = false;
    Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 2u);
    emitter->m_Enabled = true;
    emitter->GetGameObjectPtr()->Deactivate(0);
    EXPECT_FALSE(emitter->IsListed());
    Frame(0.25);
    EXPECT_EQ(emitter->GetParticles().size(), 2u);
    emitter->GetGameObjectPtr()->Activate();
    EXPECT_TRUE(emitter->IsListed());
    emitter->SetEmit(false);
    Frame(0.25);
    // The animator keeps ageing the particles of an emitter switched off.
    EXPECT_NEAR(emitter->GetParticles()[0].energy, 3.0f + 0.25f + 0.001f - 0.75f, 1e-4f);
}

TEST_F(ParticleTest, EmittersUpdateOldestListedFirst)
{
    // Each draws its rate (0 to 1000 per second) from the shared generator once a frame: the
    // counts show which draw each got.
    ParticleEmitter* first = PointEmitter(0, 3, {});
    ParticleEmitter* second = PointEmitter(0, 3, {});
    ParticleEmitter* third = PointEmitter(0, 3, {});
    for (ParticleEmitter* emitter : {first, second, third})
        emitter->m_MaxEmission = 1000;
    // Listing again does not move an emitter; leaving and joining puts it last.
    first->SetListed(true);
    second->SetListed(false);
    second->SetListed(true);
    ParticleEmitter::ResetRandom();
    XorshiftRandom random(5);
    std::vector<size_t> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(size_t(1000.0f * (1.0f - random.NextFloat01()) * 0.25f));
    Frame(0.25);
    EXPECT_THAT((std::vector<size_t>{first->GetParticles().size(), third->GetParticles().size(),
                                     second->GetParticles().size()}),
                ::testing::ElementsAreArray(expected));
}

TEST_F(ParticleTest, SettingEmitToItsValueDoesNotForgetWhereTheEmitterWas)
{
    ParticleEmitter* emitter = PointEmitter(4, 3, {}, Vector3f(1, 0, 0));
    Frame(0.25);
    emitter->GetGameObjectPtr()->QueryTransform()->SetPosition(Vector3f(5, 0, 0));
    Frame(0.25);
    ExpectVectorNear(emitter->GetPreviousPosition(), Vector3f(1, 0, 0));
    emitter->SetEmit(true);
    ExpectVectorNear(emitter->GetPreviousPosition(), Vector3f(1, 0, 0));
    emitter->SetEmit(false);
    emitter->SetEmit(true);
    ExpectVectorNear(emitter->GetPreviousPosition(), Vector3f(5, 0, 0));
    ExpectVectorNear(emitter->GetCurrentPosition(), Vector3f(5, 0, 0));
}

TEST_F(ParticleTest, NewParticlesTakeAShareOfTheEmittersMovementInWorldSpaceOnly)
{
    for (bool world : {true, false})
    {
        ParticleEmitter* emitter = PointEmitter(40, 3, {}, Vector3f(0, 0, 0));
        emitter->m_EmitterVelocityScale = 0.05f;
        emitter->m_UseWorldSpace = world;
        Transform* transform = emitter->GetGameObjectPtr()->QueryTransform();
        // The first particles carry no movement: the emitter starts where it is.
        transform->SetPosition(Vector3f(7, 0, 0));
        Frame(0.25);
        for (const EmitterParticle& particle : emitter->GetParticles())
            ExpectVectorNear(particle.velocity, Vector3f(0, 0, 0));
        // 10 units per second.
        transform->SetPosition(Vector3f(9.5f, 0, 0));
        const size_t born = emitter->GetParticles().size();
        Frame(0.25);
        ASSERT_GT(emitter->GetParticles().size(), born);
        for (size_t i = born; i < emitter->GetParticles().size(); ++i)
            ExpectVectorNear(emitter->GetParticles()[i].velocity,
                             world ? Vector3f(0.5f, 0, 0) : Vector3f(0, 0, 0));
        DestroyObjectHighLevel(emitter->GetGameObjectPtr(), true);
    }
}

TEST(XorshiftRandomTest, SeedsItsWordsByTheMultiplierAndStepsAsXorshift128)
{
    XorshiftRandom zero(0);
    EXPECT_EQ(zero.x, 0u);
    EXPECT_EQ(zero.y, 1u);
    EXPECT_EQ(zero.z, 1812433254u);
    EXPECT_EQ(zero.w, 1900727103u);
    // The first step by hand: t = x ^ (x << 11) = 0, so w ^= w >> 19.
    EXPECT_EQ(zero.Next(), 1900727103u ^ (1900727103u >> 19));
    XorshiftRandom seven(7);
    EXPECT_EQ(seven.z, 7u * 88293849u + 1812433254u);
    EXPECT_EQ(seven.w, 7u * 1790253981u + 1900727103u);
}

TEST_F(ParticleTest, EveryParticleGeneratorStartsOverAfterALevelLoad)
{
    XorshiftRandom* generators[] = {&ParticleAnimator::GetRandom(), &EllipsoidParticleEmitter::GetRandom(),
                                    &MeshParticleEmitter::GetRandom(), &ParticleEmitter::GetEmissionRandom()};
    const uint32_t seeds[] = {2, 3, 4, 5};
    // Some effects ran; then a level loads.
    PointEmitter(20, 1, {"ParticleAnimator"});
    for (int i = 0; i < 4; ++i)
        Frame(0.25);
    for (XorshiftRandom* generator : generators)
        generator->Next();
    GetGlobalCallbacks()[kAfterLevelLoadedCallbacks].Invoke();
    for (size_t i = 0; i < std::size(generators); ++i)
    {
        XorshiftRandom fresh(seeds[i]);
        EXPECT_EQ(generators[i]->Next(), fresh.Next()) << "seed " << seeds[i];
    }
}
