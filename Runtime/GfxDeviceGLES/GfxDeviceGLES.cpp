#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDeviceGLES/FixedFunctionGLES.h"

#include "Runtime/GfxDevice/ShaderLab/Program.h"
#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"
#include "Runtime/GfxDeviceGLES/GLESState.h"
#include "Runtime/GfxDeviceGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDeviceGLES/TransformFeedbackSkinningGLES.h"
#include "Runtime/GfxDeviceGLES/VertexBuffersGLES.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

void MultiplyMatricesGLES(const float* a, const float* b, float* out)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}

namespace
{

const GLenum kBlendFactors[] = {GL_ZERO,
                                GL_ONE,
                                GL_DST_COLOR,
                                GL_SRC_COLOR,
                                GL_ONE_MINUS_DST_COLOR,
                                GL_SRC_ALPHA,
                                GL_ONE_MINUS_SRC_COLOR,
                                GL_DST_ALPHA,
                                GL_ONE_MINUS_DST_ALPHA,
                                GL_SRC_ALPHA_SATURATE,
                                GL_ONE_MINUS_SRC_ALPHA};
const GLenum kBlendOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
const GLenum kStencilOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                              GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const GLenum kCompareFunctions[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Codes outside a table fall back to its first entry rather than reading past it.
template <size_t N> GLenum FromTable(const GLenum (&table)[N], int code)
{
    return code >= 0 && static_cast<size_t>(code) < N ? table[code] : table[0];
}

GLenum TextureTarget(int dimension, bool gles30)
{
    switch (dimension)
    {
    case kTexDimNone:
        return 0;
    case kTexDim2D:
        return GL_TEXTURE_2D;
    case kTexDim3D:
        return gles30 ? GL_TEXTURE_3D : 0xFFFFFFFFu;
    case kTexDimCUBE:
        return GL_TEXTURE_CUBE_MAP;
    default:
        return 0xFFFFFFFFu;
    }
}

GLuint TextureName(TextureID texture)
{
    return static_cast<GLuint>(TextureIdMap::Query(texture));
}

} // namespace

void TextureUnitCache::Reset()
{
    std::copy(kIdentity, kIdentity + 16, texMatrix);
    std::fill(combColor, combColor + 4, -1.0f);
    texName = 0xFFFFFFFFu;
    colorCombiner = alphaCombiner = 0xFFFFFFFFu;
    texDim = kTexDimNone;
    texGen = -1;
    identityMatrix = true;
    projected = false;
    posForTexGen = nrmForTexGen = false;
}

GlesStateCache::GlesStateCache()
{
    std::copy(kIdentity, kIdentity + 16, worldMatrix);
    std::copy(kIdentity, kIdentity + 16, projectionMatrix);
    std::copy(kIdentity, kIdentity + 16, worldViewMatrix);
    Invalidate();
}

void GlesStateCache::Invalidate()
{
    matrixDirty = 7;
    for (TextureUnitCache& unit : textures)
        unit.Reset();
    unitsInUse = 0;
    activeProgram = nullptr;
    activeParams = nullptr;
    activeValues.clear();
    programInUse = 0xFFFFFFFFu;
    alphaRef = -1.0f;
    alphaFunc = 255;
    blendEnabled = -1;
    std::fill(blendFactors, blendFactors + 4, 0xFFFFFFFFu);
    std::fill(blendEquations, blendEquations + 2, 0xFFFFFFFFu);
    cullMode = -1;
    userBackface = invertedWinding = false;
    normalizationMode = -1;
    scissorEnabled = -1;
    polygonOffset[0] = polygonOffset[1] = -1000.0f;
    colorWriteMask = -1;
    activeTextureUnit = -1;
    texGenPositionMask = texGenNormalMask = 0;
    // The viewport and scissor rectangles are the stored ones every setter issues, not
    // caches: a target bound after the invalidation still gets them.
    stencilRef = -1;
    std::fill(lightKinds, lightKinds + 8, 1);
    lightCount = 0;
    colorMaterial = 255;
    lightingEnabled = separateSpecular = false;
    std::fill(&materialColors[0][0], &materialColors[0][0] + 16, -1.0f);
    shininess = -1.0f;
    std::fill(ffColor, ffColor + 4, -1.0f);
    // The current blend, stencil and raster objects stay: a SetBlendState with the object and
    // alpha reference in force is still skipped, while any other one meets the reset mask,
    // factors and enable flag above and issues its GL calls.
}

GfxDeviceGLES::GfxDeviceGLES(GLApi& gl, int renderer) : m_GL(gl)
{
    m_Renderer = renderer;
    if (renderer == kGfxRendererOpenGLES30)
        InitGLES30Caps(gl, m_Caps);
    else
        InitGLES20Caps(gl, m_Caps);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = m_Caps.rendererString;
    caps.vendorString = m_Caps.vendorString;
    caps.rendererVersion = m_Caps.versionString;
    caps.driverVersionString = m_Caps.driverVersionString;
    caps.videoMemoryMB = m_Caps.videoMemoryMB;
    caps.maxTextureSize = m_Caps.maxTextureSize;
    caps.maxRenderTextureSize = m_Caps.maxRenderTextureSize;
    caps.maxLights = m_Caps.maxLights;
    caps.maxTexUnits = m_Caps.maxTexUnits;
    caps.shaderLevel = m_Caps.shaderLevel;
    caps.has3DTexture = renderer == kGfxRendererOpenGLES30;
    caps.hasRenderToTexture = m_Caps.hasRenderToTexture;
    // Both OpenGL ES devices render into a cube map's faces as into any texture.
    caps.hasRenderToCubemap = m_Caps.hasRenderToTexture;
    // Without full NPOT support textures with mip maps or repeating wrap get a power-of-two
    // device size: the driver leaves other ones incomplete and samples them as black.
    caps.npot = m_Caps.npot;
    caps.hasNPOTRenderTexture = m_Caps.npotRT > 0;
    // Texture formats the device cannot take as they are (uploads convert them) are reported
    // as unsupported, so that code choosing a format picks one the device holds natively.
    caps.unsupportedTextureFormats = 0;
    for (int format = 0; format < kTextureFormatCount; ++format)
        if (!m_Caps.supportsTextureFormat[format])
            caps.unsupportedTextureFormats |= uint64_t(1) << format;
    caps.unsupportedRenderTextureFormats = 0;
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
        if (!m_Caps.supportsRenderTextureFormat[format])
            caps.unsupportedRenderTextureFormats |= 1u << format;
    caps.hasNativeDepthTexture = m_Caps.hasNativeDepthTexture;
    caps.hasNativeShadowMap = m_Caps.hasNativeShadowMap;
    caps.hasStencilInDepthTexture = m_Caps.hasDepthStencilTexture;
    caps.hasHalfFloatLinearFilter = m_Caps.hasHalfLinearFilter;
    caps.hasMultiSampleRenderTexture = m_Caps.hasMultiSample;
    caps.hasMultiSampleAutoResolve = m_Caps.hasMultiSampleRenderToTexture;
    if (GLESState* state = GetGLESState())
        state->currentDevice = this;
    PrintConsole(renderer == kGfxRendererOpenGLES30 ? "Creating OpenGL ES 3.0 graphics device\n"
                                                    : "Creating OpenGLES2.0 graphics device\n");
    // Shadow maps and camera depth textures are depth render textures: without them the render
    // loops draw no shadows, which the extension list alone does not tell.
    if (!m_Caps.hasNativeDepthTexture)
        PrintConsole("WARNING: the device renders into no depth textures (no GL_OES_depth_texture): "
                     "shadows and depth render textures are off\n");
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    InvalidateState();
    m_State.currentBlend = nullptr;
    m_State.currentStencil = nullptr;
    m_State.currentRaster = nullptr;
    InitRenderTargets();
    ResetDeviceState();
    if (IsGLES30())
    {
        DataBufferPoolGLES30::Get().SetGL(&m_GL);
        DataBufferPoolGLES30::Get().SetWritesThroughMapping(m_Caps.hasMapBuffer);
    }
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    if (IsGLES30())
        ReleaseSkinningPrograms(*this);
    m_FixedFunction.reset();
    if (IsGLES30())
        m_State.constantBuffers.Release(m_GL);
    m_DynamicVBO.reset();
    FreeGLBuffer(m_QuadIndexBuffer);
    ReleaseRenderTargets(true);
    GLESState* state = GetGLESState();
    if (IsGLES30() && state != nullptr && state->bufferPool.UsesGL(m_GL))
    {
        DataBufferPoolGLES30& pool = state->bufferPool;
        pool.DeleteAll();
        pool.SetGL(nullptr);
        pool.SetWritesThroughMapping(false);
    }
    if (state != nullptr && state->currentDevice == this)
        state->currentDevice = nullptr;
}

GfxDeviceGLES20::GfxDeviceGLES20(GLApi& gl) : GfxDeviceGLES(gl, kGfxRendererOpenGLES20) {}

GfxDeviceGLES30::GfxDeviceGLES30(GLApi& gl) : GfxDeviceGLES(gl, kGfxRendererOpenGLES30) {}

GfxDeviceGLES* GetCurrentGLESDevice()
{
    const GLESState* state = GetGLESState();
    return state != nullptr ? state->currentDevice : nullptr;
}

GLenum GfxDeviceGLES::CompareFunction(int code) const
{
    if (code == 0 && IsGLES30())
        return GL_NEVER;
    return FromTable(kCompareFunctions, code);
}

void GfxDeviceGLES::InvalidateState()
{
    m_FogParams.mode = -1;
    std::fill(m_FogParams.color, m_FogParams.color + 4, -1.0f);
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;
    m_State.Invalidate();
    ApplyFrontFace();
    FreeGLBuffer(m_QuadIndexBuffer);
    m_Immediate.vertices.clear();
    m_Immediate.current = {};
    for (int i = 0; i < m_Caps.maxVertexAttributes; ++i)
        m_GL.DisableVertexAttribArray(static_cast<GLuint>(i));
    m_EnabledAttribs = 0;
    m_BoundArrayBuffer = m_BoundElementBuffer = 0xFFFFFFFFu;
    if (!IsGLES30() && m_Targets.backBuffer)
        ApplyPendingRenderTarget();
    DepthDescriptor disabled;
    disabled.depthWrite = 0;
    disabled.depthFunc = 0;
    m_State.currentDepth = reinterpret_cast<const DepthStateObject*>(CreateDepthState(disabled));
    m_GL.DepthFunc(GL_NEVER);
    m_GL.Disable(GL_DEPTH_TEST);
    m_GL.DepthMask(GL_FALSE);
    ResetMaterialVectors();
}

void GfxDeviceGLES::ResetMaterialVectors()
{
    // The seventeen fixed-function colour vectors: colour, eight texture-environment
    // colours, the four material colours and shininess, alpha reference and fog.
    static const float kValues[17] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0};
    for (int i = 0; i < 17; ++i)
        std::fill_n(m_BuiltinParamValues.GetVector(kShaderVecFFColor + i), 4, kValues[i]);
}

bool GfxDeviceGLES::TargetHasColorBuffer() const
{
    const FramebufferKeyGLES* key =
        IsGLES30() ? (m_Targets.active ? &m_Targets.active->key : nullptr) : &m_Targets.pending;
    if (!key)
        return true;
    for (int i = 0; i < key->count && i < 4; ++i)
        if (key->colors[i] && (key->colors[i]->kind != kSurfaceDummy || key->colors[i]->backBuffer))
            return true;
    return false;
}

bool GfxDeviceGLES::TargetIsMultisampled() const
{
    const RenderSurfaceGLES* color = m_Targets.pending.colors[0];
    return color && color->samples > 1;
}

DeviceBlendState* GfxDeviceGLES::CreateBlendState(const BlendDescriptor& state)
{
    auto it = m_State.blendStates.try_emplace(state, BlendStateObject{state}).first;
    return reinterpret_cast<DeviceBlendState*>(&it->second);
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const DepthDescriptor& state)
{
    auto it = m_State.depthStates.find(state);
    if (it == m_State.depthStates.end())
        it = m_State.depthStates.emplace(state, DepthStateObject{state, CompareFunction(state.depthFunc)})
                 .first;
    return reinterpret_cast<DeviceDepthState*>(&it->second);
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const StencilDescriptor& state)
{
    auto it = m_State.stencilStates.find(state);
    if (it == m_State.stencilStates.end())
    {
        StencilStateObject object{state,
                                  CompareFunction(state.stencilFuncFront),
                                  FromTable(kStencilOps, state.stencilFailOpFront),
                                  FromTable(kStencilOps, state.stencilZFailOpFront),
                                  FromTable(kStencilOps, state.stencilPassOpFront),
                                  CompareFunction(state.stencilFuncBack),
                                  FromTable(kStencilOps, state.stencilFailOpBack),
                                  FromTable(kStencilOps, state.stencilZFailOpBack),
                                  FromTable(kStencilOps, state.stencilPassOpBack)};
        it = m_State.stencilStates.emplace(state, object).first;
    }
    return reinterpret_cast<DeviceStencilState*>(&it->second);
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const RasterDescriptor& state)
{
    auto it = m_State.rasterStates.try_emplace(state, RasterStateObject{state}).first;
    return reinterpret_cast<DeviceRasterState*>(&it->second);
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* handle, float alphaRef)
{
    const auto* state = reinterpret_cast<const BlendStateObject*>(handle);
    if (state == m_State.currentBlend && alphaRef == m_State.alphaRef)
        return;
    m_State.currentBlend = state;
    if (!state)
        return;
    const BlendDescriptor& desc = state->source;
    bool blendOff =
        desc.srcBlend == 1 && desc.dstBlend == 0 && desc.srcBlendAlpha == 1 && desc.dstBlendAlpha == 0;
    GLenum factors[4] = {FromTable(kBlendFactors, desc.srcBlend), FromTable(kBlendFactors, desc.dstBlend),
                         FromTable(kBlendFactors, desc.srcBlendAlpha),
                         FromTable(kBlendFactors, desc.dstBlendAlpha)};
    GLenum ops[2] = {FromTable(kBlendOps, desc.blendOp), FromTable(kBlendOps, desc.blendOpAlpha)};
    int mask = desc.renderTargetWriteMask;
    if (!TargetHasColorBuffer())
        mask = 0;
    else if (!IsGLES30())
    {
        if (mask == 0 && m_Caps.zeroMaskByBlending)
        {
            factors[0] = factors[2] = GL_ZERO;
            factors[1] = factors[3] = GL_ONE;
            ops[0] = ops[1] = GL_FUNC_ADD;
            blendOff = false;
            mask = 15;
        }
        if (mask != 0 && mask != 15 && !blendOff && m_Caps.colorMaskWorkaround && TargetIsMultisampled())
            mask = 15;
    }
    if (mask != m_State.colorWriteMask)
    {
        m_GL.ColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        m_State.colorWriteMask = mask;
    }
    if (blendOff)
    {
        if (m_State.blendEnabled != 0)
        {
            m_GL.Disable(GL_BLEND);
            m_State.blendEnabled = 0;
        }
    }
    else
    {
        if (!std::equal(factors, factors + 4, m_State.blendFactors))
        {
            m_GL.BlendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
            std::copy(factors, factors + 4, m_State.blendFactors);
        }
        if (ops[0] != m_State.blendEquations[0] || ops[1] != m_State.blendEquations[1])
        {
            const bool minMax = ops[0] == GL_MIN || ops[0] == GL_MAX || ops[1] == GL_MIN || ops[1] == GL_MAX;
            if (IsGLES30() || !minMax || m_Caps.hasBlendMinMax)
            {
                m_GL.BlendEquationSeparate(ops[0], ops[1]);
                m_State.blendEquations[0] = ops[0];
                m_State.blendEquations[1] = ops[1];
            }
        }
        if (m_State.blendEnabled != 1)
        {
            m_GL.Enable(GL_BLEND);
            m_State.blendEnabled = 1;
        }
    }
    int alphaFunc = desc.alphaTest;
    if (!IsGLES30() && m_Caps.pvrOrAdreno && alphaFunc == 5 && alphaRef <= 0.01f)
        alphaFunc = 0;
    if (m_Caps.hasAlphaTestQCOM && (alphaFunc != m_State.alphaFunc || alphaRef != m_State.alphaRef))
    {
        if (alphaFunc != 0)
        {
            m_GL.AlphaFuncQCOM(CompareFunction(alphaFunc), alphaRef);
            m_GL.Enable(GL_ALPHA_TEST_QCOM);
        }
        else
            m_GL.Disable(GL_ALPHA_TEST_QCOM);
    }
    m_State.alphaFunc = static_cast<uint8_t>(alphaFunc);
    m_State.alphaRef = alphaRef;
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* handle)
{
    const auto* state = reinterpret_cast<const DepthStateObject*>(handle);
    if (state == m_State.currentDepth)
        return;
    const DepthStateObject* previous = m_State.currentDepth;
    m_State.currentDepth = state;
    if (state->source.depthFunc != previous->source.depthFunc)
    {
        if (state->source.depthFunc == 0)
            m_GL.Disable(GL_DEPTH_TEST);
        else
        {
            if (previous->source.depthFunc == 0)
                m_GL.Enable(GL_DEPTH_TEST);
            m_GL.DepthFunc(state->glFunc);
        }
    }
    if (state->source.depthWrite != previous->source.depthWrite)
        m_GL.DepthMask(state->source.depthWrite ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* handle, int stencilRef)
{
    const auto* state = reinterpret_cast<const StencilStateObject*>(handle);
    if (state == m_State.currentStencil && stencilRef == m_State.stencilRef)
        return;
    m_State.currentStencil = state;
    if (!state)
        return;
    const StencilDescriptor& desc = state->source;
    if (desc.stencilEnable)
        m_GL.Enable(GL_STENCIL_TEST);
    else
        m_GL.Disable(GL_STENCIL_TEST);
    if (IsGLES30() || m_Caps.hasTwoSidedStencil)
    {
        m_GL.StencilFuncSeparate(GL_FRONT, state->funcFront, stencilRef, desc.readMask);
        m_GL.StencilOpSeparate(GL_FRONT, state->failFront, state->zfailFront, state->passFront);
        m_GL.StencilFuncSeparate(GL_BACK, state->funcBack, stencilRef, desc.readMask);
        m_GL.StencilOpSeparate(GL_BACK, state->failBack, state->zfailBack, state->passBack);
    }
    else
    {
        m_GL.StencilFunc(state->funcFront, stencilRef, desc.readMask);
        m_GL.StencilOp(state->failFront, state->zfailFront, state->passFront);
    }
    m_GL.StencilMask(desc.writeMask);
    m_State.stencilRef = stencilRef;
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* handle)
{
    const auto* state = reinterpret_cast<const RasterStateObject*>(handle);
    m_State.currentRaster = state;
    if (!state)
        return;
    const RasterDescriptor& desc = state->source;
    if (desc.cullMode != m_State.cullMode)
    {
        if (desc.cullMode == 0)
            m_GL.Disable(GL_CULL_FACE);
        else if (desc.cullMode == 1 || desc.cullMode == 2)
        {
            m_GL.CullFace(desc.cullMode == 1 ? GL_FRONT : GL_BACK);
            m_GL.Enable(GL_CULL_FACE);
        }
        m_State.cullMode = desc.cullMode;
    }
    const float factor = desc.slopeScaledDepthBias;
    const float units = static_cast<float>(desc.depthBias);
    if (factor != m_State.polygonOffset[0] || units != m_State.polygonOffset[1])
    {
        m_GL.PolygonOffset(factor, units);
        if (factor != 0.0f || units != 0.0f)
            m_GL.Enable(GL_POLYGON_OFFSET_FILL);
        else
            m_GL.Disable(GL_POLYGON_OFFSET_FILL);
        m_State.polygonOffset[0] = factor;
        m_State.polygonOffset[1] = units;
    }
}

void GfxDeviceGLES::ApplyFrontFace()
{
    m_GL.FrontFace(m_State.userBackface == m_State.invertedWinding ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetInvertedWinding(bool inverted)
{
    if (inverted == m_State.invertedWinding)
        return;
    m_State.invertedWinding = inverted;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetBackfaceMode(int normalizationMode, bool userBackface)
{
    m_State.normalizationMode = normalizationMode;
    if (userBackface == m_State.userBackface)
        return;
    m_State.userBackface = userBackface;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    SetBackfaceMode(m_State.normalizationMode, enable);
}

void GfxDeviceGLES::SetWorldTransformType(int scaleKind, bool oddNegativeScale)
{
    m_State.normalizationMode = scaleKind;
    SetInvertedWinding(oddNegativeScale);
}

void GfxDeviceGLES::Clear(int clearFlags, const float color[4], float depth, int stencil)
{
    if (!IsGLES30())
        ApplyPendingRenderTarget();
    if (!TargetHasColorBuffer())
        clearFlags &= ~kGfxClearColor;
    GLbitfield mask = 0;
    if (clearFlags & kGfxClearColor)
    {
        if (m_State.colorWriteMask != 15)
        {
            m_GL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            m_State.colorWriteMask = 15;
            m_State.currentBlend = nullptr;
        }
        m_GL.ClearColor(color[0], color[1], color[2], color[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearDepth)
    {
        DepthDescriptor writeOn;
        writeOn.depthWrite = 1;
        writeOn.depthFunc = 0;
        m_State.currentDepth = reinterpret_cast<const DepthStateObject*>(CreateDepthState(writeOn));
        m_GL.DepthFunc(GL_NEVER);
        m_GL.Disable(GL_DEPTH_TEST);
        m_GL.DepthMask(GL_TRUE);
        m_GL.ClearDepthf(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & kGfxClearStencil)
    {
        m_State.currentStencil = nullptr;
        m_State.stencilRef = -1;
        m_GL.Disable(GL_STENCIL_TEST);
        m_GL.StencilMask(255);
        m_GL.ClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    m_GL.Clear(mask);
}

void GfxDeviceGLES::SetWorldMatrix(const float matrix[16])
{
    std::copy(matrix, matrix + 16, m_State.worldMatrix);
    m_State.matrixDirty |= 1;
}

void GfxDeviceGLES::SetViewMatrix(const float matrix[16])
{
    m_State.matrixDirty |= 3;
    float* view = m_BuiltinParamValues.GetMatrix(kShaderMatView);
    std::copy(matrix, matrix + 16, view);
    MultiplyMatricesGLES(m_BuiltinParamValues.GetMatrix(kShaderMatProj), view,
                         m_BuiltinParamValues.GetMatrix(kShaderMatViewProj));
    std::copy(kIdentity, kIdentity + 16, m_State.worldMatrix);
}

void GfxDeviceGLES::SetProjectionMatrix(const float matrix[16])
{
    std::copy(matrix, matrix + 16, m_State.projectionMatrix);
    std::copy(matrix, matrix + 16, m_BuiltinParamValues.GetMatrix(kShaderMatProj));
    m_State.matrixDirty |= 4;
}

void GfxDeviceGLES::GetModelViewMatrix(float out[16]) const
{
    // The product is cached; a const query may refresh it.
    auto& state = const_cast<GlesStateCache&>(m_State);
    if (state.matrixDirty & 3)
    {
        MultiplyMatricesGLES(m_BuiltinParamValues.GetMatrix(kShaderMatView), state.worldMatrix,
                             state.worldViewMatrix);
        state.matrixDirty &= ~3u;
    }
    std::copy(state.worldViewMatrix, state.worldViewMatrix + 16, out);
}

void GfxDeviceGLES::SetViewport(int x, int y, int width, int height)
{
    m_State.viewport[0] = x;
    m_State.viewport[1] = y;
    m_State.viewport[2] = width;
    m_State.viewport[3] = height;
    // With a target change pending on OpenGL ES 2.0, binding the target issues it.
    if (IsGLES30() || m_Targets.applied)
        m_GL.Viewport(x, y, width, height);
}

void GfxDeviceGLES::GetViewport(int out[4]) const
{
    std::copy(m_State.viewport, m_State.viewport + 4, out);
}

void GfxDeviceGLES::SetScissorRect(int x, int y, int width, int height)
{
    if (m_State.scissorEnabled != 1)
    {
        m_GL.Enable(GL_SCISSOR_TEST);
        m_State.scissorEnabled = 1;
    }
    m_State.scissorRect[0] = x;
    m_State.scissorRect[1] = y;
    m_State.scissorRect[2] = width;
    m_State.scissorRect[3] = height;
    if (IsGLES30() || m_Targets.applied)
        m_GL.Scissor(x, y, width, height);
}

void GfxDeviceGLES::DisableScissor()
{
    if (m_State.scissorEnabled != 0)
    {
        m_GL.Disable(GL_SCISSOR_TEST);
        m_State.scissorEnabled = 0;
    }
}

void GfxDeviceGLES::GetScissorRect(int out[4]) const
{
    std::copy(m_State.scissorRect, m_State.scissorRect + 4, out);
}

void GfxDeviceGLES::SetTexture(int, int unit, int, TextureID texture, int dimension, float)
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES)
        return;
    const GLuint name = TextureName(texture);
    TextureUnitCache& cache = m_State.textures[unit];
    if (IsGLES30())
    {
        // A texture without a GL name (nothing uploaded yet) unbinds the unit, as on 2.0: the
        // draw must not sample the texture an earlier draw left there.
        if (dimension == kTexDim1D || (name == 0 && dimension == kTexDimNone))
            return;
        if (unit < m_State.unitsInUse && cache.texName == name)
            return;
        if (m_State.activeTextureUnit != unit)
        {
            m_GL.ActiveTexture(GL_TEXTURE0 + unit);
            m_State.activeTextureUnit = unit;
        }
        m_GL.BindTexture(TextureTarget(dimension, true), name);
    }
    else
    {
        if (m_State.activeTextureUnit != unit)
        {
            m_GL.ActiveTexture(GL_TEXTURE0 + unit);
            m_State.activeTextureUnit = unit;
        }
        if (unit < m_State.unitsInUse && cache.texName == name)
            return;
        if (dimension == kTexDimCUBE)
            m_GL.BindTexture(GL_TEXTURE_CUBE_MAP, name);
        else if (dimension == kTexDim2D)
            m_GL.BindTexture(GL_TEXTURE_2D, name);
    }
    m_State.unitsInUse = std::max(m_State.unitsInUse, unit + 1);
    cache.texName = name;
    cache.texDim = dimension;
    if (cache.texGen == -1)
        cache.texGen = 0;
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, int dimension, int filter, int wrap, int anisoLevel,
                                     bool hasMipMap, int)
{
    if (TextureName(texture) == 0)
    {
        GLuint name = 0;
        m_GL.GenTextures(1, &name);
        // No name from the driver: the default texture (0) is not to take these parameters.
        if (name == 0)
            return;
        TextureIdMap::Register(texture, name);
    }
    const GLenum target = TextureTarget(dimension, IsGLES30());
    BindTextureForEdit(texture, dimension);
    if (m_Caps.hasAnisoFilter)
        m_GL.TexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(m_Caps.maxAnisoLevel, anisoLevel));
    const GLint glWrap = wrap == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    m_GL.TexParameteri(target, GL_TEXTURE_WRAP_S, glWrap);
    m_GL.TexParameteri(target, GL_TEXTURE_WRAP_T, glWrap);
    if (filter == 2 && !hasMipMap)
        filter = 1;
    const GLint mag = filter == 0 ? GL_NEAREST : GL_LINEAR;
    static const GLint kMipFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                        GL_LINEAR_MIPMAP_LINEAR};
    const GLint min = hasMipMap ? kMipFilters[std::clamp(filter, 0, 2)] : mag;
    m_GL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    m_GL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    if (!IsGLES30())
        SetTexture(kShaderFragment, 0, 0, 0, kTexDim2D, std::numeric_limits<float>::infinity());
}

bool GfxDeviceGLES::IsPositionRequiredByTexGen(int unit) const
{
    return unit >= 0 && unit < kMaxTextureUnitsGLES && (m_State.texGenPositionMask & (1u << unit)) != 0;
}

bool GfxDeviceGLES::IsNormalRequiredByTexGen(int unit) const
{
    return unit >= 0 && unit < kMaxTextureUnitsGLES && (m_State.texGenNormalMask & (1u << unit)) != 0;
}

void GfxDeviceGLES::SetShadersThreadable(void*, GpuProgram* programs[kShaderTypeCount],
                                         const GpuProgramParameters* params[kShaderTypeCount],
                                         const uint8_t* paramsBuffer[kShaderTypeCount])
{
    GpuProgram* program = programs[kShaderVertex];
    if (program && program->GetProgramType() == kGpuProgramTypeGLSLES)
    {
        m_State.activeProgram = static_cast<GlslGpuProgramGLES*>(program);
        m_State.activeParams = params[kShaderVertex];
        const int size = params[kShaderVertex] ? params[kShaderVertex]->GetValuesSize() : 0;
        const uint8_t* values = paramsBuffer[kShaderVertex];
        m_State.activeValues.assign(values, values ? values + size : values);
        return;
    }
    m_State.activeValues.clear();
    m_State.activeParams = nullptr;
    m_State.activeProgram = nullptr;
}

bool GfxDeviceGLES::IsShaderActive(int) const
{
    return m_State.activeProgram != nullptr;
}

void GfxDeviceGLES::DestroySubProgram(ShaderLab::SubProgram* subprogram)
{
    delete subprogram;
}

void GfxDeviceGLES::CreateConstantBuffer(int nameID, int size)
{
    if (IsGLES30())
        m_State.constantBuffers.Create(m_GL, nameID, size);
}

int GfxDeviceGLES::CompileFogVariant(ShaderLab::SubProgram* subprogram, int fogMode)
{
    if (!subprogram || !subprogram->GetGpuProgram() ||
        subprogram->GetGpuProgram()->GetProgramType() != kGpuProgramTypeGLSLES)
        return 0;
    const int mode = std::clamp(fogMode, 0, ShaderLab::kFogModeCount - 1);
    auto* program = static_cast<GlslGpuProgramGLES*>(subprogram->GetGpuProgram());
    return program->GetFogVariant(mode, subprogram->GetParams(mode), subprogram->GetChannels());
}

void GfxDeviceGLES::ReleaseResources()
{
    if (IsGLES30())
        ReleaseSkinningPrograms(*this);
    m_FixedFunction.reset();
    if (IsGLES30())
    {
        m_State.constantBuffers.Release(m_GL);
        GetBufferPool().ReleaseAll();
    }
    ForgetGLBuffer(m_QuadIndexBuffer);
    if (m_DynamicVBO)
        m_DynamicVBO->Recreate();
    // The framebuffers went with the context: forget them without deleting.
    RenderSurfaceGLES* color = m_Targets.dummyColor.get();
    RenderSurfaceGLES* depth = m_Targets.dummyDepth.get();
    const GLuint backBufferName = m_Targets.backBuffer ? m_Targets.backBuffer->name : 0;
    ReleaseRenderTargets(false);
    FramebufferKeyGLES key;
    key.count = 1;
    key.colors[0] = color;
    key.depth = depth;
    m_Targets.backBuffer = GetFramebufferRecord(key, static_cast<GLint>(backBufferName));
    m_Targets.active = m_Targets.backBuffer;
    m_Targets.pending = key;
    m_Targets.applied = true;
    InvalidateState();
}

void GfxDeviceGLES::UseProgramCached(GLuint program)
{
    if (m_State.programInUse == program)
        return;
    m_GL.UseProgram(program);
    m_State.programInUse = program;
}

void GfxDeviceGLES::BindRawTexture(int unit, GLenum target, GLuint name)
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES)
        return;
    if (m_State.activeTextureUnit != unit)
    {
        m_GL.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        m_State.activeTextureUnit = unit;
    }
    m_GL.BindTexture(target, name);
    m_State.textures[unit].texName = 0xFFFFFFFFu;
}

void GfxDeviceGLES::BindTextureForEdit(TextureID texture, int dimension)
{
    SetTexture(kShaderFragment, 0, 0, texture, dimension, std::numeric_limits<float>::infinity());
    if (m_State.activeTextureUnit != 0)
    {
        m_GL.ActiveTexture(GL_TEXTURE0);
        m_State.activeTextureUnit = 0;
    }
}

FixedFunctionCachesGLES& GfxDeviceGLES::GetFixedFunctionCaches()
{
    if (!m_FixedFunction)
        m_FixedFunction = std::make_unique<FixedFunctionCachesGLES>(*this);
    return *m_FixedFunction;
}

void GfxDeviceGLES::SetTextureTransform(int unit, int dimension, int texGen, bool identity,
                                        const float* matrix)
{
    if (unit < 0 || unit >= kMaxTextureUnitsGLES)
        return;
    TextureUnitCache& cache = m_State.textures[unit];
    cache.texGen = texGen;
    cache.posForTexGen = texGen == 2 || texGen == 3;
    cache.nrmForTexGen = texGen == 1 || texGen == 4 || texGen == 5;
    static const float kIdentityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float* source = identity || !matrix ? kIdentityMatrix : matrix;
    std::copy(source, source + 16, cache.texMatrix);
    cache.identityMatrix = identity;
    // Only a 2D lookup divides by w, and only when the matrix is projective.
    cache.projected = dimension == kTexDim2D && !identity &&
                      (cache.texMatrix[3] != 0.0f || cache.texMatrix[7] != 0.0f ||
                       cache.texMatrix[11] != 0.0f || cache.texMatrix[15] != 1.0f);
    UpdateTexGenMasks(unit);
}

void GfxDeviceGLES::UpdateTexGenMasks(int unit)
{
    const TextureUnitCache& cache = m_State.textures[unit];
    const uint32_t bit = 1u << unit;
    m_State.texGenPositionMask =
        cache.posForTexGen ? m_State.texGenPositionMask | bit : m_State.texGenPositionMask & ~bit;
    m_State.texGenNormalMask =
        cache.nrmForTexGen ? m_State.texGenNormalMask | bit : m_State.texGenNormalMask & ~bit;
}
