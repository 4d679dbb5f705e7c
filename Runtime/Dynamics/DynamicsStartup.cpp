#include "Runtime/Dynamics/DynamicsStartup.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScriptBindings.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

namespace Zemra
{
void RegisterDynamicsStartup()
{
    RegisterGameCodeStartup();
    ProvideClassImplementation(ClassID(Rigidbody), &Rigidbody::RegisterClass, &Rigidbody::InitializeClass);
    ProvideClassImplementation(ClassID(PhysicsManager), &PhysicsManager::RegisterClass,
                               &PhysicsManager::InitializeClass, nullptr, &PhysicsManager::CleanupClass);
    ProvideClassImplementation(ClassID(Collider), &Collider::RegisterClass, &Collider::InitializeClass);
    ProvideClassImplementation(ClassID(MeshCollider), &MeshCollider::RegisterClass,
                               &MeshCollider::InitializeClass);
    ProvideClassImplementation(ClassID(BoxCollider), &BoxCollider::RegisterClass);
    ProvideClassImplementation(ClassID(ConstantForce), &ConstantForce::RegisterClass);
    ProvideClassImplementation(ClassID(PhysicMaterial), &PhysicMaterial::RegisterClass,
                               &PhysicMaterial::InitializeClass);
    ProvideClassImplementation(ClassID(Joint), &Joint::RegisterClass);
    ProvideClassImplementation(ClassID(HingeJoint), &HingeJoint::RegisterClass);
    ProvideClassImplementation(ClassID(FixedJoint), &FixedJoint::RegisterClass);
    ProvideClassImplementation(ClassID(SpringJoint), &SpringJoint::RegisterClass);
    ProvideClassImplementation(ClassID(CharacterJoint), &CharacterJoint::RegisterClass);
    ProvideClassImplementation(ClassID(ConfigurableJoint), &ConfigurableJoint::RegisterClass);
    ProvideClassImplementation(ClassID(Cloth), &Cloth::RegisterClass, &Cloth::InitializeClass, nullptr,
                               &Cloth::CleanupClass);
    ProvideClassImplementation(ClassID(InteractiveCloth), &InteractiveCloth::RegisterClass);
    ProvideClassImplementation(ClassID(ClothRenderer), &ClothRenderer::RegisterClass);
    ProvideClassImplementation(ClassID(SkinnedCloth), &SkinnedCloth::RegisterClass);
    ProvideClassImplementation(ClassID(SphereCollider), &SphereCollider::RegisterClass);
    ProvideClassImplementation(ClassID(CapsuleCollider), &CapsuleCollider::RegisterClass);
    ProvideClassImplementation(ClassID(RaycastCollider), &RaycastCollider::RegisterClass);
    ProvideClassImplementation(ClassID(CharacterController), &CharacterController::RegisterClass,
                               &CharacterController::InitializeClass);
    ProvideClassImplementation(ClassID(WheelCollider), &WheelCollider::RegisterClass);
    StartupDriver::Register(StartupLevel::GameCode, "physics internal calls", &AddPhysicsInternalCalls,
                            nullptr);
}
} // namespace Zemra
