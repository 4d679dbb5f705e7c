#pragma once
// The text layout tests' state over the toolkit's in-code fonts and atlases
// (testing/toolkit/ToolkitTextAssets.h).

#include "testing/toolkit/ToolkitFixture.h"
#include "testing/toolkit/ToolkitTextAssets.h"
#include "toolkit/Core/Text/TolkText.h"

namespace TextTesting
{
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
