// Levels by name and index, replacing and additive, the objects kept across loads.

#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/LevelLoading.h"
#include "base/Utilities/FrameHooks.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/player/PlayerFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

using PlayerTesting::Trace;
using ::testing::Contains;
using ::testing::Not;

namespace
{
class LevelLoadingTest : public PlayerTest
{
protected:
    // Three levels: "Main" in mainData, "Second" in level0, "Third" in level1.
    void SetUp() override
    {
        PlayerTest::SetUp();
        BeginWriting();
        std::vector<PlayerTesting::FileObject> objects =
            Managers({"Assets/Main.scene", "Assets/Levels/Second.scene", "Assets/Third.scene"});
        int64_t local = 1;
        AddHierarchy(Node("Main"), objects, local);
        ASSERT_TRUE(WriteFile("mainData", objects));
        const std::pair<const char*, const char*> levels[] = {{"level0", "Second"}, {"level1", "Third"}};
        for (auto [file, root] : levels)
        {
            std::vector<PlayerTesting::FileObject> level;
            int64_t next = 1;
            Zemra::GameObject* go = Node(root);
            Node((std::string(root) + "Child").c_str(), go);
            AddHierarchy(go, level, next);
            ASSERT_TRUE(WriteFile(file, level));
        }
        EndWriting();
        m_RegisterAreas = [] { RegisterRecordingGfxDeviceStartup(); };
        ASSERT_TRUE(Start(true));
        Trace().clear();
        PlayerTesting::ClearConsole();
    }
    void TearDown() override
    {
        (void)PlayerShutdown();
        PlayerTest::TearDown();
    }
};

TEST_F(LevelLoadingTest, LevelPathsByNameAndIndex)
{
    struct Case
    {
        const char* name;
        int32_t index;
        const char* level;
        const char* shared;
        int32_t resolved;
    };
    for (const Case& c : {Case{"", 2, "level1", "sharedassets2.assets", 2},
                          Case{"", 0, "mainData", "sharedassets0.assets", 0},
                          Case{"second", -1, "level0", "sharedassets1.assets", 1}})
    {
        SCOPED_TRACE(c.index);
        std::string level = "x";
        std::string shared = "x";
        int32_t resolved = 99;
        EXPECT_TRUE(GetLevelPathsForLoading(c.name, c.index, level, shared, resolved));
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(shared, c.shared);
        EXPECT_EQ(resolved, c.resolved);
    }
    LogCapture log;
    std::string level = "x";
    std::string shared = "x";
    int32_t resolved = 99;
    EXPECT_FALSE(GetLevelPathsForLoading("", 3, level, shared, resolved));
    EXPECT_EQ(level, "");
    EXPECT_EQ(shared, "");
    EXPECT_EQ(resolved, -1);
    const Status loaded = LoadLevelNow("Nowhere", -1, kLoadLevelReplacing);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.Error(), "the level 'Nowhere' (index -1) is not in the build");
    EXPECT_TRUE(log.Contains(
        LogModeError, "Level '' (3) couldn't be loaded because it has not been added to the build settings.\n"
                      "To add a level to the build settings use the menu File->Build Settings..."));
    EXPECT_TRUE(log.Contains(LogModeError, "Level 'Nowhere' (-1) couldn't be loaded"));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_NE(FindGameObject("Main"), nullptr); // a refused load changes nothing
}

// A level's objects are repaired as they are integrated: a stored game object without a
// Transform gets one, first in its list, before its components wake.
TEST_F(LevelLoadingTest, ALoadedGameObjectWithoutATransformGetsOne)
{
    auto* bare = static_cast<Zemra::GameObject*>(Make(ClassID(GameObject)));
    bare->SetName("Bare");
    bare->SetSelfActiveInternal(true);
    auto* tracer = static_cast<PlayerTesting::Tracer*>(Make(ClassID(PlayerTracer)));
    tracer->m_Label = "Bare";
    bare->AttachComponent(tracer);
    ASSERT_TRUE(WriteFile("level1", {{bare, 1}, {tracer, 2}}));
    DeleteObject(tracer);
    DeleteObject(bare);

    LogCapture log;
    ASSERT_TRUE(LoadLevelNow("Third", -1, kLoadLevelReplacing));
    EXPECT_TRUE(
        log.Contains(LogModeError, "Transform component could not be found on game object. Adding one!"));
    EXPECT_EQ(log.Count(), 1u);
    Zemra::GameObject* loaded = FindGameObject("Bare");
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetComponentCount(), 2);
    EXPECT_EQ(loaded->GetComponentClassIDAtIndex(0), ClassID(Transform));
    EXPECT_EQ(loaded->GetComponentClassIDAtIndex(1), ClassID(PlayerTracer));
    // The behaviour woke with its game object placed at the new Transform.
    EXPECT_THAT(Trace(), Contains("Awake Bare 3 Bare x=0"));
}

TEST_F(LevelLoadingTest, AReplacingLoadKeepsDontDestroyOnLoadObjectsAndWhatTheyReference)
{
    PlayerTesting::Tracer* keeperTracer = nullptr;
    Zemra::GameObject* keeper = LiveNode("Keeper", &keeperTracer);
    Zemra::GameObject* referenced = LiveNode("Referenced");
    keeperTracer->m_Target = referenced;
    Zemra::GameObject* marked = LiveNode("Marked");
    marked->SetHideFlags(kDontSave);
    Zemra::GameObject* dropped = LiveNode("Dropped");
    LiveNode("Doomed");
    DontDestroyOnLoad(keeper);
    DontDestroyOnLoad(marked);
    DontDestroyOnLoad(dropped);
    DontDestroyOnLoad(nullptr);
    Zemra::DestroyObjectHighLevel(dropped, false); // its entry is dropped at the load

    ASSERT_TRUE(LoadLevelNow("Second", -1, kLoadLevelReplacing));
    EXPECT_EQ(FindGameObject("Main"), nullptr);
    EXPECT_EQ(FindGameObject("Doomed"), nullptr);
    ASSERT_EQ(FindGameObject("Keeper"), keeper);
    ASSERT_EQ(FindGameObject("Referenced"), referenced);
    ASSERT_NE(FindGameObject("Second"), nullptr);
    ASSERT_NE(FindGameObject("SecondChild"), nullptr);
    // The flag set for the load is cleared again; one set before stays.
    EXPECT_EQ(keeper->GetHideFlags() & kDontSave, 0u);
    EXPECT_EQ(referenced->GetHideFlags() & kDontSave, 0u);
    EXPECT_EQ(marked->GetHideFlags() & kDontSave, static_cast<uint32_t>(kDontSave));
    // The unload time comes first; the asset collector's report lines follow it.
    const std::string console = PlayerTesting::Console();
    EXPECT_EQ(console.rfind("UnloadTime: ", 0), 0u) << console;
    EXPECT_EQ(console.substr(console.find('\n') - 3, 4), " ms\n") << console;
    EXPECT_THAT(Trace(), Contains("OnLevelWasLoaded 1 Keeper"));
    EXPECT_THAT(Trace(), Contains("OnLevelWasLoaded 1 Second"));
    EXPECT_THAT(Trace(), Contains("OnLevelWasLoaded 1 SecondChild"));
    EXPECT_EQ(GetLoadedLevelName(), "Second");
    EXPECT_EQ(GetLoadedLevelIndex(), 1);

    // By index, again replacing: the kept objects survive a second time.
    Trace().clear();
    ASSERT_TRUE(LoadLevelNow("", 2, kLoadLevelReplacing));
    EXPECT_EQ(FindGameObject("Second"), nullptr);
    EXPECT_NE(FindGameObject("Third"), nullptr);
    EXPECT_EQ(FindGameObject("Keeper"), keeper);
    EXPECT_THAT(Trace(), Contains("OnLevelWasLoaded 2 Keeper"));
    EXPECT_EQ(GetLoadedLevelName(), "Third");
}

// An audio module that runs `onPause` at each video-texture pause.
class VideoPauseAudio : public IAudio
{
public:
    void SetPause(bool) override {}
    void AddScriptFilter(Zemra::Behaviour&) override {}
    AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter&) override { return nullptr; }
    void SetDSPBypass(AudioKit::DSP*, bool) override {}
    void DestroyCustomFilter(AudioCustomFilter*) override {}
    void UpdateVideoTextures() override {}
    void PauseVideoTextures() override { onPause(); }
    void ReloadVideoTextures() override {}
    AudioClip* CreateAudioClipFromDownload(WWW&, bool, bool, bool, int32_t) override { return nullptr; }
    AudioClip* CreateAudioClipFromFile(const std::string&, const uint8_t*, size_t) override
    {
        return nullptr;
    }
    bool IsSupportedAudioURL(const std::string&) override { return false; }

    std::function<void()> onPause;
};

// A replacing load pauses the video textures before the old level goes; an additive one
// leaves them playing.
TEST_F(LevelLoadingTest, AReplacingLoadPausesTheVideoTexturesBeforeTheOldLevelGoes)
{
    VideoPauseAudio audio;
    audio.onPause = []
    {
        Trace().push_back(FindGameObject("Main") != nullptr ? "video paused, Main there"
                                                            : "video paused, Main gone");
    };
    SetAudioModuleInterface(&audio);
    ASSERT_TRUE(LoadLevelNow("", 2, kLoadLevelAdditive));
    EXPECT_THAT(Trace(), Not(Contains(::testing::StartsWith("video paused"))));
    Trace().clear();
    ASSERT_TRUE(LoadLevelNow("Second", -1, kLoadLevelReplacing));
    SetAudioModuleInterface(nullptr);
    EXPECT_EQ(std::count_if(Trace().begin(), Trace().end(),
                            [](const std::string& line) { return line.rfind("video paused", 0) == 0; }),
              1);
    EXPECT_THAT(Trace(), Contains("video paused, Main there"));
}

// A replacing load brings the new level's particles up to date before its first frame: the
// particle systems' update, then the legacy emitters', then the renderers', all before the
// level's notice goes out.
TEST_F(LevelLoadingTest, AReplacingLoadStepsTheParticlesBeforeTheLevelsFirstFrame)
{
    EXPECT_TRUE(FrameHooks::Add(FrameStage::ParticlesBeginUpdate, "test",
                                [] { Trace().push_back("particle systems begin"); }));
    EXPECT_TRUE(FrameHooks::Add(FrameStage::ParticlesEndUpdate, "test",
                                [] { Trace().push_back("particle systems end"); }));
    EXPECT_TRUE(
        FrameHooks::Add(FrameStage::LegacyParticles, "test", [] { Trace().push_back("particle emitters"); }));
    ASSERT_TRUE(LoadLevelNow("Second", -1, kLoadLevelReplacing));
    const std::vector<std::string> steps = {"particle systems begin", "particle systems end",
                                            "particle emitters"};
    std::vector<std::string> seen;
    size_t notice = Trace().size();
    for (size_t i = 0; i < Trace().size(); ++i)
    {
        if (Trace()[i].rfind("particle", 0) == 0)
            seen.push_back(Trace()[i]);
        else if (Trace()[i].rfind("OnLevelWasLoaded", 0) == 0 && notice == Trace().size())
            notice = i;
    }
    EXPECT_EQ(seen, steps);
    ASSERT_LT(notice, Trace().size());
    EXPECT_LT(std::find(Trace().begin(), Trace().end(), "particle emitters") - Trace().begin(),
              std::ptrdiff_t(notice));
    // An additive load integrates without it.
    Trace().clear();
    ASSERT_TRUE(LoadLevelNow("", 2, kLoadLevelAdditive));
    EXPECT_THAT(Trace(), Not(Contains("particle emitters")));
    for (FrameStage stage :
         {FrameStage::ParticlesBeginUpdate, FrameStage::ParticlesEndUpdate, FrameStage::LegacyParticles})
        (void)FrameHooks::Remove(stage, "test");
}

TEST_F(LevelLoadingTest, AnAdditiveLoadKeepsTheSceneAndSendsNoLevelNotice)
{
    ASSERT_TRUE(LoadLevelNow("", 2, kLoadLevelAdditive));
    EXPECT_NE(FindGameObject("Main"), nullptr);
    EXPECT_NE(FindGameObject("Third"), nullptr);
    EXPECT_EQ(PlayerTesting::Console(), ""); // nothing was unloaded
    EXPECT_THAT(Trace(), Not(Contains("OnLevelWasLoaded 2 Main")));
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    ASSERT_TRUE(LoadLevelNow("Second", -1, kLoadLevelAdditiveSecond));
    EXPECT_NE(FindGameObject("Second"), nullptr);
    EXPECT_NE(FindGameObject("Main"), nullptr);
}

TEST_F(LevelLoadingTest, UnloadingAnEmptySceneStillReportsItsTime)
{
    UnloadScene();
    EXPECT_EQ(FindGameObject("Main"), nullptr);
    PlayerTesting::ClearConsole();
    UnloadScene();
    EXPECT_EQ(PlayerTesting::Console().rfind("UnloadTime: ", 0), 0u);
}
} // namespace
