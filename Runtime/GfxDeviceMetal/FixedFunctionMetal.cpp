#include "Runtime/GfxDeviceMetal/FixedFunctionMetal.h"

#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/GfxDeviceMetal/GpuProgramMetal.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

namespace
{
constexpr const char* kVertexEntry = "ffpMtlVProgMain";
constexpr const char* kFragmentEntry = "ffpMtlFShaderMain";

// Per-unit fields of the units in use, compared as unsigned numbers.
bool UnitsLess(const FixedFunctionProgramKey& a, const FixedFunctionProgramKey& b)
{
    for (int i = 0; i < a.unitCount && i < kMetalFixedFunctionUnits; ++i)
    {
        const auto left = std::tie(a.texGenModes[i], a.colorCombiners[i], a.alphaCombiners[i]);
        const auto right = std::tie(b.texGenModes[i], b.colorCombiners[i], b.alphaCombiners[i]);
        if (left != right)
            return left < right;
    }
    return false;
}

uint8_t Unsigned(int8_t value)
{
    return static_cast<uint8_t>(value);
}
} // namespace

bool MetalFixedFunctionVertexKeyLess::operator()(const FixedFunctionProgramKey& a,
                                                 const FixedFunctionProgramKey& b) const
{
    const auto left = std::make_tuple(a.lightTypes, a.texMatrixFlags, a.cubeMask, a.unitCount, a.lightCount,
                                      Unsigned(a.fogMode), a.flags);
    const auto right = std::make_tuple(b.lightTypes, b.texMatrixFlags, b.cubeMask, b.unitCount, b.lightCount,
                                       Unsigned(b.fogMode), b.flags);
    return left != right ? left < right : UnitsLess(a, b);
}

bool MetalFixedFunctionFragmentKeyLess::operator()(const FixedFunctionProgramKey& a,
                                                   const FixedFunctionProgramKey& b) const
{
    const auto left = std::make_tuple(a.cubeMask, a.unitCount, Unsigned(a.fogMode), Unsigned(a.alphaTest));
    const auto right = std::make_tuple(b.cubeMask, b.unitCount, Unsigned(b.fogMode), Unsigned(b.alphaTest));
    return left != right ? left < right : UnitsLess(a, b);
}

FixedFunctionProgramKey BuildFixedFunctionProgramKey(const MetalFixedFunctionState& state,
                                                     const VertexChannelMap* channels)
{
    using Key = FixedFunctionProgramKey;
    Key key;
    if (state.lighting)
    {
        key.flags |= Key::kLighting;
        key.lightCount = static_cast<uint8_t>(std::clamp(state.lightCount, 0, 8));
        bool allDirectional = true;
        for (int i = 0; i < key.lightCount; ++i)
        {
            const uint32_t type =
                state.lightTypes != nullptr ? static_cast<uint32_t>(state.lightTypes[i]) & 0xF : 0;
            key.lightTypes |= type << (4 * i);
            allDirectional = allDirectional && type == 1;
        }
        if (allDirectional)
            key.flags |= Key::kAllLightsDirectional;
        if (state.separateSpecular)
            key.flags |= Key::kSeparateSpecular;
        if (state.colorMaterial == 1)
            key.flags |= Key::kColorMaterialEmission;
        else if (state.colorMaterial == 2)
            key.flags |= Key::kColorMaterialAmbientDiffuse;
        else if (state.colorMaterial != 0)
            ErrorString("Unsupported color material mode");
    }
    key.unitCount = static_cast<uint8_t>(std::clamp(state.activeUnits, 0, kMetalFixedFunctionUnits));
    for (int j = 0; j < key.unitCount && state.units != nullptr; ++j)
    {
        const MetalTextureUnit& unit = state.units[j];
        if (unit.dimension == kTexDimCUBE)
            key.cubeMask |= static_cast<uint8_t>(1u << j);
        key.colorCombiners[j] = static_cast<uint32_t>(unit.colorCombiner);
        key.alphaCombiners[j] = static_cast<uint32_t>(unit.alphaCombiner);
        // A unit record that was reset (255) generates nothing.
        key.texGenModes[j] = unit.texGen <= 5 ? unit.texGen : 0;
        if (key.texGenModes[j] != 0 || unit.identity == 0)
            key.texMatrixFlags |= 1u << (2 * j);
        if (unit.projective != 0)
            key.texMatrixFlags |= 1u << (2 * j + 1);
    }
    key.fogMode = static_cast<int8_t>(std::clamp(state.fogMode, 0, 3));
    key.alphaTest = static_cast<int8_t>(state.alphaTest >= 1 && state.alphaTest <= 7 ? state.alphaTest : 0);
    const bool colorFromChannel =
        channels != nullptr && channels->IsBound(2) && channels->m_Channels[2] == kShaderChannelColor;
    if (!colorFromChannel)
        key.flags |= Key::kConstantColor;
    for (int input = 1; input <= 12 && channels != nullptr; ++input)
    {
        if (channels->IsBound(input) && channels->m_Channels[input] == kShaderChannelNormal)
            key.flags |= Key::kHasNormals;
    }
    return key;
}

void UnpackDeviceStateKey(uint32_t word, int* operation, int sources[3], int modifiers[3], int* scale,
                          int tableForm)
{
    sources[0] = static_cast<int>((word >> 16) & 3);
    modifiers[0] = static_cast<int>((word >> 18) & 0x3F);
    sources[1] = static_cast<int>(word & 3);
    modifiers[1] = static_cast<int>((word >> 2) & 0x3F);
    *scale = static_cast<int>((word >> 24) & 0xFF);
    if ((word & 0x8000u) == 0)
    {
        *operation = static_cast<int>((word >> 8) & 0xFF);
        sources[2] = 0;
        modifiers[2] = 0;
        return;
    }
    static const int kThreeArgumentOperations[4] = {5, 8, 10, 9};
    sources[2] = static_cast<int>((word >> 8) & 3);
    modifiers[2] = static_cast<int>(1 | ((word >> 10) & 6));
    const int form = static_cast<int>((word >> 13) & 3);
    *operation = form == 2 && tableForm == 0 ? 5 : kThreeArgumentOperations[form];
}

namespace
{
using Key = FixedFunctionProgramKey;

struct Combiner
{
    int operation;
    int sources[3];
    int modifiers[3];
    int scale;
};

Combiner Unpack(uint32_t word)
{
    Combiner c;
    UnpackDeviceStateKey(word, &c.operation, c.sources, c.modifiers, &c.scale, 1);
    return c;
}

bool ReadsTexture(uint32_t word)
{
    const Combiner c = Unpack(word);
    return c.operation < 10 && (c.sources[0] == 1 || c.sources[1] == 1 || c.sources[2] == 1);
}

// Only units whose combiners read their texture get texture coordinates and a sample.
bool UsesTexture(const Key& key, int unit)
{
    return ReadsTexture(key.colorCombiners[unit]) || ReadsTexture(key.alphaCombiners[unit]);
}

bool NeedsVertexColor(const Key& key)
{
    const bool lighting = (key.flags & Key::kLighting) != 0;
    const bool colorMaterial =
        (key.flags & (Key::kColorMaterialAmbientDiffuse | Key::kColorMaterialEmission)) != 0;
    return !lighting || colorMaterial;
}

std::string N(int value)
{
    return std::to_string(value);
}

// The members of the two generated uniform structures: type, name and the built-in value
// the device writes into each.
struct UniformMember
{
    const char* type;
    std::string name;
    std::string builtin;
};

std::vector<UniformMember> VertexUniformMembers()
{
    std::vector<UniformMember> members = {
        {"float4x4", "mvp", "glstate_matrix_mvp"},
        {"float4x4", "mv", "glstate_matrix_modelview0"},
        {"float4x4", "mv_invt", "glstate_matrix_invtrans_modelview0"},
        {"float4x4", "normalMatrix", "_glesNormalMatrix"},
    };
    for (int i = 0; i < 8; ++i)
        members.push_back({"float4x4", "matrix_texture" + N(i), "glstate_matrix_texture" + N(i)});
    const UniformMember vectors[] = {
        {"float4", "fogColor", "_glesFogColor"},
        {"float4", "fogParams", "_glesFogParams"},
        {"float4", "lightmodel_ambient", "glstate_lightmodel_ambient"},
        {"float4", "ff_color", "_glesFFColor"},
        {"float4", "mat_ambient", "_glesFrontMaterial.ambient"},
        {"float4", "mat_diffuse", "_glesFrontMaterial.diffuse"},
        {"float4", "mat_specular", "_glesFrontMaterial.specular"},
        {"float4", "mat_shininess", "_glesFrontMaterial.shininess"},
        {"float4", "mat_emission", "_glesFrontMaterial.emission"},
    };
    members.insert(members.end(), std::begin(vectors), std::end(vectors));
    static const char* const kLightMembers[4][2] = {{"Diffuse", "zemra_LightColor"},
                                                    {"Position", "zemra_LightPosition"},
                                                    {"SpotDirection", "zemra_SpotDirection"},
                                                    {"Atten", "zemra_LightAtten"}};
    for (const auto& light : kLightMembers)
        for (int i = 0; i < 8; ++i)
            members.push_back({"float4", "light" + N(i) + light[0], light[1] + N(i)});
    return members;
}

// One constant colour per unit that a combiner may read, then the alpha-test reference.
std::vector<UniformMember> FragmentUniformMembers()
{
    std::vector<UniformMember> members;
    for (int i = 0; i < kMetalFixedFunctionUnits; ++i)
        members.push_back({"float4", "textureEnvColor" + N(i), "_glesTextureEnvColor" + N(i)});
    members.push_back({"float4", "alphaTestReference", "_glesAlphaTestReference"});
    return members;
}

void AppendUniformStruct(std::string& out, const char* name, const std::vector<UniformMember>& members)
{
    out += "struct ";
    out += name;
    out += "\n{\n";
    for (const UniformMember& member : members)
        out += std::string("\t") + member.type + "\t" + member.name + ";\n";
    out += "};\n";
}

// The texture-coordinate members shared by the vertex output and the fragment input.
void AppendTexCoordMembers(std::string& out, const Key& key)
{
    for (int unit = 0; unit < key.unitCount; ++unit)
    {
        if (!UsesTexture(key, unit))
            continue;
        out += key.texGenModes[unit] == 2 ? "\tfloat4 texcoord"
               : key.IsCube(unit)         ? "\tfloat3 texcoord"
                                          : "\tfloat2 texcoord";
        out += N(unit) + ";\n";
    }
    if (key.fogMode > 0)
        out += "    float4 fogColorPreMul;\n    float4 fogVar;\n";
}

void AppendLightingFunctions(std::string& out, bool separateSpecular)
{
    out += "float3 direction(float4 from, float4 to);\n"
           "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
           "MaterialParameters mat);\n"
           "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat);\n"
           "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
           "MaterialParameters mat);\n"
           "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
           "MaterialParameters mat);\n"
           "float3 direction(float4 from, float4 to)\n"
           "{\n"
           "\treturn (to.xyz * from.w - from.xyz * to.w);\n"
           "}\n\n"
           "float3 computeLighting(LightSourceParameters light, float3 dirToLight, float3 eyeNormal, "
           "MaterialParameters mat)\n"
           "{\n"
           "\tfloat NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n"
           "\tfloat3 color = NdotL * mat.diffuse.rgb * light.diffuse.rgb;\n";
    if (separateSpecular)
        out += "\tif (NdotL > 0.0)\n"
               "\t{\n"
               "\t\tfloat3 h = normalize(dirToLight + float3(0.0, 0.0, 1.0));\n"
               "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
               "\t\tcolor += pow(HdotN, mat.shininess) * mat.specular.rgb * light.diffuse.rgb;\n"
               "    }\n";
    static const char kPointLightBody[] = "    float3 dirToLight = direction(eyePosition, light.position);\n"
                                          "    float distSqr = dot(dirToLight, dirToLight);\n"
                                          "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                                          "    dirToLight *= rsqrt(distSqr);\n";
    out += "\treturn color;\n"
           "}\n\n"
           "float3 computeDirLight(LightSourceParameters light, float3 eyeNormal, MaterialParameters mat)\n"
           "{\n"
           "    float3 dirToLight = light.position.xyz;\n"
           "    return clamp(computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n"
           "}\n\n"
           "float3 computePointLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
           "MaterialParameters mat)\n"
           "{\n";
    out += kPointLightBody;
    out += "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n"
           "}\n\n"
           "float3 computeSpotLight(LightSourceParameters light, float4 eyePosition, float3 eyeNormal, "
           "MaterialParameters mat)\n"
           "{\n";
    out += kPointLightBody;
    out += "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
           "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
           "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
           "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, mat), 0.0, 1.0);\n"
           "}\n";
}

void AppendTexCoordTransform(std::string& out, const Key& key, int unit)
{
    const std::string n = N(unit);
    const uint32_t texGen = key.texGenModes[unit];
    if (key.IsCube(unit))
    {
        out += "\tmtl_o.texcoord" + n + " = (mtl_u.matrix_texture" + n + " * float4(mtl_i.texcoord" + n +
               ", 0)).xyz;\n";
        if (texGen == 4)
            out += "\tmtl_o.texcoord" + n + " = reflect(eyePosition.xyz * eyePosition.w, mtl_o.texcoord" + n +
                   ");\n";
    }
    else if (texGen == 1)
    {
        out += "{\n"
               "    float3 n = float3(mtl_u.mv_invt * float4(mtl_i.texcoord" +
               n +
               ", 0));\n"
               "    float3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + float3(0,0,1);\n"
               "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n"
               "    float2 texCoord = refl.xy * m + float2(0.5, 0.5);\n"
               "    mtl_o.texcoord" +
               n + " = (mtl_u.matrix_texture" + n + " * float4(texCoord, 0, 0)).xy;\n}\n";
    }
    else if (texGen == 2)
        out += "    mtl_o.texcoord" + n + " = mtl_u.matrix_texture" + n + " * float4(mtl_i.texcoord" + n +
               ", 1);\n";
    else if (key.NeedsMatrix(unit))
    {
        out += "    float4 tmpTexCoord" + n + " = mtl_u.matrix_texture" + n + " * float4(mtl_i.texcoord" + n +
               ", 1);\n";
        out += "    mtl_o.texcoord" + n + " = tmpTexCoord" + n +
               (key.IsProjective(unit) ? ".xy / tmpTexCoord" + n + ".w;\n" : std::string(".xy;\n"));
    }
    else
        out += "\tmtl_o.texcoord" + n + " = mtl_i.texcoord" + n + ".xy;\n";
}

void AppendLighting(std::string& out, const Key& key)
{
    const bool ambientDiffuse = (key.flags & Key::kColorMaterialAmbientDiffuse) != 0;
    const bool emission = (key.flags & Key::kColorMaterialEmission) != 0;
    const std::string diffuse = ambientDiffuse ? "vertexColor" : "mtl_u.mat_diffuse";
    out += std::string("\tfloat3 color = ") + (emission ? "vertexColor" : "mtl_u.mat_emission") + ".rgb + " +
           (ambientDiffuse ? "vertexColor" : "mtl_u.mat_ambient") + ".rgb * mtl_u.lightmodel_ambient.rgb;\n";
    if (key.lightCount > 0 && (key.flags & Key::kHasNormals) != 0)
    {
        out += "\tMaterialParameters mat;\n"
               "\tmat.diffuse = " +
               diffuse +
               ";\n"
               "\tmat.specular = mtl_u.mat_specular;\n"
               "\tmat.shininess = mtl_u.mat_shininess.x;\n"
               "\tfloat3 eyeNormal = normalize(mtl_u.normalMatrix * float4(mtl_i.normal, 0.0f)).xyz;\n";
        for (int k = 0; k < key.lightCount; ++k)
        {
            const std::string light = "light" + N(k);
            out += "\tLightSourceParameters " + light + ";\n";
            out += "\t" + light + ".diffuse = mtl_u." + light + "Diffuse;\n";
            out += "\t" + light + ".position = mtl_u." + light + "Position;\n";
            out += "\t" + light + ".spotDirection = mtl_u." + light + "SpotDirection.xyz;\n";
            out += "\t" + light + ".atten = mtl_u." + light + "Atten;\n";
            const int type = key.LightType(k);
            if (type == 0)
                out += "\tcolor += computeSpotLight(" + light + ", eyePosition, eyeNormal, mat);\n";
            else if (type == 1)
                out += "\tcolor += computeDirLight(" + light + ", eyeNormal, mat);\n";
            else
                out += "\tcolor += computePointLight(" + light + ", eyePosition, eyeNormal, mat);\n";
        }
    }
    out += "    float alpha = " + diffuse + ".a;\n";
    out += "    mtl_o.v_color = float4(color, alpha);\n";
}

std::string VertexPart(const Key& key)
{
    const bool lighting = (key.flags & Key::kLighting) != 0;
    const bool needsColor = NeedsVertexColor(key);
    std::string out = "struct ffpMtlVProgInput\n{\n\tfloat4\tpos [[attribute(0)]];\n";
    int attribute = 1;
    if ((key.flags & Key::kConstantColor) == 0 && needsColor)
        out += "\tfloat4 color [[attribute(" + N(attribute++) + ")]];\n";
    if ((key.flags & Key::kHasNormals) != 0)
        out += "\tfloat3 normal [[attribute(" + N(attribute++) + ")]];\n";
    for (int unit = 0; unit < key.unitCount; ++unit)
        if (UsesTexture(key, unit))
            out += "\tfloat3 texcoord" + N(unit) + " [[attribute(" + N(attribute++) + ")]];\n";
    out += "};\n";

    out += "struct ffpMtlVProgOutput\n{\n\tfloat4\tscreen_pos [[position]];\n\tfloat4\tv_color;\n";
    AppendTexCoordMembers(out, key);
    out += "\tfloat\tpoint_sz [[point_size]];\n};\n\n";

    out +=
        "struct LightSourceParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tposition;\n\tfloat4\tatten;\n"
        "\tfloat3\tspotDirection;\n};\n"
        "struct MaterialParameters\n{\n\tfloat4\tdiffuse;\n\tfloat4\tspecular;\n\tfloat\tshininess;\n};\n\n";
    if (lighting)
        AppendLightingFunctions(out, (key.flags & Key::kSeparateSpecular) != 0);
    AppendUniformStruct(out, "ffpMtlVProgUniform", VertexUniformMembers());

    out += "vertex ffpMtlVProgOutput ffpMtlVProgMain(ffpMtlVProgInput mtl_i [[stage_in]], constant "
           "ffpMtlVProgUniform& mtl_u [[buffer(0)]])\n"
           "{\n"
           "\tffpMtlVProgOutput mtl_o;\n"
           "\tmtl_o.screen_pos = mtl_u.mvp * mtl_i.pos;\n"
           "\tmtl_o.point_sz = 1.0f;\n";
    bool eyePosition = lighting && key.lightCount > 0 && (key.flags & Key::kAllLightsDirectional) == 0;
    for (int unit = 0; unit < key.unitCount; ++unit)
        eyePosition = eyePosition || key.texGenModes[unit] == 1 || key.texGenModes[unit] == 4;
    if (eyePosition)
        out += "    float4 eyePosition  = mtl_u.mv * mtl_i.pos;\n";
    for (int unit = 0; unit < key.unitCount; ++unit)
        if (UsesTexture(key, unit))
            AppendTexCoordTransform(out, key, unit);
    if (needsColor)
        out += (key.flags & Key::kConstantColor) != 0 ? "\tfloat4 vertexColor = mtl_u.ff_color;\n"
                                                      : "\tfloat4 vertexColor = mtl_i.color;\n";
    if (lighting)
        AppendLighting(out, key);
    else
        out += "    mtl_o.v_color = vertexColor;\n";
    switch (key.fogMode)
    {
    case 1:
        out += "\tmtl_o.fogVar = float4(clamp (mtl_u.fogParams.z * mtl_o.screen_pos.z + mtl_u.fogParams.w, "
               "0.0, 1.0));\n";
        break;
    case 2:
        out += "\tfloat _patchFog = mtl_u.fogParams.y * mtl_o.screen_pos.z;\n"
               "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
        break;
    case 3:
        out += "\tfloat _patchFog = mtl_u.fogParams.x * mtl_o.screen_pos.z;\n"
               "\t_patchFog = _patchFog * _patchFog;\n"
               "\tmtl_o.fogVar = float4(clamp (exp2(-_patchFog), 0.0, 1.0));\n";
        break;
    default:
        break;
    }
    if (key.fogMode > 0)
        out += "\tmtl_o.fogVar.a = 1.0;\n"
               "\tmtl_o.fogColorPreMul = mtl_u.fogColor * (float4(1.0)-mtl_o.fogVar);\n";
    out += "\treturn mtl_o;\n};\n";
    return out;
}

// An argument in form 0 (RGBA), 1 (RGB) or 2 (alpha).
std::string Argument(int unit, int form, int modifier, int source)
{
    std::string text = "(";
    if (modifier == 2 || modifier == 3)
        text += "float4(1.0) - ";
    switch (source)
    {
    case 0:
        text += "prev";
        break;
    case 1:
        text += "texture";
        break;
    case 2:
        text += "mtl_u.textureEnvColor" + N(unit);
        break;
    case 3:
        text += "mtl_i.v_color";
        break;
    default:
        PrintConsole("Error: Unsupported combiner source %d\n", source);
        text += "float4(1.0)";
        break;
    }
    text += ")";
    static const char* const kColorSwizzles[3] = {".rgba", ".rgb", ".a"};
    static const char* const kAlphaSwizzles[3] = {".aaaa", ".aaa", ".a"};
    if (modifier == 1 || modifier == 3)
        text += kAlphaSwizzles[form];
    else if (modifier == 0 || modifier == 2)
        text += kColorSwizzles[form];
    return text;
}

void AppendCombinerStatement(std::string& out, int unit, uint32_t word, int form)
{
    static const char* const kTypes[3] = {"float4", "float3", "float"};
    static const char* const kTargets[3] = {"", ".rgb", ".a"};
    const Combiner c = Unpack(word);
    const std::string type = kTypes[form];
    auto arg = [&](int i, int inForm) { return Argument(unit, inForm, c.modifiers[i], c.sources[i]); };
    const std::string a0 = arg(0, form);
    const std::string a1 = arg(1, form);
    const std::string a2 = arg(2, form);
    std::string expression;
    switch (c.operation)
    {
    case 0:
        expression = a0;
        break;
    case 1:
        expression = a0 + " * " + a1;
        break;
    case 2:
        expression = "(" + a0 + " + " + a1 + ")";
        break;
    case 3:
        expression = "(" + a0 + " + " + a1 + " - " + type + "(0.5))";
        break;
    case 4:
        expression = "(" + a0 + " - " + a1 + ")";
        break;
    case 5:
        expression = "mix(" + a1 + ", " + a0 + ", " + arg(2, 2) + ")";
        break;
    case 6:
        if (form == 0)
            expression = type + "(float3(4.0 * dot(" + arg(0, 1) + " - float3(0.5), " + arg(1, 1) +
                         " - float3(0.5))), " + arg(0, 2) + ")";
        else
            expression =
                type + "(4.0* dot(" + arg(0, 1) + " - float3(0.5), " + arg(1, 1) + " - float3(0.5)))";
        break;
    case 7:
        expression = type + "(4.0 * dot(" + arg(0, 1) + " - float3(0.5), " + arg(1, 1) + " - float3(0.5)))";
        break;
    case 8:
        expression = "(" + a0 + " * " + a2 + " + " + a1 + ")";
        break;
    case 9:
        expression = "(" + a0 + " * " + a2 + " - " + a1 + ")";
        break;
    default:
        ErrorString("Error: Unknown combiner operation " + N(c.operation) + "\n");
        expression = type + "(1.0)";
        break;
    }
    out += std::string("        color") + kTargets[form] + " = " + expression;
    if (c.scale != 1)
        out += " * float(" + N(c.scale) + ".0)";
    out += ";\n";
}

std::string FragmentPart(const Key& key)
{
    std::string out = "struct ffpMtlFShaderInput\n{\n\tfloat4 v_color;\n";
    AppendTexCoordMembers(out, key);
    out += "};\n";
    out += "struct ffpMtlFShaderOutput\n{\n\tfloat4 fragData0 [[color(0)]];\n};\n";
    AppendUniformStruct(out, "ffpMtlFShaderUniform", FragmentUniformMembers());
    out += "fragment ffpMtlFShaderOutput ffpMtlFShaderMain(\n\tffpMtlFShaderInput mtl_i [[stage_in]],\n";
    for (int unit = 0; unit < key.unitCount; ++unit)
    {
        const std::string n = N(unit);
        out += std::string("\t") + (key.IsCube(unit) ? "texturecube<float>" : "texture2d<float>") + " tex" +
               n + " [[texture(" + n + ")]], sampler smp" + n + " [[sampler(" + n + ")]],\n";
    }
    out += "\tconstant ffpMtlFShaderUniform& mtl_u [[buffer(0)]]\n"
           ")\n"
           "{\n"
           "\tffpMtlFShaderOutput mtl_o;\n"
           "    float4 color = mtl_i.v_color;\n";
    for (int unit = 0; unit < key.unitCount; ++unit)
    {
        const std::string n = N(unit);
        out += "    {\n        /* Combiner " + n + " */\n";
        if (UsesTexture(key, unit))
        {
            const bool projected = key.texGenModes[unit] == 2 && !key.IsCube(unit);
            if (projected)
                out +=
                    "\tfloat2 texCoord" + n + " = mtl_i.texcoord" + n + ".xy / mtl_i.texcoord" + n + ".w;\n";
            out += "\t\tfloat4 texture = tex" + n + ".sample(smp" + n + ", " +
                   (projected ? "texCoord" : "mtl_i.texcoord") + n + "." + (key.IsCube(unit) ? "xyz" : "xy") +
                   ");\n";
        }
        out += std::string("\t\tfloat4 prev = ") + (unit == 0 ? "mtl_i.v_color" : "color") + ";\n";
        out += "\t\t(void)prev;\n";
        if (key.colorCombiners[unit] != key.alphaCombiners[unit])
        {
            AppendCombinerStatement(out, unit, key.colorCombiners[unit], 1);
            AppendCombinerStatement(out, unit, key.alphaCombiners[unit], 2);
        }
        else
            AppendCombinerStatement(out, unit, key.alphaCombiners[unit], 0);
        out += "    }\n";
    }
    if (key.fogMode > 0)
        out += "\tcolor = color * mtl_i.fogVar + mtl_i.fogColorPreMul;\n";
    // The fragment is discarded when the test fails: the operator is the failing comparison.
    static const char* const kFailing[8] = {nullptr, nullptr, " >= ", " != ", " > ", " <= ", " == ", " < "};
    if (key.alphaTest == 1)
        out += "        discard_fragment();\n";
    else if (key.alphaTest >= 2 && key.alphaTest <= 7)
        out += std::string("    if(color.a") + kFailing[key.alphaTest] +
               "mtl_u.alphaTestReference.a)\n        discard_fragment();\n";
    out += "\tmtl_o.fragData0 = color;\n\treturn mtl_o;\n};\n";
    return out;
}

constexpr const char* kSourceHeader = "#include <metal_stdlib>\nusing namespace metal;\n";

MetalFixedFunctionCaches& Caches()
{
    return GetMetalModuleState().fixedFunction;
}

std::unique_ptr<GpuProgramParameters> MakeLayout(const char* bufferName,
                                                 const std::vector<UniformMember>& members)
{
    auto params = std::make_unique<GpuProgramParameters>();
    const int buffer = params->AddConstantBuffer(bufferName, kMetalFixedFunctionUniformSize, 0);
    int offset = 0;
    for (const UniformMember& member : members)
    {
        if (std::strcmp(member.type, "float4x4") == 0)
        {
            params->AddMatrixParam(offset, GpuProgramParameters::kShaderParamFloat, member.builtin.c_str(), 4,
                                   4, buffer, nullptr);
            offset += 64;
        }
        else
        {
            params->AddVectorParam(offset, GpuProgramParameters::kShaderParamFloat, 4, member.builtin.c_str(),
                                   buffer, nullptr);
            offset += 16;
        }
    }
    params->MakeReady();
    return params;
}
} // namespace

std::string GenerateFixedFunctionSourceMetal(const FixedFunctionProgramKey& key)
{
    return std::string(kSourceHeader) + "\n\n/* Vertex Program */\n\n" + VertexPart(key) +
           "\n\n/* Fragment Shader */\n\n" + FragmentPart(key);
}

std::string GenerateFixedFunctionVertexSourceMetal(const FixedFunctionProgramKey& key)
{
    return kSourceHeader + VertexPart(key);
}

std::string GenerateFixedFunctionFragmentSourceMetal(const FixedFunctionProgramKey& key)
{
    return kSourceHeader + FragmentPart(key);
}

void GetFixedFunctionProgramsMetal(const FixedFunctionProgramKey& key, GpuProgramMetal** vertex,
                                   GpuProgramMetal** fragment)
{
    MetalFixedFunctionCaches& caches = Caches();
    auto v = caches.vertex.find(key);
    auto f = caches.fragment.find(key);
    if (v == caches.vertex.end() && f == caches.fragment.end())
    {
        // One compile serves both new programs.
        MetalLibrary* library = CompileMetalLibrary(GenerateFixedFunctionSourceMetal(key));
        v = caches.vertex.emplace(key, CreateFixedFunctionProgramMetal(kShaderVertex, library, kVertexEntry))
                .first;
        f = caches.fragment
                .emplace(key, CreateFixedFunctionProgramMetal(kShaderFragment, library, kFragmentEntry))
                .first;
        MetalRelease(library);
    }
    else if (v == caches.vertex.end())
        v = caches.vertex
                .emplace(key, CreateFixedFunctionProgramMetal(
                                  kShaderVertex, GenerateFixedFunctionVertexSourceMetal(key), kVertexEntry))
                .first;
    else if (f == caches.fragment.end())
        f = caches.fragment
                .emplace(key, CreateFixedFunctionProgramMetal(kShaderFragment,
                                                              GenerateFixedFunctionFragmentSourceMetal(key),
                                                              kFragmentEntry))
                .first;
    *vertex = v->second;
    *fragment = f->second;
}

const GpuProgramParameters& GetFixedFunctionLayoutMetal(int stage)
{
    const int index = stage == kShaderVertex ? kShaderVertex : kShaderFragment;
    std::unique_ptr<GpuProgramParameters>& layout = Caches().layouts[index];
    if (!layout)
        layout = index == kShaderVertex ? MakeLayout("ffpMtlVProgUniform", VertexUniformMembers())
                                        : MakeLayout("ffpMtlFShaderUniform", FragmentUniformMembers());
    return *layout;
}

size_t GetFixedFunctionProgramCountMetal(int stage)
{
    return stage == kShaderVertex ? Caches().vertex.size() : Caches().fragment.size();
}

MetalFixedFunctionCaches::~MetalFixedFunctionCaches()
{
    for (auto& entry : vertex)
        delete entry.second;
    for (auto& entry : fragment)
        delete entry.second;
}

void GfxDeviceMetal::InstallFixedFunctionPrograms()
{
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    GetFixedFunctionProgramsMetal(BuildFixedFunctionProgramKey(GetFixedFunctionState(), m_Channels), &vertex,
                                  &fragment);
    m_Programs[kShaderVertex] = vertex;
    m_Programs[kShaderFragment] = fragment;
    const GpuProgramParameters& vertexLayout = GetFixedFunctionLayoutMetal(kShaderVertex);
    const GpuProgramParameters& fragmentLayout = GetFixedFunctionLayoutMetal(kShaderFragment);
    m_Params[kShaderVertex] = &vertexLayout;
    m_Params[kShaderFragment] = &fragmentLayout;
    m_ConstantBuffer.BeginBlock();
    m_ConstantBuffer.AddSection(kShaderVertex, kMetalFixedFunctionUniformSize);
    m_ConstantBuffer.AddSection(kShaderFragment, kMetalFixedFunctionUniformSize);
    m_ConstantBuffer.AlignBlock();
    for (int unit = 0; unit < m_ActiveUnits && unit < kMetalFixedFunctionUnits; ++unit)
        std::memcpy(m_BuiltinParamValues.GetVector(kShaderVecFFTextureEnvColor0 + unit), m_Units[unit].color,
                    16);
    if (m_Lighting)
    {
        static const int kMaterialVectors[5] = {kShaderVecFFMaterialAmbient, kShaderVecFFMaterialDiffuse,
                                                kShaderVecFFMaterialSpecular, kShaderVecFFMaterialEmission,
                                                kShaderVecFFMaterialShininess};
        for (int i = 0; i < 5; ++i)
            std::memcpy(m_BuiltinParamValues.GetVector(kMaterialVectors[i]), m_Material[i], 16);
    }
    if (vertex != nullptr)
        vertex->Apply(vertexLayout, nullptr);
    if (fragment != nullptr)
        fragment->Apply(fragmentLayout, nullptr);
}
