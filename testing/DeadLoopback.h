#pragma once
// A loopback of the calling thread's own, in a network namespace made for it, that can die as a
// mobile link does: taken down, it drops every packet each way with no FIN or RST, so a peer's
// bytes go unacknowledged (what a relay cannot show, its own socket taking the bytes); brought
// up, the connections on it go on. The threads the calling thread starts while the object lives
// share it, so a server and a client made then talk over it; the thread goes back to its
// namespace when the object goes. Making a namespace takes root: without it Usable() is false
// and Why() says why.
//
//   DeadLoopback loopback;
//   if (!loopback.Usable())
//       GTEST_SKIP() << loopback.Why();
//   StartServerAndClient();
//   ASSERT_TRUE(loopback.Up(false)); // the link dies

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

class DeadLoopback
{
public:
    DeadLoopback()
    {
        m_Home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (m_Home < 0 || unshare(CLONE_NEWNET) != 0)
        {
            m_Why = std::string("no network namespace of its own: ") + std::strerror(errno);
            return;
        }
        m_Inside = true;
        if (!Up(true))
            m_Why = std::string("its loopback does not come up: ") + std::strerror(errno);
    }
    ~DeadLoopback()
    {
        if (m_Inside)
            (void)setns(m_Home, CLONE_NEWNET);
        if (m_Home >= 0)
            close(m_Home);
    }
    DeadLoopback(const DeadLoopback&) = delete;
    DeadLoopback& operator=(const DeadLoopback&) = delete;

    bool Usable() const { return m_Inside && m_Why.empty(); }
    const std::string& Why() const { return m_Why; }

    // Brings the loopback up (the link lives) or takes it down (it is dead). Never the machine's
    // own: outside a namespace of its own it does nothing and answers false.
    bool Up(bool up)
    {
        if (!m_Inside)
            return false;
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        bool done = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
        if (done)
        {
            request.ifr_flags =
                static_cast<short>(up ? (request.ifr_flags | IFF_UP) : (request.ifr_flags & ~IFF_UP));
            done = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
        }
        close(fd);
        return done;
    }

private:
    int m_Home = -1;
    bool m_Inside = false;
    std::string m_Why;
};
