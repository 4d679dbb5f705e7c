#pragma once
// Player tests: a data folder written with the serialized-file builder (global managers
// and the first scene in "mainData", further levels in "level0", "level1"), a native
// behaviour that records its passes, awakes and messages, a console capture, and a fake
// clock. Each test starts the player from its folder through the player's own start-up.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/TestClassIDs.h"
#include "testing/player/PreferenceFile.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace PlayerTesting
{
inline std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

// A behaviour (under a class ID of its own) in the Update, FixedUpdate and
// LateUpdate passes, with a label and a strong reference, that records its passes, awakes and messages.
class Tracer : public Zemra::Behaviour
{
    ZEMRA_DECLARE_OBJECT(Tracer, PlayerTracer, Zemra::Behaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    Tracer(MemoryLabel label, ObjectCreationMode mode)
        : Zemra::Behaviour(label, mode), m_UpdateNode(this), m_FixedNode(this), m_LateNode(this)
    {
    }
    ~Tracer() override { RemoveNodes(); }
    void AddToManager() override
    {
        Zemra::GetBehaviourManager().AddBehaviour(m_UpdateNode, 0);
        Zemra::GetFixedBehaviourManager().AddBehaviour(m_FixedNode, 0);
        Zemra::GetLateBehaviourManager().AddBehaviour(m_LateNode, 0);
    }
    void RemoveFromManager() override { RemoveNodes(); }
    void Update() override { Record("Update"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void AwakeAfterLoad(int32_t mode) override;
    static void RegisterMessageHandlers();

    std::string m_Label;
    PPtr<Object> m_Target;

    // Runs on "OnApplicationQuit" (a script cancelling the quit).
    static std::function<void()>& OnQuit()
    {
        static std::function<void()> hook;
        return hook;
    }
    void Record(const std::string& what) { Trace().push_back(what + " " + m_Label); }

private:
    void RemoveNodes()
    {
        m_UpdateNode.RemoveFromList();
        m_FixedNode.RemoveFromList();
        m_LateNode.RemoveFromList();
    }
    Zemra::BehaviourListNode m_UpdateNode;
    Zemra::BehaviourListNode m_FixedNode;
    Zemra::BehaviourListNode m_LateNode;
};

inline void Tracer::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    std::string text = "Awake " + m_Label + " " + std::to_string(mode);
    if (Zemra::GameObject* go = GetGameObjectPtr())
    {
        text += std::string(" ") + go->GetName();
        if (Zemra::Transform* transform = go->QueryTransform())
            text += " x=" + std::to_string(static_cast<int>(transform->GetPosition().x));
    }
    Trace().push_back(text);
}

inline void RecordMessage(Object* receiver, int32_t messageId, MessageData& data)
{
    auto* tracer = static_cast<Tracer*>(receiver);
    std::string text = GetMessageName(messageId);
    if (messageId == kOnLevelWasLoaded.messageId)
        text += " " + std::to_string(data.data.intValue);
    else if (messageId != kOnApplicationQuit.messageId)
        text += data.data.boolValue ? " true" : " false";
    tracer->Record(text);
    if (messageId == kOnApplicationQuit.messageId && Tracer::OnQuit())
        Tracer::OnQuit()();
}

inline void Tracer::RegisterMessageHandlers()
{
    for (const MessageIdentifier* message :
         {&kOnApplicationPause, &kOnApplicationFocus, &kOnApplicationQuit, &kOnLevelWasLoaded})
        RegisterMessageHandler(ClassID(PlayerTracer), *message, &RecordMessage, message->parameterClassId);
}

// PrintConsole output, kept instead of printed. Engine threads (downloads, web requests) print
// too, so the text is kept under a lock and read as a copy.
inline std::mutex& ConsoleLock()
{
    static std::mutex lock;
    return lock;
}
inline std::string& ConsoleText()
{
    static std::string text;
    return text;
}
inline std::string Console()
{
    std::lock_guard<std::mutex> guard(ConsoleLock());
    return ConsoleText();
}
inline void ClearConsole()
{
    std::lock_guard<std::mutex> guard(ConsoleLock());
    ConsoleText().clear();
}
inline int CaptureConsole(int, const char* format, va_list arguments)
{
    char buffer[2048];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    std::lock_guard<std::mutex> guard(ConsoleLock());
    ConsoleText() += buffer;
    return 0;
}

// The engine's clock in tests: moved by the test on the main thread, read by every thread that
// asks the time (the download threads' time-outs among them).
inline std::atomic<uint64_t>& FakeNanoseconds()
{
    static std::atomic<uint64_t> now{0};
    return now;
}
inline uint64_t FakeClock()
{
    return FakeNanoseconds().load(std::memory_order_relaxed);
}

// One object of a file to write: the object and its local ID.
struct FileObject
{
    Object* object;
    int64_t localId;
};
} // namespace PlayerTesting

class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-player-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_DataFolder = pattern;
        PlayerTesting::UsePreferenceFile(m_DataFolder + "/PlayerPrefs");
        PlayerTesting::Trace().clear();
        PlayerTesting::ClearConsole();
        PlayerTesting::Tracer::OnQuit() = nullptr;
        PlayerTesting::FakeNanoseconds() = 1000000000ull;
        SetMonotonicClockSource(&PlayerTesting::FakeClock);
        SetLogOutputHook(&PlayerTesting::CaptureConsole);
    }
    void TearDown() override
    {
        if (StartupDriver::GetReachedLevel() >= 0 || StartupDriver::GetRegisteredStepCount() > 0)
            StartupDriver::Shutdown();
        SetLogOutputHook(nullptr);
        SetMonotonicClockSource(nullptr);
        PlayerTesting::Tracer::OnQuit() = nullptr;
        PlayerTesting::ForgetPreferenceFile();
        std::error_code ignored;
        std::filesystem::remove_all(m_DataFolder, ignored);
    }

    static void ProvideClasses()
    {
        ProvideClassImplementation(ClassID(PlayerTracer), &PlayerTesting::Tracer::RegisterClass,
                                   &PlayerTesting::Tracer::RegisterMessageHandlers);
    }

    bool Start(bool graphics = false, bool expectSuccess = true)
    {
        ProvideClasses();
        PlayerStartupOptions options;
        options.dataFolder = m_DataFolder;
        options.graphics = graphics;
        options.registerAreas = m_RegisterAreas;
        options.scripting = m_Scripting;
        const bool started = PlayerStartup(options);
        if (expectSuccess)
        {
            EXPECT_TRUE(started) << PlayerTesting::Console();
        }
        return started;
    }

    // ---- Writing the data folder (with an engine of its own, stopped afterwards) ----

    // Starts an engine to make the objects that are written.
    // `moreClasses` registers the classes of further objects the test writes; a class it gives
    // replaces the fixture's own of that ID (its test stand-in is what the test's objects are).
    void BeginWriting(const std::function<void()>& moreClasses = {})
    {
        ProvideClasses();
        Zemra::RegisterInputClasses();
        Zemra::RegisterSettingsClasses();
        // The graphics settings and the scripting manager are written as the classes the player
        // reads, not as their nearest base (whose shorter data the player would find damaged).
        Zemra::RegisterCameraClasses();
        Zemra::RegisterMonoClasses();
        if (moreClasses)
            moreClasses();
        Zemra::RegisterGameCodeStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
    }
    void EndWriting()
    {
        std::vector<Object*> objects;
        FindObjectsOfClassId(ClassID(Object), &objects, false);
        for (Object* object : objects)
            DeleteObject(object);
        StartupDriver::Shutdown();
    }
    static Object* Make(int32_t classId)
    {
        return CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    }
    // A game object with a Transform (under the parent) and a Tracer with the label.
    static Zemra::GameObject* Node(const char* name, Zemra::GameObject* parent = nullptr,
                                   PlayerTesting::Tracer** tracer = nullptr)
    {
        auto* go = static_cast<Zemra::GameObject*>(Make(ClassID(GameObject)));
        go->SetName(name);
        auto* transform = static_cast<Zemra::Transform*>(Make(ClassID(Transform)));
        go->AttachComponent(transform);
        transform->Reset();
        go->SetSelfActiveInternal(true);
        auto* behaviour = static_cast<PlayerTesting::Tracer*>(Make(ClassID(PlayerTracer)));
        behaviour->m_Label = name;
        go->AddComponentInternal(behaviour);
        if (parent != nullptr)
            (void)transform->SetParent(parent->QueryTransform(),
                                       Zemra::kLocalPositionStays | Zemra::kDisableTransformMessage);
        if (tracer != nullptr)
            *tracer = behaviour;
        return go;
    }
    // The game object with its components, then its children, from local ID `next` on.
    static void AddHierarchy(Zemra::GameObject* go, std::vector<PlayerTesting::FileObject>& objects,
                             int64_t& next)
    {
        objects.push_back({go, next++});
        for (int i = 0; i < go->GetComponentCount(); ++i)
            objects.push_back({go->GetComponentAtIndex(i), next++});
        Zemra::Transform* transform = go->QueryTransform();
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            AddHierarchy(transform->GetChild(i)->GetGameObjectPtr(), objects, next);
    }
    // The table of a file is ordered by local ID.
    bool WriteFile(const std::string& name, std::vector<PlayerTesting::FileObject> objects)
    {
        std::sort(objects.begin(), objects.end(),
                  [](const PlayerTesting::FileObject& a, const PlayerTesting::FileObject& b)
                  { return a.localId < b.localId; });
        SerializedFileBuilder builder;
        for (const PlayerTesting::FileObject& entry : objects)
            builder.MapReference(entry.object->GetInstanceID(), 0, entry.localId);
        for (const PlayerTesting::FileObject& entry : objects)
            builder.AddObject(entry.localId, *entry.object);
        return builder.WriteToFile(m_DataFolder + "/" + name);
    }
    // The five preloaded managers and the scripting manager (those listed in `omit` left out);
    // the build lists `levels` and carries the version; with scripting the scripting manager
    // lists the engine's and the game's assemblies, as the player's data has them (made from
    // code instead, it would list none and the scripts would find no engine class).
    std::vector<PlayerTesting::FileObject> Managers(const std::vector<std::string>& levels,
                                                    const std::string& version = "4.6.6f2",
                                                    const std::vector<int32_t>& omit = {})
    {
        std::vector<PlayerTesting::FileObject> objects;
        int64_t local = 1000;
        for (int32_t classId : {ClassID(PlayerSettings), ClassID(InputManager), ClassID(BuildSettings),
                                ClassID(GraphicsSettings), ClassID(QualitySettings), ClassID(MonoManager)})
        {
            if (std::find(omit.begin(), omit.end(), classId) != omit.end())
                continue;
            Object* manager = Make(classId);
            if (classId == ClassID(BuildSettings))
            {
                auto* build = static_cast<Zemra::BuildSettings*>(manager);
                build->levels = levels;
                build->m_Version = version;
                build->usesOnMouseEvents = false;
            }
            if (classId == ClassID(MonoManager) && m_Scripting)
                static_cast<MonoManager*>(manager)->SetAssemblyNames(
                    {"ZemraEngine.dll", "Assembly-CSharp.dll"});
            objects.push_back({manager, local++});
        }
        return objects;
    }

    // A live game object of the running player with a Transform and an active Tracer.
    static Zemra::GameObject* LiveNode(const char* name, PlayerTesting::Tracer** tracer = nullptr)
    {
        Zemra::GameObject* go =
            Zemra::CreateGameObjectWithHideFlags(name, true, 0, {"Transform", "PlayerTracer"});
        auto* behaviour =
            static_cast<PlayerTesting::Tracer*>(go->QueryComponentByExactClassId(ClassID(PlayerTracer)));
        behaviour->m_Label = name;
        if (tracer != nullptr)
            *tracer = behaviour;
        return go;
    }
    static Zemra::GameObject* FindGameObject(const char* name)
    {
        std::vector<Object*> objects;
        FindObjectsOfClassId(ClassID(GameObject), &objects, false);
        for (Object* object : objects)
        {
            if (std::string(object->GetName()) == name)
                return static_cast<Zemra::GameObject*>(object);
        }
        return nullptr;
    }

    std::string m_DataFolder;
    // The other areas' start-up for Start (PlayerStartupOptions::registerAreas).
    std::function<void()> m_RegisterAreas;
    // The player's own scripting start-up (the runtime and the bridge), stopped with the player.
    bool m_Scripting = false;
};
