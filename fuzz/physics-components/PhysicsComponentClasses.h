#pragma once
// The stored physics classes the physics-components target reads: byte 0 of an input picks the
// class (modulo the count), the rest is its stored bytes. The physics world starts once per
// process (testing/physics-world).

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "testing/physics-world/PhysicsWorld.h"

#include <cstdint>

constexpr int32_t kFuzzPhysicsClasses[] = {
    ClassID(PhysicsManager),  ClassID(Rigidbody),           ClassID(BoxCollider),
    ClassID(PhysicMaterial),  ClassID(ConstantForce),       ClassID(SphereCollider),
    ClassID(CapsuleCollider), ClassID(MeshCollider),        ClassID(RaycastCollider),
    ClassID(HingeJoint),      ClassID(FixedJoint),          ClassID(SpringJoint),
    ClassID(CharacterJoint),  ClassID(ConfigurableJoint),   ClassID(InteractiveCloth),
    ClassID(WheelCollider),   ClassID(CharacterController), ClassID(SkinnedCloth),
    ClassID(ClothRenderer)};

// A fresh object of the picked class (the physics manager: the one in its slot).
inline Object* CreateFuzzPhysicsObject(int32_t classId)
{
    PhysicsTesting::StartPhysicsWorldOnce();
    if (classId == ClassID(PhysicsManager))
        return GetGameManager(ManagerContext_PhysicsManager);
    Object* object = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
    object->Reset();
    return object;
}
