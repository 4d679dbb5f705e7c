#include "scripting-api/ZemraEngine/Services.h"

#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/Input.h"

#include "platform/shell/ShellTouches.h"

#include <cstddef>

namespace ZemraEngine
{
// ---- Time ------------------------------------------------------------------------------------

float Time::time()
{
    static zrt::InternalCall<float()> s_Call("ZemraEngine.Time::get_time");
    return s_Call();
}

float Time::deltaTime()
{
    static zrt::InternalCall<float()> s_Call("ZemraEngine.Time::get_deltaTime");
    return s_Call();
}

float Time::unscaledTime()
{
    static zrt::InternalCall<float()> s_Call("ZemraEngine.Time::get_unscaledTime");
    return s_Call();
}

float Time::unscaledDeltaTime()
{
    static zrt::InternalCall<float()> s_Call("ZemraEngine.Time::get_unscaledDeltaTime");
    return s_Call();
}

int32_t Time::frameCount()
{
    static zrt::InternalCall<int32_t()> s_Call("ZemraEngine.Time::get_frameCount");
    return s_Call();
}

// ---- Random ----------------------------------------------------------------------------------

void Random::seed(int32_t value)
{
    static zrt::InternalCall<void(int32_t)> s_Call("ZemraEngine.Random::set_seed");
    s_Call(value);
}

float Random::value()
{
    static zrt::InternalCall<float()> s_Call("ZemraEngine.Random::get_value");
    return s_Call();
}

float Random::Range(float min, float max)
{
    static zrt::InternalCall<float(float, float)> s_Call("ZemraEngine.Random::Range");
    return s_Call(min, max);
}

int32_t Random::Range(int32_t min, int32_t max)
{
    static zrt::InternalCall<int32_t(int32_t, int32_t)> s_Call("ZemraEngine.Random::RandomRangeInt");
    return s_Call(min, max);
}

// ---- Screen ----------------------------------------------------------------------------------

int32_t Screen::width()
{
    static zrt::InternalCall<int32_t()> s_Call("ZemraEngine.Screen::get_width");
    return s_Call();
}

int32_t Screen::height()
{
    static zrt::InternalCall<int32_t()> s_Call("ZemraEngine.Screen::get_height");
    return s_Call();
}

float Screen::dpi()
{
    static zrt::InternalCall<float()> s_Call("ZemraEngine.Screen::get_dpi");
    return s_Call();
}

// ---- Application -----------------------------------------------------------------------------

bool Application::isPlaying()
{
    static zrt::InternalCall<bool()> s_Call("ZemraEngine.Application::get_isPlaying");
    return s_Call();
}

bool Application::isEditor()
{
    static zrt::InternalCall<bool()> s_Call("ZemraEngine.Application::get_isEditor");
    return s_Call();
}

RuntimePlatform Application::platform()
{
    static zrt::InternalCall<int32_t()> s_Call("ZemraEngine.Application::get_platform");
    return RuntimePlatform(s_Call());
}

zrt::String* Application::persistentDataPath()
{
    static zrt::InternalCall<zrt::String*()> s_Call("ZemraEngine.Application::get_persistentDataPath");
    return s_Call();
}

// ---- LayerMask -------------------------------------------------------------------------------

int32_t LayerMask::NameToLayer(zrt::String* layerName)
{
    static zrt::InternalCall<int32_t(zrt::String*)> s_Call("ZemraEngine.LayerMask::NameToLayer");
    return s_Call(layerName);
}

zrt::String* LayerMask::LayerToName(int32_t layer)
{
    static zrt::InternalCall<zrt::String*(int32_t)> s_Call("ZemraEngine.LayerMask::LayerToName");
    return s_Call(layer);
}

// ---- SystemInfo ------------------------------------------------------------------------------

zrt::String* SystemInfo::graphicsDeviceVersion()
{
    static zrt::InternalCall<zrt::String*()> s_Call("ZemraEngine.SystemInfo::get_graphicsDeviceVersion");
    return s_Call();
}

int32_t SystemInfo::graphicsShaderLevel()
{
    static zrt::InternalCall<int32_t()> s_Call("ZemraEngine.SystemInfo::get_graphicsShaderLevel");
    return s_Call();
}

zrt::String* SystemInfo::deviceUniqueIdentifier()
{
    static zrt::InternalCall<zrt::String*()> s_Call("ZemraEngine.SystemInfo::get_deviceUniqueIdentifier");
    return s_Call();
}

// ---- PlayerPrefs -----------------------------------------------------------------------------

namespace
{
void CheckStored(bool stored)
{
    if (!stored)
        zrt::RaiseException(PlayerPrefsException::StaticClass(), "Could not store preference value");
}
} // namespace

void PlayerPrefs::SetInt(zrt::String* key, int32_t value)
{
    static zrt::InternalCall<bool(zrt::String*, int32_t)> s_Call("ZemraEngine.PlayerPrefs::TrySetInt");
    CheckStored(s_Call(key, value));
}

void PlayerPrefs::SetFloat(zrt::String* key, float value)
{
    static zrt::InternalCall<bool(zrt::String*, float)> s_Call("ZemraEngine.PlayerPrefs::TrySetFloat");
    CheckStored(s_Call(key, value));
}

void PlayerPrefs::SetString(zrt::String* key, zrt::String* value)
{
    static zrt::InternalCall<bool(zrt::String*, zrt::String*)> s_Call(
        "ZemraEngine.PlayerPrefs::TrySetSetString");
    CheckStored(s_Call(key, value));
}

int32_t PlayerPrefs::GetInt(zrt::String* key, int32_t defaultValue)
{
    static zrt::InternalCall<int32_t(zrt::String*, int32_t)> s_Call("ZemraEngine.PlayerPrefs::GetInt");
    return s_Call(key, defaultValue);
}

float PlayerPrefs::GetFloat(zrt::String* key, float defaultValue)
{
    static zrt::InternalCall<float(zrt::String*, float)> s_Call("ZemraEngine.PlayerPrefs::GetFloat");
    return s_Call(key, defaultValue);
}

zrt::String* PlayerPrefs::GetString(zrt::String* key, zrt::String* defaultValue)
{
    static zrt::InternalCall<zrt::String*(zrt::String*, zrt::String*)> s_Call(
        "ZemraEngine.PlayerPrefs::GetString");
    return s_Call(key, defaultValue ? defaultValue : zrt::String::Empty());
}

bool PlayerPrefs::HasKey(zrt::String* key)
{
    static zrt::InternalCall<bool(zrt::String*)> s_Call("ZemraEngine.PlayerPrefs::HasKey");
    return s_Call(key);
}

void PlayerPrefs::DeleteKey(zrt::String* key)
{
    static zrt::InternalCall<void(zrt::String*)> s_Call("ZemraEngine.PlayerPrefs::DeleteKey");
    s_Call(key);
}

void PlayerPrefs::DeleteAll()
{
    static zrt::InternalCall<void()> s_Call("ZemraEngine.PlayerPrefs::DeleteAll");
    s_Call();
}

// ---- Input -----------------------------------------------------------------------------------

static_assert(sizeof(Touch) == sizeof(ScriptTouchRecord) &&
                  offsetof(Touch, m_Position) == offsetof(ScriptTouchRecord, position) &&
                  offsetof(Touch, m_TimeDelta) == offsetof(ScriptTouchRecord, timeDelta) &&
                  offsetof(Touch, m_Phase) == offsetof(ScriptTouchRecord, phase),
              "Touch has the layout of the device's touch record");

bool Input::GetKey(KeyCode key)
{
    static zrt::InternalCall<bool(int32_t)> s_Call("ZemraEngine.Input::GetKeyInt");
    return s_Call(int32_t(key));
}

bool Input::GetKeyDown(KeyCode key)
{
    static zrt::InternalCall<bool(int32_t)> s_Call("ZemraEngine.Input::GetKeyDownInt");
    return s_Call(int32_t(key));
}

bool Input::GetKeyUp(KeyCode key)
{
    static zrt::InternalCall<bool(int32_t)> s_Call("ZemraEngine.Input::GetKeyUpInt");
    return s_Call(int32_t(key));
}

bool Input::GetMouseButton(int32_t button)
{
    static zrt::InternalCall<bool(int32_t)> s_Call("ZemraEngine.Input::GetMouseButton");
    return s_Call(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    static zrt::InternalCall<bool(int32_t)> s_Call("ZemraEngine.Input::GetMouseButtonDown");
    return s_Call(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    static zrt::InternalCall<bool(int32_t)> s_Call("ZemraEngine.Input::GetMouseButtonUp");
    return s_Call(button);
}

float Input::GetAxis(zrt::String* axisName)
{
    static zrt::InternalCall<float(zrt::String*)> s_Call("ZemraEngine.Input::GetAxis");
    return s_Call(axisName);
}

float Input::GetAxisRaw(zrt::String* axisName)
{
    static zrt::InternalCall<float(zrt::String*)> s_Call("ZemraEngine.Input::GetAxisRaw");
    return s_Call(axisName);
}

bool Input::GetButtonDown(zrt::String* buttonName)
{
    static zrt::InternalCall<bool(zrt::String*)> s_Call("ZemraEngine.Input::GetButtonDown");
    return s_Call(buttonName);
}

Vector3 Input::mousePosition()
{
    static zrt::InternalCall<Vector3()> s_Call("ZemraEngine.Input::get_mousePosition");
    return s_Call();
}

Vector2 Input::mouseScrollDelta()
{
    static zrt::InternalCall<Vector3()> s_Call("ZemraEngine.Input::get_mouseScrollDelta");
    return s_Call();
}

zrt::String* Input::inputString()
{
    static zrt::InternalCall<zrt::String*()> s_Call("ZemraEngine.Input::get_inputString");
    return s_Call();
}

int32_t Input::touchCount()
{
    static zrt::InternalCall<int32_t()> s_Call("ZemraEngine.Input::get_touchCount");
    return s_Call();
}

Touch Input::GetTouch(int32_t index)
{
    static zrt::InternalCall<Touch(int32_t)> s_Call("ZemraEngine.Input::GetTouch");
    return s_Call(index);
}

zrt::String* Input::compositionString()
{
    static zrt::InternalCall<zrt::String*()> s_Call("ZemraEngine.Input::get_compositionString");
    return s_Call();
}

void Input::imeCompositionMode(IMECompositionMode mode)
{
    static zrt::InternalCall<void(int32_t)> s_Call("ZemraEngine.Input::set_imeCompositionMode");
    s_Call(int32_t(mode));
}

void Input::compositionCursorPos(const Vector2& position)
{
    static zrt::InternalCall<void(const Vector2*)> s_Call(
        "ZemraEngine.Input::INTERNAL_set_compositionCursorPos");
    s_Call(&position);
}

// ---- Debug -----------------------------------------------------------------------------------

namespace
{
enum LogLevel : int32_t
{
    kLogLevelLog = 0,
    kLogLevelWarning = 1,
    kLogLevelError = 2,
};

void InternalLog(int32_t level, zrt::String* text, zrt::EngineWrapper* context)
{
    static zrt::InternalCall<void(int32_t, zrt::String*, zrt::Object*)> s_Call(
        "ZemraEngine.Debug::Internal_Log");
    s_Call(level, text, context);
}
} // namespace

zrt::String* Debug::MessageText(zrt::Object* message)
{
    if (!message)
        return zrt::String::New("Null");
    if (auto* text = zrt::Cast<zrt::String>(message))
        return text;
    return zrt::String::New(message->GetClass()->GetFullName());
}

void Debug::Log(zrt::Object* message, zrt::EngineWrapper* context)
{
    InternalLog(kLogLevelLog, MessageText(message), context);
}

void Debug::LogWarning(zrt::Object* message, zrt::EngineWrapper* context)
{
    InternalLog(kLogLevelWarning, MessageText(message), context);
}

void Debug::LogError(zrt::Object* message, zrt::EngineWrapper* context)
{
    InternalLog(kLogLevelError, MessageText(message), context);
}

void Debug::Log(const std::string& message, zrt::EngineWrapper* context)
{
    InternalLog(kLogLevelLog, zrt::String::New(message), context);
}

void Debug::LogWarning(const std::string& message, zrt::EngineWrapper* context)
{
    InternalLog(kLogLevelWarning, zrt::String::New(message), context);
}

void Debug::LogError(const std::string& message, zrt::EngineWrapper* context)
{
    InternalLog(kLogLevelError, zrt::String::New(message), context);
}

void Debug::LogException(zrt::Exception* exception, zrt::EngineWrapper* context)
{
    static zrt::InternalCall<void(zrt::Object*, zrt::Object*)> s_Call(
        "ZemraEngine.Debug::Internal_LogException");
    s_Call(exception, context);
}
} // namespace ZemraEngine
