#include "game/Lobby/LoginEvent.h"

#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/ComClass.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/ReplyJson.h"

#include "base/Utilities/Log.h"
#include "scripting-api/ZemraEngine/Downloads.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace
{
// The lobby state's share of the login message: where the device identifier comes from.
struct LoginEventPart final : LobbyStatePart
{
    std::function<std::string()> deviceIdSource;
};

LoginEventPart* LoginEventShare()
{
    return LobbyStatePartOf<LoginEventPart>(LobbyPart::LoginEvent);
}

// Empty outside a run of the lobby.
std::string DeviceId()
{
    const LoginEventPart* part = LoginEventShare();
    return part != nullptr && part->deviceIdSource ? part->deviceIdSource() : std::string();
}
} // namespace

bool LoginEvent::LoginGame(const std::string& account, const std::string& password, const std::string& token)
{
    // The device identifier stays out of the log: it names the player's device.
    LogString("LoginGame登录");
    // Every caller passes a digest; an empty one is a digest the crypto library refused, and a
    // login under no password is not sent.
    if (password.empty())
    {
        ErrorString("LoginGame: the password's digest is unavailable; the login is not sent");
        TipsPanel::SetTipsPanel(TipsEnum::ID2009, 3, 0, "未知错误");
        return false;
    }
    const std::string deviceId = DeviceId();
    const std::vector<std::string> keys{"account", "password", "mac", "ptid", "deviceID", "token"};
    const std::vector<std::string> values{account, password, ComClass::GetMac(), "-1", deviceId, token};
    const bool sent = JsonEvent::getInstance().SendJsonMsg(keys, values, MsgID::Login);
    TipsPanel::SetTipsPanel(TipsEnum::ID1005, 5, 0);
    UserInfo::str_lastUserAccount() = account;
    return sent;
}

// Outside a run of the lobby there is no slot to fill: the source is dropped.
void LoginEvent::SetDeviceIdSource(std::function<std::string()> source)
{
    if (LoginEventPart* part = LoginEventShare())
        part->deviceIdSource = std::move(source);
}

bool LoginEvent::HasDeviceIdSource()
{
    const LoginEventPart* part = LoginEventShare();
    return part != nullptr && bool(part->deviceIdSource);
}

RememberedAccount LoginEvent::AccountInfo_PlayerPrefs()
{
    RememberedAccount remembered = LoginAccounts::Restore();
    LoginClass::isrememberAccount() = !remembered.account.empty();
    UserInfo::str_UserAccount() = remembered.account;
    UserInfo::str_UserPassword() = remembered.password;
    return remembered;
}

void LoginPanel::OnBtn_LoginClick(const std::string& account, const std::string& password)
{
    if (account.empty() || password.empty())
    {
        TipsPanel::SetTipsPanel(TipsEnum::ID1008, 2, 0);
        return;
    }
    UserInfo::str_lastUserAccount() = account;
    LoginAccounts::Store(LoginClass::isrememberAccount(), account, password);
    (void)LoginEvent::LoginGame(account, ToMD5::Encrypt(password),
                                GameInfoForConfig::UniqueSerial().value_or(""));
}

std::optional<std::string> LoginEvent::UserInfoUrl(const std::string& host, const std::string& token)
{
    // A host name, an IPv4 or bracketed IPv6 address, and a port: nothing that could end the
    // authority and move the request elsewhere.
    const bool plain = !host.empty() && host.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
                                            std::string::npos;
    if (!plain)
        return std::nullopt;
    return "https://" + host + "/user/me.json?access_token=" + ZemraEngine::WWW::EscapeURL(token) +
           "&fields=id,name,avatar,sex,area";
}

Status LoginEvent::Read360UserInfo(const std::string& text)
{
    const nlohmann::ordered_json reply = ReplyJson::Parse<nlohmann::ordered_json>(text);
    if (reply.is_discarded())
        return Failure("the user information is not JSON");
    if (!reply.is_object())
        return Failure("the user information is no JSON object");
    std::optional<std::string> id = LobbyText::MemberText(reply, "id");
    std::optional<std::string> name = LobbyText::MemberText(reply, "name");
    if (!id || !name)
        return Failure(std::string("the user information has no ") + (id ? "" : "\"id\"") +
                       (!id && !name ? " and " : "") + (name ? "" : "\"name\""));
    UserInfo::str_360AccountID() = std::move(*id);
    UserInfo::str_360AccountName() = std::move(*name);
    return Done{};
}
