#include "Runtime/Physics2D/EdgeCollider2D.h"

#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/Transfers.h"

#include <box2d/box2d.h>

namespace Zemra
{
namespace
{
// Points closer than this (squared) to the previous kept point are welded into it: the library
// refuses edges shorter than its linear slop.
constexpr float kEdgeWeldDistanceSquared = 5.025e-5f;
constexpr float kMinFitWidth = 5.025e-5f;

void SetResetLine(std::vector<Vector2f>& points)
{
    points.assign({Vector2f(-0.5f, 0.0f), Vector2f(0.5f, 0.0f)});
}
} // namespace

void EdgeCollider2D::Reset()
{
    Super::Reset();
    SetResetLine(m_Points);
}

template <class TransferFunction> void EdgeCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Points, "m_Points");
}

ZEMRA_IMPLEMENT_SERIALIZE(EdgeCollider2D)

void EdgeCollider2D::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    Vector3f center, extent;
    if (!GetLocalBoundsForFitting(center, extent))
        return;
    if (extent.x < kMinFitWidth)
    {
        SetResetLine(m_Points);
        return;
    }
    const Vector2f line[2] = {Vector2f(center.x - extent.x, center.y),
                              Vector2f(center.x + extent.x, center.y)};
    (void)SetPoints(line, 2);
}

bool EdgeCollider2D::SetPoints(const Vector2f* points, int32_t count)
{
    if (points == nullptr || count < 2)
        return false;
    m_Points.assign(points, points + count);
    Recreate(true, nullptr);
    return true;
}

void EdgeCollider2D::Create(Rigidbody2D* ignoreRigidbody)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || m_Points.size() < 2 || !CanChangePhysics2DWorld())
        return;
    ColliderToBody2D matrix;
    b2Body* body = GetBodyAndTransform(ignoreRigidbody, matrix);
    if (body == nullptr)
        return;
    TemporaryPoints2D mapped(m_Points.size());
    int32_t keptCount = 0;
    for (const Vector2f& point : m_Points)
    {
        const Vector2f p = matrix.Map(point);
        // A point the library cannot place leaves the whole line unbuilt.
        if (!IsFiniteAndWithinShapeRange2D(p))
            return;
        if (keptCount > 0 && LengthSquared2D(p - mapped[keptCount - 1]) <= kEdgeWeldDistanceSquared)
            continue;
        mapped[keptCount++] = p;
    }
    if (keptCount < 2)
        return;
    std::vector<b2EdgeShape> edges(size_t(keptCount - 1));
    std::vector<const b2Shape*> shapes(edges.size());
    for (int32_t i = 0; i + 1 < keptCount; ++i)
    {
        edges[i].SetTwoSided(b2Vec2(mapped[i].x, mapped[i].y), b2Vec2(mapped[i + 1].x, mapped[i + 1].y));
        edges[i].m_radius = GetPhysics2DLibraryValues().polygonRadius;
        shapes[i] = &edges[i];
    }
    b2FixtureDef definition;
    CreateFixtures(definition, *body, shapes.data(), int32_t(shapes.size()));
}
} // namespace Zemra
