#pragma once
// The toolkit's text widget, so far as the text list needs it: the text it shows, its font,
// font size and line spacing, and its size in pixels. It draws nothing yet and knows no glyph
// widths, so wrapping breaks lines at line feeds only.

#include "scripting-api/ZemraEngine/CoreTypes.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstdint>
#include <string>
#include <vector>

class UILabel : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(UILabel, ZemraEngine::MonoBehaviour)
public:
    // The font asset (a dynamic font); without one the label cannot lay text out.
    ZemraEngine::Font* mTrueTypeFont = nullptr;
    zrt::String* mText = nullptr;
    int32_t mFontSize = 16;
    // Extra pixels between lines.
    int32_t mSpacingY = 0;
    // Pixels.
    int32_t mWidth = 100;
    int32_t mHeight = 100;

    zrt::String* text() { return mText != nullptr ? mText : zrt::String::New(""); }
    void set_text(zrt::String* value) { mText = value; }
    ZemraEngine::Font* ambigiousFont() { return mTrueTypeFont; }
    int32_t fontSize() { return mFontSize; }
    int32_t spacingY() { return mSpacingY; }
    int32_t width() { return mWidth; }
    int32_t height() { return mHeight; }

    // The text as the label would print it, one element per line.
    std::vector<std::string> WrapText(const std::string& text);
};
