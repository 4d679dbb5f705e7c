#pragma once
// The script bridge's running state: the internal-call lists the areas handed in during this run,
// the root domain's records, the threads attached to the runtime, the slots other areas fill
// for the run and the live coroutine records. The Core-level step "scripting state"
// makes it (registered with the bridge's scripting start-up, or by the first list handed in during a run) and
// its clean-up ends it, so the next run starts with no list and no root domain of the last.

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ResourceBindings.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "base/Math/XorshiftRandom.h"
#include "base/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <ctime>
#include <memory>
#include <pthread.h>
#include <string>
#include <utility>
#include <vector>

struct EngineInternalCall;
namespace Zemra
{
class ScriptComponentQueries;
}

struct ScriptingAttachSlot
{
    pthread_t thread;
    ScriptingThreadPtr runtimeThread;
    int32_t count;
};

struct ScriptingState
{
    // Lists are handed in from start-up steps, which may run on any thread.
    Mutex callListsMutex;
    std::vector<std::pair<const EngineInternalCall*, size_t>> callLists GUARDED_BY(callListsMutex);

    // Scripting::CreateRootDomain to CleanupRootDomain (main thread).
    bool rootDomainCreated = false;
    std::vector<std::string> rootDomainArguments;
    // Whether StackTraceUtility.SetProjectFolder ran for this root domain (asked by the log's
    // stack traces on any thread).
    std::atomic<bool> projectFolderSet{false};

    // The slots (README, "Slots"): filled by other areas' start-ups during the run and emptied by
    // their clean-ups, which run before this state ends.
    std::unique_ptr<MonoBehaviourPropertyBinding> propertyBinding;
    GUIScriptAdder guiScriptAdder = nullptr;
    ImageFilterScriptHook imageFilterScriptHook = nullptr;
    RenderObjectScriptAdder renderObjectScriptAdder = nullptr;
    // Also read by the loading thread when it builds a script class's cache.
    std::atomic<RPCMethodCallback> rpcMethodCallback{nullptr};
    Zemra::UnloadUnusedAssetsOperationFactory unloadUnusedAssetsFactory = nullptr;
    ScriptCollisionConverter collisionConverter = nullptr;
    ScriptCollisionConverter collision2DConverter = nullptr;
    // The bridge's answers to the game code's script-component questions, made by the scripting
    // start-up and ended by its stop (main thread).
    std::unique_ptr<Zemra::ScriptComponentQueries> componentQueries;

    // The threads AttachCurrentThreadToScripting attached (any thread), with their nesting.
    Mutex attachMutex;
    ScriptingAttachSlot attachSlots[kScriptingAttachSlots] GUARDED_BY(attachMutex) = {};

    // Every coroutine record made in the run (main thread); the scripting clean-up ends them.
    CoroutineLiveList liveCoroutines;

    // The scripts' random-number generator, seeded from the calendar clock when the run starts, so
    // each run draws differently (main thread).
    XorshiftRandom scriptRandom{uint32_t(std::time(nullptr))};
};

// The running state, or null outside a run.
ScriptingState* GetScriptingState();
// The same, registering the step when a run has not (null until its level has run).
ScriptingState* EnsureScriptingState();
void RegisterScriptingStateStartup();
