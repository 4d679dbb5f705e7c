#include "platform/shell/ShellWindow.h"

#include <SDL.h>

#include <cstdlib>

namespace
{
bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}
} // namespace

ShellWindow::~ShellWindow()
{
    Close();
}

bool ShellWindow::Open(const char* title, int width, int height)
{
    Close();
    m_Error.clear();
    if (!HasDisplay())
    {
        m_Error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        m_Error = SDL_GetError();
        return false;
    }
    m_VideoStarted = true;
    m_Window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (m_Window != nullptr)
        m_Renderer = SDL_CreateRenderer(m_Window, -1, 0);
    if (m_Renderer != nullptr)
        m_Texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                      width, height);
    if (m_Texture == nullptr)
    {
        m_Error = SDL_GetError();
        Close();
        return false;
    }
    m_Width = width;
    m_Height = height;
    return true;
}

void ShellWindow::Close()
{
    if (m_Texture != nullptr)
        SDL_DestroyTexture(m_Texture);
    if (m_Renderer != nullptr)
        SDL_DestroyRenderer(m_Renderer);
    if (m_Window != nullptr)
        SDL_DestroyWindow(m_Window);
    m_Texture = nullptr;
    m_Renderer = nullptr;
    m_Window = nullptr;
    if (m_VideoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_VideoStarted = false;
}

void ShellWindow::Present(const uint8_t* rgbaBottomUp, int width, int height)
{
    if (m_Texture == nullptr || rgbaBottomUp == nullptr || width != m_Width || height != m_Height)
        return;
    // ABGR8888 on a little-endian machine is R, G, B, A in memory: the GL read-back order.
    SDL_UpdateTexture(m_Texture, nullptr, rgbaBottomUp, width * 4);
    SDL_RenderClear(m_Renderer);
    SDL_RenderCopyEx(m_Renderer, m_Texture, nullptr, nullptr, 0.0, nullptr, SDL_FLIP_VERTICAL);
    SDL_RenderPresent(m_Renderer);
}

bool ShellWindow::PollCloseRequested()
{
    if (m_Window == nullptr)
        return false;
    bool close = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            close = true;
    }
    return close;
}
