#include "Runtime/Image/Tests/EGLTestContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

EGLTestContext::EGLTestContext()
{
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        m_Error = "no surfaceless EGL display";
        return;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
    {
        m_Error = "eglInitialize failed";
        return;
    }
    m_Display = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        m_Error = "eglBindAPI failed";
        return;
    }
    // Surfaceless displays may list no config with the GLES 3 bit; a GLES 2 config gets a
    // GLES 3 context on Mesa all the same.
    EGLConfig config = nullptr;
    EGLint count = 0;
    for (EGLint renderable : {EGLint(EGL_OPENGL_ES3_BIT), EGLint(EGL_OPENGL_ES2_BIT)})
    {
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, renderable, EGL_SURFACE_TYPE, 0, EGL_NONE};
        if (eglChooseConfig(display, configAttributes, &config, 1, &count) && count > 0)
            break;
    }
    if (count == 0)
    {
        m_Error = "no GLES config";
        return;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        m_Error = "eglCreateContext failed";
        return;
    }
    m_Context = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    {
        m_Error = "eglMakeCurrent without a surface failed";
        return;
    }
    m_Valid = true;
}

EGLTestContext::~EGLTestContext()
{
    if (m_Display == nullptr)
        return;
    eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_Context != nullptr)
        eglDestroyContext(m_Display, m_Context);
    // The display stays initialised for the rest of the process: terminating it unloads the
    // driver, whose few process-lifetime allocations would then be reported as leaks.
    eglReleaseThread();
}
