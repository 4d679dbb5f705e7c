#include "Runtime/Shaders/ShaderLab/ShaderParser.h"

#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ScratchStringArena.h"
#include "Runtime/Shaders/ShaderLab/ShaderLanguage.h"
#include "base/Utilities/StringUtilities.h"

namespace ShaderLab
{
std::string g_CurrentShaderName;

namespace
{
// Token strings of one parse; the block size follows the engine's scratch allocators.
constexpr size_t kTempStringsBlockSize = 0x8000;

ParserContext s_ParserContext;

void ResetContext()
{
    s_ParserContext.shader = nullptr;
    s_ParserContext.errors = nullptr;
    s_ParserContext.rendererKind = 0;
    s_ParserContext.stateStack.clear();
    s_ParserContext.stateStack.shrink_to_fit();
    for (auto& slot : s_ParserContext.programs)
        slot.reset();
    s_ParserContext.skipSubProgram = false;
    s_ParserContext.strings = nullptr;
}
} // namespace

ParserContext& GetParserContext()
{
    return s_ParserContext;
}

void PushParserState()
{
    s_ParserContext.stateStack.push_back(std::make_unique<ParserState>(*s_ParserContext.stateStack.back()));
}

void PopParserState()
{
    s_ParserContext.stateStack.pop_back();
}

ParserState& TopParserState()
{
    return *s_ParserContext.stateStack.back();
}

void ReportParseError(const char* message)
{
    s_ParserContext.errors->AddError(FormatString("Parse error: %s", message), GetCurrentScanLine(), false);
}

void ReleaseTokenString(char* text)
{
    s_ParserContext.strings->Release(text);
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
    s_ParserContext.shader = shader.get();
    s_ParserContext.errors = &errors;
    s_ParserContext.rendererKind = rendererKind;
    g_CurrentShaderName.clear();
    g_CurrentShaderName.reserve(99);

    auto root = std::make_unique<ParserState>();
    InitDefaultParserState(*root);
    s_ParserContext.stateStack.push_back(std::move(root));

    int result;
    {
        ScratchStringArena strings("ALLOC_TEMP_STRINGS", kTempStringsBlockSize);
        s_ParserContext.strings = &strings;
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
    s_ParserContext.errors = &errors;
    std::string dump;
    {
        ScratchStringArena strings("ALLOC_TEMP_STRINGS", kTempStringsBlockSize);
        s_ParserContext.strings = &strings;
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
