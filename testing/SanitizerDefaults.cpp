// Sanitizer settings every test executable is linked with (environment variables given to a
// test still override them).

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
