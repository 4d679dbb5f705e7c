// Bitmap font data and fonts: glyph look-up and creation, kerning, trimming, symbols and their
// sprites, replacement chains (a stored cycle included), atlas fonts and their sheet sprite,
// symbols as the text layout prints them, and the stored fields of atlases and fonts. Dynamic
// fonts: DynamicTextTests.cpp.

#include "toolkit/Core/Tests/TextFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace TextTesting;
using ZemraEngine::Color;
using ZemraEngine::Color32;
using ZemraEngine::Rect;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

std::vector<int32_t> Pairs(BMGlyph* glyph)
{
    return std::vector<int32_t>(glyph->kerning->begin(), glyph->kerning->end());
}

class FontTest : public ToolkitTest
{
protected:
    // An atlas on a 256 x 128 texture with the font's sheet and two symbol sprites.
    UIAtlas* NewSheetAtlas()
    {
        UIAtlas* atlas = NewAtlas();
        atlas->set_spriteMaterial(NewMaterial("Unlit/Transparent Colored", 256, 128));
        UISpriteData* sheet = AddSprite(atlas, "sheet", 64, 32, 100, 50);
        sheet->SetPadding(2, 3, 4, 5);
        AddSprite(atlas, "smile", 0, 0, 20, 16)->SetPadding(1, 0, 3, 2);
        AddSprite(atlas, "heart", 20, 0, 12, 12);
        return atlas;
    }
};

TEST_F(FontTest, GlyphsAreLookedUpAndCreatedByCode)
{
    BMFont* data = BMFont::New();
    EXPECT_FALSE(data->isValid());
    EXPECT_EQ(data->glyphCount(), 0);
    EXPECT_EQ(data->GetGlyph('A'), nullptr);

    BMGlyph* created = data->GetGlyph('A', true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->index, 'A');
    EXPECT_EQ(created->advance, 0);
    EXPECT_EQ(data->glyphCount(), 1);
    EXPECT_EQ(data->GetGlyph('A', true), created);
    EXPECT_EQ(data->glyphCount(), 1);

    // Stored glyphs are indexed on the first look-up, many of them past the first table size.
    BMFont* stored = MakeGlyphData();
    EXPECT_EQ(stored->glyphCount(), 95 + 6);
    EXPECT_EQ(stored->GetGlyph(u'界')->advance, 16);
    EXPECT_EQ(stored->GetGlyph('~')->x, 16 * ('~' % 16));
    EXPECT_EQ(stored->GetGlyph(0x2603), nullptr);
    stored->Clear();
    EXPECT_EQ(stored->GetGlyph('~'), nullptr);
    EXPECT_EQ(stored->glyphCount(), 0);
}

TEST_F(FontTest, KerningPairsAndTrimming)
{
    BMGlyph* glyph = BMGlyph::New();
    EXPECT_EQ(glyph->GetKerning('A'), 0);
    glyph->SetKerning(65, -2);
    glyph->SetKerning(86, -3);
    EXPECT_EQ(glyph->GetKerning(86), -3);
    EXPECT_EQ(glyph->GetKerning(66), 0);
    EXPECT_EQ(glyph->GetKerning(0), 0);
    glyph->SetKerning(65, 5);
    EXPECT_EQ(Pairs(glyph), (std::vector<int32_t>{65, 5, 86, -3}));
    glyph->SetKerning(70, 1);
    EXPECT_EQ(Pairs(glyph), (std::vector<int32_t>{65, 5, 86, -3, 70, 1}));

    BMGlyph* cut = BMGlyph::New();
    cut->x = 2;
    cut->width = 10;
    cut->offsetX = 1;
    cut->y = 0;
    cut->height = 10;
    cut->Trim(4, 3, 9, 8);
    EXPECT_EQ(cut->x, 4);
    EXPECT_EQ(cut->width, 5);
    EXPECT_EQ(cut->offsetX, 3);
    EXPECT_EQ(cut->y, 3);
    EXPECT_EQ(cut->height, 5);
    EXPECT_EQ(cut->offsetY, 3);
}

TEST_F(FontTest, SymbolsValidateAgainstTheirSprite)
{
    UIAtlas* atlas = NewSheetAtlas();
    BMSymbol* symbol = BMSymbol::New();
    symbol->sequence = S(":)");
    symbol->spriteName = S("wink");
    EXPECT_FALSE(symbol->Validate(atlas));
    EXPECT_FALSE(symbol->Validate(atlas)) << "asked again";
    EXPECT_FALSE(symbol->Validate(nullptr));
    AddSprite(atlas, "wink", 40, 0, 10, 10);
    EXPECT_TRUE(symbol->Validate(atlas));

    symbol->spriteName = S("smile");
    EXPECT_TRUE(symbol->Validate(atlas));
    EXPECT_EQ(symbol->width(), 10) << "still the resolved sprite until marked";
    symbol->MarkAsChanged();
    ASSERT_TRUE(symbol->Validate(atlas));
    EXPECT_EQ(symbol->advance(), 20 + 1 + 3);
    EXPECT_EQ(symbol->offsetX(), 1);
    EXPECT_EQ(symbol->offsetY(), 2);
    EXPECT_EQ(symbol->height(), 16);
    EXPECT_EQ(symbol->uvRect(), Rect(0.0f, 1.0f - 16.0f / 128.0f, 20.0f / 256.0f, 16.0f / 128.0f));
    EXPECT_EQ(symbol->length(), 2);
}

TEST_F(FontTest, AReplacementAnswersInTheFontPlace)
{
    UIFont* a = NewBitmapFont("A");
    UIFont* b = NewBitmapFont("B");
    b->mFont->set_charSize(24);
    b->set_material(NewMaterial("Unlit/Transparent Colored"));
    b->AddSymbol(S(":)"), S("smile"));

    a->set_replacement(b);
    EXPECT_EQ(a->replacement(), b);
    EXPECT_EQ(a->mFont, nullptr) << "its own data is cleared";
    EXPECT_EQ(a->bmFont(), b->mFont);
    EXPECT_EQ(a->size(), 24);
    EXPECT_EQ(a->material(), b->mMat);
    EXPECT_EQ(a->symbols(), b->mSymbols);
    EXPECT_FALSE(a->isDynamic());
    EXPECT_FALSE(a->isValid()) << "no chain walk";
    EXPECT_TRUE(a->References(b));
    EXPECT_TRUE(UIFont::CheckIfRelated(b, a));

    b->set_replacement(a);
    EXPECT_EQ(a->replacement(), nullptr);
    b->set_replacement(b);
    EXPECT_EQ(b->replacement(), nullptr);
    // Without its glyph data the font answers the defaults.
    EXPECT_EQ(a->texWidth(), 1);
    EXPECT_EQ(a->spriteName(), nullptr);
    EXPECT_EQ(a->size(), 16);
}

TEST_F(FontTest, AStoredReplacementCycleEndsAtItsLastDistinctFont)
{
    UIFont* a = NewBitmapFont("A");
    UIFont* b = NewBitmapFont("B");
    UIFont* c = NewBitmapFont("C");
    c->mFont->set_charSize(30);
    a->mReplacement = b;
    b->mReplacement = c;
    c->mReplacement = a;
    EXPECT_EQ(a->size(), 30);
    EXPECT_EQ(b->bmFont(), a->mFont);
    EXPECT_TRUE(a->References(c));
    a->MarkAsChanged();
    a->set_size(20);
    EXPECT_EQ(c->mDynamicFontSize, 20);
}

TEST_F(FontTest, AnAtlasFontDrawsFromItsSheetSprite)
{
    UIAtlas* atlas = NewSheetAtlas();
    UIFont* font = NewBitmapFont("sheet");
    font->set_atlas(atlas);
    font->mFont->set_spriteName(S("no such sprite"));
    // The sprite name is unknown; the font object's own name is a sprite.
    UISpriteData* sheet = font->sprite();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->x, 64);
    // The untrimmed sheet (62, 27)-(168, 85) of 256 x 128, in texture coordinates.
    EXPECT_EQ(font->uvRect(), Rect(62.0f / 256.0f, 1.0f - 85.0f / 128.0f, 106.0f / 256.0f, 58.0f / 128.0f));
    // The sheet's padding trims the glyphs to the sprite, (2, 5)-(102, 55) of the untrimmed
    // sheet: '0' at (0, 48), 8 x 12, loses two columns on the left and five rows at the bottom.
    BMGlyph* zero = font->bmFont()->GetGlyph('0');
    EXPECT_EQ(zero->x, 2);
    EXPECT_EQ(zero->width, 6);
    EXPECT_EQ(zero->offsetX, 3);
    EXPECT_EQ(zero->height, 7);
    EXPECT_EQ(font->material(), atlas->spriteMaterial());
    EXPECT_EQ(font->texture()->width(), 256);

    // Removing the atlas keeps its material; the sheet rectangle then reads whole.
    font->set_atlas(nullptr);
    EXPECT_EQ(font->mMat, atlas->material);
    EXPECT_EQ(font->material(), atlas->material);
    EXPECT_EQ(font->uvRect(), Rect(0.0f, 0.0f, 1.0f, 1.0f));

    // A sprite that does not resolve at all: the font forgets the name.
    UIFont* lost = NewBitmapFont("lost");
    lost->set_atlas(atlas);
    lost->mFont->set_spriteName(S("missing"));
    EXPECT_EQ(lost->sprite(), nullptr);
    EXPECT_EQ(lost->spriteName(), nullptr);
}

TEST_F(FontTest, AFontOnItsOwnTextureReadsTheWholeTexture)
{
    UIFont* font = NewBitmapFont();
    font->mUVRect = Rect(0.5f, 0.5f, 0.25f, 0.25f);
    EXPECT_EQ(font->uvRect(), Rect(0.0f, 0.0f, 1.0f, 1.0f));
    font->set_material(NewMaterial("Unlit/Packed Premultiplied"));
    EXPECT_TRUE(font->premultipliedAlphaShader());
    EXPECT_TRUE(font->packedFontShader());
    EXPECT_EQ(font->texWidth(), 256);
    font->mFont = nullptr;
    EXPECT_EQ(font->texWidth(), 1);
    EXPECT_EQ(font->texHeight(), 1);
    EXPECT_EQ(font->size(), 16);
}

TEST_F(FontTest, TheFirstMatchingSymbolInListOrderWins)
{
    UIAtlas* atlas = NewSheetAtlas();
    UIFont* font = NewBitmapFont();
    font->set_atlas(atlas);
    font->AddSymbol(S(":)"), S("smile"));
    font->AddSymbol(S(":):)"), S("heart"));
    font->AddSymbol(S("<3"), S("missing"));
    EXPECT_TRUE(font->UsesSprite(S("heart")));
    EXPECT_FALSE(font->UsesSprite(S("")));

    EXPECT_EQ(Utf8(font->MatchSymbol(S("a:):)"), 1, 5)->spriteName), "smile");
    EXPECT_EQ(font->MatchSymbol(S("a:)"), 2, 3), nullptr);
    EXPECT_EQ(font->MatchSymbol(S(":)"), 0, 1), nullptr) << "no room";
    EXPECT_EQ(font->MatchSymbol(S("<3"), 0, 2), nullptr) << "its sprite is missing";

    font->RemoveSymbol(S(":)"));
    EXPECT_EQ(Utf8(font->MatchSymbol(S(":):)"), 0, 4)->spriteName), "heart");
    // A renamed symbol matches its new, shorter sequence.
    font->RenameSymbol(S(":):)"), S("*"));
    EXPECT_EQ(Utf8(font->MatchSymbol(S("a*"), 1, 2)->spriteName), "heart");
}

TEST_F(FontTest, SymbolsPrintAsTheirSpriteInTheTextLayout)
{
    UIAtlas* atlas = NewSheetAtlas();
    UIFont* font = NewBitmapFont();
    font->set_atlas(atlas);
    font->set_spriteName(S("sheet"));
    font->AddSymbol(S(":)"), S("smile"));

    TolkText::bitmapFont() = font;
    TolkText::fontSize() = 16;
    TolkText::encoding() = true;
    TolkText::symbolStyle() = TolkText::SymbolStyle::Normal;
    TolkText::tint() = Color(1.0f, 0.0f, 0.0f, 0.5f);
    TolkText::Update();
    ASSERT_TRUE(TolkText::useSymbols());

    EXPECT_EQ(TolkText::CalculatePrintedSize(S("a:)b")), Vector2(10.0f + 24.0f + 10.0f, 16.0f));
    BetterList<Vector3>* verts = BetterList<Vector3>::New();
    BetterList<Vector2>* uvs = BetterList<Vector2>::New();
    BetterList<Color32>* cols = BetterList<Color32>::New();
    TolkText::Print(S("a:)b"), verts, uvs, cols);
    ASSERT_EQ(verts->size, 12);
    // The symbol: its padding places it, its sprite's rectangle is sampled, white with the
    // text's alpha.
    EXPECT_EQ((*verts)[4], Vector3(11.0f, -18.0f));
    EXPECT_EQ((*verts)[6], Vector3(31.0f, -2.0f));
    EXPECT_EQ((*uvs)[4], Vector2(0.0f, 1.0f - 16.0f / 128.0f));
    EXPECT_EQ((*cols)[4].r, 255);
    EXPECT_EQ((*cols)[4].g, 255);
    EXPECT_EQ((*cols)[4].a, 127);
    EXPECT_EQ((*verts)[8].x, 10.0f + 24.0f + 1.0f);

    // A symbol wraps as one piece of its advance (breaking a western word: not a fit); the
    // tail that fits counts its units.
    TolkText::regionWidth() = 40;
    TolkText::Update();
    zrt::String* wrapped = nullptr;
    EXPECT_FALSE(TolkText::WrapText(S("ab:)c"), wrapped, true));
    EXPECT_EQ(Utf8(wrapped), "ab:)c");
    EXPECT_EQ(Utf8(TolkText::GetEndOfLineThatFits(S("abc:)"))), "c:)");
    BetterList<int32_t>* indices = BetterList<int32_t>::New();
    verts->Clear();
    TolkText::PrintExactCharacterPositions(S("ab:)c"), verts, indices);
    ASSERT_EQ(indices->size, 4);
    EXPECT_EQ((*indices)[2], 2);
    EXPECT_EQ((*verts)[4], Vector3(0.0f, -32.0f)) << "the symbol starts the second line";
    EXPECT_EQ((*indices)[3], 4);
    EXPECT_EQ((*verts)[6], Vector3(24.0f, -32.0f));
    TolkText::regionWidth() = 1000000;
    TolkText::Update();

    TolkText::symbolStyle() = TolkText::SymbolStyle::Colored;
    verts->Clear();
    uvs->Clear();
    cols->Clear();
    TolkText::Print(S(":)"), verts, uvs, cols);
    EXPECT_EQ((*cols)[0].g, 0) << "in the text colour";

    // Glyph texture coordinates land inside the sheet sprite's rectangle of the atlas.
    verts->Clear();
    uvs->Clear();
    TolkText::Print(S("a"), verts, uvs, nullptr);
    const Rect sheet = font->uvRect();
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_GE((*uvs)[i].x, sheet.xMin());
        EXPECT_LE((*uvs)[i].x, sheet.xMax());
    }
    TolkText::symbolStyle() = TolkText::SymbolStyle::None;
    TolkText::Update();
    EXPECT_FALSE(TolkText::useSymbols());
}

TEST_F(FontTest, AtlasesAndFontsCopyThroughTheirStoredFields)
{
    UIAtlas* atlas = NewAtlas();
    AddSprite(atlas, "star", 1, 2, 3, 4)->SetBorder(1, 2, 3, 4);
    UIAtlas::Sprite* old = UIAtlas::Sprite::New();
    old->outer = ZemraEngine::Rect(5.0f, 6.0f, 7.0f, 8.0f);
    atlas->sprites->Add(old);
    atlas->mPixelSize = 2.0f;
    atlas->mCoordinates = UIAtlas::Coordinates::TexCoords;

    UIFont* font = NewBitmapFont();
    font->mAtlas = atlas;
    font->mUVRect = ZemraEngine::Rect(0.5f, 0.25f, 0.5f, 0.75f);
    font->AddSymbol(S(":)"), S("star"));
    font->mDynamicFontStyle = ZemraEngine::FontStyle::Italic;

    auto* atlasCopy = ZemraEngine::Object::Instantiate(atlas->gameObject())->GetComponent<UIAtlas>();
    ASSERT_NE(atlasCopy, nullptr);
    ASSERT_EQ(atlasCopy->mSprites->Count(), 1);
    EXPECT_EQ(Utf8((*atlasCopy->mSprites)[0]->name), "star");
    EXPECT_EQ((*atlasCopy->mSprites)[0]->borderTop, 4);
    ASSERT_EQ(atlasCopy->sprites->Count(), 1);
    EXPECT_EQ((*atlasCopy->sprites)[0]->outer, ZemraEngine::Rect(5.0f, 6.0f, 7.0f, 8.0f));
    EXPECT_EQ(atlasCopy->mPixelSize, 2.0f);
    EXPECT_EQ(atlasCopy->mCoordinates, UIAtlas::Coordinates::TexCoords);

    auto* fontCopy = ZemraEngine::Object::Instantiate(font->gameObject())->GetComponent<UIFont>();
    ASSERT_NE(fontCopy, nullptr);
    EXPECT_EQ(fontCopy->mAtlas, atlas);
    EXPECT_EQ(fontCopy->mUVRect, ZemraEngine::Rect(0.5f, 0.25f, 0.5f, 0.75f));
    EXPECT_EQ(fontCopy->mDynamicFontStyle, ZemraEngine::FontStyle::Italic);
    ASSERT_EQ(fontCopy->mSymbols->Count(), 1);
    EXPECT_EQ(Utf8((*fontCopy->mSymbols)[0]->spriteName), "star");
    BMFont* data = fontCopy->mFont;
    ASSERT_NE(data, font->mFont) << "read back from the stored fields";
    EXPECT_EQ(data->charSize(), 16);
    EXPECT_EQ(data->glyphCount(), 95 + 6);
    ASSERT_NE(data->GetGlyph('V'), nullptr);
    EXPECT_EQ(data->GetGlyph('V')->GetKerning('A'), -2);
    EXPECT_EQ(data->GetGlyph(u'你')->advance, 16);
}
} // namespace
