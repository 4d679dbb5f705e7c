#pragma once
// The engine's one source for the screen: its size, orientation, requested resolution
// changes, the cursor state and the sleep timeout. ScreenManager is the platform-neutral
// base; ScreenManagerIPhone (ScreenManagerIPhone.h) is the device's. Main thread only.

#include "Runtime/BaseClasses/PPtr.h"

#include <cstdint>
#include <vector>

class LowerResBlitTexture;

// Orientation values.
enum ScreenOrientation : int32_t
{
    kOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5, // only as a requested orientation
};

[[nodiscard]] inline bool IsPortraitOrientation(int32_t orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}
[[nodiscard]] inline bool IsLandscapeOrientation(int32_t orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}
// The allowed-orientation bit of an orientation (1 to 4).
inline int32_t OrientationAllowedBit(int32_t orientation)
{
    return 1 << (orientation - 1);
}

struct ScreenResolution
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

// The player settings the autorotation start-up reads.
struct AutorotationSettings
{
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
};

class ScreenManager
{
public:
    virtual ~ScreenManager() = default;

    virtual void RequestResolution(int32_t width, int32_t height, bool fullScreen,
                                   int32_t preferredRefreshRate);
    // Applies the resolution or full-screen change requested since the last call; true
    // when there was one (the player loop treats it as a screen change).
    [[nodiscard]] virtual bool ApplyPendingChanges();
    [[nodiscard]] virtual bool SetResolutionImmediate(int32_t width, int32_t height, bool fullScreen,
                                                      int32_t refreshRate);
    virtual std::vector<ScreenResolution> GetResolutions();
    virtual ScreenResolution GetCurrentResolution();
    [[nodiscard]] virtual bool GetShowCursor() { return true; }
    virtual void SetShowCursor(bool) {}
    [[nodiscard]] virtual bool GetLockCursor() { return false; }
    virtual void SetLockCursor(bool) {}
    virtual int32_t GetSleepTimeout() { return -1; }
    virtual void SetSleepTimeout(int32_t) {}
    [[nodiscard]] virtual bool GetCursorInsideWindow() { return m_CursorInsideWindow; }
    virtual void SetCursorInsideWindow(bool inside);
    virtual int32_t GetWidth() { return m_Width; }
    virtual int32_t GetHeight() { return m_Height; }
    virtual float GetDPI() { return 0.0f; }
    [[nodiscard]] virtual bool IsFullScreen() { return m_FullScreen; }
    [[nodiscard]] virtual bool IsStereoscopic3D() { return false; }
    virtual void RequestOrientation(int32_t orientation) { m_RequestedOrientation = orientation; }
    virtual int32_t GetScreenOrientation() { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int32_t orientation) { m_ScreenOrientation = orientation; }
    virtual void SetWindowSize(float width, float height);
    virtual void SetOrientationAllowed(int32_t bits, bool allowed);

    int32_t GetRequestedOrientation() const { return m_RequestedOrientation; }
    int32_t GetAllowedOrientations() const { return m_AllowedOrientations; }
    [[nodiscard]] bool GetCursorLockAllowed() const { return m_CursorLockAllowed; }

    void SetCursorLockAllowed(bool allowed);
    void ApplyFullscreen(bool on);
    void LoadAutorotationSettings(const AutorotationSettings& settings);
    // Maps a defaultScreenOrientation player setting (0 portrait, 1 portrait upside down,
    // 2 landscape right, 3 landscape left) to a request; other values do nothing.
    void RequestDefaultOrientation(int32_t setting);
    // The texture the present step draws a lower-resolution frame through, made on the first
    // call (hidden, never saved). It lives as an engine object: the screen manager does not
    // destroy it, and one destroyed with the engine's objects is made again when next asked.
    LowerResBlitTexture* GetLowerResBlitTexture();

protected:
    int32_t m_RequestedWidth = -1;
    int32_t m_RequestedHeight = -1;
    int32_t m_RequestedFullScreen = -1; // -1 none, 0 windowed, 1 full screen
    int32_t m_RequestedRefreshRate = -1;
    bool m_CursorLockAllowed = true;
    bool m_CursorInsideWindow = false;
    bool m_FullScreen = false;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_AllowedOrientations = 0;
    int32_t m_ScreenOrientation = kPortrait;
    int32_t m_RequestedOrientation = kOrientationUnknown;
    PPtr<LowerResBlitTexture> m_LowerResBlitTexture;
};

// The global screen manager: null before InitScreenManager and after ReleaseScreenManager.
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
// Start-up (shell level, before the first scene loads): makes a ScreenManagerIPhone.
void InitScreenManager();
void ReleaseScreenManager();
