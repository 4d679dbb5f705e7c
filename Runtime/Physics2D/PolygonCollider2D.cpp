#include "Runtime/Physics2D/PolygonCollider2D.h"

#include "Runtime/Filters/PolygonTessellator.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Filters/SpriteRenderer.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Serialize/Transfers.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace Zemra
{
namespace
{
// Points closer than this (squared) to the previous kept point of a path or piece are welded
// into it (the library's linear slop, squared).
constexpr float kPolygonWeldDistanceSquared = 2.5e-5f;
// Points farther than 1,000,000 from the body origin (squared) refuse their path.
constexpr float kMaxPathDistanceSquared = 1e12f;
constexpr int32_t kMaxPieceVertices = 8;

float Cross2D(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}

// Triangles merged into convex counter-clockwise pieces of at most 8 vertices: two pieces
// sharing an edge become one while the union stays convex (collinear corners allowed) and
// small enough.
class ConvexPieceMerger
{
public:
    explicit ConvexPieceMerger(const std::vector<Vector2f>& triangleCorners)
    {
        for (size_t t = 0; t + 2 < triangleCorners.size(); t += 3)
        {
            int32_t a = VertexIndex(triangleCorners[t]), b = VertexIndex(triangleCorners[t + 1]),
                    c = VertexIndex(triangleCorners[t + 2]);
            const float area = Cross2D(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
            if (!(area != 0.0f) || a == b || b == c || a == c)
                continue;
            if (area < 0.0f)
                std::swap(b, c);
            AddPiece({a, b, c});
        }
    }

    void Merge()
    {
        for (size_t p = 0; p < m_Pieces.size(); ++p)
            while (!m_Pieces[p].empty() && MergeOneNeighbour(int32_t(p)))
            {
            }
    }

    // The pieces that remain, as points.
    std::vector<std::vector<Vector2f>> Pieces() const
    {
        std::vector<std::vector<Vector2f>> pieces;
        for (const std::vector<int32_t>& piece : m_Pieces)
        {
            if (piece.empty())
                continue;
            std::vector<Vector2f> points;
            for (int32_t index : piece)
                points.push_back(m_Vertices[index]);
            pieces.push_back(std::move(points));
        }
        return pieces;
    }

private:
    using Edge = std::pair<int32_t, int32_t>;

    int32_t VertexIndex(const Vector2f& p)
    {
        uint64_t key = 0;
        std::memcpy(&key, &p, sizeof(p));
        const auto [it, added] = m_VertexIndices.emplace(key, int32_t(m_Vertices.size()));
        if (added)
            m_Vertices.push_back(p);
        return it->second;
    }

    void AddPiece(std::vector<int32_t> piece)
    {
        m_Pieces.push_back(std::move(piece));
        SetEdges(int32_t(m_Pieces.size() - 1), true);
    }

    void SetEdges(int32_t p, bool add)
    {
        const std::vector<int32_t>& piece = m_Pieces[p];
        for (size_t i = 0; i < piece.size(); ++i)
        {
            const Edge edge(piece[i], piece[(i + 1) % piece.size()]);
            if (add)
                m_Edges[edge] = p;
            else if (auto it = m_Edges.find(edge); it != m_Edges.end() && it->second == p)
                m_Edges.erase(it);
        }
    }

    bool IsConvex(const std::vector<int32_t>& piece) const
    {
        const size_t n = piece.size();
        for (size_t i = 0; i < n; ++i)
        {
            const Vector2f& a = m_Vertices[piece[i]];
            const Vector2f& b = m_Vertices[piece[(i + 1) % n]];
            const Vector2f& c = m_Vertices[piece[(i + 2) % n]];
            if (Cross2D(b - a, c - b) < 0.0f)
                return false;
        }
        return true;
    }

    bool MergeOneNeighbour(int32_t p)
    {
        const std::vector<int32_t> piece = m_Pieces[p];
        const size_t n = piece.size();
        for (size_t i = 0; i < n; ++i)
        {
            const int32_t a = piece[i], b = piece[(i + 1) % n];
            const auto found = m_Edges.find(Edge(b, a));
            if (found == m_Edges.end() || found->second == p)
                continue;
            const int32_t q = found->second;
            const std::vector<int32_t>& other = m_Pieces[q];
            const size_t m = other.size();
            if (n + m - 2 > size_t(kMaxPieceVertices))
                continue;
            // This piece from b round to a, then the other from after a to before b.
            std::vector<int32_t> merged;
            for (size_t k = 0; k < n; ++k)
                merged.push_back(piece[(i + 1 + k) % n]);
            const size_t j = size_t(std::find(other.begin(), other.end(), b) - other.begin());
            for (size_t k = 2; k < m; ++k)
                merged.push_back(other[(j + k) % m]);
            std::vector<int32_t> sorted = merged;
            std::sort(sorted.begin(), sorted.end());
            if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() || !IsConvex(merged))
                continue;
            SetEdges(p, false);
            SetEdges(q, false);
            m_Pieces[q].clear();
            m_Pieces[p] = std::move(merged);
            SetEdges(p, true);
            return true;
        }
        return false;
    }

    std::vector<Vector2f> m_Vertices;
    std::map<uint64_t, int32_t> m_VertexIndices;
    std::vector<std::vector<int32_t>> m_Pieces;
    std::map<Edge, int32_t> m_Edges;
};
} // namespace

// ---- PolygonColliderBase2D -----------------------------------------------------------------

int32_t PolygonColliderBase2D::TransformPath(const Polygon2D::Path& path, const ColliderToBody2D& matrix,
                                             Vector2f* out)
{
    int32_t kept = 0;
    for (const Vector2f& point : path)
    {
        const Vector2f p = matrix.Map(point);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || LengthSquared2D(p) > kMaxPathDistanceSquared)
            return 0;
        if (kept > 0 && LengthSquared2D(p - out[kept - 1]) <= kPolygonWeldDistanceSquared)
            continue;
        out[kept++] = p;
    }
    return kept;
}

std::vector<b2PolygonShape> PolygonColliderBase2D::DecomposePaths(const Polygon2D& paths,
                                                                  const ColliderToBody2D& matrix)
{
    std::vector<b2PolygonShape> shapes;
    std::vector<std::vector<Vector2f>> contours;
    for (int32_t i = 0; i < paths.GetPathCount(); ++i)
    {
        const Polygon2D::Path& path = paths.GetPath(i);
        if (path.size() < 3)
            continue;
        TemporaryPoints2D mapped(path.size());
        const int32_t count = TransformPath(path, matrix, mapped.Data());
        contours.emplace_back(mapped.Data(), mapped.Data() + count);
    }
    std::vector<Vector2f> triangles;
    if (contours.empty() || !TessellatePolygons(contours, triangles, PolygonWinding::Odd) ||
        triangles.empty())
        return shapes;
    ConvexPieceMerger merger(triangles);
    merger.Merge();
    const float radius = GetPhysics2DLibraryValues().polygonRadius;
    for (const std::vector<Vector2f>& piece : merger.Pieces())
    {
        Vector2f kept[kMaxPieceVertices];
        int32_t keptCount = 0;
        for (const Vector2f& point : piece)
            if (keptCount == 0 || LengthSquared2D(point - kept[keptCount - 1]) > kPolygonWeldDistanceSquared)
                kept[keptCount++] = point;
        std::vector<Vector2f> welded;
        if (keptCount < 3 || !IsValidPolygonShape(kept, keptCount, &welded))
            continue;
        b2Vec2 vertices[kMaxPieceVertices];
        for (size_t i = 0; i < welded.size(); ++i)
            vertices[i].Set(welded[i].x, welded[i].y);
        shapes.emplace_back();
        shapes.back().Set(vertices, int32(welded.size()));
        shapes.back().m_radius = radius;
    }
    return shapes;
}

void PolygonColliderBase2D::Create(Rigidbody2D* ignoreRigidbody)
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive() || !CanChangePhysics2DWorld())
        return;
    const Polygon2D& paths = GetPaths();
    if (paths.GetPathCount() == 0 || paths.GetPath(0).size() < 3)
        return;
    ColliderToBody2D matrix;
    b2Body* body = GetBodyAndTransform(ignoreRigidbody, matrix);
    if (body == nullptr)
        return;
    const std::vector<b2PolygonShape> shapes = DecomposePaths(paths, matrix);
    if (shapes.empty())
        return;
    std::vector<const b2Shape*> list;
    for (const b2PolygonShape& shape : shapes)
        list.push_back(&shape);
    b2FixtureDef definition;
    CreateFixtures(definition, *body, list.data(), int32_t(list.size()));
}

// ---- PolygonCollider2D ---------------------------------------------------------------------

void MakeRegularPolygonPath(int32_t vertexCount, Polygon2D& paths, float scaleX, float scaleY, float offsetX,
                            float offsetY)
{
    Polygon2D::Path points;
    float angle = 0.0f;
    const float step = 6.2831855f / float(vertexCount);
    for (int32_t i = 0; i < vertexCount; ++i)
    {
        points.emplace_back(std::sin(angle) * scaleX + offsetX, std::cos(angle) * scaleY + offsetY);
        angle += step;
    }
    paths.SetPathCount(1);
    paths.SetPath(0, points);
}

void PolygonCollider2D::Reset()
{
    Super::Reset();
    MakeRegularPolygonPath(5, m_Poly, 1, 1, 0, 0);
}

template <class TransferFunction> void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Poly, "m_Poly");
}

ZEMRA_IMPLEMENT_SERIALIZE(PolygonCollider2D)

void PolygonCollider2D::ResetFromSurroundings()
{
    Super::ResetFromSurroundings();
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr)
    {
        MakeRegularPolygonPath(5, m_Poly, 1, 1, 0, 0);
        return;
    }
    // By class ID and checked casts: a class no area implements is a placeholder here.
    if (auto* renderer =
            dynamic_cast<SpriteRenderer*>(go->QueryComponentByExactClassId(ClassID(SpriteRenderer))))
        if (auto* sprite = dynamic_cast<Sprite*>(PPtrToObject(renderer->GetSprite().GetInstanceID())))
        {
            m_Poly.GenerateFromSprite(*sprite, Vector2f(0, 0), 200, 1, 0.25f);
            if (m_Poly.GetPathCount() > 0)
                return;
        }
    Vector3f center, extent;
    if (GetLocalBoundsForFitting(center, extent))
    {
        float radius = std::max(extent.x, extent.y);
        if (!(radius > 0.0f))
            radius = 1.0f;
        MakeRegularPolygonPath(5, m_Poly, radius, radius, center.x, center.y);
        return;
    }
    MakeRegularPolygonPath(5, m_Poly, 1, 1, 0, 0);
}

void PolygonCollider2D::SetPaths(const Polygon2D& paths)
{
    m_Poly = paths;
    Recreate(true, nullptr);
}
} // namespace Zemra
