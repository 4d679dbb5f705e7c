#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Inner
{
    static const char* GetTypeString() { return "Inner"; }
    int16_t shortValue = 0;
    uint8_t byteValue = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(shortValue, "m_Short");
        transfer.Transfer(byteValue, "m_Byte");
        transfer.Align();
    }
    bool operator==(const Inner& o) const { return shortValue == o.shortValue && byteValue == o.byteValue; }
    bool operator<(const Inner& o) const { return shortValue < o.shortValue; }
};

struct Record
{
    static const char* GetTypeString() { return "Record"; }
    bool flag = false;
    bool flag2 = false;
    int32_t number = 0;
    float ratio = 0;
    std::string name;
    std::vector<int32_t> numbers;
    std::vector<bool> bits;
    std::map<std::string, int32_t> table;
    std::vector<std::string> names;
    std::vector<Inner> inners;
    std::set<int32_t> unique;
    TypelessData blob;
    double precise = 0;
    int64_t big = 0;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(flag, "m_Flag");
        transfer.Transfer(flag2, "m_Flag2");
        transfer.Align();
        transfer.Transfer(number, "m_Number");
        transfer.Transfer(ratio, "m_Ratio");
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(numbers, "m_Numbers");
        transfer.Transfer(bits, "m_Bits");
        transfer.Align();
        transfer.Transfer(table, "m_Table");
        transfer.Transfer(names, "m_Names");
        transfer.Transfer(inners, "m_Inners");
        transfer.Transfer(unique, "m_Unique");
        transfer.TransferTypeless(blob, "m_Blob");
        transfer.Transfer(precise, "m_Precise");
        transfer.Transfer(big, "m_Big");
    }
};

struct Strings
{
    std::string a;
    TypelessData empty;
    int32_t after = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.TransferTypeless(empty, "empty");
        transfer.Transfer(after, "after");
    }
};

struct TwoInts
{
    int64_t first = -1;
    int32_t second = -1;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

struct Counted
{
    std::vector<int32_t> numbers{7};
    std::string text = "kept?";
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(text, "text");
    }
};

struct Structs
{
    std::vector<Inner> items;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(items, "items");
    }
};

template <class T> std::vector<uint8_t> Write(T& record, int32_t flags = 0)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer(flags);
    transfer.SetOutput(&sink);
    record.Transfer(transfer);
    EXPECT_TRUE(transfer.CompleteWriting());
    return bytes;
}

template <class T>
size_t Read(const std::vector<uint8_t>& bytes, T& value, size_t position = 0, size_t size = SIZE_MAX)
{
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, position, size == SIZE_MAX ? bytes.size() - position : size);
    value.Transfer(transfer);
    return transfer.EndReading();
}

// A stored count followed by zeros, size bytes in all.
std::vector<uint8_t> CountThenZeros(int32_t count, size_t size)
{
    std::vector<uint8_t> bytes(size, 0);
    std::memcpy(bytes.data(), &count, 4);
    return bytes;
}

Record MakeRecord()
{
    Record r;
    r.flag = true;
    r.number = -7;
    r.ratio = 0.5f;
    r.name = "hello";
    r.numbers = {1, 2, 3};
    r.bits = {true, false, true};
    r.table = {{"b", 2}, {"a", 1}};
    r.names = {"x", "yz"};
    r.inners = {Inner{5, 6}, Inner{-1, 255}};
    r.unique = {9, 4};
    r.blob.bytes = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    r.precise = 1.25;
    r.big = -5000000000ll;
    return r;
}
} // namespace

TEST(Transfer, RecordRoundTripsWithExactPadding)
{
    Record original = MakeRecord();
    const std::vector<uint8_t> bytes = Write(original);
    Record copy;
    EXPECT_EQ(Read(bytes, copy), bytes.size());
    EXPECT_EQ(copy.flag, true);
    EXPECT_EQ(copy.number, -7);
    EXPECT_EQ(copy.ratio, 0.5f);
    EXPECT_EQ(copy.name, "hello");
    EXPECT_EQ(copy.numbers, original.numbers);
    EXPECT_EQ(copy.bits, original.bits);
    EXPECT_EQ(copy.table, original.table);
    EXPECT_EQ(copy.names, original.names);
    EXPECT_EQ(copy.inners, original.inners);
    EXPECT_EQ(copy.unique, original.unique);
    EXPECT_EQ(copy.blob.bytes, original.blob.bytes);
    EXPECT_EQ(copy.precise, 1.25);
    EXPECT_EQ(copy.big, -5000000000ll);

    // The first bytes as the layout defines them, typed by hand.
    const uint8_t golden[] = {
        0x01, 0x00, 0x00, 0x00,                                                 // m_Flag, m_Flag2, align
        0xF9, 0xFF, 0xFF, 0xFF,                                                 // m_Number -7
        0x00, 0x00, 0x00, 0x3F,                                                 // m_Ratio 0.5
        0x05, 0x00, 0x00, 0x00, 'h',  'e',  'l',  'l',  'o',  0x00, 0x00, 0x00, // 5-byte string + 3 padding
        0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00,
        0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, // m_Bits 3 bools + align
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 'a',  0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 'b',  0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // map in key order
    };
    ASSERT_GE(bytes.size(), sizeof(golden));
    EXPECT_EQ(0, std::memcmp(bytes.data(), golden, sizeof(golden)));
}

TEST(Transfer, StringsAndTypelessDataPadToFourBytes)
{
    Strings value{"", {}, 0x11223344};
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        WriteTransfer transfer;
        transfer.SetOutput(&sink);
        value.Transfer(transfer);
        (void)transfer.CompleteWriting();
    }
    // Empty string: four zero bytes; empty typeless: its size and no padding.
    const uint8_t golden[] = {0, 0, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11};
    ASSERT_EQ(bytes.size(), sizeof(golden));
    EXPECT_EQ(0, std::memcmp(bytes.data(), golden, sizeof(golden)));
}

TEST(Transfer, ReadsThatCrossABlockBoundaryArriveInOrder)
{
    // 256-byte memory blocks: strings and ints straddling 256 and 512.
    Record original;
    original.name = std::string(250, 'q') + "TAIL";
    original.numbers.assign(100, 0);
    for (int i = 0; i < 100; ++i)
        original.numbers[static_cast<size_t>(i)] = i * 1000;
    original.names = {std::string(300, 'n'), "end"};
    const std::vector<uint8_t> bytes = Write(original);
    Record copy;
    Read(bytes, copy);
    EXPECT_EQ(copy.name, original.name);
    EXPECT_EQ(copy.numbers, original.numbers);
    EXPECT_EQ(copy.names, original.names);
}

namespace
{
struct ByteArrays
{
    std::vector<uint8_t> lead;
    std::vector<uint8_t> bytes;
    std::vector<int8_t> signedBytes;
    int32_t after = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lead, "lead");
        transfer.Align();
        transfer.Transfer(bytes, "bytes");
        transfer.Transfer(signedBytes, "signedBytes");
        transfer.Align();
        transfer.Transfer(after, "after");
    }
};
} // namespace

TEST(Transfer, ByteArraysInsideAndAcrossBlocksReplaceTheDestination)
{
    // 256-byte memory blocks; the lead array moves the byte arrays to the start, the
    // middle and the end of a block, and across one or more block boundaries.
    for (size_t leadSize : {0u, 100u, 236u, 240u, 244u})
    {
        for (size_t size : {0u, 1u, 7u, 12u, 200u, 256u, 700u})
        {
            ByteArrays original;
            original.lead.assign(leadSize, 0x11);
            for (size_t i = 0; i < size; ++i)
            {
                original.bytes.push_back(static_cast<uint8_t>(i * 13 + leadSize));
                original.signedBytes.push_back(static_cast<int8_t>(-static_cast<int>(i % 100)));
            }
            original.after = 0x5EED;
            const std::vector<uint8_t> stored = Write(original);

            ByteArrays copy;
            copy.bytes.assign(1000, 0xEE); // a longer array already there is replaced
            copy.signedBytes.assign(3, 1);
            EXPECT_EQ(Read(stored, copy), stored.size()) << leadSize << " " << size;
            EXPECT_EQ(copy.bytes, original.bytes) << leadSize << " " << size;
            EXPECT_EQ(copy.signedBytes, original.signedBytes) << leadSize << " " << size;
            EXPECT_EQ(copy.after, 0x5EED) << leadSize << " " << size;
        }
    }
}

TEST(Transfer, ReadPastTheRangeLogsOnceAndYieldsZeros)
{
    TwoInts value;
    std::vector<uint8_t> bytes(16, 0xFF);
    LogCapture log;
    // Readable range [0, 4): the 8-byte read ends at 8, 4 past the range end.
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, 4);
    value.Transfer(transfer);
    transfer.EndReading();
    EXPECT_EQ(value.first, 0);
    EXPECT_EQ(value.second, 0);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError,
                             "The file 'MemoryStream' is corrupted! Remove it and launch zemra again!\n"
                             "[Position out of bounds! 8 > 4]"));
}

TEST(Transfer, CountsThatCannotFitFailBeforeAllocating)
{
    struct Case
    {
        int32_t count;
        const char* expected;
    };
    const Case cases[] = {
        {1000000000, "[Position out of bounds! 4000000004 > 12]"},
        {-5, "[Position out of bounds!"},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = CountThenZeros(c.count, 12);
        LogCapture log;
        Counted value;
        Read(bytes, value);
        EXPECT_TRUE(value.numbers.empty());
        EXPECT_TRUE(value.text.empty());
        EXPECT_EQ(log.Count(), 1u) << c.count;
        EXPECT_TRUE(log.Contains(LogModeError, c.expected)) << c.count;
    }

    // No numbers, then a text of four bytes: a length of 4 reads it, a length of 5 (one byte
    // more than is left) reads nothing.
    for (const int32_t length : {4, 5})
    {
        std::vector<uint8_t> bytes = CountThenZeros(0, 12);
        std::memcpy(bytes.data() + 4, &length, 4);
        std::memcpy(bytes.data() + 8, "abcd", 4);
        LogCapture log;
        Counted value;
        Read(bytes, value);
        EXPECT_TRUE(value.numbers.empty()) << length;
        EXPECT_EQ(value.text, length == 4 ? "abcd" : "") << length;
        EXPECT_EQ(log.Count(), length == 4 ? 0u : 1u) << length;
        if (length == 5)
            EXPECT_TRUE(log.Contains(LogModeError, "[Position out of bounds! 13 > 12]"));
    }
}

namespace
{
struct Flags
{
    bool single = false;
    std::vector<bool> bits;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(single, "single");
        transfer.Align();
        transfer.Transfer(bits, "bits");
    }
};

uint8_t StoredByte(const bool& value)
{
    uint8_t raw = 0;
    std::memcpy(&raw, &value, 1);
    return raw;
}
} // namespace

TEST(Transfer, StoredBoolsOtherThanZeroOrOneReadAsTrue)
{
    // single = 5, then two bits 0x80 and 0.
    const std::vector<uint8_t> bytes = {5, 0, 0, 0, 2, 0, 0, 0, 0x80, 0};
    Flags value;
    Read(bytes, value);
    EXPECT_EQ(StoredByte(value.single), 1);
    ASSERT_EQ(value.bits.size(), 2u);
    EXPECT_TRUE(value.bits[0]);
    EXPECT_FALSE(value.bits[1]);
}

TEST(Transfer, StructArraysStopAtTheBytesLeft)
{
    struct Case
    {
        int32_t count;
        size_t read;
    };
    // 12 bytes after the count hold three 4-byte elements.
    const Case cases[] = {{0x7FFFFFFF, 0}, {12, 3}};
    for (const Case& c : cases)
    {
        LogCapture log;
        Structs value;
        Read(CountThenZeros(c.count, 16), value);
        EXPECT_EQ(value.items.size(), c.read) << c.count;
        EXPECT_TRUE(log.Contains(LogModeError, "[Position out of bounds!")) << c.count;
    }
}

TEST(Transfer, TypelessDataOfLengthZeroDoesNotMoveTheCursor)
{
    std::vector<uint8_t> bytes(8, 0);
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, 8);
    EXPECT_EQ(transfer.ReadTypelessDataSize(), 0u);
    transfer.ReadTypelessData(0, nullptr);
    EXPECT_EQ(transfer.GetCachedReader().GetPosition(), 4u);
    transfer.EndReading();
}

TEST(Transfer, ReferencesWithoutTheFileFlagAreTheIdAndAZeroWord)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    WriteTransfer transfer;
    transfer.SetOutput(&sink);
    int32_t id = -1234;
    transfer.TransferPPtrInstanceID(id, "PPtr<Object>");
    (void)transfer.CompleteWriting();
    const uint8_t golden[] = {0x2E, 0xFB, 0xFF, 0xFF, 0, 0, 0, 0};
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), golden, 8));
}

TEST(Transfer, ResourceImageBlocksAreBoundsChecked)
{
    const uint8_t imageBytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    ResourceImage image;
    image.data = imageBytes;
    image.size = sizeof(imageBytes);
    image.path = "level0.resS";
    // count 2 (int16), offset 4: the bytes 5 6 7 8; then 4 at offset 6; then 0x40000001
    // floats (4 bytes when the size wraps at 32 bits); then none.
    std::vector<uint8_t> bytes = {2, 0, 0, 0,    4, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0,
                                  1, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    transfer.SetResourceImage(0, &image);
    transfer.SetActiveResourceImage(0);
    std::vector<int16_t> values;
    transfer.Transfer(values, "m_Data");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], 0x0605);
    EXPECT_FALSE(transfer.HasActiveResourceImage());

    LogCapture log;
    transfer.SetActiveResourceImage(0); // 4 int16 at offset 6: past the image
    std::vector<int16_t> tooMany;
    transfer.Transfer(tooMany, "m_Data");
    EXPECT_TRUE(tooMany.empty());
    EXPECT_TRUE(log.Contains(LogModeError, "Resource image for 'MemoryStream' couldn't be loaded!"));

    transfer.SetActiveResourceImage(0);
    std::vector<float> wrapped;
    transfer.Transfer(wrapped, "m_Data");
    EXPECT_TRUE(wrapped.empty());
    EXPECT_EQ(log.Count(), 2u);

    transfer.SetActiveResourceImage(0);
    std::vector<float> none{2.0f};
    transfer.Transfer(none, "m_Data");
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(log.Count(), 2u);
    transfer.EndReading();
}

namespace
{
struct Refs
{
    static const char* GetTypeString() { return "Refs"; }
    int32_t single = 0;
    std::vector<int32_t> many;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtrInstanceID(single, "PPtr<Object>", 0x40);
        for (int32_t& id : many)
            transfer.TransferPPtrInstanceID(id, "PPtr<Object>");
    }
};

class DoubleIds : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceId, int32_t metaFlags) override
    {
        seenFlags.push_back(metaFlags);
        return instanceId * 2;
    }
    std::vector<int32_t> seenFlags;
};
} // namespace

TEST(Transfer, RemapPassesEveryReferenceThroughTheFunctor)
{
    Refs refs{3, {4, 5}};
    DoubleIds functor;
    RemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    remap.PushMetaFlag(0x10);
    refs.Transfer(remap);
    remap.PopMetaFlag();
    EXPECT_EQ(refs.single, 6);
    EXPECT_EQ(refs.many, (std::vector<int32_t>{8, 10}));
    EXPECT_EQ(functor.seenFlags, (std::vector<int32_t>{0x50, 0x10, 0x10}));

    RemapTransfer readOnly(0, false);
    readOnly.SetGenerateIDFunctor(&functor);
    refs.Transfer(readOnly);
    EXPECT_EQ(refs.single, 6);
}

TEST(TypeTree, ContainersStringsAndOffsets)
{
    Record record;
    TypeTree root;
    TypeTreeTransfer transfer(0, root, &record, sizeof(Record));
    transfer.BeginNode("Base", "Record", &record, 0);
    record.Transfer(transfer);
    transfer.EndNode();

    EXPECT_EQ(root.m_Version, 3);
    EXPECT_EQ(root.m_ByteSize, -1);
    const TypeTree* numbers = root.FindChild("m_Numbers");
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->Dump(), "m_Numbers vector size:-1 index:9 array:0 version:1 flags:0x0\n"
                               "  Array Array size:-1 index:10 array:1 version:1 flags:0x0\n"
                               "    size int size:4 index:11 array:0 version:1 flags:0x0\n"
                               "    data int size:4 index:12 array:0 version:1 flags:0x0\n");
    EXPECT_EQ(numbers->m_ByteOffset, static_cast<int32_t>(reinterpret_cast<const uint8_t*>(&record.numbers) -
                                                          reinterpret_cast<const uint8_t*>(&record)));

    const TypeTree* name = root.FindChild("m_Name");
    EXPECT_EQ(name->Dump(), "m_Name string size:-1 index:5 array:0 version:1 flags:0x8000\n"
                            "  Array Array size:-1 index:6 array:1 version:1 flags:0x4001\n"
                            "    size int size:4 index:7 array:0 version:1 flags:0x1\n"
                            "    data char size:1 index:8 array:0 version:1 flags:0x1\n");
    EXPECT_EQ(name->m_Children[0]->m_MetaFlag, kAlignBytesFlag | kHideInEditorMask);
    EXPECT_TRUE(name->m_MetaFlag & kAnyChildUsesAlignBytesFlag);

    const TypeTree* flag2 = root.FindChild("m_Flag2");
    EXPECT_EQ(flag2->m_ByteSize, 1);
    EXPECT_TRUE(flag2->m_MetaFlag & kAlignBytesFlag);
    EXPECT_TRUE(root.m_MetaFlag & kAnyChildUsesAlignBytesFlag);

    const TypeTree* table = root.FindChild("m_Table");
    const TypeTree* pair = table->m_Children[0]->FindChild("data");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->m_Type, "pair");
    EXPECT_EQ(pair->m_Children[0]->m_Name, "first");
    EXPECT_EQ(pair->m_Children[1]->m_Name, "second");

    const TypeTree* blob = root.FindChild("m_Blob");
    EXPECT_EQ(blob->m_Type, "TypelessData");
    EXPECT_EQ(blob->m_IsArray, 1);
    EXPECT_TRUE(blob->m_MetaFlag & kAlignBytesFlag);

    // The "Array" node's address is not inside the object: offset -1.
    EXPECT_EQ(numbers->m_Children[0]->m_ByteOffset, -1);
    // The count's address is a local of the pass: outside the object, pointer kept.
    EXPECT_EQ(numbers->m_Children[0]->m_Children[0]->m_ByteOffset, -1);
    EXPECT_NE(numbers->m_Children[0]->m_Children[0]->m_DirectPtr, nullptr);
}

TEST(FieldRenames, FormerNamesAreFoundByClassAndNewName)
{
    ClearFieldRenames();
    RegisterFieldRename("Camera", "is ortho graphic", "orthographic");
    RegisterFieldRename("Camera", "ortho", "orthographic");
    const std::vector<const char*> former = GetFormerFieldNames("Camera", "orthographic");
    ASSERT_EQ(former.size(), 2u);
    EXPECT_STREQ(former[0], "is ortho graphic");
    EXPECT_STREQ(former[1], "ortho");
    EXPECT_TRUE(GetFormerFieldNames("Light", "orthographic").empty());
    ClearFieldRenames();
}

namespace
{
enum class Shade : int32_t
{
    Dark = 0,
    Light = 3,
};

// A checked enumeration, then an index checked against the array read after it.
struct Checked
{
    Shade shade = Shade::Light;
    int32_t pick = 0;
    std::vector<int32_t> items;
    int32_t after = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        CheckedTransfer(transfer, shade, "m_Shade", Shade::Dark, Shade::Light);
        transfer.Transfer(pick, "m_Pick");
        transfer.Transfer(items, "m_Items");
        transfer.Transfer(after, "m_After");
        if (!StoredIndexHolds(transfer, "m_Pick", pick, static_cast<int64_t>(items.size())))
            pick = 0;
    }
};
} // namespace

TEST(Transfer, StoredValuesOutsideTheirFieldFailTheReadWithTheFileNamed)
{
    struct Case
    {
        int32_t shade;
        int32_t pick;
        const char* expected; // null: the values hold
    };
    const Case cases[] = {
        {0, 0, nullptr},
        {3, 1, nullptr},
        {4, 0, "[Value out of range! m_Shade: 4 is not in 0..3]"},
        {-1, 0, "[Value out of range! m_Shade: -1 is not in 0..3]"},
        {2, 2, "[Value out of range! m_Pick: 2 is not in 0..1]"},
        {2, -7, "[Value out of range! m_Pick: -7 is not in 0..1]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shade * 100 + c.pick);
        Checked original;
        original.items = {5, 6};
        original.after = 77;
        std::vector<uint8_t> bytes = Write(original);
        std::memcpy(bytes.data(), &c.shade, 4);
        std::memcpy(bytes.data() + 4, &c.pick, 4);

        LogCapture log;
        MemoryCacheReader source(bytes);
        ReadTransfer transfer;
        transfer.SetInput(&source, 0, bytes.size());
        Checked copy;
        copy.Transfer(transfer);
        if (c.expected == nullptr)
        {
            EXPECT_FALSE(transfer.HasFailed());
            EXPECT_EQ(static_cast<int32_t>(copy.shade), c.shade);
            EXPECT_EQ(copy.pick, c.pick);
            EXPECT_EQ(copy.after, 77);
            EXPECT_EQ(log.Count(), 0u);
            continue;
        }
        EXPECT_TRUE(transfer.HasFailed());
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_TRUE(
            log.Contains(LogModeError, std::string("The file 'MemoryStream' is corrupted! Remove it and "
                                                   "launch zemra again!\n") +
                                           c.expected));
        // The field is left at a value it can hold, and nothing after a bad enumeration is taken
        // from the data.
        EXPECT_EQ(copy.pick, 0);
        if (c.shade == 4 || c.shade == -1)
        {
            EXPECT_EQ(copy.shade, Shade::Dark);
            EXPECT_EQ(copy.after, 0);
        }
    }
}
