#include "Runtime/Camera/RenderLoops/RenderTargetClear.h"

#include "Runtime/Camera/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

namespace Zemra
{
namespace
{
// One pass for each combination of the three clear flags.
constexpr int kClearShaderPassCount = 8;

void DrawMetalClearQuad(int clearFlags, const float color[4], float, int)
{
    ClearWithShaderPass(clearFlags, color);
}
} // namespace

void ClearRenderTarget(int clearFlags, const float color[4], float depth, int stencil)
{
    GfxDevice& device = GetGfxDevice();
    int viewport[4];
    device.GetViewport(viewport);
    const bool wholeTarget = viewport[0] == 0 && viewport[1] == 0 &&
                             viewport[2] == device.GetActiveRenderTargetWidth() &&
                             viewport[3] == device.GetActiveRenderTargetHeight();
    if (GetGraphicsCaps().clearServesPartialViewport || wholeTarget)
        device.Clear(clearFlags, color, depth, stencil);
    else
        ClearWithShaderPass(clearFlags, color);
}

void ClearWithShaderPass(int clearFlags, const float color[4])
{
    ShaderLab::RuntimeShader* shader = ShaderLab::GetClearShader();
    ShaderLab::RuntimeSubShader* subShader = shader ? shader->GetActiveSubShader() : nullptr;
    if (subShader == nullptr || static_cast<int>(subShader->m_Passes.size()) != kClearShaderPassCount)
        return;
    if (subShader->GetPass(clearFlags & 7)->ApplyPass(0, shader->m_DefaultProperties, 0) == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const DeviceMatricesState savedMatrices;
    LoadFullScreenOrthoMatrix();
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(color[0], color[1], color[2], color[3]);
    device.ImmediateVertex(0, 0, -100);
    device.ImmediateVertex(0, 1, -100);
    device.ImmediateVertex(1, 1, -100);
    device.ImmediateVertex(1, 0, -100);
    device.ImmediateEnd();
}

void InstallMetalClearQuad()
{
    SetMetalClearQuadFunction(&DrawMetalClearQuad);
}

void RemoveMetalClearQuad()
{
    SetMetalClearQuadFunction(nullptr);
}
} // namespace Zemra
