#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/SystemFontTable.h"
#include "Runtime/iPhone/SystemInfoIPhone.h"
#include "Runtime/iPhone/TouchScreenKeyboardIPhone.h"

#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/shell/ShellKeyboard.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

TEST(SystemInfoIPhone, FromTheSettings)
{
    SettingsTesting::Set("device.system_name", "iPhone OS");
    SettingsTesting::Set("device.system_version", "8.1");
    SettingsTesting::Set("device.architecture", "");
    EXPECT_EQ(GetSystemNameAndVersion(), "iPhone OS 8.1");
    EXPECT_EQ(GetArchitectureName(), "UNKNOWN");
    SettingsTesting::Set("device.architecture", "arm64");
    EXPECT_EQ(GetArchitectureName(), "arm64");

    // Kept while the device layer runs; the next run asks again.
    RegisterDeviceStateStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
    SettingsTesting::Set("device.physical_memory_mb", "1015");
    EXPECT_EQ(GetPhysicalMemoryMB(), 1015);
    SettingsTesting::Set("device.physical_memory_mb", "2048");
    EXPECT_EQ(GetPhysicalMemoryMB(), 1015) << "kept for the run";
    StartupDriver::Shutdown();
    RegisterDeviceStateStartup();
    ASSERT_TRUE(StartupDriver::Run(StartupLevel::Core));
    EXPECT_EQ(GetPhysicalMemoryMB(), 2048) << "a new run asks again";
    SettingsTesting::Clear();
    StartupDriver::Shutdown();
    EXPECT_GT(GetPhysicalMemoryMB(), 0) << "the kernel's answer";
    // No device has no memory: a size of 0 or less is the kernel's answer too.
    for (const char* value : {"0", "-512"})
    {
        SettingsTesting::Set("device.physical_memory_mb", value);
        Settings::Reload();
        LogCapture log;
        EXPECT_GT(GetPhysicalMemoryMB(), 0) << value;
        EXPECT_TRUE(log.Contains(LogModeError, "Setting 'device.physical_memory_mb' is")) << value;
    }
    SettingsTesting::Clear();
}

TEST(TouchScreenKeyboardIPhone, ShowsTheDeviceKeyboardAgainWithItsSettingsAndTheCurrentText)
{
    StateStepRun device(&RegisterDeviceStateStartup);
    EXPECT_FALSE(ShellKeyboardIsActive());
    HideKeyboardIOS(); // nothing to hide

    TouchScreenKeyboardIPhone keyboard("first", 4, false, true, true, false, "name");
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_EQ(keyboard.GetText(), "first");
    keyboard.SetText("second");
    keyboard.SetActive(false);
    EXPECT_FALSE(keyboard.IsActive());
    keyboard.SetActive(true);
    EXPECT_TRUE(keyboard.IsActive());
    EXPECT_EQ(keyboard.GetText(), "second");
    const ShellKeyboardSettings shown = ShellKeyboardGetSettings();
    EXPECT_EQ(shown.keyboardType, 4);
    EXPECT_TRUE(shown.multiline);
    EXPECT_TRUE(shown.secure);
    EXPECT_EQ(shown.placeholder, "name");

    ShellKeyboardFinish(true);
    EXPECT_TRUE(keyboard.IsDone());
    EXPECT_TRUE(keyboard.WasCanceled());
    keyboard.SetActive(true);
    HideKeyboardIOS();
    EXPECT_FALSE(keyboard.IsActive());
}

TEST(SystemFontTable, EntriesAreCreatedAndOverwritten)
{
    SystemFontTable table;
    AddSystemFontEntry(table, "Helvetica", 1, "Helvetica", "Bold", 2, 0x10);
    AddSystemFontEntry(table, "Helvetica", 0, "Helvetica", "Regular", 0, 0x10);
    AddSystemFontEntry(table, "Helvetica", 1, "Helvetica", "Bold Oblique", 3, 0x11);
    ASSERT_EQ(table.at("Helvetica").size(), 2u);
    EXPECT_EQ(table.at("Helvetica").begin()->first, 0);
    EXPECT_STREQ(table.at("Helvetica").at(1).styleName, "Bold Oblique");
    EXPECT_EQ(table.at("Helvetica").rbegin()->second.styleFlags, 3);
}
