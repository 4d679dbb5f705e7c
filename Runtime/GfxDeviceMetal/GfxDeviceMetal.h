#pragma once
// The Metal device (renderer 16): the device interface on top of platform/metal's Metal
// objects. Render passes open lazily at the first draw or clear after a target change;
// render state is turned into cached pipeline and depth-stencil state objects at each draw;
// uniform data of a frame lives in a ring of constant-buffer pages.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDescriptors.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"
#include "Runtime/GfxDeviceMetal/FixedFunctionMetal.h"
#include "platform/metal/MetalApi.h"

#include <sparsehash/dense_hash_map>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One colour or depth buffer. The base's textureID, width, height, samples, flags and
// colorSurface hold the surface's description.
struct MetalRenderSurface : RenderSurfaceBase
{
    uint8_t loadFlag = 0;  // 2: contents may be discarded at the next pass start
    uint8_t storeFlag = 0; // 1: contents need not be stored at the end of the pass
    uint8_t borrowed = 0;  // storage belongs to someone else (the back buffer)
    MetalTexture* mainTexture = nullptr;
    // Colour: the single-sample resolve texture of a multisampled surface; depth: stencil.
    MetalTexture* secondTexture = nullptr;

    // Fills the record from a description (width, height, samples, borrowed); allocates one
    // when `surface` is null.
    static MetalRenderSurface* Setup(MetalRenderSurface* surface, bool color, int dimension,
                                     TextureID texture, int width, int height, int samples, bool borrowed,
                                     uint32_t flags);
};
constexpr uint32_t kMetalSurfaceHasMips = 1u << 1;
constexpr uint32_t kMetalSurfaceSRGB = 1u << 2;
constexpr uint32_t kMetalSurfaceDummy = 1u << 6;
constexpr uint32_t kMetalSurfaceAutoMips = 1u << 7;

MetalRenderSurface* AllocMetalRenderSurface(bool color, int width, int height, int samples, bool borrowed);
// Registers `texture` as the surface's main texture, under a new texture ID when it has none.
void RegisterMetalSurfaceTexture(MetalRenderSurface* surface, MetalTexture* texture);
void DestroyMetalRenderSurface(MetalRenderSurface* surface);

// Metal pixel format of a render-texture format (0 where Metal has none).
int MetalPixelFormatForRenderTexture(int format, bool sRGB);

// One texture of the texture map: the Metal texture (owned, may be none) and its sampler key.
struct MetalTextureRecord
{
    MetalTexture* texture = nullptr;
    uint8_t zero[4] = {};
    uint8_t filter = 0; // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrap = 0;   // 0 repeat, 1 clamp
    uint8_t anisotropy = 0;
    uint8_t flags = 0; // bit 0: has mipmaps; 2: registered from outside
    uint64_t SamplerKey() const;
};
static_assert(sizeof(MetalTextureRecord) == 16);

// Texture records in pages of 4096 bytes: 255 records, then the next page, the index of
// the first free record and the number of free records. Free records chain through their
// first byte. Pages are released only with the pool.
class MetalTextureRecordPool
{
public:
    static constexpr size_t kPageBytes = 4096;
    static constexpr int kRecordsPerPage = 255;

    MetalTextureRecordPool() = default;
    MetalTextureRecordPool(const MetalTextureRecordPool&) = delete;
    MetalTextureRecordPool& operator=(const MetalTextureRecordPool&) = delete;
    ~MetalTextureRecordPool();

    // A zeroed record from the page used last or the first page with room (a new page when
    // all are full); null when no page can be had.
    MetalTextureRecord* Allocate();
    void Free(MetalTextureRecord* record);
    int PageCount() const;
    int FreeCount() const;

private:
    uint8_t* m_FirstPage = nullptr;
    uint8_t* m_LastUsed = nullptr;
};
MetalTextureRecordPool& GetMetalTextureRecordPool();

// Keys the map keeps for itself; no texture is registered under them.
constexpr uint64_t kMetalEmptyTextureKey = ~uint64_t(0);
constexpr uint64_t kMetalDeletedTextureKey = ~uint64_t(0) - 1;

// The texture map: engine texture IDs to records (textures retained while registered).
void RegisterMetalTexture(TextureID id, MetalTexture* texture, bool external = false);
// True when an entry was erased.
[[nodiscard]] bool UnregisterMetalTexture(TextureID id);
MetalTexture* FindMetalTexture(TextureID id);
MetalTextureRecord* FindMetalTextureRecord(TextureID id);
// Metal pixel format of an engine texture format (0: none) and the format its pixels are
// converted to before upload.
int MetalPixelFormatForTexture(int format, bool sRGB);
int MetalUploadFormatForTexture(int format);

// Fixed-function texture unit state.
struct MetalTextureUnit
{
    float matrix[16];
    float color[4];
    int32_t colorCombiner = -1;
    int32_t alphaCombiner = -1;
    uint8_t dimension = 0;
    uint8_t texGen = 255;
    uint8_t identity = 1;
    uint8_t projective = 0;
    uint8_t texGenNeedsPosition = 0;
    uint8_t texGenNeedsNormal = 0;
    void Reset();
};

struct MetalRenderTargets
{
    MetalRenderSurface* colors[4] = {};
    MetalRenderSurface* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t face = 0;
    int32_t padding = 0; // records are compared byte for byte: no implicit padding
};
static_assert(sizeof(MetalRenderTargets) == 5 * sizeof(void*) + 16);

// One record of a ring of per-frame buffers; sub-allocations are multiples of 64 bytes.
struct MetalRingBuffer
{
    MetalBuffer* buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t writeOffset = 0;
    uint32_t frameIndex = 0;
    // Room for `length` bytes at contents + writeOffset (a new, exactly sized buffer when
    // the current one is too small); null without a device.
    uint8_t* Reserve(uint32_t length);
    void Advance(uint32_t length) { writeOffset += RoundUp(length); }
    // Record frame mod 3 of the ring becomes current; one the GPU may still read gets a new
    // buffer at its next Reserve.
    static void BeginFrame(MetalRingBuffer ring[3], int32_t& current, uint32_t frame,
                           uint32_t completedFrame);
    static uint32_t RoundUp(uint32_t length) { return (length + 63u) & ~63u; }
};

// A Metal vertex descriptor and whether it reads the default-attribute buffer.
struct MetalVertexDescriptorRecord
{
    MetalVertexDescriptor* descriptor = nullptr;
    bool readsDefaults = false;
};

// One vertex of the immediate-mode list (76 bytes).
struct MetalImmediateVertex
{
    float position[3];
    float normal[3];
    uint8_t color[4];
    float texCoords[4][3];
};
static_assert(sizeof(MetalImmediateVertex) == 76);

class GfxDeviceMetal;

// A mesh's vertex streams and 16-bit indices in Metal buffers of exactly their size.
class MetalVBO : public VBO
{
public:
    explicit MetalVBO(GfxDeviceMetal* device) : m_Device(device) {}
    ~MetalVBO() override;
    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelMap& channels, int firstIndexByte, int indexCount, int topology,
                 int firstVertex, int vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, int indexCount,
                           int topology, int vertexRangeBegin, int vertexRangeEnd,
                           int drawVertexCount) override;
    [[nodiscard]] bool MapVertexStream(VertexStreamData& out, int stream) override;
    void UnmapVertexStream(int) override {}
    [[nodiscard]] bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override;

    MetalBuffer* StreamBuffer(int stream) const { return m_Buffers[stream]; }
    MetalBuffer* IndexBuffer() const { return m_IndexBuffer; }

private:
    [[nodiscard]] bool BindAndPrepare(const VertexChannelMap& channels);

    GfxDeviceMetal* m_Device;
    MetalBuffer* m_Buffers[kMaxVertexStreams] = {};
    MetalBuffer* m_IndexBuffer = nullptr;
    int m_IndexBytes = 0;
    ChannelInfo m_Layout[kShaderChannelCount];
    uint32_t m_PackedStrides = 0;
    int m_VertexCount = 0;
};

// The per-frame buffer the batching, GUI and particle code fill: rings of three vertex and
// three index buffers, and a shared quad index buffer.
class DynamicMetalVBO : public DynamicVBO
{
public:
    ~DynamicMetalVBO() override;
    [[nodiscard]] bool GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode,
                                void** outVertices, uint16_t** outIndices) override;
    void ReleaseChunk(int vertexCount, int indexCount) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    void DrawImmediate(int primitive, int unitCount, const VertexChannelMap& channels, int vertexCount,
                       const MetalImmediateVertex* vertices);
    void SetFrame(uint32_t frame, uint32_t completedFrame);

    MetalRingBuffer vertexRing[3];
    MetalRingBuffer indexRing[3];
    int32_t vertexSlot = 0;
    int32_t indexSlot = 0;
    uint32_t vertexOffset = 0;
    uint32_t indexOffset = 0;
    int32_t stride = 0;
    MetalBuffer* quadIndices = nullptr;
    GfxDeviceMetal* owner = nullptr;

private:
    MetalBuffer* QuadIndexBuffer();
};

// The clear shader's full-screen quad (drawn by the rendering layer); none by default, and
// then a clear inside an open pass draws nothing.
using MetalClearQuadFunction = void (*)(int clearFlags, const float color[4], float depth, int stencil);

class GfxDeviceMetal;

// State shared by all code of the Metal device; it outlives the device object. The Metal area's
// one object: its first step ("Metal state", at the core level) makes it and its clean-up ends
// it, with the registered textures, the placeholder texture and the generated programs. Main
// thread only.
struct MetalModuleState
{
    MetalModuleState();
    ~MetalModuleState();
    MetalModuleState(const MetalModuleState&) = delete;
    MetalModuleState& operator=(const MetalModuleState&) = delete;

    MetalDevice* device = nullptr;
    MetalCommandQueue* queue = nullptr;
    MetalCommandBuffer* frameCommandBuffer = nullptr;
    MetalRenderCommandEncoder* encoder = nullptr;
    const void* descriptorClasses[14] = {};
    uint32_t currentFrame = 0;
    uint32_t completedFrame = 0;
    MetalRingBuffer scratch[3];
    int32_t scratchSlot = 0;
    MetalRenderTargets targets;
    int32_t passState = 0; // 0 targets set, 1 encoder open, 2 pass ended
    int32_t viewport[4] = {};
    int32_t scissor[4] = {};
    MetalRenderSurface backBufferColor;
    MetalRenderSurface backBufferDepth;
    // The shared placeholder texture (made once, kept for the run).
    MetalTexture* placeholder = nullptr;

    // The device made last (null once it is gone) and the rendering area's clear quad.
    GfxDeviceMetal* currentDevice = nullptr;
    MetalClearQuadFunction clearQuad = nullptr;
    // Engine texture IDs to their records, which the pool keeps.
    google::dense_hash_map<uint64_t, MetalTextureRecord*> textures;
    MetalTextureRecordPool texturePool;
    MetalFixedFunctionCaches fixedFunction;
};
// Valid only while the area runs (HasMetalModuleState).
MetalModuleState& GetMetalModuleState();
[[nodiscard]] bool HasMetalModuleState();
// Registers the step that makes and ends the state (the Metal device's start-up does; so may a
// test that drives a Metal device it made itself).
void RegisterMetalStateStartup();

// Set outside a run of the area (or by a run without it) the clear quad keeps nothing.
void SetMetalClearQuadFunction(MetalClearQuadFunction function);
[[nodiscard]] bool HasMetalClearQuadFunction();

// Uniform data of all draws of a frame, in consecutive blocks of a ring of four pages.
class MetalConstantBuffer
{
public:
    static constexpr int kPageSize = 524288;
    static constexpr int kPageCount = 4;
    ~MetalConstantBuffer();
    void BeginFrame(uint32_t frame);
    void NextPage();
    void SetCompletedFrame(uint32_t frame) { completedFrame = frame; }
    void BeginBlock();
    void AddSection(int stage, int size);
    void AlignBlock();
    void Commit();
    void Bind(int stage, MetalRenderCommandEncoder* encoder);
    uint8_t* SectionData(int stage) { return pageContents + blockStart + sectionOffsets[stage]; }

    int32_t blockStart = 0;
    int32_t sectionOffsets[6] = {};
    int32_t blockLength = 0;
    MetalBuffer* pages[kPageCount] = {};
    uint8_t* pageContents = nullptr;
    int32_t currentPage = 0;
    uint32_t frameIndex = 0;
    uint32_t completedFrame = 0;
    uint32_t pageFrame[kPageCount] = {};
};

// Writes `count` components of constant type `type` (0 float, 1 int, 2 bool, 3 half, 4 short).
void WriteMetalConstantValue(uint8_t* destination, int type, int count, const float* source);

// Frame functions called by the shell.
void MetalStartFrame(MetalRenderSurface* color, MetalRenderSurface* depth, uint32_t frameIndex);
MetalCommandBuffer* MetalTakeFrameCommandBuffer();
void MetalFrameCompleted(uint32_t frameIndex);
void SetMetalBackBufferSurfaces(const MetalRenderSurface* color, const MetalRenderSurface* depth);
void MetalBeginFrameCommandBuffer();
// Render-pass functions of the device.
void MetalEndRenderPass();
void MetalEnsureRenderPass();
void MetalBeginRenderPass(int clearFlags, const float color[4], int stencil, float depth);
void MetalSetRenderTargets(const MetalRenderTargets& targets);

// Made by device creation for renderer 16; null when the shell has no Metal device.
GfxDevice* CreateGfxDeviceMetal();
// The Metal device made last and not yet destroyed, or null.
GfxDeviceMetal* GetCurrentMetalDevice();
// The frame command buffer (the shell presents the drawable through it).
MetalCommandBuffer* GetMetalDeviceObject();

class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    explicit GfxDeviceMetal(MetalDevice* device);
    ~GfxDeviceMetal() override;

    void InvalidateState() override;
    void Clear(int clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool flip) override;

    DeviceBlendState* CreateBlendState(const BlendDescriptor& state) override;
    DeviceDepthState* CreateDepthState(const DepthDescriptor& state) override;
    DeviceStencilState* CreateStencilState(const StencilDescriptor& state) override;
    DeviceRasterState* CreateRasterState(const RasterDescriptor& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool) override {}
    [[nodiscard]] bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    [[nodiscard]] bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetModelViewMatrix(float out[16]) const override;
    const float* GetWorldMatrix() const override { return m_World; }
    const float* GetViewMatrix() const override { return m_View; }
    const float* GetProjectionMatrix() const override { return m_Projection; }
    const float* GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetWorldTransformType(int scaleKind, bool oddNegativeScale) override;

    void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    [[nodiscard]] bool IsScissorEnabled() const override { return false; }
    void GetScissorRect(int out[4]) const override;
    TextureCombinersHandle* CreateTextureCombiners(int count, const ShaderLab::TextureStage* stages,
                                                   const ShaderLab::PropertySheet* props,
                                                   bool hasVertexColorOrLighting,
                                                   bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombinersHandle*& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle* combiners,
                             const ShaderLab::PropertySheet* props) override;
    void SetTextureCombinersThreadable(TextureCombinersHandle* combiners,
                                       const ShaderLab::TextureBinding* bindings,
                                       const float (*texColors)[4]) override;
    void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension,
                    float bias) override;
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                          bool hasMipMap, int colorSpace) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                             const float matrix[16]) override;
    void SetTextureName(TextureID texture, const char* name) override;

    [[nodiscard]] bool IsShaderActive(int shaderType) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subprogram) override;
    void CreateConstantBuffer(int, int) override {}
    void SetShadersThreadable(void* owner, GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParameters* params[kShaderTypeCount],
                              const uint8_t* paramsBuffer[kShaderTypeCount]) override;

    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const void*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const float*) override {}

    RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                int depth, int dimension, int format,
                                                int createFlags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                int dimension, int depthFormat, int createFlags) override;
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int mipLevel,
                          int face) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardContents(RenderSurfaceBase*& surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override;
    void ResolveDepthIntoTexture(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    void SetSurfaceFlags(RenderSurfaceBase*, int, int) override {}

    void* GetNativeTexturePointer(TextureID texture) override { return FindMetalTexture(texture); }
    void* GetNativeGfxDevice() override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeHandle) override;
    void SetNativeTexture(TextureID texture, intptr_t nativeHandle) override;
    [[nodiscard]] bool UnregisterNativeTexture(TextureID texture);
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                         int height, int format, int mipCount, int uploadFlags, int skipMipLevels,
                         int lightmapFormat, int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                int y, int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, int uploadFlags, int colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                         int depth, int format, int mipCount, int uploadFlags) override;
    // Registers the shared 4 x 4 placeholder texture (bilinear, clamp) under the ID.
    void MetalCreatePlaceholderTexture(TextureID texture);
    void DeleteTexture(TextureID texture) override;

    [[nodiscard]] bool IsPresentDeferred() override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    [[nodiscard]] bool IsValidState() override { return true; }
    void FinishRendering() override {}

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

    int GetActiveRenderTargetWidth() const override;
    int GetActiveRenderTargetHeight() const override;
    void ReleaseResources() override {}
    int ReservedOp14() override { return 0; }
    int ReservedOp15(int) override { return 0; }
    [[nodiscard]] bool IsCombineModeSupported(int) override { return true; }

    // Frame functions.
    void SetFrameIndex(uint32_t frame);
    void ReleaseFrame(uint32_t frame);

    // Pipeline-state key: 96 bytes compared as raw memory.
    struct PipelineKey
    {
        GpuProgram* vertexProgram;
        GpuProgram* fragmentProgram;
        const void* vertexDescriptor;
        const void* blendState;
        uint64_t colorFormats[4];
        uint64_t depthFormat;
        uint64_t stencilFormat;
        int32_t fogMode;
        int32_t sampleCount;
        uint8_t depthWrite;
        uint8_t hasStencil;
        uint8_t padding[6];
    };
    static_assert(sizeof(PipelineKey) == 96);
    struct DepthStencilKey
    {
        const void* depthState;
        const void* stencilState;
        uint8_t flip;
        uint8_t padding[7];
    };
    static_assert(sizeof(DepthStencilKey) == 24);

    // Work before every draw: 0 when the draw must be skipped. `vertexDescriptor` is the
    // vertex-descriptor record (its first field the Metal vertex descriptor).
    [[nodiscard]] bool PrepareDraw(const void* vertexDescriptor, const VertexChannelMap* channels);
    MetalRenderPipelineState* GetPipelineState(const PipelineKey& key);
    MetalDepthStencilState* GetDepthStencilState(const DepthStencilKey& key);
    MetalSamplerState* GetMetalSamplerState(uint64_t key);
    // Vertex streams are encoder buffers 1 to 4; the default attributes buffer 5.
    void BindVertexBuffer(MetalBuffer* buffer, int offset, int stream);
    void BindDefaultAttributeBuffer();
    // Descriptor records of the layout and immediate caches (made on a miss).
    const MetalVertexDescriptorRecord* GetLayoutDescriptor(const VertexChannelMap& channels,
                                                           const ChannelInfo layout[kShaderChannelCount],
                                                           uint32_t packedStrides);
    const MetalVertexDescriptorRecord* GetImmediateDescriptor(int channelMask, int unitCount);
    // The draw of a vertex-descriptor record; false when it must be skipped.
    [[nodiscard]] bool PrepareDrawWith(const MetalVertexDescriptorRecord* record,
                                       const VertexChannelMap* channels);
    void CountDraw(int primitives, int vertices);
    const VertexChannelMap* GetChannelMap() const { return m_Channels; }
    // Room for `bytes` of generated indices in the current scratch record (at most 128000).
    uint8_t* ReserveScratch(uint32_t bytes, MetalBuffer** buffer, uint32_t* offset);
    size_t GetImmediateVertexCount() const { return m_Immediate.size(); }
    const MetalTextureUnit& GetTextureUnit(int unit) const { return m_Units[unit]; }
    void SetActiveTextureUnitCount(int count) { m_ActiveUnits = count; }

    // What tests and the rest of the device read.
    MetalConstantBuffer& GetConstantBuffer() { return m_ConstantBuffer; }
    MetalBuffer* GetFogBuffer() const { return m_FogBuffer; }
    uint32_t GetFogOffset() const { return m_FogOffset; }
    MetalBuffer* GetDefaultAttributeBuffer() const { return m_DefaultAttributes; }
    uint32_t GetFrameIndex() const { return m_FrameIndex; }
    [[nodiscard]] bool IsRasterDirty() const { return m_RasterDirty; }
    [[nodiscard]] bool IsDepthStencilDirty() const { return m_DepthStencilDirty; }
    int GetStencilRef() const { return m_StencilRef; }
    size_t GetPipelineCacheSize() const { return m_PipelineCache.size(); }
    MetalRenderPipelineState* GetCurrentPipelineState() const { return m_CurrentPipeline; }
    // The fixed-function state the generated programs are chosen by.
    MetalFixedFunctionState GetFixedFunctionState() const;
    // Finds or makes the fixed-function programs of the current state, sets them for both
    // stages and writes their values (a draw whose shader lacks a stage's program).
    void InstallFixedFunctionPrograms();
    // Writes `count` components of constant type `type` at `offset` in the stage's section of
    // the current block; nothing when they would leave the first constant buffer of the
    // stage's parameters (offsets come from the shader asset).
    void WriteStageConstant(int stage, int offset, int type, int count, const float* values);
    GpuProgram* GetProgram(int stage) const { return stage >= 0 && stage < 6 ? m_Programs[stage] : nullptr; }

private:
    void WriteBuiltinMatrices(int stage);
    void TextureMatrix(int unit, float* out) const;
    void ApplyPerRendererProperties(int stage);
    MetalRenderSurface* ActiveColor(int index) const;

    template <typename T> struct StateMap
    {
        std::map<std::string, std::unique_ptr<T>> map;
        const T* Intern(const T& state)
        {
            std::string key(reinterpret_cast<const char*>(&state), sizeof(T));
            auto& slot = map[key];
            if (!slot)
                slot = std::make_unique<T>(state);
            return slot.get();
        }
    };
    StateMap<BlendDescriptor> m_BlendStates;
    StateMap<DepthDescriptor> m_DepthStates;
    StateMap<StencilDescriptor> m_StencilStates;
    StateMap<RasterDescriptor> m_RasterStates;
    std::map<std::string, MetalRenderPipelineState*> m_PipelineCache;
    std::map<std::string, MetalDepthStencilState*> m_DepthStencilCache;

    const BlendDescriptor* m_Blend = nullptr;
    const DepthDescriptor* m_Depth = nullptr;
    const StencilDescriptor* m_Stencil = nullptr;
    const RasterDescriptor* m_Raster = nullptr;
    int32_t m_StencilRef = -1;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    uint32_t m_TransformDirty = 0;
    float m_World[16];
    float m_View[16];
    float m_Projection[16];
    float m_DeviceProjection[16];
    float m_WorldView[16];
    MetalConstantBuffer m_ConstantBuffer;
    GpuProgram* m_Programs[6] = {};
    const GpuProgramParameters* m_Params[6] = {};
    GpuProgram* m_ShaderPrograms[6] = {};
    TextureID m_BoundTextures[6][32];
    MetalBuffer* m_VertexBuffers[4] = {};
    int32_t m_VertexOffsets[4] = {-1, -1, -1, -1};
    MetalRenderPipelineState* m_CurrentPipeline = nullptr;
    bool m_PipelineSet = false;
    VertexChannelMap const* m_Channels = nullptr;
    MetalBuffer* m_DefaultAttributes = nullptr;
    MetalBuffer* m_FogBuffer = nullptr;
    uint32_t m_FogOffset = 0;
    float m_LastFog[8];
    uint32_t m_FrameIndex = 0;
    uint32_t m_BeganFrameIndex = 0xffffffffu;
    int32_t m_ScaleKind = -1;
    bool m_OddNegativeScale = false;
    bool m_UserBackface = false;
    bool m_Wireframe = false;
    int32_t m_ActiveUnits = 0;
    MetalTextureUnit m_Units[8];
    uint32_t m_TexGenPositionMask = 0;
    uint32_t m_TexGenNormalMask = 0;
    std::map<uint64_t, MetalSamplerState*> m_Samplers;
    bool m_Lighting = false;
    bool m_SeparateSpecular = false;
    int32_t m_ColorMaterial = 0;
    int32_t m_LightCount = 0;
    int32_t m_LightTypes[8] = {};
    float m_Material[5][4] = {};
    int32_t m_Viewport[4] = {};
    int32_t m_Scissor[4] = {};
    int m_DepthStencilStatesMade = 0;
    std::unique_ptr<DynamicMetalVBO> m_DynamicVBO;
    std::map<std::string, MetalVertexDescriptorRecord> m_LayoutDescriptors;
    std::map<std::string, MetalVertexDescriptorRecord> m_ImmediateDescriptors;
    std::vector<MetalImmediateVertex> m_Immediate;
    MetalImmediateVertex m_ImmediateCurrent = {};
    int32_t m_ImmediatePrimitive = 0;
    bool m_ImmediateColorSet = false;
    VertexChannelMap m_PositionOnlyChannels;
};
