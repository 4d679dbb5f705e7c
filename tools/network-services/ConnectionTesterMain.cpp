// The connection tester: answers a game's reachability and NAT-type tests
// (ConnectionTesterService.h).

#include "tools/network-services/ConnectionTesterService.h"
#include "tools/network-services/ServiceLoop.h"

#include <memory>

int main(int argc, char** argv)
{
    std::unique_ptr<NetworkServices::ConnectionTesterService> tester;
    return NetworkServices::RunService(
        argc, argv, "connection-tester", 10737,
        [&](NetKit::Peer& peer)
        {
            if (tester == nullptr)
                tester = std::make_unique<NetworkServices::ConnectionTesterService>(peer);
            tester->Update();
        });
}
