#include "Runtime/Graphics/VideoTexture.h"

#include "Runtime/BaseClasses/CallbackArray.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GraphicsState.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/FrameHooks.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/shell/CameraCapture.h"
#include "platform/shell/ShellStartup.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// The area's video textures, in construction order; null while the area is not started (a
// texture made then is in no list: the area's frame steps do not run).
std::vector<BaseVideoTexture*>* VideoTextures()
{
    GraphicsState* area = GetGraphicsState();
    return area != nullptr ? &area->videoTextures : nullptr;
}

// A copy: a texture's update may make or destroy video textures.
std::vector<BaseVideoTexture*> VideoTexturesNow()
{
    const std::vector<BaseVideoTexture*>* list = VideoTextures();
    return list != nullptr ? *list : std::vector<BaseVideoTexture*>();
}

constexpr uint32_t kBlankVideoPixel = 255;
} // namespace

BaseVideoTexture::BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    if (std::vector<BaseVideoTexture*>* list = VideoTextures())
        list->push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    ReleaseVideoMemory();
    if (std::vector<BaseVideoTexture*>* list = VideoTextures())
        list->erase(std::remove(list->begin(), list->end(), this), list->end());
    if (IsGfxDevicePresent())
        GetGfxDevice().DeleteTexture(m_TexID);
}

void BaseVideoTexture::InitVideoMemory(int32_t width, int32_t height)
{
    m_VideoWidth = width;
    m_VideoHeight = height;
    // The device size rule of 2D textures without mips (the frame format has no blocks).
    m_TextureWidth = GetGLTextureSize(width, false, GetBufferTextureFormat());
    m_TextureHeight = GetGLTextureSize(height, false, GetBufferTextureFormat());
    m_BufferWidth = std::min(width < std::numeric_limits<int32_t>::max() ? width + 1 : width, m_TextureWidth);
    m_BufferHeight =
        std::min(height < std::numeric_limits<int32_t>::max() ? height + 1 : height, m_TextureHeight);
    if (!m_IsReadable)
    {
        CreateGfxTexture(false);
        return;
    }
    if (m_BufferHeight == std::numeric_limits<int32_t>::max())
    {
        ErrorString("integer overflow in addition");
        return;
    }
    const int64_t pixels = int64_t(m_BufferWidth) * int64_t(m_BufferHeight + 1);
    if (m_BufferWidth < 0 || m_BufferHeight < 0 || pixels > std::numeric_limits<int32_t>::max())
    {
        ErrorString("integer overflow in multiplication");
        return;
    }
    // One spare row in front of the frame.
    m_Storage.assign(size_t(pixels), 0);
    m_ImageBuffer = m_Storage.data() + m_BufferWidth;
    std::fill(m_ImageBuffer, m_ImageBuffer + size_t(m_BufferWidth) * size_t(m_BufferHeight),
              kBlankVideoPixel);
    CreateGfxTexture(false);
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    m_Storage.clear();
    m_Storage.shrink_to_fit();
    m_ImageBuffer = nullptr;
}

uint32_t* BaseVideoTexture::AllocateFrameBuffer(int32_t width, int32_t height)
{
    m_Storage.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 0);
    m_ImageBuffer = m_Storage.empty() ? nullptr : m_Storage.data();
    return m_ImageBuffer;
}

void BaseVideoTexture::CreateGfxTexture(bool uploadImage)
{
    if (m_IsReadable)
    {
        if (m_BufferWidth == m_TextureWidth && m_BufferHeight == m_TextureHeight && m_ImageBuffer != nullptr)
            UploadTexture(m_ImageBuffer);
        else
        {
            const std::vector<uint32_t> blank(size_t(m_TextureWidth) * size_t(m_TextureHeight),
                                              kBlankVideoPixel);
            UploadTexture(blank.data());
            if (uploadImage)
                UploadTextureData();
        }
        m_DidUpdateThisFrame = true;
    }
    GetGfxDevice().SetTextureParams(m_TexID, kTexDim2D, 1, 1, 1, false, GetActiveTextureColorSpace());
    SetUVScale(float(m_VideoWidth) / float(m_TextureWidth), float(m_VideoHeight) / float(m_TextureHeight));
    NotifyUVScaleChanged();
}

void BaseVideoTexture::UploadTexture(const uint32_t* pixels)
{
    GfxDevice& device = GetGfxDevice();
    device.DeleteTexture(m_TexID);
    device.UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const uint8_t*>(pixels),
                           m_TextureWidth * m_TextureHeight * 4, m_TextureWidth, m_TextureHeight,
                           GetBufferTextureFormat(), 1, 0, 0, 0, GetActiveTextureColorSpace());
}

void BaseVideoTexture::UploadTextureData()
{
    uint32_t* buffer = GetImageBuffer();
    if (buffer == nullptr)
    {
        m_DidUpdateThisFrame = !m_IsReadable;
        return;
    }
    // The frame's last row and column repeat into the spare ones, so filtering at the edge
    // does not blend in the blank fill.
    if (m_VideoHeight < m_BufferHeight && m_BufferHeight > 1)
        std::memcpy(buffer + size_t(m_VideoHeight) * size_t(m_BufferWidth),
                    buffer + size_t(m_VideoHeight - 1) * size_t(m_BufferWidth), size_t(m_BufferWidth) * 4);
    if (m_VideoWidth < m_BufferWidth && m_BufferWidth > 1)
        for (int32_t y = 0; y < m_BufferHeight; ++y)
            buffer[size_t(y) * size_t(m_BufferWidth) + size_t(m_VideoWidth)] =
                buffer[size_t(y) * size_t(m_BufferWidth) + size_t(m_VideoWidth - 1)];
    GetGfxDevice().UploadTextureSubData2D(
        m_TexID, reinterpret_cast<const uint8_t*>(buffer), m_BufferWidth * m_BufferHeight * 4, 0, 0, 0,
        m_BufferWidth, m_BufferHeight, GetBufferTextureFormat(), GetActiveTextureColorSpace());
    m_DidUpdateThisFrame = true;
}

bool BaseVideoTexture::ExtractImage(ImageReference* image, int) const
{
    if (m_ImageBuffer == nullptr || image == nullptr)
        return false;
    const ImageReference frame(m_VideoWidth, m_VideoHeight, m_BufferWidth * 4, GetBufferTextureFormat(),
                               m_ImageBuffer);
    image->BlitImage(frame);
    return true;
}

int32_t BaseVideoTexture::RuntimeMemorySize() const
{
    return int32_t(std::min<int64_t>(int64_t(m_TextureWidth) * m_TextureHeight * 4,
                                     std::numeric_limits<int32_t>::max()));
}

void BaseVideoTexture::UpdateAllTextures()
{
    for (BaseVideoTexture* texture : VideoTexturesNow())
    {
        texture->m_DidUpdateThisFrame = false;
        if (texture->IsPlaying())
            texture->Update();
    }
}

void BaseVideoTexture::PauseAllTextures()
{
    for (BaseVideoTexture* texture : VideoTexturesNow())
        texture->Pause();
}

void BaseVideoTexture::StopAllTextures()
{
    for (BaseVideoTexture* texture : VideoTexturesNow())
    {
        texture->Stop();
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
}

void BaseWebCamTexture::UpdateFromCaptureFrame(const void* frame, void* record, intptr_t nativeTexture)
{
    auto* capture = static_cast<WebCamCaptureRecord*>(record);
    if (capture == nullptr)
        return;
    capture->frame = frame;
    capture->hasNewFrame = true;
    capture->pixelsRead = false;
    // Frames without a device texture of their own (this platform's) leave the texture's.
    if (nativeTexture != 0 && IsGfxDevicePresent())
        GetGfxDevice().RegisterNativeTexture(capture->textureID, nativeTexture);
}

template <class TransferFunction> void WebCamTexture::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
}

ZEMRA_IMPLEMENT_SERIALIZE(WebCamTexture)

WebCamTexture::~WebCamTexture()
{
    Stop();
}

void WebCamTexture::CreateCapture()
{
    // Camera frames reach the device as native textures where the shell has a texture cache.
    // This shell has none: its frames are CPU pixels, so the texture keeps a CPU copy of each
    // and uploads it (left non-readable, nothing would ever reach the device).
    m_IsReadable = !ZemraTextureCacheSupported();
    const int32_t index = FindWebCamDeviceIndex(m_DeviceName);
    if (index == -1)
        return;
    m_Capture = new WebCamCaptureRecord;
    m_Capture->controller = ZemraCameraCaptureInit(index, m_RequestedWidth, m_RequestedHeight,
                                                   int32_t(m_RequestedFPS), m_Capture);
    m_Capture->textureID = m_TexID;
    m_IsCreated = m_Capture->controller != nullptr;
    if (!m_IsCreated)
        Stop();
}

void WebCamTexture::Play()
{
    if (!m_IsCreated)
        CreateCapture();
    if (m_IsCreated)
        ZemraCameraCaptureStart(m_Capture->controller);
    m_IsPlaying = true;
}

void WebCamTexture::Pause()
{
    if (m_IsCreated)
        ZemraCameraCapturePause(m_Capture->controller);
    m_IsPlaying = false;
}

void WebCamTexture::Stop()
{
    if (m_Capture != nullptr)
    {
        ZemraCameraCaptureStop(m_Capture->controller);
        delete m_Capture;
        m_Capture = nullptr;
        m_IsCreated = false;
        ReleaseVideoMemory();
    }
    m_IsPlaying = false;
}

int32_t WebCamTexture::GetVideoRotationAngle() const
{
    return m_IsCreated ? ZemraCameraCaptureVideoRotationDeg(m_Capture->controller) : 0;
}

bool WebCamTexture::IsVideoVerticallyMirrored() const
{
    return m_IsCreated && ZemraCameraCaptureVerticallyMirrored(m_Capture->controller);
}

void WebCamTexture::Update()
{
    if (!m_IsCreated || !m_Capture->hasNewFrame)
        return;
    int32_t width = 0;
    int32_t height = 0;
    ZemraCameraCaptureExtents(m_Capture->controller, &width, &height);
    if (m_IsReadable)
    {
        UploadCaptureFrame(width, height);
        m_Capture->hasNewFrame = false;
        return;
    }
    m_VideoWidth = width;
    m_VideoHeight = height;
    if (m_BufferWidth == 0 || m_BufferHeight == 0)
    {
        m_BufferWidth = m_TextureWidth = m_VideoWidth;
        m_BufferHeight = m_TextureHeight = m_VideoHeight;
    }
    GfxDevice& device = GetGfxDevice();
    device.SetTexture(kShaderFragment, 0, 0, m_TexID, kTexDim2D, 0.0f);
    device.SetTextureParams(m_TexID, kTexDim2D, 1, 1, 1, false, 0);
    m_DidUpdateThisFrame = true;
    m_Capture->hasNewFrame = false;
}

void WebCamTexture::UploadCaptureFrame(int32_t width, int32_t height)
{
    // A new size (the first frame among them) gets a device texture and CPU buffer of its own.
    if (m_ImageBuffer == nullptr || width != m_VideoWidth || height != m_VideoHeight)
        InitVideoMemory(width, height);
    if (m_ImageBuffer == nullptr || m_Capture->frame == nullptr || width <= 0 || height <= 0)
        return;
    const auto* frame = static_cast<const uint32_t*>(m_Capture->frame);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(m_ImageBuffer + size_t(y) * size_t(m_BufferWidth), frame + size_t(y) * size_t(width),
                    size_t(width) * 4);
    m_Capture->pixelsRead = true;
    UploadTextureData();
}

uint32_t* WebCamTexture::GetImageBuffer()
{
    // A readable webcam already holds the current frame (Update copied it in).
    if (!m_IsCreated || m_IsReadable || m_Capture->pixelsRead)
        return m_ImageBuffer;
    int32_t width = 0;
    int32_t height = 0;
    ZemraCameraCaptureExtents(m_Capture->controller, &width, &height);
    m_VideoWidth = width;
    m_VideoHeight = height;
    if (m_ImageBuffer == nullptr || m_BufferWidth != width || m_BufferHeight != height)
    {
        m_BufferWidth = m_TextureWidth = width;
        m_BufferHeight = m_TextureHeight = height;
        AllocateFrameBuffer(width, height);
    }
    if (m_ImageBuffer != nullptr)
        ZemraCameraCaptureReadToMemory(m_Capture->controller, m_ImageBuffer, width, height);
    m_Capture->pixelsRead = true;
    return m_ImageBuffer;
}

bool WebCamTexture::CanSetReadable(bool readable)
{
    if (m_IsPlaying)
    {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    if (readable)
        return true;
    if (ZemraTextureCacheSupported())
        return true;
    WarningString("Can't change readable state because CVOpenGLESTextureCache is not supported.");
    return false;
}

namespace
{
void CollectWebCamDevice(const char* name, bool frontFacing, void* context)
{
    auto& devices = *static_cast<std::vector<WebCamDevice>*>(context);
    std::string unique = name != nullptr ? name : "";
    const auto taken = [&devices](const std::string& candidate)
    {
        return std::any_of(devices.begin(), devices.end(),
                           [&candidate](const WebCamDevice& device) { return device.name == candidate; });
    };
    for (int counter = 1; taken(unique); ++counter)
        unique += " " + std::to_string(counter);
    devices.push_back({unique, frontFacing});
}

void UpdateVideoTexturesHook()
{
    BaseVideoTexture::UpdateAllTextures();
}

void StartVideoTextures()
{
    SetCameraCaptureFrameHandler(&BaseWebCamTexture::UpdateFromCaptureFrame);
    GetGlobalCallbacks()[kBeforeLevelLoadCallbacks].Register(&BaseVideoTexture::PauseAllTextures);
    if (!FrameHooks::Add(FrameStage::VideoTextures, "video textures", &UpdateVideoTexturesHook))
        StartupDriver::Fail();
}

void StopVideoTextures()
{
    BaseVideoTexture::StopAllTextures();
    (void)FrameHooks::Remove(FrameStage::VideoTextures, "video textures");
    GetGlobalCallbacks()[kBeforeLevelLoadCallbacks].Unregister(&BaseVideoTexture::PauseAllTextures);
    SetCameraCaptureFrameHandler(nullptr);
}
} // namespace

std::vector<WebCamDevice> GetWebCamDevices()
{
    std::vector<WebCamDevice> devices;
    ZemraEnumerateVideoCaptureDevices(&CollectWebCamDevice, &devices);
    return devices;
}

int32_t FindWebCamDeviceIndex(const std::string& name)
{
    const std::vector<WebCamDevice> devices = GetWebCamDevices();
    if (!name.empty())
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == name)
                return int32_t(i);
        ErrorString(("Cannot find webcam device " + name + ".").c_str());
        return -1;
    }
    if (devices.empty())
    {
        ErrorString(
            "No available webcams are found. Either there is no webcam connected, or they are all in use "
            "by other applications (like Skype).");
        return -1;
    }
    return 0;
}

void RegisterVideoTextureClasses()
{
    // The captures and their frame handler live in the shell's running state.
    RegisterShellStartup();
    DeclareCameraCaptureSeams();
    ProvideClassImplementation(ClassID(WebCamTexture), &WebCamTexture::RegisterClass);
    StartupDriver::Register(StartupLevel::Graphics, "video textures", &StartVideoTextures,
                            &StopVideoTextures);
}
