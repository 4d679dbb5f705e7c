#pragma once
// Files and directories over the C standard I/O streams and the POSIX file system.
//
// Relative paths are resolved against one process-wide base folder (the application's
// "Data" folder, set at start-up and cleared at shutdown); a path that starts with '/'
// is used unchanged. Positions and sizes in File are int32: files above 2 GiB are not
// used. The operations that can fail answer a Status (or an Expected) whose reason names the
// path and what the system said; the File operations also log the messages below as errors,
// the free functions log nothing.

#include "base/Utilities/Expected.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

enum FilePermission
{
    kReadPermission = 0,      // "rb": an existing file
    kWritePermission = 1,     // "wb": created or truncated
    kReadWritePermission = 2, // "r+b": an existing file
    kAppendPermission = 3,    // "ab": created when missing; every write goes to the end
};

enum FileOpenFlags
{
    kSilentReturnOnOpenFail = 0x1, // no message when the file cannot be opened
    kRetryOnOpenFail = 0x2,        // 5 attempts 0.2 s apart before giving up
};

// What waits between the attempts of kRetryOnOpenFail, given the seconds.
using FileOpenRetryWait = void (*)(double seconds);

// One open file with the position the next sequential operation happens at. Used by one
// thread at a time. Destroying an open File closes it.
class File
{
public:
    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes what was open first. path is kept as passed, for messages.
    Status Open(const std::string& path, int32_t permission, int32_t flags = 0);
    // Always true; a failure to close is logged.
    [[nodiscard]] bool Close();

    // At the current stream position (for kAppendPermission: the end of the file).
    Status Write(const void* data, int32_t size);
    Status WriteAt(int32_t offset, const void* data, int32_t size);
    // Hands what the stream buffers to the system: a failure when the disk cannot take it.
    Status Flush();
    // Answers the number of bytes read, fewer at the end of the file; 0 on error.
    int32_t ReadNext(void* buffer, int32_t size);
    int32_t Read(int32_t offset, void* buffer, int32_t size);

    [[nodiscard]] bool IsOpen() const { return m_Stream != nullptr; }
    // -1 after a failed positioned operation: the next one then seeks again.
    int32_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }
    // What this file's opens wait with between attempts; null (the default) sleeps the thread.
    void SetOpenRetryWait(FileOpenRetryWait wait) { m_OpenRetryWait = wait; }

private:
    friend bool IsFileOrDirectoryInUse(const std::string& path);

    [[nodiscard]] bool SeekTo(int32_t offset);
    // positioned: a stream error leaves the position unknown (-1).
    int32_t ReadFromStream(void* buffer, int32_t size, bool positioned);

    int32_t m_Position;
    std::string m_Path;
    FILE* m_Stream;
    FileOpenRetryWait m_OpenRetryWait = nullptr;
};

// The path itself when it starts with '/', otherwise the base folder joined with it (none outside
// a run of the files state, FilesState.h).
std::string PathToAbsolutePath(const std::string& path);
// Kept by the running files state until its clean-up; outside a run it changes nothing.
void SetRelativePathBase(const std::string& folder);

// Opens with the mode string of the permission; null (and no message) on failure.
FILE* OpenFileStream(const std::string& path, int32_t permission);

[[nodiscard]] bool IsFileCreated(const std::string& path);
[[nodiscard]] bool IsDirectoryCreated(const std::string& path);
// A failure when a regular file has the name; done when the directory exists or was made
// (permission bits `mode`, 0755 unless the caller asks for others; the umask applies).
Status CreateDirectory(const std::string& path, unsigned mode = 0755);
// Creates every missing directory along the path, each with the permission bits `mode`.
Status CreateDirectoryRecursive(const std::string& path, unsigned mode = 0755);
// Inserts AppendPathName(path, name) for every entry except ".", "..", names that are
// empty, start with '.', equal "cvs" in any case, end with '~' or end with ".tmp" in
// any case. False when the folder cannot be opened.
[[nodiscard]] bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& paths);
// True when a file (or any file below a directory) is held under an exclusive advisory
// lock by someone else, or cannot be opened for reading (which is logged).
[[nodiscard]] bool IsFileOrDirectoryInUse(const std::string& path);
// Deletes a file, or a directory with everything in it. A symbolic link is removed
// itself; what it points to is left alone.
// A failure names the path it stopped at and what the system said.
Status DeleteFileOrDirectory(const std::string& path);
// rename(2) with both paths as passed (not made absolute).
Status MoveFileOrDirectory(const std::string& from, const std::string& to);
// Marks a file or folder so that backups skip it (the extended attribute
// "user.xdg.robots.backup" set to "false"); false where the file system keeps no such
// attributes, which callers may ignore.
[[nodiscard]] bool SetNoBackupAttribute(const std::string& path);

// 0 when the file cannot be opened.
int64_t GetFileLength(const std::string& path);
// Done when the file is at least size bytes long and its first size bytes were read.
Status ReadFileBytes(const std::string& path, void* buffer, int32_t size);
// The whole file.
Expected<std::string> ReadStringFromFile(const std::string& path);
// Creates or truncates the file and writes the bytes; File's messages on failure.
Status WriteBytesToFile(const void* data, int32_t size, const std::string& path);
