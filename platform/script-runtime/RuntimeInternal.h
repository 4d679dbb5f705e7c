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

void EnsureInitialized();
} // namespace zrt::detail
