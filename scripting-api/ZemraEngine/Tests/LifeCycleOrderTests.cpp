// The order of a game behaviour's life-cycle messages in the real player loop: loaded with a
// level, made from code, copied, made inside another's messages, switched off and on, added,
// removed and destroyed at run time, kept across a level load or gone with its scene, and at
// quit. Each case records the messages every behaviour gets, in order.

#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "scripting-api/ZemraEngine/Tests/ScriptedPlayerTest.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"

#include <gmock/gmock.h>

#include <functional>
#include <map>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ZemraEngine;

namespace
{
std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

// What a probe does after recording a message, keyed "<game object>.<message>".
std::map<std::string, std::function<void(ZemraEngine::MonoBehaviour*)>>& Actions()
{
    static std::map<std::string, std::function<void(ZemraEngine::MonoBehaviour*)>> actions;
    return actions;
}

// Records each life-cycle message as "<game object>.<message>", then runs its action.
class Probe : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(Probe, MonoBehaviour)
public:
    void Awake() { Note("Awake"); }
    void OnEnable() { Note("OnEnable"); }
    void Start() { Note("Start"); }
    void Update() { Note("Update"); }
    void LateUpdate() { Note("LateUpdate"); }
    void OnDisable() { Note("OnDisable"); }
    void OnDestroy() { Note("OnDestroy"); }
    void OnApplicationQuit() { Note("OnApplicationQuit"); }
    void OnLevelWasLoaded(int32_t) { Note("OnLevelWasLoaded"); }
    void Ping() { Note("Ping"); }
    void Note(const char* message)
    {
        const std::string key = gameObject()->name() + "." + message;
        Messages().push_back(key);
        const auto action = Actions().find(key);
        if (action == Actions().end())
            return;
        // A copy: the action may take itself out.
        const std::function<void(ZemraEngine::MonoBehaviour*)> run = action->second;
        run(this);
    }
};
} // namespace

ZRT_BEGIN_CLASS(Probe, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Awake);
    ZRT_METHOD(OnEnable);
    ZRT_METHOD(Start);
    ZRT_METHOD(Update);
    ZRT_METHOD(LateUpdate);
    ZRT_METHOD(OnDisable);
    ZRT_METHOD(OnDestroy);
    ZRT_METHOD(OnApplicationQuit);
    ZRT_METHOD(OnLevelWasLoaded);
    ZRT_METHOD(Ping);
ZRT_END_CLASS()

namespace
{
// The player on a first scene with no script, and a level "Stage" whose game objects carry
// probes: "Stage" with its children "Actor", "Hidden" (switched off in the level), "Resting"
// (its probe disabled in the level) and, under "Actor", "Prop", written in that order.
class LifeCycleOrderTest : public ScriptedPlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        Messages().clear();
        Actions().clear();
        m_Scripting = true;
        zrt::RegisterClasses<Probe>();
        BeginWriting();
        std::vector<PlayerTesting::FileObject> main = Managers({"Assets/Main.scene", "Assets/Stage.scene"});
        int64_t local = 1;
        AddHierarchy(Node("Main"), main, local);
        ASSERT_TRUE(WriteFile("mainData", main));

        auto* script = static_cast<MonoScript*>(Make(ClassID(MonoScript)));
        script->Init(std::string(), "Probe", std::string(), zrt::kGameAssemblyName, false);
        Zemra::GameObject* stage = ProbeNode("Stage", *script);
        Zemra::GameObject* actor = ProbeNode("Actor", *script, stage);
        ProbeNode("Hidden", *script, stage)->SetSelfActiveInternal(false);
        Zemra::GameObject* resting = ProbeNode("Resting", *script, stage);
        static_cast<::MonoBehaviour*>(resting->GetComponentAtIndex(2))->SetEnabled(false);
        ProbeNode("Prop", *script, actor);
        std::vector<PlayerTesting::FileObject> level = {{script, 1}};
        local = 2;
        AddHierarchy(stage, level, local);
        ASSERT_TRUE(WriteFile("level0", level));
        EndWriting();
        ASSERT_NO_FATAL_FAILURE(StartScriptedPlayer());
    }
    void TearDown() override
    {
        Actions().clear();
        if (!m_ShutDown)
            (void)PlayerShutdown();
        PlayerTest::TearDown();
    }

    // A game object of the level file with a probe behaviour of the script (after the fixture's
    // Transform and tracer).
    static Zemra::GameObject* ProbeNode(const char* name, MonoScript& script,
                                        Zemra::GameObject* parent = nullptr)
    {
        Zemra::GameObject* go = Node(name, parent);
        auto* behaviour = static_cast<::MonoBehaviour*>(Make(ClassID(MonoBehaviour)));
        // No script runtime runs while writing: only the reference to the script is kept.
        behaviour->SetScript(script.GetInstanceID());
        go->AttachComponent(behaviour);
        return go;
    }

    static std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(Messages());
        return taken;
    }
    static GameObject* WithProbe(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = GameObject::New(name);
        if (parent != nullptr)
            go->transform()->set_parent(parent->transform());
        go->AddComponent<Probe>();
        return go;
    }
    static Probe* ProbeOf(GameObject* go) { return go->GetComponent<Probe>(); }
    bool m_ShutDown = false;
};

// A level's behaviours wake in the order of the file, each Awake followed by its OnEnable; one
// switched off in the level wakes only when it is switched on, a disabled one gets its Awake and
// nothing else. The level's notice reaches every active game object (the disabled probe's too),
// and every started one gets Start before its first Update, in the frame that integrated the
// level.
TEST_F(LifeCycleOrderTest, ALevelsBehavioursWakeInFileOrderAndStartBeforeTheirFirstUpdate)
{
    Application::LoadLevel(zrt::String::New("Stage"));
    Frame();
    EXPECT_THAT(Take(),
                ElementsAre("Stage.Awake", "Stage.OnEnable", "Actor.Awake", "Actor.OnEnable", "Prop.Awake",
                            "Prop.OnEnable", "Resting.Awake", "Stage.OnLevelWasLoaded",
                            "Actor.OnLevelWasLoaded", "Prop.OnLevelWasLoaded", "Resting.OnLevelWasLoaded",
                            "Stage.Start", "Actor.Start", "Prop.Start", "Stage.Update", "Actor.Update",
                            "Prop.Update", "Stage.LateUpdate", "Actor.LateUpdate", "Prop.LateUpdate"));

    GameObject* hidden = GameObject::Find("Stage/Hidden");
    EXPECT_EQ(hidden, nullptr);
    GameObject* stage = GameObject::Find("Stage");
    ASSERT_NE(stage, nullptr);
    hidden = stage->transform()->Find("Hidden")->gameObject();
    hidden->SetActive(true);
    ProbeOf(stage->transform()->Find("Resting")->gameObject())->set_enabled(true);
    EXPECT_THAT(Take(), ElementsAre("Hidden.Awake", "Hidden.OnEnable", "Resting.OnEnable"));
    Frame();
    const std::vector<std::string> frame = Take();
    ASSERT_GE(frame.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(frame.begin(), frame.begin() + 2),
                ElementsAre("Hidden.Start", "Resting.Start"));

    // Switched off, the deepest game objects first; switched on again, the level's behaviours
    // (their instance IDs rising in file order) are enabled latest in the file first.
    stage->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("Prop.OnDisable", "Actor.OnDisable", "Hidden.OnDisable",
                                    "Resting.OnDisable", "Stage.OnDisable"));
    stage->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("Resting.OnEnable", "Hidden.OnEnable", "Prop.OnEnable", "Actor.OnEnable",
                                    "Stage.OnEnable"));
}
// Made from code: Awake and OnEnable at once, Start in the next delayed-call pass, before the
// first Update. Made in another's Update: Start in the pass after the Update pass, then its
// LateUpdate in that frame and its first Update in the next. Made in another's Awake or Start:
// its Awake and OnEnable inside that message.
TEST_F(LifeCycleOrderTest, ABehaviourMadeAnywhereStartsOnceBeforeItsFirstUpdate)
{
    WithProbe("A");
    EXPECT_THAT(Take(), ElementsAre("A.Awake", "A.OnEnable"));
    Frame();
    EXPECT_THAT(Take(), ElementsAre("A.Start", "A.Update", "A.LateUpdate"));

    Actions()["A.Update"] = [](ZemraEngine::MonoBehaviour*)
    {
        Actions().erase("A.Update");
        WithProbe("B");
    };
    Frame();
    EXPECT_THAT(Take(),
                ElementsAre("A.Update", "B.Awake", "B.OnEnable", "B.Start", "A.LateUpdate", "B.LateUpdate"));
    Frame();
    EXPECT_THAT(Take(), ElementsAre("A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"));
    ZemraEngine::Object::DestroyImmediate(GameObject::Find("B"));
    Take();

    Actions()["C.Awake"] = [](ZemraEngine::MonoBehaviour*) { WithProbe("D"); };
    Actions()["C.Start"] = [](ZemraEngine::MonoBehaviour*) { WithProbe("E"); };
    WithProbe("C");
    EXPECT_THAT(Take(), ElementsAre("C.Awake", "D.Awake", "D.OnEnable", "C.OnEnable"));
    Frame();
    // E, made in the start-of-frame pass, starts in the first pass after it (a fixed step's).
    EXPECT_THAT(Take(), ElementsAre("C.Start", "E.Awake", "E.OnEnable", "D.Start", "E.Start", "A.Update",
                                    "C.Update", "D.Update", "E.Update", "A.LateUpdate", "C.LateUpdate",
                                    "D.LateUpdate", "E.LateUpdate"));

    // A copy wakes as it is made and starts in the next pass.
    GameObject* a = GameObject::Find("A");
    Actions().clear();
    for (const char* name : {"C", "D", "E"})
        ZemraEngine::Object::DestroyImmediate(GameObject::Find(name));
    Take();
    ASSERT_NE(ZemraEngine::Object::Instantiate(a), nullptr);
    EXPECT_THAT(Take(), ElementsAre("A(Clone).Awake", "A(Clone).OnEnable"));
    Frame();
    EXPECT_THAT(Take(), ElementsAre("A(Clone).Start", "A.Update", "A(Clone).Update", "A.LateUpdate",
                                    "A(Clone).LateUpdate"));
}

// Switched on, a hierarchy that was off from the start wakes after the whole pass (each Awake
// with its OnEnable); switched off, the deepest game object is disabled first; switched on
// again, only OnEnable runs. Moving a child under a switched-off parent disables it.
// Disabling before the first frame holds Start back until the behaviour is enabled again.
TEST_F(LifeCycleOrderTest, SwitchingOffAndOnWakesOnceStartsOnceAndDisablesTheDeepestFirst)
{
    GameObject* parent = GameObject::New("P");
    parent->SetActive(false);
    parent->AddComponent<Probe>();
    WithProbe("Q", parent);
    EXPECT_THAT(Take(), IsEmpty());
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("P.Awake", "P.OnEnable", "Q.Awake", "Q.OnEnable"));
    Frame();
    EXPECT_THAT(Take(),
                ElementsAre("P.Start", "Q.Start", "P.Update", "Q.Update", "P.LateUpdate", "Q.LateUpdate"));
    parent->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("Q.OnDisable", "P.OnDisable"));
    Frame();
    EXPECT_THAT(Take(), IsEmpty());
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("P.OnEnable", "Q.OnEnable"));

    GameObject* child = parent->transform()->Find("Q")->gameObject();
    GameObject* off = GameObject::New("Off");
    off->SetActive(false);
    child->transform()->set_parent(off->transform());
    EXPECT_THAT(Take(), ElementsAre("Q.OnDisable"));
    child->transform()->set_parent(nullptr);
    EXPECT_THAT(Take(), ElementsAre("Q.OnEnable"));

    GameObject* late = WithProbe("Late");
    ProbeOf(late)->set_enabled(false);
    Frame();
    EXPECT_THAT(Take(), ElementsAre("Late.Awake", "Late.OnEnable", "Late.OnDisable", "P.Update", "Q.Update",
                                    "P.LateUpdate", "Q.LateUpdate"));
    ProbeOf(late)->set_enabled(true);
    Frame();
    EXPECT_THAT(Take(), ElementsAre("Late.OnEnable", "Late.Start", "P.Update", "Q.Update", "Late.Update",
                                    "P.LateUpdate", "Q.LateUpdate", "Late.LateUpdate"));

    // A panel that switches its game object off in its own Awake: it entered its managers
    // before its Awake, so it leaves them with OnDisable, and never saw OnEnable.
    for (GameObject* go : {parent, off, late, child})
        ZemraEngine::Object::DestroyImmediate(go);
    Take();
    Actions()["Panel.Awake"] = [](ZemraEngine::MonoBehaviour* self) { self->gameObject()->SetActive(false); };
    GameObject* panel = WithProbe("Panel");
    Actions().clear();
    EXPECT_THAT(Take(), ElementsAre("Panel.Awake", "Panel.OnDisable"));
    Frame();
    EXPECT_THAT(Take(), IsEmpty());
    panel->SetActive(true);
    Frame();
    EXPECT_THAT(Take(), ElementsAre("Panel.OnEnable", "Panel.Start", "Panel.Update", "Panel.LateUpdate"));
}

// Destroy disables the game object's behaviours and its children's at once and destroys them
// after the Update pass (OnDestroy the parent's first), messages reaching them until then;
// destroyed in its own Awake, a behaviour never starts. A component added to a game object
// that is off gets nothing until it is switched on; removed then, it is disabled and destroyed
// at once.
TEST_F(LifeCycleOrderTest, DestroyingDisablesAtOnceAndEndsAfterTheUpdatePass)
{
    GameObject* parent = WithProbe("P");
    WithProbe("Q", parent);
    Frame();
    Take();
    // Until it goes, a message still reaches the disabled behaviour.
    Actions()["P.Update"] = [parent](ZemraEngine::MonoBehaviour* self)
    {
        ZemraEngine::Object::Destroy(parent);
        self->SendMessage("Ping");
    };
    Frame();
    EXPECT_THAT(Take(), ElementsAre("P.Update", "P.OnDisable", "Q.OnDisable", "P.Ping", "P.OnDestroy",
                                    "Q.OnDestroy"));
    Actions().clear();

    Actions()["G.Awake"] = [](ZemraEngine::MonoBehaviour* self)
    { ZemraEngine::Object::Destroy(self->gameObject()); };
    WithProbe("G");
    EXPECT_THAT(Take(), ElementsAre("G.Awake", "G.OnDisable"));
    Frame();
    Frame();
    EXPECT_THAT(Take(), ElementsAre("G.OnDestroy"));
    Actions().clear();

    GameObject* hidden = GameObject::New("Hidden");
    hidden->SetActive(false);
    ZemraEngine::Object::DestroyImmediate(hidden->AddComponent<Probe>());
    EXPECT_THAT(Take(), IsEmpty());
    Probe* probe = hidden->AddComponent<Probe>();
    hidden->SetActive(true);
    ZemraEngine::Object::DestroyImmediate(probe);
    EXPECT_THAT(Take(),
                ElementsAre("Hidden.Awake", "Hidden.OnEnable", "Hidden.OnDisable", "Hidden.OnDestroy"));
    Frame();
    EXPECT_THAT(Take(), IsEmpty());
}

// A replacing level load ends the scene (each game object disabled, then destroyed) and keeps
// what DontDestroyOnLoad named, which gets the level's notice and goes on running; quitting
// tells everyone, then disables and destroys what is left.
TEST_F(LifeCycleOrderTest, ALevelLoadEndsTheSceneButTheKeptAndQuitEndsEveryone)
{
    WithProbe("Scene");
    GameObject* kept = WithProbe("Kept");
    ZemraEngine::Object::DontDestroyOnLoad(kept);
    Frame();
    Take();
    Application::LoadLevel(zrt::String::New("Stage"));
    Frame();
    std::vector<std::string> load = Take();
    ASSERT_GE(load.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(load.begin(), load.begin() + 2),
                ElementsAre("Scene.OnDisable", "Scene.OnDestroy"));
    EXPECT_EQ(std::count(load.begin(), load.end(), "Kept.OnLevelWasLoaded"), 1);
    EXPECT_EQ(std::count(load.begin(), load.end(), "Kept.Update"), 1);
    EXPECT_EQ(std::count_if(load.begin(), load.end(),
                            [](const std::string& m) { return m.rfind("Scene.", 0) == 0; }),
              2);
    EXPECT_EQ(std::count(load.begin(), load.end(), "Kept.OnDisable"), 0);

    ZemraEngine::Object::Destroy(GameObject::Find("Stage"));
    Frame();
    Frame();
    Take();
    m_ShutDown = true;
    EXPECT_TRUE(PlayerShutdown());
    EXPECT_THAT(Take(), ElementsAre("Kept.OnApplicationQuit", "Kept.OnDisable", "Kept.OnDestroy"));
}
} // namespace
