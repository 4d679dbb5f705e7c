#pragma once
// A graphics device for tests. Every operation appends one line to the log: its name
// and its arguments ("SetViewport(0,0,640,480)"); matrices and colours print their
// floats, handles their ordinal. Draws also keep the indices and vertex bytes they were
// given, so batching results can be checked.
//
//   RecordingGfxDevice::Caps caps;
//   caps.renderer = kGfxRendererOpenGLES20;
//   auto* device = new RecordingGfxDevice(caps);
//   SetGfxDevice(device);                 // into the device area's started state
//   ...
//   EXPECT_THAT(device->Log(), Contains("SetBlendState(#1,0.5)"));

#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/GfxDevice/VertexChannelMap.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class RecordingGfxDevice;

// A buffer that keeps its data on the CPU and records its draws on the device.
class RecordingVBO : public BufferedVBO
{
public:
    explicit RecordingVBO(RecordingGfxDevice& device) : m_Device(device) {}

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelMap& channels, int firstIndexByte, int indexCount, int topology,
                 int firstVertex, int vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, int indexCount,
                           int topology, int vertexRangeBegin, int vertexRangeEnd,
                           int drawVertexCount) override;
    bool IsVertexBufferLost() const override { return m_Lost; }
    void MarkBuffersLost() override;
    void Recreate() override;

    std::vector<uint16_t> m_Indices;
    bool m_Lost = false;

private:
    RecordingGfxDevice& m_Device;
};

// The dynamic buffer: chunks live in plain memory; ReleaseChunk keeps what was written.
class RecordingDynamicVBO : public DynamicVBO
{
public:
    explicit RecordingDynamicVBO(RecordingGfxDevice& device) : m_Device(device) {}

    bool GetChunk(int channelMask, int maxVertices, int maxIndices, int renderMode, void** outVertices,
                  uint16_t** outIndices) override;
    void ReleaseChunk(int vertexCount, int indexCount) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    void Recreate() override;

    // Answer of GetChunk: a test sets false to simulate no memory.
    bool m_ChunkAvailable = true;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    int m_VertexStride = 0;

private:
    RecordingGfxDevice& m_Device;
};

// Description records the device keeps one state object for.
struct RecordedStateObject
{
    int ordinal;
};

// A GPU skinning record of the recording device: the base's properties, logged by the handle
// it was given at creation.
struct RecordingGPUSkinningInfo final : GPUSkinningInfo
{
    explicit RecordingGPUSkinningInfo(const RecordedStateObject* handle) : m_Handle(handle) {}
    const RecordedStateObject* m_Handle;
};

class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    struct Caps
    {
        int renderer = kGfxRendererOpenGLES20;
        bool glConventions = true;
        int backBufferDepthFormat = 2;
        int maxLights = 8;
        int maxRenderTextureSize = 4096;
        bool has3DTexture = false;
        bool canSkinOnGPU = false;
        int npot = 2;
        uint64_t unsupportedTextureFormats = 0;
    };

    RecordingGfxDevice() : RecordingGfxDevice(Caps()) {}
    explicit RecordingGfxDevice(const Caps& caps);
    ~RecordingGfxDevice() override;

    const std::vector<std::string>& Log() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }
    // State objects (blend, depth, raster, stencil) stay until the device goes. A caller whose
    // states are all gone again (a fuzz entry after each input) drops those made after a count.
    size_t GetStateObjectCount() const { return m_Handles.size(); }
    void ReleaseStateObjectsFrom(size_t count)
    {
        if (count < m_Handles.size())
            m_Handles.resize(count);
    }
    // The log lines whose operation name is `name`.
    std::vector<std::string> Calls(const std::string& name) const;
    const Caps& GetCaps() const { return m_Caps; }

    // Values handed to the last SetShadersThreadable, per stage (copied).
    std::vector<uint8_t> m_LastShaderValues[kShaderTypeCount];
    const GpuProgramParameters* m_LastShaderParams[kShaderTypeCount] = {};
    GpuProgram* m_LastPrograms[kShaderTypeCount] = {};
    RecordingDynamicVBO* GetRecordingDynamicVBO() { return m_DynamicVBO.get(); }

    void AddLine(const std::string& line) { m_Log.push_back(line); }

    void InvalidateState() override;
    void Clear(int clearFlags, const float color[4], float depth, int stencil) override;

    DeviceBlendState* CreateBlendState(const BlendDescriptor& state) override;
    DeviceDepthState* CreateDepthState(const DepthDescriptor& state) override;
    DeviceStencilState* CreateStencilState(const StencilDescriptor& state) override;
    DeviceRasterState* CreateRasterState(const RasterDescriptor& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetModelViewMatrix(float out[16]) const override;
    const float* GetWorldMatrix() const override { return m_World; }
    const float* GetViewMatrix() const override { return m_View; }
    const float* GetProjectionMatrix() const override { return m_Projection; }
    const float* GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetWorldTransformType(int scaleKind, bool oddNegativeScale) override;

    void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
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

    bool IsShaderActive(int shaderType) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subprogram) override;

    void DisableLights(int startLight) override;
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override;
    void DisableFog() override;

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
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardContents(RenderSurfaceBase*& surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() override;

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

    bool IsPresentDeferred() override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    // With m_CountsFences set, CPU fences count up from 1 as a threaded front end's do; unset,
    // they are the base device's (0, no wait). They stay out of the log: each fence notes the
    // log size when it went in, and each wait the fence it waited on.
    int InsertCPUFence() override;
    int GetNextCPUFence() override;
    void WaitOnCPUFence(int fence) override;
    void ImmediateBegin(int topology) override;
    void ImmediateEnd() override;
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall(bool immediateMode) override;
    bool IsPositionRequiredByTexGen(int) const override { return false; }
    bool IsNormalRequiredByTexGen(int) const override { return false; }
    bool IsPositionRequiredByAnyTexGen() const override { return false; }
    bool IsNormalRequiredByAnyTexGen() const override { return false; }

    void ReleaseResources() override;

    void SetTextureCombinersThreadable(TextureCombinersHandle* combiners,
                                       const ShaderLab::TextureBinding* bindings,
                                       const float (*texColors)[4]) override;
    void SetShadersThreadable(void* owner, GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParameters* params[kShaderTypeCount],
                              const uint8_t* paramsBuffer[kShaderTypeCount]) override;
    void PrepareProgramForFog(ShaderLab::SubProgram* program, int fogMode) override;

    // The bytes of the last upload of each texture (2D, cube and 3D uploads).
    std::map<TextureID, std::vector<uint8_t>> m_TextureData;

    bool m_CountsFences = false;
    // For fence n, m_FenceLogPositions[n - 1] is the log size when it was inserted.
    std::vector<size_t> m_FenceLogPositions;
    std::vector<int> m_WaitedFences;

    // Vertices collected between ImmediateBegin and ImmediateEnd (x, y, z each).
    std::vector<float> m_ImmediateVertices;

    // When set, CaptureScreenshot fills its buffer with this RGBA colour and answers true;
    // unset (the default), it answers false and leaves the buffer alone.
    bool m_CaptureSucceeds = false;
    uint8_t m_CaptureColor[4] = {0, 0, 0, 0};

private:
    template <class... Args> void Record(const char* name, const Args&... args);
    void KeepTextureData(TextureID texture, const uint8_t* data, int dataSize);
    void* NewHandle();

    // Surfaces are real records (width, height, samples), kept until the device goes.
    RenderSurfaceBase* NewSurface(TextureID texture, int width, int height, int samples, int flags,
                                  bool color);
    std::vector<std::unique_ptr<RenderSurfaceBase>> m_Surfaces;
    Caps m_Caps;
    std::vector<std::string> m_Log;
    // Where Record writes a line before it joins the log at its own size (its storage is kept).
    std::string m_LineScratch;
    std::vector<std::unique_ptr<RecordedStateObject>> m_Handles;
    std::vector<std::unique_ptr<RecordingGPUSkinningInfo>> m_SkinningInfos;
    std::unique_ptr<RecordingDynamicVBO> m_DynamicVBO;
    float m_World[16];
    float m_View[16];
    float m_Projection[16];
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_Scissor[4] = {0, 0, 0, 0};
    bool m_ScissorEnabled = false;
    bool m_Wireframe = false;
    bool m_ShaderActive[kShaderTypeCount] = {};
    RenderSurfaceBase* m_ActiveColor = nullptr;
    RenderSurfaceBase* m_ActiveDepth = nullptr;
};

// Formats one argument the way the log prints it.
std::string FormatGfxArgument(float value);

// Registers the recording device as the factory for renderers 8, 11 and 16, so the
// graphics start-up creates it.
void RegisterRecordingGfxDeviceFactories();
// The recording device through the graphics start-up, where a test wants no GL: registers
// "recording device" at StartupLevel::Graphics (the factories, the rendering interface of
// `renderer`: 8 OpenGL ES 2.0, 11 OpenGL ES 3.0, 16 Metal) and then the graphics device step,
// which makes the device and destroys it at shutdown.
void RegisterRecordingGfxDeviceStartup(int renderer = kGfxRendererOpenGLES20);
// The device the graphics start-up made; null when it made none (or another kind).
RecordingGfxDevice* GetStartedRecordingGfxDevice();
