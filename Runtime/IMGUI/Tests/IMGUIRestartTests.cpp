#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/IMGUI/IMGUIStartup.h"
#include "Runtime/IMGUI/InputEventQueue.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

namespace
{
MonoBehaviour* NoDialog()
{
    return nullptr;
}
} // namespace

// What one run of the immediate GUI leaves (a clip rectangle, a default font, a hot control, a
// queued event, the dialog slot) is gone when it starts again.
TEST(IMGUIRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        Zemra::RegisterIMGUIStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        const Rectf& clip = GetGUIClipRect();
        EXPECT_EQ(clip.x, 0.0f);
        EXPECT_EQ(clip.width, 1.0f);
        EXPECT_EQ(GetDefaultGUIFont(), 0);
        EXPECT_EQ(GetGUIState().m_EternalState->m_HotControl, 0);
        EXPECT_EQ(GetInputEventQueue().GetCount(), 0);
        EXPECT_FALSE(HasUserAuthorizationDialogUpdater());

        SetGUIClipRect(Rectf{5.0f, 6.0f, 70.0f, 80.0f});
        EXPECT_EQ(GetGUIClipRect().width, 70.0f);
        SetDefaultGUIFont(42);
        EXPECT_EQ(GetDefaultGUIFont(), 42);
        GetGUIState().m_EternalState->m_HotControl = 9;
        InputEvent event;
        event.type = kInputKeyDown;
        GetInputEventQueue().QueueEvent(event);
        SetUserAuthorizationDialogUpdater(&NoDialog);
        EXPECT_TRUE(HasUserAuthorizationDialogUpdater());

        StartupDriver::Shutdown();
        EXPECT_EQ(GetGUIStatePtr(), nullptr);
        EXPECT_EQ(GetGUIManagerPtr(), nullptr);
        EXPECT_EQ(GetDefaultGUIFont(), 0);
        EXPECT_FALSE(HasUserAuthorizationDialogUpdater());
    }
}
