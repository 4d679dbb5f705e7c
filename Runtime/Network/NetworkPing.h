#pragma once
// Services that work on the system's sockets instead of the networking kit: one ICMP echo
// request timed on a background thread, the device's own IPv4 addresses, and resolving a
// service address from its default host name (the services' hosts and ports are settings).

#include "base/Threads/Mutex.h"
#include "platform/net-kit/SystemAddress.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct ifaddrs;

// One ping, shared by the thread that asked and the ping thread; every field is read and
// written under the mutex. Made with one reference; destroyed when the last is released.
class PingTime
{
public:
    explicit PingTime(const std::string& ip);
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    void Retain();
    void Release();
    std::string GetIP();
    // Milliseconds from request to reply; -1 until a result exists or when no reply came.
    int32_t GetTime();
    [[nodiscard]] bool IsDone();
    void SetTime(int32_t time);
    void SetDone(bool done);

private:
    ~PingTime() = default;

    Mutex m_Mutex;
    int32_t m_Time GUARDED_BY(m_Mutex) = -1;
    bool m_Done GUARDED_BY(m_Mutex) = false;
    std::string m_IP GUARDED_BY(m_Mutex);
    int32_t m_ReferenceCount GUARDED_BY(m_Mutex) = 1;
};

constexpr size_t kEchoRequestSize = 64;
// Type 8, code 0, checksum, identifier and sequence 0, then 56 bytes of 'X'.
void BuildEchoRequest(uint8_t (&packet)[kEchoRequestSize]);
// The Internet checksum: 16-bit words in memory order summed, an odd last byte alone, the
// carries folded in twice, the one's complement of the low 16 bits.
uint16_t InternetChecksum(const uint8_t* data, size_t length);

// Entry of the ping thread (Thread::EntryPoint); userData is the PingTime, whose reference
// the thread takes over and releases.
void* PingThreadMain(void* userData);

// Up to kMaxLocalIPAddresses NUL-terminated dotted addresses of 16 characters each, in a
// buffer cleared first; loopback is never listed. Answers the count.
constexpr int kMaxLocalIPAddresses = 10;
constexpr size_t kLocalIPAddressLength = 16;
int GetLocalIPAddresses(char (&buffer)[kMaxLocalIPAddresses * kLocalIPAddressLength]);
// The same over a given interface list.
int GetLocalIPAddressesFrom(const ifaddrs* interfaces,
                            char (&buffer)[kMaxLocalIPAddresses * kLocalIPAddressLength]);

// Leaves an address with a non-zero IPv4 part alone; otherwise takes the first IPv4 address
// of hostName (port kept). A failed resolution logs errorText and leaves the address 0.
void ResolveDefaultHost(NetKit::SystemAddress& address, const char* hostName, const char* errorText);

// The address of a network service (facilitator, connection tester, proxy, master server) before
// its host is resolved: IPv4 0 and the port of the setting portKey (the default when the setting
// is missing or not a port from 1 to 65535).
NetKit::SystemAddress ServiceAddress(const char* portKey, uint16_t defaultPort);
// ResolveDefaultHost with the host name of the setting hostKey ("localhost" by default: the
// services answer on this machine unless their host is set).
void ResolveServiceHost(NetKit::SystemAddress& address, const char* hostKey, const char* errorText);
