#pragma once
// A GL table for tests: every call appends one line "name(arg,arg,...)" (integers in
// decimal, floats as printed by %g) and answers from a script: strings, integer limits
// (a limit not scripted leaves the output untouched), entry-point names that resolve,
// compile, link and framebuffer statuses, attribute and uniform locations. Generated names
// count up from 1.

#include "platform/gles/GLApi.h"

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// One recorded line, built the way the recording table prints it.
template <class... Args> std::string GLCall(const char* name, Args... args)
{
    std::ostringstream out;
    out << name << '(';
    bool first = true;
    auto put = [&](auto value)
    {
        if (!first)
            out << ',';
        first = false;
        if constexpr (std::is_floating_point_v<decltype(value)>)
            out << static_cast<double>(value);
        else
            out << static_cast<long long>(value);
    };
    (put(args), ...);
    out << ')';
    return out.str();
}

class RecordingGLApi final : public GLApi
{
public:
    std::map<GLenum, std::string> strings;
    std::map<GLenum, GLint> integers;
    // The scratch block of each mapped buffer, by buffer name (the buffer bound to the
    // mapped target); it stays readable after the unmap.
    std::map<GLuint, std::vector<uint8_t>> mapped;
    bool mapFails = false;
    GLboolean unmapResult = GL_TRUE;
    GLsizeiptr oesMapSize = 65536;
    std::set<std::string> entryPoints;
    // The next that many glGen* calls give no names (0), as a driver without a context does.
    int zeroNames = 0;
    // The next that many glBufferData calls are refused: no storage, GL_OUT_OF_MEMORY pending.
    int refuseBufferData = 0;
    // The index pointer of the last glDrawElements (an offset when an element buffer is bound).
    const void* lastDrawIndices = nullptr;
    GLint compileStatus = GL_TRUE;
    GLint linkStatus = GL_TRUE;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    // Names not listed answer -1.
    std::map<std::string, GLint> attribLocations;
    std::map<std::string, GLint> uniformLocations;

    const std::vector<std::string>& Log() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }
    // Lines of the log that start with name + "(".
    int Count(const std::string& name) const;
    // The buffer bound to a target (0 when none).
    GLuint Bound(GLenum target) const;

    void* GetProcAddress(const char* name) override;
    const GLubyte* GetString(GLenum name) override;
    void GetIntegerv(GLenum name, GLint* out) override;
    GLenum GetError() override
    {
        const GLenum error = m_PendingError;
        m_PendingError = GL_NO_ERROR;
        return error;
    }
    void Finish() override { Add("glFinish()"); }
    void Enable(GLenum cap) override { Add(GLCall("glEnable", cap)); }
    void Disable(GLenum cap) override { Add(GLCall("glDisable", cap)); }
    void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) override
    {
        Add(GLCall("glColorMask", r, g, b, a));
    }
    void BlendFuncSeparate(GLenum s, GLenum d, GLenum sa, GLenum da) override
    {
        Add(GLCall("glBlendFuncSeparate", s, d, sa, da));
    }
    void BlendEquationSeparate(GLenum rgb, GLenum a) override
    {
        Add(GLCall("glBlendEquationSeparate", rgb, a));
    }
    void DepthFunc(GLenum func) override { Add(GLCall("glDepthFunc", func)); }
    void DepthMask(GLboolean flag) override { Add(GLCall("glDepthMask", flag)); }
    void StencilFunc(GLenum f, GLint r, GLuint m) override { Add(GLCall("glStencilFunc", f, r, m)); }
    void StencilFuncSeparate(GLenum face, GLenum f, GLint r, GLuint m) override
    {
        Add(GLCall("glStencilFuncSeparate", face, f, r, m));
    }
    void StencilOp(GLenum a, GLenum b, GLenum c) override { Add(GLCall("glStencilOp", a, b, c)); }
    void StencilOpSeparate(GLenum face, GLenum a, GLenum b, GLenum c) override
    {
        Add(GLCall("glStencilOpSeparate", face, a, b, c));
    }
    void StencilMask(GLuint mask) override { Add(GLCall("glStencilMask", mask)); }
    void CullFace(GLenum mode) override { Add(GLCall("glCullFace", mode)); }
    void FrontFace(GLenum mode) override { Add(GLCall("glFrontFace", mode)); }
    void PolygonOffset(GLfloat f, GLfloat u) override { Add(GLCall("glPolygonOffset", f, u)); }
    void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override
    {
        Add(GLCall("glClearColor", r, g, b, a));
    }
    void ClearDepthf(GLfloat d) override { Add(GLCall("glClearDepthf", d)); }
    void ClearStencil(GLint s) override { Add(GLCall("glClearStencil", s)); }
    void Clear(GLbitfield mask) override { Add(GLCall("glClear", mask)); }
    void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) override { Add(GLCall("glViewport", x, y, w, h)); }
    void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) override { Add(GLCall("glScissor", x, y, w, h)); }
    void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum t, void*) override
    {
        Add(GLCall("glReadPixels", x, y, w, h, f, t));
    }
    void ActiveTexture(GLenum unit) override { Add(GLCall("glActiveTexture", unit)); }
    void BindTexture(GLenum target, GLuint name) override { Add(GLCall("glBindTexture", target, name)); }
    void GenTextures(GLsizei n, GLuint* out) override { Gen("glGenTextures", n, out); }
    void DeleteTextures(GLsizei n, const GLuint* names) override { Delete("glDeleteTextures", n, names); }
    void TexParameteri(GLenum target, GLenum name, GLint value) override
    {
        Add(GLCall("glTexParameteri", target, name, value));
    }
    void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLenum format,
                    GLenum type, const void*) override
    {
        Add(GLCall("glTexImage2D", target, level, internalFormat, w, h, format, type));
    }
    void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                       GLenum type, const void*) override
    {
        Add(GLCall("glTexSubImage2D", target, level, x, y, w, h, format, type));
    }
    void TexImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLsizei d,
                    GLenum format, GLenum type, const void*) override
    {
        Add(GLCall("glTexImage3D", target, level, internalFormat, w, h, d, format, type));
    }
    void CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                           GLsizei w, GLsizei h) override
    {
        Add(GLCall("glCopyTexSubImage2D", target, level, xOffset, yOffset, x, y, w, h));
    }
    void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h,
                              GLsizei size, const void*) override
    {
        Add(GLCall("glCompressedTexImage2D", target, level, internalFormat, w, h, size));
    }
    void CompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                                 GLenum format, GLsizei size, const void*) override
    {
        Add(GLCall("glCompressedTexSubImage2D", target, level, x, y, w, h, format, size));
    }
    void PixelStorei(GLenum name, GLint value) override { Add(GLCall("glPixelStorei", name, value)); }
    void GenerateMipmap(GLenum target) override { Add(GLCall("glGenerateMipmap", target)); }
    void RenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei w,
                                        GLsizei h) override
    {
        Add(GLCall("glRenderbufferStorageMultisample", target, samples, format, w, h));
    }
    void BlitFramebuffer(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1,
                         GLint dy1, GLbitfield mask, GLenum filter) override
    {
        Add(GLCall("glBlitFramebuffer", sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter));
    }
    void InvalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments) override;
    void DrawBuffers(GLsizei count, const GLenum* buffers) override;
    void ReadBuffer(GLenum mode) override { Add(GLCall("glReadBuffer", mode)); }
    void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void*) override
    {
        Add(GLCall("glBufferSubData", target, offset, size));
    }
    // Maps into a scratch block the test can read (`mapped`), or answers null when
    // `mapFails` is set.
    void* MapBufferRange(GLenum target, GLintptr offset, GLsizeiptr size, GLbitfield access) override
    {
        Add(GLCall("glMapBufferRange", target, offset, size, access));
        return Map(target, size);
    }
    // The scratch block of a whole-buffer mapping holds `oesMapSize` bytes.
    void* MapBufferOES(GLenum target, GLenum access) override
    {
        Add(GLCall("glMapBufferOES", target, access));
        return Map(target, oesMapSize);
    }
    GLboolean UnmapBuffer(GLenum target) override
    {
        Add(GLCall("glUnmapBuffer", target));
        return unmapResult;
    }
    void FlushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr size) override
    {
        Add(GLCall("glFlushMappedBufferRange", target, offset, size));
    }
    void EnableVertexAttribArray(GLuint index) override { Add(GLCall("glEnableVertexAttribArray", index)); }
    // The pointer is printed as 0 when null and 1 otherwise (client memory or an offset).
    void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                             const void* pointer) override
    {
        Add(GLCall("glVertexAttribPointer", index, size, type, normalized, stride, pointer ? 1 : 0));
    }
    void VertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride, const void*) override
    {
        Add(GLCall("glVertexAttribIPointer", index, size, type, stride));
    }
    void GenVertexArrays(GLsizei n, GLuint* out) override { Gen("glGenVertexArrays", n, out); }
    void DeleteVertexArrays(GLsizei n, const GLuint* names) override
    {
        Delete("glDeleteVertexArrays", n, names);
    }
    void BindVertexArray(GLuint name) override { Add(GLCall("glBindVertexArray", name)); }
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override
    {
        Add(GLCall("glDrawArrays", mode, first, count));
    }
    void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override
    {
        lastDrawIndices = indices;
        Add(GLCall("glDrawElements", mode, count, type));
    }
    void GenFramebuffers(GLsizei n, GLuint* out) override { Gen("glGenFramebuffers", n, out); }
    void DeleteFramebuffers(GLsizei n, const GLuint* names) override
    {
        Delete("glDeleteFramebuffers", n, names);
    }
    void BindFramebuffer(GLenum target, GLuint name) override
    {
        Add(GLCall("glBindFramebuffer", target, name));
    }
    void FramebufferTexture2D(GLenum target, GLenum att, GLenum texTarget, GLuint tex, GLint level) override
    {
        Add(GLCall("glFramebufferTexture2D", target, att, texTarget, tex, level));
    }
    void FramebufferRenderbuffer(GLenum target, GLenum att, GLenum rbTarget, GLuint rb) override
    {
        Add(GLCall("glFramebufferRenderbuffer", target, att, rbTarget, rb));
    }
    GLenum CheckFramebufferStatus(GLenum target) override
    {
        Add(GLCall("glCheckFramebufferStatus", target));
        return framebufferStatus;
    }
    void GenRenderbuffers(GLsizei n, GLuint* out) override { Gen("glGenRenderbuffers", n, out); }
    void DeleteRenderbuffers(GLsizei n, const GLuint* names) override
    {
        Delete("glDeleteRenderbuffers", n, names);
    }
    void BindRenderbuffer(GLenum target, GLuint name) override
    {
        Add(GLCall("glBindRenderbuffer", target, name));
    }
    void RenderbufferStorage(GLenum target, GLenum format, GLsizei w, GLsizei h) override
    {
        Add(GLCall("glRenderbufferStorage", target, format, w, h));
    }
    void GenBuffers(GLsizei n, GLuint* out) override { Gen("glGenBuffers", n, out); }
    void DeleteBuffers(GLsizei n, const GLuint* names) override { Delete("glDeleteBuffers", n, names); }
    void BindBuffer(GLenum target, GLuint name) override
    {
        m_Bound[target] = name;
        Add(GLCall("glBindBuffer", target, name));
    }
    void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override
    {
        Add(GLCall("glBufferData", target, size, data ? 1 : 0, usage));
        if (refuseBufferData > 0)
        {
            --refuseBufferData;
            m_PendingError = GL_OUT_OF_MEMORY;
        }
    }
    // Binds the generic target too, as GL does.
    void BindBufferBase(GLenum target, GLuint index, GLuint buffer) override
    {
        m_Bound[target] = buffer;
        Add(GLCall("glBindBufferBase", target, index, buffer));
    }
    void DisableVertexAttribArray(GLuint index) override { Add(GLCall("glDisableVertexAttribArray", index)); }
    GLuint CreateShader(GLenum kind) override;
    void DeleteShader(GLuint shader) override { Add(GLCall("glDeleteShader", shader)); }
    void ShaderSource(GLuint shader, const char* text) override;
    void CompileShader(GLuint shader) override { Add(GLCall("glCompileShader", shader)); }
    void GetShaderiv(GLuint shader, GLenum name, GLint* out) override;
    void GetShaderInfoLog(GLuint, GLsizei size, GLsizei* length, char* out) override;
    GLuint CreateProgram() override;
    void DeleteProgram(GLuint program) override { Add(GLCall("glDeleteProgram", program)); }
    void AttachShader(GLuint program, GLuint shader) override
    {
        Add(GLCall("glAttachShader", program, shader));
    }
    void LinkProgram(GLuint program) override { Add(GLCall("glLinkProgram", program)); }
    void GetProgramiv(GLuint program, GLenum name, GLint* out) override;
    void GetProgramInfoLog(GLuint, GLsizei size, GLsizei* length, char* out) override;
    void BindAttribLocation(GLuint program, GLuint index, const char* name) override
    {
        Add(GLCall("glBindAttribLocation", program, index) + name);
    }
    void GetActiveAttrib(GLuint, GLuint, GLsizei size, GLsizei* length, GLint* count, GLenum* type,
                         char* name) override;
    GLint GetAttribLocation(GLuint, const char* name) override { return Location(attribLocations, name); }
    void GetActiveUniform(GLuint, GLuint, GLsizei size, GLsizei* length, GLint* count, GLenum* type,
                          char* name) override;
    GLint GetUniformLocation(GLuint, const char* name) override { return Location(uniformLocations, name); }
    void UseProgram(GLuint program) override { Add(GLCall("glUseProgram", program)); }
    void UniformNfv(int n, GLint location, const GLfloat* v) override;
    void UniformNiv(int n, GLint location, const GLint* v) override;
    void UniformMatrix3fv(GLint location, const GLfloat*) override
    {
        Add(GLCall("glUniformMatrix3fv", location));
    }
    void UniformMatrix4fv(GLint location, const GLfloat*) override
    {
        Add(GLCall("glUniformMatrix4fv", location));
    }
    void Uniform1i(GLint location, GLint value) override { Add(GLCall("glUniform1i", location, value)); }
    void Uniform4fv(GLint location, GLsizei count, const GLfloat*) override
    {
        Add(GLCall("glUniform4fv", location, count));
    }
    // Block 0 for every name.
    GLuint GetUniformBlockIndex(GLuint program, const char* name) override
    {
        Add(GLCall("glGetUniformBlockIndex", program) + name);
        return 0;
    }
    void GenTransformFeedbacks(GLsizei n, GLuint* out) override { Gen("glGenTransformFeedbacks", n, out); }
    void DeleteTransformFeedbacks(GLsizei n, const GLuint* names) override
    {
        Delete("glDeleteTransformFeedbacks", n, names);
    }
    void BindTransformFeedback(GLenum target, GLuint name) override
    {
        Add(GLCall("glBindTransformFeedback", target, name));
    }
    // Logged with the names after the call: "glTransformFeedbackVaryings(program,count,mode)a,b".
    void TransformFeedbackVaryings(GLuint program, GLsizei count, const char* const* varyings,
                                   GLenum bufferMode) override;
    void BeginTransformFeedback(GLenum mode) override { Add(GLCall("glBeginTransformFeedback", mode)); }
    void EndTransformFeedback() override { Add("glEndTransformFeedback()"); }
    void Flush() override { Add("glFlush()"); }
    void GetProgramBinary(GLuint program, GLsizei, GLsizei* length, GLenum*, void*) override;
    void ProgramBinary(GLuint program, GLenum format, const void*, GLsizei length) override
    {
        Add(GLCall("glProgramBinary", program, format, length));
    }
    void GetActiveUniformBlockiv(GLuint, GLuint, GLenum, GLint*) override {}
    void GetActiveUniformBlockName(GLuint, GLuint, GLsizei, GLsizei* length, char* out) override;
    void UniformBlockBinding(GLuint program, GLuint index, GLuint binding) override
    {
        Add(GLCall("glUniformBlockBinding", program, index, binding));
    }
    void GetActiveUniformsiv(GLuint, GLsizei, const GLuint*, GLenum, GLint*) override {}
    void AlphaFuncQCOM(GLenum func, GLclampf ref) override { Add(GLCall("glAlphaFuncQCOM", func, ref)); }
    void DiscardFramebufferEXT(GLenum target, GLsizei count, const GLenum* attachments) override;
    void ResolveMultisampleFramebufferAPPLE() override { Add("glResolveMultisampleFramebufferAPPLE()"); }
    void FramebufferTexture2DMultisampleEXT(GLenum target, GLenum attachment, GLenum texTarget,
                                            GLuint texture, GLint level, GLsizei samples) override
    {
        Add(GLCall("glFramebufferTexture2DMultisampleEXT", target, attachment, texTarget, texture, level,
                   samples));
    }

private:
    void Add(std::string line) { m_Log.push_back(std::move(line)); }
    void Gen(const char* name, GLsizei n, GLuint* out);
    void Delete(const char* name, GLsizei n, const GLuint* names);
    void* Map(GLenum target, GLsizeiptr size);
    static GLint Location(const std::map<std::string, GLint>& locations, const char* name);

    std::vector<std::string> m_Log;
    std::map<GLenum, GLuint> m_Bound;
    GLuint m_NextName = 1;
    GLenum m_PendingError = GL_NO_ERROR;
};
