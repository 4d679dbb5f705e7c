#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLanguage.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"

#include "Runtime/Shaders/ShadersState.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

using namespace ShaderLab;

namespace
{
// The scanner names properties in the device area's state, started for each test.
class ShaderScanner : public testing::Test
{
protected:
    GfxDeviceAreaScope m_DeviceArea{&Zemra::RegisterShadersStateStartup};
};

struct ScannedToken
{
    int line;
    std::string token;
};

std::vector<ScannedToken> Scan(const std::string& text, ShaderErrorSet& errors)
{
    std::vector<ScannedToken> tokens;
    std::istringstream lines(DumpShaderTokens(text, errors));
    std::string line;
    while (std::getline(lines, line))
    {
        size_t colon = line.find(": ");
        tokens.push_back({std::stoi(line.substr(0, colon)), line.substr(colon + 2)});
    }
    return tokens;
}

// The tokens of a text separated by blanks, without line numbers.
std::string Tokens(const std::string& text)
{
    ShaderErrorSet errors;
    std::string joined;
    for (const ScannedToken& token : Scan(text, errors))
        joined += (joined.empty() ? "" : " ") + token.token;
    return joined;
}

std::string FormatMessage(const ShaderError& error)
{
    return std::string(error.warning ? "warning" : "error") + " line " + std::to_string(error.line) + ": " +
           error.message;
}

std::vector<std::string> ScannerMessages(const ShaderErrorSet& errors)
{
    std::vector<std::string> messages;
    for (const ShaderError& error : errors)
        messages.push_back(FormatMessage(error));
    return messages;
}
} // namespace

TEST_F(ShaderScanner, KeywordsIgnoreLetterCaseAndLongerWordsAreIdentifiers)
{
    EXPECT_EQ(Tokens("SHADER shader ShAdEr Shaders subshader PASS pAsSes"),
              "Shader Shader Shader IDENT(\"Shaders\") SubShader Pass IDENT(\"pAsSes\")");
    EXPECT_EQ(Tokens("On TRUE off False Float INT"), "ON ON OFF OFF Float Float");
}

struct TokenCase
{
    const char* text;
    const char* tokens;
};

class ShaderScannerTokens : public testing::TestWithParam<TokenCase>
{
protected:
    GfxDeviceAreaScope m_DeviceArea{&Zemra::RegisterShadersStateStartup};
};

TEST_P(ShaderScannerTokens, ScansTo)
{
    EXPECT_EQ(Tokens(GetParam().text), GetParam().tokens) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    CharacterLevel, ShaderScannerTokens,
    testing::Values(TokenCase{"[_Color]", "BRACKETED_NAME(\"_Color\")"},
                    TokenCase{"[My Prop (x).y]", "BRACKETED_NAME(\"My Prop (x).y\")"},
                    TokenCase{"[#a_1]", "BRACKETED_NAME(\"#a_1\")"},
                    // The first character after '[' must be a letter, '_' or '#'.
                    TokenCase{"[1x]", "'[' NUMBER(1) IDENT(\"x\") ']'"},
                    TokenCase{"-.5 1. 1e3 -7 .25",
                              "NUMBER(-0.5) NUMBER(1) NUMBER(1) IDENT(\"e3\") NUMBER(-7) NUMBER(0.25)"},
                    TokenCase{"- 5", "'-' NUMBER(5)"}, TokenCase{"_a#b #c", "IDENT(\"_a#b\") IDENT(\"#c\")"},
                    TokenCase{"\"two words\" \"\"", "STRING(\"two words\") STRING(\"\")"},
                    // A quote without a closing one is a single character.
                    TokenCase{"\"open", "'\"' IDENT(\"open\")"},
                    TokenCase{"; . / { } ( ) , = * + -", "';' '.' '/' '{' '}' '(' ')' ',' '=' '*' '+' '-'"},
                    TokenCase{"/* a /* b */ c */ Pass", "Pass"},
                    TokenCase{"/***/Pass/* **/Cull", "Pass Cull"},
                    TokenCase{"// Pass\nCull // ZWrite", "Cull"}));

INSTANTIATE_TEST_SUITE_P(
    GeneralWords, ShaderScannerTokens,
    testing::Values(
        TokenCase{"Cull Front Back", "Cull CULL_MODE(1) CULL_MODE(2)"},
        TokenCase{"Blend One OneMinusSrcAlpha SrcAlphaSaturate ConstantColor OneMinusConstantAlpha Zero",
                  "Blend BLEND_FACTOR(1) BLEND_FACTOR(10) BLEND_FACTOR(9) BLEND_FACTOR(1) BLEND_FACTOR(0) "
                  "BLEND_FACTOR(0)"},
        TokenCase{"BlendOp RevSub Max LogicalClear LogicalOrInverted",
                  "BlendOp BLEND_OP(2) BLEND_OP(4) BLEND_OP(5) BLEND_OP(20)"},
        TokenCase{"2D 3D", "TEXTURE_DIMENSION(2) TEXTURE_DIMENSION(3)"},
        TokenCase{"Rect cube ANY 2",
                  "TEXTURE_DIMENSION(2) TEXTURE_DIMENSION(4) TEXTURE_DIMENSION(5) NUMBER(2)"},
        TokenCase{"ScalarHalf VectorShort MatrixHalf ConstBuffer BindCB SetBuffer",
                  "ScalarHalf VectorShort MatrixHalf ConstBuffer BindCB SetBuffer"}));

INSTANTIATE_TEST_SUITE_P(
    StartConditions, ShaderScannerTokens,
    testing::Values(
        // COMPARE: left by a compare function; a bracketed name keeps it open.
        TokenCase{"ZTest LEqual Less", "ZTest COMPARE_FUNC(4) IDENT(\"Less\")"},
        TokenCase{"ZTest [_ZT] Less Always",
                  "ZTest BRACKETED_NAME(\"_ZT\") COMPARE_FUNC(2) IDENT(\"Always\")"},
        TokenCase{"AlphaTest Greater 0.5", "AlphaTest COMPARE_FUNC(5) NUMBER(0.5)"},
        // COLORMASK: letters R G B A and 0.
        TokenCase{"ColorMask RGBA", "ColorMask COLOR_MASK_VALUE(15)"},
        TokenCase{"ColorMask 0", "ColorMask COLOR_MASK_VALUE(0)"},
        TokenCase{"ColorMask rb0 Cull", "ColorMask COLOR_MASK_VALUE(10) Cull"},
        TokenCase{"ColorMask [_Mask] Cull GBA",
                  "ColorMask BRACKETED_NAME(\"_Mask\") Cull COLOR_MASK_VALUE(7)"},
        // BIND: channel names; Color is a channel there.
        TokenCase{"Bind \"vertex\", vertex Color", "Bind STRING(\"vertex\") ',' CHANNEL(1) Color"},
        TokenCase{"Bind \"c\", COLOR", "Bind STRING(\"c\") ',' CHANNEL(2)"},
        TokenCase{"Bind \"c\", color0", "Bind STRING(\"c\") ',' CHANNEL(2)"},
        TokenCase{"Bind \"n\", Normal", "Bind STRING(\"n\") ',' CHANNEL(3)"},
        TokenCase{"Bind \"t\", texcoord", "Bind STRING(\"t\") ',' CHANNEL(4)"},
        TokenCase{"Bind \"t\", TexCoord0", "Bind STRING(\"t\") ',' CHANNEL(5)"},
        TokenCase{"Bind \"t\", TexCoord7", "Bind STRING(\"t\") ',' CHANNEL(12)"},
        TokenCase{"Bind \"a\", Attr0", "Bind STRING(\"a\") ',' CHANNEL(13)"},
        TokenCase{"Bind \"a\", attr15", "Bind STRING(\"a\") ',' CHANNEL(28)"},
        TokenCase{"Bind \"a\", Attr16", "Bind STRING(\"a\") ',' IDENT(\"Attr16\")"},
        // FOG: Off is a fog mode; the closing brace leaves.
        TokenCase{
            "Fog { Mode Off Color [_C] Density 1 Range 0, 2 Mode Global } Off",
            "Fog '{' Mode FOG_MODE(0) Color BRACKETED_NAME(\"_C\") Density NUMBER(1) Range NUMBER(0) ',' "
            "NUMBER(2) Mode FOG_MODE(-1) '}' OFF"},
        TokenCase{"Fog { Mode Linear Mode Exp Mode EXP2 Cull }",
                  "Fog '{' Mode FOG_MODE(1) Mode FOG_MODE(2) Mode FOG_MODE(3) IDENT(\"Cull\") '}'"},
        // STENCIL: Pass is the stencil selector.
        TokenCase{
            "Stencil { Ref 2 Pass Replace Fail Zero ZFailBack DecrWrap Comp NotEqual } Pass",
            "Stencil '{' Ref NUMBER(2) StencilPass STENCIL_OP(2) Fail STENCIL_OP(1) ZFailBack STENCIL_OP(7) "
            "Comp COMPARE_FUNC(6) '}' Pass"},
        // TEXTURE: combiner words; One is the combiner constant.
        TokenCase{
            "SetTexture [_T] { Combine One - Texture * Primary Double, Previous Alpha Quad }",
            "SetTexture BRACKETED_NAME(\"_T\") '{' Combine One '-' COMBINER_SOURCE(1) '*' COMBINER_SOURCE(3) "
            "Double ',' COMBINER_SOURCE(4) Quad '}'"},
        TokenCase{
            "SetTexture [_T] { constant alpha primary\talpha texture ALPHA Cull }",
            "SetTexture BRACKETED_NAME(\"_T\") '{' COMBINER_SOURCE(6) COMBINER_SOURCE(7) COMBINER_SOURCE(5) "
            "IDENT(\"Cull\") '}'"},
        // Two-word keywords have exactly one blank between the words.
        TokenCase{"SetTexture [_T] { Previous  Alpha }",
                  "SetTexture BRACKETED_NAME(\"_T\") '{' COMBINER_SOURCE(0) IDENT(\"Alpha\") '}'"},
        TokenCase{"SetTexture [_T] { Lerp(Texture) Dot3 Dot3RGBA ConstantColor Matrix LightmapMode }",
                  "SetTexture BRACKETED_NAME(\"_T\") '{' Lerp '(' COMBINER_SOURCE(1) ')' Dot3 Dot3RGBA "
                  "ConstantColor "
                  "Matrix LightmapMode '}'"},
        // TEXGEN: one mode, then back to TEXTURE.
        TokenCase{"SetTexture [_T] { TexGen CubeReflect Combine TexGen SphereMap ObjectLinear }",
                  "SetTexture BRACKETED_NAME(\"_T\") '{' TexGen TEXGEN_MODE(4) Combine TexGen TEXGEN_MODE(1) "
                  "IDENT(\"ObjectLinear\") '}'"},
        TokenCase{"SetTexture [_T] { TexGen EyeLinear TexGen CubeNormal }",
                  "SetTexture BRACKETED_NAME(\"_T\") '{' TexGen TEXGEN_MODE(3) TexGen TEXGEN_MODE(5) '}'"},
        // In TEXTURE, Bind keeps the state and channel names are not keywords.
        TokenCase{
            "SetTexture 0 [_MainTex] 2D Bind \"vertex\" Vertex",
            "SetTexture NUMBER(0) BRACKETED_NAME(\"_MainTex\") TEXTURE_DIMENSION(2) Bind STRING(\"vertex\") "
            "IDENT(\"Vertex\")"},
        // A texture property without options leaves TEXTURE open: general words are identifiers.
        TokenCase{"_T (\"t\", 2D) = \"white\" _C (\"c\", Color)",
                  "IDENT(\"_T\") '(' STRING(\"t\") ',' TEXTURE_DIMENSION(2) ')' '=' STRING(\"white\") "
                  "IDENT(\"_C\") '(' "
                  "STRING(\"c\") ',' IDENT(\"Color\") ')'"},
        // COLORMATERIAL: everything but its two words is skipped.
        TokenCase{"ColorMaterial junk ; { Cull\n AmbientAndDiffuse Cull",
                  "ColorMaterial COLOR_MATERIAL_MODE(2) Cull"},
        TokenCase{"ColorMaterial emission", "ColorMaterial COLOR_MATERIAL_MODE(1)"}));

TEST_F(ShaderScanner, CountsLineBreaksStringsAndComments)
{
    ShaderErrorSet errors;
    // \r\n, \n\r, \r and \n are one break each; in a string each \n counts; in a comment
    // \n counts, and \r counts with a directly following \n belonging to it.
    std::vector<ScannedToken> tokens =
        Scan("Shader\r\n\"a\nb\nc\"\n\rPass\rCull\n/* x\n\r\n y */Tags\n\nName", errors);
    ASSERT_EQ(tokens.size(), 6u);
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[1].line, 4); // after the string's two \n
    EXPECT_EQ(tokens[2].line, 5);
    EXPECT_EQ(tokens[3].line, 6);
    EXPECT_EQ(tokens[4].line, 9);
    EXPECT_EQ(tokens[5].line, 11);
    EXPECT_TRUE(errors.IsEmpty());

    // COLORMATERIAL skips line breaks without counting them.
    tokens = Scan("ColorMaterial\n\n Emission\nCull", errors);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].line, 1);
    EXPECT_EQ(tokens[2].line, 2);
}

TEST_F(ShaderScanner, LineDirectiveSetsTheNextLine)
{
    ShaderErrorSet errors;
    std::vector<ScannedToken> tokens = Scan("Pass\n#line 40\nCull\n#LINE\t7\n#Line 9\nZTest", errors);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].line, 40);
    EXPECT_EQ(tokens[2].line, 9);

    // "#lines" is an identifier, not the directive.
    EXPECT_EQ(Tokens("#lines 4"), "IDENT(\"#lines\") NUMBER(4)");
    // No digits give line 0.
    tokens = Scan("#line\nCull", errors);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].line, 0);
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ShaderScanner, LineNumbersSaturateInsteadOfOverflowing)
{
    ShaderErrorSet errors;
    std::vector<ScannedToken> tokens =
        Scan("#line 99999999999999999999999\nPass\n\"a\nb\"\n/*\n*/Cull", errors);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].line, INT_MAX);
    EXPECT_EQ(tokens[1].line, INT_MAX);
    EXPECT_EQ(tokens[2].line, INT_MAX);

    tokens = Scan("#line 2147483647\nPass\nCull", errors);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].line, INT_MAX);
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ShaderScanner, WarningAndErrorDirectivesRecordTheirMessageAndScanOn)
{
    ShaderErrorSet errors;
    std::vector<ScannedToken> tokens = Scan("Pass\n#warning  check this\n#ERROR\tbad thing \r\nCull", errors);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].line, 4);
    EXPECT_EQ(ScannerMessages(errors),
              (std::vector<std::string>{"error line 3: bad thing ", "warning line 2: check this"}));
}

TEST_F(ShaderScanner, UnterminatedInputReportsAParseErrorAndEndsTheTokens)
{
    struct Case
    {
        const char* text;
        const char* tokens;
        const char* message;
    };
    const Case cases[] = {
        {"Pass /* a", "Pass", "error line 1: Parse error: Block comment not closed (EOF in comment)"},
        {"Pass /* a /* b */\n", "Pass",
         "error line 2: Parse error: Block comment not closed (EOF in comment)"},
        {"Pass #line 12", "Pass", "error line 1: Parse error: EOF in #LINE directive"},
        {"Pass #line", "Pass", "error line 1: Parse error: EOF in #LINE directive"},
        {"Pass #error", "Pass", "error line 1: Parse error: #error not terminated"},
        {"Pass #error no line break", "Pass", "error line 1: Parse error: #error not terminated"},
        {"Pass #warning  \nCull", "Pass", "error line 1: Parse error: #warning not terminated"},
    };
    for (const Case& c : cases)
    {
        ShaderErrorSet errors;
        std::string tokens;
        for (const ScannedToken& token : Scan(c.text, errors))
            tokens += token.token;
        EXPECT_EQ(tokens, c.tokens) << c.text;
        EXPECT_EQ(ScannerMessages(errors), std::vector<std::string>{c.message}) << c.text;
    }
}

TEST_F(ShaderScanner, NulByteInsideTheTextIsAnInvalidToken)
{
    const std::string text("Pass\0Cull", 9);
    EXPECT_EQ(Tokens(text), "Pass \"invalid token\" Cull");
}

namespace
{
// Scanner allocations the test lets through before it refuses one; negative: all.
int g_AllocationsBeforeFailure = -1;

bool RefuseOneAllocation(size_t)
{
    if (g_AllocationsBeforeFailure < 0)
        return true;
    return g_AllocationsBeforeFailure-- > 0;
}
} // namespace

TEST_F(ShaderScanner, ScannerAllocationFailuresReportAParseErrorInsteadOfEndingTheProcess)
{
    const char* const expected[] = {
        "Parse error: out of dynamic memory in yyensure_buffer_stack()",
        "Parse error: out of dynamic memory in yy_scan_bytes()",
        "Parse error: out of dynamic memory in yy_scan_buffer()",
    };
    for (int successfulFirst = 0; successfulFirst < 3; ++successfulFirst)
    {
        ShaderErrorSet errors;
        g_AllocationsBeforeFailure = successfulFirst;
        SetScannerAllocationHook(&RefuseOneAllocation);
        EXPECT_EQ(ParseShaderText("Shader \"A\" { SubShader { Pass { } } }", 8, errors), nullptr);
        SetScannerAllocationHook(nullptr);
        std::vector<std::string> messages = ScannerMessages(errors);
        EXPECT_EQ(messages,
                  (std::vector<std::string>{"error line 1: " + std::string(expected[successfulFirst]),
                                            "error line 1: Parse error: syntax error"}));
    }
    // The scanner works again afterwards.
    ShaderErrorSet errors;
    EXPECT_NE(ParseShaderText("Shader \"A\" { SubShader { Pass { } } }", 8, errors), nullptr);
    EXPECT_TRUE(errors.IsEmpty());
}
