// Images and raw images on the script player: the vertices each image type and fill method
// produces, the hit test against the sprite's texel alpha, native sizes and layout sizes, the
// settings' dirty marking and load normalisation, and the raw image's quad and native size.

#include "scripting-api/UI/Graphics/Image.h"
#include "scripting-api/UI/Graphics/RawImage.h"
#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/UI/Tests/ImageTextFixture.h"
#include "testing/LogCapture.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptTransferCommands.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "base/Utilities/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZemraEngine;
using namespace ZemraEngine::UI;
using ImageTextTesting::SpriteShape;
using ScriptTexture2D = ZemraEngine::Texture2D;

namespace
{
using UIImage = ZemraEngine::UI::Image;
using FillMethod = UIImage::FillMethod;
using ImageType = UIImage::Type;

// One expected vertex: position and texture coordinates.
struct Corner
{
    float x, y, u, v;
};
using Corners = std::vector<Corner>;

// An axis-aligned quad's four vertices in the graphics' order.
Corners Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    return {{x0, y0, u0, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}, {x1, y0, u1, v0}};
}

Corners Join(std::initializer_list<Corners> quads)
{
    Corners all;
    for (const Corners& quad : quads)
        all.insert(all.end(), quad.begin(), quad.end());
    return all;
}

// The nine-slice grid's quads, column by column from the left, each from the bottom.
Corners Slices(const float (&x)[4], const float (&y)[4], const float (&u)[4], const float (&v)[4])
{
    Corners all;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const Corners quad = Quad(x[i], y[j], x[i + 1], y[j + 1], u[i], v[j], u[i + 1], v[j + 1]);
            all.insert(all.end(), quad.begin(), quad.end());
        }
    return all;
}

void ExpectCorners(const std::vector<UIVertex>& got, size_t first, const Corners& expected,
                   const std::string& what)
{
    ASSERT_GE(got.size(), first + expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const UIVertex& vertex = got[first + i];
        EXPECT_NEAR(vertex.position.x, expected[i].x, 1e-3f) << what << ", vertex " << first + i;
        EXPECT_NEAR(vertex.position.y, expected[i].y, 1e-3f) << what << ", vertex " << first + i;
        EXPECT_EQ(vertex.position.z, 0.0f) << what;
        EXPECT_NEAR(vertex.uv0.x, expected[i].u, 1e-4f) << what << ", vertex " << first + i;
        EXPECT_NEAR(vertex.uv0.y, expected[i].v, 1e-4f) << what << ", vertex " << first + i;
    }
}

SpriteShape Shape(const Rect& rect, const Rect& textureRect, const Vector2& offset = Vector2(),
                  const Vector4& border = Vector4(), float pixelsPerUnit = 100.0f)
{
    SpriteShape shape;
    shape.rect = rect;
    shape.textureRect = textureRect;
    shape.textureRectOffset = offset;
    shape.border = border;
    shape.pixelsPerUnit = pixelsPerUnit;
    return shape;
}

class ImageTest : public ImageTextTesting::ImageTextTest
{
protected:
    UIImage* NewImage(const char* name, const Vector2& size, const Vector2& pivot = Vector2(0, 0))
    {
        return NewGraphic<UIImage>(name, m_Canvas->transform(), size, pivot);
    }
    // The native canvas renderer's vertex count.
    static int32_t RendererVertices(Graphic* graphic)
    {
        return UITesting::NativeOf<Zemra::UI::CanvasRenderer>(graphic->canvasRenderer())->GetVertexCount();
    }
};

TEST_F(ImageTest, EachTypeAndFillMethodProducesItsQuads)
{
    const Rect whole(0, 0, 100, 100);
    struct Case
    {
        const char* what;
        SpriteShape sprite;
        Vector2 size;
        Vector2 pivot;
        ImageType type;
        bool preserveAspect;
        bool fillCenter;
        FillMethod method;
        float amount;
        bool clockwise;
        int32_t origin;
        size_t vertices;
        // Expected runs of vertices: (first vertex, its corners).
        std::vector<std::pair<size_t, Corners>> runs;
    };
    const SpriteShape plain = Shape(whole, whole);
    // 100 x 50, the lower half of the texture.
    const SpriteShape wide = Shape(Rect(0, 0, 100, 50), Rect(0, 0, 100, 50));
    const Vector2 centre(0.5f, 0.5f);
    const Case cases[] = {
        {"simple",
         plain,
         {200, 100},
         {},
         ImageType::Simple,
         false,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         4,
         {{0, Quad(0, 0, 200, 100, 0, 0, 1, 1)}}},
        {"simple leaves the trimmed margins empty",
         Shape(whole, Rect(0, 0, 80, 60), Vector2(10, 20)),
         {200, 200},
         {},
         ImageType::Simple,
         false,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         4,
         {{0, Quad(20, 40, 180, 160, 0, 0, 0.8f, 0.6f)}}},
        {"preserve aspect with the pivot in the centre",
         wide,
         {200, 200},
         centre,
         ImageType::Simple,
         true,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         4,
         {{0, Quad(-100, -50, 100, 50, 0, 0, 1, 0.5f)}}},
        {"preserve aspect with the pivot at the bottom",
         wide,
         {200, 200},
         {0.5f, 0},
         ImageType::Simple,
         true,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         4,
         {{0, Quad(-100, 0, 100, 100, 0, 0, 1, 0.5f)}}},
        {"sliced keeps its borders",
         Shape(whole, whole, {}, Vector4(10, 20, 30, 40)),
         {200, 300},
         {},
         ImageType::Sliced,
         false,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         36,
         {{0, Slices({0, 10, 170, 200}, {0, 20, 260, 300}, {0, 0.1f, 0.7f, 1}, {0, 0.2f, 0.6f, 1})}}},
        {"sliced narrower than its borders shrinks them until they meet",
         Shape(whole, whole, {}, Vector4(30, 30, 30, 30)),
         {40, 100},
         {},
         ImageType::Sliced,
         false,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         36,
         {{0, Slices({0, 20, 20, 40}, {0, 30, 70, 100}, {0, 0.3f, 0.7f, 1}, {0, 0.3f, 0.7f, 1})}}},
        {"sliced without its centre",
         Shape(whole, whole, {}, Vector4(10, 10, 10, 10)),
         {100, 100},
         {},
         ImageType::Sliced,
         false,
         false,
         FillMethod::Radial360,
         1,
         true,
         0,
         32,
         {{12, Quad(10, 0, 90, 10, 0.1f, 0, 0.9f, 0.1f)}, {16, Quad(10, 90, 90, 100, 0.1f, 0.9f, 0.9f, 1)}}},
        {"sliced without a border is one simple quad, aspect ignored",
         wide,
         {200, 200},
         centre,
         ImageType::Sliced,
         true,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         4,
         {{0, Quad(-100, -100, 100, 100, 0, 0, 1, 0.5f)}}},
        {"tiled cuts the last tile and shortens its texture coordinates",
         Shape(Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)),
         {24, 10},
         {},
         ImageType::Tiled,
         false,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         12,
         {{0, Join({Quad(0, 0, 10, 10, 0, 0, 0.1f, 0.1f), Quad(10, 0, 20, 10, 0, 0, 0.1f, 0.1f),
                    Quad(20, 0, 24, 10, 0, 0, 0.04f, 0.1f)})}}},
        {"tiled needing 1,000 tiles across uses 100 of a hundredth of the centre each way",
         Shape(Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)),
         {10000, 100},
         {},
         ImageType::Tiled,
         false,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         40000,
         {{0, Quad(0, 0, 100, 1, 0, 0, 0.1f, 0.1f)}, {39996, Quad(9900, 99, 10000, 100, 0, 0, 0.1f, 0.1f)}}},
        {"tiled with borders: centre, sides, then corners",
         Shape(Rect(0, 0, 30, 30), Rect(0, 0, 30, 30), {}, Vector4(10, 10, 10, 10)),
         {50, 50},
         {},
         ImageType::Tiled,
         false,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         100,
         {{0, Quad(10, 10, 20, 20, 0.1f, 0.1f, 0.2f, 0.2f)},
          {36,
           Join({Quad(0, 10, 10, 20, 0, 0.1f, 0.1f, 0.2f), Quad(40, 10, 50, 20, 0.2f, 0.1f, 0.3f, 0.2f)})},
          {60,
           Join({Quad(10, 0, 20, 10, 0.1f, 0, 0.2f, 0.1f), Quad(10, 40, 20, 50, 0.1f, 0.2f, 0.2f, 0.3f)})},
          {84,
           Join({Quad(0, 0, 10, 10, 0, 0, 0.1f, 0.1f), Quad(40, 0, 50, 10, 0.2f, 0, 0.3f, 0.1f),
                 Quad(0, 40, 10, 50, 0, 0.2f, 0.1f, 0.3f), Quad(40, 40, 50, 50, 0.2f, 0.2f, 0.3f, 0.3f)})}}},
        {"tiled whose tiles are too fine for the float precision of their place: no centre, the sides and "
         "corners",
         Shape(Rect(0, 0, 2e9f, 6.25f), Rect(0, 0, 10, 10), {}, Vector4(1e9f, 0, 1e9f, 0)),
         {2e9f + 3000.0f, 6.25f},
         {},
         ImageType::Tiled,
         false,
         true,
         FillMethod::Radial360,
         1,
         true,
         0,
         (100 * 2 + 4) * 4,
         {}},
        {"filled below a thousandth draws nothing",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Radial360,
         0.0005f,
         true,
         0,
         0,
         {}},
        {"filled horizontally a quarter from the left",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Horizontal,
         0.25f,
         true,
         0,
         4,
         {{0, Quad(0, 0, 25, 100, 0, 0, 0.25f, 1)}}},
        {"filled horizontally a quarter from the right",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Horizontal,
         0.25f,
         true,
         1,
         4,
         {{0, Quad(75, 0, 100, 100, 0.75f, 0, 1, 1)}}},
        {"filled vertically a quarter from the top",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Vertical,
         0.25f,
         true,
         1,
         4,
         {{0, Quad(0, 75, 100, 100, 0, 0.75f, 1, 1)}}},
        {"radial 360 half from the bottom, clockwise: the left quarters whole",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Radial360,
         0.5f,
         true,
         0,
         8,
         {{0, Join({Quad(0, 0, 50, 50, 0, 0, 0.5f, 0.5f), Quad(0, 50, 50, 100, 0, 0.5f, 0.5f, 1)})}}},
        {"radial 360 an eighth: the bottom-left quarter cut along its diagonal",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Radial360,
         0.125f,
         true,
         0,
         4,
         {{0, Corners{{0, 0, 0, 0}, {0, 0, 0, 0}, {50, 50, 0.5f, 0.5f}, {50, 0, 0.5f, 0}}}}},
        {"radial 360 a quarter anticlockwise: the bottom-right quarter",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Radial360,
         0.25f,
         false,
         0,
         4,
         {{0, Quad(50, 0, 100, 50, 0.5f, 0, 1, 0.5f)}}},
        {"radial 90 half clockwise: the triangle above the diagonal from the origin",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Radial90,
         0.5f,
         true,
         0,
         4,
         {{0, Corners{{0, 0, 0, 0}, {0, 100, 0, 1}, {100, 100, 1, 1}, {100, 100, 1, 1}}}}},
        {"radial 90 half anticlockwise: the triangle below it",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Radial90,
         0.5f,
         false,
         0,
         4,
         {{0, Corners{{0, 0, 0, 0}, {100, 100, 1, 1}, {100, 100, 1, 1}, {100, 0, 1, 0}}}}},
        {"radial 180 half from the bottom, clockwise: the left half",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Radial180,
         0.5f,
         true,
         0,
         4,
         {{0, Quad(0, 0, 50, 100, 0, 0, 0.5f, 1)}}},
        {"radial 180 half from the bottom, anticlockwise: the right half",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Radial180,
         0.5f,
         false,
         0,
         4,
         {{0, Quad(50, 0, 100, 100, 0.5f, 0, 1, 1)}}},
        {"radial 180 a quarter from the left, clockwise: the top half cut",
         plain,
         {100, 100},
         {},
         ImageType::Filled,
         false,
         true,
         FillMethod::Radial180,
         0.25f,
         true,
         1,
         4,
         {{0, Corners{{0, 50, 0, 0.5f}, {0, 100, 0, 1}, {100, 100, 1, 1}, {100, 100, 1, 1}}}}},
    };
    // The tiles of a 100 x 100 texture: the texture coordinates scale by 1/10 for 10-pixel sprites.
    ScriptTexture2D* texture = NewTexture(100, 100);
    for (const Case& c : cases)
    {
        UIImage* image = NewImage(c.what, c.size, c.pivot);
        image->set_sprite(NewSprite(texture, c.sprite));
        image->set_type(c.type);
        image->set_preserveAspect(c.preserveAspect);
        image->set_fillCenter(c.fillCenter);
        image->set_fillMethod(c.method);
        image->set_fillAmount(c.amount);
        image->set_fillClockwise(c.clockwise);
        image->set_fillOrigin(c.origin);
        const std::vector<UIVertex> vertices = Rebuilt(image);
        EXPECT_EQ(vertices.size(), c.vertices) << c.what;
        for (const auto& [first, corners] : c.runs)
            ExpectCorners(vertices, first, corners, c.what);
        EXPECT_EQ(RendererVertices(image), int32_t(c.vertices)) << c.what;
        image->gameObject()->SetActive(false);
    }
}

TEST_F(ImageTest, EveryMethodFilledWholeDrawsTheWholeQuadInTheImageColour)
{
    ScriptTexture2D* texture = NewTexture(100, 100);
    for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial90,
                              FillMethod::Radial180, FillMethod::Radial360})
    {
        UIImage* image = NewImage("Filled", Vector2(100, 100));
        image->set_sprite(NewSprite(texture));
        image->set_type(ImageType::Filled);
        image->set_fillMethod(method);
        image->set_color(Color(1.0f, 0.5f, 0.0f, 1.0f));
        const std::vector<UIVertex> vertices = Rebuilt(image);
        ExpectCorners(vertices, 0, Quad(0, 0, 100, 100, 0, 0, 1, 1), "method " + std::to_string(int(method)));
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_EQ(vertices[0].color.g, 127) << "0.5 times 255, truncated";
        EXPECT_EQ(vertices[0].normal.z, -1.0f);
        image->gameObject()->SetActive(false);
    }

    // Without a sprite: the graphic's plain quad with the white texture.
    UIImage* bare = NewImage("Bare", Vector2(30, 40));
    bare->set_type(ImageType::Filled);
    bare->set_fillAmount(0.0f);
    ExpectCorners(Rebuilt(bare), 0, Quad(0, 0, 30, 40, 0, 0, 1, 1), "no sprite");
    EXPECT_EQ(bare->mainTexture(), ScriptTexture2D::whiteTexture());
    EXPECT_EQ(UITesting::NativeOf<Zemra::UI::CanvasRenderer>(bare->canvasRenderer())->GetTextureID(),
              ScriptTexture2D::whiteTexture()->GetInstanceID());
}

TEST_F(ImageTest, ARadialFillFromAnOriginWithoutACornerFailsItsRebuildAndKeepsTheLastVertices)
{
    UIImage* image = NewImage("Pie", Vector2(100, 100));
    image->set_sprite(NewSprite(NewTexture(8, 8)));
    image->set_type(ImageType::Filled);
    image->set_fillMethod(FillMethod::Radial90);
    image->set_fillAmount(0.5f);
    ASSERT_EQ(Rebuilt(image).size(), 4u);

    for (int32_t origin : {4, -1})
    {
        image->set_fillOrigin(origin);
        LogCapture log;
        EXPECT_TRUE(Rebuilt(image).empty()) << origin;
        EXPECT_TRUE(log.ContainsText("IndexOutOfRangeException")) << origin;
        EXPECT_EQ(RendererVertices(image), 4) << "the renderer keeps what it had";
    }
    // Filled whole, the quad is drawn without a cut: no corner is needed.
    image->set_fillAmount(1.0f);
    EXPECT_EQ(Rebuilt(image).size(), 4u);
}

TEST_F(ImageTest, TheAlphaThresholdLetsOnlyOpaqueEnoughTexelsBeHit)
{
    // Left half transparent, right half opaque.
    ScriptTexture2D* texture = NewTexture(4, 4, [](int32_t x, int32_t) { return x < 2 ? 0.0f : 1.0f; });
    texture->set_name("Halves");
    // 100 x 100 about the screen's centre: screen x 150 to 250.
    UIImage* image = NewGraphic<UIImage>("Button", m_Canvas->transform(), Vector2(100, 100));
    image->set_sprite(NewSprite(texture));
    Frame();
    // Bilinear samples at u 0.1 and 0.7 read two transparent and two opaque texels.
    const Vector2 transparent(160, 150), opaque(220, 150);

    EXPECT_EQ(image->eventAlphaThreshold(), 1.0f);
    EXPECT_TRUE(image->IsRaycastLocationValid(transparent, nullptr)) << "threshold 1: the whole rect";
    image->set_eventAlphaThreshold(0.5f);
    EXPECT_FALSE(image->IsRaycastLocationValid(transparent, nullptr));
    EXPECT_TRUE(image->IsRaycastLocationValid(opaque, nullptr));
    EXPECT_FALSE(image->Raycast(transparent, nullptr)) << "the image is a filter of its own graphic";
    EXPECT_TRUE(image->Raycast(opaque, nullptr));

    // Sliced, the 1-texel border keeps its size: half a unit in from the left edge is the
    // border's texel, transparent; 1.5 units in from the right edge is the stretched centre's
    // last opaque texels.
    image->set_sprite(NewSprite(texture, Vector4(1, 1, 1, 1)));
    image->set_type(ImageType::Sliced);
    EXPECT_FALSE(image->IsRaycastLocationValid(Vector2(150.5f, 150), nullptr));
    EXPECT_TRUE(image->IsRaycastLocationValid(Vector2(248.5f, 150), nullptr));

    // A texture that cannot be read: an error, and the point counts.
    UITesting::NativeOf<::Texture2D>(texture)->SetIsReadable(false);
    LogCapture log;
    EXPECT_TRUE(image->IsRaycastLocationValid(transparent, nullptr));
    EXPECT_TRUE(
        log.ContainsText("Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be "
                         "read. Texture 'Halves' is not readable"));
    EXPECT_TRUE(log.ContainsText("Also make sure to disable sprite packing for this sprite."));

    // Without a sprite every point hits.
    image->set_sprite(nullptr);
    EXPECT_TRUE(image->IsRaycastLocationValid(transparent, nullptr));
}

TEST_F(ImageTest, NativeSizeAndLayoutSizesComeFromTheShownSprite)
{
    ScriptTexture2D* texture = NewTexture(64, 32);
    UIImage* image = NewImage("Icon", Vector2(10, 10));
    RectTransform* rect = image->rectTransform();
    rect->set_anchorMin(Vector2(0.25f, 0.25f));
    rect->set_anchorMax(Vector2(0.75f, 0.75f));
    image->SetNativeSize();
    EXPECT_EQ(rect->sizeDelta(), Vector2(10, 10)) << "nothing without a sprite";
    EXPECT_EQ(image->preferredWidth(), 0.0f);

    image->set_sprite(NewSprite(texture, Vector4(4, 3, 2, 1)));
    image->SetNativeSize();
    EXPECT_EQ(rect->anchorMax(), Vector2(0.25f, 0.25f));
    EXPECT_EQ(rect->sizeDelta(), Vector2(64, 32));
    EXPECT_EQ(image->preferredWidth(), 64.0f);
    EXPECT_EQ(image->preferredHeight(), 32.0f);
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(rect), 64.0f) << "the image is a layout element";
    EXPECT_EQ(LayoutUtility::GetFlexibleWidth(rect), 0.0f) << "not flexible: -1 sets nothing";
    image->set_type(ImageType::Sliced);
    EXPECT_EQ(image->preferredWidth(), 6.0f) << "the borders' size";
    EXPECT_EQ(image->preferredHeight(), 4.0f);

    // Twice the canvas's reference pixels per unit halves every size.
    m_Canvas->set_referencePixelsPerUnit(200.0f);
    EXPECT_EQ(image->pixelsPerUnit(), 0.5f);
    image->set_type(ImageType::Simple);
    image->SetNativeSize();
    EXPECT_EQ(rect->sizeDelta(), Vector2(128, 64));

    // The override sprite is shown while it lives; pixels per unit stay the sprite's.
    Sprite* swap = NewSprite(NewTexture(16, 16), Shape(Rect(0, 0, 16, 16), Rect(0, 0, 16, 16), {}, {}, 50));
    image->set_overrideSprite(swap);
    EXPECT_EQ(image->overrideSprite(), swap);
    EXPECT_EQ(image->preferredWidth(), 32.0f);
    EXPECT_EQ(image->mainTexture(), swap->texture());
    EXPECT_FALSE(image->hasBorder());
    ZemraEngine::Object::DestroyImmediate(swap);
    EXPECT_EQ(image->overrideSprite(), image->sprite());
    EXPECT_TRUE(image->hasBorder());
}

int32_t g_VerticesDirtied = 0;
void CountVerticesDirty(zrt::Object*)
{
    ++g_VerticesDirtied;
}

TEST_F(ImageTest, SettingsDirtyOnlyOnChangeAndLoadingNormalisesTheFill)
{
    UIImage* image = NewImage("Bar", Vector2(100, 20));
    Rebuilt(image);
    g_VerticesDirtied = 0;
    image->RegisterDirtyVerticesCallback(Events::ZemraAction::New(&CountVerticesDirty));

    image->set_fillOrigin(1);
    image->set_fillOrigin(1);
    EXPECT_EQ(g_VerticesDirtied, 1);
    image->set_fillMethod(FillMethod::Horizontal);
    EXPECT_EQ(image->fillOrigin(), 0) << "a new method starts from its first origin";
    EXPECT_EQ(g_VerticesDirtied, 2);
    image->set_fillOrigin(1);
    image->set_fillMethod(FillMethod::Horizontal);
    EXPECT_EQ(image->fillOrigin(), 1) << "the same method keeps it";
    image->set_fillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f) << "clamped, and so unchanged";
    image->set_fillAmount(-2.0f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    EXPECT_EQ(g_VerticesDirtied, 4);
    image->set_eventAlphaThreshold(0.2f);
    EXPECT_EQ(g_VerticesDirtied, 4) << "the threshold dirties nothing";

    struct Stored
    {
        FillMethod method;
        int32_t origin;
        float amount;
        int32_t originAfter;
        float amountAfter;
    };
    // Written from an image given the values directly, read back through the engine's field
    // reader.
    UIImage* source = NewImage("Source", Vector2(10, 10));
    MonoScriptCache* cache = ObtainMonoScriptCache(zrt::ClassOf<UIImage>(), false, nullptr);
    for (const Stored& stored :
         {Stored{FillMethod::Vertical, 3, 1.5f, 0, 1.0f}, Stored{FillMethod::Horizontal, 1, -0.5f, 1, 0.0f},
          Stored{FillMethod::Radial180, 3, 0.5f, 3, 0.5f}, Stored{FillMethod::Radial360, 4, 0.5f, 0, 0.5f},
          Stored{FillMethod::Radial90, -1, 0.5f, 0, 0.5f}})
    {
        source->m_FillMethod = stored.method;
        source->m_FillOrigin = stored.origin;
        source->m_FillAmount = stored.amount;
        std::vector<uint8_t> bytes;
        MemoryCacheWriter sink(bytes);
        WriteTransfer write;
        write.SetOutput(&sink);
        TransferScriptFieldsWrite(write, source, source->GetClass(), cache);
        (void)write.CompleteWriting();
        MemoryCacheReader input(bytes);
        ReadTransfer read;
        read.SetInput(&input, 0, bytes.size());
        TransferScriptFieldsRead(read, image, image->GetClass(), cache);
        read.EndReading();
        EXPECT_EQ(image->fillMethod(), stored.method);
        EXPECT_EQ(image->fillOrigin(), stored.originAfter) << int(stored.method) << " " << stored.origin;
        EXPECT_EQ(image->fillAmount(), stored.amountAfter) << int(stored.method) << " " << stored.origin;
    }
    MonoScriptCache::Release(cache);
    EXPECT_EQ(g_VerticesDirtied, 4) << "loading dirties nothing";
}

// ---- RawImage ----

TEST_F(ImageTest, ARawImageDrawsItsUVWindowAsOneQuad)
{
    struct Case
    {
        const char* what;
        int32_t textureWidth;
        Rect uvRect;
        Vector2 pivot;
        Corners expected;
    };
    // A 100 x 50 rect; the texture is 12 x 8.
    const Case cases[] = {
        {"an even texel count spans the rect from the pivot",
         12,
         Rect(0, 0, 1, 1),
         {0.5f, 0.5f},
         Quad(-50, -25, 50, 25, 0, 0, 1, 1)},
        {"a 3-texel window is three quarters as wide",
         12,
         Rect(0.25f, 0, 0.25f, 1),
         {0, 0},
         Quad(0, 0, 75, 50, 0.25f, 0, 0.5f, 1)},
        {"coordinates outside 0..1 are kept",
         12,
         Rect(-1, 2, 2, -1),
         {0, 0},
         Quad(0, 0, 100, 50, -1, 2, 1, 1)},
        {"an empty window spans the rect",
         12,
         Rect(0.5f, 0, 0, 1),
         {0, 0},
         Quad(0, 0, 100, 50, 0.5f, 0, 0.5f, 1)},
    };
    for (const Case& c : cases)
    {
        RawImage* raw = NewGraphic<RawImage>(c.what, m_Canvas->transform(), Vector2(100, 50), c.pivot);
        raw->set_texture(NewTexture(c.textureWidth, 8));
        raw->set_uvRect(c.uvRect);
        const std::vector<UIVertex> vertices = Rebuilt(raw);
        EXPECT_EQ(vertices.size(), 4u) << c.what;
        ExpectCorners(vertices, 0, c.expected, c.what);
        raw->gameObject()->SetActive(false);
    }

    // Without a texture: the white texture over the rect.
    RawImage* bare = NewGraphic<RawImage>("Bare", m_Canvas->transform(), Vector2(100, 50), Vector2(0, 0));
    EXPECT_EQ(bare->mainTexture(), ScriptTexture2D::whiteTexture());
    EXPECT_EQ(Rebuilt(bare).size(), 4u);
}

int32_t g_MaterialDirtied = 0;
void CountMaterialDirty(zrt::Object*)
{
    ++g_MaterialDirtied;
}

TEST_F(ImageTest, ARawImageSizesItselfToItsWindowAndDirtiesOnlyOnChange)
{
    ScriptTexture2D* texture = NewTexture(256, 128);
    RawImage* raw = NewGraphic<RawImage>("Picture", m_Canvas->transform(), Vector2(10, 10));
    RectTransform* rect = raw->rectTransform();
    rect->set_anchorMax(Vector2(1, 1));
    raw->SetNativeSize();
    EXPECT_EQ(rect->sizeDelta(), Vector2(4, 4)) << "the white texture's own size";
    raw->set_texture(texture);
    raw->SetNativeSize();
    EXPECT_EQ(rect->anchorMax(), rect->anchorMin());
    EXPECT_EQ(rect->sizeDelta(), Vector2(256, 128));
    raw->set_uvRect(Rect(0, 0, 0.5f, 1));
    raw->SetNativeSize();
    EXPECT_EQ(rect->sizeDelta(), Vector2(128, 128));

    Rebuilt(raw);
    g_VerticesDirtied = 0;
    g_MaterialDirtied = 0;
    raw->RegisterDirtyVerticesCallback(Events::ZemraAction::New(&CountVerticesDirty));
    raw->RegisterDirtyMaterialCallback(Events::ZemraAction::New(&CountMaterialDirty));
    raw->set_uvRect(Rect(0, 0, 0.5f, 1));
    raw->set_texture(texture);
    EXPECT_EQ(g_VerticesDirtied, 0);
    EXPECT_EQ(g_MaterialDirtied, 0);
    raw->set_uvRect(Rect(0, 0, 0.5f, 0.5f));
    EXPECT_EQ(g_VerticesDirtied, 1);
    EXPECT_EQ(g_MaterialDirtied, 0);
    ScriptTexture2D* other = NewTexture(2, 2);
    raw->set_texture(other);
    EXPECT_EQ(g_VerticesDirtied, 2);
    EXPECT_EQ(g_MaterialDirtied, 1);
    Rebuilt(raw);
    EXPECT_EQ(UITesting::NativeOf<Zemra::UI::CanvasRenderer>(raw->canvasRenderer())->GetTextureID(),
              other->GetInstanceID());
    ZemraEngine::Object::DestroyImmediate(other);
    EXPECT_EQ(raw->mainTexture(), ScriptTexture2D::whiteTexture()) << "a destroyed texture shows white";
}
} // namespace
