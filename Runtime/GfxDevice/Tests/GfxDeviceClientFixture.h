#pragma once
// The threaded device tests' fixture: a recording device that also answers what the client
// waits for and logs the compute and reserved operations, the client made through the
// registered factories, and the data the tests feed it.

#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GfxDeviceClient.h"
#include "Runtime/GfxDevice/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/ShaderErrorSet.h"
#include "Runtime/GfxDevice/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/ThreadedVBO.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"
#include "testing/LogCapture.h"
#include "testing/WaitUntil.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

namespace GfxDeviceClientTesting
{
// A recording device that also answers a screenshot and notes the thread that ran it, so a
// test sees which side of the queue called the real device.
class AnsweringGfxDevice : public RecordingGfxDevice
{
public:
    explicit AnsweringGfxDevice(const Caps& caps) : RecordingGfxDevice(caps) {}

    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override
    {
        RecordingGfxDevice::CaptureScreenshot(left, bottom, width, height, rgba32);
        m_ScreenshotThread = std::this_thread::get_id();
        for (int i = 0; i < width * height * 4; ++i)
            rgba32[i] = static_cast<uint8_t>(i + left);
        return true;
    }
    void* GetNativeTexturePointer(TextureID texture) override
    {
        m_NativeQueryThread = std::this_thread::get_id();
        return reinterpret_cast<void*>(texture * 16);
    }
    GpuProgram* CreateGpuProgram(const std::string& source, GpuProgramCreationOutput& output) override
    {
        m_ProgramThread = std::this_thread::get_id();
        m_ProgramSource = source;
        return RecordingGfxDevice::CreateGpuProgram(source, output);
    }

    // Like a device that patches a program for a fog mode once and remembers it.
    void PrepareProgramForFog(ShaderLab::SubProgram* program, int fogMode) override
    {
        RecordingGfxDevice::PrepareProgramForFog(program, fogMode);
        program->GetParams(std::max(fogMode, 0)).m_FogPreparedState = 2;
    }

    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override
    {
        RecordingGfxDevice::ReadbackImage(image, left, bottom, width, height, destX, destY);
        m_ReadbackThread = std::this_thread::get_id();
        return true;
    }
    void PresentFrame(const GfxPresentRecord* record) override
    {
        if (record == nullptr)
            return RecordingGfxDevice::PresentFrame(record);
        Note("PresentFrame", record->x, record->y, record->width, record->height, record->extra[5]);
    }

    // The compute and reserved operations, logged with their arguments; handles are numbered
    // per device so that two devices fed the same calls log the same lines.
    std::pair<int, int> ReservedTextureOpA(TextureID texture, int a, int b, int c, int d, int e) override
    {
        Note("ReservedTextureOpA", texture, a, b, c, d, e);
        return {a + b, c + d + e};
    }
    void ReservedTextureOpB(TextureID texture, int a, int b, int c, const uint8_t* data, int size,
                            int d) override
    {
        Note("ReservedTextureOpB", texture, a, b, c, Sum(data, size), size, d);
    }
    void ReservedDrawOpB(void* pointer) override
    {
        Note("ReservedDrawOpB", reinterpret_cast<uintptr_t>(pointer));
    }
    void ReservedOp1(uint64_t a, const void* data, uint64_t size) override
    {
        Note("ReservedOp1", a, Sum(data, size), size);
    }
    void ReservedOp2(uint64_t a, uint64_t b, uint64_t c) override { Note("ReservedOp2", a, b, c); }
    void ReservedOp3(uint64_t a, uint64_t b, int c) override { Note("ReservedOp3", a, b, c); }
    void ReservedOp4(int a, uint64_t b) override { Note("ReservedOp4", a, b); }
    void ReservedOp5(int a, uint64_t b) override { Note("ReservedOp5", a, b); }
    void ReservedOp6() override { Note("ReservedOp6"); }
    ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, int size) override
    {
        Note("CreateComputeProgram", Sum(code, size), size);
        return reinterpret_cast<ComputeProgramHandle*>(++m_NextHandle);
    }
    void DestroyComputeProgram(ComputeProgramHandle*& program) override
    {
        Note("DestroyComputeProgram", reinterpret_cast<uintptr_t>(program));
    }
    void CreateComputeConstantBuffers(int count, const int* sizes, ComputeBufferHandle** out) override
    {
        Note("CreateComputeConstantBuffers", count, sizes[0], sizes[count - 1]);
        for (int i = 0; i < count; ++i)
            out[i] = reinterpret_cast<ComputeBufferHandle*>(++m_NextHandle);
    }
    void DestroyComputeConstantBuffers(int count, ComputeBufferHandle** buffers) override
    {
        Note("DestroyComputeConstantBuffers", count, reinterpret_cast<uintptr_t>(buffers[0]),
             reinterpret_cast<uintptr_t>(buffers[count - 1]));
    }
    void ReservedOp7(uint64_t a, uint64_t b, uint64_t c, int d) override { Note("ReservedOp7", a, b, c, d); }
    void ReservedOp8(uint64_t a) override { Note("ReservedOp8", a); }
    void ReservedOp9(int count, ComputeBufferHandle** buffers, int value, uint64_t size, const void* data,
                     const int* first, const int* second, const int* third) override
    {
        Note("ReservedOp9", count, reinterpret_cast<uintptr_t>(buffers[count - 1]), value, Sum(data, size),
             size, first[count - 1], second[0], third[count - 1]);
    }
    void ReservedOp10(int count1, const uint64_t* values1, const int* ints1, int count2, const int* ints2,
                      int count3, const uint64_t* values3, const int* ints3, int count4,
                      const uint64_t* values4a, const uint64_t* values4b, const int* ints4) override
    {
        Note("ReservedOp10", count1, values1[count1 - 1], ints1[0], count2, ints2[count2 - 1], count3,
             values3[0], ints3[0], count4, values4a[count4 - 1], values4b[0], ints4[count4 - 1]);
    }
    void ReservedOp11(ComputeProgramHandle* program, int a, int b, int c) override
    {
        Note("ReservedOp11", reinterpret_cast<uintptr_t>(program), a, b, c);
    }
    void ReservedOp12(int a, int b, int c) override { Note("ReservedOp12", a, b, c); }
    void ReservedOp13(int a, uint64_t b, int c) override { Note("ReservedOp13", a, b, c); }
    int ReservedOp15(int count) override
    {
        Note("ReservedOp15", count);
        return 0;
    }

    template <class... Values> void Note(const char* name, const Values&... values)
    {
        std::ostringstream line;
        line << name << '(';
        const char* separator = "";
        ((line << separator << values, separator = ","), ...);
        line << ')';
        AddLine(line.str());
    }
    static uint64_t Sum(const void* data, uint64_t size)
    {
        uint64_t sum = 0;
        for (uint64_t i = 0; data != nullptr && i < size; ++i)
            sum = sum * 31 + static_cast<const uint8_t*>(data)[i];
        return sum;
    }

    // Stereo targets wait while the gate is closed, so a test can hold the worker inside a command.
    void SetStereoTarget(int eye) override
    {
        m_InGate = true;
        while (m_GateClosed.load())
            std::this_thread::yield();
        m_InGate = false;
        RecordingGfxDevice::SetStereoTarget(eye);
    }
    std::atomic<bool> m_GateClosed{false};
    std::atomic<bool> m_InGate{false};

    // Counted after the log line is written, so another thread that sees the count may read
    // the log.
    void FinishRendering() override
    {
        RecordingGfxDevice::FinishRendering();
        m_Finished.fetch_add(1, std::memory_order_release);
    }
    std::atomic<int> m_Finished{0};

    bool IsValidState() override { return m_Valid; }
    bool HandleInvalidState() override
    {
        m_InvalidStateThread = std::this_thread::get_id();
        AddLine("HandleInvalidState()");
        m_Valid = true;
        return true;
    }
    int GetBackBufferColorFormat() const override { return m_BackBufferFormat; }
    bool m_Valid = true;
    int m_BackBufferFormat = 0;
    std::thread::id m_InvalidStateThread;

    std::thread::id m_ScreenshotThread;
    std::thread::id m_NativeQueryThread;
    std::thread::id m_ProgramThread;
    std::thread::id m_ReadbackThread;
    std::string m_ProgramSource;
    uintptr_t m_NextHandle = 0x1000;
};

class ClientTestProgram : public GpuProgram
{
public:
    explicit ClientTestProgram(std::string text) : text(std::move(text)) {}
    void Apply(const GpuProgramParameters&, const uint8_t*) override {}
    std::string text;
};

inline GpuProgram* MakeClientTestProgram(const std::string& text, GpuProgramCreationOutput& output)
{
    output.perFogModeParamsEnabled = text.find("fog") != std::string::npos;
    return new ClientTestProgram(text);
}

inline bool s_ClientDeviceFails = false;
inline bool s_ClientDeviceGLClip = true;
inline bool s_ClientDeviceSkins = false;

inline GfxDevice* CreateAnsweringDevice(int renderer, bool)
{
    if (s_ClientDeviceFails)
        return nullptr;
    RecordingGfxDevice::Caps caps;
    caps.renderer = renderer;
    caps.glConventions = s_ClientDeviceGLClip;
    caps.canSkinOnGPU = s_ClientDeviceSkins;
    return new AnsweringGfxDevice(caps);
}

class GfxDeviceClientTest : public ::testing::Test
{
protected:
    // The device area's state, for the device the test sets.
    GfxDeviceAreaScope m_DeviceArea;
    void SetUp() override
    {
        s_ClientDeviceFails = false;
        s_ClientDeviceGLClip = true;
        s_ClientDeviceSkins = false;
        RegisterGfxDeviceFactory(kGfxRendererOpenGLES20, &CreateAnsweringDevice);
        RegisterGfxDeviceFactory(kGfxRendererOpenGLES30, &CreateAnsweringDevice);
        RegisterGpuProgramFactory(kGpuProgramGLES, &MakeClientTestProgram);
        ShaderLab::CreateShaderLabGlobals();
    }
    void TearDown() override
    {
        m_Client.reset();
        SetRealGfxDevice(nullptr);
        SetGfxThreadingMode(0);
        ShutdownGfxDevice();
        RegisterGpuProgramFactory(kGpuProgramGLES, nullptr);
        ShaderLab::ReleaseShaderLabGlobals();
    }

    GfxDeviceClient& Make(uint32_t flags, size_t queueBytes = 0, int renderer = kGfxRendererOpenGLES20)
    {
        GfxDevice* device = CreateClientGfxDevice(renderer, flags, queueBytes, nullptr);
        auto* client = dynamic_cast<GfxDeviceClient*>(device);
        EXPECT_NE(client, nullptr);
        m_Client.reset(client);
        return *client;
    }
    static AnsweringGfxDevice& Real(GfxDeviceClient& client)
    {
        return *static_cast<AnsweringGfxDevice*>(client.GetRealDevice());
    }

    std::unique_ptr<GfxDeviceClient> m_Client;
};

// size bytes counting up in steps of step.
inline std::vector<uint8_t> ClientPattern(size_t size, int step)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * static_cast<size_t>(step));
    return bytes;
}

// Three vertices of position (float3) in stream 0, kept dynamic so the proxy keeps a copy.
inline VertexBufferData MakeTriangleData(const float* positions)
{
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<const uint8_t*>(positions);
    data.vertexCount = 3;
    return data;
}

inline const float kViewMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
} // namespace GfxDeviceClientTesting
