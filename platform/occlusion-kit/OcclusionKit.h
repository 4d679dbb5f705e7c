#pragma once
// Our occlusion-culling kit. Baking turns a scene's view volumes, static renderers and portals
// into visibility data: a voxel grid over the view volumes in which the renderers' boxes are
// solid (a box thinner than a voxel fills the voxels across its middle, so a flat wall seals),
// split into cells (connected free space) that portals join as gates. A query walks
// the cells a camera sees, from the camera's own cell through open gates, narrowing the screen
// rectangle at each gate; a box is visible when it is in the camera's frustum and touches a
// reached cell inside that cell's rectangle. Where the camera stands outside the grid or in
// solid space, the answer is the frustum alone. The shadow-caster culler keeps the boxes whose
// shadow, swept away from the light, reaches a visible receiver.
//
// Stored form (little-endian): "ZOCD", u32 version (1), grid origin (3 f32), voxel size
// (f32), grid size in voxels (3 u32), u32 cell count, u32 gate count, per gate {i32 user
// index, box (min xyz, max xyz: 6 f32), u32 cell count, the cells (u32 each)}, u32 object
// count, per object {i32 user index, box, u32 cell count, the cells}, u32 run count, per run
// {u32 length, u32 value}: the voxels in x-fastest order, value 0 solid, 1 + cell index, or
// 0x80000000 | gate index. Loading checks every count and index against the bytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OcclusionKit
{
// A voxel value of the stored grid: solid space, 1 + a cell, or this bit with a gate.
constexpr uint32_t kSolidVoxel = 0;
constexpr uint32_t kGateVoxel = 0x80000000u;

struct Box
{
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
};

struct BakeObject
{
    Box bounds;
    int32_t userIndex = 0;
};

struct BakePortal
{
    Box bounds;
    int32_t userIndex = 0;
};

struct BakeInput
{
    // The space cameras may stand in; empty: the objects' bounds.
    std::vector<Box> viewVolumes;
    // The static renderers: their boxes are solid, and each becomes a baked object.
    std::vector<BakeObject> objects;
    std::vector<BakePortal> portals;
    // Edge of one voxel in world units; 0 picks one from the thinnest renderer, at most 128
    // voxels along the grid's longest side.
    float voxelSize = 0.0f;
};

struct BakeResult
{
    std::vector<uint8_t> bytes;
    // Empty on success.
    std::string error;
};
[[nodiscard]] BakeResult Bake(const BakeInput& input);

enum class LoadStatus
{
    Loaded,
    // The stored form of another version: not used.
    Outdated,
    Invalid,
};

struct Gate
{
    int32_t userIndex = 0;
    Box bounds;
    std::vector<uint32_t> cells;
};

struct Object
{
    int32_t userIndex = 0;
    Box bounds;
    std::vector<uint32_t> cells;
};

class VisibilityData
{
public:
    [[nodiscard]] static LoadStatus Load(const uint8_t* bytes, size_t count,
                                         std::unique_ptr<VisibilityData>& data);

    int32_t GetObjectCount() const { return static_cast<int32_t>(m_Objects.size()); }
    int32_t GetObjectUserIndex(int32_t object) const;
    int32_t GetGateCount() const { return static_cast<int32_t>(m_Gates.size()); }
    int32_t GetGateUserIndex(int32_t gate) const;
    // 32-bit words of a gate-state array (one bit per gate, set = open).
    size_t GetGateStateWords() const { return (m_Gates.size() + 31) / 32; }
    // The stored form the data was loaded from.
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

    const std::vector<Object>& GetObjects() const { return m_Objects; }
    const std::vector<Gate>& GetGates() const { return m_Gates; }
    uint32_t GetCellCount() const { return m_CellCount; }
    // The voxel's value (0 solid, 1 + cell, 0x80000000 | gate); false outside the grid.
    [[nodiscard]] bool VoxelAt(const float point[3], uint32_t& value) const;
    // The voxel index range a box covers, clamped; false when the box reaches outside the grid.
    [[nodiscard]] bool VoxelRange(const Box& box, int32_t from[3], int32_t to[3]) const;
    uint32_t VoxelValue(int32_t x, int32_t y, int32_t z) const;
    // Gates touching each cell.
    const std::vector<std::vector<uint32_t>>& GetCellGates() const { return m_CellGates; }

private:
    std::vector<uint8_t> m_Bytes;
    float m_Origin[3] = {0, 0, 0};
    float m_VoxelSize = 1.0f;
    uint32_t m_Size[3] = {0, 0, 0};
    uint32_t m_CellCount = 0;
    std::vector<Gate> m_Gates;
    std::vector<Object> m_Objects;
    std::vector<uint32_t> m_Voxels;
    std::vector<std::vector<uint32_t>> m_CellGates;
};

// The camera as the kit sees it: the world-to-clip matrix (column-major, clip = M x world,
// OpenGL clip volume -w..w) and the position.
struct QueryCamera
{
    float worldToClip[16] = {};
    float position[3] = {0, 0, 0};
    // Planes beyond the frustum (normal x, y, z, distance: inside where n.p + d >= 0).
    float extraPlanes[4][4] = {};
    int32_t extraPlaneCount = 0;
};

struct ScreenRect
{
    float min[2] = {-1, -1};
    float max[2] = {1, 1};
};

// The answer of one query: the visible baked objects and the reached cells with their screen
// rectangles (the occlusion buffer the box test reads).
class Visibility
{
public:
    const std::vector<int32_t>& GetVisibleObjects() const { return m_VisibleObjects; }
    // The box test of anything not baked: in the frustum and touching a reached cell within
    // its rectangle (the frustum alone where the camera has no cell or the box reaches
    // outside the grid).
    [[nodiscard]] bool IsBoxVisible(const Box& box) const;
    [[nodiscard]] bool HasStartCell() const { return m_HasStartCell; }
    [[nodiscard]] bool IsCellReached(uint32_t cell) const;

private:
    friend class Query;
    [[nodiscard]] bool TestBox(const Box& box, const std::vector<uint32_t>* cells) const;

    const VisibilityData* m_Data = nullptr;
    float m_WorldToClip[16] = {};
    bool m_UseFrustum = true;
    bool m_HasStartCell = false;
    std::vector<int32_t> m_VisibleObjects;
    std::vector<std::vector<ScreenRect>> m_CellRects;
};

constexpr int kQueryOk = 0;
// The query cannot answer (its work area is too small for the walk); cull without it.
constexpr int kQueryFailed = 5;
// Query flag: boxes must also be inside the camera's frustum.
constexpr int kQueryFlagFrustum = 2;

class Query
{
public:
    // The work area bounds how many cell visits one walk may make.
    Query(const VisibilityData& data, size_t workAreaBytes);
    // One bit per gate, set = open; null: every gate open. Kept by pointer.
    void SetGateStates(const uint32_t* words) { m_GateStates = words; }
    [[nodiscard]] int QueryVisibility(const QueryCamera& camera, int flags, Visibility& result) const;
    const VisibilityData& GetData() const { return m_Data; }

private:
    [[nodiscard]] bool IsGateOpen(uint32_t gate) const;

    const VisibilityData& m_Data;
    size_t m_MaxVisits;
    const uint32_t* m_GateStates = nullptr;
};

struct ShadowCasterInput
{
    // Towards the light.
    float lightDirection[3] = {0, 0, 1};
    // Boxes of the non-baked renderers, in one numbering.
    const Box* boxes = nullptr;
    size_t boxCount = 0;
    // The indices of those boxes the camera sees.
    const int32_t* receivers = nullptr;
    size_t receiverCount = 0;
};

// The baked objects and the boxes whose shadow can fall on something the camera sees: a
// visible baked object or a visible receiver.
void CullShadowCasters(const VisibilityData& data, const Visibility& camera, const ShadowCasterInput& input,
                       std::vector<int32_t>& staticCasters, std::vector<int32_t>& dynamicCasters);
} // namespace OcclusionKit
