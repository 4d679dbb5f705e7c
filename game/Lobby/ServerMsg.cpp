#include "game/Lobby/ServerMsg.h"

#include "base/Utilities/StateField.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Framework/DebugLog.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/ComClass.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/ReplyJson.h"
#include "game/Net/SocketWork.h"
#include "game/SceneState/SceneRecords.h"
#include "platform/script-runtime/GC.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <string_view>
#include <utility>

namespace
{
struct ServerMsgState
{
    std::function<void(const std::string&)> loadScene;
    IUpdateOffer* updateOffer = nullptr;
    std::function<std::pair<std::string, std::string>()> loginInputs;
};

// The lobby state's share of the login messages, with the live handler (ServerMsg::serverMsg,
// the one that woke last; null while none lives).
struct ServerMsgPart final : LobbyStatePart
{
    ServerMsgState state;
    ServerMsg* serverMsg = nullptr;
};

ServerMsgPart* ServerMsgShare()
{
    return LobbyStatePartOf<ServerMsgPart>(LobbyPart::ServerMsg);
}

// Null outside a run of the lobby: nothing is loaded or offered.
ServerMsgState* MsgState()
{
    ServerMsgPart* part = ServerMsgShare();
    return part != nullptr ? &part->state : nullptr;
}

IUpdateOffer* UpdateOffer()
{
    const ServerMsgState* state = MsgState();
    return state != nullptr ? state->updateOffer : nullptr;
}

void LoadScene(const std::string& name)
{
    if (const ServerMsgState* state = MsgState(); state != nullptr && state->loadScene)
        state->loadScene(name);
    else
        ErrorString("ServerMsg: no scene loader for \"" + name + "\"");
}

// A whole decimal int32, nothing else.
std::optional<int32_t> ParseInt32(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// The text of member `key`: "false" when the payload's text does not mention the key or the
// member is null; none (a failure) when the key's text occurs only elsewhere in the payload.
std::optional<std::string> ResolveJson(const std::string& text, const nlohmann::json& jd, const char* key)
{
    if (text.find(key) == std::string::npos)
        return "false";
    const auto member = jd.find(key);
    if (member == jd.end())
        return std::nullopt;
    if (member->is_null())
        return "false";
    return LobbyText::JsonText(*member);
}

struct LoginCase
{
    const char* code;
    TipsEnum tip; // ID1000 marks success
};

// Result codes of the login reply; "5" and "7" share a text.
constexpr LoginCase kLoginCases[] = {
    {"0", TipsEnum::ID1000}, {"1", TipsEnum::ID1011}, {"2", TipsEnum::ID1002},
    {"3", TipsEnum::ID1007}, {"4", TipsEnum::ID1003}, {"5", TipsEnum::ID1001},
    {"7", TipsEnum::ID1001}, {"6", TipsEnum::ID1009}, {"8", TipsEnum::ID1013},
};
} // namespace

ZEMRA_STATE_FIELD(ServerMsg, serverMsg, ServerMsgShare())

void ServerMsg::Awake()
{
    serverMsg() = this;
    Response::SetHandler(ResponseHandler::ServerMsg, this);
}

void ServerMsg::OnDestroy()
{
    Response::RemoveHandler(ResponseHandler::ServerMsg, this);
    if (ServerMsgPart* part = ServerMsgShare(); part != nullptr && part->serverMsg == this)
        part->serverMsg = nullptr;
}

void ServerMsg::Login_92(const NullableBytes&) {}

void ServerMsg::Login_93(const NullableBytes&) {}

std::optional<std::vector<std::string>> ServerMsg::ResolveString(const NullableBytes& data)
{
    const std::string text = data ? ComClass::ByteToString(*data) : std::string();
    if (text.find('%') == std::string::npos)
        return std::nullopt;
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find('%', start), text.size());
        if (end > start)
            fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

void ServerMsg::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    const std::string text = dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string();
    // Login-scene payloads carry no secret (the request with the password goes the other way)
    // but for a relink's room number.
    LogString("Login___MainID==" + std::to_string(dataObj.MainID) +
              "__str==" + (ToMsgID(dataObj.MainID) == MsgID::DiceEntry ? DiceReplyForLog(text) : text));
    switch (ToMsgID(dataObj.MainID))
    {
    case MsgID::Login:
        Login_90(dataObj.Data);
        break;
    case MsgID::Configuration:
        if (!Login_91(text))
            LogString("获取91消息失败");
        break;
    case MsgID::DiceEntry:
        RelinkDiceGame(text);
        break;
    case MsgID::SystemMaintenance:
        SystemMaintenace(text);
        break;
    case MsgID::LoggedInElsewhere:
        TipsPanel::SetTipsPanel(TipsEnum::ID1012, TipsPanel::kNoExpiry, 1);
        break;
    case MsgID::UniqueSerialRequest:
        Login_10009(dataObj.Data);
        break;
    default:
        break;
    }
}

void ServerMsg::RelinkDiceGame(const std::string& text)
{
    // A dice room left running: the relink restores it and the dice game continues.
    const DiceReply reply = ReadDiceReply(text, true);
    if (reply.kind == DiceReply::Kind::Relinked)
        LoadScene("DiceGame");
    // No room to go back to: the player, told "连接成功" and left on the login screen, gets the
    // server's reason.
    else if (reply.kind == DiceReply::Kind::RelinkRefused && !reply.reason.empty())
        TipsPanel::SetTipsPanel(TipsEnum::ID2009, 2, 0, reply.reason);
}

void ServerMsg::SystemMaintenace(const std::string& text)
{
    LogString("系统维护中! " + text);
}

void ServerMsg::Login_10009(const NullableBytes& data)
{
    if (!ResolveString(data))
    {
        LogString("获取10009消息失败");
        return;
    }
    const std::string serial = GameInfoForConfig::UniqueSerial().value_or("");
    // The serial is the login token: it stays out of the log.
    LogString("获取10009消息成功");
    (void)JsonEvent::getInstance().SendJsonMsg("UniqueSerial", serial, MsgID::Configuration);
}

void ServerMsg::Login_90(const NullableBytes& data)
{
    const auto fields = ResolveString(data);
    if (!fields)
    {
        LogString("获取90消息失败");
        return;
    }
    const std::vector<std::string>& f = *fields;
    if (f.size() >= 10 && f[9] == "1")
    {
        LogString("断线重连。。。");
        DiceGameClass::offLine = true;
        TipsPanel::SetTipsPanel(TipsEnum::ID3007, 1, 0);
        // The session is this connection's: a reconnection the time-out started meanwhile
        // must not replace it.
        SocketWork::AbandonPendingAttempt();
        (void)JsonEvent::getInstance().SendJsonMsg("id", f[3], MsgID::DiceEntry);
        return;
    }
    if (f.size() < 3)
    {
        ErrorString("获取90消息失败: " + std::to_string(f.size()) + " fields");
        return;
    }
    const LoginCase* found = nullptr;
    for (const LoginCase& c : kLoginCases)
        if (f[2] == c.code)
            found = &c;
    if (found == nullptr)
        TipsPanel::SetTipsPanel(TipsEnum::ID1000, 4, 0);
    else if (found->tip != TipsEnum::ID1000)
        TipsPanel::SetTipsPanel(found->tip, 2, 0);
    else
    {
        // Success needs the user id, the nickname and the guest flag; a shorter reply keeps
        // what it stored before the first missing field.
        if (f.size() > 3)
            UserInfo::str_UserID() = f[3];
        if (f.size() > 4)
            UserInfo::str_UserNickname() = f[4];
        if (f.size() < 6)
        {
            ErrorString("获取90消息失败: the login reply lacks its player fields");
            return;
        }
        if (f[5] == "1")
            UserInfo::isAnonymous() = true;
        if (const ServerMsgState* state = MsgState(); state != nullptr && state->loginInputs)
        {
            auto [account, password] = state->loginInputs();
            // A guest or external login sent an account of its own, whatever the form still
            // holds: the session is that account's (its own loudspeaker lines are told apart by
            // it), and no password was typed for it.
            if (account != UserInfo::str_lastUserAccount())
            {
                account = UserInfo::str_lastUserAccount();
                password.clear();
            }
            UserInfo::str_UserAccount() = std::move(account);
            UserInfo::str_UserPassword() = std::move(password);
        }
        // A plain login enters the hall: a relink of this session that restored no room (the
        // server no longer held it) must not take the dice game, opened from the hall, back
        // into that room.
        DiceGameClass::offLine = false;
        TipsPanel::ClosePanel();
        PluginsSDK::FinishLevel("Login_Phone");
        // A login answered late, while the time-out's reconnection was still asking for the
        // server list: the hall keeps the connection it logged in on.
        SocketWork::AbandonPendingAttempt();
        LoadScene("2_Hall");
    }
    if (f.size() >= 7)
        UserInfo::isNewbie() = f[6] == "0";
    if (f.size() >= 8)
    {
        // A switch that is no number offers no binding: the switch of the account logged in
        // before must not stay.
        const auto binding = ParseInt32(f[7]);
        if (!binding)
            ErrorString("获取90消息失败: the binding switch is not a number");
        HallClass::int_OpenBinding = binding.value_or(0);
    }
}

bool ServerMsg::Login_91(const std::string& text)
{
    LogString("获取91消息str==" + text);
    if (text.empty())
        return true;
    const nlohmann::json jd = ReplyJson::Parse<nlohmann::json>(text);
    if (jd.is_discarded() || !jd.is_object())
        return false;
    const auto read = [&](const char* key) { return ResolveJson(text, jd, key); };
    const auto readInt = [&](const char* key) -> std::optional<int32_t>
    {
        const auto value = read(key);
        return value ? ParseInt32(*value) : std::nullopt;
    };

    auto isRelease = read("IsRelease");
    if (!isRelease)
        return false;
    GameInfoForConfig::IsRelease() = *isRelease;
    const auto updateType = readInt("UpdateType");
    if (!updateType)
        return false;
    GameInfoForConfig::UpdateType() = *updateType;
    auto content = read("UpdateContent");
    if (!content)
        return false;
    GameInfoForConfig::UpdateContent() = *content;
    auto url = read("UpdateURL");
    if (!url)
        return false;
    GameInfoForConfig::UpdateURL() = *url;
    auto qq = read("ServiceQQ");
    if (!qq)
        return false;
    GameInfoForConfig::QQ() = *qq;
    auto isDebug = read("IsDebug");
    if (!isDebug)
        return false;
    GameInfoForConfig::IsDebug() = *isDebug;
    for (auto [key, field] : {std::pair{"LoginWay", &GameInfoForConfig::LoginWay()},
                              std::pair{"ButtonType", &GameInfoForConfig::ButtonType()},
                              std::pair{"PayWay", &GameInfoForConfig::PayWay()}})
    {
        const auto value = readInt(key);
        if (!value)
            return false;
        *field = *value;
    }
    const auto quitType = readInt("QuitGameType");
    if (!quitType)
        return false;
    const auto sdkType = readInt("SDKType");
    if (!sdkType)
        return false;
    GameInfoForConfig::SDKType() = *sdkType;
    SDKType::SetSDKType(*sdkType);
    GameInfoForConfig::SetQuitAndLogOutType(*quitType);

    TipsPanel::SetTipsPanel(TipsEnum::ID3007, 1, 0);
    PayChoicePanelBehaviour::ConfigurePayWay(GameInfoForConfig::PayWay());
    if (Response::LoadedScene() == GameScene::Awake)
    {
        const std::string& release = GameInfoForConfig::IsRelease();
        const bool isTrue = release == "True" || release == "true";
        if (!isTrue && release != "False" && release != "false")
            return false;
        if (!isTrue || GameInfoForConfig::UpdateType() == 1)
            LoadScene("1_Login");
        else if (IUpdateOffer* offer = UpdateOffer(); offer != nullptr)
            offer->ShowOffer(GameInfoForConfig::UpdateType(), GameInfoForConfig::UpdateContent());
        else
            ErrorString("ServerMsg: the start scene has no update panel");
    }
    // The server may switch the game's own debug log on (it masks secrets itself).
    debug::ShowLog() = GameInfoForConfig::IsDebug() == "True";
    ErrorString("91初始化完成");
    return true;
}

// Outside a run of the lobby there is no slot to fill: the value is dropped.
void ServerMsg::SetSceneLoader(std::function<void(const std::string&)> loader)
{
    if (ServerMsgState* state = MsgState())
        state->loadScene = std::move(loader);
}

bool ServerMsg::HasSceneLoader()
{
    const ServerMsgState* state = MsgState();
    return state != nullptr && bool(state->loadScene);
}

void ServerMsg::SetUpdateOffer(IUpdateOffer* offer)
{
    if (ServerMsgState* state = MsgState())
        state->updateOffer = offer;
}

void ServerMsg::ShowOnUpdatePanel(const std::string& text)
{
    if (IUpdateOffer* offer = UpdateOffer(); offer != nullptr)
        offer->ShowMessage(text);
    else
        ErrorString("ServerMsg: no update panel to show \"" + text + "\"");
}

void ServerMsg::RemoveUpdateOffer(IUpdateOffer* offer)
{
    if (ServerMsgState* state = MsgState(); state != nullptr && state->updateOffer == offer)
        state->updateOffer = nullptr;
}

void ServerMsg::SetLoginInputs(std::function<std::pair<std::string, std::string>()> inputs)
{
    if (ServerMsgState* state = MsgState())
        state->loginInputs = std::move(inputs);
}

bool IsAllowedUpdateUrl(const std::string& url, const std::string& hosts)
{
    constexpr std::string_view kScheme = "https://";
    if (url.compare(0, kScheme.size(), kScheme) != 0)
        return false;
    const std::string rest = url.substr(kScheme.size());
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    std::string host = authority.substr(0, authority.find(':'));
    for (char& c : host)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::string& allowed : Settings::SplitList(hosts))
    {
        for (char& c : allowed)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (allowed == host)
            return true;
    }
    return false;
}

bool UpdateUrlMayOpen(const std::string& url)
{
    return IsAllowedUpdateUrl(url, Settings::GetString("lobby.update_hosts", ""));
}
