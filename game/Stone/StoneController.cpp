#include "game/Stone/StoneController.h"
#include "game/Stone/StoneState.h"

#include "base/Utilities/StateField.h"
#include "game/Client/ListRows.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/ComClass.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"

#include "base/Utilities/Log.h"

#include <charconv>
#include <optional>

namespace
{
// `text` split on `separator`, empty pieces kept: the arena records have fixed field places.
std::vector<std::string> SplitStoneFields(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// Fields are read in order; a missing one ends the handling, keeping what came before.
bool Has(const std::vector<std::string>& fields, size_t index)
{
    return index < fields.size();
}

std::optional<int32_t> ParseStoneNumber(const std::string& text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Field `index` of a record, empty where the record is shorter.
const std::string& StoneField(const ArenaRecord& record, size_t index)
{
    static const std::string kNone;
    return index < record.size() ? record[index] : kNone;
}

std::string ReplaceCommas(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        if (c == ',')
            out += "\xEF\xBC\x8C"; // U+FF0C, the full-width comma: ',' separates the server's fields
        else
            out += c;
    }
    return out;
}

// The hall's arena setting `index`, empty when the hall has not sent it.
std::string HallArenaSetting(size_t index)
{
    return index < HallClass::str_Hall_IntLevel.size() ? HallClass::str_Hall_IntLevel[index] : std::string();
}

// Characters of UTF-8 `text`: the bytes that do not continue a sequence.
size_t CharacterCount(const std::string& text)
{
    size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The ticker's labels run along y 200 of the loudspeaker panel, one unit a frame from x 200.
constexpr int32_t kTickerStartX = 200;
constexpr float kTickerY = 200;

constexpr float kRefreshLockSeconds = 0.5f;
constexpr float kWrongPasswordSeconds = 1.5f;
constexpr const char* kLineBreak = "\n\r";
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
    JsonEvent::SendJsonMsg(MsgID::Points);
    RefreshList();
    m_View.SetStake(HallArenaSetting(2));
}

void StoneController_Phone::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    const std::string text = dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string();
    if (text.find('%') == std::string::npos)
        return;
    Handle(ToMsgID(dataObj.MainID), SplitStoneFields(text, '%'));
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
    DispatchByMsgID(*this, kHandlers, mainId, fields);
}

void StoneController_Phone::OnStoneExit(const std::vector<std::string>&)
{
    if (m_Services.finishLevel)
        m_Services.finishLevel("Stone_Phone");
    LoadScene("2_Hall");
}

void StoneController_Phone::OnArenaCreate(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    if (fields[2] == "0")
    {
        if (Has(fields, 3))
            RaiseTip(fields[3]);
        return;
    }
    StoneClass::int_panelID = 1;
    StoneClass::ischangePanel = true;
    m_ErrorCause = "-1";
}

void StoneController_Phone::OnArenaPassword(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    if (fields[2] == "0")
    {
        stoneClass.f_publicTime = 0;
        stoneClass.isLoginArenaWrong = true;
    }
    else if (fields[2] == "1")
    {
        LogString("登录擂台成功");
        StoneClass::int_panelID = 4;
        StoneClass::ischangePanel = true;
    }
}

void StoneController_Phone::OnArenaChallenge(const std::vector<std::string>& fields)
{
    if (!Has(fields, 6))
        return;
    StoneClass::str_betResult = fields[2];
    StoneClass::str_ArenaGesture = fields[3];
    StoneClass::str_ChallengeGesture = fields[4];
    StoneClass::str_betScore = fields[5];
    StoneClass::str_Fee = fields[6];
    const std::string tip = ChallengeRefusalTip(fields[2]);
    if (!tip.empty())
    {
        RaiseTip(tip);
        stoneClass.f_publicTime = 0;
    }
    if (!stoneClass.isshowTip)
    {
        LogString("进入挑战结果界面 ");
        StoneClass::int_panelID = 5;
        StoneClass::ischangePanel = true;
    }
}

void StoneController_Phone::OnArenaList(const std::vector<std::string>& fields)
{
    StoneClass::int_currentPage = 0;
    SceneState::Rows list;
    for (size_t i = 2; i < fields.size(); ++i)
        list.push_back(SplitStoneFields(fields[i], ','));
    StoneClass::str_listData = std::move(list);
    if (!StoneClass::str_listData.empty())
        stoneClass.isshowArenaList = true;
}

void StoneController_Phone::OnMyArenas(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    StoneClass::str_MyArenaData = SplitStoneFields(fields[2], '#');
    StoneClass::int_panelID = 7;
    StoneClass::ischangePanel = true;
}

void StoneController_Phone::OnPoints(const std::vector<std::string>& fields)
{
    if (!Has(fields, 2))
        return;
    const std::optional<int32_t> points = ParseStoneNumber(fields[2]);
    if (!points)
        return;
    StoneClass::int_currentTotalScore = *points;
    if (m_Services.clubDolePoints)
        m_Services.clubDolePoints(std::to_string(*points));
    stoneClass.issetCurrentTotalScore = true;
}

void StoneController_Phone::OnLoudSpeakerBroadcast(const std::vector<std::string>& fields)
{
    if (!Has(fields, 3))
        return;
    LoudSpeakerList_StrStone.push_back(fields[3]);
    if (!Has(fields, 4))
        return;
    m_LoudSpeakerColor = fields[4];
    if (!Has(fields, 5))
        return;
    m_LoudSpeakerType = fields[5];
    if (!Has(fields, 6))
        return;
    m_LoudSpeakerVip = fields[6];
}

void StoneController_Phone::OnLoggedInElsewhere(const std::vector<std::string>&)
{
    // The notice is the player's only way out: the tip showing ends, and no short tip's
    // pass rewrites or hides the box after it.
    m_SignedInElsewhere = true;
    stoneClass.isshowTip = false;
    stoneClass.isLoginArenaWrong = false;
    stoneClass.f_publicTime = 0;
    m_View.ShowTip("本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。", true);
}

std::string StoneController_Phone::ChallengeRefusalTip(const std::string& result)
{
    if (result == "4")
        return "7";
    if (result == "6")
        return "8";
    if (result == "7")
        return "9";
    if (result == "8")
        return "14";
    if (result == "9")
        return "15";
    if (result == "10")
        return "12";
    return {};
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
    return {"未知错误！", 0.0f};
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
    const std::string markup = "[" + m_LoudSpeakerColor + "]" + LoudSpeakerList_StrStone.front() + "[-]";
    LoudSpeakerList_Stone.push_back(m_View.CreateTickerLabel(markup, m_LoudSpeakerVip == "1"));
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
        if (m_LoudSpeakerType == "0" || m_LoudSpeakerType == "1" || m_LoudSpeakerType == "2")
            passes = 2;
        else if (m_LoudSpeakerType == "3")
            passes = 1;
        x = kTickerStartX;
        m_View.PlaceTickerLabel(x);
    }
    stoneClass.f_LoudSpeakerTime += deltaTime;
    x -= 1;
    m_View.PlaceTickerLabel(x);
    const int32_t width = LoudSpeakerList_Stone.front();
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
        if (!StoneClass::str_listData.empty())
            DrawListPage();
        return;
    case 3:
        SetPanel(3, true);
        StoneClass::str_loginPW.clear();
        m_PasswordArena.clear();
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
    const std::optional<int32_t> points = ParseStoneNumber(stake);
    const std::optional<int32_t> charged = ParseStoneNumber(fee);
    // A stake or fee that is no number shows no winnings rather than a made-up one.
    if (!points || !charged)
        return {};
    return std::to_string(static_cast<int64_t>(*points) - *charged);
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
    screen.gestures.owner = StoneGesture(ownerGesture, 1, false);
    screen.gestures.challenger = StoneGesture(challengerGesture, 1, false);
    // Nobody challenged the finished arena.
    if (panel == 6 && challengerGesture == "null")
        screen.gestures.challenger.sprite = "null";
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
    const int32_t gesture = m_View.ArenaGestureToggle();
    if (gesture >= 0 && gesture <= 2)
        StoneClass::int_GestureChoice = gesture;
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
    ToggleChallengeButton();
}

void StoneController_Phone::ToggleChallengeButton()
{
    // A refresh during the lock-out restarts it: one lock, one request at a time.
    m_View.SetRefreshEnabled(false);
    JsonEvent::SendJsonMsg(MsgID::ArenaList);
    m_RefreshLock = kRefreshLockSeconds;
}

void StoneController_Phone::LoadScene(const std::string& name)
{
    if (m_Services.loadScene)
        m_Services.loadScene(name);
}

void StoneController_Phone::OnToggle_ArenaClick()
{
    m_View.SetArenaName({});
    m_View.SetArenaPassword({});
    getsture_ArenaChoice();
    StoneClass::int_panelID = 0;
    StoneClass::ischangePanel = true;
}

void StoneController_Phone::OnToggle_ChallengeClick()
{
    RefreshList();
}

void StoneController_Phone::OnBtn_RefreshListClick()
{
    RefreshList();
}

void StoneController_Phone::OnBtn_Cancel_ArenaPasswordClick()
{
    RefreshList();
}

void StoneController_Phone::OnBtn_MyArenaClick()
{
    RefreshList();
}

void StoneController_Phone::OnToggle_MyArenaClick()
{
    HideAllPanels();
    SetPanel(7, true);
    JsonEvent::SendJsonMsg(MsgID::MyArenas);
}

void StoneController_Phone::OnBtn_CloseStoneClick()
{
    JsonEvent::SendJsonMsg(MsgID::StoneExit);
}

void StoneController_Phone::OnBtn_CountClick(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= HallClass::str_BetCount.size())
        return;
    const std::optional<int32_t> stake = ParseStoneNumber(m_View.Stake());
    const std::optional<int32_t> step = ParseStoneNumber(HallClass::str_BetCount[static_cast<size_t>(index)]);
    if (!stake || !step)
        return;
    const int64_t raised = static_cast<int64_t>(*stake) + *step;
    m_View.SetStake(std::to_string(raised));
    ChangeInputCount();
}

// The stake is at most the player's points.
void StoneController_Phone::ChangeInputCount()
{
    const std::string text = m_View.Stake();
    int64_t stake = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), stake);
    const std::optional<int32_t> points = ParseStoneNumber(UserInfo::str_Hall_totalScore());
    if (error == std::errc() && end == text.data() + text.size() && points && stake > *points)
        m_View.SetStake(UserInfo::str_Hall_totalScore());
}

void StoneController_Phone::OnBtn_ArenaSureClick()
{
    const std::string name = m_View.ArenaName();
    const std::string password = m_View.ArenaPassword();
    if (name.empty())
        return RaiseTip("0");
    if (StoneClass::int_GestureChoice == -1)
        return RaiseTip("5");
    if (!password.empty() && CharacterCount(password) < 4)
        return RaiseTip("20");
    const std::string sentName = ReplaceCommas(name);
    const std::string sentPassword = ReplaceCommas(password);
    m_View.SetArenaName(sentName);
    m_View.SetArenaPassword(sentPassword);
    JsonEvent::getInstance().SendJsonMsg(
        {"ArenaName", "GestureChoice", "ArenaScore", "ArenaPassword"},
        {sentName, std::to_string(StoneClass::int_GestureChoice), m_View.Stake(), sentPassword},
        MsgID::ArenaCreate);
}

void StoneController_Phone::OnChallengeButtonClick(int32_t row)
{
    const std::string before = StoneClass::str_loginID;
    // The list's own control picks the arena and the panel it leads to.
    Arena_ChallengeController_Phone control;
    control.int_type = 1;
    control.int_index = row;
    control.OnClick();
    // A password belongs to the arena it was typed for: another arena starts without one.
    if (StoneClass::str_loginID != before)
    {
        StoneClass::str_loginPW.clear();
        m_PasswordArena.clear();
    }
}

void StoneController_Phone::OnBtn_Sure_ArenaPasswordClick()
{
    StoneClass::str_loginPW = m_View.ChallengePassword();
    m_PasswordArena = StoneClass::str_loginID;
    JsonEvent::getInstance().SendJsonMsg("LoginID", "LoginPW", StoneClass::str_loginID,
                                         StoneClass::str_loginPW, MsgID::ArenaPassword);
}

void StoneController_Phone::OnBtn_CancelChallengeClick()
{
    StoneClass::int_panelID = 2;
    StoneClass::ischangePanel = true;
}

void StoneController_Phone::OnBtn_ChallengeSureClick()
{
    const std::string password =
        m_PasswordArena == StoneClass::str_loginID ? StoneClass::str_loginPW : std::string();
    JsonEvent::getInstance().SendJsonMsg(
        {"LoginID", "LoginPW", "GestureChoice"},
        {StoneClass::str_loginID, password, std::to_string(StoneClass::int_GestureChoice)},
        MsgID::ArenaChallenge);
}

void StoneController_Phone::OnBtn_FirstPageClick()
{
    GoToPage(0);
    PageLabelsAndButtons();
}

void StoneController_Phone::OnBtn_PageUpeClick()
{
    if (StoneClass::int_currentPage > 0)
        GoToPage(StoneClass::int_currentPage - 1);
    PageLabelsAndButtons();
}

void StoneController_Phone::OnBtn_PageDownClick()
{
    if (StoneClass::str_listData.empty())
        return;
    StoneClass::int_totalPage = PageCount(StoneClass::str_listData.size());
    if (StoneClass::int_currentPage < StoneClass::int_totalPage - 1)
        GoToPage(StoneClass::int_currentPage + 1);
    PageLabelsAndButtons();
}

void StoneController_Phone::OnBtn_EndPageClick()
{
    if (StoneClass::str_listData.empty())
        return;
    StoneClass::int_totalPage = PageCount(StoneClass::str_listData.size());
    GoToPage(StoneClass::int_totalPage - 1);
    PageLabelsAndButtons();
}

void StoneController_Phone::OnBtn_Back5Click()
{
    StoneClass::int_currentPage = 0;
    PageLabelsAndButtons();
    RefreshList();
}

void StoneController_Phone::OnBtn_Back6Click()
{
    SetPanel(6, false);
    SetPanel(2, true);
    StoneClass::int_panelID = 2;
    StoneClass::ischangePanel = true;
}

void StoneController_Phone::OnBtn_TipsSureClick()
{
    LoginClass::isclearEdit() = true;
    if (m_Services.failLevel)
        m_Services.failLevel("5_Stone");
    LoadScene("1_Login");
    if (m_Services.closeAllWindows)
        m_Services.closeAllWindows();
}

void StoneController_Phone::OnBtn_MyBankClick()
{
    if (m_Services.openBank)
        m_Services.openBank();
}

void StoneController_Phone::OnBtn_ClubDoleClick()
{
    LogString("Btn_ClubDole click!");
    const std::optional<int32_t> club = ParseStoneNumber(ClubClass::str_ClubMsgRet);
    // No guild (or no answer about one yet): the fund is not the player's.
    if (!club || *club <= 0)
    {
        RaiseTip("1001");
        stoneClass.f_publicTime = 0;
        return;
    }
    JsonEvent::SendJsonMsg(MsgID::Points);
    if (m_Services.openClubDole)
        m_Services.openClubDole();
}

void StoneController_Phone::RegexPassword(const std::string& _password)
{
    bool digit = false;
    bool letter = false;
    bool symbol = false;
    for (size_t i = 0; i < _password.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(_password[i]);
        const bool isDigit = c >= '0' && c <= '9';
        const bool isLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        digit = digit || isDigit;
        letter = letter || isLetter;
        // A character that is neither letter nor digit right after a printable one.
        if (i > 0 && !isDigit && !isLetter)
        {
            const unsigned char before = static_cast<unsigned char>(_password[i - 1]);
            symbol = symbol || (before >= 0x21 && before <= 0x7E);
        }
    }
    if (digit || letter)
        m_View.SetPasswordHint("密码强度：弱", {1, 0, 0});
    if (digit && letter)
        m_View.SetPasswordHint("密码强度：中", {1, 1, 0});
    if (digit && letter && symbol)
        m_View.SetPasswordHint("密码强度：强", {0, 1, 0});
    if (_password.empty())
        m_View.SetPasswordHint("需加密请填写密码", {1, 1, 1});
}
