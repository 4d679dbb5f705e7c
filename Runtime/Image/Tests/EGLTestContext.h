#pragma once
// A minimal OpenGL ES 3 context on Mesa's surfaceless EGL platform for tests that compare
// against the driver's own decoding. Test support only.

#include <string>

class EGLTestContext
{
public:
    EGLTestContext();
    ~EGLTestContext();
    EGLTestContext(const EGLTestContext&) = delete;
    EGLTestContext& operator=(const EGLTestContext&) = delete;

    // True when a GLES 3 context is current on this thread.
    bool IsValid() const { return m_Valid; }
    // Why the context could not be made.
    const std::string& GetError() const { return m_Error; }

private:
    void* m_Display = nullptr;
    void* m_Context = nullptr;
    bool m_Valid = false;
    std::string m_Error;
};
