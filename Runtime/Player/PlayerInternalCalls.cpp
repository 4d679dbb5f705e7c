#include "Runtime/Player/PlayerInternalCalls.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Player/Cloning.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Utilities/StartupDriver.h"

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

const EngineInternalCall kPlayerCalls[] = {
    {"ZemraEngine.Object::Internal_CloneSingle", ZEMRA_INTERNAL_CALL(Object_Internal_CloneSingle)},
    {"ZemraEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
     ZEMRA_INTERNAL_CALL(Object_INTERNAL_CALL_Internal_InstantiateSingle)},
    {"ZemraEngine.Object::DontDestroyOnLoad", ZEMRA_INTERNAL_CALL(Object_DontDestroyOnLoad)},
    {"ZemraEngine.Application::Quit", ZEMRA_INTERNAL_CALL(Application_Quit)},
    {"ZemraEngine.Application::CancelQuit", ZEMRA_INTERNAL_CALL(Application_CancelQuit)},
};

} // namespace

void AddPlayerInternalCalls()
{
    // The bridge keeps the lists for the whole process; the player's goes in once.
    static bool s_Added = false;
    if (!s_Added)
    {
        s_Added = true;
        AddEngineInternalCallList(kPlayerCalls, std::size(kPlayerCalls));
    }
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
