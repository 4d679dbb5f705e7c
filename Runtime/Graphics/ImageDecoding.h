#pragma once
// PNG and JPEG files in memory to Texture2D pixels (libpng 1.6, libjpeg-turbo), and images
// to PNG bytes. Texture rows are bottom row first: decoding writes the file's first row into
// the texture's last row, encoding writes the image's last row first. Main thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ImageReference;
class Texture2D;

// Decoded images larger than this many pixels are refused (about 128 MB as ARGB32).
constexpr uint64_t kMaxDecodedImagePixels = 32u * 1024u * 1024u;

// JPEG, else PNG; bytes that are neither give an 8 x 8 RGB24 error picture (a red question
// mark on white). The texture is then uploaded (mips rebuilt when it has them). Always true.
[[nodiscard]] bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, size_t size,
                                               bool markNonReadable);
// RGB24 texture of the image's size; false (texture unchanged) for bytes that are not a
// usable JPEG.
[[nodiscard]] bool LoadJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size);
// ARGB32 texture of the image's size; false for bytes that are not a usable PNG.
[[nodiscard]] bool LoadPNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size);

// 8-bit RGB for RGB24 and RGB565 images, 8-bit RGBA for other plain formats. Appends to output.
[[nodiscard]] bool EncodePNG(const ImageReference& image, std::vector<uint8_t>& output);
[[nodiscard]] bool SaveImageAsPNG(const ImageReference& image, const std::string& path);

// The 192 bytes of the error picture, storage row 0 first.
const uint8_t* GetErrorPictureRGB24();
