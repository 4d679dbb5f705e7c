#include "Runtime/Files/File.h"
#include "Runtime/Files/Tests/FilesRun.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TEST(Directories, ExistenceTestsAndCreateDirectory)
{
    TemporaryFolder folder;
    folder.WriteFile("file", "x");
    EXPECT_TRUE(IsFileCreated(folder / "file"));
    EXPECT_FALSE(IsDirectoryCreated(folder / "file"));
    EXPECT_TRUE(IsDirectoryCreated(folder.Path()));
    EXPECT_FALSE(IsFileCreated(folder.Path()));
    EXPECT_FALSE(IsFileCreated(folder / "missing"));

    const Status inTheWay = CreateDirectory(folder / "file");
    ASSERT_FALSE(inTheWay);
    EXPECT_EQ(inTheWay.Error(), "cannot create the folder " + (folder / "file") + ": a file has that name");
    EXPECT_TRUE(CreateDirectory(folder.Path()));
    EXPECT_TRUE(CreateDirectory(folder / "new"));
    EXPECT_TRUE(IsDirectoryCreated(folder / "new"));
    const Status noParent = CreateDirectory(folder / "missing/new");
    ASSERT_FALSE(noParent);
    EXPECT_EQ(noParent.Error(),
              "cannot create the folder " + (folder / "missing/new") + ": No such file or directory");
}

TEST(Directories, CreateDirectoryRecursiveMakesEveryMissingLevel)
{
    TemporaryFolder folder;
    folder.MakeFolder("a");
    EXPECT_TRUE(CreateDirectoryRecursive(folder / "a/b/c"));
    EXPECT_TRUE(IsDirectoryCreated(folder / "a/b"));
    EXPECT_TRUE(IsDirectoryCreated(folder / "a/b/c"));
    EXPECT_TRUE(CreateDirectoryRecursive(folder / "a/b/c")); // already there

    folder.WriteFile("a/file", "x");
    const Status underAFile = CreateDirectoryRecursive(folder / "a/file/c");
    ASSERT_FALSE(underAFile);
    EXPECT_NE(underAFile.Error().find("a/file: a file has that name"), std::string::npos)
        << underAFile.Error();
    EXPECT_FALSE(CreateDirectoryRecursive(folder / "a/file"));
    EXPECT_FALSE(IsDirectoryCreated(folder / "a/file/c"));

    // Folders right below the root have the root as their parent.
    EXPECT_TRUE(CreateDirectoryRecursive("/"));
    EXPECT_TRUE(CreateDirectoryRecursive("/tmp"));

    // Relative paths go below the base folder; a name without '/' whose parent is not a
    // directory cannot be made.
    {
        FilesRun run(folder.Path());
        EXPECT_TRUE(CreateDirectoryRecursive("x/y"));
        EXPECT_TRUE(IsDirectoryCreated(folder / "x/y"));
    }
    EXPECT_FALSE(CreateDirectoryRecursive("orphan")); // no base folder: its parent is nothing
}

// Two players started at once on a new account make the same caches and documents folders at
// the same moment (as may two threads of one player): the one whose mkdir comes second finds
// the folder there, which is what it asked for.
TEST(Directories, CreateDirectoryRecursiveRacedByOthersMakingTheSameFolders)
{
    TemporaryFolder folder;
    constexpr int kRounds = 50, kMakers = 4;
    int refused = 0;
    std::string reason;
    for (int round = 0; round < kRounds; ++round)
    {
        const std::string path = folder / ("r" + std::to_string(round) + "/a/b");
        std::atomic<int> waiting{kMakers};
        std::vector<std::string> refusals(kMakers); // empty where the folder was made
        std::vector<std::thread> makers;
        for (int i = 0; i < kMakers; ++i)
            makers.emplace_back(
                [&, i]
                {
                    // All start together, so their checks and mkdirs interleave.
                    waiting.fetch_sub(1);
                    while (waiting.load() > 0)
                        std::this_thread::yield();
                    if (const Status made = CreateDirectoryRecursive(path); !made)
                        refusals[size_t(i)] = made.Error();
                });
        for (std::thread& maker : makers)
            maker.join();
        for (const std::string& refusal : refusals)
            if (!refusal.empty())
            {
                ++refused;
                reason = refusal;
            }
        ASSERT_TRUE(IsDirectoryCreated(path));
    }
    EXPECT_EQ(refused, 0) << reason;
}

TEST(Directories, FolderContentsSkipTheNamesOfToolsAndBackups)
{
    TemporaryFolder folder;
    for (const char* name : {".svn", ".hidden", "CVS", "backup~", "file.TMP", "x.tmp", "data.tmpx", "b.bin",
                             "a.bin", "tmp", "cvs2"})
        folder.WriteFile(name, "");
    folder.MakeFolder("sub");
    folder.MakeFolder("cvs");

    std::set<std::string> paths = {folder / "already"};
    EXPECT_TRUE(GetFolderContentsAtPath(folder.Path(), paths));
    const std::set<std::string> expected = {folder / "already", folder / "a.bin",     folder / "b.bin",
                                            folder / "cvs2",    folder / "data.tmpx", folder / "sub",
                                            folder / "tmp"};
    EXPECT_EQ(paths, expected);

    std::set<std::string> none;
    EXPECT_FALSE(GetFolderContentsAtPath(folder / "missing", none));
    EXPECT_TRUE(none.empty());
}

TEST(Directories, FolderContentsKeepThePathAsPassed)
{
    TemporaryFolder folder;
    folder.MakeFolder("Raw");
    folder.WriteFile("Raw/one.bin", "");
    FilesRun run(folder.Path());
    std::set<std::string> paths;
    EXPECT_TRUE(GetFolderContentsAtPath("Raw", paths));
    EXPECT_EQ(paths, (std::set<std::string>{"Raw/one.bin"}));
}

TEST(Directories, DeleteRemovesTreesAndLinksButNotLinkTargets)
{
    TemporaryFolder folder;
    folder.MakeFolder("target/inner");
    folder.WriteFile("target/inner/keep.bin", "keep");
    folder.MakeFolder("tree/deep/er");
    folder.WriteFile("tree/.hidden", "");
    folder.WriteFile("tree/deep/er/file~", "");
    ASSERT_EQ(symlink((folder / "target").c_str(), (folder / "tree/link").c_str()), 0);
    ASSERT_EQ(symlink((folder / "target").c_str(), (folder / "link").c_str()), 0);

    EXPECT_TRUE(DeleteFileOrDirectory(folder / "link"));
    EXPECT_FALSE(IsDirectoryCreated(folder / "link"));
    EXPECT_TRUE(IsFileCreated(folder / "target/inner/keep.bin"));

    EXPECT_TRUE(DeleteFileOrDirectory(folder / "tree"));
    EXPECT_FALSE(IsDirectoryCreated(folder / "tree"));
    EXPECT_TRUE(IsFileCreated(folder / "target/inner/keep.bin"));

    const Status missing = DeleteFileOrDirectory(folder / "missing");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().find("missing: cannot be deleted: No such file or directory"),
              std::string::npos)
        << missing.Error();
    folder.WriteFile("plain.bin", "");
    EXPECT_TRUE(DeleteFileOrDirectory(folder / "plain.bin"));
    EXPECT_FALSE(IsFileCreated(folder / "plain.bin"));
}

TEST(Directories, MoveRenamesWithThePathsAsPassed)
{
    TemporaryFolder folder;
    folder.WriteFile("from.bin", "moved");
    EXPECT_TRUE(MoveFileOrDirectory(folder / "from.bin", folder / "to.bin"));
    EXPECT_FALSE(IsFileCreated(folder / "from.bin"));
    EXPECT_TRUE(IsFileCreated(folder / "to.bin"));
    const Status again = MoveFileOrDirectory(folder / "from.bin", folder / "again.bin");
    ASSERT_FALSE(again);
    EXPECT_NE(again.Error().find("from.bin: cannot be moved to " + folder / "again.bin"), std::string::npos)
        << again.Error();

    // Not made absolute: a relative source is taken from the working folder, not the base.
    FilesRun run(folder.Path());
    EXPECT_FALSE(MoveFileOrDirectory("to.bin", "elsewhere.bin"));
}

TEST(FilesInUse, AnExclusiveAdvisoryLockHeldElsewhereMarksTheFileAndItsFolders)
{
    TemporaryFolder folder;
    folder.MakeFolder("cache/entry");
    folder.WriteFile("cache/entry/a.bin", "a");
    folder.WriteFile("cache/b.bin", "b");
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "cache"));
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "cache/b.bin"));
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "missing"));

    const int holder = open((folder / "cache/entry/a.bin").c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(IsFileOrDirectoryInUse(folder / "cache/entry/a.bin"));
    EXPECT_TRUE(IsFileOrDirectoryInUse(folder / "cache"));
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "cache/b.bin"));
    close(holder);

    // The test's own lock was only momentary: nothing stays locked.
    EXPECT_FALSE(IsFileOrDirectoryInUse(folder / "cache"));
}

TEST(FilesInUse, AFileThatCannotBeOpenedCountsAsInUseAndIsLogged)
{
    TemporaryFolder folder;
    folder.WriteFile("locked.bin", "x");
    // Permission bits do not stop root, so make the open fail by exhausting descriptors:
    // the soft limit is set to the lowest free descriptor for the duration of the call.
    const int probe = open("/dev/null", O_RDONLY);
    ASSERT_GE(probe, 0);
    close(probe);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(probe);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    LogCapture log;
    const bool inUse = IsFileOrDirectoryInUse(folder / "locked.bin");
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_TRUE(inUse);
    EXPECT_TRUE(log.Contains(LogModeError, "Failed to open file at path: " + (folder / "locked.bin")));
}
