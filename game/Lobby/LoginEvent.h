#pragma once
// The login request that every kind of login ends in (MainID 90), and the account login of
// the login panel. Main thread only.

#include "base/Utilities/Expected.h"
#include "game/Lobby/LoginAccounts.h"

#include <functional>
#include <optional>
#include <string>

class LoginEvent
{
public:
    // Sends MainID 90 with the account, the password value exactly as given (the account
    // login passes its digest), the device's network address, platform id "-1", the device
    // identifier and the token; then shows "正在登录..." for 5 s. Answers whether it was sent. An
    // empty password (a digest the crypto library refused) is said and nothing is sent.
    [[nodiscard]] static bool LoginGame(const std::string& account, const std::string& password,
                                        const std::string& token);

    // The device's unique identifier (the engine's system information).
    static void SetDeviceIdSource(std::function<std::string()> source);
    [[nodiscard]] static bool HasDeviceIdSource();

    // Restores the remembered account: sets LoginClass.isrememberAccount and the player's
    // account and password (both empty when nothing is remembered) and answers them for the
    // login panel's toggle and inputs.
    static RememberedAccount AccountInfo_PlayerPrefs();

    // The external platform's user information: "https://" + `host` + "/user/me.json" with the
    // query "access_token" (the token, escaped) and "fields" "id,name,avatar,sex,area". None
    // when `host` is not a host name or address with an optional port.
    static std::optional<std::string> UserInfoUrl(const std::string& host, const std::string& token);
    // Reads the platform's answer: its "id" and "name" (texts, or numbers in their JSON form)
    // into UserInfo's platform account. Fails (nothing stored) for an answer that is not a JSON
    // object with both, saying which.
    static Status Read360UserInfo(const std::string& text);
};

class LoginPanel
{
public:
    // The login button: empty account or password shows "账号或密码不能为空"; otherwise the
    // account and password are remembered or forgotten by LoginClass.isrememberAccount, then
    // the login request goes with the password's MD5 digest and the unique serial as token.
    // Each press sends another request.
    static void OnBtn_LoginClick(const std::string& account, const std::string& password);
};
