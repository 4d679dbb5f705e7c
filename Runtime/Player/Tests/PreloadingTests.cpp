// Levels loaded on the loading thread through the preload queue: start-up, blocking and
// asynchronous loads, queue order, lightmap merging, scene activation held back, quitting.

#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/PreloadData.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/LogCapture.h"
#include "testing/ThreadStartRefusal.h"
#include "testing/WaitUntil.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/player/PlayerFixture.h"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>

using PlayerTesting::Trace;
using ::testing::ElementsAre;

namespace PlayerTesting
{
// Lightmap settings as the level loader sees them: a mode and a list of lightmaps.
class TestLightmapSettings : public LevelGameManager
{
    ZEMRA_DECLARE_OBJECT(TestLightmapSettings, LightmapSettings, LevelGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    TestLightmapSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

    int32_t m_LightmapsMode = 0;
    std::vector<int32_t> m_Lightmaps;
};

template <class TransferFunction> void TestLightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
}

ZEMRA_IMPLEMENT_SERIALIZE(TestLightmapSettings)
} // namespace PlayerTesting

namespace
{
using PlayerTesting::TestLightmapSettings;

TestLightmapSettings& AsLightmaps(Object& settings)
{
    return static_cast<TestLightmapSettings&>(settings);
}

LightmapSettingsOperations TestLightmapOperations()
{
    LightmapSettingsOperations operations;
    operations.getLightmapCount = [](Object& settings)
    { return static_cast<int32_t>(AsLightmaps(settings).m_Lightmaps.size()); };
    operations.getLightmapsMode = [](Object& settings) { return AsLightmaps(settings).m_LightmapsMode; };
    operations.appendLightmaps = [](Object& current, Object& loaded)
    {
        std::vector<int32_t>& list = AsLightmaps(current).m_Lightmaps;
        const std::vector<int32_t>& added = AsLightmaps(loaded).m_Lightmaps;
        list.insert(list.end(), added.begin(), added.end());
    };
    return operations;
}

// Completion callbacks and clean-ups of the operations a test waits on, by label.
std::vector<std::string>& Completed()
{
    static std::vector<std::string> completed;
    return completed;
}
std::vector<std::string>& CleanedUp()
{
    static std::vector<std::string> cleaned;
    return cleaned;
}
void RecordCompletion(Object*, void* label)
{
    Completed().push_back(static_cast<const char*>(label));
}
void RecordCleanUp(void* label)
{
    CleanedUp().push_back(static_cast<const char*>(label));
}

class PreloadingTest : public PlayerTest
{
protected:
    // "Main" (with lightmaps 1, 2 in mode 0) in mainData and "Shared", listed by the preload
    // data of sharedassets0; "Second" (lightmap 3 in mode 1) in level0; "Third" in level1.
    void SetUp() override
    {
        PlayerTest::SetUp();
        Completed().clear();
        CleanedUp().clear();
        BeginWriting(&ProvideTestClasses);
        std::vector<PlayerTesting::FileObject> main =
            Managers({"Assets/Main.scene", "Assets/Second.scene", "Assets/Third.scene"});
        int64_t local = 1;
        AddHierarchy(Node("Main"), main, local);
        main.push_back({Lightmaps(0, {1, 2}), local++});
        ASSERT_TRUE(WriteFile("mainData", main));

        std::vector<PlayerTesting::FileObject> second;
        local = 1;
        AddHierarchy(Node("Second"), second, local);
        second.push_back({Lightmaps(1, {3}), local++});
        ASSERT_TRUE(WriteFile("level0", second));

        std::vector<PlayerTesting::FileObject> third;
        local = 1;
        AddHierarchy(Node("Third"), third, local);
        ASSERT_TRUE(WriteFile("level1", third));

        std::vector<PlayerTesting::FileObject> shared;
        auto* preload = static_cast<PreloadData*>(Make(ClassID(PreloadData)));
        shared.push_back({preload, 1});
        local = 2;
        Zemra::GameObject* sharedObject = Node("Shared");
        preload->m_Assets.push_back(PPtr<Object>(sharedObject));
        AddHierarchy(sharedObject, shared, local);
        ASSERT_TRUE(WriteFile("sharedassets0.assets", shared));
        EndWriting();

        m_RegisterAreas = []
        {
            RegisterRecordingGfxDeviceStartup();
            // The test's own operations, in the player's state before its "lightmap
            // operations" step (which keeps them).
            StartupDriver::Register(
                StartupLevel::Objects, "test lightmap operations",
                [] { SetLightmapSettingsOperations(TestLightmapOperations()); }, nullptr);
        };
        ProvideTestClasses();
        ASSERT_TRUE(Start(true));
        Trace().clear();
        PlayerTesting::ClearConsole();
    }
    void TearDown() override
    {
        (void)PlayerShutdown();
        PlayerTest::TearDown();
    }

    static void ProvideTestClasses()
    {
        ProvideClassImplementation(ClassID(LightmapSettings), &TestLightmapSettings::RegisterClass);
        RegisterPreloadDataClass();
    }
    static Object* Lightmaps(int32_t mode, std::vector<int32_t> lightmaps)
    {
        auto* settings = static_cast<TestLightmapSettings*>(Make(ClassID(LightmapSettings)));
        settings->m_LightmapsMode = mode;
        settings->m_Lightmaps = std::move(lightmaps);
        return settings;
    }
    static TestLightmapSettings& CurrentLightmaps()
    {
        return AsLightmaps(*GetGameManager(ManagerContext_LightmapSettings));
    }

    static void Frame() { EXPECT_TRUE(PlayerLoop(false, true, nullptr)); }

    // Runs frames until the operation's loading-thread part is over; it must hold back its
    // activation. Its progress never passes 0.9 and it is never done meanwhile.
    static void FramesUntilAwaitingActivation(AsyncOperation& operation)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (operation.GetProgress() < 0.9f && std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            ASSERT_LE(operation.GetProgress(), 0.9f);
            ASSERT_FALSE(operation.IsDone());
            Thread::Sleep(0.005);
        }
        ASSERT_EQ(operation.GetProgress(), 0.9f);
    }
    static void FramesUntilDone(std::initializer_list<AsyncOperation*> operations)
    {
        auto allDone = [&]
        {
            for (AsyncOperation* operation : operations)
            {
                if (!operation->IsDone())
                    return false;
            }
            return true;
        };
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!allDone() && std::chrono::steady_clock::now() < deadline)
        {
            Frame();
            Thread::Sleep(0.005);
        }
        ASSERT_TRUE(allDone());
    }
    static void WaitFor(AsyncOperation& operation, const char* label, Object& waiting)
    {
        operation.SetCoroutineCallback(&RecordCompletion, &waiting, const_cast<char*>(label), &RecordCleanUp);
    }
    // The first trace line that begins with the text (the trace's size when none does).
    static size_t TraceIndex(const std::string& prefix)
    {
        const auto it = std::find_if(Trace().begin(), Trace().end(),
                                     [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
        return static_cast<size_t>(it - Trace().begin());
    }
};

TEST_F(PreloadingTest, StartUpLoadsTheMainDataWithItsSharedAssets)
{
    EXPECT_NE(FindGameObject("Main"), nullptr);
    Zemra::GameObject* shared = FindGameObject("Shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->IsPersistent());
    EXPECT_EQ(CurrentLightmaps().m_Lightmaps, (std::vector<int32_t>{1, 2}));
    ASSERT_NE(GetPreloadManagerPtr(), nullptr);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(PreloadingTest, ABlockingLoadRunsTheQueueToItsEndInsideTheNextFramesPreloadUpdate)
{
    AsyncOperation* additive = LoadLevelAsync("Third", -1, kLoadLevelAdditive, false);
    AsyncOperation* blocking = LoadLevelAsync("Second", -1, kLoadLevelReplacing, true);
    ASSERT_NE(additive, nullptr);
    ASSERT_NE(blocking, nullptr);
    EXPECT_FALSE(blocking->IsDone());

    Frame();
    EXPECT_TRUE(additive->IsDone());
    EXPECT_TRUE(blocking->IsDone());
    EXPECT_EQ(blocking->GetProgress(), 1.0f);
    // The additive load ran first: the replacing one then removed its objects with the scene.
    EXPECT_EQ(FindGameObject("Third"), nullptr);
    EXPECT_EQ(FindGameObject("Main"), nullptr);
    ASSERT_NE(FindGameObject("Second"), nullptr);
    // Loaded before this frame's behaviour updates.
    const size_t awake = TraceIndex("Awake Second ");
    ASSERT_LT(awake, Trace().size()) << ::testing::PrintToString(Trace());
    EXPECT_LT(awake, TraceIndex("Update Second"));
    EXPECT_LT(TraceIndex("Update Second"), Trace().size());
    EXPECT_EQ(GetLoadedLevelName(), "Second");
    additive->Release();
    blocking->Release();
}

// Level 0 is the scene of mainData: loading it again brings its scene and level managers back,
// and leaves the global managers read at start-up as they are now.
TEST_F(PreloadingTest, LoadingLevelZeroAgainReadsTheMainDataSceneButNotItsGlobalManagers)
{
    Object* globals[ManagerContext_GlobalCount];
    for (int i = 0; i < ManagerContext_GlobalCount; ++i)
        globals[i] = GetGameManagerPtr(i);
    // Stored as false in mainData: a second read would put that back.
    Zemra::GetBuildSettings().usesOnMouseEvents = true;
    AsyncOperation* second = LoadLevelAsync("Second", -1, kLoadLevelReplacing, true);
    ASSERT_NE(second, nullptr);
    Frame();
    EXPECT_EQ(FindGameObject("Main"), nullptr);
    EXPECT_EQ(CurrentLightmaps().m_Lightmaps, (std::vector<int32_t>{3}));

    AsyncOperation* main = LoadLevelAsync("", 0, kLoadLevelReplacing, true);
    ASSERT_NE(main, nullptr);
    Frame();
    EXPECT_TRUE(main->IsDone());
    EXPECT_NE(FindGameObject("Main"), nullptr);
    EXPECT_EQ(FindGameObject("Second"), nullptr);
    EXPECT_EQ(CurrentLightmaps().m_Lightmaps, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(GetLoadedLevelName(), "Main");
    for (int i = 0; i < ManagerContext_GlobalCount; ++i)
        EXPECT_EQ(GetGameManagerPtr(i), globals[i]) << i;
    EXPECT_TRUE(Zemra::GetBuildSettings().usesOnMouseEvents);
    second->Release();
    main->Release();
}

TEST_F(PreloadingTest, AnAsynchronousLoadReportsAtMostNineTenthsUntilItsMainThreadPartRuns)
{
    AsyncOperation* operation = LoadLevelAsync("Second", -1, kLoadLevelReplacing, false);
    ASSERT_NE(operation, nullptr);
    operation->SetAllowSceneActivation(false);
    FramesUntilAwaitingActivation(*operation);
    Frame();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(FindGameObject("Second"), nullptr);
    EXPECT_NE(FindGameObject("Main"), nullptr);

    // Nine tenths can show before the loading thread has handed the operation over: the
    // main-thread part then runs at the first frame after the hand-over.
    operation->SetAllowSceneActivation(true);
    FramesUntilDone({operation});
    EXPECT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_NE(FindGameObject("Second"), nullptr);
    EXPECT_EQ(FindGameObject("Main"), nullptr);
    operation->Release();
}

TEST_F(PreloadingTest, TwoAsynchronousLoadsCompleteInQueueOrder)
{
    Zemra::GameObject* waiting = LiveNode("Waiting");
    AsyncOperation* second = LoadLevelAsync("Second", -1, kLoadLevelAdditive, false);
    AsyncOperation* third = LoadLevelAsync("", 2, kLoadLevelAdditive, false);
    WaitFor(*second, "Second", *waiting);
    WaitFor(*third, "Third", *waiting);
    FramesUntilDone({second, third});
    // A completion callback runs once the loading thread has handed its operation back.
    for (int attempt = 0; attempt < 1000 && Completed().size() < 2; ++attempt)
    {
        Frame();
        Thread::Sleep(0.005);
    }
    EXPECT_THAT(Completed(), ElementsAre("Second", "Third"));
    EXPECT_THAT(CleanedUp(), ElementsAre("Second", "Third"));
    for (const char* name : {"Main", "Second", "Third"})
        EXPECT_NE(FindGameObject(name), nullptr) << name;
    // Only the creator's reference is left.
    EXPECT_EQ(second->GetRefCount(), 1);
    second->Release();
    third->Release();
}

TEST_F(PreloadingTest, AnAdditiveLoadMergesItsLightmapsAndDropsItsLightmapSettings)
{
    {
        LogCapture log;
        ASSERT_TRUE(LoadLevelNow("Second", -1, kLoadLevelAdditive));
        EXPECT_TRUE(log.Contains(
            LogModeWarning, "The loaded level has a different lightmaps mode than the current one. Current: "
                            "Single Lightmaps. Loaded: Dual Lightmaps. Will use: Single Lightmaps."));
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(CurrentLightmaps().m_Lightmaps, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(CurrentLightmaps().m_LightmapsMode, 0);
    EXPECT_EQ(FindObjectsOfType<TestLightmapSettings>().size(), 1u);
    EXPECT_NE(FindGameObject("Main"), nullptr);
    EXPECT_NE(FindGameObject("Second"), nullptr);

    // A replacing load takes the level's own settings.
    ASSERT_TRUE(LoadLevelNow("Second", -1, kLoadLevelReplacing));
    EXPECT_EQ(CurrentLightmaps().m_Lightmaps, (std::vector<int32_t>{3}));
    EXPECT_EQ(FindObjectsOfType<TestLightmapSettings>().size(), 1u);
}

TEST_F(PreloadingTest, ABlockingLoadDoesNotWaitForeverOnALoadHoldingBackActivation)
{
    AsyncOperation* held = LoadLevelAsync("Second", -1, kLoadLevelReplacing, false);
    held->SetAllowSceneActivation(false);
    FramesUntilAwaitingActivation(*held);
    AsyncOperation* blocking = LoadLevelAsync("Third", -1, kLoadLevelAdditive, true);

    Frame();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(blocking->IsDone());
    EXPECT_NE(FindGameObject("Second"), nullptr);
    EXPECT_NE(FindGameObject("Third"), nullptr);
    held->Release();
    blocking->Release();
}

// A system at its thread cap refuses the loading thread: a blocking load stops waiting for it
// and says why instead of waiting for ever (the player's start-up hung on a black screen), and the
// queued load runs once a thread starts again.
TEST_F(PreloadingTest, ABlockingLoadWhoseLoadingThreadIsRefusedEndsAndSaysWhy)
{
    StopPreloadManager();
    LogCapture log;
    {
        ThreadStartRefusal refusal;
        const Status loaded = LoadLevelNow("Second", -1, kLoadLevelAdditive);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.Error(), "The loading thread could not be started: the system refused a new thread");
    }
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to create a thread (errno:11)"));
    EXPECT_EQ(FindGameObject("Second"), nullptr);

    Frame();
    Frame();
    EXPECT_FALSE(GetPreloadManager().WasThreadRefused());
    GetPreloadManager().WaitForAll();
    EXPECT_NE(FindGameObject("Second"), nullptr);
}

TEST_F(PreloadingTest, QuittingRunsOnlyTheCleanUpOfQueuedOperations)
{
    Zemra::GameObject* waiting = LiveNode("Waiting");
    AsyncOperation* running = LoadLevelAsync("Second", -1, kLoadLevelAdditive, false);
    running->SetAllowSceneActivation(false);
    WaitFor(*running, "running", *waiting);
    FramesUntilAwaitingActivation(*running);
    AsyncOperation* queuedLevel = LoadLevelAsync("Third", -1, kLoadLevelAdditive, false);
    AsyncOperation* queuedUnload = UnloadUnusedAssetsOperation::Create();
    WaitFor(*queuedLevel, "level", *waiting);
    WaitFor(*queuedUnload, "unload", *waiting);

    StopPreloadManager();
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    // The operation on the loading thread finished; the queued ones never ran.
    EXPECT_TRUE(running->IsDone());
    EXPECT_THAT(Completed(), ElementsAre("running"));
    EXPECT_THAT(CleanedUp(), ElementsAre("running", "level", "unload"));
    EXPECT_FALSE(queuedLevel->IsDone());
    EXPECT_FALSE(queuedUnload->IsDone());
    EXPECT_EQ(FindGameObject("Third"), nullptr);
    for (AsyncOperation* operation : {running, queuedLevel, queuedUnload})
    {
        EXPECT_EQ(operation->GetRefCount(), 1);
        operation->Release();
    }
}

int& UnloadCalls()
{
    static int calls = 0;
    return calls;
}

TEST_F(PreloadingTest, AnUnloadRunsTheCollectorOnTheMainThreadAndThenReportsItsCompletion)
{
    UnloadCalls() = 0;
    SetUnloadUnusedAssetsHandler([] { ++UnloadCalls(); });
    Zemra::GameObject* waiting = LiveNode("Waiting");
    AsyncOperation* unload = UnloadUnusedAssetsOperation::Create();
    WaitFor(*unload, "unload", *waiting);
    FramesUntilDone({unload});
    SetUnloadUnusedAssetsHandler(nullptr);
    EXPECT_EQ(UnloadCalls(), 1);
    EXPECT_EQ(unload->GetProgress(), 1.0f);
    // The completion callback runs once the loading thread has handed the operation back.
    for (int attempt = 0; attempt < 100 && Completed().empty(); ++attempt)
    {
        Frame();
        Thread::Sleep(0.005);
    }
    EXPECT_THAT(Completed(), ElementsAre("unload"));
    unload->Release();
}

TEST_F(PreloadingTest, AReplacingLoadUnloadsUnusedAssetsAndAnAdditiveOneDoesNot)
{
    UnloadCalls() = 0;
    SetUnloadUnusedAssetsHandler([] { ++UnloadCalls(); });
    ASSERT_TRUE(LoadLevelNow("Third", -1, kLoadLevelAdditive));
    EXPECT_EQ(UnloadCalls(), 0);
    ASSERT_TRUE(LoadLevelNow("Second", -1, kLoadLevelReplacing));
    EXPECT_EQ(UnloadCalls(), 1);
    SetUnloadUnusedAssetsHandler(nullptr);
}

// Holds the loading thread inside its Perform until released, recording the order in which
// operations run.
class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(std::string label, std::vector<std::string>& order, std::atomic<bool>* gate = nullptr)
        : m_Label(std::move(label)), m_Order(order), m_Gate(gate)
    {
    }
    void Perform() override
    {
        m_Started.store(true);
        while (m_Gate != nullptr && !m_Gate->load())
            Thread::Sleep(0.001);
        m_Order.push_back(m_Label);
        SetFinished();
    }
    void IntegrateMainThread() override {}
    bool HasIntegrateMainThread() override { return false; }
    bool MustCompleteNextFrame() override { return false; }

    std::atomic<bool> m_Started{false};

private:
    std::string m_Label;
    std::vector<std::string>& m_Order;
    std::atomic<bool>* m_Gate;
};

TEST_F(PreloadingTest, TheHighestPriorityRunsFirstAndEqualPrioritiesInQueueOrder)
{
    std::vector<std::string> order;
    std::atomic<bool> gate{false};
    std::vector<RecordingOperation*> operations;
    auto queue = [&](const char* label, int32_t priority, std::atomic<bool>* wait = nullptr)
    {
        auto* operation = new RecordingOperation(label, order, wait);
        operation->SetPriority(priority);
        GetPreloadManager().AddToQueue(operation);
        operations.push_back(operation);
    };
    queue("busy", 0, &gate);
    Frame(); // starts the thread, which takes "busy" and waits at the gate
    for (int attempt = 0; attempt < 1000 && !operations.front()->m_Started.load(); ++attempt)
        Thread::Sleep(0.001);
    EXPECT_TRUE(operations.front()->m_Started.load());
    queue("low", 0);
    queue("high a", 5);
    queue("high b", 5);
    queue("middle", 1);
    gate.store(true);
    GetPreloadManager().WaitForAll();
    EXPECT_THAT(order, ElementsAre("busy", "high a", "high b", "middle", "low"));
    for (RecordingOperation* operation : operations)
        operation->Release();
}
} // namespace
