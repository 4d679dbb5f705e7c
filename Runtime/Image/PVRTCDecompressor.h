#pragma once
// Software decompression of compressed texture images into 32-bit RGBA (R, G, B, A bytes;
// row y at byte y x dstWidth x 4). Decodes the four PVRTC formats and hands the three ETC2
// formats to the ETC2 decoders. Used when the device cannot sample a compressed format and
// when texture pixels are read back on the CPU.

#include "base/Utilities/Expected.h"

#include <cstddef>
#include <cstdint>

class JobScheduler;

// Fails, writing nothing and saying why, for formats other than PVRTC (30-33) and ETC2 (45-47),
// and for sizes the decoders cannot handle: PVRTC needs power-of-two sizes, a destination of at
// least width x height texels, and sourceSize covering the whole block grid (at least 2 x 2
// blocks). A height of 0 or less succeeds at once; a width of 0 or less writes nothing.
Status DecompressPVRTC(int32_t format, int32_t width, int32_t height, const uint8_t* source,
                       size_t sourceSize, int32_t dstWidth, int32_t dstHeight, uint8_t* destination);

// The entry used by textures; the fourth argument is ignored.
Status DecompressPVRTCImage(int32_t format, int32_t width, int32_t height, int32_t ignored,
                            const uint8_t* source, size_t sourceSize, int32_t dstWidth, int32_t dstHeight,
                            uint8_t* destination);

// DecompressPVRTCImage with the rows of a large PVRTC image decoded in bands on the
// scheduler's workers and the calling thread, which returns when every band is done: the
// same checks, messages and bytes. A null scheduler, one without workers or a small image
// decode on the calling thread alone; ETC2 always does.
Status DecompressPVRTCImageOnJobs(JobScheduler* scheduler, int32_t format, int32_t width, int32_t height,
                                  const uint8_t* source, size_t sourceSize, int32_t dstWidth,
                                  int32_t dstHeight, uint8_t* destination);

// Whether `format` is one these decoders take (PVRTC or ETC2).
[[nodiscard]] bool IsSoftwareDecodedFormat(int32_t format);

// Whether a decode worked, its reason logged when not; a caller that hands these decoders any
// compressed format hears nothing for a format that is none of theirs.
[[nodiscard]] bool DecodedOrLogged(const Status& decoded, int32_t format);

// Bytes of the block grid DecompressPVRTC reads for a PVRTC image (0 for other formats).
size_t PVRTCBlockGridBytes(int32_t format, int32_t width, int32_t height);
