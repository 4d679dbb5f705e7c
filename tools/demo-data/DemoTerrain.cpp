#include "tools/demo-data/DemoTerrain.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "platform/script-runtime/Metadata.h"
#include "tools/demo-data/DemoData.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace DemoWriter;

// 33 x 33 samples one unit apart: a 32 x 32 unit terrain, its hills up to kHillHeight.
constexpr int32_t kTerrainSamples = 33;
constexpr float kHillHeight = 6.0f;
constexpr int32_t kAlphamapSize = 32;

// The height of the hills at sample (x, z), 0..1 of the height range.
float HillHeight(int32_t x, int32_t z)
{
    const float u = float(x) / float(kTerrainSamples - 1);
    const float v = float(z) / float(kTerrainSamples - 1);
    const float hills =
        0.5f + 0.25f * std::sin(u * 7.0f) * std::cos(v * 5.0f) + 0.2f * std::sin(u * 3.0f + v * 4.0f);
    return std::clamp(hills * 0.6f, 0.0f, 1.0f);
}

// A texture of one colour with a faint checker, so that the splats' tiling shows.
Texture2D* NewGroundTexture(FileContents& file, const char* name, const unsigned char rgb[3])
{
    Texture2D* texture = NewTexture(file, name, 8, kTexFormatRGBA32);
    uint8_t* pixels = texture->GetRawImageData();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            uint8_t* texel = pixels + (y * 8 + x) * 4;
            const int shade = ((x / 2 + y / 2) % 2) * 16;
            for (int c = 0; c < 3; ++c)
                texel[c] = uint8_t(std::max(int(rgb[c]) - shade, 0));
            texel[3] = 255;
        }
    return texture;
}

// Rock on the hills, grass in the valleys: the red channel weighs splat 0 (grass), the green
// splat 1 (rock).
Texture2D* NewAlphamap(FileContents& file)
{
    Texture2D* texture = NewTexture(file, "DemoTerrainSplats", kAlphamapSize, kTexFormatARGB32);
    ImageReference image;
    (void)texture->GetWriteImageReference(0, 0, &image);
    for (int32_t row = 0; row < kAlphamapSize; ++row)
        for (int32_t column = 0; column < kAlphamapSize; ++column)
        {
            const float height = HillHeight(column, row);
            const float rock = std::clamp((height - 0.3f) * 4.0f, 0.0f, 1.0f);
            SetImagePixel(image, column, row, true, ColorRGBAf(1.0f - rock, rock, 0, 0));
        }
    return texture;
}

// A tree of flat-shaded faces: a square trunk of kTrunkHeight under a four-sided crown, each its
// own submesh (bark, leaves).
Mesh* NewTreeMesh(FileContents& file)
{
    constexpr float kTrunkHalf = 0.12f;
    constexpr float kTrunkHeight = 0.8f;
    constexpr float kCrownHalf = 0.7f;
    constexpr float kTop = 2.6f;
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<int32_t> trunk;
    std::vector<int32_t> crown;
    auto face = [&](std::vector<int32_t>& into, const std::vector<Vector3f>& corners)
    {
        const Vector3f normal = Normalize(Cross(corners[1] - corners[0], corners[2] - corners[0]));
        const int32_t first = int32_t(positions.size());
        for (const Vector3f& corner : corners)
        {
            positions.push_back(corner);
            normals.push_back(normal);
            uvs.push_back(Vector2f(0.5f, 0.5f));
        }
        for (size_t k = 1; k + 1 < corners.size(); ++k)
            into.insert(into.end(), {first, first + int32_t(k), first + int32_t(k) + 1});
    };
    const float sides[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int s = 0; s < 4; ++s)
    {
        const float* a = sides[s];
        const float* b = sides[(s + 1) % 4];
        face(trunk, {Vector3f(a[0] * kTrunkHalf, 0, a[1] * kTrunkHalf),
                     Vector3f(a[0] * kTrunkHalf, kTrunkHeight, a[1] * kTrunkHalf),
                     Vector3f(b[0] * kTrunkHalf, kTrunkHeight, b[1] * kTrunkHalf),
                     Vector3f(b[0] * kTrunkHalf, 0, b[1] * kTrunkHalf)});
        face(crown, {Vector3f(a[0] * kCrownHalf, kTrunkHeight, a[1] * kCrownHalf), Vector3f(0, kTop, 0),
                     Vector3f(b[0] * kCrownHalf, kTrunkHeight, b[1] * kCrownHalf)});
    }
    auto* mesh = file.Add(static_cast<Mesh*>(Make(ClassID(Mesh))));
    mesh->SetName("DemoTree");
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    mesh->SetNormals(normals.data(), uint32_t(normals.size()));
    mesh->SetUv(0, uvs.data(), uint32_t(uvs.size()));
    mesh->SetSubMeshCount(2, true);
    (void)mesh->SetTriangles(trunk.data(), uint32_t(trunk.size()), 0, kPrimitiveTriangles);
    (void)mesh->SetTriangles(crown.data(), uint32_t(crown.size()), 1, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

// The tree prefab of the shared assets: the tree mesh with bark and leaves on the engine's
// soft-occlusion pair (stored copies of their text; the imposter forms they name are the
// engine's own).
Zemra::GameObject* NewTreePrefab(FileContents& file, Shader& barkShader, Shader& leavesShader)
{
    // On the terrain's layer, which only the terrain's camera draws.
    Zemra::GameObject* tree = NewGameObject(file, "DemoTree", Vector3f(0, 0, 0));
    tree->SetLayer(kDemoTerrainLayer);
    AddComponent<Zemra::MeshFilter>(file, tree, ClassID(MeshFilter))
        ->SetSharedMesh(PPtr<Mesh>(NewTreeMesh(file)));
    auto* renderer = AddComponent<Zemra::MeshRenderer>(file, tree, ClassID(MeshRenderer));
    renderer->SetMaterialCount(2);
    const unsigned char bark[3] = {110, 70, 40};
    renderer->SetMaterial(
        0, MaterialPPtr(NewMaterial(file, barkShader, "DemoBark", NewSolidTexture(file, "DemoBark", bark))
                            ->GetInstanceID()));
    renderer->SetMaterial(1,
                          MaterialPPtr(NewMaterial(file, leavesShader, "DemoLeaves",
                                                   NewSolidTexture(file, "DemoLeaves", kDemoTerrainLeavesRGB))
                                           ->GetInstanceID()));
    return tree;
}

void FillHeightmap(Zemra::Heightmap& heightmap)
{
    std::vector<int16_t> heights(size_t(kTerrainSamples * kTerrainSamples));
    for (int32_t x = 0; x < kTerrainSamples; ++x)
        for (int32_t z = 0; z < kTerrainSamples; ++z)
            heights[size_t(x * kTerrainSamples + z)] = int16_t(HillHeight(x, z) * 32766.0f);
    heightmap.SetGrid(std::move(heights), kTerrainSamples, kTerrainSamples, 1, Vector3f(1, kHillHeight, 1));
    std::vector<int32_t> refreshed;
    heightmap.RefreshInvalidPatches(refreshed);
}

// Tufts of grass in the valleys: 4 x 4 patches of 8 cells a side (a unit a cell), up to two
// tufts a cell where the ground is low; and grass billboards in a pale colour of their own on
// the lower slopes, facing the camera.
void FillDetails(FileContents& file, Zemra::DetailDatabase& details)
{
    Texture2D* blades = NewSolidTexture(file, "DemoGrassTufts", kDemoTerrainGrassRGB);
    Texture2D* billboards = NewSolidTexture(file, "DemoGrassBillboards", kDemoTerrainBillboardGrassRGB);
    Zemra::DetailPrototype tuft;
    tuft.prototypeTexture = blades;
    tuft.renderMode = Zemra::kDetailGrassMesh;
    tuft.minWidth = 0.4f;
    tuft.maxWidth = 0.7f;
    tuft.minHeight = 0.3f;
    tuft.maxHeight = 0.6f;
    Zemra::DetailPrototype billboard = tuft;
    billboard.prototypeTexture = billboards;
    billboard.renderMode = Zemra::kDetailBillboard;
    billboard.minWidth = 0.3f;
    billboard.maxWidth = 0.5f;
    billboard.minHeight = 0.3f;
    billboard.maxHeight = 0.5f;
    // Untinted: the billboards show their texture's colour.
    billboard.healthyColor = ColorRGBAf(1, 1, 1, 1);
    billboard.dryColor = ColorRGBAf(1, 1, 1, 1);
    details.m_DetailPrototypes = {tuft, billboard};
    details.m_PreloadTextureAtlasData = {blades, billboards};
    details.m_PatchCount = 4;
    details.m_PatchSamples = 8;
    details.m_Patches.resize(16);
    for (int32_t py = 0; py < 4; ++py)
        for (int32_t px = 0; px < 4; ++px)
        {
            Zemra::DetailPatch& patch = details.m_Patches[size_t(px + py * 4)];
            patch.layerIndices = {0, 1};
            patch.numberOfObjects.resize(128);
            for (int32_t row = 0; row < 8; ++row)
                for (int32_t column = 0; column < 8; ++column)
                {
                    const float height = HillHeight(px * 8 + column, py * 8 + row);
                    patch.numberOfObjects[size_t(row * 8 + column)] =
                        height < 0.3f ? 2 : (height < 0.4f ? 1 : 0);
                    patch.numberOfObjects[size_t(64 + row * 8 + column)] =
                        height >= 0.3f && height < 0.36f ? 1 : 0;
                }
        }
}

// The ground under a tree at a normalised place, 0..1 of the height range.
float TreeGroundHeight(const float (&place)[2])
{
    return HillHeight(int32_t(place[0] * 32), int32_t(place[1] * 32));
}

void PlantTrees(Zemra::TreeDatabase& trees, Zemra::GameObject* prefab)
{
    Zemra::TreePrototype prototype;
    prototype.prefab = prefab;
    trees.GetTreePrototypes() = {prototype};
    for (const auto& place : kDemoTerrainTreePlaces)
    {
        Zemra::TreeInstance tree;
        tree.position = Vector3f(place[0], TreeGroundHeight(place), place[1]);
        tree.widthScale = 1.5f;
        tree.heightScale = 1.5f;
        tree.color = ColorRGBA32(255, 255, 255, 255);
        tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        trees.GetInstances().push_back(tree);
    }
}
} // namespace

bool MakeDemoTerrainAssets(FileContents& shared, std::vector<std::pair<Shader*, std::string>>& shaders,
                           DemoTerrainAssets& out, std::string& error)
{
    // The trees' shaders; the base map draws with "Diffuse" (the data's, found by name), the
    // splat passes, details and billboards with the engine's own terrain shaders, which the terrain
    // finds by name without the data listing them.
    const char* const names[] = {"Nature/Soft Occlusion Bark", "Nature/Soft Occlusion Leaves"};
    Shader* stored[2] = {};
    for (size_t i = 0; i < 2; ++i)
    {
        stored[i] = NewBuiltinShader(shared, names[i], error);
        if (stored[i] == nullptr)
            return false;
        shaders.emplace_back(stored[i], names[i]);
    }

    auto* terrain = shared.Add(static_cast<Zemra::TerrainData*>(Make(ClassID(TerrainData))));
    terrain->SetName("DemoTerrain");
    FillHeightmap(terrain->GetHeightmap());
    Zemra::SplatDatabase& splats = terrain->GetSplatDatabase();
    const unsigned char grass[3] = {70, 140, 50};
    const unsigned char rock[3] = {125, 115, 100};
    splats.m_Splats.resize(2);
    splats.m_Splats[0].texture = NewGroundTexture(shared, "DemoTerrainGrass", grass);
    splats.m_Splats[0].tileSize = Vector2f(4, 4);
    splats.m_Splats[1].texture = NewGroundTexture(shared, "DemoTerrainRock", rock);
    splats.m_Splats[1].tileSize = Vector2f(6, 6);
    splats.m_AlphaTextures = {NewAlphamap(shared)};
    splats.m_AlphamapResolution = kAlphamapSize;
    splats.m_BaseMapResolution = 64;
    FillDetails(shared, terrain->GetDetailDatabase());
    PlantTrees(terrain->GetTreeDatabase(), NewTreePrefab(shared, *stored[0], *stored[1]));
    out.terrain = terrain;

    auto* script = shared.Add(static_cast<MonoScript*>(Make(ClassID(MonoScript))));
    script->SetName("Terrain");
    script->Init(std::string(), "Terrain", "ZemraEngine", zrt::kEngineAssemblyName, false);
    out.script = script;
    return true;
}

void MakeDemoTerrainView(FileContents& scene, const FileContents& shared, const DemoTerrainAssets& assets)
{
    Zemra::GameObject* terrain = NewGameObject(scene, "Terrain", kDemoTerrainPosition);
    terrain->SetLayer(kDemoTerrainLayer);
    MonoBehaviour* component = AddBehaviour(scene, terrain, assets.script);
    // The Terrain component's stored settings: trees as meshes up to the billboard distance and
    // billboards beyond it, details out to 60 units, no shadows, no lightmap.
    scene.SetScriptFields(component, ScriptFields(scene)
                                         .SharedReference(shared, assets.terrain)
                                         .Float(200.0f)                            // tree distance
                                         .Float(kDemoTerrainTreeBillboardDistance) // tree billboard distance
                                         .Float(0.0f)                              // tree cross-fade length
                                         .Int(50)        // tree maximum full-LOD count
                                         .Float(60.0f)   // detail object distance
                                         .Float(1.0f)    // detail object density
                                         .Float(5.0f)    // heightmap pixel error
                                         .Float(1000.0f) // base-map distance
                                         .Int(0)         // heightmap maximum LOD
                                         .Bool(false)    // cast shadows
                                         .Int(-1)        // lightmap index
                                         .Int(1024)      // lightmap size
                                         .Bool(true)     // draw trees and foliage
                                         .Bool(true)     // collect detail patches
                                         .Reference(nullptr)
                                         .Bytes());

    Zemra::GameObject* cameraObject = NewGameObject(scene, "Terrain Camera", kDemoTerrainCameraPosition);
    cameraObject->QueryTransform()->SetLocalEulerAngles(Vector3f(kDemoTerrainCameraPitch, 0, 0));
    Zemra::Camera* camera = AddCamera(scene, cameraObject, 1.0f, Zemra::kClearSolidColor, kDemoTerrainSkyRGB,
                                      3.0f, 1u << kDemoTerrainLayer);
    camera->SetOrthographic(false);
    camera->SetFov(50.0f);
    camera->SetFar(200.0f);
    camera->SetNormalizedViewportRect(kDemoTerrainViewport);

    // The sun, for the terrain's layer only, low on the left: the trees' shadows fall across the
    // slopes to their right.
    Zemra::GameObject* sunObject = NewGameObject(scene, "Terrain Sun", kDemoTerrainPosition);
    sunObject->QueryTransform()->SetLocalEulerAngles(kDemoTerrainSunAngles);
    auto* sun = AddComponent<Zemra::Light>(scene, sunObject, ClassID(Light));
    sun->Reset();
    sun->SetType(Zemra::kLightDirectional);
    sun->SetIntensity(kDemoTerrainSunIntensity);
    sun->SetCullingMask(1u << kDemoTerrainLayer);
    sun->GetShadows().m_Type = kShadowSoft;
    sun->GetShadows().m_Bias = kDemoShadowBias;
    sun->GetShadows().m_Resolution = kDemoShadowResolution;
    sun->SetEnabled(true);
}

Vector3f DemoTerrainTreePosition(size_t tree)
{
    const float(&place)[2] = kDemoTerrainTreePlaces[tree];
    return kDemoTerrainPosition + Vector3f(place[0] * float(kTerrainSamples - 1),
                                           TreeGroundHeight(place) * kHillHeight,
                                           place[1] * float(kTerrainSamples - 1));
}
