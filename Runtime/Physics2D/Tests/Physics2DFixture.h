#pragma once
// A fresh object model with the game-code and 2D physics classes, the settings and a time
// manager (fixed step 0.02 s) in their slots, and a recording component (under a class ID of its own)
// that logs the 2D collision and trigger messages it receives.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/FiltersStartup.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DStartup.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "testing/TestClassIDs.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <box2d/box2d.h>

#include <functional>
#include <string>
#include <vector>

namespace Physics2DTesting
{
struct ReceivedMessage
{
    std::string message;
    std::string receiver;
    std::string other; // the other collider's game object
    uint32_t pointCount = 0;
};

inline std::vector<ReceivedMessage>& Received()
{
    static std::vector<ReceivedMessage> received;
    return received;
}

// Runs after a message is recorded; empty by default.
inline std::function<void(Object* receiver, const ReceivedMessage&)>& ReceiveHook()
{
    static std::function<void(Object*, const ReceivedMessage&)> hook;
    return hook;
}

class MessageRecorder : public Zemra::Component
{
    ZEMRA_DECLARE_OBJECT(MessageRecorder, ContactRecorder2D, Zemra::Component, false)
public:
    MessageRecorder(MemoryLabel label, ObjectCreationMode mode) : Zemra::Component(label, mode) {}
    static void RegisterMessageHandlers();
};

inline void RecordContactMessage(Object* receiver, int32_t messageId, MessageData& data)
{
    ReceivedMessage received;
    received.message = GetMessageName(messageId);
    received.receiver = static_cast<Zemra::Component*>(receiver)->GetGameObject().GetName();
    if (data.type == kMessageParameterCollision2D)
    {
        const auto& record = *static_cast<const Zemra::ContactRecord2D*>(data.data.pointerValue);
        // As the script's Collision2D: its collider is the other side's (B while side A is served).
        const Zemra::Collider2D* other = record.swap ? record.colliderB : record.colliderA;
        received.other = other->GetGameObject().GetName();
        received.pointCount = record.pointCount;
    }
    else if (auto* other = static_cast<Zemra::Collider2D*>(data.data.pointerValue))
        received.other = other->GetGameObject().GetName();
    Received().push_back(received);
    if (ReceiveHook())
        ReceiveHook()(receiver, received);
}

inline void MessageRecorder::RegisterMessageHandlers()
{
    for (const MessageIdentifier* message : {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D,
                                             &kOnTriggerEnter2D, &kOnTriggerStay2D, &kOnTriggerExit2D})
        RegisterMessageHandler(ClassID(ContactRecorder2D), *message, &RecordContactMessage,
                               message->parameterClassId);
}
} // namespace Physics2DTesting

class Physics2DTest : public ObjectModelTest
{
protected:
    void ProvideAreas() override
    {
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterPhysics2DStartup();
        ProvideClassImplementation(ClassID(ContactRecorder2D),
                                   &Physics2DTesting::MessageRecorder::RegisterClass,
                                   &Physics2DTesting::MessageRecorder::RegisterMessageHandlers);
    }
    StartupLevel TopLevel() const override { return StartupLevel::GameCode; }
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        Physics2DTesting::Received().clear();
        Physics2DTesting::ReceiveHook() = nullptr;
        m_Settings =
            static_cast<Zemra::Physics2DSettings*>(CreateGameManagerFromCode(ClassID(Physics2DSettings)));
        SetGameManager(ManagerContext_Physics2DSettings, m_Settings);
        m_Time = static_cast<Zemra::TimeManager*>(CreateGameManagerFromCode(ClassID(TimeManager)));
        SetGameManager(ManagerContext_TimeManager, m_Time);
        m_Time->SetFixedDeltaTime(0.02f);
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = PPtrToObject(*it))
                Zemra::DestroyObjectHighLevel(object, true);
        m_Objects.clear();
        Physics2DTesting::ReceiveHook() = nullptr;
        DeleteObject(m_Settings);
        DeleteObject(m_Time);
        ObjectModelTest::TearDown();
    }

    // An active game object at the position with the named components (a Transform first).
    Zemra::GameObject* NewObject(const char* name, std::initializer_list<const char*> components,
                                 const Vector3f& position = Vector3f(0, 0, 0))
    {
        Zemra::GameObject* go = Zemra::CreateGameObjectWithComponents(name, {"Transform"});
        m_Objects.push_back(go->GetInstanceID());
        go->QueryTransform()->SetPosition(position);
        for (const char* component : components)
        {
            std::string error;
            EXPECT_NE(Zemra::AddComponentByName(*go, component, error), nullptr)
                << component << ": " << error;
        }
        return go;
    }
    // A box collider of the size at the position (a trigger when asked), on the ground body.
    Zemra::BoxCollider2D* NewBox(const char* name, const Vector3f& position,
                                 const Vector2f& size = Vector2f(1, 1), bool trigger = false)
    {
        Zemra::GameObject* go = NewObject(name, {"BoxCollider2D"}, position);
        auto* box = Box(go);
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }
    // The recording component, which hears every 2D contact message of the game object.
    static void AddRecorder(Zemra::GameObject* go)
    {
        Zemra::AddComponentUnchecked(*go, ClassID(ContactRecorder2D), nullptr, nullptr);
    }
    // The game object's polygon collider made two 1 x 1 boxes side by side along x, centred
    // 0.75 left and right of its origin: two fixtures.
    static void MakeTwoBoxes(Zemra::GameObject* go)
    {
        Polygon2D paths;
        paths.SetPathCount(2);
        for (int i = 0; i < 2; ++i)
        {
            const float cx = i == 0 ? -0.75f : 0.75f;
            paths.SetPath(i, {{cx - 0.5f, -0.5f}, {cx + 0.5f, -0.5f}, {cx + 0.5f, 0.5f}, {cx - 0.5f, 0.5f}});
        }
        go->QueryComponent<Zemra::PolygonCollider2D>()->SetPaths(paths);
        EXPECT_EQ(go->QueryComponent<Zemra::PolygonCollider2D>()->GetFixtures().size(), 2u);
    }
    static Zemra::BoxCollider2D* Box(Zemra::GameObject* go)
    {
        return go->QueryComponent<Zemra::BoxCollider2D>();
    }
    static Zemra::Rigidbody2D* Body(Zemra::GameObject* go)
    {
        return go->QueryComponent<Zemra::Rigidbody2D>();
    }
    static Zemra::Transform* T(Zemra::GameObject* go) { return go->QueryTransform(); }
    static Zemra::Physics2DManager& Manager() { return *Zemra::GetPhysics2DManager(); }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            Manager().Simulate();
    }
    static std::vector<std::string> Messages(const char* receiver = nullptr)
    {
        std::vector<std::string> texts;
        for (const auto& received : Physics2DTesting::Received())
            if (receiver == nullptr || received.receiver == receiver)
                texts.push_back(received.message + " " + received.receiver + "<-" + received.other);
        return texts;
    }

    Zemra::Physics2DSettings* m_Settings = nullptr;
    Zemra::TimeManager* m_Time = nullptr;
    std::vector<int32_t> m_Objects;
};

// With the mesh classes, for shapes that fit themselves to a mesh's bounds.
class Physics2DFitTest : public Physics2DTest
{
protected:
    void ProvideAreas() override
    {
        Zemra::RegisterFiltersStartup();
        Physics2DTest::ProvideAreas();
    }
};
