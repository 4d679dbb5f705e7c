// Sprite geometry from an in-code piece of a texture: simple, sliced (nine quads, eight without
// a centre), tiled, filled (linear and radial) and advanced fills, flips, minimum sizes and the
// vertex colour.

#include "scripting-api/ZemraEngine/Textures.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Sprites/UIBasicSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using ZemraEngine::Color32;
using ZemraEngine::Rect;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;
using Type = UIBasicSprite::Type;
using FillDirection = UIBasicSprite::FillDirection;
using AdvancedType = UIBasicSprite::AdvancedType;
using Flip = UIBasicSprite::Flip;

// A sprite kind over a texture given by the test, with the border and pixel size it is given.
class TestSprite : public UIBasicSprite
{
    ZRT_CLASS(TestSprite, UIBasicSprite)
public:
    ZemraEngine::Texture* mTex = nullptr;
    Vector4 mBorder;
    float mPixels = 1.0f;
    bool mPremultiplied = false;

    ZemraEngine::Texture* mainTexture() override { return mTex; }
    Vector4 border() override { return mBorder; }
    float pixelSize() override { return mPixels; }
    bool premultipliedAlpha() override { return mPremultiplied; }
};
} // namespace

ZRT_BEGIN_CLASS(TestSprite, zrt::kGameAssemblyName, "")
ZRT_END_CLASS()

namespace
{
class BasicSpriteTest : public ToolkitTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<TestSprite>(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_Sprite = ZemraEngine::GameObject::New("Sprite")->AddComponent<TestSprite>();
        m_Sprite->mTex = ZemraEngine::Texture2D::New(100, 100);
        m_Sprite->SetDimensions(100, 100); // centred: (-50, -50) to (50, 50)
        m_Verts = BetterList<Vector3>::New();
        m_Uvs = BetterList<Vector2>::New();
        m_Cols = BetterList<Color32>::New();
        m_Kept[0].Reset(m_Verts);
        m_Kept[1].Reset(m_Uvs);
        m_Kept[2].Reset(m_Cols);
    }
    // Fills with the whole texture as the piece and the inner rectangle given.
    int32_t Fill(const Rect& inner = Rect(0.1f, 0.1f, 0.8f, 0.8f))
    {
        m_Verts->Clear();
        m_Uvs->Clear();
        m_Cols->Clear();
        m_Sprite->Fill(m_Verts, m_Uvs, m_Cols, Rect(0.0f, 0.0f, 1.0f, 1.0f), inner);
        EXPECT_EQ(m_Uvs->size, m_Verts->size);
        EXPECT_EQ(m_Cols->size, m_Verts->size);
        return m_Verts->size / 4;
    }
    Vector3 V(int32_t i) { return (*m_Verts)[i]; }
    Vector2 U(int32_t i) { return (*m_Uvs)[i]; }

    TestSprite* m_Sprite = nullptr;
    BetterList<Vector3>* m_Verts = nullptr;
    BetterList<Vector2>* m_Uvs = nullptr;
    BetterList<Color32>* m_Cols = nullptr;
    // The fixture lives in native memory, which the collector does not scan: the lists above stay
    // alive through these.
    zrt::Handle<zrt::Object> m_Kept[3];
};

TEST_F(BasicSpriteTest, SlicedSpritesKeepTheirBorders)
{
    m_Sprite->set_type(Type::Sliced);
    EXPECT_EQ(Fill(), 1) << "no border: one quad, as a simple sprite";
    EXPECT_EQ(V(0), Vector3(-50.0f, -50.0f));
    EXPECT_EQ(V(2), Vector3(50.0f, 50.0f));

    m_Sprite->mBorder = Vector4(10.0f, 20.0f, 30.0f, 40.0f);
    ASSERT_EQ(Fill(), 9);
    // Column by column, bottom to top: the first quad is the bottom-left corner.
    EXPECT_EQ(V(0), Vector3(-50.0f, -50.0f));
    EXPECT_EQ(V(2), Vector3(-40.0f, -30.0f));
    EXPECT_EQ(U(2), Vector2(0.1f, 0.1f));
    // The centre (fifth quad) spans the inner rectangle.
    EXPECT_EQ(V(16), Vector3(-40.0f, -30.0f));
    EXPECT_EQ(V(18), Vector3(20.0f, 10.0f));
    EXPECT_EQ(U(18), Vector2(0.9f, 0.9f));

    m_Sprite->centerType = AdvancedType::Invisible;
    ASSERT_EQ(Fill(), 8);
    EXPECT_EQ(V(16), Vector3(-40.0f, 10.0f)) << "the top of the middle column follows its bottom";

    // Flipped both ways: the right border's width on the left, the top's height at the bottom.
    m_Sprite->centerType = AdvancedType::Sliced;
    m_Sprite->set_flip(Flip::Both);
    ASSERT_EQ(Fill(), 9);
    EXPECT_EQ(V(2), Vector3(-20.0f, -10.0f));
    EXPECT_EQ(U(0), Vector2(1.0f, 1.0f));
    EXPECT_EQ(U(2), Vector2(0.9f, 0.9f));

    // The pixel size scales the border.
    m_Sprite->set_flip(Flip::Nothing);
    m_Sprite->mPixels = 0.5f;
    Fill();
    EXPECT_EQ(V(2), Vector3(-45.0f, -40.0f));
}

TEST_F(BasicSpriteTest, MinimumSizesKeepTheBordersWholeAndEven)
{
    m_Sprite->mBorder = Vector4(5.0f, 0.0f, 4.0f, 1.0f);
    EXPECT_EQ(m_Sprite->minWidth(), 2) << "a simple sprite";
    m_Sprite->set_type(Type::Sliced);
    EXPECT_EQ(m_Sprite->minWidth(), 10);
    EXPECT_EQ(m_Sprite->minHeight(), 2);
    m_Sprite->set_type(Type::Advanced);
    m_Sprite->mPixels = 2.0f;
    EXPECT_EQ(m_Sprite->minWidth(), 18);
    m_Sprite->mBorder = Vector4();
    EXPECT_EQ(m_Sprite->minWidth(), 2);
}

TEST_F(BasicSpriteTest, TiledSpritesRepeatTheInnerRectangle)
{
    m_Sprite->set_type(Type::Tiled);
    m_Sprite->SetDimensions(100, 30);
    // Inner 30 x 30 pixels of the 100 x 100 texture: four columns, the last 10 wide.
    ASSERT_EQ(Fill(Rect(0.2f, 0.2f, 0.3f, 0.3f)), 4);
    EXPECT_FLOAT_EQ(V(12).x, 40.0f);
    EXPECT_FLOAT_EQ(V(14).x, 50.0f);
    EXPECT_FLOAT_EQ(U(12).x, 0.2f) << "every tile starts at the inner rectangle's start";
    EXPECT_NEAR(U(14).x, 0.2f + 0.3f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(V(1).y, 15.0f);

    EXPECT_EQ(Fill(Rect(0.2f, 0.2f, 0.015f, 0.3f)), 0) << "1.5-unit tiles draw nothing";
    m_Sprite->mTex = nullptr;
    EXPECT_EQ(Fill(Rect(0.2f, 0.2f, 0.3f, 0.3f)), 0) << "no texture";
}

TEST_F(BasicSpriteTest, AdvancedSpritesTileOrHideEachPart)
{
    m_Sprite->set_type(Type::Advanced);
    EXPECT_EQ(Fill(), 1) << "no border: one quad";
    m_Sprite->mBorder = Vector4(10.0f, 10.0f, 10.0f, 10.0f);
    EXPECT_EQ(Fill(), 9);

    // A 1.5-unit tile is kept here: the centre (80 wide, 80 high) tiles in 54 x 54 pieces.
    m_Sprite->centerType = AdvancedType::Tiled;
    EXPECT_EQ(Fill(Rect(0.1f, 0.1f, 0.015f, 0.015f)), 8 + 54 * 54);
    // The top edge tiles across only (full height), the left edge is hidden; corners stay.
    m_Sprite->centerType = AdvancedType::Invisible;
    m_Sprite->topType = AdvancedType::Tiled;
    m_Sprite->leftType = AdvancedType::Invisible;
    ASSERT_EQ(Fill(Rect(0.1f, 0.1f, 0.3f, 0.8f)), 4 + 1 + 1 + 3);
    // Quads: left column bottom and top corners, middle column bottom edge then three tiles.
    EXPECT_EQ(V(12), Vector3(-40.0f, 40.0f));
    EXPECT_EQ(V(14), Vector3(-10.0f, 50.0f));
    EXPECT_EQ(V(22).x, 40.0f) << "the last tile is cut at the cell's edge";

    m_Sprite->mTex = nullptr;
    EXPECT_EQ(Fill(), 0);
}

TEST_F(BasicSpriteTest, FilledSpritesShowTheirAmount)
{
    m_Sprite->set_type(Type::Filled);
    m_Sprite->set_fillAmount(1.7f);
    EXPECT_EQ(m_Sprite->fillAmount(), 1.0f);
    m_Sprite->set_fillAmount(-0.2f);
    EXPECT_EQ(m_Sprite->fillAmount(), 0.0f);

    for (FillDirection d : {FillDirection::Horizontal, FillDirection::Vertical, FillDirection::Radial90,
                            FillDirection::Radial180, FillDirection::Radial360})
    {
        m_Sprite->set_fillDirection(d);
        m_Sprite->set_fillAmount(0.0005f);
        EXPECT_EQ(Fill(), 0) << int(d);
        m_Sprite->set_fillAmount(1.0f);
        ASSERT_EQ(Fill(), 1) << int(d);
        EXPECT_EQ(V(0), Vector3(-50.0f, -50.0f));
        EXPECT_EQ(V(2), Vector3(50.0f, 50.0f));
    }

    m_Sprite->set_fillDirection(FillDirection::Horizontal);
    m_Sprite->set_fillAmount(0.25f);
    Fill();
    EXPECT_EQ(V(2), Vector3(-25.0f, 50.0f));
    EXPECT_EQ(U(2), Vector2(0.25f, 1.0f));
    m_Sprite->set_invert(true);
    Fill();
    EXPECT_EQ(V(0), Vector3(25.0f, -50.0f));
    EXPECT_EQ(U(0), Vector2(0.75f, 0.0f));
    m_Sprite->set_invert(false);

    // A quarter around the centre shows exactly the top-left quarter.
    m_Sprite->set_fillDirection(FillDirection::Radial360);
    ASSERT_EQ(Fill(), 1);
    EXPECT_EQ(V(0), Vector3(-50.0f, 0.0f));
    EXPECT_EQ(V(2), Vector3(0.0f, 50.0f));
    EXPECT_EQ(U(2), Vector2(0.5f, 1.0f));

    // Half around the bottom centre: the left half whole.
    m_Sprite->set_fillDirection(FillDirection::Radial180);
    m_Sprite->set_fillAmount(0.5f);
    ASSERT_EQ(Fill(), 1);
    EXPECT_EQ(V(0), Vector3(-50.0f, -50.0f));
    EXPECT_EQ(V(2), Vector3(0.0f, 50.0f));

    // An eighth of a turn around the bottom-left corner: a triangle up to tan(pi / 8).
    m_Sprite->set_fillDirection(FillDirection::Radial90);
    m_Sprite->set_fillAmount(0.25f);
    ASSERT_EQ(Fill(), 1);
    const float cut = -50.0f + 100.0f * std::tan(3.14159265f / 8.0f);
    EXPECT_EQ(V(0), Vector3(-50.0f, -50.0f));
    EXPECT_NEAR(V(1).x, 50.0f, 1e-4f);
    EXPECT_NEAR(V(1).y, cut, 1e-3f);
    EXPECT_NEAR(V(2).y, cut, 1e-3f);
    EXPECT_EQ(V(3), Vector3(50.0f, -50.0f));
    EXPECT_NEAR(U(1).y, (cut + 50.0f) / 100.0f, 1e-5f);
}

TEST_F(BasicSpriteTest, FlipsAndTheVertexColour)
{
    m_Sprite->set_flip(Flip::Horizontally);
    Fill();
    EXPECT_EQ(U(0), Vector2(1.0f, 0.0f));
    m_Sprite->set_flip(Flip::Vertically);
    Fill();
    EXPECT_EQ(U(0), Vector2(0.0f, 1.0f));
    EXPECT_EQ(m_Sprite->drawingUVs(), Vector4(0.0f, 1.0f, 1.0f, 0.0f));

    m_Sprite->mPremultiplied = true;
    m_Sprite->finalAlpha = 0.5f;
    const Color32 c = m_Sprite->drawingColor();
    EXPECT_EQ(c.r, 127);
    EXPECT_EQ(c.g, 127);
    EXPECT_EQ(c.a, 127);
    m_Sprite->mPremultiplied = false;
    EXPECT_EQ(m_Sprite->drawingColor().r, 255);
}

// Twice the signed area of quad q's outline.
float QuadArea(BetterList<Vector3>* verts, int32_t q)
{
    float twice = 0.0f;
    for (int32_t k = 0; k < 4; ++k)
    {
        const Vector3& a = (*verts)[q * 4 + k];
        const Vector3& b = (*verts)[q * 4 + (k + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) * 0.5f;
}

// Seeded random fills. A filled sprite's drawn area never shrinks as its amount grows, is the
// whole sprite at 1, and every cut corner samples the texture where it stands; tiled and
// advanced sprites without hidden parts cover their rectangle exactly once.
TEST_F(BasicSpriteTest, RandomFillsCoverWhatTheyShowAndSampleWhereTheyStand)
{
    uint32_t seed = 2027;
    auto next = [&seed](uint32_t n)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto unit = [&next]() { return float(next(10001)) / 10000.0f; };
    auto covered = [this]()
    {
        float area = 0.0f;
        for (int32_t q = 0; q * 4 < m_Verts->size; ++q)
            area += QuadArea(m_Verts, q);
        return area;
    };
    const FillDirection directions[] = {FillDirection::Horizontal, FillDirection::Vertical,
                                        FillDirection::Radial90, FillDirection::Radial180,
                                        FillDirection::Radial360};
    m_Sprite->set_type(Type::Filled);
    for (int round = 0; round < 300 && !HasFailure(); ++round)
    {
        m_Sprite->set_fillDirection(directions[next(std::size(directions))]);
        m_Sprite->set_invert(next(2) == 1);
        float amounts[12];
        for (float& a : amounts)
            a = unit();
        std::sort(std::begin(amounts), std::end(amounts));
        float last = 0.0f;
        for (float a : amounts)
        {
            m_Sprite->set_fillAmount(a);
            Fill();
            for (int32_t i = 0; i < m_Verts->size; ++i)
            {
                ASSERT_LE(std::fabs(V(i).x), 50.001f) << round;
                ASSERT_LE(std::fabs(V(i).y), 50.001f) << round;
                ASSERT_NEAR(U(i).x, (V(i).x + 50.0f) / 100.0f, 1e-4f) << round << " at " << a;
                ASSERT_NEAR(U(i).y, (V(i).y + 50.0f) / 100.0f, 1e-4f) << round << " at " << a;
            }
            const float area = covered();
            ASSERT_GE(area, last - 0.05f) << "direction " << int(m_Sprite->fillDirection()) << " inverted "
                                          << m_Sprite->invert() << " at " << a;
            last = area;
        }
        m_Sprite->set_fillAmount(1.0f);
        Fill();
        EXPECT_NEAR(covered(), 10000.0f, 0.05f);
    }

    for (int round = 0; round < 300 && !HasFailure(); ++round)
    {
        const bool advanced = next(2) == 1;
        m_Sprite->set_type(advanced ? Type::Advanced : Type::Tiled);
        m_Sprite->mBorder = advanced
                                ? Vector4(float(next(15)), float(next(15)), float(next(15)), float(next(15)))
                                : Vector4();
        for (AdvancedType* t : {&m_Sprite->centerType, &m_Sprite->leftType, &m_Sprite->rightType,
                                &m_Sprite->bottomType, &m_Sprite->topType})
            *t = next(2) == 1 ? AdvancedType::Tiled : AdvancedType::Sliced;
        const int32_t width = 2 * (16 + int32_t(next(90)));
        const int32_t height = 2 * (16 + int32_t(next(90)));
        m_Sprite->SetDimensions(width, height);
        const Rect inner(0.05f + 0.4f * unit(), 0.05f + 0.4f * unit(), 0.03f + 0.5f * unit(),
                         0.03f + 0.5f * unit());
        if (Fill(inner) == 0)
            continue; // tiles under two units
        for (int32_t i = 0; i < m_Verts->size; ++i)
        {
            ASSERT_LE(std::fabs(V(i).x), float(width) * 0.5f + 0.001f) << round;
            ASSERT_LE(std::fabs(V(i).y), float(height) * 0.5f + 0.001f) << round;
            ASSERT_GE(U(i).x, -1e-5f);
            ASSERT_LE(U(i).x, 1.0f + 1e-5f);
        }
        EXPECT_NEAR(covered(), float(width * height), float(width * height) * 1e-4f)
            << (advanced ? "advanced " : "tiled ") << width << " x " << height;
    }
}
} // namespace
