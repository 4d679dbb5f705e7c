// Sanitizer settings every test executable is linked with (environment variables given to a
// test still override them).

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// The ThreadSanitizer build (an unused hook elsewhere): a second stack for each lock of a
// lock-order report, and any report (a race, a lock-order inversion, a thread never joined)
// fails the executable.
extern "C" const char* __tsan_default_options()
{
    return "second_deadlock_stack=1:report_thread_leaks=1:exitcode=66";
}

// Reports the ThreadSanitizer build leaves out: the lock-order tests take ranked locks in the
// wrong order on purpose, to see the engine's own check report it.
extern "C" const char* __tsan_default_suppressions()
{
    return "deadlock:LockOrder_ReportsATakenLowerRankAtOnce_Test\n";
}
