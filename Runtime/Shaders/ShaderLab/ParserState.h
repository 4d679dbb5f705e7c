#pragma once
// The parser's state blocks, their defaults, and the platform filter of labelled
// sub-programs.
//
// One state block exists per open Shader (the root), Category, SubShader, Pass,
// Material, Fog and Stencil block; each new block starts as a copy of the enclosing
// one, so render state is inherited inward.

#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

#include <string>

namespace ShaderLab
{
enum StencilFaceSet
{
    kStencilFaceBoth = 0,
    kStencilFaceFront = 1,
    kStencilFaceBack = 2,
    kStencilFaceSetCount = 3,
};

// Stencil operations and compare function of one face set (codes as floats).
struct ParserStencilOp
{
    FloatVal m_Pass;
    FloatVal m_Fail;
    FloatVal m_ZFail;
    FloatVal m_Comp;
};

// The pass render state: what a pass copies from its state block as one block.
struct ParserPassState
{
    FloatVal m_ZTest;         // compare code, 0 = test off
    FloatVal m_ZWrite;        // 0/1
    FloatVal m_AlphaTestFunc; // compare code, 0 = off
    FloatVal m_AlphaTestValue;
    FloatVal m_Shininess;
    FloatVal m_Cull; // 0 off, 1 front, 2 back
    FloatVal m_OffsetFactor;
    FloatVal m_OffsetUnits;
    bool m_Lighting;
    FloatVal m_AlphaToMask;
    FloatVal m_SrcBlend; // blend factor codes
    FloatVal m_DstBlend;
    FloatVal m_SrcBlendAlpha;
    FloatVal m_DstBlendAlpha;
    FloatVal m_BlendOp; // blend operation codes
    FloatVal m_BlendOpAlpha;
    FloatVal m_ColorMask; // R 8, G 4, B 2, A 1
    VectorVal m_Color;
    VectorVal m_MatDiffuse;
    VectorVal m_MatAmbient;
    VectorVal m_MatSpecular;
    VectorVal m_MatEmission;
    bool m_SeparateSpecular;
    ParserStencilOp m_StencilOp[kStencilFaceSetCount];
    FloatVal m_StencilReadMask;
    FloatVal m_StencilWriteMask;
    FloatVal m_StencilRef;
    FloatVal m_FogStart;
    FloatVal m_FogEnd;
    FloatVal m_FogDensity;
    VectorVal m_FogColor;
    int m_FogMode; // -1 unset (the scene's), 0 off, 1 linear, 2 exp, 3 exp2
    int m_GpuProgramID;
    int m_ColorMaterial; // 0 none, 1 emission, 2 ambient and diffuse
    VertexChannelMap m_Channels;
};

struct ParserState : ParserPassState
{
    std::string m_Name; // upper-cased pass name
    TagMap m_Tags;
    int m_LOD;

    // The empty record: every FloatVal {0, -1}, every whole-vector ID -1, flags off,
    // integers 0, channels unbound, no tags. InitDefaultParserState gives the defaults.
    ParserState();
};

// Writes the root defaults into a constructed record: ZTest LEqual (4), ZWrite on,
// cull back (2), blend One Zero, colour mask 15, stencil Keep/Always with masks 255,
// fog values read from the built-in fog properties, fog mode -1, GPU program ID -1.
void InitDefaultParserState(ParserState& state);

// True when the grammar must skip a sub-program labelled `label` on a renderer of
// `rendererKind`: the label lacks the renderer's platform word. Unlabelled blocks
// (null) and renderers without a platform word never skip.
[[nodiscard]] bool IsSubProgramForOtherPlatform(int rendererKind, const char* label);
// The platform word of a renderer kind ("gles " for 8), or null.
const char* GetRendererPlatformWord(int rendererKind);
} // namespace ShaderLab
