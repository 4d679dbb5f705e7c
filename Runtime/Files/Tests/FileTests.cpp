#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/Tests/FilesRun.h"
#include "Runtime/Files/Tests/TemporaryFolder.h"
#include "base/Utilities/Log.h"
#include "testing/FileSizeLimit.h"
#include "testing/InterruptedPipe.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
int CountOpenDescriptors()
{
    int count = 0;
    DIR* directory = opendir("/proc/self/fd");
    while (directory != nullptr && readdir(directory) != nullptr)
        ++count;
    if (directory != nullptr)
        closedir(directory);
    return count;
}

std::string ReadAll(const std::string& path)
{
    Expected<std::string> data = ReadStringFromFile(path);
    EXPECT_TRUE(data) << data.Error();
    return data ? *data : std::string();
}
} // namespace

namespace
{
// The waits between open attempts, recorded instead of slept; gAtOpenRetry runs at each.
std::vector<double> gOpenRetryWaits;
std::function<void()> gAtOpenRetry;

void RecordOpenRetryWait(double seconds)
{
    gOpenRetryWaits.push_back(seconds);
    if (gAtOpenRetry)
        gAtOpenRetry();
}

class FileOpen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gOpenRetryWaits.clear();
        gAtOpenRetry = nullptr;
    }
    void TearDown() override { gAtOpenRetry = nullptr; }
    // A file whose opens record their waits instead of sleeping.
    static void RecordWaits(File& file) { file.SetOpenRetryWait(&RecordOpenRetryWait); }
};
} // namespace

TEST_F(FileOpen, MissingFileWithRetryTriesFiveTimesOverEightTenthsOfASecond)
{
    TemporaryFolder folder;
    const std::string missing = folder / "missing.bin";
    {
        LogCapture log;
        File file;
        RecordWaits(file);
        EXPECT_FALSE(file.Open(missing, kReadPermission, kRetryOnOpenFail));
        EXPECT_EQ(gOpenRetryWaits, (std::vector<double>{0.2, 0.2, 0.2, 0.2})); // between five attempts
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogModeError, "Failed to open file at path: " + missing));
    }
    {
        LogCapture log;
        File file;
        RecordWaits(file);
        EXPECT_FALSE(file.Open(missing, kReadPermission, kRetryOnOpenFail | kSilentReturnOnOpenFail));
        EXPECT_EQ(log.Count(), 0u);
    }
}

TEST_F(FileOpen, RetrySucceedsWhenTheFileAppearsMeanwhile)
{
    TemporaryFolder folder;
    gAtOpenRetry = [&] { folder.WriteFile("late.bin", "late"); };
    LogCapture log;
    File file;
    RecordWaits(file);
    EXPECT_TRUE(file.Open(folder / "late.bin", kReadPermission, kRetryOnOpenFail));
    EXPECT_EQ(gOpenRetryWaits.size(), 1u); // found at the second attempt
    char buffer[8] = {};
    EXPECT_EQ(file.ReadNext(buffer, 8), 4);
    EXPECT_EQ(std::string(buffer), "late");
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(FileOpen, FailuresWithoutRetryAreImmediateAndNameThePathAsPassed)
{
    TemporaryFolder folder;
    folder.WriteFile("present.bin", "x");
    FilesRun run(folder.Path());
    struct Case
    {
        std::string path;
        int32_t permission;
    };
    const Case cases[] = {
        {"missing.bin", kReadPermission},
        {"missing.bin", kReadWritePermission},
        {"present.bin", 4}, // not a mode: fails like a missing file
        {"present.bin", -1},
        {"no-folder/new.bin", kWritePermission},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        File file;
        RecordWaits(file);
        const Status opened = file.Open(c.path, c.permission);
        ASSERT_FALSE(opened);
        EXPECT_NE(opened.Error().find("cannot open " + c.path + ": "), std::string::npos) << opened.Error();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(gOpenRetryWaits.empty()) << c.path; // one attempt, no wait
        EXPECT_TRUE(log.Contains(LogModeError, "Failed to open file at path: " + c.path)) << c.path;
    }
}

TEST(File, AppendStartsAtTheEndAndWritesAdvanceThePosition)
{
    TemporaryFolder folder;
    folder.WriteFile("log.bin", std::string(100, 'a'));
    File file;
    ASSERT_TRUE(file.Open(folder / "log.bin", kAppendPermission));
    EXPECT_EQ(file.GetPosition(), 100);
    EXPECT_TRUE(file.Write("0123456789", 10));
    EXPECT_EQ(file.GetPosition(), 110);
    (void)file.Close();
    EXPECT_EQ(GetFileLength(folder / "log.bin"), 110);

    ASSERT_TRUE(file.Open(folder / "new.bin", kAppendPermission)); // created when missing
    EXPECT_EQ(file.GetPosition(), 0);
}

TEST(File, SequentialAndPositionedReadsAndWrites)
{
    TemporaryFolder folder;
    const std::string path = folder / "data.bin";
    File file;
    ASSERT_TRUE(file.Open(path, kWritePermission));
    EXPECT_TRUE(file.Write("abcdefghij", 10));
    EXPECT_TRUE(file.WriteAt(2, "XY", 2));
    EXPECT_EQ(file.GetPosition(), 4);
    EXPECT_TRUE(file.WriteAt(4, "Z", 1)); // at the known position: no seek needed
    EXPECT_EQ(file.GetPosition(), 5);
    (void)file.Close();
    EXPECT_EQ(ReadAll(path), "abXYZfghij");

    ASSERT_TRUE(file.Open(path, kReadWritePermission));
    char buffer[100] = {};
    EXPECT_EQ(file.Read(3, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "YZfg");
    EXPECT_EQ(file.GetPosition(), 7);
    // 100 bytes asked for 3 before the end: 3 read, no error.
    EXPECT_EQ(file.ReadNext(buffer, 100), 3);
    EXPECT_EQ(std::string(buffer, 3), "hij");
    EXPECT_EQ(file.GetPosition(), 10);
    EXPECT_EQ(file.ReadNext(buffer, 100), 0);
    EXPECT_EQ(file.GetPosition(), 10);
}

TEST(File, ReadNextAtThirtyBytesBeforeTheEndAnswersThirty)
{
    TemporaryFolder folder;
    folder.WriteFile("block.bin", std::string(130, 'q'));
    File file;
    ASSERT_TRUE(file.Open(folder / "block.bin", kReadPermission));
    char buffer[100];
    EXPECT_EQ(file.ReadNext(buffer, 100), 100);
    EXPECT_EQ(file.ReadNext(buffer, 100), 30);
    EXPECT_EQ(file.GetPosition(), 130);
}

TEST(File, OperationsWithoutAnOpenFileLogAndFail)
{
    LogCapture log;
    File file;
    char buffer[4] = {};
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.WriteAt(0, "x", 1));
    EXPECT_TRUE(log.Contains(LogModeError, "Writing failed because the file was not opened"));
    EXPECT_EQ(file.ReadNext(buffer, 4), 0);
    EXPECT_EQ(file.Read(0, buffer, 4), 0);
    EXPECT_TRUE(log.Contains(LogModeError, "Reading failed because the file was not opened"));
    EXPECT_EQ(log.Count(), 4u);
    EXPECT_TRUE(file.Close());
}

TEST(File, StreamErrorsAndFailedSeeksLogAndLeaveThePositionUnknown)
{
    TemporaryFolder folder;
    const std::string path = folder / "errors.bin";
    folder.WriteFile("errors.bin", "0123456789");
    LogCapture log;
    File file;

    // Reading a write-only stream is a stream error: sequential keeps the position,
    // positioned forgets it.
    ASSERT_TRUE(file.Open(path, kWritePermission));
    char buffer[4];
    EXPECT_EQ(file.ReadNext(buffer, 4), 0);
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_TRUE(log.Contains(LogModeError, "Reading from file " + path));
    EXPECT_EQ(file.Read(0, buffer, 4), 0);
    EXPECT_EQ(file.GetPosition(), -1);

    // Writing a read-only stream.
    folder.WriteFile("errors.bin", "0123456789");
    ASSERT_TRUE(file.Open(path, kReadPermission));
    EXPECT_FALSE(file.Write("ab", 2));
    EXPECT_EQ(file.GetPosition(), 0);
    EXPECT_TRUE(log.Contains(LogModeError, "Writing to file " + path));
    EXPECT_FALSE(file.WriteAt(3, "ab", 2));
    EXPECT_EQ(file.GetPosition(), -1);

    // A failed seek; the next positioned operation seeks again.
    log.Clear();
    EXPECT_EQ(file.Read(-8, buffer, 4), 0);
    EXPECT_EQ(file.GetPosition(), -1);
    EXPECT_TRUE(log.Contains(LogModeError, "Seeking in file " + path));
    EXPECT_EQ(file.Read(6, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
}

TEST(File, DestructorClosesTheStreamAndFlushesWhatWasWritten)
{
    TemporaryFolder folder;
    const int before = CountOpenDescriptors();
    {
        File file;
        ASSERT_TRUE(file.Open(folder / "unclosed.bin", kWritePermission));
        EXPECT_TRUE(file.Write("kept", 4));
        EXPECT_EQ(CountOpenDescriptors(), before + 1);
    }
    EXPECT_EQ(CountOpenDescriptors(), before);
    EXPECT_EQ(ReadAll(folder / "unclosed.bin"), "kept");
}

TEST(File, OpeningAgainClosesTheFirstFile)
{
    TemporaryFolder folder;
    folder.WriteFile("a.bin", "a");
    folder.WriteFile("b.bin", "b");
    const int before = CountOpenDescriptors();
    File file;
    ASSERT_TRUE(file.Open(folder / "a.bin", kReadPermission));
    ASSERT_TRUE(file.Open(folder / "b.bin", kReadPermission));
    EXPECT_EQ(CountOpenDescriptors(), before + 1);
    EXPECT_EQ(file.GetPath(), folder / "b.bin");
    (void)file.Close();
    EXPECT_EQ(file.GetPath(), "");
}

TEST(PathToAbsolutePath, RelativePathsGoBelowTheBaseFolderOfTheRunningFilesStateOnly)
{
    // Two runs in one process: the second finds neither the base folder nor the data folder of
    // the first, and between them there are none.
    const std::string dataFolder = GetApplicationDataPath();
    ASSERT_NE(dataFolder, "/app/Data");
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        {
            FilesRun files("");
            ASSERT_TRUE(files.Started());
            EXPECT_EQ(PathToAbsolutePath("level0"), "level0");
            EXPECT_EQ(GetApplicationDataPath(), dataFolder);
            SetRelativePathBase("/app/Data");
            SetApplicationDataPathOverride("/app/Data");
            EXPECT_EQ(PathToAbsolutePath("level0"), "/app/Data/level0");
            EXPECT_EQ(PathToAbsolutePath("/tmp/x"), "/tmp/x");
            EXPECT_EQ(PathToAbsolutePath(""), "/app/Data");
            EXPECT_EQ(GetApplicationDataPath(), "/app/Data");
        }
        EXPECT_EQ(PathToAbsolutePath("level0"), "level0");
        SetRelativePathBase("/outside");
        SetApplicationDataPathOverride("/outside");
        EXPECT_EQ(PathToAbsolutePath("level0"), "level0");
        EXPECT_EQ(GetApplicationDataPath(), dataFolder);
    }
}

TEST(WholeFileHelpers, ReadAndWriteWholeFiles)
{
    TemporaryFolder folder;
    FilesRun run(folder.Path());
    const std::string bytes("\x00\x01\x02zemra", 8);
    EXPECT_TRUE(WriteBytesToFile(bytes.data(), 8, "whole.bin"));
    EXPECT_TRUE(IsFileCreated(folder / "whole.bin"));
    EXPECT_EQ(GetFileLength("whole.bin"), 8);
    EXPECT_EQ(ReadAll("whole.bin"), bytes);

    char head[8] = {};
    EXPECT_TRUE(ReadFileBytes("whole.bin", head, 8));
    EXPECT_EQ(std::string(head, 8), bytes);
    char longer[9];
    const Status shorter = ReadFileBytes("whole.bin", longer, 9);
    ASSERT_FALSE(shorter);
    EXPECT_EQ(shorter.Error(), "whole.bin holds 8 bytes, not the 9 asked for");
    const Status missing = ReadFileBytes("missing.bin", head, 1);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error(), "cannot open missing.bin: No such file or directory");

    folder.WriteFile("empty.bin", "");
    EXPECT_EQ(ReadAll("empty.bin"), "");
    // No bytes need no buffer: the file is made empty (the cache writes its empty files so).
    EXPECT_TRUE(WriteBytesToFile(nullptr, 0, "made-empty.bin"));
    EXPECT_TRUE(IsFileCreated(folder / "made-empty.bin"));
    EXPECT_EQ(ReadAll("made-empty.bin"), "");
    const Expected<std::string> absent = ReadStringFromFile("missing.bin");
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.Error(), "cannot open missing.bin: No such file or directory");
    EXPECT_EQ(GetFileLength("missing.bin"), 0);
    // A folder opens as a stream; its size once answered 2^63 - 1, and reading it threw bad_alloc.
    ASSERT_TRUE(CreateDirectory("a folder"));
    const Expected<std::string> folderRead = ReadStringFromFile("a folder");
    ASSERT_FALSE(folderRead);
    EXPECT_EQ(folderRead.Error(), "cannot find the size of a folder: Is a directory");
    EXPECT_EQ(GetFileLength("a folder"), 0);
    const Status folderBytes = ReadFileBytes("a folder", head, 1);
    ASSERT_FALSE(folderBytes);
    EXPECT_EQ(folderBytes.Error(), "cannot find the size of a folder: Is a directory");

    FILE* stream = OpenFileStream("whole.bin", kReadPermission);
    ASSERT_NE(stream, nullptr);
    fclose(stream);
    EXPECT_EQ(OpenFileStream("whole.bin", 9), nullptr);

    {
        LogCapture log;
        const Status written = WriteBytesToFile("x", 1, "no-folder/x.bin");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.Error(), "cannot open no-folder/x.bin: No such file or directory");
        EXPECT_TRUE(log.Contains(LogModeError, "Failed to open file at path: no-folder/x.bin"));
    }
    {
        // A disk that takes fewer bytes than the stream buffered (a full disk; here the file size
        // limit): the failure is the write's, not a success with a file cut short.
        LogCapture log;
        const std::string hundred(100, 'z');
        const Status written = [&hundred]
        {
            FileSizeLimit full(50);
            EXPECT_TRUE(full.IsSet());
            return WriteBytesToFile(hundred.data(), 100, "cut.bin");
        }();
        ASSERT_FALSE(written);
        EXPECT_EQ(written.Error(), "writing to cut.bin: File too large");
        EXPECT_TRUE(log.Contains(LogModeError, "Writing to file cut.bin"));
    }
}

// A read interrupted by a signal goes on where it stopped.
// A file of 2 GiB or more (sparse here) is found and measured also where long and off_t
// have 32 bits, as on a 32-bit phone.
TEST(WholeFileHelpers, FilesPastTwoGigabytesAreFoundAndMeasured)
{
    TemporaryFolder folder;
    FilesRun run(folder.Path());
    folder.WriteFile("large.bin", "");
    constexpr int64_t kLength = (int64_t(3) << 30) + 5;
    std::filesystem::resize_file(folder / "large.bin", kLength);
    EXPECT_TRUE(IsFileCreated(folder / "large.bin"));
    EXPECT_EQ(GetFileLength("large.bin"), kLength);
}

TEST(FileRead, AReadInterruptedByASignalGoesOn)
{
    TemporaryFolder folder;
    InterruptedPipe pipe(folder / "pipe", "abcd", "efgh");
    ASSERT_TRUE(pipe.Made());
    LogCapture log;
    File file;
    ASSERT_TRUE(file.Open(folder / "pipe", kReadPermission));
    char buffer[9] = {};
    EXPECT_EQ(file.ReadNext(buffer, 8), 8);
    EXPECT_EQ(std::string(buffer), "abcdefgh");
    EXPECT_EQ(log.Count(), 0u);
}
