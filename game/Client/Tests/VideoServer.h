#pragma once
// The fake game server of the video panel's scenario with a connection whose frames go to the
// response router, as the player's connection manager hands them on; the game's messages are
// sent over it. Frames are polled by Poll() (the player's connection poll).
#include "game/Net/JsonEvent.h"
#include "game/Net/Response.h"
#include "testing/fake-game-server/RouterClient.h"
#include "testing/fake-game-server/Scenario.h"

#include "testing/WaitUntil.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/GameNetRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

class VideoServer
{
public:
    // Starts the server and connects; false (with a test failure) when either fails.
    bool Start()
    {
        std::string error;
        m_Server = FakeServers::StartScenarioGameServer(CLIENT_SCENARIOS "/video.scenario", error);
        if (!m_Server)
        {
            ADD_FAILURE() << error;
            return false;
        }
        m_Client = StartRouterClient(m_Server->Port(), m_Connected);
        if (!m_Client)
            return false;
        LiveClient() = m_Client.get();
        JsonEvent::SetLiveClientQuery([] { return LiveClient(); });
        return PollUntil([&] { return m_Connected; });
    }
    ~VideoServer()
    {
        JsonEvent::SetLiveClientQuery(nullptr);
        LiveClient() = nullptr;
        m_Client.reset();
        m_Server.reset();
    }
    // Polls the connection (and runs `frame` after each poll) until the condition holds.
    template <typename Condition, typename Frame> bool PollUntil(Condition done, Frame frame)
    {
        const auto deadline = std::chrono::steady_clock::now() + kTestWaitDeadline;
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            m_Client->Update();
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    template <typename Condition> bool PollUntil(Condition done)
    {
        return PollUntil(done, [] {});
    }
    // The frames the server received, as "MainID payload".
    std::vector<std::string> Received() const
    {
        std::vector<std::string> frames;
        for (const auto& frame : m_Server->Received())
            frames.push_back(std::to_string(frame.MainID) + " " + frame.Text());
        return frames;
    }
    bool WaitForReceived(size_t count) const { return m_Server->WaitForReceived(count, kTestWaitDeadline); }

private:
    static SocketClass::SocketClass*& LiveClient()
    {
        static SocketClass::SocketClass* client = nullptr;
        return client;
    }

    // First, so the network layer outlives the connection.
    GameNetRun m_Net;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<SocketClass::SocketClass> m_Client;
    bool m_Connected = false;
};
