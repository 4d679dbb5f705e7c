// The collector: handles, attached threads, finalizers on the main thread and
// liveness walks.

#include "platform/script-runtime/Tests/TestClasses.h"

#include "base/Utilities/Log.h"
#include "testing/LogCapture.h"

#define GC_THREADS
#define GC_NO_THREAD_REDIRECTS
#include <gc/gc.h>
#include <gc/gc_tiny_fl.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{
using namespace ztest;

constexpr int kObjects = 100;

// Allocation happens in frames that are gone by the time the collector runs, so
// only the handles hold the objects.
__attribute__((noinline)) std::vector<zrt::GCHandle> MakeFinalizables(int count, int32_t payload)
{
    std::vector<zrt::GCHandle> handles;
    for (int i = 0; i < count; ++i)
    {
        Finalizable* object = zrt::New<Finalizable>();
        object->payload = payload;
        handles.push_back(zrt::GCHandleNew(object));
    }
    return handles;
}

__attribute__((noinline)) void MakeGarbage(int count)
{
    for (int i = 0; i < count; ++i)
        zrt::New<Finalizable>()->payload = -1;
}

// Overwrites the stack below the caller so stale references do not linger there.
__attribute__((noinline)) void ScrubStack()
{
    char area[16384];
    std::memset(area, 0, sizeof(area));
    // The area is handed on, so that the optimizer keeps the stores (it leaves out stores to a
    // local nothing reads, and then the call itself).
    asm volatile("" : : "r"(area) : "memory");
}

void CollectAndFinalize()
{
    ScrubStack();
    zrt::Collect();
    zrt::RunFinalizers();
}

TEST(ScriptGC, HandlesKeepObjectsAliveUntilFreed)
{
    CollectAndFinalize();
    const int32_t before = Finalizable::s_Finalized;
    std::vector<zrt::GCHandle> handles = MakeFinalizables(kObjects, 77);
    const size_t handleCount = zrt::GCHandleCount();
    CollectAndFinalize();
    EXPECT_EQ(before, Finalizable::s_Finalized.load());
    for (zrt::GCHandle handle : handles)
    {
        ASSERT_NE(0u, handle);
        auto* object = static_cast<Finalizable*>(zrt::GCHandleGetTarget(handle));
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(77, object->payload);
    }

    for (zrt::GCHandle handle : handles)
        zrt::GCHandleFree(handle);
    EXPECT_EQ(handleCount - kObjects, zrt::GCHandleCount());
    CollectAndFinalize();
    // The collector is conservative: a stray word may keep one or two alive.
    EXPECT_GE(Finalizable::s_Finalized - before, kObjects - 5);
    for (zrt::GCHandle handle : handles)
        EXPECT_EQ(nullptr, zrt::GCHandleGetTarget(handle));
}

TEST(ScriptGC, StaleHandlesAnswerNull)
{
    zrt::Object* first = zrt::String::New("first");
    zrt::GCHandle handle = zrt::GCHandleNew(first);
    zrt::GCHandleFree(handle);
    zrt::GCHandleFree(handle); // ignored
    zrt::GCHandle reused = zrt::GCHandleNew(zrt::String::New("second"));
    EXPECT_NE(handle, reused); // the slot comes back with a new generation
    EXPECT_EQ(nullptr, zrt::GCHandleGetTarget(handle));
    EXPECT_EQ("second", static_cast<zrt::String*>(zrt::GCHandleGetTarget(reused))->ToUTF8());
    EXPECT_EQ(nullptr, zrt::GCHandleGetTarget(0));
    EXPECT_EQ(nullptr, zrt::GCHandleGetTarget(0x00FFFFFF));
    zrt::GCHandleFree(reused);
    // Handles of null, strong or weak, answer null.
    const zrt::GCHandle strongNull = zrt::GCHandleNew(nullptr), weakNull = zrt::GCHandleNewWeak(nullptr);
    EXPECT_EQ(nullptr, zrt::GCHandleGetTarget(strongNull));
    EXPECT_EQ(nullptr, zrt::GCHandleGetTarget(weakNull));
    zrt::GCHandleFree(strongNull);
    zrt::GCHandleFree(weakNull);
}

// Objects held by typed handles only: `strong` of them by strong and weak handles, the rest
// by weak handles alone.
struct HeldObjects
{
    std::vector<zrt::Handle<Finalizable>> strong;
    std::vector<zrt::WeakHandle<Finalizable>> weak;
};

__attribute__((noinline)) HeldObjects MakeHeldObjects(int strongCount, int weakOnlyCount)
{
    HeldObjects held;
    for (int i = 0; i < strongCount + weakOnlyCount; ++i)
    {
        Finalizable* object = zrt::New<Finalizable>();
        object->payload = 1000 + i;
        held.weak.emplace_back(object);
        if (i < strongCount)
            held.strong.emplace_back(object);
    }
    return held;
}

TEST(ScriptGC, WeakHandlesClearWhenOnlyTheyReferToTheObject)
{
    const size_t before = zrt::GCHandleCount();
    HeldObjects held = MakeHeldObjects(kObjects, kObjects);
    EXPECT_EQ(before + 3 * kObjects, zrt::GCHandleCount());
    EXPECT_TRUE(zrt::GCHandleIsWeak(held.weak[0].GetName()));
    EXPECT_FALSE(zrt::GCHandleIsWeak(held.strong[0].GetName()));
    CollectAndFinalize();
    int cleared = 0;
    for (int i = 0; i < 2 * kObjects; ++i)
    {
        Finalizable* object = held.weak[size_t(i)].Get();
        if (i < kObjects)
        {
            ASSERT_NE(nullptr, object);
            EXPECT_EQ(1000 + i, object->payload);
            EXPECT_EQ(held.strong[size_t(i)].Get(), object);
        }
        else if (!object)
            ++cleared;
        else
            EXPECT_EQ(1000 + i, object->payload); // a stale stack word may still hold a few
    }
    EXPECT_GE(cleared, kObjects - 5);

    // Once the strong handles go, their objects are only weakly held and clear too.
    held.strong.clear();
    CollectAndFinalize();
    int clearedAfter = 0;
    for (int i = 0; i < kObjects; ++i)
        clearedAfter += held.weak[size_t(i)].Get() == nullptr ? 1 : 0;
    EXPECT_GE(clearedAfter, kObjects - 5);
    held.weak.clear();
    EXPECT_EQ(before, zrt::GCHandleCount());
}

// A weak handle's slot, freed and taken again, follows its new object alone: the death of the
// object it held before leaves the new handle be.
TEST(ScriptGC, AFreedWeakSlotFollowsOnlyItsNewObject)
{
    HeldObjects gone = MakeHeldObjects(0, kObjects);
    gone.weak.clear();
    HeldObjects held = MakeHeldObjects(kObjects, 0); // takes the freed slots again
    CollectAndFinalize();
    for (int i = 0; i < kObjects; ++i)
    {
        ASSERT_NE(nullptr, held.strong[size_t(i)].Get());
        EXPECT_EQ(held.strong[size_t(i)].Get(), held.weak[size_t(i)].Get()) << i;
    }
}

TEST(ScriptGC, TypedHandlesMoveAndFreeTheirName)
{
    const size_t before = zrt::GCHandleCount();
    zrt::Handle<zrt::String> first(zrt::String::New("first"));
    const zrt::GCHandle name = first.GetName();
    zrt::Handle<zrt::String> moved(std::move(first));
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(nullptr, first.Get());
    EXPECT_EQ(name, moved.GetName());
    EXPECT_EQ("first", moved->ToUTF8());
    EXPECT_EQ(before + 1, zrt::GCHandleCount());

    zrt::Handle<zrt::String> other(zrt::String::New("other"));
    other = std::move(moved); // frees the name "other" held
    EXPECT_EQ("first", other->ToUTF8());
    EXPECT_EQ(before + 1, zrt::GCHandleCount());
    other.Reset(zrt::String::New("again"));
    EXPECT_EQ(nullptr, zrt::GCHandleGetTarget(name));
    EXPECT_EQ("again", other->ToUTF8());
    other.Reset();
    EXPECT_FALSE(other);
    EXPECT_EQ(before, zrt::GCHandleCount());

    // A weak name is never taken for a strong one of the same slot, nor the reverse.
    zrt::WeakHandle<zrt::String> weak(zrt::String::New("weak"));
    EXPECT_EQ(nullptr, zrt::GCHandleGetTarget(weak.GetName() & ~0x80000000u));
    zrt::GCHandleFree(weak.GetName() & ~0x80000000u); // ignored
    EXPECT_EQ(before + 1, zrt::GCHandleCount());
    zrt::WeakHandle<zrt::String> empty(nullptr);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(ScriptGC, FinalizersRunOnlyWhenTheMainThreadAsks)
{
    CollectAndFinalize();
    const int32_t before = Finalizable::s_Finalized;
    MakeGarbage(kObjects);
    ScrubStack();
    zrt::Collect();
    EXPECT_TRUE(zrt::HasPendingFinalizers());
    EXPECT_EQ(before, Finalizable::s_Finalized.load()); // collection alone runs none

    LogCapture log;
    int32_t ranElsewhere = -1;
    std::thread worker(
        [&]
        {
            zrt::ScopedThreadAttach attach;
            ranElsewhere = zrt::RunFinalizers();
        });
    worker.join();
    EXPECT_EQ(0, ranElsewhere);
    EXPECT_TRUE(log.Contains(LogModeError, "main thread"));
    EXPECT_EQ(before, Finalizable::s_Finalized.load());

    EXPECT_GT(zrt::RunFinalizers(), 0);
    EXPECT_GE(Finalizable::s_Finalized - before, kObjects - 5);
}

TEST(ScriptGC, AttachedThreadKeepsItsStackReferences)
{
    std::mutex mutex;
    std::condition_variable changed;
    int stage = 0;
    bool intact = false;
    bool attachedInside = false;
    std::thread worker(
        [&]
        {
            zrt::ScopedThreadAttach attach;
            attachedInside = zrt::IsThreadAttached() && zrt::ThreadAttach() == zrt::ThreadAttach();
            // The only reference lives in this thread's frame.
            Finalizable* volatile held = zrt::New<Finalizable>();
            held->payload = 4242;
            std::unique_lock<std::mutex> lock(mutex);
            stage = 1;
            changed.notify_all();
            changed.wait(lock, [&] { return stage == 2; });
            intact = GC_base(held) == held && held->payload == 4242;
        });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stage == 1; });
    }
    // Churn and collect while the worker waits; if its stack were not scanned the
    // object would be reclaimed and its memory handed out again.
    for (int round = 0; round < 3; ++round)
    {
        MakeGarbage(20000);
        zrt::Collect();
        zrt::RunFinalizers();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stage = 2;
    }
    changed.notify_all();
    worker.join();
    EXPECT_TRUE(attachedInside);
    EXPECT_TRUE(intact);
    EXPECT_TRUE(zrt::IsThreadAttached()); // the main thread stays registered
}

TEST(ScriptGC, DetachOnAnotherThreadIsRefused)
{
    std::mutex mutex;
    std::condition_variable changed;
    zrt::ThreadRecord* record = nullptr;
    bool tried = false;
    bool detached = false;
    std::thread worker(
        [&]
        {
            zrt::ThreadRecord* own = zrt::ThreadAttach();
            std::unique_lock<std::mutex> lock(mutex);
            record = own;
            changed.notify_all();
            changed.wait(lock, [&] { return tried; });
            zrt::ThreadDetach(own); // its own thread may
            detached = !zrt::IsThreadAttached();
        });
    LogCapture log;
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return record != nullptr; });
        zrt::ThreadDetach(record); // refused: not the calling thread's record
        tried = true;
    }
    changed.notify_all();
    worker.join();
    EXPECT_TRUE(log.Contains(LogModeError, "detach itself"));
    EXPECT_TRUE(detached);
    zrt::ThreadDetach(nullptr);
}

__attribute__((noinline)) void FillStaticsAndArrays(zrt::Array<Hit>* hits)
{
    Animal::s_Registry = zrt::List<Wrapper*>::New();
    Wrapper* registered = zrt::New<Wrapper>();
    registered->tag = 5;
    Animal::s_Registry->Add(registered);
    Wrapper* inHit = zrt::New<Wrapper>();
    inHit->tag = 6;
    (*hits)[1].collider = inHit;
}

TEST(ScriptGC, StaticFieldsAndValueTypeElementsAreScanned)
{
    // Value types without references are stored unscanned, with references scanned.
    EXPECT_FALSE(zrt::ClassOf<Vector3>()->m_HasReferences);
    EXPECT_TRUE(zrt::ClassOf<Hit>()->m_HasReferences);
    EXPECT_FALSE(zrt::ClassOf<zrt::Array<Vector3>>()->m_HasReferences);
    EXPECT_TRUE(zrt::ClassOf<zrt::Array<Hit>>()->m_HasReferences);

    zrt::Array<Hit>* hits = zrt::Array<Hit>::New(2);
    zrt::GCHandle handle = zrt::GCHandleNew(hits);
    FillStaticsAndArrays(hits);
    // Churn objects of the same size, so reclaimed wrappers would be reused.
    for (int round = 0; round < 3; ++round)
    {
        ScrubStack();
        for (int i = 0; i < 20000; ++i)
            zrt::New<Wrapper>()->tag = -1;
        zrt::Collect();
    }
    Wrapper* registered = (*Animal::s_Registry)[0];
    EXPECT_EQ(registered, GC_base(registered));
    EXPECT_EQ(5, registered->tag);
    EXPECT_EQ(zrt::ClassOf<Wrapper>(), registered->GetClass());
    Wrapper* inHit = (*hits)[1].collider;
    EXPECT_EQ(inHit, GC_base(inHit));
    EXPECT_EQ(6, inHit->tag);
    EXPECT_EQ(zrt::ClassOf<Wrapper>(), inHit->GetClass());
    zrt::GCHandleFree(handle);
    Animal::s_Registry = nullptr;
}

struct Reported
{
    std::vector<int32_t> tags;
    std::vector<int32_t> batchSizes;
};

void Collect(zrt::Object** objects, int32_t count, void* userData)
{
    auto* reported = static_cast<Reported*>(userData);
    reported->batchSizes.push_back(count);
    for (int32_t i = 0; i < count; ++i)
        reported->tags.push_back(static_cast<Wrapper*>(objects[i])->tag);
}

Wrapper* MakeWrapper(int32_t tag)
{
    Wrapper* wrapper = zrt::New<Wrapper>();
    wrapper->tag = tag;
    return wrapper;
}

TEST(ScriptGC, LivenessFromStaticsReportsWrappersReachableThroughAStaticList)
{
    Animal::s_Registry = zrt::List<Wrapper*>::New();
    Animal::s_Registry->Add(MakeWrapper(1));
    Wrapper* unreachable = MakeWrapper(2);
    Reported reported;
    zrt::LivenessState* state = zrt::LivenessBegin(zrt::ClassOf<EngineObject>(), 16, &Collect, &reported);
    zrt::LivenessFromStatics(state);
    zrt::LivenessEnd(state);
    EXPECT_EQ(std::vector<int32_t>{1}, reported.tags);
    EXPECT_EQ(2, unreachable->tag);
    Animal::s_Registry = nullptr;
}

TEST(ScriptGC, LivenessFromRootFollowsFieldsListsAndBatches)
{
    Animal* root = zrt::New<Animal>();
    root->friends = zrt::List<Wrapper*>::New();
    Wrapper* shared = MakeWrapper(10);
    root->friends->Add(shared);
    root->friends->Add(MakeWrapper(11));
    root->friends->Add(shared); // reported once
    root->name = zrt::String::New("not a wrapper");
    Wrapper* other = MakeWrapper(12);
    Reported reported;
    zrt::LivenessState* state = zrt::LivenessBegin(zrt::ClassOf<EngineObject>(), 1, &Collect, &reported);
    zrt::LivenessFromRoot(root, state);
    zrt::LivenessFromRoot(nullptr, state);
    zrt::LivenessEnd(state);
    std::sort(reported.tags.begin(), reported.tags.end());
    EXPECT_EQ((std::vector<int32_t>{10, 11}), reported.tags);
    EXPECT_EQ((std::vector<int32_t>{1, 1}), reported.batchSizes);
    EXPECT_EQ(12, other->tag);

    // A filter class matches itself and derived classes only.
    Reported none;
    state = zrt::LivenessBegin(zrt::ClassOf<Dog>(), 8, &Collect, &none);
    zrt::LivenessFromRoot(root, state);
    zrt::LivenessEnd(state);
    EXPECT_TRUE(none.tags.empty());
}
// Small objects of both kinds, from each thread's own free lists: the request plus the byte the
// collector adds for pointers just past the end, in whole granules, and zeroed memory even where
// garbage of the same size lay before. (Not "what GC_malloc gives the same request": the
// collector's own answer for one request changes once it extends its size map, which happens at
// a point that depends on what the process allocated before.)
TEST(ScriptGC, SmallObjectsHaveTheCollectorsSizeAndComeZeroed)
{
    // Array data starts at 32: around the granule edges, with the byte the collector adds at the end;
    // up to 16 granules (256 bytes) the lists hand the objects out, beyond that the collector does.
    const int32_t lengths[] = {0, 1, 14, 15, 16, 17, 100, 207, 208, 223, 224, 300};
    const size_t extra = GC_get_all_interior_pointers() ? 1 : 0;
    const auto wholeGranules = [&](size_t bytes)
    { return (bytes + extra + GC_GRANULE_BYTES - 1) / GC_GRANULE_BYTES * GC_GRANULE_BYTES; };
    const auto sizeOf = [&](size_t bytes)
    {
        // Beyond the lists the collector's own size is the rule.
        return wholeGranules(bytes) <= 16 * GC_GRANULE_BYTES ? wholeGranules(bytes)
                                                             : GC_size(GC_MALLOC(bytes));
    };
    for (int32_t length : lengths)
    {
        SCOPED_TRACE(length);
        const size_t byteSize = zrt::ArrayBase::kDataOffset + size_t(length);
        const size_t referenceSize = zrt::ArrayBase::kDataOffset + size_t(length / 8) * 8;
        [&]() __attribute__((noinline))
        {
            for (int i = 0; i < 2000; ++i)
            {
                std::memset(zrt::Array<uint8_t>::New(length)->Data(), 0xA5, size_t(length));
                auto* references = zrt::Array<zrt::Object*>::New(length / 8);
                for (int32_t e = 0; e < length / 8; ++e)
                    (*references)[e] = references;
            }
        }
        ();
        CollectAndFinalize();
        bool sizes = true;
        bool zeroed = true;
        for (int i = 0; i < 2000; ++i)
        {
            auto* bytes = zrt::Array<uint8_t>::New(length);
            auto* references = zrt::Array<zrt::Object*>::New(length / 8);
            sizes =
                sizes && GC_size(bytes) == sizeOf(byteSize) && GC_size(references) == sizeOf(referenceSize);
            for (int32_t e = 0; e < length; ++e)
                zeroed = zeroed && (*bytes)[e] == 0;
            for (int32_t e = 0; e < length / 8; ++e)
                zeroed = zeroed && (*references)[e] == nullptr;
        }
        EXPECT_TRUE(sizes);
        EXPECT_TRUE(zeroed);
    }
}

// A thread's free lists hold objects the collector counts as allocated and unreachable: a
// collection while the thread waits must leave them to it, or another thread is handed the same
// memory. Both kinds: boxes (no references) and object arrays (scanned).
TEST(ScriptGC, ObjectsWaitingOnAThreadsListAreNeverHandedOutTwice)
{
    constexpr int kMainObjects = 6000;
    constexpr int kWorkerObjects = 600;
    struct Kind
    {
        const char* name;
        zrt::Object* (*make)(int32_t value);
        int32_t (*read)(zrt::Object* object);
    };
    const Kind kinds[] = {
        {"box", [](int32_t value) { return zrt::Box<int32_t>(value); },
         [](zrt::Object* object) { return zrt::Unbox<int32_t>(object); }},
        {"object array",
         [](int32_t value) -> zrt::Object*
         {
             auto* array = zrt::Array<zrt::Object*>::New(1);
             (*array)[0] = zrt::Box<int32_t>(value);
             return array;
         },
         [](zrt::Object* object)
         { return zrt::Unbox<int32_t>((*static_cast<zrt::Array<zrt::Object*>*>(object))[0]); }},
    };
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        std::mutex mutex;
        std::condition_variable changed;
        int stage = 0;
        std::vector<void*> workerObjects;
        std::thread worker(
            [&]
            {
                zrt::ScopedThreadAttach attach;
                // The first object fills this thread's list of its size with the rest of a block.
                zrt::Object* volatile first = kind.make(-1);
                std::unique_lock<std::mutex> lock(mutex);
                stage = 1;
                changed.notify_all();
                changed.wait(lock, [&] { return stage == 2; });
                for (int i = 0; i < kWorkerObjects; ++i)
                    workerObjects.push_back(kind.make(-2));
                workerObjects.push_back(first);
            });
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return stage == 1; });
        }
        CollectAndFinalize();
        CollectAndFinalize();
        // Held by an array the collector sees from this frame.
        auto* held = zrt::Array<zrt::Object*>::New(kMainObjects);
        for (int i = 0; i < kMainObjects; ++i)
            (*held)[i] = kind.make(i);
        {
            std::lock_guard<std::mutex> lock(mutex);
            stage = 2;
        }
        changed.notify_all();
        worker.join();
        std::set<void*> mine;
        bool intact = true;
        for (int i = 0; i < kMainObjects; ++i)
        {
            mine.insert((*held)[i]);
            intact = intact && kind.read((*held)[i]) == i;
        }
        const size_t shared = size_t(std::count_if(workerObjects.begin(), workerObjects.end(),
                                                   [&](void* object) { return mine.count(object) != 0; }));
        EXPECT_EQ(0u, shared);
        EXPECT_TRUE(intact);
        EXPECT_EQ(-1, kind.read(static_cast<zrt::Object*>(workerObjects.back())));
    }
}
} // namespace

// The end of the process: every object with a finalizer is finalized, also one a handle still
// holds. Run in a child process, since nothing may use script objects afterwards.
TEST(ScriptGCDeathTest, FinalizingAllAtExitReachesObjectsStillHeld)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CollectAndFinalize();
            const int32_t before = Finalizable::s_Finalized;
            std::vector<zrt::GCHandle> held = MakeFinalizables(3, 5);
            zrt::Collect();
            zrt::RunFinalizers();
            const bool keptWhileHeld = Finalizable::s_Finalized == before;
            zrt::FinalizeAllAtExit();
            std::_Exit(keptWhileHeld && Finalizable::s_Finalized - before == 3 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// "ZEMRA_SCRIPT_GC_STRESS=N", read when the collector starts: a full collection every N script
// allocations, small ones included, and one before every finalizer run, so a reference kept
// where the collector cannot see it fails at once. Run in a child process started with the
// setting.
TEST(ScriptGCDeathTest, StressSettingCollectsEveryNAllocationsAndBeforeFinalizers)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(setenv("ZEMRA_SCRIPT_GC_STRESS", "4", 1), 0);
    EXPECT_EXIT(
        {
            const size_t start = zrt::GetCollectionCount();
            for (int i = 0; i < 40; ++i)
                zrt::New<Finalizable>()->payload = i;
            const size_t afterAllocations = zrt::GetCollectionCount() - start;
            (void)zrt::RunFinalizers();
            const size_t afterFinalizers = zrt::GetCollectionCount() - start;
            std::_Exit(afterAllocations >= 10 && afterFinalizers == afterAllocations + 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(unsetenv("ZEMRA_SCRIPT_GC_STRESS"), 0);
}

// A thread the collector does not know (a sound library's device prober, a graphics driver's)
// loads and unloads a library while collections run. The collector does not stop that thread,
// so it scans no library loaded after it started: the unloaded library's data would vanish
// under its marking. Run in a child process, since the fault ends the process.
TEST(ScriptGCDeathTest, ALibraryUnloadedOnAnUnknownThreadDuringCollectionsIsNotScanned)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zrt::Initialize();
            std::atomic<bool> stop{false};
            std::atomic<int> loads{0};
            std::thread loader(
                [&]
                {
                    while (!stop.load())
                    {
                        if (void* module = dlopen(ZEMRA_TEST_LOADABLE_MODULE, RTLD_NOW | RTLD_LOCAL))
                        {
                            loads.fetch_add(1);
                            dlclose(module);
                        }
                    }
                });
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            int collections = 0;
            while (std::chrono::steady_clock::now() < end || loads.load() < 10)
            {
                zrt::Collect();
                ++collections;
            }
            stop.store(true);
            loader.join();
            std::_Exit(collections > 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
