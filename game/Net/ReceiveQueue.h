#pragma once
// The complete frames one connection received that the game has not taken yet, oldest first.
//
// The frames lie back to back in blocks of kBlockSize bytes (a frame may span blocks), so what
// the queue holds is what it counts: HeldBytes is the blocks with their allocation overhead and
// the list that keeps them, whatever the frames' sizes. A flood of 12-byte frames therefore fills
// the bound with 12 bytes a frame plus a share of a block, not with a vector and an allocation per
// frame. A block is freed once every frame in it was taken; Clear frees them all.
//
// Each frame starts with its own length field (4 bytes, little endian), which is its size: the
// queue needs no record per frame. Not thread-safe: the socket client guards it.

#include "game/Net/ByteArray.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

namespace SocketClass
{
class ReceiveQueue
{
public:
    static constexpr size_t kBlockSize = 16 * 1024;
    // What one block costs beyond its bytes: the allocator's header and its slot in the list.
    static constexpr size_t kBlockOverhead = 16 + sizeof(std::unique_ptr<uint8_t[]>);

    // maxHeldBytes: the most HeldBytes may reach (at least one block is always allowed).
    explicit ReceiveQueue(size_t maxHeldBytes);

    // Appends one frame (`size` >= 4, its length field equal to `size`). False, and nothing kept,
    // when holding it would take the queue past its bound.
    [[nodiscard]] bool Push(const uint8_t* frame, size_t size);
    [[nodiscard]] bool Empty() const { return m_Frames == 0; }
    size_t FrameCount() const { return m_Frames; }
    // Copies the oldest frame into `frame`; false when the queue is empty.
    [[nodiscard]] bool Front(ByteArray& frame) const;
    // Drops the oldest frame (nothing when empty), freeing the blocks it emptied.
    void Pop();
    // Drops every frame and frees every block.
    void Clear();

    size_t HeldBytes() const { return m_Blocks.size() * (kBlockSize + kBlockOverhead); }
    size_t MaxHeldBytes() const { return m_MaxHeldBytes; }
    // Frames appended and taken since the queue was made (a cleared frame counts as taken).
    uint64_t PushedCount() const { return m_Pushed; }
    uint64_t PoppedCount() const { return m_Popped; }

private:
    void CopyOut(size_t offset, uint8_t* out, size_t size) const;
    size_t FrontSize() const;

    std::deque<std::unique_ptr<uint8_t[]>> m_Blocks;
    size_t m_Head = 0; // offset of the oldest frame in the first block
    size_t m_Tail = 0; // bytes used in the last block
    size_t m_Frames = 0;
    size_t m_MaxHeldBytes;
    uint64_t m_Pushed = 0;
    uint64_t m_Popped = 0;
};
} // namespace SocketClass
