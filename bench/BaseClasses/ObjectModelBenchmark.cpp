// Instance-ID look-ups and PPtr dereferences with 100k live objects, and creation and
// destruction through the class registry beside plain new/delete of an object of the
// same size.

#include "Runtime/Allocator/CoreStartup.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Utilities/CurrentThread.h"
#include "Runtime/Utilities/StartupDriver.h"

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
        StartupDriver::Run(StartupLevel::Objects);
        objects.reserve(kLiveObjects);
        for (int i = 0; i < kLiveObjects; ++i)
            objects.push_back(
                CreateObjectByClassId(ClassID(EditorExtension), 0, kMemBaseObject, CreateDefault));
        std::mt19937 random(7);
        for (int i = 0; i < 4096; ++i)
            ids.push_back(objects[random() % objects.size()]->GetInstanceID());
    }
    std::vector<Object*> objects;
    std::vector<int32_t> ids;
};

ObjectModel& Model()
{
    static ObjectModel model;
    return model;
}

void BM_FindObjectNoLock(benchmark::State& state)
{
    const std::vector<int32_t>& ids = Model().ids;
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
    for (int32_t id : Model().ids)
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
} // namespace

BENCHMARK_MAIN();
