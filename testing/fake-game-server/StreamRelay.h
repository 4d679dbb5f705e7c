#pragma once
// A TCP relay between the game client and a game server that delivers the byte stream as real
// networks cut it: each way in pieces of a given size with a gap between them (one byte at a
// time for a whole session), the server's bytes held for a while so that several messages and
// the start of the next arrive in one write, and a pause after every so many bytes, which falls
// in the middle of messages. It knows nothing of frames: the cuts land anywhere, inside a
// length field or a multi-byte character too. Loopback only; one server connection for each
// client it accepts.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace FakeGameServer
{
// How one direction of the stream is cut; all zero passes it as it comes.
struct StreamCuts
{
    size_t Piece = 0;          // bytes per write (0: as read)
    int GapMilliseconds = 0;   // between two pieces
    int JoinMilliseconds = 0;  // bytes are held this long after the first of a batch comes
    size_t PauseEvery = 0;     // after every so many bytes of the stream ...
    int PauseMilliseconds = 0; // ... the stream stops for this long
};

struct RelayRules
{
    StreamCuts ToClient;
    StreamCuts ToServer;
};

// Reads "piece=N gap=MS join=MS every=N pause=MS" for the way to the client and the same words
// with "up" before them ("uppiece=N", ...) for the way to the server; false with the reason
// in `problem` at the first bad word.
bool ParseRelayRules(const std::string& words, RelayRules& rules, std::string& problem);

class StreamRelay
{
public:
    StreamRelay(RelayRules rules, uint16_t serverPort);
    ~StreamRelay();
    StreamRelay(const StreamRelay&) = delete;
    StreamRelay& operator=(const StreamRelay&) = delete;

    // Listens on 127.0.0.1 (port 0: one the system picks); false when it cannot.
    bool Start(uint16_t port = 0);
    void Stop();
    uint16_t Port() const { return m_Port; }
    // Bytes passed each way so far, whole pieces written.
    size_t BytesToClient() const { return m_ToClient.load(); }
    size_t BytesToServer() const { return m_ToServer.load(); }

private:
    struct Link;
    void AcceptLoop();
    void Pump(int from, int to, const StreamCuts& cuts, std::atomic<size_t>& counter);
    bool Forward(int to, const std::vector<uint8_t>& bytes, const StreamCuts& cuts, size_t& position,
                 std::atomic<size_t>& counter);

    RelayRules m_Rules;
    uint16_t m_ServerPort;
    uint16_t m_Port = 0;
    int m_Listener = -1;
    int m_WakeFd = -1;
    std::atomic<bool> m_Stopping{false};
    std::atomic<size_t> m_ToClient{0};
    std::atomic<size_t> m_ToServer{0};
    std::thread m_AcceptThread;
    std::mutex m_LinksLock;
    std::vector<std::unique_ptr<Link>> m_Links;
};
} // namespace FakeGameServer
