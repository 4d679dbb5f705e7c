// A test shim that logs each frame of a windowed player that kept the picture waiting longer
// than a threshold, with what the main thread did in it: how long it slept (the frame pump's
// pacing), the files it opened, the shaders it compiled and linked, the textures and buffers
// it filled. Loaded in front of SDL, the GL libraries and the C library with LD_PRELOAD; nothing
// links it. A frame ends where the window presents it (SDL_RenderPresent).
//
//   ZEMRA_FRAME_HITCHES_MS=N    a frame is logged when its picture came more than N ms after
//                               the one before (default 50)
//   ZEMRA_FRAME_HITCHES_LOG=F   the log file (default: the standard error); "%p" stands for
//                               the process id
//
// Each line: "frame N end T gap G ms busy B ms | opens K name... | compiles C links L |
// teximage I (X KiB) subimage S (Y KiB) | bufferdata D (Z KiB)", T in seconds of
// CLOCK_MONOTONIC (the clock `perf record -k CLOCK_MONOTONIC` stamps its samples with, which
// frame-hitches.py reads beside this log), busy the gap less the main thread's sleeps. At the
// end: the count of frames and of logged ones, and the longest gap.
#define _GNU_SOURCE
#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#define kNamesKept 6

// What the main thread did since the last picture (the sleeps and opens: the main thread alone
// writes them) and the GL work of any thread (the threaded device's worker makes the calls).
static struct
{
    double sleptMs;
    int opens;
    char names[kNamesKept][160];
    long long compiles, links;
    long long texImages, subImages, bufferDatas;
    long long texBytes, subBytes, bufferBytes;
} s_Frame;

static void Add(long long* counter, long long amount)
{
    __atomic_fetch_add(counter, amount, __ATOMIC_RELAXED);
}

static long long s_Frames, s_Logged;
static double s_LastEnd, s_LongestGap;
static FILE* s_Log;

static int OnMain(void)
{
    return syscall(SYS_gettid) == getpid();
}

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double Threshold(void)
{
    const char* text = getenv("ZEMRA_FRAME_HITCHES_MS");
    return text != NULL && *text != '\0' ? strtod(text, NULL) : 50.0;
}

static FILE* Log(void)
{
    if (s_Log != NULL)
        return s_Log;
    const char* path = getenv("ZEMRA_FRAME_HITCHES_LOG");
    if (path != NULL && *path != '\0')
    {
        char name[512];
        size_t n = 0;
        for (const char* c = path; *c != '\0' && n + 16 < sizeof name; ++c)
        {
            if (c[0] == '%' && c[1] == 'p')
            {
                n += (size_t)snprintf(name + n, sizeof name - n, "%d", (int)getpid());
                ++c;
            }
            else
                name[n++] = *c;
        }
        name[n] = '\0';
        s_Log = fopen(name, "w");
    }
    if (s_Log == NULL)
        s_Log = stderr;
    setvbuf(s_Log, NULL, _IOLBF, 0);
    return s_Log;
}

static void* Next(const char* name)
{
    void* f = dlsym(RTLD_NEXT, name);
    if (f == NULL)
    {
        fprintf(stderr, "frame-hitches: %s not found\n", name);
        abort();
    }
    return f;
}

// The next definition of NAME, of NAME's own type.
#define NEXT(name)                                                                                           \
    static __typeof__(&name) next_##name;                                                                    \
    if (next_##name == NULL)                                                                                 \
    next_##name = (__typeof__(&name))Next(#name)

static void NoteOpen(const char* path)
{
    if (!OnMain() || path == NULL)
        return;
    if (s_Frame.opens < kNamesKept)
        snprintf(s_Frame.names[s_Frame.opens], sizeof s_Frame.names[0], "%s", path);
    ++s_Frame.opens;
}

void SDL_RenderPresent(void* renderer);

static long long PixelBytes(GLsizei w, GLsizei h, GLenum format, GLenum type)
{
    long long channels = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : format == GL_LUMINANCE_ALPHA ? 2 : 1;
    if (type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1 ||
        type == GL_UNSIGNED_SHORT_5_6_5)
        channels = 2;
    return (long long)w * (long long)h * channels;
}

void SDL_RenderPresent(void* renderer)
{
    NEXT(SDL_RenderPresent);
    next_SDL_RenderPresent(renderer);
    const double end = Now();
    ++s_Frames;
    const double gap = s_LastEnd > 0 ? (end - s_LastEnd) * 1000.0 : 0.0;
    if (gap > s_LongestGap)
        s_LongestGap = gap;
    if (s_LastEnd > 0 && gap > Threshold())
    {
        ++s_Logged;
        FILE* log = Log();
        fprintf(log, "frame %lld end %.6f gap %.1f ms busy %.1f ms | opens %d", s_Frames, end, gap,
                gap - s_Frame.sleptMs, s_Frame.opens);
        for (int i = 0; i < s_Frame.opens && i < kNamesKept; ++i)
            fprintf(log, " %s", s_Frame.names[i]);
        fprintf(log,
                " | compiles %lld links %lld | teximage %lld (%lld KiB) subimage %lld (%lld KiB) | "
                "bufferdata %lld (%lld KiB)\n",
                s_Frame.compiles, s_Frame.links, s_Frame.texImages, s_Frame.texBytes / 1024,
                s_Frame.subImages, s_Frame.subBytes / 1024, s_Frame.bufferDatas, s_Frame.bufferBytes / 1024);
    }
    s_LastEnd = end;
    memset(&s_Frame, 0, sizeof s_Frame);
}

__attribute__((destructor)) static void Summary(void)
{
    if (s_Frames == 0)
        return; // not the player (a script or a server the same environment started)
    fprintf(Log(), "frames %lld, over %.0f ms %lld, longest gap %.1f ms\n", s_Frames, Threshold(), s_Logged,
            s_LongestGap);
}

static void NoteSleep(double start)
{
    if (OnMain())
        s_Frame.sleptMs += (Now() - start) * 1000.0;
}

int nanosleep(const struct timespec* request, struct timespec* remaining)
{
    NEXT(nanosleep);
    const double start = Now();
    const int result = next_nanosleep(request, remaining);
    NoteSleep(start);
    return result;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* request, struct timespec* remaining)
{
    NEXT(clock_nanosleep);
    const double start = Now();
    const int result = next_clock_nanosleep(clock, flags, request, remaining);
    NoteSleep(start);
    return result;
}

// The mode is there only when the flags make a file.
#define OPEN_MODE(flags)                                                                                     \
    va_list args;                                                                                            \
    va_start(args, flags);                                                                                   \
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;                          \
    va_end(args)

// open and open64, which differ only in name.
#define OPEN_WRAPPER(name)                                                                                   \
    int name(const char* path, int flags, ...)                                                               \
    {                                                                                                        \
        NEXT(name);                                                                                          \
        OPEN_MODE(flags);                                                                                    \
        NoteOpen(path);                                                                                      \
        return next_##name(path, flags, mode);                                                               \
    }

OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)

int openat(int dir, const char* path, int flags, ...)
{
    NEXT(openat);
    OPEN_MODE(flags);
    NoteOpen(path);
    return next_openat(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode)
{
    NEXT(fopen);
    NoteOpen(path);
    return next_fopen(path, mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    NEXT(fopen64);
    NoteOpen(path);
    return next_fopen64(path, mode);
}

void glCompileShader(GLuint shader)
{
    NEXT(glCompileShader);
    Add(&s_Frame.compiles, 1);
    next_glCompileShader(shader);
}

void glLinkProgram(GLuint program)
{
    NEXT(glLinkProgram);
    Add(&s_Frame.links, 1);
    next_glLinkProgram(program);
}

void glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                  GLenum format, GLenum type, const void* pixels)
{
    NEXT(glTexImage2D);
    Add(&s_Frame.texImages, 1);
    Add(&s_Frame.texBytes, PixelBytes(w, h, format, type));
    next_glTexImage2D(target, level, internal, w, h, border, format, type, pixels);
}

void glCompressedTexImage2D(GLenum target, GLint level, GLenum internal, GLsizei w, GLsizei h, GLint border,
                            GLsizei size, const void* data)
{
    NEXT(glCompressedTexImage2D);
    Add(&s_Frame.texImages, 1);
    Add(&s_Frame.texBytes, size);
    next_glCompressedTexImage2D(target, level, internal, w, h, border, size, data);
}

void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                     GLenum type, const void* pixels)
{
    NEXT(glTexSubImage2D);
    Add(&s_Frame.subImages, 1);
    Add(&s_Frame.subBytes, PixelBytes(w, h, format, type));
    next_glTexSubImage2D(target, level, x, y, w, h, format, type, pixels);
}

void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    NEXT(glBufferData);
    Add(&s_Frame.bufferDatas, 1);
    Add(&s_Frame.bufferBytes, size);
    next_glBufferData(target, size, data, usage);
}
