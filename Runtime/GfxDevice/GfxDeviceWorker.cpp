#include "Runtime/GfxDevice/GfxDeviceWorker.h"

#include "Runtime/GfxDevice/GfxCommandReading.h"
#include "Runtime/GfxDevice/GfxCommands.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDevice/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/ThreadedVBO.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
// Every listed id lies between the first and the last and names one command only.
constexpr bool ListedIdsAreDistinct()
{
    bool seen[kGfxCmd_Last - kGfxCmd_First + 1] = {};
    const uint32_t ids[] = {
#define ZEMRA_GFX_COMMAND_ID_VALUE(name, id) id,
        ZEMRA_GFX_COMMANDS(ZEMRA_GFX_COMMAND_ID_VALUE)
#undef ZEMRA_GFX_COMMAND_ID_VALUE
    };
    for (const uint32_t id : ids)
    {
        if (id < kGfxCmd_First || id > kGfxCmd_Last || seen[id - kGfxCmd_First])
            return false;
        seen[id - kGfxCmd_First] = true;
    }
    return true;
}
static_assert(ListedIdsAreDistinct(), "a command id outside the first and last, or listed twice");

// The counts of compute handles and reserved-operation entries the worker reads: at most 16.
bool ComputeCountInRange(int32_t count)
{
    if (count >= 0 && count <= kGfxMaxComputeHandles)
        return true;
    ErrorString("GfxDevice: compute handle count out of range");
    return false;
}
} // namespace

uint32_t GfxDeviceWorker::GetLastCommand() const
{
    return m_LastCommand.load(std::memory_order_relaxed);
}

GfxDeviceWorker::GfxDeviceWorker(int levels, CommandRingBuffer* liveQueue)
    : m_PlayLevelCount(levels > 0 ? levels : 0), m_ReadQueue(liveQueue), m_LiveQueue(liveQueue),
      m_PlayQueues(new CommandRingBuffer[static_cast<size_t>(m_PlayLevelCount)]),
      m_PlayLists(new ThreadedDisplayList*[static_cast<size_t>(m_PlayLevelCount)]())
{
}

void GfxDeviceWorker::PushList(ThreadedDisplayList* list)
{
    const int level = m_PlayDepth;
    if (level >= m_PlayLevelCount)
    {
        // Deeper than the playback levels: the list is skipped.
        ErrorString("GfxDevice: display lists nested too deep; the list is skipped");
        list->Release();
        return;
    }
    m_PlayLists[level] = list;
    m_PlayQueues[level].CreateFromMemory(list->GetData(), list->GetSize());
    m_ReadQueue = &m_PlayQueues[level];
    m_PlayDepth = level + 1;
}

void GfxDeviceWorker::PopList()
{
    if (m_PlayDepth == 0)
        return;
    const int level = --m_PlayDepth;
    ThreadedDisplayList* list = m_PlayLists[level];
    m_PlayLists[level] = nullptr;
    m_ReadQueue = level > 0 ? &m_PlayQueues[level - 1] : m_LiveQueue;
    if (list != nullptr)
        list->Release();
}

void GfxDeviceWorker::PlayListNow(ThreadedDisplayList* list)
{
    list->AddRef();
    PushList(list);
    while (m_PlayDepth > 0)
    {
        RunDeviceCommand(*m_ReadQueue);
    }
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        delete m_Thread;
        m_Thread = nullptr;
    }
    while (m_PlayDepth > 0)
        PopList();
    if (m_RealDevice != nullptr)
    {
        if (&GetRealGfxDevice() == m_RealDevice)
            SetRealGfxDevice(nullptr);
        delete m_RealDevice;
        m_RealDevice = nullptr;
    }
}

GfxDevice* GfxDeviceWorker::StartDevice(int renderer, bool startThread, bool flag)
{
    GfxDevice* device = CreateDeviceForRenderer(renderer, flag);
    if (device == nullptr)
        return nullptr;
    m_RealDevice = device;
    SetRealGfxDevice(device);
    if (!startThread)
        return device;
    m_Thread = new Thread;
    m_Thread->SetName("ZemraGfxDeviceWorker");
    device->ReleaseThreadOwnership();
    m_Thread->Run(&GfxDeviceWorker::ThreadMain, this);
    if (!m_Thread->HasThread())
    {
        // The system refused the thread: nothing would run the queue or answer the client's
        // waits, so the device is given up as one that could not be made.
        ErrorString("GfxDevice: the device worker thread could not be started");
        delete m_Thread;
        m_Thread = nullptr;
        device->AcquireThreadOwnership();
        SetRealGfxDevice(nullptr);
        delete device;
        m_RealDevice = nullptr;
        return nullptr;
    }
    m_Thread->SetPriority(Thread::kNormalPriority);
    if (renderer == 2)
        PostPresent();
    return device;
}

void* GfxDeviceWorker::ThreadMain(void* userData)
{
    auto* worker = static_cast<GfxDeviceWorker*>(userData);
    worker->m_RealDevice->AcquireThreadOwnership();
    if (auto* threadable = dynamic_cast<GfxThreadableDevice*>(worker->m_RealDevice))
        threadable->OnDeviceCreated(true);
    while (!worker->m_QuitRequested)
        worker->RunDeviceCommand(*worker->m_ReadQueue);
    return nullptr;
}

void GfxDeviceWorker::WaitForPassedFence(int fence)
{
    while (static_cast<int32_t>(static_cast<uint32_t>(fence) - static_cast<uint32_t>(GetPassedFences())) > 0)
        Thread::Sleep(0.001);
}

void GfxDeviceWorker::CopyFrameStats(GfxDeviceStats& out)
{
    Mutex::AutoLock lock(m_StatsLock);
    GfxDeviceStats::CopyFrameCounters(out, m_StatsCopy);
}

const uint8_t* GfxDeviceWorker::ReadBulkData(CommandRingBuffer& queue, uint32_t size)
{
    if (size == 0)
        return nullptr;
    if (size > kGfxMaxBulkBytes)
    {
        ErrorString("GfxDevice: bulk data block out of range");
        return nullptr;
    }
    if (m_PlayDepth > 0 || size <= queue.GetBufferSize() / 2)
    {
        queue.ReleaseReadData();
        return static_cast<const uint8_t*>(queue.GetReadDataPointer(size, 4));
    }
    m_Scratch.resize(size);
    if (!ReadStreamed(queue, m_Scratch.data(), size))
        return nullptr;
    return m_Scratch.data();
}

bool GfxDeviceWorker::ReadStreamed(CommandRingBuffer& queue, void* destination, uint32_t size)
{
    // The command's arguments are copied out by now: their room goes back to the writer,
    // which may need it for the very chunks read next.
    queue.ReleaseReadData();
    return queue.ReadStreamingData(destination, size, 4,
                                   GfxStreamChunkBytes(queue.GetBufferSize(), &queue != m_LiveQueue));
}

bool GfxDeviceWorker::ReadStreamedBlock(CommandRingBuffer& queue, uint64_t size, const uint8_t*& data,
                                        uint64_t& outSize)
{
    data = nullptr;
    outSize = 0;
    if (size > kGfxMaxBulkBytes)
    {
        ErrorString("GfxDevice: bulk data block out of range");
        return false;
    }
    m_Scratch.resize(static_cast<size_t>(size));
    if (!ReadStreamed(queue, m_Scratch.data(), static_cast<uint32_t>(size)))
        return false;
    data = size > 0 ? m_Scratch.data() : nullptr;
    outSize = size;
    return true;
}

void GfxDeviceWorker::WriteReplyData(CommandRingBuffer& queue, uint32_t capacity, const void* source,
                                     uint32_t size)
{
    void* space = const_cast<void*>(queue.GetReadDataPointer(GfxReplySpaceSize(capacity), 4));
    if (space == nullptr)
        return;
    const uint32_t count = size < capacity ? size : capacity;
    std::memcpy(static_cast<uint8_t*>(space) + 4, source, count);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    reinterpret_cast<std::atomic<int32_t>*>(space)->store(static_cast<int32_t>(count),
                                                          std::memory_order_release);
    queue.ReleaseReadData();
}

void GfxDeviceWorker::RunDeviceCommand(CommandRingBuffer& queue)
{
    const void* idWord = queue.GetReadDataPointer(4, 4);
    if (idWord == nullptr)
    {
        // Only a list's bytes can run out (the live queue waits for more): a list that ends
        // without its end command ends here.
        if (m_PlayDepth > 0 && &queue == m_ReadQueue)
            PopList();
        return;
    }
    uint32_t command = 0;
    std::memcpy(&command, idWord, sizeof(command));
    if (const Decoder decoder = FindDecoder(command))
        (this->*decoder)(queue);
    else
        ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", static_cast<int>(command),
                                 static_cast<int>(GetLastCommand())));
    m_LastCommand.store(command, std::memory_order_relaxed);
    // Returning the space after every command lets the writer reuse it as soon as possible.
    queue.ReleaseReadData();
}

GfxDeviceWorker::Decoder GfxDeviceWorker::FindDecoder(uint32_t command)
{
    // One entry per id from the first to the last; ids the list leaves out stay null.
    struct Table
    {
        Decoder entries[kGfxCmd_Last - kGfxCmd_First + 1];
    };
    static constexpr Table kTable = []
    {
        Table table{};
#define ZEMRA_GFX_DECODER_ENTRY(name, id) table.entries[(id)-kGfxCmd_First] = &GfxDeviceWorker::Decode##name;
        ZEMRA_GFX_COMMANDS(ZEMRA_GFX_DECODER_ENTRY)
#undef ZEMRA_GFX_DECODER_ENTRY
        return table;
    }();
    if (command < kGfxCmd_First || command > kGfxCmd_Last)
        return nullptr;
    return kTable.entries[command - kGfxCmd_First];
}

void GfxDeviceWorker::DecodeBeginFrame(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.BeginFrame();
}

void GfxDeviceWorker::DecodeEndFrame(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.EndFrame();
}

void GfxDeviceWorker::DecodePresentFrame(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto present = ReadCommandValue<GfxCmdPresentFrame>(queue, 4);
    if (present.hasRecord != 0)
    {
        const auto record = ReadCommandValue<GfxPresentRecord>(queue, 4);
        device.PresentFrame(&record);
    }
    else
    {
        device.PresentBackBuffer();
    }
    if (present.signalWhenDone != 0)
        PostPresent();
}

void GfxDeviceWorker::DecodeHandleInvalidState(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* result = ReadCommandValue<bool*>(queue, 8);
    *result = device.HandleInvalidState();
    SignalReply();
}

void GfxDeviceWorker::DecodeFinishRendering(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.FinishRendering();
    SignalReply();
}

void GfxDeviceWorker::DecodeInsertCPUFence(CommandRingBuffer& queue)
{
    queue.ReleaseReadData();
    m_PassedFences.fetch_add(1, std::memory_order_release);
}

void GfxDeviceWorker::DecodeCaptureScreenshot(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdCaptureScreenshot>(queue, 8);
    *args.result = device.CaptureScreenshot(args.left, args.bottom, args.width, args.height, args.rgba32);
    SignalReply();
}

void GfxDeviceWorker::DecodeReadbackImage(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const auto args = ReadCommandValue<GfxCmdReadbackImage>(queue, 8);
    *args.result = device.ReadbackImage(*args.image, args.left, args.bottom, args.width, args.height,
                                        args.destX, args.destY);
    SignalReply();
}

void GfxDeviceWorker::DecodeReservedDrawOpB(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.ReservedDrawOpB(ReadCommandValue<void*>(queue, 8));
    SignalReply();
}

void GfxDeviceWorker::DecodeResetFrameStats(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.ResetFrameStats();
}

void GfxDeviceWorker::DecodeBeginFrameStats(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.GetFrameStats().BeginTiming();
    m_LiveQueue->ResetReaderWaitTime();
}

void GfxDeviceWorker::DecodeEndFrameStats(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    // The frame's time on this side leaves out the waits for the client's commands.
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.EndClientTiming();
    stats.m_ClientTime -= static_cast<float>(m_LiveQueue->GetReaderWaitTime());
}

void GfxDeviceWorker::DecodeSaveFrameStats(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.SaveFrameStats();
}

void GfxDeviceWorker::DecodeRestoreFrameStats(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.RestoreFrameStats();
}

void GfxDeviceWorker::DecodeSynchronizeFrameStats(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    Mutex::AutoLock lock(m_StatsLock);
    GfxDeviceStats::CopyFrameCounters(m_StatsCopy, device.GetFrameStats());
}

void GfxDeviceWorker::DecodeQuit(CommandRingBuffer&)
{
    m_QuitRequested = true;
    SignalReply();
}

void GfxDeviceWorker::DecodeCallDisplayList(CommandRingBuffer& queue)
{
    auto* list = ReadCommandValue<ThreadedDisplayList*>(queue, 8);
    if (list == nullptr)
        return;
    list->ReadPatchValues(queue);
    // A call from the live queue comes with the reference the client took for it; a call
    // recorded inside another list is played each time that list is, so it takes its own.
    if (m_PlayDepth > 0)
        list->AddRef();
    PushList(list);
}

void GfxDeviceWorker::DecodeDisplayListEnd(CommandRingBuffer&)
{
    PopList();
}

void GfxDeviceWorker::DecodeAcquireThreadOwnership(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.AcquireThreadOwnership();
    SignalReply();
}

void GfxDeviceWorker::DecodeReleaseThreadOwnership(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.ReleaseThreadOwnership();
    SignalReply();
}

void GfxDeviceWorker::DecodeIssuePluginEvent(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.IssuePluginEvent(ReadCommandValue<int32_t>(queue, 4));
}

void GfxDeviceWorker::DecodeReservedOp1(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const uint64_t value1 = ReadCommandValue<uint64_t>(queue, 8);
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    if (!ReadStreamedBlock(queue, ReadCommandValue<uint64_t>(queue, 8), data, size))
        return;
    device.ReservedOp1(value1, data, size);
}

void GfxDeviceWorker::DecodeReservedOp2(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const uint64_t value1 = ReadCommandValue<uint64_t>(queue, 8);
    const uint64_t value3 = ReadCommandValue<uint64_t>(queue, 8);
    const uint64_t value2 = ReadCommandValue<uint64_t>(queue, 8);
    device.ReservedOp2(value1, value2, value3);
    SignalReply();
}

void GfxDeviceWorker::DecodeReservedOp3(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const uint64_t value1 = ReadCommandValue<uint64_t>(queue, 8);
    const uint64_t value2 = ReadCommandValue<uint64_t>(queue, 8);
    device.ReservedOp3(value1, value2, ReadCommandValue<int32_t>(queue, 4));
}

void GfxDeviceWorker::DecodeReservedOp4(CommandRingBuffer& queue)
{
    DecodeReservedOp4Or5(queue, kGfxCmd_ReservedOp4);
}

void GfxDeviceWorker::DecodeReservedOp4Or5(CommandRingBuffer& queue, uint32_t command)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t value1 = ReadCommandValue<int32_t>(queue, 4);
    const uint64_t value2 = ReadCommandValue<uint64_t>(queue, 8);
    if (command == kGfxCmd_ReservedOp4)
        device.ReservedOp4(value1, value2);
    else
        device.ReservedOp5(value1, value2);
}

void GfxDeviceWorker::DecodeReservedOp5(CommandRingBuffer& queue)
{
    DecodeReservedOp4Or5(queue, kGfxCmd_ReservedOp5);
}

void GfxDeviceWorker::DecodeReservedOp6(CommandRingBuffer&)
{
    GfxDevice& device = *m_RealDevice;
    device.ReservedOp6();
}

void GfxDeviceWorker::DecodeCreateComputeProgram(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* cell = ReadCommandValue<ClientComputeProgram*>(queue, 8);
    const uint8_t* code = nullptr;
    uint64_t size = 0;
    if (!ReadStreamedBlock(queue, ReadCommandValue<uint64_t>(queue, 8), code, size))
        return;
    if (cell != nullptr)
        cell->real = device.CreateComputeProgram(code, static_cast<int>(size));
}

void GfxDeviceWorker::DecodeDestroyComputeProgram(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* cell = ReadCommandValue<ClientComputeProgram*>(queue, 8);
    if (cell == nullptr)
        return;
    device.DestroyComputeProgram(cell->real);
    delete cell;
}

void GfxDeviceWorker::DecodeCreateComputeConstantBuffers(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t count = ReadCommandValue<int32_t>(queue, 4);
    if (!ComputeCountInRange(count))
        return;
    ClientComputeBuffer* cells[kGfxMaxComputeHandles] = {};
    int sizes[kGfxMaxComputeHandles] = {};
    for (int32_t i = 0; i < count; ++i)
    {
        cells[i] = ReadCommandValue<ClientComputeBuffer*>(queue, 8);
        sizes[i] = cells[i] != nullptr ? cells[i]->size : 0;
    }
    ComputeBufferHandle* real[kGfxMaxComputeHandles] = {};
    device.CreateComputeConstantBuffers(count, sizes, real);
    for (int32_t i = 0; i < count; ++i)
        if (cells[i] != nullptr)
            cells[i]->real = real[i];
}

void GfxDeviceWorker::DecodeDestroyComputeConstantBuffers(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t count = ReadCommandValue<int32_t>(queue, 4);
    if (!ComputeCountInRange(count))
        return;
    ComputeBufferHandle* real[kGfxMaxComputeHandles] = {};
    for (int32_t i = 0; i < count; ++i)
        if (auto* cell = ReadCommandValue<ClientComputeBuffer*>(queue, 8))
        {
            real[i] = cell->real;
            delete cell;
        }
    device.DestroyComputeConstantBuffers(count, real);
}

void GfxDeviceWorker::DecodeReservedOp7(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const uint64_t value1 = ReadCommandValue<uint64_t>(queue, 8);
    const uint64_t value2 = ReadCommandValue<uint64_t>(queue, 8);
    const uint64_t value3 = ReadCommandValue<uint64_t>(queue, 8);
    device.ReservedOp7(value1, value2, value3, ReadCommandValue<int32_t>(queue, 4));
}

void GfxDeviceWorker::DecodeReservedOp8(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.ReservedOp8(ReadCommandValue<uint64_t>(queue, 8));
}

void GfxDeviceWorker::DecodeReservedOp9(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t count = ReadCommandValue<int32_t>(queue, 4);
    const int32_t value = ReadCommandValue<int32_t>(queue, 4);
    if (!ComputeCountInRange(count))
        return;
    ComputeBufferHandle* buffers[kGfxMaxComputeHandles] = {};
    int first[kGfxMaxComputeHandles] = {};
    int second[kGfxMaxComputeHandles] = {};
    int third[kGfxMaxComputeHandles] = {};
    for (int32_t i = 0; i < count; ++i)
    {
        auto* cell = ReadCommandValue<ClientComputeBuffer*>(queue, 8);
        buffers[i] = cell != nullptr ? cell->real : nullptr;
        first[i] = ReadCommandValue<int32_t>(queue, 4);
        second[i] = ReadCommandValue<int32_t>(queue, 4);
        third[i] = ReadCommandValue<int32_t>(queue, 4);
    }
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    if (!ReadStreamedBlock(queue, ReadCommandValue<uint64_t>(queue, 8), data, size))
        return;
    device.ReservedOp9(count, buffers, value, size, data, first, second, third);
}

void GfxDeviceWorker::DecodeReservedOp10(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    uint64_t values1[kGfxMaxComputeHandles] = {};
    uint64_t values3[kGfxMaxComputeHandles] = {};
    uint64_t values4a[kGfxMaxComputeHandles] = {};
    uint64_t values4b[kGfxMaxComputeHandles] = {};
    int ints1[kGfxMaxComputeHandles] = {};
    int ints2[kGfxMaxComputeHandles] = {};
    int ints3[kGfxMaxComputeHandles] = {};
    int ints4[kGfxMaxComputeHandles] = {};
    const int32_t count1 = ReadCommandValue<int32_t>(queue, 4);
    if (!ComputeCountInRange(count1))
        return;
    for (int32_t i = 0; i < count1; ++i)
    {
        values1[i] = ReadCommandValue<uint64_t>(queue, 8);
        ints1[i] = ReadCommandValue<int32_t>(queue, 4);
    }
    const int32_t count2 = ReadCommandValue<int32_t>(queue, 4);
    if (!ComputeCountInRange(count2))
        return;
    for (int32_t i = 0; i < count2; ++i)
        ints2[i] = ReadCommandValue<int32_t>(queue, 4);
    const int32_t count3 = ReadCommandValue<int32_t>(queue, 4);
    if (!ComputeCountInRange(count3))
        return;
    for (int32_t i = 0; i < count3; ++i)
    {
        values3[i] = ReadCommandValue<uint64_t>(queue, 8);
        ints3[i] = ReadCommandValue<int32_t>(queue, 4);
    }
    const int32_t count4 = ReadCommandValue<int32_t>(queue, 4);
    if (!ComputeCountInRange(count4))
        return;
    for (int32_t i = 0; i < count4; ++i)
    {
        values4a[i] = ReadCommandValue<uint64_t>(queue, 8);
        values4b[i] = ReadCommandValue<uint64_t>(queue, 8);
        ints4[i] = ReadCommandValue<int32_t>(queue, 4);
    }
    device.ReservedOp10(count1, values1, ints1, count2, ints2, count3, values3, ints3, count4, values4a,
                        values4b, ints4);
}

void GfxDeviceWorker::DecodeReservedOp11(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    auto* cell = ReadCommandValue<ClientComputeProgram*>(queue, 8);
    const int32_t value1 = ReadCommandValue<int32_t>(queue, 4);
    const int32_t value2 = ReadCommandValue<int32_t>(queue, 4);
    const int32_t value3 = ReadCommandValue<int32_t>(queue, 4);
    device.ReservedOp11(cell != nullptr ? cell->real : nullptr, value1, value2, value3);
}

void GfxDeviceWorker::DecodeReservedOp12(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t value1 = ReadCommandValue<int32_t>(queue, 4);
    const int32_t value2 = ReadCommandValue<int32_t>(queue, 4);
    device.ReservedOp12(value1, value2, ReadCommandValue<int32_t>(queue, 4));
}

void GfxDeviceWorker::DecodeReservedOp13(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    const int32_t value1 = ReadCommandValue<int32_t>(queue, 4);
    const uint64_t value2 = ReadCommandValue<uint64_t>(queue, 8);
    device.ReservedOp13(value1, value2, ReadCommandValue<int32_t>(queue, 4));
}

void GfxDeviceWorker::DecodeReadbackGraphicsCaps(CommandRingBuffer& queue)
{
    const uint32_t capacity = ReadCommandValue<uint32_t>(queue, 4);
    if (capacity == 0 || capacity > queue.GetBufferSize() ||
        GfxReplySpaceSize(capacity) > queue.GetBufferSize())
    {
        ErrorString("GfxDevice: read-back capacity out of range");
        return;
    }
    // The capabilities' plain values, in chunks of the capacity; a chunk that fills the
    // capacity is followed by another (maybe empty) one.
    const auto* payload =
        reinterpret_cast<const uint8_t*>(static_cast<const GraphicsCapsValues*>(&GetGraphicsCaps()));
    uint32_t sent = 0;
    for (;;)
    {
        const uint32_t chunk = std::min<uint32_t>(capacity, sizeof(GraphicsCapsValues) - sent);
        WriteReplyData(queue, capacity, payload + sent, chunk);
        SignalReply();
        sent += chunk;
        if (chunk < capacity)
            break;
    }
}

void GfxDeviceWorker::DecodeReservedOp15(CommandRingBuffer& queue)
{
    GfxDevice& device = *m_RealDevice;
    device.ReservedOp15(ReadCommandValue<int32_t>(queue, 4));
}
