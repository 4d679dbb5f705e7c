#include "Runtime/Dynamics/Tests/PhysicsFixture.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/object-model/InstanceIdCounter.h"

void PhysicsTest::SetUp()
{
    Zemra::RegisterDynamicsStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
    SetRunTimeInstanceIdCounter(-10);
    m_Time = static_cast<Zemra::TimeManager*>(CreateGameManagerFromCode(ClassID(TimeManager)));
    SetGameManager(ManagerContext_TimeManager, m_Time);
    m_Manager = static_cast<Zemra::PhysicsManager*>(CreateGameManagerFromCode(ClassID(PhysicsManager)));
    SetGameManager(ManagerContext_PhysicsManager, m_Manager);
    ASSERT_NE(Zemra::GetDynamicsScene(), nullptr);
}

void PhysicsTest::TearDown()
{
    std::vector<int32_t> gameObjects;
    FindObjectIdsOfClassId(ClassID(GameObject), &gameObjects, false);
    for (int32_t id : gameObjects)
    {
        auto* gameObject = static_cast<Zemra::GameObject*>(PPtrToObject(id));
        if (gameObject != nullptr && gameObject->QueryTransform()->GetParent() == nullptr)
            Zemra::DestroyObjectHighLevel(gameObject, true);
    }
    std::vector<Object*> rest;
    FindObjectsOfClassId(ClassID(Object), &rest, false);
    for (Object* object : rest)
        if (object != m_Time && object != m_Manager)
            DeleteObject(object);
    DeleteObject(m_Manager);
    DeleteObject(m_Time);
    StartupDriver::Shutdown();
}

Zemra::GameObject* PhysicsTest::Make(const char* name, std::initializer_list<const char*> components,
                                     const Vector3f& position)
{
    Zemra::GameObject* gameObject = Zemra::CreateGameObjectWithHideFlags(name, true, 0, {"Transform"});
    gameObject->QueryTransform()->SetPosition(position);
    Zemra::AddComponentsByNames(*gameObject, components);
    return gameObject;
}

Zemra::BoxCollider* PhysicsTest::StaticBox(const Vector3f& position, const Vector3f& size, bool trigger)
{
    Zemra::GameObject* gameObject = Make("box", {"BoxCollider"}, position);
    auto* box = Get<Zemra::BoxCollider>(gameObject);
    box->SetSize(size);
    if (trigger)
        box->SetIsTrigger(true);
    return box;
}

void PhysicsTest::Step(int count)
{
    for (int i = 0; i < count; ++i)
        m_Manager->FixedUpdate();
}

std::vector<uint8_t> WriteBytes(Object& object)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(object, bytes, 0);
    return bytes;
}
