#pragma once
// A TCP relay between the game client and a game server that delivers the byte stream as real
// networks cut it: each way in pieces of a given size with a gap between them (one byte at a
// time for a whole session), the server's bytes held for a while so that several messages and
// the start of the next arrive in one write, and a pause after every so many bytes, which falls
// in the middle of messages. As a mobile link it is slow (every batch late by a delay with a
// jitter, the order kept, as TCP keeps it) and it stalls without a word: past a time or a byte
// count the bytes stop with no FIN or RST, for a while or for good. It knows nothing of frames:
// the cuts land anywhere, inside a length field or a multi-byte character too. Loopback only;
// one server connection for each client it accepts.
//
// A stall stops the relay reading and writing; the sender's bytes are still taken by the relay's
// own socket until its buffers fill, so the sender's system sees a peer that stopped, never one
// that is gone (its own retransmission limit does not end the connection).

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
    size_t Piece = 0;             // bytes per write (0: as read)
    int GapMilliseconds = 0;      // between two pieces
    int JoinMilliseconds = 0;     // bytes are held this long after the first of a batch comes
    size_t PauseEvery = 0;        // after every so many bytes of the stream ...
    int PauseMilliseconds = 0;    // ... the stream stops for this long
    int DelayMilliseconds = 0;    // each batch leaves this long after it came ...
    int JitterMilliseconds = 0;   // ... give or take up to this much, never before the one before it
    int StallMilliseconds = 0;    // the stream stops this long (kStallForever: for good) ...
    int StallAtMilliseconds = -1; // ... this long after the connection was made,
    long StallAfter = -1;         // ... or once this many bytes have passed, whichever comes first
};

constexpr int kStallForever = -1;

struct RelayRules
{
    StreamCuts ToClient;
    StreamCuts ToServer;
    // Each web-service call is answered this much later, give or take the jitter.
    int WebDelayMilliseconds = 0;
    int WebJitterMilliseconds = 0;
};

// Reads "piece=N gap=MS join=MS every=N pause=MS delay=MS jitter=MS stall=MS|forever
// stallat=MS stallafter=N" for the way to the client and the same words with "up" before them
// ("uppiece=N", ...) for the way to the server, and "webdelay=MS webjitter=MS"; false with the
// reason in `problem` at the first bad word (a stall without its "stallat" or "stallafter", or
// either without a stall, is one).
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
    struct Flow;
    void AcceptLoop();
    void Pump(int from, int to, const StreamCuts& cuts, std::atomic<size_t>& counter);
    bool Forward(int to, const std::vector<uint8_t>& bytes, Flow& flow);
    // Stops the flow for its stall when the stall is due; false when the relay stops meanwhile.
    bool StallWhenDue(Flow& flow);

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
