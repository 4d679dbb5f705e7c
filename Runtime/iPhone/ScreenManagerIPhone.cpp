#include "Runtime/iPhone/ScreenManagerIPhone.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/iPhone/DeviceState.h"

#include "base/Utilities/Log.h"
#include "platform/shell/ShellDevice.h"

#include <utility>

namespace
{
// The running device layer's screen block; null outside a run.
IOSScreenState* Screen()
{
    DeviceState* area = GetDeviceState();
    return area != nullptr ? &area->screen : nullptr;
}

// Swaps the requested size when it does not match the orientation's aspect.
void TurnRequestedSizeToMatch(IOSScreenState& state, int32_t orientation)
{
    if (state.requestedWidth < 1 || state.requestedHeight < 1)
        return;
    if ((IsPortraitOrientation(orientation) && state.requestedHeight < state.requestedWidth) ||
        (IsLandscapeOrientation(orientation) && state.requestedWidth < state.requestedHeight))
        std::swap(state.requestedWidth, state.requestedHeight);
}
} // namespace

const IOSScreenState& GetIOSScreenState()
{
    static const IOSScreenState kNone;
    const IOSScreenState* screen = Screen();
    return screen != nullptr ? *screen : kNone;
}

void ScreenManagerIPhone::RequestResolution(int32_t width, int32_t height, bool fullScreen,
                                            int32_t preferredRefreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, preferredRefreshRate);
    IOSScreenState* screen = Screen();
    if (screen == nullptr)
        return;
    screen->requestedWidth = width;
    screen->requestedHeight = height;
    const int32_t requested = m_RequestedOrientation;
    TurnRequestedSizeToMatch(*screen, requested == kAutoRotation ? screen->currentOrientation : requested);
}

bool ScreenManagerIPhone::SetResolutionImmediate(int32_t, int32_t, bool, int32_t)
{
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution()
{
    const IOSScreenState& screen = GetIOSScreenState();
    return {screen.screenWidth, screen.screenHeight, 60};
}

int32_t ScreenManagerIPhone::GetSleepTimeout()
{
    return IsShellIdleTimerDisabled() ? -1 : 15;
}

void ScreenManagerIPhone::SetSleepTimeout(int32_t timeout)
{
    SetShellIdleTimerDisabled(timeout == -1);
}

int32_t ScreenManagerIPhone::GetWidth()
{
    return GetIOSScreenState().screenWidth;
}

int32_t ScreenManagerIPhone::GetHeight()
{
    return GetIOSScreenState().screenHeight;
}

float ScreenManagerIPhone::GetDPI()
{
    return GetShellScreenDPI();
}

void ScreenManagerIPhone::RequestOrientation(int32_t orientation)
{
    ScreenManager::RequestOrientation(orientation);
    IOSScreenState* screen = Screen();
    if (screen == nullptr)
        return;
    screen->requestedOrientation = orientation;
    TurnRequestedSizeToMatch(*screen, orientation);
}

int32_t ScreenManagerIPhone::GetScreenOrientation()
{
    return GetIOSScreenState().currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int32_t)
{
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void UpdateScreenSurfaceSizeIOS(int32_t surfaceWidth, int32_t surfaceHeight, int32_t orientation)
{
    IOSScreenState* screen = Screen();
    if (screen == nullptr)
        return;
    IOSScreenState& state = *screen;
    state.surfaceWidth = surfaceWidth;
    state.surfaceHeight = surfaceHeight;
    if (IsPortraitOrientation(orientation) && surfaceHeight < surfaceWidth)
        orientation = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    else if (IsLandscapeOrientation(orientation) && surfaceWidth < surfaceHeight)
        orientation = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    state.currentOrientation = orientation;
    TurnRequestedSizeToMatch(state, orientation);
    state.screenWidth = state.requestedWidth > 0 ? state.requestedWidth : surfaceWidth;
    state.screenHeight = state.requestedHeight > 0 ? state.requestedHeight : surfaceHeight;
}

void SetScreenSizeIOS(int32_t width, int32_t height)
{
    if (IOSScreenState* screen = Screen())
    {
        screen->screenWidth = width;
        screen->screenHeight = height;
    }
    // Screen cameras take their pixel rectangles from the window rectangle.
    if (Zemra::RenderManagerExists())
        Zemra::GetRenderManager().SetWindowRect(Rectf{0.0f, 0.0f, float(width), float(height)});
}
