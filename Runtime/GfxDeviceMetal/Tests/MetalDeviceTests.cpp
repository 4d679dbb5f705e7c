#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderLab/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderLab/ParserValues.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetalStartup.h"
#include "Runtime/GfxDeviceMetal/Tests/MetalDeviceTest.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/StartupDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace MetalTesting;

TEST(MetalDeviceCreation, NoShellDeviceGivesNullAndLeavesCapsAlone)
{
    GfxDeviceAreaScope deviceArea(&RegisterMetalStateStartup);
    GetGraphicsCaps().rendererString = "before";
    GetMetalShell() = MetalShell();
    EXPECT_EQ(CreateGfxDeviceMetal(), nullptr);
    EXPECT_EQ(GetGraphicsCaps().rendererString, "before");
    EXPECT_EQ(GetGraphicsCaps().shaderLevel, 20);
}

TEST_F(MetalDeviceTest, CreationFillsCapsAndStartBuffers)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.rendererString, "Stand-in GPU");
    EXPECT_EQ(caps.vendorString, "Apple");
    EXPECT_EQ(caps.rendererVersion, "Metal");
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_FALSE(caps.SupportsTextureFormat(kTexFormatDXT5));
    EXPECT_FALSE(caps.SupportsTextureFormat(kTexFormatETC_RGB4));
    EXPECT_TRUE(caps.SupportsTextureFormat(kTexFormatPVRTC_RGBA4));
    EXPECT_TRUE(caps.SupportsRenderTextureFormat(2));
    EXPECT_FALSE(caps.SupportsRenderTextureFormat(7));
    EXPECT_EQ(m_Device->GetRenderer(), kGfxRendererMetal);
    EXPECT_EQ(m_Device->GetBackBufferDepthFormat(), 2);
    EXPECT_EQ(m_Device->GetModeValue(), -1);
    float ones[4];
    std::memcpy(ones, m_Device->GetDefaultAttributeBuffer()->Contents(), 16);
    EXPECT_EQ(ones[0], 1.0f);
    EXPECT_EQ(ones[3], 1.0f);
    EXPECT_EQ(m_Device->GetFogBuffer()->Length(), 32768u);
    EXPECT_EQ(m_Device->GetFogBuffer()->label, "FogConstantBuffer");
    for (int i = 0; i < 14; ++i)
        EXPECT_NE(GetMetalModuleState().descriptorClasses[i], nullptr) << i;
}

TEST_F(MetalDeviceTest, ClearAfterTargetChangeOpensPassWithClearActionsThenDrawsAQuad)
{
    static int s_Quads = 0;
    s_Quads = 0;
    SetMetalClearQuadFunction([](int, const float*, float, int) { ++s_Quads; });
    StartFrame(1);
    const float red[4] = {1, 0, 0, 1};
    m_Device->Clear(1 | 2 | 4, red, 0.5f, 7);
    ASSERT_NE(Encoder(), nullptr);
    const MetalRenderPassDescriptor& pass = Encoder()->passDescriptor;
    EXPECT_EQ(pass.colorAttachments[0].loadAction, kMetalLoadClear);
    EXPECT_EQ(pass.colorAttachments[0].clearColor[0], 1.0);
    EXPECT_EQ(pass.depthAttachment.loadAction, kMetalLoadClear);
    EXPECT_EQ(pass.depthAttachment.clearDepth, 0.5);
    EXPECT_EQ(pass.stencilAttachment.loadAction, kMetalLoadClear);
    EXPECT_EQ(pass.stencilAttachment.clearStencil, 7u);
    EXPECT_EQ(s_Quads, 0);
    m_Device->Clear(1, red, 1.0f, 0);
    EXPECT_EQ(s_Quads, 1);
    EXPECT_EQ(GetMetalModuleState().frameCommandBuffer->encoders.size(), 1u);
    SetMetalClearQuadFunction(nullptr);
}

TEST_F(MetalDeviceTest, FrameStartDiscardsBackBufferOnceAndSameTargetsKeepThePass)
{
    MetalCommandBuffer* buffer = StartFrame(1);
    MetalEnsureRenderPass();
    MetalRenderCommandEncoder* first = Encoder();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->passDescriptor.colorAttachments[0].loadAction, kMetalLoadDontCare);
    EXPECT_EQ(first->passDescriptor.depthAttachment.loadAction, kMetalLoadDontCare);
    EXPECT_EQ(CallNames(first)[0], "setViewport");
    EXPECT_EQ(FindCall(first, "setViewport")->args[2], 64.0);

    const int changes = m_Device->GetFrameStats().m_Frame.renderTargetChanges;
    RenderSurfaceBase* colors[1] = {GetMetalModuleState().targets.colors[0]};
    m_Device->SetRenderTargets(1, colors, GetMetalModuleState().targets.depth, 0, 0);
    EXPECT_EQ(Encoder(), first);
    EXPECT_EQ(m_Device->GetFrameStats().m_Frame.renderTargetChanges, changes);

    // A target change ends the pass; the discard flag was consumed by the first pass.
    RenderSurfaceBase* texture = m_Device->CreateRenderColorSurface(0, 16, 8, 1, 0, 2, 0, 0);
    m_Device->SetRenderTargets(1, &texture, nullptr, 0, 0);
    EXPECT_EQ(m_Device->GetFrameStats().m_Frame.renderTargetChanges, changes + 1);
    EXPECT_TRUE(first->ended);
    EXPECT_EQ(m_Device->GetActiveRenderTargetWidth(), 16);
    RenderSurfaceBase* back[1] = {m_Device->GetBackBufferColorSurface()};
    m_Device->SetRenderTargets(1, back, m_Device->GetBackBufferDepthSurface(), 0, 0);
    MetalEnsureRenderPass();
    EXPECT_EQ(Encoder()->passDescriptor.colorAttachments[0].loadAction, kMetalLoadLoad);
    EXPECT_EQ(buffer->encoders.size(), 2u);
    m_Device->DestroyRenderSurface(texture);

    m_Device->PresentBackBuffer();
    EXPECT_EQ(GetMetalModuleState().passState, 2);
    MetalCommandBuffer* taken = MetalTakeFrameCommandBuffer();
    EXPECT_EQ(taken, buffer);
    MetalRelease(taken);
    EXPECT_EQ(GetMetalModuleState().frameCommandBuffer, nullptr);
    m_Device->BeginFrame();
    EXPECT_NE(GetMetalModuleState().frameCommandBuffer, nullptr);
    EXPECT_EQ(m_Queue->buffersMade, 2);
}

TEST_F(MetalDeviceTest, SurfacesClampSamplesAndMultisampleAlwaysResolves)
{
    RenderSurfaceBase* color = m_Device->CreateRenderColorSurface(0x51, 16, 8, 8, 0, 2, 0, 0);
    RenderSurfaceBase* depth = m_Device->CreateRenderDepthSurface(0x52, 16, 8, 8, 2, 2, 0);
    auto* metalColor = static_cast<MetalRenderSurface*>(color);
    ASSERT_NE(metalColor->mainTexture, nullptr);
    EXPECT_EQ(metalColor->samples, 4);
    EXPECT_EQ(metalColor->mainTexture->descriptor.sampleCount, 4);
    EXPECT_EQ(metalColor->mainTexture->descriptor.textureType, kMetalTextureType2DMultisample);
    ASSERT_NE(metalColor->secondTexture, nullptr);
    EXPECT_EQ(metalColor->secondTexture->descriptor.sampleCount, 1);
    EXPECT_EQ(FindMetalTexture(0x51), metalColor->mainTexture);
    auto* metalDepth = static_cast<MetalRenderSurface*>(depth);
    EXPECT_EQ(metalDepth->mainTexture->descriptor.pixelFormat, 252);
    EXPECT_EQ(metalDepth->secondTexture->descriptor.pixelFormat, 253);

    StartFrame(1);
    metalColor->storeFlag = 1;
    m_Device->SetRenderTargets(1, &color, depth, 0, 0);
    MetalEnsureRenderPass();
    const MetalRenderPassDescriptor& pass = Encoder()->passDescriptor;
    EXPECT_EQ(pass.colorAttachments[0].storeAction, kMetalStoreMultisampleResolve);
    EXPECT_EQ(pass.colorAttachments[0].resolveTexture, metalColor->secondTexture);
    EXPECT_EQ(pass.depthAttachment.storeAction, kMetalStoreDontCare);
    EXPECT_EQ(metalColor->storeFlag, 0);

    MetalEndRenderPass();
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(FindMetalTexture(0x51), nullptr);
    RenderSurfaceBase* borrowed = m_Device->GetBackBufferColorSurface();
    m_Device->DestroyRenderSurface(borrowed);
    EXPECT_NE(borrowed, nullptr);
}

TEST_F(MetalDeviceTest, ReadbackIsBottomUpAndRestartsTheFrame)
{
    // Row r of the texture (top-down) holds the value r in every byte.
    for (int row = 0; row < 32; ++row)
        std::memset(m_Color->mainTexture->bytes.data() + row * 64 * 4, row, 64 * 4);
    MetalCommandBuffer* buffer = StartFrame(1);
    MetalRetain(buffer);
    MetalEnsureRenderPass();
    MetalRenderCommandEncoder* pass = Encoder();
    uint8_t pixels[4 * 2 * 4];
    ImageReference image(4, 2, 16, kTexFormatBGRA32, pixels);
    EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, 4, 2, 0, 0));
    EXPECT_TRUE(pass->ended);
    EXPECT_EQ(pass->calls.back().name, "endEncoding");
    EXPECT_EQ(Encoder(), nullptr) << "the ended encoder is let go";
    EXPECT_TRUE(buffer->committed);
    EXPECT_TRUE(buffer->completed);
    // y = 0 is the lowest row (31), which becomes the image's first (bottom) row.
    EXPECT_EQ(pixels[0], 31);
    EXPECT_EQ(pixels[16], 30);
    EXPECT_EQ(GetMetalModuleState().passState, 0);
    EXPECT_NE(GetMetalModuleState().frameCommandBuffer, buffer);
    EXPECT_NE(GetMetalModuleState().frameCommandBuffer, nullptr);
    MetalRelease(buffer);
}

TEST_F(MetalDeviceTest, GrabCopiesThroughABlitAndAutoMipsFollowThePass)
{
    const uint32_t mipFlags = kMetalSurfaceHasMips | kMetalSurfaceAutoMips;
    RenderSurfaceBase* source = m_Device->CreateRenderColorSurface(0, 8, 8, 1, 0, 2, 0, mipFlags);
    RenderSurfaceBase* grabbed = m_Device->CreateRenderColorSurface(0, 4, 4, 1, 0, 2, 0, 0);
    auto* from = static_cast<MetalRenderSurface*>(source)->mainTexture;
    auto* to = static_cast<MetalRenderSurface*>(grabbed)->mainTexture;
    EXPECT_EQ(from->descriptor.mipmapLevelCount, 4);
    for (size_t i = 0; i < from->bytes.size(); ++i)
        from->bytes[i] = static_cast<uint8_t>(i / 4);
    MetalCommandBuffer* buffer = StartFrame(1);
    m_Device->SetRenderTargets(1, &source, nullptr, 0, 0);
    // No pass open: nothing happens.
    m_Device->GrabIntoRenderTexture(grabbed, nullptr, 2, 3, 2, 2);
    EXPECT_EQ(to->bytes[0], 0);
    MetalEnsureRenderPass();
    MetalRenderCommandEncoder* pass = Encoder();
    m_Device->GrabIntoRenderTexture(grabbed, nullptr, 2, 3, 2, 2);
    EXPECT_TRUE(pass->ended);
    EXPECT_EQ(pass->calls.back().name, "endEncoding");
    EXPECT_EQ(to->bytes[0], 3 * 8 + 2);
    EXPECT_EQ(to->bytes[4 * 4], 4 * 8 + 2) << "second row of the region lands in row 1";
    EXPECT_EQ(GetMetalModuleState().passState, 0);
    EXPECT_EQ(from->mipmapsGenerated, 0) << "a grab copies without generating mipmaps";
    auto* blit = dynamic_cast<MetalBlitCommandEncoder*>(buffer->encoders.back());
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(blit->calls.front().name, "copyFromTexture");
    MetalEnsureRenderPass();
    MetalEndRenderPass();
    EXPECT_EQ(from->mipmapsGenerated, 1);
    m_Device->DestroyRenderSurface(source);
    m_Device->DestroyRenderSurface(grabbed);
}

TEST_F(MetalDeviceTest, BlendStatesInternAndDisableBlendingOnlyWhenOpaque)
{
    BlendDescriptor opaque;
    BlendDescriptor masked;
    masked.renderTargetWriteMask = 7;
    BlendDescriptor logic;
    logic.srcBlend = 5;
    logic.dstBlend = 10;
    logic.blendOp = 9;
    EXPECT_EQ(m_Device->CreateBlendState(opaque), m_Device->CreateBlendState(BlendDescriptor()));
    StartFrame(1);
    struct Case
    {
        const BlendDescriptor* state;
        bool enabled;
        int op;
        int srcFactor;
        int dstFactor;
        int mask;
    };
    const Case cases[] = {
        {&opaque, false, 0, 1, 0, 15}, {&masked, true, 0, 1, 0, 7}, {&logic, true, 0, 4, 5, 15}};
    for (const Case& c : cases)
    {
        m_Device->SetBlendState(m_Device->CreateBlendState(*c.state), 0.25f);
        ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
        const MetalPipelineColorAttachment& a = m_Metal->pipelineDescriptors.back().colorAttachments[0];
        EXPECT_EQ(a.blendingEnabled, c.enabled);
        EXPECT_EQ(a.rgbBlendOperation, c.op);
        EXPECT_EQ(a.sourceRGBBlendFactor, c.srcFactor);
        EXPECT_EQ(a.destinationRGBBlendFactor, c.dstFactor);
        EXPECT_EQ(a.writeMask, c.mask);
    }
    EXPECT_EQ(m_Device->GetBuiltinParamValues().GetVector(kShaderVecAlphaTestReference)[2], 0.25f);
    EXPECT_EQ(m_Metal->pipelineDescriptors.size(), 3u);
    // The same state again is a cache hit.
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    EXPECT_EQ(m_Metal->pipelineDescriptors.size(), 3u);
    EXPECT_FALSE(m_Device->PrepareDraw(nullptr, nullptr));
}

TEST_F(MetalDeviceTest, SampleCountOfTargetZeroSelectsThePipeline)
{
    StartFrame(1);
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    MetalRenderPipelineState* single = m_Device->GetCurrentPipelineState();
    RenderSurfaceBase* msaa = m_Device->CreateRenderColorSurface(0, 16, 8, 2, 0, 2, 0, 0);
    m_Device->SetRenderTargets(1, &msaa, nullptr, 0, 0);
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    EXPECT_NE(m_Device->GetCurrentPipelineState(), single);
    EXPECT_EQ(m_Metal->pipelineDescriptors.back().sampleCount, 2);
    EXPECT_EQ(m_Device->GetPipelineCacheSize(), 2u);
    MetalEndRenderPass();
    m_Device->DestroyRenderSurface(msaa);
}

TEST_F(MetalDeviceTest, DirtyFlagsDriveDepthStencilAndRasterCalls)
{
    StartFrame(1);
    StencilDescriptor stencil;
    stencil.stencilEnable = 1;
    stencil.stencilFuncFront = 3;
    stencil.stencilPassOpFront = 2;
    stencil.stencilFuncBack = 0;
    const DeviceStencilState* s = m_Device->CreateStencilState(stencil);
    m_Device->SetStencilState(s, 3);
    m_Device->SetDepthState(m_Device->CreateDepthState(DepthDescriptor()));
    RasterDescriptor raster;
    raster.cullMode = 0;
    m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    m_Device->SetUserBackfaceMode(true);
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    MetalRenderCommandEncoder* e = Encoder();
    EXPECT_EQ(FindCall(e, "setStencilReferenceValue")->args[0], 3.0);
    EXPECT_EQ(FindCall(e, "setCullMode")->args[0], 0.0);
    EXPECT_EQ(FindCall(e, "setFrontFacingWinding")->args[0], 0.0) << "culling off is always clockwise";
    const MetalDepthStencilDescriptor& ds = m_Metal->depthStencilDescriptors.back();
    EXPECT_TRUE(ds.hasFrontStencil);
    EXPECT_FALSE(ds.hasBackStencil);
    EXPECT_EQ(ds.frontFaceStencil.compareFunction, 2);
    EXPECT_EQ(ds.frontFaceStencil.depthStencilPassOperation, 2);
    EXPECT_EQ(ds.depthCompareFunction, 3);
    EXPECT_EQ(ds.label, "DepthState_#0");

    // Same state again: nothing set; only a new reference value marks depth-stencil dirty.
    m_Device->SetStencilState(s, 3);
    EXPECT_FALSE(m_Device->IsDepthStencilDirty());
    m_Device->SetStencilState(s, 9);
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    EXPECT_EQ(FindCall(e, "setStencilReferenceValue", 1)->args[0], 9.0);
    EXPECT_EQ(FindCall(e, "setCullMode", 1), nullptr);
    EXPECT_EQ(m_Metal->depthStencilDescriptors.size(), 1u);

    // Culling on: counter-clockwise exactly when (odd-negative == user-backface) == flip.
    raster.cullMode = 2;
    m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    struct Winding
    {
        bool oddNegative;
        bool userBackface;
        bool flip;
        double ccw;
    };
    const Winding cases[] = {{false, false, false, 0.0},
                             {false, false, true, 1.0},
                             {true, false, false, 1.0},
                             {true, true, true, 1.0}};
    int nth = 0;
    for (const Winding& c : cases)
    {
        m_Device->SetWorldTransformType(0, c.oddNegative);
        m_Device->SetUserBackfaceMode(c.userBackface);
        m_Device->SetInvertProjectionMatrix(c.flip);
        m_Device->SetWireframe(!m_Device->GetWireframe());
        ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
        const MetalEncoderCall* w = FindCall(e, "setFrontFacingWinding", ++nth);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->args[0], c.ccw) << c.oddNegative << c.userBackface << c.flip;
    }

    // Invalidation forgets everything: the next draw sets pipeline and depth-stencil again.
    const size_t pipelineCalls =
        std::count_if(e->calls.begin(), e->calls.end(),
                      [](const MetalEncoderCall& c) { return c.name == "setRenderPipelineState"; });
    m_Device->InvalidateState();
    m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    EXPECT_EQ(std::count_if(e->calls.begin(), e->calls.end(),
                            [](const MetalEncoderCall& c) { return c.name == "setRenderPipelineState"; }),
              static_cast<long>(pipelineCalls + 1));
    EXPECT_FALSE(m_Device->IsDepthStencilDirty());
    EXPECT_FALSE(m_Device->IsRasterDirty());
}

TEST_F(MetalDeviceTest, ConstantRingCopiesBlocksForwardAndNeverReusesBusyPages)
{
    MetalConstantBuffer& ring = m_Device->GetConstantBuffer();
    StartFrame(1);
    MetalBuffer* page = ring.pages[ring.currentPage];
    ring.BeginBlock();
    ring.AddSection(1, 100);
    ring.AddSection(2, 20);
    ring.AlignBlock();
    EXPECT_EQ(ring.blockLength, 128);
    EXPECT_EQ(ring.sectionOffsets[2], 100);
    ring.SectionData(2)[0] = 0x5a;
    const int start = ring.blockStart;
    ring.Commit();
    EXPECT_EQ(ring.blockStart, start + 128);
    EXPECT_EQ(ring.SectionData(2)[0], 0x5a) << "the next block starts with the previous values";

    // A block that does not fit moves to the next page and is copied there.
    ring.blockStart = MetalConstantBuffer::kPageSize - 128;
    ring.SectionData(2)[0] = 0x77;
    ring.Commit();
    EXPECT_NE(ring.pages[ring.currentPage], page);
    EXPECT_EQ(ring.blockStart, 0);
    EXPECT_EQ(ring.SectionData(2)[0], 0x77);
    EXPECT_EQ(page->Contents()[MetalConstantBuffer::kPageSize - 128 + 100], 0x77) << "old blocks stay valid";

    // Frames 2..5 walk the four pages; the page of frame 1 is busy until frame 1 completes.
    MetalRetain(page);
    for (uint32_t frame = 2; frame <= 4; ++frame)
        ring.BeginFrame(frame);
    ring.BeginFrame(5);
    EXPECT_NE(ring.pages[ring.currentPage], page);
    MetalRelease(page);
    MetalFrameCompleted(8);
    MetalBuffer* reusable = ring.pages[(ring.currentPage + 1) % 4];
    ring.BeginFrame(9);
    EXPECT_EQ(ring.pages[ring.currentPage], reusable);
    EXPECT_EQ(ring.pages[ring.currentPage]->label.rfind("ConstBuffer_", 0), 0u);
}

TEST_F(MetalDeviceTest, FogRecordsAdvanceOnlyOnChangeAndWrap)
{
    GfxFogParams fog;
    fog.mode = 2;
    fog.density = 0.5f;
    fog.color[0] = 1.0f;
    m_Device->EnableFog(fog);
    const uint32_t first = m_Device->GetFogOffset();
    m_Device->EnableFog(fog);
    EXPECT_EQ(m_Device->GetFogOffset(), first);
    float params[4];
    std::memcpy(params, m_Device->GetFogBuffer()->Contents() + first, 16);
    EXPECT_NEAR(params[1], 0.5f / std::log(2.0f), 1e-5f);
    uint16_t red;
    std::memcpy(&red, m_Device->GetFogBuffer()->Contents() + first + 16, 2);
    EXPECT_EQ(red, 0x3c00);

    fog.mode = 1;
    fog.start = 10.0f;
    fog.end = 20.0f;
    m_Device->EnableFog(fog);
    EXPECT_EQ(m_Device->GetFogOffset(), first + 32);
    const float* builtin = m_Device->GetBuiltinParamValues().GetVector(kShaderVecFogParams);
    EXPECT_FLOAT_EQ(builtin[2], -0.1f);
    EXPECT_FLOAT_EQ(builtin[3], 2.0f);
    for (int i = 0; i < 1024; ++i)
    {
        fog.density = float(i + 1);
        m_Device->EnableFog(fog);
    }
    EXPECT_EQ(m_Device->GetFogOffset(), first + 32)
        << "1024 records later the offset wraps to the same record";
}

TEST_F(MetalDeviceTest, UploadsSkipLevelsConvertFormatsAndRefuseWhatMetalLacks)
{
    struct Case
    {
        int width;
        int height;
        int format;
        int mips;
        int skip;
        int expectWidth; // 0: no Metal texture
        int expectHeight;
        int expectLevels;
        int expectPixelFormat;
    };
    const Case cases[] = {
        {2048, 16, kTexFormatRGBA32, 5, 3, 1024, 8, 4, 70}, // skipping stops where an edge would drop below 8
        {8192, 8192, kTexFormatRGBA32, 1, 0, 1, 1, 1, 70},  // too large with no smaller level: 1 x 1
        {4, 4, kTexFormatRGB24, 1, 0, 4, 4, 1, 70},
        {8, 8, kTexFormatDXT1, 1, 0, 0, 0, 0, 0},
    };
    std::vector<uint8_t> data(2048 * 16 * 4 * 2, 0);
    data[0] = 10;
    data[1] = 20;
    data[2] = 30;
    TextureID id = 0x700;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        ++id;
        const int size = c.width * c.height > 2048 * 32 ? 16 : static_cast<int>(data.size());
        m_Device->UploadTexture2D(id, 2, data.data(), size, c.width, c.height, c.format, c.mips, 0, c.skip, 0,
                                  0);
        auto* texture = static_cast<MetalTexture*>(m_Device->GetNativeTexturePointer(id));
        if (c.expectWidth == 0)
        {
            EXPECT_EQ(texture, nullptr);
            EXPECT_TRUE(m_Device->UnregisterNativeTexture(id)) << "the record exists without a texture";
            continue;
        }
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->descriptor.width, c.expectWidth);
        EXPECT_EQ(texture->descriptor.height, c.expectHeight);
        EXPECT_EQ(texture->descriptor.mipmapLevelCount, c.expectLevels);
        EXPECT_EQ(texture->descriptor.pixelFormat, c.expectPixelFormat);
        EXPECT_EQ(texture->levelUploads.back(), 1) << "every remaining level is uploaded";
        m_Device->DeleteTexture(id);
        EXPECT_EQ(m_Device->GetNativeTexturePointer(id), nullptr);
    }
    // RGB24 becomes RGBA32 with opaque alpha.
    m_Device->UploadTexture2D(0x7ff, 2, data.data(), 48, 4, 4, kTexFormatRGB24, 1, 0, 0, 0, 1);
    auto* rgb = static_cast<MetalTexture*>(m_Device->GetNativeTexturePointer(0x7ff));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->descriptor.pixelFormat, 71) << "colour space 1 takes the sRGB format";
    EXPECT_EQ(std::vector<uint8_t>(rgb->bytes.begin(), rgb->bytes.begin() + 4),
              (std::vector<uint8_t>{10, 20, 30, 255}));
    const uint8_t patch[4] = {1, 2, 3, 4};
    m_Device->UploadTextureSubData2D(0x7ff, patch, 4, 0, 3, 3, 1, 1, kTexFormatRGBA32, 0);
    EXPECT_EQ(rgb->bytes[(3 * 4 + 3) * 4 + 3], 4);
    m_Device->UploadTextureSubData2D(0x7ff, patch, 3, 0, 0, 0, 1, 1, kTexFormatRGBA32, 0);
    EXPECT_EQ(rgb->bytes[0], 10) << "data shorter than the region is refused";
    m_Device->DeleteTexture(0x7ff);
    EXPECT_FALSE(m_Device->UnregisterNativeTexture(0x7ff));
}

TEST_F(MetalDeviceTest, CubeAnd3DUploadsFillEveryFaceAndLayer)
{
    // PVRTC 4-bit cube, edge 256, 9 levels: levels below 16 x 16 are dropped.
    const int faceSize = static_cast<int>(CalculateImageSizeForMips(256, 256, kTexFormatPVRTC_RGBA4, 9));
    std::vector<uint8_t> cube(static_cast<size_t>(faceSize) * 6, 0);
    m_Device->UploadTextureCube(0xa01, cube.data(), static_cast<int>(cube.size()), faceSize, 256,
                                kTexFormatPVRTC_RGBA4, 9, 0, 0);
    auto* texture = static_cast<MetalTexture*>(m_Device->GetNativeTexturePointer(0xa01));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->descriptor.textureType, kMetalTextureTypeCube);
    EXPECT_EQ(texture->descriptor.mipmapLevelCount, 5);
    EXPECT_EQ(texture->levelUploads, (std::vector<int>{6, 6, 6, 6, 6}));
    m_Device->UploadTextureCube(0xa02, cube.data(), faceSize * 5, faceSize, 256, kTexFormatPVRTC_RGBA4, 9, 0,
                                0);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(0xa02), nullptr) << "six faces must be there";

    std::vector<uint8_t> volume(4 * 4 * 4 * 4 + 2 * 2 * 2 * 4, 0);
    m_Device->UploadTexture3D(0xa03, volume.data(), static_cast<int>(volume.size()), 4, 4, 4,
                              kTexFormatRGBA32, 2, 0);
    auto* texture3D = static_cast<MetalTexture*>(m_Device->GetNativeTexturePointer(0xa03));
    ASSERT_NE(texture3D, nullptr);
    EXPECT_EQ(texture3D->descriptor.textureType, kMetalTextureType3D);
    EXPECT_EQ(texture3D->levelUploads, (std::vector<int>{4, 2}));

    m_Device->MetalCreatePlaceholderTexture(0xa04);
    m_Device->MetalCreatePlaceholderTexture(0xa05);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(0xa04), m_Device->GetNativeTexturePointer(0xa05));
    EXPECT_EQ(FindMetalTextureRecord(0xa04)->filter, 1);
    EXPECT_EQ(FindMetalTextureRecord(0xa04)->wrap, 1);
    for (TextureID id : {0xa01, 0xa03, 0xa04, 0xa05})
        m_Device->DeleteTexture(id);
}

TEST_F(MetalDeviceTest, TexturesBindOncePerUnitWithSharedSamplers)
{
    const uint8_t pixels[16 * 4] = {};
    m_Device->UploadTexture2D(0x801, 2, pixels, sizeof(pixels), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    m_Device->UploadTexture2D(0x802, 2, pixels, sizeof(pixels), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    m_Device->SetTextureParams(0x801, 2, 1, 1, 20, false, 0);
    m_Device->SetTextureParams(0x802, 2, 1, 1, 20, false, 0);
    StartFrame(1);
    MetalEnsureRenderPass();
    MetalRenderCommandEncoder* e = Encoder();
    m_Device->SetTexture(2, 0, 3, 0x801, 2, 0.0f);
    m_Device->SetTexture(2, 0, 3, 0x801, 2, 0.0f);
    m_Device->SetTexture(1, 1, 1, 0x802, 2, 0.0f);
    m_Device->SetTexture(2, 2, 2, 0x999, 2, 0.0f); // unknown: nothing
    EXPECT_EQ(CallNames(e), (std::vector<std::string>{"setViewport", "setScissorRect", "setFragmentTexture",
                                                      "setFragmentSamplerState", "setVertexTexture",
                                                      "setVertexSamplerState"}));
    EXPECT_EQ(FindCall(e, "setFragmentSamplerState")->args[0], 3.0);
    EXPECT_EQ(FindCall(e, "setFragmentSamplerState")->object, FindCall(e, "setVertexSamplerState")->object);
    auto* sampler = static_cast<const MetalSamplerState*>(FindCall(e, "setFragmentSamplerState")->object);
    EXPECT_EQ(sampler->label, "Sampler_flt1_wrap1");
    EXPECT_EQ(sampler->descriptor.maxAnisotropy, 16);
    EXPECT_EQ(sampler->descriptor.addressMode, 0);
    EXPECT_EQ(sampler->descriptor.mipFilter, 1);
    // After invalidation the same texture binds again.
    m_Device->InvalidateState();
    m_Device->SetTexture(2, 0, 3, 0x801, 2, 0.0f);
    EXPECT_EQ(FindCall(e, "setFragmentTexture", 1)->object, m_Device->GetNativeTexturePointer(0x801));
    m_Device->DeleteTexture(0x801);
    m_Device->DeleteTexture(0x802);
}

TEST(MetalTextureRecords, PagesHold255RecordsAndTakeFromTheLastUsedPageFirst)
{
    MetalTextureRecordPool pool;
    std::vector<MetalTextureRecord*> records;
    for (int i = 0; i < 256; ++i)
        records.push_back(pool.Allocate());
    EXPECT_EQ(pool.PageCount(), 2);
    EXPECT_EQ(pool.FreeCount(), 254);
    auto page = [](const MetalTextureRecord* record)
    { return reinterpret_cast<uintptr_t>(record) / MetalTextureRecordPool::kPageBytes; };
    EXPECT_EQ(page(records[0]), page(records[254]));
    EXPECT_NE(page(records[0]), page(records[255]));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(records[1]) - reinterpret_cast<uint8_t*>(records[0]), 16);

    records[10]->texture = reinterpret_cast<MetalTexture*>(records[10]);
    records[10]->filter = 2;
    pool.Free(records[10]);
    MetalTextureRecord* next = pool.Allocate();
    EXPECT_EQ(page(next), page(records[255])) << "the page used last has room";
    for (int i = 0; i < 253; ++i)
        pool.Allocate();
    MetalTextureRecord* reused = pool.Allocate();
    EXPECT_EQ(reused, records[10]) << "then the first page with a free record";
    EXPECT_EQ(reused->texture, nullptr);
    EXPECT_EQ(reused->SamplerKey(), 0u);
    EXPECT_EQ(pool.PageCount(), 2);
    EXPECT_EQ(pool.FreeCount(), 0);
    pool.Allocate();
    EXPECT_EQ(pool.PageCount(), 3);
}

TEST_F(MetalDeviceTest, UploadsRecordTheirMemoryUntilTheirTextureIsDeleted)
{
    std::vector<uint8_t> pixels(64 * 32 * 4 + 32 * 16 * 4, 0);
    m_Device->UploadTexture2D(0xB01, 2, pixels.data(), int(pixels.size()), 64, 32, kTexFormatRGBA32, 2, 0, 0,
                              0, 0);
    m_Device->UploadTextureCube(0xB02, pixels.data(), 6 * 1024, 1024, 16, kTexFormatRGBA32, 1, 0, 0);
    m_Device->UploadTexture3D(0xB03, pixels.data(), 256, 4, 4, 4, kTexFormatRGBA32, 1, 0);
    struct Case
    {
        TextureID id;
        size_t size;
    };
    const Case cases[] = {{0xB01, size_t(8192 * 1.33)}, {0xB02, 6 * 1024}, {0xB03, 4 * 64}};
    for (const Case& c : cases)
    {
        RegisteredAllocation registered;
        ASSERT_TRUE(FindRegisteredAllocation(m_Device->GetNativeTexturePointer(c.id), &registered)) << c.id;
        EXPECT_EQ(registered.size, c.size) << c.id;
        EXPECT_EQ(registered.owner, FindMetalTextureRecord(c.id));
    }
    // A second ID showing the same texture does not take its registration away.
    void* shared = m_Device->GetNativeTexturePointer(0xB01);
    m_Device->SetNativeTexture(0xB04, reinterpret_cast<intptr_t>(shared));
    m_Device->DeleteTexture(0xB04);
    RegisteredAllocation registered;
    EXPECT_TRUE(FindRegisteredAllocation(shared, &registered));
    for (const Case& c : cases)
    {
        void* texture = m_Device->GetNativeTexturePointer(c.id);
        m_Device->DeleteTexture(c.id);
        EXPECT_FALSE(FindRegisteredAllocation(texture, &registered)) << c.id;
    }
    EXPECT_FALSE(m_Device->UnregisterNativeTexture(0xB01));
}

TEST_F(MetalDeviceTest, CombinersTakeEachTexturesGenerationModeAsCreated)
{
    const int cubeName = FastPropertyName::Init("_MetalCubeTex");
    const int planeName = FastPropertyName::Init("_MetalPlaneTex");
    ShaderLab::PropertySheet defaults;
    defaults.GetOrCreateTexEnv(cubeName).texEnv->SetTexGenMode(4);
    ShaderLab::PropertySheet material;
    for (int name : {cubeName, planeName})
    {
        ShaderLab::TexEnv* slot = material.GetOrCreateTexEnv(name).texEnv;
        slot->m_Texture = 0xC01;
        slot->m_TexDim = kTexDim2D;
        slot->SetTexGenMode(name == cubeName ? 1 : 2);
    }
    ShaderLab::TextureStage stages[2];
    stages[0].m_TextureID = cubeName;
    stages[1].m_TextureID = planeName;
    TextureCombinersHandle* combiners = m_Device->CreateTextureCombiners(2, stages, &defaults, false, false);
    StartFrame(1);
    m_Device->SetTextureCombiners(combiners, &material);
    EXPECT_EQ(m_Device->GetTextureUnit(0).texGen, 4) << "the mode the defaults declared when created";
    EXPECT_EQ(m_Device->GetTextureUnit(1).texGen, 2) << "none declared then: the binding's own mode";
    m_Device->DeleteTextureCombiners(combiners);
}

TEST_F(MetalDeviceTest, TextureTransformsSetTexGenMasksAndProjection)
{
    float projective[16] = {1, 0, 0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_Device->SetActiveTextureUnitCount(2);
    m_Device->SetTextureTransform(0, 2, 3, false, projective);
    m_Device->SetTextureTransform(1, 3, 4, false, projective);
    EXPECT_TRUE(m_Device->GetTextureUnit(0).projective);
    EXPECT_FALSE(m_Device->GetTextureUnit(1).projective) << "only 2D textures are projective";
    EXPECT_TRUE(m_Device->IsPositionRequiredByTexGen(0));
    EXPECT_FALSE(m_Device->IsNormalRequiredByTexGen(0));
    EXPECT_TRUE(m_Device->IsNormalRequiredByTexGen(1));
    EXPECT_TRUE(m_Device->IsPositionRequiredByAnyTexGen());
    m_Device->SetTextureTransform(0, 2, 0, true, projective);
    EXPECT_FALSE(m_Device->IsPositionRequiredByAnyTexGen());
    EXPECT_EQ(m_Device->GetTextureUnit(0).matrix[3], 0.0f) << "identity flag keeps the identity matrix";
    m_Device->InvalidateState();
    EXPECT_FALSE(m_Device->IsNormalRequiredByAnyTexGen());
    EXPECT_EQ(m_Device->GetTextureUnit(1).texGen, 255);
}

TEST_F(MetalDeviceTest, CombinersActivateUnitsAndDrawsWriteTheirTextureMatrices)
{
    FastPropertyName::Init("_MetalTestProperty");
    const uint8_t pixels[16 * 4] = {};
    m_Device->UploadTexture2D(0x901, 2, pixels, sizeof(pixels), 4, 4, kTexFormatRGBA32, 1, 0, 0, 0, 0);
    ShaderLab::TextureStage stages[2];
    stages[1].m_ColorCombiner = 0x01030100; // vertex colour x previous
    TextureCombinersHandle* combiners = m_Device->CreateTextureCombiners(2, stages, nullptr, false, false);
    ShaderLab::TextureBinding bindings[2] = {};
    bindings[0].texture = 0x901;
    bindings[0].flags = 2 | 0x100; // 2D, no texgen, identity
    bindings[1].texture = 0x901;
    bindings[1].flags = 2 | (3 << 4); // eye-linear texgen
    std::memcpy(bindings[1].matrix,
                std::array<float, 16>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}.data(), 64);
    const float colors[2][4] = {{0.1f, 0.2f, 0.3f, 0.4f}, {1, 1, 1, 1}};
    StartFrame(1);
    MetalEnsureRenderPass();
    m_Device->SetTextureCombinersThreadable(combiners, bindings, colors);
    EXPECT_EQ(m_Device->GetTextureUnit(1).colorCombiner, 0x01030100);
    EXPECT_TRUE(m_Device->IsPositionRequiredByTexGen(1));
    EXPECT_EQ(FindCall(Encoder(), "setFragmentTexture", 1)->args[0], 1.0);
    // A draw without programs installs the fixed-function ones and writes the unit colours.
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    EXPECT_EQ(m_Device->GetBuiltinParamValues().GetVector(kShaderVecFFTextureEnvColor0)[2], 0.3f);

    // Programs reading the texture matrices: unit 1 (eye linear) gets its matrix x world-view.
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer("Globals", 128, 0);
    params.AddMatrixParam(0, 0, "glstate_matrix_texture0", 4, 4, cb, nullptr);
    params.AddMatrixParam(64, 0, "glstate_matrix_texture1", 4, 4, cb, nullptr);
    std::unique_ptr<GpuProgramMetal> vertex(CreateGpuProgramMetal(TranslatedVertexText()));
    std::unique_ptr<GpuProgramMetal> fragment(CreateGpuProgramMetal(TranslatedFragmentText()));
    GpuProgram* programs[kShaderTypeCount] = {nullptr, vertex.get(), fragment.get()};
    const GpuProgramParameters* paramSet[kShaderTypeCount] = {nullptr, &params, &params};
    const uint8_t* buffers[kShaderTypeCount] = {};
    m_Device->SetShadersThreadable(nullptr, programs, paramSet, buffers);
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
    m_Device->SetViewMatrix(view);
    uint8_t* section = m_Device->GetConstantBuffer().SectionData(1);
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    float unit0[16];
    float unit1[16];
    std::memcpy(unit0, section, 64);
    std::memcpy(unit1, section + 64, 64);
    EXPECT_EQ(unit0[0], 1.0f);
    EXPECT_EQ(unit1[0], 2.0f);
    EXPECT_EQ(unit1[14], 10.0f);
    m_Device->DeleteTextureCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
    m_Device->DeleteTexture(0x901);
}

TEST_F(MetalDeviceTest, RingRecordsGrowExactlyAndRenewOnlyWhileTheGpuMayRead)
{
    MetalRingBuffer ring[3];
    int32_t current = 0;
    MetalRingBuffer::BeginFrame(ring, current, 4, 0);
    EXPECT_EQ(current, 1);
    ASSERT_NE(ring[1].Reserve(100), nullptr);
    EXPECT_EQ(ring[1].capacity, 128u);
    ring[1].Advance(100);
    ring[1].Reserve(10);
    EXPECT_EQ(ring[1].capacity, 192u) << "a new buffer of exactly offset + rounded length";
    EXPECT_EQ(ring[1].writeOffset, 0u);
    // Held here, so that a renewed buffer cannot come back at the same address.
    MetalBuffer* first = ring[1].buffer;
    MetalRetain(first);
    MetalRingBuffer::BeginFrame(ring, current, 7, 4);
    ring[1].Reserve(64);
    EXPECT_EQ(ring[1].buffer, first) << "frame 4 completed: reused";
    MetalRingBuffer::BeginFrame(ring, current, 10, 6);
    ring[1].Reserve(64);
    EXPECT_NE(ring[1].buffer, first) << "frame 7 may still be read: renewed";
    MetalRelease(ring[1].buffer);
    MetalRelease(first);
}

TEST_F(MetalDeviceTest, DynamicChunksAndImmediateListsDrawThroughTheRings)
{
    StartFrame(1);
    DynamicVBO& dynamic = m_Device->GetDynamicVBO();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(1 | 4, 4, 6, 1, &vertices, &indices));
    EXPECT_EQ(indices, nullptr) << "a strip reserves no index space";
    dynamic.ReleaseChunk(4, 0);
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    channels.Bind(kShaderChannelColor, 2);
    dynamic.DrawChunk(channels);
    const MetalEncoderCall* draw = FindCall(Encoder(), "drawPrimitives");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args, (std::vector<double>{4.0, 0.0, 4.0}));
    const MetalVertexDescriptor* descriptor =
        m_Metal->pipelineDescriptors.back().vertexDescriptor != nullptr
            ? static_cast<const MetalVertexDescriptor*>(m_Metal->pipelineDescriptors.back().vertexDescriptor)
            : nullptr;
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->attributes[1].format, 9) << "colour reads four normalized bytes";
    EXPECT_EQ(descriptor->layouts[1].stride, 16);

    // Triangles flush at a multiple of 3 once 2044 vertices are listed; quads at a multiple of 4.
    struct Case
    {
        int primitive;
        int vertices;
        const char* call;
        double count;
    };
    const Case cases[] = {{0, 2047, "drawPrimitives", 2046.0},
                          {2, 2045, "drawIndexedPrimitives", 2044.0 / 4 * 6}};
    for (const Case& c : cases)
    {
        const size_t before = Encoder()->calls.size();
        m_Device->ImmediateBegin(c.primitive);
        m_Device->ImmediateColor(1, 0, 0, 1);
        for (int i = 0; i < c.vertices; ++i)
            m_Device->ImmediateVertex(float(i), 0, 0);
        EXPECT_EQ(m_Device->GetImmediateVertexCount(), 1u);
        const MetalEncoderCall* flush = nullptr;
        for (size_t i = before; i < Encoder()->calls.size(); ++i)
            if (Encoder()->calls[i].name == c.call)
                flush = &Encoder()->calls[i];
        ASSERT_NE(flush, nullptr) << c.primitive;
        EXPECT_EQ(c.primitive == 0 ? flush->args[2] : flush->args[1], c.count);
        m_Device->ImmediateEnd();
        EXPECT_EQ(m_Device->GetImmediateVertexCount(), 0u);
    }
}

TEST_F(MetalDeviceTest, LayoutChannelsWithoutDataReadTheDefaultAttribute)
{
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    channels.Bind(kShaderChannelNormal, 3);
    ChannelInfo layout[kShaderChannelCount];
    layout[kShaderChannelVertex] = {0, 0, 0, 3};
    layout[kShaderChannelNormal] = {0, 12, 0, 0}; // dimension 0: absent
    const MetalVertexDescriptorRecord* record = m_Device->GetLayoutDescriptor(channels, layout, 12);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->readsDefaults);
    EXPECT_EQ(record->descriptor->attributes[0].format, 30);
    EXPECT_EQ(record->descriptor->attributes[0].bufferIndex, 1);
    EXPECT_EQ(record->descriptor->attributes[1].format, 31);
    EXPECT_EQ(record->descriptor->attributes[1].bufferIndex, 5);
    EXPECT_EQ(record->descriptor->layouts[1].stride, 12);
    EXPECT_EQ(record->descriptor->layouts[5].stepFunction, 0);
    EXPECT_EQ(m_Device->GetLayoutDescriptor(channels, layout, 12), record);
}

TEST_F(MetalDeviceTest, MeshBuffersReuseExactSizesAndExpandQuadsIntoScratch)
{
    VBO* vbo = m_Device->CreateVBO();
    std::vector<uint8_t> positions(40 * 12, 0);
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    data.streams[0] = {1u, 0u, 12};
    data.buffer = positions.data();
    data.vertexCount = 40;
    VertexStreamData mapped;
    EXPECT_FALSE(vbo->MapVertexStream(mapped, 0)) << "no buffer yet";
    vbo->UpdateVertexData(data);
    auto* metal = static_cast<MetalVBO*>(vbo);
    MetalBuffer* stream0 = metal->StreamBuffer(0);
    ASSERT_NE(stream0, nullptr);
    positions[0] = 7;
    vbo->UpdateVertexData(data);
    EXPECT_EQ(metal->StreamBuffer(0), stream0) << "same size: overwritten in place";
    EXPECT_EQ(stream0->Contents()[0], 7);
    ASSERT_TRUE(vbo->MapVertexStream(mapped, 0));
    EXPECT_EQ(mapped.buffer, stream0->Contents());
    EXPECT_EQ(mapped.vertexCount, 40);
    EXPECT_FALSE(vbo->MapVertexStream(mapped, 1));

    std::vector<uint16_t> quads(40);
    for (int i = 0; i < 40; ++i)
        quads[i] = static_cast<uint16_t>(i);
    vbo->UpdateIndexData({quads.data(), 40, 0});
    EXPECT_EQ(vbo->GetRuntimeMemorySize(), 80 + 12 * 40);
    StartFrame(1);
    VertexChannelMap channels;
    channels.Bind(kShaderChannelVertex, 1);
    vbo->DrawVBO(channels, 0, 40, 2, 0, 40);
    const MetalEncoderCall* draw = FindCall(Encoder(), "drawIndexedPrimitives");
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->args[0], 3.0);
    EXPECT_EQ(draw->args[1], 60.0) << "10 quads give 60 indices";
    const auto* scratch = static_cast<const MetalBuffer*>(draw->object);
    uint16_t expanded[6];
    std::memcpy(expanded, scratch->bytes.data() + static_cast<size_t>(draw->args[2]) + 6 * 2,
                sizeof(expanded));
    EXPECT_EQ(std::vector<uint16_t>(expanded, expanded + 6), (std::vector<uint16_t>{4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(FindCall(Encoder(), "setVertexBuffer")->object, stream0);

    vbo->DrawVBO(channels, 2, 3, 0, 0, 40);
    EXPECT_EQ(FindCall(Encoder(), "drawIndexedPrimitives", 1)->args, (std::vector<double>{3.0, 3.0, 2.0}));
    vbo->DrawVBO(channels, 70, 10, 0, 0, 40);
    EXPECT_EQ(FindCall(Encoder(), "drawIndexedPrimitives", 2), nullptr)
        << "a range past the indices is skipped";
    vbo->UpdateIndexData({nullptr, 0, 0});
    vbo->DrawVBO(channels, 0, 3, 0, 0, 40);
    EXPECT_EQ(FindCall(Encoder(), "drawIndexedPrimitives", 2), nullptr);
    m_Device->DeleteVBO(vbo);
}

TEST(MetalDeviceStartup, MakesTheMetalDeviceOnlyWithAShellDevice)
{
    const int live = MetalLiveObjectCount();
    for (bool withDevice : {true, false})
    {
        SCOPED_TRACE(withDevice);
        MetalDevice* device = withDevice ? new MetalDevice() : nullptr;
        GetMetalShell() = MetalShell();
        GetMetalShell().device = device;
        RegisterMetalDeviceStartup();
        EXPECT_EQ(StartupDriver::Run(StartupLevel::Graphics), withDevice);
        EXPECT_EQ(IsGfxDevicePresent(), withDevice);
        if (withDevice)
        {
            EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererMetal);
            EXPECT_EQ(GetSelectedRenderingAPI(), 4);
            // Metal program texts make Metal programs while the device runs.
            GpuProgramCreationOutput output;
            std::unique_ptr<GpuProgram> program(CreateGpuProgramFromText(TranslatedVertexText(), output));
            EXPECT_NE(dynamic_cast<GpuProgramMetal*>(program.get()), nullptr);
        }
        StartupDriver::Shutdown();
        EXPECT_FALSE(HasGpuProgramFactory(kGpuProgramMetal));
        // The area's state ended with the run, and with it its reference to the shell's device.
        EXPECT_FALSE(HasMetalModuleState());
        MetalRelease(device);
        GetMetalShell() = MetalShell();
    }
    EXPECT_EQ(MetalLiveObjectCount(), live);
}

// What one run of the Metal area keeps (registered textures, the clear quad) ends with its
// clean-up: the next run finds neither, and the textures the map still held are released.
TEST(MetalArea, StartingAgainFindsNothingOfTheFirstRun)
{
    const int live = MetalLiveObjectCount();
    MetalDevice* metal = new MetalDevice();
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        GfxDeviceAreaScope area(&RegisterMetalStateStartup);
        EXPECT_EQ(FindMetalTexture(42), nullptr);
        EXPECT_FALSE(HasMetalClearQuadFunction());
        MetalTextureDescriptor desc;
        desc.pixelFormat = MetalPixelFormatForTexture(kTexFormatRGBA32, false);
        MetalTexture* texture = metal->NewTexture(desc);
        ASSERT_NE(texture, nullptr);
        RegisterMetalTexture(42, texture);
        MetalRelease(texture);
        EXPECT_NE(FindMetalTexture(42), nullptr);
        SetMetalClearQuadFunction([](int, const float*, float, int) {});
        EXPECT_TRUE(HasMetalClearQuadFunction());
    }
    EXPECT_FALSE(HasMetalClearQuadFunction());
    MetalRelease(metal);
    EXPECT_EQ(MetalLiveObjectCount(), live);
}

TEST(MetalConstantValues, WritesEachConstantType)
{
    const float source[2] = {-2.75f, 0.5f};
    struct Case
    {
        int type;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {1, {0xfe, 0xff, 0xff, 0xff, 0, 0, 0, 0}},
        {2, {1, 1}},
        {3, {0x80, 0xc1, 0x00, 0x38}},
        {4, {0xfe, 0xff, 0, 0}},
    };
    for (const Case& c : cases)
    {
        uint8_t out[8] = {};
        WriteMetalConstantValue(out, c.type, 2, source);
        EXPECT_EQ(std::vector<uint8_t>(out, out + c.expected.size()), c.expected) << c.type;
    }
    float copied[2];
    WriteMetalConstantValue(reinterpret_cast<uint8_t*>(copied), 0, 2, source);
    EXPECT_EQ(copied[0], -2.75f);

    // Integers take the nearer end of their range, and a value that is not a number 0.
    const float wide[3] = {3e9f, -1e6f, std::numeric_limits<float>::quiet_NaN()};
    int32_t ints[3] = {1, 1, 1};
    WriteMetalConstantValue(reinterpret_cast<uint8_t*>(ints), 1, 3, wide);
    EXPECT_EQ(std::vector<int32_t>(ints, ints + 3), (std::vector<int32_t>{INT32_MAX, -1000000, 0}));
    int16_t shorts[3] = {1, 1, 1};
    WriteMetalConstantValue(reinterpret_cast<uint8_t*>(shorts), 4, 3, wide);
    EXPECT_EQ(std::vector<int16_t>(shorts, shorts + 3), (std::vector<int16_t>{INT16_MAX, INT16_MIN, 0}));
}

TEST_F(MetalDeviceTest, ProgramsGetSectionsAndDrawsWriteTheMvp)
{
    FastPropertyName::Init("_MetalTestProperty");
    GpuProgramParameters vertexParams;
    const int cb = vertexParams.AddConstantBuffer("Globals", 128, 0);
    vertexParams.AddMatrixParam(64, 0, "glstate_matrix_mvp", 4, 4, cb, nullptr);
    vertexParams.AddVectorParam(0, 3, 4, "_MetalTint", cb, nullptr);
    vertexParams.AddVectorParam(8, 1, 2, "_MetalCount", cb, nullptr);
    vertexParams.MakeReady();
    std::unique_ptr<GpuProgramMetal> vertex(CreateGpuProgramMetal(TranslatedVertexText()));
    std::unique_ptr<GpuProgramMetal> fragment(CreateGpuProgramMetal(TranslatedFragmentText()));
    GpuProgramParameters fragmentParams;
    fragmentParams.AddConstantBuffer("Globals", 16, 0);
    GpuProgram* programs[kShaderTypeCount] = {nullptr, vertex.get(), fragment.get()};
    const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, &vertexParams, &fragmentParams};
    const uint8_t* buffers[kShaderTypeCount] = {};
    StartFrame(1);
    m_Device->SetShadersThreadable(nullptr, programs, params, buffers);
    EXPECT_TRUE(m_Device->IsShaderActive(1));
    MetalConstantBuffer& ring = m_Device->GetConstantBuffer();
    EXPECT_EQ(ring.sectionOffsets[2], 128);
    EXPECT_EQ(ring.blockLength, 192);

    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 2, 0};
    m_Device->SetProjectionMatrix(projection);
    // Depth goes from -w..w to 0..w: z' = (z + w) / 2.
    EXPECT_FLOAT_EQ(m_Device->GetDeviceProjectionMatrix()[10], 1.0f);
    EXPECT_FLOAT_EQ(m_Device->GetDeviceProjectionMatrix()[14], 1.0f);
    GfxFogParams fog;
    fog.mode = 1;
    fog.start = 1.0f;
    fog.end = 2.0f;
    m_Device->EnableFog(fog);
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
    m_Device->SetWorldMatrix(world);
    // Per-renderer values: a four-component tint as halves, a single count as ints (rest zero).
    const MaterialPropertyEntry entries[2] = {{FastPropertyName::Init("_MetalTint"), 1, 4, 0},
                                              {FastPropertyName::Init("_MetalCount"), 1, 1, 4}};
    const float values[5] = {1.0f, 0.5f, 0.0f, 2.0f, 7.9f};
    m_Device->SetMaterialProperties({entries, 2, values, 5});
    const int blockStart = ring.blockStart;
    uint8_t* section = ring.SectionData(1);
    std::memset(section + 8, 0xff, 8);
    ASSERT_TRUE(m_Device->PrepareDraw(&m_VertexDescriptorRecord, nullptr));
    const uint8_t tint[8] = {0x00, 0x3c, 0x00, 0x38, 0x00, 0x00, 0x00, 0x40};
    EXPECT_EQ(std::memcmp(section, tint, 8), 0);
    int32_t count[2];
    std::memcpy(count, section + 8, 8);
    EXPECT_EQ(count[0], 7);
    EXPECT_EQ(count[1], 0);
    EXPECT_EQ(m_Device->GetMaterialPropertyEntries().size(), 0u) << "pending values are used once";
    float mvp[16];
    std::memcpy(mvp, section + 64, 64);
    EXPECT_FLOAT_EQ(mvp[12], 3.0f);
    EXPECT_FLOAT_EQ(mvp[14], 1.0f);
    // The shader's own vertex program with fog on: the pipeline takes the linear-fog variants
    // and the fog record is bound for both stages.
    ASSERT_EQ(m_Metal->pipelineDescriptors.size(), 1u);
    EXPECT_NE(m_Device->GetCurrentPipelineState(), nullptr);
    EXPECT_EQ(m_Metal->pipelineDescriptors[0].vertexFunction, vertex->GetVariant(1));
    EXPECT_EQ(m_Metal->pipelineDescriptors[0].fragmentFunction, fragment->GetVariant(1));
    EXPECT_NE(vertex->GetVariant(1), vertex->GetVariant(0));
    const MetalEncoderCall* fogVertex = FindCall(Encoder(), "setVertexBuffer", 1);
    ASSERT_NE(fogVertex, nullptr);
    EXPECT_EQ(fogVertex->args, (std::vector<double>{6.0, double(m_Device->GetFogOffset())}));
    EXPECT_EQ(FindCall(Encoder(), "setFragmentBuffer", 1)->args,
              (std::vector<double>{1.0, double(m_Device->GetFogOffset() + 16)}));
    const MetalEncoderCall* bind = FindCall(Encoder(), "setFragmentBuffer");
    ASSERT_NE(bind, nullptr);
    EXPECT_EQ(bind->args[1], double(blockStart + 128));
    EXPECT_EQ(ring.blockStart, blockStart + 192);
}
} // namespace
