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
[[nodiscard]] bool IsMainThread();
// True once RecordMainThread ran.
[[nodiscard]] bool IsMainThreadRecorded();
// Logs the error "<operation> is for the main thread only<note>" and aborts when called from
// another thread once a main thread is recorded (before that, no thread is wrong). Use
// ASSERT_MAIN_THREAD, which release builds drop.
void ReportIfNotMainThread(const char* operation, const char* note = "");
} // namespace CurrentThread

// On the entry points that only the main thread may call (the frame, destroying and
// cloning objects ...), in debug builds (ZEMRA_DEBUG_CHECKS).
#if ZEMRA_DEBUG_CHECKS
#define ASSERT_MAIN_THREAD(operation) CurrentThread::ReportIfNotMainThread(operation)
#else
#define ASSERT_MAIN_THREAD(operation) static_cast<void>(0)
#endif
