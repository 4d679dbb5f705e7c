// The per-frame work of the 3D physics world, run by the player loop's hooks: one step of the
// main scene per fixed step with the poses written back parent first, a zero-length step
// while time stands still, and the interpolated or extrapolated poses between fixed steps.

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "base/Utilities/CurrentThread.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <algorithm>
#include <cmath>

namespace Zemra
{
namespace
{
// Bit of a game object's supported messages: a component wants "OnDidVelocityChange".
constexpr uint32_t kSupportsVelocityChange = 0x20;

Transform* TransformOf(const Rigidbody& body)
{
    GameObject* gameObject = body.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
}

// The turn of an angular velocity over `seconds`.
Quaternionf TurnOver(const Vector3f& angularVelocity, float seconds)
{
    const float speed = Magnitude(angularVelocity);
    if (speed <= 1e-5f)
        return Quaternionf();
    const float half = speed * seconds * 0.5f;
    const Vector3f axis = angularVelocity / speed * std::sin(half);
    const Quaternionf turn(axis.x, axis.y, axis.z, std::cos(half));
    const float norm = Magnitude(turn);
    return norm < 1e-5f ? Quaternionf() : turn / norm;
}
} // namespace

void PhysicsManager::FixedUpdate()
{
    ASSERT_MAIN_THREAD("PhysicsManager::FixedUpdate");
    PhysicsKit::Scene* scene = GetDynamicsScene();
    TimeManager* time = GetTimeManagerPtr();
    if (scene == nullptr || time == nullptr)
        return;
    for (OwnedListNode<RigidbodyInterpolationEntry>* n = m_Interpolation.next; n != &m_Interpolation;
         n = n->next)
    {
        RigidbodyInterpolationEntry& entry = *n->owner;
        entry.moved = 0;
        if (entry.body->GetInterpolation() == Rigidbody::kInterpolate && entry.body->GetActor() != nullptr)
        {
            entry.previousPosition = entry.body->GetActor()->getGlobalPosition();
            entry.previousRotation = entry.body->GetActor()->getGlobalOrientationQuat();
        }
    }
    if (PhysicsKit::Scene* inactive = GetInactiveScene())
        inactive->flushCaches();
    scene->simulate(time->GetFixedDeltaTime());
    (void)scene->flushStream();
    (void)scene->fetchResults(1, true);

    SetColliderTransformMessagesEnabled(false);
    // Parents before children: a sleeping child body follows its moved parent.
    for (OwnedListNode<Rigidbody>& head : m_Ordering)
    {
        for (OwnedListNode<Rigidbody>* n = head.next; n != &head; n = n->next)
        {
            Rigidbody& body = *n->owner;
            PhysicsKit::Actor* actor = body.GetActor();
            if (actor == nullptr || actor->isSleeping() || body.GetKinematicMoved())
                continue;
            Transform* transform = TransformOf(body);
            if (transform == nullptr)
                continue;
            const PhysicsKit::Pose pose = actor->getGlobalPose();
            transform->SetPositionAndRotation(pose.position, pose.rotation);
            GameObject& gameObject = body.GetGameObject();
            if ((gameObject.GetSupportedMessages() & kSupportsVelocityChange) != 0)
            {
                Vector3f velocity = actor->getLinearVelocity();
                MessageData data;
                data.type = kMessageParameterVelocity;
                data.data.pointerValue = &velocity;
                gameObject.SendMessage(kOnDidVelocityChange, data);
            }
        }
    }
    SetColliderTransformMessagesEnabled(true);
    ProcessReports();
}

void PhysicsManager::SimulateZeroTimeScale()
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    scene->simulate(0.0f);
    scene->flushCaches();
    (void)scene->flushStream();
    (void)scene->fetchResults(1, true);
    ProcessReports();
}

void PhysicsManager::RestoreBodyPoses()
{
    for (OwnedListNode<RigidbodyInterpolationEntry>* n = m_Interpolation.next; n != &m_Interpolation;
         n = n->next)
    {
        Rigidbody& body = *n->owner->body;
        PhysicsKit::Actor* actor = body.GetActor();
        Transform* transform = TransformOf(body);
        if (actor == nullptr || actor->isSleeping() || transform == nullptr)
            continue;
        const PhysicsKit::Pose pose = actor->getGlobalPose();
        transform->SetPositionAndRotationWithoutNotification(pose.position, pose.rotation);
    }
}

void PhysicsManager::InterpolateBodies()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    SetColliderTransformMessagesEnabled(false);
    SetMessageHandledByClass(ClassID(Rigidbody), kOnTransformChanged, false);
    // Both times are seconds since start-up in double precision; their difference is taken
    // there too, or it would lose its fraction after a few hours of play.
    const float elapsed = static_cast<float>(time->GetCurTime() - time->GetFixedTime());
    const float fixedStep = time->GetFixedDeltaTime();
    const float t = std::clamp(fixedStep > 0.0f ? elapsed / fixedStep : 1.0f, 0.0f, 1.0f);
    for (OwnedListNode<RigidbodyInterpolationEntry>* n = m_Interpolation.next; n != &m_Interpolation;
         n = n->next)
    {
        RigidbodyInterpolationEntry& entry = *n->owner;
        Rigidbody& body = *entry.body;
        PhysicsKit::Actor* actor = body.GetActor();
        Transform* transform = TransformOf(body);
        if (entry.moved != 0 || actor == nullptr || actor->isSleeping() || transform == nullptr)
            continue;
        const PhysicsKit::Pose pose = actor->getGlobalPose();
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolation() == Rigidbody::kExtrapolate)
        {
            position = pose.position + actor->getLinearVelocity() * elapsed;
            rotation = TurnOver(actor->getAngularVelocity(), elapsed) * pose.rotation;
        }
        else if (body.GetInterpolation() == Rigidbody::kInterpolate)
        {
            position = pose.position * t + entry.previousPosition * (1.0f - t);
            rotation = Slerp(entry.previousRotation, pose.rotation, t);
        }
        else
            continue;
        transform->SetPositionAndRotation(position, rotation);
    }
    SetMessageHandledByClass(ClassID(Rigidbody), kOnTransformChanged, true);
    SetColliderTransformMessagesEnabled(true);
}
} // namespace Zemra
