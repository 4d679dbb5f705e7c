// What the forward loop hands the device, seen in the pixels on the OpenGL ES 2.0 and 3.0
// devices on Mesa: renderers' own property overrides (alone, dynamically and statically
// batched, in the forward and the deferred path), a shader with only vertex-lit passes,
// lightmaps with each renderer's scale and offset, the scene's fog, and textures sampled at and
// between their texels and by mip level; the vertex-lit shader under a spot light.

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/RendererPropertyBlock.h"
#include "testing/render/MesaRenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Zemra;

namespace
{
using RenderTesting::Mismatches;
using RenderTesting::Probe;

// The programs of a pass whose fragments are `colour` (from `uv` and `uniforms`).
std::string ColourProgram(const std::string& keywords, const std::string& uniforms, const std::string& colour)
{
    return RenderTesting::ProgramPair(keywords, "", uniforms, "", colour);
}

std::string ColourPass(const char* lightMode, const std::string& programs)
{
    return std::string("Pass { Tags { \"LightMode\"=\"") + lightMode + "\" } Program \"vp\" { " + programs +
           " } " + RenderTesting::EmptyFragmentPrograms() + " }";
}

class ForwardLoopTest : public MesaVersionTest
{
protected:
    Shader* ShaderFrom(const std::string& text)
    {
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        EXPECT_TRUE(shader->SetScript(text));
        EXPECT_TRUE(shader->IsSupported());
        return shader;
    }
    static void SetColorOverride(MeshRenderer& renderer, const float colour[4])
    {
        renderer.GetOrCreateCustomProperties().SetVector(FastPropertyName::Init("_Color"), colour);
        renderer.ComputeCustomPropertiesHash();
    }
    void DrawQuadsWithOverrides(int renderingPath);
};

const float kRed[4] = {1, 0, 0, 1};
const float kGreen[4] = {0, 1, 0, 1};
const float kHalfGrey[4] = {0.5f, 0.5f, 0.5f, 1};

// The quads' orange vertices (255, 128, 0) times _Color: red and green overrides, the
// material's half grey where a renderer has none.
const std::vector<Probe> kOverrideProbes = {{16, 48, {255, 0, 0, 255}},
                                            {48, 48, {0, 128, 0, 255}},
                                            {16, 16, {128, 64, 0, 255}},
                                            {48, 16, {255, 0, 0, 255}}};

// Four quads of one material in the frame's quarters: the upper two with red and green
// overrides, the lower right with red again (it may join the upper left's batch), the lower
// left with none. Each draws in its own colour; a changed override shows in the next frame.
void ForwardLoopTest::DrawQuadsWithOverrides(int renderingPath)
{
    const float blue[4] = {0, 0, 1, 1};
    Camera* camera = NewOrthographicCamera("main", 0, blue);
    camera->SetRenderingPath(renderingPath);
    Material* material = NewMaterial(*NewBuiltinShader("GUI/Text Shader"), "shared");
    material->SetColor(FastPropertyName::Init("_Color"), kHalfGrey);
    // Opaque: in the deferred path the pre-pass hands the objects it cannot draw to the
    // forward loop.
    material->SetCustomRenderQueue(2000);
    SetColorOverride(*NewQuad("red", material, Vector3f(-1, 0, 5)), kRed);
    MeshRenderer* green = NewQuad("green", material, Vector3f(0, 0, 5));
    SetColorOverride(*green, kGreen);
    NewQuad("plain", material, Vector3f(-1, -1, 5));
    SetColorOverride(*NewQuad("red again", material, Vector3f(0, -1, 5)), kRed);
    for (const std::string& mismatch : Mismatches(DrawFrame(), kOverrideProbes))
        ADD_FAILURE() << mismatch;
    SetColorOverride(*green, kRed);
    for (const std::string& mismatch : Mismatches(DrawFrame(), {{48, 48, {255, 0, 0, 255}}}))
        ADD_FAILURE() << "changed: " << mismatch;
}

TEST_P(ForwardLoopTest, QuadsSharingAMaterialDrawWithTheirOwnOverridesForward)
{
    DrawQuadsWithOverrides(1);
}

TEST_P(ForwardLoopTest, QuadsSharingAMaterialDrawWithTheirOwnOverridesDeferred)
{
    GetGraphicsCaps().hasHighEndGfx = true; // the OpenGL ES 2.0 device reports shader level 20
    DrawQuadsWithOverrides(2);
}

// The same four quads as parts of one combined mesh, each renderer drawing its own submesh
// (statically batched, standing under the identity): runs split where the overrides differ.
TEST_P(ForwardLoopTest, StaticallyBatchedPartsOfOneMeshKeepTheirOwnOverrides)
{
    const float blue[4] = {0, 0, 1, 1};
    NewOrthographicCamera("main", 0, blue);
    auto* combined = static_cast<Mesh*>(Create(ClassID(Mesh)));
    std::vector<Vector3f> positions;
    std::vector<Vector2f> uv;
    const float corners[4][2] = {{-1, 0}, {0, 0}, {-1, -1}, {0, -1}};
    for (const auto& corner : corners)
    {
        const float x = corner[0], y = corner[1];
        positions.insert(positions.end(), {Vector3f(x, y, 5), Vector3f(x, y + 1, 5),
                                           Vector3f(x + 1, y + 1, 5), Vector3f(x + 1, y, 5)});
        uv.insert(uv.end(), {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)});
    }
    const std::vector<ColorRGBA32> colors(positions.size(), ColorRGBA32(255, 128, 0, 255));
    combined->SetVertices(positions.data(), uint32_t(positions.size()));
    combined->SetUv(0, uv.data(), uint32_t(uv.size()));
    combined->SetColors(colors.data(), uint32_t(colors.size()));
    combined->SetSubMeshCount(4, true);
    for (int part = 0; part < 4; ++part)
    {
        const int b = part * 4;
        const int32_t triangles[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
        ASSERT_TRUE(combined->SetTriangles(triangles, 6, uint32_t(part), kPrimitiveTriangles));
    }
    combined->RecalculateBounds();

    Material* material = NewMaterial(*NewBuiltinShader("GUI/Text Shader"), "shared");
    material->SetColor(FastPropertyName::Init("_Color"), kHalfGrey);
    const float* overrides[4] = {kRed, kGreen, nullptr, kRed};
    for (int part = 0; part < 4; ++part)
    {
        MeshRenderer* renderer = NewQuad("part", material, Vector3f(0, 0, 0));
        renderer->GetGameObject().QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(combined));
        renderer->SetSubsetIndex(0, part);
        ASSERT_EQ(renderer->GetStaticBatchIndex(), combined->GetInstanceID());
        if (overrides[part])
            SetColorOverride(*renderer, overrides[part]);
    }
    for (const std::string& mismatch : Mismatches(DrawFrame(), kOverrideProbes))
        ADD_FAILURE() << mismatch;
}

// A shader with nothing but a "Vertex" pass draws in the forward path (its cyan).
TEST_P(ForwardLoopTest, AShaderWithOnlyAVertexLitPassDraws)
{
    const float blue[4] = {0, 0, 1, 1};
    NewOrthographicCamera("main", 0, blue);
    Shader* shader =
        ShaderFrom("Shader \"Test/VertexOnly\" { SubShader { " +
                   ColourPass("Vertex", ColourProgram("", "", "vec4(0.0, 1.0, 1.0, 1.0)")) + " } }");
    NewQuad("quad", NewMaterial(*shader, "vertex lit"), Vector3f(0, 0, 5));
    for (const std::string& mismatch :
         Mismatches(DrawFrame(), {{48, 48, {0, 255, 255, 255}}, {16, 16, {0, 0, 255, 255}}}))
        ADD_FAILURE() << mismatch;
}

// Two lightmapped quads of one material on a 2 x 2 lightmap of four colours, each with its
// own scale and offset into it: the right quad reads the lower right texel (green), the left
// one the upper left (blue); a quad without a lightmap takes the shader's unlit variant
// (magenta).
TEST_P(ForwardLoopTest, LightmappedQuadsReadTheirPartOfTheLightmap)
{
    const float black[4] = {0, 0, 0, 1};
    NewOrthographicCamera("main", 0, black);
    auto* lightmap = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    ASSERT_TRUE(lightmap->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
    lightmap->SetPixel(0, 0, 0, ColorRGBAf(1, 0, 0, 1));
    lightmap->SetPixel(0, 1, 0, ColorRGBAf(0, 1, 0, 1));
    lightmap->SetPixel(0, 0, 1, ColorRGBAf(0, 0, 1, 1));
    lightmap->SetPixel(0, 1, 1, ColorRGBAf(1, 1, 1, 1));
    lightmap->SetFilterMode(0);
    lightmap->SetWrapMode(1);
    lightmap->Apply(false, false);
    auto* settings = static_cast<LightmapSettings*>(Create(ClassID(LightmapSettings)));
    LightmapData data;
    data.m_Lightmap = lightmap;
    settings->SetLightmaps({data});
    settings->SetLightmapsMode(LightmapSettings::kSingleLightmapsMode);
    SetGameManager(ManagerContext_LightmapSettings, settings);

    const std::string lit = ColourProgram(
        "Keywords { \"LIGHTMAP_ON\" }", "uniform sampler2D zemra_Lightmap;\nuniform vec4 zemra_LightmapST;",
        "texture2D(zemra_Lightmap, uv * zemra_LightmapST.xy + zemra_LightmapST.zw)");
    const std::string unlit = ColourProgram("Keywords { \"LIGHTMAP_OFF\" }", "", "vec4(1.0, 0.0, 1.0, 1.0)");
    Shader* shader = ShaderFrom("Shader \"Test/Lightmapped\" { SubShader { " +
                                ColourPass("ForwardBase", unlit + " " + lit) + " } }");
    Material* material = NewMaterial(*shader, "lightmapped");
    MeshRenderer* right = NewQuad("right", material, Vector3f(0, 0, 5));
    right->SetLightmapIndex(0);
    right->SetLightmapScaleOffset(Vector4f(0.5f, 0.5f, 0.5f, 0));
    MeshRenderer* left = NewQuad("left", material, Vector3f(-1, 0, 5));
    left->SetLightmapIndex(0);
    left->SetLightmapScaleOffset(Vector4f(0.5f, 0.5f, 0, 0.5f));
    NewQuad("unlit", material, Vector3f(-1, -1, 5));
    for (const std::string& mismatch :
         Mismatches(DrawFrame(),
                    {{48, 48, {0, 255, 0, 255}}, {16, 48, {0, 0, 255, 255}}, {16, 16, {255, 0, 255, 255}}}))
        ADD_FAILURE() << mismatch;
}

// The scene's fog over a white quad five units before a perspective camera (60 degrees, near
// 0.3, far 1000), in blue fog: the fog coordinate is the clip-space depth,
// 1000.3 / 999.7 x 5 - 600 / 999.7 = 4.403, so linear fog from 0 to 20 keeps 1 - 4.403 / 20 =
// 0.780 of the quad (199), exponential fog of density 0.1 keeps e^-0.4403 = 0.644 (164) and
// exponential squared fog e^-(0.4403^2) = 0.824 (210).
TEST_P(ForwardLoopTest, SceneFogBlendsItsColourByTheClipDepth)
{
    struct Case
    {
        int mode;
        float kept;
    };
    auto* settings = static_cast<RenderSettings*>(Create(ClassID(RenderSettings)));
    settings->Reset();
    SetGameManager(ManagerContext_RenderSettings, settings);
    const float blue[4] = {0, 0, 1, 1};
    settings->SetFogColor(blue);
    settings->SetLinearFog(0.0f, 20.0f);
    const float black[4] = {0, 0, 0, 1};
    Camera* camera = NewCamera("main", 0);
    camera->SetClearFlags(kClearSolidColor);
    camera->SetBackgroundColor(black);
    camera->SetFov(60.0f);
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    Shader* shader = ShaderFrom("Shader \"Test/White\" { SubShader { " +
                                ColourPass("Always", ColourProgram("", "", "vec4(1.0)")) + " } }");
    NewQuad("quad", NewMaterial(*shader, "white"), Vector3f(0, 0, 5));
    for (const Case& c : {Case{1, 0.780f}, Case{2, 0.644f}, Case{3, 0.824f}})
    {
        settings->SetFog(true, c.mode, 0.1f);
        settings->ApplyFog();
        const uint8_t kept = uint8_t(c.kept * 255.0f + 0.5f);
        for (const std::string& mismatch : Mismatches(DrawFrame(), {{36, 36, {kept, kept, 255, 255}}}))
            ADD_FAILURE() << "mode " << c.mode << ": " << mismatch;
    }
}

// Textures sampled as the device sets them up, on quads of 32 x 32 pixels. A black and a white
// texel (2 x 1, clamped) stretched across the upper right quad, bilinear: pixel i of the quad
// reads (i + 0.5) / 16 - 0.5 of the way between the texel centres, 0.281 at i = 12 (72) and
// 0.781 at i = 20 (199), black before the first centre; point-sampled across the upper left
// quad, each half of it one texel. A 128-texel texture with its mip levels in their own
// colours, four texels a pixel on the lower right quad, reads its third level (bilinear: the
// nearest level).
TEST_P(ForwardLoopTest, TexturesSampleTexelCentresBetweenTexelsAndTheirMipLevel)
{
    const float black[4] = {0, 0, 0, 1};
    NewOrthographicCamera("main", 0, black);
    Shader* shader = ShaderFrom(
        "Shader \"Test/Sampled\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { " +
        ColourPass("Always",
                   RenderTesting::ProgramPair("", "SetTexture 0 [_MainTex] 2D", "uniform sampler2D _MainTex;",
                                              "", "texture2D(_MainTex, uv)")) +
        " } }");
    auto quadWith = [&](Texture2D* texture, const char* name, const Vector3f& position)
    {
        Material* material = NewMaterial(*shader, name);
        material->SetTexture(FastPropertyName::Init("_MainTex"), texture, texture->GetInstanceID());
        NewQuad(name, material, position);
    };
    auto pair = [&](int filter)
    {
        auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        EXPECT_TRUE(texture->InitTexture(2, 1, kTexFormatRGBA32, 0, 1));
        texture->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 1));
        texture->SetPixel(0, 1, 0, ColorRGBAf(1, 1, 1, 1));
        texture->SetFilterMode(filter);
        texture->SetWrapMode(1);
        texture->Apply(false, false);
        return texture;
    };
    quadWith(pair(1), "bilinear", Vector3f(0, 0, 5));
    quadWith(pair(0), "point", Vector3f(-1, 0, 5));

    // Level k of the 128-texel texture: red, green, blue, white, then grey.
    auto* mipped = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    ASSERT_TRUE(mipped->InitTexture(128, 128, kTexFormatRGBA32, kTextureInitMipMaps, 1));
    const uint8_t colours[5][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}};
    uint8_t* texel = mipped->GetRawImageData();
    for (int level = 0, edge = 128; edge >= 1; ++level, edge /= 2)
        for (int i = 0; i < edge * edge; ++i, texel += 4)
            std::copy(colours[std::min(level, 4)], colours[std::min(level, 4)] + 4, texel);
    mipped->SetFilterMode(1);
    mipped->Apply(false, false);
    quadWith(mipped, "mipped", Vector3f(0, -1, 5));

    for (const std::string& mismatch : Mismatches(DrawFrame(), {{33, 48, {0, 0, 0, 255}},
                                                                {44, 48, {72, 72, 72, 255}},
                                                                {52, 48, {199, 199, 199, 255}},
                                                                {62, 48, {255, 255, 255, 255}},
                                                                {15, 48, {0, 0, 0, 255}},
                                                                {16, 48, {255, 255, 255, 255}},
                                                                {48, 16, {0, 0, 255, 255}}}))
        ADD_FAILURE() << mismatch;
}

// The built-in vertex-lit shader under a white spot light (60 degrees, range 10) two units
// before a quad facing the camera, on the spot's axis through the quad's centre. Each corner
// is sqrt(4.5) away at cos 0.943 off the axis: reach 1 / (1 + 4.5 x 25 / 100) = 0.471, the
// cone's share (0.943 - cos 30) / (cos 15 - cos 30) = 0.769, facing 0.943; with the ambient
// (0.2, halved for the device and doubled by the shader) the quad is 0.2 + 2 x 0.341 = 0.883
// of white (225).
TEST_P(ForwardLoopTest, AVertexLitQuadTakesTheSpotLightsConeAndReach)
{
    auto* settings = static_cast<RenderSettings*>(Create(ClassID(RenderSettings)));
    settings->Reset();
    SetGameManager(ManagerContext_RenderSettings, settings);
    Camera* camera = NewCamera("main", 0);
    camera->SetClearFlags(kClearSolidColor);
    const float black[4] = {0, 0, 0, 1};
    camera->SetBackgroundColor(black);
    camera->SetFov(60.0f);
    MeshRenderer* quad =
        NewQuad("quad", NewMaterial(*NewBuiltinShader("VertexLit"), "lit"), Vector3f(0, 0, 5));
    Mesh* mesh = quad->GetGameObject().QueryComponent<MeshFilter>()->GetSharedMeshPPtr();
    const Vector3f towardsCamera[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1),
                                       Vector3f(0, 0, -1)};
    mesh->SetNormals(towardsCamera, 4);

    auto* spot = Add<Light>(NewGameObject("spot", Vector3f(0.5f, 0.5f, 3)), ClassID(Light));
    spot->Reset();
    spot->SetType(kLightSpot);
    spot->SetSpotAngle(60.0f);
    spot->SetRange(10.0f);
    spot->SetRenderMode(kLightRenderNotImportant);
    spot->SetEnabled(true);

    // The quad spans pixels 32 to 43 of the frame (1 / (5 tan 30) of its half).
    for (const std::string& mismatch :
         Mismatches(DrawFrame(), {{37, 37, {225, 225, 225, 255}}, {20, 20, {0, 0, 0, 255}}}))
        ADD_FAILURE() << mismatch;
}

INSTANTIATE_TEST_SUITE_P(Devices, ForwardLoopTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "OpenGLES" + std::to_string(info.param); });
} // namespace
