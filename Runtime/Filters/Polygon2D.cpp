#include "Runtime/Filters/Polygon2D.h"

#include "Runtime/Filters/Sprite.h"
#include "base/Utilities/Log.h"

Polygon2D::Polygon2D()
{
    Reset();
}

void Polygon2D::Reset()
{
    m_Paths.assign(1, Path{Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)});
}

void Polygon2D::SetPathCount(int count)
{
    m_Paths.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

void Polygon2D::SetPath(int index, const Path& points)
{
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back();
    if (index < 0 || index >= GetPathCount())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[index] = points;
}

int Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const Path& path : m_Paths)
        total += path.size();
    return static_cast<int>(total);
}

void Polygon2D::GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, unsigned alphaThreshold,
                                   unsigned holeFlags, float detail)
{
    m_Paths.clear();
    sprite.GenerateOutline(alphaThreshold, holeFlags, m_Paths, 0, detail);
    if (offset == Vector2f())
        return;
    for (Path& path : m_Paths)
        for (Vector2f& point : path)
            point = point + offset;
}
