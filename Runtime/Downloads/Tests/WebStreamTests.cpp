// Web bundles consumed as they download: stored and compressed payloads in pieces of any
// size become files read from memory, levels are announced frame by frame, and every failure
// ends the stream with its text.

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Downloads/Tests/DownloadsFixture.h"
#include "Runtime/Downloads/WebFileStream.h"
#include "Runtime/Downloads/WebFileStreamClasses.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FilesState.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StringUtilities.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"

#include <cstdio>

namespace
{
class WebStreamTest : public DownloadsTest
{
protected:
    // The files state too: a test sets the base folder of relative paths.
    void ProvideAreas() override
    {
        DownloadsTest::ProvideAreas();
        RegisterFilesStartup();
    }

    // Two files, the second large enough to span several download buffers.
    std::vector<Testing::WebBundleFile> Files()
    {
        return {{"CAB-one", BundleFile("one")}, {"CAB-two", BundleFile("two", 400000)}};
    }

    static Testing::WebBundleSpec Spec(std::vector<Testing::WebBundleFile> files, bool compressed)
    {
        Testing::WebBundleSpec spec;
        spec.files = std::move(files);
        spec.compressed = compressed;
        spec.readyLevelCount = 1;
        return spec;
    }

    // The stream's text, completed.
    static std::string Finished(WebStream& stream)
    {
        stream.CompleteLoading();
        EXPECT_TRUE(stream.IsDone());
        return stream.GetError();
    }
};

TEST_F(WebStreamTest, StoredAndCompressedBundlesInPiecesOfAnySizeBecomeFilesReadFromMemory)
{
    const std::vector<Testing::WebBundleFile> files = Files();
    for (bool compressed : {false, true})
    {
        const std::vector<uint8_t> bundle = Testing::BuildWebBundle(Spec(files, compressed));
        for (size_t chunk : {size_t(1), size_t(131071), bundle.size()})
        {
            SCOPED_TRACE(testing::Message()
                         << (compressed ? "ZemraWeb" : "ZemraRaw") << " in pieces of " << chunk);
            WebStream* stream = Stream(bundle, chunk);
            EXPECT_EQ(Finished(*stream), "");
            EXPECT_EQ(stream->GetStorageKind(),
                      compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory);
            EXPECT_TRUE(stream->IsReady());
            EXPECT_EQ(stream->GetLevelsReady(), 2);
            EXPECT_EQ(stream->GetRegisteredPaths(), (std::vector<std::string>{"CAB-one", "CAB-two"}));
            EXPECT_EQ(ReadBundleName("CAB-one"), "one");
            EXPECT_TRUE(ReadBundleName("CAB-two") == PaddedName("two", 400000));
            // Every level complete: the manager no longer lists it.
            EXPECT_EQ(WebStreamManager::GetStreamCount(), 0);
            stream->Release();
            // The files read from the stream's memory went with it.
            EXPECT_FALSE(GetPersistentManager().IsStreamOpen("CAB-one"));
            EXPECT_FALSE(GetPersistentManager().IsStreamOpen("CAB-two"));
        }
    }
}

// A newer header version carries fields after the known ones; the payload starts at the
// header's size, so its files read as from any other bundle.
TEST_F(WebStreamTest, ANewerHeaderWithFieldsOfItsOwnIsReadUpToItsSize)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "ZemraWeb" : "ZemraRaw");
        Testing::WebBundleSpec spec = Spec(Files(), compressed);
        spec.version = 4;
        spec.extraHeaderBytes = 12;
        WebStream* stream = Stream(Testing::BuildWebBundle(spec), 4096);
        EXPECT_EQ(Finished(*stream), "");
        EXPECT_EQ(stream->GetLevelsReady(), 2);
        EXPECT_EQ(ReadBundleName("CAB-one"), "one");
        EXPECT_TRUE(ReadBundleName("CAB-two") == PaddedName("two", 400000));
        stream->Release();
    }
}

// A bundle's directory may place its files at any offset. Packed without gaps, behind a directory
// of odd length, each file starts between four-byte boundaries of the payload; read from memory
// its objects come out as written (aligned from the file's own start), as from the disk cache.
TEST_F(WebStreamTest, FilesPackedWithoutGapsReadFromMemoryAsWritten)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "ZemraWeb" : "ZemraRaw");
        Testing::WebBundleSpec spec =
            Spec({{"CAB-a", BundleFile("one")}, {"CAB-bb", BundleFile("two", 400000)}}, compressed);
        spec.fileAlignment = 1;
        const std::vector<uint32_t> ends = Testing::WebPayloadFileEnds(spec.files, 1);
        ASSERT_EQ((ends[0] - spec.files[0].bytes.size()) % 4, 1u);
        WebStream* stream = Stream(Testing::BuildWebBundle(spec), 65536);
        EXPECT_EQ(Finished(*stream), "");
        EXPECT_EQ(stream->GetRegisteredPaths(), (std::vector<std::string>{"CAB-a", "CAB-bb"}));
        LogCapture log;
        EXPECT_EQ(ReadBundleName("CAB-a"), "one");
        EXPECT_TRUE(ReadBundleName("CAB-bb") == PaddedName("two", 400000));
        EXPECT_EQ(log.Count(), 0u);
        stream->Release();
    }
}

TEST_F(WebStreamTest, LevelsAreAnnouncedFrameByFrameAsTheirDataCompletes)
{
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "ZemraWeb" : "ZemraRaw");
        std::vector<Testing::WebBundleFile> files = {{"CAB-one", BundleFile("one", 60000)},
                                                     {"CAB-two", BundleFile("two", 600000)}};
        Testing::WebBundleSpec spec = Spec(files, compressed);
        // The compressed payload comes out in 256 KiB pieces: the first level is complete
        // once the first piece is out, the second only at the end.
        const std::vector<uint8_t> bundle = Testing::BuildWebBundle(spec);
        const uint32_t firstEnd = Testing::WebPayloadFileEnds(files)[0];
        auto* stream = new WebStream("", 0, 0);
        stream->Retain();
        stream->SetLoadIntoPersistentManager(true);
        // Two full buffers: processed while the download goes on.
        const size_t first = 2 * kWebStreamBufferSize;
        ASSERT_LT(first, bundle.size());
        Feed(*stream, bundle, 0, first, 4096, false);
        ASSERT_TRUE(WaitUntil([&] { return stream->GetProcessedSize() >= firstEnd; }));

        WebStreamManager::Update();
        EXPECT_EQ(stream->GetLevelsReady(), 1);
        EXPECT_TRUE(stream->IsReady());
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ(stream->GetRegisteredPaths(), std::vector<std::string>{"CAB-one"});
        EXPECT_TRUE(ReadBundleName("CAB-one") == PaddedName("one", 60000));
        EXPECT_EQ(WebStreamManager::GetStreamCount(), 1);

        Feed(*stream, bundle, first, bundle.size(), 65536, true);
        ASSERT_TRUE(WaitUntil([&] { return stream->IsDecompressionDone(); }));
        WebStreamManager::Update();
        EXPECT_EQ(stream->GetLevelsReady(), 2);
        EXPECT_EQ(stream->GetRegisteredPaths(), (std::vector<std::string>{"CAB-one", "CAB-two"}));
        EXPECT_EQ(WebStreamManager::GetStreamCount(), 0);
        stream->Release();
    }
}

TEST_F(WebStreamTest, WithACrcTheStreamIsDoneOnlyOnceTheWholePayloadIsChecked)
{
    const std::vector<Testing::WebBundleFile> files = Files();
    const std::vector<uint8_t> bundle = Testing::BuildWebBundle(Spec(files, false));
    const uint32_t crc = Testing::WebBundleCrc(files);

    auto* stream = new WebStream("", 0, crc);
    stream->Retain();
    Feed(*stream, bundle, 0, 2 * kWebStreamBufferSize, 65536, false);
    ASSERT_TRUE(
        WaitUntil([&] { return stream->GetProcessedSize() >= Testing::WebPayloadFileEnds(files)[0]; }));
    WebStreamManager::Update();
    EXPECT_TRUE(stream->IsReady());
    EXPECT_FALSE(stream->IsDone());
    Feed(*stream, bundle, 2 * kWebStreamBufferSize, bundle.size(), 65536, true);
    EXPECT_EQ(Finished(*stream), "");
    stream->Release();

    WebStream* wrong = Stream(bundle, bundle.size(), "", 0, crc ^ 1);
    EXPECT_EQ(Finished(*wrong), "CRC Mismatch. Provided " + FormatString("%x", crc ^ 1) + ", calculated " +
                                    FormatString("%x", crc) +
                                    " from downloaded data. Will not load AssetBundle");
    EXPECT_TRUE(wrong->IsFailed());
    wrong->Release();
}

TEST_F(WebStreamTest, BrokenBundlesFailWithTheirTexts)
{
    const std::vector<Testing::WebBundleFile> files = {{"CAB-one", BundleFile("one")}};
    const std::vector<uint8_t> stored = Testing::BuildWebBundle(Spec(files, false));
    const std::vector<uint8_t> compressed = Testing::BuildWebBundle(Spec(files, true));
    const size_t compressedHeader = Testing::BuildWebHeader(Spec(files, true), 0).size();

    std::vector<uint8_t> badProperties = compressed;
    badProperties[compressedHeader] = 0xFF;
    // The range coder's first byte is always 0.
    std::vector<uint8_t> corrupt = compressed;
    corrupt[compressedHeader + 13] = 0xFF;
    std::vector<uint8_t> shortLzma(compressed.begin(), compressed.begin() + compressedHeader + 5);
    Testing::WebBundleSpec version1 = Spec(files, false);
    version1.version = 1;
    Testing::WebBundleSpec reservedName = Spec({{"../__info", {1, 2, 3}}}, false);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    const std::string props =
        FormatString("ff%02x%02x%02x%02x", compressed[compressedHeader + 1], compressed[compressedHeader + 2],
                     compressed[compressedHeader + 3], compressed[compressedHeader + 4]);
    const Case cases[] = {
        {"truncated", std::vector<uint8_t>(stored.begin(), stored.end() - 10), "Bad file length."},
        {"truncated compressed", std::vector<uint8_t>(compressed.begin(), compressed.end() - 10),
         "Bad file length."},
        {"bad properties", badProperties,
         "Invalid Zemra Web File (Couldn't Decode LZMA Header, Error 4, props: " + props + ")"},
        {"corrupt", corrupt, "Invalid Zemra Web File (Decompression Failure)."},
        {"short LZMA header", shortLzma, "Invalid Zemra Web File (LZMA header to short, got 5, needed 13)."},
        {"no web file", std::vector<uint8_t>{'Z', 'i', 'p', 0, 1, 2},
         "Invalid Zemra Web File (Can't parse header)."},
        // A stored payload's size comes from the complete file size, which version 1 lacks.
        {"stored version 1", Testing::BuildWebBundle(version1),
         "Invalid Zemra Web File (Can't parse header)."},
        {"reserved name", Testing::BuildWebBundle(reservedName),
         "Invalid Zemra Web File (Can't read Directory)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WebStream* stream = Stream(c.bytes, 4096);
        EXPECT_EQ(Finished(*stream), c.error);
        EXPECT_TRUE(stream->GetRegisteredPaths().empty());
        stream->Release();
    }

    // Bytes past the stored payload are dropped, logged, and the length check fails.
    std::vector<uint8_t> longer = stored;
    longer.insert(longer.end(), 16, 0);
    LogCapture log;
    WebStream* stream = Stream(longer, longer.size());
    EXPECT_EQ(Finished(*stream), "Bad file length.");
    EXPECT_TRUE(log.Contains(LogModeError, "Processing more than expected"));
    stream->Release();
}

TEST_F(WebStreamTest, PayloadsAboveTheLimitAreRefusedBeforeAnythingIsAllocated)
{
    SettingsTesting::Set("webbundle.max_payload_bytes", "100000");
    const std::vector<Testing::WebBundleFile> files = Files();
    for (bool compressed : {false, true})
    {
        const std::vector<uint8_t> bundle = Testing::BuildWebBundle(Spec(files, compressed));
        WebStream* stream = Stream(bundle, bundle.size());
        const std::string error = Finished(*stream);
        EXPECT_EQ(error.rfind("Invalid Zemra Web File (Payload of ", 0), 0u) << error;
        EXPECT_NE(error.find("is above the limit of 100000 bytes"), std::string::npos) << error;
        stream->Release();
    }
    // A complete size smaller than the header would wrap: refused.
    Testing::WebBundleSpec spec = Spec({{"CAB-one", {1, 2, 3}}}, false);
    std::vector<uint8_t> wrapped = Testing::BuildWebBundle(spec);
    const size_t header = Testing::BuildWebHeader(spec, 0).size();
    for (size_t i = header - 8; i < header - 4; ++i)
        wrapped[i] = 0;
    WebStream* stream = Stream(wrapped, wrapped.size());
    EXPECT_EQ(Finished(*stream), "Invalid Zemra Web File (Can't parse header).");
    stream->Release();
}

// The properties of a compressed payload announce the dictionary the decoder takes before any
// data arrives: a bundle of a few kilobytes announcing one of a gigabyte takes no more than the
// shared buffer's size, and still decodes.
// A limit of no bytes would refuse every bundle: it, and a limit below none, give the default
// 1 GiB, said in the log.
TEST_F(WebStreamTest, APayloadLimitOfNoBytesGivesTheDefault)
{
    for (const char* value : {"0", "-1"})
    {
        SettingsTesting::Set("webbundle.max_payload_bytes", value);
        Settings::Reload();
        LogCapture log;
        EXPECT_EQ(GetMaximumWebPayloadSize(), 1024u * 1024 * 1024) << value;
        EXPECT_TRUE(log.Contains(LogModeError, "Setting 'webbundle.max_payload_bytes' is")) << value;
    }
}

TEST_F(WebStreamTest, ADictionaryAnnouncedLargerThanThePayloadIsNotTaken)
{
    const Testing::WebBundleSpec spec = Spec({{"CAB-one", BundleFile("one", 3000)}}, true);
    std::vector<uint8_t> bundle = Testing::BuildWebBundle(spec);
    const size_t payload = Testing::BuildWebHeader(spec, 0).size();
    const uint32_t gigabyte = 1u << 30;
    for (size_t i = 0; i < 4; ++i)
        bundle[payload + 1 + i] = static_cast<uint8_t>(gigabyte >> (8 * i));

    CompressedFileStreamMemory stream;
    const size_t before = GetMemoryManager().GetAllocatedMemorySize();
    stream.Feed(bundle.data() + payload, 13);
    ASSERT_FALSE(stream.HasError()) << stream.GetError();
    EXPECT_LT(GetMemoryManager().GetAllocatedMemorySize() - before, size_t(16) << 20);
    stream.Feed(bundle.data() + payload + 13, bundle.size() - payload - 13);
    EXPECT_FALSE(stream.HasError()) << stream.GetError();
    EXPECT_GT(stream.GetTotalSize(), 3000u);
    EXPECT_EQ(stream.GetProcessedSize(), stream.GetTotalSize());
}

TEST_F(WebStreamTest, ABundleWithoutLevelsFinishesOnceItsPayloadIsComplete)
{
    const Testing::WebBundleSpec spec = Spec({{"CAB-one", BundleFile("one")}}, true);
    const std::vector<uint8_t> bundle = Testing::BuildWebBundle(spec);
    const std::vector<uint8_t> payload(
        bundle.begin() + static_cast<long>(Testing::BuildWebHeader(spec, 0).size()), bundle.end());
    // The same payload behind a header that lists no level.
    Testing::WebBundleSpec none = spec;
    none.files.clear();
    none.readyLevelCount = 0;
    std::vector<uint8_t> levelless = Testing::BuildWebHeader(none, payload.size());
    levelless.insert(levelless.end(), payload.begin(), payload.end());
    WebStream* stream = Stream(levelless, 4096);
    EXPECT_EQ(Finished(*stream), "");
    EXPECT_TRUE(stream->IsReady());
    EXPECT_EQ(stream->GetRegisteredPaths(), std::vector<std::string>{"CAB-one"});
    EXPECT_EQ(WebStreamManager::GetStreamCount(), 0);
    stream->Release();
}

TEST_F(WebStreamTest, BundleFilesNeverTakeTheNamesOfDataFiles)
{
    SetRelativePathBase(m_CacheFolder.Path());
    ASSERT_TRUE(WriteBytesToFile("x", 1, m_CacheFolder.Path() + "/level1"));
    const std::vector<uint8_t> bundle =
        Testing::BuildWebBundle(Spec({{"level1", BundleFile("one")}, {"CAB-two", BundleFile("two")}}, false));
    WebStream* stream = Stream(bundle, bundle.size());
    EXPECT_EQ(Finished(*stream), "");
    EXPECT_EQ(stream->GetRegisteredPaths(), std::vector<std::string>{"CAB-two"});
    EXPECT_FALSE(GetPersistentManager().IsStreamOpen("level1"));
    stream->Release();
}

TEST_F(WebStreamTest, TwoStreamsShareTheDictionaryBufferOrFallBackToTheirOwn)
{
    Testing::WebBundleSpec first = Spec({{"CAB-a", BundleFile("a", 300000)}}, true);
    first.dictionarySize = 8u << 20;
    Testing::WebBundleSpec second = Spec({{"CAB-b", BundleFile("b", 1000)}}, true);
    second.dictionarySize = 8u << 20;
    const std::vector<uint8_t> a = Testing::BuildWebBundle(first);
    const std::vector<uint8_t> b = Testing::BuildWebBundle(second);
    ASSERT_FALSE(IsSharedLzmaDictionaryInUse());

    auto* streamA = new WebStream("", 0, 0);
    streamA->Retain();
    streamA->SetLoadIntoPersistentManager(true);
    Feed(*streamA, a, 0, kWebStreamBufferSize, kWebStreamBufferSize, false);
    ASSERT_TRUE(WaitUntil([] { return IsSharedLzmaDictionaryInUse(); }));
    // The shared buffer is the first stream's: the second decodes with one of its own.
    WebStream* streamB = Stream(b, b.size());
    EXPECT_EQ(Finished(*streamB), "");
    EXPECT_TRUE(ReadBundleName("CAB-b") == PaddedName("b", 1000));
    EXPECT_TRUE(IsSharedLzmaDictionaryInUse());
    streamB->Release();

    Feed(*streamA, a, kWebStreamBufferSize, a.size(), 65536, true);
    EXPECT_EQ(Finished(*streamA), "");
    EXPECT_TRUE(ReadBundleName("CAB-a") == PaddedName("a", 300000));
    // Freed with the decoder at the end of the payload.
    EXPECT_FALSE(IsSharedLzmaDictionaryInUse());
    streamA->Release();
}

TEST(WebDirectoryTest, NamesAreNormalisedAndUnsafeOnesRefused)
{
    struct Case
    {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"CAB-one", "CAB-one"},
        {"./CAB-one", "CAB-one"},
        {"/CAB-one", "CAB-one"},
        {"../../CAB-one", "CAB-one"},
        {"a/../b", "b"},
        {"a/b", ""},
        {"a\\b", ""},
        {"", ""},
        {"..", ""},
        {"__info", ""},
        {"x/../__lock", ""},
        {"__INFO", ""},
        {"__Lock", ""},
        {"__info2", "__info2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseWebFileName(c.name), c.expected) << c.name;

    // The entry count, or why the directory was refused.
    const auto parse = [](const std::vector<uint8_t>& payload)
    {
        const Expected<std::vector<WebDirectoryEntry>> entries =
            ParseWebDirectory(payload.data(), payload.size());
        return entries ? std::to_string(entries->size()) : entries.Error();
    };
    EXPECT_EQ(parse(Testing::BuildWebPayload({{"a", {1}}, {"b", {}}})), "2");
    EXPECT_EQ(parse(Testing::BuildWebPayload({{"a", {1}}, {"./a", {2}}})),
              "directory entry 1 at byte 14 repeats the name \"a\"");
    // One file on a case-folding file system, and one path to the persistent manager.
    EXPECT_EQ(parse(Testing::BuildWebPayload({{"CAB-a", {1}}, {"cab-A", {2}}})),
              "directory entry 1 at byte 18 repeats the name \"cab-A\"");
    EXPECT_EQ(parse(Testing::BuildWebPayload({{"__info", {1}}})),
              "directory entry 0 at byte 4 has the refused name \"__info\"");
    // A count the bytes cannot hold is refused before anything is sized by it.
    std::vector<uint8_t> huge;
    Testing::AppendBigEndian(huge, 0x7FFFFFFF);
    EXPECT_EQ(parse(huge), "2147483647 directory entries cannot fit in the 0 bytes after the count");
    std::vector<uint8_t> cut;
    Testing::AppendBigEndian(cut, 1);
    cut.insert(cut.end(), {'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0}); // the size has 2 of its 4 bytes
    EXPECT_EQ(parse(cut), "directory entry 0 at byte 4 is cut short");
}
} // namespace
