// A 2D physics object read from the bytes, checked, and put to use in the world: settings
// and materials govern a falling box, bodies and colliders join a scene with a floor. Each
// input steps the world, runs the queries and takes its objects down again. Whatever the
// bytes, nothing they hold may reach the simulation library unchecked (it aborts on a failed
// assertion).

#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/physics2d-objects/Physics2DObjectClasses.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace
{
Zemra::GameObject* NewFuzzGameObject(std::initializer_list<const char*> components, float y)
{
    Zemra::GameObject* go = Zemra::CreateGameObjectWithComponents("Fuzz", {"Transform"});
    go->QueryTransform()->SetPosition(Vector3f(0, y, 0));
    Zemra::AddComponentsByNames(*go, components);
    return go;
}

// Steps the world and asks every query, with the rays crossing the scene.
void ExerciseWorld()
{
    Zemra::Physics2DManager& manager = *Zemra::GetPhysics2DManager();
    for (int step = 0; step < 3; ++step)
        manager.Simulate();
    manager.InterpolateBodies();
    std::vector<Zemra::Collider2D*> colliders;
    manager.OverlapPointAll(Vector2f(0, 0.5f), -1, -INFINITY, INFINITY, colliders);
    std::vector<Zemra::RaycastHit2D> hits;
    manager.RaycastAll(Vector2f(-5, 0.5f), Vector2f(1, 0), INFINITY, -1, -INFINITY, INFINITY, hits);
    Zemra::RaycastHit2D found[4];
    manager.GetRayIntersection(Zemra::Ray2DQueryRay{Vector3f(0, 0.5f, -10), Vector3f(0.01f, 0, 1)}, 100, -1,
                               found, 4);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    const int32_t classId = kFuzzPhysics2DClasses[data[0] % std::size(kFuzzPhysics2DClasses)];
    const bool withBody = (data[1] & 1) != 0;
    Object* object = CreateFuzzPhysics2DObject(classId);
    const std::vector<uint8_t> bytes(data + 2, data + size);
    {
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        object->TransferRead(transfer);
        transfer.EndReading();
    }
    // The stored owner is not this input's: the component joins a game object made below.
    if (auto* component = dynamic_cast<Zemra::Component*>(object))
        component->SetGameObjectInternal(nullptr);
    object->CheckConsistency();

    auto* settings = Zemra::GetPhysics2DSettingsPtr();
    Zemra::GameObject* floor = NewFuzzGameObject({"BoxCollider2D"}, 0);
    floor->QueryComponent<Zemra::BoxCollider2D>()->SetSize(Vector2f(10, 1));
    std::vector<Zemra::GameObject*> objects{floor};
    if (auto* read = dynamic_cast<Zemra::Physics2DSettings*>(object))
    {
        // The read settings govern the world for this input. Solver iteration counts have no
        // upper bound (a count of 2^31 is valid and takes that long): capped to stay cheap.
        read->m_VelocityIterations = std::min(read->m_VelocityIterations, 50);
        read->m_PositionIterations = std::min(read->m_PositionIterations, 50);
        SetGameManager(ManagerContext_Physics2DSettings, read);
        read->AwakeAfterLoad(kDidLoadFromDisk);
        objects.push_back(NewFuzzGameObject({"Rigidbody2D", "BoxCollider2D"}, 2));
        ExerciseWorld();
    }
    else if (auto* material = dynamic_cast<Zemra::PhysicsMaterial2D*>(object))
    {
        settings->m_DefaultMaterial = PPtr<Zemra::PhysicsMaterial2D>(material);
        objects.push_back(NewFuzzGameObject({"Rigidbody2D", "CircleCollider2D"}, 2));
        ExerciseWorld();
        settings->m_DefaultMaterial = PPtr<Zemra::PhysicsMaterial2D>();
    }
    else
    {
        // A body or collider of the bytes on a game object of its own (with a body under the
        // collider when asked, a box under the body).
        Zemra::GameObject* go = NewFuzzGameObject({}, 2);
        objects.push_back(go);
        if (withBody && classId != ClassID(Rigidbody2D))
            Zemra::AddComponentsByNames(*go, {"Rigidbody2D"});
        auto* component = static_cast<Zemra::Component*>(object);
        if (auto* joint = dynamic_cast<Zemra::Joint2D*>(object))
        {
            // The stored reference is not this input's either: the other end is made here.
            joint->SetConnectedRigidbody(0);
            if ((data[1] & 2) != 0)
            {
                Zemra::GameObject* other = NewFuzzGameObject({"Rigidbody2D", "CircleCollider2D"}, 3);
                objects.push_back(other);
                joint->SetConnectedRigidbody(other->QueryComponent<Zemra::Rigidbody2D>()->GetInstanceID());
            }
        }
        go->AddComponentInternal(component);
        component->AwakeAfterLoad(0);
        object = nullptr; // the game object owns it now
        if (classId == ClassID(Rigidbody2D))
            Zemra::AddComponentsByNames(*go, {"BoxCollider2D"});
        ExerciseWorld();
        if (auto* box = go->QueryComponent<Zemra::BoxCollider2D>())
            box->SetIsTrigger(!box->GetIsTrigger());
        go->QueryTransform()->SetLocalScale(Vector3f(2, 0.5f, 1));
        ExerciseWorld();
    }
    for (Zemra::GameObject* go : objects)
        Zemra::DestroyObjectHighLevel(go, true);
    if (object != nullptr)
    {
        if (settings != nullptr && object == Zemra::GetPhysics2DSettingsPtr())
        {
            SetGameManager(ManagerContext_Physics2DSettings, settings);
            settings->AwakeAfterLoad(kDidLoadFromDisk);
        }
        DeleteObject(object);
    }
    return 0;
}
