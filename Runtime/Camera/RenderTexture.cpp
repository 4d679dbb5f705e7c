#include "Runtime/Camera/RenderTexture.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderingState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/GfxDevice/ShaderLab/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderLab/TexEnv.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Math/ColorSpace.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Colour-surface creation flags.
constexpr int kColorFlagMips = 2;
constexpr int kColorFlagSRGB = 4;
constexpr int kColorFlagSet16 = 16;
constexpr int kColorFlagNoSampling = 64;
constexpr int kColorFlagAutoMips = 128;
// Depth-surface creation flags.
constexpr int kDepthFlagShadowMap = 8;
constexpr int kDepthFlagPool = 32;
constexpr int kDepthFlagNoSampling = 64;

constexpr int kBytesPerPixel[kRTFormatCount] = {4,  4, 8, 4, 2, 2, 2,  4, 4, 8, 8,
                                                16, 8, 4, 4, 2, 1, 16, 8, 4, 4};

// The area's list of live render textures; none is listed while the area is not started.
RenderTexture* ListHead()
{
    const Zemra::RenderingState* area = Zemra::GetRenderingState();
    return area != nullptr ? area->renderTextureList : nullptr;
}

bool IsPowerOfTwo(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int DepthBytesPerPixel(int depthFormat)
{
    return depthFormat == 1 ? 2 : depthFormat == 2 ? 4 : 0;
}

bool IsPointSampledFormat(int format)
{
    return format == 1 || format == 2 || format == 3 || format == 13 || format == 15;
}

Failure CreateFailed(const char* reason)
{
    return Failure(std::string("RenderTexture.Create failed") + reason);
}
} // namespace

int GetBytesPerPixelOfRenderTextureFormat(int format)
{
    return format >= 0 && format < kRTFormatCount ? kBytesPerPixel[format] : 0;
}

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TextureSettings.m_WrapMode = 1;
    if (IsGfxDevicePresent())
        m_DepthTextureID = GetRealGfxDevice().CreateTextureID();
}

RenderTexture::~RenderTexture()
{
    if (IsGfxDevicePresent())
    {
        Release();
        // A texture bound in a later slot leaves no dangling entry on the device either.
        GfxDevice& device = GetGfxDevice();
        for (int i = 0; i < GfxDevice::kMaxActiveRenderTextures; ++i)
        {
            if (device.GetActiveRenderTexture(i) == this)
            {
                device.SetActiveRenderTextures(1, nullptr);
                break;
            }
        }
    }
    UnlinkFromList();
    if (m_DepthTextureID != 0)
    {
        TextureIdMap::Unregister(m_DepthTextureID);
        if (IsGfxDevicePresent())
            GetRealGfxDevice().FreeTextureID(m_DepthTextureID);
    }
}

void RenderTexture::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
    m_TextureSettings.m_WrapMode = 1;
}

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

ZEMRA_IMPLEMENT_SERIALIZE(RenderTexture)

void RenderTexture::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_Dimension == kTexDimCUBE)
        m_Height = m_Width;
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (IsDepthRenderTextureFormat(m_ColorFormat))
        m_TextureSettings.m_WrapMode = 1;
    if (IsPointSampledFormat(m_ColorFormat) && !GetGraphicsCaps().hasHalfFloatLinearFilter)
        m_TextureSettings.m_FilterMode = 0;
    LinkIntoList();
    UpdateTexelSize();
}

void RenderTexture::UpdateTexelSize()
{
    SetUVScale(1.0f, 1.0f);
    NotifyUVScaleChanged();
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / m_Width, 1.0f / m_Height);
}

void RenderTexture::ApplySettings()
{
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_DepthIsSampled)
        m_TextureSettings.m_Aniso = 0;
    const int colorSpace = GetActiveTextureColorSpace();
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), colorSpace);
    if (m_DepthIsSampled)
        m_TextureSettings.Apply(m_DepthTextureID, GetDimension(), HasMipMap(), colorSpace);
    for (ShaderLab::TexEnv* user : GetTexEnvUsers())
        user->SetMipBias(m_TextureSettings.m_MipBias);
}

namespace
{
// Sizes read from a file can be anything: estimates saturate instead of overflowing, and
// negative sizes count as empty.
int64_t SaturatingMul(int64_t a, int64_t b)
{
    int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        return std::numeric_limits<int64_t>::max();
    return result;
}

int64_t SaturatingAdd(int64_t a, int64_t b)
{
    int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return std::numeric_limits<int64_t>::max();
    return result;
}

int64_t NonNegative(int value)
{
    return std::max<int64_t>(value, 0);
}
} // namespace

int64_t RenderTexture::EstimateMemorySize(int width, int height, int volumeDepth, int colorFormat,
                                          int depthFormat, int dimension, bool mipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool nativeDepth = (colorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
                             (colorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap);
    const int64_t pixels = SaturatingMul(NonNegative(width), NonNegative(height));
    int64_t colour =
        nativeDepth ? 0
                    : SaturatingMul(NonNegative(GetBytesPerPixelOfRenderTextureFormat(colorFormat)), pixels);
    if (dimension == kTexDim3D)
        colour = SaturatingMul(colour, NonNegative(volumeDepth));
    else if (dimension == kTexDimCUBE)
        colour = SaturatingMul(colour, 6);
    if (caps.hasMipMappedRenderTexture && mipMap)
        colour = SaturatingAdd(colour, colour / 3);
    return SaturatingAdd(colour, SaturatingMul(NonNegative(DepthBytesPerPixel(depthFormat)), pixels));
}

int32_t RenderTexture::RuntimeMemorySize() const
{
    const int64_t bytes = SaturatingMul(NonNegative(m_AntiAliasing),
                                        EstimateMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat,
                                                           m_DepthFormat, m_Dimension, m_MipMap));
    return static_cast<int32_t>(std::min<int64_t>(bytes, std::numeric_limits<int32_t>::max()));
}

void RenderTexture::SetWidth(int width)
{
    if (IsCreated())
    {
        ErrorString("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Width = width;
    UpdateTexelSize();
}

void RenderTexture::SetHeight(int height)
{
    if (IsCreated())
    {
        ErrorString("Resizing of render texture that is loaded not supported!");
        return;
    }
    m_Height = height;
    UpdateTexelSize();
}

void RenderTexture::SetDepthFormat(int format)
{
    if (IsCreated())
    {
        ErrorString("Setting depth of render texture that is loaded not supported!");
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetColorFormat(int format)
{
    if (IsCreated())
    {
        ErrorString("Changing format of render texture that is loaded not supported!");
        return;
    }
    if (format == kRTFormatDefault)
        format = IsGfxDevicePresent() ? GetGfxDevice().GetDefaultRenderTextureFormat() : kRTFormatARGB32;
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool value = mipMap && caps.hasMipMappedRenderTexture &&
                       !(m_Dimension == kTexDimCUBE && caps.buggyMipmappedCubemaps) &&
                       !(m_Dimension == kTexDim3D && caps.buggyMipmapped3DTextures);
    if (value == m_MipMap)
        return;
    if (IsCreated())
    {
        ErrorString("Setting mipmap mode of render texture that is loaded not supported!");
        return;
    }
    m_MipMap = value;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (IsCreated())
    {
        ErrorString("Changing srgb mode of render texture that is loaded not supported!");
        return;
    }
    const int hdr =
        IsGfxDevicePresent() ? GetGfxDevice().GetDefaultHDRRenderTextureFormat() : kRTFormatARGBHalf;
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != hdr;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension == m_Dimension)
        return;
    if (IsCreated())
    {
        ErrorString("Setting dimension of already created render texture is not supported!");
        return;
    }
    m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples == m_AntiAliasing)
        return;
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorString("Invalid antiAliasing value (must be 1, 2, 4 or 8)");
        return;
    }
    if (IsCreated())
    {
        ErrorString("Setting anti-aliasing of already created render texture is not supported!");
        return;
    }
    m_AntiAliasing = samples;
}

bool RenderTexture::IsEnabled()
{
    return IsGfxDevicePresent() && GetGraphicsCaps().hasRenderToTexture;
}

bool RenderTexture::IsNativeDepth() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return (m_ColorFormat == kRTFormatDepth && caps.hasNativeDepthTexture) ||
           (m_ColorFormat == kRTFormatShadowMap && caps.hasNativeShadowMap);
}

Status RenderTexture::FitSizeAndCheckSupport()
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (m_Width < 1 || m_Height < 1)
        return CreateFailed(": width & height must be larger than 0");
    if (m_Dimension == kTexDimCUBE &&
        (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || m_Width != m_Height))
        return CreateFailed(": cube maps must be power of two and width must match height");
    while (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
    {
        // Only power-of-two sizes are halved: 4 x 4 is the smallest; a device refusing even
        // that cannot render this texture.
        if (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || (m_Width <= 4 && m_Height <= 4))
            return CreateFailed(": requested size is too large.");
        if (caps.maxRenderTextureSize <= 3)
            return CreateFailed(": maxRenderTextureSize is too small");
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    if (!caps.SupportsRenderTextureFormat(m_ColorFormat))
        return CreateFailed(": format unsupported.");
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && !caps.hasNPOTRenderTexture)
        return CreateFailed(": non-power-of-two sizes not supported.");
    if (m_Dimension == kTexDimCUBE && (!caps.hasRenderToCubemap || IsDepthRenderTextureFormat(m_ColorFormat)))
        return CreateFailed(": cubemap not supported.");
    if (m_Dimension == kTexDim3D && (!caps.has3DTexture || !caps.hasRenderTo3DTexture))
        return CreateFailed(": volume texture not supported.");
    return Done{};
}

Status RenderTexture::Create()
{
    if (!IsEnabled())
        return Failure("RenderTexture.Create failed: the device renders into no textures");
    ReleaseSurfaces();
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();

    if (Status fits = FitSizeAndCheckSupport(); !fits)
        return fits;

    const bool nativeDepth = IsNativeDepth();
    if (nativeDepth && m_DepthFormat == 0)
    {
        WarningStringObject(
            "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
            "Changing to a 16 bit depth buffer.",
            GetInstanceID());
        m_DepthFormat = 1;
    }
    bool mips = m_MipMap && caps.hasMipMappedRenderTexture &&
                !(m_Dimension == kTexDimCUBE && caps.buggyMipmappedCubemaps) &&
                !(m_Dimension == kTexDim3D && caps.buggyMipmapped3DTextures) && IsPowerOfTwo(m_Width) &&
                IsPowerOfTwo(m_Height);
    const int samples =
        m_Dimension == kTexDim2D && caps.hasMultiSampleRenderTexture ? std::clamp(m_AntiAliasing, 1, 8) : 1;
    if (samples > 1)
        mips = false;

    TextureID colorID = 0, resolveID = 0, depthID = 0;
    if (nativeDepth)
    {
        depthID = samples == 1 ? GetTextureID() : 0;
        m_DepthIsSampled = false;
    }
    else
    {
        if (samples > 1 && !caps.hasMultiSampleAutoResolve)
            resolveID = GetTextureID();
        else
            colorID = GetTextureID();
        m_DepthIsSampled = m_Dimension == kTexDim2D && samples == 1 && m_DepthFormat != 0 &&
                           caps.hasStencilInDepthTexture && !caps.buggyTextureBothColorAndDepth;
        depthID = m_DepthIsSampled ? m_DepthTextureID : 0;
    }

    int colorFlags = 0;
    if (mips)
        colorFlags |= kColorFlagMips;
    if (m_GenerateMips)
        colorFlags |= kColorFlagAutoMips;
    if (m_SRGB)
        colorFlags |= kColorFlagSRGB;
    if (m_ColorSurfaceFlag)
        colorFlags |= kColorFlagSet16;
    if (nativeDepth || (colorID == 0 && samples < 2))
        colorFlags |= kColorFlagNoSampling;
    m_ColorSurface = device.CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth,
                                                     m_Dimension, m_ColorFormat, colorFlags);
    if (samples > 1 && !caps.hasMultiSampleAutoResolve)
        m_ResolveSurface = device.CreateRenderColorSurface(resolveID, m_Width, m_Height, 1, m_VolumeDepth,
                                                           m_Dimension, m_ColorFormat, colorFlags);
    int depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= kDepthFlagShadowMap;
    if (m_DepthSurfaceFlag)
        depthFlags |= kDepthFlagPool;
    if (depthID == 0 && m_DepthFormat == 0)
        depthFlags |= kDepthFlagNoSampling;
    m_DepthSurface = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, m_Dimension,
                                                     m_DepthFormat, depthFlags);
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr)
    {
        const char* missing = m_ColorSurface == nullptr ? "colour" : "depth";
        ReleaseSurfaces();
        // Half-made: ReleaseSurfaces skips what IsCreated does not see.
        if (m_ResolveSurface != nullptr)
            device.DestroyRenderSurface(m_ResolveSurface);
        return Failure(std::string("RenderTexture.Create failed: the device made no ") + missing +
                       " surface");
    }
    m_GPUMemorySize =
        int64_t(m_AntiAliasing) * EstimateMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat,
                                                     m_DepthFormat, m_Dimension, m_MipMap);
    device.GetFrameStats().m_RenderTextureBytes += m_GPUMemorySize;
    if (m_DiscardHint)
    {
        device.SetSurfaceFlags(m_ColorSurface, 2, -4);
        device.SetSurfaceFlags(m_DepthSurface, 2, -4);
    }
    SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
    ApplySettings();
    UpdateTexelSize();
    return Done{};
}

RenderTexture* RenderTexture::GetCreatedOrNull(RenderTexture* texture)
{
    if (texture == nullptr || !IsEnabled())
        return nullptr;
    if (texture->m_ColorSurface != nullptr)
        return texture;
    if (texture->m_DepthSurface == nullptr)
    {
        // The surface test below tells whether it worked.
        if (Status created = texture->Create(); !created)
            ErrorString(created.Error());
        if (texture->m_ColorSurface != nullptr)
            return texture;
    }
    return texture->m_DepthSurface != nullptr ? texture : nullptr;
}

void RenderTexture::ReleaseSurfaces()
{
    if (!IsCreated() || !IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    device.GetFrameStats().m_RenderTextureBytes -= m_GPUMemorySize;
    m_GPUMemorySize = 0;
    if (m_ColorSurface != nullptr)
        device.DestroyRenderSurface(m_ColorSurface);
    if (m_ResolveSurface != nullptr)
        device.DestroyRenderSurface(m_ResolveSurface);
    if (m_DepthSurface != nullptr)
        device.DestroyRenderSurface(m_DepthSurface);
}

void RenderTexture::Release()
{
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    if (device.GetActiveRenderTexture(0) == this)
    {
        ErrorString("Releasing render texture that is set to be RenderTexture.active!");
        device.SetActiveRenderTextures(1, nullptr);
    }
    ReleaseSurfaces();
}

void RenderTexture::InitializeClass()
{
    SetReleaseAllRenderTexturesHook(&RenderTexture::ReleaseAll);
}

void RenderTexture::CleanupClass()
{
    SetReleaseAllRenderTexturesHook(nullptr);
}

void RenderTexture::ReleaseAll()
{
    (void)SetActive(nullptr, 0, -1, 0);
    for (RenderTexture* texture = ListHead(); texture != nullptr; texture = texture->m_ListNext)
        texture->Release();
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, int flags)
{
    if (!IsGfxDevicePresent())
        return false;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* created = texture != nullptr ? GetCreatedOrNull(texture) : nullptr;
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    if (created != nullptr)
    {
        color = created->m_ColorSurface;
        depth = created->m_DepthSurface;
        mipLevel = created->m_MipMap ? mipLevel : 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }
    return SetActiveSurfaces(1, &color, depth, &created, mipLevel, face, flags);
}

bool RenderTexture::SetActiveSurfaces(int count, RenderSurfaceBase** colorSurfaces,
                                      RenderSurfaceBase* depthSurface, RenderTexture** renderTextures,
                                      int mipLevel, int face, int flags)
{
    if (!IsGfxDevicePresent())
        return false;
    GfxDevice& device = GetGfxDevice();
    count = std::clamp(count, 1, GfxDevice::kMaxActiveRenderTextures);
    RenderSurfaceBase* colors[GfxDevice::kMaxActiveRenderTextures] = {};
    RenderTexture* textures[GfxDevice::kMaxActiveRenderTextures] = {};
    if (IsEnabled())
    {
        std::copy(colorSurfaces, colorSurfaces + count, colors);
        if (renderTextures != nullptr)
            std::copy(renderTextures, renderTextures + count, textures);
    }
    else
    {
        colors[0] = device.GetBackBufferColorSurface();
        depthSurface = device.GetBackBufferDepthSurface();
    }

    RenderSurfaceBase* first = colors[0];
    const bool isTexture =
        first != nullptr && !first->backBuffer && first != device.GetBackBufferColorSurface();
    const int width = isTexture ? first->width : 1;
    const int height = isTexture ? first->height : 1;
    const int mip = std::clamp(mipLevel, 0, std::max(CalculateMipMapCount3D(width, height, 1) - 1, 0));

    RenderSurfaceBase* previousColor = device.GetActiveRenderColorSurface(0);
    RenderSurfaceBase* previousDepth = device.GetActiveRenderDepthSurface();

    // A multisampled texture leaving the targets (or any, with the force flag) is resolved.
    for (int i = 0; i < device.GetActiveRenderTextureCount(); ++i)
    {
        RenderTexture* bound = device.GetActiveRenderTexture(i);
        if (bound == nullptr || bound->m_ColorSurface == nullptr || bound->m_ColorSurface->samples <= 1)
            continue;
        const bool staysBound = std::find(colors, colors + count, bound->m_ColorSurface) != colors + count;
        if (!staysBound || (flags & kFlagForceResolve) != 0)
            bound->ResolveAntiAliasedSurface();
    }

    const int deviceFlags = ((flags >> 2) & 3) | ((flags & kFlagForceResolve) != 0 ? 8 : 0);
    device.SetRenderTargetsWithFlags(count, colors, depthSurface, mip, face, deviceFlags);

    if (first == previousColor && depthSurface == previousDepth && isTexture)
        return false;

    device.SetActiveRenderTextures(count, textures);
    if ((flags & kFlagDontSetViewport) == 0)
    {
        if (isTexture)
            device.SetViewport(0, 0, width >> mip, height >> mip);
        else if (Zemra::RenderManagerExists())
        {
            const RectInt& viewport = Zemra::GetRenderManager().GetCurrentViewport();
            device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        }
    }
    device.SetInvertProjectionMatrix(isTexture && textures[0] != nullptr && textures[0]->m_FlipWhenTarget &&
                                     !device.UsesOpenGLTextureCoords());
    return true;
}

RenderTexture* RenderTexture::GetActive()
{
    return IsGfxDevicePresent() ? GetGfxDevice().GetActiveRenderTexture(0) : nullptr;
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolveSurface != nullptr && IsGfxDevicePresent())
        GetGfxDevice().ResolveColorSurface(m_ColorSurface, m_ResolveSurface);
}

void RenderTexture::DiscardContents(RenderTexture* texture, bool discardColor, bool discardDepth)
{
    if (!IsGfxDevicePresent())
        return;
    GfxDevice& device = GetGfxDevice();
    if (texture == nullptr)
    {
        RenderSurfaceBase* color = device.GetBackBufferColorSurface();
        RenderSurfaceBase* depth = device.GetBackBufferDepthSurface();
        if (discardColor && color != nullptr)
            device.DiscardContents(color);
        if (discardDepth && depth != nullptr)
            device.DiscardContents(depth);
        return;
    }
    // The device's discard takes the handle by reference; copies keep the texture's own.
    if (discardColor)
    {
        for (RenderSurfaceBase* surface : {texture->m_ColorSurface, texture->m_ResolveSurface})
            if (surface != nullptr)
                device.DiscardContents(surface);
    }
    if (discardDepth && texture->m_DepthSurface != nullptr)
    {
        RenderSurfaceBase* depth = texture->m_DepthSurface;
        device.DiscardContents(depth);
    }
}

void RenderTexture::DiscardAllContents()
{
    if (IsCreated())
        DiscardContents(this, true, true);
}

void RenderTexture::CreateIfNeeded()
{
    if (IsCreated() || !IsEnabled())
        return;
    if (Status created = Create(); !created)
        ErrorString(created.Error());
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    if (!IsGfxDevicePresent())
        return;
    CreateIfNeeded();
    RenderSurfaceBase* destination = m_AntiAliasing > 1 ? m_ResolveSurface : m_ColorSurface;
    if (destination == nullptr)
        return;
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(destination, m_DepthSurface, x, y, width, height);
    device.GetFrameStats().m_Frame.renderTargetChanges += 1;
}

void RenderTexture::FixVerticalTexelSizeSign(bool positive)
{
    if (!IsGfxDevicePresent() || GetGfxDevice().UsesOpenGLTextureCoords())
        return;
    const float y = std::fabs(GetTexelSizeY());
    SetTexelSize(GetTexelSizeX(), positive ? y : -y);
}

void RenderTexture::SetSRGBWriteForTarget(const RenderTexture* texture)
{
    if (!IsGfxDevicePresent())
        return;
    const bool linear = GetActiveColorSpace() == 1;
    GetGfxDevice().SetSRGBWrite(linear && (texture == nullptr || texture->m_SRGB));
}

RenderTexture* RenderTexture::GetFirstInList()
{
    return ListHead();
}

void RenderTexture::LinkIntoList()
{
    UnlinkFromList();
    Zemra::RenderingState* area = Zemra::GetRenderingState();
    if (area == nullptr)
        return;
    m_ListNext = area->renderTextureList;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrev = this;
    area->renderTextureList = this;
    m_Linked = true;
}

void RenderTexture::UnlinkFromList()
{
    if (!m_Linked)
        return;
    if (m_ListPrev != nullptr)
        m_ListPrev->m_ListNext = m_ListNext;
    else if (Zemra::RenderingState* area = Zemra::GetRenderingState())
        area->renderTextureList = m_ListNext;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrev = m_ListPrev;
    m_ListPrev = m_ListNext = nullptr;
    m_Linked = false;
}

ShaderLab::TexEnv* SetGlobalShaderTexture(RenderTexture* texture, int propertyName)
{
    ShaderLab::PropertySheet* global = ShaderLab::GetGlobalShaderProperties();
    ShaderLab::TexEnv* slot = global != nullptr ? global->SetTexture(propertyName, texture) : nullptr;
    if (slot == nullptr)
        return nullptr;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    slot->SetMatrix(identity);
    slot->m_IdentityMatrix = true;
    slot->m_Scale[0] = slot->m_Scale[1] = 1.0f;
    slot->m_Offset[0] = slot->m_Offset[1] = 0.0f;
    slot->m_MatrixName = -1;
    return slot;
}
