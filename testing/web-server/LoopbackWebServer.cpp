#include "testing/web-server/LoopbackWebServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace Testing
{
void LoopbackWebServer::Respond(const WebReply& reply, httplib::Response& response)
{
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.set_header(name, value);
    if (!reply.held || reply.heldAfter == 0 || reply.heldAfter >= reply.body.size())
    {
        response.set_content(reply.body, "application/octet-stream");
        return;
    }
    // The first part at once, the rest after the release.
    auto body = std::make_shared<std::string>(reply.body);
    const size_t first = reply.heldAfter;
    response.set_content_provider(body->size(), "application/octet-stream",
                                  [this, body, first](size_t offset, size_t length, httplib::DataSink& sink)
                                  {
                                      if (offset >= first)
                                      {
                                          std::unique_lock<std::mutex> lock(m_Mutex);
                                          WaitForRelease(lock);
                                      }
                                      const size_t end = offset < first ? first : body->size();
                                      return sink.write(body->data() + offset,
                                                        std::min(length, end - offset));
                                  });
}

void LoopbackWebServer::WaitForRelease(std::unique_lock<std::mutex>& lock)
{
    ++m_Held;
    m_Released.wait(lock, [this] { return m_Releasing; });
    --m_Held;
}

LoopbackWebServer::LoopbackWebServer() : m_Server(std::make_unique<httplib::Server>())
{
    const auto handler = [this](const httplib::Request& request, httplib::Response& response)
    {
        WebRequestRecord record;
        record.method = request.method;
        record.path = request.path;
        record.body = request.body;
        for (const auto& [name, value] : request.headers)
            record.headers[name] = value;
        Respond(Answer(record), response);
    };
    m_Server->Get(".*", handler);
    m_Server->Post(".*", handler);
    m_Port = m_Server->bind_to_any_port("127.0.0.1");
    m_Thread = std::thread([this] { m_Server->listen_after_bind(); });
    // The socket listens from bind on; waiting for the accept loop keeps a stop that comes
    // right after construction from being missed.
    while (!m_Server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackWebServer::~LoopbackWebServer()
{
    ReleaseHeldReplies();
    m_Server->stop();
    if (m_Thread.joinable())
        m_Thread.join();
}

std::string LoopbackWebServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_Port) + path;
}

void LoopbackWebServer::SetReply(const std::string& path, const WebReply& reply)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Replies[path] = reply;
}

void LoopbackWebServer::ReleaseHeldReplies()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Releasing = true;
    }
    m_Released.notify_all();
}

std::vector<WebRequestRecord> LoopbackWebServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

int32_t LoopbackWebServer::HeldCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Held;
}

WebReply LoopbackWebServer::Answer(const WebRequestRecord& request)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Requests.push_back(request);
    const auto found = m_Replies.find(request.path);
    if (found == m_Replies.end())
    {
        WebReply missing;
        missing.status = 404;
        return missing;
    }
    WebReply reply = found->second;
    if (reply.held && reply.heldAfter == 0)
        WaitForRelease(lock);
    return reply;
}
} // namespace Testing
