#include "Runtime/iPhone/DeviceScriptBindings.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/iPhone/GameCenter.h"
#include "Runtime/iPhone/PlayerPrefsIPhone.h"
#include "Runtime/iPhone/ScreenManager.h"
#include "Runtime/iPhone/ScreenManagerIPhone.h"
#include "Runtime/iPhone/TouchScreenKeyboardIPhone.h"
#include "platform/crash-report/CrashReportKit.h"
#include "platform/shell/ShellDevice.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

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

// ---- CrashReport: the crash-report kit; a fatal signal's report goes to the caches folder ---

void CrashReport_SetUserInfo(zrt::String* userInfo)
{
    CrashReportKit::SetUserInfo(Text(userInfo));
}

void CrashReport_Init()
{
    // No caches folder: the kit only records its start.
    const std::string caches = GetTemporaryCachePath();
    CrashReportKit::Init(caches.empty() ? std::string() : caches + "/crash-report.txt");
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

// The scripting API's RenderBuffer: the render texture's instance ID, then the surface handle.
struct ScriptRenderBuffer
{
    int32_t renderTextureInstanceID;
    void* bufferPtr;
};
static_assert(sizeof(ScriptRenderBuffer) == 16 && offsetof(ScriptRenderBuffer, bufferPtr) == 8);

// The display's colour and depth buffers are the device's back buffer, which the shell's
// surface holds; null handles without a device.
void Display_GetRenderingBuffersImpl(intptr_t, ScriptRenderBuffer* color, ScriptRenderBuffer* depth)
{
    const bool device = IsGfxDevicePresent();
    color->bufferPtr = device ? GetGfxDevice().GetBackBufferColorSurface() : nullptr;
    depth->bufferPtr = device ? GetGfxDevice().GetBackBufferDepthSurface() : nullptr;
}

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

// ---- TouchScreenKeyboard: the record in the script object's first field; a missing record is
// no keyboard ----------------------------------------------------------------------------------

struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType, autocorrection, multiline, secure, alert;
};
static_assert(sizeof(TouchScreenKeyboard_InternalConstructorHelperArguments) == 20);

TouchScreenKeyboardIPhone*& KeyboardSlot(zrt::Object* self)
{
    return *reinterpret_cast<TouchScreenKeyboardIPhone**>(reinterpret_cast<char*>(self) +
                                                          sizeof(zrt::Object));
}

TouchScreenKeyboardIPhone* KeyboardOf(zrt::Object* self)
{
    return self != nullptr ? KeyboardSlot(self) : nullptr;
}

void TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper(
    zrt::Object* self, const TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
    zrt::String* text, zrt::String* placeholder)
{
    Scripting::RaiseIfNull(self);
    delete KeyboardSlot(self);
    KeyboardSlot(self) = new TouchScreenKeyboardIPhone(
        Text(text), int(arguments->keyboardType), arguments->autocorrection != 0, arguments->multiline != 0,
        arguments->secure != 0, arguments->alert != 0, Text(placeholder));
}

// The slot is cleared, so a second release of the same object frees nothing twice.
void TouchScreenKeyboard_Destroy(zrt::Object* self)
{
    if (self == nullptr)
        return;
    TouchScreenKeyboardIPhone*& slot = KeyboardSlot(self);
    delete slot;
    slot = nullptr;
}

zrt::String* TouchScreenKeyboard_get_text(zrt::Object* self)
{
    const TouchScreenKeyboardIPhone* keyboard = KeyboardOf(self);
    return zrt::String::New(keyboard != nullptr ? keyboard->GetText() : std::string());
}

void TouchScreenKeyboard_set_text(zrt::Object* self, zrt::String* value)
{
    if (TouchScreenKeyboardIPhone* keyboard = KeyboardOf(self))
        keyboard->SetText(Text(value));
}

void TouchScreenKeyboard_set_hideInput(int32_t value)
{
    ShellKeyboardSetInputHidden(value != 0);
}

int32_t TouchScreenKeyboard_get_isSupported()
{
    return IsShellKeyboardSupported() ? 1 : 0;
}

int32_t TouchScreenKeyboard_get_active(zrt::Object* self)
{
    const TouchScreenKeyboardIPhone* keyboard = KeyboardOf(self);
    return keyboard != nullptr && keyboard->IsActive() ? 1 : 0;
}

void TouchScreenKeyboard_set_active(zrt::Object* self, int32_t value)
{
    if (TouchScreenKeyboardIPhone* keyboard = KeyboardOf(self))
        keyboard->SetActive(value != 0);
}

int32_t TouchScreenKeyboard_get_done(zrt::Object* self)
{
    const TouchScreenKeyboardIPhone* keyboard = KeyboardOf(self);
    return keyboard != nullptr && keyboard->IsDone() ? 1 : 0;
}

int32_t TouchScreenKeyboard_get_wasCanceled(zrt::Object* self)
{
    const TouchScreenKeyboardIPhone* keyboard = KeyboardOf(self);
    return keyboard != nullptr && keyboard->WasCanceled() ? 1 : 0;
}

// ---- GameCenterPlatform: the Game Center binding; answers come back by name --------------------

void GameCenterPlatform_Internal_Authenticate()
{
    GameCenter::Authenticate();
}

bool GameCenterPlatform_Internal_Authenticated()
{
    return GameCenter::IsAuthenticated();
}

zrt::String* GameCenterPlatform_Internal_UserName()
{
    return zrt::String::New(GameCenter::GetUserName());
}

zrt::String* GameCenterPlatform_Internal_UserID()
{
    return zrt::String::New(GameCenter::GetUserID());
}

bool GameCenterPlatform_Internal_Underage()
{
    return GameCenter::IsUnderage();
}

zrt::Object* GameCenterPlatform_Internal_UserImage()
{
    return ScriptingObjectFromNative(GameCenter::GetUserImage());
}

void GameCenterPlatform_Internal_LoadFriends()
{
    GameCenter::LoadFriends();
}

// The texts of a script string array; a null array, and null elements, count as none.
std::vector<std::string> TextsOf(zrt::ArrayBase* texts)
{
    std::vector<std::string> out;
    const int32_t count = zrt::ArrayBase::Length(texts);
    auto** elements = count > 0 ? static_cast<zrt::String**>(texts->Data()) : nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (elements[i] != nullptr)
            out.push_back(Text(elements[i]));
    return out;
}

void GameCenterPlatform_Internal_LoadUsers(zrt::ArrayBase* userIDs)
{
    GameCenter::LoadUsers(TextsOf(userIDs));
}

void GameCenterPlatform_Internal_LoadAchievementDescriptions()
{
    GameCenter::LoadAchievementDescriptions();
}

void GameCenterPlatform_Internal_LoadAchievements()
{
    GameCenter::LoadAchievements();
}

void GameCenterPlatform_Internal_ReportProgress(zrt::String* identifier, double progress)
{
    GameCenter::ReportProgress(Text(identifier), progress);
}

void GameCenterPlatform_Internal_ReportScore(int64_t score, zrt::String* category)
{
    GameCenter::ReportScore(score, Text(category));
}

void GameCenterPlatform_Internal_LoadScores(zrt::String* category)
{
    GameCenter::LoadScores(Text(category));
}

void GameCenterPlatform_Internal_ResetAllAchievements()
{
    GameCenter::ResetAllAchievements();
}

void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(bool value)
{
    GameCenter::ShowDefaultAchievementBanner(value);
}

void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    GameCenter::ShowAchievementsUI();
}

void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    GameCenter::ShowLeaderboardUI();
}

void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(zrt::String* leaderboardID, int32_t timeScope)
{
    GameCenter::ShowSpecificLeaderboardUI(Text(leaderboardID), timeScope);
}

// ---- GcLeaderboard: a script leaderboard keeps its native holder in its first field ---------

GameCenterLeaderboard*& LeaderboardSlot(zrt::Object* self)
{
    return *reinterpret_cast<GameCenterLeaderboard**>(reinterpret_cast<char*>(self) + sizeof(zrt::Object));
}

// A new holder for the load; an earlier one of the same object is released first, so a
// second load frees the first.
void StartLeaderboardLoad(zrt::Object* self, GameCenterLeaderboard* holder, const std::string& category,
                          int32_t from, int32_t count, int32_t playerScope, int32_t timeScope)
{
    GameCenterLeaderboard*& slot = LeaderboardSlot(self);
    GameCenterLeaderboard::Release(slot);
    slot = holder;
    holder->SetScriptObject(self);
    holder->LoadScores(category, from, count, playerScope, timeScope);
}

void GcLeaderboard_Internal_LoadScores(zrt::Object* self, zrt::String* category, int32_t from, int32_t count,
                                       int32_t playerScope, int32_t timeScope)
{
    Scripting::RaiseIfNull(self);
    StartLeaderboardLoad(self, GameCenterLeaderboard::Create(), Text(category), from, count, playerScope,
                         timeScope);
}

void GcLeaderboard_Internal_LoadScoresWithUsers(zrt::Object* self, zrt::String* category, int32_t timeScope,
                                                zrt::ArrayBase* userIDs)
{
    Scripting::RaiseIfNull(self);
    StartLeaderboardLoad(self, GameCenterLeaderboard::CreateWithPlayerIDs(TextsOf(userIDs)), Text(category),
                         1, 10, 0, timeScope);
}

// False for an object without a holder (never loaded, or disposed).
bool GcLeaderboard_Loading(zrt::Object* self)
{
    Scripting::RaiseIfNull(self);
    const GameCenterLeaderboard* holder = LeaderboardSlot(self);
    return holder != nullptr && holder->IsLoading();
}

void GcLeaderboard_Dispose(zrt::Object* self)
{
    Scripting::RaiseIfNull(self);
    GameCenterLeaderboard*& slot = LeaderboardSlot(self);
    GameCenterLeaderboard::Release(slot);
    slot = nullptr;
}

#define ZEMRA_GAMECENTER_CALL(name)                                                                          \
    {                                                                                                        \
        "ZemraEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #name,                                 \
            ZEMRA_INTERNAL_CALL(GameCenterPlatform_##name)                                                   \
    }

#define ZEMRA_KEYBOARD_CALL(name)                                                                            \
    {                                                                                                        \
        "ZemraEngine.TouchScreenKeyboard::" #name, ZEMRA_INTERNAL_CALL(TouchScreenKeyboard_##name)           \
    }

const EngineInternalCall kDeviceCalls[] = {
    ZEMRA_KEYBOARD_CALL(TouchScreenKeyboard_InternalConstructorHelper),
    ZEMRA_KEYBOARD_CALL(Destroy),
    ZEMRA_KEYBOARD_CALL(get_text),
    ZEMRA_KEYBOARD_CALL(set_text),
    ZEMRA_KEYBOARD_CALL(set_hideInput),
    ZEMRA_KEYBOARD_CALL(get_isSupported),
    ZEMRA_KEYBOARD_CALL(get_active),
    ZEMRA_KEYBOARD_CALL(set_active),
    ZEMRA_KEYBOARD_CALL(get_done),
    ZEMRA_KEYBOARD_CALL(get_wasCanceled),
    ZEMRA_GAMECENTER_CALL(Internal_Authenticate),
    ZEMRA_GAMECENTER_CALL(Internal_Authenticated),
    ZEMRA_GAMECENTER_CALL(Internal_UserName),
    ZEMRA_GAMECENTER_CALL(Internal_UserID),
    ZEMRA_GAMECENTER_CALL(Internal_Underage),
    ZEMRA_GAMECENTER_CALL(Internal_UserImage),
    ZEMRA_GAMECENTER_CALL(Internal_LoadFriends),
    ZEMRA_GAMECENTER_CALL(Internal_LoadUsers),
    ZEMRA_GAMECENTER_CALL(Internal_LoadAchievementDescriptions),
    ZEMRA_GAMECENTER_CALL(Internal_LoadAchievements),
    ZEMRA_GAMECENTER_CALL(Internal_ReportProgress),
    ZEMRA_GAMECENTER_CALL(Internal_ReportScore),
    ZEMRA_GAMECENTER_CALL(Internal_LoadScores),
    ZEMRA_GAMECENTER_CALL(Internal_ResetAllAchievements),
    ZEMRA_GAMECENTER_CALL(Internal_ShowDefaultAchievementBanner),
    ZEMRA_GAMECENTER_CALL(Internal_ShowAchievementsUI),
    ZEMRA_GAMECENTER_CALL(Internal_ShowLeaderboardUI),
    ZEMRA_GAMECENTER_CALL(Internal_ShowSpecificLeaderboardUI),
    {"ZemraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores",
     ZEMRA_INTERNAL_CALL(GcLeaderboard_Internal_LoadScores)},
    {"ZemraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers",
     ZEMRA_INTERNAL_CALL(GcLeaderboard_Internal_LoadScoresWithUsers)},
    {"ZemraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading",
     ZEMRA_INTERNAL_CALL(GcLeaderboard_Loading)},
    {"ZemraEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose",
     ZEMRA_INTERNAL_CALL(GcLeaderboard_Dispose)},
    {"ZemraEngine.CrashReport::SetUserInfo", ZEMRA_INTERNAL_CALL(CrashReport_SetUserInfo)},
    {"ZemraEngine.CrashReport::Init", ZEMRA_INTERNAL_CALL(CrashReport_Init)},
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
    {"ZemraEngine.Display::GetRenderingBuffersImpl", ZEMRA_INTERNAL_CALL(Display_GetRenderingBuffersImpl)},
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
#undef ZEMRA_KEYBOARD_CALL
} // namespace

void RegisterDeviceInternalCalls()
{
    // The bridge keeps each list once, however often it is added.
    AddEngineInternalCallList(kDeviceCalls, std::size(kDeviceCalls));
}
