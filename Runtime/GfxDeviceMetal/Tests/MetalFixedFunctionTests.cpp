// The Metal device's fixed-function programs: the key taken from the device state, the
// generated source for representative keys, and the program caches.

#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDeviceMetal/MetalShared.h"
#include "Runtime/GfxDeviceMetal/Tests/MetalDeviceTest.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace MetalTesting;
using Key = FixedFunctionProgramKey;

// A combiner word of two arguments (source, modifier) and an operation.
uint32_t Combine(int operation, int source0, int modifier0, int source1 = 0, int modifier1 = 0, int scale = 1)
{
    return uint32_t(scale) << 24 | uint32_t(modifier0) << 18 | uint32_t(source0) << 16 |
           uint32_t(operation) << 8 | uint32_t(modifier1) << 2 | uint32_t(source1);
}

// A three-argument word: `form` 0 to 3 selects interpolate, multiply-add, (unsupported),
// multiply-subtract; argument 2's modifier is 1 + 2 x modifierBits.
uint32_t Combine3(int form, int source0, int modifier0, int source1, int modifier1, int source2,
                  int modifierBits)
{
    return 1u << 24 | uint32_t(modifier0) << 18 | uint32_t(source0) << 16 | 0x8000u | uint32_t(form) << 13 |
           uint32_t(modifierBits) << 11 | uint32_t(source2) << 8 | uint32_t(modifier1) << 2 |
           uint32_t(source1);
}

constexpr int kPrevious = 0;
constexpr int kTexture = 1;
constexpr int kConstant = 2;
constexpr int kPrimary = 3;
const uint32_t kModulateTexture = Combine(1, kTexture, 0, kPrevious, 0);

Key UnitKey(int units, uint32_t color, uint32_t alpha)
{
    Key key;
    key.flags = Key::kConstantColor;
    key.unitCount = static_cast<uint8_t>(units);
    for (int i = 0; i < units; ++i)
    {
        key.colorCombiners[i] = color;
        key.alphaCombiners[i] = alpha;
    }
    return key;
}

bool Has(const std::string& text, const std::string& fragment)
{
    return text.find(fragment) != std::string::npos;
}

TEST(MetalFixedFunctionSource, OneTexturedUnitWithoutLightingOrFog)
{
    std::string vertexUniforms = "struct ffpMtlVProgUniform\n{\n\tfloat4x4\tmvp;\n\tfloat4x4\tmv;\n"
                                 "\tfloat4x4\tmv_invt;\n\tfloat4x4\tnormalMatrix;\n";
    for (int i = 0; i < 8; ++i)
        vertexUniforms += "\tfloat4x4\tmatrix_texture" + std::to_string(i) + ";\n";
    for (const char* name : {"fogColor", "fogParams", "lightmodel_ambient", "ff_color", "mat_ambient",
                             "mat_diffuse", "mat_specular", "mat_shininess", "mat_emission"})
        vertexUniforms += std::string("\tfloat4\t") + name + ";\n";
    for (const char* member : {"Diffuse", "Position", "SpotDirection", "Atten"})
        for (int i = 0; i < 8; ++i)
            vertexUniforms += "\tfloat4\tlight" + std::to_string(i) + member + ";\n";
    vertexUniforms += "};\n";
    std::string fragmentUniforms = "struct ffpMtlFShaderUniform\n{\n";
    for (int i = 0; i < 8; ++i)
        fragmentUniforms += "\tfloat4\ttextureEnvColor" + std::to_string(i) + ";\n";
    fragmentUniforms += "\tfloat4\talphaTestReference;\n};\n";

    const std::string vertexPart =
        "struct ffpMtlVProgInput\n"
        "{\n"
        "\tfloat4\tpos [[attribute(0)]];\n"
        "\tfloat3 texcoord0 [[attribute(1)]];\n"
        "};\n"
        "struct ffpMtlVProgOutput\n"
        "{\n"
        "\tfloat4\tscreen_pos [[position]];\n"
        "\tfloat4\tv_color;\n"
        "\tfloat2 texcoord0;\n"
        "\tfloat\tpoint_sz [[point_size]];\n"
        "};\n"
        "\n"
        "struct LightSourceParameters\n"
        "{\n"
        "\tfloat4\tdiffuse;\n"
        "\tfloat4\tposition;\n"
        "\tfloat4\tatten;\n"
        "\tfloat3\tspotDirection;\n"
        "};\n"
        "struct MaterialParameters\n"
        "{\n"
        "\tfloat4\tdiffuse;\n"
        "\tfloat4\tspecular;\n"
        "\tfloat\tshininess;\n"
        "};\n"
        "\n" +
        vertexUniforms +
        "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], "
        "constant ffpMtlVProgUniform& mtl_u [[buffer(0)]])\n"
        "{\n"
        "\tffpMtlVProgOutput mtl_o;\n"
        "\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n"
        "\tmtl_o.point_sz = 1.0f;\n"
        "\tmtl_o.texcoord0 = mtl_i.texcoord0.xy;\n"
        "\tfloat4 vertexColor = mtl_u.ff_color;\n"
        "    mtl_o.v_color = vertexColor;\n"
        "\treturn mtl_o;\n"
        "};\n";
    const std::string fragmentPart = "struct ffpMtlFShaderInput\n"
                                     "{\n"
                                     "\tfloat4 v_color;\n"
                                     "\tfloat2 texcoord0;\n"
                                     "};\n"
                                     "struct ffpMtlFShaderOutput\n"
                                     "{\n"
                                     "\tfloat4 fragData0 [[color(0)]];\n"
                                     "};\n" +
                                     fragmentUniforms +
                                     "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n"
                                     "\tffpMtlFShaderInput mtl_i [[stage_in]],\n"
                                     "\ttexture2d<float> tex0 [[texture(0)]], sampler smp0 [[sampler(0)]],\n"
                                     "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n"
                                     ")\n"
                                     "{\n"
                                     "\tffpMtlFShaderOutput mtl_o;\n"
                                     "    float4 color = mtl_i.v_color;\n"
                                     "    {\n"
                                     "        /* Combiner 0 */\n"
                                     "\t\tfloat4 texture = tex0.sample(smp0, mtl_i.texcoord0.xy);\n"
                                     "\t\tfloat4 prev = mtl_i.v_color;\n"
                                     "\t\t(void)prev;\n"
                                     "        color = (texture).rgba * (prev).rgba;\n"
                                     "    }\n"
                                     "\tmtl_o.fragData0 = color;\n"
                                     "\treturn mtl_o;\n"
                                     "};\n";
    const Key key = UnitKey(1, kModulateTexture, kModulateTexture);
    const std::string header = "#include <metal_stdlib>\nusing namespace metal;\n";
    EXPECT_EQ(GenerateFixedFunctionSourceMetal(key), header + "\n\n/* Vertex Program */\n\n" + vertexPart +
                                                         "\n\n/* Fragment Shader */\n\n" + fragmentPart);
    EXPECT_EQ(GenerateFixedFunctionVertexSourceMetal(key), header + vertexPart);
    EXPECT_EQ(GenerateFixedFunctionFragmentSourceMetal(key), header + fragmentPart);
}

TEST(MetalFixedFunctionSource, LightingDeclaresWhatItsLightsAndColourMaterialNeed)
{
    struct Case
    {
        const char* name;
        uint16_t flags;
        std::vector<int> lights; // light types
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const uint16_t lit = Key::kLighting | Key::kHasNormals | Key::kConstantColor;
    const Case cases[] = {
        {"directional only",
         lit | Key::kAllLightsDirectional,
         {1},
         {"\tcolor += computeDirLight(light0, eyeNormal, mat);\n",
          "\tlight0.diffuse = mtl_u.light0Diffuse;\n",
          "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, 0.0f)).xyz;\n",
          "\tfloat3 normal [[attribute(1)]];\n",
          "\tfloat3 color = mtl_u.mat_emission.rgb + mtl_u.mat_ambient.rgb * "
          "mtl_u.lightmodel_ambient.rgb;\n",
          "    float alpha = mtl_u.mat_diffuse.a;\n"},
         {"eyePosition  =", "vertexColor", "float3 h = normalize"}},
        {"point and spot with separate specular",
         lit | Key::kSeparateSpecular,
         {2, 0},
         {"    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n",
          "\tcolor += computePointLight(light0, eyePosition, eyeNormal, mat);\n",
          "\tcolor += computeSpotLight(light1, eyePosition, eyeNormal, mat);\n",
          "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n"},
         {}},
        {"lights without normals",
         Key::kLighting | Key::kConstantColor,
         {1},
         {"\tfloat3 color = mtl_u.mat_emission.rgb", "    mtl_o.v_color = float4(color, alpha);\n"},
         {"MaterialParameters mat;", "computeDirLight(light0", "float3 normal"}},
        {"colour material drives emission",
         Key::kLighting | Key::kColorMaterialEmission,
         {},
         {"\tfloat4 color [[attribute(1)]];\n", "\tfloat4 vertexColor = mtl_i.color;\n",
          "\tfloat3 color = vertexColor.rgb + mtl_u.mat_ambient.rgb * mtl_u.lightmodel_ambient.rgb;\n"},
         {}},
        {"colour material drives ambient and diffuse",
         lit | Key::kColorMaterialAmbientDiffuse,
         {1},
         {"\tfloat4 vertexColor = mtl_u.ff_color;\n",
          "\tfloat3 color = mtl_u.mat_emission.rgb + vertexColor.rgb * mtl_u.lightmodel_ambient.rgb;\n",
          "\tmat.diffuse = vertexColor;\n", "    float alpha = vertexColor.a;\n"},
         {"float4 color [[attribute"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Key key;
        key.flags = c.flags;
        key.lightCount = static_cast<uint8_t>(c.lights.size());
        for (size_t i = 0; i < c.lights.size(); ++i)
            key.lightTypes |= uint32_t(c.lights[i]) << (4 * i);
        const std::string text = GenerateFixedFunctionVertexSourceMetal(key);
        for (const std::string& line : c.present)
            EXPECT_TRUE(Has(text, line)) << line;
        for (const std::string& line : c.absent)
            EXPECT_FALSE(Has(text, line)) << line;
    }
}

TEST(MetalFixedFunctionSource, CombinerStatementsByOperationArgumentAndForm)
{
    struct Case
    {
        uint32_t color;
        uint32_t alpha;
        std::vector<std::string> statements;
    };
    const Case cases[] = {
        {Combine(0, kTexture, 0), Combine(0, kTexture, 0), {"        color = (texture).rgba;\n"}},
        {Combine(1, kTexture, 0, kPrimary, 0, 2),
         Combine(1, kTexture, 0, kPrimary, 0, 2),
         {"        color = (texture).rgba * (mtl_i.v_color).rgba * float(2.0);\n"}},
        {Combine(3, kTexture, 0, kPrimary, 2),
         Combine(0, kPrevious, 1),
         {"        color.rgb = ((texture).rgb + (float4(1.0) - mtl_i.v_color).rgb - float3(0.5));\n",
          "        color.a = (prev).a;\n"}},
        {Combine(4, kTexture, 3, kConstant, 1),
         Combine(4, kTexture, 3, kConstant, 1),
         {"        color = ((float4(1.0) - texture).aaaa - (mtl_u.textureEnvColor0).aaaa);\n"}},
        {Combine3(0, kTexture, 0, kPrevious, 0, kConstant, 0),
         Combine3(0, kTexture, 0, kPrevious, 0, kConstant, 0),
         {"        color = mix((prev).rgba, (texture).rgba, (mtl_u.textureEnvColor0).a);\n"}},
        {Combine3(1, kTexture, 0, kPrimary, 0, kPrevious, 1),
         Combine3(3, kTexture, 0, kPrimary, 0, kPrevious, 0),
         {"        color.rgb = ((texture).rgb * (float4(1.0) - prev).aaa + (mtl_i.v_color).rgb);\n",
          "        color.a = ((texture).a * (prev).a - (mtl_i.v_color).a);\n"}},
        {Combine(6, kTexture, 0, kPrevious, 0),
         Combine(6, kTexture, 0, kPrevious, 0),
         {"        color = float4(float3(4.0 * dot((texture).rgb - float3(0.5), (prev).rgb - float3(0.5))), "
          "(texture).a);\n"}},
        {Combine(6, kTexture, 0, kPrevious, 0),
         Combine(7, kTexture, 0, kPrevious, 0),
         {"        color.rgb = float3(4.0* dot((texture).rgb - float3(0.5), (prev).rgb - float3(0.5)));\n",
          "        color.a = float(4.0 * dot((texture).rgb - float3(0.5), (prev).rgb - float3(0.5)));\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.color << " " << c.alpha);
        const std::string text = GenerateFixedFunctionFragmentSourceMetal(UnitKey(1, c.color, c.alpha));
        std::string statements;
        for (size_t at = text.find("        color"); at != std::string::npos;
             at = text.find("        color", at + 1))
            statements += text.substr(at, text.find('\n', at) - at + 1);
        std::string expected;
        for (const std::string& s : c.statements)
            expected += s;
        EXPECT_EQ(statements, expected);
    }

    // Three-argument form 2 selects operation 10, which no unit can run: a neutral value
    // of the statement's type after an error.
    LogCapture log;
    const uint32_t unsupported = Combine3(2, kTexture, 0, kPrevious, 0, kPrevious, 0);
    const std::string text =
        GenerateFixedFunctionFragmentSourceMetal(UnitKey(1, Combine(0, kPrevious, 0), unsupported));
    EXPECT_TRUE(Has(text, "        color.a = float(1.0);\n"));
    EXPECT_TRUE(log.Contains(LogModeError, "Error: Unknown combiner operation 10"));
    const std::string rgba = GenerateFixedFunctionFragmentSourceMetal(UnitKey(1, unsupported, unsupported));
    EXPECT_TRUE(Has(rgba, "        color = float4(1.0);\n"));
    EXPECT_FALSE(Has(rgba, ".sample(")) << "an unsupported operation does not read the texture";
}

TEST(MetalFixedFunctionSource, UnitsWithoutTheirTextureDeclareItButNeverSampleIt)
{
    Key key = UnitKey(3, kModulateTexture, kModulateTexture);
    key.colorCombiners[1] = key.alphaCombiners[1] = Combine(1, kPrevious, 0, kConstant, 0);
    key.alphaCombiners[2] = Combine(0, kTexture, 1); // only the alpha reads the texture
    key.colorCombiners[2] = Combine(0, kConstant, 0);
    const std::string vertex = GenerateFixedFunctionVertexSourceMetal(key);
    const std::string fragment = GenerateFixedFunctionFragmentSourceMetal(key);
    EXPECT_TRUE(Has(vertex, "\tfloat3 texcoord0 [[attribute(1)]];\n\tfloat3 texcoord2 [[attribute(2)]];\n"));
    EXPECT_FALSE(Has(vertex, "texcoord1"));
    EXPECT_FALSE(Has(fragment, "texcoord1"));
    EXPECT_FALSE(Has(fragment, "tex1.sample"));
    EXPECT_TRUE(Has(fragment, "\ttexture2d<float> tex1 [[texture(1)]], sampler smp1 [[sampler(1)]],\n"));
    EXPECT_TRUE(Has(fragment, "\t\tfloat4 texture = tex2.sample(smp2, mtl_i.texcoord2.xy);\n"));
    EXPECT_TRUE(Has(fragment, "    {\n        /* Combiner 1 */\n\t\tfloat4 prev = color;\n"));

    // A constant colour of any of the 8 units is a member of the fragment uniforms.
    Key high = UnitKey(6, kModulateTexture, kModulateTexture);
    high.colorCombiners[5] = high.alphaCombiners[5] = Combine(0, kConstant, 0);
    const std::string highText = GenerateFixedFunctionFragmentSourceMetal(high);
    EXPECT_TRUE(Has(highText, "        color = (mtl_u.textureEnvColor5).rgba;\n"));
    EXPECT_TRUE(Has(highText, "\tfloat4\ttextureEnvColor5;\n"));
}

TEST(MetalFixedFunctionSource, TextureCoordinateGenerationFogAndAlphaTest)
{
    struct Case
    {
        const char* name;
        uint32_t texGen;
        bool cube;
        uint32_t matrixFlags;
        std::vector<std::string> vertex;
        std::vector<std::string> fragment;
    };
    const Case cases[] = {
        {"sphere map",
         1,
         false,
         1,
         {"    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n",
          "    float3 n = float3(mtl_u.mv_invt * float4(mtl_i.texcoord0, 0));\n",
          "    float3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + float3(0,0,1);\n",
          "    mtl_o.texcoord0 = (mtl_u.matrix_texture0 * float4(texCoord, 0, 0)).xy;\n}\n"},
         {"mtl_i.texcoord0.xy);\n"}},
        {"object linear",
         2,
         false,
         1,
         {"\tfloat4 texcoord0;\n",
          "    mtl_o.texcoord0 = mtl_u.matrix_texture0 * float4(mtl_i.texcoord0, 1);\n"},
         {"\tfloat2 texCoord0 = mtl_i.texcoord0.xy / mtl_i.texcoord0.w;\n",
          "\t\tfloat4 texture = tex0.sample(smp0, texCoord0.xy);\n"}},
        {"eye linear, projective",
         3,
         false,
         3,
         {"    float4 tmpTexCoord0 = mtl_u.matrix_texture0 * float4(mtl_i.texcoord0, 1);\n",
          "    mtl_o.texcoord0 = tmpTexCoord0.xy / tmpTexCoord0.w;\n"},
         {}},
        {"cube reflection",
         4,
         true,
         1,
         {"\tfloat3 texcoord0;\n",
          "\tmtl_o.texcoord0 = (mtl_u.matrix_texture0 * float4(mtl_i.texcoord0, 0)).xyz;\n",
          "\tmtl_o.texcoord0 = reflect(eyePosition.xyz * eyePosition.w, mtl_o.texcoord0);\n"},
         {"\ttexturecube<float> tex0 [[texture(0)]]", "tex0.sample(smp0, mtl_i.texcoord0.xyz);\n"}},
        {"matrix only", 0, false, 1, {"    mtl_o.texcoord0 = tmpTexCoord0.xy;\n"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Key key = UnitKey(1, kModulateTexture, kModulateTexture);
        key.texGenModes[0] = c.texGen;
        key.cubeMask = c.cube ? 1 : 0;
        key.texMatrixFlags = c.matrixFlags;
        const std::string vertex = GenerateFixedFunctionVertexSourceMetal(key);
        const std::string fragment = GenerateFixedFunctionFragmentSourceMetal(key);
        for (const std::string& line : c.vertex)
            EXPECT_TRUE(Has(vertex, line)) << line;
        for (const std::string& line : c.fragment)
            EXPECT_TRUE(Has(fragment, line)) << line;
    }

    const char* const fogLines[4] = {
        nullptr,
        "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, 0.0, "
        "1.0));\n",
        "\tfloat _patchFog = mtl_u.fogParams.y * mtl_o.screen_pos.z;\n"
        "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n",
        "\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n\t_patchFog = _patchFog * _patchFog;\n"
        "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n"};
    for (int mode = 0; mode <= 3; ++mode)
    {
        SCOPED_TRACE(mode);
        Key key = UnitKey(0, 0, 0);
        key.fogMode = static_cast<int8_t>(mode);
        const std::string text = GenerateFixedFunctionSourceMetal(key);
        const bool fog = mode > 0;
        EXPECT_EQ(Has(text, "    float4 fogColorPreMul;\n    float4 fogVar;\n"), fog);
        EXPECT_EQ(Has(text, "\tmtl_o.fogVar.a = 1.0;\n"
                            "\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n"),
                  fog);
        EXPECT_EQ(Has(text, "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n"), fog);
        if (fog)
            EXPECT_TRUE(Has(text, fogLines[mode]));
    }

    const char* const alphaTests[8] = {
        nullptr,
        "    float4 color = mtl_i.v_color;\n        discard_fragment();\n",
        "    if(color.a >= mtl_u.alphaTestReference.a)\n        discard_fragment();\n",
        "    if(color.a != mtl_u.alphaTestReference.a)\n",
        "    if(color.a > mtl_u.alphaTestReference.a)\n",
        "    if(color.a <= mtl_u.alphaTestReference.a)\n",
        "    if(color.a == mtl_u.alphaTestReference.a)\n",
        "    if(color.a < mtl_u.alphaTestReference.a)\n"};
    for (int function = 0; function <= 7; ++function)
    {
        Key key = UnitKey(0, 0, 0);
        key.alphaTest = static_cast<int8_t>(function);
        const std::string text = GenerateFixedFunctionFragmentSourceMetal(key);
        EXPECT_EQ(Has(text, "discard_fragment"), function != 0) << function;
        if (function != 0)
            EXPECT_TRUE(Has(text, alphaTests[function])) << function;
    }
}

TEST_F(MetalDeviceTest, KeysFollowTheDeviceStateAndTheChannelMap)
{
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    channels.Bind(kShaderChannelColor, 2);
    channels.Bind(kShaderChannelNormal, 3);
    GfxVertexLight light = {};
    light.type = 1;
    m_Device->SetLight(0, light);
    light.type = 2;
    m_Device->SetLight(1, light);
    m_Device->DisableLights(2);
    m_Device->SetFFLighting(true, true, 2);
    Key key = BuildFixedFunctionProgramKey(m_Device->GetFixedFunctionState(), &channels);
    EXPECT_EQ(key.flags,
              Key::kLighting | Key::kSeparateSpecular | Key::kColorMaterialAmbientDiffuse | Key::kHasNormals);
    EXPECT_EQ(key.lightCount, 2);
    EXPECT_EQ(key.lightTypes, 0x21u);

    m_Device->DisableLights(1);
    m_Device->SetFFLighting(true, false, 1);
    key = BuildFixedFunctionProgramKey(m_Device->GetFixedFunctionState(), nullptr);
    EXPECT_EQ(key.flags,
              Key::kLighting | Key::kAllLightsDirectional | Key::kColorMaterialEmission | Key::kConstantColor)
        << "no channel map: the constant colour and no normals";
    {
        LogCapture log;
        m_Device->SetFFLighting(true, false, 3);
        key = BuildFixedFunctionProgramKey(m_Device->GetFixedFunctionState(), &channels);
        EXPECT_TRUE(log.Contains(LogModeError, "Unsupported color material mode"));
        EXPECT_EQ(key.flags & (Key::kColorMaterialEmission | Key::kColorMaterialAmbientDiffuse), 0);
    }
    m_Device->SetFFLighting(false, true, 0);
    key = BuildFixedFunctionProgramKey(m_Device->GetFixedFunctionState(), &channels);
    EXPECT_EQ(key.lightCount, 0) << "lights count only while lighting is on";
    EXPECT_EQ(key.flags, Key::kHasNormals);

    GfxFogParams fog;
    fog.mode = 3;
    m_Device->EnableFog(fog);
    BlendDescriptor blend;
    blend.alphaTest = 4;
    m_Device->SetBlendState(m_Device->CreateBlendState(blend), 0.5f);
    key = BuildFixedFunctionProgramKey(m_Device->GetFixedFunctionState(), &channels);
    EXPECT_EQ(key.fogMode, 3);
    EXPECT_EQ(key.alphaTest, 4);
    m_Device->DisableFog();
    blend.alphaTest = 8; // always passes: no test
    m_Device->SetBlendState(m_Device->CreateBlendState(blend), 0.5f);
    key = BuildFixedFunctionProgramKey(m_Device->GetFixedFunctionState(), &channels);
    EXPECT_EQ(key.fogMode, 0);
    EXPECT_EQ(key.alphaTest, 0);

    // Nine stages give eight units: a cube unit, eye-linear generation, a projective matrix.
    ShaderLab::TextureStage stages[9];
    for (ShaderLab::TextureStage& stage : stages)
        stage.m_ColorCombiner = stage.m_AlphaCombiner = kModulateTexture;
    stages[2].m_AlphaCombiner = Combine(0, kPrevious, 1);
    TextureCombinersHandle* combiners = m_Device->CreateTextureCombiners(9, stages, nullptr, false, false);
    ShaderLab::TextureBinding bindings[9] = {};
    for (ShaderLab::TextureBinding& binding : bindings)
        binding.flags = kTexDim2D | 0x100;
    bindings[1].flags = kTexDimCUBE | (4 << 4) | 0x100;
    bindings[2].flags = kTexDim2D | (3 << 4) | 0x100;
    bindings[3].flags = kTexDim2D;
    std::memcpy(bindings[3].matrix, kMetalIdentity, 64);
    bindings[3].matrix[3] = 0.5f;
    const float colors[9][4] = {};
    m_Device->SetTextureCombinersThreadable(combiners, bindings, colors);
    key = BuildFixedFunctionProgramKey(m_Device->GetFixedFunctionState(), &channels);
    EXPECT_EQ(key.unitCount, 8);
    EXPECT_EQ(key.cubeMask, 1 << 1);
    EXPECT_EQ(key.texGenModes[1], 4u);
    EXPECT_EQ(key.texGenModes[2], 3u);
    EXPECT_EQ(key.texMatrixFlags, (1u << 2) | (1u << 4) | (3u << 6))
        << "generation or a matrix; unit 3 projective";
    EXPECT_EQ(key.alphaCombiners[2], Combine(0, kPrevious, 1));
    EXPECT_EQ(key.colorCombiners[7], kModulateTexture);
    m_Device->DeleteTextureCombiners(combiners);
}

TEST_F(MetalDeviceTest, FixedFunctionProgramsAreMadeOncePerKeyAndFedFromTheBuiltIns)
{
    StartFrame(1);
    const float tint[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    m_Device->SetColor(tint);
    GpuProgram* none[kShaderTypeCount] = {};
    const GpuProgramParameters* noParams[kShaderTypeCount] = {};
    const uint8_t* noBuffers[kShaderTypeCount] = {};
    const int compiled = m_Metal->librariesCompiled;
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    EXPECT_EQ(GetFixedFunctionProgramCountMetal(1), 1u);
    EXPECT_EQ(GetFixedFunctionProgramCountMetal(2), 1u);
    EXPECT_EQ(m_Metal->librariesCompiled, compiled + 1) << "both programs from one library";
    const MetalFunction* vertex = m_Metal->pipelineDescriptors.back().vertexFunction;
    const MetalFunction* fragment = m_Metal->pipelineDescriptors.back().fragmentFunction;
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(vertex->name, "ffpMtlVProgMain");
    EXPECT_EQ(fragment->name, "ffpMtlFShaderMain");
    EXPECT_EQ(vertex->library, fragment->library);
    EXPECT_NE(m_Device->GetCurrentPipelineState(), nullptr);
    EXPECT_FALSE(m_Device->IsShaderActive(1)) << "the shader itself set no program";

    // The constant colour reaches ff_color (after 12 matrices and 3 vectors) of the vertex section.
    MetalConstantBuffer& ring = m_Device->GetConstantBuffer();
    EXPECT_EQ(ring.sectionOffsets[2], kMetalFixedFunctionUniformSize);
    float ffColor[4];
    std::memcpy(ffColor, ring.SectionData(1) + 12 * 64 + 3 * 16, 16);
    EXPECT_EQ(std::vector<float>(ffColor, ffColor + 4), std::vector<float>(tint, tint + 4));
    const GpuProgramParameters& layout = GetFixedFunctionLayoutMetal(1);
    ASSERT_EQ(layout.GetConstantBuffers().size(), 1u);
    EXPECT_EQ(layout.GetConstantBuffers()[0].m_Size, kMetalFixedFunctionUniformSize);
    EXPECT_EQ(layout.GetConstantBuffers()[0].m_ValueParams.size(), 41u) << "12 matrices are device built-ins";

    // A key differing only in the alpha test keeps the vertex program.
    BlendDescriptor blend;
    blend.alphaTest = 4;
    m_Device->SetBlendState(m_Device->CreateBlendState(blend), 0.5f);
    m_Device->SetShadersThreadable(nullptr, none, noParams, noBuffers);
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    EXPECT_EQ(GetFixedFunctionProgramCountMetal(1), 1u);
    EXPECT_EQ(GetFixedFunctionProgramCountMetal(2), 2u);
    EXPECT_EQ(m_Metal->librariesCompiled, compiled + 2);
    const MetalRenderPipelineDescriptor alphaTested = m_Metal->pipelineDescriptors.back();
    EXPECT_EQ(alphaTested.vertexFunction, vertex);
    EXPECT_NE(alphaTested.fragmentFunction, fragment);
    EXPECT_FALSE(Has(alphaTested.fragmentFunction->library->source, "ffpMtlVProgMain"))
        << "fragment-only source";
    EXPECT_TRUE(Has(alphaTested.fragmentFunction->library->source, "discard_fragment"));

    // The same state again compiles nothing; a vertex-only change makes only a vertex program.
    m_Device->SetShadersThreadable(nullptr, none, noParams, noBuffers);
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    EXPECT_EQ(m_Metal->librariesCompiled, compiled + 2);
    m_Device->SetFFLighting(true, false, 0);
    m_Device->SetShadersThreadable(nullptr, none, noParams, noBuffers);
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    EXPECT_EQ(GetFixedFunctionProgramCountMetal(1), 2u);
    EXPECT_EQ(GetFixedFunctionProgramCountMetal(2), 2u);
    EXPECT_EQ(m_Metal->librariesCompiled, compiled + 3);
    EXPECT_FALSE(
        Has(m_Metal->pipelineDescriptors.back().vertexFunction->library->source, "ffpMtlFShaderMain"));
}
} // namespace
