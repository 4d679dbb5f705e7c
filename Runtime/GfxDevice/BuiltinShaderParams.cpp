#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* kDeviceMatrixNames[kBuiltinDeviceMatrixCount] = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0",
    "glstate_matrix_texture1",
    "glstate_matrix_texture2",
    "glstate_matrix_texture3",
    "glstate_matrix_texture4",
    "glstate_matrix_texture5",
    "glstate_matrix_texture6",
    "glstate_matrix_texture7",
    "_glesNormalMatrix",
};

constexpr const char* kScaleNames[kBuiltinScaleCount] = {"zemra_Scale"};

constexpr const char* kVectorNames[kBuiltinVectorCount] = {
    "zemra_LightColor0",
    "zemra_LightColor1",
    "zemra_LightColor2",
    "zemra_LightColor3",
    "zemra_LightColor4",
    "zemra_LightColor5",
    "zemra_LightColor6",
    "zemra_LightColor7",
    "zemra_LightPosition0",
    "zemra_LightPosition1",
    "zemra_LightPosition2",
    "zemra_LightPosition3",
    "zemra_LightPosition4",
    "zemra_LightPosition5",
    "zemra_LightPosition6",
    "zemra_LightPosition7",
    "zemra_SpotDirection0",
    "zemra_SpotDirection1",
    "zemra_SpotDirection2",
    "zemra_SpotDirection3",
    "zemra_SpotDirection4",
    "zemra_SpotDirection5",
    "zemra_SpotDirection6",
    "zemra_SpotDirection7",
    "zemra_LightAtten0",
    "zemra_LightAtten1",
    "zemra_LightAtten2",
    "zemra_LightAtten3",
    "zemra_LightAtten4",
    "zemra_LightAtten5",
    "zemra_LightAtten6",
    "zemra_LightAtten7",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "_LightPositionRange",
    "zemra_Ambient",
    "zemra_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "zemra_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "zemra_ShadowSplitSpheres0",
    "zemra_ShadowSplitSpheres1",
    "zemra_ShadowSplitSpheres2",
    "zemra_ShadowSplitSpheres3",
    "zemra_ShadowSplitSqRadii",
    "zemra_ShadowFadeCenterAndType",
    "zemra_SHAr",
    "zemra_SHAg",
    "zemra_SHAb",
    "zemra_SHBr",
    "zemra_SHBg",
    "zemra_SHBb",
    "zemra_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "zemra_DeltaTime",
    "zemra_4LightPosX0",
    "zemra_4LightPosY0",
    "zemra_4LightPosZ0",
    "zemra_4LightAtten0",
    "zemra_LightmapST",
    "zemra_FogStart",
    "zemra_FogEnd",
    "zemra_FogDensity",
    "zemra_FogColor",
    "zemra_ColorSpaceGrey",
    "zemra_NPOTScale",
    "zemra_CameraWorldClipPlanes0",
    "zemra_CameraWorldClipPlanes1",
    "zemra_CameraWorldClipPlanes2",
    "zemra_CameraWorldClipPlanes3",
    "zemra_CameraWorldClipPlanes4",
    "zemra_CameraWorldClipPlanes5",
    "white_TexelSize",
    "black_TexelSize",
    "red_TexelSize",
    "gray_TexelSize",
    "grey_TexelSize",
    "grayscaleRamp_TexelSize",
    "greyscaleRamp_TexelSize",
    "bump_TexelSize",
    "lightmap_TexelSize",
    "zemra_Lightmap_TexelSize",
    "zemra_LightmapInd_TexelSize",
    "zemra_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize",
    "_GUIClipTexture_TexelSize",
    "_DitherMaskLOD_TexelSize",
    "zemra_RandomRotation16_TexelSize",
    "_glesFFColor",
    "_glesTextureEnvColor0",
    "_glesTextureEnvColor1",
    "_glesTextureEnvColor2",
    "_glesTextureEnvColor3",
    "_glesTextureEnvColor4",
    "_glesTextureEnvColor5",
    "_glesTextureEnvColor6",
    "_glesTextureEnvColor7",
    "_glesFrontMaterial.emission",
    "_glesFrontMaterial.ambient",
    "_glesFrontMaterial.diffuse",
    "_glesFrontMaterial.specular",
    "_glesFrontMaterial.shininess",
    "_glesAlphaTestReference",
    "_glesFogColor",
    "_glesFogParams",
};

struct NameAndIndex
{
    const char* name;
    int index;
};

constexpr NameAndIndex kVectorAliases[] = {
    {"glstate_light0_diffuse", 0},        {"glstate_light1_diffuse", 1},
    {"glstate_light2_diffuse", 2},        {"glstate_light3_diffuse", 3},
    {"glstate_light0_position", 8},       {"glstate_light1_position", 9},
    {"glstate_light2_position", 10},      {"glstate_light3_position", 11},
    {"glstate_light0_attenuation", 24},   {"glstate_light1_attenuation", 25},
    {"glstate_light2_attenuation", 26},   {"glstate_light3_attenuation", 27},
    {"glstate_light0_spotDirection", 16}, {"glstate_light1_spotDirection", 17},
    {"glstate_light2_spotDirection", 18}, {"glstate_light3_spotDirection", 19},
};

constexpr const char* kMatrixNames[kBuiltinMatrixCount] = {
    "zemra_MatrixV",  "glstate_matrix_projection",
    "zemra_MatrixVP", "_WorldToCamera",
    "_CameraToWorld", "_World2Shadow",
    "_World2Shadow1", "_World2Shadow2",
    "_World2Shadow3", "zemra_LightmapMatrix",
    "_Projector",     "_ProjectorDistance",
    "_ProjectorClip", "_GUIClipTextureMatrix",
    "_LightMatrix0",
};

constexpr NameAndIndex kMatrixAliases[] = {
    {"zemra_World2Shadow", 5},  {"zemra_World2Shadow0", 5}, {"zemra_World2Shadow1", 6},
    {"zemra_World2Shadow2", 7}, {"zemra_World2Shadow3", 8},
};

constexpr const char* kTexEnvNames[kBuiltinTexEnvCount] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "lightmap",
    "zemra_Lightmap",
    "zemra_LightmapInd",
    "zemra_LightmapThird",
    "_DitherMaskLOD",
    "zemra_RandomRotation16",
};

constexpr bool NameLess(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
        ++a, ++b;
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

template <size_t N> constexpr void SortByName(std::array<NameAndIndex, N>& table)
{
    std::sort(table.begin(), table.end(),
              [](const NameAndIndex& a, const NameAndIndex& b) { return NameLess(a.name, b.name); });
}

// A look-up table of the primary names (each answering its position) and their aliases,
// ordered by name; built at compile time from the tables above.
template <size_t N> constexpr std::array<NameAndIndex, N> MakeNameTable(const char* const (&primary)[N])
{
    std::array<NameAndIndex, N> table{};
    for (size_t i = 0; i < N; ++i)
        table[i] = {primary[i], static_cast<int>(i)};
    SortByName(table);
    return table;
}

template <size_t N, size_t A>
constexpr std::array<NameAndIndex, N + A> MakeNameTable(const char* const (&primary)[N],
                                                        const NameAndIndex (&aliases)[A])
{
    std::array<NameAndIndex, N + A> table{};
    for (size_t i = 0; i < N; ++i)
        table[i] = {primary[i], static_cast<int>(i)};
    for (size_t i = 0; i < A; ++i)
        table[N + i] = aliases[i];
    SortByName(table);
    return table;
}

constexpr auto kDeviceMatrixTable = MakeNameTable(kDeviceMatrixNames);
constexpr auto kScaleTable = MakeNameTable(kScaleNames);
constexpr auto kVectorTable = MakeNameTable(kVectorNames, kVectorAliases);
constexpr auto kMatrixTable = MakeNameTable(kMatrixNames, kMatrixAliases);
constexpr auto kTexEnvTable = MakeNameTable(kTexEnvNames);

// The first entry of that name in the ordered table (the render loops look names up per draw).
template <size_t N> bool FindIn(const std::array<NameAndIndex, N>& table, const char* name, int* outIndex)
{
    const auto entry =
        std::lower_bound(table.begin(), table.end(), name,
                         [](const NameAndIndex& a, const char* b) { return NameLess(a.name, b); });
    if (entry == table.end() || std::strcmp(entry->name, name) != 0)
        return false;
    if (outIndex)
        *outIndex = entry->index;
    return true;
}

template <size_t N> const char* NameOf(const char* const (&names)[N], int index)
{
    return index >= 0 && index < static_cast<int>(N) ? names[index] : nullptr;
}

void Set4(float* v, float x, float y, float z, float w)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = w;
}

// v by the upper 3x3 part of the column-major matrix m.
void Rotate(const float* m, const float* v, float* out)
{
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
}
} // namespace

bool FindBuiltinDeviceMatrixParam(const char* name, int* outIndex)
{
    return FindIn(kDeviceMatrixTable, name, outIndex);
}
bool FindBuiltinScaleParam(const char* name, int* outIndex)
{
    return FindIn(kScaleTable, name, outIndex);
}
bool FindBuiltinVectorParam(const char* name, int* outIndex)
{
    return FindIn(kVectorTable, name, outIndex);
}
bool FindBuiltinMatrixParam(const char* name, int* outIndex)
{
    return FindIn(kMatrixTable, name, outIndex);
}
bool FindBuiltinTexEnvParam(const char* name, int* outIndex)
{
    return FindIn(kTexEnvTable, name, outIndex);
}

const char* GetBuiltinDeviceMatrixParamName(int index)
{
    return NameOf(kDeviceMatrixNames, index);
}
const char* GetBuiltinVectorParamName(int index)
{
    return NameOf(kVectorNames, index);
}
const char* GetBuiltinMatrixParamName(int index)
{
    return NameOf(kMatrixNames, index);
}
const char* GetBuiltinTexEnvParamName(int index)
{
    return NameOf(kTexEnvNames, index);
}

void BuiltinShaderParamValues::Init()
{
    std::memset(vectors, 0, sizeof(vectors));
    std::memset(matrices, 0, sizeof(matrices));
    std::memset(scale, 0, sizeof(scale));
    for (int i = 0; i < kMaxSupportedVertexLights; ++i)
        vectors[kShaderVecLightPosition0 + i][0] = 1.0f;
    for (ShaderLab::TexEnv& slot : textures)
        slot = ShaderLab::TexEnv();
}

void BuiltinShaderParamValues::SetVector(int index, float x, float y, float z, float w)
{
    Set4(vectors[index], x, y, z, w);
}

void SetupLightVectors(BuiltinShaderParamValues& values, int i, const GfxVertexLight& light)
{
    const float* view = values.GetMatrix(kShaderMatView);
    std::memcpy(values.GetVector(kShaderVecLightColor0 + i), light.color, sizeof(float) * 4);

    float* position = values.GetVector(kShaderVecLightPosition0 + i);
    if (light.type == kLightDirectional)
    {
        float rotated[3];
        Rotate(view, light.position, rotated);
        Set4(position, -rotated[0], -rotated[1], -rotated[2], 0.0f);
    }
    else
    {
        float rotated[3];
        Rotate(view, light.position, rotated);
        Set4(position, rotated[0] + view[12], rotated[1] + view[13], rotated[2] + view[14], 1.0f);
    }

    float* spotDirection = values.GetVector(kShaderVecSpotDirection0 + i);
    float* atten = values.GetVector(kShaderVecLightAtten0 + i);
    const float rangeSquared = light.range * light.range;
    if (light.spotAngle > 0.0f)
    {
        float rotated[3];
        Rotate(view, light.spotDirection, rotated);
        Set4(spotDirection, -rotated[0], -rotated[1], -rotated[2], 0.0f);
        const float radians = light.spotAngle * static_cast<float>(M_PI) / 180.0f;
        const float cosQuarter = std::cos(radians * 0.25f);
        const float cosHalf = std::cos(radians * 0.5f);
        const float difference = cosQuarter - cosHalf;
        Set4(atten, cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, light.quadAtten, rangeSquared);
    }
    else
    {
        Set4(spotDirection, 0.0f, 0.0f, 1.0f, 0.0f);
        Set4(atten, -1.0f, 1.0f, light.quadAtten, rangeSquared);
    }
}

void ClearLightVectors(BuiltinShaderParamValues& values, int i)
{
    Set4(values.GetVector(kShaderVecLightColor0 + i), 0.0f, 0.0f, 0.0f, 0.0f);
    Set4(values.GetVector(kShaderVecLightPosition0 + i), 0.0f, 0.0f, 1.0f, 0.0f);
}

void AdjustProjectionForDevice(float m[16], bool keepGLDepthRange, bool flip)
{
    if (keepGLDepthRange)
        return;
    if (flip)
    {
        for (int element : {1, 5, 9, 13})
            m[element] = -m[element];
    }
    for (int c = 0; c < 4; ++c)
        m[4 * c + 2] = 0.5f * m[4 * c + 2] + 0.5f * m[4 * c + 3];
}
