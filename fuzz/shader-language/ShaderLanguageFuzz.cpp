// The shader language front end: the first byte picks the renderer kind, the rest is the text.
// A tree that comes out is dumped, which walks every record of it.

#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/Shaders/ShaderLab/ParseTreeDump.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "Runtime/Shaders/ShadersState.h"
#include "fuzz/FuzzTarget.h"
#include "testing/StartupOrAbort.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Once per process: the shader area's state, where the parse context lives, to the end of the
    // process.
    static const bool started = []
    {
        Zemra::RegisterShadersStateStartup();
        RunStartupOrAbort(StartupLevel::Core);
        return true;
    }();
    (void)started;
    if (size < 1)
        return -1;
    // Renderer kinds run 0..17.
    const int rendererKind = data[0] % 18;
    // The text in its own allocation, so reading past its end is caught.
    const std::vector<char> text(data + 1, data + size);
    ShaderErrorSet errors;
    std::unique_ptr<ShaderLab::ParserShader> shader =
        ShaderLab::ParseShaderText(text.data(), text.size(), rendererKind, errors);
    if (shader)
        (void)ShaderLab::DumpParseTree(*shader, true);
    return 0;
}
