#include "Runtime/Physics2D/CollisionListener2D.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace Zemra
{
namespace
{
// The library's listener interface, forwarding to the one CollisionListener2D.
class ContactListenerAdapter2D : public b2ContactListener
{
public:
    explicit ContactListenerAdapter2D(CollisionListener2D& listener) : m_Listener(listener) {}
    void BeginContact(b2Contact* contact) override { m_Listener.BeginContact(*contact); }
    void EndContact(b2Contact* contact) override { m_Listener.EndContact(*contact); }
    void PreSolve(b2Contact* contact, const b2Manifold*) override { m_Listener.PreSolve(*contact); }

private:
    CollisionListener2D& m_Listener;
};

Collider2D* ColliderOfFixture(b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Null for the ground body (static).
Rigidbody2D* RigidbodyOfFixture(b2Fixture* fixture)
{
    b2Body* body = fixture->GetBody();
    return body->GetType() == b2_staticBody ? nullptr
                                            : reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
}

// The colliders of a library contact's two fixtures; false when either fixture has none.
bool CollidersOfContact(b2Contact& contact, Collider2D*& colliderA, Collider2D*& colliderB)
{
    colliderA = ColliderOfFixture(contact.GetFixtureA());
    colliderB = ColliderOfFixture(contact.GetFixtureB());
    return colliderA != nullptr && colliderB != nullptr;
}

bool IsColliderLive(const Collider2D* collider)
{
    GameObject* go = collider->GetGameObjectPtr();
    return go != nullptr && go->IsActive() && collider->GetEnabled();
}

bool IsAsleep(const Rigidbody2D* body)
{
    return body != nullptr && body->GetBody() != nullptr && !body->GetBody()->IsAwake();
}

b2Vec2 VelocityAtPoint(const b2Body& body, const b2Vec2& point)
{
    const b2Vec2& center = body.GetWorldCenter();
    const float w = body.GetAngularVelocity();
    return body.GetLinearVelocity() + b2Vec2(-w * (point.y - center.y), w * (point.x - center.x));
}
} // namespace

CollisionListener2D::CollisionListener2D() : m_Adapter(new ContactListenerAdapter2D(*this)) {}

CollisionListener2D::~CollisionListener2D()
{
    delete m_Adapter;
}

size_t CollisionListener2D::PairKeyHash::operator()(const PairKey& key) const
{
    return std::hash<uint64_t>()((uint64_t(uint32_t(key.low)) << 32) | uint32_t(key.high));
}

CollisionListener2D::PairKey CollisionListener2D::MakeKey(const Collider2D& a, const Collider2D& b)
{
    const int32_t idA = a.GetInstanceID(), idB = b.GetInstanceID();
    return idA < idB ? PairKey{idA, idB} : PairKey{idB, idA};
}

bool CollisionListener2D::KeyHolds(const PairKey& key, const Collider2D& collider)
{
    return key.low == collider.GetInstanceID() || key.high == collider.GetInstanceID();
}

void CollisionListener2D::BeginContact(b2Contact& contact)
{
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    if (!CollidersOfContact(contact, colliderA, colliderB))
        return;
    b2Fixture* fixtureA = contact.GetFixtureA();
    b2Fixture* fixtureB = contact.GetFixtureB();
    auto [it, added] = m_Pairs.try_emplace(MakeKey(*colliderA, *colliderB));
    ContactRecord2D& record = it->second;
    if (!added && (record.state == kContactEntered || record.state == kContactStaying))
    {
        ++record.touchingContacts;
        return;
    }
    if (!added && record.state == kContactSuspended)
        record.state = kContactStaying;
    else
    {
        record = ContactRecord2D();
        record.state = kContactEntered;
    }
    record.rigidbodyA = RigidbodyOfFixture(fixtureA);
    record.rigidbodyB = RigidbodyOfFixture(fixtureB);
    record.colliderA = colliderA;
    record.colliderB = colliderB;
    record.touchingContacts = 1;
    record.swap = false;
    record.trigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0.0f, 0.0f);
}

CollisionListener2D::PairTable::iterator CollisionListener2D::FindPair(b2Contact& contact)
{
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    return CollidersOfContact(contact, colliderA, colliderB) ? m_Pairs.find(MakeKey(*colliderA, *colliderB))
                                                             : m_Pairs.end();
}

void CollisionListener2D::EndContact(b2Contact& contact)
{
    auto it = FindPair(contact);
    if (it == m_Pairs.end())
        return;
    ContactRecord2D& record = it->second;
    if (--record.touchingContacts > 0)
        return;
    record.touchingContacts = 0;
    if (!IsColliderLive(record.colliderA) || !IsColliderLive(record.colliderB))
        record.state = kContactNone;
    else if (record.state == kContactNone || record.state == kContactSuspended)
        return;
    else if (record.reported)
        record.state = kContactExited;
    else
        // Began and ended within one step: no message at all.
        m_Pairs.erase(it);
}

void CollisionListener2D::PreSolve(b2Contact& contact)
{
    auto it = FindPair(contact);
    if (it == m_Pairs.end())
        return;
    ContactRecord2D& record = it->second;
    if (record.state != kContactEntered && record.state != kContactStaying &&
        record.state != kContactSuspended)
        return;
    const b2Manifold* manifold = contact.GetManifold();
    record.pointCount = uint32_t(std::clamp(manifold->pointCount, 0, 2));
    b2WorldManifold world;
    contact.GetWorldManifold(&world);
    record.normal = Vector2f(world.normal.x, world.normal.y);
    for (int i = 0; i < 2; ++i)
    {
        record.points[i] = Vector2f(world.points[i].x, world.points[i].y);
        record.separations[i] = world.separations[i];
    }
    const b2Vec2 velocity = VelocityAtPoint(*contact.GetFixtureB()->GetBody(), world.points[0]) -
                            VelocityAtPoint(*contact.GetFixtureA()->GetBody(), world.points[0]);
    record.relativeVelocity = Vector2f(velocity.x, velocity.y);
}

void CollisionListener2D::DispatchMessages()
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
    {
        ContactRecord2D& record = it->second;
        switch (record.state)
        {
        case kContactNone:
            it = m_Pairs.erase(it);
            continue;
        case kContactSuspended:
            record.state = kContactExited;
            [[fallthrough]];
        case kContactExited:
            m_Pending.push_back(record);
            it = m_Pairs.erase(it);
            continue;
        default:
            record.reported = true;
            if (!(record.state == kContactStaying && IsAsleep(record.rigidbodyA) &&
                  IsAsleep(record.rigidbodyB)))
                m_Pending.push_back(record);
            record.state = kContactStaying;
            ++it;
        }
    }
    for (ContactRecord2D& record : m_Pending)
        Deliver(record);
    std::vector<ContactRecord2D>().swap(m_Pending);
}

void CollisionListener2D::Deliver(ContactRecord2D& record)
{
    const int32_t state = record.state;
    // Dropped by an earlier record's handler (a collider or body of it disabled or removed):
    // none of the messages stands for it.
    if (state == kContactNone)
        return;
    const MessageIdentifier* message = nullptr;
    if (record.trigger)
        message = state == kContactEntered  ? &kOnTriggerEnter2D
                  : state == kContactExited ? &kOnTriggerExit2D
                                            : &kOnTriggerStay2D;
    else
        message = state == kContactEntered  ? &kOnCollisionEnter2D
                  : state == kContactExited ? &kOnCollisionExit2D
                                            : &kOnCollisionStay2D;

    struct Receiver
    {
        Component* component;
        bool sideA;
    };
    const auto sharesGameObject = [](Rigidbody2D* body, Collider2D* collider)
    { return body != nullptr && body->GetGameObjectPtr() == collider->GetGameObjectPtr(); };
    const Receiver receivers[4] = {
        {record.rigidbodyA, true},
        {sharesGameObject(record.rigidbodyA, record.colliderA) ? nullptr : record.colliderA, true},
        {record.rigidbodyB, false},
        {sharesGameObject(record.rigidbodyB, record.colliderB) ? nullptr : record.colliderB, false},
    };
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool changeStops = settings != nullptr && settings->m_ChangeStopsCallbacks;
    bool first = true;
    for (const Receiver& receiver : receivers)
    {
        if (receiver.component == nullptr)
            continue;
        // The record may have changed through an earlier receiver's script (the vector does
        // not grow during delivery, so the reference holds).
        if (!first && changeStops && (record.state == kContactNone || record.state == kContactSuspended))
            return;
        first = false;
        if (record.trigger)
        {
            Collider2D* other = receiver.sideA ? record.colliderB : record.colliderA;
            MessageData data = MessageData::FromObject(other, ClassID(Collider2D));
            receiver.component->SendMessage(*message, data);
        }
        else
        {
            record.swap = receiver.sideA;
            MessageData data;
            data.type = kMessageParameterCollision2D;
            data.data.pointerValue = &record;
            receiver.component->SendMessage(*message, data);
        }
    }
}

void CollisionListener2D::DropPendingOf(const Collider2D* collider, const Rigidbody2D* body)
{
    for (ContactRecord2D& record : m_Pending)
        if ((collider != nullptr && (record.colliderA == collider || record.colliderB == collider)) ||
            (body != nullptr && (record.rigidbodyA == body || record.rigidbodyB == body)))
            record.state = kContactNone;
}

void CollisionListener2D::SetColliderState(const Collider2D& collider, int32_t state)
{
    for (auto& [key, record] : m_Pairs)
        if (KeyHolds(key, collider) && record.state != kContactNone)
            record.state = state;
    DropPendingOf(&collider, nullptr);
}

void CollisionListener2D::RemoveCollider(const Collider2D& collider)
{
    std::erase_if(m_Pairs, [&](const auto& entry) { return KeyHolds(entry.first, collider); });
    DropPendingOf(&collider, nullptr);
}

void CollisionListener2D::RemoveRigidbody(const Rigidbody2D& body)
{
    std::erase_if(m_Pairs, [&](const auto& entry)
                  { return entry.second.rigidbodyA == &body || entry.second.rigidbodyB == &body; });
    DropPendingOf(nullptr, &body);
}

void CollisionListener2D::Clear()
{
    m_Pairs.clear();
    for (ContactRecord2D& record : m_Pending)
        record.state = kContactNone;
}
} // namespace Zemra
