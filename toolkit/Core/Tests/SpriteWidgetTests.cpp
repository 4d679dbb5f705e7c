// Atlas sprite widgets from an in-code atlas: the record found by name (or the atlas's first),
// the drawn rectangle with trimmed padding, pixel-perfect and minimum sizes, the older centre
// setting, the quads and texture coordinates of a sliced sprite, and an atlas change refreshing
// the sprites that draw from it.

#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Tests/TextFixture.h"

#include <gtest/gtest.h>

namespace
{
using namespace TextTesting;
using ZemraEngine::Color32;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

class SpriteWidgetTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_Atlas = NewAtlas();
        m_Atlas->set_spriteMaterial(NewMaterial("Unlit/Transparent Colored", 256, 128));
        AddSprite(m_Atlas, "plain", 0, 0, 61, 40);
        UISpriteData* frame = AddSprite(m_Atlas, "frame", 64, 0, 40, 40);
        frame->SetBorder(5, 6, 4, 7);
        frame->SetPadding(1, 2, 1, 2);
        m_Sprite = ZemraEngine::GameObject::New("Sprite")->AddComponent<UISprite>();
        m_Sprite->SetDimensions(100, 50);
    }
    Vector4 Dims() { return m_Sprite->drawingDimensions(); }

    UIAtlas* m_Atlas = nullptr;
    UISprite* m_Sprite = nullptr;
};

TEST_F(SpriteWidgetTest, TheRecordIsFoundByNameOrTheFirstOfTheAtlas)
{
    EXPECT_FALSE(m_Sprite->isValid()) << "no atlas";
    EXPECT_EQ(m_Sprite->material(), nullptr);
    EXPECT_EQ(m_Sprite->pixelSize(), 1.0f);

    m_Sprite->set_atlas(m_Atlas);
    EXPECT_EQ(Utf8(m_Sprite->spriteName()), "plain") << "an empty name takes the first record";
    EXPECT_EQ(m_Sprite->GetAtlasSprite()->width, 61);
    EXPECT_EQ(m_Sprite->material(), m_Atlas->spriteMaterial());

    m_Sprite->set_spriteName(S("frame"));
    EXPECT_EQ(m_Sprite->GetAtlasSprite()->x, 64);
    m_Sprite->mChanged = false;
    m_Sprite->set_spriteName(S("frame"));
    EXPECT_FALSE(m_Sprite->mChanged) << "the same name changes nothing";

    // A name the atlas lacks: no record, nothing drawn.
    m_Sprite->set_spriteName(S("missing"));
    EXPECT_FALSE(m_Sprite->isValid());
    BetterList<Vector3>* verts = BetterList<Vector3>::New();
    m_Sprite->OnFill(verts, BetterList<Vector2>::New(), BetterList<Color32>::New());
    EXPECT_EQ(verts->size, 0);

    // Another atlas keeps the name and finds it there.
    UIAtlas* other = NewAtlas("Other");
    AddSprite(other, "first", 0, 0, 2, 2);
    AddSprite(other, "frame", 9, 9, 30, 30);
    m_Sprite->set_spriteName(S("frame"));
    m_Sprite->set_atlas(other);
    EXPECT_EQ(Utf8(m_Sprite->spriteName()), "frame");
    EXPECT_EQ(m_Sprite->GetAtlasSprite()->x, 9);
}

TEST_F(SpriteWidgetTest, PaddingMovesTheDrawnRectangleIn)
{
    m_Sprite->set_atlas(m_Atlas);
    // 61 x 40, no padding, in 100 x 50: the odd width adds a pixel on the right, scaled.
    m_Sprite->set_spriteName(S("plain"));
    const Vector4 simple = Dims();
    EXPECT_FLOAT_EQ(simple.x, -50.0f);
    EXPECT_FLOAT_EQ(simple.y, -25.0f);
    EXPECT_FLOAT_EQ(simple.z, 50.0f - 100.0f / 61.0f);
    EXPECT_FLOAT_EQ(simple.w, 25.0f);

    // Sliced: paddings count in widget units, the border keeps the rectangle at least its size.
    m_Sprite->set_type(UIBasicSprite::Type::Sliced);
    m_Sprite->set_spriteName(S("frame"));
    EXPECT_EQ(Dims(), Vector4(-49.0f, -23.0f, 49.0f, 23.0f));
    // Tiled: padding ignored.
    m_Sprite->set_type(UIBasicSprite::Type::Tiled);
    EXPECT_EQ(Dims(), Vector4(-50.0f, -25.0f, 50.0f, 25.0f));
}

TEST_F(SpriteWidgetTest, PixelPerfectAndMinimumSizes)
{
    m_Sprite->set_atlas(m_Atlas);
    m_Sprite->set_spriteName(S("plain"));
    m_Sprite->MakePixelPerfect();
    EXPECT_EQ(m_Sprite->width(), 62);
    EXPECT_EQ(m_Sprite->height(), 40);

    m_Sprite->set_spriteName(S("frame"));
    m_Sprite->set_type(UIBasicSprite::Type::Sliced);
    m_Sprite->SetDimensions(100, 50);
    m_Sprite->MakePixelPerfect();
    EXPECT_EQ(m_Sprite->width(), 100) << "a sliced sprite with a border keeps its size";
    // Borders 5 + 4 and paddings 1 + 1: 11, made even.
    EXPECT_EQ(m_Sprite->minWidth(), 12);
    EXPECT_EQ(m_Sprite->minHeight(), 18);
    m_Sprite->set_type(UIBasicSprite::Type::Simple);
    EXPECT_EQ(m_Sprite->minWidth(), 2);
}

TEST_F(SpriteWidgetTest, ASlicedSpriteFillsNineQuadsFromTheAtlas)
{
    m_Sprite->set_atlas(m_Atlas);
    m_Sprite->set_spriteName(S("frame"));
    m_Sprite->set_type(UIBasicSprite::Type::Sliced);
    BetterList<Vector3>* verts = BetterList<Vector3>::New();
    BetterList<Vector2>* uvs = BetterList<Vector2>::New();
    BetterList<Color32>* cols = BetterList<Color32>::New();
    static int32_t s_PostFillOffset = -1;
    m_Sprite->onPostFill = UIWidget::OnPostFillCallback::New(
        [](zrt::Object*, UIWidget*, int32_t offset, BetterList<Vector3>*, BetterList<Vector2>*,
           BetterList<Color32>*) { s_PostFillOffset = offset; });
    verts->Add(Vector3(7.0f, 7.0f));
    uvs->Add(Vector2());
    cols->Add(Color32());
    m_Sprite->OnFill(verts, uvs, cols);
    EXPECT_EQ(s_PostFillOffset, 1) << "the fill's first vertex";
    verts->RemoveAt(0);
    uvs->RemoveAt(0);
    cols->RemoveAt(0);
    ASSERT_EQ(verts->size, 36);
    // The bottom-left corner cell: the left border (5) by the bottom border (6), sampling the
    // sprite's lower-left corner (64, 40 from the top of the 256 x 128 texture).
    EXPECT_EQ((*verts)[0], Vector3(-49.0f, -23.0f));
    EXPECT_EQ((*verts)[2], Vector3(-44.0f, -17.0f));
    EXPECT_EQ((*uvs)[0], Vector2(64.0f / 256.0f, 1.0f - 40.0f / 128.0f));
    EXPECT_EQ((*uvs)[2], Vector2(69.0f / 256.0f, 1.0f - 34.0f / 128.0f));
}

TEST_F(SpriteWidgetTest, AnOlderStoredSpriteHidesItsCentreAndAtlasChangesRefreshIt)
{
    ZemraEngine::GameObject* go = ZemraEngine::GameObject::New("Old");
    go->SetActive(false);
    UISprite* old = go->AddComponent<UISprite>();
    old->mFillCenter = false;
    go->SetActive(true);
    Frame();
    EXPECT_FALSE(old->fillCenter());
    EXPECT_TRUE(old->mFillCenter);

    m_Sprite->set_atlas(m_Atlas);
    m_Sprite->set_spriteName(S("frame"));
    ASSERT_NE(m_Sprite->GetAtlasSprite(), nullptr);
    m_Atlas->set_pixelSize(2.0f);
    EXPECT_EQ(m_Sprite->mSprite, nullptr) << "looked up again";
    EXPECT_EQ(m_Sprite->pixelSize(), 2.0f);
    EXPECT_EQ(Utf8(m_Sprite->spriteName()), "frame");
}
} // namespace
