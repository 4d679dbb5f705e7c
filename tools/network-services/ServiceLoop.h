#pragma once
// What the three network services share: the command line ("--port N", default the service's
// standard port; 0 picks a free one), a started peer listening on every interface, the line
// "<name> listening on 127.0.0.1:<port>" once it listens, and the loop that runs the service
// every 2 milliseconds until SIGINT or SIGTERM.

#include "platform/net-kit/Peer.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

namespace NetworkServices
{
// Exit status: 0 after a signal, 1 for a bad command line or a port that cannot be had.
int RunService(int argc, char** argv, const char* name, uint16_t defaultPort,
               const std::function<void(NetKit::Peer&)>& step);

// RunService for a service object made over the started peer (its constructor takes the peer)
// whose Update handles what came.
template <class Service> int RunPacketService(int argc, char** argv, const char* name, uint16_t defaultPort)
{
    std::unique_ptr<Service> service;
    return RunService(argc, argv, name, defaultPort,
                      [&](NetKit::Peer& peer)
                      {
                          if (service == nullptr)
                              service = std::make_unique<Service>(peer);
                          service->Update();
                      });
}

// A line written at once (the tests read a service's standard output while it runs).
void Say(std::FILE* to, const char* format, ...) __attribute__((format(printf, 2, 3)));
} // namespace NetworkServices
