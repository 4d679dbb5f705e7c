#include "platform/shell/FrameInterval.h"
#include "platform/shell/ShellDevice.h"

#include "Runtime/Utilities/Settings.h"

#include <gtest/gtest.h>

TEST(FrameInterval, IntegerPartOfSixtyOverTheClampedRate)
{
    const struct
    {
        int rate;
        int interval;
    } cases[] = {{-5, 2}, {0, 2},  {1, 60}, {7, 8},  {25, 2}, {30, 2},
                 {31, 1}, {45, 1}, {60, 1}, {61, 1}, {240, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(GetFrameIntervalForTargetFrameRate(c.rate), c.interval) << c.rate;
}

TEST(ShellDevice, FactsComeFromTheSettings)
{
    Settings::SetOverrideForTests("device.system_name", "iPhone OS");
    Settings::SetOverrideForTests("device.system_version", "8.1");
    Settings::SetOverrideForTests("device.model", "iPhone6,1");
    Settings::SetOverrideForTests("device.dpi", "326");
    EXPECT_EQ(GetShellSystemName(), "iPhone OS");
    EXPECT_EQ(GetShellSystemVersion(), "8.1");
    EXPECT_EQ(GetShellDeviceModel(), "iPhone6,1");
    EXPECT_FLOAT_EQ(GetShellScreenDPI(), 326.0f);
    Settings::SetOverrideForTests("device.dpi", "lots");
    EXPECT_FLOAT_EQ(GetShellScreenDPI(), 96.0f);
    Settings::ClearOverridesForTests();
    EXPECT_FALSE(GetShellSystemName().empty());
}
