#pragma once
// The one abstract device through which the engine draws: every render state change,
// matrix, texture upload, render-target switch, draw, frame begin and present goes
// through an object of a class derived from GfxDevice. The base keeps the state every
// device shares and supplies the defaults the devices inherit. Operations are declared
// in their fixed order; the threaded client's forwarding table relies on it.

#include "Runtime/Allocator/DynamicArray.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "base/Utilities/Expected.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

// The capability values the device layer reads.
// The plain values of the capabilities: one block of bytes, which a threaded device front
// end whose executing side lives in another process receives whole from that side.
struct GraphicsCapsValues
{
    int maxRenderTextureSize = 4096;
    int maxTextureSize = 4096;
    int maxLights = 8;
    // Texture units one pass can sample (the OpenGL ES devices report theirs).
    int maxTexUnits = 8;
    // Lightmaps kept as RGBM (colour times alpha times 8) that the device's passes decode: no
    // device here does, so the forward and vertex-lit loops choose the plain lightmap passes.
    bool hasRGBMLightmaps = false;
    bool has3DTexture = false;
    // Non-power-of-two textures: 0 none, 1 restricted (no mips, clamp), 2 full.
    int npot = 2;
    // Bit n set: texture format n cannot be sampled by the device.
    uint64_t unsupportedTextureFormats = 0;
    [[nodiscard]] bool SupportsTextureFormat(int format) const
    {
        return format < 0 || format >= 64 || ((unsupportedTextureFormats >> format) & 1u) == 0;
    }
    // Vertex attributes in half floats ("GL_OES_vertex_half_float").
    bool has16BitFloatVertex = false;
    // The device cannot batch meshes dynamically when the pass reads tangents.
    bool buggyDynamicBatchingWithTangents = false;
    // The device wants vertex colours in its own (swizzled) byte order; meshes keep a flag
    // saying which order their colour channel is in. The OpenGL ES devices leave it false.
    bool needsToSwizzleVertexColors = false;
    // Shader level: 20 for OpenGL ES 2.0 class devices, 30 and above for later ones.
    int shaderLevel = 20;
    bool hasRenderToTexture = false;
    // Render textures: bit n set = the device cannot render into render-texture format n.
    uint32_t unsupportedRenderTextureFormats = 0;
    bool hasNPOTRenderTexture = true;
    bool hasRenderToCubemap = false;
    bool hasRenderTo3DTexture = false;
    bool hasMultiSampleRenderTexture = false;
    // A multisampled render texture is resolved by the device itself (no resolve surface).
    bool hasMultiSampleAutoResolve = false;
    bool hasMipMappedRenderTexture = false;
    bool buggyMipmappedCubemaps = false;
    bool buggyMipmapped3DTextures = false;
    bool hasNativeDepthTexture = false;
    bool hasNativeShadowMap = false;
    bool hasStencilInDepthTexture = false;
    // The depth of a colour render texture cannot be made readable as a texture.
    bool buggyTextureBothColorAndDepth = false;
    bool hasHalfFloatLinearFilter = false;
    [[nodiscard]] bool SupportsRenderTextureFormat(int format) const
    {
        return format >= 0 && format < 32 && ((unsupportedRenderTextureFormats >> format) & 1u) == 0;
    }
    // Video memory in megabytes; 0 when the device does not report it.
    float videoMemoryMB = 0.0f;
    // Set by UpdateHighEndFlag; the render loops keep the forward path only on such devices.
    bool hasHighEndGfx = false;
    // The device's clear keeps to a viewport that covers only part of the target (the OpenGL ES
    // devices' clears keep to the scissor rectangle the camera sets); when false such a clear
    // draws a quad with the clear shader instead.
    bool clearServesPartialViewport = true;
};
static_assert(std::is_trivially_copyable_v<GraphicsCapsValues>);

struct GraphicsCaps : GraphicsCapsValues
{
    // What the device reports of itself to scripts: its version text ("OpenGL ES 2.0 ...").
    std::string rendererVersion;
    // Its renderer and vendor names and its driver's version text; empty where the device
    // does not say.
    std::string rendererString;
    std::string vendorString;
    std::string driverVersionString;

    // High end: shader level 30 or more with render textures, and 450 MB of video memory
    // or an unreported amount.
    void UpdateHighEndFlag();
    // Why the device cannot draw this player's content, empty when it can. Every shader the
    // player draws with is a programmable one of level 20 (OpenGL ES 2.0) or above, which each
    // device here reports; a device below that cannot draw it.
    std::string CheckGPUSupported() const;
};
// The running device area's caps (defaults until its device fills them); outside a run of the
// area asking is a programming error: it logs and aborts.
GraphicsCaps& GetGraphicsCaps();

struct GfxDeviceBatchState;

class GfxDevice
{
public:
    GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;
    // Unlinks every listed buffer (they are not deleted here), frees the shared static
    // batching indices and detaches the built-in texture slots from their textures.
    virtual ~GfxDevice();

    // Lifetime and state invalidation.
    virtual void InvalidateState() = 0;
    virtual void BeforePluginEvent() { InvalidateState(); }
    virtual void AfterPluginEvent() { InvalidateState(); }
    virtual void SetModeValue(int value) { m_ModeValue = value; }
    virtual void Clear(int clearFlags, const float color[4], float depth, int stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool flip);

    // Render state objects.
    virtual DeviceBlendState* CreateBlendState(const BlendDescriptor& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const DepthDescriptor& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const StencilDescriptor& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const RasterDescriptor& state) = 0;
    virtual void RecordSetBlendState(const DeviceBlendState* state, const ShaderLab::FloatVal& alphaRef,
                                     const ShaderLab::PropertySheet* props);
    virtual void SetBlendState(const DeviceBlendState* state, float alphaRef) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    virtual void SetSRGBWrite(bool enable) = 0;
    [[nodiscard]] virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetWireframe(bool wire) = 0;
    [[nodiscard]] virtual bool GetWireframe() const = 0;

    // Matrices (column-major 4x4).
    virtual void SetWorldMatrixAndType(const float matrix[16], int transformType);
    virtual void SetWorldMatrix(const float matrix[16]) = 0;
    virtual void SetViewMatrix(const float matrix[16]) = 0;
    virtual void SetProjectionMatrix(const float matrix[16]) = 0;
    virtual void GetModelViewMatrix(float out[16]) const = 0;
    virtual const float* GetWorldMatrix() const = 0;
    virtual const float* GetViewMatrix() const = 0;
    virtual const float* GetProjectionMatrix() const = 0;
    virtual const float* GetDeviceProjectionMatrix() const = 0;
    virtual void SetInverseScale(float invScale);
    // scaleKind 0..3; oddNegativeScale mirrors the front-face winding.
    virtual void SetWorldTransformType(int scaleKind, bool oddNegativeScale) = 0;

    // Fixed-function state.
    virtual void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) = 0;
    virtual void RecordSetMaterial(const ShaderLab::VectorVal& ambient, const ShaderLab::VectorVal& diffuse,
                                   const ShaderLab::VectorVal& specular, const ShaderLab::VectorVal& emissive,
                                   const ShaderLab::FloatVal& shininess,
                                   const ShaderLab::PropertySheet* props);
    virtual void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                             const float emissive[4], float shininess) = 0;
    virtual void RecordSetColor(const ShaderLab::VectorVal& color, const ShaderLab::PropertySheet* props);
    virtual void SetColor(const float color[4]) = 0;
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void GetViewport(int out[4]) const = 0;
    virtual void SetScissorRect(int x, int y, int width, int height) = 0;
    virtual void DisableScissor() = 0;
    [[nodiscard]] virtual bool IsScissorEnabled() const = 0;
    virtual void GetScissorRect(int out[4]) const = 0;
    virtual TextureCombinersHandle* CreateTextureCombiners(int count, const ShaderLab::TextureStage* stages,
                                                           const ShaderLab::PropertySheet* props,
                                                           bool hasVertexColorOrLighting,
                                                           bool usesAddSpecular) = 0;
    virtual void DeleteTextureCombiners(TextureCombinersHandle*& combiners) = 0;
    virtual void SetTextureCombiners(TextureCombinersHandle* combiners,
                                     const ShaderLab::PropertySheet* props) = 0;
    virtual void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension,
                            float bias) = 0;
    virtual void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                  bool hasMipMap, int colorSpace) = 0;
    virtual void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                     const float matrix[16]) = 0;
    virtual void SetTextureName(TextureID texture, const char* name) = 0;
    virtual void SetMaterialProperties(const MaterialPropertyBlockData& block);

    // Programs.
    virtual GpuProgram* CreateGpuProgram(const std::string& source, GpuProgramCreationOutput& output);
    virtual void SetShadersMainThread(ShaderLab::SubProgram* programs[kShaderTypeCount],
                                      const ShaderLab::PropertySheet* props) = 0;
    [[nodiscard]] virtual bool IsShaderActive(int shaderType) const = 0;
    virtual void DestroySubProgram(ShaderLab::SubProgram* subprogram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void CreateConstantBuffer(int, int) {}

    // Lights and fog.
    virtual void DisableLights(int startLight) = 0;
    virtual void SetLight(int light, const GfxVertexLight& data) = 0;
    virtual void SetAmbient(const float ambient[4]) = 0;
    virtual void RecordEnableFog(int fogMode, const ShaderLab::VectorVal& fogColor, float fogDensity,
                                 const ShaderLab::FloatVal& fogStart, const ShaderLab::FloatVal& fogEnd,
                                 const ShaderLab::PropertySheet* props);
    virtual void EnableFog(const GfxFogParams& fog) = 0;
    virtual void DisableFog() = 0;

    // Vertex buffers, skinning and batching.
    virtual VBO* CreateVBO() = 0;
    virtual void DeleteVBO(VBO* vbo) = 0;
    virtual DynamicVBO& GetDynamicVBO() = 0;
    virtual void BeginSkinning(int maxSkinCount);
    [[nodiscard]] virtual bool SkinOnCPU(const SkinMeshInfo& skin, VBO* destination);
    virtual void EndSkinning();
    virtual void BeginStaticBatching(const VertexChannelMap& channels, int topology);
    virtual void StaticBatchMesh(int firstVertex, int vertexCount, const IndexBufferData& indices,
                                 int firstIndexByte, int indexCount);
    virtual void EndStaticBatching(VBO& vbo, const float matrix[16], int transformType, int sourceChannels);
    [[nodiscard]] virtual bool BeginDynamicBatching(const VertexChannelMap& channels, uint32_t channelMask,
                                                    uint64_t maxVertices, uint64_t maxIndices, int topology);
    virtual void DynamicBatchMesh(const float matrix[16], const VertexBufferData& vertices, int firstVertex,
                                  int vertexCount, const IndexBufferData& indices, int firstIndexByte,
                                  int indexCount);
    virtual void EndDynamicBatching(int transformType);
    virtual void DynamicBatchSprite(const float matrix[16], const SpriteRenderData* sprite, int vertexCount,
                                    const uint16_t* indices, int indexCount, uint32_t color);
    virtual void AddBatchingStats(int batchedTris, int batchedVerts, int batchedCalls);
    virtual GPUSkinningInfo* CreateGPUSkinningInfo() = 0;
    virtual void DeleteGPUSkinningInfo(GPUSkinningInfo* info) = 0;
    virtual void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) = 0;
    virtual void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertData, const void* skinData,
                                      bool dirty) = 0;
    virtual void UpdateSkinBonePoses(GPUSkinningInfo* info, int boneCount, const float* poses) = 0;

    // Render targets.
    virtual RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                        int depth, int dimension, int format,
                                                        int createFlags) = 0;
    virtual RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                        int dimension, int depthFormat, int createFlags) = 0;
    virtual void DestroyRenderSurface(RenderSurfaceBase*& surface) = 0;
    virtual void SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                  int mipLevel, int face) = 0;
    virtual void SetRenderTargetsWithFlags(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth,
                                           int mipLevel, int face, int flags);
    virtual void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) = 0;
    virtual void DiscardContents(RenderSurfaceBase*& surface) = 0;
    virtual void ResetActiveSurfacesContentState() {}
    virtual void ResetSurfaceContentState(RenderSurfaceBase*) {}
    virtual void ResolveDepthIntoTexture(RenderSurfaceBase*, RenderSurfaceBase*) {}
    virtual RenderSurfaceBase* GetActiveRenderColorSurface(int index) = 0;
    virtual RenderSurfaceBase* GetActiveRenderDepthSurface() = 0;
    virtual RenderSurfaceBase* GetBackBufferColorSurface() { return m_BackBufferColor; }
    virtual RenderSurfaceBase* GetBackBufferDepthSurface() { return m_BackBufferDepth; }
    virtual void SetBackBufferColorSurface(RenderSurfaceBase* color) { m_BackBufferColor = color; }
    virtual void SetBackBufferDepthSurface(RenderSurfaceBase* depth) { m_BackBufferDepth = depth; }
    // Formats are not read: only the size counts.
    [[nodiscard]] virtual bool IsRenderTargetSizeSupported(int width, int height, int format,
                                                           int depthFormat);
    virtual void SetSurfaceFlags(RenderSurfaceBase*, int, int) {}

    // Textures.
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID) {}
    virtual void* WrapNativeTexture(void* nativeTexture) { return nativeTexture; }
    virtual void RegisterNativeTexture(TextureID texture, intptr_t nativeHandle);
    virtual void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                                 int width, int height, int format, int mipCount, int uploadFlags,
                                 int skipMipLevels, int lightmapFormat, int colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                        int x, int y, int width, int height, int format, int colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                   int size, int format, int mipCount, int uploadFlags, int colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height,
                                 int depth, int format, int mipCount, int uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    virtual std::pair<int, int> ReservedTextureOpA(TextureID, int, int, int, int, int) { return {1, 1}; }
    virtual void ReservedTextureOpB(TextureID, int, int, int, const uint8_t*, int, int) {}

    // Frames and device health.
    [[nodiscard]] virtual bool IsPresentDeferred() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentBackBuffer() = 0;
    virtual void PresentFrame(const GfxPresentRecord* record);
    [[nodiscard]] virtual bool IsValidState() = 0;
    [[nodiscard]] virtual bool HandleInvalidState() { return true; }
    virtual void ReservedFrameOp() {}
    virtual void FinishRendering() = 0;
    virtual int InsertCPUFence() { return 0; }
    virtual int GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(int) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // Immediate mode, read-back and drawing.
    virtual void ImmediateShape(int kind, float x, float y, float z, float size);
    virtual void ImmediateVertex(float x, float y, float z) = 0;
    virtual void ImmediateNormal(float x, float y, float z) = 0;
    virtual void ImmediateColor(float r, float g, float b, float a) = 0;
    virtual void ImmediateTexCoordAll(float x, float y, float z) = 0;
    virtual void ImmediateTexCoord(int unit, float x, float y, float z) = 0;
    virtual void ImmediateBegin(int topology) = 0;
    virtual void ImmediateEnd() = 0;
    [[nodiscard]] virtual bool CaptureScreenshot(int left, int bottom, int width, int height,
                                                 uint8_t* rgba32) = 0;
    [[nodiscard]] virtual bool ReadbackImage(ImageReference& image, int left, int bottom, int width,
                                             int height, int destX, int destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y,
                                       int width, int height) = 0;
    virtual void BeforeDrawCall(bool immediateMode) = 0;
    virtual void ReservedDrawOpA() {}
    [[nodiscard]] virtual bool IsPositionRequiredByTexGen(int unit) const = 0;
    [[nodiscard]] virtual bool IsNormalRequiredByTexGen(int unit) const = 0;
    [[nodiscard]] virtual bool IsPositionRequiredByAnyTexGen() const = 0;
    [[nodiscard]] virtual bool IsNormalRequiredByAnyTexGen() const = 0;
    virtual void ReservedDrawOpB(void*) {}

    // Statistics.
    virtual void ResetFrameStats() { m_Stats.ResetFrame(); }
    virtual void BeginFrameStats() { m_Stats.BeginTiming(); }
    virtual void EndFrameStats() { m_Stats.EndTiming(); }
    virtual const GfxDeviceStats& SaveFrameStats();
    virtual const GfxDeviceStats& RestoreFrameStats();
    virtual void SynchronizeFrameStats() {}

    // Queries and native interoperation.
    virtual int GetActiveRenderTargetWidth() const { return 0; }
    virtual int GetActiveRenderTargetHeight() const { return 0; }
    virtual void ReservedQueryOpA() {}
    virtual void ReservedQueryOpB() {}
    virtual void ReleaseResources() = 0;
    virtual int GetDefaultRenderTextureFormat() { return 0; }
    virtual int GetDefaultHDRRenderTextureFormat() { return 2; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual void* GetNativeTexturePointer(TextureID) { return nullptr; }
    virtual uint32_t GetNativeTextureID(TextureID texture);
    virtual void IssuePluginEvent(int eventID);
    virtual int CreateResourceID();
    virtual void FreeResourceID(int) {}

    // Compute and reserved operations: no effect on the devices here. The threaded client
    // carries the reserved ones' arguments to its worker as they are: value arguments by
    // value, data blocks and arrays copied (arrays of at most 16 entries), compute handles
    // through its own cells.
    virtual void ReservedOp1(uint64_t, const void*, uint64_t) {}
    virtual void ReservedOp2(uint64_t, uint64_t, uint64_t) {}
    virtual void ReservedOp3(uint64_t, uint64_t, int) {}
    virtual void ReservedOp4(int, uint64_t) {}
    virtual void ReservedOp5(int, uint64_t) {}
    virtual void ReservedOp6() {}
    virtual ComputeProgramHandle* CreateComputeProgram(const uint8_t*, int) { return nullptr; }
    virtual void DestroyComputeProgram(ComputeProgramHandle*&) {}
    virtual void CreateComputeConstantBuffers(int, const int*, ComputeBufferHandle**) {}
    virtual void DestroyComputeConstantBuffers(int, ComputeBufferHandle**) {}
    virtual void ReservedOp7(uint64_t, uint64_t, uint64_t, int) {}
    virtual void ReservedOp8(uint64_t) {}
    // (count, buffers, value, data size, data, then three ints per buffer)
    virtual void ReservedOp9(int, ComputeBufferHandle**, int, uint64_t, const void*, const int*, const int*,
                             const int*)
    {
    }
    // Four lists, each of a count and its entries: (u64, int) pairs, ints, (u64, int) pairs,
    // (u64, u64, int) triples.
    virtual void ReservedOp10(int, const uint64_t*, const int*, int, const int*, int, const uint64_t*,
                              const int*, int, const uint64_t*, const uint64_t*, const int*)
    {
    }
    virtual void ReservedOp11(ComputeProgramHandle*, int, int, int) {}
    virtual void ReservedOp12(int, int, int) {}
    virtual void ReservedOp13(int, uint64_t, int) {}
    virtual void SetStereoTarget(int) {}
    virtual int ReservedOp14() { return 0; }
    virtual int ReservedOp15(int) { return 0; }

    // Non-virtual members other code reads.
    [[nodiscard]] bool GetFlipProjection() const { return m_InvertProjectionMatrix; }
    int GetRenderer() const { return m_Renderer; }
    [[nodiscard]] bool UsesOpenGLTextureCoords() const { return m_UsesOpenGLTextureCoords; }
    [[nodiscard]] bool UsesHalfTexelOffset() const { return m_UsesHalfTexelOffset; }
    [[nodiscard]] bool IsInsideFrame() const { return m_InsideFrame; }
    [[nodiscard]] bool IsRecording() const { return m_IsRecording; }
    int GetModeValue() const { return m_ModeValue; }
    int GetBackBufferDepthFormat() const { return m_BackBufferDepthFormat; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    const GfxFogParams& GetFogParams() const { return m_FogParams; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    // The render textures bound as colour targets (null entries = the back buffer) and their
    // count; the render-texture code keeps them current.
    static constexpr int kMaxActiveRenderTextures = 4;
    RenderTexture* GetActiveRenderTexture(int index) const { return m_ActiveRenderTextures[index]; }
    int GetActiveRenderTextureCount() const { return m_ActiveRenderTextureCount; }
    void SetActiveRenderTextures(int count, RenderTexture* const* textures);
    const GfxDeviceStats& GetSavedFrameStats() const { return m_SavedStats; }
    const DynamicArray<MaterialPropertyEntry>& GetMaterialPropertyEntries() const
    {
        return m_PropertyEntries;
    }
    const DynamicArray<float>& GetMaterialPropertyValues() const { return m_PropertyValues; }

    // Built-in bindings of the bound program per stage (the default table when none).
    struct BuiltinBinding
    {
        int location = -1;
        int rows = 0;
        int columns = 0;
        int constantBuffer = -1;
    };
    static constexpr int kDefaultBindingCount = kBuiltinDeviceMatrixCount + kBuiltinScaleCount;
    const BuiltinBinding* GetStageBindings(int stage) const { return m_StageBindings[stage]; }
    void SetStageBindings(int stage, const BuiltinBinding* bindings)
    {
        m_StageBindings[stage] = bindings ? bindings : m_DefaultBindings;
    }

    // The device's VBO list.
    void RegisterVBO(VBO* vbo);
    void UnregisterVBO(VBO* vbo);
    void MarkAllVBOsLost();
    void RecreateAllVBOs();
    // Statistics, frame and recording flags, render target and stage bindings back to
    // their start values; every concrete constructor calls it after its own set-up.
    void ResetDeviceState();

protected:
    // Reports "GfxDevice does not support recording" once per call.
    static void ReportRecordingUnsupported();

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxFogParams m_FogParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    bool m_InsideFrame = false;
    bool m_IsRecording = false;
    RenderTexture* m_ActiveRenderTextures[kMaxActiveRenderTextures] = {};
    int m_ActiveRenderTextureCount = 1;
    const BuiltinBinding* m_StageBindings[kShaderTypeCount];
    BuiltinBinding m_DefaultBindings[kDefaultBindingCount];
    DynamicArray<MaterialPropertyEntry> m_PropertyEntries{kMemGfxDevice};
    DynamicArray<float> m_PropertyValues{kMemGfxDevice};
    bool m_InvertProjectionMatrix = false;
    int m_Renderer = kGfxRendererNone;
    bool m_UsesOpenGLTextureCoords = false;
    bool m_UsesHalfTexelOffset = false;
    int m_ModeValue = 0;
    int m_BackBufferDepthFormat = 0; // 0 none, 1 16-bit, 2 deeper
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    GfxListNode* m_VBOList = nullptr; // sentinel of a circular list
    // The batch and skinning group in progress (GfxDeviceBatching.cpp).
    std::unique_ptr<GfxDeviceBatchState> m_Batching;
};

// A device that runs on the thread that owns it; the devices here all derive from it.
class GfxThreadableDevice : public GfxDevice
{
public:
    // Programs reach threadable devices only through GraphicsHelper::SetShaders.
    void SetShadersMainThread(ShaderLab::SubProgram* programs[kShaderTypeCount],
                              const ShaderLab::PropertySheet* props) override;

    virtual void OnDeviceCreated(bool) {}
    [[nodiscard]] virtual bool IsCombineModeSupported(int) { return true; }
    virtual void SetTextureCombinersThreadable(TextureCombinersHandle* combiners,
                                               const ShaderLab::TextureBinding* bindings,
                                               const float (*texColors)[4]) = 0;
    // Values for each stage laid out as GpuProgramParameters::PrepareValues writes them.
    virtual void SetShadersThreadable(void* owner, GpuProgram* programs[kShaderTypeCount],
                                      const GpuProgramParameters* params[kShaderTypeCount],
                                      const uint8_t* paramsBuffer[kShaderTypeCount]) = 0;
    virtual void PrepareProgramForFog(ShaderLab::SubProgram*, int) {}
    virtual void SetNativeTexture(TextureID, intptr_t) {}
    // The render-texture colour format of the back buffer (0 ARGB32, 4 RGB565, 5 ARGB4444,
    // 6 ARGB1555), as the device found it when it took the back buffer; any thread may ask.
    virtual int GetBackBufferColorFormat() const { return 0; }
};

// The texture-ID map: device texture IDs to the native handle behind them. Only the
// thread that drives the device touches it.
namespace TextureIdMap
{
// The map lives in the area's state: registrations without a started area are dropped.
void Register(TextureID texture, intptr_t nativeHandle);
void Unregister(TextureID texture);
// 0 for an ID never registered.
intptr_t Query(TextureID texture);
} // namespace TextureIdMap

// Process-wide access. GetGfxDevice is only valid while IsGfxDevicePresent.
GfxDevice& GetGfxDevice();
GfxDevice& GetGfxDeviceInternal();
GfxDevice& GetRealGfxDevice();
GfxDevice& GetRealGfxDeviceInternal();
[[nodiscard]] bool IsGfxDevicePresent();
void SetGfxDevice(GfxDevice* device);
void SetRealGfxDevice(GfxDevice* device);
void DestroyRealGfxDevice();
// 0 none, 1 threaded client, 2 client without worker.
void SetGfxThreadingMode(int mode);
int GetGfxThreadingMode();

// The threading setting read at start-up (0 default, 1 threaded, 2 not threaded).
void SetGfxThreadingSetting(int setting);
int GetGfxThreadingSetting();

// The rendering interface the shell selected: 2 OpenGL ES 2.0, 3 OpenGL ES 3.0, 4 Metal.
void SetSelectedRenderingAPI(int api);
int GetSelectedRenderingAPI();

// Devices live in their own areas; each registers its factory for its renderer when it
// starts. CreateDeviceForRenderer answers null for a renderer without one.
using GfxDeviceFactory = GfxDevice* (*)(int renderer, bool forceReference);
void RegisterGfxDeviceFactory(int renderer, GfxDeviceFactory factory);
[[nodiscard]] bool HasGfxDeviceFactory(int renderer);
[[nodiscard]] GfxDevice* CreateDeviceForRenderer(int renderer, bool forceReference);
// Renderer for a selected rendering interface: 2 -> 8, 3 -> 11, 4 -> 16, else 4.
int GetRendererForRenderingAPI(int api);

// Graphics-level start-up: forces the threading setting to 0, creates the device for the
// selected interface directly (no threaded client exists here) and makes it current.
// Fails, saying why, when no device could be made.
Status InitializeGfxDevice();
// Graphics-level shutdown: destroys the current device and clears the accessors and the
// factory table.
void ShutdownGfxDevice();

// Plugin render events: for every registered callback, in registration order,
// BeforePluginEvent on the real device, the callback, AfterPluginEvent.
using RenderPluginEventCallback = void (*)(int eventID);
void RegisterRenderPluginEventCallback(RenderPluginEventCallback callback);
// The callbacks end with the device's shutdown and with the area's state.
[[nodiscard]] bool HasRenderPluginEventCallbacks();

// Releases the GPU side of every render texture. The render textures' class start-up fills it
// (Runtime/Camera); the threaded device front end runs it when the device state turned
// invalid. Empty: nothing is released.
using ReleaseAllRenderTexturesHook = void (*)();
void SetReleaseAllRenderTexturesHook(ReleaseAllRenderTexturesHook hook);
ReleaseAllRenderTexturesHook GetReleaseAllRenderTexturesHook();
void InvokeRenderPluginEvent(int eventID);
