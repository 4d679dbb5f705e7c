#pragma once
// The player's PNG screenshots and the WAV files of its mix as the run tests read them.

#include <png.h>
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace DemoShots
{
struct Rgb
{
    int r, g, b;
};

// A decoded screenshot, first row at the top.
struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgb At(int x, int y) const
    {
        const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }
};

// The PNG file's pixels in `format` (PNG_FORMAT_RGBA, PNG_FORMAT_RGB), first row at the top.
inline bool ReadPngPixels(const std::string& path, uint32_t format, int& width, int& height,
                          std::vector<uint8_t>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = format;
    width = int(image.width);
    height = int(image.height);
    pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

inline bool ReadPng(const std::string& path, Picture& out)
{
    return ReadPngPixels(path, PNG_FORMAT_RGBA, out.width, out.height, out.rgba);
}
// The WAV file's samples as floats, the channels of a frame together. False (with the reason
// printed) when the file cannot be read.
inline bool ReadWav(const std::string& path, SF_INFO& info, std::vector<float>& samples)
{
    info = SF_INFO{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    samples.assign(size_t(info.frames) * size_t(info.channels), 0.0f);
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    return true;
}
} // namespace DemoShots
