#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "testing/LogCapture.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

using ::testing::ElementsAre;

namespace
{
class GfxDeviceBase : public ::testing::Test
{
protected:
    // The device area's state, for the device the test sets.
    GfxDeviceAreaScope m_DeviceArea;
    void SetUp() override
    {
        device = new RecordingGfxDevice;
        SetGfxDevice(device);
        device->ClearLog();
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        delete device;
    }
    RecordingGfxDevice* device = nullptr;
};

// The recording device logs a float as a default stream prints it, whatever its size or sign;
// the log lines carry the floats, integers and handles in that form.
TEST_F(GfxDeviceBase, LoggedFloatsReadAsADefaultStreamPrintsThem)
{
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -2.5f,
                            0.1f,
                            1.0f / 3.0f,
                            123456.0f,
                            1234567.0f,
                            999999.5f,
                            0.0001f,
                            0.00001f,
                            -2.5e-7f,
                            1e21f,
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN()};
    for (float value : values)
    {
        std::ostringstream stream;
        stream << value;
        EXPECT_EQ(FormatGfxArgument(value), stream.str());
    }
    const float colour[4] = {0.5f, -0.0f, 1e-7f, 3.0f};
    device->SetAmbient(colour);
    device->SetWorldMatrix(values);
    ASSERT_EQ(device->Log().size(), 2u);
    std::ostringstream world;
    for (int i = 0; i < 16; ++i)
        world << (i ? " " : "") << values[i];
    EXPECT_EQ(device->Log()[0], "SetAmbient([0.5 -0 1e-07 3])");
    EXPECT_EQ(device->Log()[1], "SetWorldMatrix([" + world.str() + "])");
}

TEST_F(GfxDeviceBase, InvertingTheProjectionTwiceRestoresItExactly)
{
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    float* projection = values.GetMatrix(kShaderMatProj);
    for (int i = 0; i < 16; ++i)
        projection[i] = static_cast<float>(i) - 5.0f; // element 5 is 0: its sign bit flips too
    float original[16];
    std::memcpy(original, projection, sizeof(original));

    device->SetInvertProjectionMatrix(false); // already stored: nothing changes
    EXPECT_EQ(std::memcmp(original, projection, sizeof(original)), 0);
    EXPECT_EQ(values.GetVector(kShaderVecProjectionParams)[0], 0.0f);

    device->SetInvertProjectionMatrix(true);
    EXPECT_TRUE(device->GetFlipProjection());
    EXPECT_EQ(values.GetVector(kShaderVecProjectionParams)[0], -1.0f);
    EXPECT_TRUE(std::signbit(projection[5]));
    EXPECT_EQ(projection[13], -8.0f);
    EXPECT_EQ(projection[4], -1.0f);

    device->SetInvertProjectionMatrix(false);
    EXPECT_EQ(values.GetVector(kShaderVecProjectionParams)[0], 1.0f);
    EXPECT_EQ(std::memcmp(original, projection, sizeof(original)), 0);
}

TEST_F(GfxDeviceBase, WorldMatrixAndTypeSplitsScaleKindAndMirrorFlag)
{
    const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    device->SetWorldMatrixAndType(m, 6);
    ASSERT_EQ(device->Log().size(), 2u);
    EXPECT_EQ(device->Log()[1], "SetWorldTransformType(2,true)");
    EXPECT_EQ(device->GetWorldMatrix()[12], 1.0f);
}

TEST_F(GfxDeviceBase, RecordingFormsReportThatTheDeviceCannotRecord)
{
    LogCapture log;
    device->RecordSetColor(ShaderLab::MakeVectorVal(1, 0, 0, 1), nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "GfxDevice does not support recording"));
    EXPECT_TRUE(device->Log().empty());
}

TEST_F(GfxDeviceBase, SetShadersMainThreadIsRefusedOnAThreadableDevice)
{
    LogCapture log;
    ShaderLab::SubProgram* programs[kShaderTypeCount] = {};
    device->SetShadersMainThread(programs, nullptr);
    EXPECT_TRUE(log.Contains(
        LogModeError, "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"));
    EXPECT_TRUE(device->Calls("SetShadersThreadable").empty());
}

TEST_F(GfxDeviceBase, BaseDefaultsOfQueriesAndReservedOperations)
{
    EXPECT_EQ(device->ReservedTextureOpA(11, 1, 2, 3, 4, 5), std::make_pair(1, 1));
    EXPECT_EQ(device->ReservedOp14(), 0);
    EXPECT_EQ(device->ReservedOp15(3), 0);
    EXPECT_EQ(device->CreateComputeProgram(nullptr, 0), nullptr);
    EXPECT_EQ(device->GetDefaultRenderTextureFormat(), 0);
    EXPECT_EQ(device->GetDefaultHDRRenderTextureFormat(), 2);
    EXPECT_EQ(device->GetActiveRenderTargetWidth(), 0);
    EXPECT_EQ(device->InsertCPUFence(), 0);
    EXPECT_TRUE(device->HandleInvalidState());
    device->DestroyGpuProgram(nullptr);

    EXPECT_TRUE(device->IsRenderTargetSizeSupported(4096, 4096, 99, 99));
    EXPECT_FALSE(device->IsRenderTargetSizeSupported(4097, 16, 0, 0));
    EXPECT_FALSE(device->IsRenderTargetSizeSupported(16, 4097, 0, 0));

    RenderSurfaceBase* color = device->CreateRenderColorSurface(0, 4, 4, 1, 0, 2, 0, 0);
    device->ClearLog();
    device->SetRenderTargetsWithFlags(1, &color, nullptr, 0, 0, 0x7F);
    device->SetRenderTargets(1, &color, nullptr, 0, 0);
    ASSERT_EQ(device->Log().size(), 2u);
    EXPECT_EQ(device->Log()[0], device->Log()[1]);
}

TEST_F(GfxDeviceBase, InverseScaleAndMaterialPropertiesAreKeptByTheBase)
{
    device->SetInverseScale(0.25f);
    const float* scale = device->GetBuiltinParamValues().scale;
    EXPECT_EQ(scale[0], 0.0f);
    EXPECT_EQ(scale[3], 0.25f);

    const MaterialPropertyEntry entries[2] = {{3, 1, 4, 0}, {7, 4, 4, 4}};
    const float values[20] = {1, 2, 3, 4, 5};
    device->SetMaterialProperties({entries, 2, values, 20});
    ASSERT_EQ(device->GetMaterialPropertyEntries().size(), 2u);
    EXPECT_EQ(device->GetMaterialPropertyEntries()[1].nameID, 7);
    ASSERT_EQ(device->GetMaterialPropertyValues().size(), 20u);
    EXPECT_EQ(device->GetMaterialPropertyValues()[4], 5.0f);
}

TEST_F(GfxDeviceBase, SaveAndRestoreCopyBothCounterGroups)
{
    GfxDeviceStats& stats = device->GetFrameStats();
    stats.AddDrawCall(10, 30, 10);
    stats.m_Memory.clearTime = 77;
    device->SaveFrameStats();
    device->ResetFrameStats();
    EXPECT_EQ(stats.m_Frame.drawCalls, 0);
    EXPECT_EQ(device->GetSavedFrameStats().m_Frame.triangles, 10);
    device->RestoreFrameStats();
    EXPECT_EQ(stats.m_Frame.vertices, 30);
    EXPECT_EQ(stats.m_Memory.clearTime, 77);
}

TEST_F(GfxDeviceBase, VBOListMarksLostRecreatesAndOutlivesNothing)
{
    VBO* a = device->CreateVBO();
    VBO* b = device->CreateVBO();
    device->ClearLog();
    device->MarkAllVBOsLost();
    EXPECT_EQ(device->Calls("VBO.MarkBuffersLost").size(), 2u);
    device->RecreateAllVBOs();
    EXPECT_EQ(device->Calls("VBO.Recreate").size(), 2u);
    EXPECT_EQ(device->Calls("DynamicVBO.Recreate").size(), 1u);

    device->DeleteVBO(a);
    device->ClearLog();
    device->MarkAllVBOsLost();
    EXPECT_EQ(device->Calls("VBO.MarkBuffersLost").size(), 1u);

    // The device dies first: it unlinks the buffer, which can then be deleted alone.
    SetGfxDevice(nullptr);
    delete device;
    device = nullptr;
    EXPECT_FALSE(b->IsInList());
    delete b;
}

TEST_F(GfxDeviceBase, RegisterVBOMovesABufferLinkedElsewhere)
{
    RecordingGfxDevice other;
    auto* vbo = static_cast<RecordingVBO*>(other.CreateVBO());
    device->RegisterVBO(vbo);
    other.MarkAllVBOsLost();
    EXPECT_FALSE(vbo->m_Lost);
    device->MarkAllVBOsLost();
    EXPECT_TRUE(vbo->m_Lost);
    device->DeleteVBO(vbo);
}

TEST(GfxDeviceIDs, EachStartOfTheAreaCountsFrom11AndIDsAreUniqueAcrossThreads)
{
    // The counters belong to the area's run: a second start hands out the same first IDs.
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        GfxDeviceAreaScope area;
        RecordingGfxDevice device;
        EXPECT_EQ(device.CreateTextureID(), 11u);
        EXPECT_EQ(device.CreateTextureID(), 12u);
        EXPECT_EQ(device.CreateResourceID(), 1);

        constexpr int kThreads = 4;
        constexpr int kPerThread = 2000;
        std::vector<std::vector<TextureID>> ids(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    for (int i = 0; i < kPerThread; ++i)
                        ids[t].push_back(device.CreateTextureID());
                });
        for (std::thread& thread : threads)
            thread.join();
        std::set<TextureID> unique;
        for (const auto& list : ids)
            unique.insert(list.begin(), list.end());
        EXPECT_EQ(unique.size(), static_cast<size_t>(kThreads * kPerThread));
        EXPECT_EQ(*unique.begin(), 13u);
    }
}

TEST_F(GfxDeviceBase, TextureIdMapKeepsTheLastHandleAndForgetsDeletedIDs)
{
    const TextureID id = device->CreateTextureID();
    EXPECT_EQ(device->GetNativeTextureID(id), 0u);
    device->RegisterNativeTexture(id, 100);
    device->RegisterNativeTexture(id, 0x100000200);
    EXPECT_EQ(device->GetNativeTextureID(id), 0x200u); // truncated to 32 bits
    EXPECT_EQ(TextureIdMap::Query(id), 0x100000200);
    device->FreeTextureID(id);
    EXPECT_EQ(TextureIdMap::Query(id), 0x100000200);
    device->DeleteTexture(id);
    EXPECT_EQ(device->GetNativeTextureID(id), 0u);
}

std::vector<std::string>* s_PluginLog = nullptr;
void PluginCallback(int eventID)
{
    s_PluginLog->push_back("callback " + std::to_string(eventID));
}

TEST_F(GfxDeviceBase, PluginEventsInvalidateStateAroundEachCallback)
{
    std::vector<std::string> log;
    s_PluginLog = &log;
    RegisterRenderPluginEventCallback(&PluginCallback);
    RegisterRenderPluginEventCallback(&PluginCallback);
    device->IssuePluginEvent(5);
    EXPECT_EQ(device->Calls("InvalidateState").size(), 4u);
    EXPECT_THAT(log, ElementsAre("callback 5", "callback 5"));

    SetGfxDevice(nullptr);
    InvokeRenderPluginEvent(6); // no device: nothing runs
    EXPECT_EQ(log.size(), 2u);
    SetGfxDevice(device);
}

TEST(GfxDeviceStats, ScreenParamsKeepUnsetSizes)
{
    struct Case
    {
        int width, height, back, front, depth, samples;
        int expectedBytes;
    };
    const Case cases[] = {
        {1024, 768, -1, -1, -1, -1, 9437184},
        {100, 100, 4, 4, 4, 4, 360000},
        {10, 10, 2, 3, 0, 0, 500},
    };
    for (const Case& c : cases)
    {
        GfxDeviceStats stats;
        EXPECT_EQ(stats.m_ScreenBytes, 49152);
        stats.SetScreenParams(c.width, c.height, c.back, c.front, c.depth, c.samples);
        EXPECT_EQ(stats.m_ScreenBytes, c.expectedBytes) << c.width;
        EXPECT_EQ(stats.m_ScreenWidth, c.width);
    }
}

TEST(GfxDeviceStats, DrawsAndBatchesAddUpAndEachCopyTakesItsOwnGroup)
{
    GfxDeviceStats source;
    source.AddDrawCall(10, 30, 5);
    source.AddDrawCall(2, 6, 1);
    source.AddBatch(3, 12, 36, 100);
    source.AddBatch(2, 4, 8, 50);
    EXPECT_EQ(source.m_Frame.drawCalls, 2);
    EXPECT_EQ(source.m_Frame.triangles, 12);
    EXPECT_EQ(source.m_Frame.primitives, 6);
    EXPECT_EQ(source.m_Frame.vertices, 36);
    EXPECT_EQ(source.m_Frame.batches, 2);
    EXPECT_EQ(source.m_Frame.batchedDrawCalls, 5);
    EXPECT_EQ(source.m_Frame.batchedTriangles, 16);
    EXPECT_EQ(source.m_Frame.batchedVertices, 44);
    EXPECT_EQ(source.m_Frame.batchingTime, 150);
    source.m_ClientTime = 0.25f;
    source.m_FrameTime = 0.5f;
    source.m_Memory.clearTime = 77;

    // The frame counters go with the client time, the memory counters with the frame time.
    GfxDeviceStats frame;
    GfxDeviceStats::CopyFrameCounters(frame, source);
    EXPECT_EQ(frame.m_Frame.primitives, 6);
    EXPECT_EQ(frame.m_Frame.batchingTime, 150);
    EXPECT_EQ(frame.m_ClientTime, 0.25f);
    EXPECT_EQ(frame.m_Memory.clearTime, 0);
    EXPECT_EQ(frame.m_FrameTime, 0.0f);
    GfxDeviceStats memory;
    GfxDeviceStats::CopyMemoryCounters(memory, source);
    EXPECT_EQ(memory.m_Memory.clearTime, 77);
    EXPECT_EQ(memory.m_FrameTime, 0.5f);
    EXPECT_EQ(memory.m_Frame.drawCalls, 0);
    EXPECT_EQ(memory.m_ClientTime, 0.0f);
}

TEST(GfxDeviceStats, EndTimingAddsTheTimeSinceTheLastStoredStart)
{
    GfxDeviceStats stats;
    stats.BeginTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    stats.EndTiming();
    const float first = stats.m_FrameTime;
    EXPECT_GE(first, 0.002f);
    EXPECT_FALSE(stats.m_TimingActive);
    stats.EndTiming(); // measured again from the same start
    EXPECT_GE(stats.m_FrameTime, 2 * first);
    // The client's timing from the same kind of start adds to a sum of its own.
    stats.BeginTiming();
    EXPECT_TRUE(stats.m_TimingActive);
    const float frameTime = stats.m_FrameTime;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    stats.EndClientTiming();
    EXPECT_GE(stats.m_ClientTime, 0.002f);
    EXPECT_FALSE(stats.m_TimingActive);
    EXPECT_EQ(stats.m_FrameTime, frameTime);
    stats.m_Memory.presentCounter = 9;
    stats.ResetClientCounters();
    EXPECT_EQ(stats.m_Memory.presentCounter, 0);
    EXPECT_EQ(stats.m_FrameTime, 0.0f);
}
} // namespace
