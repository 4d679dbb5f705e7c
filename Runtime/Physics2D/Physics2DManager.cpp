#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Zemra
{
namespace
{
// Collisions need a moving body or a trigger, enabled colliders and layers that collide; the
// library's own category and group filtering is not used.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override
    {
        const bool dynamic = fixtureA->GetBody()->GetType() == b2_dynamicBody ||
                             fixtureB->GetBody()->GetType() == b2_dynamicBody;
        if (!dynamic && !fixtureA->IsSensor() && !fixtureB->IsSensor())
            return false;
        auto* colliderA = reinterpret_cast<Collider2D*>(fixtureA->GetUserData().pointer);
        auto* colliderB = reinterpret_cast<Collider2D*>(fixtureB->GetUserData().pointer);
        if (colliderA == nullptr || colliderB == nullptr || !colliderA->GetEnabled() ||
            !colliderB->GetEnabled())
            return false;
        const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
        GameObject* goA = colliderA->GetGameObjectPtr();
        GameObject* goB = colliderB->GetGameObjectPtr();
        if (settings == nullptr || goA == nullptr || goB == nullptr)
            return true;
        return !settings->GetIgnoreLayerCollision(int32_t(goA->GetLayer()), int32_t(goB->GetLayer()));
    }
};

struct Physics2DModuleState
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D* listener = nullptr;
    ContactFilter2D* filter = nullptr;
    Physics2DLibraryValues libraryValues;
};
// The one pointer to the running area's state: made when the settings class starts the module,
// ended when it stops it.
Physics2DModuleState* s_Physics2D = nullptr;

constexpr char kFixedStepHookName[] = "2D physics step";
constexpr char kInterpolationHookName[] = "2D physics interpolation";

void RunPhysics2DFixedStep()
{
    ASSERT_MAIN_THREAD("RunPhysics2DFixedStep");
    if (s_Physics2D != nullptr && s_Physics2D->manager != nullptr)
        s_Physics2D->manager->Simulate();
}

void RunPhysics2DInterpolation()
{
    if (s_Physics2D != nullptr && s_Physics2D->manager != nullptr)
        s_Physics2D->manager->InterpolateBodies();
}

// The rotation about z by the angle (radians).
Quaternionf RotationZ(float angle)
{
    return Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

bool IsFinite(const b2Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

// ---- Lists -----------------------------------------------------------------------------------

void Physics2DListNode::Unlink()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

void Physics2DListNode::InsertAtEnd(Physics2DListNode& head)
{
    prev = head.prev;
    next = &head;
    head.prev->next = this;
    head.prev = this;
}

// ---- Manager ---------------------------------------------------------------------------------

Physics2DManager::Physics2DManager()
{
    for (Physics2DListNode& head : m_DepthLists)
        head.MakeEmptyHead();
    m_InterpolationList.MakeEmptyHead();
    FindAllDerivedClasses(ClassID(Collider2D), &m_ColliderClasses, true);
}

Physics2DManager::~Physics2DManager()
{
    for (Physics2DListNode& head : m_DepthLists)
        while (head.next != &head)
            head.next->Unlink();
    while (m_InterpolationList.next != &m_InterpolationList)
        m_InterpolationList.next->Unlink();
}

void Physics2DManager::AddRigidbody(Rigidbody2D& body)
{
    GameObject* go = body.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    const int depth = transform != nullptr ? transform->CountParents() : 0;
    body.m_DepthNode.Unlink();
    body.m_DepthNode.owner = &body;
    body.m_DepthNode.InsertAtEnd(m_DepthLists[std::min(depth, kDepthListCount - 1)]);
    m_ListsDirty = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& body)
{
    body.m_DepthNode.Unlink();
    body.m_InterpolationNode.Unlink();
    m_ListsDirty = true;
}

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    if (MessageHandler* table = GetMessageHandlerTable())
        for (int32_t classId : m_ColliderClasses)
            table->SetMessageBit(classId, kOnTransformChanged.messageId, enabled);
    m_TransformMessagesEnabled = enabled;
}

void Physics2DManager::WritePose(Rigidbody2D& body, const Vector3f& position, const Quaternionf& rotation)
{
    Transform* transform = body.GetGameObject().QueryTransform();
    body.m_WrittenByPhysics = true;
    transform->SetPositionAndRotation(position, rotation);
    body.m_WrittenByPhysics = false;
    body.m_LastWrittenPose = Pose2D{position, rotation};
}

void Physics2DManager::SleepRestingIslands(b2World& world, float step, const Physics2DSettings& settings)
{
    // The library's own sleeping (off in this world) would use its compiled-in constants. Here
    // an island of awake bodies joined by touching contacts or joints, as the library builds
    // them (not through static bodies), falls asleep once each of its bodies has been slower
    // than the settings' tolerances for their time to sleep.
    const float linear = settings.m_LinearSleepTolerance;
    const float angular = settings.m_AngularSleepTolerance * kDegreesToRadians2D;
    std::vector<b2Body*> bodies;
    std::unordered_map<const b2Body*, size_t> slots;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        auto* owner = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
        if (owner == nullptr || body->GetType() == b2_staticBody || !body->IsAwake() || !body->IsEnabled())
            continue;
        const b2Vec2 v = body->GetLinearVelocity();
        const float w = body->GetAngularVelocity();
        const bool resting =
            body->IsSleepingAllowed() && b2Dot(v, v) <= linear * linear && w * w <= angular * angular;
        owner->m_SleepTime = resting ? owner->m_SleepTime + step : 0.0f;
        slots.emplace(body, bodies.size());
        bodies.push_back(body);
    }
    std::vector<size_t> root(bodies.size());
    for (size_t i = 0; i < root.size(); ++i)
        root[i] = i;
    const auto find = [&root](size_t i)
    {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    const auto join = [&](const b2Body* a, const b2Body* b)
    {
        const auto ia = slots.find(a), ib = slots.find(b);
        if (ia != slots.end() && ib != slots.end())
            root[find(ia->second)] = find(ib->second);
    };
    for (b2Contact* contact = world.GetContactList(); contact != nullptr; contact = contact->GetNext())
        if (contact->IsTouching() && contact->IsEnabled() && !contact->GetFixtureA()->IsSensor() &&
            !contact->GetFixtureB()->IsSensor())
            join(contact->GetFixtureA()->GetBody(), contact->GetFixtureB()->GetBody());
    for (b2Joint* joint = world.GetJointList(); joint != nullptr; joint = joint->GetNext())
        join(joint->GetBodyA(), joint->GetBodyB());
    std::unordered_map<size_t, float> islandRest;
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        const float time = reinterpret_cast<Rigidbody2D*>(bodies[i]->GetUserData().pointer)->m_SleepTime;
        auto [it, added] = islandRest.try_emplace(find(i), time);
        if (!added)
            it->second = std::min(it->second, time);
    }
    for (size_t i = 0; i < bodies.size(); ++i)
        if (islandRest[find(i)] >= settings.m_TimeToSleep)
        {
            reinterpret_cast<Rigidbody2D*>(bodies[i]->GetUserData().pointer)->m_SleepTime = 0.0f;
            bodies[i]->SetAwake(false);
        }
}

void Physics2DManager::Simulate()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr || world->IsLocked())
        return;

    for (Physics2DListNode* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        Rigidbody2D& body = *node->owner;
        if (body.GetBody() == nullptr || !body.GetBody()->IsEnabled())
            continue;
        body.m_PosesValid = body.m_Interpolate != 0;
        if (body.m_PosesValid)
            body.m_PreviousPose = body.m_CurrentPose;
    }

    const TimeManager* time = GetTimeManagerPtr();
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const int32_t velocityIterations = settings != nullptr ? std::max(settings->m_VelocityIterations, 1) : 8;
    const int32_t positionIterations = settings != nullptr ? std::max(settings->m_PositionIterations, 1) : 3;
    if (std::isfinite(step) && step > 0.0f)
        world->Step(step, velocityIterations, positionIterations);

    SetTransformMessagesEnabled(false);
    if (m_ListsDirty)
        while (m_InterpolationList.next != &m_InterpolationList)
            m_InterpolationList.next->Unlink();

    for (Physics2DListNode& head : m_DepthLists)
    {
        for (Physics2DListNode* node = head.next; node != &head;)
        {
            // The write below may move the next body (its parent changed): read it first.
            Physics2DListNode* next = node->next;
            Rigidbody2D& body = *node->owner;
            b2Body* b2 = body.GetBody();
            if (b2 == nullptr || !b2->IsEnabled())
            {
                node = next;
                continue;
            }
            body.RestoreAngularVelocityOverride();
            if (m_ListsDirty && body.m_Interpolate != 0)
            {
                body.m_InterpolationNode.owner = &body;
                body.m_InterpolationNode.InsertAtEnd(m_InterpolationList);
            }
            if (!b2->IsAwake())
            {
                node = next;
                continue;
            }
            if (!IsFinite(b2->GetPosition()) || !std::isfinite(b2->GetAngle()))
                body.ResetBodyPose();
            const b2Vec2 position = b2->GetPosition();
            const float angle = b2->GetAngle();

            Transform* transform = body.GetGameObject().QueryTransform();
            const Quaternionf q = transform->GetRotation();
            const Quaternionf rotation = RotationZ(angle) * RotationZ(-ZAngleOfRotation(q)) * q;
            const Vector3f written(position.x, position.y, transform->GetPosition().z);
            WritePose(body, written, rotation);
            body.m_CurrentPose = body.m_LastWrittenPose;
            node = next;
        }
    }
    m_ListsDirty = false;
    SetTransformMessagesEnabled(true);
    if (std::isfinite(step) && step > 0.0f && settings != nullptr)
        SleepRestingIslands(*world, step, *settings);

    const int32_t disallow = GetDisallowImmediateDestroy();
    SetDisallowImmediateDestroy(1);
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->DispatchMessages();
    SetDisallowImmediateDestroy(disallow);
}

void Physics2DManager::InterpolateBodies()
{
    if (m_InterpolationList.next == &m_InterpolationList)
        return;
    MessageHandler* table = GetMessageHandlerTable();
    SetTransformMessagesEnabled(false);
    if (table != nullptr)
        table->SetMessageBit(ClassID(Rigidbody2D), kOnTransformChanged.messageId, false);

    const TimeManager* time = GetTimeManagerPtr();
    // Both times are seconds since start-up in double precision, and so is their difference: taken
    // as floats first it would keep no fraction of a step after a day or two of play.
    const float elapsed = time != nullptr ? float(time->GetCurTime() - time->GetFixedTime()) : 0.0f;
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    const float t = step > 0.0f ? std::clamp(elapsed / step, 0.0f, 1.0f) : 1.0f;

    for (Physics2DListNode* node = m_InterpolationList.next; node != &m_InterpolationList;)
    {
        Physics2DListNode* next = node->next;
        Rigidbody2D& body = *node->owner;
        b2Body* b2 = body.GetBody();
        node = next;
        if (b2 == nullptr || !b2->IsEnabled() || body.m_Interpolate == 0 || !body.m_PosesValid ||
            !b2->IsAwake())
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (body.m_Interpolate == uint8_t(RigidbodyInterpolation2D::Extrapolate))
        {
            const Vector2f velocity = body.GetVelocity();
            position = body.m_CurrentPose.position;
            position.x += elapsed * velocity.x;
            position.y += elapsed * velocity.y;
            const float angularVelocity = body.GetAngularVelocityDegrees() * kDegreesToRadians2D;
            rotation = std::fabs(angularVelocity) < 1e-6f
                           ? body.m_CurrentPose.rotation
                           : RotationZ(elapsed * angularVelocity) * body.m_CurrentPose.rotation;
        }
        else
        {
            const Vector3f& current = body.m_CurrentPose.position;
            const Vector3f& previous = body.m_PreviousPose.position;
            position =
                Vector3f(t * current.x + (1.0f - t) * previous.x, t * current.y + (1.0f - t) * previous.y,
                         t * current.z + (1.0f - t) * previous.z);
            rotation = Slerp(body.m_PreviousPose.rotation, body.m_CurrentPose.rotation, t);
        }
        WritePose(body, position, rotation);
    }

    if (table != nullptr)
        table->SetMessageBit(ClassID(Rigidbody2D), kOnTransformChanged.messageId, true);
    SetTransformMessagesEnabled(true);
}

// ---- Module ----------------------------------------------------------------------------------

void InitializePhysics2D()
{
    if (s_Physics2D != nullptr)
        return;
    s_Physics2D = new Physics2DModuleState();
    s_Physics2D->listener = new CollisionListener2D();
    s_Physics2D->filter = new ContactFilter2D();
    s_Physics2D->manager = new Physics2DManager();
    CreateWorld2D(Vector2f(0.0f, -9.81f));
    if (!FrameHooks::Add(FrameStage::Physics2DFixedStepHook, kFixedStepHookName, &RunPhysics2DFixedStep))
        StartupDriver::Fail();
    if (!FrameHooks::Add(FrameStage::Physics2DInterpolationHook, kInterpolationHookName,
                         &RunPhysics2DInterpolation))
        StartupDriver::Fail();
}

void CleanupPhysics2D()
{
    (void)FrameHooks::Remove(FrameStage::Physics2DFixedStepHook, kFixedStepHookName);
    (void)FrameHooks::Remove(FrameStage::Physics2DInterpolationHook, kInterpolationHookName);
    if (s_Physics2D == nullptr)
        return;
    DestroyWorld2D();
    delete s_Physics2D->manager;
    delete s_Physics2D->filter;
    delete s_Physics2D->listener;
    delete s_Physics2D;
    s_Physics2D = nullptr;
}

void CreateWorld2D(const Vector2f& gravity)
{
    if (s_Physics2D == nullptr || s_Physics2D->world != nullptr)
        return;
    const b2Vec2 g = std::isfinite(gravity.x) && std::isfinite(gravity.y) ? b2Vec2(gravity.x, gravity.y)
                                                                          : b2Vec2(0.0f, -9.81f);
    s_Physics2D->world = new b2World(g);
    // Bodies sleep by the settings' values (Physics2DManager::SleepRestingIslands).
    s_Physics2D->world->SetAllowSleeping(false);
    if (s_Physics2D->listener != nullptr)
        s_Physics2D->world->SetContactListener(s_Physics2D->listener->GetLibraryListener());
    s_Physics2D->world->SetContactFilter(s_Physics2D->filter);
    b2BodyDef ground;
    ground.type = b2_staticBody;
    s_Physics2D->groundBody = s_Physics2D->world->CreateBody(&ground);
}

void DestroyWorld2D()
{
    if (s_Physics2D == nullptr || s_Physics2D->world == nullptr)
        return;
    // Components still holding bodies or fixtures of this world drop their handles; destroying
    // the world runs no contact callbacks, and the listener forgets the old pairs.
    for (b2Body* body = s_Physics2D->world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
            if (auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer))
                collider->ForgetFixtures();
        if (auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
            rigidbody->ForgetBody();
    }
    for (b2Joint* joint = s_Physics2D->world->GetJointList(); joint != nullptr; joint = joint->GetNext())
        if (auto* component = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer))
            component->ForgetJoint();
    s_Physics2D->world->DestroyBody(s_Physics2D->groundBody);
    delete s_Physics2D->world;
    s_Physics2D->world = nullptr;
    s_Physics2D->groundBody = nullptr;
    if (s_Physics2D->listener != nullptr)
        s_Physics2D->listener->Clear();
}

void RecreateEmptyWorld2D()
{
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr || world->IsLocked() || world->GetBodyCount() > 1 || world->GetJointCount() > 0)
        return;
    b2Body* ground = GetGroundBody2D();
    if (ground != nullptr && (ground->GetFixtureList() != nullptr || ground->GetJointList() != nullptr))
        return;
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const Vector2f gravity = settings != nullptr ? settings->m_Gravity : Vector2f(0.0f, -9.81f);
    DestroyWorld2D();
    CreateWorld2D(gravity);
}

const Physics2DLibraryValues& GetPhysics2DLibraryValues()
{
    static const Physics2DLibraryValues kDefaults;
    return s_Physics2D != nullptr ? s_Physics2D->libraryValues : kDefaults;
}

void SetPhysics2DLibraryValues(const Physics2DLibraryValues& values)
{
    if (s_Physics2D != nullptr)
        s_Physics2D->libraryValues = values;
}

Physics2DManager* GetPhysics2DManager()
{
    return s_Physics2D != nullptr ? s_Physics2D->manager : nullptr;
}

b2World* GetPhysics2DWorld()
{
    return s_Physics2D != nullptr ? s_Physics2D->world : nullptr;
}

b2Body* GetGroundBody2D()
{
    return s_Physics2D != nullptr ? s_Physics2D->groundBody : nullptr;
}

CollisionListener2D* GetCollisionListener2D()
{
    return s_Physics2D != nullptr ? s_Physics2D->listener : nullptr;
}

bool CanChangePhysics2DWorld()
{
    const b2World* world = GetPhysics2DWorld();
    return world != nullptr && !world->IsLocked();
}

void WakeBody2D(b2Body& body)
{
    if (!body.IsAwake())
        body.SetAwake(true);
}
} // namespace Zemra
