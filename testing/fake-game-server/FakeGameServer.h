#pragma once
// A scripted fake game server on 127.0.0.1 for tests and the fake-game-server tool.
//
// It accepts any number of clients, cuts their frames out of the stream, decodes them
// with payload encryption on or off (the script says which; the key is the client's
// setting "net.payload_key"), records every decoded frame, and answers them as its
// script says (the first rule that matches a frame runs, with the server's values): frames in one write or
// merged several to a write, a write split into pieces that leave as separate writes, frames pushed after a
// delay, or a close. A client frame with a bad length field closes that client (logged); one whose payload
// does not decode is logged, counted and dropped. It binds to the loopback address only.

#include "testing/fake-game-server/FakeGameServerScript.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace FakeGameServer
{
struct ReceivedFrame
{
    int Connection = 0; // 1 for the first client accepted, 2 for the next, ...
    int32_t MainID = 0;
    int32_t AssistantID = 0;
    NullableBytes Data;    // after decryption
    bool Answered = false; // a rule of the script matched it (its actions may still send nothing)
    // When it was recorded: the tool prints the frames and the web calls in this order.
    std::chrono::steady_clock::time_point Recorded{};
    std::string Text() const { return Data ? std::string(Data->begin(), Data->end()) : std::string(); }
};

class FakeGameServer
{
public:
    explicit FakeGameServer(Script script);
    ~FakeGameServer();
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    // Listens on 127.0.0.1:port (0 picks a free port). Answers false (logged) on failure.
    bool Start(uint16_t port = 0);
    // A server with the script of this text, listening on a free port; null (the reason in
    // `error`) when the text does not parse or nothing can listen.
    static std::unique_ptr<FakeGameServer> StartScripted(const std::string& text, std::string& error);
    void Stop();
    uint16_t Port() const { return m_Port; }

    // Runs an action on every open client now, as a rule would.
    void Push(const ScriptAction& action);
    // Runs the first "on web OPERATION" rule whose conditions a web-service call meets: `members`
    // (its parameters) and the string and number members of the JSON object `json` (its Through)
    // are their "{in.KEY}". On a started server it returns once the server's thread has run it, so
    // that what a client asks next sees the values it changed, and answers the values as they then
    // are (the service's answer reads them); before the start it answers none.
    std::map<std::string, std::string> WebCall(const std::string& operation,
                                               std::map<std::string, std::string> members,
                                               const std::string& json = {});

    // The frames received, from the `from`th on (a reader that has seen the first ones takes only
    // the new ones: a long session's frames are not copied again at every look). Frames given up
    // by ForgetReceived are left out; the others keep their places in the count.
    std::vector<ReceivedFrame> Received(size_t from = 0) const;
    // The frames before the `before`th are no longer kept (a reader that printed them: a long
    // session's frames would otherwise be held for good). Received and the waits still count them.
    void ForgetReceived(size_t before);
    // Every frame received so far, those forgotten included.
    size_t ReceivedCount() const;
    size_t DroppedCount() const;
    int AcceptedCount() const;
    int OpenCount() const;
    // Wait until at least `count` frames arrived / clients were accepted / clients are
    // open at most; answer whether that happened within the timeout.
    bool WaitForReceived(size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForAccepted(int count, std::chrono::milliseconds timeout) const;
    bool WaitForOpenAtMost(int count, std::chrono::milliseconds timeout) const;
    // Frames taken from clients whose rules have run (dropped ones included), and frames the
    // script's sends have queued for clients so far (raw bytes and delayed sends not yet due
    // are not counted). A test that sees every frame it sent handled knows that the answers
    // are the `SentFrameCount` frames.
    size_t HandledCount() const;
    size_t SentFrameCount() const;
    // The sends still to leave for the open clients: delayed ones not yet due and writes not yet
    // gone (the every rules' runs to come are not counted). 0 once the clients have been sent
    // all the script has for them so far.
    size_t PendingCount() const { return m_Pending.load(std::memory_order_acquire); }
    // The passes the server's loop has made (each poll is one).
    uint64_t LoopPasses() const { return m_Passes.load(std::memory_order_relaxed); }
    // The times the every rule NAME has come due so far (a run whose values did not hold counts):
    // the server's own clock, which a test reads in ticks where wall time would depend on how
    // busy the machine is. 0 for a name no every rule has.
    uint64_t ClockRuns(const std::string& name) const;

    // The bytes of one server frame as this server writes it.
    bool EncodeFrame(const FakeFrame& frame, ByteArray& bytes) const;

private:
    using Clock = std::chrono::steady_clock;
    struct Connection;

    void Run();
    void Accept();
    bool ReadFrom(Connection& connection);
    void HandleFrame(Connection& connection, const ByteArray& frame);
    // `members`: the client frame's members the statements' "{in.KEY}" read.
    void RunActions(Connection& connection, const std::vector<ScriptAction>& actions,
                    const std::map<std::string, std::string>& members);
    // An every rule's run: its value changes once, its frames to the clients of its room.
    void RunEvery(const ScriptRule& rule);
    // The action with its payloads' values and members put in, as they are now.
    // `connection`: the client whose rule runs (its own values), or none.
    ScriptAction Filled(const ScriptAction& action, const std::map<std::string, std::string>& members,
                        const Connection* connection = nullptr) const;
    // The values as the statements read them now: the script's (a client's own ones where a
    // client is given), and "NAME.left" of each clock.
    std::map<std::string, std::string> ValuesNow(const Connection* connection = nullptr) const;
    void ChangeValue(const ScriptAction& action, const std::map<std::string, std::string>& members,
                     Connection* connection = nullptr);
    void Execute(Connection& connection, const ScriptAction& action);
    void ScheduleFlood(Connection& connection, const ScriptAction& flood, Clock::time_point now);
    bool FlushDue(Connection& connection, Clock::time_point now);
    // PendingCount as the connections' queues now hold it.
    void CountPending();
    void CloseConnection(Connection& connection);
    void Wake();

    Script m_Script;
    int m_ListenSocket = -1;
    int m_WakeFd = -1;
    uint16_t m_Port = 0;
    std::thread m_Thread;
    bool m_Stopping = false; // guarded by m_Lock
    bool m_Running = false;  // likewise: between Start and Stop

    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::deque<ReceivedFrame> m_Received;
    size_t m_ReceivedForgotten = 0;     // the frames before m_Received's first
    std::vector<ScriptAction> m_Pushed; // handed to the server thread
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> m_WebCalls; // likewise
    uint64_t m_WebCallsGiven = 0;                                                       // likewise
    uint64_t m_WebCallsRun = 0;                                                         // likewise
    std::map<std::string, std::string> m_ValuesAfterWebCalls;                           // likewise
    std::map<std::string, uint64_t> m_ClockRuns; // each every rule's runs so far, by its name
    size_t m_Dropped = 0;
    size_t m_Handled = 0;
    size_t m_SentFrames = 0;
    int m_Accepted = 0;
    int m_Open = 0;
    std::atomic<uint64_t> m_Passes{0};
    std::atomic<size_t> m_Pending{0};
    // Set when an accept found no descriptor free: the listener is left alone until then (the
    // server's thread only).
    Clock::time_point m_AcceptAgainAt;

    // Server thread only.
    std::vector<std::unique_ptr<Connection>> m_Connections;
    std::map<std::string, std::string> m_Values; // the script's "let" values as they are now
    // The every rules and when each runs next, on the clock that starts with the server.
    std::vector<std::pair<const ScriptRule*, Clock::time_point>> m_Clocks;
};
} // namespace FakeGameServer
