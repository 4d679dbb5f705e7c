#pragma once
// Little-endian values in byte blocks: ByteStreamReader reads outside bytes without running past
// their end (every read answers false, and takes nothing, when the bytes left are too few);
// AppendBytes writes a value's bytes at the end of a block.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

template <class T> void AppendBytes(std::vector<uint8_t>& out, const T& value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

class ByteStreamReader
{
public:
    ByteStreamReader(const uint8_t* bytes, size_t count)
        : m_Bytes(bytes), m_Count(bytes != nullptr ? count : 0)
    {
    }

    template <class T> [[nodiscard]] bool Read(T& value)
    {
        if (m_Count - m_Offset < sizeof(T))
            return false;
        std::memcpy(&value, m_Bytes + m_Offset, sizeof(T));
        m_Offset += sizeof(T);
        return true;
    }
    // A count of items of at least `itemBytes` each that the bytes left can hold.
    [[nodiscard]] bool ReadCount(uint32_t& count, size_t itemBytes)
    {
        return Read(count) && count <= Remaining() / itemBytes;
    }
    size_t Remaining() const { return m_Count - m_Offset; }

private:
    const uint8_t* m_Bytes;
    size_t m_Count;
    size_t m_Offset = 0;
};
