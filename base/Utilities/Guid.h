#pragma once
// 128-bit identifiers: four uint32 words, all-zero is the empty GUID.

#include <cstdint>
#include <string>

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    [[nodiscard]] bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }
    friend bool operator==(const GUID& a, const GUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] &&
               a.data[3] == b.data[3];
    }
    friend bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
};
static_assert(sizeof(GUID) == 16);

// Fills the GUID with the 16 bytes of a new random (version 4) UUID, in byte order:
// word 0 holds bytes 0 to 3 little-endian, and so on.
void GenerateGUID(GUID& guid);
// 32 lower-case hexadecimal digits: the 16 bytes in memory order, each low nibble first.
std::string GUIDToString(const GUID& guid);
