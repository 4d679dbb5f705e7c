// Rectangles and their anchors: a chain resolves from its far end once a frame, rectangles
// anchored to each other stop the recursion, the three update modes, anchoring to a rectangle,
// a camera's view and a plain transform, the anchor point's rounding and nearest choice, the
// rectangle tree's root, the widget's size, rectangle and pivot setters, the same anchors on a
// widget and a clipping panel, and a widget behind its plain target.

#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "platform/script-runtime/GC.h"
#include "testing/SmallStack.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Core/Widgets/UIWidget.h"

namespace
{
using ZemraEngine::Camera;
using ZemraEngine::GameObject;
using ZemraEngine::Vector3;
using AnchorUpdate = UIRect::AnchorUpdate;

// Counts the updates that got past the once-a-frame guard.
class CountingWidget : public UIWidget
{
    ZRT_CLASS(CountingWidget, UIWidget)
public:
    int32_t updates = 0;
    void OnUpdate() override
    {
        ++updates;
        UIWidget::OnUpdate();
    }
};
} // namespace

ZRT_BEGIN_CLASS(CountingWidget, zrt::kGameAssemblyName, "")
    ZRT_FIELD(updates);
ZRT_END_CLASS()

namespace
{
class RectAnchorTest : public ToolkitTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<CountingWidget>(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        SetScreenSizeIOS(640, 480);
        // Widgets find this panel rather than making a UI root of their own.
        m_Panel = GameObject::New("Panel")->AddComponent<UIPanel>();
    }
    void TearDown() override { ToolkitTest::TearDown(); }

    CountingWidget* NewWidget(const char* name, UIWidget::Pivot pivot = UIWidget::Pivot::BottomLeft,
                              int32_t width = 100, int32_t height = 100)
    {
        GameObject* go = GameObject::New(name);
        go->transform()->SetParent(m_Panel->transform(), false);
        CountingWidget* widget = go->AddComponent<CountingWidget>();
        widget->mPivot = pivot;
        widget->mWidth = width;
        widget->mHeight = height;
        return widget;
    }
    static Vector3 Position(UIWidget* w) { return w->cachedTransform()->localPosition(); }
    // Forgets this frame's updates, as if a new frame began.
    static void NewFrame(std::initializer_list<UIRect*> rects)
    {
        for (UIRect* rect : rects)
            rect->mUpdateFrame = -1;
    }

    UIPanel* m_Panel = nullptr;
};

TEST_F(RectAnchorTest, AChainResolvesFromItsFarEndOnceAFrame)
{
    // Made nearest first, so the engine updates them in the worst order.
    CountingWidget* c = NewWidget("C");
    CountingWidget* b = NewWidget("B");
    CountingWidget* a = NewWidget("A");
    b->SetAnchor(a->gameObject(), 10, 10, -10, -10);
    c->SetAnchor(b->gameObject(), 5, 5, -5, -5);
    Frame();
    EXPECT_TRUE(Position(c).Equals(Vector3(15, 15, 0)));
    EXPECT_EQ(c->width(), 70);

    a->cachedTransform()->set_localPosition(Vector3(100, 0, 0));
    NewFrame({a, b, c});
    const int32_t before = b->updates;
    c->Update();
    EXPECT_TRUE(Position(b).Equals(Vector3(110, 10, 0))) << "the rectangle it follows went first";
    EXPECT_TRUE(Position(c).Equals(Vector3(115, 15, 0)));
    EXPECT_EQ(b->updates, before + 1);
    b->Update();
    a->Update();
    EXPECT_EQ(b->updates, before + 1) << "nothing more in the same frame";

    // The engine's own pass resolves the moved chain within one frame.
    a->cachedTransform()->set_localPosition(Vector3(-50, 0, 0));
    Frame();
    EXPECT_TRUE(Position(c).Equals(Vector3(-35, 15, 0)));
}

// A prefab may chain far more rectangles than made UI does: the far end goes first only up to
// kMaxAnchorChain rectangles away, so the update fits a phone's small stack, and the whole chain
// still follows within a few frames.
TEST_F(RectAnchorTest, AVeryLongChainUpdatesOnASmallStackAndFollowsWithinFrames)
{
    constexpr int kChain = 1000;
    std::vector<CountingWidget*> chain;
    for (int i = 0; i < kChain; ++i)
    {
        chain.push_back(NewWidget("Link"));
        if (i > 0)
            chain[i]->SetAnchor(chain[i - 1]->gameObject(), 1, 1, -1, -1);
    }
    Frame();
    chain.front()->cachedTransform()->set_localPosition(Vector3(100, 0, 0));
    for (UIRect* rect : chain)
        rect->mUpdateFrame = -1;
    std::vector<int32_t> before;
    for (CountingWidget* link : chain)
        before.push_back(link->updates);
    StackTesting::RunAsMainThreadWithStack(256 * 1024,
                                           [&]
                                           {
                                               zrt::ScopedThreadAttach attached;
                                               chain.back()->Update();
                                           });
    for (int i = 0; i < kChain; ++i)
        ASSERT_EQ(chain[i]->updates, before[i] + (i >= kChain - 1 - UIRect::kMaxAnchorChain ? 1 : 0)) << i;

    Frames(kChain / UIRect::kMaxAnchorChain + 1);
    EXPECT_TRUE(Position(chain.back()).Equals(Vector3(100 + kChain - 1, kChain - 1, 0)));
}

TEST_F(RectAnchorTest, RectanglesAnchoredToEachOtherUpdateOnceEach)
{
    CountingWidget* left = NewWidget("Left");
    CountingWidget* right = NewWidget("Right");
    left->rightAnchor->target = right->cachedTransform();
    right->leftAnchor->target = left->cachedTransform();
    Frame();
    const int32_t leftUpdates = left->updates, rightUpdates = right->updates;
    Frames(3);
    EXPECT_EQ(left->updates, leftUpdates + 3);
    EXPECT_EQ(right->updates, rightUpdates + 3);
}

TEST_F(RectAnchorTest, UpdateModesDecideWhenAnchorsRunAgain)
{
    CountingWidget* target = NewWidget("Target");
    target->cachedTransform()->set_localPosition(Vector3(10, 20, 0));
    CountingWidget* once = NewWidget("Once");
    once->updateAnchors = AnchorUpdate::OnStart;
    once->SetAnchor(target->gameObject());
    CountingWidget* enabled = NewWidget("Enabled");
    enabled->updateAnchors = AnchorUpdate::OnEnable;
    enabled->SetAnchor(target->gameObject());
    Frame();
    EXPECT_TRUE(Position(once).Equals(Vector3(10, 20, 0)));
    EXPECT_TRUE(Position(enabled).Equals(Vector3(10, 20, 0)));

    target->cachedTransform()->set_localPosition(Vector3(30, 40, 0));
    Frame();
    once->UpdateAnchors();
    EXPECT_TRUE(Position(once).Equals(Vector3(10, 20, 0))) << "solved in the first frame only";
    EXPECT_TRUE(Position(enabled).Equals(Vector3(10, 20, 0)));
    enabled->set_enabled(false);
    enabled->set_enabled(true);
    Frame();
    EXPECT_TRUE(Position(enabled).Equals(Vector3(30, 40, 0))) << "resolved again after enabling";
}

TEST_F(RectAnchorTest, SidesFollowRectanglesCamerasAndPlainTransforms)
{
    // Stretched over another widget with insets.
    CountingWidget* frame = NewWidget("Frame", UIWidget::Pivot::Center, 200, 100);
    CountingWidget* inner = NewWidget("Inner", UIWidget::Pivot::Center);
    inner->SetAnchor(frame->gameObject(), 10, 20, -10, -20);
    EXPECT_EQ(inner->width(), 180);
    EXPECT_EQ(inner->height(), 60);

    // A camera's view: 2 x 100 units high, 640 / 480 as wide, around the camera.
    Camera* eye = GameObject::New("Eye")->AddComponent<Camera>();
    eye->set_orthographic(true);
    eye->set_orthographicSize(100.0f);
    eye->transform()->set_position(Vector3(0, 0, -10));
    CountingWidget* screen = NewWidget("Screen", UIWidget::Pivot::Center);
    screen->SetAnchor(eye->transform());
    EXPECT_EQ(screen->height(), 200);
    EXPECT_EQ(screen->width(), 267);

    // A plain transform, with no camera for it: this rectangle's own position plus the offsets.
    eye->set_enabled(false);
    CountingWidget* plain = NewWidget("Plain", UIWidget::Pivot::Center);
    plain->cachedTransform()->set_localPosition(Vector3(7, 3, 0));
    plain->leftAnchor->Set(GameObject::New("Marker")->transform(), 0.0f, -10.0f);
    plain->rightAnchor->Set(plain->leftAnchor->target, 0.0f, 10.0f);
    plain->bottomAnchor->Set(plain->leftAnchor->target, 0.0f, -5.0f);
    plain->topAnchor->Set(plain->leftAnchor->target, 0.0f, 5.0f);
    plain->ResetAndUpdateAnchors();
    EXPECT_EQ(plain->width(), 20);
    EXPECT_EQ(plain->height(), 10);
    EXPECT_TRUE(Position(plain).Equals(Vector3(7, 3, 0)));
}

// Widgets and clipping panels solve their anchors with one piece of code: the edges must agree,
// whether all sides share a target or each side has its own, and an unanchored side stays where
// each kind keeps it (the widget's own rectangle, the panel's clip region).
TEST_F(RectAnchorTest, WidgetsAndClippingPanelsSolveTheSameAnchors)
{
    CountingWidget* frame = NewWidget("Frame", UIWidget::Pivot::Center, 200, 100);
    const auto edges = [](const ZemraEngine::Vector4& centreAndSize)
    {
        return ZemraEngine::Vector4(
            centreAndSize.x - centreAndSize.z * 0.5f, centreAndSize.y - centreAndSize.w * 0.5f,
            centreAndSize.x + centreAndSize.z * 0.5f, centreAndSize.y + centreAndSize.w * 0.5f);
    };
    struct Case
    {
        const char* name;
        bool shared;
        ZemraEngine::Vector4 widgetEdges;
        ZemraEngine::Vector4 panelEdges;
    };
    const Case cases[] = {
        {"one target for all sides", true, {-90, -30, 90, 30}, {-90, -30, 90, 30}},
        {"left and right only", false, {-90, -50, 90, 50}, {-90, -20, 90, 20}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CountingWidget* widget = NewWidget("Anchored", UIWidget::Pivot::Center);
        GameObject* clipGo = GameObject::New("Clip");
        clipGo->transform()->SetParent(m_Panel->transform(), false);
        UIPanel* clip = clipGo->AddComponent<UIPanel>();
        clip->set_clipping(UIDrawCall::Clipping::SoftClip);
        clip->set_baseClipRegion(ZemraEngine::Vector4(0, 0, 300, 40));
        for (UIRect* rect : {static_cast<UIRect*>(widget), static_cast<UIRect*>(clip)})
        {
            if (c.shared)
                rect->SetAnchor(frame->gameObject(), 10, 20, -10, -20);
            else
            {
                rect->leftAnchor->Set(frame->cachedTransform(), 0.0f, 10.0f);
                rect->rightAnchor->Set(frame->cachedTransform(), 1.0f, -10.0f);
                rect->ResetAndUpdateAnchors();
            }
        }
        const Vector3 pos = Position(widget);
        const ZemraEngine::Vector4 widgetRect(
            pos.x - float(widget->width()) * 0.5f, pos.y - float(widget->height()) * 0.5f,
            pos.x + float(widget->width()) * 0.5f, pos.y + float(widget->height()) * 0.5f);
        EXPECT_EQ(widgetRect, c.widgetEdges);
        EXPECT_EQ(edges(clip->baseClipRegion()), c.panelEdges);
    }
}

// Sides anchored to two targets each take their own: left and right from a wide frame, bottom
// and top from a tall one. A rectangle set on an anchored widget moves its anchors with it, so
// the next anchor update leaves it where it was set.
TEST_F(RectAnchorTest, SidesFromTwoTargetsAndARectangleSetOnAnAnchoredWidget)
{
    CountingWidget* wide = NewWidget("Wide", UIWidget::Pivot::Center, 200, 100);
    CountingWidget* tall = NewWidget("Tall", UIWidget::Pivot::Center, 300, 120);
    CountingWidget* widget = NewWidget("Anchored", UIWidget::Pivot::Center);
    widget->leftAnchor->Set(wide->cachedTransform(), 0.0f, 10.0f);
    widget->rightAnchor->Set(wide->cachedTransform(), 1.0f, -10.0f);
    widget->bottomAnchor->Set(tall->cachedTransform(), 0.0f, 5.0f);
    widget->topAnchor->Set(tall->cachedTransform(), 1.0f, -15.0f);
    widget->ResetAndUpdateAnchors();
    const auto edges = [widget]
    {
        const Vector3 pos = Position(widget);
        return ZemraEngine::Vector4(
            pos.x - float(widget->width()) * 0.5f, pos.y - float(widget->height()) * 0.5f,
            pos.x + float(widget->width()) * 0.5f, pos.y + float(widget->height()) * 0.5f);
    };
    EXPECT_EQ(edges(), ZemraEngine::Vector4(-90, -55, 90, 45));

    widget->SetRect(-60.0f, -40.0f, 100.0f, 70.0f);
    EXPECT_EQ(edges(), ZemraEngine::Vector4(-60, -40, 40, 30));
    NewFrame({widget, wide, tall});
    widget->ResetAndUpdateAnchors();
    EXPECT_EQ(edges(), ZemraEngine::Vector4(-60, -40, 40, 30)) << "the anchors moved with the rectangle";
    EXPECT_EQ(widget->bottomAnchor->absolute, 20);
    EXPECT_EQ(widget->topAnchor->absolute, -30);
}

// A widget anchored on all sides to a plain transform with no camera for it keeps its own
// position; at a negative depth it hides only when asked.
TEST_F(RectAnchorTest, AWidgetBehindItsPlainTargetHidesOnlyWhenAsked)
{
    GameObject* marker = GameObject::New("Marker");
    for (const bool hide : {false, true})
    {
        CountingWidget* widget = NewWidget("Plain", UIWidget::Pivot::Center);
        widget->cachedTransform()->set_localPosition(Vector3(0, 0, -5));
        widget->hideIfOffScreen = hide;
        widget->SetAnchor(marker->transform());
        widget->ResetAndUpdateAnchors();
        EXPECT_EQ(widget->mIsInFront, !hide) << "hideIfOffScreen " << hide;
    }
}

TEST_F(RectAnchorTest, AnchorPointsRoundAndPickTheNearestSide)
{
    UIRect::AnchorPoint* point = UIRect::AnchorPoint::New();
    point->Set(0.5f, 2.5f);
    EXPECT_EQ(point->absolute, 3);
    point->Set(0.5f, -2.5f);
    EXPECT_EQ(point->absolute, -2);
    point->SetToNearest(5, -5, 7);
    EXPECT_EQ(point->relative, 1.0f) << "no magnitude below both others: the last pair";
    EXPECT_EQ(point->absolute, 7);
    point->SetToNearest(-9, 3, 4);
    EXPECT_EQ(point->relative, 0.5f);
    EXPECT_EQ(point->GetSides(nullptr), nullptr);
}

TEST_F(RectAnchorTest, TheRootOfARectangleIsItsParentRectanglesRoot)
{
    GameObject* top = GameObject::New("Top");
    UIRoot* topRoot = top->AddComponent<UIRoot>();
    m_Panel->transform()->SetParent(top->transform(), false);
    GameObject* between = GameObject::New("Between");
    between->transform()->SetParent(m_Panel->transform(), false);
    between->AddComponent<UIRoot>();
    CountingWidget* widget = NewWidget("Widget");
    widget->cachedTransform()->SetParent(between->transform(), false);
    Frame();
    EXPECT_EQ(widget->parent(), m_Panel);
    EXPECT_EQ(widget->root(), topRoot);
    EXPECT_EQ(m_Panel->mChildren->size, 1);

    // Disabling leaves the parent's child list.
    widget->set_enabled(false);
    EXPECT_EQ(m_Panel->mChildren->size, 0);
}

TEST_F(RectAnchorTest, WidgetSizeRectangleAndPivotSetters)
{
    CountingWidget* widget = NewWidget("Sized", UIWidget::Pivot::Center);
    widget->set_width(1);
    EXPECT_EQ(widget->width(), 2) << "raised to the minimum";
    widget->SetRect(0, 0, 101, 51);
    EXPECT_TRUE(Position(widget).Equals(Vector3(51, 26, 0)));
    EXPECT_EQ(widget->width(), 100);
    EXPECT_EQ(widget->height(), 50);

    // A centred widget anchored on both sides grows by even steps, both sides at once.
    CountingWidget* frame = NewWidget("Frame", UIWidget::Pivot::Center, 300, 300);
    CountingWidget* centred = NewWidget("Centred", UIWidget::Pivot::Center);
    centred->SetAnchor(frame->gameObject(), 100, 100, -100, -100);
    ASSERT_EQ(centred->width(), 100);
    centred->set_width(101);
    EXPECT_EQ(centred->width(), 100);
    centred->set_width(103);
    EXPECT_EQ(centred->width(), 102);
    EXPECT_EQ(centred->leftAnchor->absolute, 99);
    EXPECT_EQ(centred->rightAnchor->absolute, -99);

    // Changing the pivot keeps the rectangle where it is on screen.
    CountingWidget* pivoted = NewWidget("Pivoted", UIWidget::Pivot::Center);
    pivoted->set_pivot(UIWidget::Pivot::BottomLeft);
    EXPECT_TRUE(Position(pivoted).Equals(Vector3(-50, -50, 0)));
    EXPECT_TRUE((*pivoted->worldCorners())[2].Equals(Vector3(50, 50, 0)));

    // Aspect kept from the height: the width follows it.
    widget->keepAspectRatio = UIWidget::AspectRatioSource::BasedOnHeight;
    widget->aspectRatio = 2.0f;
    widget->set_width(40);
    EXPECT_EQ(widget->width(), 100);
    widget->SetDimensions(10, 30);
    EXPECT_EQ(widget->width(), 60);
    EXPECT_EQ(widget->height(), 30);
}
} // namespace
