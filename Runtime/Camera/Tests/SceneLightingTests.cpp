// The scene's lighting managers: render settings (fog, ambient, default cookie and skybox),
// lightmap settings with the light probe group, and the skybox component and drawing, on
// the recording device.

#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Camera/Effects/Skybox.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightProbes.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Math/ColorSpace.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

namespace
{
template <class T> std::vector<uint8_t> WriteObject(T& object)
{
    std::vector<uint8_t> written;
    MemoryCacheWriter sink(written);
    WriteTransfer write(0);
    write.SetOutput(&sink);
    object.TransferWrite(write);
    (void)write.CompleteWriting();
    return written;
}

template <class T> size_t ReadObject(T& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    ReadTransfer read(0);
    read.SetInput(&source, 0, bytes.size());
    object.TransferRead(read);
    return read.EndReading();
}

float FloatAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    float v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

int SceneLinearSpace()
{
    return 1;
}

class SceneLightingTest : public RenderTest
{
protected:
    void ProvideAreas() override
    {
        RenderTest::ProvideAreas();
        Zemra::RegisterCameraStartup();
    }
    void TearDown() override
    {
        SetActiveColorSpaceProvider(nullptr);
        ShaderLab::GetPassRenderContext().sceneFogMode = 0;
        RenderTest::TearDown();
    }
    RenderSettings* NewRenderSettings()
    {
        auto* settings = static_cast<RenderSettings*>(Create(ClassID(RenderSettings)));
        settings->Reset();
        SetGameManager(ManagerContext_RenderSettings, settings);
        return settings;
    }
    LightmapSettings* NewLightmapSettings()
    {
        auto* settings = static_cast<LightmapSettings*>(Create(ClassID(LightmapSettings)));
        settings->Reset();
        SetGameManager(ManagerContext_LightmapSettings, settings);
        return settings;
    }
    Texture2D* NewTexture(int width, int height)
    {
        auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatAlpha8));
        return texture;
    }
    std::vector<float> Vector(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        const float* v = device->GetBuiltinParamValues().GetVector(index);
        return std::vector<float>(v, v + 4);
    }
    int Count(const std::string& prefix)
    {
        int n = 0;
        for (const std::string& line : device->Log())
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
};
} // namespace

TEST_F(SceneLightingTest, RenderSettingsStoredFormAndConsistency)
{
    RenderSettings* settings = NewRenderSettings();
    const float fog[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    settings->SetFogColor(fog);
    settings->SetFog(true, 2, 1.5f);
    settings->SetLinearFog(5.0f, 50.0f);
    settings->SetHaloStrength(-1.0f);
    const std::vector<uint8_t> bytes = WriteObject(*settings);
    ASSERT_EQ(bytes.size(), 88u);
    EXPECT_EQ(bytes[0], 1) << "fog, then three bytes of padding";
    EXPECT_EQ(FloatAt(bytes, 4), 0.1f) << "fog colour";
    EXPECT_EQ(IntAt(bytes, 20), 2) << "fog mode";
    EXPECT_EQ(FloatAt(bytes, 24), 1.5f) << "density";
    EXPECT_EQ(FloatAt(bytes, 28), 5.0f);
    EXPECT_EQ(FloatAt(bytes, 32), 50.0f);
    EXPECT_EQ(FloatAt(bytes, 36), 0.2f) << "ambient";
    EXPECT_EQ(FloatAt(bytes, 60), -1.0f) << "halo strength";
    EXPECT_EQ(FloatAt(bytes, 64), 1.0f) << "flare strength";
    EXPECT_EQ(FloatAt(bytes, 68), 3.0f) << "flare fade speed";

    auto* copy = static_cast<RenderSettings*>(Create(ClassID(RenderSettings)));
    EXPECT_EQ(ReadObject(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->GetFogMode(), 2);
    EXPECT_EQ(copy->GetFogColor()[3], 0.4f);
    copy->CheckConsistency();
    EXPECT_EQ(copy->GetFogDensity(), 1.0f);
    EXPECT_EQ(copy->GetHaloStrength(), 0.0f);
}

TEST_F(SceneLightingTest, FogReachesTheDeviceOnlyWhenOn)
{
    RenderSettings* settings = NewRenderSettings();
    settings->AwakeAfterLoad(0);
    EXPECT_EQ(ShaderLab::GetPassRenderContext().sceneFogMode, 0);
    EXPECT_THAT(Vector("zemra_FogStart"), ::testing::Each(10000.0f));
    EXPECT_THAT(Vector("zemra_FogEnd"), ::testing::Each(20000.0f));
    EXPECT_THAT(Vector("zemra_FogDensity"), ::testing::Each(0.0f));
    EXPECT_EQ(settings->CalcFogFactor(100.0f), 0.0f);

    settings->SetFog(true, 1, 0.02f);
    settings->SetLinearFog(3.0f, 30.0f);
    SetActiveColorSpaceProvider(&SceneLinearSpace);
    settings->ApplyFog();
    EXPECT_EQ(ShaderLab::GetPassRenderContext().sceneFogMode, 1);
    EXPECT_THAT(Vector("zemra_FogStart"), ::testing::Each(3.0f));
    EXPECT_THAT(Vector("zemra_FogEnd"), ::testing::Each(30.0f));
    EXPECT_THAT(Vector("zemra_FogDensity"), ::testing::Each(0.02f));
    const std::vector<float> color = Vector("zemra_FogColor");
    EXPECT_NEAR(color[0], 0.214f, 1e-3f) << "0.5 grey in linear space";
    EXPECT_EQ(color[3], 1.0f);
    // Exponential squared whatever the mode: 1 - e^-((0.02 * 50)^2).
    EXPECT_NEAR(settings->CalcFogFactor(50.0f), 1.0f - std::exp(-1.0f), 1e-6f);
}

TEST_F(SceneLightingTest, AmbientIsHalvedAndFollowsTheColourSpace)
{
    struct Case
    {
        bool linear;
        float expected;
    };
    RenderSettings* settings = NewRenderSettings();
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    settings->SetAmbientLight(grey);
    EXPECT_EQ(Zemra::GetSceneAmbientLight()[0], 0.5f) << "the loops read the settings' colour";
    for (const Case& c : {Case{false, 0.25f}, Case{true, 0.107f}})
    {
        SetActiveColorSpaceProvider(c.linear ? &SceneLinearSpace : nullptr);
        device->ClearLog();
        settings->SetupAmbient();
        ASSERT_EQ(device->Log().size(), 1u);
        float r = 0, a = 0;
        ASSERT_EQ(std::sscanf(device->Log()[0].c_str(), "SetAmbient([%f %*f %*f %f])", &r, &a), 2)
            << device->Log()[0];
        EXPECT_NEAR(r, c.expected, 1e-3f) << "linear " << c.linear;
        EXPECT_EQ(a, 0.5f);
    }
}

TEST_F(SceneLightingTest, SpotLightsTakeTheScenesDefaultCookie)
{
    Zemra::GameObject* go = NewGameObject("spot");
    auto* light = Add<Zemra::Light>(go, ClassID(Light));
    light->Reset();
    light->SetType(Zemra::kLightSpot);
    light->RecomputeDerived();
    EXPECT_EQ(light->GetEffectiveCookie(), 0) << "no render settings: no cookie";

    RenderSettings* settings = NewRenderSettings();
    Texture2D* cookie = NewTexture(16, 16);
    settings->SetSpotCookie(cookie);
    EXPECT_EQ(settings->GetSpotCookie(), cookie);
    settings->AwakeAfterLoad(0);
    EXPECT_EQ(light->GetEffectiveCookie(), cookie->GetInstanceID()) << "waking refreshes every light";

    settings->SetSpotCookie(nullptr);
    EXPECT_EQ(settings->GetSpotCookie(), nullptr) << "no \"Soft.psd\" among the built-in resources";
}

// The built-in spot cookie "Soft.psd", made on first use: a soft disc in alpha, full in its middle,
// nothing at its corners, clamped; asked again, the same texture.
TEST_F(SceneLightingTest, WithoutACookieOfTheirOwnSpotLightsTakeTheBuiltInSoftDisc)
{
    Zemra::GetBuiltinResourceManager().InitBuiltinResources();
    LogCapture log;
    RenderSettings* settings = NewRenderSettings();
    Texture2D* cookie = settings->GetSpotCookie();
    ASSERT_NE(cookie, nullptr);
    EXPECT_STREQ(cookie->GetName(), "Soft");
    ASSERT_EQ(cookie->GetDataWidth(), 64);
    ASSERT_EQ(cookie->GetTextureFormat(), kTexFormatAlpha8);
    const uint8_t* texels = cookie->GetRawImageData();
    EXPECT_EQ(texels[32 * 64 + 32], 255) << "the middle";
    EXPECT_EQ(texels[0], 0) << "a corner";
    EXPECT_GT(texels[32 * 64 + 50], 0) << "towards the rim";
    EXPECT_LT(texels[32 * 64 + 50], 255);
    EXPECT_EQ(cookie->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(settings->GetSpotCookie(), cookie);
    EXPECT_EQ(log.Count(), 0u) << "nothing logged";
    Zemra::GetBuiltinResourceManager().Clear();
}

TEST_F(SceneLightingTest, LightmapSettingsDefaultsDualModeAndStoredForm)
{
    LightmapSettings* settings = NewLightmapSettings();
    EXPECT_EQ(settings->GetLightmapsMode(), 1);
    EXPECT_EQ(settings->GetBakedColorSpace(), 0);
    EXPECT_FALSE(settings->UseDualLightmapsInForward());
    struct Case
    {
        int mode;
        bool flag;
        bool dual;
    };
    for (const Case& c :
         {Case{1, true, true}, Case{0, true, false}, Case{2, true, false}, Case{1, false, false}})
    {
        settings->SetLightmapsMode(c.mode);
        settings->SetUseDualLightmapsInForward(c.flag);
        EXPECT_EQ(Zemra::GetSceneLightmapsDual(), c.dual) << c.mode << " " << c.flag;
    }

    settings->SetUseDualLightmapsInForward(true);
    Texture2D* texture = NewTexture(4, 4);
    LightmapData entry;
    entry.m_Lightmap = texture;
    settings->SetLightmaps({entry, LightmapData()});
    EXPECT_THAT(settings->GetLightmapTextureIDs(),
                ::testing::ElementsAre(texture->GetTextureID(), 0u, 0u, 0u, 0u, 0u));
    const std::vector<uint8_t> bytes = WriteObject(*settings);
    // Probes reference (8), count, two entries of two references (32), mode, space, flag.
    ASSERT_EQ(bytes.size(), 8u + 4u + 32u + 12u);
    EXPECT_EQ(IntAt(bytes, 8), 2);
    EXPECT_EQ(IntAt(bytes, 44), 1) << "mode";
    EXPECT_EQ(bytes[52], 1) << "dual in forward";
    auto* copy = static_cast<LightmapSettings*>(Create(ClassID(LightmapSettings)));
    EXPECT_EQ(ReadObject(*copy, bytes), bytes.size());
    ASSERT_EQ(copy->GetLightmaps().size(), 2u);
    EXPECT_EQ(copy->GetLightmaps()[0].m_Lightmap, PPtr<Texture2D>(texture));
    copy->AwakeAfterLoad(0);
    EXPECT_EQ(copy->GetLightmapTextureIDs()[0], texture->GetTextureID());
    EXPECT_EQ(copy->GetLightProbes(), nullptr);
}

TEST_F(SceneLightingTest, AppendingStopsAtTheLightmapLimit)
{
    LightmapSettings* settings = NewLightmapSettings();
    settings->SetLightmaps(std::vector<LightmapData>(250));
    {
        LogCapture log;
        settings->AppendLightmaps(std::vector<LightmapData>(10));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_EQ(log.Entries()[0].text.rfind("Can't append 10 lightmaps, since that would exceed the 254 "
                                              "lightmaps limit. Appending only 4 lightmaps. Objects that use "
                                              "lightmaps past that limit won't get proper lightmaps.\n",
                                              0),
                  0u)
            << log.Entries()[0].text;
        EXPECT_EQ(log.Entries()[0].instanceId, 0);
    }
    EXPECT_EQ(settings->GetLightmaps().size(), 254u);
    EXPECT_EQ(settings->GetLightmapTextureIDs().size(), 254u * 3);
    {
        LogCapture log;
        settings->AppendLightmaps(std::vector<LightmapData>(1));
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.ContainsText("Can't append 1 lightmaps, since that would exceed the 254 lightmaps "
                                     "limit. Appending only 0 lightmaps."));
    }
    EXPECT_EQ(settings->GetLightmaps().size(), 254u);
}

TEST_F(SceneLightingTest, SettingsAppendTheirOwnLightmapsOnceMore)
{
    LightmapSettings* settings = NewLightmapSettings();
    Texture2D* first = NewTexture(4, 4);
    Texture2D* second = NewTexture(4, 4);
    LightmapData a, b;
    a.m_Lightmap = first;
    b.m_Lightmap = second;
    b.m_IndirectLightmap = first;
    settings->SetLightmaps({a, b});
    settings->AppendLightmaps(settings->GetLightmaps());
    const std::vector<LightmapData>& lightmaps = settings->GetLightmaps();
    ASSERT_EQ(lightmaps.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lightmaps[i].m_Lightmap, PPtr<Texture2D>(i % 2 == 0 ? first : second)) << i;
        EXPECT_EQ(lightmaps[i].m_IndirectLightmap, PPtr<Texture2D>(i % 2 == 0 ? nullptr : first)) << i;
    }
    EXPECT_THAT(settings->GetLightmapTextureIDs(),
                ::testing::ElementsAre(first->GetTextureID(), 0u, 0u, second->GetTextureID(),
                                       first->GetTextureID(), 0u, first->GetTextureID(), 0u, 0u,
                                       second->GetTextureID(), first->GetTextureID(), 0u));
}

TEST_F(SceneLightingTest, LightProbeGroupStoresLikeABareBehaviour)
{
    Zemra::GameObject* go = NewGameObject("probes");
    auto* group = Add<Zemra::LightProbeGroup>(go, ClassID(LightProbeGroup));
    EXPECT_TRUE(group->GetEnabled());
    auto* skybox = Add<Zemra::Skybox>(go, ClassID(Skybox));
    skybox->SetEnabled(false);
    const std::vector<uint8_t> groupBytes = WriteObject(*group);
    const std::vector<uint8_t> skyboxBytes = WriteObject(*skybox);
    ASSERT_EQ(skyboxBytes.size(), groupBytes.size() + 8) << "the skybox adds its material reference";
    EXPECT_EQ(groupBytes[groupBytes.size() - 4], 1) << "enabled";
    EXPECT_EQ(skyboxBytes[groupBytes.size() - 4], 0);
}

TEST_F(SceneLightingTest, SkyboxMaterialChoiceAndDrawingByPassCount)
{
    Zemra::Camera* camera = NewCamera("c", 0);
    camera->SetFar(1e7f);
    Material* sceneSky = NewMaterial(*NewShader("Test/SceneSky"), "scene sky");
    RenderSettings* settings = NewRenderSettings();
    settings->SetSkyboxMaterial(sceneSky);
    auto* skybox = Add<Zemra::Skybox>(&camera->GetGameObject(), ClassID(Skybox));
    EXPECT_EQ(Zemra::ChooseSkyboxMaterial(*camera), sceneSky) << "a skybox without material";
    Material* ownSky = NewMaterial(*NewShader("Test/OwnSky"), "own sky");
    skybox->SetMaterial(ownSky);
    EXPECT_EQ(Zemra::ChooseSkyboxMaterial(*camera), ownSky);
    skybox->SetEnabled(false);
    EXPECT_EQ(Zemra::ChooseSkyboxMaterial(*camera), sceneSky) << "a disabled skybox";

    struct Case
    {
        int passes;
        int immediateCubes;
        int chunks;
    };
    for (const Case& c : {Case{1, 1, 0}, Case{2, 2, 0}, Case{6, 0, 6}})
    {
        Material* sky = NewMaterial(*NewShader("Test/Sky", "", c.passes), "sky");
        device->ClearLog();
        Zemra::RenderSkybox(sky, *camera);
        EXPECT_EQ(Count("ImmediateBegin"), c.immediateCubes) << c.passes << " passes";
        EXPECT_EQ(Count("DynamicVBO.DrawChunk"), c.chunks) << c.passes << " passes";
    }
    // The far plane is at infinity: the projection ends (0, 0, -1, 0) and its depth row
    // does not depend on the far distance.
    const int projection = [&]
    {
        for (size_t i = 0; i < device->Log().size(); ++i)
            if (device->Log()[i].rfind("SetProjectionMatrix", 0) == 0)
                return static_cast<int>(i);
        return -1;
    }();
    ASSERT_GE(projection, 0);
    float m[16];
    ASSERT_EQ(std::sscanf(device->Log()[static_cast<size_t>(projection)].c_str(),
                          "SetProjectionMatrix([%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f])", &m[0],
                          &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8], &m[9], &m[10], &m[11],
                          &m[12], &m[13], &m[14], &m[15]),
              16);
    EXPECT_NEAR(m[10], -0.999999f, 1e-6f) << "row 2, column 2";
    EXPECT_EQ(m[11], -1.0f) << "row 3, column 2";
    EXPECT_NEAR(m[14], -1.999999f * 0.01f * camera->GetNear(), 1e-7f) << "row 2, column 3";
}

namespace
{
// Two cells sharing the face (1, 2, 3): the corner of the axes and the cell towards
// (1, 1, 1). Probe i's coefficients are all i. Faces without a neighbour lead back to the
// cell itself.
void FillTwoCellProbes(LightProbes* probes)
{
    probes->m_BakedPositions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1),
                                Vector3f(1, 1, 1)};
    probes->m_HullRays.assign(5, Vector3f(0, 0, -1));
    for (int i = 0; i < 5; ++i)
    {
        LightProbeCoefficients coefficients;
        std::fill(std::begin(coefficients.sh), std::end(coefficients.sh), static_cast<float>(i));
        probes->m_BakedCoefficients.push_back(coefficients);
    }
    // The 3x3 part inverts the matrix whose columns are the first three corners minus the
    // fourth.
    Tetrahedron corner;
    const int32_t cornerIndices[4] = {0, 1, 2, 3};
    const int32_t cornerNeighbors[4] = {1, 0, 0, 0};
    const float cornerMatrix[12] = {-1, -1, -1, 1, 1, 0, 0, 0, 0, 1, 0, 0};
    Tetrahedron far;
    const int32_t farIndices[4] = {1, 2, 3, 4};
    const int32_t farNeighbors[4] = {1, 1, 1, 0};
    const float farMatrix[12] = {0.5f, -0.5f, -0.5f, 0, -0.5f, 0.5f, -0.5f, 0, -0.5f, -0.5f, 0.5f, 0};
    std::copy(cornerIndices, cornerIndices + 4, corner.indices);
    std::copy(cornerNeighbors, cornerNeighbors + 4, corner.neighbors);
    std::copy(cornerMatrix, cornerMatrix + 12, corner.matrix);
    std::copy(farIndices, farIndices + 4, far.indices);
    std::copy(farNeighbors, farNeighbors + 4, far.neighbors);
    std::copy(farMatrix, farMatrix + 12, far.matrix);
    probes->m_Tetrahedra = {corner, far};
}
} // namespace

TEST_F(SceneLightingTest, ProbeWalkFindsTheCellAndBlendsItsCorners)
{
    auto* probes = static_cast<LightProbes*>(Create(ClassID(LightProbes)));
    FillTwoCellProbes(probes);
    struct Case
    {
        Vector3f position;
        int start;
        int cell;
        int steps;
        float weights[4];
    };
    const Case cases[] = {
        {Vector3f(0.1f, 0.2f, 0.3f), 0, 0, 1, {0.4f, 0.1f, 0.2f, 0.3f}},
        {Vector3f(0.4f, 0.4f, 0.4f), 0, 1, 2, {0.3f, 0.3f, 0.3f, 0.1f}},
        {Vector3f(0.4f, 0.4f, 0.4f), 1, 1, 1, {0.3f, 0.3f, 0.3f, 0.1f}},
        {Vector3f(0.5f, 0.5f, 0.0f), 0, 0, 1, {0.0f, 0.5f, 0.5f, 0.0f}},
        {Vector3f(0.4f, 0.4f, 0.4f), 7, 1, 2, {0.3f, 0.3f, 0.3f, 0.1f}},
    };
    for (const Case& c : cases)
    {
        int cell = c.start;
        float weights[4];
        float t = 0;
        int steps = 0;
        Zemra::FindProbeTetrahedron(*probes, c.position, cell, weights, t, steps);
        EXPECT_EQ(cell, c.cell) << c.position.x << " from " << c.start;
        EXPECT_EQ(steps, c.steps) << c.position.x << " from " << c.start;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(weights[i], c.weights[i], 1e-5f) << "weight " << i;
    }

    // The renderer's remembered cell is the start when none is given, and is updated.
    Material* material = NewMaterial(*NewShader("Test/Probe"), "probe");
    Zemra::MeshRenderer* renderer = NewQuad("quad", material, Vector3f(0, 0, 0));
    float sh[27];
    int cell = -1;
    float weights[4];
    float t = 0;
    Zemra::InterpolateLightProbe(*probes, Vector3f(0.4f, 0.4f, 0.4f), renderer, sh, cell, weights, t);
    EXPECT_EQ(cell, 1);
    EXPECT_EQ(renderer->GetLastLightProbeCell(), 1);
    EXPECT_NEAR(sh[0], 0.3f * 1 + 0.3f * 2 + 0.3f * 3 + 0.1f * 4, 1e-5f);
    EXPECT_NEAR(sh[26], sh[0], 1e-6f);

    LightProbes* empty = static_cast<LightProbes*>(Create(ClassID(LightProbes)));
    cell = 3;
    Zemra::InterpolateLightProbe(*empty, Vector3f(0, 0, 0), nullptr, sh, cell, weights, t);
    EXPECT_EQ(cell, -1);
    EXPECT_THAT(sh, ::testing::Each(0.0f));
    EXPECT_THAT(weights, ::testing::Each(0.0f));
}

TEST_F(SceneLightingTest, OpenHullCellsSolveForTheirParameter)
{
    auto* probes = static_cast<LightProbes*>(Create(ClassID(LightProbes)));
    FillTwoCellProbes(probes);
    struct Case
    {
        const char* name;
        int32_t kind;  // indices[3]: -1 cubic, else quadratic
        float rows[3]; // the constant column of the three rows: a, b, c
        float t;
    };
    const Case cases[] = {
        {"cubic (t - 2)(t^2 + 1)", -1, {-2, 1, -2}, 2.0f},
        {"cubic all zero", -1, {0, 0, 0}, 0.0f},
        {"quadratic t^2 - 4", -2, {1, 0, -4}, 2.0f},
        {"linear 2t - 3", -2, {0, 2, -3}, 1.5f},
        {"quadratic a = b = 0", -2, {0, 0, 5}, 0.0f},
        {"quadratic without real root", -2, {1, 0, 4}, 0.0f},
    };
    for (const Case& c : cases)
    {
        Tetrahedron open;
        const int32_t indices[4] = {0, 1, 2, c.kind};
        std::copy(indices, indices + 4, open.indices);
        for (int r = 0; r < 3; ++r)
            open.matrix[r * 4 + 3] = c.rows[r];
        float weights[4];
        float t = -1;
        ASSERT_TRUE(Zemra::ComputeOpenCellWeights(*probes, Vector3f(0.2f, 0.3f, -0.5f), open, weights, t));
        EXPECT_NEAR(t, c.t, 1e-5f) << c.name;
        // The triangle moves along -z only: the weights are those of (0.2, 0.3) in it.
        EXPECT_NEAR(weights[0], 0.5f, 1e-5f) << c.name;
        EXPECT_NEAR(weights[1], 0.2f, 1e-5f) << c.name;
        EXPECT_NEAR(weights[2], 0.3f, 1e-5f) << c.name;
        EXPECT_EQ(weights[3], 0.0f) << c.name;
    }
    // Inside the hull: the walk is sent across the face opposite corner 3.
    Tetrahedron open;
    const int32_t indices[4] = {0, 1, 2, -1};
    std::copy(indices, indices + 4, open.indices);
    float weights[4];
    float t = 0;
    ASSERT_TRUE(Zemra::ComputeOpenCellWeights(*probes, Vector3f(0.2f, 0.3f, 0.5f), open, weights, t));
    EXPECT_THAT(weights, ::testing::ElementsAre(0.0f, 0.0f, 0.0f, -1.0f));
    EXPECT_FLOAT_EQ(t, -0.5f) << "the side test's value";
}

TEST_F(SceneLightingTest, ProbesStoredFormAndBrokenMeshes)
{
    auto* probes = static_cast<LightProbes*>(Create(ClassID(LightProbes)));
    FillTwoCellProbes(probes);
    const std::vector<uint8_t> bytes = WriteObject(*probes);
    // The empty name (4), then each array's count and elements.
    ASSERT_EQ(bytes.size(), 4u + (4 + 5 * 12) + (4 + 5 * 108) + (4 + 2 * 80) + (4 + 5 * 12));
    EXPECT_EQ(IntAt(bytes, 4), 5);
    EXPECT_EQ(IntAt(bytes, 4 + 64 + 4 + 540), 2) << "cells";
    EXPECT_EQ(IntAt(bytes, 4 + 64 + 4 + 540 + 4 + 16), 1) << "first cell's first neighbour";
    auto* copy = static_cast<LightProbes*>(Create(ClassID(LightProbes)));
    EXPECT_EQ(ReadObject(*copy, bytes), bytes.size());
    EXPECT_EQ(WriteObject(*copy), bytes);

    // A neighbour or a corner the asset does not hold ends the walk without a cell.
    struct Case
    {
        const char* name;
        int32_t neighbour;
        int32_t corner;
    };
    for (const Case& c : {Case{"neighbour past the cells", 9, 3}, Case{"corner past the probes", 1, 12}})
    {
        copy->m_Tetrahedra = probes->m_Tetrahedra;
        copy->m_Tetrahedra[0].neighbors[0] = c.neighbour;
        copy->m_Tetrahedra[0].indices[3] = c.corner;
        float sh[27];
        int cell = 0;
        float weights[4];
        float t = 0;
        Zemra::InterpolateLightProbe(*copy, Vector3f(0.4f, 0.4f, 0.4f), nullptr, sh, cell, weights, t);
        EXPECT_EQ(cell, -1) << c.name;
        EXPECT_THAT(sh, ::testing::Each(0.0f)) << c.name;
    }
}

TEST_F(SceneLightingTest, ProbeLitRenderersAddTheProbesToTheirHarmonics)
{
    auto* probes = static_cast<LightProbes*>(Create(ClassID(LightProbes)));
    FillTwoCellProbes(probes);
    LightmapSettings* settings = NewLightmapSettings();
    settings->SetLightProbes(probes);
    EXPECT_EQ(Zemra::CurrentLightProbes(), probes);
    Material* material = NewMaterial(*NewShader("Test/Probe"), "probe");
    Zemra::MeshRenderer* renderer = NewQuad("quad", material, Vector3f(0, 0, 0));
    Zemra::VisibleNode node;
    node.renderer = renderer;
    node.worldAABB = AABB(Vector3f(0.4f, 0.4f, 0.4f), Vector3f(0.1f, 0.1f, 0.1f));
    Zemra::ObjectLightOptions options;
    options.ambient[0] = 0.1f;
    const Zemra::VisibleLights none;
    const float ambientTerm = 0.1f * 3.5449078f;
    EXPECT_FLOAT_EQ(Zemra::BuildObjectLightBlock(nullptr, 0, none, node, options).sh[0], ambientTerm)
        << "a renderer without the setting";
    renderer->SetUseLightProbes(true);
    const Zemra::ObjectForwardLights block = Zemra::BuildObjectLightBlock(nullptr, 0, none, node, options);
    EXPECT_NEAR(block.sh[0], ambientTerm + 2.2f, 1e-5f);
    EXPECT_NEAR(block.sh[1], 2.2f, 1e-5f);
    // An anchor moves the sample point: (0.1, 0.2, 0.3) lies in the corner cell.
    Zemra::GameObject* anchor = NewGameObject("anchor", Vector3f(0.1f, 0.2f, 0.3f));
    renderer->SetLightProbeAnchor(anchor->QueryTransform());
    EXPECT_NEAR(Zemra::BuildObjectLightBlock(nullptr, 0, none, node, options).sh[1],
                0.4f * 0 + 0.1f * 1 + 0.2f * 2 + 0.3f * 3, 1e-5f);
}
