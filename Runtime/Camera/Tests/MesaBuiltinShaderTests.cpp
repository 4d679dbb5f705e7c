// The engine's own built-in shaders at work on the OpenGL ES 2.0 and 3.0 devices on Mesa,
// found by name without any data listing them: the image filters' copy, the deferred
// lights and the shadow collection and blur. Frames are read back at probe pixels.

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderTexture.h"
#include "Runtime/Camera/TempRenderTexturePool.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "testing/render/MesaRenderFixture.h"

#include <gtest/gtest.h>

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
    auto program = [&](bool es3)
    {
        const std::string in = es3 ? "in" : "attribute", out = es3 ? "out" : "varying",
                          vin = es3 ? "in" : "varying";
        return std::string("SubProgram \"") + (es3 ? "gles3 " : "gles ") +
               "\" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord SetTexture 0 [_MainTex] 2D \"" +
               (es3 ? "!!GLES3\n#version 300 es\n" : "!!GLES\n") + "#ifdef VERTEX\n" + in +
               " vec4 _glesVertex;\n" + in + " vec4 _glesMultiTexCoord0;\n" + out +
               " mediump vec2 uv;\nuniform mat4 glstate_matrix_mvp;\n"
               "void main() { uv = _glesMultiTexCoord0.xy; gl_Position = glstate_matrix_mvp * _glesVertex; "
               "}\n"
               "#endif\n#ifdef FRAGMENT\nprecision mediump float;\nuniform sampler2D _MainTex;\n" +
               vin + " mediump vec2 uv;\n" + (es3 ? "out mediump vec4 _glesFragColor;\n" : "") +
               "void main() { vec4 tex = " + (es3 ? "texture" : "texture2D") + "(_MainTex, uv); " +
               (es3 ? "_glesFragColor" : "gl_FragData[0]") + " = " + colour + "; }\n#endif\n\" }";
    };
    return "Shader \"" + name +
           "\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { ZTest Always "
           "Cull Off ZWrite Off Program \"vp\" { " +
           program(false) + " " + program(true) +
           " } Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } SubProgram \"gles3 \" { \"!!GLES3\" } } "
           "} } "
           "}";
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

using BuiltinShaderTest = MesaVersionTest;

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
    swapShader->SetScript(CopyLikeShader("Test/SwapRedAndBlue", "tex.bgra"));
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

INSTANTIATE_TEST_SUITE_P(Devices, BuiltinShaderTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "OpenGLES" + std::to_string(info.param); });
} // namespace
