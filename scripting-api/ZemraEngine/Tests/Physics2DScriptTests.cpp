// 2D physics through the engine API in the real player loop: colliders and a body made by a
// game behaviour, the collision and trigger messages it receives (a Collision2D seen from its
// side), and the queries with their result orders.

#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Physics2D.h"

#include "Runtime/Physics2D/Physics2DInternalCalls.h"
#include "Runtime/Physics2D/Physics2DStartup.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/script-player/ScriptPlayerFixture.h"

#include <gmock/gmock.h>

using namespace ZemraEngine;

namespace
{
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::string NameOf(Component* component)
{
    return component != nullptr ? component->gameObject()->name() : std::string("null");
}

// Records what reaches it; the crate turns its collider into a trigger when asked.
class Bumper : public MonoBehaviour
{
    ZRT_CLASS(Bumper, MonoBehaviour)
public:
    void OnCollisionEnter2D(Collision2D* collision)
    {
        std::string text = "enter " + NameOf(collision->collider());
        text += " body " + NameOf(collision->rigidbody());
        text += " contacts " + std::to_string(collision->contacts()->Length());
        if (collision->contacts()->Length() > 0)
            text += " other " + NameOf((*collision->contacts())[0].otherCollider());
        Heard().push_back(text);
        m_RelativeVelocity = collision->relativeVelocity();
    }
    void OnTriggerEnter2D(Collider2D* other) { Heard().push_back("trigger " + NameOf(other)); }

    Vector2 m_RelativeVelocity;
};
} // namespace

ZRT_BEGIN_CLASS(Bumper, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnCollisionEnter2D);
    ZRT_METHOD(OnTriggerEnter2D);
ZRT_END_CLASS()

namespace
{
class Physics2DScriptTest : public ScriptPlayerTest
{
protected:
    void SetUp() override
    {
        Heard().clear();
        // The calls must be in the table before the runtime starts (once per process).
        Zemra::AddPhysics2DInternalCalls();
        ScriptPlayerTest::SetUp();
    }
    void RegisterScriptClasses() override { zrt::RegisterClasses<Bumper>(); }
    void SetUpGfxDevice() override
    {
        m_RegisterAreas = []
        {
            RegisterRecordingGfxDeviceStartup();
            Zemra::RegisterPhysics2DStartup();
        };
    }
    static GameObject* NewBox(const char* name, const Vector3& position, const Vector2& size)
    {
        GameObject* go = GameObject::New(name);
        go->transform()->set_position(position);
        go->AddComponent<BoxCollider2D>()->set_size(size);
        return go;
    }
    static std::vector<std::string> Names(zrt::Array<Collider2D*>* colliders)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < colliders->Length(); ++i)
            names.push_back(NameOf((*colliders)[i]));
        return names;
    }
};

TEST_F(Physics2DScriptTest, ABodyFallsOntoTheFloorAndItsBehaviourHearsTheCollision)
{
    GameObject* floor = NewBox("Floor", Vector3(0, 0, 0), Vector2(10, 1));
    GameObject* crate = GameObject::New("Crate");
    crate->transform()->set_position(Vector3(0, 2, 0));
    Rigidbody2D* body = crate->AddComponent<Rigidbody2D>();
    BoxCollider2D* box = crate->AddComponent<BoxCollider2D>();
    Bumper* bumper = crate->AddComponent<Bumper>();
    ASSERT_NE(bumper, nullptr) << PlayerTesting::Console();
    EXPECT_TRUE(ZemraEngine::Object::Equals(box->attachedRigidbody(), body));
    EXPECT_EQ(floor->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(box->size(), Vector2(1, 1));

    for (int frame = 0; frame < 20 && Heard().empty(); ++frame)
        Frame(0.05);
    ASSERT_THAT(Heard(), ::testing::ElementsAre("enter Floor body null contacts 2 other Crate"));
    EXPECT_LT(crate->transform()->position().y, 2.0f) << "the player loop stepped the world";
    // The crate's velocity relative to the floor points down.
    EXPECT_LT(bumper->m_RelativeVelocity.y, -1.0f);

    // A trigger hears the other collider.
    Heard().clear();
    GameObject* sensor = NewBox("Sensor", Vector3(0, 0, 0), Vector2(1, 4));
    sensor->GetComponent<BoxCollider2D>()->set_isTrigger(true);
    EXPECT_TRUE(sensor->GetComponent<BoxCollider2D>()->isTrigger());
    Frames(3, 0.05);
    EXPECT_THAT(Heard(), ::testing::Contains("trigger Sensor"));
}

TEST_F(Physics2DScriptTest, QueriesAnswerInTheirOrders)
{
    NewBox("Back", Vector3(0, 0, 3), Vector2(2, 2));
    NewBox("Front", Vector3(0.5f, 0, -2), Vector2(2, 2));
    NewBox("Right", Vector3(6, 0, 0), Vector2(1, 1));

    EXPECT_EQ(NameOf(Physics2D::OverlapPoint(Vector2(0, 0))), "Front");
    EXPECT_THAT(Names(Physics2D::OverlapPointAll(Vector2(0, 0))), ::testing::ElementsAre("Front", "Back"));
    EXPECT_EQ(Physics2D::OverlapPointAll(Vector2(50, 50))->Length(), 0);
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(0, 0), Physics2D::AllLayers, 0, 5)->gameObject()->name(),
              "Back");

    // From inside both boxes toward the right one: the two holding the start at fraction 0.
    zrt::Array<RaycastHit2D>* hits = Physics2D::RaycastAll(Vector2(0.2f, 0), Vector2(1, 0), 10);
    ASSERT_EQ(hits->Length(), 3);
    EXPECT_EQ((*hits)[0].fraction(), 0.0f);
    EXPECT_EQ(NameOf((*hits)[2].collider()), "Right");
    EXPECT_NEAR((*hits)[2].distance(), 5.3f, 1e-4f);
    const RaycastHit2D nearest = Physics2D::Raycast(Vector2(3, 0), Vector2(1, 0));
    EXPECT_EQ(NameOf(nearest.collider()), "Right");
    EXPECT_EQ(Physics2D::Raycast(Vector2(3, 0), Vector2(-1, 0), 0.5f).collider(), nullptr);

    // The 3D ray from the camera side meets the front box first.
    auto* results = zrt::Array<RaycastHit2D>::New(1);
    EXPECT_EQ(Physics2D::GetRayIntersectionNonAlloc(Ray(Vector3(0, 0, -10), Vector3(0.001f, 0, 1)), results),
              1);
    EXPECT_EQ(NameOf((*results)[0].collider()), "Front");
    EXPECT_NEAR((*results)[0].distance(), 8.0f, 1e-3f);
    EXPECT_EQ(Physics2D::GetRayIntersectionNonAlloc(Ray(Vector3(0, 0, -10), Vector3(0, 0, 1)), nullptr), 0);
}
} // namespace
