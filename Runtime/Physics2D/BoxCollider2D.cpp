#include "Runtime/Physics2D/BoxCollider2D.h"

#include "Runtime/GameCode/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zemra
{
namespace
{
bool IsFinite2(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float ClampRadius(float radius)
{
    return radius > CircleCollider2D::kMinRadius ? std::min(radius, CircleCollider2D::kMaxRadius)
                                                 : CircleCollider2D::kMinRadius;
}
} // namespace

// ---- Box -----------------------------------------------------------------------------------

void BoxCollider2D::Reset()
{
    Super::Reset();
    m_Size = Vector2f(1.0f, 1.0f);
    m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFinite2(m_Size))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = Vector2f(std::max(m_Size.x, kMinSize), std::max(m_Size.y, kMinSize));
    if (!IsFinite2(m_Center))
        m_Center = Vector2f(0.0f, 0.0f);
}

void BoxCollider2D::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    Vector3f center, extent;
    if (GetLocalBoundsForFitting(center, extent))
    {
        m_Size = Vector2f(2.0f * extent.x, 2.0f * extent.y);
        m_Center = Vector2f(center.x, center.y);
    }
    else
    {
        m_Size = Vector2f(1.0f, 1.0f);
        m_Center = Vector2f(0.0f, 0.0f);
    }
}

template <class TransferFunction> void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Size, "m_Size", kLocalTransformValueMask);
    transfer.Transfer(m_Center, "m_Center", kLocalTransformValueMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(BoxCollider2D)

void BoxCollider2D::SetSize(const Vector2f& size)
{
    if (size == m_Size)
        return;
    // NaN fails the comparison and takes the minimum: the library never sees it.
    m_Size = Vector2f(size.x > kMinSize ? size.x : kMinSize, size.y > kMinSize ? size.y : kMinSize);
    Recreate(true, nullptr);
}

void BoxCollider2D::SetCenter(const Vector2f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    Recreate(true, nullptr);
}

void BoxCollider2D::Create(Rigidbody2D* ignoreRigidbody)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !CanChangePhysics2DWorld())
        return;
    ColliderToBody2D matrix;
    b2Body* body = GetBodyAndTransform(ignoreRigidbody, matrix);
    if (body == nullptr)
        return;
    const float halfWidth = m_Size.x * 0.5f, halfHeight = m_Size.y * 0.5f;
    const Vector2f corners[4] = {
        matrix.Map(Vector2f(m_Center.x - halfWidth, m_Center.y - halfHeight)),
        matrix.Map(Vector2f(m_Center.x + halfWidth, m_Center.y - halfHeight)),
        matrix.Map(Vector2f(m_Center.x + halfWidth, m_Center.y + halfHeight)),
        matrix.Map(Vector2f(m_Center.x - halfWidth, m_Center.y + halfHeight)),
    };
    for (const Vector2f& corner : corners)
        if (!IsWithinShapeRange2D(corner))
            return;
    std::vector<Vector2f> welded;
    if (!IsValidPolygonShape(corners, 4, &welded))
        return;
    b2Vec2 vertices[8];
    for (size_t i = 0; i < welded.size(); ++i)
        vertices[i].Set(welded[i].x, welded[i].y);
    b2PolygonShape polygon;
    polygon.Set(vertices, int32(welded.size()));
    polygon.m_radius = GetPhysics2DLibraryValues().polygonRadius;
    b2FixtureDef definition;
    definition.shape = &polygon;
    CreateFixtures(definition, *body, nullptr, 0);
}

// ---- Circle --------------------------------------------------------------------------------

void CircleCollider2D::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Radius = ClampRadius(m_Radius);
    if (!IsFinite2(m_Center))
        m_Center = Vector2f(0.0f, 0.0f);
}

void CircleCollider2D::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    Vector3f center, extent;
    if (GetLocalBoundsForFitting(center, extent))
    {
        m_Radius = ClampRadius(std::max(extent.x, extent.y));
        m_Center = Vector2f(center.x, center.y);
    }
    else
    {
        m_Radius = 0.5f;
        m_Center = Vector2f(0.0f, 0.0f);
    }
}

template <class TransferFunction> void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Center, "m_Center", kLocalTransformValueMask);
}

ZEMRA_IMPLEMENT_SERIALIZE(CircleCollider2D)

void CircleCollider2D::Create(Rigidbody2D* ignoreRigidbody)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !CanChangePhysics2DWorld())
        return;
    ColliderToBody2D matrix;
    b2Body* body = GetBodyAndTransform(ignoreRigidbody, matrix);
    const Vector2f center = matrix.Map(m_Center);
    // A centre the library cannot place (not finite, or out of its range) gets no circle
    // until something changes.
    if (body == nullptr || !IsFinite2(center) || !IsWithinShapeRange2D(center))
        return;
    const Vector3f scale = go->QueryTransform()->GetWorldRotationAndScale();
    b2CircleShape circle;
    circle.m_p.Set(center.x, center.y);
    circle.m_radius = ClampRadius(ClampRadius(m_Radius) * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    b2FixtureDef definition;
    definition.shape = &circle;
    CreateFixtures(definition, *body, nullptr, 0);
}
} // namespace Zemra
