// What one run of the shell keeps (touches, key and pointer reports, the keyboard, the clipboard,
// the idle timer switch, the permission prompt, the captures and their frame handler) ends with
// it: each start finds a shell just started, and outside a run nothing is kept.

#include "platform/shell/CameraCapture.h"
#include "platform/shell/ShellAuthorization.h"
#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellDevice.h"
#include "platform/shell/ShellKeyboard.h"
#include "platform/shell/ShellPointerAndKeys.h"
#include "platform/shell/ShellState.h"
#include "platform/shell/ShellTouches.h"

#include "testing/SettingOverrides.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
void IgnoreFrame(const void*, void*, intptr_t) {}

bool CaptureIsPumped()
{
    // A capture made in an earlier run and never stopped would be pumped here.
    const ShellState* shell = GetShellState();
    return shell != nullptr && !shell->captures.empty();
}

std::vector<CameraCaptureController*> gMade;

void MakeCapture()
{
    SettingsTesting::Set("camera.source", "pattern");
    // Not stopped in its run: the run's end forgets it (its owner still stops it, below).
    if (CameraCaptureController* capture = ZemraCameraCaptureInit(0, 8, 8, 30, nullptr))
        gMade.push_back(capture);
    SettingsTesting::Clear();
}

const StateSlot kShellSlots[] = {
    {"touch table",
     []
     {
         ShellTouchEvent touch;
         touch.touchKey = 1;
         ReportShellTouchEvent(touch);
     },
     [] { return !GetShellTouches().empty(); }},
    {"key reports", [] { ReportShellKeyEvent(kShellBackKeyCode, true); },
     []
     {
         const ShellState* shell = GetShellState();
         return shell != nullptr && !shell->pending.keys.empty();
     }},
    {"keyboard", [] { ShellKeyboardShow("typed", ShellKeyboardSettings()); },
     [] { return ShellKeyboardExists() || !ShellKeyboardGetText().empty(); }},
    {"clipboard", [] { ShellClipboardSetText("copied"); }, [] { return !ShellClipboardGetText().empty(); }},
    {"idle timer", [] { SetShellIdleTimerDisabled(true); }, [] { return IsShellIdleTimerDisabled(); }},
    {"permission prompt", [] { RequestShellAuthorization(1); }, [] { return IsShellAuthorizationPending(); }},
    {"capture frame handler", [] { SetCameraCaptureFrameHandler(&IgnoreFrame); },
     []
     {
         const ShellState* shell = GetShellState();
         return shell != nullptr && shell->captureFrameHandler != nullptr;
     }},
    {"captures", &MakeCapture, &CaptureIsPumped},
};
} // namespace

TEST(ShellStateTest, EachStartFindsTheShellJustStartedAndNothingIsKeptOutsideARun)
{
    ExpectSlotsEndWithEachRun(&RegisterShellStartup, kShellSlots);
    EXPECT_EQ(GetShellState(), nullptr);
    EXPECT_TRUE(TakeShellPointerAndKeys().keys.empty());
    EXPECT_EQ(gMade.size(), 2u) << "a capture is made in each run and none outside";
    for (CameraCaptureController* capture : gMade)
        ZemraCameraCaptureStop(capture);
    gMade.clear();
}
