#pragma once
// Turns the Box2D world's contact callbacks into the 2D collision and trigger messages of
// scripts ("OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D" and the trigger
// forms). Contacts are tracked per pair of colliders, not per library contact, so a collider
// made of several fixtures produces one message stream per pair; messages go out once per
// fixed step, after the poses were written back. Main thread only; the library calls the
// listener from inside its step and while fixtures are destroyed.

#include "base/Math/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class b2Contact;
class b2ContactListener;

namespace Zemra
{
class Collider2D;
class Rigidbody2D;

enum ContactState2D : int32_t
{
    kContactNone = 0, // dropped silently at the next delivery
    kContactEntered = 1,
    kContactExited = 2,
    kContactStaying = 3,
    kContactSuspended = 4, // the collider is being rebuilt and may touch again
};

// One pair's record; the parameter of the collision messages (kMessageParameterCollision2D).
struct ContactRecord2D
{
    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    uint32_t pointCount = 0;
    int32_t touchingContacts = 0;
    Vector2f normal; // from A to B
    Vector2f points[2];
    float separations[2] = {0, 0};
    Vector2f relativeVelocity; // B's velocity minus A's at the first point
    int32_t state = kContactNone;
    bool swap = false; // set while a collision message goes to side A
    bool trigger = false;
    bool reported = false;
};

class CollisionListener2D
{
public:
    CollisionListener2D();
    ~CollisionListener2D();
    CollisionListener2D(const CollisionListener2D&) = delete;
    CollisionListener2D& operator=(const CollisionListener2D&) = delete;

    // The library's callbacks (through the adapter the world holds).
    void BeginContact(b2Contact& contact);
    void EndContact(b2Contact& contact);
    void PreSolve(b2Contact& contact);

    // Delivers this step's messages (the manager calls it with immediate destruction refused).
    void DispatchMessages();
    // Every live pair of the collider takes the state (not those in state 0); queued reports
    // naming it are dropped.
    void SetColliderState(const Collider2D& collider, int32_t state);
    void RemoveCollider(const Collider2D& collider);
    void RemoveRigidbody(const Rigidbody2D& body);
    // Forgets everything (a new world).
    void Clear();

    // The library's listener interface (forwarding to this object), owned here.
    b2ContactListener* GetLibraryListener() const { return m_Adapter; }

private:
    struct PairKey
    {
        int32_t low;
        int32_t high;
        bool operator==(const PairKey& other) const { return low == other.low && high == other.high; }
    };
    struct PairKeyHash
    {
        size_t operator()(const PairKey& key) const;
    };
    using PairTable = std::unordered_map<PairKey, ContactRecord2D, PairKeyHash>;

    static PairKey MakeKey(const Collider2D& a, const Collider2D& b);
    // The record of a library contact's pair; the table's end when there is none (or a fixture
    // has no collider).
    PairTable::iterator FindPair(b2Contact& contact);
    [[nodiscard]] static bool KeyHolds(const PairKey& key, const Collider2D& collider);
    void DropPendingOf(const Collider2D* collider, const Rigidbody2D* body);
    void Deliver(ContactRecord2D& record);

    PairTable m_Pairs;
    std::vector<ContactRecord2D> m_Pending;
    b2ContactListener* m_Adapter = nullptr;
};
} // namespace Zemra
