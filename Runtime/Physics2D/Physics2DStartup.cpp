#include "Runtime/Physics2D/Physics2DStartup.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DInternalCalls.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
namespace
{
void StartPhysics2DScripting()
{
    AddPhysics2DInternalCalls();
    SetScriptCollisionConverter(kMessageParameterCollision2D, &ConvertCollision2DToScripting);
}

void StopPhysics2DScripting()
{
    SetScriptCollisionConverter(kMessageParameterCollision2D, nullptr);
}
} // namespace

void RegisterPhysics2DStartup()
{
    RegisterGameCodeStartup();
    // The module starts with the settings class (its class start-up), after the registry has
    // every class: the manager gathers the collider classes then.
    ProvideClassImplementation(ClassID(Physics2DSettings), &Physics2DSettings::RegisterClass,
                               &Physics2DSettings::InitializeClass, nullptr,
                               &Physics2DSettings::CleanupClass);
    ProvideClassImplementation(ClassID(Rigidbody2D), &Rigidbody2D::RegisterClass,
                               &Rigidbody2D::InitializeClass);
    ProvideClassImplementation(ClassID(Collider2D), &Collider2D::RegisterClass, &Collider2D::InitializeClass);
    ProvideClassImplementation(ClassID(BoxCollider2D), &BoxCollider2D::RegisterClass);
    ProvideClassImplementation(ClassID(CircleCollider2D), &CircleCollider2D::RegisterClass);
    ProvideClassImplementation(ClassID(EdgeCollider2D), &EdgeCollider2D::RegisterClass);
    ProvideClassImplementation(ClassID(PolygonColliderBase2D), &PolygonColliderBase2D::RegisterClass);
    ProvideClassImplementation(ClassID(PolygonCollider2D), &PolygonCollider2D::RegisterClass);
    ProvideClassImplementation(ClassID(Joint2D), &Joint2D::RegisterClass);
    ProvideClassImplementation(ClassID(AnchoredJoint2D), &AnchoredJoint2D::RegisterClass);
    ProvideClassImplementation(ClassID(SpringJoint2D), &SpringJoint2D::RegisterClass);
    ProvideClassImplementation(ClassID(DistanceJoint2D), &DistanceJoint2D::RegisterClass);
    ProvideClassImplementation(ClassID(HingeJoint2D), &HingeJoint2D::RegisterClass);
    ProvideClassImplementation(ClassID(SliderJoint2D), &SliderJoint2D::RegisterClass);
    ProvideClassImplementation(ClassID(WheelJoint2D), &WheelJoint2D::RegisterClass);
    ProvideClassImplementation(ClassID(PhysicsMaterial2D), &PhysicsMaterial2D::RegisterClass);
    StartupDriver::Register(StartupLevel::GameCode, "2D physics scripting", &StartPhysics2DScripting,
                            &StopPhysics2DScripting);
}
} // namespace Zemra
