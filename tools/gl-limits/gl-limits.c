// A test shim loaded with LD_PRELOAD in front of the GL ES library: it makes glGetIntegerv
// answer the smaller limits of a phone's GPU, so that a running player can be watched choosing
// its paths for a small GPU on a desktop driver. Nothing of the player links it; the driver
// itself keeps its own limits.
//
// ZEMRA_GL_LIMITS holds NAME=VALUE pairs separated by commas; NAME is one of the names below
// (without the GL_ prefix), VALUE a number. A query of that name answers the smaller of the
// driver's value and VALUE:
//   MAX_TEXTURE_SIZE, MAX_CUBE_MAP_TEXTURE_SIZE, MAX_RENDERBUFFER_SIZE,
//   MAX_COMBINED_TEXTURE_IMAGE_UNITS, MAX_TEXTURE_IMAGE_UNITS, MAX_VERTEX_TEXTURE_IMAGE_UNITS,
//   MAX_VERTEX_UNIFORM_VECTORS, MAX_FRAGMENT_UNIFORM_VECTORS, MAX_VARYING_VECTORS,
//   MAX_VERTEX_ATTRIBS, MAX_VERTEX_UNIFORM_COMPONENTS, MAX_UNIFORM_BLOCK_SIZE
// ZEMRA_GL_LIMITS_LOG=1 prints a line on the standard error for each value lowered (once).
//
// ZEMRA_GL_HIDE_EXTENSIONS holds extension names separated by spaces or commas: glGetString
// (GL_EXTENSIONS) answers the driver's list without them. Mesa's own override cannot take out
// the extensions it always offers (and, asked to, drops every one of them at once).
#define _GNU_SOURCE
#include <GLES3/gl3.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Limit
{
    const char* name;
    GLenum value;
    long cap; // -1: not lowered
    int logged;
};

static struct Limit s_Limits[] = {
    {"MAX_TEXTURE_SIZE", GL_MAX_TEXTURE_SIZE, -1, 0},
    {"MAX_CUBE_MAP_TEXTURE_SIZE", GL_MAX_CUBE_MAP_TEXTURE_SIZE, -1, 0},
    {"MAX_RENDERBUFFER_SIZE", GL_MAX_RENDERBUFFER_SIZE, -1, 0},
    {"MAX_COMBINED_TEXTURE_IMAGE_UNITS", GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, -1, 0},
    {"MAX_TEXTURE_IMAGE_UNITS", GL_MAX_TEXTURE_IMAGE_UNITS, -1, 0},
    {"MAX_VERTEX_TEXTURE_IMAGE_UNITS", GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, -1, 0},
    {"MAX_VERTEX_UNIFORM_VECTORS", GL_MAX_VERTEX_UNIFORM_VECTORS, -1, 0},
    {"MAX_FRAGMENT_UNIFORM_VECTORS", GL_MAX_FRAGMENT_UNIFORM_VECTORS, -1, 0},
    {"MAX_VARYING_VECTORS", GL_MAX_VARYING_VECTORS, -1, 0},
    {"MAX_VERTEX_ATTRIBS", GL_MAX_VERTEX_ATTRIBS, -1, 0},
    {"MAX_VERTEX_UNIFORM_COMPONENTS", GL_MAX_VERTEX_UNIFORM_COMPONENTS, -1, 0},
    {"MAX_UNIFORM_BLOCK_SIZE", GL_MAX_UNIFORM_BLOCK_SIZE, -1, 0},
};
enum
{
    kLimitCount = sizeof(s_Limits) / sizeof(s_Limits[0])
};

static pthread_once_t s_Once = PTHREAD_ONCE_INIT;
static char s_Extensions[65536];
static int s_HideExtensions;
static pthread_mutex_t s_Lock = PTHREAD_MUTEX_INITIALIZER;
static int s_Log;

static void ParseLimits(void)
{
    s_Log = getenv("ZEMRA_GL_LIMITS_LOG") != NULL;
    const char* text = getenv("ZEMRA_GL_LIMITS");
    while (text != NULL && *text != '\0')
    {
        const char* end = strchr(text, ',');
        const size_t length = end ? (size_t)(end - text) : strlen(text);
        char pair[96];
        if (length < sizeof(pair))
        {
            memcpy(pair, text, length);
            pair[length] = '\0';
            char* equals = strchr(pair, '=');
            int known = 0;
            if (equals != NULL)
            {
                *equals = '\0';
                char* rest = NULL;
                const long cap = strtol(equals + 1, &rest, 10);
                for (int i = 0; i < kLimitCount && rest != equals + 1 && *rest == '\0' && cap >= 0; ++i)
                    if (strcmp(s_Limits[i].name, pair) == 0)
                    {
                        s_Limits[i].cap = cap;
                        known = 1;
                    }
            }
            if (!known)
                fprintf(stderr, "gl-limits: ignored \"%.*s\" (NAME=VALUE with a name of its list)\n",
                        (int)length, text);
        }
        text = end ? end + 1 : NULL;
    }
}

void glGetIntegerv(GLenum name, GLint* out)
{
    pthread_once(&s_Once, ParseLimits);
    ((void (*)(GLenum, GLint*))dlsym(RTLD_NEXT, "glGetIntegerv"))(name, out);
    for (int i = 0; i < kLimitCount; ++i)
    {
        struct Limit* limit = &s_Limits[i];
        if (limit->value != name || limit->cap < 0 || *out <= limit->cap)
            continue;
        pthread_mutex_lock(&s_Lock);
        if (s_Log && !limit->logged)
            fprintf(stderr, "gl-limits: GL_%s %d answered as %ld\n", limit->name, *out, limit->cap);
        limit->logged = 1;
        pthread_mutex_unlock(&s_Lock);
        *out = (GLint)limit->cap;
    }
}

static int Hidden(const char* word, size_t length)
{
    const char* hide = getenv("ZEMRA_GL_HIDE_EXTENSIONS");
    while (hide != NULL && *hide != '\0')
    {
        const size_t span = strcspn(hide, " ,");
        if (span == length && strncmp(hide, word, length) == 0)
            return 1;
        hide += span;
        hide += strspn(hide, " ,");
    }
    return 0;
}

// The driver's list without the hidden names, made at the first answer with a current context
// (the lists of the player's contexts are the same); called under s_Lock.
static void FilterExtensions(const char* list)
{
    size_t used = 0;
    while (*list != '\0')
    {
        list += strspn(list, " ");
        const size_t length = strcspn(list, " ");
        if (length > 0 && !Hidden(list, length) && used + length + 2 < sizeof(s_Extensions))
        {
            if (used > 0)
                s_Extensions[used++] = ' ';
            memcpy(s_Extensions + used, list, length);
            used += length;
        }
        else if (length > 0 && Hidden(list, length) && s_Log)
            fprintf(stderr, "gl-limits: %.*s hidden\n", (int)length, list);
        list += length;
    }
    s_Extensions[used] = '\0';
    s_HideExtensions = 1;
}

const GLubyte* glGetString(GLenum name)
{
    pthread_once(&s_Once, ParseLimits);
    const GLubyte* answer = ((const GLubyte* (*)(GLenum))dlsym(RTLD_NEXT, "glGetString"))(name);
    if (name != GL_EXTENSIONS || answer == NULL || getenv("ZEMRA_GL_HIDE_EXTENSIONS") == NULL)
        return answer;
    pthread_mutex_lock(&s_Lock);
    if (!s_HideExtensions)
        FilterExtensions((const char*)answer);
    pthread_mutex_unlock(&s_Lock);
    return (const GLubyte*)s_Extensions;
}
