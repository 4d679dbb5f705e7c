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
#include <deque>
#include <random>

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
        const bool up = name.rfind("up", 0) == 0;
        StreamCuts& cuts = up ? rules.ToServer : rules.ToClient;
        if (up)
            name = name.substr(2);
        long value = 0;
        const std::string text = equals == std::string::npos ? std::string() : word.substr(equals + 1);
        if (name == "stall" && text == "forever")
            value = kStallForever;
        else if (equals == std::string::npos || !ParseCount(text, 3600000, value))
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
        else if (name == "delay")
            cuts.DelayMilliseconds = int(value);
        else if (name == "jitter")
            cuts.JitterMilliseconds = int(value);
        else if (name == "stall" && value != 0)
            cuts.StallMilliseconds = int(value);
        else if (name == "stallat")
            cuts.StallAtMilliseconds = int(value);
        else if (name == "stallafter")
            cuts.StallAfter = value;
        else if (!up && name == "webdelay")
            rules.WebDelayMilliseconds = int(value);
        else if (!up && name == "webjitter")
            rules.WebJitterMilliseconds = int(value);
        else
        {
            problem = "unknown relay rule '" + word +
                      "' (piece, gap, join, every, pause, delay, jitter, stall, stallat, stallafter, each "
                      "also with "
                      "up; webdelay, webjitter)";
            return false;
        }
    }
    for (const StreamCuts* cuts : {&rules.ToClient, &rules.ToServer})
        if ((cuts->StallMilliseconds != 0) != (cuts->StallAtMilliseconds >= 0 || cuts->StallAfter >= 0))
        {
            problem = cuts->StallMilliseconds != 0
                          ? "a relay stall needs its start: stallat=MS or stallafter=N"
                          : "a relay's stallat or stallafter needs its stall=MS (or stall=forever)";
            return false;
        }
    return true;
}

// One way of one link: its rules, how far it has come and whether its stall is over.
struct StreamRelay::Flow
{
    const StreamCuts& Cuts;
    std::atomic<size_t>& Counter;
    const char* Way;
    Clock::time_point Start = Clock::now();
    size_t Position = 0;
    bool Stalled = false; // a stall comes once

    bool StallDue() const
    {
        if (Stalled || Cuts.StallMilliseconds == 0)
            return false;
        return (Cuts.StallAfter >= 0 && Position >= size_t(Cuts.StallAfter)) ||
               (Cuts.StallAtMilliseconds >= 0 &&
                Clock::now() >= Start + std::chrono::milliseconds(Cuts.StallAtMilliseconds));
    }
    // Milliseconds until a stall by time, -1 when none is to come.
    int UntilStall() const
    {
        if (Stalled || Cuts.StallMilliseconds == 0 || Cuts.StallAtMilliseconds < 0)
            return -1;
        return int(std::max<int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(
                   Start + std::chrono::milliseconds(Cuts.StallAtMilliseconds) - Clock::now())
                   .count()));
    }
};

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

namespace
{
int Until(Clock::time_point when)
{
    return int(std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count()));
}

// The sooner of two waits, -1 standing for none.
int Sooner(int a, int b)
{
    return a < 0 ? b : b < 0 ? a : std::min(a, b);
}

struct Delayed
{
    Clock::time_point Due;
    std::vector<uint8_t> Bytes;
};
} // namespace

bool StreamRelay::StallWhenDue(Flow& flow)
{
    if (!flow.StallDue())
        return true;
    flow.Stalled = true;
    const int milliseconds = flow.Cuts.StallMilliseconds;
    LogString(std::string("Stream relay: the way to the ") + flow.Way + " stalls after " +
              std::to_string(flow.Position) + " bytes" +
              (milliseconds == kStallForever ? std::string(", for good")
                                             : " for " + std::to_string(milliseconds) + " ms"));
    WaitReadable(-1, m_WakeFd, milliseconds == kStallForever ? -1 : milliseconds);
    if (m_Stopping.load())
        return false;
    LogString(std::string("Stream relay: the way to the ") + flow.Way + " flows again");
    return true;
}

void StreamRelay::Pump(int from, int to, const StreamCuts& cuts, std::atomic<size_t>& counter)
{
    Flow flow{cuts, counter, &counter == &m_ToClient ? "client" : "server"};
    const bool late = cuts.DelayMilliseconds > 0 || cuts.JitterMilliseconds > 0;
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> jitter(-cuts.JitterMilliseconds, cuts.JitterMilliseconds);
    std::deque<Delayed> delayed; // batches out of the join, waiting out their delay in order
    std::vector<uint8_t> held;
    Clock::time_point due;
    uint8_t buffer[65536];
    // Sends the delayed batches that are due (all of them, each at its time, with `all`).
    const auto sendDue = [&](bool all)
    {
        while (!delayed.empty() && (all || Clock::now() >= delayed.front().Due))
        {
            if (all)
            {
                WaitReadable(-1, m_WakeFd, Until(delayed.front().Due));
                if (m_Stopping.load())
                    return false;
            }
            if (!Forward(to, delayed.front().Bytes, flow))
                return false;
            delayed.pop_front();
        }
        return true;
    };
    for (;;)
    {
        if (m_Stopping.load() || !StallWhenDue(flow))
            return;
        int wait = flow.UntilStall();
        if (!held.empty())
            wait = Sooner(wait, Until(due));
        if (!delayed.empty())
            wait = Sooner(wait, Until(delayed.front().Due));
        if (WaitReadable(from, m_WakeFd, wait))
        {
            ssize_t received;
            do
                received = recv(from, buffer, sizeof(buffer), 0);
            while (received < 0 && errno == EINTR);
            if (received <= 0)
            {
                // What was held still goes, each batch at its time; then the other side sees the
                // end too.
                if (!held.empty())
                    delayed.push_back({Clock::now(), std::move(held)});
                if (sendDue(true))
                    shutdown(to, SHUT_WR);
                return;
            }
            if (held.empty())
                due = Clock::now() + std::chrono::milliseconds(cuts.JoinMilliseconds);
            held.insert(held.end(), buffer, buffer + received);
        }
        if (!held.empty() && Clock::now() >= due)
        {
            // A late batch never overtakes the one before it: TCP keeps the order.
            Clock::time_point leaves = Clock::now();
            if (late)
                leaves += std::chrono::milliseconds(std::max(0, cuts.DelayMilliseconds + jitter(random)));
            if (!delayed.empty())
                leaves = std::max(leaves, delayed.back().Due);
            delayed.push_back({leaves, std::move(held)});
            held.clear();
        }
        if (!sendDue(false))
        {
            shutdown(from, SHUT_RDWR);
            return;
        }
    }
}

bool StreamRelay::Forward(int to, const std::vector<uint8_t>& bytes, Flow& flow)
{
    const StreamCuts& cuts = flow.Cuts;
    size_t offset = 0;
    while (offset < bytes.size())
    {
        if (!StallWhenDue(flow))
            return false;
        size_t take = bytes.size() - offset;
        if (cuts.Piece > 0)
            take = std::min(take, cuts.Piece);
        // A pause falls exactly after every PauseEvery bytes of the stream, a stall by count
        // after StallAfter.
        if (cuts.PauseEvery > 0)
            take = std::min(take, cuts.PauseEvery - flow.Position % cuts.PauseEvery);
        if (!flow.Stalled && cuts.StallMilliseconds != 0 && cuts.StallAfter >= 0)
            take = std::min(take, size_t(cuts.StallAfter) - flow.Position);
        if (!WriteAll(to, bytes.data() + offset, take))
            return false;
        offset += take;
        flow.Position += take;
        flow.Counter += take;
        int rest = 0;
        if (cuts.PauseEvery > 0 && flow.Position % cuts.PauseEvery == 0)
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
