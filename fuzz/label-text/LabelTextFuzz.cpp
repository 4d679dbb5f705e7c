// Server text as the toolkit lays it out (byte 0 even) or as a localized format (odd).
//   even: byte 1 the layout's settings (markup on or off, symbol style, alignment, a line
//         limit, a narrow or wide region); the rest, UTF-8, is laid out on the in-code bitmap
//         font: stripped of its markup, measured, the tail that fits a line found, wrapped with
//         and without inserted breaks, printed (every quad with its texture coordinates and
//         colours), aligned, its character positions and boxes hit-tested, a caret and a
//         selection drawn.
//   odd:  the first line is a key's localized text, the rest its arguments separated by NUL
//         bytes, filled in by Localization::Format.
// The engine with the toolkit core's classes (through the core's start-up, which makes the
// layout's settings), the script runtime and a scripting manager start once per process, the
// font with them; each input sets every layout setting it varies (the others keep their start
// values), and each input's language and texts replace the last one's.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/GameCode/TagManager.h"
#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "Runtime/Shaders/ShaderStartup.h"
#include "Runtime/iPhone/DeviceState.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/ScriptedEngineOnce.h"
#include "platform/script-runtime/ScriptRuntime.h"
#include "testing/scripting-api/ScriptingApiFixture.h"
#include "testing/toolkit/ToolkitTextAssets.h"
#include "toolkit/Core/Text/Localization.h"
#include "toolkit/Core/Text/TolkText.h"
#include "toolkit/Core/ToolkitCoreStartup.h"

#include <cstdlib>

namespace
{
UIFont* StartOnce()
{
    // Static storage: the collector sees the font it holds.
    static UIFont* s_Font = []
    {
        RegisterGfxDeviceStartup();
        ShaderStartupOptions shaders;
        shaders.builtinShaders = false;
        Zemra::RegisterShaderStartup(shaders);
        Zemra::RegisterFontStartup();
        Zemra::RegisterInputClasses();
        Zemra::RegisterTagManagerStartup();
        Zemra::RegisterMonoClasses();
        Zemra::RegisterSettingsClasses();
        RegisterToolkitCoreStartup();
        // The localization keeps its language in the player preferences, the device layer's.
        RegisterDeviceStateStartup();
        WakeScriptingManagerWithoutErrors(
            RunScriptedFuzzEngine({zrt::kEngineAssemblyName, zrt::kGameAssemblyName}));
        return TextTesting::NewBitmapFont();
    }();
    return s_Font;
}

using ZemraEngine::Color32;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

void LayOut(uint8_t settings, const std::string& utf8)
{
    TolkText::bitmapFont() = StartOnce();
    TolkText::fontSize() = 16;
    TolkText::encoding() = (settings & 1) != 0;
    TolkText::symbolStyle() = TolkText::SymbolStyle((settings >> 1) & 3);
    TolkText::alignment() = TolkText::Alignment((settings >> 3) & 7);
    TolkText::maxLines() = (settings >> 6) & 1 ? 2 : 0;
    TolkText::regionWidth() = (settings & 0x80) != 0 ? 64 : 1000;
    TolkText::regionHeight() = 1000000;
    TolkText::Update();

    zrt::String* text = zrt::String::New(utf8);
    TolkText::StripSymbols(text);
    TolkText::CalculatePrintedSize(text);
    const int32_t offset = TolkText::CalculateOffsetToFit(text);
    if (offset < 0 || offset > std::max<int32_t>(0, text->Length()))
        __builtin_trap();
    TolkText::GetEndOfLineThatFits(text);
    zrt::String* wrapped = nullptr;
    (void)TolkText::WrapText(text, wrapped, false);
    zrt::String* kept = nullptr;
    // Breaks that insert nothing: a space may become the line feed or go, nothing is added.
    if (TolkText::WrapText(text, kept, true) && text->Length() > 0 && kept->Length() > text->Length())
        __builtin_trap();

    auto* verts = BetterList<Vector3>::New();
    auto* uvs = BetterList<Vector2>::New();
    auto* cols = BetterList<Color32>::New();
    zrt::String* printed = wrapped != nullptr ? wrapped : text;
    TolkText::Print(printed, verts, uvs, cols);
    if (verts->size % 4 != 0 || uvs->size != verts->size || cols->size != verts->size)
        __builtin_trap();
    TolkText::Align(verts, 0, TolkText::CalculatePrintedSize(printed).x);

    auto* positions = BetterList<Vector3>::New();
    auto* indices = BetterList<int32_t>::New();
    TolkText::PrintApproximateCharacterPositions(printed, positions, indices);
    TolkText::GetApproximateCharacterIndex(positions, indices, Vector2(10, -10));
    positions->Clear();
    indices->Clear();
    TolkText::PrintExactCharacterPositions(printed, positions, indices);
    TolkText::GetExactCharacterIndex(positions, indices, Vector2(10, -10));
    auto* caret = BetterList<Vector3>::New();
    auto* highlight = BetterList<Vector3>::New();
    const int32_t length = printed->Length();
    TolkText::PrintCaretAndSelection(printed, length / 3, length, caret, highlight);
}

void Format(const std::string& rest)
{
    const size_t lineEnd = std::min(rest.find('\n'), rest.size());
    std::vector<std::string> arguments;
    size_t start = lineEnd + 1;
    while (start <= rest.size())
    {
        const size_t end = std::min(rest.find('\0', start), rest.size());
        arguments.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    StartOnce();
    Localization::Set("Fuzz", Localization::TextDictionary{{"key", rest.substr(0, lineEnd)}});
    Localization::Format("key", arguments);
    Localization::Format("missing", arguments);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    if ((data[0] & 1) == 0)
        LayOut(data[1], rest);
    else
        Format(std::string(1, char(data[1])) + rest);
    return 0;
}
