// The object lock: what runs outside it during deletion, and the debug checks of the
// lock order and of the main-thread-only lookups.

#include "Runtime/BaseClasses/PPtr.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"
#include "testing/object-model/ObjectModelFixture.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace
{
#if !ZEMRA_DEBUG_CHECKS
constexpr bool kDebugChecks = false;
#else
constexpr bool kDebugChecks = true;
#endif

// True when another thread can take the object lock now. A held lock makes the probe
// wait; five seconds is far beyond any fair wait. The probe thread is detached and
// finishes once the holder lets go, so a failure does not hang the test.
bool ObjectTableFreeForOtherThreads()
{
    auto taken = std::make_shared<std::promise<void>>();
    std::future<void> probe = taken->get_future();
    std::thread(
        [taken]
        {
            FindObjectThreadSafe(0);
            taken->set_value();
        })
        .detach();
    return probe.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

struct DeletionProbe
{
    int32_t id = 0;
    bool eventSawTableFree = false;
    bool eventFoundObject = false;
    bool destructorSawTableFree = false;
};
DeletionProbe gProbe;

void ProbeWillDestroy(void*, Object* sender, int32_t code)
{
    if (code != kWillDestroyEvent)
        return;
    gProbe.eventSawTableFree = ObjectTableFreeForOtherThreads();
    // Still registered while its events run: the callbacks may look it up.
    gProbe.eventFoundObject = FindObjectThreadSafe(gProbe.id) == sender;
}

// Wrapper bindings whose handle release (run by Object's destructor) probes the lock.
int gHandles = 0;
const ScriptingObjectBindings kProbingBindings = {
    [](ScriptingObjectPtr, bool) -> uint32_t { return static_cast<uint32_t>(++gHandles); },
    [](uint32_t)
    {
        --gHandles;
        gProbe.destructorSawTableFree = ObjectTableFreeForOtherThreads();
    },
    [](ScriptingObjectPtr) -> void* { return nullptr; },
    [](ScriptingObjectPtr, void*) {},
    [](ScriptingObjectPtr) -> int32_t { return 0; },
};

using ObjectLockTest = ObjectModelTest;
} // namespace

TEST_F(ObjectLockTest, WillDestroyEventsAndTheDestructorRunWithTheObjectTableFree)
{
    SetScriptingObjectBindings(&kProbingBindings);
    gProbe = DeletionProbe();
    gHandles = 0;
    Object* object = Create(ClassID(EditorExtension));
    gProbe.id = object->GetInstanceID();
    int wrapper = 0;
    object->BindScriptingObject(&wrapper);
    object->AddEvent(&ProbeWillDestroy, nullptr);

    LogCapture log;
    Delete(object);
    EXPECT_TRUE(gProbe.eventSawTableFree);
    EXPECT_TRUE(gProbe.eventFoundObject);
    EXPECT_TRUE(gProbe.destructorSawTableFree);
    EXPECT_EQ(gHandles, 0);
    EXPECT_EQ(FindObjectNoLock(gProbe.id), nullptr);
    EXPECT_EQ(log.Count(), 0u);
    SetScriptingObjectBindings(nullptr);
}

TEST_F(ObjectLockTest, DebugBuildsReportEventsAndDestructorsRunUnderTheObjectTable)
{
    Object* object = Create(ClassID(EditorExtension));
    object->AddEvent(
        +[](void*, Object*, int32_t) {}, nullptr);
    LogCapture log;
    {
        // A caller that still wraps a deletion in the lock, as batch deletions once did.
        ObjectTableLock lock;
        Delete(object);
    }
    if (!kDebugChecks)
        GTEST_SKIP() << "the check exists in debug builds only";
    EXPECT_TRUE(log.Contains(LogModeError, "object table is locked while the events of a 'EditorExtension'"));
    EXPECT_TRUE(
        log.Contains(LogModeError, "object table is locked while the destructor of a 'EditorExtension'"));
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(ObjectLockTest, DebugBuildsReportMainThreadLookupsFromOtherThreads)
{
    Object* object = Create(ClassID(EditorExtension));
    const int32_t id = object->GetInstanceID();
    LogCapture log;
    EXPECT_EQ(PPtrToObject(id), object);
    LazyObjectPtr<Object> onMain;
    onMain.SetInstanceID(id);
    EXPECT_EQ(onMain.Get(), object);
    EXPECT_EQ(log.Count(), 0u);

    Object* threadSafe = nullptr;
    std::thread([&] { threadSafe = FindOrLoadObjectThreadSafe(id); }).join();
    EXPECT_EQ(threadSafe, object);
    EXPECT_EQ(log.Count(), 0u); // the lookup other threads are meant to use

    if (!kDebugChecks)
        GTEST_SKIP() << "the check exists in debug builds only";
    EXPECT_DEATH(std::thread([&] { (void)PPtrToObject(id); }).join(),
                 "PPtrToObject is for the main thread only");
    LazyObjectPtr<Object> offMain;
    offMain.SetInstanceID(id);
    EXPECT_DEATH(std::thread([&] { (void)offMain.Get(); }).join(),
                 "LazyObjectPtr resolution is for the main thread only");
}
