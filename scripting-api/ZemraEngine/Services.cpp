#include "scripting-api/ZemraEngine/Services.h"

#include "base/Threads/Mutex.h"
#include "scripting-api/ZemraEngine/Debug.h"
#include "scripting-api/ZemraEngine/EngineApiState.h"
#include "scripting-api/ZemraEngine/EngineCall.h"
#include "scripting-api/ZemraEngine/Input.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"

#include "platform/shell/ShellTouches.h"

#include <atomic>
#include <cstddef>
#include <iterator>
#include <vector>

namespace ZemraEngine
{
// ---- Time ------------------------------------------------------------------------------------

float Time::time()
{
    return EngineCall<"Time::get_time", float()>();
}

float Time::deltaTime()
{
    return EngineCall<"Time::get_deltaTime", float()>();
}

float Time::unscaledTime()
{
    return EngineCall<"Time::get_unscaledTime", float()>();
}

float Time::unscaledDeltaTime()
{
    return EngineCall<"Time::get_unscaledDeltaTime", float()>();
}

float Time::timeScale()
{
    return EngineCall<"Time::get_timeScale", float()>();
}

void Time::set_timeScale(float value)
{
    EngineCall<"Time::set_timeScale", void(float)>(value);
}

int32_t Time::frameCount()
{
    return EngineCall<"Time::get_frameCount", int32_t()>();
}

// ---- Random ----------------------------------------------------------------------------------

void Random::seed(int32_t value)
{
    EngineCall<"Random::set_seed", void(int32_t)>(value);
}

float Random::value()
{
    return EngineCall<"Random::get_value", float()>();
}

float Random::Range(float min, float max)
{
    return EngineCall<"Random::Range", float(float, float)>(min, max);
}

int32_t Random::Range(int32_t min, int32_t max)
{
    return EngineCall<"Random::RandomRangeInt", int32_t(int32_t, int32_t)>(min, max);
}

// ---- Screen ----------------------------------------------------------------------------------

int32_t Screen::width()
{
    return EngineCall<"Screen::get_width", int32_t()>();
}

int32_t Screen::height()
{
    return EngineCall<"Screen::get_height", int32_t()>();
}

float Screen::dpi()
{
    return EngineCall<"Screen::get_dpi", float()>();
}

// ---- Display ---------------------------------------------------------------------------------

ZRT_BEGIN_CLASS(Display, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_FIELD(nativeDisplay).Private();
    ZRT_METHOD(RecreateDisplayList);
    ZRT_METHOD(FireDisplaysUpdated).Private();
ZRT_END_CLASS()

namespace
{
void DisplayExtents(Display* display, bool rendering, int32_t& width, int32_t& height)
{
    width = height = 0;
    if (rendering)
        EngineCall<"Display::GetRenderingExtImpl", void(intptr_t, int32_t*, int32_t*)>(display->nativeDisplay,
                                                                                       &width, &height);
    else
        EngineCall<"Display::GetSystemExtImpl", void(intptr_t, int32_t*, int32_t*)>(display->nativeDisplay,
                                                                                    &width, &height);
}

RenderBuffer RenderingBuffer(Display* display, bool depth)
{
    RenderBuffer buffers[2];
    EngineCall<"Display::GetRenderingBuffersImpl", void(intptr_t, RenderBuffer*, RenderBuffer*)>(
        display->nativeDisplay, &buffers[0], &buffers[1]);
    return buffers[depth ? 1 : 0];
}
} // namespace

void Display::RecreateDisplayList(zrt::Array<intptr_t>* nativeDisplays)
{
    const int32_t count = zrt::ArrayBase::Length(nativeDisplays);
    auto* list = zrt::Array<Display*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Display* display = zrt::New<Display>();
        display->nativeDisplay = (*nativeDisplays)[i];
        (*list)[i] = display;
    }
    GetEngineApiState().displays.Reset(list);
}

void Display::add_onDisplaysUpdated(DisplaysUpdatedDelegate handler)
{
    if (handler == nullptr)
        return;
    EngineApiState& state = GetEngineApiState();
    Mutex::AutoLock lock(state.displaysUpdatedMutex);
    state.displaysUpdated.push_back(handler);
}

void Display::remove_onDisplaysUpdated(DisplaysUpdatedDelegate handler)
{
    EngineApiState* state = FindEngineApiState();
    if (state == nullptr)
        return;
    Mutex::AutoLock lock(state->displaysUpdatedMutex);
    std::vector<DisplaysUpdatedDelegate>& handlers = state->displaysUpdated;
    // The last one added goes first, as a delegate removes its last matching entry.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        if (*it == handler)
        {
            handlers.erase(std::next(it).base());
            return;
        }
}

void Display::FireDisplaysUpdated()
{
    std::vector<DisplaysUpdatedDelegate> handlers;
    {
        // A copy: a handler may add or remove handlers while they run.
        EngineApiState& state = GetEngineApiState();
        Mutex::AutoLock lock(state.displaysUpdatedMutex);
        handlers = state.displaysUpdated;
    }
    for (DisplaysUpdatedDelegate handler : handlers)
        handler();
}

zrt::Array<Display*>* Display::displays()
{
    EngineApiState& state = GetEngineApiState();
    if (zrt::ArrayBase::Length(state.displays.Get()) == 0)
    {
        // Until the engine hands a list over, the main display alone.
        auto* handles = zrt::Array<intptr_t>::New(1);
        RecreateDisplayList(handles);
    }
    return state.displays.Get();
}

Display* Display::main()
{
    return (*displays())[0];
}

int32_t Display::systemWidth()
{
    int32_t width, height;
    DisplayExtents(this, false, width, height);
    return width;
}

int32_t Display::systemHeight()
{
    int32_t width, height;
    DisplayExtents(this, false, width, height);
    return height;
}

int32_t Display::renderingWidth()
{
    int32_t width, height;
    DisplayExtents(this, true, width, height);
    return width;
}

int32_t Display::renderingHeight()
{
    int32_t width, height;
    DisplayExtents(this, true, width, height);
    return height;
}

void Display::SetRenderingResolution(int32_t width, int32_t height)
{
    EngineCall<"Display::SetRenderingResolutionImpl", void(intptr_t, int32_t, int32_t)>(nativeDisplay, width,
                                                                                        height);
}

void Display::Activate()
{
    EngineCall<"Display::ActivateDisplayImpl", void(intptr_t)>(nativeDisplay);
}

RenderBuffer Display::colorBuffer()
{
    return RenderingBuffer(this, false);
}

RenderBuffer Display::depthBuffer()
{
    return RenderingBuffer(this, true);
}

// ---- Application -----------------------------------------------------------------------------

void Application::Quit()
{
    EngineCall<"Application::Quit", void()>();
}

void Application::CancelQuit()
{
    EngineCall<"Application::CancelQuit", void()>();
}

bool Application::isPlaying()
{
    return EngineCall<"Application::get_isPlaying", bool()>();
}

bool Application::isEditor()
{
    return EngineCall<"Application::get_isEditor", bool()>();
}

RuntimePlatform Application::platform()
{
    return RuntimePlatform(EngineCall<"Application::get_platform", int32_t()>());
}

zrt::String* Application::persistentDataPath()
{
    return EngineCall<"Application::get_persistentDataPath", zrt::String*()>();
}

zrt::String* Application::streamingAssetsPath()
{
    return EngineCall<"Application::get_streamingAssetsPath", zrt::String*()>();
}

zrt::String* Application::loadedLevelName()
{
    return EngineCall<"Application::get_loadedLevelName", zrt::String*()>();
}

namespace
{
// Both level loads go through the one call: index -1 looks the name up; a blocking load
// must complete next frame.
AsyncOperation* LoadLevelThroughEngine(zrt::String* name, int32_t index, bool additive,
                                       bool mustCompleteNextFrame)
{
    return EngineCall<"Application::LoadLevelAsync", AsyncOperation*(zrt::String*, int32_t, bool, bool)>(
        name, index, additive, mustCompleteNextFrame);
}

void SetLogCallback(Application::LogCallback handler, bool threaded)
{
    GetEngineApiState().logCallback.store(handler, std::memory_order_release);
    EngineCall<"Application::SetLogCallbackDefined", void(bool, bool)>(handler != nullptr, threaded);
}
} // namespace

namespace
{
// Nobody waits on a blocking load's operation: its reference goes at once instead of with the
// collector's finalizer.
void LoadLevelBlocking(zrt::String* name, int32_t index, bool additive)
{
    if (AsyncOperation* operation = LoadLevelThroughEngine(name, index, additive, true))
        operation->Finalize();
}
} // namespace

void Application::LoadLevel(int32_t index)
{
    LoadLevelBlocking(nullptr, index, false);
}

void Application::LoadLevel(zrt::String* name)
{
    LoadLevelBlocking(name, -1, false);
}

void Application::LoadLevelAdditive(int32_t index)
{
    LoadLevelBlocking(nullptr, index, true);
}

void Application::LoadLevelAdditive(zrt::String* name)
{
    LoadLevelBlocking(name, -1, true);
}

AsyncOperation* Application::LoadLevelAsync(int32_t index)
{
    return LoadLevelThroughEngine(nullptr, index, false, false);
}

AsyncOperation* Application::LoadLevelAsync(zrt::String* name)
{
    return LoadLevelThroughEngine(name, -1, false, false);
}

bool Application::IsLevelLoadDue_Internal()
{
    return EngineCall<"Application::IsLevelLoadDue_Internal", bool()>();
}

void Application::OpenURL(zrt::String* url)
{
    EngineCall<"Application::OpenURL", void(zrt::String*)>(url);
}

void Application::targetFrameRate(int32_t value)
{
    EngineCall<"Application::set_targetFrameRate", void(int32_t)>(value);
}

void Application::RegisterLogCallback(LogCallback handler)
{
    SetLogCallback(handler, false);
}

void Application::RegisterLogCallbackThreaded(LogCallback handler)
{
    SetLogCallback(handler, true);
}

void Application::CallLogCallback(zrt::String* logString, zrt::String* stackTrace, LogType type)
{
    // The engine forwards logs from any thread: outside a run there is no callback to call.
    const EngineApiState* state = FindEngineApiState();
    if (LogCallback handler = state != nullptr ? state->logCallback.load(std::memory_order_acquire) : nullptr)
        handler(logString, stackTrace, type);
}

void Application::ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    EngineCall<"Application::ReplyToUserAuthorizationRequest", void(bool, bool)>(reply, remember);
}

int32_t Application::GetUserAuthorizationRequestMode()
{
    return EngineCall<"Application::GetUserAuthorizationRequestMode_Internal", int32_t()>();
}

ZRT_BEGIN_CLASS(Application, zrt::kEngineAssemblyName, "ZemraEngine")
    ZRT_METHOD(CallLogCallback);
ZRT_END_CLASS()

// ---- LayerMask -------------------------------------------------------------------------------

int32_t LayerMask::NameToLayer(zrt::String* layerName)
{
    return EngineCall<"LayerMask::NameToLayer", int32_t(zrt::String*)>(layerName);
}

zrt::String* LayerMask::LayerToName(int32_t layer)
{
    return EngineCall<"LayerMask::LayerToName", zrt::String*(int32_t)>(layer);
}

// ---- QualitySettings ------------------------------------------------------------------------

ColorSpace QualitySettings::activeColorSpace()
{
    return ColorSpace(EngineCall<"QualitySettings::get_activeColorSpace", int32_t()>());
}

// ---- SystemInfo ------------------------------------------------------------------------------

zrt::String* SystemInfo::graphicsDeviceVersion()
{
    return EngineCall<"SystemInfo::get_graphicsDeviceVersion", zrt::String*()>();
}

int32_t SystemInfo::graphicsShaderLevel()
{
    return EngineCall<"SystemInfo::get_graphicsShaderLevel", int32_t()>();
}

zrt::String* SystemInfo::deviceUniqueIdentifier()
{
    return EngineCall<"SystemInfo::get_deviceUniqueIdentifier", zrt::String*()>();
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
    CheckStored(EngineCall<"PlayerPrefs::TrySetInt", bool(zrt::String*, int32_t)>(key, value));
}

void PlayerPrefs::SetFloat(zrt::String* key, float value)
{
    CheckStored(EngineCall<"PlayerPrefs::TrySetFloat", bool(zrt::String*, float)>(key, value));
}

void PlayerPrefs::SetString(zrt::String* key, zrt::String* value)
{
    CheckStored(EngineCall<"PlayerPrefs::TrySetSetString", bool(zrt::String*, zrt::String*)>(key, value));
}

int32_t PlayerPrefs::GetInt(zrt::String* key, int32_t defaultValue)
{
    return EngineCall<"PlayerPrefs::GetInt", int32_t(zrt::String*, int32_t)>(key, defaultValue);
}

float PlayerPrefs::GetFloat(zrt::String* key, float defaultValue)
{
    return EngineCall<"PlayerPrefs::GetFloat", float(zrt::String*, float)>(key, defaultValue);
}

zrt::String* PlayerPrefs::GetString(zrt::String* key, zrt::String* defaultValue)
{
    return EngineCall<"PlayerPrefs::GetString", zrt::String*(zrt::String*, zrt::String*)>(
        key, defaultValue ? defaultValue : zrt::String::Empty());
}

bool PlayerPrefs::HasKey(zrt::String* key)
{
    return EngineCall<"PlayerPrefs::HasKey", bool(zrt::String*)>(key);
}

void PlayerPrefs::DeleteKey(zrt::String* key)
{
    EngineCall<"PlayerPrefs::DeleteKey", void(zrt::String*)>(key);
}

void PlayerPrefs::DeleteAll()
{
    EngineCall<"PlayerPrefs::DeleteAll", void()>();
}

void CrashReport::SetUserInfo(zrt::String* userInfo)
{
    EngineCall<"CrashReport::SetUserInfo", void(zrt::String*)>(userInfo);
}

void CrashReport::Init()
{
    EngineCall<"CrashReport::Init", void()>();
}

// ---- Input -----------------------------------------------------------------------------------

static_assert(sizeof(Touch) == sizeof(ScriptTouchRecord) &&
                  offsetof(Touch, m_Position) == offsetof(ScriptTouchRecord, position) &&
                  offsetof(Touch, m_TimeDelta) == offsetof(ScriptTouchRecord, timeDelta) &&
                  offsetof(Touch, m_Phase) == offsetof(ScriptTouchRecord, phase),
              "Touch has the layout of the device's touch record");

bool Input::GetKey(KeyCode key)
{
    return EngineCall<"Input::GetKeyInt", bool(int32_t)>(int32_t(key));
}

bool Input::GetKeyDown(KeyCode key)
{
    return EngineCall<"Input::GetKeyDownInt", bool(int32_t)>(int32_t(key));
}

bool Input::GetKeyUp(KeyCode key)
{
    return EngineCall<"Input::GetKeyUpInt", bool(int32_t)>(int32_t(key));
}

bool Input::GetMouseButton(int32_t button)
{
    return EngineCall<"Input::GetMouseButton", bool(int32_t)>(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    return EngineCall<"Input::GetMouseButtonDown", bool(int32_t)>(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    return EngineCall<"Input::GetMouseButtonUp", bool(int32_t)>(button);
}

float Input::GetAxis(zrt::String* axisName)
{
    return EngineCall<"Input::GetAxis", float(zrt::String*)>(axisName);
}

float Input::GetAxisRaw(zrt::String* axisName)
{
    return EngineCall<"Input::GetAxisRaw", float(zrt::String*)>(axisName);
}

bool Input::GetButtonDown(zrt::String* buttonName)
{
    return EngineCall<"Input::GetButtonDown", bool(zrt::String*)>(buttonName);
}

Vector3 Input::mousePosition()
{
    return EngineCall<"Input::get_mousePosition", Vector3()>();
}

Vector2 Input::mouseScrollDelta()
{
    return EngineCall<"Input::get_mouseScrollDelta", Vector3()>();
}

zrt::String* Input::inputString()
{
    return EngineCall<"Input::get_inputString", zrt::String*()>();
}

int32_t Input::touchCount()
{
    return EngineCall<"Input::get_touchCount", int32_t()>();
}

bool Input::touchSupported()
{
    return EngineCall<"Input::get_touchSupported", bool()>();
}

bool Input::mousePresent()
{
    return EngineCall<"Input::get_mousePresent", bool()>();
}

Touch Input::GetTouch(int32_t index)
{
    return EngineCall<"Input::GetTouch", Touch(int32_t)>(index);
}

zrt::String* Input::compositionString()
{
    return EngineCall<"Input::get_compositionString", zrt::String*()>();
}

void Input::imeCompositionMode(IMECompositionMode mode)
{
    EngineCall<"Input::set_imeCompositionMode", void(int32_t)>(int32_t(mode));
}

void Input::compositionCursorPos(const Vector2& position)
{
    EngineCall<"Input::INTERNAL_set_compositionCursorPos", void(const Vector2*)>(&position);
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
    EngineCall<"Debug::Internal_Log", void(int32_t, zrt::String*, zrt::Object*)>(level, text, context);
}
} // namespace

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration,
                     bool depthTest)
{
    EngineCall<"Debug::INTERNAL_CALL_DrawLine", void(const Vector3*, const Vector3*, const Color*, float,
                                                     bool)>(&start, &end, &color, duration, depthTest);
}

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
    EngineCall<"Debug::Internal_LogException", void(zrt::Object*, zrt::Object*)>(exception, context);
}
} // namespace ZemraEngine
