#pragma once
// The OpenGL ES devices. GfxDeviceGLES20 (renderer 8) and GfxDeviceGLES30 (renderer 11)
// are twins over one implementation; where they differ the code asks IsGLES30(). Every
// GL state change goes through the state cache and is issued only when the requested
// value differs from the cached one; InvalidateState puts every cache at a value no
// request produces, so the next request of each reaches GL.
//
// Without a GLSL program a draw uses a program generated from the fixed-function state
// (FixedFunctionGLES.h).

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxRenderStateDescriptors.h"
#include "Runtime/GfxDeviceGLES/ConstantBuffersGLES.h"
#include "Runtime/GfxDeviceGLES/GraphicsCapsGLES.h"
#include "Runtime/GfxDeviceGLES/RenderSurfaceGLES.h"
#include "Runtime/GfxDeviceGLES/VertexBuffersGLES.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class GlslGpuProgramGLES;
class DataBufferPoolGLES30;

// out = a x b, column-major 4x4.
void MultiplyMatricesGLES(const float* a, const float* b, float* out);

// Texture-coordinate sets of an immediate vertex: one per texture unit a draw can feed.
constexpr int kImmediateTexCoordSets = 8;

// One vertex of immediate drawing (124 bytes); colour is RGBA bytes, red lowest.
struct ImmediateVertexGLES
{
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    uint32_t color = 0xFFFFFFFFu;
    float texCoords[kImmediateTexCoordSets][3] = {};
};
static_assert(sizeof(ImmediateVertexGLES) == 124, "the immediate vertex layout the attributes read");

// The last pointer given to an attribute location.
struct AttribPointerGLES
{
    GLuint buffer = 0;
    const void* pointer = nullptr;
    int stride = 0;
    int size = 0;
    GLenum type = 0;

    bool operator==(const AttribPointerGLES& o) const
    {
        return buffer == o.buffer && pointer == o.pointer && stride == o.stride && size == o.size &&
               type == o.type;
    }
};

struct ImmediateModeGLES
{
    int mode = 0;
    ImmediateVertexGLES current;
    std::vector<ImmediateVertexGLES> vertices;
};

// Interned state objects: the descriptor and the GL values precomputed from it.
struct BlendStateObject
{
    BlendDescriptor source;
};
struct DepthStateObject
{
    DepthDescriptor source;
    GLenum glFunc;
};
struct StencilStateObject
{
    StencilDescriptor source;
    GLenum funcFront, failFront, zfailFront, passFront;
    GLenum funcBack, failBack, zfailBack, passBack;
};
struct RasterStateObject
{
    RasterDescriptor source;
};

// Orders descriptors by their bytes (unsigned), the first differing byte deciding.
struct DescriptorBytesLess
{
    template <class T> bool operator()(const T& a, const T& b) const
    {
        return std::memcmp(&a, &b, sizeof(T)) < 0;
    }
};

struct TextureUnitCache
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
    TextureUnitCache textures[kMaxTextureUnitsGLES];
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
    std::map<BlendDescriptor, BlendStateObject, DescriptorBytesLess> blendStates;
    std::map<DepthDescriptor, DepthStateObject, DescriptorBytesLess> depthStates;
    std::map<StencilDescriptor, StencilStateObject, DescriptorBytesLess> stencilStates;
    std::map<RasterDescriptor, RasterStateObject, DescriptorBytesLess> rasterStates;
    const BlendStateObject* currentBlend = nullptr;
    const DepthStateObject* currentDepth = nullptr;
    const StencilStateObject* currentStencil = nullptr;
    const RasterStateObject* currentRaster = nullptr;
    int stencilRef = -1;

    // Fixed-function state: only stored here; the before-draw step reads it.
    int lightKinds[8]; // kind of each light (1 directional)
    int lightCount = 0;
    uint8_t colorMaterial = 255; // 0 none, 1 emission, 2 ambient and diffuse
    bool lightingEnabled = false;
    bool separateSpecular = false;
    float materialColors[4][4]; // diffuse, ambient, specular, emissive
    float shininess = -1.0f;    // already scaled to 0..128
    float ffColor[4];

    GlesStateCache();
    // The after-invalidation values; the state maps, the current blend, stencil and raster
    // objects and the stored viewport and scissor rectangles are kept.
    void Invalidate();
};

class FixedFunctionCachesGLES;

class UniformCacheGLES;
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    ~GfxDeviceGLES() override;

    [[nodiscard]] bool IsGLES30() const { return m_Renderer == kGfxRendererOpenGLES30; }
    GLApi& GL() { return m_GL; }
    GlesStateCache& GetStateCache() { return m_State; }
    const GraphicsCapsGLES& Caps() const { return m_Caps; }
    GraphicsCapsGLES& MutableCaps() { return m_Caps; }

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
    void SetSRGBWrite(bool) override {}
    [[nodiscard]] bool GetSRGBWrite() override { return false; }
    void SetUserBackfaceMode(bool enable) override;
    void SetWireframe(bool) override {}
    [[nodiscard]] bool GetWireframe() const override { return false; }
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

    void SetFFLighting(bool on, bool separateSpecular, int colorMaterial) override;
    void SetMaterial(const float ambient[4], const float diffuse[4], const float specular[4],
                     const float emissive[4], float shininess) override;
    void SetColor(const float color[4]) override;
    void SetViewport(int x, int y, int width, int height) override;
    void GetViewport(int out[4]) const override;
    void SetScissorRect(int x, int y, int width, int height) override;
    void DisableScissor() override;
    [[nodiscard]] bool IsScissorEnabled() const override { return m_State.scissorEnabled == 1; }
    void GetScissorRect(int out[4]) const override;
    // The record keeps a pointer to `stages`, which must outlive it.
    TextureCombinersHandle* CreateTextureCombiners(int count, const ShaderLab::TextureStage* stages,
                                                   const ShaderLab::PropertySheet* props, bool,
                                                   bool) override;
    void DeleteTextureCombiners(TextureCombinersHandle*& combiners) override;
    void SetTextureCombiners(TextureCombinersHandle* combiners,
                             const ShaderLab::PropertySheet* props) override;
    void SetTexture(int shaderType, int unit, int samplerUnit, TextureID texture, int dimension,
                    float bias) override;
    void SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                          bool hasMipMap, int colorSpace) override;
    void SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                             const float* matrix) override;
    void SetTextureName(TextureID, const char*) override {}

    [[nodiscard]] bool IsShaderActive(int shaderType) const override;
    void DestroySubProgram(ShaderLab::SubProgram* subprogram) override;
    void CreateConstantBuffer(int nameID, int size) override;
    // The fog mode the program set can draw with (0: use variant 0).
    int CompileFogVariant(ShaderLab::SubProgram* subprogram, int fogMode);

    // Lights from `startLight` on are switched off; at most four lights are used.
    void DisableLights(int startLight) override { SetLightCount(startLight); }
    void SetLightCount(int count);
    void SetLight(int light, const GfxVertexLight& data) override;
    void SetAmbient(const float ambient[4]) override;
    void EnableFog(const GfxFogParams& fog) override { m_FogParams = fog; }
    void DisableFog() override;

    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    // OpenGL ES 3.0 skins through transform feedback (TransformFeedbackSkinningGLES.h); the
    // OpenGL ES 2.0 device answers null. The other four take this device's records only.
    GPUSkinningInfo* CreateGPUSkinningInfo() override;
    void DeleteGPUSkinningInfo(GPUSkinningInfo* info) override;
    void SkinOnGPU(GPUSkinningInfo* info, bool lastThisFrame) override;
    void UpdateSkinSourceData(GPUSkinningInfo* info, const void* vertices, const void* skin,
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
    // OpenGL ES 2.0: the pending colour target's format, else the back buffer's (0 when the
    // device cannot render into it), and half-float colour where it can; 3.0: 0 and 2.
    int GetDefaultRenderTextureFormat() override;
    int GetDefaultHDRRenderTextureFormat() override;
    int GetActiveRenderTargetWidth() const override;
    int GetActiveRenderTargetHeight() const override;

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
    // Bytes the last whole upload of the texture sent (0 when none).
    size_t GetTextureUploadBytes(TextureID texture) const;

    [[nodiscard]] bool IsPresentDeferred() override { return false; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentBackBuffer() override {}
    [[nodiscard]] bool IsValidState() override { return true; }
    void FinishRendering() override { m_GL.Finish(); }
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int mode) override;
    void ImmediateEnd() override;
    [[nodiscard]] bool CaptureScreenshot(int left, int bottom, int width, int height,
                                         uint8_t* rgba32) override;
    [[nodiscard]] bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                     int destX, int destY) override;
    // Copies a rectangle of the current target (from x, y) to the origin of a colour surface.
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int x, int y, int width,
                               int height) override;
    // OpenGL ES 3.0: the depth of the current target into `depth` (normally a depth texture).
    void ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void BeforeDrawCall(bool immediateMode) override;
    // Whether the last BeforeDrawCall left a program to draw with: false after a fixed-function
    // program the driver would not build, whose draws are skipped (the program current before
    // belongs to another draw).
    [[nodiscard]] bool HasProgramToDraw() const { return m_HasProgramToDraw; }
    [[nodiscard]] bool IsPositionRequiredByTexGen(int unit) const override;
    [[nodiscard]] bool IsNormalRequiredByTexGen(int unit) const override;
    [[nodiscard]] bool IsPositionRequiredByAnyTexGen() const override
    {
        return m_State.texGenPositionMask != 0;
    }
    [[nodiscard]] bool IsNormalRequiredByAnyTexGen() const override { return m_State.texGenNormalMask != 0; }

    void ReleaseResources() override;

    void SetTextureCombinersThreadable(TextureCombinersHandle* combiners,
                                       const ShaderLab::TextureBinding* bindings,
                                       const float (*texColors)[4]) override;
    void SetShadersThreadable(void* owner, GpuProgram* programs[kShaderTypeCount],
                              const GpuProgramParameters* params[kShaderTypeCount],
                              const uint8_t* paramsBuffer[kShaderTypeCount]) override;
    void PrepareProgramForFog(ShaderLab::SubProgram* subprogram, int fogMode) override
    {
        CompileFogVariant(subprogram, fogMode);
    }
    // From the channel sizes of the framebuffer taken as the back buffer at creation.
    int GetBackBufferColorFormat() const override { return m_BackBufferColorFormat.load(); }

    // The matrix that transforms a unit's texture coordinates in the generated programs, from
    // its texgen mode (eye-linear and cube modes start from the world-view matrix).
    void TextureMatrix(int unit, const float worldView[16], float out[16]) const;

    // The generated programs that draws without a GLSL program use.
    FixedFunctionCachesGLES& GetFixedFunctionCaches();

    // glUseProgram only when `program` is not the one in use.
    void UseProgramCached(GLuint program);
    // Binds a texture outside the texture cache (the unit made active through it); the cache
    // forgets what the unit holds, so the next SetTexture binds again.
    void BindRawTexture(int unit, GLenum target, GLuint name);
    // Binds the texture on unit 0 and makes unit 0 the active unit, for a GL call that works on
    // the bound texture (an upload, its parameters, a copy into it). SetTexture alone may keep
    // another unit active: on 3.0 it skips a unit that holds the texture already.
    void BindTextureForEdit(TextureID texture, int dimension);

    // Render targets (framebuffer cache and binding).
    FramebufferRecordGLES* GetFramebufferRecord(const FramebufferKeyGLES& key, GLint existingName);
    FramebufferRecordGLES* GetIntermediateFramebuffer(GLenum colorFormat, GLenum depthFormat, int width,
                                                      int height);
    void BindFramebufferRecord(FramebufferRecordGLES& record);
    void MakeBackBufferActive();
    // The first colour attachment with storage (-1 when none).
    int FirstColorAttachmentIndex(const FramebufferRecordGLES& record) const;
    // The back buffer's sized colour format from its channel bits (0 when not one of the
    // five the device knows) and whether it is multisampled.
    GLenum BackBufferInternalFormat();
    [[nodiscard]] bool IsBackBufferMultisampled();
    // Binds the active target again (after a resolve, screenshot or grab).
    void RestoreActiveFramebuffer();
    // OpenGL ES 2.0: binds the target named last, then the stored viewport and scissor.
    void ApplyPendingRenderTarget();
    // OpenGL ES 2.0 multisampling with explicit resolve (GL_APPLE_framebuffer_multisample;
    // nothing without it). ResolveIntoSurface resolves the bound framebuffer into a colour
    // surface with a texture and leaves that surface's framebuffer bound for drawing.
    // ResolveToTemporarySurface resolves a multisampled pending target into a new single-sample
    // surface and binds it for reading (null when the target is not multisampled);
    // ReleaseTemporarySurface binds `framebuffer` again and destroys it.
    void ResolveIntoSurface(RenderSurfaceBase* destination);
    RenderSurfaceBase* ResolveToTemporarySurface();
    void ReleaseTemporarySurface(GLuint framebuffer, RenderSurfaceBase* surface);
    // Forgets a surface and the framebuffers over it (false for the back buffer's stand-ins);
    // a target it was part of falls back to the back buffer. No state invalidation.
    [[nodiscard]] bool ReleaseRenderSurface(RenderSurfaceGLES* surface);
    // OpenGL ES 2.0 with GL_EXT_discard_framebuffer: drops the colour and/or depth and stencil
    // of the framebuffer bound to `target` (`framebuffer` is its name).
    void DiscardFramebufferGLES20(GLenum target, GLuint framebuffer, bool color, bool depth);
    // The framebuffer the back buffer stands for, and its size (the shell's hand-over).
    void SetBackBufferFramebuffer(GLuint framebuffer, int width, int height);
    // The shell's window surfaces (see the entry points at the end of this header).
    RenderSurfaceBase* CreateShellSurface(RenderSurfaceBase* existing, GLuint textureName,
                                          GLuint renderBufferName, int width, int height, bool highPrecision,
                                          int samples, bool backBuffer, bool depth);
    void RegisterBackBufferFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth,
                                       GLuint framebuffer);
    void SetBackBufferSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void MakeBackBufferCurrent(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    const RenderTargetCacheGLES& GetRenderTargets() const { return m_Targets; }

    // Buffers and attributes of the vertex-buffer code. OpenGL ES 3.0 buffers come from the
    // pool (`kind`: DataBufferKindGLES30); OpenGL ES 2.0 ones are the user's own.
    void UploadGLBuffer(GLBufferGLES& buffer, int kind, const void* data, int size);
    // OpenGL ES 3.0: a pool buffer of at least `size` bytes of the kind that the GPU is not
    // reading (the one held when it qualifies); its storage may not exist yet.
    void PrepareGLBuffer(GLBufferGLES& buffer, int kind, int size);
    // OpenGL ES 3.0: maps the first `size` bytes of such a buffer (null when GL refuses) and
    // flushes written ranges of it.
    void* MapGLBuffer(GLBufferGLES& buffer, int kind, int size, GLbitfield access);
    void FlushGLBuffer(GLBufferGLES& buffer, int offset, int size);
    // False when GL lost the contents while they were mapped.
    [[nodiscard]] bool UnmapGLBuffer(GLBufferGLES& buffer, GLenum target);
    // Deletes buffers the device may have bound or given to attributes.
    void DeleteGLBuffers(int count, const GLuint* names);
    void FreeGLBuffer(GLBufferGLES& buffer);
    // Drops the record without deleting its GL buffer (a lost context).
    void ForgetGLBuffer(GLBufferGLES& buffer);
    void MarkGLBufferUsed(GLBufferGLES& buffer);
    DataBufferPoolGLES30& GetBufferPool();
    // OpenGL ES 2.0 temporary vertex or index data of one draw (DynamicVBOGLES).
    void* GetTemporaryBuffer(GLenum target, int size, bool forceGL);
    GLuint ReleaseTemporaryBuffer(int size, bool forceGL);
    void BindArrayBuffer(GLuint name);
    void BindElementBuffer(GLuint name);
    // Binds through the binding caches of the array and element targets.
    void BindGLBuffer(GLenum target, GLuint name);
    // GL changed a target's binding behind the caches (left it at 0).
    void ForgetBufferBinding(GLenum target);
    // Feeds locations 0-10 from the channels the map binds.
    void SetVertexAttribs(const VertexChannelMap& channels, const VertexAttribSourceGLES* sources);
    // Feeds each of locations 0-10 from its own source (dimension 0: the location is off).
    void SetVertexAttribsByLocation(const VertexAttribSourceGLES* locations);
    void DisableAllVertexAttribs();
    void ForgetAttribPointers();
    void CountDraw(int primitives, int vertices);
    // The same for a draw call that began at `drawStart` (GetMonotonicNanoseconds), whose
    // time goes into the frame's draw time.
    void CountTimedDraw(int primitives, int vertices, uint64_t drawStart);
    // The shared quad index buffer: two triangles per quad of 4 vertices. Its name, or 0 when
    // the driver gave it no storage: `indices` is then the same indices in client memory, else
    // null (an offset of 0 into the buffer).
    GLuint GetQuadIndexBuffer(int quads, const void** indices);

protected:
    GfxDeviceGLES(GLApi& gl, int renderer);

private:
    GLenum CompareFunction(int code) const;
    void ApplyFrontFace();
    void ResetMaterialVectors();
    void UpdateTexGenMasks(int unit);
    [[nodiscard]] bool TargetHasColorBuffer() const;
    [[nodiscard]] bool TargetIsMultisampled() const;
    void InitRenderTargets();
    // OpenGL ES 2.0: the target's colours and depth attached to the bound, new framebuffer.
    void AttachTargetGLES20(const FramebufferKeyGLES& key);
    // OpenGL ES 2.0: the discards (leaving) or clears (entering) flagged on the current
    // target's colour 0 and depth.
    void CarryOutPendingGLES20(bool leaving);
    // Deletes a framebuffer of the cache (on 2.0 its attachments taken off first).
    void DeleteFramebufferRecordGLES(FramebufferRecordGLES& record);
    // OpenGL ES 2.0: the back buffer becomes the pending target, cleared when it is bound.
    void PendBackBufferGLES20();
    RenderSurfaceBase* CreateRenderColorSurfaceGLES20(TextureID texture, int width, int height, int samples,
                                                      int dimension, int format, uint32_t flags);
    RenderSurfaceBase* CreateRenderDepthSurfaceGLES20(TextureID texture, int width, int height, int samples,
                                                      int depthFormat, uint32_t flags);
    void ReleaseRenderTargets(bool deleteGLObjects);
    // A texture surface whose storage is made (and left bound on unit 0).
    std::unique_ptr<RenderSurfaceGLES> MakeTextureSurface(TextureID texture, int dimension, GLenum internal,
                                                          int width, int height);
    std::unique_ptr<RenderSurfaceGLES> MakeTextureSurface(TextureID texture, int dimension,
                                                          GLint storedFormat, GLenum pixelFormat, GLenum type,
                                                          int width, int height, GLint filter);
    std::unique_ptr<RenderSurfaceGLES> MakeRenderBuffer(GLenum format, int width, int height, int samples);
    // The sample count a surface records for a request.
    int SurfaceSamples(int requested) const;
    void WriteBuiltinMatrices(const GpuProgramParameters& params);
    // The pending per-renderer property values over the program's own (textures on their
    // units, vectors and matrices into their uniforms), then forgets them: a block serves one
    // draw. Without a program they are only forgotten.
    void ApplyPropertyBlock(const GpuProgramParameters* params, UniformCacheGLES* cache);
    // The texture's GL name, made when it has none, bound on unit 0; 0 when the driver gave no name.
    GLuint GetOrCreateTexture(TextureID texture, int dimension);
    int UploadFormatGLES20(int format, bool decompressing) const;
    size_t UploadLevelsGLES20(GLenum target, const uint8_t* data, int width, int height, int format,
                              int mipCount, int skipLevels, int colorSpace, bool sizeTest);
    int PathGLES30(int& format, bool& srgbAllowed) const;
    size_t UploadLevelsGLES30(GLenum target, const uint8_t* data, int width, int height, int format,
                              int levels, int colorSpace);

    GLApi& m_GL;
    GraphicsCapsGLES m_Caps;
    GlesStateCache m_State;
    RenderTargetCacheGLES m_Targets;
    // Render-texture format of the back buffer; read by the threaded front end's thread too.
    std::atomic<int> m_BackBufferColorFormat{0};
    std::unique_ptr<DynamicVBOGLES> m_DynamicVBO;
    std::unique_ptr<FixedFunctionCachesGLES> m_FixedFunction;
    GLBufferGLES m_QuadIndexBuffer;
    bool m_HasProgramToDraw = true;
    std::vector<uint16_t> m_QuadIndices; // the buffer's indices, made at its first upload
    ImmediateModeGLES m_Immediate;
    std::unordered_map<TextureID, size_t> m_TextureBytes;
    uint32_t m_EnabledAttribs = 0;
    AttribPointerGLES m_AttribPointers[11];
    GLuint m_BoundArrayBuffer = 0xFFFFFFFFu;
    GLuint m_BoundElementBuffer = 0xFFFFFFFFu;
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

// Entry points of the device shell for its window's framebuffers, on the device created
// last. The shell wraps its colour and depth buffers (a GL texture, else a render buffer;
// render buffer 0 makes a new one on OpenGL ES 3.0) into surfaces, registers the framebuffer
// that owns a pair, names the pair the engine's back buffer, and binds it at frame start
// (OpenGL ES 2.0: at the next draw, clear or read). The engine keeps drawing to the back
// buffer through GetBackBufferColorSurface/GetBackBufferDepthSurface; the shell's
// framebuffers are never deleted by the device. On OpenGL ES 3.0 destroying a surface
// deletes the render buffer or texture it wraps; on 2.0 the shell keeps its names.
RenderSurfaceBase* CreateColorSurfaceGLES30(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                            int width, int height, bool bits32, int samples, bool backBuffer);
RenderSurfaceBase* CreateDepthSurfaceGLES30(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                            int width, int height, bool bits24, int samples, bool backBuffer);
void DestroyColorSurfaceGLES30(RenderSurfaceBase* surface);
void DestroyDepthSurfaceGLES30(RenderSurfaceBase* surface);
void RegisterBackBufferFBOGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer);
void SetBackBufferSurfacesGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void MakeBackBufferCurrentGLES30(RenderSurfaceBase* color, RenderSurfaceBase* depth);
RenderSurfaceBase* CreateColorSurfaceGLES20(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                            int width, int height, bool bits32, int samples, bool backBuffer);
RenderSurfaceBase* CreateDepthSurfaceGLES20(RenderSurfaceBase* existing, GLuint texture, GLuint renderBuffer,
                                            int width, int height, bool bits24, int samples, bool backBuffer);
void DestroyColorSurfaceGLES20(RenderSurfaceBase* surface);
void DestroyDepthSurfaceGLES20(RenderSurfaceBase* surface);
void RegisterBackBufferFBOGLES20(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer);
void SetBackBufferSurfacesGLES20(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void MakeBackBufferCurrentGLES20(RenderSurfaceBase* color, RenderSurfaceBase* depth);
