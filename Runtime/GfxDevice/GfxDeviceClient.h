#pragma once
// The device front end that stands before a real device. Every operation either goes to the
// real device at once (direct mode, or while the calling thread owns the device) or is written
// as a command into the live queue that the worker runs on its own thread (threaded mode).
// Matrices, viewport, scissor, render targets and state objects are mirrored here so that
// queries are answered on the calling thread without waiting for the worker.

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxCommands.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDescriptors.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ThreadedDisplayList.h"
#include "Runtime/Jobs/CommandRingBuffer.h"

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

class GfxDeviceWorker;

// A recording level of the client: the queue its commands go to and what the recording
// learned. Level 0 is the live queue, level 1 a growable recording buffer.
struct DisplayListContext
{
    CommandRingBuffer* queue = nullptr;
    // Where the recorded values that may change before a replay lie, and where to read them
    // again; offsets from the start of the recording buffer.
    ShaderPropertyPatches m_Patches;
    // The texture values of lists called while recording, which this recording refreshes too.
    std::vector<DisplayListTexturePatch> m_CalledTexturePatches;
    bool m_InvalidForRecording = false;
    bool m_ProgramsSet = false;
    bool m_StageActive[kShaderTypeCount] = {};
    // -1 none; -2 fog was disabled; else the position right after the last fog command's id.
    int32_t m_FogPatchPosition = -1;
    // Lists called while recording; the list being recorded keeps a reference to each.
    std::vector<ThreadedDisplayList*> m_CalledLists;
};
class ThreadedDynamicVBO;

// The render surface the client hands out; the real surface is filled directly in direct
// mode and by the worker in threaded mode.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* realSurface = nullptr;
    // The render-texture format the surface was made with (colour) or its depth format.
    int colorFormat = 0;
    int depthFormat = 0;
    // 0 unknown or discarded, 1 cleared, 2 drawn into, 3 left active without being cleared.
    int contentState = 0;
};

struct ClientBlendState
{
    BlendDescriptor description;
    DeviceBlendState* realState = nullptr;
};
struct ClientDepthState
{
    DepthDescriptor description;
    DeviceDepthState* realState = nullptr;
};
struct ClientStencilState
{
    StencilDescriptor description;
    DeviceStencilState* realState = nullptr;
};
struct ClientRasterState
{
    RasterDescriptor description;
    DeviceRasterState* realState = nullptr;
};

// The client's stand-in for a GPU skinning record: callers keep it at once, while the real
// record is used by the worker in queue order. Its properties are the real record's, except
// the destination buffer: the proxy keeps the buffer proxy the caller gave, and the real
// record learns the real buffer only when it skins (in threaded mode that buffer may not
// exist yet when the destination is set). The work is the real record's, through the device.
struct ClientGPUSkinningInfo final : GPUSkinningInfo
{
    explicit ClientGPUSkinningInfo(GPUSkinningInfo* real) : m_RealInfo(real) {}

    int GetVertexCount() const override { return m_RealInfo->GetVertexCount(); }
    uint32_t GetChannelMask() const override { return m_RealInfo->GetChannelMask(); }
    int GetStride() const override { return m_RealInfo->GetStride(); }
    int GetBonesPerVertex() const override { return m_RealInfo->GetBonesPerVertex(); }
    void SetVertexCount(int count) override { m_RealInfo->SetVertexCount(count); }
    void SetChannelMask(uint32_t mask) override { m_RealInfo->SetChannelMask(mask); }
    void SetStride(int stride) override { m_RealInfo->SetStride(stride); }
    void SetBonesPerVertex(int bones) override { m_RealInfo->SetBonesPerVertex(bones); }

    GPUSkinningInfo* m_RealInfo;
};

// The texture combiners the client hands out: the stage descriptions are kept so the worker
// can make the real combiners from them.
struct ClientTextureCombiners
{
    TextureCombinersHandle* m_RealCombiners = nullptr;
    std::vector<ShaderLab::TextureStage> m_Stages;
    int m_Count = 0;
};

// Flag bits of CreateClientGfxDevice.
enum
{
    kGfxClientThreaded = 1,
    kGfxClientForceReference = 2,
    kGfxClientCreateDirectly = 4,
    kGfxClientNoWorker = 8,
    kGfxClientNoWorkerThread = 16,
};

constexpr size_t kGfxClientDefaultQueueBytes = 0x800000;

// The only way to make a client. With kGfxClientCreateDirectly the real device itself is
// returned. Null when no real device could be made.
[[nodiscard]] GfxDevice* CreateClientGfxDevice(int renderer, uint32_t flags, size_t queueBytes,
                                               void* sharedHeader);

class GfxDeviceClient : public GfxDevice
{
public:
    GfxDeviceClient(bool threaded, bool noWorker, size_t queueBytes, void* sharedHeader);
    ~GfxDeviceClient() override;

    void SetRealDevice(GfxDevice* device);
    // Receives an answer of any length from the executing side, in chunks of chunkSize bytes
    // that it writes into space reserved in the queue; false (logged) for a chunk size that
    // the queue cannot hold. The caller has written the asking command.
    [[nodiscard]] bool ReadbackData(std::vector<uint8_t>& out, int chunkSize);
    // Asks the executing side for its capabilities and takes their plain values.
    void ReadbackGraphicsCaps();
    // Writes length bytes of bulk data behind the command just written: in place when they fit
    // half the queue, else streamed in chunks.
    void WriteBufferData(const void* data, int length);

    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    [[nodiscard]] bool IsThreaded() const { return m_Threaded; }
    [[nodiscard]] bool IsSerializing() const { return m_Serialize; }
    CommandRingBuffer& GetLiveQueue() { return m_LiveQueue; }
    int GetThreadOwnershipCount() const { return m_ThreadOwnershipCount; }
    size_t GetBlendStateCount() const { return m_BlendStates.size(); }

    // Command writing, for the client's own operations and its buffer proxies: each value is
    // placed at its aligned position in the current queue (the live queue, or the recording
    // buffer while a display list is recorded).
    template <class T> void Write(const T& value, uint32_t alignment)
    {
        void* target = m_CurrentQueue->GetWriteDataPointer(sizeof(T), alignment);
        if (target != nullptr)
            std::memcpy(target, &value, sizeof(T));
    }
    void WriteCommand(GfxCommand command) { Write(static_cast<uint32_t>(command), 4); }
    void WritePointer(const void* pointer) { Write(pointer, 8); }
    static constexpr uint32_t kWriteFailed = 0xFFFFFFFFu;
    // Places size bytes at the alignment; answers their offset in the current queue, or
    // kWriteFailed.
    uint32_t WriteBytes(const void* data, uint32_t size, uint32_t alignment);
    // Room for a zeroed T at the alignment, filled in place (its values may become patches,
    // which address them by offset); null on failure. Valid until the next write.
    template <class T> T* Reserve(uint32_t alignment)
    {
        void* target = m_CurrentQueue->GetWriteDataPointer(sizeof(T), alignment);
        return target != nullptr ? new (target) T{} : nullptr;
    }
    // A length word and the data in chunks (GfxStreamChunkBytes), each published at once.
    void WriteStreamedData(const void* data, uint32_t size)
    {
        if (!m_CurrentQueue->WriteStreamingData(
                data, size, 4,
                GfxStreamChunkBytes(m_CurrentQueue->GetBufferSize(), m_CurrentQueue != &m_LiveQueue)))
            ErrorString("The device client's queue refused a block of streamed data");
    }
    void Submit() { m_CurrentQueue->SubmitWrittenData(); }
    // Publishes and waits for the worker's answer (no wait without a worker thread).
    void SubmitAndWait();

    // Display-list recording: while recording, commands go into a growable buffer that
    // EndRecording turns into a list, which it runs once. False and null when something
    // recorded cannot be replayed (it has still taken effect once).
    [[nodiscard]] bool BeginRecording();
    [[nodiscard]] bool EndRecording(ThreadedDisplayList** outList);
    // The client's state after a list ran: fog as the list left it, stage flags when it set
    // programs (null when it did not).
    void AfterDisplayListCall(int32_t fogOffset, const uint8_t* fogRecord, const bool* stageActive);
    void MarkRecordingInvalid() { m_CurrentContext->m_InvalidForRecording = true; }
    DisplayListContext& GetCurrentContext() { return *m_CurrentContext; }

    void InvalidateState() override;
    void BeforePluginEvent() override {}
    void AfterPluginEvent() override {}
    void SetModeValue(int value) override;
    void Clear(int clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool flip) override;

    // The recording forms: values are resolved from the sheet here; while recording, a value
    // that may change before a replay (global, built-in or default) becomes a patch that every
    // call of the list refreshes. Outside a recording they resolve and set as usual.
    void RecordSetBlendState(const DeviceBlendState* state, const ShaderLab::FloatVal& alphaRef,
                             const ShaderLab::PropertySheet* props) override;
    void RecordSetMaterial(const ShaderLab::VectorVal& ambient, const ShaderLab::VectorVal& diffuse,
                           const ShaderLab::VectorVal& specular, const ShaderLab::VectorVal& emissive,
                           const ShaderLab::FloatVal& shininess,
                           const ShaderLab::PropertySheet* props) override;
    void RecordSetColor(const ShaderLab::VectorVal& color, const ShaderLab::PropertySheet* props) override;
    void RecordEnableFog(int fogMode, const ShaderLab::VectorVal& fogColor, float fogDensity,
                         const ShaderLab::FloatVal& fogStart, const ShaderLab::FloatVal& fogEnd,
                         const ShaderLab::PropertySheet* props) override;
    DeviceBlendState* CreateBlendState(const BlendDescriptor& state) override;
    DeviceDepthState* CreateDepthState(const DepthDescriptor& state) override;
    DeviceStencilState* CreateStencilState(const StencilDescriptor& state) override;
    DeviceRasterState* CreateRasterState(const RasterDescriptor& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    [[nodiscard]] bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    [[nodiscard]] bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetModelViewMatrix(float out[16]) const override;
    const float* GetWorldMatrix() const override { return m_WorldMatrix; }
    const float* GetViewMatrix() const override { return m_BuiltinParamValues.GetMatrix(kShaderMatView); }
    const float* GetProjectionMatrix() const override { return m_ProjectionMatrix; }
    const float* GetDeviceProjectionMatrix() const override
    {
        return m_BuiltinParamValues.GetMatrix(kShaderMatProj);
    }
    void SetInverseScale(float invScale) override;
    void SetWorldTransformType(int scaleKind, bool oddNegativeScale) override;

    void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    [[nodiscard]] bool IsScissorEnabled() const override { return m_ScissorEnabled == 1; }
    void GetScissorRect(int out[4]) const override;
    TextureCombinersHandle* CreateTextureCombiners(int count, const ShaderLab::TextureStage* stages,
                                                   const ShaderLab::PropertySheet* props,
                                                   bool hasVertexColorOrLighting,
                                                   bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle*& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle* combiners,
                             const ShaderLab::PropertySheet* props) override;
    void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension,
                    float bias) override;
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                          bool hasMipMap, int colorSpace) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                             const float matrix[16]) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetMaterialProperties(const MaterialPropertyBlockData& block) override;

    GpuProgram* CreateGpuProgram(const std::string& source, GpuProgramCreationOutput& output) override;
    void SetShadersMainThread(ShaderLab::SubProgram* programs[kShaderTypeCount],
                              const ShaderLab::PropertySheet* props) override;
    [[nodiscard]] bool IsShaderActive(int shaderType) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subprogram) override;
    void CreateConstantBuffer(int id, int size) override;

    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    void BeginSkinning(int maxSkinCount) override;
    [[nodiscard]] bool SkinOnCPU(const SkinMeshInfo& skin, VBO* destination) override;
    void EndSkinning() override;
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const void* skinData,
                              bool dirty) override;
    void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float* poses) override;

    RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                int depth, int dimension, int format,
                                                int createFlags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                int dimension, int depthFormat, int createFlags) override;
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int mipLevel,
                          int face) override;
    // Both target operations; withFlags picks the command and passes the flags.
    void SetTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int mipLevel, int face,
                    bool withFlags, int flags);
    void SetRenderTargetsWithFlags(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                   int mipLevel, int face, int flags) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void SetSurfaceFlags(RenderSurfaceBase* surface, int flags, int mask) override;
    [[nodiscard]] bool IsRenderTargetSizeSupported(int width, int height, int format,
                                                   int depthFormat) override;
    void* WrapNativeTexture(void* nativeTexture) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeHandle) override;
    void* GetNativeGfxDevice() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    uint32_t GetNativeTextureID(TextureID texture) override;
    [[nodiscard]] bool HandleInvalidState() override;
    void ReservedFrameOp() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    const GfxDeviceStats& SaveFrameStats() override;
    const GfxDeviceStats& RestoreFrameStats() override;
    void DiscardContents(RenderSurfaceBase*& surface) override;
    void ResetActiveSurfacesContentState() override;
    void ResetSurfaceContentState(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return m_ActiveDepthSurface; }

    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                         int height, int format, int mipCount, int uploadFlags, int skipMipLevels,
                         int lightmapFormat, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                int y, int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, int uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                         int depth, int format, int mipCount, int uploadFlags) override;
    void DeleteTexture(TextureID texture) override;

    [[nodiscard]] bool IsPresentDeferred() override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    void PresentFrame(const GfxPresentRecord* record) override;
    [[nodiscard]] bool IsValidState() override;
    void FinishRendering() override;
    int InsertCPUFence() override;
    int GetNextCPUFence() override;
    void WaitOnCPUFence(int fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int topology) override;
    void ImmediateEnd() override;
    [[nodiscard]] bool CaptureScreenshot(int left, int bottom, int width, int height,
                                         uint8_t* rgba32) override;
    [[nodiscard]] bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                     int destX, int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall(bool immediateMode) override;
    [[nodiscard]] bool IsPositionRequiredByTexGen(int unit) const override;
    [[nodiscard]] bool IsNormalRequiredByTexGen(int unit) const override;
    [[nodiscard]] bool IsPositionRequiredByAnyTexGen() const override;
    [[nodiscard]] bool IsNormalRequiredByAnyTexGen() const override;

    void BeginStaticBatching(const VertexChannelMap& channels, int topology) override;
    void StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                         int indexCount) override;
    void EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, int sourceChannels) override;
    // Threaded: true; the worker skips the meshes of a batch its device refuses.
    [[nodiscard]] bool BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask,
                                            uint64_t maxVertices, uint64_t maxIndices, int topology) override;
    void DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, int firstVertex,
                          int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                          int indexCount) override;
    void EndDynamicBatching(int transformType) override;
    void DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite, int vertexCount,
                            const uint16_t* indices, int indexCount, uint32_t color) override;
    void AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls) override;

    std::pair<int, int> ReservedTextureOpA(TextureID texture, int value1, int value2, int value3, int value4,
                                           int value5) override;
    void ReservedTextureOpB(TextureID texture, int value1, int value2, int value3, const uint8_t* data,
                            int dataSize, int value4) override;
    void ReservedDrawOpB(void* pointer) override;
    void ReservedOp1(uint64_t value1, const void* data, uint64_t size) override;
    void ReservedOp2(uint64_t value1, uint64_t value2, uint64_t value3) override;
    void ReservedOp3(uint64_t value1, uint64_t value2, int value3) override;
    void ReservedOp4(int value1, uint64_t value2) override;
    void ReservedOp5(int value1, uint64_t value2) override;
    void ReservedOp6() override;
    ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, int size) override;
    void DestroyComputeProgram(ComputeProgramHandle*& program) override;
    // At most 16 buffers per call; more are refused with an error (the caller's handles stay null).
    void CreateComputeConstantBuffers(int count, const int* sizes, ComputeBufferHandle** outBuffers) override;
    void DestroyComputeConstantBuffers(int count, ComputeBufferHandle** buffers) override;
    void ReservedOp7(uint64_t value1, uint64_t value2, uint64_t value3, int value4) override;
    void ReservedOp8(uint64_t value) override;
    void ReservedOp9(int count, ComputeBufferHandle** buffers, int value, uint64_t size, const void* data,
                     const int* first, const int* second, const int* third) override;
    void ReservedOp10(int count1, const uint64_t* values1, const int* ints1, int count2, const int* ints2,
                      int count3, const uint64_t* values3, const int* ints3, int count4,
                      const uint64_t* values4a, const uint64_t* values4b, const int* ints4) override;
    void ReservedOp11(ComputeProgramHandle* program, int value1, int value2, int value3) override;
    void ReservedOp12(int value1, int value2, int value3) override;
    void ReservedOp13(int value1, uint64_t value2, int value3) override;
    int ReservedOp15(int count) override;

    void ResetFrameStats() override;
    void SynchronizeFrameStats() override;
    void ReleaseResources() override {}
    // OpenGL ES 2.0: the format of the first colour target, or of the back buffer; others: 0.
    int GetDefaultRenderTextureFormat() override;
    int GetDefaultHDRRenderTextureFormat() override;
    void IssuePluginEvent(int eventID) override;
    void SetStereoTarget(int eye) override;

private:
    // Points the writer at the live queue for its lifetime: commands whose answer is needed
    // now go there, also while a list is recorded.
    class LiveQueueScope
    {
    public:
        explicit LiveQueueScope(GfxDeviceClient& client) : m_Client(client), m_Saved(client.m_CurrentQueue)
        {
            client.m_CurrentQueue = &client.m_LiveQueue;
        }
        ~LiveQueueScope() { m_Client.m_CurrentQueue = m_Saved; }
        LiveQueueScope(const LiveQueueScope&) = delete;
        LiveQueueScope& operator=(const LiveQueueScope&) = delete;

    private:
        GfxDeviceClient& m_Client;
        CommandRingBuffer* m_Saved;
    };
    // A command whose answer the caller waits for is written when the worker answers it
    // (threaded, and the device not held by this thread); otherwise the real device answers.
    [[nodiscard]] bool WorkerAnswers() const { return m_Threaded && m_Serialize; }
    // Without a worker thread in this process nothing answers into the caller's memory before
    // the call returns: such an operation is refused with an error.
    [[nodiscard]] bool RefusedWithoutWorker(const char* operation) const;
    void WriteRect(GfxCommand command, int x, int y, int width, int height);
    void WriteMatrix(GfxCommand command, const float matrix[16]);
    void WriteInt(GfxCommand command, int32_t value);
    void WriteTexGen(int unit, int texGen);
    // An answer of the real device, asked on this thread while it holds the device; without
    // a real device in this process, the given answer.
    template <class Result, class Call> Result AskRealDevice(Result without, Call call);
    // The current context's patch lists while recording, else null.
    ShaderPropertyPatches* RecordingPatches();
    // Where a recording form resolves its record: while recording, in the recording buffer
    // behind the command (null when that fails); otherwise in the caller's local record.
    template <class T> T* RecordTarget(GfxCommand command, T& local)
    {
        if (m_RecordingDepth == 0)
            return &local;
        WriteCommand(command);
        return Reserve<T>(4);
    }
    void TrackRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth);
    void StoreRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth);
    RenderSurfaceBase* RealColor(RenderSurfaceBase* surface);
    RenderSurfaceBase* RealDepth(RenderSurfaceBase* surface);

    template <class Proxy, class Description, class Real>
    Proxy* InternState(std::map<std::string, Proxy>& cache, const Description& description,
                       GfxCommand command, Real* (GfxDevice::*create)(const Description&));

    GfxDeviceWorker* m_Worker = nullptr;
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded;
    bool m_Serialize;
    int32_t m_RecordingDepth = 0;
    int32_t m_RecordingLevels = 1;
    CommandRingBuffer m_LiveQueue;
    CommandRingBuffer* m_CurrentQueue;
    ThreadedDynamicVBO* m_DynamicVBO = nullptr;
    CommandRingBuffer m_RecordingQueue;
    DisplayListContext m_Contexts[2];
    DisplayListContext* m_CurrentContext = &m_Contexts[0];

    std::map<std::string, ClientBlendState> m_BlendStates;
    std::map<std::string, ClientDepthState> m_DepthStates;
    std::map<std::string, ClientStencilState> m_StencilStates;
    std::map<std::string, ClientRasterState> m_RasterStates;

    float m_WorldMatrix[16];
    float m_ProjectionMatrix[16];
    mutable float m_ModelViewMatrix[16];
    mutable int32_t m_MatrixDirty = 3; // 1 world changed, 2 view changed
    int32_t m_Viewport[4] = {};
    int32_t m_ScissorRect[4] = {};
    int32_t m_ScissorEnabled = -1;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    ClientRenderSurface* m_ActiveColorSurfaces[4] = {};
    ClientRenderSurface* m_ActiveDepthSurface = nullptr;
    ClientRenderSurface m_BackBufferColorRecord;
    ClientRenderSurface m_BackBufferDepthRecord;
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;

    int32_t m_ThreadOwnershipCount = 0;
    int32_t m_CPUFence = 0;
    int32_t m_PresentCount = 0;
    bool m_PresentPending = false;
    std::vector<uint8_t> m_ReadbackBuffer;
};

// Copies a capabilities answer over the plain values of the process's GraphicsCaps: at most
// as many bytes as those values have.
void ApplyGraphicsCapsReply(const uint8_t* reply, size_t size);
