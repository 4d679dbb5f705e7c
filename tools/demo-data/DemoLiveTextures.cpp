#include "tools/demo-data/DemoLiveTextures.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "game/Demo/DemoWebCam.h"
#include "tools/demo-data/DemoData.h"

using namespace DemoWriter;

namespace
{
// The package's outputs and inputs (identifiers in the package).
constexpr uint32_t kBricksOutput = 100;
constexpr uint32_t kNoiseOutput = 101;

SubstanceInput Input(const char* name, int32_t kind, uint32_t identifier, uint32_t index,
                     std::initializer_list<float> values)
{
    SubstanceInput input;
    input.name = name;
    input.label = name;
    input.internalType = kind;
    input.internalIdentifier = identifier;
    input.internalIndex = index;
    std::copy(values.begin(), values.end(), input.value.scalar);
    input.alteredTexturesUID = {kBricksOutput, kNoiseOutput};
    return input;
}

ProceduralTexture* NewOutput(FileContents& shared, const char* name, uint32_t output, int32_t format)
{
    auto* texture = shared.Add(static_cast<ProceduralTexture*>(Make(ClassID(ProceduralTexture))));
    texture->SetName(name);
    texture->SetSubstanceTextureUIDFull((uint64_t(output) << 32) | output);
    texture->SetFormat(format);
    texture->SetMipmaps(1);
    // Alpha from the output's own alpha channel, not from its red (grey) one.
    texture->SetAlphaSourceIsGrayscale(false);
    texture->ComputeTextureFormat();
    return texture;
}

Zemra::GameObject* NewQuad(FileContents& scene, const char* name, Mesh& quad, Material* material, float x,
                           float y)
{
    Zemra::GameObject* go = NewGameObject(scene, name, Vector3f(x, y, 0),
                                          Vector3f(kDemoLiveQuadHalfSize, kDemoLiveQuadHalfSize, 1));
    AddComponent<Zemra::MeshFilter>(scene, go, ClassID(MeshFilter))->SetSharedMesh(PPtr<Mesh>(&quad));
    auto* renderer = AddComponent<Zemra::MeshRenderer>(scene, go, ClassID(MeshRenderer));
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(0, MaterialPPtr(material->GetInstanceID()));
    return go;
}
} // namespace

void MakeDemoLiveTextureAssets(FileContents& shared, Shader& unlit, DemoLiveTextureAssets& out)
{
    auto* archive = shared.Add(static_cast<SubstanceArchive*>(Make(ClassID(SubstanceArchive))));
    archive->SetName("DemoBricks");
    archive->SetPackageData(substanceBuildPackage(
        {{kBricksOutput, 64, 64, kSubstancePatternBricks}, {kNoiseOutput, 64, 64, kSubstancePatternNoise}},
        {{10, 3, kSubstanceRoleColorA},
         {11, 3, kSubstanceRoleColorB},
         {12, 0, kSubstanceRoleScale},
         {13, 4, kSubstanceRoleRandomSeed},
         {14, 8, kSubstanceRoleOutputSize}}));

    auto* material = shared.Add(static_cast<ProceduralMaterial*>(Make(ClassID(ProceduralMaterial))));
    material->SetName("DemoBricks");
    material->SetShader(&unlit);
    material->SetSubstancePackageID(archive->GetInstanceID());
    material->SetPrototypeName("bricks");
    material->SetLoadingBehavior(1); // linked and generated once loaded
    const auto& mortar = kDemoProceduralMortarRGB;
    const auto& brick = kDemoProceduralBrickRGB;
    material->GetInputs() = {
        Input("mortar_color", 3, 10, 0, {mortar[0] / 255.0f, mortar[1] / 255.0f, mortar[2] / 255.0f, 1}),
        Input("brick_color", 3, 11, 1, {brick[0] / 255.0f, brick[1] / 255.0f, brick[2] / 255.0f, 1}),
        Input("rows", 0, 12, 2, {float(kDemoProceduralRows)}),
        Input("$randomseed", 4, 13, 3, {float(kDemoProceduralSeed)}),
        Input("$outputsize", 8, 14, 4, {float(kDemoProceduralSizeLog2), float(kDemoProceduralSizeLog2)})};
    ProceduralTexture* bricks = NewOutput(shared, "DemoBricks_Diffuse", kBricksOutput, 1); // RGBA32
    ProceduralTexture* noise = NewOutput(shared, "DemoBricks_Noise", kNoiseOutput, 0);     // PVRTC
    for (ProceduralTexture* texture : {bricks, noise})
    {
        texture->SetSubstanceMaterialID(material->GetInstanceID());
        material->GetTextureIDs().push_back(texture->GetInstanceID());
    }
    material->GetSavedProperties().m_TexEnvs[FastPropertyName::Init("_MainTex")].m_Texture =
        bricks->GetInstanceID();
    out.bricks = material;
    out.noise = NewMaterial(shared, unlit, "DemoNoise", noise);

    const unsigned char white[3] = {255, 255, 255};
    out.webcam = NewMaterial(shared, unlit, "DemoWebCam", NewSolidTexture(shared, "DemoWebCamBlank", white));
    out.webcamScript = NewScript(shared, kDemoWebCamClassName);

    out.mirrorTexture = shared.Add(static_cast<RenderTexture*>(Make(ClassID(RenderTexture))));
    out.mirrorTexture->SetName("DemoMirror");
    out.mirrorTexture->SetWidth(kDemoMirrorTextureSize);
    out.mirrorTexture->SetHeight(kDemoMirrorTextureSize);
    out.mirrorTexture->SetDepthFormat(1); // 16 bits
    out.mirror = NewMaterial(shared, unlit, "DemoMirror", out.mirrorTexture);
}

void MakeDemoLiveTextureViews(FileContents& scene, Mesh& quad, const DemoLiveTextureAssets& assets)
{
    NewQuad(scene, "Procedural Bricks", quad, assets.bricks, kDemoProceduralX, kDemoWebCamY);
    NewQuad(scene, "Procedural Noise", quad, assets.noise, kDemoProceduralX, kDemoProceduralNoiseY);
    Zemra::GameObject* webcam =
        NewQuad(scene, "WebCam Quad", quad, assets.webcam, kDemoWebCamX, kDemoWebCamY);
    AddBehaviour(scene, webcam, assets.webcamScript);

    // The mirror's camera sees the default layer alone, so never the mirror it draws into.
    Zemra::GameObject* mirror =
        NewQuad(scene, "Mirror Quad", quad, assets.mirror, kDemoWebCamX, kDemoProceduralNoiseY);
    mirror->SetLayer(kDemoMirrorLayer);
    Zemra::GameObject* cameraObject = NewGameObject(scene, "Mirror Camera", Vector3f(0, 0, -10));
    Zemra::Camera* camera = AddCamera(scene, cameraObject, kDemoMirrorHalfHeight, Zemra::kClearSolidColor,
                                      kDemoMirrorRGB, 0.0f, 1u);
    camera->SetTargetTexture(assets.mirrorTexture->GetInstanceID());
}
