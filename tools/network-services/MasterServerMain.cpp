// The master server: a directory of running game servers, one table per game type
// (MasterServerService.h).

#include "tools/network-services/MasterServerService.h"
#include "tools/network-services/ServiceLoop.h"

#include <memory>

int main(int argc, char** argv)
{
    std::unique_ptr<NetworkServices::MasterServerService> directory;
    return NetworkServices::RunService(
        argc, argv, "master-server", 23466,
        [&](NetKit::Peer& peer)
        {
            if (directory == nullptr)
                directory = std::make_unique<NetworkServices::MasterServerService>(peer);
            directory->Update();
        });
}
