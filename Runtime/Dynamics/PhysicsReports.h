#pragma once
// What the main scene reports during a step, as records the physics manager delivers to
// scripts right after the step (PhysicsManager::ProcessReports): trigger events, contact
// pairs and breaking joints. The report objects only record; the kit calls them on the
// main thread while the step's results are fetched.

#include "base/Math/Vector3.h"
#include "platform/physics-kit/PhysicsKit.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
class Collider;
class Rigidbody;

struct TriggerRecord
{
    uint32_t status = 0; // PhysicsKit::TriggerStatus: 1 enter, 2 leave, 4 stay
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

struct ContactPointRecord
{
    Collider* collider0 = nullptr; // null when the kit reports that shape as released
    Collider* collider1 = nullptr;
    Vector3f point;
    Vector3f normal; // of the contact patch the point belongs to, pointing towards side 0
};

// One contact pair; the parameter of the collision messages (kMessageParameterCollision).
struct CollisionRecord
{
    uint32_t events = 0; // PhysicsKit::ContactPairFlag bits
    // The side the record is being delivered to (0 or 1).
    uint8_t sideFlag = 0;
    Rigidbody* body0 = nullptr; // null for a static collider's actor
    Rigidbody* body1 = nullptr;
    Collider* collider0 = nullptr; // of the first shape of each actor
    Collider* collider1 = nullptr;
    Vector3f normalForce;
    Vector3f frictionForce;
    Vector3f relativeVelocity; // actor 0's linear velocity minus actor 1's
    std::vector<ContactPointRecord> contacts;
};

struct BrokenJointRecord
{
    float breakForce = 0.0f;
    int32_t jointInstanceID = 0; // 0 when the kit joint had no owning component
};

class TriggerMessage final : public PhysicsKit::UserTriggerReport
{
public:
    explicit TriggerMessage(std::vector<TriggerRecord>& records) : m_Records(records) {}
    void onTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape, uint32_t status) override;

private:
    std::vector<TriggerRecord>& m_Records;
};

class ContactMessage final : public PhysicsKit::UserContactReport
{
public:
    explicit ContactMessage(std::vector<CollisionRecord>& records) : m_Records(records) {}
    void onContactNotify(PhysicsKit::ContactPair& pair, uint32_t events) override;

private:
    std::vector<CollisionRecord>& m_Records;
};

class BrokenJointMessage final : public PhysicsKit::UserNotify
{
public:
    explicit BrokenJointMessage(std::vector<BrokenJointRecord>& records) : m_Records(records) {}
    [[nodiscard]] bool onJointBreak(float breakingForce, PhysicsKit::Joint& brokenJoint) override;
    void onWake(PhysicsKit::Actor**, uint32_t) override {}
    void onSleep(PhysicsKit::Actor**, uint32_t) override {}

private:
    std::vector<BrokenJointRecord>& m_Records;
};
} // namespace Zemra
