// Scroll views on a real UI driven through the shell's touches: a clipping panel 200 x 100
// wide at the screen's centre whose content, a 400 x 100 strip (its left edge on the clip's),
// forwards its drags to the view (or a 200 x 400 column for a vertical view). The momentum's
// coasting, the spring back at strength 8, the bars and the drag amounts following each other
// once, a bar shown only while dragging, dragging only content that overflows, and centring on
// an entry.

#include "testing/LogCapture.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Tools/RealTime.h"
#include "toolkit/Core/Tools/TolkMath.h"
#include "toolkit/Interaction/Controls/UIScrollBar.h"
#include "toolkit/Interaction/Layout/UIGrid.h"
#include "toolkit/Interaction/Scrolling/UICenterOnChild.h"
#include "toolkit/Interaction/Scrolling/UIDragScrollView.h"
#include "toolkit/Interaction/Scrolling/UIScrollView.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"
#include "toolkit/Interaction/Tweens/SpringPanel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::Transform;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;

int g_BarReports = 0;
void CountBarReport(zrt::Object*)
{
    ++g_BarReports;
}

int g_Stops = 0;
void CountStop(zrt::Object*)
{
    ++g_Stops;
}

class ScrollViewTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        g_BarReports = 0;
        g_Stops = 0;
        GameObject* go = GameObject::New("Scroll View");
        go->set_layer(kControlsUILayer);
        go->transform()->SetParent(m_Panel->transform(), false);
        m_ClipPanel = go->AddComponent<UIPanel>();
        m_ClipPanel->set_clipping(UIDrawCall::Clipping::ConstrainButDontClip);
        m_ClipPanel->set_baseClipRegion(Vector4(0.0f, 0.0f, 200.0f, 100.0f));
        m_View = go->AddComponent<UIScrollView>();
        m_Content = AddStrip("Content", go->transform(), 100.0f, 400);
    }

    // A widget of that width and 100 high centred at x on `parent`, forwarding its drags.
    UIWidget* AddStrip(const char* name, Transform* parent, float x, int32_t width)
    {
        GameObject* go = GameObject::New(name);
        go->set_layer(kControlsUILayer);
        go->transform()->SetParent(parent, false);
        go->transform()->set_localPosition(Vector3(x, 0.0f, 0.0f));
        UIWidget* w = go->AddComponent<UIWidget>();
        w->SetDimensions(width, 100);
        TolkTools::AddWidgetCollider(go);
        go->AddComponent<UIDragScrollView>();
        return w;
    }

    // A 200 x 20 scroll bar, the view's horizontal one.
    UIScrollBar* AddHorizontalBar()
    {
        GameObject* barGo = GameObject::New("Bar");
        barGo->transform()->SetParent(m_Panel->transform(), false);
        UIWidget* bg = barGo->AddComponent<UIWidget>();
        bg->SetDimensions(200, 20);
        UIScrollBar* bar = barGo->AddComponent<UIScrollBar>();
        bar->set_backgroundWidget(bg);
        m_View->horizontalScrollBar = bar;
        return bar;
    }

    float ContentX() { return m_View->transform()->localPosition().x; }

    UIPanel* m_ClipPanel = nullptr;
    UIScrollView* m_View = nullptr;
    UIWidget* m_Content = nullptr;
};

TEST_F(ScrollViewTest, TheContentFollowsTheDragThenCoastsOnSpringDampenedMomentumAndComesToRest)
{
    m_View->smoothDragStart = false;
    m_View->onStoppedMoving = UIScrollView::OnDragNotification::New(&CountStop);
    Swipe(0.0f, {-50.0f, -90.0f});
    // The finger's whole travel moved the content, and the clip region moved the other way.
    const float afterDrag = ContentX();
    EXPECT_LT(afterDrag, -89.0f);
    EXPECT_NEAR(m_ClipPanel->clipOffset().x, -afterDrag, 1e-3f);
    ASSERT_LT(m_View->currentMomentum().x, 0.0f);

    // One coasting frame: the distance and the momentum left are the damping's.
    Vector3 momentum = m_View->currentMomentum();
    const float before = ContentX();
    InputFrame(0.05);
    const Vector3 travel = TolkMath::SpringDampen(momentum, 9.0f, RealTime::deltaTime());
    Transform* t = m_View->transform();
    const float expected =
        before + (t->InverseTransformPoint(travel) - t->InverseTransformPoint(Vector3::zero())).x;
    EXPECT_NEAR(ContentX(), expected, 1e-3f);
    EXPECT_TRUE(Near(m_View->currentMomentum(), momentum));

    InputFrames(100);
    EXPECT_EQ(g_Stops, 1);
    EXPECT_LT(ContentX(), afterDrag);
    // Still within the strip: nothing pulled it back.
    EXPECT_FALSE(Near(m_View->transform()->localPosition(), Vector3::zero()));
}

// A smooth drag start holds the content back by the touch's drag threshold (40 pixels) however
// the swipe's motion is split into frames: on a slow phone the whole of it may come in the
// frame after the press, with the release.
TEST_F(ScrollViewTest, ASmoothDragStartHoldsBackTheThresholdAloneHoweverTheMotionIsSplit)
{
    m_View->dragEffect = UIScrollView::DragEffect::None;
    struct Case
    {
        const char* name;
        std::vector<std::vector<float>> frames; // the moves each frame after the press reads
    };
    const Case cases[] = {
        {"a frame a move", {{-30.0f}, {-50.0f}, {-90.0f}}},
        {"the last two moves in one frame", {{-30.0f}, {-50.0f, -90.0f}}},
        {"the whole swipe in one frame", {{-30.0f, -50.0f, -90.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_View->ResetPosition();
        InputFrame();
        ASSERT_EQ(ContentX(), 0.0f);
        Touch(0.0f, ::TouchPhase::kBegan);
        InputFrame();
        for (size_t f = 0; f < c.frames.size(); ++f)
        {
            for (float x : c.frames[f])
                Touch(x, ::TouchPhase::kMoved);
            if (f + 1 == c.frames.size())
                Touch(c.frames[f].back(), ::TouchPhase::kEnded);
            InputFrame();
        }
        EXPECT_NEAR(ContentX(), -50.0f, 0.5f);
    }
}

TEST_F(ScrollViewTest, AViewHiddenWhileItCoastsOrSpringsBackIsAtRestWhenShownAgain)
{
    // A list flicked and its window closed at once: opened again, it does not coast on.
    m_View->smoothDragStart = false;
    Swipe(0.0f, {-50.0f, -90.0f});
    ASSERT_LT(m_View->currentMomentum().x, 0.0f);
    InputFrame(0.05);
    m_View->gameObject()->SetActive(false);
    InputFrames(10);
    m_View->gameObject()->SetActive(true);
    const float shown = ContentX();
    InputFrames(30);
    EXPECT_EQ(ContentX(), shown);
    EXPECT_EQ(m_View->currentMomentum(), Vector3::zero());

    // Pulled past its edge and hidden while it springs back: shown again, it is back in place
    // at once, the spring's notification given.
    Swipe(0.0f, {300.0f, 400.0f});
    InputFrame(0.05);
    SpringPanel* spring = m_View->GetComponent<SpringPanel>();
    ASSERT_TRUE(spring != nullptr && spring->enabled());
    ASSERT_GT(ContentX(), 1.0f);
    spring->onFinished = SpringPanel::OnFinished::New(&CountStop);
    g_Stops = 0;
    m_View->gameObject()->SetActive(false);
    InputFrames(10);
    m_View->gameObject()->SetActive(true);
    EXPECT_EQ(ContentX(), 0.0f);
    EXPECT_EQ(m_ClipPanel->clipOffset().x, 0.0f);
    EXPECT_FALSE(spring->enabled());
    EXPECT_EQ(g_Stops, 1);
}

TEST_F(ScrollViewTest, ContentPulledPastAnEdgeLagsBehindAndSpringsBackAtStrengthEight)
{
    m_View->smoothDragStart = false;
    // The strip's left edge sits on the clip's: pulling right goes past the edge.
    Swipe(0.0f, {60.0f, 120.0f});
    EXPECT_GT(ContentX(), 0.0f);
    EXPECT_LT(ContentX(), 120.0f); // half speed once past the edge
    SpringPanel* spring = m_View->GetComponent<SpringPanel>();
    ASSERT_NE(spring, nullptr);
    EXPECT_TRUE(spring->enabled());
    EXPECT_EQ(spring->strength, 8.0f);
    EXPECT_TRUE(Near(spring->target, Vector3::zero()));

    InputFrames(120);
    EXPECT_FALSE(spring->enabled());
    EXPECT_EQ(ContentX(), 0.0f);
    EXPECT_EQ(m_ClipPanel->clipOffset().x, 0.0f);
}

// The lists of the game scroll up and down: a vertical view takes only the drag's vertical part.
TEST_F(ScrollViewTest, AVerticalViewFollowsOnlyTheVerticalPartOfADiagonalDragAndSpringsBackFromItsTop)
{
    m_View->smoothDragStart = false;
    m_View->movement = UIScrollView::Movement::Vertical;
    // A column 200 x 400 whose top edge is on the clip's.
    m_Content->SetDimensions(200, 400);
    m_Content->transform()->set_localPosition(Vector3(0.0f, -150.0f, 0.0f));
    const auto diagonal = [this](float toX, float toY)
    {
        Touch(0.0f, 0.0f, ::TouchPhase::kBegan);
        InputFrame();
        for (int step = 1; step <= 3; ++step)
        {
            Touch(toX * float(step) / 3.0f, toY * float(step) / 3.0f, ::TouchPhase::kMoved);
            InputFrame();
        }
        Touch(toX, toY, ::TouchPhase::kEnded);
        InputFrame();
    };
    const auto position = [this] { return m_View->transform()->localPosition(); };

    diagonal(-90.0f, 120.0f);
    EXPECT_GT(position().y, 119.0f);
    EXPECT_EQ(position().x, 0.0f);
    EXPECT_NEAR(m_ClipPanel->clipOffset().y, -position().y, 1e-3f);
    EXPECT_EQ(m_ClipPanel->clipOffset().x, 0.0f);
    EXPECT_EQ(m_View->currentMomentum().x, 0.0f);
    InputFrames(100);
    EXPECT_EQ(position().x, 0.0f);
    EXPECT_GT(position().y, 119.0f);
    EXPECT_LE(position().y, 300.0f + 1e-3f); // the column's bottom edge stays within the clip

    // Back to the top, then pulled down past it: the spring brings the top edge back.
    m_View->ResetPosition();
    diagonal(60.0f, -80.0f);
    EXPECT_LT(position().y, 0.0f);
    EXPECT_EQ(position().x, 0.0f);
    InputFrames(120);
    EXPECT_NEAR(position().y, 0.0f, 1e-3f);
    EXPECT_EQ(position().x, 0.0f);
}

// With disableDragIfFits a view takes a drag only from content that overflows its 200 x 100 clip
// region, by a little and at one side only; without it, content that fits follows the finger too.
TEST_F(ScrollViewTest, DisableDragIfFitsTakesDragsOnlyFromContentThatOverflows)
{
    m_View->gameObject()->SetActive(false);
    using Movement = UIScrollView::Movement;
    struct Case
    {
        const char* name;
        bool disableDragIfFits;
        Movement movement;
        int32_t width, height;
        float y;
        bool moves;
    };
    const Case cases[] = {
        {"wider by 10", true, Movement::Horizontal, 210, 100, 0.0f, true},
        {"fits", true, Movement::Horizontal, 180, 100, 0.0f, false},
        {"fits, the option off", false, Movement::Horizontal, 180, 100, 0.0f, true},
        {"taller at the top only", true, Movement::Vertical, 100, 130, 15.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::New(c.name);
        go->set_layer(kControlsUILayer);
        go->transform()->SetParent(m_Panel->transform(), false);
        UIPanel* panel = go->AddComponent<UIPanel>();
        panel->set_clipping(UIDrawCall::Clipping::ConstrainButDontClip);
        panel->set_baseClipRegion(Vector4(0.0f, 0.0f, 200.0f, 100.0f));
        UIScrollView* view = go->AddComponent<UIScrollView>();
        view->movement = c.movement;
        view->disableDragIfFits = c.disableDragIfFits;
        view->smoothDragStart = false;
        UIWidget* strip = AddStrip("Strip", go->transform(), 0.0f, c.width);
        strip->SetDimensions(c.width, c.height);
        strip->transform()->set_localPosition(Vector3(0.0f, c.y, 0.0f));
        TolkTools::UpdateWidgetCollider(strip->gameObject());
        InputFrame();
        const Vector2 to = c.movement == Movement::Horizontal ? Vector2(-60.0f, 0.0f) : Vector2(0.0f, -60.0f);
        Touch(0.0f, ::TouchPhase::kBegan);
        InputFrame();
        Touch(to.x, to.y, ::TouchPhase::kMoved);
        InputFrame();
        const Vector3 moved = go->transform()->localPosition();
        EXPECT_EQ(std::fabs(moved.x) + std::fabs(moved.y) > 1.0f, c.moves) << moved.x << ", " << moved.y;
        Touch(to.x, to.y, ::TouchPhase::kEnded);
        InputFrame();
        go->SetActive(false);
    }
}

// A horizontal view takes only the horizontal part of a diagonal drag, and a bar shown while
// dragging fades once the drag has ended and the content has come to rest.
TEST_F(ScrollViewTest, AHorizontalViewTakesOnlyItsPartOfADragAndItsDraggingBarFadesAfterIt)
{
    UIScrollBar* bar = AddHorizontalBar();
    m_View->showScrollBars = UIScrollView::ShowCondition::WhenDragging;
    m_View->smoothDragStart = false;
    m_View->OnEnable();
    InputFrames(30);
    EXPECT_EQ(bar->alpha(), 0.0f);

    Touch(0.0f, 0.0f, ::TouchPhase::kBegan);
    InputFrame();
    Touch(-60.0f, 40.0f, ::TouchPhase::kMoved);
    InputFrames(5);
    EXPECT_LT(ContentX(), -1.0f);
    EXPECT_EQ(m_View->transform()->localPosition().y, 0.0f);
    EXPECT_EQ(m_ClipPanel->clipOffset().y, 0.0f);
    EXPECT_GT(bar->alpha(), 0.9f) << "shown while dragging";
    Touch(-60.0f, 40.0f, ::TouchPhase::kEnded);
    InputFrames(120);
    EXPECT_EQ(m_View->transform()->localPosition().y, 0.0f);
    EXPECT_EQ(bar->alpha(), 0.0f) << "faded once the content rests";
}

TEST_F(ScrollViewTest, WithoutSpringTheReleaseSnapsBackAndTheDragNeverPassesTheEdge)
{
    m_View->smoothDragStart = false;
    m_View->dragEffect = UIScrollView::DragEffect::None;
    Touch(0.0f, ::TouchPhase::kBegan);
    InputFrame();
    Touch(90.0f, ::TouchPhase::kMoved);
    InputFrame();
    EXPECT_NEAR(ContentX(), 0.0f, 1e-3f);
    Touch(90.0f, ::TouchPhase::kEnded);
    InputFrame();
    EXPECT_NEAR(ContentX(), 0.0f, 1e-3f);
    SpringPanel* spring = m_View->GetComponent<SpringPanel>();
    EXPECT_TRUE(spring == nullptr || !spring->enabled());
}

TEST_F(ScrollViewTest, WithMomentumAloneTheCoastingContentStopsAtTheEdgeWithoutASpring)
{
    m_View->smoothDragStart = false;
    m_View->dragEffect = UIScrollView::DragEffect::Momentum;
    // A fast swipe to the left: the 400-wide strip can move 200 before its right edge meets
    // the clip's, and it is let go before that, still moving.
    Swipe(0.0f, {-60.0f, -120.0f});
    ASSERT_LT(m_View->currentMomentum().x, 0.0f) << ContentX();
    float furthest = ContentX();
    for (int frame = 0; frame < 100; ++frame)
    {
        InputFrame(0.05);
        furthest = std::min(furthest, ContentX());
        SpringPanel* spring = m_View->GetComponent<SpringPanel>();
        ASSERT_TRUE(spring == nullptr || !spring->enabled()) << "frame " << frame;
    }
    EXPECT_NEAR(furthest, -200.0f, 1e-3f) << "the content went past the edge";
    EXPECT_NEAR(ContentX(), -200.0f, 1e-3f);
}

TEST_F(ScrollViewTest, TheBarAndTheDragAmountFollowEachOtherOnceWithoutLooping)
{
    UIScrollBar* bar = AddHorizontalBar();
    EventDelegate::Add(bar->onChange, EventDelegate::Callback::New(&CountBarReport));
    m_View->OnEnable();
    Frame();

    m_View->ResetPosition();
    EXPECT_NEAR(ContentX(), 0.0f, 1e-3f);
    EXPECT_NEAR(bar->value(), 0.0f, 1e-4f);
    EXPECT_NEAR(bar->barSize(), 0.5f, 1e-4f);

    // The bar moves the content to its right edge; the content does not write the bar back.
    g_BarReports = 0;
    bar->set_value(1.0f);
    EXPECT_EQ(g_BarReports, 1);
    EXPECT_NEAR(ContentX(), -200.0f, 1e-3f);
    EXPECT_NEAR(m_ClipPanel->clipOffset().x, 200.0f, 1e-3f);
    EXPECT_NEAR(bar->value(), 1.0f, 1e-4f);

    // Fractions place the content; the bar follows the content, reporting once.
    g_BarReports = 0;
    m_View->SetDragAmount(0.5f, 0.0f, false);
    EXPECT_NEAR(ContentX(), -100.0f, 1e-3f);
    m_View->UpdateScrollbars(false);
    EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
    EXPECT_EQ(g_BarReports, 1);
    EXPECT_NEAR(ContentX(), -100.0f, 1e-3f);
}

TEST_F(ScrollViewTest, ARestingSwipeCentresTheNearestEntryAndAClickSpringsAnEntryToTheOrigin)
{
    // Three 190-wide entries 200 apart (the finger stays on the first) under a centring object; the first
    // sits on the centre.
    m_Content->gameObject()->SetActive(false);
    GameObject* listGo = GameObject::New("List");
    listGo->transform()->SetParent(m_View->transform(), false);
    UIWidget* entries[3];
    for (int i = 0; i < 3; ++i)
        entries[i] = AddStrip("Entry", listGo->transform(), 200.0f * float(i), 190);
    UICenterOnChild* center = listGo->AddComponent<UICenterOnChild>();
    zrt::List<GameObject*>* centred = zrt::List<GameObject*>::New();
    center->onCenter = UICenterOnChild::OnCenterCallback::New(
        [](zrt::Object* target, GameObject* go) { static_cast<zrt::List<GameObject*>*>(target)->Add(go); },
        centred);
    m_View->smoothDragStart = false;
    Frame();
    ASSERT_EQ(center->centeredObject(), entries[0]->gameObject());

    // A slow swipe of 140 to the left leaves the second entry (now at 60) nearest the centre.
    Swipe(0.0f, {-70.0f, -140.0f});
    InputFrames(5, 0.5);
    EXPECT_EQ(center->centeredObject(), entries[1]->gameObject());
    SpringPanel* spring = m_View->GetComponent<SpringPanel>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->strength, 8.0f);
    EXPECT_NEAR(spring->target.x, -200.0f, 1e-3f);
    InputFrames(60);
    EXPECT_NEAR(ContentX(), -200.0f, 1e-3f);
    EXPECT_GE(centred->Count(), 2);

    // Without centring, a click on an entry springs the panel so that it lands on the origin.
    center->set_enabled(false);
    center->mScrollView = nullptr;
    ZemraEngine::Object::DestroyImmediate(center);
    Frame();
    entries[2]->gameObject()->AddComponent<UICenterOnClick>()->OnClick();
    SpringPanel* click = m_View->GetComponent<SpringPanel>();
    EXPECT_EQ(click->strength, 6.0f);
    EXPECT_NEAR(click->target.x, -400.0f, 1e-3f);
}

TEST_F(ScrollViewTest, ASwipeBeyondThePageThresholdMovesOnFromTheCentredEntry)
{
    // Three entries A, B, C 200 apart in an alphabetically sorted grid.
    m_Content->gameObject()->SetActive(false);
    GameObject* listGo = GameObject::New("List");
    listGo->transform()->SetParent(m_View->transform(), false);
    UIGrid* grid = listGo->AddComponent<UIGrid>();
    grid->sorting = UIGrid::Sorting::Alphabetic;
    grid->cellWidth = 200.0f;
    const char* names[] = {"A", "B", "C"};
    UIWidget* entries[3];
    for (int i = 0; i < 3; ++i)
        entries[i] = AddStrip(names[i], listGo->transform(), 200.0f * float(i), 190);
    UICenterOnChild* center = listGo->AddComponent<UICenterOnChild>();
    center->nextPageThreshold = 100.0f;
    Frame();

    UICamera::MouseOrTouch* touch = zrt::New<UICamera::MouseOrTouch>();
    struct Case
    {
        int from;
        float swipe;
        int to;
    };
    // From B: +150 pages back to A, -150 on to C, 80 stays; the ends stay where they are.
    const Case cases[] = {{1, 150.0f, 0}, {1, -150.0f, 2}, {1, 80.0f, 1}, {0, 150.0f, 0}, {2, -150.0f, 2}};
    for (const Case& c : cases)
    {
        center->CenterOn(entries[c.from]->transform());
        InputFrames(60);
        ASSERT_EQ(center->centeredObject(), entries[c.from]->gameObject());
        touch->totalDelta = Vector2(c.swipe, 0.0f);
        UICamera::currentTouch() = touch;
        center->Recenter();
        UICamera::currentTouch() = nullptr;
        EXPECT_EQ(center->centeredObject(), entries[c.to]->gameObject()) << c.from << " " << c.swipe;
    }

    // Without a sorted grid: a warning, and the nearest entry stays.
    grid->sorting = UIGrid::Sorting::None;
    LogCapture capture;
    touch->totalDelta = Vector2(150.0f, 0.0f);
    UICamera::currentTouch() = touch;
    center->Recenter();
    UICamera::currentTouch() = nullptr;
    EXPECT_EQ(center->centeredObject(), entries[2]->gameObject());
    EXPECT_TRUE(
        capture.ContainsText("Next Page Threshold requires a sorted UIGrid in order to work properly"));
}

TEST_F(ScrollViewTest, AViewWithoutAPanelIgnoresDragsWheelAndFractions)
{
    GameObject* go = GameObject::New("Bare View");
    go->transform()->SetParent(m_Panel->transform(), false);
    UIScrollView* bare = go->AddComponent<UIScrollView>();
    AddStrip("Row", go->transform(), 0.0f, 400)->transform()->set_localPosition(Vector3(0.0f, 150.0f, 0.0f));
    Frame();
    bare->Scroll(1.0f);
    bare->SetDragAmount(1.0f, 1.0f, true);
    bare->ResetPosition();
    EXPECT_FALSE(bare->RestrictWithinBounds(true));
    InputFrames(3);
    EXPECT_TRUE(Near(go->transform()->localPosition(), Vector3::zero()));
    EXPECT_EQ(bare->mScroll, 0.0f);
}
} // namespace
