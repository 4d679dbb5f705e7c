#pragma once
// The shape of a 2D polygon collider: an ordered list of closed paths of points in the
// collider's local space. Set path by path, or traced from a sprite's alpha outline.

#include "base/Math/Vector2.h"

#include <vector>

class Sprite;

class Polygon2D
{
public:
    using Path = std::vector<Vector2f>;

    // One path: the 2 x 2 square around the origin.
    Polygon2D();

    // Back to the single square path (-1, -1), (-1, 1), (1, 1), (1, -1).
    void Reset();
    void Clear() { m_Paths.clear(); }

    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    // New paths are empty; paths beyond `count` are dropped. A negative count empties the list.
    void SetPathCount(int count);
    const Path& GetPath(int index) const { return m_Paths[index]; }
    // Replaces path `index` with a copy of `points`; index 0 of an empty list adds the path.
    // An index outside the list logs an error and changes nothing.
    void SetPath(int index, const Path& points);
    int GetTotalPointCount() const;

    // The sprite's outline paths (no extrusion) moved by `offset`; the list stays empty when
    // the sprite has no readable texture.
    void GenerateFromSprite(const Sprite& sprite, const Vector2f& offset, unsigned alphaThreshold,
                            unsigned holeFlags, float detail);

    // Stored as "m_Paths": an array of point arrays.
    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

private:
    std::vector<Path> m_Paths;
};
