#pragma once
// Fonts from outside bytes, for the fuzz target: byte 0 selects the reader.
//   0: the rest is a font file, opened by a dynamic font (FreeType from memory);
//      byte 1 picks the size, byte 2 the rendering mode;
//   1: the rest is a stored Font, read by its transfer and awoken.
// Either way the font then serves a request, glyph queries and a wrapped rich-text layout.

#include <cstddef>
#include <cstdint>
#include <vector>

class Font;

// An object model with the font, texture and mesh classes and a recording device; no
// system font folders, so only the bytes under test are searched. Made once per process.
void InitializeFontFuzzing();
int FuzzFontRead(const uint8_t* data, size_t size);
