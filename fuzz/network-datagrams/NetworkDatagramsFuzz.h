#pragma once
// What byte 0 of a network-datagrams input picks (the rest is the datagram or message).

#include <cstdint>

enum class FuzzDatagramReader : uint8_t
{
    kUdpControl = 0,       // a control message of the UDP transport, read, written and read back
    kPunch = 1,            // a punch datagram, read, written and read back
    kMasterServer = 2,     // a packet the master server's directory handles
    kConnectionTester = 3, // a packet the connection tester handles
    kDatagramHeader = 4    // the header of a datagram of the UDP library's protocol
};
constexpr uint8_t kFuzzDatagramReaders = 5;
