#pragma once
// A GL table that hands every call to another one (the real table, usually). A test derives from
// it and overrides the calls it makes fail, the way a phone's driver refuses them; the rest reach
// the driver unchanged.

#include "platform/gles/GLApi.h"

class ForwardingGLApi : public GLApi
{
public:
    explicit ForwardingGLApi(GLApi& inner) : m_Inner(inner) {}

    void* GetProcAddress(const char* name) override { return m_Inner.GetProcAddress(name); }
    const GLubyte* GetString(GLenum name) override { return m_Inner.GetString(name); }
    void GetIntegerv(GLenum name, GLint* out) override { m_Inner.GetIntegerv(name, out); }
    GLenum GetError() override { return m_Inner.GetError(); }
    void Finish() override { m_Inner.Finish(); }
    void Enable(GLenum cap) override { m_Inner.Enable(cap); }
    void Disable(GLenum cap) override { m_Inner.Disable(cap); }
    void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) override
    {
        m_Inner.ColorMask(r, g, b, a);
    }
    void BlendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcA, GLenum dstA) override
    {
        m_Inner.BlendFuncSeparate(srcRGB, dstRGB, srcA, dstA);
    }
    void BlendEquationSeparate(GLenum rgb, GLenum alpha) override
    {
        m_Inner.BlendEquationSeparate(rgb, alpha);
    }
    void DepthFunc(GLenum func) override { m_Inner.DepthFunc(func); }
    void DepthMask(GLboolean flag) override { m_Inner.DepthMask(flag); }
    void StencilFunc(GLenum func, GLint ref, GLuint mask) override { m_Inner.StencilFunc(func, ref, mask); }
    void StencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) override
    {
        m_Inner.StencilFuncSeparate(face, func, ref, mask);
    }
    void StencilOp(GLenum fail, GLenum zfail, GLenum zpass) override
    {
        m_Inner.StencilOp(fail, zfail, zpass);
    }
    void StencilOpSeparate(GLenum face, GLenum fail, GLenum zfail, GLenum zpass) override
    {
        m_Inner.StencilOpSeparate(face, fail, zfail, zpass);
    }
    void StencilMask(GLuint mask) override { m_Inner.StencilMask(mask); }
    void CullFace(GLenum mode) override { m_Inner.CullFace(mode); }
    void FrontFace(GLenum mode) override { m_Inner.FrontFace(mode); }
    void PolygonOffset(GLfloat factor, GLfloat units) override { m_Inner.PolygonOffset(factor, units); }
    void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) override { m_Inner.ClearColor(r, g, b, a); }
    void ClearDepthf(GLfloat depth) override { m_Inner.ClearDepthf(depth); }
    void ClearStencil(GLint s) override { m_Inner.ClearStencil(s); }
    void Clear(GLbitfield mask) override { m_Inner.Clear(mask); }
    void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) override { m_Inner.Viewport(x, y, w, h); }
    void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) override { m_Inner.Scissor(x, y, w, h); }
    void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* out) override
    {
        m_Inner.ReadPixels(x, y, w, h, format, type, out);
    }
    void ActiveTexture(GLenum unit) override { m_Inner.ActiveTexture(unit); }
    void BindTexture(GLenum target, GLuint name) override { m_Inner.BindTexture(target, name); }
    void GenTextures(GLsizei n, GLuint* out) override { m_Inner.GenTextures(n, out); }
    void DeleteTextures(GLsizei n, const GLuint* names) override { m_Inner.DeleteTextures(n, names); }
    void TexParameteri(GLenum target, GLenum name, GLint value) override
    {
        m_Inner.TexParameteri(target, name, value);
    }
    void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLenum format,
                    GLenum type, const void* data) override
    {
        m_Inner.TexImage2D(target, level, internalFormat, w, h, format, type, data);
    }
    void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                       GLenum type, const void* data) override
    {
        m_Inner.TexSubImage2D(target, level, x, y, w, h, format, type, data);
    }
    void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h,
                              GLsizei size, const void* data) override
    {
        m_Inner.CompressedTexImage2D(target, level, internalFormat, w, h, size, data);
    }
    void CompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                                 GLenum format, GLsizei size, const void* data) override
    {
        m_Inner.CompressedTexSubImage2D(target, level, x, y, w, h, format, size, data);
    }
    void TexImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLsizei d,
                    GLenum format, GLenum type, const void* data) override
    {
        m_Inner.TexImage3D(target, level, internalFormat, w, h, d, format, type, data);
    }
    void CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                           GLsizei w, GLsizei h) override
    {
        m_Inner.CopyTexSubImage2D(target, level, xOffset, yOffset, x, y, w, h);
    }
    void PixelStorei(GLenum name, GLint value) override { m_Inner.PixelStorei(name, value); }
    void GenerateMipmap(GLenum target) override { m_Inner.GenerateMipmap(target); }
    void GenFramebuffers(GLsizei n, GLuint* out) override { m_Inner.GenFramebuffers(n, out); }
    void DeleteFramebuffers(GLsizei n, const GLuint* names) override { m_Inner.DeleteFramebuffers(n, names); }
    void BindFramebuffer(GLenum target, GLuint name) override { m_Inner.BindFramebuffer(target, name); }
    void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget, GLuint tex,
                              GLint level) override
    {
        m_Inner.FramebufferTexture2D(target, attachment, texTarget, tex, level);
    }
    void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb) override
    {
        m_Inner.FramebufferRenderbuffer(target, attachment, rbTarget, rb);
    }
    GLenum CheckFramebufferStatus(GLenum target) override { return m_Inner.CheckFramebufferStatus(target); }
    void GenRenderbuffers(GLsizei n, GLuint* out) override { m_Inner.GenRenderbuffers(n, out); }
    void DeleteRenderbuffers(GLsizei n, const GLuint* names) override
    {
        m_Inner.DeleteRenderbuffers(n, names);
    }
    void BindRenderbuffer(GLenum target, GLuint name) override { m_Inner.BindRenderbuffer(target, name); }
    void RenderbufferStorage(GLenum target, GLenum format, GLsizei w, GLsizei h) override
    {
        m_Inner.RenderbufferStorage(target, format, w, h);
    }
    void RenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei w,
                                        GLsizei h) override
    {
        m_Inner.RenderbufferStorageMultisample(target, samples, format, w, h);
    }
    void BlitFramebuffer(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1,
                         GLint dy1, GLbitfield mask, GLenum filter) override
    {
        m_Inner.BlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
    }
    void InvalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments) override
    {
        m_Inner.InvalidateFramebuffer(target, count, attachments);
    }
    void DrawBuffers(GLsizei count, const GLenum* buffers) override { m_Inner.DrawBuffers(count, buffers); }
    void ReadBuffer(GLenum mode) override { m_Inner.ReadBuffer(mode); }
    void GenBuffers(GLsizei n, GLuint* out) override { m_Inner.GenBuffers(n, out); }
    void DeleteBuffers(GLsizei n, const GLuint* names) override { m_Inner.DeleteBuffers(n, names); }
    void BindBuffer(GLenum target, GLuint name) override { m_Inner.BindBuffer(target, name); }
    void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) override
    {
        m_Inner.BufferData(target, size, data, usage);
    }
    void BindBufferBase(GLenum target, GLuint index, GLuint buffer) override
    {
        m_Inner.BindBufferBase(target, index, buffer);
    }
    void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) override
    {
        m_Inner.BufferSubData(target, offset, size, data);
    }
    void* MapBufferRange(GLenum target, GLintptr offset, GLsizeiptr size, GLbitfield access) override
    {
        return m_Inner.MapBufferRange(target, offset, size, access);
    }
    GLboolean UnmapBuffer(GLenum target) override { return m_Inner.UnmapBuffer(target); }
    void FlushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr size) override
    {
        m_Inner.FlushMappedBufferRange(target, offset, size);
    }
    void* MapBufferOES(GLenum target, GLenum access) override { return m_Inner.MapBufferOES(target, access); }
    void DisableVertexAttribArray(GLuint index) override { m_Inner.DisableVertexAttribArray(index); }
    void EnableVertexAttribArray(GLuint index) override { m_Inner.EnableVertexAttribArray(index); }
    void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                             const void* pointer) override
    {
        m_Inner.VertexAttribPointer(index, size, type, normalized, stride, pointer);
    }
    void VertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride,
                              const void* pointer) override
    {
        m_Inner.VertexAttribIPointer(index, size, type, stride, pointer);
    }
    void GenVertexArrays(GLsizei n, GLuint* out) override { m_Inner.GenVertexArrays(n, out); }
    void DeleteVertexArrays(GLsizei n, const GLuint* names) override { m_Inner.DeleteVertexArrays(n, names); }
    void BindVertexArray(GLuint name) override { m_Inner.BindVertexArray(name); }
    void DrawArrays(GLenum mode, GLint first, GLsizei count) override
    {
        m_Inner.DrawArrays(mode, first, count);
    }
    void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) override
    {
        m_Inner.DrawElements(mode, count, type, indices);
    }
    GLuint CreateShader(GLenum kind) override { return m_Inner.CreateShader(kind); }
    void DeleteShader(GLuint shader) override { m_Inner.DeleteShader(shader); }
    void ShaderSource(GLuint shader, const char* text) override { m_Inner.ShaderSource(shader, text); }
    void CompileShader(GLuint shader) override { m_Inner.CompileShader(shader); }
    void GetShaderiv(GLuint shader, GLenum name, GLint* out) override
    {
        m_Inner.GetShaderiv(shader, name, out);
    }
    void GetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, char* out) override
    {
        m_Inner.GetShaderInfoLog(shader, size, length, out);
    }
    GLuint CreateProgram() override { return m_Inner.CreateProgram(); }
    void DeleteProgram(GLuint program) override { m_Inner.DeleteProgram(program); }
    void AttachShader(GLuint program, GLuint shader) override { m_Inner.AttachShader(program, shader); }
    void LinkProgram(GLuint program) override { m_Inner.LinkProgram(program); }
    void GetProgramiv(GLuint program, GLenum name, GLint* out) override
    {
        m_Inner.GetProgramiv(program, name, out);
    }
    void GetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, char* out) override
    {
        m_Inner.GetProgramInfoLog(program, size, length, out);
    }
    void BindAttribLocation(GLuint program, GLuint index, const char* name) override
    {
        m_Inner.BindAttribLocation(program, index, name);
    }
    void GetActiveAttrib(GLuint program, GLuint index, GLsizei size, GLsizei* length, GLint* count,
                         GLenum* type, char* name) override
    {
        m_Inner.GetActiveAttrib(program, index, size, length, count, type, name);
    }
    GLint GetAttribLocation(GLuint program, const char* name) override
    {
        return m_Inner.GetAttribLocation(program, name);
    }
    void GetActiveUniform(GLuint program, GLuint index, GLsizei size, GLsizei* length, GLint* count,
                          GLenum* type, char* name) override
    {
        m_Inner.GetActiveUniform(program, index, size, length, count, type, name);
    }
    GLint GetUniformLocation(GLuint program, const char* name) override
    {
        return m_Inner.GetUniformLocation(program, name);
    }
    void UseProgram(GLuint program) override { m_Inner.UseProgram(program); }
    void UniformNfv(int n, GLint location, const GLfloat* values) override
    {
        m_Inner.UniformNfv(n, location, values);
    }
    void UniformNiv(int n, GLint location, const GLint* values) override
    {
        m_Inner.UniformNiv(n, location, values);
    }
    void UniformMatrix3fv(GLint location, const GLfloat* values) override
    {
        m_Inner.UniformMatrix3fv(location, values);
    }
    void UniformMatrix4fv(GLint location, const GLfloat* values) override
    {
        m_Inner.UniformMatrix4fv(location, values);
    }
    void Uniform1i(GLint location, GLint value) override { m_Inner.Uniform1i(location, value); }
    void Uniform4fv(GLint location, GLsizei count, const GLfloat* values) override
    {
        m_Inner.Uniform4fv(location, count, values);
    }
    GLuint GetUniformBlockIndex(GLuint program, const char* name) override
    {
        return m_Inner.GetUniformBlockIndex(program, name);
    }
    void GenTransformFeedbacks(GLsizei n, GLuint* out) override { m_Inner.GenTransformFeedbacks(n, out); }
    void DeleteTransformFeedbacks(GLsizei n, const GLuint* names) override
    {
        m_Inner.DeleteTransformFeedbacks(n, names);
    }
    void BindTransformFeedback(GLenum target, GLuint name) override
    {
        m_Inner.BindTransformFeedback(target, name);
    }
    void TransformFeedbackVaryings(GLuint program, GLsizei count, const char* const* varyings,
                                   GLenum bufferMode) override
    {
        m_Inner.TransformFeedbackVaryings(program, count, varyings, bufferMode);
    }
    void BeginTransformFeedback(GLenum primitiveMode) override
    {
        m_Inner.BeginTransformFeedback(primitiveMode);
    }
    void EndTransformFeedback() override { m_Inner.EndTransformFeedback(); }
    void Flush() override { m_Inner.Flush(); }
    void GetProgramBinary(GLuint program, GLsizei size, GLsizei* length, GLenum* format, void* out) override
    {
        m_Inner.GetProgramBinary(program, size, length, format, out);
    }
    void ProgramBinary(GLuint program, GLenum format, const void* data, GLsizei length) override
    {
        m_Inner.ProgramBinary(program, format, data, length);
    }
    void GetActiveUniformBlockiv(GLuint program, GLuint index, GLenum name, GLint* out) override
    {
        m_Inner.GetActiveUniformBlockiv(program, index, name, out);
    }
    void GetActiveUniformBlockName(GLuint program, GLuint index, GLsizei size, GLsizei* length,
                                   char* out) override
    {
        m_Inner.GetActiveUniformBlockName(program, index, size, length, out);
    }
    void UniformBlockBinding(GLuint program, GLuint index, GLuint binding) override
    {
        m_Inner.UniformBlockBinding(program, index, binding);
    }
    void GetActiveUniformsiv(GLuint program, GLsizei count, const GLuint* indices, GLenum name,
                             GLint* out) override
    {
        m_Inner.GetActiveUniformsiv(program, count, indices, name, out);
    }
    void AlphaFuncQCOM(GLenum func, GLclampf ref) override { m_Inner.AlphaFuncQCOM(func, ref); }
    void DiscardFramebufferEXT(GLenum target, GLsizei count, const GLenum* attachments) override
    {
        m_Inner.DiscardFramebufferEXT(target, count, attachments);
    }
    void ResolveMultisampleFramebufferAPPLE() override { m_Inner.ResolveMultisampleFramebufferAPPLE(); }
    void FramebufferTexture2DMultisampleEXT(GLenum target, GLenum attachment, GLenum texTarget,
                                            GLuint texture, GLint level, GLsizei samples) override
    {
        m_Inner.FramebufferTexture2DMultisampleEXT(target, attachment, texTarget, texture, level, samples);
    }

protected:
    GLApi& m_Inner;
};
