#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/Graphics/GraphicsState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/ImageMipMap.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Batches of deferred uploads above this many bytes hold the loading thread off.
constexpr int64_t kDeferredUploadLockBytes = 524288;

bool IsPowerOfTwoOrZero2D(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    return value >= 0 && (bits & (bits - 1)) == 0;
}

int64_t NextPowerOfTwo(int64_t value)
{
    int64_t result = 1;
    while (result < value && result < (int64_t(1) << 30))
        result <<= 1;
    return result;
}

float Reciprocal(int32_t value)
{
    return value > 0 ? 1.0f / static_cast<float>(value) : 1.0f;
}
} // namespace

int32_t GetGLTextureSize(int32_t size, bool hasMipMap, int32_t format)
{
    // In 64 bits: rounding the largest int up to a block must not wrap.
    const int64_t block = std::max(1, GetTextureFormatBlockSize(format));
    const int64_t rounded = (std::max<int64_t>(size, 0) + block - 1) / block * block;
    const int64_t result = IsNPOTTextureAllowed(hasMipMap) ? rounded : NextPowerOfTwo(rounded);
    return static_cast<int32_t>(std::min<int64_t>(result, INT32_MAX));
}

bool IsNPOTTextureAllowed(bool hasMipMap)
{
    const int support = GetGraphicsCaps().npot;
    return hasMipMap ? support == 2 : support >= 1;
}

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    if (IsGfxDevicePresent())
        m_PaddedTexID = GetRealGfxDevice().CreateTextureID();
}

Texture2D::~Texture2D()
{
    // A texture deleted before the main thread took it must not stay queued.
    ForgetDeferredUpload();
    FreeTextureData(m_TexData);
    m_TexData = nullptr;
    (void)Texture2D::ReleaseResources();
}

uint8_t* Texture2D::AllocateTextureData(size_t size, int32_t format, bool fill) const
{
    const MemoryLabel label = GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
    const size_t total = size + static_cast<size_t>(GetBytesFromTextureFormat(format));
    auto* data = static_cast<uint8_t*>(MemoryAllocateAligned(total, label, 32, __FILE__, __LINE__));
    if (data != nullptr && fill)
        std::memset(data, 0xCD, total);
    return data;
}

void Texture2D::FreeTextureData(uint8_t* data) const
{
    if (data != nullptr)
        MemoryFreeAligned(data, GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture);
}

bool Texture2D::ReleaseResources()
{
    DestroyGfxTextures();
    if (m_PaddedTexID != 0 && IsGfxDevicePresent())
        GetRealGfxDevice().FreeTextureID(m_PaddedTexID);
    m_PaddedTexID = 0;
    return Texture::ReleaseResources();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

int Texture2D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

int Texture2D::GetGLMipmapCount() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
}

bool Texture2D::IsNPOTUploadAllowed() const
{
    const int support = GetGraphicsCaps().npot;
    if (support == 0)
        return false;
    return m_MipMap ? support == 2 : support > 0;
}

void Texture2D::UpdatePOTStatus()
{
    m_IsPowerOfTwo = IsPowerOfTwoOrZero2D(m_Width) && IsPowerOfTwoOrZero2D(m_Height);
    if (!m_IsPowerOfTwo && !m_MipMap && GetGraphicsCaps().npot == 1)
        m_TextureSettings.m_WrapMode = 1;
}

Status Texture2D::InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags,
                              int32_t imageCount, intptr_t nativeTexture)
{
    if (static_cast<uint32_t>(width) > kMaxTextureEdge || static_cast<uint32_t>(height) > kMaxTextureEdge)
        return Failure("Texture has out of range width / height");
    if (!IsValidTextureFormat(format))
        return Failure("TextureFormat is invalid!");
    const bool mips = (flags & kTextureInitMipMaps) != 0;
    const uint64_t imageSize =
        mips ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
    const uint64_t total = uint64_t(static_cast<uint32_t>(imageCount)) * imageSize;
    if (total > UINT32_MAX || total + uint64_t(GetBytesFromTextureFormat(format)) > UINT32_MAX)
        return Failure(FormatString("Texture of %d x %d pixels and %d images needs more than 4 GB", width,
                                    height, imageCount));

    uint8_t* newData = nullptr;
    if (nativeTexture != 0)
        GetGfxDevice().RegisterNativeTexture(m_TexID, nativeTexture);
    else
    {
        newData = AllocateTextureData(static_cast<size_t>(total), format, true);
        if (newData == nullptr)
            return Failure(FormatString("Texture data of %llu bytes could not be allocated",
                                        static_cast<unsigned long long>(total)));
    }
    if ((flags & kTextureInitKeepOldData) == 0)
    {
        FreeTextureData(m_TexData);
        DestroyGfxTextures();
    }
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = static_cast<int32_t>(imageSize);
    m_TexData = newData;
    m_MipMap = mips;
    m_InitFlags = flags;
    m_ImageCount = imageCount;
    UpdatePOTStatus();
    m_GLWidth = GetGLTextureSize(width, mips, format);
    m_GLHeight = GetGLTextureSize(height, mips, format);
    SetTexelSize(Reciprocal(m_GLWidth), Reciprocal(m_GLHeight));
    return Done{};
}

const char* Texture2D::CheckStoredSizes(uint32_t byteCount) const
{
    if (static_cast<uint32_t>(m_Width) > kMaxTextureEdge || static_cast<uint32_t>(m_Height) > kMaxTextureEdge)
        return "Texture has out of range width / height";
    if (!IsValidTextureFormat(m_TextureFormat))
        return "TextureFormat is invalid!";
    const uint64_t expected = m_MipMap ? CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat)
                                       : CalculateImageSize(m_Width, m_Height, m_TextureFormat);
    constexpr const char* kMismatch =
        "Texture2D data does not match its format, size and image count; the pixels are not loaded";
    if (byteCount > 0)
    {
        if (m_ImageCount < 1 || int64_t(m_CompleteImageSize) != int64_t(expected) ||
            uint64_t(m_ImageCount) * expected != byteCount)
            return kMismatch;
        return nullptr;
    }
    // Without pixels the image size is 0 (dropped after upload) or what the sizes make (a
    // texture on a native device texture); the images together must fit in 32 bits.
    if (m_ImageCount < 0 || (m_CompleteImageSize != 0 && int64_t(m_CompleteImageSize) != int64_t(expected)) ||
        uint64_t(m_ImageCount) * uint64_t(uint32_t(m_CompleteImageSize)) > UINT32_MAX)
        return kMismatch;
    return nullptr;
}

void Texture2D::ForgetStoredImages()
{
    FreeTextureData(m_TexData);
    m_TexData = nullptr;
    m_Width = m_Height = 0;
    m_CompleteImageSize = 0;
    m_ImageCount = 0;
    if (!IsValidTextureFormat(m_TextureFormat))
        m_TextureFormat = kTexFormatARGB32;
}

void Texture2D::UpdateStoredDeviceSizes()
{
    m_GLWidth = GetGLTextureSize(m_Width, m_MipMap, m_TextureFormat);
    m_GLHeight = GetGLTextureSize(m_Height, m_MipMap, m_TextureFormat);
    SetTexelSize(Reciprocal(m_GLWidth), Reciprocal(m_GLHeight));
    UpdatePOTStatus();
}

template <class TransferFunction> void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", 1);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", 16);
    // A 2D texture: none yet, 1D (uploaded as 2D) or 2D.
    CheckedTransfer(transfer, m_TextureDimension, "m_TextureDimension", int32_t(kTexDimNone),
                    int32_t(kTexDim2D), 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    if constexpr (TransferFunction::IsWriting())
    {
        const uint32_t size = m_TexData != nullptr ? static_cast<uint32_t>(m_ImageCount) *
                                                         static_cast<uint32_t>(m_CompleteImageSize)
                                                   : 0;
        transfer.WriteTypelessDataSize(size);
        transfer.WriteTypelessData(size, m_TexData);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        const uint32_t size = transfer.ReadTypelessDataSize();
        FreeTextureData(m_TexData);
        m_TexData = nullptr;
        DestroyGfxTextures();
        // Checked before any arithmetic on them: a refused texture is read as an empty one.
        if (const char* refusal = CheckStoredSizes(size))
        {
            ErrorStringObject(refusal, GetInstanceID());
            RefuseStoredValue(transfer, "m_TextureFormat, m_Width, m_Height, m_MipMap, m_ImageCount",
                              refusal);
            transfer.ReadTypelessData(size, nullptr);
            ForgetStoredImages();
        }
        else if (size > 0)
        {
            m_TexData = AllocateTextureData(size, m_TextureFormat, false);
            transfer.ReadTypelessData(size, m_TexData);
        }
        UpdateStoredDeviceSizes();
    }
    else if constexpr (TransferFunction::IsTypeTree())
    {
        transfer.BeginTypelessData("image data", 0);
        transfer.EndTypelessData();
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(Texture2D)

void Texture2D::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & ~kInstantiateOrCreateFromCodeAwakeFromLoad) == 0 && m_TexData == nullptr)
        return;
    if ((mode & kDidLoadThreaded) != 0 && m_Uploaded)
        return;
    // Woken before the preload step took it from the deferred uploads (read while the step ran
    // on): uploaded here, it is not uploaded a second time there.
    if ((mode & kDidLoadThreaded) != 0)
        ForgetDeferredUpload();
    UploadTexture(false);
}

void Texture2D::ForgetDeferredUpload()
{
    if (GraphicsState* queue = GetGraphicsState())
    {
        Mutex::AutoLock lock(queue->deferredUploadMutex);
        std::vector<Texture2D*>& list = queue->deferredUploads;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void Texture2D::AwakeAfterLoadThreaded()
{
    // The area's queue; while the area is not started the texture's main-thread awake uploads it.
    if (GraphicsState* queue = GetGraphicsState())
    {
        Mutex::AutoLock lock(queue->deferredUploadMutex);
        queue->deferredUploads.push_back(this);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Texture2D::ProcessDeferredUploads()
{
    GraphicsState* queue = GetGraphicsState();
    if (queue == nullptr)
        return;
    queue->deferredUploadMutex.Lock();
    std::vector<Texture2D*> batch;
    batch.swap(queue->deferredUploads);
    int64_t bytes = 0;
    for (Texture2D* texture : batch)
        bytes += texture->m_CompleteImageSize;
    auto upload = [&batch]
    {
        for (Texture2D* texture : batch)
        {
            if (texture->m_TexData != nullptr)
                texture->UploadTexture(false);
        }
    };
    if (bytes <= kDeferredUploadLockBytes)
    {
        queue->deferredUploadMutex.Unlock();
        upload();
    }
    else
    {
        upload();
        queue->deferredUploadMutex.Unlock();
    }
}

bool Texture2D::IsDeferredUploadQueueLocked()
{
    GraphicsState* queue = GetGraphicsState();
    return queue != nullptr && queue->deferredUploadMutex.IsLocked();
}

void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    for (int i = 0; i < m_ImageCount; ++i)
        if (!CreateMipMap(GetRawImageData(i), m_Width, m_Height, 1, m_TextureFormat))
        {
            ErrorStringObject("Rebuilding mipmaps of this texture format is not supported", GetInstanceID());
            return;
        }
}

void Texture2D::RebuildMipsAndUpload()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::ApplySettings()
{
    const int dimension = GetDimension();
    const int colorSpace = GetActiveTextureColorSpace();
    m_TextureSettings.Apply(m_TexID, dimension, m_MipMap, colorSpace);
    if (m_PaddedUploaded)
        m_TextureSettings.Apply(m_PaddedTexID, dimension, m_MipMap, colorSpace);
    for (ShaderLab::TexEnv* user : GetTexEnvUsers())
        user->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_IsUnreloadable && !forceUnloadAll)
        return;
    DestroyGfxTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_IsUnreloadable)
        return;
    if (m_TexData != nullptr || m_IsReadable)
    {
        UploadTexture(true);
        return;
    }
    // The pixels were dropped after the last upload: read them again from the file, keeping
    // the sampler settings the texture has now.
    const GLTextureSettings settings = m_TextureSettings;
    if (PersistentManager* manager = GetPersistentManagerPtr())
        (void)manager->ReloadFromDisk(this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::DestroyGfxTextures()
{
    if (!IsGfxDevicePresent())
    {
        m_Uploaded = m_PaddedUploaded = false;
        return;
    }
    if (m_Uploaded)
    {
        GetGfxDevice().DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
    if (m_PaddedUploaded)
    {
        GetGfxDevice().DeleteTexture(GetTextureID());
        m_PaddedUploaded = false;
    }
}

void Texture2D::DropPixelsIfNotReadable()
{
    if (m_IsReadable)
        return;
    FreeTextureData(m_TexData);
    m_TexData = nullptr;
    m_CompleteImageSize = 0;
}

bool Texture2D::CheckReadable() const
{
    if (m_TexData != nullptr)
        return true;
    if (m_IsReadable)
        ErrorStringObject(std::string("Texture '") + GetName() + "' has no data", GetInstanceID());
    else
        ErrorStringObject(
            std::string("Texture '") + GetName() +
                "' is not readable, the texture memory can not be accessed from scripts. You can make "
                "the texture readable in the Texture Import Settings.",
            GetInstanceID());
    return false;
}

bool Texture2D::Resize(int32_t width, int32_t height, int32_t format, bool hasMipMap)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return SucceededOrLogged(InitTexture(width, height, format, hasMipMap ? kTextureInitMipMaps : 0, 1, 0));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }
    if (updateMipmaps && !IsCompressedTextureFormat(m_TextureFormat))
        RebuildMipsAndUpload();
    else
        UploadWithoutMipRebuild();
}
