#pragma once
// Cuts complete frames out of the TCP byte stream of one connection.
//
// A frame may arrive in any number of reads, split anywhere (inside its length field
// too), and one read may hold the end of one frame and several more. Bytes are buffered
// until the whole 4-byte length field has arrived. A length of 4 to 11 gives a frame shorter
// than the 12-byte header, which is cut out like any other (its reader drops it); a length
// below 4 (a frame that cannot even hold its length field, or a negative one) or above the
// configured maximum cannot be resynchronised and fails the stream, so a hostile or broken
// peer can neither stall the reader nor make it allocate without bound.

#include "base/Utilities/Expected.h"
#include "game/Net/ByteArray.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SocketClass
{
class FrameReassembly
{
public:
    // maxFrameLength: the largest accepted frame in bytes, header included (at least 12).
    explicit FrameReassembly(int32_t maxFrameLength);

    // Feeds the `length` bytes of one read; complete frames (4 bytes and longer) are appended to
    // `frames` in stream order. Fails, saying why, when a length field is out of range; the
    // frames completed before it in the same read are still appended, and the stream
    // must then be closed (later calls keep failing).
    Status MsgAdd(const uint8_t* getMsg, size_t length, std::vector<ByteArray>& frames);

    // Bytes of the frame being assembled (0 between frames).
    size_t PendingBytes() const { return m_AllMsg.size(); }
    int32_t MaxFrameLength() const { return m_MaxFrameLength; }

private:
    ByteArray m_AllMsg;      // the frame being assembled, its length field first
    int32_t m_MsgLength = 0; // its length field once all four bytes are in; 0 before
    int32_t m_MaxFrameLength;
    bool m_Failed = false;
};
} // namespace SocketClass
