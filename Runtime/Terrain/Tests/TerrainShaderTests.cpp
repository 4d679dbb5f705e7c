// The terrain's built-in shaders on the OpenGL ES 2.0 and 3.0 devices on Mesa: found by the
// names the terrain looks them up by, built on the device, and drawing what the terrain feeds
// them (billboard corners spread from the offsets their meshes store, splats weighed by the
// control texture). Frames are read back at probe pixels.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "testing/ConsoleCapture.h"
#include "testing/render/MesaRenderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Mesa's software driver keeps a few small allocations of its shader compiler until the
// process ends; they are the driver's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libgallium\n";
}

namespace
{
using RenderTesting::Mismatches;
using RenderTesting::Probe;

struct QuadVertex
{
    Vector3f position;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
    uint8_t alpha;
};

class TerrainShaderTest : public MesaVersionTest
{
protected:
    // The engine's shader of `name`, found as the terrain finds it (through the data's shader
    // map, here empty).
    Shader* TerrainShader(const char* name)
    {
        if (m_Mapper == nullptr)
        {
            m_Mapper = static_cast<ScriptMapper*>(Create(ClassID(ScriptMapper)));
            SetGameManager(ManagerContext_ScriptMapper, m_Mapper);
        }
        Shader* shader = m_Mapper->FindShader(name);
        EXPECT_NE(shader, nullptr) << name;
        return shader;
    }
    // A clamped texture of `rows` rows of one colour each, the first at the bottom.
    Texture2D* NewRowsTexture(const std::vector<ColorRGBAf>& rows)
    {
        auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        EXPECT_TRUE(texture->InitTexture(2, int(rows.size()), kTexFormatRGBA32, 0, 1));
        for (size_t y = 0; y < rows.size(); ++y)
            for (int x = 0; x < 2; ++x)
                texture->SetPixel(0, x, int(y), rows[y]);
        texture->SetWrapMode(1);
        texture->Apply(false, false);
        return texture;
    }
    void SetTexture(Material& material, const char* name, Texture2D* texture)
    {
        material.SetTexture(FastPropertyName::Init(name), texture, texture->GetInstanceID());
    }
    void SetVector(Material& material, const char* name, float x, float y, float z, float w)
    {
        const float value[4] = {x, y, z, w};
        material.SetColor(FastPropertyName::Init(name), value);
    }
    // One quad (two triangles, both faces drawn by the terrain's shaders) as a mesh renderer
    // at the origin, its normals towards the camera (-z).
    Zemra::MeshRenderer* NewQuadRenderer(const char* name, Material& material, const QuadVertex (&v)[4],
                                         bool tangents)
    {
        auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uv0, uv1;
        std::vector<Vector4f> tangent;
        std::vector<ColorRGBA32> colors;
        for (const QuadVertex& vertex : v)
        {
            positions.push_back(vertex.position);
            normals.push_back(Vector3f(0, 0, -1));
            uv0.push_back(vertex.uv0);
            uv1.push_back(vertex.uv1);
            tangent.push_back(vertex.tangent);
            colors.push_back(ColorRGBA32(255, 255, 255, vertex.alpha));
        }
        mesh->SetVertices(positions.data(), 4);
        mesh->SetNormals(normals.data(), 4);
        mesh->SetColors(colors.data(), 4);
        mesh->SetUv(0, uv0.data(), 4);
        mesh->SetUv(1, uv1.data(), 4);
        if (tangents)
            mesh->SetTangents(tangent.data(), 4);
        const int32_t indices[6] = {0, 1, 2, 2, 3, 0};
        mesh->SetSubMeshCount(1, true);
        (void)mesh->SetTriangles(indices, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        // The spread corners lie outside the stored positions: bounds that hold them.
        mesh->SetBounds(AABB(Vector3f(0, 0, 5), Vector3f(2, 2, 1)));
        Zemra::GameObject* go = NewGameObject(name);
        Add<Zemra::MeshFilter>(go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh));
        auto* renderer = Add<Zemra::MeshRenderer>(go, ClassID(MeshRenderer));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, MaterialPPtr(material.GetInstanceID()));
        return renderer;
    }
    // A white directional light along +z at intensity 0.3 (0.6 on a surface facing the camera)
    // which, with the default ambient of 0.2 (counted twice, as light is), lights such a surface
    // by exactly its albedo.
    void NewSun()
    {
        auto* sun = Add<Zemra::Light>(NewGameObject("sun", Vector3f(0, 0, -5)), ClassID(Light));
        sun->Reset();
        sun->SetType(Zemra::kLightDirectional);
        sun->SetIntensity(0.3f);
        sun->SetEnabled(true);
    }
    // An orthographic camera of size 1 at the origin looking down +z (x and y -1..1 over the
    // 64 pixels) on black.
    void NewBlackCamera()
    {
        const float black[4] = {0, 0, 0, 1};
        NewOrthographicCamera("main", 0, black);
    }

    ScriptMapper* m_Mapper = nullptr;
};

// Every shader the terrain and its trees look up by name is found without any data listing it,
// builds on the device, and names the shaders the terrain takes from it.
TEST_P(TerrainShaderTest, EveryTerrainShaderIsFoundByItsNameAndBuildsOnTheDevice)
{
    ConsoleCapture console;
    for (const char* name :
         {"Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass",
          "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Details/Vertexlit",
          "Hidden/TerrainEngine/Details/WavingDoublePass",
          "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/BillboardTree",
          "Nature/Soft Occlusion Leaves", "Nature/Soft Occlusion Bark"})
    {
        Shader* shader = TerrainShader(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_TRUE(shader->IsSupported()) << name;
    }
    Shader* firstPass = TerrainShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    EXPECT_EQ(firstPass->GetShaderName(), "Nature/Terrain/Diffuse") << "the old name finds the current one";
    EXPECT_EQ(firstPass->GetDependency("AddPassShader"),
              TerrainShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"));
    for (const char* name : {"Nature/Soft Occlusion Leaves", "Nature/Soft Occlusion Bark"})
    {
        Shader* imposter = TerrainShader(name)->GetDependency("BillboardShader");
        ASSERT_NE(imposter, nullptr) << name;
        EXPECT_TRUE(imposter->IsSupported()) << name;
    }
    for (const char* name : {"Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"})
    {
        Material* material = NewMaterial(*TerrainShader(name), name);
        EXPECT_EQ(material->GetTag("SplatCount", false, ""), "4") << name;
    }
    EXPECT_EQ(console.Get(), "");
}

// A far tree's quad: four vertices at the tree, the second texture coordinate holding each
// corner's offset (x across, y up), the first the strip's edge in u and the corner's side in
// the sign of v. The corners spread along the camera axes the tree renderer gives, the lower
// corners show the picture's bottom row (red) and the upper ones its top row (green), and a
// tree beyond the tree distance is not drawn.
TEST_P(TerrainShaderTest, ATreeBillboardsCornersSpreadInTheImposterCamerasPlane)
{
    NewBlackCamera();
    Material* material = NewMaterial(*TerrainShader("Hidden/TerrainEngine/BillboardTree"), "billboard");
    SetTexture(*material, "_MainTex", NewRowsTexture({{1, 0, 0, 1}, {0, 1, 0, 1}}));
    // 0.5 wide; from 0.1 below the tree to 0.6 above it.
    const Vector3f at(0, -0.5f, 5);
    const QuadVertex quad[4] = {{at, {0, -1}, {-0.25f, -0.1f}, {}, 255},
                                {at, {1, -1}, {0.25f, -0.1f}, {}, 255},
                                {at, {1, 1}, {0.25f, 0.6f}, {}, 255},
                                {at, {0, 1}, {-0.25f, 0.6f}, {}, 255}};
    NewQuadRenderer("trees", *material, quad, false);
    SetVector(*material, "_TreeBillboardCameraPos", 0, 0, 0, 0);
    const uint8_t red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255}, black[4] = {0, 0, 0, 255};
    auto probe = [](int x, int y, const uint8_t(&rgba)[4]) {
        return Probe{x, y, {rgba[0], rgba[1], rgba[2], rgba[3]}};
    };
    struct Case
    {
        const char* what;
        Vector3f right, up;
        float distance2;
        std::vector<Probe> probes;
    };
    // Pixel = (world + 1) x 32: the upright quad covers x 24..40 and y 13..35; with the axes
    // exchanged, x 29..51 (its height) and y 8..24.
    const Case cases[] = {
        {"upright",
         {1, 0, 0},
         {0, 1, 0},
         100,
         {probe(32, 14, red), probe(32, 34, green), probe(25, 14, red), probe(20, 24, black),
          probe(44, 24, black), probe(32, 38, black), probe(32, 10, black)}},
        {"axes exchanged",
         {0, 1, 0},
         {1, 0, 0},
         100,
         {probe(30, 16, red), probe(50, 16, green), probe(26, 16, black), probe(40, 28, black),
          probe(40, 5, black)}},
        {"beyond the tree distance", {1, 0, 0}, {0, 1, 0}, 20, {probe(32, 14, black), probe(32, 34, black)}},
    };
    for (const Case& c : cases)
    {
        SetVector(*material, "_TreeBillboardCameraRight", c.right.x, c.right.y, c.right.z, 0);
        SetVector(*material, "_TreeBillboardCameraUp", c.up.x, c.up.y, c.up.z, 0.1f);
        SetVector(*material, "_TreeBillboardDistances", c.distance2, 0, 0, 0);
        for (const std::string& mismatch : Mismatches(DrawFrame(), c.probes, 4))
            ADD_FAILURE() << c.what << ": " << mismatch;
    }
}

// A grass billboard's quad: four vertices at its foot, the tangent's x and y holding each
// corner's offset along the camera's right and up; its feet carry alpha 0 (they do not wave).
// Lit head-on by the sun it shows its texture; past the fade towards the detail distance the
// cut-off removes it.
TEST_P(TerrainShaderTest, AGrassBillboardsCornersSpreadAlongTheCameraAxesAndFadeWithDistance)
{
    NewBlackCamera();
    NewSun();
    Material* material =
        NewMaterial(*TerrainShader("Hidden/TerrainEngine/Details/BillboardWavingDoublePass"), "grass");
    SetTexture(*material, "_MainTex", NewRowsTexture({{0.8f, 0.6f, 0.2f, 1}}));
    material->SetFloat(FastPropertyName::Init("_Cutoff"), 0.375f);
    const Vector3f foot(0, -0.5f, 5);
    const QuadVertex quad[4] = {{foot, {0, 0}, {}, {-0.25f, 0, 0, 0}, 0},
                                {foot, {0, 1}, {}, {-0.25f, 0.8f, 0, 0}, 255},
                                {foot, {1, 1}, {}, {0.25f, 0.8f, 0, 0}, 255},
                                {foot, {1, 0}, {}, {0.25f, 0, 0, 0}, 0}};
    NewQuadRenderer("grass", *material, quad, true);
    SetVector(*material, "_WaveAndDistance", 0, 0, 0, 100);
    SetVector(*material, "_WavingTint", 1, 1, 1, 0);
    // The quad covers x 24..40 and y 16..41 with the camera's axes, x 32..57 and y 8..24 with
    // them exchanged.
    const uint8_t grass[4] = {204, 153, 51, 255}, black[4] = {0, 0, 0, 255};
    auto probe = [](int x, int y, const uint8_t(&rgba)[4]) {
        return Probe{x, y, {rgba[0], rgba[1], rgba[2], rgba[3]}};
    };
    struct Case
    {
        const char* what;
        Vector3f right, up;
        float distance;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"upright",
         {1, 0, 0},
         {0, 1, 0},
         10,
         {probe(32, 18, grass), probe(32, 39, grass), probe(26, 30, grass), probe(20, 30, black),
          probe(44, 30, black), probe(32, 44, black), probe(32, 13, black)}},
        {"axes exchanged",
         {0, 1, 0},
         {1, 0, 0},
         10,
         {probe(34, 16, grass), probe(55, 16, grass), probe(29, 16, black), probe(40, 28, black)}},
        // 5 units away, a third of the way into the fade out at 5.5: below the cut-off.
        {"fading out", {1, 0, 0}, {0, 1, 0}, 5.5f, {probe(32, 18, black), probe(32, 39, black)}},
    };
    for (const Case& c : cases)
    {
        SetVector(*material, "_CameraRight", c.right.x, c.right.y, c.right.z, 0);
        SetVector(*material, "_CameraUp", c.up.x, c.up.y, c.up.z, 0);
        SetVector(*material, "_CameraPosition", 0, 0, 0, 1.0f / (c.distance * c.distance));
        for (const std::string& mismatch : Mismatches(DrawFrame(), c.probes, 4))
            ADD_FAILURE() << c.what << ": " << mismatch;
    }
}

// The first splat pass weighs its four splats by the control texture's channels; the add
// pass, drawn after it over the right half, adds its own weighted splats, lit alike.
TEST_P(TerrainShaderTest, TheSplatPassesBlendTheirSplatsAsTheControlTextureWeighsThem)
{
    NewBlackCamera();
    NewSun();
    Material* first =
        NewMaterial(*TerrainShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"), "first");
    SetTexture(*first, "_Control", NewRowsTexture({{0.25f, 0.25f, 0, 0}}));
    SetTexture(*first, "_Splat0", NewRowsTexture({{1, 0, 0, 1}}));
    SetTexture(*first, "_Splat1", NewRowsTexture({{0, 0, 1, 1}}));
    SetTexture(*first, "_Splat2", NewRowsTexture({{1, 1, 1, 1}}));
    SetTexture(*first, "_Splat3", NewRowsTexture({{1, 1, 1, 1}}));
    Material* add = NewMaterial(*TerrainShader("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"), "add");
    SetTexture(*add, "_Control", NewRowsTexture({{0, 0, 0, 0.5f}}));
    for (const char* name : {"_Splat0", "_Splat1", "_Splat2"})
        SetTexture(*add, name, NewRowsTexture({{1, 1, 1, 1}}));
    SetTexture(*add, "_Splat3", NewRowsTexture({{0, 1, 0, 1}}));
    auto corner = [](float x, float y, float u, float v) {
        return QuadVertex{{x, y, 5}, {u, v}, {}, {}, 255};
    };
    const QuadVertex whole[4] = {corner(-1, -1, 0, 0), corner(-1, 1, 0, 1), corner(1, 1, 1, 1),
                                 corner(1, -1, 1, 0)};
    const QuadVertex right[4] = {corner(0, -1, 0, 0), corner(0, 1, 0, 1), corner(1, 1, 1, 1),
                                 corner(1, -1, 1, 0)};
    NewQuadRenderer("first", *first, whole, false);
    NewQuadRenderer("add", *add, right, false);
    for (const std::string& mismatch :
         Mismatches(DrawFrame(), {{16, 32, {64, 0, 64, 255}}, {48, 32, {64, 128, 64, 255}}}, 4))
        ADD_FAILURE() << mismatch;
}

INSTANTIATE_TEST_SUITE_P(Devices, TerrainShaderTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "OpenGLES" + std::to_string(info.param); });
} // namespace
