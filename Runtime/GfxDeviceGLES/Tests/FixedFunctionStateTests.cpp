#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDeviceGLES/FixedFunctionGLES.h"
#include "Runtime/GfxDeviceGLES/Tests/DrawTestSupport.h"
#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <cmath>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace
{
std::vector<float> Vector(const GfxDeviceGLES& device, int index)
{
    const float* v = device.GetBuiltinParamValues().GetVector(index);
    return {v[0], v[1], v[2], v[3]};
}

GfxVertexLight Light(int type, float r, float g, float b)
{
    GfxVertexLight light{};
    light.position[2] = -1.0f; // a directional light shines along -z
    light.color[0] = r;
    light.color[1] = g;
    light.color[2] = b;
    light.color[3] = 1.0f;
    light.type = type;
    light.range = 10.0f;
    return light;
}
} // namespace

TEST_F(RecordingGLESTest, MaterialKeepsDiffuseAlphaAndScalesShininess)
{
    auto device = MakeDevice(false);
    const float ambient[4] = {0.1f, 0.2f, 0.3f, 0.5f};
    const float diffuse[4] = {0.4f, 0.5f, 0.6f, 0.25f};
    struct Case
    {
        float shininess, stored;
    };
    for (const Case& c : {Case{2.0f, 128.0f}, Case{-0.5f, 0.0f}, Case{0.25f, 32.0f}})
    {
        device->SetMaterial(ambient, diffuse, ambient, ambient, c.shininess);
        EXPECT_EQ(device->GetStateCache().shininess, c.stored) << c.shininess;
    }
    const GlesStateCache& state = device->GetStateCache();
    EXPECT_THAT(state.materialColors[0], ElementsAre(0.4f, 0.5f, 0.6f, 0.25f));
    for (int i = 1; i < 4; ++i)
        EXPECT_THAT(state.materialColors[i], ElementsAre(0.1f, 0.2f, 0.3f, 1.0f)) << i;

    // The before-draw step hands the material to the generated program only with lighting on.
    device->BeforeDrawCall(false);
    EXPECT_THAT(Vector(*device, kShaderVecFFMaterialDiffuse), ElementsAre(1, 1, 1, 1));
    device->SetFFLighting(true, false, 0);
    device->BeforeDrawCall(false);
    EXPECT_THAT(Vector(*device, kShaderVecFFMaterialDiffuse), ElementsAre(0.4f, 0.5f, 0.6f, 0.25f));
    EXPECT_THAT(Vector(*device, kShaderVecFFMaterialShininess), ElementsAre(32, 32, 32, 32));

    // InvalidateState forgets the material, so the next request differs from the cache.
    device->InvalidateState();
    EXPECT_EQ(device->GetStateCache().shininess, -1.0f);
    EXPECT_FALSE(device->GetStateCache().lightingEnabled);
}

TEST_F(RecordingGLESTest, LightsAreCutToFourAndSwitchedOffLightsGoBlack)
{
    auto device = MakeDevice(false);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetViewMatrix(identity);
    for (int i = 0; i < 4; ++i)
        device->SetLight(i, Light(1, 1, 1, 1));
    device->DisableLights(6);
    EXPECT_EQ(device->GetStateCache().lightCount, 4);
    device->DisableLights(1);
    EXPECT_EQ(device->GetStateCache().lightCount, 1);
    EXPECT_THAT(Vector(*device, kShaderVecLightColor0), ElementsAre(1, 1, 1, 1));
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_THAT(Vector(*device, kShaderVecLightColor0 + i), ElementsAre(0, 0, 0, 0)) << i;
        EXPECT_THAT(Vector(*device, kShaderVecLightPosition0 + i), ElementsAre(0, 0, 1, 0)) << i;
    }
    device->DisableLights(-2);
    EXPECT_EQ(device->GetStateCache().lightCount, 0);

    // A fifth light is ignored.
    device->SetLight(4, Light(2, 1, 0, 0));
    EXPECT_THAT(Vector(*device, kShaderVecLightColor0 + 4), ElementsAre(0, 0, 0, 0));
    EXPECT_EQ(device->GetStateCache().lightKinds[4], 1);
}

// Lighting, light kinds, specular and colour material all reach the key, so each of them
// selects its own generated program.
TEST_F(RecordingGLESTest, LightingStateBuildsTheKey)
{
    auto device = MakeDevice(false);
    const GlesStateCache& state = device->GetStateCache();
    auto key = [&] { return BuildFixedFunctionKey(state, 0, true, false, false); };
    device->SetLight(0, Light(1, 1, 1, 1));
    device->SetLight(1, Light(2, 1, 1, 1));
    device->DisableLights(2);
    EXPECT_EQ(key().flags & FixedFunctionKeyGLES::kLighting, 0);
    EXPECT_EQ(key().lightCount, 0);

    device->SetFFLighting(true, true, 2);
    FixedFunctionKeyGLES lit = key();
    EXPECT_EQ(lit.lightCount, 2);
    EXPECT_EQ(lit.lightTypes, 0xFFFFFF21u);
    EXPECT_EQ(lit.flags, FixedFunctionKeyGLES::kLighting | FixedFunctionKeyGLES::kSpecular |
                             FixedFunctionKeyGLES::kColorMaterialAmbientDiffuse);

    device->SetFFLighting(true, false, 1);
    device->DisableLights(1);
    EXPECT_EQ(key().flags, FixedFunctionKeyGLES::kLighting | FixedFunctionKeyGLES::kAllLightsDirectional |
                               FixedFunctionKeyGLES::kColorMaterialEmission);
    device->DisableLights(0);
    EXPECT_NE(key().flags & FixedFunctionKeyGLES::kAllLightsDirectional, 0);

    LogCapture log;
    device->SetFFLighting(true, false, 3);
    EXPECT_EQ(key().flags, FixedFunctionKeyGLES::kLighting | FixedFunctionKeyGLES::kAllLightsDirectional);
    EXPECT_TRUE(log.Contains(LogModeError, "Unsupported color material mode"));
}

TEST_F(RecordingGLESTest, FogAndColourReachTheBuiltinValues)
{
    auto device = MakeDevice(false);
    GfxFogParams fog;
    fog.mode = 1;
    fog.color[1] = 0.5f;
    fog.density = 2.0f;
    fog.start = 10.0f;
    fog.end = 30.0f;
    device->EnableFog(fog);
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    device->SetColor(color);
    device->BeforeDrawCall(false);
    EXPECT_THAT(Vector(*device, kShaderVecFogColor), ElementsAre(0, 0.5f, 0, 0));
    const std::vector<float> params = Vector(*device, kShaderVecFogParams);
    EXPECT_FLOAT_EQ(params[0], 2.0f * 1.2011224f);
    EXPECT_FLOAT_EQ(params[1], 2.0f * 1.442695f);
    EXPECT_FLOAT_EQ(params[2], -1.0f / 20.0f);
    EXPECT_FLOAT_EQ(params[3], 1.5f);
    EXPECT_THAT(Vector(*device, kShaderVecFFColor), ElementsAre(0.25f, 0.5f, 0.75f, 1.0f));

    // Switching fog off clears the density, unless fog is off already.
    device->DisableFog();
    EXPECT_EQ(device->GetFogParams().density, 0.0f);
    fog.mode = 0;
    fog.density = 3.0f;
    device->EnableFog(fog);
    device->DisableFog();
    EXPECT_EQ(device->GetFogParams().density, 3.0f);
}

TEST_F(RecordingGLESTest, CombinersNeedAnAttributePerUnitAndFeedTheKey)
{
    m_GL.integers[GL_MAX_VERTEX_ATTRIBS] = 9;
    auto device = MakeDevice(false);
    ShaderLab::TextureStage stages[6];
    stages[1].m_ColorCombiner = 0x01010001u;
    stages[1].m_AlphaCombiner = 0x01050005u;
    EXPECT_EQ(device->CreateTextureCombiners(6, stages, nullptr, false, false), nullptr);
    TextureCombinersHandle* combiners = device->CreateTextureCombiners(2, stages, nullptr, false, false);
    ASSERT_NE(combiners, nullptr);

    ShaderLab::TextureBinding bindings[2] = {};
    bindings[1].flags = kTexDim2D | 3 << 4; // eye-linear texgen
    bindings[1].unit = 1;
    const float colors[2][4] = {{0, 0, 0, 0}, {0.5f, 0.25f, 1.0f, 1.0f}};
    device->SetTextureTransform(5, kTexDim2D, 1, true, nullptr);
    EXPECT_TRUE(device->IsNormalRequiredByAnyTexGen());
    device->SetTextureCombinersThreadable(combiners, bindings, colors);
    EXPECT_FALSE(device->IsShaderActive(kShaderFragment));
    EXPECT_FALSE(device->IsNormalRequiredByAnyTexGen()); // unit 5 is beyond the combiners
    EXPECT_TRUE(device->IsPositionRequiredByTexGen(1));
    EXPECT_EQ(device->GetStateCache().activeTextureUnit, 0);

    const FixedFunctionKeyGLES key = BuildFixedFunctionKey(device->GetStateCache(), 0, true, false, false);
    EXPECT_EQ(key.unitCount, 2);
    EXPECT_EQ(key.colorCombiners[1], 0x01010001u);
    EXPECT_EQ(key.alphaCombiners[1], 0x01050005u);
    EXPECT_EQ(key.texGenModes[1], 3u);
    device->BeforeDrawCall(false);
    EXPECT_THAT(Vector(*device, kShaderVecFFTextureEnvColor0 + 1), ElementsAre(0.5f, 0.25f, 1.0f, 1.0f));

    device->DeleteTextureCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
}

TEST_F(RecordingGLESTest, TexGenModesPickTheTextureMatrix)
{
    auto device = MakeDevice(false);
    // World scales by 2 and moves by (1, 2, 3); the view is the identity.
    const float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    const float doubling[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetViewMatrix(identity);
    device->SetWorldMatrix(world);
    device->GetStateCache().unitsInUse = 4;
    device->SetTextureTransform(0, kTexDim2D, 3, false, doubling);
    device->SetTextureTransform(1, kTexDimCUBE, 4, false, doubling);
    device->SetTextureTransform(2, kTexDim2D, 0, false, doubling);
    device->SetTextureTransform(3, kTexDim2D, 7, true, doubling);
    device->SetTextureTransform(4, kTexDim2D, 0, false, doubling);
    float worldView[16];
    device->GetModelViewMatrix(worldView);
    float out[16];

    device->TextureMatrix(0, worldView, out); // eye-linear: texture matrix x world-view
    EXPECT_THAT(out, ElementsAre(4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 2, 4, 6, 1));
    device->TextureMatrix(1, worldView, out); // cube: rotation only, scale and move removed
    EXPECT_THAT(out, ElementsAreArray(identity));
    device->TextureMatrix(2, worldView, out);
    EXPECT_THAT(out, ElementsAreArray(doubling));
    device->TextureMatrix(4, worldView, out); // beyond the units in use
    EXPECT_THAT(out, ElementsAreArray(identity));
    LogCapture log;
    device->TextureMatrix(3, worldView, out);
    EXPECT_THAT(out, ElementsAreArray(identity));
    EXPECT_TRUE(log.Contains(LogModeError, "Unknown TexGen mode 7"));
}

// One white directional light along -z on a quad facing +z: the lit colour is the material's
// diffuse; with lighting off the same quad shows its vertex colour.
TEST_F(MesaGLESTest, LightingChangesTheGeneratedProgram)
{
    constexpr int kSize = 32;
    for (int version : {2, 3})
    {
        START_MESA_CONTEXT_OR_SKIP(version);
        PropertyNamesScope names;
        auto device = MakeDevice(version);
        BeginClearedTestFrame(*device, kSize);
        const float zero[4] = {0, 0, 0, 0};
        const float diffuse[4] = {0.5f, 0.25f, 1.0f, 1.0f};
        device->SetMaterial(zero, diffuse, zero, zero, 0.0f);
        device->SetAmbient(zero);
        device->SetLight(0, Light(1, 1, 1, 1));
        device->DisableLights(1);
        const float red[4] = {1, 0, 0, 1};
        auto middle = [&]
        {
            const std::vector<uint8_t> pixels = ReadFramebuffer(*device, kSize, kSize);
            const uint8_t* p = &pixels[(16 * kSize + 16) * 4];
            return std::vector<int>{p[0], p[1], p[2]};
        };

        device->ImmediateNormal(0, 0, 1);
        DrawImmediateQuad(*device, -1, -1, 1, 1, red);
        EXPECT_THAT(middle(), ElementsAre(255, 0, 0)) << "OpenGL ES " << version;

        device->SetFFLighting(true, false, 0);
        device->ImmediateNormal(0, 0, 1);
        DrawImmediateQuad(*device, -1, -1, 1, 1, red);
        const std::vector<int> lit = middle();
        EXPECT_NEAR(lit[0], 128, 1) << "OpenGL ES " << version;
        EXPECT_NEAR(lit[1], 64, 1) << "OpenGL ES " << version;
        EXPECT_EQ(lit[2], 255) << "OpenGL ES " << version;
        EXPECT_EQ(device->GetFixedFunctionCaches().ProgramCount(), 2u);
        device->ReleaseResources();
        device.reset();
        TearDown();
    }
}

// A fixed-function program the driver would not link is kept as none for its key; its draws are
// skipped rather than drawn with the program the draw before left current.
TEST_F(RecordingGLESTest, DrawsOfAFixedFunctionProgramThatDidNotLinkAreSkipped)
{
    for (const bool gles30 : {false, true})
    {
        SCOPED_TRACE(gles30 ? "OpenGL ES 3.0" : "OpenGL ES 2.0");
        auto device = MakeDevice(gles30);
        const float red[4] = {1, 0, 0, 1};
        auto drawCalls = [&] { return m_GL.Count("glDrawElements") + m_GL.Count("glDrawArrays"); };
        m_GL.ClearLog();
        DrawImmediateQuad(*device, -1, -1, 1, 1, red);
        EXPECT_EQ(drawCalls(), 1);

        // Lighting needs another program, which the driver does not link.
        m_GL.linkStatus = GL_FALSE;
        device->SetLight(0, Light(1, 1, 1, 1));
        device->SetFFLighting(true, false, 0);
        m_GL.ClearLog();
        DrawImmediateQuad(*device, -1, -1, 1, 1, red);
        EXPECT_EQ(m_GL.Count("glLinkProgram"), 1);
        EXPECT_EQ(drawCalls(), 0);
        EXPECT_FALSE(device->HasProgramToDraw());
        m_GL.ClearLog();
        DrawImmediateQuad(*device, -1, -1, 1, 1, red);
        EXPECT_EQ(m_GL.Count("glLinkProgram"), 0); // not asked again for that key
        EXPECT_EQ(drawCalls(), 0);

        // The first key's program draws again.
        m_GL.linkStatus = GL_TRUE;
        device->SetFFLighting(false, false, 0);
        m_GL.ClearLog();
        DrawImmediateQuad(*device, -1, -1, 1, 1, red);
        EXPECT_EQ(drawCalls(), 1);
    }
}
