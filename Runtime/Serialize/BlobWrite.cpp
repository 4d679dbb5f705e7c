#include "Runtime/Serialize/BlobWrite.h"

#include "base/Utilities/Log.h"

#include <algorithm>

namespace
{
int64_t RoundUpBlob(int64_t value, size_t alignment)
{
    const int64_t mask = static_cast<int64_t>(alignment) - 1;
    return (value + mask) & ~mask;
}
} // namespace

bool BlobTargetUses64BitPointers(int32_t target)
{
    return target == kBlobRunningPlatform || target == 19 || target == 22 || target == 24 || target == 25;
}

BlobWriteTransfer::BlobWriteTransfer(DynamicArray<uint8_t>& output, uint32_t flags, int32_t targetPlatform)
    : m_Output(output), m_Flags(flags), m_TargetPlatform(targetPlatform),
      m_Use8ByteOffsets(BlobTargetUses64BitPointers(targetPlatform)),
      m_Swap((flags & kBlobSwapEndianess) != 0)
{
}

void BlobWriteTransfer::PushData(size_t size, const void* data, size_t alignment)
{
    const int64_t base = RoundUpBlob(static_cast<int64_t>(m_Output.size()), alignment);
    m_Blocks.push_back({base, 0, data, static_cast<int64_t>(size)});
    // Doubling keeps building a blob of many blocks linear.
    (void)m_Output.Resize(static_cast<size_t>(base) + size, 0, true);
    m_NeedsBlock = false;
}

void BlobWriteTransfer::PopData()
{
    if (m_Blocks.empty())
    {
        ErrorString("BlobWriteTransfer: no block to close");
        return;
    }
    m_Blocks.pop_back();
}

int64_t BlobWriteTransfer::GetPosition() const
{
    return m_Blocks.empty() ? 0 : m_Blocks.back().base + m_Blocks.back().cursor;
}

void BlobWriteTransfer::AlignCursor(size_t alignment)
{
    if (m_Blocks.empty())
        return;
    Block& top = m_Blocks.back();
    top.cursor = RoundUpBlob(top.base + top.cursor, alignment) - top.base;
}

void BlobWriteTransfer::StoreAt(int64_t position, const void* value, size_t size)
{
    const size_t end = static_cast<size_t>(position) + size;
    if (end > m_Output.size() && !m_Output.Resize(end, 0, true))
        return;
    uint8_t* target = m_Output.data() + position;
    if (m_Swap)
        std::reverse_copy(static_cast<const uint8_t*>(value), static_cast<const uint8_t*>(value) + size,
                          target);
    else
        std::memcpy(target, value, size);
}

void BlobWriteTransfer::StoreBytes(const void* value, size_t size)
{
    if (m_Blocks.empty())
    {
        ErrorString("BlobWriteTransfer: a member was written outside any block");
        return;
    }
    Block& top = m_Blocks.back();
    StoreAt(top.base + top.cursor, value, size);
    top.cursor += static_cast<int64_t>(size);
}

void BlobWriteTransfer::WriteOffsetPointer(bool present, BlobPointerRecord* out, size_t alignment)
{
    m_NeedsBlock = present;
    if (m_Blocks.empty())
    {
        ErrorString("BlobWriteTransfer: an offset pointer was written outside any block");
        return;
    }
    const int64_t blobSize = static_cast<int64_t>(m_Output.size());
    const int64_t target = RoundUpBlob(blobSize, alignment);
    Block& top = m_Blocks.back();
    const int64_t position = top.base + top.cursor;
    const int64_t offset = present ? target - position : 0;
    if (m_Use8ByteOffsets)
        StoreAt(position, &offset, sizeof(offset));
    else
    {
        const int32_t narrow = static_cast<int32_t>(offset);
        StoreAt(position, &narrow, sizeof(narrow));
    }
    if (out)
        *out = present ? BlobPointerRecord{position, target, blobSize}
                       : BlobPointerRecord{kBlobNullPointerMark, kBlobNullPointerMark, kBlobNullPointerMark};
    // The running platform's in-memory pointer keeps a resolved address in its second word,
    // which the blob leaves zero.
    top.cursor += (m_Use8ByteOffsets ? 8 : 4) + (Uses64BitPointers() ? 8 : 0);
}
