#pragma once
// The engine's static services as game and toolkit code call them: the clock, random
// numbers, the screen, the application's state, layer names and the system information.
// Each call reaches the engine through its internal call ("ZemraEngine.Class::Method"),
// resolved once on first use.

#include "platform/script-runtime/ScriptRuntime.h"

#include <cstdint>
#include <string>

namespace ZemraEngine
{
class Time
{
public:
    // Scaled game time since start, seconds.
    static float time();
    // Scaled duration of the last frame, seconds.
    static float deltaTime();
    // Real time since start and the last frame's real duration, independent of the time scale.
    static float unscaledTime();
    static float unscaledDeltaTime();
    // One more each frame.
    static int32_t frameCount();
    // The factor from real to game time (0 pauses the game clock); a negative or non-finite
    // value is refused with an error.
    static float timeScale();
    static void set_timeScale(float value);
};

class Random
{
public:
    // Re-seeds the generator; the same seed gives the same sequence.
    static void seed(int32_t value);
    // 0 to 1, both ends included.
    static float value();
    // From min to max, both included.
    static float Range(float min, float max);
    // From min up to max - 1 (max excluded); min when both are equal.
    static int32_t Range(int32_t min, int32_t max);
};

class Screen
{
public:
    // Pixels.
    static int32_t width();
    static int32_t height();
    // Dots per inch; 0 when unknown.
    static float dpi();
};

// One of a display's (or render texture's) buffers: the render texture it belongs to (0 for a
// display) and the engine's handle of its surface.
struct RenderBuffer
{
    ZRT_STRUCT(RenderBuffer)
    int32_t m_RenderTextureInstanceID = 0;
    void* m_BufferPtr = nullptr;
};

// A display the player can render to. This device has one, the main display; the engine
// hands the list over through RecreateDisplayList.
class Display : public zrt::Object
{
    ZRT_CLASS(Display, zrt::Object)
public:
    intptr_t nativeDisplay = 0; // the shell's handle of the display

    static Display* main();
    static zrt::Array<Display*>* displays();
    // The engine's entry point: one display per native handle, the first being the main one.
    static void RecreateDisplayList(zrt::Array<intptr_t>* nativeDisplays);

    // Run, in the order added, each time the display list was rebuilt (once per frame at
    // most); adding a handler twice runs it twice, removing takes one of them away.
    using DisplaysUpdatedDelegate = void (*)();
    static void add_onDisplaysUpdated(DisplaysUpdatedDelegate handler);
    static void remove_onDisplaysUpdated(DisplaysUpdatedDelegate handler);
    // The engine's entry point after the display list was rebuilt: runs the handlers.
    static void FireDisplaysUpdated();

    // Pixels of the display's surface.
    int32_t systemWidth();
    int32_t systemHeight();
    // Pixels the player renders at on it.
    int32_t renderingWidth();
    int32_t renderingHeight();
    void SetRenderingResolution(int32_t width, int32_t height);
    void Activate();
    // The buffers the player renders into on this display (null handles before the graphics
    // device runs).
    RenderBuffer colorBuffer();
    RenderBuffer depthBuffer();
};

enum class RuntimePlatform : int32_t
{
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    OSXWebPlayer = 3,
    OSXDashboardPlayer = 4,
    WindowsWebPlayer = 5,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    PS3 = 9,
    XBOX360 = 10,
    Android = 11,
    LinuxPlayer = 13,
    WP8Player = 21,
    BlackBerryPlayer = 22,
    BB10Player = 22,
    TizenPlayer = 23,
};
ZRT_ENUM(RuntimePlatform);

// The kind of a log entry handed to a log callback.
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};
ZRT_ENUM(LogType);

// The kinds of permission a player can be asked for; sets of kinds are their bits.
enum class UserAuthorization : int32_t
{
    WebCam = 1,
    Microphone = 2,
};
ZRT_ENUM(UserAuthorization);

class AsyncOperation;

class Application : public zrt::Object
{
    ZRT_CLASS(Application, zrt::Object)
public:
    // True while the game runs.
    [[nodiscard]] static bool isPlaying();
    // False on the device.
    [[nodiscard]] static bool isEditor();
    static RuntimePlatform platform();
    // A writable folder of the application that persists between runs.
    static zrt::String* persistentDataPath();
    // The "Raw" folder inside the application's data folder.
    static zrt::String* streamingAssetsPath();
    // Asks the shell to end the process after this frame; CancelQuit in the same frame withdraws it.
    static void Quit();
    static void CancelQuit();

    // The name of the level loaded last by a replacing load ("" when none has a name).
    static zrt::String* loadedLevelName();
    // Loads a level (by build index or by name) replacing the current scene; it is there
    // from the next frame on, before that frame's updates. An unknown level logs an error.
    static void LoadLevel(int32_t index);
    static void LoadLevel(zrt::String* name);
    // The same, keeping the current scene.
    static void LoadLevelAdditive(int32_t index);
    static void LoadLevelAdditive(zrt::String* name);
    // Loads in the background, replacing the current scene when done; null for an unknown level.
    static AsyncOperation* LoadLevelAsync(int32_t index);
    static AsyncOperation* LoadLevelAsync(zrt::String* name);
    // Not a script property: a LoadLevel asked for this frame is still to take effect (the
    // next frame starts in the new scene). The game's server-message poll reads it to keep the
    // messages after one that changed the scene for that scene.
    [[nodiscard]] static bool IsLevelLoadDue_Internal();

    // Opens an http, https or mailto address with the device's handler; others are refused.
    static void OpenURL(zrt::String* url);
    // Frames per second the shell aims at; -1 for the device's default.
    static void targetFrameRate(int32_t value);

    // Receives every engine log entry on the main thread (on every thread when threaded);
    // null stops it.
    using LogCallback = void (*)(zrt::String* condition, zrt::String* stackTrace, LogType type);
    static void RegisterLogCallback(LogCallback handler);
    static void RegisterLogCallbackThreaded(LogCallback handler);
    // Called by the engine's log for each entry.
    static void CallLogCallback(zrt::String* logString, zrt::String* stackTrace, LogType type);

    // The answer of the permission dialog: granted adds the requested kinds.
    static void ReplyToUserAuthorizationRequest(bool reply, bool remember = false);
    // The kinds asked for by the pending request, as UserAuthorization bits (0: none).
    static int32_t GetUserAuthorizationRequestMode();
};

// A 32-bit layer mask (bit n: layer n); -1 is every layer.
struct LayerMask
{
    ZRT_STRUCT(LayerMask)
    int32_t m_Mask = 0;

    LayerMask() = default;
    LayerMask(int32_t mask) : m_Mask(mask) {}
    operator int32_t() const { return m_Mask; }
    int32_t value() const { return m_Mask; }
    void value(int32_t mask) { m_Mask = mask; }

    // The layer number of a named layer, -1 when no layer has that name.
    static int32_t NameToLayer(zrt::String* layerName);
    static int32_t NameToLayer(const std::string& layerName)
    {
        return NameToLayer(zrt::String::New(layerName));
    }
    // The name of layer 0..31 (empty when unnamed); others log "Layer index out of bounds"
    // and answer the empty string.
    static zrt::String* LayerToName(int32_t layer);
};

enum class ColorSpace : int32_t
{
    Gamma = 0,
    Linear = 1,
};

class QualitySettings
{
public:
    // Linear only when the player settings ask for it and the device can select it.
    static ColorSpace activeColorSpace();
};

class SystemInfo
{
public:
    static zrt::String* graphicsDeviceVersion();
    static int32_t graphicsShaderLevel();
    static zrt::String* deviceUniqueIdentifier();
};

// Preferences kept by the device between runs. A value that cannot be stored raises
// PlayerPrefsException "Could not store preference value".
class PlayerPrefs
{
public:
    static void SetInt(zrt::String* key, int32_t value);
    static void SetFloat(zrt::String* key, float value);
    static void SetString(zrt::String* key, zrt::String* value);
    static int32_t GetInt(zrt::String* key, int32_t defaultValue = 0);
    static float GetFloat(zrt::String* key, float defaultValue = 0.0f);
    // The stored text, else the default (the empty text when none is given).
    static zrt::String* GetString(zrt::String* key, zrt::String* defaultValue = nullptr);
    [[nodiscard]] static bool HasKey(zrt::String* key);
    static void DeleteKey(zrt::String* key);
    static void DeleteAll();
};

class PlayerPrefsException : public zrt::Exception
{
    ZRT_CLASS(PlayerPrefsException, zrt::Exception)
};

// The device's crash-report service: the user information its reports carry, and its start.
class CrashReport
{
public:
    static void SetUserInfo(zrt::String* userInfo);
    static void Init();
};
} // namespace ZemraEngine
