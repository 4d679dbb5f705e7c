#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceStartup.h"
#include "base/Utilities/StartupDriver.h"

#include "Runtime/GfxDevice/GfxRenderStateDescriptors.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{
struct Floats
{
    const float* values;
    int count;
};

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

GfxDevice* CreateRecordingDevice(int renderer, bool)
{
    RecordingGfxDevice::Caps caps;
    caps.renderer = renderer;
    caps.glConventions = renderer != kGfxRendererMetal;
    return new RecordingGfxDevice(caps);
}
} // namespace

namespace
{
// A float as a stream prints it by default (six significant digits, "%g"), appended.
void AppendFloat(std::string& out, float value)
{
    // As a stream prints a NaN; libc++'s to_chars writes a negative one "-nan(ind)".
    if (std::isnan(value))
    {
        out += std::signbit(value) ? "-nan" : "nan";
        return;
    }
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::general, 6);
    out.append(text, written.ptr);
}

void AppendInteger(std::string& out, long long value)
{
    char text[24];
    const std::to_chars_result written = std::to_chars(text, text + sizeof(text), value);
    out.append(text, written.ptr);
}
} // namespace

std::string FormatGfxArgument(float value)
{
    std::string out;
    AppendFloat(out, value);
    return out;
}

namespace
{
class ArgumentWriter
{
public:
    ArgumentWriter(std::string& out, const std::vector<std::unique_ptr<RecordedStateObject>>& handles)
        : m_Out(out), m_Handles(handles)
    {
    }

    void Write(bool value) { m_Out += value ? "true" : "false"; }
    void Write(float value) { AppendFloat(m_Out, value); }
    void Write(const char* text)
    {
        m_Out += '"';
        m_Out += text ? text : "";
        m_Out += '"';
    }
    void Write(const std::string& text) { Write(text.c_str()); }
    void Write(const Floats& floats)
    {
        m_Out += '[';
        for (int i = 0; i < floats.count; ++i)
        {
            if (i)
                m_Out += ' ';
            AppendFloat(m_Out, floats.values ? floats.values[i] : 0.0f);
        }
        m_Out += ']';
    }
    template <class T> void Write(T* pointer)
    {
        if (!pointer)
        {
            m_Out += "null";
            return;
        }
        for (size_t i = 0; i < m_Handles.size(); ++i)
        {
            if (static_cast<const void*>(m_Handles[i].get()) == static_cast<const void*>(pointer))
            {
                m_Out += '#';
                AppendInteger(m_Out, m_Handles[i]->ordinal);
                return;
            }
        }
        m_Out += "ptr";
    }
    template <class T> std::enable_if_t<std::is_integral_v<T>> Write(T value)
    {
        AppendInteger(m_Out, static_cast<long long>(value));
    }

private:
    std::string& m_Out;
    const std::vector<std::unique_ptr<RecordedStateObject>>& m_Handles;
};
} // namespace

template <class... Args> void RecordingGfxDevice::Record(const char* name, const Args&... args)
{
    std::string& out = m_LineScratch;
    out.assign(name);
    out += '(';
    ArgumentWriter writer(out, m_Handles);
    [[maybe_unused]] bool first = true;
    (
        [&](const auto& argument)
        {
            if (!first)
                out += ',';
            first = false;
            writer.Write(argument);
        }(args),
        ...);
    out += ')';
    m_Log.emplace_back(out);
}

void RecordingVBO::UpdateVertexData(const VertexBufferData& data)
{
    std::memcpy(m_Streams, data.streams, sizeof(m_Streams));
    CopyAllStreams(data);
    m_Device.AddLine("VBO.UpdateVertexData(" + std::to_string(data.vertexCount) + ")");
}

void RecordingVBO::UpdateIndexData(const IndexBufferData& data)
{
    m_Indices.assign(data.indices, data.indices + data.count);
    m_Device.AddLine("VBO.UpdateIndexData(" + std::to_string(data.count) + ")");
}

void RecordingVBO::DrawVBO(const VertexChannelMap&, int firstIndexByte, int indexCount, int topology,
                           int firstVertex, int vertexCount)
{
    m_Device.AddLine("VBO.DrawVBO(" + std::to_string(firstIndexByte) + "," + std::to_string(indexCount) +
                     "," + std::to_string(topology) + "," + std::to_string(firstVertex) + "," +
                     std::to_string(vertexCount) + ")");
}

void RecordingVBO::DrawCustomIndexed(const VertexChannelMap&, const uint16_t* indices, int indexCount,
                                     int topology, int vertexRangeBegin, int vertexRangeEnd,
                                     int drawVertexCount)
{
    std::string line = "VBO.DrawCustomIndexed([";
    for (int i = 0; i < indexCount; ++i)
        line += (i ? " " : "") + std::to_string(indices[i]);
    line += "]," + std::to_string(topology) + "," + std::to_string(vertexRangeBegin) + "," +
            std::to_string(vertexRangeEnd) + "," + std::to_string(drawVertexCount) + ")";
    m_Device.AddLine(line);
}

void RecordingVBO::MarkBuffersLost()
{
    m_Lost = true;
    m_Device.AddLine("VBO.MarkBuffersLost()");
}

void RecordingVBO::Recreate()
{
    m_Lost = false;
    m_Device.AddLine("VBO.Recreate()");
}

bool RecordingDynamicVBO::GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode,
                                   void** outVertices, uint16_t** outIndices)
{
    m_Device.AddLine("DynamicVBO.GetChunk(" + std::to_string(channelMask) + "," +
                     std::to_string(maxVertices) + "," + std::to_string(maxIndices) + "," +
                     std::to_string(renderMode) + ")");
    if (!m_ChunkAvailable)
        return false;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastRenderMode = renderMode;
    m_VertexStride = GetDefaultVertexStride(static_cast<uint32_t>(channelMask));
    m_Vertices.assign(static_cast<size_t>(maxVertices) * m_VertexStride, 0);
    m_Indices.assign(static_cast<size_t>(maxIndices), 0);
    m_LendedChunk = true;
    *outVertices = m_Vertices.data();
    *outIndices = m_Indices.data();
    return true;
}

void RecordingDynamicVBO::ReleaseChunk(int vertexCount, int indexCount)
{
    m_Device.AddLine("DynamicVBO.ReleaseChunk(" + std::to_string(vertexCount) + "," +
                     std::to_string(indexCount) + ")");
    m_LastChunkVertices = vertexCount;
    m_LastChunkIndices = indexCount;
    m_Vertices.resize(static_cast<size_t>(vertexCount) * m_VertexStride);
    m_Indices.resize(static_cast<size_t>(indexCount));
    m_LendedChunk = false;
}

void RecordingDynamicVBO::DrawChunk(const VertexChannelMap&)
{
    std::string line = "DynamicVBO.DrawChunk([";
    for (size_t i = 0; i < m_Indices.size(); ++i)
        line += (i ? " " : "") + std::to_string(m_Indices[i]);
    m_Device.AddLine(line + "])");
}

void RecordingDynamicVBO::Recreate()
{
    m_Device.AddLine("DynamicVBO.Recreate()");
}

RecordingGfxDevice::RecordingGfxDevice(const Caps& caps) : m_Caps(caps)
{
    std::memcpy(m_World, kIdentity, sizeof(m_World));
    std::memcpy(m_View, kIdentity, sizeof(m_View));
    std::memcpy(m_Projection, kIdentity, sizeof(m_Projection));
    m_Renderer = caps.renderer;
    m_UsesOpenGLTextureCoords = caps.glConventions;
    m_UsesHalfTexelOffset = false;
    m_BackBufferDepthFormat = caps.backBufferDepthFormat;
    GraphicsCaps& graphicsCaps = GetGraphicsCaps();
    graphicsCaps.maxLights = caps.maxLights;
    graphicsCaps.maxRenderTextureSize = caps.maxRenderTextureSize;
    graphicsCaps.has3DTexture = caps.has3DTexture;
    graphicsCaps.npot = caps.npot;
    graphicsCaps.unsupportedTextureFormats = caps.unsupportedTextureFormats;
    ResetDeviceState();
    InvalidateState();
}

RecordingGfxDevice::~RecordingGfxDevice() = default;

std::vector<std::string> RecordingGfxDevice::Calls(const std::string& name) const
{
    std::vector<std::string> calls;
    for (const std::string& line : m_Log)
    {
        if (line.compare(0, name.size() + 1, name + "(") == 0)
            calls.push_back(line);
    }
    return calls;
}

void* RecordingGfxDevice::NewHandle()
{
    m_Handles.push_back(
        std::make_unique<RecordedStateObject>(RecordedStateObject{static_cast<int>(m_Handles.size()) + 1}));
    return m_Handles.back().get();
}

RenderSurfaceBase* RecordingGfxDevice::NewSurface(TextureID texture, int width, int height, int samples,
                                                  int flags, bool color)
{
    m_Surfaces.push_back(std::make_unique<RenderSurfaceBase>());
    RenderSurfaceBase* surface = m_Surfaces.back().get();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->flags = static_cast<uint32_t>(flags);
    surface->colorSurface = color ? 1 : 0;
    return surface;
}

void RecordingGfxDevice::InvalidateState()
{
    m_FogParams.mode = -1;
    Record("InvalidateState");
}

void RecordingGfxDevice::Clear(int clearFlags, const float color[4], float depth, int stencil)
{
    Record("Clear", clearFlags, Floats{color, 4}, depth, stencil);
}

DeviceBlendState* RecordingGfxDevice::CreateBlendState(const BlendDescriptor&)
{
    auto* handle = static_cast<DeviceBlendState*>(NewHandle());
    Record("CreateBlendState", handle);
    return handle;
}

DeviceDepthState* RecordingGfxDevice::CreateDepthState(const DepthDescriptor& state)
{
    auto* handle = static_cast<DeviceDepthState*>(NewHandle());
    Record("CreateDepthState", handle, static_cast<int>(state.depthWrite), state.depthFunc);
    return handle;
}

DeviceStencilState* RecordingGfxDevice::CreateStencilState(const StencilDescriptor& state)
{
    auto* handle = static_cast<DeviceStencilState*>(NewHandle());
    // On, read and write masks, then front compare, pass, fail and depth-fail operations.
    Record("CreateStencilState", handle, static_cast<int>(state.stencilEnable),
           static_cast<int>(state.readMask), static_cast<int>(state.writeMask), state.stencilFuncFront,
           state.stencilPassOpFront, state.stencilFailOpFront, state.stencilZFailOpFront);
    return handle;
}

DeviceRasterState* RecordingGfxDevice::CreateRasterState(const RasterDescriptor& state)
{
    auto* handle = static_cast<DeviceRasterState*>(NewHandle());
    Record("CreateRasterState", handle, state.cullMode);
    return handle;
}

void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    Record("SetBlendState", state, alphaRef);
}
void RecordingGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    Record("SetRasterState", state);
}
void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    Record("SetDepthState", state);
}
void RecordingGfxDevice::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    Record("SetStencilState", state, stencilRef);
}
void RecordingGfxDevice::SetSRGBWrite(bool enable)
{
    Record("SetSRGBWrite", enable);
}
bool RecordingGfxDevice::GetSRGBWrite()
{
    return false;
}
void RecordingGfxDevice::SetUserBackfaceMode(bool enable)
{
    Record("SetUserBackfaceMode", enable);
}
void RecordingGfxDevice::SetWireframe(bool wire)
{
    m_Wireframe = wire;
    Record("SetWireframe", wire);
}

void RecordingGfxDevice::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World, matrix, sizeof(m_World));
    Record("SetWorldMatrix", Floats{matrix, 16});
}
void RecordingGfxDevice::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_View, matrix, sizeof(m_View));
    std::memcpy(m_BuiltinParamValues.GetMatrix(kShaderMatView), matrix, sizeof(m_View));
    Record("SetViewMatrix", Floats{matrix, 16});
}
void RecordingGfxDevice::SetProjectionMatrix(const float matrix[16])
{
    std::memcpy(m_Projection, matrix, sizeof(m_Projection));
    std::memcpy(m_BuiltinParamValues.GetMatrix(kShaderMatProj), matrix, sizeof(m_Projection));
    Record("SetProjectionMatrix", Floats{matrix, 16});
}
void RecordingGfxDevice::GetModelViewMatrix(float out[16]) const
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m_View[k * 4 + r] * m_World[c * 4 + k];
            out[c * 4 + r] = sum;
        }
}
void RecordingGfxDevice::SetWorldTransformType(int scaleKind, bool oddNegativeScale)
{
    Record("SetWorldTransformType", scaleKind, oddNegativeScale);
}

void RecordingGfxDevice::SetFFLighting(bool on, bool separateSpecular, int colorMaterial)
{
    Record("SetFFLighting", on, separateSpecular, colorMaterial);
}
void RecordingGfxDevice::SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                                     const float emissive[4], float shininess)
{
    Record("SetMaterial", Floats{ambient, 4}, Floats{diffuse, 4}, Floats{specular, 4}, Floats{emissive, 4},
           shininess);
}
void RecordingGfxDevice::SetColor(const float color[4])
{
    Record("SetColor", Floats{color, 4});
}
void RecordingGfxDevice::SetViewport(int x, int y, int width, int height)
{
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    Record("SetViewport", x, y, width, height);
}
void RecordingGfxDevice::GetViewport(int out[4]) const
{
    std::memcpy(out, m_Viewport, sizeof(m_Viewport));
}
void RecordingGfxDevice::SetScissorRect(int x, int y, int width, int height)
{
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = width;
    m_Scissor[3] = height;
    m_ScissorEnabled = true;
    Record("SetScissorRect", x, y, width, height);
}
void RecordingGfxDevice::DisableScissor()
{
    m_ScissorEnabled = false;
    Record("DisableScissor");
}
void RecordingGfxDevice::GetScissorRect(int out[4]) const
{
    std::memcpy(out, m_Scissor, sizeof(m_Scissor));
}
TextureCombinersHandle* RecordingGfxDevice::CreateTextureCombiners(int count, const ShaderLab::TextureStage*,
                                                                   const ShaderLab::PropertySheet*,
                                                                   bool hasVertexColorOrLighting,
                                                                   bool usesAddSpecular)
{
    auto* handle = static_cast<TextureCombinersHandle*>(NewHandle());
    Record("CreateTextureCombiners", count, hasVertexColorOrLighting, usesAddSpecular, handle);
    return handle;
}
void RecordingGfxDevice::DeleteTextureCombiners(TextureCombinersHandle*& combiners)
{
    Record("DeleteTextureCombiners", combiners);
    combiners = nullptr;
}
void RecordingGfxDevice::SetTextureCombiners(TextureCombinersHandle* combiners,
                                             const ShaderLab::PropertySheet*)
{
    Record("SetTextureCombiners", combiners);
}
void RecordingGfxDevice::SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture,
                                    int dimension, float bias)
{
    Record("SetTexture", shaderType, unit, samplerUnit, texture, dimension, bias);
}
void RecordingGfxDevice::SetTextureParams(TextureID texture, int dimension, int filter, int wrap,
                                          int anisoLevel, bool hasMipMap, int colorSpace)
{
    Record("SetTextureParams", texture, dimension, filter, wrap, anisoLevel, hasMipMap, colorSpace);
}
void RecordingGfxDevice::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                             const float matrix[16])
{
    Record("SetTextureTransform", unit, dimension, texGen, identity, Floats{matrix, 16});
}
void RecordingGfxDevice::SetTextureName(TextureID texture, const char* name)
{
    Record("SetTextureName", texture, name);
}

bool RecordingGfxDevice::IsShaderActive(int shaderType) const
{
    return shaderType >= 0 && shaderType < kShaderTypeCount && m_ShaderActive[shaderType];
}
void RecordingGfxDevice::DestroySubProgram(ShaderLab::SubProgram* subprogram)
{
    Record("DestroySubProgram", subprogram);
    delete subprogram;
}

void RecordingGfxDevice::DisableLights(int startLight)
{
    Record("DisableLights", startLight);
    for (int i = std::min(startLight, m_Caps.maxLights); i < m_Caps.maxLights; ++i)
        ClearLightVectors(m_BuiltinParamValues, i);
}
void RecordingGfxDevice::SetLight(int light, const GfxVertexLight& data)
{
    Record("SetLight", light, data.type, data.spotAngle);
    if (light >= 0 && light < m_Caps.maxLights)
        SetupLightVectors(m_BuiltinParamValues, light, data);
}
void RecordingGfxDevice::SetAmbient(const float ambient[4])
{
    Record("SetAmbient", Floats{ambient, 4});
}
void RecordingGfxDevice::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
    Record("EnableFog", fog.mode, Floats{fog.color, 4}, fog.density, fog.start, fog.end);
}
void RecordingGfxDevice::DisableFog()
{
    m_FogParams.mode = 0;
    Record("DisableFog");
}

VBO* RecordingGfxDevice::CreateVBO()
{
    auto* vbo = new RecordingVBO(*this);
    RegisterVBO(vbo);
    Record("CreateVBO");
    return vbo;
}
void RecordingGfxDevice::DeleteVBO(VBO* vbo)
{
    Record("DeleteVBO");
    if (!vbo)
        return;
    UnregisterVBO(vbo);
    delete vbo;
}
DynamicVBO& RecordingGfxDevice::GetDynamicVBO()
{
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<RecordingDynamicVBO>(*this);
    return *m_DynamicVBO;
}
namespace
{
const RecordedStateObject* SkinHandle(GPUSkinningInfo* info)
{
    return info != nullptr ? static_cast<RecordingGPUSkinningInfo*>(info)->m_Handle : nullptr;
}
} // namespace

GPUSkinningInfo* RecordingGfxDevice::CreateGPUSkinningInfo()
{
    if (!m_Caps.canSkinOnGPU)
    {
        Record("CreateGPUSkinningInfo", static_cast<void*>(nullptr));
        return nullptr;
    }
    m_SkinningInfos.push_back(
        std::make_unique<RecordingGPUSkinningInfo>(static_cast<RecordedStateObject*>(NewHandle())));
    GPUSkinningInfo* info = m_SkinningInfos.back().get();
    Record("CreateGPUSkinningInfo", SkinHandle(info));
    return info;
}
void RecordingGfxDevice::DeleteGPUSkinningInfo(GPUSkinningInfo* info)
{
    Record("DeleteGPUSkinningInfo", SkinHandle(info));
    std::erase_if(m_SkinningInfos, [info](const auto& owned) { return owned.get() == info; });
}
void RecordingGfxDevice::SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame)
{
    Record("SkinOnGPU", SkinHandle(info), lastThisFrame);
}
void RecordingGfxDevice::UpdateSkinSourceData(GPUSkinningInfo* info, const void*, const void*, bool dirty)
{
    Record("UpdateSkinSourceData", SkinHandle(info), dirty);
}
void RecordingGfxDevice::UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float*)
{
    Record("UpdateSkinBonePoses", SkinHandle(info), boneCount);
}

RenderSurfaceBase* RecordingGfxDevice::CreateRenderColorSurface(TextureID texture, int width, int height,
                                                                int samples, int depth, int dimension,
                                                                int format, int createFlags)
{
    RenderSurfaceBase* surface = NewSurface(texture, width, height, samples, createFlags, true);
    Record("CreateRenderColorSurface", texture, width, height, samples, depth, dimension, format, createFlags,
           surface);
    return surface;
}
RenderSurfaceBase* RecordingGfxDevice::CreateRenderDepthSurface(TextureID texture, int width, int height,
                                                                int samples, int dimension, int depthFormat,
                                                                int createFlags)
{
    RenderSurfaceBase* surface = NewSurface(texture, width, height, samples, createFlags, false);
    Record("CreateRenderDepthSurface", texture, width, height, samples, dimension, depthFormat, createFlags,
           surface);
    return surface;
}
void RecordingGfxDevice::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    Record("DestroyRenderSurface", surface);
    surface = nullptr;
}
void RecordingGfxDevice::SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                          int mipLevel, int face)
{
    m_ActiveColor = count > 0 ? colors[0] : nullptr;
    m_ActiveDepth = depth;
    m_Stats.m_Frame.renderTargetChanges += 1;
    Record("SetRenderTargets", count, m_ActiveColor, depth, mipLevel, face);
}
void RecordingGfxDevice::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    Record("ResolveColorSurface", source, destination);
}
void RecordingGfxDevice::DiscardContents(RenderSurfaceBase*& surface)
{
    Record("DiscardContents", surface);
}
RenderSurfaceBase* RecordingGfxDevice::GetActiveRenderColorSurface(int index)
{
    return index == 0 ? m_ActiveColor : nullptr;
}
RenderSurfaceBase* RecordingGfxDevice::GetActiveRenderDepthSurface()
{
    return m_ActiveDepth;
}

void RecordingGfxDevice::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                                         int width, int height, int format, int mipCount, int uploadFlags,
                                         int skipMipLevels, int lightmapFormat, int colorSpace)
{
    KeepTextureData(texture, data, dataSize);
    Record("UploadTexture2D", texture, dimension, dataSize, width, height, format, mipCount, uploadFlags,
           skipMipLevels, lightmapFormat, colorSpace);
}
void RecordingGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t*, int dataSize, int mipLevel,
                                                int x, int y, int width, int height, int format,
                                                int colorSpace)
{
    Record("UploadTextureSubData2D", texture, dataSize, mipLevel, x, y, width, height, format, colorSpace);
}
void RecordingGfxDevice::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize,
                                           int faceDataSize, int size, int format, int mipCount,
                                           int uploadFlags, int colorSpace)
{
    KeepTextureData(texture, data, dataSize);
    Record("UploadTextureCube", texture, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
           colorSpace);
}
void RecordingGfxDevice::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width,
                                         int height, int depth, int format, int mipCount, int uploadFlags)
{
    KeepTextureData(texture, data, dataSize);
    Record("UploadTexture3D", texture, dataSize, width, height, depth, format, mipCount, uploadFlags);
}
void RecordingGfxDevice::KeepTextureData(TextureID texture, const uint8_t* data, int dataSize)
{
    std::vector<uint8_t>& kept = m_TextureData[texture];
    if (data != nullptr && dataSize > 0)
        kept.assign(data, data + dataSize);
    else
        kept.clear();
}
void RecordingGfxDevice::DeleteTexture(TextureID texture)
{
    m_TextureData.erase(texture);
    TextureIdMap::Unregister(texture);
    Record("DeleteTexture", texture);
}

void RecordingGfxDevice::BeginFrame()
{
    m_InsideFrame = true;
    Record("BeginFrame");
}
void RecordingGfxDevice::EndFrame()
{
    m_InsideFrame = false;
    Record("EndFrame");
}
void RecordingGfxDevice::PresentBackBuffer()
{
    Record("PresentBackBuffer");
}
void RecordingGfxDevice::FinishRendering()
{
    Record("FinishRendering");
}

void RecordingGfxDevice::ImmediateVertex(float x, float y, float z)
{
    m_ImmediateVertices.insert(m_ImmediateVertices.end(), {x, y, z});
}
void RecordingGfxDevice::ImmediateNormal(float x, float y, float z)
{
    Record("ImmediateNormal", x, y, z);
}
void RecordingGfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    Record("ImmediateColor", r, g, b, a);
}
void RecordingGfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    Record("ImmediateTexCoordAll", x, y, z);
}
void RecordingGfxDevice::ImmediateTexCoord(int unit, float x, float y, float z)
{
    Record("ImmediateTexCoord", unit, x, y, z);
}
int RecordingGfxDevice::InsertCPUFence()
{
    if (!m_CountsFences)
        return GfxDevice::InsertCPUFence();
    m_FenceLogPositions.push_back(m_Log.size());
    return static_cast<int>(m_FenceLogPositions.size());
}

int RecordingGfxDevice::GetNextCPUFence()
{
    if (!m_CountsFences)
        return GfxDevice::GetNextCPUFence();
    return static_cast<int>(m_FenceLogPositions.size()) + 1;
}

void RecordingGfxDevice::WaitOnCPUFence(int fence)
{
    if (!m_CountsFences)
        return;
    m_WaitedFences.push_back(fence);
}

void RecordingGfxDevice::ImmediateBegin(int topology)
{
    m_ImmediateVertices.clear();
    Record("ImmediateBegin", topology);
}
void RecordingGfxDevice::ImmediateEnd()
{
    Record("ImmediateEnd", static_cast<int>(m_ImmediateVertices.size() / 3));
}
bool RecordingGfxDevice::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    Record("CaptureScreenshot", left, bottom, width, height);
    if (!m_CaptureSucceeds || rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    for (size_t pixel = 0; pixel < size_t(width) * size_t(height); ++pixel)
        std::copy(m_CaptureColor, m_CaptureColor + 4, rgba32 + pixel * 4);
    return true;
}
bool RecordingGfxDevice::ReadbackImage(ImageReference&, int left, int bottom, int width, int height,
                                       int destX, int destY)
{
    Record("ReadbackImage", left, bottom, width, height, destX, destY);
    return false;
}
void RecordingGfxDevice::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x,
                                               int y, int width, int height)
{
    Record("GrabIntoRenderTexture", color, depth, x, y, width, height);
}
void RecordingGfxDevice::BeforeDrawCall(bool immediateMode)
{
    Record("BeforeDrawCall", immediateMode);
}

void RecordingGfxDevice::ReleaseResources()
{
    Record("ReleaseResources");
    MarkAllVBOsLost();
}

void RecordingGfxDevice::SetTextureCombinersThreadable(TextureCombinersHandle* combiners,
                                                       const ShaderLab::TextureBinding*, const float (*)[4])
{
    Record("SetTextureCombinersThreadable", combiners);
}

void RecordingGfxDevice::SetShadersThreadable(void*, GpuProgram* programs[kShaderTypeCount],
                                              const GpuProgramParameters* params[kShaderTypeCount],
                                              const uint8_t* paramsBuffer[kShaderTypeCount])
{
    std::string line = "SetShadersThreadable(";
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        m_LastPrograms[stage] = programs[stage];
        m_LastShaderParams[stage] = params[stage];
        m_ShaderActive[stage] = programs[stage] != nullptr;
        const int size = params[stage] ? params[stage]->GetValuesSize() : 0;
        if (paramsBuffer[stage])
            m_LastShaderValues[stage].assign(paramsBuffer[stage], paramsBuffer[stage] + size);
        else
            m_LastShaderValues[stage].clear();
        line += (stage ? "," : "") + std::string(params[stage] ? "params" : "null") + ":" +
                std::string(paramsBuffer[stage] ? std::to_string(size) : "null");
    }
    m_Log.push_back(line + ")");
}

void RecordingGfxDevice::PrepareProgramForFog(ShaderLab::SubProgram*, int fogMode)
{
    Record("PrepareProgramForFog", fogMode);
}

void RegisterRecordingGfxDeviceFactories()
{
    for (int renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES30, kGfxRendererMetal})
        RegisterGfxDeviceFactory(renderer, &CreateRecordingDevice);
}

namespace
{
int s_StartupRenderer = kGfxRendererOpenGLES20;

void StartRecordingDeviceChoice()
{
    RegisterRecordingGfxDeviceFactories();
    SetSelectedRenderingAPI(s_StartupRenderer == kGfxRendererOpenGLES30 ? 3
                            : s_StartupRenderer == kGfxRendererMetal    ? 4
                                                                        : 2);
}

void StopRecordingDeviceChoice()
{
    SetSelectedRenderingAPI(0);
}
} // namespace

void RegisterRecordingGfxDeviceStartup(int renderer)
{
    s_StartupRenderer = renderer;
    StartupDriver::Register(StartupLevel::Graphics, "recording device", &StartRecordingDeviceChoice,
                            &StopRecordingDeviceChoice);
    RegisterGfxDeviceStartup();
}

RecordingGfxDevice* GetStartedRecordingGfxDevice()
{
    return IsGfxDevicePresent() ? dynamic_cast<RecordingGfxDevice*>(&GetGfxDevice()) : nullptr;
}
