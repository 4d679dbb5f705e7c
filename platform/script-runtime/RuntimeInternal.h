#pragma once
// Private to the runtime's sources: the collector's header and shared internals.

#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>

#include "platform/script-runtime/Metadata.h"
#include "platform/script-runtime/TypeTraits.h"

#include <vector>

namespace zrt::detail
{
// Constructs an instance of `klass` (its C++ default constructor) in zeroed memory
// and registers its finalizer.
Object* ConstructInstance(Class* klass, void* memory);

// The script call stack of the calling thread (methods entered through Invoke).
void PushFrame(const Method* method);
void PopFrame();
struct FrameScope
{
    explicit FrameScope(const Method* method) { PushFrame(method); }
    ~FrameScope() { PopFrame(); }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};

void EnsureInitialized();
} // namespace zrt::detail
