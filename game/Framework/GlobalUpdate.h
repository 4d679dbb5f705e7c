#pragma once
// Actions that other threads hand to the main thread. Web-service replies (and any other
// producer) append with GlobalUpdate::Add from any thread; a GlobalUpdate behaviour carried by
// the scenes runs one queued action every 0.1 s, oldest first. The queue belongs to the
// framework's run (made by its start-up, dropped by its clean-up) and outlives the behaviour;
// while the game is not running, Add refuses (with a warning) and log lines stay in the log.
//
// Lines of the game's logger go to a lane of their own (AddLogLine): each tick shows all of
// them after its action, so a burst of log lines never delays the other actions.
//
// An action queued from another thread should capture native values (texts, numbers) and make
// script objects when it runs: the queue lives in native memory, which the collector does not
// scan.
//
// Both lanes are bounded (settings "game.main_queue_capacity", default 1024 actions, and
// "game.log_queue_capacity", default 256 lines): a full action queue refuses the new action
// (Add answers false, one warning per overflow run); a full log lane drops its oldest line.

#include "scripting-api/ZemraEngine/ObjectModel.h"

#include <cstddef>
#include <functional>

class GlobalUpdate : public ZemraEngine::MonoBehaviour
{
    ZRT_CLASS(GlobalUpdate, ZemraEngine::MonoBehaviour)
public:
    using Action = std::function<void()>;

    // Any thread. False when the queue is full and the action was not queued. An empty
    // action is queued and reported as an error when its turn comes.
    [[nodiscard]] static bool Add(Action action);
    // Any thread: an on-screen log line, shown at the next tick.
    static void AddLogLine(Action action);

    // Engine message: starts the repeating tick (first at once, then every 0.1 s).
    void Start();
    // One tick: at most one queued action, then every pending log line. Main thread.
    void getUIUpdate();

    // A copy of `obj` that survives scene loads (answered; null, logged, for a null `obj`).
    // Main thread.
    static ZemraEngine::Object* InstantiateGo(ZemraEngine::Object* obj);

    // Seconds between two ticks.
    static constexpr float kTickSeconds = 0.1f;

    // Actions waiting (log lines not counted).
    static size_t Count();
    static size_t LogLineCount();
};
