#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Tests/BehaviourFixture.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(BehaviourTest, LifeCycleRunsAwakeEnableLazyStartPassesDisableAndDestroyInOrder)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    MonoBehaviour* behaviour = AddScript(go);
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Awake", "Go.OnEnable"));

    // Start comes with the first delayed-call pass, before any update message.
    Frame(0.02);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Start"));
    RunPasses();
    Frame(0.02);
    RunPasses();
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Update", "Go.FixedUpdate", "Go.LateUpdate", "Go.Update",
                                         "Go.FixedUpdate", "Go.LateUpdate"));

    behaviour->SetEnabled(false);
    RunPasses();
    behaviour->SetEnabled(true);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.OnDisable", "Go.OnEnable"));

    Zemra::DestroyObjectHighLevel(go);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.OnDisable", "Go.OnDestroy"));
}

TEST_F(BehaviourTest, StartRunsLazilyAtTheFirstUpdateAndOnlyOnce)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    AddScript(go);
    TakeCalls();
    RunPasses();
    Frame(0.02);
    RunPasses();
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Start", "Go.Update", "Go.FixedUpdate", "Go.LateUpdate",
                                         "Go.Update", "Go.FixedUpdate", "Go.LateUpdate"));
}

TEST_F(BehaviourTest, DisablingBeforeTheFirstFrameCancelsTheLazyStartAndEnablingSchedulesItAgain)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    MonoBehaviour* behaviour = AddScript(go);
    EXPECT_EQ(m_Calls->GetCallCount(), 1u);
    behaviour->SetEnabled(false);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    Frame(0.02);
    EXPECT_FALSE(behaviour->IsStarted());

    behaviour->SetEnabled(true);
    EXPECT_EQ(m_Calls->GetCallCount(), 1u);
    Frame(0.02);
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    Frame(0.02);
    RunPasses();
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Go.Start"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Go.Awake"), 1);
}

TEST_F(BehaviourTest, AnInactiveGameObjectDefersAwakeUntilActivation)
{
    Zemra::GameObject* go = MakeGameObject("Go", false);
    MonoBehaviour* behaviour = AddScript(go);
    RunPasses();
    Frame(0.02);
    EXPECT_THAT(TakeCalls(), IsEmpty());
    EXPECT_FALSE(behaviour->IsAwakeCalled());

    go->Activate();
    RunPasses();
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Awake", "Go.OnEnable", "Go.Start", "Go.Update", "Go.FixedUpdate",
                                         "Go.LateUpdate"));
}

TEST_F(BehaviourTest, ADisabledBehaviourWakingAfterLoadGetsAwakeButNoEnableNorStart)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    auto* behaviour = static_cast<MonoBehaviour*>(
        CreateObjectByClassId(ClassID(MonoBehaviour), 0, kMemBaseObject, CreateDefault));
    behaviour->SetEnabled(false);
    behaviour->SetScriptFromClass(GameClass("LifeCycle"));
    // Joining the active game object wakes it.
    go->AddComponentInternal(behaviour);
    RunPasses();
    Frame(0.02);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Awake"));
}

TEST_F(BehaviourTest, AnExceptionInAwakeIsLoggedAndLeavesTheBehaviourDisabled)
{
    GameImage::ScriptHook() = [](Object*, const std::string& method)
    {
        if (method == "Awake")
            zrt::RaiseArgumentException("no awake");
    };
    LogCapture log;
    Zemra::GameObject* go = MakeGameObject("Go");
    MonoBehaviour* behaviour = AddScript(go);
    RunPasses();
    Frame(0.02);
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    // OnDisable follows because Awake counts as run once it began.
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Awake", "Go.OnDisable"));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.ContainsText("no awake"));
    EXPECT_EQ(log.Entries()[0].instanceId, behaviour->GetInstanceID());
}

// The passes after a behaviour's first update call it through what its list keeps: exceptions
// are still logged with the behaviour, and changes of its script, its activity or of the other
// behaviours made by the calls themselves are still followed.
TEST_F(BehaviourTest, LaterPassesLogExceptionsAndFollowScriptActivityAndDestructionChanges)
{
    Zemra::GameObject* a = MakeGameObject("A");
    Zemra::GameObject* b = MakeGameObject("B");
    Zemra::GameObject* c = MakeGameObject("C");
    Zemra::GameObject* d = MakeGameObject("D");
    MonoBehaviour* first = AddScript(a);
    MonoBehaviour* second = AddScript(b);
    AddScript(c);
    AddScript(d);
    Frame(0.02);
    RunPasses();
    Frame(0.02);
    RunPasses();
    TakeCalls();

    // A's Update throws in two passes; the others run on.
    GameImage::ScriptHook() = [](Object* behaviour, const std::string& method)
    {
        if (method == "Update" && std::string(behaviour->GetName()) == "A")
            zrt::RaiseArgumentException("no update");
    };
    LogCapture log;
    RunPasses();
    RunPasses();
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.ContainsText("no update"));
    EXPECT_EQ(log.Entries()[0].instanceId, first->GetInstanceID());
    EXPECT_EQ(log.Entries()[1].instanceId, first->GetInstanceID());
    const std::vector<std::string> pass = {"A.Update",      "B.Update",      "C.Update",      "D.Update",
                                           "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "D.FixedUpdate",
                                           "A.LateUpdate",  "B.LateUpdate",  "C.LateUpdate",  "D.LateUpdate"};
    std::vector<std::string> twice = pass;
    twice.insert(twice.end(), pass.begin(), pass.end());
    EXPECT_EQ(TakeCalls(), twice);

    // In A's Update: C's game object goes off and on again (C runs from the next pass on), and D
    // is destroyed. B's script becomes a class that is no behaviour between passes.
    GameImage::ScriptHook() = [c, d](Object* behaviour, const std::string& method)
    {
        if (method != "Update" || std::string(behaviour->GetName()) != "A")
            return;
        c->SetActive(false);
        c->SetActive(true);
        Zemra::DestroyObjectHighLevel(d);
    };
    RunPasses();
    GameImage::ScriptHook() = nullptr;
    second->SetScriptFromClass(GameClass("Helper")); // no behaviour class: no instance
    RunPasses();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("A.Update", "C.OnDisable", "C.OnEnable", "D.OnDisable", "D.OnDestroy", "B.Update",
                            "A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.LateUpdate", "B.LateUpdate",
                            "C.LateUpdate", "B.OnDisable", "A.Update", "C.Update", "A.FixedUpdate",
                            "C.FixedUpdate", "A.LateUpdate", "C.LateUpdate"));
}

TEST_F(BehaviourTest, DestroyingItselfInsideOnDestroyIsRefusedAndOnDestroyRunsOnce)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    MonoBehaviour* behaviour = AddScript(go);
    GameImage::ScriptHook() = [](Object* native, const std::string& method)
    {
        if (method == "OnDestroy")
            Zemra::DestroyObjectHighLevel(native);
    };
    LogCapture log;
    Zemra::DestroyObjectHighLevel(behaviour);
    EXPECT_EQ(FindObjectNoLock(go->GetInstanceID()), go);
    const std::vector<std::string> calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Go.OnDestroy"), 1);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "Destroying object multiple times"));
}

TEST_F(BehaviourTest, InvokeRunsOnceInvokeRepeatingRepeatsAndCancelMatchesTheNameOnly)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    MonoBehaviour* behaviour = AddScript(go);
    Frame(0.02);
    TakeCalls();

    behaviour->Invoke("Tick", 0.05f);
    behaviour->InvokeRepeating("OnEnable", 0.05f, 0.0f); // rate 0: once, like Invoke
    behaviour->InvokeRepeating("Update", 0.1f, 0.1f);
    behaviour->InvokeRepeating("Tick", 0.1f, 0.1f);
    behaviour->CancelInvoke("Tick");
    for (int i = 0; i < 4; ++i)
        Frame(0.1);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.OnEnable", "Go.Update", "Go.Update", "Go.Update"));

    behaviour->CancelInvokeAll();
    Frame(0.1);
    EXPECT_THAT(TakeCalls(), IsEmpty());
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);

    EXPECT_THROW(behaviour->InvokeRepeating("Tick", 0.0f, 0.000001f), zrt::ManagedException);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

TEST_F(BehaviourTest, InvokeOfAMethodWithParametersOrOfADestroyedBehaviourCallsNothing)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    MonoBehaviour* behaviour = AddScript(go);
    Frame(0.02);
    TakeCalls();
    behaviour->Invoke("Ping", 0.0f);
    behaviour->Invoke("Tick", 0.05f);
    Zemra::DestroyObjectHighLevel(behaviour);
    TakeCalls();
    Frame(0.1);
    EXPECT_THAT(TakeCalls(), IsEmpty());
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

TEST_F(BehaviourTest, AClassThatIsNoScriptLeavesTheBehaviourWithoutInstanceAndWarns)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    auto* behaviour = static_cast<MonoBehaviour*>(
        CreateObjectByClassId(ClassID(MonoBehaviour), 0, kMemBaseObject, CreateDefault));
    go->AddComponentInternal(behaviour);
    LogCapture log;
    behaviour->SetScriptFromClass(GameClass("Helper"));
    EXPECT_EQ(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(behaviour->GetScriptType(), kScriptTypeNotDerived);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeWarning, "The class named 'Helper' is not derived from MonoBehaviour"));

    behaviour->AwakeAfterLoad(0);
    RunPasses();
    EXPECT_THAT(TakeCalls(), IsEmpty());

    log.Clear();
    auto* scriptless = static_cast<MonoBehaviour*>(
        CreateObjectByClassId(ClassID(MonoBehaviour), 0, kMemBaseObject, CreateDefault));
    scriptless->SetScript(0);
    scriptless->SetScriptFromClass(nullptr);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(LogModeWarning, "The referenced script on this Behaviour is missing!"));
}

TEST_F(BehaviourTest, AScriptAddedByNameFindsItsMonoScriptAndUsesIt)
{
    MonoScript* script = CreateMonoScriptObject(GameClass("LateLifeCycle"));
    ASSERT_NE(script, nullptr);
    Zemra::GameObject* go = MakeGameObject("Go");
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(Zemra::AddComponentByName(*go, "LateLifeCycle", error));
    ASSERT_NE(behaviour, nullptr) << error;
    EXPECT_EQ(behaviour->GetScriptInstanceID(), script->GetInstanceID());
    EXPECT_EQ(behaviour->GetScriptCache(), script->GetScriptCache());
    EXPECT_EQ(behaviour->GetScriptFullClassName(), "LateLifeCycle");
    EXPECT_EQ(Zemra::GetObjectDescriptionString(behaviour), "Go (LateLifeCycle)");
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Awake", "Go.OnEnable"));
}

TEST_F(BehaviourTest, AScriptThatDestroysItselfInAwakeWhileBeingAddedIsAnsweredAsNone)
{
    GameImage::ScriptHook() = [](Object* native, const std::string& method)
    {
        if (method == "Awake")
            Zemra::DestroyObjectHighLevel(native);
    };
    Zemra::GameObject* go = MakeGameObject("Go");
    std::string error;
    EXPECT_EQ(Zemra::AddComponent(*go, ClassID(MonoBehaviour), GameClass("LifeCycle"), error), nullptr);
    GameImage::ScriptHook() = nullptr;
    EXPECT_EQ(error, "");
    EXPECT_EQ(go->GetComponentCount(), 1);
    EXPECT_THAT(TakeCalls(), ElementsAre("Go.Awake", "Go.OnDisable", "Go.OnDestroy"));
}

TEST_F(BehaviourTest, NameFollowsTheGameObjectOrIsKeptWithoutOne)
{
    Zemra::GameObject* go = MakeGameObject("Go");
    MonoBehaviour* attached = AddScript(go);
    attached->SetName("Renamed");
    EXPECT_STREQ(go->GetName(), "Renamed");

    auto* standalone = static_cast<MonoBehaviour*>(
        CreateObjectByClassId(ClassID(MonoBehaviour), 0, kMemBaseObject, CreateDefault));
    standalone->SetName("Settings");
    EXPECT_STREQ(standalone->GetName(), "Settings");
}

TEST_F(BehaviourTest, EnabledCurveValuesNearZeroDisableAndOthersEnable)
{
    MonoBehaviourPropertyBinding* binding = GetMonoBehaviourPropertyBinding();
    ASSERT_NE(binding, nullptr);
    Zemra::GameObject* go = MakeGameObject("Go");
    MonoBehaviour* behaviour = AddScript(go);
    const struct
    {
        float value;
        bool enabled;
    } cases[] = {{0.0005f, false}, {0.5f, true},  {-0.0005f, false},
                 {-0.5f, true},    {0.0f, false}, {1.0f, true}};
    for (const auto& c : cases)
    {
        binding->SetFloatValue(behaviour, c.value);
        EXPECT_EQ(behaviour->GetEnabled(), c.enabled) << c.value;
        EXPECT_EQ(binding->GetFloatValue(behaviour), c.enabled ? 1.0f : 0.0f) << c.value;
    }
    EXPECT_TRUE(binding->GenerateBinding("m_Enabled", false));
    EXPECT_FALSE(binding->GenerateBinding("m_enabled", false));
    EXPECT_FALSE(binding->GenerateBinding("m_Enabled", true));
    EXPECT_EQ(binding->GetValueType(), 100001);
}

TEST_F(BehaviourTest, EngineMessagesReachScriptMethodsWithTheirArgumentAndRespectTheEnabledOption)
{
    RegisterBuiltinMessages();
    InitMessageHandlerTable();
    RegisterDynamicMessageHandler(ClassID(MonoBehaviour), &MonoBehaviour::HandleMessage,
                                  &MonoBehaviour::HasMessageHandler);
    BuildMessageHandlerTable();
    Zemra::GameObject* go = MakeGameObject("Go");
    MonoBehaviour* behaviour = AddScript(go);
    TakeCalls();

    MessageData pause = MessageData::FromBool(true);
    go->SendMessage(kOnApplicationPause, pause);
    MessageData level = MessageData::FromInt(3);
    go->SendMessage(kOnLevelWasLoaded, level);
    MessageData none;
    go->SendMessage(kOnWillRenderObject, none);
    const std::vector<std::string> enabled = TakeCalls();
    behaviour->SetEnabled(false);
    TakeCalls();
    // Sent only to enabled scripts.
    go->SendMessage(kOnWillRenderObject, none);
    go->SendMessage(kOnTransformParentChanged, none);
    const std::vector<std::string> disabled = TakeCalls();

    EXPECT_EQ(behaviour->GetSupportedMessages(), 16u);
    CleanupMessageHandlerTable();
    EXPECT_THAT(enabled,
                ElementsAre("Go.OnApplicationPause:1", "Go.OnLevelWasLoaded:3", "Go.OnWillRenderObject"));
    EXPECT_THAT(disabled, ElementsAre("Go.OnTransformParentChanged"));
}

TEST_F(BehaviourTest, ABehaviourReadFromAFileGetsItsScriptInstanceAndWritesTheSameBytes)
{
    const std::vector<uint8_t> behaviourBytes =
        ByteStreamBuilder().PPtr(0, 0).U8(0).Align4().PPtr(0, 1).String("Settings").Align4().Data();
    SerializedFileBuilder file;
    file.AddObject(1, ClassID(MonoScript),
                   ByteStreamBuilder()
                       .String("LifeCycle")
                       .I32(0)
                       .U32(0)
                       .String("LifeCycle")
                       .String("")
                       .String("Assembly-CSharp.dll")
                       .Bool(false)
                       .Data());
    file.AddObject(2, ClassID(MonoBehaviour), behaviourBytes);
    ASSERT_TRUE(file.WriteToFile(m_DataFolder + "/sharedassets0.assets"));
    const int32_t id = GetPersistentManager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 2);
    auto* behaviour = dynamic_cast<MonoBehaviour*>(PPtrToObject(id));
    ASSERT_NE(behaviour, nullptr);
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_EQ(Scripting::ObjectGetClass(behaviour->GetInstance()), GameImage::LifeCycle::StaticClass());
    EXPECT_EQ(behaviour->GetScriptInstanceID(),
              GetPersistentManager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 1));
    EXPECT_STREQ(behaviour->GetName(), "Settings");
    EXPECT_FALSE(behaviour->GetEnabled());
    // No game object and a behaviour script: no message yet.
    EXPECT_THAT(TakeCalls(), IsEmpty());

    // Written back: the same layout (the script reference's bytes depend on the target
    // file's references and are left out).
    SerializedFileBuilder again;
    std::vector<uint8_t> written = again.AddObject(2, *behaviour).bytes;
    ASSERT_EQ(written.size(), behaviourBytes.size());
    std::vector<uint8_t> expected = behaviourBytes;
    for (std::vector<uint8_t>* bytes : {&written, &expected})
        bytes->erase(bytes->begin() + 12, bytes->begin() + 20);
    EXPECT_EQ(written, expected);
}

// A script reference that names an object other than a script (itself, another behaviour: a
// data file swapped for another) is damage: the read is refused with the file and the field
// named, and the file counts as damaged. A reference to nothing is only a missing script.
TEST_F(BehaviourTest, AScriptReferenceToAnObjectThatIsNoScriptMarksTheFileDamaged)
{
    struct Case
    {
        int32_t scriptLocalId;
        bool damaged;
    };
    const Case cases[] = {{2, true}, {3, true}, {9, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scriptLocalId);
        const std::string name = "sharedassets" + std::to_string(c.scriptLocalId) + ".assets";
        SerializedFileBuilder file;
        file.AddObject(2, ClassID(MonoBehaviour),
                       ByteStreamBuilder()
                           .PPtr(0, 0)
                           .U8(1)
                           .Align4()
                           .PPtr(0, c.scriptLocalId)
                           .String("B")
                           .Align4()
                           .Data());
        file.AddObject(
            3, ClassID(MonoBehaviour),
            ByteStreamBuilder().PPtr(0, 0).U8(1).Align4().PPtr(0, 0).String("Other").Align4().Data());
        ASSERT_TRUE(file.WriteToFile(m_DataFolder + "/" + name));
        const int32_t id = GetPersistentManager().GetInstanceIDForPathAndLocalID(name, 2);
        LogCapture log;
        auto* behaviour = dynamic_cast<MonoBehaviour*>(PPtrToObject(id));
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->GetInstance(), nullptr);
        EXPECT_EQ(GetPersistentManager().FindDataFileDamage(name).empty(), !c.damaged);
        EXPECT_EQ(
            log.Contains(LogModeError, "m_Script: names an object of class MonoBehaviour, not a script"),
            c.damaged);
        EXPECT_TRUE(log.Contains(LogModeWarning, "The referenced script on this Behaviour is missing!"));
    }
}

TEST_F(BehaviourTest, AScriptableObjectWakesWithoutAGameObjectAndIsDisabledBeforeUnloadAndDestruction)
{
    MonoScript* script = CreateMonoScriptObject(GameClass("SettingsAsset"));
    auto* asset = static_cast<MonoBehaviour*>(
        CreateObjectByClassId(ClassID(MonoBehaviour), 0, kMemBaseObject, CreateDefault));
    asset->SetName("Prefs");
    asset->SetScript(script->GetInstanceID());
    EXPECT_EQ(asset->GetScriptType(), kScriptTypeScriptableObject);
    asset->ResetAndAwake();
    EXPECT_THAT(TakeCalls(), ElementsAre("Prefs.Awake", "Prefs.OnEnable"));

    EXPECT_TRUE(asset->WillUnloadScriptableObject());
    EXPECT_THAT(TakeCalls(), ElementsAre("Prefs.OnDisable"));
    Zemra::DestroyObjectHighLevel(asset);
    EXPECT_THAT(TakeCalls(), ElementsAre("Prefs.OnDisable"));
}

TEST_F(BehaviourTest, AnAwakeThatMakesAnotherScriptedObjectOrDestroysItsOwnGameObject)
{
    // The object made inside Awake wakes and enables at once; both start and update together.
    bool made = false;
    GameImage::ScriptHook() = [&made](Object*, const std::string& method)
    {
        if (method == "Awake" && !made)
        {
            made = true;
            AddScript(MakeGameObject("Child"));
        }
    };
    AddScript(MakeGameObject("Go"));
    GameImage::ScriptHook() = nullptr;
    Frame(0.02);
    RunPasses();
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Go.Awake", "Child.Awake", "Child.OnEnable", "Go.OnEnable", "Go.Start",
                            "Child.Start", "Go.Update", "Child.Update", "Go.FixedUpdate", "Child.FixedUpdate",
                            "Go.LateUpdate", "Child.LateUpdate"));

    // The whole game object goes from inside the Awake of the script being added.
    GameImage::ScriptHook() = [](Object* native, const std::string& method)
    {
        if (method == "Awake")
            Zemra::DestroyObjectHighLevel(static_cast<MonoBehaviour*>(native)->GetGameObjectPtr());
    };
    Zemra::GameObject* doomed = MakeGameObject("Doomed");
    std::string error;
    EXPECT_EQ(Zemra::AddComponent(*doomed, ClassID(MonoBehaviour), GameClass("LifeCycle"), error), nullptr);
    GameImage::ScriptHook() = nullptr;
    EXPECT_THAT(TakeCalls(), ElementsAre("Doomed.Awake", "Doomed.OnDisable", "Doomed.OnDestroy"));
    Frame(0.02);
    RunPasses();
    EXPECT_THAT(TakeCalls(), ::testing::Not(::testing::Contains(::testing::StartsWith("Doomed."))));
}

// A method that Invoke calls ends the calls of its own behaviour from inside the call: the
// repeating call and the other call due in the same pass are not called again.
TEST_F(BehaviourTest, AnInvokedMethodThatCancelsOrDestroysFromInsideEndsItsCalls)
{
    enum class End
    {
        CancelByName,
        CancelAll,
        DestroyBehaviour,
        DestroyGameObject
    };
    for (const End end : {End::CancelByName, End::CancelAll, End::DestroyBehaviour, End::DestroyGameObject})
    {
        SCOPED_TRACE(static_cast<int>(end));
        Zemra::GameObject* go = MakeGameObject("Go");
        MonoBehaviour* behaviour = AddScript(go);
        Frame(0.02);
        TakeCalls();
        // Both due in the same pass; "Update" comes first.
        behaviour->InvokeRepeating("Update", 0.05f, 0.05f);
        behaviour->Invoke("OnEnable", 0.05f);
        bool ended = false;
        GameImage::ScriptHook() = [&](Object*, const std::string& method)
        {
            if (method != "Update" || ended)
                return;
            ended = true;
            if (end == End::CancelByName)
                behaviour->CancelInvoke("Update");
            else if (end == End::CancelAll)
                behaviour->CancelInvokeAll();
            else if (end == End::DestroyBehaviour)
                Zemra::DestroyObjectHighLevel(behaviour);
            else
                Zemra::DestroyObjectHighLevel(go);
        };
        for (int i = 0; i < 3; ++i)
            Frame(0.05);
        GameImage::ScriptHook() = nullptr;
        const std::vector<std::string> calls = TakeCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Go.Update"), 1);
        const bool othersLeft = end == End::CancelByName;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Go.OnEnable"), othersLeft ? 1 : 0);
        if (end == End::CancelByName || end == End::CancelAll)
            Zemra::DestroyObjectHighLevel(go);
        TakeCalls();
        EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    }
}
