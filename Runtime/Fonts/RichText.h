#pragma once
// Inline markup of laid-out text: <b>, <i>, <color=...>, <size=...>, <material=...> and the
// inline image <quad ...>. The tags stay in the text; the parser lists where each one
// stands, and a format stack applies them while the text is laid out or its glyphs are
// requested. Markup that does not nest properly is dropped as a whole: the text then shows
// its tags as ordinary characters.

#include "base/Math/Color.h"

#include <cstdint>
#include <string_view>
#include <vector>

enum TextFormatFlags : int32_t
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatImage = 32,
    kFormatPop = 0x8000,
};

// Largest font size, in pixels, that a size tag or a generated text can ask for. Larger
// values are cut to it so that one request cannot make a dynamic font grow its texture to
// the limit or render huge glyphs.
constexpr int32_t kMaxTextFontSize = 1000;

struct TextFormatChange
{
    int32_t startPosition = 0; // index of the tag's '<' in UTF-16 units
    // Units the tag covers, through the unit reading stopped at; 0 for the end record of a
    // quad. A tag cut off by the end of the text reaches one unit past it, so that a layout
    // meets the end before the tag and applies nothing.
    int32_t skipCharacters = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float imageX = 0.0f, imageY = 0.0f, imageWidth = 1.0f, imageHeight = 1.0f;
    int32_t flags = 0;
};

struct TextFormat
{
    int32_t style = 0; // FontStyle bits
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    float imageX = 0.0f, imageY = 0.0f, imageWidth = 1.0f, imageHeight = 1.0f;
};

class TextFormatStack
{
public:
    TextFormatStack(ColorRGBA32 color, int32_t size, int32_t style) { Init(color, size, style); }
    void Init(ColorRGBA32 color, int32_t size, int32_t style);
    // A closing record pops; any other pushes a copy of the top and changes what it sets.
    void Apply(const TextFormatChange& change);
    const TextFormat& Top() const { return m_Stack.back(); }
    size_t Depth() const { return m_Stack.size(); }

private:
    std::vector<TextFormat> m_Stack;
};

// Fills changes with the tags of text in order; empty when the markup does not nest.
void ParseRichText(std::u16string_view text, std::vector<TextFormatChange>& changes);
// A colour name or "#rgb", "#rgba", "#rrggbb", "#rrggbbaa"; white when not recognised.
ColorRGBA32 ParseColorValue(std::string_view value);
