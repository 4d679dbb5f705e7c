#include "game/Net/Response.h"

#include "base/Utilities/Log.h"

#include <array>
#include <string_view>

namespace
{
std::array<IExtensionResponse*, size_t(ResponseHandler::Count)> s_Handlers{};
IEventSink* s_EventSink = nullptr;
std::function<std::string()> s_SceneName;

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
    IExtensionResponse* handler = s_Handlers[size_t(which)];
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
        if (route.raisesEvent && s_EventSink != nullptr)
        {
            // The listeners get their own copy, as the bus passes values.
            const SocketClass::MessageStruct copy = _bds;
            s_EventSink->SendEvent(std::to_string(_bds.MainID), copy);
        }
        return;
    }
}

void Response::SetHandler(ResponseHandler which, IExtensionResponse* handler)
{
    if (which < ResponseHandler::Count)
        s_Handlers[size_t(which)] = handler;
}

void Response::RemoveHandler(ResponseHandler which, IExtensionResponse* handler)
{
    if (which < ResponseHandler::Count && s_Handlers[size_t(which)] == handler)
        s_Handlers[size_t(which)] = nullptr;
}

IExtensionResponse* Response::GetHandler(ResponseHandler which)
{
    return which < ResponseHandler::Count ? s_Handlers[size_t(which)] : nullptr;
}

void Response::SetEventSink(IEventSink* sink)
{
    s_EventSink = sink;
}

bool Response::HasEventSink()
{
    return s_EventSink != nullptr;
}

void Response::SetLoadedSceneNameSource(std::function<std::string()> source)
{
    s_SceneName = std::move(source);
}

bool Response::HasLoadedSceneNameSource()
{
    return static_cast<bool>(s_SceneName);
}

std::string Response::LoadedSceneName()
{
    return s_SceneName ? s_SceneName() : std::string();
}

void Response::Reset()
{
    s_Handlers.fill(nullptr);
    s_EventSink = nullptr;
    s_SceneName = nullptr;
}
