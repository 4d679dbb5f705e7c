#include "game/Net/GlobalRecords.h"

#include "game/Net/NetState.h"
#include "game/Net/RecordFields.h"

#include "base/Utilities/StateField.h"

#include <string>

SharedRecords& RunningRecords(const char* record, const char* field)
{
    GameNetState* state = GetNetState();
    if (state == nullptr)
        AbortOutsideRun((std::string(record) + "::" + field).c_str(),
                        "the game's network layer (RegisterGameNetStartup)");
    return state->m_Records;
}

DEFINE_RECORD_FIELD(GameInfoForConfig, UniqueSerial)
DEFINE_RECORD_FIELD(GameInfoForConfig, ShowWay)
DEFINE_RECORD_FIELD(GameInfoForConfig, IsRelease)
DEFINE_RECORD_FIELD(GameInfoForConfig, UpdateType)
DEFINE_RECORD_FIELD(GameInfoForConfig, UpdateContent)
DEFINE_RECORD_FIELD(GameInfoForConfig, UpdateURL)
DEFINE_RECORD_FIELD(GameInfoForConfig, IsDebug)
DEFINE_RECORD_FIELD(GameInfoForConfig, LoginWay)
DEFINE_RECORD_FIELD(GameInfoForConfig, ButtonType)
DEFINE_RECORD_FIELD(GameInfoForConfig, PayWay)
DEFINE_RECORD_FIELD(GameInfoForConfig, SDKType)
DEFINE_RECORD_FIELD(GameInfoForConfig, QuitGameType)
DEFINE_RECORD_FIELD(GameInfoForConfig, LogOutType)
DEFINE_RECORD_FIELD(GameInfoForConfig, QQ)

void GameInfoForConfig::SetQuitAndLogOutType(int32_t value)
{
    GameInfoForConfigFields& fields =
        RunningRecords("GameInfoForConfig", "SetQuitAndLogOutType").m_GameInfoForConfig;
    fields.QuitGameType = (value >> 8) & 0xFF;
    fields.LogOutType = value & 0xFF;
}

DEFINE_RECORD_FIELD(ServerInfo, str_platformID)
DEFINE_RECORD_FIELD(ServerInfo, isOpen360Web_Addiction)
DEFINE_RECORD_FIELD(ServerInfo, isMaintain)
DEFINE_RECORD_FIELD(ServerInfo, str_AnonymousLoginURL)
DEFINE_RECORD_FIELD(ServerInfo, f_NetDelayTime)
DEFINE_RECORD_FIELD(ServerInfo, isNetDelayTest)

DEFINE_RECORD_FIELD(SDKType, bShowStone)
DEFINE_RECORD_FIELD(SDKType, bShowFive)
DEFINE_RECORD_FIELD(SDKType, bShowDice)
DEFINE_RECORD_FIELD(SDKType, strShowDiamond)
DEFINE_RECORD_FIELD(SDKType, bShowVedio)
DEFINE_RECORD_FIELD(SDKType, bShowBank)
DEFINE_RECORD_FIELD(SDKType, bShowClub)
DEFINE_RECORD_FIELD(SDKType, bShowShop)
DEFINE_RECORD_FIELD(SDKType, bShowBank2)
DEFINE_RECORD_FIELD(SDKType, bShowClub2)

namespace
{
struct Switch
{
    bool SDKTypeFields::*field;
    int bit;
};
const Switch kSwitches[] = {
    {&SDKTypeFields::bShowStone, 0}, {&SDKTypeFields::bShowFive, 1},   {&SDKTypeFields::bShowDice, 2},
    {&SDKTypeFields::bShowVedio, 9}, {&SDKTypeFields::bShowBank, 10},  {&SDKTypeFields::bShowClub, 11},
    {&SDKTypeFields::bShowShop, 12}, {&SDKTypeFields::bShowBank2, 13}, {&SDKTypeFields::bShowClub2, 14},
};
} // namespace

void SDKType::SetSDKType(int32_t mask)
{
    if (mask <= 0)
        return;
    SDKTypeFields& fields = RunningRecords("SDKType", "SetSDKType").m_SDKType;
    for (const Switch& s : kSwitches)
        fields.*s.field = (mask & (1 << s.bit)) == 0;
    fields.strShowDiamond = (mask & (1 << 8)) ? "钻石" : "元";
}

DEFINE_RECORD_FIELD(GlobalClass, bLoginErrorSendServer)
DEFINE_RECORD_FIELD(GlobalClass, iLoginNum)

DEFINE_RECORD_FIELD(PayInfo, double_PayMoney)
DEFINE_RECORD_FIELD(PayInfo, double_PayScore)
DEFINE_RECORD_FIELD(PayInfo, str_Pay_errorCause)

DEFINE_RECORD_FIELD(LoginClass, isclearEdit)
DEFINE_RECORD_FIELD(LoginClass, isrememberAccount)
