#pragma once
// What the framework keeps for one run of the game, as one object: its start-up step
// (RegisterFrameworkStartup) makes it and its clean-up ends it, so the next start begins as
// the first did. Only the framework's own sources include this header.

#include "base/Threads/Mutex.h"
#include "game/Framework/Callback.h"
#include "game/Framework/DebugLog.h"
#include "game/Framework/GameApp.h"
#include "game/Framework/GlobalUpdate.h"
#include "game/Framework/ModelData.h"
#include "game/Framework/PrefabTest.h"
#include "game/Framework/TimerMgr.h"
#include "platform/script-runtime/GC.h"
#include "scripting-api/ZemraEngine/Audio.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

class MusicSwitch;
class SoundMgr;
class UIMgr;

// The main-thread queue: appended from any thread, emptied on the main thread; every action
// runs after it was taken out, outside the lock.
struct FrameworkActionQueue
{
    Mutex m_Lock;
    // GlobalUpdate.getForUIRun: the actions, oldest first.
    std::deque<GlobalUpdate::Action> getForUIRun GUARDED_BY(m_Lock);
    std::deque<GlobalUpdate::Action> m_LogLines GUARDED_BY(m_Lock);
    size_t m_ActionCapacity GUARDED_BY(m_Lock) = 0;
    size_t m_LogLineCapacity GUARDED_BY(m_Lock) = 0;
    bool m_Overflowing GUARDED_BY(m_Lock) = false;
};

// The timer manager's events.
struct FrameworkTimers
{
    // Every event ever made; active and pooled ones are also listed below.
    std::vector<std::unique_ptr<TimerMgr::Event>> m_Storage;
    std::vector<TimerMgr::Event*> m_Active;
    std::vector<TimerMgr::Event*> m_Pool;
    TimerMgr::Event* m_NewEvent = nullptr;
    int32_t m_EventCount = 0;
    int32_t m_EventBatch = 0;
    int32_t m_EventIterator = 0;
};

// One class's singleton instance (Singleton.h).
struct FrameworkSingleton
{
    zrt::Handle<zrt::Object> _instance;
    bool applicationIsQuitting = false;
};

// The main game's timing table, seconds (Speed's accessors): a run starts on the quick table,
// PieceSpeed switches between it and the slow one.
struct SpeedTable
{
    float fallSpeed = 1.0f;
    float StartNewGroup0 = 1.4f;
    float StartNewGroup1 = 2.0f;
    float StartNewGroup2 = 3.4f;
    float NewGroup = 0.5f;
    float StartShowRoundBallance0 = 1.4f;
    float StartShowRoundBallance1 = 2.0f;
    float StartShowRoundBallance2 = 3.0f;
    float DeleteDiggerAni = 0.5f;
    float DeleteAnimation = 0.5f;
    float ShowUpFall = 0.5f;
    float DiggerFallBallance = 0.5f;
    float FallBallance = 0.5f;
    float OnPayPress = 0.4f;
    float OnSplitEnd = 0.6f;
    float FallTime0 = 0.05f;
    float FallTime1 = 0.05f;
};

// What the game reaches through the framework's static accessors.
struct FrameworkFields
{
    // debug::ShowLog: the game's logger writes only while it is set (the lobby sets it from the
    // start-up answer). Read on any thread.
    std::atomic<bool> ShowLog{false};
    // MusicSwitch::soundClick: effect sounds on.
    bool soundClick = false;
};

struct FrameworkState
{
    // Queued actions may hold callbacks and handles: the queue empties first.
    ~FrameworkState();

    FrameworkActionQueue m_Queue;
    FrameworkTimers m_Timers;
    FrameworkFields m_Fields;
    SpeedTable m_Speed;
    ModelDataMgr m_Models;
    GameAppServices m_GameAppServices;

    // The held callbacks of ArgCallbackHolder, by key.
    std::unordered_map<int64_t, ArgCallback> m_Callbacks;
    int64_t m_LastCallbackKey = 0;

    // The logger's on-screen list; main thread only (touched by queued actions).
    debug::ScreenListFactory m_ScreenListFactory = nullptr;
    std::unique_ptr<DebugScreenList> s_Instance;
    bool m_MissingPrefabReported = false;

    // What the developer keys reach.
    IPrefabTestLoginReturn* m_LoginReturn = nullptr;
    std::array<ITableGameConnection*, size_t(TableGame::Count)> m_TableGames{};

    // Singleton's _lock, one for every class's entry.
    Mutex _lock;
    std::unordered_map<const zrt::Class*, FrameworkSingleton> m_Singletons GUARDED_BY(_lock);

    zrt::Handle<UIMgr> m_UIMgr;
    zrt::Handle<SoundMgr> m_SoundMgr;
    // The sources the sound manager started, so that switching sound off can stop them.
    std::vector<zrt::WeakHandle<ZemraEngine::AudioSource>> m_StartedSounds;
    zrt::Handle<MusicSwitch> m_MusicSwitch;
    // MusicSwitch.audioDec: one effect source per clip name, in the order first played.
    zrt::Handle<zrt::List<ZemraEngine::AudioSource*>> audioDec;
};

// The running framework's state; null before its start-up step and after its clean-up.
FrameworkState* GetFrameworkState();
// Its fields and timing table; null likewise.
inline FrameworkFields* GetFrameworkFields()
{
    FrameworkState* state = GetFrameworkState();
    return state != nullptr ? &state->m_Fields : nullptr;
}
inline SpeedTable* GetSpeedTable()
{
    FrameworkState* state = GetFrameworkState();
    return state != nullptr ? &state->m_Speed : nullptr;
}
