// The worker's decoders of render state: fixed states and modes, transforms, fixed-function
// lighting, fog and combiners, texture settings, programs and their properties, immediate
// drawing.

#include "Runtime/GfxDevice/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GfxCommandReading.h"
#include "Runtime/GfxDevice/GfxCommands.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <string>
#include <vector>

void GfxDeviceWorker::DecodeInvalidateState(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.InvalidateState();
}

void GfxDeviceWorker::DecodeSetModeValue(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetModeValue(ReadCommandValue<int32_t>(queue, 4));
}

void GfxDeviceWorker::DecodeClear(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto clear = ReadCommandValue<GfxCmdClear>(queue, 4);
    device.Clear(static_cast<int>(clear.flags), clear.color, clear.depth, clear.stencil);
}

void GfxDeviceWorker::DecodeSetUserBackfaceMode(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetUserBackfaceMode(ReadCommandValue<uint32_t>(queue, 4) != 0);
}

void GfxDeviceWorker::DecodeSetInvertProjectionMatrix(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetInvertProjectionMatrix(ReadCommandValue<uint32_t>(queue, 4) != 0);
}

void GfxDeviceWorker::DecodeCreateBlendState(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = ReadCommandValue<ClientBlendState*>(queue, 8);
    proxy->realState = device.CreateBlendState(proxy->description);
}

void GfxDeviceWorker::DecodeCreateDepthState(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = ReadCommandValue<ClientDepthState*>(queue, 8);
    proxy->realState = device.CreateDepthState(proxy->description);
}

void GfxDeviceWorker::DecodeCreateStencilState(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = ReadCommandValue<ClientStencilState*>(queue, 8);
    proxy->realState = device.CreateStencilState(proxy->description);
}

void GfxDeviceWorker::DecodeCreateRasterState(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = ReadCommandValue<ClientRasterState*>(queue, 8);
    proxy->realState = device.CreateRasterState(proxy->description);
}

void GfxDeviceWorker::DecodeSetBlendState(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = ReadCommandValue<ClientBlendState*>(queue, 8);
    const float alphaRef = ReadCommandValue<float>(queue, 4);
    device.SetBlendState(proxy->realState, alphaRef);
}

void GfxDeviceWorker::DecodeSetDepthState(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetDepthState(ReadCommandValue<ClientDepthState*>(queue, 8)->realState);
}

void GfxDeviceWorker::DecodeSetStencilState(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* proxy = ReadCommandValue<ClientStencilState*>(queue, 8);
    const int32_t stencilRef = ReadCommandValue<int32_t>(queue, 4);
    device.SetStencilState(proxy->realState, stencilRef);
}

void GfxDeviceWorker::DecodeSetRasterState(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetRasterState(ReadCommandValue<ClientRasterState*>(queue, 8)->realState);
}

void GfxDeviceWorker::DecodeSetSRGBWrite(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetSRGBWrite(ReadCommandValue<uint32_t>(queue, 4) != 0);
}

void GfxDeviceWorker::DecodeSetWorldMatrix(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetWorldMatrix(ReadCommandValue<GfxCmdMatrix>(queue, 4).m);
}

void GfxDeviceWorker::DecodeSetViewMatrix(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetViewMatrix(ReadCommandValue<GfxCmdMatrix>(queue, 4).m);
}

void GfxDeviceWorker::DecodeSetProjectionMatrix(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetProjectionMatrix(ReadCommandValue<GfxCmdMatrix>(queue, 4).m);
}

void GfxDeviceWorker::DecodeSetInverseScale(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetInverseScale(ReadCommandValue<float>(queue, 4));
}

void GfxDeviceWorker::DecodeSetWorldTransformType(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto type = ReadCommandValue<GfxCmdWorldTransformType>(queue, 4);
    device.SetWorldTransformType(type.scaleKind, type.oddNegativeScale != 0);
}

void GfxDeviceWorker::DecodeSetFFLighting(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto lighting = ReadCommandValue<GfxCmdFFLighting>(queue, 4);
    device.SetFFLighting(lighting.lightingOn != 0, lighting.separateSpecular != 0,
                         lighting.colorMaterialMode);
}

void GfxDeviceWorker::DecodeSetMaterial(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto material = ReadCommandValue<GfxCmdMaterial>(queue, 4);
    device.SetMaterial(material.ambient, material.diffuse, material.specular, material.emission,
                       material.shininess);
}

void GfxDeviceWorker::DecodeSetColor(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetColor(ReadCommandValue<GfxCmdColor>(queue, 4).c);
}

void GfxDeviceWorker::DecodeSetViewport(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto rect = ReadCommandValue<GfxCmdRect>(queue, 4);
    device.SetViewport(rect.x, rect.y, rect.width, rect.height);
}

void GfxDeviceWorker::DecodeSetScissorRect(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto rect = ReadCommandValue<GfxCmdRect>(queue, 4);
    device.SetScissorRect(rect.x, rect.y, rect.width, rect.height);
}

void GfxDeviceWorker::DecodeDisableScissor(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.DisableScissor();
}

void GfxDeviceWorker::DecodeCreateTextureCombiners(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* record = ReadCommandValue<ClientTextureCombiners*>(queue, 8);
    const auto counts = ReadCommandValue<GfxCmdCombinerCounts>(queue, 4);
    record->m_RealCombiners = device.CreateTextureCombiners(record->m_Count, record->m_Stages.data(), nullptr,
                                                            counts.flag1 != 0, counts.flag2 != 0);
}

void GfxDeviceWorker::DecodeDeleteTextureCombiners(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* record = ReadCommandValue<ClientTextureCombiners*>(queue, 8);
    if (record->m_RealCombiners != nullptr)
        device.DeleteTextureCombiners(record->m_RealCombiners);
    delete record;
}

void GfxDeviceWorker::DecodeSetTextureCombinersThreadable(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* record = ReadCommandValue<ClientTextureCombiners*>(queue, 8);
    // The record was made by the client with at most the stage limit.
    const int count = std::clamp(record->m_Count, 0, kGfxMaxCombinerStages);
    ShaderLab::TextureBinding bindings[kGfxMaxCombinerStages];
    float colors[kGfxMaxCombinerStages][4];
    for (int unit = 0; unit < count; ++unit)
        bindings[unit] = ReadCommandValue<ShaderLab::TextureBinding>(queue, 8);
    for (int unit = 0; unit < count; ++unit)
    {
        const auto color = ReadCommandValue<GfxCmdColor>(queue, 4);
        std::copy(color.c, color.c + 4, colors[unit]);
    }
    auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device);
    if (threadable != nullptr && record->m_RealCombiners != nullptr)
        threadable->SetTextureCombinersThreadable(record->m_RealCombiners, bindings, colors);
}

void GfxDeviceWorker::DecodeSetTexture(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto texture = ReadCommandValue<GfxCmdSetTexture>(queue, 8);
    device.SetTexture(texture.shaderStage, texture.unit, texture.samplerUnit,
                      static_cast<TextureID>(texture.textureId), texture.dimension, texture.mipBias);
}

void GfxDeviceWorker::DecodeSetTextureParams(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto params = ReadCommandValue<GfxCmdTextureParams>(queue, 8);
    device.SetTextureParams(static_cast<TextureID>(params.textureId), params.dimension, params.filter,
                            params.wrap, params.anisotropy, params.hasMipmaps != 0, params.extra);
}

void GfxDeviceWorker::DecodeSetTextureTransform(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto transform = ReadCommandValue<GfxCmdTextureTransform>(queue, 4);
    device.SetTextureTransform(transform.unit, transform.dimension, transform.texGenMode,
                               transform.identity != 0, transform.m);
}

void GfxDeviceWorker::DecodeSetTextureName(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto name = ReadCommandValue<GfxCmdTextureName>(queue, 8);
    // The text is ours, but its length still decides how far the reader goes: an
    // impossible length stops at the ring's size and the text is cut at its end.
    const uint32_t length = name.length > 0 ? static_cast<uint32_t>(name.length) : 0;
    if (length == 0 || length > queue.GetBufferSize())
        return;
    const auto* text = static_cast<const char*>(queue.GetReadDataPointer(length, 1));
    if (text == nullptr)
        return;
    std::string copy(text, length);
    device.SetTextureName(static_cast<TextureID>(name.textureId), copy.c_str());
}

void GfxDeviceWorker::DecodeSetMaterialProperties(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto counts = ReadCommandValue<GfxCmdPropertyCounts>(queue, 4);
    // The counts decide how far the reader goes: bounded, and nothing is applied when
    // they are out of range (the stream cannot be followed past such a command).
    if (counts.recordCount < 0 || counts.recordCount > kGfxMaxPropertyRecords || counts.valueCount < 0 ||
        counts.valueCount > kGfxMaxPropertyValues)
    {
        ErrorString("GfxDevice: material property block out of range");
        return;
    }
    std::vector<MaterialPropertyEntry> entries(static_cast<size_t>(counts.recordCount));
    std::vector<float> values(static_cast<size_t>(counts.valueCount));
    for (MaterialPropertyEntry& entry : entries)
        entry = ReadCommandValue<MaterialPropertyEntry>(queue, 4);
    for (float& value : values)
        value = ReadCommandValue<float>(queue, 4);
    MaterialPropertyBlockData block;
    block.entries = entries.data();
    block.entryCount = entries.size();
    block.values = values.data();
    block.valueCount = values.size();
    device.SetMaterialProperties(block);
}

void GfxDeviceWorker::DecodeCreateGpuProgram(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdCreateGpuProgram>(queue, 8);
    *static_cast<GpuProgram**>(args.result) =
        device.CreateGpuProgram(*static_cast<const std::string*>(args.sourceText),
                                *static_cast<GpuProgramCreationOutput*>(args.output));
    SignalReply();
}

void GfxDeviceWorker::DecodeSetShadersThreadable(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto record = ReadCommandValue<GfxCmdSetShaders>(queue, 8);
    const uint8_t* buffers[kShaderTypeCount] = {};
    bool complete = true;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (record.sizes[stage] <= 0)
            continue;
        buffers[stage] = static_cast<const uint8_t*>(
            queue.GetReadDataPointer(static_cast<uint32_t>(record.sizes[stage]), 1));
        complete = complete && buffers[stage] != nullptr;
    }
    GpuProgram* programs[kShaderTypeCount];
    const GpuProgramParameters* params[kShaderTypeCount];
    std::copy(record.programs, record.programs + kShaderTypeCount, programs);
    std::copy(record.params, record.params + kShaderTypeCount, params);
    auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device);
    if (threadable != nullptr && complete)
        threadable->SetShadersThreadable(nullptr, programs, params, buffers);
}

void GfxDeviceWorker::DecodePrepareProgramForFog(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdPrepareForFog>(queue, 8);
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(&device))
        threadable->PrepareProgramForFog(args.program, args.fogMode);
    SignalReply();
}

void GfxDeviceWorker::DecodeDestroySubProgram(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.DestroySubProgram(ReadCommandValue<ShaderLab::SubProgram*>(queue, 8));
}

void GfxDeviceWorker::DecodeCreateConstantBuffer(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t id = ReadCommandValue<int32_t>(queue, 4);
    device.CreateConstantBuffer(id, ReadCommandValue<int32_t>(queue, 4));
}

void GfxDeviceWorker::DecodeDisableLights(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.DisableLights(ReadCommandValue<int32_t>(queue, 4));
}

void GfxDeviceWorker::DecodeSetLight(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t index = ReadCommandValue<int32_t>(queue, 4);
    const auto light = ReadCommandValue<GfxVertexLight>(queue, 4);
    device.SetLight(index, light);
}

void GfxDeviceWorker::DecodeSetAmbient(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetAmbient(ReadCommandValue<GfxCmdColor>(queue, 4).c);
}

void GfxDeviceWorker::DecodeEnableFog(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.EnableFog(ReadCommandValue<GfxFogParams>(queue, 4));
}

void GfxDeviceWorker::DecodeDisableFog(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.DisableFog();
}

void GfxDeviceWorker::DecodeImmediateVertex(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto v = ReadCommandValue<GfxCmdVector3>(queue, 4);
    device.ImmediateVertex(v.x, v.y, v.z);
}

void GfxDeviceWorker::DecodeImmediateNormal(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto v = ReadCommandValue<GfxCmdVector3>(queue, 4);
    device.ImmediateNormal(v.x, v.y, v.z);
}

void GfxDeviceWorker::DecodeImmediateColor(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto color = ReadCommandValue<GfxCmdColor>(queue, 4);
    device.ImmediateColor(color.c[0], color.c[1], color.c[2], color.c[3]);
}

void GfxDeviceWorker::DecodeImmediateTexCoordAll(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto v = ReadCommandValue<GfxCmdVector3>(queue, 4);
    device.ImmediateTexCoordAll(v.x, v.y, v.z);
}

void GfxDeviceWorker::DecodeImmediateTexCoord(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto v = ReadCommandValue<GfxCmdTexCoord>(queue, 4);
    device.ImmediateTexCoord(v.unit, v.x, v.y, v.z);
}

void GfxDeviceWorker::DecodeImmediateBegin(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.ImmediateBegin(ReadCommandValue<int32_t>(queue, 4));
}

void GfxDeviceWorker::DecodeImmediateEnd(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.ImmediateEnd();
}

void GfxDeviceWorker::DecodeSetWireframe(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetWireframe(ReadCommandValue<uint32_t>(queue, 4) != 0);
}

void GfxDeviceWorker::DecodeSetStereoTarget(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.SetStereoTarget(ReadCommandValue<int32_t>(queue, 4));
}
