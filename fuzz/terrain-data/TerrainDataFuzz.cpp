// A stored TerrainData read from the bytes, checked and awoken; then its heightmap is sampled,
// its invalid patches recomputed, its patch levels chosen and stitched, its detail patches
// looked up around a camera, and trees added and removed. Whatever the stored sizes claim
// (edges, levels, table lengths, patch counts), nothing may read outside the stored arrays.

#include "Runtime/SerializedFile/SerializeUtility.h"
#include "Runtime/Terrain/TerrainDetailRenderer.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/terrain-data/TerrainDataEngine.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Zemra::TerrainData* terrain = CreateFuzzTerrainData();
    ReadObjectFromVector(*terrain, std::vector<uint8_t>(data, data + size), 0);
    terrain->CheckConsistency();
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
        Zemra::TerrainDetailRenderer details(terrain, -1, Vector3f(0, 0, 0));
        details.UpdateRecords(Vector3f(5, 0, 5), 80.0f, 1.0f, true);
        details.UpdateRecords(Vector3f(5, 0, 5), 80.0f, 1.0f, false);
        details.RemoveDirtyDetails();
    }

    Zemra::TreeDatabase& trees = terrain->GetTreeDatabase();
    Zemra::TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    trees.AddTree(tree);
    trees.RecalculateTreePositions();
    trees.RemoveTrees(0.5f, 0.5f, -1, 0.25f);
    DeleteObject(terrain);
    return 0;
}
