#pragma once
// The text layout tests' state over the toolkit's in-code fonts and atlases
// (testing/toolkit/ToolkitTextAssets.h).

#include "testing/toolkit/ToolkitFixture.h"
#include "testing/toolkit/ToolkitTextAssets.h"
#include "toolkit/Core/Text/TolkText.h"

#include <cstdint>
#include <string>

namespace TextTesting
{
// A seeded sequence for the random probes: the same inputs on every run.
class SeededRandom
{
public:
    explicit SeededRandom(uint32_t seed) : m_Seed(seed) {}
    // A number in 0..n-1.
    uint32_t operator()(uint32_t n)
    {
        m_Seed = m_Seed * 1103515245u + 12345u;
        return (m_Seed >> 8) % n;
    }
    // One to `most` pieces picked from the list, joined.
    template <size_t N> std::string Pieces(const char* (&pieces)[N], uint32_t most)
    {
        std::string text;
        for (uint32_t p = 0, count = 1 + (*this)(most); p < count; ++p)
            text += pieces[(*this)(N)];
        return text;
    }

private:
    uint32_t m_Seed;
};

// The layout state for the bitmap font with the region given, derived by Update.
class TextLayoutTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_Font = NewBitmapFont();
        TolkText::bitmapFont() = m_Font;
        TolkText::fontSize() = 16;
        TolkText::Update();
    }
    // Region in label units; settings changed by a test take effect through Update.
    static void Region(int32_t width, int32_t height = 1000000)
    {
        TolkText::regionWidth() = width;
        TolkText::regionHeight() = height;
        TolkText::Update();
    }

    UIFont* m_Font = nullptr;
};
} // namespace TextTesting
