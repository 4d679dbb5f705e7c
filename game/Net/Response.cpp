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

struct SceneRoute
{
    std::string_view scene;
    bool hasHandler;
    ResponseHandler handler;
    bool raisesEvent;
};

const SceneRoute kSceneRoutes[] = {
    {"1_Login", true, ResponseHandler::ServerMsg, false},
    {"0_Awake", true, ResponseHandler::ServerMsg, false},
    {"2_Hall", true, ResponseHandler::HallPanelController_Phone, true},
    {"5_Stone", true, ResponseHandler::StoneController_Phone, true},
    {"3_TAVO", true, ResponseHandler::GamePanelController_Phone, true},
    {"6_VURU", true, ResponseHandler::FivePanelController_Phone, true},
    {"4_VUZA", true, ResponseHandler::SearchPanelController_Phone, true},
    {"DiceGame", false, ResponseHandler::Count, true},
};

// The panels that take their MainIDs whatever the scene.
bool PanelForMainID(int32_t mainID, ResponseHandler& handler)
{
    switch (mainID)
    {
    case 182:
    case 183:
    case 184:
    case 185:
    case 187:
        handler = ResponseHandler::VedioPanel;
        return true;
    case 191:
    case 192:
    case 193:
    case 194:
    case 195:
        handler = ResponseHandler::BindingPanel;
        return true;
    default:
        return false;
    }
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

void Response::OnExtensionResponse(const SocketClass::MessageStruct& _bds)
{
    ResponseHandler panel;
    if (PanelForMainID(_bds.MainID, panel))
    {
        Deliver(panel, _bds);
        return;
    }
    const std::string scene = LoadedSceneName();
    for (const SceneRoute& route : kSceneRoutes)
    {
        if (route.scene != scene)
            continue;
        if (route.hasHandler && !Deliver(route.handler, _bds))
            return;
        IEventSink* sink =
            route.raisesEvent && GetNetState() != nullptr ? GetNetState()->m_EventSink : nullptr;
        if (sink != nullptr)
        {
            // The listeners get their own copy, as the bus passes values.
            const SocketClass::MessageStruct copy = _bds;
            sink->SendEvent(std::to_string(_bds.MainID), copy);
        }
        return;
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

void Response::SetLoadedSceneNameSource(std::function<std::string()> source)
{
    if (GameNetState* state = GetNetState())
        state->m_SceneName = std::move(source);
}

bool Response::HasLoadedSceneNameSource()
{
    const GameNetState* state = GetNetState();
    return state != nullptr && static_cast<bool>(state->m_SceneName);
}

std::string Response::LoadedSceneName()
{
    const GameNetState* state = GetNetState();
    return state != nullptr && state->m_SceneName ? state->m_SceneName() : std::string();
}
