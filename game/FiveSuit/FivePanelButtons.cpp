#include "game/FiveSuit/FivePanelController.h"
#include "game/FiveSuit/FivePanelTimings.h"

#include "base/Utilities/Log.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/PayResults.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"

void FivePanelController_Phone::GetToggleCountNum()
{
    for (size_t i = 0; i < FiveClass::str_Count_Group.size() && i < kFiveChips; ++i)
        m_View.SetLabel(IFiveView::Label::Chip, static_cast<int>(i), FiveClass::str_Count_Group[i]);
}

void FivePanelController_Phone::OnToggle_CountClick(int chip)
{
    if (chip < 0 || chip >= kFiveChips || static_cast<size_t>(chip) >= FiveClass::str_Count_Group.size())
        return;
    FiveClass::str_BetCount = FiveClass::str_Count_Group[chip];
    FiveClass::str_BetID = std::to_string(chip);
}

void FivePanelController_Phone::OnBtn_betClick(int suit)
{
    if (suit < 0 || suit >= kFiveSuits || FiveClass::str_BetID.empty())
        return;
    m_View.ShowAddCount(90.0f * static_cast<float>(suit) - 40.0f, -150.0f, "+" + FiveClass::str_BetCount);
    if (JsonEvent::getInstance().SendJsonMsg("PokerID", "BetID", std::to_string(suit), FiveClass::str_BetID,
                                             MsgID::FiveSuitBet))
        ++m_BetsOut[static_cast<size_t>(suit)];
}

void FivePanelController_Phone::OnBtn_QuitFiveClick()
{
    if (m_QuitAsked)
        return;
    m_QuitAsked = JsonEvent::SendJsonMsg(MsgID::FiveSuitExit);
    m_QuitWait.Restart();
}

void FivePanelController_Phone::OnBtn_TipsSureClick()
{
    // The signed-in-elsewhere notice's confirm leads to the login, whatever else is pending.
    if (m_SignedInElsewhere)
    {
        PayState::isPayError() = false;
        LeaveForLogin();
        return;
    }
    if (PayState::isPayError())
    {
        PayState::isPayError() = false;
        m_View.HideTipsPanel();
        return;
    }
    // Under maintenance the confirm leaves the game through the server, except the lost
    // connection's notice: nothing would carry the request, so that one goes to the login.
    if (FiveClass::str_SystemMaintenance == "0" && m_View.TipsText() != kFiveLostConnection)
    {
        OnBtn_QuitFiveClick();
        return;
    }
    const std::string shown = m_View.TipsText();
    for (const auto& [code, text] : kFivePayTexts)
    {
        if (shown != text)
            continue;
        m_View.HideTipsPanel();
        if (std::string(code) == "30")
        {
            // Paid: the points and the VIP state the purchase changed.
            (void)JsonEvent::SendJsonMsg(MsgID::Points);
            (void)JsonEvent::SendJsonMsg(MsgID::VipState);
        }
        return;
    }
    if (shown == kFivePurchaseQuestion)
    {
        if (m_Services.buyPendingProduct)
            m_Services.buyPendingProduct();
        m_View.HideTipsPanel();
        return;
    }
    LeaveForLogin();
}

void FivePanelController_Phone::LeaveForLogin()
{
    if (m_Services.reportFailLevel)
        m_Services.reportFailLevel("Five_Phone");
    LoginClass::isclearEdit() = true;
    LoadScene("1_Login");
    if (m_Services.closeAllWindows)
        m_Services.closeAllWindows();
    LogString("信息确定按钮");
}

void FivePanelController_Phone::OnBtn_RankingClick()
{
    ParticlesBehind(true);
    m_View.ShowRanklist(true);
    m_View.SetRanklistTabOn(0);
    OnToggle_RanklistClick();
}

void FivePanelController_Phone::OnToggle_RanklistClick()
{
    for (int tab = 0; tab < 3; ++tab)
    {
        if (!m_View.RanklistTabOn(tab))
            continue;
        for (int list = 0; list < 3; ++list)
            m_View.ShowRanklistList(list, false, false, false);
        if (tab == 0 && bGetRankingMsg)
        {
            bGetRankingMsg = false;
            (void)JsonEvent::SendJsonMsg(MsgID::FiveSuitRanklist);
            m_RanklistAsked = true;
            m_View.SetRanklistTabEnabled(0, false);
            m_TabsBackAt = m_Clock + kFiveTabsBackSeconds;
        }
        m_View.ShowRanklistList(tab, true, bMyRankingInfo[size_t(tab)], true);
        m_View.ShowReceiveButton(tab == 1);
    }
}

void FivePanelController_Phone::Toggle_RanklistClick()
{
    for (int tab = 0; tab < 3; ++tab)
        m_View.SetRanklistTabEnabled(tab, true);
}

void FivePanelController_Phone::onReceiveClick()
{
    if (m_RewardAsked)
        return;
    m_RewardAsked = JsonEvent::getInstance().SendJsonMsg("KEY", "2", MsgID::FiveSuitReward);
    if (m_RewardAsked)
        m_RewardAnswered = false;
    m_RewardWait.Restart();
}

void FivePanelController_Phone::onCloseRanklistClick()
{
    ParticlesBehind(false);
    m_View.ShowRanklist(false);
}

void FivePanelController_Phone::OnBtn_PayClick()
{
    if (m_Services.openShop)
        m_Services.openShop(false);
    ParticlesBehind(true);
}

void FivePanelController_Phone::OnBtn_BecomeVIPClick()
{
    if (m_Services.openShop)
        m_Services.openShop(true);
    OnBtn_CloseTipsPanelClick();
    // Closing the tip brings the particles forward again, but the shop is open over the game.
    ParticlesBehind(true);
}

void FivePanelController_Phone::OnBtn_CloseTipsPanelClick()
{
    ParticlesBehind(false);
    m_View.HideTipsPanel();
    m_View.ShowVipOffer(false);
}

void FivePanelController_Phone::OnBtn_HelpClick()
{
    ParticlesBehind(true);
    m_View.ShowHelp(true);
}

void FivePanelController_Phone::OnBtn_CloseHelpClick()
{
    ParticlesBehind(false);
    m_View.ShowHelp(false);
}

void FivePanelController_Phone::OnBtn_MyBankClick()
{
    if (m_Services.openBank)
        m_Services.openBank();
}

void FivePanelController_Phone::OnBtn_ClubDoleClick()
{
    LogString("Btn_ClubDole click!");
    const auto club = LobbyText::ParseNumber<int32_t>(ClubClass::str_ClubMsgRet);
    // No guild (or no answer about one yet): the fund is not the player's.
    if (!club || *club <= 0)
    {
        ShowTip("请先加入公会", false, kFiveTipSeconds);
        return;
    }
    if (m_Services.openClubDole)
        m_Services.openClubDole(m_View.GetLabel(IFiveView::Label::MyCount, 0));
}
