#pragma once
// Work run on a thread with a phone-sized stack that stands in for the main thread.

#include "base/Utilities/CurrentThread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>

namespace StackTesting
{
// Runs the work on a thread with the given stack, as small as a phone's secondary threads, which
// stands in for the main thread meanwhile (the main thread waits).
inline void RunAsMainThreadWithStack(size_t stackBytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    const auto entry = [](void* argument) -> void*
    {
        CurrentThread::RecordMainThread();
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, entry, const_cast<std::function<void()>*>(&work)), 0);
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
    CurrentThread::RecordMainThread();
}
} // namespace StackTesting
