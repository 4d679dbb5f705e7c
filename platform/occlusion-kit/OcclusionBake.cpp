#include "platform/occlusion-kit/OcclusionKit.h"

#include "base/Utilities/ByteStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace OcclusionKit
{
namespace
{
constexpr uint32_t kUnassigned = 0xFFFFFFFFu;
constexpr int32_t kMaxVoxelsPerSide = 128;
constexpr uint64_t kMaxVoxels = 1u << 21;

bool IsValidBox(const Box& box)
{
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(box.min[a]) || !std::isfinite(box.max[a]) || box.min[a] > box.max[a])
            return false;
    return true;
}

void Grow(Box& into, const Box& box)
{
    for (int a = 0; a < 3; ++a)
    {
        into.min[a] = std::min(into.min[a], box.min[a]);
        into.max[a] = std::max(into.max[a], box.max[a]);
    }
}

void PutBox(std::vector<uint8_t>& out, const Box& box)
{
    for (float v : box.min)
        AppendBytes(out, v);
    for (float v : box.max)
        AppendBytes(out, v);
}

struct Grid
{
    float origin[3];
    float voxel;
    int32_t size[3];
    std::vector<uint32_t> values;

    size_t Index(int32_t x, int32_t y, int32_t z) const
    {
        return size_t(x) + size_t(size[0]) * (size_t(y) + size_t(size[1]) * size_t(z));
    }
    bool Contains(const int32_t q[3]) const
    {
        return q[0] >= 0 && q[1] >= 0 && q[2] >= 0 && q[0] < size[0] && q[1] < size[1] && q[2] < size[2];
    }
    // The voxels whose centres lie inside the box; across an axis on which the box is too thin
    // to hold a centre (a wall drawn as a flat quad), the voxel holding its middle.
    bool CentreRange(const Box& box, int32_t from[3], int32_t to[3]) const
    {
        for (int a = 0; a < 3; ++a)
        {
            from[a] = int32_t(std::ceil((box.min[a] - origin[a]) / voxel - 0.5f));
            to[a] = int32_t(std::floor((box.max[a] - origin[a]) / voxel - 0.5f));
            if (from[a] > to[a])
                from[a] = to[a] = int32_t(std::floor((0.5f * (box.min[a] + box.max[a]) - origin[a]) / voxel));
            from[a] = std::max(from[a], 0);
            to[a] = std::min(to[a], size[a] - 1);
            if (from[a] > to[a])
                return false;
        }
        return true;
    }
    // The voxels the box touches, grown by one voxel on every side.
    void TouchRange(const Box& box, int32_t from[3], int32_t to[3]) const
    {
        for (int a = 0; a < 3; ++a)
        {
            from[a] = std::clamp(int32_t(std::floor((box.min[a] - origin[a]) / voxel)) - 1, 0, size[a] - 1);
            to[a] = std::clamp(int32_t(std::floor((box.max[a] - origin[a]) / voxel)) + 1, 0, size[a] - 1);
        }
    }
};

template <class F> void ForRange(const int32_t from[3], const int32_t to[3], F&& f)
{
    for (int32_t z = from[2]; z <= to[2]; ++z)
        for (int32_t y = from[1]; y <= to[1]; ++y)
            for (int32_t x = from[0]; x <= to[0]; ++x)
                f(x, y, z);
}
} // namespace

namespace
{
constexpr int32_t kSteps[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

// Why the input cannot be baked; null when it can.
const char* InputError(const BakeInput& input)
{
    for (const Box& box : input.viewVolumes)
        if (!IsValidBox(box))
            return "a view volume is not a box";
    for (const BakeObject& object : input.objects)
        if (!IsValidBox(object.bounds))
            return "a renderer's bounds are not a box";
    for (const BakePortal& portal : input.portals)
        if (!IsValidBox(portal.bounds))
            return "a portal is not a box";
    if (!std::isfinite(input.voxelSize) || input.voxelSize < 0.0f)
        return "the voxel size is not a positive number";
    return nullptr;
}

// The voxel edge: the given one, or with none the thinnest renderer extent; never so small
// that the longest side of the space needs more than the most voxels per side.
float VoxelSizeFor(const BakeInput& input, float longest)
{
    float voxel = input.voxelSize;
    if (voxel == 0.0f)
    {
        // A renderer at least one voxel thick always holds a voxel centre, so walls seal.
        voxel = longest;
        for (const BakeObject& object : input.objects)
            for (int a = 0; a < 3; ++a)
            {
                const float extent = object.bounds.max[a] - object.bounds.min[a];
                if (extent > 0.0f)
                    voxel = std::min(voxel, extent);
            }
    }
    return std::max(voxel, longest / float(kMaxVoxelsPerSide));
}

// Cells: numbers the 6-connected free regions from 1; their count.
uint32_t FloodCells(Grid& grid)
{
    uint32_t cellCount = 0;
    std::vector<size_t> stack;
    for (int32_t z = 0; z < grid.size[2]; ++z)
        for (int32_t y = 0; y < grid.size[1]; ++y)
            for (int32_t x = 0; x < grid.size[0]; ++x)
            {
                if (grid.values[grid.Index(x, y, z)] != kUnassigned)
                    continue;
                const uint32_t value = 1 + cellCount++;
                grid.values[grid.Index(x, y, z)] = value;
                stack.assign(1, grid.Index(x, y, z));
                while (!stack.empty())
                {
                    const size_t at = stack.back();
                    stack.pop_back();
                    const int32_t p[3] = {int32_t(at % size_t(grid.size[0])),
                                          int32_t((at / size_t(grid.size[0])) % size_t(grid.size[1])),
                                          int32_t(at / (size_t(grid.size[0]) * size_t(grid.size[1])))};
                    for (const auto& step : kSteps)
                    {
                        const int32_t q[3] = {p[0] + step[0], p[1] + step[1], p[2] + step[2]};
                        if (!grid.Contains(q))
                            continue;
                        const size_t next = grid.Index(q[0], q[1], q[2]);
                        if (grid.values[next] == kUnassigned)
                        {
                            grid.values[next] = value;
                            stack.push_back(next);
                        }
                    }
                }
            }
    return cellCount;
}

// Per gate, the cells beside its voxels.
std::vector<std::set<uint32_t>> GateCells(const Grid& grid, size_t gateCount)
{
    std::vector<std::set<uint32_t>> gateCells(gateCount);
    for (int32_t z = 0; z < grid.size[2]; ++z)
        for (int32_t y = 0; y < grid.size[1]; ++y)
            for (int32_t x = 0; x < grid.size[0]; ++x)
            {
                const uint32_t value = grid.values[grid.Index(x, y, z)];
                if ((value & kGateVoxel) == 0)
                    continue;
                for (const auto& step : kSteps)
                {
                    const int32_t q[3] = {x + step[0], y + step[1], z + step[2]};
                    if (!grid.Contains(q))
                        continue;
                    const uint32_t beside = grid.values[grid.Index(q[0], q[1], q[2])];
                    if (beside != kSolidVoxel && (beside & kGateVoxel) == 0)
                        gateCells[value & ~kGateVoxel].insert(beside - 1);
                }
            }
    return gateCells;
}

// The cells a box touches: those of its free voxels and those its gate voxels join.
std::set<uint32_t> CellsTouched(const Grid& grid, const std::vector<std::set<uint32_t>>& gateCells,
                                const Box& box)
{
    std::set<uint32_t> cells;
    int32_t lo[3], hi[3];
    grid.TouchRange(box, lo, hi);
    ForRange(lo, hi,
             [&](int32_t x, int32_t y, int32_t z)
             {
                 const uint32_t value = grid.values[grid.Index(x, y, z)];
                 if ((value & kGateVoxel) != 0)
                     cells.insert(gateCells[value & ~kGateVoxel].begin(),
                                  gateCells[value & ~kGateVoxel].end());
                 else if (value != kSolidVoxel)
                     cells.insert(value - 1);
             });
    return cells;
}

// The baked data: header, gates, objects, then the voxels run-length coded.
void WriteBake(std::vector<uint8_t>& out, const BakeInput& input, const Grid& grid, uint32_t cellCount,
               const std::vector<std::set<uint32_t>>& gateCells)
{
    out = {'Z', 'O', 'C', 'D'};
    AppendBytes(out, uint32_t(1));
    for (float v : grid.origin)
        AppendBytes(out, v);
    AppendBytes(out, grid.voxel);
    for (int32_t v : grid.size)
        AppendBytes(out, uint32_t(v));
    AppendBytes(out, cellCount);
    AppendBytes(out, uint32_t(input.portals.size()));
    for (size_t g = 0; g < input.portals.size(); ++g)
    {
        AppendBytes(out, input.portals[g].userIndex);
        PutBox(out, input.portals[g].bounds);
        AppendBytes(out, uint32_t(gateCells[g].size()));
        for (uint32_t cell : gateCells[g])
            AppendBytes(out, cell);
    }
    AppendBytes(out, uint32_t(input.objects.size()));
    for (const BakeObject& object : input.objects)
    {
        AppendBytes(out, object.userIndex);
        PutBox(out, object.bounds);
        const std::set<uint32_t> cells = CellsTouched(grid, gateCells, object.bounds);
        AppendBytes(out, uint32_t(cells.size()));
        for (uint32_t cell : cells)
            AppendBytes(out, cell);
    }
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (uint32_t value : grid.values)
    {
        if (!runs.empty() && runs.back().second == value)
            ++runs.back().first;
        else
            runs.push_back({1, value});
    }
    AppendBytes(out, uint32_t(runs.size()));
    for (const auto& run : runs)
    {
        AppendBytes(out, run.first);
        AppendBytes(out, run.second);
    }
}
} // namespace

BakeResult Bake(const BakeInput& input)
{
    BakeResult result;
    if (const char* error = InputError(input))
        return {{}, error};

    const std::vector<Box>& volumes = input.viewVolumes;
    if (volumes.empty() && input.objects.empty())
        return {{}, "nothing to bake: no view volume and no renderer"};
    Box space = volumes.empty() ? input.objects[0].bounds : volumes[0];
    for (const Box& box : volumes)
        Grow(space, box);
    if (volumes.empty())
        for (const BakeObject& object : input.objects)
            Grow(space, object.bounds);

    float longest = 0.0f;
    for (int a = 0; a < 3; ++a)
        longest = std::max(longest, space.max[a] - space.min[a]);
    if (longest <= 0.0f)
        return {{}, "the space to bake has no extent"};
    const float voxel = VoxelSizeFor(input, longest);

    Grid grid;
    uint64_t total = 1;
    for (int a = 0; a < 3; ++a)
    {
        grid.origin[a] = space.min[a];
        grid.size[a] = std::max(1, int32_t(std::ceil((space.max[a] - space.min[a]) / voxel)));
        total *= uint64_t(grid.size[a]);
    }
    grid.voxel = voxel;
    if (total > kMaxVoxels)
        return {{}, "the space to bake needs too many voxels"};
    grid.values.assign(size_t(total), kUnassigned);

    int32_t from[3], to[3];
    for (const BakeObject& object : input.objects)
        if (grid.CentreRange(object.bounds, from, to))
            ForRange(from, to,
                     [&](int32_t x, int32_t y, int32_t z)
                     { grid.values[grid.Index(x, y, z)] = kSolidVoxel; });
    for (size_t g = 0; g < input.portals.size(); ++g)
        if (grid.CentreRange(input.portals[g].bounds, from, to))
            ForRange(from, to,
                     [&](int32_t x, int32_t y, int32_t z)
                     { grid.values[grid.Index(x, y, z)] = kGateVoxel | uint32_t(g); });

    const uint32_t cellCount = FloodCells(grid);
    // A gate joins the cells beside its voxels; an object belongs to the cells it touches.
    const std::vector<std::set<uint32_t>> gateCells = GateCells(grid, input.portals.size());
    WriteBake(result.bytes, input, grid, cellCount, gateCells);
    return result;
}
} // namespace OcclusionKit
