#include "Runtime/Shaders/GLSLFogPatch.h"
#include "testing/ShellWord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kFogDisabled = 0;
constexpr int kFogLinear = 1;
constexpr int kFogExp = 2;
constexpr int kFogExp2 = 3;

// ---- Inputs ------------------------------------------------------------------------

// OpenGL ES 2.0 texts, patched in the per-pixel form.
const char* const kVertexES2 = R"(#version 100
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main ()
{
  gl_Position = (glstate_matrix_mvp * _glesVertex);
}
)";

const char* const kFragmentES2 = R"(#version 100
uniform lowp vec4 _Color;
void main ()
{
  gl_FragColor = _Color;
}
)";

// OpenGL ES 3.0 texts, patched in the per-vertex form.
const char* const kVertexES3 = R"(#version 300 es
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 xlv_COLOR;
void main ()
{
  xlv_COLOR = vec4(1.0);
  gl_Position = (glstate_matrix_mvp * _glesVertex);
  xlv_COLOR.w = 0.5;
}
)";

const char* const kFragmentES3 = R"(#version 300 es
in lowp vec4 xlv_COLOR;
out mediump vec4 _glesFragColor;
void main ()
{
  _glesFragColor = xlv_COLOR;
  _glesFragColor.w = 1.0;
}
)";

// No version directive (version 0: varying declarations); the fragment text mentions
// gl_FragColor but writes gl_FragData[0], which is the output redirected.
const char* const kVertexNoVersion = R"(  #define FOO 1

attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main ()
{
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
)";

const char* const kFragmentNoVersion = R"(#define BAR 2
// gl_FragColor is not written here
void main ()
{
  gl_FragData[0] = vec4(1.0);
}
)";

// ---- Golden outputs ----------------------------------------------------------------

// The fog factor the vertex text computes, per mode: the statements before it and its expression.
struct FogFactor
{
    const char* statements;
    const char* expression;
};

const FogFactor kLinearFactor = {"",
                                 "clamp (_zemra_FogParams.z * gl_Position.z + _zemra_FogParams.w, 0.0, 1.0)"};
const FogFactor kExpFactor = {"  float _patchFog = _zemra_FogParams.y * gl_Position.z;\n",
                              "clamp (exp2(-_patchFog), 0.0, 1.0)"};
const FogFactor kExp2Factor = {"  float _patchFog = _zemra_FogParams.x * gl_Position.z;\n"
                               "  _patchFog = _patchFog * _patchFog;\n",
                               "clamp (exp2(-_patchFog), 0.0, 1.0)"};

// The lines the per-pixel form adds after the position statement.
std::string PerPixelFogLines(const FogFactor& factor)
{
    return std::string(factor.statements) + "  _zemra_FogVar = " + factor.expression + ";\n";
}

// The lines the per-vertex form adds after the position statement.
std::string PerVertexFogLines(const FogFactor& factor)
{
    return std::string(factor.statements) + "  _zemra_FogVar = vec4(" + factor.expression +
           "); _zemra_FogVar.a = 1.0;\n"
           "  _zemra_FogColorPreMul = _zemra_FogColor * (vec4(1.0)-_zemra_FogVar);\n";
}

std::string GoldenVertexES2(const FogFactor& factor)
{
    return R"(#version 100
uniform highp vec4 _zemra_FogParams;
varying lowp float _zemra_FogVar;
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main ()
{
  gl_Position = (glstate_matrix_mvp * _glesVertex);
)" + PerPixelFogLines(factor) +
           "}\n";
}

// The fragment text of the per-pixel form does not depend on the mode.
const char* const kGoldenFragmentES2 = R"(#version 100
uniform lowp vec4 _zemra_FogColor;
varying lowp float _zemra_FogVar;
uniform lowp vec4 _Color;
void main ()
{
lowp vec4 _patchFragColor;

  _patchFragColor = _Color;
  _patchFragColor.rgb = mix (_zemra_FogColor.rgb, _patchFragColor.rgb, _zemra_FogVar); gl_FragColor = _patchFragColor;

}
)";

std::string GoldenVertexES3(const FogFactor& factor)
{
    return R"(#version 300 es
uniform highp vec4 _zemra_FogParams;
uniform lowp vec4 _zemra_FogColor;
out lowp vec4 _zemra_FogColorPreMul;
out lowp vec4 _zemra_FogVar;
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 xlv_COLOR;
void main ()
{
  xlv_COLOR = vec4(1.0);
  gl_Position = (glstate_matrix_mvp * _glesVertex);
)" + PerVertexFogLines(factor) +
           "  xlv_COLOR.w = 0.5;\n}\n";
}

const char* const kGoldenFragmentES3 = R"(#version 300 es
in lowp vec4 _zemra_FogColorPreMul;
in lowp vec4 _zemra_FogVar;
in lowp vec4 xlv_COLOR;
out mediump vec4 _glesFragColor;
void main ()
{
lowp vec4 _patchFragColor;

  _patchFragColor = xlv_COLOR;
  _patchFragColor.w = 1.0;
  _glesFragColor = _patchFragColor * _zemra_FogVar + _zemra_FogColorPreMul;

}
)";

const std::string kGoldenVertexNoVersionExp = R"(  #define FOO 1

uniform highp vec4 _zemra_FogParams;
uniform lowp vec4 _zemra_FogColor;
varying lowp vec4 _zemra_FogColorPreMul;
varying lowp vec4 _zemra_FogVar;
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main ()
{
  gl_Position = glstate_matrix_mvp * _glesVertex;
)" + PerVertexFogLines(kExpFactor) + "}\n";

const char* const kGoldenFragmentNoVersion = R"(#define BAR 2
varying lowp vec4 _zemra_FogColorPreMul;
varying lowp vec4 _zemra_FogVar;
// gl_FragColor is not written here
void main ()
{
lowp vec4 _patchFragColor;

  _patchFragColor = vec4(1.0);
  gl_FragData[0] = _patchFragColor * _zemra_FogVar + _zemra_FogColorPreMul;

}
)";

// Code that runs straight into main's closing brace: the output assignment goes right
// before the brace instead of splitting the last statement.
const char* const kCompactVertex = "void main(){gl_Position=vec4(0.0);}";
const char* const kCompactFragment = "void main(){gl_FragColor=vec4(1.0);}";

const std::string kGoldenCompactVertexLinear =
    "uniform highp vec4 _zemra_FogParams;\nvarying lowp float _zemra_FogVar;\nvoid "
    "main(){gl_Position=vec4(0.0);" +
    PerPixelFogLines(kLinearFactor) + "}";
const char* const kGoldenCompactFragment =
    "uniform lowp vec4 _zemra_FogColor;\nvarying lowp float _zemra_FogVar;\nvoid main(){\n"
    "lowp vec4 _patchFragColor;\n_patchFragColor=vec4(1.0);\n"
    "  _patchFragColor.rgb = mix (_zemra_FogColor.rgb, _patchFragColor.rgb, _zemra_FogVar); "
    "gl_FragColor = _patchFragColor;\n}";

struct FogCase
{
    const char* name;
    const char* vertex;
    const char* fragment;
    int mode;
    bool perVertex;
    std::string goldenVertex;
    std::string goldenFragment;
};

const FogCase kFogCases[] = {
    {"es2_linear", kVertexES2, kFragmentES2, kFogLinear, false, GoldenVertexES2(kLinearFactor),
     kGoldenFragmentES2},
    {"es2_exp", kVertexES2, kFragmentES2, kFogExp, false, GoldenVertexES2(kExpFactor), kGoldenFragmentES2},
    {"es2_exp2", kVertexES2, kFragmentES2, kFogExp2, false, GoldenVertexES2(kExp2Factor), kGoldenFragmentES2},
    {"es3_linear", kVertexES3, kFragmentES3, kFogLinear, true, GoldenVertexES3(kLinearFactor),
     kGoldenFragmentES3},
    {"es3_exp", kVertexES3, kFragmentES3, kFogExp, true, GoldenVertexES3(kExpFactor), kGoldenFragmentES3},
    {"es3_exp2", kVertexES3, kFragmentES3, kFogExp2, true, GoldenVertexES3(kExp2Factor), kGoldenFragmentES3},
    {"noversion_exp", kVertexNoVersion, kFragmentNoVersion, kFogExp, true, kGoldenVertexNoVersionExp,
     kGoldenFragmentNoVersion},
    {"compact_linear", kCompactVertex, kCompactFragment, kFogLinear, false, kGoldenCompactVertexLinear,
     kGoldenCompactFragment},
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// Compiles one GLSL text with glslangValidator; answers its exit status and output.
int Validate(const std::filesystem::path& directory, const std::string& fileName, const std::string& text,
             std::string& output)
{
    const std::filesystem::path source = directory / fileName;
    const std::filesystem::path log = directory / (fileName + ".log");
    std::ofstream(source) << text;
    const std::string command = ShellWord(GLSLANG_VALIDATOR_PATH) + " " + ShellWord(source.string()) + " > " +
                                ShellWord(log.string()) + " 2>&1";
    int status = std::system(command.c_str());
    output = ReadFile(log);
    return status;
}
} // namespace

TEST(GLSLFogPatch, PatchedTextsMatchTheGoldenTexts)
{
    for (const FogCase& c : kFogCases)
    {
        std::string vertex = c.vertex;
        std::string fragment = c.fragment;
        ASSERT_TRUE(PatchShaderForFog(vertex, fragment, c.mode, c.perVertex)) << c.name;
        EXPECT_EQ(vertex, c.goldenVertex) << c.name;
        EXPECT_EQ(fragment, c.goldenFragment) << c.name;
    }
}

TEST(GLSLFogPatch, GoldenTextsAndTheirInputsCompile)
{
    const std::string validator = GLSLANG_VALIDATOR_PATH;
    ASSERT_TRUE(std::filesystem::exists(validator))
        << "glslangValidator (Debian glslang-tools, scripts/install-deps) is required: " << validator;

    char pattern[] = "/tmp/zemra-fog-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path directory = pattern;
    for (const FogCase& c : kFogCases)
    {
        const std::pair<std::string, std::string> texts[] = {
            {std::string(c.name) + "_input.vert", c.vertex},
            {std::string(c.name) + "_input.frag", c.fragment},
            {std::string(c.name) + "_golden.vert", c.goldenVertex},
            {std::string(c.name) + "_golden.frag", c.goldenFragment},
        };
        for (const auto& [fileName, text] : texts)
        {
            std::string output;
            EXPECT_EQ(Validate(directory, fileName, text, output), 0) << fileName << "\n" << output;
        }
    }
    std::filesystem::remove_all(directory);
}

TEST(GLSLFogPatch, RefusesTextsItCannotPatch)
{
    struct Case
    {
        const char* name;
        const char* vertex;
        const char* fragment;
        int mode;
    };
    const Case cases[] = {
        {"no gl_Position", "void main() { x = 1.0; }\n", kFragmentES2, kFogLinear},
        // The position statement is the last thing in the text.
        {"nothing after gl_Position", "void main() {\n  gl_Position = vec4(0.0);\n\r\n", kFragmentES2,
         kFogLinear},
        {"no ';' after gl_Position", "void main() { gl_Position }\n", kFragmentES2, kFogLinear},
        {"no colour output", kVertexES2, "void main() { discard; }\n", kFogLinear},
        {"no main", kVertexES2, "gl_FragColor\n", kFogLinear},
        {"fog off", kVertexES2, kFragmentES2, kFogDisabled},
        {"unknown mode", kVertexES2, kFragmentES2, 4},
    };
    for (const Case& c : cases)
    {
        std::string vertex = c.vertex;
        std::string fragment = c.fragment;
        EXPECT_FALSE(PatchShaderForFog(vertex, fragment, c.mode, false)) << c.name;
    }
}

TEST(GLSLFogPatch, FirstListedColourOutputPresentIsRedirected)
{
    // gl_FragData[0] is searched before gl_FragColor; every use after main's brace is replaced.
    std::string vertex = kVertexES2;
    std::string fragment =
        "void main() {\n  gl_FragColor = vec4(0.0);\n  gl_FragData[0] = gl_FragData[0] * 2.0;\n}\n";
    ASSERT_TRUE(PatchShaderForFog(vertex, fragment, kFogLinear, true));
    EXPECT_EQ(fragment, "varying lowp vec4 _zemra_FogColorPreMul;\nvarying lowp vec4 _zemra_FogVar;\n"
                        "void main() {\nlowp vec4 _patchFragColor;\n\n  gl_FragColor = vec4(0.0);\n"
                        "  _patchFragColor = _patchFragColor * 2.0;\n"
                        "  gl_FragData[0] = _patchFragColor * _zemra_FogVar + _zemra_FogColorPreMul;\n\n}\n");
}

TEST(GLSLFogPatch, TextHelpers)
{
    EXPECT_EQ(GetGLSLVersion("#version 300 es\n"), 300);
    EXPECT_EQ(GetGLSLVersion("\n  #  version\t120\nvoid"), 120);
    EXPECT_EQ(GetGLSLVersion("#define X\n#version 100\n"), 0);
    EXPECT_EQ(GetGLSLVersion("void main() {}"), 0);
    EXPECT_EQ(GetGLSLVersion(""), 0);
    EXPECT_EQ(GetGLSLVersion("#versio"), 0);

    EXPECT_EQ(SkipPreprocessorLines("#version 100\n#define A\n\n  uniform x;"), 26u);
    EXPECT_EQ(SkipPreprocessorLines("  \n\tvoid"), 4u);
    EXPECT_EQ(SkipPreprocessorLines("#only a directive"), 17u);
    EXPECT_EQ(SkipPreprocessorLines(""), 0u);

    std::string six;
    for (int i = 0; i < 6; ++i)
        six += "varying lowp vec4 v" + std::to_string(i) + ";\n";
    EXPECT_TRUE(CanAddFogVaryings(six, 8));
    EXPECT_FALSE(CanAddFogVaryings(six + "varying vec2 uv;\n", 8));
    // Only "varying " with the blank counts.
    EXPECT_TRUE(CanAddFogVaryings(six + "varying\tvec2 uv; // varyings\n", 8));

    bool isArray = false;
    EXPECT_TRUE(IsGLSLArrayUniform("_Lights[0]", 10, 1, &isArray));
    EXPECT_TRUE(isArray);
    EXPECT_FALSE(IsGLSLArrayUniform("a", 1, 1, &isArray));
    EXPECT_FALSE(isArray);
    EXPECT_FALSE(IsGLSLArrayUniform("[0]", 3, 1, &isArray));
    EXPECT_FALSE(isArray);
    EXPECT_TRUE(IsGLSLArrayUniform("a", 1, 4, &isArray));
    EXPECT_FALSE(isArray);
}
