#include "game/Lobby/HallPanelController.h"

#include "base/Utilities/Log.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/RegisterPanels.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/ShopTables.h"
#include "game/Net/FigureText.h"
#include "game/Net/JsonEvent.h"

namespace
{
// The brick counts of the main game's wall: three numbers joined by ','.
SceneState::Floats ParseBricks(const std::string& text)
{
    SceneState::Floats bricks(3);
    const std::vector<std::string> parts = LobbyText::SplitNonEmpty(text, ',');
    for (size_t i = 0; i < bricks.size() && i < parts.size(); ++i)
        bricks[i] = LobbyText::ParseNumber<float>(parts[i]).value_or(0);
    return bricks;
}

// The message's fields as received, for the log.
// Fields are read in order; a missing one ends the handling, keeping what came before.
bool Has(const std::vector<std::string>& fields, size_t index)
{
    return index < fields.size();
}

std::string JoinedFields(const std::vector<std::string>& fields)
{
    std::string text;
    for (const std::string& field : fields)
        text += (text.empty() ? "" : "%") + field;
    return text;
}
} // namespace

void HallPanelController_Phone::OnPropsCatalogue(const std::vector<std::string>& fields)
{
    // The props catalogue builds the shop's rows once per login.
    (void)PropsPanelBehaviour::OnPropsCatalogue(fields);
}

void HallPanelController_Phone::OnMainGameEntry(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    UserInfo::str_Game_lastTotalScore() = fields[2];
    if (!Has(fields, 3))
        return;
    UserInfo::str_Game_lastTodayScore() = fields[3];
    if (!Has(fields, 4))
        return;
    GameClass::int_level = FigureText::Parse<int32_t>(fields[4]).value_or(0);
    if (!Has(fields, 5))
        return;
    GameClass::f_brickArray = ParseBricks(fields[5]);
    if (!Has(fields, 6))
        return;
    UserInfo::str_Game_lastSlotScore() = fields[6];
    if (!Has(fields, 7))
        return;
    gameClass.isSaved = fields[7] != "0";
    hallClass.int_planeID = 1;
    hallClass.ischange = true;
}

void HallPanelController_Phone::OnPoints(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    LogString("收到113 处理 " + UserInfo::str_Hall_totalScore() + " -> " + fields[2]);
    UserInfo::str_Hall_totalScore() = fields[2];
    hallClass.issetCurrentTotalScore = true;
}

void HallPanelController_Phone::OnSignIn(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    if (fields[2] == "0")
    {
        RequestTip("13", true);
        (void)JsonEvent::SendJsonMsg(MsgID::Points);
        (void)JsonEvent::SendJsonMsg(MsgID::SignInState);
        // The day's prize may be a loudspeaker or a lucky card: the counts the shop and the
        // games show are asked for again, as only the first hall after a login asks otherwise.
        (void)JsonEvent::SendJsonMsg(MsgID::PropCounts);
    }
    else if (fields[2] == "4")
        RequestTip("14", true);
    else
    {
        // A result the game does not know: left without a tip it showed nothing at all, and the
        // press seemed lost.
        RequestTip("37", true);
    }
    hallClass.isShowTipPanel = true;
}

void HallPanelController_Phone::OnSignInPrizes(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    const std::vector<std::string> days = LobbyText::SplitNonEmpty(fields[2], ',');
    UserInfo::str_Hall_SignIn_Group() = days;
    UserInfo::str_Hall_SignIn_PrizeType().assign(days.size(), {});
    UserInfo::str_Hall_SignIn_PrizePrices().assign(days.size(), {});
    UserInfo::str_Hall_SignIn_PrizeAmount().assign(days.size(), {});
    for (size_t i = 0; i < days.size(); ++i)
    {
        const std::vector<std::string> parts = LobbyText::SplitNonEmpty(days[i], '#');
        if (parts.size() < 3)
            return; // a broken entry ends the list where it stands
        UserInfo::str_Hall_SignIn_PrizeType()[i] = parts[0];
        UserInfo::str_Hall_SignIn_PrizePrices()[i] = parts[1];
        UserInfo::str_Hall_SignIn_PrizeAmount()[i] = parts[2];
    }
    hallClass.isUpdate_SystemSignInInfo = true;
}

void HallPanelController_Phone::OnSignInState(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    UserInfo::str_Hall_isSignIn() = fields[2];
    if (!Has(fields, 3))
        return;
    UserInfo::str_Hall_SignInDays() = fields[3];
    hallClass.isUpdate_MySignInInfo = true;
}

void HallPanelController_Phone::OnLevelAndExperience(const std::vector<std::string>& fields)
{
    std::string* targets[] = {&UserInfo::str_UserLevel(), &UserInfo::str_MyUserExp(),
                              &UserInfo::str_LastLevelExp(), &UserInfo::str_NextLevelExp()};
    for (size_t i = 0; i < 4; ++i)
    {
        if (!Has(fields, 2 + i))
            return;
        *targets[i] = fields[2 + i];
    }
    hallClass.isUpdate_MyLevelExp = true;
}

void HallPanelController_Phone::OnPropCounts(const std::vector<std::string>& fields)
{
    if (Status read = ShopTables::ReadOwnProps(fields); !read)
        WarningString("Reply 151 not read: " + read.Error());
    else
        gameClass.isUpdatePropsAmount = true;
}

void HallPanelController_Phone::OnPropsPurchase(const std::vector<std::string>& fields)
{
    PropsPanelBehaviour::PurchaseAnswered();
    if (!Has(fields, 4))
        return;
    const std::string& result = fields[4];
    if (result == "0")
    {
        m_ErrorCause = "23";
        const bool inGame = !UserInfo::str_Game_currentTotalScore().empty();
        UserInfo::str_Game_lastTodayScore() = inGame ? UserInfo::str_Game_currentTodayScore() : "0";
        UserInfo::str_Game_lastTotalScore() = inGame ? UserInfo::str_Game_currentTotalScore() : "0";
    }
    else if (result == "1")
        m_ErrorCause = "24";
    else if (result == "2")
        m_ErrorCause = "25";
    else if (result == "3")
        m_ErrorCause = "36";
    else
    {
        // A result the game does not know failed: the tip left from the purchase before would
        // tell that one's outcome (购买成功！, and its purchase event again).
        m_ErrorCause = "24";
    }
    (void)JsonEvent::SendJsonMsg(MsgID::PropCounts);
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
    gameClass.isShowPropsTips = true;
}

void HallPanelController_Phone::OnVipState(const std::vector<std::string>& fields)
{
    Expected<bool> vip = ShopTables::ReadVipStatus(fields);
    if (!vip)
    {
        WarningString("Reply 158 not read: " + vip.Error());
        return;
    }
    if (*vip)
        hallClass.isShowVIPLogo = true;
    else
    {
        hallClass.isShowVIPLogo = false;
        m_View.HideVIPLogo();
    }
    // A purchase's refresh arrives while the VIP panel may show the state before it.
    m_View.RefreshVipInfo();
}

void HallPanelController_Phone::OnVipOffers(const std::vector<std::string>& fields)
{
    LogString("hall__160__查询VIP信息  " + JoinedFields(fields));
    if (!Has(fields, 2))
        return;
    const std::vector<std::string> offers = LobbyText::SplitNonEmpty(fields[2], ';');
    TaskClass::str_VIPInfo_Group = offers;
    TaskClass::str_VIPID_Group.assign(offers.size(), {});
    TaskClass::str_VIPName_Group.assign(offers.size(), {});
    TaskClass::str_VIPPrice.assign(offers.size(), {});
    TaskClass::str_VIPType.assign(offers.size(), {});
    for (size_t i = 0; i < offers.size(); ++i)
    {
        const std::vector<std::string> parts = LobbyText::SplitNonEmpty(offers[i], ',');
        if (parts.size() < 5)
            return; // a broken offer ends the list where it stands
        TaskClass::str_VIPID_Group[i] = parts[0];
        TaskClass::str_VIPName_Group[i] = parts[1];
        TaskClass::str_VIPPrice[i] = parts[2];
        TaskClass::str_VIPType[i] = parts[4];
    }
    // Offers changed with the VIP panel open: its prices and chosen plan are the new ones.
    m_View.RefreshVipOffers();
}

void HallPanelController_Phone::OnOnlineTime(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    UserInfo::str_360OnLineTime_Server() = fields[2];
    UserInfo::str_360OnLineTime_Client() = fields[2];
    UserInfo::str_360OnLineLevel_Client() = "0";
    OnLineTime();
}

void HallPanelController_Phone::OnBulletinText(const std::vector<std::string>& fields)
{
    if (!Has(fields, 3))
        return;
    if (!LabelBulletinDictionary.emplace(fields[2], fields[3]).second)
        return; // fetched before: nothing changes
    TaskClass::str_InputBulletinID = fields[2];
    TaskClass::isShowBulletinInfo = true;
}

void HallPanelController_Phone::OnNewbieGuideEnd(const std::vector<std::string>&)
{
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
}

void HallPanelController_Phone::OnGuestUpgrade(const std::vector<std::string>& fields)
{
    AnonymousPanelBehaviour::UpgradeAnswered();
    if (!Has(fields, 2))
        return;
    // The results 0 to 10 have their tips ("50" to "510", the last the unknown error's); with
    // any other the tip would show its code itself as the text.
    const std::optional<int32_t> result = FigureText::Parse<int32_t>(fields[2]);
    const bool known = result && *result >= 0 && *result <= 10;
    RequestTip("5" + (known ? std::to_string(*result) : std::string("10")), true);
    // The account is named: its form goes, so that a press more does not name it again while the
    // tip asks for the next login.
    if (result == 0)
        m_View.HideGuestUpgrade();
}

void HallPanelController_Phone::OnHallConfiguration(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    const std::vector<std::string> values = LobbyText::SplitNonEmpty(fields[2], ',');
    HallClass::str_Hall_IntLevel = values;
    std::string* targets[] = {&HallClass::str_ArenaCount,
                              &HallClass::str_isOpenSlot,
                              nullptr,
                              nullptr,
                              &HallClass::str_BindingPhone,
                              &HallClass::str_BindingPrice,
                              &HallClass::str_UnBindingPrice,
                              &HallClass::str_UnBindingTips,
                              &HallClass::str_SuperBetCount};
    for (size_t i = 0; i < std::size(targets); ++i)
    {
        if (4 + i >= values.size())
            return;
        if (targets[i])
            *targets[i] = values[4 + i];
    }
    if (values.size() <= 13)
        return;
    HallClass::str_BetCount = LobbyText::SplitNonEmpty(values[13], '#');
    AfterHallConfiguration();
}

void HallPanelController_Phone::OnFiveSuitEntry(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    const std::string& result = fields[2];
    if (result == "0")
        hallClass.isloadFive = true;
    RequestTip(result == "0"   ? "4"
               : result == "1" ? "5"
               : result == "2" ? "12"
               : result == "3" ? "16"
                               : "37",
               true);
}

void HallPanelController_Phone::OnStoneEntry(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    if (fields[2] == "0")
        hallClass.isloadStone = true;
    else if (fields[2] == "1")
        RequestTip("12", true);
    // The server's "2" keeps out a player below the stone game's level; its tip names that
    // level (the one tip about the stone game's entry), where showing the panel alone would
    // repeat whatever tip came before.
    else if (fields[2] == "2")
        RequestTip("15", true);
    // Any other refusal is the unknown error's, as the five-suit entry's: without a tip the
    // button's press seemed lost.
    else
        RequestTip("37", true);
}

void HallPanelController_Phone::OnLoggedInElsewhere(const std::vector<std::string>&)
{
    // Its own confirm leaves for the login, whatever tip showed before; a payment error it
    // replaces is no longer the open tip.
    PayState::isPayError() = false;
    // It may come while the strongbox, the guild or the shop stands open: it shows above them,
    // as the lost connection's tips do.
    if (!m_SignedInElsewhere)
        m_View.RaiseTipsPanel();
    ShowNotice("本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。");
    m_SignedInElsewhere = true;
}

void HallPanelController_Phone::AfterHallConfiguration()
{
    const bool offered = HallClass::int_OpenBinding != 0;
    if (offered)
        HallClass::int_OpenBinding = 1;
    m_View.SetBindingButtonShown(offered);
    if (m_Services.updateBindingInfo)
        m_Services.updateBindingInfo();
    // The first visit after a login offers the binding to a player without a bound phone.
    if (HallClass::isOpenSignInPanel && HallClass::str_BindingPhone == "0" && !UserInfo::isNewbie() &&
        HallClass::int_OpenBinding == 1 && m_Services.showBindingPanel)
        m_Services.showBindingPanel();
}

void HallPanelController_Phone::HandleResume(const std::vector<std::string>& fields)
{
    LogString("game resume!!!");
    LogString("Hall___继续游戏");
    if (fields.size() <= 2)
        return;
    const auto missing = [&](size_t index) { return index >= fields.size(); };
    if (fields[2] == "0")
    {
        std::string* texts[] = {&UserInfo::str_Game_lastTotalScore(), &UserInfo::str_Game_lastTodayScore()};
        for (size_t i = 0; i < 2; ++i)
        {
            if (missing(4 + i))
                return;
            *texts[i] = fields[4 + i];
        }
        if (missing(6))
            return;
        GameClass::int_level = FigureText::Parse<int32_t>(fields[6]).value_or(0);
        if (missing(7))
            return;
        GameClass::f_brickArray = ParseBricks(fields[7]);
        if (missing(8))
            return;
        UserInfo::str_Game_lastSlotScore() = fields[8];
        hallClass.int_planeID = 1;
    }
    else if (fields[2] == "1")
    {
        if (missing(3))
            return;
        SearchClass::str_dragonOption = LobbyText::SplitNonEmpty(fields[3], ',');
        std::string* texts[] = {&UserInfo::str_Search_lastTotalScore(),
                                &UserInfo::str_Search_lastTodayScore()};
        for (size_t i = 0; i < 2; ++i)
        {
            if (missing(4 + i))
                return;
            *texts[i] = fields[4 + i];
        }
        if (missing(8))
            return;
        UserInfo::str_Search_lastSlotScore() = fields[8];
        hallClass.int_planeID = 2;
    }
    else
        return;
    hallClass.ischange = true;
}

void HallPanelController_Phone::HandleActivities(const std::vector<std::string>& fields)
{
    if (fields.size() <= 2)
        return;
    const std::vector<std::string> entries = LobbyText::SplitNonEmpty(fields[2], '#');
    SceneState::Texts* arrays[] = {&TaskClass::str_Activity_ID,        &TaskClass::str_Activity_Title,
                                   &TaskClass::str_Activity_StartTime, &TaskClass::str_Activity_EndTime,
                                   &TaskClass::str_Activity_Info,      &TaskClass::str_Activity_isTop,
                                   &TaskClass::str_Activity_isReceive, &TaskClass::str_Activity_HasReceive,
                                   &TaskClass::str_Activity_Progress,  &TaskClass::str_Activity_IconID};
    TaskClass::str_ActivityInfo_Group = entries;
    for (SceneState::Texts* array : arrays)
        array->assign(entries.size(), {});
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::vector<std::string> parts = LobbyText::SplitNonEmpty(entries[i], ',');
        if (parts.size() < std::size(arrays))
            return; // a broken entry ends the list where it stands
        for (size_t part = 0; part < std::size(arrays); ++part)
            (*arrays[part])[i] = parts[part];
    }
    TaskClass::isCreatActivity = true;
}

void HallPanelController_Phone::HandleActivityReceipt(const std::vector<std::string>& fields)
{
    if (fields.size() <= 2)
        return;
    const std::string& result = fields[2];
    static const std::pair<const char*, const char*> kReceiptTips[] = {
        {"1", "44"}, {"-1", "41"}, {"-2", "42"}, {"-3", "43"}, {"-5", "46"}};
    // A result the game does not know is the unknown error's: the tip left from before would
    // tell that one's outcome (领取成功！ for a receipt that got nothing).
    if (result != "0")
        m_ErrorCause = "44";
    for (const auto& [code, tip] : kReceiptTips)
        if (result == code)
            m_ErrorCause = tip;
    if (result == "0")
    {
        if (fields.size() <= 3)
            return;
        str_177ActivityID = fields[3];
        m_ErrorCause = "40";
        if (fields.size() <= 4)
            return;
        (void)JsonEvent::SendJsonMsg(fields[4] == "-4" ? MsgID::VipState : MsgID::Points);
        if (fields.size() <= 5)
            return;
        if (fields[5] != "-1")
        {
            str_177ActivityRedPacket = fields[5];
            m_ErrorCause = "45";
        }
    }
    RequestTip(m_ErrorCause, true);
}

void HallPanelController_Phone::HandleBulletins(const std::vector<std::string>& fields)
{
    if (fields.size() <= 2)
        return;
    const std::vector<std::string> entries = LobbyText::SplitNonEmpty(fields[2], '#');
    TaskClass::str_BulletinInfo_Group = entries;
    TaskClass::str_Bulletin_ID.assign(entries.size(), {});
    TaskClass::str_Bulletin_Title.assign(entries.size(), {});
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::vector<std::string> parts = LobbyText::SplitNonEmpty(entries[i], ',');
        if (parts.size() < 2)
            return;
        TaskClass::str_Bulletin_ID[i] = parts[0];
        TaskClass::str_Bulletin_Title[i] = parts[1];
    }
    if (entries.empty())
        return;
    TaskClass::str_InputBulletinID = TaskClass::str_Bulletin_ID[0];
    m_View.ShowBulletins();
}

void HallPanelController_Phone::HandleDiceReply(const std::string& text)
{
    LogString("HallPanelController:401 " + DiceReplyForLog(text));
    const DiceReply reply = ReadDiceReply(text);
    switch (reply.kind)
    {
    case DiceReply::Kind::Entered:
        LoadGame("DiceGame", kHallSceneLevel);
        return;
    case DiceReply::Kind::Relinked:
        LoadScene("DiceGame");
        return;
    case DiceReply::Kind::EntryRefused:
        RequestTip(reply.reason == "1009" ? "12" : "37", true);
        return;
    case DiceReply::Kind::RelinkRefused:
        // The dice button was answered with a room that cannot be resumed: the player hears
        // why, where the tap did nothing at all.
        RequestTip(reply.reason.empty() ? "37" : reply.reason, true);
        return;
    case DiceReply::Kind::None:
        return;
    }
}
