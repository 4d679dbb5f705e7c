#pragma once
// The kit's lightweight database: tables of rows and typed cells kept by a directory server,
// the messages a client sends it (query a table, update or add a row, remove a row), the table
// a query is answered with, and the client plug-in that sends them through a peer.
//
// Wire forms (fields back to back, numbers in network order, texts as compressed strings,
// StringCompressor.h):
//   cell value: 1 bit empty; unless empty, by the column's type: numeric a 64-bit IEEE
//     double; string a compressed string; binary a uint32 length, padding to the next byte
//     boundary, the bytes; pointer 64 bits.
//   75 query table: ID, 3 version bytes, table name, 1 bit password present (0), uint8 column,
//     filter and row-ID counts (0).
//   76 update row: ID, 3 version bytes, table name, 1 bit password present (0), uint8 update
//     mode, 1 bit row ID present (then the uint32 row ID), uint8 cell count, each cell's column
//     name, uint8 column type and value.
//   77 remove row: ID, table name, 1 bit password present (0), uint32 row ID.
//   78 query result: ID, uint32 column count, each column's name and uint8 type; uint32 row
//     count; each row's uint32 ID, uint32 count of cells present, each cell's uint32 column
//     index and value.
// Readers take bytes from a peer: counts and lengths are checked against their limits and
// against what the message still holds before anything is allocated.

#include "base/Utilities/Expected.h"
#include "platform/net-kit/BitStream.h"
#include "platform/net-kit/SystemAddress.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace NetKit
{
class Peer;

enum DatabaseMessageID : uint8_t
{
    kIDDatabaseQueryTable = 75,
    kIDDatabaseUpdateRow = 76,
    kIDDatabaseRemoveRow = 77,
    kIDDatabaseQueryResult = 78,
    kIDDatabaseUnknownTable = 79,
    kIDDatabaseIncorrectPassword = 80,
};

enum DatabaseColumnType : uint8_t
{
    kColumnNumeric = 0,
    kColumnString = 1,
    kColumnBinary = 2,
    kColumnPointer = 3,
};

// Row update mode: update the row when it exists, else add it.
constexpr uint8_t kRowUpdateOrAdd = 1;

// Texts are cut to these lengths less one character.
constexpr size_t kMaxTableNameLength = 32;
constexpr size_t kMaxColumnNameLength = 64;
constexpr size_t kMaxStringCellLength = 65535;
// Limits of a query result.
constexpr uint32_t kMaxResultColumns = 10000;
constexpr uint32_t kMaxResultRows = 100000;
constexpr uint32_t kMaxBinaryCellLength = 10000000;

struct DatabaseCell
{
    bool isEmpty = true;
    double number = 0.0;
    std::string text;
    std::vector<uint8_t> bytes;
    uint64_t pointer = 0;

    static DatabaseCell Number(double value);
    static DatabaseCell Text(std::string value);
    static DatabaseCell Bytes(std::vector<uint8_t> value);

    // Equal when both are empty, or both hold the same value of the given type.
    [[nodiscard]] bool Equals(const DatabaseCell& other, DatabaseColumnType type) const;
    void Write(BitStream& stream, DatabaseColumnType type) const;
    // A failure (the cell unchanged) when the stream ends first, the type is unknown or a binary
    // value is longer than kMaxBinaryCellLength.
    Status Read(BitStream& stream, DatabaseColumnType type);
};

// One cell of an update-row message: the column it goes to and its value.
struct DatabaseCellUpdate
{
    std::string columnName;
    DatabaseColumnType columnType = kColumnNumeric;
    DatabaseCell value;
};

// The three protocol-version bytes that directory servers of a system expect after the ID.
using DatabaseVersion = std::array<uint8_t, 3>;

struct QueryTableMessage
{
    DatabaseVersion version{};
    std::string tableName;

    // With the ID byte.
    void Write(BitStream& stream) const;
    // After the ID byte. Refuses a password or any column, filter or row-ID selection (this
    // kit sends none).
    Status Read(BitStream& stream);
};

struct UpdateRowMessage
{
    DatabaseVersion version{};
    std::string tableName;
    uint8_t updateMode = kRowUpdateOrAdd;
    bool hasRowID = false;
    uint32_t rowID = 0;
    std::vector<DatabaseCellUpdate> cells;

    void Write(BitStream& stream) const;
    Status Read(BitStream& stream);
};

struct RemoveRowMessage
{
    std::string tableName;
    uint32_t rowID = 0;

    void Write(BitStream& stream) const;
    Status Read(BitStream& stream);
};

// A query result: the columns, then the rows, each with the cells it has.
struct DatabaseTable
{
    struct Column
    {
        std::string name;
        DatabaseColumnType type = kColumnNumeric;
    };
    struct Row
    {
        uint32_t rowID = 0;
        // (column index, value), in the order sent.
        std::vector<std::pair<uint32_t, DatabaseCell>> cells;
    };
    std::vector<Column> columns;
    std::vector<Row> rows;

    // Without the ID byte.
    void Write(BitStream& stream) const;
    // A failure (the table unchanged) for a count over its limit or beyond what the stream holds,
    // a row with more cells than there are columns, a cell of a column that does not exist, or
    // a stream that ends first. Binary cells are padded to byte boundaries of the stream: the
    // stream read must start where the written one did (at the message's ID byte).
    Status Read(BitStream& stream);
};

// Sends the database messages through the peer it is attached to, each to one target with
// high priority, reliable ordered delivery on channel 0. A detached client sends nothing.
class LightweightDatabaseClient
{
public:
    void Attach(Peer& peer) { m_Peer = &peer; }
    void Detach() { m_Peer = nullptr; }
    Peer* GetPeer() const { return m_Peer; }

    // False when detached or nobody was reached.
    [[nodiscard]] bool QueryTable(const QueryTableMessage& message, const SystemAddress& target);
    [[nodiscard]] bool UpdateRow(const UpdateRowMessage& message, const SystemAddress& target);
    [[nodiscard]] bool RemoveRow(const RemoveRowMessage& message, const SystemAddress& target);

private:
    [[nodiscard]] bool Send(const BitStream& stream, const SystemAddress& target);

    Peer* m_Peer = nullptr;
};
} // namespace NetKit
