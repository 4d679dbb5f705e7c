#include "game/Lobby/HallPanelController.h"

#include "game/Bridge/PluginsSDK.h"
#include "game/Lobby/DiceRoom.h"
#include "game/Lobby/HallClubRelay.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/LobbyState.h"
#include "game/Lobby/LobbyText.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Lobby/ShopTables.h"
#include "game/Net/ComClass.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/StateField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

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
    {"50", "修改成功！\r\n请重新登录...", false, TipEnd::Hide, 2},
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
    JsonEvent::getInstance().SendJsonMsg("key", GameInfoForConfig::UniqueSerial().value_or(""), mainId);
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
    if (m_Services.loadScene)
        m_Services.loadScene(name);
    else
        ErrorString("HallPanelController_Phone: no scene loader for \"" + name + "\"");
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
    m_View.SetLabel(IHallView::Label::UserAccount, UserInfo::str_UserNickname());
    SearchClass::str_dragonOption = SceneState::Texts(5);
    hallClass.ischange = false;
    hallClass.isshowTip = false;
    hallClass.isloadStone = false;
    GameClass::isquitAtOnce = false;
    m_BulletinTexts.clear();
    isinitHall();
}

void HallPanelController_Phone::isinitHall()
{
    m_View.SetLabel(IHallView::Label::UserID, UserInfo::str_UserID());
    if (ServerInfo::isOpen360Web_Addiction())
    {
        ServerInfo::isOpen360Web_Addiction() = false;
        JsonEvent::SendJsonMsg(MsgID::OnlineTime);
    }
    JsonEvent::SendJsonMsg(MsgID::Points);
    JsonEvent::SendJsonMsg(MsgID::LevelAndExperience);
    if (HallClass::isOpenSignInPanel)
        JsonEvent::SendJsonMsg(MsgID::HallConfiguration);
    JsonEvent::SendJsonMsg(MsgID::SignInPrizes);
    JsonEvent::SendJsonMsg(MsgID::SignInState);
    JsonEvent::SendJsonMsg(MsgID::VipState);
    ClubClass::isFirstSendClubMsg = true;
    JsonEvent::SendJsonMsg(MsgID::GuildInfo);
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
    JsonEvent::SendJsonMsg(MsgID::Activities);
    JsonEvent::SendJsonMsg(MsgID::BulletinList);
    if (HallClass::isOpenSignInPanel)
    {
        SendWithSerial(MsgID::PropsCatalogue);
        JsonEvent::SendJsonMsg(MsgID::PropCounts);
        HallClass::isOpenSignInPanel = false;
        UserInfo::isAnonymous() = false;
    }
    m_ArenaCountAt = m_Clock + kArenaCountDelay;
}

void HallPanelController_Phone::RequestTip(const std::string& code, bool resetTime, bool showPanel)
{
    // The signed-in-elsewhere notice stays until it is answered.
    if (m_SignedInElsewhere)
        return;
    m_ErrorCause = code;
    hallClass.isshowTip = true;
    if (resetTime)
        hallClass.f_publicTime = 0;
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
    DispatchByMsgID(*this, kHandlers, mainId, fields);
}

void HallPanelController_Phone::OnPropsCatalogue(const std::vector<std::string>& fields)
{
    // The props catalogue builds the shop's rows once per login.
    PropsPanelBehaviour::OnPropsCatalogue(fields);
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
    GameClass::int_level = LobbyText::ParseNumber<int32_t>(fields[4]).value_or(0);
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
        RequestTip("13", false, true);
        JsonEvent::SendJsonMsg(MsgID::Points);
        JsonEvent::SendJsonMsg(MsgID::SignInState);
    }
    else if (fields[2] == "4")
        RequestTip("14", false, true);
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
    if (ShopTables::ReadOwnProps(fields))
        gameClass.isUpdatePropsAmount = true;
}

void HallPanelController_Phone::OnPropsPurchase(const std::vector<std::string>& fields)
{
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
    JsonEvent::SendJsonMsg(MsgID::PropCounts);
    JsonEvent::SendJsonMsg(MsgID::Points);
    gameClass.isShowPropsTips = true;
}

void HallPanelController_Phone::OnVipState(const std::vector<std::string>& fields)
{
    if (ShopTables::ReadVipStatus(fields))
        hallClass.isShowVIPLogo = true;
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
    if (!m_BulletinTexts.emplace(fields[2], fields[3]).second)
        return; // fetched before: nothing changes
    TaskClass::str_InputBulletinID = fields[2];
    TaskClass::isShowBulletinInfo = true;
}

void HallPanelController_Phone::OnNewbieGuideEnd(const std::vector<std::string>&)
{
    JsonEvent::SendJsonMsg(MsgID::Points);
}

void HallPanelController_Phone::OnGuestUpgrade(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    RequestTip("5" + fields[2], true, true);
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
               true, true);
}

void HallPanelController_Phone::OnStoneEntry(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    if (fields[2] == "0")
        hallClass.isloadStone = true;
    else if (fields[2] == "1")
        RequestTip("12", true, true);
}

void HallPanelController_Phone::OnLoggedInElsewhere(const std::vector<std::string>&)
{
    // Its own confirm leaves for the login, whatever tip showed before; a payment error it
    // replaces is no longer the open tip.
    PayState::isPayError() = false;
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
        GameClass::int_level = LobbyText::ParseNumber<int32_t>(fields[6]).value_or(0);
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
    for (const auto& [code, tip] : kReceiptTips)
        if (result == code)
            m_ErrorCause = tip;
    if (result == "0")
    {
        if (fields.size() <= 3)
            return;
        m_ActivityId = fields[3];
        m_ErrorCause = "40";
        if (fields.size() <= 4)
            return;
        JsonEvent::SendJsonMsg(fields[4] == "-4" ? MsgID::VipState : MsgID::Points);
        if (fields.size() <= 5)
            return;
        if (fields[5] != "-1")
        {
            m_ActivityRedPacket = fields[5];
            m_ErrorCause = "45";
        }
    }
    RequestTip(m_ErrorCause, false, true);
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
    LogString("HallPanelController:401 " + text);
    const DiceReply reply = ReadDiceReply(text);
    switch (reply.kind)
    {
    case DiceReply::Kind::Entered:
    case DiceReply::Kind::Relinked:
        LoadScene("DiceGame");
        return;
    case DiceReply::Kind::EntryRefused:
        RequestTip(reply.reason == "1009" ? "12" : "37", true, true);
        return;
    case DiceReply::Kind::None:
        return;
    }
}

void HallPanelController_Phone::OnBtn_DiceClick()
{
    JsonEvent::getInstance().SendJsonMsg("id", UserInfo::str_UserID(), MsgID::DiceEntry);
}

void HallPanelController_Phone::OnAdminMessage(const std::string& message)
{
    LogString("adminMessage:" + message);
    if (message.empty() || message == "player invaild")
        return;
    m_AdminMessage = message;
    RequestTip("7", true, false);
}

void HallPanelController_Phone::ShowPayError(const std::string& text)
{
    ShowTimedTip(text, kPayErrorSeconds);
}

void HallPanelController_Phone::ShowTimedTip(const std::string& text, float seconds)
{
    if (m_SignedInElsewhere)
        return;
    m_View.ShowTipsPanel(text, false);
    m_CloseTipsAt = m_Clock + seconds;
}

void HallPanelController_Phone::ShowNotice(const std::string& text)
{
    if (m_SignedInElsewhere)
        return;
    // The tip in progress and a timed close would rewrite or hide the notice.
    hallClass.isshowTip = false;
    hallClass.f_publicTime = 0;
    m_CloseTipsAt = -1;
    m_View.ShowTipsPanel(text, true);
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

void HallPanelController_Phone::OnReceiveActivityClick(const std::string& activityId)
{
    JsonEvent::getInstance().SendJsonMsg("KEY", activityId, MsgID::ActivityReceipt);
}

void HallPanelController_Phone::OnBulletinClick(const std::string& bulletinId)
{
    if (m_BulletinTexts.count(bulletinId) == 0)
    {
        JsonEvent::getInstance().SendJsonMsg("KEY", bulletinId, MsgID::BulletinText);
        return;
    }
    TaskClass::str_InputBulletinID = bulletinId;
    TaskClass::isShowBulletinInfo = true;
}

void HallPanelController_Phone::EndActivityTip(const std::string& code)
{
    if (code != "40" && code != "45")
        return;
    m_View.MarkActivityReceived(m_ActivityId);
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
    m_LevelExpStepAt = arrived ? -1 : m_Clock + kLevelExpStepSeconds;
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
            text = "您的等级需达到  [000000]" +
                   (HallClass::str_Hall_IntLevel.empty() ? std::string() : HallClass::str_Hall_IntLevel[0]) +
                   "级[-]  才能进入石头剪刀布！";
        else if (code == "45")
        {
            text = "您成功抢得" + m_ActivityRedPacket + "点数的红包！";
            m_View.SetRedPacketEmitting(true);
        }
        if (code == "2" || code == "3")
            m_View.RaiseTipsPanel();
        m_View.ShowTipsPanel(text, tip.sure);
    }
    hallClass.f_publicTime += deltaTime;
    if (!(hallClass.f_publicTime > tip.limit) && tip.limit > 0)
        return;
    switch (tip.end)
    {
    case TipEnd::Loading:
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
    if (code == "30")
    {
        JsonEvent::SendJsonMsg(MsgID::Points);
        JsonEvent::SendJsonMsg(MsgID::VipState);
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
        if (!HallClass::str_ArenaCount.empty() && HallClass::str_ArenaCount != "0")
            m_View.ShowArenaCount(HallClass::str_ArenaCount);
    }
    if (m_LevelExpStepAt >= 0 && m_Clock >= m_LevelExpStepAt)
        ChangeLevelExp();
    if (m_CloseTipsAt >= 0 && m_Clock >= m_CloseTipsAt)
    {
        m_CloseTipsAt = -1;
        m_View.HideTipsPanel();
    }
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
        const auto text = m_BulletinTexts.find(TaskClass::str_InputBulletinID);
        if (text != m_BulletinTexts.end())
        {
            std::string lines;
            for (char c : text->second)
                lines += c == '#' ? std::string("\n\r") : std::string(1, c);
            m_View.ShowBulletinText(text->first, lines);
        }
    }

    if (gameClass.isShowPropsTips)
    {
        gameClass.isShowPropsTips = false;
        hallClass.isshowTip = true;
        hallClass.f_publicTime = 0;
    }
    if (hallClass.isShowTipPanel)
        hallClass.isShowTipPanel = false;
    // A purchase's verification answered, or a purchase failed: their tips.
    if (PayState::isPayiOS())
    {
        PayState::isPayiOS() = false;
        // The verification's answer stays with its confirm button until it is answered.
        if (!m_SignedInElsewhere)
        {
            ShowNotice(PayState::str_PayiOSError());
            PayState::isPayError() = true;
        }
    }
    if (PayState::isShowPayTip())
    {
        PayState::isShowPayTip() = false;
        OnPayResult();
    }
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
        m_View.ShowSignInPrizes(UserInfo::str_Hall_SignIn_PrizeType(),
                                UserInfo::str_Hall_SignIn_PrizePrices(),
                                UserInfo::str_Hall_SignIn_PrizeAmount());
    }
    if (hallClass.isUpdate_MySignInInfo)
    {
        hallClass.isUpdate_MySignInInfo = false;
        m_View.ShowMySignIn(UserInfo::str_Hall_isSignIn(), UserInfo::str_Hall_SignInDays());
    }
}

// The scene a message or a button asked for.
void HallPanelController_Phone::LoadRequestedScene()
{
    if (hallClass.ischange)
    {
        hallClass.ischange = false;
        if (hallClass.int_planeID == 2)
            LoadScene("4_VUZA");
        else if (hallClass.int_planeID == 1)
            LoadScene("3_TAVO");
    }
    if (hallClass.isloadStone)
    {
        hallClass.isloadStone = false;
        LoadScene("5_Stone");
    }
    if (hallClass.isloadFive)
    {
        hallClass.isloadFive = false;
        LoadScene("6_VURU");
    }
}

void HallPanelController_Phone::OnBtn_StartClick()
{
    RequestTip("4", true, false);
    JsonEvent::SendJsonMsg(MsgID::MainGameEntry);
}

void HallPanelController_Phone::OnBtn_FiveClick()
{
    JsonEvent::SendJsonMsg(MsgID::FiveSuitEntry);
}

void HallPanelController_Phone::OnBtn_StoneClick()
{
    JsonEvent::SendJsonMsg(MsgID::StoneEntry);
}

void HallPanelController_Phone::OnBtn_ClubClick()
{
    JsonEvent::SendJsonMsg(MsgID::GuildInfo);
}

void HallPanelController_Phone::OnBtn_ReceiveHallClick()
{
    JsonEvent::SendJsonMsg(MsgID::SignIn);
}

void HallPanelController_Phone::OnBtn_TipsSureClick()
{
    static const char* const kClosingTips[] = {"30", "31", "32", "33", "34", "14"};
    if (m_SignedInElsewhere)
    {
        LoginClass::isclearEdit() = true;
        LoadScene("1_Login");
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
    LoginClass::isclearEdit() = true;
    LoadScene("1_Login");
}

void HallPanelController_Phone::TestConnection()
{
    RequestTip("3", true, false);
}

void HallPanelController_Phone::OnLostConnection(const std::string& sceneName)
{
    if (sceneName == "2_Hall" && hallpanelcontroller() != nullptr)
        hallpanelcontroller()->TestConnection();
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
    LogString("GlobalClass.PayInfo.str_Pay_errorCause:" + cause + "____str_errorCause:" + code);
    RequestTip(code, true, false);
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
    JsonEvent::SendJsonMsg(MsgID::Logout);
    if (m_Services.closeConnection)
        m_Services.closeConnection();
    LoginClass::isclearEdit() = true;
    Bank::BankCode.reset();
}
