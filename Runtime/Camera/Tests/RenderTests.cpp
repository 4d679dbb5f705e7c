// Cameras, their order and matrices, culling, render records and the forward loop on a
// recording device.

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/RenderLoops/RenderTargetClear.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/FrameHooks.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <numeric>

#include <cmath>

using ::testing::ElementsAre;
using Zemra::Camera;
using Zemra::GetRenderManager;

namespace
{
std::vector<std::string> PreRenders()
{
    std::vector<std::string> out;
    for (const std::string& line : RenderTesting::MessageLog())
    {
        if (line.find("OnPreRender") != std::string::npos)
            out.push_back(line.substr(0, line.find(' ')));
    }
    return out;
}

// Index of the first log line starting with `prefix` at or after `from`; -1 when none.
int FindLine(const std::vector<std::string>& log, const std::string& prefix, size_t from = 0)
{
    for (size_t i = from; i < log.size(); ++i)
    {
        if (log[i].rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The device's value of the built-in vector `name`.
std::vector<float> BuiltinVector(GfxDevice& device, const char* name)
{
    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
    if (index < 0)
        return std::vector<float>(4, 0.0f);
    const float* v = device.GetBuiltinParamValues().GetVector(index);
    return std::vector<float>(v, v + 4);
}

class CountingRenderable : public Zemra::Renderable
{
public:
    void RenderRenderable(const Zemra::CullResults&) override { ++calls; }
    int calls = 0;
};
} // namespace

TEST_F(RenderTest, CamerasRenderOffscreenFirstThenByDepthInAddOrder)
{
    NewCamera("firstOne", 1);
    NewCamera("zero", 0);
    NewCamera("secondOne", 1);
    Camera* offscreen = NewCamera("offscreen", 5);
    Object* texture = Create(ClassID(RenderTexture));
    offscreen->SetTargetTexture(texture->GetInstanceID());
    EXPECT_EQ(GetRenderManager().GetOffscreenCameraIDs().size(), 1u);

    FrameHooks::RunStage(FrameStage::Render);
    EXPECT_THAT(PreRenders(), ElementsAre("offscreen", "zero", "firstOne", "secondOne"));
}

TEST_F(RenderTest, CameraSwitchedOffInPreCullIsCulledButNotRendered)
{
    Camera* camera = NewCamera("quitter", 0);
    NewCamera("other", 1);
    camera->GetGameObject().QueryComponent<RenderTesting::CameraScript>()->disableCameraOnPreCull = true;
    GetRenderManager().RenderCameras();
    EXPECT_THAT(RenderTesting::MessageLog(), ::testing::Contains("quitter OnPreCull"));
    EXPECT_THAT(PreRenders(), ElementsAre("other"));
    // The removal asked for during the pass is applied after it.
    EXPECT_EQ(GetRenderManager().GetCameraIDs().size(), 1u);
}

TEST_F(RenderTest, ChangesDuringAPassWaitForItsEnd)
{
    Camera* a = NewCamera("a", 0);
    Camera* b = NewCamera("b", 1);
    struct Switcher : CountingRenderable
    {
        Camera* toEnable = nullptr;
        Camera* toDeepen = nullptr;
        void RenderRenderable(const Zemra::CullResults&) override
        {
            toDeepen->SetDepth(5);
            toEnable->SetEnabled(true);
        }
    } switcher;
    Camera* late = NewCamera("late", -1);
    late->SetEnabled(false);
    switcher.toEnable = late;
    switcher.toDeepen = a;
    GetRenderManager().AddRenderable(&switcher, 2000);
    GetRenderManager().RenderCameras();
    GetRenderManager().RemoveRenderable(&switcher);
    EXPECT_THAT(PreRenders(), ElementsAre("a", "b"));
    EXPECT_THAT(GetRenderManager().GetCameraIDs(),
                ElementsAre(late->GetInstanceID(), b->GetInstanceID(), a->GetInstanceID()));
}

TEST_F(RenderTest, PixelRectAspectAndDepthBufferParameters)
{
    Camera* camera = NewCamera("c", 0);
    camera->SetNormalizedViewportRect(Rectf{0.5f, 0, 0.5f, 1});
    const Rectf rect = camera->GetRenderRectangle(true);
    EXPECT_FLOAT_EQ(rect.x, 512);
    EXPECT_FLOAT_EQ(rect.width, 512);
    EXPECT_FLOAT_EQ(rect.height, 768);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f / 3.0f);
    camera->SetNormalizedViewportRect(Rectf{0.8f, 0, 0.5f, 1});
    EXPECT_NEAR(camera->GetRenderRectangle(true).x, 819.2f, 1e-3f);
    EXPECT_NEAR(camera->GetRenderRectangle(true).width, 204.8f, 1e-3f);

    float z[4];
    camera->GetZBufferParams(z);
    EXPECT_NEAR(z[0], -3332.33f, 0.01f);
    EXPECT_NEAR(z[1], 3333.33f, 0.01f);
    EXPECT_NEAR(z[2], -3.33233f, 1e-4f);
    EXPECT_NEAR(z[3], 3.33333f, 1e-4f);

    // RectfToRectInt rounds the edges.
    const RectInt a = RectfToRectInt(Rectf{0.4f, 0.6f, 10.2f, 10.2f});
    EXPECT_EQ(std::vector<int>({a.x, a.y, a.width, a.height}), std::vector<int>({0, 1, 11, 10}));
    const RectInt b = RectfToRectInt(Rectf{-0.6f, 0, 1, 1});
    EXPECT_EQ(std::vector<int>({b.x, b.y, b.width, b.height}), std::vector<int>({-1, 0, 1, 1}));
    // A stored rectangle with NaN or huge edges gives defined, saturated values.
    const RectInt c = RectfToRectInt(Rectf{std::nanf(""), 0, std::nanf(""), 1e30f});
    EXPECT_EQ(std::vector<int>({c.x, c.y, c.width, c.height}), std::vector<int>({0, 0, 0, 2147483647}));

    // A point on the camera plane cannot be projected; one behind has a negative depth.
    Vector3f screen;
    EXPECT_FALSE(camera->WorldToScreenPoint(Vector3f(1, 0, 0), screen));
    EXPECT_TRUE(camera->WorldToScreenPoint(Vector3f(0, 0, -2), screen));
    EXPECT_FLOAT_EQ(screen.z, -2.0f);
}

TEST_F(RenderTest, ExplicitProjectionGivesTheDepthConstantsItsOwnPlanes)
{
    auto vector = [&](const char* name) { return BuiltinVector(*device, name); };
    Camera* camera = NewCamera("c", 0); // near 0.3, far 1000
    Matrix4x4f perspective, orthographic, offCentre;
    perspective.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    orthographic.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 2.0f, 50.0f);
    offCentre.SetFrustum(-1.0f, 3.0f, 1.0f, -1.0f, 1.0f, 100.0f);
    const struct
    {
        const Matrix4x4f* projection; // null: the camera's own
        float n, f;
    } cases[] = {
        {&perspective, 1.0f, 100.0f},
        {&orthographic, 2.0f, 50.0f},
        {&offCentre, 0.3f, 1000.0f}, // skewed: the clip fields stay
        {nullptr, 0.3f, 1000.0f},
    };
    for (const auto& c : cases)
    {
        if (c.projection != nullptr)
            camera->SetProjectionMatrix(*c.projection);
        else
            camera->ResetProjectionMatrix();
        GetRenderManager().RenderCameras();
        const std::vector<float> projection = vector("_ProjectionParams");
        EXPECT_NEAR(projection[1], c.n, c.n * 1e-4f) << (&c - cases);
        EXPECT_NEAR(projection[2], c.f, c.f * 1e-4f) << (&c - cases);
        EXPECT_NEAR(projection[3], 1.0f / c.f, 1e-4f / c.f) << (&c - cases);
        const std::vector<float> zBuffer = vector("_ZBufferParams");
        const float ratio = c.f / c.n;
        EXPECT_NEAR(zBuffer[0], 1.0f - ratio, ratio * 1e-4f) << (&c - cases);
        EXPECT_NEAR(zBuffer[1], ratio, ratio * 1e-4f) << (&c - cases);
        EXPECT_NEAR(zBuffer[3], ratio / c.f, ratio / c.f * 1e-4f) << (&c - cases);
    }
}

TEST_F(RenderTest, TimeConstantsFollowTheLevelTime)
{
    auto* time = static_cast<Zemra::TimeManager*>(Create(ClassID(TimeManager)));
    SetGameManager(ManagerContext_TimeManager, time);
    auto vector = [&](const char* name) { return BuiltinVector(*device, name); };
    using ::testing::FloatNear;
    using ::testing::Pointwise;
    NewCamera("c", 0);

    // A level time of 4 s after a 1 ms frame: the delta times are clamped up to 5 ms.
    time->SetTime(3.999);
    time->SetTime(4.0);
    GetRenderManager().RenderCameras();
    EXPECT_THAT(vector("_Time"), Pointwise(FloatNear(1e-4f), {0.2f, 4.0f, 8.0f, 12.0f}));
    EXPECT_THAT(vector("_SinTime"), Pointwise(FloatNear(1e-4f), {std::sin(0.5f), std::sin(1.0f),
                                                                 std::sin(2.0f), std::sin(4.0f)}));
    EXPECT_THAT(vector("_CosTime"), Pointwise(FloatNear(1e-4f), {std::cos(0.5f), std::cos(1.0f),
                                                                 std::cos(2.0f), std::cos(4.0f)}));
    EXPECT_THAT(vector("_PiTime"),
                Pointwise(FloatNear(1e-4f), {4.0f - 3.1415927f, 8.0f - 2 * 3.1415927f, 12.0f - 3 * 3.1415927f,
                                             16.0f - 5 * 3.1415927f}));
    const std::vector<float> shortFrame = vector("zemra_DeltaTime");
    EXPECT_FLOAT_EQ(shortFrame[0], 0.005f);
    EXPECT_FLOAT_EQ(shortFrame[1], 200.0f);
    EXPECT_GE(shortFrame[2], 0.005f);
    EXPECT_LE(shortFrame[2], 0.2f);
    EXPECT_FLOAT_EQ(shortFrame[3], 1.0f / shortFrame[2]);

    // A long frame is clamped down to 200 ms.
    time->SetTime(9.0);
    GetRenderManager().RenderCameras();
    const std::vector<float> delta = vector("zemra_DeltaTime");
    EXPECT_FLOAT_EQ(delta[0], 0.2f);
    EXPECT_FLOAT_EQ(delta[1], 5.0f);
    SetGameManager(ManagerContext_TimeManager, nullptr);
}

TEST_F(RenderTest, ClearColourGoesToLinearSpace)
{
    Camera* camera = NewCamera("c", 0);
    camera->SetClearFlags(Zemra::kClearSolidColor);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    camera->SetBackgroundColor(grey);
    SetActiveColorSpaceProvider([] { return 1; });
    float linear[4];
    camera->GetClearColor(linear);
    SetActiveColorSpaceProvider(nullptr);
    EXPECT_NEAR(linear[0], 0.214f, 0.001f);
    EXPECT_FLOAT_EQ(linear[3], 1.0f);
    camera->GetClearColor(linear);
    EXPECT_FLOAT_EQ(linear[0], 0.5f);
}

TEST_F(RenderTest, NewCameraDefaultsAndLoadRepairs)
{
    Camera* camera = NewCamera("c", 0);
    EXPECT_FLOAT_EQ(camera->GetFov(), 60);
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.3f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 1000);
    EXPECT_EQ(camera->GetClearFlags(), Zemra::kClearSkybox);
    EXPECT_EQ(camera->GetCullingMask(), 0xFFFFFFFFu);
    EXPECT_THAT(GetFormerFieldNames("Camera", "orthographic"),
                ElementsAre(::testing::StrEq("is ortho graphic")));

    struct Case
    {
        bool orthographic;
        float nearIn, farIn;
        int pathIn;
        float nearOut, farOut;
        int pathOut;
    };
    const Case cases[] = {{false, 0, 0, 7, 0.01f, 0.02f, 2}, {true, -5, -6, -3, -5, -4.99f, -1}};
    for (const Case& c : cases)
    {
        camera->SetOrthographic(c.orthographic);
        camera->SetNear(c.nearIn);
        camera->SetFar(c.farIn);
        camera->SetRenderingPath(c.pathIn);
        camera->CheckConsistency();
        EXPECT_FLOAT_EQ(camera->GetNear(), c.nearOut);
        EXPECT_NEAR(camera->GetFar(), c.farOut, 1e-5f);
        EXPECT_EQ(camera->GetStoredRenderingPath(), c.pathOut);
    }
    // The deferred path needs a high-end device and a perspective camera.
    camera->SetRenderingPath(2);
    EXPECT_EQ(camera->GetRenderingPath(), 1);
}

TEST_F(RenderTest, CullingKeepsNodeOrderAndHonoursTheMaskWithClampedLayers)
{
    Shader* shader = NewShader("Test/Opaque");
    Material* material = NewMaterial(*shader, "m");
    Camera* camera = NewCamera("c", 0);
    Zemra::MeshRenderer* near = NewQuad("near", material, Vector3f(0, 0, 5));
    Zemra::MeshRenderer* behind = NewQuad("behind", material, Vector3f(0, 0, -5));
    Zemra::MeshRenderer* far = NewQuad("far", material, Vector3f(0, 0, 50));
    Zemra::UpdatePendingRenderers();
    (void)behind;

    Zemra::CullResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.valid);
    std::vector<Zemra::BaseRenderer*> visible;
    for (const Zemra::VisibleNode& node : results.visibleNodes)
        visible.push_back(node.renderer);
    EXPECT_THAT(visible, ElementsAre(near, far));

    // A layer outside 0..31 counts as 31 against the mask instead of shifting past it.
    RendererScene& scene = GetRendererScene();
    scene.GetNode(far->GetSceneHandle()).layer = 40;
    scene.GetNode(near->GetSceneHandle()).layer = 3;
    camera->SetCullingMask(1u << 31);
    Zemra::CullResults masked;
    camera->Cull(masked);
    ASSERT_EQ(masked.visibleNodes.size(), 1u);
    EXPECT_EQ(masked.visibleNodes[0].renderer, far);
}

TEST_F(RenderTest, RecordsSplitAtQueue2500AndMaterialQueueWins)
{
    Shader* opaque = NewShader("Test/Opaque");
    Shader* transparent = NewShader("Test/Transparent", "\"Queue\"=\"Transparent\"");
    Material* atLimit = NewMaterial(*opaque, "atLimit");
    atLimit->SetCustomRenderQueue(2500);
    Material* aboveLimit = NewMaterial(*opaque, "aboveLimit");
    aboveLimit->SetCustomRenderQueue(2501);
    Material* glass = NewMaterial(*transparent, "glass");
    Material* forcedOpaque = NewMaterial(*transparent, "forcedOpaque");
    forcedOpaque->SetCustomRenderQueue(2000);
    Camera* camera = NewCamera("c", 0);
    for (Material* m : {atLimit, aboveLimit, glass, forcedOpaque})
        NewQuad(m->GetName(), m, Vector3f(0, 0, 5));
    Zemra::UpdatePendingRenderers();

    Zemra::CullResults results;
    camera->Cull(results);
    camera->GetRenderLoop().BuildRecords(results);
    std::vector<std::string> opaqueNames, transparentNames;
    for (const Zemra::RenderRecord& r : camera->GetRenderLoop().GetOpaqueObjects())
        opaqueNames.push_back(r.material->GetName());
    for (const Zemra::RenderRecord& r : camera->GetRenderLoop().GetTransparentObjects())
        transparentNames.push_back(r.material->GetName());
    EXPECT_THAT(opaqueNames, ElementsAre("atLimit", "forcedOpaque"));
    EXPECT_THAT(transparentNames, ElementsAre("aboveLimit", "glass"));
}

TEST_F(RenderTest, MissingMaterialDrawsWithTheDefaultMaterial)
{
    Camera* camera = NewCamera("c", 0);
    NewQuad("bare", nullptr, Vector3f(0, 0, 5));
    Zemra::UpdatePendingRenderers();
    Zemra::CullResults results;
    camera->Cull(results);
    camera->GetRenderLoop().BuildRecords(results);
    const auto& records = camera->GetRenderLoop().GetOpaqueObjects();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].material, Material::GetDefault());
    // Without a name map the default material falls back to the error shader.
    EXPECT_EQ(records[0].shader, Shader::GetDefault());
}

// A replacement shader whose subshaders answer the "RenderType" tags "Opaque" (one pass) and
// "Glow" (two): each object draws with the subshader of its own shader's value; one whose
// shader has no such tag, or whose material is missing (the default material's shader has
// none), is left out, unless no tag is asked for (subshader 0 for all).
TEST_F(RenderTest, ReplacementDrawsEachSlotWithTheSubShaderOfItsTag)
{
    auto* replacement = static_cast<Shader*>(Create(ClassID(Shader)));
    EXPECT_TRUE(replacement->SetScript(
        "Shader \"Test/Replacement\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } " +
        RenderTesting::ProgramPass() + " } SubShader { Tags { \"RenderType\"=\"Glow\" } " +
        RenderTesting::ProgramPass() + RenderTesting::ProgramPass() + " } }"));
    NewQuad("solid", NewMaterial(*NewShader("Test/Solid", "\"RenderType\"=\"Opaque\""), "solid"),
            Vector3f(0, 0, 5));
    NewQuad("glow", NewMaterial(*NewShader("Test/Glow", "\"RenderType\"=\"Glow\""), "glow"),
            Vector3f(0, 0, 6));
    NewQuad("plain", NewMaterial(*NewShader("Test/Plain"), "plain"), Vector3f(0, 0, 7));
    NewQuad("bare", nullptr, Vector3f(0, 0, 8));
    Camera* camera = NewCamera("c", 0);
    Zemra::UpdatePendingRenderers();
    Zemra::CullResults results;
    Zemra::RenderLoop& loop = CullAndBuildRecords(*camera, results);
    ASSERT_EQ(loop.GetOpaqueObjects().size(), 4u);
    auto draws = [&](auto draw)
    {
        device->ClearLog();
        draw();
        const std::vector<std::string>& log = device->Log();
        return std::count_if(log.begin(), log.end(),
                             [](const std::string& line) { return line.rfind("VBO.DrawVBO", 0) == 0; });
    };
    EXPECT_EQ(draws(
                  [&] {
                      Zemra::RenderSceneShaderReplacement(loop, loop.GetOpaqueObjects(), *replacement,
                                                          "RenderType");
                  }),
              3)
        << "the records: solid once, glow twice";
    EXPECT_EQ(draws([&] { Zemra::RenderSceneShaderReplacement(loop, results, *replacement, "RenderType"); }),
              3)
        << "the visible nodes alike";
    EXPECT_EQ(
        draws([&] { Zemra::RenderSceneShaderReplacement(loop, loop.GetOpaqueObjects(), *replacement, ""); }),
        4)
        << "no tag: every slot with subshader 0";
}

// Each record draws every pass of its own shader, however many shaders the list mixes: twice
// round a dozen shaders of one to three passes, no neighbours alike.
TEST_F(RenderTest, ForwardPassesFollowEachRecordsOwnShader)
{
    constexpr int kShaders = 12;
    std::vector<Material*> materials;
    for (int k = 0; k < kShaders; ++k)
    {
        const std::string name = "Test/Passes" + std::to_string(k);
        materials.push_back(NewMaterial(*NewShader(name, "", 1 + k % 3), name.c_str()));
    }
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < kShaders; ++k)
            NewQuad(materials[static_cast<size_t>(k)]->GetName(), materials[static_cast<size_t>(k)],
                    Vector3f(0, 0, 5.0f + static_cast<float>(round * kShaders + k)));
    Camera* camera = NewCamera("c", 0);
    Zemra::UpdatePendingRenderers();
    Zemra::CullResults results;
    Zemra::RenderLoop& loop = CullAndBuildRecords(*camera, results);
    const auto& records = loop.GetOpaqueObjects();
    ASSERT_EQ(records.size(), 2u * kShaders);
    std::vector<std::vector<int>> passes(records.size());
    for (Zemra::ForwardPassRecord pass : Zemra::SelectAndSortForwardPasses(records, true))
        passes[static_cast<uint32_t>(pass)].push_back(static_cast<int>((pass >> 32) & 0xff));
    for (size_t i = 0; i < records.size(); ++i)
    {
        const std::string name = records[i].material->GetName();
        const int k = std::stoi(name.substr(name.find_first_of("0123456789")));
        std::vector<int> expected(static_cast<size_t>(1 + k % 3));
        std::iota(expected.begin(), expected.end(), 0);
        std::sort(passes[i].begin(), passes[i].end());
        EXPECT_EQ(passes[i], expected) << name;
    }
}

TEST_F(RenderTest, TransparentDrawsBackToFrontAndOpaqueBatchesByKey)
{
    Shader* transparent = NewShader("Test/Transparent", "\"Queue\"=\"Transparent\"");
    Shader* opaque = NewShader("Test/Opaque");
    Material* glassA = NewMaterial(*transparent, "glassA");
    Material* glassB = NewMaterial(*transparent, "glassB");
    Material* stone = NewMaterial(*opaque, "stone");
    Camera* camera = NewCamera("c", 0);
    // The back-to-front order alternates the materials, so no two glasses batch.
    NewQuad("mid", glassB, Vector3f(0, 0, 10));
    NewQuad("nearest", glassA, Vector3f(0, 0, 5));
    NewQuad("farthest", glassA, Vector3f(0, 0, 20));
    NewQuad("stone1", stone, Vector3f(0, 0, 8));
    NewQuad("stone2", stone, Vector3f(0, 0, 30));
    Zemra::UpdatePendingRenderers();

    Zemra::CullResults results;
    camera->Cull(results);
    Zemra::RenderLoop& loop = camera->GetRenderLoop();
    loop.BuildRecords(results);
    const auto& records = loop.GetTransparentObjects();
    std::vector<std::string> order;
    for (Zemra::ForwardPassRecord pass : Zemra::SelectAndSortForwardPasses(records, false))
        order.push_back(
            static_cast<Zemra::Renderer*>(records[static_cast<uint32_t>(pass)].node->renderer)->GetName());
    EXPECT_THAT(order, ElementsAre("farthest", "mid", "nearest"));

    // Both stones share material, shader and pass: one pass set-up, one dynamic batch.
    device->ClearLog();
    GetRenderManager().RenderCameras();
    const std::vector<std::string>& log = device->Log();
    const int firstClear = FindLine(log, "Clear(");
    const int transparentStart = FindLine(log, "SetShadersThreadable", static_cast<size_t>(firstClear));
    int passSetups = 0;
    int chunks = 0;
    for (size_t i = static_cast<size_t>(firstClear); i < log.size(); ++i)
    {
        chunks += log[i].rfind("DynamicVBO.DrawChunk", 0) == 0;
        passSetups += log[i].rfind("SetShadersThreadable", 0) == 0;
    }
    EXPECT_GE(transparentStart, 0);
    EXPECT_EQ(chunks, 1) << "the two stones batch; the three glasses draw alone";
    EXPECT_EQ(passSetups, 1 + 3) << "one for the stones, one per transparent state change";
}

// Many renderers sharing more materials than the record build keeps at hand (instance IDs
// that fall on one slot), some with queues of their own, one whose shader is gone (the error
// shader stands in), empty slots and one naming a shader (the default material stands in):
// each record holds what its own slot resolves to.
TEST_F(RenderTest, RecordsHoldWhatEachSlotResolvesTo)
{
    Shader* opaque = NewShader("Test/Opaque");
    Shader* transparent = NewShader("Test/Transparent", "\"Queue\"=\"Transparent\"");
    Shader* doomed = NewShader("Test/Doomed");
    std::vector<Material*> materials;
    for (int m = 0; m < 100; ++m)
    {
        Material* material = NewMaterial(m % 2 == 0 ? *opaque : *transparent, "shared");
        if (m % 5 == 0)
            material->SetCustomRenderQueue(1000 + 100 * m);
        materials.push_back(material);
    }
    materials.push_back(NewMaterial(*doomed, "orphan"));
    Delete(doomed);
    materials.push_back(nullptr);
    Camera* camera = NewCamera("c", 0);
    std::vector<Zemra::MeshRenderer*> renderers;
    for (int r = 0; r < 300; ++r)
    {
        Material* material = materials[static_cast<size_t>(r * 7) % materials.size()];
        renderers.push_back(NewQuad("quad", material, Vector3f(0, 0, 5.0f + static_cast<float>(r % 50))));
    }
    renderers.back()->SetMaterial(0, MaterialPPtr(opaque->GetInstanceID()));
    Zemra::UpdatePendingRenderers();

    Zemra::CullResults results;
    camera->Cull(results);
    Zemra::RenderLoop& loop = camera->GetRenderLoop();
    loop.BuildRecords(results);
    std::map<const Zemra::VisibleNode*, const Zemra::RenderRecord*> recordOf;
    for (const auto* list : {&loop.GetOpaqueObjects(), &loop.GetTransparentObjects()})
        for (const Zemra::RenderRecord& record : *list)
            EXPECT_TRUE(recordOf.emplace(record.node, &record).second) << "one record per one-slot renderer";
    ASSERT_EQ(results.visibleNodes.size(), renderers.size());
    for (const Zemra::VisibleNode& node : results.visibleNodes)
    {
        Material* expected = Zemra::ResolveMaterialReference(node.renderer->GetMaterial(0));
        if (expected == nullptr)
            expected = Material::GetDefault();
        const auto found = recordOf.find(&node);
        ASSERT_EQ(found != recordOf.end(), expected != nullptr);
        if (expected == nullptr)
            continue;
        const Zemra::RenderRecord& record = *found->second;
        EXPECT_EQ(record.material, expected);
        EXPECT_EQ(record.shader, expected->GetShader());
        EXPECT_EQ(record.queue, expected->GetRenderQueue());
    }
}

TEST_F(RenderTest, SkyboxDrawsBetweenOpaqueAndTransparent)
{
    Shader* opaque = NewShader("Test/Opaque");
    Shader* transparent = NewShader("Test/Transparent", "\"Queue\"=\"Transparent\"");
    Material* stone = NewMaterial(*opaque, "stone");
    Material* glass = NewMaterial(*transparent, "glass");
    Material* sky = NewMaterial(*NewShader("Test/Sky"), "sky");
    auto* settings = static_cast<RenderSettings*>(Create(ClassID(RenderSettings)));
    settings->SetSkyboxMaterial(sky);
    SetGameManager(ManagerContext_RenderSettings, settings);
    NewCamera("c", 0);
    NewQuad("stone", stone, Vector3f(0, 0, 8));
    NewQuad("glass", glass, Vector3f(0, 0, 6));
    Zemra::UpdatePendingRenderers();
    device->ClearLog();
    GetRenderManager().RenderCameras();
    const std::vector<std::string>& log = device->Log();
    const int opaqueDraw = FindLine(log, "VBO.DrawVBO");
    const int sky_ = FindLine(log, "ImmediateBegin");
    ASSERT_GE(opaqueDraw, 0);
    ASSERT_GT(sky_, opaqueDraw);
    EXPECT_GT(FindLine(log, "VBO.DrawVBO", static_cast<size_t>(sky_)), sky_);
}

TEST_F(RenderTest, ForwardAddPassesNeedPixelLights)
{
    const std::string text = "Shader \"Test/Lit\" { SubShader { " +
                             RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ForwardBase\" }") +
                             RenderTesting::ProgramPass("Tags { \"LightMode\"=\"ForwardAdd\" }") + " } }";
    auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
    EXPECT_TRUE(shader->SetScript(text));
    Material* material = NewMaterial(*shader, "lit");
    Zemra::VisibleNode node;
    Zemra::RenderRecord record;
    record.material = material;
    record.shader = shader;
    record.node = &node;
    record.queue = 2000;
    const auto passes = Zemra::SelectAndSortForwardPasses({record}, true);
    ASSERT_EQ(passes.size(), 1u);
    const uint32_t high = static_cast<uint32_t>(passes[0] >> 32);
    EXPECT_EQ((high >> 8) & 0xFF, static_cast<uint32_t>(ShaderLab::kLightModeForwardBase));
    EXPECT_NE(high & (1u << 24), 0u);
    EXPECT_EQ(high & (1u << 25), 0u);
}

TEST_F(RenderTest, RenderablesAreCalledOncePerFrameWithinTheQueueRange)
{
    Shader* opaque = NewShader("Test/Opaque");
    Shader* transparent = NewShader("Test/Transparent", "\"Queue\"=\"Transparent\"");
    NewQuad("stone", NewMaterial(*opaque, "stone"), Vector3f(0, 0, 8));
    NewQuad("glass", NewMaterial(*transparent, "glass"), Vector3f(0, 0, 6));
    NewCamera("c", 0);
    Zemra::UpdatePendingRenderers();
    CountingRenderable background, halo, beyond;
    GetRenderManager().AddRenderable(&background, 1000);
    GetRenderManager().AddRenderable(&halo, 3000);
    GetRenderManager().AddRenderable(&beyond, 5000);
    GetRenderManager().RenderCameras();
    GetRenderManager().RemoveRenderable(&background);
    GetRenderManager().RemoveRenderable(&halo);
    GetRenderManager().RemoveRenderable(&beyond);
    EXPECT_EQ(background.calls, 1);
    EXPECT_EQ(halo.calls, 1);
    EXPECT_EQ(beyond.calls, 0);
}

TEST_F(RenderTest, PerObjectScaleCarriesTheLODFadeAndOnlyAFadeOfExactly0999LeavesItsKeywordOff)
{
    const int keyword = ShaderKeyword::Create("ENABLE_LOD_FADE");
    struct Case
    {
        float fade;
        bool on;
    };
    for (const Case& c : {Case{0.999f, false}, Case{1.0f, true}, Case{0.0f, true}, Case{0.5f, true}})
    {
        Zemra::SetInverseScaleAndLODFade(*device, c.fade, 0.25f);
        const float* scale = device->GetBuiltinParamValues().scale;
        EXPECT_THAT(std::vector<float>(scale, scale + 4), ElementsAre(0, 0, c.fade, 0.25f)) << c.fade;
        EXPECT_EQ(((ShaderLab::GetPassRenderContext().keywords >> keyword) & 1) != 0, c.on) << c.fade;
    }
}

namespace
{
// "SetDepthState(#n)" of the depth state the clear shader's pass made.
std::string ClearPassDepthState(int pass)
{
    const ShaderLab::RuntimeSubShader* clear = ShaderLab::GetClearShader()->GetActiveSubShader();
    const auto* state = reinterpret_cast<const RecordedStateObject*>(
        clear->GetPass(pass)->m_State.GetDeviceStates().front().depth);
    return "SetDepthState(#" + std::to_string(state->ordinal) + ")";
}
} // namespace

// A device whose clear cannot keep to part of the target gets the clear shader's quad over a
// partial viewport: pass (flags & 7), in the clear colour, on the far plane, with the device's
// matrices as they were afterwards.
TEST_F(RenderTest, PartialViewportsAreClearedWithTheClearShaderWhereTheDeviceCannot)
{
    const float blue[4] = {0, 0, 1, 1};
    device->SetViewport(32, 0, 32, 64);
    device->ClearLog();
    Zemra::ClearRenderTarget(7, blue, 1.0f, 0);
    EXPECT_THAT(device->Calls("Clear"), ElementsAre("Clear(7,[0 0 1 1],1,0)")) << "the device's clear serves";

    GetGraphicsCaps().clearServesPartialViewport = false;
    Matrix4x4f before;
    before.SetTranslate(Vector3f(3, 4, 5));
    struct Case
    {
        int flags;
        int pass;
    };
    for (const Case& c : {Case{7, 7}, Case{1, 1}, Case{2, 2}, Case{4, 4}, Case{8, 0}, Case{15, 7}})
    {
        SCOPED_TRACE(c.flags);
        device->SetWorldMatrix(before.GetPtr());
        device->SetViewMatrix(before.GetPtr());
        device->SetProjectionMatrix(before.GetPtr());
        device->ClearLog();
        Zemra::ClearRenderTarget(c.flags, blue, 1.0f, 0);
        EXPECT_TRUE(device->Calls("Clear").empty());
        EXPECT_THAT(device->Calls("SetDepthState"), ElementsAre(ClearPassDepthState(c.pass)));
        EXPECT_THAT(device->Calls("ImmediateColor"), ElementsAre("ImmediateColor(0,0,1,1)"));
        EXPECT_THAT(device->Calls("ImmediateEnd"), ElementsAre("ImmediateEnd(4)"));
        for (const float* matrix :
             {device->GetWorldMatrix(), device->GetViewMatrix(), device->GetProjectionMatrix()})
            EXPECT_TRUE(std::equal(matrix, matrix + 16, before.GetPtr()));
    }
    GetGraphicsCaps().clearServesPartialViewport = true;
}

namespace
{
class MetalClearQuadTest : public RenderTest
{
protected:
    void ProvideAreas() override
    {
        RegisterMetalStateStartup();
        RenderTest::ProvideAreas();
    }
};
} // namespace

TEST_F(MetalClearQuadTest, TheMetalDevicesClearQuadIsFilledWhileTheCameraClassesRun)
{
    EXPECT_TRUE(HasMetalClearQuadFunction());
}

TEST_F(RenderTest, WithoutTheMetalAreaTheCameraClassesKeepNoClearQuad)
{
    EXPECT_FALSE(HasMetalClearQuadFunction());
}

// Transforms valid to store but degenerate to bound: mirrored, flattened to a plane or a line,
// turned by a quaternion that is not a unit one or is all zero. Each stands in view and is
// kept by the culling; the same one behind the camera is culled.
TEST_F(RenderTest, DegenerateTransformsInViewAreKeptAndBehindTheCameraCulled)
{
    Shader* shader = NewShader("Test/Opaque");
    Material* material = NewMaterial(*shader, "m");
    Camera* camera = NewCamera("c", 0);
    struct Case
    {
        const char* what;
        Vector3f scale;
        Quaternionf rotation;
    };
    const Case cases[] = {
        {"mirrored in x", Vector3f(-1, 1, 1), Quaternionf(0, 0, 0, 1)},
        {"mirrored in all three", Vector3f(-2, -2, -2), Quaternionf(0, 0, 0, 1)},
        {"flat in x", Vector3f(0, 1, 1), Quaternionf(0, 0, 0, 1)},
        {"flat in x and y", Vector3f(0, 0, 1), Quaternionf(0, 0, 0, 1)},
        {"scaled to a point", Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1)},
        {"a quaternion of length 3", Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 3)},
        {"a turned quaternion of length 2", Vector3f(1, 1, 1), Quaternionf(0, 1.4142135f, 0, 1.4142135f)},
        {"the zero quaternion", Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Zemra::MeshRenderer* ahead = NewQuad(c.what, material, Vector3f(0.3f, -0.2f, 5));
        Zemra::MeshRenderer* behind = NewQuad(c.what, material, Vector3f(0.3f, -0.2f, -5));
        for (Zemra::MeshRenderer* renderer : {ahead, behind})
        {
            Zemra::Transform* t = renderer->GetGameObject().QueryTransform();
            t->SetLocalScale(c.scale);
            t->SetRotation(c.rotation);
        }
        Zemra::UpdatePendingRenderers();
        Zemra::CullResults results;
        camera->Cull(results);
        ASSERT_TRUE(results.valid) << c.what;
        bool aheadVisible = false, behindVisible = false;
        for (const Zemra::VisibleNode& node : results.visibleNodes)
        {
            aheadVisible |= node.renderer == ahead;
            behindVisible |= node.renderer == behind;
        }
        EXPECT_TRUE(aheadVisible) << c.what << ": in view";
        EXPECT_FALSE(behindVisible) << c.what << ": behind the camera";
        const AABB bounds = ahead->GetWorldAABB();
        EXPECT_TRUE(std::isfinite(bounds.m_Center.x) && std::isfinite(bounds.m_Center.z) &&
                    std::isfinite(bounds.m_Extent.x) && std::isfinite(bounds.m_Extent.y) &&
                    std::isfinite(bounds.m_Extent.z))
            << c.what;
        ahead->GetGameObject().SetActive(false);
        behind->GetGameObject().SetActive(false);
    }
}
