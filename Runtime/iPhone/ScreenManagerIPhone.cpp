#include "Runtime/iPhone/ScreenManagerIPhone.h"

#include "Runtime/Camera/RenderManager.h"

#include "base/Utilities/Log.h"
#include "platform/shell/ShellDevice.h"

#include <utility>

namespace
{
IOSScreenState gState;

// Swaps the requested size when it does not match the orientation's aspect.
void TurnRequestedSizeToMatch(int32_t orientation)
{
    if (gState.requestedWidth < 1 || gState.requestedHeight < 1)
        return;
    if ((IsPortraitOrientation(orientation) && gState.requestedHeight < gState.requestedWidth) ||
        (IsLandscapeOrientation(orientation) && gState.requestedWidth < gState.requestedHeight))
        std::swap(gState.requestedWidth, gState.requestedHeight);
}
} // namespace

const IOSScreenState& GetIOSScreenState()
{
    return gState;
}

void ResetIOSScreenStateForTests()
{
    gState = IOSScreenState();
}

void ScreenManagerIPhone::RequestResolution(int32_t width, int32_t height, bool fullScreen,
                                            int32_t preferredRefreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, preferredRefreshRate);
    gState.requestedWidth = width;
    gState.requestedHeight = height;
    const int32_t requested = m_RequestedOrientation;
    TurnRequestedSizeToMatch(requested == kAutoRotation ? gState.currentOrientation : requested);
}

bool ScreenManagerIPhone::SetResolutionImmediate(int32_t, int32_t, bool, int32_t)
{
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution()
{
    return {gState.screenWidth, gState.screenHeight, 60};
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
    return gState.screenWidth;
}

int32_t ScreenManagerIPhone::GetHeight()
{
    return gState.screenHeight;
}

float ScreenManagerIPhone::GetDPI()
{
    return GetShellScreenDPI();
}

void ScreenManagerIPhone::RequestOrientation(int32_t orientation)
{
    ScreenManager::RequestOrientation(orientation);
    gState.requestedOrientation = orientation;
    TurnRequestedSizeToMatch(orientation);
}

int32_t ScreenManagerIPhone::GetScreenOrientation()
{
    return gState.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int32_t)
{
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void UpdateScreenSurfaceSizeIOS(int32_t surfaceWidth, int32_t surfaceHeight, int32_t orientation)
{
    gState.surfaceWidth = surfaceWidth;
    gState.surfaceHeight = surfaceHeight;
    if (IsPortraitOrientation(orientation) && surfaceHeight < surfaceWidth)
        orientation = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    else if (IsLandscapeOrientation(orientation) && surfaceWidth < surfaceHeight)
        orientation = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    gState.currentOrientation = orientation;
    TurnRequestedSizeToMatch(orientation);
    gState.screenWidth = gState.requestedWidth > 0 ? gState.requestedWidth : surfaceWidth;
    gState.screenHeight = gState.requestedHeight > 0 ? gState.requestedHeight : surfaceHeight;
}

void SetScreenSizeIOS(int32_t width, int32_t height)
{
    gState.screenWidth = width;
    gState.screenHeight = height;
    // Screen cameras take their pixel rectangles from the window rectangle.
    if (Zemra::RenderManagerExists())
        Zemra::GetRenderManager().SetWindowRect(Rectf{0.0f, 0.0f, float(width), float(height)});
}
