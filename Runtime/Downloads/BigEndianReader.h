#pragma once
// Reads the big-endian words and NUL-terminated texts of a web bundle's header and directory
// forward through the bytes available; every read past the end fails and reads nothing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class BigEndianReader
{
public:
    BigEndianReader(const uint8_t* begin, const uint8_t* end) : m_Position(begin), m_End(end) {}

    [[nodiscard]] bool ReadU32(uint32_t& value)
    {
        if (m_End - m_Position < 4)
            return false;
        value = (uint32_t(m_Position[0]) << 24) | (uint32_t(m_Position[1]) << 16) |
                (uint32_t(m_Position[2]) << 8) | uint32_t(m_Position[3]);
        m_Position += 4;
        return true;
    }

    // The bytes up to the next NUL, which is skipped; false when no NUL lies ahead.
    [[nodiscard]] bool ReadText(std::string& text)
    {
        const void* nul = std::memchr(m_Position, 0, static_cast<size_t>(m_End - m_Position));
        if (nul == nullptr)
            return false;
        const uint8_t* stop = static_cast<const uint8_t*>(nul);
        text.assign(reinterpret_cast<const char*>(m_Position), static_cast<size_t>(stop - m_Position));
        m_Position = stop + 1;
        return true;
    }

    size_t Remaining() const { return static_cast<size_t>(m_End - m_Position); }

private:
    const uint8_t* m_Position;
    const uint8_t* m_End;
};
