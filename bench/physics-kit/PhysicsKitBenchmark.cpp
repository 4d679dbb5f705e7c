// The physics kit: a step of 1,000 boxes falling onto a plane at 50 Hz, and one all-hits
// ray cast through 500 trigger boxes.

#include "platform/physics-kit/PhysicsKit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace PhysicsKit;

namespace
{
class Allocator : public UserAllocator
{
public:
    void* malloc(size_t size, const char*, int) override
    {
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void* realloc(void*, size_t) override { return nullptr; }
    void free(void* memory) override { std::free(memory); }
};

class Output : public UserOutputStream
{
public:
    void reportError(int, const char*, const char*, int) override {}
    int reportAssertViolation(const char*, const char*, int) override { return 0; }
    void print(const char*) override {}
};

struct World
{
    World()
    {
        sdk = CreatePhysicsSDK(kSDKVersion, &allocator, &output, SDKDesc());
        SceneDesc desc;
        desc.flags = 0x40;
        desc.gravity = Vector3f(0, -9.81f, 0);
        desc.maxTimestep = 1.0f;
        desc.timeStepMethod = kTimeStepVariable;
        scene = sdk->createScene(desc);
    }
    ~World() { ReleasePhysicsSDK(*sdk); }
    Allocator allocator;
    Output output;
    PhysicsSDK* sdk;
    Scene* scene;
};

struct Counter : UserRaycastReport
{
    int hits = 0;
    bool onHit(const RaycastHit&) override
    {
        ++hits;
        return true;
    }
};

// 1,000 boxes in a 10 x 10 x 10 block dropped onto a plane; each iteration is one 20 ms
// step of the settling pile (the pile is rebuilt every 250 steps, outside the timing).
void BM_FallingBoxesStep(benchmark::State& state)
{
    World* world = nullptr;
    int steps = 0;
    for (auto _ : state)
    {
        if (!world || steps == 250)
        {
            state.PauseTiming();
            delete world;
            world = new World();
            PlaneShapeDesc plane;
            ActorDesc ground;
            ground.shapes.push_back(&plane);
            world->scene->createActor(ground);
            BoxShapeDesc box;
            box.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
            BodyDesc body;
            for (int i = 0; i < 1000; ++i)
            {
                ActorDesc desc;
                desc.body = &body;
                desc.globalPose.position =
                    Vector3f((i % 10) * 1.1f, 0.6f + (i / 100) * 1.1f, ((i / 10) % 10) * 1.1f);
                desc.shapes.push_back(&box);
                world->scene->createActor(desc);
            }
            steps = 0;
            state.ResumeTiming();
        }
        world->scene->simulate(0.02f);
        (void)world->scene->flushStream();
        (void)world->scene->fetchResults(1, true);
        ++steps;
    }
    delete world;
    state.counters["boxes"] = 1000;
}
BENCHMARK(BM_FallingBoxesStep)->Unit(benchmark::kMillisecond);

// 500 static trigger boxes in a row, one all-hits ray through all of them.
void BM_RaycastAllThroughTriggers(benchmark::State& state)
{
    World world;
    BoxShapeDesc box;
    box.dimensions = Vector3f(0.4f, 0.4f, 0.4f);
    box.shapeFlags = kShapeTriggerEnable;
    for (int i = 0; i < 500; ++i)
    {
        ActorDesc desc;
        desc.globalPose.position = Vector3f(i * 1.0f, 0, 0);
        desc.shapes.push_back(&box);
        world.scene->createActor(desc);
    }
    Ray ray;
    ray.origin = Vector3f(-5, 0.1f, 0.1f);
    ray.direction = Vector3f(1, 0, 0);
    int hits = 0;
    for (auto _ : state)
    {
        Counter counter;
        world.scene->raycastAllShapes(ray, counter, kAllShapes);
        hits = counter.hits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_RaycastAllThroughTriggers)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
