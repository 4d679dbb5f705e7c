#pragma once
// A web server on 127.0.0.1 (an ephemeral port) for download tests: each path answers what
// the test set (status, body, headers), GET or POST alike, and every request is recorded.
// A reply may be held back until the test releases it, whole or after a first part of its
// body, to look at a download in progress.
//
//   Testing::LoopbackWebServer server;
//   server.SetReply("/a.txt", {200, "hello"});
//   WWW* www = WWW::Create(server.Url("/a.txt"), ...);

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib
{
class Server;
struct Response;
} // namespace httplib

namespace Testing
{
struct WebReply
{
    WebReply() = default;
    WebReply(int replyStatus, std::string replyBody,
             std::vector<std::pair<std::string, std::string>> replyHeaders = {})
        : status(replyStatus), body(std::move(replyBody)), headers(std::move(replyHeaders))
    {
    }

    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Answered only once ReleaseHeldReplies is called (or the server stops).
    bool held = false;
    // With held: the status, headers (the full Content-Length) and the first heldAfter bytes of
    // the body go out at once, the rest once ReleaseHeldReplies is called; 0 holds it all.
    size_t heldAfter = 0;
};

struct WebRequestRecord
{
    std::string method;
    std::string path;
    std::string body;
    // Header names as sent; a repeated name keeps its last value.
    std::map<std::string, std::string> headers;
};

class LoopbackWebServer
{
public:
    LoopbackWebServer();
    ~LoopbackWebServer();
    LoopbackWebServer(const LoopbackWebServer&) = delete;
    LoopbackWebServer& operator=(const LoopbackWebServer&) = delete;

    // "http://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path) const;
    // Unknown paths answer 404 "Not Found" with an empty body.
    void SetReply(const std::string& path, const WebReply& reply);
    void ReleaseHeldReplies();
    std::vector<WebRequestRecord> Requests() const;
    // The number of requests that reached a held reply and wait.
    int32_t HeldCount() const;

private:
    WebReply Answer(const WebRequestRecord& request);
    void Respond(const WebReply& reply, httplib::Response& response);
    void WaitForRelease(std::unique_lock<std::mutex>& lock);

    std::unique_ptr<httplib::Server> m_Server;
    std::thread m_Thread;
    int m_Port = 0;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Released;
    bool m_Releasing = false;
    int32_t m_Held = 0;
    std::map<std::string, WebReply> m_Replies;
    std::vector<WebRequestRecord> m_Requests;
};
} // namespace Testing
