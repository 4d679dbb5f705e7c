#pragma once
// The 2D physics module: one Box2D world for the process with a static ground body (the body
// of every 2D collider without a Rigidbody2D), the contact listener and filter, and the
// manager the player loop drives. Each fixed step the manager advances the world, writes the
// bodies' poses back into their Transforms (parents before children: bodies are kept in 64
// lists by hierarchy depth) and has the listener deliver the step's collision and trigger
// messages; after the fixed steps it smooths the poses of interpolating bodies. It also
// answers the scripting API's ray and point queries. Main thread only.
//
// Box2D aborts on a failed assertion: everything handed to it is checked first (finite
// values, a world that is not stepping, polygons it accepts).

#include "base/Math/Quaternion.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class b2Body;
class b2World;

namespace Zemra
{
class Collider2D;
class CollisionListener2D;
class Physics2DSettings;
class Rigidbody2D;

// A link of one of the manager's intrusive body lists; a head has no owner and an empty
// list's head points to itself.
struct Physics2DListNode
{
    Physics2DListNode* prev = nullptr;
    Physics2DListNode* next = nullptr;
    Rigidbody2D* owner = nullptr;

    [[nodiscard]] bool IsLinked() const { return prev != nullptr; }
    void Unlink();
    void InsertAtEnd(Physics2DListNode& head);
    void MakeEmptyHead() { prev = next = this; }
};

// The native form of the scripting API's RaycastHit2D (same byte layout).
struct RaycastHit2D
{
    Vector2f m_Centroid;
    Vector2f m_Point;
    Vector2f m_Normal;
    float m_Distance = 0.0f;
    float m_Fraction = 0.0f;
    Collider2D* m_Collider = nullptr;
};

// A 3D ray for GetRayIntersection; the direction need not be normalised.
struct Ray2DQueryRay
{
    Vector3f origin;
    Vector3f direction;
};

class Physics2DManager
{
public:
    static constexpr int kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager();
    Physics2DManager(const Physics2DManager&) = delete;
    Physics2DManager& operator=(const Physics2DManager&) = delete;

    // Appends the body to the end of the list of its hierarchy depth (min(depth, 63)),
    // moving it when it is listed already.
    void AddRigidbody(Rigidbody2D& body);
    // Unlinks the body from its depth list and the interpolation list.
    void RemoveRigidbody(Rigidbody2D& body);
    // Switches the "OnTransformChanged" handling of every 2D collider class; off while the
    // manager writes poses, so that its own writes do not rebuild fixtures.
    void SetTransformMessagesEnabled(bool enabled);
    [[nodiscard]] bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }

    // One fixed step: step the world, write poses back, deliver messages.
    void Simulate();
    // After the fixed steps: interpolated or extrapolated poses for the rendered frame.
    void InterpolateBodies();

    // Queries (Physics2DQueries.cpp). Depth ranges follow the rule there: infinities become the
    // largest finite floats and a reversed range is swapped.
    int32_t Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int32_t layerMask,
                    float minDepth, float maxDepth, RaycastHit2D* results, int32_t maxCount);
    int32_t RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int32_t layerMask,
                       float minDepth, float maxDepth, std::vector<RaycastHit2D>& results);
    int32_t GetRayIntersection(const Ray2DQueryRay& ray, float distance, int32_t layerMask,
                               RaycastHit2D* results, int32_t maxCount);
    Collider2D* OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth);
    int32_t OverlapPointAll(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth,
                            std::vector<Collider2D*>& results);

private:
    void WritePose(Rigidbody2D& body, const Vector3f& position, const Quaternionf& rotation);
    // Puts to sleep each island of bodies that has rested for the settings' time to sleep.
    static void SleepRestingIslands(b2World& world, float step, const Physics2DSettings& settings);

    Physics2DListNode m_DepthLists[kDepthListCount];
    Physics2DListNode m_InterpolationList;
    std::vector<int32_t> m_ColliderClasses;
    bool m_TransformMessagesEnabled = true;
    bool m_ListsDirty = true;
};

// The module, started by the Physics2DSettings class start-up and ended by its clean-up.
void InitializePhysics2D();
void CleanupPhysics2D();
// The world with the gravity, the listener and the filter, and its ground body.
void CreateWorld2D(const Vector2f& gravity);
void DestroyWorld2D();
// After a scene's objects were unloaded: a world that holds at most one body (the ground body,
// without fixtures) and no joints starts again with the settings' current gravity.
void RecreateEmptyWorld2D();

// Null outside the module's life.
Physics2DManager* GetPhysics2DManager();
b2World* GetPhysics2DWorld();
b2Body* GetGroundBody2D();
CollisionListener2D* GetCollisionListener2D();
// True while the world can be changed (it exists and is not inside its step).
[[nodiscard]] bool CanChangePhysics2DWorld();
// Wakes a sleeping body; an awake body keeps its sleep time (as the library did before 2.4,
// whose SetAwake(true) resets it every time).
void WakeBody2D(b2Body& body);
} // namespace Zemra
