#include "game/FiveSuit/FivePanelController.h"
#include "game/FiveSuit/FiveSuitState.h"

#include "base/Utilities/StateField.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/ShopTables.h"
#include "game/Net/ComClass.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/SceneState/SceneRecords.h"

#include "base/Utilities/Log.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <random>

namespace
{
constexpr int kFiveSuits = 5;
constexpr int kFiveInnings = 6;
constexpr int kFiveChips = 3;
// Record icons per grid row.
constexpr size_t kFiveRecordsPerRow = 8;
// The net-delay probe: first after this many seconds, then every kFiveProbePeriod; an answer
// slower than kFiveSlowAnswer shows the delay marker and probes again kFiveRetryProbe later.
constexpr float kFiveFirstProbe = 3.0f;
constexpr float kFiveProbePeriod = 30.0f;
constexpr float kFiveSlowAnswer = 0.4f;
constexpr float kFiveRetryProbe = 3.0f;
// Self-closing tips stay this long.
constexpr float kFiveTipSeconds = 2.0f;
// The ranklist's tabs come back this long after the lists were asked for.
constexpr float kFiveTabsBackSeconds = 0.8f;
// One countdown tick, one count-up step.
constexpr float kFiveTickSeconds = 1.0f;
constexpr float kFiveCountUpSeconds = 0.1f;
// Steps due within this much of the clock run: the clock sums float frame times.
constexpr float kFiveClockSlack = 1e-4f;
// The marquee: labels enter at x = kMarqueeStart (y is the view's), run left 6 pixels a
// frame, pause 3 s once near kMarqueeSlow, creep on 1 pixel a frame, and leave below
// kMarqueeGone - width. Scrolling starts 2.6 s after the first label; the fire plays after
// 2 s and the background shows 1 s later.
constexpr int kMarqueeStart = 340;
constexpr int kMarqueeSlow = -76;
constexpr int kMarqueeGone = -150;
constexpr float kMarqueePause = 3.0f;
constexpr float kMarqueeDelay = 2.6f;
constexpr float kFireDelay = 2.0f;
constexpr float kLoudSpeakerBgDelay = 1.0f;
constexpr const char* kFiveMaintenance = "游戏正在维护中...\r\n不接受投注！";
constexpr const char* kFiveLostConnection = "您已断线，请重新登录！";
constexpr const char* kFivePurchaseQuestion = "确定购买？";
// The draw's steps, in seconds after the card starts opening: the corners show, the marker's
// own animation starts, the marker flies to its record (one second) and the draw ends. The
// card is put away a second after a new round opens; the win burst emits from 0.2 s after the
// win for 1.2 s.
constexpr float kFiveCornersAfter = 0.3f;
constexpr float kFiveMarkerAnimAfter = kFiveCornersAfter + 1.5f;
constexpr float kFiveFlightAfter = kFiveMarkerAnimAfter + 4.0f;
constexpr float kFiveDrawEndAfter = kFiveFlightAfter + 1.0f;
constexpr float kFiveCardAwayAfter = 1.0f;
constexpr float kFiveEmitAfter = 0.2f;
constexpr float kFiveEmitSeconds = 1.2f;
// The particle materials' render queues: in front of the game screen, behind a panel.
constexpr int32_t kFiveParticlesInFront = 3100;
constexpr int32_t kFiveParticlesBehind = 3000;
// The payment results' tips by the lobby's result codes.
constexpr std::pair<const char*, const char*> kFivePayTexts[] = {
    {"30", "订单支付成功！\r\n稍后到账！"},
    {"31", "正在处理中.."},
    {"32", "订单支付失败！"},
    {"33", "用户中途取消！"},
    {"34", "网络连接出错！"},
};

// A suit index "0" to "4", or -1.
int FiveSuitIndex(const std::string& text)
{
    const auto suit = LobbyText::ParseNumber<int32_t>(text);
    return suit && *suit >= 0 && *suit < kFiveSuits ? *suit : -1;
}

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

std::string FiveGirl(std::minstd_rand& generator)
{
    return "Five_girl" + std::to_string(std::uniform_int_distribution<int>(0, 4)(generator));
}
} // namespace

FivePanelController_Phone::FivePanelController_Phone(IFiveView& view, FiveServices services)
    : m_View(view), m_Services(std::move(services))
{
}

FivePanelController_Phone::~FivePanelController_Phone()
{
    Response::RemoveHandler(ResponseHandler::FivePanelController_Phone, this);
    if (FiveSuitFields* fields = GetFiveSuitFields();
        fields != nullptr && fields->fivepanelcontroller == this)
        fields->fivepanelcontroller = nullptr;
    ServerInfo::isNetDelayTest() = false;
}

ZEMRA_STATE_FIELD(FivePanelController_Phone, fivepanelcontroller, GetFiveSuitFields())

void FivePanelController_Phone::Awake()
{
    fivepanelcontroller() = this;
    Response::SetHandler(ResponseHandler::FivePanelController_Phone, this);
}

void FivePanelController_Phone::Start()
{
    m_View.ShowVipOffer(false);
    m_View.ShowNetDelay(false);
    // The chip toggles start with none chosen on every visit.
    FiveClass::str_BetID.clear();
    FiveClass::isFirstInitSet = true;
    JsonEvent::SendJsonMsg(MsgID::FiveSuitState);
    m_View.ShowBorders(false, -1);
    m_View.ShowWinInfo(false);
    m_View.SetCard(FiveGirl(m_Girls));
    m_View.HideCorners();
    m_ProbeAt = m_Clock + kFiveFirstProbe;
}

void FivePanelController_Phone::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    FiveClass::str_dataObj = dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string();
    auto fields = PayloadFields(FiveClass::str_dataObj);
    if (!fields.empty())
        serverMsg.push_back({std::move(fields)});
}

std::vector<std::string> FivePanelController_Phone::PayloadFields(const std::string& text)
{
    if (text.find('%') == std::string::npos)
        return {};
    return LobbyText::SplitNonEmpty(text, '%');
}

void FivePanelController_Phone::Update(float deltaTime)
{
    m_Clock += deltaTime;
    const auto due = [&](double& at)
    {
        if (at < 0 || m_Clock + kFiveClockSlack < at)
            return false;
        at = -1;
        return true;
    };
    if (due(m_TickAt))
        Timeinfo();
    if (due(m_CountUpAt))
        AddMyCount();
    if (due(m_TabsBackAt))
        Toggle_RanklistClick();
    if (due(m_TipCloseAt))
    {
        m_View.HideTipsPanel();
        m_View.SetRenderQueue(IFiveView::Particles::WinCount, kFiveParticlesInFront);
    }
    if (due(m_ExtraProbeAt))
        NetDelay();
    if (due(m_ProbeAt))
    {
        m_ProbeAt = m_Clock + kFiveProbePeriod;
        NetDelay();
    }
    if (due(m_FireAt))
    {
        m_View.PlayFire();
        m_LoudSpeakerBgAt = m_Clock + kLoudSpeakerBgDelay;
    }
    if (due(m_LoudSpeakerBgAt))
        m_View.ShowLoudSpeakerBg(true);
    StepDraw(due);
    if (m_MarqueeRunning)
        LoudSpeaker(deltaTime);
    else if (due(m_MarqueeAt))
        m_MarqueeRunning = true;
    if (!serverMsg.empty())
    {
        const ServerMsgParams message = std::move(serverMsg.front());
        serverMsg.erase(serverMsg.begin());
        Handle(message);
    }
    LoudSpeakerQueueStep();
    CheckPayResults();
    if (ServerInfo::isNetDelayTest())
        ServerInfo::f_NetDelayTime() += deltaTime;
}

void FivePanelController_Phone::Handle(const ServerMsgParams& message)
{
    using Self = FivePanelController_Phone;
    // Each message's handler, with the fields it reads; a shorter message is dropped.
    struct Handler
    {
        MsgID id;
        size_t minFields;
        void (Self::*handle)(const std::vector<std::string>&);
    };
    static constexpr Handler kHandlers[] = {
        {MsgID::FiveSuitState, 10, &Self::OnEnter},
        {MsgID::FiveSuitBet, 3, &Self::OnBetResult},
        {MsgID::FiveSuitDraw, 6, &Self::OnDraw},
        {MsgID::FiveSuitRound, 4, &Self::OnNewRound},
        {MsgID::FiveSuitSettlement, 4, &Self::OnResult},
        {MsgID::FiveSuitExit, 3, &Self::OnQuitReply},
        {MsgID::FiveSuitGroups, 3, &Self::OnSuitTotals},
        {MsgID::Points, 3, &Self::OnPoints},
        {MsgID::PropsCatalogue, 4, &Self::OnPropsCatalogue},
        {MsgID::PropCounts, 0, &Self::OnOwnProps},
        {MsgID::PropsPurchase, 5, &Self::OnPurchaseResult},
        {MsgID::VipState, 0, &Self::OnVipStatus},
        {MsgID::LoudSpeakerBroadcast, 7, &Self::OnLoudSpeaker},
        {MsgID::FiveSuitRanklist, 0, &Self::GetRankingMsg},
        {MsgID::FiveSuitReward, 0, &Self::GetConvertgMsg},
        {MsgID::NetDelayProbe, 0, &Self::OnDelayAnswer},
        {MsgID::LoggedInElsewhere, 0, &Self::OnLoggedInElsewhere},
    };
    const auto& f = message.str_Param;
    const std::string& id = f[0];
    const std::optional<MsgID> mainId = MsgIDFromText(id);
    if (const Handler* handler = mainId ? FindByMsgID(kHandlers, *mainId) : nullptr)
    {
        if (f.size() < handler->minFields)
            return WarningString("FivePanelController_Phone: message " + id + " has " +
                                 std::to_string(f.size()) + " fields, " + std::to_string(handler->minFields) +
                                 " expected; dropped");
        return (this->*handler->handle)(f);
    }
    // The hall's entry reply may still arrive here; anything else is logged.
    if (mainId != MsgID::FiveSuitEntry)
        LogString("Default case__" + id);
}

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
    if (ShopTables::ReadOwnProps(f) && m_Services.propsCountsChanged)
        m_Services.propsCountsChanged();
}

void FivePanelController_Phone::OnVipStatus(const std::vector<std::string>& f)
{
    LogString("hall__158_查询玩家VIP状态");
    if (!ShopTables::ReadVipStatus(f))
        return; // a short reply leaves the status as it was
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
    ShowTip("本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。", true, -1);
}

void FivePanelController_Phone::GetToggleCountNum()
{
    for (size_t i = 0; i < FiveClass::str_Count_Group.size() && i < kFiveChips; ++i)
        m_View.SetLabel(IFiveView::Label::Chip, static_cast<int>(i), FiveClass::str_Count_Group[i]);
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
        FiveClass::str_LotteryRecord_Group.push_back(std::move(suit));
        FiveClass::str_LotteryRecordNum_Group.push_back(std::move(number));
    }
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

void FivePanelController_Phone::Five_InitSet()
{
    UpdateLotteryInfo();
    m_View.SetLabel(IFiveView::Label::MyCount, 0, FiveClass::str_MyCount);
    OnToggle_CountClick(0);
    const auto& state = FiveClass::str_BetTime_Group;
    if (!state.empty() && state[0] == "0")
    {
        // Entered during settlement: the open card, without its animation.
        m_View.SetCard("Five_poker_bg3");
        const int drawn = FiveSuitIndex(FiveClass::str_LotteryPocker_Color);
        if (FiveClass::str_LotteryPocker_Color != "4")
            for (int i = 0; i < kFiveSuits; ++i)
                m_View.SetBetCountGrey(i, i != drawn);
        ShowCorners();
    }
    FiveClass::isFirstInitSet = false;
}

void FivePanelController_Phone::UpdateLotteryInfo()
{
    const auto& records = FiveClass::str_LotteryRecord_Group;
    std::vector<IFiveView::RecordIcon> icons;
    for (size_t k = 0; k < records.size(); ++k)
    {
        const auto place = RecordPosition(k);
        icons.push_back({"Five_poker_" + records[k], place[0], place[1]});
    }
    const auto& state = FiveClass::str_BetTime_Group;
    const bool settling = !state.empty() && state[0] == "0";
    m_View.ShowRecords(icons, settling && !FiveClass::isFirstInitSet);
    UpdateLabel_Inning();
    const int drawn = FiveSuitIndex(FiveClass::str_LotteryPocker_Color);
    if (drawn >= 0)
        m_View.ShowBorders(true, drawn);
    if (drawn >= 0 && !FiveClass::isFirstInitSet)
    {
        // A draw still running ends before the next one opens.
        if (m_DrawEndAt >= 0)
            EndDraw();
        m_DrawnSuit = drawn;
        m_MarkerTarget = MarkerTarget(records.size());
        m_View.OpenCard(drawn);
        m_CornersAt = m_Clock + kFiveCornersAfter;
        m_MarkerAnimAt = m_Clock + kFiveMarkerAnimAfter;
        m_FlightAt = m_Clock + kFiveFlightAfter;
        m_DrawEndAt = m_Clock + kFiveDrawEndAfter;
    }
    if (state.size() > 1 && state[1] != "0")
        TimeRestart();
}

std::string FivePanelController_Phone::InningText(const std::vector<std::string>& inning, size_t i,
                                                  bool ratio)
{
    if (i >= inning.size())
        return std::string();
    if (!ratio || i == 0)
        return inning[i];
    const auto total = LobbyText::ParseNumber<int32_t>(inning[0]);
    const auto part = LobbyText::ParseNumber<int32_t>(inning[i]);
    double percent = 0;
    if (total && part && *total != 0)
        percent = static_cast<double>(*part) / static_cast<double>(*total) * 100.0;
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f%%", percent);
    return text;
}

void FivePanelController_Phone::UpdateLabel_Inning()
{
    const bool ratio = m_View.RatioSelected();
    for (size_t i = 0; i < kFiveInnings && i < FiveClass::str_Inning_Group.size(); ++i)
        m_View.SetLabel(IFiveView::Label::Inning, static_cast<int>(i),
                        InningText(FiveClass::str_Inning_Group, i, ratio));
}

void FivePanelController_Phone::ShowCorners()
{
    const std::string& suit = FiveClass::str_LotteryPocker_Color;
    const std::string& number = FiveClass::str_LotteryNum;
    std::string sprite = suit;
    if (suit == "4" && number == "2")
        sprite = "5";
    else if (suit == "4" && number == "1")
        sprite = "4";
    const bool red = suit == "1" || suit == "3";
    const bool shown = red || suit == "0" || suit == "2";
    m_View.ShowCorners(number, "Five_poker_" + sprite, red, shown);
}

void FivePanelController_Phone::TimeRestart()
{
    m_View.ShowWinInfo(false);
    const auto& state = FiveClass::str_BetTime_Group;
    const bool settling = !state.empty() && state[0] == "0";
    if (settling)
    {
        m_View.SetLabel(IFiveView::Label::Time, 0, state.size() > 1 ? state[1] : std::string("0"));
        m_View.SetTimeSprite("Five_time_jssj");
        m_View.SetBankButtonsEnabled(true);
        m_View.SetBetButtonsEnabled(false);
    }
    else
    {
        m_View.SetLabel(IFiveView::Label::Time, 0, state.empty() ? std::string("0") : state[0]);
        m_View.SetTimeSprite("Five_time_xzsj");
        m_View.SetBankButtonsEnabled(false);
        m_View.SetBetButtonsEnabled(true);
        m_View.ShowBorders(false, -1);
    }
    // A new countdown replaces the running one, so the label never ticks twice a second.
    m_TickAt = m_Clock + kFiveTickSeconds;
}

void FivePanelController_Phone::Timeinfo()
{
    const auto shown = LobbyText::ParseNumber<int32_t>(m_View.GetLabel(IFiveView::Label::Time, 0));
    if (!shown || *shown <= 0)
        return;
    const int32_t left = *shown - 1;
    m_View.SetLabel(IFiveView::Label::Time, 0, std::to_string(left));
    if (left > 0)
        m_TickAt = m_Clock + kFiveTickSeconds;
    else if (m_View.BetButtonsEnabled())
        m_View.SetBetButtonsEnabled(false);
}

int32_t FivePanelController_Phone::CountUpStep(int32_t shown, int32_t target)
{
    const int32_t step = static_cast<int32_t>((static_cast<int64_t>(target) - shown) / 2);
    if (target < shown || step <= 9)
        return target;
    return shown + step;
}

void FivePanelController_Phone::AddMyCount()
{
    const auto target = LobbyText::ParseNumber<int32_t>(FiveClass::str_MyCount);
    const auto shown = LobbyText::ParseNumber<int32_t>(m_View.GetLabel(IFiveView::Label::MyCount, 0));
    if (!target || !shown)
    {
        m_View.SetLabel(IFiveView::Label::MyCount, 0, FiveClass::str_MyCount);
        return;
    }
    if (*shown == *target)
        return;
    const int32_t next = CountUpStep(*shown, *target);
    FiveClass::int_AddMyCount = next - *shown;
    m_View.SetLabel(IFiveView::Label::MyCount, 0, std::to_string(next));
    if (next != *target)
        m_CountUpAt = m_Clock + kFiveCountUpSeconds;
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
    JsonEvent::getInstance().SendJsonMsg("PokerID", "BetID", std::to_string(suit), FiveClass::str_BetID,
                                         MsgID::FiveSuitBet);
}

void FivePanelController_Phone::OnBetResult(const std::vector<std::string>& f)
{
    const std::string& code = f[2];
    if (code == "0")
    {
        // The tips panel's text, though the panel stays as it is.
        m_TipText = "投注成功！";
        m_View.SetTipsText(m_TipText);
        const int suit = f.size() > 5 ? FiveSuitIndex(f[5]) : -1;
        const auto amount = f.size() > 4 ? LobbyText::ParseNumber<int32_t>(f[4]) : std::nullopt;
        if (suit < 0 || !amount)
        {
            WarningString("FivePanelController_Phone: bet result without its suit or amount; dropped");
            return;
        }
        const int32_t staked =
            LobbyText::ParseNumber<int32_t>(m_View.GetLabel(IFiveView::Label::BetCount, suit)).value_or(0);
        m_View.SetLabel(IFiveView::Label::BetCount, suit,
                        std::to_string(static_cast<int64_t>(staked) + *amount));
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
    if (code == "4")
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

void FivePanelController_Phone::StepDraw(const std::function<bool(double&)>& due)
{
    if (due(m_CornersAt))
    {
        ShowCorners();
        if (FiveClass::str_LotteryPocker_Color == "4")
            m_View.TintJoker(FiveClass::str_LotteryNum);
        m_View.SetCard("Five_poker_bg3");
    }
    if (due(m_MarkerAnimAt))
        m_View.AnimateMarker(m_DrawnSuit);
    if (due(m_FlightAt))
        m_View.PlayDraw(m_DrawnSuit, m_MarkerTarget[0], m_MarkerTarget[1]);
    if (due(m_DrawEndAt))
        EndDraw();
    if (due(m_CardAwayAt))
    {
        m_View.HideCorners();
        m_View.SetCard(FiveGirl(m_Girls));
    }
    if (due(m_EmitOnAt))
    {
        m_View.SetWinEmission(true);
        m_EmitOffAt = m_Clock + kFiveEmitSeconds;
    }
    if (due(m_EmitOffAt))
        m_View.SetWinEmission(false);
}

void FivePanelController_Phone::EndDraw()
{
    m_CornersAt = m_MarkerAnimAt = m_FlightAt = m_DrawEndAt = -1;
    m_View.EndDraw(m_DrawnSuit);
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
    const int drawn = FiveSuitIndex(FiveClass::str_LotteryPocker_Color);
    if (drawn >= 0 && drawn != 4)
        m_View.SetLabel(IFiveView::Label::BetCount, drawn, f[2]);
    else if (drawn == 4)
    {
        int64_t rest = LobbyText::ParseNumber<int32_t>(f[2]).value_or(0);
        for (int i = 0; i < 4; ++i)
            rest -=
                LobbyText::ParseNumber<int32_t>(m_View.GetLabel(IFiveView::Label::BetCount, i)).value_or(0);
        m_View.SetLabel(IFiveView::Label::BetCount, 4, std::to_string(rest));
    }
    m_View.SetLabel(IFiveView::Label::WinCount, 0, FiveThousands(f[2]));
    ShowPoints(FiveClass::str_MyCount);
    m_View.ShowWinInfo(true);
    m_EmitOnAt = m_Clock + kFiveEmitAfter;
    m_CountUpAt = m_Clock + kFiveCountUpSeconds;
}

void FivePanelController_Phone::OnBtn_QuitFiveClick()
{
    JsonEvent::SendJsonMsg(MsgID::FiveSuitExit);
}

void FivePanelController_Phone::OnBtn_TipsSureClick()
{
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
            JsonEvent::SendJsonMsg(MsgID::Points);
            JsonEvent::SendJsonMsg(MsgID::VipState);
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
    if (m_Services.reportFailLevel)
        m_Services.reportFailLevel("Five_Phone");
    LoginClass::isclearEdit() = true;
    LoadScene("1_Login");
    if (m_Services.closeAllWindows)
        m_Services.closeAllWindows();
    LogString("信息确定按钮");
}

void FivePanelController_Phone::NetDelay()
{
    JsonEvent::SendJsonMsg(MsgID::NetDelayProbe);
    ServerInfo::f_NetDelayTime() = 0;
    ServerInfo::isNetDelayTest() = true;
}

void FivePanelController_Phone::OnDelayAnswer(const std::vector<std::string>&)
{
    ServerInfo::isNetDelayTest() = false;
    if (ServerInfo::f_NetDelayTime() > kFiveSlowAnswer)
    {
        m_View.ShowNetDelay(true);
        m_ExtraProbeAt = m_Clock + kFiveRetryProbe;
    }
    else if (ServerInfo::f_NetDelayTime() < kFiveSlowAnswer && m_View.NetDelayShown())
        m_View.ShowNetDelay(false);
}

void FivePanelController_Phone::TestConnection()
{
    m_View.RaiseTipsPanel();
    ShowTip(kFiveLostConnection, true, -1);
}

void FivePanelController_Phone::OnLostConnection(const std::string& sceneName)
{
    if (sceneName == "6_VURU" && fivepanelcontroller() != nullptr)
        fivepanelcontroller()->TestConnection();
}

void FivePanelController_Phone::ShowTip(const std::string& text, bool showSure, float closeAfter)
{
    m_TipText = text;
    m_View.ShowTipsPanel(text, showSure);
    m_TipCloseAt = closeAfter > 0 ? m_Clock + closeAfter : -1.0f;
}

void FivePanelController_Phone::LoadScene(const std::string& name)
{
    if (m_Services.loadScene)
        m_Services.loadScene(name);
    else
        ErrorString("FivePanelController_Phone: no scene loader for \"" + name + "\"");
}

void FivePanelController_Phone::LoudSpeakerQueueStep()
{
    if (LoudSpeakerList_StrFive.empty())
        return;
    std::string text = LoudSpeakerList_StrFive.front();
    LoudSpeakerList_StrFive.erase(LoudSpeakerList_StrFive.begin());
    // Line feeds and spaces would break the one-line marquee; U+0008 keeps the gaps.
    for (char& c : text)
        if (c == '\n' || c == ' ')
            c = '\b';
    const std::string markup = "[" + FiveClass::str_LoudSpeaker_Color + "]" + text + "[-]";
    m_Marquee.push_back(m_View.CreateMarqueeLabel(markup, FiveClass::str_LoudSpeaker_VIPorNO == "1"));
    if (!m_View.LoudSpeakerBgShown() && m_FireAt < 0 && m_LoudSpeakerBgAt < 0)
        m_FireAt = m_Clock + kFireDelay;
    if (m_Marquee.size() == 1)
    {
        FiveClass::f_LoudSpeakerTime = 0;
        m_MarqueeRunning = false;
        m_MarqueePaused = false;
        m_MarqueeAt = m_Clock + kMarqueeDelay;
    }
}

void FivePanelController_Phone::LoudSpeaker(float deltaTime)
{
    if (m_MarqueePaused)
    {
        if (m_Clock + kFiveClockSlack < m_MarqueeAt)
            return;
        m_MarqueePaused = false;
        m_MarqueeAt = -1;
    }
    else
    {
        if (FiveClass::f_LoudSpeakerTime == 0)
        {
            m_MarqueeX = kMarqueeStart;
            m_View.PlaceMarqueeLabel(m_MarqueeX);
        }
        FiveClass::f_LoudSpeakerTime += deltaTime;
        const int x = m_MarqueeX;
        FiveClass::int_LoudSpeaker_x = x < kMarqueeSlow ? x - 1 : x > kMarqueeSlow ? x - 6 : x;
        if (x >= kMarqueeSlow - 1 && x <= kMarqueeSlow + 5)
        {
            FiveClass::int_LoudSpeaker_x -= 6;
            m_MarqueePaused = true;
            m_MarqueeAt = m_Clock + kMarqueePause;
            return;
        }
    }
    m_MarqueeX = FiveClass::int_LoudSpeaker_x;
    m_View.PlaceMarqueeLabel(m_MarqueeX);
    if (!m_Marquee.empty() && m_MarqueeX < kMarqueeGone - m_Marquee.front())
    {
        m_View.DestroyMarqueeLabel();
        m_Marquee.erase(m_Marquee.begin());
        if (m_Marquee.empty())
            m_View.ShowLoudSpeakerBg(false);
        FiveClass::f_LoudSpeakerTime = 0;
    }
    // A label still on screen is always within the marquee's reach: it runs while any remains;
    // the next one starts at kMarqueeStart in the following step.
    m_MarqueeRunning = !m_Marquee.empty();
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
            JsonEvent::SendJsonMsg(MsgID::FiveSuitRanklist);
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

void FivePanelController_Phone::GetRankingMsg(const std::vector<std::string>& f)
{
    if (f.size() < 3)
        return;
    LogString(f[2]);
    const auto split = [](const std::string& text, char separator)
    {
        std::vector<std::string> pieces;
        size_t start = 0;
        for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
            pieces.push_back(text.substr(start, end - start));
        pieces.push_back(text.substr(start));
        return pieces;
    };
    const auto rows = split(f[2], '#');
    if (rows.size() < 2)
        return;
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
        m_View.AddRanklistRow(*list - 1, cells[1], cells[2], cells.size() > 3 ? cells[3] : std::string());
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
}

void FivePanelController_Phone::onReceiveClick()
{
    JsonEvent::getInstance().SendJsonMsg("KEY", "2", MsgID::FiveSuitReward);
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
            const int64_t points = LobbyText::ParseNumber<int32_t>(FiveClass::str_MyCount).value_or(0);
            FiveClass::str_MyCount = std::to_string(points + amount);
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

void FivePanelController_Phone::onCloseRanklistClick()
{
    ParticlesBehind(false);
    m_View.ShowRanklist(false);
}

void FivePanelController_Phone::ParticlesBehind(bool behind)
{
    const int32_t queue = behind ? kFiveParticlesBehind : kFiveParticlesInFront;
    m_View.SetRenderQueue(IFiveView::Particles::Fire, queue);
    m_View.SetRenderQueue(IFiveView::Particles::WinCount, queue);
}

void FivePanelController_Phone::ShowPoints(const std::string& points)
{
    if (m_Services.showPoints)
        m_Services.showPoints(points);
}

std::string FivePanelController_Phone::PayResultText(const std::string& cause)
{
    const std::string code = HallPanelController_Phone::PayTipCode(cause);
    for (const auto& [known, text] : kFivePayTexts)
        if (code == known)
            return text;
    return kFivePayTexts[2].second;
}

void FivePanelController_Phone::CheckPayResults()
{
    if (PayState::isPayiOS())
    {
        PayState::isPayiOS() = false;
        ShowTip(PayState::str_PayiOSError(), true, -1);
        // The confirm only closes the panel.
        PayState::isPayError() = true;
    }
    if (PayState::isShowPayTip())
    {
        const std::string cause = PayInfo::str_Pay_errorCause().value_or("");
        LogString("Five__isShowPayTip:" + cause);
        const std::string text = PayResultText(cause);
        if (text == kFivePayTexts[0].second && m_Services.reportPay)
            m_Services.reportPay(PayInfo::double_PayMoney(), PayInfo::double_PayScore());
        PayState::isShowPayTip() = false;
        ShowTip(text, true, -1);
    }
}

void FivePanelController_Phone::OnPurchaseResult(const std::vector<std::string>& f)
{
    const std::string& code = f[4];
    std::string text = m_TipText;
    if (code == "0")
    {
        text = "购买成功！";
        const std::string& item = GameClass::str_PropsIDindex;
        if ((item == "1" || item == "2") && m_Services.reportBuy)
            m_Services.reportBuy(item, GameClass::int_Accountindex, GameClass::double_PropsPrices);
        JsonEvent::SendJsonMsg(MsgID::Points);
        JsonEvent::SendJsonMsg(MsgID::PropCounts);
    }
    else if (code == "1")
        text = "购买失败！";
    else if (code == "2")
        text = "点数不足！";
    ShowTip(text, false, kFiveTipSeconds);
    m_View.SetRenderQueue(IFiveView::Particles::WinCount, kFiveParticlesBehind);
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
