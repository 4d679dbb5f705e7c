// Start-up from a data folder without and with graphics, its failures, and the ordered
// destruction of every object at shutdown.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/UserAuthorization.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/SanitizerBuild.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/prefs/TypedKeyValueStore.h"
#include "platform/shell/ShellAuthorization.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/player/PlayerFixture.h"
#include "testing/stats-sender/RecordingStatsSender.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace
{
class PlayerStartupTest : public PlayerTest
{
protected:
    void WriteMainData(const std::vector<int32_t>& omit = {})
    {
        BeginWriting();
        std::vector<PlayerTesting::FileObject> objects = Managers({"Assets/Main.scene"}, "4.6.6f2", omit);
        Zemra::GameObject* main = Node("Main");
        Node("Child", main);
        int64_t local = 1;
        AddHierarchy(main, objects, local);
        ASSERT_TRUE(WriteFile("mainData", objects));
        EndWriting();
    }
    void TearDown() override
    {
        (void)PlayerShutdown();
        PlayerTest::TearDown();
    }
    static int32_t LiveObjectCount()
    {
        std::vector<Object*> objects;
        return FindObjectsOfClassId(ClassID(Object), &objects, false);
    }
};

TEST_F(PlayerStartupTest, WithoutMainDataNothingStarts)
{
    EXPECT_FALSE(Start(false, false));
    EXPECT_EQ(PlayerTesting::Console(), "No mainData file was found, quitting player!\n");
    EXPECT_EQ(StartupDriver::GetReachedLevel(), -1); // no class registry, no persistent manager
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
}

TEST_F(PlayerStartupTest, AMissingPreloadedManagerIsNamedAndTheStartStops)
{
    WriteMainData({ClassID(BuildSettings)});
    EXPECT_FALSE(Start(true, false));
    EXPECT_EQ(PlayerTesting::Console(),
              "PlayerInitEngineNoGraphics settings: Could..... not preload global game manager #10   i=2\n");
    EXPECT_LT(StartupDriver::GetReachedLevel(), static_cast<int32_t>(StartupLevel::GameCode));
    EXPECT_EQ(FindGameObject("Main"), nullptr); // no scene was loaded
}

TEST_F(PlayerStartupTest, WithoutGraphicsOnlyTheFivePreloadedManagersAreRead)
{
    WriteMainData();
    ASSERT_TRUE(Start(false));
    for (int32_t slot :
         {ManagerContext_PlayerSettings, ManagerContext_InputManager, ManagerContext_BuildSettings,
          ManagerContext_GraphicsSettings, ManagerContext_QualitySettings})
        EXPECT_TRUE(GameManagerExists(slot)) << slot;
    EXPECT_FALSE(GameManagerExists(ManagerContext_TimeManager));
    EXPECT_EQ(FindGameObject("Main"), nullptr);
    // Without the graphics areas the graphics settings' own data is skipped, and said so once.
    const std::string console = PlayerTesting::Console();
    EXPECT_EQ(console.rfind("The class 'GraphicsSettings' is not implemented in this build", 0), 0u)
        << console;
    EXPECT_EQ(console.find("(Filename", console.find("(Filename") + 1), std::string::npos) << console;
}

// A second start in the same process finds nothing of the first run's permission state: what
// was granted and what was pending end with the run, and the shell's prompt goes with them.
TEST_F(PlayerStartupTest, TheSecondStartBeginsWithTheFirstRunsPermissionsForgotten)
{
    WriteMainData();
    SettingsTesting::Set("authorization.initially_granted", "0");
    EXPECT_EQ(GetUserAuthorizationManager(), nullptr);
    ASSERT_TRUE(Start(false));
    ASSERT_NE(GetUserAuthorizationManager(), nullptr);
    int completions = 0;
    GetUserAuthorizationManager()->RequestUserAuthorization(kUserAuthorizationWebCam, [&] { ++completions; });
    GetUserAuthorizationManager()->ReplyToRequest(true);
    GetUserAuthorizationManager()->RequestUserAuthorization(kUserAuthorizationMicrophone,
                                                            [&] { ++completions; });
    EXPECT_TRUE(IsShellAuthorizationPending());
    (void)PlayerShutdown();
    EXPECT_EQ(GetUserAuthorizationManager(), nullptr);
    EXPECT_FALSE(IsShellAuthorizationPending());

    ASSERT_TRUE(Start(false));
    ASSERT_NE(GetUserAuthorizationManager(), nullptr);
    EXPECT_EQ(GetUserAuthorizationManager()->GetAuthorizedModes(), 0);
    EXPECT_EQ(GetUserAuthorizationManager()->GetRequestedModes(), 0);
    EXPECT_EQ(completions, 1);
    SettingsTesting::Clear();
}

TEST_F(PlayerStartupTest, WithGraphicsTheFirstSceneIsLoadedAndShutdownEmptiesEverySlot)
{
    WriteMainData();
    m_RegisterAreas = [] { RegisterRecordingGfxDeviceStartup(); };
    ASSERT_TRUE(Start(true));
    EXPECT_NE(PlayerTesting::Console().find("Initialize engine version: 4.6.6f2"), std::string::npos);
    for (int32_t slot = 0; slot < ManagerContext_Count; ++slot)
        EXPECT_TRUE(GameManagerExists(slot)) << slot;
    Zemra::GameObject* main = FindGameObject("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsActive());
    EXPECT_EQ(main->QueryTransform()->GetChildrenCount(), 1);
    // Awoken as loaded from disk on the loading road (3).
    EXPECT_THAT(PlayerTesting::Trace(),
                ::testing::IsSupersetOf({"Awake Main 3 Main x=0", "Awake Child 3 Child x=0"}));

    // Objects marked DontSave, one kept by nothing, go too; then every slot is empty.
    Zemra::GameObject* marked = LiveNode("Marked");
    marked->SetHideFlags(kDontSave);
    LiveNode("Loose");
    CleanupAllObjects();
    EXPECT_EQ(LiveObjectCount(), 0);
    for (int32_t slot = 0; slot < ManagerContext_Count; ++slot)
        EXPECT_FALSE(GameManagerExists(slot)) << slot;
}

// The sender the report test records with; each run's device layer takes it at its start.
HardwareStatsTesting::RecordingSender* gReportSender = nullptr;

void RegisterRecordingReportSender()
{
    RegisterRecordingGfxDeviceStartup();
    // Once the device layer's state is made (core level), before the graphics start sends.
    StartupDriver::Register(
        StartupLevel::Objects, "recording hardware report sender",
        [] { SetHardwareStatsSender(gReportSender); }, nullptr);
}

TEST_F(PlayerStartupTest, TheGraphicsStartSendsTheHardwareReportOnlyWhenItsSettingIsOn)
{
    WriteMainData();
    HardwareStatsTesting::RecordingSender sender;
    gReportSender = &sender;
    SettingsTesting::Set("hwstats.url", "https://stats.test/");

    // Off by default: nothing is sent and the installation is not marked as reported.
    m_RegisterAreas = &RegisterRecordingReportSender;
    ASSERT_TRUE(Start(true));
    EXPECT_TRUE(sender.posts.empty());
    EXPECT_EQ(PlayerPrefsIPhone::GetString("StatsDone", ""), "");
    (void)PlayerShutdown();

    SettingsTesting::Set("hwstats.enabled", "true");
    m_RegisterAreas = &RegisterRecordingReportSender;
    ASSERT_TRUE(Start(true));
    ASSERT_EQ(sender.posts.size(), 1u);
    EXPECT_EQ(sender.posts[0].url.rfind("https://stats.test", 0), 0u);
    EXPECT_EQ(sender.posts[0].body.rfind("os=", 0), 0u);
    EXPECT_EQ(PlayerPrefsIPhone::GetString("StatsDone", ""), "yes");

    SetHardwareStatsSender(nullptr);
    gReportSender = nullptr;
    PlayerPrefsIPhone::DeleteAll();
    SettingsTesting::Clear();
}

void CountsRenders()
{
    PlayerTesting::Trace().push_back("render");
}

TEST_F(PlayerStartupTest, WithoutAChosenRenderingInterfaceTheNullDeviceStandsIn)
{
    WriteMainData();
    ASSERT_TRUE(Start(true));
    ASSERT_TRUE(IsGfxDevicePresent());
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererNone);
    EXPECT_TRUE(FrameHooks::Add(FrameStage::Render, "count", &CountsRenders));
    PlayerTesting::Trace().clear();
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
    EXPECT_TRUE(PlayerLoop(false, true, nullptr));
    EXPECT_EQ(std::count(PlayerTesting::Trace().begin(), PlayerTesting::Trace().end(), "render"), 2);
    EXPECT_FALSE(GetGfxDevice().IsInsideFrame());
    (void)PlayerShutdown();
    EXPECT_FALSE(IsGfxDevicePresent()); // the device the player made goes with it
}

TEST_F(PlayerStartupTest, AChosenRenderingInterfaceWithoutItsDeviceFailsTheGraphicsStart)
{
    WriteMainData();
    // A shell that chooses OpenGL ES 3.0 in the run without starting a device area.
    m_RegisterAreas = []
    {
        StartupDriver::Register(
            StartupLevel::Graphics, "rendering interface 3", [] { SetSelectedRenderingAPI(3); }, nullptr);
    };
    const bool started = Start(true, false);
    EXPECT_FALSE(started);
    EXPECT_NE(PlayerTesting::Console().find(
                  "PlayerInitEngineGraphics: no graphics device could be made for rendering interface 3\n"),
              std::string::npos);
    EXPECT_EQ(FindGameObject("Main"), nullptr);
}

// The quality level read with the global managers reaches the textures once the texture area
// has started: its mip levels dropped become the master texture limit, and go back at shutdown.
// A start refused in its graphics part says why, as the start-up prints it, and frees everything
// it made: the managers it read before, a first scene it read and refused, the areas. Each case
// runs twice; the second run's allocations are counted, so nothing a first run of a path makes
// once for the process counts as left behind.
TEST_F(PlayerStartupTest, ARefusedGraphicsStartSaysWhyAndFreesWhatItMade)
{
    struct Case
    {
        const char* name;
        std::function<void()> registerAreas;
        bool damagedScene;
        std::vector<const char*> messages;
    };
    const Case cases[] = {
        {"the built-in shaders missing",
         []
         {
             RegisterRecordingGfxDeviceStartup();
             ShaderStartupOptions shaders;
             shaders.builtinResources = "/nonexistent/builtin-resources";
             Zemra::RegisterShaderStartup(shaders);
         },
         false,
         {"PlayerInitEngineGraphics: the built-in shaders could not be loaded from "
          "/nonexistent/builtin-resources\n",
          "PlayerInitEngineGraphics: InitializeEngineGraphics failed\n"}},
        {"a device below the shader level the player needs",
         []
         {
             RegisterRecordingGfxDeviceStartup();
             StartupDriver::Register(
                 StartupLevel::Graphics, "fixed-function device", [] { GetGraphicsCaps().shaderLevel = 10; },
                 nullptr);
         },
         false,
         {"PlayerInitEngineGraphics: GPU not supported; the device's shader level is 10; the player needs "
          "programmable shaders of level 20 (OpenGL ES 2.0) or above\n"}},
        {"a damaged object in the first scene",
         [] { RegisterRecordingGfxDeviceStartup(); },
         true,
         {"The data file 'mainData' cannot be used: "}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteMainData();
        if (c.damagedScene)
        {
            // The child's name (its last object) claims more bytes than the object holds.
            const std::string path = m_DataFolder + "/mainData";
            std::string bytes;
            {
                std::ifstream in(path, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            const size_t name = bytes.rfind("Child");
            ASSERT_NE(name, std::string::npos);
            const uint32_t huge = 0x00ffffff;
            std::memcpy(bytes.data() + name - 4, &huge, sizeof(huge));
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(bytes.data(), std::streamsize(bytes.size()));
        }
        m_RegisterAreas = c.registerAreas;
        [[maybe_unused]] size_t before = 0; // read in sanitizer builds, which count the heap
        for (int run = 0; run < 2; ++run)
        {
            PlayerTesting::ClearConsole();
#ifdef ZEMRA_ALLOCATOR_COUNTS
            before = __sanitizer_get_current_allocated_bytes();
#endif
            {
                // The refusal's errors still reach the console, where the case's messages are looked for.
                LogCapture refusal(true);
                EXPECT_FALSE(Start(true, false));
            }
            const std::string console = PlayerTesting::Console();
            for (const char* message : c.messages)
                EXPECT_NE(console.find(message), std::string::npos) << console;
            EXPECT_EQ(console.find("Could not"), std::string::npos) << console;
            EXPECT_EQ(StartupDriver::GetRegisteredStepCount(), 0);
            EXPECT_FALSE(IsGfxDevicePresent());
        }
        PlayerTesting::ClearConsole();
#ifdef ZEMRA_ALLOCATOR_COUNTS
        const size_t after = __sanitizer_get_current_allocated_bytes();
        EXPECT_LE(after, before + 4096) << (after - before) << " bytes more than before the refused start";
#endif
    }
}

TEST_F(PlayerStartupTest, TheQualityLevelSetsTheTextureLimits)
{
    for (const int32_t level : {0, 5})
    {
        SCOPED_TRACE(level);
        BeginWriting();
        std::vector<PlayerTesting::FileObject> objects = Managers({"Assets/Main.scene"});
        int32_t expected = -1;
        for (const PlayerTesting::FileObject& entry : objects)
        {
            if (entry.object->GetClassID() != ClassID(QualitySettings))
                continue;
            auto* quality = static_cast<Zemra::QualitySettings*>(entry.object);
            quality->GetLevels() = Zemra::QualitySettings::MakeDefaultLevels();
            quality->GetLevels()[level].textureQuality = level == 0 ? 2 : 0;
            quality->SetCurrentIndex(level);
            expected = quality->GetLevels()[level].textureQuality;
        }
        ASSERT_TRUE(WriteFile("mainData", objects));
        EndWriting();

        ProvideClasses();
        PlayerStartupOptions options;
        options.dataFolder = m_DataFolder;
        options.registerAreas = []
        {
            RegisterRecordingGfxDeviceStartup();
            ShaderStartupOptions shaders;
            shaders.builtinShaders = false;
            Zemra::RegisterShaderStartup(shaders);
            RegisterGraphicsStartup();
        };
        ASSERT_TRUE(PlayerStartup(options)) << PlayerTesting::Console();
        EXPECT_EQ(Texture::GetMasterTextureLimit(), expected);
        (void)PlayerShutdown();
        EXPECT_EQ(Texture::GetMasterTextureLimit(), 0);
    }
}

// The preferences live in the player's preference file: what one run stores, the next run
// started on the same file reads, the quality level among them (read as the global managers
// load, so the file is open by then); a pause change writes the file at once.
TEST_F(PlayerStartupTest, PreferencesStoredByOneRunAreReadByTheNext)
{
    BeginWriting();
    std::vector<PlayerTesting::FileObject> objects = Managers({"Assets/Main.scene"});
    for (const PlayerTesting::FileObject& entry : objects)
    {
        if (entry.object->GetClassID() != ClassID(QualitySettings))
            continue;
        auto* quality = static_cast<Zemra::QualitySettings*>(entry.object);
        quality->GetLevels() = Zemra::QualitySettings::MakeDefaultLevels();
        quality->SetCurrentIndex(0);
    }
    ASSERT_TRUE(WriteFile("mainData", objects));
    EndWriting();
    const std::string file = m_DataFolder + "/PlayerPrefs";

    ASSERT_TRUE(Start());
    EXPECT_EQ(Zemra::GetQualitySettings().GetCurrentIndex(), 0);
    (void)PlayerPrefsIPhone::SetInt("ZemraGraphicsQuality", 3);
    (void)PlayerPrefsIPhone::SetString("LastAccount", "guest-7");
    ASSERT_TRUE(PlayerShutdown());
    EXPECT_FALSE(PlayerPrefsIPhone::HasKey("LastAccount")); // gone from memory, kept in the file

    ASSERT_TRUE(Start());
    EXPECT_EQ(Zemra::GetQualitySettings().GetCurrentIndex(), 3);
    EXPECT_EQ(PlayerPrefsIPhone::GetString("LastAccount", ""), "guest-7");
    (void)PlayerPrefsIPhone::SetString("Music", "off");
    SetPlayerPause(2);
    TypedKeyValueStore onDisk;
    ASSERT_TRUE(onDisk.Open(file));
    const auto music = onDisk.Get("Music");
    ASSERT_TRUE(music.has_value());
    EXPECT_EQ(music->stringValue, "off");
    SetPlayerPause(0);
}

// A preference file whose folder is missing: the player runs with its preferences in memory,
// and writing them says why they are lost.
TEST_F(PlayerStartupTest, APreferenceFileInAMissingFolderKeepsThePreferencesInMemory)
{
    WriteMainData();
    const std::string file = m_DataFolder + "/missing/PlayerPrefs";
    PlayerTesting::UsePreferenceFile(file);
    LogCapture log;
    ASSERT_TRUE(Start());
    (void)PlayerPrefsIPhone::SetString("LastAccount", "guest-7");
    EXPECT_EQ(PlayerPrefsIPhone::GetString("LastAccount", ""), "guest-7");
    ASSERT_TRUE(PlayerShutdown());
    EXPECT_TRUE(log.Contains(LogModeError, "Preferences: cannot write " + file)) << PlayerTesting::Console();
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ToLowerInPlaceTest, OnlyAsciiCapitalsChange)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    for (Case c : {Case{"Resources/zemra_builtin_extra", "resources/zemra_builtin_extra"},
                   Case{"@AZ[`az", "@az[`az"}, Case{"\xC3\x84Z\xFF", "\xC3\x84z\xFF"}, Case{"", ""}})
    {
        ToLowerInPlace(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}
} // namespace
