// The compute and reserved operations of the threaded device front end. Compute objects are
// the client's own cells (ClientComputeProgram, ClientComputeBuffer) whose real handle the
// worker stores (threaded) or the client (direct); the reserved operations carry their
// arguments unchanged. Arrays of handles and entries hold at most 16 per call.

#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GfxDeviceWorker.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <atomic>

namespace
{
ClientComputeProgram* AsProgramCell(ComputeProgramHandle* handle)
{
    return reinterpret_cast<ClientComputeProgram*>(handle);
}

ClientComputeBuffer* AsBufferCell(ComputeBufferHandle* handle)
{
    return reinterpret_cast<ClientComputeBuffer*>(handle);
}

// False, with an error, for a count outside 0..16.
bool ComputeCountFits(const char* operation, int count)
{
    if (count >= 0 && count <= kGfxMaxComputeHandles)
        return true;
    ErrorString(FormatString("GfxDevice: %s takes at most %d handles, not %d", operation,
                             kGfxMaxComputeHandles, count));
    return false;
}

// The real handles behind the cells, in a 16-entry array.
void GatherRealBuffers(int count, ComputeBufferHandle* const* cells,
                       ComputeBufferHandle* out[kGfxMaxComputeHandles])
{
    for (int i = 0; i < kGfxMaxComputeHandles; ++i)
        out[i] = i < count && cells[i] != nullptr ? AsBufferCell(cells[i])->real : nullptr;
}
} // namespace

std::pair<int, int> GfxDeviceClient::ReservedTextureOpA(TextureID texture, int value1, int value2, int value3,
                                                        int value4, int value5)
{
    if (!m_Serialize)
        return m_RealDevice->ReservedTextureOpA(texture, value1, value2, value3, value4, value5);
    m_CurrentContext->m_InvalidForRecording = true;
    if (!WorkerAnswers())
        return m_RealDevice->ReservedTextureOpA(texture, value1, value2, value3, value4, value5);
    int32_t result[2] = {1, 1};
    if (RefusedWithoutWorker("ReservedTextureOpA"))
        return {result[0], result[1]};
    {
        LiveQueueScope live(*this);
        WriteCommand(kGfxCmd_ReservedTextureOpA);
        Write(GfxCmdReservedTextureOpA{static_cast<uint64_t>(texture), value1, value2, value3, value4, value5,
                                       0, result},
              8);
        SubmitAndWait();
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return {result[0], result[1]};
}

void GfxDeviceClient::ReservedTextureOpB(TextureID texture, int value1, int value2, int value3,
                                         const uint8_t* data, int dataSize, int value4)
{
    if (!m_Serialize)
        return m_RealDevice->ReservedTextureOpB(texture, value1, value2, value3, data, dataSize, value4);
    m_CurrentContext->m_InvalidForRecording = true;
    const int size = data != nullptr && dataSize > 0 ? dataSize : 0;
    WriteCommand(kGfxCmd_ReservedTextureOpB);
    Write(GfxCmdReservedTextureOpB{static_cast<uint64_t>(texture), value1, value2, value3, size, value4, 0},
          8);
    WriteBufferData(data, size);
}

void GfxDeviceClient::ReservedDrawOpB(void* pointer)
{
    if (!WorkerAnswers())
        return m_RealDevice->ReservedDrawOpB(pointer);
    if (RefusedWithoutWorker("ReservedDrawOpB"))
        return;
    LiveQueueScope live(*this);
    WriteCommand(kGfxCmd_ReservedDrawOpB);
    WritePointer(pointer);
    SubmitAndWait();
}

void GfxDeviceClient::ReservedOp1(uint64_t value1, const void* data, uint64_t size)
{
    if (!m_Serialize)
        return m_RealDevice->ReservedOp1(value1, data, size);
    m_CurrentContext->m_InvalidForRecording = true;
    const uint64_t bytes = data != nullptr && size <= kGfxMaxBulkBytes ? size : 0;
    WriteCommand(kGfxCmd_ReservedOp1);
    Write(value1, 8);
    Write(bytes, 8);
    WriteStreamedData(data, static_cast<uint32_t>(bytes));
}

void GfxDeviceClient::ReservedOp2(uint64_t value1, uint64_t value2, uint64_t value3)
{
    if (!WorkerAnswers())
        return m_RealDevice->ReservedOp2(value1, value2, value3);
    LiveQueueScope live(*this);
    WriteCommand(kGfxCmd_ReservedOp2);
    Write(value1, 8);
    Write(value3, 8);
    Write(value2, 8);
    SubmitAndWait();
}

void GfxDeviceClient::ReservedOp3(uint64_t value1, uint64_t value2, int value3)
{
    if (!m_Serialize)
        return m_RealDevice->ReservedOp3(value1, value2, value3);
    WriteCommand(kGfxCmd_ReservedOp3);
    Write(value1, 8);
    Write(value2, 8);
    Write(static_cast<int32_t>(value3), 4);
}

void GfxDeviceClient::ReservedOp4(int value1, uint64_t value2)
{
    if (!m_Serialize)
        return m_RealDevice->ReservedOp4(value1, value2);
    WriteInt(kGfxCmd_ReservedOp4, value1);
    Write(value2, 8);
}

void GfxDeviceClient::ReservedOp5(int value1, uint64_t value2)
{
    if (!m_Serialize)
        return m_RealDevice->ReservedOp5(value1, value2);
    WriteInt(kGfxCmd_ReservedOp5, value1);
    Write(value2, 8);
}

void GfxDeviceClient::ReservedOp6()
{
    if (!m_Serialize)
        return m_RealDevice->ReservedOp6();
    WriteCommand(kGfxCmd_ReservedOp6);
}

ComputeProgramHandle* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, int size)
{
    auto* cell = new ClientComputeProgram;
    auto* handle = reinterpret_cast<ComputeProgramHandle*>(cell);
    if (!m_Serialize)
    {
        cell->real = m_RealDevice->CreateComputeProgram(code, size);
        return handle;
    }
    m_CurrentContext->m_InvalidForRecording = true;
    const uint64_t bytes = code != nullptr && size > 0 ? static_cast<uint64_t>(size) : 0;
    WriteCommand(kGfxCmd_CreateComputeProgram);
    WritePointer(cell);
    Write(bytes, 8);
    WriteStreamedData(code, static_cast<uint32_t>(bytes));
    return handle;
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle*& program)
{
    ClientComputeProgram* cell = AsProgramCell(program);
    program = nullptr;
    if (cell == nullptr)
        return;
    if (m_Serialize)
    {
        // The worker destroys the real program and frees the cell.
        WriteCommand(kGfxCmd_DestroyComputeProgram);
        WritePointer(cell);
        return;
    }
    m_RealDevice->DestroyComputeProgram(cell->real);
    delete cell;
}

void GfxDeviceClient::CreateComputeConstantBuffers(int count, const int* sizes,
                                                   ComputeBufferHandle** outBuffers)
{
    if (count <= 0 || sizes == nullptr || outBuffers == nullptr)
        return;
    if (!ComputeCountFits("CreateComputeConstantBuffers", count))
    {
        std::fill(outBuffers, outBuffers + count, nullptr);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        auto* cell = new ClientComputeBuffer;
        cell->size = sizes[i];
        outBuffers[i] = reinterpret_cast<ComputeBufferHandle*>(cell);
    }
    if (!m_Serialize)
    {
        ComputeBufferHandle* real[kGfxMaxComputeHandles] = {};
        m_RealDevice->CreateComputeConstantBuffers(count, sizes, real);
        for (int i = 0; i < count; ++i)
            AsBufferCell(outBuffers[i])->real = real[i];
        return;
    }
    WriteInt(kGfxCmd_CreateComputeConstantBuffers, count);
    for (int i = 0; i < count; ++i)
        WritePointer(outBuffers[i]);
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int count, ComputeBufferHandle** buffers)
{
    if (count <= 0 || buffers == nullptr || !ComputeCountFits("DestroyComputeConstantBuffers", count))
        return;
    if (m_Serialize)
    {
        // The worker destroys the real buffers and frees the cells.
        WriteInt(kGfxCmd_DestroyComputeConstantBuffers, count);
        for (int i = 0; i < count; ++i)
            WritePointer(buffers[i]);
    }
    else
    {
        ComputeBufferHandle* real[kGfxMaxComputeHandles];
        GatherRealBuffers(count, buffers, real);
        for (int i = 0; i < count; ++i)
            delete AsBufferCell(buffers[i]);
        m_RealDevice->DestroyComputeConstantBuffers(count, real);
    }
    std::fill(buffers, buffers + count, nullptr);
}

void GfxDeviceClient::ReservedOp7(uint64_t value1, uint64_t value2, uint64_t value3, int value4)
{
    if (!m_Serialize)
        return m_RealDevice->ReservedOp7(value1, value2, value3, value4);
    WriteCommand(kGfxCmd_ReservedOp7);
    Write(value1, 8);
    Write(value2, 8);
    Write(value3, 8);
    Write(static_cast<int32_t>(value4), 4);
}

void GfxDeviceClient::ReservedOp8(uint64_t value)
{
    if (value == 0)
        return;
    if (!m_Serialize)
        return m_RealDevice->ReservedOp8(value);
    WriteCommand(kGfxCmd_ReservedOp8);
    Write(value, 8);
}

void GfxDeviceClient::ReservedOp9(int count, ComputeBufferHandle** buffers, int value, uint64_t size,
                                  const void* data, const int* first, const int* second, const int* third)
{
    if (count == 0 || !ComputeCountFits("ReservedOp9", count))
        return;
    if (!m_Serialize)
    {
        ComputeBufferHandle* real[kGfxMaxComputeHandles];
        GatherRealBuffers(count, buffers, real);
        return m_RealDevice->ReservedOp9(count, real, value, size, data, first, second, third);
    }
    const uint64_t bytes = data != nullptr && size <= kGfxMaxBulkBytes ? size : 0;
    WriteInt(kGfxCmd_ReservedOp9, count);
    Write(static_cast<int32_t>(value), 4);
    for (int i = 0; i < count; ++i)
    {
        WritePointer(buffers[i]);
        Write(static_cast<int32_t>(first[i]), 4);
        Write(static_cast<int32_t>(second[i]), 4);
        Write(static_cast<int32_t>(third[i]), 4);
    }
    Write(bytes, 8);
    WriteStreamedData(data, static_cast<uint32_t>(bytes));
}

void GfxDeviceClient::ReservedOp10(int count1, const uint64_t* values1, const int* ints1, int count2,
                                   const int* ints2, int count3, const uint64_t* values3, const int* ints3,
                                   int count4, const uint64_t* values4a, const uint64_t* values4b,
                                   const int* ints4)
{
    for (int count : {count1, count2, count3, count4})
        if (!ComputeCountFits("ReservedOp10", count))
            return;
    if (!m_Serialize)
        return m_RealDevice->ReservedOp10(count1, values1, ints1, count2, ints2, count3, values3, ints3,
                                          count4, values4a, values4b, ints4);
    WriteInt(kGfxCmd_ReservedOp10, count1);
    for (int i = 0; i < count1; ++i)
    {
        Write(values1[i], 8);
        Write(static_cast<int32_t>(ints1[i]), 4);
    }
    Write(static_cast<int32_t>(count2), 4);
    for (int i = 0; i < count2; ++i)
        Write(static_cast<int32_t>(ints2[i]), 4);
    Write(static_cast<int32_t>(count3), 4);
    for (int i = 0; i < count3; ++i)
    {
        Write(values3[i], 8);
        Write(static_cast<int32_t>(ints3[i]), 4);
    }
    Write(static_cast<int32_t>(count4), 4);
    for (int i = 0; i < count4; ++i)
    {
        Write(values4a[i], 8);
        Write(values4b[i], 8);
        Write(static_cast<int32_t>(ints4[i]), 4);
    }
}

void GfxDeviceClient::ReservedOp11(ComputeProgramHandle* program, int value1, int value2, int value3)
{
    ClientComputeProgram* cell = AsProgramCell(program);
    if (cell == nullptr)
        return;
    if (!m_Serialize)
        return m_RealDevice->ReservedOp11(cell->real, value1, value2, value3);
    WriteCommand(kGfxCmd_ReservedOp11);
    WritePointer(cell);
    Write(static_cast<int32_t>(value1), 4);
    Write(static_cast<int32_t>(value2), 4);
    Write(static_cast<int32_t>(value3), 4);
}

void GfxDeviceClient::ReservedOp12(int value1, int value2, int value3)
{
    if (!m_Serialize)
        return m_RealDevice->ReservedOp12(value1, value2, value3);
    WriteInt(kGfxCmd_ReservedOp12, value1);
    Write(static_cast<int32_t>(value2), 4);
    Write(static_cast<int32_t>(value3), 4);
}

void GfxDeviceClient::ReservedOp13(int value1, uint64_t value2, int value3)
{
    if (!m_Serialize)
        return m_RealDevice->ReservedOp13(value1, value2, value3);
    WriteInt(kGfxCmd_ReservedOp13, value1);
    Write(value2, 8);
    Write(static_cast<int32_t>(value3), 4);
}

int GfxDeviceClient::ReservedOp15(int count)
{
    if (!m_Serialize)
    {
        m_RealDevice->ReservedOp15(count);
        return 1;
    }
    WriteInt(kGfxCmd_ReservedOp15, count);
    Submit();
    return 1;
}
