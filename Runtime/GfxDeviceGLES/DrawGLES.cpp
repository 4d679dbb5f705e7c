// The per-draw work of the OpenGL ES devices: vertex attributes, GL buffers, the
// before-draw step with the built-in matrices, immediate-mode batches and the frame.

#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"
#include "Runtime/GfxDeviceGLES/FixedFunctionGLES.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESSetup.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDeviceGLES/VertexBuffersGLES.h"
#include "base/Math/Matrix4x4.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr int kAttribLocationCount = 11;

// Vertex-channel-map target of each attribute location: position, colour, normal, then
// the texture coordinates of units 0 to 7.
constexpr int kLocationTargets[kAttribLocationCount] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};

// A batch is drawn once it holds this many vertices and ends on a whole primitive.
constexpr int kImmediateBatchVertices = 2044;
constexpr int kImmediateQuadIndexQuads = 16380;
// OpenGL ES 3.0 draws a vertex list of fewer bytes than this from client memory.
constexpr int kImmediateBufferBytesGLES30 = 2048;

const float kIdentityGL[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void Transpose(const float* in, float* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[c * 4 + r] = in[r * 4 + c];
}

std::vector<uint16_t> QuadIndices(int quads)
{
    std::vector<uint16_t> indices(static_cast<size_t>(quads) * 6);
    for (int q = 0; q < quads; ++q)
    {
        const auto v = static_cast<uint16_t>(q * 4);
        const uint16_t pattern[6] = {static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2), v,
                                     static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3), v};
        std::copy(pattern, pattern + 6, indices.begin() + q * 6);
    }
    return indices;
}
} // namespace

namespace
{
GLenum TargetOfKind(int kind)
{
    return kind == kDataBufferStaticIndex || kind == kDataBufferDynamicIndex ? GL_ELEMENT_ARRAY_BUFFER
                                                                             : GL_ARRAY_BUFFER;
}
} // namespace

void GfxDeviceGLES::PrepareGLBuffer(GLBufferGLES& buffer, int kind, int size)
{
    DataBufferPoolGLES30& pool = GetBufferPool();
    // A buffer the GPU may still read, too small or of another kind goes back to the pool for another.
    if (buffer.pooled &&
        (buffer.pooled->IsInFlight() || buffer.pooled->GetSize() < size || buffer.pooled->GetKind() != kind))
    {
        pool.Release(buffer.pooled);
        buffer.pooled = nullptr;
    }
    if (!buffer.pooled)
        buffer.pooled = pool.Acquire(size, kind);
    buffer.size = size;
}

void GfxDeviceGLES::UploadGLBuffer(GLBufferGLES& buffer, int kind, const void* data, int size)
{
    if (IsGLES30())
    {
        PrepareGLBuffer(buffer, kind, size);
        // Refused: the buffer has no storage and its name reads as 0, so the draw takes client memory.
        (void)buffer.pooled->AllocateWithData(size, data);
        return;
    }
    const GLenum target = TargetOfKind(kind);
    // Dynamic indices are streamed: written once and drawn a few times.
    const GLenum usage = kind == kDataBufferStaticVertex || kind == kDataBufferStaticIndex ? GL_STATIC_DRAW
                         : kind == kDataBufferDynamicIndex                                 ? GL_STREAM_DRAW
                                                                                           : GL_DYNAMIC_DRAW;
    if (buffer.name == 0)
        m_GL.GenBuffers(1, &buffer.name);
    BindGLBuffer(target, buffer.name);
    if (size > buffer.size)
    {
        if (!DefineBufferStorage(m_GL, target, size, data, usage))
        {
            // No storage: the buffer goes, so its users draw from client memory and the next
            // upload asks the driver again.
            BindGLBuffer(target, 0);
            FreeGLBuffer(buffer);
            return;
        }
        buffer.size = size;
        RegisterGLBufferMemory(buffer.name, size);
    }
    else
        m_GL.BufferSubData(target, 0, size, data);
    BindGLBuffer(target, 0);
}

void* GfxDeviceGLES::MapGLBuffer(GLBufferGLES& buffer, int kind, int size, GLbitfield access)
{
    PrepareGLBuffer(buffer, kind, size);
    void* mapped = buffer.pooled->Map(0, size, access);
    ForgetBufferBinding(buffer.pooled->GetTarget());
    return mapped;
}

void GfxDeviceGLES::FlushGLBuffer(GLBufferGLES& buffer, int offset, int size)
{
    if (!buffer.pooled)
        return;
    buffer.pooled->FlushMappedRange(offset, size);
    ForgetBufferBinding(buffer.pooled->GetTarget());
}

bool GfxDeviceGLES::UnmapGLBuffer(GLBufferGLES& buffer, GLenum target)
{
    if (buffer.pooled)
    {
        const bool kept = buffer.pooled->Unmap();
        ForgetBufferBinding(buffer.pooled->GetTarget());
        return kept;
    }
    BindGLBuffer(target, buffer.name);
    return m_GL.UnmapBuffer(target) == GL_TRUE;
}

void GfxDeviceGLES::DeleteGLBuffers(int count, const GLuint* names)
{
    if (count <= 0)
        return;
    ForgetAttribPointers();
    for (int i = 0; i < count; ++i)
    {
        if (m_BoundArrayBuffer == names[i])
            m_BoundArrayBuffer = 0;
        if (m_BoundElementBuffer == names[i])
            m_BoundElementBuffer = 0;
    }
    m_GL.DeleteBuffers(count, names);
}

void GfxDeviceGLES::FreeGLBuffer(GLBufferGLES& buffer)
{
    if (buffer.pooled)
        GetBufferPool().Release(buffer.pooled);
    else if (buffer.name != 0)
    {
        UnregisterGLBufferMemory(buffer.name);
        DeleteGLBuffers(1, &buffer.name);
    }
    buffer = {};
}

void GfxDeviceGLES::ForgetAttribPointers()
{
    // A deleted buffer's name may come back for another buffer: pointers are given anew.
    for (AttribPointerGLES& pointer : m_AttribPointers)
        pointer.stride = -1;
}

void GfxDeviceGLES::ForgetGLBuffer(GLBufferGLES& buffer)
{
    ForgetAttribPointers();
    if (buffer.pooled)
    {
        buffer.pooled->ForgetName();
        delete buffer.pooled;
    }
    else
        UnregisterGLBufferMemory(buffer.name);
    buffer = {};
}

void GfxDeviceGLES::MarkGLBufferUsed(GLBufferGLES& buffer)
{
    if (buffer.pooled)
        buffer.pooled->MarkUsed();
}

DataBufferPoolGLES30& GfxDeviceGLES::GetBufferPool()
{
    return DataBufferPoolGLES30::Get();
}

void* GfxDeviceGLES::GetTemporaryBuffer(GLenum target, int size, bool forceGL)
{
    return static_cast<DynamicVBOGLES&>(GetDynamicVBO()).GetTemporaryBuffer(target, size, forceGL);
}

GLuint GfxDeviceGLES::ReleaseTemporaryBuffer(int size, bool forceGL)
{
    return static_cast<DynamicVBOGLES&>(GetDynamicVBO()).ReleaseTemporaryBuffer(size, forceGL);
}

void GfxDeviceGLES::BindGLBuffer(GLenum target, GLuint name)
{
    if (target == GL_ARRAY_BUFFER)
        BindArrayBuffer(name);
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        BindElementBuffer(name);
    else
        m_GL.BindBuffer(target, name);
}

void GfxDeviceGLES::ForgetBufferBinding(GLenum target)
{
    // The pool's buffers unbind their target after each use.
    if (target == GL_ARRAY_BUFFER)
        m_BoundArrayBuffer = 0;
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        m_BoundElementBuffer = 0;
}

void GfxDeviceGLES::BindArrayBuffer(GLuint name)
{
    if (m_BoundArrayBuffer == name)
        return;
    m_GL.BindBuffer(GL_ARRAY_BUFFER, name);
    m_BoundArrayBuffer = name;
}

void GfxDeviceGLES::BindElementBuffer(GLuint name)
{
    if (m_BoundElementBuffer == name)
        return;
    m_GL.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    m_BoundElementBuffer = name;
}

void GfxDeviceGLES::SetVertexAttribs(const VertexChannelMap& channels, const VertexAttribSourceGLES* sources)
{
    VertexAttribSourceGLES locations[kAttribLocationCount];
    for (int location = 0; location < kAttribLocationCount; ++location)
    {
        const int target = kLocationTargets[location];
        const int channel = channels.IsBound(target) ? channels.m_Channels[target] : -1;
        if (channel >= 0 && channel < kShaderChannelCount)
            locations[location] = sources[channel];
    }
    SetVertexAttribsByLocation(locations);
}

void GfxDeviceGLES::SetVertexAttribsByLocation(const VertexAttribSourceGLES* locations)
{
    uint32_t enabled = 0;
    const int count = std::min(kAttribLocationCount, std::max(m_Caps.maxVertexAttributes, 3));
    for (int location = 0; location < count; ++location)
    {
        const VertexAttribSourceGLES& source = locations[location];
        if (source.dimension == 0)
            continue;
        const bool color = source.format == kChannelFormatColor;
        const auto index = static_cast<GLuint>(location);
        if (!(m_EnabledAttribs & (1u << location)))
            m_GL.EnableVertexAttribArray(index);
        // The same source as the last draw needs no new pointer.
        const AttribPointerGLES pointer = {source.buffer, source.pointer, source.stride,
                                           color ? 4 : source.dimension,
                                           static_cast<GLenum>(color ? GL_UNSIGNED_BYTE : GL_FLOAT)};
        if (!(m_EnabledAttribs & (1u << location)) || !(m_AttribPointers[location] == pointer))
        {
            BindArrayBuffer(source.buffer);
            m_GL.VertexAttribPointer(index, pointer.size, pointer.type, color ? GL_TRUE : GL_FALSE,
                                     source.stride, source.pointer);
            m_AttribPointers[location] = pointer;
        }
        enabled |= 1u << location;
    }
    const uint32_t disable = m_EnabledAttribs & ~enabled;
    for (int location = 0; location < 32; ++location)
        if (disable & (1u << location))
            m_GL.DisableVertexAttribArray(static_cast<GLuint>(location));
    m_EnabledAttribs = enabled;
}

void GfxDeviceGLES::DisableAllVertexAttribs()
{
    for (int location = 0; location < 32; ++location)
        if (m_EnabledAttribs & (1u << location))
            m_GL.DisableVertexAttribArray(static_cast<GLuint>(location));
    m_EnabledAttribs = 0;
}

void GfxDeviceGLES::CountDraw(int primitives, int vertices)
{
    m_Stats.AddDrawCall(primitives, vertices, primitives);
}

void GfxDeviceGLES::CountTimedDraw(int primitives, int vertices, uint64_t drawStart)
{
    CountDraw(primitives, vertices);
    m_Stats.m_Frame.drawTime += static_cast<int64_t>(GetMonotonicNanoseconds() - drawStart);
}

GLuint GfxDeviceGLES::GetQuadIndexBuffer(int quads, const void** indices)
{
    const int needed = std::clamp(quads, 1, kImmediateQuadIndexQuads) * 12;
    if (m_QuadIndexBuffer.Name() == 0 || m_QuadIndexBuffer.size < needed)
    {
        if (m_QuadIndices.empty())
            m_QuadIndices = QuadIndices(kImmediateQuadIndexQuads);
        UploadGLBuffer(m_QuadIndexBuffer, kDataBufferStaticIndex, m_QuadIndices.data(),
                       static_cast<int>(m_QuadIndices.size() * 2));
    }
    MarkGLBufferUsed(m_QuadIndexBuffer);
    const GLuint name = m_QuadIndexBuffer.Name();
    *indices = name != 0 ? nullptr : m_QuadIndices.data();
    return name;
}

VBO* GfxDeviceGLES::CreateVBO()
{
    return new VertexBufferGLES(*this);
}

void GfxDeviceGLES::DeleteVBO(VBO* vbo)
{
    delete vbo;
}

DynamicVBO& GfxDeviceGLES::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicVBOGLES>(*this);
    return *m_DynamicVBO;
}

void GfxDeviceGLES::TextureMatrix(int unit, const float worldView[16], float out[16]) const
{
    const TextureUnitCache& cache = m_State.textures[unit];
    const int mode = std::max(cache.texGen, 0); // -1: never bound, reads as no texgen
    if (unit >= m_State.unitsInUse)
        std::copy(kIdentityGL, kIdentityGL + 16, out);
    else if (mode == 3)
    {
        // Eye-linear: the generated coordinates are the eye-space position.
        MultiplyMatricesGLES(cache.texMatrix, worldView, out);
    }
    else if (mode == 4 || mode == 5)
    {
        // Cube reflection and normal: the eye-space rotation, without the object's scale.
        const float* world = m_State.worldMatrix;
        const float length = std::sqrt(world[0] * world[0] + world[1] * world[1] + world[2] * world[2]);
        const float inverse = length > 0.0f ? 1.0f / length : 1.0f;
        std::copy(worldView, worldView + 16, out);
        for (int i = 0; i < 12; ++i)
            out[i] *= inverse;
        out[12] = out[13] = out[14] = 0.0f;
    }
    else
    {
        if (mode > 5)
            ErrorString(FormatString("Unknown TexGen mode %d", mode));
        const float* matrix = cache.identityMatrix ? kIdentityGL : cache.texMatrix;
        std::copy(matrix, matrix + 16, out);
    }
}

void GfxDeviceGLES::WriteBuiltinMatrices(const GpuProgramParameters& params)
{
    GlesStateCache& state = m_State;
    float worldView[16];
    GetModelViewMatrix(worldView);
    // Only the matrices the program reads are computed (inverses cost most).
    float values[kBuiltinDeviceMatrixCount][16];
    auto compute = [&](int index, float* out)
    {
        Matrix4x4f inverse;
        switch (index)
        {
        case kBuiltinMatMVP:
            MultiplyMatricesGLES(state.projectionMatrix, worldView, out);
            break;
        case kBuiltinMatModelView:
            std::copy(worldView, worldView + 16, out);
            break;
        case kBuiltinMatObject2World:
            std::copy(state.worldMatrix, state.worldMatrix + 16, out);
            break;
        case kBuiltinMatWorld2Object:
            (void)Matrix4x4f(state.worldMatrix).Invert3D(inverse);
            std::copy(inverse.GetPtr(), inverse.GetPtr() + 16, out);
            break;
        case kBuiltinMatTransposeModelView:
            Transpose(worldView, out);
            break;
        case kBuiltinMatInvTransModelView:
            (void)Matrix4x4f(worldView).Invert3D(inverse);
            Transpose(inverse.GetPtr(), out);
            break;
        case kBuiltinMatNormal:
            std::copy(worldView, worldView + 16, out);
            out[12] = out[13] = out[14] = 0.0f;
            break;
        default:
            TextureMatrix(index - kBuiltinMatTexture0, worldView, out);
        }
    };

    ConstantBuffersGLES& buffers = state.constantBuffers;
    bool buffersChanged = false;
    for (int i = 0; i < kBuiltinDeviceMatrixCount; ++i)
    {
        const GpuProgramParameters::BuiltinParam& slot = params.GetBuiltinDeviceMatrix(i);
        if (slot.location < 0)
            continue;
        compute(i, values[i]);
        if (slot.constantBuffer >= 0)
        {
            // On OpenGL ES 3.0 the slot's location is its byte offset in its uniform block.
            for (const GpuProgramParameters::ConstantBuffer& block : params.GetConstantBuffers())
            {
                if (block.m_Name != slot.constantBuffer)
                    continue;
                const int index = buffers.FindIndex(block.m_Name, block.m_BindIndex, block.m_Size);
                if (index >= 0)
                {
                    buffers.SetData(index, slot.location, values[i], 4 * slot.rows * slot.columns);
                    buffersChanged = true;
                }
            }
        }
        else if (slot.rows == 3 && slot.columns == 3)
        {
            const float* m = values[i];
            const float upper[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            m_GL.UniformMatrix3fv(slot.location, upper);
        }
        else
            m_GL.UniformMatrix4fv(slot.location, values[i]);
    }
    if (buffersChanged)
        buffers.UpdateBuffers(m_GL);
}

void GfxDeviceGLES::ApplyPropertyBlock(const GpuProgramParameters* params, UniformCacheGLES* cache)
{
    const size_t valueCount = m_PropertyValues.size();
    for (size_t i = 0; params != nullptr && cache != nullptr && i < m_PropertyEntries.size(); ++i)
    {
        const MaterialPropertyEntry& entry = m_PropertyEntries[i];
        const int floats = entry.rows * entry.columns;
        if (entry.offset < 0 || floats <= 0 || static_cast<size_t>(entry.offset) + floats > valueCount)
            continue;
        const float* values = m_PropertyValues.data() + entry.offset;
        if (entry.texDimension != 0)
        {
            if (const GpuProgramParameters::TextureParameter* texture =
                    params->FindTextureParam(entry.nameID, entry.texDimension))
            {
                uint32_t id = 0;
                std::memcpy(&id, values, sizeof(id));
                SetTexture(kShaderFragment, texture->m_Index, texture->m_SamplerIndex,
                           static_cast<TextureID>(id), texture->m_Dim,
                           std::numeric_limits<float>::infinity());
            }
            continue;
        }
        int constantBuffer = -1;
        const GpuProgramParameters::ValueParameter* value =
            params->FindValueParam(entry.nameID, &constantBuffer);
        // Values inside uniform blocks keep the material's.
        if (value == nullptr || value->m_Index < 0 || constantBuffer >= 0)
            continue;
        const bool matrix = value->m_RowCount > 1;
        if (matrix != (entry.rows == 4))
            continue;
        if (matrix)
        {
            if (floats >= 16)
                m_GL.UniformMatrix4fv(value->m_Index, values);
            continue;
        }
        float vector[4] = {};
        std::copy_n(values, std::min(floats, 4), vector);
        const int components = std::clamp<int>(value->m_ColCount, 1, 4);
        cache->SetUniform(m_GL, components, value->m_Type == GpuProgramParameters::kShaderParamInt,
                          value->m_Index, vector);
    }
    m_PropertyEntries.clear();
    m_PropertyValues.clear();
}

void GfxDeviceGLES::BeforeDrawCall(bool)
{
    if (!IsGLES30())
        ApplyPendingRenderTarget();
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    if (m_State.lightingEnabled)
    {
        // The cache holds diffuse, ambient, specular, emissive.
        static const int kTargets[4] = {kShaderVecFFMaterialDiffuse, kShaderVecFFMaterialAmbient,
                                        kShaderVecFFMaterialSpecular, kShaderVecFFMaterialEmission};
        for (int i = 0; i < 4; ++i)
            std::copy(m_State.materialColors[i], m_State.materialColors[i] + 4,
                      values.GetVector(kTargets[i]));
        std::fill_n(values.GetVector(kShaderVecFFMaterialShininess), 4, m_State.shininess);
    }
    if (m_FogParams.mode > 0)
    {
        std::copy(m_FogParams.color, m_FogParams.color + 4, values.GetVector(kShaderVecFogColor));
        ComputeFogParamsGLES(m_FogParams, values.GetVector(kShaderVecFogParams));
    }
    std::fill_n(values.GetVector(kShaderVecAlphaTestReference), 4, m_State.alphaRef);
    m_HasProgramToDraw = true;
    if (m_State.activeProgram && m_State.activeParams)
    {
        const int fogMode = m_State.activeProgram->ApplyGpuProgram(
            *m_State.activeParams, m_State.activeValues.empty() ? nullptr : m_State.activeValues.data());
        WriteBuiltinMatrices(*m_State.activeParams);
        ApplyPropertyBlock(m_State.activeParams, &m_State.activeProgram->GetUniformCache(fogMode));
        return;
    }
    ApplyPropertyBlock(nullptr, nullptr);
    // Without a GLSL program the draw uses the program generated for the fixed-function state.
    std::copy(m_State.ffColor, m_State.ffColor + 4, values.GetVector(kShaderVecFFColor));
    for (int unit = 0; unit < std::min(m_State.unitsInUse, kMaxFixedFunctionUnitsGLES); ++unit)
        std::copy(m_State.textures[unit].combColor, m_State.textures[unit].combColor + 4,
                  values.GetVector(kShaderVecFFTextureEnvColor0 + unit));
    const bool hasColors = (m_EnabledAttribs & 2u) != 0;
    const FixedFunctionKeyGLES key =
        BuildFixedFunctionKey(m_State, m_FogParams.mode, hasColors, false, Caps().hasAlphaTestQCOM);
    FixedFunctionProgramGLES& program = GetFixedFunctionCaches().GetProgram(key);
    program.Apply();
    m_HasProgramToDraw = program.GetGLProgram() != 0;
    if (m_HasProgramToDraw)
        WriteBuiltinMatrices(program.GetParams());
}

void GfxDeviceGLES::ImmediateBegin(int mode)
{
    m_Immediate.mode = mode;
    m_Immediate.vertices.clear();
}

void GfxDeviceGLES::ImmediateVertex(float x, float y, float z)
{
    std::vector<ImmediateVertexGLES>& list = m_Immediate.vertices;
    const int n = static_cast<int>(list.size());
    const int whole = m_Immediate.mode == kPrimitiveTriangles ? 3 : 4;
    if (n >= kImmediateBatchVertices && n % whole == 0)
    {
        // A strip continues from the last two vertices, so the triangles across the
        // split are drawn too.
        ImmediateVertexGLES joint[2];
        const bool strip = m_Immediate.mode == kPrimitiveTriangleStripDeprecated;
        if (strip)
        {
            joint[0] = list[n - 2];
            joint[1] = list[n - 1];
        }
        const int mode = m_Immediate.mode;
        ImmediateEnd();
        ImmediateBegin(mode);
        // The split falls on an even vertex count, so the new strip keeps the winding.
        if (strip)
            m_Immediate.vertices.insert(m_Immediate.vertices.end(), joint, joint + 2);
    }
    m_Immediate.current.position[0] = x;
    m_Immediate.current.position[1] = y;
    m_Immediate.current.position[2] = z;
    m_Immediate.vertices.push_back(m_Immediate.current);
}

void GfxDeviceGLES::ImmediateNormal(float x, float y, float z)
{
    m_Immediate.current.normal[0] = x;
    m_Immediate.current.normal[1] = y;
    m_Immediate.current.normal[2] = z;
}

void GfxDeviceGLES::ImmediateColor(float r, float g, float b, float a)
{
    auto byte = [](float v) -> uint32_t {
        return v < 0.0f ? 0u : v > 1.0f ? 255u : static_cast<uint32_t>(v * 255.0f);
    };
    m_Immediate.current.color = byte(r) | byte(g) << 8 | byte(b) << 16 | byte(a) << 24;
}

void GfxDeviceGLES::ImmediateTexCoordAll(float x, float y, float z)
{
    // OpenGL ES 3.0 writes the sets of the texture coordinates the device has.
    const int sets =
        IsGLES30() ? std::clamp(m_Caps.maxTexCoords, 0, kImmediateTexCoordSets) : kImmediateTexCoordSets;
    for (int k = 0; k < sets; ++k)
    {
        float* uv = m_Immediate.current.texCoords[k];
        uv[0] = x;
        uv[1] = y;
        uv[2] = z;
    }
}

void GfxDeviceGLES::ImmediateTexCoord(int unit, float x, float y, float z)
{
    if (unit < 0 || unit > 7)
    {
        ErrorString("Invalid unit for texcoord");
        return;
    }
    float* uv = m_Immediate.current.texCoords[unit];
    uv[0] = x;
    uv[1] = y;
    uv[2] = z;
}

void GfxDeviceGLES::ImmediateEnd()
{
    std::vector<ImmediateVertexGLES>& list = m_Immediate.vertices;
    const int n = static_cast<int>(list.size());
    const int mode = m_Immediate.mode;
    if (n == 0 || mode < kPrimitiveTriangles || mode > kPrimitiveLines)
    {
        list.clear();
        return;
    }
    const int bytes = n * static_cast<int>(sizeof(ImmediateVertexGLES));
    GLBufferGLES vertexBuffer;
    GLuint name = 0;
    const auto* base = reinterpret_cast<const uint8_t*>(list.data());
    if (IsGLES30())
    {
        if (bytes >= kImmediateBufferBytesGLES30)
            UploadGLBuffer(vertexBuffer, kDataBufferDynamicVertex, list.data(), bytes);
        name = vertexBuffer.Name();
    }
    else if (void* temporary = GetTemporaryBuffer(GL_ARRAY_BUFFER, bytes, false))
    {
        // A ring buffer, or client memory where the device draws dynamic data from there.
        std::memcpy(temporary, list.data(), static_cast<size_t>(bytes));
        name = ReleaseTemporaryBuffer(0, false);
        base = static_cast<const uint8_t*>(temporary);
    }
    if (name != 0)
        base = nullptr;
    constexpr int stride = sizeof(ImmediateVertexGLES);
    auto source = [&](size_t offset, int format, int dimension) {
        return VertexAttribSourceGLES{name, VertexAttribPointerGLES(base, offset), stride, format, dimension};
    };
    VertexAttribSourceGLES locations[kAttribLocationCount];
    locations[0] = source(offsetof(ImmediateVertexGLES, position), kChannelFormatFloat, 3);
    locations[1] = source(offsetof(ImmediateVertexGLES, color), kChannelFormatColor, 1);
    locations[2] = source(offsetof(ImmediateVertexGLES, normal), kChannelFormatFloat, 3);
    // One coordinate set per texture unit, as far as the attribute limit reaches.
    const int sets = std::min({kImmediateTexCoordSets, m_Caps.maxTexUnits, m_Caps.maxVertexAttributes - 3});
    for (int k = 0; k < sets; ++k)
        locations[3 + k] = source(offsetof(ImmediateVertexGLES, texCoords) + sizeof(float[3]) * size_t(k),
                                  kChannelFormatFloat, 3);
    SetVertexAttribsByLocation(locations);
    BeforeDrawCall(true);
    const bool draw = HasProgramToDraw();
    int primitives = 0;
    if (draw && mode == kPrimitiveQuads)
    {
        const void* indices = nullptr;
        BindElementBuffer(GetQuadIndexBuffer(n / 4, &indices));
        m_GL.DrawElements(GL_TRIANGLES, n / 4 * 6, GL_UNSIGNED_SHORT, indices);
        primitives = n / 2;
    }
    else if (draw)
    {
        BindElementBuffer(0);
        const GLenum glMode = mode == kPrimitiveTriangles ? GL_TRIANGLES
                              : mode == kPrimitiveLines   ? GL_LINES
                                                          : GL_TRIANGLE_STRIP;
        m_GL.DrawArrays(glMode, 0, n);
        primitives = mode == kPrimitiveTriangles ? n / 3 : mode == kPrimitiveLines ? n / 2 : n - 2;
    }
    if (draw)
        CountDraw(primitives, n);
    MarkGLBufferUsed(vertexBuffer);
    FreeGLBuffer(vertexBuffer);
    BindArrayBuffer(0);
    BindElementBuffer(0);
    DisableAllVertexAttribs();
    list.clear();
}

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    if (!IsGLES30())
    {
        // The back buffer is bound, and cleared, by the frame's first draw, clear or read.
        PendBackBufferGLES20();
        return;
    }
    if (!m_Caps.clearHint)
        return;
    // Tile-based GPUs would load the last frame's contents; a full clear tells them not to. The
    // clear covers the largest surface this platform makes, whatever viewport and scissor are set,
    // and both are put back afterwards.
    if (m_Targets.active != m_Targets.backBuffer)
        MakeBackBufferActive();
    const bool scissor = m_State.scissorEnabled == 1;
    if (scissor)
        m_GL.Disable(GL_SCISSOR_TEST);
    m_GL.Viewport(0, 0, 4096, 4096);
    static const float kBlack[4] = {0, 0, 0, 1};
    Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, kBlack, 1.0f, 0);
    m_GL.Viewport(m_State.viewport[0], m_State.viewport[1], m_State.viewport[2], m_State.viewport[3]);
    if (scissor)
        m_GL.Enable(GL_SCISSOR_TEST);
}

void GfxDeviceGLES::EndFrame()
{
    // OpenGL ES 2.0: the back buffer's depth is not kept past the frame.
    const FramebufferRecordGLES* active = m_Targets.active;
    if (!IsGLES30() && active && m_Targets.backBuffer && active->key.depth == m_Targets.backBuffer->key.depth)
        DiscardFramebufferGLES20(GL_FRAMEBUFFER, active->name, false, true);
    if (IsGLES30())
    {
        // Idle buffers may be deleted, and their names come back for new ones.
        GetBufferPool().AdvanceFrame();
        ForgetAttribPointers();
        m_BoundArrayBuffer = m_BoundElementBuffer = 0xFFFFFFFFu;
    }
    m_InsideFrame = false;
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    if (!MakeMainContextCurrentGLES())
        ErrorString("The OpenGL ES context could not be made current on this thread");
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    ClearCurrentContextGLES();
}
