#pragma once
// The client end of one TCP connection to a game server.
//
// One instance serves one connection attempt. Connecting and reading run on the
// client's I/O thread, sends on its sender thread, and a keep-alive thread sends an
// empty write every 2 s while the connection is up. Nothing reaches the game from
// those threads directly: the connect result, received frames and the reason the
// connection ended wait until the owner's main thread calls Update once per rendered
// frame, and the callbacks run there.
//
// Received frames are delivered at the rate they arrive: each Update hands over the frames that
// arrived before the previous Update and the first one after it, at most
// "net.max_frames_per_update" of them (256). They wait in a queue that holds at most
// "net.max_queued_receive_bytes" bytes of memory (64 MiB, its blocks and their overhead
// counted); a server that fills it, or that keeps the game behind (frames left over past the
// budget) for longer than "net.max_receive_behind_ms" (10 s), gets the connection closed
// (ReceiveMsgError1, the reason logged). Once the game has been told of a close, or has closed
// the client itself, nothing more of the connection is delivered and the queue is freed; frames
// that arrived before the server closed are delivered first, in the Update that reports it.
// Given a scene-change query, an Update that has delivered a frame which started a scene change
// stops there: the frames after it, and a close behind them, wait for the next Update, which
// comes once the new scene is in place.
//
// CloseSocket lets the frames already sent go out before the socket closes, waiting at most
// "net.close_send_wait_ms" (500 ms) or its own time-out, whichever is longer.
//
// Each close reason reaches the close callback at most once per connection, and only
// after a successful connect; later reports are only logged. Destroying the client
// stops and joins its threads; never destroy it from inside one of its own callbacks.

#include "base/Threads/Mutex.h"
#include "game/Net/FrameReassembly.h"
#include "game/Net/ReceiveQueue.h"
#include "game/Net/SocketCalculate.h"

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace SocketClass
{
enum class ConnectErrorType : int32_t
{
    None = 0,
    ConnectSuccess = 1,
    ConnectError = 2,
    CloseSocket = 3,
    SendMsgError0 = 4,
    SendMsgError1 = 5,
    ReceiveMsgError0 = 6,
    ReceiveMsgError1 = 7,
};
const char* ConnectErrorTypeName(ConnectErrorType type);

using dCallBackConnect = std::function<void(ConnectErrorType cet)>;
using dCallBackSend = std::function<void()>;
using dCallBackReceive = std::function<void(const ByteArray& b)>; // one whole frame, header included
using dCallBackColse = std::function<void(ConnectErrorType cet)>;

struct SocketStruct
{
    explicit SocketStruct(size_t maxQueuedReceiveBytes) : lst_byReceiveMsg(maxQueuedReceiveBytes) {}

    sockaddr_in ipAdd{};
    int32_t port = 0;
    std::atomic<int> mySocket{-1};
    std::thread sendMsgTrd; // the keep-alive thread
    // The send lock. Guards no field: held while a frame is built and handed to the sender, so
    // frames leave in the order of the calls.
    Mutex lst_bySendMsg;
    // Complete received frames waiting for the main thread, oldest first.
    ReceiveQueue lst_byReceiveMsg GUARDED_BY(receiveLock);
    // The receive lock: the I/O thread holds it while it appends frames, the main thread while it
    // delivers one frame. The receive callback runs under it and may ask this client's queue or
    // close it, hence recursive.
    Mutex receiveLock;
};

// Waits for the non-blocking connect under way on `fd` within `timeout`, as `now` tells the time,
// giving up as soon as `abandoned` answers true. A socket found writable without an error is
// connected even when found past the limit; only a connect still pending then fails.
Status AwaitConnect(int fd, std::chrono::milliseconds timeout, const std::function<bool()>& abandoned,
                    const std::function<std::chrono::steady_clock::time_point()>& now);

// The connection machinery: completions, reassembly, keep-alive, close reports and
// the polling steps.
class SocketClassHelp : public SocketCalculate
{
public:
    SocketClassHelp(const SocketClassHelp&) = delete;
    SocketClassHelp& operator=(const SocketClassHelp&) = delete;

    // True when the socket exists and counts as connected.
    [[nodiscard]] bool IsConnect() const;
    // Complete frames waiting for the main thread (the frame being delivered among them) and
    // the memory their queue holds; safe inside the callbacks.
    size_t QueuedFrameCount();
    size_t QueuedReceiveBytes();

protected:
    SocketClassHelp();
    ~SocketClassHelp();

    // Polling steps, main thread. GetOnecMsg answers false when it stopped for a scene change
    // (`sceneChanging` true after a delivered frame) with frames still waiting.
    void GetOneConnect();
    [[nodiscard]] bool GetOnecMsg(bool (*sceneChanging)());
    void GetOnecColse();
    // Drops every waiting frame, frees their queue and lets nothing more of this connection
    // through; `why` names the moment in the log when frames were dropped.
    void DiscardReceived(const char* why);
    // After a delivery: a client kept behind for too long is closed.
    void CheckBehind(bool behind, size_t waiting);

    void StartIoThread();
    [[nodiscard]] bool SendMsgFunction(ByteArray sendB);
    void CallBackColse(ConnectErrorType cet, const std::string& errorObj);
    void ReportAndDisconnect(ConnectErrorType cet, const std::string& errorObj);
    // Stops every thread and closes the socket; safe to call more than once.
    void StopAndJoin();
    // Wakes blocked reads and sends and marks the socket no longer connected.
    void ShutdownSocket();
    void WakeKeepAlive();

    SocketStruct socketStruct;
    bool m_AddressValid = false;
    bool m_Started = false;
    Mutex m_CallbackLock; // the callbacks may be set on another thread than the poll
    dCallBackConnect m_CallBackConnect GUARDED_BY(m_CallbackLock);
    dCallBackReceive m_CallBackReceive GUARDED_BY(m_CallbackLock);
    dCallBackColse m_CallBackColse GUARDED_BY(m_CallbackLock);
    std::atomic<ConnectErrorType> ConnectType{ConnectErrorType::None};
    std::atomic<ConnectErrorType> ColseType{ConnectErrorType::None};
    std::atomic<bool> NowSocketStatus{false};
    std::atomic<bool> m_SocketConnected{false};
    std::atomic<bool> m_ClosedByClient{false};
    std::atomic<bool> m_Stopping{false};
    // Set by the network layer's clean-up: the close it makes is no close the game made or met.
    std::atomic<bool> m_EndingWithTheLayer{false};
    bool m_ReceiveClosed GUARDED_BY(socketStruct.receiveLock) = false;

    // Delivery pacing (main thread).
    const int32_t m_MaxFramesPerUpdate;                // "net.max_frames_per_update"
    const std::chrono::milliseconds m_MaxBehind;       // "net.max_receive_behind_ms"
    const std::chrono::milliseconds m_CloseSendWait;   // "net.close_send_wait_ms"
    const std::chrono::milliseconds m_ConnectTimeout;  // "net.connect_timeout_ms"
    const std::chrono::milliseconds m_DeadLinkTimeout; // "net.dead_link_timeout_ms"
    uint64_t m_PushedAtPreviousPoll = 0;               // frames queued when the previous Update began
    std::optional<std::chrono::steady_clock::time_point> m_BehindSince;

    // Sender thread and its queue; m_SendIdle tells CloseSocket when queued data is out.
    Mutex m_SendQueueLock;
    ConditionVariable m_SendQueueChanged;
    std::deque<ByteArray> m_SendQueue GUARDED_BY(m_SendQueueLock);
    bool m_Sending GUARDED_BY(m_SendQueueLock) = false;

    // Guards no field: the keep-alive's wait and its wake-ups take it, so that a wake between the
    // keep-alive's test and its wait is not lost.
    Mutex m_KeepAliveLock;
    ConditionVariable m_KeepAliveWake;

    std::thread m_IoThread;
    std::thread m_SendThread;

private:
    void IoThreadMain();
    // Has the system end the connection once the link stays dead for m_DeadLinkTimeout.
    void WatchForADeadLink(int fd) const;
    // Connects without blocking a stop, within m_ConnectTimeout; the reason when it does not.
    Status ConnectWithStop();
    // Reports the connect's outcome; true when the connection is open (its sender and keep-alive
    // running).
    [[nodiscard]] bool callBackConnect(bool connected, const std::string& error);
    void ReceiveMsgFunction();
    [[nodiscard]] bool ReceiveMsgFunctionCallBack(const uint8_t* _sBuffer, size_t _length);
    void SendThreadMain();
    void SendMsgFunctionNull();
    // How long since the system last heard anything on the connection; nullopt when it cannot say.
    static std::optional<std::chrono::milliseconds> SilentFor(int fd);
    // The keep-alive's period, in seconds.
    double KeepAliveInterval() const;

    static constexpr size_t kReceiveBufferSize = 2048;
    uint8_t sBuffer[kReceiveBufferSize];
    FrameReassembly m_Reassembly;
    ByteArray bTemporary; // the frame being delivered
};

class SocketClass : public SocketClassHelp
{
public:
    // Parses `ip` (an IPv4 address, no host names) and keeps it with `port`; does not
    // connect. `debug1` sets the shared logging switch.
    SocketClass(const std::string& ip, int32_t port, bool debug1);
    ~SocketClass();

    // Keeps the callbacks (the send callback is accepted and never called), creates the
    // socket and starts connecting. Answers false (logged) without a usable address or
    // when already started; no connect result follows then.
    [[nodiscard]] bool StartSocket(dCallBackConnect _callBackConnect, dCallBackSend _callBackSend,
                                   dCallBackReceive _callBackReceive, dCallBackColse _callBackColse);

    // The main-thread poll, once per rendered frame: the pending connect result, then the
    // received frames that are due (see above), then the pending close reason. `sceneChanging`,
    // when given, answers whether a scene change is under way that takes effect at the next
    // frame: the frames behind the one that started it are left for the next Update.
    void Update(bool (*sceneChanging)() = nullptr);

    // Builds the frame (payload encrypted when so configured) under the send lock and
    // hands it to the sender. A failed start is logged and reported as close
    // SendMsgError0; answers whether the frame was handed over.
    [[nodiscard]] bool SendOneceMsg(int32_t mainID, const NullableBytes& _b, int32_t AssistantID);
    [[nodiscard]] bool SendOneceMsg(const MessageStruct& messageStruct);

    // Reports CloseSocket, drops the frames waiting for the game, and closes once the frames
    // already sent went out, or after "net.close_send_wait_ms" or `timeout` seconds, whichever is
    // longer (the frames still waiting then are lost).
    void CloseSocket(int32_t timeout);
    // The network layer's clean-up: closes as CloseSocket does (the frames already sent go out
    // first), then stops and joins, reporting no close (the game neither made nor met one).
    void EndWithTheLayer();

    // Stops and joins this client's threads and closes the socket (the network layer's clean-up,
    // whose state they read, does before it ends); safe to call more than once.
    using SocketClassHelp::StopAndJoin;
};
} // namespace SocketClass
