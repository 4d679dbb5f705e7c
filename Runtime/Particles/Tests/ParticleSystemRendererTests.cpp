// The particle system's renderer: billboard geometry of each mode (corners, sheet frames,
// normals, the on-screen size limit), particle sorting, drawing through a camera on the
// recording device (one system, descendants drawn with it, runs of renderers batched into
// shared chunks), its stored settings' clamps and its bounds.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticlesStartup.h"
#include "Runtime/Particles/Tests/ParticleFixture.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Zemra;

namespace
{
// One particle at p with size 1, rotation theta, white, half-way through a life of 1.
void AddParticle(ParticleSystemParticles& particles, const Vector3f& p, float theta = 0.0f, float size = 1.0f)
{
    const size_t i = particles.GetParticleCount();
    (void)particles.SetCapacity(i + 1);
    particles.position[i] = p;
    particles.velocity[i] = particles.animatedVelocity[i] = Vector3f(0, 0, 0);
    particles.rotation[i] = theta;
    particles.size[i] = size;
    particles.color[i] = ColorRGBA32(10, 20, 30, 40);
    particles.randomSeed[i] = uint32_t(i + 1);
    particles.startLifetime[i] = 1.0f;
    particles.lifetime[i] = 0.5f;
}

// The quads of the particles under the settings, with an identity view (particles already
// in view space) and a perspective camera of far width 2000 at 1000: no size limit in reach.
struct Quads
{
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes, frames;
    std::vector<ParticleBillboardVertex> vertices;
    ParticleRenderSetup setup;

    Quads(const ParticleSystemParticles& particles, const ParticleRendererSettings& settings,
          const std::vector<float>& sheetFrames = {}, int tilesX = 1, int tilesY = 1)
    {
        const size_t count = particles.GetParticleCount();
        colors.assign(particles.color.begin(), particles.color.end());
        sizes.assign(particles.size.begin(), particles.size.end());
        frames = sheetFrames;
        ParticleRenderArrays arrays;
        arrays.colors = colors.data();
        arrays.sizes = sizes.data();
        arrays.frames = frames.empty() ? nullptr : frames.data();
        arrays.count = count;
        const Matrix4x4f identity;
        SetupParticleRender(setup, settings, identity, Vector3f(0, 0, 0), false, 2000.0f, 1000.0f, tilesX,
                            tilesY, !frames.empty());
        vertices.resize(count * 4);
        GenerateParticleQuads(setup, settings, identity, setup.inverseView, particles, arrays,
                              vertices.data(), 0, count);
    }
};

void ExpectCorners(const ParticleBillboardVertex* quad, const std::vector<Vector3f>& corners)
{
    for (size_t i = 0; i < corners.size(); ++i)
        ExpectVectorNear(quad[i].position, corners[i], 1e-5f);
}

class ParticleSystemRenderTest : public RenderTest
{
protected:
    void ProvideAreas() override
    {
        RenderTest::ProvideAreas();
        RegisterParticlesStartup();
    }
    void SetUp() override
    {
        RenderTest::SetUp();
        m_Material = NewMaterial(*NewShader("particles"), "particles");
        m_Camera = NewCamera("main", 0);
    }

    // A system holding `count` particles spread in front of the camera, optionally under a
    // parent, with its own renderer unless told otherwise.
    ParticleSystem* System(size_t count, const Vector3f& position, Transform* parent = nullptr,
                           bool withRenderer = true)
    {
        GameObject* go = NewGameObject("system", position);
        if (parent != nullptr)
            (void)go->QueryTransform()->SetParent(parent, true);
        auto* system = Add<ParticleSystem>(go, ClassID(ParticleSystem));
        for (size_t i = 0; i < count; ++i)
            AddParticle(system->GetParticles(),
                        Vector3f(float(i % 10) * 0.1f, float(i / 10 % 10) * 0.1f, 0.0f));
        if (withRenderer)
        {
            auto* renderer = Add<ParticleSystemRenderer>(go, ClassID(ParticleSystemRenderer));
            renderer->Reset();
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(0, MaterialPPtr(m_Material->GetInstanceID()));
        }
        return system;
    }
    static ParticleSystemRenderer* RendererOf(ParticleSystem* system)
    {
        return static_cast<ParticleSystemRenderer*>(
            system->GetGameObject().QueryComponentDerivedFrom(ClassID(ParticleSystemRenderer)));
    }
    // Destroys an object the fixture created, as the engine does.
    void Destroy(Object* object)
    {
        m_Created.erase(std::remove(m_Created.begin(), m_Created.end(), object), m_Created.end());
        DestroyObjectHighLevel(object, true);
    }
    static void Settle(ParticleSystem* system)
    {
        system->UpdateBounds(system->GetParticles(), system->GetState());
        system->FinishUpdate();
    }
    // Renders the cameras; answers the vertex counts of the particle chunks drawn.
    std::vector<std::string> DrawnChunks()
    {
        UpdatePendingRenderers();
        device->ClearLog();
        GetRenderManager().RenderCameras();
        return device->Calls("DynamicVBO.GetChunk");
    }

    Material* m_Material = nullptr;
    Camera* m_Camera = nullptr;
};
} // namespace

TEST(ParticleSystemGeometryTest, BillboardCornersSheetFramesAndNormals)
{
    ParticleSystemParticles particles;
    AddParticle(particles, Vector3f(1, 2, -5));
    AddParticle(particles, Vector3f(0, 0, -5), 3.1415927f / 2.0f);
    ParticleRendererSettings settings;
    Quads quads(particles, settings);
    const ParticleBillboardVertex* q = quads.vertices.data();
    ExpectCorners(q, {Vector3f(0.5f, 2.5f, -5), Vector3f(1.5f, 2.5f, -5), Vector3f(1.5f, 1.5f, -5),
                      Vector3f(0.5f, 1.5f, -5)});
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(q[v].uv[0], uv[v][0]);
        EXPECT_EQ(q[v].uv[1], uv[v][1]);
        EXPECT_EQ(q[v].tangent[0], uv[v][0]); // the next frame is the same without a sheet
        EXPECT_EQ(q[v].tangent[1], uv[v][1]);
        EXPECT_EQ(q[v].tangent[2], 0.0f);
        EXPECT_EQ(q[v].color, ColorRGBA32(10, 20, 30, 40));
        // m_NormalDirection 1: every normal is the camera's backward axis.
        ExpectVectorNear(q[v].normal, Vector3f(0, 0, 1));
    }
    // A quarter turn: vertex 0 is the former top-right corner.
    ExpectVectorNear(q[4].position, Vector3f(0.5f, 0.5f, -5));

    // m_NormalDirection 0: the normals point out through the corners.
    settings.normalDirection = 0.0f;
    Quads corners(particles, settings);
    ExpectVectorNear(corners.vertices[0].normal, Vector3f(-0.70710677f, 0.70710677f, 0), 1e-5f);
    ExpectVectorNear(corners.vertices[2].normal, Vector3f(0.70710677f, -0.70710677f, 0), 1e-5f);

    // A 2 x 2 sheet: frame value 0.6 is frame 2 (left column, lower row) blending 0.4 into
    // frame 3; 1.0 runs one frame past the sheet.
    settings.normalDirection = 1.0f;
    Quads sheet(particles, settings, {0.6f, 1.0f}, 2, 2);
    const ParticleBillboardVertex* s = sheet.vertices.data();
    EXPECT_FLOAT_EQ(s[0].uv[0], 0.0f);
    EXPECT_FLOAT_EQ(s[0].uv[1], 0.5f);
    EXPECT_FLOAT_EQ(s[2].uv[0], 0.5f);
    EXPECT_FLOAT_EQ(s[2].uv[1], 0.0f);
    EXPECT_FLOAT_EQ(s[0].tangent[0], 0.5f);
    EXPECT_FLOAT_EQ(s[1].tangent[0], 1.0f);
    EXPECT_NEAR(s[0].tangent[2], 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(s[4 + 2].uv[1], -0.5f);
    EXPECT_FLOAT_EQ(s[4 + 0].uv[1], 0.0f);
}

TEST(ParticleSystemGeometryTest, StretchedAndFlatQuads)
{
    ParticleSystemParticles particles;
    AddParticle(particles, Vector3f(1, 0, -10));
    particles.velocity[0] = Vector3f(0, 0, -10);
    AddParticle(particles, Vector3f(3, 0, -10)); // at rest
    ParticleRendererSettings settings;
    settings.renderMode = kParticleSystemRenderStretched;
    Quads stretched(particles, settings);
    // L = 0 + 2 x 1 / 10: the tail is 2 units back along the velocity, 0.5 to each side.
    ExpectCorners(stretched.vertices.data(), {Vector3f(1, 0.5f, -10), Vector3f(1, 0.5f, -8),
                                              Vector3f(1, -0.5f, -8), Vector3f(1, -0.5f, -10)});
    const ParticleBillboardVertex* rest = stretched.vertices.data() + 4;
    ExpectVectorNear(rest[0].position, rest[3].position + Vector3f(1, 0, 0));
    ExpectVectorNear(rest[1].position, rest[0].position);

    // Flat quads at rotation 0: vertex 0 is 0.70710677 x half the size along right + up.
    settings.renderMode = kParticleSystemRenderHorizontalBillboard;
    Quads flat(particles, settings);
    const Vector3f right(-1, 0, 0), up(0, 0, 1); // world axes through an identity view
    ExpectVectorNear(flat.vertices[0].position, particles.position[0] + (right + up) * (0.5f * 0.70710677f),
                     1e-5f);
}

TEST(ParticleSystemGeometryTest, TheSizeLimitFollowsTheViewsWidth)
{
    ParticleRendererSettings settings;
    ParticleRenderSetup setup;
    const Matrix4x4f identity;
    SetupParticleRender(setup, settings, identity, Vector3f(0, 0, 0), false, 200.0f, 100.0f, 1, 1, false);
    EXPECT_FLOAT_EQ(setup.sizeLimitFactor, -1.0f);
    EXPECT_FLOAT_EQ(setup.sizeLimitConstant, 0.0f);
    ParticleSystemParticles particles;
    AddParticle(particles, Vector3f(0, 0, -4), 0.0f, 10.0f);
    AddParticle(particles, Vector3f(0, 0, -30), 0.0f, 10.0f);
    std::vector<ColorRGBA32> colors(2);
    std::vector<float> sizes{10.0f, 10.0f};
    ParticleRenderArrays arrays;
    arrays.colors = colors.data();
    arrays.sizes = sizes.data();
    arrays.count = 2;
    std::vector<ParticleBillboardVertex> v(8);
    GenerateParticleQuads(setup, settings, identity, setup.inverseView, particles, arrays, v.data(), 0, 2);
    EXPECT_FLOAT_EQ(v[1].position.x, 2.0f); // half of min(4, 10)
    EXPECT_FLOAT_EQ(v[5].position.x, 5.0f); // half of min(30, 10)

    SetupParticleRender(setup, settings, identity, Vector3f(0, 0, 0), true, 20.0f, 100.0f, 1, 1, false);
    EXPECT_FLOAT_EQ(setup.sizeLimitConstant, 10.0f);
    EXPECT_FLOAT_EQ(setup.sizeLimitFactor, 0.0f);
}

TEST(ParticleSystemSortTest, SortModesOrderByDepthOrAge)
{
    ParticleSystemParticles particles;
    AddParticle(particles, Vector3f(0, 0, 1));
    AddParticle(particles, Vector3f(0, 0, 5));
    AddParticle(particles, Vector3f(0, 0, 3));
    particles.lifetime[0] = 0.7f; // age 0.3
    particles.lifetime[1] = 0.9f; // age 0.1
    particles.lifetime[2] = 0.5f; // age 0.5
    Matrix4x4f view;
    view.SetScale(Vector3f(1, 1, -1)); // looking down +z: depths -1, -5, -3
    struct Case
    {
        int mode;
        float expectedZ[3];
    };
    for (const Case& c :
         {Case{kParticleSortByDistance, {5, 3, 1}}, Case{kParticleSortYoungestFirst, {5, 1, 3}},
          Case{kParticleSortOldestFirst, {3, 1, 5}}, Case{kParticleSortNone, {3, 1, 5}}})
    {
        ParticleSystemRenderer::SortParticles(view, particles, c.mode, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(particles.position[size_t(i)].z, c.expectedZ[i]) << "mode " << c.mode << " at " << i;
    }
    // The render arrays move with their particles.
    std::vector<ColorRGBA32> colors{ColorRGBA32(3, 0, 0, 0), ColorRGBA32(1, 0, 0, 0),
                                    ColorRGBA32(5, 0, 0, 0)};
    std::vector<float> sizes{3, 1, 5};
    ParticleRenderArrays arrays;
    arrays.colors = colors.data();
    arrays.sizes = sizes.data();
    arrays.count = 3;
    ParticleSystemRenderer::SortParticles(view, particles, kParticleSortByDistance, &arrays);
    EXPECT_EQ(sizes, (std::vector<float>{5, 3, 1}));
    EXPECT_EQ(colors[0].r, 5);
}

TEST_F(ParticleSystemRenderTest, ASystemIsDrawnInOneChunkOfBillboardVerticesWithAnIdentityView)
{
    ParticleSystem* system = System(3, Vector3f(0, 0, 5));
    Settle(system);
    EXPECT_EQ(DrawnChunks(), std::vector<std::string>{"DynamicVBO.GetChunk(47,12,0,2)"});
    RecordingDynamicVBO* vbo = device->GetRecordingDynamicVBO();
    ASSERT_NE(vbo, nullptr);
    ASSERT_EQ(vbo->m_Vertices.size(), 12 * sizeof(ParticleBillboardVertex));
    ParticleBillboardVertex first;
    std::memcpy(&first, vbo->m_Vertices.data(), sizeof(first));
    // Local particles: (0, 0, 0) of a system at z 5 seen from the origin, half size 0.5.
    ExpectVectorNear(first.position, Vector3f(-0.5f, 0.5f, -5), 1e-4f);
    EXPECT_THAT(device->Log(), ::testing::Contains("SetViewMatrix([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])"));
}

TEST_F(ParticleSystemRenderTest, DescendantsWithoutARendererAreDrawnWithTheirAncestor)
{
    ParticleSystem* parent = System(0, Vector3f(0, 0, 5));
    // World positions (kept when parented).
    ParticleSystem* child = System(10, Vector3f(1, 0, 5), parent->GetGameObject().QueryTransform(), false);
    ParticleSystem* owned = System(4, Vector3f(0, 1, 5), child->GetGameObject().QueryTransform(), true);
    ParticleSystem* below = System(7, Vector3f(0, 2, 5), owned->GetGameObject().QueryTransform(), false);
    (void)below;
    auto* renderer = static_cast<ParticleSystemRenderer*>(
        parent->GetGameObject().QueryComponentDerivedFrom(ClassID(ParticleSystemRenderer)));
    EXPECT_EQ(ParticleSystemRenderer::CountRenderedParticles(*parent, true), 10u);

    // The child's particles, kept in its local space, are drawn in world space.
    for (ParticleSystem* system : {child, owned, below})
        system->UpdateBounds(system->GetParticles(), system->GetState());
    Settle(parent);
    AABB local;
    renderer->GetLocalAABB(local);
    // The child's box (its local space, drawn one unit to the parent's right) joins the
    // parent's empty point where the child's particles are.
    const Vector3f offset(1, 0, 0);
    const Vector3f low = Min(child->GetState().minParticleBounds + offset, Vector3f(0, 0, 0));
    const Vector3f high = Max(child->GetState().maxParticleBounds + offset, Vector3f(0, 0, 0));
    ExpectVectorNear(local.GetMin(), low, 1e-4f);
    ExpectVectorNear(local.GetMax(), high, 1e-4f);
    // Turned a quarter about y, the child's +z runs along the parent's +x.
    child->GetGameObject().QueryTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
    Settle(parent);
    renderer->GetLocalAABB(local);
    EXPECT_NEAR(local.GetMax().x, 1.0f + child->GetState().maxParticleBounds.z, 1e-3f);
    EXPECT_NEAR(local.GetMin().z, std::min(0.0f, -child->GetState().maxParticleBounds.x), 1e-3f);
    child->GetGameObject().QueryTransform()->SetRotation(Quaternionf());
    // The two renderers (10 particles, and 4 + 7 of the owned system and its child) share one
    // draw.
    EXPECT_EQ(DrawnChunks(), std::vector<std::string>{"DynamicVBO.GetChunk(47,84,0,2)"});
    RecordingDynamicVBO* vbo = device->GetRecordingDynamicVBO();
    ASSERT_NE(vbo, nullptr);
    std::vector<ParticleBillboardVertex> vertices(vbo->m_Vertices.size() / sizeof(ParticleBillboardVertex));
    std::memcpy(vertices.data(), vbo->m_Vertices.data(), vertices.size() * sizeof(ParticleBillboardVertex));
    // Child particle 0 sits at the child's world position (1, 0, 5): one quad's first corner
    // is there.
    int found = 0;
    for (size_t v = 0; v < vertices.size(); v += 4)
        found += std::fabs(vertices[v].position.x - 0.5f) < 1e-4f &&
                 std::fabs(vertices[v].position.y - 0.5f) < 1e-4f;
    EXPECT_EQ(found, 1);
}

TEST_F(ParticleSystemRenderTest, RunsOfRenderersShareChunksOfAtMost5333Particles)
{
    struct Case
    {
        std::vector<size_t> counts;
        std::vector<std::string> chunks;
    };
    const Case cases[] = {
        {{2000, 3000, 1000}, {"DynamicVBO.GetChunk(47,20000,0,2)", "DynamicVBO.GetChunk(47,4000,0,2)"}},
        {{5333, 1}, {"DynamicVBO.GetChunk(47,21332,0,2)", "DynamicVBO.GetChunk(47,4,0,2)"}},
        {{2666, 2667}, {"DynamicVBO.GetChunk(47,21332,0,2)"}},
        {{10, 6000},
         {"DynamicVBO.GetChunk(47,40,0,2)", "DynamicVBO.GetChunk(47,21332,0,2)",
          "DynamicVBO.GetChunk(47,2668,0,2)"}},
    };
    GetRenderManager().SetCurrentCamera(m_Camera);
    for (const Case& c : cases)
    {
        std::vector<BatchInstanceData> nodes;
        std::vector<ParticleSystem*> systems;
        for (size_t count : c.counts)
        {
            ParticleSystem* system = System(count, Vector3f(0, 0, 5));
            systems.push_back(system);
            BatchInstanceData node;
            node.renderer = static_cast<ParticleSystemRenderer*>(
                system->GetGameObject().QueryComponentDerivedFrom(ClassID(ParticleSystemRenderer)));
            nodes.push_back(node);
        }
        device->ClearLog();
        VertexChannelMap channels;
        ParticleSystemRenderer::RenderMultiple(nodes.data(), nodes.size(), channels);
        EXPECT_EQ(device->Calls("DynamicVBO.GetChunk"), c.chunks);
        for (ParticleSystem* system : systems)
            system->GetGameObject().SetActive(false);
    }
}

TEST_F(ParticleSystemRenderTest, TheRenderLoopDrawsARunOfCompatibleSystemsInOneCall)
{
    for (size_t count : {3, 4, 5})
        Settle(System(count, Vector3f(float(count) - 4.0f, 0, 5)));
    device->GetFrameStats().ResetFrame();
    EXPECT_EQ(DrawnChunks(), std::vector<std::string>{"DynamicVBO.GetChunk(47,48,0,2)"});
    EXPECT_EQ(device->Calls("DynamicVBO.DrawChunk").size(), 1u);
    const GfxDeviceStats::FrameCounters& stats = device->GetFrameStats().m_Frame;
    EXPECT_EQ(stats.batches, 1);
    EXPECT_EQ(stats.batchedDrawCalls, 3);
    EXPECT_EQ(stats.batchedVertices, 48);
    EXPECT_EQ(stats.batchedTriangles, 24);

    // Another material breaks the run: its system is drawn in a call of its own.
    ParticleSystem* other = System(6, Vector3f(0, 2, 5));
    Settle(other);
    Material* material = NewMaterial(*NewShader("other particles"), "other particles");
    RendererOf(other)->SetMaterial(0, MaterialPPtr(material->GetInstanceID()));
    std::vector<std::string> chunks = DrawnChunks();
    std::sort(chunks.begin(), chunks.end());
    EXPECT_EQ(chunks,
              (std::vector<std::string>{"DynamicVBO.GetChunk(47,24,0,2)", "DynamicVBO.GetChunk(47,48,0,2)"}));

    // A renderer in mesh mode is drawn alone; the billboards around it still share a call.
    ParticleSystem* meshes = System(2, Vector3f(0, -2, 5));
    Settle(meshes);
    auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
    FillQuads(*mesh, 1);
    auto* meshRenderer = RendererOf(meshes);
    meshRenderer->m_RenderMode = kParticleSystemRenderMesh;
    meshRenderer->m_Mesh[0] = PPtr<Mesh>(mesh);
    meshRenderer->UpdateCachedMeshes();
    EXPECT_FALSE(meshRenderer->IsBatchable());
    chunks = DrawnChunks();
    EXPECT_EQ(chunks.size(), 3u);
    EXPECT_THAT(chunks, ::testing::Contains("DynamicVBO.GetChunk(47,48,0,2)"));
    EXPECT_THAT(chunks, ::testing::Contains(
                            ::testing::HasSubstr("," + std::to_string(2 * mesh->GetVertexCount()) + ",")));
}

TEST_F(ParticleSystemRenderTest, TheSortingFudgeIsTakenOffTheRenderersSortDistance)
{
    ParticleSystem* plain = System(1, Vector3f(0, 0, 5));
    ParticleSystem* fudged = System(1, Vector3f(0, 0, 5));
    RendererOf(fudged)->m_SortingFudge = 2.5f;
    Settle(plain);
    Settle(fudged);
    UpdatePendingRenderers();
    CullResults results;
    m_Camera->Cull(results);
    m_Camera->GetRenderLoop().BuildRecords(results);
    float distance[2] = {0, 0};
    for (const RenderRecord& record : m_Camera->GetRenderLoop().GetOpaqueObjects())
        distance[record.node->renderer == RendererOf(fudged) ? 1 : 0] = record.sortDistance;
    EXPECT_LT(distance[0], 0.0f); // minus the squared distance
    EXPECT_FLOAT_EQ(distance[1], distance[0] - 2.5f);
}

TEST_F(ParticleSystemRenderTest, StoredSettingsAreClampedAndWorldBoundsIgnoreScale)
{
    ParticleSystem* system = System(1, Vector3f(1, 2, 3));
    auto* renderer = static_cast<ParticleSystemRenderer*>(
        system->GetGameObject().QueryComponentDerivedFrom(ClassID(ParticleSystemRenderer)));
    struct Case
    {
        float maxSize, normal, expectedMaxSize, expectedNormal;
    };
    for (const Case& c : {Case{-1.0f, 1.5f, 0.0f, 1.0f}, Case{0.25f, -0.5f, 0.25f, 0.0f}})
    {
        renderer->m_MaxParticleSize = c.maxSize;
        renderer->m_NormalDirection = c.normal;
        renderer->CheckConsistency();
        EXPECT_EQ(renderer->m_MaxParticleSize, c.expectedMaxSize);
        EXPECT_EQ(renderer->m_NormalDirection, c.expectedNormal);
    }
    system->GetGameObject().QueryTransform()->SetLocalScale(Vector3f(2, 2, 2));
    renderer->SetLocalAABB(AABB(Vector3f(0, 0, 1), Vector3f(1, 1, 1)));
    AABB world;
    renderer->GetWorldAABB(world);
    ExpectVectorNear(world.m_Center, Vector3f(1, 2, 4));
    ExpectVectorNear(world.m_Extent, Vector3f(1, 1, 1));
}

// Culling tests the Renderer part's world box, which is built with the whole world matrix: it
// must be the box the unscaled particles are drawn in (the renderer's own world box), whatever
// the scale of the system or of its parent, so that particles in sight are not culled.
TEST_F(ParticleSystemRenderTest, CullingBoundsAreTheUnscaledBoxTheParticlesAreDrawnIn)
{
    struct Case
    {
        Vector3f scale;
        float parentScale, turnY; // turn in radians about y
    };
    for (const Case& c : {Case{{0.1f, 0.1f, 0.1f}, 1, 0}, Case{{4, 4, 4}, 1, 0.5f},
                          Case{{2, 0.5f, 1}, 1, 0.7f}, Case{{1, 1, 1}, 0.25f, 1.5f}, Case{{-1, 1, 1}, 1, 0}})
    {
        GameObject* parent = NewGameObject("parent", Vector3f(0, 0, 0));
        parent->QueryTransform()->SetLocalScale(Vector3f(c.parentScale, c.parentScale, c.parentScale));
        ParticleSystem* system = System(30, Vector3f(1, 2, 3), parent->QueryTransform());
        Transform* transform = system->GetGameObject().QueryTransform();
        transform->SetLocalScale(c.scale);
        transform->SetRotation(EulerToQuaternion(Vector3f(0, c.turnY, 0)));
        Settle(system);
        AABB drawn;
        RendererOf(system)->GetWorldAABB(drawn);
        const AABB& culled = static_cast<Renderer*>(RendererOf(system))->GetWorldAABB();
        const std::string label = "scale " + std::to_string(c.scale.x) + "/" + std::to_string(c.scale.y) +
                                  " parent " + std::to_string(c.parentScale);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(culled.m_Center[axis], drawn.m_Center[axis], 1e-3f) << label << " axis " << axis;
            EXPECT_NEAR(culled.m_Extent[axis], drawn.m_Extent[axis], 1e-3f) << label << " axis " << axis;
        }
    }
}

TEST_F(ParticleSystemRenderTest, MeshModeDrawsOneCachedMeshPerParticleInIndexedBatches)
{
    ParticleSystem* system = System(3, Vector3f(0, 0, 5));
    auto* renderer = RendererOf(system);
    auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
    FillQuads(*mesh, 1);
    renderer->m_RenderMode = kParticleSystemRenderMesh;
    // The first field empty: the mesh is packed to slot 0; the same mesh again in the last
    // field takes slot 1, and the renderer joins its list of users once.
    renderer->m_Mesh[1] = PPtr<Mesh>(mesh);
    renderer->m_Mesh[3] = PPtr<Mesh>(mesh);
    renderer->UpdateCachedMeshes();
    ASSERT_EQ(renderer->GetCachedMeshCount(), 2);
    EXPECT_EQ(renderer->GetCachedMesh(0), mesh);
    EXPECT_EQ(mesh->GetUserList().GetSize(), 1u);
    renderer->UpdateCachedMeshes();
    EXPECT_EQ(mesh->GetUserList().GetSize(), 1u);
    const size_t indices = renderer->GetCachedIndices(0).size();
    ASSERT_GT(indices, 0u);
    Settle(system);
    const std::vector<std::string> chunks = DrawnChunks();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_THAT(chunks[0], ::testing::HasSubstr("," + std::to_string(3 * mesh->GetVertexCount()) + "," +
                                                std::to_string(3 * indices) + ",0)"));
    // Mesh particles get axes of rotation once the system is drawn in mesh mode.
    EXPECT_TRUE(system->GetParticles().UsesAxisOfRotation());

    // The mesh destroyed while the renderer uses it: its deletion message clears both slots
    // and the renderer draws nothing more.
    Destroy(mesh);
    EXPECT_EQ(renderer->GetCachedMeshCount(), 0);
    EXPECT_TRUE(DrawnChunks().empty());
}

TEST_F(ParticleSystemRenderTest, ARendererLeavesTheListsOfItsMeshesWhenItGoes)
{
    ParticleSystem* system = System(1, Vector3f(0, 0, 5));
    auto* renderer = RendererOf(system);
    auto* first = static_cast<Mesh*>(Create(ClassID(Mesh)));
    auto* second = static_cast<Mesh*>(Create(ClassID(Mesh)));
    FillQuads(*first, 1);
    FillQuads(*second, 2);
    renderer->m_Mesh[0] = PPtr<Mesh>(first);
    renderer->m_Mesh[1] = PPtr<Mesh>(second);
    renderer->UpdateCachedMeshes();
    EXPECT_EQ(first->GetUserList().GetSize(), 1u);
    EXPECT_EQ(second->GetUserList().GetSize(), 1u);
    // Reloaded without the second mesh, the renderer leaves that mesh's list.
    renderer->m_Mesh[1] = PPtr<Mesh>();
    renderer->UpdateCachedMeshes();
    EXPECT_EQ(second->GetUserList().GetSize(), 0u);
    Destroy(renderer);
    EXPECT_EQ(first->GetUserList().GetSize(), 0u);
    // Deleting the mesh now messages nobody.
    Destroy(first);
}
