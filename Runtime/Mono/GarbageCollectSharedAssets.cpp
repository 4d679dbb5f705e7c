#include "Runtime/Mono/GarbageCollectSharedAssets.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GarbageCollector.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/PlatformClock.h"

#include <unordered_map>
#include <vector>

namespace
{
// Below this largest persistent ID the mapping is a flat table indexed by ID.
constexpr int32_t kDirectTableLimit = 64000;
// The flags of the collector's reference pass; it never writes back.
constexpr int32_t kCollectorTransferFlags = 0x2002000;

// One object of the instance-ID table: the class ID in the low 29 bits, then "marked" and
// "persistent".
struct CollectorEntry
{
    static constexpr uint32_t kClassIdMask = (1u << 29) - 1;
    static constexpr uint32_t kMarkedBit = 1u << 29;
    static constexpr uint32_t kPersistentBit = 1u << 30;

    Object* object;
    uint32_t bits;

    int32_t ClassId() const { return static_cast<int32_t>(bits & kClassIdMask); }
    bool IsMarked() const { return (bits & kMarkedBit) != 0; }
    bool IsPersistent() const { return (bits & kPersistentBit) != 0; }
    void Mark() { bits |= kMarkedBit; }
};

class AssetCollector;

// Marks each reference the reference pass visits; the visited data is never changed.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(AssetCollector& collector) : m_Collector(collector) {}
    int32_t GenerateInstanceID(int32_t instanceId, int32_t metaFlags) override;

private:
    AssetCollector& m_Collector;
};

double ElapsedMilliseconds(uint64_t start, uint64_t end)
{
    // Narrowed to single precision before scaling, as the report has always shown it.
    const float seconds = static_cast<float>(static_cast<double>(end - start) * 1e-9);
    return static_cast<double>(seconds * 1000.0f);
}

class AssetCollector
{
public:
    AssetCollector() : m_Functor(*this), m_Transfer(kCollectorTransferFlags, false)
    {
        m_Transfer.SetGenerateIDFunctor(&m_Functor);
    }

    void FindLiveObjects();
    void CreateObjectMapping();
    void MarkObjects();
    // The IDs of the unmarked entries, and separately those of exactly MonoBehaviour.
    void CollectUnmarked(std::vector<int32_t>& unmarked, std::vector<int32_t>& behaviours) const;

    void MarkInstanceID(int32_t instanceId);
    void MarkObject(Object* object)
    {
        if (object != nullptr)
            MarkInstanceID(object->GetInstanceID());
    }

private:
    void MarkAndPush(size_t index);
    int32_t FindEntry(int32_t instanceId) const;
    void Traverse(const CollectorEntry& entry);
    void TraverseBehaviour(MonoBehaviour& behaviour);
    void DrainWorkStack();
    static void OnLiveScriptObjects(zrt::Object** objects, int32_t count, void* userData);

    std::vector<CollectorEntry> m_Entries;
    std::vector<int32_t> m_DirectTable;
    std::unordered_map<int32_t, int32_t> m_HashTable;
    std::vector<uint32_t> m_WorkStack;
    GenericSlowGarbageCollector m_Functor;
    RemapTransfer m_Transfer;
    zrt::LivenessState* m_Liveness = nullptr;
};

int32_t GenericSlowGarbageCollector::GenerateInstanceID(int32_t instanceId, int32_t /*metaFlags*/)
{
    m_Collector.MarkInstanceID(instanceId);
    return instanceId;
}

void AssetCollector::FindLiveObjects()
{
    std::vector<Object*> objects;
    FindObjectsOfClassId(ClassID(Object), &objects, false);
    m_Entries.reserve(objects.size());
    for (Object* object : objects)
    {
        const uint32_t persistent = object->IsPersistent() ? CollectorEntry::kPersistentBit : 0u;
        m_Entries.push_back(
            {object, (static_cast<uint32_t>(object->GetCachedClassID()) & CollectorEntry::kClassIdMask) |
                         persistent});
    }

    size_t i = 0;
    while (i < m_Entries.size())
    {
        const CollectorEntry& entry = m_Entries[i];
        const int32_t classId = entry.ClassId();
        Object* object = entry.object;
        const bool scene = !entry.IsPersistent();
        if (scene && (classId == ClassID(GameObject) || classId == ClassID(Transform)))
        {
            // Scene game objects and transforms are neither candidates nor followed.
            m_Entries[i] = m_Entries.back();
            m_Entries.pop_back();
            continue;
        }
        // Scene components (a script behaviour only on a game object: without one it is a
        // scriptable object, an asset like any other), bundles and DontSave objects.
        const bool root = (scene && classId == ClassID(MonoBehaviour) &&
                           static_cast<MonoBehaviour*>(object)->GetGameObjectPtr() != nullptr) ||
                          (scene && classId != ClassID(MonoBehaviour) &&
                           object->IsDerivedFromClassID(ClassID(Component))) ||
                          classId == ClassID(AssetBundle) || (object->GetHideFlags() & kDontSave) != 0;
        if (root)
        {
            m_Entries[i].Mark();
            if (!IsNeverTraversedByAssetCollector(classId))
                m_WorkStack.push_back(static_cast<uint32_t>(i));
        }
        ++i;
    }
}

void AssetCollector::CreateObjectMapping()
{
    int32_t largest = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].IsMarked())
            continue;
        const int32_t id = m_Entries[i].object->GetInstanceID();
        if (id <= 0)
            m_HashTable.emplace(id, static_cast<int32_t>(i));
        else if (id > largest)
            largest = id;
    }
    const bool direct = largest < kDirectTableLimit;
    if (direct)
        m_DirectTable.assign(static_cast<size_t>(largest) + 1, -1);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const int32_t id = m_Entries[i].object->GetInstanceID();
        if (m_Entries[i].IsMarked() || id <= 0)
            continue;
        if (direct)
            m_DirectTable[static_cast<size_t>(id)] = static_cast<int32_t>(i);
        else
            m_HashTable.emplace(id, static_cast<int32_t>(i));
    }
}

int32_t AssetCollector::FindEntry(int32_t instanceId) const
{
    if (instanceId > 0 && !m_DirectTable.empty())
        return static_cast<size_t>(instanceId) < m_DirectTable.size()
                   ? m_DirectTable[static_cast<size_t>(instanceId)]
                   : -1;
    const auto found = m_HashTable.find(instanceId);
    return found != m_HashTable.end() ? found->second : -1;
}

void AssetCollector::MarkInstanceID(int32_t instanceId)
{
    if (instanceId == 0)
        return;
    // Not found: a root, a scene game object or transform, or an object newer than the pass.
    const int32_t index = FindEntry(instanceId);
    if (index >= 0)
        MarkAndPush(static_cast<size_t>(index));
}

void AssetCollector::MarkAndPush(size_t index)
{
    CollectorEntry& entry = m_Entries[index];
    if (entry.IsMarked())
        return;
    entry.Mark();
    if (!IsNeverTraversedByAssetCollector(entry.ClassId()))
        m_WorkStack.push_back(static_cast<uint32_t>(index));
}

void AssetCollector::OnLiveScriptObjects(zrt::Object** objects, int32_t count, void* userData)
{
    auto* collector = static_cast<AssetCollector*>(userData);
    for (int32_t i = 0; i < count; ++i)
        collector->MarkInstanceID(GetInstanceIDFromScriptingWrapper(objects[i]));
}

void AssetCollector::TraverseBehaviour(MonoBehaviour& behaviour)
{
    MarkObject(behaviour.GetGameObjectPtr());
    MarkInstanceID(behaviour.GetScriptInstanceID());
    if (m_Liveness == nullptr)
        return;
    LivenessFromRoot(behaviour.GetInstance(), m_Liveness);
    behaviour.ForEachCoroutineEnumerator([this](zrt::Object* enumerator)
                                         { LivenessFromRoot(enumerator, m_Liveness); });
}

void AssetCollector::Traverse(const CollectorEntry& entry)
{
    Object* object = entry.object;
    switch (entry.ClassId())
    {
    case ClassID(GameObject):
    {
        // Only persistent game objects get here; their components may be read from the file.
        auto* gameObject = static_cast<Zemra::GameObject*>(object);
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            MarkObject(gameObject->GetComponentAtIndex(i));
        break;
    }
    case ClassID(Transform):
    {
        auto* transform = static_cast<Zemra::Transform*>(object);
        MarkObject(transform->GetGameObjectPtr());
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            MarkObject(transform->GetChild(i));
        MarkObject(transform->GetParent());
        break;
    }
    case ClassID(MonoBehaviour):
        TraverseBehaviour(*static_cast<MonoBehaviour*>(object));
        break;
    default:
        object->TransferRemap(m_Transfer);
        break;
    }
}

void AssetCollector::DrainWorkStack()
{
    while (!m_WorkStack.empty())
    {
        const uint32_t index = m_WorkStack.back();
        m_WorkStack.pop_back();
        // Copied: a traversal may load objects, but never grows the entry list.
        const CollectorEntry entry = m_Entries[index];
        Traverse(entry);
    }
}

void AssetCollector::MarkObjects()
{
    for (int32_t slot = 0; slot < ManagerContext_Count; ++slot)
        MarkObject(GetGameManager(slot));

    MonoManager* mono = GetMonoManagerPtr();
    ScriptingClassPtr rootClass =
        mono != nullptr && mono->GetClassIDTableSize() > 0 ? mono->GetScriptingClassForClassID(0) : nullptr;
    if (rootClass == nullptr)
    {
        DrainWorkStack();
        return;
    }
    const int32_t capacity = static_cast<int32_t>(m_Entries.size() * 2);
    bool fromStatics = true;
    do
    {
        // The walk reports what it found last only when it ends: anything marked then is
        // followed by one more round, so an object kept only by script code keeps what it
        // references too.
        m_Liveness = LivenessBegin(rootClass, capacity, &OnLiveScriptObjects, this);
        if (fromStatics)
            LivenessFromStatics(m_Liveness);
        fromStatics = false;
        DrainWorkStack();
        zrt::LivenessState* ending = m_Liveness;
        m_Liveness = nullptr;
        LivenessEnd(ending);
    } while (!m_WorkStack.empty());
}

void AssetCollector::CollectUnmarked(std::vector<int32_t>& unmarked, std::vector<int32_t>& behaviours) const
{
    for (const CollectorEntry& entry : m_Entries)
    {
        if (entry.IsMarked())
            continue;
        unmarked.push_back(entry.object->GetInstanceID());
        if (entry.ClassId() == ClassID(MonoBehaviour))
            behaviours.push_back(entry.object->GetInstanceID());
    }
}
} // namespace

bool IsNeverTraversedByAssetCollector(int32_t classId)
{
    switch (classId)
    {
    case ClassID(Texture):
    case ClassID(Texture2D):
    case ClassID(Mesh):
    case ClassID(TagManager):
    case ClassID(RenderTexture):
    case ClassID(Cubemap):
    case ClassID(ScriptMapper):
    case ClassID(MonoScript):
    case ClassID(Texture3D):
    case ClassID(AssetBundle):
    case ClassID(ResourceManager):
    case ClassID(NetworkManager):
    case ClassID(PreloadData):
    case ClassID(WebCamTexture):
    case ClassID(SparseTexture):
        return true;
    default:
        return false;
    }
}

void UnloadUnusedAssetsNow()
{
    const uint64_t start = GetMonotonicNanoseconds();
    const size_t startCount = GetInstanceIdTableSize();
    std::vector<int32_t> unmarked;
    std::vector<int32_t> behaviours;
    uint64_t findTime = 0;
    uint64_t mappingTime = 0;
    uint64_t markTime = 0;
    uint64_t deleteTime = 0;
    {
        AssetCollector collector;
        const uint64_t findStart = GetMonotonicNanoseconds();
        collector.FindLiveObjects();
        const uint64_t mappingStart = GetMonotonicNanoseconds();
        findTime = mappingStart - findStart;
        collector.CreateObjectMapping();
        const uint64_t markStart = GetMonotonicNanoseconds();
        mappingTime = markStart - mappingStart;
        collector.MarkObjects();
        markTime = GetMonotonicNanoseconds() - markStart;
        if (GetInstanceIdTableSize() != startCount)
            ErrorString(
                "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks "
                "or crashes.");
        const uint64_t deleteStart = GetMonotonicNanoseconds();
        collector.CollectUnmarked(unmarked, behaviours);
        for (int32_t id : behaviours)
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(FindObjectThreadSafe(id)))
                (void)behaviour->WillUnloadScriptableObject();
        GarbageCollector::DestroyObjectIDList(unmarked);
        deleteTime = GetMonotonicNanoseconds() - deleteStart;
    }
    const size_t afterCount = GetInstanceIdTableSize();
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->UnloadUnusedStreams();
    const uint64_t end = GetMonotonicNanoseconds();

    PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                 static_cast<int>(static_cast<int64_t>(startCount) - static_cast<int64_t>(afterCount)),
                 static_cast<int>(GetInstanceIdTableSize()));
    PrintConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                 "DeleteObjects: %f ms)\n\n",
                 ElapsedMilliseconds(start, end), ElapsedMilliseconds(0, findTime),
                 ElapsedMilliseconds(0, mappingTime), ElapsedMilliseconds(0, markTime),
                 ElapsedMilliseconds(0, deleteTime));
}
