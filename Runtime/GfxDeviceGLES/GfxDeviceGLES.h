#pragma once
// The OpenGL ES devices. GfxDeviceGLES20 (renderer 8) and GfxDeviceGLES30 (renderer 11)
// are twins over one implementation; where they differ the code asks IsGLES30(). Every
// GL state change goes through the state cache and is issued only when the requested
// value differs from the cached one; InvalidateState puts every cache at a value no
// request produces, so the next request of each reaches GL.
//
// Render targets, texture upload, vertex buffers, immediate drawing, read-back,
// fixed-function emulation and GPU skinning are not built yet: those operations do
// nothing, answer false or null, and CreateVBO answers null.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDescriptors.h"
#include "Runtime/GfxDeviceGLES/ConstantBuffersGLES.h"
#include "Runtime/GfxDeviceGLES/GraphicsCapsGLES.h"

#include <cstring>
#include <map>
#include <vector>

class GlslGpuProgramGLES;

// Interned state objects: the descriptor and the GL values precomputed from it.
struct BlendStateGLES
{
    GfxBlendState source;
};
struct DepthStateGLES
{
    GfxDepthState source;
    GLenum glFunc;
};
struct StencilStateGLES
{
    GfxStencilState source;
    GLenum funcFront, failFront, zfailFront, passFront;
    GLenum funcBack, failBack, zfailBack, passBack;
};
struct RasterStateGLES
{
    GfxRasterState source;
};

// Orders descriptors by their bytes (unsigned), the first differing byte deciding.
struct DescriptorBytesLess
{
    template <class T> bool operator()(const T& a, const T& b) const
    {
        return std::memcmp(&a, &b, sizeof(T)) < 0;
    }
};

struct TextureUnitCacheGLES
{
    float texMatrix[16];
    float combColor[4];
    GLuint texName;
    uint32_t colorCombiner, alphaCombiner;
    int texDim;
    int texGen;
    bool identityMatrix;
    bool projected;
    bool posForTexGen, nrmForTexGen;

    void Reset();
};

constexpr int kMaxTextureUnitsGLES = 32;

struct GlesStateCache
{
    float worldMatrix[16];
    float projectionMatrix[16];
    float worldViewMatrix[16];
    uint32_t matrixDirty = 7; // 1 world, 2 view, 4 projection
    ConstantBuffersGLES constantBuffers;
    TextureUnitCacheGLES textures[kMaxTextureUnitsGLES];
    int unitsInUse = 0;
    GlslGpuProgramGLES* activeProgram = nullptr;
    const GpuProgramParameters* activeParams = nullptr;
    std::vector<uint8_t> activeValues;
    GLuint programInUse = 0xFFFFFFFFu;
    float alphaRef = -1.0f;
    uint8_t alphaFunc = 255;
    int blendEnabled = -1;
    GLenum blendFactors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    GLenum blendEquations[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    int cullMode = -1;
    bool userBackface = false;
    bool invertedWinding = false;
    int normalizationMode = -1;
    int scissorEnabled = -1;
    float polygonOffset[2] = {-1000.0f, -1000.0f};
    int colorWriteMask = -1;
    int activeTextureUnit = -1;
    uint32_t texGenPositionMask = 0, texGenNormalMask = 0;
    int viewport[4] = {0, 0, 0, 0};
    int scissorRect[4] = {0, 0, 0, 0};
    std::map<GfxBlendState, BlendStateGLES, DescriptorBytesLess> blendStates;
    std::map<GfxDepthState, DepthStateGLES, DescriptorBytesLess> depthStates;
    std::map<GfxStencilState, StencilStateGLES, DescriptorBytesLess> stencilStates;
    std::map<GfxRasterState, RasterStateGLES, DescriptorBytesLess> rasterStates;
    const BlendStateGLES* currentBlend = nullptr;
    const DepthStateGLES* currentDepth = nullptr;
    const StencilStateGLES* currentStencil = nullptr;
    const RasterStateGLES* currentRaster = nullptr;
    int stencilRef = -1;

    GlesStateCache();
    // The after-invalidation values; the state maps and current blend, stencil and raster
    // objects are kept.
    void Invalidate();
};

class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    ~GfxDeviceGLES() override;

    bool IsGLES30() const { return m_Renderer == kGfxRendererOpenGLES30; }
    GLApi& GL() { return m_GL; }
    GlesStateCache& GetStateCache() { return m_State; }
    const GraphicsCapsGLES& Caps() const { return m_Caps; }
    GraphicsCapsGLES& MutableCaps() { return m_Caps; }

    void InvalidateState() override;
    void Clear(int clearFlags, const float color[4], float depth, int stencil) override;

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state, float alphaRef) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool) override {}
    bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }
    void SetInvertedWinding(bool inverted);
    void SetBackfaceMode(int normalizationMode, bool userBackface);

    void SetWorldMatrix(const float matrix[16]) override;
    void SetViewMatrix(const float matrix[16]) override;
    void SetProjectionMatrix(const float matrix[16]) override;
    void GetModelViewMatrix(float out[16]) const override;
    const float* GetWorldMatrix() const override { return m_State.worldMatrix; }
    const float* GetViewMatrix() const override { return m_BuiltinParamValues.GetMatrix(kShaderMatView); }
    const float* GetProjectionMatrix() const override { return m_State.projectionMatrix; }
    const float* GetDeviceProjectionMatrix() const override { return GetProjectionMatrix(); }
    void SetWorldTransformType(int scaleKind, bool oddNegativeScale) override;

    void SetFFLighting(bool, bool, int) override {}
    void SetMaterial(const float*, const float*, const float*, const float*, float) override {}
    void SetColor(const float*) override {}
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabled == 1; }
    void GetScissorRect(int out[4]) const override;
    TextureCombinersHandle* CreateTextureCombiners(int, const ShaderLab::TextureStage*,
                                                   const ShaderLab::PropertySheet*, bool, bool) override
    {
        return nullptr;
    }
    void DeleteTextureCombiners(TextureCombinersHandle*& combiners) override { combiners = nullptr; }
    void SetTextureCombiners(TextureCombinersHandle*, const ShaderLab::PropertySheet*) override {}
    void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension,
                    float bias) override;
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                          bool hasMipMap, int colorSpace) override;
    void SetTextureTransform(int, int, int, bool, const float*) override {}
    void SetTextureName(TextureID, const char*) override {}

    bool IsShaderActive(int shaderType) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subprogram) override;
    void CreateConstantBuffer(int nameID, int size) override;
    // The fog mode the program set can draw with (0: use variant 0).
    int CompileFogVariant(ShaderLab::SubProgram* subprogram, int fogMode);

    void DisableLights(int) override {}
    void SetLight(int, const GfxVertexLight&) override {}
    void SetAmbient(const float*) override {}
    void EnableFog(const GfxFogParams& fog) override { m_FogParams = fog; }
    void DisableFog() override { m_FogParams.mode = 0; }

    VBO* CreateVBO() override { return nullptr; }
    void DeleteVBO(VBO*) override {}
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const void*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const float*) override {}

    RenderSurfaceBase* CreateRenderColorSurface(TextureID, int, int, int, int, int, int, int) override
    {
        return nullptr;
    }
    RenderSurfaceBase* CreateRenderDepthSurface(TextureID, int, int, int, int, int, int) override
    {
        return nullptr;
    }
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override { surface = nullptr; }
    void SetRenderTargets(int, RenderSurfaceBase**, RenderSurfaceBase*, int, int) override {}
    void ResolveColorSurface(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    void DiscardContents(RenderSurfaceBase*&) override {}
    RenderSurfaceBase* GetActiveRenderColorSurface(int) override { return nullptr; }
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return nullptr; }

    void UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, int, int, int, int) override
    {
    }
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int, int) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, int, int) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, int) override {}
    void DeleteTexture(TextureID) override {}

    bool IsPresentDeferred() override { return false; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentBackBuffer() override {}
    bool IsValidState() override { return true; }
    void FinishRendering() override {}

    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAll(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(int) override {}
    void ImmediateEnd() override {}
    bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceBase*, RenderSurfaceBase*, int, int, int, int) override {}
    void BeforeDrawCall(bool) override {}
    bool IsPositionRequiredByTexGen(int unit) const override;
    bool IsNormalRequiredByTexGen(int unit) const override;
    bool IsPositionRequiredByAnyTexGen() const override { return m_State.texGenPositionMask != 0; }
    bool IsNormalRequiredByAnyTexGen() const override { return m_State.texGenNormalMask != 0; }

    void ReleaseResources() override;

    void SetTextureCombinersThreadable(TextureCombinersHandle*, const ShaderLab::TextureBinding*,
                                       const float (*)[4]) override;
    void SetShadersThreadable(void* owner, GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParameters* params[kShaderTypeCount],
                              const uint8_t* paramsBuffer[kShaderTypeCount]) override;
    void PrepareProgramForFog(ShaderLab::SubProgram* subprogram, int fogMode) override
    {
        CompileFogVariant(subprogram, fogMode);
    }

    // glUseProgram only when `program` is not the one in use.
    void UseProgramCached(GLuint program);

protected:
    GfxDeviceGLES(GLApi& gl, int renderer);

private:
    GLenum CompareFunction(int code) const;
    void ApplyFrontFace();

    GLApi& m_GL;
    GraphicsCapsGLES m_Caps;
    GlesStateCache m_State;
    DynamicVBO* m_DynamicVBO = nullptr;
};

class GfxDeviceGLES20 final : public GfxDeviceGLES
{
public:
    explicit GfxDeviceGLES20(GLApi& gl);
};

class GfxDeviceGLES30 final : public GfxDeviceGLES
{
public:
    explicit GfxDeviceGLES30(GLApi& gl);
};

// The state cache of the OpenGL ES device created last (null when none lives).
GfxDeviceGLES* GetCurrentGLESDevice();

// Creation with the context current: detects the capabilities, prints the creation
// line and answers the device. The table is the one set with SetGLApi (the real one
// when none is set).
GfxDevice* CreateGfxDeviceGLES20();
GfxDevice* CreateGfxDeviceGLES30();
