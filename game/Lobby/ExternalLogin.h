#pragma once
// The device shell's external-login answers as "GlobalPanel" receives them, turned into the
// account login (MainID 90). The main road: the shell's "LoginMsg3rd" goes to the web service's
// external-account login, whose reply names the game account and yields its password. Other
// platforms' shells have their own answers (their handlers stay reachable by name).
//
// A platform answer that carries only an account name would make a password anyone can derive
// from that name; those logins stay off unless the setting lobby.platform_name_logins is true.
// Access tokens, the password's inputs and the request are never logged. Failures show on the
// login scene's update panel (ServerMsg::ShowOnUpdatePanel). Main thread only.

#include <cstdint>
#include <string>

class ExternalLogin
{
public:
    // The external id of the last successful shell answer, and the failed platform logins of
    // HeGameLoginMsg: fields of the network layer's running state (game/Net/RecordFields.h).
    static std::string& openid();
    static uint8_t& LoginNum();

    // {"Code", "ErrorStr", "Through"}: "200" sends Through (with "UniqueSerial" and
    // "platformid" 0 added at its end) to the web service's external-account login; anything
    // else shows ErrorStr.
    static void LoginMsg3rd(const std::string& text);
    // The external-account login's reply {"Code", "Msg", "UserName", "Ts", "Data"}: "200" logs
    // in as UserName with the upper-case MD5 of openid + Base64(AES(Ts, key Data)); otherwise
    // Msg shows for 3 s; an unreadable reply shows "未知错误".
    static void LoginGame(const std::string& reply);
    // Platforms whose answer is {"Code", "Message" = the account name} (off by default).
    static void HeGameLoginMsg(const std::string& text);
    static void LoginMidasGame(const std::string& text);
    // {"Code", "openId", "wxToken", "loginType", "ErrorStr"}: never logs in.
    static void QQGameLoginMsg(const std::string& text);

    // The password of an external-account login (empty when the cipher refuses the key).
    static std::string ThirdLoginPassword(const std::string& externalId, const std::string& ts,
                                          const std::string& data);
};
