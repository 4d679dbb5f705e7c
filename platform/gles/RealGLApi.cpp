#include "platform/gles/GLApi.h"

#include <EGL/egl.h>

#include <cstring>
#include <dlfcn.h>
#include <mutex>

namespace
{
GLApi* s_Current = nullptr;

class RealGLApi final : public GLApi
{
    // An extension function looked up on its first call and kept (EGL's entries do not depend
    // on the context that is current).
    template <class Fn> Fn Entry(void*& slot, const char* name)
    {
        if (slot == nullptr)
            slot = GetProcAddress(name);
        return reinterpret_cast<Fn>(slot);
    }
    void* m_MapBufferRangeEXT = nullptr;
    void* m_UnmapBufferOES = nullptr;
    void* m_FlushMappedBufferRangeEXT = nullptr;
    void* m_MapBufferOES = nullptr;
    void* m_AlphaFuncQCOM = nullptr;
    void* m_DiscardFramebufferEXT = nullptr;
    void* m_ResolveMultisampleFramebufferAPPLE = nullptr;
    void* m_FramebufferTexture2DMultisample = nullptr;
    // The process's own image, opened at the first look-up.
    void* m_Self = nullptr;
    std::once_flag m_SelfOpened;

public:
    void* GetProcAddress(const char* name) override
    {
        // What the loaded libraries export first (the core functions of the context's library),
        // then EGL's own look-up, the only road to the extension functions, which the GL
        // libraries do not export. EGL answers any name with a dispatch entry, so callers look
        // a name up only for an extension the context lists.
        std::call_once(m_SelfOpened, [this] { m_Self = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
        if (void* exported = m_Self ? dlsym(m_Self, name) : nullptr)
            return exported;
        return reinterpret_cast<void*>(eglGetProcAddress(name));
    }
    const GLubyte* GetString(GLenum name) override { return glGetString(name); }
    void GetIntegerv(GLenum name, GLint* out) override { glGetIntegerv(name, out); }
    GLenum GetError() override { return glGetError(); }
    void Finish() override { glFinish(); }
    void Enable(GLenum cap) override { glEnable(cap); }
    void Disable(GLenum cap) override { glDisable(cap); }
    void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) override { glColorMask(r, g, b, a); }
    void BlendFuncSeparate(GLenum s, GLenum d, GLenum sa, GLenum da) override
    {
        glBlendFuncSeparate(s, d, sa, da);
    }
    void BlendEquationSeparate(GLenum rgb, GLenum a) override { glBlendEquationSeparate(rgb, a); }
    void DepthFunc(GLenum func) override { glDepthFunc(func); }
    void DepthMask(GLboolean flag) override { glDepthMask(flag); }
    void StencilFunc(GLenum f, GLint r, GLuint m) override { glStencilFunc(f, r, m); }
    void StencilFuncSeparate(GLenum face, GLenum f, GLint r, GLuint m) override
    {
        glStencilFuncSeparate(face, f, r, m);
    }
    void StencilOp(GLenum a, GLenum b, GLenum c) override { glStencilOp(a, b, c); }
    void StencilOpSeparate(GLenum face, GLenum a, GLenum b, GLenum c) override
    {
        glStencilOpSeparate(face, a, b, c);
    }
    void StencilMask(GLuint mask) override { glStencilMask(mask); }
    void CullFace(GLenum mode) override { glCullFace(mode); }
    void FrontFace(GLenum mode) override { glFrontFace(mode); }
    void PolygonOffset(GLfloat f, GLfloat u) override { glPolygonOffset(f, u); }
    void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override { glClearColor(r, g, b, a); }
    void ClearDepthf(GLfloat d) override { glClearDepthf(d); }
    void ClearStencil(GLint s) override { glClearStencil(s); }
    void Clear(GLbitfield mask) override { glClear(mask); }
    void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) override { glViewport(x, y, w, h); }
    void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) override { glScissor(x, y, w, h); }
    void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void* out) override
    {
        glReadPixels(x, y, w, h, f, t, out);
    }
    void ActiveTexture(GLenum unit) override { glActiveTexture(unit); }
    void BindTexture(GLenum target, GLuint name) override { glBindTexture(target, name); }
    void GenTextures(GLsizei n, GLuint* out) override { glGenTextures(n, out); }
    void DeleteTextures(GLsizei n, const GLuint* names) override { glDeleteTextures(n, names); }
    void TexParameteri(GLenum target, GLenum name, GLint value) override
    {
        glTexParameteri(target, name, value);
    }
    void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLenum format,
                    GLenum type, const void* data) override
    {
        glTexImage2D(target, level, internalFormat, w, h, 0, format, type, data);
    }
    void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                       GLenum type, const void* data) override
    {
        glTexSubImage2D(target, level, x, y, w, h, format, type, data);
    }
    void TexImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLsizei d,
                    GLenum format, GLenum type, const void* data) override
    {
        glTexImage3D(target, level, internalFormat, w, h, d, 0, format, type, data);
    }
    void CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                           GLsizei w, GLsizei h) override
    {
        glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, w, h);
    }
    void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h,
                              GLsizei size, const void* data) override
    {
        glCompressedTexImage2D(target, level, internalFormat, w, h, 0, size, data);
    }
    void CompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                                 GLenum format, GLsizei size, const void* data) override
    {
        glCompressedTexSubImage2D(target, level, x, y, w, h, format, size, data);
    }
    void PixelStorei(GLenum name, GLint value) override { glPixelStorei(name, value); }
    void GenerateMipmap(GLenum target) override { glGenerateMipmap(target); }
    void RenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei w,
                                        GLsizei h) override
    {
        glRenderbufferStorageMultisample(target, samples, format, w, h);
    }
    void BlitFramebuffer(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1,
                         GLint dy1, GLbitfield mask, GLenum filter) override
    {
        glBlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
    }
    void InvalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments) override
    {
        glInvalidateFramebuffer(target, count, attachments);
    }
    void DrawBuffers(GLsizei count, const GLenum* buffers) override { glDrawBuffers(count, buffers); }
    void ReadBuffer(GLenum mode) override { glReadBuffer(mode); }
    void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) override
    {
        glBufferSubData(target, offset, size, data);
    }
    // An OpenGL ES 2.0 context offers these only under their extension names.
    void* MapBufferRange(GLenum target, GLintptr offset, GLsizeiptr size, GLbitfield access) override
    {
        using Fn = void* (*)(GLenum, GLintptr, GLsizeiptr, GLbitfield);
        if (auto fn = Entry<Fn>(m_MapBufferRangeEXT, "glMapBufferRangeEXT"))
            return fn(target, offset, size, access);
        return glMapBufferRange(target, offset, size, access);
    }
    GLboolean UnmapBuffer(GLenum target) override
    {
        using Fn = GLboolean (*)(GLenum);
        if (auto fn = Entry<Fn>(m_UnmapBufferOES, "glUnmapBufferOES"))
            return fn(target);
        return glUnmapBuffer(target);
    }
    void FlushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr size) override
    {
        using Fn = void (*)(GLenum, GLintptr, GLsizeiptr);
        if (auto fn = Entry<Fn>(m_FlushMappedBufferRangeEXT, "glFlushMappedBufferRangeEXT"))
            return fn(target, offset, size);
        glFlushMappedBufferRange(target, offset, size);
    }
    // Only under its extension name; null where the library does not export it.
    void* MapBufferOES(GLenum target, GLenum access) override
    {
        using Fn = void* (*)(GLenum, GLenum);
        auto fn = Entry<Fn>(m_MapBufferOES, "glMapBufferOES");
        return fn ? fn(target, access) : nullptr;
    }
    void EnableVertexAttribArray(GLuint index) override { glEnableVertexAttribArray(index); }
    void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                             const void* pointer) override
    {
        glVertexAttribPointer(index, size, type, normalized, stride, pointer);
    }
    void VertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride,
                              const void* pointer) override
    {
        glVertexAttribIPointer(index, size, type, stride, pointer);
    }
    void GenVertexArrays(GLsizei n, GLuint* out) override { glGenVertexArrays(n, out); }
    void DeleteVertexArrays(GLsizei n, const GLuint* names) override { glDeleteVertexArrays(n, names); }
    void BindVertexArray(GLuint name) override { glBindVertexArray(name); }
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override { glDrawArrays(mode, first, count); }
    void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override
    {
        glDrawElements(mode, count, type, indices);
    }
    void GenFramebuffers(GLsizei n, GLuint* out) override { glGenFramebuffers(n, out); }
    void DeleteFramebuffers(GLsizei n, const GLuint* names) override { glDeleteFramebuffers(n, names); }
    void BindFramebuffer(GLenum target, GLuint name) override { glBindFramebuffer(target, name); }
    void FramebufferTexture2D(GLenum target, GLenum att, GLenum texTarget, GLuint tex, GLint level) override
    {
        glFramebufferTexture2D(target, att, texTarget, tex, level);
    }
    void FramebufferRenderbuffer(GLenum target, GLenum att, GLenum rbTarget, GLuint rb) override
    {
        glFramebufferRenderbuffer(target, att, rbTarget, rb);
    }
    GLenum CheckFramebufferStatus(GLenum target) override { return glCheckFramebufferStatus(target); }
    void GenRenderbuffers(GLsizei n, GLuint* out) override { glGenRenderbuffers(n, out); }
    void DeleteRenderbuffers(GLsizei n, const GLuint* names) override { glDeleteRenderbuffers(n, names); }
    void BindRenderbuffer(GLenum target, GLuint name) override { glBindRenderbuffer(target, name); }
    void RenderbufferStorage(GLenum target, GLenum format, GLsizei w, GLsizei h) override
    {
        glRenderbufferStorage(target, format, w, h);
    }
    void GenBuffers(GLsizei n, GLuint* out) override { glGenBuffers(n, out); }
    void DeleteBuffers(GLsizei n, const GLuint* names) override { glDeleteBuffers(n, names); }
    void BindBuffer(GLenum target, GLuint name) override { glBindBuffer(target, name); }
    void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override
    {
        glBufferData(target, size, data, usage);
    }
    void BindBufferBase(GLenum target, GLuint index, GLuint buffer) override
    {
        glBindBufferBase(target, index, buffer);
    }
    void DisableVertexAttribArray(GLuint index) override { glDisableVertexAttribArray(index); }
    GLuint CreateShader(GLenum kind) override { return glCreateShader(kind); }
    void DeleteShader(GLuint shader) override { glDeleteShader(shader); }
    void ShaderSource(GLuint shader, const char* text) override { glShaderSource(shader, 1, &text, nullptr); }
    void CompileShader(GLuint shader) override { glCompileShader(shader); }
    void GetShaderiv(GLuint shader, GLenum name, GLint* out) override { glGetShaderiv(shader, name, out); }
    void GetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, char* out) override
    {
        glGetShaderInfoLog(shader, size, length, out);
    }
    GLuint CreateProgram() override { return glCreateProgram(); }
    void DeleteProgram(GLuint program) override { glDeleteProgram(program); }
    void AttachShader(GLuint program, GLuint shader) override { glAttachShader(program, shader); }
    void LinkProgram(GLuint program) override { glLinkProgram(program); }
    void GetProgramiv(GLuint program, GLenum name, GLint* out) override
    {
        glGetProgramiv(program, name, out);
    }
    void GetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, char* out) override
    {
        glGetProgramInfoLog(program, size, length, out);
    }
    void BindAttribLocation(GLuint program, GLuint index, const char* name) override
    {
        glBindAttribLocation(program, index, name);
    }
    void GetActiveAttrib(GLuint program, GLuint index, GLsizei size, GLsizei* length, GLint* count,
                         GLenum* type, char* name) override
    {
        glGetActiveAttrib(program, index, size, length, count, type, name);
    }
    GLint GetAttribLocation(GLuint program, const char* name) override
    {
        return glGetAttribLocation(program, name);
    }
    void GetActiveUniform(GLuint program, GLuint index, GLsizei size, GLsizei* length, GLint* count,
                          GLenum* type, char* name) override
    {
        glGetActiveUniform(program, index, size, length, count, type, name);
    }
    GLint GetUniformLocation(GLuint program, const char* name) override
    {
        return glGetUniformLocation(program, name);
    }
    void UseProgram(GLuint program) override { glUseProgram(program); }
    void UniformNfv(int n, GLint location, const GLfloat* v) override
    {
        switch (n)
        {
        case 1:
            glUniform1fv(location, 1, v);
            break;
        case 2:
            glUniform2fv(location, 1, v);
            break;
        case 3:
            glUniform3fv(location, 1, v);
            break;
        default:
            glUniform4fv(location, 1, v);
            break;
        }
    }
    void UniformNiv(int n, GLint location, const GLint* v) override
    {
        switch (n)
        {
        case 1:
            glUniform1iv(location, 1, v);
            break;
        case 2:
            glUniform2iv(location, 1, v);
            break;
        case 3:
            glUniform3iv(location, 1, v);
            break;
        default:
            glUniform4iv(location, 1, v);
            break;
        }
    }
    void UniformMatrix3fv(GLint location, const GLfloat* v) override
    {
        glUniformMatrix3fv(location, 1, GL_FALSE, v);
    }
    void UniformMatrix4fv(GLint location, const GLfloat* v) override
    {
        glUniformMatrix4fv(location, 1, GL_FALSE, v);
    }
    void Uniform1i(GLint location, GLint value) override { glUniform1i(location, value); }
    void Uniform4fv(GLint location, GLsizei count, const GLfloat* values) override
    {
        glUniform4fv(location, count, values);
    }
    GLuint GetUniformBlockIndex(GLuint program, const char* name) override
    {
        return glGetUniformBlockIndex(program, name);
    }
    void GenTransformFeedbacks(GLsizei n, GLuint* out) override { glGenTransformFeedbacks(n, out); }
    void DeleteTransformFeedbacks(GLsizei n, const GLuint* names) override
    {
        glDeleteTransformFeedbacks(n, names);
    }
    void BindTransformFeedback(GLenum target, GLuint name) override { glBindTransformFeedback(target, name); }
    void TransformFeedbackVaryings(GLuint program, GLsizei count, const char* const* varyings,
                                   GLenum bufferMode) override
    {
        glTransformFeedbackVaryings(program, count, varyings, bufferMode);
    }
    void BeginTransformFeedback(GLenum primitiveMode) override { glBeginTransformFeedback(primitiveMode); }
    void EndTransformFeedback() override { glEndTransformFeedback(); }
    void Flush() override { glFlush(); }
    void GetProgramBinary(GLuint program, GLsizei size, GLsizei* length, GLenum* format, void* out) override
    {
        glGetProgramBinary(program, size, length, format, out);
    }
    void ProgramBinary(GLuint program, GLenum format, const void* data, GLsizei length) override
    {
        glProgramBinary(program, format, data, length);
    }
    void GetActiveUniformBlockiv(GLuint program, GLuint index, GLenum name, GLint* out) override
    {
        glGetActiveUniformBlockiv(program, index, name, out);
    }
    void GetActiveUniformBlockName(GLuint program, GLuint index, GLsizei size, GLsizei* length,
                                   char* out) override
    {
        glGetActiveUniformBlockName(program, index, size, length, out);
    }
    void UniformBlockBinding(GLuint program, GLuint index, GLuint binding) override
    {
        glUniformBlockBinding(program, index, binding);
    }
    void GetActiveUniformsiv(GLuint program, GLsizei count, const GLuint* indices, GLenum name,
                             GLint* out) override
    {
        glGetActiveUniformsiv(program, count, indices, name, out);
    }
    void AlphaFuncQCOM(GLenum func, GLclampf ref) override
    {
        using Fn = void (*)(GLenum, GLclampf);
        if (auto fn = Entry<Fn>(m_AlphaFuncQCOM, "glAlphaFuncQCOM"))
            fn(func, ref);
    }
    void DiscardFramebufferEXT(GLenum target, GLsizei count, const GLenum* attachments) override
    {
        using Fn = void (*)(GLenum, GLsizei, const GLenum*);
        if (auto fn = Entry<Fn>(m_DiscardFramebufferEXT, "glDiscardFramebufferEXT"))
            fn(target, count, attachments);
    }
    void ResolveMultisampleFramebufferAPPLE() override
    {
        using Fn = void (*)();
        if (auto fn = Entry<Fn>(m_ResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE"))
            fn();
    }
    void FramebufferTexture2DMultisampleEXT(GLenum target, GLenum attachment, GLenum texTarget,
                                            GLuint texture, GLint level, GLsizei samples) override
    {
        using Fn = void (*)(GLenum, GLenum, GLenum, GLuint, GLint, GLsizei);
        // The form of the extension the context lists (EGL would answer either name).
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        const bool img = !HasExtensionWord(extensions, "GL_EXT_multisampled_render_to_texture") &&
                         HasExtensionWord(extensions, "GL_IMG_multisampled_render_to_texture");
        auto fn = Entry<Fn>(m_FramebufferTexture2DMultisample, img ? "glFramebufferTexture2DMultisampleIMG"
                                                                   : "glFramebufferTexture2DMultisampleEXT");
        if (fn)
            fn(target, attachment, texTarget, texture, level, samples);
    }
};
} // namespace

bool HasExtensionWord(const char* list, const char* word)
{
    // No name, or more than one, is no word of the list (and an empty one would walk past its end).
    if (!list || !word || *word == '\0' || std::strchr(word, ' '))
        return false;
    const size_t length = std::strlen(word);
    for (const char* p = std::strstr(list, word); p; p = std::strstr(p + 1, word))
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

namespace
{
// GL keeps at most one flag per kind of error: this many reads empty the queue.
constexpr int kGLErrorKinds = 8;
} // namespace

void ClearGLErrors(GLApi& gl)
{
    for (int i = 0; i < kGLErrorKinds && gl.GetError() != GL_NO_ERROR; ++i)
    {
    }
}

bool TakeOutOfMemoryError(GLApi& gl)
{
    bool outOfMemory = false;
    for (int i = 0; i < kGLErrorKinds; ++i)
    {
        const GLenum error = gl.GetError();
        if (error == GL_NO_ERROR)
            break;
        outOfMemory |= error == GL_OUT_OF_MEMORY;
    }
    return outOfMemory;
}

GLApi* GetGLApi()
{
    return s_Current;
}

void SetGLApi(GLApi* api)
{
    s_Current = api;
}

GLApi& GetRealGLApi()
{
    static RealGLApi s_Real;
    return s_Real;
}
