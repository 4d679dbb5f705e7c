#include "Runtime/GameCode/Tests/ComponentsFixture.h"
#include "Runtime/GameCode/Transform.h"
#include "testing/LogCapture.h"

using namespace Zemra;
using ComponentsTesting::FakeClass;
using ComponentsTesting::FakeScriptLayer;
using ComponentsTesting::ScriptBehaviour;

namespace
{
std::set<int32_t> Ids(std::initializer_list<const char*> names)
{
    std::set<int32_t> ids;
    for (const char* name : names)
        ids.insert(StringToClassId(name));
    return ids;
}
} // namespace

TEST_F(ComponentsTest, TablesReachDerivedClassesAndListOnlyTheNamedMultiples)
{
    EXPECT_EQ(GetComponentRequirements(ClassID(HingeJoint)), Ids({"Rigidbody"}));
    EXPECT_EQ(GetComponentRequirements(ClassID(SkinnedMeshRenderer)), Ids({"Transform"}));
    EXPECT_EQ(GetComponentRequirements(ClassID(HingeJoint2D)), Ids({"Transform", "Rigidbody2D"}));
    EXPECT_EQ(GetComponentRequirements(ClassID(TextMesh)), Ids({"Transform", "MeshRenderer"}));
    EXPECT_EQ(GetComponentRequirements(ClassID(AudioEchoFilter)), Ids({"AudioBehaviour"}));
    EXPECT_TRUE(GetComponentRequirements(ClassID(Transform)).empty());
    EXPECT_EQ(GetComponentConflicts(ClassID(BoxCollider)), Ids({"Rigidbody2D", "Collider2D", "Joint2D"}));
    EXPECT_EQ(GetComponentConflicts(ClassID(SpriteRenderer)), Ids({"MeshFilter", "MeshRenderer"}));
    EXPECT_EQ(GetComponentConflicts(ClassID(CircleCollider2D)),
              Ids({"Rigidbody", "Collider", "Joint", "ConstantForce"}));
    EXPECT_TRUE(GetComponentConflicts(ClassID(Light)).empty());

    EXPECT_TRUE(AllowsMultipleComponents(ClassID(BoxCollider)));
    EXPECT_TRUE(AllowsMultipleComponents(ClassID(MonoBehaviour)));
    EXPECT_FALSE(AllowsMultipleComponents(ClassID(Rigidbody)));
    // Only the listed classes: the 2D joint base and the collider base are not listed.
    EXPECT_FALSE(AllowsMultipleComponents(ClassID(Joint2D)));
    EXPECT_FALSE(AllowsMultipleComponents(ClassID(Collider)));
}

TEST_F(ComponentsTest, CheckedAddFollowsTheTables)
{
    struct Case
    {
        std::vector<const char*> existing;
        const char* add;
        const char* error; // empty: the add succeeds
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{}, "HingeJoint", "", {"Transform", "Rigidbody", "HingeJoint"}},
        {{"BoxCollider"},
         "Rigidbody2D",
         "Can't add component 'Rigidbody2D' to Go because it conflicts with the existing 'BoxCollider' "
         "derived "
         "component!",
         {"Transform", "BoxCollider"}},
        {{"Rigidbody"},
         "Rigidbody",
         "Can't add component 'Rigidbody' to Go because such a component is already added to the game "
         "object!",
         {"Transform", "Rigidbody"}},
        {{"BoxCollider"}, "BoxCollider", "", {"Transform", "BoxCollider", "BoxCollider"}},
        {{}, "TextMesh", "", {"Transform", "MeshRenderer", "TextMesh"}},
        // The required MeshRenderer conflicts with the sprite renderer.
        {{"SpriteRenderer"},
         "TextMesh",
         "Can't add component 'MeshRenderer' to Go because it conflicts with the existing 'SpriteRenderer' "
         "derived "
         "component!",
         {"Transform", "SpriteRenderer"}},
        {{"MeshRenderer"},
         "SpriteRenderer",
         "Can't add component 'SpriteRenderer' to Go because it conflicts with the existing 'MeshRenderer' "
         "derived component!",
         {"Transform", "MeshRenderer"}},
        {{},
         "AudioEchoFilter",
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the "
         "game "
         "object 'Go' first.",
         {"Transform"}},
        {{"AudioSource"}, "AudioEchoFilter", "", {"Transform", "AudioSource", "AudioEchoFilter"}},
        {{},
         "Transform",
         "Can't add component 'Transform' to Go because such a component is already added to the game "
         "object!",
         {"Transform"}},
        {{},
         "Collider",
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is "
         "derived "
         "from 'Collider' instead.",
         {"Transform"}},
        {{},
         "Material",
         "Can't add component because 'Material' is not derived from Component.",
         {"Transform"}},
    };
    for (const Case& c : cases)
    {
        GameObject* go = NewActive("Go");
        for (const char* name : c.existing)
            Add(go, name);
        std::string error;
        Component* added = AddComponent(*go, StringToClassId(c.add), nullptr, error);
        EXPECT_EQ(error, c.error) << c.add;
        EXPECT_EQ(ClassNames(go), c.after) << c.add;
        if (*c.error == '\0')
        {
            ASSERT_NE(added, nullptr) << c.add;
            EXPECT_EQ(added->GetClassID(), StringToClassId(c.add));
            EXPECT_EQ(added->GetGameObjectPtr(), go);
        }
        else
            EXPECT_EQ(added, nullptr) << c.add;
    }
}

TEST_F(ComponentsTest, GeneratedPrefabRefusesComponents)
{
    GameObject* go = NewNode("Prefab");
    go->SetPersistent(true);
    go->SetHideFlags(kNotEditable);
    std::string error;
    EXPECT_EQ(AddComponent(*go, ClassID(Light), nullptr, error), nullptr);
    EXPECT_EQ(error,
              "Can't add component 'Light' to Prefab because the game object is a generated prefab and can "
              "only be modified through an AssetPostprocessor.");
    go->SetPersistent(false);
}

TEST_F(ComponentsTest, CanvasReplacesTheTransformWithARectTransform)
{
    GameObject* root = NewActive("Root");
    GameObject* go = NewNode("Panel", T(root));
    go->SetSelfActiveInternal(false);
    go->Activate();
    T(go)->SetLocalPosition(Vector3f(1, 2, 3));
    const int32_t oldTransform = T(go)->GetInstanceID();

    Component* canvas = Add(go, "Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetClassID(), ClassID(Canvas));
    EXPECT_EQ(ClassNames(go), (std::vector<std::string>{"RectTransform", "Canvas"}));
    Transform* rect = T(go);
    EXPECT_EQ(rect->GetClassID(), ClassID(RectTransform));
    EXPECT_EQ(rect->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(rect->GetParent(), T(root));
    ASSERT_EQ(T(root)->GetChildrenCount(), 1);
    EXPECT_EQ(T(root)->GetChild(0), rect);
    EXPECT_EQ(FindObjectNoLock(oldTransform), nullptr);
}

TEST_F(ComponentsTest, AnAddedComponentIsWokenOnceAfterItIsSetUpAndThenAnnounced)
{
    // The recorder (MeshFilter's ID) logs its awakes and the announcements it hears. Its one
    // wake is made by code (4) and, on an active game object, activated with it (8).
    for (const bool active : {true, false})
    {
        GameObject* go = NewActive("Go");
        go->SetActive(active);
        Events().clear();
        ASSERT_NE(Add(go, "MeshFilter"), nullptr);
        const std::string awake = active ? "awake Go 12" : "awake Go 4";
        EXPECT_EQ(Events(), (std::vector<std::string>{awake, "OnDidAddComponent Go"}))
            << (active ? "active" : "inactive");
    }

    // A rect transform replacing the plain one asks for its driven properties once.
    static int s_Asked;
    s_Asked = 0;
    const UI::ReapplyDrivenPropertiesHook saved = UI::GetReapplyDrivenPropertiesHook();
    UI::SetReapplyDrivenPropertiesHook([](UI::RectTransform&) { ++s_Asked; });
    GameObject* panel = NewActive("Panel");
    Component* rect = Add(panel, "RectTransform");
    UI::SetReapplyDrivenPropertiesHook(saved);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(T(panel), rect);
    EXPECT_EQ(s_Asked, 1);
}

TEST_F(ComponentsTest, UncheckedTransformIsRefusedOnlyNextToAPlainTransform)
{
    GameObject* go = NewActive("Go");
    std::string error;
    EXPECT_EQ(AddComponentUnchecked(*go, ClassID(Transform), nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add a Transform component because one is already added.");
    LogCapture log;
    EXPECT_EQ(AddComponentUnchecked(*go, ClassID(Transform), nullptr, nullptr), nullptr);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(go->GetComponentCount(), 1);

    // Unchecked adds skip the tables: a second Rigidbody goes in.
    Add(go, "Rigidbody");
    EXPECT_NE(AddComponentUnchecked(*go, ClassID(Rigidbody), nullptr, &error), nullptr);
    EXPECT_EQ(go->CountComponentsDerivedFrom(ClassID(Rigidbody)), 2u);
}

TEST_F(ComponentsTest, AddByNameAndCreateWithComponents)
{
    GameObject* go = NewActive("Go");
    std::string error;
    Component* light = AddComponentByName(*go, "ZemraEngine.Light", error);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetClassID(), ClassID(Light));
    EXPECT_EQ(AddComponentByName(*go, "Gizmo", error), nullptr);
    EXPECT_EQ(error, "Can't add component because class 'Gizmo' doesn't exist!");
    EXPECT_EQ(AddComponentByName(*go, "ZemraEngine.Material", error), nullptr);
    EXPECT_EQ(error, "Can't add component because 'Material' is not derived from Component.");

    LogCapture log;
    GameObject* made =
        CreateGameObjectWithComponents("Made", {"Transform", "Gizmo", "Camera", nullptr, "Light"});
    EXPECT_STREQ(made->GetName(), "Made");
    EXPECT_TRUE(made->IsActive());
    EXPECT_EQ(ClassNames(made), (std::vector<std::string>{"Transform", "Camera"}));
    EXPECT_EQ(Messages(log),
              std::vector<std::string>{"Can't add component because class 'Gizmo' doesn't exist!"});

    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, kHideInHierarchy, {"Transform"});
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(hidden->GetComponentAtIndex(0)->GetHideFlags(), static_cast<uint32_t>(kHideInHierarchy));
}

TEST_F(ComponentsTest, RemovalIsRefusedWhileAnotherComponentNeedsIt)
{
    GameObject* go = NewActive("Go");
    Component* hinge = Add(go, "HingeJoint");
    Component* rigidbody = go->QueryComponentByExactClassId(ClassID(Rigidbody));
    const Status rigidbodyRemoval = CanRemoveComponent(*rigidbody);
    EXPECT_FALSE(rigidbodyRemoval);
    EXPECT_EQ(rigidbodyRemoval.Error(), "Can't remove Rigidbody because HingeJoint depends on it");
    const Status transformRemoval = CanRemoveComponent(*T(go));
    EXPECT_FALSE(transformRemoval);
    EXPECT_EQ(
        transformRemoval.Error(),
        "Can't destroy Transform component of 'Go'. If you want to destroy the game object, please call "
        "'Destroy' on the game object instead. Destroying the transform component is not allowed.");
    EXPECT_TRUE(CanRemoveComponent(*hinge));

    // A requirement on an abstract base does not protect the concrete component.
    Component* source = Add(go, "AudioSource");
    Add(go, "AudioEchoFilter");
    EXPECT_TRUE(CanRemoveComponent(*source));

    // Not on a game object: refused without a message.
    auto* loose = static_cast<Component*>(Create(ClassID(Light)));
    const Status looseRemoval = CanRemoveComponent(*loose);
    EXPECT_FALSE(looseRemoval);
    EXPECT_EQ(looseRemoval.Error(), "");
}

// ---------------------------------------------------------------------------------
// Script components through the script layer's answers

class ScriptComponentsTest : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        SetScriptComponentQueries(&m_Scripts);
    }
    FakeClass* Script(const char* name, int32_t monoScript, const FakeClass* parent = nullptr)
    {
        m_Classes.push_back(std::make_unique<FakeClass>());
        FakeClass* klass = m_Classes.back().get();
        klass->name = name;
        klass->nameSpace = "Game";
        klass->monoScript = monoScript;
        klass->parent = parent;
        m_Scripts.scriptClasses.push_back(klass);
        return klass;
    }
    Component* AddScript(GameObject* go, const FakeClass* klass, std::string& error)
    {
        return AddComponent(*go, ClassID(MonoBehaviour), klass, error);
    }

    FakeScriptLayer m_Scripts;
    std::vector<std::unique_ptr<FakeClass>> m_Classes;
};

TEST_F(ScriptComponentsTest, ScriptKindsRefuseWithTheirMessages)
{
    struct Case
    {
        int32_t kind;
        bool editor;
        const char* error;
    };
    const Case cases[] = {
        {-3, true,
         "Can't add script behaviour Bad. The scripts file name does not match the name of the class defined "
         "in the "
         "script!"},
        {-4, true,
         "Can't add script behaviour Bad because it is an editor script. To attach a script it needs to be "
         "outside "
         "the 'Editor' folder."},
        {-5, false, "Can't add script behaviour Bad. The script can't be an interface!"},
        {-4, false, "Can't add script behaviour Bad. The script class can't be abstract!"},
        {-1, false,
         "Script Bad has not finished compilation yet. Please wait until compilation of the script has "
         "finished and "
         "try again."},
        {-6, false, "Can't add script behaviour Bad. Generic MonoBehaviours are not supported!"},
        {-2, false, "Can't add script behaviour Bad. The script needs to derive from MonoBehaviour!"},
    };
    FakeClass* bad = Script("Bad", 900);
    GameObject* go = NewActive("Go");
    for (const Case& c : cases)
    {
        bad->kind = c.kind;
        bad->editorScript = c.editor;
        std::string error;
        EXPECT_EQ(AddScript(go, bad, error), nullptr);
        EXPECT_EQ(error, c.error) << c.kind;
    }
    EXPECT_EQ(go->GetComponentCount(), 1);
}

TEST_F(ScriptComponentsTest, SingleInstanceScriptsRefuseASecondOfTheirKind)
{
    FakeClass* controller = Script("Controller", 901);
    controller->disallowMultiple = true;
    FakeClass* player = Script("PlayerController", 902, controller);
    GameObject* go = NewActive("Go");
    std::string error;
    Component* first = AddScript(go, player, error);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetComponentDisplayName(*first), "PlayerController (Script)");

    EXPECT_EQ(AddScript(go, controller, error), nullptr);
    EXPECT_EQ(error, "Can't add 'Controller' to Go because a 'PlayerController' is already added to the game "
                     "object!\nA GameObject can only contain one 'Controller' component");
    EXPECT_EQ(AddScript(go, player, error), nullptr);
    EXPECT_EQ(error,
              "Can't add 'PlayerController' to Go because a 'PlayerController' is already added to the game "
              "object!\nA GameObject can only contain one 'Controller' component");

    GameObject* other = NewActive("Other");
    AddScript(other, controller, error);
    EXPECT_EQ(AddScript(other, controller, error), nullptr);
    EXPECT_EQ(error,
              "Can't add 'Controller' to Other because a 'Controller' is already added to the game object!");

    // Scripts without the attribute may repeat.
    FakeClass* free = Script("Free", 903);
    EXPECT_NE(AddScript(go, free, error), nullptr);
    EXPECT_NE(AddScript(go, free, error), nullptr);
}

TEST_F(ScriptComponentsTest, RequiredComponentsOfScriptsAreAddedFirst)
{
    const FakeClass* rigidbody = m_Scripts.NativeClass(ClassID(Rigidbody));
    const FakeClass* behaviourClass = m_Scripts.NativeClass(ClassID(Behaviour));
    FakeClass* helper = Script("Helper", 910);
    FakeClass* noScript = Script("Orphan", 0);
    FakeClass* mover = Script("Mover", 911);
    mover->declaresRequired = true;
    mover->required = {nullptr, rigidbody, helper, noScript};

    GameObject* go = NewActive("Go");
    std::string error;
    Component* added = AddScript(go, mover, error);
    EXPECT_EQ(error, "");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ClassNames(go),
              (std::vector<std::string>{"Transform", "Rigidbody", "MonoBehaviour", "MonoBehaviour"}));
    EXPECT_EQ(m_Scripts.GetBehaviourScriptClass(*go->GetComponentAtIndex(2)), helper);
    EXPECT_EQ(m_Scripts.GetBehaviourScriptClass(*added), mover);

    // Present requirements are not added again; a native one matched through its class.
    AddScript(go, mover, error);
    EXPECT_EQ(go->GetComponentCount(), 5);

    // A required native class in the engine namespace goes through the tables.
    FakeClass* flat = Script("Flat", 912);
    flat->declaresRequired = true;
    flat->required = {m_Scripts.NativeClass(ClassID(Rigidbody2D))};
    EXPECT_EQ(AddScript(go, flat, error), nullptr);
    EXPECT_EQ(error,
              "Can't add component 'Rigidbody2D' to Go because it conflicts with the existing 'Rigidbody' "
              "derived component!");

    // Requirements that conflict with each other within one request.
    FakeClass* torn = Script("Torn", 914);
    torn->declaresRequired = true;
    torn->required = {m_Scripts.NativeClass(ClassID(Rigidbody)), m_Scripts.NativeClass(ClassID(Rigidbody2D))};
    GameObject* fresh = NewActive("Fresh");
    EXPECT_EQ(AddScript(fresh, torn, error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Rigidbody2D' to Fresh because it conflicts with the 'Rigidbody' "
                     "derived component!");
    EXPECT_EQ(fresh->GetComponentCount(), 1);

    // A requirement met by any behaviour: the script behaviours already on the game object count.
    FakeClass* needsBehaviour = Script("NeedsBehaviour", 913);
    needsBehaviour->declaresRequired = true;
    needsBehaviour->required = {behaviourClass};
    helper->parent = behaviourClass;
    const int before = go->GetComponentCount();
    EXPECT_NE(AddScript(go, needsBehaviour, error), nullptr);
    EXPECT_EQ(go->GetComponentCount(), before + 1);
}

TEST_F(ScriptComponentsTest, AScriptBehaviourIsWokenOnceAfterItHasItsScript)
{
    FakeClass* mover = Script("Mover", 940);
    std::vector<size_t> awakesBeforeScript;
    m_Scripts.onSetScript = [&](Component& behaviour)
    { awakesBeforeScript.push_back(static_cast<ScriptBehaviour&>(behaviour).awakeModes.size()); };
    GameObject* go = NewActive("Go");
    std::string error;
    auto* added = static_cast<ScriptBehaviour*>(AddScript(go, mover, error));
    ASSERT_NE(added, nullptr) << error;
    EXPECT_EQ(awakesBeforeScript, std::vector<size_t>{0});
    EXPECT_EQ(added->awakeModes,
              std::vector<int32_t>{kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad});
    EXPECT_TRUE(added->IsAddedToManager());
}

TEST_F(ScriptComponentsTest, ScriptThatDestroysItsOwnComponentAnswersNull)
{
    FakeClass* suicidal = Script("Suicidal", 920);
    m_Scripts.onSetScript = [](Component& behaviour)
    {
        GameObject* go = behaviour.GetGameObjectPtr();
        go->RemoveComponentAtIndex(go->GetComponentIndex(&behaviour));
        DeleteObject(&behaviour);
    };
    GameObject* go = NewActive("Go");
    std::string error;
    EXPECT_EQ(AddScript(go, suicidal, error), nullptr);
    EXPECT_EQ(go->GetComponentCount(), 1);
}

TEST_F(ScriptComponentsTest, ScriptsAreFoundByNameThroughTheirMonoScript)
{
    FakeClass* mover = Script("Mover", 930);
    GameObject* go = NewActive("Go");
    std::string error;
    Component* added = AddComponentByName(*go, "Mover", error);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(m_Scripts.GetBehaviourScriptClass(*added), mover);
    EXPECT_EQ(go->GetComponentByClassOrScript(ClassID(MonoBehaviour), 930), added);
    EXPECT_EQ(go->GetComponentByClassOrScript(ClassID(MonoBehaviour), 0), nullptr);
    EXPECT_EQ(go->GetComponentByClassOrScript(ClassID(Component), 0), T(go));
}
