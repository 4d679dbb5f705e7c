#include "platform/net-kit/LightweightDatabase.h"

#include "platform/net-kit/Peer.h"
#include "platform/net-kit/StringCompressor.h"

#include <cstring>
#include <string>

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

// Why a read stopped: the message ended inside the field, at the bit the read stood at.
Failure EndsInside(const BitStream& stream, const std::string& field)
{
    return Failure("the message ends inside " + field + " at bit " + std::to_string(stream.GetReadOffset()));
}

// A compressed string into text; the failure names the field.
Status ReadText(BitStream& stream, std::string& text, size_t maxLength, const std::string& field)
{
    Expected<std::string> read = ReadCompressedString(stream, maxLength);
    if (!read)
        return Failure(field + ": " + read.Error());
    text = std::move(*read);
    return Done{};
}

// A column type byte; the failure names the field.
Status ReadColumnType(BitStream& stream, DatabaseColumnType& type, const std::string& field)
{
    uint8_t byte = 0;
    if (!stream.Read(byte))
        return EndsInside(stream, field);
    if (!IsColumnType(byte))
        return Failure(field + " is the unknown column type " + std::to_string(byte));
    type = static_cast<DatabaseColumnType>(byte);
    return Done{};
}

// Reads the fields the three requests start with after the ID: the version bytes (the remove
// request has none), the table name and the password flag, which this kit never sets.
Status ReadRequestHead(BitStream& stream, DatabaseVersion* version, std::string& tableName)
{
    if (version != nullptr && !stream.ReadBytes(version->data(), version->size()))
        return EndsInside(stream, "the version");
    if (Status name = ReadText(stream, tableName, kMaxTableNameLength, "the table name"); !name)
        return name;
    bool password = true;
    if (!stream.ReadBit(password))
        return EndsInside(stream, "the password flag");
    if (password)
        return Failure("the request carries a password");
    return Done{};
}

// Reads into a copy and keeps it only when the whole read succeeded.
template <class T, class ReadAll> Status ReadWhole(T& target, BitStream& stream, ReadAll readAll)
{
    const size_t start = stream.GetReadOffset();
    T read;
    if (Status status = readAll(read); !status)
    {
        (void)stream.SetReadOffset(start);
        return status;
    }
    target = std::move(read);
    return Done{};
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

Status DatabaseCell::Read(BitStream& stream, DatabaseColumnType type)
{
    return ReadWhole(
        *this, stream,
        [&](DatabaseCell& cell) -> Status
        {
            if (!IsColumnType(type))
                return Failure("a cell of the unknown column type " + std::to_string(type));
            if (!stream.ReadBit(cell.isEmpty))
                return EndsInside(stream, "a cell's empty flag");
            if (cell.isEmpty)
                return Done{};
            switch (type)
            {
            case kColumnNumeric:
                if (!ReadDouble(stream, cell.number))
                    return EndsInside(stream, "a numeric cell");
                return Done{};
            case kColumnString:
                return ReadText(stream, cell.text, kMaxStringCellLength, "a string cell");
            case kColumnBinary:
            {
                uint32_t length = 0;
                if (!stream.Read(length))
                    return EndsInside(stream, "a binary cell's length");
                if (length > kMaxBinaryCellLength)
                    return Failure("a binary cell of " + std::to_string(length) +
                                   " bytes, over the limit of " + std::to_string(kMaxBinaryCellLength));
                const size_t padding = (8 - stream.GetReadOffset() % 8) % 8;
                if (!stream.IgnoreBits(padding) || length > stream.GetNumberOfUnreadBits() / 8)
                    return EndsInside(stream, "a binary cell of " + std::to_string(length) + " bytes");
                cell.bytes.resize(length);
                (void)stream.ReadBytes(cell.bytes.data(), length); // counted above
                return Done{};
            }
            default:
                if (!stream.Read(cell.pointer))
                    return EndsInside(stream, "a pointer cell");
                return Done{};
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

Status QueryTableMessage::Read(BitStream& stream)
{
    return ReadWhole(*this, stream,
                     [&](QueryTableMessage& read) -> Status
                     {
                         if (Status head = ReadRequestHead(stream, &read.version, read.tableName); !head)
                             return head;
                         uint8_t columns = 1;
                         uint8_t filters = 1;
                         uint8_t rowIDs = 1;
                         if (!stream.Read(columns) || !stream.Read(filters) || !stream.Read(rowIDs))
                             return EndsInside(stream, "the selection counts");
                         if (columns != 0 || filters != 0 || rowIDs != 0)
                             return Failure("the query selects columns, filters or rows");
                         return Done{};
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

Status UpdateRowMessage::Read(BitStream& stream)
{
    return ReadWhole(*this, stream,
                     [&](UpdateRowMessage& read) -> Status
                     {
                         if (Status head = ReadRequestHead(stream, &read.version, read.tableName); !head)
                             return head;
                         uint8_t count = 0;
                         if (!stream.Read(read.updateMode) || !stream.ReadBit(read.hasRowID) ||
                             (read.hasRowID && !stream.Read(read.rowID)) || !stream.Read(count))
                             return EndsInside(stream, "the row header");
                         read.cells.resize(count);
                         for (size_t index = 0; index < read.cells.size(); ++index)
                         {
                             DatabaseCellUpdate& cell = read.cells[index];
                             const std::string field = "cell " + std::to_string(index);
                             if (Status name = ReadText(stream, cell.columnName, kMaxColumnNameLength,
                                                        field + "'s column name");
                                 !name)
                                 return name;
                             if (Status type = ReadColumnType(stream, cell.columnType, field + "'s type");
                                 !type)
                                 return type;
                             if (Status value = cell.value.Read(stream, cell.columnType); !value)
                                 return Failure(field + ": " + value.Error());
                         }
                         return Done{};
                     });
}

void RemoveRowMessage::Write(BitStream& stream) const
{
    stream.Write(uint8_t{kIDDatabaseRemoveRow});
    WriteCompressedString(stream, tableName, kMaxTableNameLength);
    stream.WriteBit(false);
    stream.Write(rowID);
}

Status RemoveRowMessage::Read(BitStream& stream)
{
    return ReadWhole(*this, stream,
                     [&](RemoveRowMessage& read) -> Status
                     {
                         if (Status head = ReadRequestHead(stream, nullptr, read.tableName); !head)
                             return head;
                         if (!stream.Read(read.rowID))
                             return EndsInside(stream, "the row ID");
                         return Done{};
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

Status DatabaseTable::Read(BitStream& stream)
{
    return ReadWhole(
        *this, stream,
        [&](DatabaseTable& read) -> Status
        {
            uint32_t columnCount = 0;
            if (!stream.Read(columnCount))
                return EndsInside(stream, "the column count");
            if (columnCount > kMaxResultColumns ||
                columnCount > stream.GetNumberOfUnreadBits() / kMinColumnBits)
                return Failure("a column count of " + std::to_string(columnCount) +
                               ", over the limit or more than the message holds");
            read.columns.resize(columnCount);
            for (size_t index = 0; index < read.columns.size(); ++index)
            {
                Column& column = read.columns[index];
                const std::string field = "column " + std::to_string(index);
                if (Status name = ReadText(stream, column.name, kMaxTableNameLength, field + "'s name");
                    !name)
                    return name;
                if (Status type = ReadColumnType(stream, column.type, field + "'s type"); !type)
                    return type;
            }
            uint32_t rowCount = 0;
            if (!stream.Read(rowCount))
                return EndsInside(stream, "the row count");
            if (rowCount > kMaxResultRows || rowCount > stream.GetNumberOfUnreadBits() / kMinRowBits)
                return Failure("a row count of " + std::to_string(rowCount) +
                               ", over the limit or more than the message holds");
            read.rows.resize(rowCount);
            for (size_t index = 0; index < read.rows.size(); ++index)
            {
                Row& row = read.rows[index];
                const std::string field = "row " + std::to_string(index);
                uint32_t cellCount = 0;
                if (!stream.Read(row.rowID) || !stream.Read(cellCount))
                    return EndsInside(stream, field + "'s header");
                // A row has at most one cell for each column.
                if (cellCount > columnCount || cellCount > stream.GetNumberOfUnreadBits() / kMinCellBits)
                    return Failure(field + " has " + std::to_string(cellCount) +
                                   " cells, more than its columns or the message holds");
                row.cells.resize(cellCount);
                for (auto& [columnIndex, cell] : row.cells)
                {
                    if (!stream.Read(columnIndex))
                        return EndsInside(stream, field + "'s column index");
                    if (columnIndex >= columnCount)
                        return Failure(field + " has a cell of the missing column " +
                                       std::to_string(columnIndex));
                    if (Status value = cell.Read(stream, read.columns[columnIndex].type); !value)
                        return Failure(field + ": " + value.Error());
                }
            }
            return Done{};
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
