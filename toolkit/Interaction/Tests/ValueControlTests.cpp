// Progress bars, sliders and scroll bars on a real UI (root, orthographic event camera, panel):
// step snapping and which value changes redraw and report, the draw region of each fill
// direction, filled sprites, the pointer-to-value mapping of the track and the thumb through
// the shell's touches, the arrow keys, the scroll bar's travelling bar, the thumb placement and
// the sound-volume binding.

#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Core/Text/UILabel.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Controls/UIScrollBar.h"
#include "toolkit/Interaction/Controls/UISlider.h"
#include "toolkit/Interaction/Players/UISoundVolume.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"

#include <string>
#include <vector>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using ZemraEngine::Vector4;
using Fill = UIProgressBar::FillDirection;

// The bars whose onChange ran, in order, with the value each showed.
struct BarReport
{
    UIProgressBar* bar;
    float value;
};
std::vector<BarReport>& BarReports()
{
    static std::vector<BarReport> reports;
    return reports;
}

void RecordBarReport(zrt::Object*)
{
    BarReports().push_back({UIProgressBar::current(), UIProgressBar::current()->value()});
}

class ValueControlTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        BarReports().clear();
    }

    // A sprite widget of that size centred at (x, y) on `parent` (the panel when null).
    UISprite* AddSprite(const char* name, int32_t width, int32_t height, float x = 0.0f, float y = 0.0f,
                        ZemraEngine::Transform* parent = nullptr)
    {
        GameObject* go = GameObject::New(name);
        go->set_layer(kControlsUILayer);
        go->transform()->SetParent(parent != nullptr ? parent : m_Panel->transform(), false);
        go->transform()->set_localPosition(Vector3(x, y, 0.0f));
        UISprite* sprite = go->AddComponent<UISprite>();
        sprite->SetDimensions(width, height);
        return sprite;
    }

    // A bar of type T on its own object at the panel's origin: a 200 x 20 background with a
    // collider and a foreground of the same size, reporting into BarReports().
    template <class T> T* AddBar(Fill fill = Fill::LeftToRight)
    {
        UISprite* bg = AddSprite("Background", 200, 20);
        TolkTools::AddWidgetCollider(bg->gameObject());
        UISprite* fg = AddSprite("Foreground", 200, 20);
        T* bar = bg->gameObject()->AddComponent<T>();
        bar->set_backgroundWidget(bg);
        bar->set_foregroundWidget(fg);
        bar->mFill = fill;
        EventDelegate::Add(bar->onChange, EventDelegate::Callback::New(&RecordBarReport));
        return bar;
    }

    // Finger 1 at x pixels from the screen's centre, read by its own frame.
    void Finger(float x, ::TouchPhase phase)
    {
        Touch(x, phase);
        InputFrame();
    }
};

TEST_F(ValueControlTest, StepsSnapTheShownValueAndOnlyAVisibleChangeRedrawsAndReports)
{
    struct Case
    {
        int32_t steps;
        float stored;
        float shown;
    };
    const Case cases[] = {
        {5, 0.3f, 0.25f}, {5, 0.4f, 0.5f},   {2, 0.25f, 0.0f}, {2, 0.5f, 1.0f}, // halves away from zero
        {0, 0.3f, 0.3f},  {1, 0.33f, 0.33f}, {20, 1.0f, 1.0f},
    };
    UIProgressBar* bar = AddBar<UIProgressBar>();
    for (const Case& c : cases)
    {
        bar->numberOfSteps = c.steps;
        bar->mValue = c.stored;
        EXPECT_FLOAT_EQ(bar->value(), c.shown) << c.steps << " steps, " << c.stored;
    }

    // Clamping.
    bar->numberOfSteps = 0;
    bar->set_value(1.7f);
    EXPECT_EQ(bar->mValue, 1.0f);
    bar->set_value(-3.0f);
    EXPECT_EQ(bar->mValue, 0.0f);
    BarReports().clear();

    bar->numberOfSteps = 5;
    bar->mValue = 0.3f;
    bar->ForceUpdate();
    auto* fg = static_cast<UISprite*>(bar->foregroundWidget());
    EXPECT_EQ(fg->drawRegion(), Vector4(0.0f, 0.0f, 0.25f, 1.0f));

    // Within the same step: stored, but neither redrawn nor reported.
    fg->set_drawRegion(Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    bar->set_value(0.32f);
    EXPECT_EQ(bar->mValue, 0.32f);
    EXPECT_TRUE(BarReports().empty());
    EXPECT_EQ(fg->drawRegion(), Vector4(0.0f, 0.0f, 1.0f, 1.0f)) << "not redrawn";

    bar->set_value(0.4f);
    ASSERT_EQ(BarReports().size(), 1u);
    EXPECT_EQ(BarReports()[0].bar, bar);
    EXPECT_FLOAT_EQ(BarReports()[0].value, 0.5f);
    EXPECT_EQ(UIProgressBar::current(), nullptr) << "current is cleared after the report";
    EXPECT_EQ(fg->drawRegion(), Vector4(0.0f, 0.0f, 0.5f, 1.0f));

    // An inactive bar redraws but reports nothing.
    bar->set_enabled(false);
    bar->set_value(1.0f);
    EXPECT_EQ(BarReports().size(), 1u);
    EXPECT_EQ(fg->drawRegion(), Vector4(0.0f, 0.0f, 1.0f, 1.0f));
}

// Sets the target bar's value from inside a report.
struct BarChain
{
    static UIProgressBar*& Target()
    {
        static UIProgressBar* target = nullptr;
        return target;
    }
    static void Forward(zrt::Object*) { Target()->set_value(UIProgressBar::current()->value()); }
};

TEST_F(ValueControlTest, ABarSetFromAnotherBarsReportRedrawsWithoutReporting)
{
    UIProgressBar* first = AddBar<UIProgressBar>();
    UIProgressBar* second = AddBar<UIProgressBar>();
    BarChain::Target() = second;
    EventDelegate::Add(first->onChange, EventDelegate::Callback::New(&BarChain::Forward));

    first->set_value(0.6f);
    EXPECT_FLOAT_EQ(second->value(), 0.6f);
    EXPECT_EQ(second->foregroundWidget()->drawRegion(), Vector4(0.0f, 0.0f, 0.6f, 1.0f));
    ASSERT_EQ(BarReports().size(), 1u);
    EXPECT_EQ(BarReports()[0].bar, first);
}

TEST_F(ValueControlTest, EachFillDirectionCutsTheForegroundAndFilledSpritesGetTheirAmount)
{
    const std::pair<Fill, Vector4> regions[] = {
        {Fill::LeftToRight, {0.0f, 0.0f, 0.25f, 1.0f}},
        {Fill::RightToLeft, {0.75f, 0.0f, 1.0f, 1.0f}},
        {Fill::BottomToTop, {0.0f, 0.0f, 1.0f, 0.25f}},
        {Fill::TopToBottom, {0.0f, 0.75f, 1.0f, 1.0f}},
    };
    UIProgressBar* bar = AddBar<UIProgressBar>();
    bar->mValue = 0.25f;
    for (const auto& [fill, region] : regions)
    {
        bar->mFill = fill;
        bar->ForceUpdate();
        EXPECT_EQ(bar->foregroundWidget()->drawRegion(), region) << int(fill);
    }

    // Nearly empty: a cut foreground is hidden.
    bar->set_value(0.0005f);
    EXPECT_FALSE(bar->foregroundWidget()->enabled());
    bar->set_value(0.5f);
    EXPECT_TRUE(bar->foregroundWidget()->enabled());

    // A filled sprite takes the bar's axis and sense, unless its fill is radial; it stays
    // enabled when empty.
    auto* fg = static_cast<UISprite*>(bar->foregroundWidget());
    fg->set_type(UIBasicSprite::Type::Filled);
    fg->set_fillDirection(UIBasicSprite::FillDirection::Horizontal);
    bar->mFill = Fill::LeftToRight;
    bar->set_fillDirection(Fill::TopToBottom);
    EXPECT_EQ(fg->fillDirection(), UIBasicSprite::FillDirection::Vertical);
    EXPECT_TRUE(fg->invert());
    EXPECT_FLOAT_EQ(fg->fillAmount(), 0.5f);

    fg->set_fillDirection(UIBasicSprite::FillDirection::Radial180);
    fg->set_invert(false);
    bar->set_value(0.0f);
    EXPECT_EQ(fg->fillDirection(), UIBasicSprite::FillDirection::Radial180);
    EXPECT_FALSE(fg->invert());
    EXPECT_EQ(fg->fillAmount(), 0.0f);
    EXPECT_TRUE(fg->enabled());
}

TEST_F(ValueControlTest, APressOnTheTrackJumpsToThePointerAndADragOnTheThumbKeepsTheGrabPoint)
{
    UISlider* slider = AddBar<UISlider>(Fill::RightToLeft);
    // A 20 x 20 thumb with a collider on its own object beside the track.
    UISprite* thumbWidget = AddSprite("Thumb", 20, 20, 0.0f, 0.0f, m_Panel->transform());
    thumbWidget->set_depth(5);
    TolkTools::AddWidgetCollider(thumbWidget->gameObject());
    slider->thumb = thumbWidget->cachedTransform();
    static int32_t finished;
    finished = 0;
    slider->onDragFinished = UIProgressBar::OnDragFinished::New([](zrt::Object*) { ++finished; });
    Frame();
    BarReports().clear();

    // Right to left: the right edge is 0, the left edge 1.
    EXPECT_FLOAT_EQ(slider->LocalToValue(Vector2(100.0f, 0.0f)), 0.0f);
    EXPECT_FLOAT_EQ(slider->LocalToValue(Vector2(-100.0f, 0.0f)), 1.0f);
    EXPECT_FLOAT_EQ(slider->LocalToValue(Vector2(-50.0f, 0.0f)), 0.75f);
    EXPECT_EQ(slider->foregroundWidget()->drawRegion(), Vector4(0.0f, 0.0f, 1.0f, 1.0f)) << "value 1";
    EXPECT_EQ(thumbWidget->cachedTransform()->localPosition(), Vector3(-100.0f, 0.0f, 0.0f))
        << "the thumb at the value's end of the track";

    // A press on the track, 50 pixels right of its centre: 0.25; the drag (beyond the touch
    // drag threshold) follows the finger.
    Finger(50.0f, ::TouchPhase::kBegan);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    Finger(92.0f, ::TouchPhase::kMoved);
    EXPECT_NEAR(slider->value(), 0.04f, 1e-5f);
    Finger(92.0f, ::TouchPhase::kEnded);
    EXPECT_EQ(thumbWidget->cachedTransform()->localPosition(), Vector3(92.0f, 0.0f, 0.0f));
    ASSERT_EQ(BarReports().size(), 2u) << "one report per change";
    EXPECT_EQ(finished, 1) << "the release finishes the drag";

    // The thumb grabbed 6 pixels off its centre: the value moves by the finger's travel only.
    Finger(98.0f, ::TouchPhase::kBegan);
    EXPECT_NEAR(slider->value(), 0.04f, 1e-5f) << "a press on the thumb does not jump";
    Finger(38.0f, ::TouchPhase::kMoved);
    EXPECT_NEAR(slider->value(), 0.34f, 1e-5f);
    Finger(38.0f, ::TouchPhase::kEnded);
    EXPECT_EQ(finished, 2);

    // The controller drives the UI: pointer handlers do nothing.
    UICamera::currentScheme() = UICamera::ControlScheme::Controller;
    UICamera::lastTouchPosition() = Vector2(kCentreX - 100.0f, kCentreY);
    slider->OnPressBackground(slider->gameObject(), true);
    EXPECT_NEAR(slider->value(), 0.34f, 1e-5f);
    UICamera::currentScheme() = UICamera::ControlScheme::Touch;
}

TEST_F(ValueControlTest, ArrowKeysOfTheBarsAxisStepTheStoredValue)
{
    struct Case
    {
        Fill fill;
        int32_t steps;
        KeyCode key;
        float expected;
    };
    const Case cases[] = {
        {Fill::LeftToRight, 0, KeyCode::RightArrow, 0.425f},
        {Fill::LeftToRight, 0, KeyCode::LeftArrow, 0.175f},
        {Fill::RightToLeft, 0, KeyCode::RightArrow, 0.425f}, // the same sense when inverted
        {Fill::LeftToRight, 5, KeyCode::RightArrow, 0.55f},
        {Fill::LeftToRight, 0, KeyCode::UpArrow, 0.3f},
        {Fill::BottomToTop, 0, KeyCode::UpArrow, 0.425f},
        {Fill::TopToBottom, 5, KeyCode::DownArrow, 0.05f},
        {Fill::BottomToTop, 0, KeyCode::RightArrow, 0.3f},
    };
    UISlider* slider = AddBar<UISlider>();
    for (const Case& c : cases)
    {
        slider->mFill = c.fill;
        slider->numberOfSteps = c.steps;
        slider->mValue = 0.3f;
        slider->OnKey(c.key);
        EXPECT_FLOAT_EQ(slider->mValue, c.expected) << int(c.fill) << ", " << c.steps << " steps";
    }
}

TEST_F(ValueControlTest, TheScrollBarsBarTravelsWithItsCentreAndItsSizeReports)
{
    UIScrollBar* bar = AddBar<UIScrollBar>();
    bar->set_barSize(0.5f);
    ASSERT_EQ(BarReports().size(), 1u) << "a new bar size reports";
    bar->set_value(0.0f);
    EXPECT_EQ(bar->foregroundWidget()->drawRegion(), Vector4(0.0f, 0.0f, 0.5f, 1.0f));
    bar->set_value(1.0f);
    EXPECT_EQ(bar->foregroundWidget()->drawRegion(), Vector4(0.5f, 0.0f, 1.0f, 1.0f));
    bar->mFill = Fill::TopToBottom;
    bar->set_value(0.5f);
    EXPECT_EQ(bar->foregroundWidget()->drawRegion(), Vector4(0.0f, 0.25f, 1.0f, 0.75f));
    bar->mFill = Fill::LeftToRight;

    // The centre travels from 50 pixels in from either end of the 200-pixel track.
    EXPECT_FLOAT_EQ(bar->LocalToValue(Vector2(-50.0f, 0.0f)), 0.0f);
    EXPECT_FLOAT_EQ(bar->LocalToValue(Vector2(50.0f, 0.0f)), 1.0f);
    EXPECT_FLOAT_EQ(bar->LocalToValue(Vector2(25.0f, 0.0f)), 0.75f);
    bar->mFill = Fill::RightToLeft;
    EXPECT_FLOAT_EQ(bar->LocalToValue(Vector2(25.0f, 0.0f)), 0.25f);

    // A bar filling the track cannot move: the value stays.
    bar->set_barSize(1.0f);
    EXPECT_FLOAT_EQ(bar->LocalToValue(Vector2(-90.0f, 0.0f)), bar->value());

    // Inactive: only marked for redrawing.
    const size_t reports = BarReports().size();
    bar->gameObject()->SetActive(false);
    bar->set_barSize(0.2f);
    EXPECT_EQ(BarReports().size(), reports);
    EXPECT_TRUE(bar->mIsDirty);
}

TEST_F(ValueControlTest, TheScrollBarsBarCanBeGrabbedAndDraggedByTheFingersTravel)
{
    UIScrollBar* bar = AddBar<UIScrollBar>();
    UIWidget* fg = bar->foregroundWidget();
    fg->set_depth(1);
    TolkTools::AddWidgetCollider(fg->gameObject());
    bar->set_barSize(0.5f);
    bar->set_value(0.0f);
    Frame();
    EXPECT_TRUE(fg->autoResizeBoxCollider) << "the collider follows the bar";

    // The bar spans -100..0; grabbed 10 pixels right of its centre, it keeps that grab point.
    Finger(-40.0f, ::TouchPhase::kBegan);
    EXPECT_EQ(bar->value(), 0.0f);
    Finger(20.0f, ::TouchPhase::kMoved);
    EXPECT_NEAR(bar->value(), 0.6f, 1e-5f);
    Finger(20.0f, ::TouchPhase::kEnded);
}

TEST_F(ValueControlTest, TheThumbLandsOnWholeUnitsAndMovesOnlyBeyondTheTolerance)
{
    UIProgressBar* bar = AddBar<UIProgressBar>();
    GameObject* parent = GameObject::New("Thumb parent");
    GameObject* thumb = GameObject::New("Thumb");
    thumb->transform()->SetParent(parent->transform(), false);
    bar->thumb = thumb->transform();

    bar->SetThumbPosition(Vector3(10.4f, -3.5f, 7.0f));
    EXPECT_EQ(thumb->transform()->localPosition(), Vector3(10.0f, -4.0f, 0.0f)) << "halves away from zero";

    // Without a parent the world point is taken as it is, beyond 0.00001 only.
    thumb->transform()->SetParent(nullptr, true);
    bar->SetThumbPosition(Vector3(1.5f, 2.25f, 3.0f));
    EXPECT_EQ(thumb->transform()->position(), Vector3(1.5f, 2.25f, 3.0f));
    bar->SetThumbPosition(Vector3(1.500005f, 2.25f, 3.0f));
    EXPECT_EQ(thumb->transform()->position(), Vector3(1.5f, 2.25f, 3.0f));
}

TEST_F(ValueControlTest, TheSoundVolumeFollowsItsSlider)
{
    TolkTools::set_soundVolume(0.4f);
    UISlider* slider = AddBar<UISlider>();
    slider->gameObject()->AddComponent<UISoundVolume>();
    EXPECT_FLOAT_EQ(slider->value(), 0.4f) << "the slider starts at the volume";
    slider->set_value(0.9f);
    EXPECT_FLOAT_EQ(TolkTools::soundVolume(), 0.9f);
}
TEST_F(ValueControlTest, ALabelShowsTheReportingBarsValueInFixedPointOrAsAPercentage)
{
    UIProgressBar* bar = AddBar<UIProgressBar>();
    UILabel* fixed = GameObject::New("Fixed")->AddComponent<UILabel>();
    UILabel* percent = GameObject::New("Percent")->AddComponent<UILabel>();
    // Entries as scene data stores them: a target and a method name.
    EventDelegate::Add(bar->onChange, EventDelegate::New(fixed, "SetCurrentProgress"));
    EventDelegate::Add(bar->onChange, EventDelegate::New(percent, "SetCurrentPercent"));

    struct Case
    {
        float value;
        const char* fixed;
        const char* percent;
    };
    // Seven significant digits first, then halves away from zero.
    const Case cases[] = {{0.5f, "0.50", "50%"},  {0.125f, "0.13", "13%"}, {0.285f, "0.29", "29%"},
                          {0.004f, "0.00", "0%"}, {0.005f, "0.01", "1%"},  {1.0f, "1.00", "100%"},
                          {0.0f, "0.00", "0%"},   {0.999f, "1.00", "100%"}};
    for (const Case& c : cases)
    {
        bar->set_value(c.value);
        EXPECT_EQ(zrt::String::ToUTF8(fixed->text()), c.fixed) << c.value;
        EXPECT_EQ(zrt::String::ToUTF8(percent->text()), c.percent) << c.value;
    }

    // Called when no bar reports: the text stays.
    fixed->SetCurrentProgress();
    percent->SetCurrentPercent();
    EXPECT_EQ(zrt::String::ToUTF8(fixed->text()), "1.00");
    EXPECT_EQ(zrt::String::ToUTF8(percent->text()), "100%");
}
} // namespace
