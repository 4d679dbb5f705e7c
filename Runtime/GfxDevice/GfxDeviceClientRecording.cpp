// Display-list recording on the threaded device front end: BeginRecording and EndRecording,
// the client's state after a list ran, and the recording forms of the state setters, which
// resolve their values from a sheet and register the changing ones as patches.

#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ThreadedDisplayList.h"

#include <algorithm>
#include <cstring>

ShaderPropertyPatches* GfxDeviceClient::RecordingPatches()
{
    return m_RecordingDepth > 0 ? &m_CurrentContext->m_Patches : nullptr;
}

bool GfxDeviceClient::BeginRecording()
{
    if (m_RecordingDepth >= m_RecordingLevels)
        return false;
    DisplayListContext& next = m_Contexts[++m_RecordingDepth];
    m_IsRecording = true;
    std::memcpy(next.m_StageActive, m_CurrentContext->m_StageActive, sizeof(next.m_StageActive));
    next.m_ProgramsSet = false;
    m_CurrentContext = &next;
    m_CurrentQueue = next.queue;
    m_Serialize = true;
    return true;
}

bool GfxDeviceClient::EndRecording(ThreadedDisplayList** outList)
{
    if (m_RecordingDepth == 0)
    {
        *outList = nullptr;
        return false;
    }
    WriteCommand(kGfxCmd_DisplayListEnd);
    DisplayListContext& context = *m_CurrentContext;
    const bool invalid = context.m_InvalidForRecording;
    auto* list =
        new ThreadedDisplayList(context.queue->GetBuffer(), context.queue->GetAllocatedSize(), context);
    context.queue->ResetGrowable();
    context.m_InvalidForRecording = false;
    context.m_ProgramsSet = false;
    std::fill(context.m_StageActive, context.m_StageActive + kShaderTypeCount, false);
    context.m_FogPatchPosition = -1;
    context.m_CalledLists.clear();
    context.m_Patches.Clear();
    context.m_CalledTexturePatches.clear();
    --m_RecordingDepth;
    m_IsRecording = m_RecordingDepth != 0;
    m_Serialize = m_RecordingDepth != 0 || (m_Threaded && m_ThreadOwnershipCount == 0);
    m_CurrentContext = &m_Contexts[m_RecordingDepth];
    m_CurrentQueue = m_CurrentContext->queue;
    list->Call();
    if (invalid)
    {
        list->Release();
        *outList = nullptr;
        return false;
    }
    *outList = list;
    return true;
}

void GfxDeviceClient::AfterDisplayListCall(int32_t fogOffset, const uint8_t* fogRecord,
                                           const bool* stageActive)
{
    if (fogOffset == -2)
        m_FogParams.mode = 0;
    else if (fogOffset >= 0 && fogRecord != nullptr)
        std::memcpy(&m_FogParams, fogRecord + fogOffset, sizeof(m_FogParams));
    if (stageActive != nullptr)
        std::memcpy(m_CurrentContext->m_StageActive, stageActive, sizeof(m_CurrentContext->m_StageActive));
}

void GfxDeviceClient::RecordSetBlendState(const DeviceBlendState* state, const ShaderLab::FloatVal& alphaRef,
                                          const ShaderLab::PropertySheet* props)
{
    if (m_RecordingDepth == 0)
    {
        float value = 0.0f;
        ResolveFloatWithPatch(nullptr, alphaRef, &value, nullptr, props);
        return SetBlendState(state, value);
    }
    WriteCommand(kGfxCmd_SetBlendState);
    WritePointer(state);
    if (auto* value = Reserve<float>(4))
        ResolveFloatWithPatch(RecordingPatches(), alphaRef, value, m_CurrentQueue->GetBuffer(), props);
}

void GfxDeviceClient::RecordSetMaterial(const ShaderLab::VectorVal& ambient,
                                        const ShaderLab::VectorVal& diffuse,
                                        const ShaderLab::VectorVal& specular,
                                        const ShaderLab::VectorVal& emissive,
                                        const ShaderLab::FloatVal& shininess,
                                        const ShaderLab::PropertySheet* props)
{
    GfxCmdMaterial local;
    GfxCmdMaterial* record = RecordTarget(kGfxCmd_SetMaterial, local);
    if (record == nullptr)
        return;
    ShaderPropertyPatches* patches = RecordingPatches();
    const uint8_t* start = patches != nullptr ? m_CurrentQueue->GetBuffer() : nullptr;
    ResolveColorWithPatch(patches, ambient, record->ambient, start, props);
    ResolveColorWithPatch(patches, diffuse, record->diffuse, start, props);
    ResolveColorWithPatch(patches, specular, record->specular, start, props);
    ResolveColorWithPatch(patches, emissive, record->emission, start, props);
    ResolveFloatWithPatch(patches, shininess, &record->shininess, start, props);
    if (m_RecordingDepth == 0)
        SetMaterial(local.ambient, local.diffuse, local.specular, local.emission, local.shininess);
}

void GfxDeviceClient::RecordSetColor(const ShaderLab::VectorVal& color, const ShaderLab::PropertySheet* props)
{
    if (m_RecordingDepth == 0)
    {
        float value[4];
        ResolveColorWithPatch(nullptr, color, value, nullptr, props);
        return SetColor(value);
    }
    WriteCommand(kGfxCmd_SetColor);
    if (auto* record = Reserve<GfxCmdColor>(4))
        ResolveColorWithPatch(RecordingPatches(), color, record->c, m_CurrentQueue->GetBuffer(), props);
}

void GfxDeviceClient::RecordEnableFog(int fogMode, const ShaderLab::VectorVal& fogColor, float fogDensity,
                                      const ShaderLab::FloatVal& fogStart, const ShaderLab::FloatVal& fogEnd,
                                      const ShaderLab::PropertySheet* props)
{
    GfxFogParams local;
    GfxFogParams* fog = RecordTarget(kGfxCmd_EnableFog, local);
    if (fog == nullptr)
        return;
    if (fog != &local)
        m_CurrentContext->m_FogPatchPosition =
            static_cast<int32_t>(reinterpret_cast<uint8_t*>(fog) - m_CurrentQueue->GetBuffer());
    ShaderPropertyPatches* patches = RecordingPatches();
    const uint8_t* start = patches != nullptr ? m_CurrentQueue->GetBuffer() : nullptr;
    fog->mode = fogMode;
    ResolveColorWithPatch(patches, fogColor, fog->color, start, props);
    fog->density = fogDensity;
    ResolveFloatWithPatch(patches, fogStart, &fog->start, start, props);
    ResolveFloatWithPatch(patches, fogEnd, &fog->end, start, props);
    if (m_RecordingDepth == 0)
        return EnableFog(local);
    m_FogParams = *fog;
}
