#include "Runtime/Shaders/ShaderLab/ParserState.h"

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"

#include <cstring>

namespace ShaderLab
{
namespace
{
const FloatVal kEmptyFloat = {0.0f, -1};
const VectorVal kEmptyVector = {{kEmptyFloat, kEmptyFloat, kEmptyFloat, kEmptyFloat}, -1};

// Renderer kind -> platform word; the words of kinds 8 and 10 end in a blank so that
// "gles " does not match a label that only says gles3.
const char* const kPlatformWords[] = {
    "opengl",       // 0
    "d3d9",         // 1
    "d3d11",        // 2
    "ps3",          // 3
    nullptr,        // 4
    nullptr,        // 5
    "xbox360",      // 6
    nullptr,        // 7
    "gles ",        // 8
    "flash",        // 9
    "glesdesktop ", // 10
    nullptr,        // 11
    "psp2",         // 12
    "ps4",          // 13
    "xboxone",      // 14
};
} // namespace

ParserState::ParserState()
{
    FloatVal* floats[] = {
        &m_ZTest,     &m_ZWrite,          &m_AlphaTestFunc,    &m_AlphaTestValue, &m_Shininess,
        &m_Cull,      &m_OffsetFactor,    &m_OffsetUnits,      &m_AlphaToMask,    &m_SrcBlend,
        &m_DstBlend,  &m_SrcBlendAlpha,   &m_DstBlendAlpha,    &m_BlendOp,        &m_BlendOpAlpha,
        &m_ColorMask, &m_StencilReadMask, &m_StencilWriteMask, &m_StencilRef,     &m_FogStart,
        &m_FogEnd,    &m_FogDensity};
    for (FloatVal* value : floats)
        *value = kEmptyFloat;
    for (ParserStencilOp& op : m_StencilOp)
        op = ParserStencilOp{kEmptyFloat, kEmptyFloat, kEmptyFloat, kEmptyFloat};
    VectorVal* vectors[] = {&m_Color,       &m_MatDiffuse,  &m_MatAmbient,
                            &m_MatSpecular, &m_MatEmission, &m_FogColor};
    for (VectorVal* value : vectors)
        *value = kEmptyVector;
    m_Lighting = false;
    m_SeparateSpecular = false;
    m_FogMode = 0;
    m_GpuProgramID = 0;
    m_ColorMaterial = 0;
    m_LOD = 0;
}

void InitDefaultParserState(ParserState& state)
{
    state.m_ZTest = MakeFloatVal(4);
    state.m_ZWrite = MakeFloatVal(1);
    state.m_AlphaTestFunc = MakeFloatVal(0);
    state.m_AlphaTestValue = MakeFloatVal(0);
    state.m_Shininess = MakeFloatVal(0);
    state.m_Cull = MakeFloatVal(2);
    state.m_OffsetFactor = MakeFloatVal(0);
    state.m_OffsetUnits = MakeFloatVal(0);
    state.m_Lighting = false;
    state.m_AlphaToMask = MakeFloatVal(0);
    state.m_SrcBlend = MakeFloatVal(1);
    state.m_DstBlend = MakeFloatVal(0);
    state.m_SrcBlendAlpha = MakeFloatVal(1);
    state.m_DstBlendAlpha = MakeFloatVal(0);
    state.m_BlendOp = MakeFloatVal(0);
    state.m_BlendOpAlpha = MakeFloatVal(0);
    state.m_ColorMask = MakeFloatVal(15);
    state.m_Color = MakeVectorVal(0, 0, 0, 1);
    state.m_MatDiffuse = MakeVectorVal(0, 0, 0, 1);
    state.m_MatAmbient = MakeVectorVal(0, 0, 0, 1);
    state.m_MatSpecular = MakeVectorVal(0, 0, 0, 1);
    state.m_MatEmission = MakeVectorVal(0, 0, 0, 1);
    state.m_SeparateSpecular = false;
    // Keep for every operation, Always for the compare function; front and back start
    // as copies of the both-faces set.
    state.m_StencilOp[kStencilFaceBoth] =
        ParserStencilOp{MakeFloatVal(0), MakeFloatVal(0), MakeFloatVal(0), MakeFloatVal(8)};
    state.m_StencilOp[kStencilFaceFront] = state.m_StencilOp[kStencilFaceBoth];
    state.m_StencilOp[kStencilFaceBack] = state.m_StencilOp[kStencilFaceBoth];
    state.m_StencilReadMask = MakeFloatVal(255);
    state.m_StencilWriteMask = MakeFloatVal(255);
    state.m_StencilRef = MakeFloatVal(0);
    // A pass that says nothing about fog follows the scene's fog settings.
    state.m_FogStart = MakeFloatVal(0, FastPropertyName::Init("zemra_FogStart"));
    state.m_FogEnd = MakeFloatVal(0, FastPropertyName::Init("zemra_FogEnd"));
    state.m_FogDensity = MakeFloatVal(0, FastPropertyName::Init("zemra_FogDensity"));
    state.m_FogColor = MakeVectorVal(0, 0, 0, 0, FastPropertyName::Init("zemra_FogColor"));
    state.m_FogMode = -1;
    state.m_GpuProgramID = -1;
    state.m_ColorMaterial = 0;
    state.m_LOD = 0;
}

const char* GetRendererPlatformWord(int rendererKind)
{
    constexpr int kCount = static_cast<int>(sizeof(kPlatformWords) / sizeof(kPlatformWords[0]));
    if (rendererKind < 0 || rendererKind >= kCount)
        return nullptr;
    return kPlatformWords[rendererKind];
}

bool IsSubProgramForOtherPlatform(int rendererKind, const char* label)
{
    if (label == nullptr)
        return false;
    const char* word = GetRendererPlatformWord(rendererKind);
    if (word == nullptr)
        return false;
    return std::strstr(label, word) == nullptr;
}
} // namespace ShaderLab
