#pragma once
// A TCP socket listening on 127.0.0.1 for the fake servers of the tests and tools: on a given
// port or, with port 0, on one the system picks, read back so that two runs at once never meet.

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Testing
{
// 127.0.0.1:`port`.
inline sockaddr_in LoopbackAddress(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// The listening socket (close-on-exec, its address reusable at once), with the port it listens
// on in `bound`; -1 with errno saying why when it could not be made.
inline int ListenOnLoopback(uint16_t port, int backlog, uint16_t& bound)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (listener < 0)
        return -1;
    const int yes = 1;
    (void)setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address = LoopbackAddress(port);
    socklen_t size = sizeof(address);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, backlog) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        const int error = errno;
        close(listener);
        errno = error;
        return -1;
    }
    bound = ntohs(address.sin_port);
    return listener;
}
} // namespace Testing
