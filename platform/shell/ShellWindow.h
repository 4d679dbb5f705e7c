#pragma once
// The window the player shows its frames in when asked ("--window"): an SDL2 window the
// size of the app framebuffer, which the user may resize. Headless stays the default; where
// no display exists Open fails with the reason and the caller goes on without a window.
// The window's events reach the application as ShellWindowInput: its new size, the left
// mouse button as one finger, and the close request. Main thread only.

#include "platform/shell/ShellTouches.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

// What the window's events since the last poll ask of the application.
struct ShellWindowInput
{
    bool closeRequested = false;
    // The drawable area changed size; width and height hold the last size reported.
    bool resized = false;
    int32_t width = 0;
    int32_t height = 0;
    // The mouse as one finger, in event order: pressing the left button begins the touch,
    // moving with the button held moves it, releasing it ends it. Pixels, origin at the
    // bottom left of the window.
    std::vector<ShellTouchEvent> touches;
};

// What the translation remembers between events.
struct ShellWindowEventState
{
    int32_t windowHeight = 0; // pixels; flips the mouse's top-left origin
    bool buttonDown = false;  // the left button is held (the finger is down)
    int tapCount = 1;         // clicks in the series the held press started
};

// The touch identity of the mouse's finger.
constexpr uintptr_t kShellMouseTouchKey = 1;

// Adds what one window event means to the input; events of no interest change nothing.
void TranslateShellWindowEvent(const SDL_Event& event, ShellWindowEventState& state, ShellWindowInput& input);
// Takes every pending event from SDL's queue (the event subsystem must be running).
void DrainShellWindowEvents(ShellWindowEventState& state, ShellWindowInput& input);

class ShellWindow
{
public:
    ShellWindow() = default;
    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;
    ~ShellWindow();

    // False with the reason in Error() when no display is reachable or SDL cannot make
    // the window. A display is a DISPLAY or WAYLAND_DISPLAY, or a video driver named in
    // SDL_VIDEODRIVER (such as "dummy", which shows nothing).
    [[nodiscard]] bool Open(const char* title, int width, int height);
    void Close();
    bool IsOpen() const { return m_Window != nullptr; }
    // Shows one frame of width x height RGBA8 pixels whose first row is the bottom one (as
    // the GL framebuffer reads back), scaled to the window.
    void Present(const uint8_t* rgbaBottomUp, int width, int height);
    // Handles the pending window events; false when the window is not open.
    bool PollInput(ShellWindowInput& input);

    const std::string& Error() const { return m_Error; }

private:
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    bool m_VideoStarted = false;
    int m_Width = 0; // of the texture frames are shown through
    int m_Height = 0;
    ShellWindowEventState m_Events;
    std::string m_Error;
};
