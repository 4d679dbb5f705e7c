#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Tests/ComponentsFixture.h"
#include "Runtime/GameCode/Transform.h"

using namespace Zemra;

namespace
{
std::vector<std::string> FoundNames(const std::vector<GameObject*>& gameObjects)
{
    std::vector<std::string> names;
    for (GameObject* go : gameObjects)
        names.push_back(go->GetName());
    return names;
}

std::vector<std::string> Owners(const DynamicArrayPtr& components)
{
    std::vector<std::string> names;
    for (Object* object : components)
        names.push_back(std::string(object->GetName()) + "." + object->GetClassName());
    return names;
}
} // namespace

using GameObjectSearchTest = ComponentsTest;

TEST_F(GameObjectSearchTest, BroadcastReachesOnlyWhatIsStillAliveAndActiveAtItsTurn)
{
    // Ascending instance IDs: the newest run-time object comes first.
    GameObject* last = NewActive("Last");
    GameObject* destroyed = NewActive("Destroyed");
    GameObject* deactivated = NewActive("Deactivated");
    GameObject* first = NewActive("First");
    GameObject* inactive = NewActive("Inactive");
    for (GameObject* go : {last, destroyed, deactivated, first, inactive})
        AddRecorder(go);
    inactive->SetActive(false);
    GameCodeTesting::MessageHook() = [&](Object* receiver, int32_t)
    {
        if (receiver->GetName() != std::string("First"))
            return;
        DestroyObjectHighLevel(destroyed);
        deactivated->SetActive(false);
        AddRecorder(NewActive("Created"));
    };
    Events().clear();
    MessageData data;
    SendMessageToEveryone(kOnLayersChanged, data);

    std::vector<std::string> received;
    for (const std::string& event : Events())
        if (event.rfind("OnLayersChanged", 0) == 0)
            received.push_back(event);
    EXPECT_EQ(received, (std::vector<std::string>{"OnLayersChanged First", "OnLayersChanged Last"}));
}

TEST_F(GameObjectSearchTest, TagSearchAndMainCamera)
{
    GameObject* x = NewActive("X");
    GameObject* y = NewActive("Y");
    GameObject* z = NewActive("Z");
    GameObject* hidden = NewActive("Hidden");
    z->SetTag(7);
    y->SetTag(5);
    x->SetTag(7);
    hidden->SetTag(7);
    hidden->SetActive(false);
    std::vector<GameObject*> found;
    FindGameObjectsWithTag(7, found);
    EXPECT_EQ(FoundNames(found), (std::vector<std::string>{"Z", "X"}));
    found.clear();
    FindGameObjectsWithTag(0, found);
    EXPECT_TRUE(found.empty());

    EXPECT_EQ(FindMainCamera(), nullptr);
    auto* disabled = static_cast<Behaviour*>(Add(y, "Camera"));
    disabled->SetEnabled(false);
    GameObject* untagged = NewActive("Untagged");
    Add(untagged, "Camera");
    EXPECT_EQ(FindMainCamera(), nullptr);
    GameObject* main = NewActive("Main");
    main->SetTag(5);
    Component* camera = Add(main, "Camera");
    EXPECT_EQ(FindMainCamera(), camera);
}

TEST_F(GameObjectSearchTest, ComponentsCollectedOverHierarchies)
{
    GameObject* root = NewNode("Root");
    root->SetSelfActiveInternal(false);
    GameObject* child = NewNode("Child", T(root));
    GameObject* grandchild = NewNode("Grandchild", T(child));
    GameObject* off = NewNode("Off", T(root));
    off->SetSelfActiveInternal(false);
    GameObject* belowOff = NewNode("BelowOff", T(off));
    for (GameObject* go : {grandchild, child, off, belowOff, root})
        Add(go, "Light");
    Add(child, "Camera");

    DynamicArrayPtr collected;
    root->CollectComponentsInChildren(false, ClassID(Light), collected);
    EXPECT_EQ(collected.size(), 0u);
    root->CollectComponentsInChildren(true, ClassID(Light), collected);
    EXPECT_EQ(Owners(collected), (std::vector<std::string>{"Root.Light", "Child.Light", "Grandchild.Light",
                                                           "Off.Light", "BelowOff.Light"}));

    root->SetActive(true);
    collected.clear();
    root->CollectComponentsInChildren(false, ClassID(Behaviour), collected);
    EXPECT_EQ(Owners(collected),
              (std::vector<std::string>{"Root.Light", "Child.Light", "Child.Camera", "Grandchild.Light"}));

    collected.clear();
    root->CollectComponentsOfClass(ClassID(Behaviour), collected);
    EXPECT_EQ(collected.size(), 0u);
    root->CollectComponentsOfClass(ClassID(Camera), collected);
    EXPECT_EQ(Owners(collected), std::vector<std::string>{"Child.Camera"});

    EXPECT_EQ(FindComponentInParents(*grandchild, ClassID(Camera)),
              child->QueryComponentByExactClassId(ClassID(Camera)));
    EXPECT_EQ(FindComponentInParents(*grandchild, ClassID(Light)),
              grandchild->QueryComponentByExactClassId(ClassID(Light)));
    EXPECT_EQ(FindComponentInParents(*grandchild, ClassID(Rigidbody)), nullptr);
    // Exact classes only.
    EXPECT_EQ(FindComponentInParents(*grandchild, ClassID(Behaviour)), nullptr);
}

TEST_F(GameObjectSearchTest, DescriptionsForScripts)
{
    ComponentsTesting::FakeScriptLayer scripts;
    ComponentsTesting::FakeClass mover;
    mover.name = "Mover";
    mover.nameSpace = "Game";
    mover.monoScript = 940;
    scripts.scriptClasses.push_back(&mover);
    SetScriptComponentQueries(&scripts);

    GameObject* hero = NewActive("Hero");
    Component* light = Add(hero, "Light");
    std::string error;
    Component* behaviour = AddComponent(*hero, ClassID(MonoBehaviour), &mover, error);
    EXPECT_EQ(GetObjectDescriptionString(nullptr), "null");
    EXPECT_EQ(GetObjectDescriptionString(hero), "Hero (ZemraEngine.GameObject)");
    EXPECT_EQ(GetObjectDescriptionString(light), "Hero (ZemraEngine.Light)");
    EXPECT_EQ(GetObjectDescriptionString(behaviour), "Hero (Game.Mover)");
    EXPECT_EQ(AsMonoBehaviour(behaviour), behaviour);
    EXPECT_EQ(AsMonoBehaviour(light), nullptr);
    EXPECT_EQ(AsMonoBehaviour(nullptr), nullptr);
    SetScriptComponentQueries(nullptr);
}
