#include "game/Net/SocketClass.h"

#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StringUtilities.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>

namespace SocketClass
{
namespace
{
// Largest accepted frame, header included, in bytes; larger length fields close the
// connection.
constexpr int64_t kDefaultMaxFrameLength = 4 * 1024 * 1024;
// Between two empty keep-alive writes.
constexpr auto kKeepAliveInterval = std::chrono::milliseconds(2000);
// How often a pending connect looks for a stop request.
constexpr int kConnectPollMilliseconds = 50;

// Bytes of received frames that may wait for the main thread, which takes one a frame; a
// server sending faster than that for long would otherwise grow the list without end.
constexpr int64_t kDefaultMaxQueuedReceiveBytes = 64 * 1024 * 1024;

size_t MaxQueuedReceiveBytesSetting()
{
    const int64_t value = Settings::GetInt("net.max_queued_receive_bytes", kDefaultMaxQueuedReceiveBytes);
    return static_cast<size_t>(value < SocketCalculate::kHeaderLength ? kDefaultMaxQueuedReceiveBytes
                                                                      : value);
}

int32_t MaxFrameLengthSetting()
{
    const int64_t value = Settings::GetInt("net.max_frame_length", kDefaultMaxFrameLength);
    if (value < SocketCalculate::kHeaderLength || value > INT32_MAX)
        return static_cast<int32_t>(kDefaultMaxFrameLength);
    return static_cast<int32_t>(value);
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
template <class Callback> Callback CopyUnderLock(std::mutex& lock, const Callback& callback)
{
    std::lock_guard<std::mutex> guard(lock);
    return callback;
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
    : m_MaxQueuedReceiveBytes(MaxQueuedReceiveBytesSetting()), m_Reassembly(MaxFrameLengthSetting())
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
    std::lock_guard<std::mutex> lock(socketStruct.receiveLock);
    return socketStruct.lst_byReceiveMsg.size();
}

void SocketClassHelp::StartIoThread()
{
    m_IoThread = std::thread([this] { IoThreadMain(); });
}

void SocketClassHelp::IoThreadMain()
{
    std::string error;
    const bool connected = ConnectWithStop(error);
    if (m_Stopping.load() || m_ClosedByClient.load())
        return; // abandoned while pending: the connection never counted as open
    callBackConnect(connected, error);
    if (connected)
        ReceiveMsgFunction();
}

bool SocketClassHelp::ConnectWithStop(std::string& error)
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
        error = ErrnoText(errno);
        return false;
    }
    while (result != 0)
    {
        if (m_Stopping.load() || m_ClosedByClient.load())
            return false;
        pollfd waitFor{fd, POLLOUT, 0};
        const int ready = poll(&waitFor, 1, kConnectPollMilliseconds);
        if (ready < 0 && errno != EINTR)
        {
            error = ErrnoText(errno);
            return false;
        }
        if (ready <= 0)
            continue;
        int socketError = 0;
        socklen_t size = sizeof(socketError);
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &socketError, &size);
        if (socketError != 0)
        {
            error = ErrnoText(socketError);
            return false;
        }
        result = 0;
    }
    // Reads and sends block on their own threads from here on.
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_SocketConnected.store(true);
    return true;
}

void SocketClassHelp::callBackConnect(bool connected, const std::string& error)
{
    Log(std::string("收到链接回调 ") + BoolText(IsConnect()));
    if (!connected)
    {
        LogError("服务端拒绝链接申请");
        if (!error.empty())
            Log(error);
        ConnectType.store(ConnectErrorType::ConnectError);
        return;
    }
    Log("链接成功");
    NowSocketStatus.store(true);
    ConnectType.store(ConnectErrorType::ConnectSuccess);
    m_SendThread = std::thread([this] { SendThreadMain(); });
    socketStruct.sendMsgTrd = std::thread([this] { SendMsgFunctionNull(); });
}

void SocketClassHelp::ReceiveMsgFunction()
{
    const int fd = socketStruct.mySocket.load();
    for (;;)
    {
        std::memset(sBuffer, 0, sizeof(sBuffer));
        if (!IsConnect())
        {
            CallBackColse(ConnectErrorType::ReceiveMsgError0, std::string());
            return;
        }
        ssize_t received;
        do
            received = recv(fd, sBuffer, sizeof(sBuffer), 0);
        while (received < 0 && errno == EINTR);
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
    std::string error;
    bool streamOk = m_Reassembly.MsgAdd(_sBuffer, _length, frames, error);
    if (!frames.empty())
    {
        std::lock_guard<std::mutex> lock(socketStruct.receiveLock);
        for (ByteArray& frame : frames)
        {
            if (socketStruct.queuedReceiveBytes + frame.size() > m_MaxQueuedReceiveBytes)
            {
                // The main thread cannot keep up: the connection ends as a lost one would.
                error = "more than " + std::to_string(m_MaxQueuedReceiveBytes) +
                        " bytes of received frames wait for the game";
                streamOk = false;
                break;
            }
            socketStruct.queuedReceiveBytes += frame.size();
            socketStruct.lst_byReceiveMsg.push_back(std::move(frame));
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
        std::lock_guard<std::mutex> lock(m_SendQueueLock);
        m_SendQueue.push_back(std::move(sendB));
    }
    m_SendQueueChanged.notify_all();
    return true;
}

void SocketClassHelp::SendThreadMain()
{
    const int fd = socketStruct.mySocket.load();
    for (;;)
    {
        ByteArray frame;
        {
            std::unique_lock<std::mutex> lock(m_SendQueueLock);
            m_Sending = false;
            m_SendQueueChanged.notify_all();
            m_SendQueueChanged.wait(lock, [this] { return m_Stopping.load() || !m_SendQueue.empty(); });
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
                    std::lock_guard<std::mutex> lock(m_SendQueueLock);
                    m_SendQueue.clear();
                }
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
    std::unique_lock<std::mutex> lock(m_KeepAliveLock);
    while (IsConnect() && !m_Stopping.load())
    {
        // An empty write sends nothing on the wire; it fails once the socket is dead.
        const uint8_t nothing = 0;
        if (send(fd, &nothing, 0, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN && errno != EINTR)
        {
            const std::string error = ErrnoText(errno);
            LogError("SendMsgFunctionNull == " + error);
            CallBackColse(ConnectErrorType::SendMsgError0, error);
            return;
        }
        m_KeepAliveWake.wait_for(lock, kKeepAliveInterval,
                                 [this] { return m_Stopping.load() || !IsConnect(); });
    }
    if (!m_Stopping.load())
        CallBackColse(ConnectErrorType::SendMsgError0, std::string());
}

void SocketClassHelp::CallBackColse(ConnectErrorType cet, const std::string& errorObj)
{
    LogError(std::string("判断到断开链接 ") + ConnectErrorTypeName(cet) +
             "+++++++++++++++++++++++++++++: " + BoolText(NowSocketStatus.load()));
    if (NowSocketStatus.exchange(false))
    {
        if (!errorObj.empty())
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
    std::lock_guard<std::mutex> lock(m_KeepAliveLock);
    m_KeepAliveWake.notify_all();
}

void SocketClassHelp::StopAndJoin()
{
    m_Stopping.store(true);
    ShutdownSocket();
    {
        std::lock_guard<std::mutex> lock(m_SendQueueLock);
        m_SendQueueChanged.notify_all();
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
    DeliverReport(CopyUnderLock(m_CallbackLock, m_CallBackConnect), ConnectType);
}

void SocketClassHelp::GetOnecMsg()
{
    const dCallBackReceive callback = CopyUnderLock(m_CallbackLock, m_CallBackReceive);
    if (!callback)
        return;
    {
        // The frame leaves the queue before delivery, so the callback runs with no lock held and
        // may ask QueuedFrameCount or IsConnect, and the I/O thread keeps queueing meanwhile.
        std::lock_guard<std::mutex> lock(socketStruct.receiveLock);
        if (socketStruct.lst_byReceiveMsg.empty())
            return;
        bTemporary = std::move(socketStruct.lst_byReceiveMsg.front());
        socketStruct.lst_byReceiveMsg.pop_front();
        socketStruct.queuedReceiveBytes -= bTemporary.size();
    }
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

void SocketClassHelp::GetOnecColse()
{
    DeliverReport(CopyUnderLock(m_CallbackLock, m_CallBackColse), ColseType);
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
        std::lock_guard<std::mutex> lock(m_CallbackLock);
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

void SocketClass::Update()
{
    ASSERT_MAIN_THREAD("SocketClass::Update");
    GetOneConnect();
    GetOnecMsg();
    GetOnecColse();
}

bool SocketClass::SendOneceMsg(int32_t mainID, const NullableBytes& _b, int32_t AssistantID)
{
    std::lock_guard<std::mutex> lock(socketStruct.lst_bySendMsg);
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
    if (timeout > 0)
    {
        std::unique_lock<std::mutex> lock(m_SendQueueLock);
        m_SendQueueChanged.wait_for(lock, std::chrono::seconds(timeout),
                                    [this] { return m_SendQueue.empty() && !m_Sending; });
    }
    ShutdownSocket();
}
} // namespace SocketClass
