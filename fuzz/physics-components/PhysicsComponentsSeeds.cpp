// Each class as its own write transfer stores one with settings off their defaults.

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ClothRenderer.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/physics-components/PhysicsComponentClasses.h"

#include <iterator>

namespace
{
void Configure(Object& object)
{
    if (auto* manager = dynamic_cast<Zemra::PhysicsManager*>(&object))
    {
        std::vector<uint32_t> rows(32, 0xFFFFFFFFu);
        rows[3] &= ~(1u << 5);
        manager->SetLayerCollisionMatrix(rows);
    }
    else if (auto* body = dynamic_cast<Zemra::Rigidbody*>(&object))
    {
        body->SetMass(2.5f);
        body->SetConstraints(0x12);
        body->SetInterpolation(Zemra::Rigidbody::kInterpolate);
    }
    else if (auto* box = dynamic_cast<Zemra::BoxCollider*>(&object))
    {
        box->SetSize(Vector3f(1, 2, 3));
        box->SetCenter(Vector3f(0, 0.5f, 0));
        box->SetIsTrigger(true);
    }
    else if (auto* material = dynamic_cast<Zemra::PhysicMaterial*>(&object))
    {
        material->SetName("ice");
        material->SetBounciness(0.8f);
        material->SetFrictionDirection2(Vector3f(0, 1, 0));
    }
    else if (auto* force = dynamic_cast<Zemra::ConstantForce*>(&object))
        force->m_Force = Vector3f(0, 20, 0);
    else if (auto* meshCollider = dynamic_cast<Zemra::MeshCollider*>(&object))
    {
        meshCollider->SetConvex(true);
        meshCollider->SetSmoothSphereCollisions(true);
    }
    else if (auto* ray = dynamic_cast<Zemra::RaycastCollider*>(&object))
    {
        ray->SetLength(2.5f);
        ray->SetCenter(Vector3f(0, -0.5f, 0));
    }
    else if (auto* wheel = dynamic_cast<Zemra::WheelCollider*>(&object))
    {
        wheel->SetRadius(0.4f);
        wheel->SetSuspensionSpring(Zemra::JointSpring{35.0f, 4.5f, 0.5f});
        wheel->SetSidewaysFriction(Zemra::WheelFrictionCurve{0.5f, 10000.0f, 1.0f, 5000.0f, 2.0f});
    }
    else if (auto* walker = dynamic_cast<Zemra::CharacterController*>(&object))
    {
        walker->SetHeight(1.8f);
        walker->SetSlopeLimit(50.0f);
    }
    else if (auto* sphere = dynamic_cast<Zemra::SphereCollider*>(&object))
    {
        sphere->SetRadius(1.5f);
        sphere->SetCenter(Vector3f(0, 2, 0));
    }
    else if (auto* hinge = dynamic_cast<Zemra::HingeJoint*>(&object))
    {
        hinge->m_Limits.min = -30.0f;
        hinge->m_Limits.max = 60.0f;
        hinge->m_UseLimits = true;
        hinge->m_Motor.force = 5.0f;
        hinge->m_UseMotor = true;
        hinge->SetBreakForce(1000.0f);
    }
    else if (auto* spring = dynamic_cast<Zemra::SpringJoint*>(&object))
    {
        spring->m_MinDistance = 0.5f;
        spring->m_MaxDistance = 2.0f;
        spring->SetEnableCollision(true);
    }
    else if (auto* character = dynamic_cast<Zemra::CharacterJoint*>(&object))
    {
        character->m_LowTwistLimit.limit = 60.0f;
        character->m_HighTwistLimit.limit = -30.0f;
        character->SetSwingAxis(Vector3f(0, 0, 1));
    }
    else if (auto* configurable = dynamic_cast<Zemra::ConfigurableJoint*>(&object))
    {
        configurable->m_XMotion = 0;
        configurable->m_AngularXMotion = 1;
        configurable->m_LowAngularXLimit.limit = -45.0f;
        configurable->m_SlerpDrive.mode = 1;
        configurable->m_SwapBodies = true;
        configurable->m_ConfiguredInWorldSpace = true;
    }
    else if (auto* cloth = dynamic_cast<Zemra::InteractiveCloth*>(&object))
    {
        cloth->m_TearFactor = 0.5f;
        cloth->m_Pressure = 1.0f;
        cloth->m_BendingStiffness = 0.5f;
        cloth->m_RandomAcceleration = Vector3f(1, 0, 1);
        cloth->m_AttachedColliders.resize(2);
        cloth->m_AttachedColliders[1].m_Tearable = true;
    }
    else if (auto* skinned = dynamic_cast<Zemra::SkinnedCloth*>(&object))
    {
        skinned->m_WorldVelocityScale = 2.0f;
        skinned->m_Coefficients.resize(6);
        skinned->m_Coefficients[1].maxDistance = 0.3f;
    }
    else if (auto* renderer = dynamic_cast<Zemra::ClothRenderer*>(&object))
        renderer->m_PauseWhenNotVisible = false;
    else if (auto* fixed = dynamic_cast<Zemra::FixedJoint*>(&object))
        fixed->SetBreakTorque(50.0f);
    else if (auto* capsule = dynamic_cast<Zemra::CapsuleCollider*>(&object))
    {
        capsule->SetRadius(0.25f);
        capsule->SetHeight(3.0f);
        capsule->SetDirection(0);
        capsule->SetCenter(Vector3f(1, 0, 0));
    }
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (uint8_t choice = 0; choice < std::size(kFuzzPhysicsClasses); ++choice)
    {
        Object* object = CreateFuzzPhysicsObject(kFuzzPhysicsClasses[choice]);
        Configure(*object);
        seeds.Add(object->GetClassName(), ChosenClassSeed(choice, *object));
        // The manager is the one in its slot: it goes back to its defaults.
        if (auto* manager = dynamic_cast<Zemra::PhysicsManager*>(object))
            manager->SetLayerCollisionMatrix(std::vector<uint32_t>(32, 0xFFFFFFFFu));
        else
            DeleteObject(object);
    }
}
