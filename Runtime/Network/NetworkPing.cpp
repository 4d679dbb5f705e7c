#include "Runtime/Network/NetworkPing.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StringUtilities.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
void ReportPingError(const char* what)
{
    ErrorString(FormatString("%s: %s", what, std::strerror(errno)));
}

int64_t PingClockMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sends the request and waits up to a second for the reply: the milliseconds between, -1
// without a reply; false when the ping stopped before a result.
bool TimeEchoRequest(const std::string& ip, int32_t& result)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = 0;
    // Unread text would leave the address 0.0.0.0, which this machine answers itself: a time
    // for a target never asked.
    if (inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1)
    {
        ErrorString("Ping: \"" + ip + "\" is not an IPv4 address");
        return false;
    }

    const int socketHandle = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (socketHandle < 0)
    {
        ReportPingError("Ping: Error creating socket");
        return false;
    }
    timeval timeout{1, 0};
    if (setsockopt(socketHandle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        ReportPingError("Ping: Error setting socket options");
        close(socketHandle);
        return false;
    }
    if (connect(socketHandle, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
    {
        ReportPingError("Ping: Error during connect");
        close(socketHandle);
        return false;
    }
    uint8_t packet[kEchoRequestSize];
    BuildEchoRequest(packet);
    const int64_t start = PingClockMilliseconds();
    if (send(socketHandle, packet, sizeof(packet), 0) != static_cast<ssize_t>(sizeof(packet)))
    {
        ReportPingError("Ping: Error sending ICMP packet");
        close(socketHandle);
        return false;
    }
    uint8_t reply[kEchoRequestSize];
    const ssize_t received = recv(socketHandle, reply, sizeof(reply), 0);
    if (received == 0)
    {
        PrintConsole("Ping: Nothing to receive");
        close(socketHandle);
        return false;
    }
    if (received < 0)
    {
        ReportPingError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
        result = -1;
    }
    else
        result = static_cast<int32_t>(PingClockMilliseconds() - start);
    if (close(socketHandle) != 0)
        ReportPingError("Ping: Error closing socket");
    return true;
}
} // namespace

PingTime::PingTime(const std::string& ip) : m_IP(ip) {}

void PingTime::Retain()
{
    m_Mutex.Lock();
    ++m_ReferenceCount;
    m_Mutex.Unlock();
}

void PingTime::Release()
{
    m_Mutex.Lock();
    const bool last = --m_ReferenceCount == 0;
    m_Mutex.Unlock();
    if (last)
        delete this;
}

std::string PingTime::GetIP()
{
    m_Mutex.Lock();
    std::string ip = m_IP;
    m_Mutex.Unlock();
    return ip;
}

int32_t PingTime::GetTime()
{
    m_Mutex.Lock();
    const int32_t time = m_Time;
    m_Mutex.Unlock();
    return time;
}

bool PingTime::IsDone()
{
    m_Mutex.Lock();
    const bool done = m_Done;
    m_Mutex.Unlock();
    return done;
}

void PingTime::SetTime(int32_t time)
{
    m_Mutex.Lock();
    m_Time = time;
    m_Mutex.Unlock();
}

void PingTime::SetDone(bool done)
{
    m_Mutex.Lock();
    m_Done = done;
    m_Mutex.Unlock();
}

uint16_t InternetChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
    {
        uint16_t word;
        std::memcpy(&word, data + i, 2);
        sum += word;
    }
    if (i < length)
        sum += data[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum);
}

void BuildEchoRequest(uint8_t (&packet)[kEchoRequestSize])
{
    std::memset(packet, 0, sizeof(packet));
    packet[0] = 8;
    std::memset(packet + 8, 'X', kEchoRequestSize - 8);
    const uint16_t checksum = InternetChecksum(packet, sizeof(packet));
    std::memcpy(packet + 2, &checksum, 2);
}

void* PingThreadMain(void* userData)
{
    PingTime* ping = static_cast<PingTime*>(userData);
    ping->SetTime(-1);
    ping->SetDone(false);
    const std::string ip = ping->GetIP();
    int32_t result = -1;
    if (ip.empty())
        ErrorString("No IP present in PingTime structure.");
    else
    {
        // A ping that failed before a reply could come (socket, option, connect or send
        // failure, an empty reply) is done too, without a time: the asker stops waiting.
        if (!TimeEchoRequest(ip, result))
            result = -1;
        ping->SetTime(result);
        ping->SetDone(true);
    }
    ping->Release();
    return nullptr;
}

int GetLocalIPAddressesFrom(const ifaddrs* interfaces,
                            char (&buffer)[kMaxLocalIPAddresses * kLocalIPAddressLength])
{
    std::memset(buffer, 0, sizeof(buffer));
    int count = 0;
    for (const ifaddrs* entry = interfaces; entry != nullptr && count < kMaxLocalIPAddresses;
         entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 ||
            entry->ifa_addr->sa_family != AF_INET)
            continue;
        char* slot = buffer + count * kLocalIPAddressLength;
        const in_addr& address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (inet_ntop(AF_INET, &address, slot, kLocalIPAddressLength) == nullptr)
        {
            PrintConsole("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        // Loopback takes no slot: the next address overwrites it.
        if (std::strcmp(slot, "127.0.0.1") != 0)
            ++count;
        else
            std::memset(slot, 0, kLocalIPAddressLength);
    }
    return count;
}

int GetLocalIPAddresses(char (&buffer)[kMaxLocalIPAddresses * kLocalIPAddressLength])
{
    std::memset(buffer, 0, sizeof(buffer));
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
    {
        ReportPingError("Error getting interface addresses");
        return 0;
    }
    const int count = GetLocalIPAddressesFrom(interfaces, buffer);
    freeifaddrs(interfaces);
    return count;
}

void ResolveDefaultHost(NetKit::SystemAddress& address, const char* hostName, const char* errorText)
{
    if (address.binaryAddress != 0)
        return;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &found) != 0 || found == nullptr)
    {
        ErrorString(errorText);
        return;
    }
    const in_addr& resolved = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    address.binaryAddress = ntohl(resolved.s_addr);
    freeaddrinfo(found);
}

NetKit::SystemAddress ServiceAddress(const char* portKey, uint16_t defaultPort)
{
    return NetKit::SystemAddress(
        0, static_cast<uint16_t>(Settings::GetIntInRange(portKey, defaultPort, 1, 65535)));
}

void ResolveServiceHost(NetKit::SystemAddress& address, const char* hostKey, const char* errorText)
{
    const std::string host = Settings::GetString(hostKey, "localhost");
    ResolveDefaultHost(address, host.c_str(), errorText);
}
