// The NAT punch-through facilitator: servers stay connected to it, and a client that names a
// server's GUID (message 64) is introduced to that server, after which the two open a path
// to each other; an unknown GUID is answered with 69.

#include "platform/net-kit/NatPunchthrough.h"
#include "tools/network-services/ServiceLoop.h"

int main(int argc, char** argv)
{
    return NetworkServices::RunService(argc, argv, "nat-facilitator", 50005,
                                       [](NetKit::Peer& peer)
                                       {
                                           NetKit::NatPunchthroughServer facilitator(peer);
                                           if (const int introduced = facilitator.Update())
                                               NetworkServices::Say(stdout, "introduced %d pair(s)",
                                                                    introduced);
                                       });
}
