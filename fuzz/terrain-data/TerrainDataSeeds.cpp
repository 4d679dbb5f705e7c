// Terrains stored by TerrainData's own write transfer: a new one; a 33 x 33 hill with its
// patches marked for recomputation, splats, detail patches and prototypes, and trees; and a
// meadow whose textured splats and details (the entry draws them with a texture of its own) give
// a base map to blend, an atlas to preload and a grid of grass patches to build.

#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/terrain-data/TerrainDataEngine.h"

#include <cmath>
#include <vector>

namespace
{
std::vector<uint8_t> Stored(Zemra::TerrainData& terrain)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(terrain, bytes, 0);
    DeleteObject(&terrain);
    return bytes;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    seeds.Add("new", Stored(*CreateFuzzTerrainData()));

    Zemra::TerrainData& hill = *CreateFuzzTerrainData();
    hill.SetName("hill");
    std::vector<int16_t> heights(33 * 33);
    for (int x = 0; x < 33; ++x)
        for (int y = 0; y < 33; ++y)
            heights[x * 33 + y] =
                int16_t(16000 * std::exp(-((x - 16) * (x - 16) + (y - 16) * (y - 16)) / 64.0));
    hill.GetHeightmap().SetGrid(heights, 33, 33, 1, Vector3f(2, 100, 2));
    hill.GetSplatDatabase().m_Splats.resize(5);
    hill.GetSplatDatabase().m_AlphaTextures.resize(2);
    Zemra::DetailDatabase& details = hill.GetDetailDatabase();
    details.m_DetailPrototypes.resize(2);
    details.m_Patches.resize(1);
    details.m_Patches[0].layerIndices = {0, 1, 1};
    details.m_Patches[0].numberOfObjects = {3, 0, 7};
    details.m_RandomRotations = {Vector3f(0, 1, 0), Vector3f(0.5f, 0.5f, 0)};
    hill.GetTreeDatabase().GetTreePrototypes().resize(2);
    Zemra::TreeInstance tree;
    tree.position = Vector3f(0.25f, 0.0f, 0.75f);
    tree.index = 1;
    hill.GetTreeDatabase().GetInstances() = {tree, tree};
    hill.GetTreeDatabase().GetInstances()[1].index = 5;
    seeds.Add("hill", Stored(hill));

    Zemra::TerrainData& meadow = *CreateFuzzTerrainData();
    meadow.GetHeightmap().SetGrid(heights, 33, 33, 1, Vector3f(1, 40, 1));
    Zemra::SplatDatabase& splats = meadow.GetSplatDatabase();
    splats.m_AlphamapResolution = 8;
    splats.m_BaseMapResolution = 16;
    splats.m_Splats.resize(2);
    splats.m_Splats[0].texture = PPtr<Texture2D>(2);
    splats.m_Splats[1].texture = PPtr<Texture2D>(2);
    splats.m_Splats[1].tileSize = Vector2f(5, 3);
    splats.m_Splats[1].tileOffset = Vector2f(1, 2);
    Zemra::DetailDatabase& grass = meadow.GetDetailDatabase();
    grass.m_DetailPrototypes.resize(3);
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        grass.m_DetailPrototypes[size_t(mode)].prototypeTexture = PPtr<Texture2D>(2);
        grass.m_DetailPrototypes[size_t(mode)].renderMode = mode;
    }
    grass.m_PreloadTextureAtlasData = {PPtr<Texture2D>(2), PPtr<Texture2D>(2), PPtr<Texture2D>(2)};
    grass.m_PatchCount = 2;
    grass.m_PatchSamples = 4;
    grass.m_Patches.resize(4);
    for (size_t p = 0; p < 4; ++p)
    {
        grass.m_Patches[p].layerIndices = {0, 1, 2};
        grass.m_Patches[p].numberOfObjects.assign(3 * 16, uint8_t(p + 1));
    }
    seeds.Add("meadow", Stored(meadow));
}
