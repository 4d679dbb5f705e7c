#include "Runtime/Shaders/ShaderLab/ShaderParser.h"

#include "Runtime/Shaders/ShaderLab/ScratchStringArena.h"
#include "Runtime/Shaders/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLanguage.h"
#include "Runtime/Utilities/StringUtilities.h"

namespace ShaderLab
{
std::string g_CurrentShaderName;

namespace
{
// Token strings of one parse; the block size follows the engine's scratch allocators.
constexpr size_t kTempStringsBlockSize = 0x8000;

ParserContext s_Context;

void ResetContext()
{
    s_Context.shader = nullptr;
    s_Context.errors = nullptr;
    s_Context.rendererKind = 0;
    s_Context.stateStack.clear();
    s_Context.stateStack.shrink_to_fit();
    for (auto& slot : s_Context.programs)
        slot.reset();
    s_Context.skipSubProgram = false;
    s_Context.strings = nullptr;
}
} // namespace

ParserContext& GetParserContext()
{
    return s_Context;
}

void PushParserState()
{
    s_Context.stateStack.push_back(std::make_unique<ParserState>(*s_Context.stateStack.back()));
}

void PopParserState()
{
    s_Context.stateStack.pop_back();
}

ParserState& TopParserState()
{
    return *s_Context.stateStack.back();
}

void ReportParseError(const char* message)
{
    s_Context.errors->AddError(FormatString("Parse error: %s", message), GetCurrentScanLine(), false);
}

void ReleaseTokenString(char* text)
{
    s_Context.strings->Release(text);
}

std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int rendererKind,
                                              ShaderErrorSet& errors)
{
    if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }

    auto shader = std::make_unique<ParserShader>();
    ResetContext();
    s_Context.shader = shader.get();
    s_Context.errors = &errors;
    s_Context.rendererKind = rendererKind;
    g_CurrentShaderName.clear();
    g_CurrentShaderName.reserve(99);

    auto root = std::make_unique<ParserState>();
    InitDefaultParserState(*root);
    s_Context.stateStack.push_back(std::move(root));

    int result;
    {
        ScratchStringArena strings("ALLOC_TEMP_STRINGS", kTempStringsBlockSize);
        s_Context.strings = &strings;
        BeginScan(text, length);
        result = ParseTokens();
        EndScan();
    }

    // A parse that stopped early leaves open blocks and filled program slots.
    ResetContext();
    if (result != 0)
        return nullptr;
    return shader;
}

std::string DumpShaderTokens(const std::string& text, ShaderErrorSet& errors)
{
    ResetContext();
    s_Context.errors = &errors;
    std::string dump;
    {
        ScratchStringArena strings("ALLOC_TEMP_STRINGS", kTempStringsBlockSize);
        s_Context.strings = &strings;
        BeginScan(text.data(), text.size());
        for (;;)
        {
            int token = NextToken();
            if (token == 0)
                break;
            dump += FormatString("%d: ", GetCurrentScanLine());
            dump += DescribeToken(token);
            dump += '\n';
        }
        EndScan();
    }
    ResetContext();
    return dump;
}
} // namespace ShaderLab
