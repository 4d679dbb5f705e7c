// A test shim loaded with LD_PRELOAD in front of the GL ES and EGL libraries: it makes chosen
// calls fail the way a phone's driver does when it runs out of memory or refuses, so the
// player and the tests can be watched meeting each refusal. Nothing of the player links it.
//
// ZEMRA_GL_FAULTS holds rules separated by commas, each NAME@WHEN:
//   WHEN  N    the Nth call of NAME (from 1)
//         N+   the Nth call and every later one
//         N-M  calls N to M
//         *    every call
// What a failed call does, by NAME:
//   glCreateShader, glCreateProgram                 answers 0
//   glGenTextures, glGenBuffers, glGenFramebuffers,
//   glGenRenderbuffers                              writes 0 names
//   glTexImage2D, glTexImage3D, glCompressedTexImage2D, glBufferData, glRenderbufferStorage,
//   glRenderbufferStorageMultisample                does nothing; GL_OUT_OF_MEMORY is pending
//   glMapBufferRange                                answers NULL; GL_OUT_OF_MEMORY is pending
//   glUnmapBuffer                                   unmaps and answers GL_FALSE
//   glCompileShader                                 compiles, but the shader's compile status is false
//   glLinkProgram, glProgramBinary                  runs, but the program's link status is false
//   glCheckFramebufferStatus                        answers GL_FRAMEBUFFER_UNSUPPORTED
//   glGetError                                      answers GL_INVALID_OPERATION (an error left over
//                                                   by someone else) when nothing is pending
//   eglMakeCurrent                                  answers EGL_FALSE; eglGetError then EGL_CONTEXT_LOST
// ZEMRA_GL_FAULTS_LOG=1 prints a line on the standard error for each failure made.
#define _GNU_SOURCE
#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum
{
    kMaxRules = 32,
    kMaxNames = 4096
};

struct Rule
{
    char name[64];
    long first;
    long last; // -1: no end
    long calls;
};

static struct Rule s_Rules[kMaxRules];
static int s_RuleCount = -1;
static int s_Log;
static pthread_mutex_t s_Lock = PTHREAD_MUTEX_INITIALIZER;
static GLenum s_Pending = GL_NO_ERROR;
static EGLint s_PendingEGL = EGL_SUCCESS;
static GLuint s_FailedShaders[kMaxNames];
static GLuint s_FailedPrograms[kMaxNames];

// The calls the shim makes fail (the list above); a rule naming another is a typo.
static const char* const kFailingCalls[] = {
    "glCreateShader", "glCreateProgram", "glGenTextures", "glGenBuffers", "glGenFramebuffers",
    "glGenRenderbuffers", "glTexImage2D", "glTexImage3D", "glCompressedTexImage2D", "glBufferData",
    "glRenderbufferStorage", "glRenderbufferStorageMultisample", "glMapBufferRange", "glUnmapBuffer",
    "glCompileShader", "glLinkProgram", "glProgramBinary", "glCheckFramebufferStatus", "glGetError",
    "eglMakeCurrent"};

static int IsFailingCall(const char* name)
{
    for (size_t i = 0; i < sizeof kFailingCalls / sizeof kFailingCalls[0]; ++i)
        if (strcmp(kFailingCalls[i], name) == 0)
            return 1;
    return 0;
}

// Reads WHEN (N, N+, N-M or *) into the rule; false when it is none of those.
static int ParseWhen(const char* when, struct Rule* rule)
{
    if (strcmp(when, "*") == 0)
    {
        rule->first = 1;
        rule->last = -1;
        return 1;
    }
    char* end = NULL;
    rule->first = strtol(when, &end, 10);
    if (end == when || rule->first < 1)
        return 0;
    if (*end == '+')
    {
        rule->last = -1;
        return end[1] == '\0';
    }
    if (*end == '-')
    {
        const char* from = end + 1;
        rule->last = strtol(from, &end, 10);
        return end != from && *end == '\0' && rule->last >= rule->first;
    }
    rule->last = rule->first;
    return *end == '\0';
}

static void ParseRules(void)
{
    s_RuleCount = 0;
    s_Log = getenv("ZEMRA_GL_FAULTS_LOG") != NULL;
    const char* text = getenv("ZEMRA_GL_FAULTS");
    if (text == NULL)
        return;
    char copy[2048];
    snprintf(copy, sizeof copy, "%s", text);
    char* save = NULL;
    for (char* item = strtok_r(copy, ",", &save); item != NULL && s_RuleCount < kMaxRules;
         item = strtok_r(NULL, ",", &save))
    {
        // A rule it cannot use is said, not dropped unseen: the run would fail nothing.
        char* at = strchr(item, '@');
        struct Rule* rule = &s_Rules[s_RuleCount];
        if (at != NULL)
            *at = '\0';
        if (at == NULL || !IsFailingCall(item) || !ParseWhen(at + 1, rule))
        {
            if (at != NULL)
                *at = '@';
            fprintf(stderr, "gl-faults: ignored \"%s\" (NAME@N, NAME@N+, NAME@N-M or NAME@* with a name of its list)\n",
                    item);
            continue;
        }
        snprintf(rule->name, sizeof rule->name, "%s", item);
        rule->calls = 0;
        ++s_RuleCount;
    }
}

// Counts a call of `name` and answers whether it is to fail.
static int ShouldFail(const char* name)
{
    pthread_mutex_lock(&s_Lock);
    if (s_RuleCount < 0)
        ParseRules();
    int fail = 0;
    for (int i = 0; i < s_RuleCount; ++i)
    {
        struct Rule* rule = &s_Rules[i];
        if (strcmp(rule->name, name) != 0)
            continue;
        const long call = ++rule->calls;
        if (call >= rule->first && (rule->last < 0 || call <= rule->last))
            fail = 1;
        if (fail && s_Log)
            fprintf(stderr, "gl-faults: %s call %ld fails\n", name, call);
        break;
    }
    pthread_mutex_unlock(&s_Lock);
    return fail;
}

static void SetPending(GLenum error)
{
    pthread_mutex_lock(&s_Lock);
    if (s_Pending == GL_NO_ERROR)
        s_Pending = error;
    pthread_mutex_unlock(&s_Lock);
}

static void Mark(GLuint* set, GLuint name, int on)
{
    pthread_mutex_lock(&s_Lock);
    if (name < kMaxNames)
        set[name] = on ? 1u : 0u;
    pthread_mutex_unlock(&s_Lock);
}

static int Marked(const GLuint* set, GLuint name)
{
    pthread_mutex_lock(&s_Lock);
    const int on = name < kMaxNames && set[name] != 0;
    pthread_mutex_unlock(&s_Lock);
    return on;
}

#define NEXT(type, name) ((type)dlsym(RTLD_NEXT, #name))

GLuint glCreateShader(GLenum kind)
{
    if (ShouldFail("glCreateShader"))
        return 0;
    return NEXT(GLuint (*)(GLenum), glCreateShader)(kind);
}

GLuint glCreateProgram(void)
{
    if (ShouldFail("glCreateProgram"))
        return 0;
    return NEXT(GLuint (*)(void), glCreateProgram)();
}

#define GEN(fn)                                                                                            \
    void fn(GLsizei n, GLuint* out)                                                                        \
    {                                                                                                      \
        if (ShouldFail(#fn))                                                                               \
        {                                                                                                  \
            for (GLsizei i = 0; i < n; ++i)                                                                \
                out[i] = 0;                                                                                \
            return;                                                                                        \
        }                                                                                                  \
        NEXT(void (*)(GLsizei, GLuint*), fn)(n, out);                                                      \
    }
GEN(glGenTextures)
GEN(glGenBuffers)
GEN(glGenFramebuffers)
GEN(glGenRenderbuffers)

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                  GLenum format, GLenum type, const void* data)
{
    if (ShouldFail("glTexImage2D"))
    {
        if (s_Log)
            fprintf(stderr, "gl-faults: glTexImage2D target 0x%x level %d %dx%d format 0x%x\n", target, level, w,
                    h, format);
        SetPending(GL_OUT_OF_MEMORY);
        return;
    }
    NEXT(void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*), glTexImage2D)(
        target, level, internalFormat, w, h, border, format, type, data);
}

void glTexImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLsizei d,
                  GLint border, GLenum format, GLenum type, const void* data)
{
    if (ShouldFail("glTexImage3D"))
    {
        SetPending(GL_OUT_OF_MEMORY);
        return;
    }
    NEXT(void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*),
         glTexImage3D)(target, level, internalFormat, w, h, d, border, format, type, data);
}

void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h,
                            GLint border, GLsizei size, const void* data)
{
    if (ShouldFail("glCompressedTexImage2D"))
    {
        SetPending(GL_OUT_OF_MEMORY);
        return;
    }
    NEXT(void (*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*),
         glCompressedTexImage2D)(target, level, internalFormat, w, h, border, size, data);
}

void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    if (ShouldFail("glBufferData"))
    {
        if (s_Log)
            fprintf(stderr, "gl-faults: glBufferData target 0x%x size %ld\n", target, (long)size);
        SetPending(GL_OUT_OF_MEMORY);
        return;
    }
    NEXT(void (*)(GLenum, GLsizeiptr, const void*, GLenum), glBufferData)(target, size, data, usage);
}

void glRenderbufferStorage(GLenum target, GLenum format, GLsizei w, GLsizei h)
{
    if (ShouldFail("glRenderbufferStorage"))
    {
        SetPending(GL_OUT_OF_MEMORY);
        return;
    }
    NEXT(void (*)(GLenum, GLenum, GLsizei, GLsizei), glRenderbufferStorage)(target, format, w, h);
}

void glRenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei w, GLsizei h)
{
    if (ShouldFail("glRenderbufferStorageMultisample"))
    {
        SetPending(GL_OUT_OF_MEMORY);
        return;
    }
    NEXT(void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei), glRenderbufferStorageMultisample)(target, samples,
                                                                                                format, w, h);
}

void* glMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr size, GLbitfield access)
{
    if (ShouldFail("glMapBufferRange"))
    {
        SetPending(GL_OUT_OF_MEMORY);
        return NULL;
    }
    return NEXT(void* (*)(GLenum, GLintptr, GLsizeiptr, GLbitfield), glMapBufferRange)(target, offset, size,
                                                                                        access);
}

GLboolean glUnmapBuffer(GLenum target)
{
    const GLboolean result = NEXT(GLboolean (*)(GLenum), glUnmapBuffer)(target);
    return ShouldFail("glUnmapBuffer") ? GL_FALSE : result;
}

void glCompileShader(GLuint shader)
{
    NEXT(void (*)(GLuint), glCompileShader)(shader);
    Mark(s_FailedShaders, shader, ShouldFail("glCompileShader"));
}

void glLinkProgram(GLuint program)
{
    NEXT(void (*)(GLuint), glLinkProgram)(program);
    Mark(s_FailedPrograms, program, ShouldFail("glLinkProgram"));
}

void glProgramBinary(GLuint program, GLenum format, const void* data, GLsizei length)
{
    NEXT(void (*)(GLuint, GLenum, const void*, GLsizei), glProgramBinary)(program, format, data, length);
    Mark(s_FailedPrograms, program, ShouldFail("glProgramBinary"));
}

void glGetShaderiv(GLuint shader, GLenum name, GLint* out)
{
    NEXT(void (*)(GLuint, GLenum, GLint*), glGetShaderiv)(shader, name, out);
    if (name == GL_COMPILE_STATUS && Marked(s_FailedShaders, shader))
        *out = GL_FALSE;
}

void glGetProgramiv(GLuint program, GLenum name, GLint* out)
{
    NEXT(void (*)(GLuint, GLenum, GLint*), glGetProgramiv)(program, name, out);
    if (name == GL_LINK_STATUS && Marked(s_FailedPrograms, program))
        *out = GL_FALSE;
}

GLenum glCheckFramebufferStatus(GLenum target)
{
    const GLenum status = NEXT(GLenum (*)(GLenum), glCheckFramebufferStatus)(target);
    return ShouldFail("glCheckFramebufferStatus") ? GL_FRAMEBUFFER_UNSUPPORTED : status;
}

GLenum glGetError(void)
{
    pthread_mutex_lock(&s_Lock);
    const GLenum pending = s_Pending;
    s_Pending = GL_NO_ERROR;
    pthread_mutex_unlock(&s_Lock);
    const GLenum real = NEXT(GLenum (*)(void), glGetError)();
    if (pending != GL_NO_ERROR)
        return pending;
    if (real != GL_NO_ERROR)
        return real;
    return ShouldFail("glGetError") ? GL_INVALID_OPERATION : GL_NO_ERROR;
}

EGLBoolean eglMakeCurrent(EGLDisplay display, EGLSurface draw, EGLSurface read, EGLContext context)
{
    if (context != EGL_NO_CONTEXT && ShouldFail("eglMakeCurrent"))
    {
        pthread_mutex_lock(&s_Lock);
        s_PendingEGL = EGL_CONTEXT_LOST;
        pthread_mutex_unlock(&s_Lock);
        return EGL_FALSE;
    }
    return NEXT(EGLBoolean (*)(EGLDisplay, EGLSurface, EGLSurface, EGLContext), eglMakeCurrent)(display, draw, read,
                                                                                              context);
}

EGLint eglGetError(void)
{
    pthread_mutex_lock(&s_Lock);
    const EGLint pending = s_PendingEGL;
    s_PendingEGL = EGL_SUCCESS;
    pthread_mutex_unlock(&s_Lock);
    const EGLint real = NEXT(EGLint (*)(void), eglGetError)();
    return pending != EGL_SUCCESS ? pending : real;
}
