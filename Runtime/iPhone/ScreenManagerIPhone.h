#pragma once
// The device's screen manager. The size the player renders at comes from the shell's
// drawable surface (UpdateScreenSurfaceSizeIOS), or from a requested resolution turned
// to match the orientation; the current orientation is the shell's interface
// orientation corrected to match the surface's aspect.

#include "Runtime/iPhone/ScreenManager.h"

// The screen block the shell and the screen manager share, kept in the device layer's state
// (DeviceState.h): all zero at each start; outside a run it reads all zero and takes nothing.
struct IOSScreenState
{
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t requestedWidth = 0; // below 1: no request
    int32_t requestedHeight = 0;
    int32_t currentOrientation = 0;
    int32_t requestedOrientation = 0;
};

const IOSScreenState& GetIOSScreenState();

class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int32_t width, int32_t height, bool fullScreen,
                           int32_t preferredRefreshRate) override;
    [[nodiscard]] bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen,
                                              int32_t refreshRate) override;
    ScreenResolution GetCurrentResolution() override;
    // -1 while the device's idle timer is disabled, else 15.
    int32_t GetSleepTimeout() override;
    // -1 disables the idle timer, any other value enables it.
    void SetSleepTimeout(int32_t timeout) override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    float GetDPI() override;
    void RequestOrientation(int32_t orientation) override;
    int32_t GetScreenOrientation() override;
    // Orientation changes go through RequestOrientation: this only prints a warning.
    void SetScreenOrientation(int32_t orientation) override;
};

// The shell's view reports its drawable size and content orientation.
void UpdateScreenSurfaceSizeIOS(int32_t surfaceWidth, int32_t surfaceHeight, int32_t orientation);
// The shell recreated its rendering surface at this size.
void SetScreenSizeIOS(int32_t width, int32_t height);
