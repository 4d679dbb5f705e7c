#include "game/Framework/FrameworkRegistration.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/StartupDriver.h"
#include "game/Framework/FrameworkState.h"
#include "game/Framework/MusicSwitch.h"
#include "game/Framework/Singleton.h"
#include "game/Framework/SoundMgr.h"
#include "game/Framework/UIMgr.h"

#include <atomic>

namespace
{
// The one pointer to the running framework: set by the start-up step, cleared by its clean-up.
// Atomic because worker threads queue main-thread actions through it; they are stopped before
// the framework's clean-up runs.
std::atomic<FrameworkState*> s_Framework{nullptr};

void StartFramework()
{
    RegisterFrameworkClasses();
    if (s_Framework.load() == nullptr)
        s_Framework.store(new FrameworkState());
}

void StopFramework()
{
    FrameworkState* state = s_Framework.load();
    if (state == nullptr)
        return;
    // Cleared first: what the destruction runs (finalizers, destroyed models) finds no game.
    s_Framework.store(nullptr);
    delete state;
}

// Called under SingletonSlots::Lock(), which the Singleton template takes around its calls
// (Singleton.h): the analysis does not follow it there.
FrameworkSingleton* FindSingleton(const zrt::Class* klass) NO_THREAD_SAFETY_ANALYSIS
{
    FrameworkState* state = GetFrameworkState();
    if (state == nullptr)
        return nullptr;
    return &state->m_Singletons[klass];
}
} // namespace

FrameworkState::~FrameworkState()
{
    // The queued actions and the timers first (their callbacks may hold script references),
    // then the models, which are destroyed rather than only forgotten.
    std::deque<GlobalUpdate::Action> actions;
    std::deque<GlobalUpdate::Action> logLines;
    {
        Mutex::AutoLock lock(m_Queue.m_Lock);
        actions.swap(m_Queue.getForUIRun);
        logLines.swap(m_Queue.m_LogLines);
    }
    actions.clear();
    logLines.clear();
    m_Timers = FrameworkTimers();
    m_Models.DestroyAll();
}

FrameworkState* GetFrameworkState()
{
    return s_Framework.load();
}

void RegisterFrameworkStartup()
{
    StartupDriver::Register(StartupLevel::Scripting, "game framework", &StartFramework, &StopFramework);
}

bool SingletonSlots::IsRunning()
{
    return GetFrameworkState() != nullptr;
}

zrt::Object* SingletonSlots::Get(const zrt::Class* klass)
{
    FrameworkSingleton* slot = FindSingleton(klass);
    return slot != nullptr ? slot->_instance.Get() : nullptr;
}

void SingletonSlots::Set(const zrt::Class* klass, zrt::Object* instance)
{
    if (FrameworkSingleton* slot = FindSingleton(klass))
        slot->_instance.Reset(instance);
}

bool SingletonSlots::IsQuitting(const zrt::Class* klass)
{
    FrameworkSingleton* slot = FindSingleton(klass);
    return slot != nullptr && slot->applicationIsQuitting;
}

void SingletonSlots::SetQuitting(const zrt::Class* klass)
{
    if (FrameworkSingleton* slot = FindSingleton(klass))
    {
        slot->applicationIsQuitting = true;
        slot->_instance.Reset();
    }
}

Mutex& SingletonSlots::Lock()
{
    return GetFrameworkState()->_lock;
}
