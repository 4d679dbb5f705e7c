#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/BaseClasses/ObjectInternal.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/SerializedFileState.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <limits>
#include <memory>
#include <sys/stat.h>

namespace
{
std::string ToLowerAscii(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool LessIgnoringAsciiCase(const std::string& a, const std::string& b)
{
    return ToLowerAscii(a) < ToLowerAscii(b);
}

// The name files use for the built-in resource file; the application remaps it to the file.
constexpr const char* kBuiltinResourcesPath = "library/zemra default resources";

// Files whose objects are built-in resources (hidden, never version-checked).
bool IsBuiltinResourcesPath(const std::string& path)
{
    const std::string lower = ToLowerAscii(path);
    return lower == kBuiltinResourcesPath || lower == "library/zemra_web_old" ||
           lower == "library/zemra editor resources";
}

const char* const kResourceImageExtensions[3] = {"resG", "res", "resS"};

bool IsDigits(const std::string& text, size_t from, size_t to)
{
    if (from >= to || to > text.size())
        return false;
    for (size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// "level<n>", the name of a level file of the data folder.
bool IsLevelFileName(const std::string& name)
{
    return name.rfind("level", 0) == 0 && IsDigits(name, 5, name.size());
}

// Which file a path names now; nothing when there is none.
std::optional<PersistentManager::DiskIdentity> DiskIdentityOf(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return PersistentManager::DiskIdentity{
        static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
        static_cast<int64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
        static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

// Whether a path whose dots are resolved lies below an absolute folder; never below an
// empty, relative or root folder.
bool IsPathBelowFolder(const std::string& resolvedPath, const std::string& folder)
{
    if (folder.empty() || folder[0] != '/')
        return false;
    const std::string prefix = ResolveDotsInPath(folder + "/", false);
    return prefix.size() > 1 && resolvedPath.size() > prefix.size() &&
           resolvedPath.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

// ---------------------------------------------------------------------------------
// InstanceIDRemapper

int32_t InstanceIDRemapper::GetOrCreateInstanceID(const Identifier& identifier)
{
    if (identifier.fileIndex == -1)
        return 0;
    // A reference into the preallocated file takes its place in the range; one outside it (a
    // damaged local ID) is checked before any arithmetic and gets an ID of its own, as a
    // reference to an object of another file does.
    if (m_PreallocatedFileIndex != -1 && identifier.fileIndex == m_PreallocatedFileIndex &&
        identifier.localId >= 0 && identifier.localId <= (m_PreallocatedEnd - m_PreallocatedBase) / 2)
        return m_PreallocatedBase + 2 * identifier.localId;
    auto it = m_ByIdentifier.find(identifier);
    if (it != m_ByIdentifier.end())
        return it->second;
    // The positive IDs are used up (damaged files' huge local IDs took them): the reference
    // stays null rather than wrapping round to a negative, run-time ID.
    if (m_HighestInstanceID > INT32_MAX - 2)
    {
        if (!m_ReportedExhaustion)
            ErrorString("No instance ID is left for the objects of serialized files; references to further "
                        "objects stay empty");
        m_ReportedExhaustion = true;
        return 0;
    }
    m_HighestInstanceID += 2;
    m_ByIdentifier.emplace(identifier, m_HighestInstanceID);
    m_ByInstanceID.emplace(m_HighestInstanceID, identifier);
    return m_HighestInstanceID;
}

bool InstanceIDRemapper::Lookup(int32_t instanceId, Identifier& out) const
{
    if (IsInPreallocatedRange(instanceId))
    {
        out.fileIndex = m_PreallocatedFileIndex;
        out.localId = (instanceId - m_PreallocatedBase) / 2;
        return true;
    }
    auto it = m_ByInstanceID.find(instanceId);
    if (it == m_ByInstanceID.end())
    {
        out = Identifier();
        return false;
    }
    out = it->second;
    return true;
}

void InstanceIDRemapper::Remove(int32_t instanceId)
{
    auto it = m_ByInstanceID.find(instanceId);
    if (it == m_ByInstanceID.end())
        return;
    m_ByIdentifier.erase(it->second);
    m_ByInstanceID.erase(it);
}

void InstanceIDRemapper::SetPreallocatedRange(int32_t fileIndex, int32_t base, int32_t end)
{
    m_PreallocatedFileIndex = fileIndex;
    m_PreallocatedBase = base;
    m_PreallocatedEnd = end;
}

void LoadProgress::Tick()
{
    done = std::min(done + 1.0f, total);
    // The output is an operation's progress, read by the main thread while this thread loads.
    if (output != nullptr)
        std::atomic_ref<float>(*output).store(total == 0.0f ? 1.0f : done * weight / total,
                                              std::memory_order_release);
}

// ---------------------------------------------------------------------------------
// PersistentManager: files

PersistentManager::PersistentManager(int32_t cacheBlockCount)
    : m_Mutex(LockRank::kPersistentManager, "persistent manager"),
      m_IntegrationMutex(LockRank::kIntegration, "persistent manager integration"),
      m_MemoryLoadedPathsMutex(LockRank::kMemoryLoadedPaths, "memory-loaded paths"),
      m_CacheBlockCount(cacheBlockCount)
{
}

PersistentManager::~PersistentManager()
{
    Mutex::AutoLock lock(m_Mutex);
    for (StreamEntry& entry : m_Streams)
    {
        entry.stream.reset();
        for (auto& image : entry.images)
        {
            if (image != nullptr && image->data != nullptr)
                MemoryFree(const_cast<uint8_t*>(image->data), kMemResource);
        }
    }
    // Records never handed over: their objects were never registered, so they are
    // freed here rather than leaked.
    Mutex::AutoLock integration(m_IntegrationMutex);
    m_ActivationQueue.ForEach(
        [](ThreadedAwakeData& record)
        {
            if (record.object != nullptr)
                DeleteObjectMemory(record.object);
        });
    m_ActivationQueue.Clear();
}

void PersistentManager::AddStreamEntry()
{
    m_Streams.emplace_back();
}

void PersistentManager::SetPathRemap(const std::string& path, const std::string& replacement)
{
    Mutex::AutoLock lock(m_Mutex);
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path,
                               [](const std::pair<std::string, std::string>& entry, const std::string& key)
                               { return LessIgnoringAsciiCase(entry.first, key); });
    const bool found = it != m_PathRemap.end() && !LessIgnoringAsciiCase(path, it->first);
    if (replacement.empty())
    {
        if (found)
            m_PathRemap.erase(it);
        return;
    }
    if (!found)
        m_PathRemap.insert(it, std::make_pair(path, replacement));
}

std::string PersistentManager::GetPathRemap(const std::string& path) const
{
    Mutex::AutoLock lock(m_Mutex);
    return FindPathRemap(path);
}

std::string PersistentManager::FindPathRemap(const std::string& path) const
{
    auto it = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path,
                               [](const std::pair<std::string, std::string>& entry, const std::string& key)
                               { return LessIgnoringAsciiCase(entry.first, key); });
    if (it != m_PathRemap.end() && !LessIgnoringAsciiCase(path, it->first))
        return it->second;
    return std::string();
}

std::string PersistentManager::ResolvePath(const std::string& path) const
{
    const std::string remapped = FindPathRemap(path);
    if (!remapped.empty())
        return remapped;
    if (!path.empty() && path[0] == '/')
        return path;
    // Names come from callers and from files' external tables: they are kept inside
    // the data folder.
    return AppendPathNameFromData(GetApplicationDataPath(), path);
}

void PersistentManager::SetBuiltinResourcesFolder(const std::string& folder)
{
    Mutex::AutoLock lock(m_Mutex);
    m_BuiltinResourcesFolder = folder;
}

std::string PersistentManager::GetBuiltinResourcesFolder() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BuiltinResourcesFolder;
}

bool PersistentManager::IsExternalNameAllowed(const std::string& name) const
{
    // A relative name is joined to the data folder and cannot leave it; an absolute one
    // (as a file stores it) must lie inside the data folder or a folder of built-in
    // resources unless the application remapped it.
    if (name.empty() || name[0] != '/' || !FindPathRemap(name).empty())
        return true;
    const std::string resolved = ResolveDotsInPath(name, false);
    const std::string builtinFile = FindPathRemap(kBuiltinResourcesPath);
    return IsPathBelowFolder(resolved, GetApplicationDataPath()) ||
           IsPathBelowFolder(resolved, m_BuiltinResourcesFolder) ||
           (!builtinFile.empty() && IsPathBelowFolder(resolved, DeleteLastPathNameComponent(builtinFile)));
}

void PersistentManager::LoadResourceImages(int32_t fileIndex, const std::string& absolutePath)
{
    StreamEntry& entry = m_Streams[fileIndex];
    if (entry.imagesLoaded)
        return;
    entry.imagesLoaded = true;
    for (int kind = 0; kind < 3; ++kind)
    {
        const std::string imagePath = AppendPathNameExtension(absolutePath, kResourceImageExtensions[kind]);
        if (!IsFileCreated(imagePath))
            continue;
        auto image = std::make_unique<ResourceImage>();
        image->path = imagePath;
        if (kind < 2)
        {
            const int64_t length = GetFileLength(imagePath);
            // An image is addressed with 32-bit offsets: a larger one cannot be used.
            if (length <= 0 || length > std::numeric_limits<int32_t>::max())
            {
                ErrorString("Resource image couldn't be loaded completely");
                continue;
            }
            uint8_t* bytes = static_cast<uint8_t*>(
                MemoryAllocate(static_cast<size_t>(length), 16, kMemResource, 0, __FILE__, __LINE__));
            if (bytes == nullptr || !ReadFileBytes(imagePath, bytes, static_cast<int32_t>(length)))
            {
                ErrorString("Resource image couldn't be loaded completely");
                if (bytes != nullptr)
                    MemoryFree(bytes, kMemResource);
                continue;
            }
            image->data = bytes;
            image->size = static_cast<uint32_t>(length);
        }
        entry.images[kind] = std::move(image);
        entry.imageGroup.images[kind] = entry.images[kind].get();
    }
}

const ResourceImageGroup& PersistentManager::GetResourceImages(int32_t fileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    static const ResourceImageGroup kNone;
    if (fileIndex < 0 || fileIndex >= static_cast<int32_t>(m_Streams.size()))
        return kNone;
    return m_Streams[fileIndex].imageGroup;
}

void PersistentManager::FillReferenceTables(int32_t fileIndex)
{
    SerializedFile& file = *m_Streams[fileIndex].stream;
    const size_t count = file.GetExternalCount();
    std::vector<int32_t> indices(count, -1);
    for (size_t i = 0; i < count; ++i)
    {
        const std::string& name = file.GetExternal(i).pathName;
        if (!IsExternalNameAllowed(name))
        {
            ErrorString("The file '" + PathIDToPathName(fileIndex) + "' refers to '" + name +
                        "', which lies outside the data and built-in resources folders; it is not opened");
            continue;
        }
        indices[i] = InsertPathName(name, true);
    }
    // InsertPathName may have grown m_Streams (a deque: entries keep their addresses).
    StreamEntry& entry = m_Streams[fileIndex];
    for (size_t i = 0; i < count; ++i)
    {
        if (indices[i] < 0)
            continue; // references through a refused external stay null
        const int32_t local = static_cast<int32_t>(i + 1);
        entry.localToGlobal[local] = indices[i];
        entry.globalToLocal[indices[i]] = local;
    }
    entry.localToGlobal[0] = fileIndex;
    entry.globalToLocal[fileIndex] = 0;
}

SerializedFile* PersistentManager::OpenStream(int32_t fileIndex)
{
    Mutex::AutoLock lock(m_Mutex);
    if (fileIndex < 0 || fileIndex >= static_cast<int32_t>(m_Streams.size()))
        return nullptr;
    if (m_Streams[fileIndex].stream != nullptr)
        return m_Streams[fileIndex].stream.get();
    if (m_Streams[fileIndex].refused)
        return nullptr;
    const std::string path = PathIDToPathName(fileIndex);
    if (path.empty())
        return nullptr;
    const std::string absolutePath = ResolvePath(path);
    if (absolutePath.empty() || !IsFileCreated(absolutePath))
        return nullptr;
    // A file whose objects stay in memory while it is closed (all but the levels, which are read
    // whole as new scene objects at each load) is opened again only as the file it was: objects
    // of another file (a new installation written while the player runs) under the same local
    // IDs would be mixed with those already read. The new file takes effect at the next start.
    StreamEntry& entry = m_Streams[fileIndex];
    const std::optional<DiskIdentity> identity = DiskIdentityOf(absolutePath);
    if (!IsLevelFileName(GetLastPathNameComponent(path)) && entry.opened && identity != entry.opened)
    {
        ErrorString("The data file '" + path +
                    "' was replaced while the player ran; its objects are not read from the new "
                    "file, which takes effect at the next start");
        entry.refused = true;
        return nullptr;
    }
    const uint32_t options = IsBuiltinResourcesPath(path) ? kIsBuiltinResourcesFile : 0;
    LoadResourceImages(fileIndex, absolutePath);

    auto file = std::make_unique<SerializedFile>();
    if (!file->InitializeRead(absolutePath, m_Streams[fileIndex].imageGroup, kSerializedFileCacheBlockSize,
                              static_cast<size_t>(m_CacheBlockCount), options, 0))
    {
        // Remembered, so later reads of its IDs neither parse it nor log the refusal again.
        m_Streams[fileIndex].refused = true;
        return nullptr;
    }
    m_Streams[fileIndex].stream = std::move(file);
    if (!m_Streams[fileIndex].opened)
        m_Streams[fileIndex].opened = identity;
    FillReferenceTables(fileIndex);
    return m_Streams[fileIndex].stream.get();
}

SerializedFile* PersistentManager::GetSerializedFileForPath(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    return OpenStream(InsertPathName(path, true));
}

bool PersistentManager::IsStreamOpen(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int32_t index = InsertPathName(path, false);
    return index != -1 && m_Streams[index].stream != nullptr;
}

Status PersistentManager::LoadStreamFromMemory(const std::string& path, uint8_t** blocks,
                                               uint32_t startOffset, size_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    const int32_t index = InsertPathName(path, true);
    if (index == -1)
        return Failure("no file can be named " + path);
    CloseStream(index);
    const uint32_t options = IsBuiltinResourcesPath(path) ? (kIsBuiltinResourcesFile | kSerializedFileOption)
                                                          : kSerializedFileOption;
    auto file = std::make_unique<SerializedFile>();
    if (Status read = file->InitializeMemoryBlocks(blocks, startOffset, length, options); !read)
        return Failure(path + ": " + read.Error());
    m_Streams[index].stream = std::move(file);
    m_Streams[index].refused = false;
    m_Streams[index].opened.reset();
    FillReferenceTables(index);
    Mutex::AutoLock pathsLock(m_MemoryLoadedPathsMutex);
    m_MemoryLoadedPaths.insert(path);
    return Done{};
}

bool PersistentManager::IsStreamLoaded(const std::string& path)
{
    Mutex::AutoLock pathsLock(m_MemoryLoadedPathsMutex);
    return m_MemoryLoadedPaths.count(path) != 0;
}

void PersistentManager::CloseStream(int32_t fileIndex)
{
    StreamEntry& entry = m_Streams[fileIndex];
    entry.stream.reset();
    entry.globalToLocal.clear();
    entry.localToGlobal.clear();
}

void PersistentManager::UnloadStream(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int32_t index = InsertPathName(path, false);
    if (index != -1)
    {
        CloseStream(index);
        // An explicit unload lets the next read try a refused file again (it may have
        // been replaced meanwhile), and take a replaced one.
        m_Streams[index].refused = false;
        m_Streams[index].opened.reset();
    }
    Mutex::AutoLock pathsLock(m_MemoryLoadedPathsMutex);
    m_MemoryLoadedPaths.erase(path);
}

void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t closed = 0;
    int32_t left = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        SerializedFile* file = m_Streams[i].stream.get();
        if (file == nullptr)
            continue;
        if (file->IsLoadedFromMemory())
        {
            ++left;
            continue;
        }
        CloseStream(static_cast<int32_t>(i));
        ++closed;
    }
    // A console note, not a log entry: it follows every replacing level load, and the scripts'
    // log callback has no use for it.
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized "
                 "files: %d)\n",
                 closed, left, 0);
}

int32_t PersistentManager::GetOpenStreamCount()
{
    Mutex::AutoLock lock(m_Mutex);
    int32_t count = 0;
    for (const StreamEntry& entry : m_Streams)
        count += entry.stream != nullptr ? 1 : 0;
    return count;
}

bool PersistentManager::HasSerializedFileForPath(const std::string& path)
{
    return GetSerializedFileForPath(path) != nullptr;
}

namespace
{
// The files of the player's data folder that other data files refer to: "mainData",
// "level<n>" and "sharedassets<n>.assets".
bool IsPlayerDataFileName(const std::string& name)
{
    static const std::string kShared = "sharedassets";
    static const std::string kAssets = ".assets";
    if (name == "mainData")
        return true;
    if (name.rfind("level", 0) == 0)
        return IsLevelFileName(name);
    return name.size() > kShared.size() + kAssets.size() && name.rfind(kShared, 0) == 0 &&
           name.compare(name.size() - kAssets.size(), kAssets.size(), kAssets) == 0 &&
           IsDigits(name, kShared.size(), name.size() - kAssets.size());
}
} // namespace

// A file refused after it opened was replaced (see OpenStream).
std::string PersistentManager::WhyUnusable(int32_t fileIndex) const
{
    return fileIndex >= 0 && m_Streams[fileIndex].refused && m_Streams[fileIndex].opened
               ? "was replaced while the player ran (the new file takes effect at the next start)"
               : "is missing or cannot be read (truncated or damaged)";
}

std::string PersistentManager::FindDataFileDamage(const std::string& path)
{
    Mutex::AutoLock lock(m_Mutex);
    const int32_t index = InsertPathName(path, true);
    SerializedFile* file = OpenStream(index);
    if (file == nullptr)
        return "it " + WhyUnusable(index);
    if (file->HadDamagedRead())
        return "the data of an object runs past its stored range or holds a value its field cannot hold";
    for (size_t i = 0; i < file->GetExternalCount(); ++i)
    {
        const std::string& name = file->GetExternal(i).pathName;
        if (!IsPlayerDataFileName(name))
            continue;
        const int32_t external = InsertPathName(name, true);
        if (OpenStream(external) == nullptr)
            return "it refers to '" + name + "', which " + WhyUnusable(external);
    }
    return std::string();
}

void PersistentManager::ListObjectIDs(const std::string& path, std::vector<int64_t>& out)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedFile* file = GetSerializedFileForPath(path);
    if (file == nullptr)
        return;
    std::vector<int32_t> ids;
    file->ListObjectIDs(ids);
    out.insert(out.end(), ids.begin(), ids.end());
}

int32_t PersistentManager::GetClassIDInFile(const std::string& path, int64_t localId)
{
    Mutex::AutoLock lock(m_Mutex);
    SerializedFile* file = GetSerializedFileForPath(path);
    return file != nullptr ? file->GetClassID(static_cast<int32_t>(localId)) : -1;
}

// ---------------------------------------------------------------------------------
// Instance IDs

int32_t PersistentManager::GetInstanceIDForPathAndLocalID(const std::string& path, int64_t localId)
{
    Mutex::AutoLock lock(m_Mutex);
    InstanceIDRemapper::Identifier identifier;
    identifier.fileIndex = InsertPathName(path, true);
    identifier.localId = static_cast<int32_t>(localId);
    return m_Remapper.GetOrCreateInstanceID(identifier);
}

void PersistentManager::SerializedIdToInstanceId(const SerializedObjectIdentifier& in, int32_t& outInstanceId)
{
    Mutex::AutoLock lock(m_Mutex);
    outInstanceId = 0;
    if (in.pathID == 0 || m_ActiveNameSpace.empty())
        return;
    const StreamEntry& current = m_Streams[m_ActiveNameSpace.back()];
    auto it = current.localToGlobal.find(in.fileID);
    if (it == current.localToGlobal.end())
        return;
    InstanceIDRemapper::Identifier identifier;
    identifier.fileIndex = it->second;
    identifier.localId = in.pathID;
    outInstanceId = m_Remapper.GetOrCreateInstanceID(identifier);
}

void PersistentManager::InstanceIdToSerializedId(int32_t instanceId, SerializedObjectIdentifier& out)
{
    Mutex::AutoLock lock(m_Mutex);
    out = SerializedObjectIdentifier();
    InstanceIDRemapper::Identifier identifier;
    if (instanceId == 0 || m_ActiveNameSpace.empty() || !m_Remapper.Lookup(instanceId, identifier))
        return;
    const int32_t currentIndex = m_ActiveNameSpace.back();
    StreamEntry& current = m_Streams[currentIndex];
    int32_t localFileId = 0;
    auto it = current.globalToLocal.find(identifier.fileIndex);
    if (it != current.globalToLocal.end())
    {
        localFileId = it->second;
    }
    else
    {
        if (current.stream == nullptr)
            return;
        SerializedFileExternal external;
        external.pathName = PathIDToPathName(identifier.fileIndex);
        current.stream->AddExternalRef(external);
        localFileId = static_cast<int32_t>(current.stream->GetExternalCount());
        current.globalToLocal[identifier.fileIndex] = localFileId;
        current.localToGlobal[localFileId] = identifier.fileIndex;
    }
    out.fileID = localFileId;
    out.pathID = identifier.localId;
}

void PersistentManager::ReserveBuiltinInstanceIDRange()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_Remapper.GetHighestInstanceID() <= 9999)
            m_Remapper.SetHighestInstanceID(10000);
    }
    ResetInstanceIdCounterForLoading();
}

bool PersistentManager::LookupInstanceID(int32_t instanceId, InstanceIDRemapper::Identifier& out)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remapper.Lookup(instanceId, out);
}

int32_t PersistentManager::GetHighestInstanceID()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Remapper.GetHighestInstanceID();
}

int32_t PersistentManager::GetActiveFileIndex()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_ActiveNameSpace.empty() ? -1 : m_ActiveNameSpace.back();
}

// ---------------------------------------------------------------------------------
// Objects

Object* PersistentManager::ReadObject(int32_t instanceId)
{
    Mutex::AutoLock lock(m_Mutex);
    if (Object* activated = TakeThreadLoadedObject(instanceId))
        return activated;
    InstanceIDRemapper::Identifier identifier;
    if (!m_Remapper.Lookup(instanceId, identifier) || identifier.fileIndex == -1)
        return nullptr;
    SerializedFile* file = OpenStream(identifier.fileIndex);
    if (file == nullptr)
        return nullptr;
    Object* object = nullptr;
    m_ActiveNameSpace.push_back(identifier.fileIndex);
    file->ReadObject(identifier.localId, instanceId, false, true, &object);
    m_ActiveNameSpace.pop_back();
    if (object == nullptr)
        return nullptr;
    if (m_ObjectReadNesting >= kMaxNestedObjectReads)
    {
        // Deep in a chain of references: read now, awoken by the outermost call.
        m_DeferredAwakes.push_back(instanceId);
        return object;
    }
    // Counted down however the awake ends.
    struct Nesting
    {
        int32_t& reads;
        ~Nesting() { --reads; }
    } nesting{++m_ObjectReadNesting};
    AwakeObjectAfterLoad(*object, kDidLoadFromDisk);
    if (m_ObjectReadNesting == 1)
    {
        // In the order they were read; each awake may defer more.
        for (size_t i = 0; i < m_DeferredAwakes.size(); ++i)
        {
            if (Object* deferred = FindObjectNoLock(m_DeferredAwakes[i]))
                AwakeObjectAfterLoad(*deferred, kDidLoadFromDisk);
        }
        m_DeferredAwakes.clear();
    }
    return object;
}

bool PersistentManager::ReloadFromDisk(Object* object)
{
    if (object == nullptr)
        return false;
    Mutex::AutoLock lock(m_Mutex);
    InstanceIDRemapper::Identifier identifier;
    if (!m_Remapper.Lookup(object->GetInstanceID(), identifier))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = OpenStream(identifier.fileIndex);
    if (file == nullptr || !file->CanProduceObject(identifier.localId))
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    m_ActiveNameSpace.push_back(identifier.fileIndex);
    file->ReadObject(identifier.localId, object->GetInstanceID(), false, true, &object);
    m_ActiveNameSpace.pop_back();
    AwakeObjectAfterLoad(*object, kDidLoadFromDisk);
    return true;
}

bool PersistentManager::IsObjectAvailable(int32_t instanceId)
{
    Mutex::AutoLock lock(m_Mutex);
    if (IsThreadLoading(instanceId))
        return true;
    InstanceIDRemapper::Identifier identifier;
    if (!m_Remapper.Lookup(instanceId, identifier))
        return false;
    SerializedFile* file = OpenStream(identifier.fileIndex);
    return file != nullptr && file->CanProduceObject(identifier.localId);
}

void PersistentManager::MarkDestroyedInFile(int32_t instanceId)
{
    Mutex::AutoLock lock(m_Mutex);
    InstanceIDRemapper::Identifier identifier;
    if (!m_Remapper.Lookup(instanceId, identifier))
        return;
    if (SerializedFile* file = OpenStream(identifier.fileIndex))
        (void)file->MarkDestroyed(identifier.localId);
}

void PersistentManager::DetachObject(int32_t instanceId, int32_t mode)
{
    Object* inMemory = FindObjectThreadSafe(instanceId);
    if (inMemory != nullptr && !inMemory->IsPersistent())
        return;
    Mutex::AutoLock lock(m_Mutex);
    if (mode == 1)
        MarkDestroyedInFile(instanceId);
    m_Remapper.Remove(instanceId);
    if (inMemory != nullptr)
        inMemory->SetPersistent(false);
}

// ---------------------------------------------------------------------------------
// PathNamePersistentManager

int32_t PathNamePersistentManager::InsertPathName(const std::string& path, bool create)
{
    Lock();
    const std::string lower = ToLowerAscii(path);
    auto it = m_PathToIndex.find(lower);
    int32_t index = -1;
    if (it != m_PathToIndex.end())
    {
        index = it->second;
    }
    else if (create)
    {
        index = static_cast<int32_t>(m_IndexToPath.size());
        m_PathToIndex.emplace(lower, index);
        m_IndexToPath.push_back(path);
        AddStreamEntry();
    }
    Unlock();
    return index;
}

std::string PathNamePersistentManager::PathIDToPathName(int32_t fileIndex) const
{
    if (fileIndex < 0 || fileIndex >= static_cast<int32_t>(m_IndexToPath.size()))
        return std::string();
    return m_IndexToPath[fileIndex];
}

// ---------------------------------------------------------------------------------
// The global manager

void InitPersistentManager()
{
    SerializedFileState* state = GetSerializedFileState();
    if (state == nullptr)
    {
        ErrorString("The persistent manager needs the step \"serialized file state\"");
        StartupDriver::Fail();
        return;
    }
    CleanupPersistentManager();
    state->persistentManager = std::make_unique<PathNamePersistentManager>(2);
    SetPersistentManagerInterface(state->persistentManager.get());
}

PersistentManager& GetPersistentManager()
{
    return *GetSerializedFileState()->persistentManager;
}

PersistentManager* GetPersistentManagerPtr()
{
    const SerializedFileState* state = GetSerializedFileState();
    return state != nullptr ? state->persistentManager.get() : nullptr;
}

void CleanupPersistentManager()
{
    SerializedFileState* state = GetSerializedFileState();
    if (state == nullptr)
        return;
    // The preload queue's operations read through the persistent manager: it ends first.
    state->preloadManager.reset();
    if (state->persistentManager == nullptr)
        return;
    SetPersistentManagerInterface(nullptr);
    state->persistentManager.reset();
}
