#pragma once
// JPEG files for the decoder tests and fuzz seeds, written with libjpeg's compressor.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct TestJPEGOptions
{
    int components = 3; // 1: grey, 3: RGB
    int quality = 75;
    bool progressive = false;
};

// `sample(byte, row)` gives byte `byte` (x * components + channel) of row `row`.
std::vector<uint8_t> EncodeTestJPEG(int width, int height, const TestJPEGOptions& options,
                                    const std::function<uint8_t(size_t byte, uint32_t row)>& sample);
