#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Tests/IMGUIFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class GUIStateTest : public IMGUITest
{
protected:
    GUIState& State() { return GetGUIState(); }

    // One OnGUI call of `object` in an event of `type` asking for IDs with `hints`.
    std::vector<int32_t> RunPass(ObjectGUIState& object, int64_t type, const std::vector<int32_t>& hints,
                                 int32_t focusType = kGUIFocusNative)
    {
        State().GetCurrentEvent().type = type;
        State().BeginOnGUI(object);
        std::vector<int32_t> ids;
        for (int32_t hint : hints)
            ids.push_back(State().GetControlID(hint, focusType));
        State().EndOnGUI();
        return ids;
    }
};

TEST_F(GUIStateTest, TheSameHintsGiveTheSameIDsAndAnInsertedControlKeepsTheOthers)
{
    ObjectGUIState object;
    const std::vector<int32_t> first = RunPass(object, kInputLayout, {10, 20, 30});
    EXPECT_EQ(RunPass(object, kInputRepaint, {10, 20, 30}), first);

    // A control with a new hint after the first takes a fresh ID; the later ones keep theirs.
    const std::vector<int32_t> inserted = RunPass(object, kInputMouseDown, {10, 99, 20, 30});
    EXPECT_EQ(inserted[0], first[0]);
    EXPECT_NE(inserted[1], first[0]);
    EXPECT_NE(inserted[1], first[1]);
    EXPECT_NE(inserted[1], first[2]);
    // The new entry was appended, so the hints after it no longer match in order: the
    // search starts past the new entry and they take fresh IDs too.
    EXPECT_NE(inserted[2], first[1]);
    EXPECT_EQ(RunPass(object, kInputRepaint, {10, 99, 20, 30}), inserted);
}

TEST_F(GUIStateTest, OutsideOnGUIEveryRequestIsFreshAndUsedEventsAnswerMinusOne)
{
    const int32_t a = State().GetControlID(5, kGUIFocusNative);
    const int32_t b = State().GetControlID(5, kGUIFocusNative);
    EXPECT_EQ(b, a + 1);

    ObjectGUIState object;
    EXPECT_EQ(RunPass(object, kInputUsed, {5, 6}), (std::vector<int32_t>{-1, -1}));
    // A Used event adds no entries: the next event's IDs are fresh ones after b.
    const std::vector<int32_t> ids = RunPass(object, kInputLayout, {5});
    EXPECT_GT(ids[0], b);
}

TEST_F(GUIStateTest, BeginOnGUIResetsTheDrawingStateAndEndOnGUIFreesThePerCallStrings)
{
    ObjectGUIState object;
    State().m_Color = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    State().m_Enabled = 0;
    State().m_Changed = 1;
    State().BeginOnGUI(object);
    EXPECT_EQ(State().m_Color, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(State().m_Enabled, 1);
    EXPECT_EQ(State().m_Changed, 0);
    EXPECT_EQ(State().m_Depth, 1);
    EXPECT_EQ(State().m_OnGUIDepth, 1);
    State().SetMouseTooltip(u"tip");
    State().SetKeyboardTooltip(u"key");
    State().SetNextControlName("name");
    State().EndOnGUI();
    EXPECT_EQ(State().m_MouseTooltip, nullptr);
    EXPECT_EQ(State().m_KeyboardTooltip, nullptr);
    EXPECT_EQ(State().m_NextControlName, nullptr);
    EXPECT_EQ(State().m_ObjectGUIState, nullptr);
    EXPECT_EQ(State().m_OnGUIDepth, 0);
}

TEST_F(GUIStateTest, ThePendingControlNameGoesToTheNextNonPassiveControl)
{
    ObjectGUIState object;
    State().GetCurrentEvent().type = kInputLayout;
    State().BeginOnGUI(object);
    State().SetNextControlName("ok");
    State().GetControlID(1, kGUIFocusPassive);
    EXPECT_EQ(State().FindNamedControl("ok"), nullptr);
    const int32_t id = State().GetControlID(2, kGUIFocusKeyboard);
    const NamedControl* named = State().FindNamedControl("ok");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->controlID, id);
    EXPECT_EQ(named->windowID, -1);
    EXPECT_EQ(State().m_NextControlName, nullptr);
    State().EndOnGUI();

    // The names move to the keyboard state between dispatches and back.
    GUIKeyboardState keyboard;
    State().m_KeyboardControl = id;
    State().SaveKeyboardState(keyboard);
    EXPECT_EQ(State().FindNamedControl("ok"), nullptr);
    State().m_KeyboardControl = 0;
    State().LoadKeyboardState(keyboard);
    EXPECT_EQ(State().m_KeyboardControl, id);
    ASSERT_NE(State().FindNamedControl("ok"), nullptr);
    EXPECT_EQ(keyboard.m_NamedControls, nullptr);
}

TEST_F(GUIStateTest, KeyDownRecordsTheFocusOrderAndRectsOfFocusableControls)
{
    ObjectGUIState object;
    // Layout: IDs for three focusable controls and one native one.
    State().GetCurrentEvent().type = kInputLayout;
    State().BeginOnGUI(object);
    const Rectf rect{1.0f, 2.0f, 3.0f, 4.0f};
    const int32_t a = State().GetControlID(1, kGUIFocusKeyboard, &rect);
    State().GetControlID(2, kGUIFocusNative);
    const int32_t b = State().GetControlID(3, kGUIFocusKeyboard);
    const int32_t c = State().GetControlID(4, 5); // above Passive counts as focusable
    State().EndOnGUI();
    EXPECT_EQ(object.m_IDs[0].rect.x, -1.0f) << "rects are not kept in Layout events";

    State().m_KeyboardControl = b;
    State().GetCurrentEvent().type = kInputKeyDown;
    State().BeginOnGUI(object);
    EXPECT_EQ(State().GetControlID(1, kGUIFocusKeyboard, &rect), a);
    State().GetControlID(2, kGUIFocusNative);
    State().GetControlID(3, kGUIFocusKeyboard);
    State().GetControlID(4, 5);
    EXPECT_EQ(object.m_FirstKeyboardControl, a);
    EXPECT_EQ(object.m_PreviousKeyboardControl, a);
    EXPECT_EQ(object.m_NextKeyboardControl, c);
    EXPECT_EQ(object.m_LastKeyboardControl, c);
    EXPECT_TRUE(object.m_HasKeyboardFocus);
    EXPECT_EQ(object.m_IDs[0].rect.width, 3.0f);
    State().EndOnGUI();
}

TEST_F(GUIStateTest, TabCyclesAcrossScriptsWithWrapAround)
{
    ObjectGUIState first, second;
    first.m_FirstKeyboardControl = 1;
    first.m_LastKeyboardControl = 2;
    second.m_FirstKeyboardControl = 3;
    second.m_LastKeyboardControl = 4;
    second.m_HasKeyboardFocus = true; // on its last control: no next in it
    second.m_PreviousKeyboardControl = 3;
    const std::vector<ObjectGUIState*> both{&first, &second};

    State().CycleKeyboardFocus(both, true);
    EXPECT_EQ(State().m_KeyboardControl, 1) << "forward from the last control wraps to the first script";
    State().CycleKeyboardFocus(both, false);
    EXPECT_EQ(State().m_KeyboardControl, 3);

    second.m_HasKeyboardFocus = false;
    first.m_HasKeyboardFocus = true; // on its first control: no previous in it
    State().CycleKeyboardFocus(both, false);
    EXPECT_EQ(State().m_KeyboardControl, 4) << "backward from the first control wraps to the last script";
    first.m_HasKeyboardFocus = false;
    State().CycleKeyboardFocus(both, false);
    EXPECT_EQ(State().m_KeyboardControl, 4) << "without focus backward starts at the last script";
    State().CycleKeyboardFocus(both, true);
    EXPECT_EQ(State().m_KeyboardControl, 1);

    ObjectGUIState none;
    State().CycleKeyboardFocus({&none}, true);
    EXPECT_EQ(State().m_KeyboardControl, 0);
}
} // namespace
