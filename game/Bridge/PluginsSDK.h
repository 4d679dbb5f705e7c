#pragma once
// The game's gateway to the device shell and the SDKs around it: numbered shell events
// ("<number>#<text>"), payments and feedback handed to the shell, and the analytics reports
// (levels, item use and purchases, payments).
//
// The shell's entry points and the analytics service are reached through slots: the player's
// shell bridge fills the entry points (Classes/App), and an empty slot logs what was not sent.
// Shell event texts carry room numbers, room passwords and order numbers, so only an event's
// number and the size of its text are ever logged (through the game's logger, in debug mode).
// Main thread only.

#include <cstdint>
#include <string>

// The shell's event numbers, sent as decimal text. Two pairs share a number (4004, 6001).
enum class PluginsEvent : int32_t
{
    PAY_ALIPAY = 1001,
    PAY_BAIDUPAY = 1002,
    PAY_360PAY = 1003,
    PAY_HEPAY = 1005,
    UM_INITUMMSG = 2000,
    UM_START_LEVEL = 2001,
    UM_FAIL_LEVEL = 2002,
    UM_FINISH_LEVEL = 2003,
    UM_PAY = 2004,
    UM_BUY = 2005,
    UM_USE = 2006,
    UM_BONUS = 2007,
    UM_PLAYER_INFO = 2008,
    UM_PLAYER_LEVEL = 2009,
    UM_FEEDBACK = 2010,
    Init = 3000,
    PLATFORM_3001LOGIN = 3001,
    PLATFORM_3002LOGIN = 3002,
    PLATFORM_3003LOGIN = 3003,
    GAME_LOGOUT = 4000,
    QIHOO_360QUIT = 4001,
    GAME_QUIT = 4002,
    HEGAME_MOREGAME = 4003,
    HEGAME_SHAREGAME = 4004,
    QIHOO_360STATUS = 4004,
    CONNECTIONSTATUS_Android = 5001,
    kInitSuccess = 6000,
    kInitFail = 6001,
    REGISTER_WEBSERVICE = 6001,
    kLoginSuccess = 6002,
    kLoginNetworkError = 6003,
    kLoginNoNeed = 6004,
    kLoginFail = 6005,
    kLoginCancel = 6006,
    kLogoutSuccess = 6007,
    kLogoutFail = 6008,
    kPlatformEnter = 6009,
    kPlatformBack = 6010,
    kPausePage = 6011,
    kExitPage = 6012,
    kAntiAddictionQuery = 6013,
    kRealNameRegister = 6014,
    kAccountSwitchSuccess = 6015,
    kAccountSwitchFail = 6016,
    kOpenShop = 6017,
    COPYTEXT = 8001,
    GETTEXT = 8002,
};

// The member name of an event number (the first member of a shared number); "" for a number
// that is no member.
const char* PluginsEventName(PluginsEvent eventID);

// The game's payment channels in the analytics payment report.
enum class PaySource : int32_t
{
    AppStore = 1,
    支付宝 = 2,
    网银 = 3,
    财付通 = 4,
    移动 = 5,
    联通 = 6,
    电信 = 7,
    Paypal = 8,
    百度 = 9,
    奇虎360 = 10,
    和游戏 = 11,
    爱游戏 = 12,
    手心360 = 13,
    爱贝 = 14,
    米大师 = 15,
    未知渠道 = 113, // the unknown channel
    AnySDK = 200,
};

// The source of a purchase type text (the shop's type of the chosen pay channel); an empty or
// unknown text is the unknown channel.
PaySource PaySourceOfType(const std::string& scoreIdType);

// The shell's entry points, as the player's shell bridge provides them. Texts are UTF-8 and
// stay owned by the caller.
struct ShellEntryPoints
{
    void (*executePulginsEvent)(const char* parameters) = nullptr;
    void (*Pay)(const char* order) = nullptr;
    void (*UMiOSFeedback)() = nullptr;
    void (*GetiOSUUID)() = nullptr;
};

// The analytics service: only the calls and their arguments are the game's.
class IAnalytics
{
public:
    virtual void Start(const std::string& appKey, const std::string& channelId) = 0;
    virtual void StartLevel(const std::string& level) = 0;
    virtual void FinishLevel(const std::string& level) = 0;
    virtual void FailLevel(const std::string& level) = 0;
    virtual void Use(const std::string& item, int32_t amount, double price) = 0;
    virtual void Buy(const std::string& item, int32_t amount, double price) = 0;
    virtual void Pay(double cash, PaySource source, double coin) = 0;

protected:
    ~IAnalytics() = default;
};

class PluginsSDK
{
public:
    // Calls the shell's "executePulginsEvent" with the event's number, '#' and param.
    static void ExecutePluginsEvent(PluginsEvent eventID, const std::string& param);
    // A bare number is no event: nothing is sent.
    static void ExecutePluginsEvent(int32_t, const std::string&) {}
    static void executePulginsEvent(const std::string& parameters);
    // The shell's store purchase of an order reply. Not called by game code.
    static void Pay(const std::string& _str_order);
    // Both open the shell's feedback screen.
    static void UMiOSFeedback();
    static void Feedback();
    // Both ask the shell for the guest identity; it answers "GlobalPanel"."LoginMsg3rd".
    static void GetiOSUUID();
    static void SendMsgGetiOSUUID();
    // A payment event chosen by the pay-choice panel with the web service's order number.
    static void SendPayInfo(PluginsEvent pluginsEvent, const std::string& _str_PayInfo);
    // An external-account login through the shell (3001, 3002, 3003).
    static void PlatformLogin(PluginsEvent appkey);
    static void ISCONNECTIONBYANDROID();
    static void MyAnySDK_UserActionResultCode(int32_t parm);
    // The quit hook and the anti-addiction prompt hook: nothing on this platform.
    static void QUIT_3ND() {}
    static void QIHOO_360Web_Addiction() {}

    static void UmengAppKeyAndChannelId(const std::string& _ID, const std::string& _platformName);
    static void UmengInitInfo(const std::string& /*Appkey*/, const std::string& /*Channel*/) {}
    static void StartLevel(const std::string& _level);
    static void FinishLevel(const std::string& _level);
    static void FailLevel(const std::string& _level);
    static void Use(const std::string& _item, int32_t _amount, double _price);
    static void Buy(const std::string& _item, int32_t _amount, double _price);
    // The analytics payment report: only App Store and Alipay payments are reported.
    static void Pay(double _cash, double _coin);

    // Null entries (or a null slot) log what could not be sent.
    static void SetShellEntryPoints(const ShellEntryPoints* entryPoints);
    [[nodiscard]] static bool HasShellEntryPoints();
    // Null: analytics reports are dropped.
    static void SetAnalytics(IAnalytics* analytics);
    [[nodiscard]] static bool HasAnalytics();
};
