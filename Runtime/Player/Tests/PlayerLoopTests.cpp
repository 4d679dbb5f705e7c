// One frame of the player: the stage order, fixed steps, the time-stopped hook, frame
// statistics, the recursion guard, pause, focus and quit.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Downloads/DownloadsStartup.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Graphics/ImageDecoding.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceSystem.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "Runtime/iPhone/TouchToMouse.h"
#include "base/Utilities/FrameHooks.h"
#include "platform/shell/ShellTouches.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/player/PlayerFixture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include <utility>

using PlayerTesting::Trace;
using ::testing::Contains;

namespace
{
template <int N> void RecordStage()
{
    Trace().push_back(std::string("stage ") + GetFrameStageName(static_cast<FrameStage>(N)));
}

template <int... N> void AddEveryStage(std::integer_sequence<int, N...>)
{
    const bool added = (FrameHooks::Add(static_cast<FrameStage>(N), "trace", &RecordStage<N>) && ...);
    EXPECT_TRUE(added);
}

PlayerFrameStats gPresented;
void RecordPresent(const ZemraFrameStats* stats)
{
    gPresented.fixedStepCount = stats->fixedStepCount;
    gPresented.fixedBehaviourTicks = stats->fixedBehaviourTicks;
    gPresented.behaviourTicks = stats->behaviourTicks;
    Trace().push_back("present");
}

class RecordingFrameHook : public PlayerFrameHook
{
public:
    void Run() override { Trace().push_back("frame hook"); }
};

class PlayerLoopTest : public PlayerTest
{
protected:
    // mainData: the managers and the first scene, "Main" with the child "Child".
    void WriteHierarchyData(const std::string& version = "4.6.6f2")
    {
        BeginWriting();
        std::vector<PlayerTesting::FileObject> objects = Managers({"Assets/Main.scene"}, version);
        Zemra::GameObject* main = Node("Main");
        Node("Child", main);
        int64_t local = 1;
        AddHierarchy(main, objects, local);
        ASSERT_TRUE(WriteFile("mainData", objects));
        EndWriting();
    }
    // `cameras`: the camera area starts too (the render manager, cameras to render).
    bool StartWithDevice(bool cameras = false)
    {
        m_RegisterAreas = [cameras]
        {
            RegisterRecordingGfxDeviceStartup();
            if (!cameras)
                return;
            ShaderStartupOptions shaders;
            shaders.builtinShaders = false;
            Zemra::RegisterShaderStartup(shaders);
            Zemra::RegisterCameraStartup();
        };
        const bool started = Start(true);
        // The hooks are the run's: set once the player runs, they end with it.
        PlayerShellHooks shell;
        shell.presentFrame = &RecordPresent;
        SetPlayerShellHooks(shell);
        m_Device = GetStartedRecordingGfxDevice();
        return started;
    }
    void TearDown() override
    {
        (void)PlayerShutdown();
        PlayerTest::TearDown();
    }
    static void Advance(double seconds)
    {
        PlayerTesting::FakeNanoseconds() += static_cast<uint64_t>(seconds * 1e9);
    }

    RecordingGfxDevice* m_Device = nullptr;
};

TEST_F(PlayerLoopTest, OneFrameRunsEveryStageInOrderWithThreeFixedSteps)
{
    WriteHierarchyData();
    ASSERT_TRUE(StartWithDevice());
    // The first two frames take the start step and the nominal step.
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
    AddEveryStage(std::make_integer_sequence<int, static_cast<int>(FrameStage::Count)>());
    Trace().clear();
    Advance(0.07); // frame time 0.07, fixed time 0: steps at 0.02, 0.04 and 0.06
    // The behaviours' stages take time of the clock, so the frame's sums have something to
    // count: 1 ms each fixed step, 2 ms the update, 3 ms the late update.
    const std::pair<FrameStage, const char*> timed[] = {{FrameStage::FixedUpdate, "take 1 ms"},
                                                        {FrameStage::Update, "take 2 ms"},
                                                        {FrameStage::LateUpdate, "take 3 ms"}};
    ASSERT_TRUE(FrameHooks::Add(timed[0].first, timed[0].second, [] { Advance(0.001); }));
    ASSERT_TRUE(FrameHooks::Add(timed[1].first, timed[1].second, [] { Advance(0.002); }));
    ASSERT_TRUE(FrameHooks::Add(timed[2].first, timed[2].second, [] { Advance(0.003); }));
    RecordingFrameHook frameHook;
    EXPECT_TRUE(PlayerLoop(false, true, &frameHook));
    for (const auto& [stage, name] : timed)
        EXPECT_TRUE(FrameHooks::Remove(stage, name));

    std::vector<std::string> expected = {"stage Initialization", "stage CacheCleanup",
                                         "stage CanvasScreenFitHook", "stage EarlyUpdate",
                                         "stage PhysicsBeforeFixedStepsHook"};
    for (int step = 0; step < 3; ++step)
    {
        for (const char* line : {"stage AudioFixedUpdate", "FixedUpdate Main", "FixedUpdate Child",
                                 "stage FixedUpdate", "stage AnimatorFixedFirstPassHook",
                                 "stage LegacyAnimationUpdateHook", "stage PhysicsFixedStepHook",
                                 "stage Physics2DFixedStepHook", "stage AnimatorFixedSecondPassHook"})
            expected.push_back(line);
    }
    for (const char* line : {"stage PhysicsInterpolationHook",
                             "stage Physics2DInterpolationHook",
                             "stage GUIEvents",
                             "stage NavMeshUpdateHook",
                             "Update Main",
                             "Update Child",
                             "stage Update",
                             "stage AnimatorUpdateFirstPassHook",
                             "stage LegacyAnimationUpdateHook",
                             "stage AnimatorUpdateSecondPassHook",
                             "stage Network",
                             "stage ParticlesBeginUpdate",
                             "LateUpdate Main",
                             "LateUpdate Child",
                             "stage LateUpdate",
                             "stage Audio",
                             "stage LegacyParticles",
                             "stage ClothUpdateHook",
                             "stage ParticlesEndUpdate",
                             "frame hook",
                             "stage Skinning",
                             "frame hook",
                             "stage VideoTextures",
                             "stage CanvasCameraUpdateHook",
                             "stage CanvasWillRenderHook",
                             "stage CanvasWorldSpaceBatchHook",
                             "stage CanvasCameraBatchHook",
                             "stage Render",
                             "stage CanvasRenderOverlaysHook",
                             "stage GUIRepaint",
                             "stage EndOfFrame",
                             "present",
                             "stage PostRender",
                             "stage InputEventQueueEnd",
                             "stage ShaderReload"})
        expected.push_back(line);
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(gPresented.fixedStepCount, 3);
    EXPECT_EQ(gPresented.fixedBehaviourTicks, 3000000);
    EXPECT_EQ(gPresented.behaviourTicks, 2000000 + 3000000);
    EXPECT_EQ(GetPlayerFrameIndex(), 3);

    // The device frame: begun before the cameras, ended and presented once.
    EXPECT_EQ(m_Device->Calls("BeginFrame").size(), 3u);
    EXPECT_EQ(m_Device->Calls("EndFrame").size(), 3u);

    // The present zeroed the sums; only the render block of this frame remains.
    const PlayerFrameStats* stats = GetFrameStats();
    EXPECT_EQ(stats->fixedStepCount, 0);
    EXPECT_EQ(stats->fixedBehaviourTicks, 0);
    EXPECT_EQ(stats->behaviourTicks, 0);
    EXPECT_EQ(stats->delayedCallTicks, 0);

    // A frame with no fixed step due runs no per-step stage and not the before-steps hook.
    Trace().clear();
    Advance(0.001);
    (void)PlayerLoop(false, true, nullptr);
    EXPECT_THAT(Trace(), ::testing::Not(::testing::Contains("stage PhysicsBeforeFixedStepsHook")));
    EXPECT_THAT(Trace(), ::testing::Not(::testing::Contains("stage FixedUpdate")));
    EXPECT_EQ(gPresented.fixedStepCount, 0);
}

// The time manager stored in mainData is repaired when it loads, before it wakes: a fixed
// step outside 0.0001-10 s is clamped, a maximum step below the fixed step is raised to it,
// and the fixed clock's smoothed step (set when it wakes) is the repaired one.
struct StoredTime
{
    float fixed, maximum;
    float expectedFixed, expectedMaximum;
    double frameAdvance; // of a 0.5 s frame
    int fixedSteps;      // in that frame
};

class StoredTimeManagerTest : public PlayerLoopTest, public ::testing::WithParamInterface<StoredTime>
{
protected:
    static std::vector<std::pair<float, float>>& FixedSteps()
    {
        static std::vector<std::pair<float, float>> steps;
        return steps;
    }
    // The delta and the smoothed delta scripts see in each fixed step.
    static void RecordFixedStep()
    {
        const Zemra::TimeManager& time = Zemra::GetTimeManager();
        FixedSteps().emplace_back(time.GetDeltaTime(), time.GetSmoothDeltaTime());
    }
};

TEST_P(StoredTimeManagerTest, TheStoredValuesAreRepairedBeforeTheManagerWakes)
{
    const StoredTime& c = GetParam();
    BeginWriting();
    std::vector<PlayerTesting::FileObject> objects = Managers({"Assets/Main.scene"});
    auto* stored = static_cast<Zemra::TimeManager*>(Make(ClassID(TimeManager)));
    stored->SetFixedDeltaTime(c.fixed);
    stored->SetMaximumAllowedTimestep(c.maximum);
    objects.push_back({stored, 2000});
    ASSERT_TRUE(WriteFile("mainData", objects));
    EndWriting();
    ASSERT_TRUE(StartWithDevice());
    FixedSteps().clear();
    EXPECT_TRUE(FrameHooks::Add(FrameStage::FixedUpdate, "fixed steps", &RecordFixedStep));

    Zemra::TimeManager& time = Zemra::GetTimeManager();
    EXPECT_EQ(time.GetFixedDeltaTime(), c.expectedFixed);
    EXPECT_EQ(time.GetMaximumAllowedTimestep(), c.expectedMaximum);
    // The first two frames take the start step (one fixed step at time 0) and the nominal step.
    (void)PlayerLoop(false, true, nullptr);
    (void)PlayerLoop(false, true, nullptr);
    ASSERT_FALSE(FixedSteps().empty());
    EXPECT_EQ(FixedSteps()[0], std::make_pair(c.expectedFixed, c.expectedFixed));

    FixedSteps().clear();
    const double before = time.GetCurTime();
    Advance(0.5);
    (void)PlayerLoop(false, true, nullptr);
    EXPECT_NEAR(time.GetCurTime() - before, c.frameAdvance, 1e-6);
    EXPECT_EQ(FixedSteps().size(), static_cast<size_t>(c.fixedSteps));
}

INSTANTIATE_TEST_SUITE_P(Repairs, StoredTimeManagerTest,
                         ::testing::Values(StoredTime{0.0625f, 0.03f, 0.0625f, 0.0625f, 0.0625, 1},
                                           StoredTime{50.0f, 0.3f, 10.0f, 10.0f, 0.5, 0},
                                           StoredTime{0.0625f, 0.25f, 0.0625f, 0.25f, 0.25, 4}));

TEST_F(PlayerLoopTest, TimeStoppedHookRunsOnlyWhileTheTimeScaleIsZero)
{
    WriteHierarchyData();
    ASSERT_TRUE(StartWithDevice());
    EXPECT_TRUE(FrameHooks::Add(FrameStage::PhysicsTimeStoppedHook, "trace",
                                &RecordStage<static_cast<int>(FrameStage::PhysicsTimeStoppedHook)>));
    for (float scale : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(scale);
        Zemra::GetTimeManager().SetTimeScale(scale);
        Trace().clear();
        (void)PlayerLoop(false, true, nullptr);
        EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "stage PhysicsTimeStoppedHook"),
                  scale == 0.0f ? 1 : 0);
    }
}

void CallsThePlayerLoop()
{
    Trace().push_back(PlayerLoop(false, true, nullptr) ? "inner true" : "inner false");
}

TEST_F(PlayerLoopTest, ARecursiveCallIsRefusedAndTheOuterFrameCompletes)
{
    WriteHierarchyData();
    ASSERT_TRUE(StartWithDevice());
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Update, "recursion", &CallsThePlayerLoop));
    EXPECT_TRUE(FrameHooks::Add(FrameStage::ShaderReload, "last",
                                &RecordStage<static_cast<int>(FrameStage::ShaderReload)>));
    Trace().clear();
    LogCapture log;
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
    EXPECT_TRUE(log.Contains(LogModeError, "PlayerLoop called recursively!"));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_THAT(Trace(), ::testing::Contains("inner true"));
    EXPECT_EQ(Trace().back(), "stage ShaderReload");
}

TEST_F(PlayerLoopTest, WithoutGraphicsTheFrameRunsTheScriptPassesAndRendersNothing)
{
    WriteHierarchyData();
    ASSERT_TRUE(Start(false));
    // No scene was loaded without graphics; a behaviour made now takes part.
    EXPECT_TRUE(
        FrameHooks::Add(FrameStage::Render, "render", &RecordStage<static_cast<int>(FrameStage::Render)>));
    EXPECT_TRUE(
        FrameHooks::Add(FrameStage::Update, "update", &RecordStage<static_cast<int>(FrameStage::Update)>));
    Trace().clear();
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
    EXPECT_EQ(Trace(), std::vector<std::string>{"stage Update"});
    EXPECT_EQ(GetPlayerFrameIndex(), 1);
}

TEST_F(PlayerLoopTest, PauseSendsOnePauseMessagePerChangeOnceTheSettingsExist)
{
    // Before start-up there are no build settings: nothing happens.
    SetPlayerPause(2);
    EXPECT_EQ(GetPlayerPause(), 0);

    WriteHierarchyData();
    ASSERT_TRUE(StartWithDevice());
    Trace().clear();
    SetPlayerPause(2);
    SetPlayerPause(2);
    EXPECT_EQ(GetPlayerPause(), 2);
    SetPlayerPause(0);
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"OnApplicationPause true Main", "OnApplicationPause true Child",
                                        "OnApplicationPause false Main", "OnApplicationPause false Child"}));
}

// An audio module that records its pauses in the trace.
class RecordingAudio : public IAudio
{
public:
    void SetPause(bool paused) override { Trace().push_back(paused ? "audio paused" : "audio resumed"); }
    void AddScriptFilter(Zemra::Behaviour&) override {}
    AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter&) override { return nullptr; }
    void SetDSPBypass(AudioKit::DSP*, bool) override {}
    void DestroyCustomFilter(AudioCustomFilter*) override {}
    void UpdateVideoTextures() override {}
    void PauseVideoTextures() override {}
    void ReloadVideoTextures() override {}
    AudioClip* CreateAudioClipFromDownload(WWW&, bool, bool, bool, int32_t) override { return nullptr; }
    AudioClip* CreateAudioClipFromFile(const std::string&, const uint8_t*, size_t) override
    {
        return nullptr;
    }
    bool IsSupportedAudioURL(const std::string&) override { return false; }
};

// The audio pauses before the scripts hear of the pause, and resumes before they hear of the
// resume; a state that is neither 0 nor 2 is refused and changes nothing.
TEST_F(PlayerLoopTest, TheAudioFollowsThePauseBeforeTheScriptsHearOfItAndOtherStatesAreRefused)
{
    WriteHierarchyData();
    ASSERT_TRUE(StartWithDevice());
    RecordingAudio audio;
    SetAudioModuleInterface(&audio);
    Trace().clear();
    SetPlayerPause(2);
    LogCapture log;
    SetPlayerPause(1);
    EXPECT_TRUE(log.Contains(LogModeError, "SetPlayerPause: 1 is no pause state (0 resumes, 2 pauses)"));
    EXPECT_EQ(GetPlayerPause(), 2);
    SetPlayerPause(0);
    SetAudioModuleInterface(nullptr);
    EXPECT_EQ(Trace(),
              (std::vector<std::string>{"audio paused", "OnApplicationPause true Main",
                                        "OnApplicationPause true Child", "audio resumed",
                                        "OnApplicationPause false Main", "OnApplicationPause false Child"}));
}

// The procedural textures update first in the frame, before the time: an animated material
// takes the time the frame began with, the one the previous frame ended on.
TEST_F(PlayerLoopTest, ProceduralMaterialsAnimateWithTheTimeBeforeTheFramesUpdate)
{
    WriteHierarchyData();
    m_RegisterAreas = []
    {
        RegisterRecordingGfxDeviceStartup();
        RegisterDownloadsStartup();
        ShaderStartupOptions shaders;
        shaders.builtinShaders = false;
        Zemra::RegisterShaderStartup(shaders);
        RegisterGraphicsStartup();
    };
    ASSERT_TRUE(Start(true));
    ASSERT_NE(GetSubstanceSystem(), nullptr);
    GetSubstanceSystem()->SetWorkerPaused(true);
    auto* material = CreateObjectFromCode<ProceduralMaterial>();
    SubstanceInput time;
    time.name = "$time";
    material->GetInputs().push_back(time);
    material->SetAnimationUpdateRate(1);
    material->SetFlags(ProceduralMaterial::kAnimated);
    material->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Zemra::TimeManager& clock = *Zemra::GetTimeManagerPtr();
    // The first two frames take the start step and the nominal step.
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
    for (int frame = 0; frame < 3; ++frame)
    {
        const float before = static_cast<float>(clock.GetCurTime());
        Advance(0.05);
        EXPECT_TRUE(PlayerLoop(false, true, nullptr));
        EXPECT_GT(clock.GetCurTime(), before) << frame;
        EXPECT_FLOAT_EQ(material->GetLastAnimationTime(), before) << frame;
    }
    DeleteObject(material);
}

TEST_F(PlayerLoopTest, FocusNoticesDependOnTheContentVersion)
{
    struct Case
    {
        const char* version;
        bool sent;
    };
    for (const Case& c :
         {Case{"4.6.6f2", true}, Case{"2.6.1f4", true}, Case{"2.6.1f3", false}, Case{"2.5.0", false}})
    {
        SCOPED_TRACE(c.version);
        WriteHierarchyData(c.version);
        ASSERT_TRUE(StartWithDevice());
        Trace().clear();
        SendApplicationFocus(false);
        SendApplicationFocus(true);
        const std::vector<std::string> expected = {
            "OnApplicationFocus false Main", "OnApplicationFocus false Child", "OnApplicationFocus true Main",
            "OnApplicationFocus true Child"};
        EXPECT_EQ(Trace(), c.sent ? expected : std::vector<std::string>());
        (void)PlayerShutdown();
        m_Device = nullptr;
    }
}

TEST_F(PlayerLoopTest, AQuitNotForcedCanBeCancelledByAScript)
{
    WriteHierarchyData();
    ASSERT_TRUE(StartWithDevice());
    PlayerTesting::Tracer::OnQuit() = [] { Zemra::GetInputManager().SetQuitRequested(false); };
    Trace().clear();
    EXPECT_FALSE(PlayerShutdown(false));
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_FALSE(IsQuitRequested());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"OnApplicationQuit Main", "OnApplicationQuit Child"}));
    EXPECT_GE(StartupDriver::GetReachedLevel(), 0); // nothing was torn down

    // Game code asks to quit: the shell sees the flag after the frame.
    Zemra::GetInputManager().SetQuitRequested(true);
    EXPECT_TRUE(IsQuitRequested());
    // A forced quit proceeds whatever the script does.
    Trace().clear();
    EXPECT_TRUE(PlayerShutdown(true));
    EXPECT_EQ(StartupDriver::GetReachedLevel(), -1);
    EXPECT_EQ(Trace().size(), 2u);
}

TEST_F(PlayerLoopTest, TheTargetFrameRateReachesTheShell)
{
    WriteHierarchyData();
    ASSERT_TRUE(Start(false));
    static int32_t reported = 0;
    PlayerShellHooks shell;
    shell.framerateChanged = [](int32_t rate) { reported = rate; };
    SetPlayerShellHooks(shell);
    EXPECT_EQ(GetTargetFrameRate(), -1);
    SetTargetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);
    EXPECT_EQ(reported, 30);
    EXPECT_FALSE(IsScreenshotRequested());
}

std::string gMouseSeen;
void RecordMouse()
{
    const Zemra::InputManager& input = Zemra::GetInputManager();
    gMouseSeen = std::string(input.GetKey(kMouse0KeyCode) ? "down" : "up") + " " +
                 std::to_string(static_cast<int>(input.GetMousePosition().x)) + "," +
                 std::to_string(static_cast<int>(input.GetMousePosition().y));
}

// The shell's touches reach game code as the mouse: the first finger holds button 0 and the
// touch's position is the mouse position, in the frame the touch arrives.
// What one run of the loop leaves (pause, rate, frame count, a screenshot asked for, a fatal
// error, the shell's hooks) ends with it: the second start begins as the first did, and outside
// a run no frame runs and nothing is kept.
TEST_F(PlayerLoopTest, ASecondStartFindsNothingOfTheFirstRunsLoop)
{
    static int32_t reported = 0;
    WriteHierarchyData();
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Start(false));
        EXPECT_EQ(GetPlayerPause(), 0);
        EXPECT_EQ(GetTargetFrameRate(), -1);
        EXPECT_EQ(GetPlayerFrameIndex(), 0);
        EXPECT_FALSE(IsScreenshotRequested());
        EXPECT_FALSE(IsEndAfterFatalErrorRequested());
        EXPECT_EQ(GetPlayerShellHooks().framerateChanged, nullptr);
        PlayerShellHooks shell;
        shell.framerateChanged = [](int32_t rate) { reported = rate; };
        SetPlayerShellHooks(shell);
        EXPECT_TRUE(PlayerLoop(false, true, nullptr));
        SetPlayerPauseState(2);
        SetTargetFrameRate(20);
        RequestScreenshot("never-taken.png");
        {
            LogCapture log;
            EndAfterFatalError("the test's fatal error");
        }
        EXPECT_EQ(GetPlayerFrameIndex(), 1);
        (void)PlayerShutdown(true);
    }
    reported = 0;
    SetTargetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), -1) << "outside a run";
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(GetFrameStats(), nullptr);
    LogCapture log;
    EXPECT_FALSE(PlayerLoop(false, true, nullptr));
    EXPECT_TRUE(log.Contains(LogModeError, "PlayerLoop called while the player is not running"));
}

TEST_F(PlayerLoopTest, ATouchBecomesTheMouse)
{
    WriteHierarchyData();
    ASSERT_TRUE(StartWithDevice());
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Update, "mouse", &RecordMouse));
    ShellTouch touch;
    touch.position = Vector2f(120.0f, 340.0f);
    touch.phase = TouchPhase::kBegan;
    touch.updatedThisFrame = true;
    touch.tapCount = 1;
    SetShellTouchesForFrame({touch});
    Advance(0.02);
    ASSERT_TRUE(PlayerLoop(false, true, nullptr));
    EXPECT_EQ(gMouseSeen, "down 120,340");

    touch.phase = TouchPhase::kEnded;
    touch.position = Vector2f(130.0f, 300.0f);
    SetShellTouchesForFrame({touch});
    Advance(0.02);
    ASSERT_TRUE(PlayerLoop(false, true, nullptr));
    EXPECT_EQ(gMouseSeen, "up 130,300");
    SetShellTouchesForFrame({});
}
} // namespace

namespace
{
std::vector<std::string>& SavedShots()
{
    static std::vector<std::string> shots;
    return shots;
}
void RecordShot(const std::string& path, bool saved, const std::string& failure)
{
    SavedShots().push_back(path + (saved ? " saved" : failure.empty() ? " failed" : " failed: " + failure));
}
// What the GUI and the overlay passes of a capture see: their order and the anisotropy limits.
void RecordGuiPass()
{
    int minimum = 0, maximum = 0;
    Texture::GetAnisoLimits(minimum, maximum);
    Trace().push_back("gui " + std::to_string(minimum) + "," + std::to_string(maximum));
}
void RecordOverlayPass()
{
    Trace().push_back("overlays");
}
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
} // namespace

// A screenshot request waits for the shell's present preparation, which renders the cameras,
// the immediate GUI and the overlay canvases again into the frame, tile by tile, reads each
// tile back and saves an RGB picture of the whole; a request that cannot be saved is logged.
TEST_F(PlayerLoopTest, AScreenshotRendersTheFrameAgainWithItsOverlaysAndSavesAnRgbPicture)
{
    WriteHierarchyData();
    ASSERT_TRUE(StartWithDevice(true));
    ASSERT_TRUE(Zemra::RenderManagerExists());
    Zemra::GetRenderManager().SetWindowRect(Rectf{0, 0, 8, 4});
    m_Device->m_CaptureSucceeds = true;
    const uint8_t colour[4] = {10, 20, 30, 255};
    std::copy(colour, colour + 4, m_Device->m_CaptureColor);
    Zemra::GameObject* eye = Zemra::CreateGameObjectWithComponents("Eye", {"Camera"});
    Zemra::Camera* implicit = eye->QueryComponent<Zemra::Camera>();
    Zemra::Camera* fixed =
        Zemra::CreateGameObjectWithComponents("Fixed", {"Camera"})->QueryComponent<Zemra::Camera>();
    Matrix4x4f own;
    own.Get(0, 0) = 0.5f;
    fixed->SetProjectionMatrix(own);
    EXPECT_TRUE(FrameHooks::Add(FrameStage::GUIRepaint, "trace", &RecordGuiPass));
    EXPECT_TRUE(FrameHooks::Add(FrameStage::CanvasRenderOverlaysHook, "trace", &RecordOverlayPass));
    Texture::SetAnisoLimits(1, 9);
    SavedShots().clear();

    EXPECT_FALSE(IsScreenshotRequested());
    UpdateCaptureScreenshot(); // nothing asked: nothing captured
    EXPECT_EQ(std::count(m_Device->Log().begin(), m_Device->Log().end(), "CaptureScreenshot(0,0,8,4)"), 0);

    const std::string single = m_DataFolder + "/single.png";
    const std::string tiled = m_DataFolder + "/tiled.png";
    RequestScreenshot(single, 1, &RecordShot);
    RequestScreenshot(tiled, 2, &RecordShot);
    EXPECT_TRUE(IsScreenshotRequested());
    Trace().clear();
    m_Device->ClearLog();
    UpdateCaptureScreenshot();
    EXPECT_FALSE(IsScreenshotRequested());
    EXPECT_EQ(SavedShots(), (std::vector<std::string>{single + " saved", tiled + " saved"}));
    // One pass for the single picture, four tiles for the doubled one; the GUI before the
    // overlays in each, with the anisotropy limits at 16 while capturing.
    std::vector<std::string> passes;
    for (int i = 0; i < 5; ++i)
    {
        passes.push_back("gui 16,16");
        passes.push_back("overlays");
    }
    EXPECT_EQ(Trace(), passes);
    const std::vector<std::string>& calls = m_Device->Log();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CaptureScreenshot(0,0,8,4)"), 5);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.rfind("Clear(", 0) == 0; }),
              10)
        << "both cameras in each of the five passes";
    // The tiles narrow each projection: the fixed camera's, doubled, moved by one screen to the
    // lower-left tile's side and to the upper-right tile's.
    EXPECT_THAT(calls, Contains("SetProjectionMatrix([1 0 0 0 0 2 0 0 0 0 1 0 1 1 0 1])"));
    EXPECT_THAT(calls, Contains("SetProjectionMatrix([1 0 0 0 0 2 0 0 0 0 1 0 -1 -1 0 1])"));
    int minimum = 0, maximum = 0;
    Texture::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 1);
    EXPECT_EQ(maximum, 9);
    // Each camera has its own projection back.
    EXPECT_TRUE(implicit->HasImplicitProjection());
    EXPECT_FALSE(fixed->HasImplicitProjection());
    EXPECT_EQ(fixed->GetProjectionMatrix().Get(0, 0), 0.5f);

    for (const auto& [path, width, height] : {std::tuple{single, 8, 4}, std::tuple{tiled, 16, 8}})
    {
        SCOPED_TRACE(path);
        Image expected(width, height, kTexFormatRGB24);
        expected.ClearImage(colour[0], colour[1], colour[2], colour[3]);
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePNG(expected, png));
        EXPECT_EQ(FileBytes(path), png);
    }

    // A path that cannot be written (the requester hears the save's words), or a read-back the
    // device refuses: the request fails.
    LogCapture log;
    RequestScreenshot(m_DataFolder + "/missing/folder/shot.png", 1, &RecordShot);
    UpdateCaptureScreenshot();
    m_Device->m_CaptureSucceeds = false;
    RequestScreenshot(m_DataFolder + "/refused.png", 1, &RecordShot);
    UpdateCaptureScreenshot();
    size_t failures = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        failures +=
            (entry.mode & LogModeError) != 0 && entry.text.rfind("Failed to store screen shot", 0) == 0;
    EXPECT_EQ(failures, 2u);
    EXPECT_EQ(SavedShots()[SavedShots().size() - 2],
              m_DataFolder + "/missing/folder/shot.png failed: cannot open " + m_DataFolder +
                  "/missing/folder/shot.png: No such file or directory");
    EXPECT_EQ(SavedShots().back(), m_DataFolder + "/refused.png failed");
    (void)FrameHooks::Remove(FrameStage::GUIRepaint, "trace");
    (void)FrameHooks::Remove(FrameStage::CanvasRenderOverlaysHook, "trace");
}
