// The master server: a directory of running game servers, one table per game type
// (MasterServerService.h).

#include "tools/network-services/MasterServerService.h"
#include "tools/network-services/ServiceLoop.h"

int main(int argc, char** argv)
{
    return NetworkServices::RunPacketService<NetworkServices::MasterServerService>(argc, argv,
                                                                                   "master-server", 23466);
}
