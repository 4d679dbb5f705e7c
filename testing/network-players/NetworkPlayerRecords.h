#pragma once
// A test's hand on a network manager's player records: the group masks, the leaving mark and
// records of peers that never sent a set-up are kept only by the manager's packet handling, so
// a test or fuzz target that needs one of them changed reaches the list here rather than
// through the manager's interface.

#include "Runtime/Network/NetworkManager.h"

#include <vector>

struct NetworkPlayerRecords
{
    static std::vector<NetworkPlayerInfo>& Of(NetworkManager& manager) { return manager.m_Players; }
};
