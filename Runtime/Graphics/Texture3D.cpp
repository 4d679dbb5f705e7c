#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageMipMap.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kMaxVolumeEdge = 1024;

bool IsPowerOfTwoOrZero3D(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    return value >= 0 && (bits & (bits - 1)) == 0;
}

// Bytes of all levels of a volume: level i is max(1, size >> i) on each axis.
uint64_t VolumeDataSize(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipMap)
{
    const int levels = mipMap ? CalculateMipMapCount3D(width, height, depth) : 1;
    uint64_t size = 0;
    for (int i = 0; i < levels; ++i)
        size += uint64_t(GetBytesFromTextureFormat(format)) * uint64_t(std::max(1, width >> i)) *
                uint64_t(std::max(1, height >> i)) * uint64_t(std::max(1, depth >> i));
    return size;
}

bool IsVolumeFormat(uint32_t format)
{
    return format >= 1 && format <= 9 && IsValidTextureFormat(static_cast<int32_t>(format));
}

// Null when a volume of these sizes and format may be made; otherwise why not.
const char* VolumeRefusal(int32_t width, int32_t height, int32_t depth, uint32_t format)
{
    if (!IsPowerOfTwoOrZero3D(width) || !IsPowerOfTwoOrZero3D(height) || !IsPowerOfTwoOrZero3D(depth))
        return "Texture3D has non-power of two size";
    if (!IsVolumeFormat(format))
        return "Invalid texture format for Texture3D";
    if (static_cast<uint32_t>(width) > kMaxVolumeEdge || static_cast<uint32_t>(height) > kMaxVolumeEdge ||
        static_cast<uint32_t>(depth) > kMaxVolumeEdge)
        return "Texture3D has out of range width / height / depth";
    return nullptr;
}
} // namespace

Texture3D::Texture3D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

Texture3D::~Texture3D()
{
    FreeData();
    (void)Texture3D::ReleaseResources();
}

bool Texture3D::ReleaseResources()
{
    DeleteGfxTexture();
    return Texture::ReleaseResources();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

void Texture3D::DeleteGfxTexture()
{
    if (m_Uploaded && IsGfxDevicePresent())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_Uploaded = false;
}

uint8_t* Texture3D::AllocateData(uint32_t size, uint32_t format, bool fill) const
{
    const size_t total = size_t(size) + size_t(GetBytesFromTextureFormat(static_cast<int32_t>(format)));
    auto* data = static_cast<uint8_t*>(MemoryAllocateAligned(total, kMemTexture, 32, __FILE__, __LINE__));
    if (data != nullptr && fill)
        std::memset(data, 0xCD, total);
    return data;
}

void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        MemoryFreeAligned(m_Data, kMemTexture);
    m_Data = nullptr;
}

int Texture3D::GetGLMipmapCount() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
}

Status Texture3D::InitTexture3D(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipMap)
{
    if (const char* refusal = VolumeRefusal(width, height, depth, static_cast<uint32_t>(format)))
        return Failure(refusal);
    const uint64_t size = VolumeDataSize(width, height, depth, format, mipMap);
    if (size + 16 > UINT32_MAX)
        return Failure(FormatString("Texture3D of %d x %d x %d needs more than 4 GB", width, height, depth));
    uint8_t* data = AllocateData(static_cast<uint32_t>(size), static_cast<uint32_t>(format), true);
    if (data == nullptr)
        return Failure(FormatString("Texture3D data of %llu bytes could not be allocated",
                                    static_cast<unsigned long long>(size)));
    FreeData();
    DeleteGfxTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = static_cast<uint32_t>(format);
    m_MipMap = mipMap;
    m_Data = data;
    m_DataSize = static_cast<uint32_t>(size);
    SetTexelSize(width > 0 ? 1.0f / width : 1.0f, height > 0 ? 1.0f / height : 1.0f);
    return Done{};
}

template <class TransferFunction> void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_Depth, "m_Depth", 16);
    transfer.Transfer(m_Format, "m_Format", 16);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Align();
    transfer.Transfer(m_DataSize, "m_DataSize", 16);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");

    if constexpr (TransferFunction::IsWriting())
    {
        const uint32_t size = m_Data != nullptr ? m_DataSize : 0;
        transfer.WriteTypelessDataSize(size);
        transfer.WriteTypelessData(size, m_Data);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        const uint32_t size = transfer.ReadTypelessDataSize();
        FreeData();
        DeleteGfxTexture();
        // Sizes and format checked with or without pixels, before any arithmetic on them.
        const char* refusal = VolumeRefusal(m_Width, m_Height, m_Depth, m_Format);
        if (refusal == nullptr && size > 0 &&
            VolumeDataSize(m_Width, m_Height, m_Depth, static_cast<int32_t>(m_Format), m_MipMap) != size)
            refusal = "Texture3D data does not match its format and size; the pixels are not loaded";
        m_DataSize = 0;
        if (refusal != nullptr)
        {
            ErrorStringObject(refusal, GetInstanceID());
            transfer.ReadTypelessData(size, nullptr);
            m_Width = m_Height = m_Depth = 0;
            if (!IsVolumeFormat(m_Format))
                m_Format = kTexFormatARGB32;
        }
        else if (size > 0)
        {
            m_DataSize = size;
            m_Data = AllocateData(size, m_Format, false);
            transfer.ReadTypelessData(size, m_Data);
        }
        SetTexelSize(m_Width > 0 ? 1.0f / m_Width : 1.0f, m_Height > 0 ? 1.0f / m_Height : 1.0f);
    }
    else if constexpr (TransferFunction::IsTypeTree())
    {
        transfer.BeginTypelessData("image data", 0);
        transfer.EndTypelessData();
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(Texture3D)

void Texture3D::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if ((mode & ~kInstantiateOrCreateFromCodeAwakeFromLoad) == 0 && m_Data == nullptr)
        return;
    UploadTexture3D(false);
}

bool Texture3D::ExtractImage(ImageReference* image, int) const
{
    if (m_Data == nullptr || image == nullptr)
        return false;
    const int32_t format = static_cast<int32_t>(m_Format);
    const ImageReference slice(m_Width, m_Height, m_Width * GetBytesFromTextureFormat(format), format,
                               m_Data);
    image->BlitImage(slice, 2);
    return true;
}

void Texture3D::Apply(bool updateMipmaps)
{
    if (updateMipmaps)
        RebuildMipMap();
    UploadTexture3D(false);
}

void Texture3D::RebuildMipMap()
{
    if (!m_MipMap || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(static_cast<int32_t>(m_Format)))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (!CreateMipMap(m_Data, m_Width, m_Height, m_Depth, static_cast<int32_t>(m_Format)))
        ErrorStringObject("Rebuilding mipmaps of this texture format is not supported", GetInstanceID());
}

void Texture3D::UploadTexture3D(bool force)
{
    if (!GetGraphicsCaps().has3DTexture || m_Data == nullptr)
        return;
    const bool create = force || !m_Uploaded;
    GetGfxDevice().UploadTexture3D(m_TexID, m_Data, static_cast<int>(m_DataSize), m_Width, m_Height, m_Depth,
                                   static_cast<int>(m_Format), GetGLMipmapCount(), create ? 1 : 0);
    ApplySettings();
    m_Uploaded = true;
}

SparseTexture::~SparseTexture()
{
    (void)SparseTexture::ReleaseResources();
}

bool SparseTexture::ReleaseResources()
{
    DeleteGfxTexture();
    return Texture::ReleaseResources();
}

void SparseTexture::DeleteGfxTexture()
{
    if (m_DeviceStorageCreated && IsGfxDevicePresent())
        GetGfxDevice().DeleteTexture(m_TexID);
    m_DeviceStorageCreated = false;
}

template <class TransferFunction> void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MipCount, "m_MipCount");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (TransferFunction::IsReading())
    {
        // Edges as a 2D texture's, at most a full mip chain: a refused one is read as an empty one.
        const bool valid = static_cast<uint32_t>(m_Width) <= uint32_t(kMaxTextureEdge) &&
                           static_cast<uint32_t>(m_Height) <= uint32_t(kMaxTextureEdge) && m_MipCount >= 1 &&
                           m_MipCount <= CalculateMipMapCount3D(m_Width, m_Height, 1) &&
                           IsValidTextureFormat(static_cast<int32_t>(m_Format));
        if (!valid)
        {
            ErrorStringObject("SparseTexture has out of range width / height, mip count or format",
                              GetInstanceID());
            m_Width = m_Height = 0;
            m_MipCount = 1;
            m_Format = kTexFormatARGB32;
        }
    }
}

ZEMRA_IMPLEMENT_SERIALIZE(SparseTexture)
