#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/GfxDevice/GfxDeviceBatchState.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
void ToggleSign(float& value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    bits ^= 0x80000000u;
    std::memcpy(&value, &bits, sizeof(bits));
}
} // namespace

GraphicsCaps& GetGraphicsCaps()
{
    return Zemra::RunningGfxDeviceState("GetGraphicsCaps").caps;
}

void GraphicsCaps::UpdateHighEndFlag()
{
    const bool enoughMemory = videoMemoryMB >= 450.0f || videoMemoryMB <= 0.0f;
    hasHighEndGfx = shaderLevel >= 30 && hasRenderToTexture && enoughMemory;
}

std::string GraphicsCaps::CheckGPUSupported() const
{
    if (shaderLevel < 20)
        return FormatString(
            "the device's shader level is %d; the player needs programmable shaders of level 20 "
            "(OpenGL ES 2.0) or above",
            shaderLevel);
    return std::string();
}

GfxDevice::GfxDevice() : m_Batching(std::make_unique<GfxDeviceBatchState>())
{
    ResetDeviceState();
}

GfxDevice::~GfxDevice()
{
    if (m_VBOList)
    {
        while (m_VBOList->m_Next != m_VBOList)
            m_VBOList->m_Next->RemoveFromList();
        delete m_VBOList;
        m_VBOList = nullptr;
    }
    for (ShaderLab::TexEnv& slot : m_BuiltinParamValues.textures)
        slot.DetachFromTexture();
}

void GfxDevice::SetActiveRenderTextures(int count, RenderTexture* const* textures)
{
    count = std::clamp(count, 0, kMaxActiveRenderTextures);
    for (int i = 0; i < kMaxActiveRenderTextures; ++i)
        m_ActiveRenderTextures[i] = textures != nullptr && i < count ? textures[i] : nullptr;
    m_ActiveRenderTextureCount = count;
}

void GfxDevice::ResetDeviceState()
{
    m_Stats.ResetFrame();
    m_SavedStats.ResetFrame();
    m_InsideFrame = false;
    m_IsRecording = false;
    m_ModeValue = 0;
    SetActiveRenderTextures(1, nullptr);
    for (const BuiltinBinding*& bindings : m_StageBindings)
        bindings = m_DefaultBindings;
    if (!m_VBOList)
    {
        m_VBOList = new GfxListNode;
        m_VBOList->m_Prev = m_VBOList;
        m_VBOList->m_Next = m_VBOList;
    }
}

void GfxDevice::SetInvertProjectionMatrix(bool flip)
{
    if (flip == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = flip;
    m_BuiltinParamValues.GetVector(kShaderVecProjectionParams)[0] = flip ? -1.0f : 1.0f;
    float* projection = m_BuiltinParamValues.GetMatrix(kShaderMatProj);
    ToggleSign(projection[5]);
    ToggleSign(projection[13]);
}

void GfxDevice::ReportRecordingUnsupported()
{
    ErrorString("GfxDevice does not support recording");
}

void GfxDevice::RecordSetBlendState(const DeviceBlendState*, const ShaderLab::FloatVal&,
                                    const ShaderLab::PropertySheet*)
{
    ReportRecordingUnsupported();
}

void GfxDevice::RecordSetMaterial(const ShaderLab::VectorVal&, const ShaderLab::VectorVal&,
                                  const ShaderLab::VectorVal&, const ShaderLab::VectorVal&,
                                  const ShaderLab::FloatVal&, const ShaderLab::PropertySheet*)
{
    ReportRecordingUnsupported();
}

void GfxDevice::RecordSetColor(const ShaderLab::VectorVal&, const ShaderLab::PropertySheet*)
{
    ReportRecordingUnsupported();
}

void GfxDevice::RecordEnableFog(int, const ShaderLab::VectorVal&, float, const ShaderLab::FloatVal&,
                                const ShaderLab::FloatVal&, const ShaderLab::PropertySheet*)
{
    ReportRecordingUnsupported();
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], int transformType)
{
    SetWorldMatrix(matrix);
    SetWorldTransformType(transformType & 3, ((transformType >> 2) & 1) != 0);
}

void GfxDevice::SetInverseScale(float invScale)
{
    float* scale = m_BuiltinParamValues.scale;
    scale[0] = scale[1] = scale[2] = 0.0f;
    scale[3] = invScale;
}

void GfxDevice::SetMaterialProperties(const MaterialPropertyBlockData& block)
{
    (void)m_PropertyEntries.Assign(block.entries, block.entries + block.entryCount);
    (void)m_PropertyValues.Assign(block.values, block.values + block.valueCount);
}

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& source, GpuProgramCreationOutput& output)
{
    return CreateGpuProgramFromText(source, output);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::SetRenderTargetsWithFlags(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                          int mipLevel, int face, int)
{
    SetRenderTargets(count, colors, depth, mipLevel, face);
}

bool GfxDevice::IsRenderTargetSizeSupported(int width, int height, int, int)
{
    const int limit = GetGraphicsCaps().maxRenderTextureSize;
    return width <= limit && height <= limit;
}

TextureID GfxDevice::CreateTextureID()
{
    return static_cast<TextureID>(
        Zemra::GetGfxDeviceState()->textureIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1);
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeHandle)
{
    TextureIdMap::Register(texture, nativeHandle);
}

void GfxDevice::PresentFrame(const GfxPresentRecord*)
{
    PresentBackBuffer();
}

const GfxDeviceStats& GfxDevice::SaveFrameStats()
{
    GfxDeviceStats::CopyFrameCounters(m_SavedStats, m_Stats);
    GfxDeviceStats::CopyMemoryCounters(m_SavedStats, m_Stats);
    return m_SavedStats;
}

const GfxDeviceStats& GfxDevice::RestoreFrameStats()
{
    GfxDeviceStats::CopyFrameCounters(m_Stats, m_SavedStats);
    GfxDeviceStats::CopyMemoryCounters(m_Stats, m_SavedStats);
    return m_Stats;
}

uint32_t GfxDevice::GetNativeTextureID(TextureID texture)
{
    return static_cast<uint32_t>(TextureIdMap::Query(texture));
}

void GfxDevice::IssuePluginEvent(int eventID)
{
    InvokeRenderPluginEvent(eventID);
}

int GfxDevice::CreateResourceID()
{
    return Zemra::GetGfxDeviceState()->resourceIDCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::RegisterVBO(VBO* vbo)
{
    vbo->InsertAfter(*m_VBOList);
}

void GfxDevice::UnregisterVBO(VBO* vbo)
{
    if (vbo->IsInList())
        vbo->RemoveFromList();
}

void GfxDevice::MarkAllVBOsLost()
{
    for (GfxListNode* node = m_VBOList->m_Next; node != m_VBOList; node = node->m_Next)
        static_cast<VBO*>(node)->MarkBuffersLost();
}

void GfxDevice::RecreateAllVBOs()
{
    for (GfxListNode* node = m_VBOList->m_Next; node != m_VBOList; node = node->m_Next)
        static_cast<VBO*>(node)->Recreate();
    GetDynamicVBO().Recreate();
}

void GfxThreadableDevice::SetShadersMainThread(ShaderLab::SubProgram**, const ShaderLab::PropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}
