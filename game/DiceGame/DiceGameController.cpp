#include "game/DiceGame/DiceGameController.h"

#include "base/Utilities/Log.h"
#include "game/DiceGame/DiceScene.h"
#include "game/Framework/DebugLog.h"
#include "game/Lobby/LobbyRecords.h"
#include "game/Net/JsonEvent.h"
#include "game/Net/ReplyJson.h"
#include "game/SceneState/SceneRecords.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace DiceGame
{
namespace
{
// A received message as the log shows it: the room's number ("pwd", "rid") is its join
// password and is masked; a text that is no JSON object has the game logger's masking.
std::string ReceivedLogText(const std::string& text)
{
    auto message = ReplyJson::Parse<nlohmann::ordered_json>(text);
    if (!message.is_object())
        return debug::Redact(text);
    const auto mask = [](nlohmann::ordered_json& object)
    {
        for (const char* key : {"pwd", "rid"})
            if (object.contains(key))
                object[key] = "***";
    };
    mask(message);
    if (message.contains("info") && message["info"].is_object())
        mask(message["info"]);
    return ReplyJson::Text(message);
}
} // namespace

void ShowDiceHelp(IDiceView& view)
{
    view.SetText(Widget::HelpPanel, HelpText());
    view.SetShown(Widget::HelpPanel, true);
}

void OpenDiceClubDole(IDiceView& view, const DiceServices& services, bool askPoints)
{
    LogString("CubeDoleBtnHandler");
    if (ParseInt32(ClubClass::str_ClubMsgRet) <= 0)
        return view.ShowDialog("请先加入公会", 2, 0, {});
    if (askPoints)
        (void)JsonEvent::SendJsonMsg(MsgID::Points);
    if (services.openClubDole)
        services.openClubDole(UserInfo::str_Hall_totalScore());
}

// ---- Event bus ----------------------------------------------------------------------------

void DiceMessageBus::Add(IDiceListener* listener, std::initializer_list<MsgID> ids)
{
    for (MsgID id : ids)
        m_Listeners.emplace_back(EventName(id), listener);
}

void DiceMessageBus::AddNamed(IDiceListener* listener, const std::string& name)
{
    m_Listeners.emplace_back(name, listener);
}

void DiceMessageBus::Remove(IDiceListener* listener)
{
    m_Listeners.erase(std::remove_if(m_Listeners.begin(), m_Listeners.end(),
                                     [listener](const auto& entry) { return entry.second == listener; }),
                      m_Listeners.end());
}

void DiceMessageBus::SendEvent(const std::string& eventName, const SocketClass::MessageStruct& message)
{
    (void)Dispatch(eventName, ToMsgID(message.MainID),
                   message.Data ? std::string(message.Data->begin(), message.Data->end()) : std::string());
}

bool DiceMessageBus::Raise(const std::string& eventName, const std::string& text)
{
    return Dispatch(eventName, MsgIDFromText(eventName), text);
}

bool DiceMessageBus::Dispatch(const std::string& eventName, std::optional<MsgID> id, const std::string& text)
{
    // A listener may remove itself or others while handling: walk a copy, skipping the gone.
    const auto listeners = m_Listeners;
    for (const auto& entry : listeners)
    {
        if (entry.first != eventName)
            continue;
        IDiceListener* listener = entry.second;
        const bool live = std::any_of(m_Listeners.begin(), m_Listeners.end(),
                                      [listener](const auto& other) { return other.second == listener; });
        if (!live)
            continue;
        if (id)
            LogString(std::string(listener->LogName()) + ": " + ReceivedLogText(text));
        if (id ? listener->HandleMessage(*id, text) : listener->HandleNamedEvent(eventName))
            return true;
    }
    return false;
}

// ---- Controller ---------------------------------------------------------------------------

DiceGameController::DiceGameController(IDiceView& view, DiceMessageBus& bus, DiceServices services)
    : m_View(view), m_Bus(bus), m_Services(std::move(services))
{
    if (DiceGameController** slot = RunningDiceControllerSlot())
        *slot = this;
    m_Bus.Add(this, {MsgID::LoggedInElsewhere});
    m_Bus.AddNamed(this, "QuitDiceGame");
}

DiceGameController::~DiceGameController()
{
    m_Bus.Remove(this);
    // The scene ends and its room with it: the next entry (a lost connection, another login)
    // names no room when it leaves. A resumed room brings its number with the relink.
    DiceGameClass::RoomNum.clear();
    if (DiceGameController** slot = RunningDiceControllerSlot(); slot != nullptr && *slot == this)
        *slot = nullptr;
}

DiceGameController* DiceGameController::Instance()
{
    DiceGameController* const* slot = RunningDiceControllerSlot();
    return slot != nullptr ? *slot : nullptr;
}

void DiceGameController::Start()
{
    InitUI();
    StartHeartBeat();
    TestConnectionOnStart();
}

void DiceGameController::TestConnectionOnStart()
{
    // The socket layer tells the scene of a close only while it is loaded: a connection lost
    // as the scene was being loaded (a server that answered the entry or the relink and went
    // away) is told here, or the player would be left in a game with no way back.
    if (m_Services.connected && !m_Services.connected())
        TestConnection();
}

void DiceGameController::InitUI()
{
    m_View.OpenWindow(DiceGameClass::offLine ? "DiceGame.Win_Main" : "DiceGame.Win_Login");
}

void DiceGameController::StartHeartBeat()
{
    m_HeartBeat = true;
    m_NextBeat = kHeartbeatDelay;
}

void DiceGameController::HeartBeatPackage()
{
    (void)JsonEvent::SendJsonMsg(MsgID::DiceHeartBeat);
}

void DiceGameController::Update(float deltaTime)
{
    if (!m_HeartBeat)
        return;
    m_NextBeat -= deltaTime;
    while (m_HeartBeat && m_NextBeat <= 0.0f)
    {
        HeartBeatPackage();
        m_NextBeat += kHeartbeatPeriod;
    }
}

void DiceGameController::TestConnection()
{
    LogString("#################################TestConnection is break!");
    m_View.ShowDialog("您已断线，需要重新登陆!", 0, 1,
                      [this]
                      {
                          if (m_Services.loadScene)
                              m_Services.loadScene("1_Login");
                      });
}

void DiceGameController::CloseGame()
{
    LogString("关闭游戏");
    GameClass::isquitAtOnce = true;
    Bank::BankCode.reset();
    if (m_Services.quitApplication)
        m_Services.quitApplication();
}

void DiceGameController::GotoLoginScene()
{
    if (m_Services.loadScene)
        m_Services.loadScene("1_Login");
}

void DiceGameController::AnotherLocationLoginResponseMsg()
{
    LogString("++++++++++++++++++++++++++AnotherLocationLoginResponseMsg+++++++++++++++++++++++++++");
    m_SignedInElsewhere = true;
    if (!m_View.HasWindow())
        return GotoLoginScene();
    m_View.ShowDialog("本账号已在其他地方登录，如果不是本人操作，请及时修改密码并保护账号信息。", 0, 1,
                      [this] { GotoLoginScene(); });
}

bool DiceGameController::HandleMessage(MsgID id, const std::string&)
{
    if (id == MsgID::LoggedInElsewhere)
        AnotherLocationLoginResponseMsg();
    return false;
}

bool DiceGameController::HandleNamedEvent(const std::string& name)
{
    // A dialog waiting for an answer takes the back key first: the key never replaces its
    // question or notice (and their callbacks) with its own.
    if (name == "QuitDiceGame" && !m_View.AnswerBackOnDialog())
        m_View.ShowDialog("确定退出游戏？", 0, 2, [this] { CloseGame(); });
    return false;
}
} // namespace DiceGame
