#include "Runtime/GfxDeviceGLES/TransformFeedbackSkinningGLES.h"

#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"
#include "Runtime/GfxDeviceGLES/GLESState.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/VertexBuffersGLES.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

struct SkinningProgramGLES
{
    GLuint program = 0;
    GLuint vertexShader = 0;
    // The "bones" uniform, or the "MtxBlock" block index with a uniform buffer.
    GLint boneLocation = -1;
    GLint vertexAttrib = -1, normalAttrib = -1, tangentAttrib = -1;
    GLint boneIndicesAttrib = -1, boneWeightsAttrib = -1;
};

SkinningSharedStateGLES::SkinningSharedStateGLES() = default;
SkinningSharedStateGLES::~SkinningSharedStateGLES() = default;

namespace
{
constexpr uint32_t kSkinNormal = 1u << 1;
constexpr uint32_t kSkinTangent = 1u << 5;
// Bone matrices go over as three rows of four floats.
constexpr int kFloatsPerBone = 12;
// Characters of a GL info log that the failure messages show.
constexpr int kInfoLogBytes = 512;

SkinningSharedStateGLES& Shared()
{
    return GetGLESState()->skinning;
}

float* Staging(int floats)
{
    std::vector<float>& staging = Shared().staging;
    if (staging.size() < static_cast<size_t>(floats))
        staging.resize(static_cast<size_t>(floats));
    return staging.data();
}

SkinningLimitsGLES LimitsOf(const GraphicsCapsGLES& caps)
{
    SkinningLimitsGLES limits;
    limits.maxVertexUniformComponents = caps.maxVertexUniformComponents;
    limits.maxUniformBlockSize = caps.maxUniformBlockSize;
    limits.maxTextureSize = caps.maxTextureSize;
    limits.uniformBuffersForSkinning = caps.uniformBuffersForSkinning;
    return limits;
}

int OutputBytesPerVertex(uint32_t mask)
{
    return 12 + ((mask & kSkinNormal) ? 12 : 0) + ((mask & kSkinTangent) ? 16 : 0);
}

class UniformTFMethod final : public TFMethod
{
public:
    explicit UniformTFMethod(GfxDeviceGLES& device) : TFMethod(kSkinningUniforms), m_Device(device) {}

    float* GetBoneBuffer(int floats) override
    {
        m_Bones.resize(static_cast<size_t>(floats));
        return m_Bones.data();
    }
    void CommitBoneBuffer() override {}
    void BindBones(GLint location) override
    {
        m_Device.GL().Uniform4fv(location, static_cast<GLsizei>(m_Bones.size() / 4), m_Bones.data());
    }
    void UnbindBones() override {}
    bool IsSupported(int boneCount) const override
    {
        return IsSkinningMethodSupportedGLES(kSkinningUniforms, static_cast<uint32_t>(boneCount),
                                             LimitsOf(m_Device.Caps()));
    }

private:
    GfxDeviceGLES& m_Device;
    std::vector<float> m_Bones;
};

class UniformBufferTFMethod final : public TFMethod
{
public:
    explicit UniformBufferTFMethod(GfxDeviceGLES& device) : TFMethod(kSkinningUniformBuffer), m_Device(device)
    {
    }
    ~UniformBufferTFMethod() override { m_Device.FreeGLBuffer(m_Buffer); }

    float* GetBoneBuffer(int floats) override
    {
        // The buffer of the last bones stays bound to the mesh until new bones come; then the
        // pool keeps it until the GPU is done with it.
        m_Device.FreeGLBuffer(m_Buffer);
        m_Bytes = floats * 4;
        m_Mapped = nullptr;
        if (m_Device.Caps().mapVertexBuffers)
            m_Mapped =
                static_cast<float*>(m_Device.MapGLBuffer(m_Buffer, kDataBufferDynamicUniform, m_Bytes,
                                                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        if (m_Mapped)
            return m_Mapped;
        m_Device.PrepareGLBuffer(m_Buffer, kDataBufferDynamicUniform, m_Bytes);
        return Staging(floats);
    }
    void CommitBoneBuffer() override
    {
        if (m_Mapped)
            (void)m_Device.UnmapGLBuffer(m_Buffer, GL_UNIFORM_BUFFER);
        else
            m_Device.UploadGLBuffer(m_Buffer, kDataBufferDynamicUniform, Shared().staging.data(), m_Bytes);
        m_Mapped = nullptr;
        m_Device.MarkGLBufferUsed(m_Buffer);
    }
    void BindBones(GLint) override { m_Device.GL().BindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer.Name()); }
    void UnbindBones() override { m_Device.MarkGLBufferUsed(m_Buffer); }
    bool IsSupported(int boneCount) const override
    {
        return IsSkinningMethodSupportedGLES(kSkinningUniformBuffer, static_cast<uint32_t>(boneCount),
                                             LimitsOf(m_Device.Caps()));
    }

private:
    GfxDeviceGLES& m_Device;
    GLBufferGLES m_Buffer;
    int m_Bytes = 0;
    float* m_Mapped = nullptr;
};

// Bones as a 3-texel-wide RGBA32F texture, one row a bone; three textures in turn, so the
// pass of one frame never writes a texture the GPU may still read.
class TextureTFMethod final : public TFMethod
{
public:
    explicit TextureTFMethod(GfxDeviceGLES& device) : TFMethod(kSkinningTexture), m_Device(device)
    {
        device.GL().GenTextures(3, m_Textures);
    }
    ~TextureTFMethod() override { m_Device.GL().DeleteTextures(3, m_Textures); }

    float* GetBoneBuffer(int floats) override
    {
        m_Rows = floats / kFloatsPerBone;
        return Staging(floats);
    }
    void CommitBoneBuffer() override
    {
        GLApi& gl = m_Device.GL();
        m_Device.BindRawTexture(0, GL_TEXTURE_2D, m_Textures[m_Current]);
        const float* rows = Shared().staging.data();
        // The program addresses rows by the bone count: a texture of another height is made again.
        if (m_AllocatedRows[m_Current] != m_Rows)
        {
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_Rows, GL_RGBA, GL_FLOAT, rows);
        }
        else
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Rows, GL_RGBA, GL_FLOAT, rows);
        m_AllocatedRows[m_Current] = m_Rows;
    }
    void BindBones(GLint) override { m_Device.BindRawTexture(0, GL_TEXTURE_2D, m_Textures[m_Current]); }
    void UnbindBones() override
    {
        m_Device.BindRawTexture(0, GL_TEXTURE_2D, 0);
        m_Current = (m_Current + 1) % 3;
    }
    bool IsSupported(int boneCount) const override
    {
        return IsSkinningMethodSupportedGLES(kSkinningTexture, static_cast<uint32_t>(boneCount),
                                             LimitsOf(m_Device.Caps()));
    }

private:
    GfxDeviceGLES& m_Device;
    GLuint m_Textures[3] = {0, 0, 0};
    int m_Current = 0;
    int m_AllocatedRows[3] = {0, 0, 0};
    int m_Rows = 0;
};

std::unique_ptr<TFMethod> MakeTFMethod(SkinningMethodGLES kind, GfxDeviceGLES& device)
{
    switch (kind)
    {
    case kSkinningUniforms:
        return std::make_unique<UniformTFMethod>(device);
    case kSkinningUniformBuffer:
        return std::make_unique<UniformBufferTFMethod>(device);
    default:
        return std::make_unique<TextureTFMethod>(device);
    }
}

std::string InfoLogOfShader(GLApi& gl, GLuint shader)
{
    char log[kInfoLogBytes + 1] = {};
    GLsizei length = 0;
    gl.GetShaderInfoLog(shader, kInfoLogBytes, &length, log);
    return std::string(log, static_cast<size_t>(std::clamp(length, 0, kInfoLogBytes)));
}

// Compiles a shader; 0 (and the message) when it does not compile.
GLuint CompileSkinningShader(GLApi& gl, GLenum kind, const char* text, const char* which)
{
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, text);
    gl.CompileShader(shader);
    GLint status = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status)
        return shader;
    PrintConsole("ERROR: Unable to compile Transform Feedback %s shader!\n Error log:\n%s", which,
                 InfoLogOfShader(gl, shader).c_str());
    gl.DeleteShader(shader);
    return 0;
}

const SkinningProgramGLES* CreateSkinningProgram(GfxDeviceGLES& device, uint32_t mask, uint32_t bones,
                                                 SkinningMethodGLES method, uint32_t boneCount)
{
    GLApi& gl = device.GL();
    SkinningSharedStateGLES& shared = Shared();
    if (shared.fragmentShader == 0)
        shared.fragmentShader =
            CompileSkinningShader(gl, GL_FRAGMENT_SHADER, kSkinningFragmentShaderGLES, "fragment");
    if (shared.fragmentShader == 0)
        return nullptr;
    const std::string text = GenerateSkinningVertexShaderGLES(mask, bones, method, boneCount);
    const GLuint vertexShader = CompileSkinningShader(gl, GL_VERTEX_SHADER, text.c_str(), "vertex");
    if (vertexShader == 0)
        return nullptr;
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, shared.fragmentShader);
    gl.AttachShader(program, vertexShader);
    const std::vector<const char*> varyings = SkinningVaryingsGLES(mask);
    gl.TransformFeedbackVaryings(program, static_cast<GLsizei>(varyings.size()), varyings.data(),
                                 GL_INTERLEAVED_ATTRIBS);
    gl.LinkProgram(program);
    GLint linked = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char log[kInfoLogBytes + 1] = {};
        GLsizei length = 0;
        gl.GetProgramInfoLog(program, kInfoLogBytes, &length, log);
        PrintConsole("ERROR: Unable to link Transform Feedback shader! Error: \n%s",
                     std::string(log, static_cast<size_t>(std::clamp(length, 0, kInfoLogBytes))).c_str());
        gl.DeleteProgram(program);
        gl.DeleteShader(vertexShader);
        return nullptr;
    }
    auto record = std::make_unique<SkinningProgramGLES>();
    record->program = program;
    record->vertexShader = vertexShader;
    if (method == kSkinningUniformBuffer)
    {
        const GLuint block = gl.GetUniformBlockIndex(program, "MtxBlock");
        record->boneLocation = static_cast<GLint>(block);
        if (block != GL_INVALID_INDEX)
            gl.UniformBlockBinding(program, block, 0);
    }
    else
    {
        record->boneLocation = gl.GetUniformLocation(program, "bones");
        if (method == kSkinningTexture)
        {
            device.UseProgramCached(program);
            gl.Uniform1i(record->boneLocation, 0);
        }
    }
    record->vertexAttrib = gl.GetAttribLocation(program, "in_vertex");
    record->normalAttrib = gl.GetAttribLocation(program, "in_normal");
    record->tangentAttrib = gl.GetAttribLocation(program, "in_tangent");
    record->boneIndicesAttrib = gl.GetAttribLocation(program, "in_boneIndices");
    record->boneWeightsAttrib = gl.GetAttribLocation(program, "in_boneWeights");
    gl.GetError();
    const SkinningProgramGLES* result = record.get();
    shared.programs.emplace(MakeSkinningProgramKeyGLES(mask, bones, method, boneCount), std::move(record));
    return result;
}

bool ValidBonesPerVertex(int bones)
{
    return bones == 1 || bones == 2 || bones == 4;
}
} // namespace

TransformFeedbackSkinningInfo::TransformFeedbackSkinningInfo(GfxDeviceGLES& device) : m_Device(device)
{
    Shared().live.insert(this);
}

TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo()
{
    SkinningSharedStateGLES& shared = Shared();
    shared.live.erase(this);
    shared.pending.erase(std::remove(shared.pending.begin(), shared.pending.end(), this),
                         shared.pending.end());
    m_Method.reset();
    GLApi& gl = m_Device.GL();
    if (m_SourceBuffer != 0)
    {
        UnregisterGLBufferMemory(m_SourceBuffer);
        m_Device.DeleteGLBuffers(1, &m_SourceBuffer);
    }
    DeleteVertexArray();
    if (m_TransformFeedback != 0)
        gl.DeleteTransformFeedbacks(1, &m_TransformFeedback);
}

GLuint TransformFeedbackSkinningInfo::GetProgramName() const
{
    return m_Program ? m_Program->program : 0;
}

int TransformFeedbackSkinningInfo::SourceBytes() const
{
    return static_cast<int>(SkinningSourceWordsPerVertexGLES(static_cast<uint32_t>(m_Stride),
                                                             static_cast<uint32_t>(m_BonesPerVertex))) *
           4 * m_VertexCount;
}

template <class T> void TransformFeedbackSkinningInfo::SetLayoutField(T& field, T value)
{
    if (field != value)
    {
        DeleteVertexArray();
        m_SourceStale = true;
    }
    field = value;
}

void TransformFeedbackSkinningInfo::SetChannelMask(uint32_t mask)
{
    SetLayoutField(m_ChannelMask, mask);
}

void TransformFeedbackSkinningInfo::SetStride(int stride)
{
    SetLayoutField(m_Stride, stride);
}

void TransformFeedbackSkinningInfo::SetBonesPerVertex(int bones)
{
    SetLayoutField(m_BonesPerVertex, bones);
}

void TransformFeedbackSkinningInfo::UpdateSourceData(const void* vertices, const void* skin, bool force)
{
    if (!vertices || !skin || m_VertexCount <= 0 || m_Stride < 12 || !ValidBonesPerVertex(m_BonesPerVertex))
    {
        ErrorString("GPU skinning: source data needs vertices, skin, a vertex count, a stride of at least 12 "
                    "bytes and 1, 2 or 4 bones per vertex");
        return;
    }
    GLApi& gl = m_Device.GL();
    const int bytes = SourceBytes();
    bool fresh = false;
    if (m_SourceBuffer == 0)
    {
        gl.GenBuffers(1, &m_SourceBuffer);
        fresh = true;
    }
    m_Device.BindArrayBuffer(m_SourceBuffer);
    if (m_SourceSize < bytes)
    {
        gl.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STATIC_DRAW);
        m_SourceSize = bytes;
        RegisterGLBufferMemory(m_SourceBuffer, bytes);
        fresh = true;
    }
    if (fresh || force || m_SourceStale)
    {
        m_SourceStale = false;
        const std::vector<uint32_t> words = BuildSkinningSourceGLES(
            vertices, static_cast<uint32_t>(m_Stride), skin, static_cast<uint32_t>(m_BonesPerVertex),
            static_cast<uint32_t>(m_VertexCount));
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, words.data());
    }
    EnsureProgramAndVertexArray();
}

void TransformFeedbackSkinningInfo::UpdateSourceBones(int count, const float* matrices)
{
    if (count <= 0 || !matrices)
    {
        ErrorString("GPU skinning: bone poses need a positive count and matrices");
        return;
    }
    const int boneCount = static_cast<int>(RoundSkinningBoneCountGLES(static_cast<uint32_t>(count)));
    if (boneCount != m_BoneCount && m_Method)
    {
        if (!m_Method->IsSupported(boneCount))
            m_Method.reset();
        // Another bone count is another program.
        DeleteVertexArray();
    }
    m_BoneCount = boneCount;
    if (!m_Method)
        m_Method = MakeTFMethod(
            ChooseSkinningMethodGLES(static_cast<uint32_t>(boneCount), LimitsOf(m_Device.Caps())), m_Device);
    const int floats = boneCount * kFloatsPerBone;
    float* rows = m_Method->GetBoneBuffer(floats);
    m_BonesCommitted = rows != nullptr;
    if (!rows)
        return;
    PackSkinningBonesGLES(matrices, static_cast<uint32_t>(count), rows);
    // Bones past the count (the rounding) are never addressed; they are zero, not stale.
    std::fill(rows + count * kFloatsPerBone, rows + floats, 0.0f);
    m_Method->CommitBoneBuffer();
    EnsureProgramAndVertexArray();
}

void TransformFeedbackSkinningInfo::EnsureProgramAndVertexArray()
{
    if (m_VertexArray != 0 || !m_Method || m_SourceBuffer == 0 || !ValidBonesPerVertex(m_BonesPerVertex))
        return;
    SkinningSharedStateGLES& shared = Shared();
    const uint32_t mask = m_ChannelMask;
    const auto bones = static_cast<uint32_t>(m_BonesPerVertex);
    const SkinningMethodGLES method = m_Method->GetKind();
    const auto boneCount = static_cast<uint32_t>(m_BoneCount);
    const SkinningProgramKeyGLES key = MakeSkinningProgramKeyGLES(mask, bones, method, boneCount);
    auto found = shared.programs.find(key);
    m_Program = found != shared.programs.end() ? found->second.get() : nullptr;
    if (!m_Program && !shared.failed.count(key))
    {
        m_Program = CreateSkinningProgram(m_Device, mask, bones, method, boneCount);
        if (!m_Program)
            shared.failed.insert(key);
    }
    if (!m_Program)
        return;
    GLApi& gl = m_Device.GL();
    gl.GenVertexArrays(1, &m_VertexArray);
    gl.BindVertexArray(m_VertexArray);
    m_Device.BindArrayBuffer(m_SourceBuffer);
    const GLsizei stride =
        static_cast<GLsizei>(SkinningSourceWordsPerVertexGLES(static_cast<uint32_t>(m_Stride), bones) * 4);
    auto attrib = [&](GLint location, GLint size, int offset, bool integer)
    {
        if (location < 0)
            return;
        const auto index = static_cast<GLuint>(location);
        gl.EnableVertexAttribArray(index);
        const void* pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
        if (integer)
            gl.VertexAttribIPointer(index, size, GL_INT, stride, pointer);
        else
            gl.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, pointer);
    };
    int offset = 0;
    attrib(m_Program->vertexAttrib, 3, offset, false);
    offset += 12;
    if (mask & kSkinNormal)
    {
        attrib(m_Program->normalAttrib, 3, offset, false);
        offset += 12;
    }
    if (mask & kSkinTangent)
    {
        attrib(m_Program->tangentAttrib, 4, offset, false);
        offset += 16;
    }
    // The skin follows the vertex's own bytes.
    offset = m_Stride / 4 * 4;
    if (bones > 1)
    {
        attrib(m_Program->boneWeightsAttrib, static_cast<GLint>(bones), offset, false);
        offset += static_cast<int>(bones) * 4;
    }
    attrib(m_Program->boneIndicesAttrib, static_cast<GLint>(bones), offset, true);
    gl.BindVertexArray(0);
}

void TransformFeedbackSkinningInfo::DeleteVertexArray()
{
    if (m_VertexArray != 0)
        m_Device.GL().DeleteVertexArrays(1, &m_VertexArray);
    m_VertexArray = 0;
    m_Program = nullptr;
}

void TransformFeedbackSkinningInfo::ForgetProgram()
{
    DeleteVertexArray();
    m_Queued = false;
}

void TransformFeedbackSkinningInfo::SkinMesh(bool runNow)
{
    if (m_TransformFeedback == 0)
        m_Device.GL().GenTransformFeedbacks(1, &m_TransformFeedback);
    if (!m_Queued)
    {
        Shared().pending.push_back(this);
        m_Queued = true;
    }
    if (runNow)
        FlushPendingSkinning(m_Device);
}

bool TransformFeedbackSkinningInfo::RunPass()
{
    m_Queued = false;
    auto* destination = dynamic_cast<VertexBufferGLES*>(m_DestVBO);
    if (!HasProgram() || !m_BonesCommitted || !destination || m_VertexCount <= 0 ||
        m_SourceSize < SourceBytes())
        return false;
    const GLuint output = destination->GetTransformFeedbackBuffer();
    const GLint outputBytes = destination->GetStream(0).stride * destination->GetVertexCount();
    if (output == 0 || outputBytes < OutputBytesPerVertex(m_ChannelMask) * m_VertexCount)
    {
        ErrorString(
            "GPU skinning: the destination vertex buffer's stream 0 cannot hold the skinned vertices");
        return false;
    }
    GLApi& gl = m_Device.GL();
    if (m_Device.Caps().isMaliEmulator)
        gl.Flush();
    gl.BindTransformFeedback(GL_TRANSFORM_FEEDBACK, m_TransformFeedback);
    gl.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, output);
    m_Device.UseProgramCached(m_Program->program);
    m_Method->BindBones(m_Program->boneLocation);
    gl.BindVertexArray(m_VertexArray);
    gl.BeginTransformFeedback(GL_POINTS);
    gl.DrawArrays(GL_POINTS, 0, m_VertexCount);
    gl.EndTransformFeedback();
    gl.BindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    m_Method->UnbindBones();
    gl.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    return true;
}

void FlushPendingSkinning(GfxDeviceGLES& device)
{
    SkinningSharedStateGLES& shared = Shared();
    if (shared.pending.empty())
        return;
    // Passes of one program run one after the other.
    std::vector<TransformFeedbackSkinningInfo*> passes;
    passes.swap(shared.pending);
    std::stable_sort(passes.begin(), passes.end(),
                     [](const TransformFeedbackSkinningInfo* a, const TransformFeedbackSkinningInfo* b)
                     {
                         return std::make_pair(a->GetProgramName(), a->GetTransformFeedbackObject()) <
                                std::make_pair(b->GetProgramName(), b->GetTransformFeedbackObject());
                     });
    GLApi& gl = device.GL();
    gl.Enable(GL_RASTERIZER_DISCARD);
    for (TransformFeedbackSkinningInfo* info : passes)
        (void)info->RunPass();
    gl.Disable(GL_RASTERIZER_DISCARD);
    gl.BindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    gl.BindVertexArray(0);
    gl.BindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    gl.BindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    device.GetStateCache().constantBuffers.ForgetBinding(0);
}

int PendingSkinningCount()
{
    return static_cast<int>(Shared().pending.size());
}

void ReleaseSkinningPrograms(GfxDeviceGLES& device)
{
    SkinningSharedStateGLES& shared = Shared();
    GLApi& gl = device.GL();
    for (TransformFeedbackSkinningInfo* info : shared.live)
        info->ForgetProgram();
    shared.pending.clear();
    for (auto& entry : shared.programs)
    {
        gl.DeleteProgram(entry.second->program);
        gl.DeleteShader(entry.second->vertexShader);
    }
    shared.programs.clear();
    shared.failed.clear();
    if (shared.fragmentShader != 0)
        gl.DeleteShader(shared.fragmentShader);
    shared.fragmentShader = 0;
    // A deleted program's name may come back for another.
    device.GetStateCache().programInUse = 0xFFFFFFFFu;
}

int SkinningProgramCount()
{
    return static_cast<int>(Shared().programs.size());
}

GPUSkinningInfo* GfxDeviceGLES::CreateGPUSkinningInfo()
{
    if (!IsGLES30() || !m_Caps.hasGPUSkinning)
        return nullptr;
    return new TransformFeedbackSkinningInfo(*this);
}

void GfxDeviceGLES::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    delete info;
}

void GfxDeviceGLES::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    if (info)
        info->SkinMesh(lastThisFrame);
}

void GfxDeviceGLES::UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* skin,
                                         bool dirty)
{
    if (info)
        info->UpdateSourceData(vertices, skin, dirty);
}

void GfxDeviceGLES::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float* poses)
{
    if (info)
        info->UpdateSourceBones(boneCount, poses);
}
