// The small example behaviours on a real UI: slider colours along red, yellow and green, colours
// chosen by a popup list, an object lagging behind its parent's place and turn, an object
// turning toward a target, a spin on the scaled or unscaled clock, a window yawing by its place
// across the view, a drag spinning a model, a window tilting as it moves,
// an envelope sized around its sibling's widgets, tween durations set by a progress bar, and a
// view turning toward the pointer at the screen's edge, idle breaks that never repeat at once,
// and a dropped item that places its object on a surface.

#include "Runtime/Animation/Clips/AnimationClipsStartup.h"
#include "scripting-api/ZemraEngine/Animation.h"
#include "scripting-api/ZemraEngine/Services.h"
#include "testing/LogCapture.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Sprites/UISprite.h"
#include "toolkit/Interaction/Controls/UIPopupList.h"
#include "toolkit/Interaction/Controls/UIProgressBar.h"
#include "toolkit/Interaction/Examples/ExampleBehaviours.h"
#include "toolkit/Interaction/Tests/ControlTestFixture.h"
#include "toolkit/Interaction/Tweens/TweenAlpha.h"

#include <gtest/gtest.h>

namespace
{
using ZemraEngine::Color;
using ZemraEngine::GameObject;
using ZemraEngine::Vector3;

using ExampleBehaviourTest = ControlTest;

TEST_F(ExampleBehaviourTest, SliderColoursBlendAlongTheListAndKeepTheSpritesAlpha)
{
    UISprite* bar = AddControl<UISprite>("Bar", 0.0f, 0.0f, false);
    UISprite* shown = AddControl<UISprite>("Shown", 0.0f, 0.0f, false);
    shown->set_color(Color(0.0f, 0.0f, 0.0f, 0.5f));
    UISliderColors* colors = bar->gameObject()->AddComponent<UISliderColors>();
    colors->sprite = shown;
    Frame();
    struct Case
    {
        float value;
        Color expected;
    };
    const Color yellow = Color::yellow();
    const Case cases[] = {{0.0f, Color(1.0f, 0.0f, 0.0f, 0.5f)},
                          {0.25f, Color(1.0f, yellow.g * 0.5f, yellow.b * 0.5f, 0.5f)},
                          {0.5f, Color(yellow.r, yellow.g, yellow.b, 0.5f)},
                          {1.0f, Color(0.0f, 1.0f, 0.0f, 0.5f)}};
    for (const Case& c : cases)
    {
        bar->set_fillAmount(c.value);
        colors->Update();
        EXPECT_TRUE(Near(shown->color(), c.expected)) << c.value;
    }
}

TEST_F(ExampleBehaviourTest, APopupListChoiceColoursTheWidgetAndAnUnknownNameChangesNothing)
{
    UIWidget* widget = AddControl("Swatch", 0.0f, 0.0f, false);
    SetColorOnSelection* setter = widget->gameObject()->AddComponent<SetColorOnSelection>();
    UIPopupList* list = AddControl("List", 200.0f)->gameObject()->AddComponent<UIPopupList>();
    EventDelegate::Add(list->onChange, EventDelegate::Callback::New(setter, "SetSpriteBySelection"));
    Frame();
    list->set_value(zrt::String::New("Cyan"));
    EXPECT_TRUE(Near(widget->color(), Color::cyan()));
    list->set_value(zrt::String::New("Purple"));
    EXPECT_TRUE(Near(widget->color(), Color::cyan()));
    // Outside a list's notification there is no choice to follow.
    setter->SetSpriteBySelection();
    EXPECT_TRUE(Near(widget->color(), Color::cyan()));
}

TEST_F(ExampleBehaviourTest, ALaggingChildClosesPartOfTheWayPerFrameAndSnapsWhenARepositionEnds)
{
    GameObject* parent = GameObject::New("Parent");
    GameObject* child = GameObject::New("Child");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->set_localPosition(Vector3(1.0f, 0.0f, 0.0f));
    LagPosition* lag = child->AddComponent<LagPosition>();
    lag->speed = Vector3(10.0f, 0.0f, 10.0f);
    parent->transform()->set_position(Vector3(4.0f, 4.0f, 0.0f));
    Frame(0.05);
    // A factor of 10 x 0.05 s closes half of the x gap; a speed of 0 holds y.
    EXPECT_TRUE(Near(child->transform()->position(), Vector3(3.0f, 0.0f, 0.0f)));
    lag->speed = Vector3(10.0f, 10.0f, 10.0f);
    child->SendMessage("OnRepositionEnd");
    EXPECT_TRUE(Near(child->transform()->position(), Vector3(5.0f, 4.0f, 0.0f)));
}

TEST_F(ExampleBehaviourTest, LaggingLookingAndSpinningObjectsTurnByTheirFrameTime)
{
    using ZemraEngine::Quaternion;
    // A child lagging its parent's quarter turn about z: half the way in a frame of 0.05 s at
    // speed 10, the whole way when a reposition ends.
    GameObject* parent = GameObject::New("Parent");
    GameObject* child = GameObject::New("Child");
    child->transform()->SetParent(parent->transform(), false);
    child->AddComponent<LagRotation>();
    parent->transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, 90.0f));
    Frame(0.05);
    EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), Quaternion::Euler(0.0f, 0.0f, 45.0f)), 0.0f,
                0.1f);
    child->SendMessage("OnRepositionEnd");
    EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), parent->transform()->rotation()), 0.0f,
                0.1f);

    // A looker with a target straight right of it (a look rotation of 90 degrees about y):
    // half the way at speed 8 in 0.0625 s.
    GameObject* looker = GameObject::New("Looker");
    GameObject* target = GameObject::New("Target");
    target->transform()->set_position(Vector3(5.0f, 0.0f, 0.0f));
    looker->AddComponent<LookAtTarget>()->target = target->transform();
    Frame(0.0625);
    EXPECT_NEAR(Quaternion::Angle(looker->transform()->rotation(), Quaternion::Euler(0.0f, 45.0f, 0.0f)),
                0.0f, 0.1f);

    // A spin of half a turn a second about y: by the scaled frame time, or the unscaled one
    // when asked; the looker stays put while the game's time stands.
    GameObject* spinning = GameObject::New("Spinning");
    Spin* spin = spinning->AddComponent<Spin>();
    spin->rotationsPerSecond = Vector3(0.0f, 0.5f, 0.0f);
    Frame(0.25);
    EXPECT_NEAR(Quaternion::Angle(spinning->transform()->rotation(), Quaternion::Euler(0.0f, 45.0f, 0.0f)),
                0.0f, 0.1f);
    ZemraEngine::Time::set_timeScale(0.0f);
    const Quaternion looked = looker->transform()->rotation();
    Frame(0.25);
    EXPECT_NEAR(Quaternion::Angle(spinning->transform()->rotation(), Quaternion::Euler(0.0f, 45.0f, 0.0f)),
                0.0f, 0.1f);
    EXPECT_NEAR(Quaternion::Angle(looker->transform()->rotation(), looked), 0.0f, 0.1f);
    spin->ignoreTimeScale = true;
    Frame(0.25);
    EXPECT_NEAR(Quaternion::Angle(spinning->transform()->rotation(), Quaternion::Euler(0.0f, 90.0f, 0.0f)),
                0.0f, 0.1f);
    ZemraEngine::Time::set_timeScale(1.0f);
}

TEST_F(ExampleBehaviourTest, AWindowYawsByItsPlaceAcrossTheViewAndADragSpinsWithoutAClick)
{
    using ZemraEngine::Quaternion;
    // The UI camera draws the window's layer: yaw runs from -20 degrees at the left edge to 20
    // at the right one, and is undone when the behaviour stops.
    UIWidget* window = AddControl("Window", 0.0f, 0.0f, false);
    window->gameObject()->AddComponent<WindowAutoYaw>();
    const struct
    {
        float x, yaw;
    } places[] = {{0.0f, 0.0f}, {160.0f, 10.0f}, {-320.0f, -20.0f}};
    for (const auto& place : places)
    {
        window->transform()->set_localPosition(Vector3(place.x, 0.0f, 0.0f));
        Frame();
        EXPECT_NEAR(
            Quaternion::Angle(window->transform()->localRotation(), Quaternion::Euler(0.0f, place.yaw, 0.0f)),
            0.0f, 0.05f)
            << place.x;
    }
    window->GetComponent<WindowAutoYaw>()->set_enabled(false);
    EXPECT_EQ(window->transform()->localRotation(), Quaternion::identity());

    // A drag of 40 pixels right turns the target 20 degrees the other way about y, and the
    // press no longer counts as a click.
    GameObject* model = GameObject::New("Model");
    SpinWithMouse* spin = window->gameObject()->AddComponent<SpinWithMouse>();
    spin->target = model->transform();
    Frame();
    UICamera::MouseOrTouch* touch = zrt::New<UICamera::MouseOrTouch>();
    UICamera::currentTouch() = touch;
    spin->OnDrag(ZemraEngine::Vector2(40.0f, 0.0f));
    UICamera::currentTouch() = nullptr;
    EXPECT_EQ(touch->clickNotification, UICamera::ClickNotification::None);
    EXPECT_NEAR(Quaternion::Angle(model->transform()->localRotation(), Quaternion::Euler(0.0f, -20.0f, 0.0f)),
                0.0f, 0.05f);
    EXPECT_EQ(window->transform()->localRotation(), Quaternion::identity()) << "only the target turns";
}

TEST_F(ExampleBehaviourTest, AWindowMovedRightTiltsClockwiseAndSpringsBackUpright)
{
    GameObject* window = GameObject::New("Window");
    WindowDragTilt* tilt = window->AddComponent<WindowDragTilt>();
    window->transform()->set_position(Vector3(0.5f, 0.0f, 0.0f));
    Frame(0.02);
    EXPECT_GT(tilt->mAngle, 0.0f);
    EXPECT_LT(tilt->mAngle, 15.0f);
    Frame(1.0);
    Frame(1.0);
    EXPECT_NEAR(tilt->mAngle, 0.0f, 1e-3f);
}

TEST_F(ExampleBehaviourTest, AnEnvelopeEnclosesItsSiblingsWidgetsAndRefusesItselfOrAParentAsRoot)
{
    GameObject* content = GameObject::New("Content");
    content->transform()->SetParent(m_Panel->transform(), false);
    for (float x : {-100.0f, 100.0f})
    {
        UIWidget* w = AddControl("Item", x, 0.0f, false);
        w->transform()->SetParent(content->transform(), false);
    }
    UIWidget* envelope = AddControl("Envelope", 0.0f, 0.0f, false);
    EnvelopContent* env = envelope->gameObject()->AddComponent<EnvelopContent>();
    env->targetRoot = content->transform();
    env->padLeft = -10;
    env->padRight = 10;
    env->padTop = 6;
    Frame();
    EXPECT_EQ(envelope->width(), 320);
    EXPECT_EQ(envelope->height(), 106);

    struct Case
    {
        ZemraEngine::Transform* root;
        const char* error;
    };
    const Case cases[] = {{envelope->transform(), "cannot be the same object that has Envelop Content"},
                          {m_Panel->transform(), "should not be a parent of Envelop Content"}};
    for (const Case& c : cases)
    {
        LogCapture capture;
        env->targetRoot = c.root;
        env->Execute();
        EXPECT_TRUE(capture.ContainsText(c.error));
        EXPECT_EQ(envelope->width(), 320);
    }
}

TEST_F(ExampleBehaviourTest, TheProgressBarSetsTweenDurationsFromTwoSecondsDownToHalfASecond)
{
    GameObject* holder = GameObject::New("Holder");
    GameObject* inner = GameObject::New("Inner");
    inner->transform()->SetParent(holder->transform(), false);
    TweenAlpha* tween = inner->AddComponent<TweenAlpha>();
    Tutorial5* tutorial = holder->AddComponent<Tutorial5>();
    UIProgressBar* bar = AddControl("Bar", 0.0f)->gameObject()->AddComponent<UIProgressBar>();
    EventDelegate::Add(bar->onChange, EventDelegate::Callback::New(tutorial, "SetDurationToCurrentProgress"));
    Frame();
    for (auto [value, duration] : {std::pair{1.0f, 0.5f}, std::pair{0.5f, 1.25f}, std::pair{0.0f, 2.0f}})
    {
        bar->set_value(value);
        EXPECT_NEAR(tween->duration, duration, 1e-4f) << value;
    }
}

TEST_F(ExampleBehaviourTest, APointerAtTheRightEdgeTurnsTheViewByItsFullDegrees)
{
    GameObject* view = GameObject::New("View");
    view->AddComponent<PanWithMouse>();
    Frame();
    Touch(kCentreX, ::TouchPhase::kBegan);
    InputFrame();
    Touch(kCentreX, ::TouchPhase::kStationary);
    InputFrames(60);
    EXPECT_NEAR(view->transform()->localRotation().eulerAngles().y, 5.0f, 1e-2f);
    EXPECT_NEAR(view->transform()->localRotation().eulerAngles().x, 0.0f, 1e-2f);
    Touch(kCentreX, ::TouchPhase::kEnded);
    InputFrame();
}

// With the legacy animation component's area started too.
class IdleAnimationTest : public ControlTest
{
protected:
    void RegisterStartup() override
    {
        ControlTest::RegisterStartup();
        Zemra::RegisterAnimationClipsStartup();
    }
};

TEST_F(IdleAnimationTest, IdleBreaksNeverRepeatAtOnceAndNoAnimationWarnsAndRemovesTheComponent)
{
    {
        GameObject* bare = GameObject::New("Bare");
        bare->AddComponent<PlayIdleAnimations>();
        LogCapture capture;
        Frame();
        EXPECT_TRUE(capture.ContainsText("Bare has no Animation component"));
        EXPECT_FALSE(ZemraEngine::Object::Alive(bare->GetComponent<PlayIdleAnimations>()));
    }
    GameObject* actor = GameObject::New("Actor");
    ZemraEngine::Animation* anim = actor->AddComponent<ZemraEngine::Animation>();
    const char* const names[] = {"idle", "idleWave", "idleYawn", "idleStretch", "walk"};
    for (const char* name : names)
        anim->AddClip(ZemraEngine::AnimationClip::New(), name);
    PlayIdleAnimations* idle = actor->AddComponent<PlayIdleAnimations>();
    Frame();
    EXPECT_TRUE(anim->IsPlaying("idle"));
    ASSERT_EQ(idle->mBreaks->Count(), 3);
    std::vector<std::string> picks;
    float due = idle->mNextBreak;
    for (int i = 0; i < 400; ++i)
    {
        Frame(0.5);
        if (idle->mNextBreak == due)
            continue;
        due = idle->mNextBreak;
        for (const char* name : {"idleWave", "idleYawn", "idleStretch"})
        {
            if (anim->IsPlaying(name))
                picks.push_back(name);
        }
    }
    ASSERT_GT(picks.size(), 10u);
    for (size_t i = 1; i < picks.size(); ++i)
        EXPECT_NE(picks[i], picks[i - 1]) << i;
}

TEST_F(ExampleBehaviourTest, AnItemReleasedOverASurfacePlacesItsObjectThereAndGoesAway)
{
    GameObject* surface = GameObject::New("Table");
    surface->AddComponent<ExampleDragDropSurface>();
    surface->transform()->set_localScale(Vector3(2.0f, 2.0f, 2.0f));
    GameObject* prefab = GameObject::New("Cube");
    ExampleDragDropItem* item = AddControl("Item", 0.0f)->gameObject()->AddComponent<ExampleDragDropItem>();
    item->prefab = prefab;
    Frame();
    UICamera::lastWorldPosition() = Vector3(1.0f, 2.0f, 3.0f);
    item->OnDragDropRelease(surface);
    Frame();
    ASSERT_EQ(surface->transform()->childCount(), 1);
    ZemraEngine::Transform* placed = surface->transform()->GetChild(0);
    EXPECT_TRUE(Near(placed->position(), Vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_TRUE(Near(placed->localScale(), Vector3(2.0f, 2.0f, 2.0f)));
    EXPECT_FALSE(ZemraEngine::Object::Alive(item));
}
} // namespace
