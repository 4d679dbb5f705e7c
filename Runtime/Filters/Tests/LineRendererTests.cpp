// Lines, trails and wind: the strip the line builder writes, the line and trail renderers
// drawn by a camera on the recording device, the trail's points over time and its
// autodestruction, and the wind zones' sum.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Filters/LineRenderer.h"
#include "Runtime/Filters/TrailRenderer.h"
#include "Runtime/Filters/WindZone.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "testing/render/RenderFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

using namespace Zemra;

namespace
{
std::vector<LineVertex> Build(const std::vector<Vector3f>& points, LineParameters parameters,
                              MinMaxAABB* bounds = nullptr)
{
    std::vector<LineVertex> vertices(points.size() * 2);
    MinMaxAABB scratch;
    parameters.outVertices = vertices.data();
    parameters.outAABB = bounds != nullptr ? bounds : &scratch;
    BuildLine(parameters, points.data(), int(points.size()));
    return vertices;
}

void ExpectVertex(const LineVertex& vertex, const Vector3f& position, float u, float v)
{
    EXPECT_NEAR(vertex.position.x, position.x, 1e-5f);
    EXPECT_NEAR(vertex.position.y, position.y, 1e-5f);
    EXPECT_NEAR(vertex.position.z, position.z, 1e-5f);
    EXPECT_EQ(vertex.uv.x, u);
    EXPECT_EQ(vertex.uv.y, v);
}
} // namespace

TEST(LineBuilder, StripsOffsetSidewaysWithInterpolatedWidthAndColour)
{
    LineParameters parameters;
    parameters.startColor = ColorRGBA32(255, 0, 0, 255);
    parameters.endColor = ColorRGBA32(0, 0, 255, 255);
    MinMaxAABB bounds;
    std::vector<LineVertex> strip = Build({{0, 0, 5}, {1, 0, 5}}, parameters, &bounds);
    ExpectVertex(strip[0], Vector3f(0, 0.5f, 5), 0, 1);
    ExpectVertex(strip[1], Vector3f(0, -0.5f, 5), 0, 0);
    // The last point keeps the previous direction.
    ExpectVertex(strip[3], Vector3f(1, -0.5f, 5), 1, 0);
    // The bounds hold the points only, not the width.
    EXPECT_EQ(bounds.m_Min.y, 0.0f);
    EXPECT_EQ(bounds.m_Max.x, 1.0f);

    // The middle of three points: (0.5 x 255 + 0.5) truncated; widths run from start to end.
    parameters.startWidth = 2.0f;
    parameters.endWidth = 0.0f;
    strip = Build({{0, 0, 5}, {1, 0, 5}, {2, 0, 5}}, parameters);
    EXPECT_EQ(strip[2].color, ColorRGBA32(128, 0, 128, 255));
    ExpectVertex(strip[2], Vector3f(1, 0.5f, 5), 0.5f, 1);
    ExpectVertex(strip[4], Vector3f(2, 0, 5), 1, 1);

    // Seen along its own direction the side vector is zero: both vertices coincide.
    strip = Build({{0, 0, 1}, {0, 0, 2}}, parameters);
    EXPECT_EQ(strip[0].position, strip[1].position);
}

TEST(LineBuilder, FiveKeyGradientNeverReachesTheLastKey)
{
    LineGradient gradient;
    for (int k = 0; k < 4; ++k)
        gradient.keys[k] = ColorRGBA32(0, 0, 0, 0);
    gradient.keys[4] = ColorRGBA32(255, 255, 255, 255);
    EXPECT_EQ(LookupLineGradient(gradient, 1.0f), ColorRGBA32(254, 254, 254, 254));
    gradient.keys[1] = ColorRGBA32(200, 100, 50, 255);
    EXPECT_EQ(LookupLineGradient(gradient, 0.25f), ColorRGBA32(199, 99, 49, 254));
    EXPECT_EQ(LookupLineGradient(gradient, 0.0f), ColorRGBA32(0, 0, 0, 0));
    // Outside 0..1 the ends hold.
    EXPECT_EQ(LookupLineGradient(gradient, -3.0f), ColorRGBA32(0, 0, 0, 0));
    EXPECT_EQ(LookupLineGradient(gradient, 7.0f), ColorRGBA32(254, 254, 254, 254));
}

class LineRenderTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_Material = NewMaterial(*NewShader("lines"), "lines");
        m_Camera = NewCamera("main", 0);
        m_Time = static_cast<TimeManager*>(CreateGameManagerFromCode(ClassID(TimeManager)));
        SetGameManager(ManagerContext_TimeManager, m_Time);
        m_Calls = static_cast<DelayedCallManager*>(CreateGameManagerFromCode(ClassID(DelayedCallManager)));
        SetGameManager(ManagerContext_DelayedCallManager, m_Calls);
    }
    template <class T> T* Drawn(GameObject* go, int32_t classId)
    {
        auto* renderer = Add<T>(go, classId);
        renderer->Reset();
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, MaterialPPtr(m_Material->GetInstanceID()));
        return renderer;
    }
    // The strip of the last draw.
    std::vector<LineVertex> Draw()
    {
        UpdatePendingRenderers();
        device->ClearLog();
        GetRenderManager().RenderCameras();
        RecordingDynamicVBO* vbo = device->GetRecordingDynamicVBO();
        std::vector<LineVertex> vertices;
        if (vbo == nullptr || device->Calls("DynamicVBO.DrawChunk").empty())
            return vertices;
        vertices.resize(vbo->m_Vertices.size() / sizeof(LineVertex));
        std::memcpy(vertices.data(), vbo->m_Vertices.data(), vertices.size() * sizeof(LineVertex));
        return vertices;
    }
    void At(double seconds) { m_Time->SetTime(seconds); }
    // The object and its components are destroyed by the engine: not the fixture's to delete.
    void Forget(GameObject* go)
    {
        std::vector<Object*> owned = {go};
        for (int i = 0; i < go->GetComponentCount(); ++i)
            owned.push_back(go->GetComponentAtIndex(i));
        for (Object* object : owned)
            m_Created.erase(std::remove(m_Created.begin(), m_Created.end(), object), m_Created.end());
    }

    Material* m_Material = nullptr;
    Camera* m_Camera = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
};

// The camera sits at the origin looking down +z: camera space is world space with z negated.
TEST_F(LineRenderTest, ALineIsDrawnInCameraSpaceFromItsLocalOrWorldPoints)
{
    GameObject* go = NewGameObject("line", Vector3f(0, 0, 3));
    auto* line = Drawn<LineRenderer>(go, ClassID(LineRenderer));
    line->SetPositions({Vector3f(0, 0, 5), Vector3f(1, 0, 5)});
    std::vector<LineVertex> strip = Draw();
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_EQ(device->Calls("DynamicVBO.GetChunk"),
              std::vector<std::string>{"DynamicVBO.GetChunk(13,4,0,1)"});
    ExpectVertex(strip[0], Vector3f(0, -0.5f, -5), 0, 1);
    ExpectVertex(strip[1], Vector3f(0, 0.5f, -5), 0, 0);
    EXPECT_EQ(strip[0].color, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(line->GetWorldAABB().m_Center, Vector3f(0.5f, 0, 5));

    // In the object's space the points move with it.
    line->SetUseWorldSpace(false);
    strip = Draw();
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_NEAR(strip[0].position.z, -8.0f, 1e-5f);
    EXPECT_EQ(line->GetWorldAABB().m_Center, Vector3f(0.5f, 0, 8));

    // One point draws nothing and is not visible after load.
    line->SetPositions({Vector3f(0, 0, 5)});
    line->AwakeAfterLoad(0);
    EXPECT_FALSE(line->GetVisible());
    EXPECT_TRUE(Draw().empty());
}

TEST_F(LineRenderTest, StoredLineAndTrailReadBackAndTheOldLineFieldNameIsKnown)
{
    GameObject* go = NewGameObject("stored");
    auto* line = Drawn<LineRenderer>(go, ClassID(LineRenderer));
    line->SetPositions({Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)});
    line->SetWidth(0.5f, 2.0f);
    line->SetColors(ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8));
    line->SetUseWorldSpace(false);
    auto* copy = static_cast<LineRenderer*>(Create(ClassID(LineRenderer)));
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*line, bytes, 0);
    ReadObjectFromVector(*copy, bytes, 0);
    EXPECT_EQ(copy->GetPositions(), line->GetPositions());
    EXPECT_EQ(copy->GetParameters().endWidth, 2.0f);
    EXPECT_EQ(copy->GetParameters().endColor, ColorRGBA32(5, 6, 7, 8));
    EXPECT_FALSE(copy->GetUseWorldSpace());
    EXPECT_THAT(GetFormerFieldNames("LineRenderer", "m_UseWorldSpace"),
                ::testing::ElementsAre(std::string("m_WorldSpace")));

    auto* trail = Drawn<TrailRenderer>(NewGameObject("trail"), ClassID(TrailRenderer));
    trail->SetAutodestruct(true);
    trail->GetColors().keys[2] = ColorRGBA32(9, 9, 9, 9);
    auto* trailCopy = static_cast<TrailRenderer*>(Create(ClassID(TrailRenderer)));
    bytes.clear();
    WriteObjectToVector(*trail, bytes, 0);
    ReadObjectFromVector(*trailCopy, bytes, 0);
    EXPECT_EQ(trailCopy->GetTime(), 5.0f);
    EXPECT_EQ(trailCopy->GetColors().keys[2], ColorRGBA32(9, 9, 9, 9));
    EXPECT_EQ(trailCopy->GetColors().keys[4], ColorRGBA32(255, 255, 255, 0)) << "the old end fades out";
    TypeTree tree;
    TypeTreeTransfer typeTree(0, tree, trailCopy, sizeof(TrailRenderer));
    trailCopy->TransferTypeTree(typeTree);
    ASSERT_NE(tree.FindChild("m_Colors"), nullptr);
    EXPECT_NE(tree.FindChild("m_Colors")->FindChild("m_Color[4]"), nullptr);
}

TEST_F(LineRenderTest, ATrailRecordsMovesPastItsMinimumDistanceAndForgetsOldPoints)
{
    At(10.0);
    GameObject* go = NewGameObject("mover");
    auto* trail = Drawn<TrailRenderer>(go, ClassID(TrailRenderer));
    trail->SetMinVertexDistance(1.0f);
    trail->UpdateRenderer();
    ASSERT_EQ(trail->GetPoints().size(), 1u);
    // Exactly the minimum distance is no move (strict comparison of squares); past it is.
    go->QueryTransform()->SetPosition(Vector3f(1, 0, 0));
    At(10.5);
    trail->UpdateRenderer();
    EXPECT_EQ(trail->GetPoints().size(), 1u);
    go->QueryTransform()->SetPosition(Vector3f(1.5f, 0, 0));
    trail->UpdateRenderer();
    ASSERT_EQ(trail->GetPoints().size(), 2u);
    EXPECT_EQ(trail->GetPoints().front(), Vector3f(1.5f, 0, 0));

    // Drawn from the newest (start, key 0, head at the object) to the oldest (end, key 4).
    std::vector<LineVertex> strip = Draw();
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_EQ(strip[0].uv.x, 0.0f);
    EXPECT_NEAR(strip[0].position.x, 1.5f, 1e-5f);
    EXPECT_EQ(strip[3].color.a, 0) << "the default colours fade the oldest end";

    // Standing still adds nothing; once the lifetime has passed since the last point the
    // trail is empty, and one point is not drawn.
    At(15.4);
    trail->UpdateRenderer();
    EXPECT_EQ(trail->GetPoints().size(), 1u);
    EXPECT_TRUE(Draw().empty());
    At(15.6);
    trail->UpdateRenderer();
    EXPECT_TRUE(trail->GetPoints().empty());
}

TEST_F(LineRenderTest, AnAutodestructingTrailDestroysItsObjectOnceItHasFaded)
{
    At(1.0);
    GameObject* fading = NewGameObject("fading");
    auto* trail = Drawn<TrailRenderer>(fading, ClassID(TrailRenderer));
    trail->SetAutodestruct(true);
    GameObject* still = NewGameObject("still");
    auto* stillTrail = Drawn<TrailRenderer>(still, ClassID(TrailRenderer));
    stillTrail->SetAutodestruct(true);
    const int32_t fadingID = fading->GetInstanceID();
    const int32_t stillID = still->GetInstanceID();
    for (int i = 0; i < 3; ++i)
    {
        fading->QueryTransform()->SetPosition(Vector3f(float(i), 0, 0));
        trail->UpdateRenderer();
        stillTrail->UpdateRenderer();
    }
    EXPECT_EQ(trail->GetPoints().size(), 3u);
    At(7.0);
    Forget(fading);
    trail->UpdateRenderer();
    stillTrail->UpdateRenderer();
    m_Calls->Update(kDelayedCallFrame);
    EXPECT_EQ(PPtrToObject(fadingID), nullptr);
    EXPECT_NE(PPtrToObject(stillID), nullptr) << "a trail that never held two points stays";
}

TEST_F(LineRenderTest, WindZonesAddTheirPulsedWindAtABox)
{
    const AABB origin(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(GetWindManager().ComputeWindForce(origin), Vector4f(0, 0, 0, 0));
    At(0.0);
    GameObject* go = NewGameObject("wind");
    auto* directional = Add<WindZone>(go, ClassID(WindZone));
    go->QueryTransform()->SetRotation(Quaternionf(0, 0.70710677f, 0, 0.70710677f)); // forward is +x
    const Vector4f blown = GetWindManager().ComputeWindForce(origin);
    EXPECT_NEAR(blown.x, 1.4995f, 1e-5f);
    EXPECT_NEAR(blown.z, 0.0f, 1e-5f);
    EXPECT_NEAR(blown.w, 1.4995f, 1e-5f);

    GameObject* ball = NewGameObject("ball", Vector3f(0, 0, 30));
    auto* spherical = Add<WindZone>(ball, ClassID(WindZone));
    spherical->m_Mode = 1;
    // 20 or more away: nothing; the sum is the directional zone's alone.
    EXPECT_NEAR(GetWindManager().ComputeWindForce(origin).w, 1.4995f, 1e-5f);
    const AABB around(Vector3f(0, 0, 30), Vector3f(1, 1, 1));
    const Vector4f inside = spherical->ComputeWindForce(around, 0.0f);
    EXPECT_GT(inside.y, 0.0f) << "towards the upper half of the box";
    EXPECT_NEAR(inside.w,
                spherical->m_WindPulseMagnitude *
                        ((std::cos(3.0f) + std::cos(3.0f * 0.375f) + std::cos(3.0f * 0.05f)) * 0.333f) +
                    1.0f,
                1e-5f);
    directional->SetEnabled(false);
    EXPECT_EQ(GetWindManager().ComputeWindForce(origin), Vector4f(0, 0, 0, 0));
    Forget(ball);
    DestroyObjectHighLevel(ball, true);
    EXPECT_EQ(GetWindManager().GetZoneList().next, &GetWindManager().GetZoneList());
}
