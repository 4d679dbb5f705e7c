#include "tools/demo-data/DemoNavigation.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshAsset.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "base/Utilities/Log.h"
#include "game/Demo/DemoWalker.h"
#include "testing/navmesh-tiles/NavMeshTileWriter.h"
#include "tools/demo-data/DemoData.h"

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
// Flat squares lie a little above the ground, the walkers above the wall.
constexpr float kWallLift = 0.02f;
constexpr float kWalkerLift = 0.05f;
constexpr float kWalkerHalfSize = 0.35f;
// A quad of the x-y plane turned to face up.
const Vector3f kFaceUp(90, 0, 0);

bool InWall(int x, int z)
{
    return x == kDemoNavigationWallX && z >= kDemoNavigationWallFrom && z < kDemoNavigationWallTo;
}

Vector3f OnGround(float x, float z, float lift = 0.0f)
{
    return kDemoNavigationOrigin + Vector3f(x, lift, z);
}

// A flat square of the shared mesh below `parent` (or a root), `halfX` by `halfZ` units.
Zemra::GameObject* NewFlatSquare(FileContents& scene, const char* name, const Vector3f& position, float halfX,
                                 float halfZ, Mesh* square, Material* material)
{
    Zemra::GameObject* go = NewGameObject(scene, name, position, Vector3f(halfX, halfZ, 1));
    go->SetLayer(kDemoNavigationLayer);
    go->QueryTransform()->SetLocalEulerAngles(kFaceUp);
    AddComponent<Zemra::MeshFilter>(scene, go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(square));
    AddRenderer(scene, go, material);
    return go;
}
} // namespace

void MakeDemoNavigationAssets(FileContents& shared, Shader& unlit, DemoNavigationAssets& out)
{
    NavTiles::GridTileSpec grid;
    grid.origin[0] = kDemoNavigationOrigin.x;
    grid.origin[1] = kDemoNavigationOrigin.y;
    grid.origin[2] = kDemoNavigationOrigin.z;
    grid.tileSize = float(kDemoNavigationSize);
    grid.cells = kDemoNavigationSize;
    grid.hole = InWall;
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
    const unsigned char white[3] = {255, 255, 255};
    out.square = NewQuadMesh(shared, "DemoNavigationSquare", 1.0f, 1.0f, white);
    out.ground = NewMaterial(shared, unlit, "DemoNavigationGround",
                             NewSolidTexture(shared, "DemoNavigationGround", kDemoNavigationGroundRGB));
    out.wall = NewMaterial(shared, unlit, "DemoNavigationWall",
                           NewSolidTexture(shared, "DemoNavigationWall", kDemoNavigationWallRGB));
    for (size_t walker = 0; walker < std::size(kDemoWalkers); ++walker)
        out.walkers[walker] =
            NewMaterial(shared, unlit, kDemoWalkers[walker].name,
                        NewSolidTexture(shared, kDemoWalkers[walker].name, kDemoWalkers[walker].rgb));
}

void MakeDemoNavigationView(FileContents& scene, const DemoNavigationAssets& assets)
{
    // The scene's navigation settings load the mesh once the scene is loaded.
    auto* settings = scene.Add(static_cast<Zemra::NavMeshSettings*>(Make(ClassID(NavMeshSettings))));
    settings->m_NavMesh = assets.mesh;

    const float half = kDemoNavigationSize * 0.5f;
    NewFlatSquare(scene, "Navigation Ground", OnGround(half, half), half, half, assets.square, assets.ground);
    const float wallLength = float(kDemoNavigationWallTo - kDemoNavigationWallFrom);
    NewFlatSquare(
        scene, "Navigation Wall",
        OnGround(kDemoNavigationWallX + 0.5f, kDemoNavigationWallFrom + wallLength * 0.5f, kWallLift), 0.5f,
        wallLength * 0.5f, assets.square, assets.wall);

    for (size_t index = 0; index < std::size(kDemoWalkers); ++index)
    {
        const DemoWalkerPlace& place = kDemoWalkers[index];
        // The agent turns its object to its heading: the flat square is a child, turned up once.
        Zemra::GameObject* walker =
            NewGameObject(scene, place.name, OnGround(place.start[0], place.start[1]));
        walker->SetLayer(kDemoNavigationLayer);
        // The writer's engine has no mesh loaded: the agent's warning that it found none is the
        // writer's, not the data's.
        SetLogOutputHook([](int, const char*, va_list) { return 0; });
        auto* agent = AddComponent<Zemra::NavMeshAgent>(scene, walker, ClassID(NavMeshAgent));
        agent->Reset();
        agent->m_StoppingDistance = kDemoWalkerStoppingDistance;
        agent->SetEnabled(true);
        SetLogOutputHook(nullptr);
        MonoBehaviour* behaviour = AddBehaviour(scene, walker, assets.walker);
        const Vector3f target = OnGround(place.target[0], place.target[1]);
        scene.SetScriptFields(behaviour,
                              ScriptFields(scene).Float(target.x).Float(target.y).Float(target.z).Bytes());
        Zemra::GameObject* body = NewFlatSquare(
            scene, "Body", walker->QueryTransform()->GetPosition() + Vector3f(0, kWalkerLift, 0),
            kWalkerHalfSize, kWalkerHalfSize, assets.square, assets.walkers[index]);
        (void)body->QueryTransform()->SetParent(walker->QueryTransform());
    }

    Zemra::GameObject* cameraObject =
        NewGameObject(scene, "Navigation Camera", OnGround(half, half, kCameraHeight));
    cameraObject->QueryTransform()->SetLocalEulerAngles(Vector3f(90, 0, 0));
    Zemra::Camera* camera =
        AddCamera(scene, cameraObject, kNavigationCameraHalfHeight, Zemra::kClearSolidColor,
                  kDemoNavigationWallRGB, 2.0f, 1u << kDemoNavigationLayer);
    camera->SetFar(50.0f);
    camera->SetNormalizedViewportRect(kDemoNavigationViewport);
}
