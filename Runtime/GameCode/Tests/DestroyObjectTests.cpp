#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Tests/ComponentsFixture.h"
#include "Runtime/GameCode/Transform.h"
#include "testing/LogCapture.h"

using namespace Zemra;
using ComponentsTesting::ScriptBehaviour;
using GameCodeTesting::Recorder;

namespace
{
constexpr const char kTwice[] = "Destroying object multiple times. Don't use DestroyImmediate on the same "
                                "object in OnDisable or OnDestroy.";
constexpr const char kGameObjectActivating[] =
    "Cannot destroy GameObject while it is being activated or deactivated.";

// Deletion order, kept through the will-destroy event of each watched object.
std::vector<std::string>& Deleted()
{
    static std::vector<std::string> deleted;
    return deleted;
}

void RecordDeletion(void* label, Object*, int32_t eventCode)
{
    if (eventCode == kWillDestroyEvent)
        Deleted().push_back(*static_cast<std::string*>(label));
}
} // namespace

class DestroyObjectTest : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        Deleted().clear();
    }
    void Watch(Object* object, const std::string& label)
    {
        m_Labels.push_back(std::make_unique<std::string>(label));
        object->AddEvent(&RecordDeletion, m_Labels.back().get());
    }
    bool Alive(int32_t instanceId) { return FindObjectNoLock(instanceId) != nullptr; }

    std::vector<std::unique_ptr<std::string>> m_Labels;
};

TEST_F(DestroyObjectTest, ComponentRefusalsAreLoggedAndLeaveItAlive)
{
    GameObject* go = NewActive("Go");
    Component* hinge = Add(go, "HingeJoint");
    Component* rigidbody = go->QueryComponentByExactClassId(ClassID(Rigidbody));
    LogCapture log;

    DestroyObjectHighLevel(T(go));
    DestroyObjectHighLevel(rigidbody);
    SetDisallowImmediateDestroy(1);
    DestroyObjectHighLevel(hinge);
    DestroyObjectHighLevel(go);
    SetDisallowImmediateDestroy(0);
    EXPECT_EQ(Messages(log),
              (std::vector<std::string>{
                  "Can't destroy Transform component of 'Go'. If you want to destroy the game object, "
                  "please call 'Destroy' on the game object instead. Destroying the transform "
                  "component is not allowed.",
                  "Can't remove Rigidbody because HingeJoint depends on it",
                  "Destroying components immediately is not permitted during physics trigger/contact, "
                  "animation event callbacks or OnValidate. You must use Destroy instead.",
                  "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                  "animation event callbacks or OnValidate. You must use Destroy instead.",
              }));
    EXPECT_EQ(go->GetComponentCount(), 3);

    // force skips the dependency check only.
    const int32_t rigidbodyId = rigidbody->GetInstanceID();
    DestroyObjectHighLevel(rigidbody, true);
    EXPECT_FALSE(Alive(rigidbodyId));
    EXPECT_EQ(ClassNames(go), (std::vector<std::string>{"Transform", "HingeJoint"}));

    // A RectTransform is refused even with force.
    GameObject* panel = NewNode("Panel", nullptr, ClassID(RectTransform));
    log.Clear();
    DestroyObjectHighLevel(T(panel), true);
    EXPECT_EQ(Messages(log),
              std::vector<std::string>{"Can't destroy RectTransform component of 'Panel'. If you want "
                                       "to destroy the game object, please call 'Destroy' on the game "
                                       "object instead. Destroying the RectTransform component is not "
                                       "allowed."});
}

TEST_F(DestroyObjectTest, RemovedComponentIsDeactivatedToldAndDeleted)
{
    GameObject* go = NewActive("Go");
    Recorder* recorder = AddRecorder(go);
    Watch(recorder, "recorder");
    Events().clear();
    DestroyObjectHighLevel(recorder);
    EXPECT_EQ(Events(), std::vector<std::string>{"deactivate Go 2"});
    EXPECT_EQ(Deleted(), std::vector<std::string>{"recorder"});
    EXPECT_EQ(go->GetComponentCount(), 1);

    // A component on no game object is simply deleted; other objects too.
    auto* loose = static_cast<Component*>(Create(ClassID(Light)));
    Watch(loose, "loose");
    Object* material = Create(ClassID(Material));
    Watch(material, "material");
    DestroyObjectHighLevel(loose);
    DestroyObjectHighLevel(material);
    DestroyObjectHighLevel(nullptr);
    EXPECT_EQ(Deleted(), (std::vector<std::string>{"recorder", "loose", "material"}));

    Object* bundle = Create(ClassID(AssetBundle));
    LogCapture log;
    DestroyObjectHighLevel(bundle);
    EXPECT_TRUE(log.Contains(LogModeError, "Destroying AssetBundle directly is not permitted.\nUse "
                                           "AssetBundle.UnloadBundle to destroy an asset bundle."));
    EXPECT_TRUE(Alive(bundle->GetInstanceID()));
}

TEST_F(DestroyObjectTest, DestroyingFromOwnDestroyNoticeIsRefused)
{
    GameObject* go = NewActive("Go");
    auto* behaviour = static_cast<ScriptBehaviour*>(Add(go, "MonoBehaviour"));
    const int32_t id = behaviour->GetInstanceID();
    int calls = 0;
    behaviour->onWillDestroy = [&]
    {
        ++calls;
        DestroyObjectHighLevel(behaviour);
    };
    ComponentsTesting::FakeScriptLayer scripts;
    SetScriptComponentQueries(&scripts);
    LogCapture log;
    DestroyObjectHighLevel(behaviour);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Messages(log), std::vector<std::string>{kTwice});
    EXPECT_FALSE(Alive(id));
    SetScriptComponentQueries(nullptr);
}

TEST_F(DestroyObjectTest, GameObjectDestroyedFromItsOwnDestructionIsRefused)
{
    GameObject* go = NewActive("Go");
    auto* behaviour = static_cast<ScriptBehaviour*>(Add(go, "MonoBehaviour"));
    Component* light = Add(go, "Light");
    behaviour->onWillDestroy = [&]
    {
        DestroyObjectHighLevel(go);
        DestroyObjectHighLevel(light);
    };
    const int32_t goId = go->GetInstanceID();
    LogCapture log;
    DestroyObjectHighLevel(go);
    EXPECT_EQ(Messages(log), (std::vector<std::string>{kTwice, kTwice}));
    EXPECT_FALSE(Alive(goId));
}

TEST_F(DestroyObjectTest, NothingIsDestroyedWhileItsGameObjectIsBeingDeactivated)
{
    GameObject* go = NewActive("Go");
    Recorder* recorder = AddRecorder(go);
    Component* light = Add(go, "Light");
    recorder->onDeactivate = [&]
    {
        DestroyObjectHighLevel(light);
        DestroyObjectHighLevel(go);
    };
    LogCapture log;
    go->SetActive(false);
    EXPECT_EQ(Messages(log),
              (std::vector<std::string>{
                  "Cannot destroy Component while GameObject is being activated or deactivated.",
                  kGameObjectActivating,
              }));
    EXPECT_EQ(go->GetComponentCount(), 3);
}

TEST_F(DestroyObjectTest, HierarchyGoesInOneBatchChildrenFirst)
{
    GameObject* holder = NewActive("Holder");
    GameObject* parent = NewNode("Parent", T(holder));
    GameObject* child = NewNode("Child", T(parent));
    GameObject* grandchild = NewNode("Grandchild", T(child));
    GameObject* sibling = NewNode("Sibling", T(parent));
    ActivateRoot(holder);
    for (GameObject* go : {parent, child, grandchild, sibling})
    {
        Watch(go, go->GetName());
        Watch(T(go), std::string(go->GetName()) + ".Transform");
        Watch(AddRecorder(go), std::string(go->GetName()) + ".Recorder");
    }
    Events().clear();
    DestroyObjectHighLevel(parent);

    EXPECT_EQ(Deleted(), (std::vector<std::string>{
                             "Grandchild.Transform",
                             "Grandchild.Recorder",
                             "Grandchild",
                             "Child.Transform",
                             "Child.Recorder",
                             "Child",
                             "Sibling.Transform",
                             "Sibling.Recorder",
                             "Sibling",
                             "Parent.Transform",
                             "Parent.Recorder",
                             "Parent",
                         }));
    std::vector<std::string> deactivations;
    for (const std::string& event : Events())
        if (event.rfind("deactivate", 0) == 0)
            deactivations.push_back(event);
    EXPECT_EQ(deactivations, (std::vector<std::string>{"deactivate Grandchild 3", "deactivate Child 3",
                                                       "deactivate Sibling 3", "deactivate Parent 3"}));
    EXPECT_EQ(T(holder)->GetChildrenCount(), 0);
}

TEST_F(DestroyObjectTest, ChildBeingDeactivatedSurvivesItsDestroyedParent)
{
    GameObject* parent = NewActive("Parent");
    GameObject* child = NewNode("Child", T(parent));
    GameObject* grandchild = NewNode("Grandchild", T(child));
    ActivateRoot(parent);
    Recorder* recorder = AddRecorder(child);
    const int32_t parentId = parent->GetInstanceID();
    recorder->onDeactivate = [&] { DestroyObjectHighLevel(parent); };

    LogCapture log;
    child->SetActive(false);
    EXPECT_FALSE(Alive(parentId));
    ASSERT_TRUE(Alive(child->GetInstanceID()));
    EXPECT_EQ(T(child)->GetParent(), nullptr);
    EXPECT_EQ(T(grandchild)->GetParent(), T(child));
    EXPECT_FALSE(child->IsDestroying());
    std::vector<std::string> messages = Messages(log);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), kGameObjectActivating), 2);
}
