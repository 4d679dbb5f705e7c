// A test shim loaded with LD_PRELOAD: it turns on the floating-point traps for invalid
// operations, divisions by zero and overflows in a running player or test executable, so a NaN
// or an infinity is caught at the instruction that makes it, not frames later where it shows.
// Nothing of the player links it.
//
// ZEMRA_FP_TRAPS          names of the programs to trap in, comma separated, shell patterns
//                         matched against the executable's base name ("player", "*_tests", "*");
//                         in any other program (the shells, cmake and ninja of scripts/run)
//                         the shim does nothing
// ZEMRA_FP_TRAPS_LOG      a file the reports are appended to (default: the standard error); "%p"
//                         in its name stands for the process id
// ZEMRA_FP_TRAPS_OURS     more objects counted as ours, comma separated path prefixes (for a
//                         build with shared libraries); the main executable always is
// ZEMRA_FP_TRAPS_SYMBOLS=1 runs addr2line on each report as it is made (slow with a large
//                         executable: seconds a place); without it the frames stand as
//                         object+offset, and tools/fp-traps/symbolize names them afterwards
//
// Which threads trap: the main thread, and the threads our code starts (base/Threads,
// std::thread, SDL's audio thread that runs our mixer): the first frame of the pthread_create
// call outside libc, libstdc++, SDL2 and the sanitizers' interceptors tells whose a thread is.
// Threads that Mesa, LLVM, the collector or curl start have the traps turned off as they start
// (a new thread would otherwise inherit them from the thread that made it).
//
// Which traps are reported: a trap whose nearest frame in a known library of others (Mesa,
// LLVM, SDL2, the sound and font libraries) or in code of no object (llvmpipe's compiled
// shaders) comes before any frame of ours is theirs: it is counted and not reported, since a
// GL call made from our main thread runs the driver's vertex code on it. A trap in libm,
// libstdc++ or another library called from our code is reported with its whole stack.
//
// After a trap the program goes on: the handler masks the three traps in the interrupted
// context and sets the single-step flag, the faulting instruction runs again and gives its
// default result (NaN, infinity), and the following step trap unmasks them again. So one run
// lists every place, each once (with a count at the exit), and what the NaN then does on screen
// can be watched. An integer division by zero is reported and then dies as it would. The
// program's own SIGFPE handler (its crash reporter) is kept aside and called only for a SIGFPE
// that is no floating-point trap.
//
// ZEMRA_FP_TRAPS_LANES=1  reports the unused lanes of packed instructions too (see PackedLanes)
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <fenv.h>
#include <fnmatch.h>
#include <link.h>
#include <math.h>
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

enum
{
    kTraps = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW,
    kMaxSites = 4096,
    kMaxFrames = 48,
    kKeyFrames = 6,
    kMaxQuiet = 64,
    kMaxRanges = 64,
    kStepFlag = 0x100 // EFLAGS.TF
};

struct Site
{
    _Atomic uint64_t key;
    _Atomic long count;
    int number;
    int code;
};

struct Range
{
    uintptr_t begin;
    uintptr_t end;
};

struct QuietCount
{
    char name[64];
    _Atomic long count;
};

static int s_Active;
static int s_LogFd = 2;
static int s_Raw;
static char s_Ours[8][256];
static int s_OursCount;
static struct Range s_MainRanges[kMaxRanges];
static int s_MainRangeCount;
static uintptr_t s_MainBias;
static struct Site s_Sites[kMaxSites];
static _Atomic int s_SiteNumber;
static struct QuietCount s_Quiet[kMaxQuiet];
static _Atomic long s_QuietOther;
static pthread_mutex_t s_ReportLock = PTHREAD_MUTEX_INITIALIZER;
static __thread int t_Stepping;
static struct sigaction s_PreviousTrap;
// What the program itself asked for SIGFPE (its crash reporter): called for a SIGFPE that is no
// floating-point trap (an integer division by zero, a raise), while ours stays installed.
static struct sigaction s_ProgramFpe;
static int (*s_RealSigaction)(int, const struct sigaction*, struct sigaction*);

// Objects of others: a trap raised first in one of them is theirs.
static const char* const kQuietLibraries[] = {
    "libgallium",  "_dri.so",   "libLLVM", "libEGL_mesa", "libGLX_mesa", "libglapi",    "libdrm",
    "libGLES",     "libEGL",    "libGL",   "libSDL2",     "libasound",   "libpulse",    "libopenmpt",
    "libsndfile",  "libvorbis", "libFLAC", "libmpg123",   "libopus",     "libfreetype", "libfontconfig",
    "libharfbuzz", "libX11",    "libxcb",  "libgc",       "libcurl",     "libcrypto",   "libssl",
    "libz.",       "libpng",    "libjpeg", "libexpat",    "libgcc_s",    "libasan",     "libubsan",
    "libtsan",     "ld-linux",
};

static void Write(const char* text)
{
    size_t length = strlen(text);
    while (length > 0)
    {
        ssize_t written = write(s_LogFd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= (size_t)written;
    }
}

static int IsMain(uintptr_t address)
{
    for (int i = 0; i < s_MainRangeCount; ++i)
    {
        if (address >= s_MainRanges[i].begin && address < s_MainRanges[i].end)
            return 1;
    }
    return 0;
}

static int NameHas(const char* path, const char* part)
{
    const char* base = strrchr(path, '/');
    base = base != NULL ? base + 1 : path;
    return strstr(base, part) != NULL;
}

// 1: ours, -1: a library of others, 0: another library (libm, libstdc++, Box2D, Bullet, libc).
static int Classify(uintptr_t address, const char** object)
{
    *object = "?";
    if (IsMain(address))
    {
        *object = "(main)";
        return 1;
    }
    Dl_info info;
    if (dladdr((void*)address, &info) == 0 || info.dli_fname == NULL)
        return -1; // compiled shader code: no object
    *object = info.dli_fname;
    for (int i = 0; i < s_OursCount; ++i)
    {
        if (strncmp(info.dli_fname, s_Ours[i], strlen(s_Ours[i])) == 0)
            return 1;
    }
    for (size_t i = 0; i < sizeof kQuietLibraries / sizeof kQuietLibraries[0]; ++i)
    {
        if (NameHas(info.dli_fname, kQuietLibraries[i]))
            return -1;
    }
    return 0;
}

static void CountQuiet(const char* object)
{
    const char* base = strrchr(object, '/');
    base = base != NULL ? base + 1 : object;
    for (int i = 0; i < kMaxQuiet; ++i)
    {
        if (s_Quiet[i].name[0] == '\0')
        {
            pthread_mutex_lock(&s_ReportLock);
            if (s_Quiet[i].name[0] == '\0')
                snprintf(s_Quiet[i].name, sizeof s_Quiet[i].name, "%s", base);
            pthread_mutex_unlock(&s_ReportLock);
        }
        if (strcmp(s_Quiet[i].name, base) == 0)
        {
            atomic_fetch_add(&s_Quiet[i].count, 1);
            return;
        }
    }
    atomic_fetch_add(&s_QuietOther, 1);
}

static const char* CodeName(int code)
{
    switch (code)
    {
    case FPE_FLTINV:
        return "invalid operation (NaN)";
    case FPE_FLTDIV:
        return "division by zero (infinity)";
    case FPE_FLTOVF:
        return "overflow (infinity)";
    case FPE_INTDIV:
        return "integer division by zero";
    case FPE_INTOVF:
        return "integer overflow";
    default:
        return "floating-point exception";
    }
}

// Runs addr2line on the frames of one object, its output going where the reports go.
static void Symbolize(const char* object, uintptr_t* offsets, int count)
{
    char path[512];
    if (strcmp(object, "(main)") == 0)
    {
        ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0)
            return;
        path[length] = '\0';
    }
    else
    {
        snprintf(path, sizeof path, "%s", object);
    }
    char numbers[kMaxFrames][24];
    char* argv[kMaxFrames + 8];
    int argc = 0;
    argv[argc++] = (char*)"addr2line";
    argv[argc++] = (char*)"-f";
    argv[argc++] = (char*)"-C";
    argv[argc++] = (char*)"-i";
    argv[argc++] = (char*)"-p";
    argv[argc++] = (char*)"-e";
    argv[argc++] = path;
    for (int i = 0; i < count && i < kMaxFrames; ++i)
    {
        snprintf(numbers[i], sizeof numbers[i], "0x%lx", (unsigned long)offsets[i]);
        argv[argc++] = numbers[i];
    }
    argv[argc] = NULL;
    // A raw fork: no fork handlers of the sanitizers or the collector run in a signal handler.
    pid_t child = (pid_t)syscall(SYS_fork);
    if (child == 0)
    {
        dup2(s_LogFd, 1);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 2);
        char* environment[] = {NULL};
        execve("/usr/bin/addr2line", argv, environment);
        _exit(127);
    }
    if (child > 0)
    {
        int status;
        while (waitpid(child, &status, 0) < 0)
        {
        }
    }
}

static void Report(int code, uintptr_t pc, void** frames, int count, int first, const char* lanes)
{
    uint64_t key = 1469598103934665603ull ^ (uint64_t)code;
    for (int i = first; i < count && i < first + kKeyFrames; ++i)
        key = (key ^ (uint64_t)(uintptr_t)frames[i]) * 1099511628211ull;
    if (key == 0)
        key = 1;
    struct Site* site = NULL;
    int isNew = 0;
    for (uint64_t i = 0; i < kMaxSites; ++i)
    {
        struct Site* slot = &s_Sites[(key + i) % kMaxSites];
        uint64_t seen = atomic_load(&slot->key);
        if (seen == key)
        {
            site = slot;
            break;
        }
        if (seen == 0)
        {
            uint64_t expected = 0;
            if (atomic_compare_exchange_strong(&slot->key, &expected, key) || expected == key)
            {
                isNew = expected == 0;
                site = slot;
                break;
            }
        }
    }
    if (site == NULL)
        return;
    atomic_fetch_add(&site->count, 1);
    if (!isNew)
        return;
    site->code = code;
    site->number = atomic_fetch_add(&s_SiteNumber, 1) + 1;

    pthread_mutex_lock(&s_ReportLock);
    char line[1024];
    char thread[32] = "?";
    pthread_getname_np(pthread_self(), thread, sizeof thread);
    snprintf(line, sizeof line, "fp-traps: #%d %s at %p, thread %ld \"%s\"%s%s\n", site->number,
             CodeName(code), (void*)pc, (long)syscall(SYS_gettid), thread, lanes[0] ? "; packed " : "",
             lanes);
    Write(line);
    uintptr_t offsets[kMaxFrames];
    const char* batchObject = NULL;
    int batch = 0;
    for (int i = first; i < count; ++i)
    {
        uintptr_t address = (uintptr_t)frames[i];
        // Return addresses point after the call; the line of the call is one byte earlier.
        uintptr_t lookup = i == first ? address : address - 1;
        const char* object;
        Classify(lookup, &object);
        uintptr_t offset = lookup;
        Dl_info info;
        if (strcmp(object, "(main)") == 0)
            offset = lookup - s_MainBias; // 0 for an executable that is not position independent
        else if (dladdr((void*)lookup, &info) != 0)
            offset = lookup - (uintptr_t)info.dli_fbase;
        snprintf(line, sizeof line, "fp-traps:   %2d %s+0x%lx\n", i - first, object, (unsigned long)offset);
        if (s_Raw)
        {
            Write(line);
            continue;
        }
        if (batchObject != NULL && strcmp(batchObject, object) != 0)
        {
            Symbolize(batchObject, offsets, batch);
            batch = 0;
        }
        batchObject = object;
        if (batch < kMaxFrames)
            offsets[batch++] = offset;
    }
    if (batch > 0)
        Symbolize(batchObject, offsets, batch);
    pthread_mutex_unlock(&s_ReportLock);
}

static void MaskAndStep(ucontext_t* context)
{
    struct _libc_fpstate* fp = context->uc_mcontext.fpregs;
    fp->mxcsr |= (unsigned)kTraps << 7; // MXCSR mask bits sit 7 above the flag bits
    fp->cwd |= kTraps;
    fp->swd &= ~0x80ffu; // a pending x87 exception would fire again at once
    context->uc_mcontext.gregs[REG_EFL] |= kStepFlag;
    t_Stepping = 1;
}

static void OnStep(int signal, siginfo_t* info, void* raw)
{
    ucontext_t* context = raw;
    if (!t_Stepping)
    {
        if (s_PreviousTrap.sa_flags & SA_SIGINFO && s_PreviousTrap.sa_sigaction != NULL)
            s_PreviousTrap.sa_sigaction(signal, info, raw);
        else if (s_PreviousTrap.sa_handler != SIG_DFL && s_PreviousTrap.sa_handler != SIG_IGN)
            s_PreviousTrap.sa_handler(signal);
        else
        {
            s_RealSigaction(SIGTRAP, &s_PreviousTrap, NULL);
            raise(SIGTRAP);
        }
        return;
    }
    t_Stepping = 0;
    struct _libc_fpstate* fp = context->uc_mcontext.fpregs;
    fp->swd &= ~0x80ffu;
    // The sticky flags go too: the kernel names the next trap after the lowest flag set.
    fp->mxcsr &= ~0x3fu;
    fp->mxcsr &= ~((unsigned)kTraps << 7);
    fp->cwd &= ~kTraps;
    context->uc_mcontext.gregs[REG_EFL] &= ~kStepFlag;
}

// The vectoriser of an optimised build packs two- and three-lane arithmetic into four-lane SSE
// instructions whose unused lanes hold zeros, and 0 / 0 there raises the invalid flag although
// no value of the program is a NaN. For a packed single-precision instruction the handler works
// out which lanes raise: when only lanes from 2 up do, and each of them divides or multiplies
// zeros, the trap is counted as such a lane ("unused packed lanes") and not reported; otherwise
// the report names the lanes. ZEMRA_FP_TRAPS_LANES=1 reports those lanes too.
enum
{
    kLaneUnknown = -1,
    kLaneLive = 0,
    kLaneUnused = 1
};

static int s_ReportAllLanes;
static _Atomic long s_UnusedLanes;

static int GregIndex(int number)
{
    static const int indexes[16] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                                    REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
    return indexes[number & 15];
}

// Decodes a legacy-encoded packed single instruction (0F 51, 58, 59, 5C, 5D, 5E, 5F) at the
// program counter; fills its two operands. 0 when it is no such instruction.
static int DecodePacked(const ucontext_t* context, unsigned* opcode, float destination[4], float source[4])
{
    const uint8_t* code = (const uint8_t*)context->uc_mcontext.gregs[REG_RIP];
    int rex = 0;
    int i = 0;
    for (; i < 4; ++i)
    {
        if (code[i] == 0x66 || code[i] == 0xF2 || code[i] == 0xF3)
            return 0; // double precision or scalar: every lane it computes counts
        if ((code[i] & 0xF0) == 0x40)
            rex = code[i];
        else
            break;
    }
    if (code[i] != 0x0F)
        return 0;
    const unsigned op = code[i + 1];
    if (op != 0x51 && op != 0x58 && op != 0x59 && op != 0x5C && op != 0x5D && op != 0x5E && op != 0x5F)
        return 0;
    const uint8_t modrm = code[i + 2];
    const int mod = modrm >> 6;
    const int reg = ((modrm >> 3) & 7) | ((rex & 4) << 1);
    int rm = (modrm & 7) | ((rex & 1) << 3);
    const struct _libc_fpstate* fp = context->uc_mcontext.fpregs;
    memcpy(destination, &fp->_xmm[reg], 16);
    if (mod == 3)
    {
        memcpy(source, &fp->_xmm[rm], 16);
        *opcode = op;
        return 1;
    }
    const uint8_t* next = code + i + 3;
    uintptr_t address = 0;
    if ((modrm & 7) == 4)
    {
        const uint8_t sib = *next++;
        const int index = ((sib >> 3) & 7) | ((rex & 2) << 2);
        const int base = (sib & 7) | ((rex & 1) << 3);
        if (index != 4)
            address += (uintptr_t)context->uc_mcontext.gregs[GregIndex(index)] << (sib >> 6);
        if ((sib & 7) == 5 && mod == 0)
        {
            int32_t displacement;
            memcpy(&displacement, next, 4);
            next += 4;
            address += (uintptr_t)(intptr_t)displacement;
        }
        else
        {
            address += (uintptr_t)context->uc_mcontext.gregs[GregIndex(base)];
        }
    }
    else if (mod == 0 && (modrm & 7) == 5)
    {
        int32_t displacement;
        memcpy(&displacement, next, 4);
        next += 4;
        address = (uintptr_t)next + (uintptr_t)(intptr_t)displacement; // RIP-relative
    }
    else
    {
        address = (uintptr_t)context->uc_mcontext.gregs[GregIndex(rm)];
    }
    if (mod == 1)
        address += (uintptr_t)(intptr_t)(int8_t)*next;
    else if (mod == 2)
    {
        int32_t displacement;
        memcpy(&displacement, next, 4);
        address += (uintptr_t)(intptr_t)displacement;
    }
    memcpy(source, (const void*)address, 16);
    *opcode = op;
    return 1;
}

// Which of the enabled exceptions the lane's operation raises (the FE_ bits).
static int LaneRaises(unsigned op, float a, float b)
{
    const double big = 3.4028234663852886e38;
    const double x = a, y = b;
    switch (op)
    {
    case 0x51:
        return b < 0.0f ? FE_INVALID : 0;
    case 0x58:
        if (isinf(a) && isinf(b) && (a > 0) != (b > 0))
            return FE_INVALID;
        return isfinite(a) && isfinite(b) && fabs(x + y) > big ? FE_OVERFLOW : 0;
    case 0x5C:
        if (isinf(a) && isinf(b) && (a > 0) == (b > 0))
            return FE_INVALID;
        return isfinite(a) && isfinite(b) && fabs(x - y) > big ? FE_OVERFLOW : 0;
    case 0x59:
        if ((a == 0.0f && isinf(b)) || (isinf(a) && b == 0.0f))
            return FE_INVALID;
        return isfinite(a) && isfinite(b) && fabs(x * y) > big ? FE_OVERFLOW : 0;
    case 0x5E:
        if ((a == 0.0f && b == 0.0f) || (isinf(a) && isinf(b)))
            return FE_INVALID;
        if (b == 0.0f && !isnan(a))
            return isinf(a) ? 0 : FE_DIVBYZERO;
        return isfinite(a) && isfinite(b) && fabs(x / y) > big ? FE_OVERFLOW : 0;
    default:
        return isnan(a) || isnan(b) ? FE_INVALID : 0; // minps, maxps
    }
}

// Sorts a packed trap: unused lanes only, live lanes (written into `lanes`), or not a packed one.
static int PackedLanes(const ucontext_t* context, char* lanes, size_t size)
{
    unsigned op;
    float a[4], b[4];
    if (!DecodePacked(context, &op, a, b))
        return kLaneUnknown;
    int raising = 0, live = 0;
    size_t length = 0;
    lanes[0] = '\0';
    for (int lane = 0; lane < 4; ++lane)
    {
        const int raised = LaneRaises(op, a[lane], b[lane]);
        if (raised == 0)
            continue;
        raising |= 1 << lane;
        const int zeros = a[lane] == 0.0f && (b[lane] == 0.0f || op == 0x59);
        if (lane < 2 || !zeros)
            live = 1;
        if (length + 48 < size)
            length += (size_t)snprintf(lanes + length, size - length, "%slane %d: %g %s %g",
                                       length ? ", " : "", lane, (double)a[lane],
                                       op == 0x5E   ? "/"
                                       : op == 0x59 ? "*"
                                       : op == 0x58 ? "+"
                                       : op == 0x5C ? "-"
                                                    : "and",
                                       (double)b[lane]);
    }
    if (raising == 0)
        return kLaneUnknown;
    return live ? kLaneLive : kLaneUnused;
}

static void OnFpe(int signal, siginfo_t* info, void* raw)
{
    (void)signal;
    ucontext_t* context = raw;
    uintptr_t pc = (uintptr_t)context->uc_mcontext.gregs[REG_RIP];
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    int first = 0;
    while (first < count && (uintptr_t)frames[first] != pc)
        ++first;
    if (first == count)
    {
        frames[0] = (void*)pc;
        count = 1;
        first = 0;
    }
    int integer = info->si_code == FPE_INTDIV || info->si_code == FPE_INTOVF;
    int floating = info->si_code == FPE_FLTINV || info->si_code == FPE_FLTDIV || info->si_code == FPE_FLTOVF;
    if (!integer && !floating)
    {
        Write("fp-traps: a SIGFPE that is no trap (sent by a program) goes to the program\n");
        first = count; // nothing to report
    }
    int verdict = -1;
    const char* object = "?";
    const char* firstObject = NULL;
    for (int i = first; i < count; ++i)
    {
        uintptr_t address = (uintptr_t)frames[i] - (i == first ? 0 : 1);
        verdict = Classify(address, &object);
        if (firstObject == NULL)
            firstObject = object;
        if (verdict != 0)
            break;
    }
    char lanes[256] = "";
    if (verdict == 1 && floating && PackedLanes(context, lanes, sizeof lanes) == kLaneUnused &&
        !s_ReportAllLanes)
    {
        atomic_fetch_add(&s_UnusedLanes, 1);
        verdict = -2;
    }
    if (verdict == 1 || integer)
        Report(info->si_code, pc, frames, count, first, lanes);
    else if (floating && verdict != -2)
        CountQuiet(firstObject != NULL ? firstObject : "?");
    if (integer || !floating)
    {
        // Not ours to continue: the program's own handler, or the default (which ends it).
        if ((s_ProgramFpe.sa_flags & SA_SIGINFO) && s_ProgramFpe.sa_sigaction != NULL)
        {
            s_ProgramFpe.sa_sigaction(signal, info, raw);
            return;
        }
        if (!(s_ProgramFpe.sa_flags & SA_SIGINFO) && s_ProgramFpe.sa_handler != SIG_DFL &&
            s_ProgramFpe.sa_handler != SIG_IGN)
        {
            s_ProgramFpe.sa_handler(signal);
            return;
        }
        struct sigaction standard;
        memset(&standard, 0, sizeof standard);
        standard.sa_handler = SIG_DFL;
        s_RealSigaction(SIGFPE, &standard, NULL);
        if (!integer)
            raise(SIGFPE);
        return; // the division runs again and ends the program
    }
    MaskAndStep(context);
}

static void* ShimBase(void)
{
    static void* base;
    if (base == NULL)
    {
        Dl_info info;
        if (dladdr((void*)&ShimBase, &info) != 0)
            base = info.dli_fbase;
    }
    return base;
}

static void OnThreadOff(void)
{
    fedisableexcept(kTraps);
}

struct Start
{
    void* (*routine)(void*);
    void* argument;
    int trap;
};

static void* StartThread(void* raw)
{
    struct Start start = *(struct Start*)raw;
    free(raw);
    if (start.trap)
        feenableexcept(kTraps);
    else
        OnThreadOff();
    return start.routine(start.argument);
}

// Whose thread this is, from the stack of its pthread_create call: the first frame outside the
// libraries that only pass a creation on (the sanitizers' interceptors, libc, std::thread, SDL's
// thread functions) tells. Under the sanitizers the start routine would be theirs.
static int CreatedByUs(void)
{
    static const char* const passing[] = {"libasan", "libtsan",   "libubsan", "libc.",
                                          "libc-",   "libstdc++", "libSDL2",  "libpthread"};
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    for (int i = 1; i < count; ++i)
    {
        uintptr_t address = (uintptr_t)frames[i] - 1;
        Dl_info info;
        if (IsMain(address))
        {
            // The sanitizers' interceptor linked into a test executable passes it on.
            if (dladdr((void*)address, &info) != 0 && info.dli_sname != NULL &&
                strstr(info.dli_sname, "pthread_create") != NULL)
                continue;
            return 1;
        }
        if (dladdr((void*)address, &info) == 0 || info.dli_fname == NULL)
            return 0;
        if (info.dli_fbase == ShimBase())
            continue;
        for (int j = 0; j < s_OursCount; ++j)
        {
            if (strncmp(info.dli_fname, s_Ours[j], strlen(s_Ours[j])) == 0)
                return 1;
        }
        int passes = 0;
        for (size_t j = 0; j < sizeof passing / sizeof passing[0] && !passes; ++j)
            passes = NameHas(info.dli_fname, passing[j]);
        if (!passes)
            return 0;
    }
    return 0;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                   void* argument)
{
    static int (*real)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    if (real == NULL)
        real = (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(RTLD_NEXT,
                                                                                          "pthread_create");
    if (!s_Active)
        return real(thread, attributes, routine, argument);
    struct Start* start = malloc(sizeof *start);
    if (start == NULL)
        return real(thread, attributes, routine, argument);
    start->routine = routine;
    start->argument = argument;
    start->trap = CreatedByUs();
    int result = real(thread, attributes, StartThread, start);
    if (result != 0)
        free(start);
    return result;
}

// The program's own SIGFPE and SIGTRAP handlers are kept aside, so that ours stays in front.
int sigaction(int number, const struct sigaction* action, struct sigaction* previous)
{
    if (s_RealSigaction == NULL)
        s_RealSigaction =
            (int (*)(int, const struct sigaction*, struct sigaction*))dlsym(RTLD_NEXT, "sigaction");
    if (!s_Active || (number != SIGFPE && number != SIGTRAP))
        return s_RealSigaction(number, action, previous);
    struct sigaction* kept = number == SIGFPE ? &s_ProgramFpe : &s_PreviousTrap;
    if (previous != NULL)
        *previous = *kept;
    if (action != NULL)
        *kept = *action;
    return 0;
}

sighandler_t signal(int number, sighandler_t handler)
{
    static sighandler_t (*real)(int, sighandler_t);
    if (real == NULL)
        real = (sighandler_t(*)(int, sighandler_t))dlsym(RTLD_NEXT, "signal");
    if (!s_Active || (number != SIGFPE && number != SIGTRAP))
        return real(number, handler);
    struct sigaction action, previous;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, &previous);
    return previous.sa_handler;
}

static int OnObject(struct dl_phdr_info* info, size_t size, void* data)
{
    (void)size;
    (void)data;
    // The first object listed is the executable.
    s_MainBias = info->dlpi_addr;
    for (int i = 0; i < info->dlpi_phnum && s_MainRangeCount < kMaxRanges; ++i)
    {
        const ElfW(Phdr)* header = &info->dlpi_phdr[i];
        if (header->p_type != PT_LOAD)
            continue;
        uintptr_t begin = info->dlpi_addr + header->p_vaddr;
        s_MainRanges[s_MainRangeCount].begin = begin;
        s_MainRanges[s_MainRangeCount].end = begin + header->p_memsz;
        ++s_MainRangeCount;
    }
    return 1;
}

static int WantedHere(void)
{
    const char* wanted = getenv("ZEMRA_FP_TRAPS");
    if (wanted == NULL || wanted[0] == '\0')
        return 0;
    char path[512];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return 0;
    path[length] = '\0';
    const char* base = strrchr(path, '/');
    base = base != NULL ? base + 1 : path;
    char copy[1024];
    snprintf(copy, sizeof copy, "%s", wanted);
    char* save = NULL;
    for (char* item = strtok_r(copy, ",", &save); item != NULL; item = strtok_r(NULL, ",", &save))
    {
        if (fnmatch(item, base, 0) == 0)
            return 1;
    }
    return 0;
}

__attribute__((constructor)) static void Begin(void)
{
    if (!WantedHere())
        return;
    const char* logPath = getenv("ZEMRA_FP_TRAPS_LOG");
    if (logPath != NULL && logPath[0] != '\0')
    {
        // "%p" in the name stands for the process id: one log a process, not interleaved.
        char named[600];
        const char* mark = strstr(logPath, "%p");
        if (mark != NULL)
            snprintf(named, sizeof named, "%.*s%d%s", (int)(mark - logPath), logPath, (int)getpid(),
                     mark + 2);
        else
            snprintf(named, sizeof named, "%s", logPath);
        int fd = open(named, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0)
            s_LogFd = fd;
    }
    s_Raw = getenv("ZEMRA_FP_TRAPS_SYMBOLS") == NULL;
    s_ReportAllLanes = getenv("ZEMRA_FP_TRAPS_LANES") != NULL;
    const char* ours = getenv("ZEMRA_FP_TRAPS_OURS");
    if (ours != NULL)
    {
        char copy[2048];
        snprintf(copy, sizeof copy, "%s", ours);
        char* save = NULL;
        for (char* item = strtok_r(copy, ",", &save); item != NULL && s_OursCount < 8;
             item = strtok_r(NULL, ",", &save))
            snprintf(s_Ours[s_OursCount++], sizeof s_Ours[0], "%s", item);
    }
    dl_iterate_phdr(OnObject, NULL);
    void* warm[4];
    backtrace(warm, 4); // loads the unwinder now, not inside the first handler

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = OnFpe;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    if (s_RealSigaction == NULL)
        s_RealSigaction =
            (int (*)(int, const struct sigaction*, struct sigaction*))dlsym(RTLD_NEXT, "sigaction");
    s_RealSigaction(SIGFPE, &action, &s_ProgramFpe);
    action.sa_sigaction = OnStep;
    s_RealSigaction(SIGTRAP, &action, &s_PreviousTrap);

    s_Active = 1;
    feenableexcept(kTraps);
    char line[600];
    char path[512] = "?";
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0)
        path[length] = '\0';
    snprintf(line, sizeof line, "fp-traps: on in %s (pid %d)\n", path, (int)getpid());
    Write(line);
}

__attribute__((destructor)) static void End(void)
{
    if (!s_Active)
        return;
    fedisableexcept(kTraps);
    char line[512];
    int sites = atomic_load(&s_SiteNumber);
    snprintf(line, sizeof line, "fp-traps: pid %d ends, %d place(s) of ours\n", (int)getpid(), sites);
    Write(line);
    for (int number = 1; number <= sites; ++number)
    {
        for (int i = 0; i < kMaxSites; ++i)
        {
            if (s_Sites[i].number != number)
                continue;
            snprintf(line, sizeof line, "fp-traps:   #%d %s: %ld time(s)\n", number,
                     CodeName(s_Sites[i].code), atomic_load(&s_Sites[i].count));
            Write(line);
        }
    }
    if (atomic_load(&s_UnusedLanes) > 0)
    {
        snprintf(line, sizeof line, "fp-traps:   unused packed lanes (0 / 0 past lane 1): %ld time(s)\n",
                 atomic_load(&s_UnusedLanes));
        Write(line);
    }
    for (int i = 0; i < kMaxQuiet && s_Quiet[i].name[0] != '\0'; ++i)
    {
        snprintf(line, sizeof line, "fp-traps:   left to others: %.63s %ld time(s)\n", s_Quiet[i].name,
                 atomic_load(&s_Quiet[i].count));
        Write(line);
    }
}
