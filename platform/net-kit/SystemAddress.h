#pragma once
// A peer's IPv4 address and port. The address is held as a number whose most significant
// byte is the first of the dotted form (127.0.0.1 is 0x7F000001).

#include <cstdint>
#include <string>

namespace NetKit
{
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFF;
    uint16_t port = 0xFFFF;

    SystemAddress() = default;
    SystemAddress(uint32_t address, uint16_t inPort) : binaryAddress(address), port(inPort) {}

    [[nodiscard]] bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFF && port == 0xFFFF; }
    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }

    // "a.b.c.d" or "a.b.c.d:port"; "UNASSIGNED_SYSTEM_ADDRESS" for the unassigned address.
    std::string ToString(bool withPort = true) const;
    // Dotted IPv4 text; false (and nothing changed) for anything else.
    [[nodiscard]] bool SetAddress(const std::string& dotted);
};

// The address that names nobody.
inline SystemAddress UnassignedSystemAddress()
{
    return SystemAddress();
}
} // namespace NetKit
