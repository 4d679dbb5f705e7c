#include "Classes/App/KeyboardLine.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontEngine.h"
#include "platform/shell/ShellKeyboard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
struct Rgb
{
    uint8_t r, g, b;
};
// A phone keyboard's light grey, its input box white with a thin frame, a blue caret.
constexpr Rgb kBand = {209, 213, 219};
constexpr Rgb kBandEdge = {160, 166, 176};
constexpr Rgb kBox = {255, 255, 255};
constexpr Rgb kBoxEdge = {150, 156, 168};
constexpr Rgb kText = {20, 20, 24};
constexpr Rgb kPlaceholder = {150, 150, 158};
constexpr Rgb kCaret = {0, 122, 255};
// What a secure entry shows for each of its characters.
constexpr uint32_t kSecureDot = 0x25CF;

// The frame addressed from its top left corner; everything drawn is clipped to it.
struct Frame
{
    uint8_t* pixels;
    int width, height;

    uint8_t* At(int x, int y) const
    {
        return pixels + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
    }
    // The rectangle [x0, x1) x [y0, y1).
    void Fill(int x0, int y0, int x1, int y1, Rgb c) const
    {
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, width), y1 = std::min(y1, height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                uint8_t* p = At(x, y);
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
    }
    void Blend(int x, int y, Rgb c, uint8_t coverage) const
    {
        uint8_t* p = At(x, y);
        const int a = coverage;
        p[0] = uint8_t((c.r * a + p[0] * (255 - a)) / 255);
        p[1] = uint8_t((c.g * a + p[1] * (255 - a)) / 255);
        p[2] = uint8_t((c.b * a + p[2] * (255 - a)) / 255);
    }
};

// One character of the keyboard's text and the byte it starts at.
struct Character
{
    uint32_t code;
    size_t byte;
};

// The characters of a UTF-8 text; a byte that starts no well-formed sequence stands for itself
// as U+FFFD, so every text shows something for each of its bytes.
std::vector<Character> Characters(const std::string& text)
{
    std::vector<Character> out;
    for (size_t at = 0; at < text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        uint32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        bool wellFormed = length != 0 && at + length <= text.size();
        for (size_t k = 1; wellFormed && k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[at + k]);
            wellFormed = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back({wellFormed ? code : 0xFFFD, at});
        at += wellFormed ? length : 1;
    }
    return out;
}

// The font the line writes with: the one it used before while it lives, else the first dynamic
// font the game loaded (its own, with the glyphs of its language), else the built-in one.
Font* LineFont(KeyboardLineView& view)
{
    if (view.fontID != 0)
    {
        Object* object = PPtrToObject(view.fontID);
        if (object != nullptr && object->GetClassID() == ClassID(Font))
            return static_cast<Font*>(object);
    }
    std::vector<Object*> fonts;
    FindObjectsOfClassId(ClassID(Font), &fonts, true);
    Font* chosen = nullptr;
    for (Object* object : fonts)
    {
        Font* font = static_cast<Font*>(object);
        if (!font->GetFontData().empty() && std::string_view(font->GetName()) != kBuiltinFontName)
        {
            chosen = font;
            break;
        }
    }
    if (chosen == nullptr)
        chosen = GetBuiltinFont();
    view.fontID = chosen != nullptr ? chosen->GetInstanceID() : 0;
    view.glyphs.clear();
    return chosen;
}

const KeyboardLineView::Glyph& GlyphOf(Font* font, uint32_t code, KeyboardLineView& view)
{
    auto [found, added] = view.glyphs.try_emplace(code);
    KeyboardLineView::Glyph& glyph = found->second;
    if (!added)
        return glyph;
    GlyphBitmap bitmap;
    const uint8_t* bits = font != nullptr ? GetGlyphBitmap(*font, code, view.pixelSize, 0, bitmap) : nullptr;
    // A character no font draws keeps its place as a gap half a line high.
    glyph.advance = bitmap.advance > 0.0f ? bitmap.advance : float(view.pixelSize) * 0.5f;
    if (bits == nullptr)
        return glyph;
    glyph.left = int(std::lround(bitmap.vertX));
    glyph.top = int(std::lround(bitmap.vertY + font->GetAscent()));
    glyph.width = bitmap.width;
    glyph.rows = bitmap.rows;
    glyph.coverage.resize(size_t(bitmap.width) * size_t(bitmap.rows));
    for (int row = 0; row < bitmap.rows; ++row)
        std::memcpy(glyph.coverage.data() + size_t(row) * size_t(bitmap.width),
                    bits + size_t(row) * size_t(bitmap.pitch), size_t(bitmap.width));
    return glyph;
}
} // namespace

bool DrawKeyboardLine(uint8_t* rgbaBottomUp, int width, int height, KeyboardLineView& view)
{
    if (rgbaBottomUp == nullptr || width < 16 || height < 16 || !ShellKeyboardIsActive() ||
        ShellKeyboardIsInputHidden())
        return false;
    const Frame frame{rgbaBottomUp, width, height};
    const ShellKeyboardSettings settings = ShellKeyboardGetSettings();
    const std::string text = ShellKeyboardGetText();
    const size_t caret = std::min(ShellKeyboardCaret(), text.size());
    // A keyboard shown anew starts its line unscrolled.
    if (ShellKeyboardShows() != view.shows)
    {
        view.shows = ShellKeyboardShows();
        view.scroll = 0.0f;
    }

    // The band along the bottom, about a line and a half of the game's text high.
    const int band = std::min(height / 3, std::clamp(height * 9 / 100, 28, 72));
    const int top = height - band;
    frame.Fill(0, top, width, height, kBand);
    frame.Fill(0, top, width, top + 1, kBandEdge);
    const int margin = std::max(3, band / 7);
    const int boxX0 = margin, boxX1 = width - margin;
    const int boxY0 = top + margin, boxY1 = height - margin;
    frame.Fill(boxX0, boxY0, boxX1, boxY1, kBoxEdge);
    frame.Fill(boxX0 + 1, boxY0 + 1, boxX1 - 1, boxY1 - 1, kBox);

    const int size = std::max(8, (boxY1 - boxY0) * 62 / 100);
    if (size != view.pixelSize)
    {
        view.pixelSize = size;
        view.glyphs.clear();
    }
    Font* font = LineFont(view);
    const int pad = std::max(3, size / 3);
    const int innerX0 = boxX0 + pad, innerX1 = boxX1 - pad;
    const int caretWidth = std::max(2, size / 14);
    // The em square in the middle of the box, its baseline most of the way down.
    const int emTop = (boxY0 + boxY1 - size) / 2;
    const int baseline = emTop + size * 86 / 100;

    // What the line shows: the text (dots for a secure entry), or the placeholder in grey.
    const bool placeholder = text.empty();
    const std::vector<Character> characters = Characters(placeholder ? settings.placeholder : text);
    std::vector<float> at(characters.size() + 1, 0.0f);
    float caretX = 0.0f;
    for (size_t i = 0; i < characters.size(); ++i)
    {
        const uint32_t code = settings.secure && !placeholder ? kSecureDot : characters[i].code;
        at[i + 1] = at[i] + GlyphOf(font, code, view).advance;
        if (!placeholder && characters[i].byte < caret)
            caretX = at[i + 1];
    }
    const float textWidth = at.back();
    // Scrolled only as far as the caret needs: into sight at the right as it moves on, at the
    // left as it moves back, never past the end of the text.
    const float visible = float(innerX1 - innerX0 - caretWidth);
    if (caretX - view.scroll > visible)
        view.scroll = caretX - visible;
    if (caretX < view.scroll)
        view.scroll = caretX;
    view.scroll = std::clamp(view.scroll, 0.0f, std::max(0.0f, textWidth - visible));

    const Rgb ink = placeholder ? kPlaceholder : kText;
    for (size_t i = 0; i < characters.size(); ++i)
    {
        const uint32_t code = settings.secure && !placeholder ? kSecureDot : characters[i].code;
        const KeyboardLineView::Glyph& glyph = GlyphOf(font, code, view);
        const int penX = innerX0 + int(std::lround(at[i] - view.scroll));
        if (penX >= innerX1)
            break;
        for (int row = 0; row < glyph.rows; ++row)
        {
            const int y = baseline - glyph.top + row;
            if (y <= boxY0 || y >= boxY1 - 1)
                continue;
            for (int column = 0; column < glyph.width; ++column)
            {
                const int x = penX + glyph.left + column;
                const uint8_t coverage = glyph.coverage[size_t(row) * size_t(glyph.width) + size_t(column)];
                if (x >= innerX0 && x < innerX1 && coverage != 0)
                    frame.Blend(x, y, ink, coverage);
            }
        }
    }
    const int caretAt = innerX0 + int(std::lround(caretX - view.scroll));
    frame.Fill(caretAt, emTop - size / 20, caretAt + caretWidth, emTop + size + size / 20, kCaret);
    return true;
}
