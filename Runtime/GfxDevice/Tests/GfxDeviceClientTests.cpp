#include "Runtime/GfxDevice/Tests/GfxDeviceClientFixture.h"
#include "testing/ThreadStartRefusal.h"

namespace GfxDeviceClientTesting
{
namespace
{
// A frame's worth of operations touching every encoded group: state objects, matrices,
// fixed-function state, textures with bulk data, surfaces and targets, immediate mode, frames.
void RunSampleFrame(GfxDevice& device, const std::vector<uint8_t>& bigTexture)
{
    const float color[4] = {0.25f, 0.5f, 0.75f, 1};
    const float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1};
    device.BeginFrame();
    device.SetModeValue(3);
    BlendDescriptor blend;
    DepthDescriptor depthState;
    StencilDescriptor stencil;
    RasterDescriptor raster;
    device.SetBlendState(device.CreateBlendState(blend), 0.5f);
    device.SetDepthState(device.CreateDepthState(depthState));
    device.SetStencilState(device.CreateStencilState(stencil), 7);
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetSRGBWrite(true);
    device.SetUserBackfaceMode(true);
    device.SetWireframe(true);
    device.SetInvertProjectionMatrix(true);
    device.SetViewMatrix(kViewMatrix);
    device.SetWorldMatrix(world);
    device.SetProjectionMatrix(world);
    device.SetInverseScale(0.5f);
    device.SetWorldTransformType(2, true);
    device.SetFFLighting(true, false, 3);
    device.SetMaterial(color, color, color, color, 8.0f);
    device.SetColor(color);
    device.SetViewport(1, 2, 300, 400);
    device.SetScissorRect(5, 6, 70, 80);
    device.DisableScissor();
    device.SetTexture(1, 2, 3, 77, 2, 0.25f);
    device.SetTextureParams(77, 2, 1, 0, 4, true, 1);
    device.SetTextureTransform(1, 2, 3, false, world);
    device.SetTextureName(77, "grass");
    device.SetTextureName(78, "");
    GfxVertexLight light{{1, 2, 3, 0}, {0, 0, 1, 0}, {1, 1, 1, 1}, 10, 0.5f, 30, 0};
    device.SetLight(0, light);
    device.DisableLights(1);
    device.SetAmbient(color);
    GfxFogParams fog;
    fog.mode = 1;
    fog.density = 0.5f;
    device.EnableFog(fog);
    device.DisableFog();
    const uint8_t small[6] = {1, 2, 3, 4, 5, 6};
    device.UploadTexture2D(77, 2, small, 6, 1, 1, 4, 1, 0, 0, 0, 0);
    device.UploadTexture2D(78, 2, bigTexture.data(), static_cast<int>(bigTexture.size()), 64, 64, 4, 1, 0, 0,
                           0, 0);
    device.UploadTextureCube(79, small, 6, 1, 1, 4, 1, 0, 0);
    device.UploadTextureSubData2D(77, small, 4, 0, 1, 1, 2, 2, 4, 0);
    device.UploadTexture3D(80, small, 6, 1, 1, 6, 4, 1, 0);
    const MaterialPropertyEntry entry{5, 1, 4, 0};
    const float entryValues[4] = {1, 2, 3, 4};
    device.SetMaterialProperties(MaterialPropertyBlockData{&entry, 1, entryValues, 4});
    RenderSurfaceBase* colorSurface = device.CreateRenderColorSurface(90, 64, 32, 1, 0, 2, 0, 0);
    RenderSurfaceBase* depthSurface = device.CreateRenderDepthSurface(91, 64, 32, 1, 2, 2, 0);
    device.SetRenderTargets(1, &colorSurface, depthSurface, 0, 0);
    device.Clear(kGfxClearAll, color, 1.0f, 0);
    device.ResolveColorSurface(colorSurface, colorSurface);
    device.GrabIntoRenderTexture(colorSurface, nullptr, 1, 2, 3, 4);
    device.SetRenderTargetsWithFlags(1, &colorSurface, depthSurface, 1, 0, 3);
    device.DiscardContents(colorSurface);
    RenderSurfaceBase* backBuffer = device.GetBackBufferColorSurface();
    device.SetRenderTargets(1, &backBuffer, device.GetBackBufferDepthSurface(), 0, 0);
    device.DestroyRenderSurface(colorSurface);
    device.DestroyRenderSurface(depthSurface);
    device.ImmediateBegin(0);
    device.ImmediateColor(1, 0, 0, 1);
    device.ImmediateNormal(0, 0, 1);
    device.ImmediateTexCoordAll(0.5f, 0.5f, 0);
    device.ImmediateTexCoord(1, 0.25f, 0.75f, 0);
    device.ImmediateVertex(1, 2, 3);
    device.ImmediateEnd();
    device.DeleteTexture(77);
    device.SetStereoTarget(1);
    device.EndFrame();
    device.PresentBackBuffer();
    device.FinishRendering();
}

// Batches, the compute and reserved operations, a read-back and a present with its record;
// answers the results the caller sees.
std::vector<int64_t> RunBatchesAndReservedOperations(GfxDevice& device)
{
    std::vector<int64_t> answers;
    const float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1};
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 0};
    const VertexBufferData vertices = MakeTriangleData(positions);
    VertexChannelMap channels;
    VBO* vbo = device.CreateVBO();
    vbo->UpdateVertexData(vertices);
    device.BeginStaticBatching(channels, kPrimitiveTriangles);
    device.StaticBatchMesh(0, 3, IndexBufferData{indices, 6, 0}, 0, 3);
    device.StaticBatchMesh(0, 3, IndexBufferData{indices, 6, 0}, 6, 3);
    device.EndStaticBatching(*vbo, world, 0, 1);
    answers.push_back(
        device.BeginDynamicBatching(channels, 1u << kShaderChannelVertex, 6, 6, kPrimitiveTriangles));
    device.DynamicBatchMesh(world, vertices, 0, 3, IndexBufferData{indices, 6, 0}, 0, 3);
    uint8_t spriteBytes[3 * 20] = {};
    const SpriteRenderData sprite{spriteBytes};
    device.DynamicBatchSprite(world, &sprite, 3, indices, 3, 0xff00ff00u);
    device.EndDynamicBatching(0);
    device.AddBatchingStats(1, 2, 3);
    device.DeleteVBO(vbo);

    const std::vector<uint8_t> block = ClientPattern(6000, 13);
    device.ReservedOp1(7, block.data(), block.size());
    device.ReservedOp2(1, 2, 3);
    device.ReservedOp3(4, 5, 6);
    device.ReservedOp4(7, 8);
    device.ReservedOp5(9, 10);
    device.ReservedOp6();
    device.ReservedOp7(1, 2, 3, 4);
    device.ReservedOp8(0);
    device.ReservedOp8(5);
    ComputeProgramHandle* program = device.CreateComputeProgram(block.data(), 100);
    const int sizes[3] = {16, 32, 48};
    ComputeBufferHandle* buffers[3] = {};
    device.CreateComputeConstantBuffers(3, sizes, buffers);
    const int first[3] = {1, 2, 3}, second[3] = {4, 5, 6}, third[3] = {7, 8, 9};
    device.ReservedOp9(3, buffers, 11, 50, block.data(), first, second, third);
    const uint64_t values1[2] = {10, 11}, values3[1] = {15}, values4a[2] = {17, 18}, values4b[2] = {19, 20};
    const int ints1[2] = {12, 13}, ints2[1] = {14}, ints3[1] = {16}, ints4[2] = {21, 22};
    device.ReservedOp10(2, values1, ints1, 1, ints2, 1, values3, ints3, 2, values4a, values4b, ints4);
    device.ReservedOp11(program, 1, 2, 3);
    device.ReservedOp12(1, 2, 3);
    device.ReservedOp13(4, 5, 6);
    answers.push_back(device.ReservedOp15(2));
    const std::pair<int, int> pair = device.ReservedTextureOpA(77, 1, 2, 3, 4, 5);
    answers.push_back(pair.first);
    answers.push_back(pair.second);
    device.ReservedTextureOpB(77, 1, 2, 3, block.data(), 6, 4);
    static int marker;
    device.ReservedDrawOpB(&marker);
    device.DestroyComputeConstantBuffers(3, buffers);
    device.DestroyComputeProgram(program);
    answers.push_back(program == nullptr);
    alignas(16) unsigned char imageStorage[64] = {};
    answers.push_back(
        device.ReadbackImage(reinterpret_cast<ImageReference&>(imageStorage), 1, 2, 3, 4, 5, 6));
    const GfxPresentRecord record{1, 2, 3, 4, {0, 0, 0, 0, 0, 9}};
    device.PresentFrame(&record);
    device.FinishRendering();
    return answers;
}

TEST_F(GfxDeviceClientTest, OperationsThroughTheClientReachTheRealDeviceAsDirectCalls)
{
    const std::vector<uint8_t> bigTexture = ClientPattern(10000, 7);

    RecordingGfxDevice::Caps caps;
    AnsweringGfxDevice direct(caps);
    direct.ClearLog();
    RunSampleFrame(direct, bigTexture);
    RunBatchesAndReservedOperations(direct);
    // As the device answers, but for the two answers the client gives itself (the fourth
    // operation answers 1, a compute program handle is cleared by its destruction).
    const std::vector<int64_t> answers = {1, 1, 3, 12, 1, 1};
    // The client does not pass on the eighth with a first argument of 0.
    std::vector<std::string> expected = direct.Log();
    std::erase(expected, "ReservedOp8(0)");

    // Direct mode, a threaded client with a queue smaller than the big texture (it streams),
    // and one with the default queue (in place).
    const struct
    {
        uint32_t flags;
        size_t queueBytes;
    } cases[] = {{0, 0}, {kGfxClientThreaded, 16384}, {kGfxClientThreaded, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " queue " << c.queueBytes);
        GfxDeviceClient& client = Make(c.flags, c.queueBytes);
        AnsweringGfxDevice& real = Real(client);
        real.ClearLog();
        RunSampleFrame(client, bigTexture);
        EXPECT_EQ(RunBatchesAndReservedOperations(client), answers);
        EXPECT_EQ(real.Log(), expected);
        EXPECT_EQ(real.m_TextureData[78], bigTexture);
        EXPECT_EQ(real.m_TextureData[77], direct.m_TextureData[77]);
        EXPECT_EQ(real.m_TextureData[80], direct.m_TextureData[80]);
        EXPECT_EQ(real.GetMaterialPropertyValues().size(), 4u);
        EXPECT_EQ(client.GetLiveQueue().GetBufferSize(),
                  c.flags == 0 ? 0u : (c.queueBytes == 0 ? kGfxClientDefaultQueueBytes : c.queueBytes));
        m_Client.reset();
    }
}

TEST_F(GfxDeviceClientTest, ADynamicBatchTheDeviceRefusesIsDroppedOnTheWorker)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded);
    AnsweringGfxDevice& real = Real(client);
    client.FinishRendering();
    static_cast<RecordingDynamicVBO&>(real.GetDynamicVBO()).m_ChunkAvailable = false;
    real.ClearLog();
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float positions[9] = {};
    const uint16_t indices[3] = {0, 1, 2};
    const VertexBufferData vertices = MakeTriangleData(positions);
    // The client cannot wait for the device's answer: it says yes, and the worker drops the batch.
    EXPECT_TRUE(client.BeginDynamicBatching(VertexChannelMap(), 1u << kShaderChannelVertex, 3, 3,
                                            kPrimitiveTriangles));
    client.DynamicBatchMesh(world, vertices, 0, 3, IndexBufferData{indices, 3, 0}, 0, 3);
    client.EndDynamicBatching(0);
    client.FinishRendering();
    EXPECT_EQ(real.Log(), std::vector<std::string>({"DynamicVBO.GetChunk(1,3,3,0)", "FinishRendering()"}));
}

TEST_F(GfxDeviceClientTest, AnExecutingSideElsewhereReadsTheQueueOverASharedBlock)
{
    const std::vector<uint8_t> bigTexture = ClientPattern(10000, 5);
    RecordingGfxDevice::Caps caps;
    AnsweringGfxDevice direct(caps);
    direct.ClearLog();
    RunSampleFrame(direct, bigTexture);

    // The other side of the block, as another process would run it: a ring of its own over
    // the block and a worker with the real device. The big texture streams (half the ring is
    // less than its size).
    alignas(16) static uint8_t block[CommandRingBuffer::kSharedHeaderSize + 16384];
    CommandRingBuffer remoteQueue;
    ASSERT_TRUE(remoteQueue.CreateWithSharedHeader(CommandRingBuffer::kModeThreaded, sizeof(block), block));
    auto remote = std::make_unique<GfxDeviceWorker>(4, &remoteQueue);
    auto* remoteDevice =
        static_cast<AnsweringGfxDevice*>(remote->StartDevice(kGfxRendererOpenGLES20, true, false));
    ASSERT_NE(remoteDevice, nullptr);

    GfxDevice* device = CreateClientGfxDevice(kGfxRendererOpenGLES20, kGfxClientThreaded | kGfxClientNoWorker,
                                              sizeof(block), block);
    auto* client = dynamic_cast<GfxDeviceClient*>(device);
    ASSERT_NE(client, nullptr);
    m_Client.reset(client);
    EXPECT_EQ(client->GetWorker(), nullptr);
    EXPECT_EQ(client->GetRealDevice(), nullptr);
    EXPECT_EQ(client->GetRenderer(), 0);
    EXPECT_TRUE(client->IsSerializing());

    // The capabilities' plain values travel in as many chunks as they need.
    std::vector<uint8_t> reply;
    client->WriteCommand(kGfxCmd_ReadbackGraphicsCaps);
    ASSERT_TRUE(client->ReadbackData(reply, 64));
    const GraphicsCapsValues& values = GetGraphicsCaps();
    ASSERT_EQ(reply.size(), sizeof(GraphicsCapsValues));
    EXPECT_EQ(std::memcmp(reply.data(), &values, reply.size()), 0);

    remoteDevice->ClearLog();
    RunSampleFrame(*client, bigTexture);
    EXPECT_TRUE(WaitUntil([&] { return remoteDevice->m_Finished.load(std::memory_order_acquire) == 1; }));
    EXPECT_EQ(remoteDevice->Log(), direct.Log());
    EXPECT_EQ(remoteDevice->m_TextureData[78], bigTexture);
    {
        // Nothing here answers into the caller's memory; the executing side's own queries are
        // not reachable from here.
        LogCapture log;
        uint8_t pixel[4] = {};
        EXPECT_FALSE(client->CaptureScreenshot(0, 0, 1, 1, pixel));
        EXPECT_TRUE(log.Contains(
            LogModeError, "GfxDevice: CaptureScreenshot needs a worker thread in this process to answer"));
        EXPECT_EQ(client->GetNativeTexturePointer(5), nullptr);
        client->AcquireThreadOwnership();
        EXPECT_TRUE(client->IsSerializing());
    }
    client->WriteCommand(kGfxCmd_Quit);
    client->Submit();
    remote.reset();
    m_Client.reset();

    // Refused without the threaded flag or a shared block.
    LogCapture log;
    EXPECT_EQ(CreateClientGfxDevice(kGfxRendererOpenGLES20, kGfxClientNoWorker, 0, block), nullptr);
    EXPECT_EQ(
        CreateClientGfxDevice(kGfxRendererOpenGLES20, kGfxClientThreaded | kGfxClientNoWorker, 0, nullptr),
        nullptr);
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(GfxDeviceClientTest, ACapabilitiesAnswerReachesOnlyThePlainValues)
{
    GetGraphicsCaps().rendererVersion = "kept";
    GetGraphicsCaps().maxTextureSize = 77;
    // Longer than the values: the rest is not copied (it would land on the strings).
    const std::vector<uint8_t> longer(sizeof(GraphicsCapsValues) + 64, 0);
    ApplyGraphicsCapsReply(longer.data(), longer.size());
    EXPECT_EQ(GetGraphicsCaps().maxTextureSize, 0);
    EXPECT_EQ(GetGraphicsCaps().rendererVersion, "kept");
    // Shorter: only its bytes change.
    GetGraphicsCaps().maxTextureSize = 77;
    const int32_t first = 640;
    ApplyGraphicsCapsReply(reinterpret_cast<const uint8_t*>(&first), sizeof(first));
    EXPECT_EQ(GetGraphicsCaps().maxRenderTextureSize, 640);
    EXPECT_EQ(GetGraphicsCaps().maxTextureSize, 77);
}

TEST_F(GfxDeviceClientTest, AReadBackAnswerOfExactlyAChunkAsksForAnother)
{
    // The answering side by hand: the worker's reply primitive on a thread of the test's own.
    GfxDeviceClient& client = Make(kGfxClientThreaded | kGfxClientNoWorkerThread, 4096);
    CommandRingBuffer& queue = client.GetLiveQueue();
    GfxDeviceWorker& worker = *client.GetWorker();
    queue.SubmitWrittenData();
    worker.RunDeviceCommand(queue);
    worker.RunDeviceCommand(queue);
    const std::vector<uint8_t> payload = ClientPattern(356, 3);
    for (size_t size : {size_t{256}, payload.size(), size_t{0}})
    {
        SCOPED_TRACE(size);
        std::thread answering(
            [&]
            {
                uint32_t capacity = 0;
                (void)queue.ReadValueType(capacity);
                size_t sent = 0;
                for (;;)
                {
                    const uint32_t chunk = static_cast<uint32_t>(std::min<size_t>(capacity, size - sent));
                    worker.WriteReplyData(queue, capacity, payload.data() + sent, chunk);
                    sent += chunk;
                    if (chunk < capacity)
                        break;
                }
            });
        std::vector<uint8_t> reply;
        EXPECT_TRUE(client.ReadbackData(reply, 128));
        answering.join();
        EXPECT_EQ(reply, std::vector<uint8_t>(payload.begin(), payload.begin() + static_cast<long>(size)));
    }
    LogCapture log;
    std::vector<uint8_t> reply;
    EXPECT_FALSE(client.ReadbackData(reply, 8192));
    EXPECT_TRUE(log.Contains(LogModeError, "GfxDevice: a read-back chunk must be above 0 and fit the queue"));
}

TEST_F(GfxDeviceClientTest, SynchronousCallsReturnTheWorkersAnswer)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded);
    AnsweringGfxDevice& real = Real(client);
    uint8_t pixels[2 * 2 * 4] = {};
    EXPECT_TRUE(client.CaptureScreenshot(3, 0, 2, 2, pixels));
    EXPECT_NE(real.m_ScreenshotThread, std::this_thread::get_id());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i], static_cast<uint8_t>(i + 3));

    SetGfxDevice(&client);
    GpuProgramCreationOutput output;
    GpuProgram* program = client.CreateGpuProgram("!!GLES", output);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(dynamic_cast<ClientTestProgram*>(program), nullptr);
    EXPECT_EQ(real.m_ProgramSource, "!!GLES");
    EXPECT_NE(real.m_ProgramThread, std::this_thread::get_id());
    client.DestroyGpuProgram(program);
    SetGfxDevice(nullptr);

    // A query of the device's own objects runs on the calling thread while it holds the device,
    // and the worker takes the device back afterwards.
    EXPECT_EQ(client.GetNativeTexturePointer(5), reinterpret_cast<void*>(80));
    EXPECT_EQ(real.m_NativeQueryThread, std::this_thread::get_id());
    EXPECT_TRUE(client.IsSerializing());
    EXPECT_EQ(client.GetThreadOwnershipCount(), 0);
    EXPECT_TRUE(client.CaptureScreenshot(0, 0, 1, 1, pixels));
    EXPECT_NE(real.m_ScreenshotThread, std::this_thread::get_id());
    alignas(16) unsigned char image[64] = {};
    EXPECT_TRUE(client.ReadbackImage(reinterpret_cast<ImageReference&>(image), 0, 0, 1, 1, 0, 0));
    EXPECT_NE(real.m_ReadbackThread, std::this_thread::get_id());

    // While a list is recorded, answers are still given at once through the live queue; they
    // are not part of the list, which stays usable unless the operation cannot be replayed.
    SetGfxDevice(&client);
    for (bool withTextureOperation : {false, true})
    {
        ASSERT_TRUE(client.BeginRecording());
        client.SetViewport(0, 0, 2, 2);
        EXPECT_TRUE(client.CaptureScreenshot(1, 0, 1, 1, pixels));
        client.FinishRendering();
        if (withTextureOperation)
            EXPECT_EQ(client.ReservedTextureOpA(1, 1, 2, 3, 4, 5), std::make_pair(3, 12));
        ThreadedDisplayList* list = nullptr;
        EXPECT_EQ(client.EndRecording(&list), !withTextureOperation);
        if (list != nullptr)
            list->Release();
    }
    client.FinishRendering();
    SetGfxDevice(nullptr);
}

TEST_F(GfxDeviceClientTest, CreationFlagsAndFailure)
{
    GfxDevice* direct = CreateClientGfxDevice(kGfxRendererOpenGLES20, kGfxClientCreateDirectly, 0, nullptr);
    EXPECT_NE(dynamic_cast<AnsweringGfxDevice*>(direct), nullptr);
    delete direct;

    GfxDeviceClient& client = Make(kGfxClientThreaded | kGfxClientNoWorkerThread);
    EXPECT_NE(client.GetWorker(), nullptr);
    EXPECT_FALSE(client.GetWorker()->HasThread());
    EXPECT_EQ(GetGfxThreadingMode(), 1);
    EXPECT_EQ(client.GetRenderer(), kGfxRendererOpenGLES20);
    {
        // Nothing answers into the caller's memory before the call returns: refused.
        LogCapture log;
        uint8_t pixel[4] = {};
        EXPECT_FALSE(client.CaptureScreenshot(0, 0, 1, 1, pixel));
        EXPECT_TRUE(log.Contains(
            LogModeError, "GfxDevice: CaptureScreenshot needs a worker thread in this process to answer"));
    }
    m_Client.reset();

    s_ClientDeviceFails = true;
    EXPECT_EQ(CreateClientGfxDevice(kGfxRendererOpenGLES20, kGfxClientThreaded, 0, nullptr), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), 0);
}

TEST_F(GfxDeviceClientTest, RefusedWorkerThreadFailsTheCreation)
{
    // A threaded client whose worker thread the system refused would wait for replies that
    // nobody sends: the creation fails as one without a device, and nothing is left behind.
    LogCapture log;
    {
        ThreadStartRefusal refusal;
        EXPECT_EQ(CreateClientGfxDevice(kGfxRendererOpenGLES20, kGfxClientThreaded, 0, nullptr), nullptr);
        EXPECT_EQ(ThreadStartRefusal::Starts(), 1);
    }
    EXPECT_TRUE(log.Contains(LogModeError, "GfxDevice: the device worker thread could not be started"));
    EXPECT_EQ(GetGfxThreadingMode(), 0);
    EXPECT_FALSE(IsGfxDevicePresent());

    // The next creation, with threads allowed again, works.
    GfxDeviceClient& client = Make(kGfxClientThreaded);
    EXPECT_TRUE(client.GetWorker()->HasThread());
}

TEST_F(GfxDeviceClientTest, MirroredQueriesAreAnsweredOnTheCallingThread)
{
    for (bool glClip : {true, false})
    {
        s_ClientDeviceGLClip = glClip;
        GfxDeviceClient& client = Make(kGfxClientThreaded);
        EXPECT_FALSE(client.IsScissorEnabled());

        float modelView[16];
        client.SetViewMatrix(kViewMatrix);
        client.GetModelViewMatrix(modelView);
        EXPECT_EQ(std::vector<float>(modelView, modelView + 16),
                  std::vector<float>(kViewMatrix, kViewMatrix + 16));

        const float projection[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        client.SetInvertProjectionMatrix(true);
        client.SetProjectionMatrix(projection);
        const float* device = client.GetDeviceProjectionMatrix();
        if (glClip)
        {
            EXPECT_EQ(std::vector<float>(device, device + 16),
                      std::vector<float>(projection, projection + 16));
        }
        else
        {
            const float expected[16] = {1, -2,  3.5f,  4,  5,  -6,  7.5f,  8,
                                        9, -10, 11.5f, 12, 13, -14, 15.5f, 16};
            EXPECT_EQ(std::vector<float>(device, device + 16), std::vector<float>(expected, expected + 16));
        }
        EXPECT_EQ(client.GetProjectionMatrix()[1], 2.0f);

        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        client.SetTextureTransform(3, 2, 2, true, identity);
        EXPECT_TRUE(client.IsPositionRequiredByTexGen(3));
        EXPECT_FALSE(client.IsPositionRequiredByTexGen(0));
        EXPECT_FALSE(client.IsNormalRequiredByAnyTexGen());
        client.SetTextureTransform(3, 2, 4, true, identity);
        EXPECT_FALSE(client.IsPositionRequiredByAnyTexGen());
        EXPECT_TRUE(client.IsNormalRequiredByTexGen(3));

        client.SetViewport(1, 2, 3, 4);
        client.SetScissorRect(5, 6, 7, 8);
        int viewport[4];
        int scissor[4];
        client.GetViewport(viewport);
        client.GetScissorRect(scissor);
        EXPECT_EQ(viewport[2], 3);
        EXPECT_EQ(scissor[3], 8);
        EXPECT_TRUE(client.IsScissorEnabled());
        m_Client.reset();
    }
}

TEST_F(GfxDeviceClientTest, StateObjectsAreInternedByTheirBytes)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded);
    BlendDescriptor first;
    BlendDescriptor same;
    BlendDescriptor padded;
    std::memset(&first, 0, sizeof(first));
    std::memset(&same, 0, sizeof(same));
    std::memset(&padded, 0, sizeof(padded));
    reinterpret_cast<uint8_t*>(&padded)[sizeof(padded) - 1] = 1;
    DeviceBlendState* a = client.CreateBlendState(first);
    EXPECT_EQ(client.CreateBlendState(same), a);
    EXPECT_NE(client.CreateBlendState(padded), a);
    EXPECT_EQ(client.GetBlendStateCount(), 2u);
    client.FinishRendering();
    EXPECT_EQ(Real(client).Calls("CreateBlendState").size(), 2u);
    EXPECT_NE(reinterpret_cast<ClientBlendState*>(a)->realState, nullptr);
}

std::atomic<uint64_t> s_ClientTestClock{0};
uint64_t ClientTestClock()
{
    return s_ClientTestClock.load();
}

TEST_F(GfxDeviceClientTest, FrameTimesLeaveOutTheWaitsOfEachSide)
{
    // A clock that moves only when the test moves it, by whole seconds, while one side waits.
    SetMonotonicClockSource(&ClientTestClock);
    s_ClientTestClock = 1'000'000'000;
    GetTimeSinceStartup();
    {
        GfxDeviceClient& client = Make(kGfxClientThreaded, 4096);
        AnsweringGfxDevice& real = Real(client);
        CommandRingBuffer& queue = client.GetLiveQueue();
        client.BeginFrameStats();
        client.FinishRendering();

        // The worker waits 2 s for commands.
        EXPECT_TRUE(WaitUntil([&] { return queue.IsReaderWaiting(); }));
        s_ClientTestClock += 2'000'000'000;
        real.m_GateClosed = true;
        client.SetStereoTarget(0);
        client.Submit();

        // The client waits 3 s for room while the worker is held inside a command.
        std::thread opener(
            [&]
            {
                EXPECT_TRUE(WaitUntil([&] { return real.m_InGate.load() && queue.IsWriterWaiting(); }));
                s_ClientTestClock += 3'000'000'000;
                real.m_GateClosed = false;
            });
        for (int i = 0; i < 400; ++i)
            client.SetViewport(i, 0, 1, 1);
        opener.join();
        client.EndFrameStats();
        client.FinishRendering();

        // 5 s passed on both sides: the client's frame leaves out its 3 s, the worker's its 2 s.
        EXPECT_EQ(client.GetFrameStats().m_FrameTime, 2.0f);
        EXPECT_EQ(real.GetFrameStats().m_ClientTime, 3.0f);
        m_Client.reset();
    }
    SetMonotonicClockSource(nullptr);
}

int s_RenderTextureReleases = 0;
void CountRenderTextureReleases()
{
    ++s_RenderTextureReleases;
}

TEST_F(GfxDeviceClientTest, AnInvalidDeviceStateIsHandledOnTheCallingThread)
{
    SetReleaseAllRenderTexturesHook(&CountRenderTextureReleases);
    for (uint32_t flags : {0u, uint32_t(kGfxClientThreaded)})
    {
        SCOPED_TRACE(flags);
        s_RenderTextureReleases = 0;
        GfxDeviceClient& client = Make(flags);
        AnsweringGfxDevice& real = Real(client);
        VBO* vbo = client.CreateVBO();
        EXPECT_TRUE(client.HandleInvalidState());
        EXPECT_EQ(s_RenderTextureReleases, 0);

        // Lost: buffers are marked for upload, render textures released, the frame ended
        // around the real device's own handling (on this thread) and begun again.
        real.m_Valid = false;
        client.BeginFrame();
        client.FinishRendering();
        real.ClearLog();
        EXPECT_TRUE(client.HandleInvalidState());
        client.FinishRendering();
        EXPECT_EQ(s_RenderTextureReleases, 1);
        EXPECT_EQ(real.m_InvalidStateThread, std::this_thread::get_id());
        EXPECT_EQ(real.Log(), std::vector<std::string>({"EndFrame()", "HandleInvalidState()", "BeginFrame()",
                                                        "FinishRendering()"}));
        if (flags != 0)
            EXPECT_TRUE(vbo->IsVertexBufferLost());
        client.DeleteVBO(vbo);
        client.FinishRendering();
        m_Client.reset();
    }
    SetReleaseAllRenderTexturesHook(nullptr);
}

TEST_F(GfxDeviceClientTest, DefaultRenderTextureFormatsFollowTheTargetOnOpenGLES20)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded);
    Real(client).m_BackBufferFormat = 4;
    EXPECT_EQ(client.GetDefaultRenderTextureFormat(), 4);
    RenderSurfaceBase* color = client.CreateRenderColorSurface(1, 8, 8, 1, 0, kTexDim2D, 5, 0);
    client.SetRenderTargets(1, &color, nullptr, 0, 0);
    EXPECT_EQ(client.GetDefaultRenderTextureFormat(), 5);
    EXPECT_EQ(client.GetDefaultHDRRenderTextureFormat(), 2);
    // Without half-float targets the HDR default is the plain one.
    GetGraphicsCaps().unsupportedRenderTextureFormats = 1u << 2;
    EXPECT_EQ(client.GetDefaultHDRRenderTextureFormat(), 5);
    RenderSurfaceBase* backBuffer = client.GetBackBufferColorSurface();
    client.SetRenderTargets(1, &backBuffer, nullptr, 0, 0);
    EXPECT_EQ(client.GetDefaultRenderTextureFormat(), 4);
    client.DestroyRenderSurface(color);
    client.FinishRendering();
    m_Client.reset();

    // Other renderers: format 0, and half floats for HDR.
    GfxDeviceClient& gles30 = Make(kGfxClientThreaded, 0, kGfxRendererOpenGLES30);
    Real(gles30).m_BackBufferFormat = 4;
    EXPECT_EQ(gles30.GetDefaultRenderTextureFormat(), 0);
    EXPECT_EQ(gles30.GetDefaultHDRRenderTextureFormat(), 2);
}

TEST_F(GfxDeviceClientTest, MismatchedTargetSizesAreReportedAndStillSet)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded);
    LogCapture log;
    RenderSurfaceBase* color = client.CreateRenderColorSurface(1, 256, 256, 1, 0, 2, 0, 0);
    RenderSurfaceBase* depth = client.CreateRenderDepthSurface(2, 512, 512, 1, 2, 2, 0);
    client.SetRenderTargets(1, &color, depth, 0, 0);
    EXPECT_TRUE(
        log.Contains(LogModeError, "Dimensions of color surface does not match dimensions of depth surface"));
    EXPECT_EQ(client.GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(client.GetActiveRenderDepthSurface(), depth);

    // Content tracking: cleared, then drawn into, then replaced while drawn.
    const float black[4] = {};
    client.Clear(kGfxClearColor, black, 1, 0);
    EXPECT_EQ(static_cast<ClientRenderSurface*>(color)->contentState, 1);
    EXPECT_EQ(static_cast<ClientRenderSurface*>(depth)->contentState, 0);
    client.BeforeDrawCall(false);
    EXPECT_EQ(static_cast<ClientRenderSurface*>(depth)->contentState, 2);
    RenderSurfaceBase* backBuffer = client.GetBackBufferColorSurface();
    client.SetRenderTargets(1, &backBuffer, client.GetBackBufferDepthSurface(), 0, 0);
    EXPECT_EQ(static_cast<ClientRenderSurface*>(color)->contentState, 3);
    EXPECT_EQ(static_cast<ClientRenderSurface*>(depth)->contentState, 3);
    client.DestroyRenderSurface(color);
    client.DestroyRenderSurface(depth);
    EXPECT_EQ(color, nullptr);
    client.FinishRendering();
    EXPECT_EQ(Real(client).Calls("DestroyRenderSurface").size(), 2u);
}

TEST_F(GfxDeviceClientTest, FencesOwnershipAndPresents)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded);
    GfxDeviceWorker& worker = *client.GetWorker();

    EXPECT_EQ(client.GetNextCPUFence(), 1);
    const int fence = client.InsertCPUFence();
    EXPECT_EQ(fence, 1);
    client.WaitOnCPUFence(fence);
    EXPECT_GE(worker.GetPassedFences(), fence);
    {
        LogCapture log;
        client.WaitOnCPUFence(fence + 1);
        EXPECT_TRUE(log.Contains(LogModeError, "CPU fence is invalid or very old!"));
    }

    // Nested ownership: the device moves once each way.
    client.AcquireThreadOwnership();
    client.AcquireThreadOwnership();
    EXPECT_FALSE(client.IsSerializing());
    client.ReleaseThreadOwnership();
    EXPECT_FALSE(client.IsSerializing());
    client.SetViewport(0, 0, 8, 8); // runs here, on the calling thread
    EXPECT_EQ(Real(client).Calls("SetViewport").size(), 1u);
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.IsSerializing());
    EXPECT_EQ(client.GetThreadOwnershipCount(), 0);

    // Two presents before a frame begins: one wait, which does not block on a second post.
    client.PresentBackBuffer();
    client.PresentBackBuffer();
    client.BeginFrame();
    client.BeginFrame();
    client.FinishRendering();
    EXPECT_EQ(Real(client).Calls("PresentBackBuffer").size(), 2u);
    EXPECT_EQ(Real(client).Calls("BeginFrame").size(), 2u);
}

TEST_F(GfxDeviceClientTest, UnknownCommandsAreReportedWithThePreviousOne)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded | kGfxClientNoWorkerThread);
    CommandRingBuffer& queue = client.GetLiveQueue();
    GfxDeviceWorker& worker = *client.GetWorker();
    // Run what creation wrote (the ownership hand-over, both ways) on this thread.
    queue.SubmitWrittenData();
    worker.RunDeviceCommand(queue);
    worker.RunDeviceCommand(queue);
    EXPECT_EQ(worker.GetLastCommand(), kGfxCmd_AcquireThreadOwnership);
    for (uint32_t id : {10002u, 10161u, 10000u, 10164u, 10125u})
    {
        LogCapture log;
        client.DisableScissor();
        (void)queue.WriteValueType<uint32_t>(id);
        queue.SubmitWrittenData();
        worker.RunDeviceCommand(queue);
        worker.RunDeviceCommand(queue);
        EXPECT_TRUE(
            log.Contains(LogModeError, "Gfx command not handled: " + std::to_string(id) +
                                           " (Last command: " + std::to_string(kGfxCmd_DisableScissor) + ")"))
            << id;
    }
    EXPECT_EQ(Real(client).Calls("DisableScissor").size(), 5u);
}

TEST_F(GfxDeviceClientTest, WaitingForAFenceSurvivesCounterWrapAround)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded | kGfxClientNoWorkerThread);
    GfxDeviceWorker& worker = *client.GetWorker();
    // Fence numbers compare by signed difference: a fence far "behind" counts as passed.
    worker.WaitForPassedFence(0);
    worker.WaitForPassedFence(static_cast<int>(0x80000001u));
    EXPECT_EQ(worker.GetPassedFences(), 0);
}

void RunMeshOperations(GfxDevice& device, const std::vector<uint16_t>& manyIndices)
{
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t triangle[3] = {0, 1, 2};
    VertexChannelMap channels;
    VBO* vbo = device.CreateVBO();
    vbo->SetVertexStreamMode(0, kStreamModeWritePersist);
    vbo->UpdateVertexData(MakeTriangleData(positions));
    vbo->UpdateIndexData(IndexBufferData{triangle, 3, 0});
    vbo->DrawVBO(channels, 0, 3, kPrimitiveTriangles, 0, 3);
    vbo->DrawCustomIndexed(channels, manyIndices.data(), static_cast<int>(manyIndices.size()),
                           kPrimitiveLines, 0, 3, 3);
    vbo->Recreate();
    device.DeleteVBO(vbo);
    device.FinishRendering();
}

TEST_F(GfxDeviceClientTest, VertexBuffersThroughTheClientReachTheRealBuffers)
{
    // More indices than one streamed chunk carries.
    std::vector<uint16_t> manyIndices(3000);
    for (size_t i = 0; i < manyIndices.size(); ++i)
        manyIndices[i] = static_cast<uint16_t>(i % 3);
    RecordingGfxDevice::Caps caps;
    AnsweringGfxDevice direct(caps);
    direct.ClearLog();
    RunMeshOperations(direct, manyIndices);

    for (uint32_t flags : {0u, uint32_t(kGfxClientThreaded)})
    {
        SCOPED_TRACE(flags);
        GfxDeviceClient& client = Make(flags, 16384);
        Real(client).ClearLog();
        RunMeshOperations(client, manyIndices);
        EXPECT_EQ(Real(client).Log(), direct.Log());
        m_Client.reset();
    }
}

// Rounds of everything that streams or fills a queue: uploads, vertex and index data, custom
// indices, dynamic chunks, a reserved block, and runs of state without a publication.
void RunStreamingRounds(GfxDevice& device, int rounds)
{
    VBO* vbo = device.CreateVBO();
    vbo->SetVertexStreamMode(0, kStreamModeWritePersist);
    VertexChannelMap channels;
    for (int round = 0; round < rounds; ++round)
    {
        const std::vector<uint8_t> texture = ClientPattern(static_cast<size_t>(300 + round * 97), round + 1);
        device.UploadTexture2D(static_cast<TextureID>(100 + round % 4), 2, texture.data(),
                               static_cast<int>(texture.size()), 8, 8, 4, 1, 0, 0, 0, 0);
        std::vector<float> positions(static_cast<size_t>(3 * (60 + round)));
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = static_cast<float>(i + static_cast<size_t>(round));
        VertexBufferData data = MakeTriangleData(positions.data());
        data.vertexCount = static_cast<int>(positions.size() / 3);
        vbo->UpdateVertexData(data);
        std::vector<uint16_t> indices(static_cast<size_t>(400 + round * 11));
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = static_cast<uint16_t>((i * 7 + static_cast<size_t>(round)) % 60);
        vbo->UpdateIndexData(IndexBufferData{indices.data(), static_cast<int>(indices.size()), 0});
        vbo->DrawCustomIndexed(channels, indices.data(), static_cast<int>(indices.size()),
                               kPrimitiveTriangles, 0, 60, 60);
        void* vertices = nullptr;
        uint16_t* chunkIndices = nullptr;
        DynamicVBO& dynamic = device.GetDynamicVBO();
        // The worker asks the real buffer for the released counts: ask for those here too.
        if (dynamic.GetChunk(1u << kShaderChannelVertex, 60, 30, kDrawIndexedTriangles, &vertices,
                             &chunkIndices))
        {
            std::memcpy(vertices, positions.data(), 60 * 12);
            std::memcpy(chunkIndices, indices.data(), 30 * sizeof(uint16_t));
            dynamic.ReleaseChunk(60, 30);
            dynamic.DrawChunk(channels);
        }
        const std::vector<uint8_t> block = ClientPattern(static_cast<size_t>(1500 + round), 3);
        device.ReservedOp1(static_cast<uint64_t>(round), block.data(), block.size());
        for (int i = 0; i < 80; ++i)
            device.SetViewport(round, i, 1, 1);
        // The in-place data above is the caller's: it must have been read before it goes.
        device.FinishRendering();
    }
    device.DeleteVBO(vbo);
    device.FinishRendering();
}

TEST_F(GfxDeviceClientTest, ASmallQueueCarriesEverythingThroughItsStreams)
{
    RecordingGfxDevice::Caps caps;
    AnsweringGfxDevice direct(caps);
    direct.ClearLog();
    RunStreamingRounds(direct, 24);
    // Half of 1024 bytes: texture, vertex and index data above it stream in 4096-byte chunks
    // that the worker takes while the client still writes.
    GfxDeviceClient& client = Make(kGfxClientThreaded, 1024);
    AnsweringGfxDevice& real = Real(client);
    real.ClearLog();
    RunStreamingRounds(client, 24);
    EXPECT_EQ(real.Log(), direct.Log());
    EXPECT_EQ(real.m_TextureData, direct.m_TextureData);
    EXPECT_EQ(real.GetRecordingDynamicVBO()->m_Vertices, direct.GetRecordingDynamicVBO()->m_Vertices);
}

TEST_F(GfxDeviceClientTest, ThreadedBufferProxyKeepsACopyAndItsOwnFlags)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded);
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    auto* vbo = static_cast<ThreadedVBO*>(client.CreateVBO());
    vbo->SetVertexStreamMode(1, kStreamModeWritePersist);
    vbo->SetVertexStreamMode(0, kStreamModeWritePersist);
    vbo->UpdateVertexData(MakeTriangleData(positions));
    EXPECT_EQ(vbo->GetVertexDataSize(), 36);

    // Mapping answers from the CPU copy; unmapping sends the stream to the real buffer.
    VertexStreamData mapped;
    ASSERT_TRUE(vbo->MapVertexStream(mapped, 0));
    EXPECT_TRUE(vbo->IsVertexStreamMapped(0));
    EXPECT_FALSE(vbo->IsVertexStreamMapped(1));
    reinterpret_cast<float*>(mapped.buffer)[8] = 5.0f;
    vbo->UnmapVertexStream(0);
    EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
    client.FinishRendering();
    auto* real = static_cast<RecordingVBO*>(vbo->GetCell()->load());
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(reinterpret_cast<const float*>(real->GetStreamData(0))[8], 5.0f);
    EXPECT_EQ(vbo->GetRuntimeMemorySize(), real->GetRuntimeMemorySize());

    // Lost flags: both set together, each cleared by its own update; releasing buffers marks
    // the vertices lost only when a stream is streamed (mode 2).
    vbo->MarkBuffersLost();
    EXPECT_TRUE(vbo->IsVertexBufferLost());
    EXPECT_TRUE(vbo->IsIndexBufferLost());
    vbo->UpdateVertexData(MakeTriangleData(positions));
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    EXPECT_TRUE(vbo->IsIndexBufferLost());
    const uint16_t triangle[3] = {0, 1, 2};
    vbo->UpdateIndexData(IndexBufferData{triangle, 3, 0});
    EXPECT_FALSE(vbo->IsIndexBufferLost());
    vbo->ReleaseBuffers();
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    vbo->SetVertexStreamMode(2, kStreamModeDynamic);
    vbo->ReleaseBuffers();
    EXPECT_TRUE(vbo->IsVertexBufferLost());

    // Without a copy, mapping fails.
    vbo->SetKeepNoSourceData(true);
    vbo->UpdateVertexData(MakeTriangleData(positions));
    EXPECT_FALSE(vbo->MapVertexStream(mapped, 0));
    client.DeleteVBO(vbo);
    client.FinishRendering();
}

TEST_F(GfxDeviceClientTest, DynamicChunksAreSentOnlyWhenDrawable)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded);
    DynamicVBO& dynamic = client.GetDynamicVBO();
    EXPECT_NE(dynamic_cast<ThreadedDynamicVBO*>(&dynamic), nullptr);
    VertexChannelMap channels;
    const uint32_t mask = 1u << kShaderChannelVertex;
    void* vertices = nullptr;
    uint16_t* indices = nullptr;

    struct Case
    {
        bool withIndices;
        int vertexCount;
        int indexCount;
        bool drawn;
    };
    const Case cases[] = {{true, 0, 3, false}, {true, 3, 0, false}, {false, 3, 0, true}, {true, 3, 3, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.withIndices << " " << c.vertexCount << " " << c.indexCount);
        Real(client).ClearLog();
        ASSERT_TRUE(dynamic.GetChunk(mask, 3, 3, kDrawIndexedTriangles, &vertices,
                                     c.withIndices ? &indices : nullptr));
        float* position = static_cast<float*>(vertices);
        for (int i = 0; i < 9; ++i)
            position[i] = static_cast<float>(i + c.vertexCount);
        if (c.withIndices)
            for (int i = 0; i < 3; ++i)
                indices[i] = static_cast<uint16_t>(2 - i);
        dynamic.ReleaseChunk(c.vertexCount, c.indexCount);
        dynamic.DrawChunk(channels);
        client.FinishRendering();
        EXPECT_EQ(Real(client).Calls("DynamicVBO.DrawChunk").size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(Real(client).Calls("DynamicVBO.GetChunk").size(), c.drawn ? 1u : 0u);
        if (c.drawn)
        {
            const RecordingDynamicVBO& real = *Real(client).GetRecordingDynamicVBO();
            ASSERT_EQ(real.m_Vertices.size(), 36u);
            EXPECT_EQ(reinterpret_cast<const float*>(real.m_Vertices.data())[8], 8.0f + c.vertexCount);
            EXPECT_EQ(real.m_Indices,
                      c.withIndices ? std::vector<uint16_t>({2, 1, 0}) : std::vector<uint16_t>());
        }
    }
}

struct SkinJobProbe
{
    std::thread::id thread;
    int releases = 0;
};

void WriteSkinnedPosition(SkinMeshInfo& info)
{
    static_cast<SkinJobProbe*>(info.userData)->thread = std::this_thread::get_id();
    static_cast<float*>(info.outVertices)[0] = 42.0f;
}

void CountSkinRelease(SkinMeshInfo& info)
{
    static_cast<SkinJobProbe*>(info.userData)->releases += 1;
}

TEST_F(GfxDeviceClientTest, CPUSkinningRunsOnTheWorkerUnlessTheOutputIsGiven)
{
    GfxDeviceClient& client = Make(kGfxClientThreaded);
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    auto* vbo = static_cast<ThreadedVBO*>(client.CreateVBO());
    vbo->SetVertexStreamMode(0, kStreamModeWritePersist);
    vbo->UpdateVertexData(MakeTriangleData(positions));

    SkinJobProbe workerJob;
    SkinMeshInfo skin;
    skin.userData = &workerJob;
    skin.deform = &WriteSkinnedPosition;
    skin.release = &CountSkinRelease;
    client.BeginSkinning(2);
    EXPECT_TRUE(client.SkinOnCPU(skin, vbo));

    // A job whose output is already given runs here, as the base device runs it.
    float output[3] = {};
    SkinJobProbe localJob;
    SkinMeshInfo local = skin;
    local.userData = &localJob;
    local.outVertices = output;
    EXPECT_TRUE(client.SkinOnCPU(local, nullptr));
    client.EndSkinning();
    client.FinishRendering();

    EXPECT_NE(workerJob.thread, std::this_thread::get_id());
    EXPECT_EQ(workerJob.releases, 1);
    EXPECT_EQ(localJob.releases, 1);
    EXPECT_EQ(output[0], 42.0f);
    auto* real = static_cast<RecordingVBO*>(vbo->GetCell()->load());
    EXPECT_EQ(reinterpret_cast<const float*>(real->GetStreamData(0))[0], 42.0f);
    client.DeleteVBO(vbo);
    client.FinishRendering();
}

TEST_F(GfxDeviceClientTest, GPUSkinningRecordsAreProxiedInBothModes)
{
    {
        GfxDeviceClient& client = Make(kGfxClientThreaded);
        EXPECT_EQ(client.CreateGPUSkinningInfo(), nullptr);
        m_Client.reset();
    }
    s_ClientDeviceSkins = true;
    const float poses[32] = {};
    const int sourceData = 7;
    for (uint32_t flags : {0u, uint32_t(kGfxClientThreaded)})
    {
        SCOPED_TRACE(flags);
        GfxDeviceClient& client = Make(flags);
        GPUSkinningInfo* info = client.CreateGPUSkinningInfo();
        ASSERT_NE(info, nullptr);
        GPUSkinningInfo* real = static_cast<ClientGPUSkinningInfo*>(info)->m_RealInfo;
        // Properties are the real record's; the destination is the proxy's until it skins.
        info->SetVertexCount(12);
        info->SetStride(24);
        EXPECT_EQ(real->GetVertexCount(), 12);
        EXPECT_EQ(info->GetStride(), 24);
        EXPECT_EQ(info->GetBonesPerVertex(), 4);
        auto* destination = static_cast<ThreadedVBO*>(client.CreateVBO());
        info->SetDestVBO(destination);
        EXPECT_EQ(info->GetDestVBO(), destination);
        EXPECT_EQ(real->GetDestVBO(), nullptr);
        client.UpdateSkinSourceData(info, &sourceData, &sourceData, true);
        client.UpdateSkinBonePoses(info, 2, poses);
        client.SkinOnGPU(info, true);
        client.FinishRendering();
        EXPECT_NE(real->GetDestVBO(), nullptr);
        EXPECT_EQ(real->GetDestVBO(), destination->GetCell()->load());
        client.DeleteGPUSkinningInfo(info);
        client.DeleteVBO(destination);
        client.FinishRendering();
        const std::vector<std::string> expected = {"CreateGPUSkinningInfo(#1)",
                                                   "CreateVBO()",
                                                   "UpdateSkinSourceData(#1,true)",
                                                   "UpdateSkinBonePoses(#1,2)",
                                                   "SkinOnGPU(#1,true)",
                                                   "DeleteGPUSkinningInfo(#1)",
                                                   "DeleteVBO()",
                                                   "FinishRendering()"};
        std::vector<std::string> log = Real(client).Log();
        log.erase(log.begin(), std::find(log.begin(), log.end(), "CreateGPUSkinningInfo(#1)"));
        std::erase(log, "FinishRendering()");
        log.push_back("FinishRendering()");
        EXPECT_EQ(log, expected);
        m_Client.reset();
    }
}
} // namespace
} // namespace GfxDeviceClientTesting
