// fake-game-server: runs the scripted fake game server on 127.0.0.1 from a script file
// until it is interrupted, printing every client frame it receives.
//
//   fake-game-server SCRIPT [--port N] [--check]
//
// --port N   listen on port N (default 0: a free port, printed on start)
// --check    only parse the script and report the first error
//
// Prints "listening on 127.0.0.1:PORT" once ready, then one line per decoded client
// frame: "received client=C MainID=M AssistantID=A payload=TEXT". Exit status 0 after
// SIGINT or SIGTERM, 2 for bad arguments or a bad script, 1 when it cannot listen.

#include "testing/fake-game-server/FakeGameServer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
std::atomic<bool> gQuit{false};

void OnSignal(int)
{
    gQuit.store(true);
}

int Usage()
{
    std::fprintf(stderr, "usage: fake-game-server SCRIPT [--port N] [--check]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string scriptPath;
    long port = 0;
    bool checkOnly = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--check") == 0)
            checkOnly = true;
        else if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535)
                return Usage();
        }
        else if (argv[i][0] != '-' && scriptPath.empty())
            scriptPath = argv[i];
        else
            return Usage();
    }
    if (scriptPath.empty())
        return Usage();

    FakeGameServer::Script script;
    std::string error;
    if (!FakeGameServer::LoadScriptFile(scriptPath, script, error))
    {
        std::fprintf(stderr, "fake-game-server: %s: %s\n", scriptPath.c_str(), error.c_str());
        return 2;
    }
    if (checkOnly)
    {
        std::printf("%s: %zu rules, encryption %s\n", scriptPath.c_str(), script.Rules.size(),
                    script.Encrypt ? "on" : "off");
        return 0;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    FakeGameServer::FakeGameServer server(script);
    if (!server.Start(static_cast<uint16_t>(port)))
        return 1;
    std::printf("listening on 127.0.0.1:%u\n", server.Port());
    std::fflush(stdout);

    size_t printed = 0;
    while (!gQuit.load())
    {
        server.WaitForReceived(printed + 1, std::chrono::milliseconds(100));
        const std::vector<FakeGameServer::ReceivedFrame> received = server.Received();
        for (; printed < received.size(); ++printed)
        {
            const FakeGameServer::ReceivedFrame& frame = received[printed];
            std::printf("received client=%d MainID=%d AssistantID=%d payload=%s\n", frame.Connection,
                        frame.MainID, frame.AssistantID, frame.Data ? frame.Text().c_str() : "(none)");
        }
        std::fflush(stdout);
    }
    server.Stop();
    return 0;
}
