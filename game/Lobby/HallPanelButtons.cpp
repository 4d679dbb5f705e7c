#include "game/Lobby/HallPanelController.h"

#include "base/Utilities/Log.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/PayResults.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"

#include <algorithm>

void HallPanelController_Phone::AskEntry(MsgID id, const std::vector<std::string>& names,
                                         const std::vector<std::string>& values)
{
    if (m_EntryAsked)
        return;
    m_EntryAsked =
        names.empty() ? JsonEvent::SendJsonMsg(id) : JsonEvent::getInstance().SendJsonMsg(names, values, id);
    m_EntryHasLoadingTip = id == MsgID::MainGameEntry;
    m_EntryWait.Restart();
}

void HallPanelController_Phone::OnBtn_DiceClick()
{
    AskEntry(MsgID::DiceEntry, {"id"}, {UserInfo::str_UserID()});
}

void HallPanelController_Phone::OnReceiveActivityClick(const std::string& activityId)
{
    if (m_ReceiptAsked)
        return;
    m_ReceiptAsked = JsonEvent::getInstance().SendJsonMsg("KEY", activityId, MsgID::ActivityReceipt);
    m_ReceiptWait.Restart();
}

void HallPanelController_Phone::OnBulletinClick(const std::string& bulletinId)
{
    if (LabelBulletinDictionary.count(bulletinId) == 0)
    {
        LogString("公告————" + bulletinId);
        (void)JsonEvent::getInstance().SendJsonMsg("KEY", bulletinId, MsgID::BulletinText);
        return;
    }
    TaskClass::str_InputBulletinID = bulletinId;
    TaskClass::isShowBulletinInfo = true;
}

void HallPanelController_Phone::OnBtn_StartClick()
{
    if (m_EntryAsked)
        return;
    RequestTip("4", false);
    AskEntry(MsgID::MainGameEntry);
}

void HallPanelController_Phone::OnBtn_FiveClick()
{
    AskEntry(MsgID::FiveSuitEntry);
}

void HallPanelController_Phone::OnBtn_StoneClick()
{
    AskEntry(MsgID::StoneEntry);
}

void HallPanelController_Phone::OnBtn_ClubClick()
{
    // The guild screen opens on this request's reply.
    ClubClass::isShowClubAsked = JsonEvent::SendJsonMsg(MsgID::GuildInfo);
}

void HallPanelController_Phone::OnBtn_SigninClick()
{
    (void)JsonEvent::SendJsonMsg(MsgID::SignInState);
}

void HallPanelController_Phone::OnBtn_Activity_BulletinClick()
{
    (void)JsonEvent::SendJsonMsg(MsgID::Activities);
}

void HallPanelController_Phone::OnBtn_VIPHallClick()
{
    (void)JsonEvent::SendJsonMsg(MsgID::VipState);
}

void HallPanelController_Phone::OnBtn_ReceiveHallClick()
{
    if (m_SignInAsked)
        return;
    m_SignInAsked = JsonEvent::SendJsonMsg(MsgID::SignIn);
    m_SignInWait.Restart();
}

void HallPanelController_Phone::OnBtn_TipsSureClick()
{
    static const char* const kClosingTips[] = {"30", "31", "32", "33", "34", "14"};
    if (m_SignedInElsewhere)
    {
        LeaveForTheLogin();
        return;
    }
    if (PayState::isPayError())
    {
        PayState::isPayError() = false;
        m_View.HideTipsPanel();
        return;
    }
    if (std::find(std::begin(kClosingTips), std::end(kClosingTips), m_ErrorCause) != std::end(kClosingTips))
    {
        m_View.HideTipsPanel();
        return;
    }
    LeaveForTheLogin();
}

void HallPanelController_Phone::LeaveForTheLogin()
{
    LoginClass::isclearEdit() = true;
    PluginsSDK::FailLevel(kHallSceneLevel);
    LoadScene("1_Login");
    if (m_Services.closeAllWindows)
        m_Services.closeAllWindows();
}

void HallPanelController_Phone::OnBtn_LogOutClick()
{
    GlobalClass::iLoginNum() = 0;
    LogString("LogOutType==" + std::to_string(GameInfoForConfig::LogOutType()));
    if (GameInfoForConfig::LogOutType() >= 1)
    {
        if (m_Services.shellEvent)
            m_Services.shellEvent(4000, std::to_string(GameInfoForConfig::LogOutType()));
        if (GameInfoForConfig::LogOutType() == 2)
            LogoutGame();
        return;
    }
    // No channel account service on this platform: neither its logout nor its account
    // switch can succeed, so the game logs out itself.
    LogString("无法登出");
    LogString("无法同时无法切换");
    LogoutGame();
}

void HallPanelController_Phone::LogoutGame()
{
    LoadScene("1_Login");
    (void)JsonEvent::SendJsonMsg(MsgID::Logout);
    if (m_Services.closeConnection)
        m_Services.closeConnection();
    LoginClass::isclearEdit() = true;
    Bank::BankCode.reset();
}
