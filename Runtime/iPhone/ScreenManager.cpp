#include "Runtime/iPhone/ScreenManager.h"

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/iPhone/DeviceState.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "base/Utilities/Log.h"

#include <memory>

void ScreenManager::RequestResolution(int32_t width, int32_t height, bool fullScreen,
                                      int32_t preferredRefreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen ? 1 : 0;
    m_RequestedRefreshRate = preferredRefreshRate;
}

bool ScreenManager::ApplyPendingChanges()
{
    bool changed = false;
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        (void)SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullScreen == 1,
                                     m_RequestedRefreshRate);
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreen = m_RequestedRefreshRate = -1;
        changed = true;
    }
    if (m_RequestedFullScreen != -1)
    {
        ApplyFullscreen(m_RequestedFullScreen != 0);
        m_RequestedFullScreen = -1;
        changed = true;
    }
    return changed;
}

bool ScreenManager::SetResolutionImmediate(int32_t, int32_t, bool, int32_t)
{
    return false;
}

std::vector<ScreenResolution> ScreenManager::GetResolutions()
{
    return {};
}

ScreenResolution ScreenManager::GetCurrentResolution()
{
    return {GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetWindowSize(float width, float height)
{
    m_Width = static_cast<int32_t>(static_cast<uint32_t>(width + 0.5f));
    m_Height = static_cast<int32_t>(static_cast<uint32_t>(height + 0.5f));
}

void ScreenManager::SetOrientationAllowed(int32_t bits, bool allowed)
{
    if (allowed)
        m_AllowedOrientations |= bits;
    else
        m_AllowedOrientations &= ~bits;
}

void ScreenManager::SetCursorLockAllowed(bool allowed)
{
    m_CursorLockAllowed = allowed;
    if (!allowed)
        SetLockCursor(false);
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    LowerResBlitTexture* texture = m_LowerResBlitTexture;
    if (texture != nullptr)
        return texture;
    texture = CreateLowerResBlitTexture(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kHideInHierarchy | kDontSave | kNotEditable);
    m_LowerResBlitTexture = texture;
    return texture;
}

void ScreenManager::ApplyFullscreen(bool on)
{
    if (IsFullScreen() != on)
        (void)SetResolutionImmediate(GetWidth(), GetHeight(), on, 0);
}

void ScreenManager::LoadAutorotationSettings(const AutorotationSettings& settings)
{
    SetOrientationAllowed(OrientationAllowedBit(kPortrait), settings.allowedAutorotateToPortrait);
    SetOrientationAllowed(OrientationAllowedBit(kPortraitUpsideDown),
                          settings.allowedAutorotateToPortraitUpsideDown);
    SetOrientationAllowed(OrientationAllowedBit(kLandscapeRight), settings.allowedAutorotateToLandscapeRight);
    SetOrientationAllowed(OrientationAllowedBit(kLandscapeLeft), settings.allowedAutorotateToLandscapeLeft);
}

void ScreenManager::RequestDefaultOrientation(int32_t setting)
{
    static const int32_t kOrientationForSetting[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight,
                                                     kLandscapeLeft};
    if (setting >= 0 && setting <= 3)
        RequestOrientation(kOrientationForSetting[setting]);
}

ScreenManager& GetScreenManager()
{
    return *GetScreenManagerPtr();
}

ScreenManager* GetScreenManagerPtr()
{
    DeviceState* area = GetDeviceState();
    return area != nullptr ? area->screenManager.get() : nullptr;
}

void InitScreenManager()
{
    DeviceState* area = GetDeviceState();
    if (area == nullptr)
    {
        ErrorString("The screen manager needs the device layer's state, which is not started");
        return;
    }
    area->screenManager.reset();
    area->screenManager = std::make_unique<ScreenManagerIPhone>();
}

void ReleaseScreenManager()
{
    if (DeviceState* area = GetDeviceState())
        area->screenManager.reset();
}
