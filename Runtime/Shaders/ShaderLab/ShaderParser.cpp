#include "Runtime/Shaders/ShaderLab/ShaderParser.h"

#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ScratchStringArena.h"
#include "Runtime/Shaders/ShaderLab/ShaderLanguage.h"
#include "Runtime/Shaders/ShadersState.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"
#include "base/Utilities/StringUtilities.h"

#include <cstdlib>

namespace ShaderLab
{
std::string& g_CurrentShaderName()
{
    Zemra::ShadersState* state = Zemra::GetShadersState();
    if (state == nullptr)
        AbortOutsideRun("ShaderLab::g_CurrentShaderName", "the shader system");
    return state->currentShaderName;
}

std::string CurrentShaderNameOrEmpty()
{
    const Zemra::ShadersState* state = Zemra::GetShadersState();
    return state != nullptr ? state->currentShaderName : std::string();
}

namespace
{
// Token strings of one parse; the block size follows the engine's scratch allocators.
constexpr size_t kTempStringsBlockSize = 0x8000;

void ResetContext(ParserContext& context)
{
    context.shader = nullptr;
    context.errors = nullptr;
    context.rendererKind = 0;
    context.stateStack.clear();
    context.stateStack.shrink_to_fit();
    for (auto& slot : context.programs)
        slot.reset();
    context.skipSubProgram = false;
    context.strings = nullptr;
}
} // namespace

ParserContext& GetParserContext()
{
    return Zemra::GetShadersState()->parser;
}

void PushParserState()
{
    auto& stack = GetParserContext().stateStack;
    stack.push_back(std::make_unique<ParserState>(*stack.back()));
}

void PopParserState()
{
    GetParserContext().stateStack.pop_back();
}

ParserState& TopParserState()
{
    return *GetParserContext().stateStack.back();
}

void ReportParseError(const char* message)
{
    GetParserContext().errors->AddError(FormatString("Parse error: %s", message), GetCurrentScanLine(),
                                        false);
}

void ReleaseTokenString(char* text)
{
    GetParserContext().strings->Release(text);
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
    ParserContext& context = GetParserContext();
    ResetContext(context);
    context.shader = shader.get();
    context.errors = &errors;
    context.rendererKind = rendererKind;
    g_CurrentShaderName().clear();
    g_CurrentShaderName().reserve(99);

    auto root = std::make_unique<ParserState>();
    InitDefaultParserState(*root);
    context.stateStack.push_back(std::move(root));

    int result;
    {
        ScratchStringArena strings("ALLOC_TEMP_STRINGS", kTempStringsBlockSize);
        context.strings = &strings;
        BeginScan(text, length);
        result = ParseTokens();
        EndScan();
    }

    // A parse that stopped early leaves open blocks and filled program slots.
    ResetContext(context);
    if (result != 0)
        return nullptr;
    return shader;
}

std::string DumpShaderTokens(const std::string& text, ShaderErrorSet& errors)
{
    ParserContext& context = GetParserContext();
    ResetContext(context);
    context.errors = &errors;
    std::string dump;
    {
        ScratchStringArena strings("ALLOC_TEMP_STRINGS", kTempStringsBlockSize);
        context.strings = &strings;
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
    ResetContext(context);
    return dump;
}
} // namespace ShaderLab
