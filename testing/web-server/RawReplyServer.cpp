#include "testing/web-server/RawReplyServer.h"

#include "testing/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <strings.h>

namespace Testing
{
namespace
{
// The value of the header `name` in a request head, or empty.
std::string HeaderValue(const std::string& head, const char* name)
{
    const size_t nameLength = std::char_traits<char>::length(name);
    size_t start = head.find('\n');
    while (start != std::string::npos && start + 1 < head.size())
    {
        ++start;
        const size_t end = head.find('\n', start);
        const std::string line =
            head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.size() > nameLength && line[nameLength] == ':' &&
            strncasecmp(line.c_str(), name, nameLength) == 0)
        {
            size_t value = nameLength + 1;
            while (value < line.size() && line[value] == ' ')
                ++value;
            std::string text = line.substr(value);
            while (!text.empty() && (text.back() == '\r' || text.back() == ' '))
                text.pop_back();
            return text;
        }
        start = end;
    }
    return std::string();
}
} // namespace

RawReply RawReply::Whole(const std::string& bytes, bool close)
{
    RawReply reply;
    reply.pieces.push_back({bytes, 0});
    reply.close = close;
    return reply;
}

RawReply RawReply::Bytewise(const std::string& bytes, int pauseMs)
{
    RawReply reply;
    for (char c : bytes)
        reply.pieces.push_back({std::string(1, c), pauseMs});
    return reply;
}

RawReplyServer::RawReplyServer()
{
    if (pipe(m_Wake) != 0)
        std::abort();
    uint16_t port = 0;
    m_Listener = Testing::ListenOnLoopback(0, 16, port);
    if (m_Listener < 0)
        std::abort();
    m_Port = port;
    m_Acceptor = std::thread([this] { AcceptLoop(); });
}

RawReplyServer::~RawReplyServer()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Stopped.notify_all();
    const char wake = 1;
    (void)!write(m_Wake[1], &wake, 1);
    m_Acceptor.join();
    // No connection is added once the acceptor has ended.
    for (std::thread& connection : m_Connections)
        connection.join();
    close(m_Listener);
    close(m_Wake[0]);
    close(m_Wake[1]);
}

std::string RawReplyServer::Address() const
{
    return "127.0.0.1:" + std::to_string(m_Port);
}

std::string RawReplyServer::Url(const std::string& path) const
{
    return "http://" + Address() + path;
}

void RawReplyServer::SetReply(const std::string& path, const RawReply& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (auto& [known, answer] : m_Replies)
    {
        if (known == path)
        {
            answer = reply;
            return;
        }
    }
    m_Replies.emplace_back(path, reply);
}

std::vector<RawRequestRecord> RawReplyServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

bool RawReplyServer::WaitReadable(int fd)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_Wake[0], POLLIN, 0}};
    while (!m_Stopping)
    {
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno != EINTR)
            return false;
        if (fds[1].revents != 0)
            return false;
        if (fds[0].revents != 0)
            return true;
    }
    return false;
}

bool RawReplyServer::Pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    return !m_Stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_Stopping.load(); });
}

void RawReplyServer::AcceptLoop()
{
    while (WaitReadable(m_Listener))
    {
        const int connection = accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        const int one = 1;
        setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Connections.emplace_back([this, connection] { Serve(connection); });
    }
}

void RawReplyServer::Serve(int connection)
{
    std::string received;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    size_t bodyLength = 0;
    // The request: its head, then the body its Content-Length announces.
    while (headEnd == std::string::npos || received.size() < headEnd + bodyLength)
    {
        if (!WaitReadable(connection))
            break;
        const ssize_t count = recv(connection, buffer, sizeof(buffer), 0);
        if (count <= 0)
            break;
        received.append(buffer, size_t(count));
        // Not a request at all (a TLS hello, say): answered as a plain web server does.
        if (received[0] < 'A' || received[0] > 'Z')
        {
            const std::string refusal = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n";
            (void)send(connection, refusal.data(), refusal.size(), MSG_NOSIGNAL);
            break;
        }
        if (headEnd == std::string::npos)
        {
            const size_t blank = received.find("\r\n\r\n");
            if (blank != std::string::npos)
            {
                headEnd = blank + 4;
                bodyLength = size_t(std::strtoull(
                    HeaderValue(received.substr(0, blank), "Content-Length").c_str(), nullptr, 10));
            }
        }
    }
    if (headEnd == std::string::npos)
    {
        close(connection);
        return;
    }
    RawRequestRecord record;
    record.head = received.substr(0, headEnd - 4);
    record.body = received.substr(headEnd, bodyLength);
    const size_t methodEnd = record.head.find(' ');
    const size_t pathEnd = record.head.find(' ', methodEnd + 1);
    record.method = record.head.substr(0, methodEnd);
    record.path = record.head.substr(methodEnd + 1, pathEnd - methodEnd - 1);
    RawReply reply = RawReply::Whole("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(record);
        for (const auto& [path, answer] : m_Replies)
        {
            if (path == record.path)
                reply = answer;
        }
    }
    bool going = true;
    for (const RawReplyPiece& piece : reply.pieces)
    {
        if (!going)
            break;
        // A client that has gone makes the rest fail quietly.
        (void)send(connection, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL);
        if (piece.pauseMs > 0)
            going = Pause(piece.pauseMs);
    }
    if (!reply.close)
    {
        // Kept open until the client closes it: whatever else it sends is read and dropped.
        while (WaitReadable(connection) && recv(connection, buffer, sizeof(buffer), 0) > 0)
        {
        }
    }
    close(connection);
}
} // namespace Testing
