#pragma once
// An OpenGL ES context on Mesa's surfaceless EGL platform (no window, no GPU needed:
// llvmpipe), with an app-owned framebuffer (colour RGBA8, depth 24 / stencil 8) standing
// where a window system's framebuffer would stand.

#include "base/Utilities/Expected.h"
#include "platform/gles/GLApi.h"

#include <EGL/egl.h>

#include <string>
#include <thread>

// Initialises the surfaceless display on a thread of its own, so the driver's libraries are
// loaded and relocated (most of a context's creation) while the caller does other work. The
// display stays initialised for the context made after Wait; Wait before creating one.
class EGLSurfacelessDisplayWarmUp
{
public:
    EGLSurfacelessDisplayWarmUp() = default;
    EGLSurfacelessDisplayWarmUp(const EGLSurfacelessDisplayWarmUp&) = delete;
    EGLSurfacelessDisplayWarmUp& operator=(const EGLSurfacelessDisplayWarmUp&) = delete;
    ~EGLSurfacelessDisplayWarmUp();

    void Start();
    void Wait();

private:
    std::thread m_Thread;
};

// Keeps the GL driver's libraries mapped once a display is terminated, so reports about memory
// they still hold at exit stay named (leak checkers suppress them by module name; an unloaded
// module's allocations show as "<unknown module>"). Called as a context is destroyed.
void PinLoadedGLDriverLibraries();

class EGLSurfacelessContext
{
public:
    EGLSurfacelessContext() = default;
    EGLSurfacelessContext(const EGLSurfacelessContext&) = delete;
    EGLSurfacelessContext& operator=(const EGLSurfacelessContext&) = delete;
    ~EGLSurfacelessContext();

    // Creates an OpenGL ES `majorVersion` (2 or 3) context and its framebuffer, makes both
    // current. Fails, saying which, when the platform, a driver or the context is unavailable.
    Status Create(int majorVersion, int width, int height);
    // Only one context object may live per process at a time: destroying terminates the
    // display (the driver's libraries stay mapped until exit).
    void Destroy();
    [[nodiscard]] bool MakeCurrent();
    // Leaves the calling thread without a current context (when this one was current).
    void ReleaseCurrent();
    // Gives the framebuffer new storage of width x height pixels (contents undefined until
    // drawn) through the GL table (the real one while none is set); the framebuffer keeps its
    // name. False, size unchanged, without a framebuffer, for a size outside 1..the largest
    // renderbuffer the driver makes, or when the driver has no memory for the new storage (the
    // old size's is made again).
    [[nodiscard]] bool Resize(int width, int height);

    GLuint Framebuffer() const { return m_Framebuffer; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

private:
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    GLuint m_Framebuffer = 0;
    GLuint m_Renderbuffers[2] = {0, 0};
    int m_Width = 0;
    int m_Height = 0;
};

// Routes the current context's debug messages (GL_KHR_debug) to `callback`, synchronously.
// False when the context offers no debug output.
using GLDebugCallback = void (*)(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                 const GLchar* message, const void* user);
[[nodiscard]] bool InstallGLDebugCallback(GLDebugCallback callback, const void* user);
