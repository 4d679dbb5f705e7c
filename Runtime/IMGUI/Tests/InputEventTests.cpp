#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "Runtime/IMGUI/Tests/IMGUIFixture.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
InputEvent MakeEvent(int64_t type, float x = 0.0f)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, 0.0f);
    return event;
}

TEST(InputEventQueue, QueuesCopiesDropsIgnoreAndKeepsOrderOnRemoval)
{
    InputEventQueue queue;
    queue.QueueEvent(MakeEvent(kInputIgnore));
    EXPECT_EQ(queue.GetCount(), 0);

    for (float x : {1.0f, 2.0f, 3.0f})
        queue.QueueEvent(MakeEvent(kInputMouseDown, x));
    queue.RemoveEvent(1);
    ASSERT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.GetEvent(0).mousePosition.x, 1.0f);
    EXPECT_EQ(queue.GetEvent(1).mousePosition.x, 3.0f);

    InputEvent out;
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.mousePosition.x, 1.0f);
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.mousePosition.x, 3.0f);

    // An empty queue leaves the out event as it was.
    out.type = kInputKeyUp;
    EXPECT_FALSE(queue.PopEvent(out));
    EXPECT_EQ(out.type, kInputKeyUp);
    EXPECT_EQ(out.mousePosition.x, 3.0f);
}

TEST(InputEventQueue, TheFrameEndDropsWhatIsLeftThroughTheStartUpsHook)
{
    Zemra::RegisterIMGUIStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
    ASSERT_NE(GetInputEventQueuePtr(), nullptr);
    ASSERT_NE(GetGUIStatePtr(), nullptr);
    GetInputEventQueue().QueueEvent(MakeEvent(kInputMouseUp));
    GetInputEventQueue().QueueEvent(MakeEvent(kInputKeyDown));
    FrameHooks::RunStage(FrameStage::InputEventQueueEnd);
    EXPECT_EQ(GetInputEventQueue().GetCount(), 0);
    StartupDriver::Shutdown();
    EXPECT_EQ(GetInputEventQueuePtr(), nullptr);
    EXPECT_EQ(GetGUIStatePtr(), nullptr);
}

TEST(InputEvent, CopiesOwnTheirCommandName)
{
    auto* original = new InputEvent(MakeEvent(kInputExecuteCommand, 4.0f));
    original->SetCommandName("Copy");
    InputEvent copy(*original);
    InputEvent assigned;
    assigned.SetCommandName("Paste");
    assigned = *original;
    delete original;
    ASSERT_NE(copy.commandName, nullptr);
    EXPECT_STREQ(copy.commandName, "Copy");
    EXPECT_STREQ(assigned.commandName, "Copy");
    EXPECT_NE(copy.commandName, assigned.commandName);
    EXPECT_EQ(assigned.mousePosition.x, 4.0f);
    EXPECT_EQ(assigned.type, kInputExecuteCommand);

    InputEvent plain;
    assigned = plain;
    EXPECT_EQ(assigned.commandName, nullptr);
    EXPECT_EQ(assigned.type, kInputIgnore);
}

class InputEventTypeFilter : public IMGUITest
{
};

TEST_F(InputEventTypeFilter, ScriptsSeeTheTypeFilteredByEnabledAndClip)
{
    struct Case
    {
        int64_t type;
        int32_t enabled;
        int32_t insideClip;
        int64_t expected;
    };
    const Case cases[] = {
        {kInputRepaint, 0, -1, kInputRepaint},    {kInputLayout, 0, -1, kInputLayout},
        {kInputUsed, 0, -1, kInputUsed},          {kInputMouseDown, 0, -1, kInputIgnore},
        {kInputKeyDown, 0, -1, kInputIgnore},     {kInputMouseDown, 1, 0, kInputIgnore},
        {kInputMouseUp, 1, 0, kInputIgnore},      {kInputDragPerform, 1, 0, kInputIgnore},
        {kInputDragUpdated, 1, 0, kInputIgnore},  {kInputKeyDown, 1, 0, kInputKeyDown},
        {kInputMouseDrag, 1, 0, kInputMouseDrag}, {kInputMouseDown, 1, -1, kInputMouseDown},
    };
    GUIState& state = GetGUIState();
    for (const Case& c : cases)
    {
        state.m_Enabled = c.enabled;
        state.m_ClipState.m_InsideClip = c.insideClip;
        EXPECT_EQ(MakeEvent(c.type).GetTypeForCurrentState(state), c.expected)
            << "type " << c.type << " enabled " << c.enabled << " inside " << c.insideClip;
    }
}

TEST_F(InputEventTypeFilter, WhileAControlIsHotOnlyItOrTheKeyboardControlSeesEventsOutsideTheClip)
{
    GUIState& state = GetGUIState();
    state.m_EternalState->m_HotControl = 7;
    state.m_KeyboardControl = 9;
    state.m_ClipState.m_InsideClip = 0;
    struct Case
    {
        int64_t type;
        int32_t control;
        int32_t enabled;
        int64_t expected;
    };
    const Case cases[] = {
        {kInputMouseDrag, 7, 1, kInputMouseDrag},
        {kInputMouseDrag, 8, 1, kInputIgnore},
        {kInputMouseDrag, 9, 1, kInputIgnore},
        {kInputKeyDown, 9, 1, kInputKeyDown},
        {kInputScrollWheel, 7, 1, kInputScrollWheel},
        {kInputKeyUp, 8, 1, kInputIgnore},
        {kInputMouseDrag, 7, 0, kInputIgnore},
        {kInputKeyDown, 9, 0, kInputIgnore},
        // Repaint and later types pass whatever the state.
        {kInputRepaint, 8, 0, kInputRepaint},
        {kInputDragPerform, 8, 0, kInputDragPerform},
    };
    for (const Case& c : cases)
    {
        state.m_Enabled = c.enabled;
        EXPECT_EQ(MakeEvent(c.type).GetTypeForControl(state, c.control), c.expected)
            << "type " << c.type << " control " << c.control << " enabled " << c.enabled;
    }
    state.m_ClipState.m_InsideClip = -1;
    state.m_Enabled = 1;
    EXPECT_EQ(MakeEvent(kInputMouseDown).GetTypeForControl(state, 8), kInputMouseDown);
    // Without a hot control the control sees what scripts see.
    state.m_EternalState->m_HotControl = 0;
    state.m_ClipState.m_InsideClip = 0;
    EXPECT_EQ(MakeEvent(kInputMouseDown).GetTypeForControl(state, 7), kInputIgnore);
}
} // namespace
