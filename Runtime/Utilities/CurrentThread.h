#pragma once
// Identity of the calling thread and of the main thread. Kept apart from the
// threading area so that the log can ask "am I on the main thread?" without
// depending on it.

#include <pthread.h>

using ThreadId = pthread_t;

namespace CurrentThread
{
ThreadId GetID();
// Stores the calling thread as the main thread; done once by the player's start-up,
// before any other thread starts.
void RecordMainThread();
ThreadId GetMainThreadID();
// True when the calling thread is the recorded main thread. Before any thread was
// recorded, no thread is the main thread.
bool IsMainThread();
// True once RecordMainThread ran.
bool IsMainThreadRecorded();
} // namespace CurrentThread
