#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{
class CullStubRenderer : public Zemra::BaseRenderer
{
public:
    CullStubRenderer() : BaseRenderer(kRendererMesh) {}
    bool GetCastShadows() const override { return castShadows; }
    uint8_t GetLightmapIndex() const override { return lightmapIndex; }
    bool castShadows = true;
    uint8_t lightmapIndex = 255;
    void Render(int, const VertexChannelMap&) override {}
    int GetMaterialCount() const override { return 0; }
    MaterialPPtr GetMaterial(int) const override { return MaterialPPtr(); }
    int GetSubsetIndex(int index) const override { return index; }
};

AABB BoxAt(float x, float y, float z)
{
    return AABB(Vector3f(x, y, z), Vector3f(0.5f, 0.5f, 0.5f));
}

// A box frustum looking down +z from the origin: |x| and |y| up to 10, z from 1 to 100.
SceneCullingParameters BoxFrustum()
{
    SceneCullingParameters p;
    p.planes[0] = Plane{Vector3f(1, 0, 0), 10};
    p.planes[1] = Plane{Vector3f(-1, 0, 0), 10};
    p.planes[2] = Plane{Vector3f(0, 1, 0), 10};
    p.planes[3] = Plane{Vector3f(0, -1, 0), 10};
    p.planes[4] = Plane{Vector3f(0, 0, 1), -1};
    p.planes[kFarCullingPlane] = Plane{Vector3f(0, 0, -1), 100};
    p.planeCount = 6;
    return p;
}

std::vector<int32_t> Visible(const CullingOutput::List& list)
{
    return std::vector<int32_t>(list.indices.begin(), list.indices.begin() + list.visibleCount);
}

TEST(SceneCulling, NodeTestHonoursMaskRendererLodAndLayerDistances)
{
    CullStubRenderer renderer;
    const uint8_t lodBytes[] = {0x1, 0x6};
    struct Case
    {
        const char* name;
        int32_t layer;
        uint8_t disabled;
        bool hasRenderer;
        uint32_t lodGroup;
        uint32_t lodMask;
        int32_t mode;
        float distance;
        float z;
        bool visible;
    };
    const Case cases[] = {
        {"layer outside the mask", 4, 0, true, 0, 0, kLayerCullNone, 0, 5, false},
        {"layer above 31 counts as 31", 40, 0, true, 0, 0, kLayerCullNone, 0, 5, true},
        {"disabled node", 0, 1, true, 0, 0, kLayerCullNone, 0, 5, false},
        {"no renderer", 0, 0, false, 0, 0, kLayerCullNone, 0, 5, false},
        {"LOD mask 0 ignores LOD", 0, 0, true, 0, 0, kLayerCullNone, 0, 5, true},
        {"no LOD level in common", 0, 0, true, 0, 0x2, kLayerCullNone, 0, 5, false},
        {"a LOD level in common", 0, 0, true, 1, 0x2, kLayerCullNone, 0, 5, true},
        {"LOD group past the camera's bytes", 0, 0, true, 7, 0x1, kLayerCullNone, 0, 5, false},
        {"spherical distance 0 keeps far nodes", 0, 0, true, 0, 0, kLayerCullSpherical, 0, 5000, true},
        {"spherical inside the distance", 0, 0, true, 0, 0, kLayerCullSpherical, 20, 20, true},
        {"spherical beyond the distance", 0, 0, true, 0, 0, kLayerCullSpherical, 20, 20.5f, false},
        {"planar before the layer's far", 0, 0, true, 0, 0, kLayerCullPlanar, 30, 30.4f, true},
        {"planar wholly beyond the layer's far", 0, 0, true, 0, 0, kLayerCullPlanar, 30, 30.6f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneCullingParameters p = BoxFrustum();
        p.cullingMask = ~(1u << 4);
        p.lodMasks = lodBytes;
        p.lodGroupCount = 2;
        p.layerCullMode = c.mode;
        p.layerCullDistances[std::min(c.layer, 31)] = c.distance;
        SceneNode node;
        node.renderer = c.hasRenderer ? &renderer : nullptr;
        node.layer = c.layer;
        node.disabled = c.disabled;
        node.lodGroupIndex = c.lodGroup;
        node.lodMask = c.lodMask;
        EXPECT_EQ(IsNodeVisible(node, BoxAt(0, 0, c.z), p), c.visible);
    }
}

struct CullFixtureLists
{
    CullStubRenderer renderer;
    std::vector<SceneNode> nodes[kCullingListCount];
    std::vector<AABB> bounds[kCullingListCount];

    void Add(int list, const AABB& box, int32_t layer = 0)
    {
        SceneNode node;
        node.renderer = &renderer;
        node.layer = layer;
        nodes[list].push_back(node);
        bounds[list].push_back(box);
    }
    void Bind(SceneCullingParameters& p) const
    {
        for (int l = 0; l < kCullingListCount; ++l)
            p.renderers[l] =
                RendererCullData{bounds[l].data(), nodes[l].data(), static_cast<int32_t>(nodes[l].size())};
    }
};

TEST(SceneCulling, FrustumCullingKeepsOrderPerListAndFiltersEachNode)
{
    CullFixtureLists f;
    f.Add(kDynamicRenderers, BoxAt(0, 0, 50));
    f.Add(kDynamicRenderers, BoxAt(0, 0, -5));     // behind the near plane
    f.Add(kDynamicRenderers, BoxAt(10.4f, 0, 50)); // straddles the right plane
    f.Add(kDynamicRenderers, BoxAt(0, 0, 20), 3);  // layer masked out
    f.Add(kDynamicRenderers, BoxAt(0, 0, 99));
    f.Add(kSceneIntermediateRenderers, BoxAt(0, 0, 150));
    f.Add(kSceneIntermediateRenderers, BoxAt(0, 0, 2));
    f.Add(kCameraIntermediateRenderers, BoxAt(0, -11, 5));
    f.Add(kTreeRenderers, BoxAt(1, 1, 10));
    f.nodes[kDynamicRenderers][4].disabled = 1;

    SceneCullingParameters p = BoxFrustum();
    p.cullingMask = ~(1u << 3);
    f.Bind(p);
    CullingOutput output;
    output.Reset(p.renderers);
    CullNodesFrustum(p, output);

    EXPECT_THAT(Visible(output.lists[kStaticRenderers]), ElementsAre());
    EXPECT_THAT(Visible(output.lists[kDynamicRenderers]), ElementsAre(0, 2));
    EXPECT_THAT(Visible(output.lists[kSceneIntermediateRenderers]), ElementsAre(1));
    EXPECT_THAT(Visible(output.lists[kCameraIntermediateRenderers]), ElementsAre());
    EXPECT_THAT(Visible(output.lists[kTreeRenderers]), ElementsAre(0));
    EXPECT_EQ(output.lists[kDynamicRenderers].size, 5);

    // An extra plane (x >= 0) beyond the six culls too.
    p.planes[6] = Plane{Vector3f(1, 0, 0), 0};
    p.planeCount = 7;
    f.Add(kDynamicRenderers, BoxAt(-5, 0, 50));
    f.Bind(p);
    output.Reset(p.renderers);
    CullNodesFrustum(p, output);
    EXPECT_THAT(Visible(output.lists[kDynamicRenderers]), ElementsAre(0, 2));
}

// Planar layer distances: a layer ending at the far plane keeps what the frustum kept, one ending
// before it culls there; either way each kept node is one IsNodeVisible keeps.
TEST(SceneCulling, FrustumCullingAppliesPlanarLayerDistances)
{
    CullFixtureLists f;
    f.Add(kDynamicRenderers, BoxAt(0, 0, 50));
    f.Add(kDynamicRenderers, BoxAt(0, 0, 50), 2);
    f.Add(kDynamicRenderers, BoxAt(0, 0, 29.9f), 2);
    f.Add(kDynamicRenderers, BoxAt(0, 0, 100.4f)); // straddles the far plane
    f.Add(kDynamicRenderers, BoxAt(0, 0, 100.6f)); // wholly beyond it
    f.Add(kDynamicRenderers, BoxAt(0, 0, 100.4f), 2);
    struct Case
    {
        const char* name;
        float layer2Distance;
        std::vector<int32_t> visible;
    };
    const Case cases[] = {
        {"every layer ends at the far plane", 100.0f, {0, 1, 2, 3, 5}},
        {"layer 2 ends at 30", 30.0f, {0, 2, 3}},
        {"layer 2 ends beyond the far plane", 200.0f, {0, 1, 2, 3, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneCullingParameters p = BoxFrustum();
        p.layerCullMode = kLayerCullPlanar;
        std::fill(std::begin(p.layerCullDistances), std::end(p.layerCullDistances), 100.0f);
        p.layerCullDistances[2] = c.layer2Distance;
        f.Bind(p);
        CullingOutput output;
        output.Reset(p.renderers);
        CullNodesFrustum(p, output);
        EXPECT_EQ(Visible(output.lists[kDynamicRenderers]), c.visible);
        for (int32_t index : Visible(output.lists[kDynamicRenderers]))
            EXPECT_TRUE(IsNodeVisible(f.nodes[kDynamicRenderers][size_t(index)],
                                      f.bounds[kDynamicRenderers][size_t(index)], p));
    }
}

TEST(SceneCulling, OcclusionWithoutDataFallsBackToTheFrustumAndStaysOff)
{
    CullFixtureLists f;
    f.Add(kDynamicRenderers, BoxAt(0, 0, 50));
    f.Add(kDynamicRenderers, BoxAt(0, 0, 500));
    f.Add(kCameraIntermediateRenderers, BoxAt(0, 0, 5));
    SceneCullingParameters p = BoxFrustum();
    f.Bind(p);
    p.useOcclusion = true;
    p.useOcclusionForShadows = true;
    CullingOutput output;
    output.Reset(p.renderers);
    CullNodesOcclusion(p, output);
    EXPECT_FALSE(p.useOcclusion);
    EXPECT_FALSE(p.useOcclusionForShadows);
    EXPECT_FALSE(output.hasOcclusion);
    EXPECT_THAT(Visible(output.lists[kDynamicRenderers]), ElementsAre(0));
    EXPECT_THAT(Visible(output.lists[kCameraIntermediateRenderers]), ElementsAre(0));

    // Shadow casters through the kit: nothing to cull with, every list left empty.
    p.cameraOutput = &output;
    CullingOutput casters;
    casters.Reset(p.renderers);
    casters.lists[kDynamicRenderers].visibleCount = 2;
    EXPECT_FALSE(CullShadowCastersOcclusion(p, casters));
    EXPECT_EQ(casters.lists[kDynamicRenderers].visibleCount, 0);
}

TEST(SceneCulling, OcclusionCullsThroughTheKitAndFallsBackWhenItsWalkFails)
{
    // A wall at z = 50 across the whole baked space; baked object 0 before it, 1 behind it.
    OcclusionKit::BakeInput input;
    input.viewVolumes = {ToOcclusionBox(AABB(Vector3f(0, 0, 50), Vector3f(20, 20, 60)))};
    input.objects = {{ToOcclusionBox(BoxAt(0, 0, 20)), 0},
                     {ToOcclusionBox(BoxAt(0, 0, 80)), 1},
                     {ToOcclusionBox(AABB(Vector3f(0, 0, 50), Vector3f(20, 20, 1))), 2}};
    const OcclusionKit::BakeResult baked = OcclusionKit::Bake(input);
    ASSERT_EQ(baked.error, "");
    std::unique_ptr<OcclusionKit::VisibilityData> data;
    ASSERT_EQ(OcclusionKit::VisibilityData::Load(baked.bytes.data(), baked.bytes.size(), data),
              OcclusionKit::LoadStatus::Loaded);

    CullFixtureLists f;
    f.Add(kStaticRenderers, BoxAt(0, 0, 20));
    f.Add(kStaticRenderers, BoxAt(0, 0, 80));
    f.Add(kStaticRenderers, AABB(Vector3f(0, 0, 50), Vector3f(20, 20, 1)));
    f.Add(kDynamicRenderers, BoxAt(0, 0, 30));
    f.Add(kDynamicRenderers, BoxAt(0, 0, 90));
    f.Add(kTreeRenderers, BoxAt(5, 0, 70));
    SceneCullingParameters p = BoxFrustum();
    f.Bind(p);
    // The kit projects with the camera's matrix: 90 degrees down +z from the origin.
    Matrix4x4f projection, flip;
    projection.SetPerspective(90, 1, 1, 200);
    flip.SetScale(Vector3f(1, 1, -1));
    p.worldToClip = projection;
    p.worldToClip.MultiplyInPlace(flip);
    p.bakedData = data.get();
    OcclusionKit::Query query(*data, 102400);
    p.occlusionQuery = &query;
    p.useOcclusion = true;
    CullingOutput output;
    output.Reset(p.renderers);
    CullNodesOcclusion(p, output);
    EXPECT_TRUE(p.useOcclusion);
    EXPECT_TRUE(output.hasOcclusion);
    EXPECT_THAT(Visible(output.lists[kStaticRenderers]), ElementsAre(0, 2));
    EXPECT_THAT(Visible(output.lists[kDynamicRenderers]), ElementsAre(0));
    EXPECT_THAT(Visible(output.lists[kTreeRenderers]), ElementsAre());

    // A work area too small for one visit: the kit fails, the frustum culls, occlusion is off.
    OcclusionKit::Query starved(*data, 0);
    p.occlusionQuery = &starved;
    output.Reset(p.renderers);
    CullNodesOcclusion(p, output);
    EXPECT_FALSE(p.useOcclusion);
    EXPECT_THAT(Visible(output.lists[kStaticRenderers]), ElementsAre(0, 1, 2));
    EXPECT_THAT(Visible(output.lists[kDynamicRenderers]), ElementsAre(0, 1));
}

TEST(SceneCulling, TheOcclusionCameraGetsOnlyThePlanesAfterTheSixth)
{
    SceneCullingParameters p = BoxFrustum();
    p.cameraPosition = Vector3f(1, 2, 3);
    p.worldToClip.SetTranslate(Vector3f(4, 5, 6));
    OcclusionKit::QueryCamera camera;
    SetupOcclusionCamera(p, camera);
    EXPECT_EQ(camera.extraPlaneCount, 0);
    EXPECT_EQ(camera.position[1], 2.0f);
    EXPECT_EQ(camera.worldToClip[1 + 3 * 4], 5.0f);

    p.planes[6] = Plane{Vector3f(0, 1, 0), 7};
    p.planes[7] = Plane{Vector3f(0, 0, 1), 8};
    p.planeCount = 8;
    SetupOcclusionCamera(p, camera);
    ASSERT_EQ(camera.extraPlaneCount, 2);
    EXPECT_EQ(camera.extraPlanes[0][3], 7.0f);
    EXPECT_EQ(camera.extraPlanes[1][3], 8.0f);
}

// A camera at the origin looking down -z: 90 degrees, near 1, far 10.
struct ShadowTestFrustum
{
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Plane planes[6];

    ShadowTestFrustum()
    {
        worldToClip.SetPerspective(90, 1, 1, 10);
        (void)worldToClip.Invert(clipToWorld);
        ExtractProjectionPlanes(worldToClip, planes);
    }
};

bool InsidePlanes(const Plane* planes, int count, const Vector3f& p)
{
    for (int i = 0; i < count; ++i)
        if (Dot(planes[i].normal, p) + planes[i].distance < -1e-3f)
            return false;
    return true;
}

TEST(ShadowCulling, SphereOffsetAndFadeFollowTheFieldOfViewAndProjection)
{
    EXPECT_FLOAT_EQ(GetShadowSphereOffset(90), 0.2f);
    EXPECT_FLOAT_EQ(GetShadowSphereOffset(200), 0.0f);
    EXPECT_FLOAT_EQ(GetShadowSphereOffset(-30), 0.4f);

    float fade[4], center[4];
    // Stable fit: sphere from 0.2 d ahead with radius 0.8 d (d = 50, fov 90).
    EXPECT_TRUE(
        ComputeShadowFadeParams(1, 90, Vector3f(1, 0, 0), Vector3f(0, 0, -1), 100, 50, 0.75f, fade, center));
    EXPECT_FLOAT_EQ(fade[0], 0.25f);
    EXPECT_FLOAT_EQ(fade[1], 2.0f);
    EXPECT_FLOAT_EQ(fade[2], 0.1f);
    EXPECT_FLOAT_EQ(fade[3], -(40.0f - 10.0f) / 10.0f);
    EXPECT_FLOAT_EQ(center[2], -10.0f);
    EXPECT_EQ(center[3], 1.0f);
    // Close fit: no sphere, the range is the shadow distance around the camera.
    EXPECT_FALSE(
        ComputeShadowFadeParams(0, 90, Vector3f(1, 0, 0), Vector3f(0, 0, -1), 100, 50, 1, fade, center));
    EXPECT_FLOAT_EQ(fade[3], -(50.0f - 10.0f) / 10.0f);
    EXPECT_EQ(center[0], 1.0f);
    EXPECT_EQ(center[3], 0.0f);
    // No range at all.
    EXPECT_TRUE(
        ComputeShadowFadeParams(1, 90, Vector3f(0, 0, 0), Vector3f(0, 0, -1), 100, 0, 1, fade, center));
    EXPECT_TRUE(std::isinf(fade[1]));
    EXPECT_EQ(fade[2], 0.0f);
    EXPECT_EQ(fade[3], 1.0f);
}

TEST(ShadowCulling, DirectionalCasterPlanesKeepEverythingUpLightOfTheFrustum)
{
    const ShadowTestFrustum f;
    const bool noSkip[6] = {};
    Plane planes[kMaxShadowCasterPlanes];
    int count = 0;
    // Light travelling along the view: the far plane and its four silhouette edges.
    CalcShadowCasterCullPlanes(f.planes, f.clipToWorld, Vector3f(0, 0, 0), Zemra::kLightDirectional,
                               Vector3f(0, 0, -1), planes, count, noSkip, 1, 1);
    ASSERT_EQ(count, 5);
    Vector3f corners[kFrustumCornerCount];
    CalculateFrustumCorners(f.clipToWorld, corners);
    for (const Vector3f& corner : corners)
        EXPECT_TRUE(InsidePlanes(planes, count, corner));
    EXPECT_TRUE(InsidePlanes(planes, count, Vector3f(0, 0, 50))) << "behind the camera, up the light";
    EXPECT_FALSE(InsidePlanes(planes, count, Vector3f(0, 0, -20))) << "beyond the far plane";
    EXPECT_FALSE(InsidePlanes(planes, count, Vector3f(50, 0, -5))) << "beside the frustum";

    // A skipped far plane drops the plane and its silhouette edges.
    const bool skipFar[6] = {false, false, false, false, false, true};
    CalcShadowCasterCullPlanes(f.planes, f.clipToWorld, Vector3f(0, 0, 0), Zemra::kLightDirectional,
                               Vector3f(0, 0, -1), planes, count, skipFar, 1, 1);
    EXPECT_EQ(count, 0);
}

TEST(ShadowCulling, APointLightJustBehindAPlaneKeepsItMovedOntoTheLight)
{
    const ShadowTestFrustum f;
    const bool noSkip[6] = {};
    Plane planes[kMaxShadowCasterPlanes];
    int count = 0;
    const Vector3f light(0, 0, -0.995f);
    CalcShadowCasterCullPlanes(f.planes, f.clipToWorld, Vector3f(0, 0, 0), Zemra::kLightPoint, light, planes,
                               count, noSkip, 1, 1);
    ASSERT_EQ(count, 6);
    EXPECT_NEAR(Dot(planes[4].normal, light) + planes[4].distance, 0.0f, 1e-5f);
    // Behind the camera: the far plane and the pyramid from the light through its edges.
    CalcShadowCasterCullPlanes(f.planes, f.clipToWorld, Vector3f(0, 0, 0), Zemra::kLightPoint,
                               Vector3f(0, 0, 5), planes, count, noSkip, 1, 1);
    ASSERT_EQ(count, 5);
    EXPECT_TRUE(InsidePlanes(planes, count, Vector3f(0, 0, 3))) << "between the light and the frustum";
    EXPECT_FALSE(InsidePlanes(planes, count, Vector3f(0, 0, 8))) << "behind the light";
    EXPECT_FALSE(InsidePlanes(planes, count, Vector3f(5, 0, 0))) << "outside the light's pyramid";
}

ShadowCullData ShadowDataFor(const ShadowTestFrustum& f, float shadowDistance)
{
    ShadowCullData data;
    data.clipToWorld = f.clipToWorld;
    std::copy(f.planes, f.planes + 6, data.cameraFrustum);
    std::copy(f.planes, f.planes + 6, data.shadowFrustum);
    data.farPlaneDistance = 0;
    data.shadowFrustum[kFarCullingPlane].distance = shadowDistance;
    data.shadowDistance = shadowDistance;
    data.cameraFar = 10;
    data.shadowRangeFraction = shadowDistance / 10;
    return data;
}

TEST(ShadowCulling, ShadowRangeIsTheFarPlaneOrTheSphere)
{
    const ShadowTestFrustum f;
    ShadowCullData data = ShadowDataFor(f, 5);
    EXPECT_TRUE(IsInShadowRange(data, BoxAt(0, 0, -4)));
    EXPECT_TRUE(IsInShadowRange(data, BoxAt(0, 0, -5.4f)));
    EXPECT_FALSE(IsInShadowRange(data, BoxAt(0, 0, -5.6f)));
    EXPECT_TRUE(IsInShadowRange(data, BoxAt(100, 0, -4))) << "no sphere: only the far plane";
    data.hasSphere = true;
    data.sphereCenter = Vector3f(0, 0, -2);
    data.sphereRadius = 3;
    data.sphereRadiusSqr = 9;
    EXPECT_TRUE(IsInShadowRange(data, BoxAt(0, 0, -5.4f)));
    EXPECT_FALSE(IsInShadowRange(data, BoxAt(100, 0, -4)));
    EXPECT_FALSE(IsInShadowRange(data, BoxAt(0, 0, -5.6f)));
}

TEST(ShadowCulling, CasterCandidatesNeedShadowsLayerAndDistance)
{
    const ShadowTestFrustum f;
    ShadowCullData data = ShadowDataFor(f, 10);
    data.layerCullDistances[2] = 3;
    CullStubRenderer renderer;
    ShadowCasterTestParameters test;
    test.data = &data;
    test.layerMask = ~(1u << 5);
    SceneNode node;
    node.renderer = &renderer;
    EXPECT_TRUE(IsShadowCasterCandidate(test, node, BoxAt(0, 0, -9)));
    renderer.lightmapIndex = 3;
    EXPECT_TRUE(IsShadowCasterCandidate(test, node, BoxAt(0, 0, -9)));
    test.skipLightmapped = true;
    EXPECT_FALSE(IsShadowCasterCandidate(test, node, BoxAt(0, 0, -9)));
    renderer.lightmapIndex = 255;
    renderer.castShadows = false;
    EXPECT_FALSE(IsShadowCasterCandidate(test, node, BoxAt(0, 0, -9)));
    renderer.castShadows = true;
    node.layer = 5;
    EXPECT_FALSE(IsShadowCasterCandidate(test, node, BoxAt(0, 0, -9)));
    // Layer 2 ends 3 units along the view (planar) or from the camera (spherical).
    node.layer = 2;
    EXPECT_TRUE(IsShadowCasterCandidate(test, node, BoxAt(0, 0, -3.4f)));
    EXPECT_FALSE(IsShadowCasterCandidate(test, node, BoxAt(0, 0, -3.6f)));
    EXPECT_TRUE(IsShadowCasterCandidate(test, node, BoxAt(2.9f, 0, -1)));
    data.layerCullSpherical = true;
    EXPECT_FALSE(IsShadowCasterCandidate(test, node, BoxAt(2.9f, 0, -1)));
}

TEST(ShadowCulling, CastersArePerLightAndMaskedByBothCullingMasks)
{
    const ShadowTestFrustum f;
    ShadowCullData data = ShadowDataFor(f, 10);
    CullFixtureLists lists;
    lists.Add(kDynamicRenderers, BoxAt(0, 0, -3));
    lists.Add(kDynamicRenderers, BoxAt(0, 0, -9));
    lists.Add(kDynamicRenderers, BoxAt(0, 0, -4), 6);
    lists.Add(kDynamicRenderers, BoxAt(40, 0, -5));
    SceneCullingParameters camera = BoxFrustum();
    lists.Bind(camera);
    data.cullingParameters = &camera;

    ShadowCasterLight point;
    point.type = Zemra::kLightPoint;
    point.position = Vector3f(0, 0, -2);
    point.range = 3;
    CullingOutput output;
    CullShadowCasters(point, data, false, 0xFFFFFFFFu, output);
    EXPECT_THAT(Visible(output.lists[kDynamicRenderers]), ElementsAre(0, 2));
    point.cullingMask = ~(1u << 6);
    CullShadowCasters(point, data, false, 0xFFFFFFFFu, output);
    EXPECT_THAT(Visible(output.lists[kDynamicRenderers]), ElementsAre(0));

    ShadowCasterLight sun;
    sun.forward = Vector3f(0, 0, -1);
    CullShadowCasters(sun, data, false, ~(1u << 6), output);
    EXPECT_THAT(Visible(output.lists[kDynamicRenderers]), ElementsAre(0, 1));
}

// A camera far from the world's origin whose layers end at its far plane (planar layer culling,
// as camera culling leaves a camera without layer distances): its culling parameters carry the far
// plane's distance term for every layer. The caster planes take the camera planes' places, and
// none of them is the far plane, so the layer test stays the caster test's: a sun shining across
// the view finds every caster in the shadow range.
TEST(ShadowCulling, PlanarLayerDistancesOfTheCameraDropNoCasterOfTheSun)
{
    // The test frustum (90 degrees, near 1, far 10, looking down -z) moved to the camera's place.
    const Vector3f place(-1000, 0, 1000);
    ShadowTestFrustum f;
    Matrix4x4f translate;
    translate.SetTranslate(-place);
    f.worldToClip.MultiplyInPlace(translate);
    (void)f.worldToClip.Invert(f.clipToWorld);
    ExtractProjectionPlanes(f.worldToClip, f.planes);
    ShadowCullData data = ShadowDataFor(f, 10);
    data.shadowFrustum[kFarCullingPlane].distance = f.planes[kFarCullingPlane].distance;
    data.position = place;
    CullFixtureLists lists;
    for (const Vector3f& at : {Vector3f(0, 0, -3), Vector3f(2, -2, -6), Vector3f(-3, 1, -8)})
        lists.Add(kDynamicRenderers, BoxAt(place.x + at.x, place.y + at.y, place.z + at.z));
    SceneCullingParameters camera;
    std::copy(f.planes, f.planes + 6, camera.planes);
    camera.layerCullMode = kLayerCullPlanar;
    for (float& distance : camera.layerCullDistances)
        distance = f.planes[kFarCullingPlane].distance;
    lists.Bind(camera);
    data.cullingParameters = &camera;
    for (const Vector3f& forward : {Vector3f(0.45f, -0.71f, -0.54f), Vector3f(-0.6f, -0.8f, 0.0f)})
    {
        ShadowCasterLight sun;
        sun.forward = Normalize(forward);
        CullingOutput output;
        CullShadowCasters(sun, data, false, 0xFFFFFFFFu, output);
        EXPECT_THAT(Visible(output.lists[kDynamicRenderers]), ElementsAre(0, 1, 2)) << forward.x;
    }
}

class ShadowCullDataTest : public QualityRenderTest
{
};

TEST_F(ShadowCullDataTest, TheCameraGivesTheShadowRangeAndTheStableFitSphere)
{
    Zemra::Camera* camera = NewCamera("c", 0);
    camera->SetFov(60);
    ShadowCullData data;
    PrepareShadowCullData(*camera, camera->GetPosition(), nullptr, -1, nullptr, data);
    EXPECT_FLOAT_EQ(data.shadowDistance, 50.0f);
    EXPECT_FLOAT_EQ(data.shadowRangeFraction, 50.0f / camera->GetFar());
    EXPECT_FLOAT_EQ(data.viewDirection.z, 1.0f);
    EXPECT_EQ(data.shadowWorldToClip.Get(2, 2), camera->GetWorldToClipMatrix().Get(2, 2))
        << "a plain projection";
    EXPECT_TRUE(IntersectAABBPlanes(BoxAt(0, 0, 500), data.cameraFrustum, 6));
    EXPECT_FALSE(IntersectAABBPlanes(BoxAt(0, 0, 500), data.shadowFrustum, 6));
    // Stable fit: the sphere from 0.4 (1 - 60 / 180) of the range ahead.
    ASSERT_TRUE(data.hasSphere);
    EXPECT_NEAR(data.sphereCenter.z, 50.0f * 0.4f * (2.0f / 3.0f), 1e-3f);
    EXPECT_TRUE(IsInShadowRange(data, BoxAt(0, 0, 45)));
    EXPECT_FALSE(IsInShadowRange(data, BoxAt(0, 0, 52)));
    EXPECT_FALSE(IsInShadowRange(data, BoxAt(40, 0, 10)));

    Level().shadowProjection = 0;
    PrepareShadowCullData(*camera, camera->GetPosition(), nullptr, -1, nullptr, data);
    EXPECT_FALSE(data.hasSphere);
    EXPECT_TRUE(IsInShadowRange(data, BoxAt(40, 0, 10))) << "close fit: only the far plane";
    EXPECT_TRUE(IsInShadowRange(data, BoxAt(0, 0, 49)));
    EXPECT_FALSE(IsInShadowRange(data, BoxAt(0, 0, 51)));
}

class ShadowKeywordTest : public QualityRenderTest
{
protected:
    // The shadow keywords that are on, in registry order.
    static std::vector<std::string> ShadowKeywordsOn()
    {
        std::vector<std::string> on;
        for (const char* name : {"SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE",
                                 "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"})
            if ((ShaderLab::GetPassRenderContext().keywords >> ShaderKeyword::Create(name)) & 1)
                on.push_back(name);
        return on;
    }
};

TEST_F(ShadowKeywordTest, KeywordsFollowTheLightTheProjectionAndTheDevice)
{
    GetGraphicsCaps().hasNativeShadowMap = true;
    SetShadowKeywords(Zemra::kLightPoint, kShadowSoft, false, true);
    EXPECT_THAT(ShadowKeywordsOn(), ElementsAre("SHADOWS_CUBE", "SHADOWS_SOFT"));
    SetShadowKeywords(Zemra::kLightDirectional, kShadowHard, true, false);
    EXPECT_THAT(ShadowKeywordsOn(), ElementsAre("SHADOWS_SCREEN", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"));
    Level().shadowProjection = 0;
    SetShadowKeywords(Zemra::kLightDirectional, kShadowSoft, true, true);
    EXPECT_THAT(ShadowKeywordsOn(), ElementsAre("SHADOWS_SCREEN", "SHADOWS_SOFT", "SHADOWS_NATIVE"));
    SetShadowKeywords(Zemra::kLightSpot, kShadowSoft, false, false);
    EXPECT_THAT(ShadowKeywordsOn(), ElementsAre("SHADOWS_DEPTH", "SHADOWS_NATIVE"));
    GetGraphicsCaps().hasNativeShadowMap = false;
    SetShadowKeywords(Zemra::kLightSpot, kShadowHard, false, false);
    EXPECT_THAT(ShadowKeywordsOn(), ElementsAre("SHADOWS_DEPTH"));
    SetNoShadowKeywords();
    EXPECT_THAT(ShadowKeywordsOn(), ElementsAre("SHADOWS_OFF"));
}

TEST_F(ShadowKeywordTest, ShadowAndSoftShadowSupport)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.shaderLevel = 20;
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.npot = 1;
    caps.unsupportedRenderTextureFormats = 0;
    EXPECT_TRUE(CanRenderShadows());
    caps.unsupportedRenderTextureFormats = 1u << 1;
    EXPECT_FALSE(CanRenderShadows()) << "no depth render textures";
    caps.unsupportedRenderTextureFormats = 0;
    caps.npot = 0;
    EXPECT_FALSE(CanRenderShadows());

    Level().shadows = 2;
    caps.shaderLevel = 30;
    EXPECT_TRUE(AreSoftShadowsAllowed());
    caps.shaderLevel = 20;
    EXPECT_FALSE(AreSoftShadowsAllowed()) << "OpenGL ES 2.0 class devices";
    caps.shaderLevel = 30;
    Level().shadows = 1;
    EXPECT_FALSE(AreSoftShadowsAllowed());
    Level().shadows = 2;
    Level().shadowDistance = 0;
    EXPECT_FALSE(AreSoftShadowsAllowed());
}

TEST(ShadowBlur, RadiusFollowsTheSoftnessTheBlurAndTheWindow)
{
    struct Case
    {
        float width, height;
        bool rotated;
        float radius; // softness 4
    };
    for (const Case& c :
         {Case{320, 240, false, 4.0f}, Case{1280, 960, false, 8.0f}, Case{800, 600, false, 6.25f},
          Case{640, 480, true, 3.2f}, Case{640, 480, false, 4.0f}})
        EXPECT_FLOAT_EQ(ScreenShadowBlurRadius(4.0f, Rectf{0, 0, c.width, c.height}, c.rotated), c.radius)
            << c.width << " x " << c.height << " " << c.rotated;
}

TEST_F(ShadowKeywordTest, CascadeDataGoesToTheBuiltinValues)
{
    CascadeShaderData data;
    data.worldToShadow[2].SetTranslate(Vector3f(7, 0, 0));
    const float splits[5] = {0.3f, 5, 10, 20, 50};
    std::copy(splits, splits + 5, data.splitDistances);
    for (int i = 0; i < 4; ++i)
    {
        data.splitSpheres[i][0] = static_cast<float>(i);
        data.splitSpheres[i][3] = static_cast<float>(i * i);
    }
    SetCascadeShaderData(data);
    auto vector = [&](const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVectorParam(name, &index)) << name;
        const float* v = device->GetBuiltinParamValues().GetVector(index);
        return std::vector<float>(v, v + 4);
    };
    EXPECT_THAT(vector("_LightSplitsNear"), ElementsAre(0.3f, 5, 10, 20));
    EXPECT_THAT(vector("_LightSplitsFar"), ElementsAre(5, 10, 20, 50));
    EXPECT_THAT(vector("zemra_ShadowSplitSpheres3"), ElementsAre(3, 0, 0, 9));
    EXPECT_THAT(vector("zemra_ShadowSplitSqRadii"), ElementsAre(0, 1, 4, 9));
    int matrix = -1;
    ASSERT_TRUE(FindBuiltinMatrixParam("_World2Shadow2", &matrix));
    EXPECT_EQ(device->GetBuiltinParamValues().GetMatrix(matrix)[12], 7.0f);
}

TEST(ReplacementRendering, RecordsSortByLayerOrderSubshaderThenNearerFirst)
{
    auto record = [](int16_t layer, int16_t order, int32_t sub, float depth, uint16_t distanceOrder)
    {
        Zemra::ReplacementDrawRecord r;
        r.sortingLayerValue = layer;
        r.sortingOrder = order;
        r.subShaderIndex = sub;
        r.depth = depth;
        r.distanceSortingOrder = distanceOrder;
        return r;
    };
    struct Case
    {
        const char* name;
        Zemra::ReplacementDrawRecord first, second;
    };
    const Case cases[] = {
        {"lower layer first, whatever the depth", record(-1, 5, 3, -100, 0), record(0, 0, 0, -1, 0)},
        {"lower order first", record(0, -2, 3, -100, 0), record(0, 1, 0, -1, 0)},
        {"lower subshader first", record(0, 0, 0, -100, 0), record(0, 0, 1, -1, 0)},
        {"nearer first", record(0, 0, 0, -1, 0), record(0, 0, 0, -5, 9)},
        {"larger distance order first", record(0, 0, 0, -1, 9), record(0, 0, 0, -1, 2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Zemra::CompareReplacementDrawRecords(c.first, c.second));
        EXPECT_FALSE(Zemra::CompareReplacementDrawRecords(c.second, c.first));
    }
    const Zemra::ReplacementDrawRecord same = record(1, 1, 1, -1, 1);
    EXPECT_FALSE(Zemra::CompareReplacementDrawRecords(same, same));
}
} // namespace
