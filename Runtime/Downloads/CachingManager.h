#pragma once
// The disk cache of downloaded web bundles. A bundle whose requester asks to cache it is
// written, while it decompresses, into a folder of the cache instead of memory; a later run
// finds it there.
//
// Layout, under the cache root (setting "cache.folder"; default "ZemraCache" in the caches
// folder, which stands for the device's Library folder):
//   Temp/<32 hex digits>/   one folder per download being written: "__lock" and its files
//   Shared/__info           the cache's record: expiration time, 1, last use of the oldest entry
//   Shared/<entry name>/    one folder per cached bundle: its files and the entry's "__info"
//
// An entry's name is the SHA-1 (40 lower-case hex digits) of the download's normalised URL,
// with "@<version>" appended for a version other than 0, so two addresses never share an
// entry. Entries unused for 150 days are deleted when the cache is scanned at start; the
// least recently used go first when room is needed. Every cached file and record is marked
// as excluded from backups.
//
// Settings (never logged):
//   cache.folder          the cache root (empty: the default above)
//   cache.maximum_bytes   the "Shared" cache's size limit (default 0x7FFFFFFFFFFFFFFF: none; 0
//                         keeps nothing on disk; a negative one is said and gives the default)
//
// The cache is shared by the stream decompression threads and its own scan thread; its
// mutex guards the used bytes and the entry set.

#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Expected.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Seconds a cached entry stays after its last use (150 days).
constexpr uint64_t kCacheExpirationPeriod = 12960000;

struct CacheEntryInfo
{
    std::string path;
    uint64_t size = 0;
    int32_t version = 0;
    uint64_t lastUsed = 0;
};

class BundleCache
{
public:
    BundleCache();
    // Stops the scan (it ends at the next folder) and waits for it.
    ~BundleCache();
    BundleCache(const BundleCache&) = delete;
    BundleCache& operator=(const BundleCache&) = delete;

    // Takes the cache folder `name` under the root; with rescan the accounting starts empty
    // and a thread walks the folder (expired entries are deleted as it finds them).
    void Open(const std::string& name, bool rescan);
    // The cache's folder joined with the entry name (the cache's own folder for an empty
    // name); with create the folders are made, and the empty text answers a failure.
    std::string GetEntryFolder(const std::string& entryName, bool create) const;

    // Accounts for an entry folder of `size` bytes, or deletes it when it has expired.
    void AddEntry(const std::string& folder, uint64_t size);
    void TouchEntry(const std::string& folder, uint64_t time);
    // Evicts the least recently used entries not in use until `bytes` fit; true when they do.
    [[nodiscard]] bool MakeRoom(uint64_t bytes);
    // Writes the cache's own "__info" when its folder exists; renew moves the expiration.
    void WriteFolderInfo(bool renew);
    // Reads the cache's own "__info" (its expiration time); a failure says what is missing.
    Status ReadFolderInfo();

    uint64_t GetUsedBytes();
    uint64_t GetMaximumBytes();
    void SetMaximumBytes(uint64_t bytes);
    // maximum - used, 0 when the cache is over its maximum.
    uint64_t GetFreeBytes();
    uint64_t GetExpirationTime();
    const std::string& GetName() const { return m_Name; }
    [[nodiscard]] bool IsScanDone() const { return m_ScanDone.load(std::memory_order_acquire); }
    // Waits for the scan thread to end (tests, shutdown).
    void WaitForScan();
    // The accounted entries, least recently used first.
    std::vector<CacheEntryInfo> GetEntries();

private:
    static void* ScanFolderThread(void* self);
    void ScanFolder();
    void WriteFolderInfoLocked(bool renew) REQUIRES(m_Mutex);
    [[nodiscard]] bool HasRoom(uint64_t bytes) const REQUIRES(m_Mutex);

    std::string m_Name;
    std::atomic<uint64_t> m_ExpirationTime{0x7FFFFFFF};
    uint64_t m_UsedBytes GUARDED_BY(m_Mutex) = 0;
    uint64_t m_MaximumBytes GUARDED_BY(m_Mutex) = 0x7FFFFFFFFFFFFFFFull;
    uint64_t m_ExpirationPeriod = kCacheExpirationPeriod;
    Thread m_ScanThread;
    Mutex m_Mutex;
    std::atomic<bool> m_ScanDone{true};
    // Ordered by lastUsed; equal times keep their insertion order.
    std::multimap<uint64_t, CacheEntryInfo> m_Entries GUARDED_BY(m_Mutex);
};

class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    BundleCache* GetCurrentCache() { return m_CurrentCache.get(); }

private:
    std::unique_ptr<BundleCache> m_CurrentCache;
};

// The running downloads area's manager, created on first use (any thread): the "Shared" cache
// is opened and scanned, and abandoned temporary folders are deleted. It ends with the area's
// clean-up (DownloadsState.h); null outside a run, where nothing is cached.
CachingManager* GetCachingManager();
// Its current cache; null outside a run.
BundleCache* GetCurrentBundleCache();

// Seconds since 1970.
uint64_t CurrentUnixTime();
// The cache root; empty when there is no folder for it.
std::string GetCacheRootFolder();
// The root joined with a relative path (the root itself for an empty path without create);
// with create the folders are made and a failure answers the empty text.
std::string GetCacheFolder(const std::string& relativePath, bool create);
// A new folder in the root's "Temp" folder named by a new GUID; empty when it cannot be made.
std::string GetCacheTempFolder();
// Deletes every temporary folder that no live download holds (its "__lock" not locked).
void CleanCacheTempFolders();
// The 20-byte SHA-1 digest as 40 lower-case hexadecimal digits; empty (and said) when the crypto
// library refuses the digest.
std::string Sha1HexDigest(const std::string& text);
// The entry name of a download: SHA-1 of the URL's last path component (the text after its last
// "/", cut before its first "?"), "@<version>" appended when the version is not 0. Empty without
// the digest: such a download is not cached.
std::string GetCacheEntryName(const std::string& url, int32_t version);

// An entry's "__info": "-1", the time written (seconds since 1970, as an int32), the file
// count and one line per file name. A failure says why the record is missing or not valid.
Status ReadCacheInfoFile(const std::string& folder, uint64_t* time, std::vector<std::string>* names);
// Answers the record's byte length, 0 when it could not be written.
size_t WriteCacheInfoFile(const std::string& folder, const std::vector<std::string>& names, uint64_t time);
size_t WriteCacheInfoFileNow(const std::string& folder, const std::vector<std::string>& names);
// The bytes of every file below the folder.
uint64_t GetFolderSize(const std::string& folder);
