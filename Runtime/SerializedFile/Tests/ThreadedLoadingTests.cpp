// Threaded loading and integration, the awake-after-load queue, and a multi-file
// fixture loaded the way a level load does it.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/PreloadManager.h"
#include "Runtime/SerializedFile/SerializedFileStartup.h"
#include "Runtime/SerializedFile/SerializedFileState.h"
#include "Runtime/SerializedFile/Tests/SerializedFileTestClasses.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/StateStepRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
// Runs a function on the loading thread and waits for it.
void RunOnPreloadThread(const std::function<void()>& work,
                        const std::function<void()>& whileWaiting = nullptr)
{
    Thread thread;
    thread.SetName(kPreloadThreadName);
    std::function<void()> copy = work;
    thread.Run(
        [](void* data) -> void*
        {
            (*static_cast<std::function<void()>*>(data))();
            return nullptr;
        },
        &copy, kPreloadThreadStackSize);
    while (whileWaiting && thread.IsRunning())
    {
        whileWaiting();
        Thread::Sleep(0.001);
    }
    thread.WaitForExit();
}

std::vector<uint8_t> MeshBytes(int32_t a)
{
    return ByteStreamBuilder().I32(a).I32(a + 1).I32(a + 2).Data();
}

class ThreadedLoadingTest : public SerializedFileTest
{
protected:
    void WriteTextures(const std::string& name, std::initializer_list<int32_t> localIds)
    {
        SerializedFileBuilder builder;
        for (int32_t localId : localIds)
            builder.AddObject(localId, ClassID(Texture2D),
                              TextureBytes("t" + std::to_string(localId), localId, 1));
        ASSERT_TRUE(builder.WriteToFile(DataPath(name)));
    }
    std::vector<int32_t> AwokenIds() const
    {
        std::vector<int32_t> ids;
        for (const AwakeRecord& record : AwakeLog())
            ids.push_back(record.instanceId);
        return ids;
    }
};

TEST_F(ThreadedLoadingTest, ALoadedObjectIsActivatedFromItsRecordOnDereference)
{
    WriteTextures("sharedassets0.assets", {1, 2});
    const int32_t id = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 2);
    Object* loaded = nullptr;
    RunOnPreloadThread([&] { loaded = Manager().LoadObject(id); });
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(static_cast<TestTexture*>(loaded)->m_ThreadedAwakes, 1);
    EXPECT_EQ(FindObjectNoLock(id), nullptr); // not registered on the loading thread
    EXPECT_TRUE(Manager().IsThreadLoading(id));
    EXPECT_TRUE(Manager().IsObjectAvailable(id));
    EXPECT_EQ(Manager().FindThreadLoadedObject(id), loaded);

    EXPECT_EQ(PPtrToObject(id), loaded); // taken from the queue, not read again
    EXPECT_EQ(FindObjectNoLock(id), loaded);
    EXPECT_FALSE(Manager().HasThreadLoadedObjects());
    ASSERT_EQ(AwakeLog().size(), 1u);
    EXPECT_EQ(AwakeLog()[0].mode, kDidLoadFromDisk | kDidLoadThreaded);
    EXPECT_TRUE(AwakeLog()[0].onMainThread);
}

TEST_F(ThreadedLoadingTest, IntegrationHonoursTheFlagAndTheBudget)
{
    WriteTextures("sharedassets0.assets", {1, 2, 3});
    int32_t ids[3] = {};
    RunOnPreloadThread(
        [&]
        {
            const int32_t locals[3] = {1, 2, 3};
            EXPECT_TRUE(
                Manager().LoadFileCompletelyThreaded("sharedassets0.assets", locals, ids, 3, false, nullptr));
        });
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[2], 6);
    EXPECT_TRUE(Manager().HasThreadLoadedObjects());

    Manager().IntegrateThreadedObjects(10.0); // integration not allowed: nothing
    EXPECT_TRUE(AwakeLog().empty());
    Manager().SetIntegrationAllowed(true);
    Manager().IntegrateThreadedObjects(0.0); // budget 0: exactly one record
    EXPECT_EQ(AwokenIds(), (std::vector<int32_t>{2}));
    Manager().SetIntegrationAllowed(false);

    Manager().IntegrateAllThreadedObjects();
    EXPECT_EQ(AwokenIds(), (std::vector<int32_t>{2, 4, 6}));
    EXPECT_FALSE(Manager().HasThreadLoadedObjects());
    for (int32_t id : ids)
    {
        ASSERT_NE(FindObjectNoLock(id), nullptr);
        EXPECT_TRUE(FindObjectNoLock(id)->IsPersistent());
    }
}

TEST_F(ThreadedLoadingTest, PreallocatedIdsForALevelFile)
{
    WriteTextures("level1", {1, 5, 9});
    Manager().ReserveBuiltinInstanceIDRange();
    for (int32_t i = 0; i < 20; ++i)
        Manager().GetInstanceIDForPathAndLocalID("mainData", i);
    ASSERT_EQ(Manager().GetHighestInstanceID(), 10040);

    LoadProgress progress;
    float output = 0.0f;
    progress.output = &output;
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    RunOnPreloadThread(
        [&]
        {
            EXPECT_TRUE(
                Manager().LoadFileCompletelyThreaded("level1", nullptr, nullptr, -1, true, &progress));
            Manager().MoveThreadLoadedToQueue(queue);
        });
    EXPECT_EQ(Manager().GetHighestInstanceID(), 10060);
    EXPECT_FLOAT_EQ(output, 1.0f);
    EXPECT_FALSE(Manager().HasThreadLoadedObjects());
    ASSERT_EQ(queue.GetBucketSize(1), 3u);
    queue.RegisterInstanceIDs();
    AwakeQueuedObjectsForLevel(queue);
    EXPECT_EQ(AwokenIds(), (std::vector<int32_t>{10044, 10052, 10060}));
    Object* object = FindObjectNoLock(10052);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<TestTexture*>(object)->m_Width, 5);
    // Preallocated objects are recorded nowhere: not persistent, not readable again.
    EXPECT_FALSE(object->IsPersistent());
    InstanceIDRemapper::Identifier identifier;
    EXPECT_FALSE(Manager().LookupInstanceID(10052, identifier));
    // The next new ID continues past the range.
    EXPECT_EQ(Manager().GetInstanceIDForPathAndLocalID("mainData", 100), 10062);
}

TEST_F(ThreadedLoadingTest, BulkLoadsSkipLoadedAndQueuedIdsAndTickForEach)
{
    WriteTextures("sharedassets0.assets", {1, 2, 3, 4});
    const int32_t loaded = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 1);
    const int32_t queued = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 2);
    const int32_t fresh = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 3);
    const int32_t unknown = 9998; // no file behind it
    ASSERT_NE(PPtrToObject(loaded), nullptr);
    AwakeLog().clear();

    LoadProgress progress;
    float output = 0.0f;
    progress.output = &output;
    progress.total = 5;
    progress.weight = 0.5f;
    RunOnPreloadThread(
        [&]
        {
            Manager().LoadObject(queued);
            const int32_t ids[5] = {loaded, 0, queued, fresh, unknown};
            Manager().LoadObjectsThreaded(ids, 5, &progress);
        });
    EXPECT_FLOAT_EQ(progress.done, 5.0f);
    EXPECT_FLOAT_EQ(output, 0.5f);
    EXPECT_NE(Manager().FindThreadLoadedObject(fresh), nullptr);
    EXPECT_EQ(Manager().FindThreadLoadedObject(loaded), nullptr);
    // The queued object was read once: one record, one threaded awake.
    EXPECT_EQ(static_cast<TestTexture*>(Manager().FindThreadLoadedObject(queued))->m_ThreadedAwakes, 1);
    Manager().IntegrateAllThreadedObjects();
    EXPECT_EQ(AwokenIds(), (std::vector<int32_t>{queued, fresh}));
}

// A file swapped for another can make an object's reference, resolved while it is read, name
// the object itself (or one whose read encloses it): the reference resolves to nothing instead
// of reading the same object again and again until the loading thread's stack runs out, and the
// file is named as damaged.
TEST_F(ThreadedLoadingTest, AReferenceToAnObjectStillBeingReadResolvesToNothing)
{
    SerializedFileBuilder builder;
    builder.AddObject(1, ClassID(Material), MaterialBytes("self", 0, 1, 0, 0, 1));
    builder.AddObject(2, ClassID(Material), MaterialBytes("toSelf", 0, 1, 0, 0, 2));
    builder.AddObject(3, ClassID(Material), MaterialBytes("loopA", 0, 4, 0, 0, 3));
    builder.AddObject(4, ClassID(Material), MaterialBytes("loopB", 0, 3, 0, 0, 4));
    ASSERT_TRUE(builder.WriteToFile(DataPath("sharedassets0.assets")));
    auto id = [&](int32_t local)
    { return Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", local); };
    auto material = [&](int32_t local)
    { return static_cast<TestMaterial*>(Manager().FindThreadLoadedObject(id(local))); };
    MaterialResolvesStrongWhileRead() = true;

    EXPECT_EQ(Manager().FindDataFileDamage("sharedassets0.assets"), "");
    RunOnPreloadThread([&] { (void)Manager().LoadObject(id(2)); });
    EXPECT_EQ(Manager().FindDataFileDamage("sharedassets0.assets"),
              "the data of an object runs past its stored range or holds a value its field cannot hold");
    ASSERT_NE(material(2), nullptr);
    ASSERT_NE(material(1), nullptr);
    EXPECT_EQ(material(2)->m_StrongWhileRead, material(1)); // an object not being read loads
    EXPECT_EQ(material(1)->m_StrongWhileRead, nullptr);

    RunOnPreloadThread(
        [&]
        {
            EXPECT_TRUE(Manager().LoadFileCompletelyThreaded("sharedassets0.assets", nullptr, nullptr, -1,
                                                             false, nullptr));
        });
    MaterialResolvesStrongWhileRead() = false;
    ASSERT_NE(material(3), nullptr);
    ASSERT_NE(material(4), nullptr);
    EXPECT_EQ(material(3)->m_StrongWhileRead, material(4));
    EXPECT_EQ(material(4)->m_StrongWhileRead, nullptr); // 3's read encloses it
    TestMaterial* const loopA = material(3);
    Manager().IntegrateAllThreadedObjects();
    EXPECT_EQ(FindObjectNoLock(id(3)), loopA); // read once, so the one read is the one registered
    for (int32_t local = 1; local <= 4; ++local)
        EXPECT_NE(FindObjectNoLock(id(local)), nullptr) << local;
}

TEST_F(ThreadedLoadingTest, RecordsStillLoadingStallIntegration)
{
    SerializedFileBuilder builder;
    builder.AddObject(1, ClassID(Mesh), MeshBytes(1));
    ASSERT_TRUE(builder.WriteToFile(DataPath("sharedassets0.assets")));
    const int32_t id = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 1);

    MeshReadGate().armed = true;
    Thread thread;
    thread.SetName(kPreloadThreadName);
    thread.Run(
        [](void* data) -> void*
        {
            GetPersistentManager().LoadObject(*static_cast<int32_t*>(data));
            return nullptr;
        },
        const_cast<int32_t*>(&id), kPreloadThreadStackSize);
    MeshReadGate().entered.WaitForSignal();

    {
        LogCapture log;
        Manager().SetIntegrationAllowed(true);
        Manager().IntegrateThreadedObjects(1.0);
        EXPECT_TRUE(log.Contains(LogModeError,
                                 "Stalling Integration because ThreadAwake for object is not completed"));
        EXPECT_EQ(Manager().TakeThreadLoadedObject(id), nullptr);
        EXPECT_TRUE(log.Contains(LogModeError,
                                 "Internal thread activation error. Activating object that has not been "
                                 "fully thread loaded."));
        EXPECT_TRUE(Manager().HasThreadLoadedObjects()); // the queue is left as it was
    }
    MeshReadGate().release.Signal();
    thread.WaitForExit();
    Manager().IntegrateThreadedObjects(1.0);
    EXPECT_FALSE(Manager().HasThreadLoadedObjects());
    ASSERT_NE(FindObjectNoLock(id), nullptr);
    EXPECT_EQ(static_cast<TestMesh*>(FindObjectNoLock(id))->m_C, 3);
}

namespace
{
// Ends the process when a scenario that could deadlock has not finished in time: a hung
// test reports itself instead of blocking the whole run.
class DeadlockWatchdog
{
public:
    DeadlockWatchdog(int seconds, const char* scenario)
        : m_Thread(
              [this, seconds, scenario]
              {
                  std::unique_lock<std::mutex> lock(m_Mutex);
                  if (!m_Done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_Finished; }))
                  {
                      std::fprintf(stderr, "Deadlock: '%s' did not finish within %d s\n", scenario, seconds);
                      std::abort();
                  }
              })
    {
    }
    ~DeadlockWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Finished = true;
        }
        m_Done.notify_all();
        m_Thread.join();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_Finished = false;
    std::thread m_Thread;
};

struct WillDestroyDereference
{
    int32_t target = 0;
    Object* found = nullptr;
};

// Lets the loading thread go on, then dereferences an object of a file that is not read
// yet, which needs the persistent manager's main mutex.
void DereferenceOnWillDestroy(void* userData, Object*, int32_t code)
{
    if (code != kWillDestroyEvent)
        return;
    auto* dereference = static_cast<WillDestroyDereference*>(userData);
    MeshReadGate().release.Signal();
    dereference->found = PPtrToObject(dereference->target);
}
} // namespace

// The loading thread holds the main mutex for a whole level load and then needs the
// object lock; the main thread destroys an object whose will-destroy callback reads an
// object from a file. The callback runs outside the object lock, so both finish.
TEST_F(ThreadedLoadingTest, AWillDestroyCallbackThatReadsAFileDuringABulkLoadFinishes)
{
    SerializedFileBuilder level;
    level.AddObject(1, ClassID(Mesh), MeshBytes(1));
    level.AddObject(2, ClassID(Mesh), MeshBytes(4));
    ASSERT_TRUE(level.WriteToFile(DataPath("level0")));
    WriteTextures("sharedassets0.assets", {5, 6});
    WillDestroyDereference dereference;
    dereference.target = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 5);
    const int32_t dependency = Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", 6);

    Object* doomed = CreateObjectByClassId(ClassID(EditorExtension), 0, kMemBaseObject, CreateDefault);
    ASSERT_NE(doomed, nullptr);
    doomed->AddEvent(&DereferenceOnWillDestroy, &dereference);

    LogCapture log;
    {
        DeadlockWatchdog watchdog(60, "will-destroy callback during a bulk load");
        MeshReadGate().armed = true;
        Thread loader;
        loader.SetName(kPreloadThreadName);
        loader.Run(
            [](void* data) -> void*
            {
                // One step of a level load: the level file, then a dependency.
                PersistentManager& manager = GetPersistentManager();
                manager.Lock();
                EXPECT_TRUE(
                    manager.LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, false, nullptr));
                manager.LoadObjectsThreaded(static_cast<const int32_t*>(data), 1, nullptr);
                manager.Unlock();
                return nullptr;
            },
            const_cast<int32_t*>(&dependency), kPreloadThreadStackSize);
        // The loading thread now holds the main mutex, halfway through the level.
        MeshReadGate().entered.WaitForSignal();
        DeleteObject(doomed);
        loader.WaitForExit();
    }

    ASSERT_NE(dereference.found, nullptr);
    EXPECT_EQ(dereference.found->GetInstanceID(), dereference.target);
    Manager().IntegrateAllThreadedObjects();
    EXPECT_NE(FindObjectNoLock(Manager().GetInstanceIDForPathAndLocalID("level0", 2)), nullptr);
    EXPECT_NE(FindObjectNoLock(dependency), nullptr);
    EXPECT_EQ(log.Count(), 0u); // in particular no lock-order report
}

// ---------------------------------------------------------------------------------
// The awake-after-load queue

class AwakeQueueTest : public SerializedFileTest
{
protected:
    Object* Make(int32_t classId, int32_t instanceId)
    {
        return CreateObjectByClassId(classId, instanceId, kMemBaseObject, CreateDeferRegistration);
    }
};

TEST_F(AwakeQueueTest, BucketsByClass)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {ClassID(MonoBehaviour), 7}, {ClassID(Animator), 5},       {ClassID(TerrainData), 6},
        {ClassID(Rigidbody2D), 2},   {ClassID(Rigidbody), 2},      {ClassID(GameObject), 4},
        {ClassID(Canvas), 3},        {ClassID(Transform), 4},      {ClassID(MeshRenderer), 4},
        {ClassID(TimeManager), 0},   {ClassID(RenderSettings), 0}, {ClassID(Texture2D), 1},
        {ClassID(Material), 1},
    };
    for (const auto& [classId, bucket] : cases)
        EXPECT_EQ(AwakeAfterLoadQueue::DetermineBucket(classId), bucket) << classId;
}

TEST_F(AwakeQueueTest, SortedFormWakesByBucketThenInstanceId)
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Add(*Make(ClassID(MonoBehaviour), 2));
    queue.Add(*Make(ClassID(MeshRenderer), 8));
    queue.Add(*Make(ClassID(GameObject), 12));
    queue.Add(*Make(ClassID(Texture2D), 10));
    queue.Add(*Make(ClassID(RenderSettings), 14));
    queue.Add(*Make(ClassID(MeshRenderer), 6));
    queue.RegisterInstanceIDs();
    queue.AwakeAllSorted(kDidLoadFromDisk | kDidLoadThreaded);
    std::vector<int32_t> ids;
    for (const AwakeRecord& record : AwakeLog())
        ids.push_back(record.instanceId);
    EXPECT_EQ(ids, (std::vector<int32_t>{14, 10, 6, 8, 12, 2}));
}

TEST_F(AwakeQueueTest, OrderedFormSortsBehavioursByExecutionOrder)
{
    AwakeAfterLoadQueue::SetExecutionOrderCallback(
        [](Object& behaviour) { return static_cast<TestBehaviour&>(behaviour).m_ExecutionOrder; });
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    const int32_t orders[][2] = {{-20, 100}, {-22, -50}, {-24, 0}, {-26, 0}};
    for (const auto& [id, order] : orders)
    {
        Object* object = Make(ClassID(MonoBehaviour), id);
        static_cast<TestBehaviour*>(object)->m_ExecutionOrder = order;
        queue.Add(*object);
    }
    // Other buckets keep the order they were added in.
    queue.Add(*Make(ClassID(MeshRenderer), -30));
    queue.Add(*Make(ClassID(MeshRenderer), -28));
    queue.RegisterInstanceIDs();
    queue.AwakeAllOrdered(kInstantiateOrCreateFromCodeAwakeFromLoad);
    std::vector<int32_t> ids;
    for (const AwakeRecord& record : AwakeLog())
        ids.push_back(record.instanceId);
    EXPECT_EQ(ids, (std::vector<int32_t>{-30, -28, -22, -24, -26, -20}));
    EXPECT_EQ(AwakeLog()[0].mode, kInstantiateOrCreateFromCodeAwakeFromLoad);
}

TEST_F(AwakeQueueTest, DestroyedEntriesAreSkippedAndStorageGrows)
{
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    queue.Reserve(4);
    EXPECT_EQ(queue.GetBucketCapacity(0), 0u);
    EXPECT_EQ(queue.GetBucketCapacity(7), 4u);
    Object* doomed = Make(ClassID(Texture2D), 4);
    queue.Add(*doomed);
    for (int32_t id = 6; id <= 14; id += 2)
        queue.Add(*Make(ClassID(Texture2D), id));
    EXPECT_EQ(queue.GetBucketSize(1), 6u);
    EXPECT_EQ(queue.GetBucketCapacity(1), 8u);
    queue.Add(*Make(ClassID(RenderSettings), 20));
    EXPECT_EQ(queue.GetBucketCapacity(0), 1u);
    queue.RegisterInstanceIDs();
    DeleteObject(doomed);
    queue.AwakeAllSorted(3);
    EXPECT_EQ(AwakeLog().size(), 6u);
    queue.ClearBucket(1);
    EXPECT_EQ(queue.GetBucketCapacity(1), 0u);
    EXPECT_FALSE(queue.IsEmpty());
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
}

// Every path that reads objects from a file checks each one (CheckConsistency) right before
// it wakes it; copies and activations are only woken.
TEST_F(ThreadedLoadingTest, ObjectsReadFromFilesAreCheckedRightBeforeTheyWake)
{
    WriteTextures("sharedassets0.assets", {1, 2, 3, 4, 5, 6, 7});
    const auto idOf = [this](int32_t local)
    { return Manager().GetInstanceIDForPathAndLocalID("sharedassets0.assets", local); };
    const auto loadOnThread = [this](int32_t id)
    { RunOnPreloadThread([this, id] { Manager().LoadObjectsThreaded(&id, 1, nullptr); }); };
    struct Path
    {
        const char* name;
        std::function<void()> load;
        int32_t awakes;
    };
    const Path paths[] = {
        {"read on dereference", [&] { PPtrToObject(idOf(1)); }, 1},
        {"reloaded", [&] { EXPECT_TRUE(Manager().ReloadFromDisk(PPtrToObject(idOf(1)))); }, 1},
        {"loaded on the loading thread, taken on dereference",
         [&]
         {
             loadOnThread(idOf(2));
             PPtrToObject(idOf(2));
         },
         1},
        {"integrated within the frame budget",
         [&]
         {
             loadOnThread(idOf(3));
             Manager().SetIntegrationAllowed(true);
             Manager().IntegrateThreadedObjects(10.0);
             Manager().SetIntegrationAllowed(false);
         },
         1},
        {"integrated all at once",
         [&]
         {
             loadOnThread(idOf(4));
             Manager().IntegrateAllThreadedObjects();
         },
         1},
        {"a level's queue",
         [&]
         {
             AwakeAfterLoadQueue queue(kMemTempAlloc);
             RunOnPreloadThread(
                 [&]
                 {
                     const int32_t locals[] = {5, 6};
                     Manager().Lock();
                     EXPECT_TRUE(Manager().LoadFileCompletelyThreaded("sharedassets0.assets", locals, nullptr,
                                                                      2, true, nullptr));
                     Manager().MoveThreadLoadedToQueue(queue);
                     Manager().Unlock();
                 });
             queue.RegisterInstanceIDs();
             AwakeQueuedObjectsForLevel(queue);
         },
         2},
        {"one bucket of a queue",
         [&]
         {
             loadOnThread(idOf(7));
             AwakeAfterLoadQueue queue(kMemTempAlloc);
             Manager().MoveThreadLoadedToQueue(queue);
             queue.RegisterInstanceIDs();
             queue.AwakeBucket(1, kDidLoadFromDisk | kDidLoadThreaded);
         },
         1},
    };
    for (const Path& path : paths)
    {
        SCOPED_TRACE(path.name);
        AwakeLog().clear();
        ConsistencyLog().clear();
        path.load();
        ASSERT_EQ(AwakeLog().size(), static_cast<size_t>(path.awakes));
        EXPECT_EQ(ConsistencyLog().size(), AwakeLog().size());
        for (const AwakeRecord& record : AwakeLog())
        {
            EXPECT_EQ(record.checksBefore, 1) << record.instanceId;
            EXPECT_TRUE(record.mode & kDidLoadFromDisk);
        }
    }

    // Copies and activations: woken, not checked.
    for (const int32_t mode : {kInstantiateOrCreateFromCodeAwakeFromLoad, kActivateAwakeFromLoad})
    {
        AwakeLog().clear();
        ConsistencyLog().clear();
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        queue.Add(*CreateObjectByClassId(ClassID(Texture2D), 0, kMemBaseObject, CreateDefault));
        queue.Add(*CreateObjectByClassId(ClassID(GameObject), 0, kMemBaseObject, CreateDefault));
        queue.AwakeAllOrdered(mode);
        EXPECT_EQ(AwakeLog().size(), 2u);
        EXPECT_TRUE(ConsistencyLog().empty()) << mode;
    }
}

// ---------------------------------------------------------------------------------
// A level load over a multi-file fixture: mainData, a shared-assets file with a
// streamed image, and a level file.

TEST_F(ThreadedLoadingTest, MultiFileFixtureLoadsLikeALevel)
{
    SerializedFileBuilder mainData;
    mainData.AddObject(1, ClassID(Texture2D), TextureBytes("icon", 16, 16));
    ASSERT_TRUE(mainData.WriteToFile(DataPath("mainData")));

    ASSERT_TRUE(WriteBytesToPath(DataPath("sharedassets1.assets.resS"), std::vector<uint8_t>(8192, 1)));
    SerializedFileBuilder shared;
    shared.AddExternal("mainData");
    shared.AddObject(1, ClassID(Texture2D),
                     ByteStreamBuilder().String("wood").I32(256).I32(256).I32(2).U32(4096).U32(4096).Data());
    shared.AddObject(2, ClassID(Material), MaterialBytes("woodMaterial", 0, 1, 1, 1, 7));
    ASSERT_TRUE(shared.WriteToFile(DataPath("sharedassets1.assets")));

    // The level's objects come from the engine's own write pass.
    TestMaterial* levelMaterial = static_cast<TestMaterial*>(
        CreateObjectByClassId(ClassID(Material), 0, kMemBaseObject, CreateDefault));
    levelMaterial->SetName("levelMaterial");
    levelMaterial->m_Value = 42;
    levelMaterial->m_Strong.SetInstanceID(-1000);
    levelMaterial->m_Weak.SetInstanceID(-1002);
    TestBehaviour* behaviour = static_cast<TestBehaviour*>(
        CreateObjectByClassId(ClassID(MonoBehaviour), 0, kMemBaseObject, CreateDefault));
    behaviour->m_Value = 5;
    SerializedFileBuilder level;
    level.AddExternal("sharedassets1.assets");
    level.MapReference(-1000, 1, 2).MapReference(-1002, 0, 1);
    level.AddObject(1, ClassID(GameObject), {});
    level.AddObject(2, ClassID(MeshRenderer), {});
    level.AddObject(3, ClassID(RenderSettings), {});
    level.AddObject(4, *behaviour);
    level.AddObject(5, *levelMaterial);
    ASSERT_TRUE(level.WriteToFile(DataPath("level1")));
    DeleteObject(levelMaterial);
    DeleteObject(behaviour);

    const int32_t iconId = Manager().GetInstanceIDForPathAndLocalID("mainData", 1);
    Manager().ReserveBuiltinInstanceIDRange();
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    LoadProgress progress;
    RunOnPreloadThread(
        [&]
        {
            Manager().LoadObjectsThreaded(&iconId, 1, nullptr);
            EXPECT_TRUE(Manager().LoadFileCompletelyThreaded("sharedassets1.assets", nullptr, nullptr, -1,
                                                             false, &progress));
            Manager().AllowIntegrationAndWait();
            Manager().Lock();
            EXPECT_TRUE(
                Manager().LoadFileCompletelyThreaded("level1", nullptr, nullptr, -1, true, &progress));
            Manager().MoveThreadLoadedToQueue(queue);
            Manager().Unlock();
        },
        [&] { Manager().IntegrateThreadedObjects(0.01); });

    EXPECT_FLOAT_EQ(progress.done, 7.0f);
    // mainData and the shared assets were integrated while the loading thread waited.
    const int32_t woodId = Manager().GetInstanceIDForPathAndLocalID("sharedassets1.assets", 1);
    const int32_t sharedMaterialId = Manager().GetInstanceIDForPathAndLocalID("sharedassets1.assets", 2);
    TestTexture* wood = static_cast<TestTexture*>(FindObjectNoLock(woodId));
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->m_Stream.path, DataPath("sharedassets1.assets.resS"));
    EXPECT_EQ(wood->m_Stream.offset, 4096u);
    TestMaterial* sharedMaterial = static_cast<TestMaterial*>(FindObjectNoLock(sharedMaterialId));
    ASSERT_NE(sharedMaterial, nullptr);
    EXPECT_EQ(sharedMaterial->m_Strong.GetInstanceID(), woodId);
    EXPECT_EQ(sharedMaterial->m_Weak.GetInstanceID(), iconId);
    ASSERT_NE(FindObjectNoLock(iconId), nullptr);
    EXPECT_EQ(AwakeLog().size(), 3u);

    // The level: registered and woken in class order on the main thread.
    AwakeLog().clear();
    queue.RegisterInstanceIDs();
    AwakeQueuedObjectsForLevel(queue);
    std::vector<int32_t> classes;
    for (const AwakeRecord& record : AwakeLog())
    {
        classes.push_back(record.classId);
        EXPECT_TRUE(record.onMainThread);
        EXPECT_EQ(record.mode, kDidLoadFromDisk | kDidLoadThreaded);
    }
    EXPECT_EQ(classes, (std::vector<int32_t>{ClassID(RenderSettings), ClassID(Material), ClassID(GameObject),
                                             ClassID(MeshRenderer), ClassID(MonoBehaviour)}));
    const int32_t base = AwakeLog()[2].instanceId - 2; // the game object has local ID 1
    TestMaterial* loadedMaterial = static_cast<TestMaterial*>(FindObjectNoLock(base + 10));
    ASSERT_NE(loadedMaterial, nullptr);
    EXPECT_EQ(loadedMaterial->m_Value, 42);
    EXPECT_STREQ(loadedMaterial->GetName(), "levelMaterial");
    EXPECT_EQ(loadedMaterial->m_Strong.GetInstanceID(), sharedMaterialId);
    EXPECT_EQ(loadedMaterial->m_Weak.GetInstanceID(), base + 2); // (0, 1): the level's game object
    EXPECT_EQ(static_cast<TestBehaviour*>(FindObjectNoLock(base + 8))->m_Value, 5);
}

int32_t OrderTen(Object&)
{
    return 10;
}

const StateSlot kLoadingSlots[] = {
    {"execution order", [] { AwakeAfterLoadQueue::SetExecutionOrderCallback(&OrderTen); },
     &AwakeAfterLoadQueue::HasExecutionOrderCallback},
    {"unload unused assets", [] { SetUnloadUnusedAssetsHandler([] {}); },
     [] { return GetUnloadUnusedAssetsHandler() != nullptr; }},
};

TEST(SerializedFileStateTest, ASecondStartFindsNoSlotOrManagerOfTheFirstAndNoneIsKeptOutsideARun)
{
    ExpectSlotsEndWithEachRun(&RegisterSerializedFileStartup, kLoadingSlots);
    EXPECT_EQ(GetSerializedFileState(), nullptr);
    int32_t firstRunFile = -1;
    for (int run = 1; run <= 2; ++run)
    {
        SCOPED_TRACE(run);
        StateStepRun running(&RegisterSerializedFileStartup);
        EXPECT_EQ(GetPreloadManagerPtr(), nullptr);
        EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
        EXPECT_NE(GetPreloadManagerPtr(), nullptr);
        ASSERT_NE(GetPersistentManagerPtr(), nullptr);
        // A fresh persistent manager: the file the first run named is unknown.
        if (run == 1)
            firstRunFile = GetPersistentManager().InsertPathName("first-run-file", true);
        else
            EXPECT_NE(GetPersistentManager().PathIDToPathName(firstRunFile), "first-run-file");
    }
    EXPECT_GE(firstRunFile, 0);
    EXPECT_EQ(GetPersistentManagerPtr(), nullptr);
    EXPECT_EQ(GetPreloadManagerPtr(), nullptr);
}
} // namespace
