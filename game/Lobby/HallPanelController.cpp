#include "game/Lobby/HallPanelController.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"
#include "game/Bridge/PluginsSDK.h"
#include "game/Lobby/HallBehaviour.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/PayChoicePanel.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Net/ComClass.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"

#include <algorithm>
#include <cmath>

namespace
{
// The lobby state's share of the hall's controller: HallPanelController_Phone::hallpanelcontroller,
// the one that woke last (null while none lives).
struct HallControllerPart final : LobbyStatePart
{
    HallPanelController_Phone* hallpanelcontroller = nullptr;
};

HallControllerPart* HallControllerShare()
{
    return LobbyStatePartOf<HallControllerPart>(LobbyPart::HallController);
}
} // namespace

ZEMRA_STATE_FIELD(HallPanelController_Phone, hallpanelcontroller, HallControllerShare())

namespace
{
// The second batch of entry requests waits this long after the first, the arena's count this
// long after the second batch.
constexpr float kSignVipInfoDelay = 0.5f;
constexpr float kArenaCountDelay = 1.0f;
// A payment error's text stays this long.
constexpr float kPayErrorSeconds = 3.0f;
// One step of the experience bar every this many seconds; a step is a tenth of the target.
constexpr float kLevelExpStepSeconds = 0.05f;

float HallFloatOrNaN(const std::string& text)
{
    return LobbyText::ParseNumber<float>(text).value_or(std::nanf(""));
}

// How a tip ends once its time (seconds, strictly exceeded) is up.
enum class TipEnd
{
    KeepPanel, // the tip ends, the panel stays until a button closes it
    Hide,      // the panel hides and the tip ends
    Loading,   // the tip turns into the loading failure ("5")
};

struct HallTip
{
    const char* code;
    const char* text; // null: the code's text is built when shown
    bool sure;
    TipEnd end;
    float limit; // 0: at once
    // The screen beneath takes no press while it shows: it asks for the next login, and the
    // form it follows has just gone from under a finger that may tap again.
    bool holdsScreen = false;
};

// Codes not listed (and ready texts) are shown as they stand and hide after 3 s.
constexpr HallTip kHallTips[] = {
    {"1", "您余额不足，请充值", false, TipEnd::KeepPanel, 3},
    {"2", "您已断线，请重新登录", true, TipEnd::KeepPanel, 3},
    {"3", "您已断线，请重新登录", true, TipEnd::KeepPanel, 3},
    {"4", "正在加载中…", false, TipEnd::Loading, 20},
    {"5", "加载失败，请重新进入!", false, TipEnd::Hide, 3},
    {"7", nullptr, false, TipEnd::Hide, 6},
    {"12", "请前往星河聚彩放弃点数,\r\n清除游戏进度后再来进入!", false, TipEnd::Hide, 2},
    {"13", "签到成功!\r\n您已获得奖励!", false, TipEnd::Hide, 2},
    {"14", "您不是VIP，无法领取每日奖励!", true, TipEnd::KeepPanel, 0},
    {"15", nullptr, false, TipEnd::Hide, 2},
    {"16", "rovu正在维护中...\n\r无法进入！", false, TipEnd::Hide, 2},
    {"17", "消息异常，请重新登录!", true, TipEnd::Hide, 3},
    {"23", "购买成功！", false, TipEnd::Hide, 2},
    {"24", "购买失败！", false, TipEnd::Hide, 2},
    {"25", "点数不足！", false, TipEnd::Hide, 2},
    {"30", "订单支付成功！\r\n稍后到账！", true, TipEnd::KeepPanel, 0},
    {"31", "正在处理中..", true, TipEnd::KeepPanel, 0},
    {"32", "订单支付失败！", true, TipEnd::KeepPanel, 0},
    {"33", "用户中途取消！", true, TipEnd::KeepPanel, 0},
    {"34", "网络连接出错！", true, TipEnd::KeepPanel, 0},
    {"35", "请勿重复提交订单！", false, TipEnd::Hide, 3},
    {"36", "手气道具暂时停止开放...", false, TipEnd::Hide, 2},
    {"37", "未知错误！", false, TipEnd::Hide, 2},
    {"40", "领取成功！", false, TipEnd::Hide, 2},
    {"41", "活动已过期！", false, TipEnd::Hide, 2},
    {"42", "已领取过奖励！", false, TipEnd::Hide, 2},
    {"43", "条件不符！", false, TipEnd::Hide, 2},
    {"44", "未知错误！", false, TipEnd::Hide, 2},
    {"45", nullptr, false, TipEnd::Hide, 2},
    {"46", "红包已被抢空！", false, TipEnd::Hide, 2},
    {"50", "修改成功！\r\n请重新登录...", false, TipEnd::Hide, 2, true},
    {"51", "修改失败", false, TipEnd::Hide, 2},
    {"52", "账号已存在", false, TipEnd::Hide, 2},
    {"53", "昵称已存在", false, TipEnd::Hide, 2},
    {"54", "用户名长度不符合要求", false, TipEnd::Hide, 2},
    {"55", "密码长度不符合要求", false, TipEnd::Hide, 2},
    {"56", "昵称长度不符合要求", false, TipEnd::Hide, 2},
    {"57", "账号/密码/昵称不能为空", false, TipEnd::Hide, 2},
    {"58", "此账号不是游客账号！", false, TipEnd::Hide, 2},
    {"59", "账号/密码/昵称带有特殊符号！", false, TipEnd::Hide, 3},
    {"510", "未知错误！", false, TipEnd::Hide, 3},
};
constexpr HallTip kTextTip = {"", nullptr, false, TipEnd::Hide, 3};

const HallTip& FindHallTip(const std::string& code)
{
    for (const HallTip& tip : kHallTips)
        if (code == tip.code)
            return tip;
    return kTextTip;
}

void SendWithSerial(MsgID mainId)
{
    (void)JsonEvent::getInstance().SendJsonMsg("key", GameInfoForConfig::UniqueSerial().value_or(""), mainId);
}
} // namespace

HallPanelController_Phone::HallPanelController_Phone(IHallView& view, HallServices services)
    : m_View(view), m_Services(std::move(services))
{
}

HallPanelController_Phone::~HallPanelController_Phone()
{
    Response::RemoveHandler(ResponseHandler::HallPanelController_Phone, this);
    HallControllerPart* part = HallControllerShare();
    if (part != nullptr && part->hallpanelcontroller == this)
        part->hallpanelcontroller = nullptr;
}

void HallPanelController_Phone::LoadScene(const std::string& name)
{
    // Once the account is signed in elsewhere, a game entry answered late opens no game: the
    // notice would go with the hall, and its confirm alone leads on, to the login.
    if (m_SignedInElsewhere && name != "1_Login")
    {
        LogString("HallPanelController_Phone: \"" + name + "\" not loaded over the sign-in elsewhere notice");
        return;
    }
    if (m_Services.loadScene)
        m_Services.loadScene(name);
    else
        ErrorString("HallPanelController_Phone: no scene loader for \"" + name + "\"");
}

void HallPanelController_Phone::LoadGame(const std::string& name, const char* analyticsLevel)
{
    // The level ends only when the hall is really left for the game (no game opens over the
    // sign-in elsewhere notice).
    const bool leaving = !m_SignedInElsewhere;
    LoadScene(name);
    if (leaving)
        PluginsSDK::FinishLevel(analyticsLevel);
}

void HallPanelController_Phone::Awake()
{
    hallpanelcontroller() = this;
    Response::SetHandler(ResponseHandler::HallPanelController_Phone, this);
}

void HallPanelController_Phone::Start()
{
    if (ServerInfo::isMaintain())
        m_View.ShowTipsPanel("电脑端已限制登录！\n\r请联系客服或使用手机端登录！", false);
    PluginsSDK::StartLevel(kHallLevel);
    m_View.SetLabel(IHallView::Label::UserAccount, LabelText::Escape(UserInfo::str_UserNickname()));
    SearchClass::str_dragonOption = SceneState::Texts(5);
    hallClass.ischange = false;
    hallClass.isshowTip = false;
    hallClass.isloadStone = false;
    GameClass::isquitAtOnce = false;
    LabelBulletinDictionary.clear();
    isinitHall();
}

void HallPanelController_Phone::isinitHall()
{
    m_View.SetLabel(IHallView::Label::UserID, UserInfo::str_UserID());
    if (ServerInfo::isOpen360Web_Addiction())
    {
        ServerInfo::isOpen360Web_Addiction() = false;
        (void)JsonEvent::SendJsonMsg(MsgID::OnlineTime);
    }
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
    (void)JsonEvent::SendJsonMsg(MsgID::LevelAndExperience);
    if (HallClass::isOpenSignInPanel)
        (void)JsonEvent::SendJsonMsg(MsgID::HallConfiguration);
    (void)JsonEvent::SendJsonMsg(MsgID::SignInPrizes);
    (void)JsonEvent::SendJsonMsg(MsgID::SignInState);
    (void)JsonEvent::SendJsonMsg(MsgID::VipState);
    ClubClass::isFirstSendClubMsg = true;
    (void)JsonEvent::SendJsonMsg(MsgID::GuildInfo);
    hallClass.issetCurrentTotalScore = false;
    hallClass.isUpdate_SystemSignInInfo = false;
    hallClass.isUpdate_MySignInInfo = false;
    hallClass.isUpdate_MyLevelExp = false;
    m_SignVipInfoAt = m_Clock + kSignVipInfoDelay;
}

// The VIP offers, activities and bulletins, and on the first visit after a login the props
// catalogue and the player's prop counts.
void HallPanelController_Phone::Sign_Vip_Info()
{
    SendWithSerial(MsgID::VipOffers);
    (void)JsonEvent::SendJsonMsg(MsgID::Activities);
    (void)JsonEvent::SendJsonMsg(MsgID::BulletinList);
    if (HallClass::isOpenSignInPanel)
    {
        SendWithSerial(MsgID::PropsCatalogue);
        (void)JsonEvent::SendJsonMsg(MsgID::PropCounts);
        HallClass::isOpenSignInPanel = false;
        UserInfo::isAnonymous() = false;
    }
    m_ArenaCountAt = m_Clock + kArenaCountDelay;
}

void HallPanelController_Phone::RequestTip(const std::string& code, bool showPanel)
{
    // The signed-in-elsewhere notice stays until it is answered.
    if (m_SignedInElsewhere)
        return;
    m_ErrorCause = code;
    hallClass.isshowTip = true;
    // A new tip replaces the one showing for its own time: with the earlier one's time kept, its
    // text would never be written and the earlier text would end by the new one's limit. Nor
    // does a timed tip's close cut it short.
    hallClass.f_publicTime = 0;
    m_CloseTipsAt = -1;
    if (showPanel)
        hallClass.isShowTipPanel = true;
}

void HallPanelController_Phone::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    if (InRange(ToMsgID(dataObj.MainID), MsgID::GuildInfo, MsgID::GuildApplicationDecision))
    {
        if (IExtensionResponse* club = HallClubRelay::Get())
            club->OnExtensionResponse(dataObj);
        return;
    }
    const std::string text = dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string();
    switch (ToMsgID(dataObj.MainID))
    {
    case MsgID::SignIn:
        m_SignInAsked = false;
        break;
    case MsgID::ActivityReceipt:
        m_ReceiptAsked = false;
        break;
    case MsgID::PropsCatalogue:
        LogString("Hall___道具商城列表  " + text);
        break;
    case MsgID::MainGameEntry:
    case MsgID::FiveSuitEntry:
    case MsgID::StoneEntry:
    case MsgID::DiceEntry:
        m_EntryAsked = false;
        break;
    default:
        break;
    }
    if (ToMsgID(dataObj.MainID) == MsgID::DiceEntry)
    {
        HandleDiceReply(text);
        return;
    }
    Handle(ToMsgID(dataObj.MainID), LobbyText::SplitNonEmpty(text, '%'));
}

void HallPanelController_Phone::Handle(MsgID mainId, const std::vector<std::string>& fields)
{
    using Self = HallPanelController_Phone;
    static constexpr MsgHandler<Self> kHandlers[] = {
        {MsgID::PropsCatalogue, &Self::OnPropsCatalogue},
        {MsgID::MainGameEntry, &Self::OnMainGameEntry},
        {MsgID::GameResume, &Self::HandleResume},
        {MsgID::Points, &Self::OnPoints},
        {MsgID::SignIn, &Self::OnSignIn},
        {MsgID::SignInPrizes, &Self::OnSignInPrizes},
        {MsgID::SignInState, &Self::OnSignInState},
        {MsgID::LevelAndExperience, &Self::OnLevelAndExperience},
        {MsgID::PropCounts, &Self::OnPropCounts},
        {MsgID::PropsPurchase, &Self::OnPropsPurchase},
        {MsgID::VipState, &Self::OnVipState},
        {MsgID::VipOffers, &Self::OnVipOffers},
        {MsgID::OnlineTime, &Self::OnOnlineTime},
        {MsgID::Activities, &Self::HandleActivities},
        {MsgID::ActivityReceipt, &Self::HandleActivityReceipt},
        {MsgID::BulletinList, &Self::HandleBulletins},
        {MsgID::BulletinText, &Self::OnBulletinText},
        {MsgID::NewbieGuideEnd, &Self::OnNewbieGuideEnd},
        {MsgID::GuestUpgrade, &Self::OnGuestUpgrade},
        {MsgID::HallConfiguration, &Self::OnHallConfiguration},
        {MsgID::FiveSuitEntry, &Self::OnFiveSuitEntry},
        {MsgID::StoneEntry, &Self::OnStoneEntry},
        {MsgID::LoggedInElsewhere, &Self::OnLoggedInElsewhere},
    };
    (void)DispatchByMsgID(*this, kHandlers, mainId, fields);
}

void HallPanelController_Phone::OnAdminMessage(const std::string& message)
{
    LogString("adminMessage:" + message);
    if (message.empty() || message == "player invaild")
        return;
    m_AdminMessage = message;
    RequestTip("7", false);
}

void HallPanelController_Phone::ShowPayError(const std::string& text)
{
    ShowTimedTip(text, kPayErrorSeconds);
}

void HallPanelController_Phone::ShowTimedTip(const std::string& text, float seconds)
{
    if (ShowOverAnyTip(text, false))
        m_CloseTipsAt = m_Clock + seconds;
}

void HallPanelController_Phone::ShowNotice(const std::string& text)
{
    (void)ShowOverAnyTip(text, true);
}

bool HallPanelController_Phone::ShowOverAnyTip(const std::string& text, bool showSure)
{
    if (m_SignedInElsewhere)
        return false;
    // The tip in progress and a timed close would rewrite or hide this text.
    hallClass.isshowTip = false;
    hallClass.f_publicTime = 0;
    m_CloseTipsAt = -1;
    m_View.ShowTipsPanel(text, showSure);
    return true;
}

void HallPanelController_Phone::ShowHallTip(const std::string& text, float seconds)
{
    if (hallpanelcontroller() != nullptr)
        hallpanelcontroller()->ShowTimedTip(text, seconds);
    else
        LogString("hall tip (no hall): " + text);
}

void HallPanelController_Phone::OnLineTime()
{
    PluginsSDK::QIHOO_360Web_Addiction();
    LogString("查询360用户在线时间");
    if (m_Services.openOnlineTimePage)
        m_Services.openOnlineTimePage();
}

void HallPanelController_Phone::EndActivityTip(const std::string& code)
{
    if (code != "40" && code != "45")
        return;
    m_View.MarkActivityReceived(str_177ActivityID);
    if (code == "45")
        m_View.SetRedPacketEmitting(false);
}

std::pair<float, bool> HallPanelController_Phone::StepTowards(float value, float target, float step)
{
    if (std::isnan(target) || value > target)
        return {value, true};
    const float end = std::min(target, 1.0f);
    if (!(step > 0) || target >= 1 || value + step >= end)
        return {std::max(end, value), true};
    return {value + step, false};
}

void HallPanelController_Phone::ChangeLevelExp()
{
    const auto [value, arrived] = StepTowards(m_View.LevelExp(), f_LevelExp, f_LevelExp5);
    m_View.SetLevelExp(value);
    // The next step is due a step after this one was, not after the frame that ran it: at 30
    // frames a second the bar still rises a step every 0.05 s, two in some frames.
    m_LevelExpStepAt = arrived ? -1 : m_LevelExpStepAt + kLevelExpStepSeconds;
}

void HallPanelController_Phone::ShowTip(float deltaTime)
{
    if (!hallClass.isshowTip)
        return;
    const std::string code = m_ErrorCause;
    const HallTip& tip = FindHallTip(code);
    if (hallClass.f_publicTime == 0)
    {
        std::string text = tip.text ? tip.text : code;
        if (code == "7")
            text = m_AdminMessage;
        else if (code == "15")
            // The level stands out in yellow, as in the games' own level tips: black markup
            // would vanish on the tip panel's dark face.
            text = "您的等级需达到  [FFFF00]" +
                   (HallClass::str_Hall_IntLevel.empty() ? std::string() : HallClass::str_Hall_IntLevel[0]) +
                   "级[-]  才能进入石头剪刀布！";
        else if (code == "45")
        {
            text = "您成功抢得" + str_177ActivityRedPacket + "点数的红包！";
            m_View.SetRedPacketEmitting(true);
        }
        if (code == "2" || code == "3")
            m_View.RaiseTipsPanel();
        m_View.ShowTipsPanel(text, tip.sure);
        if (tip.holdsScreen)
            m_View.HoldScreenUnderTips();
    }
    hallClass.f_publicTime += deltaTime;
    if (!(hallClass.f_publicTime > tip.limit) && tip.limit > 0)
        return;
    switch (tip.end)
    {
    case TipEnd::Loading:
        // The entry is taken for failed: the button may ask again.
        m_EntryAsked = false;
        m_ErrorCause = "5";
        hallClass.f_publicTime = 0;
        return;
    case TipEnd::Hide:
        m_View.HideTipsPanel();
        break;
    case TipEnd::KeepPanel:
        break;
    }
    hallClass.isshowTip = false;
    hallClass.f_publicTime = 0;
    EndActivityTip(code);
    // A bought points or lucky-card pack is reported as its receipt closes.
    if (code == "23")
        PropsPanelBehaviour::ReportPackBought();
    if (code == "30")
    {
        (void)JsonEvent::SendJsonMsg(MsgID::Points);
        (void)JsonEvent::SendJsonMsg(MsgID::VipState);
    }
}

void HallPanelController_Phone::Update(float deltaTime)
{
    m_Clock += deltaTime;
    // The tip's step waits for the frame after its request.
    ShowTip(deltaTime);
    RunDueSteps();
    ShowRepliesAndTips();
    ShowPlayerState();
    LoadRequestedScene();
}

// The steps that fell due on the hall's clock.
void HallPanelController_Phone::RunDueSteps()
{
    if (m_SignVipInfoAt >= 0 && m_Clock >= m_SignVipInfoAt)
    {
        m_SignVipInfoAt = -1;
        Sign_Vip_Info();
    }
    if (m_ArenaCountAt >= 0 && m_Clock >= m_ArenaCountAt)
    {
        m_ArenaCountAt = -1;
        // The count of the stone game's arenas: with its button hidden by the configuration it
        // would stand alone where that button was.
        if (SDKType::bShowStone() && !HallClass::str_ArenaCount.empty() && HallClass::str_ArenaCount != "0")
            m_View.ShowArenaCount(HallClass::str_ArenaCount);
    }
    while (m_LevelExpStepAt >= 0 && m_Clock >= m_LevelExpStepAt)
        ChangeLevelExp();
    GiveUpUnansweredRequests();
    if (m_CloseTipsAt >= 0 && m_Clock >= m_CloseTipsAt)
    {
        m_CloseTipsAt = -1;
        m_View.HideTipsPanel();
    }
}

void HallPanelController_Phone::GiveUpUnansweredRequests()
{
    const bool entry = m_EntryAsked && !m_EntryHasLoadingTip && m_EntryWait.Expired(m_Clock);
    const bool signIn = m_SignInAsked && m_SignInWait.Expired(m_Clock);
    const bool receipt = m_ReceiptAsked && m_ReceiptWait.Expired(m_Clock);
    if (!entry && !signIn && !receipt)
        return;
    WarningString(std::string("hall: ") +
                  (entry    ? "a game's entry"
                   : signIn ? "the sign-in"
                            : "an activity's receipt") +
                  " got no reply; given up");
    if (entry)
        m_EntryAsked = false;
    if (signIn)
        m_SignInAsked = false;
    if (receipt)
        m_ReceiptAsked = false;
    ShowTimedTip(kNoReplyText, float(kNoReplyTipSeconds));
}

// What the last messages and payments leave to show: activities, a bulletin, tips.
void HallPanelController_Phone::ShowRepliesAndTips()
{
    if (TaskClass::isCreatActivity)
    {
        LogString("活动公告内容活动公告内容活动公告内容");
        m_View.ShowActivities();
        TaskClass::isCreatActivity = false;
    }
    if (TaskClass::isShowBulletinInfo)
    {
        TaskClass::isShowBulletinInfo = false;
        const auto text = LabelBulletinDictionary.find(TaskClass::str_InputBulletinID);
        if (text != LabelBulletinDictionary.end())
        {
            std::string lines;
            for (char c : text->second)
                lines += c == '#' ? std::string("\n\r") : std::string(1, c);
            m_View.ShowBulletinText(text->first, lines);
        }
    }
    if (PayChoicePanelBehaviour::isOpenPayShowError())
    {
        PayChoicePanelBehaviour::isOpenPayShowError() = false;
        RequestTip("35", false);
    }
    if (gameClass.isShowPropsTips)
    {
        gameClass.isShowPropsTips = false;
        RequestTip(m_ErrorCause, false);
    }
    if (hallClass.isShowTipPanel)
        hallClass.isShowTipPanel = false;
    // A purchase's verification answered, or a purchase failed: their tips.
    if (const std::optional<std::string> answer = PayResults::TakeVerificationAnswer();
        answer && !m_SignedInElsewhere)
    {
        // The verification's answer stays with its confirm button until it is answered.
        ShowNotice(*answer);
        PayState::isPayError() = true;
    }
    if (PayResults::TakePayOutcome())
        OnPayResult();
}

// The player's level, VIP mark, points, props and sign-in state, where a message changed them.
void HallPanelController_Phone::ShowPlayerState()
{
    if (hallClass.isUpdate_MyLevelExp)
    {
        hallClass.isUpdate_MyLevelExp = false;
        if (!UserInfo::str_MyUserExp().empty() || !UserInfo::str_NextLevelExp().empty())
        {
            const float exp = HallFloatOrNaN(UserInfo::str_MyUserExp());
            const float last = HallFloatOrNaN(UserInfo::str_LastLevelExp());
            const float next = HallFloatOrNaN(UserInfo::str_NextLevelExp());
            // The top level has no span (its next level's figure is its own): its bar is full
            // once reached, rather than the division's infinity or NaN.
            if (next == last && !std::isnan(exp))
                f_LevelExp = exp >= next ? 1.0f : 0.0f;
            else
                f_LevelExp = (exp - last) / (next - last);
            f_LevelExp5 = f_LevelExp / 10;
            m_View.SetLabel(IHallView::Label::UserLevel, UserInfo::str_UserLevel());
            m_LevelExpStepAt = m_Clock + kLevelExpStepSeconds;
        }
    }
    if (hallClass.isShowVIPLogo)
    {
        hallClass.isShowVIPLogo = false;
        m_View.ShowVIPLogo();
    }
    if (hallClass.issetCurrentTotalScore)
    {
        hallClass.issetCurrentTotalScore = false;
        m_View.SetLabel(IHallView::Label::UserScore, UserInfo::str_Hall_totalScore());
        PropsPanelBehaviour::ShowPoints(UserInfo::str_Hall_totalScore());
        HallClubRelay::ShowPoints(UserInfo::str_Hall_totalScore());
    }
    if (gameClass.isUpdatePropsAmount)
    {
        gameClass.isUpdatePropsAmount = false;
        PropsPanelBehaviour::UpdatePropsAmount();
    }
    if (hallClass.isUpdate_SystemSignInInfo)
    {
        hallClass.isUpdate_SystemSignInInfo = false;
        CreateSignInInfo();
    }
    if (hallClass.isUpdate_MySignInInfo)
    {
        hallClass.isUpdate_MySignInInfo = false;
        m_View.ShowMySignIn(UserInfo::str_Hall_isSignIn(), UserInfo::str_Hall_SignInDays());
    }
}

void HallPanelController_Phone::CreateSignInInfo()
{
    m_View.ShowSignInPrizes(UserInfo::str_Hall_SignIn_PrizeType(), UserInfo::str_Hall_SignIn_PrizePrices(),
                            UserInfo::str_Hall_SignIn_PrizeAmount());
}

// The scene a message or a button asked for.
void HallPanelController_Phone::LoadRequestedScene()
{
    if (hallClass.ischange)
    {
        hallClass.ischange = false;
        if (hallClass.int_planeID == 2)
            LoadGame("4_VUZA", kHallLevel);
        else if (hallClass.int_planeID == 1)
            LoadGame("3_TAVO", kHallLevel);
    }
    if (hallClass.isloadStone)
    {
        hallClass.isloadStone = false;
        LoadGame("5_Stone", kHallLevel);
    }
    if (hallClass.isloadFive)
    {
        hallClass.isloadFive = false;
        LoadGame("6_VURU", kHallLevel);
    }
}

void HallPanelController_Phone::TestConnection()
{
    RequestTip("3", false);
}

void HallPanelController_Phone::OnLostConnection(const std::string& sceneName)
{
    if (sceneName == "2_Hall" && hallpanelcontroller() != nullptr)
        hallpanelcontroller()->TestConnection();
}

void HallPanelController_Phone::ShowStoredSwitches(const std::string&)
{
    // The hall's controller lives only while the hall runs.
    if (hallpanelcontroller() != nullptr)
        HallPanelControllerBehaviour::isPlay_Music_Sound();
}

std::string HallPanelController_Phone::PayTipCode(const std::string& cause)
{
    if (cause == "9000" || cause == "1001")
        return "30";
    if (cause == "8000" || cause == "1004")
        return "31";
    if (cause == "6001" || cause == "1003")
        return "33";
    if (cause == "6002")
        return "34";
    return "32";
}

void HallPanelController_Phone::OnPayResult()
{
    const std::string cause = PayInfo::str_Pay_errorCause().value_or("");
    const std::string code = PayTipCode(cause);
    if (code == "30")
        PluginsSDK::Pay(PayInfo::double_PayMoney(), PayInfo::double_PayScore());
    LogString("GlobalClass.PayInfo.str_Pay_errorCause:" + cause + "____str_errorCause:" + code);
    RequestTip(code, false);
}
