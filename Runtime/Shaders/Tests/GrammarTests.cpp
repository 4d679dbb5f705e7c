#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ParseTreeDump.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"

#include "Runtime/Shaders/ShadersState.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ShaderLab;

namespace
{
constexpr int kGrammarRendererGLES20 = 8;

std::vector<std::string> Messages(const ShaderErrorSet& errors)
{
    std::vector<std::string> messages;
    for (const ShaderError& error : errors)
    {
        messages.push_back(std::string(error.warning ? "warning" : "error") + " line " +
                           std::to_string(error.line) + ": " + error.message);
    }
    return messages;
}

struct GrammarCase
{
    const char* text;
    bool accepted;
    int errorLine; // line of "Parse error: syntax error" when rejected
};

// The parser names properties in the device area's state, started for each test.
class ShaderGrammar : public testing::TestWithParam<GrammarCase>
{
protected:
    GfxDeviceAreaScope m_DeviceArea{&Zemra::RegisterShadersStateStartup};
};

class ShaderGrammarChecks : public testing::Test
{
protected:
    GfxDeviceAreaScope m_DeviceArea{&Zemra::RegisterShadersStateStartup};
};
} // namespace

TEST_P(ShaderGrammar, AcceptsOrRejects)
{
    const GrammarCase& c = GetParam();
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader = ParseShaderText(c.text, kGrammarRendererGLES20, errors);
    if (c.accepted)
    {
        EXPECT_NE(shader, nullptr) << c.text;
        EXPECT_EQ(Messages(errors), std::vector<std::string>{}) << c.text;
    }
    else
    {
        EXPECT_EQ(shader, nullptr) << c.text;
        EXPECT_EQ(Messages(errors), std::vector<std::string>{"error line " + std::to_string(c.errorLine) +
                                                             ": Parse error: syntax error"})
            << c.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ShaderGrammar,
    testing::Values(
        GrammarCase{"Shader \"A\" { SubShader { Pass { } } }", true, 0},
        GrammarCase{"Shader \"A\" { Properties { } Fallback Off }", true, 0},
        GrammarCase{"Shader \"A\" { }", true, 0}, GrammarCase{"\xEF\xBB\xBFShader \"A\" { }", true, 0},
        GrammarCase{"Shader \"A\" { Category { Cull Off SubShader { Pass { } } } Fallback \"B\", 2 "
                    "Dependency \"k\" = \"C\" CustomEditor \"E\" }",
                    true, 0},
        GrammarCase{
            "Shader \"A\" { SubShader { Pass { } Pass { } UsePass \"B/P\" GrabPass { } Cull Off Pass { } } }",
            true, 0},
        GrammarCase{"Shader \"A\" { Properties { _P (\"p\", Float) = (1,2,3) _I (\"i\", Int) = 2 "
                    "_R (\"r\", Range(0, 2)) = 0.5 _T (\"t\", 2D) = \"white\" { } } }",
                    true, 0},
        GrammarCase{"Shader \"A\" { SubShader { Pass { Stencil { Ref 1 Pass Replace } Fog { Mode Off } "
                    "Material { Diffuse (1,1,1,1) } SetTexture [_T] { Combine texture * primary } SetTexture "
                    "[_U] } } }",
                    true, 0},
        // Bind lines stand before SetTexture lines in a sub-program.
        GrammarCase{
            "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { Bind \"vertex\" "
            "Vertex SetTexture 0 [_MainTex] 2D \"!!GLES\" } } } } }",
            true, 0}));

INSTANTIATE_TEST_SUITE_P(
    Rejected, ShaderGrammar,
    testing::Values(
        // A subshader needs a pass.
        GrammarCase{"Shader \"A\" { SubShader { } }", false, 1},
        // State commands stand only before a pass.
        GrammarCase{"Shader \"A\" { SubShader { Pass { } Cull Off } }", false, 1},
        // A text holds exactly one shader.
        GrammarCase{"Shader \"A\" { }\nShader \"B\" { }", false, 2},
        GrammarCase{"Shader \"A\" {\n SubShader {\n  Pass {\n   Cull Sideways\n  }\n }\n}", false, 4},
        GrammarCase{"Shader \"A\" { SubShader { Pass { ZTest; } } }", false, 1},
        // Messages carry the line set by #line.
        GrammarCase{"Shader \"A\" {\n#line 100\n SubShader { }\n}", false, 100},
        GrammarCase{"Shader \"A\" { Properties { [1x] _P (\"p\", Float) = 1 } }", false, 1},
        GrammarCase{"Shader \"A\" { Properties { _R (\"r\", Range(0, 1)) = (1,1,1,1) } }", false, 1},
        GrammarCase{"Shader \"A\" { Properties { _C (\"c\", Color) = 1 } }", false, 1},
        GrammarCase{"Shader \"A\" { Properties { _V (\"v\", Vector) = (1,2) } }", false, 1},
        // A texture property without options leaves the texture word set open, so a
        // following Color type is an identifier.
        GrammarCase{
            "Shader \"A\" { Properties { _T (\"t\", 2D) = \"white\"\n _C (\"c\", Color) = (1,1,1,1) } }",
            false, 2},
        // In TEXTURE, a later Bind reads the channel name as an identifier.
        GrammarCase{"Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" {\n"
                    "SetTexture 0 [_MainTex] 2D\nBind \"vertex\" Vertex } } } } }",
                    false, 3},
        GrammarCase{"Shader \"A\" { SubShader { Pass { SetTexture [_T] { Combine texture * } } } }", false,
                    1},
        GrammarCase{"Shader \"A\" { SubShader { Pass { BindChannels { } } } }", false, 1},
        GrammarCase{"Shader \"A\" { SubShader { Pass { } } ", false, 1}, GrammarCase{"", false, 1}));

TEST_F(ShaderGrammarChecks, ProgramKindMustBeKnownAndTheParseGoesOn)
{
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader = ParseShaderText("Shader \"A\" { SubShader { Pass {\n"
                                                           "Program \"xp\" { SubProgram { \"text\" } }\n"
                                                           "Program \"VP\" { }\n"
                                                           "Cull Front } } }",
                                                           kGrammarRendererGLES20, errors);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(Messages(errors), (std::vector<std::string>{"error line 2: Shader program had errors",
                                                          "error line 3: Shader program had errors"}));
    const auto& pass = static_cast<const ParserPass&>(*shader->m_SubShaders[0]->m_Passes[0]);
    for (const auto& program : pass.m_Programs)
        EXPECT_EQ(program, nullptr);
    EXPECT_EQ(pass.m_State.m_Cull.m_Value, 1.0f);
    EXPECT_TRUE(errors.HasErrors());
}

TEST_F(ShaderGrammarChecks, SecondProgramOfAKindReplacesTheFirst)
{
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader = ParseShaderText("Shader \"A\" { SubShader { Pass {\n"
                                                           "Program \"vp\" { SubProgram { \"first\" } }\n"
                                                           "Program \"fp\" { SubProgram { \"fragment\" } }\n"
                                                           "Program \"vp\" { SubProgram { \"second\" } }\n"
                                                           "} } }",
                                                           kGrammarRendererGLES20, errors);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(Messages(errors),
              std::vector<std::string>{"error line 4: Shader program of type 'vp' already exists"});
    const auto& pass = static_cast<const ParserPass&>(*shader->m_SubShaders[0]->m_Passes[0]);
    ASSERT_NE(pass.m_Programs[1], nullptr);
    EXPECT_EQ(pass.m_Programs[1]->m_SubPrograms[0]->m_ProgramText, "second");
    ASSERT_NE(pass.m_Programs[2], nullptr);
    EXPECT_EQ(pass.m_Programs[2]->m_SubPrograms[0]->m_ProgramText, "fragment");
}

TEST_F(ShaderGrammarChecks, ScannerMessagesEndTheTokensAndASyntaxErrorFollowsUnlessComplete)
{
    ShaderErrorSet errors;
    EXPECT_NE(
        ParseShaderText("Shader \"A\" { SubShader { Pass { } } }\n/* open", kGrammarRendererGLES20, errors),
        nullptr);
    EXPECT_EQ(Messages(errors), std::vector<std::string>{
                                    "error line 2: Parse error: Block comment not closed (EOF in comment)"});

    errors.Clear();
    EXPECT_EQ(ParseShaderText("Shader \"A\" { SubShader { Pass { /* open", kGrammarRendererGLES20, errors),
              nullptr);
    EXPECT_EQ(Messages(errors), (std::vector<std::string>{
                                    "error line 1: Parse error: Block comment not closed (EOF in comment)",
                                    "error line 1: Parse error: syntax error"}));

    // #error keeps the tree; the error set decides that the shader fails later.
    errors.Clear();
    EXPECT_NE(
        ParseShaderText("#warning careful\n#error broken\nShader \"A\" { }", kGrammarRendererGLES20, errors),
        nullptr);
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{"error line 2: broken", "warning line 1: careful"}));
}

TEST_F(ShaderGrammarChecks, ParserStackGrowsTo10000EntriesThenReportsMemoryExhausted)
{
    // Each open Category holds five parser stack entries.
    auto nested = [](int depth)
    {
        std::string text = "Shader \"A\" { ";
        for (int i = 0; i < depth; ++i)
            text += "Category { ";
        text += "SubShader { Pass { } }";
        for (int i = 0; i < depth; ++i)
            text += " }";
        return text + " }";
    };
    ShaderErrorSet errors;
    std::unique_ptr<ParserShader> shader = ParseShaderText(nested(1900), kGrammarRendererGLES20, errors);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->m_SubShaders.size(), 1u);
    EXPECT_TRUE(errors.IsEmpty());

    EXPECT_EQ(ParseShaderText(nested(2100), kGrammarRendererGLES20, errors), nullptr);
    EXPECT_EQ(Messages(errors), std::vector<std::string>{"error line 1: Parse error: memory exhausted"});
}

TEST_F(ShaderGrammarChecks, EachParseStartsFromAFreshRootState)
{
    ShaderErrorSet errors;
    // The first text stops inside a pass with open blocks, a program slot filled and a
    // skipped sub-program.
    EXPECT_EQ(
        ParseShaderText("Shader \"First\" { Category { Cull Front Tags { \"Queue\"=\"Overlay\" } SubShader { "
                        "Pass { ZWrite Off Program \"vp\" { SubProgram { } } Program \"fp\" { "
                        "SubProgram \"d3d9\" { ;",
                        kGrammarRendererGLES20, errors),
        nullptr);
    errors.Clear();
    std::unique_ptr<ParserShader> shader = ParseShaderText(
        "Shader \"Second\" { SubShader { Pass { Program \"fp\" { SubProgram \"gles \" { \"kept\" } } } } }",
        kGrammarRendererGLES20, errors);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(g_CurrentShaderName(), "Second");
    EXPECT_EQ(DumpParseTree(*shader), "Shader \"Second\"\n"
                                      "  SubShader LOD 0 Tags { }\n"
                                      "    Pass \"\" LOD 0 Tags { }\n"
                                      "      Program fp\n"
                                      "        SubProgram\n"
                                      "          Text \"kept\"\n");
}
