#pragma once
// How the network layer reaches the main thread. Replies of web requests arrive on request
// threads, and the start-up connects after a delay; both need the game's main-thread queue
// and timers, which live above this layer. The game installs its own with
// SetMainThreadPoster and SetDelayedCaller when it starts. Until then (and in tests) both go
// to a small queue here that SocketWork::Update, which runs once per rendered frame, empties
// with RunDueMainThreadActions. The queue belongs to this layer's run: while it is not
// running, actions that would wait in it are dropped.

#include <cstddef>
#include <functional>

namespace GameNet
{
using MainThreadAction = std::function<void()>;
// Hands an action to the main thread; called from any thread.
using MainThreadPoster = std::function<void(MainThreadAction action)>;
// Runs an action on the main thread after `seconds`; called on the main thread only.
using DelayedCaller = std::function<void(double seconds, MainThreadAction action)>;

// An empty function restores the queue of this layer.
void SetMainThreadPoster(MainThreadPoster poster);
[[nodiscard]] bool HasMainThreadPoster();
void SetDelayedCaller(DelayedCaller caller);
[[nodiscard]] bool HasDelayedCaller();

void PostToMainThread(MainThreadAction action);
void CallAfter(double seconds, MainThreadAction action);

// Main thread: runs the actions of this layer's queue whose time has come, oldest first,
// each outside the queue's lock (an action may queue more; those wait for the next call).
// Answers how many ran.
size_t RunDueMainThreadActions();
} // namespace GameNet
