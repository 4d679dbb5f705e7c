#include "platform/gles/RecordingGLApi.h"

#include <cstring>

namespace
{
void EmptyText(GLsizei size, GLsizei* length, char* out)
{
    if (length)
        *length = 0;
    if (out && size > 0)
        out[0] = '\0';
}
} // namespace

int RecordingGLApi::Count(const std::string& name) const
{
    int count = 0;
    for (const std::string& line : m_Log)
        count += line.compare(0, name.size() + 1, name + "(") == 0;
    return count;
}

GLuint RecordingGLApi::Bound(GLenum target) const
{
    auto it = m_Bound.find(target);
    return it == m_Bound.end() ? 0 : it->second;
}

void* RecordingGLApi::Map(GLenum target, GLsizeiptr size)
{
    if (mapFails || size <= 0)
        return nullptr;
    std::vector<uint8_t>& block = mapped[Bound(target)];
    block.assign(static_cast<size_t>(size), 0);
    return block.data();
}

GLint RecordingGLApi::Location(const std::map<std::string, GLint>& locations, const char* name)
{
    auto it = locations.find(name);
    return it == locations.end() ? -1 : it->second;
}

void* RecordingGLApi::GetProcAddress(const char* name)
{
    // A scripted entry point is answered with the recording table's own address: it only has
    // to be non-null, nothing calls it.
    return entryPoints.count(name) ? static_cast<void*>(this) : nullptr;
}

const GLubyte* RecordingGLApi::GetString(GLenum name)
{
    auto it = strings.find(name);
    return it == strings.end() ? nullptr : reinterpret_cast<const GLubyte*>(it->second.c_str());
}

void RecordingGLApi::GetIntegerv(GLenum name, GLint* out)
{
    auto it = integers.find(name);
    if (it != integers.end())
        *out = it->second;
}

void RecordingGLApi::Gen(const char* name, GLsizei n, GLuint* out)
{
    const bool zero = zeroNames > 0;
    if (zero)
        --zeroNames;
    for (GLsizei i = 0; i < n; ++i)
        out[i] = zero ? 0 : m_NextName++;
    Add(GLCall(name, n, n > 0 ? out[0] : 0));
}

void RecordingGLApi::Delete(const char* name, GLsizei n, const GLuint* names)
{
    Add(GLCall(name, n, n > 0 ? names[0] : 0));
}

GLuint RecordingGLApi::CreateShader(GLenum kind)
{
    GLuint name = m_NextName++;
    Add(GLCall("glCreateShader", kind, name));
    return name;
}

void RecordingGLApi::ShaderSource(GLuint shader, const char* text)
{
    Add(GLCall("glShaderSource", shader) + text);
}

void RecordingGLApi::GetShaderiv(GLuint, GLenum name, GLint* out)
{
    *out = name == GL_COMPILE_STATUS ? compileStatus : 0;
}

void RecordingGLApi::GetShaderInfoLog(GLuint, GLsizei size, GLsizei* length, char* out)
{
    EmptyText(size, length, out);
}

GLuint RecordingGLApi::CreateProgram()
{
    GLuint name = m_NextName++;
    Add(GLCall("glCreateProgram", name));
    return name;
}

void RecordingGLApi::GetProgramiv(GLuint, GLenum name, GLint* out)
{
    *out = name == GL_LINK_STATUS ? linkStatus : 0;
}

void RecordingGLApi::GetProgramInfoLog(GLuint, GLsizei size, GLsizei* length, char* out)
{
    EmptyText(size, length, out);
}

void RecordingGLApi::GetActiveAttrib(GLuint, GLuint, GLsizei size, GLsizei* length, GLint* count,
                                     GLenum* type, char* name)
{
    *count = 0;
    *type = 0;
    EmptyText(size, length, name);
}

void RecordingGLApi::GetActiveUniform(GLuint, GLuint, GLsizei size, GLsizei* length, GLint* count,
                                      GLenum* type, char* name)
{
    *count = 0;
    *type = 0;
    EmptyText(size, length, name);
}

void RecordingGLApi::UniformNfv(int n, GLint location, const GLfloat* v)
{
    std::string line = GLCall("glUniformfv", n, location);
    for (int i = 0; i < n; ++i)
        line += GLCall("", v[i]);
    Add(line);
}

void RecordingGLApi::UniformNiv(int n, GLint location, const GLint* v)
{
    std::string line = GLCall("glUniformiv", n, location);
    for (int i = 0; i < n; ++i)
        line += GLCall("", v[i]);
    Add(line);
}

void RecordingGLApi::GetProgramBinary(GLuint program, GLsizei, GLsizei* length, GLenum*, void*)
{
    *length = 0;
    Add(GLCall("glGetProgramBinary", program));
}

void RecordingGLApi::GetActiveUniformBlockName(GLuint, GLuint, GLsizei size, GLsizei* length, char* out)
{
    EmptyText(size, length, out);
}

namespace
{
// "name(leading...,count,value,value...)".
std::string EnumList(std::string line, GLsizei count, const GLenum* values)
{
    line.pop_back();
    for (GLsizei i = 0; i < count; ++i)
        line += "," + std::to_string(values[i]);
    return line + ")";
}
} // namespace

void RecordingGLApi::InvalidateFramebuffer(GLenum target, GLsizei count, const GLenum* attachments)
{
    Add(EnumList(GLCall("glInvalidateFramebuffer", target, count), count, attachments));
}

void RecordingGLApi::DrawBuffers(GLsizei count, const GLenum* buffers)
{
    Add(EnumList(GLCall("glDrawBuffers", count), count, buffers));
}

void RecordingGLApi::DiscardFramebufferEXT(GLenum target, GLsizei count, const GLenum* attachments)
{
    Add(EnumList(GLCall("glDiscardFramebufferEXT", target, count), count, attachments));
}

void RecordingGLApi::TransformFeedbackVaryings(GLuint program, GLsizei count, const char* const* varyings,
                                               GLenum bufferMode)
{
    std::string line = GLCall("glTransformFeedbackVaryings", program, count, bufferMode);
    for (GLsizei i = 0; i < count; ++i)
        line += (i ? "," : "") + std::string(varyings[i]);
    Add(line);
}
