#pragma once
// The detail (grass) data of a terrain asset: detail prototypes, the per-patch layer counts,
// the waving-grass settings and the preloaded texture atlas references. Its stored group also
// carries the tree database's two arrays, which have no group of their own.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/StructTransfer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cstdint>
#include <vector>

namespace Zemra
{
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
    // The stored group carries the tree database's arrays.
    explicit DetailDatabase(TreeDatabase* trees) : m_TreeDatabase(trees) {}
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

    // A patch outside the grid (or the stored list) counts as empty and clean.
    bool IsPatchEmpty(int32_t x, int32_t y) const
    {
        const DetailPatch* patch = FindPatch(x, y);
        return patch == nullptr || patch->numberOfObjects.empty();
    }
    bool IsPatchDirty(int32_t x, int32_t y) const
    {
        const DetailPatch* patch = FindPatch(x, y);
        return patch != nullptr && patch->dirty;
    }

private:
    const DetailPatch* FindPatch(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount)
            return nullptr;
        const size_t index = size_t(x) + size_t(y) * size_t(m_PatchCount);
        return index < m_Patches.size() ? &m_Patches[index] : nullptr;
    }

    TreeDatabase* m_TreeDatabase;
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
