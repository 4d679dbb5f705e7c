#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
bool gSlotFilled = false;

bool ProbeSlot()
{
    return gSlotFilled;
}

bool AlwaysFilled()
{
    return true;
}

Seams::Declaration RequiredByGameCode()
{
    Seams::Declaration d;
    d.name = "SetExampleSlot";
    d.owner = "Runtime/Example";
    d.kind = SeamKind::Required;
    d.dueBy = StartupLevel::GameCode;
    d.isFilled = &ProbeSlot;
    d.note = "the example area";
    return d;
}

void FillSlot()
{
    gSlotFilled = true;
}

class SeamsTest : public ::testing::Test
{
protected:
    void SetUp() override { gSlotFilled = false; }
    void TearDown() override { StartupDriver::Shutdown(); }
};

TEST_F(SeamsTest, ListShowsEachSeamByNameWithItsLiveState)
{
    Seams::Declaration unfilled;
    unfilled.name = "SetAnotherSlot";
    unfilled.owner = "Runtime/Other";
    unfilled.kind = SeamKind::Unfilled;
    unfilled.isFilled = &AlwaysFilled;
    unfilled.note = "no such service here";
    ASSERT_TRUE(Seams::Declare(RequiredByGameCode()));
    ASSERT_TRUE(Seams::Declare(unfilled));

    EXPECT_EQ(Seams::Describe(), "SetAnotherSlot | Runtime/Other | unfilled | filled | no such service here\n"
                                 "SetExampleSlot | Runtime/Example | required | empty | the example area\n");
    gSlotFilled = true;
    const std::vector<Seams::State> states = Seams::List();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_STREQ(states[1].name, "SetExampleSlot");
    EXPECT_TRUE(states[1].filled);
}

TEST_F(SeamsTest, DeclaringTwiceAlikeCountsOnceAndConflictsOrGapsAreRefusedAloud)
{
    LogCapture log;
    EXPECT_TRUE(Seams::Declare(RequiredByGameCode()));
    EXPECT_TRUE(Seams::Declare(RequiredByGameCode()));
    EXPECT_EQ(Seams::List().size(), 1u);
    EXPECT_EQ(log.Count(), 0u);

    Seams::Declaration other = RequiredByGameCode();
    other.kind = SeamKind::Optional;
    EXPECT_FALSE(Seams::Declare(other));
    EXPECT_TRUE(
        log.Contains(LogModeError, "Seam 'SetExampleSlot' refused: already declared by Runtime/Example"));

    Seams::Declaration noNote = RequiredByGameCode();
    noNote.name = "SetSlotWithoutNote";
    noNote.note = "";
    Seams::Declaration noProbe = RequiredByGameCode();
    noProbe.name = "SetSlotWithoutProbe";
    noProbe.isFilled = nullptr;
    Seams::Declaration badLevel = RequiredByGameCode();
    badLevel.name = "SetSlotAtNoLevel";
    badLevel.dueBy = StartupLevel::Count;
    for (const Seams::Declaration& refused : {noNote, noProbe, badLevel})
    {
        EXPECT_FALSE(Seams::Declare(refused)) << refused.name;
        EXPECT_FALSE(Seams::IsDeclared(refused.name)) << refused.name;
    }
    EXPECT_TRUE(log.Contains(LogModeError, "Seam 'SetSlotAtNoLevel' refused"));
}

#if ZEMRA_DEBUG_CHECKS
TEST_F(SeamsTest, ARequiredSeamLeftEmptyIsReportedOnceItsLevelHasRun)
{
    LogCapture log;
    ASSERT_TRUE(Seams::Declare(RequiredByGameCode()));
    EXPECT_TRUE(StartupDriver::Run(StartupLevel::Serialization));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
    EXPECT_TRUE(log.Contains(LogModeError,
                             "Required seam 'SetExampleSlot' of Runtime/Example is empty after the "
                             "'game code' start-up level (the example area)"));
}

TEST_F(SeamsTest, ARequiredSeamFilledByAStepOfItsLevelIsNotReported)
{
    LogCapture log;
    ASSERT_TRUE(Seams::Declare(RequiredByGameCode()));
    StartupDriver::Register(StartupLevel::GameCode, "fills the example slot", &FillSlot, nullptr);
    EXPECT_TRUE(StartupDriver::Run(StartupLevel::Shell));
    EXPECT_EQ(log.Count(), 0u);
}
#endif

TEST_F(SeamsTest, ShutdownForgetsEveryDeclaration)
{
    ASSERT_TRUE(Seams::Declare(RequiredByGameCode()));
    StartupDriver::Shutdown();
    EXPECT_FALSE(Seams::IsDeclared("SetExampleSlot"));
    EXPECT_TRUE(Seams::List().empty());
}

void HookFillsTheSlot()
{
    gSlotFilled = true;
}

// One start of a made-up area: its step, its seam and its frame hook.
void RegisterTheExampleArea()
{
    StartupDriver::Register(StartupLevel::GameCode, "example area", &FillSlot, nullptr);
    ASSERT_TRUE(Seams::Declare(RequiredByGameCode()));
    ASSERT_TRUE(FrameHooks::Add(FrameStage::Update, "example hook", &HookFillsTheSlot));
}

TEST_F(SeamsTest, StartingAndStoppingTwiceLeavesNothingBehind)
{
    LogCapture log;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        gSlotFilled = false;
        EXPECT_EQ(StartupDriver::GetRegisteredStepCount(), 0);
        EXPECT_EQ(FrameHooks::GetHookCount(FrameStage::Update), 0);
        EXPECT_FALSE(Seams::IsDeclared("SetExampleSlot"));
        RegisterTheExampleArea();
        EXPECT_TRUE(StartupDriver::Run(StartupLevel::Shell));
        EXPECT_TRUE(gSlotFilled);
        EXPECT_EQ(StartupDriver::GetRegisteredStepCount(), 1);
        EXPECT_EQ(Seams::List().size(), 1u);
        EXPECT_EQ(FrameHooks::GetHookCount(FrameStage::Update), 1);
        StartupDriver::Shutdown();
        EXPECT_EQ(StartupDriver::GetReachedLevel(), -1);
    }
    // The second round's registrations met none of the first's: nothing was refused.
    EXPECT_EQ(log.Count(), 0u);
}
} // namespace
