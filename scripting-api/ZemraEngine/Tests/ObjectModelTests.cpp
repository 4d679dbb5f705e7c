// The object model's wrappers: each calls through its internal call into the engine's
// native objects (liveness, names, game objects, components, transforms, behaviours).

#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ZemraEngine;

namespace
{
// A game behaviour written against the API.
class Walker : public MonoBehaviour
{
    ZRT_CLASS(Walker, MonoBehaviour)
public:
    int32_t m_Greetings = 0;
    void Greet() { ++m_Greetings; }
};
} // namespace

ZRT_BEGIN_CLASS(Walker, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Greet);
ZRT_END_CLASS()

namespace
{
// The Awake calls of the crew behaviours, in order.
std::vector<std::string>& Woken()
{
    static std::vector<std::string> woken;
    return woken;
}

// A behaviour that notes its class name when it wakes; the three crew classes, whose
// scripts the test gives different execution orders, inherit its Awake.
class CrewMember : public MonoBehaviour
{
    ZRT_CLASS(CrewMember, MonoBehaviour)
public:
    void Awake() { Woken().push_back(GetClass()->GetName()); }
};
class Lookout : public CrewMember
{
    ZRT_CLASS(Lookout, CrewMember)
};
class Pilot : public CrewMember
{
    ZRT_CLASS(Pilot, CrewMember)
};
class Gunner : public CrewMember
{
    ZRT_CLASS(Gunner, CrewMember)
};
} // namespace

ZRT_BEGIN_CLASS(CrewMember, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Awake);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Lookout, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Pilot, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(Gunner, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()

namespace
{
// The API's classes found by the scripting manager (the classes it looks for that this API
// does not declare are reported and skipped).
class ObjectModelTest : public ScriptingApiTest
{
protected:
    void SetUp() override
    {
        ScriptingApiTest::SetUp();
        zrt::RegisterClasses<Walker, CrewMember, Lookout, Pilot, Gunner>();
        m_Manager = static_cast<MonoManager*>(
            CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
        SetGameManager(ManagerContext_MonoManager, m_Manager);
        WakeScriptingManagerWithoutErrors(m_Manager);
    }
    void TearDown() override
    {
        std::vector<::Object*> objects;
        FindObjectsOfClassId(ClassID(GameObject), &objects, false);
        std::vector<int32_t> ids;
        for (::Object* object : objects)
            ids.push_back(object->GetInstanceID());
        // A parent takes its children with it: look each up again.
        for (int32_t id : ids)
        {
            if (::Object* object = PPtrToObject(id))
                Zemra::DestroyObjectHighLevel(object);
        }
        SetGameManager(ManagerContext_MonoManager, nullptr);
        DeleteObject(m_Manager);
        ScriptingApiTest::TearDown();
    }

    MonoManager* m_Manager = nullptr;
};

void ExpectVectorNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(ObjectModelTest, ADestroyedObjectEqualsNullAndItsNameAndIdComeFromTheEngine)
{
    GameObject* go = GameObject::New("Ship");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(ZemraEngine::Object::Alive(go));
    EXPECT_FALSE(ZemraEngine::Object::Equals(go, nullptr));
    EXPECT_EQ(go->name(), "Ship");
    go->set_name("Boat");
    EXPECT_EQ(go->name(), "Boat");
    ::Object* native = PPtrToObject(go->GetInstanceID());
    ASSERT_NE(native, nullptr);
    EXPECT_STREQ(native->GetName(), "Boat");
    go->set_hideFlags(1);
    EXPECT_EQ(native->GetHideFlags(), 1u);
    native->SetHideFlags(13);
    EXPECT_EQ(go->hideFlags(), 13);
    EXPECT_EQ(GameObject::New()->name(), "New Game Object");

    Transform* transform = go->transform();
    EXPECT_TRUE(ZemraEngine::Object::Equals(transform->gameObject(), go));
    ZemraEngine::Object::DestroyImmediate(go);
    EXPECT_EQ(PPtrToObject(go->GetInstanceID()), nullptr);
    EXPECT_TRUE(ZemraEngine::Object::Equals(go, nullptr));
    EXPECT_FALSE(ZemraEngine::Object::Alive(transform));
    EXPECT_TRUE(ZemraEngine::Object::Equals(go, transform));
}

// Liveness is answered from a bound wrapper without the engine; a wrapper that only carries an
// instance ID (no cached pointer) is still looked up, and one without an ID is null whatever
// pointer it holds.
TEST_F(ObjectModelTest, WrappersWithoutACachedPointerOrInstanceIdCompareAsTheEngineLooksThemUp)
{
    GameObject* go = GameObject::New("Buoy");
    auto* byId = zrt::New<ZemraEngine::Object>();
    byId->m_ZemraRuntimeReferenceData.instanceID = go->GetInstanceID();
    EXPECT_TRUE(ZemraEngine::Object::Alive(byId));
    EXPECT_TRUE(ZemraEngine::Object::Equals(byId, go));
    EXPECT_TRUE(ZemraEngine::Object::Equals(go, byId));
    EXPECT_FALSE(ZemraEngine::Object::Equals(byId, go->transform()));

    auto* noId = zrt::New<ZemraEngine::Object>();
    noId->m_ZemraRuntimeReferenceData.cachedPtr = go->m_ZemraRuntimeReferenceData.cachedPtr;
    EXPECT_FALSE(ZemraEngine::Object::Alive(noId));
    EXPECT_FALSE(ZemraEngine::Object::Equals(noId, go));

    ZemraEngine::Object::DestroyImmediate(go);
    EXPECT_FALSE(ZemraEngine::Object::Alive(byId));
    EXPECT_TRUE(ZemraEngine::Object::Equals(byId, go));
}

TEST_F(ObjectModelTest, GameObjectsActivateFindAndCarryLayersAndTags)
{
    Zemra::TagManager::RegisterDefaultTagsAndLayers();
    GameObject* root = GameObject::New("Root");
    GameObject* child = GameObject::New("Child");
    child->transform()->set_parent(root->transform());
    EXPECT_TRUE(root->activeSelf());
    root->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("Root/Child"), nullptr);
    root->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_TRUE(ZemraEngine::Object::Equals(GameObject::Find("Root/Child"), child));

    child->set_layer(5);
    EXPECT_EQ(child->layer(), 5);
    EXPECT_EQ(child->tag(), "Untagged");
    child->set_tag("Player");
    EXPECT_EQ(child->tag(), "Player");
    EXPECT_EQ(child->transform()->tag(), "Player");
    EXPECT_EQ(RaisedBy([&] { child->set_tag("NoSuchTag"); }),
              "ZemraEngine.ZemraException: Tag: NoSuchTag is not defined!");
}

TEST_F(ObjectModelTest, ComponentsAreAddedAndFoundByTypeOnTheObjectItsChildrenAndParents)
{
    GameObject* root = GameObject::New("Root");
    GameObject* child = GameObject::New("Child");
    child->transform()->SetParent(root->transform());
    EXPECT_EQ(root->GetComponent<Walker>(), nullptr);
    Walker* walker = child->AddComponent<Walker>();
    ASSERT_NE(walker, nullptr);
    EXPECT_TRUE(ZemraEngine::Object::Equals(walker->gameObject(), child));
    EXPECT_EQ(child->GetComponent<Walker>(), walker);
    EXPECT_EQ(walker->GetComponent<Transform>(), child->transform());
    EXPECT_EQ(root->GetComponentInChildren<Walker>(), walker);
    EXPECT_EQ(walker->GetComponentInParent<Walker>(), walker);
    EXPECT_EQ(root->GetComponentInParent<Walker>(), nullptr);
    EXPECT_EQ(child->GetComponents<Component>().size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Transform>().size(), 2u);
    EXPECT_TRUE(walker->isActiveAndEnabled());
    EXPECT_TRUE(walker->enabled());
    walker->set_enabled(false);
    EXPECT_FALSE(walker->enabled());
    EXPECT_FALSE(walker->isActiveAndEnabled());
    walker->set_enabled(true);
    std::vector<Walker*> walkers = ZemraEngine::Object::FindObjectsOfType<Walker>();
    ASSERT_EQ(walkers.size(), 1u);
    EXPECT_EQ(walkers[0], walker);

    root->BroadcastMessage("Greet");
    child->SendMessage("Greet");
    walker->SendMessage("Greet");
    root->SendMessage("Greet", ZemraEngine::SendMessageOptions::DontRequireReceiver); // none on the root
    EXPECT_EQ(walker->m_Greetings, 3);
}

TEST_F(ObjectModelTest, AMessageNobodyReceivesIsAnErrorUnlessTheSenderNeedsNoReceiver)
{
    using ZemraEngine::SendMessageOptions;
    GameObject* root = GameObject::New("Root");
    GameObject* child = GameObject::New("Child");
    child->transform()->SetParent(root->transform());
    Walker* walker = child->AddComponent<Walker>();
    struct Case
    {
        const char* what;
        std::function<void()> send;
        const char* error; // null: nothing logged
    };
    const Case cases[] = {
        {"to an object without the method", [&] { root->SendMessage("Greet"); },
         "SendMessage Greet has no receiver!"},
        {"the same, no receiver needed",
         [&] { root->SendMessage("Greet", SendMessageOptions::DontRequireReceiver); }, nullptr},
        {"from a component", [&] { walker->SendMessage("Wave"); }, "SendMessage Wave has no receiver!"},
        {"received", [&] { walker->SendMessage("Greet"); }, nullptr},
        {"broadcast, received below", [&] { root->BroadcastMessage("Greet"); }, nullptr},
        {"broadcast, nobody below", [&] { root->BroadcastMessage("Wave"); },
         "BroadcastMessage Wave has no receiver!"},
        {"broadcast, no receiver needed",
         [&] { root->BroadcastMessage("Wave", nullptr, SendMessageOptions::DontRequireReceiver); }, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        c.send();
        if (c.error == nullptr)
        {
            EXPECT_EQ(log.Count(), 0u) << c.what;
            continue;
        }
        ASSERT_EQ(log.Count(), 1u) << c.what;
        EXPECT_TRUE(log.Contains(LogModeError, c.error)) << c.what;
    }
    EXPECT_EQ(walker->m_Greetings, 2);

    // Reported on the object the message went to.
    LogCapture log;
    child->SetActive(false);
    child->SendMessage("Greet");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].instanceId, child->GetInstanceID()) << "an inactive object receives nothing";
}

TEST_F(ObjectModelTest, InstantiateCopiesTheWholeGameObjectAndQuitIsAskedAndWithdrawn)
{
    GameObject* root = GameObject::New("Ship");
    GameObject* child = GameObject::New("Mast");
    child->transform()->set_parent(root->transform());
    Walker* walker = root->AddComponent<Walker>();
    walker->m_Greetings = 7;

    Walker* copy = ZemraEngine::Object::Instantiate(walker);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, walker);
    GameObject* clone = copy->gameObject();
    EXPECT_EQ(clone->name(), "Ship(Clone)");
    EXPECT_EQ(clone->transform()->childCount(), 1);
    EXPECT_EQ(clone->transform()->GetChild(0)->gameObject()->name(), "Mast");
    EXPECT_EQ(clone->transform()->parent(), nullptr);

    GameObject* placed =
        ZemraEngine::Object::Instantiate(root, Vector3(4, 5, 6), Quaternion::Euler(0, 90, 0));
    ASSERT_NE(placed, nullptr);
    ExpectVectorNear(placed->transform()->position(), Vector3(4, 5, 6));
    ExpectVectorNear(placed->transform()->rotation() * Vector3(1, 0, 0), Vector3(0, 0, -1));
    EXPECT_NE(RaisedBy([] { ZemraEngine::Object::Instantiate(static_cast<GameObject*>(nullptr)); }), "");

    Application::Quit();
    EXPECT_TRUE(m_Input->GetQuitRequested());
    Application::CancelQuit();
    EXPECT_FALSE(m_Input->GetQuitRequested());
}

// A copy's behaviours, and those of a game object switched on, wake by their scripts'
// execution order (ascending), not in the order of the component list.
TEST_F(ObjectModelTest, CopiedAndActivatedBehavioursWakeByExecutionOrder)
{
    const std::pair<ScriptingClassPtr, int32_t> orders[] = {
        {Lookout::StaticClass(), 100}, {Pilot::StaticClass(), -50}, {Gunner::StaticClass(), 0}};
    for (const auto& [klass, order] : orders)
    {
        MonoScript* script = CreateMonoScriptObject(klass);
        ASSERT_NE(script, nullptr);
        script->SetExecutionOrder(order);
    }
    const auto crew = [](GameObject* go)
    {
        go->AddComponent<Lookout>();
        go->AddComponent<Pilot>();
        go->AddComponent<Gunner>();
    };
    const std::vector<std::string> byOrder = {"Pilot", "Gunner", "Lookout"};

    GameObject* ship = GameObject::New("Ship");
    crew(ship);
    Woken().clear();
    ASSERT_NE(ZemraEngine::Object::Instantiate(ship), nullptr);
    EXPECT_EQ(Woken(), byOrder);
    Woken().clear();
    ASSERT_NE(ZemraEngine::Object::Instantiate(ship, Vector3(1, 2, 3), Quaternion::identity()), nullptr);
    EXPECT_EQ(Woken(), byOrder);

    GameObject* docked = GameObject::New("Docked");
    docked->SetActive(false);
    crew(docked);
    Woken().clear();
    docked->SetActive(true);
    EXPECT_EQ(Woken(), byOrder);
}

TEST_F(ObjectModelTest, TransformsMoveRotateScaleAndMapPointsThroughTheirParents)
{
    Transform* parent = GameObject::New("Parent")->transform();
    Transform* child = GameObject::New("Child")->transform();
    parent->set_position(Vector3(1, 2, 3));
    parent->set_localScale(Vector3(2, 2, 2));
    parent->set_rotation(Quaternion::Euler(0, 90, 0));
    child->set_parent(parent);
    EXPECT_EQ(parent->childCount(), 1);
    EXPECT_EQ(parent->GetChild(0), child);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->Find("Child"), child);
    EXPECT_EQ(parent->Find("Nobody"), nullptr);
    EXPECT_NE(RaisedBy([&] { parent->GetChild(1); }), "");

    child->set_localPosition(Vector3(1, 0, 0));
    ExpectVectorNear(child->position(), Vector3(1, 2, 1));
    ExpectVectorNear(parent->TransformPoint(Vector3(1, 0, 0)), Vector3(1, 2, 1));
    ExpectVectorNear(parent->InverseTransformPoint(Vector3(1, 2, 1)), Vector3(1, 0, 0));
    ExpectVectorNear(parent->TransformDirection(Vector3(1, 0, 0)), Vector3(0, 0, -1));
    ExpectVectorNear(parent->InverseTransformDirection(Vector3(0, 0, -1)), Vector3(1, 0, 0));
    ExpectVectorNear(parent->localToWorldMatrix().MultiplyPoint(Vector3(1, 0, 0)), Vector3(1, 2, 1));
    ExpectVectorNear(parent->worldToLocalMatrix().MultiplyPoint(Vector3(1, 2, 1)), Vector3(1, 0, 0));
    // Parenting kept the child's world rotation and scale: its local ones undo the parent's.
    ExpectVectorNear(child->lossyScale(), Vector3(1, 1, 1));
    ExpectVectorNear(child->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    ExpectVectorNear(child->rotation() * Vector3(1, 0, 0), Vector3(1, 0, 0));
    ExpectVectorNear(child->localRotation() * Vector3(1, 0, 0), Vector3(0, 0, 1));
    child->set_localEulerAngles(Vector3(0, 0, 90));
    ExpectVectorNear(child->localEulerAngles(), Vector3(0, 0, 90));
    child->set_localRotation(Quaternion::identity());
    ExpectVectorNear(child->localEulerAngles(), Vector3(0, 0, 0));

    parent->set_hasChanged(false);
    EXPECT_FALSE(parent->hasChanged());
    parent->set_position(Vector3(0, 0, 0));
    EXPECT_TRUE(parent->hasChanged());

    child->SetParent(nullptr, true);
    EXPECT_EQ(parent->childCount(), 0);
    EXPECT_EQ(child->parent(), nullptr);
}

// Turned and moved about its own axes, its children enumerated and found by the older name,
// its identity kept, and a line printed from a behaviour.
TEST_F(ObjectModelTest, TransformsTurnAndMoveAboutTheirOwnAxesAndEnumerateTheirChildren)
{
    Transform* piece = GameObject::New("Piece")->transform();
    piece->set_position(Vector3(1, 2, 3));
    piece->set_localScale(Vector3(2, 2, 2));
    piece->set_localEulerAngles(Vector3(0, 0, 90)); // tilted: its own y lies along the world's -x
    piece->Rotate(0, 90, 0);
    // About its own y: its local z now points where its x pointed (up, the world's +y).
    ExpectVectorNear(piece->rotation() * Vector3(0, 0, 1), Vector3(0, 1, 0));
    ExpectVectorNear(piece->rotation() * Vector3(0, 1, 0), Vector3(-1, 0, 0));
    piece->Translate(0, 0, 1); // along its own z, one unit whatever its scale
    ExpectVectorNear(piece->position(), Vector3(1, 3, 3));
    piece->Rotate(0, -90, 0);
    ExpectVectorNear(piece->localEulerAngles(), Vector3(0, 0, 90));

    std::vector<Transform*> made;
    for (const char* name : {"A", "B", "C"})
    {
        made.push_back(GameObject::New(name)->transform());
        made.back()->SetParent(piece);
    }
    std::vector<Transform*> seen;
    for (Transform* child : *piece)
        seen.push_back(child);
    EXPECT_EQ(seen, made);
    EXPECT_EQ(piece->FindChild("B"), made[1]);
    EXPECT_EQ(piece->FindChild("Nobody"), nullptr);

    const int32_t identity = piece->GetHashCode();
    piece->set_name("Renamed");
    EXPECT_EQ(piece->GetHashCode(), identity);
    EXPECT_NE(made[0]->GetHashCode(), made[1]->GetHashCode());

    LogCapture log;
    MonoBehaviour::print(zrt::String::New("printed"));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("printed"), std::string::npos);
}
// What the game's scenes look things up by: paths of child names, active objects only unless
// asked, and a copy of a child placed at the root.
TEST_F(ObjectModelTest, ScenesAreSearchedByPathAndByActivityAsTheGameLooksThemUp)
{
    GameObject* hall = GameObject::New("Hall");
    GameObject* panel = GameObject::New("Panel");
    GameObject* button = GameObject::New("Button");
    GameObject* hidden = GameObject::New("Hidden");
    panel->transform()->SetParent(hall->transform());
    button->transform()->SetParent(panel->transform());
    hidden->transform()->SetParent(panel->transform());
    Walker* onButton = button->AddComponent<Walker>();
    Walker* onHidden = hidden->AddComponent<Walker>();
    hidden->SetActive(false);

    struct Lookup
    {
        const char* path;
        Transform* expected;
    };
    const Lookup lookups[] = {
        {"Panel", panel->transform()},
        {"Panel/Button", button->transform()},
        {"Panel/Hidden", hidden->transform()}, // a hidden child is still found by path
        {"Button", nullptr},                   // a plain name is a direct child only
        {"Panel/Nobody", nullptr},
        {"Nobody/Button", nullptr},
    };
    for (const Lookup& lookup : lookups)
        EXPECT_EQ(hall->transform()->Find(lookup.path), lookup.expected) << lookup.path;

    EXPECT_TRUE(ZemraEngine::Object::Equals(GameObject::Find("Hall/Panel/Button"), button));
    EXPECT_TRUE(ZemraEngine::Object::Equals(GameObject::Find("Button"), button));
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Hall/Panel/Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Nobody"), nullptr);

    EXPECT_EQ(hall->GetComponentsInChildren<Walker>(), std::vector<Walker*>{onButton});
    EXPECT_EQ(hall->GetComponentsInChildren<Walker>(true), (std::vector<Walker*>{onButton, onHidden}));
    EXPECT_EQ(panel->GetComponentInChildren<Walker>(), onButton);
    // Depth first: a grandchild under the first child comes before the second child.
    GameObject* second = GameObject::New("Second");
    second->transform()->SetParent(hall->transform());
    Walker* onSecond = second->AddComponent<Walker>();
    EXPECT_EQ(hall->GetComponentInChildren<Walker>(), onButton);
    EXPECT_EQ(hall->GetComponentsInChildren<Walker>(true),
              (std::vector<Walker*>{onButton, onHidden, onSecond}));
    ZemraEngine::Object::DestroyImmediate(second);
    button->SetActive(false);
    EXPECT_EQ(panel->GetComponentInChildren<Walker>(), nullptr);
    EXPECT_FALSE(button->activeInHierarchy());
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_FALSE(button->activeSelf()) << "a child's own flag outlives its parent's switching";
    button->SetActive(true);

    // A copy of a child starts at the root, at the world place given.
    panel->transform()->set_position(Vector3(10, 0, 0));
    GameObject* copy = ZemraEngine::Object::Instantiate(button, Vector3(1, 2, 3), Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    ExpectVectorNear(copy->transform()->position(), Vector3(1, 2, 3));
    EXPECT_NE(copy->GetComponent<Walker>(), nullptr);
    EXPECT_EQ(panel->transform()->childCount(), 2);
}

// Destroying nothing, or something already gone, is no error.
TEST_F(ObjectModelTest, DestroyingANullOrDestroyedObjectDoesNothing)
{
    GameObject* gone = GameObject::New("Gone");
    ZemraEngine::Object::DestroyImmediate(gone);
    LogCapture log;
    EXPECT_EQ(RaisedBy(
                  [&]
                  {
                      ZemraEngine::Object::Destroy(nullptr);
                      ZemraEngine::Object::Destroy(nullptr, 2.0f);
                      ZemraEngine::Object::DestroyImmediate(nullptr);
                      ZemraEngine::Object::Destroy(gone);
                      ZemraEngine::Object::DestroyImmediate(gone);
                  }),
              "");
    EXPECT_EQ(log.Count(), 0u) << (log.Entries().empty() ? "" : log.Entries()[0].text);
}
} // namespace
