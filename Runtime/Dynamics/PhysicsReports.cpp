#include "Runtime/Dynamics/PhysicsReports.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/ScriptCallGuards.h"

namespace Zemra
{
namespace
{
Collider* ColliderOfShape(const PhysicsKit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

Collider* FirstColliderOf(const PhysicsKit::Actor* actor)
{
    return actor != nullptr && actor->getNbShapes() != 0 ? ColliderOfShape(actor->getShapes()[0]) : nullptr;
}

Vector3f LinearVelocityOf(const PhysicsKit::Actor* actor)
{
    return actor != nullptr && actor->isDynamic() ? actor->getLinearVelocity() : Vector3f();
}

// Sends to every component of the object's game object that handles the message.
void SendToGameObjectOf(Component* component, const MessageIdentifier& message, MessageData& data)
{
    if (component == nullptr)
        return;
    if (GameObject* gameObject = component->GetGameObjectPtr())
        gameObject->SendMessage(message, data);
}

// The collider's body, or the collider itself when it has none.
Component* BodyOrSelf(Collider* collider)
{
    if (collider == nullptr)
        return nullptr;
    Rigidbody* body = collider->GetRigidbody();
    return body != nullptr ? static_cast<Component*>(body) : collider;
}

MessageData ColliderParameter(Collider* collider)
{
    return MessageData::FromObject(collider, ClassID(Collider));
}

void DeliverTrigger(const TriggerRecord& record)
{
    const MessageIdentifier& message = record.status == PhysicsKit::kTriggerOnEnter   ? kOnTriggerEnter
                                       : record.status == PhysicsKit::kTriggerOnLeave ? kOnTriggerExit
                                                                                      : kOnTriggerStay;
    Collider* trigger = record.trigger;
    Collider* other = record.other;
    if (trigger == nullptr || other == nullptr)
        return;
    Component* otherBody = BodyOrSelf(other);
    Component* triggerBody = BodyOrSelf(trigger);
    MessageData toTrigger = ColliderParameter(other);
    SendToGameObjectOf(trigger, message, toTrigger);
    MessageData toOther = ColliderParameter(trigger);
    SendToGameObjectOf(otherBody, message, toOther);
    if (other->GetGameObjectPtr() != otherBody->GetGameObjectPtr() && other->GetIsTrigger())
    {
        MessageData toOtherCollider = ColliderParameter(trigger);
        SendToGameObjectOf(other, message, toOtherCollider);
    }
    if (triggerBody->GetGameObjectPtr() != trigger->GetGameObjectPtr())
    {
        MessageData toTriggerBody = ColliderParameter(other);
        SendToGameObjectOf(triggerBody, message, toTriggerBody);
    }
}

void DeliverCollision(CollisionRecord& record)
{
    static const std::pair<uint32_t, const MessageIdentifier*> kEvents[] = {
        {PhysicsKit::kNotifyOnStartTouch, &kOnCollisionEnter},
        {PhysicsKit::kNotifyOnEndTouch, &kOnCollisionExit},
        {PhysicsKit::kNotifyOnTouch, &kOnCollisionStay},
    };
    Component* side0 = record.body0 != nullptr ? static_cast<Component*>(record.body0) : record.collider0;
    Component* side1 = record.body1 != nullptr ? static_cast<Component*>(record.body1) : record.collider1;
    for (const auto& [event, message] : kEvents)
    {
        if ((record.events & event) == 0)
            continue;
        MessageData data;
        data.type = kMessageParameterCollision;
        data.data.pointerValue = &record;
        record.sideFlag = 0;
        SendToGameObjectOf(side0, *message, data);
        record.sideFlag = 1;
        SendToGameObjectOf(side1, *message, data);
    }
}

// The live joint component of the record, or null.
Component* JointOf(const BrokenJointRecord& record)
{
    Object* object = PPtrToObject(record.jointInstanceID);
    return object != nullptr && object->IsDerivedFromClassID(ClassID(Joint)) ? static_cast<Component*>(object)
                                                                             : nullptr;
}

void DeliverJointBreak(const BrokenJointRecord& record)
{
    Component* joint = JointOf(record);
    if (joint == nullptr)
        return;
    GameObject* gameObject = joint->GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
    {
        MessageData data = MessageData::FromFloat(record.breakForce);
        gameObject->SendMessage(kOnJointBreak, data);
    }
    // The message may have destroyed it meanwhile.
    joint = JointOf(record);
    if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
    {
        const int32_t refused = GetDisallowImmediateDestroy();
        SetDisallowImmediateDestroy(0);
        DestroyObjectHighLevel(joint, false);
        SetDisallowImmediateDestroy(refused);
    }
}
} // namespace

void TriggerMessage::onTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape,
                               uint32_t status)
{
    m_Records.push_back({status, ColliderOfShape(&triggerShape), ColliderOfShape(&otherShape)});
}

void ContactMessage::onContactNotify(PhysicsKit::ContactPair& pair, uint32_t events)
{
    CollisionRecord& record = m_Records.emplace_back();
    record.events = events;
    record.body0 = pair.actors[0] != nullptr ? static_cast<Rigidbody*>(pair.actors[0]->userData) : nullptr;
    record.body1 = pair.actors[1] != nullptr ? static_cast<Rigidbody*>(pair.actors[1]->userData) : nullptr;
    record.collider0 = FirstColliderOf(pair.actors[0]);
    record.collider1 = FirstColliderOf(pair.actors[1]);
    record.normalForce = pair.sumNormalForce;
    record.frictionForce = pair.sumFrictionForce;
    record.relativeVelocity = LinearVelocityOf(pair.actors[0]) - LinearVelocityOf(pair.actors[1]);
    for (const PhysicsKit::ContactShapePair& shapes : pair.shapePairs)
        for (const PhysicsKit::ContactPatch& patch : shapes.patches)
            for (const PhysicsKit::ContactPoint& point : patch.points)
                record.contacts.push_back({ColliderOfShape(shapes.shapes[0]),
                                           ColliderOfShape(shapes.shapes[1]), point.point, patch.normal});
}

bool BrokenJointMessage::onJointBreak(float breakingForce, PhysicsKit::Joint& brokenJoint)
{
    // A joint component keeps itself in its kit joint's user data.
    // The kit releases the joint on return: the component only forgets its handle.
    auto* owner = static_cast<Object*>(brokenJoint.userData);
    if (owner != nullptr && owner->IsDerivedFromClassID(ClassID(Joint)))
        static_cast<Joint*>(owner)->ForgetBrokenKitJoint();
    m_Records.push_back({breakingForce, owner != nullptr ? owner->GetInstanceID() : 0});
    return true;
}

void PhysicsManager::ProcessReports()
{
    RefuseImmediateDestroy refuse;
    // Each list is taken out before it is walked, so that nothing a handler does can change it
    // underneath.
    std::vector<TriggerRecord> triggers;
    triggers.swap(m_TriggerRecords);
    for (const TriggerRecord& record : triggers)
        DeliverTrigger(record);
    std::vector<CollisionRecord> collisions;
    collisions.swap(m_CollisionRecords);
    for (CollisionRecord& record : collisions)
        DeliverCollision(record);
    std::vector<BrokenJointRecord> joints;
    joints.swap(m_BrokenJointRecords);
    for (const BrokenJointRecord& record : joints)
        DeliverJointBreak(record);
}
} // namespace Zemra
