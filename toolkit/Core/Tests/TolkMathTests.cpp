// The toolkit's math: index and angle arithmetic, colour packing and hex text, pixel and
// texture rectangles, constraining, distances, pivots, frame-rate independent springs,
// moving and resizing widgets with their even-size rule, minimum and anchors, widget bounds,
// and screen conversions without a camera.

#include "testing/LogCapture.h"
#include "testing/scripting-api/ScriptingApiFixture.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using ZemraEngine::Rect;
using ZemraEngine::Transform;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using Pivot = UIWidget::Pivot;

using TolkMathTest = ToolkitTest;

UIWidget* NewWidget(const char* name, Pivot pivot, int32_t width, int32_t height,
                    GameObject* parent = nullptr)
{
    GameObject* go = GameObject::New(name);
    if (parent != nullptr)
        go->transform()->SetParent(parent->transform(), false);
    UIWidget* widget = go->AddComponent<UIWidget>();
    widget->mPivot = pivot;
    widget->SetDimensions(width, height);
    return widget;
}

void ExpectRect(const Rect& got, float xMin, float yMin, float xMax, float yMax, const std::string& what)
{
    EXPECT_FLOAT_EQ(got.xMin(), xMin) << what;
    EXPECT_FLOAT_EQ(got.yMin(), yMin) << what;
    EXPECT_FLOAT_EQ(got.xMax(), xMax) << what;
    EXPECT_FLOAT_EQ(got.yMax(), yMax) << what;
}

TEST_F(TolkMathTest, IndicesAndAnglesWrapAndClamp)
{
    EXPECT_EQ(TolkMath::ClampIndex(5, 5), 4);
    EXPECT_EQ(TolkMath::ClampIndex(-1, 5), 0);
    EXPECT_EQ(TolkMath::ClampIndex(2, 5), 2);
    EXPECT_EQ(TolkMath::RepeatIndex(-1, 4), 3);
    EXPECT_EQ(TolkMath::RepeatIndex(-9, 4), 3);
    EXPECT_EQ(TolkMath::RepeatIndex(7, 0), 0);
    EXPECT_EQ(TolkMath::RepeatIndex(9, 4), 1);
    EXPECT_FLOAT_EQ(TolkMath::WrapAngle(540.0f), 180.0f);
    EXPECT_FLOAT_EQ(TolkMath::WrapAngle(-540.0f), -180.0f);
    EXPECT_FLOAT_EQ(TolkMath::WrapAngle(190.0f), -170.0f);
    // A value too large for steps of 360 (and an infinite one) ends instead of looping forever.
    EXPECT_LE(std::fabs(TolkMath::WrapAngle(3e9f)), 180.0f);
    EXPECT_TRUE(std::isnan(TolkMath::WrapAngle(std::numeric_limits<float>::infinity())));
    EXPECT_FLOAT_EQ(TolkMath::Wrap01(-0.25f), 0.75f);
    EXPECT_FLOAT_EQ(TolkMath::RotateTowards(170.0f, -170.0f, 5.0f), 175.0f);
    EXPECT_FLOAT_EQ(TolkMath::RotateTowards(10.0f, 30.0f, 50.0f), 30.0f);
    EXPECT_FLOAT_EQ(TolkMath::Lerp(0.0f, 10.0f, 1.5f), 15.0f) << "not clamped";
}

TEST_F(TolkMathTest, ColoursPackAsRGBAAndPrintAsHex)
{
    EXPECT_EQ(TolkMath::HexToDecimal(u'g'), 15);
    EXPECT_EQ(TolkMath::HexToDecimal(u'a'), 10);
    EXPECT_EQ(TolkMath::HexToDecimal(u'7'), 7);
    EXPECT_EQ(TolkMath::DecimalToHexChar(20), u'F');
    EXPECT_EQ(TolkMath::DecimalToHexChar(11), u'B');
    EXPECT_EQ(TolkMath::DecimalToHexChar(3), u'3');
    EXPECT_EQ(TolkMath::DecimalToHex8(0x1AB), "AB");
    EXPECT_EQ(TolkMath::DecimalToHex24(0x12ABCDEF), "ABCDEF");
    EXPECT_EQ(TolkMath::DecimalToHex32(-1), "FFFFFFFF");
    EXPECT_EQ(TolkMath::ColorToInt(Color::white()), -1);
    EXPECT_EQ(uint32_t(TolkMath::ColorToInt(Color(1, 0.5f, 0, 1))), 0xFF8000FFu);
    EXPECT_TRUE(TolkMath::IntToColor(int32_t(0xFF0000FFu)).Equals(Color::red()));
    EXPECT_TRUE(TolkMath::HexToColor(0x00FF00FFu).Equals(Color::green()));
    EXPECT_EQ(TolkMath::IntToBinary(5, 8), " 00000101");
    EXPECT_EQ(TolkMath::IntToBinary(5, 4), "0101");
    EXPECT_EQ(TolkMath::IntToBinary(int32_t(0x80000001u), 32), "10000000 00000000 00000000 00000001");
}

TEST_F(TolkMathTest, PixelRectanglesAndTextureCoordinatesConvertWithYFlipped)
{
    // A 16 x 8 pixel sprite at (32, 16) from the top of a 64 x 64 texture.
    const Rect pixels = Rect(32, 16, 16, 8);
    const Rect uv = TolkMath::ConvertToTexCoords(pixels, 64, 64);
    ExpectRect(uv, 0.5f, 0.625f, 0.75f, 0.75f, "to texture coordinates");
    ExpectRect(TolkMath::ConvertToPixels(uv, 64, 64, false), 32, 16, 48, 24, "back to pixels");
    ExpectRect(TolkMath::ConvertToTexCoords(pixels, 0, 64), 32, 16, 48, 24, "zero width: unchanged");
    ExpectRect(TolkMath::ConvertToPixels(Rect(0.1f, 0.1f, 0.5f, 0.5f), 10, 10, true), 1, 4, 6, 9, "rounded");
    ExpectRect(TolkMath::MakePixelPerfect(Rect(0.4f, 1.5f, 2.2f, 3.0f)), 0, 2, 3, 5, "halves away from zero");
    ExpectRect(TolkMath::MakePixelPerfect(Rect(0.51f / 64, 0.5f, 0.26f, 0.25f), 64, 64), 1.0f / 64, 0.5f,
               17.0f / 64, 0.75f, "snapped to texels");
}

TEST_F(TolkMathTest, ConstrainRectKeepsARectangleInsideOrCoveringTheArea)
{
    struct Case
    {
        Vector2 minRect, maxRect, minArea, maxArea, offset;
    };
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 0}, {10, 10}, {0, 0}},    // exactly the area
        {{-5, 2}, {5, 8}, {0, 0}, {10, 10}, {5, 0}},     // out on the left
        {{8, 12}, {12, 14}, {0, 0}, {10, 10}, {-2, -4}}, // out right and above
        {{-3, 0}, {17, 10}, {0, 0}, {10, 10}, {0, 0}},   // wider: may sit anywhere covering it
        {{2, 0}, {22, 10}, {0, 0}, {10, 10}, {-2, 0}},   // wider, but its left edge inside
    };
    for (const Case& c : cases)
    {
        const Vector2 offset = TolkMath::ConstrainRect(c.minRect, c.maxRect, c.minArea, c.maxArea);
        EXPECT_TRUE(offset.Equals(c.offset))
            << c.minRect.x << "," << c.minRect.y << " -> " << offset.x << "," << offset.y;
    }
}

TEST_F(TolkMathTest, DistancesToSegmentsAndQuadrilaterals)
{
    EXPECT_FLOAT_EQ(TolkMath::DistancePointToLineSegment({5, 3}, {0, 0}, {10, 0}), 3.0f);
    EXPECT_FLOAT_EQ(TolkMath::DistancePointToLineSegment({-3, 4}, {0, 0}, {10, 0}), 5.0f);
    EXPECT_FLOAT_EQ(TolkMath::DistancePointToLineSegment({1, 1}, {0, 0}, {0, 0}), std::sqrt(2.0f));

    zrt::Array<Vector2>* square = zrt::Array<Vector2>::New(4);
    (*square)[0] = {0, 0};
    (*square)[1] = {0, 10};
    (*square)[2] = {10, 10};
    (*square)[3] = {10, 0};
    EXPECT_EQ(TolkMath::DistanceToRectangle(square, {5, 5}), 0.0f);
    EXPECT_FLOAT_EQ(TolkMath::DistanceToRectangle(square, {13, 14}), 5.0f);
    EXPECT_FLOAT_EQ(TolkMath::DistanceToRectangle(square, {5, -2}), 2.0f);
    zrt::Array<Vector2>* three = zrt::Array<Vector2>::New(3);
    EXPECT_NE(RaisedBy(
                  [&] {
                      TolkMath::DistanceToRectangle(three, {0, 0});
                  })
                  .find("IndexOutOfRangeException"),
              std::string::npos);
}

TEST_F(TolkMathTest, PivotsAndTheirOffsets)
{
    const struct
    {
        Pivot pivot;
        Vector2 offset;
    } pivots[] = {{Pivot::TopLeft, {0, 1}},    {Pivot::Top, {0.5f, 1}},       {Pivot::TopRight, {1, 1}},
                  {Pivot::Left, {0, 0.5f}},    {Pivot::Center, {0.5f, 0.5f}}, {Pivot::Right, {1, 0.5f}},
                  {Pivot::BottomLeft, {0, 0}}, {Pivot::Bottom, {0.5f, 0}},    {Pivot::BottomRight, {1, 0}}};
    for (const auto& entry : pivots)
    {
        EXPECT_TRUE(TolkMath::GetPivotOffset(entry.pivot).Equals(entry.offset)) << int(entry.pivot);
        EXPECT_EQ(TolkMath::GetPivot(entry.offset), entry.pivot) << int(entry.pivot);
    }
    EXPECT_TRUE(TolkMath::GetPivotOffset(Pivot(9)).Equals(Vector2(0, 0)));
    EXPECT_EQ(TolkMath::GetPivot({0.5f, 0.25f}), Pivot::Center);
    EXPECT_EQ(TolkMath::GetPivot({0.3f, 0.7f}), Pivot::Center);
}

TEST_F(TolkMathTest, SpringsGiveTheSameResultAtAnyFrameRate)
{
    EXPECT_EQ(TolkMath::SpringLerp(8.0f, 0.0f), 0.0f);
    EXPECT_EQ(TolkMath::SpringLerp(8.0f, 5.0f), TolkMath::SpringLerp(8.0f, 1.0f))
        << "a long frame counts as 1 s";
    EXPECT_GT(TolkMath::SpringLerp(8.0f, 0.5f), 0.9f);
    EXPECT_LE(TolkMath::SpringLerp(8.0f, 0.5f), 1.0f);

    // One second as 1, 10, 40 or 100 frames ends at the same value.
    for (int frames : {1, 10, 40, 100})
    {
        float value = 0.0f;
        for (int i = 0; i < frames; ++i)
            value = TolkMath::SpringLerp(value, 100.0f, 5.0f, 1.0f / float(frames));
        EXPECT_EQ(value, TolkMath::SpringLerp(0.0f, 100.0f, 5.0f, 1.0f)) << frames << " frames";
    }
    const Vector3 halfway = TolkMath::SpringLerp(Vector3(0, 0, 0), Vector3(10, 20, 0), 8.0f, 0.1f);
    EXPECT_FLOAT_EQ(halfway.y, 20.0f * TolkMath::SpringLerp(8.0f, 0.1f));
}

TEST_F(TolkMathTest, DampingSlowsTheVelocityAndStrengthZeroIsNoDamping)
{
    Vector3 velocity(100, 0, 0);
    const Vector3 moved = TolkMath::SpringDampen(velocity, 9.0f, 0.1f);
    EXPECT_LT(velocity.x, 100.0f);
    EXPECT_GT(velocity.x, 0.0f);
    EXPECT_GT(moved.x, 0.0f);
    EXPECT_EQ(moved.y, 0.0f);

    // Without damping the velocity stays and the offset is what it covers in the frame (100
    // milliseconds at 0.06 per unit and millisecond), not 0 / 0.
    Vector2 steady(50, -10);
    const Vector2 offset = TolkMath::SpringDampen(steady, 0.0f, 0.1f);
    EXPECT_TRUE(steady.Equals(Vector2(50, -10)));
    EXPECT_FALSE(std::isnan(offset.x) || std::isnan(offset.y));
    EXPECT_NEAR(offset.x, 50.0f * 100 * 0.06f, 1e-3f);
    EXPECT_NEAR(offset.y, -10.0f * 100 * 0.06f, 1e-3f);
}

TEST_F(TolkMathTest, AdjustingACentredWidgetKeepsItEvenAndMinimumsKeepTheOppositeEdge)
{
    // Moving one side of a centred widget moves it by an even number of pixels.
    UIWidget* centred = NewWidget("Centred", Pivot::Center, 100, 40);
    TolkMath::AdjustWidget(centred, -3, 0, 0, 0);
    EXPECT_EQ(centred->width(), 104);
    EXPECT_FLOAT_EQ(centred->cachedTransform()->localPosition().x, -2.0f);
    // Both sides at once are not evened, but the width is.
    TolkMath::AdjustWidget(centred, -1, 0, 2, 0);
    EXPECT_EQ(centred->width(), 106);

    // Shrinking below the minimum keeps the edge opposite the moved one in place.
    UIWidget* right = NewWidget("Right", Pivot::Right, 100, 40);
    TolkMath::AdjustWidget(right, 0, 0, -80, 0, 50, 2);
    EXPECT_EQ(right->width(), 50);
    EXPECT_FLOAT_EQ(right->cachedTransform()->localPosition().x, -50.0f);
    EXPECT_FLOAT_EQ((*right->localCorners())[0].x + right->cachedTransform()->localPosition().x, -100.0f)
        << "the left edge stays";
    // And the widget's own minimum applies too.
    TolkMath::AdjustWidget(right, 0, 0, 0, -60);
    EXPECT_EQ(right->height(), 2);

    // A handle drag, and a centre resize by a wanted size that loses its odd pixel.
    UIWidget* dragged = NewWidget("Dragged", Pivot::BottomLeft, 100, 100);
    TolkMath::ResizeWidget(dragged, Pivot::TopRight, 10, 20, 2, 2);
    EXPECT_EQ(dragged->width(), 110);
    EXPECT_EQ(dragged->height(), 120);
    TolkMath::ResizeWidget(centred, Pivot::Center, 107, 40, 2, 2);
    EXPECT_EQ(centred->width(), 106) << "one pixel more changes nothing";
    TolkMath::ResizeWidget(centred, Pivot::Center, 110, 40, 2, 2);
    EXPECT_EQ(centred->width(), 110);
}

TEST_F(TolkMathTest, MovingAndAdjustingAnAnchoredWidgetShiftsItsAnchors)
{
    GameObject* frame = GameObject::New("Frame");
    UIWidget* widget = NewWidget("Anchored", Pivot::BottomLeft, 50, 50);
    widget->leftAnchor->target = frame->transform();
    widget->leftAnchor->absolute = 5;
    widget->topAnchor->target = frame->transform();
    widget->topAnchor->absolute = -5;
    widget->updateAnchors = UIRect::AnchorUpdate::OnStart;
    TolkMath::MoveRect(widget, 2.6f, -1.2f);
    EXPECT_TRUE(widget->cachedTransform()->localPosition().Equals(Vector3(3, -1, 0)));
    EXPECT_EQ(widget->leftAnchor->absolute, 8);
    EXPECT_EQ(widget->topAnchor->absolute, -6);
    EXPECT_EQ(widget->rightAnchor->absolute, 0) << "a free side keeps its offset";

    // Widening re-bases the anchored sides on where the rectangle now is.
    TolkMath::AdjustWidget(widget, -10, 0, 0, 0);
    EXPECT_EQ(widget->width(), 60);
    EXPECT_EQ(widget->leftAnchor->absolute, -7);
}

TEST_F(TolkMathTest, WidgetBoundsCoverTheEnabledWidgetsAndClippingPanelsByTheirRegion)
{
    EXPECT_TRUE(TolkMath::CalculateAbsoluteWidgetBounds(nullptr).size().Equals(Vector3::zero()));
    UIWidget* root = NewWidget("Root", Pivot::BottomLeft, 10, 10);
    UIWidget* child = NewWidget("Child", Pivot::BottomLeft, 20, 5, root->gameObject());
    child->cachedTransform()->set_localPosition(Vector3(30, 0, 0));
    UIWidget* hidden = NewWidget("Hidden", Pivot::Center, 500, 500, root->gameObject());
    hidden->set_enabled(false);

    ZemraEngine::Bounds absolute = TolkMath::CalculateAbsoluteWidgetBounds(root->cachedTransform());
    EXPECT_TRUE(absolute.min().Equals(Vector3(0, 0, 0)));
    EXPECT_TRUE(absolute.max().Equals(Vector3(50, 10, 0)));

    // A clipping panel below counts by its clip region; widgets below it are not visited.
    GameObject* clipped = GameObject::New("Clipped");
    clipped->transform()->SetParent(root->cachedTransform(), false);
    clipped->transform()->set_localPosition(Vector3(-100, 0, 0));
    UIPanel* panel = clipped->AddComponent<UIPanel>();
    panel->set_clipping(UIDrawCall::Clipping::SoftClip);
    panel->mClipRange = ZemraEngine::Vector4(0, 0, 40, 20);
    NewWidget("Far", Pivot::Center, 10, 10, clipped)
        ->cachedTransform()
        ->set_localPosition(Vector3(0, 1000, 0));
    const ZemraEngine::Bounds relative = TolkMath::CalculateRelativeWidgetBounds(root->cachedTransform());
    EXPECT_TRUE(relative.min().Equals(Vector3(-120, -10, 0)));
    EXPECT_TRUE(relative.max().Equals(Vector3(50, 10, 0)));
    EXPECT_TRUE(TolkMath::CalculateRelativeWidgetBounds(nullptr, root->cachedTransform())
                    .size()
                    .Equals(Vector3::zero()));
}

TEST_F(TolkMathTest, ScreenConversionsWithoutACameraWarnAndKeepThePosition)
{
    GameObject* go = GameObject::New("Lonely");
    LogCapture log;
    const Vector2 pixels = TolkMath::ScreenToPixels({12, 34}, go->transform());
    EXPECT_TRUE(pixels.Equals(Vector2(12, 34)));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.ContainsText("No camera found for layer 0"));
    // Doubling a 101-pixel height at the reference density gives the even 102.
    EXPECT_EQ(TolkMath::AdjustByDPI(101.0f), 102);
    EXPECT_EQ(TolkMath::AdjustByDPI(100.0f), 100);
}
} // namespace
