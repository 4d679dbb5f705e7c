// The compact number and string forms, the database messages and query results, and the
// database client.

#include "platform/net-kit/LightweightDatabase.h"
#include "platform/net-kit/LoopbackNetwork.h"
#include "platform/net-kit/Peer.h"
#include "platform/net-kit/StringCompressor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using NetKit::BitStream;
using NetKit::DatabaseCell;
using NetKit::DatabaseTable;

namespace
{
// A stream read from the start holding what `write` wrote.
template <class Write> BitStream Written(Write write)
{
    BitStream stream;
    write(stream);
    return stream;
}

// The first `bits` bits of the stream, as a stream of their own.
BitStream Cut(const BitStream& stream, size_t bits)
{
    BitStream source(stream.GetData(), stream.GetNumberOfBytesUsed());
    BitStream cut;
    for (size_t i = 0; i < bits; ++i)
    {
        bool bit = false;
        EXPECT_TRUE(source.ReadBit(bit));
        cut.WriteBit(bit);
    }
    return cut;
}
} // namespace

TEST(StringCompressor, CompactNumbersTakeTheBytesTheyNeed)
{
    const struct
    {
        uint32_t value;
        size_t bits;
    } cases[] = {{0, 10}, {255, 10}, {256, 18}, {0xFFFFFF, 26}, {0x1000000, 34}, {0xFFFFFFFF, 34}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value);
        BitStream stream = Written([&](BitStream& s) { NetKit::WriteCompressed(s, c.value); });
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits);
        uint32_t read = 7;
        ASSERT_TRUE(NetKit::ReadCompressed(stream, read));
        EXPECT_EQ(read, c.value);
        // Cut short, the read fails and moves nothing.
        BitStream cut = Cut(stream, c.bits - 1);
        read = 7;
        EXPECT_FALSE(NetKit::ReadCompressed(cut, read));
        EXPECT_EQ(read, 7u);
        EXPECT_EQ(cut.GetReadOffset(), 0u);
    }
}

TEST(StringCompressor, TextsRoundTripFrequentLettersCodeShortAndLongTextsAreCut)
{
    std::string everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte.push_back(static_cast<char>(value));
    BitStream stream = Written(
        [&](BitStream& s)
        {
            NetKit::WriteCompressedString(s, everyByte, 1000);
            NetKit::WriteCompressedString(s, "", 32);
            NetKit::WriteCompressedString(s, "a game name", 5);
            s.Write(uint8_t{0x5A});
        });
    Expected<std::string> text = NetKit::ReadCompressedString(stream, 1000);
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(*text, everyByte);
    text = NetKit::ReadCompressedString(stream, 32);
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(*text, "");
    text = NetKit::ReadCompressedString(stream, 32);
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(*text, "a ga");
    uint8_t after = 0;
    ASSERT_TRUE(stream.Read(after));
    EXPECT_EQ(after, 0x5A);

    // Common letters take fewer bits than control bytes.
    const auto codedBits = [](const std::string& value)
    {
        return Written([&](BitStream& s) { NetKit::WriteCompressedString(s, value, 100); })
            .GetNumberOfBitsUsed();
    };
    EXPECT_LT(codedBits("eeeeeeee"), codedBits("\x01\x01\x01\x01\x01\x01\x01\x01"));
    EXPECT_LT(codedBits("eeeeeeee"), 8u * 8u);

    // A reader with a smaller limit keeps its share and reads past the rest.
    BitStream limited = Written(
        [&](BitStream& s)
        {
            NetKit::WriteCompressedString(s, "comment", 100);
            s.Write(uint8_t{0x33});
        });
    text = NetKit::ReadCompressedString(limited, 4);
    ASSERT_TRUE(text) << text.Error();
    EXPECT_EQ(*text, "com");
    ASSERT_TRUE(limited.Read(after));
    EXPECT_EQ(after, 0x33);
}

TEST(StringCompressor, StringsThatEndEarlyOrInsideACharacterAreRefused)
{
    BitStream whole = Written([](BitStream& s) { NetKit::WriteCompressedString(s, "host", 32); });
    // Shorter than its bit count.
    BitStream cut = Cut(whole, whole.GetNumberOfBitsUsed() - 1);
    Expected<std::string> text = NetKit::ReadCompressedString(cut, 32);
    ASSERT_FALSE(text);
    EXPECT_NE(text.Error().find("past the message's end"), std::string::npos) << text.Error();
    EXPECT_EQ(cut.GetReadOffset(), 0u);
    // A bit count that ends inside the last character: one bit of a code longer than one.
    BitStream partial;
    NetKit::WriteCompressed(partial, 1);
    partial.WriteBit(true);
    text = NetKit::ReadCompressedString(partial, 32);
    ASSERT_FALSE(text);
    EXPECT_NE(text.Error().find("inside a character"), std::string::npos) << text.Error();
    EXPECT_EQ(partial.GetReadOffset(), 0u);
}

TEST(LightweightDatabase, RequestsRoundTripWithTheirCellsAndVersion)
{
    NetKit::UpdateRowMessage update;
    update.version = {2, 0, 0};
    update.tableName = "SpaceRace";
    update.hasRowID = true;
    update.rowID = 7;
    update.cells = {
        {"NAT", NetKit::kColumnNumeric, DatabaseCell::Number(1.0)},
        {"Game name", NetKit::kColumnString, DatabaseCell::Text("my game")},
        {"IP address", NetKit::kColumnBinary, DatabaseCell::Bytes({'1', '0', '.', '0', 0, 0, 0, 0})},
        {"Comment", NetKit::kColumnString, DatabaseCell()},
        {"Handle", NetKit::kColumnPointer, DatabaseCell()},
    };
    update.cells[4].value.isEmpty = false;
    update.cells[4].value.pointer = 0x0102030405060708ull;
    BitStream stream = Written([&](BitStream& s) { update.Write(s); });
    uint8_t id = 0;
    ASSERT_TRUE(stream.Read(id));
    EXPECT_EQ(id, NetKit::kIDDatabaseUpdateRow);
    NetKit::UpdateRowMessage read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.version, update.version);
    EXPECT_EQ(read.tableName, "SpaceRace");
    EXPECT_TRUE(read.hasRowID);
    EXPECT_EQ(read.rowID, 7u);
    ASSERT_EQ(read.cells.size(), update.cells.size());
    for (size_t i = 0; i < read.cells.size(); ++i)
    {
        SCOPED_TRACE(update.cells[i].columnName);
        EXPECT_EQ(read.cells[i].columnName, update.cells[i].columnName);
        EXPECT_EQ(read.cells[i].columnType, update.cells[i].columnType);
        EXPECT_TRUE(read.cells[i].value.Equals(update.cells[i].value, update.cells[i].columnType));
    }
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);

    NetKit::QueryTableMessage query;
    query.version = {2, 0, 0};
    query.tableName = "SpaceRace";
    BitStream queryStream = Written([&](BitStream& s) { query.Write(s); });
    (void)queryStream.IgnoreBits(8);
    NetKit::QueryTableMessage queryRead;
    ASSERT_TRUE(queryRead.Read(queryStream));
    EXPECT_EQ(queryRead.tableName, "SpaceRace");

    NetKit::RemoveRowMessage remove;
    remove.tableName = "SpaceRace";
    remove.rowID = 0xFFFFFFFF;
    BitStream removeStream = Written([&](BitStream& s) { remove.Write(s); });
    EXPECT_EQ(removeStream.GetData()[0], NetKit::kIDDatabaseRemoveRow);
    (void)removeStream.IgnoreBits(8);
    NetKit::RemoveRowMessage removeRead;
    ASSERT_TRUE(removeRead.Read(removeStream));
    EXPECT_EQ(removeRead.rowID, 0xFFFFFFFFu);

    // A query with a password is not one this kit makes: refused, the message unchanged.
    BitStream withPassword;
    withPassword.Write(uint8_t{2});
    withPassword.Write(uint8_t{0});
    withPassword.Write(uint8_t{0});
    NetKit::WriteCompressedString(withPassword, "SpaceRace", 32);
    withPassword.WriteBit(true);
    const Status refused = queryRead.Read(withPassword);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error(), "the request carries a password");
    EXPECT_EQ(withPassword.GetReadOffset(), 0u);
}

TEST(LightweightDatabase, QueryResultsRoundTripAndMalformedOnesAreRefused)
{
    DatabaseTable table;
    table.columns = {{"Port", NetKit::kColumnNumeric}, {"Addresses", NetKit::kColumnBinary}};
    table.rows.resize(2);
    table.rows[0].rowID = 3;
    table.rows[0].cells = {{0, DatabaseCell::Number(25000)}, {1, DatabaseCell::Bytes({1, 2, 3})}};
    table.rows[1].rowID = 9;
    const auto write = [](const DatabaseTable& written)
    {
        return Written(
            [&](BitStream& s)
            {
                s.Write(uint8_t{NetKit::kIDDatabaseQueryResult});
                written.Write(s);
            });
    };
    BitStream stream = write(table);
    (void)stream.IgnoreBits(8);
    DatabaseTable read;
    ASSERT_TRUE(read.Read(stream));
    ASSERT_EQ(read.columns.size(), 2u);
    EXPECT_EQ(read.columns[1].name, "Addresses");
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].rowID, 3u);
    ASSERT_EQ(read.rows[0].cells.size(), 2u);
    EXPECT_EQ(read.rows[0].cells[0].second.number, 25000.0);
    EXPECT_EQ(read.rows[0].cells[1].second.bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(read.rows[1].cells.empty());

    // Each refusal leaves the table read before as it was.
    const auto raw = [](auto fill)
    {
        BitStream s;
        s.Write(uint8_t{NetKit::kIDDatabaseQueryResult});
        fill(s);
        return s;
    };
    struct Case
    {
        const char* name;
        BitStream stream;
        const char* reason;
    };
    DatabaseTable unknownColumn = table;
    unknownColumn.rows[0].cells[1].first = 2;
    DatabaseTable tooManyCells = table;
    tooManyCells.rows[1].cells = {{0, DatabaseCell()}, {0, DatabaseCell()}, {1, DatabaseCell()}};
    std::vector<Case> cases;
    cases.push_back({"column count over the limit", raw([](BitStream& s) { s.Write(uint32_t{10001}); }),
                     "a column count of 10001"});
    cases.push_back({"more columns than bits", raw([](BitStream& s) { s.Write(uint32_t{5000}); }),
                     "a column count of 5000"});
    cases.push_back({"row count over the limit",
                     raw(
                         [](BitStream& s)
                         {
                             s.Write(uint32_t{0});
                             s.Write(uint32_t{100001});
                         }),
                     "a row count of 100001"});
    cases.push_back(
        {"cell of a missing column", write(unknownColumn), "row 0 has a cell of the missing column 2"});
    cases.push_back({"more cells than columns", write(tooManyCells), "row 1 has 3 cells"});
    cases.push_back({"binary value over the limit",
                     raw(
                         [](BitStream& s)
                         {
                             s.Write(uint32_t{1});
                             NetKit::WriteCompressedString(s, "b", 32);
                             s.Write(uint8_t{NetKit::kColumnBinary});
                             s.Write(uint32_t{1});
                             s.Write(uint32_t{1});
                             s.Write(uint32_t{1});
                             s.Write(uint32_t{0});
                             s.WriteBit(false);
                             s.Write(uint32_t{10000001});
                         }),
                     "row 0: a binary cell of 10000001 bytes, over the limit"});
    cases.push_back({"unknown column type",
                     raw(
                         [](BitStream& s)
                         {
                             s.Write(uint32_t{1});
                             NetKit::WriteCompressedString(s, "b", 32);
                             s.Write(uint8_t{4});
                             s.Write(uint32_t{0});
                         }),
                     "column 0's type is the unknown column type 4"});
    BitStream whole = write(table);
    cases.push_back(
        {"cut inside the last row", Cut(whole, whole.GetNumberOfBitsUsed() - 9), "row 1's header"});
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        (void)c.stream.IgnoreBits(8);
        const Status status = read.Read(c.stream);
        ASSERT_FALSE(status);
        EXPECT_NE(status.Error().find(c.reason), std::string::npos) << status.Error();
        EXPECT_EQ(c.stream.GetReadOffset(), 8u);
        EXPECT_EQ(read.rows.size(), 2u);
    }
}

TEST(LightweightDatabase, TheClientSendsOnlyWhileAttached)
{
    NetKit::LoopbackNetwork network;
    NetKit::Peer directory(network);
    NetKit::Peer host(network);
    ASSERT_TRUE(directory.Startup(4, 0));
    ASSERT_TRUE(host.Startup(0, 0));
    ASSERT_TRUE(host.Connect("127.0.0.1", directory.GetInternalID().port, nullptr, 0));
    NetKit::LightweightDatabaseClient client;
    NetKit::RemoveRowMessage remove;
    remove.tableName = "T";
    EXPECT_FALSE(client.RemoveRow(remove, directory.GetInternalID()));
    client.Attach(host);
    EXPECT_TRUE(client.RemoveRow(remove, directory.GetInternalID()));
    std::vector<uint8_t> ids;
    while (NetKit::Packet* packet = directory.Receive())
    {
        ids.push_back(packet->data[0]);
        directory.DeallocatePacket(packet);
    }
    EXPECT_EQ(ids, (std::vector<uint8_t>{17, NetKit::kIDDatabaseRemoveRow}));
    client.Detach();
    EXPECT_FALSE(client.RemoveRow(remove, directory.GetInternalID()));
}
