#include "game/Net/Response.h"

#include "base/Utilities/Log.h"
#include "game/Net/NetState.h"

#include <array>
#include <string_view>

namespace
{

const char* const kHandlerNames[] = {"VedioPanel",
                                     "BindingPanel",
                                     "ServerMsg",
                                     "HallPanelController_Phone",
                                     "StoneController_Phone",
                                     "GamePanelController_Phone",
                                     "FivePanelController_Phone",
                                     "SearchPanelController_Phone"};
static_assert(std::size(kHandlerNames) == size_t(ResponseHandler::Count));

struct SceneLevel
{
    std::string_view level;
    GameScene scene;
};

const SceneLevel kSceneLevels[] = {
    {"0_Awake", GameScene::Awake},   {"1_Login", GameScene::Login},     {"2_Hall", GameScene::Hall},
    {"3_TAVO", GameScene::MainGame}, {"4_VUZA", GameScene::BonusGame},  {"5_Stone", GameScene::Stone},
    {"6_VURU", GameScene::FiveSuit}, {"DiceGame", GameScene::DiceGame},
};

// Who takes a scene's messages: its controller (if it has one), then the event bus (if the
// scene raises events).
struct SceneRoute
{
    bool hasHandler;
    ResponseHandler handler;
    bool raisesEvent;
};

constexpr SceneRoute RouteOf(GameScene scene)
{
    switch (scene)
    {
    case GameScene::Awake:
    case GameScene::Login:
        return {true, ResponseHandler::ServerMsg, false};
    case GameScene::Hall:
        return {true, ResponseHandler::HallPanelController_Phone, true};
    case GameScene::MainGame:
        return {true, ResponseHandler::GamePanelController_Phone, true};
    case GameScene::BonusGame:
        return {true, ResponseHandler::SearchPanelController_Phone, true};
    case GameScene::Stone:
        return {true, ResponseHandler::StoneController_Phone, true};
    case GameScene::FiveSuit:
        return {true, ResponseHandler::FivePanelController_Phone, true};
    case GameScene::DiceGame:
        return {false, ResponseHandler::Count, true};
    case GameScene::None:
        break;
    }
    return {false, ResponseHandler::Count, false};
}

// The panels that take their MainIDs whatever the scene.
bool PanelForMainID(MsgID id, ResponseHandler& handler)
{
    if (InRange(id, MsgID::PublicVideos, MsgID::VideoComment) || id == MsgID::VideoComments)
    {
        handler = ResponseHandler::VedioPanel;
        return true;
    }
    if (InRange(id, MsgID::BindingCode, MsgID::BindingResult))
    {
        handler = ResponseHandler::BindingPanel;
        return true;
    }
    return false;
}

// False (logged) when the handler is not there to take the message.
bool Deliver(ResponseHandler which, const SocketClass::MessageStruct& message)
{
    IExtensionResponse* handler = Response::GetHandler(which);
    if (handler == nullptr)
    {
        ErrorString(std::string("message ") + std::to_string(message.MainID) + " dropped: no " +
                    kHandlerNames[size_t(which)]);
        return false;
    }
    handler->OnExtensionResponse(message);
    return true;
}
} // namespace

GameScene SceneOfLevel(std::string_view levelName)
{
    for (const SceneLevel& entry : kSceneLevels)
    {
        if (entry.level == levelName)
            return entry.scene;
    }
    return GameScene::None;
}

void Response::OnExtensionResponse(const SocketClass::MessageStruct& _bds)
{
    ResponseHandler panel;
    if (PanelForMainID(ToMsgID(_bds.MainID), panel))
    {
        Deliver(panel, _bds);
        return;
    }
    const SceneRoute route = RouteOf(LoadedScene());
    if (route.hasHandler && !Deliver(route.handler, _bds))
        return;
    IEventSink* sink = route.raisesEvent && GetNetState() != nullptr ? GetNetState()->m_EventSink : nullptr;
    if (sink != nullptr)
    {
        // The listeners get their own copy, as the bus passes values.
        const SocketClass::MessageStruct copy = _bds;
        sink->SendEvent(EventName(_bds.MainID), copy);
    }
}

void Response::SetHandler(ResponseHandler which, IExtensionResponse* handler)
{
    GameNetState* state = GetNetState();
    if (state != nullptr && which < ResponseHandler::Count)
        state->m_Handlers[size_t(which)] = handler;
}

void Response::RemoveHandler(ResponseHandler which, IExtensionResponse* handler)
{
    GameNetState* state = GetNetState();
    if (state != nullptr && which < ResponseHandler::Count && state->m_Handlers[size_t(which)] == handler)
        state->m_Handlers[size_t(which)] = nullptr;
}

IExtensionResponse* Response::GetHandler(ResponseHandler which)
{
    const GameNetState* state = GetNetState();
    return state != nullptr && which < ResponseHandler::Count ? state->m_Handlers[size_t(which)] : nullptr;
}

void Response::SetEventSink(IEventSink* sink)
{
    if (GameNetState* state = GetNetState())
        state->m_EventSink = sink;
}

bool Response::HasEventSink()
{
    const GameNetState* state = GetNetState();
    return state != nullptr && state->m_EventSink != nullptr;
}

void Response::SetLoadedScene(GameScene scene)
{
    if (GameNetState* state = GetNetState())
        state->m_Scene = scene;
}

GameScene Response::LoadedScene()
{
    const GameNetState* state = GetNetState();
    return state != nullptr ? state->m_Scene : GameScene::None;
}
