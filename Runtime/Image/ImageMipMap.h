#pragma once
// Helpers on raw image memory for the texture classes: mip chains built in place, edge
// padding, mip level choice, and copies of block-compressed data into larger block buffers.

#include "Runtime/Image/Image.h"
#include "base/Utilities/Expected.h"

#include <cstdint>

// Fills levels 1 .. n-1 of a mip chain from level 0 (n = CalculateMipMapCount3D). The buffer
// must hold the whole chain. Plain formats only; fails (and writes nothing) otherwise.
Status CreateMipMap(uint8_t* data, int32_t width, int32_t height, int32_t depth, int32_t format);

// Overwrites the pixels outside the top-left usedWidth x usedHeight area by repeating that
// area's last column and last row.
void PadImageEdges(const ImageReference& image, int32_t usedWidth, int32_t usedHeight);

// The mip level whose size best fits the target: max(0, L(sw) - L(tw), L(sh) - L(th)) with
// L = log2 of the next power of two.
int32_t CalculateMipLevelForSize(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                 int32_t targetHeight);

// Copies rows of 4x4 blocks into a destination at least as wide and tall (in blocks);
// zeroFill clears the destination's remaining blocks. Answers false for an unsupported format
// or a destination smaller than the source.
[[nodiscard]] bool CopyCompressedBlocksPadded(int32_t format, const uint8_t* source, int32_t sourceWidth,
                                              int32_t sourceHeight, uint8_t* destination,
                                              int32_t destinationWidth, int32_t destinationHeight,
                                              bool zeroFill);

// Widens DXT1 blocks to DXT5 blocks with a fully opaque alpha block; returns the source
// position after the last block read.
const uint8_t* ExpandDXT1ToDXT5(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight,
                                uint8_t* destination, int32_t destinationWidth);
