#pragma once
// The graphics device where no real one exists (a headless player, start-up without a
// selected rendering interface): every operation is accepted and does nothing; state
// objects, surfaces and combiners are opaque handles owned by the device; buffers keep
// their data on the CPU; frames begin and end; the device is always valid.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstring>
#include <memory>
#include <vector>

class NullGfxDevice : public GfxDevice
{
public:
    NullGfxDevice();
    ~NullGfxDevice() override;

    void InvalidateState() override {}
    void Clear(int, const float[4], float, int) override {}
    DeviceBlendState* CreateBlendState(const BlendDescriptor&) override
    {
        return static_cast<DeviceBlendState*>(NewHandle());
    }
    DeviceDepthState* CreateDepthState(const DepthDescriptor&) override
    {
        return static_cast<DeviceDepthState*>(NewHandle());
    }
    DeviceStencilState* CreateStencilState(const StencilDescriptor&) override
    {
        return static_cast<DeviceStencilState*>(NewHandle());
    }
    DeviceRasterState* CreateRasterState(const RasterDescriptor&) override
    {
        return static_cast<DeviceRasterState*>(NewHandle());
    }
    void SetBlendState(const DeviceBlendState*, float) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    [[nodiscard]] bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool) override {}
    void SetWireframe(bool wire) override { m_Wireframe = wire; }
    [[nodiscard]] bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const float matrix[16]) override { std::memcpy(m_World, matrix, sizeof(m_World)); }
    void SetViewMatrix(const float matrix[16]) override { std::memcpy(m_View, matrix, sizeof(m_View)); }
    void SetProjectionMatrix(const float matrix[16]) override
    {
        std::memcpy(m_Projection, matrix, sizeof(m_Projection));
    }
    void GetModelViewMatrix(float out[16]) const override;
    const float* GetWorldMatrix() const override { return m_World; }
    const float* GetViewMatrix() const override { return m_View; }
    const float* GetProjectionMatrix() const override { return m_Projection; }
    const float* GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetWorldTransformType(int, bool) override {}
    void SetFFLighting(bool, bool, int) override {}
    void SetMaterial(const float[4], const float[4], const float[4], const float[4], float) override {}
    void SetColor(const float[4]) override {}
    void SetViewport(int x, int y, int width, int height) override
    {
        m_Viewport[0] = x;
        m_Viewport[1] = y;
        m_Viewport[2] = width;
        m_Viewport[3] = height;
    }
    void GetViewport(int out[4]) const override { std::memcpy(out, m_Viewport, sizeof(m_Viewport)); }
    void SetScissorRect(int x, int y, int width, int height) override
    {
        m_Scissor[0] = x;
        m_Scissor[1] = y;
        m_Scissor[2] = width;
        m_Scissor[3] = height;
        m_ScissorEnabled = true;
    }
    void DisableScissor() override { m_ScissorEnabled = false; }
    [[nodiscard]] bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    void GetScissorRect(int out[4]) const override { std::memcpy(out, m_Scissor, sizeof(m_Scissor)); }
    TextureCombinersHandle* CreateTextureCombiners(int, const ShaderLab::TextureStage*,
                                                   const ShaderLab::PropertySheet*, bool, bool) override
    {
        return static_cast<TextureCombinersHandle*>(NewHandle());
    }
    void DeleteTextureCombiners(TextureCombinersHandle*& combiners) override { combiners = nullptr; }
    void SetTextureCombiners(TextureCombinersHandle*, const ShaderLab::PropertySheet*) override {}
    void SetTexture(int, int, int, TextureID, int, float) override {}
    void SetTextureParams(TextureID, int, int, int, int, bool, int) override {}
    void SetTextureTransform(int, int, int, bool, const float[16]) override {}
    void SetTextureName(TextureID, const char*) override {}
    void SetShadersMainThread(ShaderLab::SubProgram* [kShaderTypeCount],
                              const ShaderLab::PropertySheet*) override
    {
    }
    [[nodiscard]] bool IsShaderActive(int) const override { return false; }
    // Owns what the shader system hands back, as every device does.
    void DestroySubProgram(ShaderLab::SubProgram* subprogram) override;
    void DisableLights(int) override {}
    void SetLight(int, const GfxVertexLight&) override {}
    void SetAmbient(const float[4]) override {}
    void EnableFog(const GfxFogParams&) override {}
    void DisableFog() override {}
    VBO* CreateVBO() override;
    void DeleteVBO(VBO* vbo) override;
    DynamicVBO& GetDynamicVBO() override;
    GPUSkinningInfo* CreateGPUSkinningInfo() override { return nullptr; }
    void DeleteGPUSkinningInfo(GPUSkinningInfo*) override {}
    void SkinOnGPU(GPUSkinningInfo*, bool) override {}
    void UpdateSkinSourceData(GPUSkinningInfo*, const void*, const void*, bool) override {}
    void UpdateSkinBonePoses(GPUSkinningInfo*, int, const float*) override {}
    RenderSurfaceBase* CreateRenderColorSurface(TextureID, int, int, int, int, int, int, int) override
    {
        return static_cast<RenderSurfaceBase*>(NewHandle());
    }
    RenderSurfaceBase* CreateRenderDepthSurface(TextureID, int, int, int, int, int, int) override
    {
        return static_cast<RenderSurfaceBase*>(NewHandle());
    }
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override { surface = nullptr; }
    void SetRenderTargets(int count, RenderSurfaceBase** colors, RenderSurfaceBase* depth, int, int) override
    {
        m_ActiveColor = count > 0 ? colors[0] : nullptr;
        m_ActiveDepth = depth;
    }
    void ResolveColorSurface(RenderSurfaceBase*, RenderSurfaceBase*) override {}
    void DiscardContents(RenderSurfaceBase*&) override {}
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) override
    {
        return index == 0 ? m_ActiveColor : nullptr;
    }
    RenderSurfaceBase* GetActiveRenderDepthSurface() override { return m_ActiveDepth; }
    void UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, int, int, int, int) override
    {
    }
    void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int, int) override {}
    void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, int, int) override {}
    void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, int) override {}
    void DeleteTexture(TextureID) override {}
    [[nodiscard]] bool IsPresentDeferred() override { return false; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override { m_InsideFrame = false; }
    void PresentBackBuffer() override {}
    [[nodiscard]] bool IsValidState() override { return true; }
    void FinishRendering() override {}
    void ImmediateVertex(float, float, float) override {}
    void ImmediateNormal(float, float, float) override {}
    void ImmediateColor(float, float, float, float) override {}
    void ImmediateTexCoordAll(float, float, float) override {}
    void ImmediateTexCoord(int, float, float, float) override {}
    void ImmediateBegin(int) override {}
    void ImmediateEnd() override {}
    [[nodiscard]] bool CaptureScreenshot(int, int, int, int, uint8_t*) override { return false; }
    [[nodiscard]] bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceBase*, RenderSurfaceBase*, int, int, int, int) override {}
    void BeforeDrawCall(bool) override {}
    [[nodiscard]] bool IsPositionRequiredByTexGen(int) const override { return false; }
    [[nodiscard]] bool IsNormalRequiredByTexGen(int) const override { return false; }
    [[nodiscard]] bool IsPositionRequiredByAnyTexGen() const override { return false; }
    [[nodiscard]] bool IsNormalRequiredByAnyTexGen() const override { return false; }
    void ReleaseResources() override {}

private:
    void* NewHandle();

    std::vector<std::unique_ptr<int>> m_Handles;
    std::unique_ptr<DynamicVBO> m_DynamicVBO;
    float m_World[16];
    float m_View[16];
    float m_Projection[16];
    int m_Viewport[4] = {0, 0, 0, 0};
    int m_Scissor[4] = {0, 0, 0, 0};
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    RenderSurfaceBase* m_ActiveColor = nullptr;
    RenderSurfaceBase* m_ActiveDepth = nullptr;
};
