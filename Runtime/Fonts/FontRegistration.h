#pragma once
// Making dynamic fonts from font files, and the built-in "Arial.ttf" that text drawers use
// when they are given no font. The device's system fonts stand behind it: by default
// Debian's Liberation Sans (SetBuiltinFontFile changes it while the area runs, before the
// built-in font is made).

#include <cstdint>
#include <string>
#include <vector>

class Font;

// A dynamic font over the bytes of a font file, awake, with its texture and the material it
// draws with (its own, over that texture); its ascent and line spacing are measured from the
// file at fontSize. Null when the bytes are no font.
Font* CreateDynamicFont(std::vector<uint8_t> bytes, const char* name, int32_t fontSize);
Font* CreateDynamicFontFromFile(const std::string& path, const char* name, int32_t fontSize);

[[nodiscard]] bool SetBuiltinFontFile(const std::string& path);
// The configured file; the default outside a run.
std::string GetBuiltinFontFile();
// Makes the built-in font from the configured file (graphics level, once the device is
// there). Logs and answers null when the file cannot be read.
[[nodiscard]] Font* CreateBuiltinFont();
// Lets the built-in resource table answer Font "Arial.ttf" with the live built-in font, made
// by CreateBuiltinFont on the first request when none is alive. Call at start-up, before
// scripts can ask for built-in resources.
void RegisterBuiltinFontResource();
