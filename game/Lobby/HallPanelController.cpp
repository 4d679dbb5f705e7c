#include "game/Lobby/HallPanelController.h"

#include "game/Lobby/LobbyRecords.h"
#include "game/Lobby/PayResults.h"
#include "game/Lobby/ShopPanel.h"
#include "game/Net/ComClass.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

HallPanelController_Phone* HallPanelController_Phone::hallpanelcontroller = nullptr;

namespace
{
// The second batch of entry requests waits this long after the first.
constexpr float kSignVipInfoDelay = 0.5f;
// One step of the experience bar every this many seconds; a step is a tenth of the target.
constexpr float kLevelExpStepSeconds = 0.05f;

// `text` split on `separator` with empty pieces removed.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// A whole decimal number; none for anything else.
template <typename T> std::optional<T> ParseHallNumber(const std::string& text)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

float HallFloatOrNaN(const std::string& text)
{
    return ParseHallNumber<float>(text).value_or(std::nanf(""));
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

void SendWithSerial(int32_t mainId)
{
    JsonEvent::getInstance().SendJsonMsg("key", GameInfoForConfig::UniqueSerial.value_or(""), mainId);
}
} // namespace

HallPanelController_Phone::HallPanelController_Phone(IHallView& view, HallServices services)
    : m_View(view), m_Services(std::move(services))
{
}

HallPanelController_Phone::~HallPanelController_Phone()
{
    Response::RemoveHandler(ResponseHandler::HallPanelController_Phone, this);
    if (hallpanelcontroller == this)
        hallpanelcontroller = nullptr;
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
    hallpanelcontroller = this;
    Response::SetHandler(ResponseHandler::HallPanelController_Phone, this);
}

void HallPanelController_Phone::Start()
{
    if (ServerInfo::isMaintain)
        m_View.ShowTipsPanel("电脑端已限制登录！\n\r请联系客服或使用手机端登录！", false);
    m_View.SetLabel(IHallView::Label::UserAccount, UserInfo::str_UserNickname);
    SearchClass::str_dragonOption = SceneState::Texts(5);
    hallClass.ischange = false;
    hallClass.isshowTip = false;
    hallClass.isloadStone = false;
    GameClass::isquitAtOnce = false;
    isinitHall();
}

void HallPanelController_Phone::isinitHall()
{
    m_View.SetLabel(IHallView::Label::UserID, UserInfo::str_UserID);
    if (ServerInfo::isOpen360Web_Addiction)
    {
        ServerInfo::isOpen360Web_Addiction = false;
        JsonEvent::SendJsonMsg(162);
    }
    JsonEvent::SendJsonMsg(113);
    JsonEvent::SendJsonMsg(128);
    if (HallClass::isOpenSignInPanel)
        JsonEvent::SendJsonMsg(174);
    JsonEvent::SendJsonMsg(125);
    JsonEvent::SendJsonMsg(126);
    JsonEvent::SendJsonMsg(158);
    ClubClass::isFirstSendClubMsg = true;
    JsonEvent::SendJsonMsg(1001);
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
    SendWithSerial(160);
    JsonEvent::SendJsonMsg(176);
    JsonEvent::SendJsonMsg(178);
    if (HallClass::isOpenSignInPanel)
    {
        SendWithSerial(150);
        JsonEvent::SendJsonMsg(151);
        HallClass::isOpenSignInPanel = false;
    }
}

void HallPanelController_Phone::RequestTip(const std::string& code, bool resetTime, bool showPanel)
{
    m_ErrorCause = code;
    hallClass.isshowTip = true;
    if (resetTime)
        hallClass.f_publicTime = 0;
    if (showPanel)
        hallClass.isShowTipPanel = true;
}

void HallPanelController_Phone::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    if (dataObj.MainID >= 1001 && dataObj.MainID <= 1015)
        return; // the guild panel's messages
    const std::string text = dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string();
    Handle(dataObj.MainID, SplitNonEmpty(text, '%'));
}

void HallPanelController_Phone::Handle(int32_t mainId, const std::vector<std::string>& fields)
{
    // Fields are read in order; a missing one ends the handling, keeping what came before.
    const auto has = [&](size_t index) { return index < fields.size(); };
    switch (mainId)
    {
    case 150:
        // The props catalogue builds the shop's rows once per login.
        PropsPanelBehaviour::OnPropsCatalogue(fields);
        return;
    case 100:
    {
        if (!has(2))
            return;
        UserInfo::str_Game_lastTotalScore = fields[2];
        if (!has(3))
            return;
        UserInfo::str_Game_lastTodayScore = fields[3];
        if (!has(4))
            return;
        GameClass::int_level = ParseHallNumber<int32_t>(fields[4]).value_or(0);
        if (!has(5))
            return;
        SceneState::Floats bricks(3);
        const std::vector<std::string> parts = SplitNonEmpty(fields[5], ',');
        for (size_t i = 0; i < bricks.size() && i < parts.size(); ++i)
            bricks[i] = ParseHallNumber<float>(parts[i]).value_or(0);
        GameClass::f_brickArray = bricks;
        if (!has(6))
            return;
        UserInfo::str_Game_lastSlotScore = fields[6];
        if (!has(7))
            return;
        gameClass.isSaved = fields[7] != "0";
        hallClass.int_planeID = 1;
        hallClass.ischange = true;
        return;
    }
    case 113:
        if (!has(2))
            return;
        LogString("收到113 处理 " + UserInfo::str_Hall_totalScore + " -> " + fields[2]);
        UserInfo::str_Hall_totalScore = fields[2];
        hallClass.issetCurrentTotalScore = true;
        return;
    case 125:
    {
        if (!has(2))
            return;
        const std::vector<std::string> days = SplitNonEmpty(fields[2], ',');
        UserInfo::str_Hall_SignIn_Group = days;
        UserInfo::str_Hall_SignIn_PrizeType.assign(days.size(), {});
        UserInfo::str_Hall_SignIn_PrizePrices.assign(days.size(), {});
        UserInfo::str_Hall_SignIn_PrizeAmount.assign(days.size(), {});
        for (size_t i = 0; i < days.size(); ++i)
        {
            const std::vector<std::string> parts = SplitNonEmpty(days[i], '#');
            if (parts.size() < 3)
                return; // a broken entry ends the list where it stands
            UserInfo::str_Hall_SignIn_PrizeType[i] = parts[0];
            UserInfo::str_Hall_SignIn_PrizePrices[i] = parts[1];
            UserInfo::str_Hall_SignIn_PrizeAmount[i] = parts[2];
        }
        hallClass.isUpdate_SystemSignInInfo = true;
        return;
    }
    case 126:
        if (!has(2))
            return;
        UserInfo::str_Hall_isSignIn = fields[2];
        if (!has(3))
            return;
        UserInfo::str_Hall_SignInDays = fields[3];
        hallClass.isUpdate_MySignInInfo = true;
        return;
    case 128:
    {
        std::string* targets[] = {&UserInfo::str_UserLevel, &UserInfo::str_MyUserExp,
                                  &UserInfo::str_LastLevelExp, &UserInfo::str_NextLevelExp};
        for (size_t i = 0; i < 4; ++i)
        {
            if (!has(2 + i))
                return;
            *targets[i] = fields[2 + i];
        }
        hallClass.isUpdate_MyLevelExp = true;
        return;
    }
    case 151:
    {
        if (fields.size() == 2)
        {
            GameClass::str_PropsAmount = {"0", "0"};
            GameClass::str_PropsId = {"0", "0"};
        }
        else
        {
            if (!has(2))
                return;
            const std::vector<std::string> entries = SplitNonEmpty(fields[2], ';');
            GameClass::str_PropsAmount.assign(entries.size(), {});
            // Two slots (loudspeaker, lucky card), more when the server lists more props.
            if (GameClass::str_PropsId.size() < std::max<size_t>(2, entries.size()))
                GameClass::str_PropsId.resize(std::max<size_t>(2, entries.size()));
            for (size_t i = 0; i < entries.size(); ++i)
            {
                const std::vector<std::string> parts = SplitNonEmpty(entries[i], ',');
                if (parts.size() < 2)
                    return;
                GameClass::str_PropsId[i] = parts[0];
                GameClass::str_PropsAmount[i] = parts[1];
            }
        }
        gameClass.isUpdatePropsAmount = true;
        return;
    }
    case 152:
    {
        if (!has(4))
            return;
        const std::string& result = fields[4];
        if (result == "0")
        {
            m_ErrorCause = "23";
            const bool inGame = !UserInfo::str_Game_currentTotalScore.empty();
            UserInfo::str_Game_lastTodayScore = inGame ? UserInfo::str_Game_currentTodayScore : "0";
            UserInfo::str_Game_lastTotalScore = inGame ? UserInfo::str_Game_currentTotalScore : "0";
        }
        else if (result == "1")
            m_ErrorCause = "24";
        else if (result == "2")
            m_ErrorCause = "25";
        else if (result == "3")
            m_ErrorCause = "36";
        JsonEvent::SendJsonMsg(151);
        JsonEvent::SendJsonMsg(113);
        gameClass.isShowPropsTips = true;
        return;
    }
    case 158:
        if (has(2) && fields[2] == "1")
        {
            TaskClass::str_VIPStatus = "1";
            if (!has(3))
                return;
            TaskClass::str_VIPDays = fields[3];
            hallClass.isShowVIPLogo = true;
        }
        else if (has(2))
            TaskClass::str_VIPStatus = "0";
        return;
    case 174:
    {
        if (!has(2))
            return;
        const std::vector<std::string> values = SplitNonEmpty(fields[2], ',');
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
        HallClass::str_BetCount = SplitNonEmpty(values[13], '#');
        if (HallClass::int_OpenBinding != 0)
            HallClass::int_OpenBinding = 1;
        return;
    }
    case 201:
    {
        if (!has(2))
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
        return;
    }
    case 301:
        if (!has(2))
            return;
        if (fields[2] == "0")
            hallClass.isloadStone = true;
        else if (fields[2] == "1")
            RequestTip("12", true, true);
        return;
    case 10002:
        m_View.ShowTipsPanel("本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。",
                             true);
        return;
    default:
        return;
    }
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
            text = "您成功抢得" + m_ActivityRedPacket + "点数的红包！";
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
    if (code == "30")
    {
        JsonEvent::SendJsonMsg(113);
        JsonEvent::SendJsonMsg(158);
    }
}

void HallPanelController_Phone::Update(float deltaTime)
{
    m_Clock += deltaTime;
    // The tip's step waits for the frame after its request.
    ShowTip(deltaTime);
    if (m_SignVipInfoAt >= 0 && m_Clock >= m_SignVipInfoAt)
    {
        m_SignVipInfoAt = -1;
        Sign_Vip_Info();
    }
    if (m_LevelExpStepAt >= 0 && m_Clock >= m_LevelExpStepAt)
        ChangeLevelExp();

    if (gameClass.isShowPropsTips)
    {
        gameClass.isShowPropsTips = false;
        hallClass.isshowTip = true;
        hallClass.f_publicTime = 0;
    }
    if (hallClass.isShowTipPanel)
        hallClass.isShowTipPanel = false;
    // A purchase's verification answered, or a purchase failed: their tips.
    if (PayState::isPayiOS)
    {
        PayState::isPayiOS = false;
        RequestTip(PayState::str_PayiOSError, true, true);
        PayState::isPayError = true;
    }
    if (PayState::isShowPayTip)
    {
        PayState::isShowPayTip = false;
        OnPayResult();
    }
    if (hallClass.isUpdate_MyLevelExp)
    {
        hallClass.isUpdate_MyLevelExp = false;
        if (!UserInfo::str_MyUserExp.empty() || !UserInfo::str_NextLevelExp.empty())
        {
            const float exp = HallFloatOrNaN(UserInfo::str_MyUserExp);
            const float last = HallFloatOrNaN(UserInfo::str_LastLevelExp);
            const float next = HallFloatOrNaN(UserInfo::str_NextLevelExp);
            f_LevelExp = (exp - last) / (next - last);
            f_LevelExp5 = f_LevelExp / 10;
            m_View.SetLabel(IHallView::Label::UserLevel, UserInfo::str_UserLevel);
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
        m_View.SetLabel(IHallView::Label::UserScore, UserInfo::str_Hall_totalScore);
    }
    if (hallClass.isUpdate_SystemSignInInfo)
    {
        hallClass.isUpdate_SystemSignInInfo = false;
        m_View.ShowSignInPrizes(UserInfo::str_Hall_SignIn_PrizeType, UserInfo::str_Hall_SignIn_PrizePrices,
                                UserInfo::str_Hall_SignIn_PrizeAmount);
    }
    if (hallClass.isUpdate_MySignInInfo)
    {
        hallClass.isUpdate_MySignInInfo = false;
        m_View.ShowMySignIn(UserInfo::str_Hall_isSignIn, UserInfo::str_Hall_SignInDays);
    }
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
    JsonEvent::SendJsonMsg(100);
}

void HallPanelController_Phone::OnBtn_FiveClick()
{
    JsonEvent::SendJsonMsg(201);
}

void HallPanelController_Phone::OnBtn_StoneClick()
{
    JsonEvent::SendJsonMsg(301);
}

void HallPanelController_Phone::OnBtn_ClubClick()
{
    JsonEvent::SendJsonMsg(1001);
}

void HallPanelController_Phone::OnBtn_TipsSureClick()
{
    static const char* const kClosingTips[] = {"30", "31", "32", "33", "34", "14"};
    if (std::find(std::begin(kClosingTips), std::end(kClosingTips), m_ErrorCause) != std::end(kClosingTips))
    {
        m_View.HideTipsPanel();
        return;
    }
    LoginClass::isclearEdit = true;
    LoadScene("1_Login");
}

void HallPanelController_Phone::TestConnection()
{
    RequestTip("3", true, false);
}

void HallPanelController_Phone::OnLostConnection(const std::string& sceneName)
{
    if (sceneName == "2_Hall" && hallpanelcontroller != nullptr)
        hallpanelcontroller->TestConnection();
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
    const std::string cause = PayInfo::str_Pay_errorCause.value_or("");
    const std::string code = PayTipCode(cause);
    LogString("GlobalClass.PayInfo.str_Pay_errorCause:" + cause + "____str_errorCause:" + code);
    RequestTip(code, true, false);
}

void HallPanelController_Phone::OnBtn_LogOutClick()
{
    GlobalClass::iLoginNum = 0;
    LogString("LogOutType==" + std::to_string(GameInfoForConfig::LogOutType));
    if (GameInfoForConfig::LogOutType >= 1)
    {
        if (m_Services.shellEvent)
            m_Services.shellEvent(4000, std::to_string(GameInfoForConfig::LogOutType));
        if (GameInfoForConfig::LogOutType == 2)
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
    JsonEvent::SendJsonMsg(10001);
    if (m_Services.closeConnection)
        m_Services.closeConnection();
    LoginClass::isclearEdit = true;
    Bank::BankCode.reset();
}
