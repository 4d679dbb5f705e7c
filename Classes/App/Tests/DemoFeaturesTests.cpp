// The demo's lit views, its lightmapped ground and its features level in the running player:
// the shadows of the crate, the trees and the walkers on both devices; the baked light of the
// navigation view and its walkers lit per vertex; the walkers clear of the wall and taking an
// off-mesh link across it; every feature of the features level (2D bodies, joints, contacts and
// trigger, the torn cloth, the anisotropic slide, the agent drill, halos, the lens flare in
// sight and behind a collider, the siren's trail, a group's levels of detail); the siren's
// Doppler pitch in the mix, with a clean exit of the sanitizer player; and two players networked
// through the master server.

#include "Classes/App/Tests/DemoRunFixture.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/LODGroup.h"
#include "Runtime/Camera/Effects/Halo.h"
#include "Runtime/Camera/Effects/LensFlare.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/TrailRenderer.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Settings/QualitySettings.h"
#include "game/Demo/DemoFeatures.h"
#include "game/Demo/DemoNetwork.h"
#include "testing/ShellWord.h"
#include "testing/audio-kit/AudioKitTestSupport.h"
#include "tools/demo-data/DemoFeatures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <thread>

namespace
{
using namespace DemoRun;

constexpr float kToRadians = 3.14159265f / 180.0f;

// A perspective camera with no yaw or roll: its place, its pitch down, its vertical field of
// view and its viewport on the frame.
struct ViewCamera
{
    Vector3f eye;
    float pitch;
    float fov;
    Rectf viewport;
};

// The frame pixel of a world point the camera sees; false behind it.
bool Project(const ViewCamera& camera, const Vector3f& point, int& px, int& py)
{
    const float pitch = camera.pitch * kToRadians;
    const Vector3f forward(0, -std::sin(pitch), std::cos(pitch)), up(0, std::cos(pitch), std::sin(pitch));
    const Vector3f d = point - camera.eye;
    const float depth = Dot(d, forward);
    if (depth <= 0.0f)
        return false;
    const float width = camera.viewport.width * kWidth, height = camera.viewport.height * kHeight;
    const float tanHalf = std::tan(camera.fov * 0.5f * kToRadians);
    const float ndcX = d.x / (depth * tanHalf * width / height), ndcY = Dot(d, up) / (depth * tanHalf);
    px = int(camera.viewport.x * kWidth + (ndcX + 1) * 0.5f * width);
    py = kHeight - int(camera.viewport.y * kHeight + (ndcY + 1) * 0.5f * height);
    return true;
}

// The frame pixel of a point of the navigation view's ground (x, z from its corner), which its
// camera sees from straight above, north up, kDemoNavigationSize + 0.8 units high.
void NavigationPixel(const Rectf& viewport, float x, float z, int& px, int& py)
{
    const float halfHeight = 5.4f;
    const float width = viewport.width * kWidth, height = viewport.height * kHeight;
    const float halfWidth = halfHeight * width / height;
    const float centre = kDemoNavigationSize * 0.5f;
    px = int(viewport.x * kWidth + ((x - centre) / halfWidth + 1) * 0.5f * width);
    py = kHeight - int(viewport.y * kHeight + ((z - centre) / halfHeight + 1) * 0.5f * height);
}

int Brightness(const Rgb& c)
{
    return c.r + c.g + c.b;
}

// How blue the bluest pixel within `reach` pixels of a world point's pixel in the view is: its
// blue over its red.
int Blueness(const Picture& picture, const ViewCamera& camera, const Vector3f& point, int reach)
{
    int px, py, most = -255;
    EXPECT_TRUE(Project(camera, point, px, py));
    for (int y = py - reach; y <= py + reach; ++y)
        for (int x = px - reach; x <= px + reach; ++x)
            most = std::max(most, int(picture.At(x, y).b) - int(picture.At(x, y).r));
    return most;
}

// The pixels of the viewport that are darker in `shadowed` than in `plain` by more than `by`
// (summed over the channels).
int DarkerPixels(const Picture& shadowed, const Picture& plain, const Rectf& viewport, int by)
{
    const int left = int(viewport.x * kWidth) + 1, right = int((viewport.x + viewport.width) * kWidth) - 1;
    const int top = kHeight - int((viewport.y + viewport.height) * kHeight) + 1;
    const int bottom = kHeight - int(viewport.y * kHeight) - 1;
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += Brightness(plain.At(x, y)) - Brightness(shadowed.At(x, y)) > by ? 1 : 0;
    return count;
}

// The darkest of a 3 x 3 neighbourhood's brightness differences (plain minus shadowed): a point
// counts as shadowed when all its neighbours are.
int LeastDarkening(const Picture& shadowed, const Picture& plain, int px, int py)
{
    int least = 1 << 20;
    for (int y = py - 1; y <= py + 1; ++y)
        for (int x = px - 1; x <= px + 1; ++x)
            least = std::min(least, Brightness(plain.At(x, y)) - Brightness(shadowed.At(x, y)));
    return least;
}

Vector3f TravelOf(const Vector3f& degrees)
{
    const float pitch = degrees.x * kToRadians, yaw = degrees.y * kToRadians;
    return Vector3f(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
}

Zemra::Transform& Found(const char* path)
{
    Zemra::Transform* transform = Zemra::FindActiveGameObjectByPath(path);
    if (transform == nullptr)
        ADD_FAILURE() << "no active object " << path;
    return *transform;
}

class DemoFeaturesTest : public DemoRunTest
{
protected:
    // Runs the in-process player for `frames` frames with the screenshots; `each` is called
    // once after each frame with the frame count.
    template <class Each>
    void RunInProcess(PlayerDevice device, int64_t frames, std::set<int64_t> shots, const Each& each)
    {
        AppOptions options = RunOptions(frames, std::move(shots));
        options.graphics.device = device;
        AppController app(options);
        ASSERT_TRUE(app.DidFinishLaunching()) << Console();
        ASSERT_TRUE(app.DidBecomeActive()) << Console();
        int64_t last = -1;
        while (app.Refresh())
            if (app.GetFramesRun() != last)
                each(last = app.GetFramesRun());
        EXPECT_EQ(app.GetExitStatus(), 0);
    }
    Picture Shot(int64_t frame) const
    {
        Picture picture;
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%04lld.png", static_cast<long long>(frame));
        EXPECT_TRUE(ReadPng(ShotFolder() + name, picture)) << name;
        return picture;
    }
};

// Frame 39 drawn with shadows, frame 40 with the quality level's shadows switched off: the
// pixels shadows darken. The room's floor holds the crate's shadows from the sun (to its right
// and back) and from the lamp (behind it on the left); the terrain the trees'; the navigation
// view's ground each walker's, beside its block away from the sun. Both devices.
TEST_F(DemoFeaturesTest, TheCrateTheTreesAndTheWalkersThrowTheirShadowsOnBothDevices)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    const ViewCamera room{kDemoOcclusionOrigin + kDemoOcclusionCameraPosition, kDemoOcclusionCameraPitch,
                          60.0f, kDemoOcclusionViewport};
    // Where the crate's top centre throws its shadow onto the floor, from the sun and the lamp.
    const Vector3f top = kDemoOcclusionOrigin + kDemoOcclusionFrontCentre + Vector3f(0, 0.5f, 0);
    const Vector3f sun = TravelOf(kDemoOcclusionSunAngles);
    const Vector3f sunShadow = top + sun * (-top.y / sun.y);
    const Vector3f lamp = kDemoOcclusionOrigin + kDemoOcclusionLampPosition;
    const Vector3f ray = top - lamp;
    const Vector3f lampShadow = lamp + ray * (-lamp.y / ray.y);
    const Vector3f walkerSun = TravelOf(kDemoNavigationSunAngles);
    for (PlayerDevice device : {PlayerDevice::GLES20, PlayerDevice::GLES30})
    {
        SCOPED_TRACE(device == PlayerDevice::GLES20 ? "OpenGL ES 2.0" : "OpenGL ES 3.0");
        std::vector<Vector3f> walkers;
        LogCapture log;
        SetLogOutputHook(&KeepConsole);
        RunInProcess(device, 40, {39, 40},
                     [&](int64_t frame)
                     {
                         if (frame != 39)
                             return;
                         Zemra::QualitySettings& quality = Zemra::GetQualitySettings();
                         quality.GetLevels()[size_t(quality.GetCurrentIndex())].shadows = 0;
                         walkers.clear();
                         for (const DemoWalkerPlace& walker : kDemoWalkers)
                             walkers.push_back(Found(walker.name).GetPosition());
                     });
        SetLogOutputHook(nullptr);
        ExpectNoErrors(log);
        const Picture shadowed = Shot(39), plain = Shot(40);

        int px, py;
        ASSERT_TRUE(Project(room, sunShadow, px, py));
        EXPECT_GT(LeastDarkening(shadowed, plain, px, py), 40)
            << "the sun's shadow of the crate at " << px << ", " << py;
        ASSERT_TRUE(Project(room, lampShadow, px, py));
        EXPECT_GT(LeastDarkening(shadowed, plain, px, py), 40)
            << "the lamp's shadow of the crate at " << px << ", " << py;
        EXPECT_GT(DarkerPixels(shadowed, plain, kDemoOcclusionViewport, 40), 300) << "the room's shadows";
        EXPECT_GT(DarkerPixels(shadowed, plain, kDemoTerrainViewport, 40), 40) << "the trees' shadows";
        EXPECT_GT(DarkerPixels(shadowed, plain, kDemoNavigationViewport, 40), 150) << "the walkers' shadows";
        ASSERT_EQ(walkers.size(), std::size(kDemoWalkers));
        for (size_t i = 0; i < walkers.size(); ++i)
        {
            // The shadow of the block's top, clear of the block (0.35 units each way).
            const Vector3f ground = walkers[i] - kDemoNavigationOrigin;
            const float reach = kDemoWalkerHeight / -walkerSun.y;
            NavigationPixel(kDemoNavigationViewport, ground.x + walkerSun.x * reach,
                            ground.z + walkerSun.z * reach, px, py);
            EXPECT_GT(LeastDarkening(shadowed, plain, px, py), 40) << kDemoWalkers[i].name << "'s shadow";
        }
    }
}

// The navigation view's ground and wall draw the writer's lightmap, its walkers are lit per
// vertex: switching the view's sun off (after frame 29) leaves the ground, the wall's baked
// shadow, the lamp's baked glow and the wall's top as they were and leaves the walkers' tops
// the ambient's share of their colours.
TEST_F(DemoFeaturesTest, TheLightmapHoldsTheBakedLightAndTheWalkersAreLitPerVertex)
{
    ASSERT_NO_FATAL_FAILURE(WriteData());
    std::vector<Vector3f> walkers;
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    RunInProcess(
        PlayerDevice::GLES20, 30, {29, 30},
        [&](int64_t frame)
        {
            if (frame != 29)
                return;
            Found("Navigation Sun").GetGameObject().QueryComponent<Zemra::Light>()->SetEnabled(false);
            for (const DemoWalkerPlace& walker : kDemoWalkers)
                walkers.push_back(Found(walker.name).GetPosition());
        });
    SetLogOutputHook(nullptr);
    ExpectNoErrors(log);
    const Picture lit = Shot(29), dark = Shot(30);
    const Rectf& view = kDemoNavigationViewport;
    int px, py;
    // Open ground in the south-west corner, and ground in the wall's baked shadow (the sun's
    // light goes east and south): the ambient's share of the ground's colour.
    NavigationPixel(view, 0.5f, 0.5f, px, py);
    const Rgb open = lit.At(px, py);
    EXPECT_TRUE(Near(open, kDemoNavigationGroundRGB, 6)) << "open ground " << Describe(open);
    EXPECT_TRUE(Near(dark.At(px, py), kDemoNavigationGroundRGB, 6)) << "open ground, sun off";
    NavigationPixel(view, kDemoNavigationWallX + 1.3f, 4.5f, px, py);
    const Rgb shade = lit.At(px, py);
    EXPECT_LT(Brightness(shade), Brightness(open) * 2 / 5) << "the wall's baked shadow " << Describe(shade);
    EXPECT_NEAR(Brightness(dark.At(px, py)), Brightness(shade), 3) << "the wall's baked shadow, sun off";
    // The lamp's warm glow.
    NavigationPixel(view, kDemoNavigationLampPlace[0], kDemoNavigationLampPlace[1], px, py);
    const Rgb glow = lit.At(px, py);
    EXPECT_GT(glow.r, open.r + 40) << "the lamp's glow " << Describe(glow);
    EXPECT_NEAR(dark.At(px, py).r, glow.r, 3);
    // The wall's top, its lightmapped vertex-lit pass.
    NavigationPixel(view, kDemoNavigationWallX + 0.5f,
                    0.5f * (kDemoNavigationWallFrom + kDemoNavigationWallTo), px, py);
    EXPECT_TRUE(Near(lit.At(px, py), kDemoNavigationWallTopRGB, 10))
        << "the wall's top " << Describe(lit.At(px, py));
    EXPECT_TRUE(Near(dark.At(px, py), kDemoNavigationWallTopRGB, 10)) << "the wall's top, sun off";
    // The walkers' tops: their colours in the sun, the ambient's share without it.
    ASSERT_EQ(walkers.size(), std::size(kDemoWalkers));
    for (size_t i = 0; i < walkers.size(); ++i)
    {
        const Vector3f ground = walkers[i] - kDemoNavigationOrigin;
        NavigationPixel(view, ground.x, ground.z, px, py);
        const unsigned char* rgb = kDemoWalkers[i].rgb;
        EXPECT_TRUE(Near(lit.At(px, py), rgb, 10)) << kDemoWalkers[i].name << " " << Describe(lit.At(px, py));
        unsigned char ambient[3];
        for (int c = 0; c < 3; ++c)
            ambient[c] = static_cast<unsigned char>(rgb[c] * kDemoAmbient.x);
        EXPECT_TRUE(Near(dark.At(px, py), ambient, 10))
            << kDemoWalkers[i].name << " without the sun " << Describe(dark.At(px, py));
    }
}
} // namespace

namespace
{
// The log lines that begin with `prefix`, each up to its end of line.
std::vector<std::string> LinesStarting(const LogCapture& log, const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const CapturedLogEntry& entry : log.Entries())
        if (entry.text.rfind(prefix, 0) == 0)
            lines.push_back(entry.text.substr(0, entry.text.find('\n')));
    return lines;
}
} // namespace

// The spinner loads the features level at frame 2; after 250 frames every view has done its
// part: the 2D bodies met the ramp and the ground, the falling box entered the trigger zone (its
// light shown) and the pendulum swings on its hinge; the heavy ball tore the sheet and lies below
// it; the anisotropic slide let one box go and held the other; the drill walker stopped, resumed,
// arrived and warped; the halos and the flare are in their managers and on the screen.
// The walkers go round the navigation view's wall, not through its ends, and stay on the
// ground: each agent's centre keeps its radius from the wall's footprint and from the ground's
// edge all along its way, so no block ever stands in the wall or over the edge.
TEST_F(DemoFeaturesTest, TheWalkersKeepTheirRadiusFromTheWallAndTheGroundsEdge)
{
    ASSERT_NO_FATAL_FAILURE(WriteData(0));
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    struct Closest
    {
        float wall = 1e9f, edge = 1e9f, radius = 0.0f;
    };
    std::vector<Closest> closest(std::size(kDemoWalkers));
    RunInProcess(PlayerDevice::GLES20, 480, {},
                 [&](int64_t)
                 {
                     for (size_t i = 0; i < std::size(kDemoWalkers); ++i)
                     {
                         Zemra::Transform& walker = Found(kDemoWalkers[i].name);
                         const Zemra::NavMeshAgent* agent =
                             walker.GetGameObject().QueryComponent<Zemra::NavMeshAgent>();
                         ASSERT_NE(agent, nullptr);
                         closest[i].radius = agent->m_Radius;
                         const Vector3f at = walker.GetPosition() - kDemoNavigationOrigin;
                         const float outX = std::max({float(kDemoNavigationWallX) - at.x, 0.0f,
                                                      at.x - float(kDemoNavigationWallX + 1)});
                         const float outZ = std::max({float(kDemoNavigationWallFrom) - at.z, 0.0f,
                                                      at.z - float(kDemoNavigationWallTo)});
                         closest[i].wall = std::min(closest[i].wall, std::hypot(outX, outZ));
                         const float size = float(kDemoNavigationSize);
                         closest[i].edge = std::min({closest[i].edge, at.x, at.z, size - at.x, size - at.z});
                     }
                 });
    SetLogOutputHook(nullptr);
    ExpectNoErrors(log);
    for (size_t i = 0; i < std::size(kDemoWalkers); ++i)
    {
        // A little slack for the crowd's push between neighbours.
        EXPECT_GE(closest[i].wall, closest[i].radius * 0.9f) << kDemoWalkers[i].name << " from the wall";
        EXPECT_GE(closest[i].edge, closest[i].radius * 0.9f) << kDemoWalkers[i].name << " from the edge";
    }
}

// An off-mesh link laid across the navigation view's wall, halfway along it: the red walker,
// whose way runs straight at the wall's middle, crosses by the link instead of round an end.
TEST_F(DemoFeaturesTest, AWalkerTakesAnOffMeshLinkAcrossTheWall)
{
    ASSERT_NO_FATAL_FAILURE(WriteData(0));
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    const float middle = 0.5f * float(kDemoNavigationWallFrom + kDemoNavigationWallTo);
    // Where the red walker crosses the wall's line (x inside the wall's width), nearest its middle.
    float crossing = 1e9f;
    RunInProcess(
        PlayerDevice::GLES20, 480, {},
        [&](int64_t frame)
        {
            if (frame == 2)
            {
                const auto end = [](const char* name, float x)
                {
                    Zemra::GameObject* go = Zemra::CreateGameObjectWithComponents(name, {"Transform"});
                    go->QueryTransform()->SetPosition(
                        kDemoNavigationOrigin +
                        Vector3f(x, 0, 0.5f * float(kDemoNavigationWallFrom + kDemoNavigationWallTo)));
                    return go->QueryTransform();
                };
                Zemra::Transform* from = end("Link From", float(kDemoNavigationWallX) - 0.75f);
                Zemra::Transform* to = end("Link To", float(kDemoNavigationWallX + 1) + 0.75f);
                Zemra::GameObject* link =
                    Zemra::CreateGameObjectWithHideFlags("Link", false, 0, {"Transform", "OffMeshLink"});
                auto* component = link->QueryComponent<Zemra::OffMeshLink>();
                ASSERT_NE(component, nullptr);
                component->m_Start = PPtr<Zemra::Transform>(from);
                component->m_End = PPtr<Zemra::Transform>(to);
                link->Activate();
            }
            const Vector3f at = Found("Walker Red").GetPosition() - kDemoNavigationOrigin;
            if (at.x > float(kDemoNavigationWallX) && at.x < float(kDemoNavigationWallX + 1))
                crossing = std::min(crossing, std::fabs(at.z - middle));
        });
    SetLogOutputHook(nullptr);
    ExpectNoErrors(log);
    EXPECT_LT(crossing, 0.5f) << "the red walker crossed the wall's line no nearer its middle than "
                              << crossing;
}

TEST_F(DemoFeaturesTest, TheFeaturesLevelPlaysEachOfItsFeatures)
{
    ASSERT_NO_FATAL_FAILURE(WriteData(2));
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    Vector3f slidingStart, holdingStart;
    float pendulumStart = 0.0f;
    bool inLevel = false;
    bool torn = false;
    float ballY = 0.0f;
    Vector3f sliding, holding, crate;
    float pendulum = 0.0f;
    int32_t halos = 0, flares = 0;
    float flareVisibility = 0.0f;
    Vector2f gravity2D(0, 0);
    int32_t velocityIterations2D = 0, positionIterations2D = 0;
    const auto angleOf = [](Zemra::Transform& transform)
    { return 2.0f * std::atan2(transform.GetRotation().z, transform.GetRotation().w) / kToRadians; };
    RunInProcess(
        PlayerDevice::GLES20, 250, {250},
        [&](int64_t frame)
        {
            if (!inLevel && Zemra::FindActiveGameObjectByPath(kDemoSlidingBoxName) != nullptr)
            {
                inLevel = true;
                slidingStart = Found(kDemoSlidingBoxName).GetPosition();
                holdingStart = Found(kDemoHoldingBoxName).GetPosition();
                pendulumStart = angleOf(Found(kDemoPendulumName));
            }
            if (frame != 249)
                return;
            torn = Found(kDemoSheetName).GetGameObject().QueryComponent<Zemra::InteractiveCloth>()->IsTorn();
            ballY = Found(kDemoHeavyBallName).GetPosition().y;
            sliding = Found(kDemoSlidingBoxName).GetPosition();
            holding = Found(kDemoHoldingBoxName).GetPosition();
            crate = Found(kDemoShelfCrateName).GetPosition();
            pendulum = angleOf(Found(kDemoPendulumName));
            halos = int32_t(Zemra::GetHaloManagerPtr()->GetHalos().size());
            for (const Zemra::FlareEntry& entry : Zemra::GetFlareManager().GetEntries())
                flares += entry.inUse ? 1 : 0;
            Zemra::Camera* glow = Found("Glow Camera").GetGameObject().QueryComponent<Zemra::Camera>();
            if (const std::vector<float>* visibility = Zemra::GetFlareManager().GetVisibility(*glow))
                for (float v : *visibility)
                    flareVisibility = std::max(flareVisibility, v);
            const Zemra::Physics2DSettings* stored = Zemra::GetPhysics2DSettingsPtr();
            ASSERT_NE(stored, nullptr);
            gravity2D = stored->m_Gravity;
            velocityIterations2D = stored->m_VelocityIterations;
            positionIterations2D = stored->m_PositionIterations;
        });
    SetLogOutputHook(nullptr);
    ExpectNoErrors(log);
    ASSERT_TRUE(inLevel) << Console();
    EXPECT_THAT(LinesStarting(log, "DemoSpinner loads"),
                ::testing::ElementsAre("DemoSpinner loads Features"));

    // 2D: the stored settings, the contacts, the trigger and the hinge.
    EXPECT_EQ(gravity2D.y, kDemoGravity2D);
    EXPECT_EQ(velocityIterations2D, kDemoVelocityIterations2D);
    EXPECT_EQ(positionIterations2D, kDemoPositionIterations2D);
    const std::vector<std::string> contacts = LinesStarting(log, "DemoContacts2D ");
    for (const std::string& line :
         {std::string("DemoContacts2D ") + kDemoRampBoxName + " hit Ramp",
          std::string("DemoContacts2D ") + kDemoBallName + " hit Ramp",
          std::string("DemoContacts2D ") + kDemoFallingBoxName + " hit " + kDemoGround2DName})
        EXPECT_THAT(contacts, ::testing::Contains(line));
    EXPECT_THAT(LinesStarting(log, "DemoTrigger2D "),
                ::testing::Contains(std::string("DemoTrigger2D ") + kDemoTriggerName + " entered by " +
                                    kDemoFallingBoxName));
    EXPECT_GT(std::fabs(pendulum - pendulumStart), 10.0f) << "the pendulum swings";
    // The cloth tore and the ball went through it onto the floor.
    EXPECT_TRUE(torn);
    EXPECT_LT(ballY, kDemoTearingClothOrigin.y - 0.5f);
    // The slide: one box far down the plank, the other where it was.
    EXPECT_GT(Magnitude(sliding - slidingStart), 1.0f);
    EXPECT_LT(Magnitude(holding - holdingStart), 0.05f);
    // The crate that slept on the shelf fell once the shelf slid out from under it.
    EXPECT_LT(crate.y, kDemoFrictionOrigin.y + kDemoShelfPlace.y - 0.5f);
    // The drill, in order.
    const std::vector<std::string> drill = LinesStarting(log, "DemoAgentDrill ");
    const std::string walker = std::string("DemoAgentDrill ") + kDemoDrillWalkerName;
    ASSERT_GE(drill.size(), 4u) << Console();
    EXPECT_THAT(std::vector<std::string>(drill.begin(), drill.begin() + 4),
                ::testing::ElementsAre(walker + " stopped", walker + " resumed", walker + " arrived",
                                       walker + " warped"));
    // Halos (the siren's and the lamp light's) and the flare, seen by the glow camera.
    EXPECT_EQ(halos, 2);
    EXPECT_EQ(flares, 1);
    EXPECT_GT(flareVisibility, 0.9f);
    const Picture last = Shot(250);
    const ViewCamera glow{kDemoGlowOrigin + Vector3f(0, 0.4f, -kDemoGlowCameraDistance), 0.0f, 50.0f,
                          kDemoGlowViewport};
    int px, py;
    ASSERT_TRUE(Project(glow, kDemoGlowOrigin + kDemoFlarePlace, px, py));
    EXPECT_GT(Brightness(last.At(px, py)), 600) << "the flare's glow " << Describe(last.At(px, py));
    // Each element draws its own image of the grid: the ring (the second element) is hollow, the
    // faint wide disc (the last) is filled. An element lies (1 - position) of the way from the
    // view's centre to the source; the ring's rim is looked for across that line (above right),
    // away from the glow and the small disc that lie along it.
    const float centreX = (kDemoGlowViewport.x + kDemoGlowViewport.width * 0.5f) * kWidth;
    const float centreY = kHeight - (kDemoGlowViewport.y + kDemoGlowViewport.height * 0.5f) * kHeight;
    const auto elementAt = [&](float position)
    {
        return std::pair<int, int>(int(centreX + (1.0f - position) * (float(px) - centreX)),
                                   int(centreY + (1.0f - position) * (float(py) - centreY)));
    };
    const auto [ringX, ringY] = elementAt(0.45f);
    int rim = 0;
    for (int y = ringY - 12; y <= ringY - 4; ++y)
        for (int x = ringX + 4; x <= ringX + 12; ++x)
            rim = std::max(rim, Brightness(last.At(x, y)));
    EXPECT_LT(Brightness(last.At(ringX, ringY)) * 2, rim)
        << "the ring's middle " << Describe(last.At(ringX, ringY)) << ", its rim " << rim;
    const auto [wideX, wideY] = elementAt(1.3f);
    EXPECT_GT(Brightness(last.At(wideX, wideY)),
              Brightness(Rgb{kDemoGlowSkyRGB[0], kDemoGlowSkyRGB[1], kDemoGlowSkyRGB[2]}) + 100)
        << "the wide disc's middle " << Describe(last.At(wideX, wideY));
    ASSERT_TRUE(Project(glow, kDemoGlowOrigin + kDemoLampLightPlace, px, py));
    EXPECT_GT(Brightness(last.At(px, py)),
              Brightness(Rgb{kDemoGlowSkyRGB[0], kDemoGlowSkyRGB[1], kDemoGlowSkyRGB[2]}) + 120)
        << "the lamp's halo " << Describe(last.At(px, py));
}

// The glow view's lens flare behind something solid: a box collider put on the line from the
// glow camera to the flare hides it (its visibility fades to nothing and its glow leaves the
// picture), and once the box is gone it comes back.
TEST_F(DemoFeaturesTest, TheLensFlareFadesBehindACollider)
{
    ASSERT_NO_FATAL_FAILURE(WriteData(2));
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    const Vector3f eye = kDemoGlowOrigin + Vector3f(0, 0.4f, -kDemoGlowCameraDistance);
    const Vector3f flarePlace = kDemoGlowOrigin + kDemoFlarePlace;
    Zemra::GameObject* cover = nullptr;
    float before = -1.0f, hidden = -1.0f, after = -1.0f;
    const auto visibility = []
    {
        Zemra::Camera* glow = Found("Glow Camera").GetGameObject().QueryComponent<Zemra::Camera>();
        const std::vector<float>* values = Zemra::GetFlareManager().GetVisibility(*glow);
        return values != nullptr && !values->empty() ? values->front() : -1.0f;
    };
    RunInProcess(PlayerDevice::GLES20, 200, {100, 200},
                 [&](int64_t frame)
                 {
                     if (frame == 40)
                     {
                         before = visibility();
                         // Halfway from the camera to the flare.
                         cover = Zemra::CreateGameObjectWithComponents("Flare Cover", {"BoxCollider"});
                         ASSERT_NE(cover, nullptr);
                         cover->SetLayer(kDemoGlowLayer);
                         cover->QueryTransform()->SetPosition((eye + flarePlace) * 0.5f);
                     }
                     if (frame == 99)
                     {
                         hidden = visibility();
                         Zemra::DestroyObjectHighLevel(cover);
                     }
                     if (frame == 199)
                         after = visibility();
                 });
    SetLogOutputHook(nullptr);
    ExpectNoErrors(log);
    EXPECT_GT(before, 0.9f) << "in sight at first";
    EXPECT_EQ(hidden, 0.0f) << "behind the box";
    EXPECT_GT(after, 0.9f) << "in sight again";
    const ViewCamera glow{eye, 0.0f, 50.0f, kDemoGlowViewport};
    int px, py;
    ASSERT_TRUE(Project(glow, flarePlace, px, py));
    EXPECT_LT(Brightness(Shot(100).At(px, py)), 300) << Describe(Shot(100).At(px, py));
    EXPECT_GT(Brightness(Shot(200).At(px, py)), 600) << Describe(Shot(200).At(px, py));
}

// Levels of detail in the glow view: a group of two renderers (the siren's disc, one above the
// group's centre for the near level, one below for the far one) shows the near one close to the
// camera, the far one farther off, and neither beyond the last level.
TEST_F(DemoFeaturesTest, ALODGroupShowsItsNearLevelThenItsFarOneThenNothing)
{
    ASSERT_NO_FATAL_FAILURE(WriteData(2));
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    const Vector3f eye = kDemoGlowOrigin + Vector3f(0, 0.4f, -kDemoGlowCameraDistance);
    // On the left of the view, clear of the lamp and the siren's way; then 6 and 24 units
    // farther away.
    const Vector3f place = kDemoGlowOrigin + Vector3f(-2.0f, 0.9f, 0);
    const float depths[3] = {0.0f, 6.0f, 24.0f};
    constexpr float kOffset = 0.4f;
    Zemra::GameObject* group = nullptr;
    RunInProcess(
        PlayerDevice::GLES20, 100, {40, 70, 100},
        [&](int64_t frame)
        {
            if (frame == 10)
            {
                Zemra::GameObject& siren = Found(kDemoSirenName).GetGameObject();
                // The flare's ring would lie where the far group ends up.
                Found(kDemoLensFlareName)
                    .GetGameObject()
                    .QueryComponent<Zemra::LensFlare>()
                    ->SetEnabled(false);
                group =
                    Zemra::CreateGameObjectWithHideFlags("LOD Probe", false, 0, {"Transform", "LODGroup"});
                ASSERT_NE(group, nullptr);
                group->SetLayer(kDemoGlowLayer);
                group->QueryTransform()->SetPosition(place);
                std::vector<Zemra::LOD> lods(2);
                const float screenHeights[2] = {0.13f, 0.06f};
                for (int level = 0; level < 2; ++level)
                {
                    Zemra::GameObject* child = Zemra::CreateGameObjectWithComponents(
                        level == 0 ? "Near" : "Far", {"Transform", "MeshFilter", "MeshRenderer"});
                    child->SetLayer(kDemoGlowLayer);
                    child->QueryComponent<Zemra::MeshFilter>()->SetSharedMesh(
                        siren.QueryComponent<Zemra::MeshFilter>()->GetSharedMeshPPtr());
                    auto* renderer = child->QueryComponent<Zemra::MeshRenderer>();
                    renderer->SetMaterialCount(1);
                    renderer->SetMaterial(0, siren.QueryComponent<Zemra::MeshRenderer>()->GetMaterial(0));
                    (void)child->QueryTransform()->SetParent(group->QueryTransform());
                    child->QueryTransform()->SetLocalPosition(
                        Vector3f(0, level == 0 ? kOffset : -kOffset, 0));
                    child->QueryTransform()->SetLocalScale(Vector3f(0.3f, 0.3f, 1));
                    lods[level].screenRelativeHeight = screenHeights[level];
                    lods[level].renderers.push_back({PPtr<Zemra::Renderer>(renderer)});
                }
                auto* lodGroup = group->QueryComponent<Zemra::LODGroup>();
                lodGroup->SetLODs(lods);
                lodGroup->m_Size = 1.0f;
                group->Activate();
            }
            if (frame == 41 || frame == 71)
                group->QueryTransform()->SetPosition(place + Vector3f(0, 0, depths[frame == 41 ? 1 : 2]));
        });
    SetLogOutputHook(nullptr);
    ExpectNoErrors(log);
    const ViewCamera glow{eye, 0.0f, 50.0f, kDemoGlowViewport};
    const auto blueness = [&](const Picture& picture, const Vector3f& point)
    { return Blueness(picture, glow, point, 1); };
    const int64_t shots[3] = {40, 70, 100};
    const bool nearShown[3] = {true, false, false}, farShown[3] = {false, true, false};
    for (int stage = 0; stage < 3; ++stage)
    {
        const Picture picture = Shot(shots[stage]);
        const Vector3f centre = place + Vector3f(0, 0, depths[stage]);
        const int nearLevel = blueness(picture, centre + Vector3f(0, kOffset, 0));
        const int farLevel = blueness(picture, centre + Vector3f(0, -kOffset, 0));
        EXPECT_EQ(nearLevel > 60, nearShown[stage])
            << "the near level at depth " << depths[stage] << ": " << nearLevel;
        EXPECT_EQ(farLevel > 60, farShown[stage])
            << "the far level at depth " << depths[stage] << ": " << farLevel;
    }
}

// The siren's trail in the glow view: a ribbon of the siren's colour behind it along its way,
// none ahead of it, and none left once the siren has stood still for the trail's time.
TEST_F(DemoFeaturesTest, TheSirenLeavesAFadingTrailBehindIt)
{
    ASSERT_NO_FATAL_FAILURE(WriteData(2));
    LogCapture log;
    SetLogOutputHook(&KeepConsole);
    std::set<int64_t> shots;
    // A whole round of the siren (2 x kDemoSirenSeconds).
    constexpr int64_t kRound = int64_t(2 * kDemoSirenSeconds * 60);
    for (int64_t frame = 4; frame <= 4 + kRound; frame += 4)
        shots.insert(frame);
    std::map<int64_t, Vector3f> sirenAt;
    size_t pointsLeft = 99;
    RunInProcess(PlayerDevice::GLES20, 4 + kRound + 60, shots,
                 [&](int64_t frame)
                 {
                     if (Zemra::FindActiveGameObjectByPath(kDemoSirenName) == nullptr)
                         return;
                     Zemra::Transform& siren = Found(kDemoSirenName);
                     if (frame <= 4 + kRound)
                         sirenAt[frame] = siren.GetPosition();
                     if (frame == 4 + kRound + 1)
                         siren.GetGameObject().QueryComponent<MonoBehaviour>()->SetEnabled(false);
                     if (frame == 4 + kRound + 50)
                         pointsLeft = Found((std::string(kDemoSirenName) + "/" + kDemoSirenTrailName).c_str())
                                          .GetGameObject()
                                          .QueryComponent<Zemra::TrailRenderer>()
                                          ->GetPoints()
                                          .size();
                 });
    SetLogOutputHook(nullptr);
    ExpectNoErrors(log);
    // A frame with the siren going right near the view's middle, clear of the lamp post.
    int64_t chosen = -1;
    for (int64_t frame : shots)
        if (sirenAt.count(frame) != 0 && sirenAt.count(frame - 1) != 0 &&
            sirenAt[frame].x > sirenAt[frame - 1].x && std::fabs(sirenAt[frame].x - kDemoGlowOrigin.x) < 0.5f)
            chosen = frame;
    ASSERT_NE(chosen, -1) << "no frame with the siren going right in the middle";
    const Picture picture = Shot(chosen);
    const ViewCamera glow{kDemoGlowOrigin + Vector3f(0, 0.4f, -kDemoGlowCameraDistance), 0.0f, 50.0f,
                          kDemoGlowViewport};
    const auto blueness = [&](const Vector3f& point) { return Blueness(picture, glow, point, 3); };
    const Vector3f at = sirenAt[chosen];
    // Past the siren's halo, a third of the way along the trail.
    const float behind = kDemoSirenHaloSize + 0.3f;
    EXPECT_GT(blueness(at - Vector3f(behind, 0, 0)), 40) << "the trail behind the siren, frame " << chosen;
    EXPECT_LT(blueness(at + Vector3f(behind, 0, 0)), 25) << "nothing ahead of the siren, frame " << chosen;
    EXPECT_EQ(pointsLeft, 0u) << "the trail of a siren standing still fades away";
}

// The features level in windows taller than wide: its six views keep the shape and the picture
// they have at 4:3, in a band across the window's width centred over its height, with the
// screen's background above and below, instead of growing tall and narrow. The networked
// block's centre disc covers as many pixels as at 4:3.
TEST_F(DemoFeaturesTest, TheViewsKeepTheirShapeInAWindowTallerThanWide)
{
    constexpr int64_t kFrames = 8;
    // The 4:3 picture to compare with (the window "resized" to its own size).
    ASSERT_NO_FATAL_FAILURE(RunResizedAfterTheFirstFrame(kFrames, kWidth, kHeight, 2));
    const Picture wide = Shot(kFrames);
    ASSERT_EQ(wide.height, kHeight);
    const auto markPixels = [&](const Picture& picture, int down, float band)
    {
        const Rectf view = kDemoNetworkViewport;
        const int x0 = int(view.x * picture.width), x1 = int((view.x + view.width) * picture.width);
        const int y0 = down + int((1.0f - view.y - view.height) * band);
        const int y1 = down + int((1.0f - view.y) * band);
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += Near(picture.At(x, y), kDemoNetworkCentreRGB, 6) ? 1 : 0;
        return count;
    };
    const int atWide = markPixels(wide, 0, float(kHeight));
    ASSERT_GT(atWide, 2000) << "the network view's centre disc at 4:3";

    for (const auto& [width, height] : {std::pair{640, 960}, {480, 800}})
    {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        ASSERT_NO_FATAL_FAILURE(RunResizedAfterTheFirstFrame(kFrames, width, height, 2));
        const Picture tall = Shot(kFrames);
        ASSERT_EQ(tall.width, width);
        ASSERT_EQ(tall.height, height);
        const float band = width * 3.0f / 4.0f;
        const int down = int((height - band) / 2.0f);
        // Above and below the band, under every view's column: the screen's background.
        for (const Rectf& view : {kDemoPhysics2DViewport, kDemoTearingClothViewport, kDemoNetworkViewport})
        {
            const int x = int((view.x + view.width / 2.0f) * width);
            for (const int y : {down / 2, height - down / 2})
                EXPECT_TRUE(Near(tall.At(x, y), kDemoBackgroundRGB))
                    << "outside the band at (" << x << ", " << y << "): " << Describe(tall.At(x, y));
        }
        // Inside the band, near the top of the upper views: their own skies.
        const int skyY = down + int(band * 0.03f);
        for (const auto& [view, sky] : {std::pair{kDemoPhysics2DViewport, kDemoPhysics2DSkyRGB},
                                        {kDemoNetworkViewport, kDemoNetworkSkyRGB}})
        {
            const int x = int((view.x + 0.05f) * width);
            EXPECT_TRUE(Near(tall.At(x, skyY), sky, 6))
                << "the view's sky at (" << x << ", " << skyY << "): " << Describe(tall.At(x, skyY));
        }
        const float scale = float(width) / float(kWidth);
        EXPECT_NEAR(markPixels(tall, down, band), atWide * scale * scale, atWide * scale * scale / 5)
            << "the centre disc as large beside the view as at 4:3";
    }
}

// The player executable runs the first scene (with its additive second level) and from frame
// 60 the features level to its end and exits with status 0: the sanitizer player reports
// nothing, the halos and flares included. Its mix holds the siren's tone a little higher while it
// comes towards the listener and a little lower while it goes away (Doppler level
// kDemoSirenDopplerLevel).
TEST_F(DemoFeaturesTest, TheDemoEndsCleanlyAfterEveryLevelAndTheSirensPitchRisesAndFalls)
{
    WriteDataWithTheTool("--features-frame 60");
    const std::string wav = m_Folder + "/mix.wav";
    const std::string out = m_Folder + "/console.txt";
    EXPECT_EQ(RunPlayerExecutable("--frames 330 --headless --audio-wav " + wav, out), 0) << ReadText(out);
    const std::string console = ReadText(out);
    EXPECT_NE(console.find("DemoSpinner loads Features"), std::string::npos) << console;

    SF_INFO info{};
    std::vector<float> mix;
    ASSERT_TRUE(ReadWav(wav, info, mix));
    // The siren's pitch in windows of 0.2 s where it sounds loud enough to count.
    const size_t window = size_t(info.samplerate / 5);
    float lowest = 1e9f, highest = 0.0f;
    int measured = 0;
    for (size_t from = 0; from + window <= mix.size() / 2; from += window / 2)
    {
        if (AudioKitTest::Peak(mix, 0, from, from + window) < 0.05f)
            continue;
        const float hz = AudioKitTest::Frequency(mix, 0, info.samplerate, from, from + window);
        // The first scene's tone is another sound.
        if (std::fabs(hz - kDemoSirenHz) > 0.1f * kDemoSirenHz)
            continue;
        lowest = std::min(lowest, hz);
        highest = std::max(highest, hz);
        ++measured;
    }
    ASSERT_GE(measured, 8) << "too little of the siren in the mix";
    EXPECT_GT(highest, kDemoSirenHz * 1.012f) << "coming closer";
    EXPECT_LT(lowest, kDemoSirenHz * 0.988f) << "going away";
}

namespace
{
// A program started in the background, its output into a file; ended by the test.
struct Background
{
    pid_t pid = -1;
    void Start(const std::string& command)
    {
        pid = fork();
        if (pid == 0)
        {
            execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // The exit status, -1 when it did not exit by itself.
    int Wait()
    {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid)
            return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Stop()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            Wait();
        }
    }
    ~Background() { Stop(); }
};

// The first line of the file that begins with `prefix`, waiting for it up to `seconds`.
std::string AwaitLine(const std::string& path, const std::string& prefix, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until)
    {
        const std::string text = ReadText(path);
        const size_t at = text.find(prefix);
        if (at != std::string::npos)
        {
            const size_t end = text.find('\n', at);
            if (end != std::string::npos)
                return text.substr(at, end - at);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::string();
}
} // namespace

// Two player executables on the demo data with a master server of tools/network-services: the
// client, started first, asks the master server until the server has registered, connects to it
// and sees the block the server moves move; both exit with status 0, and both screenshots show
// the block on its circle.
TEST_F(DemoFeaturesTest, TwoPlayersShareTheNetworkedBlockThroughTheMasterServer)
{
    WriteDataWithTheTool("--features-frame 2");
    const std::string masterLog = m_Folder + "/master.txt";
    Background master;
    master.Start(ShellWord(ZEMRA_MASTER_SERVER_EXECUTABLE) + " --port 0 > " + ShellWord(masterLog) + " 2>&1");
    const std::string listening = AwaitLine(masterLog, "master-server listening on 127.0.0.1:", 30);
    ASSERT_FALSE(listening.empty()) << ReadText(masterLog);
    const std::string port = listening.substr(listening.rfind(':') + 1);
    const std::string environment =
        "ZEMRA_NETWORK_MASTER_SERVER_HOST=127.0.0.1 ZEMRA_NETWORK_MASTER_SERVER_PORT=" + port +
        " ZEMRA_PREFS_FILE=" + ShellWord(m_Folder + "/");
    const std::string player =
        ShellWord(ZEMRA_PLAYER_EXECUTABLE) + " --data " + ShellWord(DataFolder()) + " --headless ";
    std::filesystem::create_directories(ShotFolder() + "/client");
    const std::string clientLog = m_Folder + "/client.txt", serverLog = m_Folder + "/server.txt";
    Background client, server;
    client.Start("env " + environment + "client.prefs ZEMRA_DEMO_NETWORK_ROLE=client " + player +
                 "--frames 600 --screenshot-frames 300 --screenshot-dir " + ShotFolder() + "/client > " +
                 clientLog + " 2>&1");
    server.Start("env " + environment + "server.prefs ZEMRA_DEMO_NETWORK_ROLE=server " + player +
                 "--frames 450 --screenshot-frames 300 --screenshot-dir " + ShotFolder() + " > " + serverLog +
                 " 2>&1");
    EXPECT_EQ(server.Wait(), 0) << ReadText(serverLog);
    EXPECT_EQ(client.Wait(), 0) << ReadText(clientLog);
    master.Stop();

    const std::string serverText = ReadText(serverLog), clientText = ReadText(clientLog);
    for (const char* line : {"DemoNetwork server listening\n", "DemoNetwork server has 1 clients\n"})
        EXPECT_NE(serverText.find(line), std::string::npos) << line << serverText;
    for (const char* line : {"DemoNetwork client connecting to ", "DemoNetwork client connected\n",
                             "DemoNetwork client sees the block move\n"})
        EXPECT_NE(clientText.find(line), std::string::npos) << line << clientText;
    EXPECT_NE(ReadText(masterLog).find(std::string("added row 0 of \"") + kDemoNetworkGameType + "\""),
              std::string::npos)
        << ReadText(masterLog);

    // Each screenshot's block: its pixels' middle lies on the circle round the view's centre.
    const float pixelsPerUnit = kDemoNetworkViewport.height * kHeight / (2.0f * kDemoNetworkHalfHeight);
    const float centreX = (kDemoNetworkViewport.x + kDemoNetworkViewport.width * 0.5f) * kWidth;
    const float centreY = kHeight - (kDemoNetworkViewport.y + kDemoNetworkViewport.height * 0.5f) * kHeight;
    for (const std::string& shot :
         {ShotFolder() + "/frame-0300.png", ShotFolder() + "/client/frame-0300.png"})
    {
        Picture picture;
        ASSERT_TRUE(ReadPng(shot, picture)) << shot;
        float x = 0, y = 0;
        int count = 0;
        for (int py = 0; py < kHeight; ++py)
            for (int px = int(kDemoNetworkViewport.x * kWidth); px < kWidth; ++px)
                if (Near(picture.At(px, py), kDemoNetworkBlockRGB, 8))
                    x += float(px), y += float(py), ++count;
        ASSERT_GT(count, 200) << shot;
        const float distance = std::hypot(x / count - centreX, y / count - centreY) / pixelsPerUnit;
        EXPECT_NEAR(distance, kDemoNetworkRadius, 0.15f) << shot;
    }
}

// The same two players started while the master server is not there: both fail to reach it, and
// once it is up the server registers again and the client, still asking, finds and joins it.
TEST_F(DemoFeaturesTest, TwoPlayersFindEachOtherWhenTheMasterServerComesUpAfterThem)
{
    WriteDataWithTheTool("--features-frame 2");
    const std::string masterLog = m_Folder + "/master.txt";
    std::string port;
    {
        // A port for the master server that is free now and stays empty until it is started.
        Background probe;
        probe.Start(ShellWord(ZEMRA_MASTER_SERVER_EXECUTABLE) + " --port 0 > " + ShellWord(masterLog) +
                    " 2>&1");
        const std::string listening = AwaitLine(masterLog, "master-server listening on 127.0.0.1:", 30);
        ASSERT_FALSE(listening.empty()) << ReadText(masterLog);
        port = listening.substr(listening.rfind(':') + 1);
    }
    const std::string environment =
        "ZEMRA_NETWORK_MASTER_SERVER_HOST=127.0.0.1 ZEMRA_NETWORK_MASTER_SERVER_PORT=" + port +
        " ZEMRA_PREFS_FILE=" + ShellWord(m_Folder + "/");
    const std::string player = ShellWord(ZEMRA_PLAYER_EXECUTABLE) + " --data " + ShellWord(DataFolder()) +
                               " --headless --frames 100000 --screenshot-frames 1 --screenshot-dir ";
    std::filesystem::create_directories(ShotFolder() + "/client");
    const std::string clientLog = m_Folder + "/client.txt", serverLog = m_Folder + "/server.txt";
    Background client, server;
    client.Start("env " + environment + "client.prefs ZEMRA_DEMO_NETWORK_ROLE=client " + player +
                 ShotFolder() + "/client > " + clientLog + " 2>&1");
    server.Start("env " + environment + "server.prefs ZEMRA_DEMO_NETWORK_ROLE=server " + player +
                 ShotFolder() + " > " + serverLog + " 2>&1");
    const std::string failed = "Failed to connect to master server at 127.0.0.1:" + port;
    ASSERT_FALSE(AwaitLine(serverLog, failed, 60).empty()) << ReadText(serverLog);
    ASSERT_FALSE(AwaitLine(clientLog, failed, 60).empty()) << ReadText(clientLog);
    EXPECT_FALSE(AwaitLine(serverLog, "DemoNetwork server could not reach the master server", 10).empty())
        << ReadText(serverLog);

    Background master;
    master.Start(ShellWord(ZEMRA_MASTER_SERVER_EXECUTABLE) + " --port " + port + " > " +
                 ShellWord(masterLog) + " 2>&1");
    ASSERT_FALSE(AwaitLine(masterLog, "master-server listening on 127.0.0.1:" + port, 30).empty())
        << ReadText(masterLog);
    EXPECT_FALSE(AwaitLine(clientLog, "DemoNetwork client connected", 90).empty()) << ReadText(clientLog);
    EXPECT_FALSE(AwaitLine(serverLog, "DemoNetwork server has 1 clients", 30).empty()) << ReadText(serverLog);
    EXPECT_NE(ReadText(masterLog).find(std::string("added row 0 of \"") + kDemoNetworkGameType + "\""),
              std::string::npos)
        << ReadText(masterLog);

    // The server vanishes without a word: the client notices, says so and asks again.
    kill(server.pid, SIGKILL);
    server.Wait();
    EXPECT_FALSE(AwaitLine(clientLog, "DemoNetwork client lost the server", 60).empty())
        << ReadText(clientLog);
}

// The clocks of the siren's shuttle and the networked block after a day of frames at 60 a
// second: each stays within its motion's period and still moves by a whole frame's step (a plain
// sum of the steps would have grown past the float's precision for a frame's step, moving by 6%
// too much and, after some days, not at all).
TEST(DemoClockTest, ADayOfFramesStillMovesTheShuttleAndTheBlockByEachFramesStep)
{
    constexpr float kStep = 1.0f / 60.0f;
    constexpr int64_t kDayOfFrames = 24 * 60 * 60 * 60;
    for (const float period : {2.0f * kDemoSirenSeconds, kDemoNetworkSeconds})
    {
        float clock = 0.0f;
        for (int64_t frame = 0; frame < kDayOfFrames; ++frame)
            clock = AdvanceDemoClock(clock, kStep, period);
        EXPECT_GE(clock, 0.0f) << period;
        EXPECT_LT(clock, period) << period;
        // Away from the wrap, one more frame moves it by the step.
        const float from =
            clock > period - 2.0f * kStep ? AdvanceDemoClock(clock, 4.0f * kStep, period) : clock;
        EXPECT_NEAR(AdvanceDemoClock(from, kStep, period) - from, kStep, kStep * 0.01f) << period;
    }
    EXPECT_FLOAT_EQ(AdvanceDemoClock(1.0f, 0.5f, 0.0f), 1.5f) << "no period: the plain sum";
    EXPECT_NEAR(AdvanceDemoClock(4.9f, 0.2f, 5.0f), 0.1f, 1e-5f) << "past the period: wrapped";
}
