#include "platform/gles/EGLSurfacelessContext.h"

#include "base/Threads/Thread.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

EGLSurfacelessContext::~EGLSurfacelessContext()
{
    Destroy();
}

namespace
{
// The surfaceless display, initialised (EGL keeps one per platform: a second call answers the
// same display at once). EGL_NO_DISPLAY with the reason in `error` when it cannot be had.
EGLDisplay InitialiseSurfacelessDisplay(std::string& error)
{
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtensionWord(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
    {
        error = "eglGetPlatformDisplayEXT is missing";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        error = "the surfaceless EGL display could not be initialised (no DRI driver?)";
        return EGL_NO_DISPLAY;
    }
    return display;
}

// Whether the display speaks EGL 1.5 or later (its version string starts "major.minor").
bool DisplayHasVersion15(EGLDisplay display)
{
    const char* version = eglQueryString(display, EGL_VERSION);
    int major = 0, minor = 0;
    if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return false;
    return major > 1 || (major == 1 && minor >= 5);
}
} // namespace

EGLSurfacelessDisplayWarmUp::~EGLSurfacelessDisplayWarmUp()
{
    Wait();
}

void EGLSurfacelessDisplayWarmUp::Start()
{
    if (m_Thread.joinable())
        return;
    // What fails here fails again, and is reported, when the context is created. A thread the
    // system refuses leaves the whole initialisation to the context's creation.
    const Status started = StartThread(m_Thread,
                                       []
                                       {
                                           std::string ignored;
                                           (void)InitialiseSurfacelessDisplay(ignored);
                                       });
    (void)started.HasValue();
}

void EGLSurfacelessDisplayWarmUp::Wait()
{
    if (m_Thread.joinable())
        m_Thread.join();
}

Status EGLSurfacelessContext::Create(int majorVersion, int width, int height)
{
    Destroy();
    std::string error;
    m_Display = InitialiseSurfacelessDisplay(error);
    if (m_Display == EGL_NO_DISPLAY)
        return Failure(error);
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        Destroy();
        return Failure("EGL refuses the OpenGL ES API");
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                    majorVersion >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!HasExtensionWord(eglQueryString(m_Display, EGL_EXTENSIONS), "EGL_KHR_no_config_context") &&
        (!eglChooseConfig(m_Display, configAttribs, &config, 1, &configCount) || configCount < 1))
    {
        Destroy();
        return Failure("no EGL configuration for OpenGL ES");
    }
    // A debug context (for the tests' message callback) where the display offers one: the attribute
    // is EGL 1.5's, and a 1.4 display (Mesa's softpipe, many phones) refuses the whole context for it.
    EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, majorVersion, EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE,
                               EGL_NONE};
    if (!DisplayHasVersion15(m_Display))
        contextAttribs[2] = EGL_NONE;
    m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT, contextAttribs);
    if (m_Context == EGL_NO_CONTEXT)
    {
        Destroy();
        return Failure("eglCreateContext failed");
    }
    if (!MakeCurrent())
    {
        Destroy();
        return Failure("eglMakeCurrent without a surface failed");
    }
    m_Width = width;
    m_Height = height;
    glGenRenderbuffers(2, m_Renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Renderbuffers[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Renderbuffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        Destroy();
        return Failure("the app-owned framebuffer is incomplete");
    }
    glViewport(0, 0, width, height);
    return Done{};
}

bool EGLSurfacelessContext::MakeCurrent()
{
    return m_Context != EGL_NO_CONTEXT &&
           eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context);
}

bool EGLSurfacelessContext::Resize(int width, int height)
{
    if (m_Framebuffer == 0 || width < 1 || height < 1 || !MakeCurrent())
        return false;
    GLApi& gl = GetGLApi() != nullptr ? *GetGLApi() : GetRealGLApi();
    GLint largest = 0;
    gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width > largest || height > largest)
        return false;
    // The device keeps its own idea of the bound renderbuffer: put it back.
    GLint bound = 0;
    gl.GetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    const auto store = [&](int w, int h)
    {
        ClearGLErrors(gl);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[0]);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        gl.BindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[1]);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        return !TakeOutOfMemoryError(gl);
    };
    // A driver short of memory makes no storage at all: the old size's comes back, so frames go
    // on being drawn at that size rather than into nothing.
    const bool made = store(width, height);
    if (!made)
        (void)store(m_Width, m_Height);
    gl.BindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
    if (!made)
        return false;
    m_Width = width;
    m_Height = height;
    return true;
}

void EGLSurfacelessContext::ReleaseCurrent()
{
    if (m_Context != EGL_NO_CONTEXT && eglGetCurrentContext() == m_Context)
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void PinLoadedGLDriverLibraries()
{
    // The names are gathered first and opened after the walk: the walk holds the loader's list
    // lock, and an open inside it would wait for the loader's own lock, which another thread
    // loading or unloading a library (a sound library's device watch) holds while it waits for
    // the list lock.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) -> int
        {
            // The driver, the vendor library the EGL dispatcher loads for it and the GL
            // dispatch library: each carries thread-local data.
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libEGL_mesa") ||
                         std::strstr(name, "libglapi") || std::strstr(name, "libgallium")))
                static_cast<std::vector<std::string>*>(found)->emplace_back(name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void EGLSurfacelessContext::Destroy()
{
    if (m_Context != EGL_NO_CONTEXT && eglGetCurrentContext() == m_Context)
    {
        if (m_Framebuffer)
            glDeleteFramebuffers(1, &m_Framebuffer);
        if (m_Renderbuffers[0])
            glDeleteRenderbuffers(2, m_Renderbuffers);
    }
    m_Framebuffer = 0;
    m_Renderbuffers[0] = m_Renderbuffers[1] = 0;
    if (m_Display != EGL_NO_DISPLAY)
    {
        PinLoadedGLDriverLibraries();
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Context != EGL_NO_CONTEXT)
            eglDestroyContext(m_Display, m_Context);
        // One context object per display at a time: terminating lets a later Create
        // start a fresh driver screen (which reads the driver's environment again).
        eglTerminate(m_Display);
    }
    m_Context = EGL_NO_CONTEXT;
    m_Display = EGL_NO_DISPLAY;
}

bool InstallGLDebugCallback(GLDebugCallback callback, const void* user)
{
    if (!HasExtensionWord(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_KHR_debug"))
        return false;
    auto install =
        reinterpret_cast<PFNGLDEBUGMESSAGECALLBACKKHRPROC>(eglGetProcAddress("glDebugMessageCallbackKHR"));
    if (!install)
        return false;
    install(callback, user);
    glEnable(GL_DEBUG_OUTPUT_KHR);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_KHR);
    return true;
}
