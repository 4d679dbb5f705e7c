// The legacy particle renderer drawn by a camera on the recording device: the quads it writes
// in each mode, the sprite sheet's frames, the on-screen size limit, the depth sort, its
// bounds, and what happens without an emitter.

#include "Runtime/Camera/Culling/Intersection.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticlesStartup.h"
#include "Runtime/Particles/Pipeline.h"
#include "Runtime/Particles/Tests/ParticleFixture.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

using namespace Zemra;

namespace
{
class ParticleRenderTest : public RenderTest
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

    // A renderer in the mode over an emitter holding the particles (in world space), with
    // bounds around them; on the per-frame list as the emitter's update puts it.
    ParticleRenderer* Particles(const std::vector<EmitterParticle>& particles, int mode,
                                const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* go = NewGameObject("particles", position);
        auto* emitter = Add<EllipsoidParticleEmitter>(go, ClassID(EllipsoidParticleEmitter));
        emitter->SetEmit(false);
        auto* renderer = Add<ParticleRenderer>(go, ClassID(ParticleRenderer));
        renderer->Reset();
        renderer->m_StretchParticles = mode;
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, MaterialPPtr(m_Material->GetInstanceID()));
        EmitterParticleInfo& info = emitter->GetInfo();
        info.useWorldSpace = true;
        for (const EmitterParticle& particle : particles)
        {
            emitter->GetParticles().push_back(particle);
            info.bounds.Encapsulate(particle.position);
            info.maxParticleSize = std::max(info.maxParticleSize, particle.size);
        }
        renderer->SetNeedsUpdateEachFrame(true);
        return renderer;
    }
    static EmitterParticle At(const Vector3f& position, float size = 1.0f, float rotation = 0.0f)
    {
        EmitterParticle particle;
        particle.position = position;
        particle.size = size;
        particle.rotation = rotation;
        particle.energy = particle.startEnergy = 1.0f;
        particle.color = ColorRGBA32(10, 20, 30, 40);
        return particle;
    }
    // The quads of the last particle draw.
    std::vector<ParticleVertex> Draw()
    {
        UpdatePendingRenderers();
        device->ClearLog();
        GetRenderManager().RenderCameras();
        RecordingDynamicVBO* vbo = device->GetRecordingDynamicVBO();
        std::vector<ParticleVertex> vertices;
        if (vbo == nullptr || device->Calls("DynamicVBO.DrawChunk").empty())
            return vertices;
        vertices.resize(vbo->m_Vertices.size() / sizeof(ParticleVertex));
        std::memcpy(vertices.data(), vbo->m_Vertices.data(), vertices.size() * sizeof(ParticleVertex));
        return vertices;
    }
    static void ExpectCorners(const std::vector<ParticleVertex>& quad, const std::vector<Vector3f>& corners,
                              float tolerance = 1e-5f)
    {
        ASSERT_GE(quad.size(), corners.size());
        for (size_t i = 0; i < corners.size(); ++i)
        {
            EXPECT_NEAR(quad[i].position.x, corners[i].x, tolerance) << "corner " << i + 1;
            EXPECT_NEAR(quad[i].position.y, corners[i].y, tolerance) << "corner " << i + 1;
            EXPECT_NEAR(quad[i].position.z, corners[i].z, tolerance) << "corner " << i + 1;
        }
    }
    static void ExpectUV(const std::vector<ParticleVertex>& quad,
                         const std::vector<std::pair<float, float>>& uv)
    {
        ASSERT_GE(quad.size(), uv.size());
        for (size_t i = 0; i < uv.size(); ++i)
        {
            EXPECT_FLOAT_EQ(quad[i].u, uv[i].first) << "corner " << i + 1;
            EXPECT_FLOAT_EQ(quad[i].v, uv[i].second) << "corner " << i + 1;
        }
    }

    static ParticleEmitter& GetEmitterOf(ParticleRenderer* renderer)
    {
        return *static_cast<ParticleEmitter*>(
            renderer->GetGameObject().QueryComponentDerivedFrom(ClassID(ParticleEmitter)));
    }

    Material* m_Material = nullptr;
    Camera* m_Camera = nullptr;
};

// The exchange sort of neighbours the depth sort stands for: swap a pair that is out of order
// and step back one, else step on.
std::vector<float> ExchangeSorted(std::vector<float> depths)
{
    size_t i = 0;
    while (depths.size() > 1 && i < depths.size() - 1)
    {
        if (depths[i] > depths[i + 1])
        {
            std::swap(depths[i], depths[i + 1]);
            i = i == 0 ? 1 : i - 1;
        }
        else
            ++i;
    }
    return depths;
}
} // namespace

// The camera sits at the origin looking down +z: camera space is world space with z negated.
TEST_F(ParticleRenderTest, BillboardsAreSquaresInCameraSpaceDrawnWithAnIdentityView)
{
    Particles({At(Vector3f(1, 2, 5)), At(Vector3f(0, 0, 8), 2.0f, 3.1415927f / 2)}, kParticleBillboard);
    const std::vector<ParticleVertex> quads = Draw();
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_EQ(device->Calls("DynamicVBO.GetChunk"),
              std::vector<std::string>{"DynamicVBO.GetChunk(15,8,0,2)"});
    ExpectCorners(quads, {Vector3f(0.5f, 2.5f, -5), Vector3f(1.5f, 2.5f, -5), Vector3f(1.5f, 1.5f, -5),
                          Vector3f(0.5f, 1.5f, -5)});
    ExpectUV(quads, {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
    for (const ParticleVertex& vertex : quads)
    {
        EXPECT_EQ(vertex.color, ColorRGBA32(10, 20, 30, 40));
        EXPECT_EQ(vertex.normal.z, 1.0f);
    }
    // Turned a quarter: (s, k) = (1, 0), half size 1.
    ExpectCorners(std::vector<ParticleVertex>(quads.begin() + 4, quads.end()),
                  {Vector3f(1, 1, -8), Vector3f(1, -1, -8), Vector3f(-1, -1, -8), Vector3f(-1, 1, -8)});
    // The draw ran with the view matrix swapped for identity and the camera's put back after.
    const std::vector<std::string>& log = device->Log();
    auto startsWith = [](const char* prefix)
    { return [prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; }; };
    const auto draw = std::find_if(log.begin(), log.end(), startsWith("DynamicVBO.DrawChunk("));
    ASSERT_NE(draw, log.end());
    const auto isView = startsWith("SetViewMatrix(");
    const auto before = std::find_if(std::make_reverse_iterator(draw), log.rend(), isView);
    const auto after = std::find_if(draw, log.end(), isView);
    ASSERT_NE(before, log.rend());
    ASSERT_NE(after, log.end());
    EXPECT_EQ(*before, "SetViewMatrix([1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])");
    EXPECT_EQ(*after, "SetViewMatrix([1 0 0 0 0 1 0 0 0 0 -1 0 0 0 0 1])");
}

TEST_F(ParticleRenderTest, TheSpriteSheetShowsTheFrameOfTheParticlesAge)
{
    EmitterParticle young = At(Vector3f(0, 0, 5));
    EmitterParticle older = At(Vector3f(0, 0, 5));
    older.energy = 0.4f; // 60 % of its life gone: frame 4 of 8, the bottom row's first
    ParticleRenderer* renderer = Particles({young, older}, kParticleBillboard);
    renderer->m_UVAnimation.xTile = 4;
    renderer->m_UVAnimation.yTile = 2;
    renderer->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(renderer->GetFrameCount(), 8u);
    float frame[4];
    GetUVFrame(4, 2, 0, frame);
    EXPECT_THAT(frame, ::testing::ElementsAre(0.0f, 0.5f, 0.25f, 0.5f));
    const std::vector<ParticleVertex> quads = Draw();
    ASSERT_EQ(quads.size(), 8u);
    ExpectUV(quads, {{0, 1}, {0.25f, 1}, {0.25f, 0.5f}, {0, 0.5f}});
    ExpectUV(std::vector<ParticleVertex>(quads.begin() + 4, quads.end()),
             {{0, 0.5f}, {0.25f, 0.5f}, {0.25f, 0}, {0, 0}});

    // Tile counts below 1 are stored as 1: one frame is no animation.
    renderer->m_UVAnimation.xTile = 0;
    renderer->m_UVAnimation.yTile = -3;
    renderer->BuildUVFrames();
    EXPECT_EQ(renderer->m_UVAnimation.xTile, 1);
    EXPECT_EQ(renderer->m_UVAnimation.yTile, 1);
    EXPECT_EQ(renderer->GetFrameCount(), 0u);
}

TEST_F(ParticleRenderTest, TheOnScreenSizeIsLimitedToAShareOfTheViewsWidth)
{
    // Far plane 1000 units away and 2000 wide; a quarter of it is 500 at the far plane, 5 at
    // 10 units: a particle of size 20 is drawn 5 wide.
    m_Camera->SetFov(90);
    m_Camera->SetAspect(1);
    EXPECT_NEAR(m_Camera->GetFarPlaneWorldWidth(), 2000.0f, 0.05f);
    ParticleRenderer* perspective =
        Particles({At(Vector3f(0, 0, 10), 20.0f), At(Vector3f(0, 0, 10), 3.0f)}, kParticleBillboard);
    std::vector<ParticleVertex> quads = Draw();
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_NEAR(quads[1].position.x - quads[0].position.x, 5.0f, 1e-3f);
    EXPECT_NEAR(quads[5].position.x - quads[4].position.x, 3.0f, 1e-4f) << "smaller ones keep their size";

    // An orthographic camera takes the same share at every depth: 2000 x 0.25.
    m_Camera->SetOrthographic(true);
    m_Camera->SetOrthographicSize(1000);
    EXPECT_NEAR(m_Camera->GetFarPlaneWorldWidth(), 2000.0f, 0.05f);
    perspective->SetEnabled(false);
    Particles({At(Vector3f(0, 0, 900), 700.0f)}, kParticleBillboard);
    quads = Draw();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_NEAR(quads[1].position.x - quads[0].position.x, 500.0f, 0.1f);
}

TEST_F(ParticleRenderTest, SortedBillboardsLeaveTheEmittersArrayFarthestFirst)
{
    ParticleRenderer* renderer = Particles(
        {At(Vector3f(0, 0, 5)), At(Vector3f(0, 0, 1)), At(Vector3f(0, 0, 9))}, kParticleSortedBillboard);
    std::vector<ParticleVertex> quads = Draw();
    ASSERT_EQ(quads.size(), 12u);
    const ParticleArray& particles = GetEmitterOf(renderer).GetParticles();
    EXPECT_EQ(particles[0].position.z, 9.0f);
    EXPECT_EQ(particles[1].position.z, 5.0f);
    EXPECT_EQ(particles[2].position.z, 1.0f);
    EXPECT_FLOAT_EQ(quads[0].position.z, -9.0f);
    EXPECT_FLOAT_EQ(quads[8].position.z, -1.0f);
}

TEST(ParticleDepthSort, GivesWhatTheExchangeSortGivesWithEqualDepthsInTheirOrder)
{
    // Depth is the third row of the view: here -z. The particles carry their first index in
    // their size, so the order of equal depths shows.
    const Matrix4x4f view = Matrix4x4f().SetScale(Vector3f(1, 1, -1));
    XorshiftRandom random(7);
    for (int round = 0; round < 20; ++round)
    {
        ParticleArray particles;
        std::vector<float> depths;
        const int count = 1 + int(random.Next() % 60);
        for (int i = 0; i < count; ++i)
        {
            EmitterParticle particle;
            particle.position = Vector3f(0, 0, float(random.Next() % 8)); // many ties
            particle.size = float(i);
            particles.push_back(particle);
            depths.push_back(-particle.position.z);
        }
        std::vector<std::pair<float, float>> expected;
        {
            // The exchange sort on (depth, first index), comparing depths only.
            std::vector<std::pair<float, float>> pairs;
            for (int i = 0; i < count; ++i)
                pairs.push_back({depths[size_t(i)], float(i)});
            size_t i = 0;
            while (pairs.size() > 1 && i < pairs.size() - 1)
            {
                if (pairs[i].first > pairs[i + 1].first)
                {
                    std::swap(pairs[i], pairs[i + 1]);
                    i = i == 0 ? 1 : i - 1;
                }
                else
                    ++i;
            }
            expected = pairs;
        }
        SortParticlesByDepth(particles, view);
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(-particles[size_t(i)].position.z, expected[size_t(i)].first);
            EXPECT_EQ(particles[size_t(i)].size, expected[size_t(i)].second);
        }
        EXPECT_EQ(ExchangeSorted(depths).front(), -particles[0].position.z);
    }
}

TEST_F(ParticleRenderTest, StretchedQuadsRunAlongTheVelocity)
{
    // Moving right at 2 units per second, size 1: stretched by 0 + 2 x 1 / 2 = 1 per unit of
    // velocity, so 2 units long.
    EmitterParticle moving = At(Vector3f(0, 0, 5));
    moving.velocity = Vector3f(2, 0, 0);
    ParticleRenderer* renderer = Particles({moving}, kParticleStretchedForward);
    std::vector<ParticleVertex> quad = Draw();
    // From the particle to its head, half a size wide across the screen direction.
    ExpectCorners(
        quad, {Vector3f(0, 0.5f, -5), Vector3f(2, 0.5f, -5), Vector3f(2, -0.5f, -5), Vector3f(0, -0.5f, -5)});
    renderer->m_StretchParticles = kParticleStretched;
    quad = Draw();
    // Back along the velocity; the side comes from the view ray: P x D.
    ExpectCorners(quad, {Vector3f(0, -0.5f, -5), Vector3f(-2, -0.5f, -5), Vector3f(-2, 0.5f, -5),
                         Vector3f(0, 0.5f, -5)});

    // Without velocity (and the camera still) mode 1 falls back to a sideways direction and
    // collapses to an upright segment of length 2h.
    renderer->m_StretchParticles = kParticleStretchedForward;
    GetEmitterOf(renderer).GetParticles()[0].velocity = Vector3f(0, 0, 0);
    quad = Draw();
    ExpectCorners(
        quad, {Vector3f(0, 0.5f, -5), Vector3f(0, 0.5f, -5), Vector3f(0, -0.5f, -5), Vector3f(0, -0.5f, -5)});
}

TEST_F(ParticleRenderTest, FlatModesLieInTheirPlanes)
{
    ParticleRenderer* renderer = Particles({At(Vector3f(0, 0, 5))}, kParticleHorizontalBillboard);
    // In the x-z plane: corners p -/+ R h +/- U h with R = x, U = z.
    ExpectCorners(Draw(), {Vector3f(-0.5f, 0, -5.5f), Vector3f(0.5f, 0, -5.5f), Vector3f(0.5f, 0, -4.5f),
                           Vector3f(-0.5f, 0, -4.5f)});
    // Upright and turned to the camera's heading: for a camera looking down +z a plain square.
    renderer->m_StretchParticles = kParticleVerticalBillboard;
    ExpectCorners(Draw(), {Vector3f(-0.5f, 0.5f, -5), Vector3f(0.5f, 0.5f, -5), Vector3f(0.5f, -0.5f, -5),
                           Vector3f(-0.5f, -0.5f, -5)});
    // A turned particle in the flat modes is a square standing on its corner, half diagonal h.
    GetEmitterOf(renderer).GetParticles()[0].rotation = 3.1415927f / 2;
    renderer->m_StretchParticles = kParticleHorizontalBillboard;
    ExpectCorners(Draw(), {Vector3f(0, 0, -5.5f), Vector3f(-0.5f, 0, -5), Vector3f(0, 0, -4.5f),
                           Vector3f(0.5f, 0, -5)});
    // An unknown mode draws quads of no area.
    renderer->m_StretchParticles = 9;
    ExpectCorners(Draw(), {Vector3f(0, 0, -5), Vector3f(0, 0, -5), Vector3f(0, 0, -5), Vector3f(0, 0, -5)});
}

TEST_F(ParticleRenderTest, BoundsFollowTheParticlesAndStretchedTailsInWorldAndLocalSpace)
{
    EmitterParticle moving = At(Vector3f(0, 0, 5), 0.5f);
    moving.velocity = Vector3f(0, 4, 0);
    ParticleRenderer* renderer =
        Particles({moving, At(Vector3f(2, 0, 5), 0.5f)}, kParticleStretchedForward, Vector3f(10, 0, 0));
    // Widened by the largest size x 0.70710677 on every side; world space: the world box
    // as it is, brought into the object's frame for the local one.
    renderer->BoundsChanged();
    AABB world = renderer->GetWorldAABB();
    const float margin = 0.5f * 0.70710677f;
    ExpectVectorNear(world.GetMin(), Vector3f(-margin, -margin, 5 - margin));
    ExpectVectorNear(world.GetMax(), Vector3f(2 + margin, margin, 5 + margin));
    ExpectVectorNear(renderer->GetLocalAABB().m_Center, world.m_Center - Vector3f(10, 0, 0));
    // Mode 3 takes in each tail: 4 x (0 + 2 x 0.5 / 4) = 1 below the moving particle.
    renderer->m_StretchParticles = kParticleStretched;
    renderer->BoundsChanged();
    world = renderer->GetWorldAABB();
    EXPECT_NEAR(world.GetMin().y, -1 - margin, 1e-5f);

    // A local-space emitter's box is the local one; the world box is moved by the transform.
    GetEmitterOf(renderer).GetInfo().useWorldSpace = false;
    renderer->BoundsChanged();
    // The world box first, in its own statement: asking for it brings both boxes up to date,
    // and the order in which a call's arguments are evaluated is the compiler's choice.
    const Vector3f worldCenter = renderer->GetWorldAABB().m_Center;
    ExpectVectorNear(worldCenter, renderer->GetLocalAABB().m_Center + Vector3f(10, 0, 0));
}

TEST_F(ParticleRenderTest, WithoutAnEmitterTheRendererDrawsNothingAndLeavesTheFrameList)
{
    ParticleRenderer* renderer = Particles({At(Vector3f(0, 0, 5))}, kParticleBillboard);
    ASSERT_EQ(Draw().size(), 4u);
    EXPECT_TRUE(renderer->IsInScene());
    // No chunk from the device: nothing drawn, nothing reported.
    device->GetRecordingDynamicVBO()->m_ChunkAvailable = false;
    renderer->SetNeedsUpdateEachFrame(true);
    EXPECT_TRUE(Draw().empty());
    device->GetRecordingDynamicVBO()->m_ChunkAvailable = true;

    Component* emitter = &GetEmitterOf(renderer);
    renderer->GetGameObject().RemoveComponentAtIndex(renderer->GetGameObject().GetComponentIndex(emitter));
    Delete(emitter);
    renderer->SetNeedsUpdateEachFrame(true);
    EXPECT_TRUE(Draw().empty());
    EXPECT_FALSE(renderer->IsLinkedForUpdate());
    renderer->BoundsChanged();
    ExpectVectorNear(renderer->GetWorldAABB().m_Extent, Vector3f(0, 0, 0));
}

TEST_F(ParticleRenderTest, LocalBoundsComeFromTheVisibleRendererElseTheMeshFilter)
{
    // A visible particle renderer on a scaled object: the particles' world box brought into
    // the object's frame by position and rotation; the renderer's world matrix carries the
    // scale and the world-to-local matrix takes it off again.
    ParticleRenderer* renderer = Particles({At(Vector3f(11, 0, 0), 0.0f), At(Vector3f(13, 2, 0), 0.0f)},
                                           kParticleBillboard, Vector3f(10, 0, 0));
    GameObject& go = renderer->GetGameObject();
    go.QueryTransform()->SetLocalScale(Vector3f(2, 2, 2));
    Draw(); // the per-frame update shows it
    ASSERT_TRUE(renderer->GetVisible());
    AABB bounds;
    ASSERT_TRUE(CalculateLocalAABB(go, bounds));
    ExpectVectorNear(bounds.m_Center, Vector3f(2, 1, 0));
    ExpectVectorNear(bounds.m_Extent, Vector3f(1, 1, 0));

    // Hidden: the mesh filter's mesh bounds; without one nothing and false.
    renderer->SetVisible(false);
    EXPECT_FALSE(CalculateLocalAABB(go, bounds));
    ExpectVectorNear(bounds.m_Extent, Vector3f(0, 0, 0));
    auto* mesh = static_cast<Mesh*>(Create(ClassID(Mesh)));
    const Vector3f positions[] = {Vector3f(-1, -2, 0), Vector3f(3, 2, 1), Vector3f(0, 0, -1)};
    mesh->SetVertices(positions, 3);
    mesh->RecalculateBounds();
    Add<MeshFilter>(&go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh->GetInstanceID()));
    ASSERT_TRUE(CalculateLocalAABB(go, bounds));
    ExpectVectorNear(bounds.m_Center, Vector3f(1, 0, 0));
    ExpectVectorNear(bounds.m_Extent, Vector3f(2, 2, 1));
}
