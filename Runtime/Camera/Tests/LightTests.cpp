// Lights: the component's settings and derived values, the light manager's list, the
// per-camera light culling, the per-object light choice and the forward loop's light passes,
// on the recording device.

#include "Runtime/Camera/Lighting/ForwardLights.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Math/ColorSpace.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

using ::testing::ElementsAre;
using Zemra::Light;
using Zemra::VisibleLightRecord;
using Zemra::VisibleLights;

namespace
{
class LightTest : public QualityRenderTest
{
protected:
    void TearDown() override
    {
        SetActiveColorSpaceProvider(nullptr);
        QualityRenderTest::TearDown();
    }

    Light* NewLight(const char* name, int type, const Vector3f& position = Vector3f(0, 0, 0))
    {
        Zemra::GameObject* go = NewGameObject(name, position);
        auto* light = Add<Light>(go, ClassID(Light));
        light->Reset();
        light->SetType(type);
        light->SetEnabled(true);
        return light;
    }
    std::vector<std::string> Names(const VisibleLights& lights)
    {
        std::vector<std::string> out;
        for (const VisibleLightRecord& record : lights.records)
            out.push_back(record.light->GetGameObject().GetName());
        return out;
    }
    VisibleLights CullFrom(Zemra::Camera& camera)
    {
        Zemra::CullResults results;
        camera.Cull(results);
        return results.lights;
    }
};

int LinearSpace()
{
    return 1;
}

const std::string kLitShader = "Shader \"Test/Lit\" { SubShader { " +
                               RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ForwardBase\" }") +
                               RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ForwardAdd\" }") + " } }";
} // namespace

TEST_F(LightTest, NewLightDefaultsAndDerivedValuesByType)
{
    Light* light = NewLight("l", Zemra::kLightPoint);
    EXPECT_EQ(light->GetRange(), 10.0f);
    EXPECT_EQ(light->GetSpotAngle(), 30.0f);
    EXPECT_EQ(light->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_EQ(light->GetLightmapping(), Zemra::kLightmappingAuto);
    EXPECT_NEAR(light->GetSpotCotangent(), 3.7320508f, 1e-5f);
    EXPECT_NEAR(light->GetSpotSecant(), 1.0352762f, 1e-5f);

    struct Case
    {
        int type;
        int cookieMode;
        int keyword;
    };
    for (const Case& c : {Case{Zemra::kLightPoint, Zemra::kCookiePoint, 3},
                          Case{Zemra::kLightDirectional, Zemra::kCookieNone, 1},
                          Case{Zemra::kLightSpot, Zemra::kCookieSpot, 0}})
    {
        light->SetType(c.type);
        EXPECT_EQ(light->GetCookieMode(), c.cookieMode) << c.type;
        EXPECT_EQ(light->GetKeywordIndex(), c.keyword) << c.type;
    }

    // A directional light without cookie leaves the cookie matrix alone.
    light->SetType(Zemra::kLightDirectional);
    Matrix4x4f out;
    out.SetScale(Vector3f(7, 7, 7));
    light->ComputeCookieMatrix(light->GetWorldToLocalMatrix(), out);
    EXPECT_EQ(out.Get(0, 0), 7.0f);
}

// After the behaviour's part: type, colour, intensity, range, spot angle, cookie size, six
// shadow values, the cookie reference, two bools padded to four bytes, the flare reference,
// render mode, culling mask and lightmapping mode: 92 bytes.
TEST_F(LightTest, StoredFormOrderAndRoundTrip)
{
    Light* light = NewLight("l", Zemra::kLightSpot);
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    light->SetColor(color);
    light->SetRange(7.0f);
    light->GetShadows().m_Type = 2;
    light->SetDrawHalo(true);
    light->SetRenderMode(Zemra::kLightRenderImportant);
    light->SetCullingMask(0x12345678u);
    light->SetLightmapping(Zemra::kLightmappingBakedOnly);
    std::vector<uint8_t> written;
    MemoryCacheWriter sink(written);
    WriteTransfer write(0);
    write.SetOutput(&sink);
    light->TransferWrite(write);
    (void)write.CompleteWriting();
    ASSERT_GE(written.size(), 92u);
    const uint8_t* tail = written.data() + written.size() - 92;
    auto i32 = [&](size_t offset)
    {
        int32_t v;
        std::memcpy(&v, tail + offset, 4);
        return v;
    };
    auto f32 = [&](size_t offset)
    {
        float v;
        std::memcpy(&v, tail + offset, 4);
        return v;
    };
    EXPECT_EQ(i32(0), Zemra::kLightSpot);
    EXPECT_EQ(f32(8), 0.5f);
    EXPECT_EQ(f32(24), 7.0f);
    EXPECT_EQ(i32(36), 2) << "shadow type";
    EXPECT_EQ(f32(48), 0.05f) << "shadow bias";
    EXPECT_EQ(tail[68], 1) << "halo";
    EXPECT_EQ(tail[69], 0) << "lightmapped";
    EXPECT_EQ(i32(80), Zemra::kLightRenderImportant);
    EXPECT_EQ(static_cast<uint32_t>(i32(84)), 0x12345678u);
    EXPECT_EQ(i32(88), Zemra::kLightmappingBakedOnly);

    auto* copy = static_cast<Light*>(Create(ClassID(Light)));
    MemoryCacheReader source(written);
    ReadTransfer read(0);
    read.SetInput(&source, 0, written.size());
    copy->TransferRead(read);
    EXPECT_EQ(read.EndReading(), written.size());
    EXPECT_EQ(copy->GetType(), Zemra::kLightSpot);
    EXPECT_EQ(copy->GetColor()[2], 0.75f);
    EXPECT_EQ(copy->GetCullingMask(), 0x12345678u);
    EXPECT_TRUE(copy->GetDrawHalo());
}

TEST_F(LightTest, ConsistencyClampsAndEffect)
{
    struct Case
    {
        float angle, range;
        float expectedAngle, expectedRange;
        bool effect;
    };
    for (const Case& c : {Case{0.0f, 5.0f, 1.0f, 5.0f, true}, Case{180.0f, 5.0f, 179.0f, 5.0f, true},
                          Case{30.0f, -2.0f, 30.0f, 0.0f, false}})
    {
        for (int type : {Zemra::kLightSpot, Zemra::kLightPoint})
        {
            Light* light = NewLight("l", type);
            light->SetSpotAngle(c.angle);
            light->SetRange(c.range);
            light->GetShadows().m_Bias = 20.0f;
            light->GetShadows().m_Softness = 0.0f;
            light->GetShadows().m_SoftnessFade = 9.0f;
            light->CheckConsistency();
            EXPECT_EQ(light->GetSpotAngle(), c.expectedAngle);
            EXPECT_EQ(light->GetRange(), c.expectedRange);
            EXPECT_EQ(light->HasEffect(), c.effect) << type << " " << c.range;
            EXPECT_EQ(light->GetShadows().m_Bias, 10.0f);
            EXPECT_EQ(light->GetShadows().m_Softness, 1.0f);
            EXPECT_EQ(light->GetShadows().m_SoftnessFade, 5.0f);
        }
    }
}

TEST_F(LightTest, FinalColourInLinearSpaceAndVertexRecordFollowsTheColour)
{
    SetActiveColorSpaceProvider(&LinearSpace);
    Light* light = NewLight("l", Zemra::kLightPoint, Vector3f(1, 2, 3));
    light->SetIntensity(2.0f);
    const float color[4] = {1.5f, 0.04f, 0.5f, 0.5f};
    light->SetColor(color);
    EXPECT_FLOAT_EQ(light->GetFinalColor()[0], std::pow(1.5f, 2.4f) * 2.0f);
    EXPECT_FLOAT_EQ(light->GetFinalColor()[1], 0.04f / 12.92f * 2.0f);
    EXPECT_FLOAT_EQ(light->GetFinalColor()[2], std::pow((0.5f + 0.055f) / 1.055f, 2.4f) * 2.0f);
    EXPECT_FLOAT_EQ(light->GetFinalColor()[3], 1.0f) << "alpha is not converted";

    light->ApplyVertexLight(0, 0.5f);
    EXPECT_TRUE(light->IsVertexLightCurrent());
    Zemra::VertexLightData record;
    light->BuildVertexLight(record);
    EXPECT_EQ(record.position[0], 1.0f);
    EXPECT_EQ(record.position[3], 1.0f);
    EXPECT_FLOAT_EQ(record.quadAtten, 25.0f / 100.0f);
    EXPECT_EQ(record.spotAngle, -1.0f);
    light->SetColor(color);
    EXPECT_FALSE(light->IsVertexLightCurrent()) << "a new colour makes the device record stale";
}

TEST_F(LightTest, UnsupportedTypeIsReportedAndSkipped)
{
    Light* light = NewLight("odd", 7);
    Zemra::Camera* camera = NewCamera("c", 0);
    LogCapture log;
    Zemra::VertexLightData record;
    light->BuildVertexLight(record);
    EXPECT_EQ(record.range, 10.0f) << "colour and range are still filled";
    EXPECT_TRUE(CullFrom(*camera).records.empty());
    size_t reports = 0;
    for (const CapturedLogEntry& entry : log.Entries())
        reports += entry.text.find("Unsupported light type") != std::string::npos;
    EXPECT_EQ(reports, 2u);
}

TEST_F(LightTest, ManagerKeepsEnableOrderAndFiltersByTypeAndLayer)
{
    Light* a = NewLight("a", Zemra::kLightDirectional);
    Light* b = NewLight("b", Zemra::kLightPoint);
    Light* c = NewLight("c", Zemra::kLightDirectional);
    c->SetCullingMask(1u << 3);
    auto names = [](const std::vector<Light*>& lights)
    {
        std::vector<std::string> out;
        for (Light* light : lights)
            out.push_back(light->GetGameObject().GetName());
        return out;
    };
    EXPECT_THAT(names(Zemra::GetLightManager().GetAllLights()), ElementsAre("a", "b", "c"));
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_THAT(names(Zemra::GetLightManager().GetAllLights()), ElementsAre("b", "c", "a"));
    EXPECT_THAT(names(Zemra::GetLightManager().GetLights(Zemra::kLightDirectional, 0)), ElementsAre("a"));
    EXPECT_THAT(names(Zemra::GetLightManager().GetLights(Zemra::kLightDirectional, 3)),
                ElementsAre("c", "a"));
    EXPECT_TRUE(Zemra::GetLightManager().GetLights(Zemra::kLightDirectional, 40).empty());
    b->GetGameObject().Deactivate(0);
    EXPECT_THAT(names(Zemra::GetLightManager().GetAllLights()), ElementsAre("c", "a"));
}

TEST_F(LightTest, MainLightIsTheFirstBrightestImportantDirectional)
{
    Zemra::Camera* camera = NewCamera("cam", 0);
    Light* first = NewLight("first", Zemra::kLightDirectional);
    Light* second = NewLight("second", Zemra::kLightDirectional);
    VisibleLights lights = CullFrom(*camera);
    EXPECT_TRUE(lights.hasMainLight);
    EXPECT_THAT(Names(lights), ElementsAre("first", "second")) << "equal scores: the first wins";
    EXPECT_EQ(lights.numDirectional, 2u);

    // Re-enabling moves a light to the end of the list, and so changes the winner.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_THAT(Names(CullFrom(*camera)), ElementsAre("second", "first"));

    // Shadows count sixteen times; a not-important light never leads.
    first->GetShadows().m_Type = 1;
    first->SetIntensity(0.1f);
    EXPECT_THAT(Names(CullFrom(*camera)), ElementsAre("first", "second"));
    first->SetRenderMode(Zemra::kLightRenderNotImportant);
    second->SetRenderMode(Zemra::kLightRenderNotImportant);
    lights = CullFrom(*camera);
    EXPECT_FALSE(lights.hasMainLight);
    EXPECT_THAT(Names(lights), ElementsAre("second", "first"));
}

TEST_F(LightTest, RecordsAreGroupedAndOffscreenLightsFade)
{
    Zemra::Camera* camera = NewCamera("cam", 0);
    camera->SetFar(100.0f);
    NewLight("pointOn", Zemra::kLightPoint, Vector3f(0, 0, 20));
    NewLight("spotOn", Zemra::kLightSpot, Vector3f(0, 0, 10));
    NewLight("dir", Zemra::kLightDirectional);
    // 60 degree vertical field of view: the bottom plane at z=20 sits at y = -20 tan 30.
    const float bottom = -20.0f * std::tan(3.14159265f / 6.0f);
    const float normalY = std::cos(3.14159265f / 6.0f); // distance per unit of y below the plane
    NewLight("pointOff", Zemra::kLightPoint, Vector3f(0, bottom - 15.0f / normalY, 20));
    NewLight("pointGone", Zemra::kLightPoint, Vector3f(0, bottom - 21.0f / normalY, 20));
    Light* baked = NewLight("baked", Zemra::kLightPoint, Vector3f(0, 0, 5));
    baked->SetActuallyLightmapped(true);
    baked->SetLightmapping(Zemra::kLightmappingBakedOnly);

    const VisibleLights lights = CullFrom(*camera);
    EXPECT_THAT(Names(lights), ElementsAre("dir", "spotOn", "pointOn", "pointOff"));
    EXPECT_EQ(lights.numOnscreenSpot, 1u);
    EXPECT_EQ(lights.numOnscreenPoint, 1u);
    EXPECT_EQ(lights.numOffscreenPoint, 1u);
    const VisibleLightRecord& off = lights.records[3];
    EXPECT_TRUE(off.offScreen);
    EXPECT_FALSE(off.onScreen);
    EXPECT_NEAR(off.fade, 0.5f, 1e-3f);
    EXPECT_EQ(off.screenRect.width, 0.0f);
    const VisibleLightRecord& on = lights.records[2];
    EXPECT_TRUE(on.onScreen);
    EXPECT_GT(on.screenRect.width, 0.0f);
    EXPECT_LE(on.screenRect.x + on.screenRect.width, 1.0f);
    EXPECT_FALSE(on.reachesFar);
    EXPECT_EQ(lights.records[0].screenRect.width, 1.0f);
}

// Each visible node lists the visible lights that reach it; with none visible every list is
// empty and starts at 0.
TEST_F(LightTest, CullingListsTheLightsOfEachVisibleNode)
{
    Zemra::Camera* camera = NewCamera("cam", 0);
    Material* material = NewMaterial(*NewShader("Test/Opaque"), "m");
    Zemra::MeshRenderer* lit = NewQuad("lit", material, Vector3f(0, 0, 10));
    Zemra::MeshRenderer* dark = NewQuad("dark", material, Vector3f(0, 0, 60));
    Zemra::UpdatePendingRenderers();
    Light* lamp = NewLight("lamp", Zemra::kLightPoint, Vector3f(0, 0, 12));
    lamp->SetRange(5.0f);
    auto lists = [&]
    {
        Zemra::CullResults results;
        camera->Cull(results);
        std::vector<std::vector<int>> out;
        for (const Zemra::VisibleNode& node : results.visibleNodes)
        {
            EXPECT_EQ(node.renderer, out.empty() ? static_cast<Zemra::BaseRenderer*>(lit) : dark);
            EXPECT_LE(node.lightIndexStart + node.lightIndexCount, results.lightIndices.size());
            out.emplace_back(results.lightIndices.begin() + node.lightIndexStart,
                             results.lightIndices.begin() + node.lightIndexStart + node.lightIndexCount);
            if (results.lights.records.empty())
                EXPECT_EQ(node.lightIndexStart, 0u);
        }
        return out;
    };
    EXPECT_THAT(lists(), ElementsAre(ElementsAre(0), ElementsAre()));
    lamp->SetEnabled(false);
    EXPECT_THAT(lists(), ElementsAre(ElementsAre(), ElementsAre()));
}

TEST_F(LightTest, SpotBeyondFarAndAutoLightmappedBeyondShadowsAreNotOnScreen)
{
    Zemra::Camera* camera = NewCamera("cam", 0);
    camera->SetFar(30.0f);
    Light* far = NewLight("far", Zemra::kLightSpot, Vector3f(0, 0, 38));
    far->SetRange(10.0f);
    Light* baked = NewLight("baked", Zemra::kLightPoint, Vector3f(0, 0, 20));
    baked->SetActuallyLightmapped(true);
    quality->GetLevels()[0].shadowDistance = 5.0f;

    const VisibleLights lights = CullFrom(*camera);
    ASSERT_THAT(Names(lights), ElementsAre("far", "baked"));
    for (const VisibleLightRecord& record : lights.records)
    {
        EXPECT_FALSE(record.onScreen) << record.light->GetGameObject().GetName();
        EXPECT_EQ(record.screenRect.width, 0.0f);
        EXPECT_FALSE(record.offScreen) << "still in an on-screen group";
    }
    EXPECT_EQ(lights.records[1].lightmapMode, Zemra::kLightmappingAuto);
}

TEST_F(LightTest, ObjectLightIndicesTestBoundsSphereAndLightmaps)
{
    Light* point = NewLight("p", Zemra::kLightPoint, Vector3f(0, 0, 0));
    point->SetRange(1.0f);
    VisibleLights lights;
    VisibleLightRecord record;
    record.light = point;
    record.type = Zemra::kLightPoint;
    record.cullingMask = ~0u;
    record.bounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    lights.records.push_back(record);

    // A small object near the box corner: inside the box, outside the sphere.
    Zemra::VisibleNode node;
    node.worldMatrix.SetTranslate(Vector3f(0.9f, 0.9f, 0.9f));
    const AABB local(Vector3f(0, 0, 0), Vector3f(0.05f, 0.05f, 0.05f));
    const AABB world(Vector3f(0.9f, 0.9f, 0.9f), local.m_Extent);
    auto collect = [&](int type, bool lightmapped, bool dual, uint32_t layer = 1)
    {
        std::vector<int> out;
        Zemra::CollectObjectLightIndices(lights, world, local, node, type, layer, lightmapped, dual, out);
        return out.size();
    };
    EXPECT_EQ(collect(kRendererSprite, false, false), 1u);
    EXPECT_EQ(collect(kRendererMesh, false, false), 0u);
    node.worldMatrix.SetTranslate(Vector3f(0.3f, 0.3f, 0.3f));
    const AABB nearWorld(Vector3f(0.3f, 0.3f, 0.3f), local.m_Extent);
    std::vector<int> out;
    Zemra::CollectObjectLightIndices(lights, nearWorld, local, node, kRendererMesh, 1, false, false, out);
    EXPECT_EQ(out.size(), 1u);

    // An automatic lightmapped light reaches a lightmapped object only with dual lightmaps.
    lights.records[0].lightmapMode = Zemra::kLightmappingAuto;
    EXPECT_EQ(collect(kRendererSprite, true, false), 0u);
    EXPECT_EQ(collect(kRendererSprite, true, true), 1u);
    lights.records[0].cullingMask = 2;
    EXPECT_EQ(collect(kRendererSprite, false, false, 1), 0u);
}

TEST_F(LightTest, LastAutomaticPixelLightFadesIntoTheVertexLights)
{
    VisibleLights lights;
    std::vector<int> indices;
    for (float intensity : {6.0f, 1.0f, 10.0f, 5.0f})
    {
        Light* light = NewLight("p", Zemra::kLightPoint, Vector3f(0, 0, 0));
        light->SetIntensity(intensity);
        VisibleLightRecord record;
        record.light = light;
        record.type = Zemra::kLightPoint;
        record.onScreen = true;
        indices.push_back(static_cast<int>(lights.records.size()));
        lights.records.push_back(record);
    }
    Zemra::VisibleNode node;
    Zemra::ObjectLightOptions options;
    options.maxPixelLights = 2;
    Zemra::ObjectForwardLights block = Zemra::BuildObjectLightBlock(indices.data(), 4, lights, node, options);
    EXPECT_EQ(block.mainLight, nullptr);
    ASSERT_EQ(block.pixelLightCount, 2);
    ASSERT_EQ(block.vertexLightCount, 3);
    auto intensity = [&](size_t i) { return block.lights[i]->light->GetIntensity(); };
    EXPECT_EQ(intensity(0), 10.0f);
    EXPECT_EQ(intensity(1), 6.0f);
    EXPECT_EQ(intensity(2), 6.0f) << "the faded light is also the first vertex light";
    EXPECT_EQ(intensity(3), 5.0f);
    EXPECT_EQ(intensity(4), 1.0f);
    EXPECT_NEAR(block.lastPixelLightFade, 1.0f / 5.001f, 1e-5f);
    EXPECT_EQ(block.lastVertexLightFade, 1.0f);

    // Without an additional-light pass nothing is per pixel; on a lightmapped object the
    // remaining lights are not used at all.
    options.noAdditivePass = true;
    block = Zemra::BuildObjectLightBlock(indices.data(), 4, lights, node, options);
    EXPECT_EQ(block.pixelLightCount, 0);
    EXPECT_EQ(block.vertexLightCount, 4);
    options.lightmapped = true;
    block = Zemra::BuildObjectLightBlock(indices.data(), 4, lights, node, options);
    EXPECT_EQ(block.pixelLightCount + block.vertexLightCount, 0);
}

TEST_F(LightTest, ImportantLightsAreAlwaysPerPixelAndNotImportantOnesFallBack)
{
    VisibleLights lights;
    std::vector<int> indices;
    auto add = [&](int type, int mode)
    {
        Light* light = NewLight("l", type);
        light->SetRenderMode(mode);
        VisibleLightRecord record;
        record.light = light;
        record.type = type;
        record.renderMode = mode;
        record.onScreen = type != Zemra::kLightDirectional;
        indices.push_back(static_cast<int>(lights.records.size()));
        lights.records.push_back(record);
    };
    add(Zemra::kLightDirectional, Zemra::kLightRenderNotImportant);
    for (int i = 0; i < 3; ++i)
        add(Zemra::kLightPoint, Zemra::kLightRenderImportant);
    for (int i = 0; i < 5; ++i)
        add(Zemra::kLightPoint, Zemra::kLightRenderNotImportant);
    Zemra::VisibleNode node;
    Zemra::ObjectLightOptions options;
    options.maxPixelLights = 1;
    const Zemra::ObjectForwardLights block =
        Zemra::BuildObjectLightBlock(indices.data(), static_cast<int>(indices.size()), lights, node, options);
    EXPECT_EQ(block.mainLight, nullptr) << "a not-important directional light is never the main light";
    EXPECT_EQ(block.pixelLightCount, 3);
    EXPECT_EQ(block.vertexLightCount, 4);
    // The directional light and the fifth not-important point light went into the harmonics.
    float energy = 0;
    for (int k = 0; k < 27; ++k)
        energy += std::fabs(block.sh[k]);
    EXPECT_GT(energy, 0.0f);
}

TEST_F(LightTest, ForwardLoopDrawsTheBasePassThenOneAddPassPerPixelLight)
{
    auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
    EXPECT_TRUE(shader->SetScript(kLitShader));
    Material* lit = NewMaterial(*shader, "lit");
    Zemra::Camera* camera = NewCamera("cam", 0);
    NewQuad("near", lit, Vector3f(0, 0, 8));
    NewQuad("far", lit, Vector3f(0, 0, 40));
    NewLight("sun", Zemra::kLightDirectional);
    NewLight("lamp", Zemra::kLightPoint, Vector3f(0, 0, 7))->SetRange(3.0f);
    Zemra::UpdatePendingRenderers();

    Zemra::CullResults results;
    Zemra::RenderLoop& loop = CullAndBuildRecords(*camera, results);
    const auto& records = loop.GetOpaqueObjects();
    std::vector<Zemra::ObjectForwardLights> blocks;
    std::vector<std::string> order;
    for (Zemra::ForwardPassRecord pass :
         Zemra::SelectAndSortForwardPasses(records, true, nullptr, &results, &blocks))
    {
        const uint32_t index = static_cast<uint32_t>(pass);
        const uint32_t mode = (static_cast<uint32_t>(pass >> 32) >> 8) & 0xFF;
        order.push_back(std::string(static_cast<Zemra::Renderer*>(records[index].node->renderer)->GetName()) +
                        (mode == ShaderLab::kLightModeForwardAdd ? " add" : " base"));
    }
    // Base passes come first (first-pass bit), near before far; only the lamp's object adds.
    EXPECT_THAT(order, ElementsAre("near base", "far base", "near add"));
    for (size_t i = 0; i < records.size(); ++i)
    {
        ASSERT_NE(blocks[i].mainLight, nullptr);
        EXPECT_EQ(blocks[i].mainLight->light->GetGameObject().GetName(), std::string("sun"));
    }

    device->ClearLog();
    Zemra::GetRenderManager().RenderCameras();
    int scissors = 0;
    for (const std::string& line : device->Log())
        scissors += line.rfind("SetScissorRect", 0) == 0;
    EXPECT_GE(scissors, 2) << "the clear and the point light's pass";
    // The add pass ran last: its light is the lamp, at its position with w 1.
    int index = -1;
    ASSERT_TRUE(FindBuiltinVectorParam("_WorldSpaceLightPos0", &index));
    const float* position = device->GetBuiltinParamValues().GetVector(index);
    EXPECT_EQ(position[2], 7.0f);
    EXPECT_EQ(position[3], 1.0f);
}

TEST_F(LightTest, FlipRectIsIdentityOnGLUnlessTheProjectionIsFlipped)
{
    RectInt rect{0, 0, 100, 50};
    FlipRectForRenderTarget(rect);
    EXPECT_EQ(rect.y, 0);
    EXPECT_EQ(rect.height, 50);

    device->SetInvertProjectionMatrix(true);
    FlipRectForRenderTarget(rect);
    EXPECT_EQ(rect.y, 718);
    EXPECT_EQ(rect.height, 50);
    RectInt above{0, 740, 100, 50}; // reaches above the top: starts at 0
    FlipRectForRenderTarget(above);
    EXPECT_EQ(above.y, 0);
    EXPECT_EQ(above.height, 28);
    device->SetInvertProjectionMatrix(false);
}
