// The window's events as the application sees them: SDL event values made here, translated
// directly and through SDL's own queue, and a window on SDL's display-less "dummy" driver (the
// text typed as a field opens or closes kept through the input method's fresh start).

#include "platform/shell/ShellWindow.h"

#include "platform/shell/ShellKeyboard.h"
#include "platform/shell/ShellPointerAndKeys.h"
#include "platform/shell/ShellState.h"
#include "platform/shell/ShellTouches.h"
#include "testing/StateStepRun.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// When the first video start of a process meets a display with no server behind it, SDL's
// session-bus connection loses the bus library's read buffer (once per process; a start on the
// dummy driver before it makes none, so alone the missing-display test would report it).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace
{
SDL_Event Button(uint32_t type, int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint8_t clicks = 1,
                 uint32_t milliseconds = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    event.button.timestamp = milliseconds;
    return event;
}

SDL_Event Motion(int x, int y, uint32_t milliseconds = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.timestamp = milliseconds;
    return event;
}

SDL_Event Window(uint8_t what, int width = 0, int height = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.data1 = width;
    event.window.data2 = height;
    return event;
}

SDL_Event Key(uint32_t type, SDL_Keycode sym, uint8_t repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = sym;
    event.key.repeat = repeat;
    return event;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

SDL_Event Wheel(int x, int y, uint32_t direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.x = x;
    event.wheel.y = y;
    event.wheel.direction = direction;
    return event;
}

struct Touch
{
    TouchPhase phase;
    float x, y;
    int taps;
    double seconds; // below 0: any (SDL's queue stamps the events it is handed)
};

// The events handed to SDL's queue, drained as a poll drains it and reported; what came.
ShellWindowInput PollQueued(ShellWindowEventState& state, std::vector<SDL_Event> events)
{
    for (SDL_Event& event : events)
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    ShellWindowInput input;
    DrainShellWindowEvents(state, input);
    ReportShellWindowInput(input);
    return input;
}

void ExpectTouches(const ShellWindowInput& input, const std::vector<Touch>& want)
{
    ASSERT_EQ(input.touches.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        const ShellTouchEvent& got = input.touches[i];
        EXPECT_EQ(got.touchKey, kShellMouseTouchKey) << i;
        EXPECT_EQ(got.phase, want[i].phase) << i;
        EXPECT_EQ(got.position.x, want[i].x) << i;
        EXPECT_EQ(got.position.y, want[i].y) << i;
        EXPECT_EQ(got.tapCount, want[i].taps) << i;
        if (want[i].seconds >= 0.0)
        {
            EXPECT_DOUBLE_EQ(got.timestamp, want[i].seconds) << i;
        }
    }
}
} // namespace

TEST(ShellWindowEvents, TheLeftButtonIsOneFingerWithTheOriginAtTheBottomLeft)
{
    ShellWindowEventState state;
    state.windowHeight = 480;
    ShellWindowInput input;
    const SDL_Event events[] = {
        Motion(10, 10, 5),                                              // hovering: no touch
        Button(SDL_MOUSEBUTTONDOWN, 100, 80, SDL_BUTTON_RIGHT),         // other buttons: none
        Button(SDL_MOUSEBUTTONDOWN, 100, 80, SDL_BUTTON_LEFT, 2, 1500), // a double click begins
        Button(SDL_MOUSEBUTTONDOWN, 100, 80, SDL_BUTTON_LEFT),          // a repeated press while down
        Motion(120, 90, 1516),
        Button(SDL_MOUSEBUTTONUP, 100, 80, SDL_BUTTON_RIGHT),
        Button(SDL_MOUSEBUTTONUP, 130, 100, SDL_BUTTON_LEFT, 1, 1532),
        Motion(140, 100, 1548),                               // released: no touch
        Button(SDL_MOUSEBUTTONUP, 130, 100, SDL_BUTTON_LEFT), // an unmatched release
    };
    for (const SDL_Event& event : events)
        TranslateShellWindowEvent(event, state, input);
    ExpectTouches(input, {{TouchPhase::kBegan, 100, 400, 2, 1.5},
                          {TouchPhase::kMoved, 120, 390, 2, 1.516},
                          {TouchPhase::kEnded, 130, 380, 2, 1.532}});
    EXPECT_FALSE(state.buttonDown);
    EXPECT_FALSE(input.resized);
    EXPECT_FALSE(input.closeRequested);
    // The pointer's last place with no button held: after the release.
    EXPECT_TRUE(input.hovered);
    EXPECT_EQ(input.hover, Vector2f(140, 380));
}

// The keys the device has counterparts for, in order; every other key is no event of the
// device's. The wheel's steps add up, a flipped wheel's turned back.
TEST(ShellWindowEvents, KeysTypedTextAndTheWheelKeepTheirOrder)
{
    ShellWindowEventState state;
    state.windowHeight = 480;
    ShellWindowInput input;
    const SDL_Event events[] = {
        Text("你好"),
        Key(SDL_KEYDOWN, SDLK_a), // its text arrives as text; the key itself is nothing
        Key(SDL_KEYDOWN, SDLK_BACKSPACE),
        Key(SDL_KEYDOWN, SDLK_BACKSPACE, 1), // a held delete key repeats
        Key(SDL_KEYUP, SDLK_BACKSPACE),
        Key(SDL_KEYDOWN, SDLK_LEFT),
        Key(SDL_KEYDOWN, SDLK_LEFT, 1), // and so does an arrow held
        Key(SDL_KEYUP, SDLK_LEFT),
        Key(SDL_KEYDOWN, SDLK_RIGHT),
        Key(SDL_KEYDOWN, SDLK_HOME),
        Key(SDL_KEYDOWN, SDLK_END),
        Key(SDL_KEYDOWN, SDLK_DELETE),
        Key(SDL_KEYUP, SDLK_DELETE),
        Key(SDL_KEYDOWN, SDLK_UP), // a single text line has no line above
        Key(SDL_KEYDOWN, SDLK_RETURN),
        Key(SDL_KEYDOWN, SDLK_RETURN, 1), // a held Return is done once
        Key(SDL_KEYDOWN, SDLK_KP_ENTER),
        Key(SDL_KEYDOWN, SDLK_ESCAPE),
        Key(SDL_KEYDOWN, SDLK_ESCAPE, 1),
        Key(SDL_KEYUP, SDLK_ESCAPE),
        Wheel(0, 1),
        Wheel(1, 2),
        Wheel(0, 1, SDL_MOUSEWHEEL_FLIPPED),
    };
    for (const SDL_Event& event : events)
        TranslateShellWindowEvent(event, state, input);
    using Kind = ShellWindowKey::Kind;
    const std::vector<Kind> kinds = {
        Kind::Text,      Kind::DeleteBackward, Kind::DeleteBackward, Kind::MoveCaret,     Kind::MoveCaret,
        Kind::MoveCaret, Kind::MoveCaret,      Kind::MoveCaret,      Kind::DeleteForward, Kind::Return,
        Kind::Return,    Kind::BackDown,       Kind::BackUp};
    ASSERT_EQ(input.keys.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(input.keys[i].kind, kinds[i]) << i;
    using Move = ShellKeyboardCaretMove;
    const Move moves[] = {Move::Left, Move::Left, Move::Right, Move::Start, Move::End};
    for (size_t i = 0; i < std::size(moves); ++i)
        EXPECT_EQ(input.keys[3 + i].move, moves[i]) << i;
    EXPECT_EQ(input.keys[0].text, "你好");
    EXPECT_EQ(input.scroll, Vector2f(1, 2));
    EXPECT_TRUE(input.touches.empty());
}

// What the keys do on the device: while the on-screen keyboard is active, text, delete and
// done go to it and Escape cancels it (its release goes nowhere); without it, typing is lost and
// Escape is the back key, pressed and released. The pointer and the wheel are the next
// frame's reports.
TEST(ShellWindowEvents, TheKeysGoToTheOnScreenKeyboardAndEscapeIsAlwaysTheBackKey)
{
    StateStepRun shell(&RegisterShellStartup);
    using Kind = ShellWindowKey::Kind;
    auto keys = [](std::vector<ShellWindowKey> list)
    {
        ShellWindowInput input;
        input.keys = std::move(list);
        return input;
    };

    ReportShellWindowInput(keys({{Kind::Text, "lost"}, {Kind::Return, ""}}));
    EXPECT_FALSE(ShellKeyboardExists());
    EXPECT_EQ(ShellKeyboardGetText(), "");

    ShellKeyboardShow("ab", ShellKeyboardSettings());
    ReportShellWindowInput(keys(
        {{Kind::Text, "张三"}, {Kind::DeleteBackward, ""}, {Kind::Text, "四x"}, {Kind::DeleteBackward, ""}}));
    EXPECT_EQ(ShellKeyboardGetText(), "ab张四") << "a delete takes a whole character off the end";
    EXPECT_TRUE(ShellKeyboardIsActive());
    ReportShellWindowInput(keys({{Kind::Return, ""}, {Kind::Text, "late"}}));
    EXPECT_TRUE(ShellKeyboardIsDone());
    EXPECT_FALSE(ShellKeyboardWasCanceled());
    EXPECT_EQ(ShellKeyboardGetText(), "ab张四") << "the keyboard is gone: nothing more is typed";
    EXPECT_TRUE(TakeShellPointerAndKeys().keys.empty());

    // The back key with the keyboard open cancels it and still reaches the game.
    ShellKeyboardShow("", ShellKeyboardSettings());
    ReportShellWindowInput(keys({{Kind::DeleteBackward, ""}, {Kind::BackDown, ""}, {Kind::BackUp, ""}}));
    EXPECT_TRUE(ShellKeyboardIsDone());
    EXPECT_TRUE(ShellKeyboardWasCanceled());
    const ShellPointerAndKeys cancelled = TakeShellPointerAndKeys();
    ASSERT_EQ(cancelled.keys.size(), 2u);
    EXPECT_EQ(cancelled.keys[0].keyCode, 27);
    EXPECT_TRUE(cancelled.keys[0].down);
    EXPECT_FALSE(cancelled.keys[1].down);

    ShellWindowInput back = keys({{Kind::BackDown, ""}, {Kind::BackUp, ""}});
    back.hovered = true;
    back.hover = Vector2f(7, 9);
    back.scroll = Vector2f(0, -2);
    ReportShellWindowInput(back);
    const ShellPointerAndKeys reports = TakeShellPointerAndKeys();
    ASSERT_EQ(reports.keys.size(), 2u);
    EXPECT_EQ(reports.keys[0].keyCode, 27);
    EXPECT_TRUE(reports.keys[0].down);
    EXPECT_EQ(reports.keys[1].keyCode, 27);
    EXPECT_FALSE(reports.keys[1].down);
    EXPECT_TRUE(reports.hovered);
    EXPECT_EQ(reports.hover, Vector2f(7, 9));
    EXPECT_EQ(reports.scroll, Vector2f(0, -2));
}

TEST(ShellWindowEvents, AResizeKeepsTheLastSizeAndFlipsLaterPositionsWithIt)
{
    ShellWindowEventState state;
    state.windowHeight = 480;
    ShellWindowInput input;
    TranslateShellWindowEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), state, input);
    TranslateShellWindowEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 600), state, input); // no size
    TranslateShellWindowEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 700), state, input);
    TranslateShellWindowEvent(Button(SDL_MOUSEBUTTONDOWN, 10, 100), state, input);
    EXPECT_TRUE(input.resized);
    EXPECT_EQ(input.width, 1024);
    EXPECT_EQ(input.height, 700);
    ExpectTouches(input, {{TouchPhase::kBegan, 10, 600, 1, 0.0}});
    EXPECT_FALSE(input.closeRequested);

    for (const SDL_Event& close : {Window(SDL_WINDOWEVENT_CLOSE), []
                                   {
                                       SDL_Event quit{};
                                       quit.type = SDL_QUIT;
                                       return quit;
                                   }()})
    {
        ShellWindowInput closing;
        TranslateShellWindowEvent(close, state, closing);
        EXPECT_TRUE(closing.closeRequested);
    }
}

TEST(ShellWindowEvents, MinimizingHidesTheWindowRestoringShowsItAndTheFocusIsTheLastReported)
{
    struct Case
    {
        std::vector<uint8_t> events;
        std::optional<bool> shown, focused;
    };
    const Case cases[] = {
        {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, false, false},
        {{SDL_WINDOWEVENT_HIDDEN}, false, std::nullopt},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}, true, true},
        {{SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN}, false, std::nullopt},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, true, std::nullopt},
        // Iconified (unmapped), then maximized or its size restored by the window manager: still
        // out of sight until it is mapped again.
        {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, false, std::nullopt},
        {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, false, std::nullopt},
        {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED,
          SDL_WINDOWEVENT_SHOWN},
         true,
         std::nullopt},
        {{SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}, std::nullopt, false},
        {{SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_MOVED}, std::nullopt, std::nullopt},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        ShellWindowEventState state;
        state.windowHeight = 480;
        ShellWindowInput input;
        for (uint8_t what : cases[i].events)
            TranslateShellWindowEvent(Window(what), state, input);
        EXPECT_EQ(input.shown, cases[i].shown) << i;
        EXPECT_EQ(input.focused, cases[i].focused) << i;
        EXPECT_FALSE(input.closeRequested) << i;
    }
}

// Hidden with the button held, the window never hears the release: the finger is cancelled,
// and the report takes it off the touch table at once (the player's pause let go of its press;
// a cancelled touch seen afresh after it would press and click again). A release without its
// press is nothing, unless SDL took the press for none: then it is the whole tap.
TEST(ShellWindowEvents, AHiddenWindowTakesTheFingerAwayAndAReleaseWhosePressSDLTookIsATap)
{
    StateStepRun shell(&RegisterShellStartup);
    ShellWindowEventState state;
    state.windowHeight = 100;
    ShellWindowInput held;
    for (const SDL_Event& event : {Motion(10, 10), Button(SDL_MOUSEBUTTONDOWN, 10, 10), Motion(20, 30),
                                   Window(SDL_WINDOWEVENT_HIDDEN), Window(SDL_WINDOWEVENT_LEAVE)})
        TranslateShellWindowEvent(event, state, held);
    ExpectTouches(held, {{TouchPhase::kBegan, 10, 90, 1, -1},
                         {TouchPhase::kMoved, 20, 70, 1, -1},
                         {TouchPhase::kCanceled, 20, 70, 1, -1}});
    EXPECT_FALSE(state.buttonDown);
    EXPECT_TRUE(state.pressOwed);
    EXPECT_EQ(held.shown, false);

    // A tap ended earlier in the frame stays for the frame; the cancelled finger goes.
    ShellTouchEvent tap;
    tap.touchKey = 7;
    tap.phase = TouchPhase::kBegan;
    ReportShellTouchEvent(tap);
    tap.phase = TouchPhase::kEnded;
    ReportShellTouchEvent(tap);
    ReportShellWindowInput(held);
    ASSERT_EQ(GetShellTouches().size(), 1u);
    EXPECT_EQ(GetShellTouches()[0].touchKey, 7u);

    // Shown again: a release SDL saw is the held press's own, and nothing.
    ShellWindowInput shown;
    TranslateShellWindowEvent(Window(SDL_WINDOWEVENT_SHOWN), state, shown);
    TranslateShellWindowEvent(Button(SDL_MOUSEBUTTONUP, 30, 30), state, shown);
    EXPECT_TRUE(shown.touches.empty());
    EXPECT_FALSE(state.pressOwed);
    // The button let go while hidden (the drain finds SDL unaware of it): the next release
    // brings its press with it, once.
    state.pressEaten = true;
    ShellWindowInput tapped;
    for (const SDL_Event& event :
         {Button(SDL_MOUSEBUTTONUP, 40, 20, SDL_BUTTON_LEFT, 2, 3000), Button(SDL_MOUSEBUTTONUP, 40, 20)})
        TranslateShellWindowEvent(event, state, tapped);
    ExpectTouches(tapped, {{TouchPhase::kBegan, 40, 80, 2, 3.0}, {TouchPhase::kEnded, 40, 80, 2, 3.0}});
    EXPECT_FALSE(state.pressEaten);
    EXPECT_FALSE(state.buttonDown);
}

TEST(ShellWindowEvents, EventsComeThroughSDLsQueueInOrder)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event events[] = {Motion(5, 5), Button(SDL_MOUSEBUTTONDOWN, 5, 5),
                          Motion(6, 7), Window(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 200),
                          Motion(8, 9), Button(SDL_MOUSEBUTTONUP, 8, 9)};
    for (SDL_Event& event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    ShellWindowEventState state;
    state.windowHeight = 100;
    // The pointer arrives; its press waits for the next poll.
    ShellWindowInput arrived;
    DrainShellWindowEvents(state, arrived);
    EXPECT_TRUE(arrived.hovered);
    EXPECT_EQ(arrived.hover, Vector2f(5, 95));
    EXPECT_TRUE(arrived.touches.empty());
    ShellWindowInput input;
    DrainShellWindowEvents(state, input);
    ExpectTouches(input, {{TouchPhase::kBegan, 5, 95, 1, -1},
                          {TouchPhase::kMoved, 6, 93, 1, -1},
                          {TouchPhase::kMoved, 8, 191, 1, -1},
                          {TouchPhase::kEnded, 8, 191, 1, -1}});
    EXPECT_EQ(input.width, 320);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A press that comes with the pointer's arrival (a quick hand, or one moved by a tool) waits
// until a frame took the pointer's new place: the toolkit hears the pointer leave the button it
// hovered before the press lands elsewhere. Leaving the window hovers nothing.
TEST(ShellWindowEvents, APressWaitsForTheFrameThatTakesThePointersArrival)
{
    StateStepRun shell(&RegisterShellStartup);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    ShellWindowEventState state;
    state.windowHeight = 100;
    auto poll = [&](std::vector<SDL_Event> events) { return PollQueued(state, std::move(events)); };

    // Hovering one place, then moved and pressed at another in one go.
    ShellWindowInput input = poll({Motion(10, 10)});
    EXPECT_TRUE(input.hovered);
    (void)TakeShellPointerAndKeys(); // a frame
    input = poll({Motion(40, 30), Button(SDL_MOUSEBUTTONDOWN, 40, 30)});
    EXPECT_EQ(input.hover, Vector2f(40, 70));
    EXPECT_TRUE(input.touches.empty());
    // No frame yet: the press still waits.
    input = poll({});
    EXPECT_TRUE(input.touches.empty());
    EXPECT_TRUE(TakeShellPointerAndKeys().hovered);
    input = poll({Button(SDL_MOUSEBUTTONUP, 40, 30)});
    ExpectTouches(input, {{TouchPhase::kBegan, 40, 70, 1, -1}, {TouchPhase::kEnded, 40, 70, 1, -1}});

    // A press where the pointer was never seen (no motion came before it) hovers there first.
    input = poll({Button(SDL_MOUSEBUTTONDOWN, 60, 20)});
    EXPECT_TRUE(input.hovered);
    EXPECT_EQ(input.hover, Vector2f(60, 80));
    EXPECT_TRUE(input.touches.empty());
    (void)TakeShellPointerAndKeys();
    input = poll({Button(SDL_MOUSEBUTTONUP, 60, 20)});
    EXPECT_EQ(input.touches.size(), 2u);
    (void)TakeShellPointerAndKeys();

    // With no frame taking the hover (a paused player), the press goes after its wait.
    input = poll({Motion(70, 20), Button(SDL_MOUSEBUTTONDOWN, 70, 20)});
    int polls = 1;
    while (input.touches.empty() && polls < kShellPressWaitPolls + 5)
    {
        input = poll({});
        ++polls;
    }
    EXPECT_EQ(polls, kShellPressWaitPolls + 1);
    ExpectTouches(input, {{TouchPhase::kBegan, 70, 80, 1, -1}});
    input = poll({Button(SDL_MOUSEBUTTONUP, 70, 20)});
    (void)TakeShellPointerAndKeys();

    // The pointer leaves the window: it hovers off the window, below its bottom left corner.
    input = poll({Motion(99, 99), Window(SDL_WINDOWEVENT_LEAVE)});
    EXPECT_TRUE(input.hovered);
    EXPECT_EQ(input.hover, Vector2f(-1, -1));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(ShellWindowEvents, AWindowOnTheDummyDriverShowsFramesAndHandsOverItsEvents)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ShellWindow window;
    const Status opened = window.Open("test", 64, 48);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(opened) << opened.Error();
    std::vector<uint8_t> frame(64 * 48 * 4, 0x80);
    window.Present(frame.data(), 64, 48);
    // A frame of a resized surface is shown too (through a texture of its size).
    std::vector<uint8_t> larger(80 * 60 * 4, 0x40);
    window.Present(larger.data(), 80, 60);
    // Only wider: the texture follows the width too.
    std::vector<uint8_t> wider(96 * 60 * 4, 0x20);
    window.Present(wider.data(), 96, 60);

    SDL_Event events[] = {Motion(4, 8), Button(SDL_MOUSEBUTTONDOWN, 4, 8)};
    for (SDL_Event& event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    ShellWindowInput arrived;
    ASSERT_TRUE(window.PollInput(arrived));
    EXPECT_EQ(arrived.hover, Vector2f(4, 40));
    ShellWindowInput input;
    ASSERT_TRUE(window.PollInput(input));
    ExpectTouches(input, {{TouchPhase::kBegan, 4, 40, 1, -1}});

    window.Close();
    ShellWindowInput none;
    EXPECT_FALSE(window.PollInput(none));
}

// A field opening, closing or opening in place of another starts the input method afresh; what
// was typed before still arrives, in its order.
TEST(ShellWindowEvents, WhatWasTypedAsTheFieldChangesStillArrivesInOrder)
{
    StateStepRun shell(&RegisterShellStartup);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ShellWindow window;
    const Status opened = window.Open("test", 64, 48);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(opened) << opened.Error();
    const auto typed = [&window](std::vector<SDL_Event> events)
    {
        for (SDL_Event& event : events)
            EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        ShellWindowInput input;
        EXPECT_TRUE(window.PollInput(input));
        std::string keys;
        for (const ShellWindowKey& key : input.keys)
            keys += key.kind == ShellWindowKey::Kind::Text             ? key.text
                    : key.kind == ShellWindowKey::Kind::DeleteBackward ? "<BS>"
                                                                       : "<?>";
        return keys;
    };
    ShellKeyboardShow("", ShellKeyboardSettings());
    EXPECT_EQ(typed({Text("张"), Key(SDL_KEYDOWN, SDLK_BACKSPACE), Text("三")}), "张<BS>三")
        << "a field opens";
    ShellKeyboardShow("", ShellKeyboardSettings());
    EXPECT_EQ(typed({Text("李四")}), "李四") << "another field opens in its place";
    ShellKeyboardHide();
    EXPECT_EQ(typed({Text("x"), Text("y")}), "xy") << "the field closes";
    window.Close();
}

TEST(ShellWindowEvents, WithoutADisplayTheWindowSaysSoAndStaysClosed)
{
    // The display variables of the run, put back afterwards.
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::string>> kept;
    for (const char* name : names)
    {
        if (const char* value = std::getenv(name))
            kept.emplace_back(name, value);
        unsetenv(name);
    }
    ShellWindow window;
    const Status opened = window.Open("test", 64, 48);
    // A variable set to nothing names no display either.
    setenv("DISPLAY", "", 1);
    const Status empty = window.Open("test", 64, 48);
    unsetenv("DISPLAY");
    // A display with no server behind it refuses: said with where it points, not taken for a
    // window drawn nowhere.
    setenv("DISPLAY", ":64999", 1);
    const Status refused = window.Open("test", 64, 48);
    const bool refusedOpen = window.IsOpen();
    window.Close();
    unsetenv("DISPLAY");
    for (const auto& [name, value] : kept)
        setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(opened.Error(), "no display (neither DISPLAY, WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set)");
    EXPECT_EQ(empty.Error(), opened.Error());
    EXPECT_FALSE(refused);
    if (!refused)
        EXPECT_NE(refused.Error().find("DISPLAY ':64999'"), std::string::npos) << refused.Error();
    EXPECT_FALSE(refusedOpen);
}

// Events that say nothing the device has a word for change nothing: a Return let go, an empty
// text, a size of nothing, the pointer leaving while the finger is down (it stays on the
// finger). A press SDL counts no clicks for is still one tap.
TEST(ShellWindowEvents, EventsThatSayNothingForTheDeviceChangeNothing)
{
    ShellWindowEventState state;
    state.windowHeight = 100;
    ShellWindowInput input;
    for (const SDL_Event& event :
         {Key(SDL_KEYUP, SDLK_RETURN), Key(SDL_KEYUP, SDLK_KP_ENTER), Text(""),
          Window(SDL_WINDOWEVENT_SIZE_CHANGED, 0, 200), Window(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 0)})
        TranslateShellWindowEvent(event, state, input);
    EXPECT_TRUE(input.keys.empty());
    EXPECT_FALSE(input.resized);
    EXPECT_EQ(state.windowHeight, 100);

    ShellWindowInput held;
    for (const SDL_Event& event :
         {Button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, 0), Window(SDL_WINDOWEVENT_LEAVE),
          Button(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_LEFT, 0)})
        TranslateShellWindowEvent(event, state, held);
    ExpectTouches(held, {{TouchPhase::kBegan, 10, 80, 1, -1}, {TouchPhase::kEnded, 10, 80, 1, -1}});
    EXPECT_FALSE(held.hovered) << "left with the finger down: no hover off the window";

    // A press SDL sees after its release was taken for none makes that release its own: a
    // later release without a press is nothing again.
    state.pressEaten = true;
    ShellWindowInput after;
    for (const SDL_Event& event : {Button(SDL_MOUSEBUTTONDOWN, 30, 30), Button(SDL_MOUSEBUTTONUP, 30, 30),
                                   Button(SDL_MOUSEBUTTONUP, 40, 40)})
        TranslateShellWindowEvent(event, state, after);
    ExpectTouches(after, {{TouchPhase::kBegan, 30, 70, 1, -1}, {TouchPhase::kEnded, 30, 70, 1, -1}});
}

// A press the window system sent before the level load ended is dropped with its motion and
// release (the pointer still hovers where they went); the next press counts whole.
TEST(ShellWindowEvents, APressFromBeforeTheLoadIsDroppedAndTheNextCountsWhole)
{
    StateStepRun shell(&RegisterShellStartup);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    ShellWindowEventState state;
    state.windowHeight = 100;
    auto poll = [&](std::vector<SDL_Event> events)
    {
        ShellWindowInput input = PollQueued(state, std::move(events));
        (void)TakeShellPointerAndKeys(); // a frame
        return input;
    };
    state.eventsBeforeLoad = 1;
    ShellWindowInput input = poll({Button(SDL_MOUSEBUTTONDOWN, 10, 10)});
    EXPECT_TRUE(input.touches.empty());
    EXPECT_EQ(input.hover, Vector2f(10, 90));
    input = poll({Motion(20, 20), Button(SDL_MOUSEBUTTONUP, 20, 20)});
    EXPECT_TRUE(input.touches.empty());
    EXPECT_EQ(input.hover, Vector2f(20, 80));
    EXPECT_EQ(state.eventsBeforeLoad, 0);

    input = poll({Button(SDL_MOUSEBUTTONDOWN, 20, 20), Motion(25, 30), Button(SDL_MOUSEBUTTONUP, 25, 30)});
    ExpectTouches(input, {{TouchPhase::kBegan, 20, 80, 1, -1},
                          {TouchPhase::kMoved, 25, 70, 1, -1},
                          {TouchPhase::kEnded, 25, 70, 1, -1}});
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A frame larger than the screen (the dummy driver's is 1024 x 768) opens a window scaled down
// to fit, its shape kept; the first poll reports that size.
TEST(ShellWindowEvents, AFrameLargerThanTheScreenOpensAWindowScaledDownToFit)
{
    const struct
    {
        int width, height, shownWidth, shownHeight;
    } cases[] = {{2048, 512, 1024, 256}, {512, 1536, 256, 768}, {800, 600, 800, 600}};
    for (const auto& c : cases)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ShellWindow window;
        const Status opened = window.Open("test", c.width, c.height);
        unsetenv("SDL_VIDEODRIVER");
        ASSERT_TRUE(opened) << opened.Error();
        ShellWindowInput input;
        ASSERT_TRUE(window.PollInput(input));
        const bool scaled = c.shownWidth != c.width;
        EXPECT_EQ(input.resized, scaled) << c.width;
        if (scaled)
        {
            EXPECT_EQ(input.width, c.shownWidth) << c.width;
            EXPECT_EQ(input.height, c.shownHeight) << c.width;
        }
        window.Close();
    }
}

// The wheel's steps reach the device whichever way they go, sideways alone too.
TEST(ShellWindowEvents, TheWheelsStepsAreReportedEachWay)
{
    StateStepRun shell(&RegisterShellStartup);
    for (const Vector2f steps : {Vector2f(1, 0), Vector2f(0, -2)})
    {
        ShellWindowInput input;
        input.scroll = steps;
        ReportShellWindowInput(input);
        EXPECT_EQ(TakeShellPointerAndKeys().scroll, steps);
    }
}
