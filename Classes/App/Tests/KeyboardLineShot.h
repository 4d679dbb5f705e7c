#pragma once
// The on-screen keyboard's text line as the player's window shows it, read back from the X
// server: whether its band lies along the window's bottom, where its caret stands and the ink of
// the text in it (dark for typed text, grey for the placeholder).

#include "Classes/App/Tests/XDisplayTesting.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace XTesting
{
struct KeyboardLineShot
{
    bool shown = false;
    int top = 0;     // the band's first row
    int caretX = -1; // the caret's left column; -1 when none is in sight
    // The text's pixels in the middle rows of the band, one flag a pixel (row by row): dark ones
    // (typed text, or a secure entry's dots) and grey ones (the placeholder).
    std::vector<bool> ink;
    int dark = 0;
    int grey = 0;
};

inline KeyboardLineShot ReadKeyboardLine(const WindowImage& image)
{
    const auto near = [](const uint8_t* p, int r, int g, int b)
    { return std::abs(p[0] - r) <= 6 && std::abs(p[1] - g) <= 6 && std::abs(p[2] - b) <= 6; };
    KeyboardLineShot line;
    if (image.width < 16 || image.height < 16)
        return line;
    // The band's light grey from the bottom left corner up to its darker top edge.
    int y = image.height - 1;
    while (y > 0 && near(image.At(0, y), 209, 213, 219))
        --y;
    const int band = image.height - 1 - y;
    if (band < 20 || !near(image.At(0, y), 160, 166, 176))
        return line;
    line.shown = true;
    line.top = y;
    for (int row = line.top; row < image.height && line.caretX < 0; ++row)
        for (int x = 0; x < image.width; ++x)
            if (near(image.At(x, row), 0, 122, 255) && (line.caretX < 0 || x < line.caretX))
                line.caretX = x;
    for (int row = line.top + band / 4; row < image.height - band / 4; ++row)
        for (int x = band / 2; x < image.width - band / 2; ++x)
        {
            const uint8_t* p = image.At(x, row);
            const bool dark = p[0] < 100 && p[1] < 100 && p[2] < 100;
            const bool grey =
                !dark && p[0] > 130 && p[0] < 175 && std::abs(p[0] - p[2]) < 16 && std::abs(p[0] - p[1]) < 16;
            line.ink.push_back(dark);
            line.dark += dark;
            line.grey += grey;
        }
    return line;
}
} // namespace XTesting
