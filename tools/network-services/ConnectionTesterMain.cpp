// The connection tester: answers a game's reachability and NAT-type tests
// (ConnectionTesterService.h).

#include "tools/network-services/ConnectionTesterService.h"
#include "tools/network-services/ServiceLoop.h"

int main(int argc, char** argv)
{
    return NetworkServices::RunPacketService<NetworkServices::ConnectionTesterService>(
        argc, argv, "connection-tester", 10737);
}
