#pragma once
// The ComputeShader asset: precompiled kernels with the resources they bind and the layout
// of the shader's constant buffers. Awakening creates one device program per kernel and the
// device constant buffers with a zeroed parameter block; the devices here answer null
// programs, so nothing is dispatched. Main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "base/Utilities/Expected.h"

#include <cstdint>
#include <string>
#include <vector>

struct ComputeProgramHandle;
struct ComputeBufferHandle;

// A property name as it travels: its text; the ID is interned on reading.
struct ComputeShaderName
{
    int id = -1;
    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ComputeShaderResource
{
    ComputeShaderName name;
    int32_t bindPoint = 0;
    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ComputeShaderBuiltinSampler
{
    int32_t sampler = 0;
    int32_t bindPoint = 0;
    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ComputeShaderKernel
{
    ComputeShaderName name;
    std::vector<ComputeShaderResource> cbs, textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers, outBuffers;
    std::vector<uint8_t> code;
    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ComputeShaderParam
{
    ComputeShaderName name;
    int32_t type = 0, offset = 0, arraySize = 0, rowCount = 0, colCount = 0;
    static const char* GetTypeString() { return "ComputeShaderParam"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ComputeShaderCB
{
    ComputeShaderName name;
    int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;
    static const char* GetTypeString() { return "ComputeShaderCB"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The runtime layout holds 16 constant buffers per shader and 16 entries per resource list.
constexpr int kMaxComputeResources = 16;

struct ComputeKernelRuntime
{
    ComputeProgramHandle* program = nullptr;
    int32_t cbBindPoints[kMaxComputeResources];
    int32_t textureBindPoints[kMaxComputeResources] = {};
    int32_t textureHandles[kMaxComputeResources] = {};
    int32_t builtinSamplers[kMaxComputeResources] = {};
    int32_t inBufferBindPoints[kMaxComputeResources] = {};
    int32_t inBufferHandles[kMaxComputeResources] = {};
    int32_t outBufferBindPoints[kMaxComputeResources] = {};
    int32_t outBufferHandles[kMaxComputeResources] = {};
    uint64_t outBufferCounters[kMaxComputeResources] = {};
};

class ComputeShader : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(ComputeShader, ComputeShader, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    ComputeShader(MemoryLabel label, ObjectCreationMode mode);
    ~ComputeShader() override;

    void AwakeAfterLoad(int32_t mode) override;

    std::vector<ComputeShaderKernel>& GetKernels() { return m_Kernels; }
    std::vector<ComputeShaderCB>& GetConstantBuffers() { return m_ConstantBuffers; }
    const std::vector<ComputeKernelRuntime>& GetKernelRecords() const { return m_KernelRecords; }
    const std::vector<uint8_t>& GetParameterMemory() const { return m_ParameterMemory; }
    int32_t GetBufferOffset(int index) const { return m_BufferOffsets[index]; }
    int32_t GetBufferSize(int index) const { return m_BufferSizes[index]; }

private:
    // Fails, saying which limit, with no runtime data when the data exceeds the runtime layout.
    Status CreateRuntimeData();
    void DestroyRuntimeData();

    std::vector<ComputeShaderKernel> m_Kernels;
    std::vector<ComputeShaderCB> m_ConstantBuffers;
    std::vector<ComputeKernelRuntime> m_KernelRecords;
    std::vector<uint8_t> m_ParameterMemory;
    int32_t m_BufferOffsets[kMaxComputeResources] = {};
    int32_t m_BufferSizes[kMaxComputeResources] = {};
    ComputeBufferHandle* m_BufferHandles[kMaxComputeResources] = {};
    int m_BufferHandleCount = 0;
};
