// Levels of detail (selection and registration), projectors (repairs, queue, matrices and the
// renderers they draw on), lens flares (texture layouts, entries, visibility and quads) and
// image filters (order, the texture chain of a stage, the full-screen copy).

#include "Runtime/Camera/Culling/LODGroup.h"
#include "Runtime/Camera/Effects/LensFlare.h"
#include "Runtime/Camera/Effects/Projector.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/ImageFilters.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GameCode/RaycastInterface.h"
#include "Runtime/GfxDevice/VBO.h"
#include "testing/LogCapture.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

using namespace Zemra;

namespace
{
int CountLines(const std::vector<std::string>& log, const std::string& prefix)
{
    int count = 0;
    for (const std::string& line : log)
        count += line.rfind(prefix, 0) == 0;
    return count;
}
} // namespace

// ---- Levels of detail -------------------------------------------------------------------

namespace
{
struct LODCase
{
    const char* what;
    std::vector<float> heights;
    float transition;
    int maximumLevel;
    bool orthographic;
    float distanceOrSize; // camera distance, or orthographic size
    uint8_t mask;
    float fade;
};
} // namespace

TEST(LODSelection, MasksAndFadesFollowDistanceBiasAndLevels)
{
    // Size 1, a 60 degree camera, bias 1: LOD i is used closer than 1 / (h_i * 2 tan 30).
    const std::vector<float> three{0.6f, 0.3f, 0.1f};
    const LODCase cases[] = {
        {"near: LOD 0", three, 0, 0, false, 1.0f, 0b1, 1.0f},
        {"just inside LOD 0", three, 0, 0, false, 1.44f, 0b1, 1.0f},
        {"just past LOD 0", three, 0, 0, false, 1.45f, 0b10, 1.0f},
        {"LOD 2", three, 0, 0, false, 8.0f, 0b100, 1.0f},
        {"beyond the last LOD: culled", three, 0, 0, false, 8.7f, 0, 0.0f},
        {"maximum level 1 skips LOD 0", three, 0, 1, false, 1.0f, 0b10, 1.0f},
        {"maximum level past the LODs", {0.6f, 0.3f}, 0, 2, false, 1.0f, 0, 0.0f},
        {"no LODs: culled", {}, 0, 0, false, 0.5f, 0, 0.0f},
        {"inside the cross-fade band", three, 0.1f, 0, false, 1.3f, 0b11, 0.497f},
        {"before the cross-fade band", three, 0.1f, 0, false, 1.0f, 0b1, 1.0f},
        // Orthographic: k = 2 x size, compared with the distances without a cull test.
        {"orthographic LOD 0", three, 0, 0, true, 0.8f, 0b1, 1.0f},
        {"orthographic LOD 1", three, 0, 0, true, 1.0f, 0b10, 1.0f},
        {"orthographic past every LOD", three, 0, 0, true, 6.0f, 0, 0.0f},
    };
    for (const LODCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        LODGroupManager manager;
        manager.SetMaximumLODLevel(c.maximumLevel);
        LODGroup group(kMemBaseObject, CreateDefault);
        for (float height : c.heights)
        {
            LOD lod;
            lod.screenRelativeHeight = height;
            group.GetLODs().push_back(lod);
        }
        group.m_ScreenRelativeTransitionHeight = c.transition;
        manager.AddLODGroup(group, Vector3f(0, 0, 0), 1.0f);
        EXPECT_EQ(group.GetLODGroupIndex(), 1);
        LODParameters parameters;
        parameters.isOrthographic = c.orthographic;
        parameters.fieldOfView = 60.0f;
        parameters.orthoSize = c.distanceOrSize;
        parameters.worldCameraPosition = Vector3f(0, 0, c.orthographic ? 50.0f : c.distanceOrSize);
        uint8_t masks[2] = {0xFF, 0xFF};
        float fades[2] = {-1, -1};
        manager.CalculateLODMasks(parameters, masks, fades);
        EXPECT_EQ(masks[0], 0) << "entry 0 is never selected";
        EXPECT_EQ(masks[1], c.mask);
        EXPECT_NEAR(fades[1], c.fade, 2e-3f);
    }
}

TEST(LODSelection, BiasScalesTheDistances)
{
    LODGroupManager manager;
    LODGroup group(kMemBaseObject, CreateDefault);
    LOD lod;
    lod.screenRelativeHeight = 0.6f;
    group.GetLODs() = {lod, lod};
    group.GetLODs()[1].screenRelativeHeight = 0.3f;
    manager.AddLODGroup(group, Vector3f(0, 0, 0), 2.0f);
    EXPECT_NEAR(manager.GetEntry(1).distances[0], 2.0f / 0.6f, 1e-5f);
    EXPECT_NEAR(manager.GetEntry(1).maxDistanceSqr, (2.0f / 0.3f) * (2.0f / 0.3f), 1e-3f);
    LODParameters parameters;
    parameters.worldCameraPosition = Vector3f(0, 0, 4.0f);
    uint8_t masks[2];
    float fades[2];
    manager.CalculateLODMasks(parameters, masks, fades);
    EXPECT_EQ(masks[1], 0b10);
    manager.SetLODBias(2.0f);
    manager.CalculateLODMasks(parameters, masks, fades);
    EXPECT_EQ(masks[1], 0b1) << "a larger bias keeps the detailed level twice as far";
}

class LODGroupTest : public RenderTest
{
protected:
    LODGroup* NewGroup(const char* name, const std::vector<std::vector<Renderer*>>& lods, bool enabled = true)
    {
        GameObject* go = NewGameObject(name);
        auto* group = Add<LODGroup>(go, ClassID(LODGroup));
        group->Reset();
        std::vector<LOD> list;
        float height = 0.6f;
        for (const std::vector<Renderer*>& renderers : lods)
        {
            LOD lod;
            lod.screenRelativeHeight = height;
            height *= 0.5f;
            for (Renderer* renderer : renderers)
                lod.renderers.push_back(LODRenderer{PPtr<Renderer>(renderer)});
            list.push_back(lod);
        }
        group->SetLODs(list);
        group->m_Enabled = enabled;
        group->AwakeAfterLoad(0);
        return group;
    }
    MeshRenderer* NewRenderer(const char* name, const Vector3f& position = Vector3f(0, 0, 5))
    {
        MeshRenderer* renderer = NewQuad(name, NewMaterial(*NewShader("Test/Plain"), name), position);
        UpdatePendingRenderers();
        return renderer;
    }
    static const SceneNode& NodeOf(Renderer& renderer)
    {
        return GetRendererScene().GetNode(renderer.GetSceneHandle());
    }
};

TEST_F(LODGroupTest, GroupsClaimTheirRenderersAndKeepTheManagerDense)
{
    Renderer* a = NewRenderer("a");
    Renderer* b = NewRenderer("b");
    Renderer* c = NewRenderer("c");
    LODGroupManager& manager = GetLODGroupManager();
    const size_t before = manager.GetEntryCount();
    LODGroup* first = NewGroup("first", {{a}, {}, {a}});
    LODGroup* second = NewGroup("second", {{b}});
    LODGroup* third = NewGroup("third", {{c}});
    ASSERT_EQ(manager.GetEntryCount(), before + 3);
    EXPECT_EQ(NodeOf(*a).lodMask, 0b101u) << "in LOD 0 and LOD 2";
    EXPECT_EQ(NodeOf(*a).lodGroupIndex, uint32_t(first->GetLODGroupIndex()));
    EXPECT_EQ(a->GetLODGroup(), first);

    // The last group takes the freed index; its renderers' nodes follow.
    const int freed = first->GetLODGroupIndex();
    first->Deactivate(0);
    EXPECT_EQ(first->GetLODGroupIndex(), -1);
    EXPECT_EQ(third->GetLODGroupIndex(), freed);
    EXPECT_EQ(NodeOf(*c).lodGroupIndex, uint32_t(freed));
    EXPECT_EQ(manager.GetEntry(size_t(freed)).owner, third);
    EXPECT_EQ(manager.GetEntryCount(), before + 2);
    EXPECT_EQ(NodeOf(*a).lodMask, 0u) << "a released renderer is not subject to LOD";
    EXPECT_EQ(a->GetLODGroup(), nullptr);
    EXPECT_NE(second->GetLODGroupIndex(), -1);
}

TEST_F(LODGroupTest, ARendererClaimedTwiceStaysWithTheFirstGroup)
{
    Renderer* shared = NewRenderer("shared");
    LODGroup* first = NewGroup("first", {{shared}});
    LogCapture log;
    NewGroup("second", {{shared}});
    EXPECT_TRUE(
        log.Contains(LogModeWarning,
                     "Renderer 'shared' is registered with more than one LODGroup ('second' and 'first')."));
    EXPECT_EQ(shared->GetLODGroup(), first);
    EXPECT_EQ(NodeOf(*shared).lodGroupIndex, uint32_t(first->GetLODGroupIndex()));
}

TEST_F(LODGroupTest, CamerasDrawOnlyTheSelectedLevel)
{
    Camera* camera = NewCamera("camera", 0);
    Renderer* detailed = NewRenderer("detailed", Vector3f(0, 0, 1.2f));
    Renderer* coarse = NewRenderer("coarse", Vector3f(0, 0, 1.2f));
    Renderer* off = NewRenderer("off", Vector3f(0, 0, 1.2f));
    NewRenderer("free", Vector3f(0, 0, 1.2f));
    LODGroup* group = NewGroup("group", {{detailed}, {coarse}});
    group->m_LocalReferencePoint = Vector3f(0, 0, 1.0f);
    group->AwakeAfterLoad(0);
    NewGroup("disabled", {{off}}, false);
    const auto visible = [&]
    {
        CullResults results;
        camera->Cull(results);
        std::vector<std::string> names;
        for (const VisibleNode& node : results.visibleNodes)
            names.push_back(static_cast<Renderer*>(node.renderer)->GetName());
        return names;
    };
    EXPECT_THAT(visible(), ::testing::UnorderedElementsAre("detailed", "free"))
        << "a disabled group's renderers are claimed but never drawn";
    // Moved away (position only): the reference point follows, the distances stay.
    const float distance0 = GetLODGroupManager().GetEntry(size_t(group->GetLODGroupIndex())).distances[0];
    group->GetGameObject().QueryTransform()->SetPosition(Vector3f(0, 0, 1.0f));
    group->OnTransformChanged(1);
    EXPECT_EQ(GetLODGroupManager().GetEntry(size_t(group->GetLODGroupIndex())).distances[0], distance0);
    EXPECT_THAT(visible(), ::testing::UnorderedElementsAre("coarse", "free"));
    // Scaled up: the distances grow with the largest scale component.
    group->GetGameObject().QueryTransform()->SetLocalScale(Vector3f(1, 3, 1));
    group->OnTransformChanged(8);
    EXPECT_NEAR(GetLODGroupManager().GetEntry(size_t(group->GetLODGroupIndex())).distances[0], 3 * distance0,
                1e-4f);
}

TEST_F(LODGroupTest, NewGroupsGetThreeLevelsAndLoadedListsAreCutToEight)
{
    GameObject* go = NewGameObject("g");
    auto* group = Add<LODGroup>(go, ClassID(LODGroup));
    group->Reset();
    group->ResetFromSurroundings();
    ASSERT_EQ(group->GetLODs().size(), 3u);
    EXPECT_EQ(group->GetLODs()[1].screenRelativeHeight, 0.3f);
    group->GetLODs().resize(11);
    group->CheckConsistency();
    EXPECT_EQ(group->GetLODs().size(), 8u);
}

// ---- Projectors -------------------------------------------------------------------------

TEST(ProjectorRepairs, DegenerateFrustaAreRepaired)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane, aspect, fov;
        float expectedNear, expectedFar, expectedAspect, expectedFov;
    } const cases[] = {
        {false, 0, 0, 1, 60, 0.01f, 0.02f, 1, 60},  {true, 5, 5, 1, 60, 5, 5.01f, 1, 60},
        {true, 5, 4.995f, 1, 60, 5, 4.99f, 1, 60},  {true, -3, 10, 0, -1e-9f, -3, 10, 1e-8f, -1e-8f},
        {false, 2, 2.005f, 2, 60, 2, 2.01f, 2, 60},
    };
    for (const Case& c : cases)
    {
        Projector object(kMemBaseObject, CreateDefault);
        Projector* projector = &object;
        projector->Reset();
        projector->m_Orthographic = c.orthographic;
        projector->m_NearClipPlane = c.nearPlane;
        projector->m_FarClipPlane = c.farPlane;
        projector->m_AspectRatio = c.aspect;
        projector->m_FieldOfView = c.fov;
        projector->CheckConsistency();
        EXPECT_FLOAT_EQ(projector->m_NearClipPlane, c.expectedNear);
        EXPECT_FLOAT_EQ(projector->m_FarClipPlane, c.expectedFar);
        EXPECT_FLOAT_EQ(projector->m_AspectRatio, c.expectedAspect);
        EXPECT_FLOAT_EQ(projector->m_FieldOfView, c.expectedFov);
    }
}

class ProjectorTest : public RenderTest
{
protected:
    Projector* NewProjector(Material* material, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* go = NewGameObject("projector", position);
        auto* projector = Add<Projector>(go, ClassID(Projector));
        projector->Reset();
        projector->m_Material = material;
        projector->SetEnabled(false);
        projector->SetEnabled(true);
        return projector;
    }
    int QueueOf(Projector* projector)
    {
        for (const auto& [queue, renderable] : GetRenderManager().GetRenderables())
            if (renderable == projector)
                return queue;
        return -1;
    }
    static Vector4f Apply(const Matrix4x4f& m, const Vector3f& p)
    {
        Vector4f out;
        for (int r = 0; r < 4; ++r)
            (&out.x)[r] = m.Get(r, 0) * p.x + m.Get(r, 1) * p.y + m.Get(r, 2) * p.z + m.Get(r, 3);
        return out;
    }
};

TEST_F(ProjectorTest, DrawsAtItsMaterialsQueueWithTheGeometryQueueAfterOpaques)
{
    Material* geometry = NewMaterial(*NewShader("Test/Geometry"), "geometry");
    Material* transparent = NewMaterial(*NewShader("Test/Glass", "\"Queue\"=\"Transparent\""), "glass");
    Projector* a = NewProjector(geometry);
    Projector* b = NewProjector(transparent);
    Projector* c = NewProjector(nullptr);
    EXPECT_EQ(QueueOf(a), 2501);
    EXPECT_EQ(QueueOf(b), 3000);
    EXPECT_EQ(QueueOf(c), 2501);
    b->SetEnabled(false);
    EXPECT_EQ(QueueOf(b), -1);
}

TEST_F(ProjectorTest, MatricesMapTheFrustumToTextureSpaceAndDistances)
{
    Projector* projector = NewProjector(nullptr, Vector3f(0, 0, 0));
    projector->m_FieldOfView = 90.0f;
    projector->m_NearClipPlane = 1.0f;
    projector->m_FarClipPlane = 11.0f;
    ProjectorMatrices m = projector->ComputeMatrices();
    const Vector4f centre = Apply(m.projector, Vector3f(0, 0, 5));
    EXPECT_NEAR(centre.x / centre.w, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y / centre.w, 0.5f, 1e-5f);
    const Vector4f corner = Apply(m.projector, Vector3f(5, -5, 5));
    EXPECT_NEAR(corner.x / corner.w, 1.0f, 1e-5f) << "the right edge of a 90 degree frustum";
    EXPECT_NEAR(corner.y / corner.w, 0.0f, 1e-5f);
    EXPECT_NEAR(Apply(m.distance, Vector3f(1, 2, 5)).x, 5.0f / 11.0f, 1e-6f);
    EXPECT_NEAR(Apply(m.clip, Vector3f(1, 2, 5)).x, 0.4f, 1e-6f);

    projector->m_Orthographic = true;
    projector->m_OrthographicSize = 2.0f;
    projector->m_AspectRatio = 2.0f;
    m = projector->ComputeMatrices();
    const Vector4f low = Apply(m.projector, Vector3f(-4, -2, 3));
    const Vector4f high = Apply(m.projector, Vector3f(4, 2, 3));
    EXPECT_NEAR(low.x / low.w, 0.0f, 1e-5f);
    EXPECT_NEAR(low.y / low.w, 0.0f, 1e-5f);
    EXPECT_NEAR(high.x / high.w, 1.0f, 1e-5f);
    EXPECT_NEAR(high.y / high.w, 1.0f, 1e-5f);
}

TEST_F(ProjectorTest, DrawsTheRenderersInItsFrustumThatDoNotOptOut)
{
    Camera* camera = NewCamera("camera", 0);
    Material* plain = NewMaterial(*NewShader("Test/Plain"), "plain");
    Material* optOut = NewMaterial(*NewShader("Test/NoProjector", "\"IgnoreProjector\"=\"True\""), "optout");
    Material* cookie = NewMaterial(*NewShader("Test/Cookie", "", 2), "cookie");
    NewQuad("inside", plain, Vector3f(0, 0, 5));
    NewQuad("outside", plain, Vector3f(30, 0, 5));
    MeshRenderer* ignoredLayer = NewQuad("ignored layer", plain, Vector3f(0, 0.5f, 5));
    ignoredLayer->GetGameObject().SetLayer(4);
    NewQuad("opts out", optOut, Vector3f(0, -0.5f, 5));
    UpdatePendingRenderers();
    Projector* projector = NewProjector(cookie);
    projector->m_FieldOfView = 30.0f;
    projector->m_IgnoreLayers = 1u << 4;

    CullResults results;
    camera->Cull(results);
    ASSERT_EQ(results.visibleNodes.size(), 3u);
    GetRenderManager().SetCurrentCamera(camera);
    device->ClearLog();
    projector->Render(results);
    EXPECT_EQ(CountLines(device->Log(), "VBO.DrawVBO"), 2) << "one renderer, two passes";
    // "_Projector" is M0 times the world matrix of the last renderer in the frustum.
    int index = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("_Projector", &index));
    // They are set for every renderer inside the frustum; the opting-out slot is skipped after.
    Matrix4x4f expected = projector->ComputeMatrices().projector;
    Matrix4x4f world;
    world.SetTranslate(Vector3f(0, -0.5f, 5));
    expected.MultiplyInPlace(world);
    Matrix4x4f drawn;
    drawn.Assign(device->GetBuiltinParamValues().GetMatrix(index));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(drawn.GetPtr()[i], expected.GetPtr()[i], 1e-6f) << i;

    camera->SetCullingMask(~1u);
    device->ClearLog();
    projector->Render(results);
    EXPECT_EQ(CountLines(device->Log(), "VBO.DrawVBO"), 0) << "the camera does not see the projector's layer";
}

// ---- Lens flares ------------------------------------------------------------------------

TEST(FlareLayouts, ImagesComeFromTheirLayoutCell)
{
    struct Case
    {
        int layout;
        uint32_t image;
        FlareImageRect rect;
    } const cases[] = {
        {0, 0, {0.01f, 0.02f, 0.99f, 0.48f}},  {0, 3, {0.01f, 0.77f, 0.49f, 0.98f}},
        {1, 0, {0, 0, 0.99f, 0.48f}},          {1, 2, {0, 0.75f, 0.49f, 0.98f}},
        {1, 4, {0.76f, 0.52f, 0.99f, 0.605f}}, {3, 3, {0.51f, 0.52f, 0.99f, 0.98f}},
        {5, 5, {0.26f, 0.27f, 0.49f, 0.48f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "layout " << c.layout << " image " << c.image);
        const FlareImageRect r = GetFlareImageRect(c.layout, c.image, 0.01f, 0.02f);
        EXPECT_NEAR(r.uMin, c.rect.uMin, 1e-6f);
        EXPECT_NEAR(r.vMin, c.rect.vMin, 1e-6f);
        EXPECT_NEAR(r.uMax, c.rect.uMax, 1e-6f);
        EXPECT_NEAR(r.vMax, c.rect.vMax, 1e-6f);
    }
}

namespace
{
class RecordingRaycast : public IRaycast
{
public:
    int32_t RaycastBatch(const BatchedRaycast*, int32_t, BatchedRaycastResult*, uint32_t, bool) override
    {
        return 0;
    }
    bool Raycast(const RaycastRay& ray, uint32_t layerMask, RaycastHitInfo&, float distance) override
    {
        rays.push_back(ray);
        masks.push_back(layerMask);
        distances.push_back(distance);
        return blocked;
    }
    std::vector<RaycastRay> rays;
    std::vector<uint32_t> masks;
    std::vector<float> distances;
    bool blocked = false;
};
} // namespace

class LensFlareTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // The flare material comes from the engine's own "Hidden/Internal-Flare".
        auto* mapper = static_cast<ScriptMapper*>(CreateGameManagerFromCode(ClassID(ScriptMapper)));
        SetGameManager(ManagerContext_ScriptMapper, mapper);
        m_Camera = NewCamera("camera", 0);
        auto* layer = Add<FlareLayer>(&m_Camera->GetGameObject(), ClassID(FlareLayer));
        layer->SetEnabled(false);
        layer->SetEnabled(true);
        m_Texture = static_cast<RenderTexture*>(Create(ClassID(RenderTexture)));
        m_Texture->SetTexelSize(1 / 64.0f, 1 / 32.0f);
        m_Flare = static_cast<Flare*>(Create(ClassID(Flare)));
        m_Flare->Reset();
        m_Flare->m_FlareTexture = m_Texture;
        m_Flare->m_UseFog = false;
        SetRaycastInterface(&m_Raycast);
    }
    void TearDown() override
    {
        SetRaycastInterface(nullptr);
        RenderTest::TearDown();
    }
    LensFlare* NewLensFlare(const Vector3f& position, float fadeSpeed)
    {
        GameObject* go = NewGameObject("flare", position);
        auto* flare = Add<LensFlare>(go, ClassID(LensFlare));
        flare->Reset();
        flare->m_Flare = m_Flare;
        flare->m_FadeSpeed = fadeSpeed;
        flare->SetEnabled(false);
        flare->SetEnabled(true);
        return flare;
    }
    float Visibility(const LensFlare& flare)
    {
        const std::vector<float>* list = GetFlareManager().GetVisibility(*m_Camera);
        return list != nullptr ? (*list)[size_t(flare.GetHandle())] : -1.0f;
    }
    void Step()
    {
        GetRenderManager().SetCurrentCamera(m_Camera);
        GetFlareManager().UpdateVisibility();
    }
    Camera* m_Camera = nullptr;
    RenderTexture* m_Texture = nullptr;
    Flare* m_Flare = nullptr;
    RecordingRaycast m_Raycast;
};

TEST_F(LensFlareTest, FreedEntriesAreReusedAndStartHidden)
{
    LensFlare* a = NewLensFlare(Vector3f(0, 0, 10), 0.25f);
    LensFlare* b = NewLensFlare(Vector3f(0, 0, 10), 0.25f);
    Step();
    EXPECT_EQ(Visibility(*a), 0.25f);
    const int handle = a->GetHandle();
    a->SetEnabled(false);
    EXPECT_EQ(a->GetHandle(), -1);
    EXPECT_FALSE(GetFlareManager().GetEntries()[size_t(handle)].inUse);
    LensFlare* c = NewLensFlare(Vector3f(0, 0, 10), 0.25f);
    EXPECT_EQ(c->GetHandle(), handle);
    EXPECT_EQ(Visibility(*c), 0.0f);
    EXPECT_EQ(Visibility(*b), 0.25f);
}

TEST_F(LensFlareTest, HiddenFlaresFadeOutAtHalfTheirFadeInSpeed)
{
    LensFlare* front = NewLensFlare(Vector3f(1, 0, 10), 0.1f);
    LensFlare* beyond = NewLensFlare(Vector3f(0, 0, 2000), 0.1f); // past the far plane
    LensFlare* behind = NewLensFlare(Vector3f(0, 0, -10), 0.1f);
    Step();
    Step();
    EXPECT_NEAR(Visibility(*front), 0.2f, 1e-6f);
    EXPECT_EQ(Visibility(*beyond), 0.0f);
    EXPECT_EQ(Visibility(*behind), 0.0f);
    ASSERT_EQ(m_Raycast.rays.size(), 2u) << "only the flare in view casts";
    EXPECT_NEAR(m_Raycast.distances[0], std::sqrt(101.0f), 1e-4f) << "up to the flare itself";
    EXPECT_EQ(m_Raycast.masks[0], ~6u) << "every layer but the ignored ones";
    m_Raycast.blocked = true;
    Step();
    EXPECT_NEAR(Visibility(*front), 0.15f, 1e-6f);
    Step();
    Step();
    Step();
    EXPECT_NEAR(Visibility(*front), 0.0f, 1e-6f) << "never below 0";
}

TEST_F(LensFlareTest, DirectionalFlaresSitOppositeTheirDirectionBeyondTheFarPlane)
{
    // Facing -z: the light travels towards the camera from +z, where the camera looks.
    LensFlare* sun = NewLensFlare(Vector3f(0, 0, 0), 0.5f);
    sun->m_Directional = true;
    sun->GetGameObject().QueryTransform()->SetRotation(Quaternionf(0, 1, 0, 0));
    sun->UpdateFlare();
    Step();
    EXPECT_EQ(Visibility(*sun), 0.5f);
    ASSERT_EQ(m_Raycast.rays.size(), 1u);
    EXPECT_EQ(m_Raycast.distances[0], 10000.0f);
    EXPECT_NEAR(m_Raycast.rays[0].direction.z, 1.0f, 1e-5f);
}

TEST_F(LensFlareTest, EachVisibleFlareDrawsOneQuadPerElement)
{
    NewLensFlare(Vector3f(2, 1, 10), 1.0f);
    NewLensFlare(Vector3f(-2, 1, 10), 1.0f);
    m_Flare->m_Elements[0].m_Position = 0.5f;
    m_Flare->m_Elements[0].m_Size = 10.0f;
    m_Flare->m_Elements[0].m_UseLightColor = false;
    m_Flare->m_Elements[0].m_Color = ColorRGBAf(1, 0.5f, 0, 1);
    GetRenderManager().SetCurrentCamera(m_Camera);
    device->ClearLog();
    GetFlareManager().RenderFlares();
    EXPECT_EQ(CountLines(device->Log(), "SetShadersThreadable"), 1) << "one texture, one pass set-up";
    ASSERT_EQ(CountLines(device->Log(), "DynamicVBO.DrawChunk"), 2);
    // The second flare's quad: camera space (-2, 1, -10), centre halfway to the view's axis,
    // half size 10 x -10 x 0.01 = -1, the texture's first image inset by half a texel.
    struct Vertex
    {
        Vector3f position;
        ColorRGBA32 color;
        float u, v;
    };
    RecordingDynamicVBO* vbo = device->GetRecordingDynamicVBO();
    ASSERT_EQ(vbo->m_Vertices.size(), 4 * sizeof(Vertex));
    Vertex quad[4];
    std::memcpy(quad, vbo->m_Vertices.data(), sizeof(quad));
    EXPECT_NEAR(quad[0].position.x, -1 + 1, 1e-5f);
    EXPECT_NEAR(quad[0].position.y, 0.5f + 1, 1e-5f);
    EXPECT_EQ(quad[0].position.z, -10.0f);
    EXPECT_NEAR(quad[2].position.x, -1 - 1, 1e-5f);
    EXPECT_NEAR(quad[0].u, 1 - 1 / 128.0f, 1e-6f);
    EXPECT_NEAR(quad[0].v, 1 - 1 / 64.0f, 1e-6f);
    EXPECT_EQ(quad[0].color, ConvertColorToColor32(ColorRGBAf(1, 0.5f, 0, 1)));
}

TEST_F(LensFlareTest, ALightWithAFlareKeepsAnEntryWhileItIsOnAndActive)
{
    GameObject* go = NewGameObject("lamp", Vector3f(2, 1, 10));
    go->SetLayer(3);
    auto* light = Add<Light>(go, ClassID(Light));
    light->Reset();
    const float orange[4] = {1, 0.5f, 0.25f, 1};
    light->SetColor(orange);
    light->SetIntensity(2);
    light->SetFlare(m_Flare->GetInstanceID());
    ASSERT_NE(light->GetFlareHandle(), -1);
    {
        const FlareEntry& entry = GetFlareManager().GetEntries()[size_t(light->GetFlareHandle())];
        EXPECT_TRUE(entry.inUse);
        EXPECT_EQ(entry.flare, m_Flare->GetInstanceID());
        EXPECT_EQ(entry.position, Vector3f(2, 1, 10));
        EXPECT_FALSE(entry.infinite);
        EXPECT_EQ(entry.color, ColorRGBAf(2, 1, 0.5f, 2)) << "the final colour";
        EXPECT_EQ(entry.layers, 1u << 3);
        EXPECT_EQ(entry.ignoreLayers, 6u);
        EXPECT_EQ(entry.brightness, 1.0f) << "the defaults without render settings";
        EXPECT_EQ(entry.fadeSpeed, 3.0f);
    }
    // The camera's flare layer draws it.
    Step();
    device->ClearLog();
    GetFlareManager().RenderFlares();
    EXPECT_EQ(CountLines(device->Log(), "DynamicVBO.DrawChunk"), 1);

    light->SetType(Zemra::kLightDirectional);
    {
        const FlareEntry& entry = GetFlareManager().GetEntries()[size_t(light->GetFlareHandle())];
        EXPECT_TRUE(entry.infinite);
        EXPECT_EQ(entry.position, Vector3f(0, 0, 1)) << "the light's direction";
    }

    const int handle = light->GetFlareHandle();
    light->SetEnabled(false);
    EXPECT_EQ(light->GetFlareHandle(), -1);
    EXPECT_FALSE(GetFlareManager().GetEntries()[size_t(handle)].inUse);
    go->Deactivate(0);
    light->SetEnabled(true);
    EXPECT_EQ(light->GetFlareHandle(), -1) << "an inactive light has none";
    go->Activate();
    EXPECT_NE(light->GetFlareHandle(), -1);
    light->SetFlare(0);
    EXPECT_EQ(light->GetFlareHandle(), -1) << "no flare, no entry";
}

// ---- Image filters ----------------------------------------------------------------------

namespace
{
struct FilterCall
{
    Object* object;
    RenderTexture* source;
    RenderTexture* destination;
    int sourceFormat;
    int destinationFormat;
};

std::vector<FilterCall>& FilterCalls()
{
    static std::vector<FilterCall> calls;
    return calls;
}

void RecordFilter(Object* object, RenderTexture* source, RenderTexture* destination)
{
    FilterCalls().push_back({object, source, destination, source ? source->GetColorFormat() : -1,
                             destination ? destination->GetColorFormat() : -1});
}

void OtherFilter(Object*, RenderTexture*, RenderTexture*) {}
} // namespace

class ImageFilterTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        GetGraphicsCaps().hasRenderToTexture = true;
        FilterCalls().clear();
        // The copies draw with the engine's own "Hidden/BlitCopy".
        auto* mapper = static_cast<ScriptMapper*>(CreateGameManagerFromCode(ClassID(ScriptMapper)));
        SetGameManager(ManagerContext_ScriptMapper, mapper);
        m_Camera = NewCamera("camera", 0);
        GetRenderManager().SetCurrentCamera(m_Camera);
    }
    void TearDown() override { RenderTest::TearDown(); }
    // Filters on the camera's game object, one component each.
    std::vector<Object*> Components(int count)
    {
        std::vector<Object*> out;
        for (int i = 0; i < count; ++i)
            out.push_back(Add<FlareLayer>(&m_Camera->GetGameObject(), ClassID(FlareLayer)));
        return out;
    }
    Camera* m_Camera = nullptr;
};

TEST_F(ImageFilterTest, FiltersRunInComponentOrderAndLeaveByObjectAndFunction)
{
    const std::vector<Object*> c = Components(3);
    ImageFilters filters;
    filters.AddImageFilter({c[2], &RecordFilter, false, false});
    filters.AddImageFilter({c[0], &RecordFilter, false, false});
    filters.AddImageFilter({c[1], &RecordFilter, false, false});
    filters.AddImageFilter({c[1], &OtherFilter, false, false});
    filters.AddImageFilter({c[1], &RecordFilter, false, true});
    std::vector<std::pair<Object*, ImageFilterFunc>> order;
    for (const ImageFilter& f : filters.GetFinalFilters())
        order.emplace_back(f.object, f.renderFunc);
    EXPECT_THAT(order, ::testing::ElementsAre(
                           ::testing::Pair(c[0], &RecordFilter), ::testing::Pair(c[1], &RecordFilter),
                           ::testing::Pair(c[1], &OtherFilter), ::testing::Pair(c[2], &RecordFilter)));
    filters.RemoveImageFilter({c[1], &RecordFilter, false, false});
    EXPECT_EQ(filters.GetFinalFilters().size(), 3u);
    EXPECT_TRUE(filters.GetOpaqueFilters().empty()) << "removed from both lists";
}

TEST_F(ImageFilterTest, AConvertingFilterMakesTheRestOfTheChainLowDynamicRange)
{
    const std::vector<Object*> c = Components(3);
    ImageFilters filters;
    filters.AddImageFilter({c[0], &RecordFilter, true, false});
    filters.AddImageFilter({c[1], &RecordFilter, false, false});
    filters.AddImageFilter({c[2], &RecordFilter, false, false});
    filters.Prepare(false, true, 1);
    RenderTexture* first = filters.GetFirstTexture();
    ASSERT_NE(first, nullptr);
    const int hdrFormat = first->GetColorFormat();
    const int ldrFormat = GetGfxDevice().GetDefaultRenderTextureFormat();
    ASSERT_NE(hdrFormat, ldrFormat);
    filters.DoRender(nullptr, false, false, false, true);
    ASSERT_EQ(FilterCalls().size(), 3u);
    EXPECT_EQ(FilterCalls()[0].source, first);
    EXPECT_EQ(FilterCalls()[0].destinationFormat, ldrFormat);
    EXPECT_EQ(FilterCalls()[1].source, FilterCalls()[0].destination);
    EXPECT_EQ(FilterCalls()[1].destinationFormat, ldrFormat);
    EXPECT_NE(FilterCalls()[1].destination, first) << "the high-dynamic-range input went back to the pool";
    EXPECT_EQ(FilterCalls()[2].source, FilterCalls()[1].destination);
    EXPECT_EQ(FilterCalls()[2].destination, nullptr) << "the last filter writes the back buffer";
    EXPECT_EQ(filters.GetFirstTexture(), nullptr);
    EXPECT_EQ(filters.GetSecondTexture(), nullptr);
}

TEST_F(ImageFilterTest, OneFilterReadsTheSourceAndWritesTheDestination)
{
    ImageFilters filters;
    filters.AddImageFilter({Components(1)[0], &RecordFilter, false, false});
    filters.Prepare(false, false, 1);
    RenderTexture* first = filters.GetFirstTexture();
    filters.DoRender(nullptr, false, true, false, false);
    EXPECT_TRUE(FilterCalls().empty()) << "no opaque filters";
    filters.DoRender(nullptr, false, false, false, false);
    ASSERT_EQ(FilterCalls().size(), 1u);
    EXPECT_EQ(FilterCalls()[0].source, first);
    EXPECT_EQ(FilterCalls()[0].destination, nullptr);
}

TEST_F(ImageFilterTest, OpaqueFiltersAloneLeaveTheFinalCopyToTheBlit)
{
    ImageFilters filters;
    filters.AddImageFilter({Components(1)[0], &RecordFilter, false, true});
    filters.Prepare(true, false, 1);
    RenderTexture* second = filters.GetSecondTexture();
    ASSERT_NE(second, nullptr);
    filters.DoRender(nullptr, true, true, false, false);
    ASSERT_EQ(FilterCalls().size(), 1u);
    EXPECT_EQ(FilterCalls()[0].destination, second);
    EXPECT_EQ(filters.GetTextureAfterOpaqueFilters(true, false), second);
    device->ClearLog();
    filters.DoRender(nullptr, true, false, false, false);
    EXPECT_EQ(FilterCalls().size(), 1u);
    EXPECT_EQ(CountLines(device->Log(), "ImmediateBegin"), 1) << "the second texture copied to the screen";
}

TEST_F(ImageFilterTest, BlitTurnsGrabbedImagesUprightAndRefusesBadPasses)
{
    RenderTexture* source = GetTempRenderTexturePool()->Get(64, 32, 0, 0, 0, 1, 1);
    ASSERT_NE(source, nullptr);
    // Grabbed, as the devices with top-down texture coordinates mark it.
    source->SetTexelSize(1 / 64.0f, -1 / 32.0f);
    device->ClearLog();
    ImageFilters::Blit(source, nullptr);
    const std::vector<std::string> coordinates = device->Calls("ImmediateTexCoordAll");
    ASSERT_EQ(coordinates.size(), 4u);
    EXPECT_EQ(device->Calls("ImmediateBegin").size(), 1u);
    EXPECT_EQ(coordinates[0], "ImmediateTexCoordAll(0,1,0)") << "a grabbed image starts at the top";
    const std::vector<std::string> upright = coordinates;
    source->SetTexelSize(1 / 64.0f, 1 / 32.0f);
    device->ClearLog();
    ImageFilters::Blit(source, nullptr);
    EXPECT_EQ(device->Calls("ImmediateTexCoordAll")[0], upright[1]) << "a grabbed image is flipped back";

    LogCapture log;
    device->ClearLog();
    ImageFilters::BlitWithMaterial(source, nullptr, ImageFilters::GetBlitCopyMaterial(), 3, true);
    EXPECT_TRUE(log.Contains(LogModeError, "Invalid pass number for Graphics.Blit"));
    EXPECT_TRUE(device->Calls("ImmediateBegin").empty());
    GetTempRenderTexturePool()->Release(source);
}

TEST_F(ImageFilterTest, WithoutNonPowerOfTwoRenderTexturesTheReasonIsLoggedOnce)
{
    ImageFilters filters;
    filters.AddImageFilter({Components(1)[0], &RecordFilter, false, false});
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasNPOTRenderTexture;
    caps.hasNPOTRenderTexture = false;
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        filters.Prepare(false, false, 1);
        filters.DoRender(nullptr, false, false, false, false);
    }
    caps.hasNPOTRenderTexture = saved;
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "can't use image filters"));
    EXPECT_TRUE(FilterCalls().empty());
    EXPECT_EQ(filters.GetFirstTexture(), nullptr);
}
