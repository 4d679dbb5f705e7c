#include "tools/network-services/MasterServerService.h"

#include "tools/network-services/ServiceLoop.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <iterator>

namespace NetworkServices
{
namespace
{
constexpr uint8_t kIDHostIdentifier = 200;
constexpr size_t kAddressSlotSize = 16;
const char* const kAddressColumn = "IP address";

NetKit::DatabaseCell AddressBlock(const NetKit::SystemAddress& address)
{
    std::vector<uint8_t> block(kAddressSlotSize, 0);
    const std::string text = address.ToString(false);
    std::memcpy(block.data(), text.data(), std::min(text.size(), kAddressSlotSize - 1));
    return NetKit::DatabaseCell::Bytes(std::move(block));
}

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}
} // namespace

void MasterServerService::Update()
{
    while (NetKit::Packet* packet = m_Peer.Receive())
    {
        Handle(*packet);
        m_Peer.DeallocatePacket(packet);
    }
}

void MasterServerService::Handle(const NetKit::Packet& packet)
{
    NetKit::BitStream stream(packet.data, packet.length);
    uint8_t id = 0;
    if (!stream.Read(id))
        return; // an empty datagram says nothing
    switch (id)
    {
    case NetKit::kIDDatabaseUpdateRow:
        HandleUpdate(packet, stream);
        break;
    case NetKit::kIDDatabaseRemoveRow:
        HandleRemove(packet, stream);
        break;
    case NetKit::kIDDatabaseQueryTable:
        HandleQuery(packet, stream);
        break;
    case NetKit::kPeerDisconnectionNotification:
    case NetKit::kPeerConnectionLost:
        Forget(packet.systemAddress);
        break;
    default:
        break;
    }
}

size_t MasterServerService::HostCount(const std::string& gameType) const
{
    auto it = m_Tables.find(gameType);
    return it != m_Tables.end() ? it->second.hosts.size() : 0;
}

void MasterServerService::Reply(const NetKit::SystemAddress& to, const NetKit::BitStream& message)
{
    (void)m_Peer.Send(message, NetKit::kHighPriority, NetKit::kReliableOrdered, 0, to, false);
}

void MasterServerService::HandleUpdate(const NetKit::Packet& packet, NetKit::BitStream& stream)
{
    NetKit::UpdateRowMessage update;
    const std::string sender = packet.systemAddress.ToString();
    if (!update.Read(stream) || update.tableName.empty())
    {
        Say(m_Report, "refused a malformed row update from %s", sender.c_str());
        return;
    }
    Table& table = m_Tables[update.tableName];
    auto existing = update.hasRowID ? table.hosts.find(update.rowID) : table.hosts.end();
    if (existing != table.hosts.end() && existing->second.owner != packet.systemAddress)
    {
        Say(m_Report, "refused %s's update of row %u, which is not its own", sender.c_str(), update.rowID);
        return;
    }
    const bool added = existing == table.hosts.end();
    uint32_t rowID = update.rowID;
    const auto owned =
        std::count_if(table.hosts.begin(), table.hosts.end(),
                      [&](const auto& row) { return row.second.owner == packet.systemAddress; });
    if (added && static_cast<size_t>(owned) >= kMaxRowsPerHost)
    {
        Say(m_Report, "refused another row of \"%s\" for %s: it holds %zu", update.tableName.c_str(),
            sender.c_str(), kMaxRowsPerHost);
        DropIfEmpty(update.tableName);
        return;
    }
    if (added)
    {
        if (!update.hasRowID || rowID < table.nextRowID)
            rowID = table.nextRowID;
        // Past the last row ID the count starts over at 0, where rows of other hosts may still
        // stand; the new row takes the next free ID (a table holds far fewer rows than IDs).
        while (table.hosts.count(rowID) != 0)
            ++rowID;
        table.nextRowID = rowID + 1;
        Host& host = table.hosts[rowID];
        host.owner = packet.systemAddress;
        host.guid = packet.guid;
        host.registered = Now();
        existing = table.hosts.find(rowID);
    }
    Host& host = existing->second;
    host.updated = Now();
    for (const NetKit::DatabaseCellUpdate& cell : update.cells)
    {
        auto column =
            std::find_if(table.columns.begin(), table.columns.end(),
                         [&](const NetKit::DatabaseTable::Column& c) { return c.name == cell.columnName; });
        if (column == table.columns.end() && table.columns.size() < kMaxColumns)
            column = table.columns.insert(table.columns.end(), {cell.columnName, cell.columnType});
        if (column == table.columns.end() || column->type != cell.columnType)
            continue; // a column too many, or a cell of another type than its column's
        host.cells[cell.columnName] = cell.value;
    }
    Say(m_Report, "%s row %u of \"%s\" for %s", added ? "added" : "updated", rowID, update.tableName.c_str(),
        sender.c_str());
    if (added)
    {
        NetKit::BitStream identifier;
        identifier.Write(kIDHostIdentifier);
        identifier.Write(rowID);
        Reply(packet.systemAddress, identifier);
    }
}

void MasterServerService::HandleRemove(const NetKit::Packet& packet, NetKit::BitStream& stream)
{
    NetKit::RemoveRowMessage remove;
    if (!remove.Read(stream))
        return;
    auto table = m_Tables.find(remove.tableName);
    if (table == m_Tables.end())
        return;
    auto host = table->second.hosts.find(remove.rowID);
    if (host != table->second.hosts.end() && host->second.owner == packet.systemAddress)
    {
        table->second.hosts.erase(host);
        Say(m_Report, "removed row %u of \"%s\"", remove.rowID, remove.tableName.c_str());
        DropIfEmpty(remove.tableName);
    }
}

void MasterServerService::DropIfEmpty(const std::string& gameType)
{
    auto table = m_Tables.find(gameType);
    if (table != m_Tables.end() && table->second.hosts.empty())
        m_Tables.erase(table);
}

void MasterServerService::Forget(const NetKit::SystemAddress& owner)
{
    for (auto table = m_Tables.begin(); table != m_Tables.end();)
    {
        for (auto host = table->second.hosts.begin(); host != table->second.hosts.end();)
        {
            if (host->second.owner == owner)
            {
                Say(m_Report, "removed row %u of \"%s\": its host left", host->first, table->first.c_str());
                host = table->second.hosts.erase(host);
            }
            else
                ++host;
        }
        table = table->second.hosts.empty() ? m_Tables.erase(table) : std::next(table);
    }
}

void MasterServerService::HandleQuery(const NetKit::Packet& packet, NetKit::BitStream& stream)
{
    NetKit::QueryTableMessage query;
    if (!query.Read(stream))
        return;
    auto found = m_Tables.find(query.tableName);
    const Table none;
    const Table& table = found != m_Tables.end() ? found->second : none;
    NetKit::DatabaseTable result;
    result.columns = {{"External IP", NetKit::kColumnString},
                      {"External port", NetKit::kColumnNumeric},
                      {"Registered", NetKit::kColumnNumeric},
                      {"Updated", NetKit::kColumnNumeric}};
    result.columns.insert(result.columns.end(), table.columns.begin(), table.columns.end());
    result.columns.push_back({"GUID", NetKit::kColumnString});
    for (const auto& [rowID, host] : table.hosts)
    {
        NetKit::DatabaseTable::Row& row = result.rows.emplace_back();
        row.rowID = rowID;
        uint32_t column = 0;
        auto add = [&](NetKit::DatabaseCell cell) { row.cells.emplace_back(column++, std::move(cell)); };
        add(NetKit::DatabaseCell::Text(host.owner.ToString(false)));
        add(NetKit::DatabaseCell::Number(host.owner.port));
        add(NetKit::DatabaseCell::Number(static_cast<double>(host.registered)));
        add(NetKit::DatabaseCell::Number(static_cast<double>(host.updated)));
        for (const NetKit::DatabaseTable::Column& hostColumn : table.columns)
        {
            auto cell = host.cells.find(hostColumn.name);
            NetKit::DatabaseCell value = cell != host.cells.end() ? cell->second : NetKit::DatabaseCell();
            if (hostColumn.name == kAddressColumn && hostColumn.type == NetKit::kColumnBinary &&
                (value.isEmpty || value.bytes.empty()))
                value = AddressBlock(host.owner);
            add(std::move(value));
        }
        add(NetKit::DatabaseCell::Text(host.guid.ToString()));
    }
    NetKit::BitStream reply;
    reply.Write(uint8_t{NetKit::kIDDatabaseQueryResult});
    result.Write(reply);
    Reply(packet.systemAddress, reply);
    Say(m_Report, "listed %zu host(s) of \"%s\" for %s", result.rows.size(), query.tableName.c_str(),
        packet.systemAddress.ToString().c_str());
}
} // namespace NetworkServices
