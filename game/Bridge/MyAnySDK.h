#pragma once
// The hooks of the channel-aggregation SDK (login, log-out, exit, toolbar, purchase
// listeners). On this platform most of them only log. The SDK's three credential sets are
// settings ("anysdk.app_key_N", "anysdk.app_secret_N", "anysdk.private_key_N", N = 0..2,
// empty by default) and are never logged. Main thread only.

#include <cstdint>
#include <string>

class MyAnySDK
{
public:
    // Selects credential set 0, 1 or 2; any other value is an error (logged) and selects none.
    [[nodiscard]] bool getStart(int32_t iAwakeKey);
    // The user-system listener: the text without line breaks goes to the log.
    static void UserExternalCall(const std::string& AnySDKmsg);
    // The payment listener: asks the server for the player's points (113) and VIP state (158).
    static void IAPExternalCall(const std::string& msg);
    static void payForProduct(const std::string& Product_Id, const std::string& Product_Name,
                              const std::string& Product_Price, const std::string& substring);
    // "<any>#<cash>#<coin>[#...]": reports the payment of parts 1 and 2 to the analytics. A text
    // with fewer than three parts, or parts that are not decimal numbers, reports nothing and
    // answers false with one error line.
    [[nodiscard]] static bool GetMoneyByTpOrderNo(const std::string& Value);
    static void AnySDK_login() {}
    [[nodiscard]] static bool AnySDK_logout() { return false; }
    [[nodiscard]] static bool AnySDK_accountSwitch() { return false; }
    [[nodiscard]] static bool AnySDK_getAnnouncementInfo() { return false; }
    [[nodiscard]] static bool AnySDK_exit();
    static void AnySDK_enterPlatform();
    static void AnySDK_showToolBar();
    static void AnySDK_hideToolBar();

    const std::string& appKey() const { return m_AppKey; }
    const std::string& appSecret() const { return m_AppSecret; }
    const std::string& privateKey() const { return m_PrivateKey; }

private:
    std::string m_AppKey;
    std::string m_AppSecret;
    std::string m_PrivateKey;
};
