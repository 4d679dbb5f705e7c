#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"

#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Shaders/GLSLFogPatch.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"
#include "base/Math/FloatToInt.h"
#include "base/Utilities/Hash.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct AttributeRow
{
    const char* attribute;
    int location; // -1: never bound
    const char* channel;
    int inputSlot;
};

const AttributeRow kAttributes[] = {
    {"_glesVertex", 0, "Vertex", 1},
    {"_glesColor", 1, "Color", 2},
    {"_glesNormal", 2, "Normal", 3},
    {"_gles_unused__", -1, "", 4},
    {"_glesMultiTexCoord0", 3, "TexCoord", 5},
    {"_glesMultiTexCoord1", 4, "TexCoord1", 6},
    {"_glesMultiTexCoord2", 5, "TexCoord2", 7},
    {"_glesMultiTexCoord3", 6, "TexCoord3", 8},
    {"_glesMultiTexCoord4", 7, "TexCoord4", 9},
    {"_glesMultiTexCoord5", 8, "TexCoord5", 10},
    {"_glesMultiTexCoord6", 9, "TexCoord6", 11},
    {"_glesMultiTexCoord7", 10, "TexCoord7", 12},
};
constexpr int kTangentChannel = 5;

struct BuiltinUniform
{
    std::string glsl;
    std::string property;
};

const std::vector<BuiltinUniform>& BuiltinUniforms()
{
    static const std::vector<BuiltinUniform> s_Table = []
    {
        std::vector<BuiltinUniform> table = {
            {"gl_ProjectionMatrix", "glstate_matrix_projection"},
            {"gl_NormalMatrix", "_glesNormalMatrix"},
            {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
            {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
            {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
            {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
        };
        for (int i = 0; i < 8; ++i)
            table.push_back(
                {"gl_TextureMatrix" + std::to_string(i), "glstate_matrix_texture" + std::to_string(i)});
        const char* members[][2] = {{"diffuse", "zemra_LightColor"},
                                    {"position", "zemra_LightPosition"},
                                    {"spotDirection", "zemra_SpotDirection"},
                                    {"atten", "zemra_LightAtten"}};
        for (const auto& member : members)
            for (int i = 0; i < 4; ++i)
                table.push_back({"_glesLightSource[" + std::to_string(i) + "]." + member[0],
                                 member[1] + std::to_string(i)});
        table.push_back({"_glesLightModel.ambient", "glstate_lightmodel_ambient"});
        return table;
    }();
    return s_Table;
}

const char kFogParamsName[] = "_zemra_FogParams";
const char kFogColorName[] = "_zemra_FogColor";
// Cache files above this size are not trusted (and not read).
constexpr off_t kMaxCacheFileBytes = 64 * 1024 * 1024;

std::string Hex64(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Any failure (missing, unreadable, too short or too large) is a miss: empty.
std::vector<uint8_t> ReadCacheFile(const std::string& path)
{
    std::vector<uint8_t> data;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return data;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 4 &&
        info.st_size <= kMaxCacheFileBytes)
    {
        data.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < data.size())
        {
            const ssize_t got = read(fd, data.data() + done, data.size() - done);
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        if (done != data.size())
            data.clear();
    }
    close(fd);
    return data;
}

// A cache file being written: "<name>.bin.tmp<writer's process number>".
constexpr const char kTemporaryMark[] = ".tmp";

// Writes a private temporary file next to the target and renames it over the target, so
// a reader never sees half a file; failures leave no file behind and are not reported.
void WriteCacheFile(const std::string& path, const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FileReplacement how{path + kTemporaryMark + std::to_string(getpid())};
    how.noFollow = true;
    (void)ReplaceFileContents(path, bytes, how).HasValue();
}

bool IsListedBinaryFormat(GLApi& gl, GLenum format)
{
    GLint count = 0;
    gl.GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &count);
    if (count < 1 || count > 64)
        return false;
    std::vector<GLint> formats(static_cast<size_t>(count), 0);
    gl.GetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats.data());
    return std::find(formats.begin(), formats.end(), static_cast<GLint>(format)) != formats.end();
}

size_t CountOccurrences(const std::string& text, const char* word, size_t limit)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos && count < limit; at = text.find(word, at + 1))
        ++count;
    return count;
}

// Vector parameter kind and component count of a GL type; false for other types.
bool VectorType(GLenum type, int& kind, int& components)
{
    switch (type)
    {
    case GL_FLOAT:
        kind = 0;
        components = 1;
        return true;
    case GL_FLOAT_VEC2:
        kind = 0;
        components = 2;
        return true;
    case GL_FLOAT_VEC3:
        kind = 0;
        components = 3;
        return true;
    case GL_FLOAT_VEC4:
        kind = 0;
        components = 4;
        return true;
    case GL_INT:
        kind = 1;
        components = 1;
        return true;
    case GL_INT_VEC2:
        kind = 1;
        components = 2;
        return true;
    case GL_INT_VEC3:
        kind = 1;
        components = 3;
        return true;
    case GL_INT_VEC4:
        kind = 1;
        components = 4;
        return true;
    case GL_BOOL:
        kind = 2;
        components = 1;
        return true;
    case GL_BOOL_VEC2:
        kind = 2;
        components = 2;
        return true;
    case GL_BOOL_VEC3:
        kind = 2;
        components = 3;
        return true;
    case GL_BOOL_VEC4:
        kind = 2;
        components = 4;
        return true;
    default:
        return false;
    }
}

int SamplerDimension(GLenum type)
{
    switch (type)
    {
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
        return kTexDim2D;
    case GL_SAMPLER_3D:
        return kTexDim3D;
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
        return kTexDimCUBE;
    default:
        return 0;
    }
}

template <class T> T ReadValue(const uint8_t*& read)
{
    T value;
    std::memcpy(&value, read, sizeof(T));
    read += sizeof(T);
    return value;
}
} // namespace

void UniformCacheGLES::Create(const GpuProgramParameters* params, int fogParamsLocation, int fogColorLocation)
{
    int largest = std::max(fogParamsLocation, fogColorLocation);
    if (params)
    {
        for (const GpuProgramParameters::ValueParameter& param : params->GetValueParams())
            if (param.m_RowCount == 1 && param.m_ArraySize == 1)
                largest = std::max(largest, param.m_Index);
        largest = std::max(largest, params->GetBuiltinScale().location);
    }
    Slot unset;
    std::memset(&unset, 0xFF, sizeof(unset));
    m_Slots.assign(static_cast<size_t>(largest + 1), unset);
}

void UniformCacheGLES::SetUniform(GLApi& gl, int components, bool isInt, int location, const float* values)
{
    if (location < 0 || components < 1 || components > 4)
        return;
    if (location < Count())
    {
        float* slot = m_Slots[static_cast<size_t>(location)].value;
        if (std::memcmp(slot, values, sizeof(float) * static_cast<size_t>(components)) == 0)
            return;
        std::memcpy(slot, values, sizeof(float) * static_cast<size_t>(components));
    }
    if (isInt)
    {
        GLint ints[4];
        for (int i = 0; i < components; ++i)
            ints[i] = TruncateFloatToInt(values[i]);
        gl.UniformNiv(components, location, ints);
    }
    else
        gl.UniformNfv(components, location, values);
}

std::string ExtractShaderBlock(std::string& text, const char* name)
{
    const std::string opening = std::string("#ifdef ") + name;
    const size_t open = text.find(opening);
    if (open == std::string::npos)
        return std::string();
    const size_t start = open + opening.size();
    int depth = 1;
    size_t at = start;
    for (;;)
    {
        const size_t endif = text.find("#endif", at);
        if (endif == std::string::npos)
            return std::string();
        const size_t nested = text.find("#if", at);
        if (nested != std::string::npos && nested < endif)
        {
            ++depth;
            at = nested + 1;
            continue;
        }
        at = endif + 1;
        if (--depth == 0)
        {
            std::string block = text.substr(start, endif - start);
            // The directive and the one character after it (normally the line break) go.
            const size_t rest = std::min(endif + 7, text.size());
            text = text.substr(0, open) + text.substr(rest);
            return block;
        }
    }
}

void SplitGlslProgramText(const std::string& text, std::string& vertex, std::string& fragment)
{
    // A "#version" directive must open a GLSL ES 3.00 shader: strict compilers refuse even a
    // line break before it, such as the one that ends the program's "!!GLES3" header line.
    const size_t first = text.find_first_not_of(" \t\r\n");
    std::string common = first != std::string::npos && first > 0 && text.compare(first, 8, "#version") == 0
                             ? text.substr(first)
                             : text;
    const std::string vertexBlock = ExtractShaderBlock(common, "VERTEX");
    const std::string fragmentBlock = ExtractShaderBlock(common, "FRAGMENT");
    vertex = common + vertexBlock;
    fragment = common + fragmentBlock;
}

std::string AddDefaultPrecision(const std::string& fragment, bool highPrecision)
{
    const size_t head = std::min(SkipPreprocessorLines(fragment), fragment.size());
    return fragment.substr(0, head) +
           (highPrecision ? "precision highp float;\n" : "precision mediump float;\n") +
           fragment.substr(head);
}

const char* FindBuiltinUniformProperty(const char* glslName)
{
    for (const BuiltinUniform& row : BuiltinUniforms())
        if (row.glsl == glslName)
            return row.property.c_str();
    return nullptr;
}

std::string ProgramBinaryCachePath(const GraphicsCapsGLES& caps, const std::string& vertex,
                                   const std::string& fragment)
{
    const std::string& folder = caps.programBinaryCacheFolder;
    if (folder.empty())
        return std::string();
    // Lengths separate the parts, so no two different inputs hash the same bytes. The layout
    // word names the way attributes are given their locations: binaries linked under an older
    // way (which moved the tangent on a second link) are not taken back. The fragment is
    // compiled under the device's default precision, which the driver's names do not tell
    // (the GL ES 2 and 3 devices may share them).
    static const std::string kBindingLayout = "attributes 2";
    static const std::string kPrecision[] = {"mediump", "highp"};
    std::string key;
    for (const std::string* part :
         {&kBindingLayout, &vertex, &fragment, &kPrecision[caps.fragmentHighPrecision], &caps.rendererString,
          &caps.versionString})
        key += std::to_string(part->size()) + ':' + *part;
    const int32_t length = static_cast<int32_t>(std::min<size_t>(key.size(), INT32_MAX));
    return folder + Hex64(MurmurHash64A(key.data(), length, 0x5A454D52u)) +
           Hex64(MurmurHash64A(key.data(), length, 0x474C4553u)) + ".bin";
}

void RemoveAbandonedProgramBinaryFiles(const std::string& folder)
{
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return;
    static const std::string kMark = std::string(".bin") + kTemporaryMark;
    while (const dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        const size_t mark = name.rfind(kMark);
        if (mark == std::string::npos)
            continue;
        const std::string digits = name.substr(mark + kMark.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t writer = static_cast<pid_t>(std::stol(digits));
        // Only a number no process has: a writer that runs (ours or another user's) keeps its file.
        if (writer <= 0 || kill(writer, 0) == 0 || errno != ESRCH)
            continue;
        struct stat info;
        if (fstatat(dirfd(directory), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            (void)unlinkat(dirfd(directory), name.c_str(), 0);
    }
    closedir(directory);
}

void PrintGlslLog(GLApi& gl, GLuint object, int kind, const char* text)
{
    char log[4096];
    GLsizei length = 0;
    log[0] = '\0';
    if (kind == 2)
        gl.GetProgramInfoLog(object, sizeof(log), &length, log);
    else
        gl.GetShaderInfoLog(object, sizeof(log), &length, log);
    log[std::clamp<GLsizei>(length, 0, sizeof(log) - 1)] = '\0';
    if (log[0] == '\0')
        return;
    if (text)
    {
        ErrorString("-------- " + ShaderLab::CurrentShaderNameOrEmpty() + "\n");
        ErrorString(std::string("-------- failed compiling ") +
                    (kind == 0 ? "vertex program" : "fragment shader") + ":\n");
        PrintConsoleLines(text, -1);
    }
    ErrorString(std::string("-------- GLSL error: ") + log + "\n\n");
}

Status CompileGlslShader(GLApi& gl, GLuint shader, int kind, const std::string& text)
{
    gl.ShaderSource(shader, text.c_str());
    gl.CompileShader(shader);
    GLint status = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_FALSE)
        return Done{};
    char log[4096];
    GLsizei length = 0;
    gl.GetShaderInfoLog(shader, sizeof(log), &length, log);
    log[std::clamp<GLsizei>(length, 0, sizeof(log) - 1)] = '\0';
    return Failure(std::string("the ") + (kind == 0 ? "vertex program" : "fragment shader") +
                   " did not compile: " + (log[0] != '\0' ? log : "the compiler gave no log"));
}

Status CompileGlslShaderOrPrint(GLApi& gl, GLuint shader, int kind, const std::string& text)
{
    Status compiled = CompileGlslShader(gl, shader, kind, text);
    if (!compiled)
        PrintGlslLog(gl, shader, kind, text.c_str());
    return compiled;
}

GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, GpuProgramCreationOutput& output)
    : m_Device(*GetCurrentGLESDevice()), m_ShaderName(ShaderLab::CurrentShaderNameOrEmpty())
{
    m_ProgramType = kGpuProgramTypeGLSLES;
    m_NotSupported = true;
    // Each fog variant is its own linked program with its own uniform locations.
    output.perFogModeParamsEnabled = true;
    GpuProgramParameters& params = output.CreateParams();
    VertexChannelMap& channels = output.CreateChannelMap();
    // A shader's fragment program holds nothing: its vertex program carries both halves,
    // and only the vertex program is made current. The empty half runs wherever it does.
    if (text.empty())
    {
        m_NotSupported = false;
        return;
    }
    GLApi& gl = m_Device.GL();
    std::string vertex, fragment;
    SplitGlslProgramText(text, vertex, fragment);
    m_Programs[0] = gl.CreateProgram();
    if (!CompileProgram(0, vertex, fragment, &channels)) // its logs are printed
    {
        PrintGlslLog(gl, m_Programs[0], 2, nullptr);
        PrintConsole("Warning: Creation of shader '%s' failed.\n", m_ShaderName.c_str());
        return;
    }
    m_VertexText = vertex;
    m_FragmentText = fragment;
    m_SourceText = fragment;
    m_Device.UseProgramCached(m_Programs[0]);
    EnumerateUniforms(m_Programs[0], params, true);
    CreateConstantBuffers(params);
    params.MakeReady();
    m_UniformCaches[0].Create(&params, -1, -1);
    if (static_cast<int>(params.GetTextureParams().size()) > m_Device.Caps().maxTexImageUnits)
    {
        PrintConsole(
            "Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
            m_ShaderName.c_str());
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    for (int variant = 0; variant < kFogModes; ++variant)
        DeleteVariant(variant);
}

void GlslGpuProgramGLES::DeleteVariant(int variant)
{
    // The device may be gone at shutdown; its GL objects went with the context then.
    GfxDeviceGLES* device = GetCurrentGLESDevice();
    if (device == &m_Device)
    {
        GLApi& gl = m_Device.GL();
        if (m_VertexShaders[variant])
            gl.DeleteShader(m_VertexShaders[variant]);
        if (m_FragmentShaders[variant])
            gl.DeleteShader(m_FragmentShaders[variant]);
        if (m_Programs[variant])
        {
            if (m_Device.GetStateCache().programInUse == m_Programs[variant])
                m_Device.GetStateCache().programInUse = 0xFFFFFFFFu;
            gl.DeleteProgram(m_Programs[variant]);
        }
    }
    m_VertexShaders[variant] = m_FragmentShaders[variant] = m_Programs[variant] = 0;
    m_UniformCaches[variant].Destroy();
}

bool GlslGpuProgramGLES::BindAttributes(GLuint program, const std::string& vertex, VertexChannelMap* channels)
{
    GLApi& gl = m_Device.GL();
    for (const AttributeRow& row : kAttributes)
    {
        if (vertex.find(row.attribute) == std::string::npos)
            continue;
        if (row.location >= m_Device.Caps().maxVertexAttributes)
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        if (row.location >= 0)
            gl.BindAttribLocation(program, static_cast<GLuint>(row.location), row.attribute);
        const int channel = ParseVertexChannelName(row.channel);
        if (channel >= 0 && channels)
            channels->Bind(channel, row.inputSlot);
    }
    if (CountOccurrences(vertex, "TANGENT", 2) >= 2 && channels)
    {
        // A second pass over the same program (a cached binary the driver refused, then a fresh
        // link) finds the slot the first one chose: the tangent must not move along, or the
        // binary stored from the link would name another location than the map's.
        for (int slot = 7; slot <= 11; ++slot)
        {
            if (channels->IsBound(slot) && channels->m_Channels[slot] != kTangentChannel)
                continue;
            channels->Bind(kTangentChannel, slot);
            gl.BindAttribLocation(program, static_cast<GLuint>(slot - 2), "_glesTANGENT");
            break;
        }
    }
    return true;
}

void GlslGpuProgramGLES::CopyAttributeBindings(int variant)
{
    GLApi& gl = m_Device.GL();
    GLint count = 0;
    gl.GetProgramiv(m_Programs[0], GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[257];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveAttrib(m_Programs[0], static_cast<GLuint>(i), sizeof(name), &length, &size, &type, name);
        name[std::clamp<GLsizei>(length, 0, 256)] = '\0';
        const GLint location = gl.GetAttribLocation(m_Programs[0], name);
        if (location >= 0)
            gl.BindAttribLocation(m_Programs[variant], static_cast<GLuint>(location), name);
    }
}

Status GlslGpuProgramGLES::CompileProgram(int variant, const std::string& vertex, const std::string& fragment,
                                          VertexChannelMap* channels)
{
    GLApi& gl = m_Device.GL();
    const GraphicsCapsGLES& caps = m_Device.Caps();
    const GLuint program = m_Programs[variant];
    const std::string cachePath =
        caps.hasBinaryShader ? ProgramBinaryCachePath(caps, vertex, fragment) : std::string();
    if (!cachePath.empty())
    {
        const std::vector<uint8_t> data = ReadCacheFile(cachePath);
        if (!data.empty())
        {
            bool bound = true;
            if (variant == 0)
                bound = BindAttributes(program, vertex, channels);
            else
                CopyAttributeBindings(variant);
            uint32_t format = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                              (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
            // A format the driver does not list would be a GL error, not a miss.
            if (bound && IsListedBinaryFormat(gl, format))
            {
                gl.ProgramBinary(program, format, data.data() + 4, static_cast<GLsizei>(data.size() - 4));
                GLint linked = GL_FALSE;
                gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
                if (linked)
                    return Done{};
            }
        }
    }
    if (caps.maxVertexTextureUnits == 0 &&
        (vertex.find("texture2D") != std::string::npos || vertex.find("tex2D") != std::string::npos))
    {
        ErrorString("GLES20: " + m_ShaderName + ":\n");
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return Failure("the vertex program samples textures, which this device cannot do");
    }
    m_VertexShaders[variant] = gl.CreateShader(GL_VERTEX_SHADER);
    if (variant == 0)
        (void)BindAttributes(program, vertex, channels);
    else
        CopyAttributeBindings(variant);
    if (Status compiled = CompileGlslShaderOrPrint(gl, m_VertexShaders[variant], 0, vertex); !compiled)
        return compiled;
    m_FragmentShaders[variant] = gl.CreateShader(GL_FRAGMENT_SHADER);
    if (Status compiled = CompileGlslShaderOrPrint(gl, m_FragmentShaders[variant], 1,
                                                   AddDefaultPrecision(fragment, caps.fragmentHighPrecision));
        !compiled)
        return compiled;
    gl.AttachShader(program, m_VertexShaders[variant]);
    gl.AttachShader(program, m_FragmentShaders[variant]);
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        PrintGlslLog(gl, program, 2, nullptr);
        return Failure("the program did not link");
    }
    if (!cachePath.empty())
    {
        GLint length = 0;
        gl.GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
        if (length > 0 && length <= kMaxCacheFileBytes - 4)
        {
            std::vector<uint8_t> data(static_cast<size_t>(length) + 4);
            GLsizei written = 0;
            GLenum format = 0;
            gl.GetProgramBinary(program, length, &written, &format, data.data() + 4);
            if (written > 0 && written <= length)
            {
                for (int i = 0; i < 4; ++i)
                    data[static_cast<size_t>(i)] = static_cast<uint8_t>(format >> (8 * i));
                WriteCacheFile(cachePath, data.data(), static_cast<size_t>(written) + 4);
            }
        }
    }
    return Done{};
}

void GlslGpuProgramGLES::EnumerateUniforms(GLuint program, GpuProgramParameters& params, bool withTextures)
{
    EnumerateGlslUniforms(m_Device, program, params, withTextures);
}

void EnumerateGlslUniforms(GfxDeviceGLES& device, GLuint program, GpuProgramParameters& params,
                           bool withTextures)
{
    GLApi& gl = device.GL();
    const bool blocks = device.Caps().hasUniformBuffers;
    if (blocks && params.GetConstantBuffers().empty())
    {
        GLint blockCount = 0;
        gl.GetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
        for (GLint i = 0; i < blockCount; ++i)
        {
            char name[1025];
            GLsizei length = 0;
            gl.GetActiveUniformBlockName(program, static_cast<GLuint>(i), sizeof(name), &length, name);
            name[std::clamp<GLsizei>(length, 0, 1024)] = '\0';
            GLint size = 0;
            gl.GetActiveUniformBlockiv(program, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            params.AddConstantBuffer(name, size, i);
            gl.UniformBlockBinding(program, static_cast<GLuint>(i), static_cast<GLuint>(i));
        }
    }
    GLint count = 0;
    gl.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint index = 0; index < count; ++index)
    {
        char name[1025];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(program, static_cast<GLuint>(index), sizeof(name), &length, &size, &type, name);
        length = std::clamp<GLsizei>(length, 0, 1024);
        name[length] = '\0';
        if (std::strcmp(name, kFogParamsName) == 0 || std::strcmp(name, kFogColorName) == 0 ||
            std::strncmp(name, "gl_", 3) == 0)
            continue;
        const char* builtin = FindBuiltinUniformProperty(name);
        std::string paramName = builtin ? builtin : name;
        GLint location = gl.GetUniformLocation(program, name);
        int constantBuffer = -1;
        if (location == -1 && blocks)
        {
            const GLuint uniformIndex = static_cast<GLuint>(index);
            GLint offset = -1, blockIndex = -1;
            gl.GetActiveUniformsiv(program, 1, &uniformIndex, GL_UNIFORM_OFFSET, &offset);
            gl.GetActiveUniformsiv(program, 1, &uniformIndex, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
            location = offset;
            constantBuffer = blockIndex;
        }
        bool endsInZero = false;
        const bool isArray = IsGLSLArrayUniform(name, length, size, &endsInZero);
        std::string base = name;
        if (isArray)
        {
            if (size >= 100)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                size = 99;
            }
            if (endsInZero)
            {
                base.resize(base.size() - 3);
                paramName = base + "0";
            }
        }
        int kind = 0, components = 0;
        const bool vector = VectorType(type, kind, components);
        const bool matrix = type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4;
        if (vector || matrix)
        {
            const int dimension = type == GL_FLOAT_MAT3 ? 3 : 4;
            const int elements = isArray && size >= 2 ? size : 1;
            for (int element = 0; element < elements; ++element)
            {
                std::string elementName = paramName;
                GLint elementLocation = location;
                if (elements > 1)
                {
                    elementName = base + std::to_string(element);
                    if (constantBuffer < 0)
                        elementLocation = gl.GetUniformLocation(
                            program, (base + "[" + std::to_string(element) + "]").c_str());
                }
                if (vector)
                    params.AddVectorParam(elementLocation, kind, components, elementName.c_str(),
                                          constantBuffer, nullptr);
                else
                    params.AddMatrixParam(elementLocation, GpuProgramParameters::kShaderParamFloat,
                                          elementName.c_str(), dimension, dimension, constantBuffer, nullptr);
            }
            continue;
        }
        const int samplerDimension = SamplerDimension(type);
        if (withTextures && samplerDimension != 0)
        {
            const int unit = static_cast<int>(params.GetTextureParams().size());
            gl.Uniform1i(location, unit);
            params.AddTextureParam(unit, -1, paramName.c_str(), samplerDimension, nullptr);
        }
    }
}

void GlslGpuProgramGLES::CreateConstantBuffers(const GpuProgramParameters& params)
{
    CreateGlslConstantBuffers(m_Device, params);
}

void CreateGlslConstantBuffers(GfxDeviceGLES& device, const GpuProgramParameters& params)
{
    for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
        device.CreateConstantBuffer(buffer.m_Name, buffer.m_Size);
}

int GlslGpuProgramGLES::GetFogVariant(int fogMode, GpuProgramParameters& params, VertexChannelMap&)
{
    if (fogMode <= 0 || fogMode >= kFogModes)
        return 0;
    if (m_VariantFailed[fogMode] || m_FragmentText.empty())
        return 0;
    if (m_Programs[fogMode])
        return fogMode;
    std::string vertex = m_VertexText;
    std::string fragment = m_FragmentText;
    // The per-vertex form needs two more varyings; without room for them the fog is mixed per
    // pixel, which needs one.
    const bool perVertexFog = CanAddFogVaryings(vertex, m_Device.Caps().maxVaryingVectors);
    if (!PatchShaderForFog(vertex, fragment, fogMode, perVertexFog))
    {
        PrintConsole("failed to patch fog code into shader\n");
        m_VariantFailed[fogMode] = 1;
        return 0;
    }
    GLApi& gl = m_Device.GL();
    m_Programs[fogMode] = gl.CreateProgram();
    if (!CompileProgram(fogMode, vertex, fragment, nullptr))
    {
        DeleteVariant(fogMode);
        m_VariantFailed[fogMode] = 1;
        return 0;
    }
    m_Device.UseProgramCached(m_Programs[fogMode]);
    EnumerateUniforms(m_Programs[fogMode], params, true);
    CreateConstantBuffers(params);
    m_FogParamsLocations[fogMode] = gl.GetUniformLocation(m_Programs[fogMode], kFogParamsName);
    m_FogColorLocations[fogMode] = gl.GetUniformLocation(m_Programs[fogMode], kFogColorName);
    params.MakeReady();
    m_UniformCaches[fogMode].Create(&params, m_FogParamsLocations[fogMode], m_FogColorLocations[fogMode]);
    return fogMode;
}

int GlslGpuProgramGLES::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer)
{
    if (!m_Programs[0])
        return 0;
    const GfxFogParams& fog = m_Device.GetFogParams();
    int fogMode = std::clamp(fog.mode, 0, kFogModes - 1);
    if (!m_Programs[fogMode])
        fogMode = 0;
    GLApi& gl = m_Device.GL();
    m_Device.UseProgramCached(m_Programs[fogMode]);
    UniformCacheGLES& cache = m_UniformCaches[fogMode];
    const BuiltinShaderParamValues& builtins = m_Device.GetBuiltinParamValues();
    const uint8_t* read = buffer;
    auto writeList = [&](const std::vector<GpuProgramParameters::ValueParameter>& list, int constantBuffer)
    {
        for (const GpuProgramParameters::ValueParameter& param : list)
        {
            const bool isInt = param.m_Type == GpuProgramParameters::kShaderParamInt;
            if (param.m_RowCount == 1 && param.m_ArraySize == 1)
            {
                float value[4];
                if (read)
                {
                    std::memcpy(value, read, sizeof(value));
                    read += sizeof(value);
                }
                else if (FastPropertyName::IsBuiltinVector(param.m_Name) &&
                         FastPropertyName::BuiltinIndex(param.m_Name) < kBuiltinVectorCount)
                    std::memcpy(value, builtins.GetVector(FastPropertyName::BuiltinIndex(param.m_Name)),
                                sizeof(value));
                else
                    std::memset(value, 0, sizeof(value));
                if (constantBuffer >= 0)
                    m_Device.GetStateCache().constantBuffers.SetData(constantBuffer, param.m_Index, value,
                                                                     4 * param.m_ColCount);
                else
                    cache.SetUniform(gl, param.m_ColCount, isInt, param.m_Index, value);
                continue;
            }
            float matrix[16] = {};
            if (read)
            {
                const int count = std::clamp(ReadValue<int32_t>(read), 0, kMaxMatrixParamFloats);
                std::memcpy(matrix, read, sizeof(float) * static_cast<size_t>(count));
                read += sizeof(float) * static_cast<size_t>(count);
            }
            else if (FastPropertyName::IsBuiltinMatrix(param.m_Name) &&
                     FastPropertyName::BuiltinIndex(param.m_Name) < kBuiltinMatrixCount)
                std::memcpy(matrix, builtins.GetMatrix(FastPropertyName::BuiltinIndex(param.m_Name)),
                            sizeof(matrix));
            if (constantBuffer >= 0)
                m_Device.GetStateCache().constantBuffers.SetData(constantBuffer, param.m_Index, matrix,
                                                                 4 * param.m_RowCount * param.m_ColCount);
            else if (param.m_RowCount == 3 && param.m_ColCount == 3)
            {
                const float upper[9] = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5],
                                        matrix[6], matrix[8], matrix[9], matrix[10]};
                gl.UniformMatrix3fv(param.m_Index, upper);
            }
            else
                gl.UniformMatrix4fv(param.m_Index, matrix);
        }
    };
    writeList(params.GetValueParams(), -1);
    ConstantBuffersGLES& buffers = m_Device.GetStateCache().constantBuffers;
    for (const GpuProgramParameters::ConstantBuffer& block : params.GetConstantBuffers())
        writeList(block.m_ValueParams, buffers.FindIndex(block.m_Name, block.m_BindIndex, block.m_Size));
    if (!params.GetConstantBuffers().empty())
        buffers.UpdateBuffers(gl);
    if (read)
    {
        for (const GpuProgramParameters::TextureParameter& param : params.GetTextureParams())
        {
            const auto binding = ReadValue<ShaderLab::TextureBinding>(read);
            ApplyTextureBinding(param.m_Index, param.m_SamplerIndex, binding);
        }
    }
    if (fogMode > 0)
    {
        if (m_FogColorLocations[fogMode] >= 0)
            cache.SetUniform(gl, 4, false, m_FogColorLocations[fogMode], fog.color);
        GfxFogParams mode = fog;
        mode.mode = fogMode;
        float fogParams[4];
        ComputeFogParamsGLES(mode, fogParams);
        if (m_FogParamsLocations[fogMode] >= 0)
            cache.SetUniform(gl, 4, false, m_FogParamsLocations[fogMode], fogParams);
    }
    return fogMode;
}

void ComputeFogParamsGLES(const GfxFogParams& fog, float out[4])
{
    float z = 0.0f, w = 0.0f;
    const float range = fog.end - fog.start;
    if (fog.mode == 1 && std::fabs(range) > 0.0001f)
    {
        z = -1.0f / range;
        w = fog.end / range;
    }
    // exp2 of these gives the exponential and squared-exponential fog factors.
    out[0] = fog.density * 1.2011224f;
    out[1] = fog.density * 1.442695f;
    out[2] = z;
    out[3] = w;
}

void BindGlslAttributeLocations(GfxDeviceGLES& device, GLuint program, const std::string& vertex)
{
    for (const AttributeRow& row : kAttributes)
    {
        if (row.location >= 0 && row.location < device.Caps().maxVertexAttributes &&
            vertex.find(row.attribute) != std::string::npos)
            device.GL().BindAttribLocation(program, static_cast<GLuint>(row.location), row.attribute);
    }
}
