#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "base/Math/GUIStyle.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/script-bridge/MonoTestFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace GUITestImage
{
// Records each OnGUI call as "<game object>:<event type>" and runs the test's hook.
class GUIListener : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(GUIListener, EngineImage::MonoBehaviour)
public:
    void OnGUI();

    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    static std::function<void(const std::string& name, GUIState& state)>& Hook()
    {
        static std::function<void(const std::string&, GUIState&)> hook;
        return hook;
    }
};

void GUIListener::OnGUI()
{
    auto* native = static_cast<::Object*>(GetCachedPtrFromScriptingWrapper(this));
    const std::string name = native != nullptr ? native->GetName() : "?";
    GUIState& state = GetGUIState();
    Calls().push_back(name + ":" + std::to_string(state.GetCurrentEvent().type));
    if (Hook())
        Hook()(name, state);
}
} // namespace GUITestImage

ZRT_BEGIN_CLASS(GUITestImage::GUIListener, zrt::kGameAssemblyName, "")
    ZRT_METHOD(OnGUI);
ZRT_END_CLASS()

namespace
{
using GUITestImage::GUIListener;

class GUIManagerTest : public MonoTest
{
protected:
    void SetUp() override
    {
        Zemra::RegisterIMGUIStartup();
        MonoTest::SetUp();
        zrt::RegisterClasses<GUIListener>();
        LoadMonoManager();
        GUIListener::Calls().clear();
        GUIListener::Hook() = nullptr;
    }
    void TearDown() override
    {
        GUIListener::Hook() = nullptr;
        MonoTest::TearDown();
    }

    static MonoBehaviour* AddListener(const char* name)
    {
        Zemra::GameObject* gameObject = Zemra::CreateGameObjectWithHideFlags(name, true, 0, {"Transform"});
        std::string error;
        Zemra::Component* component =
            Zemra::AddComponent(*gameObject, ClassID(MonoBehaviour), zrt::ClassOf<GUIListener>(), error);
        EXPECT_EQ(error, "");
        return static_cast<MonoBehaviour*>(component);
    }

    static InputEvent Event(int64_t type, float x = 0.0f)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, 0.0f);
        return event;
    }

    static std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        calls.swap(GUIListener::Calls());
        return calls;
    }
};

TEST_F(GUIManagerTest, WithoutListenersNothingIsCalledAndTheMouseIsNotUsed)
{
    InputEvent event = Event(kInputMouseDown);
    GetGUIManager().DoGUIEvent(event, true);
    EXPECT_FALSE(GetGUIManager().GetMouseUsed());
    EXPECT_EQ(event.type, kInputMouseDown);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(GUIManagerTest, QueuedEventsGetALayoutPassEachAndOnlyUnusedOnesStayQueued)
{
    AddListener("a");
    // The listener uses key events.
    GUIListener::Hook() = [](const std::string&, GUIState& state)
    {
        if (state.GetCurrentEvent().type == kInputKeyDown)
            state.GetCurrentEvent().type = kInputUsed;
    };
    InputEventQueue& queue = GetInputEventQueue();
    queue.QueueEvent(Event(kInputMouseDown, 1.0f));
    queue.QueueEvent(Event(kInputKeyDown, 2.0f));
    queue.QueueEvent(Event(kInputMouseMove, 3.0f));
    queue.QueueEvent(Event(kInputMouseUp, 4.0f));
    FrameHooks::RunStage(FrameStage::GUIEvents);

    const std::string layout = ":" + std::to_string(kInputLayout);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"a" + layout, "a:0", "a" + layout, "a:4", "a" + layout, "a:1"}))
        << "MouseMove is never dispatched";
    ASSERT_EQ(queue.GetCount(), 3);
    EXPECT_EQ(queue.GetEvent(0).mousePosition.x, 1.0f);
    EXPECT_EQ(queue.GetEvent(1).mousePosition.x, 3.0f);
    EXPECT_EQ(queue.GetEvent(2).mousePosition.x, 4.0f);

    // The repaint is made from the frame's newest event; the frame end empties the queue.
    FrameHooks::RunStage(FrameStage::GUIRepaint);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a" + layout, "a:7"}));
    EXPECT_EQ(GetGUIManager().GetLastEvent().mousePosition.x, 4.0f);
    FrameHooks::RunStage(FrameStage::InputEventQueueEnd);
    EXPECT_EQ(queue.GetCount(), 0);
}

TEST_F(GUIManagerTest, EqualDepthsTakeInputInAddingOrderAndRepaintInReverse)
{
    AddListener("a");
    AddListener("b");
    InputEvent down = Event(kInputMouseDown);
    GetGUIManager().DoGUIEvent(down, true);
    InputEvent repaint = Event(kInputRepaint);
    GetGUIManager().DoGUIEvent(repaint, false);
    const std::string layout = ":" + std::to_string(kInputLayout);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a" + layout, "b" + layout, "a:0", "b:0", "a" + layout,
                                                     "b" + layout, "b:7", "a:7"}));

    // Once an input event is used the later listeners do not see it, and the caller sees Used.
    GUIListener::Hook() = [](const std::string& name, GUIState& state)
    {
        if (name == "a" && state.GetCurrentEvent().type == kInputMouseDown)
            state.GetCurrentEvent().type = kInputUsed;
    };
    InputEvent second = Event(kInputMouseDown);
    GetGUIManager().DoGUIEvent(second, true);
    EXPECT_EQ(second.type, kInputUsed);
    EXPECT_TRUE(GetGUIManager().GetMouseUsed());
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a" + layout, "b" + layout, "a:0"}));
}

namespace
{
MonoBehaviour* g_Dialog = nullptr;
MonoBehaviour* PendingDialog()
{
    return g_Dialog;
}
} // namespace

TEST_F(GUIManagerTest, WhileAnAuthorizationDialogIsUpItAloneGetsTheEvents)
{
    AddListener("a");
    g_Dialog = AddListener("dialog");
    SetUserAuthorizationDialogUpdater(&PendingDialog);
    const std::string layout = ":" + std::to_string(kInputLayout);
    InputEvent down = Event(kInputMouseDown);
    GetGUIManager().DoGUIEvent(down, true);
    InputEvent repaint = Event(kInputRepaint);
    GetGUIManager().DoGUIEvent(repaint, false);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"dialog" + layout, "dialog:0", "dialog" + layout, "dialog:7"}));

    // Answered, the dialog is gone and the listeners get the events again.
    g_Dialog = nullptr;
    InputEvent again = Event(kInputMouseDown);
    GetGUIManager().DoGUIEvent(again, true);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a" + layout, "dialog" + layout, "a:0", "dialog:0"}));
    SetUserAuthorizationDialogUpdater(nullptr);
}

TEST_F(GUIManagerTest, TabMovesKeyboardFocusAndAnUnusedClickClearsIt)
{
    AddListener("a");
    AddListener("b");
    std::vector<int32_t> ids;
    // Each listener has two keyboard-focusable controls.
    GUIListener::Hook() = [&ids](const std::string&, GUIState& state)
    {
        for (int32_t hint : {1, 2})
        {
            const int32_t id = state.GetControlID(hint, kGUIFocusKeyboard);
            if (state.GetCurrentEvent().type == kInputLayout && ids.size() < 4)
                ids.push_back(id);
        }
    };
    auto tab = [](int32_t modifiers)
    {
        InputEvent event = Event(kInputKeyDown);
        event.character = 9;
        event.modifiers = modifiers;
        GetGUIManager().DoGUIEvent(event, true);
        return event.type;
    };
    tab(0);
    ASSERT_EQ(ids.size(), 4u);
    GUIState& state = GetGUIState();
    auto keyboardControl = [&]()
    {
        InputEvent none = Event(kInputIgnore);
        GetGUIManager().DoGUIEvent(none, true);
        return state.m_KeyboardControl;
    };
    EXPECT_EQ(keyboardControl(), ids[0]);
    tab(0);
    EXPECT_EQ(keyboardControl(), ids[1]);
    tab(0);
    EXPECT_EQ(keyboardControl(), ids[2]) << "forward crosses into the next listener";
    tab(kInputModifierShift);
    EXPECT_EQ(keyboardControl(), ids[1]);

    // A used Tab moves nothing.
    GUIListener::Hook() = [](const std::string&, GUIState& s)
    {
        if (s.GetCurrentEvent().type == kInputKeyDown)
            s.GetCurrentEvent().type = kInputUsed;
    };
    EXPECT_EQ(tab(0), kInputUsed);
    EXPECT_EQ(keyboardControl(), ids[1]);

    GUIListener::Hook() = nullptr;
    InputEvent click = Event(kInputMouseDown);
    GetGUIManager().DoGUIEvent(click, true);
    EXPECT_EQ(keyboardControl(), 0);
}

TEST_F(GUIManagerTest, AnExceptionInOnGUIIsLoggedAndTheGUIStateIsLeftClean)
{
    AddListener("a");
    GUIListener::Hook() = [](const std::string&, GUIState& state)
    {
        if (state.GetCurrentEvent().type == kInputMouseDown)
            zrt::RaiseInvalidOperationException("broken GUI");
    };
    LogCapture log;
    InputEvent down = Event(kInputMouseDown);
    GetGUIManager().DoGUIEvent(down, true);
    EXPECT_TRUE(log.ContainsText("broken GUI"));
    EXPECT_EQ(down.type, kInputMouseDown);
    EXPECT_EQ(GetGUIState().m_OnGUIDepth, 0);
    EXPECT_EQ(GetGUIState().m_ObjectGUIState, nullptr);
    EXPECT_EQ(GetGUIState().m_ClipState.GetCount(), 0);
}

TEST_F(GUIManagerTest, ADisabledListenerLeavesTheDispatch)
{
    MonoBehaviour* a = AddListener("a");
    AddListener("b");
    a->SetEnabled(false);
    InputEvent down = Event(kInputMouseDown);
    GetGUIManager().DoGUIEvent(down, true);
    const std::string layout = ":" + std::to_string(kInputLayout);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"b" + layout, "b:0"}));
    a->SetEnabled(true);
    GetGUIManager().DoGUIEvent(down, true);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"b" + layout, "a" + layout, "b:0", "a:0"}))
        << "an enabled behaviour joins at the end";
}

// An OnGUI may destroy a game object at once, its own or another listener's: the pass goes on
// without the behaviours that went, in the layout pass and in the dispatch.
TEST_F(GUIManagerTest, AListenerDestroyedByAnotherOnGUILeavesThePassAtOnce)
{
    struct Case
    {
        const char* destroyer;
        int64_t when; // the event type whose call destroys
        const char* victim;
        std::vector<std::string> calls; // of the mouse-down event
    };
    const std::string layout = ":" + std::to_string(kInputLayout);
    const Case cases[] = {
        {"a", kInputLayout, "b", {"a" + layout, "c" + layout, "a:0", "c:0"}},
        {"a", kInputMouseDown, "b", {"a" + layout, "b" + layout, "c" + layout, "a:0", "c:0"}},
        {"b", kInputLayout, "b", {"a" + layout, "b" + layout, "c" + layout, "a:0", "c:0"}},
        {"b", kInputMouseDown, "b", {"a" + layout, "b" + layout, "c" + layout, "a:0", "b:0", "c:0"}},
    };
    for (const Case& c : cases)
    {
        MonoBehaviour* listeners[3] = {AddListener("a"), AddListener("b"), AddListener("c")};
        Zemra::GameObject* victim = listeners[std::string(c.victim) == "a"   ? 0
                                              : std::string(c.victim) == "b" ? 1
                                                                             : 2]
                                        ->GetGameObjectPtr();
        GUIListener::Hook() = [&c, victim, done = false](const std::string& name, GUIState& state) mutable
        {
            if (!done && name == c.destroyer && state.GetCurrentEvent().type == c.when)
            {
                done = true;
                Zemra::DestroyObjectHighLevel(victim);
            }
        };
        InputEvent down = Event(kInputMouseDown);
        GetGUIManager().DoGUIEvent(down, true);
        GUIListener::Hook() = nullptr;
        EXPECT_EQ(TakeCalls(), c.calls) << c.destroyer << " destroying " << c.victim << " at " << c.when;
        InputEvent again = Event(kInputMouseDown);
        GetGUIManager().DoGUIEvent(again, true);
        EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"a" + layout, "c" + layout, "a:0", "c:0"}));
        for (MonoBehaviour* listener : {listeners[0], listeners[2]})
            Zemra::DestroyObjectHighLevel(listener->GetGameObjectPtr());
    }
}

template <class Signature> zrt::BoundInternalCall<Signature> Call(const char* name)
{
    return zrt::ResolveInternalCall<Signature>(name);
}

TEST_F(GUIManagerTest, StyleCallsReachTheNativeStyleAndRefuseIndexesOutOfRange)
{
    RegisterEngineInternalCalls();
    ::GUIStyle native;
    auto* style = zrt::New<EngineImage::GUIStyle>();
    style->m_Ptr = &native;
    auto offsetPtr = Call<void*(zrt::Object*, int32_t)>("ZemraEngine.GUIStyle::GetRectOffsetPtr");
    ASSERT_TRUE(offsetPtr);
    const void* expected[] = {&native.m_Border, &native.m_Margin, &native.m_Padding, &native.m_Overflow};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(offsetPtr(style, i), expected[i]) << i;
    EXPECT_EQ(offsetPtr(style, 4), nullptr);
    EXPECT_EQ(offsetPtr(style, -1), nullptr);

    auto statePtr = Call<void*(zrt::Object*, int32_t)>("ZemraEngine.GUIStyle::GetStyleStatePtr");
    EXPECT_EQ(statePtr(style, 5), &native.m_States[5]);
    EXPECT_EQ(statePtr(style, 8), nullptr);
    auto* state = zrt::New<EngineImage::GUIStyle>(); // any wrapper with a native pointer first
    state->m_Ptr = static_cast<::GUIStyle*>(statePtr(style, 5));
    const ColorRGBAf red{1.0f, 0.0f, 0.0f, 1.0f};
    Call<void(zrt::Object*, const ColorRGBAf*)>("ZemraEngine.GUIStyleState::INTERNAL_set_textColor")(state,
                                                                                                     &red);
    EXPECT_EQ(native.m_States[5].m_TextColor.value, red);

    Call<void(zrt::Object*, int32_t)>("ZemraEngine.GUIStyle::set_stretchHeight")(style, 7);
    EXPECT_TRUE(native.m_StretchHeight);
    Call<void(zrt::Object*, zrt::String*)>("ZemraEngine.GUIStyle::set_name")(style, zrt::String::New("box"));
    EXPECT_EQ(native.m_Name, "box");
    style->m_Ptr = nullptr;
    state->m_Ptr = nullptr;
}

TEST_F(GUIManagerTest, MeasuringCallsAnswerThroughTheirOutValues)
{
    RegisterEngineInternalCalls();
    ::GUIStyle native;
    native.m_FixedWidth = 70.0f;
    native.m_FixedHeight = 25.0f;
    native.m_ImagePosition = 2; // image only: no text to lay out
    LogCapture log;
    zrt::Object* content = nullptr; // measured as an empty content
    Vector2f size;
    Call<void(void*, zrt::Object*, Vector2f*)>("ZemraEngine.GUIStyle::Internal_CalcSize")(&native, content,
                                                                                          &size);
    EXPECT_EQ(size.x, 70.0f);
    EXPECT_EQ(size.y, 25.0f);
    EXPECT_EQ(Call<float(void*, zrt::Object*, float)>("ZemraEngine.GUIStyle::Internal_CalcHeight")(
                  &native, content, 300.0f),
              25.0f);
    float minWidth = 0.0f, maxWidth = 0.0f;
    Call<void(void*, zrt::Object*, float*, float*)>("ZemraEngine.GUIStyle::Internal_CalcMinMaxWidth")(
        &native, content, &minWidth, &maxWidth);
    EXPECT_EQ(minWidth, 70.0f);
    EXPECT_EQ(maxWidth, 70.0f);
    const Rectf position{1.0f, 2.0f, 30.0f, 40.0f};
    Vector2f cursor{9.0f, 9.0f};
    Call<void(void*, const Rectf*, zrt::Object*, int32_t, Vector2f*)>(
        "ZemraEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition")(&native, &position, content, 3,
                                                                               &cursor);
    EXPECT_EQ(cursor.x, 0.0f);
    EXPECT_EQ(cursor.y, 0.0f);
    EXPECT_EQ(Call<float(void*)>("ZemraEngine.GUIStyle::Internal_GetLineHeight")(&native), 0.0f);
    EXPECT_TRUE(log.Contains(LogModeLog, "Couldn't load default font or font material!"));
}

TEST_F(GUIManagerTest, WindowCallsDeclareMoveAndReadWindowsOfTheGUIState)
{
    RegisterEngineInternalCalls();
    const Rectf rect{1.0f, 2.0f, 30.0f, 40.0f};
    LogCapture log;
    const Rectf declared =
        Call<Rectf(int32_t, const Rectf*, zrt::Object*, zrt::Object*, zrt::Object*, zrt::Object*, int32_t)>(
            "ZemraEngine.GUI::INTERNAL_CALL_DoWindow")(7, &rect, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(declared.width, 30.0f);
    EXPECT_TRUE(log.Contains(LogModeWarning, "GUIContent is null. Use GUIContent.none."));
    const Rectf moved{5.0f, 5.0f, 5.0f, 5.0f};
    Call<void(int32_t, const Rectf*)>("ZemraEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow")(
        7, &moved);
    auto getRect = Call<Rectf(int32_t)>("ZemraEngine.GUILayoutUtility::Internal_GetWindowRect");
    EXPECT_EQ(getRect(7).x, 5.0f);
    EXPECT_EQ(getRect(8).width, 0.0f);
}
} // namespace
