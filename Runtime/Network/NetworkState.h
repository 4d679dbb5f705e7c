#pragma once
// What the networking keeps while it runs outside its managers: the cloner Network.Instantiate
// uses and the script remote-call names the script bridge has reported. One object that the
// area's first step ("network state", at the core level) makes and its clean-up ends, so a
// second start finds nothing of the first.
//
// Threads: the object is made before and ended after every thread that reports names runs; the
// names are read and written under their own mutex (the bridge reports them from any thread).

#include "Runtime/Network/NetworkInstantiate.h"

#include <mutex>
#include <string>
#include <vector>

struct NetworkState
{
    NetworkInstantiateCloner cloner = nullptr;
    std::mutex scriptRPCNamesMutex;
    std::vector<std::string> scriptRPCNames; // in the order heard, each once
};

// Null while the area is not started.
NetworkState* GetNetworkState();
void RegisterNetworkStateStartup();
