#include "tools/network-services/ServiceLoop.h"

#include <signal.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace NetworkServices
{
namespace
{
// Peers of a service: enough for a test's or a small game's systems.
constexpr uint16_t kServiceConnections = 64;

bool ParsePort(const char* text, uint16_t& port)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}
} // namespace

void Say(std::FILE* to, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(to, format, arguments);
    va_end(arguments);
    std::fputc('\n', to);
    std::fflush(to);
}

int RunService(int argc, char** argv, const char* name, uint16_t defaultPort,
               const std::function<void(NetKit::Peer&)>& step)
{
    uint16_t port = defaultPort;
    const auto refuse = [&](const std::string& problem)
    {
        std::fprintf(stderr, "%s: %s\nusage: %s [--port N] (default %u; 0 picks one)\n", name,
                     problem.c_str(), name, defaultPort);
        return 1;
    };
    for (int index = 1; index < argc; ++index)
    {
        const std::string option = argv[index];
        if (option == "--help" || option == "-h")
        {
            std::printf("usage: %s [--port N] (default %u; 0 picks one)\n", name, defaultPort);
            return 0;
        }
        if (option != "--port")
            return refuse("unknown option '" + option + "'");
        if (index + 1 == argc)
            return refuse("--port takes a value");
        if (!ParsePort(argv[++index], port))
            return refuse(std::string("--port takes a port from 0 to 65535, not '") + argv[index] + "'");
    }
    // The signals are taken by waiting for them, between two steps.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    NetKit::Peer peer;
    if (!peer.Startup(kServiceConnections, port, kServiceConnections))
    {
        std::fprintf(stderr, "%s: cannot listen on port %u\n", name, port);
        return 1;
    }
    Say(stdout, "%s listening on %s", name, peer.GetInternalID().ToString().c_str());
    const timespec pause{0, 2 * 1000 * 1000};
    while (sigtimedwait(&stopSignals, nullptr, &pause) < 0)
        step(peer);
    peer.Shutdown(100);
    Say(stdout, "%s stopped", name);
    return 0;
}
} // namespace NetworkServices
