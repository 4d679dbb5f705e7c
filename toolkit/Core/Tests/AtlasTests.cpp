// Atlases and sprite records: look-ups through the name index, replacement chains (a stored
// cycle included), the pixel size, the conversion of older records, the search by keywords,
// the premultiplied-alpha answer, and the fonts an atlas change refreshes.

#include "toolkit/Core/Tests/TextFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace TextTesting;
using ZemraEngine::Rect;

std::vector<std::string> Names(BetterList<zrt::String*>* list)
{
    std::vector<std::string> names;
    for (zrt::String* name : *list)
        names.push_back(Utf8(name));
    return names;
}

class AtlasTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_Atlas = NewAtlas();
        AddSprite(m_Atlas, "btn_red", 0, 0, 10, 10);
        AddSprite(m_Atlas, "red_btn_big", 10, 0, 20, 10);
        AddSprite(m_Atlas, "blue_btn", 30, 0, 10, 10);
    }
    UIAtlas* m_Atlas = nullptr;
};

TEST_F(AtlasTest, SpritesAreFoundByTheirExactName)
{
    EXPECT_EQ(m_Atlas->GetSprite(S("red_btn_big"))->x, 10);
    EXPECT_EQ(m_Atlas->GetSprite(S("")), nullptr);
    EXPECT_EQ(m_Atlas->GetSprite(nullptr), nullptr);
    EXPECT_EQ(m_Atlas->GetSprite(S("missing")), nullptr);
    EXPECT_EQ(m_Atlas->GetSprite(S("BTN_RED")), nullptr) << "case counts";

    // Renamed in place: not in the index, found by the scan, which rebuilds the index.
    (*m_Atlas->mSprites)[2]->name = S("green_btn");
    EXPECT_EQ(m_Atlas->GetSprite(S("green_btn"))->x, 30);
    EXPECT_EQ(m_Atlas->GetSprite(S("blue_btn")), nullptr);

    // A repeated name maps to the later record, on every look-up.
    AddSprite(m_Atlas, "btn_red", 40, 0, 10, 10);
    EXPECT_EQ(m_Atlas->GetSprite(S("btn_red"))->x, 40);
    EXPECT_EQ(m_Atlas->GetSprite(S("btn_red"))->x, 40);
    EXPECT_EQ(m_Atlas->mSpriteIndices->Count(), 3);

    // A removed record leaves a stale position behind: the index is rebuilt.
    m_Atlas->MarkSpriteListAsChanged();
    m_Atlas->mSprites->RemoveAt(0);
    m_Atlas->mSprites->RemoveAt(0);
    AddSprite(m_Atlas, "extra", 50, 0, 1, 1);
    AddSprite(m_Atlas, "extra2", 51, 0, 1, 1);
    EXPECT_EQ(m_Atlas->GetSprite(S("btn_red"))->x, 40);
}

TEST_F(AtlasTest, SearchesMatchOneNameIgnoringCaseOrEveryKeyword)
{
    EXPECT_EQ(Names(m_Atlas->GetListOfSprites()),
              (std::vector<std::string>{"btn_red", "red_btn_big", "blue_btn"}));
    EXPECT_EQ(Names(m_Atlas->GetListOfSprites(S("RED btn"))),
              (std::vector<std::string>{"btn_red", "red_btn_big"}));
    EXPECT_EQ(Names(m_Atlas->GetListOfSprites(S("BTN_RED"))), (std::vector<std::string>{"btn_red"}));
    EXPECT_EQ(Names(m_Atlas->GetListOfSprites(S("  blue   "))), (std::vector<std::string>{"blue_btn"}));
    EXPECT_EQ(Names(m_Atlas->GetListOfSprites(S("green"))), std::vector<std::string>{});

    m_Atlas->SortAlphabetically();
    EXPECT_EQ(Names(m_Atlas->GetListOfSprites()),
              (std::vector<std::string>{"blue_btn", "btn_red", "red_btn_big"}));
}

TEST_F(AtlasTest, AReplacementAnswersInTheAtlasPlace)
{
    UIAtlas* other = NewAtlas("Other");
    AddSprite(other, "star", 1, 2, 3, 4);
    other->set_spriteMaterial(NewMaterial("Unlit/Transparent Colored", 128, 64));
    m_Atlas->material = NewMaterial("Unlit/Transparent Colored");
    other->set_pixelSize(2.0f);

    m_Atlas->set_replacement(other);
    EXPECT_EQ(m_Atlas->replacement(), other);
    EXPECT_EQ(m_Atlas->material, nullptr) << "its own material is cleared";
    EXPECT_EQ(m_Atlas->GetSprite(S("star"))->y, 2);
    EXPECT_EQ(m_Atlas->GetSprite(S("btn_red")), nullptr);
    EXPECT_EQ(m_Atlas->spriteList(), other->mSprites);
    EXPECT_EQ(m_Atlas->spriteMaterial(), other->material);
    EXPECT_EQ(m_Atlas->texture()->width(), 128);
    EXPECT_EQ(m_Atlas->pixelSize(), 2.0f);
    EXPECT_TRUE(m_Atlas->References(other));
    EXPECT_FALSE(other->References(m_Atlas));
    EXPECT_TRUE(UIAtlas::CheckIfRelated(other, m_Atlas));
    EXPECT_FALSE(UIAtlas::CheckIfRelated(other, nullptr));

    // Naming each other: the older link is cleared first; itself counts as none.
    other->set_replacement(m_Atlas);
    EXPECT_EQ(m_Atlas->replacement(), nullptr);
    EXPECT_EQ(other->replacement(), m_Atlas);
    m_Atlas->set_replacement(m_Atlas);
    EXPECT_EQ(m_Atlas->replacement(), nullptr);
}

TEST_F(AtlasTest, AStoredReplacementCycleEndsAtItsLastDistinctAtlas)
{
    // A -> B -> C -> A, as stored data may hold it (the setter refuses only pairs).
    UIAtlas* b = NewAtlas("B");
    UIAtlas* c = NewAtlas("C");
    AddSprite(c, "star", 7, 0, 1, 1);
    m_Atlas->mReplacement = b;
    b->mReplacement = c;
    c->mReplacement = m_Atlas;

    EXPECT_EQ(m_Atlas->GetSprite(S("star"))->x, 7);
    EXPECT_EQ(b->GetSprite(S("btn_red"))->x, 0) << "from B the chain ends at A";
    EXPECT_TRUE(m_Atlas->References(c));
    EXPECT_TRUE(UIAtlas::CheckIfRelated(c, b));
    m_Atlas->set_pixelSize(3.0f);
    EXPECT_EQ(c->mPixelSize, 3.0f);
    m_Atlas->MarkAsChanged();
    EXPECT_FALSE(m_Atlas->Upgrade());
}

TEST_F(AtlasTest, ThePixelSizeIsClampedAndAChangeRefreshesItsFonts)
{
    m_Atlas->set_spriteMaterial(NewMaterial("Unlit/Transparent Colored"));
    UIFont* font = NewBitmapFont("btn_red");
    font->set_atlas(m_Atlas);
    font->set_spriteName(S("btn_red"));
    ASSERT_NE(font->sprite(), nullptr);

    m_Atlas->set_pixelSize(1.0f);
    EXPECT_NE(font->mSprite, nullptr) << "the same size changes nothing";
    m_Atlas->set_pixelSize(10.0f);
    EXPECT_EQ(m_Atlas->pixelSize(), 4.0f);
    EXPECT_EQ(font->mSprite, nullptr) << "the font looks its sprite up again";
    m_Atlas->set_pixelSize(0.1f);
    EXPECT_EQ(m_Atlas->pixelSize(), 0.25f);
}

TEST_F(AtlasTest, OlderRecordsConvertOnFirstUse)
{
    UIAtlas* old = NewAtlas("Old");
    UIAtlas::Sprite* record = UIAtlas::Sprite::New();
    record->name = S("bug");
    record->outer = Rect(0.25f, 0.5f, 0.25f, 0.5f);
    record->inner =
        Rect(0.25f + 4.0f / 512.0f, 0.5f + 8.0f / 256.0f, 0.25f - 8.0f / 512.0f, 0.5f - 16.0f / 256.0f);
    record->paddingLeft = 0.25f;
    old->sprites->Add(record);
    old->mCoordinates = UIAtlas::Coordinates::TexCoords;

    EXPECT_EQ(old->GetSprite(S("bug")), nullptr) << "no material: kept for later";
    EXPECT_EQ(old->sprites->Count(), 1);

    old->material = NewMaterial("Unlit/Transparent Colored", 512, 256);
    UISpriteData* converted = old->GetSprite(S("bug"));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->x, 128);
    EXPECT_EQ(converted->y, 0);
    EXPECT_EQ(converted->width, 128);
    EXPECT_EQ(converted->height, 128);
    EXPECT_EQ(converted->paddingLeft, 32);
    EXPECT_EQ(converted->borderLeft, 4);
    EXPECT_EQ(converted->borderRight, 4);
    EXPECT_EQ(converted->borderTop, 8);
    EXPECT_EQ(converted->borderBottom, 8);
    EXPECT_EQ(old->sprites->Count(), 0);

    // Pixel records on a material without a main texture.
    UIAtlas* pixels = NewAtlas("Pixels");
    UIAtlas::Sprite* pixelRecord = UIAtlas::Sprite::New();
    pixelRecord->outer = Rect(3.0f, 4.0f, 5.0f, 6.0f);
    pixelRecord->inner = pixelRecord->outer;
    pixels->sprites->Add(pixelRecord);
    pixels->material = NewMaterial("Unlit/Transparent Colored");
    pixels->material->set_mainTexture(nullptr);
    EXPECT_TRUE(pixels->Upgrade());
    UISpriteData* fromPixels = (*pixels->spriteList())[0];
    EXPECT_EQ(Utf8(fromPixels->name), "Zemra Bug");
    EXPECT_EQ(fromPixels->x, 3);
    EXPECT_EQ(fromPixels->height, 6);
    EXPECT_FALSE(fromPixels->hasBorder());
}

TEST_F(AtlasTest, PremultipliedAlphaIsWorkedOutAfterAMaterialChange)
{
    m_Atlas->set_spriteMaterial(NewMaterial("Unlit/Premultiplied Colored"));
    EXPECT_FALSE(m_Atlas->premultipliedAlpha()) << "the first material is taken as it is";
    m_Atlas->set_spriteMaterial(NewMaterial("Unlit/Premultiplied Colored"));
    EXPECT_TRUE(m_Atlas->premultipliedAlpha());
    m_Atlas->set_spriteMaterial(NewMaterial("Unlit/Transparent Colored"));
    EXPECT_FALSE(m_Atlas->premultipliedAlpha());
    EXPECT_FALSE(NewAtlas("Empty")->premultipliedAlpha());
    EXPECT_EQ(NewAtlas("Empty")->texture(), nullptr);
}

TEST_F(AtlasTest, SpriteDataSettersTakeLeftBottomRightTop)
{
    UISpriteData* sprite = UISpriteData::New();
    EXPECT_EQ(Utf8(sprite->name), "Sprite");
    EXPECT_FALSE(sprite->hasPadding());
    sprite->SetPadding(1, 2, 3, 4);
    EXPECT_EQ(sprite->paddingBottom, 2);
    EXPECT_EQ(sprite->paddingTop, 4);
    sprite->SetBorder(5, 6, 7, 8);
    EXPECT_EQ(sprite->borderRight, 7);
    UISpriteData* copy = UISpriteData::New();
    copy->CopyFrom(sprite);
    EXPECT_EQ(copy->paddingRight, 3);
    EXPECT_EQ(copy->borderBottom, 6);
    EXPECT_TRUE(copy->hasBorder());
}
} // namespace
