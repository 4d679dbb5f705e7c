#include "Runtime/Mono/MonoRegistration.h"

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/ScriptingObjectBindings.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ResourceBindings.h"
#include "Runtime/Mono/ScriptLayerSlots.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingState.h"
#include "Runtime/Mono/TextAsset.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Seams.h"
#include "base/Utilities/StartupDriver.h"

namespace
{
// Every handle is pinned (the collector never moves objects), so the flag changes nothing.
uint32_t BindingHandleNew(ScriptingObjectPtr wrapper, bool /*pinned*/)
{
    return zrt::GCHandleNew(static_cast<zrt::Object*>(wrapper));
}

void* BindingGetCachedPtr(ScriptingObjectPtr wrapper)
{
    return GetCachedPtrFromScriptingWrapper(static_cast<zrt::Object*>(wrapper));
}

void BindingSetCachedPtr(ScriptingObjectPtr wrapper, void* nativeObject)
{
    SetCachedPtrOfScriptingWrapper(static_cast<zrt::Object*>(wrapper), nativeObject);
}

int32_t BindingGetInstanceId(ScriptingObjectPtr wrapper)
{
    return GetInstanceIDFromScriptingWrapper(static_cast<zrt::Object*>(wrapper));
}

// The script heap's collector stops and scans only the threads it knows, and one that
// allocates from an unknown thread ends the process: every engine thread started while the
// runtime is up (the loading thread makes script instances while it reads a level) attaches
// itself for its lifetime.
thread_local ScriptingThreadPtr t_EngineThreadAttachment = nullptr;

void AttachEngineThreadToScripting()
{
    t_EngineThreadAttachment = Scripting::ThreadAttach();
}

void DetachEngineThreadFromScripting()
{
    Scripting::ThreadDetach(t_EngineThreadAttachment);
    t_EngineThreadAttachment = nullptr;
}

bool HasRPCMethodCallback()
{
    return GetRPCMethodCallback() != nullptr;
}

bool HasCollisionConverter()
{
    return GetScriptCollisionConverter(kMessageParameterCollision) != nullptr;
}

bool HasCollision2DConverter()
{
    return GetScriptCollisionConverter(kMessageParameterCollision2D) != nullptr;
}

const ScriptingObjectBindings kBindings = {&BindingHandleNew, &zrt::GCHandleFree, &BindingGetCachedPtr,
                                           &BindingSetCachedPtr, &BindingGetInstanceId};
} // namespace

namespace Zemra
{
void RegisterMonoClasses()
{
    ZEMRA_DECLARE_SEAM_FOR(
        SetScriptCollisionConverter, "(Collision)", SeamKind::Optional, StartupLevel::Scripting,
        &HasCollisionConverter,
        "the 3D physics start-up (Collision objects); empty: collision messages skip scripts");
    ZEMRA_DECLARE_SEAM_FOR(
        SetScriptCollisionConverter, "(Collision2D)", SeamKind::Optional, StartupLevel::Scripting,
        &HasCollision2DConverter,
        "the 2D physics start-up (Collision2D objects); empty: 2D collision messages skip scripts");
    ZEMRA_DECLARE_SEAM(Zemra::SetUnloadUnusedAssetsOperationFactory, SeamKind::Optional,
                       StartupLevel::GameCode, &HasUnloadUnusedAssetsOperationFactory,
                       "the player's preload queue; empty: Resources.UnloadUnusedAssets unloads at once");
    ZEMRA_DECLARE_SEAM(SetRPCMethodCallback, SeamKind::Optional, StartupLevel::GameCode,
                       &HasRPCMethodCallback,
                       "the NetworkView class start-up (script methods marked RPC become remote calls); "
                       "empty: no script method can be called by a peer");
    ZEMRA_DECLARE_SEAM(SetGUIScriptAdder, SeamKind::Optional, StartupLevel::GameCode, &HasGUIScriptAdder,
                       "the immediate GUI's start-up (the GUI manager); empty: OnGUI is never called");
    ZEMRA_DECLARE_SEAM(SetImageFilterScriptHook, SeamKind::Optional, StartupLevel::Objects,
                       &HasImageFilterScriptHook,
                       "the rendering area's Camera class start-up (behaviours with OnRenderImage join their "
                       "camera's image filters); empty: OnRenderImage is never called");
    ZEMRA_DECLARE_SEAM(SetRenderObjectScriptAdder, SeamKind::Optional, StartupLevel::Objects,
                       &HasRenderObjectScriptAdder,
                       "the rendering area's Camera class start-up (behaviours with OnRenderObject join the "
                       "render manager's list); empty: OnRenderObject is never called");
    ProvideClassImplementation(ClassID(TextAsset), &TextAsset::RegisterClass);
    ProvideClassImplementation(ClassID(MonoScript), &MonoScript::RegisterClass);
    ProvideClassImplementation(ClassID(MonoManager), &MonoManager::RegisterClass);
    ProvideClassImplementation(ClassID(MonoBehaviour), &MonoBehaviour::RegisterClass,
                               &MonoBehaviour::InitializeClass, nullptr, &MonoBehaviour::CleanupClass);
}

namespace
{
void StartScriptingStep()
{
    if (!StartScripting(0, nullptr))
    {
        PrintConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        StartupDriver::Fail();
    }
}
} // namespace

void RegisterScriptingStartup()
{
    RegisterScriptingStateStartup();
    StartupDriver::Register(StartupLevel::Scripting, "scripting", &StartScriptingStep, &StopScripting);
}

bool StartScripting(int argc, const char* const* argv)
{
    if (const Status created = Scripting::CreateRootDomain(argc, argv); !created)
    {
        ErrorString(created.Error());
        return false;
    }
    SetScriptingObjectBindings(&kBindings);
    InstallScriptLayerSlots();
    (void)Thread::AddThreadHooks(&AttachEngineThreadToScripting, &DetachEngineThreadFromScripting);
    return true;
}

void StopScripting()
{
    // The coroutine records first, while the script layer is still installed: their script
    // objects and behaviours may outlive the run.
    Coroutine::EndLiveRecords();
    Thread::RemoveThreadHooks(&AttachEngineThreadToScripting, &DetachEngineThreadFromScripting);
    RemoveScriptLayerSlots();
    SetScriptingObjectBindings(nullptr);
    Scripting::CleanupRootDomain();
}
} // namespace Zemra
