// A downloaded web bundle through a stream: byte 0 picks the size of the pieces it arrives
// in and whether a CRC is expected; the rest is the download. The stream parses, decompresses
// and checks it on its own thread, then announces its levels; it must end done, with or
// without an error, and give everything back when released.

#include "Runtime/Downloads/WebStream.h"
#include "base/Utilities/Settings.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/WebStreamFeed.h"
#include "testing/SettingOverrides.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Payloads and LZMA dictionaries stay small, so an input cannot ask for much memory.
    static const bool s_Limited = []
    {
        SettingsTesting::Set("webbundle.max_payload_bytes", "4194304");
        return true;
    }();
    (void)s_Limited;
    if (size < 1)
        return -1;
    static const size_t kPieces[] = {1, 7, 4096, 131071, 131072, 1u << 20};
    const size_t piece = kPieces[data[0] % std::size(kPieces)];
    const uint32_t crc = (data[0] & 0x80) != 0 ? 0x12345678u : 0u;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;

    StartFuzzDownloadsOnce();
    auto* stream = new WebStream(std::string(), 0, crc);
    stream->Retain();
    FeedFuzzWebStream(*stream, bytes, length, piece);
    stream->Release();
    return 0;
}
