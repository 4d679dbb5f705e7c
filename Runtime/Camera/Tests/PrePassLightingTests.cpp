// The deferred lighting path: the base pass's stencil marks, the light buffer and its
// per-light stencil tests, the final pass, on the recording device.

#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/Camera/Tests/ShadowFadeCases.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <map>
#include <regex>

using Zemra::GetRenderManager;
using Zemra::Light;

TEST(PrePassStencil, LayerBitsGoToTheFirstFourExcludedLayers)
{
    struct Case
    {
        uint32_t mask;
        std::map<int, int> bits; // layer -> bit; every other layer -1
    };
    const Case cases[] = {
        {0u, {}},
        {1u << 5, {{5, 3}}},
        {(1u << 1) | (1u << 4) | (1u << 9) | (1u << 31), {{1, 3}, {4, 2}, {9, 1}, {31, 0}}},
        {(1u << 0) | (1u << 2) | (1u << 3) | (1u << 7) | (1u << 8), {{0, 3}, {2, 2}, {3, 1}, {7, 0}}},
    };
    for (const Case& c : cases)
    {
        int table[32];
        Zemra::ComputeLayerStencilBits(table, c.mask);
        for (int layer = 0; layer < 32; ++layer)
        {
            const auto found = c.bits.find(layer);
            EXPECT_EQ(table[layer], found == c.bits.end() ? -1 : found->second)
                << c.mask << " layer " << layer;
        }
    }
}

TEST(PrePassStencil, BaseReferenceByLightingShadowRangeAndLayer)
{
    struct Case
    {
        bool probeLit, lightmapped, candidate;
        int layerBit;
        int reference;
    };
    const Case cases[] = {
        {false, false, true, -1, 0xC0},  {true, false, true, -1, 0x80}, {false, true, true, -1, 0x80},
        {false, false, false, -1, 0xE0}, {false, true, false, 2, 0xA4}, {false, false, true, 0, 0xC1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zemra::ComputePrePassStencilReference(c.probeLit, c.lightmapped, c.candidate, c.layerBit),
                  c.reference)
            << c.probeLit << c.lightmapped << c.candidate << " " << c.layerBit;
}

namespace
{
const std::string kPrePassShader = "Shader \"Test/PrePass\" { SubShader { " +
                                   RenderTesting::ProgramPass("Tags { \"LightMode\"=\"PrepassBase\" }") +
                                   RenderTesting::ProgramPass("Tags { \"LightMode\"=\"PrepassFinal\" }") +
                                   " } }";
const std::string kForwardShader = "Shader \"Test/ForwardOnly\" { SubShader { " +
                                   RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ForwardBase\" }") +
                                   " } }";

class PrePassTest : public QualityRenderTest
{
protected:
    void ProvideAreas() override
    {
        QualityRenderTest::ProvideAreas();
        Zemra::RegisterCameraStartup();
    }
    void SetUp() override
    {
        QualityRenderTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasHighEndGfx = true;
        caps.hasRenderToTexture = true;
        caps.hasStencilInDepthTexture = true;
        caps.unsupportedRenderTextureFormats = 0;
        mapper = static_cast<ScriptMapper*>(Create(ClassID(ScriptMapper)));
        SetGameManager(ManagerContext_ScriptMapper, mapper);
        // The lights draw with the engine's own "Hidden/Internal-PrePassLighting"; their
        // volume meshes are built-in resources.
        Zemra::GetBuiltinResourceManager().InitBuiltinResources();
    }
    void TearDown() override
    {
        SetNoShadowKeywords();
        Zemra::GetBuiltinResourceManager().Clear();
        QualityRenderTest::TearDown();
    }
    Shader* ShaderFrom(const std::string& text)
    {
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        EXPECT_TRUE(shader->SetScript(text));
        return shader;
    }
    // Hard shadows in maps of the device's depth format, and a material that draws in both
    // deferred passes and casts shadows.
    Material* UseHardShadowsWithACasterMaterial()
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasNativeShadowMap = false;
        caps.videoMemoryMB = 0;
        Level().shadows = 1;
        return NewMaterial(*ShaderFrom("Shader \"Test/PrePassCaster\" { SubShader { " +
                                       RenderTesting::ProgramPass("Tags { \"LightMode\"=\"PrepassBase\" }") +
                                       RenderTesting::ProgramPass("Tags { \"LightMode\"=\"PrepassFinal\" }") +
                                       RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ShadowCaster\" }") +
                                       " } }"),
                           "caster");
    }
    Zemra::Camera* NewDeferredCamera()
    {
        Zemra::Camera* camera = NewCamera("c", 0);
        camera->SetRenderingPath(2);
        return camera;
    }
    Light* NewLight(int type, const Vector3f& position, float range)
    {
        Zemra::GameObject* go = NewGameObject("light", position);
        auto* light = Add<Light>(go, ClassID(Light));
        light->Reset();
        light->SetType(type);
        light->SetRange(range);
        light->SetEnabled(true);
        return light;
    }
    void Render()
    {
        Zemra::UpdatePendingRenderers();
        device->ClearLog();
        GetRenderManager().RenderCameras();
    }
    // The references set with stencil states made with `parameters` (on, read mask, write
    // mask, compare, pass, fail, depth-fail).
    std::vector<int> ReferencesOf(const std::string& parameters)
    {
        std::vector<std::string> handles;
        std::vector<int> references;
        const std::regex create("CreateStencilState\\((#\\d+)," + parameters + "\\)");
        const std::regex set("SetStencilState\\((#\\d+),(\\d+)\\)");
        for (const std::string& line : device->Log())
        {
            std::smatch m;
            if (std::regex_match(line, m, create))
                handles.push_back(m[1]);
            else if (std::regex_match(line, m, set) &&
                     std::find(handles.begin(), handles.end(), m[1].str()) != handles.end())
                references.push_back(std::stoi(m[2]));
        }
        return references;
    }
    // The draws of the light volume meshes (60, 240 or 18 indices: the coarse sphere, the
    // fine sphere, the pyramid).
    std::vector<std::string> VolumeDraws()
    {
        std::vector<std::string> out;
        for (const char* prefix : {"VBO.DrawVBO(0,60,", "VBO.DrawVBO(0,240,", "VBO.DrawVBO(0,18,"})
            for (const std::string& line : Lines(prefix))
                out.push_back(line);
        return out;
    }
    std::vector<std::string> Lines(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : device->Log())
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    RenderTexture* GlobalTexture(const char* name)
    {
        const ShaderLab::TexEnv* slot =
            ShaderLab::GetGlobalShaderProperties()->FindTexEnvValue(FastPropertyName::Init(name));
        return slot ? dynamic_cast<RenderTexture*>(slot->m_UserTexture) : nullptr;
    }

    ScriptMapper* mapper = nullptr;
};

const char* const kBaseStencil = "1,255,239,8,2,0,0";
} // namespace

TEST_F(PrePassTest, BaseMarksAndFinalPassWithoutLights)
{
    struct Case
    {
        int clearFlags;
        bool hdr;
        int normalsClear;
        const char* lightBufferClear;
    };
    const Case cases[] = {
        {2, false, 7, "Clear(1,[1 1 1 1],1,0)"},
        {4, false, 1, "Clear(1,[1 1 1 1],1,0)"},
        {2, true, 7, "Clear(1,[0 0 0 0],1,0)"},
    };
    Material* prePass = NewMaterial(*ShaderFrom(kPrePassShader), "prepass");
    Material* forward = NewMaterial(*ShaderFrom(kForwardShader), "forward");
    NewQuad("plain", prePass, Vector3f(0, 0, 5));
    Zemra::MeshRenderer* baked = NewQuad("baked", prePass, Vector3f(0.5f, 0, 6));
    baked->SetLightmapIndex(0);
    NewQuad("far", prePass, Vector3f(0, 0, 80)); // beyond the 50-unit shadow range
    NewQuad("forward", forward, Vector3f(0, 0, 7));
    Zemra::Camera* camera = NewDeferredCamera();
    camera->SetFar(200);
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clearFlags * 10 + c.hdr);
        camera->SetClearFlags(c.clearFlags);
        camera->SetHDR(c.hdr);
        Render();
        const std::vector<std::string> clears = Lines("Clear(");
        ASSERT_GE(clears.size(), 3u);
        EXPECT_EQ(clears[0], "Clear(" + std::to_string(c.normalsClear) + ",[0 0 0 0],1,0)")
            << "normals buffer";
        EXPECT_EQ(clears[1], "Clear(7,[0 0 0 0],1,0)") << "the OpenGL ES 2.0 device's separate depth texture";
        EXPECT_EQ(clears[2], c.lightBufferClear) << "no light: the 16 x 16 light buffer";
        // The lightmapped object sorts first, then near to far: plain, far (out of shadow range).
        EXPECT_THAT(ReferencesOf(kBaseStencil), ::testing::ElementsAre(0x80, 0xC0, 0xE0));
        RenderTexture* lightBuffer = GlobalTexture("_LightBuffer");
        ASSERT_NE(lightBuffer, nullptr);
        EXPECT_EQ(lightBuffer->GetWidth(), 16);
        ASSERT_NE(GlobalTexture("_CameraNormalsTexture"), nullptr);
        EXPECT_EQ(pool->GetTakenCount(), 0) << "every pre-pass texture is given back";
        // Three pre-pass objects drawn by the base pass, again into the separate depth texture,
        // and by the final pass; the forward-only one once.
        EXPECT_EQ(Lines("VBO.DrawVBO").size(), 10u);
    }
}

// The deferred pass fades shadows at full strength from the camera's place, field of view and
// forward direction, the shadow range cut at the far plane and the quality level's projection
// (the whole fade stays set under dual lightmaps).
TEST_F(PrePassTest, ShadowFadeFollowsTheCameraAndTheRange)
{
    auto* lightmaps = static_cast<LightmapSettings*>(Create(ClassID(LightmapSettings)));
    lightmaps->Reset();
    lightmaps->SetLightmapsMode(LightmapSettings::kDualLightmapsMode);
    SetGameManager(ManagerContext_LightmapSettings, lightmaps);
    NewQuad("plain", NewMaterial(*ShaderFrom(kPrePassShader), "prepass"), Vector3f(1, 2, 8));
    Zemra::Camera* camera = NewCamera("c", 0, Vector3f(1, 2, 3));
    camera->SetRenderingPath(2);
    camera->SetFov(40);
    for (const ShadowFadeCase& c : kShadowFadeCases)
    {
        SCOPED_TRACE(c.far + c.projection);
        camera->SetFar(c.far);
        Level().shadowProjection = c.projection;
        Render();
        float fade[4], center[4];
        ExpectedShadowFade(c, 1.0f, fade, center);
        for (const auto& [name, expected] :
             {std::pair{"zemra_LightmapFade", fade}, std::pair{"zemra_ShadowFadeCenterAndType", center}})
        {
            int index = -1;
            ASSERT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
            const float* v = device->GetBuiltinParamValues().GetVector(index);
            EXPECT_EQ(std::vector<float>(v, v + 4), std::vector<float>(expected, expected + 4)) << name;
        }
    }
}

TEST_F(PrePassTest, LightPassesTestTheMarksByLayerAndLightmapping)
{
    struct Case
    {
        int lightmapping;
        bool actuallyLightmapped;
        int lightmapsMode;
        // The light's stencil tests (read mask, reference) in drawing order.
        std::vector<std::pair<int, int>> tests;
    };
    const Case cases[] = {
        {Zemra::kLightmappingRealtimeOnly, false, 0, {{0x88, 0x80}}},
        {Zemra::kLightmappingAuto, false, 0, {{0x88, 0x80}}},
        // Single lightmaps: only pixels that need realtime lighting.
        {Zemra::kLightmappingAuto, true, 0, {{0xC8, 0xC0}}},
        // Dual lightmaps: those first, then the lightmapped pixels.
        {Zemra::kLightmappingAuto, true, 1, {{0xC8, 0xC0}, {0xE8, 0x80}}},
    };
    Material* prePass = NewMaterial(*ShaderFrom(kPrePassShader), "prepass");
    NewQuad("lit", prePass, Vector3f(0, 0, 5));
    Zemra::MeshRenderer* hidden = NewQuad("hidden", prePass, Vector3f(0.5f, 0, 6));
    hidden->GetGameObject().SetLayer(5);
    Light* light = NewLight(Zemra::kLightPoint, Vector3f(0, 0, 4), 10);
    light->SetCullingMask(~(1u << 5));
    Zemra::Camera* camera = NewDeferredCamera();
    camera->SetCullingMask(~0u);
    auto* lightmaps = static_cast<LightmapSettings*>(Create(ClassID(LightmapSettings)));
    lightmaps->Reset();
    SetGameManager(ManagerContext_LightmapSettings, lightmaps);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lightmapping * 100 + c.actuallyLightmapped * 10 + c.lightmapsMode);
        lightmaps->SetLightmapsMode(c.lightmapsMode);
        light->SetLightmapping(c.lightmapping);
        light->SetActuallyLightmapped(c.actuallyLightmapped);
        Render();
        // Layer 5 is the only one the light leaves out: its objects carry bit 3.
        EXPECT_THAT(ReferencesOf(kBaseStencil), ::testing::ElementsAre(0xC0, 0xC8));
        std::vector<std::pair<int, int>> tests;
        for (int readMask : {0x88, 0xC8, 0xE8})
            for (int reference : ReferencesOf("1," + std::to_string(readMask) + ",255,3,0,0,0"))
                tests.emplace_back(readMask, reference);
        std::sort(tests.begin(), tests.end(), [](auto a, auto b) { return a.first < b.first; });
        EXPECT_EQ(tests, c.tests);
        EXPECT_EQ(VolumeDraws().size(), c.tests.size()) << "one shape per pass";
        EXPECT_THAT(Lines("Clear(1,"), ::testing::ElementsAre("Clear(1,[1 1 1 1],1,0)"))
            << "light buffer starts white";
        RenderTexture* lightBuffer = GlobalTexture("_LightBuffer");
        ASSERT_NE(lightBuffer, nullptr);
        EXPECT_EQ(lightBuffer->GetWidth(), 1024) << "the camera's size once a light draws";
        const float* position =
            ShaderLab::GetGlobalShaderProperties()->GetVectorOrDefault(FastPropertyName::Init("_LightPos"));
        EXPECT_THAT(std::vector<float>(position, position + 4), ::testing::ElementsAre(0, 0, 4, 0.01f));
    }
}

TEST(PrePassVolumes, ShapesCoverTheLightsReach)
{
    struct Case
    {
        Zemra::LightVolumeShape shape;
        size_t vertices;
    };
    for (const Case& c :
         {Case{Zemra::LightVolumeShape::kCoarseSphere, 60}, Case{Zemra::LightVolumeShape::kFineSphere, 240},
          Case{Zemra::LightVolumeShape::kPyramid, 18}})
    {
        const std::vector<Vector3f>& triangles = Zemra::GetLightVolumeTriangles(c.shape);
        ASSERT_EQ(triangles.size(), c.vertices);
        // A point of the reach must lie inside every face (on the inner side of its plane).
        const std::vector<Vector3f> reach =
            c.shape == Zemra::LightVolumeShape::kPyramid
                ? std::vector<Vector3f>{{0, 0, 0.001f},
                                        {0.99f, 0.99f, 0.999f},
                                        {-0.99f, 0.99f, 0.999f},
                                        {0, 0, 0.5f}}
                : std::vector<Vector3f>{{1, 0, 0}, {0, -1, 0}, {0.577f, 0.577f, 0.577f}, {0, 0, 0}};
        for (size_t i = 0; i < triangles.size(); i += 3)
        {
            const Vector3f n = Cross(triangles[i + 1] - triangles[i], triangles[i + 2] - triangles[i]);
            for (const Vector3f& p : reach)
                EXPECT_LT(Dot(n, p - triangles[i]), 1e-5f) << static_cast<int>(c.shape) << " face " << i / 3;
        }
    }
}

TEST_F(PrePassTest, LightShapeFacesAndStencilVolumeByReach)
{
    struct Case
    {
        int type;
        Vector3f position;
        float range;
        const char* shape; // the shape's draw: its mesh's index count, or the quad
        int cullMode;      // 1 draws back faces, 2 front faces
        int depthTest;
        bool stencilVolume;
        size_t draws; // with the quad, the camera's final copy of its image is one too
    };
    const Case cases[] = {
        // Clear of both planes: marked first, front faces.
        {Zemra::kLightPoint, Vector3f(0, 0, 30), 2, "VBO.DrawVBO(0,60,", 2, 4, true, 2},
        // Reaching the near plane (the camera is inside): back faces behind the scene.
        {Zemra::kLightPoint, Vector3f(0, 0, 4), 10, "VBO.DrawVBO(0,240,", 1, 5, false, 1},
        {Zemra::kLightSpot, Vector3f(0, 0, 20), 5, "VBO.DrawVBO(0,18,", 2, 4, true, 2},
        // Reaching both planes: a screen quad.
        {Zemra::kLightPoint, Vector3f(0, 0, 10), 2000, "ImmediateEnd(4)", 2, 4, false, 2},
    };
    Material* prePass = NewMaterial(*ShaderFrom(kPrePassShader), "prepass");
    NewQuad("lit", prePass, Vector3f(0, 0, 5));
    Zemra::Camera* camera = NewDeferredCamera();
    camera->SetFar(100);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        Light* light = NewLight(c.type, c.position, c.range);
        Render();
        EXPECT_EQ(Lines(c.shape).size(), c.draws);
        // The marking draw: no layer excluded, compare Always, depth-fail Invert on bit 0x10.
        EXPECT_EQ(ReferencesOf("1,255,16,8,0,0,5"),
                  c.stencilVolume ? std::vector<int>{0xC0} : std::vector<int>{});
        // The light's draw then tests and clears that mark, or tests the object bit alone.
        EXPECT_THAT(ReferencesOf(c.stencilVolume ? "1,144,16,3,1,1,1" : "1,128,255,3,0,0,0"),
                    ::testing::ElementsAre(c.stencilVolume ? 0x90 : 0x80));
        EXPECT_EQ(
            Lines("CreateRasterState(").back().substr(Lines("CreateRasterState(").back().rfind(',') + 1),
            std::to_string(c.cullMode) + ")");
        EXPECT_EQ(Lines("CreateDepthState(").back().substr(Lines("CreateDepthState(").back().find(',') + 1),
                  "0," + std::to_string(c.depthTest) + ")");
        light->GetGameObject().SetActive(false);
    }
}

TEST_F(PrePassTest, ShadowedSpotLightSamplesItsMapAndGivesItBack)
{
    Material* prePass = UseHardShadowsWithACasterMaterial();
    NewQuad("lit", prePass, Vector3f(0, 0, 5)); // casts and receives shadows
    Light* light = NewLight(Zemra::kLightSpot, Vector3f(0, 0, 1), 20);
    NewDeferredCamera();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (int shadowType : {0, 1})
    {
        SCOPED_TRACE(shadowType);
        light->GetShadows().m_Type = shadowType;
        Render();
        RenderTexture* map = GlobalTexture("_ShadowMapTexture");
        if (shadowType == 0)
            EXPECT_EQ(map, nullptr);
        else
        {
            ASSERT_NE(map, nullptr);
            EXPECT_EQ(map->GetColorFormat(), kRTFormatDepth);
        }
        EXPECT_EQ(pool->GetTakenCount(), 0);
    }
}

// With the engine's own "Hidden/Camera-DepthTexture".
TEST_F(PrePassTest, ForwardShadowReceiversCompleteTheDepthUnderAShadowedSun)
{
    Material* opaque = NewMaterial(
        *ShaderFrom("Shader \"Test/ForwardOpaque\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } " +
                    RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ForwardBase\" }") + " } }"),
        "opaque");
    Material* glow = NewMaterial(
        *ShaderFrom("Shader \"Test/ForwardGlow\" { SubShader { Tags { \"RenderType\"=\"Glow\" } " +
                    RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ForwardBase\" }") + " } }"),
        "glow");
    NewQuad("opaque", opaque, Vector3f(0, 0, 5));
    NewQuad("glow", glow, Vector3f(0, 0, 6));
    Light* sun = NewLight(Zemra::kLightDirectional, Vector3f(0, 0, 0), 10);
    NewDeferredCamera();
    struct Case
    {
        int shadowType;
        size_t draws; // two forward objects, plus the opaque one into the depth when the sun casts shadows
    };
    for (const Case& c : {Case{0, 2}, Case{1, 3}})
    {
        SCOPED_TRACE(c.shadowType);
        sun->GetShadows().m_Type = c.shadowType;
        Render();
        EXPECT_EQ(Lines("VBO.DrawVBO").size(), c.draws);
    }
}

TEST_F(PrePassTest, SpotLightUsesTheDefaultCookieWithoutChangingIt)
{
    auto* settings = static_cast<RenderSettings*>(Create(ClassID(RenderSettings)));
    settings->Reset();
    SetGameManager(ManagerContext_RenderSettings, settings);
    auto* cookie = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    EXPECT_TRUE(cookie->InitTexture(16, 16, kTexFormatAlpha8));
    settings->SetSpotCookie(cookie);
    NewQuad("lit", NewMaterial(*ShaderFrom(kPrePassShader), "prepass"), Vector3f(0, 0, 5));
    NewLight(Zemra::kLightSpot, Vector3f(0, 0, 1), 20);
    NewDeferredCamera();
    Render();
    EXPECT_EQ(Lines("VBO.DrawVBO(0,18,").size(), 2u) << "the spot light marked its pyramid and drew";
    // The light's -8 bias is its material slot's: the stored texture keeps its own.
    EXPECT_EQ(cookie->GetSettings().m_MipBias, 0.0f);
}

// The deferred path from cameras valid to store but degenerate to render from, with a shadowed
// light of each kind: the frame runs, the temporary textures go back, and the light passes get
// no NaN in the values the light shader reads.
TEST_F(PrePassTest, DegenerateCamerasRunTheDeferredPathWithoutNaN)
{
    Material* prePass = UseHardShadowsWithACasterMaterial();
    NewQuad("lit", prePass, Vector3f(0, 0, 5));
    for (int type : {Zemra::kLightSpot, Zemra::kLightPoint, Zemra::kLightDirectional})
        NewLight(type, Vector3f(0, 0, 1), 20)->GetShadows().m_Type = 1;
    Zemra::Camera* camera = NewDeferredCamera();
    struct Case
    {
        const char* what;
        float fov, aspect, nearClip, farClip;
    };
    const Case cases[] = {
        {"aspect 0", 60, 0, 0.3f, 1000},
        {"aspect 1e30", 60, 1e30f, 0.3f, 1000},
        {"field of view 180", 180, 4.0f / 3.0f, 0.3f, 1000},
        {"near 1e-10", 60, 4.0f / 3.0f, 1e-10f, 1000},
        {"far 1e30", 60, 4.0f / 3.0f, 0.3f, 1e30f},
    };
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (const Case& c : cases)
    {
        camera->SetFov(c.fov);
        camera->SetAspect(c.aspect);
        camera->SetNear(c.nearClip);
        camera->SetFar(c.farClip);
        Render();
        EXPECT_EQ(pool->GetTakenCount(), 0) << c.what;
        const ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties();
        for (const char* name : {"_LightPos", "_LightDir", "_LightColor"})
        {
            const float* v = global->GetVectorOrDefault(FastPropertyName::Init(name));
            for (int i = 0; i < 4; ++i)
                EXPECT_FALSE(std::isnan(v[i])) << c.what << ": " << name << "[" << i << "]";
        }
        for (const char* name : {"_LightMatrix0", "_World2Shadow"})
        {
            int index = -1;
            ASSERT_TRUE(FindBuiltinMatrixParam(name, &index)) << name;
            const float* m = device->GetBuiltinParamValues().GetMatrix(index);
            for (int i = 0; i < 16; ++i)
                EXPECT_FALSE(std::isnan(m[i])) << c.what << ": " << name << "[" << i << "]";
        }
    }
}
