#include "platform/shell/VideoFile.h"

#include "base/Utilities/ByteStream.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
constexpr size_t kHeaderBytes = 16;
constexpr uint32_t kVersion = 1;

uint16_t Read16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// The reason the fields cannot stand in a video file, or null (what the reader refuses too).
const char* FieldsRefused(int64_t width, int64_t height, int64_t fps, int64_t frames)
{
    if (width < 1 || width > 4096 || height < 1 || height > 4096 || fps < 1 || fps > 240 || frames < 1 ||
        frames > 0xFFFF)
        return "bad video size, rate or frame count";
    return nullptr;
}
} // namespace

Expected<VideoFile> ReadVideoFile(const uint8_t* bytes, size_t count)
{
    if (bytes == nullptr || count < kHeaderBytes || std::memcmp(bytes, "ZVID", 4) != 0)
        return Failure("not a video file");
    uint32_t version = 0;
    std::memcpy(&version, bytes + 4, 4);
    if (version != kVersion)
        return Failure("unknown video file version " + std::to_string(version));
    const int32_t width = Read16(bytes + 8), height = Read16(bytes + 10);
    const int32_t fps = Read16(bytes + 12), frames = Read16(bytes + 14);
    if (const char* refused = FieldsRefused(width, height, fps, frames))
        return Failure(refused);
    const uint64_t pixels = uint64_t(width) * uint64_t(height) * uint64_t(frames);
    if ((count - kHeaderBytes) % 4 != 0 || (count - kHeaderBytes) / 4 != pixels)
        return Failure("the frames do not fill the video file");
    VideoFile video;
    video.width = width;
    video.height = height;
    video.framesPerSecond = fps;
    video.frameCount = frames;
    video.pixels.resize(size_t(pixels));
    std::memcpy(video.pixels.data(), bytes + kHeaderBytes, size_t(pixels) * 4);
    return video;
}

Expected<VideoFile> LoadVideoFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Failure("cannot open the video file");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    return ReadVideoFile(bytes.data(), bytes.size());
}

Expected<std::vector<uint8_t>> WriteVideoFile(const VideoFile& video)
{
    if (const char* refused =
            FieldsRefused(video.width, video.height, video.framesPerSecond, video.frameCount))
        return Failure(refused);
    const size_t pixels = size_t(video.width) * size_t(video.height) * size_t(video.frameCount);
    if (video.pixels.size() != pixels)
        return Failure("the pixels do not fill the frames (" + std::to_string(video.pixels.size()) + " of " +
                       std::to_string(pixels) + ")");
    std::vector<uint8_t> out = {'Z', 'V', 'I', 'D'};
    AppendBytes(out, kVersion);
    AppendBytes(out, uint16_t(video.width));
    AppendBytes(out, uint16_t(video.height));
    AppendBytes(out, uint16_t(video.framesPerSecond));
    AppendBytes(out, uint16_t(video.frameCount));
    const auto* p = reinterpret_cast<const uint8_t*>(video.pixels.data());
    out.insert(out.end(), p, p + pixels * 4);
    return out;
}
