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
