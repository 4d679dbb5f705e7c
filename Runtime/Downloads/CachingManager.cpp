#include "Runtime/Downloads/CachingManager.h"

#include "Runtime/Downloads/DownloadsState.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/PathNameUtility.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Guid.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StringUtilities.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <set>

namespace
{
constexpr const char* kCacheRootName = "ZemraCache";
constexpr const char* kTempFolderName = "Temp";
constexpr const char* kSharedCacheName = "Shared";
constexpr const char* kInfoFileName = "__info";
constexpr const char* kLockFileName = "__lock";
constexpr uint64_t kNoCacheLimit = 0x7FFFFFFFFFFFFFFFull;

// Writes the text into the folder's "__info" (silently, retrying) and marks it excluded from
// backups; answers the bytes written, 0 on failure.
size_t WriteInfoText(const std::string& folder, const std::string& text)
{
    const std::string path = AppendPathName(folder, kInfoFileName);
    File file;
    if (!file.Open(path, kWritePermission, kSilentReturnOnOpenFail | kRetryOnOpenFail))
        return 0;
    (void)SetNoBackupAttribute(path);
    // Flushed before the close, which only logs a failure: a record the disk refused is not written.
    const bool written =
        file.Write(text.data(), static_cast<int32_t>(text.size())).HasValue() && file.Flush().HasValue();
    (void)file.Close();
    return written ? text.size() : 0;
}

// The text's leading decimal integer; false when the text does not start with one.
bool ParseLeadingInteger(const std::string& text, int64_t& value)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    value = StringToInt(text.c_str());
    return true;
}
} // namespace

uint64_t CurrentUnixTime()
{
    const std::time_t now = std::time(nullptr);
    return now > 0 ? static_cast<uint64_t>(now) : 0;
}

std::string GetCacheRootFolder()
{
    const std::string configured = Settings::GetString("cache.folder", "");
    if (!configured.empty())
        return configured;
    const std::string library = GetCachesFolderPath();
    return library.empty() ? std::string() : AppendPathName(library, kCacheRootName);
}

std::string GetCacheFolder(const std::string& relativePath, bool create)
{
    const std::string root = GetCacheRootFolder();
    if (root.empty())
        return std::string();
    const std::string folder = relativePath.empty() ? root : AppendPathName(root, relativePath);
    if (create && !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}

std::string GetCacheTempFolder()
{
    GUID guid;
    GenerateGUID(guid);
    if (!guid.IsValid())
        return std::string();
    return GetCacheFolder(AppendPathName(kTempFolderName, GUIDToString(guid)), true);
}

void CleanCacheTempFolders()
{
    const std::string temp = GetCacheFolder(kTempFolderName, false);
    if (temp.empty())
        return;
    std::set<std::string> folders;
    if (!GetFolderContentsAtPath(temp, folders))
        return;
    for (const std::string& folder : folders)
    {
        if (!IsDirectoryCreated(folder))
            continue;
        if (!IsFileCreated(AppendPathName(folder, kLockFileName)) || !IsFileOrDirectoryInUse(folder))
            (void)DeleteFileOrDirectory(folder).HasValue(); // a clean-up: its failure changes nothing here
    }
}

std::string Sha1HexDigest(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A crypto policy that allows only approved algorithms may refuse it: said, and no name given.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr) != 1 || length != 20)
    {
        ErrorString("The SHA-1 digest is unavailable: the crypto library refused it");
        return std::string();
    }
    return BytesToHexString(digest, length);
}

std::string GetCacheEntryName(const std::string& url, int32_t version)
{
    // The bundle's file name identifies it: the same bundle from another folder, mirror or with
    // another query shares the entry, and the version tells releases apart. The last "/" may lie
    // inside the query; the name is then taken from there.
    const size_t slash = url.rfind('/');
    std::string key = slash == std::string::npos ? url : url.substr(slash + 1);
    key = key.substr(0, key.find('?'));
    if (version != 0)
        key += "@" + IntToString(version);
    return Sha1HexDigest(key);
}

Status ReadCacheInfoFile(const std::string& folder, uint64_t* time, std::vector<std::string>* names)
{
    const std::string path = AppendPathName(folder, kInfoFileName);
    Expected<std::string> text = ReadStringFromFile(path);
    if (!text)
        return Failure(text.Error());
    const std::vector<std::string> lines = SplitString(*text, '\n');
    int64_t marker = 0;
    if (lines.empty() || !ParseLeadingInteger(lines[0], marker) || marker >= 0)
        return Failure(path + ": the first line is not the entry marker -1");
    if (lines.size() < 3)
        return Failure(path + ": " + std::to_string(lines.size()) + " lines, fewer than the 3 of a record");
    if (time != nullptr)
    {
        // Written as an int32: a negative value is read back sign-extended, as it was meant.
        const int32_t written = static_cast<int32_t>(StringToInt(lines[1].c_str()));
        *time = static_cast<uint64_t>(static_cast<int64_t>(written));
    }
    if (names == nullptr)
        return Done{};
    const int64_t count = StringToInt(lines[2].c_str());
    if (count < 0 || static_cast<uint64_t>(count) > lines.size() - 3)
        return Failure(path + ": a file count of " + lines[2] + " for " + std::to_string(lines.size() - 3) +
                       " file lines");
    names->assign(lines.begin() + 3, lines.begin() + 3 + count);
    return Done{};
}

size_t WriteCacheInfoFile(const std::string& folder, const std::vector<std::string>& names, uint64_t time)
{
    std::string text = "-1\n" + IntToString(static_cast<int32_t>(time)) + "\n" +
                       IntToString(static_cast<int32_t>(names.size())) + "\n";
    for (const std::string& name : names)
        text += name + "\n";
    return WriteInfoText(folder, text);
}

size_t WriteCacheInfoFileNow(const std::string& folder, const std::vector<std::string>& names)
{
    return WriteCacheInfoFile(folder, names, CurrentUnixTime());
}

uint64_t GetFolderSize(const std::string& folder)
{
    std::set<std::string> entries;
    if (!GetFolderContentsAtPath(folder, entries))
        return 0;
    uint64_t total = 0;
    for (const std::string& entry : entries)
        total +=
            IsDirectoryCreated(entry) ? GetFolderSize(entry) : static_cast<uint64_t>(GetFileLength(entry));
    return total;
}

// ---- BundleCache ----

BundleCache::BundleCache()
{
    m_ScanThread.SetName("ZemraCacheScan");
}

BundleCache::~BundleCache()
{
    m_ScanDone.store(true, std::memory_order_release);
    WaitForScan();
}

void BundleCache::WaitForScan()
{
    m_ScanThread.WaitForExit();
}

void BundleCache::Open(const std::string& name, bool rescan)
{
    WaitForScan();
    m_Name = name;
    m_ExpirationTime.store(CurrentUnixTime() + m_ExpirationPeriod);
    // Without a valid record of its own the cache keeps the expiration set above.
    (void)ReadFolderInfo().HasValue();
    if (!rescan)
    {
        m_ScanDone.store(true, std::memory_order_release);
        return;
    }
    m_ScanDone.store(false, std::memory_order_release);
    {
        Mutex::AutoLock lock(m_Mutex);
        m_UsedBytes = 0;
        m_Entries.clear();
    }
    m_ScanThread.Run(&BundleCache::ScanFolderThread, this);
    // Refused by a system at its thread cap (logged), the scan runs here: unscanned, the old
    // entries would never expire and the others would not count against the cache's size.
    if (!m_ScanThread.HasThread())
        ScanFolder();
}

std::string BundleCache::GetEntryFolder(const std::string& entryName, bool create) const
{
    return GetCacheFolder(entryName.empty() ? m_Name : AppendPathName(m_Name, entryName), create);
}

void* BundleCache::ScanFolderThread(void* self)
{
    static_cast<BundleCache*>(self)->ScanFolder();
    return nullptr;
}

void BundleCache::ScanFolder()
{
    const std::string folder = GetEntryFolder(std::string(), false);
    std::set<std::string> entries;
    if (!folder.empty())
        (void)GetFolderContentsAtPath(folder, entries);
    for (const std::string& entry : entries)
    {
        if (m_ScanDone.load(std::memory_order_acquire) || m_ScanThread.IsQuitSignaled())
            break;
        if (IsDirectoryCreated(entry))
            AddEntry(entry, GetFolderSize(entry));
    }
    Mutex::AutoLock lock(m_Mutex);
    WriteFolderInfoLocked(false);
    m_ScanDone.store(true, std::memory_order_release);
}

void BundleCache::AddEntry(const std::string& folder, uint64_t size)
{
    uint64_t time = 0;
    if (!ReadCacheInfoFile(folder, &time, nullptr))
        time = 0;
    const uint64_t now = CurrentUnixTime();
    if (time > 0 && now > m_ExpirationPeriod && time < now - m_ExpirationPeriod)
    {
        (void)DeleteFileOrDirectory(folder).HasValue(); // a clean-up: its failure changes nothing here
        return;
    }
    CacheEntryInfo info;
    info.path = folder;
    info.size = size;
    info.lastUsed = time;
    const std::string last = GetLastPathNameComponent(folder);
    const size_t at = last.rfind('@');
    if (at != std::string::npos)
        info.version = static_cast<int32_t>(StringToInt(last.c_str() + at + 1));
    Mutex::AutoLock lock(m_Mutex);
    m_UsedBytes += size;
    m_Entries.emplace(time, std::move(info));
}

void BundleCache::TouchEntry(const std::string& folder, uint64_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->second.path != folder)
            continue;
        CacheEntryInfo info = std::move(it->second);
        m_Entries.erase(it);
        info.lastUsed = time;
        m_Entries.emplace(time, std::move(info));
        return;
    }
}

bool BundleCache::MakeRoom(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end() && !HasRoom(bytes);)
    {
        const CacheEntryInfo& entry = it->second;
        const bool gone = !IsDirectoryCreated(entry.path);
        if (gone || (!IsFileOrDirectoryInUse(entry.path) && DeleteFileOrDirectory(entry.path)))
        {
            m_UsedBytes -= std::min(m_UsedBytes, entry.size);
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
    return HasRoom(bytes);
}

bool BundleCache::HasRoom(uint64_t bytes) const
{
    return m_MaximumBytes >= m_UsedBytes && m_MaximumBytes - m_UsedBytes >= bytes;
}

void BundleCache::WriteFolderInfo(bool renew)
{
    Mutex::AutoLock lock(m_Mutex);
    WriteFolderInfoLocked(renew);
}

void BundleCache::WriteFolderInfoLocked(bool renew)
{
    const std::string folder = GetEntryFolder(std::string(), false);
    if (folder.empty() || !IsDirectoryCreated(folder))
        return;
    if (renew)
        m_ExpirationTime.store(CurrentUnixTime() + m_ExpirationPeriod);
    const uint64_t oldest = m_Entries.empty() ? 0 : m_Entries.begin()->second.lastUsed;
    // A failure is of no consequence: the record is rewritten at the next scan.
    WriteInfoText(folder,
                  FormatString("%llu\n%d\n%llu\n", static_cast<unsigned long long>(m_ExpirationTime.load()),
                               1, static_cast<unsigned long long>(oldest)));
}

Status BundleCache::ReadFolderInfo()
{
    const std::string path = AppendPathName(GetEntryFolder(std::string(), false), kInfoFileName);
    Expected<std::string> text = ReadStringFromFile(path);
    if (!text)
        return Failure(text.Error());
    const std::vector<std::string> lines = SplitString(*text, '\n');
    int64_t expiration = 0;
    if (!lines.empty() && ParseLeadingInteger(lines[0], expiration))
        m_ExpirationTime.store(static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(expiration))));
    if (lines.size() < 3)
        return Failure(path + ": " + std::to_string(lines.size()) + " lines, fewer than the 3 of a record");
    int64_t marker = 0;
    if (!ParseLeadingInteger(lines[1], marker) || marker <= 0)
        return Failure(path + ": the second line is not the cache marker 1");
    return Done{};
}

uint64_t BundleCache::GetUsedBytes()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_UsedBytes;
}

uint64_t BundleCache::GetMaximumBytes()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_MaximumBytes;
}

void BundleCache::SetMaximumBytes(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    m_MaximumBytes = bytes;
}

uint64_t BundleCache::GetFreeBytes()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_MaximumBytes > m_UsedBytes ? m_MaximumBytes - m_UsedBytes : 0;
}

uint64_t BundleCache::GetExpirationTime()
{
    return m_ExpirationTime.load();
}

std::vector<CacheEntryInfo> BundleCache::GetEntries()
{
    Mutex::AutoLock lock(m_Mutex);
    std::vector<CacheEntryInfo> entries;
    for (const auto& [time, entry] : m_Entries)
        entries.push_back(entry);
    return entries;
}

// ---- CachingManager ----

CachingManager::CachingManager() : m_CurrentCache(std::make_unique<BundleCache>())
{
    BundleCache& cache = *m_CurrentCache;
    // The name first: the folder it names is where the renewed record goes.
    cache.Open(kSharedCacheName, false);
    if (IsDirectoryCreated(cache.GetEntryFolder(std::string(), false)))
        cache.WriteFolderInfo(true);
    // 0 keeps nothing on disk (every download goes to memory); a negative size is no size at all:
    // said, and the cache has no limit, as without the setting.
    const int64_t maximum = Settings::GetIntInRange(
        "cache.maximum_bytes", static_cast<int64_t>(kNoCacheLimit), 0, static_cast<int64_t>(kNoCacheLimit));
    cache.SetMaximumBytes(static_cast<uint64_t>(maximum));
    cache.Open(kSharedCacheName, true);
    CleanCacheTempFolders();
}

CachingManager::~CachingManager() = default;

CachingManager* GetCachingManager()
{
    DownloadsState* state = GetDownloadsState();
    if (state == nullptr)
        return nullptr;
    Mutex::AutoLock lock(state->cachingManagerMutex);
    if (!state->cachingManager)
        state->cachingManager = std::make_unique<CachingManager>();
    return state->cachingManager.get();
}

BundleCache* GetCurrentBundleCache()
{
    CachingManager* manager = GetCachingManager();
    return manager != nullptr ? manager->GetCurrentCache() : nullptr;
}
