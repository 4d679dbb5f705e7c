#pragma once
// The single owner of every serialized file and the authority on persistent objects.
//
// Every distinct path name (compared after ASCII lower-casing) gets a file index for the
// rest of the run; every object of a file that is referenced or read gets an even,
// positive instance ID (2, 4, 6 ... in order of first use; 10002 ... once the built-in
// range is reserved). A reference to an object that is not in memory reads it from its
// file on the calling thread. Objects can also be read on the loading thread and handed
// over to the main thread later (the threaded part, PersistentManagerThreaded.cpp).
//
// Lock order: the main mutex, then the integration mutex, then the object table's lock;
// the main mutex, then the memory-loaded-paths mutex. All three are recursive and ranked
// (LockRank in base/Threads/Mutex.h), so debug builds report a wrong order at once.

#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/SerializedFile/ThreadedActivationQueue.h"
#include "base/Threads/Mutex.h"
#include "base/Threads/WakeSignal.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class AwakeAfterLoadQueue;

// The loading thread's name and stack size (bytes).
constexpr const char* kPreloadThreadName = "ZemraPreload";
constexpr uint32_t kPreloadThreadStackSize = 512 * 1024;
// How many object reads may run inside one another, each awaking its object at once, before
// the deeper ones leave their awake to the outermost read.
constexpr int32_t kMaxNestedObjectReads = 64;
// Block size of a file on disk in the block cache (bytes).
constexpr size_t kSerializedFileCacheBlockSize = 7168;

// (file index, local ID) <-> instance ID.
class InstanceIDRemapper
{
public:
    struct Identifier
    {
        int32_t fileIndex = -1;
        int32_t localId = 0;
        bool operator<(const Identifier& other) const
        {
            return fileIndex != other.fileIndex ? fileIndex < other.fileIndex : localId < other.localId;
        }
    };

    int32_t GetOrCreateInstanceID(const Identifier& identifier);
    // False (and file index -1, local ID 0) when the ID has no pair.
    [[nodiscard]] bool Lookup(int32_t instanceId, Identifier& out) const;
    void Remove(int32_t instanceId);

    int32_t GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(int32_t value) { m_HighestInstanceID = value; }
    // A whole-file threaded load with preallocation: base + 2 x local ID, not recorded.
    void SetPreallocatedRange(int32_t fileIndex, int32_t base, int32_t end);
    void ResetPreallocatedRange() { SetPreallocatedRange(-1, 0, 0); }
    [[nodiscard]] bool IsInPreallocatedRange(int32_t instanceId) const
    {
        return m_PreallocatedFileIndex != -1 && instanceId >= m_PreallocatedBase &&
               instanceId <= m_PreallocatedEnd;
    }

private:
    std::map<Identifier, int32_t> m_ByIdentifier;
    std::unordered_map<int32_t, Identifier> m_ByInstanceID;
    int32_t m_HighestInstanceID = 0;
    bool m_ReportedExhaustion = false;
    int32_t m_PreallocatedBase = 0;
    int32_t m_PreallocatedEnd = 0;
    int32_t m_PreallocatedFileIndex = -1;
};

// Optional progress of a bulk load: each object ticks done towards total.
struct LoadProgress
{
    float* output = nullptr;
    float weight = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
    void Tick();
};

class PersistentManager : public PersistentManagerInterface
{
public:
    explicit PersistentManager(int32_t cacheBlockCount);
    ~PersistentManager() override;

    // The manager's own recursive lock (the main mutex).
    void Lock() ACQUIRE(m_Mutex) { m_Mutex.Lock(); }
    void Unlock() RELEASE(m_Mutex) { m_Mutex.Unlock(); }

    // Path names: the index of a path, created when new and create is set; -1 otherwise.
    virtual int32_t InsertPathName(const std::string& path, bool create) = 0;
    virtual std::string PathIDToPathName(int32_t fileIndex) const = 0;

    void SetPathRemap(const std::string& path, const std::string& replacement);
    std::string GetPathRemap(const std::string& path) const;
    // The folder of built-in resources the application was started with (an absolute path;
    // empty: none). A file may name files inside it by absolute path, as it may name files
    // inside the data folder and the folder that "library/zemra default resources" is
    // remapped into. Set at start-up, before files are read.
    void SetBuiltinResourcesFolder(const std::string& folder);
    std::string GetBuiltinResourcesFolder() const;

    // The open file of an index, opened on first use; null when it cannot be.
    SerializedFile* OpenStream(int32_t fileIndex);
    SerializedFile* GetSerializedFileForPath(const std::string& path);
    [[nodiscard]] bool IsStreamOpen(const std::string& path);
    // A failure says why the file in the blocks was refused.
    Status LoadStreamFromMemory(const std::string& path, uint8_t** blocks, uint32_t startOffset,
                                size_t length);
    [[nodiscard]] bool IsStreamLoaded(const std::string& path);
    void UnloadStream(const std::string& path);
    void UnloadUnusedStreams();
    int32_t GetOpenStreamCount();

    // Instance IDs.
    int32_t GetInstanceIDForPathAndLocalID(const std::string& path, int64_t localId);
    void SerializedIdToInstanceId(const SerializedObjectIdentifier& in, int32_t& outInstanceId) override;
    void InstanceIdToSerializedId(int32_t instanceId, SerializedObjectIdentifier& out) override;
    // Raises the file instance-ID counter to 10000 and moves the run-time counter below
    // the built-in range.
    void ReserveBuiltinInstanceIDRange();
    // (file index, local ID) of an ID; false when it has none.
    [[nodiscard]] bool LookupInstanceID(int32_t instanceId, InstanceIDRemapper::Identifier& out);
    int32_t GetHighestInstanceID();
    // The file the current read or write pass belongs to (-1 when none).
    int32_t GetActiveFileIndex();

    // Objects.
    Object* ReadObject(int32_t instanceId) override;
    [[nodiscard]] bool IsObjectAvailable(int32_t instanceId) override;
    [[nodiscard]] bool ReloadFromDisk(Object* object);
    void DetachObject(int32_t instanceId, int32_t mode) override;
    void MarkDestroyedInFile(int32_t instanceId);

    // File queries used by the game-manager loader.
    [[nodiscard]] bool HasSerializedFileForPath(const std::string& path);
    // What keeps a loaded data file from being used whole, "" when nothing: an object of it whose
    // data ran past its stored range, or a file of the data folder it refers to (a name without
    // a folder, such as "sharedassets0.assets") that is missing or refused as damaged.
    std::string FindDataFileDamage(const std::string& path);
    // The local IDs of the file's objects whose class has a factory.
    void ListObjectIDs(const std::string& path, std::vector<int64_t>& out);
    int32_t GetClassIDInFile(const std::string& path, int64_t localId);

    // The resource images kept for a file index (kinds 0 "resG", 1 "res", 2 "resS").
    const ResourceImageGroup& GetResourceImages(int32_t fileIndex);

    // ---- Threaded loading and integration ----
    // Loading thread.
    Object* LoadObject(int32_t instanceId) override;
    void LoadObjectsThreaded(const int32_t* instanceIds, int32_t count, LoadProgress* progress);
    // count -1 loads every loadable object of the file (localIds and instanceIds may be null).
    // A failure when the file cannot be opened (missing, or refused as damaged: logged) or, with
    // preallocation, when its local IDs do not fit an instance-ID range (logged); nothing is
    // read then.
    Status LoadFileCompletelyThreaded(const std::string& path, const int32_t* localIds, int32_t* instanceIds,
                                      int32_t count, bool preallocate, LoadProgress* progress);
    void AllowIntegrationAndWait();
    // Main thread.
    void IntegrateThreadedObjects(double timeBudgetSeconds);
    void IntegrateAllThreadedObjects();
    Object* TakeThreadLoadedObject(int32_t instanceId);
    // Either thread.
    void MoveThreadLoadedToQueue(AwakeAfterLoadQueue& queue);
    Object* FindThreadLoadedObject(int32_t instanceId);
    [[nodiscard]] bool IsThreadLoading(int32_t instanceId);
    [[nodiscard]] bool HasThreadLoadedObjects();
    void SetIntegrationAllowed(bool allowed);
    [[nodiscard]] bool IsIntegrationAllowed() const
    {
        return m_IntegrationAllowed.load(std::memory_order_acquire);
    }
    // Reported whenever loading moves on in a way a polling waiter on the other thread may be
    // waiting for: objects integrated or taken from the activation queue, integration allowed,
    // an operation handed over or finished. Waiters poll as before, woken early by a report.
    WakeSignal& LoadingProgress() { return m_LoadingProgress; }

    // A file on disk as the system tells one from another: a file put in its place, or
    // written again, differs in one of these.
    struct DiskIdentity
    {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = 0;
        int64_t changedSeconds = 0;
        int64_t changedNanoseconds = 0;
        bool operator==(const DiskIdentity&) const = default;
    };

protected:
    // Called under the main mutex when a new index appears.
    void AddStreamEntry() REQUIRES(m_Mutex);

private:
    using ThreadedAwakeData = ThreadedActivationQueue::Record;

    struct StreamEntry
    {
        std::unique_ptr<SerializedFile> stream;
        std::map<int32_t, int32_t> globalToLocal; // file index -> local file ID in this file
        std::map<int32_t, int32_t> localToGlobal; // local file ID -> file index
        // Kept for the run: objects read from an image may point into its memory, so a
        // closed file's images stay and serve the file again when it reopens.
        std::unique_ptr<ResourceImage> images[3];
        bool imagesLoaded = false;
        ResourceImageGroup imageGroup;
        // The file on disk failed to open (its refusal was logged); not tried again
        // until UnloadStream or a file taken from memory for the same path.
        bool refused = false;
        // Which file on disk the path named when it was first opened (see OpenStream);
        // forgotten by UnloadStream and a file taken from memory.
        std::optional<DiskIdentity> opened;
    };

    void FillReferenceTables(int32_t fileIndex) REQUIRES(m_Mutex);
    void CloseStream(int32_t fileIndex) REQUIRES(m_Mutex);
    // Why a file that does not open cannot be used, for FindDataFileDamage.
    std::string WhyUnusable(int32_t fileIndex) const REQUIRES(m_Mutex);
    void LoadResourceImages(int32_t fileIndex, const std::string& absolutePath) REQUIRES(m_Mutex);
    std::string FindPathRemap(const std::string& path) const REQUIRES(m_Mutex);
    std::string ResolvePath(const std::string& path) const REQUIRES(m_Mutex);
    // Whether a file may open the external file of this stored name.
    [[nodiscard]] bool IsExternalNameAllowed(const std::string& name) const REQUIRES(m_Mutex);
    Object* ReadAndActivate(int32_t instanceId, const InstanceIDRemapper::Identifier& identifier);

    // Threaded helpers (integration mutex taken inside).
    void QueueThreadLoaded(int32_t instanceId);
    void ClearLoadedOrQueuedIds(std::vector<int32_t>& ids);
    // Called with the integration mutex held once; releases it.
    void ActivateThreadLoaded(const ThreadedAwakeData& record) RELEASE(m_IntegrationMutex);
    // The loading set changes only under both mutexes, so the holder of the main mutex may
    // read it without the integration mutex (which the analysis cannot express).
    [[nodiscard]] bool IsInLoadingSet(int32_t instanceId) const REQUIRES(m_Mutex) NO_THREAD_SAFETY_ANALYSIS
    {
        return m_LoadingSet.count(instanceId) != 0;
    }
    void FinishThreadedRead(int32_t instanceId, Object* object);
    // One object read on the loading thread, its ID among m_ReadingNow meanwhile.
    Object* ReadThreaded(SerializedFile& file, int32_t localId, int32_t instanceId, bool persistent)
        REQUIRES(m_Mutex);

    mutable Mutex m_Mutex;
    Mutex m_IntegrationMutex;
    Mutex m_MemoryLoadedPathsMutex;

    std::deque<StreamEntry> m_Streams GUARDED_BY(m_Mutex);
    InstanceIDRemapper m_Remapper GUARDED_BY(m_Mutex);
    std::vector<std::pair<std::string, std::string>>
        m_PathRemap GUARDED_BY(m_Mutex); // sorted, case-insensitive
    std::string m_BuiltinResourcesFolder GUARDED_BY(m_Mutex);
    int32_t m_CacheBlockCount GUARDED_BY(m_Mutex);
    std::deque<int32_t> m_ActiveNameSpace GUARDED_BY(m_Mutex);
    // The instance IDs whose threaded read is running, innermost last.
    std::vector<int32_t> m_ReadingNow GUARDED_BY(m_Mutex);
    // ReadObject calls inside ReadObject calls (an awake that follows a reference to an object not
    // loaded yet), and the objects read beyond kMaxNestedObjectReads whose awake waits for the
    // outermost call: a chain of references (a deep hierarchy) then costs no more stack.
    int32_t m_ObjectReadNesting GUARDED_BY(m_Mutex) = 0;
    std::vector<int32_t> m_DeferredAwakes GUARDED_BY(m_Mutex);
    std::set<std::string> m_MemoryLoadedPaths GUARDED_BY(m_MemoryLoadedPathsMutex);

    std::atomic<bool> m_IntegrationAllowed{false};
    WakeSignal m_LoadingProgress;
    ThreadedActivationQueue m_ActivationQueue GUARDED_BY(m_IntegrationMutex);
    std::set<int32_t> m_LoadingSet GUARDED_BY(m_IntegrationMutex);
};

// The one persistent manager: the path-name table over the base.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int32_t cacheBlockCount) : PersistentManager(cacheBlockCount) {}

    int32_t InsertPathName(const std::string& path, bool create) override;
    std::string PathIDToPathName(int32_t fileIndex) const override;

private:
    std::map<std::string, int32_t> m_PathToIndex; // lower-cased path -> file index
    std::vector<std::string> m_IndexToPath;       // paths as first given
};

// Creates the manager (two cached blocks per file) in the running loading state
// (SerializedFileState.h) and installs it as the object model's persistent manager; Cleanup
// destroys it, the preload manager first. GetPersistentManager is for a running area only.
void InitPersistentManager();
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerPtr();
void CleanupPersistentManager();

// Awakes a level's queue with mode 3 (loaded from disk on the loading thread).
void AwakeQueuedObjectsForLevel(AwakeAfterLoadQueue& queue);
