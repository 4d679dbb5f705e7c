#pragma once
// The native work behind the script API's Font calls that the toolkit's labels use; the
// script layer's internal calls convert their arguments and call these.

#include <cstdint>
#include <string_view>

class Font;
struct CharacterInfo;

// Puts the glyphs of a UTF-8 string into a dynamic font's texture at size and style.
[[nodiscard]] bool FontRequestCharactersInTexture(Font& font, std::string_view characters, int32_t size,
                                                  int32_t style);
// False (info untouched) when the glyph is not in the texture; otherwise the glyph's
// rectangles and advance, with index, size and style as asked. Marks the glyph used.
[[nodiscard]] bool FontGetCharacterInfo(Font& font, uint32_t ch, CharacterInfo& info, int32_t size,
                                        int32_t style);
