// Physics as scripts see it, in the player loop: trigger and collision messages reaching a
// script behaviour, the Collision object each side receives, the ray casts of the touch
// road and the calls of Rigidbody, Collider and BoxCollider.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "scripting-api/ZemraEngine/Physics.h"
#include "testing/script-player/ScriptPlayerFixture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::string NameOf(ZemraEngine::Object* object)
{
    return object != nullptr ? object->name() : std::string("null");
}

// Records the physics messages its game object receives.
class PhysicsListener : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(PhysicsListener, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::Collision* m_Last = nullptr;

    void OnTriggerEnter(ZemraEngine::Collider* other)
    {
        Heard().push_back("OnTriggerEnter " + NameOf(other));
    }
    void OnTriggerExit(ZemraEngine::Collider* other) { Heard().push_back("OnTriggerExit " + NameOf(other)); }
    void OnCollisionEnter(ZemraEngine::Collision* collision)
    {
        Heard().push_back("OnCollisionEnter " + NameOf(collision->collider()));
        m_Last = collision;
    }
    void OnCollisionStay(ZemraEngine::Collision* collision)
    {
        Heard().push_back("OnCollisionStay " + NameOf(collision->collider()));
    }
    void OnJointBreak(float force) { Heard().push_back("OnJointBreak " + std::to_string(int(force))); }
};

// Hears what its character controller's moves touch; with m_StopAfterFirst it disables the
// controller from the first hit on.
class ControllerListener : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(ControllerListener, ZemraEngine::MonoBehaviour)
public:
    ZemraEngine::ControllerColliderHit* m_Last = nullptr;
    bool m_StopAfterFirst = false;

    void OnControllerColliderHit(ZemraEngine::ControllerColliderHit* hit)
    {
        Heard().push_back("OnControllerColliderHit " + NameOf(hit->collider()));
        m_Last = hit;
        if (m_StopAfterFirst)
            hit->controller()->set_enabled(false);
    }
};
} // namespace

ZRT_BEGIN_CLASS(PhysicsListener, zrt::kGameAssemblyName, "")
    ZRT_FIELD(m_Last);
    ZRT_METHOD(OnTriggerEnter);
    ZRT_METHOD(OnTriggerExit);
    ZRT_METHOD(OnCollisionEnter);
    ZRT_METHOD(OnCollisionStay);
    ZRT_METHOD(OnJointBreak);
ZRT_END_CLASS()
ZRT_BEGIN_CLASS(ControllerListener, zrt::kGameAssemblyName, "")
    ZRT_FIELD(m_Last);
    ZRT_FIELD(m_StopAfterFirst);
    ZRT_METHOD(OnControllerColliderHit);
ZRT_END_CLASS()

namespace ZemraEngine
{
namespace
{
class PhysicsScriptTest : public ScriptPlayerTest
{
protected:
    void SetUp() override
    {
        Heard().clear();
        ScriptPlayerTest::SetUp();
        // The area handed its calls in at the game-code level; the script runtime started
        // before it (once per process) takes them now.
        RegisterEngineInternalCalls();
    }
    void RegisterScriptClasses() override { zrt::RegisterClasses<PhysicsListener, ControllerListener>(); }
    void RegisterStartup() override { Zemra::RegisterDynamicsStartup(); }

    static GameObject* Box(const char* name, const Vector3& position, const Vector3& size,
                           bool trigger = false)
    {
        GameObject* go = GameObject::New(name);
        go->transform()->set_position(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->set_size(size);
        if (trigger)
            box->set_isTrigger(true);
        return go;
    }
    template <class T> static T* Native(ZemraEngine::Object* wrapper)
    {
        return ScriptingWrapperToNative<T>(wrapper);
    }
};
} // namespace

TEST_F(PhysicsScriptTest, AFallingBodyTellsItsScriptOfTheTriggerItCrossesAndTheGroundItHits)
{
    Box("ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    Box("gate", Vector3(0, 3, 0), Vector3(4, 1, 4), true);
    GameObject* ball = Box("ball", Vector3(0, 6, 0), Vector3(1, 1, 1));
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<PhysicsListener>();
    for (int frame = 0; frame < 40 && Heard().size() < 3; ++frame)
        Frame();
    Frames(2);
    const std::vector<std::string> heard = Heard();
    ASSERT_GE(heard.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(heard.begin(), heard.begin() + 3),
                ElementsAre("OnTriggerEnter gate", "OnTriggerExit gate", "OnCollisionEnter ground"));
    // The listener handles OnCollisionStay: the resting ball hears it in every later step.
    for (size_t i = 3; i < heard.size(); ++i)
        EXPECT_EQ(heard[i], "OnCollisionStay ground");
    EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.1f);
}

TEST_F(PhysicsScriptTest, AStepsTriggersAreDeliveredBeforeItsCollisionsAndEnterBeforeStay)
{
    GameObject* ball = Box("ball", Vector3(0, 5, 0), Vector3(1, 1, 1));
    ball->AddComponent<Rigidbody>();
    auto* listener = ball->AddComponent<PhysicsListener>();
    GameObject* ground = Box("ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    ground->AddComponent<PhysicsListener>();
    GameObject* gate = Box("gate", Vector3(0, 5, 0), Vector3(3, 3, 3), true);

    auto* ballBox = Native<Zemra::BoxCollider>(ball->GetComponent<BoxCollider>());
    auto* groundBox = Native<Zemra::BoxCollider>(ground->GetComponent<BoxCollider>());
    auto* gateBox = Native<Zemra::BoxCollider>(gate->GetComponent<BoxCollider>());
    Zemra::PhysicsManager* manager = Zemra::GetPhysicsManagerPtr();
    ASSERT_NE(manager, nullptr);
    // Recorded in the opposite order of their delivery.
    Zemra::CollisionRecord collision;
    collision.events = PhysicsKit::kNotifyOnTouch | PhysicsKit::kNotifyOnStartTouch;
    collision.body0 = ballBox->GetRigidbody();
    collision.collider0 = ballBox;
    collision.collider1 = groundBox;
    collision.relativeVelocity = Vector3f(0, -3, 0);
    collision.contacts.push_back({ballBox, groundBox, Vector3f(0, 0.5f, 0), Vector3f(0, 1, 0)});
    manager->GetCollisionRecords().push_back(collision);
    manager->GetTriggerRecords().push_back({PhysicsKit::kTriggerOnLeave, gateBox, ballBox});
    manager->ProcessReports();
    EXPECT_THAT(Heard(), ElementsAre("OnTriggerExit gate", "OnCollisionEnter ground", "OnCollisionEnter ball",
                                     "OnCollisionStay ground", "OnCollisionStay ball"));

    // The ball's side sees the static ground coming up at it, each contact from the ball.
    Collision* seen = listener->m_Last;
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->rigidbody(), nullptr);
    EXPECT_EQ(NameOf(seen->collider()), "ground");
    EXPECT_EQ(seen->relativeVelocity(), Vector3(0, 3, 0));
    ASSERT_EQ(zrt::ArrayBase::Length(seen->contacts()), 1);
    const ContactPoint& contact = (*seen->contacts())[0];
    EXPECT_EQ(NameOf(contact.thisCollider()), "ball");
    EXPECT_EQ(NameOf(contact.otherCollider()), "ground");
    EXPECT_EQ(contact.normal(), Vector3(0, 1, 0));
    EXPECT_EQ(contact.point(), Vector3(0, 0.5f, 0));
    // The ground's side sees the ball's body, its velocity and the normal turned round.
    Collision* groundSeen = ground->GetComponent<PhysicsListener>()->m_Last;
    ASSERT_NE(groundSeen, nullptr);
    EXPECT_TRUE(Object::Equals(groundSeen->rigidbody(), ball->GetComponent<Rigidbody>()));
    EXPECT_EQ(groundSeen->relativeVelocity(), Vector3(0, -3, 0));
    EXPECT_EQ((*groundSeen->contacts())[0].normal(), Vector3(0, -1, 0));
    EXPECT_EQ(NameOf((*groundSeen->contacts())[0].thisCollider()), "ground");
}

TEST_F(PhysicsScriptTest, WhileTimeStandsStillEachFrameStepsTheWorldByZeroAndDeliversItsReports)
{
    Zemra::GetTimeManager().SetTimeScale(0.0f);
    Box("gate", Vector3(0, 0, 0), Vector3(4, 4, 4), true);
    GameObject* ball = Box("ball", Vector3(0, 0, 0), Vector3(1, 1, 1));
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<PhysicsListener>();
    Frames(2);
    EXPECT_THAT(Heard(), ElementsAre("OnTriggerEnter gate"));
    EXPECT_EQ(ball->transform()->position(), Vector3(0, 0, 0));
    Zemra::GetTimeManager().SetTimeScale(1.0f);
}

TEST_F(PhysicsScriptTest, ABrokenJointIsAnnouncedOnItsActiveObjectAndDestroyed)
{
    GameObject* door = GameObject::New("door");
    door->AddComponent<PhysicsListener>();
    auto* hinge = static_cast<Zemra::Component*>(
        CreateObjectByClassId(ClassID(HingeJoint), 0, kMemBaseObject, CreateDefault));
    Native<Zemra::GameObject>(door)->AddComponentInternal(hinge);
    const int32_t hingeID = hinge->GetInstanceID();
    Zemra::PhysicsManager* manager = Zemra::GetPhysicsManagerPtr();
    manager->GetBrokenJointRecords().push_back({12.0f, hingeID});
    // A joint already gone is skipped.
    manager->GetBrokenJointRecords().push_back({5.0f, 0});
    manager->ProcessReports();
    EXPECT_THAT(Heard(), ElementsAre("OnJointBreak 12"));
    EXPECT_EQ(PPtrToObject(hingeID), nullptr);
}

TEST_F(PhysicsScriptTest, TouchRaysFindTriggerWidgetsAndAZeroDirectionFindsNothing)
{
    GameObject* button = Box("button", Vector3(0, 0, 5), Vector3(2, 1, 0.1f), true);
    GameObject* panel = Box("panel", Vector3(0, 0, 6), Vector3(4, 4, 0.1f), true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit));
    EXPECT_TRUE(Object::Equals(hit.collider(), button->GetComponent<BoxCollider>()));
    EXPECT_NEAR(hit.distance(), 4.95f, 1e-4f);
    EXPECT_EQ(hit.normal(), Vector3(0, 0, -1));
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_TRUE(Object::Equals(hit.transform(), button->transform()));

    zrt::Array<RaycastHit>* all = Physics::RaycastAll(Ray(Vector3(0, 0, 0), Vector3(0, 0, 1)));
    ASSERT_EQ(zrt::ArrayBase::Length(all), 2);
    std::vector<std::string> names;
    for (const RaycastHit& each : *all)
        names.push_back(NameOf(each.collider()));
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre("button", "panel"));
    // Off the button's layer the panel answers.
    button->set_layer(8);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, Physics::kInfinity, ~(1 << 8)));
    EXPECT_TRUE(Object::Equals(hit.collider(), panel->GetComponent<BoxCollider>()));

    // Too short a direction: no cast, no collider, an empty array.
    RaycastHit none;
    none.m_Collider = panel->GetComponent<BoxCollider>();
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1e-5f), none));
    EXPECT_EQ(none.m_Collider, nullptr);
    zrt::Array<RaycastHit>* empty = Physics::RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Length(), 0);
    // Just above the limit it casts.
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 2e-5f), none));
}

TEST_F(PhysicsScriptTest, ScriptsDriveBodiesAndColliders)
{
    GameObject* crate = Box("crate", Vector3(0, 10, 0), Vector3(1, 1, 1));
    auto* collider = crate->GetComponent<BoxCollider>();
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    auto* body = crate->AddComponent<Rigidbody>();
    EXPECT_TRUE(Object::Equals(collider->attachedRigidbody(), body));
    Zemra::Rigidbody* native = Native<Zemra::Rigidbody>(body);
    auto* box = Native<Zemra::BoxCollider>(collider);

    collider->set_center(Vector3(0, 0.5f, 0));
    EXPECT_EQ(collider->center(), Vector3(0, 0.5f, 0));
    collider->set_size(Vector3(2, 2, 2));
    EXPECT_EQ(box->GetShape()->getDimensions(), Vector3f(1, 1, 1));
    collider->set_isTrigger(true);
    EXPECT_TRUE(box->GetIsTrigger());
    collider->set_enabled(false);
    EXPECT_FALSE(collider->enabled());
    EXPECT_EQ(box->GetShape(), nullptr);
    collider->set_enabled(true);
    EXPECT_NE(box->GetShape(), nullptr);

    body->set_mass(4.0f);
    EXPECT_FLOAT_EQ(native->GetActor()->getMass(), 4.0f);
    body->set_useGravity(false);
    body->set_velocity(Vector3(1, 2, 3));
    EXPECT_EQ(native->GetVelocity(), Vector3f(1, 2, 3));
    const Quaternion turned(0, 0.70710677f, 0, 0.70710677f);
    body->MoveRotation(turned);
    const Quaternion rotation = body->rotation();
    EXPECT_NEAR(rotation.y, turned.y, 1e-5f);
    EXPECT_NEAR(rotation.w, turned.w, 1e-5f);
    body->Sleep();
    EXPECT_TRUE(native->IsSleeping());
    body->WakeUp();
    EXPECT_FALSE(native->IsSleeping());
    body->set_isKinematic(true);
    EXPECT_TRUE(native->GetIsKinematic());

    Object::DestroyImmediate(body);
    EXPECT_NE(RaisedBy([&] { body->set_mass(1.0f); }).find("NullReferenceException"), std::string::npos);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsScriptTest, ACharacterControllersMoveHandsEachTouchedShapeToItsScripts)
{
    Box("ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    Box("wall", Vector3(1.5f, 2, 0), Vector3(1, 4, 10));
    GameObject* walker = GameObject::New("walker");
    walker->transform()->set_position(Vector3(0, 1.6f, 0));
    auto* controller = walker->AddComponent<CharacterController>();
    ASSERT_NE(controller, nullptr);
    auto* native = Native<Zemra::CharacterController>(controller);
    ASSERT_NE(native, nullptr);

    // Nothing on the object hears of touches yet: the move reports none.
    native->Move(Vector3f(0, -1, 0));
    EXPECT_TRUE(Heard().empty());

    auto* listener = walker->AddComponent<ControllerListener>();
    native->Move(Vector3f(2, -1, 0));
    // Down onto the ground and sideways into the wall: both are heard.
    EXPECT_THAT(Heard(), ::testing::Contains("OnControllerColliderHit ground"));
    EXPECT_THAT(Heard(), ::testing::Contains("OnControllerColliderHit wall"));
    ControllerColliderHit* hit = listener->m_Last;
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(Object::Equals(hit->controller(), controller));
    EXPECT_TRUE(hit->moveLength() > 0.0f);
    EXPECT_TRUE(Object::Equals(hit->gameObject(), hit->collider()->gameObject()));
    EXPECT_EQ(hit->rigidbody(), nullptr);

    // A handler that takes the controller away ends the move's deliveries at once.
    Heard().clear();
    listener->m_StopAfterFirst = true;
    walker->transform()->set_position(Vector3(0, 1.6f, 0));
    const Vector3 before = walker->transform()->position();
    native->Move(Vector3f(2, -1, 0));
    EXPECT_EQ(Heard().size(), 1u);
    EXPECT_EQ(walker->transform()->position(), before);
}
} // namespace ZemraEngine
