#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Particles/Pipeline.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/Transfers.h"

#include <box2d/box2d.h>

#include <cmath>

namespace Zemra
{
namespace
{
void HandleCollider2DTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->TransformChanged(uint32_t(data.data.intValue));
}

void HandleCollider2DLayersChanged(Object* receiver, int32_t, MessageData&)
{
    static_cast<Collider2D*>(receiver)->LayersChanged();
}

// The qualifying rigid body of one game object: active, not ignored, with a library body.
Rigidbody2D* QualifyingRigidbody(GameObject* go, Rigidbody2D* ignore)
{
    if (go == nullptr || !go->IsActive())
        return nullptr;
    auto* body = static_cast<Rigidbody2D*>(go->QueryComponentByExactClassId(ClassID(Rigidbody2D)));
    return body != nullptr && body != ignore && body->GetBody() != nullptr ? body : nullptr;
}

float Cross2(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}
} // namespace

bool ColliderToBody2D::IsFinite() const
{
    for (float value : {m00, m01, m03, m10, m11, m13})
        if (!std::isfinite(value))
            return false;
    return true;
}

Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Collider2D::~Collider2D() = default;

void Collider2D::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleCollider2DTransformChanged,
                           kMessageParameterInt);
    RegisterMessageHandler(kClassID, kOnLayersChanged, &HandleCollider2DLayersChanged, 0);
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Material = PPtr<PhysicsMaterial2D>();
    m_IsTrigger = false;
}

template <class TransferFunction> void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(Collider2D)

bool Collider2D::IsActiveAndEnabled() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive() && GetEnabled();
}

void Collider2D::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    // Mode 16: the animation system wrote serialized properties; the contacts go on.
    constexpr int32_t kAnimationAwake = 16;
    if (go != nullptr && go->IsActive() &&
        (mode == 0 || mode == kInstantiateOrCreateFromCodeAwakeFromLoad || mode == kAnimationAwake))
        Recreate(mode == kAnimationAwake, nullptr);
}

void Collider2D::AddToManager()
{
    if (m_Fixtures.empty())
        Create(nullptr);
}

void Collider2D::RemoveFromManager()
{
    Cleanup(false);
}

void Collider2D::Deactivate(int32_t mode)
{
    Super::Deactivate(mode);
    Cleanup(false);
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->RemoveCollider(*this);
}

bool Collider2D::GetLocalBoundsForFitting(Vector3f& center, Vector3f& extent) const
{
    GameObject* go = GetGameObjectPtr();
    AABB bounds;
    if (go == nullptr || !CalculateLocalAABB(*go, bounds))
        return false;
    center = bounds.m_Center;
    extent = bounds.m_Extent;
    return true;
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    if (IsActiveAndEnabled())
        Recreate(true, nullptr);
}

Rigidbody2D* Collider2D::GetRigidbody() const
{
    if (m_Fixtures.empty())
        return nullptr;
    b2Body* body = m_Fixtures.front()->GetBody();
    if (body->GetType() == b2_staticBody)
        return nullptr;
    return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    for (b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(b2Vec2(point.x, point.y)))
            return true;
    return false;
}

void Collider2D::Recreate(bool keepContacts, Rigidbody2D* ignoreRigidbody)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
    {
        Cleanup(false);
        return;
    }
    Cleanup(keepContacts && GetEnabled());
    if (GetEnabled())
        Create(ignoreRigidbody);
}

void Collider2D::Cleanup(bool keepContacts)
{
    if (m_Fixtures.empty())
        return;
    // Fixtures are taken down only while the world can change; during its step they stay
    // (nothing inside the step calls here: the listener only records).
    if (!CanChangePhysics2DWorld())
        return;
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->SetColliderState(*this, keepContacts ? kContactSuspended : kContactNone);
    b2Body* body = m_Fixtures.front()->GetBody();
    if (body->GetType() == b2_staticBody)
        body = GetGroundBody2D();
    auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
    std::vector<b2Fixture*> fixtures;
    fixtures.swap(m_Fixtures);
    for (b2Fixture* fixture : fixtures)
        body->DestroyFixture(fixture);
    // The library recomputed the body's mass data without this collider's fixtures.
    if (rigidbody != nullptr)
        rigidbody->ApplyMassRule();
}

b2Body* Collider2D::GetBodyAndTransform(Rigidbody2D* ignoreRigidbody, ColliderToBody2D& matrix) const
{
    Transform* transform = GetGameObject().QueryTransform();
    const Matrix4x4f local = transform->GetLocalToWorldMatrix();
    const float l00 = local.Get(0, 0), l01 = local.Get(0, 1), l03 = local.Get(0, 3);
    const float l10 = local.Get(1, 0), l11 = local.Get(1, 1), l13 = local.Get(1, 3);

    if (Rigidbody2D* own = QualifyingRigidbody(GetGameObjectPtr(), ignoreRigidbody))
    {
        // The collider sits at the body's origin: only the body's turn about z is taken out.
        const float theta = ZAngleOfRotation(transform->GetRotation());
        const float c = std::cos(theta), s = std::sin(theta);
        matrix = ColliderToBody2D{c * l00 + s * l10,  c * l01 + s * l11,  0.0f,
                                  -s * l00 + c * l10, -s * l01 + c * l11, 0.0f};
        return own->GetBody();
    }
    for (Transform* ancestor = transform->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        Rigidbody2D* body = QualifyingRigidbody(ancestor->GetGameObjectPtr(), ignoreRigidbody);
        if (body == nullptr)
            continue;
        // Into the body's frame: its world position and its turn about z taken out.
        Vector3f position;
        Quaternionf rotation;
        ancestor->GetPositionAndRotation(position, rotation);
        const float theta = ZAngleOfRotation(rotation);
        const float c = std::cos(theta), s = std::sin(theta);
        const float tx = l03 - position.x, ty = l13 - position.y;
        matrix = ColliderToBody2D{c * l00 + s * l10,  c * l01 + s * l11,  c * tx + s * ty,
                                  -s * l00 + c * l10, -s * l01 + c * l11, -s * tx + c * ty};
        return body->GetBody();
    }
    matrix = ColliderToBody2D{l00, l01, l03, l10, l11, l13};
    return GetGroundBody2D();
}

void Collider2D::CreateFixtures(b2FixtureDef& definition, b2Body& body, const b2Shape* const* shapes,
                                int32_t shapeCount)
{
    if (!IsActiveAndEnabled() || !CanChangePhysics2DWorld())
        return;
    const SurfaceValues2D surface = ResolveSurfaceValues2D(m_Material.GetInstanceID());
    definition.friction = surface.friction;
    definition.restitution = surface.restitution;
    definition.restitutionThreshold = GetPhysics2DLibraryValues().restitutionThreshold;
    // Density 1 counts in the mass rule (Rigidbody2D::ApplyMassRule); the library sees 0 so
    // that its own mass recomputation never runs over these fixtures.
    definition.density = 0.0f;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.isSensor = m_IsTrigger;
    if (shapes == nullptr)
        m_Fixtures.push_back(body.CreateFixture(&definition));
    else
        for (int32_t i = 0; i < shapeCount; ++i)
        {
            b2FixtureDef copy = definition;
            copy.shape = shapes[i];
            m_Fixtures.push_back(body.CreateFixture(&copy));
        }
    if (auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body.GetUserData().pointer))
        rigidbody->ApplyMassRule();
}

void Collider2D::TransformChanged(uint32_t mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (!IsAddedToManager() || manager == nullptr || !manager->GetTransformMessagesEnabled())
        return;
    if ((mask & kParentChanged) != 0)
    {
        if (GetRigidbody() != FindAttachedRigidbody2D(GetGameObject(), nullptr))
        {
            Recreate(true, nullptr);
            return;
        }
    }
    if ((mask & (kScaleChanged | kPositionChanged | kRotationChanged)) != 0)
        Recreate(true, nullptr);
}

void Collider2D::LayersChanged()
{
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
}

bool IsWithinShapeRange2D(const Vector2f& point)
{
    return std::fabs(point.x) <= kMaxShapeCoordinate2D && std::fabs(point.y) <= kMaxShapeCoordinate2D;
}

bool IsFiniteAndWithinShapeRange2D(const Vector2f& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && IsWithinShapeRange2D(point);
}

bool IsValidPolygonShape(const Vector2f* points, int32_t count, std::vector<Vector2f>* welded)
{
    if (points == nullptr || count < 3 || count > 8)
        return false;
    Vector2f kept[8];
    int32_t keptCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector2f& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        bool unique = true;
        for (int32_t j = 0; j < keptCount && unique; ++j)
            unique = !(LengthSquared2D(p - kept[j]) < 0.0025f);
        if (unique)
            kept[keptCount++] = p;
    }
    if (keptCount < 3)
        return false;

    // Gift wrapping from the rightmost point (lowest y among equals).
    int32_t start = 0;
    for (int32_t i = 1; i < keptCount; ++i)
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    int32_t hull[8];
    int32_t hullCount = 0;
    int32_t current = start;
    for (;;)
    {
        if (hullCount == 8)
            return false;
        hull[hullCount++] = current;
        int32_t candidate = 0;
        for (int32_t j = 1; j < keptCount; ++j)
        {
            if (candidate == current)
            {
                candidate = j;
                continue;
            }
            const Vector2f r = kept[candidate] - kept[current];
            const Vector2f v = kept[j] - kept[current];
            const float c = Cross2(r, v);
            if (c < 0.0f || (c == 0.0f && LengthSquared2D(v) > LengthSquared2D(r)))
                candidate = j;
        }
        current = candidate;
        if (current == start)
            break;
    }
    if (hullCount < 3)
        return false;

    float area = 0.0f;
    for (int32_t i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = kept[hull[i]];
        const Vector2f& b = kept[hull[(i + 1) % hullCount]];
        if (!(LengthSquared2D(b - a) > 1.4210855e-14f))
            return false;
        area += 0.5f * Cross2(a, b);
    }
    // The library measures the area again from the first hull point (and asserts on it):
    // both measures must pass, so that rounding far from the origin cannot abort it.
    float relativeArea = 0.0f;
    const Vector2f& origin = kept[hull[0]];
    for (int32_t i = 1; i + 1 < hullCount; ++i)
        relativeArea += 0.5f * Cross2(kept[hull[i]] - origin, kept[hull[i + 1]] - origin);
    if (!std::isfinite(area) || !(area > 1.1920929e-7f) || !(relativeArea > 1.1920929e-7f))
        return false;
    if (welded != nullptr)
        welded->assign(kept, kept + keptCount);
    return true;
}
} // namespace Zemra
