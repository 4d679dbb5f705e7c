// Game-server frames as a connection receives them: byte 0 turns payload decryption on (bit 0),
// byte 1 sets the read size (1..256 bytes); the rest is the byte stream, cut into frames by the
// reassembly and each frame decoded.

#include "fuzz/FuzzTarget.h"
#include "game/Net/FrameReassembly.h"
#include "game/Net/SocketCalculate.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Small enough for the fuzzer to reach the limit.
constexpr int32_t kMaxFrameLength = 64 * 1024;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const bool decrypt = (input.Take<uint8_t>() & 1) != 0;
    const size_t readSize = size_t(input.Take<uint8_t>()) + 1;
    static const std::string key = SocketClass::SocketCalculate::PayloadKey();
    SocketClass::FrameReassembly reassembly(kMaxFrameLength);
    const uint8_t* stream = input.Rest();
    for (size_t offset = 0; offset < input.RestSize(); offset += readSize)
    {
        // Each read in its own allocation, so reading past it is caught.
        const std::vector<uint8_t> read(stream + offset,
                                        stream + std::min(input.RestSize(), offset + readSize));
        std::vector<ByteArray> frames;
        const Status added = reassembly.MsgAdd(read.data(), read.size(), frames);
        const bool ok = added.HasValue();
        for (const ByteArray& frame : frames)
        {
            const Expected<SocketClass::MessageStruct> message =
                SocketClass::SocketCalculate::UnzipMyMessage(frame.data(), frame.size(), decrypt, key);
            (void)message.HasValue(); // a frame that does not decode is dropped, as the client does
        }
        if (!ok)
            break;
    }
    return 0;
}
