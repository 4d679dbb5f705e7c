#include "testing/game-scenario/ScenarioServer.h"

#include "game/Net/ComClass.h"
#include "game/Net/JsonEvent.h"
#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"

#include <chrono>
#include <thread>

namespace
{
SocketClass::SocketClass* gScenarioClient = nullptr;

SocketClass::SocketClass* ScenarioClient()
{
    return gScenarioClient;
}
} // namespace

ScenarioServer::ScenarioServer() = default;

ScenarioServer::~ScenarioServer()
{
    JsonEvent::SetLiveClientQuery(nullptr);
    gScenarioClient = nullptr;
    m_Client.reset();
    m_Server.reset();
}

bool ScenarioServer::Start(const std::string& scenarioFile, const std::string& sceneName, std::string& error,
                           std::optional<ResponseHandler> standIn)
{
    m_Server = FakeServers::StartScenarioGameServer(scenarioFile, error);
    if (!m_Server)
        return false;
    Response::SetLoadedScene(SceneOfLevel(sceneName));
    if (standIn)
        Response::SetHandler(*standIn, this);
    m_Client = StartRouterClient(m_Server->Port(), m_Connected);
    if (!m_Client)
    {
        error = "the connection did not start";
        return false;
    }
    gScenarioClient = m_Client.get();
    JsonEvent::SetLiveClientQuery(&ScenarioClient);
    if (!RunFramesUntil([this] { return m_Connected; }))
    {
        error = "the connection did not come up";
        return false;
    }
    return true;
}

void ScenarioServer::OnExtensionResponse(const SocketClass::MessageStruct& dataObj)
{
    if (OnMessage)
        OnMessage(dataObj.MainID, dataObj.Data ? ComClass::ByteToString(*dataObj.Data) : std::string());
}

bool ScenarioServer::RunFramesUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
    while (!done() && std::chrono::steady_clock::now() < deadline)
    {
        m_Client->Update();
        if (OnFrame)
            OnFrame(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

std::vector<nlohmann::json> ScenarioServer::Received(int32_t mainId) const
{
    std::vector<nlohmann::json> payloads;
    for (const auto& frame : m_Server->Received())
        if (frame.MainID == mainId)
            payloads.push_back(frame.Text().empty() ? nlohmann::json::object()
                                                    : nlohmann::json::parse(frame.Text(), nullptr, false));
    return payloads;
}

bool ScenarioServer::WaitForReceived(int32_t mainId, size_t count)
{
    return RunFramesUntil([&] { return ReceivedCount(mainId) >= count; });
}
