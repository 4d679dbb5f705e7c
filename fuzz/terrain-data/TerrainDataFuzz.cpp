// A stored TerrainData read from the bytes, checked and awoken (on the loading thread's path,
// then the main thread's: alphamaps, base map, detail atlas, prototypes); then its heightmap is
// sampled, its invalid patches recomputed, its patch levels chosen and stitched, its detail
// patches built around a camera, its base map blended again, and trees added and removed.
// Whatever the stored sizes claim (edges, levels, table lengths, patch counts, resolutions, tile
// sizes), nothing may read outside the stored arrays.

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/Terrain/TerrainDetailRenderer.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/terrain-data/TerrainDataEngine.h"

#include <algorithm>
#include <vector>

namespace
{
// Stored references name objects of another run: splat layers and quad details draw with this
// one texture instead, so that the blend and the patch meshes run over the stored settings.
Texture2D* FuzzTexture()
{
    static Texture2D* const s_Texture = []
    {
        auto* texture = CreateObjectFromCode<Texture2D>();
        (void)texture->InitTexture(4, 2, kTexFormatRGBA32, kTextureInitMipMaps, 1)
            .HasValue(); // a fixed size that fits
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(0, x, x % 2, ColorRGBAf(0.25f * float(x), 1.0f, 0.5f, 1.0f));
        texture->RebuildMipMap();
        return texture;
    }();
    return s_Texture;
}

// The blend and the alphamaps grow with the square of the edges: a stored edge the terrain
// accepts is cut to 16 texels (an edge it refuses stays, to be refused).
void CutResolution(int32_t& resolution)
{
    if (resolution > 16 && resolution <= Zemra::SplatDatabase::kMaxResolution)
        resolution = 16;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Zemra::TerrainData* terrain = CreateFuzzTerrainData();
    ReadObjectFromVector(*terrain, std::vector<uint8_t>(data, data + size), 0);
    terrain->CheckConsistency();

    Zemra::SplatDatabase& splats = terrain->GetSplatDatabase();
    CutResolution(splats.m_AlphamapResolution);
    CutResolution(splats.m_BaseMapResolution);
    for (Zemra::SplatPrototype& splat : splats.m_Splats)
        if (splat.texture.GetInstanceID() != 0)
            splat.texture = FuzzTexture();
    Zemra::DetailDatabase& details = terrain->GetDetailDatabase();
    for (Zemra::DetailPrototype& prototype : details.m_DetailPrototypes)
        if (prototype.prototypeTexture.GetInstanceID() != 0)
            prototype.prototypeTexture = FuzzTexture();
    for (PPtr<Texture2D>& preload : details.m_PreloadTextureAtlasData)
        if (preload.GetInstanceID() != 0)
            preload = FuzzTexture();
    // Alphamaps the awake makes are assets of their own: deleted after the input.
    const std::vector<PPtr<Texture2D>> storedAlphamaps = splats.m_AlphaTextures;
    terrain->AwakeAfterLoadThreaded();
    terrain->AwakeAfterLoad(kDidLoadThreaded);
    terrain->AwakeAfterLoad(0);

    Zemra::Heightmap& heightmap = terrain->GetHeightmap();
    std::vector<int32_t> refreshed;
    heightmap.RefreshInvalidPatches(refreshed);
    for (float u : {-0.5f, 0.0f, 0.3f, 1.0f, 2.0f})
    {
        heightmap.InterpolateHeight(u, 1.0f - u);
        heightmap.InterpolateNormal(u, u);
    }
    heightmap.SampleNormal(heightmap.GetWidth() / 2, heightmap.GetHeight() / 2);
    for (int32_t level = 0; level <= heightmap.GetLevels() && level < 16; ++level)
    {
        heightmap.GetPatchBounds(0, 0, level);
        heightmap.GetPatchError(0, 0, level);
    }

    {
        Zemra::TerrainPatchRenderer patches(terrain, Vector3f(0, 0, 0), -1);
        for (float factor : {0.0f, 10.0f, 1e6f})
        {
            patches.PrepareLOD(Vector3f(8, 0, 8), factor, 0, 100.0f);
            patches.EnforceNeighbourLevels();
            for (const Zemra::PatchNode& node : patches.GetNodes())
                if (node.state == Zemra::kPatchDrawn)
                    patches.EdgeMask(node);
        }
        Zemra::TerrainDetailRenderer detailRenderer(terrain, -1, Vector3f(0, 0, 0));
        for (float density : {1.0f, 0.37f})
        {
            detailRenderer.UpdateRecords(Vector3f(5, 0, 5), 80.0f, density, true);
            detailRenderer.UpdateRecords(Vector3f(5, 0, 5), 80.0f, density, false);
            detailRenderer.ReloadAllDetails();
        }
        detailRenderer.RemoveDirtyDetails();
    }
    splats.RebuildBaseMap(true);

    Zemra::TreeDatabase& trees = terrain->GetTreeDatabase();
    Zemra::TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    (void)trees.AddTree(tree);
    trees.RecalculateTreePositions();
    trees.RemoveTrees(0.5f, 0.5f, -1, 0.25f);

    for (size_t i = 0; i < splats.m_AlphaTextures.size(); ++i)
        if (i >= storedAlphamaps.size() || splats.m_AlphaTextures[i] != storedAlphamaps[i])
            DeleteObject(static_cast<Texture2D*>(splats.m_AlphaTextures[i]));
    DeleteObject(terrain);
    return 0;
}
