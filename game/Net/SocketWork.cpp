#include "game/Net/SocketWork.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "game/Net/AndroidEvent.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/NetState.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/ReplyJson.h"
#include "game/Net/Response.h"
#include "game/Net/SendMsgForWebService.h"
#include "game/Net/ServiceTV.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <optional>

using SocketClass::ConnectErrorType;

namespace
{
// The connection manager of the game's run; null while the network layer is not running.
NetConnection* Connection()
{
    GameNetState* state = GetNetState();
    return state != nullptr ? &state->m_Connection : nullptr;
}

std::string LocalDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The next server after a refused connect or an unusable entry; past the last one the
// index goes back to 0, so the next attempt asks for a fresh list.
void MoveToNextServer(NetConnection* net) REQUIRES(net->m_Lock)
{
    if (net->m_ServerIpID >= net->m_MaxIpID - 1)
    {
        net->m_ServerIpID = 0;
        ErrorString("全部链接失败 重来");
    }
    else
        ++net->m_ServerIpID;
}

// A decimal port of 1-65535, the whole text.
bool ParsePort(const std::string& text, int32_t& port)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

std::string MemberText(const nlohmann::ordered_json& object, const char* name)
{
    const auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return std::string();
    return found->is_string() ? found->get<std::string>() : found->dump();
}

// The sender's view of the live client. A client replaced meanwhile stays alive until the
// next Update on the main thread, where the sender also runs.
SocketClass::SocketClass* LiveClient()
{
    NetConnection* net = Connection();
    if (net == nullptr)
        return nullptr;
    Mutex::AutoLock lock(net->m_Lock);
    return net->m_PySocket.get();
}

// A server list asked for by an attempt that was given up because the live connection was
// taken into use meanwhile.
bool Abandoned(NetConnection* net, std::optional<uint64_t> attempt) REQUIRES(net->m_Lock)
{
    if (!attempt || *attempt > net->m_GivenUpAttempt)
        return false;
    LogString("请求IP回调: the connection was taken into use meanwhile; this list connects nothing");
    return true;
}

void UseServerList(const std::string& _str, std::optional<uint64_t> attempt);
void ConnectToServer(std::optional<uint64_t> attempt);

} // namespace

Expected<ServerListReply> ReadServerListReply(const std::string& json)
{
    const nlohmann::ordered_json object = ReplyJson::Parse<nlohmann::ordered_json>(json);
    if (object.is_discarded())
        return Failure("the server list is not JSON");
    if (!object.is_object())
        return Failure(std::string("the server list is a JSON ") + object.type_name() + ", not an object");
    ServerListReply reply;
    reply.Code = MemberText(object, "Code");
    reply.Msg = MemberText(object, "Msg");
    reply.Value = MemberText(object, "Value");
    reply.Data = MemberText(object, "Data");
    if (reply.Code != "200")
        return reply;
    const std::string& list = reply.Msg;
    size_t start = 0;
    while (true)
    {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string entry = list.substr(start, comma - start);
        const size_t colon = entry.find(':');
        reply.Server_ip.push_back(entry.substr(0, colon));
        reply.Server_prot.push_back(colon == std::string::npos ? std::string() : entry.substr(colon + 1));
        if (comma == list.size())
            return reply;
        start = comma + 1;
    }
}

std::shared_ptr<SocketClass::SocketClass> SocketWork::PySocket()
{
    NetConnection* net = Connection();
    if (net == nullptr)
        return nullptr;
    Mutex::AutoLock lock(net->m_Lock);
    return net->m_PySocket;
}

bool SocketWork::Connected()
{
    const std::shared_ptr<SocketClass::SocketClass> socket = PySocket();
    return socket == nullptr || socket->IsConnect();
}

void SocketWork::Update(bool (*sceneChanging)())
{
    ASSERT_MAIN_THREAD("SocketWork::Update");
    NetConnection* net = Connection();
    if (net == nullptr)
        return;
    std::vector<std::shared_ptr<SocketClass::SocketClass>> replaced;
    std::shared_ptr<SocketClass::SocketClass> client;
    {
        Mutex::AutoLock lock(net->m_Lock);
        replaced.swap(net->m_Replaced);
        client = net->m_PySocket;
    }
    for (const auto& old : replaced)
        old->CloseSocket(0);
    replaced.clear();
    // The copy keeps the client alive while its callbacks run, even when one of them
    // starts a new attempt that replaces it.
    if (client)
        client->Update(sceneChanging);
    GameNet::RunDueMainThreadActions();
}

void SocketWork::SocketConnect()
{
    NetConnection* net = Connection();
    if (net == nullptr)
    {
        ErrorString("SocketConnect: the game's network is not running");
        return;
    }
    bool loginNow = false;
    {
        Mutex::AutoLock lock(net->m_Lock);
        loginNow = net->m_ServerIpID > 0;
    }
    if (loginNow)
    {
        LogString("SocketConnect____LoginServer");
        LoginServer();
        return;
    }
    if (!GameInfoForConfig::UniqueSerial())
        return;
    uint64_t attempt = 0;
    {
        Mutex::AutoLock lock(net->m_Lock);
        attempt = ++net->m_Attempt;
    }
    // A request that fails ends there: the next attempt is the caller's (the lobby's tip panel
    // connects again while it shows that the connection timed out).
    WebService::SendMsgForWebService::GetData_ServerIp(*GameInfoForConfig::UniqueSerial(),
                                                       [attempt](const std::string& reply)
                                                       { UseServerList(reply, attempt); });
    LogString("SocketConnect____GetIpInfo");
}

void SocketWork::AbandonPendingAttempt()
{
    if (NetConnection* net = Connection())
    {
        Mutex::AutoLock lock(net->m_Lock);
        net->m_GivenUpAttempt = net->m_Attempt;
    }
}

void SocketWork::SocketConnectForWebIp(const std::string& _str)
{
    UseServerList(_str, std::nullopt);
}

namespace
{
// The reply to the server-list request of `attempt` (none: a reply handed in directly).
void UseServerList(const std::string& _str, std::optional<uint64_t> attempt)
{
    LogString("请求IP回调==" + _str);
    if (_str.find("本地报错") != std::string::npos)
        return;
    const Expected<std::string> plain =
        AES::DecryptBase64(_str, WebService::SendMsgForWebService::ThroughPsw());
    if (!plain)
    {
        ErrorString("请求IP回调出错: the reply does not decrypt: " + plain.Error());
        return;
    }
    Expected<ServerListReply> read = ReadServerListReply(*plain);
    if (!read)
    {
        ErrorString("请求IP回调出错: " + read.Error());
        return;
    }
    const ServerListReply& reply = *read;
    for (const std::string* member : {&reply.Code, &reply.Msg, &reply.Value, &reply.Data})
        LogString(*member);
    if (reply.Code != "200")
    {
        ErrorString("请求IP回调出错");
        return;
    }
    LogString("LoginServer");
    NetConnection* net = Connection();
    if (net == nullptr)
        return;
    {
        Mutex::AutoLock lock(net->m_Lock);
        if (Abandoned(net, attempt))
            return;
        net->m_Server_ip = std::move(reply.Server_ip);
        net->m_Server_prot = std::move(reply.Server_prot);
        net->m_MaxIpID = int32_t(net->m_Server_ip.size());
        net->m_ServerIpID = 0;
    }
    ConnectToServer(attempt);
}
} // namespace

void SocketWork::LoginServer()
{
    ConnectToServer(std::nullopt);
}

namespace
{
// Connects to server ServerIpID of the list for `attempt` (none: a direct connect).
void ConnectToServer(std::optional<uint64_t> attempt)
{
    NetConnection* net = Connection();
    if (net == nullptr)
    {
        ErrorString("LoginServer: the game's network is not running");
        return;
    }
    std::string ip;
    std::string portText;
    int32_t index = 0;
    {
        Mutex::AutoLock lock(net->m_Lock);
        index = net->m_ServerIpID;
        if (index < 0 || index >= net->m_MaxIpID)
        {
            ErrorString("LoginServer: no server list");
            return;
        }
        ip = net->m_Server_ip[size_t(index)];
        portText = net->m_Server_prot[size_t(index)];
    }
    int32_t port = 0;
    const bool portValid = ParsePort(portText, port);
    auto client = std::make_shared<SocketClass::SocketClass>(ip, portValid ? port : 0, true);
    // A connect result counts for the index only while its client is the live one: a
    // result polled just as a web-request thread published a new list belongs to the old one.
    const SocketClass::SocketClass* identity = client.get();
    const auto onConnect = [identity](ConnectErrorType cet)
    {
        NetConnection* net = Connection();
        if (net == nullptr)
            return;
        {
            Mutex::AutoLock lock(net->m_Lock);
            if (net->m_PySocket.get() != identity)
                return;
        }
        SocketWork::callBackConnect(cet);
    };
    const bool started =
        portValid && client->StartSocket(onConnect, &SocketWork::callBackSend, &SocketWork::callBackReceive,
                                         &SocketWork::callBackColse);
    JsonEvent::SetLiveClientQuery(&LiveClient);
    Mutex::AutoLock lock(net->m_Lock);
    if (Abandoned(net, attempt))
    {
        // Started meanwhile: closed by the next Update like a replaced client.
        net->m_Replaced.push_back(std::move(client));
        return;
    }
    if (net->m_PySocket)
        net->m_Replaced.push_back(std::move(net->m_PySocket));
    net->m_PySocket = std::move(client);
    if (!started)
    {
        ErrorString("server " + std::to_string(index) + " of the list is not an address and port");
        if (index == net->m_ServerIpID)
            MoveToNextServer(net);
    }
}
} // namespace

void SocketWork::callBackConnect(ConnectErrorType cet)
{
    NetConnection* net = Connection();
    if (net == nullptr)
        return;
    if (cet == ConnectErrorType::ConnectError)
    {
        LogString("服务端拒绝链接申请");
        Mutex::AutoLock lock(net->m_Lock);
        MoveToNextServer(net);
    }
    else if (cet == ConnectErrorType::ConnectSuccess)
    {
        {
            Mutex::AutoLock lock(net->m_Lock);
            net->m_ServerIpID = 0;
        }
        LogString("链接成功" + LocalDateTime());
    }
}

void SocketWork::callBackSend()
{
    LogString("发送成功回调" + LocalDateTime());
}

void SocketWork::callBackReceive(const ByteArray& byteMessage)
{
    Expected<SocketClass::MessageStruct> message = SocketClass::SocketCalculate::UnzipMyMessage(byteMessage);
    if (!message)
    {
        ErrorString("Dropped a " + message.Error());
        return;
    }
    SocketClass::Socketdebug::Log("接收回调_ID==" + std::to_string(message->MainID));
    Response::OnExtensionResponse(*message);
}

void SocketWork::callBackColse(ConnectErrorType cet)
{
    ErrorString(std::string("断开回调函数") + SocketClass::ConnectErrorTypeName(cet) + LocalDateTime());
    LogString("===============callBackColse================");
    NetConnection* net = Connection();
    if (net != nullptr && Response::LoadedScene() == GameScene::DiceGame && net->m_Dice != nullptr)
        net->m_Dice->TestConnection();
}

std::vector<std::string> SocketWork::Server_ip()
{
    NetConnection* net = Connection();
    if (net == nullptr)
        return {};
    Mutex::AutoLock lock(net->m_Lock);
    return net->m_Server_ip;
}

std::vector<std::string> SocketWork::Server_prot()
{
    NetConnection* net = Connection();
    if (net == nullptr)
        return {};
    Mutex::AutoLock lock(net->m_Lock);
    return net->m_Server_prot;
}

int32_t SocketWork::MaxIpID()
{
    NetConnection* net = Connection();
    if (net == nullptr)
        return 0;
    Mutex::AutoLock lock(net->m_Lock);
    return net->m_MaxIpID;
}

int32_t SocketWork::ServerIpID()
{
    NetConnection* net = Connection();
    if (net == nullptr)
        return 0;
    Mutex::AutoLock lock(net->m_Lock);
    return net->m_ServerIpID;
}

void SocketWork::SetDiceGameConnection(IDiceGameConnection* dice)
{
    if (NetConnection* net = Connection())
        net->m_Dice = dice;
}

bool SocketWork::HasDiceGameConnection()
{
    const NetConnection* net = Connection();
    return net != nullptr && net->m_Dice != nullptr;
}

void SocketWork::RemoveDiceGameConnection(IDiceGameConnection* dice)
{
    NetConnection* net = Connection();
    if (net != nullptr && net->m_Dice == dice)
        net->m_Dice = nullptr;
}

void CloseConnections(GameNetState& state)
{
    NetConnection* net = &state.m_Connection;
    std::vector<std::shared_ptr<SocketClass::SocketClass>> clients;
    {
        Mutex::AutoLock lock(net->m_Lock);
        clients.swap(net->m_Replaced);
        if (net->m_PySocket)
            clients.push_back(std::move(net->m_PySocket));
        net->m_Server_ip.clear();
        net->m_Server_prot.clear();
        net->m_MaxIpID = 0;
        net->m_ServerIpID = 0;
        net->m_Dice = nullptr;
    }
    JsonEvent::SetLiveClientQuery(nullptr);
    // No socket thread reads the layer's state (its switches) once it is gone.
    for (const auto& client : clients)
        client->EndWithTheLayer();
}
