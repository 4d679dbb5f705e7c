#include "game/Net/GlobalRecords.h"
#include "game/Net/NetState.h"

std::optional<std::string> GameInfoForConfig::UniqueSerial;
int32_t GameInfoForConfig::ShowWay = 0;
std::string GameInfoForConfig::IsRelease = "false";
int32_t GameInfoForConfig::UpdateType = 1;
std::string GameInfoForConfig::UpdateContent = "null";
std::string GameInfoForConfig::UpdateURL = "null";
std::string GameInfoForConfig::IsDebug = "False";
int32_t GameInfoForConfig::LoginWay = 1;
int32_t GameInfoForConfig::ButtonType = 1;
int32_t GameInfoForConfig::PayWay = 1;
int32_t GameInfoForConfig::SDKType = 1;
int32_t GameInfoForConfig::QuitGameType = 0;
int32_t GameInfoForConfig::LogOutType = 0;
std::optional<std::string> GameInfoForConfig::QQ;

void GameInfoForConfig::SetQuitAndLogOutType(int32_t value)
{
    QuitGameType = (value >> 8) & 0xFF;
    LogOutType = value & 0xFF;
}

void GameInfoForConfig::Reset()
{
    UniqueSerial.reset();
    ShowWay = 0;
    IsRelease = "false";
    UpdateType = 1;
    UpdateContent = "null";
    UpdateURL = "null";
    IsDebug = "False";
    LoginWay = ButtonType = PayWay = SDKType = 1;
    QuitGameType = LogOutType = 0;
    QQ.reset();
}

std::string ServerInfo::str_platformID;
bool ServerInfo::isOpen360Web_Addiction = false;
bool ServerInfo::isMaintain = false;
std::optional<std::string> ServerInfo::str_AnonymousLoginURL;
float ServerInfo::f_NetDelayTime = 0.0f;
bool ServerInfo::isNetDelayTest = false;

void ServerInfo::Reset()
{
    str_platformID.clear();
    isOpen360Web_Addiction = isMaintain = isNetDelayTest = false;
    str_AnonymousLoginURL.reset();
    f_NetDelayTime = 0.0f;
}

namespace
{
const char* const kYuan = "元";
const char* const kDiamonds = "钻石";

struct Switch
{
    bool* field;
    int bit;
};
const Switch kSwitches[] = {
    {&SDKType::bShowStone, 0}, {&SDKType::bShowFive, 1},   {&SDKType::bShowDice, 2},
    {&SDKType::bShowVedio, 9}, {&SDKType::bShowBank, 10},  {&SDKType::bShowClub, 11},
    {&SDKType::bShowShop, 12}, {&SDKType::bShowBank2, 13}, {&SDKType::bShowClub2, 14},
};
} // namespace

bool SDKType::bShowStone = true;
bool SDKType::bShowFive = true;
bool SDKType::bShowDice = true;
std::string SDKType::strShowDiamond = kYuan;
bool SDKType::bShowVedio = true;
bool SDKType::bShowBank = true;
bool SDKType::bShowClub = true;
bool SDKType::bShowShop = true;
bool SDKType::bShowBank2 = true;
bool SDKType::bShowClub2 = true;

void SDKType::SetSDKType(int32_t mask)
{
    if (mask <= 0)
        return;
    for (const Switch& s : kSwitches)
        *s.field = (mask & (1 << s.bit)) == 0;
    strShowDiamond = (mask & (1 << 8)) ? kDiamonds : kYuan;
}

void SDKType::Reset()
{
    for (const Switch& s : kSwitches)
        *s.field = true;
    strShowDiamond = kYuan;
}

bool GlobalClass::bLoginErrorSendServer = false;
int32_t GlobalClass::iLoginNum = 0;

void GlobalClass::Reset()
{
    bLoginErrorSendServer = false;
    iLoginNum = 0;
}

double PayInfo::double_PayMoney = 0.0;
double PayInfo::double_PayScore = 0.0;
std::optional<std::string> PayInfo::str_Pay_errorCause;

void PayInfo::Reset()
{
    double_PayMoney = double_PayScore = 0.0;
    str_Pay_errorCause.reset();
}

bool LoginClass::isclearEdit = false;
bool LoginClass::isrememberAccount = false;

void LoginClass::Reset()
{
    isclearEdit = isrememberAccount = false;
}

void ResetGlobalRecords()
{
    GameInfoForConfig::Reset();
    ServerInfo::Reset();
    SDKType::Reset();
    GlobalClass::Reset();
    PayInfo::Reset();
    LoginClass::Reset();
}
