#pragma once
// A loopback port whose connects stay pending: it listens, but its accept queue is kept full,
// so the kernel drops every further handshake, as a server host behind a firewall that drops
// packets would. `Port()` is 0 when the listener could not be made.
//
//   UnansweredListener silent;
//   client.Connect("127.0.0.1", silent.Port());   // never answered

#include "testing/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace FakeGameServer
{
class UnansweredListener
{
public:
    UnansweredListener()
    {
        uint16_t port = 0;
        m_Listener = Testing::ListenOnLoopback(0, 0, port);
        if (m_Listener < 0)
            return;
        sockaddr_in address = Testing::LoopbackAddress(port);
        // Connects nobody accepts fill the queue (one more than its length of 0 on Linux).
        for (int i = 0; i < 3; ++i)
        {
            m_Fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            connect(m_Fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_Port = port;
    }
    ~UnansweredListener()
    {
        for (int fd : m_Fillers)
            close(fd);
        if (m_Listener >= 0)
            close(m_Listener);
    }
    UnansweredListener(const UnansweredListener&) = delete;
    UnansweredListener& operator=(const UnansweredListener&) = delete;

    uint16_t Port() const { return m_Port; }

private:
    int m_Listener = -1;
    std::vector<int> m_Fillers;
    uint16_t m_Port = 0;
};
} // namespace FakeGameServer
