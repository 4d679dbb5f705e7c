#include "testing/fake-game-server/StreamRelay.h"

#include "base/Utilities/Log.h"
#include "testing/LoopbackListener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace FakeGameServer
{
namespace
{
using Clock = std::chrono::steady_clock;

bool ParseCount(const std::string& text, long maximum, long& value)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || errno != 0 || *end != '\0' || parsed < 0 || parsed > maximum)
        return false;
    value = parsed;
    return true;
}

// Waits up to `milliseconds` for `fd` to be readable or the wake descriptor to fire; true when
// `fd` is readable.
bool WaitReadable(int fd, int wakeFd, int milliseconds)
{
    pollfd waitFor[2] = {{wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
    for (;;)
    {
        const int ready = poll(waitFor, fd < 0 ? 1 : 2, milliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        return ready > 0 && fd >= 0 && (waitFor[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = send(fd, bytes, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}
} // namespace

bool ParseRelayRules(const std::string& words, RelayRules& rules, std::string& problem)
{
    rules = RelayRules();
    size_t at = 0;
    while (at < words.size())
    {
        const size_t start = words.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        const size_t end = std::min(words.find_first_of(" \t", start), words.size());
        const std::string word = words.substr(start, end - start);
        at = end;
        const size_t equals = word.find('=');
        std::string name = word.substr(0, equals);
        StreamCuts& cuts = name.rfind("up", 0) == 0 ? rules.ToServer : rules.ToClient;
        if (name.rfind("up", 0) == 0)
            name = name.substr(2);
        long value = 0;
        if (equals == std::string::npos || !ParseCount(word.substr(equals + 1), 3600000, value))
        {
            problem = "relay takes NAME=N (N from 0), not '" + word + "'";
            return false;
        }
        if (name == "piece")
            cuts.Piece = size_t(value);
        else if (name == "gap")
            cuts.GapMilliseconds = int(value);
        else if (name == "join")
            cuts.JoinMilliseconds = int(value);
        else if (name == "every")
            cuts.PauseEvery = size_t(value);
        else if (name == "pause")
            cuts.PauseMilliseconds = int(value);
        else
        {
            problem = "unknown relay rule '" + word + "' (piece, gap, join, every, pause, each also with up)";
            return false;
        }
    }
    return true;
}

struct StreamRelay::Link
{
    int Client = -1;
    int Server = -1;
    std::thread Down; // server to client
    std::thread Up;   // client to server
};

StreamRelay::StreamRelay(RelayRules rules, uint16_t serverPort) : m_Rules(rules), m_ServerPort(serverPort) {}

StreamRelay::~StreamRelay()
{
    Stop();
}

bool StreamRelay::Start(uint16_t port)
{
    m_Listener = Testing::ListenOnLoopback(port, 16, m_Port);
    if (m_Listener < 0)
    {
        ErrorString("Stream relay: cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                    std::strerror(errno));
        return false;
    }
    m_WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_AcceptThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void StreamRelay::Stop()
{
    if (!m_AcceptThread.joinable())
        return;
    m_Stopping.store(true);
    const uint64_t one = 1;
    (void)!write(m_WakeFd, &one, sizeof(one));
    m_AcceptThread.join();
    std::lock_guard<std::mutex> lock(m_LinksLock);
    for (const std::unique_ptr<Link>& link : m_Links)
    {
        shutdown(link->Client, SHUT_RDWR);
        shutdown(link->Server, SHUT_RDWR);
    }
    for (const std::unique_ptr<Link>& link : m_Links)
    {
        link->Down.join();
        link->Up.join();
        close(link->Client);
        close(link->Server);
    }
    m_Links.clear();
    close(m_Listener);
    close(m_WakeFd);
    m_Listener = m_WakeFd = -1;
}

void StreamRelay::AcceptLoop()
{
    while (!m_Stopping.load())
    {
        if (!WaitReadable(m_Listener, m_WakeFd, -1))
            continue;
        const int client = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        const sockaddr_in address = Testing::LoopbackAddress(m_ServerPort);
        if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
        {
            // The client meets a refused server as a closed connection.
            if (server >= 0)
                close(server);
            close(client);
            continue;
        }
        // Each piece leaves as its own segment.
        const int yes = 1;
        (void)setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        (void)setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        auto link = std::make_unique<Link>();
        link->Client = client;
        link->Server = server;
        link->Down =
            std::thread([this, server, client] { Pump(server, client, m_Rules.ToClient, m_ToClient); });
        link->Up =
            std::thread([this, server, client] { Pump(client, server, m_Rules.ToServer, m_ToServer); });
        std::lock_guard<std::mutex> lock(m_LinksLock);
        m_Links.push_back(std::move(link));
    }
}

void StreamRelay::Pump(int from, int to, const StreamCuts& cuts, std::atomic<size_t>& counter)
{
    std::vector<uint8_t> held;
    Clock::time_point due;
    size_t position = 0;
    uint8_t buffer[65536];
    for (;;)
    {
        int wait = -1;
        if (!held.empty())
            wait = int(std::max<int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count()));
        if (m_Stopping.load())
            return;
        if (WaitReadable(from, m_WakeFd, wait))
        {
            ssize_t received;
            do
                received = recv(from, buffer, sizeof(buffer), 0);
            while (received < 0 && errno == EINTR);
            if (received <= 0)
            {
                // What was held still goes; then the other side sees the end too.
                if (!held.empty())
                    Forward(to, held, cuts, position, counter);
                shutdown(to, SHUT_WR);
                return;
            }
            if (held.empty())
                due = Clock::now() + std::chrono::milliseconds(cuts.JoinMilliseconds);
            held.insert(held.end(), buffer, buffer + received);
        }
        if (!held.empty() && Clock::now() >= due)
        {
            if (!Forward(to, held, cuts, position, counter))
            {
                shutdown(from, SHUT_RDWR);
                return;
            }
            held.clear();
        }
    }
}

bool StreamRelay::Forward(int to, const std::vector<uint8_t>& bytes, const StreamCuts& cuts, size_t& position,
                          std::atomic<size_t>& counter)
{
    size_t offset = 0;
    while (offset < bytes.size())
    {
        size_t take = bytes.size() - offset;
        if (cuts.Piece > 0)
            take = std::min(take, cuts.Piece);
        // A pause falls exactly after every PauseEvery bytes of the stream.
        if (cuts.PauseEvery > 0)
            take = std::min(take, cuts.PauseEvery - position % cuts.PauseEvery);
        if (!WriteAll(to, bytes.data() + offset, take))
            return false;
        offset += take;
        position += take;
        counter += take;
        int rest = 0;
        if (cuts.PauseEvery > 0 && position % cuts.PauseEvery == 0)
            rest = cuts.PauseMilliseconds;
        else if (offset < bytes.size() || cuts.Piece > 0)
            rest = cuts.GapMilliseconds;
        if (rest > 0)
        {
            WaitReadable(-1, m_WakeFd, rest);
            if (m_Stopping.load())
                return false;
        }
    }
    return true;
}
} // namespace FakeGameServer
