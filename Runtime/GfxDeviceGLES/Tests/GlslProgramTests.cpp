#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESSetup.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "base/Utilities/Log.h"
#include "platform/gles/RecordingGLApi.h"
#include "testing/FileSizeLimit.h"
#include "testing/LogCapture.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using ::testing::HasSubstr;

namespace
{
const char kProgram[] = "uniform vec4 _Color;\n"
                        "#ifdef VERTEX\n"
                        "attribute vec4 _glesVertex;\n"
                        "attribute vec4 _glesMultiTexCoord0;\n"
                        "uniform mat4 glstate_matrix_mvp;\n"
                        "varying vec2 uv;\n"
                        "void main() {\n"
                        "  uv = _glesMultiTexCoord0.xy;\n"
                        "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                        "}\n"
                        "#endif\n"
                        "#ifdef FRAGMENT\n"
                        "varying vec2 uv;\n"
                        "uniform vec4 X[3];\n"
                        "uniform sampler2D _MainTex;\n"
                        "void main() {\n"
                        "  gl_FragColor = _Color + X[0] + X[1] + X[2] + texture2D(_MainTex, uv);\n"
                        "}\n"
                        "#endif\n";

const GpuProgramParameters::ValueParameter* FindParam(const GpuProgramParameters& params, const char* name)
{
    const int id = FastPropertyName::Init(name);
    for (const auto& param : params.GetValueParams())
        if (param.m_Name == id)
            return &param;
    return nullptr;
}

class GlslProgramTest : public MesaGLESTest
{
protected:
    void SetUp() override
    {
        m_CacheRoot = std::filesystem::temp_directory_path() / ("gles-cache-" + std::to_string(getpid()));
        RemoveCacheRoot();
        std::filesystem::create_directories(m_CacheRoot);
        setenv("XDG_CACHE_HOME", m_CacheRoot.c_str(), 1);
    }
    void TearDown() override
    {
        MesaGLESTest::TearDown();
        unsetenv("XDG_CACHE_HOME");
        RemoveCacheRoot();
    }
    // The driver's shader cache writes on a thread of its own, which may still be renaming a
    // file into the folder as the context goes: the removal is tried again until it is gone.
    void RemoveCacheRoot() const
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            std::error_code error;
            std::filesystem::remove_all(m_CacheRoot, error);
            if (!error && !std::filesystem::exists(m_CacheRoot, error))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "the shader cache folder " << m_CacheRoot << " could not be removed";
    }
    std::filesystem::path m_CacheRoot;
};
} // namespace

TEST(GlslProgramText, BlocksSplitWithNestedConditionals)
{
    const std::string text = "head\n"
                             "#ifdef VERTEX\n"
                             "#if A\n#ifdef B\nb\n#endif\n#endif\n"
                             "v\n"
                             "#endif\n"
                             "middle\n"
                             "#ifdef FRAGMENT\n"
                             "f\n"
                             "#endif\n"
                             "tail\n";
    std::string vertex, fragment;
    SplitGlslProgramText(text, vertex, fragment);
    EXPECT_EQ(vertex, "head\nmiddle\ntail\n\n#if A\n#ifdef B\nb\n#endif\n#endif\nv\n");
    EXPECT_EQ(fragment, "head\nmiddle\ntail\n\nf\n");

    // The line break that ends a "!!GLES3" header must not come before the version directive.
    SplitGlslProgramText("\n#version 300 es\n#ifdef VERTEX\nv\n#endif\n#ifdef FRAGMENT\nf\n#endif\n", vertex,
                         fragment);
    EXPECT_EQ(vertex, "#version 300 es\n\nv\n");
    EXPECT_EQ(fragment, "#version 300 es\n\nf\n");
    SplitGlslProgramText("\nhead\n#ifdef VERTEX\nv\n#endif\n", vertex, fragment);
    EXPECT_EQ(vertex, "\nhead\n\nv\n");

    std::string unmatched = "a\n#ifdef VERTEX\n#if X\nv\n#endif\n";
    EXPECT_EQ(ExtractShaderBlock(unmatched, "VERTEX"), "");
    EXPECT_EQ(unmatched, "a\n#ifdef VERTEX\n#if X\nv\n#endif\n");
}

TEST(GlslProgramText, PrecisionGoesAfterTheLeadingPreprocessorLines)
{
    EXPECT_EQ(AddDefaultPrecision(
                  "#extension GL_OES_standard_derivatives : enable\n  #define X 1\nvoid main(){}", false),
              "#extension GL_OES_standard_derivatives : enable\n  #define X 1\nprecision mediump "
              "float;\nvoid main(){}");
    EXPECT_EQ(AddDefaultPrecision("", true), "precision highp float;\n");
    EXPECT_STREQ(FindBuiltinUniformProperty("_glesLightSource[2].spotDirection"), "zemra_SpotDirection2");
    EXPECT_STREQ(FindBuiltinUniformProperty("gl_TextureMatrix7"), "glstate_matrix_texture7");
    EXPECT_EQ(FindBuiltinUniformProperty("gl_TextureMatrix8"), nullptr);
}

TEST_F(RecordingGLESTest, UniformCacheIssuesOnlyChangedValues)
{
    GpuProgramParameters params;
    params.AddVectorParam(2, GpuProgramParameters::kShaderParamFloat, 4, "_CacheTestColor", -1, nullptr);
    UniformCacheGLES cache;
    cache.Create(&params, 5, -1);
    EXPECT_EQ(cache.Count(), 6);
    const float value[4] = {0, 0, 0, 0};
    cache.SetUniform(m_GL, 4, false, 2, value);
    cache.SetUniform(m_GL, 4, false, 2, value);
    EXPECT_EQ(m_GL.Count("glUniformfv"), 1) << "the first write of zero is issued, the repeat is not";
    const float three[4] = {3.7f, -2.2f, 0, 0};
    cache.SetUniform(m_GL, 2, true, 5, three);
    EXPECT_EQ(m_GL.Log().back(), GLCall("glUniformiv", 2, 5) + GLCall("", 3) + GLCall("", -2));
    // Values an int cannot hold go to its nearest end, and a value that is not a number to 0.
    const float wide[4] = {3e9f, -3e9f, std::numeric_limits<float>::quiet_NaN(), 2147483520.0f};
    cache.SetUniform(m_GL, 4, true, 5, wide);
    EXPECT_EQ(m_GL.Log().back(), GLCall("glUniformiv", 4, 5) + GLCall("", INT32_MAX) + GLCall("", INT32_MIN) +
                                     GLCall("", 0) + GLCall("", 2147483520));
}

TEST_F(RecordingGLESTest, TangentNeedsTwoMentionsAndAFreeInput)
{
    auto device = MakeDevice(false);
    const std::string once = "#ifdef VERTEX\nattribute vec4 _glesTANGENT;\nvoid main(){}\n#endif\n"
                             "#ifdef FRAGMENT\nvoid main(){}\n#endif\n";
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES single(once, output);
    EXPECT_FALSE(output.channels->IsBound(7));

    std::string twice = once;
    twice.insert(twice.find("void main(){}"), "// TANGENT\n");
    GpuProgramCreationOutput output2;
    GlslGpuProgramGLES tangent(twice, output2);
    EXPECT_TRUE(output2.channels->IsBound(7));
    int tangentBindings = 0;
    for (const std::string& line : m_GL.Log())
        if (line.find("_glesTANGENT") != std::string::npos && line.rfind("glBindAttribLocation", 0) == 0)
        {
            ++tangentBindings;
            EXPECT_EQ(line, GLCall("glBindAttribLocation", tangent.GetGLProgram(0), 5) + "_glesTANGENT");
        }
    EXPECT_EQ(tangentBindings, 1);
}

TEST_F(GlslProgramTest, ProgramsLinkOnMesaWithArraysAndTextures)
{
    START_MESA_CONTEXT_OR_SKIP(2);
    auto device = MakeDevice(2);
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program(kProgram, output);
    ASSERT_TRUE(program.IsSupported());
    const GpuProgramParameters& params = *output.params;
    const GLuint gl = program.GetGLProgram(0);
    for (int i = 0; i < 3; ++i)
    {
        const std::string element = "X[" + std::to_string(i) + "]";
        const auto* param = FindParam(params, ("X" + std::to_string(i)).c_str());
        ASSERT_NE(param, nullptr) << element;
        EXPECT_EQ(param->m_Index, glGetUniformLocation(gl, element.c_str()));
    }
    ASSERT_EQ(params.GetTextureParams().size(), 1u);
    EXPECT_EQ(params.GetTextureParams()[0].m_Dim, kTexDim2D);
    EXPECT_TRUE(output.channels->IsBound(1));
    EXPECT_TRUE(output.channels->IsBound(5));
    EXPECT_EQ(glGetAttribLocation(gl, "_glesMultiTexCoord0"), 3);
}

TEST_F(GlslProgramTest, FogVariantsAreBuiltOnFirstUseAndFailuresAreFinal)
{
    START_MESA_CONTEXT_OR_SKIP(2);
    auto device = MakeDevice(2);
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program(kProgram, output);
    EXPECT_TRUE(output.perFogModeParamsEnabled);
    EXPECT_EQ(program.GetGLProgram(2), 0u);
    GpuProgramParameters fogParams;
    EXPECT_EQ(program.GetFogVariant(2, fogParams, *output.channels), 2);
    const GLuint built = program.GetGLProgram(2);
    EXPECT_NE(built, 0u);
    EXPECT_NE(FindParam(fogParams, "X2"), nullptr);
    EXPECT_EQ(program.GetFogVariant(2, fogParams, *output.channels), 2);
    EXPECT_EQ(program.GetGLProgram(2), built);
    EXPECT_EQ(program.GetFogVariant(0, *output.params, *output.channels), 0);

    // A fragment stage with no colour output cannot be patched for fog.
    const char broken[] =
        "#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n}\n"
        "#endif\n#ifdef FRAGMENT\nvoid main() {\n}\n#endif\n";
    GpuProgramCreationOutput brokenOutput;
    GlslGpuProgramGLES unpatchable(broken, brokenOutput);
    ASSERT_TRUE(unpatchable.IsSupported());
    ConsoleCapture console;
    EXPECT_EQ(unpatchable.GetFogVariant(1, *brokenOutput.params, *brokenOutput.channels), 0);
    EXPECT_TRUE(unpatchable.VariantFailed(1));
    EXPECT_THAT(console.Get(), HasSubstr("failed to patch fog code into shader"));
    EXPECT_EQ(unpatchable.GetFogVariant(1, *brokenOutput.params, *brokenOutput.channels), 0);
    EXPECT_EQ(console.Get().find("failed to patch"), console.Get().rfind("failed to patch")) << "no retry";
}

// A GLSL ES 3.00 program declares no "varying ": its fog variants take the per-vertex form
// with "out"/"in" declarations, and the driver links them.
TEST_F(GlslProgramTest, FogVariantsOfAGlslEs300ProgramLink)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    auto device = MakeDevice(3);
    const char text[] = "#version 300 es\n"
                        "#ifdef VERTEX\n"
                        "in vec4 _glesVertex;\n"
                        "uniform mat4 glstate_matrix_mvp;\n"
                        "out highp vec4 tint;\n"
                        "void main() {\n"
                        "  tint = _glesVertex;\n"
                        "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                        "}\n"
                        "#endif\n"
                        "#ifdef FRAGMENT\n"
                        "precision highp float;\n"
                        "out mediump vec4 _glesFragColor;\n"
                        "in highp vec4 tint;\n"
                        "void main() {\n"
                        "  _glesFragColor = tint;\n"
                        "}\n"
                        "#endif\n";
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program(text, output);
    ASSERT_TRUE(program.IsSupported());
    for (int mode = 1; mode <= 3; ++mode)
    {
        GpuProgramParameters fogParams;
        EXPECT_EQ(program.GetFogVariant(mode, fogParams, *output.channels), mode) << "fog mode " << mode;
        EXPECT_NE(program.GetGLProgram(mode), 0u) << "fog mode " << mode;
    }
}

// Per-vertex fog adds two varyings and per-pixel fog one: a device picks the per-vertex form
// only while the vertex text's "varying " declarations leave room for two more below its limit
// (here the OpenGL ES 2.0 minimum of 8), whichever way the text declares its outputs.
TEST_F(RecordingGLESTest, FogFormFollowsTheRoomLeftForVaryings)
{
    m_GL.integers[GL_MAX_VARYING_VECTORS] = 8;
    auto device = MakeDevice(false);
    ASSERT_EQ(device->Caps().maxVaryingVectors, 8);
    auto textWithOutputs = [](const char* keyword, int count)
    {
        std::string declarations, writes;
        for (int i = 0; i < count; ++i)
        {
            declarations += std::string(keyword) + " vec4 v" + std::to_string(i) + ";\n";
            writes += "  v" + std::to_string(i) + " = _glesVertex;\n";
        }
        return "#ifdef VERTEX\nattribute vec4 _glesVertex;\n" + declarations + "void main() {\n" + writes +
               "  gl_Position = _glesVertex;\n}\n#endif\n#ifdef FRAGMENT\nvoid main() {\n"
               "  gl_FragColor = vec4(1.0);\n}\n#endif\n";
    };
    const struct
    {
        std::string text;
        bool perVertex;
    } cases[] = {
        {textWithOutputs("varying", 6), true},  // 6 + 2 fits in 8
        {textWithOutputs("varying", 7), false}, // 7 + 2 does not: one float varying more
        {textWithOutputs("out", 7), true},      // no "varying " declarations to count
    };
    for (const auto& c : cases)
    {
        GpuProgramCreationOutput output;
        GlslGpuProgramGLES program(c.text.c_str(), output);
        ASSERT_TRUE(program.IsSupported());
        m_GL.ClearLog();
        GpuProgramParameters fogParams;
        ASSERT_EQ(program.GetFogVariant(1, fogParams, *output.channels), 1);
        std::string sources;
        for (const std::string& line : m_GL.Log())
            if (line.rfind("glShaderSource(", 0) == 0)
                sources += line;
        EXPECT_EQ(sources.find("_zemra_FogColorPreMul") != std::string::npos, c.perVertex) << c.text;
    }
}

TEST_F(GlslProgramTest, CompileErrorsAreLoggedAndLeaveTheProgramUnsupported)
{
    START_MESA_CONTEXT_OR_SKIP(2);
    auto device = MakeDevice(2);
    LogCapture log;
    ConsoleCapture console;
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program("#ifdef VERTEX\nvoid main() { gl_Position = nope; }\n#endif\n"
                               "#ifdef FRAGMENT\nvoid main() {}\n#endif\n",
                               output);
    EXPECT_FALSE(program.IsSupported());
    EXPECT_TRUE(log.Contains(LogModeError, "-------- failed compiling vertex program:"));
    EXPECT_TRUE(log.Contains(LogModeError, "-------- GLSL error:"));
    EXPECT_THAT(console.Get(), HasSubstr("Warning: Creation of shader '"));

    // The compile step itself prints nothing: its failure carries the compiler's own words.
    const size_t logged = log.Count();
    GLApi& gl = device->GL();
    const GLuint shader = gl.CreateShader(GL_FRAGMENT_SHADER);
    const Status compiled = CompileGlslShader(gl, shader, 1, "void main() { gl_FragColor = nope; }\n");
    gl.DeleteShader(shader);
    EXPECT_FALSE(compiled);
    EXPECT_THAT(compiled.Error(), HasSubstr("the fragment shader did not compile: "));
    EXPECT_THAT(compiled.Error(), HasSubstr("nope"));
    EXPECT_EQ(log.Count(), logged);
}

TEST_F(GlslProgramTest, ProgramBinaryCacheRoundTripFullDiskAndCorruptFallback)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    auto device = MakeDevice(3);
    if (!device->Caps().hasBinaryShader)
        GTEST_SKIP() << "this Mesa offers no program binary formats";
    const std::string folder = device->Caps().programBinaryCacheFolder;
    ASSERT_FALSE(folder.empty());
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the cache folder is private";

    std::string vertex, fragment;
    SplitGlslProgramText(kProgram, vertex, fragment);
    const std::string path = ProgramBinaryCachePath(device->Caps(), vertex, fragment);
    EXPECT_NE(path, ProgramBinaryCachePath(device->Caps(), vertex, fragment + " "));
    // A binary the cache cannot take (a full disk; here the process's file size limit) leaves
    // neither a file nor an open descriptor behind, and the program is linked all the same.
    bool supported = false;
    {
        FileSizeLimit full(64);
        ASSERT_TRUE(full.IsSet());
        GpuProgramCreationOutput output;
        GlslGpuProgramGLES program(kProgram, output);
        supported = program.IsSupported();
    }
    EXPECT_TRUE(supported);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 0)
        << "no file left by a failed write";
    std::vector<std::string> intoTheCache;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind(folder, 0) == 0)
            intoTheCache.push_back(target);
    }
    EXPECT_THAT(intoTheCache, ::testing::IsEmpty());
    {
        GpuProgramCreationOutput output;
        GlslGpuProgramGLES first(kProgram, output);
        ASSERT_TRUE(first.IsSupported());
        EXPECT_NE(first.GetVertexShader(0), 0u);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file left";
    {
        GpuProgramCreationOutput output;
        GlslGpuProgramGLES cached(kProgram, output);
        ASSERT_TRUE(cached.IsSupported());
        EXPECT_EQ(cached.GetVertexShader(0), 0u) << "linked from the cached binary";
        EXPECT_TRUE(output.channels->IsBound(5)) << "attributes are bound on a cache hit too";
        EXPECT_NE(FindParam(*output.params, "X2"), nullptr);
    }
    // Garbage after a valid format word: the driver refuses it and the program compiles.
    const auto size = std::filesystem::file_size(path);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4);
        for (uintmax_t i = 4; i < size; ++i)
            file.put(static_cast<char>(i * 37));
    }
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES recompiled(kProgram, output);
    ASSERT_TRUE(recompiled.IsSupported());
    EXPECT_NE(recompiled.GetVertexShader(0), 0u);

    // A file shorter than its format word is a miss as well.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "ab";
    GpuProgramCreationOutput output2;
    GlslGpuProgramGLES fromShort(kProgram, output2);
    EXPECT_TRUE(fromShort.IsSupported());
    EXPECT_NE(fromShort.GetVertexShader(0), 0u);
}

// A device whose fragments compile under another default precision (GL ES 3 high, GL ES 2 on this
// driver medium, the driver named the same for both) compiles the program afresh instead of taking
// the other's binary; each then loads its own.
TEST_F(GlslProgramTest, ADeviceOfAnotherPrecisionDoesNotTakeTheCachedBinary)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    std::vector<bool> compiled;
    std::vector<std::string> names;
    for (int version : {2, 3, 2, 3})
    {
        SCOPED_TRACE(version);
        auto device = MakeDevice(version);
        const GraphicsCapsGLES& caps = device->Caps();
        if (!caps.hasBinaryShader)
            GTEST_SKIP() << "this Mesa offers no program binary formats";
        ASSERT_EQ(caps.fragmentHighPrecision, version == 3);
        names.push_back(caps.rendererString + " " + caps.versionString);
        GpuProgramCreationOutput output;
        GlslGpuProgramGLES program(kProgram, output);
        ASSERT_TRUE(program.IsSupported());
        compiled.push_back(program.GetVertexShader(0) != 0);
    }
    if (names[0] != names[1])
        GTEST_SKIP() << "the driver names its two devices apart: " << names[0] << ", " << names[1];
    EXPECT_EQ(compiled, (std::vector<bool>{true, true, false, false}));
}

// A cached binary the driver refuses sends the program through a fresh link: the tangent keeps
// the slot (and so the location) the first binding gave it, so the binary stored from that link
// loads back with the map's location.
TEST_F(GlslProgramTest, ARefusedCachedBinaryKeepsTheTangentsLocation)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    auto device = MakeDevice(3);
    if (!device->Caps().hasBinaryShader)
        GTEST_SKIP() << "this Mesa offers no program binary formats";
    const char tangentProgram[] =
        "#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "attribute vec4 _glesTANGENT;\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * (_glesVertex + _glesTANGENT); }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "void main() { gl_FragColor = vec4(1.0); }\n"
        "#endif\n";
    std::string vertex, fragment;
    SplitGlslProgramText(tangentProgram, vertex, fragment);
    const std::string path = ProgramBinaryCachePath(device->Caps(), vertex, fragment);
    auto tangentLocation = [](const GlslGpuProgramGLES& program)
    { return GetRealGLApi().GetAttribLocation(program.GetGLProgram(0), "_glesTANGENT"); };
    {
        GpuProgramCreationOutput output;
        GlslGpuProgramGLES first(tangentProgram, output);
        ASSERT_TRUE(first.IsSupported());
        EXPECT_EQ(tangentLocation(first), 5);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    const auto size = std::filesystem::file_size(path);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4);
        for (uintmax_t i = 4; i < size; ++i)
            file.put(static_cast<char>(i * 37));
    }
    for (const char* what : {"linked again after the refusal", "loaded from the binary stored then"})
    {
        SCOPED_TRACE(what);
        GpuProgramCreationOutput output;
        GlslGpuProgramGLES program(tangentProgram, output);
        ASSERT_TRUE(program.IsSupported());
        EXPECT_EQ(tangentLocation(program), 5);
        EXPECT_TRUE(output.channels->IsBound(7));
        EXPECT_FALSE(output.channels->IsBound(8)) << "the tangent is bound once";
    }
}

TEST_F(GlslProgramTest, ProgramBinaryCacheIsOffWhenMesasShaderCacheIsOff)
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    const bool started = StartContext(3);
    unsetenv("MESA_SHADER_CACHE_DISABLE");
    if (!started)
        GTEST_SKIP() << "Mesa's surfaceless EGL platform is unavailable: " << m_ContextError;
    auto device = MakeDevice(3);
    EXPECT_FALSE(device->Caps().hasBinaryShader);
    EXPECT_TRUE(device->Caps().programBinaryCacheFolder.empty());
    GraphicsCapsGLES caps = device->Caps();
    const Status cache = InitProgramBinaryCache(device->GL(), caps);
    EXPECT_EQ(cache.Error(), "the driver lists no program binary format");
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program(kProgram, output);
    EXPECT_TRUE(program.IsSupported());
    EXPECT_FALSE(std::filesystem::exists(m_CacheRoot / "zemra" / "ZemraShaderCache"));
}

TEST_F(GlslProgramTest, RegisteredFactoriesCreateTheDeviceAndItsPrograms)
{
    SetSelectedRenderingAPI(3);
    RegisterGLESGfxDevices();
    {
        ConsoleCapture quiet;
        if (!InitializeGfxDevice())
            GTEST_SKIP() << "no OpenGL ES 3.0 device: Mesa's surfaceless EGL platform is unavailable";
    }
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES30);
    {
        GpuProgramCreationOutput output;
        std::unique_ptr<GpuProgram> program(
            CreateGpuProgramFromText(std::string("!!GLES3") + kProgram, output));
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->IsSupported());
        EXPECT_EQ(program->GetProgramType(), kGpuProgramTypeGLSLES);
    }
    ShutdownGfxDevice();
    SetSelectedRenderingAPI(0);
}

TEST_F(RecordingGLESTest, ProgramBindingRecordsTheProgramAndSkipsRepeatedUse)
{
    auto device = MakeDevice(true);
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program(
        "#ifdef VERTEX\nvoid main(){}\n#endif\n#ifdef FRAGMENT\nvoid main(){}\n#endif\n", output);
    ASSERT_TRUE(program.IsSupported());
    output.params->AddVectorParam(0, GpuProgramParameters::kShaderParamFloat, 4, "_BindingTestColor", -1,
                                  nullptr);
    const uint8_t values[16] = {1, 2, 3, 4};
    GpuProgram* programs[kShaderTypeCount] = {nullptr, &program};
    const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, output.params};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, values};
    device->SetShadersThreadable(nullptr, programs, params, buffers);
    EXPECT_TRUE(device->IsShaderActive(kShaderFragment));
    EXPECT_EQ(device->GetStateCache().activeValues, std::vector<uint8_t>(values, values + 16));

    m_GL.ClearLog();
    device->UseProgramCached(program.GetGLProgram(0));
    device->UseProgramCached(program.GetGLProgram(0));
    EXPECT_EQ(m_GL.Count("glUseProgram"), 0) << "creation left the program in use";
    device->InvalidateState();
    EXPECT_FALSE(device->IsShaderActive(kShaderFragment));
    device->UseProgramCached(program.GetGLProgram(0));
    device->UseProgramCached(program.GetGLProgram(0));
    EXPECT_EQ(m_GL.Count("glUseProgram"), 1);

    GpuProgram* none[kShaderTypeCount] = {};
    device->SetShadersThreadable(nullptr, programs, params, buffers);
    device->SetShadersThreadable(nullptr, none, params, buffers);
    EXPECT_FALSE(device->IsShaderActive(kShaderVertex));
    EXPECT_TRUE(device->GetStateCache().activeValues.empty());
}

TEST_F(GlslProgramTest, ApplyingAFogVariantWritesItsFogUniforms)
{
    START_MESA_CONTEXT_OR_SKIP(2);
    auto device = MakeDevice(2);
    GpuProgramCreationOutput output;
    GlslGpuProgramGLES program(kProgram, output);
    GpuProgramParameters fogParams;
    ASSERT_EQ(program.GetFogVariant(1, fogParams, *output.channels), 1);
    SetRealGfxDevice(device.get());
    GfxFogParams fog;
    fog.mode = 1;
    fog.density = 0.5f;
    fog.start = fog.end = 5.0f;
    std::copy_n(std::begin({0.25f, 0.5f, 0.75f, 1.0f}), 4, fog.color);
    device->EnableFog(fog);
    std::vector<uint8_t> values(static_cast<size_t>(fogParams.GetValuesSize()) + 64);
    fogParams.PrepareValues(nullptr, values.data(), values.data(), nullptr, nullptr);
    EXPECT_EQ(program.ApplyGpuProgram(fogParams, values.data()), 1);
    const GLuint gl = program.GetGLProgram(1);
    float read[4] = {};
    glGetUniformfv(gl, glGetUniformLocation(gl, "_zemra_FogParams"), read);
    EXPECT_FLOAT_EQ(read[0], 0.5f * 1.2011224f);
    EXPECT_FLOAT_EQ(read[1], 0.5f * 1.442695f);
    EXPECT_EQ(read[2], 0.0f) << "start equal to end gives no linear term";
    EXPECT_EQ(read[3], 0.0f);
    glGetUniformfv(gl, glGetUniformLocation(gl, "_zemra_FogColor"), read);
    EXPECT_EQ(read[2], 0.75f);

    fog.end = 15.0f;
    device->EnableFog(fog);
    program.ApplyGpuProgram(fogParams, values.data());
    glGetUniformfv(gl, glGetUniformLocation(gl, "_zemra_FogParams"), read);
    EXPECT_FLOAT_EQ(read[2], -0.1f);
    EXPECT_FLOAT_EQ(read[3], 1.5f);
    SetRealGfxDevice(nullptr);
}
