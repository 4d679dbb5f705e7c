#include "game/Lobby/ExternalLogin.h"

#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/LoginEvent.h"
#include "game/Lobby/ServerMsg.h"
#include "game/Lobby/TipsPanel.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/PayloadCiphers.h"
#include "game/Net/RecordFields.h"
#include "game/Net/ReplyJson.h"
#include "game/Net/Response.h"
#include "game/Net/SendMsgForWebService.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"

#include <nlohmann/json.hpp>

DEFINE_RECORD_FIELD(ExternalLogin, openid)
DEFINE_RECORD_FIELD(ExternalLogin, LoginNum)

namespace
{
// What the player reads when the login's answer names no reason of its own.
constexpr const char* kUnknownError = "未知错误";
using LoginJson = nlohmann::ordered_json;

constexpr uint8_t kPlatformLoginTries = 5;

using LobbyText::MemberText;

bool NameLoginsAllowed()
{
    return Settings::GetBool("lobby.platform_name_logins", false);
}

// The platform answers {"Code", "Message"} whose success logs in as the named account.
void NamedAccountLogin(const char* handler, const std::string& text, const char* failureText,
                       bool countFailures)
{
    const LoginJson answer = ReplyJson::Parse<LoginJson>(text);
    const std::optional<std::string> code = MemberText(answer, "Code");
    const std::optional<std::string> message = MemberText(answer, "Message");
    if (!code || !message)
    {
        ErrorString(std::string("ex == ") + handler + ": the answer has no \"Code\" and \"Message\"");
        ServerMsg::ShowOnUpdatePanel(kUnknownError);
        return;
    }
    LogString(std::string(handler) + " Code == " + *code);
    if (*code == "200")
    {
        if (!NameLoginsAllowed())
        {
            // The password would be the digest of the account's name: anyone could make it.
            ErrorString(std::string(handler) +
                        ": logins by account name are off (lobby.platform_name_logins)");
            ServerMsg::ShowOnUpdatePanel(failureText);
            return;
        }
        (void)LoginEvent::LoginGame(*message, EncryptClass::md5EncryptClass::Md5Hash(*message),
                                    GameInfoForConfig::UniqueSerial().value_or(""));
        return;
    }
    if (countFailures && ExternalLogin::LoginNum() < kPlatformLoginTries)
    {
        ++ExternalLogin::LoginNum();
        ErrorString(std::string(handler) + " Message == " + *message);
        return;
    }
    ErrorString(std::string(handler) + " Message == " + *message);
    ServerMsg::ShowOnUpdatePanel(failureText);
}
} // namespace

void ExternalLogin::LoginMsg3rd(const std::string& text)
{
    // The answer carries the platform's access token: it stays out of the log.
    LogString("GameLoginMsg___");
    const LoginJson answer = ReplyJson::Parse<LoginJson>(text);
    const std::optional<std::string> code = MemberText(answer, "Code");
    if (!code)
    {
        ErrorString("GameLoginMsg___: the answer has no \"Code\"");
        return;
    }
    LogString("Code == " + *code);
    if (*code != "200")
    {
        const std::string error = MemberText(answer, "ErrorStr").value_or("");
        LogString("ErrorStr == " + error);
        ServerMsg::ShowOnUpdatePanel(error);
        return;
    }
    const std::optional<std::string> throughText = MemberText(answer, "Through");
    LoginJson through = ReplyJson::Parse<LoginJson>(throughText.value_or(""));
    const std::optional<std::string> id = MemberText(through, "openid");
    if (!id)
    {
        ErrorString("GameLoginMsg___: \"Through\" is not an object with an \"openid\"");
        return;
    }
    openid() = *id;
    through["UniqueSerial"] = GameInfoForConfig::UniqueSerial().value_or("");
    through["platformid"] = 0;
    WebService::SendMsgForWebService::ThirdLogin(through.dump(), &ExternalLogin::LoginGame);
}

void ExternalLogin::LoginGame(const std::string& reply)
{
    // A late answer of an earlier request (the player pressed again while it was out) can arrive
    // once the login has led on: a second login from another scene would leave that scene waiting
    // on a login answer that only the login scene takes.
    if (Response::LoadedScene() != GameScene::Login)
    {
        LogString("LoginGame: an answer after the login scene was left; ignored");
        return;
    }
    const LoginJson answer = ReplyJson::Parse<LoginJson>(reply);
    const std::optional<std::string> code = MemberText(answer, "Code");
    const std::optional<std::string> msg = MemberText(answer, "Msg");
    const std::optional<std::string> userName = MemberText(answer, "UserName");
    const std::optional<std::string> ts = MemberText(answer, "Ts");
    const std::optional<std::string> data = MemberText(answer, "Data");
    if (!code || !msg || !userName || !ts || !data)
    {
        ErrorString("ex == the external-account login's reply misses a member");
        TipsPanel::SetTipsPanel(TipsEnum::ID2009, 3, 0, std::string(kUnknownError));
        return;
    }
    LogString("LoginGame Return msg == " + *code);
    if (*code != "200")
    {
        // A refusal without a message of its own would show a blank tip.
        TipsPanel::SetTipsPanel(TipsEnum::ID2009, 3, 0, msg->empty() ? std::string(kUnknownError) : *msg);
        return;
    }
    const std::string password = ThirdLoginPassword(openid(), *ts, *data);
    if (password.empty())
    {
        ErrorString("ex == the external-account login's key is not usable");
        TipsPanel::SetTipsPanel(TipsEnum::ID2009, 3, 0, std::string(kUnknownError));
        return;
    }
    (void)LoginEvent::LoginGame(*userName, password, GameInfoForConfig::UniqueSerial().value_or(""));
}

void ExternalLogin::HeGameLoginMsg(const std::string& text)
{
    LogString("HeGameLoginMsg__==");
    UserInfo::str_GameLoginMsg() = text;
    NamedAccountLogin("HeGameLoginMsg", text, "账号登录错误", true);
}

void ExternalLogin::LoginMidasGame(const std::string& text)
{
    LogString("LoginMidasGame__");
    NamedAccountLogin("LoginMidasGame", text, "获取登录信息错误", false);
}

void ExternalLogin::QQGameLoginMsg(const std::string& text)
{
    // The answer holds the platform's token: only its code is logged.
    LogString("QQGameLoginMsg___");
    const LoginJson answer = ReplyJson::Parse<LoginJson>(text);
    const std::optional<std::string> code = MemberText(answer, "Code");
    if (!code)
    {
        ErrorString("ex == QQGameLoginMsg: the answer has no \"Code\"");
        ServerMsg::ShowOnUpdatePanel(kUnknownError);
        return;
    }
    LogString("Code == " + *code);
    if (*code != "200")
    {
        LogString("ErrorStr == " + MemberText(answer, "ErrorStr").value_or(""));
        ServerMsg::ShowOnUpdatePanel("获取信息错误");
        return;
    }
    const std::optional<std::string> loginType = MemberText(answer, "loginType");
    if (!loginType || !MemberText(answer, "openId") || !MemberText(answer, "wxToken"))
    {
        ErrorString("ex == QQGameLoginMsg: the answer misses a member");
        ServerMsg::ShowOnUpdatePanel(kUnknownError);
        return;
    }
    const std::optional<int64_t> type = LobbyText::ParseNumber<int64_t>(*loginType);
    if (!type)
    {
        ErrorString("ex == QQGameLoginMsg: \"loginType\" is not a number");
        ServerMsg::ShowOnUpdatePanel(kUnknownError);
        return;
    }
    if (*type == -1)
        return;
    LogString("loginType == " + *loginType);
    LogString("QQGameLoginMsg___已经注销");
}

std::string ExternalLogin::ThirdLoginPassword(const std::string& externalId, const std::string& ts,
                                              const std::string& data)
{
    const Expected<std::string> sealed = AES::EncryptBase64(ts, data);
    if (!sealed)
        return {};
    return EncryptClass::md5EncryptClass::Md5Hash(externalId + *sealed);
}
