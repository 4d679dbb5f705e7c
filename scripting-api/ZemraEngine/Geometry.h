#pragma once
// Rectangles, axis-aligned boxes, rays and planes.

#include "scripting-api/ZemraEngine/Vectors.h"

namespace ZemraEngine
{
// x, y is the minimum corner. Setting xMin or yMin keeps the opposite edge; setting xMax or
// yMax changes the width or height. `==` compares the four floats exactly.
struct Rect
{
    ZRT_STRUCT(Rect)
    float m_XMin = 0, m_YMin = 0, m_Width = 0, m_Height = 0;

    Rect() = default;
    Rect(float x, float y, float width, float height) : m_XMin(x), m_YMin(y), m_Width(width), m_Height(height)
    {
    }
    Rect(const Vector2& position, const Vector2& size) : Rect(position.x, position.y, size.x, size.y) {}
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
    {
        return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }

    float x() const { return m_XMin; }
    void x(float value) { m_XMin = value; }
    float y() const { return m_YMin; }
    void y(float value) { m_YMin = value; }
    float width() const { return m_Width; }
    void width(float value) { m_Width = value; }
    float height() const { return m_Height; }
    void height(float value) { m_Height = value; }
    float xMin() const { return m_XMin; }
    void xMin(float value);
    float yMin() const { return m_YMin; }
    void yMin(float value);
    float xMax() const { return m_XMin + m_Width; }
    void xMax(float value) { m_Width = value - m_XMin; }
    float yMax() const { return m_YMin + m_Height; }
    void yMax(float value) { m_Height = value - m_YMin; }
    Vector2 position() const { return Vector2(m_XMin, m_YMin); }
    void position(const Vector2& value) { m_XMin = value.x, m_YMin = value.y; }
    Vector2 size() const { return Vector2(m_Width, m_Height); }
    void size(const Vector2& value) { m_Width = value.x, m_Height = value.y; }
    Vector2 center() const { return Vector2(m_XMin + m_Width / 2.0f, m_YMin + m_Height / 2.0f); }
    void center(const Vector2& value)
    {
        m_XMin = value.x - m_Width / 2.0f, m_YMin = value.y - m_Height / 2.0f;
    }
    Vector2 min() const { return Vector2(xMin(), yMin()); }
    Vector2 max() const { return Vector2(xMax(), yMax()); }

    // Minimum edges inside, maximum edges outside.
    [[nodiscard]] bool Contains(const Vector2& point) const
    {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }
    [[nodiscard]] bool Overlaps(const Rect& other) const
    {
        return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
               other.yMin() < yMax();
    }

    friend bool operator==(const Rect& a, const Rect& b)
    {
        return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width &&
               a.m_Height == b.m_Height;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};
static_assert(sizeof(Rect) == sizeof(zrt::layout::Rect));

struct Ray;

// An axis-aligned box by centre and extents (half its size). A default box is all zero.
struct Bounds
{
    ZRT_STRUCT(Bounds)
    Vector3 m_Center;
    Vector3 m_Extents;

    Bounds() = default;
    Bounds(const Vector3& center, const Vector3& size) : m_Center(center), m_Extents(size * 0.5f) {}

    Vector3 center() const { return m_Center; }
    void center(const Vector3& value) { m_Center = value; }
    Vector3 size() const { return m_Extents * 2.0f; }
    void size(const Vector3& value) { m_Extents = value * 0.5f; }
    Vector3 extents() const { return m_Extents; }
    void extents(const Vector3& value) { m_Extents = value; }
    Vector3 min() const { return m_Center - m_Extents; }
    void min(const Vector3& value) { SetMinMax(value, max()); }
    Vector3 max() const { return m_Center + m_Extents; }
    void max(const Vector3& value) { SetMinMax(min(), value); }

    void SetMinMax(const Vector3& min, const Vector3& max)
    {
        m_Extents = (max - min) * 0.5f;
        m_Center = min + m_Extents;
    }
    // Grows the box to include the point or the other box.
    void Encapsulate(const Vector3& point)
    {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    void Encapsulate(const Bounds& other)
    {
        Encapsulate(other.m_Center - other.m_Extents);
        Encapsulate(other.m_Center + other.m_Extents);
    }
    void Expand(float amount) { m_Extents = m_Extents + Vector3(amount, amount, amount) * 0.5f; }

    // The box holds the point (its faces included).
    [[nodiscard]] bool Contains(const Vector3& point) const;
    // From the point to the nearest point of the box, squared; 0 inside.
    float SqrDistance(const Vector3& point) const;
    // The ray meets the box ahead of its origin or starts inside it; `distance` is where along
    // the ray it enters (negative from inside), left alone on a miss.
    [[nodiscard]] bool IntersectRay(const Ray& ray) const;
    [[nodiscard]] bool IntersectRay(const Ray& ray, float& distance) const;

    // Centres and extents compared as vectors (approximately).
    friend bool operator==(const Bounds& a, const Bounds& b)
    {
        return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents;
    }
    friend bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
};

// The direction is kept normalised.
struct Ray
{
    ZRT_STRUCT(Ray)
    Vector3 m_Origin;
    Vector3 m_Direction;

    Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction)
        : m_Origin(origin), m_Direction(direction.normalized())
    {
    }

    Vector3 origin() const { return m_Origin; }
    void origin(const Vector3& value) { m_Origin = value; }
    Vector3 direction() const { return m_Direction; }
    void direction(const Vector3& value) { m_Direction = value.normalized(); }
    Vector3 GetPoint(float distance) const { return m_Origin + m_Direction * distance; }
};

// Points p with Dot(normal, p) + distance == 0; the normal is normalised (zero when its
// length is 1e-5 or less).
struct Plane
{
    ZRT_STRUCT(Plane)
    Vector3 m_Normal;
    float m_Distance = 0.0f;

    Plane() = default;
    Plane(const Vector3& inNormal, const Vector3& inPoint)
        : m_Normal(inNormal.normalized()), m_Distance(-Vector3::Dot(m_Normal, inPoint))
    {
    }
    Plane(const Vector3& inNormal, float distance) : m_Normal(inNormal.normalized()), m_Distance(distance) {}
    // Through three points; the normal is Cross(b - a, c - a), normalised.
    Plane(const Vector3& a, const Vector3& b, const Vector3& c)
        : m_Normal(Vector3::Cross(b - a, c - a).normalized()), m_Distance(-Vector3::Dot(m_Normal, a))
    {
    }

    Vector3 normal() const { return m_Normal; }
    float distance() const { return m_Distance; }
    float GetDistanceToPoint(const Vector3& point) const
    {
        return Vector3::Dot(m_Normal, point) + m_Distance;
    }
    [[nodiscard]] bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0f; }
    // True when the ray meets the plane in front of its origin (enter > 0); a ray parallel to
    // the plane answers false with enter 0; a plane behind the origin answers false with a
    // negative enter.
    [[nodiscard]] bool Raycast(const Ray& ray, float& enter) const;
};
} // namespace ZemraEngine
