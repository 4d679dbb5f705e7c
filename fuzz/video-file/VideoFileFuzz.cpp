// The camera capture's video files: what reads writes back to the same bytes.

#include "fuzz/FuzzTarget.h"
#include "platform/shell/VideoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Expected<VideoFile> video = ReadVideoFile(data, size);
    if (!video)
        return 0;
    const Expected<std::vector<uint8_t>> written = WriteVideoFile(*video);
    if (!written || written->size() != size || !std::equal(written->begin(), written->end(), data))
        __builtin_trap();
    return 0;
}
