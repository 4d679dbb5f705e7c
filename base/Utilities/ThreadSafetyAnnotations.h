#pragma once
// Lock annotations checked by clang's thread-safety analysis (-Wthread-safety, on in clang
// builds); other compilers see nothing. A lock class is a CAPABILITY, its scoped guard a
// SCOPED_CAPABILITY; data says which lock guards it, functions say which locks they take,
// release, need held or must not hold:
//
//   class CAPABILITY("mutex") Mutex { void Lock() ACQUIRE(); void Unlock() RELEASE(); };
//   std::vector<int> m_Queue GUARDED_BY(m_QueueMutex);
//   void AddStreamEntry() REQUIRES(m_Mutex);
//
// The analysis looks at one function at a time and does not know recursive locks: a
// function that takes a lock its caller may already hold is annotated for the outermost
// take, and code whose locking the analysis cannot follow says NO_THREAD_SAFETY_ANALYSIS
// with the reason beside it.

#if defined(__clang__)
#define ZEMRA_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define ZEMRA_THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(name) ZEMRA_THREAD_ANNOTATION(capability(name))
#define SCOPED_CAPABILITY ZEMRA_THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(lock) ZEMRA_THREAD_ANNOTATION(guarded_by(lock))
#define PT_GUARDED_BY(lock) ZEMRA_THREAD_ANNOTATION(pt_guarded_by(lock))
#define ACQUIRED_BEFORE(...) ZEMRA_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
#define ACQUIRED_AFTER(...) ZEMRA_THREAD_ANNOTATION(acquired_after(__VA_ARGS__))
#define REQUIRES(...) ZEMRA_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define ACQUIRE(...) ZEMRA_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) ZEMRA_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) ZEMRA_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define EXCLUDES(...) ZEMRA_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ASSERT_CAPABILITY(lock) ZEMRA_THREAD_ANNOTATION(assert_capability(lock))
#define RETURN_CAPABILITY(lock) ZEMRA_THREAD_ANNOTATION(lock_returned(lock))
#define NO_THREAD_SAFETY_ANALYSIS ZEMRA_THREAD_ANNOTATION(no_thread_safety_analysis)
