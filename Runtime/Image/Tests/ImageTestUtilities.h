#pragma once
// Small helpers for the image tests: surfaces over vectors.

#include "Runtime/Image/PixelBlitter.h"
#include "Runtime/Image/TextureFormat.h"

#include <cstdint>
#include <vector>

inline BlitSurface MakeTestSurface(std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                                   int32_t format, int32_t rowBytes = 0)
{
    const int32_t bytes = GetBytesFromTextureFormat(format);
    if (rowBytes == 0)
        rowBytes = width * bytes;
    if (pixels.size() < size_t(rowBytes) * size_t(height))
        pixels.resize(size_t(rowBytes) * size_t(height));
    BlitSurface surface;
    PixelBlitter::InitSurface(surface, width, height, rowBytes, GetPixelFormatDescriptor(format),
                              pixels.data());
    return surface;
}

inline std::vector<uint8_t> Bytes16(std::initializer_list<uint16_t> words)
{
    std::vector<uint8_t> out;
    for (uint16_t w : words)
    {
        out.push_back(uint8_t(w));
        out.push_back(uint8_t(w >> 8));
    }
    return out;
}
