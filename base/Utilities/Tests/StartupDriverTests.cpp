#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string gTrace;

template <char C> void Trace()
{
    gTrace += C;
}

class StartupDriverTest : public ::testing::Test
{
protected:
    void SetUp() override { gTrace.clear(); }
    void TearDown() override { StartupDriver::Shutdown(); }
};

void RegistersAnObjectsStep()
{
    gTrace += 'r';
    StartupDriver::Register(StartupLevel::Objects, "late objects step", &Trace<'L'>, &Trace<'l'>);
}

TEST_F(StartupDriverTest, LevelsStartInOrderAndStopInReverse)
{
    // Registered out of level order; within a level the registration order holds.
    StartupDriver::Register(StartupLevel::GameCode, "game code", &Trace<'G'>, &Trace<'g'>);
    StartupDriver::Register(StartupLevel::Objects, "registry", &Trace<'R'>, &Trace<'r'>);
    StartupDriver::Register(StartupLevel::Core, "memory", &Trace<'M'>, &Trace<'m'>);
    StartupDriver::Register(StartupLevel::Objects, "messages", &Trace<'S'>, nullptr);
    StartupDriver::Register(StartupLevel::Shell, "shell", &Trace<'X'>, &Trace<'x'>);
    EXPECT_EQ(StartupDriver::GetReachedLevel(), -1);

    EXPECT_TRUE(StartupDriver::Run(StartupLevel::Objects));
    EXPECT_EQ(gTrace, "MRS");
    EXPECT_EQ(StartupDriver::GetReachedLevel(), static_cast<int32_t>(StartupLevel::Objects));
    // A later Run goes on from where the last one stopped.
    EXPECT_TRUE(StartupDriver::Run(StartupLevel::Graphics));
    EXPECT_EQ(gTrace, "MRSG");
    gTrace.clear();
    StartupDriver::Shutdown();
    EXPECT_EQ(gTrace, "grm");
    EXPECT_EQ(StartupDriver::GetRegisteredStepCount(), 0);
    EXPECT_EQ(StartupDriver::GetReachedLevel(), -1);
}

TEST_F(StartupDriverTest, StepsRegisteredWhileRunningJoinInStartOrder)
{
    StartupDriver::Register(StartupLevel::Core, "core", &Trace<'C'>, &Trace<'c'>);
    StartupDriver::Register(StartupLevel::Objects, "registers more", &RegistersAnObjectsStep, nullptr);
    EXPECT_TRUE(StartupDriver::Run(StartupLevel::Objects));
    EXPECT_EQ(gTrace, "CrL");
    // A step registered at a level that already ran starts at once ...
    StartupDriver::Register(StartupLevel::Core, "late core", &Trace<'K'>, &Trace<'k'>);
    EXPECT_EQ(gTrace, "CrLK");
    // The description lists the steps as they started, then those still waiting for their level.
    StartupDriver::Register(StartupLevel::Graphics, "device", &Trace<'D'>, &Trace<'d'>);
    EXPECT_EQ(StartupDriver::Describe(), "core | core\n"
                                         "objects | registers more\n"
                                         "objects | late objects step\n"
                                         "core | late core\n"
                                         "graphics | device | not started\n");
    // ... and stops first, since it started last.
    gTrace.clear();
    StartupDriver::Shutdown();
    EXPECT_EQ(gTrace, "klc");
}

TEST_F(StartupDriverTest, NamesAreRegisteredOnceAndConflictsAreRefusedAloud)
{
    LogCapture log;
    StartupDriver::Register(StartupLevel::Core, "threads", &Trace<'T'>, &Trace<'t'>);
    StartupDriver::Register(StartupLevel::Core, "threads", &Trace<'T'>, &Trace<'t'>);
    EXPECT_EQ(StartupDriver::GetRegisteredStepCount(), 1);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(StartupDriver::HasFailed());

    // A refused registration fails the start-up: no step runs, and Run says so.
    StartupDriver::Register(StartupLevel::Objects, "threads", &Trace<'T'>, &Trace<'t'>);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Start-up step 'threads' refused: the name is already registered at "
                             "level 'core' with other functions"));
    EXPECT_TRUE(StartupDriver::HasFailed());
    StartupDriver::Register(StartupLevel::Count, "nowhere", &Trace<'N'>, nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "Start-up step 'nowhere' refused: level 7 does not exist"));
    EXPECT_EQ(StartupDriver::GetRegisteredStepCount(), 1);

    EXPECT_FALSE(StartupDriver::Run(StartupLevel::Shell));
    EXPECT_EQ(gTrace, "");
    // Shutdown forgets the failure with the registrations.
    StartupDriver::Shutdown();
    EXPECT_FALSE(StartupDriver::HasFailed());
}

TEST_F(StartupDriverTest, ManyStepsAreNeverDropped)
{
    std::vector<std::string> owned;
    for (int i = 0; i < 100; ++i)
        owned.push_back("step " + std::to_string(i));
    for (const std::string& name : owned)
        StartupDriver::Register(StartupLevel::Core, name.c_str(), &Trace<'.'>, &Trace<','>);
    EXPECT_EQ(StartupDriver::GetRegisteredStepCount(), 100);
    EXPECT_TRUE(StartupDriver::Run(StartupLevel::Core));
    EXPECT_EQ(gTrace, std::string(100, '.'));
    gTrace.clear();
    StartupDriver::Shutdown();
    EXPECT_EQ(gTrace, std::string(100, ','));
}

void FailingStep()
{
    gTrace += 'F';
    StartupDriver::Fail();
}

TEST_F(StartupDriverTest, AFailedStepStopsTheRunAndStillCleansUpWhatRan)
{
    StartupDriver::Register(StartupLevel::Core, "core", &Trace<'C'>, &Trace<'c'>);
    StartupDriver::Register(StartupLevel::Objects, "fails", &FailingStep, &Trace<'f'>);
    StartupDriver::Register(StartupLevel::Objects, "after", &Trace<'A'>, &Trace<'a'>);
    StartupDriver::Register(StartupLevel::GameCode, "later", &Trace<'G'>, &Trace<'g'>);
    EXPECT_FALSE(StartupDriver::Run(StartupLevel::GameCode));
    EXPECT_EQ(gTrace, "CF");
    EXPECT_TRUE(StartupDriver::HasFailed());
    EXPECT_EQ(StartupDriver::GetReachedLevel(), static_cast<int32_t>(StartupLevel::Core));
    EXPECT_FALSE(StartupDriver::Run(StartupLevel::Shell)); // nothing more runs
    EXPECT_EQ(gTrace, "CF");
    gTrace.clear();
    StartupDriver::Shutdown();
    EXPECT_EQ(gTrace, "fc");
    EXPECT_FALSE(StartupDriver::HasFailed());
    StartupDriver::Register(StartupLevel::Core, "core", &Trace<'C'>, nullptr);
    EXPECT_TRUE(StartupDriver::Run(StartupLevel::Core));
}

// A registration's value reaches its step; the clean-up still sees it; the next run starts from
// the default, and another key is another value.
struct StepOptions
{
    int width = 640;
    std::string name = "default";
};

void StartsWithTheOptions()
{
    const StepOptions& options = StartupDriver::RunValue<StepOptions>("options step");
    gTrace += options.name + ":" + std::to_string(options.width) + " ";
}

void StopsWithTheOptions()
{
    gTrace += "stop " + StartupDriver::RunValue<StepOptions>("options step").name + " ";
}

TEST_F(StartupDriverTest, ARegistrationsValueLastsForItsRunOnly)
{
    StepOptions& options = StartupDriver::RunValue<StepOptions>("options step");
    options = {320, "small"};
    StartupDriver::RunValue<StepOptions>("other step").name = "other";
    StartupDriver::Register(StartupLevel::Core, "options step", &StartsWithTheOptions, &StopsWithTheOptions);
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
    StartupDriver::Shutdown();
    EXPECT_EQ(gTrace, "small:320 stop small ");

    gTrace.clear();
    StartupDriver::Register(StartupLevel::Core, "options step", &StartsWithTheOptions, &StopsWithTheOptions);
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
    EXPECT_EQ(gTrace, "default:640 ");
    EXPECT_EQ(StartupDriver::RunValue<StepOptions>("other step").name, "default");
}

// ---------------------------------------------------------------------------------

void RemovesTheUpdateHookOfB()
{
    gTrace += 'r';
    (void)FrameHooks::Remove(FrameStage::Update, "b");
}

void ReplacesItselfByC()
{
    gTrace += 's';
    (void)FrameHooks::Remove(FrameStage::Update, "self");
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Update, "c", &Trace<'c'>));
}

// The hooks a stage holds when it begins run in their order, each unless a hook before it
// removed it; one added while the stage runs waits for the next frame, also where a removal
// moved the later hooks up.
TEST_F(StartupDriverTest, FrameHooksAddedOrMovedWhileTheirStageRuns)
{
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Update, "self", &ReplacesItselfByC));
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Update, "b", &Trace<'b'>));
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Update, "d", &Trace<'d'>));
    FrameHooks::RunStage(FrameStage::Update);
    EXPECT_EQ(gTrace, "sbd");
    gTrace.clear();
    FrameHooks::RunStage(FrameStage::Update);
    EXPECT_EQ(gTrace, "bdc");
    // More hooks than a stage usually holds take the same path.
    for (const char* name : {"h1", "h2", "h3", "h4", "h5", "h6", "h7", "h8", "h9", "h10", "h11", "h12", "h13",
                             "h14", "h15", "h16"})
        EXPECT_TRUE(FrameHooks::Add(FrameStage::Update, name, &Trace<'h'>));
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Update, "remover", &RemovesTheUpdateHookOfB));
    gTrace.clear();
    FrameHooks::RunStage(FrameStage::Update);
    EXPECT_EQ(gTrace, "bdc" + std::string(16, 'h') + "r");
    gTrace.clear();
    FrameHooks::RunStage(FrameStage::Update);
    EXPECT_EQ(gTrace, "dc" + std::string(16, 'h') + "r");
}

TEST_F(StartupDriverTest, FrameHooksRunByStageSkipEmptyStagesAndToleratesRemoval)
{
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Render, "render", &Trace<'R'>));
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Update, "remover", &RemovesTheUpdateHookOfB));
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Update, "b", &Trace<'b'>));
    EXPECT_TRUE(FrameHooks::Add(FrameStage::EarlyUpdate, "input", &Trace<'I'>));
    FrameHooks::RunFrame();
    EXPECT_EQ(gTrace, "IrR"); // "b" was removed by a hook before it in the same stage
    EXPECT_EQ(FrameHooks::GetHookCount(FrameStage::Update), 1);
    EXPECT_EQ(FrameHooks::GetHookCount(FrameStage::FixedUpdate), 0);

    LogCapture log;
    EXPECT_FALSE(FrameHooks::Add(FrameStage::Render, "render", &Trace<'Q'>));
    EXPECT_TRUE(log.Contains(LogModeError, "Frame hook 'render' refused: stage Render already holds a hook"));
    EXPECT_FALSE(FrameHooks::Remove(FrameStage::Render, "absent"));

    // The driver's shutdown empties the table: no hook outlives its area.
    StartupDriver::Shutdown();
    EXPECT_EQ(FrameHooks::GetHookCount(FrameStage::Render), 0);
    gTrace.clear();
    FrameHooks::RunFrame();
    EXPECT_EQ(gTrace, "");
}
} // namespace
