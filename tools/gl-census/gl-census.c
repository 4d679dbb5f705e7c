// A test shim loaded with LD_PRELOAD in front of the GL ES libraries: it counts the GL objects a
// running player holds (textures, buffers, vertex arrays, framebuffers, render buffers, shaders,
// programs) and writes the GL state left at each frame's end, which is the state the next frame
// starts from, so a count that grows with each round trip between screens, or a binding or an
// enable one screen leaves for the next, shows in the log. Nothing of the player links it.
//
// A frame ends where the player reads it back: a glReadPixels of at least
// ZEMRA_GL_CENSUS_PIXELS pixels (default 640*480; the windowed player reads every frame back, the
// headless one only its screenshots).
// ZEMRA_GL_CENSUS_LOG   the log's path, %p standing for the process id (default: the standard
//                       error)
// ZEMRA_GL_CENSUS_EVERY a line every N frames even when nothing changed (default 600; 0: never)
// A line is written when the counts or the state differ from the last line written:
//   frame N tex T buf B vao V fbo F rbo R sh S prog P | state...
// and "stray" counts deletes of names that were not live (a double delete, or a name never made).
#define _GNU_SOURCE
#include <GLES3/gl3.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum Kind
{
    kTexture,
    kBuffer,
    kVertexArray,
    kFramebuffer,
    kRenderbuffer,
    kShader,
    kProgram,
    kKindCount
};
static const char* const kKindNames[kKindCount] = {"tex", "buf", "vao", "fbo", "rbo", "sh", "prog"};

struct Names
{
    unsigned char* live; // indexed by name
    size_t size;
    long count;
    long stray;
};

static struct Names s_Names[kKindCount];
static pthread_mutex_t s_Lock = PTHREAD_MUTEX_INITIALIZER;
static FILE* s_Log;
static long s_MinPixels = 640 * 480;
static long s_Every = 600;
static long s_Frame;
static long s_LastWritten = -1;
static char s_LastLine[4096];

static void Open(void)
{
    if (s_Log != NULL)
        return;
    const char* path = getenv("ZEMRA_GL_CENSUS_LOG");
    char named[4096];
    const char* pid = path ? strstr(path, "%p") : NULL;
    if (pid != NULL)
    {
        snprintf(named, sizeof named, "%.*s%ld%s", (int)(pid - path), path, (long)getpid(), pid + 2);
        path = named;
    }
    s_Log = path ? fopen(path, "a") : NULL;
    if (s_Log == NULL)
        s_Log = stderr;
    setvbuf(s_Log, NULL, _IOLBF, 0);
    if (getenv("ZEMRA_GL_CENSUS_PIXELS"))
        s_MinPixels = atol(getenv("ZEMRA_GL_CENSUS_PIXELS"));
    if (getenv("ZEMRA_GL_CENSUS_EVERY"))
        s_Every = atol(getenv("ZEMRA_GL_CENSUS_EVERY"));
}

static void Made(enum Kind kind, GLuint name)
{
    if (name == 0)
        return;
    struct Names* names = &s_Names[kind];
    if (name >= names->size)
    {
        size_t size = names->size ? names->size : 1024;
        while (size <= name)
            size *= 2;
        names->live = realloc(names->live, size);
        memset(names->live + names->size, 0, size - names->size);
        names->size = size;
    }
    if (!names->live[name])
        ++names->count;
    names->live[name] = 1;
}

static void Gone(enum Kind kind, GLuint name)
{
    if (name == 0)
        return;
    struct Names* names = &s_Names[kind];
    if (name < names->size && names->live[name])
    {
        names->live[name] = 0;
        --names->count;
    }
    else
        ++names->stray;
}

#define NEXT(type, name) ((type)dlsym(RTLD_NEXT, #name))

#define GEN_DELETE(gen, del, kind)                                                                         \
    void gen(GLsizei n, GLuint* out)                                                                       \
    {                                                                                                      \
        NEXT(void (*)(GLsizei, GLuint*), gen)(n, out);                                                     \
        pthread_mutex_lock(&s_Lock);                                                                       \
        for (GLsizei i = 0; i < n; ++i)                                                                    \
            Made(kind, out[i]);                                                                            \
        pthread_mutex_unlock(&s_Lock);                                                                     \
    }                                                                                                      \
    void del(GLsizei n, const GLuint* names)                                                               \
    {                                                                                                      \
        pthread_mutex_lock(&s_Lock);                                                                       \
        for (GLsizei i = 0; i < n; ++i)                                                                    \
            Gone(kind, names[i]);                                                                          \
        pthread_mutex_unlock(&s_Lock);                                                                     \
        NEXT(void (*)(GLsizei, const GLuint*), del)(n, names);                                             \
    }
GEN_DELETE(glGenTextures, glDeleteTextures, kTexture)
GEN_DELETE(glGenBuffers, glDeleteBuffers, kBuffer)
GEN_DELETE(glGenVertexArrays, glDeleteVertexArrays, kVertexArray)
GEN_DELETE(glGenFramebuffers, glDeleteFramebuffers, kFramebuffer)
GEN_DELETE(glGenRenderbuffers, glDeleteRenderbuffers, kRenderbuffer)

GLuint glCreateShader(GLenum type)
{
    GLuint name = NEXT(GLuint (*)(GLenum), glCreateShader)(type);
    pthread_mutex_lock(&s_Lock);
    Made(kShader, name);
    pthread_mutex_unlock(&s_Lock);
    return name;
}

void glDeleteShader(GLuint name)
{
    pthread_mutex_lock(&s_Lock);
    Gone(kShader, name);
    pthread_mutex_unlock(&s_Lock);
    NEXT(void (*)(GLuint), glDeleteShader)(name);
}

GLuint glCreateProgram(void)
{
    GLuint name = NEXT(GLuint (*)(void), glCreateProgram)();
    pthread_mutex_lock(&s_Lock);
    Made(kProgram, name);
    pthread_mutex_unlock(&s_Lock);
    return name;
}

void glDeleteProgram(GLuint name)
{
    pthread_mutex_lock(&s_Lock);
    Gone(kProgram, name);
    pthread_mutex_unlock(&s_Lock);
    NEXT(void (*)(GLuint), glDeleteProgram)(name);
}

static int Get(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The state the next frame starts from, as one line. Only queries: nothing the player set changes
// (the active unit is put back after the per-unit texture bindings are read).
static void DescribeState(char* out, size_t size)
{
    size_t at = 0;
#define PUT(...)                                                                                           \
    do                                                                                                     \
    {                                                                                                      \
        if (at < size)                                                                                     \
            at += (size_t)snprintf(out + at, size - at, __VA_ARGS__);                                      \
    } while (0)
    GLint viewport[4], scissor[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    GLboolean colorMask[4], depthMask;
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    PUT("prog %d ab %d eb %d fbo %d rbo %d", Get(GL_CURRENT_PROGRAM), Get(GL_ARRAY_BUFFER_BINDING),
        Get(GL_ELEMENT_ARRAY_BUFFER_BINDING), Get(GL_FRAMEBUFFER_BINDING), Get(GL_RENDERBUFFER_BINDING));
    PUT(" vp %d,%d,%d,%d", viewport[0], viewport[1], viewport[2], viewport[3]);
    PUT(" scissor %d %d,%d,%d,%d", glIsEnabled(GL_SCISSOR_TEST), scissor[0], scissor[1], scissor[2], scissor[3]);
    PUT(" blend %d %x,%x,%x,%x eq %x,%x", glIsEnabled(GL_BLEND), Get(GL_BLEND_SRC_RGB), Get(GL_BLEND_DST_RGB),
        Get(GL_BLEND_SRC_ALPHA), Get(GL_BLEND_DST_ALPHA), Get(GL_BLEND_EQUATION_RGB), Get(GL_BLEND_EQUATION_ALPHA));
    PUT(" depth %d %x mask %d", glIsEnabled(GL_DEPTH_TEST), Get(GL_DEPTH_FUNC), depthMask);
    PUT(" stencil %d %x,%d,%x mask %x", glIsEnabled(GL_STENCIL_TEST), Get(GL_STENCIL_FUNC), Get(GL_STENCIL_REF),
        Get(GL_STENCIL_VALUE_MASK), Get(GL_STENCIL_WRITEMASK));
    PUT(" cull %d %x front %x offset %d", glIsEnabled(GL_CULL_FACE), Get(GL_CULL_FACE_MODE), Get(GL_FRONT_FACE),
        glIsEnabled(GL_POLYGON_OFFSET_FILL));
    PUT(" cmask %d%d%d%d", colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
    PUT(" pack %d unpack %d", Get(GL_PACK_ALIGNMENT), Get(GL_UNPACK_ALIGNMENT));
    const int active = Get(GL_ACTIVE_TEXTURE);
    int units = Get(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    if (units > 8)
        units = 8;
    PUT(" unit %d tex", active - GL_TEXTURE0);
    for (int unit = 0; unit < units; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + (GLenum)unit);
        PUT(" %d", Get(GL_TEXTURE_BINDING_2D));
    }
    glActiveTexture((GLenum)active);
    int attribs = Get(GL_MAX_VERTEX_ATTRIBS);
    if (attribs > 16)
        attribs = 16;
    PUT(" attribs");
    for (int i = 0; i < attribs; ++i)
    {
        GLint enabled = 0;
        glGetVertexAttribiv((GLuint)i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (enabled)
            PUT(" %d", i);
    }
#undef PUT
}

static void FrameEnded(void)
{
    pthread_mutex_lock(&s_Lock);
    Open();
    ++s_Frame;
    char line[4096];
    size_t at = 0;
    for (int kind = 0; kind < kKindCount; ++kind)
        at += (size_t)snprintf(line + at, sizeof line - at, "%s %ld ", kKindNames[kind], s_Names[kind].count);
    long stray = 0;
    for (int kind = 0; kind < kKindCount; ++kind)
        stray += s_Names[kind].stray;
    at += (size_t)snprintf(line + at, sizeof line - at, "stray %ld | ", stray);
    DescribeState(line + at, sizeof line - at);
    const int changed = strcmp(line, s_LastLine) != 0;
    if (changed || (s_Every > 0 && s_Frame - s_LastWritten >= s_Every))
    {
        fprintf(s_Log, "frame %ld %s\n", s_Frame, line);
        memcpy(s_LastLine, line, sizeof line);
        s_LastWritten = s_Frame;
    }
    pthread_mutex_unlock(&s_Lock);
}

void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* out)
{
    NEXT(void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*), glReadPixels)(x, y, w, h, format, type,
                                                                                      out);
    Open();
    if ((long)w * (long)h >= s_MinPixels)
        FrameEnded();
}
