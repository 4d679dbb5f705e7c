// The particle system's modules: the start values of new particles, their seeds from the
// module's generator, the procedural start of a recorded emission, gravity in the particles'
// space and the clamps after loading; the drawn colour, size and spin by age and by speed;
// the velocity over life and its limit in the emitter's or the world's space.

#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/ForceModules.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticlesState.h"
#include "Runtime/Particles/RotationModules.h"
#include "Runtime/Particles/SizeModules.h"
#include "Runtime/Particles/Tests/ParticleFixture.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

using namespace Zemra;

namespace
{
// Only the gravity is asked for.
class GravityOnlyPhysics final : public IPhysics
{
public:
    explicit GravityOnlyPhysics(const Vector3f& gravity) : m_Gravity(gravity)
    {
        SetPhysicsModuleInterface(this);
    }
    ~GravityOnlyPhysics() override { SetPhysicsModuleInterface(nullptr); }

    void SetRigidbodyState(Rigidbody&, const RigidbodyState&) override {}
    void GetRigidbodyState(const Rigidbody&, RigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(const Rigidbody&) override { return Vector3f(0, 0, 0); }
    Vector3f GetGravity() override { return m_Gravity; }
    PhysicsKit::KitObject* CreateMeshFromStream(bool, const PhysicsKit::Stream&) override { return nullptr; }
    void ReleaseTriangleMesh(PhysicsKit::KitObject&) override {}
    void ReleaseConvexMesh(PhysicsKit::KitObject&) override {}
    void SetCapsuleHeight(CapsuleCollider&, float) override {}
    zrt::Object* ConvertCollisionToScripting(void*) override { return nullptr; }
    int32_t GetColliderMaterialID(const Collider&) override { return 0; }
    int32_t GetMeshColliderMeshID(const MeshCollider&) override { return 0; }
    bool CookMesh(const ::Mesh&, bool, const Matrix4x4f&, uint32_t, PhysicsKit::Stream&) override
    {
        return false;
    }
    PhysicsKit::KitObject* CreateCookedMesh(const ::Mesh&, bool, const Matrix4x4f&, uint32_t) override
    {
        return nullptr;
    }
    PhysicsKit::MemoryStream* CookMeshToNewStream(const ::Mesh&, bool) override { return nullptr; }
    void DeleteObject(PhysicsKit::Stream*) override {}
    void ReleaseHeightField(PhysicsKit::HeightField&) override {}
    PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDesc&) override
    {
        return nullptr;
    }
    void SetSkinnedClothVertices(Object&, float*, float*, float*, int32_t) override {}

private:
    Vector3f m_Gravity;
};

// Random between two constants.
void SetRange(MinMaxCurve& curve, float low, float high)
{
    curve.SetState(kMinMaxTwoScalars);
    curve.minCurve.GetKey(0).value = low;
    curve.maxCurve.GetKey(0).value = high;
}
} // namespace

TEST(InitialModuleTest, StartValuesShareOneRandomFactorAndSeedsComeFromTheGenerator)
{
    ParticleSystemReadOnlyState readOnly;
    readOnly.randomSeed = 77;
    InitialModule module;
    SetRange(module.m_Size, 1.0f, 2.0f);
    SetRange(module.m_Lifetime, 10.0f, 20.0f);
    module.m_Color.minMaxState = kMinMaxGradientTwoColors;
    module.m_Color.minColor = ColorRGBA32(0, 0, 0, 0);
    module.m_Color.maxColor = ColorRGBA32(255, 255, 255, 255);
    module.ResetSeed(readOnly);

    ParticleSystemParticles particles;
    ASSERT_TRUE(particles.SetCapacity(3));
    particles.EnableAxisOfRotation();
    particles.SetEmitAccumulatorCount(1);
    particles.emitAccumulator[0][1] = particles.emitAccumulator[0][2] = 5.0f;
    Matrix4x4f emitter;
    emitter.SetBasisAndPosition(Vector3f(4, 5, 6), Vector3f(0, 0, -1), Vector3f(0, 1, 0), Vector3f(1, 0, 0));
    module.Start(readOnly, particles, emitter, 1, 0.0f);

    XorshiftRandom expected(77);
    for (size_t i = 1; i < 3; ++i)
    {
        const uint32_t shared = expected.Next();
        const float r = float(shared & 0x7FFFFF) * 1.1920930e-7f;
        EXPECT_FLOAT_EQ(particles.size[i], 1.0f + r);
        EXPECT_FLOAT_EQ(particles.lifetime[i], 10.0f + 10.0f * r); // high size, long life
        EXPECT_EQ(particles.lifetime[i], particles.startLifetime[i]);
        EXPECT_EQ(particles.color[i].g,
                  LerpColorByte(ColorRGBA32(0, 0, 0, 0), ColorRGBA32(255, 255, 255, 255),
                                int((shared >> 15) & 0xFF))
                      .g);
        EXPECT_EQ(particles.randomSeed[i], expected.Next());
        EXPECT_EQ(particles.position[i].z, 6.0f);
        EXPECT_EQ(particles.velocity[i].x, 1.0f); // the emitter's z axis
        EXPECT_EQ(particles.axisOfRotation[i].z, 1.0f);
        EXPECT_EQ(particles.emitAccumulator[0][i], 0.0f);
    }
    EXPECT_EQ(particles.axisOfRotation[0].y, 1.0f); // the one there before keeps its axis

    // The same seed gives a second module the same particles.
    InitialModule twin;
    SetRange(twin.m_Size, 1.0f, 2.0f);
    twin.ResetSeed(readOnly);
    ParticleSystemParticles other;
    ASSERT_TRUE(other.SetCapacity(2));
    twin.Start(readOnly, other, emitter, 0, 0.0f);
    EXPECT_EQ(other.randomSeed[1], particles.randomSeed[2]);
    EXPECT_EQ(other.size[0], particles.size[1]);
}

// Seed 0 takes the next value of the process-wide count at every awake and restart, so two
// systems woken in one frame, or one system restarted, start different particles.
TEST_F(ParticleTest, SeedZeroTakesTheNextCountedSeedAtEveryReset)
{
    const ParticleSystemReadOnlyState readOnly; // randomSeed 0
    const uint32_t before = GetParticlesState().lastAutoRandomSeed;
    InitialModule first, second;
    first.ResetSeed(readOnly);
    second.ResetSeed(readOnly);
    const auto firstSeed = [&](InitialModule& module)
    {
        ParticleSystemParticles particles;
        EXPECT_TRUE(particles.SetCapacity(1));
        module.Start(readOnly, particles, Matrix4x4f(), 0, 0.0f);
        return particles.randomSeed[0];
    };
    const auto expectedSeed = [](uint32_t counted)
    {
        XorshiftRandom generator(counted);
        generator.Next(); // the start values' shared factor
        return generator.Next();
    };
    const uint32_t a = firstSeed(first);
    const uint32_t b = firstSeed(second);
    EXPECT_EQ(a, expectedSeed(before + 1));
    EXPECT_EQ(b, expectedSeed(before + 2));
    EXPECT_NE(a, b);
    first.ResetSeed(readOnly);
    EXPECT_EQ(firstSeed(first), expectedSeed(before + 3)) << "a restart counts on";
}

TEST(InitialModuleTest, ProceduralStartKeepsOnlyParticlesStillAlive)
{
    ParticleSystemReadOnlyState readOnly;
    readOnly.randomSeed = 5;
    ParticleSystemState state;
    InitialModule module;
    module.m_Lifetime.scalar = 4.0f;
    module.ResetSeed(readOnly);

    ParticleSystemPendingEmission emission;
    emission.age = 3.0f;
    emission.spacing = 1.0f;
    emission.count = 5;
    emission.rateCount = 5;
    ParticleSystemParticles particles;
    module.StartProcedural(readOnly, state, particles, emission);

    ASSERT_EQ(particles.GetParticleCount(), 2u);
    EXPECT_EQ(particles.lifetime[0], 1.0f);
    EXPECT_EQ(particles.lifetime[1], 0.0f);
    EXPECT_EQ(particles.startLifetime[1], 4.0f);
    XorshiftRandom expected(5);
    expected.Next();
    EXPECT_EQ(particles.randomSeed[0], expected.Next());
    expected.Next();
    EXPECT_EQ(particles.randomSeed[1], expected.Next());
}

// The physics slot is the running game code's: the test starts it.
TEST_F(ParticleTest, InitialModuleGravityIsInTheParticlesSpaceAndTinyStepsAreSkipped)
{
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    InitialModule module;
    module.m_GravityModifier = 1.0f;
    EXPECT_EQ(module.GetGravity(readOnly, state).y, 0.0f); // no physics, no gravity

    GravityOnlyPhysics physics(Vector3f(0, -9.81f, 0));
    // Turned 90 degrees about x: local y points along world z.
    state.localToWorld.SetBasisAndPosition(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1),
                                           Vector3f(0, -1, 0));
    const Vector3f local = module.GetGravity(readOnly, state);
    EXPECT_NEAR(local.y, 0.0f, 1e-5f);
    EXPECT_NEAR(local.z, 9.81f, 1e-5f);
    readOnly.moveWithTransform = false;
    EXPECT_FLOAT_EQ(module.GetGravity(readOnly, state).y, -9.81f);

    struct Case
    {
        float modifier;
        bool applied;
    };
    const Case cases[] = {{0.004f / 9.81f, false}, {0.006f / 9.81f, true}};
    for (const Case& c : cases)
    {
        module.m_GravityModifier = c.modifier;
        ParticleSystemParticles particles;
        particles.EnableRotationalSpeed();
        ASSERT_TRUE(particles.SetCapacity(2));
        particles.velocity[0] = particles.velocity[1] = Vector3f(0, 0, 0);
        particles.animatedVelocity[0] = particles.animatedVelocity[1] = Vector3f(1, 1, 1);
        particles.rotationalSpeed[0] = particles.rotationalSpeed[1] = 3.0f;
        module.Update(readOnly, state, particles, 1, 2, 0.02f);
        EXPECT_EQ(particles.velocity[1].y < 0.0f, c.applied) << c.modifier;
        EXPECT_EQ(particles.velocity[0].y, 0.0f); // outside the range
        EXPECT_EQ(particles.animatedVelocity[1].x, 0.0f);
        EXPECT_EQ(particles.animatedVelocity[0].x, 1.0f);
        EXPECT_EQ(particles.rotationalSpeed[1], 0.0f);
    }
}

TEST(InitialModuleTest, LoadingClampsLifetimeSizeAndCapAndKeepsTheModuleOn)
{
    struct Case
    {
        float lifetime, size;
        int32_t cap;
        float expectedLifetime, expectedSize;
        int32_t expectedCap;
    };
    const Case cases[] = {
        {0.01f, -1.0f, -5, 0.05f, 0.0f, 0},
        {1e6f, 3.0f, 20, 100000.0f, 3.0f, 20},
    };
    for (const Case& c : cases)
    {
        InitialModule stored;
        stored.SetEnabled(false);
        stored.m_Lifetime.scalar = c.lifetime;
        stored.m_Size.scalar = c.size;
        stored.m_MaxNumParticles = c.cap;
        std::vector<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        WriteTransfer write;
        write.SetOutput(&sink);
        stored.Transfer(write);
        ASSERT_TRUE(write.CompleteWriting());
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes[0], 1); // never stored off

        InitialModule read;
        read.SetEnabled(false);
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        read.Transfer(transfer);
        EXPECT_EQ(transfer.EndReading(), bytes.size());
        read.CheckConsistency();
        EXPECT_TRUE(read.GetEnabled());
        EXPECT_EQ(read.m_Lifetime.scalar, c.expectedLifetime);
        EXPECT_EQ(read.m_Size.scalar, c.expectedSize);
        EXPECT_EQ(read.m_MaxNumParticles, c.expectedCap);
    }
}

namespace
{
// A straight ramp from 0 at t = 0 to 1 at t = 1.
void SetRamp(MinMaxCurve& curve)
{
    curve.SetState(kMinMaxCurve);
    curve.maxCurve.GetKey(0) = Keyframe<float>(0.0f, 0.0f, 1.0f, 1.0f);
    curve.maxCurve.GetKey(1) = Keyframe<float>(1.0f, 1.0f, 1.0f, 1.0f);
    curve.maxCurve.InvalidateCache();
}

// Particles of the given remaining lifetimes out of 4 s and velocities, seeds 1, 2, ...
void MakeParticles(ParticleSystemParticles& particles,
                   std::initializer_list<std::pair<float, Vector3f>> entries)
{
    ASSERT_TRUE(particles.SetCapacity(entries.size()));
    size_t i = 0;
    for (const auto& [lifetime, velocity] : entries)
    {
        particles.startLifetime[i] = 4.0f;
        particles.lifetime[i] = lifetime;
        particles.velocity[i] = velocity;
        particles.animatedVelocity[i] = Vector3f(0, 0, 0);
        particles.randomSeed[i] = uint32_t(i + 1);
        ++i;
    }
}
} // namespace

TEST(SizeModulesTest, SizeOverLifetimeScalesTheDrawnSizeByAge)
{
    ParticleSystemParticles particles;
    MakeParticles(particles, {{3.0f, Vector3f()}, {0.0f, Vector3f()}, {2.0f, Vector3f()}});
    particles.startLifetime[2] = 0.0f; // born without life: drawn as just born
    SizeModule module;
    EXPECT_FALSE(module.GetEnabled());

    SetRamp(module.m_Curve);
    float sizes[3] = {2.0f, 2.0f, 2.0f};
    module.Update(particles, sizes, 0, 3);
    EXPECT_FLOAT_EQ(sizes[0], 0.5f);
    EXPECT_FLOAT_EQ(sizes[1], 2.0f);
    EXPECT_FLOAT_EQ(sizes[2], 0.0f);

    module.m_Curve.SetState(kMinMaxScalar);
    module.m_Curve.scalar = -3.0f;
    module.Update(particles, sizes, 1, 2);
    EXPECT_EQ(sizes[0], 0.5f); // outside the range
    EXPECT_EQ(sizes[1], 0.0f);

    // Between two constants each particle keeps its own place for its whole life.
    SetRange(module.m_Curve, 1.0f, 3.0f);
    module.m_Curve.scalar = 1.0f;
    float young[2] = {1.0f, 1.0f};
    module.Update(particles, young, 0, 2);
    particles.lifetime[0] = 0.5f;
    float old[2] = {1.0f, 1.0f};
    module.Update(particles, old, 0, 2);
    EXPECT_EQ(young[0], old[0]);
    EXPECT_NE(young[0], young[1]);
    EXPECT_TRUE(young[0] >= 1.0f && young[0] <= 3.0f);
}

TEST(SizeModulesTest, SizeBySpeedMapsTheSpeedRangeOntoTheCurve)
{
    ParticleSystemParticles particles;
    MakeParticles(particles,
                  {{1.0f, Vector3f(2, 0, 0)}, {1.0f, Vector3f(0, 5, 0)}, {1.0f, Vector3f(0, 0, 0.5f)}});
    particles.animatedVelocity[0] = Vector3f(0, 0, 0); // speed 2
    SizeBySpeedModule module;
    SetRamp(module.m_Curve);
    module.m_Range = Vector2f(1.0f, 3.0f);
    float sizes[3] = {1.0f, 1.0f, 1.0f};
    module.Update(particles, sizes, 0, 3);
    EXPECT_FLOAT_EQ(sizes[0], 0.5f);
    EXPECT_FLOAT_EQ(sizes[1], 1.0f); // above the range
    EXPECT_FLOAT_EQ(sizes[2], 0.0f); // below it

    particles.animatedVelocity[2] = Vector3f(0, 0, 2.0f); // the step's velocity counts too
    float again[3] = {1.0f, 1.0f, 1.0f};
    module.Update(particles, again, 2, 3);
    EXPECT_FLOAT_EQ(again[2], 0.75f);

    module.m_Range = Vector2f(2.0f, 2.0f);
    module.CheckConsistency();
    EXPECT_FLOAT_EQ(module.m_Range.x, 1.999f);
    EXPECT_EQ(module.m_Range.y, 2.0f);
}

TEST(RotationModulesTest, SpinByAgeAndBySpeedAddsToTheStepsRotationalSpeed)
{
    ParticleSystemParticles particles;
    MakeParticles(particles, {{3.0f, Vector3f(5, 0, 0)}, {1.0f, Vector3f(0, 20, 0)}});
    RotationModule byAge;
    byAge.m_Curve.scalar = 3.14159f;
    RotationBySpeedModule bySpeed;
    SetRamp(bySpeed.m_Curve);
    bySpeed.m_Curve.scalar = 4.0f;
    bySpeed.m_Range = Vector2f(0.0f, 10.0f);

    // Without the array there is nothing to write.
    byAge.Update(particles, 0, 2);
    bySpeed.Update(particles, 0, 2);
    EXPECT_TRUE(particles.rotationalSpeed.empty());

    particles.EnableRotationalSpeed();
    bySpeed.Update(particles, 0, 2);
    EXPECT_FLOAT_EQ(particles.rotationalSpeed[0], 2.0f);
    EXPECT_FLOAT_EQ(particles.rotationalSpeed[1], 4.0f); // beyond the range
    byAge.Update(particles, 1, 2);
    EXPECT_FLOAT_EQ(particles.rotationalSpeed[1], 4.0f + 3.14159f);
    EXPECT_FLOAT_EQ(particles.rotationalSpeed[0], 2.0f);

    // Between a curve of 0 and one of 2, each particle keeps its own speed all its life.
    byAge.m_Curve.scalar = 2.0f;
    byAge.m_Curve.SetState(kMinMaxTwoCurves);
    particles.EnableRotationalSpeed();
    byAge.Update(particles, 0, 2);
    const float young = particles.rotationalSpeed[0];
    particles.lifetime[0] = 0.1f;
    particles.rotationalSpeed[0] = 0.0f;
    byAge.Update(particles, 0, 1);
    EXPECT_FLOAT_EQ(particles.rotationalSpeed[0], young);
    EXPECT_TRUE(young >= 0.0f && young <= 2.0f);
    EXPECT_NE(particles.rotationalSpeed[0], particles.rotationalSpeed[1]);

    bySpeed.m_Range = Vector2f(5.0f, 5.0f);
    bySpeed.CheckConsistency();
    EXPECT_FLOAT_EQ(bySpeed.m_Range.y, 5.001f);
    EXPECT_EQ(bySpeed.m_Range.x, 5.0f);
}

TEST(ColorModulesTest, ChannelArithmeticOnPackedColours)
{
    struct Case
    {
        ColorRGBA32 color, factor;
        uint8_t expectedR;
    };
    const Case multiply[] = {
        {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), 255},
        {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(0, 0, 0, 0), 0},
        {ColorRGBA32(100, 0, 0, 0), ColorRGBA32(127, 0, 0, 0), 50},
    };
    for (const Case& c : multiply)
        EXPECT_EQ(MultiplyColor(c.color, c.factor).r, c.expectedR);

    const ColorRGBA32 from(200, 0, 0, 0), to(100, 0, 0, 0);
    EXPECT_EQ(LerpColorByte(from, to, 128).r, 150);
    EXPECT_EQ(LerpColorByte(from, to, 129).r, 149); // the floor of -50.39
    EXPECT_EQ(LerpColorByte(from, to, 256).r, 100);
}

TEST(ColorModulesTest, ColourOverLifetimeAndBySpeedTintTheDrawnColour)
{
    ParticleSystemParticles particles;
    MakeParticles(particles, {{2.0f, Vector3f(2, 0, 0)}, {4.0f, Vector3f(1.5f, 0, 0)}, {1.0f, Vector3f()}});
    particles.startLifetime[2] = 0.0f; // no age: the gradient's start
    MinMaxGradient whiteToBlack;
    whiteToBlack.minMaxState = kMinMaxGradientGradient;
    whiteToBlack.maxGradient.GetKey(1) = ColorRGBA32(0, 0, 0, 255);

    ColorModule overLife;
    EXPECT_FALSE(overLife.GetEnabled());
    overLife.m_Gradient = whiteToBlack;
    ColorRGBA32 colors[3] = {ColorRGBA32(200, 100, 50, 255), ColorRGBA32(200, 100, 50, 255),
                             ColorRGBA32(200, 100, 50, 255)};
    overLife.Apply(particles, colors, 0, 3);
    EXPECT_EQ(colors[0].GetUInt32(), ColorRGBA32(100, 50, 25, 255).GetUInt32());
    EXPECT_EQ(colors[1].GetUInt32(), ColorRGBA32(200, 100, 50, 255).GetUInt32()); // just born
    EXPECT_EQ(colors[2].GetUInt32(), ColorRGBA32(200, 100, 50, 255).GetUInt32());

    ColorBySpeedModule bySpeed;
    bySpeed.m_Gradient = whiteToBlack;
    bySpeed.m_Range = Vector2f(2.0f, 2.0f);
    bySpeed.CheckConsistency();
    EXPECT_FLOAT_EQ(bySpeed.m_Range.x, 1.999f);
    ColorRGBA32 white[2] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    bySpeed.Apply(particles, white, 0, 2);
    EXPECT_EQ(white[0].GetUInt32(), ColorRGBA32(0, 0, 0, 255).GetUInt32());
    EXPECT_EQ(white[1].GetUInt32(), ColorRGBA32(255, 255, 255, 255).GetUInt32());

    // Between black and white each particle keeps one grey for its whole life.
    overLife.m_Gradient.minMaxState = kMinMaxGradientTwoColors;
    overLife.m_Gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    overLife.m_Gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 young[2] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    overLife.Apply(particles, young, 0, 2);
    particles.lifetime[0] = 0.25f;
    ColorRGBA32 old[1] = {ColorRGBA32(255, 255, 255, 255)};
    overLife.Apply(particles, old, 0, 1);
    EXPECT_EQ(old[0].GetUInt32(), young[0].GetUInt32());
    EXPECT_EQ(young[0].r, young[0].b);
    EXPECT_NE(young[0].r, young[1].r);
}

TEST(VelocityModuleTest, CurveVelocityGoesIntoTheAnimatedVelocityInTheParticlesSpace)
{
    ParticleSystemParticles particles;
    MakeParticles(particles, {{3.0f, Vector3f()}, {1.0f, Vector3f()}});
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    VelocityModule module;
    EXPECT_FALSE(module.GetEnabled());
    SetRamp(module.m_Y);
    SetRange(module.m_Z, 0.0f, 2.0f);
    module.Update(readOnly, state, particles, 0, 2);
    EXPECT_FLOAT_EQ(particles.animatedVelocity[0].x, 1.0f);
    EXPECT_FLOAT_EQ(particles.animatedVelocity[0].y, 0.25f);
    EXPECT_FLOAT_EQ(particles.animatedVelocity[1].y, 0.75f);
    const float z = particles.animatedVelocity[0].z;
    EXPECT_TRUE(z >= 0.0f && z <= 2.0f);
    EXPECT_NE(z, particles.animatedVelocity[1].z); // each particle its own random factor

    // Emitter turned 90 degrees about x: its y is the world's z.
    state.localToWorld.SetBasisAndPosition(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1),
                                           Vector3f(0, -1, 0));
    module.m_X.scalar = 0.0f;
    module.m_Y.SetState(kMinMaxScalar);
    module.m_Z.SetState(kMinMaxScalar);
    module.m_Z.scalar = 0.0f;
    struct Case
    {
        bool moveWithTransform, inWorldSpace;
        Vector3f expected;
    };
    const Case cases[] = {
        {true, false, Vector3f(0, 1, 0)},  // local curves, local particles
        {false, false, Vector3f(0, 0, 1)}, // local curves turn with the emitter
        {true, true, Vector3f(0, 0, -1)},  // world y seen from the emitter
        {false, true, Vector3f(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        readOnly.moveWithTransform = c.moveWithTransform;
        module.m_InWorldSpace = c.inWorldSpace;
        particles.animatedVelocity[0] = Vector3f(0, 0, 0);
        module.Update(readOnly, state, particles, 0, 1);
        const Vector3f& v = particles.animatedVelocity[0];
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.moveWithTransform << c.inWorldSpace;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.moveWithTransform << c.inWorldSpace;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.moveWithTransform << c.inWorldSpace;
    }
}

TEST(VelocityModuleTest, ClosedFormsOfTheCurveModulesAddTheirIntegralsOverTheAge)
{
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    // Start lifetime 2 (of MakeParticles' 4 halved) at age fractions 0.25 and 0.5.
    auto particlesAt = [](ParticleSystemParticles& particles)
    {
        MakeParticles(particles, {{3.0f, Vector3f()}, {2.0f, Vector3f()}});
        for (size_t i = 0; i < 2; ++i)
        {
            particles.startLifetime[i] = 2.0f;
            particles.lifetime[i] *= 0.5f;
            particles.position[i] = Vector3f(0, 0, 0);
            particles.rotation[i] = 0.0f;
        }
    };
    ParticleSystemParticles particles;
    particlesAt(particles);
    RotationModule rotation;
    rotation.m_Curve.scalar = 1.0f;
    rotation.UpdateProcedural(particles);
    EXPECT_FLOAT_EQ(particles.rotation[0], 0.5f); // 2 s x the integral of 1 over [0, 0.25]
    EXPECT_FLOAT_EQ(particles.rotation[1], 1.0f);

    // x constant 1: at half its life a particle has moved 1 unit along x; the ramp on y
    // (integral a^2 / 2) 2 x 0.125; the animated velocity is the curves' value at the age.
    particlesAt(particles);
    VelocityModule velocity;
    velocity.m_Z.scalar = 0.0f;
    SetRamp(velocity.m_Y);
    velocity.UpdateProcedural(readOnly, state, particles);
    ExpectVectorNear(particles.position[1], Vector3f(1.0f, 0.25f, 0.0f), 1e-5f);
    ExpectVectorNear(particles.animatedVelocity[1], Vector3f(1.0f, 0.5f, 0.0f), 1e-5f);

    // A ramp of force on z: velocity L x a^2 / 2, position L^2 x a^3 / 6.
    particlesAt(particles);
    ForceModule force;
    force.m_X.scalar = force.m_Y.scalar = 0.0f;
    SetRamp(force.m_Z);
    force.UpdateProcedural(readOnly, state, particles);
    ExpectVectorNear(particles.velocity[1], Vector3f(0, 0, 2.0f * 0.125f), 1e-5f);
    ExpectVectorNear(particles.position[1], Vector3f(0, 0, 4.0f * 0.125f / 6.0f), 1e-5f);

    // The reach over a life of 2: a world-space velocity of 1 along x, the emitter turned 90
    // degrees about z (its y is the world's -x), stays within [-2, 0] on its y axis; a force
    // of -1 on z within [-2, 0] (L^2 / 2) on z.
    MinMaxAABB box;
    velocity.m_Y.SetState(kMinMaxScalar);
    velocity.m_Y.scalar = 0.0f;
    velocity.m_InWorldSpace = true;
    state.localToWorld.SetTR(Vector3f(5, 6, 7), Quaternionf(0, 0, 0.70710677f, 0.70710677f));
    velocity.CalculateProceduralBounds(box, state.localToWorld, 2.0f);
    ExpectVectorNear(box.m_Min, Vector3f(0, -2, 0), 1e-5f);
    ExpectVectorNear(box.m_Max, Vector3f(0, 0, 0), 1e-5f);
    force.m_Z.SetState(kMinMaxScalar);
    force.m_Z.scalar = -1.0f;
    force.GetBoundsDisplacement(box, state.localToWorld, 2.0f);
    ExpectVectorNear(box.m_Min, Vector3f(0, 0, -2), 1e-5f);
    ExpectVectorNear(box.m_Max, Vector3f(0, 0, 0), 1e-5f);
}

TEST(ClampVelocityModuleTest, LimitsTheTotalVelocityByLengthOrPerAxis)
{
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    ClampVelocityModule module;
    EXPECT_FALSE(module.GetEnabled());
    module.m_Magnitude.scalar = 2.0f;

    struct Case
    {
        Vector3f velocity, animated;
        float dampen;
        Vector3f expected;
    };
    const Case byLength[] = {
        {Vector3f(3, 4, 0), Vector3f(0, 0, 0), 1.0f, Vector3f(1.2f, 1.6f, 0)},
        {Vector3f(3, 4, 0), Vector3f(0, 0, 0), 0.5f, Vector3f(2.1f, 2.8f, 0)},
        {Vector3f(3, 0, 0), Vector3f(0, 4, 0), 1.0f, Vector3f(1.2f, -2.4f, 0)}, // the step's velocity stays
        {Vector3f(1, 0, 0), Vector3f(0, 0, 0), 1.0f, Vector3f(1, 0, 0)},        // under the limit
        {Vector3f(1e-6f, 0, 0), Vector3f(0, 0, 0), 1.0f, Vector3f(0, 0, 0)},    // too slow for a direction
    };
    const Case perAxis[] = {
        {Vector3f(3, -3, 0.5f), Vector3f(0, 0, 0), 1.0f, Vector3f(1, -1, 0.5f)},
        {Vector3f(3, -3, 0.5f), Vector3f(0, 0, 0), 0.5f, Vector3f(2, -2, 0.5f)},
    };
    for (bool separate : {false, true})
    {
        module.m_SeparateAxis = separate;
        for (const Case& c : separate ? std::vector<Case>(std::begin(perAxis), std::end(perAxis))
                                      : std::vector<Case>(std::begin(byLength), std::end(byLength)))
        {
            ParticleSystemParticles particles;
            MakeParticles(particles, {{1.0f, c.velocity}});
            particles.animatedVelocity[0] = c.animated;
            module.m_Dampen = c.dampen;
            module.Update(readOnly, state, particles, 0, 1);
            const Vector3f& v = particles.velocity[0];
            EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << separate << " " << c.velocity.x << " " << c.dampen;
            EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << separate << " " << c.velocity.x << " " << c.dampen;
            EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << separate << " " << c.velocity.x << " " << c.dampen;
        }
    }

    // Per world axis for particles in the emitter's space, turned 90 degrees about x: the
    // emitter's y is the world's z, which alone is limited.
    state.localToWorld.SetBasisAndPosition(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1),
                                           Vector3f(0, -1, 0));
    module.m_Dampen = 1.0f;
    module.m_X.scalar = module.m_Y.scalar = 10.0f;
    for (bool world : {false, true})
    {
        module.m_InWorldSpace = world;
        ParticleSystemParticles particles;
        MakeParticles(particles, {{1.0f, Vector3f(0, 3, 0)}});
        module.Update(readOnly, state, particles, 0, 1);
        EXPECT_NEAR(particles.velocity[0].y, world ? 1.0f : 3.0f, 1e-5f) << world;
        EXPECT_NEAR(particles.velocity[0].z, 0.0f, 1e-5f) << world;
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float dampens[][2] = {{2.0f, 1.0f}, {-1.0f, 0.0f}, {nan, 0.0f}, {0.25f, 0.25f}};
    for (const auto& d : dampens)
    {
        module.m_Dampen = d[0];
        module.m_Magnitude.scalar = -1.0f;
        module.CheckConsistency();
        EXPECT_EQ(module.m_Dampen, d[1]);
        EXPECT_EQ(module.m_Magnitude.scalar, 0.0f);
    }
}
