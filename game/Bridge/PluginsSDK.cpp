#include "game/Bridge/PluginsSDK.h"

#include "game/Bridge/BridgeState.h"

#include "base/Utilities/Log.h"
#include "game/Framework/DebugLog.h"
#include "game/SceneState/SceneRecords.h"

#include <map>

namespace
{
// The shell's entry points while the bridge runs; null otherwise.
const ShellEntryPoints* Shell()
{
    const BridgeState* state = GetBridgeState();
    return state != nullptr ? state->shellEntryPoints : nullptr;
}

struct PluginsEventNameEntry
{
    PluginsEvent id;
    const char* name;
};

// Where two members share a number, the first one names it.
constexpr PluginsEventNameEntry kPluginsEventNames[] = {
    {PluginsEvent::PAY_ALIPAY, "PAY_ALIPAY"},
    {PluginsEvent::PAY_BAIDUPAY, "PAY_BAIDUPAY"},
    {PluginsEvent::PAY_360PAY, "PAY_360PAY"},
    {PluginsEvent::PAY_HEPAY, "PAY_HEPAY"},
    {PluginsEvent::UM_INITUMMSG, "UM_INITUMMSG"},
    {PluginsEvent::UM_START_LEVEL, "UM_START_LEVEL"},
    {PluginsEvent::UM_FAIL_LEVEL, "UM_FAIL_LEVEL"},
    {PluginsEvent::UM_FINISH_LEVEL, "UM_FINISH_LEVEL"},
    {PluginsEvent::UM_PAY, "UM_PAY"},
    {PluginsEvent::UM_BUY, "UM_BUY"},
    {PluginsEvent::UM_USE, "UM_USE"},
    {PluginsEvent::UM_BONUS, "UM_BONUS"},
    {PluginsEvent::UM_PLAYER_INFO, "UM_PLAYER_INFO"},
    {PluginsEvent::UM_PLAYER_LEVEL, "UM_PLAYER_LEVEL"},
    {PluginsEvent::UM_FEEDBACK, "UM_FEEDBACK"},
    {PluginsEvent::Init, "Init"},
    {PluginsEvent::PLATFORM_3001LOGIN, "PLATFORM_3001LOGIN"},
    {PluginsEvent::PLATFORM_3002LOGIN, "PLATFORM_3002LOGIN"},
    {PluginsEvent::PLATFORM_3003LOGIN, "PLATFORM_3003LOGIN"},
    {PluginsEvent::GAME_LOGOUT, "GAME_LOGOUT"},
    {PluginsEvent::QIHOO_360QUIT, "QIHOO_360QUIT"},
    {PluginsEvent::GAME_QUIT, "GAME_QUIT"},
    {PluginsEvent::HEGAME_MOREGAME, "HEGAME_MOREGAME"},
    {PluginsEvent::HEGAME_SHAREGAME, "HEGAME_SHAREGAME"},
    {PluginsEvent::CONNECTIONSTATUS_Android, "CONNECTIONSTATUS_Android"},
    {PluginsEvent::kInitSuccess, "kInitSuccess"},
    {PluginsEvent::kInitFail, "kInitFail"},
    {PluginsEvent::kLoginSuccess, "kLoginSuccess"},
    {PluginsEvent::kLoginNetworkError, "kLoginNetworkError"},
    {PluginsEvent::kLoginNoNeed, "kLoginNoNeed"},
    {PluginsEvent::kLoginFail, "kLoginFail"},
    {PluginsEvent::kLoginCancel, "kLoginCancel"},
    {PluginsEvent::kLogoutSuccess, "kLogoutSuccess"},
    {PluginsEvent::kLogoutFail, "kLogoutFail"},
    {PluginsEvent::kPlatformEnter, "kPlatformEnter"},
    {PluginsEvent::kPlatformBack, "kPlatformBack"},
    {PluginsEvent::kPausePage, "kPausePage"},
    {PluginsEvent::kExitPage, "kExitPage"},
    {PluginsEvent::kAntiAddictionQuery, "kAntiAddictionQuery"},
    {PluginsEvent::kRealNameRegister, "kRealNameRegister"},
    {PluginsEvent::kAccountSwitchSuccess, "kAccountSwitchSuccess"},
    {PluginsEvent::kAccountSwitchFail, "kAccountSwitchFail"},
    {PluginsEvent::kOpenShop, "kOpenShop"},
    {PluginsEvent::COPYTEXT, "COPYTEXT"},
    {PluginsEvent::GETTEXT, "GETTEXT"},
};

bool ShellEntryMissing(bool missing, const char* entry)
{
    if (missing)
        WarningString(std::string("PluginsSDK: the shell has no entry point ") + entry + "; nothing sent");
    return missing;
}

IAnalytics* Analytics()
{
    const BridgeState* state = GetBridgeState();
    return state != nullptr ? state->analyticsSlot : nullptr;
}
} // namespace

const char* PluginsEventName(PluginsEvent eventID)
{
    for (const PluginsEventNameEntry& entry : kPluginsEventNames)
        if (entry.id == eventID)
            return entry.name;
    return "";
}

PaySource PaySourceOfType(const std::string& scoreIdType)
{
    // Built once, on first use.
    static const std::map<std::string, PaySource> kSources = {
        {"1", PaySource::支付宝},   {"2", PaySource::百度},     {"3", PaySource::奇虎360},
        {"4", PaySource::AppStore}, {"7", PaySource::和游戏},   {"9", PaySource::爱游戏},
        {"10", PaySource::联通},    {"11", PaySource::爱贝},    {"12", PaySource::手心360},
        {"13", PaySource::米大师},  {"200", PaySource::AnySDK},
    };
    const auto found = kSources.find(scoreIdType);
    return found == kSources.end() ? PaySource::未知渠道 : found->second;
}

void PluginsSDK::ExecutePluginsEvent(PluginsEvent eventID, const std::string& param)
{
    const std::string number = std::to_string(static_cast<int32_t>(eventID));
    // The text may be a room password or an order number: its size stands for it. The game's
    // logger writes only in debug mode.
    debug::Log("### Zemra param:" + number + "# (" + std::to_string(param.size()) + " bytes)");
    executePulginsEvent(number + "#" + param);
}

void PluginsSDK::executePulginsEvent(const std::string& parameters)
{
    const ShellEntryPoints* shell = Shell();
    if (ShellEntryMissing(shell == nullptr || shell->executePulginsEvent == nullptr, "executePulginsEvent"))
        return;
    shell->executePulginsEvent(parameters.c_str());
}

void PluginsSDK::Pay(const std::string& _str_order)
{
    const ShellEntryPoints* shell = Shell();
    if (ShellEntryMissing(shell == nullptr || shell->Pay == nullptr, "Pay"))
        return;
    shell->Pay(_str_order.c_str());
}

void PluginsSDK::UMiOSFeedback()
{
    const ShellEntryPoints* shell = Shell();
    if (ShellEntryMissing(shell == nullptr || shell->UMiOSFeedback == nullptr, "UMiOSFeedback"))
        return;
    shell->UMiOSFeedback();
}

void PluginsSDK::Feedback()
{
    UMiOSFeedback();
}

void PluginsSDK::GetiOSUUID()
{
    const ShellEntryPoints* shell = Shell();
    if (ShellEntryMissing(shell == nullptr || shell->GetiOSUUID == nullptr, "GetiOSUUID"))
        return;
    shell->GetiOSUUID();
}

void PluginsSDK::SendMsgGetiOSUUID()
{
    GetiOSUUID();
}

void PluginsSDK::SendPayInfo(PluginsEvent pluginsEvent, const std::string& _str_PayInfo)
{
    debug::Log("SendPayInfo");
    ExecutePluginsEvent(pluginsEvent, _str_PayInfo);
}

void PluginsSDK::PlatformLogin(PluginsEvent appkey)
{
    LogString(std::string("### [Zemra] LoginByAnySDKClick ") + PluginsEventName(appkey));
    ExecutePluginsEvent(appkey, std::string());
}

void PluginsSDK::ISCONNECTIONBYANDROID()
{
    ExecutePluginsEvent(PluginsEvent::CONNECTIONSTATUS_Android, std::string());
}

void PluginsSDK::MyAnySDK_UserActionResultCode(int32_t parm)
{
    LogString("###___parm:" + std::to_string(parm) +
              "___str:" + std::to_string(static_cast<int64_t>(parm) + 7000));
}

void PluginsSDK::UmengAppKeyAndChannelId(const std::string& _ID, const std::string& _platformName)
{
    if (IAnalytics* analytics = Analytics())
        analytics->Start(_ID, _platformName);
}

void PluginsSDK::StartLevel(const std::string& _level)
{
    if (IAnalytics* analytics = Analytics())
        analytics->StartLevel(_level);
}

void PluginsSDK::FinishLevel(const std::string& _level)
{
    if (IAnalytics* analytics = Analytics())
        analytics->FinishLevel(_level);
}

void PluginsSDK::FailLevel(const std::string& _level)
{
    if (IAnalytics* analytics = Analytics())
        analytics->FailLevel(_level);
}

void PluginsSDK::Use(const std::string& _item, int32_t _amount, double _price)
{
    if (IAnalytics* analytics = Analytics())
        analytics->Use(_item, _amount, _price);
}

void PluginsSDK::Buy(const std::string& _item, int32_t _amount, double _price)
{
    if (IAnalytics* analytics = Analytics())
        analytics->Buy(_item, _amount, _price);
}

void PluginsSDK::Pay(double _cash, double _coin)
{
    const PaySource source = PaySourceOfType(GameClass::str_ScoreIDType);
    if (source != PaySource::支付宝 && source != PaySource::AppStore)
        return;
    if (IAnalytics* analytics = Analytics())
        analytics->Pay(_cash, source, _coin);
}

void PluginsSDK::SetShellEntryPoints(const ShellEntryPoints* entryPoints)
{
    if (BridgeState* state = GetBridgeState())
        state->shellEntryPoints = entryPoints;
}

bool PluginsSDK::HasShellEntryPoints()
{
    return Shell() != nullptr;
}

void PluginsSDK::SetAnalytics(IAnalytics* analytics)
{
    if (BridgeState* state = GetBridgeState())
        state->analyticsSlot = analytics;
}

bool PluginsSDK::HasAnalytics()
{
    return Analytics() != nullptr;
}
