#pragma once
// A texture the device renders into: the target of cameras with a target texture, shadow
// maps, image filters and grab passes. It holds the description of the surfaces it needs
// and, once created, the device's colour, resolve and depth surfaces; its pixels never
// exist on the CPU. Created lazily when first bound, released and re-created at any time
// (device reset). Every render texture that has been awoken is kept in one global list.
// Also the binding of render targets (a render texture or the back buffer). Main thread only.

#include "Runtime/Graphics/Texture.h"
#include "base/Utilities/Expected.h"

#include <cstdint>

struct RenderSurfaceBase;
namespace ShaderLab
{
class TexEnv;
}

// Render-texture formats: numbered apart from the texture formats.
enum RenderTextureFormat
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatDefaultHDR = 9,
    kRTFormatRGHalf = 13,
    kRTFormatRHalf = 15,
    kRTFormatCount = 21,
};

// Bytes per pixel of a render-texture format; 0 for numbers outside the table.
int GetBytesPerPixelOfRenderTextureFormat(int format);

class RenderTexture : public Texture
{
    ZEMRA_DECLARE_OBJECT(RenderTexture, RenderTexture, Texture, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    RenderTexture(MemoryLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;

    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;
    // Anti-aliasing samples times the memory estimate of the current description.
    int32_t RuntimeMemorySize() const override;

    int GetDimension() const override { return m_Dimension; }
    [[nodiscard]] bool ExtractImage(ImageReference*, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    [[nodiscard]] bool HasMipMap() const override { return m_MipMap; }
    int GetGLMipmapCount() const override { return 1; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Description setters: accepted only while the texture is not created (else an error
    // is logged and nothing changes).
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int format);
    void SetColorFormat(int format);
    void SetMipMap(bool mipMap);
    void SetSRGBReadWrite(bool sRGB);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetGenerateMips(bool generate) { m_GenerateMips = generate; }
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    void SetDepthSurfaceFlag(bool flag) { m_DepthSurfaceFlag = flag; }
    void SetDiscardHint(bool hint) { m_DiscardHint = hint; }
    void SetFlipWhenTarget(bool flip) { m_FlipWhenTarget = flip; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    [[nodiscard]] bool GetMipMap() const { return m_MipMap; }
    [[nodiscard]] bool GetGenerateMips() const { return m_GenerateMips; }
    [[nodiscard]] bool GetSRGBReadWrite() const { return m_SRGB; }
    [[nodiscard]] bool GetDepthSurfaceFlag() const { return m_DepthSurfaceFlag; }
    [[nodiscard]] bool GetDiscardHint() const { return m_DiscardHint; }
    [[nodiscard]] bool GetFlipWhenTarget() const { return m_FlipWhenTarget; }
    [[nodiscard]] bool IsDepthSampled() const { return m_DepthIsSampled; }
    TextureID GetDepthTextureID() const { return m_DepthTextureID; }
    RenderSurfaceBase* GetColorSurface() const { return m_ColorSurface; }
    RenderSurfaceBase* GetResolveSurface() const { return m_ResolveSurface; }
    RenderSurfaceBase* GetDepthSurface() const { return m_DepthSurface; }
    [[nodiscard]] bool IsCreated() const { return m_ColorSurface != nullptr || m_DepthSurface != nullptr; }
    // Bytes this texture adds to the device's render-texture total while created.
    int64_t GetGPUMemorySize() const { return m_GPUMemorySize; }

    // True when the device can render into textures; every device entry point checks it.
    [[nodiscard]] static bool IsEnabled();
    // Creates the device surfaces; a failure ("RenderTexture.Create failed: ...", not logged
    // here) when the description cannot be made.
    Status Create();
    // Creates the surfaces when they are not created yet, for a pass that draws into them; a
    // failure is logged and leaves the surfaces empty, which every user checks.
    void CreateIfNeeded();
    // The texture when it has (or now gets) surfaces; null when it cannot be created.
    static RenderTexture* GetCreatedOrNull(RenderTexture* texture);
    void ReleaseSurfaces();
    void Release();
    // The back buffer becomes the target, then every listed texture drops its surfaces.
    static void ReleaseAll();
    // The class start-up and clean-up: hand ReleaseAll to the device layer, and take it back.
    static void InitializeClass();
    static void CleanupClass();

    // Binding flags of SetActive and SetActiveSurfaces.
    enum
    {
        kFlagDontSetViewport = 1,
        kFlagForceResolve = 2,
        kFlagDeviceTargetFlag1 = 4,
        kFlagDeviceTargetFlag2 = 8,
    };
    // Binds the texture (null = the back buffer); false when the device's targets did not change.
    [[nodiscard]] static bool SetActive(RenderTexture* texture, int mipLevel = 0, int face = -1,
                                        int flags = 0);
    [[nodiscard]] static bool SetActiveSurfaces(int count, RenderSurfaceBase** colorSurfaces,
                                                RenderSurfaceBase* depthSurface,
                                                RenderTexture** renderTextures, int mipLevel, int face,
                                                int flags);
    // The first bound colour render texture; null = the back buffer.
    static RenderTexture* GetActive();

    void ResolveAntiAliasedSurface();
    static void DiscardContents(RenderTexture* texture, bool discardColor, bool discardDepth);
    void DiscardAllContents();
    // Copies the rectangle (x, y, width, height) of the current target into this texture at (0, 0).
    void GrabPixels(int x, int y, int width, int height);
    void FixVerticalTexelSizeSign(bool positive);
    static void SetSRGBWriteForTarget(const RenderTexture* texture);

    // Bytes of the surfaces a description needs (colour with its mips, plus depth). Computed
    // in 64 bits: an 8192 x 8192 half-float cube map is larger than 2 GiB.
    static int64_t EstimateMemorySize(int width, int height, int volumeDepth, int colorFormat,
                                      int depthFormat, int dimension, bool mipMap);

    void UpdateTexelSize();

    // The head of the global list (testing and device reset); next via GetNextInList.
    static RenderTexture* GetFirstInList();
    RenderTexture* GetNextInList() const { return m_ListNext; }

private:
    void LinkIntoList();
    void UnlinkFromList();
    [[nodiscard]] bool IsNativeDepth() const;
    // Halves a power-of-two size the device refuses (down to 4 x 4) and checks that the
    // device renders this size, format and dimension; false with the reason logged.
    Status FitSizeAndCheckSupport();

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = kRTFormatARGB32;
    int32_t m_DepthFormat = 2;
    int32_t m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_ColorSurfaceFlag = false;
    bool m_DiscardHint = false;
    bool m_DepthSurfaceFlag = false;
    bool m_FlipWhenTarget = true;
    bool m_DepthIsSampled = false;
    TextureID m_DepthTextureID = 0;
    RenderSurfaceBase* m_ColorSurface = nullptr;
    RenderSurfaceBase* m_ResolveSurface = nullptr;
    RenderSurfaceBase* m_DepthSurface = nullptr;
    int64_t m_GPUMemorySize = 0;
    bool m_Linked = false;
    RenderTexture* m_ListPrev = nullptr;
    RenderTexture* m_ListNext = nullptr;
};

// Binds the texture to a global texture property with a plain transform (identity matrix,
// scale 1, offset 0); the slot, for callers that set their own transform.
ShaderLab::TexEnv* SetGlobalShaderTexture(RenderTexture* texture, int propertyName);
