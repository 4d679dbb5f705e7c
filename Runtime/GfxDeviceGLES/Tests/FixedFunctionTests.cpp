#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDeviceGLES/FixedFunctionGLES.h"
#include "Runtime/GfxDeviceGLES/Tests/DrawTestSupport.h"
#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Combiner words: operand A in bits 16-23, B in 0-7, operation in 8-15, scale in 24-31.
constexpr uint32_t Word(uint32_t op, uint32_t a, uint32_t aMod, uint32_t b, uint32_t bMod, uint32_t scale = 1)
{
    return scale << 24 | aMod << 18 | a << 16 | op << 8 | bMod << 2 | b;
}
constexpr uint32_t kPrev = 0, kTexture = 1, kConstant = 2, kPrimary = 3;
constexpr uint32_t kModulateTexturePrimary = Word(1, kTexture, 0, kPrimary, 0);
// Three-operand interpolation of texture and previous by the constant's alpha, doubled.
constexpr uint32_t kLerpByConstant = Word(0, kTexture, 0, kPrev, 0, 2) | 0x8000u | kConstant << 8;

struct GoldenKey
{
    const char* name;
    FixedFunctionKeyGLES key;
};

std::vector<GoldenKey> GoldenKeys()
{
    std::vector<GoldenKey> keys;
    keys.push_back({"plain", FixedFunctionKeyGLES()});

    FixedFunctionKeyGLES modulate;
    modulate.unitCount = 1;
    modulate.colorCombiners[0] = modulate.alphaCombiners[0] = kModulateTexturePrimary;
    keys.push_back({"modulate", modulate});

    // Replace colour, modulated alpha; a reflecting cube unit with its matrix; linear fog
    // and an alpha test.
    FixedFunctionKeyGLES cube;
    cube.unitCount = 2;
    cube.colorCombiners[0] = Word(0, kTexture, 0, kPrev, 0);
    cube.alphaCombiners[0] = Word(1, kTexture, 1, kPrimary, 1);
    cube.colorCombiners[1] = cube.alphaCombiners[1] = Word(2, kTexture, 0, kPrev, 0);
    cube.cubeUnits = 2;
    cube.texGenModes[1] = 4;
    cube.texCoordFlags = 1u << 2;
    cube.fogMode = 1;
    cube.alphaFunction = 5;
    keys.push_back({"cube-fog-alphatest", cube});

    // Lighting with specular and three kinds of light, colour material, sphere map and
    // object-linear units, exp2 fog, points without vertex colours.
    FixedFunctionKeyGLES lit;
    lit.flags = FixedFunctionKeyGLES::kLighting | FixedFunctionKeyGLES::kSpecular |
                FixedFunctionKeyGLES::kPoints | FixedFunctionKeyGLES::kNoVertexColors |
                FixedFunctionKeyGLES::kColorMaterialAmbientDiffuse;
    lit.lightCount = 3;
    lit.lightTypes = 0xFFFFF021u; // directional, point, spot
    lit.unitCount = 2;
    lit.texGenModes[0] = 1;
    lit.texGenModes[1] = 2;
    lit.texCoordFlags = 1u | 1u << 2 | 1u << 3;
    lit.colorCombiners[0] = lit.alphaCombiners[0] = kModulateTexturePrimary;
    lit.colorCombiners[1] = kLerpByConstant;
    lit.alphaCombiners[1] = Word(6, kTexture, 0, kPrev, 0);
    lit.fogMode = 3;
    keys.push_back({"lit-texgen-fog", lit});
    return keys;
}

std::string GoldenPath(const std::string& name, int version, const char* stage)
{
    return std::string(ZEMRA_FF_GOLDEN_DIR) + "/" + name + "-" + std::to_string(version) + "." + stage;
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The fragment text of `key` at version 200.
std::string Fragment200(const FixedFunctionKeyGLES& key)
{
    return GenerateFixedFunctionFragmentShader(key, 200);
}
} // namespace

// Set ZEMRA_UPDATE_GOLDEN=1 to rewrite the files after a deliberate change of the text.
TEST(FixedFunctionTextTest, GeneratedTextMatchesGoldenFiles)
{
    const bool update = std::getenv("ZEMRA_UPDATE_GOLDEN") != nullptr;
    for (const GoldenKey& golden : GoldenKeys())
        for (int version : {200, 300})
        {
            SCOPED_TRACE(std::string(golden.name) + " " + std::to_string(version));
            LogCapture log;
            const std::string vertex = GenerateFixedFunctionVertexShader(golden.key, version);
            const std::string fragment = GenerateFixedFunctionFragmentShader(golden.key, version);
            EXPECT_EQ(log.Count(), 0u);
            if (update)
            {
                std::ofstream(GoldenPath(golden.name, version, "vert"), std::ios::binary) << vertex;
                std::ofstream(GoldenPath(golden.name, version, "frag"), std::ios::binary) << fragment;
            }
            EXPECT_EQ(vertex, ReadText(GoldenPath(golden.name, version, "vert")));
            EXPECT_EQ(fragment, ReadText(GoldenPath(golden.name, version, "frag")));
        }
}

// Typed by hand from the documented rules, apart from the generator and its golden files.
TEST(FixedFunctionTextTest, PlainStateGivesTheMinimalProgram)
{
    const FixedFunctionKeyGLES key;
    EXPECT_EQ(GenerateFixedFunctionVertexShader(key, 200),
              "    uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\n"
              "attribute mediump vec3 _glesNormal;\n"
              "attribute lowp vec4 _glesColor;\n"
              "varying lowp vec4 v_color;\n"
              "\nvoid main()\n{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    vec4 vertexColor = _glesColor;\n"
              "    v_color = vertexColor;\n"
              "}\n");
    EXPECT_EQ(GenerateFixedFunctionFragmentShader(key, 300), "#version 300 es\n"
                                                             "in lowp vec4 v_color;\n"
                                                             "out lowp vec4 _glesFragColor;\n"
                                                             "\nvoid main()\n{\n"
                                                             "    lowp vec4 color = v_color;\n"
                                                             "    _glesFragColor = color;\n"
                                                             "}\n");
}

TEST(FixedFunctionTextTest, CombinerAndAlphaTestLines)
{
    FixedFunctionKeyGLES key;
    key.unitCount = 1;
    key.colorCombiners[0] = key.alphaCombiners[0] = kModulateTexturePrimary;
    EXPECT_NE(Fragment200(key).find("        color = (texture).rgba * (v_color).rgba;\n"), std::string::npos);

    // A dot3 alpha part writes nothing; its colour part is a whole-colour line.
    key.colorCombiners[0] = Word(6, kTexture, 0, kPrimary, 0);
    key.alphaCombiners[0] = Word(6, kTexture, 0, kPrev, 0);
    const std::string dot3 = Fragment200(key);
    EXPECT_NE(dot3.find("        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (v_color).rgb - "
                        "vec3(0.5))), (texture).a);\n"),
              std::string::npos);
    EXPECT_EQ(dot3.find("color.a ="), std::string::npos);

    key.colorCombiners[0] = Word(3, kTexture, 2, kConstant, 3, 4);
    key.alphaCombiners[0] = kLerpByConstant;
    const std::string split = Fragment200(key);
    EXPECT_NE(
        split.find(
            "        color.rgb = ((vec4(1.0) - texture).rgb + (vec4(1.0) - _glesTextureEnvColor0).aaa - "
            "vec3(0.5)) * float(4.0);\n"),
        std::string::npos);
    EXPECT_NE(
        split.find("        color.a = mix((prev).a, (texture).a, (_glesTextureEnvColor0).a) * float(2.0);\n"),
        std::string::npos);

    // The unsupported three-operand form falls back to interpolation with an error.
    key.alphaCombiners[0] = kLerpByConstant | 2u << 13;
    {
        LogCapture log;
        EXPECT_NE(Fragment200(key).find("color.a = mix("), std::string::npos);
        EXPECT_TRUE(log.ContainsText("Combiner function not supported by OpenGLES, defaulting to LERP!"));
    }

    FixedFunctionKeyGLES test;
    test.alphaFunction = 2;
    EXPECT_NE(Fragment200(test).find("    if (color.a >=_glesAlphaTestReference)\n        discard;\n"),
              std::string::npos);
    test.alphaFunction = 1;
    const std::string never = Fragment200(test);
    EXPECT_NE(never.find("    gl_FragColor = color;\n        discard;\n}\n"), std::string::npos);
    EXPECT_EQ(never.find("if (color.a"), std::string::npos);
}

TEST(FixedFunctionKeyTest, OnlyFieldsEachCacheReadsSeparateKeys)
{
    FixedFunctionKeyGLES a;
    a.unitCount = 1;
    a.colorCombiners[0] = a.alphaCombiners[0] = kModulateTexturePrimary;
    FixedFunctionKeyGLES beyond = a;
    beyond.colorCombiners[3] = kLerpByConstant;
    beyond.texGenModes[5] = 3;
    FixedFunctionProgramKeyLess program;
    EXPECT_FALSE(program(a, beyond) || program(beyond, a));

    FixedFunctionKeyGLES alpha = a;
    alpha.alphaFunction = 3;
    EXPECT_TRUE(program(a, alpha) || program(alpha, a));
    // The vertex shader does not read the alpha test; the fragment shader does not read lights.
    EXPECT_FALSE(FixedFunctionVertexKeyLess()(a, alpha) || FixedFunctionVertexKeyLess()(alpha, a));
    FixedFunctionKeyGLES lit = a;
    lit.flags = FixedFunctionKeyGLES::kLighting;
    EXPECT_FALSE(FixedFunctionFragmentKeyLess()(a, lit) || FixedFunctionFragmentKeyLess()(lit, a));
    EXPECT_TRUE(FixedFunctionVertexKeyLess()(a, lit) || FixedFunctionVertexKeyLess()(lit, a));

    // Five lights: all types in the key, four evaluated.
    FixedFunctionKeyGLES five;
    five.flags = FixedFunctionKeyGLES::kLighting | FixedFunctionKeyGLES::kAllLightsDirectional;
    five.lightCount = 5;
    five.lightTypes = 0xFFF11111u;
    const std::string text = GenerateFixedFunctionVertexShader(five, 200);
    EXPECT_NE(text.find("light3.atten"), std::string::npos);
    EXPECT_EQ(text.find("light4"), std::string::npos);
}

TEST_F(MesaGLESTest, GeneratedProgramsCompileAndLinkForBothVersions)
{
    for (int version : {2, 3})
    {
        START_MESA_CONTEXT_OR_SKIP(version);
        PropertyNamesScope names;
        auto device = MakeDevice(version);
        ConsoleCapture console;
        LogCapture log;
        FixedFunctionCachesGLES& caches = device->GetFixedFunctionCaches();
        for (const GoldenKey& golden : GoldenKeys())
        {
            SCOPED_TRACE(std::string(golden.name) + " on " + std::to_string(version));
            EXPECT_NE(caches.GetProgram(golden.key).GetGLProgram(), 0u);
        }
        EXPECT_EQ(caches.ProgramCount(), GoldenKeys().size());
        EXPECT_EQ(console.Get(), "");
        EXPECT_EQ(log.Count(), 0u);
        device.reset();
        TearDown();
    }
}

// The quad spans x -1..0 in object space; the world matrix moves it by 0.5, so only the
// middle half of the frame is covered, which needs the MVP matrix in place (on OpenGL ES
// 3.0 at its offset in the "_ffTransform" block).
TEST_F(MesaGLESTest, DrawWithoutProgramUsesTheGeneratedProgram)
{
    constexpr int kSize = 64;
    for (int version : {2, 3})
    {
        START_MESA_CONTEXT_OR_SKIP(version);
        PropertyNamesScope names;
        auto device = MakeDevice(version);
        BeginClearedTestFrame(*device, kSize);
        float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
        device->SetWorldMatrix(world);
        const float green[4] = {0, 1, 0, 1};
        DrawImmediateQuad(*device, -1, -1, 0, 1, green);

        FixedFunctionCachesGLES& caches = device->GetFixedFunctionCaches();
        ASSERT_EQ(caches.ProgramCount(), 1u);
        FixedFunctionKeyGLES key;
        FixedFunctionProgramGLES& program = caches.GetProgram(key);
        GLint current = 0;
        device->GL().GetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current), program.GetGLProgram());
        const GpuProgramParameters::BuiltinParam& mvp =
            program.GetParams().GetBuiltinDeviceMatrix(kBuiltinMatMVP);
        EXPECT_EQ(mvp.constantBuffer >= 0, version == 3);

        const std::vector<uint8_t> pixels = ReadFramebuffer(*device, kSize, kSize);
        auto green8 = [&](int x) { return pixels[(32 * kSize + x) * 4 + 1]; };
        EXPECT_EQ(green8(8), 0);
        EXPECT_EQ(green8(32), 255);
        EXPECT_EQ(green8(56), 0);

        // A combiner of a unit beyond the count changes nothing the program depends on.
        device->GetStateCache().textures[3].colorCombiner = kLerpByConstant;
        DrawImmediateQuad(*device, -1, -1, 0, 1, green);
        EXPECT_EQ(caches.ProgramCount(), 1u);
        device->ReleaseResources();
        device.reset();
        TearDown();
    }
}

TEST_F(RecordingGLESTest, TextureTransformsSetTheKeysMatrixAndProjectionBits)
{
    auto device = MakeDevice(false);
    device->GetStateCache().unitsInUse = 3;
    const float projective[16] = {1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device->SetTextureTransform(0, kTexDim2D, 0, false, projective);
    device->SetTextureTransform(1, kTexDim2D, 0, true, projective);
    device->SetTextureTransform(2, kTexDimCUBE, 4, false, projective);
    const FixedFunctionKeyGLES key = BuildFixedFunctionKey(device->GetStateCache(), 0, true, false, false);
    // Unit 0: matrix, projected; unit 1: neither; unit 2: matrix (texgen), never projected.
    EXPECT_EQ(key.texCoordFlags, 0x3u | 0x10u);
    EXPECT_EQ(key.texGenModes[2], 4u);
    EXPECT_TRUE(device->IsNormalRequiredByTexGen(2));
    EXPECT_FALSE(device->IsPositionRequiredByAnyTexGen());
    EXPECT_EQ(device->GetStateCache().textures[1].texMatrix[3], 0.0f);
}

// A 2 x 1 texture, red then green, replaces the colour; the texture matrix mirrors u, so the
// left half of the frame shows green. On OpenGL ES 3.0 the matrix sits in "_ffUVTransform".
TEST_F(MesaGLESTest, GeneratedProgramSamplesThroughTheTextureMatrix)
{
    constexpr int kSize = 64;
    for (int version : {2, 3})
    {
        START_MESA_CONTEXT_OR_SKIP(version);
        {
            PropertyNamesScope names;
            auto device = MakeDevice(version);
            BeginClearedTestFrame(*device, kSize);
            const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
            const TextureID texture = BindTwoTexelTexture(*device, texels);
            const float mirror[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
            device->SetTextureTransform(0, kTexDim2D, 0, false, mirror);
            TextureUnitCache& unit = device->GetStateCache().textures[0];
            unit.colorCombiner = unit.alphaCombiner = Word(0, kTexture, 0, kPrev, 0);
            DrawImmediateQuad(*device, -1, -1, 1, 1);

            const FixedFunctionKeyGLES key =
                BuildFixedFunctionKey(device->GetStateCache(), 0, true, false, false);
            FixedFunctionProgramGLES& program = device->GetFixedFunctionCaches().GetProgram(key);
            ASSERT_NE(program.GetGLProgram(), 0u);
            const GpuProgramParameters::BuiltinParam& slot =
                program.GetParams().GetBuiltinDeviceMatrix(kBuiltinMatTexture0);
            EXPECT_GE(slot.location, 0);
            EXPECT_EQ(slot.constantBuffer >= 0, version == 3);

            const std::vector<uint8_t> pixels = ReadFramebuffer(*device, kSize, kSize);
            auto pixel = [&](int x) {
                return std::vector<uint8_t>(&pixels[(32 * kSize + x) * 4], &pixels[(32 * kSize + x) * 4] + 3);
            };
            EXPECT_EQ(pixel(8), (std::vector<uint8_t>{0, 255, 0})) << "OpenGL ES " << version;
            EXPECT_EQ(pixel(56), (std::vector<uint8_t>{255, 0, 0})) << "OpenGL ES " << version;
            device->DeleteTexture(texture);
        }
        TearDown();
    }
}
