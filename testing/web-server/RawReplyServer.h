#pragma once
// A web server on 127.0.0.1 (an ephemeral port) that answers with exactly the bytes a test
// gives, for replies in the shapes real servers, proxies and gateways send and a web library
// never writes: chunked bodies with extensions and trailers, bodies that end at the close,
// interim statuses, bare line feeds, a body longer than its length or cut short, a reply that
// arrives a byte at a time. Each connection reads one request (its head and the body its
// Content-Length announces), is recorded, and gets the reply set for the request's path in
// pieces, each followed by its pause; then the connection is closed, or kept open until the
// client closes it (or the server stops).
//
//   Testing::RawReplyServer server;
//   server.SetReply("/a", Testing::RawReply::Whole("HTTP/1.0 200 OK\r\n\r\nbody"));

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Testing
{
struct RawReplyPiece
{
    std::string bytes;
    int pauseMs = 0;
};

struct RawReply
{
    std::vector<RawReplyPiece> pieces;
    // After the last piece: close the connection, or keep it open until the client does.
    bool close = true;

    // The bytes in one piece.
    static RawReply Whole(const std::string& bytes, bool close = true);
    // The bytes one at a time, each followed by a pause of `pauseMs`.
    static RawReply Bytewise(const std::string& bytes, int pauseMs = 1);
};

struct RawRequestRecord
{
    std::string method;
    std::string path;
    // The request line and header lines as they came, up to the blank line.
    std::string head;
    std::string body;
};

class RawReplyServer
{
public:
    RawReplyServer();
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    int Port() const { return m_Port; }
    // "127.0.0.1:<port>".
    std::string Address() const;
    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;
    // Unknown paths answer "404 Not Found" with an empty body.
    void SetReply(const std::string& path, const RawReply& reply);
    std::vector<RawRequestRecord> Requests() const;

private:
    void AcceptLoop();
    void Serve(int connection);
    // Waits `ms` milliseconds, or less when the server stops; false once it has.
    bool Pause(int ms);
    // Waits until `fd` can be read or the server stops; false once it has.
    bool WaitReadable(int fd);

    int m_Listener = -1;
    int m_Port = 0;
    int m_Wake[2] = {-1, -1};
    std::atomic<bool> m_Stopping{false};
    std::thread m_Acceptor;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Stopped;
    std::vector<std::thread> m_Connections;
    std::vector<std::pair<std::string, RawReply>> m_Replies;
    std::vector<RawRequestRecord> m_Requests;
};
} // namespace Testing
