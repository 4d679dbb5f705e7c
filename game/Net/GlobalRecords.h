#pragma once
// The configuration and login records shared by every scene. Each accessor answers its field of
// the network layer's running state (the fields, their starting values and what they mean:
// RecordFields.h); outside a run of the layer an access aborts. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

struct GameInfoForConfig
{
    static std::optional<std::string>& UniqueSerial();
    static int32_t& ShowWay();
    static std::string& IsRelease();
    static int32_t& UpdateType();
    static std::string& UpdateContent();
    static std::string& UpdateURL();
    static std::string& IsDebug();
    static int32_t& LoginWay();
    static int32_t& ButtonType();
    static int32_t& PayWay();
    static int32_t& SDKType();
    static int32_t& QuitGameType();
    static int32_t& LogOutType();
    static std::optional<std::string>& QQ();

    // The configuration's "QuitGameType" integer: bits 8 to 15 quit, bits 0 to 7 log-out.
    static void SetQuitAndLogOutType(int32_t value);
};

struct ServerInfo
{
    static std::string& str_platformID();
    static bool& isOpen360Web_Addiction();
    static bool& isMaintain();
    static std::optional<std::string>& str_AnonymousLoginURL();
    static float& f_NetDelayTime();
    static bool& isNetDelayTest();
};

// Feature switches per distribution channel.
struct SDKType
{
    static bool& bShowStone();
    static bool& bShowFive();
    static bool& bShowDice();
    static std::string& strShowDiamond();
    static bool& bShowVedio();
    static bool& bShowBank();
    static bool& bShowClub();
    static bool& bShowShop();
    static bool& bShowBank2();
    static bool& bShowClub2();

    // A set bit hides its feature, a clear bit shows it; bit 8 names the paid currency
    // "钻石" instead of "元". A mask of 0 or less changes nothing.
    static void SetSDKType(int32_t mask);
};

struct GlobalClass
{
    static bool& bLoginErrorSendServer();
    static int32_t& iLoginNum();
};

struct PayInfo
{
    static double& double_PayMoney();
    static double& double_PayScore();
    static std::optional<std::string>& str_Pay_errorCause();
};

struct LoginClass
{
    static bool& isclearEdit();
    static bool& isrememberAccount();
};
