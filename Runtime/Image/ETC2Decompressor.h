#pragma once
// Software decoders of ETC2 colour blocks and EAC alpha blocks into 32-bit RGBA, for devices
// that cannot sample the ETC2 formats.
//
// Source: 4x4 blocks row by row, ceil(width / 4) blocks per row and ceil(height / 4) rows;
// 8 bytes per block (RGB, RGBA1) or 16 (RGBA8: EAC alpha block, then colour block).
// Destination: R, G, B, A bytes, rows of dstWidth x 4 bytes; texels at or beyond dstWidth or
// dstHeight are not written. Each decoder fails (writing nothing, saying which size) when a size
// is negative or sourceSize is smaller than the block grid needs.

#include "base/Utilities/Expected.h"

#include <cstddef>
#include <cstdint>

Status DecompressETC2RGB(uint8_t* destination, const uint8_t* source, size_t sourceSize, int32_t width,
                         int32_t height, int32_t dstWidth, int32_t dstHeight);
Status DecompressETC2RGBA1(uint8_t* destination, const uint8_t* source, size_t sourceSize, int32_t width,
                           int32_t height, int32_t dstWidth, int32_t dstHeight);
Status DecompressETC2RGBA8(uint8_t* destination, const uint8_t* source, size_t sourceSize, int32_t width,
                           int32_t height, int32_t dstWidth, int32_t dstHeight);

// Decodes one colour block (a 64-bit word whose first byte is most significant) into 16 RGB
// triples in row-major order and, when alphaOut is given, 16 alpha bytes (0 or 255).
// With punchThrough, bit 33 is the opaque bit.
void DecodeETC2ColorBlock(uint64_t block, uint8_t rgbOut[16][3], uint8_t* alphaOut, bool punchThrough);

// Decodes one EAC alpha block into 16 alpha bytes in row-major order.
void DecodeEACAlphaBlock(uint64_t block, uint8_t alphaOut[16]);

// Bytes of the block grid of a width x height image with blocks of blockBytes.
size_t ETC2BlockGridBytes(int32_t width, int32_t height, int32_t blockBytes);
