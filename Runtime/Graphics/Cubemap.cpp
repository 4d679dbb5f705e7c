#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/ImageMipMap.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int kCubeFaceCount = 6;
constexpr const char* kFacesTooLarge = "Cubemap faces hold more bytes than the device takes";

bool IsPowerOfTwoOrZero(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    return value >= 0 && (bits & (bits - 1)) == 0;
}
} // namespace

Cubemap::Cubemap(MemoryLabel label, ObjectCreationMode mode)
    : Texture2D(label, mode), m_SourceTextures(kCubeFaceCount)
{
}

Cubemap::~Cubemap() = default;

bool Cubemap::FaceBytesOutOfRange() const
{
    // The device takes the six faces' bytes together as an int.
    return uint64_t(kCubeFaceCount) * uint64_t(std::max(0, m_CompleteImageSize)) > uint64_t(INT32_MAX);
}

template <class TransferFunction> void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
    {
        if (FaceBytesOutOfRange())
        {
            ErrorStringObject(kFacesTooLarge, GetInstanceID());
            ForgetStoredImages();
            UpdateStoredDeviceSizes();
        }
    }
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(Cubemap)

Status Cubemap::InitTexture(int32_t width, int32_t height, int32_t format, int32_t flags, int32_t,
                            intptr_t nativeTexture)
{
    if (!IsPowerOfTwoOrZero(width) || !IsPowerOfTwoOrZero(height))
        return Failure("Texture has non-power of two size");
    if (width != height)
        return Failure("Cubemap faces must be square");
    return Texture2D::InitTexture(width, width, format, flags, kCubeFaceCount, nativeTexture);
}

void Cubemap::UploadTexture(bool dontUseSubImage)
{
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kCubeFaceCount)
        ErrorStringObject("GetGLWidth() != GetGLHeight() || m_ImageCount != 6", GetInstanceID());
    if (FaceBytesOutOfRange())
    {
        ErrorStringObject(kFacesTooLarge, GetInstanceID());
        return;
    }
    const bool create = dontUseSubImage || !m_Uploaded;
    // The device reads six faces: a cube map read with fewer gets zero faces for the rest.
    const size_t faceBytes = size_t(m_CompleteImageSize);
    std::vector<uint8_t> completed;
    const uint8_t* faces = m_TexData;
    if (m_TexData != nullptr && m_ImageCount < kCubeFaceCount)
    {
        completed.assign(faceBytes * kCubeFaceCount, 0);
        std::memcpy(completed.data(), m_TexData, faceBytes * size_t(std::max(0, m_ImageCount)));
        faces = completed.data();
    }
    GetGfxDevice().UploadTextureCube(m_TexID, faces, static_cast<int>(faceBytes * kCubeFaceCount),
                                     m_CompleteImageSize, GetGLWidth(), m_TextureFormat, GetGLMipmapCount(),
                                     create ? 1 : 0, GetActiveTextureColorSpace());
    m_TextureSettings.m_WrapMode = 1;
    ApplySettings();
    m_Uploaded = true;
    DropPixelsIfNotReadable();
}

void Cubemap::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_ImageCount != kCubeFaceCount)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    for (int face = 0; face < kCubeFaceCount; ++face)
        if (!CreateMipMap(GetRawImageData(face), m_Width, m_Width, 1, m_TextureFormat))
        {
            ErrorStringObject("Rebuilding mipmaps of this texture format is not supported", GetInstanceID());
            return;
        }
}
