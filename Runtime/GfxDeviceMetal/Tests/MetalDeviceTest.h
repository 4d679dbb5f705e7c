#pragma once
// The Metal device over the stand-in objects for one test: a shell device and queue, a
// 64 x 32 back buffer, and a check at the end that the test left no Metal object alive.

#include "Runtime/GfxDeviceMetal/FixedFunctionMetal.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/GfxDeviceMetal/GpuProgramMetal.h"
#include "testing/gfx-recording-device/GfxDeviceAreaScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace MetalTesting
{
inline MetalRenderSurface* MakeBackBufferSurface(MetalDevice* device, bool color, int format,
                                                 int stencilFormat)
{
    MetalRenderSurface* surface = AllocMetalRenderSurface(color, 64, 32, 1, true);
    MetalTextureDescriptor desc;
    desc.width = 64;
    desc.height = 32;
    desc.pixelFormat = format;
    surface->mainTexture = device->NewTexture(desc);
    if (stencilFormat != 0)
    {
        desc.pixelFormat = stencilFormat;
        surface->secondTexture = device->NewTexture(desc);
    }
    return surface;
}

inline std::vector<std::string> CallNames(const MetalRenderCommandEncoder* encoder)
{
    std::vector<std::string> names;
    for (const MetalEncoderCall& call : encoder->calls)
        names.push_back(call.name);
    return names;
}

inline const MetalEncoderCall* FindCall(const MetalRenderCommandEncoder* encoder, const char* name,
                                        int nth = 0)
{
    for (const MetalEncoderCall& call : encoder->calls)
    {
        if (call.name == name && nth-- == 0)
            return &call;
    }
    return nullptr;
}

// Program texts in the shader translator's conventions: a vertex program that writes
// gl_Position (or, with `position` false, only a colour) and a fragment program.
inline std::string TranslatedVertexText(bool position = true)
{
    return std::string("metal_vs\n"
                       "#include <metal_stdlib>\n"
                       "using namespace metal;\n"
                       "struct xlatMtlShaderInput {\n"
                       "  float4 _glesVertex [[attribute(0)]];\n"
                       "};\n"
                       "struct xlatMtlShaderOutput {\n") +
           (position ? "  float4 gl_Position [[position]];\n" : "  float4 xlv_COLOR;\n") +
           "};\n"
           "struct xlatMtlShaderUniform {\n"
           "  float4x4 glstate_matrix_mvp;\n"
           "};\n"
           "vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
           "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
           "{\n"
           "  xlatMtlShaderOutput _mtl_o;\n" +
           (position ? "  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex);\n"
                     : "  _mtl_o.xlv_COLOR = _mtl_i._glesVertex;\n") +
           "  return _mtl_o;\n"
           "}\n";
}

inline std::string TranslatedFragmentText()
{
    return "metal_fs\n"
           "#include <metal_stdlib>\n"
           "using namespace metal;\n"
           "struct xlatMtlShaderInput {\n"
           "  float4 xlv_COLOR;\n"
           "};\n"
           "struct xlatMtlShaderOutput {\n"
           "  half4 _glesFragData_0 [[color(0)]];\n"
           "};\n"
           "struct xlatMtlShaderUniform {\n"
           "  half4 _Color;\n"
           "};\n"
           "fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], "
           "constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])\n"
           "{\n"
           "  xlatMtlShaderOutput _mtl_o;\n"
           "  _mtl_o._glesFragData_0 = _mtl_u._Color;\n"
           "  return _mtl_o;\n"
           "}\n";
}

class MetalDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_LiveBefore = MetalLiveObjectCount();
        m_Metal = new MetalDevice();
        m_Queue = new MetalCommandQueue();
        MetalShell& shell = GetMetalShell();
        shell = MetalShell();
        shell.device = m_Metal;
        shell.queue = m_Queue;
        shell.width = 64;
        shell.height = 32;
        m_Device.reset(static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal()));
        ASSERT_NE(m_Device, nullptr);
        m_Color = MakeBackBufferSurface(m_Metal, true, 80, 0);
        m_Depth = MakeBackBufferSurface(m_Metal, false, 252, 253);
    }

    void TearDown() override
    {
        MetalEndRenderPass();
        MetalRelease(MetalTakeFrameCommandBuffer());
        m_Device.reset();
        MetalModuleState& state = GetMetalModuleState();
        state.targets = MetalRenderTargets();
        state.passState = 0;
        for (MetalRenderSurface* surface : {&state.backBufferColor, &state.backBufferDepth})
        {
            MetalRelease(surface->mainTexture);
            MetalRelease(surface->secondTexture);
            surface->mainTexture = surface->secondTexture = nullptr;
        }
        MetalRelease(state.device);
        state.device = nullptr;
        DestroyMetalRenderSurface(m_Color);
        DestroyMetalRenderSurface(m_Depth);
        MetalRelease(m_Queue);
        MetalRelease(m_Metal);
        GetMetalShell() = MetalShell();
        m_DeviceArea.reset();
        EXPECT_EQ(MetalLiveObjectCount(), m_LiveBefore) << "Metal objects leaked";
    }

    MetalRenderCommandEncoder* Encoder() { return GetMetalModuleState().encoder; }

    // Starts frame n on the back buffer and returns the frame's command buffer.
    MetalCommandBuffer* StartFrame(uint32_t n)
    {
        MetalStartFrame(m_Color, m_Depth, n);
        m_Device->BeginFrame();
        return GetMetalModuleState().frameCommandBuffer;
    }

    // The encoder as it stood when the pass closed (kept by the command buffer).
    static const MetalRenderCommandEncoder* LastEncoder(MetalCommandBuffer* buffer)
    {
        for (auto it = buffer->encoders.rbegin(); it != buffer->encoders.rend(); ++it)
        {
            if (auto* e = dynamic_cast<MetalRenderCommandEncoder*>(*it))
                return e;
        }
        return nullptr;
    }

    // The device areas' states (caps and texture IDs; the Metal state) for the test's device,
    // ended before the leak count.
    std::optional<GfxDeviceAreaScope> m_DeviceArea{std::in_place, &RegisterMetalStateStartup};
    int m_LiveBefore = 0;
    MetalDevice* m_Metal = nullptr;
    MetalCommandQueue* m_Queue = nullptr;
    std::unique_ptr<GfxDeviceMetal> m_Device;
    MetalRenderSurface* m_Color = nullptr;
    MetalRenderSurface* m_Depth = nullptr;
    // Stands for a vertex-descriptor record (PrepareDraw reads only its first field).
    const MetalVertexDescriptorRecord m_VertexDescriptorRecord = {};
};
} // namespace MetalTesting
