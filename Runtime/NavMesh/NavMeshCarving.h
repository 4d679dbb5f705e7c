#pragma once
// Carving bookkeeping: one record per carving obstacle; each frame it notices the obstacles that
// moved enough, restores the tiles their old and new boxes touch from the asset's tile set and
// cuts every overlapping obstacle into each of them again.

#include "base/Math/Matrix4x4.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
class NavMeshObstacle;

class NavMeshCarving
{
public:
    struct Record
    {
        Matrix4x4f transform; // local to world at the last cut
        Vector3f extents = Vector3f(0, 0, 0);
        float bounds[6] = {0, 0, 0, 0, 0, 0}; // min, max
        bool hasBounds = false;
        NavMeshObstacle* obstacle = nullptr;
    };

    int32_t AddCarveObstacle(NavMeshObstacle& obstacle);
    void RemoveCarveObstacle(int32_t& index);
    // True when at least one tile was restored.
    [[nodiscard]] bool UpdateCarving();

    const std::vector<Record>& Records() const { return m_Records; }
    size_t DirtyBoundsCount() const { return m_DirtyBounds.size() / 6; }

private:
    void Recompute(Record& record);

    std::vector<Record> m_Records;
    std::vector<float> m_DirtyBounds; // six floats a box
};
} // namespace Zemra
