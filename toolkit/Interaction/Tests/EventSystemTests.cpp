// The event system on a real UI (root, orthographic camera with its event camera, panel,
// widgets with trigger box colliders) in the script player, driven through the shell's touch
// table (and the mouse the device makes of it): a recorder behaviour on each widget writes
// down every message it gets. Covers the tap and its selection, the double click, touch and
// mouse thresholds, drags across widgets, depth against distance along the ray, what cannot be
// seen taking no hit, the pause, keys for the selected object, the listener's callbacks and
// forwarding.

#include "Runtime/GameCode/TagManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "platform/shell/ShellTouches.h"
#include "testing/toolkit/ToolkitFixture.h"
#include "toolkit/Core/Events/EventDelegate.h"
#include "toolkit/Core/Events/UICamera.h"
#include "toolkit/Core/Tools/TolkTools.h"
#include "toolkit/Core/Widgets/UIDrawCall.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIRoot.h"
#include "toolkit/Core/Widgets/UIWidget.h"
#include "toolkit/Interaction/Controls/UIButton.h"
#include "toolkit/Interaction/Events/UIEventListener.h"
#include "toolkit/Interaction/Events/UIEventTrigger.h"
#include "toolkit/Interaction/Events/UIForwardEvents.h"
#include "toolkit/Interaction/ToolkitInteractionStartup.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using ZemraEngine::GameObject;
using ZemraEngine::KeyCode;
using ZemraEngine::Vector2;
using ZemraEngine::Vector3;
using Log = std::vector<std::string>;

constexpr int32_t kEventsUILayer = 5;
// Widgets are 100 x 100 pixels; the screen's centre is (320, 240).
constexpr float kScreenCentreX = 320.0f;
constexpr float kScreenCentreY = 240.0f;

Log& Recorded()
{
    static Log log;
    return log;
}

std::string Name(GameObject* go)
{
    return ZemraEngine::Object::Alive(go) ? go->name() : std::string("none");
}

// Writes "Object.Message(argument)" for every toolkit message its object receives.
class EventRecorder : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(EventRecorder, ZemraEngine::MonoBehaviour)
public:
    void Add(const char* message, const std::string& argument = std::string())
    {
        Recorded().push_back(gameObject()->name() + "." + message + "(" + argument + ")");
    }
    static std::string Flag(bool value) { return value ? "True" : "False"; }

    void OnHover(bool isOver) { Add("OnHover", Flag(isOver)); }
    void OnPress(bool isPressed) { Add("OnPress", Flag(isPressed)); }
    void OnSelect(bool selected) { Add("OnSelect", Flag(selected)); }
    void OnClick() { Add("OnClick"); }
    void OnDoubleClick() { Add("OnDoubleClick"); }
    void OnDragStart() { Add("OnDragStart"); }
    void OnDrag(Vector2 delta)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%g,%g", delta.x, delta.y);
        Add("OnDrag", text);
    }
    void OnDragOver(GameObject* go) { Add("OnDragOver", Name(go)); }
    void OnDragOut(GameObject* go) { Add("OnDragOut", Name(go)); }
    void OnDragEnd() { Add("OnDragEnd"); }
    void OnDrop(GameObject* go) { Add("OnDrop", Name(go)); }
    void OnKey(KeyCode key) { Add("OnKey", std::to_string(static_cast<int32_t>(key))); }
    void OnSubmit() { Add("OnSubmit"); }
    void OnTooltip(bool show) { Add("OnTooltip", Flag(show)); }
    void OnScroll(float delta) { Add("OnScroll", std::to_string(static_cast<int>(delta))); }
};

ZRT_BEGIN_CLASS(EventRecorder, "ToolkitEventTests.dll", "")
    ZRT_METHOD(OnHover);
    ZRT_METHOD(OnPress);
    ZRT_METHOD(OnSelect);
    ZRT_METHOD(OnClick);
    ZRT_METHOD(OnDoubleClick);
    ZRT_METHOD(OnDragStart);
    ZRT_METHOD(OnDrag);
    ZRT_METHOD(OnDragOver);
    ZRT_METHOD(OnDragOut);
    ZRT_METHOD(OnDragEnd);
    ZRT_METHOD(OnDrop);
    ZRT_METHOD(OnKey);
    ZRT_METHOD(OnSubmit);
    ZRT_METHOD(OnTooltip);
    ZRT_METHOD(OnScroll);
ZRT_END_CLASS()

// On a press, tries to deliver another message from inside the delivery.
class NestedNotifier : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(NestedNotifier, ZemraEngine::MonoBehaviour)
public:
    GameObject* other = nullptr;
    void OnPress(bool) { UICamera::Notify(other, "OnClick", nullptr); }
};

ZRT_BEGIN_CLASS(NestedNotifier, "ToolkitEventTests.dll", "")
    ZRT_FIELD(other);
    ZRT_METHOD(OnPress);
ZRT_END_CLASS()

class EventSystemTest : public ToolkitTest
{
protected:
    void RegisterScriptClasses() override { zrt::RegisterClasses<EventRecorder, NestedNotifier>(); }
    void RegisterStartup() override { RegisterToolkitInteractionStartup(); }
    void SetUp() override
    {
        ToolkitTest::SetUp();
        Zemra::TagManager::RegisterLayer(kEventsUILayer, "UI");
        SetScreenSizeIOS(640, 480);
        Recorded().clear();
        BeginShellTouchFrame();
        m_Panel = TolkTools::CreateUI(false);
        m_Events = m_Panel->GetComponentInChildren<UICamera>();
        Frame();
        // Touch tests see only the touch path (the device's mouse follows the finger).
        m_Events->useMouse = false;
    }
    void TearDown() override
    {
        // Ends every touch still down, so the next test's table starts empty.
        SetShellTouchesForFrame({});
        ToolkitTest::TearDown();
    }

    // A 100 x 100 widget centred x pixels right of the screen's centre, with a recorder and a
    // trigger box collider; z moves it along the camera's view.
    UIWidget* AddWidget(const char* name, float x, int32_t depth, float z = 0.0f)
    {
        GameObject* go = GameObject::New(name);
        go->set_layer(kEventsUILayer);
        go->transform()->SetParent(m_Panel->transform(), false);
        go->transform()->set_localPosition(Vector3(x, 0.0f, z));
        UIWidget* widget = go->AddComponent<UIWidget>();
        widget->SetDimensions(100, 100);
        widget->set_depth(depth);
        go->AddComponent<EventRecorder>();
        TolkTools::AddWidgetCollider(go);
        return widget;
    }

    // "A" left of the centre, "B" right of it, B selected by a tap.
    void TwoWidgetsWithBSelected()
    {
        AddWidget("A", -50.0f, 1);
        AddWidget("B", 50.0f, 2);
        Frame();
        Tap(50.0f);
        ASSERT_EQ(UICamera::selectedObject()->name(), "B");
    }
    // One report of a finger at x pixels from the screen's centre (on the centre line).
    void Touch(uintptr_t finger, float x, ::TouchPhase phase, int tapCount = 1)
    {
        ShellTouchEvent event;
        event.touchKey = finger;
        event.position = Vector2f(kScreenCentreX + x, kScreenCentreY);
        event.phase = phase;
        event.tapCount = tapCount;
        event.timestamp = m_Clock;
        ReportShellTouchEvent(event);
    }
    // Runs the frame that reads the reports so far, then starts the next input frame.
    Log InputFrame(double seconds = 0.05)
    {
        Recorded().clear();
        m_Clock += seconds;
        Frame(seconds);
        BeginShellTouchFrame();
        return Recorded();
    }
    // A finger pressed at one place, moved to another and lifted there, a frame each.
    Log Drag(float from, float to)
    {
        Log log;
        for (const auto& [x, phase] :
             {std::pair{from, ::TouchPhase::kBegan}, std::pair{to, ::TouchPhase::kMoved},
              std::pair{to, ::TouchPhase::kEnded}})
        {
            Touch(1, x, phase);
            const Log frame = InputFrame();
            log.insert(log.end(), frame.begin(), frame.end());
        }
        return log;
    }
    Log Tap(float x, double seconds = 0.05)
    {
        Touch(1, x, ::TouchPhase::kBegan);
        Log log = InputFrame(seconds);
        Touch(1, x, ::TouchPhase::kEnded);
        const Log release = InputFrame(seconds);
        log.insert(log.end(), release.begin(), release.end());
        return log;
    }

    UIPanel* m_Panel = nullptr;
    UICamera* m_Events = nullptr;
    double m_Clock = 0.0;
};

TEST_F(EventSystemTest, AStartedEventCameraTakesNoEngineMouseEventsAndSortsOrthographically)
{
    ZemraEngine::Camera* camera = m_Events->cachedCamera();
    EXPECT_EQ(camera->eventMask(), 0) << "the toolkit alone delivers the events through it";
    EXPECT_EQ(camera->transparencySortMode(), 2);
    EXPECT_EQ(UICamera::fallThrough(), TolkTools::FindInParents<UIRoot>(m_Events->gameObject())->gameObject())
        << "the UI root";
    // A camera without the event system keeps every layer.
    ZemraEngine::Camera* plain = GameObject::New("Plain")->AddComponent<ZemraEngine::Camera>();
    EXPECT_EQ(plain->eventMask(), -1);
}

TEST_F(EventSystemTest, ATapPressesSelectsAtTheFramesEndReleasesAndClicks)
{
    ASSERT_NO_FATAL_FAILURE(TwoWidgetsWithBSelected());

    Touch(1, -50.0f, ::TouchPhase::kBegan);
    EXPECT_EQ(InputFrame(), (Log{"A.OnPress(True)", "B.OnSelect(False)", "A.OnSelect(True)"}));
    EXPECT_EQ(UICamera::selectedObject()->name(), "A");
    Touch(1, -50.0f, ::TouchPhase::kEnded);
    EXPECT_EQ(InputFrame(), (Log{"A.OnPress(False)", "A.OnClick()"}));

    // A touch's record lasts while its finger is down: the device's tap count above 1 makes
    // the release a double click.
    Frames(4, 0.1);
    Touch(1, -50.0f, ::TouchPhase::kBegan, 2);
    InputFrame();
    Touch(1, -50.0f, ::TouchPhase::kEnded, 2);
    EXPECT_EQ(InputFrame(), (Log{"A.OnPress(False)", "A.OnClick()", "A.OnDoubleClick()"}));

    // The mouse's records last: a second click within 0.35 s is a double click, later not.
    m_Events->useTouch = false;
    m_Events->useMouse = true;
    const auto clicks = [](const Log& log)
    {
        return std::make_pair(std::count(log.begin(), log.end(), "A.OnClick()"),
                              std::count(log.begin(), log.end(), "A.OnDoubleClick()"));
    };
    Frames(4, 0.1);
    EXPECT_EQ(clicks(Tap(-50.0f, 0.1)), std::make_pair(1L, 0L));
    EXPECT_EQ(clicks(Tap(-50.0f, 0.1)), std::make_pair(1L, 1L));
    Frames(4, 0.1);
    EXPECT_EQ(clicks(Tap(-50.0f, 0.1)), std::make_pair(1L, 0L));
}

TEST_F(EventSystemTest, PressAndReleaseInOneFrameLeaveTheSelectionOnThePressedObject)
{
    ASSERT_NO_FATAL_FAILURE(TwoWidgetsWithBSelected());

    // A touch the frame first sees already ended (the shell hands a beginning to a frame of its
    // own, so the table is set as such a frame would read it).
    ShellTouch ended;
    ended.position = Vector2f(kScreenCentreX - 50.0f, kScreenCentreY);
    ended.phase = ::TouchPhase::kEnded;
    ended.updatedThisFrame = true;
    ended.touchKey = 1;
    SetShellTouchesForFrame({ended});
    EXPECT_EQ(InputFrame(), (Log{"A.OnPress(True)", "A.OnPress(False)", "B.OnSelect(False)",
                                 "A.OnSelect(True)", "A.OnClick()"}));
    EXPECT_EQ(UICamera::selectedObject()->name(), "A");
    EXPECT_EQ(InputFrame(), Log{});
    EXPECT_EQ(UICamera::selectedObject()->name(), "A");
}

// One finger holds A while another taps B, which takes the selection; lifting the first finger
// over A selects A at once, and B is told it lost the selection, so only one object believes it
// is selected.
TEST_F(EventSystemTest, AReleaseThatSelectsTellsTheSelectionItTakesOver)
{
    AddWidget("A", -50.0f, 1);
    AddWidget("B", 50.0f, 2);
    Frame();
    Touch(1, -50.0f, ::TouchPhase::kBegan);
    EXPECT_EQ(InputFrame(), (Log{"A.OnPress(True)", "A.OnSelect(True)"}));
    Touch(1, -50.0f, ::TouchPhase::kStationary);
    Touch(2, 50.0f, ::TouchPhase::kBegan);
    EXPECT_EQ(InputFrame(), (Log{"B.OnPress(True)", "A.OnSelect(False)", "B.OnSelect(True)"}));
    Touch(1, -50.0f, ::TouchPhase::kStationary);
    Touch(2, 50.0f, ::TouchPhase::kEnded);
    EXPECT_EQ(InputFrame(), (Log{"B.OnPress(False)", "B.OnClick()"}));

    Touch(1, -50.0f, ::TouchPhase::kEnded);
    EXPECT_EQ(InputFrame(),
              (Log{"A.OnPress(False)", "B.OnSelect(False)", "A.OnSelect(True)", "A.OnClick()"}));
    EXPECT_EQ(UICamera::selectedObject()->name(), "A");
}

// Three fingers pressed, moved, held, lifted and cancelled at random over four buttons, a few
// reports a frame, with pauses between: every press and drag ends, at most one object believes
// it is selected, and every button is back at rest once the fingers are up.
TEST_F(EventSystemTest, RandomFingersLeaveNoPressDragOrSecondSelectionBehind)
{
    std::vector<UIButton*> buttons;
    for (const auto& [name, x, depth] : {std::tuple{"A", -150.0f, 1}, std::tuple{"B", -50.0f, 2},
                                         std::tuple{"C", 50.0f, 3}, std::tuple{"D", 150.0f, 4}})
        buttons.push_back(AddWidget(name, x, depth)->gameObject()->AddComponent<UIButton>());
    Frame();
    uint32_t seed = 4242;
    const auto random = [&seed](int n)
    {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    Log all;
    std::map<std::string, bool> believesSelected;
    int twoSelected = 0;
    const auto take = [&](const Log& log)
    {
        for (const std::string& message : log)
        {
            const std::string object = message.substr(0, message.find('.'));
            if (message.find("OnSelect(") != std::string::npos)
                believesSelected[object] = message.find("(True)") != std::string::npos;
        }
        if (std::count_if(believesSelected.begin(), believesSelected.end(),
                          [](const auto& entry) { return entry.second; }) > 1)
            ++twoSelected;
        all.insert(all.end(), log.begin(), log.end());
    };
    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE(round);
        bool down[3] = {false, false, false};
        float at[3] = {};
        for (int step = 2 + random(8); step > 0; --step)
        {
            for (int report = 1 + random(3); report > 0; --report)
            {
                const int f = random(3);
                const uintptr_t finger = uintptr_t(f + 1);
                const int choice = random(6);
                if (!down[f])
                {
                    at[f] = float(random(400) - 200);
                    Touch(finger, at[f], ::TouchPhase::kBegan);
                    down[f] = true;
                }
                else if (choice <= 1)
                {
                    Touch(finger, at[f], choice == 0 ? ::TouchPhase::kEnded : ::TouchPhase::kCanceled);
                    down[f] = false;
                }
                else if (choice == 2)
                    Touch(finger, at[f], ::TouchPhase::kStationary);
                else
                {
                    at[f] += float(random(121) - 60);
                    Touch(finger, at[f], ::TouchPhase::kMoved);
                }
            }
            take(InputFrame(0.02 * (1 + random(5))));
            if (random(15) == 0)
            {
                Recorded().clear();
                SetPlayerPause(2);
                take(Recorded());
                SetPlayerPause(0);
            }
        }
        for (int f = 0; f < 3; ++f)
            if (down[f])
                Touch(uintptr_t(f + 1), at[f], ::TouchPhase::kEnded);
        // A finger's reports that fell in one frame are handed over in frames of their own.
        for (int frame = 0; frame < 12; ++frame)
            take(InputFrame());
        ASSERT_EQ(twoSelected, 0) << "frames after which two objects believed they were selected";
        ASSERT_EQ(UICamera::touchCount(), 0);
        ASSERT_EQ(UICamera::dragCount(), 0);
        for (UIButton* button : buttons)
            ASSERT_EQ(button->state(), UIButtonColor::State::Normal) << button->gameObject()->name();
    }
    for (const std::string object : {"A", "B", "C", "D"})
    {
        const auto count = [&](const char* message)
        { return std::count(all.begin(), all.end(), object + message); };
        EXPECT_EQ(count(".OnPress(True)"), count(".OnPress(False)")) << object;
        EXPECT_EQ(count(".OnDragStart()"), count(".OnDragEnd()")) << object;
        EXPECT_GT(count(".OnClick()"), 0) << object;
        EXPECT_GT(count(".OnDragStart()"), 0) << object;
    }
}

// A slow frame takes a quick finger's reports all at once: each still acts as it would have over
// frames of its own, where it began and once.
TEST_F(EventSystemTest, ReportsThatFallInOneFrameActAsOverFramesOfTheirOwn)
{
    AddWidget("A", -50.0f, 1);
    AddWidget("B", 50.0f, 2);
    Frame();
    const auto run = [this](int frames)
    {
        Log log;
        for (int i = 0; i < frames; ++i)
        {
            const Log frame = InputFrame();
            log.insert(log.end(), frame.begin(), frame.end());
        }
        return log;
    };

    // Pressed on A, swept onto B and lifted there: a drag from A dropped on B, no click on B.
    Touch(1, -50.0f, ::TouchPhase::kBegan);
    Touch(1, 0.0f, ::TouchPhase::kMoved);
    Touch(1, 50.0f, ::TouchPhase::kMoved);
    Touch(1, 50.0f, ::TouchPhase::kEnded);
    EXPECT_EQ(run(3), (Log{"A.OnPress(True)", "A.OnSelect(True)", "A.OnDragStart()", "A.OnDragOver(A)",
                           "A.OnDragOut(A)", "B.OnDragOver(A)", "A.OnDrag(100,0)", "B.OnDragOut(A)",
                           "A.OnDragEnd()", "A.OnPress(False)", "B.OnDrop(A)"}));

    // A tap on A and another on B: each pressed and clicked once, in turn.
    Touch(1, -50.0f, ::TouchPhase::kBegan);
    Touch(1, -50.0f, ::TouchPhase::kEnded);
    Touch(1, 50.0f, ::TouchPhase::kBegan);
    Touch(1, 50.0f, ::TouchPhase::kEnded);
    EXPECT_EQ(run(4), (Log{"A.OnPress(True)", "A.OnPress(False)", "A.OnClick()", "B.OnPress(True)",
                           "A.OnSelect(False)", "B.OnSelect(True)", "B.OnPress(False)", "B.OnClick()"}));
    EXPECT_EQ(UICamera::touchCount(), 0) << "no press stays";
}

TEST_F(EventSystemTest, ATouchDragAcrossTwoWidgetsGivesTheDragMessagesAndADrop)
{
    AddWidget("A", -50.0f, 1);
    AddWidget("B", 50.0f, 2);
    Frame();

    Touch(1, -70.0f, ::TouchPhase::kBegan);
    EXPECT_EQ(InputFrame(), (Log{"A.OnPress(True)", "A.OnSelect(True)"}));
    // 30 px: below the touch drag threshold.
    Touch(1, -40.0f, ::TouchPhase::kMoved);
    EXPECT_EQ(InputFrame(), Log{});
    // 45 px in all: the drag starts with the whole movement.
    Touch(1, -25.0f, ::TouchPhase::kMoved);
    EXPECT_EQ(InputFrame(), (Log{"A.OnDragStart()", "A.OnDragOver(A)", "A.OnDrag(45,0)"}));
    Touch(1, -20.0f, ::TouchPhase::kMoved);
    EXPECT_EQ(InputFrame(), (Log{"A.OnDrag(5,0)"}));
    Touch(1, 40.0f, ::TouchPhase::kMoved);
    EXPECT_EQ(InputFrame(), (Log{"A.OnDragOut(A)", "B.OnDragOver(A)", "A.OnDrag(60,0)"}));
    Touch(1, 40.0f, ::TouchPhase::kEnded);
    EXPECT_EQ(InputFrame(), (Log{"B.OnDragOut(A)", "A.OnDragEnd()", "A.OnPress(False)", "B.OnDrop(A)"}));
    EXPECT_EQ(UICamera::selectedObject()->name(), "A");

    // Leaving A for B before the threshold starts the drag at once; released there, the short
    // drag selects A instead of dropping, and nothing clicks.
    Touch(2, 20.0f, ::TouchPhase::kBegan);
    EXPECT_EQ(InputFrame(), (Log{"B.OnPress(True)", "A.OnSelect(False)", "B.OnSelect(True)"}));
    Touch(2, 30.0f, ::TouchPhase::kMoved);
    EXPECT_EQ(InputFrame(), Log{});
    Touch(2, -10.0f, ::TouchPhase::kMoved);
    EXPECT_EQ(InputFrame(), (Log{"B.OnDragStart()", "B.OnDragOver(B)", "B.OnDragOut(B)", "A.OnDragOver(B)",
                                 "B.OnDrag(-30,0)"}));
    Touch(2, -10.0f, ::TouchPhase::kEnded);
    EXPECT_EQ(InputFrame(), (Log{"A.OnDragOut(B)", "B.OnDragEnd()", "B.OnPress(False)"}));
    EXPECT_EQ(UICamera::selectedObject()->name(), "B");
}

TEST_F(EventSystemTest, TouchAndMouseThresholdsDecideDragAndClick)
{
    AddWidget("A", 0.0f, 1);
    Frame();
    struct Case
    {
        const char* name;
        bool mouse;
        float move;
        bool drags;
        bool clicks;
    };
    const Case cases[] = {
        {"touch 30 px", false, 30.0f, false, true}, {"touch 45 px", false, 45.0f, true, false},
        {"mouse 3 px", true, 3.0f, false, true},    {"mouse 6 px", true, 6.0f, true, true},
        {"mouse 12 px", true, 12.0f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The mouse comes from the device's emulation of the finger.
        m_Events->useTouch = !c.mouse;
        m_Events->useMouse = c.mouse;
        Frames(5, 0.1);
        Log all;
        for (const auto& [x, phase] :
             {std::pair{-30.0f, ::TouchPhase::kBegan}, std::pair{-30.0f + c.move / 2, ::TouchPhase::kMoved},
              std::pair{-30.0f + c.move, ::TouchPhase::kMoved},
              std::pair{-30.0f + c.move, ::TouchPhase::kEnded}})
        {
            Touch(1, x, phase);
            const Log frame = InputFrame();
            all.insert(all.end(), frame.begin(), frame.end());
        }
        const auto has = [&](const char* entry)
        { return std::find(all.begin(), all.end(), entry) != all.end(); };
        EXPECT_EQ(has("A.OnDragStart()"), c.drags);
        EXPECT_EQ(has("A.OnClick()"), c.clicks);
        EXPECT_TRUE(has("A.OnPress(False)"));
        InputFrame();
    }
}

TEST_F(EventSystemTest, TheHigherRaycastDepthWinsOverTheNearerCollider)
{
    // The camera looks along +z: "Near" is closer to it than "Far".
    AddWidget("Near", 0.0f, 1, -5.0f);
    AddWidget("Far", 0.0f, 3, 5.0f);
    Frame();
    EXPECT_EQ(Tap(0.0f),
              (Log{"Far.OnPress(True)", "Far.OnSelect(True)", "Far.OnPress(False)", "Far.OnClick()"}));
    EXPECT_EQ(UICamera::hoveredObject()->name(), "Far");
}

TEST_F(EventSystemTest, EveryEventTypeFindsItsObject)
{
    // The world modes take the nearest collider, the UI modes the highest widget; the 2D modes
    // test the point on the plane z = 0 against 2D colliders, which the widgets get under a
    // 2D event camera.
    struct Case
    {
        UICamera::EventType type;
        const char* winner;
    };
    const Case cases[] = {
        {UICamera::EventType::World_3D, "Near"},
        {UICamera::EventType::UI_2D, "Far"},
        {UICamera::EventType::World_2D, "Near"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        m_Events->eventType = c.type;
        UIWidget* nearWidget = AddWidget("Near", 0.0f, 1, -5.0f);
        UIWidget* farWidget = AddWidget("Far", 0.0f, 3, 5.0f);
        Frame();
        const Log log = Tap(0.0f);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], std::string(c.winner) + ".OnPress(True)");
        TolkTools::DestroyImmediate(nearWidget->gameObject());
        TolkTools::DestroyImmediate(farWidget->gameObject());
        Frame();
    }
}

TEST_F(EventSystemTest, DeliveryCopiesToTheGenericHandlerAndDropsNestedMessages)
{
    GameObject* a = AddWidget("A", -50.0f, 1)->gameObject();
    GameObject* b = AddWidget("B", 50.0f, 2)->gameObject();
    GameObject* generic = GameObject::New("Generic");
    generic->AddComponent<EventRecorder>();
    UICamera::set_genericEventHandler(generic);
    a->AddComponent<NestedNotifier>()->other = b;
    Frame();

    // B's "OnClick" asked for during A's "OnPress" is dropped, not queued.
    EXPECT_EQ(Tap(-50.0f),
              (Log{"A.OnPress(True)", "Generic.OnPress(True)", "A.OnSelect(True)", "Generic.OnSelect(True)",
                   "A.OnPress(False)", "Generic.OnPress(False)", "A.OnClick()", "Generic.OnClick()"}));
    // An inactive object gets nothing, and the generic handler no copy.
    a->SetActive(false);
    Recorded().clear();
    UICamera::Notify(a, "OnClick", nullptr);
    UICamera::Notify(nullptr, "OnClick", nullptr);
    EXPECT_EQ(Recorded(), Log{});
    UICamera::Notify(b, "OnClick", nullptr);
    EXPECT_EQ(Recorded(), (Log{"B.OnClick()", "Generic.OnClick()"}));
    UICamera::set_genericEventHandler(nullptr);
}

TEST_F(EventSystemTest, HitChecksAndClippingPanelsNarrowTheHits)
{
    UIWidget* nearWidget = AddWidget("Near", 0.0f, 1, -5.0f);
    UIWidget* farWidget = AddWidget("Far", 0.0f, 3, 5.0f);
    // Far's own hit test takes only its left half.
    farWidget->hitCheck = UIWidget::HitCheck::New(
        [](zrt::Object* self, Vector3 worldPos)
        { return static_cast<UIWidget*>(self)->transform()->InverseTransformPoint(worldPos).x < 0.0f; },
        farWidget);
    Frame();
    EXPECT_EQ(Tap(-25.0f)[0], "Far.OnPress(True)");
    EXPECT_EQ(Tap(25.0f)[0], "Near.OnPress(True)");

    // Near in a clipping panel whose region ends 10 pixels right of the centre: a hit beyond
    // it falls through to the root.
    GameObject* clipped = GameObject::New("Clipped");
    clipped->set_layer(kEventsUILayer);
    clipped->transform()->SetParent(m_Panel->transform(), false);
    UIPanel* panel = clipped->AddComponent<UIPanel>();
    panel->set_clipping(UIDrawCall::Clipping::SoftClip);
    panel->set_baseClipRegion(ZemraEngine::Vector4(-45.0f, 0.0f, 110.0f, 200.0f));
    nearWidget->transform()->SetParent(clipped->transform(), false);
    Frames(2);
    EXPECT_EQ(Tap(5.0f)[0], "Near.OnPress(True)");
    // Pressing the root moves the selection to it.
    EXPECT_EQ(Tap(25.0f), (Log{"Near.OnSelect(False)"}));
    EXPECT_EQ(UICamera::hoveredObject(), UICamera::fallThrough());
}

// What the player cannot see takes no touch: a widget faded out, a collider whose panel is faded
// out, and a widget that a panel further out clips away.
TEST_F(EventSystemTest, WhatCannotBeSeenTakesNoHits)
{
    AddWidget("Near", 0.0f, 1, -5.0f);
    UIWidget* farWidget = AddWidget("Far", 0.0f, 3, 5.0f);
    farWidget->set_alpha(0.0f);
    Frames(2);
    EXPECT_EQ(Tap(0.0f)[0], "Near.OnPress(True)");

    const auto panelAt = [&](const char* name, ZemraEngine::Transform* parent)
    {
        GameObject* go = GameObject::New(name);
        go->set_layer(kEventsUILayer);
        go->transform()->SetParent(parent, false);
        return go->AddComponent<UIPanel>();
    };
    // A collider without a widget of its own, sized by the widget below it, under a faded widget
    // (its panel shows, so only the fading hides it).
    GameObject* fadedObject = GameObject::New("Faded");
    fadedObject->set_layer(kEventsUILayer);
    fadedObject->transform()->SetParent(m_Panel->transform(), false);
    UIWidget* faded = fadedObject->AddComponent<UIWidget>();
    GameObject* holder = GameObject::New("Holder");
    holder->set_layer(kEventsUILayer);
    holder->transform()->SetParent(faded->transform(), false);
    holder->transform()->set_localPosition(Vector3(-200.0f, 0.0f, 0.0f));
    holder->AddComponent<EventRecorder>();
    GameObject* inner = GameObject::New("Inner");
    inner->set_layer(kEventsUILayer);
    inner->transform()->SetParent(holder->transform(), false);
    inner->AddComponent<UIWidget>()->SetDimensions(100, 100);
    TolkTools::AddWidgetCollider(holder);
    Frames(2);
    ASSERT_FALSE(Tap(-200.0f).empty()) << "the holder takes a touch while it shows";
    faded->set_alpha(0.0f);
    Frames(2);
    Tap(-200.0f);
    EXPECT_EQ(UICamera::hoveredObject(), UICamera::fallThrough());

    // A collider whose widgets are all switched off gives way to the widget behind it.
    AddWidget("Back", 100.0f, 1, 5.0f);
    GameObject* off = GameObject::New("Off");
    off->set_layer(kEventsUILayer);
    off->transform()->SetParent(m_Panel->transform(), false);
    off->transform()->set_localPosition(Vector3(100.0f, 0.0f, -5.0f));
    off->AddComponent<EventRecorder>();
    UIWidget* offWidget = GameObject::New("OffWidget")->AddComponent<UIWidget>();
    offWidget->gameObject()->set_layer(kEventsUILayer);
    offWidget->transform()->SetParent(off->transform(), false);
    offWidget->SetDimensions(100, 100);
    offWidget->set_depth(5);
    TolkTools::AddWidgetCollider(off);
    offWidget->set_enabled(false);
    Frames(2);
    EXPECT_EQ(Tap(100.0f)[0], "Back.OnPress(True)");

    // A widget in a panel of its own, inside a panel that clips everything right of x = 150.
    UIPanel* outer = panelAt("Outer", m_Panel->transform());
    outer->set_clipping(UIDrawCall::Clipping::SoftClip);
    outer->set_baseClipRegion(ZemraEngine::Vector4(0.0f, 0.0f, 300.0f, 200.0f));
    UIPanel* own = panelAt("Own", outer->transform());
    GameObject* deep = AddWidget("Deep", 200.0f, 1)->gameObject();
    deep->transform()->SetParent(own->transform(), false);
    Frames(2);
    for (const float x : {160.0f, 240.0f})
    {
        Tap(x);
        EXPECT_EQ(UICamera::hoveredObject(), UICamera::fallThrough()) << x;
    }

    // The same under a 2D event camera, whose widgets get 2D colliders.
    TolkTools::DestroyImmediate(deep);
    m_Events->eventType = UICamera::EventType::UI_2D;
    AddWidget("Flat", 200.0f, 1)->transform()->SetParent(own->transform(), false);
    Frames(2);
    Tap(160.0f);
    EXPECT_EQ(UICamera::hoveredObject(), UICamera::fallThrough());
}

TEST_F(EventSystemTest, APauseReleasesEveryPressWithoutAClick)
{
    AddWidget("A", -50.0f, 1);
    AddWidget("B", 50.0f, 2);
    Frame();
    Touch(1, -50.0f, ::TouchPhase::kBegan);
    InputFrame();
    Touch(1, 50.0f, ::TouchPhase::kMoved);
    InputFrame();

    Recorded().clear();
    SetPlayerPause(2);
    // No "OnDragOut": a touch record's last object is none between frames.
    EXPECT_EQ(Recorded(), (Log{"A.OnDragEnd()", "A.OnPress(False)", "B.OnDrop(A)"}));
    EXPECT_EQ(UICamera::touchCount(), 0);
    SetPlayerPause(0);

    // A press that never moved is released without its click too.
    Touch(1, 50.0f, ::TouchPhase::kEnded);
    InputFrame();
    Touch(3, 50.0f, ::TouchPhase::kBegan);
    InputFrame();
    Recorded().clear();
    SetPlayerPause(2);
    EXPECT_EQ(Recorded(), (Log{"B.OnPress(False)"}));
    SetPlayerPause(0);
}

TEST_F(EventSystemTest, TheRestingMouseHoversShowsTooltipsAndScrolls)
{
    AddWidget("A", -50.0f, 1);
    AddWidget("B", 50.0f, 2);
    Frame();
    m_Events->useTouch = false;
    m_Events->useMouse = true;
    // With no finger down the mouse is the input manager's own.
    const auto moveMouse = [](float x)
    { Zemra::GetInputManager().SetMousePosition(Vector2f(kScreenCentreX + x, kScreenCentreY)); };

    moveMouse(-60.0f);
    EXPECT_EQ(InputFrame(0.1), (Log{"A.OnHover(True)"}));
    // Due 1 s after the mouse came to rest on A.
    EXPECT_EQ(InputFrame(0.8), Log{});
    EXPECT_EQ(InputFrame(0.3), (Log{"A.OnTooltip(True)"}));
    // Sticky: moving within A keeps the tooltip.
    moveMouse(-40.0f);
    EXPECT_EQ(InputFrame(0.1), Log{});
    moveMouse(60.0f);
    EXPECT_EQ(InputFrame(0.1), (Log{"A.OnTooltip(False)", "A.OnHover(False)", "B.OnHover(True)"}));
    // The scroll axis goes to the hovered object; a held shift shows the tooltip at once.
    static float scroll = 0.0f;
    static bool shift = false;
    UICamera::GetAxis() = [](zrt::String* axis)
    { return zrt::String::ToUTF8(axis) == "Mouse ScrollWheel" ? scroll : 0.0f; };
    UICamera::GetKey() = [](KeyCode key) { return shift && key == KeyCode::LeftShift; };
    scroll = 2.0f;
    shift = true;
    EXPECT_EQ(InputFrame(0.1), (Log{"B.OnScroll(2)", "B.OnTooltip(True)"}));
    scroll = 0.0f;
    shift = false;
}

TEST_F(EventSystemTest, KeysActOnTheSelectedObject)
{
    AddWidget("A", 0.0f, 1);
    Frame();
    Tap(0.0f);
    ASSERT_EQ(UICamera::selectedObject()->name(), "A");
    // The cancel key deselects only while the mouse path is on.
    m_Events->useMouse = true;
    InputFrame();
    m_Events->useKeyboard = true;
    static KeyCode down = KeyCode::None, up = KeyCode::None;
    UICamera::GetKeyDown() = [](KeyCode key) { return key == down; };
    UICamera::GetKeyUp() = [](KeyCode key) { return key == up; };

    down = KeyCode::Return;
    EXPECT_EQ(InputFrame(), (Log{"A.OnPress(True)"}));
    down = KeyCode::None;
    up = KeyCode::Return;
    EXPECT_EQ(InputFrame(), (Log{"A.OnPress(False)", "A.OnClick()"}));
    up = KeyCode::None;
    down = KeyCode::W;
    EXPECT_EQ(InputFrame(), (Log{"A.OnKey(273)"}));
    down = KeyCode::Escape;
    EXPECT_EQ(InputFrame(), (Log{"A.OnKey(27)", "A.OnSelect(False)"}));
    EXPECT_EQ(UICamera::selectedObject(), nullptr);
    down = KeyCode::None;
}

TEST_F(EventSystemTest, TheListenerRunsItsCallbacksWithItsOwnObject)
{
    GameObject* a = AddWidget("A", -50.0f, 1)->gameObject();
    AddWidget("B", 50.0f, 2);
    Frame();
    UIEventListener* listener = UIEventListener::Get(a);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(UIEventListener::Get(a), listener);
    EXPECT_EQ(a->GetComponents<UIEventListener>().size(), 1u);

    static Log calls;
    calls.clear();
    using Void = UIEventListener::VoidDelegate;
    const auto first = [](zrt::Object*, GameObject* go) { calls.push_back("first " + go->name()); };
    const auto second = [](zrt::Object*, GameObject* go) { calls.push_back("second " + go->name()); };
    listener->onClick = Void::New(first);
    UIEventListener::Get(a)->onClick = Void::New(second);
    Tap(-50.0f);
    EXPECT_EQ(calls, (Log{"second A"}));

    calls.clear();
    listener->onClick = Void::Combine(listener->onClick, Void::New(first));
    listener->onDrop =
        UIEventListener::ObjectDelegate::New([](zrt::Object*, GameObject* own, GameObject* dropped)
                                             { calls.push_back(own->name() + " got " + dropped->name()); });
    Tap(-50.0f);
    EXPECT_EQ(calls, (Log{"second A", "first A"}));

    // B dragged onto A drops B there.
    calls.clear();
    Drag(50.0f, -50.0f);
    EXPECT_EQ(calls, (Log{"A got B"}));

    // An inactive object gets nothing; reactivated, its callbacks are back.
    calls.clear();
    a->SetActive(false);
    Tap(-50.0f);
    EXPECT_TRUE(calls.empty());
    a->SetActive(true);
    Frame();
    Tap(-50.0f);
    EXPECT_EQ(calls, (Log{"second A", "first A"}));
}

TEST_F(EventSystemTest, TriggersRunTheirListsOneAtATime)
{
    GameObject* a = AddWidget("A", -50.0f, 1)->gameObject();
    GameObject* b = AddWidget("B", 50.0f, 2)->gameObject();
    Frame();
    static Log calls;
    calls.clear();
    UIEventTrigger* trigger = a->AddComponent<UIEventTrigger>();
    const auto add =
        [](zrt::List<EventDelegate*>* list, EventDelegate::Callback::Function function, zrt::Object* target)
    { EventDelegate::Add(list, EventDelegate::Callback::New(function, target)); };
    add(
        trigger->onPress, [](zrt::Object*) { calls.push_back("press"); }, nullptr);
    add(
        trigger->onRelease, [](zrt::Object*) { calls.push_back("release"); }, nullptr);
    add(
        trigger->onSelect, [](zrt::Object*) { calls.push_back("select"); }, nullptr);
    // The click list messages B, whose trigger stays quiet while A's list runs.
    add(
        trigger->onClick,
        [](zrt::Object* target)
        {
            calls.push_back(UIEventTrigger::current() != nullptr
                                ? "click by " + UIEventTrigger::current()->gameObject()->name()
                                : "click");
            static_cast<GameObject*>(target)->SendMessage("OnClick");
        },
        b);
    add(
        trigger->onDragOver, [](zrt::Object*) { calls.push_back("drag over"); }, nullptr);
    UIEventTrigger* other = b->AddComponent<UIEventTrigger>();
    add(
        other->onClick, [](zrt::Object*) { calls.push_back("B click"); }, nullptr);

    Tap(-50.0f);
    EXPECT_EQ(calls, (Log{"press", "select", "release", "click by A"}));
    EXPECT_EQ(UIEventTrigger::current(), nullptr);

    // Whatever is dragged over A runs its drag-over list.
    calls.clear();
    Drag(50.0f, -50.0f);
    EXPECT_EQ(calls, (Log{"drag over"}));
}

TEST_F(EventSystemTest, ForwardingPassesOnlyTheChosenMessages)
{
    GameObject* a = AddWidget("A", -50.0f, 1)->gameObject();
    GameObject* target = GameObject::New("Target");
    target->AddComponent<EventRecorder>();
    UIForwardEvents* forward = a->AddComponent<UIForwardEvents>();
    forward->target = target;
    forward->onClick = true;
    forward->onDrop = true;
    forward->onDrag = true;
    AddWidget("B", 50.0f, 2)->gameObject()->AddComponent<UIForwardEvents>()->target = target;
    Frame();

    const Log tap = Tap(-50.0f);
    EXPECT_EQ(tap, (Log{"A.OnPress(True)", "A.OnSelect(True)", "A.OnPress(False)", "A.OnClick()",
                        "Target.OnClick()"}));

    // A's own drag is forwarded with its delta, and a drop onto A with the dragged object.
    const Log drop = Drag(50.0f, -50.0f);
    EXPECT_NE(std::find(drop.begin(), drop.end(), "Target.OnDrop(B)"), drop.end());
    Touch(1, -50.0f, ::TouchPhase::kBegan);
    InputFrame();
    Touch(1, 0.0f, ::TouchPhase::kMoved);
    const Log drag = InputFrame();
    EXPECT_NE(std::find(drag.begin(), drag.end(), "Target.OnDrag(50,0)"), drag.end());
    Touch(1, 0.0f, ::TouchPhase::kEnded);
    InputFrame();

    // Two forwards that point at each other stop after one round.
    UIForwardEvents* back = target->AddComponent<UIForwardEvents>();
    back->target = a;
    back->onClick = true;
    Recorded().clear();
    a->SendMessage("OnClick");
    EXPECT_EQ(Recorded(), (Log{"A.OnClick()", "Target.OnClick()", "A.OnClick()"}));
}
} // namespace
