#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/InstanceIdTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "base/Utilities/FrameHooks.h"
#include "testing/object-model/ObjectModelFixture.h"

#include "testing/object-model/InstanceIdCounter.h"
#include <algorithm>
#include <thread>

namespace
{
// Answers file IDs by creating a Texture2D under that ID, and counts what it was asked.
class FakePersistentManager : public PersistentManagerInterface
{
public:
    Object* ReadObject(int32_t instanceId) override
    {
        ++reads;
        return Produce(instanceId);
    }
    Object* LoadObject(int32_t instanceId) override
    {
        ++loads;
        return Produce(instanceId);
    }
    bool IsObjectAvailable(int32_t instanceId) override { return instanceId == fileId; }
    void DetachObject(int32_t instanceId, int32_t mode) override
    {
        detached.push_back(instanceId);
        detachMode = mode;
    }
    void InstanceIdToSerializedId(int32_t instanceId, SerializedObjectIdentifier& out) override
    {
        out.fileID = 1;
        out.pathID = instanceId / 2;
    }
    void SerializedIdToInstanceId(const SerializedObjectIdentifier& in, int32_t& out) override
    {
        out = in.pathID * 2;
    }

    Object* Produce(int32_t instanceId)
    {
        if (instanceId != fileId)
            return nullptr;
        produced = CreateObjectByClassId(ClassID(Texture2D), instanceId, kMemBaseObject, CreateDefault);
        return produced;
    }

    int32_t fileId = 2000;
    int reads = 0;
    int loads = 0;
    std::vector<int32_t> detached;
    int32_t detachMode = -1;
    Object* produced = nullptr;
};

class ObjectTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        SetPersistentManagerInterface(&m_Manager);
    }
    void TearDown() override
    {
        SetPersistentManagerInterface(nullptr);
        if (m_Manager.produced != nullptr)
            DeleteObject(m_Manager.produced);
        ObjectModelTest::TearDown();
    }
    FakePersistentManager m_Manager;
};
} // namespace

TEST_F(ObjectTest, RunTimeIdsCountDownFromMinusTwelve)
{
    EXPECT_EQ(GetInstanceIdTableBucketCount(), 131072u);
    Object* a = Create(ClassID(EditorExtension));
    Object* b = Create(ClassID(EditorExtension));
    EXPECT_EQ(a->GetInstanceID(), -12);
    EXPECT_EQ(b->GetInstanceID(), -14);
    EXPECT_EQ(GetInstanceIdCounter(), -14);
    EXPECT_EQ(FindObjectNoLock(-12), a);
    EXPECT_EQ(a->GetCachedClassID(), ClassID(EditorExtension));
    EXPECT_STREQ(a->GetClassName(), "EditorExtension");
}

TEST_F(ObjectTest, StartingAndStoppingTwiceLeavesNothingBehind)
{
    const size_t tableSizeAtStart = GetInstanceIdTableSize();
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        EXPECT_EQ(GetInstanceIdCounter(), -10);
        EXPECT_EQ(GetDisallowImmediateDestroy(), 0);
        EXPECT_EQ(GetInstanceIdTableSize(), tableSizeAtStart);
        EXPECT_EQ(StringToClassId("EditorExtension"), ClassID(EditorExtension));
        // What a run leaves in the model: IDs counted down, a delay, a persistent manager.
        Object* object = Create(ClassID(EditorExtension));
        EXPECT_EQ(object->GetInstanceID(), -12);
        Delete(object);
        SetDisallowImmediateDestroy(1);
        SetPersistentManagerInterface(&m_Manager);

        StartupDriver::Shutdown();
        EXPECT_FALSE(InstanceIdTableExists());
        EXPECT_EQ(GetPersistentManagerInterface(), nullptr);
        EXPECT_EQ(StringToClassId("EditorExtension"), -1);
        RegisterObjectModelStartup();
        ProvideAreas();
        ASSERT_TRUE(StartupDriver::Run(TopLevel()));
        EXPECT_EQ(GetPersistentManagerInterface(), nullptr);
    }
}

TEST_F(ObjectTest, ResetCounterForLoadingOnlyMovesAnEarlyCounter)
{
    SetRunTimeInstanceIdCounter(-500);
    ResetInstanceIdCounterForLoading();
    EXPECT_EQ(Create(ClassID(EditorExtension))->GetInstanceID(), -10002);
    SetRunTimeInstanceIdCounter(-20000);
    ResetInstanceIdCounterForLoading();
    EXPECT_EQ(GetInstanceIdCounter(), -20000);
    SetRunTimeInstanceIdCounter(-9999);
    ResetInstanceIdCounterForLoading();
    EXPECT_EQ(GetInstanceIdCounter(), -10000);
}

TEST_F(ObjectTest, HeaderBitsStayInTheirFields)
{
    Object* object = Create(ClassID(Texture2D), 0, CreateDefault);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetMemoryLabel(), kMemBaseObject);
    // The heap that served the object keeps a header in front of its block.
    EXPECT_TRUE(object->HasAllocationHeader());
    object->SetHideFlags(0xFF);
    EXPECT_EQ(object->GetHideFlags(), 0xFu);
    object->SetPersistent(true);
    object->SetScratchMark(true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_TRUE(object->GetScratchMark());
    EXPECT_EQ(object->GetCachedClassID(), ClassID(Texture2D));
    EXPECT_EQ(object->GetMemoryLabel(), kMemBaseObject);
    object->SetHideFlags(kDontSave);
    object->SetPersistent(false);
    object->SetScratchMark(false);
    EXPECT_EQ(object->GetHideFlags(), static_cast<uint32_t>(kDontSave));
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(object->GetCachedClassID(), ClassID(Texture2D));
}

// Only a block known to come from its label's own allocator skips the owner look-up
// when the object goes; here the process-wide manager is not started, so no block does.
TEST_F(ObjectTest, ObjectsOfAnInactiveManagerTakeTheOrdinaryRelease)
{
    ASSERT_FALSE(GetMemoryManager().IsActive());
    Object* object = Create(ClassID(Texture2D));
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->IsAllocatedByLabelAllocator());
}

TEST_F(ObjectTest, PPtrResolvesLiveObjectsAndLoadsOnlyPositiveIds)
{
    Object* live = Create(ClassID(EditorExtension));
    EXPECT_EQ(static_cast<Object*>(PPtr<Object>(live->GetInstanceID())), live);

    EXPECT_EQ(static_cast<Object*>(PPtr<Object>(0)), nullptr);
    EXPECT_EQ(static_cast<Object*>(PPtr<Object>(-400)), nullptr);
    EXPECT_EQ(m_Manager.reads, 0); // neither ID 0 nor a dead run-time ID reaches the manager

    Object* loaded = PPtr<Object>(m_Manager.fileId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(m_Manager.reads, 1);
    EXPECT_EQ(loaded->GetInstanceID(), m_Manager.fileId);
    EXPECT_EQ(static_cast<Object*>(PPtr<Object>(m_Manager.fileId)), loaded);
    EXPECT_EQ(m_Manager.reads, 1); // now in memory

    EXPECT_EQ(static_cast<Object*>(PPtr<Object>(2002)), nullptr); // no file holds it
    EXPECT_TRUE(IsObjectAvailable(live->GetInstanceID()));
    EXPECT_FALSE(IsObjectAvailable(2002));
}

TEST_F(ObjectTest, OffMainThreadLookupsLoadThroughTheManagersOwnPath)
{
    Object* found = nullptr;
    std::thread([&] { found = FindOrLoadObjectThreadSafe(m_Manager.fileId); }).join();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(m_Manager.loads, 1);
    EXPECT_EQ(m_Manager.reads, 0);
}

TEST_F(ObjectTest, LazyPointerResolvesTaggedIdOnceAndKeepsTheAddress)
{
    Object* target = Create(ClassID(EditorExtension));
    LazyObjectPtr<Object> field;
    field.SetInstanceID(target->GetInstanceID());
    EXPECT_TRUE(field.HoldsInstanceID());
    EXPECT_EQ(field.GetInstanceID(), target->GetInstanceID());
    EXPECT_EQ(field.Get(), target);
    EXPECT_FALSE(field.HoldsInstanceID());
    LazyObjectPtr<Object> empty;
    EXPECT_EQ(empty.Get(), nullptr);
    empty.SetInstanceID(0);
    EXPECT_EQ(empty.Get(), nullptr);
}

namespace
{
std::vector<std::pair<int, int32_t>> gEvents;

void RecordEvent(void* userData, Object*, int32_t code)
{
    gEvents.emplace_back(static_cast<int>(reinterpret_cast<intptr_t>(userData)), code);
}

void RemovesItself(void* userData, Object* sender, int32_t code)
{
    RecordEvent(userData, sender, code);
    sender->RemoveEvent(&RemovesItself, userData);
}

// Removes the entries of user data 2 and 1 (a sibling that watches the same object going away).
void RemovesOthers(void* userData, Object* sender, int32_t code)
{
    RecordEvent(userData, sender, code);
    sender->RemoveEvent(&RecordEvent, reinterpret_cast<void*>(2));
    sender->RemoveEvent(&RecordEvent, reinterpret_cast<void*>(1));
}

// Walks the list again from inside the walk, then removes the outer walk's next entry (2).
void WalksAgainThenRemovesNext(void* userData, Object* sender, int32_t code)
{
    RecordEvent(userData, sender, code);
    if (code != kBecameVisibleEvent)
        return;
    sender->InvokeEvent(kBecameInvisibleEvent);
    sender->RemoveEvent(&RecordEvent, reinterpret_cast<void*>(2));
}
} // namespace

TEST_F(ObjectTest, EventListRunsNewestFirstAndToleratesSelfRemoval)
{
    gEvents.clear();
    Object* object = Create(ClassID(EditorExtension));
    object->AddEvent(&RecordEvent, reinterpret_cast<void*>(1));
    object->AddEvent(&RemovesItself, reinterpret_cast<void*>(2));
    object->AddEvent(&RecordEvent, reinterpret_cast<void*>(3));
    object->RemoveEvent(&RecordEvent, reinterpret_cast<void*>(9)); // not listed: no change
    object->InvokeEvent(kBecameVisibleEvent);
    EXPECT_EQ(gEvents, (std::vector<std::pair<int, int32_t>>{{3, 0}, {2, 0}, {1, 0}}));
    EXPECT_FALSE(object->HasEvent(&RemovesItself, reinterpret_cast<void*>(2)));
    EXPECT_TRUE(object->HasEvent(&RecordEvent, reinterpret_cast<void*>(1)));

    gEvents.clear();
    const int32_t id = object->GetInstanceID();
    Delete(object);
    EXPECT_EQ(gEvents,
              (std::vector<std::pair<int, int32_t>>{{3, kWillDestroyEvent}, {1, kWillDestroyEvent}}));
    EXPECT_EQ(FindObjectNoLock(id), nullptr);
}

TEST_F(ObjectTest, EventListWalkSkipsEntriesItsCallbacksRemove)
{
    struct Case
    {
        ObjectEventCallback remover;
        std::vector<std::pair<int, int32_t>> expected;
    };
    const Case cases[] = {
        // The removed successors are not called (their pool slots are free).
        {&RemovesOthers, {{3, kBecameVisibleEvent}}},
        // The inner walk runs over all three; the outer one then skips the removed entry 2.
        {&WalksAgainThenRemovesNext,
         {{3, kBecameVisibleEvent},
          {3, kBecameInvisibleEvent},
          {2, kBecameInvisibleEvent},
          {1, kBecameInvisibleEvent},
          {1, kBecameVisibleEvent}}},
    };
    for (const Case& test : cases)
    {
        gEvents.clear();
        Object* object = Create(ClassID(EditorExtension));
        object->AddEvent(&RecordEvent, reinterpret_cast<void*>(1));
        object->AddEvent(&RecordEvent, reinterpret_cast<void*>(2));
        object->AddEvent(test.remover, reinterpret_cast<void*>(3));
        object->InvokeEvent(kBecameVisibleEvent);
        EXPECT_EQ(gEvents, test.expected);
        EXPECT_FALSE(object->HasEvent(&RecordEvent, reinterpret_cast<void*>(2)));
        EXPECT_TRUE(object->HasEvent(test.remover, reinterpret_cast<void*>(3)));
        Delete(object);
    }
}

TEST_F(ObjectTest, DeletingAPersistentObjectDetachesItFirst)
{
    Object* object = Create(ClassID(EditorExtension));
    object->SetPersistent(true);
    const int32_t id = object->GetInstanceID();
    Delete(object);
    EXPECT_EQ(m_Manager.detached, std::vector<int32_t>{id});
    EXPECT_EQ(m_Manager.detachMode, 1);
    DeleteObject(nullptr);
}

TEST_F(ObjectTest, DuplicateIdKeepsTheFirstObjectThroughTheSecondsCleanup)
{
    Object* first = Create(ClassID(EditorExtension), 100);
    Object* second = Create(ClassID(EditorExtension), 100);
    EXPECT_EQ(FindObjectNoLock(100), first);
    Delete(second);
    EXPECT_EQ(FindObjectNoLock(100), first);
    Delete(first);
    EXPECT_EQ(FindObjectNoLock(100), nullptr);
}

TEST_F(ObjectTest, FindObjectsOfClassIdSortsByInstanceId)
{
    Object* transform = Create(ClassID(Transform));
    Object* component = Create(ClassID(Component));
    Object* fileComponent = Create(ClassID(MeshFilter), 40);
    Create(ClassID(EditorExtension));
    std::vector<Object*> found;
    EXPECT_EQ(FindObjectsOfClassId(ClassID(Component), &found, true), 3);
    EXPECT_EQ(found, (std::vector<Object*>{component, transform, fileComponent}));
    std::vector<int32_t> ids;
    EXPECT_EQ(FindObjectIdsOfClassId(ClassID(Transform), &ids, true), 1);
    EXPECT_EQ(ids, std::vector<int32_t>{transform->GetInstanceID()});
    EXPECT_EQ(FindObjectsOfClassId(ClassID(Object), nullptr, false), 4);

    int32_t toClear[] = {40, 41, component->GetInstanceID()};
    ClearAlreadyLoadedIds(toClear, 3);
    EXPECT_EQ(toClear[0], 0);
    EXPECT_EQ(toClear[1], 41);
    EXPECT_EQ(toClear[2], 0);
}

namespace
{
// A script wrapper as the scripting layer lays it out: instance ID and cached pointer.
struct FakeWrapper
{
    int32_t instanceId;
    void* cachedPtr;
};
int gLiveHandles = 0;
const ScriptingObjectBindings kFakeBindings = {
    [](ScriptingObjectPtr, bool) -> uint32_t { return static_cast<uint32_t>(++gLiveHandles); },
    [](uint32_t) { --gLiveHandles; },
    [](ScriptingObjectPtr w) -> void* { return static_cast<FakeWrapper*>(w)->cachedPtr; },
    [](ScriptingObjectPtr w, void* p) { static_cast<FakeWrapper*>(w)->cachedPtr = p; },
    [](ScriptingObjectPtr w) -> int32_t
    { return w != nullptr ? static_cast<FakeWrapper*>(w)->instanceId : 0; },
};

FakeWrapper WrapperOf(Object* object)
{
    return FakeWrapper{object->GetInstanceID(), object};
}
} // namespace

TEST_F(ObjectTest, ScriptSideComparisonTreatsDestroyedObjectsAsNull)
{
    SetScriptingObjectBindings(&kFakeBindings);
    gLiveHandles = 0;
    Object* object = Create(ClassID(EditorExtension));
    FakeWrapper a = WrapperOf(object);
    FakeWrapper b = WrapperOf(object);
    object->BindScriptingObject(&a);
    EXPECT_EQ(gLiveHandles, 1);
    EXPECT_TRUE(CompareBaseObjects(&a, &b));
    EXPECT_FALSE(CompareBaseObjects(&a, nullptr));

    Delete(object); // the destructor unbinds: the wrapper no longer reaches the object
    EXPECT_EQ(gLiveHandles, 0);
    EXPECT_EQ(a.cachedPtr, nullptr);
    b.cachedPtr = nullptr;
    EXPECT_FALSE(IsScriptingObjectAlive(&a));
    EXPECT_TRUE(CompareBaseObjects(nullptr, &a));
    EXPECT_TRUE(CompareBaseObjects(&a, &b));

    // A wrapper without a cached pointer whose object is still live counts as alive,
    // except for script behaviours.
    Object* other = Create(ClassID(EditorExtension));
    FakeWrapper byId{other->GetInstanceID(), nullptr};
    EXPECT_TRUE(IsScriptingObjectAlive(&byId));
    Object* behaviour = Create(ClassID(MonoBehaviour));
    FakeWrapper behaviourById{behaviour->GetInstanceID(), nullptr};
    EXPECT_FALSE(IsScriptingObjectAlive(&behaviourById));
    SetScriptingObjectBindings(nullptr);
}

TEST_F(ObjectTest, SerializedIdsGoThroughThePersistentManager)
{
    SerializedObjectIdentifier id;
    InstanceIdToSerializedId(84, id);
    EXPECT_EQ(id.fileID, 1);
    EXPECT_EQ(id.pathID, 42);
    int32_t back = 0;
    SerializedIdToInstanceId(id, back);
    EXPECT_EQ(back, 84);
    EXPECT_EQ(JenkinsIntegerHash(0), 0x6b4ed927u);
    EXPECT_EQ(JenkinsIntegerHash(1), 0xb48681b6u);
    EXPECT_EQ(JenkinsIntegerHash(static_cast<uint32_t>(-12)), 0x8a5e3b9bu);
}

namespace
{
// The look-ups a deleted object must be gone from at once, each answering whether it finds
// the object under its ID.
struct ObjectLookUp
{
    const char* name;
    bool (*finds)(int32_t id, const Object* object);
};

bool ListsObject(const std::vector<Object*>& objects, const Object* object)
{
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

const ObjectLookUp kObjectLookUps[] = {
    {"FindObjectNoLock", [](int32_t id, const Object*) { return FindObjectNoLock(id) != nullptr; }},
    {"FindObjectThreadSafe", [](int32_t id, const Object*) { return FindObjectThreadSafe(id) != nullptr; }},
    {"FindOrLoadObjectThreadSafe off the main thread",
     [](int32_t id, const Object*)
     {
         Object* found = nullptr;
         std::thread([&] { found = FindOrLoadObjectThreadSafe(id); }).join();
         return found != nullptr;
     }},
    {"PPtr", [](int32_t id, const Object*) { return static_cast<Object*>(PPtr<Object>(id)) != nullptr; }},
    {"IsObjectAvailable", [](int32_t id, const Object*) { return IsObjectAvailable(id); }},
    {"ClearAlreadyLoadedIds",
     [](int32_t id, const Object*)
     {
         int32_t ids[] = {id};
         ClearAlreadyLoadedIds(ids, 1);
         return ids[0] == 0;
     }},
    {"FindObjectsOfClassId",
     [](int32_t, const Object* object)
     {
         std::vector<Object*> found;
         FindObjectsOfClassId(ClassID(EditorExtension), &found, false);
         return ListsObject(found, object);
     }},
    {"FindObjectIdsOfClassId",
     [](int32_t id, const Object*)
     {
         std::vector<int32_t> ids;
         FindObjectIdsOfClassId(ClassID(Object), &ids, true);
         return std::find(ids.begin(), ids.end(), id) != ids.end();
     }},
    {"FindObjectsOfType",
     [](int32_t, const Object* object)
     {
         const std::vector<EditorExtension*> found = FindObjectsOfType<EditorExtension>();
         return std::find(found.begin(), found.end(), object) != found.end();
     }},
};
} // namespace

TEST_F(ObjectTest, ADeletedObjectIsGoneForEveryLookUpAtOnce)
{
    // Deleting a few objects, as many as the table defers, one more, and many more: each
    // look-up misses every deleted object and finds every live one, and the counts agree.
    constexpr int kObjects = 40;
    for (const ObjectLookUp& lookUp : kObjectLookUps)
    {
        for (int deletes : {1, 8, 9, 30})
        {
            const size_t entriesBefore = GetInstanceIdTableSize();
            std::vector<Object*> objects;
            std::vector<int32_t> ids;
            for (int i = 0; i < kObjects; ++i)
            {
                objects.push_back(Create(ClassID(EditorExtension)));
                ids.push_back(objects.back()->GetInstanceID());
            }
            for (int i = 0; i < deletes; ++i)
                Delete(objects[i]);
            EXPECT_EQ(GetInstanceIdTableSize(), entriesBefore + kObjects - deletes)
                << lookUp.name << " " << deletes;
            for (int i = kObjects - 1; i >= 0; --i)
                EXPECT_EQ(lookUp.finds(ids[i], objects[i]), i >= deletes)
                    << lookUp.name << ", " << deletes << " deleted, object " << i;
            EXPECT_EQ(FindObjectsOfClassId(ClassID(EditorExtension), nullptr, false), kObjects - deletes);
            for (int i = deletes; i < kObjects; ++i)
                Delete(objects[i]);
        }
    }
    EXPECT_EQ(m_Manager.reads, 0); // no dead run-time ID reaches the persistent manager
    EXPECT_EQ(m_Manager.loads, 0);
}

TEST_F(ObjectTest, AFileObjectDeletedAndReadAgainIsFoundUnderItsId)
{
    Object* first = PPtr<Object>(m_Manager.fileId);
    ASSERT_NE(first, nullptr);
    first->SetPersistent(true);
    m_Manager.produced = nullptr;
    DeleteObject(first);
    EXPECT_EQ(FindObjectNoLock(m_Manager.fileId), nullptr);
    EXPECT_EQ(m_Manager.detached, std::vector<int32_t>{m_Manager.fileId});

    // Read again under the same ID (and most likely at the same address).
    Object* again = PPtr<Object>(m_Manager.fileId);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(m_Manager.reads, 2);
    EXPECT_EQ(FindObjectNoLock(m_Manager.fileId), again);
    EXPECT_EQ(GetPendingInstanceIdEraseCount(), 0u);
    FlushPendingInstanceIdErases();
    EXPECT_EQ(FindObjectNoLock(m_Manager.fileId), again);
    EXPECT_EQ(static_cast<Object*>(PPtr<Object>(m_Manager.fileId)), again);
    EXPECT_EQ(m_Manager.reads, 2);
}

TEST_F(ObjectTest, DeletedObjectsGiveTheirMemoryBackAtOnceAndTheirTableEntriesByTheFrameEnd)
{
    MemoryManager& memory = GetMemoryManager();
    const size_t before = memory.GetAllocatedMemorySize();
    const size_t entries = GetInstanceIdTableSize();
    const size_t buckets = GetInstanceIdTableBucketCount();
    std::vector<Object*> objects;
    for (int i = 0; i < 100; ++i)
        objects.push_back(CreateObjectByClassId(ClassID(EditorExtension), 0, kMemBaseObject, CreateDefault));
    EXPECT_GT(memory.GetAllocatedMemorySize(), before);
    for (Object* object : objects)
        DeleteObject(object);
    EXPECT_EQ(memory.GetAllocatedMemorySize(), before);
    EXPECT_EQ(GetInstanceIdTableSize(), entries);
    EXPECT_GT(GetPendingInstanceIdEraseCount(), 0u);
    EXPECT_LE(GetPendingInstanceIdEraseCount(), InstanceIdTable::kPendingErases);
    FrameHooks::RunStage(FrameStage::PostRender);
    EXPECT_EQ(GetPendingInstanceIdEraseCount(), 0u);
    EXPECT_EQ(GetInstanceIdTableBucketCount(), buckets);

    // Erases still noted at shutdown leave nothing behind: the stopped model holds what a
    // model stopped with none noted holds.
    // (Objects of the run of IDs the last creation wrote leave the table at once: three
    // older ones are deleted.)
    objects.clear();
    for (int i = 0; i < 11; ++i)
        objects.push_back(CreateObjectByClassId(ClassID(EditorExtension), 0, kMemBaseObject, CreateDefault));
    for (int i = 3; i < 11; ++i)
        DeleteObject(objects[i]);
    FlushPendingInstanceIdErases();
    for (int i = 0; i < 3; ++i)
        DeleteObject(objects[i]);
    ASSERT_EQ(GetPendingInstanceIdEraseCount(), 3u);
    const auto restart = [this]
    {
        StartupDriver::Shutdown();
        const size_t stopped = GetMemoryManager().GetAllocatedMemorySize();
        RegisterObjectModelStartup();
        EXPECT_TRUE(StartupDriver::Run(TopLevel()));
        return stopped;
    };
    const size_t stoppedWithNoted = restart();
    const size_t stoppedWithout = restart();
    EXPECT_EQ(stoppedWithNoted, stoppedWithout);
    EXPECT_EQ(GetPendingInstanceIdEraseCount(), 0u);
}
