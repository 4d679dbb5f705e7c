// The module-based particle system as a component: its stored form, its life cycle, the
// per-frame driver (job split, raycast budget, list upkeep), the update step's timing and
// emission, the bounds, and the shape, texture-sheet and force modules.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/WindZone.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Tests/ParticleFixture.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "base/Math/AABB.h"
#include "base/Utilities/FrameHooks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

using namespace Zemra;

namespace
{
class ParticleSystemTest : public ParticleTest
{
protected:
    // With the settings classes: the raycast budget comes from the quality level.
    void SetUp() override
    {
        RegisterSettingsClasses();
        ParticleTest::SetUp();
    }

    // A quality manager whose every level allows `budget` particle raycasts a frame.
    static void UseRaycastBudget(int budget)
    {
        auto* quality = static_cast<QualitySettings*>(CreateGameManagerFromCode(ClassID(QualitySettings)));
        ASSERT_NE(quality, nullptr);
        SetGameManager(ManagerContext_QualitySettings, quality);
        if (quality->GetLevels().empty())
            quality->GetLevels() = QualitySettings::MakeDefaultLevels();
        for (QualitySetting& level : quality->GetLevels())
            level.particleRaycastBudget = budget;
    }

    // A frame as the player runs the particle systems: the time update, then the start and
    // the end of the particle update.
    void SystemsFrame(double seconds)
    {
        Frame(seconds);
        FrameHooks::RunStage(FrameStage::ParticlesBeginUpdate);
        FrameHooks::RunStage(FrameStage::ParticlesEndUpdate);
    }

    // A system (with its renderer) that emits `rate` particles a second straight along +z at
    // speed 1 from the origin, each living `life` seconds; playing and listed.
    ParticleSystem* Steady(float rate, float life, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* go = Make({"ParticleSystem"}, position);
        auto* system = Get<ParticleSystem>(go);
        system->m_ShapeModule.SetEnabled(false);
        system->m_EmissionModule.m_Rate.scalar = rate;
        system->m_InitialModule.m_Lifetime.scalar = life;
        system->m_InitialModule.m_Speed.scalar = 1.0f;
        system->m_InitialModule.m_Size.scalar = 1.0f;
        system->Play(true);
        return system;
    }

    // A wind zone of the mode (0 directional, 1 spherical) at the origin, blowing with strength 1
    // and pulsing by `pulse` at frequency 1.
    WindZone* Wind(int mode, float pulse)
    {
        auto* zone = Get<WindZone>(Make({"WindZone"}));
        if (zone != nullptr)
        {
            zone->m_Mode = mode;
            zone->m_WindMain = 1.0f;
            zone->m_WindPulseMagnitude = pulse;
            zone->m_WindPulseFrequency = 1.0f;
        }
        return zone;
    }
};

std::vector<std::string> ChildNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name);
    return names;
}
} // namespace

TEST_F(ParticleSystemTest, ANewSystemGetsItsRendererItsDefaultsAndPlays)
{
    GameObject* go = Make({"ParticleSystem"});
    auto* system = Get<ParticleSystem>(go);
    auto* renderer = Get<ParticleSystemRenderer>(go);
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), 0);
    const ParticleSystemReadOnlyState& settings = system->GetReadOnlyState();
    EXPECT_EQ(settings.lengthInSec, 5.0f);
    EXPECT_TRUE(settings.looping);
    EXPECT_TRUE(settings.playOnAwake);
    EXPECT_TRUE(settings.moveWithTransform);
    EXPECT_EQ(settings.randomSeed, 0u);
    // Added in a playing world it plays on awake; the restart flag stays for the next Play.
    EXPECT_TRUE(system->GetState().playing);
    EXPECT_TRUE(system->GetState().needRestart);
    EXPECT_TRUE(system->IsListed());
}

TEST_F(ParticleSystemTest, StoredFormListsTheStateThenTheSixteenModulesAndReadsBackClamped)
{
    auto* system = Get<ParticleSystem>(Make({"ParticleSystem"}));
    TypeTree tree;
    BuildTypeTree(*system, tree, 0);
    EXPECT_EQ(tree.m_Type, "ParticleSystem");
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"m_GameObject",
                                                          "lengthInSec",
                                                          "startDelay",
                                                          "speed",
                                                          "randomSeed",
                                                          "looping",
                                                          "prewarm",
                                                          "playOnAwake",
                                                          "moveWithTransform",
                                                          "InitialModule",
                                                          "ShapeModule",
                                                          "EmissionModule",
                                                          "SizeModule",
                                                          "RotationModule",
                                                          "ColorModule",
                                                          "UVModule",
                                                          "VelocityModule",
                                                          "ForceModule",
                                                          "ExternalForcesModule",
                                                          "ClampVelocityModule",
                                                          "SizeBySpeedModule",
                                                          "RotationBySpeedModule",
                                                          "ColorBySpeedModule",
                                                          "CollisionModule",
                                                          "SubModule"}));
    for (const auto& child : tree.m_Children)
        if (child->m_Name.size() > 6 && child->m_Name.compare(child->m_Name.size() - 6, 6, "Module") == 0)
        {
            EXPECT_EQ(child->m_Type, child->m_Name);
            ASSERT_FALSE(child->m_Children.empty());
            EXPECT_EQ(child->m_Children[0]->m_Name, "enabled") << child->m_Name;
        }

    // Out-of-range settings come back clamped; the rest survive the round trip.
    system->GetReadOnlyState().lengthInSec = 200000.0f;
    system->m_ShapeModule.m_Angle = 120.0f;
    system->m_ShapeModule.m_Radius = 0.0f;
    system->m_ShapeModule.m_BoxY = -2.0f;
    system->m_ShapeModule.m_Type = 12;
    system->m_UVModule.m_Cycles = 2.7f;
    system->m_UVModule.m_TilesY = 3;
    system->m_UVModule.m_RowIndex = 5;
    system->m_UVModule.m_TilesX = 0;
    system->m_UVModule.m_AnimationType = 3;
    system->m_CollisionModule.m_Bounce = 3.0f;
    system->m_CollisionModule.m_Dampen = -1.0f;
    system->m_CollisionModule.m_ParticleRadius = 0.0f;
    system->m_CollisionModule.m_Quality = 2;
    system->m_ForceModule.SetEnabled(true);
    system->m_ForceModule.m_RandomizePerFrame = true;
    system->m_ForceModule.m_Z.scalar = 2.0f;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*system, bytes, 0);
    auto* read = Get<ParticleSystem>(Make({"ParticleSystem"}));
    ReadObjectFromVector(*read, bytes, 0);
    EXPECT_EQ(read->GetReadOnlyState().lengthInSec, 100000.0f);
    EXPECT_EQ(read->m_ShapeModule.m_Angle, 90.0f);
    EXPECT_EQ(read->m_ShapeModule.m_Radius, 0.01f);
    EXPECT_EQ(read->m_ShapeModule.m_BoxY, 0.0f);
    EXPECT_EQ(read->m_ShapeModule.m_Type, 9);
    EXPECT_EQ(read->m_UVModule.m_Cycles, 2.0f);
    EXPECT_EQ(read->m_UVModule.m_RowIndex, 2);
    EXPECT_EQ(read->m_UVModule.m_TilesX, 1);
    EXPECT_EQ(read->m_UVModule.m_AnimationType, 1);
    EXPECT_EQ(read->m_CollisionModule.m_Bounce, 2.0f);
    EXPECT_EQ(read->m_CollisionModule.m_Dampen, 0.0f);
    EXPECT_EQ(read->m_CollisionModule.m_ParticleRadius, 0.01f);
    EXPECT_EQ(read->m_CollisionModule.m_Quality, 2);
    EXPECT_TRUE(read->m_ForceModule.GetEnabled());
    EXPECT_TRUE(read->m_ForceModule.m_RandomizePerFrame);
    EXPECT_EQ(read->m_ForceModule.m_Z.scalar, 2.0f);
    // A force drawn anew in every step has no closed form; the read also forbids procedural
    // simulation until the next awake.
    EXPECT_FALSE(read->GetState().supportsProcedural);
    EXPECT_TRUE(read->GetState().invalidateProcedural);
    std::vector<uint8_t> again;
    WriteObjectToVector(*read, again, 0);
    ReadObjectFromVector(*system, again, 0);
    std::vector<uint8_t> third;
    WriteObjectToVector(*system, third, 0);
    EXPECT_EQ(again, third);
}

TEST_F(ParticleSystemTest, FramesAreCutIntoTheFewestEqualStepsOfAtMostThirtyMilliseconds)
{
    auto* system = Get<ParticleSystem>(Make({"ParticleSystem"}));
    struct Case
    {
        float d, step;
    };
    for (const Case& c : {Case{0.1f, 0.025f}, Case{0.03f, 0.03f}, Case{0.031f, 0.0155f}, Case{0.0f, 0.0f}})
        EXPECT_FLOAT_EQ(system->GetStepSize(false, c.d), c.step) << c.d;
    m_Time->SetFixedDeltaTime(0.02f);
    EXPECT_FLOAT_EQ(system->GetStepSize(true, 0.1f), 0.02f);
}

TEST_F(ParticleSystemTest, StartDelayIsPaidBeforeTheFirstStepAndTimeWrapsAtTheEndOfALoop)
{
    ParticleSystem* system = Steady(10.0f, 5.0f);
    system->GetReadOnlyState().startDelay = 1.0f;
    system->GetState().needRestart = true;
    system->Play(true);
    for (int frame = 1; frame <= 4; ++frame)
    {
        system->UpdateImmediate(false, false, 0, 0.25f);
        EXPECT_EQ(system->GetState().t, 0.0f) << "frame " << frame;
        EXPECT_EQ(system->GetParticleCount(), 0u);
    }
    system->UpdateImmediate(false, false, 0, 0.25f);
    EXPECT_NEAR(system->GetState().t, 0.25f, 0.03f); // a step's rounding may wait for the next frame
    EXPECT_GT(system->GetParticleCount(), 0u);

    system->GetState().t = 4.99f;
    const int loops = system->GetState().numLoops;
    system->AdvanceTime(0.03f);
    EXPECT_NEAR(system->GetState().t, 0.02f, 1e-5f);
    EXPECT_EQ(system->GetState().numLoops, loops + 1);
}

TEST_F(ParticleSystemTest, SpeedZeroFreezesTheSystemWithoutTouchingItsBounds)
{
    ParticleSystem* system = Steady(100.0f, 5.0f);
    system->UpdateImmediate(false, false, 0, 0.1f);
    const size_t count = system->GetParticleCount();
    ASSERT_GT(count, 0u);
    system->GetState().minParticleBounds = Vector3f(-7, -7, -7);
    system->GetReadOnlyState().speed = 0.0f;
    system->UpdateImmediate(false, false, 0, 0.1f);
    EXPECT_EQ(system->GetParticleCount(), count);
    EXPECT_EQ(system->GetState().minParticleBounds.x, -7.0f);
}

TEST_F(ParticleSystemTest, RateParticlesAreSpreadOverTheirStepAndBurstParticlesStartAtItsEnd)
{
    ParticleSystem* system = Steady(0.0f, 5.0f);
    ParticleSystemParticles& particles = system->GetParticles();
    ParticleSystemEmissionState emission;
    emission.interval = 1.0f / 3.0f;
    emission.fraction = 0.5f;
    // Four new particles of speed 1 along +z: three from the rate and a burst.
    ASSERT_TRUE(particles.SetCapacity(4));
    system->StartParticles(emission, Matrix4x4f(), particles, 0, 3, Vector3f(0, 0, 0), 1.0f, 0.0f, 0);
    ASSERT_EQ(particles.GetParticleCount(), 4u);
    const float expected[] = {0.16666667f, 0.5f, 0.8333333f, 0.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(particles.position[i].z, expected[i], 1e-5f) << i;
        EXPECT_NEAR(particles.lifetime[i], 5.0f - expected[i], 1e-5f) << i;
    }
}

TEST_F(ParticleSystemTest, TheParticleCapHoldsBackBurstsAndCutsTheBufferWhenLowered)
{
    ParticleSystem* system = Steady(0.0f, 5.0f);
    system->m_InitialModule.m_MaxNumParticles = 100;
    ParticleSystemParticles& particles = system->GetParticles();
    system->Emit(particles, 0, 100, 0.0f, 0.1f, 0);
    ASSERT_EQ(particles.GetParticleCount(), 100u);
    system->Emit(particles, 0, 30, 0.0f, 0.1f, 0);
    EXPECT_EQ(particles.GetParticleCount(), 100u);
    system->m_InitialModule.m_MaxNumParticles = 50;
    system->Emit(particles, 0, 30, 0.0f, 0.1f, 0);
    EXPECT_EQ(particles.GetParticleCount(), 50u);
    // A particle whose life is shorter than its share of the step dies at once.
    system->m_InitialModule.m_Lifetime.scalar = 0.05f;
    (void)particles.SetCapacity(0);
    ParticleSystemEmissionState emission;
    emission.interval = 1.0f;
    emission.fraction = 0.5f; // born half a step (0.5 s) before its end
    ASSERT_TRUE(particles.SetCapacity(1));
    system->StartParticles(emission, Matrix4x4f(), particles, 0, 1, Vector3f(0, 0, 0), 1.0f, 0.0f, 0);
    EXPECT_EQ(particles.GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsEmittingAndLeavesTheListWhenItsLastParticleDies)
{
    ParticleSystem* system = Steady(50.0f, 0.5f);
    system->GetReadOnlyState().looping = false;
    system->GetReadOnlyState().lengthInSec = 1.0f;
    ASSERT_TRUE(system->IsListed());
    for (int frame = 0; frame < 12 && !system->GetState().stopped; ++frame)
        SystemsFrame(0.1);
    EXPECT_TRUE(system->GetState().stopped);
    EXPECT_TRUE(system->GetState().needRestart);
    const size_t left = system->GetParticleCount();
    EXPECT_GT(left, 0u);
    EXPECT_TRUE(system->IsListed());
    SystemsFrame(0.1);
    EXPECT_LT(system->GetParticleCount(), left); // no new ones, the old ones die
    for (int frame = 0; frame < 6 && system->GetParticleCount() > 0; ++frame)
        SystemsFrame(0.1);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_FALSE(system->IsListed());
    EXPECT_FALSE(system->GetState().playing);
}

TEST_F(ParticleSystemTest, TinyFramesLeaveSystemsAloneAndSwitchedOffObjectsLeaveTheList)
{
    ParticleSystem* a = Steady(100.0f, 5.0f);
    ParticleSystem* b = Steady(100.0f, 5.0f);
    ParticleSystem* c = Steady(100.0f, 5.0f);
    SystemsFrame(0.1);
    const size_t count = a->GetParticleCount();
    const float t = a->GetState().t;
    ASSERT_GT(count, 0u);
    SystemsFrame(0.00005);
    EXPECT_EQ(a->GetParticleCount(), count);
    EXPECT_EQ(a->GetState().t, t);

    // Switched off through the hierarchy: both leave the list, the third keeps its place.
    a->GetGameObject().SetActive(false);
    b->GetGameObject().SetActive(false);
    SystemsFrame(0.1);
    EXPECT_FALSE(a->IsListed());
    EXPECT_FALSE(b->IsListed());
    ASSERT_EQ(ParticleSystem::GetActiveCount(), 1u);
    EXPECT_EQ(ParticleSystem::GetActive(0), c);
}

TEST_F(ParticleSystemTest, DeactivationStopsClearsAndUnlists)
{
    ParticleSystem* system = Steady(100.0f, 5.0f);
    SystemsFrame(0.1);
    ASSERT_GT(system->GetParticleCount(), 0u);
    system->Deactivate(0);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_TRUE(system->GetState().stopped);
    EXPECT_TRUE(system->GetState().needRestart);
    EXPECT_FALSE(system->IsListed());
}

TEST_F(ParticleSystemTest, LowQualityWorldCollisionIsDueEveryFifthFrame)
{
    UseRaycastBudget(256);
    ParticleSystem* system = Steady(100.0f, 5.0f);
    system->m_CollisionModule.SetEnabled(true);
    system->m_CollisionModule.m_Type = CollisionModule::kWorld;
    system->m_CollisionModule.m_Quality = 2;
    std::vector<int> countdowns, given;
    for (int frame = 1; frame <= 11; ++frame)
    {
        SystemsFrame(0.05);
        countdowns.push_back(system->GetCollisionCountdown());
        if (system->GetCollisionBudget() > 0)
            given.push_back(frame);
    }
    // Read at each frame's check: 4, 3, 2, 1, 0 (rays in frame 5), then reloaded.
    EXPECT_EQ(countdowns, (std::vector<int>{3, 2, 1, 0, 4, 3, 2, 1, 0, 4, 3}));
    EXPECT_EQ(given, (std::vector<int>{5, 10}));

    // High quality takes the whole particle count every frame.
    system->m_CollisionModule.m_Quality = 0;
    for (int frame = 0; frame < 2; ++frame)
    {
        const size_t before = system->GetParticleCount();
        SystemsFrame(0.05);
        EXPECT_EQ(system->GetCollisionBudget(), int(before));
    }
}

TEST_F(ParticleSystemTest, LimitedSystemsShareTheRaycastBudgetAndTheLeftoverGoesFirstInListOrder)
{
    UseRaycastBudget(256);
    ParticleSystem* small = Steady(0.0f, 5.0f);
    ParticleSystem* large = Steady(0.0f, 5.0f);
    for (ParticleSystem* system : {small, large})
    {
        system->m_CollisionModule.SetEnabled(true);
        system->m_CollisionModule.m_Type = CollisionModule::kWorld;
        system->m_CollisionModule.m_Quality = 1;
    }
    small->Emit(small->GetParticles(), 0, 10, 0.0f, 0.01f, 0);
    large->m_InitialModule.m_MaxNumParticles = 1000;
    large->Emit(large->GetParticles(), 0, 1000, 0.0f, 0.01f, 0);
    ParticleSystem::DistributeCollisionBudget();
    EXPECT_EQ(small->GetCollisionBudget(), 10);
    EXPECT_EQ(large->GetCollisionBudget(), 246);
}

TEST_F(ParticleSystemTest, BoundsHoldTheParticlesWithASizeMargin)
{
    ParticleSystem* system = Steady(0.0f, 5.0f);
    system->UpdateBounds(system->GetParticles(), system->GetState());
    ExpectVectorNear(system->GetState().minParticleBounds, Vector3f(0, 0, 0));
    ExpectVectorNear(system->GetState().maxParticleBounds, Vector3f(0, 0, 0));

    // World-space particles are bounded by what they are, not by prediction.
    system->GetReadOnlyState().moveWithTransform = false;
    system->GetState().supportsProcedural = system->ComputeSupportsProcedural();
    ParticleSystemParticles& particles = system->GetParticles();
    system->Emit(particles, 0, 1, 0.0f, 0.01f, 0);
    ASSERT_EQ(particles.GetParticleCount(), 1u);
    particles.position[0] = Vector3f(1, 2, 3);
    system->UpdateBounds(particles, system->GetState());
    ExpectVectorNear(system->GetState().minParticleBounds, Vector3f(0.29f, 1.29f, 2.29f));
    ExpectVectorNear(system->GetState().maxParticleBounds, Vector3f(1.71f, 2.71f, 3.71f));

    // A procedural system predicts: straight along +z for the longest life at the start speed.
    system->GetReadOnlyState().moveWithTransform = true;
    system->GetState().supportsProcedural = system->ComputeSupportsProcedural();
    system->GetState().invalidateProcedural = false;
    ASSERT_TRUE(system->CanUseProceduralMode());
    system->UpdateBounds(particles, system->GetState());
    ExpectVectorNear(system->GetState().minParticleBounds, Vector3f(-0.71f, -0.71f, -0.71f));
    ExpectVectorNear(system->GetState().maxParticleBounds, Vector3f(0.71f, 0.71f, 5.71f));
}

TEST_F(ParticleSystemTest, FastForwardPastTheEndOfANonLoopingRunLeavesTheSystemEmptyAndStopped)
{
    ParticleSystem* system = Steady(20.0f, 2.0f);
    system->GetReadOnlyState().looping = false;
    system->GetReadOnlyState().lengthInSec = 3.0f;
    system->Simulate(true, 6.0f);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_TRUE(system->GetState().stopped);
    EXPECT_FALSE(system->GetState().playing);

    // Within the run the particles of the last life span are there, and the system is left
    // not playing.
    system->Simulate(true, 2.5f);
    EXPECT_NEAR(double(system->GetParticleCount()), 40.0, 2.0);
    EXPECT_FALSE(system->GetState().playing);
}

TEST_F(ParticleSystemTest, PrewarmStartsALoopingSystemFullAndIgnoresTheStartDelay)
{
    GameObject* go = Make({"ParticleSystem"});
    auto* system = Get<ParticleSystem>(go);
    system->m_ShapeModule.SetEnabled(false);
    system->m_EmissionModule.m_Rate.scalar = 10.0f;
    system->m_InitialModule.m_Lifetime.scalar = 2.0f;
    system->GetReadOnlyState().prewarm = true;
    system->GetReadOnlyState().startDelay = 2.0f;
    system->Play(true);
    EXPECT_NEAR(double(system->GetParticleCount()), 20.0, 1.0);
    EXPECT_EQ(system->GetState().delayT, 0.0f);
    EXPECT_TRUE(system->GetState().playing);
    EXPECT_TRUE(system->IsListed());
}

// A system culled while out of sight is not updated; back in sight it is brought to where it
// would be. 20 particles a second living 1 s over a 2 s loop, culled at 0.5 s for `away` s.
TEST_F(ParticleSystemTest, ACulledSystemComesBackWhereItWouldBeAndAnEndedRunStaysOver)
{
    struct Case
    {
        bool looping;
        int awayFrames; // of 0.1 s
        size_t expectedCount;
        bool expectedPlaying;
        float expectedTime;
    };
    for (const Case& c : {Case{true, 30, 20, true, 1.5f},   // 3.5 s on: 1.5 s into the second loop
                          Case{false, 17, 16, true, 2.0f},  // 2.2 s: the run ended, its last particles live
                          Case{false, 30, 0, false, 0.0f}}) // 3.5 s: ended and died out
    {
        ParticleSystem* system = Steady(20.0f, 1.0f);
        system->GetReadOnlyState().looping = c.looping;
        system->GetReadOnlyState().lengthInSec = 2.0f;
        system->GetState().invalidateProcedural = false;
        ASSERT_TRUE(system->CanUseProceduralMode());
        for (int frame = 0; frame < 5; ++frame)
            SystemsFrame(0.1);
        system->Cull();
        ASSERT_TRUE(system->GetState().culled);
        EXPECT_EQ(system->GetParticleCount(), 0u);
        EXPECT_FALSE(system->IsListed());
        for (int frame = 0; frame < c.awayFrames; ++frame)
            SystemsFrame(0.1);
        system->RendererBecameVisible();
        const std::string label =
            "looping " + std::to_string(c.looping) + " away " + std::to_string(c.awayFrames);
        EXPECT_NEAR(double(system->GetParticleCount()), double(c.expectedCount), 1.0) << label;
        EXPECT_EQ(system->GetState().playing, c.expectedPlaying) << label;
        EXPECT_EQ(system->IsListed(), c.expectedPlaying) << label;
        if (c.expectedPlaying)
            EXPECT_NEAR(system->GetState().t, c.expectedTime, 0.02f) << label;
        // Half a second later: the loop goes on; an ended run emits nothing more.
        const size_t before = system->GetParticleCount();
        for (int frame = 0; frame < 5; ++frame)
            SystemsFrame(0.1);
        if (c.looping)
            EXPECT_NEAR(double(system->GetParticleCount()), 20.0, 1.0) << label;
        else
            EXPECT_LE(system->GetParticleCount(), before) << label;
        if (c.expectedCount == 0)
            EXPECT_EQ(system->GetParticleCount(), 0u) << label;
    }
}

TEST_F(ParticleSystemTest, ARestartWithAFixedSeedRepeatsTheParticles)
{
    ParticleSystem* system = Steady(50.0f, 2.0f);
    system->m_ShapeModule.SetEnabled(true);
    system->m_ShapeModule.m_Type = ShapeModule::kSphere;
    system->GetReadOnlyState().randomSeed = 1234;
    system->Simulate(true, 0.5f);
    std::vector<Vector3f> first(system->GetParticles().position.begin(),
                                system->GetParticles().position.end());
    ASSERT_FALSE(first.empty());
    system->Simulate(true, 0.5f);
    std::vector<Vector3f> second(system->GetParticles().position.begin(),
                                 system->GetParticles().position.end());
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        ExpectVectorNear(second[i], first[i], 0.0f);
}

namespace
{
AnimationCurve CurveOf(std::initializer_list<Keyframe<float>> keys)
{
    AnimationCurve curve;
    for (const Keyframe<float>& key : keys)
        curve.AddKey(key);
    return curve;
}

// Velocity, force and rotation over the particles' lives in every state: curves of two and
// three keys, a curve inside (0, 1), random curves and constants; the force in world space.
void UseCurveModules(ParticleSystem& system)
{
    VelocityModule& velocity = system.m_VelocityModule;
    velocity.SetEnabled(true);
    velocity.m_X.SetState(kMinMaxCurve);
    velocity.m_X.maxCurve = CurveOf({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
    velocity.m_Y.SetState(kMinMaxTwoScalars);
    velocity.m_Y.minCurve = CurveOf({{0.0f, -1.0f}});
    velocity.m_Y.maxCurve = CurveOf({{0.0f, 2.0f}});
    velocity.m_Z.scalar = 0.5f; // a constant, whatever curve is stored beside it
    velocity.m_Z.maxCurve = CurveOf({{0.0f, 0.0f}, {1.0f, 4.0f}});
    ForceModule& force = system.m_ForceModule;
    force.SetEnabled(true);
    force.m_InWorldSpace = true;
    force.m_X.SetState(kMinMaxCurve);
    force.m_X.maxCurve = CurveOf({{0.0f, 0.0f}, {0.4f, 3.0f}, {1.0f, -1.0f}});
    force.m_Y.scalar = -2.0f;
    force.m_Z.SetState(kMinMaxTwoCurves);
    force.m_Z.minCurve = CurveOf({{0.2f, -1.0f}, {0.7f, 1.0f}});
    force.m_Z.maxCurve = CurveOf({{0.0f, 1.0f}, {1.0f, 2.0f}});
    RotationModule& rotation = system.m_RotationModule;
    rotation.SetEnabled(true);
    rotation.m_Curve.SetState(kMinMaxTwoCurves);
    rotation.m_Curve.minCurve = CurveOf({{0.0f, 0.0f}, {1.0f, 3.0f}});
    rotation.m_Curve.maxCurve = CurveOf({{0.0f, 2.0f}, {0.5f, -1.0f}, {0.75f, 1.0f}, {1.0f, 0.0f}});
}
} // namespace

TEST_F(ParticleSystemTest, ClosedFormFastForwardAgreesWithSteppingAndStaysInsideThePredictedBounds)
{
    m_Time->SetFixedDeltaTime(0.001f);
    auto simulate = [&](bool stepped)
    {
        ParticleSystem* system = Steady(20.0f, 3.0f);
        system->GetGameObject().QueryTransform()->SetRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f));
        system->GetReadOnlyState().randomSeed = 77;
        system->m_ShapeModule.SetEnabled(true);
        system->m_InitialModule.m_Speed.scalar = 2.0f;
        UseCurveModules(*system);
        system->GetState().supportsProcedural = system->ComputeSupportsProcedural();
        // A stretched renderer rules the closed form out: the same system is stepped.
        if (stepped)
            Get<ParticleSystemRenderer>(&system->GetGameObject())->m_RenderMode =
                kParticleSystemRenderStretched;
        system->Simulate(true, 1.0f);
        return system;
    };
    ParticleSystem* closed = simulate(false);
    ParticleSystem* stepped = simulate(true);
    ASSERT_TRUE(closed->GetState().supportsProcedural);
    ASSERT_TRUE(closed->CanUseProceduralMode());
    ASSERT_FALSE(stepped->CanUseProceduralMode());
    const ParticleSystemParticles& a = closed->GetParticles();
    const ParticleSystemParticles& b = stepped->GetParticles();
    ASSERT_EQ(a.GetParticleCount(), b.GetParticleCount());
    ASSERT_GE(a.GetParticleCount(), 19u);
    const ParticleSystemState& state = closed->GetState();
    for (size_t i = 0; i < a.GetParticleCount(); ++i)
    {
        ASSERT_EQ(a.randomSeed[i], b.randomSeed[i]);
        EXPECT_NEAR(a.lifetime[i], b.lifetime[i], 1e-4f);
        // Steps of 1 ms against the exact integrals over up to a second.
        ExpectVectorNear(a.position[i], b.position[i], 0.005f);
        ExpectVectorNear(a.velocity[i], b.velocity[i], 0.005f);
        ExpectVectorNear(a.velocity[i] + a.animatedVelocity[i], b.velocity[i] + b.animatedVelocity[i],
                         0.005f);
        EXPECT_NEAR(a.rotation[i], b.rotation[i], 0.005f);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_GE(a.position[i][axis], state.minParticleBounds[axis]) << i << " " << axis;
            EXPECT_LE(a.position[i][axis], state.maxParticleBounds[axis]) << i << " " << axis;
        }
    }
}

TEST_F(ParticleSystemTest, ClosedFormSupportFollowsTheModulesAndTheirCurves)
{
    AnimationCurve nineSegments;
    for (int k = 0; k <= 9; ++k)
        nineSegments.AddKey(Keyframe<float>(float(k) / 9.0f, float(k % 2)));
    struct Case
    {
        const char* what;
        void (*change)(ParticleSystem&, const AnimationCurve&);
        bool supported;
    };
    const Case cases[] = {
        {"the curve modules", [](ParticleSystem&, const AnimationCurve&) {}, true},
        {"a rotation curve of nine segments",
         [](ParticleSystem& s, const AnimationCurve& c) { s.m_RotationModule.m_Curve.minCurve = c; }, false},
        {"the same curve stored beside a constant rotation",
         [](ParticleSystem& s, const AnimationCurve& c)
         {
             s.m_RotationModule.m_Curve.minCurve = c;
             s.m_RotationModule.m_Curve.SetState(kMinMaxScalar);
         },
         true},
        {"a velocity curve of nine segments",
         [](ParticleSystem& s, const AnimationCurve& c) { s.m_VelocityModule.m_Z.maxCurve = c; }, false},
        {"a force curve of nine segments",
         [](ParticleSystem& s, const AnimationCurve& c) { s.m_ForceModule.m_Y.maxCurve = c; }, false},
        {"new force factors every step",
         [](ParticleSystem& s, const AnimationCurve&) { s.m_ForceModule.m_RandomizePerFrame = true; }, false},
        {"a disabled module's curve",
         [](ParticleSystem& s, const AnimationCurve& c)
         {
             s.m_ForceModule.m_Y.maxCurve = c;
             s.m_ForceModule.SetEnabled(false);
         },
         true},
        {"rotation by speed",
         [](ParticleSystem& s, const AnimationCurve&) { s.m_RotationBySpeedModule.SetEnabled(true); }, false},
        {"particles in world space",
         [](ParticleSystem& s, const AnimationCurve&) { s.GetReadOnlyState().moveWithTransform = false; },
         false},
    };
    for (const Case& c : cases)
    {
        ParticleSystem* system = Steady(10.0f, 1.0f);
        UseCurveModules(*system);
        c.change(*system, nineSegments);
        EXPECT_EQ(system->ComputeSupportsProcedural(), c.supported) << c.what;
    }
}

namespace
{
// A mesh of the positions with normals and colours, one submesh of the indices.
Mesh* EmissionMesh(const std::vector<Vector3f>& positions, const std::vector<Vector3f>& normals,
                   const std::vector<ColorRGBA32>& colors, const std::vector<int32_t>& indices,
                   int topology = kPrimitiveTriangles)
{
    auto* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetColors(colors.data(), uint32_t(colors.size()));
    mesh->SetSubMeshCount(1, true);
    EXPECT_TRUE(mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, topology));
    return mesh;
}

// The distance from p to the segment ab.
float DistanceToSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f ab = b - a;
    const float t = std::clamp(Dot(p - a, ab) / Dot(ab, ab), 0.0f, 1.0f);
    return Magnitude(p - (a + ab * t));
}
} // namespace

TEST_F(ParticleSystemTest, MeshShapesPlaceParticlesOnTheVerticesEdgesOrTrianglesOfTheirMesh)
{
    const Vector3f a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    const Vector3f up(0, 0, 1);
    Mesh* mesh = EmissionMesh(
        {a, b, c}, {up, up, up},
        {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(128, 255, 0, 255), ColorRGBA32(255, 0, 255, 255)},
        {0, 1, 2});
    ParticleSystem* system = Steady(0.0f, 10.0f);
    system->m_InitialModule.m_Color.maxColor = ColorRGBA32(200, 100, 50, 255);
    ShapeModule& shape = system->m_ShapeModule;
    shape.SetEnabled(true);
    shape.m_Type = ShapeModule::kMeshShape;
    shape.m_Mesh = PPtr<Mesh>(mesh);
    shape.AwakeFromLoad(system->GetReadOnlyState());
    ASSERT_EQ(shape.GetResolvedMesh(), mesh);
    ASSERT_EQ(shape.GetCachedVertexCount(), 3u);
    ASSERT_EQ(shape.GetCachedTriangleCount(), 1u);
    ParticleSystemParticles& particles = system->GetParticles();
    auto emit = [&](int placement)
    {
        shape.m_PlacementMode = placement;
        (void)particles.SetCapacity(0);
        system->Emit(particles, 0, 60, 0.0f, 0.01f, 0);
        ASSERT_EQ(particles.GetParticleCount(), 60u);
    };

    // On the vertices, each with its normal as direction and its colour on the particle's:
    // a white vertex leaves the colour as it is.
    emit(0);
    int seen[3] = {0, 0, 0};
    for (size_t i = 0; i < 60; ++i)
    {
        const Vector3f& p = particles.position[i];
        const int v = p == a ? 0 : p == b ? 1 : p == c ? 2 : -1;
        ASSERT_GE(v, 0) << i;
        ++seen[v];
        ExpectVectorNear(particles.velocity[i], up, 1e-6f);
        const ColorRGBA32 expected[3] = {ColorRGBA32(200, 100, 50, 255), ColorRGBA32(100, 100, 0, 255),
                                         ColorRGBA32(200, 0, 50, 255)};
        EXPECT_EQ(particles.color[i], expected[v]) << i;
    }
    EXPECT_GT(seen[0] * seen[1] * seen[2], 0);

    // On the edges: one barycentric weight is 0.
    emit(1);
    int inner = 0;
    for (size_t i = 0; i < 60; ++i)
    {
        const Vector3f& p = particles.position[i];
        const float nearest =
            std::min({DistanceToSegment(p, a, b), DistanceToSegment(p, b, c), DistanceToSegment(p, c, a)});
        EXPECT_LT(nearest, 1e-5f) << i;
        inner += (p - a).x > 1e-3f && (p - a).y > 1e-3f ? 1 : 0;
    }
    EXPECT_GT(inner, 0) << "the long edge is sampled too";

    // Across the triangle, inside it.
    emit(2);
    int strictlyInside = 0;
    for (size_t i = 0; i < 60; ++i)
    {
        const Vector3f& p = particles.position[i];
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_GE(p.x, -1e-6f);
        EXPECT_GE(p.y, -1e-6f);
        EXPECT_LE(p.x + p.y, 2.0f + 1e-5f);
        strictlyInside += p.x > 0.01f && p.y > 0.01f && p.x + p.y < 1.99f ? 1 : 0;
    }
    EXPECT_GT(strictlyInside, 30);

    // The predicted reach: the mesh's bounds, widened along every direction by the far distance.
    MinMaxAABB box;
    shape.CalculateProceduralBounds(box, Vector3f(1, 1, 1), 0.0f, 1.0f);
    ExpectVectorNear(box.m_Min, Vector3f(-1, -1, -1));
    ExpectVectorNear(box.m_Max, Vector3f(3, 3, 1));

    // A strip of four indices is two triangles; triangles of no area still place particles
    // (on the first cached one).
    Mesh* strip = EmissionMesh({a, b, c, Vector3f(2, 2, 0)}, {up, up, up, up}, {}, {0, 1, 2, 3},
                               kPrimitiveTriangleStripDeprecated);
    shape.m_Mesh = PPtr<Mesh>(strip);
    shape.AwakeFromLoad(system->GetReadOnlyState());
    EXPECT_EQ(shape.GetCachedTriangleCount(), 2u);
    Mesh* point = EmissionMesh({b, b, b}, {up, up, up}, {}, {0, 1, 2});
    shape.m_Mesh = PPtr<Mesh>(point);
    shape.AwakeFromLoad(system->GetReadOnlyState());
    emit(2);
    for (size_t i = 0; i < 60; ++i)
        ExpectVectorNear(particles.position[i], b, 1e-6f);
}

TEST_F(ParticleSystemTest, AMeshChangedOrDestroyedWhileInUseIsFollowedOrDroppedSafely)
{
    const Vector3f up(0, 0, 1);
    Mesh* mesh =
        EmissionMesh({Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}, {up, up, up}, {}, {0, 1, 2});
    ParticleSystem* system = Steady(100.0f, 1.0f);
    ShapeModule& shape = system->m_ShapeModule;
    shape.SetEnabled(true);
    shape.m_Type = ShapeModule::kMeshShape;
    shape.m_Mesh = PPtr<Mesh>(mesh);
    system->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(mesh->GetUserList().GetSize(), 1u);
    // Loaded again, the system stays on the list once.
    system->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(mesh->GetUserList().GetSize(), 1u);
    SystemsFrame(0.1);
    ASSERT_GT(system->GetParticleCount(), 0u);

    // A change of the mesh's vertices reaches the module through the mesh's message.
    const Vector3f four[] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(1, 1, 1)};
    mesh->SetVertices(four, 4);
    EXPECT_EQ(shape.GetCachedVertexCount(), 4u);

    // Destroyed while the system emits from it: the module forgets it and its new particles
    // start at the emitter; the predicted bounds no longer read it.
    DestroyObjectHighLevel(mesh, true);
    EXPECT_EQ(shape.GetResolvedMesh(), nullptr);
    ParticleSystemParticles& particles = system->GetParticles();
    (void)particles.SetCapacity(0);
    system->Emit(particles, 0, 5, 0.0f, 0.01f, 0);
    for (size_t i = 0; i < particles.GetParticleCount(); ++i)
        ExpectVectorNear(particles.position[i], Vector3f(0, 0, 0), 0.0f);
    system->GetState().invalidateProcedural = false;
    ASSERT_TRUE(system->CanUseProceduralMode());
    system->UpdateBounds(particles, system->GetState());
    for (int frame = 0; frame < 3; ++frame)
        SystemsFrame(0.1);
    EXPECT_GT(system->GetParticleCount(), 0u);
}

// One emission of `count` particles from the shape seeded 7, each starting at M's position and
// moving along its +z as the initial module leaves them: their positions and velocities.
std::vector<std::pair<Vector3f, Vector3f>> EmitFromShape(ShapeModule& shape, size_t count,
                                                         const Matrix4x4f& M = Matrix4x4f())
{
    ParticleSystemReadOnlyState readOnly;
    readOnly.randomSeed = 7;
    ParticleSystemState state;
    ParticleSystemParticles particles;
    (void)particles.SetCapacity(count);
    for (size_t i = 0; i < count; ++i)
    {
        particles.position[i] = M.GetPosition();
        particles.velocity[i] = M.GetAxisZ();
    }
    shape.ResetSeed(readOnly);
    shape.Start(readOnly, state, particles, M, 0);
    std::vector<std::pair<Vector3f, Vector3f>> out;
    for (size_t i = 0; i < count; ++i)
        out.push_back({particles.position[i], particles.velocity[i]});
    return out;
}

TEST(ShapeModuleTest, EachShapePlacesItsParticlesWhereItSays)
{
    const auto emit = [](ShapeModule& shape, size_t count, const Matrix4x4f& M = Matrix4x4f())
    { return EmitFromShape(shape, count, M); };
    // The particles fill their shape, not only a part of it: of a few hundred, some come near
    // the far side of each bound.
    float reach = 0.0f;
    ShapeModule cone;
    const float s25 = std::sin(25.0f * 3.1415927f / 180.0f), c25 = std::cos(25.0f * 3.1415927f / 180.0f);
    for (const auto& [p, v] : emit(cone, 200))
    {
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_LE(Magnitude(p), 1.0f + 1e-5f);
        // The farther out, the wider the angle: 25° at the rim, none at the centre.
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y) / v.z, s25 * Magnitude(p) / c25, 1e-4f);
        reach = std::max(reach, Magnitude(p));
    }
    EXPECT_GT(reach, 0.9f) << "the cone's base is filled out to its rim";
    ShapeModule hemisphere;
    hemisphere.m_Type = ShapeModule::kHemisphere;
    reach = 0.0f;
    for (const auto& [p, v] : emit(hemisphere, 200))
    {
        EXPECT_GE(p.z, 0.0f);
        EXPECT_LE(Magnitude(p), 1.0f + 1e-5f);
        reach = std::max(reach, p.z);
    }
    EXPECT_GT(reach, 0.8f) << "the hemisphere is filled toward its pole";
    ShapeModule box;
    box.m_Type = ShapeModule::kBox;
    box.m_BoxX = 2.0f;
    box.m_BoxY = box.m_BoxZ = 0.0f;
    Matrix4x4f turned;
    turned.SetTR(Vector3f(0, 0, 0), Quaternionf(0, 0.70710677f, 0, 0.70710677f)); // 90° about y
    float least = 0.0f, most = 0.0f;
    for (const auto& [p, v] : emit(box, 100, turned))
    {
        EXPECT_NEAR(p.y, 0.0f, 1e-6f);
        EXPECT_LE(std::fabs(p.z), 1.0f + 1e-5f);
        ExpectVectorNear(v, Vector3f(1, 0, 0)); // +z of the emitter is world +x
        least = std::min(least, p.z);
        most = std::max(most, p.z);
    }
    // The box's x of 2 lies along world z after the turn: from -1 to 1.
    EXPECT_LT(least, -0.9f);
    EXPECT_GT(most, 0.9f);
    ShapeModule shell;
    shell.m_Type = ShapeModule::kSphereShell;
    shell.m_Radius = 2.0f;
    least = most = 0.0f;
    for (const auto& [p, v] : emit(shell, 100))
    {
        EXPECT_NEAR(Magnitude(p), 2.0f, 1e-4f);
        ExpectVectorNear(v, p / 2.0f, 1e-4f);
        least = std::min(least, p.z);
        most = std::max(most, p.z);
    }
    EXPECT_LT(least, -1.5f) << "the whole sphere, its back half too";
    EXPECT_GT(most, 1.5f);
}

TEST(ShapeModuleTest, ConeRimsVolumesAndRandomDirections)
{
    const float s25 = std::sin(25.0f * 3.1415927f / 180.0f), c25 = std::cos(25.0f * 3.1415927f / 180.0f);
    const auto angleOf = [](const Vector3f& v) { return std::atan2(std::sqrt(v.x * v.x + v.y * v.y), v.z); };
    const float full = std::atan2(s25, c25);

    // The rim of a cone of radius 2: every particle at distance 2, leaving at the full angle.
    ShapeModule rim;
    rim.m_Type = ShapeModule::kConeShell;
    rim.m_Radius = 2.0f;
    for (const auto& [p, v] : EmitFromShape(rim, 50))
    {
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_NEAR(Magnitude(p), 2.0f, 1e-5f);
        EXPECT_NEAR(angleOf(v), full, 1e-4f);
    }

    // A random direction from the base stays inside the cone but no longer follows the point.
    ShapeModule spread;
    spread.m_RandomDirection = true;
    int apart = 0;
    for (const auto& [p, v] : EmitFromShape(spread, 200))
    {
        EXPECT_LE(angleOf(v), full + 1e-4f);
        if (std::fabs(angleOf(v) - std::atan2(s25 * Magnitude(p), c25)) > 0.05f)
            ++apart;
    }
    EXPECT_GT(apart, 50);

    // The volume: the base point moved along its direction by length x the third draw.
    ShapeModule base, volume;
    volume.m_Type = ShapeModule::kConeVolume;
    volume.m_Length = 3.0f;
    const auto fromBase = EmitFromShape(base, 1);
    const auto moved = EmitFromShape(volume, 200);
    XorshiftRandom draws(7);
    draws.Next();
    draws.Next();
    const Vector3f step = moved[0].first - fromBase[0].first;
    EXPECT_NEAR(Magnitude(step), 3.0f * draws.NextFloat01(), 1e-5f);
    ExpectVectorNear(step / Magnitude(step), moved[0].second, 1e-5f);
    float deepest = 0.0f;
    for (const auto& [p, v] : moved)
    {
        EXPECT_GE(p.z, 0.0f);
        EXPECT_LE(p.z, 3.0f + 1e-5f);
        deepest = std::max(deepest, p.z);
    }
    EXPECT_GT(deepest, 2.5f) << "the volume reaches out to its length";
}

TEST(ShapeModuleTest, TheConeVolumesPredictedBoxHoldsEveryStartPosition)
{
    // Without travel (near and far 0) the predicted box is the shape's own: every start position
    // lies in it. A point near the base's centre leaves almost straight ahead and so reaches the
    // full length; one on the rim leaves at the full angle, to the length times its cosine.
    for (const int type : {ShapeModule::kConeVolume, ShapeModule::kConeVolumeShell})
        for (const float angle : {0.0f, 25.0f, 60.0f, 89.0f})
        {
            ShapeModule cone;
            cone.m_Type = type;
            cone.m_Angle = angle;
            cone.m_Radius = 0.5f;
            cone.m_Length = 4.0f;
            MinMaxAABB box;
            cone.CalculateProceduralBounds(box, Vector3f(1, 1, 1), 0.0f, 0.0f);
            Vector3f farthest(0, 0, 0);
            int outside = 0;
            std::ostringstream first;
            for (const auto& [p, v] : EmitFromShape(cone, 3000))
                for (int axis = 0; axis < 3; ++axis)
                {
                    farthest[axis] = std::max(farthest[axis], std::fabs(p[axis]));
                    if (p[axis] >= box.m_Min[axis] - 1e-4f && p[axis] <= box.m_Max[axis] + 1e-4f)
                        continue;
                    if (outside++ == 0)
                        first << "axis " << axis << " at " << p[axis] << ", box " << box.m_Min[axis] << " to "
                              << box.m_Max[axis];
                }
            EXPECT_EQ(outside, 0) << "type " << type << ", angle " << angle << ": " << first.str();
            // A narrow cone comes near every side of its box (a wide one's volume reaches its full
            // length only from the base's very centre, which few points are that near).
            for (int axis = 0; axis < 3 && angle <= 25.0f; ++axis)
                EXPECT_GT(farthest[axis], 0.9f * box.m_Max[axis]) << "type " << type << ", angle " << angle;
        }
}

TEST(ShapeModuleTest, TheBoxPredictsItsHalfSizesAndItsForwardReach)
{
    struct Case
    {
        Vector3f scale;
        float near, far;
        Vector3f min, max;
    };
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0.0f, 0.0f, Vector3f(-1, -2, -3), Vector3f(1, 2, 3)},
        {Vector3f(2, 1, 1), 0.0f, 1.0f, Vector3f(-2, -2, -3), Vector3f(2, 2, 4)},
        {Vector3f(1, 1, 1), 5.0f, 5.0f, Vector3f(-1, -2, -3), Vector3f(1, 2, 8)},
    };
    ShapeModule box;
    box.m_Type = ShapeModule::kBox;
    box.m_BoxX = 2.0f;
    box.m_BoxY = 4.0f;
    box.m_BoxZ = 6.0f;
    for (const Case& c : cases)
    {
        MinMaxAABB bounds;
        box.CalculateProceduralBounds(bounds, c.scale, c.near, c.far);
        ExpectVectorNear(bounds.m_Min, c.min, 1e-6f);
        ExpectVectorNear(bounds.m_Max, c.max, 1e-6f);
    }
}

TEST(UVModuleTest, SheetFramesFollowAgeCyclesAndRows)
{
    ParticleSystemParticles particles;
    (void)particles.SetCapacity(2);
    for (size_t i = 0; i < 2; ++i)
    {
        particles.startLifetime[i] = 1.0f;
        particles.randomSeed[i] = uint32_t(i * 7919);
    }
    particles.lifetime[0] = 0.7f; // 30 % of its life
    particles.lifetime[1] = 0.4f; // 60 %
    UVModule uv;
    uv.m_TilesX = 4;
    uv.m_TilesY = 2;
    uv.m_Curve.SetState(kMinMaxCurve);
    uv.m_Curve.maxCurve = AnimationCurve();
    uv.m_Curve.maxCurve.AddKey(AnimationCurve::KeyframeType(0.0f, 0.0f, 1.0f, 1.0f));
    uv.m_Curve.maxCurve.AddKey(AnimationCurve::KeyframeType(1.0f, 1.0f, 1.0f, 1.0f));
    uv.CheckConsistency();
    float frames[2];
    struct Case
    {
        float cycles;
        int type, row;
        bool randomRow;
        float expected[2];
    };
    for (const Case& c : {Case{1.0f, 0, 0, false, {0.3f, 0.6f}}, Case{2.0f, 0, 0, false, {0.6f, 0.2f}},
                          Case{1.0f, 1, 1, false, {0.65f, 0.8f}}})
    {
        uv.m_Cycles = c.cycles;
        uv.m_AnimationType = c.type;
        uv.m_RowIndex = c.row;
        uv.m_RandomRow = c.randomRow;
        uv.Update(particles, frames, 0, 2);
        EXPECT_NEAR(frames[0], c.expected[0], 1e-4f) << c.cycles << " " << c.type;
        EXPECT_NEAR(frames[1], c.expected[1], 1e-4f) << c.cycles << " " << c.type;
    }
    // A random row stays in one row over a particle's life.
    uv.m_RandomRow = true;
    uv.m_TilesY = 4;
    particles.lifetime[0] = 0.99f;
    uv.Update(particles, frames, 0, 1);
    const int row = int(frames[0] * 4.0f);
    particles.lifetime[0] = 0.01f;
    uv.Update(particles, frames, 0, 1);
    EXPECT_EQ(int(frames[0] * 4.0f), row);
    // A constant of 1 wraps to frame 0.
    uv.m_Curve.SetState(kMinMaxScalar);
    uv.m_Curve.scalar = 1.0f;
    uv.m_AnimationType = 0;
    uv.Update(particles, frames, 0, 2);
    EXPECT_EQ(frames[0], 0.0f);
}

TEST(ForceModuleTest, ForcesAddToTheVelocityInTheParticlesSpace)
{
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    ParticleSystemParticles particles;
    (void)particles.SetCapacity(50);
    for (size_t i = 0; i < 50; ++i)
    {
        particles.velocity[i] = Vector3f(0, 0, 0);
        particles.startLifetime[i] = particles.lifetime[i] = 1.0f;
        particles.randomSeed[i] = uint32_t(i * 104729 + 1);
    }
    ForceModule force;
    force.m_X.scalar = 0.0f;
    force.m_Y.scalar = 0.0f;
    force.m_Z.scalar = 2.0f;
    force.Update(readOnly, state, particles, 0, 50, 0.5f);
    ExpectVectorNear(particles.velocity[0], Vector3f(0, 0, 1));

    // A world-space force on a local-space system turned 90° about y acts along the local
    // axis that becomes world +x (local +z).
    particles.velocity[0] = Vector3f(0, 0, 0);
    force.m_InWorldSpace = true;
    force.m_X.scalar = 1.0f;
    force.m_Z.scalar = 0.0f;
    state.localToWorld.SetTR(Vector3f(0, 0, 0), Quaternionf(0, 0.70710677f, 0, 0.70710677f));
    force.Update(readOnly, state, particles, 0, 1, 1.0f);
    ExpectVectorNear(particles.velocity[0], Vector3f(0, 0, 1));

    // Random between two constants: each particle its own force, steady over its life.
    force.m_InWorldSpace = false;
    force.m_X.SetState(kMinMaxTwoScalars);
    force.m_X.scalar = 4.0f;
    for (size_t i = 0; i < 50; ++i)
        particles.velocity[i] = Vector3f(0, 0, 0);
    force.Update(readOnly, state, particles, 0, 50, 1.0f);
    std::vector<float> first;
    for (size_t i = 0; i < 50; ++i)
    {
        EXPECT_GE(particles.velocity[i].x, 0.0f);
        EXPECT_LE(particles.velocity[i].x, 4.0f);
        first.push_back(particles.velocity[i].x);
    }
    EXPECT_NE(*std::min_element(first.begin(), first.end()), *std::max_element(first.begin(), first.end()));
    force.Update(readOnly, state, particles, 0, 50, 1.0f);
    for (size_t i = 0; i < 50; ++i)
        EXPECT_FLOAT_EQ(particles.velocity[i].x, 2.0f * first[i]);

    // The closed form of a constant force over an age of 2.
    ForceModule constant;
    constant.m_X.scalar = constant.m_Y.scalar = 0.0f;
    constant.m_Z.scalar = 2.0f;
    ParticleSystemParticles one;
    (void)one.SetCapacity(1);
    one.position[0] = one.velocity[0] = Vector3f(0, 0, 0);
    one.startLifetime[0] = 4.0f;
    one.lifetime[0] = 2.0f;
    one.randomSeed[0] = 1;
    ParticleSystemState plain;
    constant.UpdateProcedural(readOnly, plain, one);
    ExpectVectorNear(one.velocity[0], Vector3f(0, 0, 4));
    ExpectVectorNear(one.position[0], Vector3f(0, 0, 4));
}

TEST_F(ParticleSystemTest, PlaneCollisionsBounceDampenTakeLifeAndKill)
{
    GameObject* planeObject = Make({}); // a plane through the origin facing +y
    struct Case
    {
        float bounce, dampen, energyLoss, minKillSpeed;
        bool survives;
        float y, vy;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f, true, 0.015f, 1.0f}, // mirrored penetration, mirrored velocity
        {0.0f, 0.0f, 0.0f, 0.0f, true, 0.01f, 0.0f},  // only motion along the plane would stay
        {1.0f, 1.0f, 0.0f, 0.0f, true, 0.01f, 0.0f},  // stops at the collision point
        {1.0f, 0.0f, 1.0f, 0.0f, false, 0.0f, 0.0f},  // the whole start life is taken
        {1.0f, 0.0f, 0.0f, 2.0f, false, 0.0f, 0.0f},  // leaves slower than the kill speed
    };
    for (const Case& c : cases)
    {
        ParticleSystem* system = Steady(0.0f, 5.0f);
        CollisionModule& collision = system->m_CollisionModule;
        collision.SetEnabled(true);
        collision.m_Planes[0] = PPtr<Transform>(planeObject->QueryTransform());
        collision.m_Bounce = c.bounce;
        collision.m_Dampen = c.dampen;
        collision.m_EnergyLossOnCollision = c.energyLoss;
        collision.m_MinKillSpeed = c.minKillSpeed;
        collision.UpdatePlanes(system->GetReadOnlyState(), system->GetState());
        ASSERT_EQ(system->GetState().collisionPlanes.size(), 1u);
        ParticleSystemParticles& particles = system->GetParticles();
        system->Emit(particles, 0, 1, 0.0f, 0.01f, 0);
        ASSERT_EQ(particles.GetParticleCount(), 1u);
        particles.position[0] = Vector3f(0, 0.005f, 0);
        particles.velocity[0] = Vector3f(0, -1, 0);
        particles.animatedVelocity[0] = Vector3f(0, 0, 0);
        particles.startLifetime[0] = 1.0f;
        particles.lifetime[0] = 0.5f;
        collision.Update(*system, particles, 0, 0.01f);
        ASSERT_EQ(particles.GetParticleCount(), c.survives ? 1u : 0u) << c.bounce << " " << c.dampen;
        if (!c.survives)
            continue;
        EXPECT_NEAR(particles.position[0].y, c.y, 1e-6f) << c.bounce << " " << c.dampen;
        EXPECT_NEAR(particles.velocity[0].y, c.vy, 1e-6f);
    }
}

TEST_F(ParticleSystemTest, DeathSubEmittersEmitWhereParticlesDieAtOnceOrAfterTheJobs)
{
    ParticleSystem* parent = Steady(0.0f, 0.05f, Vector3f(1, 2, 3));
    ParticleSystem* sub = Steady(0.0f, 5.0f);
    sub->m_EmissionModule.m_BurstCount = 1;
    sub->m_EmissionModule.m_BurstParticleCount[0] = 10;
    sub->m_EmissionModule.m_BurstTime[0] = 0.0f;
    parent->m_SubModule.SetEnabled(true);
    parent->m_SubModule.m_SubEmitters[2 * SubModule::kDeath] = PPtr<ParticleSystem>(sub); // subEmitterDeath
    (void)sub->GetParticles().SetCapacity(0);

    // On the main thread: into the sub-emitter's staging buffer at once.
    parent->Emit(parent->GetParticles(), 0, 1, 0.0f, 0.01f, 0);
    parent->GetParticles().velocity[0] = Vector3f(0, 1, 0);
    parent->UpdateImmediate(false, false, 0, 0.1f);
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    EXPECT_TRUE(sub->GetState().isSubEmitter);
    EXPECT_TRUE(sub->GetState().stopped);
    ASSERT_EQ(sub->GetStagingParticles().GetParticleCount(), 10u);
    sub->MergeStagingParticles();
    ASSERT_EQ(sub->GetParticleCount(), 10u);
    // Where the particle died, in the sub-emitter's space (it sits at the origin).
    EXPECT_NEAR(sub->GetParticles().position[0].x, 1.0f, 1e-4f);
    EXPECT_GT(sub->GetParticles().position[0].y, 2.0f);
    EXPECT_TRUE(sub->IsListed());

    // In the frame: recorded by the job, carried out when the jobs are finished.
    sub->Clear(false);
    (void)sub->GetParticles().SetCapacity(0);
    parent->Emit(parent->GetParticles(), 0, 2, 0.0f, 0.01f, 0);
    SystemsFrame(0.1);
    EXPECT_EQ(parent->GetParticleCount(), 0u);
    EXPECT_EQ(sub->GetParticleCount() + sub->GetStagingParticles().GetParticleCount(), 20u);
}

TEST_F(ParticleSystemTest, TheEventEstimateCountsTheLiveParticlesOfEveryStep)
{
    ParticleSystem* system = Steady(0.0f, 5.0f);
    system->m_EmissionModule.SetEnabled(false);
    system->Emit(system->GetParticles(), 0, 3, 0.0f, 0.01f, 0);
    ASSERT_EQ(system->GetParticleCount(), 3u);
    EXPECT_EQ(system->EstimateSubEmitterEvents(false, 0.04f), 14);
}

TEST_F(ParticleSystemTest, SphericalWindPullsTowardsTheZonesCentreWithinItsRadius)
{
    WindZone* zone = Wind(1, 0.0f);
    ASSERT_NE(zone, nullptr);
    zone->m_Radius = 10.0f;
    ExternalForcesModule wind;
    wind.m_Multiplier = 2.0f;
    ParticleSystemReadOnlyState readOnly;
    ParticleSystemState state;
    state.minParticleBounds = Vector3f(-1, -1, -1);
    state.maxParticleBounds = Vector3f(13, 1, 1);
    wind.PrepareUpdate(readOnly, state);
    ASSERT_EQ(state.windZones.size(), 1u);
    ParticleSystemParticles particles;
    (void)particles.SetCapacity(2);
    particles.position[0] = Vector3f(5, 0, 0);
    particles.position[1] = Vector3f(12, 0, 0);
    particles.velocity[0] = particles.velocity[1] = Vector3f(0, 0, 0);
    wind.Update(readOnly, state, particles, 0, 2, 0.1f);
    ExpectVectorNear(particles.velocity[0], Vector3f(-0.15f, 0, 0), 1e-5f);
    ExpectVectorNear(particles.velocity[1], Vector3f(0, 0, 0));
    ExternalForcesModule::FinishUpdate(state);
    EXPECT_TRUE(state.windZones.empty());
}

// The particles' wind pulses in step with the wind manager's own: both count from the level load,
// not from the start of the run.
TEST_F(ParticleSystemTest, WindPulsesInStepWithTheWindManagerAfterALevelLoad)
{
    ASSERT_NE(Wind(0, 1.0f), nullptr);
    const AABB origin(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    ExternalForcesModule wind;
    for (double levelTime : {0.0, 1.25})
    {
        m_Time->SetTime(5.0);
        m_Time->OnLevelLoaded();
        m_Time->SetTime(5.0 + levelTime);
        ParticleSystemReadOnlyState readOnly;
        ParticleSystemState state;
        wind.PrepareUpdate(readOnly, state);
        ASSERT_EQ(state.windZones.size(), 1u);
        // A directional zone at the origin blows along +z with its pulsed strength.
        EXPECT_NEAR(state.windZones[0].strength, GetWindManager().ComputeWindForce(origin).z, 1e-4f)
            << "level time " << levelTime;
        ExternalForcesModule::FinishUpdate(state);
    }
}

// Systems whose values are valid to store but degenerate to run: no life, no size, no speed, a
// rate of 0 or of a billion, shapes of no size or angle, an emitter scaled to nothing. Each runs
// a second of frames with no more particles than its cap, every particle and both bounds finite.
TEST_F(ParticleSystemTest, DegenerateSettingsRunWithFiniteParticlesAndBounds)
{
    struct Case
    {
        const char* what;
        std::function<void(ParticleSystem&, Transform&)> set;
    };
    const std::vector<Case> cases = {
        {"lifetime 0", [](ParticleSystem& s, Transform&) { s.m_InitialModule.m_Lifetime.scalar = 0.0f; }},
        {"size 0", [](ParticleSystem& s, Transform&) { s.m_InitialModule.m_Size.scalar = 0.0f; }},
        {"speed 0", [](ParticleSystem& s, Transform&) { s.m_InitialModule.m_Speed.scalar = 0.0f; }},
        {"rate 0", [](ParticleSystem& s, Transform&) { s.m_EmissionModule.m_Rate.scalar = 0.0f; }},
        {"rate 1e9", [](ParticleSystem& s, Transform&) { s.m_EmissionModule.m_Rate.scalar = 1e9f; }},
        {"cone of radius and angle 0",
         [](ParticleSystem& s, Transform&)
         {
             s.m_ShapeModule.SetEnabled(true);
             s.m_ShapeModule.m_Type = ShapeModule::kCone;
             s.m_ShapeModule.m_Radius = 0.0f;
             s.m_ShapeModule.m_Angle = 0.0f;
         }},
        {"cone of angle 90",
         [](ParticleSystem& s, Transform&)
         {
             s.m_ShapeModule.SetEnabled(true);
             s.m_ShapeModule.m_Type = ShapeModule::kCone;
             s.m_ShapeModule.m_Angle = 90.0f;
         }},
        {"sphere of radius 0",
         [](ParticleSystem& s, Transform&)
         {
             s.m_ShapeModule.SetEnabled(true);
             s.m_ShapeModule.m_Type = ShapeModule::kSphere;
             s.m_ShapeModule.m_Radius = 0.0f;
         }},
        {"box of size 0",
         [](ParticleSystem& s, Transform&)
         {
             s.m_ShapeModule.SetEnabled(true);
             s.m_ShapeModule.m_Type = ShapeModule::kBox;
             s.m_ShapeModule.m_BoxX = s.m_ShapeModule.m_BoxY = s.m_ShapeModule.m_BoxZ = 0.0f;
         }},
        {"emitter scaled to 0",
         [](ParticleSystem& s, Transform& t)
         {
             s.m_ShapeModule.SetEnabled(true);
             t.SetLocalScale(Vector3f(0, 0, 0));
         }},
        {"emitter scaled to 0 along one axis",
         [](ParticleSystem& s, Transform& t)
         {
             s.m_ShapeModule.SetEnabled(true);
             s.m_ShapeModule.m_Type = ShapeModule::kSphere;
             t.SetLocalScale(Vector3f(1, 0, 1));
         }},
    };
    auto finite = [](const Vector3f& v)
    { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    for (const Case& c : cases)
    {
        ParticleSystem* system = Steady(50.0f, 2.0f);
        c.set(*system, *system->GetGameObject().QueryTransform());
        system->Play(true);
        for (int frame = 0; frame < 30; ++frame)
            SystemsFrame(1.0 / 30.0);
        const ParticleSystemParticles& particles = system->GetParticles();
        EXPECT_LE(particles.GetParticleCount(), 1000u) << c.what;
        for (size_t i = 0; i < particles.GetParticleCount(); ++i)
        {
            ASSERT_TRUE(finite(particles.position[i]) && finite(particles.velocity[i]) &&
                        std::isfinite(particles.size[i]) && std::isfinite(particles.lifetime[i]))
                << c.what << ", particle " << i;
        }
        system->UpdateBounds(particles, system->GetState());
        EXPECT_TRUE(finite(system->GetState().minParticleBounds) &&
                    finite(system->GetState().maxParticleBounds))
            << c.what;
        system->GetGameObject().SetActive(false);
    }
}
