#pragma once
// What the font area keeps while it runs: its slots, the built-in font it found, the nesting
// of rebuild notifications, the configured system fonts and built-in font file, FreeType's
// library and system font table, and the cached text mesh generators. One object that the
// area's first start-up step ("fonts state", before the object model's classes start) makes and
// its last clean-up ends, so a second start finds nothing of the first. Main thread only.

#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontEngine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TextMeshGenerator;
struct FontEngineState;

namespace Zemra
{
constexpr const char* kDefaultBuiltinFontFile =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

struct FontsState
{
    FontsState();
    ~FontsState();
    FontsState(const FontsState&) = delete;
    FontsState& operator=(const FontsState&) = delete;

    FontTextureRebuiltCallback textureRebuiltCallback = nullptr;
    void (*applyAllTextMeshes)() = nullptr;
    // The frame counter glyphs and generators are stamped with; empty: the time manager's.
    int32_t (*frameCountSource)() = nullptr;
    int32_t builtinFontID = 0;
    // Nested rebuild notifications: only the outermost one runs the script callback.
    int32_t notificationDepth = 0;
    std::string builtinFontFile = kDefaultBuiltinFontFile;
    // FreeType's side (FontEngine.cpp), with the configured system font folders and list.
    FontEngineState* engine = nullptr;
    // Emptied by the TextMesh class clean-up, while the object model still runs: a generator
    // deletes its mesh object.
    std::vector<std::unique_ptr<TextMeshGenerator>> textMeshGenerators;
};

// Null while the area is not started.
FontsState* GetFontsState();
void RegisterFontsStateStartup();
// For the class start-ups: the class registry keeps a class's start-up from one run of the
// driver to the next, so a run that provides the classes without registering the area registers
// the state step here (it starts at once once the core level has run).
FontsState* EnsureFontsState();

// FontEngine.cpp: FreeType's side of the state.
FontEngineState* CreateFontEngineState();
void DestroyFontEngineState(FontEngineState* state);
} // namespace Zemra
