#include "platform/net-kit/SystemAddress.h"

#include <cstdio>

namespace NetKit
{
std::string SystemAddress::ToString(bool withPort) const
{
    if (IsUnassigned())
        return "UNASSIGNED_SYSTEM_ADDRESS";
    char text[32];
    const int length =
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", binaryAddress >> 24, (binaryAddress >> 16) & 0xFF,
                      (binaryAddress >> 8) & 0xFF, binaryAddress & 0xFF);
    if (withPort)
        std::snprintf(text + length, sizeof(text) - static_cast<size_t>(length), ":%u", port);
    return text;
}

bool SystemAddress::SetAddress(const std::string& dotted)
{
    uint32_t parts[4] = {0, 0, 0, 0};
    int part = 0;
    int digits = 0;
    for (char c : dotted)
    {
        if (c >= '0' && c <= '9')
        {
            parts[part] = parts[part] * 10 + static_cast<uint32_t>(c - '0');
            if (++digits > 3 || parts[part] > 255)
                return false;
        }
        else if (c == '.' && digits > 0 && part < 3)
        {
            ++part;
            digits = 0;
        }
        else
            return false;
    }
    if (part != 3 || digits == 0)
        return false;
    binaryAddress = parts[0] << 24 | parts[1] << 16 | parts[2] << 8 | parts[3];
    return true;
}
} // namespace NetKit
