#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Tests/IMGUIFixture.h"
#include "base/Math/GUIStyle.h"

#include <gtest/gtest.h>

namespace
{
class GUIControlsTest : public IMGUITest
{
protected:
    static GUIState& State() { return GetGUIState(); }

    // One OnGUI call with one button, in an event of `type` with the mouse at (x, y).
    bool Button(int64_t type, float x, float y, uint16_t character = 0)
    {
        InputEvent& event = State().GetCurrentEvent();
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        event.character = character;
        State().m_ClipState.BeginOnGUI(event);
        State().BeginOnGUI(m_Script);
        const bool clicked = IMGUI::GUIButton(State(), kButtonRect, m_Content, m_Style);
        m_Changed = State().m_Changed;
        if (!m_Script.m_IDs.empty())
            m_ButtonID = m_Script.m_IDs[0].controlID;
        State().EndOnGUI();
        State().m_ClipState.EndOnGUI(event);
        return clicked;
    }

    const Rectf kButtonRect{10.0f, 10.0f, 100.0f, 20.0f};
    ObjectGUIState m_Script;
    GUIContent m_Content;
    GUIStyle m_Style;
    int32_t m_Changed = 0;
    int32_t m_ButtonID = 0;
};

TEST_F(GUIControlsTest, AButtonClicksOnceOnTheReleaseInsideItsRect)
{
    EXPECT_FALSE(Button(kInputMouseDown, 20.0f, 15.0f));
    EXPECT_EQ(State().GetCurrentEvent().type, kInputUsed);
    EXPECT_EQ(State().m_EternalState->m_HotControl, m_ButtonID);
    EXPECT_FALSE(Button(kInputMouseDrag, 300.0f, 15.0f)) << "the hot button keeps the drag outside";
    EXPECT_EQ(State().GetCurrentEvent().type, kInputUsed);
    EXPECT_TRUE(Button(kInputMouseUp, 21.0f, 16.0f));
    EXPECT_EQ(m_Changed, 1);
    EXPECT_EQ(State().m_EternalState->m_HotControl, 0);
    EXPECT_FALSE(Button(kInputMouseUp, 21.0f, 16.0f)) << "a release without a press clicks nothing";
    EXPECT_EQ(m_Changed, 0);

    // Released outside: no click, but the button lets go of the mouse.
    Button(kInputMouseDown, 20.0f, 15.0f);
    EXPECT_FALSE(Button(kInputMouseUp, 200.0f, 15.0f));
    EXPECT_EQ(State().m_EternalState->m_HotControl, 0);
    EXPECT_EQ(State().GetCurrentEvent().type, kInputUsed);

    // A press outside is not taken.
    EXPECT_FALSE(Button(kInputMouseDown, 200.0f, 15.0f));
    EXPECT_EQ(State().GetCurrentEvent().type, kInputMouseDown);
}

TEST_F(GUIControlsTest, SpaceClicksTheButtonWithKeyboardFocusOnly)
{
    Button(kInputLayout, 0.0f, 0.0f);
    EXPECT_FALSE(Button(kInputKeyDown, 0.0f, 0.0f, 32));
    State().m_KeyboardControl = m_ButtonID;
    EXPECT_FALSE(Button(kInputKeyDown, 0.0f, 0.0f, 13));
    EXPECT_TRUE(Button(kInputKeyDown, 0.0f, 0.0f, 32));
    EXPECT_EQ(State().GetCurrentEvent().type, kInputUsed);
    EXPECT_EQ(m_Changed, 1);
}

TEST_F(GUIControlsTest, TheControlUnderTheMouseIsHoveredUnlessAnotherIsHotAndGivesItsTooltip)
{
    m_Content.tooltip = u"press me";
    State().GetCurrentEvent().type = kInputRepaint;
    State().GetCurrentEvent().mousePosition = Vector2f(15.0f, 15.0f);
    State().m_ClipState.BeginOnGUI(State().GetCurrentEvent());
    GUIStyleDrawFlags flags = DrawGUIStyleWithControlID(State(), m_Style, kButtonRect, m_Content, 5, false);
    EXPECT_TRUE(flags.isHover);
    EXPECT_FALSE(flags.isActive);
    EXPECT_EQ(State().m_MouseUsed, 1);
    ASSERT_NE(State().m_MouseTooltip, nullptr);
    EXPECT_EQ(*State().m_MouseTooltip, u"press me");

    State().m_EternalState->m_HotControl = 9;
    flags = DrawGUIStyleWithControlID(State(), m_Style, kButtonRect, m_Content, 5, false);
    EXPECT_FALSE(flags.isHover) << "another control holds the mouse";
    State().m_EternalState->m_HotControl = 5;
    flags = DrawGUIStyleWithControlID(State(), m_Style, kButtonRect, m_Content, 5, true);
    EXPECT_TRUE(flags.isHover);
    EXPECT_TRUE(flags.isActive);
    EXPECT_TRUE(flags.on);

    // Without textures every state falls back to normal.
    EXPECT_EQ(GetGUIStyleStateIndex(m_Style, State(), flags), 0);
    State().m_ClipState.EndOnGUI(State().GetCurrentEvent());
}

TEST_F(GUIControlsTest, ALabelSetsItsTooltipOnlyOnRepaintWithTheMouseOverIt)
{
    m_Content.tooltip = u"tip";
    struct Case
    {
        int64_t type;
        float x;
        bool expected;
    };
    const Case cases[] = {
        {kInputRepaint, 15.0f, true}, {kInputRepaint, 150.0f, false}, {kInputLayout, 15.0f, false}};
    for (const Case& c : cases)
    {
        InputEvent& event = State().GetCurrentEvent();
        event.type = c.type;
        event.mousePosition = Vector2f(c.x, 15.0f);
        State().m_ClipState.BeginOnGUI(event);
        State().BeginOnGUI(m_Script);
        IMGUI::GUILabel(State(), kButtonRect, m_Content, m_Style);
        EXPECT_EQ(State().m_MouseTooltip != nullptr, c.expected) << c.type << " at " << c.x;
        State().EndOnGUI();
        State().m_ClipState.EndOnGUI(event);
    }
}
} // namespace
