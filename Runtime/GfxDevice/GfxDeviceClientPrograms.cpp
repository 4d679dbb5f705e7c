// Programs and fixed-function texture combiners through the threaded device front end: their
// values are gathered here, on the calling thread where the property sheets live, and written
// straight into the queue (or, while a list is recorded, with patches for what may change).

#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"

#include <algorithm>
#include <atomic>

TextureCombinersHandle* GfxDeviceClient::CreateTextureCombiners(int count,
                                                                const ShaderLab::TextureStage* stages,
                                                                const ShaderLab::PropertySheet* props,
                                                                bool hasVertexColorOrLighting,
                                                                bool usesAddSpecular)
{
    if (count < 0 || count > kGfxMaxCombinerStages || (count > 0 && stages == nullptr))
        return nullptr;
    // The support question reads constant capabilities: asked here, on the calling thread.
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice))
        for (int i = 0; i < count; ++i)
            if (!threadable->IsCombineModeSupported(static_cast<int>(stages[i].m_ColorCombiner)))
                return nullptr;
    for (int i = 0; i < count; ++i)
    {
        int dimension = -1;
        int texGen = -1;
        ShaderLab::PropertySheet::LookupTexEnvWithGlobals(props, stages[i].m_TextureID, &dimension, &texGen);
        if (dimension == kTexDim3D && !GetGraphicsCaps().has3DTexture)
            return nullptr;
    }
    auto* record = new ClientTextureCombiners;
    record->m_Stages.assign(stages, stages + count);
    record->m_Count = count;
    if (!m_Serialize)
    {
        record->m_RealCombiners = m_RealDevice->CreateTextureCombiners(
            count, stages, props, hasVertexColorOrLighting, usesAddSpecular);
        return reinterpret_cast<TextureCombinersHandle*>(record);
    }
    m_CurrentContext->m_InvalidForRecording = true;
    WriteCommand(kGfxCmd_CreateTextureCombiners);
    WritePointer(record);
    Write(GfxCmdCombinerCounts{count,
                               static_cast<uint8_t>(hasVertexColorOrLighting ? 1 : 0),
                               static_cast<uint8_t>(usesAddSpecular ? 1 : 0),
                               {}},
          4);
    return reinterpret_cast<TextureCombinersHandle*>(record);
}

void GfxDeviceClient::DeleteTextureCombiners(TextureCombinersHandle*& combiners)
{
    auto* record = reinterpret_cast<ClientTextureCombiners*>(combiners);
    combiners = nullptr;
    if (record == nullptr)
        return;
    if (m_Serialize)
    {
        WriteCommand(kGfxCmd_DeleteTextureCombiners);
        WritePointer(record);
        return;
    }
    if (record->m_RealCombiners != nullptr)
        m_RealDevice->DeleteTextureCombiners(record->m_RealCombiners);
    delete record;
}

void GfxDeviceClient::SetTextureCombiners(TextureCombinersHandle* combiners,
                                          const ShaderLab::PropertySheet* props)
{
    auto* record = reinterpret_cast<ClientTextureCombiners*>(combiners);
    if (record == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->SetTextureCombiners(record->m_RealCombiners, props);
    WriteCommand(kGfxCmd_SetTextureCombinersThreadable);
    WritePointer(record);
    ShaderPropertyPatches* patches = RecordingPatches();
    for (int unit = 0; unit < record->m_Count; ++unit)
    {
        const ShaderLab::TextureStage& stage = record->m_Stages[static_cast<size_t>(unit)];
        auto* binding = Reserve<ShaderLab::TextureBinding>(8);
        if (binding == nullptr)
            return;
        binding->unit = unit;
        if (patches != nullptr)
        {
            // A texture that would come from the defaults cannot be found again by a replay.
            int texName = stage.m_TextureID;
            int matrixName = stage.m_MatrixID;
            const int offset =
                static_cast<int>(reinterpret_cast<uint8_t*>(binding) - m_CurrentQueue->GetBuffer());
            if (!AddTexturePatch(patches, texName, matrixName, kTexDimAny, binding, offset, props))
                m_CurrentContext->m_InvalidForRecording = true;
        }
        else
        {
            int source = ShaderLab::PropertySheet::kSourceNoName;
            ShaderLab::TexEnv* slot =
                ShaderLab::PropertySheet::LookupTexEnv(props, stage.m_TextureID, kTexDimAny, &source);
            if (slot != nullptr)
                slot->PrepareBinding(unit, stage.m_MatrixID, props, *binding);
        }
        WriteTexGen(unit, (binding->flags >> 4) & 15);
    }
    for (int unit = 0; unit < record->m_Count; ++unit)
    {
        auto* color = Reserve<GfxCmdColor>(4);
        if (color == nullptr)
            return;
        ResolveColorWithPatch(patches, record->m_Stages[static_cast<size_t>(unit)].m_ConstantColor, color->c,
                              m_CurrentQueue->GetBuffer(), props);
    }
    Submit();
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(const std::string& source, GpuProgramCreationOutput& output)
{
    if (!m_Threaded)
        return m_RealDevice->CreateGpuProgram(source, output);
    if (RefusedWithoutWorker("CreateGpuProgram"))
        return nullptr;
    // Always through the live queue, also while a list is recorded; the wait keeps the text,
    // the output and the result cell alive until the worker has used them.
    GpuProgram* result = nullptr;
    {
        LiveQueueScope live(*this);
        WriteCommand(kGfxCmd_CreateGpuProgram);
        Write(GfxCmdCreateGpuProgram{&source, &output, &result}, 8);
        SubmitAndWait();
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return result;
}

void GfxDeviceClient::SetShadersMainThread(ShaderLab::SubProgram* programs[kShaderTypeCount],
                                           const ShaderLab::PropertySheet* props)
{
    const int fog = m_FogParams.mode;
    const int index = std::max(fog, 0);
    DisplayListContext& context = *m_CurrentContext;
    std::fill(context.m_StageActive, context.m_StageActive + kShaderTypeCount, false);
    GfxCmdSetShaders record{};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        ShaderLab::SubProgram* subProgram = programs[stage];
        if (subProgram == nullptr)
            continue;
        GpuProgramParameters& params = subProgram->GetParams(index);
        if (params.m_FogPreparedState != 2)
        {
            if (!m_Threaded)
            {
                if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(m_RealDevice))
                    threadable->PrepareProgramForFog(subProgram, fog);
            }
            else
            {
                // Through the live queue, also while recording, and waited for.
                LiveQueueScope live(*this);
                WriteCommand(kGfxCmd_PrepareProgramForFog);
                Write(GfxCmdPrepareForFog{subProgram, fog, 0}, 8);
                SubmitAndWait();
            }
            params.MakeReady();
        }
        GpuProgram* program = subProgram->GetGpuProgram();
        record.programs[stage] = program;
        record.params[stage] = &params;
        record.sizes[stage] = params.GetValuesSize();
        const int type = program != nullptr ? program->GetProgramType() : -1;
        if (type == stage)
            context.m_StageActive[stage] = true;
        if (type == 6)
            context.m_StageActive[1] = context.m_StageActive[2] = true;
    }
    context.m_ProgramsSet = true;
    if (!m_Serialize)
        return GraphicsHelper::SetShaders(*m_RealDevice, programs, props);
    WriteCommand(kGfxCmd_SetShadersThreadable);
    Write(record, 8);
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (record.sizes[stage] <= 0)
            continue;
        auto* values = static_cast<uint8_t*>(
            m_CurrentQueue->GetWriteDataPointer(static_cast<uint32_t>(record.sizes[stage]), 1));
        if (values == nullptr)
            continue;
        bool unpatchable = false;
        record.params[stage]->PrepareValues(props, values, m_CurrentQueue->GetBuffer(), RecordingPatches(),
                                            &unpatchable);
        // A texture from the defaults cannot be found again by a replay.
        if (unpatchable)
            context.m_InvalidForRecording = true;
    }
}

bool GfxDeviceClient::IsShaderActive(int shaderType) const
{
    return shaderType >= 0 && shaderType < kShaderTypeCount && m_CurrentContext->m_StageActive[shaderType];
}
