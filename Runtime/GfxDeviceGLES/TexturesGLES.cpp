// Texture upload, deletion and read-back of the OpenGL ES devices. Formats the context
// lacks are converted with the pixel blitter or decoded in software before upload.

#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr GLint kNone = -1;

// OpenGL ES 2.0: {internal, sRGB internal, type, fallback}; the internal value is the pixel format too.
struct FormatGLES20
{
    GLint internal, srgb, type, fallback;
};
// OpenGL ES 3.0: {kind, internal, sRGB internal, pixel format, type, fallback}.
enum FormatKindGLES30
{
    kKindNone = 0,
    kKindNative = 1,
    kKindConvert = 2,
    kKindCompressed = 3,
    kPathDecode = 4 // compressed without support: decoded in software
};
struct FormatGLES30
{
    int kind;
    GLint internal, srgb, format, type, fallback;
};

FormatGLES20 Format20(int code)
{
    switch (code)
    {
    case 1:
        return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    case 2:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 3:
        return {GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, 0};
    case 4:
        return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, 0};
    case 5:
        return {kNone, kNone, kNone, 4};
    case 6:
        return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_HALF_FLOAT_OES, 4};
    case 7:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    case 8:
        return {kNone, kNone, kNone, 3};
    case 9:
        return {kNone, kNone, kNone, 1};
    case 10:
        return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0x8C4C, kNone, 0};
    case 11:
        return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0x8C4E, kNone, 0};
    case 12:
        return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0x8C4F, kNone, 0};
    case 13:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 14:
        return {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    case 30:
        return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNone, kNone, 0};
    case 31:
        return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNone, kNone, 0};
    case 32:
        return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNone, kNone, 0};
    case 33:
        return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNone, kNone, 0};
    case 34:
        return {GL_ETC1_RGB8_OES, kNone, kNone, 0};
    case 35:
        return {0x8C92, kNone, kNone, 0};
    case 36:
        return {0x87EE, kNone, kNone, 0};
    default:
        return code >= 15 && code <= 29 ? FormatGLES20{kNone, kNone, kNone, 0} : FormatGLES20{0, 0, 0, 0};
    }
}

FormatGLES30 Format30(int code)
{
    static const GLint kASTC[6] = {0x93B0, 0x93B2, 0x93B4, 0x93B7, 0x93BB, 0x93BD};
    switch (code)
    {
    case 1:
        return {kKindNative, GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    // ARGB4444 keeps alpha in its low nibble, which GL_RGBA4 reads as blue: converted.
    case 2:
        return {kKindConvert, 0, 0, 0, 0, 4};
    case 13:
        return {kKindNative, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 3:
        return {kKindNative, GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 0};
    case 4:
        return {kKindNative, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 0};
    case 5:
        return {kKindConvert, 0, 0, 0, 0, 4};
    case 6:
        return {kKindNative, GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT, 0};
    case 7:
        return {kKindNative, GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    case 8:
        return {kKindConvert, 0, 0, 0, 0, 3};
    case 9:
        return {kKindNative, GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 0};
    case 10:
        return {kKindCompressed, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0x8C4C, 0, 0, 0};
    case 11:
        return {kKindCompressed, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0x8C4E, 0, 0, 0};
    case 12:
        return {kKindCompressed, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0x8C4F, 0, 0, 0};
    case 30:
        return {kKindCompressed, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0, 0};
    case 31:
        return {kKindCompressed, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0, 0};
    case 32:
        return {kKindCompressed, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0, 0};
    case 33:
        return {kKindCompressed, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0, 0};
    case 34:
    case 45:
        return {kKindCompressed, GL_COMPRESSED_RGB8_ETC2, 0, 0, 0, 0};
    case 35:
        return {kKindCompressed, 0x8C92, 0, 0, 0, 0};
    case 36:
        return {kKindCompressed, 0x87EE, 0, 0, 0, 0};
    case 37:
        return {kKindNative, GL_BGRA_EXT, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    case 41:
        return {kKindCompressed, GL_COMPRESSED_R11_EAC, 0, 0, 0, 0};
    case 42:
        return {kKindCompressed, GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, 0, 0};
    case 43:
        return {kKindCompressed, GL_COMPRESSED_RG11_EAC, 0, 0, 0, 0};
    case 44:
        return {kKindCompressed, GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, 0, 0};
    case 46:
        return {kKindCompressed, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, 0, 0};
    case 47:
        return {kKindCompressed, GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, 0, 0};
    default:
        if (code >= 48 && code <= 59)
            return {kKindCompressed, kASTC[(code - 48) % 6], 0, 0, 0, 0};
        return {kKindNone, 0, 0, 0, 0, 0};
    }
}

bool IsSRGB(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

bool InCompressedSet(int code, bool gles30)
{
    return (code >= 10 && code <= 12) || (code >= 30 && code <= 36) ||
           (code >= (gles30 ? 41 : 38) && code <= 59);
}

const char* FamilyName(int code)
{
    if (code >= 30 && code <= 33)
        return "PVRTC";
    if (code >= 10 && code <= 12)
        return "DXT";
    if (code == 34)
        return "ETC1";
    if (code == 35 || code == 36)
        return "ATC";
    if (code >= 45 && code <= 47)
        return "ETC2";
    if (code >= 41 && code <= 44)
        return "EAC";
    return "UNKNOWN";
}

// Bytes glCompressedTexImage2D takes for one OpenGL ES 2.0 level.
GLsizei CompressedImageSize20(int code, int w, int h)
{
    const int blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (code)
    {
    case 10:
    case 34:
    case 35:
        return blocks * 8;
    case 11:
    case 12:
    case 36:
        return blocks * 16;
    case 30:
    case 31:
        return (std::max(w, 16) * std::max(h, 8) * 2 + 7) / 8;
    case 32:
    case 33:
        return (std::max(w, 8) * std::max(h, 8) * 4 + 7) / 8;
    default:
        return static_cast<GLsizei>(CalculateImageSize(w, h, code));
    }
}

// Decodes one level into 4-byte pixels of the padded size, large levels in bands on the job
// workers; false (the decoder's reason logged) when the decoder could not.
bool DecodeLevel(int code, int w, int h, const uint8_t* data, int paddedW, int paddedH, uint8_t* out)
{
    const size_t size = CalculateImageSize(w, h, code);
    // ETC1 data is ETC2 RGB data of the same colours (ETC1 leaves unused the block patterns ETC2
    // gives its further modes), so a device without ETC1 decodes it as such, not to black.
    const int decoded = code == kTexFormatETC_RGB4 ? kTexFormatETC2_RGB : code;
    return DecodedOrLogged(
        DecompressPVRTCImageOnJobs(GetJobScheduler(), decoded, w, h, data, size, paddedW, paddedH, out),
        decoded);
}

// DecodeLevel into a buffer that is to hold zeros wherever the decoder leaves it alone. A level
// of whole 4 x 4 blocks that decodes writes every byte its upload reads, and a refused one writes
// nothing, so the buffer is cleared before the decode only when the level has partial blocks,
// and after it when the decoder refused.
bool DecodeLevelIntoCleared(int code, int w, int h, const uint8_t* data, int paddedW, int paddedH,
                            uint8_t* buffer, size_t bufferSize)
{
    const bool wholeBlocks = w % 4 == 0 && h % 4 == 0;
    if (!wholeBlocks)
        std::memset(buffer, 0, bufferSize);
    if (DecodeLevel(code, w, h, data, paddedW, paddedH, buffer))
        return true;
    if (wholeBlocks)
        std::memset(buffer, 0, bufferSize);
    return false;
}

// Converts a level of `from` into `to` through the pixel blitter.
void ConvertLevel(int from, int to, int w, int h, const uint8_t* data, uint8_t* out)
{
    ImageReference source(w, h, GetRowBytesFromWidthAndFormat(w, from), from, const_cast<uint8_t*>(data));
    ImageReference destination(w, h, GetRowBytesFromWidthAndFormat(w, to), to, out);
    destination.BlitImage(source);
}

} // namespace

GLuint GfxDeviceGLES::GetOrCreateTexture(TextureID texture, int dimension)
{
    GLuint name = static_cast<GLuint>(TextureIdMap::Query(texture));
    if (name == 0)
    {
        m_GL.GenTextures(1, &name);
        // No name from the driver: nothing is uploaded, or it would land in the default texture
        // (0) that every texture without a name shows; the next upload asks again.
        if (name == 0)
            return 0;
        TextureIdMap::Register(texture, static_cast<intptr_t>(name));
    }
    BindTextureForEdit(texture, dimension);
    m_GL.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return name;
}

int GfxDeviceGLES::UploadFormatGLES20(int format, bool decompressing) const
{
    const FormatGLES20 entry = Format20(format);
    if (entry.internal > 0 && m_Caps.supportsTextureFormat[format])
        return format;
    if (InCompressedSet(format, false) && decompressing)
    {
        if (format >= 30 && format <= 33)
            PrintConsole("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (format >= 10 && format <= 12)
            PrintConsole("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format == 34)
            PrintConsole("WARNING: ETC texture format is not supported, decompressing texture\n");
        else if (format == 35 || format == 36)
            PrintConsole("WARNING: ATC texture format is not supported, decompressing texture\n");
    }
    return entry.fallback != 0 ? entry.fallback : kTexFormatRGBA32;
}

size_t GfxDeviceGLES::UploadLevelsGLES20(GLenum target, const uint8_t* data, int width, int height,
                                         int format, int mipCount, int skipLevels, int colorSpace,
                                         bool sizeTest)
{
    const int upload = UploadFormatGLES20(format, true);
    const bool decompress = upload != format && InCompressedSet(format, false);
    const bool convert = upload != format && !decompress;
    const FormatGLES20 entry = Format20(upload);
    const bool compressed = InCompressedSet(upload, false);
    const int skip = std::min(skipLevels, mipCount - 1);
    std::vector<uint8_t> scratch;
    size_t total = 0;
    int tooLarge = 0;
    int w = width, h = height;
    for (int i = 0; i < mipCount; ++i, w = std::max(1, w / 2), h = std::max(1, h / 2))
    {
        const uint8_t* level = data;
        const size_t levelSize = CalculateImageSize(w, h, format);
        data += levelSize;
        total += levelSize;
        if (i < skip)
            continue;
        if (sizeTest && (w > m_Caps.maxTextureSize || h > m_Caps.maxTextureSize))
        {
            ++tooLarge;
            continue;
        }
        const GLint glLevel = i - skip - tooLarge;
        const GLint internal = IsSRGB(colorSpace) ? entry.srgb : entry.internal;
        if (internal <= 0)
        {
            ErrorString("Format not supported: " + std::to_string(upload) + "!");
            break;
        }
        const uint8_t* pixels = level;
        if (decompress)
        {
            const int pw = std::max(w, 4), ph = std::max(h, 4);
            if (scratch.empty())
                scratch.resize(CalculateImageSize(pw, ph, upload));
            // A cleared buffer: a level the decoder leaves alone uploads black, not stale bytes.
            if (!DecodeLevelIntoCleared(format, w, h, level, w, h, scratch.data(), scratch.size()))
                ErrorString("Decompressing level " + std::to_string(i) + " failed!");
            pixels = scratch.data();
        }
        else if (convert)
        {
            const size_t size = CalculateImageSize(w, h, upload);
            if (scratch.size() < size)
                scratch.resize(size);
            ConvertLevel(format, upload, w, h, level, scratch.data());
            pixels = scratch.data();
        }
        if (compressed)
            m_GL.CompressedTexImage2D(target, glLevel, static_cast<GLenum>(internal), w, h,
                                      CompressedImageSize20(upload, w, h), pixels);
        else if (upload == kTexFormatBGRA32)
            m_GL.TexImage2D(target, glLevel, GL_RGBA, w, h, GL_BGRA_EXT, static_cast<GLenum>(entry.type),
                            pixels);
        else
            m_GL.TexImage2D(target, glLevel, internal, w, h, static_cast<GLenum>(internal),
                            static_cast<GLenum>(entry.type), pixels);
    }
    return total;
}

int GfxDeviceGLES::PathGLES30(int& format, bool& srgbAllowed) const
{
    // BGRA32 has its table entry under code 37; without the extension it is converted.
    if (format == kTexFormatBGRA32)
    {
        if (m_Caps.supportsTextureFormat[kTexFormatBGRA32])
            format = 37;
        else
            return kKindConvert;
    }
    srgbAllowed = format == 3 || format == 4 || (format >= 10 && format <= 12);
    if (InCompressedSet(format, true))
    {
        if (!m_Caps.supportsTextureFormat[format])
        {
            PrintConsole("WARNING: %s compressed texture format not supported, decompressing!\n",
                         FamilyName(format));
            return kPathDecode;
        }
        return kKindCompressed;
    }
    const FormatGLES30 entry = Format30(format);
    if (entry.kind == kKindConvert)
    {
        PrintConsole("WARNING: no native support for texture format %d, converting to %d!\n", format,
                     entry.fallback);
        return kKindConvert;
    }
    return entry.kind == kKindNone ? kKindNone : kKindNative;
}

size_t GfxDeviceGLES::UploadLevelsGLES30(GLenum target, const uint8_t* data, int width, int height,
                                         int format, int levels, int colorSpace)
{
    int tableFormat = format;
    bool srgbAllowed = false;
    const int path = PathGLES30(tableFormat, srgbAllowed);
    const bool srgb = IsSRGB(colorSpace) && srgbAllowed;
    const FormatGLES30 entry = Format30(tableFormat);
    size_t total = 0;
    std::vector<uint8_t> scratch;
    if (path == kKindNone)
    {
        ErrorString("Format not supported: " + std::to_string(format) + "!");
        return 0;
    }
    const int fallback =
        path == kKindConvert ? (format == kTexFormatBGRA32 ? kTexFormatRGBA32 : entry.fallback) : 0;
    const FormatGLES30 fallbackEntry = Format30(fallback);
    // The decode path's buffer holds zeros wherever a level leaves it alone (cleared as needed).
    std::unique_ptr<uint8_t[]> decoded;
    const size_t decodedSize = path == kPathDecode ? static_cast<size_t>((width + 3) & ~3) *
                                                         static_cast<size_t>((height + 3) & ~3) * 4
                                                   : 0;
    if (path == kKindConvert)
        scratch.assign(CalculateImageSize(width, height, fallback), 0);
    else if (path == kPathDecode)
        decoded.reset(new uint8_t[decodedSize]);
    for (int i = 0; i < levels; ++i)
    {
        const int w = std::max(1, width >> i), h = std::max(1, height >> i);
        const size_t size = CalculateImageSize(w, h, format);
        const GLint internal = srgb && entry.srgb ? entry.srgb : entry.internal;
        if (path == kKindCompressed)
        {
            m_GL.CompressedTexImage2D(target, i, static_cast<GLenum>(internal), w, h,
                                      static_cast<GLsizei>(size), data);
            total += size;
        }
        else if (path == kKindNative)
        {
            m_GL.TexImage2D(target, i, internal, w, h, static_cast<GLenum>(entry.format),
                            static_cast<GLenum>(entry.type), data);
            total += size;
        }
        else if (path == kKindConvert)
        {
            ConvertLevel(format, fallback, w, h, data, scratch.data());
            const GLint fallbackInternal =
                srgb && fallbackEntry.srgb ? fallbackEntry.srgb : fallbackEntry.internal;
            m_GL.TexImage2D(target, i, fallbackInternal, w, h, static_cast<GLenum>(fallbackEntry.format),
                            static_cast<GLenum>(fallbackEntry.type), scratch.data());
            total += static_cast<size_t>(h) * GetRowBytesFromWidthAndFormat(w, fallback);
        }
        else
        {
            const int pw = (w + 3) & ~3, ph = (h + 3) & ~3;
            if (!DecodeLevelIntoCleared(format, w, h, data, pw, ph, decoded.get(), decodedSize))
                ErrorString("Decompressing level " + std::to_string(i) + " failed!");
            m_GL.TexImage2D(target, i, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                            decoded.get());
            total += static_cast<size_t>(pw) * ph * 4;
        }
        data += size;
    }
    return total;
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int, int width,
                                    int height, int format, int mipCount, int, int skipMipLevels, int,
                                    int colorSpace)
{
    if (!IsValidTextureFormat(format) || width <= 0 || height <= 0 || mipCount <= 0)
    {
        ErrorString("Incorrect texture upload (format " + std::to_string(format) + ")");
        return;
    }
    if (!IsGLES30())
    {
        if (dimension != kTexDim2D)
        {
            ErrorString("Incorrect texture dimension! (dimension = " + std::to_string(dimension) + ")");
            return;
        }
        if (GetOrCreateTexture(texture, dimension) == 0)
            return;
        if (m_Caps.hasMipMaxLevel)
            m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1);
        m_TextureBytes[texture] = UploadLevelsGLES20(GL_TEXTURE_2D, data, width, height, format, mipCount,
                                                     skipMipLevels, colorSpace, true);
        return;
    }
    if (GetOrCreateTexture(texture, dimension) == 0)
        return;
    const int skip = std::clamp(skipMipLevels, 0, mipCount - 1);
    for (int i = 0; i < skip; ++i)
        data += CalculateImageSize(std::max(1, width >> i), std::max(1, height >> i), format);
    const int levels = mipCount - skip;
    m_TextureBytes[texture] = UploadLevelsGLES30(GL_TEXTURE_2D, data, std::max(1, width >> skip),
                                                 std::max(1, height >> skip), format, levels, colorSpace);
    m_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int, int faceDataSize, int size,
                                      int format, int mipCount, int, int colorSpace)
{
    if (!IsValidTextureFormat(format) || size <= 0 || mipCount <= 0)
        return;
    if (GetOrCreateTexture(texture, kTexDimCUBE) == 0)
        return;
    size_t total = 0;
    for (int face = 0; face < 6; ++face)
    {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(face);
        const uint8_t* faceData = data + static_cast<size_t>(face) * static_cast<size_t>(faceDataSize);
        total += IsGLES30() ? UploadLevelsGLES30(target, faceData, size, size, format, mipCount, colorSpace)
                            : UploadLevelsGLES20(target, faceData, size, size, format, mipCount, 0,
                                                 colorSpace, false);
    }
    if (IsGLES30())
        m_GL.TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    m_TextureBytes[texture] = total;
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int, int mipLevel, int x,
                                           int y, int width, int height, int format, int colorSpace)
{
    if (!IsValidTextureFormat(format) || width <= 0 || height <= 0)
        return;
    if (!IsGLES30())
    {
        if (TextureIdMap::Query(texture) == 0)
            return;
        const int upload = UploadFormatGLES20(format, false);
        if (GetOrCreateTexture(texture, kTexDim2D) == 0)
            return;
        std::vector<uint8_t> scratch;
        if (upload != format)
        {
            if (InCompressedSet(format, false))
                return; // nothing to decode a sub-rectangle with here
            scratch.resize(CalculateImageSize(width, height, upload));
            ConvertLevel(format, upload, width, height, data, scratch.data());
            data = scratch.data();
        }
        const FormatGLES20 entry = Format20(upload);
        const GLint internal = IsSRGB(colorSpace) ? entry.srgb : entry.internal;
        m_GL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, static_cast<GLenum>(internal),
                           static_cast<GLenum>(entry.type), data);
        return;
    }
    if (GetOrCreateTexture(texture, kTexDim2D) == 0)
        return;
    int tableFormat = format;
    bool srgbAllowed = false;
    const int path = PathGLES30(tableFormat, srgbAllowed);
    const FormatGLES30 entry = Format30(tableFormat);
    std::vector<uint8_t> scratch;
    if (path == kKindCompressed)
        m_GL.CompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height,
                                     static_cast<GLenum>(entry.internal),
                                     static_cast<GLsizei>(CalculateImageSize(width, height, format)), data);
    else if (path == kPathDecode)
    {
        const int pw = (width + 3) & ~3, ph = (height + 3) & ~3;
        scratch.assign(static_cast<size_t>(pw) * ph * 4, 0);
        if (!DecodeLevel(format, width, height, data, pw, ph, scratch.data()))
            ErrorString("Decompressing texture data failed!");
        m_GL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                           scratch.data());
    }
    else if (path == kKindConvert)
    {
        const int fallback = format == kTexFormatBGRA32 ? kTexFormatRGBA32 : entry.fallback;
        const FormatGLES30 fallbackEntry = Format30(fallback);
        scratch.resize(CalculateImageSize(width, height, fallback));
        ConvertLevel(format, fallback, width, height, data, scratch.data());
        m_GL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height,
                           static_cast<GLenum>(fallbackEntry.format), static_cast<GLenum>(fallbackEntry.type),
                           scratch.data());
    }
    else if (path == kKindNative)
        m_GL.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, static_cast<GLenum>(entry.format),
                           static_cast<GLenum>(entry.type), data);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width,
                                    int height, int depth, int format, int mipCount, int)
{
    if (!IsGLES30())
    {
        ErrorString("3D textures are not supported by OpenGLES!");
        return;
    }
    if (!IsValidTextureFormat(format) || !data || width <= 0 || height <= 0 || depth <= 0 || mipCount <= 0)
        return;
    if (InCompressedSet(format, true))
    {
        ErrorString("Compressed 3D textures are not supported!");
        m_TextureBytes[texture] = 0;
        return;
    }
    int tableFormat = format;
    bool srgbAllowed = false;
    const int path = PathGLES30(tableFormat, srgbAllowed);
    if (path != kKindNative && path != kKindConvert)
    {
        ErrorString("Format not supported: " + std::to_string(format) + "!");
        return;
    }
    // The caller's bytes must hold every slice of every level.
    size_t needed = 0;
    for (int i = 0; i < mipCount; ++i)
        needed += CalculateImageSize(std::max(1, width >> i), std::max(1, height >> i), format) *
                  static_cast<size_t>(std::max(1, depth >> i));
    if (dataSize < 0 || static_cast<size_t>(dataSize) < needed)
    {
        ErrorString("3D texture data is smaller than its levels");
        return;
    }
    if (GetOrCreateTexture(texture, kTexDim3D) == 0)
        return;
    const FormatGLES30 entry = Format30(tableFormat);
    const int fallback =
        path == kKindConvert ? (format == kTexFormatBGRA32 ? kTexFormatRGBA32 : entry.fallback) : format;
    const FormatGLES30 uploadEntry = Format30(path == kKindConvert ? fallback : tableFormat);
    std::vector<uint8_t> scratch;
    if (path == kKindConvert)
        scratch.assign(CalculateImageSize(width, height, fallback) * static_cast<size_t>(depth), 0);
    size_t total = 0;
    for (int i = 0; i < mipCount; ++i)
    {
        const int w = std::max(1, width >> i), h = std::max(1, height >> i), d = std::max(1, depth >> i);
        const size_t sourceSlice = CalculateImageSize(w, h, format);
        const uint8_t* pixels = data;
        if (path == kKindConvert)
        {
            const size_t destinationSlice = CalculateImageSize(w, h, fallback);
            for (int slice = 0; slice < d; ++slice)
                ConvertLevel(format, fallback, w, h, data + sourceSlice * static_cast<size_t>(slice),
                             scratch.data() + destinationSlice * static_cast<size_t>(slice));
            pixels = scratch.data();
            total += destinationSlice * static_cast<size_t>(d);
        }
        else
            total += sourceSlice * static_cast<size_t>(d);
        m_GL.TexImage3D(GL_TEXTURE_3D, i, uploadEntry.internal, w, h, d,
                        static_cast<GLenum>(uploadEntry.format), static_cast<GLenum>(uploadEntry.type),
                        pixels);
        data += sourceSlice * static_cast<size_t>(d);
    }
    m_GL.TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    m_TextureBytes[texture] = total;
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    const GLuint name = static_cast<GLuint>(TextureIdMap::Query(texture));
    if (name == 0)
        return;
    // A unit still naming the texture would skip a later bind of a recycled name.
    for (TextureUnitCache& unit : m_State.textures)
        if (unit.texName == name)
            unit.texName = 0xFFFFFFFFu;
    m_GL.DeleteTextures(1, &name);
    TextureIdMap::Unregister(texture);
    m_TextureBytes.erase(texture);
}

size_t GfxDeviceGLES::GetTextureUploadBytes(TextureID texture) const
{
    auto found = m_TextureBytes.find(texture);
    return found == m_TextureBytes.end() ? 0 : found->second;
}

bool GfxDeviceGLES::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height,
                                  int destX, int destY)
{
    static const int kReadable[] = {kTexFormatAlpha8, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatARGB32,
                                    kTexFormatRGB565};
    const int format = image.GetFormat();
    if (image.IsEmpty() ||
        std::find(std::begin(kReadable), std::end(kReadable), format) == std::end(kReadable))
        return false;
    // The rectangle must lie inside the caller's image.
    if (width <= 0 || height <= 0 || destX < 0 || destY < 0 || width > image.GetWidth() - destX ||
        height > image.GetHeight() - destY)
    {
        ErrorString("Reading back pixels outside the destination image");
        return false;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (!IsGLES30())
    {
        // A multisampled target is read from a resolved copy.
        ApplyPendingRenderTarget();
        GLint bound = 0;
        m_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        RenderSurfaceBase* temporary = ResolveToTemporarySurface();
        const bool read = CaptureScreenshot(left, bottom, width, height, rgba.data());
        ReleaseTemporarySurface(static_cast<GLuint>(bound), temporary);
        if (!read)
            return false;
    }
    else if (!CaptureScreenshot(left, bottom, width, height, rgba.data()))
        return false;
    ImageReference source(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    image.BlitImageRegion(destX, destY, source);
    return true;
}

bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (!rgba32 || width <= 0 || height <= 0 || left < 0 || bottom < 0)
        return false;
    ApplyPendingRenderTarget();
    m_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    FramebufferRecordGLES* active = m_Targets.active;
    const bool backBuffer = !active || active == m_Targets.backBuffer;
    if (!IsGLES30())
    {
        m_GL.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        return true;
    }
    static const GLenum kReadableFormats[] = {GL_RGB8,   GL_RGBA4, GL_RGB5_A1,      GL_RGBA8, GL_RGB10_A2,
                                              GL_RGB565, GL_SRGB8, GL_SRGB8_ALPHA8, GL_R8,    GL_RG8};
    int index = 0;
    GLenum format = 0;
    bool multisampled = false;
    int sourceWidth = left + width, sourceHeight = bottom + height;
    if (backBuffer)
    {
        format = BackBufferInternalFormat();
        multisampled = IsBackBufferMultisampled();
    }
    else
    {
        index = FirstColorAttachmentIndex(*active);
        const RenderSurfaceGLES* surface = index >= 0 ? active->key.colors[index] : nullptr;
        if (!surface || std::find(std::begin(kReadableFormats), std::end(kReadableFormats),
                                  surface->internalFormat) == std::end(kReadableFormats))
        {
            ErrorString("Active FBO is not compatible with screenshots");
            return false;
        }
        format = surface->internalFormat;
        multisampled = surface->samples >= 2;
        sourceWidth = surface->width;
        sourceHeight = surface->height;
    }
    const GLenum readBuffer = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(index);
    if (!multisampled)
    {
        if (!backBuffer)
            m_GL.ReadBuffer(readBuffer);
        m_GL.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        return true;
    }
    // Multisampled pixels cannot be read: resolve them into a single-sample buffer first.
    if (format == 0)
    {
        ErrorString("Active FBO is not compatible with screenshots");
        return false;
    }
    FramebufferRecordGLES* intermediate = GetIntermediateFramebuffer(format, 0, sourceWidth, sourceHeight);
    const GLenum attachment0 = GL_COLOR_ATTACHMENT0;
    m_GL.BindFramebuffer(GL_DRAW_FRAMEBUFFER, intermediate->name);
    m_GL.DrawBuffers(1, &attachment0);
    m_GL.ReadBuffer(backBuffer && active && active->name == 0 ? GL_BACK : readBuffer);
    m_GL.BlitFramebuffer(0, 0, left + width, bottom + height, 0, 0, left + width, bottom + height,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    m_GL.BindFramebuffer(GL_READ_FRAMEBUFFER, intermediate->name);
    m_GL.ReadBuffer(GL_COLOR_ATTACHMENT0);
    m_GL.ReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    RestoreActiveFramebuffer();
    return true;
}
