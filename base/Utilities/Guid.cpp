#include "base/Utilities/Guid.h"

#include "base/Utilities/Log.h"

#include <cerrno>
#include <sys/random.h>

void GenerateGUID(GUID& guid)
{
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        const ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            ErrorString("Failed to generate a GUID: no random source");
            guid = GUID();
            return;
        }
        filled += static_cast<size_t>(got);
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    for (int word = 0; word < 4; ++word)
    {
        const uint8_t* b = bytes + word * 4;
        guid.data[word] =
            uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
}

std::string GUIDToString(const GUID& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = guid.data[word];
        for (int i = 0; i < 8; ++i)
        {
            text[word * 8 + i] = kDigits[value & 0xF];
            value >>= 4;
        }
    }
    return text;
}
