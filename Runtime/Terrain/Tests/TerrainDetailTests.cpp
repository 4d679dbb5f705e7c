// Terrain details: prototypes prepared as quads or prefab meshes with one shared atlas, the
// meshes of detail patches (density, dither, budget, placement, colours, corners) and the detail
// renderer queueing the patches a camera sees.

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainMeshRenderer.h"
#include "Runtime/Terrain/Tests/TerrainRenderSupport.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace
{
using Zemra::DetailDatabase;
using Zemra::DetailPrototype;

std::vector<Vector3f> Positions(const Mesh& mesh)
{
    std::vector<Vector3f> out;
    mesh.ExtractVertices(out);
    return out;
}

template <class T> std::vector<T> Channel(const Mesh& mesh, int channel)
{
    std::vector<T> out;
    auto it = mesh.GetVertexData().MakeStrideIterator<T>(channel);
    for (uint32_t v = 0; !it.IsNull() && v < mesh.GetVertexCount(); ++v)
        out.push_back(it[v]);
    return out;
}

// Deletes a mesh the database made when the test is done with it.
struct MeshDeleter
{
    void operator()(Mesh* mesh) const { DeleteObject(mesh); }
};
using OwnedMesh = std::unique_ptr<Mesh, MeshDeleter>;
} // namespace

class TerrainDetailTest : public TerrainRenderTest
{
protected:
    // A quad prototype of the texture in the render mode, sized 1 to 2 wide and high.
    static DetailPrototype QuadPrototype(Texture2D* texture, int32_t renderMode)
    {
        DetailPrototype prototype;
        prototype.prototypeTexture = texture;
        prototype.renderMode = renderMode;
        return prototype;
    }
    // One patch of 8 x 8 cells whose single layer (prototype 0) holds `count` objects per cell.
    static void OnePatch(DetailDatabase& details, uint8_t count)
    {
        details.m_PatchCount = 1;
        details.m_PatchSamples = 8;
        details.m_Patches.resize(1);
        details.m_Patches[0].layerIndices = {0};
        details.m_Patches[0].numberOfObjects.assign(64, count);
    }
    // A prefab whose mesh is `mesh`, drawn with `materials` materials.
    Zemra::GameObject* DetailPrefab(const char* name, int materials, bool withUVs = true)
    {
        Zemra::MeshRenderer* renderer =
            NewQuad(name, NewMaterial(*NewShader("Grass"), "grass"), Vector3f(0, 0, 0));
        renderer->SetMaterialCount(materials);
        for (int i = 0; i < materials; ++i)
            renderer->SetMaterial(i, renderer->GetMaterial(0));
        Mesh* mesh = renderer->GetGameObject().QueryComponent<Zemra::MeshFilter>()->GetSharedMeshPPtr();
        if (!withUVs)
        {
            const std::vector<Vector3f> positions = Positions(*mesh);
            std::vector<int32_t> triangles;
            mesh->GetTriangles(triangles);
            mesh->Clear(false);
            mesh->SetVertices(positions.data(), uint32_t(positions.size()));
            mesh->SetSubMeshCount(1, true);
            (void)mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles);
        }
        renderer->GetGameObject().Deactivate(0);
        return &renderer->GetGameObject();
    }
};

TEST_F(TerrainDetailTest, PrototypesBecomeQuadsOrPrefabMeshesWithUVsInOneAtlas)
{
    Zemra::TerrainData& data = NewFlatTerrain(0);
    DetailDatabase& details = data.GetDetailDatabase();
    Texture2D* red = NewSolidTexture(8, 8, ColorRGBAf(1, 0, 0, 1));
    Texture2D* green = NewSolidTexture(16, 16, ColorRGBAf(0, 1, 0, 1));
    DetailPrototype fromPrefab;
    fromPrefab.usePrototypeMesh = 1;
    fromPrefab.prototype = DetailPrefab("plain", 1);
    DetailPrototype twoMaterials = fromPrefab;
    twoMaterials.prototype = DetailPrefab("two materials", 2);
    DetailPrototype withoutUVs = fromPrefab;
    withoutUVs.prototype = DetailPrefab("without uvs", 1, false);
    DetailPrototype noPrefab = fromPrefab;
    noPrefab.prototype = PPtr<Zemra::GameObject>();
    details.m_DetailPrototypes = {
        QuadPrototype(red, 0),    QuadPrototype(green, 2), fromPrefab, twoMaterials, withoutUVs, noPrefab,
        QuadPrototype(nullptr, 0)};
    EXPECT_TRUE(details.ArePrototypesDirty());
    details.UpdateDetailPrototypesIfDirty();
    EXPECT_FALSE(details.ArePrototypesDirty());

    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), 13u);
    EXPECT_EQ(atlas->GetSettings().m_WrapMode, 1);
    const std::vector<DetailPrototype>& prototypes = details.m_DetailPrototypes;
    // The quads: 4 vertices, 2 triangles, darker transparent feet, uvs inside different rects.
    for (int i : {0, 1})
    {
        ASSERT_EQ(prototypes[i].vertices.size(), 4u) << i;
        EXPECT_EQ(prototypes[i].triangles, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0})) << i;
        EXPECT_EQ(prototypes[i].colors[0], ColorRGBA32(160, 160, 160, 0)) << i;
        EXPECT_EQ(prototypes[i].colors[1], ColorRGBA32(255, 255, 255, 255)) << i;
    }
    const Vector2f redCorner = prototypes[0].uvs[2];
    const Vector2f greenCorner = prototypes[1].uvs[2];
    EXPECT_GT(redCorner.x, prototypes[0].uvs[0].x);
    EXPECT_NE(redCorner.x, greenCorner.x);
    for (const DetailPrototype& quad : {prototypes[0], prototypes[1]})
        for (const Vector2f& uv : quad.uvs)
        {
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
            EXPECT_GE(uv.y, 0.0f);
            EXPECT_LE(uv.y, 1.0f);
        }
    // The prefab's mesh keeps its colours, gets upward normals, and, with no texture on its
    // material, the empty rectangle: every uv becomes (0, 0).
    ASSERT_EQ(prototypes[2].vertices.size(), 4u);
    EXPECT_EQ(prototypes[2].colors[0], ColorRGBA32(255, 128, 0, 255));
    EXPECT_EQ(prototypes[2].normals, std::vector<Vector3f>(4, Vector3f(0, 1, 0)));
    EXPECT_EQ(prototypes[2].triangles.size(), 6u);
    for (const Vector2f& uv : prototypes[2].uvs)
        EXPECT_EQ(uv, Vector2f(0, 0));
    // Two materials, no uvs, no prefab, no texture: nothing to build, the others unaffected.
    for (int i : {3, 4, 5, 6})
    {
        EXPECT_TRUE(prototypes[i].vertices.empty()) << i;
        EXPECT_TRUE(prototypes[i].triangles.empty()) << i;
    }

    // A second refresh packs into the same atlas and rebuilds the uvs from the quads.
    details.SetDetailPrototypesDirty();
    details.UpdateDetailPrototypesIfDirty();
    EXPECT_EQ(details.GetAtlasTexture(), atlas);
    EXPECT_EQ(prototypes[0].uvs[2], redCorner);
}

TEST_F(TerrainDetailTest, TheLoadingThreadsAtlasIsAdoptedWithItsRectangles)
{
    Zemra::TerrainData& data = NewFlatTerrain(0);
    DetailDatabase& details = data.GetDetailDatabase();
    Texture2D* red = NewSolidTexture(8, 8, ColorRGBAf(1, 0, 0, 1));
    Texture2D* green = NewSolidTexture(8, 8, ColorRGBAf(0, 1, 0, 1));
    details.m_DetailPrototypes = {QuadPrototype(red, 0), QuadPrototype(green, 0)};

    // An entry that is not a texture stops the preload.
    details.m_PreloadTextureAtlasData = {red, PPtr<Texture2D>(data.GetInstanceID())};
    details.SetupPreloadTextureAtlas();
    EXPECT_EQ(details.GetAtlasTexture(), nullptr);

    details.m_PreloadTextureAtlasData = {red, green};
    details.SetupPreloadTextureAtlas();
    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetInstanceID(), 0);
    ASSERT_EQ(details.GetAtlasRects().size(), 2u);
    const Rectf greenRect = details.GetAtlasRects()[1];
    EXPECT_GT(greenRect.width, 0.0f);

    details.RefreshPrototypes();
    EXPECT_EQ(details.GetAtlasTexture(), atlas);
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), 13u);
    const Vector2f corner = details.m_DetailPrototypes[1].uvs[2];
    EXPECT_FLOAT_EQ(corner.x, greenRect.x + greenRect.width);
    EXPECT_FLOAT_EQ(corner.y, greenRect.y + greenRect.height);
}

TEST_F(TerrainDetailTest, CellCountsAreScaledByTheDensityDitheredAndKeptWithinTheVertexBudget)
{
    Zemra::TerrainData& data = NewFlatTerrain(0);
    DetailDatabase& details = data.GetDetailDatabase();
    details.m_DetailPrototypes = {QuadPrototype(NewSolidTexture(4, 4, ColorRGBAf(1, 1, 1, 1)), 0)};
    details.RefreshPrototypes();
    const Vector3f size = data.GetHeightmap().GetTerrainSize();
    struct Case
    {
        uint8_t count;
        float density;
        int32_t objects;
    };
    // Density 0 leaves every cell below one object; density 1 and count 1 gives one per cell; at
    // 0.5 the dither's thresholds above one half round up: half the cells; 255 per cell stops at
    // the 50000-vertex budget.
    for (const Case& c :
         {Case{1, 0.0f, 0}, Case{1, 1.0f, 64}, Case{1, 0.5f, 32}, Case{3, 2.0f, 192}, Case{255, 1.0f, 12500}})
    {
        OnePatch(details, c.count);
        int32_t vertices = 0;
        int32_t indices = 0;
        details.ComputeVertexAndTriangleCount(0, 0, Zemra::kDetailBillboard, c.density, vertices, indices);
        EXPECT_EQ(vertices, 4 * c.objects) << int(c.count) << " " << c.density;
        EXPECT_EQ(indices, 6 * c.objects) << int(c.count) << " " << c.density;
        OwnedMesh mesh(details.BuildMesh(0, 0, Zemra::kDetailBillboard, size, c.density));
        if (c.objects == 0)
        {
            EXPECT_EQ(mesh, nullptr);
            continue;
        }
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetVertexCount(), uint32_t(4 * c.objects)) << int(c.count) << " " << c.density;
        EXPECT_EQ(mesh->GetTotalIndexCount(), uint32_t(6 * c.objects));
        EXPECT_EQ(mesh->GetHideFlags(), 13u);
    }
    // Another mode, a patch outside the grid and a layer whose counts are short give nothing.
    OnePatch(details, 1);
    EXPECT_EQ(OwnedMesh(details.BuildMesh(0, 0, Zemra::kDetailGrassMesh, size, 1.0f)), nullptr);
    EXPECT_EQ(OwnedMesh(details.BuildMesh(1, 0, Zemra::kDetailBillboard, size, 1.0f)), nullptr);
    details.m_Patches[0].numberOfObjects.resize(63);
    EXPECT_EQ(OwnedMesh(details.BuildMesh(0, 0, Zemra::kDetailBillboard, size, 1.0f)), nullptr);
    // Counts without layers and layers without counts are both empty.
    details.m_Patches[0].numberOfObjects.clear();
    EXPECT_TRUE(details.IsPatchEmpty(0, 0));
}

TEST_F(TerrainDetailTest, BillboardsStandOnTheTerrainWithTheirCornersForTheShaderAndRegenerateAlike)
{
    Zemra::TerrainData& data = NewFlatTerrain(0);
    // A level terrain 50 units up (half the height range).
    data.GetHeightmap().SetGrid(std::vector<int16_t>(17 * 17, 16383), 17, 17, 0, Vector3f(2, 100, 2));
    DetailDatabase& details = data.GetDetailDatabase();
    DetailPrototype grass = QuadPrototype(NewSolidTexture(4, 4, ColorRGBAf(1, 1, 1, 1)), 0);
    grass.minWidth = 1.0f;
    grass.maxWidth = 3.0f;
    grass.minHeight = 2.0f;
    grass.maxHeight = 4.0f;
    details.m_DetailPrototypes = {grass};
    details.RefreshPrototypes();
    details.m_PatchCount = 2;
    details.m_PatchSamples = 4;
    details.m_Patches.resize(4);
    for (Zemra::DetailPatch& patch : details.m_Patches)
    {
        patch.layerIndices = {0};
        patch.numberOfObjects.assign(16, 2);
    }
    const Vector3f size = data.GetHeightmap().GetTerrainSize();
    OwnedMesh first(details.BuildMesh(1, 0, Zemra::kDetailBillboard, size, 1.0f));
    ASSERT_NE(first, nullptr);
    const std::vector<Vector3f> positions = Positions(*first);
    const std::vector<Vector4f> corners = Channel<Vector4f>(*first, kShaderChannelTangent);
    const std::vector<Vector2f> places = Channel<Vector2f>(*first, kShaderChannelTexCoord1);
    ASSERT_EQ(positions.size(), 4u * 32);
    ASSERT_EQ(corners.size(), positions.size());
    float largestHalfWidth = 0.0f;
    float largestHeight = 0.0f;
    for (size_t v = 0; v < positions.size(); v += 4)
    {
        for (size_t k = 1; k < 4; ++k)
        {
            EXPECT_EQ(positions[v + k], positions[v]);
            EXPECT_EQ(places[v + k], places[v]);
        }
        // Patch (1, 0) covers the right half along x, the lower half along z.
        EXPECT_GE(places[v].x, 0.5f);
        EXPECT_LE(places[v].x, 1.0f);
        EXPECT_LE(places[v].y, 0.5f);
        EXPECT_FLOAT_EQ(positions[v].x, places[v].x * size.x);
        EXPECT_NEAR(positions[v].y, 50.0f, 0.01f);
        const float halfWidth = corners[v + 2].x;
        const float height = corners[v + 2].y;
        EXPECT_EQ(corners[v].x, -halfWidth);
        EXPECT_EQ(corners[v].y, 0.0f);
        EXPECT_EQ(corners[v + 1].x, -halfWidth);
        EXPECT_EQ(corners[v + 1].y, height);
        EXPECT_EQ(corners[v + 3].x, halfWidth);
        EXPECT_EQ(corners[v + 3].y, 0.0f);
        largestHalfWidth = std::max(largestHalfWidth, halfWidth);
        largestHeight = std::max(largestHeight, height);
    }
    // The bounds hold the spread quads, not only the positions.
    const AABB bounds = first->GetBounds();
    MinMaxAABB tight;
    for (const Vector3f& p : positions)
        tight.Encapsulate(p);
    EXPECT_NEAR(bounds.GetMax().x, tight.m_Max.x + std::max(largestHalfWidth, largestHeight), 1e-4f);
    EXPECT_NEAR(bounds.GetMax().y, tight.m_Max.y + largestHeight, 1e-4f);
    EXPECT_NEAR(bounds.GetMin().y, tight.m_Min.y, 1e-4f);

    // Another patch built in between changes nothing: every cell seeds its own generator.
    OwnedMesh other(details.BuildMesh(0, 1, Zemra::kDetailBillboard, size, 1.0f));
    OwnedMesh again(details.BuildMesh(1, 0, Zemra::kDetailBillboard, size, 1.0f));
    EXPECT_EQ(Positions(*again), positions);
    EXPECT_EQ(Channel<Vector4f>(*again, kShaderChannelTangent), corners);
    EXPECT_NE(Positions(*other), positions);
}

TEST_F(TerrainDetailTest, MeshObjectsAreTintedAndGrassTakesTheTerrainsNormal)
{
    Zemra::TerrainData& data = NewFlatTerrain(0);
    DetailDatabase& details = data.GetDetailDatabase();
    DetailPrototype grass = QuadPrototype(NewSolidTexture(4, 4, ColorRGBAf(1, 1, 1, 1)), 2);
    // Half grey at every noise value: every channel of the quad is scaled by 129 / 256.
    grass.healthyColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f);
    grass.dryColor = grass.healthyColor;
    DetailPrototype lit = grass;
    lit.renderMode = 1;
    details.m_DetailPrototypes = {grass, lit};
    details.RefreshPrototypes();
    // The lit quad faces +x, so that its turn about the vertical shows.
    details.m_DetailPrototypes[1].normals.assign(4, Vector3f(1, 0, 0));
    OnePatch(details, 1);
    const Vector3f size = data.GetHeightmap().GetTerrainSize();
    OwnedMesh mesh(details.BuildMesh(0, 0, Zemra::kDetailGrassMesh, size, 1.0f));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetVertexCount(), 4u * 64);
    const std::vector<Vector3f> normals = Channel<Vector3f>(*mesh, kShaderChannelNormal);
    for (const Vector3f& normal : normals)
        EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
    EXPECT_EQ(mesh->GetColor(0), ColorRGBA32(80, 80, 80, 0));
    EXPECT_EQ(mesh->GetColor(1), ColorRGBA32(128, 128, 128, 128));
    // Objects are turned and sized: no two quads are alike.
    const std::vector<Vector3f> positions = Positions(*mesh);
    EXPECT_NE(positions[2] - positions[0], positions[6] - positions[4]);

    details.m_Patches[0].layerIndices = {1};
    OwnedMesh turned(details.BuildMesh(0, 0, Zemra::kDetailVertexLit, size, 1.0f));
    ASSERT_NE(turned, nullptr);
    std::set<float> headings;
    for (const Vector3f& normal : Channel<Vector3f>(*turned, kShaderChannelNormal))
    {
        EXPECT_NEAR(normal.y, 0.0f, 1e-6f);
        EXPECT_NEAR(normal.x * normal.x + normal.z * normal.z, 1.0f, 1e-5f);
        headings.insert(normal.x);
    }
    EXPECT_GT(headings.size(), 32u);
}

TEST_F(TerrainDetailTest, ACameraDrawsTheDetailPatchesItSeesAndDropsTheOnesItLeaves)
{
    Zemra::TerrainData& data = NewFlatTerrain(2);
    DetailDatabase& details = data.GetDetailDatabase();
    details.m_DetailPrototypes = {QuadPrototype(NewSolidTexture(4, 4, ColorRGBAf(1, 1, 1, 1)), 1)};
    details.m_PatchCount = 4;
    details.m_PatchSamples = 2;
    details.m_Patches.resize(16);
    for (Zemra::DetailPatch& patch : details.m_Patches)
    {
        patch.layerIndices = {0};
        patch.numberOfObjects.assign(4, 1);
    }
    Zemra::TerrainInstance terrain(NewGameObject("terrain", Vector3f(0, 0, 0)));
    terrain.SetTerrainData(&data);
    terrain.SetDetailObjectDistance(20.0f);
    terrain.SetEditorRenderFlags(Zemra::kTerrainRenderDetails);
    terrain.OnEnable();
    // Above the corner of the 64-unit terrain, looking along +z.
    Zemra::Camera* camera = NewCamera("camera", 0, Vector3f(4, 2, -10));
    Zemra::GetRenderManager().SetCurrentCamera(camera);
    Zemra::TerrainManager& manager = *Zemra::GetTerrainManager();
    manager.PrepareTerrainsForCamera(camera->GetCullingMask());
    Zemra::TerrainDetailRenderer& renderer = *terrain.GetRendererSets()[0].detailRenderer;
    // Patches of 16 units: those within 20 units and in front of the camera are drawn.
    const Zemra::IntermediateRenderers& queued = camera->GetIntermediateRenderers();
    std::set<int32_t> drawnPatches;
    for (size_t i = 0; i < queued.GetCount(); ++i)
    {
        auto* draw = dynamic_cast<Zemra::TerrainMeshRenderer*>(&queued.Get(i));
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->GetLightmapIndex(), 255);
        EXPECT_FALSE(draw->GetCastShadows());
        EXPECT_TRUE(draw->GetReceiveShadows());
        const RendererPropertyBlock* block = draw->GetCustomProperties();
        ASSERT_NE(block, nullptr);
        const float* wave = block->FindVector(FastPropertyName::Init("_WaveAndDistance"));
        ASSERT_NE(wave, nullptr);
        // Vertex-lit details do not wave; the distance squared closes the vector.
        EXPECT_EQ(wave[2], 0.0f);
        EXPECT_EQ(wave[3], 400.0f);
        EXPECT_EQ(*block->FindFloat(FastPropertyName::Init("_maxDistanceSqr")), 400.0f);
        const float* right = block->FindVector(FastPropertyName::Init("_CameraRight"));
        EXPECT_NEAR(std::fabs(right[0]), 1.0f, 1e-5f);
        for (const auto& entry : renderer.GetPatches(Zemra::kDetailVertexLit))
            if (entry.second.mesh == draw->GetMesh())
                drawnPatches.insert(entry.first);
    }
    EXPECT_EQ(drawnPatches, (std::set<int32_t>{0, 1}));
    // The other modes keep records of patches with nothing of theirs.
    ASSERT_FALSE(renderer.GetPatches(Zemra::kDetailBillboard).empty());
    for (const auto& entry : renderer.GetPatches(Zemra::kDetailBillboard))
        EXPECT_TRUE(entry.second.empty && entry.second.mesh == nullptr);

    // Far beyond a corner the window shrinks to the corner patch, out of reach: the others go
    // with their meshes and nothing is drawn.
    camera->GetGameObject().QueryTransform()->SetPosition(Vector3f(500, 2, 500));
    camera->GetIntermediateRenderers().Clear();
    manager.PrepareTerrainsForCamera(camera->GetCullingMask());
    EXPECT_EQ(renderer.GetRecordCount(), 3u);
    for (int mode = 0; mode < Zemra::kDetailRenderModeCount; ++mode)
        for (const auto& entry : renderer.GetPatches(mode))
        {
            EXPECT_EQ(entry.first, 15);
            EXPECT_FALSE(entry.second.visible);
        }
    EXPECT_EQ(camera->GetIntermediateRenderers().GetCount(), 0u);
    camera->GetIntermediateRenderers().Clear();
    terrain.OnDisable();
}
