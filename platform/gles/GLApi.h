#pragma once
// Every GL call of the OpenGL ES devices goes through one table, GLApi. Two tables
// exist: the real one (Mesa through EGL) and a recording one whose strings, limits and
// statuses a test scripts, so vendor paths and extensions Mesa lacks can be exercised.
// Extension entry points are called through the table too; the caller decides from its
// own entry-point records whether a call may be made at all.

#include <GLES3/gl3.h>
// The extension header needs the core header first.
#include <GLES2/gl2ext.h>

#include <cstddef>

class GLApi
{
public:
    virtual ~GLApi() = default;

    // Looks an entry point up by name; null when absent.
    virtual void* GetProcAddress(const char* name) = 0;

    virtual const GLubyte* GetString(GLenum name) = 0;
    virtual void GetIntegerv(GLenum name, GLint* out) = 0;
    virtual GLenum GetError() = 0;
    virtual void Finish() = 0;

    virtual void Enable(GLenum cap) = 0;
    virtual void Disable(GLenum cap) = 0;
    virtual void ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) = 0;
    virtual void BlendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcA, GLenum dstA) = 0;
    virtual void BlendEquationSeparate(GLenum rgb, GLenum alpha) = 0;
    virtual void DepthFunc(GLenum func) = 0;
    virtual void DepthMask(GLboolean flag) = 0;
    virtual void StencilFunc(GLenum func, GLint ref, GLuint mask) = 0;
    virtual void StencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) = 0;
    virtual void StencilOp(GLenum fail, GLenum zfail, GLenum zpass) = 0;
    virtual void StencilOpSeparate(GLenum face, GLenum fail, GLenum zfail, GLenum zpass) = 0;
    virtual void StencilMask(GLuint mask) = 0;
    virtual void CullFace(GLenum mode) = 0;
    virtual void FrontFace(GLenum mode) = 0;
    virtual void PolygonOffset(GLfloat factor, GLfloat units) = 0;
    virtual void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) = 0;
    virtual void ClearDepthf(GLfloat depth) = 0;
    virtual void ClearStencil(GLint s) = 0;
    virtual void Clear(GLbitfield mask) = 0;
    virtual void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) = 0;
    virtual void Scissor(GLint x, GLint y, GLsizei w, GLsizei h) = 0;
    virtual void ReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,
                            void* out) = 0;

    virtual void ActiveTexture(GLenum unit) = 0;
    virtual void BindTexture(GLenum target, GLuint name) = 0;
    virtual void GenTextures(GLsizei n, GLuint* out) = 0;
    virtual void DeleteTextures(GLsizei n, const GLuint* names) = 0;
    virtual void TexParameteri(GLenum target, GLenum name, GLint value) = 0;
    virtual void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h,
                            GLenum format, GLenum type, const void* data) = 0;
    virtual void TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                               GLenum format, GLenum type, const void* data) = 0;
    virtual void CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h,
                                      GLsizei size, const void* data) = 0;
    virtual void CompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                                         GLenum format, GLsizei size, const void* data) = 0;
    virtual void TexImage3D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLsizei d,
                            GLenum format, GLenum type, const void* data) = 0;
    // Copies a rectangle of the read framebuffer into level `level` of the bound texture.
    virtual void CopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x, GLint y,
                                   GLsizei w, GLsizei h) = 0;
    virtual void PixelStorei(GLenum name, GLint value) = 0;
    virtual void GenerateMipmap(GLenum target) = 0;

    virtual void GenFramebuffers(GLsizei n, GLuint* out) = 0;
    virtual void DeleteFramebuffers(GLsizei n, const GLuint* names) = 0;
    virtual void BindFramebuffer(GLenum target, GLuint name) = 0;
    virtual void FramebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget, GLuint tex,
                                      GLint level) = 0;
    virtual void FramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb) = 0;
    virtual GLenum CheckFramebufferStatus(GLenum target) = 0;
    virtual void GenRenderbuffers(GLsizei n, GLuint* out) = 0;
    virtual void DeleteRenderbuffers(GLsizei n, const GLuint* names) = 0;
    virtual void BindRenderbuffer(GLenum target, GLuint name) = 0;
    virtual void RenderbufferStorage(GLenum target, GLenum format, GLsizei w, GLsizei h) = 0;
    virtual void RenderbufferStorageMultisample(GLenum target, GLsizei samples, GLenum format, GLsizei w,
                                                GLsizei h) = 0;
    virtual void BlitFramebuffer(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1,
                                 GLint dy1, GLbitfield mask, GLenum filter) = 0;
    virtual void InvalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments) = 0;
    virtual void DrawBuffers(GLsizei count, const GLenum* buffers) = 0;
    virtual void ReadBuffer(GLenum mode) = 0;

    virtual void GenBuffers(GLsizei n, GLuint* out) = 0;
    virtual void DeleteBuffers(GLsizei n, const GLuint* names) = 0;
    virtual void BindBuffer(GLenum target, GLuint name) = 0;
    virtual void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) = 0;
    virtual void BindBufferBase(GLenum target, GLuint index, GLuint buffer) = 0;
    virtual void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) = 0;
    // Null when the buffer cannot be mapped; UnmapBuffer answers GL_FALSE when the contents
    // were lost while mapped.
    virtual void* MapBufferRange(GLenum target, GLintptr offset, GLsizeiptr size, GLbitfield access) = 0;
    virtual GLboolean UnmapBuffer(GLenum target) = 0;
    // Makes the writes to [offset, offset + size) of a range mapped with
    // GL_MAP_FLUSH_EXPLICIT_BIT visible; offsets count from the start of the mapped range.
    virtual void FlushMappedBufferRange(GLenum target, GLintptr offset, GLsizeiptr size) = 0;
    // GL_OES_mapbuffer: the whole bound buffer; null when it cannot be mapped.
    virtual void* MapBufferOES(GLenum target, GLenum access) = 0;
    virtual void DisableVertexAttribArray(GLuint index) = 0;
    virtual void EnableVertexAttribArray(GLuint index) = 0;
    virtual void VertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                     GLsizei stride, const void* pointer) = 0;
    // Integer attributes (GL_INT and the like), never normalised.
    virtual void VertexAttribIPointer(GLuint index, GLint size, GLenum type, GLsizei stride,
                                      const void* pointer) = 0;
    virtual void GenVertexArrays(GLsizei n, GLuint* out) = 0;
    virtual void DeleteVertexArrays(GLsizei n, const GLuint* names) = 0;
    virtual void BindVertexArray(GLuint name) = 0;
    virtual void DrawArrays(GLenum mode, GLint first, GLsizei count) = 0;
    virtual void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) = 0;

    virtual GLuint CreateShader(GLenum kind) = 0;
    virtual void DeleteShader(GLuint shader) = 0;
    virtual void ShaderSource(GLuint shader, const char* text) = 0;
    virtual void CompileShader(GLuint shader) = 0;
    virtual void GetShaderiv(GLuint shader, GLenum name, GLint* out) = 0;
    virtual void GetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, char* out) = 0;
    virtual GLuint CreateProgram() = 0;
    virtual void DeleteProgram(GLuint program) = 0;
    virtual void AttachShader(GLuint program, GLuint shader) = 0;
    virtual void LinkProgram(GLuint program) = 0;
    virtual void GetProgramiv(GLuint program, GLenum name, GLint* out) = 0;
    virtual void GetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, char* out) = 0;
    virtual void BindAttribLocation(GLuint program, GLuint index, const char* name) = 0;
    virtual void GetActiveAttrib(GLuint program, GLuint index, GLsizei size, GLsizei* length, GLint* count,
                                 GLenum* type, char* name) = 0;
    virtual GLint GetAttribLocation(GLuint program, const char* name) = 0;
    virtual void GetActiveUniform(GLuint program, GLuint index, GLsizei size, GLsizei* length, GLint* count,
                                  GLenum* type, char* name) = 0;
    virtual GLint GetUniformLocation(GLuint program, const char* name) = 0;
    virtual void UseProgram(GLuint program) = 0;
    // count is always 1 here; n is the component count 1..4.
    virtual void UniformNfv(int n, GLint location, const GLfloat* values) = 0;
    virtual void UniformNiv(int n, GLint location, const GLint* values) = 0;
    virtual void UniformMatrix3fv(GLint location, const GLfloat* values) = 0;
    virtual void UniformMatrix4fv(GLint location, const GLfloat* values) = 0;
    virtual void Uniform1i(GLint location, GLint value) = 0;
    // `count` vec4 values from `values`.
    virtual void Uniform4fv(GLint location, GLsizei count, const GLfloat* values) = 0;
    virtual GLuint GetUniformBlockIndex(GLuint program, const char* name) = 0;

    // Transform feedback (OpenGL ES 3.0).
    virtual void GenTransformFeedbacks(GLsizei n, GLuint* out) = 0;
    virtual void DeleteTransformFeedbacks(GLsizei n, const GLuint* names) = 0;
    virtual void BindTransformFeedback(GLenum target, GLuint name) = 0;
    virtual void TransformFeedbackVaryings(GLuint program, GLsizei count, const char* const* varyings,
                                           GLenum bufferMode) = 0;
    virtual void BeginTransformFeedback(GLenum primitiveMode) = 0;
    virtual void EndTransformFeedback() = 0;
    virtual void Flush() = 0;

    // Entry points of extensions or of OpenGL ES 3.0.
    virtual void GetProgramBinary(GLuint program, GLsizei size, GLsizei* length, GLenum* format,
                                  void* out) = 0;
    virtual void ProgramBinary(GLuint program, GLenum format, const void* data, GLsizei length) = 0;
    virtual void GetActiveUniformBlockiv(GLuint program, GLuint index, GLenum name, GLint* out) = 0;
    virtual void GetActiveUniformBlockName(GLuint program, GLuint index, GLsizei size, GLsizei* length,
                                           char* out) = 0;
    virtual void UniformBlockBinding(GLuint program, GLuint index, GLuint binding) = 0;
    virtual void GetActiveUniformsiv(GLuint program, GLsizei count, const GLuint* indices, GLenum name,
                                     GLint* out) = 0;
    virtual void AlphaFuncQCOM(GLenum func, GLclampf ref) = 0;
    // GL_EXT_discard_framebuffer.
    virtual void DiscardFramebufferEXT(GLenum target, GLsizei count, const GLenum* attachments) = 0;
    // GL_APPLE_framebuffer_multisample: resolves the read framebuffer into the draw framebuffer.
    virtual void ResolveMultisampleFramebufferAPPLE() = 0;
    // GL_EXT_multisampled_render_to_texture (or its IMG twin): a texture drawn through `samples`
    // samples, resolved into the texture when it is read.
    virtual void FramebufferTexture2DMultisampleEXT(GLenum target, GLenum attachment, GLenum texTarget,
                                                    GLuint texture, GLint level, GLsizei samples) = 0;
};

// Whether `list` (names separated by single spaces) holds `word` as a whole name.
[[nodiscard]] bool HasExtensionWord(const char* list, const char* word);

// Reads the GL errors earlier calls left, so that a call checked next is not blamed for them.
void ClearGLErrors(GLApi& gl);
// Reads the pending GL errors; whether one was GL_OUT_OF_MEMORY (the driver had no memory for
// the storage a call asked for, which it then did not make).
[[nodiscard]] bool TakeOutOfMemoryError(GLApi& gl);

// The table the OpenGL ES code calls through. Null until a table is set; the devices
// set the real one when nothing else was set.
GLApi* GetGLApi();
void SetGLApi(GLApi* api);
// The process's real table (one instance, never freed before exit).
GLApi& GetRealGLApi();

// The GL table's slot; the OpenGL ES device's start-up declares it.
void DeclareGLApiSeams();
