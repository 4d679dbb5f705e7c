#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/Tests/IMGUIFixture.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class GUIWindowsTest : public IMGUITest
{
protected:
    static GUIState& State() { return GetGUIState(); }

    static void SetEvent(int64_t type, float x = 0.0f, float y = 0.0f)
    {
        InputEvent& event = State().GetCurrentEvent();
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.delta = Vector2f();
    }

    static Rectf Declare(int32_t id, const Rectf& rect, bool modal = false)
    {
        return IMGUI::DoWindow(State(), id, rect, nullptr, GUIContent{}, nullptr, nullptr, false, modal);
    }

    // One layout pass that declares the given windows, as the GUI manager runs it.
    static void LayoutPass(const std::vector<std::pair<int32_t, Rectf>>& windows)
    {
        SetEvent(kInputLayout);
        const bool ignoreModal = !IMGUI::HasModalWindow(State());
        IMGUI::BeginWindows(State(), true, ignoreModal);
        for (const auto& [id, rect] : windows)
            Declare(id, rect);
        State().m_ClipState.BeginOnGUI(State().GetCurrentEvent());
        IMGUI::EndWindows(State(), ignoreModal);
        State().m_ClipState.EndOnGUI(State().GetCurrentEvent());
    }

    static void Click(float x, float y)
    {
        SetEvent(kInputMouseDown, x, y);
        IMGUI::BeginWindows(State(), true, !IMGUI::HasModalWindow(State()));
    }

    static std::vector<int32_t> FrontToBack()
    {
        std::vector<int32_t> ids;
        for (const auto& window : State().m_Windows->m_Windows)
            ids.push_back(window->m_ID);
        return ids;
    }
};

const Rectf kLeft{0.0f, 0.0f, 100.0f, 100.0f};
const Rectf kRight{50.0f, 50.0f, 100.0f, 100.0f};

TEST_F(GUIWindowsTest, AClickBringsAWindowToTheFrontAndFocusesIt)
{
    LayoutPass({{1, kLeft}, {2, kRight}});
    Click(10.0f, 10.0f);
    EXPECT_EQ(FrontToBack(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(State().m_Windows->m_FocusedWindow, 1);
    Click(140.0f, 140.0f);
    EXPECT_EQ(FrontToBack(), (std::vector<int32_t>{2, 1})) << "the window behind comes to the front";
    EXPECT_EQ(IMGUI::GetFocusedWindow(State())->m_ID, 2);
    Click(60.0f, 60.0f);
    EXPECT_EQ(State().m_Windows->m_FocusedWindow, 2) << "where both overlap the front one takes the click";
    Click(300.0f, 300.0f);
    EXPECT_EQ(State().m_Windows->m_FocusedWindow, -1);
    EXPECT_EQ(IMGUI::GetFocusedWindow(State()), nullptr);
}

TEST_F(GUIWindowsTest, ALayoutPassDropsUndeclaredWindowsAndTheirFocus)
{
    LayoutPass({{1, kLeft}, {2, kRight}});
    Click(140.0f, 140.0f);
    ASSERT_EQ(State().m_Windows->m_FocusedWindow, 2);
    LayoutPass({{1, kLeft}, {1, kRight}});
    EXPECT_EQ(FrontToBack(), (std::vector<int32_t>{1})) << "one window per ID";
    EXPECT_EQ(State().m_Windows->m_FocusedWindow, -1);
    EXPECT_EQ(IMGUI::GetWindowRect(State(), 1).x, kRight.x);
    EXPECT_EQ(IMGUI::GetWindowRect(State(), 2).width, 0.0f);
}

TEST_F(GUIWindowsTest, AMovedRectSurvivesOneDeclaration)
{
    LayoutPass({{1, kLeft}});
    const Rectf moved{5.0f, 6.0f, 7.0f, 8.0f};
    IMGUI::MoveWindow(State(), 1, moved);
    IMGUI::MoveWindow(State(), 9, moved); // no such window: nothing
    EXPECT_EQ(Declare(1, kRight).x, moved.x);
    EXPECT_EQ(Declare(1, kRight).x, kRight.x);
}

TEST_F(GUIWindowsTest, AModalWindowSwallowsClicksOutsideIt)
{
    LayoutPass({{1, kLeft}});
    Declare(5, Rectf{200.0f, 200.0f, 50.0f, 50.0f}, true);
    ASSERT_TRUE(IMGUI::HasModalWindow(State()));
    Click(10.0f, 10.0f);
    EXPECT_EQ(State().GetCurrentEvent().type, kInputIgnore) << "the listeners below see nothing";
    EXPECT_EQ(State().m_Windows->m_FocusedWindow, 5);

    LogCapture log;
    Declare(6, kLeft, true);
    EXPECT_TRUE(log.Contains(LogModeError, "You cannot show two modal windows at once"));
    EXPECT_EQ(State().m_Windows->FindWindow(6), nullptr);
    Declare(1, kLeft, true);
    EXPECT_TRUE(log.Contains(LogModeError, "Attempting to show modal windows at once"));
    EXPECT_EQ(FrontToBack(), (std::vector<int32_t>{1})) << "the newer declaration stays non-modal";

    // A layout pass in which the modal window is not declared drops it.
    SetEvent(kInputLayout);
    IMGUI::BeginWindows(State(), true, false);
    Declare(1, kLeft);
    State().m_ClipState.BeginOnGUI(State().GetCurrentEvent());
    IMGUI::EndWindows(State(), false);
    State().m_ClipState.EndOnGUI(State().GetCurrentEvent());
    EXPECT_FALSE(IMGUI::HasModalWindow(State()));
}

TEST_F(GUIWindowsTest, TheWindowStateMovesWithTheKeyboardState)
{
    LayoutPass({{1, kLeft}});
    GUIKeyboardState keyboard;
    State().SaveKeyboardState(keyboard);
    EXPECT_EQ(State().m_Windows, nullptr);
    EXPECT_EQ(IMGUI::GetWindowRect(State(), 1).width, 0.0f);
    State().LoadKeyboardState(keyboard);
    EXPECT_EQ(IMGUI::GetWindowRect(State(), 1).width, kLeft.width);
    EXPECT_EQ(keyboard.m_Windows, nullptr);
}
} // namespace
