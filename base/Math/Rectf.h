#pragma once
// A float rectangle (x, y, width, height), stored as "Rectf" version 2. One definition for
// every area: cameras keep their viewport in it, fonts their glyph rectangles.

struct Rectf
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
    bool operator==(const Rectf&) const = default;
};
