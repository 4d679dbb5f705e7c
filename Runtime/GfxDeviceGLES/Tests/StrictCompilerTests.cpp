// Every program the OpenGL ES devices compile, put through a strict GLSL ES front end
// (glslangValidator, where it is installed) as a phone's driver would see it: the built-in
// shaders' programs for both versions, each with its fog variants, the generated fixed-function
// programs over a spread of state mixes, and the skinning programs. The fragment halves get
// the mediump default precision of a device without high fragment precision.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/GfxDeviceGLES/FixedFunctionGLES.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDeviceGLES/SkinningGLES.h"
#include "Runtime/Shaders/GLSLFogPatch.h"
#include "Runtime/Shaders/ShaderLab/ParseTree.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShadersState.h"
#include "testing/ChildProcess.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The validator's path, or empty when it is not installed.
std::string FindValidator()
{
    if (const char* named = std::getenv("ZEMRA_GLSLANG"))
        return named;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
    {
        const fs::path candidate = fs::path(folder) / "glslangValidator";
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return std::string();
}

#define FIND_VALIDATOR_OR_SKIP(validator)                                                                    \
    const std::string validator = FindValidator();                                                           \
    if (validator.empty())                                                                                   \
    GTEST_SKIP() << "glslangValidator is not installed (package glslang-tools)"

// One program's two halves as the device compiles them.
struct ProgramTexts
{
    std::string name;
    std::string vertex;
    std::string fragment;
};

class StrictCompiler
{
public:
    explicit StrictCompiler(std::string validator) : m_Validator(std::move(validator))
    {
        char folder[] = "/tmp/zemra-glslang-XXXXXX";
        if (mkdtemp(folder) != nullptr)
            m_Folder = folder;
    }
    ~StrictCompiler()
    {
        std::error_code ignored;
        if (!m_Folder.empty())
            fs::remove_all(m_Folder, ignored);
    }

    // The validator's messages about the program (its halves compiled and linked), or empty
    // when it has nothing to say.
    std::string Check(const ProgramTexts& program)
    {
        const std::string vertexPath = m_Folder + "/program.vert";
        const std::string fragmentPath = m_Folder + "/program.frag";
        std::ofstream(vertexPath, std::ios::binary) << program.vertex;
        std::ofstream(fragmentPath, std::ios::binary) << program.fragment;
        return Messages({"-l", vertexPath, fragmentPath});
    }

private:
    // The lines of a run that are not the validator's echo of a file name; a failed run
    // without any line says so.
    std::string Messages(const std::vector<std::string>& arguments)
    {
        ChildProcess run(m_Validator, arguments);
        if (!run.Started())
            return "could not run " + m_Validator + "\n";
        const int status = run.Wait();
        std::string lines;
        std::istringstream each(run.Output());
        for (std::string text; std::getline(each, text);)
        {
            if (text.empty() || text.rfind(m_Folder, 0) == 0)
                continue;
            lines += text + "\n";
        }
        if (lines.empty() && status != 0)
            lines = "the validator failed without a message\n";
        return lines;
    }

    std::string m_Validator;
    std::string m_Folder;
};

// The validator has nothing to say about the program (shown in full when it has).
void ExpectClean(StrictCompiler& compiler, const ProgramTexts& program)
{
    EXPECT_EQ(compiler.Check(program), "") << program.name << "\n--- vertex\n"
                                           << program.vertex << "\n--- fragment\n"
                                           << program.fragment;
}

// The halves of a program text as the device splits them, the fragment under the mediump default.
ProgramTexts SplitAsTheDeviceDoes(const std::string& name, const std::string& text)
{
    ProgramTexts program{name, {}, {}};
    SplitGlslProgramText(text, program.vertex, program.fragment);
    program.fragment = AddDefaultPrecision(program.fragment, false);
    return program;
}

// Every OpenGL ES program of the built-in shader files, for both versions, with the fog
// variants the device makes of each, in both forms (which one a device picks depends on its
// varying limit).
std::vector<ProgramTexts> BuiltinShaderPrograms(bool withFog = true)
{
    std::vector<ProgramTexts> programs;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(ZEMRA_BUILTIN_RESOURCES_DIR))
        if (entry.path().extension() == ".shader")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        for (const auto& [renderer, header] : {std::pair{kGfxRendererOpenGLES20, std::string("!!GLES")},
                                               std::pair{kGfxRendererOpenGLES30, std::string("!!GLES3")}})
        {
            ShaderErrorSet errors;
            std::unique_ptr<ShaderLab::ParserShader> shader =
                ShaderLab::ParseShaderText(read.str(), renderer, errors);
            EXPECT_NE(shader, nullptr) << file;
            if (!shader)
                continue;
            int count = 0;
            for (const auto& subShader : shader->m_SubShaders)
                for (const auto& base : subShader->m_Passes)
                {
                    if (base->m_Kind != ShaderLab::kParserPassNormal)
                        continue;
                    const auto& pass = static_cast<const ShaderLab::ParserPass&>(*base);
                    if (!pass.m_Programs[1])
                        continue;
                    for (const auto& sub : pass.m_Programs[1]->m_SubPrograms)
                    {
                        const std::string& text = sub->m_ProgramText;
                        if (text.rfind(header, 0) != 0 ||
                            (header == "!!GLES" && text.rfind("!!GLES3", 0) == 0))
                            continue;
                        const std::string name =
                            file.filename().string() + " " + header + " #" + std::to_string(count++);
                        const ProgramTexts plain = SplitAsTheDeviceDoes(name, text.substr(header.size()));
                        programs.push_back(plain);
                        for (int fog = 1; withFog && fog <= 3; ++fog)
                            for (bool perVertex : {true, false})
                            {
                                std::string vertex, fragment;
                                SplitGlslProgramText(text.substr(header.size()), vertex, fragment);
                                if (!PatchShaderForFog(vertex, fragment, fog, perVertex))
                                    continue;
                                programs.push_back({name + " fog " + std::to_string(fog) +
                                                        (perVertex ? " per vertex" : " per pixel"),
                                                    vertex, AddDefaultPrecision(fragment, false)});
                            }
                    }
                }
        }
    }
    return programs;
}

// Combiner words: operand A in bits 16-23, B in 0-7, operation in 8-15, scale in 24-31.
constexpr uint32_t CombinerWord(uint32_t op, uint32_t a, uint32_t aMod, uint32_t b, uint32_t bMod,
                                uint32_t scale = 1)
{
    return scale << 24 | aMod << 18 | a << 16 | op << 8 | bMod << 2 | b;
}

// Fixed-function keys over every combiner operation, operand source and modifier, the texture
// coordinate generation modes and matrices, fog modes, alpha tests and light mixes.
std::vector<std::pair<std::string, FixedFunctionKeyGLES>> FixedFunctionKeys()
{
    std::vector<std::pair<std::string, FixedFunctionKeyGLES>> keys;
    keys.emplace_back("plain", FixedFunctionKeyGLES());
    // Each two-operand operation over each source pair, once for colour and alpha alike and
    // once with a separate alpha word, with one-minus and alpha modifiers.
    for (uint32_t op = 0; op <= 7; ++op)
        for (uint32_t mod = 0; mod < 4; ++mod)
        {
            FixedFunctionKeyGLES key;
            key.unitCount = 2;
            key.colorCombiners[0] = key.alphaCombiners[0] = CombinerWord(op, 1, mod, 3, 3 - mod, 2);
            key.colorCombiners[1] = CombinerWord(op, 2, mod, 0, 0, 4);
            key.alphaCombiners[1] = CombinerWord(op == 6 || op == 7 ? 1 : op, 1, mod, 0, 1);
            keys.emplace_back("operation " + std::to_string(op) + " modifier " + std::to_string(mod), key);
        }
    // The three-operand forms (interpolate, multiply-add, multiply-subtract) by each source,
    // its alpha or one minus its alpha.
    for (uint32_t form : {0u, 1u, 3u})
        for (uint32_t source = 0; source < 4; ++source)
            for (uint32_t oneMinus = 0; oneMinus < 2; ++oneMinus)
            {
                FixedFunctionKeyGLES key;
                key.unitCount = 1;
                const uint32_t three = 0x8000u | form << 13 | oneMinus << 11 | source << 8;
                key.colorCombiners[0] = CombinerWord(0, 1, 0, 0, 0) | three;
                key.alphaCombiners[0] = CombinerWord(0, 1, 1, 3, 1) | three;
                keys.emplace_back("three-operand " + std::to_string(form) + " by " + std::to_string(source),
                                  key);
            }
    // Texture coordinates: generated (sphere map, object linear, cube reflection, cube
    // normal), through a matrix, projected; every fog mode and alpha function.
    for (uint32_t texGen = 0; texGen <= 5; ++texGen)
        for (int fog = 0; fog <= 3; ++fog)
        {
            FixedFunctionKeyGLES key;
            key.unitCount = 3;
            for (int i = 0; i < 3; ++i)
                key.colorCombiners[i] = key.alphaCombiners[i] = CombinerWord(1, 1, 0, 0, 0);
            key.texGenModes[0] = texGen;
            key.cubeUnits = texGen >= 3 ? 1 : 0;
            key.texCoordFlags = 1u | 1u << 2 | 1u << 3;
            key.fogMode = int8_t(fog);
            key.alphaFunction = int8_t(1 + (texGen + uint32_t(fog)) % 8);
            keys.emplace_back("texgen " + std::to_string(texGen) + " fog " + std::to_string(fog), key);
        }
    // Lighting: every light type, with and without specular, colour material and vertex
    // colours, up to eight lights.
    for (int lights : {1, 4, 8})
        for (uint16_t flags :
             {uint16_t(FixedFunctionKeyGLES::kLighting),
              uint16_t(FixedFunctionKeyGLES::kLighting | FixedFunctionKeyGLES::kSpecular |
                       FixedFunctionKeyGLES::kColorMaterialEmission),
              uint16_t(FixedFunctionKeyGLES::kLighting | FixedFunctionKeyGLES::kAllLightsDirectional |
                       FixedFunctionKeyGLES::kNoVertexColors | FixedFunctionKeyGLES::kPoints |
                       FixedFunctionKeyGLES::kColorMaterialAmbientDiffuse)})
        {
            FixedFunctionKeyGLES key;
            key.flags = flags;
            key.lightCount = uint8_t(lights);
            const bool directional = (flags & FixedFunctionKeyGLES::kAllLightsDirectional) != 0;
            key.lightTypes = 0;
            for (int i = 0; i < lights; ++i)
                key.lightTypes |= (directional ? 1u : uint32_t(i % 3)) << (4 * i);
            key.unitCount = 1;
            key.colorCombiners[0] = key.alphaCombiners[0] = CombinerWord(1, 1, 0, 3, 0);
            key.fogMode = int8_t(lights % 4);
            keys.emplace_back(std::to_string(lights) + " lights, flags " + std::to_string(flags), key);
        }
    return keys;
}
} // namespace

TEST(StrictCompilerTest, BuiltinShaderProgramsPassForBothVersionsAndTheirFogVariants)
{
    FIND_VALIDATOR_OR_SKIP(validator);
    GfxDeviceAreaScope area(&Zemra::RegisterShadersStateStartup); // the parser's state
    StrictCompiler compiler(validator);
    const std::vector<ProgramTexts> programs = BuiltinShaderPrograms();
    EXPECT_GT(programs.size(), 300u); // every file's programs were found
    for (const ProgramTexts& program : programs)
        ExpectClean(compiler, program);
}

TEST(StrictCompilerTest, GeneratedFixedFunctionProgramsPassForBothVersions)
{
    FIND_VALIDATOR_OR_SKIP(validator);
    StrictCompiler compiler(validator);
    for (const auto& [name, key] : FixedFunctionKeys())
        for (int version : {200, 300})
            ExpectClean(compiler, {name + " at " + std::to_string(version),
                                   GenerateFixedFunctionVertexShader(key, version),
                                   GenerateFixedFunctionFragmentShader(key, version)});
}

TEST(StrictCompilerTest, SkinningProgramsPassForEveryMethodAndChannelMix)
{
    FIND_VALIDATOR_OR_SKIP(validator);
    StrictCompiler compiler(validator);
    for (SkinningMethodGLES method : {kSkinningUniforms, kSkinningUniformBuffer, kSkinningTexture})
        for (uint32_t mask : {1u, 3u, 1u | 2u | 32u})
            for (uint32_t bones : {1u, 2u, 4u})
                ExpectClean(compiler, {"method " + std::to_string(method) + " mask " + std::to_string(mask) +
                                           " bones " + std::to_string(bones),
                                       GenerateSkinningVertexShaderGLES(mask, bones, method, 32),
                                       kSkinningFragmentShaderGLES});
}

// GLSL ES 1.00 makes high fragment precision optional (GPUs of the Mali-400 kind have none and
// refuse a fragment shader that asks for it), so the shaders every screen of the widget toolkit
// draws with ask for none in their OpenGL ES 2.0 fragments.
TEST(StrictCompilerTest, ToolkitFragmentsForOpenGLES20AskForNoHighPrecision)
{
    GfxDeviceAreaScope area(&Zemra::RegisterShadersStateStartup);
    int checked = 0;
    for (const ProgramTexts& program : BuiltinShaderPrograms(false))
    {
        const bool toolkit = program.name.rfind("Unlit-", 0) == 0 || program.name.rfind("UI-", 0) == 0 ||
                             program.name.rfind("Sprites-", 0) == 0 || program.name.rfind("GUI-", 0) == 0;
        if (!toolkit || program.name.find("!!GLES3") != std::string::npos)
            continue;
        ++checked;
        EXPECT_EQ(program.fragment.find("highp"), std::string::npos) << program.name << "\n"
                                                                     << program.fragment;
    }
    EXPECT_GE(checked, 12);
}
