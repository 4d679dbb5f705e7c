#include "game/Stone/StoneController.h"
#include "game/Stone/StoneFields.h"

#include "base/Utilities/StateField.h"
#include "game/Client/ListRows.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/ComClass.h"
#include "game/Net/FigureText.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/LabelText.h"
#include "game/Stone/StoneState.h"

#include <optional>

namespace
{
// Field `index` of a record, empty where the record is shorter.
const std::string& StoneField(const ArenaRecord& record, size_t index)
{
    static const std::string kNone;
    return index < record.size() ? record[index] : kNone;
}

// The hall's arena setting `index`, empty when the hall has not sent it.
std::string HallArenaSetting(size_t index)
{
    return index < HallClass::str_Hall_IntLevel.size() ? HallClass::str_Hall_IntLevel[index] : std::string();
}

// The ticker's labels run along the loudspeaker panel, one unit a frame from x 200 (the view
// keeps them at y 200).
constexpr int32_t kTickerStartX = 200;

constexpr float kRefreshLockSeconds = 0.5f;
constexpr float kWrongPasswordSeconds = 1.5f;
constexpr const char* kLineBreak = "\n\r";
// The tip of a leaving given up for want of a reply; no code the server sends.
constexpr const char* kNoReplyTipCode = "no-reply";
} // namespace

StoneController_Phone::StoneController_Phone(IStoneView& view, StoneServices services)
    : m_View(view), m_Services(std::move(services))
{
}

StoneController_Phone::~StoneController_Phone()
{
    Response::RemoveHandler(ResponseHandler::StoneController_Phone, this);
    if (StoneFields* fields = GetStoneFields(); fields != nullptr && fields->stonecontroller == this)
    {
        fields->stonecontroller = nullptr;
        if (ListRowHooks* hooks = ListRows::Hooks())
            hooks->destroyArenaButtons = nullptr;
    }
}

ZEMRA_STATE_FIELD(StoneController_Phone, stonecontroller, GetStoneFields())

void StoneController_Phone::Awake()
{
    stonecontroller() = this;
    Response::SetHandler(ResponseHandler::StoneController_Phone, this);
    if (ListRowHooks* hooks = ListRows::Hooks())
        hooks->destroyArenaButtons = [this] { m_View.ClearChallengeButtons(); };
    // Every panel but the list starts hidden, as does the tip box.
    for (int32_t panel = 0; panel < 8; ++panel)
        SetPanel(panel, panel == 2);
    m_View.HideTip();
}

void StoneController_Phone::Start()
{
    if (m_Services.startLevel)
        m_Services.startLevel("Stone_Phone");
    stoneClass.isshowTip = false;
    stoneClass.isshowArenaList = false;
    stoneClass.isLoginArenaWrong = false;
    StoneClass::ischangePanel = false;
    GameClass::isquitAtOnce = false;
    stoneClass.f_publicTime = 0;
    StoneClass::int_GestureChoice = -1;
    StoneClass::int_currentPage = 0;
    StoneClass::int_totalPage = 1;
    StoneClass::str_loginID.clear();
    StoneClass::str_loginPW.clear();
    m_PasswordArena.clear();
    m_ErrorCause = "-1";
    m_View.ShowLoudSpeakerBg(false);
    getsture_ArenaChoice();
    (void)JsonEvent::SendJsonMsg(MsgID::Points);
    RefreshList();
    m_View.SetStake(HallArenaSetting(2));
}

void StoneController_Phone::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    const std::string text = dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string();
    // Any reply to the arena request out frees its buttons, a malformed one too.
    m_ReplyAwaited = m_ArenaAsked == ToMsgID(dataObj.MainID);
    if (m_ReplyAwaited)
        m_ArenaAsked.reset();
    if (ToMsgID(dataObj.MainID) == MsgID::StoneExit)
        m_ExitAsked = false;
    if (text.find('%') != std::string::npos)
        Handle(ToMsgID(dataObj.MainID), SplitStoneFields(text, '%'));
    // A password pressed while a given-up prompt's was on its way, now that its answer has come.
    if (m_PasswordHeldBack && !m_ArenaAsked)
    {
        m_PasswordHeldBack = false;
        if (StillOnPanel(3, "a password held back for an earlier one's answer"))
            OnBtn_Sure_ArenaPasswordClick();
    }
}

void StoneController_Phone::Handle(MsgID mainId, const std::vector<std::string>& fields)
{
    using Self = StoneController_Phone;
    static constexpr MsgHandler<Self> kHandlers[] = {
        {MsgID::StoneExit, &Self::OnStoneExit},
        {MsgID::ArenaCreate, &Self::OnArenaCreate},
        {MsgID::ArenaPassword, &Self::OnArenaPassword},
        {MsgID::ArenaChallenge, &Self::OnArenaChallenge},
        {MsgID::ArenaList, &Self::OnArenaList},
        {MsgID::MyArenas, &Self::OnMyArenas},
        {MsgID::Points, &Self::OnPoints},
        {MsgID::LoudSpeakerBroadcast, &Self::OnLoudSpeakerBroadcast},
        {MsgID::LoggedInElsewhere, &Self::OnLoggedInElsewhere},
    };
    (void)DispatchByMsgID(*this, kHandlers, mainId, fields);
}

std::array<std::string, 3> StoneController_Phone::CreatePanelSettings()
{
    return {HallArenaSetting(2), HallArenaSetting(3),
            "普通用户为 [FF0000]" + HallArenaSetting(6) + "%[-] ,VIP用户为 [FF0000]" + HallArenaSetting(7) +
                "%[-]"};
}

int32_t StoneController_Phone::PageCount(size_t records)
{
    return records == 0 ? 1 : static_cast<int32_t>((records + kPageSize - 1) / kPageSize);
}

std::pair<std::string, float> StoneController_Phone::TipText(const std::string& code)
{
    if (code == "0")
        return {"擂台名不能为空", 2.0f};
    if (code == "1")
        return {"擂 台 名 已 存 在", 2.0f};
    if (code == "2")
        return {"您已断线，请重新登录", 0.0f};
    if (code == "3")
        return {"擂台点数不够最低标准", 2.0f};
    if (code == "4")
        return {"密码超过有限长度", 2.0f};
    if (code == "5")
        return {" 请 选 择 手 势 ", 2.0f};
    if (code == "6")
        return {"两次输入的密码不同", 2.0f};
    if (code == "7")
        return {"  擂 台 已 过 期  ", 2.0f};
    if (code == "8")
        return {"游戏点数少于[FFFF00]" + HallArenaSetting(2) + "[-]擂台点数", 2.0f};
    if (code == "9")
        return {"不能挑战自己的擂台", 2.0f};
    if (code == "10")
        return {"擂台名含有特殊字符", 2.0f};
    if (code == "11")
        return {"等级需达到[FFFF00]" + HallArenaSetting(0) + "级[-]才能摆擂台," + kLineBreak +
                    "或者成为VIP突破等级限制!",
                3.0f};
    if (code == "12")
        return {std::string("个人资产须保留") + kLineBreak + "[FFFF00]" + HallArenaSetting(3) + "[-]保障点数",
                2.0f};
    if (code == "13")
        return {std::string("非VIP用户不能") + kLineBreak + "摆有密码的擂台", 3.0f};
    if (code == "14")
        return {"等级需达到[FFFF00]" + HallArenaSetting(0) + "级[-]才能挑战擂台," + kLineBreak +
                    "或者成为VIP突破等级限制!",
                3.0f};
    if (code == "15")
        return {std::string("非VIP用户不能") + kLineBreak + "挑战有密码的擂台", 3.0f};
    if (code == "20")
        return {"密码不能少于4位", 2.0f};
    if (code == "1001")
        return {"请先加入公会", 2.0f};
    if (code == kNoReplyTipCode)
        return {kNoReplyText, float(kNoReplyTipSeconds)};
    // A code the game does not know closes as the others do: kept on, its box would cover the
    // panel's middle (the gestures, the stake) for the rest of the visit, and hold back the
    // result of every challenge made meanwhile.
    return {"未知错误！", 2.0f};
}

void StoneController_Phone::RaiseTip(const std::string& code)
{
    m_ErrorCause = code;
    stoneClass.isshowTip = true;
}

void StoneController_Phone::TestConnection()
{
    RaiseTip("2");
    stoneClass.f_publicTime = 0;
}

void StoneController_Phone::Update(float deltaTime)
{
    stoneClass.issetCurrentTotalScore = false;
    m_FrameClock += double(deltaTime);
    if (m_ExitWait.GiveUp(m_ExitAsked, m_FrameClock))
    {
        WarningString("StoneController_Phone: the leaving got no reply; it can be asked again");
        RaiseTip(kNoReplyTipCode);
        stoneClass.f_publicTime = 0;
    }
    // In every frame while the connection is lost: the notice is raised again each time, so it
    // stays above any window opened after it until it is confirmed.
    if (m_Services.connected && !m_Services.connected())
        TestConnection();
    // The ticker steps before the feed: a ticker the feed starts moves from the next frame on.
    LoudSpeaker_Stone(deltaTime);
    FeedTicker();
    if (stoneClass.isshowArenaList)
    {
        stoneClass.isshowArenaList = false;
        StoneClass::int_panelID = 2;
        StoneClass::ischangePanel = true;
    }
    if (StoneClass::ischangePanel)
        ChangePanel();
    StepTip(deltaTime);
    if (m_RefreshLock > 0)
    {
        m_RefreshLock -= deltaTime;
        if (m_RefreshLock <= 0)
        {
            m_RefreshLock = 0;
            m_View.SetRefreshEnabled(true);
        }
    }
}

void StoneController_Phone::StepTip(float deltaTime)
{
    if (m_SignedInElsewhere)
        return;
    if (stoneClass.isshowTip)
    {
        const auto [text, closeAfter] = TipText(m_ErrorCause);
        if (m_ErrorCause == "2")
            m_View.RaiseTip();
        m_View.ShowTip(text, m_ErrorCause == "2");
        stoneClass.f_publicTime += deltaTime;
        if (m_ErrorCause == "2")
        {
            // The box and its confirm button stay until the player confirms.
            if (stoneClass.f_publicTime > 3.0f)
            {
                stoneClass.isshowTip = false;
                stoneClass.f_publicTime = 0;
            }
        }
        else if (closeAfter > 0 && stoneClass.f_publicTime > closeAfter)
        {
            m_View.HideTip();
            stoneClass.isshowTip = false;
            stoneClass.f_publicTime = 0;
        }
    }
    if (stoneClass.isLoginArenaWrong)
    {
        m_View.ShowTip("密码错误！", false);
        stoneClass.f_publicTime += deltaTime;
        if (stoneClass.f_publicTime > kWrongPasswordSeconds)
        {
            m_View.HideTip();
            stoneClass.isshowTip = false;
            stoneClass.isLoginArenaWrong = false;
            stoneClass.f_publicTime = 0;
        }
    }
}

void StoneController_Phone::FeedTicker()
{
    if (LoudSpeakerList_StrStone.empty())
        return;
    const LoudSpeakerText& next = LoudSpeakerList_StrStone.front();
    const std::string markup = LabelText::Coloured(next.colour, next.text);
    LoudSpeakerList_Stone.push_back({m_View.CreateTickerLabel(markup, next.IsVip()), next.type});
    LoudSpeakerList_StrStone.erase(LoudSpeakerList_StrStone.begin());
    m_View.ShowLoudSpeakerBg(true);
    if (LoudSpeakerList_Stone.size() == 1)
    {
        stoneClass.f_LoudSpeakerTime = 0;
        m_TickerRunning = true;
    }
}

void StoneController_Phone::LoudSpeaker_Stone(float deltaTime)
{
    if (!m_TickerRunning || LoudSpeakerList_Stone.empty())
    {
        m_TickerRunning = false;
        return;
    }
    int32_t& passes = stoneClass.int_LoudSpeakerTime;
    int32_t& x = stoneClass.int_LoudSpeaker_x;
    if (stoneClass.f_LoudSpeakerTime == 0)
    {
        // Type "3" texts run twice, the others once.
        const std::string& type = LoudSpeakerList_Stone.front().type;
        if (type == "0" || type == "1" || type == "2")
            passes = 2;
        else if (type == "3")
            passes = 1;
        x = kTickerStartX;
        m_View.PlaceTickerLabel(x);
    }
    stoneClass.f_LoudSpeakerTime += deltaTime;
    x -= 1;
    m_View.PlaceTickerLabel(x);
    const int32_t width = LoudSpeakerList_Stone.front().width;
    if (x < -210 - width && passes <= 1)
    {
        passes += 1;
        x = kTickerStartX;
    }
    if (x < -260 - width)
    {
        m_View.DestroyTickerLabel();
        LoudSpeakerList_Stone.erase(LoudSpeakerList_Stone.begin());
        if (LoudSpeakerList_Stone.empty())
            m_View.ShowLoudSpeakerBg(false);
        stoneClass.f_LoudSpeakerTime = 0;
    }
    // A waiting label stands at its start until the one before it has gone.
    m_TickerRunning = !LoudSpeakerList_Stone.empty();
}

void StoneController_Phone::SetPanel(int32_t panel, bool shown)
{
    m_Shown.at(static_cast<size_t>(panel)) = shown;
    m_View.ShowPanel(panel, shown);
}

void StoneController_Phone::HideAllPanels()
{
    for (int32_t panel = 0; panel < 8; ++panel)
        SetPanel(panel, false);
}

const ArenaRecord* StoneController_Phone::ChosenArena() const
{
    const int32_t index = StoneClass::int_listindex;
    if (index < 0 || static_cast<size_t>(index) >= StoneClass::str_listData.size())
        return nullptr;
    return &StoneClass::str_listData[static_cast<size_t>(index)];
}

void StoneController_Phone::ChangePanel()
{
    const int32_t panel = StoneClass::int_panelID;
    if (!(panel == 2 && m_Shown[2]))
        HideAllPanels();
    StoneClass::ischangePanel = false;
    switch (panel)
    {
    case 0:
        m_View.ClearChallengeButtons();
        m_View.ClearListPage();
        SetPanel(0, true);
        getsture_ArenaChoice();
        return;
    case 1:
        SetPanel(1, true);
        return;
    case 2:
        m_View.ClearChallengeButtons();
        m_View.ClearListPage();
        SetPanel(2, true);
        // With no arenas: no rows, one page.
        DrawListPage();
        return;
    case 3:
        SetPanel(3, true);
        // The prompt starts empty, as the password it stands for does: what was typed for an
        // arena given up is not offered again.
        StoneClass::str_loginPW.clear();
        m_View.SetChallengePassword("");
        m_PasswordArena.clear();
        m_PasswordHeldBack = false;
        return;
    case 4:
        getsture_ChallengeChoice();
        SetPanel(4, true);
        if (const ArenaRecord* arena = ChosenArena())
            m_View.ShowChallenge(*arena);
        return;
    case 5:
    case 6:
        SetPanel(panel, true);
        ShowResultPanel(panel);
        return;
    case 7:
    {
        SetPanel(7, true);
        std::vector<ArenaRecord> arenas;
        std::vector<ArenaGestures> gestures;
        for (const std::string& record : StoneClass::str_MyArenaData)
        {
            arenas.push_back(SplitStoneFields(record, ','));
            gestures.push_back(MyArenaGestures(arenas.back()));
        }
        m_View.ShowMyArenas(arenas, gestures);
        return;
    }
    default:
        return;
    }
}

std::string StoneController_Phone::ResultPoints(const std::string& result, const std::string& stake,
                                                const std::string& fee)
{
    if (result == "0")
        return stake;
    if (result != "1")
        return {};
    const std::optional<int64_t> points = ParseStoneNumber(stake);
    const std::optional<int64_t> charged = ParseStoneNumber(fee);
    // A stake or fee that is no number shows no winnings rather than a made-up one.
    if (!points || !charged)
        return {};
    return FigureText::Difference(*points, *charged);
}

std::string StoneController_Phone::GestureSpriteName(const std::string& code, int32_t form)
{
    const char* const names[3] = {"st_0", "jd_0", "b_0"};
    for (int32_t i = 0; i < 3; ++i)
        if (code == std::to_string(i))
            return names[i] + std::to_string(form);
    return {};
}

namespace
{
// A gesture picture in `form`; a code that is no gesture keeps the picture and, unless
// `greyAnyway`, its colour too, or with `hideUnknown` hides it.
GestureSprite StoneGesture(const std::string& code, int32_t form, bool grey, bool greyAnyway = false,
                           bool hideUnknown = false)
{
    GestureSprite look;
    look.sprite = StoneController_Phone::GestureSpriteName(code, form);
    if (look.sprite.empty())
    {
        look.grey = greyAnyway;
        look.hidden = hideUnknown;
        return look;
    }
    look.grey = grey;
    return look;
}
} // namespace

ArenaGestures StoneController_Phone::ListRowGestures(const ArenaRecord& record)
{
    ArenaGestures gestures;
    const std::string& challenger = StoneField(record, 6);
    // An arena nobody challenged shows the row's pictures as the template has them.
    gestures.shown = challenger != "-1";
    if (!gestures.shown)
        return gestures;
    const std::string& result = StoneField(record, 7);
    const std::string& owner = StoneField(record, 8);
    if (result == "1")
    {
        gestures.owner = StoneGesture(owner, 2, true);
        gestures.challenger = StoneGesture(challenger, 1, false);
    }
    else if (result == "0")
    {
        gestures.owner = StoneGesture(owner, 1, false);
        gestures.challenger = StoneGesture(challenger, 2, true);
    }
    else if (result == "2")
    {
        // A draw: both played the challenger's gesture.
        gestures.owner = StoneGesture(challenger, 2, true, true);
        gestures.challenger = StoneGesture(challenger, 2, true, true);
    }
    return gestures;
}

ArenaGestures StoneController_Phone::MyArenaGestures(const ArenaRecord& record)
{
    ArenaGestures gestures;
    gestures.shown = true;
    const std::string& result = StoneField(record, 4);
    const std::string& mine = StoneField(record, 2);
    const std::string& challenger = StoneField(record, 3);
    if (result == "0")
    {
        gestures.owner = StoneGesture(mine, 1, false, false, true);
        gestures.challenger = StoneGesture(challenger, 2, true, false, true);
    }
    else if (result == "1")
    {
        gestures.owner = StoneGesture(mine, 2, true, false, true);
        gestures.challenger = StoneGesture(challenger, 1, false, false, true);
    }
    else if (result == "2")
    {
        gestures.owner = StoneGesture(mine, 2, true, true);
        gestures.challenger = StoneGesture(challenger, 2, true, true);
    }
    else if (result == "3" || result == "-1")
        gestures.owner = StoneGesture(mine, 2, false);
    return gestures;
}

void StoneController_Phone::ShowResultPanel(int32_t panel)
{
    const ArenaRecord* arena = ChosenArena();
    if (!arena)
        return;
    ArenaResultScreen screen;
    screen.name = StoneField(*arena, 1);
    screen.owner = StoneField(*arena, 2);
    screen.stake = StoneField(*arena, 3);
    screen.time = StoneField(*arena, 9);
    std::string stake;
    std::string fee;
    std::string ownerGesture;
    std::string challengerGesture;
    if (panel == 5)
    {
        // The player's own challenge, from the last reply 308.
        screen.challenger = UserInfo::str_UserNickname();
        screen.result = StoneClass::str_betResult;
        stake = StoneClass::str_betScore;
        fee = StoneClass::str_Fee;
        ownerGesture = StoneClass::str_ArenaGesture;
        challengerGesture = StoneClass::str_ChallengeGesture;
    }
    else
    {
        screen.challenger = StoneField(*arena, 5);
        screen.result = StoneField(*arena, 7);
        stake = screen.stake;
        fee = StoneField(*arena, 10);
        ownerGesture = StoneField(*arena, 8);
        challengerGesture = StoneField(*arena, 6);
    }
    screen.points = ResultPoints(screen.result, stake, fee);
    screen.fee = "系统收取胜方" + fee + "点数手续费";
    screen.gestures.shown = true;
    // The result panels stay in the scene from one result to the next: a code that is no
    // gesture hides its picture rather than show the last result's as this one's.
    screen.gestures.owner = StoneGesture(ownerGesture, 1, false, false, true);
    screen.gestures.challenger = StoneGesture(challengerGesture, 1, false, false, true);
    // Nobody challenged the finished arena.
    if (panel == 6 && challengerGesture == "null")
        screen.gestures.challenger = GestureSprite{"null", false, false};
    m_View.ShowResult(panel, screen);
}

void StoneController_Phone::DrawListPage()
{
    const size_t first = static_cast<size_t>(std::max(StoneClass::int_currentPage, 0)) * kPageSize;
    const SceneState::Rows& list = StoneClass::str_listData;
    for (size_t i = first; i < list.size() && i < first + kPageSize; ++i)
        m_View.AddListRow(static_cast<int32_t>(i - first), list[i], ListRowGestures(list[i]));
    StoneClass::int_totalPage = PageCount(list.size());
    CreateCurrentPageButton();
    PageLabelsAndButtons();
}

// A challenge button on each row of the page whose arena is still open.
void StoneController_Phone::CreateCurrentPageButton()
{
    const size_t first = static_cast<size_t>(std::max(StoneClass::int_currentPage, 0)) * kPageSize;
    const SceneState::Rows& list = StoneClass::str_listData;
    for (size_t i = first; i < list.size() && i < first + kPageSize; ++i)
    {
        if (StoneField(list[i], 7) == "-1")
            m_View.AddChallengeButton(static_cast<int32_t>(i - first));
    }
}

void StoneController_Phone::GoToPage(int32_t page)
{
    StoneClass::int_currentPage = page;
    m_View.ClearChallengeButtons();
    StoneClass::int_panelID = 2;
    StoneClass::ischangePanel = true;
}

void StoneController_Phone::PageLabelsAndButtons()
{
    m_View.SetPageLabels(std::to_string(StoneClass::int_totalPage),
                         std::to_string(StoneClass::int_currentPage + 1));
    ButtonColorControl();
}

void StoneController_Phone::ButtonColorControl()
{
    m_View.SetPageButtons(StoneClass::int_currentPage + 1 != 1,
                          StoneClass::int_currentPage + 1 != StoneClass::int_totalPage);
}

void StoneController_Phone::getsture_ArenaChoice()
{
    // The create panel's own toggles decide: with none of them on, the gesture of a challenge
    // made before must not become the new arena's hidden gesture, so "choose a gesture" is asked.
    const int32_t gesture = m_View.ArenaGestureToggle();
    StoneClass::int_GestureChoice = gesture >= 0 && gesture <= 2 ? gesture : -1;
}

void StoneController_Phone::getsture_ChallengeChoice()
{
    const int32_t gesture = m_View.ChallengeGestureToggle();
    if (gesture >= 0 && gesture <= 2)
        StoneClass::int_GestureChoice = gesture;
}

void StoneController_Phone::RefreshList()
{
    StoneClass::int_currentPage = 0;
    HideAllPanels();
    SetPanel(2, true);
    m_OwnListsOut = 0;
    ToggleChallengeButton();
}

void StoneController_Phone::ToggleChallengeButton()
{
    // A refresh during the lock-out restarts it: one lock, one request at a time.
    m_View.SetRefreshEnabled(false);
    (void)JsonEvent::SendJsonMsg(MsgID::ArenaList);
    ++m_ListsOut;
    m_RefreshLock = kRefreshLockSeconds;
}

void StoneController_Phone::LoadScene(const std::string& name)
{
    // A leave granted after the signed-in-elsewhere notice would take it away with the game.
    if (m_SignedInElsewhere && name != "1_Login")
        return;
    if (m_Services.loadScene)
        m_Services.loadScene(name);
}
