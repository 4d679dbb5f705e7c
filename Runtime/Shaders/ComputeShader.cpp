#include "Runtime/Shaders/ComputeShader.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <algorithm>

template <class TransferFunction> void ComputeShaderName::Transfer(TransferFunction& transfer)
{
    std::string text;
    if (!TransferFunction::IsReading() && id != -1)
        text = FastPropertyName::GetName(id);
    transfer.Transfer(text, "name");
    if constexpr (TransferFunction::IsReading())
        id = FastPropertyName::Init(text.c_str());
}

template <class TransferFunction> void ComputeShaderResource::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(bindPoint, "bindPoint");
}

template <class TransferFunction> void ComputeShaderBuiltinSampler::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(sampler, "sampler");
    transfer.Transfer(bindPoint, "bindPoint");
}

template <class TransferFunction> void ComputeShaderKernel::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(cbs, "cbs");
    transfer.Transfer(textures, "textures");
    transfer.Transfer(builtinSamplers, "builtinSamplers");
    transfer.Transfer(inBuffers, "inBuffers");
    transfer.Transfer(outBuffers, "outBuffers");
    transfer.Transfer(code, "code", 1);
    transfer.Align();
}

template <class TransferFunction> void ComputeShaderParam::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(type, "type");
    transfer.Transfer(offset, "offset");
    transfer.Transfer(arraySize, "arraySize");
    transfer.Transfer(rowCount, "rowCount");
    transfer.Transfer(colCount, "colCount");
}

template <class TransferFunction> void ComputeShaderCB::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(byteSize, "byteSize");
    transfer.Transfer(params, "params");
}

ComputeShader::ComputeShader(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ComputeShader::~ComputeShader()
{
    DestroyRuntimeData();
}

void ComputeShader::AwakeAfterLoad(int32_t mode)
{
    NamedObject::AwakeAfterLoad(mode);
    DestroyRuntimeData();
    // A shader whose data does not fit has no kernels to dispatch.
    if (Status created = CreateRuntimeData(); !created)
        ErrorStringObject(created.Error(), GetInstanceID());
}

namespace
{
constexpr int32_t kMaxComputeConstantBufferBytes = 65536;
}

Status ComputeShader::CreateRuntimeData()
{
    // The runtime records hold 16 of each; larger input is refused rather than cut.
    bool fits = m_ConstantBuffers.size() <= kMaxComputeResources;
    for (const ComputeShaderKernel& kernel : m_Kernels)
    {
        for (size_t count : {kernel.cbs.size(), kernel.textures.size(), kernel.builtinSamplers.size(),
                             kernel.inBuffers.size(), kernel.outBuffers.size()})
            fits = fits && count <= kMaxComputeResources;
    }
    if (!fits)
        return Failure(std::string("Compute shader '") + GetName() +
                       "' has more than 16 constant buffers or kernel resources");
    // A constant buffer is at most 64 KiB on every device; a larger stored size is corrupt
    // data and would only make us allocate its parameter memory.
    for (const ComputeShaderCB& buffer : m_ConstantBuffers)
    {
        if (buffer.byteSize > kMaxComputeConstantBufferBytes)
            return Failure(std::string("Compute shader '") + GetName() + "' has a constant buffer of " +
                           std::to_string(buffer.byteSize) + " bytes; at most 65536 are allowed");
    }

    const bool device = IsGfxDevicePresent();
    m_KernelRecords.resize(m_Kernels.size());
    for (size_t k = 0; k < m_Kernels.size(); ++k)
    {
        const ComputeShaderKernel& kernel = m_Kernels[k];
        ComputeKernelRuntime& record = m_KernelRecords[k];
        if (device)
            record.program =
                GetGfxDevice().CreateComputeProgram(kernel.code.data(), static_cast<int>(kernel.code.size()));
        std::fill(std::begin(record.cbBindPoints), std::end(record.cbBindPoints), -1);
        for (const ComputeShaderResource& cb : kernel.cbs)
        {
            const auto it =
                std::find_if(m_ConstantBuffers.begin(), m_ConstantBuffers.end(),
                             [&](const ComputeShaderCB& buffer) { return buffer.name.id == cb.name.id; });
            if (it != m_ConstantBuffers.end())
                record.cbBindPoints[it - m_ConstantBuffers.begin()] = cb.bindPoint;
        }
        for (size_t i = 0; i < kernel.textures.size(); ++i)
            record.textureBindPoints[i] = kernel.textures[i].bindPoint;
        for (size_t i = 0; i < kernel.inBuffers.size(); ++i)
            record.inBufferBindPoints[i] = kernel.inBuffers[i].bindPoint;
        for (size_t i = 0; i < kernel.outBuffers.size(); ++i)
            record.outBufferBindPoints[i] = kernel.outBuffers[i].bindPoint;
        for (size_t i = 0; i < kernel.builtinSamplers.size(); ++i)
            record.builtinSamplers[i] =
                static_cast<int32_t>((static_cast<uint32_t>(kernel.builtinSamplers[i].sampler) << 16) |
                                     static_cast<uint32_t>(kernel.builtinSamplers[i].bindPoint));
    }

    int64_t total = 0;
    for (size_t j = 0; j < m_ConstantBuffers.size(); ++j)
    {
        const int32_t size = std::max(m_ConstantBuffers[j].byteSize, 0);
        m_BufferSizes[j] = size;
        m_BufferOffsets[j] = static_cast<int32_t>(total);
        total += size;
    }
    m_ParameterMemory.assign(static_cast<size_t>(total), 0);
    m_BufferHandleCount = static_cast<int>(m_ConstantBuffers.size());
    if (device)
        GetGfxDevice().CreateComputeConstantBuffers(m_BufferHandleCount, m_BufferSizes, m_BufferHandles);
    return Done{};
}

void ComputeShader::DestroyRuntimeData()
{
    const bool device = IsGfxDevicePresent();
    for (ComputeKernelRuntime& record : m_KernelRecords)
    {
        if (device)
            GetGfxDevice().DestroyComputeProgram(record.program);
    }
    m_KernelRecords.clear();
    if (device && m_BufferHandleCount > 0)
        GetGfxDevice().DestroyComputeConstantBuffers(m_BufferHandleCount, m_BufferHandles);
    m_BufferHandleCount = 0;
    m_ParameterMemory.clear();
}

template <class TransferFunction> void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Kernels, "kernels");
    transfer.Transfer(m_ConstantBuffers, "constantBuffers");
}

ZEMRA_IMPLEMENT_SERIALIZE(ComputeShader)
