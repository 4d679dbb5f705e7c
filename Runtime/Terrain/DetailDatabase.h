#pragma once
// The detail (grass) data of a terrain asset: detail prototypes, the per-patch layer counts,
// the waving-grass settings and the preloaded texture atlas references. Its stored group also
// carries the tree database's two arrays, which have no group of their own.
//
// At run time each prototype is turned into mesh data (a textured quad, or the mesh of a prefab)
// whose texture coordinates point into one atlas that packs every prototype's texture, and each
// patch of the square patch grid builds one mesh per render mode from its stored counts.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "base/Math/AABB.h"
#include "base/Math/Color.h"
#include "base/Math/ColorRGBAf.h"
#include "base/Math/Rectf.h"
#include "base/Math/Vector2.h"
#include "base/Math/Vector3.h"
#include "base/Math/XorshiftRandom.h"

#include <cstdint>
#include <vector>

class Mesh;

namespace Zemra
{
class TerrainData;

// How a prototype's objects are built and drawn.
enum DetailRenderMode : int32_t
{
    kDetailBillboard = 0, // a camera-facing quad (the shader spreads its corners)
    kDetailVertexLit = 1, // a mesh lit per vertex
    kDetailGrassMesh = 2, // a waving grass mesh lit by the terrain's normal
    kDetailRenderModeCount = 3,
};

struct DetailPatch
{
    AABB bounds;
    std::vector<uint8_t> layerIndices;
    std::vector<uint8_t> numberOfObjects;
    // Run-time only: the counts changed since the patch meshes were built.
    bool dirty = false;

    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Align();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.Align();
    }
};

struct DetailPrototype
{
    PPtr<GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor{67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f};
    ColorRGBAf dryColor{205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f};
    float lightmapFactor = 1.0f;
    int32_t renderMode = 2;
    int32_t usePrototypeMesh = 0;

    // Run-time mesh data rebuilt by every prototype refresh; the uvs are atlas coordinates.
    // Only a prototype with vertices produces objects.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;

    static const char* GetTypeString() { return "DetailPrototype"; }
    // Every stored version is read as these 13 fields.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        ColorRGBAFloatsField healthy{&healthyColor.r};
        transfer.Transfer(healthy, "healthyColor");
        ColorRGBAFloatsField dry{&dryColor.r};
        transfer.Transfer(dry, "dryColor");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    }
};

class DetailDatabase
{
public:
    // The most vertices one patch mesh holds, so that every index fits in 16 bits.
    static constexpr int32_t kMaxPatchVertices = 50000;

    // The stored group carries the tree database's arrays; the owner's heightmap places the
    // patch meshes.
    DetailDatabase(TerrainData* owner, TreeDatabase* trees) : m_TerrainData(owner), m_TreeDatabase(trees) {}
    // Deletes the atlas.
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int32_t m_PatchCount = 0;
    int32_t m_PatchSamples = 8;
    std::vector<Vector3f> m_RandomRotations;
    ColorRGBAf m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;

    void SetDetailPrototypesDirty() { m_PrototypesDirty = true; }
    [[nodiscard]] bool ArePrototypesDirty() const { return m_PrototypesDirty; }
    void UpdateDetailPrototypesIfDirty()
    {
        if (m_PrototypesDirty)
            RefreshPrototypes();
    }
    // Rebuilds every prototype's mesh data and the atlas (packed again in place when it exists;
    // adopted as preloaded when the loading thread packed it).
    void RefreshPrototypes();
    // Loading thread: packs the stored preload textures into a new atlas without an instance ID
    // and without uploading it; nothing when the list is empty or an entry is not a texture.
    void SetupPreloadTextureAtlas();
    Texture2D* GetAtlasTexture() const { return m_AtlasTexture; }
    const std::vector<Rectf>& GetAtlasRects() const { return m_AtlasRects; }

    // The mesh of one patch's objects of one render mode in terrain-local units, owned by the
    // caller; null when the patch has none (or lies outside the grid). The terrain size's y is
    // not used; density is kept in [0, 1]. The same arguments always give the same mesh.
    Mesh* BuildMesh(int32_t patchX, int32_t patchY, int32_t renderMode, const Vector3f& terrainSize,
                    float density);
    // The vertices and indices BuildMesh would make, within the vertex budget.
    void ComputeVertexAndTriangleCount(int32_t patchX, int32_t patchY, int32_t renderMode, float density,
                                       int32_t& outVertices, int32_t& outIndices) const;

    // A patch outside the grid (or the stored list) counts as empty and clean.
    [[nodiscard]] bool IsPatchEmpty(int32_t x, int32_t y) const
    {
        const DetailPatch* patch = FindPatch(x, y);
        return patch == nullptr || patch->numberOfObjects.empty();
    }
    [[nodiscard]] bool IsPatchDirty(int32_t x, int32_t y) const
    {
        const DetailPatch* patch = FindPatch(x, y);
        return patch != nullptr && patch->dirty;
    }

private:
    struct PatchMeshBuffers;

    const DetailPatch* FindPatch(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount)
            return nullptr;
        const size_t index = size_t(x) + size_t(y) * size_t(m_PatchCount);
        return index < m_Patches.size() ? &m_Patches[index] : nullptr;
    }
    // The prototype of layer `layer` of the patch when it takes part in the mode: its render
    // mode, vertices, and a count for every cell stored; null otherwise.
    const DetailPrototype* LayerPrototype(const DetailPatch& patch, size_t layer, int32_t renderMode) const;
    // One texture slot per prototype (null where it has none): fills every prototype's mesh data.
    void SetupPrototypeMeshes(std::vector<Texture2D*>& textures);
    void SetAtlasColorSpace(const std::vector<Texture2D*>& textures);
    void RemapPrototypeUVs(const std::vector<Rectf>& rects);
    void GenerateMesh(Mesh& mesh, int32_t patchX, int32_t patchY, int32_t renderMode,
                      const Vector3f& terrainSize, float density, int32_t vertexCount, int32_t indexCount);

    bool m_PrototypesDirty = true;
    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
    // Owned; made by the first refresh or by the loading thread's preload.
    Texture2D* m_AtlasTexture = nullptr;
    XorshiftRandom m_Random{0};
    std::vector<Rectf> m_AtlasRects;
};

template <class TransferFunction> void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    transfer.Transfer(m_RandomRotations, "m_RandomRotations");
    ColorRGBAFloatsField tint{&m_WavingGrassTint.r};
    transfer.Transfer(tint, "WavingGrassTint");
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    transfer.Transfer(m_TreeDatabase->GetInstances(), "m_TreeInstances");
    transfer.Transfer(m_TreeDatabase->GetTreePrototypes(), "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
}
} // namespace Zemra
