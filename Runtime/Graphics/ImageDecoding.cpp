#include "Runtime/Graphics/ImageDecoding.h"

#include "Runtime/Files/File.h"
#include "Runtime/Graphics/JpegMemorySource.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>

namespace
{
// Red columns of each storage row of the error picture (bottom row first), -1 ends a row.
constexpr int kErrorPictureRed[8][5] = {
    {3, 4, -1},       {3, 4, -1},       {-1}, {3, 4, -1}, {4, 5, -1}, {1, 2, 5, 6, -1},
    {1, 2, 5, 6, -1}, {2, 3, 4, 5, -1},
};

struct ErrorPicture
{
    uint8_t bytes[8 * 8 * 3];
    ErrorPicture()
    {
        std::memset(bytes, 0xFF, sizeof(bytes));
        for (int row = 0; row < 8; ++row)
        {
            for (int i = 0; kErrorPictureRed[row][i] >= 0; ++i)
            {
                uint8_t* pixel = bytes + (row * 8 + kErrorPictureRed[row][i]) * 3;
                pixel[1] = pixel[2] = 0;
            }
        }
    }
};

Failure TextureRefused(uint32_t width, uint32_t height)
{
    return Failure(FormatString("the texture does not take an image of %u x %u pixels", width, height));
}

// Decided before anything of the image is decoded or allocated. An edge beyond the texture limit
// is refused by InitTexture itself, with its message, the texture keeping what it had; an image
// within the edges but of more than kMaxDecodedImagePixels pixels is refused here, logged against
// the texture as the texture's own refusals are.
Status DecodedSizeAllowed(Texture2D& texture, uint32_t width, uint32_t height, int32_t format)
{
    if (width == 0 || height == 0)
        return Failure(FormatString("the image claims %u x %u pixels", width, height));
    if (width > uint32_t(kMaxTextureEdge) || height > uint32_t(kMaxTextureEdge))
    {
        if (!texture.SucceededOrLogged(texture.InitTexture(int32_t(std::min<uint32_t>(width, INT32_MAX)),
                                                           int32_t(std::min<uint32_t>(height, INT32_MAX)),
                                                           format, 0, 1, 0)))
            return TextureRefused(width, height);
        return Done{};
    }
    if (uint64_t(width) * uint64_t(height) <= kMaxDecodedImagePixels)
        return Done{};
    const std::string why =
        FormatString("An image of %u x %u pixels is larger than the %llu pixels a decoded "
                     "texture may have",
                     width, height, static_cast<unsigned long long>(kMaxDecodedImagePixels));
    ErrorStringObject(why, texture.GetInstanceID());
    return Failure(why);
}

// Gives the texture the image's size and format when it has another, and answers the
// reference to write the pixels through; a failure when the texture refused the size or does
// not hold exactly that image afterwards, so no old buffer is ever written.
Status PrepareDecodeTarget(Texture2D& texture, int32_t width, int32_t height, int32_t format,
                           ImageReference& out)
{
    if (texture.GetDataWidth() != width || texture.GetDataHeight() != height ||
        texture.GetTextureFormat() != format)
    {
        if (!texture.SucceededOrLogged(texture.InitTexture(
                width, height, format, texture.HasMipMap() ? kTextureInitMipMaps : 0, 1, 0)))
            return TextureRefused(uint32_t(width), uint32_t(height));
    }
    if (!texture.GetWriteImageReference(0, 0, &out) || out.GetWidth() != width || out.GetHeight() != height ||
        out.GetFormat() != format)
        return TextureRefused(uint32_t(width), uint32_t(height));
    return Done{};
}

// ---- JPEG

struct JpegErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The library's message is kept for the failure's reason, then the decode unwinds.
[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Library messages are not printed: a failed decode says why and the caller decides.
void JpegSilentOutput(j_common_ptr) {}

Status DecodeJPEG(jpeg_decompress_struct& info, Texture2D& texture, const uint8_t* data, size_t size)
{
    SetupJpegMemorySource(&info, data, size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return Failure("not a JPEG: the data holds no image");
    // The output's size and components, known before the decompressor allocates for them.
    jpeg_calc_output_dimensions(&info);
    const uint64_t rowBytes = uint64_t(info.output_width) * uint64_t(info.output_components);
    if (rowBytes > UINT32_MAX)
        return Failure(
            FormatString("a JPEG row of %llu bytes is too long", static_cast<unsigned long long>(rowBytes)));
    const int components = info.output_components;
    if (components != 1 && components != 3)
        return Failure(FormatString("a JPEG of %d colour components is neither grey nor RGB", components));
    if (Status allowed = DecodedSizeAllowed(texture, info.output_width, info.output_height, kTexFormatRGB24);
        !allowed)
        return allowed;
    jpeg_start_decompress(&info);
    JSAMPARRAY buffer = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                  static_cast<JDIMENSION>(rowBytes), 1);
    const int32_t width = static_cast<int32_t>(info.output_width);
    const int32_t height = static_cast<int32_t>(info.output_height);
    ImageReference target;
    if (Status prepared = PrepareDecodeTarget(texture, width, height, kTexFormatRGB24, target); !prepared)
        return prepared;
    while (info.output_scanline < info.output_height)
    {
        const int32_t row = static_cast<int32_t>(info.output_scanline);
        if (jpeg_read_scanlines(&info, buffer, 1) != 1)
            break;
        uint8_t* destination = target.GetRowPtr(height - 1 - row);
        const uint8_t* source = buffer[0];
        if (components == 3)
            std::memcpy(destination, source, size_t(width) * 3); // this library delivers red first
        else
        {
            for (int32_t x = 0; x < width; ++x)
                destination[x * 3] = destination[x * 3 + 1] = destination[x * 3 + 2] = source[x];
        }
    }
    jpeg_finish_decompress(&info);
    return Done{};
}

// ---- PNG

struct PngReadState
{
    const uint8_t* data;
    size_t size;
    size_t position;
    // The library's message when it failed.
    std::string error;
};

void PngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    const size_t count = std::min(length, state->size - state->position);
    std::memcpy(out, state->data + state->position, count);
    state->position += count;
    // A short read would leave the library's buffer partly unwritten: treat it as an error.
    if (count < length)
        png_error(png, "PNG data ends early");
}

// Whether the file stores a gamma (a gAMA chunk, which comes before the palette and the image
// data). libpng 1.6 answers a gamma for an sRGB chunk as well, which asks for no correction here.
bool HasGammaChunk(const uint8_t* data, size_t size)
{
    size_t at = 8; // past the signature
    while (size - at >= 8)
    {
        const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 3]);
        const uint8_t* type = data + at + 4;
        if (std::memcmp(type, "gAMA", 4) == 0)
            return true;
        if (std::memcmp(type, "PLTE", 4) == 0 || std::memcmp(type, "IDAT", 4) == 0)
            return false;
        const uint64_t next = uint64_t(at) + 12 + length; // length, type, data, CRC
        if (next > size)
            return false;
        at = size_t(next);
    }
    return false;
}

void PngIgnoreWarning(png_structp, png_const_charp) {}
void PngSilentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
// Keeps the library's message for the failure's reason (the error pointer is the read state).
void PngReadError(png_structp png, png_const_charp message)
{
    if (auto* state = static_cast<PngReadState*>(png_get_error_ptr(png)))
        state->error = message != nullptr ? message : "";
    png_longjmp(png, 1);
}

Status DecodePNG(png_structp png, png_infop info, Texture2D& texture, PngReadState& state,
                 std::vector<png_bytep>& rows)
{
    png_set_read_fn(png, &state, PngRead);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (Status allowed = DecodedSizeAllowed(texture, width, height, kTexFormatARGB32); !allowed)
        return allowed;

    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_swap_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    if (HasGammaChunk(state.data, state.size) && png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        return Failure(
            FormatString("a PNG of colour type %d and bit depth %d gives rows of %zu bytes, not %zu",
                         colorType, bitDepth, size_t(png_get_rowbytes(png, info)), size_t(width) * 4));

    ImageReference target;
    if (Status prepared = PrepareDecodeTarget(texture, static_cast<int32_t>(width),
                                              static_cast<int32_t>(height), kTexFormatARGB32, target);
        !prepared)
        return prepared;
    rows.resize(height);
    for (png_uint_32 r = 0; r < height; ++r)
        rows[r] = target.GetRowPtr(static_cast<int32_t>(height - 1 - r));
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows.data(), nullptr, height);
    png_read_end(png, nullptr);
    return Done{};
}

void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* output = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    if (output->size() + length > output->capacity())
        output->reserve(std::max(output->capacity() * 2, output->size() + length));
    output->insert(output->end(), data, data + length);
}

void PngFlush(png_structp) {}

bool WritePNG(png_structp png, png_infop info, const ImageReference& image, std::vector<uint8_t>& output)
{
    png_set_write_fn(png, &output, PngWrite, PngFlush);
    png_set_compression_level(png, 1);
    const int colorType = image.GetFormat() == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.GetWidth()),
                 static_cast<png_uint_32>(image.GetHeight()), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t i = 0; i < image.GetHeight(); ++i)
        png_write_row(png, image.GetRowPtr(image.GetHeight() - 1 - i));
    png_write_end(png, info);
    return true;
}
} // namespace

const uint8_t* GetErrorPictureRGB24()
{
    static const ErrorPicture s_Picture;
    return s_Picture.bytes;
}

Status LoadJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0)
        return Failure("not a JPEG: no data");
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof(info));
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegErrorExit;
    errors.base.output_message = JpegSilentOutput;
    errors.message[0] = '\0';
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&info);
        return Failure(std::string("JPEG decoding failed: ") + errors.message);
    }
    jpeg_create_decompress(&info);
    Status decoded = DecodeJPEG(info, texture, data, size);
    jpeg_destroy_decompress(&info);
    return decoded;
}

Status LoadPNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size)
{
    if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0)
        return Failure("not a PNG: the data does not start with the PNG signature");
    PngReadState state{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngReadError, PngIgnoreWarning);
    if (png == nullptr)
        return Failure("the PNG decoder could not be made");
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Failure("the PNG decoder could not be made");
    }
    // Declared before the jump point: a library error unwinds to here and frees it normally.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return Failure("PNG decoding failed: " + state.error);
    }
    Status decoded = DecodePNG(png, info, texture, state, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

void LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool markNonReadable)
{
    // Bytes that are neither image are no fault here: they give the error picture.
    if (!LoadJPEGIntoTexture(texture, data, size) && !LoadPNGIntoTexture(texture, data, size))
    {
        ImageReference target;
        if (texture.SucceededOrLogged(texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, 0)) &&
            texture.GetWriteImageReference(0, 0, &target))
            std::memcpy(target.GetImageData(), GetErrorPictureRGB24(), 8 * 8 * 3);
    }
    if (markNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
    }
    texture.RebuildMipsAndUpload();
}

Status EncodePNG(const ImageReference& image, std::vector<uint8_t>& output)
{
    const int32_t format = image.GetFormat();
    if (image.IsEmpty())
        return Failure("an empty image cannot be encoded as PNG");
    if (!IsPlainTextureFormat(format) || format == kTexFormatBGR24)
        return Failure(FormatString("an image in format %d cannot be encoded as PNG", format));
    const int32_t tempFormat =
        (format == kTexFormatRGB24 || format == kTexFormatRGB565) ? kTexFormatRGB24 : kTexFormatRGBA32;
    Image converted(image.GetWidth(), image.GetHeight(), tempFormat);
    converted.BlitImage(image, 0);

    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngSilentError, PngIgnoreWarning);
    const Failure noMemory(FormatString("no memory to encode an image of %d x %d pixels as PNG",
                                        image.GetWidth(), image.GetHeight()));
    if (png == nullptr)
        return noMemory;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return noMemory;
    }
    output.reserve(output.size() + 4096);
    const size_t before = output.size();
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return Failure(FormatString("the PNG library refused an image of %d x %d pixels", image.GetWidth(),
                                    image.GetHeight()));
    }
    WritePNG(png, info, converted, output);
    png_destroy_write_struct(&png, &info);
    if (output.size() == before)
        return Failure("the PNG library wrote no bytes");
    return Done{};
}

// The picture goes to "<path>.tmp", renamed over the file once whole: a failed write (a full
// disk), or a player ended in the middle of it, leaves an older picture at the path as it was.
Status SaveImageAsPNG(const ImageReference& image, const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (Status encoded = EncodePNG(image, bytes); !encoded)
        return encoded;
    if (bytes.size() > size_t(INT32_MAX))
        return Failure(
            FormatString("%s: %zu bytes of PNG are too many for one file", path.c_str(), bytes.size()));
    const std::string temporary = path + ".tmp";
    if (Status written = WriteBytesToFile(bytes.data(), static_cast<int32_t>(bytes.size()), temporary);
        !written)
    {
        (void)DeleteFileOrDirectory(temporary).HasValue(); // what is left of it; it may not exist
        // The failure is the picture's: said with its own name.
        std::string reason = written.Error();
        if (const size_t at = reason.find(temporary); at != std::string::npos)
            reason.replace(at, temporary.size(), path);
        return Failure(reason);
    }
    if (Status moved = MoveFileOrDirectory(PathToAbsolutePath(temporary), PathToAbsolutePath(path)); !moved)
    {
        (void)DeleteFileOrDirectory(temporary).HasValue();
        return moved;
    }
    return Done{};
}
