// The Metal device before each draw: texture and built-in matrices, per-renderer values, the
// cached pipeline and depth-stencil states and the encoder's bindings for the draw.

#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDeviceMetal/GpuProgramMetal.h"
#include "Runtime/GfxDeviceMetal/MetalShared.h"
#include "base/Math/Matrix4x4.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
int MetalCompare(int engine)
{
    static const int kTable[9] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    return engine >= 0 && engine < 9 ? kTable[engine] : 7;
}

int MetalBlendFactor(int engine)
{
    static const int kTable[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    return engine >= 0 && engine < 11 ? kTable[engine] : 1;
}

int MetalBlendOperation(int engine)
{
    return engine >= 0 && engine <= 4 ? engine : 0;
}

int MetalStencilOperation(int engine)
{
    return engine >= 0 && engine <= 7 ? engine : 0;
}
} // namespace

void GfxDeviceMetal::TextureMatrix(int unit, float* m) const
{
    std::memcpy(m, kMetalIdentity, 64);
    if (unit >= m_ActiveUnits || unit < 0 || unit >= 8)
        return;
    const MetalTextureUnit& u = m_Units[unit];
    switch (u.texGen)
    {
    case 3:
        MetalMultiply(u.matrix, m_WorldView, m);
        return;
    case 4:
    case 5:
    {
        std::memcpy(m, m_WorldView, 64);
        const float length =
            std::sqrt(m_World[0] * m_World[0] + m_World[1] * m_World[1] + m_World[2] * m_World[2]);
        const float inverse = length > 0.0f ? 1.0f / length : 1.0f;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4; ++r)
                m[c * 4 + r] *= inverse;
        m[12] = m[13] = m[14] = 0.0f;
        return;
    }
    case 0:
    case 1:
    case 2:
        if (u.identity == 0)
            std::memcpy(m, u.matrix, 64);
        return;
    default:
        ErrorString("Unknown TexGen mode " + std::to_string(int(u.texGen)));
        return;
    }
}

void GfxDeviceMetal::WriteBuiltinMatrices(int stage)
{
    const GpuProgramParameters* params = m_Params[stage];
    if (params->GetConstantBuffers().empty())
        return;
    // Only values of the first constant buffer have a place in the stage's section.
    const int sectionBuffer = params->GetConstantBuffers()[0].m_Name;
    const bool uniformScale = m_ScaleKind == 1;
    const float invScale = m_BuiltinParamValues.scale[3];
    auto scale3x3 = [&](float* m)
    {
        if (!uniformScale)
            return;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                m[c * 4 + r] *= invScale;
    };
    for (int index = 0; index < kBuiltinDeviceMatrixCount; ++index)
    {
        const GpuProgramParameters::BuiltinParam& param = params->GetBuiltinDeviceMatrix(index);
        if (param.location < 0 || param.constantBuffer != sectionBuffer)
            continue;
        float m[16];
        switch (index)
        {
        case kBuiltinMatMVP:
            MetalMultiply(m_DeviceProjection, m_WorldView, m);
            break;
        case kBuiltinMatModelView:
            std::memcpy(m, m_WorldView, 64);
            break;
        case kBuiltinMatObject2World:
            std::memcpy(m, m_World, 64);
            break;
        case kBuiltinMatWorld2Object:
        {
            Matrix4x4f world(m_World);
            scale3x3(world.m_Data);
            Matrix4x4f inverse;
            (void)world.Invert3D(inverse);
            std::memcpy(m, inverse.m_Data, 64);
            break;
        }
        case kBuiltinMatTransposeModelView:
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    m[c * 4 + r] = m_WorldView[r * 4 + c];
            break;
        case kBuiltinMatInvTransModelView:
        {
            Matrix4x4f mv(m_WorldView);
            scale3x3(mv.m_Data);
            Matrix4x4f inverse;
            (void)mv.Invert3D(inverse);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    m[c * 4 + r] = inverse.m_Data[r * 4 + c];
            break;
        }
        case kBuiltinMatNormal:
            std::memcpy(m, m_WorldView, 64);
            scale3x3(m);
            m[12] = m[13] = m[14] = 0.0f;
            break;
        default:
            TextureMatrix(index - kBuiltinMatTexture0, m);
            break;
        }
        WriteStageConstant(stage, param.location, 0, 16, m);
    }
    const GpuProgramParameters::BuiltinParam& scale = params->GetBuiltinScale();
    if (scale.location >= 0 && scale.constantBuffer == sectionBuffer)
    {
        const int count = std::clamp(int(scale.rows) * std::max<int>(1, scale.columns), 1, 4);
        WriteStageConstant(stage, scale.location, 0, count, m_BuiltinParamValues.scale);
    }
}

void GfxDeviceMetal::BeforeDrawCall(bool)
{
    if ((m_TransformDirty & 3) != 0)
    {
        MetalMultiply(m_View, m_World, m_WorldView);
        m_TransformDirty &= ~3u;
    }
    MetalEnsureRenderPass();
    MetalModuleState& state = GetMetalModuleState();
    for (int stage = 1; stage < 6; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_Params[stage] == nullptr ||
            m_ConstantBuffer.pageContents == nullptr)
            continue;
        WriteBuiltinMatrices(stage);
        m_ConstantBuffer.Bind(stage, state.encoder);
    }
    for (int stage = 1; stage < 6; ++stage)
    {
        if (m_Programs[stage] != nullptr && m_Params[stage] != nullptr &&
            m_ConstantBuffer.pageContents != nullptr)
            ApplyPerRendererProperties(stage);
    }
    m_PropertyEntries.clear();
    m_PropertyValues.clear();
    m_ConstantBuffer.Commit();
}

void GfxDeviceMetal::ApplyPerRendererProperties(int stage)
{
    const GpuProgramParameters* params = m_Params[stage];
    const size_t valueCount = m_PropertyValues.size();
    for (const MaterialPropertyEntry& entry : m_PropertyEntries)
    {
        const int floats = entry.rows * entry.columns;
        if (entry.offset < 0 || floats <= 0 || static_cast<size_t>(entry.offset) + floats > valueCount)
            continue;
        const float* values = m_PropertyValues.data() + entry.offset;
        int buffer = -1;
        const GpuProgramParameters::ValueParameter* param = params->FindValueParam(entry.nameID, &buffer);
        if (param == nullptr || buffer != 0)
            continue;
        const int components = std::max<int>(1, param->m_RowCount) * std::max<int>(1, param->m_ColCount);
        if (param->m_RowCount > 1)
        {
            // A matrix: 16 values of the parameter's type.
            if (floats < 16)
                continue;
            WriteStageConstant(stage, param->m_Index, param->m_Type, 16, values);
            continue;
        }
        float vector[4] = {};
        if (floats >= 4)
            std::memcpy(vector, values, sizeof(vector));
        else
            vector[0] = values[0];
        WriteStageConstant(stage, param->m_Index, param->m_Type, std::min(components, 4), vector);
    }
}

MetalRenderSurface* GfxDeviceMetal::ActiveColor(int index) const
{
    const MetalRenderTargets& rt = GetMetalModuleState().targets;
    return index < rt.colorCount && index < 4 ? rt.colors[index] : nullptr;
}

MetalRenderPipelineState* GfxDeviceMetal::GetPipelineState(const PipelineKey& key)
{
    std::string bytes(reinterpret_cast<const char*>(&key), sizeof(key));
    auto it = m_PipelineCache.find(bytes);
    if (it != m_PipelineCache.end())
        return it->second;
    MetalRenderPipelineDescriptor desc;
    desc.depthAttachmentPixelFormat = static_cast<int>(key.depthFormat);
    desc.stencilAttachmentPixelFormat = static_cast<int>(key.stencilFormat);
    desc.sampleCount = key.sampleCount;
    const int count = std::min(GetMetalModuleState().targets.colorCount, 4);
    const auto* blend = static_cast<const BlendDescriptor*>(key.blendState);
    for (int i = 0; i < count; ++i)
    {
        MetalPipelineColorAttachment& a = desc.colorAttachments[i];
        a.present = true;
        a.pixelFormat = static_cast<int>(key.colorFormats[i]);
        if (blend == nullptr || a.pixelFormat == 0)
            continue;
        const bool opaque = blend->srcBlend == 1 && blend->dstBlend == 0 && blend->srcBlendAlpha == 1 &&
                            blend->dstBlendAlpha == 0 && blend->blendOp == 0 && blend->blendOpAlpha == 0 &&
                            blend->renderTargetWriteMask == 15;
        if (opaque)
            continue;
        a.blendingEnabled = true;
        a.rgbBlendOperation = MetalBlendOperation(blend->blendOp);
        a.alphaBlendOperation = MetalBlendOperation(blend->blendOpAlpha);
        a.sourceRGBBlendFactor = MetalBlendFactor(blend->srcBlend);
        a.destinationRGBBlendFactor = MetalBlendFactor(blend->dstBlend);
        a.sourceAlphaBlendFactor = MetalBlendFactor(blend->srcBlendAlpha);
        a.destinationAlphaBlendFactor = MetalBlendFactor(blend->dstBlendAlpha);
        a.writeMask = blend->renderTargetWriteMask;
    }
    // Programs of another device kind give no function, and so no pipeline state.
    auto* vertex = dynamic_cast<GpuProgramMetal*>(key.vertexProgram);
    auto* fragment = dynamic_cast<GpuProgramMetal*>(key.fragmentProgram);
    desc.vertexFunction = vertex != nullptr ? vertex->GetFunctionForFog(key.fogMode) : nullptr;
    desc.fragmentFunction = fragment != nullptr ? fragment->GetFunctionForFog(key.fogMode) : nullptr;
    if (fragment != nullptr && !fragment->GetLabel().empty())
        desc.label = fragment->GetLabel();
    desc.vertexDescriptor =
        key.vertexDescriptor != nullptr ? *static_cast<const void* const*>(key.vertexDescriptor) : nullptr;
    std::string error;
    MetalRenderPipelineState* pipeline =
        GetMetalModuleState().device != nullptr
            ? GetMetalModuleState().device->NewRenderPipelineState(desc, &error)
            : nullptr;
    if (pipeline == nullptr)
        PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error.c_str(), "");
    m_PipelineCache.emplace(std::move(bytes), pipeline);
    return pipeline;
}

MetalDepthStencilState* GfxDeviceMetal::GetDepthStencilState(const DepthStencilKey& key)
{
    std::string bytes(reinterpret_cast<const char*>(&key), sizeof(key));
    auto it = m_DepthStencilCache.find(bytes);
    if (it != m_DepthStencilCache.end())
        return it->second;
    MetalDepthStencilDescriptor desc;
    const auto* stencil = static_cast<const StencilDescriptor*>(key.stencilState);
    const auto* depth = static_cast<const DepthDescriptor*>(key.depthState);
    MetalStencilDescriptor front;
    MetalStencilDescriptor back;
    bool hasFront = false;
    bool hasBack = false;
    if (stencil != nullptr)
    {
        if (stencil->stencilFuncFront != 0)
        {
            hasFront = true;
            front = {MetalCompare(stencil->stencilFuncFront),
                     MetalStencilOperation(stencil->stencilFailOpFront),
                     MetalStencilOperation(stencil->stencilZFailOpFront),
                     MetalStencilOperation(stencil->stencilPassOpFront),
                     stencil->readMask,
                     stencil->writeMask};
        }
        if (stencil->stencilFuncBack != 0)
        {
            hasBack = true;
            back = {MetalCompare(stencil->stencilFuncBack),
                    MetalStencilOperation(stencil->stencilFailOpBack),
                    MetalStencilOperation(stencil->stencilZFailOpBack),
                    MetalStencilOperation(stencil->stencilPassOpBack),
                    stencil->readMask,
                    stencil->writeMask};
        }
    }
    desc.depthCompareFunction = MetalCompare(depth != nullptr ? depth->depthFunc : 0);
    desc.depthWriteEnabled = depth != nullptr && depth->depthWrite != 0;
    if (GetMetalShell().systemBefore81 && key.flip != 0)
    {
        std::swap(front, back);
        std::swap(hasFront, hasBack);
    }
    desc.frontFaceStencil = front;
    desc.backFaceStencil = back;
    desc.hasFrontStencil = hasFront;
    desc.hasBackStencil = hasBack;
    desc.label = "DepthState_#" + std::to_string(m_DepthStencilStatesMade++);
    MetalDevice* device = GetMetalModuleState().device;
    MetalDepthStencilState* result = device != nullptr ? device->NewDepthStencilState(desc) : nullptr;
    m_DepthStencilCache.emplace(std::move(bytes), result);
    return result;
}

bool GfxDeviceMetal::PrepareDraw(const void* vertexDescriptor, const VertexChannelMap* channels)
{
    if (vertexDescriptor == nullptr)
        return false;
    // The channel map tells the fixed-function key whether colours and normals arrive.
    m_Channels = channels;
    if (m_Programs[kShaderVertex] == nullptr || m_Programs[kShaderFragment] == nullptr)
        InstallFixedFunctionPrograms();
    PipelineKey key;
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = m_Programs[1];
    key.fragmentProgram = m_Programs[2];
    key.vertexDescriptor = vertexDescriptor;
    key.blendState = m_Blend;
    MetalModuleState& state = GetMetalModuleState();
    for (int i = 0; i < 4; ++i)
    {
        const MetalRenderSurface* surface = ActiveColor(i);
        if (surface != nullptr && surface->mainTexture != nullptr &&
            (surface->flags & kMetalSurfaceDummy) == 0)
            key.colorFormats[i] = static_cast<uint64_t>(surface->mainTexture->descriptor.pixelFormat);
    }
    const MetalRenderSurface* ds = state.targets.depth;
    if (ds != nullptr && (ds->flags & kMetalSurfaceDummy) == 0)
    {
        if (ds->mainTexture != nullptr)
            key.depthFormat = static_cast<uint64_t>(ds->mainTexture->descriptor.pixelFormat);
        if (ds->secondTexture != nullptr)
        {
            key.stencilFormat = static_cast<uint64_t>(ds->secondTexture->descriptor.pixelFormat);
            key.hasStencil = 1;
        }
    }
    key.fogMode = m_ShaderPrograms[1] != nullptr && m_FogParams.mode > 0 ? m_FogParams.mode : 0;
    key.sampleCount = state.targets.colors[0] != nullptr ? state.targets.colors[0]->samples : 1;
    key.depthWrite = m_Depth != nullptr ? m_Depth->depthWrite : 0;
    MetalRenderPipelineState* pipeline = GetPipelineState(key);

    BeforeDrawCall(false);
    MetalRenderCommandEncoder* encoder = state.encoder;
    if (encoder == nullptr)
        return true;
    if (!m_PipelineSet || pipeline != m_CurrentPipeline)
    {
        m_CurrentPipeline = pipeline;
        m_PipelineSet = true;
        if (pipeline != nullptr)
            encoder->Record("setRenderPipelineState", {}, pipeline);
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey dsKey;
        std::memset(&dsKey, 0, sizeof(dsKey));
        dsKey.depthState = m_Depth;
        dsKey.stencilState = m_Stencil;
        dsKey.flip = m_InvertProjectionMatrix ? 1 : 0;
        encoder->Record("setDepthStencilState", {}, GetDepthStencilState(dsKey));
        encoder->Record("setStencilReferenceValue", {double(static_cast<uint32_t>(m_StencilRef))});
    }
    if (m_RasterDirty && m_Raster != nullptr)
    {
        m_RasterDirty = false;
        const int cull = std::clamp(m_Raster->cullMode, 0, 2);
        encoder->Record("setCullMode", {double(cull)});
        const bool ccw = cull != 0 && ((m_OddNegativeScale == m_UserBackface) == m_InvertProjectionMatrix);
        encoder->Record("setFrontFacingWinding", {ccw ? 1.0 : 0.0});
        encoder->Record("setDepthBias",
                        {double(m_Raster->depthBias), double(m_Raster->slopeScaledDepthBias), 0.0});
        encoder->Record("setTriangleFillMode", {m_Wireframe ? 1.0 : 0.0});
    }
    if (key.fogMode > 0)
    {
        encoder->Record("setVertexBuffer", {6.0, double(m_FogOffset)}, m_FogBuffer);
        encoder->Record("setFragmentBuffer", {1.0, double(m_FogOffset + 16)}, m_FogBuffer);
    }
    return true;
}
