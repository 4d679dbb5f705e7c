#include "game/BonusGame/SearchPanelController.h"
#include "game/BonusGame/BonusGameState.h"

#include "base/Utilities/StateField.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/MainGame/RoundTexts.h"
#include "game/Net/AwaitedReplies.h"
#include "game/Net/ComClass.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/JsonEvent.h"

#include "base/Utilities/Log.h"

#include <utility>

namespace
{
// The clearing panel opens this long after the ball lands (seconds).
constexpr float kClearingDelay = 2.0f;
// A connection-loss tip counts this long (seconds, strictly exceeded); the panel then stays
// until its button is pressed.
constexpr float kLostTipSeconds = 3.0f;
constexpr const char* kSearchLevel = "Search_Phone";
constexpr const char* kTakenOverText =
    "本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。";
constexpr const char* kLostText = "您已断线，请重新登录";

bool IsLostCause(const std::string& code)
{
    return code == "2" || code == "3";
}
} // namespace

SearchPanelController_Phone::SearchPanelController_Phone(ISearchView& view, SearchServices services)
    : m_View(view), m_Services(std::move(services))
{
}

SearchPanelController_Phone::~SearchPanelController_Phone()
{
    Response::RemoveHandler(ResponseHandler::SearchPanelController_Phone, this);
    if (BonusGameFields* fields = GetBonusGameFields();
        fields != nullptr && fields->searchpanelcontroller == this)
        fields->searchpanelcontroller = nullptr;
}

void SearchPanelController_Phone::LoadScene(const std::string& name)
{
    if (m_Services.loadScene)
        m_Services.loadScene(name);
    else
        ErrorString("SearchPanelController_Phone: no scene loader for \"" + name + "\"");
}

void SearchPanelController_Phone::LevelEvent(const char* event)
{
    if (m_Services.levelEvent)
        m_Services.levelEvent(event, kSearchLevel);
}

ZEMRA_STATE_FIELD(SearchPanelController_Phone, searchpanelcontroller, GetBonusGameFields())

void SearchPanelController_Phone::Awake()
{
    searchpanelcontroller() = this;
    Response::SetHandler(ResponseHandler::SearchPanelController_Phone, this);
    HideTipsPanel();
    m_View.ShowClearingPanel(false);
    m_View.SetLabel(ISearchView::Label::QQ, "客服QQ:" + GameInfoForConfig::QQ().value_or(""));
}

void SearchPanelController_Phone::Start()
{
    LevelEvent("start");
    m_View.ShowWinSprite(false);
    m_View.ShowDragonBall(false);
    SearchClass::str_colliderName.clear();
    searchClass.issearchBegin = false;
    m_View.ParkBall();

    std::array<uint8_t, BonusBoard::kSlotCount> keys{};
    if (m_Services.shuffleKeys)
        keys = m_Services.shuffleKeys();
    SearchClass::str_dragonOption = BonusBoard::ShuffleByKeys(SearchClass::str_dragonOption, keys);
    for (int32_t slot = 0; slot < BonusBoard::kSlotCount; ++slot)
        m_View.SetWinSlotLabel(slot, static_cast<size_t>(slot) < SearchClass::str_dragonOption.size()
                                         ? SearchClass::str_dragonOption[slot]
                                         : std::string());
    m_View.SpinJewels(true);

    searchClass.isbeginListen = true;
    searchClass.isshowTip = false;
    GameClass::isquitAtOnce = false;
    m_View.SetLabel(ISearchView::Label::Slot, UserInfo::str_Search_lastSlotScore());
    m_View.SetLabel(ISearchView::Label::TodayScore, UserInfo::str_Search_lastTodayScore());
    m_View.SetLabel(ISearchView::Label::TotalScore, UserInfo::str_Search_lastTotalScore());
}

void SearchPanelController_Phone::Update(float deltaTime, bool beginKeyDown)
{
    m_Clock += deltaTime;
    ShowTip(deltaTime);
    if (searchClass.issearchBegin)
    {
        m_Path =
            BonusBoard::getPath(searchClass.int_targetPos, searchClass.int_counter, m_Services.seededDraw);
        for (const std::string& peg : m_Path)
            LogString(peg);
        m_View.ReleaseBall();
        searchClass.issearchBegin = false;
    }
    if (searchClass.isbeginListen && beginKeyDown)
        OnBeginPress();
    if (m_ClearingAt >= 0 && m_Clock >= m_ClearingAt)
    {
        m_ClearingAt = -1;
        Clearing();
    }
    if (m_BeginReplyBy >= 0 && m_Clock >= m_BeginReplyBy)
    {
        m_BeginReplyBy = -1;
        ErrorString("bonus game: the begin got no result; it is given up");
        // The connection is still there (its loss has a notice of its own): the player is told
        // the server did not answer, and the tip's button is the way on.
        if (!m_SignedInElsewhere)
            ShowTipsPanel(kNoReplyText);
        m_BeginTimedOut = true;
    }
}

void SearchPanelController_Phone::OnBeginPress()
{
    // The begin button hides on the first press, but the Return key stays live: without this
    // guard every later key press would ask the server for another bonus result.
    if (m_BeginSent)
        return;
    // The tip panel's notice (the connection lost, the account signed in elsewhere) leaves its
    // button the only way on: neither the Return key nor the begin button beside its card asks
    // a server that is gone for a result.
    if (m_TipsShown)
        return;
    m_BeginSent = true;
    m_View.ShowBeginButton(false);
    m_View.SpinJewels(false);
    m_BeginReplyBy = m_Clock + kBeginReplyTimeOut;
    (void)JsonEvent::SendJsonMsg(MsgID::BonusGame);
}

void SearchPanelController_Phone::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    const std::string text = dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string();
    if (text.find('%') == std::string::npos)
        return;
    const std::vector<std::string> fields = RoundTexts::SplitNonEmpty(text, '%');
    if (ToMsgID(dataObj.MainID) == MsgID::LoggedInElsewhere)
    {
        ShowTipsPanel(kTakenOverText);
        m_SignedInElsewhere = true;
        searchClass.isshowTip = false;
        return;
    }
    if (ToMsgID(dataObj.MainID) != MsgID::BonusGame)
        return;
    // One result plays the bonus out: another (sent twice, or after the first) would choose a
    // new path under the falling ball, which then misses its slot, or change the scores the
    // landing showed.
    if (m_ResultTaken)
    {
        WarningString("bonus game: a result after the one being played out; dropped");
        return;
    }
    if (fields.size() < 4)
        return;
    UserInfo::str_Search_currentTodayScore() = fields[3];
    // A reply that stops before the total leaves the ball parked: it is no result, so the
    // begin still waits for one, and past its time-out the no-answer tip (with its button, the
    // only way on from a board without its begin button) stays.
    if (fields.size() < 5)
    {
        WarningString("bonus game: a result without the points total; the begin still waits");
        return;
    }
    m_BeginReplyBy = -1;
    if (std::exchange(m_BeginTimedOut, false))
    {
        WarningString("bonus game: the result came after its time-out; it plays out");
        if (!m_SignedInElsewhere && !IsLostCause(m_ErrorCause))
            HideTipsPanel();
    }
    UserInfo::str_Search_currentTotalScore() = fields[4];
    const SceneState::Texts& options = SearchClass::str_dragonOption;
    for (size_t i = 0; i < options.size() && i < static_cast<size_t>(BonusBoard::kSlotCount); ++i)
        if (options[i] == fields[3])
        {
            searchClass.int_targetPos = static_cast<int32_t>(i);
            break;
        }
    searchClass.issearchBegin = true;
    m_ResultTaken = true;
    // A result that came before the begin leaves no begin that would ask for another.
    if (!std::exchange(m_BeginSent, true))
    {
        m_View.ShowBeginButton(false);
        m_View.SpinJewels(false);
    }
}

void SearchPanelController_Phone::NextFloor()
{
    const std::string& name = SearchClass::str_colliderName;
    LogString("colliderName:" + name);
    switch (BonusBoard::Steering(name, m_Path, searchClass.int_targetPos))
    {
    case BonusBoard::Steer::Left:
        m_View.SetBallVelocity(-BonusBoard::kSteerSpeed);
        return;
    case BonusBoard::Steer::Right:
        m_View.SetBallVelocity(BonusBoard::kSteerSpeed);
        return;
    case BonusBoard::Steer::None:
        return;
    case BonusBoard::Steer::Land:
        Land(name);
        return;
    }
}

void SearchPanelController_Phone::Land(const std::string& name)
{
    m_View.ShowWinSprite(true);
    m_View.ShowDragonBall(true);
    m_View.PlayLandingSound();
    m_View.SetLabel(ISearchView::Label::TodayScore, UserInfo::str_Search_currentTodayScore());
    m_View.SetLabel(ISearchView::Label::TotalScore, UserInfo::str_Search_currentTotalScore());
    UserInfo::str_Search_lastTodayScore() = UserInfo::str_Search_currentTodayScore();
    UserInfo::str_Search_lastTotalScore() = UserInfo::str_Search_currentTotalScore();
    const int32_t slot = BonusBoard::SlotIndex(name);
    if (slot >= 0)
    {
        m_View.MoveWinSprite(BonusBoard::WinSpriteX(slot));
        m_View.PlaceDragonBallAtSlot(slot);
        m_View.DestroyBall();
    }
    m_ClearingAt = m_Clock + kClearingDelay;
}

void SearchPanelController_Phone::Clearing()
{
    m_View.ShowClearingPanel(true);
    m_View.SetLabel(ISearchView::Label::ClearingTotalScore, UserInfo::str_Search_currentTotalScore());
    m_View.SetLabel(ISearchView::Label::ClearingTodayScore, UserInfo::str_Search_currentTodayScore());
}

void SearchPanelController_Phone::OnBtn_BackHallClick()
{
    (void)JsonEvent::SendJsonMsg(MsgID::BonusGameExit);
    LevelEvent("finish");
    LoadScene("2_Hall");
}

void SearchPanelController_Phone::OnBtn_TipsSureClick()
{
    LoginClass::isclearEdit() = true;
    LevelEvent("fail");
    LoadScene("1_Login");
}

void SearchPanelController_Phone::ShowTipsPanel(const std::string& text)
{
    m_View.ShowTipsPanel(text, true);
    m_TipsShown = true;
}

void SearchPanelController_Phone::HideTipsPanel()
{
    m_View.HideTipsPanel();
    m_TipsShown = false;
}

void SearchPanelController_Phone::TestConnection()
{
    // The signed-in-elsewhere notice says why the connection went; its button leads to the login
    // as the lost connection's does.
    if (m_SignedInElsewhere)
        return;
    ShowTipsPanel(std::string());
    searchClass.isshowTip = true;
    m_ErrorCause = "3";
    searchClass.f_publicTime = 0;
}

void SearchPanelController_Phone::OnLostConnection(const std::string& sceneName)
{
    if (sceneName == "4_VUZA" && searchpanelcontroller() != nullptr)
        searchpanelcontroller()->TestConnection();
}

void SearchPanelController_Phone::ShowTip(float deltaTime)
{
    if (!searchClass.isshowTip)
        return;
    const bool lost = IsLostCause(m_ErrorCause);
    if (lost)
        ShowTipsPanel(kLostText);
    searchClass.f_publicTime += deltaTime;
    if (lost && searchClass.f_publicTime > kLostTipSeconds)
    {
        searchClass.isshowTip = false;
        searchClass.f_publicTime = 0;
    }
}

namespace FireBall
{
namespace
{
void Touched(const std::string& name)
{
    SearchClass::str_colliderName = name;
    if (SearchPanelController_Phone::searchpanelcontroller() != nullptr)
        SearchPanelController_Phone::searchpanelcontroller()->NextFloor();
}
} // namespace

void OnTriggerExit(const std::string& otherName)
{
    if (otherName.rfind("Cube", 0) != 0)
        return;
    LogString(otherName);
    Touched(otherName);
}

void OnCollisionEnter(const std::string& otherName)
{
    Touched(otherName);
}
} // namespace FireBall
