// The disk cache of downloaded bundles: entry names, the entry written by a cached stream,
// the records, the scan at start (expiry, versions, abandoned temporary folders), eviction,
// and a full cache sending the download to memory.

#include "Runtime/Downloads/CachingManager.h"
#include "Runtime/Downloads/Tests/DownloadsFixture.h"
#include "Runtime/Downloads/WebFileStream.h"
#include "Runtime/Downloads/WebFileStreamClasses.h"
#include "Runtime/Files/File.h"
#include "base/Utilities/StringUtilities.h"
#include "testing/ConsoleCapture.h"
#include "testing/LogCapture.h"
#include "testing/SettingOverrides.h"
#include "testing/ThreadStartRefusal.h"

#include <cstring>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kUrl = "http://127.0.0.1/bundles/level.bundle?session=1";

class BundleCacheTest : public DownloadsTest
{
protected:
    std::string Shared() const { return CacheRoot() + "/Shared"; }
    std::string Temp() const { return CacheRoot() + "/Temp"; }

    std::vector<Testing::WebBundleFile> Files()
    {
        return {{"CAB-one", BundleFile("one")}, {"CAB-two", BundleFile("two", 300000)}};
    }

    // The bundle of Files(), compressed or not.
    std::vector<uint8_t> Bundle(bool compressed)
    {
        Testing::WebBundleSpec spec;
        spec.files = Files();
        spec.compressed = compressed;
        return Testing::BuildWebBundle(spec);
    }

    // A finished stream that kept the bundle's files in memory, not in the cache.
    static void ExpectInMemory(WebStream& stream, bool compressed)
    {
        EXPECT_EQ(stream.GetError(), "");
        EXPECT_EQ(stream.GetStorageKind(),
                  compressed ? FileStream::kCompressedMemory : FileStream::kUncompressedMemory);
        EXPECT_EQ(stream.GetCacheKey(), "");
        EXPECT_EQ(stream.GetRegisteredPaths(), (std::vector<std::string>{"CAB-one", "CAB-two"}));
    }

    static void WriteInfo(const std::string& folder, uint64_t time)
    {
        fs::create_directories(folder);
        ASSERT_GT(WriteCacheInfoFile(folder, {"CAB-x"}, time), 0u);
    }

    static std::string Read(const std::string& path)
    {
        Expected<std::string> text = ReadStringFromFile(path);
        EXPECT_TRUE(text) << text.Error();
        return text ? *text : std::string();
    }
    static std::vector<uint8_t> Bytes(const std::string& path)
    {
        const std::string text = Read(path);
        return std::vector<uint8_t>(text.begin(), text.end());
    }
};

TEST_F(BundleCacheTest, EntryNamesAreTheDigestOfTheFileNameAndVersion)
{
    EXPECT_EQ(Sha1HexDigest("b.bundle"), "1b716248875c4cab50aba469df288f575096e7af");
    const std::string plain = "1b716248875c4cab50aba469df288f575096e7af";
    const std::string third = "121dafe9829a83cd82d055f66fb0e91227721689"; // of "b.bundle@3"
    struct Case
    {
        const char* url;
        int32_t version;
        std::string name;
    };
    const Case cases[] = {
        {"b.bundle", 0, plain},
        {"b.bundle", 3, third},
        // Another folder, host or query is the same bundle: its file name names the entry.
        {"http://cdn.example/a/b.bundle?x=1", 0, plain},
        {"http://cdn.example/c/b.bundle", 0, plain},
        {"https://other.example/b.bundle?x=1&y=2", 0, plain},
        {"http://cdn.example/a/b.bundle?x=1", 3, third},
        // A "/" inside the query: the last component starts there.
        {"http://cdn.example/a/c.bundle?from=x/b.bundle", 0, plain},
        {"http://cdn.example/a/c.bundle?from=x/b.bundle?y", 3, third},
        {"http://cdn.example/a/", 0, Sha1HexDigest("")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCacheEntryName(c.url, c.version), c.name) << c.url << " @" << c.version;
}

TEST_F(BundleCacheTest, ACachedStreamWritesItsFilesAndRecordIntoTheEntryFolder)
{
    const std::vector<Testing::WebBundleFile> files = Files();
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "ZemraWeb" : "ZemraRaw");
        const std::vector<uint8_t> bundle = Bundle(compressed);
        const uint64_t before = CurrentUnixTime();
        ConsoleCapture console;
        WebStream* stream = Stream(bundle, 65536, kUrl, 2);
        stream->CompleteLoading();
        EXPECT_EQ(stream->GetError(), "");
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ(stream->GetStorageKind(),
                  compressed ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache);
        EXPECT_EQ(stream->GetCacheKey(), kUrl);
        // Files in the cache are not registered from memory.
        EXPECT_TRUE(stream->GetRegisteredPaths().empty());

        const std::string entry = Shared() + "/" + GetCacheEntryName(kUrl, 2);
        EXPECT_EQ(Bytes(entry + "/CAB-one"), files[0].bytes);
        EXPECT_EQ(Bytes(entry + "/CAB-two"), files[1].bytes);
        uint64_t time = 0;
        std::vector<std::string> names;
        ASSERT_TRUE(ReadCacheInfoFile(entry, &time, &names));
        EXPECT_GE(time, before);
        EXPECT_LE(time, CurrentUnixTime());
        EXPECT_EQ(names, (std::vector<std::string>{"CAB-one", "CAB-two"}));
        EXPECT_EQ(Read(entry + "/__info"),
                  FormatString("-1\n%d\n2\nCAB-one\nCAB-two\n", static_cast<int>(time)));
        // The temporary folder became the entry; the console names the address without its query.
        EXPECT_TRUE(fs::is_empty(Temp()));
        EXPECT_TRUE(console.Contains("http://127.0.0.1/bundles/level.bundle cached to " + entry));
        EXPECT_FALSE(console.Contains("session"));

        BundleCache& cache = *GetCurrentBundleCache();
        bool accounted = false;
        for (const CacheEntryInfo& info : cache.GetEntries())
            accounted |= info.path == entry && info.size == files[0].bytes.size() + files[1].bytes.size() +
                                                                Read(entry + "/__info").size();
        EXPECT_TRUE(accounted);
        stream->Release();
    }
}

TEST_F(BundleCacheTest, AFullCacheSendsTheDownloadToMemory)
{
    SettingsTesting::Set("cache.maximum_bytes", "1000");
    for (bool compressed : {false, true})
    {
        const std::vector<uint8_t> bundle = Bundle(compressed);
        WebStream* stream = Stream(bundle, bundle.size(), kUrl, 0);
        stream->CompleteLoading();
        ExpectInMemory(*stream, compressed);
        EXPECT_FALSE(fs::exists(Shared() + "/" + GetCacheEntryName(kUrl, 0)));
        stream->Release();
    }
}

// Under a crypto policy that refuses the digest naming the entries (asked here of the library's
// default properties) the download goes to memory, and the cache's other entries stay: the entry
// without a name would have been the cache's own folder, deleted and replaced by the download's.
TEST_F(BundleCacheTest, AnEntryNoDigestCanNameGoesToMemoryAndLeavesTheCache)
{
    const std::string other = Shared() + "/" + GetCacheEntryName("other.bundle", 0);
    WriteInfo(other, CurrentUnixTime());
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed ? "ZemraWeb" : "ZemraRaw");
        const std::vector<uint8_t> bundle = Bundle(compressed);
        LogCapture log;
        ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 1), 1);
        EXPECT_EQ(GetCacheEntryName(kUrl, 0), "");
        WebStream* stream = Stream(bundle, 65536, kUrl, 0);
        stream->CompleteLoading();
        ASSERT_EQ(EVP_default_properties_enable_fips(nullptr, 0), 1);
        ExpectInMemory(*stream, compressed);
        EXPECT_TRUE(fs::exists(other + "/__info"));
        EXPECT_FALSE(fs::exists(Shared() + "/CAB-one"));
        EXPECT_TRUE(!fs::exists(Temp()) || fs::is_empty(Temp()));
        EXPECT_TRUE(
            log.Contains(LogModeError, "The SHA-1 digest is unavailable: the crypto library refused it"));
        stream->Release();
    }
}

// A negative cache size is no size: said, and the cache keeps its lack of a limit (it used to
// become a cache of 0 bytes that sent every download to memory).
TEST_F(BundleCacheTest, ANegativeCacheSizeIsSaidAndLeavesTheCacheWithoutALimit)
{
    SettingsTesting::Set("cache.maximum_bytes", "-1");
    LogCapture log;
    const std::vector<uint8_t> bundle = Bundle(false);
    WebStream* stream = Stream(bundle, bundle.size(), kUrl, 0);
    stream->CompleteLoading();
    EXPECT_EQ(stream->GetError(), "");
    EXPECT_EQ(stream->GetStorageKind(), FileStream::kUncompressedDiskCache);
    EXPECT_TRUE(log.ContainsText("Setting 'cache.maximum_bytes' is -1, not from 0 to 9223372036854775807"));
    stream->Release();
}

TEST_F(BundleCacheTest, TheScanAtStartExpiresOldEntriesReadsVersionsAndCleansTemporaryFolders)
{
    const uint64_t now = CurrentUnixTime();
    WriteInfo(Shared() + "/old", now - kCacheExpirationPeriod - 10);
    WriteInfo(Shared() + "/fresh", now - 86400);
    fs::create_directories(Shared() + "/unreadable@7");
    ASSERT_TRUE(WriteBytesToFile("12345", 5, Shared() + "/unreadable@7/CAB-x"));
    // Left by an earlier run: with a lock nobody holds, without one, and one still being written.
    fs::create_directories(Temp() + "/aaaa");
    ASSERT_TRUE(WriteBytesToFile("", 0, Temp() + "/aaaa/__lock"));
    fs::create_directories(Temp() + "/bbbb");
    ASSERT_TRUE(WriteBytesToFile("x", 1, Temp() + "/bbbb/CAB-x"));
    fs::create_directories(Temp() + "/cccc");
    const int held = open((Temp() + "/cccc/__lock").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    BundleCache& cache = *GetCurrentBundleCache();
    cache.WaitForScan();
    EXPECT_TRUE(cache.IsScanDone());
    EXPECT_FALSE(fs::exists(Shared() + "/old"));
    EXPECT_TRUE(fs::exists(Shared() + "/fresh"));
    EXPECT_FALSE(fs::exists(Temp() + "/aaaa"));
    EXPECT_FALSE(fs::exists(Temp() + "/bbbb"));
    EXPECT_TRUE(fs::exists(Temp() + "/cccc"));
    close(held);

    const std::vector<CacheEntryInfo> entries = cache.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    // An unreadable record counts as never used: first to go.
    EXPECT_EQ(entries[0].path, Shared() + "/unreadable@7");
    EXPECT_EQ(entries[0].version, 7);
    EXPECT_EQ(entries[0].lastUsed, 0u);
    EXPECT_EQ(entries[0].size, 5u);
    EXPECT_EQ(entries[1].path, Shared() + "/fresh");
    EXPECT_EQ(entries[1].lastUsed, now - 86400);
    EXPECT_EQ(cache.GetUsedBytes(), 5u + Read(Shared() + "/fresh/__info").size());

    // The cache's own record: expiration, 1, the oldest entry's last use.
    const std::vector<std::string> lines = SplitString(Read(Shared() + "/__info"), '\n');
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(static_cast<uint64_t>(StringToInt(lines[0].c_str())), cache.GetExpirationTime());
    EXPECT_GE(cache.GetExpirationTime(), now + kCacheExpirationPeriod);
    EXPECT_EQ(lines[1], "1");
    EXPECT_EQ(lines[2], "0");
}

// A system at its thread cap refuses the scan's thread: the scan runs at once instead, so the old
// entries still expire and the others count against the cache's size.
TEST_F(BundleCacheTest, AScanWhoseThreadIsRefusedRunsAtOnce)
{
    const uint64_t now = CurrentUnixTime();
    WriteInfo(Shared() + "/old", now - kCacheExpirationPeriod - 10);
    WriteInfo(Shared() + "/fresh", now - 86400);
    LogCapture log;
    BundleCache* cache = nullptr;
    {
        ThreadStartRefusal refusal;
        cache = GetCurrentBundleCache();
        EXPECT_GE(ThreadStartRefusal::Starts(), 1);
    }
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->IsScanDone());
    EXPECT_FALSE(fs::exists(Shared() + "/old"));
    const std::vector<CacheEntryInfo> entries = cache->GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, Shared() + "/fresh");
    EXPECT_EQ(cache->GetUsedBytes(), Read(Shared() + "/fresh/__info").size());
    EXPECT_TRUE(log.ContainsText("Failed to create a thread"));
}

TEST_F(BundleCacheTest, MakingRoomEvictsTheLeastRecentlyUsedEntriesNotInUse)
{
    const uint64_t now = CurrentUnixTime();
    WriteInfo(Shared() + "/a", now - 300);
    WriteInfo(Shared() + "/b", now - 200);
    WriteInfo(Shared() + "/c", now - 100);
    BundleCache& cache = *GetCurrentBundleCache();
    cache.WaitForScan();
    const uint64_t entrySize = cache.GetUsedBytes() / 3;
    // The "Shared" cache has no limit: nothing goes.
    EXPECT_TRUE(cache.MakeRoom(1ull << 40));
    EXPECT_EQ(cache.GetEntries().size(), 3u);

    cache.SetMaximumBytes(3 * entrySize);
    // "a" is in use (a reader holds a lock on one of its files); "b" becomes the newest.
    const int held = open((Shared() + "/a/__info").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    cache.TouchEntry(Shared() + "/b", now);
    EXPECT_TRUE(cache.MakeRoom(entrySize));
    EXPECT_TRUE(fs::exists(Shared() + "/a"));
    EXPECT_TRUE(fs::exists(Shared() + "/b"));
    EXPECT_FALSE(fs::exists(Shared() + "/c"));
    EXPECT_FALSE(cache.MakeRoom(3 * entrySize));
    EXPECT_TRUE(fs::exists(Shared() + "/a"));
    EXPECT_FALSE(fs::exists(Shared() + "/b"));
    close(held);
    EXPECT_TRUE(cache.MakeRoom(3 * entrySize));
    EXPECT_TRUE(cache.GetEntries().empty());
    EXPECT_EQ(cache.GetUsedBytes(), 0u);
}

TEST_F(BundleCacheTest, EntryRecordsAreValidOnlyWhenComplete)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> names;
        const char* reason; // null when the record is valid
    };
    const Case cases[] = {
        {"-1\n1700000000\n2\nA\nB\n", {"A", "B"}, nullptr},
        {"-1\n1700000000\n1\nA\nB\n", {"A"}, nullptr},
        {"-1\n1700000000\n3\nA\nB\n", {}, "a file count of 3 for 2 file lines"},
        {"-1\n1700000000\n-1\n", {}, "a file count of -1"},
        {"1\n1700000000\n0\n", {}, "not the entry marker -1"},
        {"-1\n1700000000\n", {}, "fewer than the 3 of a record"},
        {"", {}, "not the entry marker -1"},
    };
    const std::string folder = m_CacheFolder.Path() + "/entry";
    fs::create_directories(folder);
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteBytesToFile(c.text, static_cast<int32_t>(std::strlen(c.text)), folder + "/__info"));
        std::vector<std::string> names;
        uint64_t time = 0;
        const Status read = ReadCacheInfoFile(folder, &time, &names);
        ASSERT_EQ(read.HasValue(), c.reason == nullptr) << c.text << read.Error();
        if (c.reason != nullptr)
        {
            EXPECT_NE(read.Error().find(c.reason), std::string::npos) << c.text << read.Error();
        }
        else
        {
            EXPECT_EQ(names, c.names) << c.text;
            EXPECT_EQ(time, 1700000000u);
        }
    }
}

// A full disk takes a file's bytes into the stream's buffer and refuses them only when they are
// flushed: the entry's file and its record then fail, and no short entry reaches the cache.
TEST_F(BundleCacheTest, BytesAFullDiskRefusesFailTheEntryInsteadOfCachingItShort)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CacheEntryWriter writer(kUrl, 0);
    ASSERT_EQ(writer.GetCreationError(), "");
    const std::vector<fs::path> folders{fs::directory_iterator(Temp()), fs::directory_iterator()};
    ASSERT_EQ(folders.size(), 1u);
    fs::create_symlink("/dev/full", folders[0] / "CAB-full");
    fs::create_symlink("/dev/full", folders[0] / "__info");
    ASSERT_TRUE(writer.SetLayout({WebFileEntry{"CAB-full", 10}}, 10));

    LogCapture log;
    const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Status written = writer.Write(0, bytes, sizeof(bytes));
    EXPECT_EQ(written.Error(), "Couldn't write to cache file!");
    const Status committed = writer.Commit();
    EXPECT_EQ(committed.Error(), "Couldn't write cache header file.");
    EXPECT_FALSE(fs::exists(Shared() + "/" + GetCacheEntryName(kUrl, 0)));
    EXPECT_TRUE(log.Contains(LogModeError, "Writing to file"));
}
} // namespace
