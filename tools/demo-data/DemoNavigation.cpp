#include "tools/demo-data/DemoNavigation.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "base/Math/Matrix4x4.h"
#include "base/Math/Quaternion.h"
#include "base/Utilities/Log.h"
#include "game/Demo/DemoWalker.h"
#include "testing/navmesh-tiles/NavMeshTileWriter.h"
#include "tools/demo-data/DemoData.h"
#include "tools/demo-data/DemoFeatures.h"
#include "tools/demo-data/DemoLighting.h"

#include <cstdarg>
#include <iterator>

using namespace DemoWriter;

namespace
{
// The tile-set handle of tile slot 0.
constexpr uint32_t kFirstTileHandle = 1u << 14;
// The camera: high above the ground's middle, showing a little more than the ground.
constexpr float kCameraHeight = 20.0f;
constexpr float kNavigationCameraHalfHeight = 5.4f;
constexpr float kWalkerHalfSize = 0.35f;
// The walkers' agent radius: the mesh keeps this far from the wall and the ground's edge, as a
// mesh baked for these agents would, so that a walker's centre on the mesh keeps its block (even
// turned corner-first) out of the wall and over the ground.
constexpr float kWalkerRadius = 0.5f;
// The mesh's cells per unit of ground: a cell as wide as the radius, so the margins are exact.
constexpr int kCellsPerUnit = 2;
// The lightmap: 64 texels a side, the ground in its lower rows, the wall's top above them.
constexpr int kLightmapSize = 64;
constexpr int kGroundRows = 48;
constexpr int kWallRowsFrom = 52;
constexpr int kWallRowsTo = 60;

// A cell of the mesh's grid (x, z in cells) left out: within the walkers' radius of the wall or of
// the ground's edge.
bool OffLimits(int x, int z)
{
    constexpr float step = 1.0f / float(kCellsPerUnit), size = float(kDemoNavigationSize);
    const float x0 = float(x) * step, x1 = x0 + step, z0 = float(z) * step, z1 = z0 + step;
    const bool byWall = x1 > float(kDemoNavigationWallX) - kWalkerRadius &&
                        x0 < float(kDemoNavigationWallX + 1) + kWalkerRadius &&
                        z1 > float(kDemoNavigationWallFrom) - kWalkerRadius &&
                        z0 < float(kDemoNavigationWallTo) + kWalkerRadius;
    const bool byEdge =
        x0 < kWalkerRadius || z0 < kWalkerRadius || x1 > size - kWalkerRadius || z1 > size - kWalkerRadius;
    return byWall || byEdge;
}

Vector3f OnGround(float x, float z, float lift = 0.0f)
{
    return kDemoNavigationOrigin + Vector3f(x, lift, z);
}

float WallLength()
{
    return float(kDemoNavigationWallTo - kDemoNavigationWallFrom);
}

// Towards the view's sun.
Vector3f TowardsSun()
{
    Matrix4x4f rotation;
    QuaternionToMatrix4x4(Normalize(EulerToQuaternion(kDemoNavigationSunAngles * (3.14159265f / 180.0f))),
                          rotation);
    return rotation.MultiplyVector3(Vector3f(0, 0, -1));
}

BakedRegion GroundRegion()
{
    BakedRegion region;
    region.x1 = kLightmapSize;
    region.y1 = kGroundRows;
    region.position = [](float u, float v)
    { return OnGround(u * kDemoNavigationSize, v * kDemoNavigationSize); };
    return region;
}

// The wall's top: the box's first coordinates run along its length (z), the second across (x).
BakedRegion WallTopRegion()
{
    BakedRegion region;
    region.y0 = kWallRowsFrom;
    region.x1 = kLightmapSize;
    region.y1 = kWallRowsTo;
    region.position = [](float u, float v)
    {
        return OnGround(float(kDemoNavigationWallX) + v, float(kDemoNavigationWallFrom) + u * WallLength(),
                        kDemoNavigationWallHeight);
    };
    return region;
}

Material* NewLitMaterial(FileContents& shared, Shader& shader, const char* name, const unsigned char rgb[3])
{
    return NewMaterial(shared, shader, name, NewSolidTexture(shared, name, rgb));
}

// A block of the shared box mesh on the view's layer.
Zemra::GameObject* NewBlock(FileContents& scene, const char* name, const Vector3f& position,
                            const Vector3f& size, Mesh* box, Material* material)
{
    Zemra::GameObject* go = NewGameObject(scene, name, position, size);
    go->SetLayer(kDemoNavigationLayer);
    AddComponent<Zemra::MeshFilter>(scene, go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(box));
    AddRenderer(scene, go, material);
    return go;
}
} // namespace

void MakeDemoNavigationAssets(FileContents& shared, Shader& diffuse, Shader& vertexLit,
                              DemoNavigationAssets& out)
{
    NavTiles::GridTileSpec grid;
    grid.origin[0] = kDemoNavigationOrigin.x;
    grid.origin[1] = kDemoNavigationOrigin.y;
    grid.origin[2] = kDemoNavigationOrigin.z;
    grid.tileSize = float(kDemoNavigationSize);
    grid.cells = kDemoNavigationSize * kCellsPerUnit;
    grid.hole = OffLimits;
    NavTiles::TileSetSetup setup;
    setup.origin[0] = kDemoNavigationOrigin.x;
    setup.origin[1] = kDemoNavigationOrigin.y;
    setup.origin[2] = kDemoNavigationOrigin.z;
    setup.tileWidth = setup.tileDepth = float(kDemoNavigationSize);
    out.mesh = shared.Add(static_cast<Zemra::NavMesh*>(Make(ClassID(NavMesh))));
    out.mesh->SetName("DemoNavMesh");
    out.mesh->SetMeshData(
        NavTiles::WriteTileSet(setup, {{kFirstTileHandle, NavTiles::MakeGridTile(grid).Build()}}));

    out.walker = NewScript(shared, kDemoWalkerClassName);
    out.ground =
        NewLitGroundMesh(shared, "DemoNavigationGround", float(kDemoNavigationSize), kDemoNavigationSize);
    out.box = NewLitBoxMesh(shared, "DemoNavigationBlock");
    out.groundMaterial = NewLitMaterial(shared, diffuse, "DemoNavigationGround", kDemoNavigationGroundRGB);
    out.wall = NewLitMaterial(shared, vertexLit, "DemoNavigationWall", kDemoNavigationWallTopRGB);
    for (size_t walker = 0; walker < std::size(kDemoWalkers); ++walker)
        out.walkers[walker] =
            NewLitMaterial(shared, vertexLit, kDemoWalkers[walker].name, kDemoWalkers[walker].rgb);

    // The sun and the lamp the lightmap holds, the wall in their way.
    BakedLight sun;
    sun.direction = TowardsSun();
    sun.colour = Vector3f(1, 1, 1) * kDemoNavigationSunIntensity;
    sun.softness = 0.05f;
    BakedLight lamp;
    lamp.directional = false;
    lamp.position =
        OnGround(kDemoNavigationLampPlace[0], kDemoNavigationLampPlace[1], kDemoNavigationLampHeight);
    lamp.range = kDemoNavigationLampRange;
    lamp.colour = Vector3f(kDemoNavigationLampRGB[0], kDemoNavigationLampRGB[1], kDemoNavigationLampRGB[2]) *
                  (1.0f / 255.0f);
    const Vector3f wallMin = OnGround(float(kDemoNavigationWallX), float(kDemoNavigationWallFrom));
    const std::vector<BakedBox> boxes = {
        {wallMin, wallMin + Vector3f(1.0f, kDemoNavigationWallHeight, WallLength())}};
    out.lightmap = BakeLightmap(shared, "DemoNavigationLightmap", kLightmapSize, kDemoAmbient, {sun, lamp},
                                boxes, {GroundRegion(), WallTopRegion()});
}

namespace
{
// The settings, the lightmapped ground and wall, and the sun.
void MakeNavigationGround(FileContents& scene, const DemoNavigationAssets& assets)
{
    // The scene's navigation settings load the mesh once the scene is loaded.
    auto* settings = scene.Add(static_cast<Zemra::NavMeshSettings*>(Make(ClassID(NavMeshSettings))));
    settings->m_NavMesh = assets.mesh;

    Zemra::GameObject* ground = NewGameObject(scene, "Navigation Ground", OnGround(0, 0));
    ground->SetLayer(kDemoNavigationLayer);
    AddComponent<Zemra::MeshFilter>(scene, ground, ClassID(MeshFilter))
        ->SetSharedMesh(PPtr<Mesh>(assets.ground));
    UseLightmapRegion(*AddRenderer(scene, ground, assets.groundMaterial), GroundRegion(), kLightmapSize);
    Zemra::GameObject* wall =
        NewBlock(scene, "Navigation Wall",
                 OnGround(kDemoNavigationWallX + 0.5f, kDemoNavigationWallFrom + WallLength() * 0.5f,
                          kDemoNavigationWallHeight * 0.5f),
                 Vector3f(1.0f, kDemoNavigationWallHeight, WallLength()), assets.box, assets.wall);
    UseLightmapRegion(*wall->QueryComponent<Zemra::MeshRenderer>(), WallTopRegion(), kLightmapSize);

    // The sun: baked into the ground's and the wall's lightmap, lighting the walkers as they go
    // and throwing their shadows.
    Zemra::GameObject* sunObject = NewGameObject(scene, "Navigation Sun", kDemoNavigationOrigin);
    sunObject->QueryTransform()->SetLocalEulerAngles(kDemoNavigationSunAngles);
    auto* sun = AddComponent<Zemra::Light>(scene, sunObject, ClassID(Light));
    sun->Reset();
    sun->SetType(Zemra::kLightDirectional);
    sun->SetIntensity(kDemoNavigationSunIntensity);
    sun->SetCullingMask(1u << kDemoNavigationLayer);
    sun->SetActuallyLightmapped(true);
    sun->GetShadows().m_Type = kShadowSoft;
    // A lightmapped surface in the sun's real-time shadow keeps twice the shadow's remaining
    // light at most: the ambient's share, as in the wall's baked shadow.
    sun->GetShadows().m_Strength = 1.0f - kDemoAmbient.x * 0.5f;
    sun->GetShadows().m_Bias = kDemoShadowBias;
    sun->GetShadows().m_Resolution = kDemoShadowResolution;
    sun->SetEnabled(true);
}

// A walker at `start` (x, z on the ground): the agent, the behaviour of `script`, and its block.
MonoBehaviour* NewWalker(FileContents& scene, const DemoNavigationAssets& assets, const char* name,
                         const float start[2], MonoScript* script, Material* material)
{
    // The agent turns its object to its heading: the block is a child.
    Zemra::GameObject* walker = NewGameObject(scene, name, OnGround(start[0], start[1]));
    walker->SetLayer(kDemoNavigationLayer);
    // The writer's engine has no mesh loaded: the agent's warning that it found none is the
    // writer's, not the data's.
    SetLogOutputHook([](int, const char*, va_list) { return 0; });
    auto* agent = AddComponent<Zemra::NavMeshAgent>(scene, walker, ClassID(NavMeshAgent));
    agent->Reset();
    agent->m_Radius = kWalkerRadius;
    agent->m_StoppingDistance = kDemoWalkerStoppingDistance;
    agent->SetEnabled(true);
    SetLogOutputHook(nullptr);
    MonoBehaviour* behaviour = AddBehaviour(scene, walker, script);
    Zemra::GameObject* body = NewBlock(
        scene, "Body", walker->QueryTransform()->GetPosition() + Vector3f(0, kDemoWalkerHeight * 0.5f, 0),
        Vector3f(2 * kWalkerHalfSize, kDemoWalkerHeight, 2 * kWalkerHalfSize), assets.box, material);
    (void)body->QueryTransform()->SetParent(walker->QueryTransform());
    return behaviour;
}

void AddNavigationCamera(FileContents& scene, const char* name, const Rectf& viewport)
{
    Zemra::GameObject* cameraObject = NewGameObject(
        scene, name, OnGround(kDemoNavigationSize * 0.5f, kDemoNavigationSize * 0.5f, kCameraHeight));
    cameraObject->QueryTransform()->SetLocalEulerAngles(Vector3f(90, 0, 0));
    Zemra::Camera* camera =
        AddCamera(scene, cameraObject, kNavigationCameraHalfHeight, Zemra::kClearSolidColor,
                  kDemoNavigationWallRGB, 2.0f, 1u << kDemoNavigationLayer);
    camera->SetFar(50.0f);
    camera->SetNormalizedViewportRect(viewport);
}
} // namespace

void MakeDemoNavigationView(FileContents& scene, const DemoNavigationAssets& assets)
{
    MakeNavigationGround(scene, assets);
    for (size_t index = 0; index < std::size(kDemoWalkers); ++index)
    {
        const DemoWalkerPlace& place = kDemoWalkers[index];
        MonoBehaviour* behaviour =
            NewWalker(scene, assets, place.name, place.start, assets.walker, assets.walkers[index]);
        const Vector3f target = OnGround(place.target[0], place.target[1]);
        scene.SetScriptFields(behaviour,
                              ScriptFields(scene).Float(target.x).Float(target.y).Float(target.z).Bytes());
    }
    AddNavigationCamera(scene, "Navigation Camera", kDemoNavigationViewport);
}

void MakeDemoDrillView(FileContents& scene, const DemoNavigationAssets& assets, MonoScript* drill,
                       Material* walkerMaterial, const Rectf& viewport)
{
    MakeNavigationGround(scene, assets);
    MonoBehaviour* behaviour =
        NewWalker(scene, assets, kDemoDrillWalkerName, kDemoDrillStart, drill, walkerMaterial);
    const Vector3f target = OnGround(kDemoDrillTarget[0], kDemoDrillTarget[1]);
    scene.SetScriptFields(behaviour, ScriptFields(scene)
                                         .Float(target.x)
                                         .Float(target.y)
                                         .Float(target.z)
                                         .Int(kDemoDrillPauseFrames)
                                         .Bytes());
    AddNavigationCamera(scene, "Drill Camera", viewport);
}
