#pragma once
// Which sanitizer the build runs under, for code that must step aside for it (its own heap, its
// race detector) or tell it about memory (poisoning). gcc says so with __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__, clang only through __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define ZEMRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEMRA_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define ZEMRA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZEMRA_THREAD_SANITIZER 1
#endif
#endif

// Under either sanitizer its runtime counts the bytes allocated and not yet freed, which tests
// compare before and after a repeated step to find what a step keeps. clang declares the count
// in <sanitizer/allocator_interface.h>; gcc 12 does not install that header, while its runtimes
// have the function, so it is declared here for both.
#if defined(ZEMRA_ADDRESS_SANITIZER) || defined(ZEMRA_THREAD_SANITIZER)
#include <cstddef>
#define ZEMRA_ALLOCATOR_COUNTS 1
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif
