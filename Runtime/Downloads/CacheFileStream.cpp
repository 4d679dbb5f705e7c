#include "Runtime/Downloads/CachingManager.h"
#include "Runtime/Downloads/WebFileStreamClasses.h"
#include "Runtime/Files/PathNameUtility.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
constexpr const char* kCacheLockFileName = "__lock";
constexpr const char* kRemoveError = "Couldn't remove existing cached file.";
constexpr const char* kNoNameError = "Couldn't name the cache entry.";

// The key as the console shows it: without its query, which may carry a credential.
std::string KeyForConsole(const std::string& key)
{
    return key.substr(0, key.find('?'));
}
} // namespace

// ---- CacheEntryWriter ----

CacheEntryWriter::CacheEntryWriter(const std::string& cacheKey, int32_t cacheVersion)
    : m_CacheKey(cacheKey), m_EntryName(GetCacheEntryName(cacheKey, cacheVersion))
{
    // Without its name (the crypto library refused the digest) the entry's folder would be the
    // cache's own: the download is not cached at all.
    if (m_EntryName.empty())
    {
        m_CreationError = kNoNameError;
        return;
    }
    // The manager first: its start deletes abandoned temporary folders.
    GetCachingManager();
    m_TempFolder = GetCacheTempFolder();
    if (m_TempFolder.empty())
    {
        m_CreationError = "Couldn't create a temporary cache folder.";
        return;
    }
    const std::string lockPath = AppendPathName(m_TempFolder, kCacheLockFileName);
    m_LockDescriptor = open(lockPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The lock tells a later start that this folder is still being written.
    if (m_LockDescriptor < 0 || flock(m_LockDescriptor, LOCK_EX | LOCK_NB) != 0)
        m_CreationError = "Couldn't write to cache file!";
}

CacheEntryWriter::~CacheEntryWriter()
{
    CloseFile();
    if (m_LockDescriptor >= 0)
        close(m_LockDescriptor);
    if (!m_TempFolder.empty() && IsDirectoryCreated(m_TempFolder))
        (void)DeleteFileOrDirectory(m_TempFolder).HasValue(); // a clean-up: its failure changes nothing here
}

void CacheEntryWriter::CloseFile()
{
    if (m_File.IsOpen())
        (void)m_File.Close();
    m_Writing = -1;
}

bool CacheEntryWriter::ReserveRoom(uint64_t expectedSize)
{
    BundleCache* cache = GetCurrentBundleCache();
    if (cache == nullptr)
        return false;
    return cache->GetFreeBytes() >= expectedSize || cache->MakeRoom(expectedSize);
}

bool CacheEntryWriter::SetLayout(const std::vector<WebFileEntry>& entries, uint64_t expectedSize)
{
    m_Layout.clear();
    m_Names.clear();
    for (const WebFileEntry& entry : entries)
    {
        m_Layout.push_back(WebDirectoryEntry{entry.name, entry.start, entry.end});
        m_Names.push_back(entry.name);
    }
    std::stable_sort(m_Layout.begin(), m_Layout.end(),
                     [](const WebDirectoryEntry& a, const WebDirectoryEntry& b)
                     { return a.start < b.start; });
    // Files are written one after the other as the payload arrives: each must lie inside it,
    // and none may overlap the next.
    for (size_t i = 0; i < m_Layout.size(); ++i)
    {
        if (m_Layout[i].end > expectedSize || (i > 0 && m_Layout[i].start < m_Layout[i - 1].end))
        {
            m_Layout.clear();
            return false;
        }
    }
    return true;
}

Status CacheEntryWriter::Write(uint64_t position, const uint8_t* bytes, size_t length)
{
    std::string error;
    const uint64_t stop = position + length;
    for (size_t i = 0; i < m_Layout.size(); ++i)
    {
        const WebDirectoryEntry& entry = m_Layout[i];
        if (entry.start >= stop || entry.end <= position)
            continue;
        if (m_Writing != static_cast<int64_t>(i))
        {
            CloseFile();
            if (!m_File.Open(AppendPathName(m_TempFolder, entry.name), kWritePermission,
                             kSilentReturnOnOpenFail))
            {
                error = "Couldn't write to cache file!";
                continue;
            }
            m_Writing = static_cast<int64_t>(i);
        }
        const uint64_t from = std::max(position, entry.start);
        const uint64_t to = std::min(stop, entry.end);
        if (!m_File.WriteAt(static_cast<int32_t>(from - entry.start), bytes + (from - position),
                            static_cast<int32_t>(to - from)))
        {
            error = "Couldn't write to cache file!";
            CloseFile();
            continue;
        }
        m_Written += to - from;
        if (to == entry.end)
        {
            // The file's last bytes may still wait in the stream's buffer: a disk that cannot take
            // them fails the file here, where a close would only log it and a short file be cached.
            if (!m_File.Flush())
                error = "Couldn't write to cache file!";
            CloseFile();
        }
    }
    if (!error.empty())
        return Failure(error);
    return Done{};
}

Status CacheEntryWriter::Commit()
{
    CloseFile();
    BundleCache* cache = GetCurrentBundleCache();
    if (cache == nullptr || cache->GetEntryFolder(std::string(), true).empty())
        return Failure("Couldn't move cache data into place.");
    for (const WebDirectoryEntry& entry : m_Layout)
    {
        // Files of no bytes were never opened: they are made here.
        const std::string path = AppendPathName(m_TempFolder, entry.name);
        if (entry.start == entry.end && !IsFileCreated(path) && !WriteBytesToFile(nullptr, 0, path))
            return Failure("Couldn't write to cache file!");
    }
    const size_t infoBytes = WriteCacheInfoFileNow(m_TempFolder, m_Names);
    if (infoBytes == 0)
        return Failure("Couldn't write cache header file.");
    m_Written += infoBytes;
    if (m_EntryName.empty())
        return Failure(kNoNameError);
    const std::string finalFolder = cache->GetEntryFolder(m_EntryName, false);
    if (IsDirectoryCreated(finalFolder) && !DeleteFileOrDirectory(finalFolder))
        return Failure(kRemoveError);
    if (m_LockDescriptor >= 0)
    {
        close(m_LockDescriptor);
        m_LockDescriptor = -1;
    }
    (void)DeleteFileOrDirectory(AppendPathName(m_TempFolder, kCacheLockFileName))
        .HasValue(); // a clean-up: its failure changes nothing here
    if (!MoveFileOrDirectory(m_TempFolder, finalFolder))
        return Failure("Couldn't move cache data into place.");
    m_TempFolder.clear();
    for (const std::string& name : m_Names)
        (void)SetNoBackupAttribute(AppendPathName(finalFolder, name));
    PrintConsole("%s cached to %s\n", KeyForConsole(m_CacheKey).c_str(), finalFolder.c_str());
    cache->AddEntry(finalFolder, m_Written);
    return Done{};
}

Status CacheEntryWriter::RemoveEntry()
{
    BundleCache* cache = GetCurrentBundleCache();
    if (cache == nullptr || m_EntryName.empty())
        return Done{};
    const std::string finalFolder = cache->GetEntryFolder(m_EntryName, false);
    if (!finalFolder.empty() && IsDirectoryCreated(finalFolder) && !DeleteFileOrDirectory(finalFolder))
        return Failure(kRemoveError);
    return Done{};
}

// ---- the steps both disk-cache kinds share ----

Status ReadCacheDirectory(FileStream& stream, CacheEntryWriter& writer, const uint8_t* bytes, size_t length,
                          uint64_t expectedSize)
{
    if (Status read = stream.ReadWebDirectory(bytes, length); !read)
        return read;
    if (!writer.ReserveRoom(expectedSize))
    {
        stream.SetError("Not enough space in cache to write file.");
        return Failure(FormatString("no room in the cache for %llu bytes",
                                    static_cast<unsigned long long>(expectedSize)));
    }
    bool laidOut = false;
    {
        Mutex::AutoLock lock(stream.GetMutex());
        laidOut = writer.SetLayout(stream.GetEntries(), expectedSize);
    }
    if (!laidOut)
    {
        stream.SetError("Invalid Zemra Web File (Can't read Directory).");
        return Failure(FormatString("the directory's files do not lie within the %llu bytes of the payload",
                                    static_cast<unsigned long long>(expectedSize)));
    }
    return Done{};
}

void CommitCacheEntry(FileStream& stream, CacheEntryWriter& writer)
{
    if (stream.HasError())
        return;
    if (const Status committed = writer.Commit(); !committed)
        stream.SetError(committed.Error());
}

void AbortCacheEntry(FileStream& stream, CacheEntryWriter& writer)
{
    if (const Status removed = writer.RemoveEntry(); !removed)
        stream.SetError(removed.Error());
}

// ---- CompressedFileStreamDiskCache ----

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& cacheKey,
                                                             int32_t cacheVersion)
    : m_Writer(cacheKey, cacheVersion)
{
    if (!m_Writer.GetCreationError().empty())
        SetError(m_Writer.GetCreationError());
}

void CompressedFileStreamDiskCache::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Entries.push_back(WebFileEntry{name, end, nullptr, start});
}

void CompressedFileStreamDiskCache::WriteChunk(const uint8_t* bytes, size_t length)
{
    if (!m_DirectoryRead)
    {
        if (!ReadCacheDirectory(*this, m_Writer, bytes, length, GetTotalSize()))
            return;
        m_DirectoryRead = true;
    }
    const uint64_t position = GetProcessedSize();
    length =
        static_cast<size_t>(std::min<uint64_t>(length, GetTotalSize() - std::min(GetTotalSize(), position)));
    if (const Status written = m_Writer.Write(position, bytes, length); !written)
        SetError(written.Error());
}

void CompressedFileStreamDiskCache::Finish()
{
    CommitCacheEntry(*this, m_Writer);
    ReleaseDecoder();
}

void CompressedFileStreamDiskCache::Abort()
{
    AbortCacheEntry(*this, m_Writer);
    ReleaseDecoder();
}

// ---- UncompressedFileStreamDiskCache ----

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& cacheKey,
                                                                 int32_t cacheVersion)
    : m_Writer(cacheKey, cacheVersion)
{
    if (!m_Writer.GetCreationError().empty())
        SetError(m_Writer.GetCreationError());
}

void UncompressedFileStreamDiskCache::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Entries.push_back(WebFileEntry{name, end, nullptr, start});
}

void UncompressedFileStreamDiskCache::Store(const uint8_t* bytes, size_t length)
{
    if (HasError())
        return;
    if (!m_DirectoryRead)
    {
        if (!ReadCacheDirectory(*this, m_Writer, bytes, length, m_ExpectedSize))
            return;
        m_DirectoryRead = true;
    }
    if (const Status written = m_Writer.Write(GetProcessedSize(), bytes, length); !written)
    {
        SetError(written.Error());
        return;
    }
    AddProcessed(length);
}

void UncompressedFileStreamDiskCache::Finish()
{
    CommitCacheEntry(*this, m_Writer);
}

void UncompressedFileStreamDiskCache::Abort()
{
    AbortCacheEntry(*this, m_Writer);
}
