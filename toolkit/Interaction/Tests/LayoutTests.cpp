// The layout behaviours on a real UI root (orthographic camera, panel, widgets) in the script
// player: the anchor at the camera's corners and at a container widget, re-anchoring on a
// screen-size change, waiting for a playing animation; the stretch's styles, padding and the
// untouched style None.

#include "scripting-api/ZemraEngine/Geometry.h"
#include "toolkit/Core/Sprites/UIAtlas.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Layout/UIAnchor.h"
#include "toolkit/Interaction/Layout/UIStretch.h"
#include "toolkit/Interaction/Tests/UISceneFixture.h"

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;

class LayoutTest : public UISceneTest
{
protected:
    Vector3 OnScreen(GameObject* go) { return m_Camera->WorldToScreenPoint(go->transform()->position()); }
};

TEST_F(LayoutTest, AnAnchorWithoutContainerSitsAtTheCameraCornerAndFollowsTheScreenSize)
{
    UIAnchor* corner = Child("Corner")->AddComponent<UIAnchor>();
    corner->side = UIAnchor::Side::TopRight;
    UIAnchor* inset = Child("Inset")->AddComponent<UIAnchor>();
    inset->side = UIAnchor::Side::TopRight;
    inset->pixelOffset = Vector2(-10.0f, -10.0f);
    Frame();

    EXPECT_NEAR(OnScreen(corner->gameObject()).x, 640.0f, 1e-3f);
    EXPECT_NEAR(OnScreen(corner->gameObject()).y, 480.0f, 1e-3f);
    EXPECT_NEAR(OnScreen(inset->gameObject()).x, 630.0f, 1e-3f);
    EXPECT_NEAR(OnScreen(inset->gameObject()).y, 470.0f, 1e-3f);
    EXPECT_FALSE(inset->enabled()) << "run once: disabled after the fit";

    // The disabled anchor fits again when the screen changes size.
    SetScreenSizeIOS(800, 600);
    Frame();
    Frame();
    EXPECT_NEAR(OnScreen(inset->gameObject()).x, 790.0f, 1e-3f);
    EXPECT_NEAR(OnScreen(inset->gameObject()).y, 590.0f, 1e-3f);
    EXPECT_FALSE(inset->enabled());
}

TEST_F(LayoutTest, AnAnchorOnAContainerWidgetUsesItsBoundsAndRoundsToWholeUnits)
{
    GameObject* box = Child("Box", Vector3(30.0f, 40.0f, 0.0f));
    box->AddComponent<UIWidget>()->SetDimensions(200, 100);

    struct Case
    {
        UIAnchor::Side side;
        Vector2 relative;
        Vector2 pixel;
        Vector2 expected;
    };
    const Case cases[] = {
        {UIAnchor::Side::Left, Vector2(0.5f, 0.0f), Vector2(), Vector2(30.0f, 40.0f)},
        {UIAnchor::Side::BottomLeft, Vector2(), Vector2(), Vector2(-70.0f, -10.0f)},
        {UIAnchor::Side::Top, Vector2(), Vector2(0.4f, -0.6f), Vector2(30.0f, 89.0f)},
        {UIAnchor::Side::BottomRight, Vector2(0.0f, 0.25f), Vector2(), Vector2(130.0f, 15.0f)},
        {UIAnchor::Side::Center, Vector2(), Vector2(-0.5f, 0.5f), Vector2(30.0f, 41.0f)},
    };
    for (const Case& c : cases)
    {
        UIAnchor* anchor = Child("Anchored", Vector3(0.0f, 0.0f, 3.0f))->AddComponent<UIAnchor>();
        anchor->container = box;
        anchor->side = c.side;
        anchor->relativeOffset = c.relative;
        anchor->pixelOffset = c.pixel;
        Frame();
        const Vector3 local = anchor->transform()->localPosition();
        EXPECT_NEAR(local.x, c.expected.x, 1e-3f) << int(c.side);
        EXPECT_NEAR(local.y, c.expected.y, 1e-3f) << int(c.side);
        EXPECT_NEAR(local.z, 3.0f, 1e-3f) << "z stays";
    }
}

TEST_F(LayoutTest, AnAnchorWaitsWhileItsAnimationPlays)
{
    GameObject* go = Child("Animated");
    ZemraEngine::Animation* animation = go->AddComponent<ZemraEngine::Animation>();
    animation->AddClip(HoldingClip(0.5f), "hold");
    (void)animation->Play("hold");
    UIAnchor* anchor = go->AddComponent<UIAnchor>();
    anchor->side = UIAnchor::Side::TopRight;
    Frame(0.125);

    EXPECT_NEAR(go->transform()->localPosition().x, 0.0f, 1e-3f);
    EXPECT_TRUE(anchor->enabled());
    Frames(6, 0.125);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_NEAR(OnScreen(go).x, 640.0f, 1e-3f);
    EXPECT_FALSE(anchor->enabled());
}

TEST_F(LayoutTest, StretchStylesFitTheReferenceArea)
{
    GameObject* area = Child("Area");
    area->AddComponent<UIWidget>()->SetDimensions(1024, 768);

    struct Case
    {
        UIStretch::Style style;
        Vector2 relative;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {UIStretch::Style::FillKeepingRatio, Vector2(1.0f, 1.0f), 1365, 768},
        {UIStretch::Style::FitInternalKeepingRatio, Vector2(1.0f, 1.0f), 1024, 576},
        {UIStretch::Style::Horizontal, Vector2(0.5f, 0.5f), 512, 50},
        {UIStretch::Style::Vertical, Vector2(0.5f, 0.5f), 40, 384},
        {UIStretch::Style::Both, Vector2(0.5f, 0.25f), 512, 192},
        {UIStretch::Style::BasedOnHeight, Vector2(0.5f, 0.25f), 384, 192},
    };
    for (const Case& c : cases)
    {
        GameObject* go = Child("Stretched");
        UIWidget* widget = go->AddComponent<UIWidget>();
        widget->SetDimensions(40, 50);
        UIStretch* stretch = go->AddComponent<UIStretch>();
        stretch->container = area;
        stretch->style = c.style;
        stretch->relativeSize = c.relative;
        stretch->initialSize = Vector2(16.0f, 9.0f);
        Frame();
        EXPECT_EQ(widget->width(), c.width) << int(c.style);
        EXPECT_EQ(widget->height(), c.height) << int(c.style);
        EXPECT_FALSE(stretch->enabled()) << int(c.style);
    }

    // Without a widget the new size is the scale, padding taken off.
    GameObject* plain = Child("Plain");
    UIStretch* scaled = plain->AddComponent<UIStretch>();
    scaled->container = area;
    scaled->style = UIStretch::Style::Both;
    scaled->relativeSize = Vector2(0.01f, 0.01f);
    scaled->borderPadding = Vector2(0.24f, 0.68f);
    Frame();
    EXPECT_NEAR(plain->transform()->localScale().x, 10.0f, 1e-3f);
    EXPECT_NEAR(plain->transform()->localScale().y, 7.0f, 1e-3f);
}

TEST_F(LayoutTest, StretchPaddingCountsAtlasPixelsAndStyleNoneLeavesTheObjectAlone)
{
    GameObject* area = Child("Area");
    area->AddComponent<UIWidget>()->SetDimensions(300, 200);
    UIAtlas* atlas = Child("Atlas")->AddComponent<UIAtlas>();
    atlas->set_pixelSize(2.0f);

    GameObject* go = Child("Framed");
    UISprite* sprite = go->AddComponent<UISprite>();
    sprite->set_atlas(atlas);
    sprite->SetDimensions(10, 10);
    UIStretch* stretch = go->AddComponent<UIStretch>();
    stretch->container = area;
    stretch->style = UIStretch::Style::Both;
    stretch->borderPadding = Vector2(10.0f, 10.0f);
    Frame();
    EXPECT_EQ(sprite->width(), 280);
    EXPECT_EQ(sprite->height(), 180);

    GameObject* idle = Child("Idle");
    idle->AddComponent<UIWidget>()->SetDimensions(40, 50);
    idle->transform()->set_localScale(Vector3(2.0f, 2.0f, 2.0f));
    UIStretch* none = idle->AddComponent<UIStretch>();
    none->container = area;
    Frames(2);
    EXPECT_EQ(idle->GetComponent<UIWidget>()->width(), 40);
    EXPECT_NEAR(idle->transform()->localScale().x, 2.0f, 1e-6f);
    EXPECT_TRUE(none->enabled());
}
} // namespace
