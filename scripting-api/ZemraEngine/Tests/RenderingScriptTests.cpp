// Meshes, filters, renderers, shaders and materials from script code in the player drawing on
// Mesa: a behaviour builds a textured quad through the engine API alone and the frame read
// back shows it; the conversions the internal calls make, and null and destroyed arguments.

#include "scripting-api/ZemraEngine/Camera.h"
#include "scripting-api/ZemraEngine/Rendering.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "scripting-api/ZemraEngine/Textures.h"
#include "testing/script-player/MesaScriptPlayerFixture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Filters/Sprite.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderInternalCalls.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace RenderingScriptTesting
{
using ZemraEngine::CameraClearFlags;
using ZemraEngine::Color;
using ZemraEngine::Color32;
using ZemraEngine::GameObject;
using ZemraEngine::Material;
using ZemraEngine::Mesh;
using ZemraEngine::MeshFilter;
using ZemraEngine::MeshRenderer;
using ZemraEngine::MonoBehaviour;
using ZemraEngine::Renderer;
using ZemraEngine::Shader;
using ZemraEngine::Texture2D;
using ZemraEngine::TextureFormat;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

template <class T> zrt::Array<T>* ArrayOf(const std::vector<T>& values)
{
    zrt::Array<T>* array = zrt::Array<T>::New(int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        array->begin()[i] = values[i];
    return array;
}

// A unit quad from (0, 0) to (1, 1) in white vertex colours.
Mesh* NewUnitQuad()
{
    Mesh* mesh = Mesh::New();
    mesh->MarkDynamic();
    mesh->set_vertices(ArrayOf<Vector3>({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}));
    mesh->set_uv(ArrayOf<Vector2>({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    mesh->set_colors32(ArrayOf<Color32>(std::vector<Color32>(4, Color32(255, 255, 255, 255))));
    mesh->set_triangles(ArrayOf<int32_t>({0, 1, 2, 2, 3, 0}));
    mesh->RecalculateBounds();
    return mesh;
}

// Builds, in its Start, an orthographic camera of size 1 at the origin clearing to blue and,
// 5 units in front of it, a quad over (0, 0)..(1, 1) showing a 2 x 2 texture: red, green at
// the bottom, white, yellow at the top. The quad fills the frame's top right quarter.
class QuadPainter : public MonoBehaviour
{
    ZRT_CLASS(QuadPainter, MonoBehaviour)
public:
    Material* m_Material = nullptr;

    void Start()
    {
        auto* camera = GameObject::New("Eye")->AddComponent<ZemraEngine::Camera>();
        camera->set_orthographic(true);
        camera->set_orthographicSize(1.0f);
        camera->set_clearFlags(CameraClearFlags::SolidColor);
        camera->set_backgroundColor(Color::blue());

        Texture2D* texture = Texture2D::New(2, 2, TextureFormat::ARGB32, false);
        texture->SetPixel(0, 0, Color::red());
        texture->SetPixel(1, 0, Color::green());
        texture->SetPixel(0, 1, Color::white());
        texture->SetPixel(1, 1, Color(1, 1, 0, 1));
        texture->Apply(false);

        m_Material = Material::New(Shader::Find("Unlit/Transparent Colored"));
        m_Material->set_mainTexture(texture);
        m_Material->set_mainTextureOffset(Vector2(0.25f, 0.5f));
        m_Material->set_mainTextureScale(Vector2(2.0f, 3.0f));

        GameObject* quad = GameObject::New("Quad");
        quad->transform()->set_position(Vector3(0, 0, 5));
        quad->AddComponent<MeshFilter>()->set_mesh(NewUnitQuad());
        quad->AddComponent<MeshRenderer>()->set_sharedMaterial(m_Material);
    }
};
ZRT_BEGIN_CLASS(QuadPainter, zrt::kGameAssemblyName, "")
    ZRT_METHOD(Start);
ZRT_END_CLASS()

// Destroys its game object at once at the moment its field names: when its renderer is about to
// be drawn, becomes visible or becomes invisible, or, on a camera, before it culls, before it
// draws, after it drew, when behaviours draw after it or as its image filter (which draws
// nothing).
class VanishOnSight : public MonoBehaviour
{
    ZRT_CLASS(VanishOnSight, MonoBehaviour)
public:
    enum Moment
    {
        kWillRender,
        kBecameVisible,
        kBecameInvisible,
        kPreCull,
        kPreRender,
        kPostRender,
        kRenderImage,
        kRenderObject,
    };
    int32_t m_Moment = kWillRender;
    int32_t m_Heard = 0;

    void OnWillRenderObject() { VanishAt(kWillRender); }
    void OnBecameVisible() { VanishAt(kBecameVisible); }
    void OnBecameInvisible() { VanishAt(kBecameInvisible); }
    void OnPreCull() { VanishAt(kPreCull); }
    void OnPreRender() { VanishAt(kPreRender); }
    void OnPostRender() { VanishAt(kPostRender); }
    void OnRenderImage(ZemraEngine::RenderTexture*, ZemraEngine::RenderTexture*) { VanishAt(kRenderImage); }
    void OnRenderObject() { VanishAt(kRenderObject); }

private:
    void VanishAt(int32_t moment)
    {
        if (moment != m_Moment)
            return;
        ++m_Heard;
        Object::DestroyImmediate(gameObject());
    }
};
ZRT_BEGIN_CLASS(VanishOnSight, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnWillRenderObject);
    ZRT_METHOD(OnBecameVisible);
    ZRT_METHOD(OnBecameInvisible);
    ZRT_METHOD(OnPreCull);
    ZRT_METHOD(OnPreRender);
    ZRT_METHOD(OnPostRender);
    ZRT_METHOD(OnRenderImage);
    ZRT_METHOD(OnRenderObject);
ZRT_END_CLASS()

class RenderingScriptTest : public MesaScriptPlayerTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<QuadPainter, VanishOnSight>(); }
    void SetUp() override
    {
        MesaScriptPlayerTest::SetUp();
        if (!IsSkipped())
            AddBuiltinShader("Unlit/Transparent Colored");
    }
};

struct Probe
{
    int x, y;
    uint8_t rgba[4];
};

// Probes off by more than the filtering between neighbouring texels (about 6 % here), as
// messages.
std::vector<std::string> Mismatches(const std::vector<uint8_t>& frame, const std::vector<Probe>& probes)
{
    std::vector<std::string> out;
    for (const Probe& probe : probes)
    {
        const uint8_t* got = MesaScriptPlayerTest::Pixel(frame, probe.x, probe.y);
        for (int k = 0; k < 4; ++k)
            if (std::abs(int(got[k]) - int(probe.rgba[k])) > 24)
                out.push_back("pixel (" + std::to_string(probe.x) + "," + std::to_string(probe.y) +
                              ") channel " + std::to_string(k) + ": " + std::to_string(got[k]) +
                              " instead of " + std::to_string(probe.rgba[k]));
    }
    return out;
}

TEST_F(RenderingScriptTest, ABehaviourBuildsATexturedQuadThatTheCameraDraws)
{
    QuadPainter* painter = GameObject::New("Painter")->AddComponent<QuadPainter>();
    Frame();
    const std::vector<Probe> probes = {
        {40, 40, {255, 0, 0, 255}},   {56, 40, {0, 255, 0, 255}}, {40, 56, {255, 255, 255, 255}},
        {56, 56, {255, 255, 0, 255}}, {16, 16, {0, 0, 255, 255}}, {16, 48, {0, 0, 255, 255}},
        {48, 16, {0, 0, 255, 255}},   {30, 50, {0, 0, 255, 255}},
    };
    for (const std::string& mismatch : Mismatches(DrawnFrame(), probes))
        ADD_FAILURE() << mismatch;

    // The placement of the main texture is kept with the material.
    auto* material = ScriptingWrapperToNative<::Material>(painter->m_Material);
    ASSERT_NE(material, nullptr);
    const ZemraTexEnv& saved = material->GetSavedProperties().m_TexEnvs.at(Shader::PropertyToID("_MainTex"));
    EXPECT_THAT(
        std::vector<float>({saved.m_Offset[0], saved.m_Offset[1], saved.m_Scale[0], saved.m_Scale[1]}),
        ::testing::ElementsAre(0.25f, 0.5f, 2.0f, 3.0f));

    // The renderer's own material: tinting the quad's texture through a copy keeps the shared
    // one, and the next frame draws with the copy.
    Renderer* renderer = GameObject::Find("Quad")->renderer();
    Material* own = renderer->material();
    EXPECT_NE(own, painter->m_Material);
    EXPECT_EQ(own->name(), "Unlit/Transparent Colored (Instance)");
    EXPECT_EQ(renderer->sharedMaterial(), own);
    EXPECT_EQ(renderer->material(), own) << "made once";
    own->set_mainTexture(Texture2D::whiteTexture());
    Frame();
    for (const std::string& mismatch : Mismatches(DrawnFrame(), {{40, 40, {255, 255, 255, 255}}}))
        ADD_FAILURE() << "with the renderer's copy: " << mismatch;
    EXPECT_EQ(painter->m_Material->mainTexture()->width(), 2);
}

// The visibility messages come while the camera holds the visible renderers, or while the
// renderer itself is switched off: a script may not destroy its renderer at once there; it
// stays (and is drawn when seen).
TEST_F(RenderingScriptTest, AScriptToldItsRendererIsSeenCannotDestroyItAtOnce)
{
    for (const int32_t moment :
         {VanishOnSight::kWillRender, VanishOnSight::kBecameVisible, VanishOnSight::kBecameInvisible})
    {
        GameObject* painterObject = GameObject::New("Painter");
        painterObject->AddComponent<QuadPainter>();
        Frame();
        GameObject* quad = GameObject::Find("Quad");
        ASSERT_NE(quad, nullptr);
        Renderer* renderer = quad->renderer();
        const bool seen = moment != VanishOnSight::kBecameInvisible;
        if (seen)
        {
            renderer->set_enabled(false);
            Frame();
        }
        VanishOnSight* vanish = quad->AddComponent<VanishOnSight>();
        vanish->m_Moment = moment;
        LogCapture log;
        if (seen)
        {
            renderer->set_enabled(true);
            Frame();
        }
        else
            renderer->set_enabled(false);
        EXPECT_EQ(vanish->m_Heard, 1) << moment;
        EXPECT_TRUE(log.Contains(LogModeError, "Destroying GameObjects immediately is not permitted"))
            << moment;
        ASSERT_TRUE(ZemraEngine::Object::Alive(quad)) << moment;
        if (seen)
            for (const std::string& mismatch : Mismatches(DrawnFrame(), {{40, 40, {255, 0, 0, 255}}}))
                ADD_FAILURE() << moment << ": " << mismatch;
        for (GameObject* go : {quad, GameObject::Find("Eye"), painterObject})
            ZemraEngine::Object::DestroyImmediate(go);
    }
}

// The camera's own messages come in the middle of its culling and drawing: a script on it may
// not destroy it at once there; the camera draws the frame and stays.
TEST_F(RenderingScriptTest, AScriptOnTheCameraCannotDestroyItAtOnceWhileItDraws)
{
    for (const int32_t moment :
         {VanishOnSight::kPreCull, VanishOnSight::kPreRender, VanishOnSight::kPostRender,
          VanishOnSight::kRenderImage, VanishOnSight::kRenderObject})
    {
        GameObject* painterObject = GameObject::New("Painter");
        painterObject->AddComponent<QuadPainter>();
        Frame();
        GameObject* eye = GameObject::Find("Eye");
        ASSERT_NE(eye, nullptr);
        VanishOnSight* vanish = eye->AddComponent<VanishOnSight>();
        vanish->m_Moment = moment;
        LogCapture log;
        Frame();
        EXPECT_TRUE(log.Contains(LogModeError, "Destroying GameObjects immediately is not permitted"))
            << moment;
        ASSERT_TRUE(ZemraEngine::Object::Alive(eye)) << moment;
        if (moment != VanishOnSight::kRenderImage)
            for (const std::string& mismatch : Mismatches(DrawnFrame(), {{40, 40, {255, 0, 0, 255}}}))
                ADD_FAILURE() << moment << ": " << mismatch;
        // Without the filter (which drew nothing) the camera draws a plain frame again.
        ZemraEngine::Object::DestroyImmediate(vanish);
        Frame();
        for (GameObject* go : {GameObject::Find("Quad"), eye, painterObject})
            ZemraEngine::Object::DestroyImmediate(go);
    }
}

TEST_F(RenderingScriptTest, MeshArraysSetTheVertexCountAndClearDropsThem)
{
    Mesh* mesh = NewUnitQuad();
    EXPECT_EQ(mesh->vertexCount(), 4);
    auto* native = ScriptingWrapperToNative<::Mesh>(mesh);
    ASSERT_NE(native, nullptr);
    EXPECT_TRUE(native->IsDynamic());
    EXPECT_EQ(native->GetSubMesh(0).indexCount, 6u);
    EXPECT_FLOAT_EQ(native->GetBounds().m_Center.x, 0.5f);
    mesh->Clear();
    EXPECT_EQ(mesh->vertexCount(), 0);
    // A null array counts as empty; a channel of another length than the vertices is refused.
    mesh->set_vertices(ArrayOf<Vector3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    mesh->set_uv(nullptr);
    EXPECT_EQ(mesh->vertexCount(), 3);
    LogCapture log;
    mesh->set_uv(ArrayOf<Vector2>({{0, 0}}));
    EXPECT_FALSE(log.Entries().empty());
}

// The renderer keeps its sorting order in 16 bits.
TEST_F(RenderingScriptTest, SortingOrderIsCutTo16Bits)
{
    Renderer* renderer = GameObject::New("Sorted")->AddComponent<MeshRenderer>();
    const struct
    {
        int32_t set, stored;
    } cases[] = {{0, 0},          {32767, 32767}, {32768, -32768}, {40000, -25536},
                 {-40000, 25536}, {65536, 0},     {-1, -1},        {-32769, 32767}};
    for (const auto& entry : cases)
    {
        renderer->set_sortingOrder(entry.set);
        EXPECT_EQ(renderer->sortingOrder(), entry.stored) << entry.set;
    }
}

TEST_F(RenderingScriptTest, RendererMaterialSlotsFollowTheArrays)
{
    Renderer* renderer = GameObject::New("Slots")->AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial(), nullptr) << "no slots";
    Material* kept = Material::New(Shader::Find("Unlit/Transparent Colored"));
    Material* gone = Material::New(kept);
    zrt::Array<Material*>* both = ArrayOf<Material*>({gone, kept});
    ZemraEngine::Object::DestroyImmediate(gone);
    renderer->set_sharedMaterials(both);
    auto* native = ScriptingWrapperToNative<Zemra::Renderer>(renderer);
    ASSERT_EQ(native->GetMaterialCount(), 2);
    EXPECT_EQ(native->GetMaterial(0).GetInstanceID(), 0) << "a destroyed material leaves its slot empty";
    EXPECT_EQ(native->GetMaterial(1).GetInstanceID(), kept->GetInstanceID());
    EXPECT_EQ(renderer->sharedMaterial(), nullptr);
    renderer->set_sharedMaterials(ArrayOf<Material*>({}));
    EXPECT_EQ(native->GetMaterialCount(), 0);
    renderer->set_enabled(false);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_FALSE(native->GetEnabled());
}

TEST_F(RenderingScriptTest, MaterialsFromAShaderOrACopyKeepTheirProperties)
{
    Shader* shader = Shader::Find("Unlit/Transparent Colored");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->name(), "Unlit/Transparent Colored");
    EXPECT_EQ(Shader::Find("No/Such Shader"), nullptr);
    EXPECT_EQ(Shader::PropertyToID(""), -1);
    EXPECT_EQ(Shader::PropertyToID("_ClipRange0"), Shader::PropertyToID("_ClipRange0"));
    EXPECT_EQ(ScriptingStringToShaderPropertyID(nullptr), -1);
    EXPECT_EQ(ScriptingStringToShaderPropertyID(zrt::String::New("_ClipRange0")),
              Shader::PropertyToID("_ClipRange0"));
    EXPECT_GE(ScriptingStringToShaderPropertyID(zrt::String::New("")), 0) << "the empty name is registered";

    Material* material = Material::New(shader);
    EXPECT_EQ(material->shader(), shader);
    EXPECT_EQ(material->name(), "Unlit/Transparent Colored");
    EXPECT_EQ(material->renderQueue(), 3000) << "the shader's Transparent queue";
    material->set_renderQueue(3005);
    EXPECT_EQ(material->renderQueue(), 3005);
    EXPECT_TRUE(material->HasProperty("_MainTex"));
    EXPECT_FALSE(material->HasProperty(Shader::PropertyToID("_ClipRange0")));
    // Vectors by name and by ID land in the same property.
    material->SetVector("_ClipRange0", ZemraEngine::Vector4(1, 2, 3, 4));
    EXPECT_TRUE(material->GetColor(Shader::PropertyToID("_ClipRange0")).Equals(Color(1, 2, 3, 4)));
    material->SetVector(Shader::PropertyToID("_ClipRange0"), ZemraEngine::Vector4(5, 6, 7, 8));
    EXPECT_TRUE(material->GetColor("_ClipRange0").Equals(Color(5, 6, 7, 8)));
    EXPECT_TRUE(material->GetColor("_Absent").Equals(Color(0, 0, 0, 0)));
    material->EnableKeyword("CLIP_ON");
    material->EnableKeyword("SOFT");
    material->EnableKeyword("CLIP_ON");
    zrt::Array<zrt::String*>* keywords = material->shaderKeywords();
    ASSERT_EQ(keywords->Length(), 2);
    EXPECT_EQ(zrt::String::ToUTF8(keywords->begin()[0]), "CLIP_ON");
    EXPECT_EQ(zrt::String::ToUTF8(keywords->begin()[1]), "SOFT");

    Texture2D* texture = Texture2D::New(4, 4);
    material->set_mainTexture(texture);
    Material* copy = Material::New(material);
    EXPECT_EQ(copy->shader(), shader);
    EXPECT_EQ(copy->mainTexture(), texture);
    Material* other = Material::New(shader);
    other->CopyPropertiesFromMaterial(material);
    EXPECT_EQ(other->mainTexture(), texture);
    EXPECT_TRUE(other->GetColor("_ClipRange0").Equals(Color(5, 6, 7, 8)));
    LogCapture log;
    other->CopyPropertiesFromMaterial(nullptr);
    EXPECT_TRUE(log.Contains(LogModeError, "Trying to copy properties from null material."));
    EXPECT_EQ(other->mainTexture(), texture) << "unchanged";
}

// Every call with a destroyed `this` or a missing required object raises
// NullReferenceException into script code; nothing crashes.
TEST_F(RenderingScriptTest, DestroyedObjectsAndMissingArgumentsRaiseNullReferenceException)
{
    Shader* shader = Shader::Find("Unlit/Transparent Colored");
    Mesh* mesh = NewUnitQuad();
    Material* material = Material::New(shader);
    GameObject* holder = GameObject::New("Holder");
    MeshFilter* filter = holder->AddComponent<MeshFilter>();
    Renderer* renderer = holder->AddComponent<MeshRenderer>();
    auto* camera = GameObject::New("Eye")->AddComponent<ZemraEngine::Camera>();
    Texture2D* texture = Texture2D::New(2, 2);
    auto* sprite =
        zrt::Cast<ZemraEngine::Sprite>(ScriptingObjectFromNative(CreateObjectFromCode<::Sprite>()));
    auto* font = zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(CreateObjectFromCode<::Font>()));
    auto* asset =
        zrt::Cast<ZemraEngine::TextAsset>(ScriptingObjectFromNative(CreateObjectFromCode<::TextAsset>()));
    for (ZemraEngine::Object* object : std::initializer_list<ZemraEngine::Object*>{
             mesh, material, filter, renderer, camera, texture, sprite, font, asset})
        ZemraEngine::Object::DestroyImmediate(object);

    ZemraEngine::CharacterInfo info;
    const struct
    {
        const char* call;
        std::function<void()> run;
    } calls[] = {
        {"Mesh.vertices",
         [&] {
             mesh->set_vertices(ArrayOf<Vector3>({{0, 0, 0}}));
         }},
        {"Mesh.vertexCount", [&] { mesh->vertexCount(); }},
        {"Material.renderQueue", [&] { material->set_renderQueue(1); }},
        {"Material.SetColor", [&] { material->SetColor("_Color", Color::red()); }},
        {"Material(null shader)", [&] { Material::New(static_cast<Shader*>(nullptr)); }},
        {"Material(destroyed source)", [&] { Material::New(material); }},
        {"MeshFilter.mesh", [&] { filter->mesh(); }},
        {"Renderer.material", [&] { renderer->material(); }},
        {"Renderer.sortingOrder", [&] { renderer->set_sortingOrder(1); }},
        {"Camera.cullingMask", [&] { camera->cullingMask(); }},
        {"Camera.WorldToScreenPoint", [&] { camera->WorldToScreenPoint(Vector3(0, 0, 1)); }},
        {"Texture.width", [&] { texture->width(); }},
        {"Texture2D.SetPixel", [&] { texture->SetPixel(0, 0, Color::red()); }},
        {"Sprite.rect", [&] { sprite->rect(); }},
        {"DataUtility.GetInnerUV(null)", [&] { ZemraEngine::Sprites::DataUtility::GetInnerUV(nullptr); }},
        {"Font.GetCharacterInfo", [&] { (void)font->GetCharacterInfo(u'A', info); }},
        {"Font.RequestCharactersInTexture", [&] { font->RequestCharactersInTexture(zrt::String::New("A")); }},
        {"TextAsset.text", [&] { asset->text(); }},
    };
    for (const auto& entry : calls)
        EXPECT_NE(RaisedBy(entry.run).find("System.NullReferenceException"), std::string::npos) << entry.call;
}
} // namespace RenderingScriptTesting
