// The physics components beside the physics kit alone, in one run:
//   - 1,000 closest-hit ray casts into 500 box colliders (a 25 x 20 grid of trigger boxes, the
//     widget toolkit's touch targets) through PhysicsManager::Raycast, and the same casts with
//     Scene::raycastClosestShape into 500 kit boxes (and on the scene the components built);
//   - one fixed step of 200 falling boxes through PhysicsManager::FixedUpdate (simulation, the
//     poses written back to the transforms, the reports delivered), and one simulate and fetch
//     of a kit scene with 200 box actors. The boxes are spaced apart and put back every 200
//     steps, outside the timing.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/DynamicsStartup.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GameCode/Transform.h"
#include "platform/physics-kit/PhysicsKit.h"
#include "testing/physics-world/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kColliders = 500;
constexpr int kRays = 1000;
constexpr int kBodies = 200;
constexpr int kStepsBetweenResets = 200;

Vector3f GridPosition(int i)
{
    return Vector3f(float(i % 25) * 1.5f, float(i / 25) * 1.5f, 0.0f);
}

// Ray i starts in front of grid cell i % 500 (a hit) or between the cells (a miss).
PhysicsKit::Ray RayOf(int i)
{
    const Vector3f cell = GridPosition(i % kColliders);
    const float offset = (i % 2) == 0 ? 0.0f : 0.75f;
    return {Vector3f(cell.x + offset, cell.y + offset, -10.0f), Vector3f(0, 0, 1)};
}

Vector3f FallingStart(int i)
{
    return Vector3f(float(i % 20) * 3.0f, 100.0f, float(i / 20) * 3.0f);
}

struct ComponentWorld
{
    ComponentWorld(bool bodies)
    {
        PhysicsTesting::StartPhysicsWorldOnce();
        const int count = bodies ? kBodies : kColliders;
        for (int i = 0; i < count; ++i)
        {
            Zemra::GameObject* go = Zemra::CreateGameObjectWithHideFlags("box", true, 0, {"Transform"});
            go->QueryTransform()->SetPosition(bodies ? FallingStart(i) : GridPosition(i));
            Zemra::AddComponentsByNames(
                *go, bodies ? std::initializer_list<const char*>{"Rigidbody", "BoxCollider"}
                            : std::initializer_list<const char*>{"BoxCollider"});
            if (!bodies)
                static_cast<Zemra::BoxCollider*>(go->QueryComponentDerivedFrom(ClassID(BoxCollider)))
                    ->SetIsTrigger(true);
            objects.push_back(go);
        }
    }
    ~ComponentWorld()
    {
        for (Zemra::GameObject* go : objects)
            Zemra::DestroyObjectHighLevel(go, true);
    }
    void PutBack()
    {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            objects[i]->QueryTransform()->SetPosition(FallingStart(int(i)));
            static_cast<Zemra::Rigidbody*>(objects[i]->QueryComponentDerivedFrom(ClassID(Rigidbody)))
                ->SetVelocity(Vector3f());
        }
    }
    std::vector<Zemra::GameObject*> objects;
};

struct KitWorld
{
    KitWorld(bool bodies)
    {
        PhysicsTesting::StartPhysicsWorldOnce();
        PhysicsKit::SceneDesc desc;
        desc.flags = 0x40;
        desc.gravity = Vector3f(0, -9.81f, 0);
        desc.maxTimestep = 1.0f;
        desc.timeStepMethod = PhysicsKit::kTimeStepVariable;
        scene = Zemra::GetPhysicsSDK()->createScene(desc);
        PhysicsKit::BoxShapeDesc box;
        box.dimensions = Vector3f(0.5f, 0.5f, 0.5f);
        if (!bodies)
            box.shapeFlags = PhysicsKit::kShapeTriggerEnable;
        PhysicsKit::BodyDesc body;
        const int count = bodies ? kBodies : kColliders;
        for (int i = 0; i < count; ++i)
        {
            PhysicsKit::ActorDesc actor;
            actor.body = bodies ? &body : nullptr;
            actor.globalPose.position = bodies ? FallingStart(i) : GridPosition(i);
            actor.shapes.push_back(&box);
            actors.push_back(scene->createActor(actor));
        }
    }
    ~KitWorld() { Zemra::GetPhysicsSDK()->releaseScene(*scene); }
    void PutBack()
    {
        for (size_t i = 0; i < actors.size(); ++i)
        {
            actors[i]->setGlobalPosition(FallingStart(int(i)));
            actors[i]->setLinearVelocity(Vector3f());
        }
    }
    PhysicsKit::Scene* scene;
    std::vector<PhysicsKit::Actor*> actors;
};

// Each iteration casts the 1,000 rays with `cast` (true: a hit).
template <class Cast> void CastRays(benchmark::State& state, Cast cast)
{
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (int i = 0; i < kRays; ++i)
            hits += cast(RayOf(i)) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}

void BM_RaycastsThroughComponents(benchmark::State& state)
{
    ComponentWorld world(false);
    Zemra::PhysicsManager& manager = *Zemra::GetPhysicsManagerPtr();
    CastRays(state,
             [&](const PhysicsKit::Ray& ray)
             {
                 Zemra::RaycastHit hit;
                 return manager.Raycast(ray, hit, 0xFFFFFFFFu, 100.0f);
             });
}
BENCHMARK(BM_RaycastsThroughComponents)->Unit(benchmark::kMicrosecond);

// The kit's closest-hit cast in the scene.
bool KitCast(PhysicsKit::Scene& scene, const PhysicsKit::Ray& ray)
{
    PhysicsKit::RaycastHit hit;
    return scene.raycastClosestShape(ray, PhysicsKit::kAllShapes, hit, 0xFFFFFFFFu, 100.0f) != nullptr;
}

void BM_RaycastsKitOnly(benchmark::State& state)
{
    KitWorld world(false);
    CastRays(state, [&](const PhysicsKit::Ray& ray) { return KitCast(*world.scene, ray); });
}
BENCHMARK(BM_RaycastsKitOnly)->Unit(benchmark::kMicrosecond);

// The kit's own call on the scene the components built: the component layer's share alone.
void BM_RaycastsKitOnComponentScene(benchmark::State& state)
{
    ComponentWorld world(false);
    CastRays(state, [&](const PhysicsKit::Ray& ray) { return KitCast(*Zemra::GetDynamicsScene(), ray); });
}
BENCHMARK(BM_RaycastsKitOnComponentScene)->Unit(benchmark::kMicrosecond);

// Each iteration is one `step`; the world's boxes are put back every 200 steps, untimed.
template <class World, class Step> void RunSteps(benchmark::State& state, World& world, Step step)
{
    int steps = 0;
    for (auto _ : state)
    {
        if (steps == kStepsBetweenResets)
        {
            state.PauseTiming();
            world.PutBack();
            steps = 0;
            state.ResumeTiming();
        }
        step();
        ++steps;
    }
    state.counters["bodies"] = kBodies;
}

// A list of N rows under one kinematic body (the widget toolkit's top panel carries one, so
// every touch target of a screen is a shape of that body): the rows' colliders created (a list
// arriving), and the list moved by a pixel (a scroll step: every row's collider follows), with
// trigger boxes (range(1) 1) or solid ones (0). The figure per row should stay flat as N grows.
struct ListWorld
{
    ListWorld(int rows, bool triggers)
    {
        PhysicsTesting::StartPhysicsWorldOnce();
        panel = Zemra::CreateGameObjectWithHideFlags("panel", true, 0, {"Transform"});
        Zemra::AddComponentsByNames(*panel, {"Rigidbody"});
        auto* body = static_cast<Zemra::Rigidbody*>(panel->QueryComponentDerivedFrom(ClassID(Rigidbody)));
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        for (int i = 0; i < rows; ++i)
        {
            // A row as a copied template comes: sized, then made live below the panel.
            Zemra::GameObject* go = Zemra::CreateGameObjectWithHideFlags("row", false, 0, {"Transform"});
            Zemra::AddComponentsByNames(*go, {"BoxCollider"});
            auto* box = static_cast<Zemra::BoxCollider*>(go->QueryComponentDerivedFrom(ClassID(BoxCollider)));
            box->SetSize(Vector3f(300.0f, 36.0f, 0.0f));
            if (triggers)
                box->SetIsTrigger(true);
            (void)go->QueryTransform()->SetParent(panel->QueryTransform());
            go->QueryTransform()->SetLocalPosition(Vector3f(0.0f, -float(i) * 40.0f, 0.0f));
            go->Activate();
        }
    }
    ~ListWorld() { Zemra::DestroyObjectHighLevel(panel, true); }
    Zemra::GameObject* panel;
};

// The time per row, beside the whole.
void CountPerRow(benchmark::State& state, int rows)
{
    state.counters["per_row"] = benchmark::Counter(double(rows) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ListUnderBodyCreated(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state)
    {
        auto* world = new ListWorld(rows, state.range(1) != 0);
        state.PauseTiming();
        delete world;
        state.ResumeTiming();
    }
    CountPerRow(state, rows);
}
BENCHMARK(BM_ListUnderBodyCreated)
    ->ArgsProduct({{30, 300, 3000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ListUnderBodyScrolled(benchmark::State& state)
{
    const int rows = int(state.range(0));
    ListWorld world(rows, state.range(1) != 0);
    Zemra::Transform& panel = *world.panel->QueryTransform();
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x == 0.0f ? 1.0f : 0.0f;
        panel.SetLocalPosition(Vector3f(0.0f, x, 0.0f));
    }
    CountPerRow(state, rows);
}
BENCHMARK(BM_ListUnderBodyScrolled)
    ->ArgsProduct({{30, 300, 3000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_StepThroughComponents(benchmark::State& state)
{
    ComponentWorld world(true);
    Zemra::PhysicsManager& manager = *Zemra::GetPhysicsManagerPtr();
    RunSteps(state, world, [&] { manager.FixedUpdate(); });
}
BENCHMARK(BM_StepThroughComponents)->Unit(benchmark::kMicrosecond);

void BM_StepKitOnly(benchmark::State& state)
{
    KitWorld world(true);
    RunSteps(state, world,
             [&]
             {
                 world.scene->simulate(0.02f);
                 (void)world.scene->flushStream();
                 (void)world.scene->fetchResults(1, true);
             });
}
BENCHMARK(BM_StepKitOnly)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
