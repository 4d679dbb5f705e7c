// Shadow maps (size, cascades, casters, the three light types), the forward loop's shadow
// receivers, and the vertex-lit loop, on the recording device.

#include "Runtime/Camera/CameraStartup.h"
#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/Shadows/ForwardShadows.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Camera/Shadows/ShadowMapRendering.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/Camera/Tests/ShadowFadeCases.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "testing/StateStepRun.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using ::testing::ElementsAre;
using Zemra::GetRenderManager;
using Zemra::Light;

namespace
{
const std::string kCasterShader = "Shader \"Test/Caster\" { SubShader { " +
                                  RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ForwardBase\" }") +
                                  RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ShadowCaster\" }") +
                                  " } }";

class ShadowLoopTest : public QualityRenderTest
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
        caps.hasRenderToTexture = true;
        caps.hasRenderToCubemap = true;
        caps.hasNativeShadowMap = false;
        caps.unsupportedRenderTextureFormats = 0;
        caps.videoMemoryMB = 0;
        Level().shadows = 1;
    }
    void TearDown() override
    {
        SetNoShadowKeywords();
        QualityRenderTest::TearDown();
    }
    Shader* ShaderFrom(const std::string& text)
    {
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        EXPECT_TRUE(shader->SetScript(text));
        return shader;
    }
    Light* NewShadowLight(int type, const Vector3f& position, int shadowType)
    {
        Zemra::GameObject* go = NewGameObject("light", position);
        auto* light = Add<Light>(go, ClassID(Light));
        light->Reset();
        light->SetType(type);
        light->GetShadows().m_Type = shadowType;
        light->SetEnabled(true);
        return light;
    }
    Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
    {
        const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
        return m.MultiplyPoint3(p) * (1.0f / w);
    }
    int Count(const std::string& prefix)
    {
        int n = 0;
        for (const std::string& line : device->Log())
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<float> Vector(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        const float* v = device->GetBuiltinParamValues().GetVector(index);
        return std::vector<float>(v, v + 4);
    }
    MinMaxAABB BoundsOf(Zemra::MeshRenderer& renderer)
    {
        const AABB box = renderer.GetWorldAABB();
        return MinMaxAABB(box.GetMin(), box.GetMax());
    }
};
} // namespace

TEST(ShadowMapMath, CascadeSplitsByCount)
{
    struct Case
    {
        int count;
        std::vector<float> fractions;
    };
    const float unset = -7.0f;
    for (const Case& c : {Case{1, {0, 1, unset, unset, unset}}, Case{2, {0, 1.0f / 3, 1, unset, unset}},
                          Case{4, {0, 1.0f / 15, 0.2f, 7.0f / 15, 1}}, Case{3, {0, unset, unset, 1, unset}}})
    {
        float distances[5] = {unset, unset, unset, unset, unset};
        float fractions[5] = {unset, unset, unset, unset, unset};
        CalculateCascadeSplits(c.count, distances, fractions, 1.0f, 31.0f);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(fractions[i], c.fractions[i], 1e-6f) << c.count << " " << i;
            const float expected = c.fractions[i] == unset ? unset : 1.0f + 30.0f * c.fractions[i];
            EXPECT_NEAR(distances[i], expected, 1e-4f) << c.count << " " << i;
        }
    }
}

TEST(ShadowMapMath, MapSizeByLightTypeResolutionAndVideoMemory)
{
    struct Case
    {
        int type;
        int shift;
        float extents;
        float videoMB;
        int maxRT;
        int expected;
    };
    const Case cases[] = {
        {Zemra::kLightDirectional, 0, 0, 512, 4096, 4096}, // p2(int(1024 x 3.8)) = 4096
        {Zemra::kLightDirectional, 0, 0, 256, 4096, 2048}, // less video memory, lower limit
        {Zemra::kLightDirectional, 0, 0, 512, 1024, 1024}, // the device's render-texture limit
        {Zemra::kLightDirectional, 3, 0, 512, 4096, 512},  // resolution level 0 divides by 8
        {Zemra::kLightSpot, 0, 0.1f, 512, 4096, 256},      // p2(2 x 102.4)
        {Zemra::kLightSpot, 3, 0.1f, 512, 4096, 32},
        {Zemra::kLightSpot, 0, 0.001f, 512, 4096, 16}, // the minimum
        // Extents of a light seen by a degenerate camera: no pixels, the minimum.
        {Zemra::kLightSpot, 0, std::numeric_limits<float>::quiet_NaN(), 512, 4096, 16},
        {Zemra::kLightPoint, 0, std::numeric_limits<float>::quiet_NaN(), 512, 4096, 16},
        {Zemra::kLightPoint, 0, 0.5f, 512, 4096, 512},
        {Zemra::kLightPoint, 0, 1.0f, 256, 4096, 512}, // 1024 limited to 512
        {Zemra::kLightPoint, 0, 1.0f, 512, 4096, 1024},
        {Zemra::kLightArea, 0, 1.0f, 512, 4096, 128},
    };
    for (const Case& c : cases)
    {
        const float extents[2] = {c.extents, c.extents};
        EXPECT_EQ(CalculateShadowMapSize(c.type, c.shift, 1024, 768, extents, c.videoMB, c.maxRT, c.maxRT),
                  c.expected)
            << c.type << " " << c.shift << " " << c.extents << " " << c.videoMB;
    }
}

TEST(ShadowMapMath, MemoryBudgetHalvesUntilTheMapFits)
{
    // The size estimates read the device area's caps (their defaults here).
    StateStepRun deviceArea(&Zemra::RegisterGfxDeviceStateStartup, StartupLevel::Core);
    int width = 2048, height = 2048;
    FitShadowMapToMemoryBudget(width, height, kRTFormatDepth, false, 0.0f, 0);
    EXPECT_EQ(width, 2048) << "a device that does not report its memory sets no budget";

    // 2 MB of video memory, 1 MB in use: the map must stay below 30 percent of the rest.
    FitShadowMapToMemoryBudget(width, height, kRTFormatDepth, false, 2.0f, 1024 * 1024);
    const int64_t budget = static_cast<int64_t>((2048 - 1024) * 0.3);
    EXPECT_EQ(width, height);
    EXPECT_LT(RenderTexture::EstimateMemorySize(width, height, 1, kRTFormatDepth, 1, kTexDim2D, false) / 1024,
              budget);
    EXPECT_GE(
        RenderTexture::EstimateMemorySize(width * 2, height * 2, 1, kRTFormatDepth, 1, kTexDim2D, false) /
            1024,
        budget);
}

TEST(ShadowMapMath, CasterSortKeyPacksMaterialMeshTransformAndDepth)
{
    struct Case
    {
        float depth;
        uint64_t depthBits;
    };
    for (const Case& c :
         {Case{-0.5f, 0}, Case{0.0f, 0}, Case{0.5f, 8191}, Case{1.0f, 16383}, Case{3.0f, 16383},
          Case{std::numeric_limits<float>::quiet_NaN(), 0}}) // a caster whose bounds are NaN
        EXPECT_EQ(ShadowCasterSortKey(0, 0, 0, c.depth), c.depthBits) << c.depth;
    const uint64_t key = ShadowCasterSortKey(0xABCDu, 0x12345u, 6, 0.0f);
    EXPECT_EQ(key >> 32, 0xABCDu);
    EXPECT_EQ((key >> 16) & 0xFFFF, 0x2345u);
    EXPECT_EQ((key >> 14) & 3, 2u);
}

TEST(ShadowMapMath, ShadowSettingsResetGivesTheDefaults)
{
    Zemra::ShadowSettings s;
    s.m_Type = 2;
    s.m_Resolution = 3;
    s.m_Strength = 0.2f;
    s.m_Bias = 3;
    s.m_Softness = 8;
    s.m_SoftnessFade = 5;
    s.Reset();
    EXPECT_EQ(s.m_Type, 0);
    EXPECT_EQ(s.m_Resolution, -1);
    EXPECT_EQ(s.m_Strength, 1.0f);
    EXPECT_EQ(s.m_Bias, 0.05f);
    EXPECT_EQ(s.m_Softness, 4.0f);
    EXPECT_EQ(s.m_SoftnessFade, 1.0f);
}

TEST_F(ShadowLoopTest, DirectionalMapCoversItsCastersAndNeedsReceiversAndCasterPasses)
{
    Zemra::Camera* camera = NewCamera("c", 0);
    Light* sun = NewShadowLight(Zemra::kLightDirectional, Vector3f(0, 0, 0), 1);
    Material* caster = NewMaterial(*ShaderFrom(kCasterShader), "caster");
    Material* plain = NewMaterial(*NewShader("Test/Opaque"), "plain");
    Zemra::MeshRenderer* quad = NewQuad("quad", caster, Vector3f(1, 0, 5));
    Zemra::MeshRenderer* other = NewQuad("other", plain, Vector3f(-1, 0, 7));
    Zemra::UpdatePendingRenderers();
    Zemra::CullResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.hasShadowCullData);

    ShadowMapLight input;
    input.light = sun;
    Matrix4x4f matrices[kMaxShadowCascades];
    ShadowCullData data = results.shadowCullData;
    EXPECT_EQ(RenderShadowMap(data, input, MinMaxAABB(), matrices), nullptr) << "no receivers";

    device->ClearLog();
    RenderTexture* map = RenderShadowMap(data, input, BoundsOf(*other), matrices);
    ASSERT_NE(map, nullptr);
    // Resolution level 0 of the quality level: p2(1024 x 3.8) / 8.
    EXPECT_EQ(map->GetWidth(), 512);
    EXPECT_EQ(map->GetColorFormat(), kRTFormatDepth);
    EXPECT_EQ(Count("Clear("), 1);
    EXPECT_GE(Count("SetViewport(1,1,510,510)"), 1) << "one cascade is inset by a texel";
    for (const Vector3f& p : {quad->GetWorldAABB().m_Center, other->GetWorldAABB().m_Center})
    {
        const Vector3f s = Project(matrices[0], p);
        EXPECT_GT(s.x, 0.0f);
        EXPECT_LT(s.x, 1.0f);
        EXPECT_GT(s.y, 0.0f);
        EXPECT_LT(s.y, 1.0f);
        // The depth range fits the casters and receivers exactly: the nearest lies on the near plane.
        EXPECT_GE(s.z, -1e-4f);
        EXPECT_LE(s.z, 1.0f + 1e-4f);
    }
    // The caster lies nearer to the light (which shines along +z) than the receiver.
    EXPECT_LT(Project(matrices[0], quad->GetWorldAABB().m_Center).z,
              Project(matrices[0], other->GetWorldAABB().m_Center).z);
    GetTempRenderTexturePool()->Release(map);

    quad->SetMaterial(0, MaterialPPtr(plain->GetInstanceID()));
    EXPECT_EQ(RenderShadowMap(data, input, BoundsOf(*other), matrices), nullptr) << "no shadow-caster pass";
}

TEST_F(ShadowLoopTest, SpotAndPointMaps)
{
    Zemra::Camera* camera = NewCamera("c", 0);
    Material* caster = NewMaterial(*ShaderFrom(kCasterShader), "caster");
    Zemra::MeshRenderer* quad = NewQuad("quad", caster, Vector3f(0, 0, 5));
    Light* spot = NewShadowLight(Zemra::kLightSpot, Vector3f(0, 0, 0), 1);
    Light* point = NewShadowLight(Zemra::kLightPoint, Vector3f(0, 0, 2), 1);
    Zemra::UpdatePendingRenderers();
    Zemra::CullResults results;
    camera->Cull(results);
    Matrix4x4f matrices[kMaxShadowCascades];
    ShadowCullData data = results.shadowCullData;
    ShadowMapLight input;
    input.projectedExtents[0] = input.projectedExtents[1] = 0.25f;

    input.light = spot;
    RenderTexture* map = RenderShadowMap(data, input, BoundsOf(*quad), matrices);
    ASSERT_NE(map, nullptr);
    const Vector3f onAxis = Project(matrices[0], Vector3f(0, 0, 5));
    EXPECT_NEAR(onAxis.x, 0.5f, 1e-4f);
    EXPECT_NEAR(onAxis.y, 0.5f, 1e-4f);
    EXPECT_EQ(Vector("zemra_LightShadowBias")[0], 0.05f);
    GetTempRenderTexturePool()->Release(map);

    input.light = point;
    GetGraphicsCaps().hasRenderToCubemap = false;
    EXPECT_EQ(RenderShadowMap(data, input, BoundsOf(*quad), matrices), nullptr);
    GetGraphicsCaps().hasRenderToCubemap = true;
    device->ClearLog();
    map = RenderShadowMap(data, input, BoundsOf(*quad), matrices);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(Count("Clear("), 6) << "every face is cleared, also those without casters";
    EXPECT_THAT(Vector("_LightPositionRange"), ElementsAre(0, 0, 2, 0.1f));
    GetTempRenderTexturePool()->Release(map);
}

TEST_F(ShadowLoopTest, ReceiverConstantsByLightType)
{
    Zemra::Camera* camera = NewCamera("c", 0);
    auto* map = static_cast<RenderTexture*>(Create(ClassID(RenderTexture)));
    map->SetWidth(1024);
    map->SetHeight(1024);
    Matrix4x4f worldToShadow;
    worldToShadow.SetScale(Vector3f(2, 3, 4));
    struct Case
    {
        int type;
        bool setsPositionRange;
    };
    for (const Case& c : {Case{Zemra::kLightPoint, true}, Case{Zemra::kLightSpot, false},
                          Case{Zemra::kLightDirectional, false}})
    {
        Light* light = NewShadowLight(c.type, Vector3f(1, 2, 3), 1);
        light->SetRange(4);
        Zemra::SetBuiltinVectorByName("_LightPositionRange", 9, 9, 9, 9);
        Zemra::SetupShadowReceiver(*camera, *light, map, worldToShadow);
        const float d = 1.0f / 2048;
        EXPECT_THAT(Vector("_ShadowOffsets0"), ElementsAre(-d, -d, 0, 0));
        EXPECT_THAT(Vector("_ShadowOffsets3"), ElementsAre(d, d, 0, 0));
        EXPECT_EQ(Vector("_LightPositionRange"), c.setsPositionRange ? std::vector<float>({1, 2, 3, 0.25f})
                                                                     : std::vector<float>({9, 9, 9, 9}))
            << c.type;
        int index = -1;
        ASSERT_TRUE(FindBuiltinMatrixParam("_World2Shadow", &index));
        EXPECT_EQ(device->GetBuiltinParamValues().GetMatrix(index)[10], 4.0f);
        EXPECT_EQ(Vector("_LightShadowData")[0], 0.0f) << "strength 1";
    }
}

// The fade takes the camera's place, field of view and forward direction, the shadow range cut at
// the far plane, the quality level's projection and the light's strength.
TEST_F(ShadowLoopTest, ReceiverFadeFollowsTheCameraTheRangeAndTheStrength)
{
    Zemra::Camera* camera = NewCamera("c", 0, Vector3f(1, 2, 3));
    camera->SetFov(40);
    Light* light = NewShadowLight(Zemra::kLightSpot, Vector3f(0, 0, 0), 1);
    light->GetShadows().m_Strength = 0.75f;
    for (const ShadowFadeCase& c : kShadowFadeCases)
    {
        SCOPED_TRACE(c.far + c.projection);
        camera->SetFar(c.far);
        Level().shadowProjection = c.projection;
        Zemra::SetupShadowReceiver(*camera, *light, nullptr, Matrix4x4f());
        float fade[4], center[4];
        ExpectedShadowFade(c, 0.75f, fade, center);
        EXPECT_EQ(Vector("_LightShadowData"), std::vector<float>(fade, fade + 4));
        EXPECT_EQ(Vector("zemra_LightmapFade"), std::vector<float>(fade, fade + 4));
        EXPECT_EQ(Vector("zemra_ShadowFadeCenterAndType"), std::vector<float>(center, center + 4));
    }
}

TEST_F(ShadowLoopTest, ForwardRunRendersTheMainShadowOnlyWhenShadowsAreOn)
{
    NewCamera("c", 0);
    NewShadowLight(Zemra::kLightDirectional, Vector3f(0, 0, 0), 1);
    Material* caster = NewMaterial(*ShaderFrom(kCasterShader), "caster");
    NewQuad("a", caster, Vector3f(1, 0, 5));
    NewQuad("b", caster, Vector3f(-1, 0, 8));
    Zemra::UpdatePendingRenderers();
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    struct Case
    {
        int shadows;
        float distance;
        int maps;
    };
    for (const Case& c : {Case{1, 50, 1}, Case{0, 50, 0}, Case{1, 0, 0}})
    {
        Level().shadows = c.shadows;
        Level().shadowDistance = c.distance;
        pool.GarbageCollect(0);
        const int created = pool.GetCreatedCount();
        int index = -1;
        ASSERT_TRUE(FindBuiltinMatrixParam("_World2Shadow", &index));
        std::fill(device->GetBuiltinParamValues().GetMatrix(index),
                  device->GetBuiltinParamValues().GetMatrix(index) + 16, 0.0f);
        GetRenderManager().RenderCameras();
        EXPECT_EQ(pool.GetCreatedCount() - created, c.maps) << c.shadows << " " << c.distance;
        EXPECT_EQ(pool.GetTakenCount(), 0) << "the map goes back to the pool after the run";
        EXPECT_EQ(device->GetBuiltinParamValues().GetMatrix(index)[15] != 0.0f, c.maps == 1)
            << "receivers get the world-to-shadow matrix";
    }
}

// Cameras valid to store but degenerate to render from, with a shadowed light of each kind:
// the frame runs, every map goes back to the pool and the matrices given to the receivers
// hold no NaN.
TEST_F(ShadowLoopTest, DegenerateCamerasRenderShadowedFramesWithoutNaN)
{
    Zemra::Camera* camera = NewCamera("c", 0);
    NewShadowLight(Zemra::kLightDirectional, Vector3f(0, 0, 0), 1);
    Light* spot = NewShadowLight(Zemra::kLightSpot, Vector3f(0, 2, 0), 1);
    spot->SetRange(50.0f);
    Light* point = NewShadowLight(Zemra::kLightPoint, Vector3f(0, 0, 6), 1);
    point->SetRange(20.0f);
    Material* caster = NewMaterial(*ShaderFrom(kCasterShader), "caster");
    NewQuad("a", caster, Vector3f(1, 0, 5));
    NewQuad("b", caster, Vector3f(-1, 0, 8));
    Zemra::UpdatePendingRenderers();
    Level().shadows = 2;
    Level().shadowDistance = 50;
    struct Case
    {
        const char* what;
        bool orthographic;
        float fov, aspect, nearClip, farClip, size;
    };
    const Case cases[] = {
        {"aspect 0", false, 60, 0, 0.3f, 1000, 5},
        {"aspect 1e30", false, 60, 1e30f, 0.3f, 1000, 5},
        {"field of view 180", false, 180, 4.0f / 3.0f, 0.3f, 1000, 5},
        {"field of view -60", false, -60, 4.0f / 3.0f, 0.3f, 1000, 5},
        {"far 1e30", false, 60, 4.0f / 3.0f, 0.3f, 1e30f, 5},
        {"near 1e-30", false, 60, 4.0f / 3.0f, 1e-30f, 1000, 5},
        {"near 1e-20", false, 60, 4.0f / 3.0f, 1e-20f, 1000, 5},
        {"near 1e-10", false, 60, 4.0f / 3.0f, 1e-10f, 1000, 5},
        {"near 1e-6", false, 60, 4.0f / 3.0f, 1e-6f, 1000, 5},
        {"near and far a float apart", false, 60, 4.0f / 3.0f, 10, 10.000001f, 5},
        {"orthographic size -5", true, 60, 4.0f / 3.0f, 0.3f, 1000, -5},
        {"orthographic aspect 0", true, 60, 0, 0.3f, 1000, 5},
    };
    int index = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("_World2Shadow", &index));
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    for (int projection : {0, 1})
        for (const Case& c : cases)
        {
            Level().shadowProjection = projection; // close fit, stable fit
            camera->SetOrthographic(c.orthographic);
            camera->SetFov(c.fov);
            camera->SetNear(c.nearClip);
            camera->SetFar(c.farClip);
            camera->SetOrthographicSize(c.size);
            camera->SetAspect(c.aspect);
            std::fill(device->GetBuiltinParamValues().GetMatrix(index),
                      device->GetBuiltinParamValues().GetMatrix(index) + 16, 0.0f);
            GetRenderManager().RenderCameras();
            EXPECT_EQ(pool.GetTakenCount(), 0) << c.what;
            const float* matrix = device->GetBuiltinParamValues().GetMatrix(index);
            for (int i = 0; i < 16; ++i)
                EXPECT_FALSE(std::isnan(matrix[i]))
                    << c.what << ", fit " << projection << ": world-to-shadow [" << i << "]";
        }
}

// A caster whose transform a script left at NaN (a direction normalised from zero, say) next to
// plain ones: the shadowed frame still runs and the plain casters are drawn into the map.
TEST_F(ShadowLoopTest, ACasterAtNaNLeavesTheShadowedFrameRunning)
{
    NewCamera("c", 0);
    NewShadowLight(Zemra::kLightDirectional, Vector3f(0, 0, 0), 1);
    Material* caster = NewMaterial(*ShaderFrom(kCasterShader), "caster");
    NewQuad("a", caster, Vector3f(1, 0, 5));
    Zemra::MeshRenderer* lost = NewQuad("lost", caster, Vector3f(-1, 0, 8));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    lost->GetGameObject().QueryTransform()->SetPosition(Vector3f(nan, 0, nan));
    Zemra::UpdatePendingRenderers();
    Level().shadows = 1;
    Level().shadowDistance = 50;
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    for (int projection : {0, 1})
    {
        Level().shadowProjection = projection;
        GetRenderManager().RenderCameras();
        EXPECT_EQ(pool.GetTakenCount(), 0) << projection;
    }
}

// Shadowed lights valid to set but degenerate to map: spots of the least angle that has an
// effect or a half turn, ranges
// next to nothing, a light inside its caster. Each map's world-to-shadow matrices and the light
// position and range given to receivers hold no NaN.
TEST_F(ShadowLoopTest, DegenerateLightsMapShadowsWithoutNaN)
{
    Zemra::Camera* camera = NewCamera("c", 0);
    Material* caster = NewMaterial(*ShaderFrom(kCasterShader), "caster");
    Zemra::MeshRenderer* quad = NewQuad("quad", caster, Vector3f(0, 0, 5));
    struct Case
    {
        const char* what;
        int type;
        Vector3f position;
        float range, spotAngle;
    };
    const Case cases[] = {
        {"spot angle 0.001", Zemra::kLightSpot, Vector3f(0, 0, 0), 50, 0.001f},
        {"spot angle 179.999", Zemra::kLightSpot, Vector3f(0, 0, 0), 50, 179.999f},
        {"spot angle 180", Zemra::kLightSpot, Vector3f(0, 0, 0), 50, 180},
        {"spot range 1e-3", Zemra::kLightSpot, Vector3f(0, 0, 4.99f), 1e-3f, 30},
        {"spot inside its caster", Zemra::kLightSpot, Vector3f(0, 0, 5), 50, 30},
        {"point range 1e-7", Zemra::kLightPoint, Vector3f(0, 0, 4.99f), 1e-7f, 30},
        {"point inside its caster", Zemra::kLightPoint, Vector3f(0, 0, 5), 20, 30},
    };
    int rangeIndex = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_LightPositionRange", &rangeIndex));
    for (const Case& c : cases)
    {
        Light* light = NewShadowLight(c.type, c.position, 1);
        light->SetRange(c.range);
        light->SetSpotAngle(c.spotAngle);
        Zemra::UpdatePendingRenderers();
        Zemra::CullResults results;
        camera->Cull(results);
        ShadowCullData data = results.shadowCullData;
        ShadowMapLight input;
        input.projectedExtents[0] = input.projectedExtents[1] = 0.25f;
        input.light = light;
        Matrix4x4f matrices[kMaxShadowCascades];
        std::fill(device->GetBuiltinParamValues().GetVector(rangeIndex),
                  device->GetBuiltinParamValues().GetVector(rangeIndex) + 4, 0.0f);
        if (RenderTexture* map = RenderShadowMap(data, input, BoundsOf(*quad), matrices))
        {
            for (int i = 0; i < 16; ++i)
                EXPECT_FALSE(std::isnan(matrices[0][i])) << c.what << ": world-to-shadow [" << i << "]";
            GetTempRenderTexturePool()->Release(map);
        }
        const float* range = device->GetBuiltinParamValues().GetVector(rangeIndex);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(std::isfinite(range[i])) << c.what << ": light position and range [" << i << "]";
        light->SetEnabled(false);
    }
}

TEST(VertexLitPasses, UsablePassByLightModeAndLightmaps)
{
    using namespace ShaderLab;
    struct Case
    {
        int mode;
        bool lightmapped;
        bool rgbm;
        bool usable;
    };
    const Case cases[] = {
        {kLightModeAlways, false, false, true},        {kLightModeAlways, true, true, true},
        {kLightModeVertex, false, false, true},        {kLightModeVertex, true, false, false},
        {kLightModeVertexLM, true, false, true},       {kLightModeVertexLM, true, true, false},
        {kLightModeVertexLM, false, false, false},     {kLightModeVertexLMRGBM, true, true, true},
        {kLightModeVertexLMRGBM, true, false, false},  {kLightModeForwardBase, false, false, false},
        {kLightModeShadowCaster, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zemra::IsPassUsableVertexLit(0, 0, c.mode, c.lightmapped, c.rgbm), c.usable)
            << c.mode << " " << c.lightmapped << " " << c.rgbm;
    EXPECT_FALSE(Zemra::IsPassUsableVertexLit(0, 1, kLightModeAlways, false, false)) << "required option off";
    EXPECT_TRUE(Zemra::IsPassUsableVertexLit(1, 1, kLightModeAlways, false, false));
}

TEST_F(ShadowLoopTest, VertexLitLoopPicksPassesByLightmapState)
{
    auto* settings = static_cast<LightmapSettings*>(Create(ClassID(LightmapSettings)));
    settings->Reset();
    SetGameManager(ManagerContext_LightmapSettings, settings);
    auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
    EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatAlpha8));
    LightmapData entry;
    entry.m_Lightmap = texture;
    settings->SetLightmaps({entry, LightmapData()});

    Shader* vertexLit =
        ShaderFrom("Shader \"Test/VL\" { SubShader { " +
                   RenderTesting::ProgramPass("Tags { \"LightMode\"=\"Vertex\" }") +
                   RenderTesting::ProgramPass("Tags { \"LightMode\"=\"VertexLM\" }") + " } }");
    Shader* forwardOnly =
        ShaderFrom("Shader \"Test/FB\" { SubShader { " +
                   RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ForwardBase\" }") + " } }");
    Zemra::Camera* camera = NewCamera("c", 0);
    Zemra::MeshRenderer* baked = NewQuad("baked", NewMaterial(*vertexLit, "vl"), Vector3f(0, 0, 5));
    baked->SetLightmapIndex(0);
    Zemra::MeshRenderer* noTexture = NewQuad("noTexture", NewMaterial(*vertexLit, "vl2"), Vector3f(0, 0, 6));
    noTexture->SetLightmapIndex(1); // an entry without a lightmap texture counts as unlit
    NewQuad("plain", NewMaterial(*vertexLit, "vl3"), Vector3f(0, 0, 7));
    NewQuad("forward", NewMaterial(*forwardOnly, "fb"), Vector3f(0, 0, 8));
    Zemra::UpdatePendingRenderers();
    Zemra::CullResults results;
    camera->Cull(results);
    camera->GetRenderLoop().BuildRecords(results);

    Zemra::VertexLitLoopState state;
    state.loop = &camera->GetRenderLoop();
    state.records = &camera->GetRenderLoop().GetOpaqueObjects();
    Zemra::PrepareVertexLitPasses(state, true, &results);
    std::vector<std::string> drawn;
    for (Zemra::VertexLitPassRecord pass : state.passes)
    {
        const Zemra::RenderRecord& record = (*state.records)[static_cast<uint32_t>(pass)];
        drawn.push_back(std::string(record.material->GetName()) + ":" +
                        std::to_string(static_cast<uint32_t>(pass >> 32) & 0xFF));
    }
    // The lightmapped object sorts first (lower lightmap index); the forward-only one is not drawn.
    EXPECT_THAT(drawn, ElementsAre("vl:1", "vl2:0", "vl3:0"));
}

TEST_F(ShadowLoopTest, VertexLitMultiPassObjectsNeverShareABatch)
{
    struct Case
    {
        std::string passes;
        int batchedChunks;
        int singleDraws;
    };
    const Case cases[] = {
        {RenderTesting::ProgramPass("Tags { \"LightMode\"=\"Vertex\" }"), 1, 0},
        {RenderTesting::ProgramPass("Tags { \"LightMode\"=\"Vertex\" }") +
             RenderTesting::ProgramPass("Tags { \"LightMode\"=\"Always\" }"),
         0, 4},
    };
    for (const Case& c : cases)
    {
        Shader* shader = ShaderFrom("Shader \"Test/VL\" { SubShader { " + c.passes + " } }");
        Material* material = NewMaterial(*shader, "m");
        Zemra::Camera* camera = NewCamera("c", 0);
        camera->SetRenderingPath(0);
        Zemra::MeshRenderer* a = NewQuad("a", material, Vector3f(0, 0, 5));
        Zemra::MeshRenderer* b = NewQuad("b", material, Vector3f(0, 0, 6));
        Zemra::UpdatePendingRenderers();
        device->ClearLog();
        GetRenderManager().RenderCameras();
        EXPECT_EQ(Count("DynamicVBO.DrawChunk"), c.batchedChunks);
        EXPECT_EQ(Count("VBO.DrawVBO"), c.singleDraws);
        for (Zemra::MeshRenderer* r : {a, b})
            r->GetGameObject().SetActive(false);
        camera->GetGameObject().SetActive(false);
        Zemra::UpdatePendingRenderers();
    }
}

TEST_F(ShadowLoopTest, AdditionalLightsGetMapsOnlyWhenTheirPassSupportsShadows)
{
    struct Case
    {
        std::string addTags;
        int maps;
    };
    const Case cases[] = {{"\"LightMode\"=\"ForwardAdd\" \"SHADOWSUPPORT\"=\"true\"", 1},
                          {"\"LightMode\"=\"ForwardAdd\"", 0}};
    Light* spot = NewShadowLight(Zemra::kLightSpot, Vector3f(0, 0, 0), 1);
    spot->SetRange(20);
    spot->SetRenderMode(Zemra::kLightRenderImportant);
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    for (const Case& c : cases)
    {
        Shader* shader =
            ShaderFrom("Shader \"Test/Add\" { SubShader { " +
                       RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ForwardBase\" }") +
                       RenderTesting::ProgramPass("Tags { " + c.addTags + " }") +
                       RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ShadowCaster\" }") + " } }");
        Material* material = NewMaterial(*shader, "m");
        Zemra::Camera* camera = NewCamera("c", 0);
        Zemra::MeshRenderer* a = NewQuad("a", material, Vector3f(0, 0, 5));
        Zemra::MeshRenderer* b = NewQuad("b", material, Vector3f(0, 0.5f, 8));
        Zemra::UpdatePendingRenderers();
        pool.GarbageCollect(0);
        const int created = pool.GetCreatedCount();
        Zemra::SetBuiltinVectorByName("_ShadowOffsets0", 0, 0, 0, 0);
        GetRenderManager().RenderCameras();
        EXPECT_EQ(pool.GetCreatedCount() - created, c.maps) << c.addTags;
        EXPECT_EQ(pool.GetTakenCount(), 0);
        // The receivers sample the spot map: half-texel offsets of its size.
        EXPECT_EQ(Vector("_ShadowOffsets0")[0] != 0.0f, c.maps == 1) << c.addTags;
        for (Zemra::MeshRenderer* r : {a, b})
            r->GetGameObject().SetActive(false);
        camera->GetGameObject().SetActive(false);
        Zemra::UpdatePendingRenderers();
    }
}
