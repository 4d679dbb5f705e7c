// The text layout and fonts over a dynamic font on the player drawing on Mesa: the baseline,
// glyph widths and quads as the engine renders them (rounded, scaled back by the pixel
// density), and dynamic fonts of one family counting as related.

#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontRegistration.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "scripting-api/ZemraEngine/Text.h"
#include "testing/script-player/MesaScriptPlayerFixture.h"
#include "toolkit/Core/Text/TolkText.h"
#include "toolkit/Core/Text/UIFont.h"
#include "toolkit/Core/ToolkitCoreStartup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ZemraEngine::CharacterInfo;
using ZemraEngine::Color32;
using ZemraEngine::GameObject;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

class DynamicTextTest : public MesaScriptPlayerTest
{
protected:
    void RegisterStartup() override { RegisterToolkitCoreStartup(); }
    void SetUp() override
    {
        MesaScriptPlayerTest::SetUp();
        if (IsSkipped())
            return;
        m_Font = NewEngineFont();
        TolkText::dynamicFont() = m_Font;
        TolkText::fontSize() = 16;
        TolkText::Update();
    }
    static ZemraEngine::Font* NewEngineFont()
    {
        ::Font* font = CreateBuiltinFont();
        EXPECT_NE(font, nullptr);
        return zrt::Cast<ZemraEngine::Font>(ScriptingObjectFromNative(font));
    }
    // The engine's own record of a character at the layout's size.
    CharacterInfo Info(char16_t ch)
    {
        CharacterInfo info;
        m_Font->RequestCharactersInTexture(zrt::String::New("AB)"), TolkText::finalSize());
        EXPECT_TRUE(m_Font->GetCharacterInfo(ch, info, TolkText::finalSize()));
        return info;
    }

    ZemraEngine::Font* m_Font = nullptr;
};

TEST_F(DynamicTextTest, GlyphsComeFromTheEngineFont)
{
    EXPECT_EQ(TolkText::finalSize(), 16);
    // The baseline centres ')' in the font size.
    const CharacterInfo paren = Info(u')');
    EXPECT_EQ(TolkText::baseline(),
              std::round(paren.vert.yMax() + (16.0f - paren.vert.yMax() + paren.vert.yMin()) * 0.5f));
    const CharacterInfo a = Info(u'A');
    const CharacterInfo b = Info(u'B');
    EXPECT_EQ(TolkText::GetGlyphWidth(u'A', 0), a.width);
    EXPECT_EQ(TolkText::CalculatePrintedSize(zrt::String::New("AB")), Vector2(a.width + b.width, 16.0f));
    // A no-break space (the loudspeaker bar's gap between words) takes room; a control character
    // none.
    EXPECT_GT(TolkText::CalculatePrintedSize(zrt::String::New("A\u00A0B")).x, a.width + b.width);
    EXPECT_EQ(TolkText::CalculatePrintedSize(zrt::String::New("A\bB")), Vector2(a.width + b.width, 16.0f));

    BetterList<Vector3>* verts = BetterList<Vector3>::New();
    BetterList<Vector2>* uvs = BetterList<Vector2>::New();
    BetterList<Color32>* cols = BetterList<Color32>::New();
    TolkText::Print(zrt::String::New("A"), verts, uvs, cols);
    ASSERT_EQ(verts->size, 4);
    // Whole units: the engine's quad rounded, hung from the baseline.
    EXPECT_EQ((*verts)[0].x, float(int32_t((*verts)[0].x)));
    EXPECT_EQ((*verts)[0].y, std::round(a.vert.yMax() - TolkText::baseline()));
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_GE((*uvs)[i].x, 0.0f);
        EXPECT_LE((*uvs)[i].y, 1.0f);
    }

    // A crisp font renders at the screen's pixels and scales its geometry back.
    TolkText::pixelDensity() = 2.0f;
    TolkText::Update();
    EXPECT_EQ(TolkText::finalSize(), 8);
    const CharacterInfo small = Info(u'A');
    EXPECT_EQ(TolkText::GetGlyphWidth(u'A', 0), small.width * 2.0f);
}

TEST_F(DynamicTextTest, DynamicFontsOfOneFamilyAreRelated)
{
    UIFont* a = GameObject::New("A")->AddComponent<UIFont>();
    UIFont* b = GameObject::New("B")->AddComponent<UIFont>();
    a->set_dynamicFont(m_Font);
    b->set_dynamicFont(NewEngineFont());
    ASSERT_TRUE(a->isDynamic());
    EXPECT_EQ(a->size(), 16);
    EXPECT_TRUE(UIFont::CheckIfRelated(a, b));
}
} // namespace
