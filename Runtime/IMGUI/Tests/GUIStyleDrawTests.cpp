#include "Runtime/Fonts/Font.h"
#include "Runtime/Fonts/FontStartup.h"
#include "Runtime/Fonts/TextMesh.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/IMGUI/Tests/IMGUIFixture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "base/Math/GUIStyle.h"
#include "testing/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
class GUIStyleDrawTest : public RenderTest
{
protected:
    void ProvideAreas() override
    {
        RenderTest::ProvideAreas();
        Zemra::RegisterFontStartup();
        Zemra::RegisterIMGUIStartup();
    }
    void SetUp() override
    {
        RenderTest::SetUp();
        Zemra::GetBuiltinResourceManager().InitBuiltinResources();
        m_Font = NewFont();
        m_Style.m_Font.instanceID = m_Font->GetInstanceID();
    }
    void TearDown() override
    {
        Zemra::GetBuiltinResourceManager().Clear();
        RenderTest::TearDown();
    }
    static GUIState& State() { return GetGUIState(); }

    // Every letter and digit 10 pixels wide, lines 10 pixels apart.
    Font* NewFont()
    {
        auto* font = static_cast<Font*>(Create(ClassID(Font)));
        font->Reset();
        font->SetFontSize(10);
        font->SetLineSpacing(10.0f);
        for (uint32_t ch = '0'; ch <= 'z'; ++ch)
        {
            if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
                continue;
            CharacterInfo info;
            info.index = ch;
            info.vert = Rectf{0.0f, 0.0f, 10.0f, -10.0f};
            info.uv = Rectf{0.0f, 0.0f, 0.1f, 0.1f};
            info.width = 10.0f;
            font->GetCharacterRects().push_back(info);
        }
        CharacterInfo space;
        space.index = ' ';
        space.width = 5.0f;
        font->GetCharacterRects().push_back(space);
        font->RebuildCharacterLookup();
        return font;
    }
    Texture2D* NewTexture(int width, int height)
    {
        auto* texture = static_cast<Texture2D*>(Create(ClassID(Texture2D)));
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32));
        return texture;
    }
    // A repaint in the screen-wide root clip with the mouse at (x, y).
    void BeginRepaint(float x = -100.0f, float y = -100.0f)
    {
        InputEvent& event = State().GetCurrentEvent();
        event.type = kInputRepaint;
        event.mousePosition = Vector2f(x, y);
        State().m_ClipState.BeginOnGUI(event);
    }
    void EndRepaint() { State().m_ClipState.EndOnGUI(State().GetCurrentEvent()); }
    std::vector<Zemra::GUITextureVertex> LastQuad()
    {
        auto& vbo = static_cast<RecordingDynamicVBO&>(device->GetDynamicVBO());
        std::vector<Zemra::GUITextureVertex> vertices(vbo.m_Vertices.size() /
                                                      sizeof(Zemra::GUITextureVertex));
        std::memcpy(vertices.data(), vbo.m_Vertices.data(),
                    vertices.size() * sizeof(Zemra::GUITextureVertex));
        return vertices;
    }
    size_t Draws() const { return device->Calls("DynamicVBO.DrawChunk").size(); }

    Font* m_Font = nullptr;
    GUIStyle m_Style;
};

struct PlacementCase
{
    const char* name;
    int32_t imagePosition;
    int32_t alignment;
    Vector2f image;
    Vector2f text;
    Rectf imageRect;
    Rectf textRect;
    Vector2f size;
};

void ExpectRect(const Rectf& actual, const Rectf& expected, const char* what, const char* name)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x) << name << " " << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << name << " " << what;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << name << " " << what;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << name << " " << what;
}

TEST(GUIContentPlacement, ImageAndTextArePlacedByImagePositionAndAlignment)
{
    // Content rect (10, 20, 100, 40).
    const PlacementCase cases[] = {
        {"image left, upper left: text one pixel right of the image",
         kGUIImageLeft,
         0,
         {16, 16},
         {30, 10},
         {10, 20, 16, 16},
         {27, 23, 30, 10},
         {46, 16}},
        {"image left, image scaled to the height",
         kGUIImageLeft,
         0,
         {80, 80},
         {20, 10},
         {10, 20, 40, 40},
         {51, 35, 20, 10},
         {60, 40}},
        {"image above, middle center",
         kGUIImageAbove,
         4,
         {20, 10},
         {30, 10},
         {50, 30, 20, 10},
         {45, 40, 30, 10},
         {30, 20}},
        {"image only: never scaled up",
         kGUIImageOnly,
         8,
         {20, 10},
         {30, 10},
         {90, 50, 20, 10},
         {0, 0, 0, 0},
         {20, 10}},
        {"text only, lower right",
         kGUITextOnly,
         8,
         {20, 10},
         {30, 10},
         {0, 0, 0, 0},
         {80, 50, 30, 10},
         {30, 10}},
        {"text only, alignment out of range is upper left",
         kGUITextOnly,
         12,
         {0, 0},
         {30, 10},
         {0, 0, 0, 0},
         {10, 20, 30, 10},
         {30, 10}},
        {"unknown image position places nothing",
         7,
         0,
         {20, 10},
         {30, 10},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0}},
    };
    for (const PlacementCase& c : cases)
    {
        const GUIContentPlacement placed = PlaceGUIContent(Rectf{10, 20, 100, 40}, c.imagePosition,
                                                           c.alignment, c.image, c.text, Vector2f(0, 0));
        ExpectRect(placed.imageRect, c.imageRect, "image", c.name);
        ExpectRect(placed.textRect, c.textRect, "text", c.name);
        EXPECT_FLOAT_EQ(placed.contentSize.x, c.size.x) << c.name;
        EXPECT_FLOAT_EQ(placed.contentSize.y, c.size.y) << c.name;
    }
    const GUIContentPlacement shifted = PlaceGUIContent(Rectf{10, 20, 100, 40}, kGUITextOnly, 0,
                                                        Vector2f(0, 0), Vector2f(30, 10), Vector2f(3, 4));
    ExpectRect(shifted.textRect, Rectf{13, 24, 30, 10}, "text", "content offset");
}

TEST_F(GUIStyleDrawTest, TheBackgroundCoversTheSnappedRectWithOverflowInTheGUIColours)
{
    Texture2D* background = NewTexture(8, 8);
    m_Style.m_States[0].m_Background.instanceID = background->GetInstanceID();
    m_Style.m_Overflow = RectOffset{2, 3, 4, 5};
    State().m_Color = ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f);
    State().m_BackgroundColor = ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f);
    State().m_Enabled = 0;
    BeginRepaint();
    device->ClearLog();
    DrawGUIStyle(State(), m_Style, Rectf{10.4f, 20.6f, 100.0f, 30.0f}, GUIContent(), GUIStyleDrawFlags());
    EndRepaint();
    ASSERT_EQ(Draws(), 1u);
    const auto quad = LastQuad();
    ASSERT_EQ(quad.size(), 4u);
    // Snapped to (10, 21, 100, 30), widened by the overflow.
    EXPECT_FLOAT_EQ(quad[0].x, 8.0f);
    EXPECT_FLOAT_EQ(quad[0].y, 56.0f);
    EXPECT_FLOAT_EQ(quad[3].x, 113.0f);
    EXPECT_FLOAT_EQ(quad[3].y, 17.0f);
    EXPECT_EQ(quad[0].color.r, 128);
    EXPECT_EQ(quad[0].color.g, 128);
    EXPECT_EQ(quad[0].color.b, 255);
    EXPECT_EQ(quad[0].color.a, 128) << "a disabled GUI halves the alpha";
    EXPECT_EQ(State().m_ClipState.m_VisibleRect.width, 40000.0f);
}

TEST_F(GUIStyleDrawTest, OnlyRectsWhollyAboveOrBelowTheVisibleRectAreCulled)
{
    Texture2D* background = NewTexture(8, 8);
    m_Style.m_States[0].m_Background.instanceID = background->GetInstanceID();
    InputEvent& event = State().GetCurrentEvent();
    BeginRepaint();
    State().m_ClipState.Push(event, Rectf{100, 100, 200, 100}, Vector2f(), Vector2f(), false);
    struct
    {
        Rectf rect;
        size_t draws;
    } cases[] = {
        {{0, -30, 50, 20}, 0},  // bottom edge above the clip
        {{0, 110, 50, 20}, 0},  // top edge below it
        {{-40, 10, 50, 20}, 1}, // partly left: drawn
        {{500, 10, 50, 20}, 1}, // wholly right: no horizontal culling
        {{0, -10, 50, 20}, 1},  // partly above
    };
    for (const auto& c : cases)
    {
        device->ClearLog();
        DrawGUIStyle(State(), m_Style, c.rect, GUIContent(), GUIStyleDrawFlags());
        EXPECT_EQ(Draws(), c.draws) << c.rect.x << ", " << c.rect.y;
    }
    State().m_ClipState.Pop(event);
    EndRepaint();
}

TEST_F(GUIStyleDrawTest, TextIsDrawnAtItsPlaceWithTheStateColourAndClippedWhenAsked)
{
    Texture2D* hover = NewTexture(8, 8);
    m_Style.m_States[1].m_Background.instanceID = hover->GetInstanceID();
    m_Style.m_States[0].m_TextColor.value = ColorRGBAf(1, 0, 0, 1);
    m_Style.m_States[1].m_TextColor.value = ColorRGBAf(0, 1, 0, 1);
    m_Style.m_Padding = RectOffset{4, 4, 2, 2};
    m_Style.m_Alignment = 4; // middle center
    GUIContent content;
    content.text = u"abc";
    Material* material = GetGUIClipTextMaterial();
    ASSERT_NE(material, nullptr);
    ASSERT_NE(GetGUIClipMaterial(), nullptr);
    const int colorName = FastPropertyName::Init("_Color");

    BeginRepaint();
    device->ClearLog();
    GUIStyleDrawFlags hovered;
    hovered.isHover = true;
    DrawGUIStyle(State(), m_Style, Rectf{10, 20, 108, 24}, content, hovered);
    // The hover background and then the text, whose view matrix moves it into the padded rect.
    EXPECT_EQ(Draws(), 2u);
    float color[4];
    material->GetColor(colorName, color);
    EXPECT_EQ(color[1], 1.0f) << "the hovered state's text colour";
    EXPECT_EQ(color[0], 0.0f);
    // The text's own view matrix is undone afterwards.
    EXPECT_TRUE(Matrix4x4f().IsIdentity() &&
                std::equal(device->GetViewMatrix(), device->GetViewMatrix() + 16, Matrix4x4f().m_Data));

    // Hover while another window owns the mouse: the normal background is unusable, so only the
    // text is drawn, in the normal colour.
    State().m_EternalState->m_AllowHover = false;
    device->ClearLog();
    DrawGUIStyle(State(), m_Style, Rectf{10, 20, 108, 24}, content, hovered);
    EXPECT_EQ(Draws(), 1u);
    material->GetColor(colorName, color);
    EXPECT_EQ(color[0], 1.0f);
    State().m_EternalState->m_AllowHover = true;

    // Clipping on, text wider than the padded rect: the clip rect is the padded rect.
    m_Style.m_TextClipping = 1;
    device->ClearLog();
    DrawGUIStyle(State(), m_Style, Rectf{10, 20, 20, 24}, content, GUIStyleDrawFlags());
    EXPECT_EQ(Draws(), 1u);
    EXPECT_EQ(GetGUIClipRect().width, 40000.0f) << "the visible rect is put back after the content";

    // A clip rect of no height: nothing of the content.
    InputEvent& event = State().GetCurrentEvent();
    State().m_ClipState.Push(event, Rectf{0, 0, 200, 0}, Vector2f(), Vector2f(), false);
    device->ClearLog();
    DrawGUIStyle(State(), m_Style, Rectf{10, 0, 20, 0}, content, GUIStyleDrawFlags());
    EXPECT_EQ(Draws(), 0u);
    State().m_ClipState.Pop(event);
    EndRepaint();
}

TEST_F(GUIStyleDrawTest, SizesComeFromTheTextImageAndPadding)
{
    m_Style.m_Padding = RectOffset{3, 4, 5, 6};
    GUIContent empty;
    Vector2f size = CalcGUIStyleSize(State(), m_Style, empty);
    EXPECT_FLOAT_EQ(size.x, 7.0f);
    EXPECT_FLOAT_EQ(size.y, 21.0f) << "an empty content is one line high";

    GUIContent text;
    text.text = u"abc";
    size = CalcGUIStyleSize(State(), m_Style, text);
    EXPECT_FLOAT_EQ(size.x, 37.0f);
    EXPECT_FLOAT_EQ(size.y, 21.0f);

    GUIContent both = text;
    both.image = NewTexture(16, 24)->GetInstanceID();
    size = CalcGUIStyleSize(State(), m_Style, both);
    EXPECT_FLOAT_EQ(size.x, 53.0f) << "image left: widths add up";
    EXPECT_FLOAT_EQ(size.y, 35.0f);
    m_Style.m_ImagePosition = kGUIImageAbove;
    size = CalcGUIStyleSize(State(), m_Style, both);
    EXPECT_FLOAT_EQ(size.x, 37.0f);
    EXPECT_FLOAT_EQ(size.y, 45.0f) << "image above: heights add up";
    EXPECT_FLOAT_EQ(CalcGUIStyleHeight(State(), m_Style, both, 200.0f), 45.0f);
    m_Style.m_ImagePosition = kGUIImageLeft;

    m_Style.m_FixedWidth = 80.0f;
    size = CalcGUIStyleSize(State(), m_Style, text);
    EXPECT_FLOAT_EQ(size.x, 80.0f);
    EXPECT_FLOAT_EQ(size.y, 21.0f);
    float minWidth = 0, maxWidth = 0;
    CalcGUIStyleMinMaxWidth(m_Style, text, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(minWidth, 80.0f);
    EXPECT_FLOAT_EQ(maxWidth, 80.0f);
    m_Style.m_FixedWidth = 0.0f;

    GUIContent words;
    words.text = u"abcdef abcdef";
    m_Style.m_WordWrap = true;
    CalcGUIStyleMinMaxWidth(m_Style, words, minWidth, maxWidth);
    EXPECT_FLOAT_EQ(maxWidth, 132.0f);
    EXPECT_FLOAT_EQ(minWidth, 39.0f) << "word-wrapped text may shrink to 32 plus padding";
    EXPECT_FLOAT_EQ(CalcGUIStyleHeight(State(), m_Style, words, 80.0f), 31.0f) << "two lines at 80 wide";
    EXPECT_FLOAT_EQ(GetGUIStyleLineHeight(m_Style), 10.0f);

    const Vector2f cursor =
        GetGUIStyleCursorPixelPosition(State(), m_Style, Rectf{100, 50, 300, 40}, text, 2);
    EXPECT_FLOAT_EQ(cursor.x, 123.0f) << "two letters into the padded rect";
    m_Style.m_ImagePosition = kGUIImageOnly;
    EXPECT_FLOAT_EQ(GetGUIStyleCursorPixelPosition(State(), m_Style, Rectf{100, 50, 300, 40}, text, 2).x,
                    0.0f);
}

TEST_F(GUIStyleDrawTest, TheClipTextureAndARepaintsProjectionMapTheClip)
{
    Texture2D* clip = GetGUIClipTexture();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetDataWidth(), 16);
    const uint8_t* texels = clip->GetRawImageData();
    EXPECT_EQ(texels[0], 0);
    EXPECT_EQ(texels[15], 0);
    EXPECT_EQ(texels[16 + 1], 255);
    EXPECT_EQ(texels[16 * 14 + 14], 255);
    EXPECT_EQ(texels[16 * 15 + 7], 0);
    Material* material = GetGUIClipMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetTexture(FastPropertyName::Init("_GUIClipTexture")), clip->GetInstanceID());

    // The screen is 1024 x 768: its corners land on the corners of clip space, y downwards.
    BeginRepaint();
    Matrix4x4f projection;
    projection.Assign(device->GetProjectionMatrix());
    auto project = [&](float x, float y)
    {
        const float* m = projection.m_Data;
        const float w = m[3] * x + m[7] * y + m[15];
        return Vector2f((m[0] * x + m[4] * y + m[12]) / w, (m[1] * x + m[5] * y + m[13]) / w);
    };
    EXPECT_NEAR(project(0, 0).x, -1.0f, 1e-4f);
    EXPECT_NEAR(project(0, 0).y, 1.0f, 1e-4f);
    EXPECT_NEAR(project(1024, 768).x, 1.0f, 1e-4f);
    EXPECT_NEAR(project(1024, 768).y, -1.0f, 1e-4f);
    EXPECT_FALSE(device->Calls("SetViewport").empty());

    // Inside a pushed window, window coordinates start at the window's corner.
    InputEvent& event = State().GetCurrentEvent();
    State().m_ClipState.Push(event, Rectf{512, 384, 100, 100}, Vector2f(), Vector2f(), false);
    projection.Assign(device->GetProjectionMatrix());
    EXPECT_NEAR(project(0, 0).x, 0.0f, 1e-4f);
    EXPECT_NEAR(project(0, 0).y, 0.0f, 1e-4f);
    State().m_ClipState.Pop(event);
    EndRepaint();
}
TEST_F(GUIStyleDrawTest, AGUITextDrawsItsTextAtItsPixelPlace)
{
    Zemra::GameObject* go = NewGameObject("label", Vector3f(0.5f, 0.25f, 0.0f));
    auto* text = Add<Zemra::GUIText>(go, ClassID(GUIText));
    text->Reset();
    text->SetText("abc");
    text->SetFont(m_Font);
    text->SetMaterial(GetGUIClipTextMaterial());
    device->ClearLog();
    text->Render(Rectf{0, 0, 1024, 768});
    EXPECT_EQ(Draws(), 1u);
    const Rectf screen = text->GetScreenRect(Rectf{0, 0, 1024, 768});
    EXPECT_FLOAT_EQ(screen.x, 512.0f);
    EXPECT_FLOAT_EQ(screen.width, 30.0f);
    EXPECT_FLOAT_EQ(screen.height, 10.0f);
}
} // namespace
