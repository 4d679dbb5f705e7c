#include "tools/demo-data/DemoTerrain.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/BuiltinShaders.h"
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

// The built-in lit diffuse text under another name, changed by the replacements (each of which
// must match the times it gives). Null (with the reason) when the built-in text cannot be read or
// no longer has the lines the replacements change.
struct TextReplacement
{
    const char* from;
    std::string to;
    size_t times;
};
Shader* NewDiffuseVariant(FileContents& file, const char* name,
                          const std::vector<TextReplacement>& replacements, std::string& error)
{
    std::string text;
    const char* fileName = ShaderLab::FindBuiltinShaderFileName("Diffuse");
    if (fileName == nullptr || !ShaderLab::ReadBuiltinResourceText(fileName, text))
    {
        error = "the built-in shader \"Diffuse\" cannot be read";
        return nullptr;
    }
    for (const TextReplacement& replacement : replacements)
    {
        const std::string from = replacement.from;
        size_t count = 0;
        for (size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + replacement.to.size()), ++count)
            text.replace(at, from.size(), replacement.to);
        if (count != replacement.times)
        {
            error = "the built-in shader \"Diffuse\" no longer has the lines the demo's \"" +
                    std::string(name) + "\" changes";
            return nullptr;
        }
    }
    auto* shader = file.Add(static_cast<Shader*>(Make(ClassID(Shader))));
    shader->SetName(name);
    shader->SetScriptString(text);
    return shader;
}

// The splat passes' shader: the built-in lit diffuse program drawing the base map (the pass
// materials bind it to "_MainTex"; without the "SplatCount" tag there is one pass), its output
// opaque: the base map's fourth byte is 0 and says nothing.
Shader* NewTerrainPassShader(FileContents& file, const char* name, std::string& error)
{
    return NewDiffuseVariant(file, name,
                             {{"Shader \"Diffuse\"", "Shader \"Demo/Terrain Splat Pass\"", 1},
                              {"xlv_TEXCOORD1, albedo.a)", "xlv_TEXCOORD1, 1.0)", 2}},
                             error);
}

// The trees' shader: the built-in lit diffuse program, naming the terrain's billboard shader its
// imposters draw with (a stored shader finds its dependencies among the shaders stored with it).
Shader* NewTreeShader(FileContents& file, Shader& billboard, std::string& error)
{
    Shader* shader = NewDiffuseVariant(
        file, "Demo/Tree",
        {{"Shader \"Diffuse\" {", "Shader \"Demo/Tree\" {", 1},
         {"  SubShader {",
          "  Dependency \"BillboardShader\" = \"Hidden/TerrainEngine/BillboardTree\"\n  SubShader {", 1}},
        error);
    if (shader != nullptr)
        shader->GetDependencies().push_back(billboard.GetInstanceID());
    return shader;
}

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
    texture->GetWriteImageReference(0, 0, &image);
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
    mesh->SetTriangles(trunk.data(), uint32_t(trunk.size()), 0, kPrimitiveTriangles);
    mesh->SetTriangles(crown.data(), uint32_t(crown.size()), 1, kPrimitiveTriangles);
    mesh->RecalculateBounds();
    return mesh;
}

// The tree prefab of the shared assets: the tree mesh with bark and leaves.
Zemra::GameObject* NewTreePrefab(FileContents& file, Shader& lit)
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
        0, MaterialPPtr(
               NewMaterial(file, lit, "DemoBark", NewSolidTexture(file, "DemoBark", bark))->GetInstanceID()));
    renderer->SetMaterial(1,
                          MaterialPPtr(NewMaterial(file, lit, "DemoLeaves",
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
// tufts a cell where the ground is low.
void FillDetails(FileContents& file, Zemra::DetailDatabase& details)
{
    Texture2D* blades = NewSolidTexture(file, "DemoGrassTufts", kDemoTerrainGrassRGB);
    Zemra::DetailPrototype tuft;
    tuft.prototypeTexture = blades;
    tuft.renderMode = Zemra::kDetailGrassMesh;
    tuft.minWidth = 0.4f;
    tuft.maxWidth = 0.7f;
    tuft.minHeight = 0.3f;
    tuft.maxHeight = 0.6f;
    details.m_DetailPrototypes = {tuft};
    details.m_PreloadTextureAtlasData = {blades};
    details.m_PatchCount = 4;
    details.m_PatchSamples = 8;
    details.m_Patches.resize(16);
    for (int32_t py = 0; py < 4; ++py)
        for (int32_t px = 0; px < 4; ++px)
        {
            Zemra::DetailPatch& patch = details.m_Patches[size_t(px + py * 4)];
            patch.layerIndices = {0};
            patch.numberOfObjects.resize(64);
            for (int32_t row = 0; row < 8; ++row)
                for (int32_t column = 0; column < 8; ++column)
                {
                    const float height = HillHeight(px * 8 + column, py * 8 + row);
                    patch.numberOfObjects[size_t(row * 8 + column)] =
                        height < 0.3f ? 2 : (height < 0.4f ? 1 : 0);
                }
        }
}

void PlantTrees(Zemra::TreeDatabase& trees, Zemra::GameObject* prefab)
{
    Zemra::TreePrototype prototype;
    prototype.prefab = prefab;
    trees.GetTreePrototypes() = {prototype};
    const float places[][2] = {{0.2f, 0.7f},  {0.3f, 0.55f}, {0.45f, 0.8f}, {0.6f, 0.6f},
                               {0.7f, 0.75f}, {0.8f, 0.5f},  {0.55f, 0.4f}, {0.35f, 0.35f}};
    for (const auto& place : places)
    {
        Zemra::TreeInstance tree;
        tree.position =
            Vector3f(place[0], HillHeight(int32_t(place[0] * 32), int32_t(place[1] * 32)), place[1]);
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
    // The name map holds one name a shader: a shader object for each name. The splat passes
    // draw opaque; the details and trees with the built-in lit shader.
    for (const char* name : {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
                             "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"})
    {
        Shader* shader = NewTerrainPassShader(shared, name, error);
        if (shader == nullptr)
            return false;
        shaders.emplace_back(shader, name);
    }
    Shader* lit = nullptr;
    for (const char* name :
         {"Diffuse", "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
          "Hidden/TerrainEngine/Details/Vertexlit", "Hidden/TerrainEngine/Details/WavingDoublePass"})
    {
        Shader* shader = NewBuiltinShader(shared, "Diffuse", error);
        if (shader == nullptr)
            return false;
        shaders.emplace_back(shader, name);
        if (lit == nullptr)
            lit = shader;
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
    const char* billboardName = "Hidden/TerrainEngine/BillboardTree";
    Shader* billboard = NewDiffuseVariant(
        shared, billboardName,
        {{"Shader \"Diffuse\" {", std::string("Shader \"") + billboardName + "\" {", 1}}, error);
    if (billboard == nullptr)
        return false;
    shaders.emplace_back(billboard, billboardName);
    Shader* treeShader = NewTreeShader(shared, *billboard, error);
    if (treeShader == nullptr)
        return false;
    shaders.emplace_back(treeShader, "Demo/Tree");
    PlantTrees(terrain->GetTreeDatabase(), NewTreePrefab(shared, *treeShader));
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
    // The Terrain component's stored settings: trees as meshes all the way (the billboard
    // distance beyond the view), details out to 60 units, no shadows, no lightmap.
    scene.SetScriptFields(component, ScriptFields(scene)
                                         .SharedReference(shared, assets.terrain)
                                         .Float(200.0f)  // tree distance
                                         .Float(200.0f)  // tree billboard distance
                                         .Float(5.0f)    // tree cross-fade length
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

    // The sun, for the terrain's layer only.
    Zemra::GameObject* sunObject = NewGameObject(scene, "Terrain Sun", kDemoTerrainPosition);
    sunObject->QueryTransform()->SetLocalEulerAngles(Vector3f(50, 30, 0));
    auto* sun = AddComponent<Zemra::Light>(scene, sunObject, ClassID(Light));
    sun->Reset();
    sun->SetType(Zemra::kLightDirectional);
    sun->SetIntensity(0.6f);
    sun->SetCullingMask(1u << kDemoTerrainLayer);
    sun->SetEnabled(true);
}
