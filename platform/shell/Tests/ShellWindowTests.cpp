// The window's events as the application sees them: SDL event values made here, translated
// directly and through SDL's own queue, and a window on SDL's display-less "dummy" driver.

#include "platform/shell/ShellWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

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

struct Touch
{
    TouchPhase phase;
    float x, y;
    int taps;
    double seconds; // below 0: any (SDL's queue stamps the events it is handed)
};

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

TEST(ShellWindowEvents, EventsComeThroughSDLsQueueInOrder)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event events[] = {Button(SDL_MOUSEBUTTONDOWN, 5, 5), Motion(6, 7),
                          Window(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 200), Motion(8, 9),
                          Button(SDL_MOUSEBUTTONUP, 8, 9)};
    for (SDL_Event& event : events)
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    ShellWindowEventState state;
    state.windowHeight = 100;
    ShellWindowInput input;
    DrainShellWindowEvents(state, input);
    ExpectTouches(input, {{TouchPhase::kBegan, 5, 95, 1, -1},
                          {TouchPhase::kMoved, 6, 93, 1, -1},
                          {TouchPhase::kMoved, 8, 191, 1, -1},
                          {TouchPhase::kEnded, 8, 191, 1, -1}});
    EXPECT_EQ(input.width, 320);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(ShellWindowEvents, AWindowOnTheDummyDriverShowsFramesAndHandsOverItsEvents)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ShellWindow window;
    const bool opened = window.Open("test", 64, 48);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(opened) << window.Error();
    std::vector<uint8_t> frame(64 * 48 * 4, 0x80);
    window.Present(frame.data(), 64, 48);
    // A frame of a resized surface is shown too (through a texture of its size).
    std::vector<uint8_t> larger(80 * 60 * 4, 0x40);
    window.Present(larger.data(), 80, 60);

    SDL_Event press = Button(SDL_MOUSEBUTTONDOWN, 4, 8);
    ASSERT_EQ(SDL_PushEvent(&press), 1) << SDL_GetError();
    ShellWindowInput input;
    ASSERT_TRUE(window.PollInput(input));
    ExpectTouches(input, {{TouchPhase::kBegan, 4, 40, 1, -1}});

    window.Close();
    ShellWindowInput none;
    EXPECT_FALSE(window.PollInput(none));
}
