#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/UIStartup.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

namespace
{
void CountWillRender() {}
} // namespace

// What one run of the UI area leaves (a replaced will-render call) is gone when it starts again.
TEST(UIRestartTest, StartingAgainFindsNothingOfTheFirstRun)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RegisterObjectModelStartup();
        Zemra::RegisterGameCodeStartup();
        Zemra::RegisterUIStartup();
        ASSERT_TRUE(StartupDriver::Run(StartupLevel::GameCode));
        Zemra::UI::CanvasManager* area = Zemra::UI::GetCanvasManager();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->willRenderCanvases, nullptr);
        EXPECT_EQ(area->defaultMaterial, 0);
        EXPECT_TRUE(area->GetCanvases().empty());
        Zemra::UI::SetWillRenderCanvasesFunction(&CountWillRender);
        EXPECT_EQ(area->willRenderCanvases, &CountWillRender);
        StartupDriver::Shutdown();
        EXPECT_EQ(Zemra::UI::GetCanvasManager(), nullptr);
    }
}
