#pragma once
// The on-screen keyboard's own text line in the window, where a phone shows it above its keys:
// while the keyboard is active and its text line is not hidden, a band along the bottom of the
// frame with the keyboard's text (a dot a character for a secure entry, the placeholder in grey
// while the text is empty) and the caret where the keyboard has it, the text scrolled sideways
// so that the caret stays in sight. The field the keyboard types into draws no caret of its
// own; this is where a person sees what an edit in the middle of the text does.
// The glyphs come from a font the game has loaded (the built-in one when it has none); a
// character no font has is a gap. Main thread only.

#include <cstdint>
#include <map>
#include <vector>

// What the line keeps from frame to frame: how far the text is scrolled, for the keyboard
// showing it, and the glyphs drawn so far.
struct KeyboardLineView
{
    uint64_t shows = 0;
    float scroll = 0.0f;
    struct Glyph
    {
        int left = 0, top = 0, width = 0, rows = 0;
        float advance = 0.0f;
        std::vector<uint8_t> coverage;
    };
    int32_t fontID = 0;
    int pixelSize = 0;
    std::map<uint32_t, Glyph> glyphs;
};

// Draws the line over a frame of width x height RGBA8 pixels whose first row is the bottom one;
// false, the frame untouched, while there is no line to show.
[[nodiscard]] bool DrawKeyboardLine(uint8_t* rgbaBottomUp, int width, int height, KeyboardLineView& view);
