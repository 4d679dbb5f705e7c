#pragma once
// A flow test's game server and connection: the fake game server playing one scenario file,
// a connection to it whose received frames go to the response router (as the player's
// connection manager hands them on) and that JsonEvent sends through, and the player's frames
// run until something happens. One per test; main thread only.
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "game/Net/SocketClass.h"
#include "testing/fake-game-server/Scenario.h"

#include "testing/fake-game-server/RouterClient.h"

#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class ScenarioConnection
{
public:
    ~ScenarioConnection()
    {
        if (s_Live == m_Client.get())
        {
            JsonEvent::SetLiveClientQuery(nullptr);
            s_Live = nullptr;
        }
    }

    // The server started from `scenarioPath` and the connection up; false (with the reason in
    // `error`) otherwise. `frame` runs after the connection's poll in every frame.
    bool Start(const std::string& scenarioPath, std::string& error, std::function<void()> frame = {})
    {
        FakeServers::Scenario scenario;
        if (!FakeServers::LoadScenarioFile(scenarioPath, scenario, error))
            return false;
        m_Server = std::make_unique<FakeGameServer::FakeGameServer>(scenario.Game);
        if (!m_Server->Start())
            return (error = "the fake game server did not start"), false;
        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        if (!m_Client)
            return (error = "the connection did not start"), false;
        s_Live = m_Client.get();
        JsonEvent::SetLiveClientQuery([] { return s_Live; });
        if (!RunFramesUntil([&] { return m_Connected; }))
            return (error = "the connection never came up"), false;
        m_Frame = std::move(frame);
        return true;
    }

    // The player's frames (the connection's poll, then the test's frame) until `done` holds.
    template <typename Condition> bool RunFramesUntil(Condition done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            m_Client->Update();
            if (m_Frame)
                m_Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Frames until the server holds `count` frames; false when it holds another number.
    bool ReceivedCountIs(size_t count)
    {
        return RunFramesUntil([&] { return m_Server->Received().size() >= count; }) &&
               m_Server->Received().size() == count;
    }
    std::vector<int32_t> ReceivedIds() const
    {
        std::vector<int32_t> ids;
        for (const auto& frame : m_Server->Received())
            ids.push_back(frame.MainID);
        return ids;
    }
    FakeGameServer::FakeGameServer& Server() { return *m_Server; }

    // A reply no scenario line gives (a failure the flow does not reach), through the router.
    static void Receive(int32_t mainId, const std::string& text)
    {
        SocketClass::MessageStruct message;
        message.MainID = mainId;
        message.Data = ByteArray(text.begin(), text.end());
        Response::OnExtensionResponse(message);
    }

private:
    static inline SocketClass::SocketClass* s_Live = nullptr;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    std::function<void()> m_Frame;
    bool m_Connected = false;
};
