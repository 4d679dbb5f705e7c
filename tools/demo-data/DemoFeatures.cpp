#include "tools/demo-data/DemoFeatures.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Effects/Halo.h"
#include "Runtime/Camera/Effects/LensFlare.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/TrailRenderer.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Shaders/Material.h"
#include "game/Demo/DemoFeatures.h"
#include "game/Demo/DemoNetwork.h"
#include "testing/audio-kit/AudioKitTestSupport.h"
#include "tools/demo-data/DemoData.h"
#include "tools/demo-data/DemoLighting.h"

#include <algorithm>
#include <cmath>

using namespace DemoWriter;

namespace
{
// A white disc in alpha, soft at its rim, for round things drawn as quads.
Texture2D* NewDiscTexture(FileContents& shared)
{
    constexpr int kSize = 32;
    Texture2D* texture = NewTexture(shared, "DemoDisc", kSize, kTexFormatRGBA32);
    uint8_t* texels = texture->GetRawImageData();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float u = (x + 0.5f) / kSize * 2 - 1, v = (y + 0.5f) / kSize * 2 - 1;
            const float inside = std::clamp((1.0f - std::sqrt(u * u + v * v)) * kSize * 0.5f, 0.0f, 1.0f);
            uint8_t* texel = texels + (y * kSize + x) * 4;
            texel[0] = texel[1] = texel[2] = 255;
            texel[3] = uint8_t(inside * 255.0f + 0.5f);
        }
    return texture;
}

// The flare's four images, a 2 x 2 grid (texture layout 3): a soft glow, a ring, a small sharp
// disc and a faint wide disc, white (the elements tint them). The layout counts its rows from the
// picture's top, which is the texture's last rows (its first row is the bottom, v = 0): the glow
// and the ring are the upper half.
Texture2D* NewFlareTexture(FileContents& shared)
{
    constexpr int kSize = 64, kHalf = kSize / 2;
    Texture2D* texture = NewTexture(shared, "DemoFlare", kSize, kTexFormatRGBA32);
    uint8_t* texels = texture->GetRawImageData();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const int image = (x / kHalf) + 2 * (1 - y / kHalf);
            const float u = ((x % kHalf) + 0.5f) / kHalf * 2 - 1, v = ((y % kHalf) + 0.5f) / kHalf * 2 - 1;
            const float r = std::sqrt(u * u + v * v);
            float level = 0.0f;
            if (image == 0)
                level = std::pow(std::clamp(1.0f - r, 0.0f, 1.0f), 2.0f);
            else if (image == 1)
                level = std::clamp(1.0f - std::fabs(r - 0.75f) * 8.0f, 0.0f, 1.0f);
            else if (image == 2)
                level = std::clamp((0.5f - r) * 8.0f, 0.0f, 1.0f);
            else
                level = std::clamp(1.0f - r, 0.0f, 1.0f) * 0.5f;
            uint8_t* texel = texels + (y * kSize + x) * 4;
            texel[0] = texel[1] = texel[2] = uint8_t(level * 255.0f + 0.5f);
            texel[3] = 255;
        }
    texture->GetSettings().m_WrapMode = 1;
    return texture;
}

Zemra::Flare* NewFlare(FileContents& shared)
{
    auto* flare = shared.Add(static_cast<Zemra::Flare*>(Make(ClassID(Flare))));
    flare->Reset();
    flare->SetName("DemoFlare");
    flare->m_FlareTexture = PPtr<Texture>(NewFlareTexture(shared));
    flare->m_TextureLayout = 3;
    flare->m_UseFog = false;
    // The glow at the source, then a ring, a disc and a wide disc along the line through the
    // view's centre.
    const struct
    {
        uint32_t image;
        float position, size;
        ColorRGBAf color;
    } elements[] = {
        {0, 0.0f, 12.0f, ColorRGBAf(1.0f, 0.9f, 0.7f, 1.0f)},
        {1, 0.45f, 5.0f, ColorRGBAf(0.4f, 0.6f, 1.0f, 1.0f)},
        {2, 0.8f, 2.5f, ColorRGBAf(0.6f, 1.0f, 0.6f, 1.0f)},
        {3, 1.3f, 7.0f, ColorRGBAf(0.8f, 0.5f, 1.0f, 1.0f)},
    };
    flare->m_Elements.clear();
    for (const auto& e : elements)
    {
        Zemra::FlareElement element;
        element.m_ImageIndex = e.image;
        element.m_Position = e.position;
        element.m_Size = e.size;
        element.m_Color = e.color;
        element.m_UseLightColor = true;
        element.m_Zoom = false;
        element.m_Fade = true;
        flare->m_Elements.push_back(element);
    }
    return flare;
}

Zemra::GameObject* NewGlowObject(FileContents& scene, const char* name, const Vector3f& place,
                                 const Vector3f& scale = Vector3f(1, 1, 1))
{
    Zemra::GameObject* go = NewGameObject(scene, name, kDemoGlowOrigin + place, scale);
    go->SetLayer(kDemoGlowLayer);
    return go;
}
} // namespace

void MakeDemoFeaturesAssets(FileContents& shared, Shader& unlit, const DemoLitShaders& lit,
                            DemoFeaturesAssets& out)
{
    out.unlit = &unlit;
    out.diffuse = lit.diffuse;
    out.vertexLit = lit.vertexLit;
    const unsigned char white[3] = {255, 255, 255};
    out.white = NewMaterial(shared, unlit, "DemoWhite", NewSolidTexture(shared, "DemoWhite", white));
    out.disc = NewMaterial(shared, unlit, "DemoDisc", NewDiscTexture(shared));
    out.box = NewLitBoxMesh(shared, "DemoFeaturesBox");
    out.sphere = NewLitSphereMesh(shared, "DemoFeaturesSphere", 10, 16);
    out.shuttle = NewScript(shared, kDemoShuttleClassName);
    out.contacts = NewScript(shared, kDemoContacts2DClassName);
    out.trigger = NewScript(shared, kDemoTrigger2DClassName);
    out.drill = NewScript(shared, kDemoAgentDrillClassName);
    out.network = NewScript(shared, kDemoNetworkClassName);
    // A mono tone of whole periods, so that it loops without a click.
    out.siren = NewWavClip(shared, "DemoSiren", AudioKitTest::SineWav(22050, 1, 11025, kDemoSirenHz, 0.6f));
    // Heard where it is: panned, fading with distance, its pitch moved by its speed.
    out.siren->Set3D(true);
    out.flare = NewFlare(shared);
}

std::vector<MonoScript*> DemoFeaturesScripts(const DemoFeaturesAssets& assets)
{
    return {assets.shuttle, assets.contacts, assets.trigger, assets.drill, assets.network};
}

Material* NewDemoLitMaterial(FileContents& shared, const DemoFeaturesAssets& assets, const char* name,
                             const unsigned char rgb[3], bool vertexLit)
{
    return NewMaterial(shared, vertexLit ? *assets.vertexLit : *assets.diffuse, name,
                       NewSolidTexture(shared, name, rgb));
}

Zemra::Camera* AddDemoViewCamera(FileContents& scene, const char* name, const Vector3f& position,
                                 const Vector3f& angles, float fov, float halfHeight,
                                 const unsigned char rgb[3], uint32_t layer, const Rectf& viewport)
{
    Zemra::GameObject* go = NewGameObject(scene, name, position);
    go->QueryTransform()->SetLocalEulerAngles(angles);
    Zemra::Camera* camera = AddCamera(scene, go, halfHeight, Zemra::kClearSolidColor, rgb, 2.0f, 1u << layer);
    if (fov > 0.0f)
    {
        camera->SetOrthographic(false);
        camera->SetFov(fov);
    }
    camera->SetFar(60.0f);
    camera->SetNormalizedViewportRect(viewport);
    return camera;
}

void AddDemoViewSun(FileContents& scene, const char* name, const Vector3f& angles, float intensity,
                    uint32_t layer, bool shadows)
{
    Zemra::GameObject* go = NewGameObject(scene, name, Vector3f(0, 0, 0));
    go->QueryTransform()->SetLocalEulerAngles(angles);
    auto* sun = AddComponent<Zemra::Light>(scene, go, ClassID(Light));
    sun->Reset();
    sun->SetType(Zemra::kLightDirectional);
    sun->SetIntensity(intensity);
    sun->SetCullingMask(1u << layer);
    if (shadows)
    {
        sun->GetShadows().m_Type = kShadowSoft;
        sun->GetShadows().m_Bias = kDemoShadowBias;
        sun->GetShadows().m_Resolution = kDemoShadowResolution;
    }
    sun->SetEnabled(true);
}

void MakeDemoNetworkView(FileContents& scene, FileContents& shared, const DemoFeaturesAssets& assets)
{
    Zemra::GameObject* mark = NewGameObject(scene, "Network Centre", kDemoNetworkOrigin + Vector3f(0, 0, 1));
    mark->SetLayer(kDemoNetworkLayer);
    AddComponent<Zemra::MeshFilter>(scene, mark, ClassID(MeshFilter))
        ->SetSharedMesh(PPtr<Mesh>(NewQuadMesh(shared, "DemoNetworkCentre", kDemoNetworkRadius + 0.3f,
                                               kDemoNetworkRadius + 0.3f, kDemoNetworkCentreRGB)));
    AddRenderer(scene, mark, assets.disc);

    // The block starts where its circle begins, on the right of the centre.
    Zemra::GameObject* block =
        NewGameObject(scene, kDemoNetworkBlockName, kDemoNetworkOrigin + Vector3f(kDemoNetworkRadius, 0, 0));
    block->SetLayer(kDemoNetworkLayer);
    AddComponent<Zemra::MeshFilter>(scene, block, ClassID(MeshFilter))
        ->SetSharedMesh(
            PPtr<Mesh>(NewQuadMesh(shared, "DemoNetworkBlock", 0.3f, 0.3f, kDemoNetworkBlockRGB)));
    AddRenderer(scene, block, assets.white);
    MonoBehaviour* behaviour = AddBehaviour(scene, block, assets.network);
    scene.SetScriptFields(behaviour, ScriptFields(scene)
                                         .Float(kDemoNetworkOrigin.x)
                                         .Float(kDemoNetworkOrigin.y)
                                         .Float(kDemoNetworkOrigin.z)
                                         .Float(kDemoNetworkRadius)
                                         .Float(kDemoNetworkSeconds)
                                         .Bytes());
    // The server's state of the block's transform goes to every client, reliably, as it changes.
    auto* view = AddComponent<NetworkView>(scene, block, ClassID(NetworkView));
    view->Reset();
    view->SetObserved(PPtr<Zemra::Component>(block->QueryTransform()));
    view->SetStateSynchronization(NetworkView::kReliableDeltaCompressed);
    view->SetViewID(NetworkViewID::MakeSceneID(1));
    view->SetEnabled(true);

    AddDemoViewCamera(scene, "Network Camera", kDemoNetworkOrigin + Vector3f(0, 0, -10), Vector3f(0, 0, 0),
                      0.0f, kDemoNetworkHalfHeight, kDemoNetworkSkyRGB, kDemoNetworkLayer,
                      kDemoNetworkViewport);
}

void MakeDemoGlowView(FileContents& scene, FileContents& shared, const DemoFeaturesAssets& assets)
{
    // The ground the lamp lights, and the lamp post.
    const unsigned char groundRGB[3] = {70, 80, 70}, postRGB[3] = {150, 150, 165};
    Zemra::GameObject* ground = NewGlowObject(scene, "Glow Ground", Vector3f(-6, -1.5f, -2));
    AddComponent<Zemra::MeshFilter>(scene, ground, ClassID(MeshFilter))
        ->SetSharedMesh(PPtr<Mesh>(NewLitGroundMesh(shared, "DemoGlowGround", 12.0f, 6)));
    AddRenderer(scene, ground, NewDemoLitMaterial(shared, assets, "DemoGlowGround", groundRGB));
    // From the ground (1.5 below the view's centre) up to just below the light.
    const float postHeight = kDemoLampLightPlace.y + 1.5f - 0.15f;
    Zemra::GameObject* post =
        NewGlowObject(scene, kDemoLampPostName,
                      Vector3f(kDemoLampLightPlace.x, -1.5f + postHeight * 0.5f, kDemoLampLightPlace.z),
                      Vector3f(0.12f, postHeight, 0.12f));
    AddComponent<Zemra::MeshFilter>(scene, post, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(assets.box));
    AddRenderer(scene, post, NewDemoLitMaterial(shared, assets, "DemoLampPost", postRGB));
    // Its light: a point light that draws its halo.
    Zemra::GameObject* lampObject = NewGlowObject(scene, "Lamp Light", kDemoLampLightPlace);
    auto* lamp = AddComponent<Zemra::Light>(scene, lampObject, ClassID(Light));
    lamp->Reset();
    lamp->SetType(Zemra::kLightPoint);
    lamp->SetRange(kDemoLampRange);
    const float warm[4] = {kDemoLampHaloRGB[0] / 255.0f, kDemoLampHaloRGB[1] / 255.0f,
                           kDemoLampHaloRGB[2] / 255.0f, 1.0f};
    lamp->SetColor(warm);
    lamp->SetIntensity(1.2f);
    lamp->SetCullingMask(1u << kDemoGlowLayer);
    lamp->SetDrawHalo(true);
    lamp->SetEnabled(true);

    // The lens flare, far behind, high on the left.
    Zemra::GameObject* flareObject = NewGlowObject(scene, kDemoLensFlareName, kDemoFlarePlace);
    auto* flare = AddComponent<Zemra::LensFlare>(scene, flareObject, ClassID(LensFlare));
    flare->Reset();
    flare->m_Flare = PPtr<Zemra::Flare>(assets.flare);
    flare->m_Color = ColorRGBAf(1.0f, 0.95f, 0.85f, 1.0f);
    flare->SetEnabled(true);

    // The siren: a glowing disc with its halo and its tone, to and fro across the view.
    Zemra::GameObject* siren = NewGlowObject(scene, kDemoSirenName, Vector3f(kDemoSirenFromX, kDemoSirenY, 0),
                                             Vector3f(0.3f, 0.3f, 1));
    AddComponent<Zemra::MeshFilter>(scene, siren, ClassID(MeshFilter))
        ->SetSharedMesh(PPtr<Mesh>(NewQuadMesh(shared, "DemoSirenDisc", 1.0f, 1.0f, kDemoSirenRGB)));
    AddRenderer(scene, siren, assets.disc);
    auto* halo = AddComponent<Zemra::Halo>(scene, siren, ClassID(Halo));
    halo->Reset();
    halo->m_Color = ColorRGBA32(kDemoSirenRGB[0], kDemoSirenRGB[1], kDemoSirenRGB[2], 255);
    halo->m_Size = kDemoSirenHaloSize;
    halo->SetEnabled(true);
    // Its trail: a ribbon of its colour left behind it, fading out as it shrinks.
    Zemra::GameObject* trailObject =
        NewGlowObject(scene, kDemoSirenTrailName, Vector3f(kDemoSirenFromX, kDemoSirenY, 0));
    (void)trailObject->QueryTransform()->SetParent(siren->QueryTransform());
    auto* trail = AddComponent<Zemra::TrailRenderer>(scene, trailObject, ClassID(TrailRenderer));
    trail->Reset();
    trail->SetTime(kDemoSirenTrailSeconds);
    trail->SetWidth(kDemoSirenTrailWidth, 0.0f);
    for (int key = 0; key < 5; ++key)
        trail->GetColors().keys[key] =
            ColorRGBA32(kDemoSirenRGB[0], kDemoSirenRGB[1], kDemoSirenRGB[2], uint8_t(255 - key * 255 / 4));
    trail->SetMaterialCount(1);
    trail->SetMaterial(0, MaterialPPtr(assets.white->GetInstanceID()));
    auto* sound = AddComponent<AudioSource>(scene, siren, ClassID(AudioSource));
    sound->Reset();
    sound->SetAudioClip(assets.siren);
    sound->SetLoop(true);
    sound->SetDopplerLevel(kDemoSirenDopplerLevel);
    sound->SetMinDistance(2.0f);
    MonoBehaviour* shuttle = AddBehaviour(scene, siren, assets.shuttle);
    const Vector3f from = kDemoGlowOrigin + Vector3f(kDemoSirenFromX, kDemoSirenY, 0);
    const Vector3f to = kDemoGlowOrigin + Vector3f(kDemoSirenToX, kDemoSirenY, 0);
    scene.SetScriptFields(shuttle, ScriptFields(scene)
                                       .Float(from.x)
                                       .Float(from.y)
                                       .Float(from.z)
                                       .Float(to.x)
                                       .Float(to.y)
                                       .Float(to.z)
                                       .Float(kDemoSirenSeconds)
                                       .Bytes());

    // The camera hears the level and draws its halos and flares.
    Zemra::Camera* camera =
        AddDemoViewCamera(scene, "Glow Camera", kDemoGlowOrigin + Vector3f(0, 0.4f, -kDemoGlowCameraDistance),
                          Vector3f(0, 0, 0), 50.0f, 1.0f, kDemoGlowSkyRGB, kDemoGlowLayer, kDemoGlowViewport);
    Zemra::GameObject& cameraObject = camera->GetGameObject();
    AddComponent<AudioListener>(scene, &cameraObject, ClassID(AudioListener));
    AddComponent<Zemra::FlareLayer>(scene, &cameraObject, ClassID(FlareLayer))->SetEnabled(true);
    AddComponent<Zemra::HaloLayer>(scene, &cameraObject, ClassID(HaloLayer))->SetEnabled(true);
}
