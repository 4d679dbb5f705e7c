#include "Runtime/Player/PlayerInternalCalls.h"

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Player/Cloning.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/OpenURL.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/UserAuthorization.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "Runtime/iPhone/DeviceScriptBindings.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/script-runtime/GC.h"

#include <iterator>

namespace
{
zrt::Object* Object_Internal_CloneSingle(zrt::Object* source)
{
    Object& native = *ScriptingWrapperToNativeOrThrow<Object>(source);
    return ScriptingObjectFromNative(CloneObjectSingle(native));
}

zrt::Object* Object_INTERNAL_CALL_Internal_InstantiateSingle(zrt::Object* source, const Vector3f* position,
                                                             const Quaternionf* rotation)
{
    Object& native = *ScriptingWrapperToNativeOrThrow<Object>(source);
    return ScriptingObjectFromNative(InstantiateObjectSingle(native, *position, *rotation));
}

// A missing object is ignored.
void Object_DontDestroyOnLoad(zrt::Object* target)
{
    if (Object* native = ScriptingWrapperToNative<Object>(target))
        DontDestroyOnLoad(native);
}

// The shell ends the process after the frame in which it sees the request.
void Application_Quit()
{
    if (Zemra::InputManager* input = Zemra::GetInputManagerPtr())
        input->SetQuitRequested(true);
}

void Application_CancelQuit()
{
    if (Zemra::InputManager* input = Zemra::GetInputManagerPtr())
        input->SetQuitRequested(false);
}

zrt::String* Application_get_loadedLevelName()
{
    return zrt::String::New(GetLoadedLevelName());
}

zrt::String* Application_get_streamingAssetsPath()
{
    return zrt::String::New(GetStreamingAssetsPath());
}

void Application_OpenURL(zrt::String* url)
{
    // Scripts are not told whether it opened; the log is.
    if (const Status opened = OpenURLIOS(ScriptingStringArg{url}.ToUTF8()); !opened)
        ErrorString(opened.Error());
}

void Application_set_targetFrameRate(int32_t value)
{
    SetTargetFrameRate(value);
}

// Hands the engine's log entries to the scripts' "CallLogCallback" (when the scripting
// manager is up). A threaded callback also hears threads of their own (a socket's, the sound
// mixer's), which the script heap does not know: such a thread attaches for the call, and an
// entry of one that finds every attach slot taken does not reach the scripts. The engine's own
// threads are attached for their whole life.
void ForwardLogToScripts(const std::string& message, const std::string& stackTrace, int type)
{
    MonoManager* mono = GetMonoManagerPtr();
    if (mono == nullptr || mono->GetCoreClasses().callLogCallback == nullptr)
        return;
    const bool attach = !CurrentThread::IsMainThread() && !zrt::IsThreadAttached();
    if (attach && AttachCurrentThreadToScripting() == nullptr)
        return;
    {
        ScriptingInvocation invocation(mono->GetCoreClasses().callLogCallback);
        invocation.Arguments().AddString(message.c_str());
        invocation.Arguments().AddString(stackTrace.c_str());
        invocation.Arguments().AddInt(type);
        invocation.Invoke();
    }
    if (attach)
        (void)DetachCurrentThreadFromScripting();
}

void Application_SetLogCallbackDefined(bool defined, bool threaded)
{
    SetScriptLogCallback(defined ? &ForwardLogToScripts : nullptr, threaded);
}

// Without a running player nothing is requested and a reply answers nothing.
void Application_ReplyToUserAuthorizationRequest(bool reply, bool)
{
    if (UserAuthorizationManager* manager = GetUserAuthorizationManager())
        manager->ReplyToRequest(reply);
}

int32_t Application_GetUserAuthorizationRequestMode_Internal()
{
    const UserAuthorizationManager* manager = GetUserAuthorizationManager();
    return manager != nullptr ? manager->GetRequestedModes() : 0;
}

// Both level loads of script code: the blocking one passes mustCompleteNextFrame. Null (and
// nothing queued) for a level that is not in the build.
zrt::Object* Application_LoadLevelAsync(zrt::String* levelName, int32_t index, bool additive,
                                        bool mustCompleteNextFrame)
{
    PreloadManagerOperation* operation =
        LoadLevelAsync(ScriptingStringArg{levelName}.ToUTF8(), index,
                       additive ? kLoadLevelAdditive : kLoadLevelReplacing, mustCompleteNextFrame);
    if (operation == nullptr)
        return nullptr;
    MonoManager* mono = GetMonoManagerPtr();
    ScriptingClassPtr klass = mono != nullptr ? mono->GetCoreClasses().asyncOperation : nullptr;
    zrt::Object* wrapper = klass != nullptr ? Scripting::ObjectNew(klass) : nullptr;
    if (wrapper == nullptr || !SetAsyncOperationOfScripting(wrapper, operation))
    {
        // The load goes on; nothing on the script side holds it.
        operation->Release();
        return nullptr;
    }
    return wrapper;
}

// A blocking load asked for this frame (Application.LoadLevel) is still to take effect: the
// next frame starts with it. False outside a run.
bool Application_IsLevelLoadDue_Internal()
{
    PreloadManager* manager = GetPreloadManagerPtr();
    return manager != nullptr && manager->HasOperationDueNextFrame();
}

AsyncOperation& OperationOf(zrt::Object* wrapper)
{
    AsyncOperation* operation = wrapper != nullptr ? GetAsyncOperationFromScripting(wrapper) : nullptr;
    if (operation == nullptr)
        RaiseNullException("GetRef");
    return *operation;
}

bool AsyncOperation_get_isDone(zrt::Object* self)
{
    return OperationOf(self).IsDone();
}

float AsyncOperation_get_progress(zrt::Object* self)
{
    return OperationOf(self).GetProgress();
}

int32_t AsyncOperation_get_priority(zrt::Object* self)
{
    return OperationOf(self).GetPriority();
}

void AsyncOperation_set_priority(zrt::Object* self, int32_t priority)
{
    OperationOf(self).SetPriority(priority);
}

bool AsyncOperation_get_allowSceneActivation(zrt::Object* self)
{
    return OperationOf(self).GetAllowSceneActivation();
}

void AsyncOperation_set_allowSceneActivation(zrt::Object* self, bool allow)
{
    OperationOf(self).SetAllowSceneActivation(allow);
}

// The script object's finalizer gives up its reference.
void AsyncOperation_InternalDestroy(zrt::Object* self)
{
    AsyncOperation& operation = OperationOf(self);
    (void)SetAsyncOperationOfScripting(self, nullptr);
    operation.Release();
}

const EngineInternalCall kPlayerCalls[] = {
    {"ZemraEngine.Object::Internal_CloneSingle", ZEMRA_INTERNAL_CALL(Object_Internal_CloneSingle)},
    {"ZemraEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
     ZEMRA_INTERNAL_CALL(Object_INTERNAL_CALL_Internal_InstantiateSingle)},
    {"ZemraEngine.Object::DontDestroyOnLoad", ZEMRA_INTERNAL_CALL(Object_DontDestroyOnLoad)},
    {"ZemraEngine.Application::Quit", ZEMRA_INTERNAL_CALL(Application_Quit)},
    {"ZemraEngine.Application::CancelQuit", ZEMRA_INTERNAL_CALL(Application_CancelQuit)},
    {"ZemraEngine.Application::get_loadedLevelName", ZEMRA_INTERNAL_CALL(Application_get_loadedLevelName)},
    {"ZemraEngine.Application::LoadLevelAsync", ZEMRA_INTERNAL_CALL(Application_LoadLevelAsync)},
    {"ZemraEngine.Application::IsLevelLoadDue_Internal",
     ZEMRA_INTERNAL_CALL(Application_IsLevelLoadDue_Internal)},
    {"ZemraEngine.Application::get_streamingAssetsPath",
     ZEMRA_INTERNAL_CALL(Application_get_streamingAssetsPath)},
    {"ZemraEngine.Application::OpenURL", ZEMRA_INTERNAL_CALL(Application_OpenURL)},
    {"ZemraEngine.Application::set_targetFrameRate", ZEMRA_INTERNAL_CALL(Application_set_targetFrameRate)},
    {"ZemraEngine.Application::SetLogCallbackDefined",
     ZEMRA_INTERNAL_CALL(Application_SetLogCallbackDefined)},
    {"ZemraEngine.Application::ReplyToUserAuthorizationRequest",
     ZEMRA_INTERNAL_CALL(Application_ReplyToUserAuthorizationRequest)},
    {"ZemraEngine.Application::GetUserAuthorizationRequestMode_Internal",
     ZEMRA_INTERNAL_CALL(Application_GetUserAuthorizationRequestMode_Internal)},
    {"ZemraEngine.AsyncOperation::get_isDone", ZEMRA_INTERNAL_CALL(AsyncOperation_get_isDone)},
    {"ZemraEngine.AsyncOperation::get_progress", ZEMRA_INTERNAL_CALL(AsyncOperation_get_progress)},
    {"ZemraEngine.AsyncOperation::get_priority", ZEMRA_INTERNAL_CALL(AsyncOperation_get_priority)},
    {"ZemraEngine.AsyncOperation::set_priority", ZEMRA_INTERNAL_CALL(AsyncOperation_set_priority)},
    {"ZemraEngine.AsyncOperation::get_allowSceneActivation",
     ZEMRA_INTERNAL_CALL(AsyncOperation_get_allowSceneActivation)},
    {"ZemraEngine.AsyncOperation::set_allowSceneActivation",
     ZEMRA_INTERNAL_CALL(AsyncOperation_set_allowSceneActivation)},
    {"ZemraEngine.AsyncOperation::InternalDestroy", ZEMRA_INTERNAL_CALL(AsyncOperation_InternalDestroy)},
};

} // namespace

void AddPlayerInternalCalls()
{
    // The bridge keeps the lists for the run (a list handed in again is kept once).
    AddEngineInternalCallList(kPlayerCalls, std::size(kPlayerCalls));
    // The device layer's calls (preferences, display, screen, system information, Game Center).
    RegisterDeviceInternalCalls();
}

const EngineInternalCall* GetPlayerInternalCalls(size_t& count)
{
    count = std::size(kPlayerCalls);
    return kPlayerCalls;
}

void RegisterPlayerInternalCallsStartup()
{
    StartupDriver::Register(StartupLevel::GameCode, "player internal calls", &AddPlayerInternalCalls,
                            nullptr);
}
