#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ParseTreeDump.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShadersState.h"
#include "base/Utilities/StringUtilities.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"

#include <gtest/gtest.h>

#include <climits>

#include <string>
#include <vector>

using namespace ShaderLab;

namespace
{
constexpr int kRendererOpenGL = 0;
constexpr int kRendererGLES20 = 8;
constexpr int kRendererGLES30 = 11;
constexpr int kRendererMetal = 16;

std::unique_ptr<ParserShader> Parse(const std::string& text, ShaderErrorSet& errors,
                                    int rendererKind = kRendererGLES20)
{
    return ParseShaderText(text, rendererKind, errors);
}

const ParserPass& FirstPass(const ParserShader& shader)
{
    return static_cast<const ParserPass&>(*shader.m_SubShaders.at(0)->m_Passes.at(0));
}

// The render-state fields that differ from the defaults, for a pass holding `commands`.
std::string PassState(const std::string& commands, std::vector<std::string>* messages = nullptr)
{
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"T\" { SubShader { Pass { " + commands + " } } }", errors);
    if (!shader)
        return "<rejected>";
    for (const ShaderError& error : errors)
    {
        if (messages != nullptr)
            messages->push_back(FormatString("%d: %s", error.line, error.message.c_str()));
        else
            ADD_FAILURE() << commands << ": " << error.message;
    }
    return DumpPassState(FirstPass(*shader).m_State, false);
}

struct StateCase
{
    const char* commands;
    const char* state;
};

// The parser names properties, keywords and tags in the device area's state, started for each
// test.
class ShaderParseTree : public testing::Test
{
protected:
    GfxDeviceAreaScope m_DeviceArea{&Zemra::RegisterShadersStateStartup};
};

class ShaderParseTreeState : public testing::TestWithParam<StateCase>
{
protected:
    GfxDeviceAreaScope m_DeviceArea{&Zemra::RegisterShadersStateStartup};
};

struct CombinerCase
{
    const char* combine;
    uint32_t color;
    uint32_t alpha;
};

class ShaderParseTreeCombiner : public testing::TestWithParam<CombinerCase>
{
protected:
    GfxDeviceAreaScope m_DeviceArea{&Zemra::RegisterShadersStateStartup};
};
} // namespace

TEST_F(ShaderParseTree, PassWithoutCommandsHasTheDefaultState)
{
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader = Parse("Shader \"A\" { SubShader { Pass { } } }", errors);
    ASSERT_NE(shader, nullptr);
    const ParserPass& pass = FirstPass(*shader);
    EXPECT_EQ(DumpPassState(pass.m_State, true), "ZTest 4\n"
                                                 "ZWrite 1\n"
                                                 "AlphaTestFunc 0\n"
                                                 "AlphaTestValue 0\n"
                                                 "Shininess 0\n"
                                                 "Cull 2\n"
                                                 "OffsetFactor 0\n"
                                                 "OffsetUnits 0\n"
                                                 "Lighting Off\n"
                                                 "AlphaToMask 0\n"
                                                 "SrcBlend 1\n"
                                                 "DstBlend 0\n"
                                                 "SrcBlendAlpha 1\n"
                                                 "DstBlendAlpha 0\n"
                                                 "BlendOp 0\n"
                                                 "BlendOpAlpha 0\n"
                                                 "ColorMask 15\n"
                                                 "Color (0, 0, 0, 1)\n"
                                                 "MatDiffuse (0, 0, 0, 1)\n"
                                                 "MatAmbient (0, 0, 0, 1)\n"
                                                 "MatSpecular (0, 0, 0, 1)\n"
                                                 "MatEmission (0, 0, 0, 1)\n"
                                                 "SeparateSpecular Off\n"
                                                 "StencilBoth Pass 0 Fail 0 ZFail 0 Comp 8\n"
                                                 "StencilFront Pass 0 Fail 0 ZFail 0 Comp 8\n"
                                                 "StencilBack Pass 0 Fail 0 ZFail 0 Comp 8\n"
                                                 "StencilReadMask 255\n"
                                                 "StencilWriteMask 255\n"
                                                 "StencilRef 0\n"
                                                 "FogStart [zemra_FogStart]\n"
                                                 "FogEnd [zemra_FogEnd]\n"
                                                 "FogDensity [zemra_FogDensity]\n"
                                                 "FogColor [zemra_FogColor]\n"
                                                 "FogMode -1\n"
                                                 "GpuProgramID -1\n"
                                                 "ColorMaterial 0\n"
                                                 "Channels targets 0x0 sources 0x0\n");
    // The fog colour's components are literal zeros behind the whole-vector property.
    for (const FloatVal& component : pass.m_State.m_FogColor.m_Components)
        EXPECT_TRUE(component == MakeFloatVal(0)) << component.m_Value << " " << component.m_PropertyID;
    EXPECT_EQ(pass.m_State.m_FogStart.m_PropertyID, FastPropertyName::Init("zemra_FogStart"));
    EXPECT_EQ(pass.m_Name, "");
    EXPECT_EQ(pass.m_LOD, 0);
    EXPECT_TRUE(pass.m_Tags.empty());
    EXPECT_TRUE(pass.m_TextureStages.empty());
}

TEST_F(ShaderParseTree, NumbersBeyondTheIntRangeSaturate)
{
    for (const auto& [lod, expected] :
         {std::pair{"2000000000000000000000000", INT_MAX}, std::pair{"200.7", 200}})
    {
        ShaderErrorSet errors;
        std::unique_ptr<ParserShader> shader =
            Parse(std::string("Shader \"A\" { SubShader { Pass { LOD ") + lod + " } } }", errors);
        ASSERT_NE(shader, nullptr) << lod;
        EXPECT_EQ(FirstPass(*shader).m_LOD, expected) << lod;
    }
}

TEST_F(ShaderParseTree, StateAndTagsInheritInwardAndEnclosingTagsWin)
{
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"Inherit\" {\n"
              "  Category {\n"
              "    Cull Front\n"
              "    Tags { \"Queue\"=\"Transparent\" RenderType=Opaque }\n"
              "    SubShader {\n"
              "      Tags { \"Queue\"=\"Geometry\" \"LightMode\"=\"Always\" }\n"
              "      LOD 200.7\n"
              "      ZWrite Off\n"
              "      Pass { Name \"base\" Tags { \"Queue\"=\"Overlay\" \"IgnoreProjector\"=\"True\" "
              "\"LightMode\"=\"Vertex\" "
              "\"IgnoreProjector\"=\"False\" } Cull Off LOD 5 }\n"
              "      Blend SrcAlpha OneMinusSrcAlpha\n"
              "      Pass { }\n"
              "      UsePass \"Other Shader/BASE\"\n"
              "      GrabPass { Name \"grab\" \"_Grab\" Tags { \"Queue\"=\"Background\" } }\n"
              "      GrabPass { }\n"
              "    }\n"
              "  }\n"
              "  SubShader { Pass { } }\n"
              "}\n",
              errors);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_EQ(DumpParseTree(*shader),
              "Shader \"Inherit\"\n"
              "  SubShader LOD 200 Tags { LightMode=Always Queue=Transparent RenderType=Opaque }\n"
              "    Pass \"BASE\" LOD 5 Tags { IgnoreProjector=False LightMode=Always Queue=Transparent "
              "RenderType=Opaque }\n"
              "      ZWrite 0\n"
              "      Cull 0\n"
              "    Pass \"\" LOD 200 Tags { LightMode=Always Queue=Transparent RenderType=Opaque }\n"
              "      ZWrite 0\n"
              "      Cull 1\n"
              "      SrcBlend 5\n"
              "      DstBlend 10\n"
              "      SrcBlendAlpha 5\n"
              "      DstBlendAlpha 10\n"
              "    UsePass \"Other Shader/BASE\"\n"
              "    GrabPass \"GRAB\" Texture \"_Grab\" Tags { Queue=Background }\n"
              "    GrabPass \"\" Texture \"\" Tags { }\n"
              "  SubShader LOD 0 Tags { }\n"
              "    Pass \"\" LOD 0 Tags { }\n");
}

TEST_F(ShaderParseTree, CommandsBeforeAPassHoldForItAndEveryLaterPass)
{
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader = Parse(
        "Shader \"A\" { SubShader { Cull Off Pass { } Cull Front Pass { } Pass { Cull Back } } }", errors);
    ASSERT_NE(shader, nullptr);
    const auto& passes = shader->m_SubShaders[0]->m_Passes;
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_TRUE(static_cast<const ParserPass&>(*passes[0]).m_State.m_Cull == MakeFloatVal(0));
    EXPECT_TRUE(static_cast<const ParserPass&>(*passes[1]).m_State.m_Cull == MakeFloatVal(1));
    EXPECT_TRUE(static_cast<const ParserPass&>(*passes[2]).m_State.m_Cull == MakeFloatVal(2));
}

TEST_P(ShaderParseTreeState, CommandSetsState)
{
    EXPECT_EQ(PassState(GetParam().commands), GetParam().state) << GetParam().commands;
}

INSTANTIATE_TEST_SUITE_P(
    Blend, ShaderParseTreeState,
    testing::Values(StateCase{"Blend SrcAlpha OneMinusSrcAlpha",
                              "SrcBlend 5\nDstBlend 10\nSrcBlendAlpha 5\nDstBlendAlpha 10\n"},
                    StateCase{"Blend One One, Zero One", "DstBlend 1\nSrcBlendAlpha 0\nDstBlendAlpha 1\n"},
                    StateCase{"Blend SrcAlpha OneMinusSrcAlpha Blend Off", ""},
                    StateCase{
                        "Blend [_Src] [_Dst]",
                        "SrcBlend [_Src]\nDstBlend [_Dst]\nSrcBlendAlpha [_Src]\nDstBlendAlpha [_Dst]\n"},
                    StateCase{"BlendOp RevSub", "BlendOp 2\nBlendOpAlpha 2\n"},
                    StateCase{"BlendOp Max, LogicalAnd", "BlendOp 4\nBlendOpAlpha 11\n"},
                    StateCase{"BlendOp [_Op]", "BlendOp [_Op]\nBlendOpAlpha [_Op]\n"}));

INSTANTIATE_TEST_SUITE_P(
    DepthCullAndMasks, ShaderParseTreeState,
    testing::Values(StateCase{"ZTest [_ZT]", "ZTest [_ZT]\n"}, StateCase{"ZTest Off ZTest On", ""},
                    StateCase{"ZTest Off", "ZTest 0\n"}, StateCase{"ZTest Greater", "ZTest 5\n"},
                    StateCase{"AlphaTest Greater 0.5", "AlphaTestFunc 5\nAlphaTestValue 0.5\n"},
                    StateCase{"AlphaTest On [_Cutoff]", "AlphaTestFunc 4\nAlphaTestValue [_Cutoff]\n"},
                    // AlphaTest Off leaves the reference value.
                    StateCase{"AlphaTest Greater 0.5 AlphaTest Off", "AlphaTestValue 0.5\n"},
                    StateCase{"Cull Off", "Cull 0\n"}, StateCase{"Cull Front", "Cull 1\n"},
                    StateCase{"Cull [_Cull]", "Cull [_Cull]\n"}, StateCase{"ZWrite Off", "ZWrite 0\n"},
                    StateCase{"ZWrite [_ZW]", "ZWrite [_ZW]\n"},
                    StateCase{"AlphaToMask On", "AlphaToMask 1\n"},
                    StateCase{"ColorMask RGB", "ColorMask 14\n"}, StateCase{"ColorMask Off", "ColorMask 0\n"},
                    StateCase{"ColorMask [_M]", "ColorMask [_M]\n"},
                    StateCase{"Offset -1, -2.5", "OffsetFactor -1\nOffsetUnits -2.5\n"},
                    StateCase{"Offset [_F], 2", "OffsetFactor [_F]\nOffsetUnits 2\n"},
                    StateCase{"GpuProgramID 17.9", "GpuProgramID 17\n"},
                    StateCase{"ColorMaterial AmbientAndDiffuse", "ColorMaterial 2\n"}));

INSTANTIATE_TEST_SUITE_P(
    ColorsFogStencil, ShaderParseTreeState,
    testing::Values(
        StateCase{"Lighting On SeparateSpecular On", "Lighting On\nSeparateSpecular On\n"},
        StateCase{"Color (1, 0.5, 0.25)", "Color (1, 0.5, 0.25, 1)\n"},
        StateCase{"Color ([_R], 1, 1, [_A])", "Color ([_R], 1, 1, [_A])\n"},
        StateCase{"Color [_C]", "Color [_C]\n"},
        StateCase{
            "Material { Diffuse (1,0,0,1) Ambient [_A] Shininess 0.75 Specular (1,1,1) Emission (0,0,0,0) }",
            "Shininess 0.75\nMatDiffuse (1, 0, 0, 1)\nMatAmbient [_A]\nMatSpecular (1, 1, 1, 1)\n"
            "MatEmission (0, 0, 0, 0)\n"},
        // The fog colour keeps referring to the built-in fog colour.
        StateCase{"Fog { Mode Off }", "FogMode 0\n"},
        StateCase{"Fog { Mode Exp2 Color (1,1,1,1) Density 0.125 Range 10, 100 }",
                  "FogStart 10\nFogEnd 100\nFogDensity 0.125\nFogColor (1, 1, 1, 1)\nFogMode 3\n"},
        StateCase{"Fog { Color [_FogC] Mode Global }", "FogColor [_FogC]\n"},
        StateCase{
            "Stencil { Ref [_Ref] ReadMask 3 WriteMask 4 Comp Equal Pass IncrSat Fail Invert ZFail DecrSat "
            "CompFront Less PassFront Replace CompBack Greater ZFailBack IncrWrap FailBack Keep }",
            "StencilBoth Pass 3 Fail 5 ZFail 4 Comp 3\nStencilFront Pass 2 Fail 0 ZFail 0 Comp 2\n"
            "StencilBack Pass 0 Fail 0 ZFail 6 Comp 5\nStencilReadMask 3\nStencilWriteMask 4\n"
            "StencilRef [_Ref]\n"},
        StateCase{"Stencil { Pass [_SP] Comp [_SC] }", "StencilBoth Pass [_SP] Fail 0 ZFail 0 Comp [_SC]\n"},
        StateCase{"BindChannels { Bind \"Vertex\", vertex Bind \"texcoord\", texcoord0 Bind \"Color\", color "
                  "Bind \"normal\", Attr3 Bind \"tangent\", texcoord7 }",
                  "Channels 1<-0 2<-2 5<-3 12<-5 16<-1 targets 0x11026 sources 0x2f\n"}));

TEST_F(ShaderParseTree, InvalidChannelBindingsAreReportedAndNotBound)
{
    std::vector<std::string> messages;
    EXPECT_EQ(
        PassState("BindChannels { Bind \"normal\", color Bind \"vertex\", vertex Bind \"bogus\", Attr0 }",
                  &messages),
        "Channels 1<-0 targets 0x2 sources 0x1\n");
    EXPECT_EQ(messages, (std::vector<std::string>{"0: Invalid channel binding (-1 to 13)",
                                                  "0: Invalid channel binding (1 to 2)"}));
}

TEST_P(ShaderParseTreeCombiner, CombineGivesCodes)
{
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader =
        Parse(std::string("Shader \"A\" { SubShader { Pass { SetTexture [_T] { Combine ") +
                  GetParam().combine + " } } } }",
              errors);
    ASSERT_NE(shader, nullptr) << GetParam().combine;
    const TextureStage& stage = FirstPass(*shader).m_TextureStages.at(0);
    EXPECT_EQ(stage.m_ColorCombiner, GetParam().color) << GetParam().combine;
    EXPECT_EQ(stage.m_AlphaCombiner, GetParam().alpha) << GetParam().combine;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ShaderParseTreeCombiner,
    testing::Values(CombinerCase{"texture", 0x01010000, 0x01010000},
                    CombinerCase{"texture * primary DOUBLE", 0x02010103, 0x02010103},
                    CombinerCase{"previous + texture, texture", 0x01000201, 0x01050004},
                    CombinerCase{"texture lerp(texture) previous", 0x01018100, 0x01018100},
                    CombinerCase{"constant lerp(previous alpha) texture", 0x01028401, 0x01028401},
                    CombinerCase{"texture +- primary", 0x01010303, 0x01010303},
                    CombinerCase{"texture - primary Quad", 0x04010403, 0x04010403},
                    CombinerCase{"texture dot3 primary", 0x01010603, 0x01010603},
                    CombinerCase{"texture dot3rgba primary", 0x01010703, 0x01010703},
                    CombinerCase{"texture * primary + previous", 0x0101A300, 0x0101A300},
                    CombinerCase{"texture * primary +- constant", 0x0101C302, 0x0101C302},
                    CombinerCase{"texture * primary - constant alpha", 0x0101E306, 0x0101E306},
                    CombinerCase{"one - texture * primary", 0x01090103, 0x01090103},
                    CombinerCase{"previous * one - texture alpha", 0x0100010D, 0x0100010D},
                    CombinerCase{"texture, previous * primary Double", 0x01010000, 0x02040107}));

TEST_F(ShaderParseTree, TextureStagesKeepTheirOrderMatrixAndConstantColor)
{
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader = Parse(
        "Shader \"A\" { SubShader { Pass { SetTexture [_A] SetTexture [_B] { ConstantColor (1, 0, 0, 1) "
        "Matrix [_M] combine constant * texture } SetTexture [_C] { ConstantColor [_Tint] } } } }",
        errors);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(DumpParseTree(*shader),
              "Shader \"A\"\n"
              "  SubShader LOD 0 Tags { }\n"
              "    Pass \"\" LOD 0 Tags { }\n"
              "      SetTexture [_A] Combine 0x01010000 0x01050004\n"
              "      SetTexture [_B] Combine 0x01020101 0x01020101 Matrix [_M] "
              "ConstantColor (1, 0, 0, 1)\n"
              "      SetTexture [_C] Combine 0x01010000 0x01050004 ConstantColor [_Tint]\n");
}

TEST_F(ShaderParseTree, PropertyForms)
{
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"Props\" {\n"
              "  Properties {\n"
              "    [HideInInspector] [Gamma] _C (\"c\", Color) = (1,0,0)\n"
              "    _P (\"p\", Float) = (1,2,3)\n"
              "    _I (\"i\", Int) = 2\n"
              "    _V (\"v\", Vector) = (1,2,3,4)\n"
              "    _R (\"r\", Range(0, 2)) = 0.5\n"
              "    [perrendererdata] [NoScaleOffset] [Header(A b)] _MainTex (\"Base (RGB)\", 2D) = \"white\" "
              "{ TexGen SphereMap }\n"
              "    _Cube (\"Cube\", Cube) = \"\" { 2D Matrix [_M] LightmapMode }\n"
              "    _Any (\"a\", any) = \"bump\" {}\n"
              "  }\n"
              "  Fallback \"First\"\n"
              "  Fallback \"VertexLit\", 1\n"
              "  Dependency \"BaseMap\" = \"Diffuse\"\n"
              "  Dependency \"Other\" = \"Specular\"\n"
              "  CustomEditor \"MyEditor\"\n"
              "}",
              errors);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_EQ(
        DumpParseTree(*shader),
        "Shader \"Props\"\n"
        "  Property _C Color \"c\" = (1, 0, 0, 1) flags 1 attributes Gamma\n"
        "  Property _P Vector \"p\" = (1, 2, 3, 1)\n"
        "  Property _I Float \"i\" = 2\n"
        "  Property _V Vector \"v\" = (1, 2, 3, 4)\n"
        "  Property _R Range \"r\" = 0.5 min 0 max 2\n"
        "  Property _MainTex Texture \"Base (RGB)\" = \"white\" dimension 2 texgen 1 flags 2 attributes "
        "NoScaleOffset Header(A b)\n"
        "  Property _Cube Texture \"Cube\" = \"\" dimension 4 texgen 0 matrix _M\n"
        "  Property _Any Texture \"a\" = \"bump\" dimension 5 texgen 0\n"
        "  Fallback \"VertexLit\"\n"
        "  Dependency \"BaseMap\" = \"Diffuse\"\n"
        "  Dependency \"Other\" = \"Specular\"\n"
        "  CustomEditor \"MyEditor\"\n");
    EXPECT_FALSE(shader->m_FallbackOff);
}

TEST_F(ShaderParseTree, ProgramsKeepTheirParametersAndOnlyThisPlatformsSubPrograms)
{
    const std::string text = "Shader \"Programs\" { SubShader { Pass {\n"
                             "  Program \"vp\" {\n"
                             "    SubProgram \"gles \" {\n"
                             "      Keywords { \"POINT\" \"SHADOWS_SCREEN\" \"POINT\" }\n"
                             "      Bind \"vertex\" Vertex\n"
                             "      Bind \"color\" Color\n"
                             "      Bind \"tangent\" Attr2\n"
                             "      Matrix 0 [glstate_matrix_mvp]\n"
                             "      Vector 4 [_Color]\n"
                             "      Float 5 [_F]\n"
                             "      ConstBuffer \"$Globals\" 64\n"
                             "      Vector 0 [_Tint] 3\n"
                             "      Matrix 1 [_M] 3\n"
                             "      MatrixHalf 2 [_MH]\n"
                             "      VectorInt 6 [_VI] 2\n"
                             "      ScalarBool 7 [_SB]\n"
                             "      VectorHalf 8 [_VH] 3\n"
                             "      ScalarShort 9 [_SS]\n"
                             "      ConstBuffer \"Second\" 16\n"
                             "      ScalarInt 1 [_SI]\n"
                             "      VectorBool 2 [_VB] 4\n"
                             "      VectorShort 3 [_VS] 2\n"
                             "      MatrixHalf 4 [_MH2] 2\n"
                             "      BindCB \"$Globals\" 0\n"
                             "      SetBuffer 2 [_Buf]\n"
                             "      SetTexture 0 [_MainTex] 2D\n"
                             "      SetTexture 3 [_Cube] Cube 5\n"
                             "      SetTexture [_Other] 3D\n"
                             "      \"!!GLES\n#ifdef VERTEX\nvoid main() {}\n#endif\"\n"
                             "    }\n"
                             "    SubProgram \"d3d9\" { Vector 0 [_Skipped] \"d3d9 text\" }\n"
                             "    SubProgram \"gles3 \" { \"gles3 text\" }\n"
                             "    SubProgram \"opengl gles d3d11\" { \"shared\" \"last text wins\" }\n"
                             "    SubProgram { \"unnamed\" }\n"
                             "  }\n"
                             "} } }";
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader = Parse(text, errors, kRendererGLES20);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_EQ(DumpParseTree(*shader), "Shader \"Programs\"\n"
                                      "  SubShader LOD 0 Tags { }\n"
                                      "    Pass \"\" LOD 0 Tags { }\n"
                                      "      Program vp\n"
                                      "        SubProgram\n"
                                      "          Text \"!!GLES\\n#ifdef VERTEX\\nvoid main() {}\\n#endif\"\n"
                                      "          Keywords 0x88\n"
                                      "          Channels 1<-0 2<-2 15<-5 targets 0x8006 sources 0x25\n"
                                      "          Value _Color float index 4 dim 4\n"
                                      "          Value _F float index 5 dim 1\n"
                                      "          Matrix glstate_matrix_mvp float index 0 rows 4\n"
                                      "          Texture _MainTex unit 0 dimension 2 sampler 0\n"
                                      "          Texture _Cube unit 3 dimension 4 sampler 5\n"
                                      "          Texture _Other unit 2 dimension 3 sampler 2\n"
                                      "          Buffer _Buf index 2\n"
                                      "          ConstBuffer $Globals size 64\n"
                                      "            Value _Tint float index 0 dim 3\n"
                                      "            Value _VI int index 6 dim 2\n"
                                      "            Value _SB bool index 7 dim 1\n"
                                      "            Value _VH half index 8 dim 3\n"
                                      "            Value _SS short index 9 dim 1\n"
                                      "            Matrix _M float index 1 rows 3\n"
                                      "            Matrix _MH half index 2 rows 4\n"
                                      "          ConstBuffer Second size 16\n"
                                      "            Value _SI int index 1 dim 1\n"
                                      "            Value _VB bool index 2 dim 4\n"
                                      "            Value _VS short index 3 dim 2\n"
                                      "            Matrix _MH2 half index 4 rows 2\n"
                                      "          BindCB $Globals 0\n"
                                      "        SubProgram\n"
                                      "          Text \"last text wins\"\n"
                                      "        SubProgram\n"
                                      "          Text \"unnamed\"\n");

    // Renderers without a platform word keep every sub-program; "opengl" keeps its own.
    auto subProgramCount = [&](int rendererKind)
    {
        ShaderErrorSet other;
        std::unique_ptr<ParserShader> parsed = Parse(text, other, rendererKind);
        return parsed ? FirstPass(*parsed).m_Programs[1]->m_SubPrograms.size() : 0u;
    };
    EXPECT_EQ(subProgramCount(kRendererGLES30), 5u);
    EXPECT_EQ(subProgramCount(kRendererMetal), 5u);
    EXPECT_EQ(subProgramCount(kRendererOpenGL), 2u);
}

TEST_F(ShaderParseTree, SubProgramBindOfAnUnknownChannelNameIsReportedNotBound)
{
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader =
        Parse("Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram { Bind \"bogus\" TexCoord "
              "Bind \"normal\" Color } } } } }",
              errors);
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(errors.Size(), 1u);
    EXPECT_EQ(errors.begin()->message, "Invalid channel binding (-1 to 4)");
    // Sub-program bindings are otherwise not validated: normal to the colour slot binds.
    const VertexChannelMap& channels = FirstPass(*shader).m_Programs[1]->m_SubPrograms[0]->m_Channels;
    EXPECT_EQ(channels.m_TargetMap, 1 << 2);
    EXPECT_EQ(channels.m_SourceMap, 1 << 1);
    EXPECT_EQ(channels.m_Channels[4], kVertexChannelUnbound);
}
