#include "platform/shell/FrameInterval.h"
#include "platform/shell/ShellAuthorization.h"
#include "platform/shell/ShellClipboard.h"
#include "platform/shell/ShellDevice.h"
#include "platform/shell/ShellKeyboard.h"
#include "platform/shell/ShellPointerAndKeys.h"
#include "platform/shell/ShellState.h"
#include "platform/shell/ShellTouches.h"

#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Settings.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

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
    SettingsTesting::Set("device.system_name", "iPhone OS");
    SettingsTesting::Set("device.system_version", "8.1");
    SettingsTesting::Set("device.model", "iPhone6,1");
    SettingsTesting::Set("device.dpi", "326");
    EXPECT_EQ(GetShellSystemName(), "iPhone OS");
    EXPECT_EQ(GetShellSystemVersion(), "8.1");
    EXPECT_EQ(GetShellDeviceModel(), "iPhone6,1");
    EXPECT_FLOAT_EQ(GetShellScreenDPI(), 326.0f);
    // A figure that is no positive finite number gives the usual 96 (a scaler would divide by
    // it): text, nothing, zero, a negative, and figures past a float's range.
    // Each but nothing is said in the log, naming the key.
    for (const char* bad : {"lots", "", "0", "-326", "326dpi", "1e99", "inf", "nan"})
    {
        SettingsTesting::Set("device.dpi", bad);
        Settings::Reload();
        LogCapture log;
        EXPECT_FLOAT_EQ(GetShellScreenDPI(), 96.0f) << bad;
        EXPECT_EQ(log.Contains(LogModeError, "Setting 'device.dpi' is"), *bad != '\0') << bad;
    }
    SettingsTesting::Set("device.dpi", "-326");
    Settings::Reload();
    LogCapture negative;
    (void)GetShellScreenDPI();
    EXPECT_TRUE(negative.Contains(LogModeError, "Setting 'device.dpi' is -326, not from"));
    EXPECT_TRUE(negative.ContainsText("its default 96 is used"));
    // The device takes touches and has no mouse unless the settings say otherwise.
    EXPECT_TRUE(IsShellTouchSupported());
    EXPECT_FALSE(IsShellMousePresent());
    EXPECT_TRUE(IsShellKeyboardSupported());
    SettingsTesting::Set("device.touch_supported", "no");
    SettingsTesting::Set("device.mouse_present", "yes");
    SettingsTesting::Set("device.keyboard_supported", "no");
    EXPECT_FALSE(IsShellTouchSupported());
    EXPECT_TRUE(IsShellMousePresent());
    EXPECT_FALSE(IsShellKeyboardSupported());
    SettingsTesting::Clear();
    EXPECT_FALSE(GetShellSystemName().empty());
}

namespace
{
ShellTouchEvent Event(uintptr_t key, float x, float y, TouchPhase phase, double time, int taps = 1)
{
    ShellTouchEvent event;
    event.touchKey = key;
    event.position = Vector2f(x, y);
    event.phase = phase;
    event.timestamp = time;
    event.tapCount = taps;
    return event;
}
} // namespace

TEST(ShellTouches, ReportsKeepFingerIdsAndMeasureDeltasFromThePreviousReport)
{
    StateStepRun shell(&RegisterShellStartup);
    BeginShellTouchFrame();
    ReportShellTouchEvent(Event(0xA, 10, 20, TouchPhase::kBegan, 1.0));
    ReportShellTouchEvent(Event(0xB, 50, 60, TouchPhase::kBegan, 1.0, 2));
    ASSERT_EQ(GetActiveTouchCount(), 2);
    ScriptTouchRecord record{};
    ASSERT_TRUE(GetTouchByIndex(1, record));
    EXPECT_EQ(record.fingerId, 1);
    EXPECT_EQ(record.tapCount, 2);
    EXPECT_EQ(record.phase, int32_t(TouchPhase::kBegan));
    EXPECT_EQ(record.positionDelta.x, 0.0f);

    // Next frame: the first finger moves twice, the second stays down without a report.
    BeginShellTouchFrame();
    ReportShellTouchEvent(Event(0xA, 13, 24, TouchPhase::kMoved, 1.25));
    ReportShellTouchEvent(Event(0xA, 15, 30, TouchPhase::kMoved, 1.5));
    ASSERT_TRUE(GetTouchByIndex(0, record));
    EXPECT_EQ(record.fingerId, 0);
    EXPECT_EQ(record.position.x, 15.0f);
    EXPECT_EQ(record.positionDelta.x, 2.0f);
    EXPECT_EQ(record.positionDelta.y, 6.0f);
    EXPECT_FLOAT_EQ(record.timeDelta, 0.25f);
    ASSERT_TRUE(GetTouchByIndex(1, record));
    EXPECT_EQ(record.phase, int32_t(TouchPhase::kStationary));
    EXPECT_EQ(record.positionDelta.x, 0.0f);

    // The first finger lifts; the ended touch is seen this frame and gone the next, and a
    // new finger takes the freed id 0 while the second keeps 1.
    ReportShellTouchEvent(Event(0xA, 15, 30, TouchPhase::kEnded, 1.6));
    EXPECT_EQ(GetActiveTouchCount(), 2);
    BeginShellTouchFrame();
    ReportShellTouchEvent(Event(0xC, 1, 1, TouchPhase::kBegan, 2.0));
    ASSERT_EQ(GetActiveTouchCount(), 2);
    ASSERT_TRUE(GetTouchByIndex(0, record));
    EXPECT_EQ(record.fingerId, 1);
    ASSERT_TRUE(GetTouchByIndex(1, record));
    EXPECT_EQ(record.fingerId, 0);

    // A move of a touch whose beginning was never reported is dropped.
    ReportShellTouchEvent(Event(0xD, 5, 5, TouchPhase::kMoved, 2.1));
    EXPECT_EQ(GetActiveTouchCount(), 2);
    SetShellTouchesForFrame({});
}

TEST(ShellTouches, WhatFollowsABeginningWithinItsFrameWaitsForTheNextFrame)
{
    StateStepRun shell(&RegisterShellStartup);
    const auto phases = []
    {
        std::vector<std::pair<int, TouchPhase>> seen;
        ScriptTouchRecord record{};
        for (int i = 0; GetTouchByIndex(i, record); ++i)
            seen.emplace_back(record.fingerId, TouchPhase(record.phase));
        return seen;
    };
    using Seen = std::vector<std::pair<int, TouchPhase>>;

    // A press moved and lifted within one frame, then a second tap: each frame sees one step.
    BeginShellTouchFrame();
    ReportShellTouchEvent(Event(0xA, 10, 10, TouchPhase::kBegan, 1.0));
    ReportShellTouchEvent(Event(0xA, 30, 10, TouchPhase::kMoved, 1.01));
    ReportShellTouchEvent(Event(0xA, 60, 10, TouchPhase::kEnded, 1.02));
    ReportShellTouchEvent(Event(0xB, 90, 10, TouchPhase::kBegan, 1.03));
    ReportShellTouchEvent(Event(0xB, 90, 10, TouchPhase::kEnded, 1.04));
    EXPECT_EQ(phases(), (Seen{{0, TouchPhase::kBegan}}));
    EXPECT_EQ(GetShellTouches()[0].position.x, 10.0f) << "the frame sees the press where it began";
    BeginShellTouchFrame();
    EXPECT_EQ(phases(), (Seen{{0, TouchPhase::kEnded}, {1, TouchPhase::kBegan}}));
    EXPECT_EQ(GetShellTouches()[0].position.x, 60.0f);
    EXPECT_EQ(GetShellTouches()[0].positionDelta.x, 30.0f);
    BeginShellTouchFrame();
    EXPECT_EQ(phases(), (Seen{{1, TouchPhase::kEnded}}));
    BeginShellTouchFrame();
    EXPECT_EQ(phases(), Seen{});

    // The same finger lifted and pressed again, its second press withdrawn while it waits: the
    // first tap's release stays, the second press goes with what followed it.
    ReportShellTouchEvent(Event(0xC, 5, 5, TouchPhase::kBegan, 2.0));
    ReportShellTouchEvent(Event(0xC, 5, 5, TouchPhase::kEnded, 2.01));
    ReportShellTouchEvent(Event(0xC, 7, 7, TouchPhase::kBegan, 2.02));
    ReportShellTouchEvent(Event(0xC, 9, 9, TouchPhase::kMoved, 2.03));
    WithdrawShellTouch(0xC);
    BeginShellTouchFrame();
    EXPECT_EQ(phases(), (Seen{{0, TouchPhase::kEnded}}));
    BeginShellTouchFrame();
    EXPECT_EQ(phases(), Seen{}) << "no press stays";

    // A finger lifted and pressed again in one frame after its press was seen (a quick second
    // click): the frame sees the release, and the new press as another finger.
    ReportShellTouchEvent(Event(0xE, 5, 5, TouchPhase::kBegan, 3.0));
    BeginShellTouchFrame();
    ReportShellTouchEvent(Event(0xE, 5, 5, TouchPhase::kEnded, 3.01));
    ReportShellTouchEvent(Event(0xE, 6, 6, TouchPhase::kBegan, 3.02));
    EXPECT_EQ(phases(), (Seen{{0, TouchPhase::kEnded}, {1, TouchPhase::kBegan}}));
    SetShellTouchesForFrame({});

    // What no frame read is forgotten (a level load ends). A press a frame read keeps its
    // release, which waits behind another finger's beginning; the tap after it goes whole. A
    // press and a double tap no frame read go whole; a finger a frame read has nothing to forget.
    ReportShellTouchEvent(Event(0xA, 5, 5, TouchPhase::kBegan, 4.0));
    BeginShellTouchFrame();
    ReportShellTouchEvent(Event(0xB, 50, 50, TouchPhase::kBegan, 4.01));
    ReportShellTouchEvent(Event(0xB, 52, 52, TouchPhase::kMoved, 4.02));
    ReportShellTouchEvent(Event(0xA, 6, 6, TouchPhase::kEnded, 4.03));
    ReportShellTouchEvent(Event(0xA, 8, 8, TouchPhase::kBegan, 4.04));
    ReportShellTouchEvent(Event(0xA, 8, 8, TouchPhase::kEnded, 4.05));
    EXPECT_TRUE(ForgetShellTouchesNoFrameRead(0xA));
    EXPECT_EQ(phases(), (Seen{{0, TouchPhase::kStationary}, {1, TouchPhase::kBegan}}));
    BeginShellTouchFrame();
    EXPECT_EQ(phases(), (Seen{{0, TouchPhase::kEnded}, {1, TouchPhase::kMoved}}));
    EXPECT_FALSE(ForgetShellTouchesNoFrameRead(0xB)) << "a finger a frame read";
    BeginShellTouchFrame();
    EXPECT_EQ(phases(), (Seen{{1, TouchPhase::kStationary}})) << "no tap after the release";
    ReportShellTouchEvent(Event(0xA, 9, 9, TouchPhase::kBegan, 5.0));
    ReportShellTouchEvent(Event(0xA, 9, 9, TouchPhase::kEnded, 5.01));
    ReportShellTouchEvent(Event(0xA, 9, 9, TouchPhase::kBegan, 5.02));
    ReportShellTouchEvent(Event(0xA, 9, 9, TouchPhase::kEnded, 5.03));
    EXPECT_TRUE(ForgetShellTouchesNoFrameRead(0xA));
    EXPECT_EQ(phases(), (Seen{{1, TouchPhase::kStationary}})) << "a double tap no frame read";
    BeginShellTouchFrame();
    EXPECT_EQ(phases(), (Seen{{1, TouchPhase::kStationary}}));
    SetShellTouchesForFrame({});
}

// A finger the window system took away (the window hidden with the button held) is seen cancelled
// in its frame and gone the next, its id free for the next finger.
TEST(ShellTouches, ACancelledTouchLeavesTheTableAfterItsFrame)
{
    StateStepRun shell(&RegisterShellStartup);
    BeginShellTouchFrame();
    ReportShellTouchEvent(Event(0xA, 10, 10, TouchPhase::kBegan, 1.0));
    BeginShellTouchFrame();
    ReportShellTouchEvent(Event(0xA, 12, 10, TouchPhase::kCanceled, 1.1));
    ScriptTouchRecord record{};
    ASSERT_EQ(GetActiveTouchCount(), 1);
    ASSERT_TRUE(GetTouchByIndex(0, record));
    EXPECT_EQ(record.phase, int32_t(TouchPhase::kCanceled));
    BeginShellTouchFrame();
    EXPECT_EQ(GetActiveTouchCount(), 0);
    EXPECT_TRUE(GetShellTouches().empty());
    ReportShellTouchEvent(Event(0xB, 5, 5, TouchPhase::kBegan, 1.2));
    ASSERT_TRUE(GetTouchByIndex(0, record));
    EXPECT_EQ(record.fingerId, 0);
    SetShellTouchesForFrame({});
}

// The on-screen keyboard: typing reaches it only while it is shown, a deletion takes one whole
// character, and each showing is a new keyboard, neither done nor cancelled.
TEST(ShellKeyboard, TypingDeletingFinishingAndShowingAgain)
{
    StateStepRun shell(&RegisterShellStartup);
    ShellKeyboardFinish(true);
    EXPECT_FALSE(ShellKeyboardIsDone()) << "no keyboard was shown";
    EXPECT_FALSE(ShellKeyboardInsertText("x"));

    EXPECT_EQ(ShellKeyboardShows(), 0u);
    ShellKeyboardShow("ab", ShellKeyboardSettings());
    EXPECT_EQ(ShellKeyboardShows(), 1u);
    EXPECT_TRUE(ShellKeyboardIsActive());
    EXPECT_TRUE(ShellKeyboardInsertText("公"));
    EXPECT_EQ(ShellKeyboardGetText(), "ab公");
    EXPECT_TRUE(ShellKeyboardDeleteBackward());
    EXPECT_EQ(ShellKeyboardGetText(), "ab");
    ShellKeyboardSetText("é");
    EXPECT_TRUE(ShellKeyboardDeleteBackward());
    EXPECT_EQ(ShellKeyboardGetText(), "");
    EXPECT_TRUE(ShellKeyboardDeleteBackward()) << "nothing left to delete";

    ShellKeyboardSetText("kept");
    ShellKeyboardFinish(true);
    EXPECT_FALSE(ShellKeyboardIsActive());
    EXPECT_TRUE(ShellKeyboardIsDone());
    EXPECT_TRUE(ShellKeyboardWasCanceled());
    EXPECT_FALSE(ShellKeyboardInsertText("x"));
    EXPECT_FALSE(ShellKeyboardDeleteBackward());
    EXPECT_EQ(ShellKeyboardGetText(), "kept");

    ShellKeyboardShow(nullptr, ShellKeyboardSettings());
    EXPECT_EQ(ShellKeyboardShows(), 2u)
        << "each showing counts, so a field opened in place of another is told";
    EXPECT_TRUE(ShellKeyboardIsActive());
    EXPECT_FALSE(ShellKeyboardIsDone());
    EXPECT_FALSE(ShellKeyboardWasCanceled());
    EXPECT_EQ(ShellKeyboardGetText(), "kept") << "shown without a text, it keeps its own";
}

// Correcting what was typed, as a phone's keyboard edits its text line: the caret moves a whole
// character at a time, typing and both deletions act at it, a text set under it keeps what stood
// right of it there, and while the text line is hidden everything happens at the end.
TEST(ShellKeyboard, TypingAndDeletingAtTheCaret)
{
    StateStepRun shell(&RegisterShellStartup);
    using Move = ShellKeyboardCaretMove;
    EXPECT_FALSE(ShellKeyboardMoveCaret(Move::Left)) << "no keyboard was shown";
    EXPECT_FALSE(ShellKeyboardDeleteForward());

    ShellKeyboardShow("plyer", ShellKeyboardSettings());
    EXPECT_EQ(ShellKeyboardCaret(), 5u) << "a shown text puts the caret at its end";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Left));
    EXPECT_TRUE(ShellKeyboardInsertText("a"));
    EXPECT_EQ(ShellKeyboardGetText(), "player");
    EXPECT_EQ(ShellKeyboardCaret(), 3u);
    EXPECT_TRUE(ShellKeyboardDeleteBackward());
    EXPECT_TRUE(ShellKeyboardDeleteForward());
    EXPECT_EQ(ShellKeyboardGetText(), "pler");

    // The ends: nothing before the start or after the end, the caret held at both.
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Start));
    EXPECT_TRUE(ShellKeyboardDeleteBackward());
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Left));
    EXPECT_EQ(ShellKeyboardCaret(), 0u);
    EXPECT_TRUE(ShellKeyboardInsertText("张"));
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::End));
    EXPECT_TRUE(ShellKeyboardDeleteForward());
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Right));
    EXPECT_EQ(ShellKeyboardGetText(), "张pler");
    EXPECT_EQ(ShellKeyboardCaret(), ShellKeyboardGetText().size());

    // Over characters of several bytes, whole.
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Start));
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Right));
    EXPECT_EQ(ShellKeyboardCaret(), 3u);
    EXPECT_TRUE(ShellKeyboardDeleteBackward());
    EXPECT_TRUE(ShellKeyboardInsertText("é"));
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Left));
    EXPECT_TRUE(ShellKeyboardDeleteForward());
    EXPECT_EQ(ShellKeyboardGetText(), "pler");

    // The field takes the typed text with a change (a character it refuses dropped): the caret
    // stays before what stood right of it. A text of the application's own puts it at the end.
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Right));
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Right));
    EXPECT_TRUE(ShellKeyboardInsertText(","));
    ShellKeyboardSetText("pler");
    EXPECT_EQ(ShellKeyboardCaret(), 2u);
    ShellKeyboardSetText("pler1");
    EXPECT_EQ(ShellKeyboardCaret(), 5u);
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Left));
    ShellKeyboardSetText("");
    EXPECT_EQ(ShellKeyboardCaret(), 0u);

    // With its own text line hidden the keyboard types and deletes at the end.
    ShellKeyboardSetInputHidden(true);
    ShellKeyboardShow("|", ShellKeyboardSettings());
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Start));
    EXPECT_TRUE(ShellKeyboardInsertText("a"));
    EXPECT_EQ(ShellKeyboardGetText(), "|a");
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Left));
    EXPECT_TRUE(ShellKeyboardDeleteBackward());
    EXPECT_EQ(ShellKeyboardGetText(), "|");
}

// The caret a field set before the keyboard's text line was hidden: while hidden, the keyboard
// reports and types at the end, a caret move changes nothing, and once the line shows again typing
// goes on where the hidden typing left it.
TEST(ShellKeyboard, WhileItsTextLineIsHiddenTheCaretIsAtTheEnd)
{
    StateStepRun shell(&RegisterShellStartup);
    using Move = ShellKeyboardCaretMove;
    ShellKeyboardShow("ab", ShellKeyboardSettings());
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Left));
    EXPECT_EQ(ShellKeyboardCaret(), 1u);
    ShellKeyboardSetInputHidden(true);
    EXPECT_EQ(ShellKeyboardCaret(), 2u);
    EXPECT_TRUE(ShellKeyboardInsertText("x"));
    EXPECT_EQ(ShellKeyboardGetText(), "abx");
    EXPECT_TRUE(ShellKeyboardMoveCaret(Move::Start));
    EXPECT_EQ(ShellKeyboardCaret(), 3u);
    ShellKeyboardSetInputHidden(false);
    EXPECT_TRUE(ShellKeyboardInsertText("y"));
    EXPECT_EQ(ShellKeyboardGetText(), "abxy");
}

// A frame holds one press of each key: only a key pressed and released within the frame and then
// pressed again waits. A key held since an earlier frame and pressed again after its release is
// released and pressed in this frame, as is another key pressed after it.
TEST(ShellPointerAndKeys, OnlyASecondPressWithinTheFrameWaitsForTheNext)
{
    StateStepRun shell(&RegisterShellStartup);
    const auto take = []
    {
        std::vector<std::pair<int, bool>> keys;
        for (const ShellKeyEvent& key : TakeShellPointerAndKeys().keys)
            keys.emplace_back(key.keyCode, key.down);
        return keys;
    };
    using Keys = std::vector<std::pair<int, bool>>;
    ReportShellKeyEvent(kShellBackKeyCode, true);
    EXPECT_EQ(take(), (Keys{{kShellBackKeyCode, true}}));
    ReportShellKeyEvent(kShellBackKeyCode, false);
    ReportShellKeyEvent(kShellBackKeyCode, true);
    ReportShellKeyEvent('4', true);
    EXPECT_EQ(take(), (Keys{{kShellBackKeyCode, false}, {kShellBackKeyCode, true}, {'4', true}}));
    EXPECT_EQ(take(), Keys{});
}

TEST(ShellAuthorization, APromptIsAnsweredAfterItsFramesAsTheGrantedSettingSays)
{
    StateStepRun shell(&RegisterShellStartup);
    SettingsTesting::Set("authorization.answer_frames", "3");
    const struct
    {
        const char* granted; // null: the default (both kinds)
        int32_t modes;
        bool allowed;
    } cases[] = {{nullptr, 3, true}, {"1", 1, true}, {"1", 3, false}, {"2", 1, false}};
    for (const auto& c : cases)
    {
        if (c.granted != nullptr)
            SettingsTesting::Set("authorization.granted", c.granted);
        RequestShellAuthorization(c.modes);
        bool allowed = !c.allowed;
        EXPECT_FALSE(PumpShellAuthorization(allowed));
        EXPECT_FALSE(PumpShellAuthorization(allowed));
        EXPECT_TRUE(IsShellAuthorizationPending());
        EXPECT_TRUE(PumpShellAuthorization(allowed));
        EXPECT_EQ(allowed, c.allowed) << c.modes;
        EXPECT_FALSE(IsShellAuthorizationPending());
        EXPECT_FALSE(PumpShellAuthorization(allowed)) << "answered once";
    }
    // Answered elsewhere, the prompt goes without an answer.
    RequestShellAuthorization(1);
    CancelShellAuthorization();
    bool allowed = false;
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(PumpShellAuthorization(allowed));
    SettingsTesting::Clear();
}

namespace
{
// The window system's clipboard as a window would hand it over; another program copies by
// writing the text.
std::string gWindowSystemText;
const ShellSystemClipboard kWindowSystemClipboard{[] { return gWindowSystemText; },
                                                  [](const std::string& text) { gWindowSystemText = text; }};
} // namespace

// While the window is open its clipboard is the device's: what another program copied is pasted
// as it is, the game's copy reaches it, another thread's copy waits for the window's next poll,
// and the window closing leaves the shell what the window system held last.
TEST(ShellClipboard, WhileTheWindowIsOpenTheWindowSystemsClipboardIsTheDevices)
{
    CurrentThread::RecordMainThread();
    StateStepRun shell(&RegisterShellStartup);
    gWindowSystemText = "from another program";
    SetShellSystemClipboard(&kWindowSystemClipboard);
    EXPECT_EQ(ShellClipboardGetText(), "from another program");
    ShellClipboardSetText("copied in the game");
    EXPECT_EQ(gWindowSystemText, "copied in the game");

    std::thread([] { ShellClipboardSetText("copied on a loader thread"); }).join();
    EXPECT_EQ(gWindowSystemText, "copied in the game") << "asked on the main thread only";
    PumpShellClipboard();
    EXPECT_EQ(gWindowSystemText, "copied on a loader thread");
    gWindowSystemText = "copied elsewhere";
    PumpShellClipboard();
    EXPECT_EQ(ShellClipboardGetText(), "copied elsewhere") << "handed on once";

    gWindowSystemText = "held last";
    SetShellSystemClipboard(nullptr);
    gWindowSystemText = "after the window closed";
    EXPECT_EQ(ShellClipboardGetText(), "held last");
}
