#include "game/FiveSuit/FivePanelController.h"
#include "game/FiveSuit/FivePanelTimings.h"

#include "base/Utilities/Log.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/ShopTables.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/FigureText.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"

#include <cmath>
#include <optional>
#include <utility>

namespace
{
// The drawn number as the card shows it: ten is "0", 11 to 13 are J, Q, K (not for suit 4).
std::string FiveCardNumber(const std::string& suit, const std::string& number)
{
    if (suit == "4")
        return number;
    if (number == "10")
        return "0";
    if (number == "11")
        return "J";
    if (number == "12")
        return "Q";
    if (number == "13")
        return "K";
    return number;
}

// `value` with thousands separated by ",".
std::string FiveThousands(const std::string& text)
{
    const auto value = LobbyText::ParseNumber<int32_t>(text);
    if (!value)
        return text;
    std::string digits = std::to_string(std::abs(static_cast<int64_t>(*value)));
    for (size_t at = digits.size() > 3 ? digits.size() - 3 : 0; at > 0; at = at > 3 ? at - 3 : 0)
        digits.insert(at, ",");
    return *value < 0 ? "-" + digits : digits;
}
} // namespace

void FivePanelController_Phone::OnQuitReply(const std::vector<std::string>& f)
{
    FiveClass::str_QuitMsg = f[2];
    if (f[2] == "1")
    {
        LogString("退出成功");
        LoadScene("2_Hall");
    }
    else if (f[2] == "0")
    {
        LogString("退出失败");
        ShowTip("退出失败！", false, kFiveTipSeconds);
    }
}

void FivePanelController_Phone::OnSuitTotals(const std::vector<std::string>& f)
{
    const auto groups = LobbyText::SplitNonEmpty(f[2], ';');
    for (size_t k = 0; k < groups.size() && k < kFiveSuits; ++k)
    {
        const auto pieces = LobbyText::SplitNonEmpty(groups[k], ',');
        if (pieces.size() >= 2)
            m_View.SetLabel(IFiveView::Label::AllCount, static_cast<int>(k), pieces[1]);
    }
}

void FivePanelController_Phone::OnPoints(const std::vector<std::string>& f)
{
    // The points held follow the server's figure, which a reward claimed later adds to.
    FiveClass::str_MyCount = f[2];
    m_View.SetLabel(IFiveView::Label::MyCount, 0, f[2]);
    ShowPoints(f[2]);
}

void FivePanelController_Phone::OnPropsCatalogue(const std::vector<std::string>& f)
{
    if (m_Services.propsCatalogue)
        m_Services.propsCatalogue(f);
}

void FivePanelController_Phone::OnOwnProps(const std::vector<std::string>& f)
{
    if (Status read = ShopTables::ReadOwnProps(f); !read)
        WarningString("Reply 151 not read: " + read.Error());
    else if (m_Services.propsCountsChanged)
        m_Services.propsCountsChanged();
}

void FivePanelController_Phone::OnVipStatus(const std::vector<std::string>& f)
{
    LogString("hall__158_查询玩家VIP状态");
    // A short reply leaves the status as it was.
    if (Expected<bool> vip = ShopTables::ReadVipStatus(f); !vip)
        WarningString("Reply 158 not read: " + vip.Error());
}

void FivePanelController_Phone::OnLoudSpeaker(const std::vector<std::string>& f)
{
    FiveClass::str_LoudSpeaker = f[3];
    FiveClass::str_LoudSpeaker_Color = f[4];
    FiveClass::str_LoudSpeaker_type = f[5];
    FiveClass::str_LoudSpeaker_VIPorNO = f[6];
    LoudSpeakerList_StrFive.push_back(f[3]);
}

void FivePanelController_Phone::OnLoggedInElsewhere(const std::vector<std::string>&)
{
    if (m_SignedInElsewhere)
        return;
    // Above any window open over the table (and, as every tip, without the VIP offer's close
    // button, which would hide it); a payment error it replaces is no longer the open tip.
    PayState::isPayError() = false;
    m_View.RaiseTipsPanel();
    ShowTip("本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。", true, -1);
    m_SignedInElsewhere = true;
}

void FivePanelController_Phone::OnEnter(const std::vector<std::string>& f)
{
    const auto odds = LobbyText::SplitNonEmpty(f[2], ',');
    for (size_t i = 0; i < odds.size() && i < kFiveSuits; ++i)
        m_View.SetLabel(IFiveView::Label::Odds, static_cast<int>(i), "x" + odds[i] + "倍");
    FiveClass::str_Count_Group = LobbyText::SplitNonEmpty(f[3], ',');
    GetToggleCountNum();
    FiveClass::str_BetTime_Group = LobbyText::SplitNonEmpty(f[4], ',');
    FiveClass::str_Inning_Group = LobbyText::SplitNonEmpty(f[5], ',');
    SetRecords(LobbyText::SplitNonEmpty(f[6], ','));
    FiveClass::str_MyCount = f[7];
    FiveClass::str_BetCount_Group = LobbyText::SplitNonEmpty(f[8], ',');
    for (size_t i = 0; i < FiveClass::str_BetCount_Group.size() && i < kFiveSuits; ++i)
        m_View.SetLabel(IFiveView::Label::BetCount, static_cast<int>(i), FiveClass::str_BetCount_Group[i]);
    const auto groups = LobbyText::SplitNonEmpty(f[9], ';');
    for (size_t k = 0; k < groups.size() && k < kFiveSuits; ++k)
    {
        const auto pieces = LobbyText::SplitNonEmpty(groups[k], ',');
        if (pieces.size() >= 2)
            m_View.SetLabel(IFiveView::Label::AllCount, static_cast<int>(k), pieces[1]);
    }
    const auto& state = FiveClass::str_BetTime_Group;
    FiveClass::str_LotteryPocker_Color = state.size() > 2 ? state[2] : std::string();
    FiveClass::str_LotteryNum =
        FiveCardNumber(FiveClass::str_LotteryPocker_Color, state.size() > 3 ? state[3] : std::string());
    Five_InitSet();
}

void FivePanelController_Phone::SetRecords(const std::vector<std::string>& records)
{
    FiveClass::str_LotteryRecord_Group.clear();
    FiveClass::str_LotteryRecordNum_Group.clear();
    for (const auto& record : records)
    {
        const auto value = LobbyText::ParseNumber<int32_t>(record);
        if (!value)
            continue;
        auto [suit, number] = DecodeRecord(*value);
        // The grid has a picture for suits 0 to 5 only: a record of another leaves no gap.
        if (!IsRecordSuit(suit))
        {
            WarningString("FivePanelController_Phone: a draw record of no known suit (" + record +
                          "); left out");
            continue;
        }
        FiveClass::str_LotteryRecord_Group.push_back(std::move(suit));
        FiveClass::str_LotteryRecordNum_Group.push_back(std::move(number));
    }
}

bool FivePanelController_Phone::IsRecordSuit(const std::string& suit)
{
    return suit.size() == 1 && suit[0] >= '0' && suit[0] <= '5';
}

std::pair<std::string, std::string> FivePanelController_Phone::DecodeRecord(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    std::string suit = std::to_string(bits >> 4);
    std::string number;
    for (uint32_t low = bits & 15; low != 0; low >>= 1)
        number.insert(number.begin(), static_cast<char>('0' + (low & 1)));
    if (number.empty())
        number = "0";
    if (suit == "4" && number == "10")
        suit = "5";
    return {suit, number};
}

std::array<float, 2> FivePanelController_Phone::RecordPosition(size_t k)
{
    const size_t row = k / kFiveRecordsPerRow, column = k % kFiveRecordsPerRow;
    return {65.0f * static_cast<float>(column) - 125.0f, 105.0f - 31.0f * static_cast<float>(row)};
}

std::array<float, 2> FivePanelController_Phone::MarkerTarget(size_t count)
{
    if (count == 0)
        return {-165.0f, 76.0f};
    const size_t row = (count - 1) / kFiveRecordsPerRow, column = (count - 1) % kFiveRecordsPerRow;
    return {-165.0f - 65.0f * static_cast<float>(column), 76.0f - 31.0f * static_cast<float>(row)};
}

void FivePanelController_Phone::OnBetResult(const std::vector<std::string>& f)
{
    static_assert(std::tuple_size_v<decltype(m_BetsOut)> == kFiveSuits);
    const std::string& code = f[2];
    // Each result answers one bet of its suit sent this round; the server's points it carries
    // come again with the next figure it sends.
    const int suit = f.size() > 5 ? FiveSuitIndex(f[5]) : -1;
    if (suit >= 0 && !TakeAwaitedReply(m_BetsOut[static_cast<size_t>(suit)], "FivePanelController_Phone",
                                       "a bet result for suit " + f[5] + " of this round"))
        return;
    if (code == "0")
    {
        // The tips panel's text, though the panel stays as it is.
        m_TipText = "投注成功！";
        m_View.SetTipsText(m_TipText);
        const auto amount = f.size() > 4 ? LobbyText::ParseNumber<int32_t>(f[4]) : std::nullopt;
        if (suit < 0 || !amount)
        {
            WarningString("FivePanelController_Phone: bet result without its suit or amount; dropped");
            return;
        }
        // A suit's stakes can sum past 32 bits; read back narrower, they would count as none.
        const int64_t staked =
            LobbyText::ParseNumber<int64_t>(m_View.GetLabel(IFiveView::Label::BetCount, suit)).value_or(0);
        m_View.SetLabel(IFiveView::Label::BetCount, suit, FigureText::Sum({staked, *amount}));
        // The points after the stake, which a reward claimed before the draw adds to.
        FiveClass::str_MyCount = f[3];
        m_View.SetLabel(IFiveView::Label::MyCount, 0, f[3]);
        ShowPoints(f[3]);
        return;
    }
    std::string text;
    if (code == "1")
        text = "投注失败！";
    else if (code == "2")
        text = "不是投注时间，不可投注！";
    else if (code == "3")
        text = "点数不足，无法投注！";
    else if (code == "4")
    {
        const auto& levels = HallClass::str_Hall_IntLevel;
        text = "您的等级需达到[FFFF00]" + (levels.size() > 1 ? levels[1] : std::string()) +
               "[-]级才能投注！\n\r或者              突破等级限制！";
    }
    else if (code == "5")
        text = "该花色已达可投注上限！";
    else if (code == "6")
        text = "投注失败！总投注额已达上限！";
    else
    {
        text = "未知错误：" + code;
        LogString("Default case__" + code);
    }
    // A level refusal waits for the player (the VIP offer); the others close themselves.
    ShowTip(text, false, code == "4" ? -1.0f : kFiveTipSeconds);
    if (code == "4" && !m_SignedInElsewhere)
        m_View.ShowVipOffer(true);
}

void FivePanelController_Phone::OnDraw(const std::vector<std::string>& f)
{
    m_View.SetBankButtonsEnabled(true);
    const auto card = LobbyText::SplitNonEmpty(f[2], ',');
    FiveClass::str_LotteryPocker_Color = card.empty() ? std::string() : card[0];
    FiveClass::str_LotteryNum =
        FiveCardNumber(FiveClass::str_LotteryPocker_Color, card.size() > 1 ? card[1] : std::string());
    const int drawn = FiveSuitIndex(FiveClass::str_LotteryPocker_Color);
    if (FiveClass::str_LotteryPocker_Color != "4")
        for (int i = 0; i < kFiveSuits; ++i)
            if (i != drawn)
                m_View.SetBetCountGrey(i, true);
    FiveClass::str_Inning_Group = LobbyText::SplitNonEmpty(f[3], ',');
    SetRecords(LobbyText::SplitNonEmpty(f[4], ','));
    FiveClass::str_BetTime_Group = LobbyText::SplitNonEmpty(f[5], ',');
    m_RoundDrawn = true;
    UpdateLotteryInfo();
}

void FivePanelController_Phone::OnNewRound(const std::vector<std::string>& f)
{
    m_View.SetBankButtonsEnabled(false);
    FiveClass::str_BetTime_Group = LobbyText::SplitNonEmpty(f[2], ',');
    FiveClass::str_SystemMaintenance = f[3];
    if (f[3] == "0")
        ShowTip(kFiveMaintenance, true, -1);
    else if (f[3] == "1" && m_View.TipsText() == kFiveMaintenance)
        m_View.HideTipsPanel();
    for (int i = 0; i < kFiveSuits; ++i)
        m_View.SetBetCountGrey(i, false);
    TimeRestart();
    m_BetsOut.fill(0);
    m_RoundDrawn = false;
    for (int i = 0; i < kFiveSuits; ++i)
    {
        m_View.SetLabel(IFiveView::Label::BetCount, i, "0");
        m_View.SetLabel(IFiveView::Label::AllCount, i, "0");
    }
    // A draw cut short by the new round ends at once: its record shows, its marker goes.
    if (m_DrawEndAt >= 0)
        EndDraw();
    m_View.CloseCard();
    m_CardAwayAt = m_Clock + kFiveCardAwayAfter;
}

void FivePanelController_Phone::OnResult(const std::vector<std::string>& f)
{
    FiveClass::str_WinCount = f[2];
    FiveClass::str_MyCount = f[3];
    if (f[2] == "0")
    {
        LogString("没中奖");
        return;
    }
    // A result before its round's draw, or after the next round opened, would show a win over
    // stakes of a round with no card drawn.
    if (!m_RoundDrawn)
    {
        WarningString("FivePanelController_Phone: a result with no draw of this round; its win is not shown");
        return;
    }
    const int drawn = FiveSuitIndex(FiveClass::str_LotteryPocker_Color);
    if (drawn >= 0 && drawn != 4)
        m_View.SetLabel(IFiveView::Label::BetCount, drawn, f[2]);
    else if (drawn == 4)
    {
        // Drawn the joker, its label shows the win less the other suits' stakes.
        const auto figure = [&](const std::string& text)
        { return LobbyText::ParseNumber<int64_t>(text).value_or(0); };
        const auto stake = [&](int i) { return figure(m_View.GetLabel(IFiveView::Label::BetCount, i)); };
        m_View.SetLabel(IFiveView::Label::BetCount, 4,
                        FigureText::Sum({figure(f[2])}, {stake(0), stake(1), stake(2), stake(3)}));
    }
    m_View.SetLabel(IFiveView::Label::WinCount, 0, FiveThousands(f[2]));
    ShowPoints(FiveClass::str_MyCount);
    m_View.ShowWinInfo(true);
    Emit_Play();
    m_CountUpAt = m_Clock + kFiveCountUpSeconds;
}

void FivePanelController_Phone::OnDelayAnswer(const std::vector<std::string>&)
{
    // An answer with no probe out (sent twice, or a second probe's answer after the first one
    // was judged) would judge the last wait again: a slow one would keep the marker up and put
    // the next probe off.
    if (!ServerInfo::isNetDelayTest())
        return WarningString("FivePanelController_Phone: a delay answer no probe waits for; dropped");
    ServerInfo::isNetDelayTest() = false;
    if (ServerInfo::f_NetDelayTime() > kFiveSlowAnswer)
    {
        m_View.ShowNetDelay(true);
        m_ExtraProbeAt = m_Clock + kFiveRetryProbe;
    }
    else if (ServerInfo::f_NetDelayTime() < kFiveSlowAnswer && m_View.NetDelayShown())
        m_View.ShowNetDelay(false);
}

void FivePanelController_Phone::GetRankingMsg(const std::vector<std::string>& f)
{
    if (f.size() < 3)
        return;
    LogString(f[2]);
    if (!std::exchange(m_RanklistAsked, false))
    {
        WarningString("FivePanelController_Phone: a ranklist no request waits for; dropped");
        return;
    }
    const auto split = [](const std::string& text, char separator)
    {
        std::vector<std::string> pieces;
        size_t start = 0;
        for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
            pieces.push_back(text.substr(start, end - start));
        pieces.push_back(text.substr(start));
        return pieces;
    };
    // A list of one player (one row, no '#') is a list too: it shows that row.
    const auto rows = split(f[2], '#');
    m_View.SetReceiveButton(false, false);
    for (const auto& row : rows)
    {
        const auto cells = split(row, ',');
        const auto list = LobbyText::ParseNumber<int32_t>(cells[0]);
        const auto rank = cells.size() > 2 ? LobbyText::ParseNumber<int32_t>(cells[1]) : std::nullopt;
        // Rows of no known list, without a rank or a name are skipped.
        if (!list || *list < 1 || *list > 3 || !rank)
            continue;
        bMyRankingInfo[size_t(*list - 1)] = false;
        m_View.AddRanklistRow(*list - 1, cells[1], LabelText::Escape(cells[2]),
                              cells.size() > 3 ? cells[3] : std::string());
        if (*list == 2 && cells[2] == UserInfo::str_UserNickname())
        {
            LogString("此用户可获取奖励");
            if (*rank <= 3)
            {
                if (cells.size() > 4 && cells[4] == "1")
                    m_View.SetReceiveButton(false, true);
                else
                    m_View.SetReceiveButton(true, false);
            }
        }
    }
    m_View.LayOutRanklists();
}

void FivePanelController_Phone::GetConvertgMsg(const std::vector<std::string>& f)
{
    const std::string code = f.size() > 2 ? f[2] : std::string();
    std::string text;
    if (code == "0")
    {
        const int32_t amount = f.size() > 3 ? LobbyText::ParseNumber<int32_t>(f[3]).value_or(0) : 0;
        if (amount < 1)
            text = "奖励领取有误";
        else
        {
            text = "奖励领取成功，\r\n您已获得" + std::to_string(amount) + "点数";
            // A total an earlier reward took past 64 bits adds up too; one that is no figure
            // counts as none.
            FiveClass::str_MyCount =
                FigureText::Plus(FiveClass::str_MyCount, amount).value_or(std::to_string(amount));
            // The shop and the relief fund show the new total as after a round's win.
            ShowPoints(FiveClass::str_MyCount);
            m_CountUpAt = m_Clock + kFiveCountUpSeconds;
            m_View.SetReceiveButton(false, true);
        }
    }
    else if (code == "1")
        text = "奖励领取失败，\r\n您无法领取此奖励";
    else if (code == "2")
        text = "奖励领取失败，\r\n您已领取过奖励";
    else
        text = "未知错误" + code;
    ShowTip(text, false, kFiveTipSeconds);
    m_View.SetRenderQueue(IFiveView::Particles::WinCount, kFiveParticlesBehind);
}

void FivePanelController_Phone::OnPurchaseResult(const std::vector<std::string>& f)
{
    PropsPanelBehaviour::PurchaseAnswered();
    const std::string& code = f[4];
    std::string text = m_TipText;
    if (code == "0")
    {
        text = "购买成功！";
        const std::string& item = GameClass::str_PropsIDindex;
        if ((item == "1" || item == "2") && m_Services.reportBuy)
            m_Services.reportBuy(item, GameClass::int_Accountindex, GameClass::double_PropsPrices);
        (void)JsonEvent::SendJsonMsg(MsgID::Points);
        (void)JsonEvent::SendJsonMsg(MsgID::PropCounts);
    }
    else if (code == "1")
        text = "购买失败！";
    else if (code == "2")
        text = "点数不足！";
    else if (code == "3")
        text = "手气道具暂时停止开放...";
    ShowTip(text, false, kFiveTipSeconds);
    m_View.SetRenderQueue(IFiveView::Particles::WinCount, kFiveParticlesBehind);
}
