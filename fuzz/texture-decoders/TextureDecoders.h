#pragma once
// Input layout of the texture-decoder target: uint8 format choice (an index into
// kTextureDecoderFormats, modulo its size), int16 width, height, destination width and height,
// then the block data.

#include <cstdint>

// PVRTC 2 and 4 bits (RGB, RGBA) and the three ETC2 formats.
constexpr int32_t kTextureDecoderFormats[] = {30, 31, 32, 33, 45, 46, 47};
constexpr int kTextureDecoderFormatCount = sizeof(kTextureDecoderFormats) / sizeof(kTextureDecoderFormats[0]);
// Sizes are taken modulo this, keeping the destination small enough for a fast run.
constexpr int kTextureDecoderMaxSide = 512;
