#pragma once
// The window the player shows its frames in when asked ("--window"): an SDL2 window the
// size of the app framebuffer. Headless stays the default; where no display exists Open
// fails with the reason and the caller goes on without a window. Main thread only.

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

class ShellWindow
{
public:
    ShellWindow() = default;
    ShellWindow(const ShellWindow&) = delete;
    ShellWindow& operator=(const ShellWindow&) = delete;
    ~ShellWindow();

    // False with the reason in Error() when no display is reachable or SDL cannot make
    // the window.
    bool Open(const char* title, int width, int height);
    void Close();
    bool IsOpen() const { return m_Window != nullptr; }
    // Shows one frame of width x height RGBA8 pixels whose first row is the bottom one (as
    // the GL framebuffer reads back).
    void Present(const uint8_t* rgbaBottomUp, int width, int height);
    // Handles the pending window events; true once the user closed the window.
    bool PollCloseRequested();

    const std::string& Error() const { return m_Error; }

private:
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Texture = nullptr;
    bool m_VideoStarted = false;
    int m_Width = 0;
    int m_Height = 0;
    std::string m_Error;
};
