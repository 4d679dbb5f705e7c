#pragma once
// A libjpeg source manager that reads one memory block; past its end it feeds the decoder
// end-of-image markers (with a premature-end warning each time) so truncated data decodes
// as far as it goes.

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// The block is not copied and must outlive the decoding. A second call on the same
// decompressor reuses the first source manager.
void SetupJpegMemorySource(j_decompress_ptr decompressor, const unsigned char* data, size_t size);
