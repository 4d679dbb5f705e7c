#include "Runtime/GameCode/Tests/TimeFixture.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

using namespace Zemra;

TEST_F(TimeTest, ResetGivesZeroThenNominalThenMeasuredTimes)
{
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    EXPECT_TRUE(m_Time->StepFixedTime());
    EXPECT_EQ(m_Time->GetFixedTime(), 0.0);
    EXPECT_TRUE(m_Time->IsInFixedStep());
    EXPECT_FLOAT_EQ(m_Time->GetDeltaTime(), 0.02f);
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_FALSE(m_Time->IsInFixedStep());

    Frame(0.5);
    EXPECT_EQ(m_Time->GetFrameCount(), 1);
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    Frame(0.5);
    EXPECT_EQ(m_Time->GetFrameCount(), 2);
    EXPECT_NEAR(m_Time->GetCurTime(), 0.02, 1e-9);
    EXPECT_EQ(m_Time->GetUnscaledTime(), 0.0); // the nominal step leaves the unscaled values
    Frame(0.05);
    EXPECT_EQ(m_Time->GetFrameCount(), 3);
    EXPECT_NEAR(m_Time->GetCurTime(), 0.07, 1e-7);
    EXPECT_NEAR(m_Time->GetDeltaTime(), 0.05, 1e-6);
    EXPECT_NEAR(m_Time->GetSmoothDeltaTime(), 0.05, 1e-6); // smoothing restarted
    EXPECT_NEAR(m_Time->GetInvDeltaTime(), 20.0, 1e-3);
    EXPECT_NEAR(m_Time->GetUnscaledTime(), 1.05, 1e-7);
    EXPECT_NEAR(m_Time->GetRealtime(), 1.05, 1e-7);
}

TEST_F(TimeTest, TimeScaleAndTheDirectPath)
{
    Frame(0);
    Frame(0);
    m_Time->SetTimeScale(0.5f);
    const double before = m_Time->GetCurTime();
    Frame(0.04);
    EXPECT_NEAR(m_Time->GetCurTime() - before, 0.02, 1e-7);
    EXPECT_NEAR(m_Time->GetDeltaTime(), 0.02f, 1e-6);
    EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), 0.04, 1e-9);

    // Within 0.000001 of 1: the delta is the measured time exactly.
    m_Time->SetTimeScale(1.0000005f);
    const double start = m_Time->GetCurTime();
    Frame(0.03);
    EXPECT_NEAR(m_Time->GetCurTime() - start, 0.03, 1e-9);
    EXPECT_FLOAT_EQ(m_Time->GetDeltaTime(), static_cast<float>(m_Time->GetCurTime() - start));

    // A time scale of 0 stands the clock still: inverse delta 1, no fixed steps.
    m_Time->SetTimeScale(0.0f);
    while (m_Time->StepFixedTime())
    {
    }
    Frame(0.1);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
    EXPECT_EQ(m_Time->GetInvDeltaTime(), 1.0f);
    EXPECT_FALSE(m_Time->StepFixedTime());
}

TEST_F(TimeTest, LongFramesAreCappedAndTheFixedLoopCatchesUp)
{
    Frame(0);
    Frame(0);
    int steps = 0;
    while (m_Time->StepFixedTime())
        ++steps;
    EXPECT_EQ(steps, 2); // the start step at 0, then 0.02
    const double before = m_Time->GetCurTime();
    Frame(2.0);
    EXPECT_FLOAT_EQ(static_cast<float>(m_Time->GetCurTime() - before), 0.33333334f);
    EXPECT_NEAR(m_Time->GetUnscaledDeltaTime(), 2.0, 1e-9);
    steps = 0;
    while (m_Time->StepFixedTime())
    {
        ++steps;
        EXPECT_FLOAT_EQ(m_Time->GetDeltaTime(), 0.02f);
        EXPECT_EQ(m_Time->GetCurTime(), m_Time->GetFixedTime());
    }
    EXPECT_EQ(steps, 16);
    EXPECT_EQ(m_Time->GetCurTime(), m_Time->GetFrameClock().currentTime);

    // A frame faster than 0.00001 s advances by 0.00001.
    const double t = m_Time->GetCurTime();
    Frame(0.000001);
    EXPECT_NEAR(m_Time->GetCurTime() - t, 0.00001, 1e-9);
    // ... times the time scale.
    m_Time->SetTimeScale(0.5f);
    const double u = m_Time->GetCurTime();
    Frame(0.000001);
    EXPECT_NEAR(m_Time->GetCurTime() - u, 0.000005, 1e-10);
}

TEST_F(TimeTest, PauseAndLevelLoadGiveNominalSteps)
{
    Frame(0);
    Frame(0);
    Frame(0.1);
    m_Time->OnPauseStateChanged();
    const double before = m_Time->GetCurTime();
    Frame(30.0);
    EXPECT_NEAR(m_Time->GetCurTime() - before, 0.02, 1e-7);
    Frame(0.04);
    EXPECT_NEAR(m_Time->GetDeltaTime(), 0.04, 1e-6);
    EXPECT_EQ(m_Time->GetSmoothDeltaTime(), m_Time->GetDeltaTime());

    const double old = m_Time->GetCurTime();
    m_Time->OnLevelLoaded();
    Frame(0.1);
    EXPECT_EQ(m_Time->GetTimeSinceLevelLoad(), 0.0);
    EXPECT_EQ(m_Time->GetCurTime(), old);
    Frame(0.1);
    EXPECT_NEAR(m_Time->GetTimeSinceLevelLoad(), 0.02, 1e-7);
}

TEST_F(TimeTest, ResetClearsTheCountersAndTheUnscaledValues)
{
    Frame(0);
    Frame(0);
    Frame(0.1);
    Frame(0.2);
    ASSERT_EQ(m_Time->GetFrameStamp(), 4);
    ASSERT_GT(m_Time->GetUnscaledDeltaTime(), 0.0);
    m_Time->ResetTime();
    EXPECT_EQ(m_Time->GetFrameCount(), 0);
    EXPECT_EQ(m_Time->GetFrameStamp(), 0);
    EXPECT_EQ(m_Time->GetUnscaledTime(), 0.0);
    EXPECT_EQ(m_Time->GetUnscaledDeltaTime(), 0.0);
    EXPECT_EQ(m_Time->GetCurTime(), 0.0);
    Frame(0.1);
    EXPECT_EQ(m_Time->GetFrameStamp(), 1);
}

TEST_F(TimeTest, ConsistencyClampsAndSerializedValuesRoundTrip)
{
    struct Case
    {
        float fixed, maximum, expectedFixed, expectedMaximum;
    };
    for (const Case& c : {Case{0.0f, 0.3f, 0.0001f, 0.3f}, Case{50.0f, 0.3f, 10.0f, 10.0f},
                          Case{0.02f, 0.01f, 0.02f, 0.02f}, Case{0.02f, 0.5f, 0.02f, 0.5f}})
    {
        m_Time->SetFixedDeltaTime(c.fixed);
        m_Time->SetMaximumAllowedTimestep(c.maximum);
        m_Time->CheckConsistency();
        EXPECT_EQ(m_Time->GetFixedDeltaTime(), c.expectedFixed);
        EXPECT_EQ(m_Time->GetMaximumAllowedTimestep(), c.expectedMaximum);
    }
    EXPECT_EQ(SafeReciprocal(0.00001f), 1.0f);
    EXPECT_EQ(SafeReciprocal(0.5f), 2.0f);
    EXPECT_EQ(SafeReciprocal(0.0f), 1.0f);

    m_Time->SetFixedDeltaTime(0.025f);
    m_Time->SetTimeScale(2.0f);
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer write(0);
    write.SetOutput(&sink);
    m_Time->TransferWrite(write);
    (void)write.CompleteWriting();
    const float expected[3] = {0.025f, 0.5f, 2.0f};
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(std::memcmp(bytes.data(), expected, 12), 0);

    auto* loaded = static_cast<TimeManager*>(Create(ClassID(TimeManager)));
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.SetInput(&source, 0, bytes.size());
    loaded->TransferRead(read);
    loaded->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(loaded->GetFixedDeltaTime(), 0.025f);
    EXPECT_EQ(loaded->GetTimeScale(), 2.0f);
    EXPECT_TRUE(loaded->StepFixedTime());
    EXPECT_FLOAT_EQ(loaded->GetInvDeltaTime(), 40.0f);
    EXPECT_FLOAT_EQ(loaded->GetSmoothDeltaTime(), 0.025f);

    TypeTree tree;
    TypeTreeTransfer typeTree(0, tree, loaded, sizeof(TimeManager));
    typeTree.BeginNode("Base", "TimeManager", loaded, 0);
    loaded->TransferTypeTree(typeTree);
    typeTree.EndNode();
    ASSERT_EQ(tree.m_Children.size(), 3u);
    EXPECT_EQ(tree.m_Children[0]->m_Name, "Fixed Timestep");
    EXPECT_EQ(tree.m_Children[1]->m_Name, "Maximum Allowed Timestep");
    EXPECT_EQ(tree.m_Children[2]->m_Name, "m_TimeScale");
    EXPECT_EQ(tree.m_Children[2]->m_MetaFlag, 0x800);
}
