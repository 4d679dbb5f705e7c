#pragma once
// The height field of a terrain asset: a grid of 16-bit samples (sample (x, y) at x * height + y,
// x along world x, y along world z), the terrain's scale, and per patch of the level-of-detail
// quad tree its largest drawing error and its lowest and highest sample.
//
// A sample h stands for the world height h * (scale.y / 32766). Patches are 16 x 16 sample
// steps; at level L patch (x, y) covers samples 16x*2^L .. 16(x+1)*2^L (and likewise for y)
// and uses every 2^L-th one. Level 0 has 2^levels patches per edge, level `levels` one. The
// grid is expected to be 16 * 2^levels + 1 samples square; sampling clamps whatever is outside.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Serialize/TypeTree.h"
#include "base/Math/AABB.h"
#include "base/Math/Vector3.h"

#include <cstdint>
#include <vector>

class VBO;

namespace PhysicsKit
{
class HeightField;
}

namespace Zemra
{
class TerrainCollider;
class TerrainData;
class TerrainRenderer;
struct PatchDrawRecord;

// A terrain collider's membership in its heightmap's collider list; owned by the collider.
struct HeightmapColliderLink
{
    HeightmapColliderLink* previous = nullptr;
    HeightmapColliderLink* next = nullptr;
    TerrainCollider* collider = nullptr;

    [[nodiscard]] bool IsLinked() const { return previous != nullptr; }
    // Leaves whatever list it is in; nothing when in none.
    void Unlink();
};

class Heightmap
{
public:
    // The sample value that stands for the full height range (scale.y).
    static constexpr float kMaxHeight = 32766.0f;
    static constexpr int32_t kPatchSize = 16;
    static constexpr int32_t kPatchVertices = kPatchSize + 1;

    Heightmap();
    // Releases the physics height field and unlinks every collider still listed.
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    static const char* GetTypeString() { return "Heightmap"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // ((width - 1) * scale.x, scale.y, (height - 1) * scale.z): the terrain's world extent.
    Vector3f GetTerrainSize() const;
    // The world height of sample (x, y), each clamped into the grid; 0 without samples.
    float GetSampleHeight(int32_t x, int32_t y) const;
    // As GetSampleHeight, but a coordinate beyond the grid is first carried into the
    // renderer's neighbour on that side (the border column is shared by both terrains).
    float GetSampleHeightAcrossNeighbors(int32_t x, int32_t y, const TerrainRenderer* renderer) const;
    // The height on the surface triangulated along each cell's (ix, iy)-(ix+1, iy+1) diagonal, at
    // normalised (u, v) across x and z.
    float InterpolateHeight(float u, float v) const;
    // The unit normal at a sample (Sobel filter over world heights).
    Vector3f SampleNormal(int32_t x, int32_t y) const;
    Vector3f SampleNormalAcrossNeighbors(int32_t x, int32_t y, const TerrainRenderer* renderer) const;
    // The four surrounding sample normals blended bilinearly, normalised (zero when they cancel).
    Vector3f InterpolateNormal(float u, float v) const;

    int32_t PatchIndex(int32_t x, int32_t y, int32_t level) const;
    // Patches in every level together: (4^(levels + 1) - 1) / 3.
    int32_t GetTotalPatchCount() const;
    float GetPatchError(int32_t x, int32_t y, int32_t level) const;
    // Terrain-local bounds of the patch (the renderer adds the terrain position).
    AABB GetPatchBounds(int32_t x, int32_t y, int32_t level) const;
    // The levels the patch renderer may use: the stored levels when the grid holds the 16 * 2^levels
    // + 1 samples per edge they need, else 0 (a single patch).
    int32_t GetDrawableLevels() const;
    // Fills the buffer with the 289 vertices of the patch (position, normal, uv; uv1 shares uv) and
    // writes vertex count and local bounds into the record; normals continue across the
    // renderer's neighbours.
    void BuildPatchVertices(VBO& buffer, PatchDrawRecord& record, int32_t x, int32_t y, int32_t level,
                            const TerrainRenderer* renderer) const;
    // Uploads the shared strip of the edge mask and writes index count and strip topology.
    void BuildPatchIndices(VBO& buffer, PatchDrawRecord& record, int32_t edgeMask) const;
    // Recomputes the error and the lowest and highest sample of every patch marked invalid
    // (error +infinity) and answers their indices, finest level first, x fastest.
    void RefreshInvalidPatches(std::vector<int32_t>& refreshed);
    // The largest |actual - interpolated| height over the patch's samples when drawn at its
    // level, in world units; 0 at level 0.
    float ComputePatchError(int32_t x, int32_t y, int32_t level) const;
    void ComputePatchMinMax(int32_t x, int32_t y, int32_t level);

    // The physics height field, made on first use; null without a physics module or for a grid
    // with fewer than 2 samples along an edge or another number stored than the edges claim (a
    // stored height field keeps its last good samples).
    PhysicsKit::HeightField* GetHeightField();
    // Makes or reloads the height field, then re-creates the shape of every listed collider.
    void RebuildHeightFieldAndNotify();
    // The default physic material's index, 0 when it does not resolve.
    int32_t GetPhysicMaterialIndex() const;
    // The 32-bit physics samples, row x (width) by column y (height): the 16 height bits, both
    // triangles' material index (the physic material's low 7 bits) and the tessellation flag.
    std::vector<uint32_t> BuildPhysicsSamples() const;
    // Puts the collider's link at the back of the list (leaving any list it was in), unless it
    // is already in this one.
    void AddCollider(HeightmapColliderLink& link);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    const std::vector<int16_t>& GetHeights() const { return m_Heights; }
    const std::vector<float>& GetPrecomputedError() const { return m_PrecomputedError; }
    const std::vector<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }
    PPtr<PhysicMaterial> GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }

    // Whole-grid set-up for code that builds a heightmap (tests, demo data): the samples, their
    // edge counts, the levels and the scale; the patch tables are sized and every patch marked
    // invalid, so that the next RefreshInvalidPatches computes them all.
    void SetGrid(std::vector<int16_t> heights, int32_t width, int32_t height, int32_t levels,
                 const Vector3f& scale);
    void SetDefaultPhysicMaterial(PPtr<PhysicMaterial> material) { m_DefaultPhysicMaterial = material; }
    void ReleaseSpareCapacity()
    {
        m_Heights.shrink_to_fit();
        m_PrecomputedError.shrink_to_fit();
        m_MinMaxPatchHeights.shrink_to_fit();
    }

private:
    // The 17 x 17 world heights of a patch, [i * 17 + j] at sample ((16x + i)2^L, (16y + j)2^L).
    void GetPatchSamples(int32_t x, int32_t y, int32_t level, float* samples) const;
    [[nodiscard]] bool HasEverySample() const;
    void CreateOrReloadHeightField();

    // Sentinel of the circular collider list.
    HeightmapColliderLink m_Colliders;
    PhysicsKit::HeightField* m_HeightField = nullptr;
    std::vector<int16_t> m_Heights;
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Levels = 0;
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
};

template <class TransferFunction> void Heightmap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Heights, "m_Heights");
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_DefaultPhysicMaterial, "m_DefaultPhysicMaterial");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale", kLocalTransformValueMask);
    // The grid holds one sample per point of its resolution.
    if (m_Width < 0 || m_Height < 0 || uint64_t(uint32_t(m_Width)) * uint32_t(m_Height) != m_Heights.size())
        RefuseStoredValue(transfer, "m_Heights", "the samples do not match m_Width by m_Height");
}
} // namespace Zemra
