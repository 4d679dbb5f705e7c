#include "platform/occlusion-kit/OcclusionKit.h"

#include "base/Math/AABB.h"
#include "base/Utilities/ByteStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OcclusionKit
{
namespace
{
constexpr uint32_t kStoredVersion = 1;
constexpr uint64_t kMaxStoredVoxels = 1u << 24;
// Rectangles kept per cell before they merge into their union.
constexpr size_t kRectsPerCell = 8;
// Voxels a box test reads before it answers from the frustum alone.
constexpr uint64_t kMaxBoxTestVoxels = 1u << 15;
// One cell visit of a walk as it counts against the work area.
constexpr size_t kVisitBytes = 32;

bool ReadBox(ByteStreamReader& reader, Box& box)
{
    for (float& v : box.min)
        if (!reader.Read(v) || !std::isfinite(v))
            return false;
    for (int a = 0; a < 3; ++a)
        if (!reader.Read(box.max[a]) || !std::isfinite(box.max[a]) || box.max[a] < box.min[a])
            return false;
    return true;
}

bool ReadCells(ByteStreamReader& reader, uint32_t cellCount, std::vector<uint32_t>& cells)
{
    uint32_t count = 0;
    if (!reader.ReadCount(count, 4))
        return false;
    cells.resize(count);
    for (uint32_t& cell : cells)
        if (!reader.Read(cell) || cell >= cellCount)
            return false;
    return true;
}

struct ClipPoint
{
    float x, y, z, w;
};

ClipPoint ToClip(const float m[16], float x, float y, float z)
{
    return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
            m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]};
}

// The box's screen rectangle (the whole screen when it reaches behind the camera); false when
// the box lies wholly outside one side of the clip volume.
bool ProjectBox(const float worldToClip[16], const Box& box, ScreenRect& rect)
{
    ClipPoint corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = ToClip(worldToClip, (i & 1) ? box.max[0] : box.min[0], (i & 2) ? box.max[1] : box.min[1],
                            (i & 4) ? box.max[2] : box.min[2]);
    const auto allOutside = [&corners](auto outside)
    {
        for (const ClipPoint& p : corners)
            if (!outside(p))
                return false;
        return true;
    };
    if (allOutside([](const ClipPoint& p) { return p.x < -p.w; }) ||
        allOutside([](const ClipPoint& p) { return p.x > p.w; }) ||
        allOutside([](const ClipPoint& p) { return p.y < -p.w; }) ||
        allOutside([](const ClipPoint& p) { return p.y > p.w; }) ||
        allOutside([](const ClipPoint& p) { return p.z < -p.w; }) ||
        allOutside([](const ClipPoint& p) { return p.z > p.w; }))
        return false;
    rect.min[0] = rect.min[1] = 1.0f;
    rect.max[0] = rect.max[1] = -1.0f;
    for (const ClipPoint& p : corners)
    {
        if (p.w <= 1e-5f)
        {
            rect = ScreenRect{};
            return true;
        }
        const float sx = p.x / p.w, sy = p.y / p.w;
        rect.min[0] = std::min(rect.min[0], sx);
        rect.min[1] = std::min(rect.min[1], sy);
        rect.max[0] = std::max(rect.max[0], sx);
        rect.max[1] = std::max(rect.max[1], sy);
    }
    for (int a = 0; a < 2; ++a)
    {
        rect.min[a] = std::max(rect.min[a], -1.0f);
        rect.max[a] = std::min(rect.max[a], 1.0f);
    }
    return rect.min[0] <= rect.max[0] && rect.min[1] <= rect.max[1];
}

bool Intersect(const ScreenRect& a, const ScreenRect& b, ScreenRect& out)
{
    for (int i = 0; i < 2; ++i)
    {
        out.min[i] = std::max(a.min[i], b.min[i]);
        out.max[i] = std::min(a.max[i], b.max[i]);
        if (out.min[i] > out.max[i])
            return false;
    }
    return true;
}

bool Contains(const ScreenRect& outer, const ScreenRect& inner)
{
    return outer.min[0] <= inner.min[0] && outer.min[1] <= inner.min[1] && outer.max[0] >= inner.max[0] &&
           outer.max[1] >= inner.max[1];
}

bool InsidePlanes(const QueryCamera& camera, const Box& box)
{
    for (int i = 0; i < std::clamp(camera.extraPlaneCount, 0, 4); ++i)
    {
        const float* plane = camera.extraPlanes[i];
        // The box corner furthest along the plane's normal.
        float distance = plane[3];
        for (int a = 0; a < 3; ++a)
            distance += plane[a] * (plane[a] >= 0.0f ? box.max[a] : box.min[a]);
        if (distance < 0.0f)
            return false;
    }
    return true;
}
} // namespace

LoadStatus VisibilityData::Load(const uint8_t* bytes, size_t count, std::unique_ptr<VisibilityData>& data)
{
    data.reset();
    if (bytes == nullptr || count < 8 || std::memcmp(bytes, "ZOCD", 4) != 0)
        return LoadStatus::Invalid;
    ByteStreamReader reader(bytes + 4, count - 4);
    uint32_t version = 0;
    if (!reader.Read(version))
        return LoadStatus::Invalid;
    if (version != kStoredVersion)
        return LoadStatus::Outdated;
    auto loaded = std::make_unique<VisibilityData>();
    VisibilityData& d = *loaded;
    for (float& v : d.m_Origin)
        if (!reader.Read(v) || !std::isfinite(v))
            return LoadStatus::Invalid;
    if (!reader.Read(d.m_VoxelSize) || !std::isfinite(d.m_VoxelSize) || d.m_VoxelSize <= 0.0f)
        return LoadStatus::Invalid;
    uint64_t voxels = 1;
    for (uint32_t& v : d.m_Size)
    {
        if (!reader.Read(v) || v == 0 || v > 4096)
            return LoadStatus::Invalid;
        voxels *= v;
    }
    if (voxels > kMaxStoredVoxels)
        return LoadStatus::Invalid;
    uint32_t gates = 0;
    // Every cell holds at least one voxel.
    if (!reader.Read(d.m_CellCount) || d.m_CellCount > voxels || !reader.ReadCount(gates, 32))
        return LoadStatus::Invalid;
    d.m_Gates.resize(gates);
    for (Gate& gate : d.m_Gates)
        if (!reader.Read(gate.userIndex) || !ReadBox(reader, gate.bounds) ||
            !ReadCells(reader, d.m_CellCount, gate.cells))
            return LoadStatus::Invalid;
    uint32_t objects = 0;
    if (!reader.ReadCount(objects, 32))
        return LoadStatus::Invalid;
    d.m_Objects.resize(objects);
    for (Object& object : d.m_Objects)
        if (!reader.Read(object.userIndex) || !ReadBox(reader, object.bounds) ||
            !ReadCells(reader, d.m_CellCount, object.cells))
            return LoadStatus::Invalid;
    uint32_t runs = 0;
    if (!reader.ReadCount(runs, 8))
        return LoadStatus::Invalid;
    d.m_Voxels.reserve(size_t(voxels));
    for (uint32_t r = 0; r < runs; ++r)
    {
        uint32_t length = 0, value = 0;
        if (!reader.Read(length) || !reader.Read(value) || length == 0 || length > voxels - d.m_Voxels.size())
            return LoadStatus::Invalid;
        const bool gate = (value & kGateVoxel) != 0;
        if ((gate && (value & ~kGateVoxel) >= gates) || (!gate && value > d.m_CellCount))
            return LoadStatus::Invalid;
        d.m_Voxels.insert(d.m_Voxels.end(), length, value);
    }
    if (d.m_Voxels.size() != voxels || reader.Remaining() != 0)
        return LoadStatus::Invalid;
    d.m_CellGates.resize(d.m_CellCount);
    for (uint32_t g = 0; g < gates; ++g)
        for (uint32_t cell : d.m_Gates[g].cells)
            if (d.m_CellGates[cell].empty() || d.m_CellGates[cell].back() != g)
                d.m_CellGates[cell].push_back(g);
    d.m_Bytes.assign(bytes, bytes + count);
    data = std::move(loaded);
    return LoadStatus::Loaded;
}

int32_t VisibilityData::GetObjectUserIndex(int32_t object) const
{
    return object >= 0 && object < GetObjectCount() ? m_Objects[size_t(object)].userIndex : -1;
}

int32_t VisibilityData::GetGateUserIndex(int32_t gate) const
{
    return gate >= 0 && gate < GetGateCount() ? m_Gates[size_t(gate)].userIndex : -1;
}

uint32_t VisibilityData::VoxelValue(int32_t x, int32_t y, int32_t z) const
{
    return m_Voxels[size_t(x) + size_t(m_Size[0]) * (size_t(y) + size_t(m_Size[1]) * size_t(z))];
}

bool VisibilityData::VoxelAt(const float point[3], uint32_t& value) const
{
    int32_t v[3];
    for (int a = 0; a < 3; ++a)
    {
        const float f = std::floor((point[a] - m_Origin[a]) / m_VoxelSize);
        if (!(f >= 0.0f) || f >= float(m_Size[a]))
            return false;
        v[a] = int32_t(f);
    }
    value = VoxelValue(v[0], v[1], v[2]);
    return true;
}

bool VisibilityData::VoxelRange(const Box& box, int32_t from[3], int32_t to[3]) const
{
    for (int a = 0; a < 3; ++a)
    {
        const float lo = std::floor((box.min[a] - m_Origin[a]) / m_VoxelSize);
        const float hi = std::floor((box.max[a] - m_Origin[a]) / m_VoxelSize);
        if (!(lo >= 0.0f) || !(hi < float(m_Size[a])))
            return false;
        // One voxel more on each side, so a box resting in solid space finds the cells beside it.
        from[a] = std::max(0, int32_t(lo) - 1);
        to[a] = std::min(int32_t(m_Size[a]) - 1, int32_t(hi) + 1);
    }
    return true;
}

bool Visibility::IsCellReached(uint32_t cell) const
{
    return cell < m_CellRects.size() && !m_CellRects[cell].empty();
}

bool Visibility::TestBox(const Box& box, const std::vector<uint32_t>* cells) const
{
    ScreenRect rect;
    if (!ProjectBox(m_WorldToClip, box, rect))
    {
        if (m_UseFrustum)
            return false;
        rect = ScreenRect{};
    }
    if (!m_HasStartCell || cells == nullptr || cells->empty())
        return true;
    ScreenRect overlap;
    for (uint32_t cell : *cells)
        if (cell < m_CellRects.size())
            for (const ScreenRect& reached : m_CellRects[cell])
                if (Intersect(reached, rect, overlap))
                    return true;
    return false;
}

bool Visibility::IsBoxVisible(const Box& box) const
{
    if (m_Data == nullptr || !m_HasStartCell)
        return TestBox(box, nullptr);
    int32_t from[3], to[3];
    if (!m_Data->VoxelRange(box, from, to))
        return TestBox(box, nullptr);
    const uint64_t voxels =
        uint64_t(to[0] - from[0] + 1) * uint64_t(to[1] - from[1] + 1) * uint64_t(to[2] - from[2] + 1);
    if (voxels > kMaxBoxTestVoxels)
        return TestBox(box, nullptr);
    std::vector<uint32_t> cells;
    for (int32_t z = from[2]; z <= to[2]; ++z)
        for (int32_t y = from[1]; y <= to[1]; ++y)
            for (int32_t x = from[0]; x <= to[0]; ++x)
            {
                const uint32_t value = m_Data->VoxelValue(x, y, z);
                if ((value & kGateVoxel) != 0)
                {
                    const std::vector<uint32_t>& gateCells = m_Data->GetGates()[value & ~kGateVoxel].cells;
                    cells.insert(cells.end(), gateCells.begin(), gateCells.end());
                }
                else if (value != 0)
                    cells.push_back(value - 1);
            }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return TestBox(box, &cells);
}

Query::Query(const VisibilityData& data, size_t workAreaBytes)
    : m_Data(data), m_MaxVisits(workAreaBytes / kVisitBytes)
{
}

bool Query::IsGateOpen(uint32_t gate) const
{
    return m_GateStates == nullptr || (m_GateStates[gate / 32] >> (gate % 32) & 1u) != 0;
}

int Query::QueryVisibility(const QueryCamera& camera, int flags, Visibility& result) const
{
    result.m_Data = &m_Data;
    std::memcpy(result.m_WorldToClip, camera.worldToClip, sizeof(result.m_WorldToClip));
    result.m_UseFrustum = (flags & kQueryFlagFrustum) != 0;
    result.m_VisibleObjects.clear();
    result.m_CellRects.assign(m_Data.GetCellCount(), {});
    result.m_HasStartCell = false;

    struct Visit
    {
        uint32_t cell;
        ScreenRect rect;
    };
    std::vector<Visit> queue;
    uint32_t value = 0;
    if (m_Data.VoxelAt(camera.position, value) && value != 0)
    {
        result.m_HasStartCell = true;
        if ((value & kGateVoxel) != 0)
        {
            for (uint32_t cell : m_Data.GetGates()[value & ~kGateVoxel].cells)
                queue.push_back({cell, ScreenRect{}});
        }
        else
            queue.push_back({value - 1, ScreenRect{}});
        for (const Visit& visit : queue)
            result.m_CellRects[visit.cell].push_back(visit.rect);
    }

    // Breadth first through open gates, each step narrowed to the gate's rectangle.
    size_t visits = 0;
    for (size_t next = 0; next < queue.size(); ++next)
    {
        if (++visits > m_MaxVisits)
        {
            result.m_CellRects.assign(m_Data.GetCellCount(), {});
            result.m_HasStartCell = false;
            return kQueryFailed;
        }
        const Visit visit = queue[next];
        for (uint32_t gate : m_Data.GetCellGates()[visit.cell])
        {
            if (!IsGateOpen(gate))
                continue;
            const Gate& g = m_Data.GetGates()[gate];
            ScreenRect gateRect, narrowed;
            if (!ProjectBox(camera.worldToClip, g.bounds, gateRect) || !InsidePlanes(camera, g.bounds) ||
                !Intersect(gateRect, visit.rect, narrowed))
                continue;
            for (uint32_t cell : g.cells)
            {
                std::vector<ScreenRect>& rects = result.m_CellRects[cell];
                if (std::any_of(rects.begin(), rects.end(),
                                [&narrowed](const ScreenRect& r) { return Contains(r, narrowed); }))
                    continue;
                ScreenRect reach = narrowed;
                if (rects.size() >= kRectsPerCell)
                {
                    // Too many pieces: the cell keeps their union, which only grows.
                    for (const ScreenRect& r : rects)
                        for (int a = 0; a < 2; ++a)
                        {
                            reach.min[a] = std::min(reach.min[a], r.min[a]);
                            reach.max[a] = std::max(reach.max[a], r.max[a]);
                        }
                    rects.clear();
                }
                rects.push_back(reach);
                queue.push_back({cell, reach});
            }
        }
    }

    const std::vector<Object>& objects = m_Data.GetObjects();
    for (size_t i = 0; i < objects.size(); ++i)
        if (InsidePlanes(camera, objects[i].bounds) && result.TestBox(objects[i].bounds, &objects[i].cells))
            result.m_VisibleObjects.push_back(int32_t(i));
    return kQueryOk;
}

namespace
{
// Whether the box, moved any distance along `direction`, meets `target`: the offsets that make
// the two overlap form a box, which the ray from the origin along `direction` must reach.
bool SweepHits(const Box& box, const float direction[3], const Box& target)
{
    const float origin[3] = {0, 0, 0};
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a)
    {
        lo[a] = target.min[a] - box.max[a];
        hi[a] = target.max[a] - box.min[a];
    }
    float enter = 0.0f, leave = INFINITY;
    return ClipRayToBox(origin, direction, lo, hi, enter, leave);
}
} // namespace

void CullShadowCasters(const VisibilityData& data, const Visibility& camera, const ShadowCasterInput& input,
                       std::vector<int32_t>& staticCasters, std::vector<int32_t>& dynamicCasters)
{
    staticCasters.clear();
    dynamicCasters.clear();
    const float away[3] = {-input.lightDirection[0], -input.lightDirection[1], -input.lightDirection[2]};
    std::vector<const Box*> receivers;
    for (int32_t object : camera.GetVisibleObjects())
        receivers.push_back(&data.GetObjects()[size_t(object)].bounds);
    for (size_t i = 0; i < input.receiverCount; ++i)
        if (input.receivers[i] >= 0 && size_t(input.receivers[i]) < input.boxCount)
            receivers.push_back(&input.boxes[input.receivers[i]]);
    const auto castsOnReceiver = [&](const Box& box)
    {
        return std::any_of(receivers.begin(), receivers.end(),
                           [&](const Box* receiver) { return SweepHits(box, away, *receiver); });
    };
    for (size_t i = 0; i < data.GetObjects().size(); ++i)
        if (castsOnReceiver(data.GetObjects()[i].bounds))
            staticCasters.push_back(int32_t(i));
    for (size_t i = 0; i < input.boxCount; ++i)
        if (castsOnReceiver(input.boxes[i]))
            dynamicCasters.push_back(int32_t(i));
}
} // namespace OcclusionKit
