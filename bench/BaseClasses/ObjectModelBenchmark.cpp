// Creation and destruction through the class registry beside plain new/delete of an
// object of the same size, with 100k live objects: a pair created and deleted at once,
// and steady churn (a random live object deleted, a new one created in its place).
// Then instance-ID look-ups and PPtr dereferences of live objects in the churned table.

#include "Runtime/Allocator/CoreStartup.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/StartupOrAbort.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int kLiveObjects = 100000;

struct ObjectModel
{
    ObjectModel()
    {
        RegisterMemoryManagerStartup();
        RegisterObjectModelStartup();
        RunStartupOrAbort(StartupLevel::Objects);
        objects.reserve(kLiveObjects);
        for (int i = 0; i < kLiveObjects; ++i)
            objects.push_back(
                CreateObjectByClassId(ClassID(EditorExtension), 0, kMemBaseObject, CreateDefault));
    }
    // IDs of 4,096 random live objects.
    std::vector<int32_t> SampleIds() const
    {
        std::vector<int32_t> ids;
        std::mt19937 random(7);
        for (int i = 0; i < 4096; ++i)
            ids.push_back(objects[random() % objects.size()]->GetInstanceID());
        return ids;
    }
    std::vector<Object*> objects;
};

ObjectModel& Model()
{
    static ObjectModel model;
    return model;
}

void BM_CreateAndDeleteThroughRegistry(benchmark::State& state)
{
    Model();
    for (auto _ : state)
    {
        Object* object = CreateObjectByClassId(ClassID(EditorExtension), 0, kMemBaseObject, CreateDefault);
        DeleteObject(object);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateAndDeleteThroughRegistry);

// A plain C++ object of the same size with a virtual destructor.
struct PlainObject
{
    virtual ~PlainObject() = default;
    char payload[sizeof(EditorExtension) - sizeof(void*)];
};

void BM_PlainNewDelete(benchmark::State& state)
{
    for (auto _ : state)
    {
        PlainObject* object = new PlainObject();
        benchmark::DoNotOptimize(object);
        delete object;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainNewDelete);
// Victims of the churn benchmarks: a fixed random sequence of slots.
const std::vector<uint32_t>& ChurnSlots()
{
    static const std::vector<uint32_t> slots = []
    {
        std::vector<uint32_t> result(1 << 16);
        std::mt19937 random(3);
        for (uint32_t& slot : result)
            slot = random() % kLiveObjects;
        return result;
    }();
    return slots;
}

void BM_ChurnThroughRegistry(benchmark::State& state)
{
    std::vector<Object*>& objects = Model().objects;
    const std::vector<uint32_t>& slots = ChurnSlots();
    size_t i = 0;
    for (auto _ : state)
    {
        Object*& slot = objects[slots[i++ & 0xFFFF]];
        DeleteObject(slot);
        slot = CreateObjectByClassId(ClassID(EditorExtension), 0, kMemBaseObject, CreateDefault);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChurnThroughRegistry);

void BM_ChurnPlainNewDelete(benchmark::State& state)
{
    static std::vector<PlainObject*> objects = []
    {
        std::vector<PlainObject*> result;
        for (int i = 0; i < kLiveObjects; ++i)
            result.push_back(new PlainObject());
        return result;
    }();
    const std::vector<uint32_t>& slots = ChurnSlots();
    size_t i = 0;
    for (auto _ : state)
    {
        PlainObject*& slot = objects[slots[i++ & 0xFFFF]];
        delete slot;
        slot = new PlainObject();
        benchmark::DoNotOptimize(slot);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChurnPlainNewDelete);

void BM_FindObjectNoLock(benchmark::State& state)
{
    const std::vector<int32_t> ids = Model().SampleIds();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(FindObjectNoLock(ids[i++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindObjectNoLock);

void BM_PPtrDereference(benchmark::State& state)
{
    std::vector<PPtr<EditorExtension>> references;
    for (int32_t id : Model().SampleIds())
        references.emplace_back(id);
    size_t i = 0;
    for (auto _ : state)
    {
        EditorExtension* object = references[i++ & 4095];
        benchmark::DoNotOptimize(object);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PPtrDereference);

} // namespace

BENCHMARK_MAIN();
