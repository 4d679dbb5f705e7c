#include "game/Net/SocketClass.h"

#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StringUtilities.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <exception>
#include <optional>

namespace SocketClass
{
namespace
{
// Largest accepted frame, header included, in bytes; larger length fields close the
// connection.
constexpr int64_t kDefaultMaxFrameLength = 4 * 1024 * 1024;
// Between two empty keep-alive writes.
constexpr double kKeepAliveInterval = 2.0; // seconds
// How often a pending connect looks for a stop request.
constexpr int kConnectPollMilliseconds = 50;

// Memory the received frames waiting for the main thread may hold; a server sending faster
// than the game takes them would otherwise grow the queue without end.
constexpr int64_t kDefaultMaxQueuedReceiveBytes = 64 * 1024 * 1024;
// Frames one Update delivers at most.
constexpr int64_t kDefaultMaxFramesPerUpdate = 256;
// How long the game may stay behind the server before the connection closes.
constexpr int64_t kDefaultMaxReceiveBehindMs = 10000;
// How long a close waits for the frames sent before it.
constexpr int64_t kDefaultCloseSendWaitMs = 500;
// How long a connect may stay unanswered before it counts as refused. A server whose host drops
// the handshake would otherwise keep the attempt pending for the kernel's minutes, and the login
// screen's next attempt (6 s later) would try that same first server of the list again and again
// instead of moving on to the next one.
constexpr int64_t kDefaultConnectTimeoutMs = 5000;
// How long the link may stay dead before the connection is given up. A mobile link that dies
// without a word (into a lift, from Wi-Fi to the mobile network) sends no FIN or RST: the
// empty keep-alive writes put nothing on the wire, and the system would retransmit for a quarter
// of an hour before it gave up, the game all that while waiting on a connection that is gone.
// Bytes left unacknowledged this long end the connection, and so do the system's keep-alive
// probes of a link with nothing to send; a shorter stall passes unnoticed.
constexpr int64_t kDefaultDeadLinkTimeoutMs = 30000;

// A positive setting, its default when it is missing, not positive or above `largest`.
int64_t PositiveSetting(const char* key, int64_t fallback, int64_t largest = INT32_MAX)
{
    return Settings::GetIntInRange(key, fallback, 1, largest);
}

int32_t MaxFrameLengthSetting()
{
    return static_cast<int32_t>(Settings::GetIntInRange("net.max_frame_length", kDefaultMaxFrameLength,
                                                        SocketCalculate::kHeaderLength, INT32_MAX));
}

std::string ErrnoText(int error)
{
    return std::strerror(error);
}

const char* BoolText(bool value)
{
    return value ? "True" : "False";
}
// A callback copied under its lock, so that it runs with no lock held (it may start or stop the socket).
// By address: the lock analysis sees the lock taken here, not at the caller.
template <class Callback> Callback CopyUnderLock(Mutex& lock, const Callback* callback)
{
    Mutex::AutoLock guard(lock);
    return *callback;
}

// Hands a pending connect or close report to its callback once and clears it.
void DeliverReport(const std::function<void(ConnectErrorType)>& callback,
                   std::atomic<ConnectErrorType>& pending)
{
    if (!callback)
        return;
    const ConnectErrorType type = pending.exchange(ConnectErrorType::None);
    if (type != ConnectErrorType::None)
        callback(type);
}
} // namespace

const char* ConnectErrorTypeName(ConnectErrorType type)
{
    switch (type)
    {
    case ConnectErrorType::None:
        return "None";
    case ConnectErrorType::ConnectSuccess:
        return "ConnectSuccess";
    case ConnectErrorType::ConnectError:
        return "ConnectError";
    case ConnectErrorType::CloseSocket:
        return "CloseSocket";
    case ConnectErrorType::SendMsgError0:
        return "SendMsgError0";
    case ConnectErrorType::SendMsgError1:
        return "SendMsgError1";
    case ConnectErrorType::ReceiveMsgError0:
        return "ReceiveMsgError0";
    case ConnectErrorType::ReceiveMsgError1:
        return "ReceiveMsgError1";
    }
    return "Unknown";
}

// ---------------------------------------------------------------------------------------
// SocketClassHelp

SocketClassHelp::SocketClassHelp()
    : socketStruct(static_cast<size_t>(
          PositiveSetting("net.max_queued_receive_bytes", kDefaultMaxQueuedReceiveBytes, INT64_MAX))),
      m_MaxFramesPerUpdate(
          static_cast<int32_t>(PositiveSetting("net.max_frames_per_update", kDefaultMaxFramesPerUpdate))),
      m_MaxBehind(PositiveSetting("net.max_receive_behind_ms", kDefaultMaxReceiveBehindMs)),
      m_CloseSendWait(PositiveSetting("net.close_send_wait_ms", kDefaultCloseSendWaitMs)),
      m_ConnectTimeout(PositiveSetting("net.connect_timeout_ms", kDefaultConnectTimeoutMs)),
      m_DeadLinkTimeout(PositiveSetting("net.dead_link_timeout_ms", kDefaultDeadLinkTimeoutMs)),
      m_Reassembly(MaxFrameLengthSetting())
{
}

SocketClassHelp::~SocketClassHelp()
{
    StopAndJoin();
}

bool SocketClassHelp::IsConnect() const
{
    return socketStruct.mySocket.load() >= 0 && m_SocketConnected.load();
}

size_t SocketClassHelp::QueuedFrameCount()
{
    Mutex::AutoLock lock(socketStruct.receiveLock);
    return socketStruct.lst_byReceiveMsg.FrameCount();
}

size_t SocketClassHelp::QueuedReceiveBytes()
{
    Mutex::AutoLock lock(socketStruct.receiveLock);
    return socketStruct.lst_byReceiveMsg.HeldBytes();
}

void SocketClassHelp::StartIoThread()
{
    // A system at its thread cap refuses the thread: the attempt then fails as a refused connect
    // does, at the next poll, and the game goes on to its next server.
    if (Status started = StartThread(m_IoThread, [this] { IoThreadMain(); }); !started)
    {
        ErrorString("Game-server connection: " + started.Error());
        ConnectType.store(ConnectErrorType::ConnectError);
    }
}

void SocketClassHelp::IoThreadMain()
{
    const Status connected = ConnectWithStop();
    const bool open = connected.HasValue();
    if (m_Stopping.load() || m_ClosedByClient.load())
        return; // abandoned while pending: the connection never counted as open
    if (callBackConnect(open, connected.Error()))
        ReceiveMsgFunction();
}

Status AwaitConnect(int fd, std::chrono::milliseconds timeout, const std::function<bool()>& abandoned,
                    const std::function<std::chrono::steady_clock::time_point()>& now)
{
    const auto deadline = now() + timeout;
    while (true)
    {
        if (abandoned())
            return Failure("the connection was abandoned");
        // Past the limit the socket is still looked at once: a thread that stood still (the
        // process stopped, the machine busy) may wake late with the connect long complete.
        const bool late = now() >= deadline;
        pollfd waitFor{fd, POLLOUT, 0};
        const int ready = poll(&waitFor, 1, late ? 0 : kConnectPollMilliseconds);
        if (ready < 0 && errno != EINTR)
            return Failure(ErrnoText(errno));
        if (ready > 0)
        {
            int socketError = 0;
            socklen_t size = sizeof(socketError);
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &size);
            if (socketError != 0)
                return Failure(ErrnoText(socketError));
            return Done{};
        }
        if (late && ready == 0)
            return Failure(FormatString("the server did not answer the connect within %lld ms",
                                        static_cast<long long>(timeout.count())));
    }
}

Status SocketClassHelp::ConnectWithStop()
{
    const int fd = socketStruct.mySocket.load();
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int result;
    do
        result =
            connect(fd, reinterpret_cast<const sockaddr*>(&socketStruct.ipAdd), sizeof(socketStruct.ipAdd));
    while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EINPROGRESS)
    {
        return Failure(ErrnoText(errno));
    }
    if (result != 0)
    {
        Status done = AwaitConnect(
            fd, m_ConnectTimeout, [this] { return m_Stopping.load() || m_ClosedByClient.load(); },
            [] { return std::chrono::steady_clock::now(); });
        if (!done.HasValue())
            return done;
    }
    // Reads and sends block on their own threads from here on.
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    WatchForADeadLink(fd);
    m_SocketConnected.store(true);
    return Done{};
}

void SocketClassHelp::WatchForADeadLink(int fd) const
{
    // The system probes an idle link after a third of the time limit, then every sixth of it, and
    // ends the connection once its bytes or its probes have gone unanswered for the whole limit:
    // the read fails, and the close is reported as any other.
    const auto milliseconds = static_cast<unsigned>(m_DeadLinkTimeout.count());
    const int idle = std::max(1, static_cast<int>(milliseconds / 3000));
    const int interval = std::max(1, static_cast<int>(milliseconds / 6000));
    const int probes = 6;
    const int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) != 0 ||
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle)) != 0 ||
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval)) != 0 ||
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof(probes)) != 0 ||
        setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &milliseconds, sizeof(milliseconds)) != 0)
        Log("a dead link is noticed by the system's own time limits only: " + ErrnoText(errno));
}

bool SocketClassHelp::callBackConnect(bool connected, const std::string& error)
{
    Log(std::string("收到链接回调 ") + BoolText(IsConnect()));
    std::string why = error;
    if (connected)
    {
        // The sender and the keep-alive start before the connection counts as open: refused by a
        // system at its thread cap, the connection fails as a refused one does.
        Status started = StartThread(m_SendThread, [this] { SendThreadMain(); });
        if (started)
            started = StartThread(socketStruct.sendMsgTrd, [this] { SendMsgFunctionNull(); });
        if (!started)
        {
            why = started.Error();
            connected = false;
            ShutdownSocket();
        }
    }
    if (!connected)
    {
        LogError("服务端拒绝链接申请");
        if (!why.empty())
            Log(why);
        ConnectType.store(ConnectErrorType::ConnectError);
        return false;
    }
    Log("链接成功");
    NowSocketStatus.store(true);
    ConnectType.store(ConnectErrorType::ConnectSuccess);
    return true;
}

void SocketClassHelp::ReceiveMsgFunction()
{
    const int fd = socketStruct.mySocket.load();
    for (;;)
    {
        std::memset(sBuffer, 0, sizeof(sBuffer));
        // A client being destroyed shuts its own socket: that is no lost connection to report.
        if (m_Stopping.load())
            return;
        if (!IsConnect())
        {
            // Our own stop may have shut the socket between the test above and this one: it sets
            // its flag before it shuts, so the flag tells the two apart.
            if (!m_Stopping.load())
                CallBackColse(ConnectErrorType::ReceiveMsgError0, std::string());
            return;
        }
        ssize_t received;
        do
            received = recv(fd, sBuffer, sizeof(sBuffer), 0);
        while (received < 0 && errno == EINTR);
        if (m_Stopping.load())
            return;
        if (received < 0)
        {
            ReportAndDisconnect(ConnectErrorType::ReceiveMsgError1, ErrnoText(errno));
            return;
        }
        if (!ReceiveMsgFunctionCallBack(sBuffer, static_cast<size_t>(received)))
            return;
    }
}

bool SocketClassHelp::ReceiveMsgFunctionCallBack(const uint8_t* _sBuffer, size_t _length)
{
    if (_length == 0)
    {
        if (m_ClosedByClient.load())
            ReportAndDisconnect(ConnectErrorType::ReceiveMsgError1, "the socket was closed by the client");
        else
            ReportAndDisconnect(ConnectErrorType::ReceiveMsgError0, std::string());
        return false;
    }
    std::vector<ByteArray> frames;
    const Status added = m_Reassembly.MsgAdd(_sBuffer, _length, frames);
    bool streamOk = added.HasValue();
    std::string error = added.Error();
    if (!frames.empty())
    {
        Mutex::AutoLock lock(socketStruct.receiveLock);
        ReceiveQueue& queue = socketStruct.lst_byReceiveMsg;
        for (const ByteArray& frame : frames)
        {
            if (m_ReceiveClosed)
                break;
            if (!queue.Push(frame.data(), frame.size()))
            {
                // The main thread cannot keep up: the connection ends as a lost one would.
                error = "the received frames waiting for the game would hold more than " +
                        std::to_string(queue.MaxHeldBytes()) + " bytes";
                streamOk = false;
                DiscardReceived("at the receive limit");
                break;
            }
        }
    }
    if (!streamOk)
    {
        // The stream cannot be resynchronised after a bad length field.
        ErrorString("Game-server connection closed: " + error);
        CallBackColse(ConnectErrorType::ReceiveMsgError1, error);
        ShutdownSocket();
        return false;
    }
    return true;
}

bool SocketClassHelp::SendMsgFunction(ByteArray sendB)
{
    if (!IsConnect())
    {
        const std::string error = "the socket is not connected";
        LogError("SendMsgFunction == " + error);
        CallBackColse(ConnectErrorType::SendMsgError0, error);
        return false;
    }
    {
        Mutex::AutoLock lock(m_SendQueueLock);
        m_SendQueue.push_back(std::move(sendB));
    }
    m_SendQueueChanged.NotifyAll();
    return true;
}

void SocketClassHelp::SendThreadMain()
{
    const int fd = socketStruct.mySocket.load();
    for (;;)
    {
        ByteArray frame;
        {
            Mutex::AutoLock lock(m_SendQueueLock);
            m_Sending = false;
            m_SendQueueChanged.NotifyAll();
            while (!m_Stopping.load() && m_SendQueue.empty())
                m_SendQueueChanged.Wait(m_SendQueueLock);
            if (m_Stopping.load())
                return;
            frame = std::move(m_SendQueue.front());
            m_SendQueue.pop_front();
            m_Sending = true;
        }
        size_t sent = 0;
        while (sent < frame.size())
        {
            const ssize_t written = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
            {
                {
                    Mutex::AutoLock lock(m_SendQueueLock);
                    m_SendQueue.clear();
                }
                // A write that met the socket our own stop or close had just shut is no lost link.
                if (!m_Stopping.load() && !m_ClosedByClient.load())
                    ReportAndDisconnect(ConnectErrorType::SendMsgError1,
                                        written < 0 ? ErrnoText(errno) : "nothing was sent");
                break;
            }
            sent += static_cast<size_t>(written);
        }
    }
}

void SocketClassHelp::SendMsgFunctionNull()
{
    const int fd = socketStruct.mySocket.load();
    Mutex::AutoLock lock(m_KeepAliveLock);
    while (IsConnect() && !m_Stopping.load())
    {
        // An empty write sends nothing on the wire; it fails once the socket is dead.
        const uint8_t nothing = 0;
        if (send(fd, &nothing, 0, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN && errno != EINTR)
        {
            const std::string error = ErrnoText(errno);
            // A write that met the socket our own stop or close had just shut is no lost link.
            if (m_Stopping.load() || m_ClosedByClient.load())
                return;
            LogError("SendMsgFunctionNull == " + error);
            CallBackColse(ConnectErrorType::SendMsgError0, error);
            return;
        }
        if (const std::optional<std::chrono::milliseconds> silent = SilentFor(fd);
            silent && *silent >= m_DeadLinkTimeout)
        {
            // Bytes sent shortly before the limit would have the system count its time anew
            // from them, so the link is given up here once nothing at all has come for the limit:
            // reported as the system's own time-out is, then the reader ends on the shut socket.
            Log("nothing came from the server for " + std::to_string(silent->count()) + " ms");
            CallBackColse(ConnectErrorType::ReceiveMsgError1, ErrnoText(ETIMEDOUT));
            m_SocketConnected.store(false);
            shutdown(fd, SHUT_RDWR);
            return;
        }
        const double deadline = MonotonicSeconds() + KeepAliveInterval();
        while (!m_Stopping.load() && IsConnect() && m_KeepAliveWake.WaitUntil(m_KeepAliveLock, deadline))
        {
        }
    }
    if (!m_Stopping.load())
        CallBackColse(ConnectErrorType::SendMsgError0, std::string());
}

std::optional<std::chrono::milliseconds> SocketClassHelp::SilentFor(int fd)
{
    // What the system last heard on the connection: data, or an acknowledgement (of our bytes or
    // of its keep-alive probes, which a live idle link answers every sixth of the limit).
    tcp_info info{};
    socklen_t length = sizeof(info);
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_last_ack_recv) + sizeof(info.tcpi_last_ack_recv))
        return std::nullopt;
    return std::chrono::milliseconds(std::min(info.tcpi_last_data_recv, info.tcpi_last_ack_recv));
}

double SocketClassHelp::KeepAliveInterval() const
{
    // Often enough that a dead link is given up soon after its limit.
    return std::min(kKeepAliveInterval, std::chrono::duration<double>(m_DeadLinkTimeout).count() / 6);
}

void SocketClassHelp::CallBackColse(ConnectErrorType cet, const std::string& errorObj)
{
    const bool report = !m_EndingWithTheLayer.load();
    if (report)
        LogError(std::string("判断到断开链接 ") + ConnectErrorTypeName(cet) +
                 "+++++++++++++++++++++++++++++: " + BoolText(NowSocketStatus.load()));
    if (NowSocketStatus.exchange(false))
    {
        if (!errorObj.empty() && report)
            LogError(errorObj);
        ColseType.store(cet);
    }
}

void SocketClassHelp::ReportAndDisconnect(ConnectErrorType cet, const std::string& errorObj)
{
    // The reason is recorded before the other threads can see the socket as gone, so
    // their own (later) reports never win.
    CallBackColse(cet, errorObj);
    m_SocketConnected.store(false);
    WakeKeepAlive();
}

void SocketClassHelp::ShutdownSocket()
{
    m_SocketConnected.store(false);
    const int fd = socketStruct.mySocket.load();
    if (fd >= 0)
        shutdown(fd, SHUT_RDWR);
    WakeKeepAlive();
}

void SocketClassHelp::WakeKeepAlive()
{
    // Under the lock, so a wake between the keep-alive's test and its wait is not lost.
    Mutex::AutoLock lock(m_KeepAliveLock);
    m_KeepAliveWake.NotifyAll();
}

void SocketClassHelp::StopAndJoin()
{
    m_Stopping.store(true);
    ShutdownSocket();
    {
        Mutex::AutoLock lock(m_SendQueueLock);
        m_SendQueueChanged.NotifyAll();
    }
    if (m_IoThread.joinable())
        m_IoThread.join();
    if (m_SendThread.joinable())
        m_SendThread.join();
    if (socketStruct.sendMsgTrd.joinable())
        socketStruct.sendMsgTrd.join();
    const int fd = socketStruct.mySocket.exchange(-1);
    if (fd >= 0)
        close(fd);
}

void SocketClassHelp::GetOneConnect()
{
    DeliverReport(CopyUnderLock(m_CallbackLock, &m_CallBackConnect), ConnectType);
}

bool SocketClassHelp::GetOnecMsg(bool (*sceneChanging)())
{
    const dCallBackReceive callback = CopyUnderLock(m_CallbackLock, &m_CallBackReceive);
    if (!callback)
        return true;
    // Due: the frames that arrived before the previous poll (they have waited a whole frame) and
    // the first one after it, so frames leave at the rate they come. Once the server has closed no
    // more will come: everything waiting is due.
    uint64_t due;
    {
        Mutex::AutoLock lock(socketStruct.receiveLock);
        due = ColseType.load() != ConnectErrorType::None ? UINT64_MAX : m_PushedAtPreviousPoll;
        m_PushedAtPreviousPoll = socketStruct.lst_byReceiveMsg.PushedCount();
    }
    ReceiveQueue& queue = socketStruct.lst_byReceiveMsg;
    bool behind = false;
    size_t waiting = 0;
    for (int32_t delivered = 0;; ++delivered)
    {
        // One frame at a time under the lock: it is copied, handed over and only then removed,
        // and the I/O thread appends between two of them.
        Mutex::AutoLock lock(socketStruct.receiveLock);
        const bool more = !m_ReceiveClosed && !queue.Empty() && (delivered == 0 || queue.PoppedCount() < due);
        if (!more || delivered == m_MaxFramesPerUpdate)
        {
            // Frames that were due are left over: the game is behind the server.
            behind = more && due != UINT64_MAX;
            waiting = queue.FrameCount();
            break;
        }
        const uint64_t taken = queue.PoppedCount();
        (void)queue.Front(bTemporary);
        // A frame shorter than its header is removed without delivery.
        if (bTemporary.size() >= size_t(kHeaderLength))
        {
            try
            {
                callback(bTemporary);
            }
            catch (const std::exception& exception)
            {
                LogError(exception.what());
            }
            catch (...)
            {
                LogError("unknown error while delivering a frame");
            }
        }
        // The callback may have closed the client, which emptied the queue.
        if (!m_ReceiveClosed && queue.PoppedCount() == taken)
            queue.Pop();
        // A frame that changed the scene: the next one goes to the new scene, which is there
        // from the next frame on. Not a sign of falling behind.
        if (sceneChanging != nullptr && !m_ReceiveClosed && !queue.Empty() && sceneChanging())
            return false;
    }
    CheckBehind(behind, waiting);
    return true;
}

void SocketClassHelp::CheckBehind(bool behind, size_t waiting)
{
    if (!behind)
    {
        m_BehindSince.reset();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!m_BehindSince)
    {
        m_BehindSince = now;
        return;
    }
    if (now - *m_BehindSince <= m_MaxBehind)
        return;
    const std::string error = FormatString(
        "the game has stayed behind the server's frames for more than %lld ms (%zu frames waiting)",
        static_cast<long long>(m_MaxBehind.count()), waiting);
    ErrorString("Game-server connection closed: " + error);
    CallBackColse(ConnectErrorType::ReceiveMsgError1, error);
    DiscardReceived("when the game fell behind");
    ShutdownSocket();
}

void SocketClassHelp::DiscardReceived(const char* why)
{
    Mutex::AutoLock lock(socketStruct.receiveLock);
    m_ReceiveClosed = true;
    ReceiveQueue& queue = socketStruct.lst_byReceiveMsg;
    if (!queue.Empty())
        Log(FormatString("%zu received frames dropped %s", queue.FrameCount(), why));
    queue.Clear();
}

void SocketClassHelp::GetOnecColse()
{
    const ConnectErrorType pending = ColseType.load();
    if (pending == ConnectErrorType::None)
        return;
    // The game hears of the close: nothing of this connection reaches it after that.
    DiscardReceived("after the close");
    DeliverReport(CopyUnderLock(m_CallbackLock, &m_CallBackColse), ColseType);
}

// ---------------------------------------------------------------------------------------
// SocketClass

SocketClass::SocketClass(const std::string& ip, int32_t port, bool debug1)
{
    SetDebugLog(debug1);
    socketStruct.ipAdd.sin_family = AF_INET;
    if (inet_pton(AF_INET, ip.c_str(), &socketStruct.ipAdd.sin_addr) != 1 || port < 0 || port > 65535)
    {
        LogError("Ip无法使用 请检查__" + ip);
        return;
    }
    socketStruct.ipAdd.sin_port = htons(static_cast<uint16_t>(port));
    socketStruct.port = port;
    m_AddressValid = true;
}

SocketClass::~SocketClass()
{
    StopAndJoin();
}

bool SocketClass::StartSocket(dCallBackConnect _callBackConnect, dCallBackSend _callBackSend,
                              dCallBackReceive _callBackReceive, dCallBackColse _callBackColse)
{
    (void)_callBackSend; // accepted and never invoked
    if (m_Started)
    {
        ErrorString("StartSocket: this client was already started; a new attempt needs a new client");
        return false;
    }
    {
        Mutex::AutoLock lock(m_CallbackLock);
        m_CallBackConnect = std::move(_callBackConnect);
        m_CallBackReceive = std::move(_callBackReceive);
        m_CallBackColse = std::move(_callBackColse);
    }
    if (!m_AddressValid)
    {
        ErrorString("StartSocket: the game-server address is not an IPv4 address");
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
    {
        ErrorString("StartSocket: socket could not be created: " + ErrnoText(errno));
        return false;
    }
    m_Started = true;
    socketStruct.mySocket.store(fd);
    StartIoThread();
    return true;
}

void SocketClass::Update(bool (*sceneChanging)())
{
    ASSERT_MAIN_THREAD("SocketClass::Update");
    GetOneConnect();
    // A close waits behind the frames that arrived before it.
    if (GetOnecMsg(sceneChanging))
        GetOnecColse();
}

bool SocketClass::SendOneceMsg(int32_t mainID, const NullableBytes& _b, int32_t AssistantID)
{
    Mutex::AutoLock lock(socketStruct.lst_bySendMsg);
    ByteArray frame;
    if (!PackageMyMessage(mainID, AssistantID, _b, frame))
        return false;
    return SendMsgFunction(std::move(frame));
}

bool SocketClass::SendOneceMsg(const MessageStruct& messageStruct)
{
    return SendOneceMsg(messageStruct.MainID, messageStruct.Data, messageStruct.AssistantID);
}

void SocketClass::CloseSocket(int32_t timeout)
{
    CallBackColse(ConnectErrorType::CloseSocket, std::string());
    m_ClosedByClient.store(true);
    DiscardReceived("when the client closed");
    // What was sent before the close goes out first: the frames handed to the sender reach the
    // socket before it shuts down (the peer then reads them before the end of the stream).
    const auto wait = std::max<std::chrono::milliseconds>(m_CloseSendWait, std::chrono::seconds(timeout));
    {
        Mutex::AutoLock lock(m_SendQueueLock);
        const double deadline = MonotonicSeconds() + std::chrono::duration<double>(wait).count();
        bool timedOut = false;
        while (!(m_SendQueue.empty() && !m_Sending) && !timedOut)
            timedOut = !m_SendQueueChanged.WaitUntil(m_SendQueueLock, deadline);
        if (timedOut && !(m_SendQueue.empty() && !m_Sending))
            ErrorString(FormatString("Game-server connection: %zu frames were not sent before the close",
                                     m_SendQueue.size() + (m_Sending ? 1 : 0)));
    }
    ShutdownSocket();
}

void SocketClass::EndWithTheLayer()
{
    m_EndingWithTheLayer.store(true);
    CloseSocket(0);
    StopAndJoin();
}
} // namespace SocketClass
