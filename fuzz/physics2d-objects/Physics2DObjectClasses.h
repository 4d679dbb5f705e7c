#pragma once
// The stored forms the physics2d-objects target reads: byte 0 of an input picks the class
// (modulo the count), byte 1 how the object is used (bit 0: with a body; bit 1: a joint
// connects to a second body), the rest is the object's stored bytes.
// The object model with the game-code and 2D physics classes starts once per process, with
// the 2D settings and a time manager in their slots.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DStartup.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

#include <cstdint>

// New classes go at the end: the regression inputs pick theirs by byte 0.
constexpr int32_t kFuzzPhysics2DClasses[] = {
    ClassID(Physics2DSettings), ClassID(PhysicsMaterial2D), ClassID(Rigidbody2D),
    ClassID(BoxCollider2D),     ClassID(CircleCollider2D),  ClassID(HingeJoint2D),
    ClassID(SliderJoint2D),     ClassID(DistanceJoint2D),   ClassID(SpringJoint2D),
    ClassID(WheelJoint2D),      ClassID(EdgeCollider2D),    ClassID(PolygonCollider2D)};

inline void StartPhysics2DFuzzEngine()
{
    static const bool s_Started = []
    {
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterPhysics2DStartup();
        RunStartupOrAbort(StartupLevel::GameCode);
        SetGameManager(ManagerContext_Physics2DSettings,
                       CreateGameManagerFromCode(ClassID(Physics2DSettings)));
        auto* time = static_cast<Zemra::TimeManager*>(CreateGameManagerFromCode(ClassID(TimeManager)));
        time->SetFixedDeltaTime(0.02f);
        SetGameManager(ManagerContext_TimeManager, time);
        return true;
    }();
    (void)s_Started;
}

inline Object* CreateFuzzPhysics2DObject(int32_t classId)
{
    StartPhysics2DFuzzEngine();
    return CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
}
