#pragma once
// PNG and JPEG files in memory to Texture2D pixels (libpng 1.6, libjpeg-turbo), and images
// to PNG bytes. Texture rows are bottom row first: decoding writes the file's first row into
// the texture's last row, encoding writes the image's last row first. Main thread.

#include "base/Utilities/Expected.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ImageReference;
class Texture2D;

// Decoded images of more pixels are refused, with an error, before anything is allocated for
// them (128 MB as ARGB32): a few hundred bytes of a file may claim up to 10000 x 10000 pixels (a
// truncated JPEG decodes as far as it goes), which would cost a gigabyte of decoding memory.
constexpr uint64_t kMaxDecodedImagePixels = 32u * 1024u * 1024u;

// JPEG, else PNG; bytes that are neither give an 8 x 8 RGB24 error picture (a red question
// mark on white). The texture is then uploaded (mips rebuilt when it has them). Cannot fail.
void LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, bool markNonReadable);
// RGB24 texture of the image's size; a failure saying why (texture unchanged) for bytes that are
// not a usable JPEG. An edge beyond 10000 pixels is refused by InitTexture, which logs "Texture
// has out of range width / height", as for the PNG decoder; an image beyond
// kMaxDecodedImagePixels is logged against the texture too. The reason is never logged here.
Status LoadJPEGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size);
// ARGB32 texture of the image's size; a failure saying why for bytes that are not a usable PNG.
// Gamma is corrected (screen gamma 2.0) only for a file that stores a gamma in a gAMA chunk.
Status LoadPNGIntoTexture(Texture2D& texture, const uint8_t* data, size_t size);

// 8-bit RGB for RGB24 and RGB565 images, 8-bit RGBA for other plain formats. Appends to output;
// a failure says what kept the image from being encoded.
Status EncodePNG(const ImageReference& image, std::vector<uint8_t>& output);
// EncodePNG into the file at `path`; a failure names what could not be done.
Status SaveImageAsPNG(const ImageReference& image, const std::string& path);

// The 192 bytes of the error picture, storage row 0 first.
const uint8_t* GetErrorPictureRGB24();
