#include "Runtime/GfxDeviceGLES/DataBufferGLES30.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLESSetup.h"
#include "Runtime/GfxDeviceGLES/Tests/DrawTestSupport.h"
#include "Runtime/GfxDeviceGLES/Tests/GLESTestSupport.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <limits>
#include <random>
#include <string>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace
{
BlendDescriptor Blend(int src, int dst, int srcA, int dstA, int op = 0, int mask = 15)
{
    BlendDescriptor state{};
    state.srcBlend = src;
    state.dstBlend = dst;
    state.srcBlendAlpha = srcA;
    state.dstBlendAlpha = dstA;
    state.blendOp = state.blendOpAlpha = op;
    state.renderTargetWriteMask = mask;
    return state;
}

RasterDescriptor Raster(int cull, int bias, float slope)
{
    RasterDescriptor state{};
    state.cullMode = cull;
    state.depthBias = bias;
    state.slopeScaledDepthBias = slope;
    return state;
}

const float kBlack[4] = {0, 0, 0, 1};

GLint GetInt(GLApi& gl, GLenum name)
{
    GLint value = 0;
    gl.GetIntegerv(name, &value);
    return value;
}

// What the device's cache believes against what the driver holds; an entry the cache has
// forgotten (it binds or sets again next time) is not compared. Empty when they agree.
std::string CacheDisagreements(GfxDeviceGLES& device)
{
    GLApi& gl = device.GL();
    const GlesStateCache& cache = device.GetStateCache();
    std::string out;
    auto differ = [&](const char* what, long cached, long driver)
    {
        if (cached != driver)
            out += std::string(what) + " cached " + std::to_string(cached) + " driver " +
                   std::to_string(driver) + "; ";
    };
    if (cache.blendEnabled != -1)
        differ("blend", cache.blendEnabled, GetInt(gl, GL_BLEND));
    if (cache.blendEnabled == 1 && cache.blendFactors[0] != 0xFFFFFFFFu)
    {
        differ("blend src", cache.blendFactors[0], GetInt(gl, GL_BLEND_SRC_RGB));
        differ("blend dst", cache.blendFactors[1], GetInt(gl, GL_BLEND_DST_RGB));
    }
    if (cache.colorWriteMask != -1)
    {
        GLint mask[4] = {};
        gl.GetIntegerv(GL_COLOR_WRITEMASK, mask);
        differ("colour mask", cache.colorWriteMask,
               (mask[0] ? 8 : 0) | (mask[1] ? 4 : 0) | (mask[2] ? 2 : 0) | (mask[3] ? 1 : 0));
    }
    if (cache.scissorEnabled != -1)
        differ("scissor", cache.scissorEnabled, GetInt(gl, GL_SCISSOR_TEST));
    if (cache.cullMode != -1)
        differ("cull", cache.cullMode != 0, GetInt(gl, GL_CULL_FACE));
    if (cache.polygonOffset[0] != -1000.0f)
        differ("offset", cache.polygonOffset[0] != 0.0f || cache.polygonOffset[1] != 0.0f,
               GetInt(gl, GL_POLYGON_OFFSET_FILL));
    if (cache.currentDepth)
    {
        differ("depth test", cache.currentDepth->source.depthFunc != 0, GetInt(gl, GL_DEPTH_TEST));
        differ("depth write", cache.currentDepth->source.depthWrite != 0, GetInt(gl, GL_DEPTH_WRITEMASK));
    }
    if (cache.programInUse != 0xFFFFFFFFu)
        differ("program", cache.programInUse, GetInt(gl, GL_CURRENT_PROGRAM));
    const GLint active = GetInt(gl, GL_ACTIVE_TEXTURE);
    if (cache.activeTextureUnit != -1)
        differ("active unit", cache.activeTextureUnit, active - GL_TEXTURE0);
    for (int unit = 0; unit < cache.unitsInUse && unit < 4; ++unit)
    {
        const TextureUnitCache& entry = cache.textures[unit];
        if (entry.texName == 0xFFFFFFFFu || entry.texDim != kTexDim2D)
            continue;
        gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        differ(("texture on unit " + std::to_string(unit)).c_str(), entry.texName,
               GetInt(gl, GL_TEXTURE_BINDING_2D));
    }
    gl.ActiveTexture(static_cast<GLenum>(active));
    return out;
}
} // namespace

TEST_F(RecordingGLESTest, StateObjectsAreInternedByTheirBytes)
{
    auto device = MakeDevice(false);
    BlendDescriptor a = Blend(5, 10, 1, 0);
    BlendDescriptor b = a;
    EXPECT_EQ(device->CreateBlendState(a), device->CreateBlendState(b));
    b.alphaToMask = 1;
    EXPECT_NE(device->CreateBlendState(a), device->CreateBlendState(b));
    EXPECT_EQ(device->CreateRasterState(Raster(2, 0, 0)), device->CreateRasterState(Raster(2, 0, 0)));
    EXPECT_NE(device->CreateRasterState(Raster(2, 0, 0)), device->CreateRasterState(Raster(1, 0, 0)));
}

TEST_F(RecordingGLESTest, BlendStatesSkipRedundantCallsAndOneZeroDisablesBlending)
{
    auto device = MakeDevice(false);
    DeviceBlendState* alpha = device->CreateBlendState(Blend(5, 10, 5, 10));
    device->SetBlendState(alpha, 0.0f);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBlendFuncSeparate", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                            GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glEnable", GL_BLEND)));
    EXPECT_EQ(m_GL.Count("glColorMask"), 1);

    // Another object with the same GL values reaches no GL call.
    BlendDescriptor sameValues = Blend(5, 10, 5, 10);
    sameValues.alphaToMask = 1;
    m_GL.ClearLog();
    device->SetBlendState(device->CreateBlendState(sameValues), 0.0f);
    EXPECT_TRUE(m_GL.Log().empty());

    DeviceBlendState* opaque = device->CreateBlendState(Blend(1, 0, 1, 0, 2));
    device->SetBlendState(opaque, 0.0f);
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glDisable", GL_BLEND)));
    m_GL.ClearLog();
    device->SetBlendState(opaque, 0.0f);
    EXPECT_TRUE(m_GL.Log().empty());
}

TEST_F(RecordingGLESTest, MinMaxEquationsNeedTheirCapabilityOnGles20Only)
{
    auto gles20 = MakeDevice(false);
    gles20->SetBlendState(gles20->CreateBlendState(Blend(1, 1, 1, 1, 3)), 0.0f);
    EXPECT_EQ(m_GL.Count("glBlendEquationSeparate"), 0);
    gles20->SetBlendState(gles20->CreateBlendState(Blend(1, 1, 1, 1, 0)), 0.0f);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBlendEquationSeparate", GL_FUNC_ADD, GL_FUNC_ADD)));

    auto gles30 = MakeDevice(true);
    gles30->SetBlendState(gles30->CreateBlendState(Blend(1, 1, 1, 1, 3)), 0.0f);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBlendEquationSeparate", GL_MIN, GL_MIN)));
}

TEST_F(RecordingGLESTest, AlphaTestGoesThroughTheVendorEntryPointOnly)
{
    m_GL.strings[GL_EXTENSIONS] = "GL_QCOM_alpha_test";
    m_GL.entryPoints = {"glAlphaFuncQCOM"};
    auto device = MakeDevice(false);
    BlendDescriptor greater = Blend(1, 0, 1, 0);
    greater.alphaTest = 5;
    DeviceBlendState* state = device->CreateBlendState(greater);
    // A reference at or below 0.01 means no alpha test on these renderers.
    device->SetBlendState(state, 0.005f);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glDisable", GL_ALPHA_TEST_QCOM)));
    device->SetBlendState(state, 0.5f);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glAlphaFuncQCOM", GL_GREATER, 0.5f)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glEnable", GL_ALPHA_TEST_QCOM)));
}

TEST_F(RecordingGLESTest, InvalidateStateMakesTheNextRequestOfEachCacheReachGL)
{
    auto device = MakeDevice(false);
    TextureIdMap::Register(41, 9);
    DeviceBlendState* blend = device->CreateBlendState(Blend(5, 10, 5, 10));
    DeviceRasterState* raster = device->CreateRasterState(Raster(2, 0, 0));
    auto applyAll = [&]
    {
        device->SetBlendState(blend, 0.0f);
        device->SetRasterState(raster);
        device->SetScissorRect(0, 0, 8, 8);
        device->SetTexture(kShaderFragment, 1, 0, 41, kTexDim2D, 0.0f);
    };
    applyAll();
    m_GL.ClearLog();
    applyAll();
    EXPECT_EQ(m_GL.Count("glBlendFuncSeparate"), 0);
    EXPECT_EQ(m_GL.Count("glBindTexture"), 0);
    EXPECT_EQ(m_GL.Count("glEnable"), 0);

    device->InvalidateState();
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glFrontFace", GL_CW)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glDisable", GL_DEPTH_TEST)));
    m_GL.ClearLog();
    applyAll();
    // The same blend object with its alpha reference reaches GL again: the cached reference
    // was reset, so the call is not skipped, and the mask, factors and enable flag it meets
    // were reset too.
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBlendFuncSeparate", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                            GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glEnable", GL_BLEND)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glColorMask", 1, 1, 1, 1)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glCullFace", GL_BACK)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glPolygonOffset", 0.0f, 0.0f)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glEnable", GL_SCISSOR_TEST)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glActiveTexture", GL_TEXTURE1)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBindTexture", GL_TEXTURE_2D, 9)));

    device->InvalidateState();
    m_GL.ClearLog();
    device->DisableScissor();
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glDisable", GL_SCISSOR_TEST)));

    // The current blend object is kept through an invalidation: asked for again with the
    // cached alpha reference (-1 after the reset) it issues nothing; another object issues
    // its whole state, the colour mask included.
    device->InvalidateState();
    m_GL.ClearLog();
    device->SetBlendState(blend, -1.0f);
    EXPECT_TRUE(m_GL.Log().empty());
    device->SetBlendState(device->CreateBlendState(Blend(1, 0, 1, 0)), -1.0f);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glColorMask", 1, 1, 1, 1)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glDisable", GL_BLEND)));
}

TEST_F(RecordingGLESTest, DepthStencilAndRasterStatesIssueOnlyChanges)
{
    auto device = MakeDevice(true);
    DepthDescriptor lessWrite{};
    lessWrite.depthWrite = 1;
    lessWrite.depthFunc = 2;
    device->SetDepthState(device->CreateDepthState(lessWrite));
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glEnable", GL_DEPTH_TEST), GLCall("glDepthFunc", GL_LESS),
                                        GLCall("glDepthMask", 1)));
    m_GL.ClearLog();
    device->SetDepthState(device->CreateDepthState(lessWrite));
    EXPECT_TRUE(m_GL.Log().empty());

    StencilDescriptor stencil{};
    stencil.stencilEnable = 1;
    stencil.readMask = stencil.writeMask = 255;
    stencil.stencilFuncFront = stencil.stencilFuncBack = 8;
    stencil.stencilPassOpFront = 2;
    DeviceStencilState* stencilState = device->CreateStencilState(stencil);
    device->SetStencilState(nullptr, 1);
    EXPECT_TRUE(m_GL.Log().empty());
    device->SetStencilState(stencilState, 1);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glStencilFuncSeparate", GL_FRONT, GL_ALWAYS, 1, 255)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glStencilOpSeparate", GL_FRONT, GL_KEEP, GL_KEEP, GL_REPLACE)));
    m_GL.ClearLog();
    device->SetStencilState(stencilState, 1);
    EXPECT_TRUE(m_GL.Log().empty());

    device->SetRasterState(device->CreateRasterState(Raster(0, 2, 0)));
    m_GL.ClearLog();
    device->SetRasterState(device->CreateRasterState(Raster(0, 0, 0)));
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glPolygonOffset", 0.0f, 0.0f),
                                        GLCall("glDisable", GL_POLYGON_OFFSET_FILL)));
    // A cull mode outside 0..2 is cached but issues nothing.
    m_GL.ClearLog();
    device->SetRasterState(device->CreateRasterState(Raster(7, 0, 0)));
    EXPECT_TRUE(m_GL.Log().empty());
}

TEST_F(RecordingGLESTest, WindingFollowsBackfaceAndInversionFlags)
{
    auto device = MakeDevice(false);
    device->SetInvertedWinding(true);
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glFrontFace", GL_CCW)));
    device->SetInvertedWinding(true);
    device->SetBackfaceMode(1, true);
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glFrontFace", GL_CCW), GLCall("glFrontFace", GL_CW)));
}

TEST_F(RecordingGLESTest, ClearResetsOnlyTheStateItTouches)
{
    auto device = MakeDevice(false);
    device->Clear(0, kBlack, 1.0f, 0);
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glClear", 0)));
    m_GL.ClearLog();
    device->Clear(kGfxClearDepth, kBlack, 1.0f, 0);
    EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glDepthFunc", GL_NEVER), GLCall("glDisable", GL_DEPTH_TEST),
                                        GLCall("glDepthMask", 1), GLCall("glClearDepthf", 1.0f),
                                        GLCall("glClear", GL_DEPTH_BUFFER_BIT)));
    // A colour clear widens the mask and forgets the blend state, so a masked state
    // applies its mask again.
    DeviceBlendState* redOnly = device->CreateBlendState(Blend(1, 0, 1, 0, 0, 8));
    device->SetBlendState(redOnly, 0.0f);
    device->Clear(kGfxClearColor | kGfxClearStencil, kBlack, 1.0f, 3);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glColorMask", 1, 1, 1, 1)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glClearStencil", 3)));
    m_GL.ClearLog();
    device->SetBlendState(redOnly, 0.0f);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glColorMask", 1, 0, 0, 0)));
}

TEST_F(RecordingGLESTest, ATextureWithoutAGLNameUnbindsItsUnitOnBothDevices)
{
    for (bool gles30 : {false, true})
    {
        SCOPED_TRACE(gles30 ? "OpenGL ES 3.0" : "OpenGL ES 2.0");
        auto device = MakeDevice(gles30);
        m_GL.ClearLog();
        device->SetTexture(kShaderFragment, 3, 0, 12345, kTexDim2D, 0.0f);
        EXPECT_THAT(m_GL.Log(), ElementsAre(GLCall("glActiveTexture", GL_TEXTURE3),
                                            GLCall("glBindTexture", GL_TEXTURE_2D, 0)));
        // Unbound once, the unit is known to be empty.
        m_GL.ClearLog();
        device->SetTexture(kShaderFragment, 3, 0, 12345, kTexDim2D, 0.0f);
        EXPECT_TRUE(m_GL.Log().empty());
    }
}

TEST_F(RecordingGLESTest, TextureParamsClampAnisotropyAndDropTrilinearWithoutMips)
{
    m_GL.strings[GL_EXTENSIONS] = "GL_EXT_texture_filter_anisotropic";
    m_GL.integers[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = 4;
    auto device = MakeDevice(false);
    device->SetTextureParams(77, kTexDim2D, 2, 0, 16, false, 0);
    const GLuint name = static_cast<GLuint>(TextureIdMap::Query(77));
    EXPECT_NE(name, 0u);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glBindTexture", GL_TEXTURE_2D, name)));
    EXPECT_THAT(m_GL.Log(),
                Contains(GLCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 4)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT)));
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT)));
    EXPECT_THAT(m_GL.Log(),
                Contains(GLCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)));
    EXPECT_THAT(m_GL.Log(),
                Contains(GLCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)));
    // OpenGL ES 2.0 leaves unit 0 unbound afterwards.
    EXPECT_EQ(m_GL.Log().back(), GLCall("glBindTexture", GL_TEXTURE_2D, 0));
    m_GL.ClearLog();
    device->SetTextureParams(77, kTexDim2D, 2, 1, 1, true, 0);
    EXPECT_THAT(m_GL.Log(), Contains(GLCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                                            GL_LINEAR_MIPMAP_LINEAR)));
    EXPECT_THAT(m_GL.Log(),
                Contains(GLCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE)));
}

TEST_F(RecordingGLESTest, TransformsKeepTheirProductCached)
{
    auto device = MakeDevice(false);
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    const float move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    device->SetWorldMatrix(scale);
    device->SetViewMatrix(move);
    EXPECT_EQ(device->GetWorldMatrix()[0], 1.0f) << "a new view resets the world matrix";
    device->SetWorldMatrix(scale);
    float worldView[16];
    device->GetModelViewMatrix(worldView);
    EXPECT_EQ(worldView[0], 2.0f);
    EXPECT_EQ(worldView[12], 5.0f);
    EXPECT_EQ(device->GetStateCache().matrixDirty & 3u, 0u);
}

TEST_F(MesaGLESTest, ClearReachesTheAppOwnedFramebuffer)
{
    START_MESA_CONTEXT_OR_SKIP(3);
    auto device = MakeDevice(3);
    const float color[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    device->SetBlendState(device->CreateBlendState(Blend(1, 0, 1, 0, 0, 0)), 0.0f);
    device->Clear(kGfxClearAll, color, 1.0f, 0);
    uint8_t pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
}

TEST_F(MesaGLESTest, TheDebugCallbackReportsGLErrors)
{
    START_MESA_CONTEXT_OR_SKIP(2);
    EXPECT_NONFATAL_FAILURE(glEnable(0x1234), "GL error");
}

// The main context one run of the OpenGL ES area was given and the buffers its pool kept end with
// its clean-up: the next run finds none, though the first never cleared them.
TEST(GLESArea, StartingAgainFindsNothingOfTheFirstRun)
{
    RecordingGLApi gl;
    ScriptContext(gl, "PowerVR SGX 543", "OpenGL ES 2.0 IMGSGX543-124.1", "GL_OES_packed_depth_stencil");
    SetGLApi(&gl);
    EGLSurfacelessContext context;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        GfxDeviceAreaScope area(&RegisterGLESStateStartup);
        EXPECT_FALSE(HasGLESMainContext());
        EXPECT_EQ(GetCurrentGLESDevice(), nullptr);
        SetGLESMainContext(&context);
        EXPECT_TRUE(HasGLESMainContext());
        ConsoleCapture quiet;
        std::unique_ptr<GfxDevice> device(CreateGfxDeviceGLES20());
        EXPECT_EQ(GetCurrentGLESDevice(), device.get());

        DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
        EXPECT_FALSE(pool.HasGL());
        EXPECT_EQ(pool.GetFrame(), 0u);
        EXPECT_EQ(pool.FreeCount() + pool.PendingCount(), 0u);
        pool.SetGL(&gl);
        pool.Release(pool.Acquire(64, kDataBufferStaticVertex));
        pool.AdvanceFrame();
        EXPECT_EQ(pool.FreeCount() + pool.PendingCount(), 1u);
    }
    EXPECT_DEATH(DataBufferPoolGLES30::Get(), "DataBufferPoolGLES30::Get was used outside a run");
    EXPECT_FALSE(HasGLESMainContext());
    SetGLApi(nullptr);
}

// Whatever one operation leaves bound or enabled, the device's cache says so: the next draw
// skips what the cache says is set, so a disagreement shows up as a later draw's state.
TEST_F(MesaGLESTest, TheStateCacheAgreesWithTheDriverAfterEveryOperation)
{
    for (int version : {2, 3})
    {
        START_MESA_CONTEXT_OR_SKIP(version);
        PropertyNamesScope names;
        {
            auto device = MakeDevice(version);
            auto program = MakeTexturedProgram(true);
            BeginClearedTestFrame(*device, 16);
            const uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
            TextureID textures[3];
            for (TextureID& texture : textures)
            {
                texture = device->CreateTextureID();
                device->UploadTexture2D(texture, kTexDim2D, texels, 8, 2, 1, kTexFormatRGBA32, 1, 0, 0, 0, 0);
            }
            RenderSurfaceBase* color =
                device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
            RenderSurfaceBase* depthTexture =
                device->CreateRenderDepthSurface(device->CreateTextureID(), 16, 16, 1, 2, 2, 0);
            RenderSurfaceBase* depthOnlyColor = device->CreateRenderColorSurface(0, 16, 16, 1, 1, 2, 1, 0);
            RenderSurfaceBase* back = device->GetBackBufferColorSurface();
            RenderSurfaceBase* backDepth = device->GetBackBufferDepthSurface();
            const DeviceBlendState* blends[] = {device->CreateBlendState(Blend(1, 0, 1, 0)),
                                                device->CreateBlendState(Blend(5, 10, 5, 10)),
                                                device->CreateBlendState(Blend(1, 1, 1, 1, 0, 7)),
                                                device->CreateBlendState(Blend(1, 0, 1, 0, 0, 0))};
            DepthDescriptor depthOff, depthWrite, depthRead;
            depthOff.depthFunc = 0;
            depthOff.depthWrite = 0;
            depthRead.depthWrite = 0;
            const DeviceDepthState* depths[] = {device->CreateDepthState(depthOff),
                                                device->CreateDepthState(depthWrite),
                                                device->CreateDepthState(depthRead)};
            const DeviceRasterState* rasters[] = {device->CreateRasterState(Raster(0, 0, 0)),
                                                  device->CreateRasterState(Raster(2, 1, 1.0f)),
                                                  device->CreateRasterState(Raster(1, 0, 0))};
            std::mt19937 random(static_cast<unsigned>(version));
            Image pixels(4, 4, kTexFormatRGBA32);
            uint8_t rgba[4 * 16 * 16];
            RenderSurfaceBase* bound = back;
            for (int step = 0; step < 600; ++step)
            {
                const int op = static_cast<int>(random() % 14);
                const int pick = static_cast<int>(random() % 3);
                switch (op)
                {
                case 0:
                    device->SetBlendState(blends[random() % 4], 0.0f);
                    break;
                case 1:
                    device->SetDepthState(depths[pick]);
                    break;
                case 2:
                    device->SetRasterState(rasters[pick]);
                    break;
                case 3:
                    device->SetScissorRect(0, 0, 8, 8);
                    break;
                case 4:
                    device->DisableScissor();
                    break;
                case 5:
                    device->SetTexture(kShaderFragment, static_cast<int>(random() % 3), 0, textures[pick],
                                       kTexDim2D, 0.0f);
                    break;
                case 6:
                    device->UploadTexture2D(textures[pick], kTexDim2D, texels, 8, 2, 1, kTexFormatRGBA32, 1,
                                            0, 0, 0, 0);
                    break;
                case 7:
                    device->SetTextureParams(textures[pick], kTexDim2D, pick, 1, 1, false, 0);
                    break;
                case 8:
                    device->Clear(pick == 0   ? kGfxClearColor
                                  : pick == 1 ? kGfxClearDepth
                                              : kGfxClearAll,
                                  kBlack, 1.0f, 0);
                    break;
                case 9:
                    UseTestProgram(*device, *program);
                    DrawImmediateQuad(*device, -1, -1, 1, 1);
                    break;
                case 10:
                {
                    RenderSurfaceBase* target = pick == 0 ? color : pick == 1 ? depthOnlyColor : back;
                    bound = target;
                    device->SetRenderTargets(1, &target, pick == 2 ? backDepth : depthTexture, 0, 0);
                    device->SetViewport(0, 0, 16, 16);
                    break;
                }
                case 11:
                    if (bound == back)
                        device->GrabIntoRenderTexture(color, nullptr, 0, 0, 4, 4);
                    break;
                case 12:
                    if (bound == depthOnlyColor)
                        break;
                    if (pick == 0)
                        (void)device->ReadbackImage(pixels, 0, 0, 4, 4, 0, 0);
                    else
                        (void)device->CaptureScreenshot(0, 0, 16, 16, rgba);
                    break;
                case 13:
                    device->EndFrame();
                    device->BeginFrame();
                    break;
                }
                const std::string disagreements = CacheDisagreements(*device);
                ASSERT_EQ(disagreements, "") << "OpenGL ES " << version << ", step " << step << ", operation "
                                             << op << " (" << pick << ")";
            }
            for (RenderSurfaceBase* surface : {color, depthTexture, depthOnlyColor})
                device->DestroyRenderSurface(surface);
            for (TextureID texture : textures)
                device->DeleteTexture(texture);
        }
        TearDown();
    }
}

// A camera that clears only depth draws after the shadow maps: the casters' blend state was
// applied on a target without colour (write mask 0), and the camera's opaque objects use the
// same state. Back on a colour target they still write their colour.
TEST_F(MesaGLESTest, ABlendStateFromATargetWithoutColourWritesColourOnTheNextTarget)
{
    const uint8_t red[8] = {255, 0, 0, 255, 255, 0, 0, 255};
    for (int version : {2, 3})
    {
        START_MESA_CONTEXT_OR_SKIP(version);
        PropertyNamesScope names;
        {
            auto device = MakeDevice(version);
            auto program = MakeTexturedProgram(false);
            BeginClearedTestFrame(*device, 4);
            const DeviceBlendState* opaque = device->CreateBlendState(Blend(1, 0, 1, 0));
            device->SetBlendState(device->CreateBlendState(Blend(5, 10, 5, 10)), 0.0f);
            RenderSurfaceBase* noColour = device->CreateRenderColorSurface(0, 4, 4, 1, 1, 2, 1, 0);
            RenderSurfaceBase* shadowMap =
                device->CreateRenderDepthSurface(device->CreateTextureID(), 4, 4, 1, 2, 2, 0);
            device->SetRenderTargets(1, &noColour, shadowMap, 0, 0);
            device->Clear(kGfxClearDepth, kBlack, 1.0f, 0);
            device->SetBlendState(opaque, 0.0f);
            UseTestProgram(*device, *program);
            DrawImmediateQuad(*device, -1, -1, 1, 1);

            RenderSurfaceBase* back = device->GetBackBufferColorSurface();
            device->SetRenderTargets(1, &back, device->GetBackBufferDepthSurface(), 0, 0);
            device->Clear(kGfxClearDepth, kBlack, 1.0f, 0);
            const TextureID texture = BindTwoTexelTexture(*device, red);
            device->SetBlendState(opaque, 0.0f);
            UseTestProgram(*device, *program);
            DrawImmediateQuad(*device, -1, -1, 1, 1);
            const std::vector<uint8_t> pixels = ReadFramebuffer(*device, 1, 1);
            EXPECT_THAT(pixels, ElementsAre(255, 0, 0, 255)) << "OpenGL ES " << version;
            device->DeleteTexture(texture);
            device->DestroyRenderSurface(noColour);
            device->DestroyRenderSurface(shadowMap);
        }
        TearDown();
    }
}
