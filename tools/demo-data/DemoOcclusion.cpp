#include "tools/demo-data/DemoOcclusion.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/OcclusionArea.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "platform/occlusion-kit/OcclusionKit.h"
#include "tools/demo-data/DemoData.h"
#include "tools/demo-data/DemoLighting.h"

using namespace DemoWriter;

namespace
{
struct Room
{
    FileContents& scene;
    Mesh* box;
    std::vector<PPtr<Zemra::Renderer>> renderers;
    OcclusionKit::BakeInput bake;

    // A static box of the room: `centre` and `size` in the room's coordinates.
    void Box(const char* name, const Vector3f& centre, const Vector3f& size, Material* material)
    {
        Zemra::GameObject* go = NewGameObject(scene, name, kDemoOcclusionOrigin + centre, size);
        go->SetLayer(kDemoOcclusionLayer);
        AddComponent<Zemra::MeshFilter>(scene, go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(box));
        auto* renderer = AddComponent<Zemra::MeshRenderer>(scene, go, ClassID(MeshRenderer));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, MaterialPPtr(material->GetInstanceID()));
        const Vector3f world = kDemoOcclusionOrigin + centre;
        OcclusionKit::BakeObject object;
        for (int a = 0; a < 3; ++a)
        {
            object.bounds.min[a] = world[a] - size[a] * 0.5f;
            object.bounds.max[a] = world[a] + size[a] * 0.5f;
        }
        object.userIndex = int32_t(renderers.size());
        bake.objects.push_back(object);
        renderers.emplace_back(renderer);
    }
};

Material* NewColourMaterial(FileContents& shared, Shader& diffuse, const char* name,
                            const unsigned char rgb[3])
{
    return NewMaterial(shared, diffuse, name, NewSolidTexture(shared, name, rgb));
}
} // namespace

bool MakeDemoOcclusionView(FileContents& scene, FileContents& shared, Shader& diffuse, std::string& error)
{
    const unsigned char wallRGB[3] = {170, 170, 180}, floorRGB[3] = {110, 95, 80};
    Material* wall = NewColourMaterial(shared, diffuse, "DemoOcclusionWall", wallRGB);
    Material* floor = NewColourMaterial(shared, diffuse, "DemoOcclusionFloor", floorRGB);
    Material* front = NewColourMaterial(shared, diffuse, "DemoOcclusionFront", kDemoOcclusionFrontRGB);
    Material* door = NewColourMaterial(shared, diffuse, "DemoOcclusionDoor", kDemoOcclusionDoorRGB);
    Material* hidden = NewColourMaterial(shared, diffuse, "DemoOcclusionHidden", kDemoOcclusionHiddenRGB);

    Room room{scene, NewLitBoxMesh(shared, "DemoOcclusionBox"), {}, {}};
    const float halfWidth = kDemoOcclusionRoomSize.x * 0.5f, height = kDemoOcclusionRoomSize.y;
    const float wallZ = kDemoOcclusionWallZ, doorHalf = kDemoOcclusionDoorWidth * 0.5f;
    const float doorHeight = kDemoOcclusionDoorHeight, thickness = 0.4f;
    room.Box("Occlusion Floor", Vector3f(0, -0.1f, kDemoOcclusionRoomSize.z * 0.5f),
             Vector3f(kDemoOcclusionRoomSize.x, 0.2f, kDemoOcclusionRoomSize.z), floor);
    const float sideWidth = halfWidth - doorHalf;
    room.Box("Occlusion Wall Left", Vector3f(-doorHalf - sideWidth * 0.5f, height * 0.5f, wallZ),
             Vector3f(sideWidth, height, thickness), wall);
    room.Box("Occlusion Wall Right", Vector3f(doorHalf + sideWidth * 0.5f, height * 0.5f, wallZ),
             Vector3f(sideWidth, height, thickness), wall);
    room.Box("Occlusion Wall Top", Vector3f(0, (doorHeight + height) * 0.5f, wallZ),
             Vector3f(kDemoOcclusionDoorWidth, height - doorHeight, thickness), wall);
    room.Box(kDemoOcclusionFrontName, kDemoOcclusionFrontCentre, Vector3f(1, 1, 1), front);
    room.Box(kDemoOcclusionDoorCrateName, kDemoOcclusionDoorCrateCentre, Vector3f(1.2f, 1.2f, 1.2f), door);
    room.Box(kDemoOcclusionHiddenName, kDemoOcclusionHiddenCentre, Vector3f(1, 1, 1), hidden);

    // The room's view volume and the doorway's portal (open).
    Zemra::GameObject* volume = NewGameObject(scene, "Occlusion Area", kDemoOcclusionOrigin);
    auto* area = AddComponent<Zemra::OcclusionArea>(scene, volume, ClassID(OcclusionArea));
    area->Reset();
    area->SetCenter(Vector3f(0, height * 0.5f, kDemoOcclusionRoomSize.z * 0.5f));
    area->SetSize(kDemoOcclusionRoomSize);
    OcclusionKit::Box space;
    for (int a = 0; a < 3; ++a)
    {
        space.min[a] = kDemoOcclusionOrigin[a] + area->GetCenter()[a] - area->GetSize()[a] * 0.5f;
        space.max[a] = kDemoOcclusionOrigin[a] + area->GetCenter()[a] + area->GetSize()[a] * 0.5f;
    }
    room.bake.viewVolumes.push_back(space);

    const Vector3f doorCentre = kDemoOcclusionOrigin + Vector3f(0, doorHeight * 0.5f, wallZ);
    Zemra::GameObject* doorway = NewGameObject(scene, kDemoOcclusionPortalName, doorCentre);
    auto* portal = AddComponent<Zemra::OcclusionPortal>(scene, doorway, ClassID(OcclusionPortal));
    portal->SetSize(Vector3f(kDemoOcclusionDoorWidth, doorHeight, thickness));
    OcclusionKit::BakePortal gate;
    for (int a = 0; a < 3; ++a)
    {
        gate.bounds.min[a] = doorCentre[a] - portal->GetSize()[a] * 0.5f;
        gate.bounds.max[a] = doorCentre[a] + portal->GetSize()[a] * 0.5f;
    }
    gate.userIndex = int32_t(room.renderers.size());
    room.bake.portals.push_back(gate);

    const OcclusionKit::BakeResult baked = OcclusionKit::Bake(room.bake);
    if (!baked.error.empty())
    {
        error = "cannot bake the occlusion view: " + baked.error;
        return false;
    }
    auto* settings = scene.Add(static_cast<SceneSettings*>(Make(ClassID(SceneSettings))));
    if (!settings->SetBakedData(baked.bytes, room.renderers, {PPtr<Zemra::OcclusionPortal>(portal)}))
    {
        error = "the occlusion kit refuses its own baked data";
        return false;
    }

    Zemra::GameObject* cameraObject =
        NewGameObject(scene, kDemoOcclusionCameraName, kDemoOcclusionOrigin + kDemoOcclusionCameraPosition);
    cameraObject->QueryTransform()->SetLocalEulerAngles(Vector3f(kDemoOcclusionCameraPitch, 0, 0));
    const unsigned char skyRGB[3] = {40, 40, 50};
    Zemra::Camera* camera = AddCamera(scene, cameraObject, 1.0f, Zemra::kClearSolidColor, skyRGB, 4.0f,
                                      1u << kDemoOcclusionLayer);
    camera->SetOrthographic(false);
    camera->SetFov(60.0f);
    camera->SetNear(0.3f);
    camera->SetFar(50.0f);
    camera->SetOcclusionCulling(true);
    camera->SetNormalizedViewportRect(kDemoOcclusionViewport);

    // The sun, from behind the camera on the left: the crate's shadow falls across the floor to
    // its right and back, the wall's over the floor behind the doorway.
    Zemra::GameObject* lightObject = NewGameObject(scene, "Occlusion Light", kDemoOcclusionOrigin);
    lightObject->QueryTransform()->SetLocalEulerAngles(kDemoOcclusionSunAngles);
    auto* light = AddComponent<Zemra::Light>(scene, lightObject, ClassID(Light));
    light->Reset();
    light->SetType(Zemra::kLightDirectional);
    light->SetIntensity(0.7f);
    light->SetCullingMask(1u << kDemoOcclusionLayer);
    light->GetShadows().m_Type = kShadowSoft;
    light->GetShadows().m_Bias = kDemoShadowBias;
    light->GetShadows().m_Resolution = kDemoShadowResolution;
    light->SetEnabled(true);

    // The lamp: a spot light high behind the crate on the right, its shadow thrown to the left
    // and front.
    Zemra::GameObject* lampObject =
        NewGameObject(scene, kDemoOcclusionLampName, kDemoOcclusionOrigin + kDemoOcclusionLampPosition);
    lampObject->QueryTransform()->SetLocalEulerAngles(kDemoOcclusionLampAngles);
    auto* lamp = AddComponent<Zemra::Light>(scene, lampObject, ClassID(Light));
    lamp->Reset();
    lamp->SetType(Zemra::kLightSpot);
    lamp->SetSpotAngle(kDemoOcclusionLampSpotAngle);
    lamp->SetRange(kDemoOcclusionLampRange);
    const float warm[4] = {kDemoOcclusionLampRGB[0] / 255.0f, kDemoOcclusionLampRGB[1] / 255.0f,
                           kDemoOcclusionLampRGB[2] / 255.0f, 1.0f};
    lamp->SetColor(warm);
    lamp->SetIntensity(1.0f);
    lamp->SetCullingMask(1u << kDemoOcclusionLayer);
    lamp->GetShadows().m_Type = kShadowHard;
    lamp->GetShadows().m_Bias = kDemoSpotShadowBias;
    lamp->GetShadows().m_Resolution = kDemoShadowResolution;
    lamp->SetEnabled(true);
    return true;
}
