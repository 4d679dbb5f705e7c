#pragma once
// What the device shell keeps while it runs: the touch table, the reports of keys, pointer and
// wheel since the last take, the on-screen keyboard, the clipboard's text, the idle timer
// switch, the permission prompt in wait, the camera captures made and their frame handler. One
// object that the shell's start-up step ("shell state", core level) makes and its clean-up
// ends, so a second start finds nothing of the first. Outside a run the shell keeps nothing:
// reports are dropped, and every question has the answer of a shell just started. Main thread
// only, but for the clipboard (any thread, under its lock).

#include "base/Threads/Mutex.h"
#include "platform/shell/CameraCapture.h"
#include "platform/shell/ShellKeyboard.h"
#include "platform/shell/ShellPointerAndKeys.h"
#include "platform/shell/ShellStartup.h"
#include "platform/shell/ShellTouches.h"

#include <cstdint>
#include <string>
#include <vector>

struct ShellKeyboardState
{
    bool exists = false;
    bool active = false;
    bool done = false;
    bool canceled = false;
    bool inputHidden = false;
    uint64_t shows = 0; // times it was shown in this run
    std::string text;
    size_t caret = 0; // byte offset into text where typing goes, at a character's first byte
    ShellKeyboardSettings settings;
};

struct ShellAuthorizationPrompt
{
    int32_t modes = 0;
    int64_t framesLeft = 0;
    bool pending = false;
};

struct ShellState
{
    std::vector<ShellTouch> touches;
    // Reports the next input frame takes, in order: what followed a touch's beginning within
    // the frame it began (ShellTouches.h).
    std::vector<ShellTouchEvent> heldTouchReports;
    ShellPointerAndKeys pending;
    ShellKeyboardState keyboard;
    Mutex clipboardLock;
    std::string clipboard GUARDED_BY(clipboardLock); // under clipboardLock
    // Another thread copied `clipboard` while the window was open: the main thread hands it to
    // the window system's clipboard at its next use (ShellClipboard.h).
    bool clipboardForSystem GUARDED_BY(clipboardLock) = false;
    bool idleTimerDisabled = false;
    ShellAuthorizationPrompt authorization;
    CameraCaptureFrameHandler captureFrameHandler = nullptr;
    // Every capture made in this run and not yet stopped, so that the pump reaches them.
    std::vector<CameraCaptureController*> captures;
};

// Null while the shell is not started. Any thread may ask (the clipboard); threads that use the
// clipboard are done before the shell stops.
ShellState* GetShellState();
