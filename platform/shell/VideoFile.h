#pragma once
// Our own video file: raw frames the capture's file source plays.
//
// Bytes (little-endian): "ZVID", u32 version (1), u16 width, u16 height (1 to 4096 each),
// u16 frames per second (1 to 240), u16 frame count (at least 1), then the frames, each
// width x height 32-bit BGRA pixels, bottom row first. Nothing may follow the last frame.

#include "base/Utilities/Expected.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct VideoFile
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t framesPerSecond = 0;
    // frameCount x width x height pixels.
    std::vector<uint32_t> pixels;
    int32_t frameCount = 0;

    const uint32_t* Frame(int32_t index) const
    {
        return pixels.data() + size_t(index) * size_t(width) * size_t(height);
    }
};

// Reads the bytes; the reason when they are not a whole video file.
Expected<VideoFile> ReadVideoFile(const uint8_t* bytes, size_t count);
Expected<VideoFile> LoadVideoFile(const std::string& path);
// The file's bytes; the reason when the video cannot be one (a field out of the ranges above, or
// pixels that do not fill exactly frameCount frames), so no short file is ever written.
Expected<std::vector<uint8_t>> WriteVideoFile(const VideoFile& video);
