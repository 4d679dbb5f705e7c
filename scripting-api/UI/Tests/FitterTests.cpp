// The fitters and the canvas scaler on the script player: a content size fitter sizing its rect
// from its layout elements by axis and mode, an aspect ratio fitter in each mode and on resizes,
// the canvas scaler's three modes at a few screen sizes, world-space and nested canvases, and the
// stored settings of the layout components surviving a copy.

#include "scripting-api/UI/Layout/CanvasScaler.h"
#include "scripting-api/UI/Layout/GridLayoutGroup.h"
#include "scripting-api/UI/Layout/LayoutElement.h"
#include "scripting-api/UI/Layout/LayoutGroup.h"
#include "scripting-api/UI/Layout/SizeFitters.h"
#include "scripting-api/UI/Tests/UITestClasses.h"
#include "scripting-api/ZemraEngine/Canvas.h"

#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "base/Utilities/Settings.h"
#include "testing/SettingOverrides.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ZemraEngine;
using namespace ZemraEngine::UI;
using UITesting::NewCanvas;
using UITesting::NewRect;

namespace
{
class FitterTest : public UITesting::UIScriptTest
{
protected:
    void TearDown() override
    {
        SetScreenSizeIOS(UITesting::kScreenWidth, UITesting::kScreenHeight);
        SettingsTesting::Clear();
        UITesting::UIScriptTest::TearDown();
        // The layout groups' paddings go with their finalizers.
        zrt::Collect();
        zrt::RunFinalizers();
    }
    static RectTransform* NewSizedRect(const char* name, const Vector2& size, Transform* parent = nullptr)
    {
        RectTransform* rect = NewRect(name, parent);
        rect->set_sizeDelta(size);
        return rect;
    }
    static Vector2 SizeOf(RectTransform* rect) { return rect->rect().size(); }
};

void ExpectSize(const Vector2& size, float width, float height, const char* label)
{
    EXPECT_NEAR(size.x, width, 1e-3f) << label;
    EXPECT_NEAR(size.y, height, 1e-3f) << label;
}

TEST_F(FitterTest, AContentSizeFitterSetsOnlyTheAxesItFitsToTheSizeItsElementsReport)
{
    RectTransform* parent = NewSizedRect("Parent", Vector2(200, 200));
    RectTransform* rect = NewSizedRect("Fitted", Vector2(100, 100), parent);
    // Stretched vertically: a fitted height must allow for the parent's share.
    rect->set_anchorMin(Vector2(0.5f, 0.0f));
    rect->set_anchorMax(Vector2(0.5f, 1.0f));
    rect->set_sizeDelta(Vector2(100, -100));
    auto* element = rect->gameObject()->AddComponent<LayoutElement>();
    element->set_minWidth(30);
    element->set_preferredWidth(70);
    element->set_minHeight(20);
    element->set_preferredHeight(60);
    auto* fitter = rect->gameObject()->AddComponent<ContentSizeFitter>();

    fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    Canvas::ForceUpdateCanvases();
    ExpectSize(SizeOf(rect), 70, 100, "preferred width, height left alone");
    EXPECT_EQ(rect->sizeDelta(), Vector2(70, -100));

    fitter->set_horizontalFit(ContentSizeFitter::FitMode::MinSize);
    fitter->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Canvas::ForceUpdateCanvases();
    ExpectSize(SizeOf(rect), 30, 60, "minimum width, preferred height");
    EXPECT_EQ(rect->anchorMin(), Vector2(0.5f, 0.0f)) << "the anchors stay";

    // The elements' changes reach the fitter through the layout it controls.
    element->set_minWidth(45);
    fitter->set_verticalFit(ContentSizeFitter::FitMode::MinSize);
    Canvas::ForceUpdateCanvases();
    ExpectSize(SizeOf(rect), 45, 20, "refitted");
    // A stored mode of no known value fits nothing.
    fitter->set_horizontalFit(ContentSizeFitter::FitMode(9));
    element->set_minWidth(55);
    Canvas::ForceUpdateCanvases();
    ExpectSize(SizeOf(rect), 45, 20, "unknown mode");

    // Disabled, it leaves the rect as it is.
    fitter->set_enabled(false);
    Canvas::ForceUpdateCanvases();
    element->set_minWidth(80);
    Canvas::ForceUpdateCanvases();
    ExpectSize(SizeOf(rect), 45, 20, "disabled");
}

TEST_F(FitterTest, AnAspectRatioFitterKeepsItsRatioFromOneSideOrWithinOrAroundItsParent)
{
    RectTransform* parent = NewSizedRect("Parent", Vector2(400, 300));
    RectTransform* rect = NewSizedRect("Kept", Vector2(300, 10), parent);
    auto* fitter = rect->gameObject()->AddComponent<AspectRatioFitter>();
    ExpectSize(SizeOf(rect), 300, 10, "None changes nothing");

    fitter->set_aspectRatio(2);
    fitter->set_aspectMode(AspectRatioFitter::AspectMode::WidthControlsHeight);
    ExpectSize(SizeOf(rect), 300, 150, "the height from the width, at once");
    rect->set_sizeDelta(Vector2(100, 999));
    ExpectSize(SizeOf(rect), 100, 50, "on a resize");

    fitter->set_aspectMode(AspectRatioFitter::AspectMode::HeightControlsWidth);
    ExpectSize(SizeOf(rect), 100, 50, "already at the ratio");
    fitter->set_aspectRatio(0.5f);
    ExpectSize(SizeOf(rect), 25, 50, "the width from the height");

    fitter->set_aspectRatio(1);
    fitter->set_aspectMode(AspectRatioFitter::AspectMode::FitInParent);
    ExpectSize(SizeOf(rect), 300, 300, "inside 400 x 300");
    EXPECT_EQ(rect->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(rect->anchoredPosition(), Vector2(0, 0)) << "centred";
    fitter->set_aspectMode(AspectRatioFitter::AspectMode::EnvelopeParent);
    ExpectSize(SizeOf(rect), 400, 400, "around 400 x 300");

    // The stretched rect follows its parent's resize.
    parent->set_sizeDelta(Vector2(300, 600));
    ExpectSize(SizeOf(rect), 600, 600, "around 300 x 600");
    fitter->set_aspectMode(AspectRatioFitter::AspectMode::FitInParent);
    ExpectSize(SizeOf(rect), 300, 300, "inside 300 x 600");

    // Disabled, it keeps nothing.
    fitter->set_enabled(false);
    fitter->set_aspectRatio(3);
    rect->set_sizeDelta(Vector2(-100, -100));
    ExpectSize(SizeOf(rect), 200, 500, "disabled");
}

TEST_F(FitterTest, TheCanvasScalerScalesWithTheScreenSizeByItsMatchMode)
{
    Canvas* canvas = NewCanvas("Canvas");
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referencePixelsPerUnit(64);
    // Against the reference resolution 800 x 600.
    struct Case
    {
        int32_t width, height;
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float scale;
    };
    using Mode = CanvasScaler::ScreenMatchMode;
    const Case cases[] = {
        {1600, 600, Mode::MatchWidthOrHeight, 0, 2},
        {1600, 600, Mode::MatchWidthOrHeight, 1, 1},
        {1600, 600, Mode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {1600, 600, Mode::MatchWidthOrHeight, 7, 1},
        {1600, 600, Mode::Expand, 0, 1},
        {1600, 600, Mode::Shrink, 0, 2},
        {400, 300, Mode::MatchWidthOrHeight, 0.25f, 0.5f},
        {400, 300, Mode::Expand, 0, 0.5f},
        {800, 1200, Mode::MatchWidthOrHeight, 1, 2},
        {800, 1200, Mode::Expand, 0, 1},
        {800, 1200, Mode::Shrink, 0, 2},
    };
    for (const Case& c : cases)
    {
        SetScreenSizeIOS(c.width, c.height);
        scaler->set_screenMatchMode(c.mode);
        scaler->set_matchWidthOrHeight(c.match);
        Frame();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f)
            << c.width << " x " << c.height << ", mode " << int32_t(c.mode) << ", match " << c.match;
        EXPECT_FLOAT_EQ(canvas->referencePixelsPerUnit(), 64);
    }

    // A stored match mode of no known value leaves the canvas as it is.
    scaler->set_screenMatchMode(CanvasScaler::ScreenMatchMode(9));
    SetScreenSizeIOS(1000, 1000);
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);

    // Disabling restores the canvas's own values.
    scaler->set_enabled(false);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
    EXPECT_FLOAT_EQ(canvas->referencePixelsPerUnit(), 100);
}

TEST_F(FitterTest, TheCanvasScalerKeepsAConstantPixelOrPhysicalSizeAndWritesOnlyChanges)
{
    Canvas* canvas = NewCanvas("Canvas");
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->set_scaleFactor(3);
    scaler->set_referencePixelsPerUnit(50);
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 3);
    EXPECT_FLOAT_EQ(canvas->referencePixelsPerUnit(), 50);
    // The same values are not written again: a change made elsewhere stays.
    canvas->set_scaleFactor(7);
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 7);

    // 96 dots per inch (the shell's default), positions in points.
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 96.0f / 72.0f);
    EXPECT_FLOAT_EQ(canvas->referencePixelsPerUnit(), 50 * 72.0f / 96.0f);
    SettingsTesting::Set("device.dpi", "326");
    struct Case
    {
        CanvasScaler::Unit unit;
        float perInch;
    };
    const Case units[] = {{CanvasScaler::Unit::Centimeters, 2.54f},
                          {CanvasScaler::Unit::Millimeters, 25.4f},
                          {CanvasScaler::Unit::Inches, 1},
                          {CanvasScaler::Unit::Picas, 6},
                          {CanvasScaler::Unit(17), 1}};
    scaler->set_defaultSpriteDPI(192);
    for (const Case& c : units)
    {
        scaler->set_physicalUnit(c.unit);
        Frame();
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), 326 / c.perInch) << int32_t(c.unit);
        EXPECT_FLOAT_EQ(canvas->referencePixelsPerUnit(), 50 * c.perInch / 192) << int32_t(c.unit);
    }
}

TEST_F(FitterTest, TheCanvasScalerUsesTheDynamicPixelsInWorldSpaceAndLeavesNestedCanvasesAlone)
{
    Canvas* world = NewCanvas("World", 2);
    auto* worldScaler = world->gameObject()->AddComponent<CanvasScaler>();
    worldScaler->set_dynamicPixelsPerUnit(4);
    worldScaler->set_scaleFactor(9);
    Frame();
    EXPECT_FLOAT_EQ(world->scaleFactor(), 4);

    Canvas* root = NewCanvas("Root");
    RectTransform* nestedRect = NewRect("Nested", root->transform());
    auto* nested = nestedRect->gameObject()->AddComponent<Canvas>();
    auto* nestedScaler = nestedRect->gameObject()->AddComponent<CanvasScaler>();
    nestedScaler->set_scaleFactor(5);
    nestedScaler->set_referencePixelsPerUnit(20);
    Frame();
    EXPECT_FLOAT_EQ(root->scaleFactor(), 1);
    EXPECT_FLOAT_EQ(nested->referencePixelsPerUnit(), 100);
}

TEST_F(FitterTest, StoredSettingsSurviveACopy)
{
    RectTransform* rect = NewRect("Stored");
    auto* grid = rect->gameObject()->AddComponent<GridLayoutGroup>();
    grid->padding()->set_left(3);
    grid->padding()->set_bottom(4);
    grid->set_childAlignment(TextAnchor::LowerCenter);
    grid->set_startCorner(GridLayoutGroup::Corner::LowerLeft);
    grid->set_startAxis(GridLayoutGroup::Axis::Vertical);
    grid->set_cellSize(Vector2(12, 34));
    grid->set_spacing(Vector2(5, 6));
    grid->set_constraint(GridLayoutGroup::Constraint::FixedRowCount);
    grid->set_constraintCount(7);
    auto* fitter = rect->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->set_verticalFit(ContentSizeFitter::FitMode::MinSize);
    auto* aspect = rect->gameObject()->AddComponent<AspectRatioFitter>();
    aspect->set_aspectRatio(1.5f);
    RectTransform* rowRect = NewRect("Row", rect);
    auto* row = rowRect->gameObject()->AddComponent<VerticalLayoutGroup>();
    row->set_spacing(8);
    row->set_childForceExpandWidth(false);
    auto* scaler = rowRect->gameObject()->AddComponent<CanvasScaler>();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
    scaler->set_referencePixelsPerUnit(1);
    scaler->set_scaleFactor(2);
    scaler->set_referenceResolution(Vector2(3, 4));
    scaler->set_screenMatchMode(CanvasScaler::ScreenMatchMode::Shrink);
    scaler->set_matchWidthOrHeight(0.75f);
    scaler->set_physicalUnit(CanvasScaler::Unit::Picas);
    scaler->set_fallbackScreenDPI(5);
    scaler->set_defaultSpriteDPI(6);
    scaler->set_dynamicPixelsPerUnit(7);

    auto* copy = ZemraEngine::Object::Instantiate(rect->gameObject());
    auto* copiedGrid = copy->GetComponent<GridLayoutGroup>();
    ASSERT_NE(copiedGrid, nullptr);
    EXPECT_NE(copiedGrid->padding(), grid->padding());
    EXPECT_EQ(copiedGrid->padding()->left(), 3);
    EXPECT_EQ(copiedGrid->padding()->bottom(), 4);
    EXPECT_EQ(copiedGrid->childAlignment(), TextAnchor::LowerCenter);
    EXPECT_EQ(copiedGrid->startCorner(), GridLayoutGroup::Corner::LowerLeft);
    EXPECT_EQ(copiedGrid->startAxis(), GridLayoutGroup::Axis::Vertical);
    EXPECT_EQ(copiedGrid->cellSize(), Vector2(12, 34));
    EXPECT_EQ(copiedGrid->spacing(), Vector2(5, 6));
    EXPECT_EQ(copiedGrid->constraint(), GridLayoutGroup::Constraint::FixedRowCount);
    EXPECT_EQ(copiedGrid->constraintCount(), 7);
    EXPECT_EQ(copy->GetComponent<ContentSizeFitter>()->verticalFit(), ContentSizeFitter::FitMode::MinSize);
    EXPECT_EQ(copy->GetComponent<AspectRatioFitter>()->aspectRatio(), 1.5f);

    Transform* copiedRow = copy->transform()->GetChild(0);
    auto* copiedColumn = copiedRow->GetComponent<VerticalLayoutGroup>();
    EXPECT_EQ(copiedColumn->spacing(), 8);
    EXPECT_FALSE(copiedColumn->childForceExpandWidth());
    EXPECT_TRUE(copiedColumn->childForceExpandHeight());
    auto* copiedScaler = copiedRow->GetComponent<CanvasScaler>();
    EXPECT_EQ(copiedScaler->uiScaleMode(), CanvasScaler::ScaleMode::ConstantPhysicalSize);
    EXPECT_EQ(copiedScaler->referencePixelsPerUnit(), 1);
    EXPECT_EQ(copiedScaler->scaleFactor(), 2);
    EXPECT_EQ(copiedScaler->referenceResolution(), Vector2(3, 4));
    EXPECT_EQ(copiedScaler->screenMatchMode(), CanvasScaler::ScreenMatchMode::Shrink);
    EXPECT_EQ(copiedScaler->matchWidthOrHeight(), 0.75f);
    EXPECT_EQ(copiedScaler->physicalUnit(), CanvasScaler::Unit::Picas);
    EXPECT_EQ(copiedScaler->fallbackScreenDPI(), 5);
    EXPECT_EQ(copiedScaler->defaultSpriteDPI(), 6);
    EXPECT_EQ(copiedScaler->dynamicPixelsPerUnit(), 7);
}
} // namespace
