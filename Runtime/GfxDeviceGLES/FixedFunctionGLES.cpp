#include "Runtime/GfxDeviceGLES/FixedFunctionGLES.h"

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

FixedFunctionKeyGLES::FixedFunctionKeyGLES()
{
    std::fill(colorCombiners, colorCombiners + kMaxFixedFunctionUnitsGLES, 0xFFFFFFFFu);
    std::fill(alphaCombiners, alphaCombiners + kMaxFixedFunctionUnitsGLES, 0xFFFFFFFFu);
}

namespace
{
// Per-unit fields of the units in use: texgen mode (signed), colour then alpha combiner.
bool UnitsLess(const FixedFunctionKeyGLES& a, const FixedFunctionKeyGLES& b)
{
    for (int i = 0; i < a.unitCount; ++i)
    {
        const auto left =
            std::make_tuple(static_cast<int32_t>(a.texGenModes[i]), a.colorCombiners[i], a.alphaCombiners[i]);
        const auto right =
            std::make_tuple(static_cast<int32_t>(b.texGenModes[i]), b.colorCombiners[i], b.alphaCombiners[i]);
        if (left != right)
            return left < right;
    }
    return false;
}
} // namespace

bool FixedFunctionVertexKeyLess::operator()(const FixedFunctionKeyGLES& a,
                                            const FixedFunctionKeyGLES& b) const
{
    const auto left =
        std::tie(a.lightTypes, a.texCoordFlags, a.cubeUnits, a.unitCount, a.lightCount, a.fogMode, a.flags);
    const auto right =
        std::tie(b.lightTypes, b.texCoordFlags, b.cubeUnits, b.unitCount, b.lightCount, b.fogMode, b.flags);
    return left != right ? left < right : UnitsLess(a, b);
}

bool FixedFunctionFragmentKeyLess::operator()(const FixedFunctionKeyGLES& a,
                                              const FixedFunctionKeyGLES& b) const
{
    const auto left = std::tie(a.cubeUnits, a.unitCount, a.fogMode, a.alphaFunction);
    const auto right = std::tie(b.cubeUnits, b.unitCount, b.fogMode, b.alphaFunction);
    return left != right ? left < right : UnitsLess(a, b);
}

bool FixedFunctionProgramKeyLess::operator()(const FixedFunctionKeyGLES& a,
                                             const FixedFunctionKeyGLES& b) const
{
    const auto left = std::tie(a.lightTypes, a.texCoordFlags, a.cubeUnits, a.unitCount, a.lightCount,
                               a.fogMode, a.alphaFunction, a.flags);
    const auto right = std::tie(b.lightTypes, b.texCoordFlags, b.cubeUnits, b.unitCount, b.lightCount,
                                b.fogMode, b.alphaFunction, b.flags);
    return left != right ? left < right : UnitsLess(a, b);
}

FixedFunctionKeyGLES BuildFixedFunctionKey(const GlesStateCache& state, int fogMode, bool hasColorChannel,
                                           bool points, bool vendorAlphaTest)
{
    FixedFunctionKeyGLES key;
    if (state.lightingEnabled)
    {
        key.flags |= FixedFunctionKeyGLES::kLighting;
        key.lightCount = static_cast<uint8_t>(std::clamp(state.lightCount, 0, 8));
        bool allDirectional = true;
        for (int i = 0; i < key.lightCount; ++i)
        {
            const uint32_t kind = static_cast<uint32_t>(state.lightKinds[i]) & 0xFu;
            key.lightTypes = (key.lightTypes & ~(0xFu << (4 * i))) | kind << (4 * i);
            allDirectional = allDirectional && kind == 1;
        }
        if (allDirectional)
            key.flags |= FixedFunctionKeyGLES::kAllLightsDirectional;
        if (state.separateSpecular)
            key.flags |= FixedFunctionKeyGLES::kSpecular;
        if (state.colorMaterial == 1)
            key.flags |= FixedFunctionKeyGLES::kColorMaterialEmission;
        else if (state.colorMaterial == 2)
            key.flags |= FixedFunctionKeyGLES::kColorMaterialAmbientDiffuse;
        else if (state.colorMaterial != 0)
            ErrorString("Unsupported color material mode");
    }
    if (!hasColorChannel)
        key.flags |= FixedFunctionKeyGLES::kNoVertexColors;
    if (points)
        key.flags |= FixedFunctionKeyGLES::kPoints;
    key.unitCount = static_cast<uint8_t>(std::clamp(state.unitsInUse, 0, kMaxFixedFunctionUnitsGLES));
    for (int i = 0; i < key.unitCount; ++i)
    {
        const TextureUnitCache& unit = state.textures[i];
        if (unit.texDim == kTexDimCUBE)
            key.cubeUnits |= static_cast<uint8_t>(1u << i);
        key.colorCombiners[i] = unit.colorCombiner;
        key.alphaCombiners[i] = unit.alphaCombiner;
        key.texGenModes[i] = static_cast<uint32_t>(std::max(unit.texGen, 0));
        if (unit.texGen > 0 || !unit.identityMatrix)
            key.texCoordFlags |= 1u << (2 * i);
        if (unit.projected)
            key.texCoordFlags |= 1u << (2 * i + 1);
    }
    key.fogMode = static_cast<int8_t>(std::clamp(fogMode, 0, 3));
    const int function = state.alphaFunc;
    key.alphaFunction = vendorAlphaTest || function == 0 || function == 8 || function == 255
                            ? 0
                            : static_cast<int8_t>(function);
    return key;
}

namespace
{
constexpr const char* kIndent = "    ";
constexpr const char* kMVP = "glstate_matrix_mvp";
constexpr const char* kModelView = "glstate_matrix_modelview0";
constexpr const char* kInvTransModelView = "glstate_matrix_invtrans_modelview0";
constexpr const char* kTextureMatrix = "glstate_matrix_texture";

bool AnyTexGen(const FixedFunctionKeyGLES& key, uint32_t mode)
{
    for (int i = 0; i < key.unitCount; ++i)
        if (key.texGenModes[i] == mode)
            return true;
    return false;
}

struct Operand
{
    int source;
    int modifier;
};

// "(" [one minus] source ")" and the swizzle of the part (0 whole, 1 colour, 2 alpha).
std::string PrintOperand(const Operand& operand, int part, int unit)
{
    std::string text = "(";
    if (operand.modifier == 2 || operand.modifier == 3)
        text += "vec4(1.0) - ";
    switch (operand.source)
    {
    case 0:
        text += "prev";
        break;
    case 1:
        text += "texture";
        break;
    case 2:
        text += "_glesTextureEnvColor" + std::to_string(unit);
        break;
    default:
        text += "v_color";
        break;
    }
    text += ")";
    static const char* const kColorSwizzle[] = {".rgba", ".rgb", ".a"};
    static const char* const kAlphaSwizzle[] = {".aaaa", ".aaa", ".a"};
    if (operand.modifier == 0 || operand.modifier == 2)
        text += kColorSwizzle[part];
    else if (operand.modifier == 1 || operand.modifier == 3)
        text += kAlphaSwizzle[part];
    return text;
}

void AppendCombinerLine(std::string& out, int unit, uint32_t word, int part)
{
    const Operand b{static_cast<int>(word & 3), static_cast<int>(word >> 2 & 0x3F)};
    const Operand a{static_cast<int>(word >> 16 & 3), static_cast<int>(word >> 18 & 0x3F)};
    const int scale = static_cast<int>(word >> 24 & 0xFF);
    // Two-operand interpolation blends by the previous result's alpha.
    Operand c{0, 1};
    int operation = static_cast<int>(word >> 8 & 0xFF);
    if (word & 0x8000u)
    {
        c.source = static_cast<int>(word >> 8 & 3);
        c.modifier = 1 + 2 * static_cast<int>(word >> 11 & 1) + 4 * static_cast<int>(word >> 12 & 1);
        static const int kThreeOperand[] = {5, 8, 5, 9};
        const int form = static_cast<int>(word >> 13 & 3);
        if (form == 2)
            ErrorString("Combiner function not supported by OpenGLES, defaulting to LERP!");
        operation = kThreeOperand[form];
    }
    if (operation == 6 || operation == 7)
    {
        if (part == 2)
            return;
        part = 0;
    }
    static const char* const kTypes[] = {"vec4", "vec3", "float"};
    const std::string type = kTypes[part];
    const std::string A = PrintOperand(a, part, unit);
    const std::string B = PrintOperand(b, part, unit);
    std::string expression;
    switch (operation)
    {
    case 0:
        expression = A;
        break;
    case 1:
        expression = A + " * " + B;
        break;
    case 2:
        expression = "(" + A + " + " + B + ")";
        break;
    case 3:
        expression = "(" + A + " + " + B + " - " + type + "(0.5)" + ")";
        break;
    case 4:
        expression = "(" + A + " - " + B + ")";
        break;
    case 5:
        expression = "mix(" + B + ", " + A + ", " + PrintOperand(c, 2, unit) + ")";
        break;
    case 6:
        expression = "vec4(vec3(4.0 * dot(" + PrintOperand(a, 1, unit) + " - vec3(0.5), " +
                     PrintOperand(b, 1, unit) + " - vec3(0.5))), " + PrintOperand(a, 2, unit) + ")";
        break;
    case 7:
        expression = "vec4(4.0 * dot(" + PrintOperand(a, 1, unit) + " - vec3(0.5), " +
                     PrintOperand(b, 1, unit) + " - vec3(0.5)))";
        break;
    case 8:
        expression = "(" + A + " * " + PrintOperand(c, part, unit) + " + " + B + ")";
        break;
    case 9:
        expression = "(" + A + " * " + PrintOperand(c, part, unit) + " - " + B + ")";
        break;
    default:
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Error: Unsupported combiner operation %d\n", operation);
        ErrorString(message);
        expression = type + "(1.0)";
    }
    }
    static const char* const kTargets[] = {"", ".rgb", ".a"};
    out += "        color";
    out += kTargets[part];
    out += " = " + expression;
    if (scale != 1)
        out += " * float(" + std::to_string(scale) + ".0)";
    out += ";\n";
}

void AppendLightingFunctions(std::string& out, const FixedFunctionKeyGLES& key, const std::string& diffuse)
{
    out += "\nvec3 direction(vec4 from, vec4 to)\n{\n    return (to.xyz * from.w - from.xyz * to.w);\n}\n";
    out += "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 "
           "vertexColor)\n"
           "{\n    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);\n";
    out += "    vec3 color = NdotL * " + diffuse + ".rgb * light.diffuse.rgb;\n";
    if (key.flags & FixedFunctionKeyGLES::kSpecular)
        out +=
            "    if (NdotL > 0.0)\n    {\n        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));\n"
            "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);\n"
            "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
            "light.diffuse.rgb;\n    }\n";
    out += "    return color;\n}\n";
    out += "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)\n{\n"
           "    vec3 dirToLight = light.position.xyz;\n"
           "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
    const char* pointStart = "    vec3 dirToLight = direction(eyePosition, light.position);\n"
                             "    float distSqr = dot(dirToLight, dirToLight);\n"
                             "    float att = 1.0 / (1.0 + light.atten.z * distSqr);\n"
                             "    dirToLight *= inversesqrt(distSqr);\n";
    out += "\nvec3 computePointLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
           "vertexColor)\n{\n";
    out += pointStart;
    out +=
        "    return clamp(att * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);\n}\n";
    out += "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
           "vertexColor)\n{\n";
    out += pointStart;
    out +=
        "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);\n"
        "    float spotAtt = (rho - light.atten.x) * light.atten.y;\n"
        "    spotAtt = clamp(spotAtt, 0.0, 1.0);\n"
        "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, "
        "1.0);\n}\n";
}

// The vertex shader's texture coordinate outputs: each unit's coordinate through its matrix,
// generated (sphere map, object space, reflection) or passed on.
void AppendTexCoordOutputs(std::string& s, const FixedFunctionKeyGLES& key)
{
    for (int j = 0; j < key.unitCount; ++j)
    {
        const std::string n = std::to_string(j);
        const std::string t = kTextureMatrix + n;
        const std::string coord = "_glesMultiTexCoord" + n;
        if (key.IsCube(j))
        {
            s += "    v_texCoord" + n + " = vec3(" + t + " * " + coord + ");\n";
            if (key.texGenModes[j] == 4)
                s += "{\n    vec3 n = v_texCoord" + n + ".xyz;\n    v_texCoord" + n +
                     " = reflect(eyePosition.xyz * eyePosition.w, n);\n}\n";
        }
        else if (key.texGenModes[j] == 1)
        {
            s += std::string("{\n    vec3 n = vec3(") + kInvTransModelView + " * " + coord + ");\n";
            s += "    vec3 refl = reflect(normalize(eyePosition.xyz), normalize(n)) + vec3(0,0,1);\n"
                 "    float m = 1.0 / (2.0 * sqrt(dot(refl, refl)));\n"
                 "    vec2 texCoord = refl.xy * m + vec2(0.5, 0.5);\n";
            s += "    v_texCoord" + n + " = vec2(" + t + " * vec4(texCoord, 0,0));\n}\n";
        }
        else if (key.texGenModes[j] == 2)
            s += "    v_texGenObjCoord" + n + " = (" + t + " * " + coord + ").xyzw;\n";
        else if (key.NeedsMatrix(j))
        {
            s += "    vec4 tmpTexCoord" + n + " = (" + t + " * " + coord + ").xyzw;\n";
            if (key.Projected(j))
                s += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy / tmpTexCoord" + n + ".w;\n";
            else
                s += "    v_texCoord" + n + " = tmpTexCoord" + n + ".xy;\n";
        }
        else
            s += "    v_texCoord" + n + " = " + coord + ".xy;\n";
    }
}

// The vertex shader's lit colour: emission and ambient, then each light by its type.
void AppendVertexLighting(std::string& s, const FixedFunctionKeyGLES& key, const std::string& emission,
                          const std::string& ambient, const std::string& diffuse)
{
    s +=
        "    vec3 color        = " + emission + ".rgb + " + ambient + ".rgb * _glesLightModel.ambient.rgb;\n";
    if (key.lightCount > 0)
        s += "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);\n";
    for (int j = 0; j < std::min<int>(key.lightCount, 4); ++j)
    {
        const std::string n = std::to_string(j);
        const std::string light = "light" + n;
        s += "    LightSourceParameters " + light + ";\n";
        s += "    " + light + ".diffuse = zemra_LightColor" + n + ";\n";
        s += "    " + light + ".position = zemra_LightPosition" + n + ";\n";
        s += "    " + light + ".spotDirection = zemra_SpotDirection" + n + ".xyz;\n";
        s += "    " + light + ".atten = zemra_LightAtten" + n + ";\n";
        const int type = key.LightType(j);
        if (type == 1)
            s += "    color += computeDirLight(" + light + ", eyeNormal, vertexColor);\n";
        else if (type == 0)
            s += "    color += computeSpotLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
        else
            s += "    color += computePointLight(" + light + ", eyePosition, eyeNormal, vertexColor);\n";
    }
    s += "    float alpha = " + diffuse + ".a;\n";
    s += "    v_color = vec4(color, alpha);\n";
}

// The vertex shader's lighting declarations: the light model, the material and, with lights,
// the light records, their values and the lighting functions.
void AppendLightingDeclarations(std::string& s, const FixedFunctionKeyGLES& key, const std::string& diffuse)
{
    s += "struct LightModelParameters {\n    vec4 ambient;\n};\n";
    s += "struct MaterialParameters {\n    vec4 emission;\n    vec4 ambient;\n    vec4 diffuse;\n"
         "    vec4 specular;\n    float shininess;\n};\n";
    s += "uniform LightModelParameters _glesLightModel;\n";
    s += "uniform MaterialParameters _glesFrontMaterial;\n";
    if (key.lightCount > 0)
    {
        s += "struct LightSourceParameters {\n    vec4 diffuse;\n    vec4 position;\n"
             "    vec3 spotDirection;\n    vec4 atten;\n};\n";
        s += "uniform vec4 glstate_lightmodel_ambient;\n";
        for (int light = 0; light < 4; ++light)
            for (const char* name :
                 {"zemra_LightColor", "zemra_LightPosition", "zemra_SpotDirection", "zemra_LightAtten"})
                s += std::string("uniform vec4 ") + name + std::to_string(light) + ";\n";
        s += "uniform mat3 _glesNormalMatrix;\n";
        AppendLightingFunctions(s, key, diffuse);
    }
}

// The texture coordinate inputs and outputs of every unit, and the texture matrices the units
// that need one read.
void AppendTexCoordDeclarations(std::string& s, const FixedFunctionKeyGLES& key, const std::string& in,
                                const std::string& out, const std::string& decl, bool blocks)
{
    bool anyMatrix = false;
    for (int j = 0; j < key.unitCount; ++j)
    {
        const std::string n = std::to_string(j);
        s += in + (key.NeedsMatrix(j) ? "highp" : "mediump") + " vec4 _glesMultiTexCoord" + n + ";\n";
        if (key.IsCube(j))
            s += out + "highp vec3 v_texCoord" + n + ";\n";
        else if (key.texGenModes[j] == 2)
            s += out + "highp vec4 v_texGenObjCoord" + n + ";\n";
        else
            s += out + "mediump vec2 v_texCoord" + n + ";\n";
        anyMatrix = anyMatrix || key.NeedsMatrix(j);
    }
    if (!anyMatrix)
        return;
    if (blocks)
        s += "uniform _ffUVTransform {\n";
    for (int k = 0; k < key.unitCount; ++k)
        if (key.NeedsMatrix(k))
            s += decl + "highp mat4 " + kTextureMatrix + std::to_string(k) + ";\n";
    if (blocks)
        s += "};\n";
}

// The fog factor of the vertex (1 linear, 2 exponential, 3 exponential squared) and the fog
// colour it leaves.
void AppendFogOutputs(std::string& s, int fogMode)
{
    if (fogMode == 3)
        s += "    float _patchFog = _glesFogParams.x * gl_Position.z;\n    _patchFog = _patchFog * "
             "_patchFog;\n";
    else if (fogMode == 2)
        s += "    float _patchFog = _glesFogParams.y * gl_Position.z;\n";
    if (fogMode == 2 || fogMode == 3)
        s += "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n";
    else if (fogMode == 1)
        s += "    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); "
             "_glesFogVar.a = 1.0;\n";
    if (fogMode > 0)
        s += "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n";
}
} // namespace

std::string GenerateFixedFunctionVertexShader(const FixedFunctionKeyGLES& key, int version)
{
    const bool modern = version >= 300;
    const bool blocks = modern;
    const std::string in = modern ? "in " : "attribute ";
    const std::string out = modern ? "out " : "varying ";
    const std::string decl = blocks ? " " : "uniform ";
    const bool lighting = (key.flags & FixedFunctionKeyGLES::kLighting) != 0;
    const bool eyePosition =
        (lighting && key.lightCount > 0 && !(key.flags & FixedFunctionKeyGLES::kAllLightsDirectional)) ||
        AnyTexGen(key, 1) || AnyTexGen(key, 4);
    const std::string diffuse = key.flags & FixedFunctionKeyGLES::kColorMaterialAmbientDiffuse
                                    ? "vertexColor"
                                    : "_glesFrontMaterial.diffuse";
    const std::string ambient = key.flags & FixedFunctionKeyGLES::kColorMaterialAmbientDiffuse
                                    ? "vertexColor"
                                    : "_glesFrontMaterial.ambient";
    const std::string emission = key.flags & FixedFunctionKeyGLES::kColorMaterialEmission
                                     ? "vertexColor"
                                     : "_glesFrontMaterial.emission";

    std::string s;
    if (modern)
        s += "#version " + std::to_string(version) + " es\n";
    if (blocks)
        s += "uniform _ffTransform {\n";
    s += std::string(kIndent) + decl + "highp mat4 " + kMVP + ";\n";
    if (eyePosition)
        s += std::string(kIndent) + decl + "highp mat4 " + kModelView + ";\n";
    if (AnyTexGen(key, 1))
        s += std::string(kIndent) + decl + "highp mat4 " + kInvTransModelView + ";\n";
    if (blocks)
        s += "};\n";
    s += in + "highp vec4 _glesVertex;\n";
    s += in + "mediump vec3 _glesNormal;\n";
    if (key.flags & FixedFunctionKeyGLES::kNoVertexColors)
        s += "uniform lowp vec4 _glesFFColor;\n";
    else
        s += in + "lowp vec4 _glesColor;\n";
    s += out + "lowp vec4 v_color;\n";
    if (key.fogMode > 0)
    {
        s += "uniform highp vec4 _glesFogParams;\n";
        s += "uniform lowp vec4 _glesFogColor;\n";
        s += out + "lowp vec4 _glesFogColorPreMul;\n";
        s += out + "lowp vec4 _glesFogVar;\n";
    }
    AppendTexCoordDeclarations(s, key, in, out, decl, blocks);
    if (lighting)
        AppendLightingDeclarations(s, key, diffuse);

    s += "\nvoid main()\n{\n";
    s += std::string("    gl_Position = ") + kMVP + " * _glesVertex;\n";
    if (key.flags & FixedFunctionKeyGLES::kPoints)
        s += "    gl_PointSize = 1.0;\n";
    s += key.flags & FixedFunctionKeyGLES::kNoVertexColors ? "    vec4 vertexColor = _glesFFColor;\n"
                                                           : "    vec4 vertexColor = _glesColor;\n";
    if (eyePosition)
        s += std::string("    highp vec4 eyePosition  = ") + kModelView + " * _glesVertex;\n";
    AppendTexCoordOutputs(s, key);
    AppendFogOutputs(s, key.fogMode);
    if (lighting)
        AppendVertexLighting(s, key, emission, ambient, diffuse);
    else
        s += "    v_color = vertexColor;\n";
    s += "}\n";
    return s;
}

std::string GenerateFixedFunctionFragmentShader(const FixedFunctionKeyGLES& key, int version)
{
    const bool modern = version >= 300;
    const std::string in = modern ? "in " : "varying ";
    const std::string output = modern ? "_glesFragColor" : "gl_FragColor";
    const bool alphaTest = key.alphaFunction != 0 && key.alphaFunction != 8;
    std::string s;
    if (modern)
        s += "#version " + std::to_string(version) + " es\n";
    s += in + "lowp vec4 v_color;\n";
    if (alphaTest)
        s += "uniform lowp float _glesAlphaTestReference;\n";
    if (key.fogMode > 0)
    {
        s += in + "lowp vec4 _glesFogColorPreMul;\n";
        s += in + "lowp vec4 _glesFogVar;\n";
    }
    for (int i = 0; i < key.unitCount; ++i)
    {
        const std::string n = std::to_string(i);
        if (key.IsCube(i))
        {
            s += in + "highp vec3 v_texCoord" + n + ";\n";
            s += "uniform samplerCube u_sampler" + n + ";\n";
        }
        else
        {
            s += in + (key.texGenModes[i] == 2 ? "highp vec4 v_texGenObjCoord" : "mediump vec2 v_texCoord") +
                 n + ";\n";
            s += "uniform sampler2D u_sampler" + n + ";\n";
        }
        s += "uniform lowp vec4 _glesTextureEnvColor" + n + ";\n";
    }
    if (modern)
        s += "out lowp vec4 _glesFragColor;\n";
    s += "\nvoid main()\n{\n    lowp vec4 color = v_color;\n";
    for (int i = 0; i < key.unitCount; ++i)
        if (!key.IsCube(i) && key.texGenModes[i] == 2)
        {
            const std::string n = std::to_string(i);
            s += "\thighp vec2 v_texCoord" + n + " = v_texGenObjCoord" + n + ".xy / v_texGenObjCoord" + n +
                 ".w;\n";
        }
    for (int i = 0; i < key.unitCount; ++i)
    {
        const std::string n = std::to_string(i);
        s += "    {\n        /* Combiner " + n + " */\n";
        const char* sampler = modern ? "texture" : key.IsCube(i) ? "textureCube" : "texture2D";
        s += std::string("        lowp vec4 texture = ") + sampler + "(u_sampler" + n + ", v_texCoord" + n +
             ");\n";
        s += std::string("        lowp vec4 prev = ") + (i > 0 ? "color" : "v_color") + ";\n";
        if (key.colorCombiners[i] == key.alphaCombiners[i])
            AppendCombinerLine(s, i, key.colorCombiners[i], 0);
        else
        {
            AppendCombinerLine(s, i, key.colorCombiners[i], 1);
            AppendCombinerLine(s, i, key.alphaCombiners[i], 2);
        }
        s += "    }\n";
    }
    if (key.fogMode > 0)
        s += std::string(kIndent) + output + " = color * _glesFogVar + _glesFogColorPreMul;\n";
    else
        s += std::string(kIndent) + output + " = color;\n";
    if (alphaTest)
    {
        static const char* const kNegated[] = {"", "", ">=", "!=", ">", "<=", "==", "<"};
        if (key.alphaFunction != 1)
            s += std::string("    if (color.a ") + kNegated[key.alphaFunction] + "_glesAlphaTestReference)\n";
        s += "        discard;\n";
    }
    s += "}\n";
    return s;
}

FixedFunctionProgramGLES::FixedFunctionProgramGLES(GfxDeviceGLES& device, GLuint vertexShader,
                                                   GLuint fragmentShader, const std::string& vertexText)
    : m_Device(device)
{
    GLApi& gl = device.GL();
    GLuint program = gl.CreateProgram();
    BindGlslAttributeLocations(device, program, vertexText);
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader);
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_FALSE)
    {
        PrintGlslLog(gl, program, 2, nullptr);
        gl.DeleteProgram(program);
        return;
    }
    m_Program = program;
    device.UseProgramCached(program);
    EnumerateGlslUniforms(device, program, m_Params, false);
    for (int unit = 0; unit < kMaxFixedFunctionUnitsGLES; ++unit)
    {
        const std::string name = "u_sampler" + std::to_string(unit);
        const GLint location = gl.GetUniformLocation(program, name.c_str());
        if (location >= 0)
            gl.Uniform1i(location, unit);
    }
    CreateGlslConstantBuffers(device, m_Params);
    m_Cache.Create(&m_Params, -1, -1);
}

FixedFunctionProgramGLES::~FixedFunctionProgramGLES()
{
    if (m_Program)
        m_Device.GL().DeleteProgram(m_Program);
}

void FixedFunctionProgramGLES::Apply()
{
    if (!m_Program)
        return;
    m_Device.UseProgramCached(m_Program);
    const BuiltinShaderParamValues& builtins = m_Device.GetBuiltinParamValues();
    for (const GpuProgramParameters::ValueParameter& param : m_Params.GetValueParams())
    {
        if (param.m_RowCount != 1 || param.m_ArraySize != 1 ||
            !FastPropertyName::IsBuiltinVector(param.m_Name) ||
            FastPropertyName::BuiltinIndex(param.m_Name) >= kBuiltinVectorCount)
            continue;
        const float* value = builtins.GetVector(FastPropertyName::BuiltinIndex(param.m_Name));
        m_Cache.SetUniform(m_Device.GL(), param.m_ColCount, false, param.m_Index, value);
    }
}

FixedFunctionProgramGLES& FixedFunctionCachesGLES::GetProgram(const FixedFunctionKeyGLES& key)
{
    auto found = m_Programs.find(key);
    if (found != m_Programs.end())
        return *found->second;
    GLApi& gl = m_Device.GL();
    const int version = m_Device.IsGLES30() ? 300 : 200;
    const std::string vertexText = GenerateFixedFunctionVertexShader(key, version);
    auto vertex = m_VertexShaders.find(key);
    if (vertex == m_VertexShaders.end())
    {
        const GLuint shader = gl.CreateShader(GL_VERTEX_SHADER);
        // A failure's log is printed; the link below fails then, and the program says so.
        (void)CompileGlslShaderOrPrint(gl, shader, 0, vertexText).HasValue();
        vertex = m_VertexShaders.emplace(key, shader).first;
    }
    auto fragment = m_FragmentShaders.find(key);
    if (fragment == m_FragmentShaders.end())
    {
        const GLuint shader = gl.CreateShader(GL_FRAGMENT_SHADER);
        (void)CompileGlslShaderOrPrint(gl, shader, 1, GenerateFixedFunctionFragmentShader(key, version))
            .HasValue();
        fragment = m_FragmentShaders.emplace(key, shader).first;
    }
    auto program =
        std::make_unique<FixedFunctionProgramGLES>(m_Device, vertex->second, fragment->second, vertexText);
    return *m_Programs.emplace(key, std::move(program)).first->second;
}

void FixedFunctionCachesGLES::Release()
{
    m_Programs.clear();
    GLApi& gl = m_Device.GL();
    for (const auto& entry : m_VertexShaders)
        gl.DeleteShader(entry.second);
    for (const auto& entry : m_FragmentShaders)
        gl.DeleteShader(entry.second);
    m_VertexShaders.clear();
    m_FragmentShaders.clear();
}
