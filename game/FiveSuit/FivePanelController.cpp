#include "game/FiveSuit/FivePanelController.h"
#include "game/FiveSuit/FivePanelTimings.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"
#include "game/FiveSuit/FiveSuitState.h"
#include "game/Framework/MarqueeText.h"
#include "game/Lobby/HallPanelController.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/PayResults.h"
#include "game/Net/ComClass.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"
#include "game/SceneState/SceneRecords.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>

namespace
{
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
    (void)JsonEvent::SendJsonMsg(MsgID::FiveSuitState);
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

void FivePanelController_Phone::Update(float deltaTime, double realDeltaTime)
{
    m_Clock += deltaTime;
    if (realDeltaTime > 0)
        m_RealClock += realDeltaTime;
    const auto due = [&](double& at)
    {
        if (at < 0 || m_Clock + kFiveClockSlack < at)
            return false;
        at = -1;
        return true;
    };
    Timeinfo();
    if (due(m_CountUpAt))
        AddMyCount();
    if (due(m_TabsBackAt))
        Toggle_RanklistClick();
    if (due(m_TimerAt))
    {
        m_View.HideTipsPanel();
        m_View.SetRenderQueue(IFiveView::Particles::WinCount, kFiveParticlesInFront);
    }
    if (due(m_CloseTipsAt))
        m_View.HideTipsPanel();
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
    if (m_QuitWait.GiveUp(m_QuitAsked, m_Clock))
    {
        WarningString("FivePanelController_Phone: the leaving got no reply; it can be asked again");
        ShowTip(kNoReplyText, false, float(kNoReplyTipSeconds));
    }
    if (m_RewardWait.GiveUp(m_RewardAsked, m_Clock))
    {
        WarningString("FivePanelController_Phone: the reward's receipt got no reply; it can be asked again");
        ShowTip(kNoReplyText, false, float(kNoReplyTipSeconds));
    }
    if (ServerInfo::isNetDelayTest())
        ServerInfo::f_NetDelayTime() += deltaTime;
    // The probes go out after this frame's time was counted: the answer's wait starts with the
    // next frame, so a long frame before the probe does not count as the network's delay.
    if (due(m_ExtraProbeAt))
        NetDelay();
    if (due(m_ProbeAt))
    {
        m_ProbeAt = m_Clock + kFiveProbePeriod;
        NetDelay();
    }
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
    if (mainId == MsgID::FiveSuitReward)
    {
        // A second result with no claim since the first (sent twice) would pay the reward twice.
        if (!m_RewardAsked && m_RewardAnswered)
            return WarningString("FivePanelController_Phone: a reward result no claim waits for; dropped");
        m_RewardAsked = false;
        m_RewardAnswered = true;
    }
    if (mainId == MsgID::FiveSuitExit)
        m_QuitAsked = false;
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

void FivePanelController_Phone::Five_InitSet()
{
    UpdateLotteryInfo();
    m_View.SetLabel(IFiveView::Label::MyCount, 0, FiveClass::str_MyCount);
    // The relief fund's and the shop's points, and the shop's player.
    ShowPoints(FiveClass::str_MyCount);
    if (m_Services.showShopNickname)
        m_Services.showShopNickname(LabelText::Escape(UserInfo::str_UserNickname()));
    // The first chip chosen, and shown on.
    OnToggle_CountClick(0);
    m_View.SetChipOn(0);
    const auto& state = FiveClass::str_BetTime_Group;
    m_RoundDrawn = !state.empty() && state[0] == "0";
    if (m_RoundDrawn)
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
    if (!total || !part || *total == 0)
        return "0.0%";
    // Tenths of a percent from the exact quotient, a half rounded away from zero: 1 of 16 draws
    // reads 6.3%, not the 6.2% a binary fraction's round-half-even would give.
    const int64_t numerator = std::abs(static_cast<int64_t>(*part)) * 1000;
    const int64_t denominator = std::abs(static_cast<int64_t>(*total));
    const int64_t tenths = (2 * numerator + denominator) / (2 * denominator);
    const bool negative = tenths != 0 && (*part < 0) != (*total < 0);
    return (negative ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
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
    m_TickAt = m_RealClock + kFiveTickSeconds;
}

void FivePanelController_Phone::Timeinfo()
{
    if (m_TickAt < 0 || m_RealClock + kFiveClockSlack < m_TickAt)
        return;
    const double due = m_TickAt;
    m_TickAt = -1;
    const auto shown = LobbyText::ParseNumber<int32_t>(m_View.GetLabel(IFiveView::Label::Time, 0));
    if (!shown || *shown <= 0)
        return;
    // Every tick due by now: one a frame would fall behind by each frame that ends past a tick,
    // and by the whole of a stall.
    const double ticks = std::floor((m_RealClock + kFiveClockSlack - due) / kFiveTickSeconds) + 1;
    const int32_t left = ticks >= *shown ? 0 : *shown - static_cast<int32_t>(ticks);
    m_View.SetLabel(IFiveView::Label::Time, 0, std::to_string(left));
    if (left > 0)
        m_TickAt = due + ticks * kFiveTickSeconds;
    else if (m_View.BetButtonsEnabled())
        m_View.SetBetButtonsEnabled(false);
}

int64_t FivePanelController_Phone::CountUpStep(int64_t shown, int64_t target)
{
    if (target < shown)
        return target;
    // The distance as unsigned, which holds it between any two totals.
    const auto step =
        static_cast<int64_t>((static_cast<uint64_t>(target) - static_cast<uint64_t>(shown)) / 2);
    if (step <= 9)
        return target;
    return shown + step;
}

void FivePanelController_Phone::AddMyCount()
{
    const auto target = LobbyText::ParseNumber<int64_t>(FiveClass::str_MyCount);
    const auto shown = LobbyText::ParseNumber<int64_t>(m_View.GetLabel(IFiveView::Label::MyCount, 0));
    if (!target || !shown)
    {
        m_View.SetLabel(IFiveView::Label::MyCount, 0, FiveClass::str_MyCount);
        return;
    }
    if (*shown == *target)
        return;
    const int64_t next = CountUpStep(*shown, *target);
    FiveClass::int_AddMyCount = next - *shown;
    m_View.SetLabel(IFiveView::Label::MyCount, 0, std::to_string(next));
    if (next != *target)
        m_CountUpAt = m_Clock + kFiveCountUpSeconds;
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

void FivePanelController_Phone::NetDelay()
{
    (void)JsonEvent::SendJsonMsg(MsgID::NetDelayProbe);
    ServerInfo::f_NetDelayTime() = 0;
    ServerInfo::isNetDelayTest() = true;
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
    // Nothing replaces the signed-in-elsewhere notice.
    if (m_SignedInElsewhere)
        return;
    m_TipText = text;
    // The VIP offer belongs to the level refusal's tip alone, which shows it after this.
    m_View.ShowVipOffer(false);
    m_View.ShowTipsPanel(text, showSure);
    m_TimerAt = -1;
    if (closeAfter > 0)
        Timer(closeAfter);
}

void FivePanelController_Phone::Timer(float _f_timer)
{
    m_TimerAt = m_Clock + _f_timer;
}

void FivePanelController_Phone::ShowPayError(const std::string& str)
{
    m_TipText = str;
    m_View.ShowVipOffer(false);
    m_View.ShowTipsPanel(str, false);
    CloseTips();
}

void FivePanelController_Phone::CloseTips()
{
    m_CloseTipsAt = m_Clock + kFiveCloseTipsSeconds;
}

void FivePanelController_Phone::Emit_Play()
{
    m_EmitOnAt = m_Clock + kFiveEmitAfter;
}

void FivePanelController_Phone::PlayFireAnim()
{
    m_FireAt = m_Clock + kFireDelay;
}

void FivePanelController_Phone::PlayLoudSpeaker()
{
    m_MarqueeRunning = false;
    m_MarqueePaused = false;
    m_MarqueeAt = m_Clock + kMarqueeDelay;
}

void FivePanelController_Phone::LoadScene(const std::string& name)
{
    // A leave granted after the signed-in-elsewhere notice would take it away with the table.
    if (m_SignedInElsewhere && name != "1_Login")
        return;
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
    // Line feeds and spaces would break the one-line marquee: no-break spaces keep the gaps.
    const std::string markup = LabelText::Coloured(FiveClass::str_LoudSpeaker_Color, MarqueeText(text));
    m_Marquee.push_back(m_View.CreateMarqueeLabel(markup, FiveClass::str_LoudSpeaker_VIPorNO == "1"));
    if (!m_View.LoudSpeakerBgShown() && m_FireAt < 0 && m_LoudSpeakerBgAt < 0)
        PlayFireAnim();
    if (m_Marquee.size() == 1)
    {
        FiveClass::f_LoudSpeakerTime = 0;
        PlayLoudSpeaker();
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
    if (const std::optional<std::string> answer = PayResults::TakeVerificationAnswer())
    {
        ShowTip(*answer, true, -1);
        // The confirm only closes the panel.
        PayState::isPayError() = true;
    }
    if (const std::optional<std::string> cause = PayResults::TakePayOutcome())
    {
        LogString("Five__isShowPayTip:" + *cause);
        const std::string text = PayResultText(*cause);
        if (text == kFivePayTexts[0].second && m_Services.reportPay)
            m_Services.reportPay(PayInfo::double_PayMoney(), PayInfo::double_PayScore());
        ShowTip(text, true, -1);
    }
}
