#include "platform/prefs/TypedKeyValueStore.h"

#include "base/Utilities/Log.h"
#include "testing/FileSizeLimit.h"
#include "testing/InterruptedPipe.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
class TypedKeyValueStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("zemra-prefs-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        m_Path = (m_Folder / "prefs").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    void WriteFile(const std::string& bytes) { std::ofstream(m_Path, std::ios::binary) << bytes; }
    // Holds the exclusive lock of the file's folder, as a second player's write does, and puts
    // that player's file with one text in place; answers the lock's descriptor (closing it lets
    // waiting writes go on), or -1 when the lock could not be taken.
    int LockFolderAndSaveAsASecondPlayer(const std::string& key, const std::string& text)
    {
        const int folder = ::open(m_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0 || ::flock(folder, LOCK_EX) != 0)
        {
            if (folder >= 0)
                ::close(folder);
            return -1;
        }
        TypedKeyValueStore::Value value;
        value.type = TypedKeyValueStore::ValueType::kString;
        value.stringValue = text;
        WriteFile(TypedKeyValueStore::Serialize({{key, value}}));
        return folder;
    }

    std::filesystem::path m_Folder;
    std::string m_Path;
};

// "ZPRF", version 1, two records: int "a" = -2, text "k" = "hi".
const std::string kGolden = std::string("ZPRF\x01\0\0\0\x02\0\0\0", 12) +
                            std::string("\x01\x01\0\0\0"
                                        "a"
                                        "\xfe\xff\xff\xff",
                                        10) +
                            std::string("\x03\x01\0\0\0"
                                        "k"
                                        "\x02\0\0\0"
                                        "hi",
                                        12);
} // namespace

TEST_F(TypedKeyValueStoreTest, ValuesSurviveARestartAfterSyncWithTheirTypes)
{
    {
        TypedKeyValueStore store;
        ASSERT_TRUE(store.Open(m_Path));
        store.SetInt("i", -7);
        store.SetFloat("f", 2.5f);
        store.SetString("s", std::string("a\0b", 3));
        ASSERT_TRUE(store.Sync());
    }
    TypedKeyValueStore reopened;
    ASSERT_TRUE(reopened.Open(m_Path));
    EXPECT_EQ(reopened.Get("i")->type, TypedKeyValueStore::ValueType::kInt);
    EXPECT_EQ(reopened.Get("i")->intValue, -7);
    EXPECT_EQ(reopened.Get("f")->type, TypedKeyValueStore::ValueType::kFloat);
    EXPECT_EQ(reopened.Get("f")->floatValue, 2.5f);
    EXPECT_EQ(reopened.Get("s")->stringValue, std::string("a\0b", 3));
    EXPECT_FALSE(reopened.Get("missing").has_value());
}

TEST_F(TypedKeyValueStoreTest, SyncWritesOneFileWithMode0600ByRename)
{
    WriteFile(kGolden);
    ::chmod(m_Path.c_str(), 0644);
    struct stat before;
    ASSERT_EQ(::stat(m_Path.c_str(), &before), 0);

    TypedKeyValueStore store;
    ASSERT_TRUE(store.Open(m_Path));
    store.SetInt("b", 1);
    ASSERT_TRUE(store.Sync());

    struct stat after;
    ASSERT_EQ(::stat(m_Path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    EXPECT_NE(after.st_ino, before.st_ino) << "the file is replaced, not rewritten in place";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"prefs"});
}

// The temporary file is where the values are first written: one left by an earlier run keeps
// its wider mode through the open, and one that cannot take the file's place is removed.
TEST_F(TypedKeyValueStoreTest, TheTemporaryFileIsWrittenPrivatelyAndNeverLeftBehind)
{
    const std::string temporary = m_Path + ".tmp";
    std::ofstream(temporary, std::ios::binary) << "left over";
    ::chmod(temporary.c_str(), 0644);
    TypedKeyValueStore store;
    ASSERT_TRUE(store.Open(m_Path));
    store.SetInt("b", 1);
    ASSERT_TRUE(store.Sync());
    struct stat written;
    ASSERT_EQ(::stat(m_Path.c_str(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(temporary));

    // A folder with something in it now stands where the file goes: the rename fails.
    std::filesystem::remove(m_Path);
    std::filesystem::create_directories(std::filesystem::path(m_Path) / "inside");
    store.SetInt("b", 2);
    LogCapture log;
    EXPECT_FALSE(store.Sync());
    EXPECT_TRUE(log.Contains(LogModeError, "cannot write " + m_Path));
    EXPECT_FALSE(std::filesystem::exists(temporary)) << "the failed write's temporary file stayed";
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(m_Path) / "inside"));
}

TEST_F(TypedKeyValueStoreTest, ReadsTheDocumentedLayout)
{
    std::map<std::string, TypedKeyValueStore::Value> values;
    ASSERT_TRUE(TypedKeyValueStore::Parse(kGolden, values));
    EXPECT_EQ(values.at("a").intValue, -2);
    EXPECT_EQ(values.at("k").stringValue, "hi");
    EXPECT_EQ(TypedKeyValueStore::Serialize(values), kGolden);
}

TEST_F(TypedKeyValueStoreTest, MalformedBytesAreRefusedSayingWhatAndWhere)
{
    struct Case
    {
        std::string bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"", "does not start with \"ZPRF\""},
        {std::string("ZPRX\x01\0\0\0\0\0\0\0", 12), "does not start with \"ZPRF\""},
        {std::string("ZPRF\x01\0", 6), "ends before its version"},
        {std::string("ZPRF\x02\0\0\0\0\0\0\0", 12), "version 2, not 1"},
        {kGolden.substr(0, kGolden.size() - 1), "is cut short"},
        {kGolden + "x", "bytes after the last value, from byte " + std::to_string(kGolden.size())},
        {std::string("ZPRF\x01\0\0\0\x01\0\0\0\x09\x01\0\0\0a", 18),
         "value 0 at byte 12 has the unknown type 9"},
        {std::string("ZPRF\x01\0\0\0\x01\0\0\0\x03\xff\xff\xff\xff", 17), "value 0 at byte 12 is cut short"},
    };
    for (const Case& c : cases)
    {
        std::map<std::string, TypedKeyValueStore::Value> values;
        const Status parsed = TypedKeyValueStore::Parse(c.bytes, values);
        ASSERT_FALSE(parsed) << ::testing::PrintToString(c.bytes);
        EXPECT_NE(parsed.Error().find(c.reason), std::string::npos)
            << ::testing::PrintToString(c.bytes) << ": " << parsed.Error();
    }
    // A file cut anywhere (a write the power took) is refused, never read past its end.
    for (size_t length = 0; length < kGolden.size(); ++length)
    {
        const std::string cut = kGolden.substr(0, length);
        std::map<std::string, TypedKeyValueStore::Value> values;
        EXPECT_FALSE(TypedKeyValueStore::Parse(cut, values)) << "cut at " << length;
    }
}

TEST_F(TypedKeyValueStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty)
{
    WriteFile("not a store");
    LogCapture log;
    TypedKeyValueStore store;
    const Status opened = store.Open(m_Path);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.Error(),
              m_Path + " is damaged: not a preferences file: it does not start with \"ZPRF\"");
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(LogModeError, "is damaged"));
    EXPECT_TRUE(log.Contains(LogModeError, "does not start with \"ZPRF\"")) << "the log says why";
    EXPECT_TRUE(store.Keys().empty());
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Sync());
    // The empty store still writes to its file: what is set now is there at the next start.
    TypedKeyValueStore next;
    ASSERT_TRUE(next.Open(m_Path));
    ASSERT_TRUE(next.Get("x").has_value());
    EXPECT_EQ(next.Get("x")->intValue, 1);

    std::ifstream aside(m_Path + ".bad", std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not a store");
}

// A file emptied by hand holds nothing: at the start and under a running store it is taken as
// no file, so the store's values are written in its place and a file set aside before stays.
TEST_F(TypedKeyValueStoreTest, AnEmptiedFileIsNoFileAndSetsNothingAside)
{
    std::ofstream(m_Path + ".bad", std::ios::binary) << "set aside before";
    WriteFile("");
    LogCapture log;
    TypedKeyValueStore store;
    EXPECT_TRUE(store.Open(m_Path));
    store.SetString("account", "player");
    ASSERT_TRUE(store.Sync());
    WriteFile("");
    store.ReloadIfChanged();
    EXPECT_EQ(store.Get("account")->stringValue, "player");
    store.SetString("Toggle_Music", "True");
    ASSERT_TRUE(store.Sync());
    EXPECT_EQ(log.Count(), 0u);
    TypedKeyValueStore next;
    ASSERT_TRUE(next.Open(m_Path));
    EXPECT_EQ(next.Keys(), (std::vector<std::string>{"Toggle_Music", "account"}));
    std::ifstream aside(m_Path + ".bad", std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "set aside before");
}

// A damaged file that cannot be set aside (here a folder holds its ".bad" name) is said so, not
// said to be moved, and stays as it was: the store keeps its values in memory only.
TEST_F(TypedKeyValueStoreTest, ADamagedFileThatCannotBeMovedAsideIsLeftAndSaid)
{
    WriteFile("not a store");
    std::filesystem::create_directories(m_Path + ".bad/kept");
    LogCapture log;
    TypedKeyValueStore store;
    EXPECT_FALSE(store.Open(m_Path));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(
        log.Contains(LogModeError, m_Path + " is damaged and cannot be moved to " + m_Path + ".bad: "));
    EXPECT_TRUE(log.Contains(LogModeError, "preferences are kept in memory only"));
    EXPECT_FALSE(log.ContainsText("it was moved"));
    store.SetInt("x", 1);
    EXPECT_TRUE(store.Sync());
    EXPECT_EQ(store.Get("x")->intValue, 1);
    std::ifstream left(m_Path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(left)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "not a store");
}

TEST_F(TypedKeyValueStoreTest, AFailedSyncIsReported)
{
    TypedKeyValueStore store;
    ASSERT_TRUE(store.Open((m_Folder / "no-such-folder" / "prefs").string()));
    store.SetInt("x", 1);
    LogCapture log;
    const Status synced = store.Sync();
    ASSERT_FALSE(synced);
    EXPECT_NE(synced.Error().find("cannot write " + (m_Folder / "no-such-folder" / "prefs").string()),
              std::string::npos)
        << synced.Error();
    EXPECT_TRUE(log.Contains(LogModeError, "cannot write"));
}

// Called every frame: it writes only what changed, and a file that cannot be written is tried
// again at the next change, not at every call (one failure logged per change), and now and then
// without one, quietly while it fails the same way: once the disk has room (here, the folder is
// there) what was kept in memory reaches the file without waiting for a change or the end.
TEST_F(TypedKeyValueStoreTest, SyncChangesWritesOnlyAfterAChangeAndTriesAFailedWriteAgain)
{
    TypedKeyValueStore store;
    ASSERT_TRUE(store.Open(m_Path));
    EXPECT_FALSE(store.HasChangesToWrite());
    EXPECT_TRUE(store.SyncChanges());
    EXPECT_FALSE(std::filesystem::exists(m_Path)) << "nothing changed, nothing written";
    store.SetInt("x", 1);
    EXPECT_TRUE(store.HasChangesToWrite());
    EXPECT_TRUE(store.SyncChanges());
    EXPECT_FALSE(store.HasChangesToWrite());
    TypedKeyValueStore reread;
    ASSERT_TRUE(reread.Open(m_Path));
    EXPECT_TRUE(reread.Get("x").has_value());

    TypedKeyValueStore unwritable;
    ASSERT_TRUE(unwritable.Open((m_Folder / "no-such-folder" / "prefs").string()));
    unwritable.SetInt("x", 1);
    LogCapture log;
    EXPECT_FALSE(unwritable.SyncChanges());
    EXPECT_TRUE(unwritable.HasChangesToWrite()) << "a failed write is tried again";
    EXPECT_TRUE(unwritable.SyncChanges());
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(unwritable.Remove("x"));
    EXPECT_FALSE(unwritable.SyncChanges());
    EXPECT_EQ(log.Count(), 2u);

    unwritable.SetInt("kept", 7);
    EXPECT_FALSE(unwritable.SyncChanges());
    const size_t logged = log.Count();
    int failedTries = 0;
    for (uint32_t i = 0; i < 3 * TypedKeyValueStore::kRetryEveryCalls; ++i)
        failedTries += unwritable.SyncChanges() ? 0 : 1;
    EXPECT_EQ(failedTries, 3) << "tried again every " << TypedKeyValueStore::kRetryEveryCalls << " calls";
    EXPECT_EQ(log.Count(), logged) << "the same failure is not said again";
    std::filesystem::create_directories(m_Folder / "no-such-folder");
    for (uint32_t i = 0; i < TypedKeyValueStore::kRetryEveryCalls; ++i)
        EXPECT_TRUE(unwritable.SyncChanges());
    TypedKeyValueStore written;
    ASSERT_TRUE(written.Open((m_Folder / "no-such-folder" / "prefs").string()));
    ASSERT_TRUE(written.Get("kept").has_value());
    EXPECT_EQ(written.Get("kept")->intValue, 7);
    // Written again, the store is back to writing only after a change.
    for (uint32_t i = 0; i < 3 * TypedKeyValueStore::kRetryEveryCalls; ++i)
        EXPECT_TRUE(unwritable.SyncChanges());
    const std::vector<CapturedLogEntry> entries = log.Entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const CapturedLogEntry& entry)
                            { return entry.text.find("is written again") != std::string::npos; }),
              1);
}

TEST_F(TypedKeyValueStoreTest, AnUnreadableFileIsNeverOverwritten)
{
    std::filesystem::create_directories(m_Path); // exists, cannot be read as a file
    LogCapture log;
    TypedKeyValueStore store;
    EXPECT_FALSE(store.Open(m_Path));
    EXPECT_TRUE(log.Contains(LogModeError, "cannot read"));
    store.SetInt("x", 1);
    EXPECT_TRUE(store.Sync());
    EXPECT_TRUE(std::filesystem::is_directory(m_Path));
    EXPECT_FALSE(std::filesystem::exists(m_Path + ".tmp"));
}

// Two players started in the same home share one file. Each writes only what it changed itself
// on top of what the file holds by then, so neither undoes what the other saved, whichever
// quits first; a key both changed keeps the later write.
TEST_F(TypedKeyValueStoreTest, TwoStoresOnOneFileKeepEachOthersChanges)
{
    {
        TypedKeyValueStore before;
        ASSERT_TRUE(before.Open(m_Path));
        before.SetString("account", "player");
        before.SetString("gone", "x");
        before.SetString("both", "old");
        ASSERT_TRUE(before.Sync());
    }
    TypedKeyValueStore first;
    TypedKeyValueStore second;
    ASSERT_TRUE(first.Open(m_Path));
    ASSERT_TRUE(second.Open(m_Path));
    first.SetString("Toggle_Music", "True");
    first.SetString("both", "first");
    ASSERT_TRUE(first.Sync());
    second.SetString("Toggle_Sound", "True");
    EXPECT_TRUE(second.Remove("gone"));
    second.SetString("both", "second");
    ASSERT_TRUE(second.Sync());
    // The first quits last, having changed nothing more: its closing write keeps the second's.
    ASSERT_TRUE(first.Sync());
    ASSERT_TRUE(first.Get("Toggle_Sound").has_value()) << "the store holds what the file holds";

    TypedKeyValueStore next;
    ASSERT_TRUE(next.Open(m_Path));
    const std::map<std::string, std::string> expected = {
        {"account", "player"}, {"Toggle_Music", "True"}, {"Toggle_Sound", "True"}, {"both", "second"}};
    EXPECT_EQ(next.Keys().size(), expected.size());
    for (const auto& [key, text] : expected)
    {
        ASSERT_TRUE(next.Get(key).has_value()) << key;
        EXPECT_EQ(next.Get(key)->stringValue, text) << key;
    }

    // A Clear removes what the file holds at its write, then what was set after it stays.
    second.Clear();
    second.SetInt("after", 1);
    ASSERT_TRUE(second.Sync());
    TypedKeyValueStore cleared;
    ASSERT_TRUE(cleared.Open(m_Path));
    EXPECT_EQ(cleared.Keys(), std::vector<std::string>{"after"});

    // The file taken away meanwhile: the store's own values are written whole.
    std::filesystem::remove(m_Path);
    first.SetInt("more", 2);
    ASSERT_TRUE(first.Sync());
    TypedKeyValueStore rewritten;
    ASSERT_TRUE(rewritten.Open(m_Path));
    EXPECT_TRUE(rewritten.Get("account").has_value());
    EXPECT_TRUE(rewritten.Get("more").has_value());

    // A Clear reaches the file once: the same store's next write keeps what others wrote since.
    second.Clear();
    ASSERT_TRUE(second.Sync());
    first.SetInt("others", 3);
    ASSERT_TRUE(first.Sync());
    second.SetInt("again", 4);
    ASSERT_TRUE(second.Sync());
    TypedKeyValueStore last;
    ASSERT_TRUE(last.Open(m_Path));
    EXPECT_EQ(last.Keys(), (std::vector<std::string>{"again", "others"}));
}

// Two stores that both saw no value claim one key: the first to write gives its value to the other,
// which still writes its other changes; a plain set after a claim is a set again.
TEST_F(TypedKeyValueStoreTest, AClaimedValueYieldsToOneWrittenFirstElsewhere)
{
    TypedKeyValueStore first;
    TypedKeyValueStore second;
    ASSERT_TRUE(first.Open(m_Path));
    ASSERT_TRUE(second.Open(m_Path));
    first.SetStringIfAbsent("id", "first");
    ASSERT_TRUE(first.Sync());
    second.SetStringIfAbsent("id", "second");
    second.SetString("other", "kept");
    ASSERT_TRUE(second.Get("id").has_value());
    EXPECT_EQ(second.Get("id")->stringValue, "second") << "the claim holds in the store until its write";
    ASSERT_TRUE(second.Sync());
    EXPECT_EQ(second.Get("id")->stringValue, "first") << "the write takes the value stored first";
    {
        TypedKeyValueStore file;
        ASSERT_TRUE(file.Open(m_Path));
        EXPECT_EQ(file.Get("id")->stringValue, "first");
        ASSERT_TRUE(file.Get("other").has_value());
    }

    // A key the store holds already is not claimed again; nothing is left to write.
    second.SetStringIfAbsent("id", "again");
    EXPECT_EQ(second.Get("id")->stringValue, "first");
    EXPECT_FALSE(second.HasChangesToWrite());

    // Nothing stored anywhere: the claim is written. A set after it overrides the file as a set does.
    first.SetStringIfAbsent("fresh", "claimed");
    ASSERT_TRUE(first.Sync());
    second.SetStringIfAbsent("fresh", "mine");
    second.SetString("fresh", "set");
    ASSERT_TRUE(second.Sync());
    TypedKeyValueStore last;
    ASSERT_TRUE(last.Open(m_Path));
    EXPECT_EQ(last.Get("fresh")->stringValue, "set");
    EXPECT_EQ(last.Get("id")->stringValue, "first");
}

// A store opened on a file starts from that file alone: what it changed on the file it had open
// before, and never wrote, does not reach the new one.
TEST_F(TypedKeyValueStoreTest, AStoreOpenedAgainBringsNoChangeOfItsLastFile)
{
    const std::string other = (m_Folder / "other").string();
    {
        TypedKeyValueStore before;
        ASSERT_TRUE(before.Open(m_Path));
        before.SetString("account", "player");
        before.SetString("both", "old");
        ASSERT_TRUE(before.Sync());
    }
    TypedKeyValueStore store;
    ASSERT_TRUE(store.Open(other));
    store.SetString("both", "unwritten");
    store.Clear();
    store.SetString("both", "unwritten");
    ASSERT_TRUE(store.Open(m_Path));

    TypedKeyValueStore writer;
    ASSERT_TRUE(writer.Open(m_Path));
    writer.SetString("both", "writer");
    ASSERT_TRUE(writer.Sync());
    store.SetInt("mine", 1);
    ASSERT_TRUE(store.Sync());

    TypedKeyValueStore next;
    ASSERT_TRUE(next.Open(m_Path));
    EXPECT_EQ(next.Keys(), (std::vector<std::string>{"account", "both", "mine"}));
    ASSERT_TRUE(next.Get("both").has_value());
    EXPECT_EQ(next.Get("both")->stringValue, "writer");
}

// A write the disk refuses part way (full) leaves the file as it was, and no temporary file.
TEST_F(TypedKeyValueStoreTest, AWriteTheDiskRefusesLeavesTheFileAsItWas)
{
    TypedKeyValueStore store;
    ASSERT_TRUE(store.Open(m_Path));
    store.SetString("account", "player");
    ASSERT_TRUE(store.Sync());
    const auto before = std::filesystem::file_size(m_Path);
    store.SetString("long", std::string(4096, 'x'));
    {
        LogCapture log;
        FileSizeLimit full(before + 16);
        ASSERT_TRUE(full.IsSet());
        EXPECT_FALSE(store.Sync());
        EXPECT_TRUE(log.Contains(LogModeError, "cannot write " + m_Path));
    }
    EXPECT_FALSE(std::filesystem::exists(m_Path + ".tmp"));
    TypedKeyValueStore reread;
    ASSERT_TRUE(reread.Open(m_Path));
    EXPECT_EQ(reread.Keys(), std::vector<std::string>{"account"});
    EXPECT_TRUE(store.Sync()) << "with room again, the values kept in memory are written";
    ASSERT_TRUE(reread.Open(m_Path));
    EXPECT_EQ(reread.Keys(), (std::vector<std::string>{"account", "long"}));
}

// A file that another player writes meanwhile in a form this one cannot read (a newer player's
// version) is set aside at this one's next write, saying why, not written over.
TEST_F(TypedKeyValueStoreTest, AFileThisStoreCannotReadAtItsWriteIsKeptAside)
{
    TypedKeyValueStore store;
    ASSERT_TRUE(store.Open(m_Path));
    store.SetString("account", "player");
    ASSERT_TRUE(store.Sync());
    const std::string newer("ZPRF\x02\0\0\0\0\0\0\0", 12);
    WriteFile(newer);
    store.SetString("Toggle_Music", "True");
    LogCapture log;
    ASSERT_TRUE(store.Sync());
    EXPECT_TRUE(log.Contains(LogModeError, "moved to " + m_Path + ".bad"));
    EXPECT_TRUE(log.Contains(LogModeError, "version 2, not 1"));
    EXPECT_TRUE(log.Contains(LogModeError, "this player's values are written in its place"));
    EXPECT_FALSE(log.ContainsText("starts empty")) << "the store keeps its values";
    std::ifstream aside(m_Path + ".bad", std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, newer);
    TypedKeyValueStore next;
    ASSERT_TRUE(next.Open(m_Path));
    EXPECT_EQ(next.Get("account")->stringValue, "player") << "this store's own values are written whole";
    EXPECT_EQ(next.Get("Toggle_Music")->stringValue, "True");
}

// What another player saved is taken in while this one runs; this store's own changes not yet
// written stay on top, and a Clear not yet written keeps the file's keys out.
TEST_F(TypedKeyValueStoreTest, ReloadIfChangedTakesInAnotherWritersValues)
{
    TypedKeyValueStore first;
    TypedKeyValueStore second;
    ASSERT_TRUE(first.Open(m_Path));
    ASSERT_TRUE(second.Open(m_Path));
    second.ReloadIfChanged(); // no file yet: nothing changes
    EXPECT_TRUE(second.Keys().empty());

    first.SetString("videos", "a");
    first.SetString("both", "first");
    ASSERT_TRUE(first.Sync());
    second.SetString("both", "second, not yet written");
    second.ReloadIfChanged();
    ASSERT_TRUE(second.Get("videos").has_value());
    EXPECT_EQ(second.Get("videos")->stringValue, "a");
    EXPECT_EQ(second.Get("both")->stringValue, "second, not yet written");

    // Its own write is not taken for another's: nothing of its own is undone.
    second.SetString("videos", "a,b");
    ASSERT_TRUE(second.Sync());
    second.ReloadIfChanged();
    EXPECT_EQ(second.Get("videos")->stringValue, "a,b");
    first.ReloadIfChanged();
    EXPECT_EQ(first.Get("videos")->stringValue, "a,b");

    first.Clear();
    second.SetInt("later", 1);
    ASSERT_TRUE(second.Sync());
    first.ReloadIfChanged();
    EXPECT_TRUE(first.Keys().empty()) << "the clear is not yet written";
}

// A value another store wrote after this one read the file is removed by this one's Remove (its
// person turned the setting off since), not left in the file because this store never saw it;
// the other store's other values stay.
TEST_F(TypedKeyValueStoreTest, RemoveTakesAwayAValueAnotherStoreWroteSinceThisOneRead)
{
    TypedKeyValueStore first;
    ASSERT_TRUE(first.Open(m_Path));
    {
        TypedKeyValueStore second;
        ASSERT_TRUE(second.Open(m_Path));
        second.SetString("account", "player");
        second.SetString("Toggle_Music", "True");
        ASSERT_TRUE(second.Sync());
    }
    EXPECT_TRUE(first.Remove("Toggle_Music")) << "the file held it: something was removed";
    EXPECT_FALSE(first.Get("Toggle_Music").has_value());
    EXPECT_FALSE(first.Remove("never stored")) << "nothing anywhere: nothing to remove";
    EXPECT_TRUE(first.HasChangesToWrite()) << "the frame's end writes the removal";
    ASSERT_TRUE(first.SyncChanges());

    TypedKeyValueStore next;
    ASSERT_TRUE(next.Open(m_Path));
    EXPECT_EQ(next.Keys(), std::vector<std::string>{"account"});
}

// A read of the file interrupted by a signal is read again.
TEST_F(TypedKeyValueStoreTest, AReadInterruptedByASignalIsReadAgain)
{
    InterruptedPipe pipe(m_Path, kGolden.substr(0, 7), kGolden.substr(7));
    ASSERT_TRUE(pipe.Made());
    TypedKeyValueStore store;
    const Status opened = store.Open(m_Path);
    ASSERT_TRUE(opened) << opened.Error();
    ASSERT_TRUE(store.Get("a") && store.Get("k"));
    EXPECT_EQ(store.Get("a")->intValue, -2);
    EXPECT_EQ(store.Get("k")->stringValue, "hi");
}

// A Remove while a write waits on the disk cannot read the file first: the value that write then
// finds there (another player's, saved just before) is removed all the same.
TEST_F(TypedKeyValueStoreTest, RemoveWhileAWriteWaitsTakesAwayWhatThatWriteFinds)
{
    TypedKeyValueStore store;
    ASSERT_TRUE(store.Open(m_Path));
    store.SetString("account", "player");

    const int folder = LockFolderAndSaveAsASecondPlayer("Toggle_Music", "True");
    ASSERT_GE(folder, 0);
    std::thread writer([&] { EXPECT_TRUE(store.Sync()); });
    ::usleep(100 * 1000); // the write is waiting for the lock now
    EXPECT_TRUE(store.Remove("Toggle_Music")) << "a removal is to be written";
    ::close(folder); // lets the write go on
    writer.join();

    EXPECT_FALSE(store.Get("Toggle_Music").has_value());
    ASSERT_TRUE(store.SyncChanges());
    TypedKeyValueStore onDisk;
    ASSERT_TRUE(onDisk.Open(m_Path));
    EXPECT_EQ(onDisk.Keys(), std::vector<std::string>{"account"});
}

// A write waiting on the disk (here: another player holding the folder's lock, as a slow flash
// chip would) holds no reader or setter on another thread; what they change meanwhile is on top
// of what the write took in, and reaches the file with the next write.
TEST_F(TypedKeyValueStoreTest, AWriteWaitingOnTheDiskHoldsNoReaderOrSetter)
{
    TypedKeyValueStore store;
    ASSERT_TRUE(store.Open(m_Path));
    store.SetString("account", "player");

    const int folder = LockFolderAndSaveAsASecondPlayer("other", "kept");
    ASSERT_GE(folder, 0);
    std::atomic<bool> synced{false};
    std::thread writer(
        [&]
        {
            EXPECT_TRUE(store.Sync());
            synced = true;
        });
    ::usleep(100 * 1000); // the write is waiting for the lock now

    std::atomic<bool> answered{false};
    std::thread player(
        [&]
        {
            store.SetString("Toggle_Music", "False");
            EXPECT_EQ(store.Get("account")->stringValue, "player");
            store.ReloadIfChanged();
            answered = true;
        });
    for (int i = 0; i < 100 && !answered; ++i)
        ::usleep(10 * 1000);
    EXPECT_TRUE(answered) << "a setter waited for the write";
    EXPECT_FALSE(synced);
    ::close(folder); // lets the write go on
    writer.join();
    player.join();

    // The write took in the second player's value; the setter's change stays on top, to be
    // written next.
    ASSERT_TRUE(store.Get("other").has_value());
    EXPECT_EQ(store.Get("Toggle_Music")->stringValue, "False");
    TypedKeyValueStore onDisk;
    ASSERT_TRUE(onDisk.Open(m_Path));
    EXPECT_TRUE(onDisk.Get("account").has_value());
    EXPECT_TRUE(onDisk.Get("other").has_value());
    ASSERT_TRUE(store.SyncChanges());
    ASSERT_TRUE(onDisk.Open(m_Path));
    ASSERT_TRUE(onDisk.Get("Toggle_Music").has_value());
    EXPECT_EQ(onDisk.Get("Toggle_Music")->stringValue, "False");
}
