#include "Runtime/Files/File.h"

#include "Runtime/Files/FilesState.h"
#include "Runtime/Files/PathNameUtility.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{
constexpr int kOpenAttempts = 5;
constexpr double kOpenRetryDelaySeconds = 0.2;

const char* ModeString(int32_t permission)
{
    switch (permission)
    {
    case kReadPermission:
        return "rb";
    case kWritePermission:
        return "wb";
    case kReadWritePermission:
        return "r+b";
    case kAppendPermission:
        return "ab";
    default:
        return nullptr;
    }
}

FILE* OpenAbsolute(const std::string& absolutePath, int32_t permission)
{
    const char* mode = ModeString(permission);
    if (mode == nullptr)
        return nullptr;
    return fopen(absolutePath.c_str(), mode);
}

// The size of an open stream, leaving it at the start; negative on failure. A folder opens as a
// stream too, and seeking to its end answers a size no read can fill (EISDIR then).
int64_t StreamSize(FILE* stream)
{
    struct stat status;
    if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode))
    {
        errno = EISDIR;
        return -1;
    }
    if (fseeko(stream, 0, SEEK_END) != 0)
        return -1;
    const int64_t size = ftello(stream);
    if (fseeko(stream, 0, SEEK_SET) != 0)
        return -1;
    return size;
}

// What the system said about the last call that failed.
std::string SystemReason()
{
    return std::strerror(errno);
}

// Reads up to size bytes from the stream: a read interrupted by a signal (which stdio
// answers as an error) goes on where it stopped. Fewer bytes at the end or on an error.
size_t ReadStream(void* buffer, size_t size, FILE* stream)
{
    size_t done = 0;
    while (done < size)
    {
        done += fread(static_cast<char*>(buffer) + done, 1, size - done, stream);
        if (done == size || ferror(stream) == 0 || errno != EINTR)
            break;
        clearerr(stream);
    }
    return done;
}

// Why a read of a stream came short: its error, or its end.
std::string ShortReadReason(FILE* stream)
{
    return ferror(stream) != 0 ? SystemReason() : std::string("the file ended early");
}

bool IsSkippedFolderEntry(const std::string& name)
{
    if (name.empty() || name.front() == '.' || name.back() == '~')
        return true;
    if (StrICmp(name.c_str(), "cvs") == 0)
        return true;
    return name.size() >= 4 && StrICmp(name.c_str() + name.size() - 4, ".tmp") == 0;
}

// The failed step's path and what the system said (errno as it stands).
Failure SystemFailure(const std::string& what, const std::string& path)
{
    return Failure(path + ": " + what + ": " + SystemReason());
}

Status DeleteAbsolute(const std::string& absolutePath)
{
    struct stat status;
    if (lstat(absolutePath.c_str(), &status) != 0)
        return SystemFailure("cannot be deleted", absolutePath);
    if (!S_ISDIR(status.st_mode))
    {
        if (unlink(absolutePath.c_str()) != 0)
            return SystemFailure("cannot be deleted", absolutePath);
        return Done{};
    }

    DIR* directory = opendir(absolutePath.c_str());
    if (directory == nullptr)
        return SystemFailure("cannot be listed to delete it", absolutePath);
    while (dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (Status deleted = DeleteAbsolute(AppendPathName(absolutePath, name)); !deleted)
        {
            closedir(directory);
            return deleted;
        }
    }
    closedir(directory);
    if (rmdir(absolutePath.c_str()) != 0)
        return SystemFailure("cannot be deleted", absolutePath);
    return Done{};
}
} // namespace

File::File() : m_Position(0), m_Stream(nullptr) {}

File::~File()
{
    // An owner that forgets Close must not leak the stream (and its descriptor, and
    // unflushed data): the object owns what it opened.
    (void)Close();
}

Status File::Open(const std::string& path, int32_t permission, int32_t flags)
{
    (void)Close();
    m_Path = path;
    const std::string absolutePath = PathToAbsolutePath(path);
    const int attempts = (flags & kRetryOnOpenFail) != 0 ? kOpenAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt != 0)
        {
            if (m_OpenRetryWait != nullptr)
                m_OpenRetryWait(kOpenRetryDelaySeconds);
            else
                Thread::Sleep(kOpenRetryDelaySeconds);
        }
        m_Stream = OpenAbsolute(absolutePath, permission);
        m_Position = 0;
        if (m_Stream != nullptr)
        {
            if (permission == kAppendPermission)
                m_Position = static_cast<int32_t>(ftell(m_Stream));
            return Done{};
        }
    }
    const std::string why = ModeString(permission) == nullptr ? "no such permission" : SystemReason();
    if ((flags & kSilentReturnOnOpenFail) == 0)
        ErrorString("Failed to open file at path: " + path);
    return Failure("cannot open " + path + ": " + why);
}

bool File::Close()
{
    if (m_Stream != nullptr)
    {
        if (fclose(m_Stream) != 0)
            ErrorString("Closing file " + m_Path);
        m_Stream = nullptr;
    }
    m_Path.clear();
    return true;
}

Status File::Write(const void* data, int32_t size)
{
    if (m_Stream == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return Failure("writing to a file that is not open");
    }
    if (size < 0)
    {
        ErrorString("Writing to file " + m_Path);
        return Failure("writing " + std::to_string(size) + " bytes to " + m_Path);
    }
    // No bytes: nothing to hand to fwrite, whose buffer must be valid even then (callers
    // making an empty file pass none).
    if (size == 0)
        return Done{};
    if (fwrite(data, 1, static_cast<size_t>(size), m_Stream) != static_cast<size_t>(size))
    {
        const std::string why = SystemReason();
        ErrorString("Writing to file " + m_Path);
        return Failure("writing " + std::to_string(size) + " bytes to " + m_Path + ": " + why);
    }
    m_Position += size;
    return Done{};
}

bool File::SeekTo(int32_t offset)
{
    if (offset == m_Position)
        return true;
    if (fseek(m_Stream, offset, SEEK_SET) != 0)
    {
        m_Position = -1;
        ErrorString("Seeking in file " + m_Path);
        return false;
    }
    m_Position = offset;
    return true;
}

Status File::Flush()
{
    if (m_Stream == nullptr)
        return Failure("flushing a file that is not open");
    if (fflush(m_Stream) != 0)
    {
        const std::string why = SystemReason();
        ErrorString("Writing to file " + m_Path);
        return Failure("writing to " + m_Path + ": " + why);
    }
    return Done{};
}

Status File::WriteAt(int32_t offset, const void* data, int32_t size)
{
    if (m_Stream == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return Failure("writing to a file that is not open");
    }
    if (!SeekTo(offset))
        return Failure("seeking to byte " + std::to_string(offset) + " of " + m_Path);
    Status written = Write(data, size);
    if (!written)
        m_Position = -1;
    return written;
}

int32_t File::ReadFromStream(void* buffer, int32_t size, bool positioned)
{
    if (size < 0)
    {
        ErrorString("Reading from file " + m_Path);
        return 0;
    }
    const size_t count = ReadStream(buffer, static_cast<size_t>(size), m_Stream);
    if (count != static_cast<size_t>(size) && ferror(m_Stream) != 0)
    {
        clearerr(m_Stream);
        if (positioned)
            m_Position = -1;
        ErrorString("Reading from file " + m_Path);
        return 0;
    }
    m_Position += static_cast<int32_t>(count);
    return static_cast<int32_t>(count);
}

int32_t File::ReadNext(void* buffer, int32_t size)
{
    if (m_Stream == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    return ReadFromStream(buffer, size, false);
}

int32_t File::Read(int32_t offset, void* buffer, int32_t size)
{
    if (m_Stream == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekTo(offset))
        return 0;
    return ReadFromStream(buffer, size, true);
}

std::string PathToAbsolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    const FilesState* state = GetFilesState();
    return AppendPathName(state != nullptr ? state->relativePathBase : std::string(), path);
}

void SetRelativePathBase(const std::string& folder)
{
    if (FilesState* state = GetFilesState())
        state->relativePathBase = folder;
}

FILE* OpenFileStream(const std::string& path, int32_t permission)
{
    return OpenAbsolute(PathToAbsolutePath(path), permission);
}

bool IsFileCreated(const std::string& path)
{
    struct stat status;
    return stat(PathToAbsolutePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsDirectoryCreated(const std::string& path)
{
    struct stat status;
    return stat(PathToAbsolutePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

Status CreateDirectory(const std::string& path, unsigned mode)
{
    if (IsFileCreated(path))
        return Failure("cannot create the folder " + path + ": a file has that name");
    if (IsDirectoryCreated(path))
        return Done{};
    if (mkdir(PathToAbsolutePath(path).c_str(), static_cast<mode_t>(mode)) != 0)
    {
        // Made meanwhile by another process or thread (two players started at once on a new
        // account make the same folders): what was asked for is there.
        const int error = errno;
        const std::string reason = SystemReason();
        if (error == EEXIST && IsDirectoryCreated(path))
            return Done{};
        return Failure("cannot create the folder " + path + ": " + reason);
    }
    return Done{};
}

Status CreateDirectoryRecursive(const std::string& path, unsigned mode)
{
    std::string parent = DeleteLastPathNameComponent(path);
    // The parent of "/name" is the root, not the empty string (which means the base folder).
    if (parent.empty() && !path.empty() && path.front() == '/')
        parent.assign(1, '/');
    if (IsDirectoryCreated(parent))
        return CreateDirectory(path, mode);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return Failure("cannot create the folder " + path + ": its parent is no folder");
    if (Status made = CreateDirectoryRecursive(path.substr(0, slash), mode); !made)
        return made;
    return CreateDirectoryRecursive(path, mode);
}

bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& paths)
{
    DIR* directory = opendir(PathToAbsolutePath(path).c_str());
    if (directory == nullptr)
        return false;
    while (dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || IsSkippedFolderEntry(name))
            continue;
        paths.insert(AppendPathName(path, name));
    }
    closedir(directory);
    return true;
}

bool IsFileOrDirectoryInUse(const std::string& path)
{
    if (IsDirectoryCreated(path))
    {
        std::set<std::string> entries;
        (void)GetFolderContentsAtPath(path, entries);
        for (const std::string& entry : entries)
        {
            if (IsFileOrDirectoryInUse(entry))
                return true;
        }
        return false;
    }
    if (!IsFileCreated(path))
        return false;

    File file;
    if (!file.Open(path, kReadPermission, 0))
        return true;
    // flock locks belong to the open file description, so this conflicts with a lock
    // held through any other open of the file, in this process or another.
    const int descriptor = fileno(file.m_Stream);
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(descriptor, LOCK_UN);
    (void)file.Close();
    return locked;
}

Status DeleteFileOrDirectory(const std::string& path)
{
    return DeleteAbsolute(PathToAbsolutePath(path));
}

Status MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    if (rename(from.c_str(), to.c_str()) != 0)
        return SystemFailure("cannot be moved to " + to, from);
    return Done{};
}

bool SetNoBackupAttribute(const std::string& path)
{
    static const char kValue[] = "false";
    return setxattr(PathToAbsolutePath(path).c_str(), "user.xdg.robots.backup", kValue, sizeof(kValue) - 1,
                    0) == 0;
}

int64_t GetFileLength(const std::string& path)
{
    FILE* stream = OpenFileStream(path, kReadPermission);
    if (stream == nullptr)
        return 0;
    const int64_t length = StreamSize(stream);
    fclose(stream);
    return length > 0 ? length : 0;
}

Status ReadFileBytes(const std::string& path, void* buffer, int32_t size)
{
    FILE* stream = OpenFileStream(path, kReadPermission);
    if (stream == nullptr)
        return Failure("cannot open " + path + ": " + SystemReason());
    const int64_t fileSize = StreamSize(stream);
    std::string why;
    if (fileSize < 0)
        why = "cannot find the size of " + path + ": " + SystemReason();
    else if (size < 0 || fileSize < size)
        why = path + " holds " + std::to_string(fileSize) + " bytes, not the " + std::to_string(size) +
              " asked for";
    else if (ReadStream(buffer, static_cast<size_t>(size), stream) != static_cast<size_t>(size))
        why = "reading " + path + ": " + ShortReadReason(stream);
    fclose(stream);
    if (!why.empty())
        return Failure(why);
    return Done{};
}

Expected<std::string> ReadStringFromFile(const std::string& path)
{
    FILE* stream = OpenFileStream(path, kReadPermission);
    if (stream == nullptr)
        return Failure("cannot open " + path + ": " + SystemReason());
    const int64_t size = StreamSize(stream);
    if (size < 0)
    {
        const std::string why = SystemReason();
        fclose(stream);
        return Failure("cannot find the size of " + path + ": " + why);
    }
    std::string data(static_cast<size_t>(size), '\0');
    const size_t count = size > 0 ? ReadStream(data.data(), static_cast<size_t>(size), stream) : 0;
    const std::string why = count != static_cast<size_t>(size) ? ShortReadReason(stream) : std::string();
    fclose(stream);
    if (count != static_cast<size_t>(size))
        return Failure("reading " + path + ": " + why);
    return data;
}

Status WriteBytesToFile(const void* data, int32_t size, const std::string& path)
{
    File file;
    if (Status opened = file.Open(path, kWritePermission, 0); !opened)
        return opened;
    Status written = file.Write(data, size);
    // What the stream still buffers reaches the disk here, not at the close (whose failure is
    // only logged): a disk that cannot take it is the write's failure.
    if (written)
        written = file.Flush();
    (void)file.Close();
    return written;
}
