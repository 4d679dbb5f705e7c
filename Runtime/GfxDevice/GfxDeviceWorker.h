#pragma once
// The executing half of the threaded device: owns the real device and, on its own thread
// ("ZemraGfxDeviceWorker"), runs the commands the client writes into the live queue, in
// order, until told to quit. The client waits on the worker's reply semaphore after a
// command that answers, on its present semaphore before a frame begins, and on its count of
// passed fences.

#include "Runtime/GfxDevice/GfxCommandList.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/Jobs/CommandRingBuffer.h"
#include "base/Threads/Mutex.h"
#include "base/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class GfxDevice;
class Thread;
class ThreadedDisplayList;
class VBO;

class GfxDeviceWorker
{
public:
    GfxDeviceWorker(int levels, CommandRingBuffer* liveQueue);
    ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Creates the real device for the renderer and, when asked, the thread that runs the
    // live queue. Null when no device could be made (no thread is started then) or when the
    // system refused the thread (the device made is given up again).
    GfxDevice* StartDevice(int renderer, bool startThread, bool flag);
    static void* ThreadMain(void* worker);

    // Reads one command from the queue and runs it.
    void RunDeviceCommand(CommandRingBuffer& queue);

    void SignalReply() { m_ReplySemaphore.Signal(); }
    void WaitForReply() { m_ReplySemaphore.WaitForSignal(); }
    void PostPresent() { m_PresentSemaphore.Signal(); }
    void WaitPresent() { m_PresentSemaphore.WaitForSignal(); }
    // Returns once the worker has run the fence-th fence command (compared as a signed 32-bit
    // difference, so the counters may wrap).
    void WaitForPassedFence(int fence);
    int GetPassedFences() const { return m_PassedFences.load(std::memory_order_acquire); }
    void CopyFrameStats(GfxDeviceStats& out);

    // Buffer data of n bytes: in place when n is at most half the ring, else streamed into the
    // scratch array. Null when the stream ended early.
    const uint8_t* ReadBulkData(CommandRingBuffer& queue, uint32_t size);
    // A streamed block of size bytes into destination (null: consumed and dropped); false when
    // the stream ended early.
    [[nodiscard]] bool ReadStreamed(CommandRingBuffer& queue, void* destination, uint32_t size);
    // A streamed block of the given size into the scratch array (data null when empty); false
    // for a size beyond the bulk limit (reported) or a stream that ended early.
    [[nodiscard]] bool ReadStreamedBlock(CommandRingBuffer& queue, uint64_t size, const uint8_t*& data,
                                         uint64_t& outSize);
    // Answers an in-place read-back whose capacity was just read from the queue.
    void WriteReplyData(CommandRingBuffer& queue, uint32_t capacity, const void* source, uint32_t size);

    // Plays a list to its end on the calling thread (direct mode); the caller has written its
    // values into it.
    void PlayListNow(ThreadedDisplayList* list);
    int GetPlayDepth() const { return m_PlayDepth; }

    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    [[nodiscard]] bool HasThread() const { return m_Thread != nullptr; }
    [[nodiscard]] bool IsQuitRequested() const { return m_QuitRequested; }

    // Id of the command this worker ran last, for the unknown-command message.
    uint32_t GetLastCommand() const;

private:
    // One decoder per listed command: reads its arguments and makes its device call.
#define ZEMRA_GFX_DECLARE_DECODER(name, id) void Decode##name(CommandRingBuffer& queue);
    ZEMRA_GFX_COMMANDS(ZEMRA_GFX_DECLARE_DECODER)
#undef ZEMRA_GFX_DECLARE_DECODER
    // The commands that share a layout: the id picks the device call.
    void DecodeRenderTargets(CommandRingBuffer& queue, uint32_t command);
    void DecodeReservedOp4Or5(CommandRingBuffer& queue, uint32_t command);
    using Decoder = void (GfxDeviceWorker::*)(CommandRingBuffer&);
    // The decoder of a command id; null for an unassigned one.
    static Decoder FindDecoder(uint32_t command);
    void PushList(ThreadedDisplayList* list);
    void PopList();

    int m_PlayDepth = 0;
    int m_PlayLevelCount;
    Thread* m_Thread = nullptr;
    CommandRingBuffer* m_ReadQueue;
    CommandRingBuffer* m_LiveQueue;
    std::unique_ptr<CommandRingBuffer[]> m_PlayQueues;
    std::unique_ptr<ThreadedDisplayList*[]> m_PlayLists;
    std::vector<uint8_t> m_Scratch;
    // Jobs of the current CPU skinning batch; a deque so that records handed to running jobs
    // never move when more arrive than were announced (its element type must be complete here).
    std::deque<SkinMeshInfo> m_SkinJobs;
    std::vector<VBO*> m_SkinTargets;
    int m_SkinJobGroup = -1;
    Semaphore m_PresentSemaphore;
    Semaphore m_ReplySemaphore;
    std::atomic<int32_t> m_PassedFences{0};
    // Written by the thread that runs the commands, read by any.
    std::atomic<uint32_t> m_LastCommand{0};
    Mutex m_StatsLock;
    GfxDeviceStats m_StatsCopy GUARDED_BY(m_StatsLock);
    GfxDevice* m_RealDevice = nullptr;
    bool m_QuitRequested = false;
    // The device began the dynamic batch the client opened (the client cannot wait to learn).
    bool m_DynamicBatchOpen = false;
};
