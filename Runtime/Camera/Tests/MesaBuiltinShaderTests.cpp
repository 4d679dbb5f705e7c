// The engine's own built-in shaders at work on the OpenGL ES 2.0 and 3.0 devices on Mesa,
// found by name without any data listing them: the image filters' copy, the deferred
// lights, the shadow collection and blur, and the trees' shadow casters. Frames are read back
// at probe pixels.

#include "Runtime/Camera/Effects/Halo.h"
#include "Runtime/Camera/Effects/LensFlare.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLoops/ImageFilters.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/Filters/Mesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/SpriteRenderer.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "testing/ConsoleCapture.h"
#include "testing/LogCapture.h"
#include "testing/render/MesaRenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Zemra;

namespace
{
using RenderTesting::Mismatches;

// A full-screen-copy style shader: `colour` is the fragment's value, `tex` the sample of
// _MainTex at the quad's texture coordinate.
std::string CopyLikeShader(const std::string& name, const std::string& colour)
{
    return "Shader \"" + name +
           "\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { ZTest Always "
           "Cull Off ZWrite Off Program \"vp\" { " +
           RenderTesting::ProgramPair("", "SetTexture 0 [_MainTex] 2D", "uniform sampler2D _MainTex;",
                                      "vec4 tex = texture2D(_MainTex, uv);", colour) +
           " } " + RenderTesting::EmptyFragmentPrograms() + " } } }";
}

struct FilterRun
{
    Material* swap = nullptr;
    int swaps = 0;
    int copies = 0;
};
FilterRun& Filters()
{
    static FilterRun run;
    return run;
}

// The test filters: one turns red into blue and blue into red through its own material, the
// other copies with the engine's plain copy.
void SwapRedAndBlue(Object*, RenderTexture* source, RenderTexture* destination)
{
    ++Filters().swaps;
    ImageFilters::BlitWithMaterial(source, destination, Filters().swap, -1, true);
}

void PlainCopy(Object*, RenderTexture* source, RenderTexture* destination)
{
    ++Filters().copies;
    ImageFilters::Blit(source, destination);
}

class BuiltinShaderTest : public MesaVersionTest
{
protected:
    // A deferred perspective camera at the origin looking down +z, clearing to black. The
    // OpenGL ES 2.0 device reports shader level 20, below the high-end graphics a deferred
    // camera asks for; granted here, its cameras run the path with their own programs.
    Camera* NewDeferredCamera()
    {
        GetGraphicsCaps().hasHighEndGfx = true;
        Camera* camera = NewCamera("main", 0);
        camera->SetRenderingPath(2);
        camera->SetClearFlags(kClearSolidColor);
        const float black[4] = {0, 0, 0, 1};
        camera->SetBackgroundColor(black);
        return camera;
    }
    // A perspective camera at the origin looking down +z, clearing to black, in a scene with its
    // render settings (their halo falloff) and its halo manager.
    Camera* NewGlowCamera()
    {
        Camera* camera = NewCamera("main", 0);
        camera->SetClearFlags(kClearSolidColor);
        const float black[4] = {0, 0, 0, 1};
        camera->SetBackgroundColor(black);
        auto* settings = static_cast<RenderSettings*>(Create(ClassID(RenderSettings)));
        settings->Reset();
        SetGameManager(ManagerContext_RenderSettings, settings);
        settings->AwakeAfterLoad(0); // the halo falloff
        auto* halos = static_cast<HaloManager*>(CreateGameManagerFromCode(ClassID(HaloManager)));
        SetGameManager(ManagerContext_HaloManager, halos);
        halos->AwakeAfterLoad(0);
        return camera;
    }
    // A lens flare 5 units ahead and 1 to the left: one element, a white image tinted orange,
    // 11 pixels wide around x = 21.
    void NewOrangeFlare()
    {
        auto* white = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        ASSERT_TRUE(white->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                white->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, 1));
        white->Apply(false, false);
        auto* flare = static_cast<Flare*>(Create(ClassID(Flare)));
        flare->Reset();
        flare->m_FlareTexture = white;
        flare->m_UseFog = false;
        flare->m_Elements[0].m_Size = 10; // half size 10 x 5 x 0.01 = 0.5 at 5 units: 11 pixels
        flare->m_Elements[0].m_UseLightColor = false;
        flare->m_Elements[0].m_Color = ColorRGBAf(1, 0.5f, 0, 1);
        auto* lens = Add<LensFlare>(NewGameObject("flare", Vector3f(-1, 0, 5)), ClassID(LensFlare));
        lens->Reset();
        lens->m_Flare = flare;
        lens->SetEnabled(false);
        lens->SetEnabled(true);
    }
    // A quad of `shaderText` over x and y from `position` to `position` + `size`.
    MeshRenderer* NewShadedQuad(const char* name, const std::string& shaderText, const Vector3f& position,
                                const Vector3f& size)
    {
        auto* shader = static_cast<Shader*>(Create(ClassID(Shader)));
        EXPECT_TRUE(shader->SetScript(shaderText));
        EXPECT_TRUE(shader->IsSupported()) << name;
        MeshRenderer* quad = NewQuad(name, NewMaterial(*shader, name), position);
        quad->GetGameObject().QueryTransform()->SetLocalScale(size);
        return quad;
    }
};

// Every program variant of the engine's own shaders compiles and links on the device.
TEST_P(BuiltinShaderTest, EveryEngineShaderBuildsOnTheDevice)
{
    ConsoleCapture console;
    for (const char* name :
         {"Hidden/BlitCopy", "Hidden/Internal-PrePassLighting", "Hidden/Internal-PrePassCollectShadows",
          "Hidden/Internal-CombineDepthNormals", "Hidden/Shadow-ScreenBlur",
          "Hidden/Shadow-ScreenBlurRotated", "Hidden/Camera-DepthTexture", "Hidden/Camera-DepthNormalTexture",
          "Hidden/Internal-Flare", "Hidden/Internal-Halo", "Hidden/Internal-GUITextureBlit",
          "Sprites/Default", "UI/Default", "UI/Default Font"})
    {
        Shader* shader = FindEngineBuiltinShader(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_TRUE(shader->IsSupported()) << name;
    }
    EXPECT_EQ(console.Get(), "");
}

// The built-in resources of the shader and material classes load by their entry names: the
// engine's own shaders as the objects their shader names find, the others from their files,
// and the sprites' default material on the sprite shader, which a reset sprite renderer takes.
TEST_P(BuiltinShaderTest, BuiltinShaderAndMaterialResourcesLoadByName)
{
    LogCapture log;
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    const struct
    {
        const char* resource;
        const char* shaderName;
    } entries[] = {{"Internal-ErrorShader.shader", "Hidden/InternalErrorShader"},
                   {"Internal-Clear.shader", "Hidden/InternalClear"},
                   {"Shadow-ScreenBlur.shader", "Hidden/Shadow-ScreenBlur"},
                   {"Shadow-ScreenBlurRotated.shader", "Hidden/Shadow-ScreenBlurRotated"},
                   {"Camera-DepthTexture.shader", "Hidden/Camera-DepthTexture"},
                   {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture"},
                   {"Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting"},
                   {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows"},
                   {"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals"},
                   {"Internal-BlitCopy.shader", "Hidden/BlitCopy"},
                   {"Internal-Flare.shader", "Hidden/Internal-Flare"},
                   {"Internal-Halo.shader", "Hidden/Internal-Halo"},
                   {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit"},
                   {"Font.shader", "GUI/Text Shader"},
                   {"Sprites-Default.shader", "Sprites/Default"}};
    for (const auto& entry : entries)
    {
        auto* shader = static_cast<Shader*>(resources.GetResource(ClassID(Shader), entry.resource));
        ASSERT_NE(shader, nullptr) << entry.resource;
        EXPECT_STREQ(shader->GetName(), entry.shaderName);
        EXPECT_TRUE(shader->IsSupported()) << entry.resource;
        EXPECT_EQ(resources.GetResource(ClassID(Shader), entry.resource), shader) << "made once";
        if (Shader* own = FindEngineBuiltinShader(entry.shaderName))
            EXPECT_EQ(own, shader) << entry.resource;
    }
    Object* material = resources.GetResource(ClassID(Material), "Sprites-Default.mat");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(static_cast<Material*>(material)->GetShader(), FindEngineBuiltinShader("Sprites/Default"));
    auto* sprite = Add<SpriteRenderer>(NewGameObject("sprite"), ClassID(SpriteRenderer));
    sprite->Reset();
    EXPECT_EQ(sprite->GetMaterial(0).GetInstanceID(), material->GetInstanceID());
    for (const CapturedLogEntry& entry : log.Entries())
        ADD_FAILURE() << entry.text;
}

// A lens flare in front of the camera and a halo beside it, drawn by the engine's own flare
// and halo shaders: the flare's element (a white image tinted orange) at its source, the
// halo's red glow brightest at its centre and gone at its rim; black elsewhere.
TEST_P(BuiltinShaderTest, FlaresAndHalosDrawWithTheEnginesShaders)
{
    Camera* camera = NewGlowCamera();
    Add<FlareLayer>(&camera->GetGameObject(), ClassID(FlareLayer))->SetEnabled(true);

    NewOrangeFlare();

    auto* halo = Add<Halo>(NewGameObject("halo", Vector3f(1.2f, 0, 5)), ClassID(Halo));
    halo->Reset();
    halo->m_Color = ColorRGBA32(255, 0, 0, 255);
    halo->m_Size = 0.8f;
    halo->UpdateHalo();

    // The flare spans pixels 10 to 33 around x = 21; the halo 23 pixels wide around x = 45.
    const std::vector<uint8_t> frame = DrawFrame();
    for (const std::string& mismatch : Mismatches(frame,
                                                  {{21, 32, {255, 128, 0, 255}},
                                                   {45, 32, {255, 0, 0, 255}},
                                                   {32, 60, {0, 0, 0, 255}},
                                                   {45, 52, {0, 0, 0, 255}}},
                                                  8))
        ADD_FAILURE() << mismatch;
    // The glow fades towards the halo's rim.
    const uint8_t* rim = frame.data() + (32 * RenderTesting::kMesaSize + 53) * 4;
    EXPECT_GT(rim[0], 10);
    EXPECT_LT(rim[0], 235);
}

// A light's halo carries its colour times the halo strength (0.5) and its intensity (1.2) in
// its colour and in its alpha; the glow at its centre is that colour once: (255, 128, 64) x 0.6
// over black.
TEST_P(BuiltinShaderTest, ALightsHaloShinesInItsColourTimesStrengthAndIntensity)
{
    NewGlowCamera();

    auto* light = Add<Light>(NewGameObject("lamp", Vector3f(0, 0, 5)), ClassID(Light));
    light->Reset();
    light->SetType(kLightPoint);
    light->SetRange(2.0f); // the halo's half width 0.5 x 2 = 1: 11 pixels at 5 units
    const float orange[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    light->SetColor(orange);
    light->SetIntensity(1.2f);
    light->SetDrawHalo(true);
    light->SetEnabled(true);
    light->UpdateHalo();
    auto* clear = Add<Halo>(NewGameObject("clear", Vector3f(1.2f, 0, 5)), ClassID(Halo));
    clear->Reset();
    clear->m_Color = ColorRGBA32(255, 255, 255, 0);
    clear->m_Size = 0.8f;
    clear->UpdateHalo();

    for (const std::string& mismatch :
         Mismatches(DrawFrame(),
                    {{32, 32, {153, 77, 38, 255}}, {32, 60, {0, 0, 0, 255}}, {45, 32, {0, 0, 0, 255}}}, 3))
        ADD_FAILURE() << mismatch;
}

// A deferred camera on a device that cannot sample depth with stencil renders a depth texture
// with the engine's "Hidden/Camera-DepthTexture": copied to the screen, its red channel holds
// each pixel's window depth (near 1, far 5: a quad 2 units away at 0.625, one 3 units away at
// 0.833, the cleared background at 1).
TEST_P(BuiltinShaderTest, ADeferredCamerasDepthTextureHoldsTheDepth)
{
    Camera* camera = NewDeferredCamera();
    camera->SetNear(1);
    camera->SetFar(5);
    GetGraphicsCaps().hasStencilInDepthTexture = false;
    Material* opaque = NewMaterial(*NewBuiltinShader("Diffuse"), "opaque");
    NewQuad("near", opaque, Vector3f(-1, -0.5f, 2));
    NewQuad("far", opaque, Vector3f(0.5f, -0.5f, 3))
        ->GetGameObject()
        .QueryTransform()
        ->SetLocalScale(Vector3f(2, 1, 1));
    (void)DrawFrame();
    const ShaderLab::TexEnv* slot = ShaderLab::GetGlobalShaderProperties()->FindTexEnvValue(
        FastPropertyName::Init("_CameraDepthTexture"));
    ASSERT_NE(slot, nullptr);
    auto* depth = dynamic_cast<RenderTexture*>(slot->m_UserTexture);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetColorFormat(), kRTFormatDepth);

    auto* grey = static_cast<Shader*>(Create(ClassID(Shader)));
    EXPECT_TRUE(grey->SetScript(CopyLikeShader("Test/DepthAsGrey", "vec4(tex.rrr, 1.0)")));
    Material* show = NewMaterial(*grey, "show depth");
    GetGfxDevice().BeginFrame();
    ImageFilters::BlitWithMaterial(depth, nullptr, show, -1, true);
    GetGfxDevice().EndFrame();
    const std::vector<uint8_t> frame = ReadFrame();
    auto at = [&](int x, int y) { return int(frame[(y * RenderTesting::kMesaSize + x) * 4]); };
    EXPECT_NEAR(at(24, 32), 159, 3) << "the near quad";
    EXPECT_NEAR(at(45, 32), 212, 3) << "the far quad";
    EXPECT_EQ(at(32, 4), 255) << "nothing drawn";
}

// The quad of the first Mesa test (half green over blue) through two filters on the screen
// camera: the camera renders into a texture, the swap writes an intermediate one and the
// plain copy puts the result on the screen, red and blue exchanged.
TEST_P(BuiltinShaderTest, ACameraWithImageFiltersRendersIntoATextureAndCopiesOut)
{
    const float blue[4] = {0, 0, 1, 1};
    Camera* camera = NewOrthographicCamera("main", 0, blue);
    const float cyan[4] = {0, 1, 1, 1};
    NewTintedQuad(cyan);
    auto* swapShader = static_cast<Shader*>(Create(ClassID(Shader)));
    EXPECT_TRUE(swapShader->SetScript(CopyLikeShader("Test/SwapRedAndBlue", "tex.bgra")));
    Filters() = FilterRun();
    Filters().swap = NewMaterial(*swapShader, "swap");
    // In the order of their objects among the camera's components: the script, then the camera.
    camera->AddImageFilter({camera, &PlainCopy, false, false});
    camera->AddImageFilter({camera->GetGameObject().GetComponentAtIndex(1), &SwapRedAndBlue, false, false});

    const std::vector<uint8_t> frame = DrawFrame();
    EXPECT_EQ(Filters().swaps, 1);
    EXPECT_EQ(Filters().copies, 1);
    for (const std::string& mismatch : Mismatches(
             frame, {{48, 48, {0, 128, 0, 255}}, {16, 16, {255, 0, 0, 255}}, {16, 48, {255, 0, 0, 255}}}))
        ADD_FAILURE() << mismatch;
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0) << "every texture of the chain went back";
}

// The scene's side of the deferred path for a quad facing the camera (its normal is -z):
// the base pass writes that normal and a specular power, the final pass its albedo (white)
// times the light buffer, decoded from 2^-light unless the buffer is high dynamic range.
std::string PrePassQuadShader()
{
    auto program = [](bool es3, const char* vertexExtra, const char* fragment, const char* keywords)
    {
        const std::string in = es3 ? "in" : "attribute", out = es3 ? "out" : "varying",
                          vin = es3 ? "in" : "varying";
        return std::string("SubProgram \"") + (es3 ? "gles3 " : "gles ") + "\" { " + keywords +
               " Bind \"vertex\" Vertex \"" + (es3 ? "!!GLES3\n#version 300 es\n" : "!!GLES\n") +
               "#ifdef VERTEX\n" + in + " vec4 _glesVertex;\n" + out +
               " highp vec4 screen;\nuniform mat4 glstate_matrix_mvp;\n"
               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; " +
               vertexExtra +
               " }\n#endif\n#ifdef FRAGMENT\nprecision highp float;\nuniform sampler2D _LightBuffer;\n" +
               vin + " highp vec4 screen;\n" + (es3 ? "out mediump vec4 _glesFragColor;\n" : "") +
               "void main() { " + (es3 ? "_glesFragColor" : "gl_FragData[0]") + " = " + fragment +
               "; }\n#endif\n\" }";
    };
    const char* screen = "screen = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);";
    const std::string sample = "texture2D(_LightBuffer, screen.xy / screen.w)";
    const std::string sample3 = "texture(_LightBuffer, screen.xy / screen.w)";
    auto pass = [&](const char* mode, const std::string& vp)
    {
        return std::string("Pass { Tags { \"LightMode\"=\"") + mode + "\" } Program \"vp\" { " + vp +
               " } Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" "
               "} } }";
    };
    const std::string base = program(false, "", "vec4(0.5, 0.5, 0.0, 0.25)", "") + " " +
                             program(true, "", "vec4(0.5, 0.5, 0.0, 0.25)", "");
    const std::string final =
        program(false, screen, ("vec4(-log2(" + sample + ".rgb), 1.0)").c_str(), "") + " " +
        program(true, screen, ("vec4(-log2(" + sample3 + ".rgb), 1.0)").c_str(), "") + " " +
        program(false, screen, ("vec4(" + sample + ".rgb, 1.0)").c_str(),
                "Keywords { \"HDR_LIGHT_PREPASS_ON\" }") +
        " " +
        program(true, screen, ("vec4(" + sample3 + ".rgb, 1.0)").c_str(),
                "Keywords { \"HDR_LIGHT_PREPASS_ON\" }");
    return "Shader \"Test/PrePassQuad\" { SubShader { Tags { \"RenderType\"=\"Opaque\" } " +
           pass("PrepassBase", base) + " " + pass("PrepassFinal", final) + " } }";
}

// The grey of a white surface lit by a white light of intensity 1 (light colour 2) at
// `distance` over `range`, the light `cosine` off the normal, as the light buffer keeps it.
int LitGrey(float distance, float range, float cosine)
{
    const float reach = distance * distance / (range * range);
    const float light = 2.0f * cosine / (1.0f + 25.0f * reach);
    return static_cast<int>(std::min(light, 1.0f) * 255.0f + 0.5f);
}

// A deferred camera looking down +z at a 2 x 2 quad 3 units away (it covers the middle of
// the frame, pixels 14 to 50), lit by one point light 1 unit in front of its centre: the
// centre gets the light's full diffuse term, the corners less (farther and at an angle), and
// the background stays black; the quad draws through the pre-pass (no forward pass exists).
TEST_P(BuiltinShaderTest, ADeferredCameraWithOnePointLightLightsItsObject)
{
    NewDeferredCamera();
    NewShadedQuad("quad", PrePassQuadShader(), Vector3f(-1, -1, 3), Vector3f(2, 2, 1));
    GameObject* go = NewGameObject("lamp", Vector3f(0, 0, 2));
    auto* lamp = Add<Light>(go, ClassID(Light));
    lamp->Reset();
    lamp->SetType(kLightPoint);
    lamp->SetRange(3);
    lamp->SetEnabled(true);

    const std::vector<uint8_t> frame = DrawFrame();
    const uint8_t centre = static_cast<uint8_t>(LitGrey(1.0f, 3.0f, 1.0f));
    // 16 pixels off the centre is 0.87 units on the quad: 1.32 from the light, at 0.76.
    const uint8_t offCentre = static_cast<uint8_t>(LitGrey(1.32f, 3.0f, 0.76f));
    for (const std::string& mismatch : Mismatches(frame,
                                                  {{32, 32, {centre, centre, centre, 255}},
                                                   {48, 32, {offCentre, offCentre, offCentre, 255}},
                                                   {4, 4, {0, 0, 0, 255}},
                                                   {60, 32, {0, 0, 0, 255}}},
                                                  6))
        ADD_FAILURE() << mismatch;
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);
}

// A shader that only casts shadows: its objects are not drawn by the camera.
std::string CasterOnlyShader()
{
    auto program = [](bool es3)
    {
        return std::string("SubProgram \"") + (es3 ? "gles3 " : "gles ") + "\" { Bind \"vertex\" Vertex \"" +
               (es3 ? "!!GLES3\n#version 300 es\n#ifdef VERTEX\nin" : "!!GLES\n#ifdef VERTEX\nattribute") +
               " vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
               "precision mediump float;\n" +
               (es3 ? "out mediump vec4 _glesFragColor;\nvoid main() { _glesFragColor = vec4(0.0); }\n"
                    : "void main() { gl_FragData[0] = vec4(0.0); }\n") +
               "#endif\n\" }";
    };
    return "Shader \"Test/CasterOnly\" { SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Program "
           "\"vp\" { " +
           program(false) + " " + program(true) +
           " } Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } } "
           "} } "
           "}";
}

class DeferredShadowTest : public BuiltinShaderTest
{
protected:
    // A deferred camera at the origin looking down +z at an 8 x 8 floor 6 units away, lit
    // along +z by a directional light of colour 1 (lit floor 255); a caster the camera does
    // not draw, 2 units in front of the floor over x -1..3, shadows the floor's middle and
    // right: on screen its shadow begins 9 pixels left of the centre, at x 23.
    void SetUpScene()
    {
        Level().shadows = 2;
        Level().shadowDistance = 10;
        camera = NewDeferredCamera();
        NewShadedQuad("floor", PrePassQuadShader(), Vector3f(-4, -4, 6), Vector3f(8, 8, 1));
        caster = NewShadedQuad("caster", CasterOnlyShader(), Vector3f(-1, -3, 4), Vector3f(4, 6, 1));
        sun = Add<Light>(NewGameObject("sun", Vector3f(0, 0, -5)), ClassID(Light));
        sun->Reset();
        sun->SetType(Zemra::kLightDirectional);
        sun->SetIntensity(0.5f);
        sun->SetEnabled(true);
    }
    // The middle row of the frame's red channel.
    std::vector<int> MiddleRow()
    {
        const std::vector<uint8_t> frame = DrawFrame();
        std::vector<int> row;
        for (int x = 0; x < RenderTesting::kMesaSize; ++x)
            row.push_back(frame[(32 * RenderTesting::kMesaSize + x) * 4]);
        return row;
    }
    static int Between(const std::vector<int>& row, int low, int high)
    {
        return static_cast<int>(
            std::count_if(row.begin(), row.end(), [&](int v) { return v > low && v < high; }));
    }

    Camera* camera = nullptr;
    Light* sun = nullptr;
    MeshRenderer* caster = nullptr;
};

// Hard shadows collected on screen: the floor is lit left of the edge and dark behind the
// caster, with nothing in between.
TEST_P(DeferredShadowTest, ADirectionalLightsHardShadowIsCollectedOnScreen)
{
    SetUpScene();
    sun->GetShadows().m_Type = kShadowHard;
    const std::vector<int> row = MiddleRow();
    EXPECT_GT(row[14], 245) << "lit floor";
    EXPECT_LT(row[40], 10) << "in the caster's shadow";
    EXPECT_EQ(Between(row, 20, 235), 0) << "a hard edge";
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);
}

// Soft shadows: the collected shadow is blurred across its edge on the OpenGL ES 3.0 device;
// the 2.0 device allows no soft shadows, so its light stays hard. Away from the edge the
// floor is as lit and as dark as before.
TEST_P(DeferredShadowTest, TheBlurSoftensTheEdgeOfASoftShadow)
{
    SetUpScene();
    sun->GetShadows().m_Type = kShadowHard;
    const std::vector<int> hard = MiddleRow();
    sun->GetShadows().m_Type = kShadowSoft;
    const std::vector<int> soft = MiddleRow();
    if (GetParam() == 2)
        EXPECT_EQ(soft, hard);
    else
    {
        // The shadow's edges at x 23 and 59 each spread over pixels between lit and dark.
        const auto part = [&](int from, int to)
        { return std::vector<int>(soft.begin() + from, soft.begin() + to); };
        EXPECT_GE(Between(part(14, 32), 20, 235), 2) << "left edge";
        EXPECT_GE(Between(part(50, 64), 20, 235), 2) << "right edge";
        EXPECT_EQ(Between(part(0, 14), -1, 245), 0) << "lit away from the edge";
        EXPECT_EQ(Between(part(32, 50), 10, 256), 0) << "dark away from the edges";
    }
    EXPECT_GT(soft[5], 245);
    EXPECT_LT(soft[40], 10);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0) << "the collected texture went back";
}

// The engine's tree shaders cast shadows through their caster pass, placed as their colour
// pass places the tree (here by its "_Scale") and, for leaves, cut at "_Cutoff". A 2 x 2 tree
// quad over x 1..3 and y -1..1, 3 units in front of the floor, under a sun along +z: on screen
// the tree covers x from 50 up, its shadow on the floor x 41..60 and y 23..41 (its lower half
// y 23..32 with "_Scale" y 0.5). Each floor probe is darker than with the tree's renderer off
// where the shadow falls, and as lit where it does not.
TEST_P(DeferredShadowTest, TreesCastShadowsPlacedAndCutAsTheyDraw)
{
    SetUpScene();
    sun->GetShadows().m_Type = kShadowHard;
    caster->SetEnabled(false);
    struct Case
    {
        const char* shader;
        float alpha, scaleY;
        std::vector<std::pair<int, int>> shadowed, lit;
    };
    const Case cases[] = {
        {"Nature/Soft Occlusion Bark", 1, 1, {{45, 27}, {45, 37}}, {{36, 32}, {45, 46}}},
        {"Nature/Soft Occlusion Bark", 1, 0.5f, {{45, 27}}, {{45, 37}}},
        {"Nature/Soft Occlusion Leaves", 1, 1, {{45, 27}, {45, 37}}, {{36, 32}}},
        {"Nature/Soft Occlusion Leaves", 0.2f, 1, {}, {{45, 27}, {45, 37}}},
    };
    for (const Case& c : cases)
    {
        auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texture->SetPixel(0, x, y, ColorRGBAf(1, 1, 1, c.alpha));
        texture->Apply(false, false);
        Shader* shader = FindEngineBuiltinShader(c.shader);
        ASSERT_NE(shader, nullptr) << c.shader;
        Material* material = NewMaterial(*shader, c.shader);
        material->SetTexture(FastPropertyName::Init("_MainTex"), texture, texture->GetInstanceID());
        const float scale[4] = {1, c.scaleY, 1, 1};
        material->SetColor(FastPropertyName::Init("_Scale"), scale);
        MeshRenderer* tree = NewQuad("tree", material, Vector3f(1, -1, 3));
        tree->GetGameObject().QueryTransform()->SetLocalScale(Vector3f(2, 2, 1));

        const std::vector<uint8_t> cast = DrawFrame();
        tree->SetEnabled(false);
        const std::vector<uint8_t> none = DrawFrame();
        const auto red = [](const std::vector<uint8_t>& frame, std::pair<int, int> at)
        { return int(frame[(at.second * RenderTesting::kMesaSize + at.first) * 4]); };
        const std::string what = std::string(c.shader) + " alpha " + std::to_string(c.alpha) + " scale y " +
                                 std::to_string(c.scaleY) + " at ";
        for (const auto& at : c.shadowed)
        {
            EXPECT_GT(red(none, at), 200) << what << at.first << "," << at.second;
            EXPECT_LT(red(cast, at), 10) << what << at.first << "," << at.second;
        }
        for (const auto& at : c.lit)
        {
            EXPECT_GT(red(none, at), 200) << what << at.first << "," << at.second;
            EXPECT_NEAR(red(cast, at), red(none, at), 2) << what << at.first << "," << at.second;
        }
    }
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);
}

// A camera over the right half of the frame clears it to its background, the first camera's
// clear stays on the left: through the device's scissored clear, and through the clear
// shader's quad on a device whose clear cannot keep to part of the target.
TEST_P(BuiltinShaderTest, APartialViewportIsClearedByTheDeviceOrByTheClearShadersQuad)
{
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    NewOrthographicCamera("full", 0, red);
    NewOrthographicCamera("half", 1, blue)->SetNormalizedViewportRect(Rectf{0.5f, 0, 0.5f, 1});
    const std::vector<RenderTesting::Probe> probes = {{8, 32, {255, 0, 0, 255}},
                                                      {31, 60, {255, 0, 0, 255}},
                                                      {32, 3, {0, 0, 255, 255}},
                                                      {60, 32, {0, 0, 255, 255}}};
    // The shader's quad first: the frame holds nothing of an earlier draw.
    for (bool deviceClear : {false, true})
    {
        GetGraphicsCaps().clearServesPartialViewport = deviceClear;
        EXPECT_EQ(Mismatches(DrawFrame(), probes), std::vector<std::string>()) << deviceClear;
    }
    GetGraphicsCaps().clearServesPartialViewport = true;
}

INSTANTIATE_TEST_SUITE_P(Devices, DeferredShadowTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "OpenGLES" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Devices, BuiltinShaderTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "OpenGLES" + std::to_string(info.param); });
} // namespace

// A sun turned about y throws the caster's shadow sideways: its edges on the floor, 2 units
// behind the caster, move by 2 tan(angle), 9 pixels a unit on screen. Each case names where the
// shadow's left and right edges fall on the middle row (the floor ends at the frame's edges).
TEST_P(DeferredShadowTest, ASunTurnedAboutYThrowsTheShadowSideways)
{
    SetUpScene();
    sun->GetShadows().m_Type = kShadowHard;
    for (const float degrees : {0.0f, 10.0f, 30.0f, -30.0f, 45.0f})
    {
        const float radians = degrees * 3.14159265f / 180.0f;
        sun->GetGameObject().QueryTransform()->SetRotation(
            Quaternionf(0, std::sin(radians * 0.5f), 0, std::cos(radians * 0.5f)));
        const std::vector<int> row = MiddleRow();
        const float shift = 2.0f * std::tan(radians);
        const int left = static_cast<int>(std::lround(32 + 9 * (-1 + shift)));
        const int right =
            std::min(static_cast<int>(std::lround(32 + 9 * (3 + shift))), RenderTesting::kMesaSize);
        const auto firstDark =
            std::find_if(row.begin(), row.end(), [](int v) { return v < 128; }) - row.begin();
        const auto lastDark =
            row.rend() - std::find_if(row.rbegin(), row.rend(), [](int v) { return v < 128; });
        EXPECT_NEAR(firstDark, left, 3) << degrees << " degrees: the shadow's left edge";
        EXPECT_NEAR(lastDark, right, 3) << degrees << " degrees: the shadow's right edge";
    }
}

// A camera over the right half of the frame draws through a copying filter: its picture lands
// in its own half as it does without the filter (the quad over its upper right quarter), and
// the first camera's red stays on the left.
TEST_P(BuiltinShaderTest, ACameraWithImageFiltersKeepsItsViewportRectangle)
{
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    NewOrthographicCamera("full", 0, red)->SetCullingMask(0);
    Camera* half = NewOrthographicCamera("half", 1, blue);
    half->SetNormalizedViewportRect(Rectf{0.5f, 0, 0.5f, 1});
    const float cyan[4] = {0, 1, 1, 1};
    NewTintedQuad(cyan);
    const std::vector<RenderTesting::Probe> probes = {{8, 32, {255, 0, 0, 255}},  {31, 60, {255, 0, 0, 255}},
                                                      {40, 16, {0, 0, 255, 255}}, {40, 48, {0, 0, 255, 255}},
                                                      {56, 16, {0, 0, 255, 255}}, {56, 48, {0, 128, 0, 255}}};
    EXPECT_EQ(Mismatches(DrawFrame(), probes), std::vector<std::string>()) << "without a filter";
    Filters() = FilterRun();
    half->AddImageFilter({half, &PlainCopy, false, false});
    // Both paths of an orthographic camera: vertex-lit and forward.
    for (int path : {0, 1})
    {
        half->SetRenderingPath(path);
        ASSERT_EQ(half->GetRenderingPath(), path);
        EXPECT_EQ(Mismatches(DrawFrame(), probes), std::vector<std::string>())
            << "through a filter, path " << path;
    }
    EXPECT_EQ(Filters().copies, 2);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);
}

// A forward camera whose sun throws the caster's shadow on a lit floor of the engine's
// "Diffuse", drawn through a copying filter: the filter passes on the same picture, shadow and
// all.
TEST_P(DeferredShadowTest, AForwardCameraWithShadowsDrawsIntoItsImageFilters)
{
    Level().shadows = 2;
    Level().shadowDistance = 10;
    camera = NewCamera("main", 0);
    camera->SetRenderingPath(1);
    camera->SetClearFlags(kClearSolidColor);
    const float black[4] = {0, 0, 0, 1};
    camera->SetBackgroundColor(black);
    // "Diffuse" takes its shadow passes from its fallback, found by name.
    auto* mapper = static_cast<ScriptMapper*>(Create(ClassID(ScriptMapper)));
    SetGameManager(ManagerContext_ScriptMapper, mapper);
    mapper->AddShader(*NewBuiltinShader("VertexLit"), "VertexLit");
    MeshRenderer* floor =
        NewQuad("floor", NewMaterial(*NewBuiltinShader("Diffuse"), "floor"), Vector3f(-4, -4, 6));
    floor->GetGameObject().QueryTransform()->SetLocalScale(Vector3f(8, 8, 1));
    Mesh* mesh = floor->GetGameObject().QueryComponent<MeshFilter>()->GetSharedMeshPPtr();
    const std::vector<Vector3f> normals(mesh->GetVertexCount(), Vector3f(0, 0, -1));
    mesh->SetNormals(normals.data(), mesh->GetVertexCount());
    NewShadedQuad("caster", CasterOnlyShader(), Vector3f(-1, -3, 4), Vector3f(4, 6, 1));
    sun = Add<Light>(NewGameObject("sun", Vector3f(0, 0, -5)), ClassID(Light));
    sun->Reset();
    sun->SetType(Zemra::kLightDirectional);
    sun->SetIntensity(0.5f);
    sun->GetShadows().m_Type = kShadowHard;
    sun->SetEnabled(true);

    std::vector<RenderTesting::Probe> probes;
    const std::vector<uint8_t> plain = DrawFrame();
    for (int x : {8, 14, 40, 50, 62})
    {
        const uint8_t* p = plain.data() + (32 * RenderTesting::kMesaSize + x) * 4;
        probes.push_back({x, 32, {p[0], p[1], p[2], p[3]}});
    }
    ASSERT_GT(probes[1].rgba[0], 100) << "lit floor";
    ASSERT_LT(probes[2].rgba[0], probes[1].rgba[0] / 2) << "in the caster's shadow";
    Filters() = FilterRun();
    camera->AddImageFilter({camera, &PlainCopy, false, false});
    EXPECT_EQ(Mismatches(DrawFrame(), probes), std::vector<std::string>());
    EXPECT_EQ(Filters().copies, 1);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);

    // Past the quality level's shadow distance the floor is lit all over.
    Level().shadowDistance = 3;
    const std::vector<uint8_t> far = DrawFrame();
    EXPECT_EQ(far[(32 * RenderTesting::kMesaSize + 40) * 4], probes[1].rgba[0])
        << "no shadow past the distance";
}

// A camera drawing over another by each clear flag. The first (depth 0, layer 8) clears to red
// and draws a near yellow quad over the left half; the second (depth 1, the default layer)
// has a far green quad over the bottom half and clears to blue by its flag: the skybox (no
// skybox material: its background) and the solid colour clear everything, the depth clear
// keeps the colour, and clearing nothing also keeps the near quad's depth, which hides the
// far quad where they cross.
TEST_P(BuiltinShaderTest, EachClearFlagOfACameraOverAnotherKeepsWhatItDoesNotClear)
{
    auto solid = [](const char* name, const char* colour)
    {
        return std::string("Shader \"") + name + "\" { SubShader { Pass { Program \"vp\" { " +
               RenderTesting::ProgramPair("", "", "", "", colour) + " } " +
               RenderTesting::EmptyFragmentPrograms() + " } } }";
    };
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    NewOrthographicCamera("back", 0, red)->SetCullingMask(1u << 8);
    Camera* front = NewOrthographicCamera("front", 1, blue);
    front->SetCullingMask(1u);
    NewShadedQuad("near", solid("Test/Yellow", "vec4(1.0, 1.0, 0.0, 1.0)"), Vector3f(-1, -1, 2),
                  Vector3f(1, 2, 1))
        ->GetGameObject()
        .SetLayer(8);
    NewShadedQuad("far", solid("Test/Green", "vec4(0.0, 1.0, 0.0, 1.0)"), Vector3f(-1, -1, 5),
                  Vector3f(2, 1, 1));

    const uint8_t yellow[4] = {255, 255, 0, 255}, green[4] = {0, 255, 0, 255}, cleared[4] = {0, 0, 255, 255},
                  kept[4] = {255, 0, 0, 255};
    const struct
    {
        int flags;
        const uint8_t* topLeft;
        const uint8_t* topRight;
        const uint8_t* bottomLeft;
    } cases[] = {{kClearSkybox, cleared, cleared, green},
                 {kClearSolidColor, cleared, cleared, green},
                 {kClearDepth, yellow, kept, green},
                 {kClearNothing, yellow, kept, yellow}};
    for (const auto& c : cases)
    {
        front->SetClearFlags(c.flags);
        auto probe = [](int x, int y, const uint8_t* rgba) {
            return RenderTesting::Probe{x, y, {rgba[0], rgba[1], rgba[2], rgba[3]}};
        };
        EXPECT_EQ(Mismatches(DrawFrame(), {probe(16, 48, c.topLeft), probe(48, 48, c.topRight),
                                           probe(16, 16, c.bottomLeft), probe(48, 16, green)}),
                  std::vector<std::string>())
            << "clear flags " << c.flags;
    }
}

// A camera that a script switches off in "OnPostRender" draws no lens flare in that frame and
// runs no final filter, whose textures still go back to the pool.
TEST_P(BuiltinShaderTest, ACameraSwitchedOffInOnPostRenderDrawsNoFlareAndRunsNoFinalFilter)
{
    Camera* camera = NewGlowCamera();
    Add<FlareLayer>(&camera->GetGameObject(), ClassID(FlareLayer))->SetEnabled(true);
    NewOrangeFlare();
    const auto flareRed = [this] { return int(DrawFrame()[(32 * RenderTesting::kMesaSize + 21) * 4]); };
    EXPECT_GT(flareRed(), 240) << "the flare while the camera stays on";

    auto* script = camera->GetGameObject().QueryComponent<RenderTesting::CameraScript>();
    ASSERT_NE(script, nullptr);
    script->disableCameraOnPostRender = true;
    EXPECT_LT(flareRed(), 8) << "no flare once the camera switched itself off";

    camera->SetEnabled(true);
    Filters() = FilterRun();
    camera->AddImageFilter({camera, &PlainCopy, false, false});
    (void)DrawFrame();
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(Filters().copies, 0);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);
}

// A camera that clears only depth over another's picture, over the right half of the screen
// through a copying filter: it draws onto the screen, then grabs its own rectangle for the
// filter, so the red beneath stays around the quad and the left half is untouched.
TEST_P(BuiltinShaderTest, ACameraClearingOnlyDepthKeepsThePictureBeneathThroughItsFilters)
{
    const float red[4] = {1, 0, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    const float cyan[4] = {0, 1, 1, 1};
    NewTintedQuad(cyan);
    NewOrthographicCamera("back", 0, red)->SetCullingMask(0);
    Camera* front = NewOrthographicCamera("front", 1, blue);
    front->SetClearFlags(kClearDepth);
    front->SetNormalizedViewportRect(Rectf{0.5f, 0, 0.5f, 1});
    Filters() = FilterRun();
    front->AddImageFilter({front, &PlainCopy, false, false});

    // The quad over the upper right quarter of the front camera's half.
    EXPECT_EQ(Mismatches(DrawFrame(), {{8, 32, {255, 0, 0, 255}},
                                       {40, 16, {255, 0, 0, 255}},
                                       {40, 48, {255, 0, 0, 255}},
                                       {56, 48, {0, 128, 0, 255}}}),
              std::vector<std::string>());
    EXPECT_EQ(Filters().copies, 1);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);
}

// A deferred camera always draws through a texture of its own size; over the right half of the
// screen its lit floor and the caster's shadow land in that half, and the camera beneath keeps
// the left half red.
TEST_P(DeferredShadowTest, ADeferredCameraOverHalfTheScreenDrawsInItsHalf)
{
    SetUpScene();
    sun->GetShadows().m_Type = kShadowHard;
    const float red[4] = {1, 0, 0, 1};
    NewOrthographicCamera("back", -1, red)->SetCullingMask(0);
    camera->SetNormalizedViewportRect(Rectf{0.5f, 0, 0.5f, 1});
    const std::vector<uint8_t> frame = DrawFrame();
    auto green = [&](int x) { return int(frame[(32 * RenderTesting::kMesaSize + x) * 4 + 1]); };
    auto redAt = [&](int x) { return int(frame[(32 * RenderTesting::kMesaSize + x) * 4]); };
    EXPECT_EQ(redAt(8), 255);
    EXPECT_EQ(green(8), 0) << "the left half stays the back camera's";
    int lit = 0, dark = 0;
    for (int x = 33; x < RenderTesting::kMesaSize; ++x)
    {
        lit += green(x) > 200 ? 1 : 0;
        dark += green(x) < 10 && redAt(x) < 10 ? 1 : 0;
    }
    EXPECT_GT(lit, 3) << "the lit floor";
    EXPECT_GT(dark, 3) << "the caster's shadow";
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);
}
