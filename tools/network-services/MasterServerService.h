#pragma once
// The master server's directory: one table per game type, one row per registered host.
//   76 update row: a row ID the sender owns updates that row; no row ID, or one not in the
//     table, adds a row (new ones numbered from 0), answered with 200 and the uint32 row ID.
//     Only the system that added a row may update or remove it; others are refused.
//   77 remove row: the owner's row goes.
//   75 query table: answered with 78, the table: its columns are the directory's own "External
//     IP" (text) and "External port", "Registered" and "Updated" (seconds since the epoch),
//     then the hosts' columns in the order they first came, then "GUID" (the owner's kit GUID
//     as text, what a client names to reach a host through the NAT facilitator); every row
//     holds every column (empty where its host sent none). A game type without hosts is
//     answered with a table without rows.
// Limits: a host holds at most kMaxRowsPerHost rows of a table and a table at most
// kMaxColumns host columns; updates past them are refused. A table goes with its last row.
// A host whose "IP address" block is empty (it found no address of its own) is listed with
// the address the directory sees it at. A host's rows go when its connection closes or is lost.

#include "platform/net-kit/LightweightDatabase.h"
#include "platform/net-kit/Peer.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace NetworkServices
{
class MasterServerService
{
public:
    static constexpr size_t kMaxRowsPerHost = 8;
    static constexpr size_t kMaxColumns = 64;

    // Each request served is reported as a line on `report`.
    explicit MasterServerService(NetKit::Peer& peer, std::FILE* report = stdout)
        : m_Peer(peer), m_Report(report)
    {
    }

    // Handles one packet that reached the peer.
    void Handle(const NetKit::Packet& packet);
    // Handles every packet waiting at the directory's peer.
    void Update();
    size_t HostCount(const std::string& gameType) const;

private:
    struct Host
    {
        NetKit::SystemAddress owner;
        NetKit::PeerGUID guid;
        int64_t registered = 0;
        int64_t updated = 0;
        std::map<std::string, NetKit::DatabaseCell> cells; // by column name
    };
    struct Table
    {
        std::vector<NetKit::DatabaseTable::Column> columns; // the hosts' columns, first come first
        std::map<uint32_t, Host> hosts;
        uint32_t nextRowID = 0;
    };

    void HandleUpdate(const NetKit::Packet& packet, NetKit::BitStream& stream);
    void HandleRemove(const NetKit::Packet& packet, NetKit::BitStream& stream);
    void HandleQuery(const NetKit::Packet& packet, NetKit::BitStream& stream);
    void Forget(const NetKit::SystemAddress& owner);
    void DropIfEmpty(const std::string& gameType);
    void Reply(const NetKit::SystemAddress& to, const NetKit::BitStream& message);

    NetKit::Peer& m_Peer;
    std::FILE* m_Report;
    std::map<std::string, Table> m_Tables;
};
} // namespace NetworkServices
