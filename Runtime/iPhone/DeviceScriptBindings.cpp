#include "Runtime/iPhone/DeviceScriptBindings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "Runtime/iPhone/ScreenManager.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"

#include <atomic>
#include <iterator>

namespace
{
// ---- PlayerPrefs: the device's preference store (keys and texts cross as UTF-8) -----------

std::string Text(zrt::String* string)
{
    return ScriptingStringArg{string}.ToUTF8();
}

bool PlayerPrefs_TrySetInt(zrt::String* key, int32_t value)
{
    return PlayerPrefsIPhone::SetInt(Text(key), value);
}

bool PlayerPrefs_TrySetFloat(zrt::String* key, float value)
{
    return PlayerPrefsIPhone::SetFloat(Text(key), value);
}

bool PlayerPrefs_TrySetSetString(zrt::String* key, zrt::String* value)
{
    return PlayerPrefsIPhone::SetString(Text(key), Text(value));
}

int32_t PlayerPrefs_GetInt(zrt::String* key, int32_t defaultValue)
{
    return PlayerPrefsIPhone::GetInt(Text(key), defaultValue);
}

float PlayerPrefs_GetFloat(zrt::String* key, float defaultValue)
{
    return PlayerPrefsIPhone::GetFloat(Text(key), defaultValue);
}

zrt::String* PlayerPrefs_GetString(zrt::String* key, zrt::String* defaultValue)
{
    return zrt::String::New(PlayerPrefsIPhone::GetString(Text(key), Text(defaultValue)));
}

bool PlayerPrefs_HasKey(zrt::String* key)
{
    return PlayerPrefsIPhone::HasKey(Text(key));
}

void PlayerPrefs_DeleteKey(zrt::String* key)
{
    PlayerPrefsIPhone::DeleteKey(Text(key));
}

void PlayerPrefs_DeleteAll()
{
    PlayerPrefsIPhone::DeleteAll();
}

// ---- Display: this device has one display, the shell's drawable surface; every native
// display handle names it ------------------------------------------------------------------

void Display_GetSystemExtImpl(intptr_t, int32_t* width, int32_t* height)
{
    const IOSScreenState& screen = GetIOSScreenState();
    *width = screen.surfaceWidth;
    *height = screen.surfaceHeight;
}

// The rendering resolution is asked of the screen manager, which applies it next frame.
void Display_SetRenderingResolutionImpl(intptr_t, int32_t width, int32_t height)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(width, height, true, -1);
}

void Display_ActivateDisplayImpl(intptr_t) {}

// ---- Screen: the screen manager (0 before it exists) ---------------------------------------

int32_t Screen_get_width()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen ? screen->GetWidth() : 0;
}

int32_t Screen_get_height()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen ? screen->GetHeight() : 0;
}

float Screen_get_dpi()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen ? screen->GetDPI() : 0.0f;
}

// ---- SystemInfo --------------------------------------------------------------------------------

zrt::String* SystemInfo_get_graphicsDeviceVersion()
{
    return zrt::String::New(GetGraphicsCaps().rendererVersion);
}

int32_t SystemInfo_get_graphicsShaderLevel()
{
    return GetGraphicsCaps().shaderLevel;
}

zrt::String* SystemInfo_get_deviceUniqueIdentifier()
{
    return zrt::String::New(GetDeviceUniqueIdentifier());
}

const EngineInternalCall kDeviceCalls[] = {
    {"ZemraEngine.PlayerPrefs::TrySetInt", ZEMRA_INTERNAL_CALL(PlayerPrefs_TrySetInt)},
    {"ZemraEngine.PlayerPrefs::TrySetFloat", ZEMRA_INTERNAL_CALL(PlayerPrefs_TrySetFloat)},
    {"ZemraEngine.PlayerPrefs::TrySetSetString", ZEMRA_INTERNAL_CALL(PlayerPrefs_TrySetSetString)},
    {"ZemraEngine.PlayerPrefs::GetInt", ZEMRA_INTERNAL_CALL(PlayerPrefs_GetInt)},
    {"ZemraEngine.PlayerPrefs::GetFloat", ZEMRA_INTERNAL_CALL(PlayerPrefs_GetFloat)},
    {"ZemraEngine.PlayerPrefs::GetString", ZEMRA_INTERNAL_CALL(PlayerPrefs_GetString)},
    {"ZemraEngine.PlayerPrefs::HasKey", ZEMRA_INTERNAL_CALL(PlayerPrefs_HasKey)},
    {"ZemraEngine.PlayerPrefs::DeleteKey", ZEMRA_INTERNAL_CALL(PlayerPrefs_DeleteKey)},
    {"ZemraEngine.PlayerPrefs::DeleteAll", ZEMRA_INTERNAL_CALL(PlayerPrefs_DeleteAll)},
    {"ZemraEngine.Display::GetSystemExtImpl", ZEMRA_INTERNAL_CALL(Display_GetSystemExtImpl)},
    {"ZemraEngine.Display::GetRenderingExtImpl", ZEMRA_INTERNAL_CALL(Display_GetSystemExtImpl)},
    {"ZemraEngine.Display::SetRenderingResolutionImpl",
     ZEMRA_INTERNAL_CALL(Display_SetRenderingResolutionImpl)},
    {"ZemraEngine.Display::ActivateDisplayImpl", ZEMRA_INTERNAL_CALL(Display_ActivateDisplayImpl)},
    {"ZemraEngine.Screen::get_width", ZEMRA_INTERNAL_CALL(Screen_get_width)},
    {"ZemraEngine.Screen::get_height", ZEMRA_INTERNAL_CALL(Screen_get_height)},
    {"ZemraEngine.Screen::get_dpi", ZEMRA_INTERNAL_CALL(Screen_get_dpi)},
    {"ZemraEngine.SystemInfo::get_graphicsDeviceVersion",
     ZEMRA_INTERNAL_CALL(SystemInfo_get_graphicsDeviceVersion)},
    {"ZemraEngine.SystemInfo::get_graphicsShaderLevel",
     ZEMRA_INTERNAL_CALL(SystemInfo_get_graphicsShaderLevel)},
    {"ZemraEngine.SystemInfo::get_deviceUniqueIdentifier",
     ZEMRA_INTERNAL_CALL(SystemInfo_get_deviceUniqueIdentifier)},
};
} // namespace

void RegisterDeviceInternalCalls()
{
    static std::atomic<bool> s_Added{false};
    if (!s_Added.exchange(true))
        AddEngineInternalCallList(kDeviceCalls, std::size(kDeviceCalls));
}
