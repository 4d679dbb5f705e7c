// A test shim, loaded with LD_PRELOAD, that follows the C++ exceptions of a running player: each
// throw is logged with its type, its message and a backtrace, and on request one allocation or
// one thread start is made to fail at a chosen moment. Nothing of the player links it.
//
// Settings (environment):
//   ZEMRA_THROW_EXE=NAME       only a process whose executable is named NAME is followed
//                              (default "player"); in every other process the shim does nothing
//   ZEMRA_THROW_LOG=PATH       the log, appended to (default: standard error)
//   ZEMRA_THROW_BADALLOC=N     once armed, the Nth operator new of the main thread throws
//                              std::bad_alloc (once)
//   ZEMRA_THROW_THREAD=N       once armed, the next N thread starts fail with EAGAIN
// Arming: `kill -USR2 PID` of the player, so a person can walk to the screen first and then arm
// the fault there; each signal arms both faults anew. ZEMRA_THROW_ARMED=1 arms from the start.
//
//   g++ -shared -fPIC -O1 -o /tmp/throw-log.so tools/throw-log/throw-log.cc -ldl
//   ZEMRA_THROW_LOG=/tmp/throws.log LD_PRELOAD=/tmp/throw-log.so bash scripts/run --play
//
// The backtrace gives "file(+offset)" for each frame; `addr2line -Cfipe FILE OFFSET` names it.

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <initializer_list>
#include <new>
#include <pthread.h>
#include <sys/syscall.h>
#include <typeinfo>
#include <unistd.h>

namespace
{
std::atomic<int> g_Active{-1}; // -1 unknown, 0 off, 1 on
int g_LogFd = 2;
std::atomic<bool> g_Armed{false};
std::atomic<long> g_BadAllocLeft{0};
std::atomic<long> g_ThreadRefusals{0};
thread_local int t_InShim = 0;

long EnvNumber(const char* name)
{
    const char* text = getenv(name);
    return text != nullptr ? strtol(text, nullptr, 10) : 0;
}

long g_BadAllocAt = 0;
long g_ThreadsRefused = 0;

// Each signal arms the faults anew, so one walk can refuse several actions in turn.
void Arm(int)
{
    g_BadAllocLeft.store(g_BadAllocAt);
    g_ThreadRefusals.store(g_ThreadsRefused);
    g_Armed.store(true);
    const char line[] = "throw-log: armed\n";
    (void)!write(g_LogFd, line, sizeof line - 1);
}

// A crash while the throws are followed is logged with its backtrace too (the player's own
// crash handler, installed later, hands the signal on to this one), then ends the process as
// the signal does.
void Crashed(int signalNumber)
{
    char line[64];
    snprintf(line, sizeof line, "throw-log: fatal signal %d\n", signalNumber);
    (void)!write(g_LogFd, line, strlen(line));
    void* frames[48];
    backtrace_symbols_fd(frames, backtrace(frames, 48), g_LogFd);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

bool Active()
{
    int active = g_Active.load(std::memory_order_relaxed);
    if (active >= 0)
        return active == 1;
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[length > 0 ? length : 0] = 0;
    const char* base = strrchr(exe, '/');
    base = base != nullptr ? base + 1 : exe;
    const char* wanted = getenv("ZEMRA_THROW_EXE");
    active = strcmp(base, wanted != nullptr && *wanted != 0 ? wanted : "player") == 0 ? 1 : 0;
    if (active == 1)
    {
        if (const char* path = getenv("ZEMRA_THROW_LOG"); path != nullptr && *path != 0)
        {
            const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            if (fd >= 0)
                g_LogFd = fd;
        }
        g_BadAllocAt = EnvNumber("ZEMRA_THROW_BADALLOC");
        g_ThreadsRefused = EnvNumber("ZEMRA_THROW_THREAD");
        g_BadAllocLeft.store(g_BadAllocAt);
        g_ThreadRefusals.store(g_ThreadsRefused);
        g_Armed.store(EnvNumber("ZEMRA_THROW_ARMED") == 1);
        struct sigaction action = {};
        action.sa_handler = Arm;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGUSR2, &action, nullptr);
        action.sa_handler = Crashed;
        action.sa_flags = SA_RESETHAND;
        for (const int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            sigaction(fatal, &action, nullptr);
        void* warm[1];
        (void)backtrace(warm, 1); // loads the unwinder now, not inside the signal handler
    }
    g_Active.store(active);
    return active == 1;
}

// Decides at load time, so that the arming signal is caught before the first throw.
__attribute__((constructor)) void Start()
{
    (void)Active();
}

bool MainThread()
{
    return syscall(SYS_gettid) == getpid();
}

void Log(const char* text)
{
    (void)!write(g_LogFd, text, strlen(text));
}

// The real allocation of the C++ runtime's operator new: malloc, retried through the new
// handler as the standard asks.
void* Allocate(size_t size)
{
    if (size == 0)
        size = 1;
    for (;;)
    {
        if (void* pointer = malloc(size))
            return pointer;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void* MaybeRefuse(size_t size)
{
    if (g_Armed.load(std::memory_order_relaxed) && g_BadAllocLeft.load(std::memory_order_relaxed) > 0 &&
        t_InShim == 0 && Active() && MainThread() && g_BadAllocLeft.fetch_sub(1) == 1)
    {
        Log("throw-log: refusing this allocation\n");
        throw std::bad_alloc();
    }
    return Allocate(size);
}
} // namespace

void* operator new(size_t size)
{
    return MaybeRefuse(size);
}

void* operator new[](size_t size)
{
    return MaybeRefuse(size);
}

// Declared as the compiler declares it (the type as void*), to throw std::bad_alloc above.
extern "C" void __cxa_throw(void* object, void* typeInfo, void (*destructor)(void*))
{
    using Throw = void (*)(void*, void*, void (*)(void*));
    const std::type_info* type = static_cast<const std::type_info*>(typeInfo);
    static Throw real = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    if (Active() && t_InShim == 0)
    {
        ++t_InShim;
        char line[1024];
        int status = 0;
        char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        void* adjusted = object;
        const char* what = "";
        if (typeid(std::exception).__do_catch(type, &adjusted, 1))
            what = static_cast<const std::exception*>(adjusted)->what();
        snprintf(line, sizeof line, "throw-log: thread %ld%s throws %s: %s\n", long(syscall(SYS_gettid)),
                 MainThread() ? " (main)" : "", name != nullptr ? name : type->name(), what);
        free(name);
        Log(line);
        void* frames[48];
        const int count = backtrace(frames, 48);
        backtrace_symbols_fd(frames, count, g_LogFd);
        Log("throw-log: end\n");
        --t_InShim;
    }
    real(object, typeInfo, destructor);
    __builtin_unreachable();
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (g_Armed.load() && g_ThreadRefusals.load() > 0 && Active() && g_ThreadRefusals.fetch_sub(1) > 0)
    {
        Log("throw-log: refusing a thread start\n");
        void* frames[32];
        backtrace_symbols_fd(frames, backtrace(frames, 32), g_LogFd);
        Log("throw-log: end\n");
        return EAGAIN;
    }
    return real(thread, attributes, start, argument);
}
