#include "platform/net-kit/LightweightDatabase.h"

#include "platform/net-kit/Peer.h"
#include "platform/net-kit/StringCompressor.h"

#include <cstring>

namespace NetKit
{
namespace
{
// The fewest bits a column (a name coding nothing, its type), a row (its ID and cell count)
// and a cell (its column index and the empty bit) take: what bounds their counts.
constexpr size_t kMinColumnBits = 2 + 8 + 8;
constexpr size_t kMinRowBits = 64;
constexpr size_t kMinCellBits = 33;

void WriteDouble(BitStream& stream, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    stream.Write(bits);
}

bool ReadDouble(BitStream& stream, double& value)
{
    uint64_t bits = 0;
    if (!stream.Read(bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool IsColumnType(uint8_t type)
{
    return type <= kColumnPointer;
}

void WriteVersion(BitStream& stream, const DatabaseVersion& version)
{
    stream.WriteBytes(version.data(), version.size());
}

// Reads the fields all three requests share after the table name: the password flag, which
// this kit never sets.
bool ReadNoPassword(BitStream& stream)
{
    bool password = true;
    return stream.ReadBit(password) && !password;
}

// Reads into a copy and keeps it only when the whole read succeeded.
template <class T, class ReadAll> bool ReadWhole(T& target, BitStream& stream, ReadAll readAll)
{
    const size_t start = stream.GetReadOffset();
    T read;
    if (!readAll(read))
    {
        (void)stream.SetReadOffset(start);
        return false;
    }
    target = std::move(read);
    return true;
}
} // namespace

DatabaseCell DatabaseCell::Number(double value)
{
    DatabaseCell cell;
    cell.isEmpty = false;
    cell.number = value;
    return cell;
}

DatabaseCell DatabaseCell::Text(std::string value)
{
    DatabaseCell cell;
    cell.isEmpty = false;
    cell.text = std::move(value);
    return cell;
}

DatabaseCell DatabaseCell::Bytes(std::vector<uint8_t> value)
{
    DatabaseCell cell;
    cell.isEmpty = false;
    cell.bytes = std::move(value);
    return cell;
}

bool DatabaseCell::Equals(const DatabaseCell& other, DatabaseColumnType type) const
{
    if (isEmpty || other.isEmpty)
        return isEmpty == other.isEmpty;
    switch (type)
    {
    case kColumnNumeric:
        return number == other.number;
    case kColumnString:
        return text == other.text;
    case kColumnBinary:
        return bytes == other.bytes;
    default:
        return pointer == other.pointer;
    }
}

void DatabaseCell::Write(BitStream& stream, DatabaseColumnType type) const
{
    stream.WriteBit(isEmpty);
    if (isEmpty)
        return;
    switch (type)
    {
    case kColumnNumeric:
        WriteDouble(stream, number);
        break;
    case kColumnString:
        WriteCompressedString(stream, text, kMaxStringCellLength);
        break;
    case kColumnBinary:
        stream.Write(static_cast<uint32_t>(bytes.size()));
        while (stream.GetNumberOfBitsUsed() % 8 != 0)
            stream.WriteBit(false);
        stream.WriteBytes(bytes.data(), bytes.size());
        break;
    default:
        stream.Write(pointer);
        break;
    }
}

bool DatabaseCell::Read(BitStream& stream, DatabaseColumnType type)
{
    return ReadWhole(*this, stream,
                     [&](DatabaseCell& cell)
                     {
                         if (!IsColumnType(type) || !stream.ReadBit(cell.isEmpty))
                             return false;
                         if (cell.isEmpty)
                             return true;
                         switch (type)
                         {
                         case kColumnNumeric:
                             return ReadDouble(stream, cell.number);
                         case kColumnString:
                             return ReadCompressedString(stream, cell.text, kMaxStringCellLength);
                         case kColumnBinary:
                         {
                             uint32_t length = 0;
                             if (!stream.Read(length) || length > kMaxBinaryCellLength)
                                 return false;
                             const size_t padding = (8 - stream.GetReadOffset() % 8) % 8;
                             if (!stream.IgnoreBits(padding) || length > stream.GetNumberOfUnreadBits() / 8)
                                 return false;
                             cell.bytes.resize(length);
                             return stream.ReadBytes(cell.bytes.data(), length);
                         }
                         default:
                             return stream.Read(cell.pointer);
                         }
                     });
}

void QueryTableMessage::Write(BitStream& stream) const
{
    stream.Write(uint8_t{kIDDatabaseQueryTable});
    WriteVersion(stream, version);
    WriteCompressedString(stream, tableName, kMaxTableNameLength);
    stream.WriteBit(false);
    stream.Write(uint8_t{0});
    stream.Write(uint8_t{0});
    stream.Write(uint8_t{0});
}

bool QueryTableMessage::Read(BitStream& stream)
{
    return ReadWhole(*this, stream,
                     [&](QueryTableMessage& read)
                     {
                         uint8_t columns = 1;
                         uint8_t filters = 1;
                         uint8_t rowIDs = 1;
                         return stream.ReadBytes(read.version.data(), read.version.size()) &&
                                ReadCompressedString(stream, read.tableName, kMaxTableNameLength) &&
                                ReadNoPassword(stream) && stream.Read(columns) && stream.Read(filters) &&
                                stream.Read(rowIDs) && columns == 0 && filters == 0 && rowIDs == 0;
                     });
}

void UpdateRowMessage::Write(BitStream& stream) const
{
    stream.Write(uint8_t{kIDDatabaseUpdateRow});
    WriteVersion(stream, version);
    WriteCompressedString(stream, tableName, kMaxTableNameLength);
    stream.WriteBit(false);
    stream.Write(updateMode);
    stream.WriteBit(hasRowID);
    if (hasRowID)
        stream.Write(rowID);
    stream.Write(static_cast<uint8_t>(cells.size()));
    for (const DatabaseCellUpdate& cell : cells)
    {
        WriteCompressedString(stream, cell.columnName, kMaxColumnNameLength);
        stream.Write(static_cast<uint8_t>(cell.columnType));
        cell.value.Write(stream, cell.columnType);
    }
}

bool UpdateRowMessage::Read(BitStream& stream)
{
    return ReadWhole(*this, stream,
                     [&](UpdateRowMessage& read)
                     {
                         uint8_t count = 0;
                         if (!stream.ReadBytes(read.version.data(), read.version.size()) ||
                             !ReadCompressedString(stream, read.tableName, kMaxTableNameLength) ||
                             !ReadNoPassword(stream) || !stream.Read(read.updateMode) ||
                             !stream.ReadBit(read.hasRowID) || (read.hasRowID && !stream.Read(read.rowID)) ||
                             !stream.Read(count))
                             return false;
                         read.cells.resize(count);
                         for (DatabaseCellUpdate& cell : read.cells)
                         {
                             uint8_t type = 0;
                             if (!ReadCompressedString(stream, cell.columnName, kMaxColumnNameLength) ||
                                 !stream.Read(type) || !IsColumnType(type))
                                 return false;
                             cell.columnType = static_cast<DatabaseColumnType>(type);
                             if (!cell.value.Read(stream, cell.columnType))
                                 return false;
                         }
                         return true;
                     });
}

void RemoveRowMessage::Write(BitStream& stream) const
{
    stream.Write(uint8_t{kIDDatabaseRemoveRow});
    WriteCompressedString(stream, tableName, kMaxTableNameLength);
    stream.WriteBit(false);
    stream.Write(rowID);
}

bool RemoveRowMessage::Read(BitStream& stream)
{
    return ReadWhole(*this, stream,
                     [&](RemoveRowMessage& read)
                     {
                         return ReadCompressedString(stream, read.tableName, kMaxTableNameLength) &&
                                ReadNoPassword(stream) && stream.Read(read.rowID);
                     });
}

void DatabaseTable::Write(BitStream& stream) const
{
    stream.Write(static_cast<uint32_t>(columns.size()));
    for (const Column& column : columns)
    {
        WriteCompressedString(stream, column.name, kMaxTableNameLength);
        stream.Write(static_cast<uint8_t>(column.type));
    }
    stream.Write(static_cast<uint32_t>(rows.size()));
    for (const Row& row : rows)
    {
        stream.Write(row.rowID);
        stream.Write(static_cast<uint32_t>(row.cells.size()));
        for (const auto& [columnIndex, cell] : row.cells)
        {
            stream.Write(columnIndex);
            cell.Write(stream, columnIndex < columns.size() ? columns[columnIndex].type : kColumnNumeric);
        }
    }
}

bool DatabaseTable::Read(BitStream& stream)
{
    return ReadWhole(*this, stream,
                     [&](DatabaseTable& read)
                     {
                         uint32_t columnCount = 0;
                         if (!stream.Read(columnCount) || columnCount > kMaxResultColumns ||
                             columnCount > stream.GetNumberOfUnreadBits() / kMinColumnBits)
                             return false;
                         read.columns.resize(columnCount);
                         for (Column& column : read.columns)
                         {
                             uint8_t type = 0;
                             if (!ReadCompressedString(stream, column.name, kMaxTableNameLength) ||
                                 !stream.Read(type) || !IsColumnType(type))
                                 return false;
                             column.type = static_cast<DatabaseColumnType>(type);
                         }
                         uint32_t rowCount = 0;
                         if (!stream.Read(rowCount) || rowCount > kMaxResultRows ||
                             rowCount > stream.GetNumberOfUnreadBits() / kMinRowBits)
                             return false;
                         read.rows.resize(rowCount);
                         for (Row& row : read.rows)
                         {
                             uint32_t cellCount = 0;
                             // A row has at most one cell for each column.
                             if (!stream.Read(row.rowID) || !stream.Read(cellCount) ||
                                 cellCount > columnCount ||
                                 cellCount > stream.GetNumberOfUnreadBits() / kMinCellBits)
                                 return false;
                             row.cells.resize(cellCount);
                             for (auto& [columnIndex, cell] : row.cells)
                                 if (!stream.Read(columnIndex) || columnIndex >= columnCount ||
                                     !cell.Read(stream, read.columns[columnIndex].type))
                                     return false;
                         }
                         return true;
                     });
}

bool LightweightDatabaseClient::QueryTable(const QueryTableMessage& message, const SystemAddress& target)
{
    BitStream stream;
    message.Write(stream);
    return Send(stream, target);
}

bool LightweightDatabaseClient::UpdateRow(const UpdateRowMessage& message, const SystemAddress& target)
{
    BitStream stream;
    message.Write(stream);
    return Send(stream, target);
}

bool LightweightDatabaseClient::RemoveRow(const RemoveRowMessage& message, const SystemAddress& target)
{
    BitStream stream;
    message.Write(stream);
    return Send(stream, target);
}

bool LightweightDatabaseClient::Send(const BitStream& stream, const SystemAddress& target)
{
    return m_Peer != nullptr && m_Peer->Send(stream, kHighPriority, kReliableOrdered, 0, target, false);
}
} // namespace NetKit
