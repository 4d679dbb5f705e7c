// What a download reads from outside (byte 0 picks, the rest is the input):
//   0  the head of an HTTP reply, line by line as the transfer hands it over, then judged
//      against the size limit of bytes 1-2 (KiB): a refusal is a status or the size message
//   1  the bundle cache's own files: the cache's record, then entries (a folder name, its
//      record) separated by NUL bytes, laid out in a cache folder that the caching manager
//      then scans (expired and unreadable entries, versions from the names), evicts from
//      (room for bytes 1-2, KiB) and reads back
//   2  a web bundle downloaded with a cache key (byte 1: its version; byte 2: the size of
//      the pieces it arrives in), laid out into cache files as it is processed; a bundle
//      stored without an error has an entry whose record lists its files
// The cache lives in a folder of the process's own, emptied after every input. The downloads area
// starts once; each input's cache is opened afresh, so it is scanned from that input's files.

#include "Runtime/Downloads/CachingManager.h"
#include "Runtime/Downloads/DownloadsStartup.h"
#include "Runtime/Downloads/WebStream.h"
#include "Runtime/Downloads/iPhoneWWW.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/StartupDriver.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TempFolder.h"
#include "fuzz/WebStreamFeed.h"
#include "testing/SettingOverrides.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace
{
const std::string& CacheRoot()
{
    static const std::string s_Root = []
    {
        const std::string root = MakeProcessTempFolder("cache") + "/ZemraCache";
        SettingsTesting::Set("cache.folder", root);
        // Payloads and LZMA dictionaries stay small, so an input cannot ask for much memory.
        SettingsTesting::Set("webbundle.max_payload_bytes", "4194304");
        return root;
    }();
    return s_Root;
}

// Once for the process: starting the area (with the object model and game code below it) for each
// input took twenty times the reading.
void StartDownloadsOnce()
{
    static const bool started = []
    {
        RegisterDownloadsStartup();
        return StartupDriver::Run(StartupLevel::GameCode);
    }();
    if (!started)
        std::abort();
}

// The cache opened again over the files as they are now: its accounting starts empty and a scan
// reads the folder, as a new run's cache does; no limit until the input sets one.
BundleCache& ReopenCache()
{
    BundleCache* cache = GetCurrentBundleCache();
    if (cache == nullptr)
        std::abort();
    cache->SetMaximumBytes(UINT64_MAX >> 1);
    cache->Open(cache->GetName(), true);
    return *cache;
}

std::vector<std::string> SplitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
}

void ReadReplyHead(const std::string& text, int64_t maximumBytes)
{
    HttpReplyHead head;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size() - 1);
        ReadHttpReplyLine(text.substr(start, end - start + 1), head);
        start = end + 1;
    }
    const std::string refusal = JudgeHttpReply(head, maximumBytes);
    const bool sized = refusal.compare(0, 23, "Response larger than th") == 0;
    if (!refusal.empty() && !sized && refusal.find(": ") == std::string::npos)
        __builtin_trap();
    if (sized && head.expectedLength <= maximumBytes)
        __builtin_trap();
}

void ScanCacheFolder(const std::string& text, uint64_t room)
{
    const std::filesystem::path shared = std::filesystem::path(CacheRoot()) / "Shared";
    std::filesystem::create_directories(shared);
    const std::vector<std::string> fields = SplitOn(text, '\0');
    WriteText(shared / "__info", fields[0]);
    for (size_t i = 1; i + 1 < fields.size(); i += 2)
    {
        const std::string& name = fields[i];
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.size() > 200)
            continue;
        std::error_code error;
        if (!std::filesystem::create_directory(shared / name, error) || error)
            continue;
        WriteText(shared / name / "__info", fields[i + 1]);
        WriteText(shared / name / "CAB-data", std::string(i, 'x'));
    }
    BundleCache* cache = &ReopenCache();
    cache->WaitForScan();
    const std::vector<CacheEntryInfo> entries = cache->GetEntries();
    const uint64_t accounted =
        std::accumulate(entries.begin(), entries.end(), uint64_t(0),
                        [](uint64_t sum, const CacheEntryInfo& e) { return sum + e.size; });
    if (accounted != cache->GetUsedBytes())
        __builtin_trap();
    for (const CacheEntryInfo& entry : entries)
    {
        uint64_t time = 0;
        std::vector<std::string> names;
        // A record read whole gives the time the scan took from it.
        if (ReadCacheInfoFile(entry.path, &time, &names) && time != entry.lastUsed)
            __builtin_trap();
    }
    cache->SetMaximumBytes(room);
    if (cache->MakeRoom(0) && cache->GetUsedBytes() > room)
        __builtin_trap();
    // The scan rewrote the cache's own record; the input's takes its place, valid only with its
    // three lines.
    WriteText(shared / "__info", fields[0]);
    if (cache->ReadFolderInfo() && std::count(fields[0].begin(), fields[0].end(), '\n') < 2)
        __builtin_trap();
}

void DownloadIntoCache(const uint8_t* bytes, size_t length, int32_t version, size_t piece)
{
    const std::string key = "http://127.0.0.1/bundles/level.bundle";
    ReopenCache();
    auto* stream = new WebStream(key, version, 0);
    stream->Retain();
    FeedFuzzWebStream(*stream, bytes, length, piece);
    const bool cached = !stream->GetCacheKey().empty() && stream->GetError().empty() &&
                        (stream->GetStorageKind() == 1 || stream->GetStorageKind() == 3);
    stream->Release();
    if (cached)
    {
        BundleCache* cache = GetCurrentBundleCache();
        std::vector<std::string> names;
        if (!ReadCacheInfoFile(cache->GetEntryFolder(GetCacheEntryName(key, version), false), nullptr,
                               &names))
            __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return -1;
    CacheRoot();
    const uint64_t kibibytes = uint64_t(data[1]) | uint64_t(data[2]) << 8;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    if (data[0] % 3 == 0)
    {
        ReadReplyHead(text, int64_t(kibibytes) * 1024);
        return 0;
    }
    StartDownloadsOnce();
    if (data[0] % 3 == 1)
        ScanCacheFolder(text, kibibytes * 1024);
    else
    {
        static const size_t kPieces[] = {1, 7, 4096, 1u << 20};
        // A copy of exactly the bundle's size, so reads past it are caught.
        const std::vector<uint8_t> bundle(data + 3, data + size);
        DownloadIntoCache(bundle.data(), bundle.size(), int32_t(int8_t(data[1])), kPieces[data[2] % 4]);
    }
    // The streams that are done leave the area's list, as at the end of a frame.
    WebStreamManager::Update();
    GetCurrentBundleCache()->WaitForScan();
    std::error_code error;
    std::filesystem::remove_all(CacheRoot(), error);
    return 0;
}
