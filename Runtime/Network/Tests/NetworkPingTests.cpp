#include "Runtime/Network/NetworkPing.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <vector>

TEST(NetworkPing, TheEchoRequestCarriesItsChecksum)
{
    uint8_t packet[kEchoRequestSize];
    BuildEchoRequest(packet);
    EXPECT_EQ(packet[0], 8);
    EXPECT_EQ(packet[1], 0);
    // 0x0008 + 28 * 0x5858 = 0x9A9A8, folded 0xA9B1, complemented 0x564E, stored in memory order.
    uint16_t stored;
    std::memcpy(&stored, packet + 2, 2);
    EXPECT_EQ(stored, 0x564E);
    EXPECT_EQ(std::memcmp(packet + 4, "\0\0\0\0", 4), 0);
    EXPECT_EQ(packet[8], 'X');
    EXPECT_EQ(packet[63], 'X');
    // A packet with its checksum in place sums to zero.
    EXPECT_EQ(InternetChecksum(packet, sizeof(packet)), 0);

    const uint8_t odd[] = {0x01, 0x02, 0x03};
    uint16_t word;
    std::memcpy(&word, odd, 2);
    EXPECT_EQ(InternetChecksum(odd, 3), static_cast<uint16_t>(~(word + 0x03)));
}

TEST(NetworkPing, APingWithoutAnIPEndsWithoutAResult)
{
    PingTime* ping = new PingTime("");
    ping->Retain();
    LogCapture log;
    PingThreadMain(ping);
    EXPECT_TRUE(log.Contains(LogModeError, "No IP present in PingTime structure."));
    EXPECT_FALSE(ping->IsDone());
    EXPECT_EQ(ping->GetTime(), -1);
    ping->Release();
}

// Connecting a datagram socket to the broadcast address is refused (and where the system
// allows no ICMP datagram sockets the socket itself fails): the ping fails before a reply
// could come and must still be marked done, without a time.
TEST(NetworkPing, APingWhoseSocketFailedIsDoneWithoutATime)
{
    PingTime* ping = new PingTime("255.255.255.255");
    ping->Retain();
    LogCapture log;
    PingThreadMain(ping);
    EXPECT_TRUE(log.ContainsText("Ping: Error"));
    EXPECT_TRUE(ping->IsDone());
    EXPECT_EQ(ping->GetTime(), -1);
    ping->Release();
}

// Only dotted IPv4 text is a target: anything else would leave the address 0.0.0.0, which the
// machine answers itself, and the ping would report a time for a target never asked.
TEST(NetworkPing, APingToTextThatIsNoIPv4AddressIsDoneWithoutATime)
{
    for (const char* ip : {"::1", "::ffff:127.0.0.1", "localhost", "127.0.0.1.", "256.1.1.1", " 10.0.0.1"})
    {
        SCOPED_TRACE(ip);
        PingTime* ping = new PingTime(ip);
        ping->Retain();
        LogCapture log;
        PingThreadMain(ping);
        EXPECT_TRUE(log.Contains(LogModeError, std::string("Ping: \"") + ip + "\" is not an IPv4 address"));
        EXPECT_FALSE(log.ContainsText("Ping: Error"));
        EXPECT_TRUE(ping->IsDone());
        EXPECT_EQ(ping->GetTime(), -1);
        ping->Release();
    }
}

namespace
{
// An interface list built in memory: name, dotted IPv4 address (empty for IPv6), up.
struct PingTestInterfaces
{
    std::vector<ifaddrs> entries;
    std::vector<sockaddr_storage> addresses;
    std::vector<std::string> names;

    PingTestInterfaces(const std::vector<std::pair<std::string, bool>>& list)
        : entries(list.size()), addresses(list.size()), names(list.size())
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            names[i] = "if" + std::to_string(i);
            std::memset(&entries[i], 0, sizeof(ifaddrs));
            entries[i].ifa_name = names[i].data();
            entries[i].ifa_flags = list[i].second ? IFF_UP : 0;
            entries[i].ifa_next = i + 1 < list.size() ? &entries[i + 1] : nullptr;
            entries[i].ifa_addr = reinterpret_cast<sockaddr*>(&addresses[i]);
            std::memset(&addresses[i], 0, sizeof(sockaddr_storage));
            if (list[i].first.empty())
                addresses[i].ss_family = AF_INET6;
            else
            {
                sockaddr_in* address = reinterpret_cast<sockaddr_in*>(&addresses[i]);
                address->sin_family = AF_INET;
                inet_pton(AF_INET, list[i].first.c_str(), &address->sin_addr);
            }
        }
    }
};
} // namespace

TEST(NetworkPing, LocalAddressesAreTheUpIPv4InterfacesButLoopback)
{
    PingTestInterfaces interfaces({{"127.0.0.1", true},
                                   {"192.0.2.10", true},
                                   {"", true},
                                   {"192.0.2.11", false},
                                   {"198.51.100.7", true}});
    char buffer[kMaxLocalIPAddresses * kLocalIPAddressLength];
    std::memset(buffer, 0x7F, sizeof(buffer));
    EXPECT_EQ(GetLocalIPAddressesFrom(interfaces.entries.data(), buffer), 2);
    EXPECT_STREQ(buffer, "192.0.2.10");
    EXPECT_STREQ(buffer + kLocalIPAddressLength, "198.51.100.7");
    EXPECT_EQ(buffer[2 * kLocalIPAddressLength], 0);

    std::vector<std::pair<std::string, bool>> many;
    for (int i = 0; i < 12; ++i)
        many.push_back({"10.0.0." + std::to_string(i + 1), true});
    PingTestInterfaces twelve(many);
    EXPECT_EQ(GetLocalIPAddressesFrom(twelve.entries.data(), buffer), 10);
    EXPECT_STREQ(buffer + 9 * kLocalIPAddressLength, "10.0.0.10");
}

TEST(NetworkPing, ADefaultHostFillsOnlyAnUnsetAddress)
{
    NetKit::SystemAddress set(0x0A000001, 10746);
    ResolveDefaultHost(set, "localhost", "no proxy host");
    EXPECT_EQ(set, NetKit::SystemAddress(0x0A000001, 10746));

    NetKit::SystemAddress unset(0, 10746);
    ResolveDefaultHost(unset, "localhost", "no proxy host");
    EXPECT_EQ(unset, NetKit::SystemAddress(0x7F000001, 10746));
}
