// Application and Resources as game code calls them: levels loaded from script code
// (blocking, additive, asynchronous with its AsyncOperation, waited for by a coroutine), the
// loaded level's name, the log callback, opening addresses, folders, the frame rate, user
// authorization replies, and resources by path.

#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Tests/ScriptedPlayerTest.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/OpenURL.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/UserAuthorization.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "base/Threads/Thread.h"
#include "platform/script-runtime/GC.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/player/PlayerFixture.h"

#include <gmock/gmock.h>

#include <thread>

using ::testing::ElementsAre;
using namespace ZemraEngine;

namespace
{
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

std::string ManagedText(zrt::String* text)
{
    return zrt::String::ToUTF8(text);
}

// Survives level loads, loads "Third" in the background and waits for it in a coroutine.
class LevelLoader : public MonoBehaviour
{
    ZRT_CLASS(LevelLoader, MonoBehaviour)
public:
    void Start() { StartCoroutine(LoadThird()); }
    zrt::Enumerator LoadThird()
    {
        ZemraEngine::AsyncOperation* operation = Application::LoadLevelAsync(zrt::String::New("Third"));
        Events().push_back("loading");
        co_yield operation;
        Events().push_back("loaded " + ManagedText(Application::loadedLevelName()) + " " +
                           std::to_string(operation->progress()));
    }
    void OnLevelWasLoaded(int32_t level) { Events().push_back("OnLevelWasLoaded " + std::to_string(level)); }
};
} // namespace

ZRT_BEGIN_CLASS(LevelLoader, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
    ZRT_METHOD(LoadThird);
    ZRT_METHOD(OnLevelWasLoaded);
ZRT_END_CLASS()

namespace
{
class ApplicationLevelTest : public ScriptedPlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        Events().clear();
        m_Scripting = true;
        zrt::RegisterClasses<LevelLoader>();
        BeginWriting();
        std::vector<PlayerTesting::FileObject> main =
            Managers({"Assets/Main.scene", "Assets/Second.scene", "Assets/Third.scene"});
        int64_t local = 1;
        AddHierarchy(Node("Main"), main, local);
        ASSERT_TRUE(WriteFile("mainData", main));
        for (auto [file, root] : {std::pair{"level0", "Second"}, std::pair{"level1", "Third"}})
        {
            std::vector<PlayerTesting::FileObject> level;
            local = 1;
            AddHierarchy(Node(root), level, local);
            ASSERT_TRUE(WriteFile(file, level));
        }
        EndWriting();
        ASSERT_NO_FATAL_FAILURE(StartScriptedPlayer());
    }
    void TearDown() override
    {
        Application::RegisterLogCallback(nullptr);
        // Operations the script side dropped go with their finalizers.
        zrt::Collect();
        zrt::RunFinalizers();
        (void)PlayerShutdown();
        PlayerTest::TearDown();
    }
    static void FramesUntil(const std::function<bool()>& condition)
    {
        for (int attempt = 0; attempt < 1000 && !condition(); ++attempt)
        {
            Frame();
            Thread::Sleep(0.005);
        }
        ASSERT_TRUE(condition());
    }
    static zrt::String* S(const char* text) { return zrt::String::New(text); }
};

TEST_F(ApplicationLevelTest, BlockingAndAdditiveLoadsFromScriptCodeFinishInTheNextFrame)
{
    EXPECT_EQ(ManagedText(Application::loadedLevelName()), "Main");
    Application::LoadLevel(S("Second"));
    EXPECT_EQ(FindGameObject("Second"), nullptr); // not before the next frame
    Frame();
    EXPECT_EQ(ManagedText(Application::loadedLevelName()), "Second");
    EXPECT_NE(FindGameObject("Second"), nullptr);
    EXPECT_EQ(FindGameObject("Main"), nullptr);

    Application::LoadLevelAdditive(2);
    Frame();
    EXPECT_NE(FindGameObject("Third"), nullptr);
    EXPECT_NE(FindGameObject("Second"), nullptr);
    EXPECT_EQ(ManagedText(Application::loadedLevelName()), "Second");

    Application::LoadLevel(0); // the main data again: its scene, not its global managers
    Frame();
    EXPECT_EQ(ManagedText(Application::loadedLevelName()), "Main");
    EXPECT_NE(FindGameObject("Main"), nullptr);
    EXPECT_EQ(FindGameObject("Second"), nullptr);
    EXPECT_EQ(FindObjectsOfType<Zemra::BuildSettings>().size(), 1u);
}

TEST_F(ApplicationLevelTest, AnUnknownLevelGivesNullAndQueuesNothing)
{
    LogCapture log;
    EXPECT_EQ(Application::LoadLevelAsync(S("Nowhere")), nullptr);
    Application::LoadLevel(7);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_TRUE(log.Contains(LogModeError, "Level 'Nowhere' (-1) couldn't be loaded because it has not been "
                                           "added to the build settings."));
    EXPECT_TRUE(log.Contains(LogModeError, "Level '' (7) couldn't be loaded"));
    EXPECT_EQ(log.Count(), 2u);
    Frame();
    EXPECT_NE(FindGameObject("Main"), nullptr);
}

TEST_F(ApplicationLevelTest, AnAsyncOperationReportsItsProgressAndHoldsBackActivation)
{
    ZemraEngine::AsyncOperation* operation = Application::LoadLevelAsync(1);
    ASSERT_NE(operation, nullptr);
    EXPECT_FALSE(operation->isDone());
    operation->set_allowSceneActivation(false);
    EXPECT_FALSE(operation->allowSceneActivation());
    operation->set_priority(3);
    EXPECT_EQ(operation->priority(), 3);
    FramesUntil([&] { return operation->progress() >= 0.9f; });
    EXPECT_EQ(operation->progress(), 0.9f);
    Frame();
    EXPECT_FALSE(operation->isDone());
    EXPECT_EQ(FindGameObject("Second"), nullptr);

    operation->set_allowSceneActivation(true);
    Frame();
    EXPECT_TRUE(operation->isDone());
    EXPECT_EQ(operation->progress(), 1.0f);
    EXPECT_EQ(ManagedText(Application::loadedLevelName()), "Second");

    // Its finalizer gives the reference up; afterwards the wrapper reaches nothing.
    operation->Finalize();
    EXPECT_EQ(operation->m_Ptr, nullptr);
    EXPECT_EQ(RaisedBy([&] { (void)operation->isDone(); }), "System.NullReferenceException: GetRef");
}

TEST_F(ApplicationLevelTest, ACoroutineWaitsForTheLevelItLoads)
{
    GameObject* go = GameObject::New("Loader");
    go->AddComponent<LevelLoader>();
    ZemraEngine::Object::DontDestroyOnLoad(go);
    FramesUntil([] { return Events().size() >= 3; });
    Frame();
    EXPECT_THAT(Events(), ElementsAre("loading", "OnLevelWasLoaded 2", "loaded Third 1.000000"));
    EXPECT_NE(FindGameObject("Third"), nullptr);
    EXPECT_EQ(FindGameObject("Main"), nullptr);
}

std::vector<std::string>& Logged()
{
    static std::vector<std::string> logged;
    return logged;
}

void RecordLog(zrt::String* condition, zrt::String* stackTrace, ZemraEngine::LogType type)
{
    ASSERT_NE(stackTrace, nullptr);
    Logged().push_back(ManagedText(condition) + " " + std::to_string(static_cast<int>(type)));
}

TEST_F(ApplicationLevelTest, TheLogCallbackReceivesMainThreadEntriesUnlessThreaded)
{
    Logged().clear();
    Application::RegisterLogCallback(&RecordLog);
    LogCapture log;
    ErrorString("main thread error");
    WarningString("main thread warning");
    Thread other;
    other.Run(
        [](void*) -> void*
        {
            ErrorString("loading thread error");
            return nullptr;
        },
        nullptr);
    other.WaitForExit();
    EXPECT_THAT(Logged(), ElementsAre("main thread error 0", "main thread warning 2"));

    Logged().clear();
    Application::RegisterLogCallbackThreaded(&RecordLog);
    other.Run(
        [](void*) -> void*
        {
            ErrorString("loading thread error");
            return nullptr;
        },
        nullptr);
    other.WaitForExit();
    EXPECT_THAT(Logged(), ElementsAre("loading thread error 0"));

    Logged().clear();
    Application::RegisterLogCallback(nullptr);
    ErrorString("after");
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(log.Count(), 5u);
}

void RecordLogAndCollect(zrt::String* condition, zrt::String* stackTrace, ZemraEngine::LogType type)
{
    RecordLog(condition, stackTrace, type);
    zrt::Collect(); // as a handler whose allocations start a collection
}

// A threaded handler also hears a thread of its own (a socket's, the sound mixer's), which the
// script heap did not know: it is attached for the call and detached after; an engine thread,
// attached for its life, stays attached.
TEST_F(ApplicationLevelTest, AThreadedLogCallbackHearsThreadsTheScriptHeapDidNotKnow)
{
    Logged().clear();
    Application::RegisterLogCallbackThreaded(&RecordLogAndCollect);
    LogCapture log;
    bool attachedAfter = true;
    std::thread own(
        [&attachedAfter]
        {
            ErrorString("socket thread error");
            attachedAfter = zrt::IsThreadAttached();
        });
    own.join();
    EXPECT_FALSE(attachedAfter);

    Thread engine;
    static bool engineAttachedAfter = false;
    engine.Run(
        [](void*) -> void*
        {
            ErrorString("loading thread error");
            engineAttachedAfter = zrt::IsThreadAttached();
            return nullptr;
        },
        nullptr);
    engine.WaitForExit();
    EXPECT_TRUE(engineAttachedAfter);
    Application::RegisterLogCallback(nullptr);
    EXPECT_THAT(Logged(), ElementsAre("socket thread error 0", "loading thread error 0"));
    EXPECT_EQ(log.Count(), 2u);
}

std::vector<std::string>& Opened()
{
    static std::vector<std::string> opened;
    return opened;
}

TEST_F(ApplicationLevelTest, OnlyWebAndMailAddressesAreOpenedAndNeverThroughAShell)
{
    Opened().clear();
    SetURLOpener(
        [](const std::string& url)
        {
            Opened().push_back(url);
            return true;
        });
    struct Case
    {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/update?a=1&b=2", true},
        {"HTTP://example.com/$(reboot)", true}, // handed over as one argument, never interpreted
        {"mailto:support@example.com", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"-oProxyCommand=x https://example.com", false},
        {"https://example.com/\nX-Injected: 1", false},
        {"", false},
    };
    LogCapture log;
    size_t refused = 0;
    for (const Case& c : cases)
    {
        Application::OpenURL(S(c.url));
        refused += c.opened ? 0 : 1;
    }
    SetURLOpener(nullptr);
    EXPECT_THAT(Opened(), ElementsAre(cases[0].url, cases[1].url, cases[2].url));
    EXPECT_EQ(log.Count(), refused);
    EXPECT_TRUE(log.Contains(LogModeError, "OpenURL refused the address"));
}

TEST_F(ApplicationLevelTest, FoldersFrameRateAndAuthorizationRepliesReachThePlayer)
{
    EXPECT_EQ(ManagedText(Application::streamingAssetsPath()), GetStreamingAssetsPath());
    EXPECT_EQ(ManagedText(Application::streamingAssetsPath()), m_DataFolder + "/Raw");

    Application::targetFrameRate(30);
    EXPECT_EQ(GetTargetFrameRate(), 30);

    // Nothing pending: a reply grants nothing and asks nothing.
    EXPECT_EQ(Application::GetUserAuthorizationRequestMode(), 0);
    ASSERT_NE(GetUserAuthorizationManager(), nullptr);
    const int32_t granted = GetUserAuthorizationManager()->GetAuthorizedModes();
    Application::ReplyToUserAuthorizationRequest(true);
    EXPECT_EQ(GetUserAuthorizationManager()->GetAuthorizedModes(), granted);
    EXPECT_EQ(Application::GetUserAuthorizationRequestMode(), 0);
}

class ResourcesScriptTest : public ScriptingApiTest
{
protected:
    void SetUp() override
    {
        ScriptingApiTest::SetUp();
        m_Index = static_cast<Zemra::ResourceManager*>(
            CreateObjectByClassId(ClassID(ResourceManager), 0, kMemBaseObject, CreateDefault));
        SetGameManager(ManagerContext_ResourceManager, m_Index);
        // Type queries need the scripting manager's view of the engine classes.
        m_Manager = static_cast<MonoManager*>(
            CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
        SetGameManager(ManagerContext_MonoManager, m_Manager);
        WakeScriptingManagerWithoutErrors(m_Manager);
    }
    void TearDown() override
    {
        SetGameManager(ManagerContext_MonoManager, nullptr);
        DeleteObject(m_Manager);
        SetGameManager(ManagerContext_ResourceManager, nullptr);
        DeleteObject(m_Index);
        ScriptingApiTest::TearDown();
    }
    Zemra::ResourceManager* m_Index = nullptr;
    MonoManager* m_Manager = nullptr;
};

TEST_F(ResourcesScriptTest, LoadFindsAStoredObjectOrItsComponentByLowerCasedPath)
{
    GameObject* hero = GameObject::New("Hero");
    m_Index->AddResource("prefabs/hero", PPtrToObject(hero->GetInstanceID()));

    EXPECT_EQ(Resources::Load<GameObject>(zrt::String::New("Prefabs/HERO")), hero);
    EXPECT_EQ(Resources::Load(zrt::String::New("prefabs/hero")), hero);
    EXPECT_EQ(Resources::Load<Transform>(zrt::String::New("PREFABS/hero")), hero->transform());
    EXPECT_EQ(Resources::Load<GameObject>(zrt::String::New("prefabs/villain")), nullptr);
    EXPECT_EQ(RaisedBy([] { Resources::GetBuiltinResource<GameObject>(zrt::String::New("")); }),
              "System.ArgumentException: Invalid path");
    const std::vector<GameObject*> all = ZemraEngine::Object::Elements<GameObject>(
        Resources::FindObjectsOfTypeAll(ZemraEngine::Object::TypeOf<GameObject>()));
    EXPECT_NE(std::find(all.begin(), all.end(), hero), all.end());
    ZemraEngine::Object::DestroyImmediate(hero);
}
} // namespace
