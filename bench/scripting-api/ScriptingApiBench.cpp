// A script-side call of a common wrapper through its internal call, beside the direct
// native call it ends in: Time.deltaTime, Transform.position get and set, GetComponent<T>().

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/ObjectModel.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace
{
// The engine at its game-code level with a time manager in its slot, and scripting started.
void SetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Zemra::RegisterGameCodeStartup();
    Zemra::RegisterMonoClasses();
    if (!StartupDriver::Run(StartupLevel::GameCode) || !Zemra::StartScripting(0, nullptr))
        std::abort();
    ZemraEngine::RegisterScriptingApiClasses();
    auto* time = static_cast<Zemra::TimeManager*>(
        CreateObjectByClassId(ClassID(TimeManager), 0, kMemBaseObject, CreateDefault));
    SetGameManager(ManagerContext_TimeManager, time);
    time->SetTime(0.5);
    time->SetTime(0.52);
    // The scripting manager maps native classes to the API's wrapper classes (the classes
    // it looks for that the API does not declare are reported once and skipped).
    auto* manager = static_cast<MonoManager*>(
        CreateObjectByClassId(ClassID(MonoManager), 0, kMemBaseObject, CreateDefault));
    manager->SetAssemblyNames({"ZemraEngine.dll"});
    SetGameManager(ManagerContext_MonoManager, manager);
    manager->AwakeAfterLoad(0);
}

// One game object made through the API, kept for the whole run.
ZemraEngine::GameObject* Subject()
{
    // Held for the collector until the process ends (never released).
    static auto* s_Subject =
        new zrt::Handle<ZemraEngine::GameObject>(ZemraEngine::GameObject::New("Subject"));
    return s_Subject->Get();
}

Zemra::GameObject& NativeSubject()
{
    return *static_cast<Zemra::GameObject*>(PPtrToObject(Subject()->GetInstanceID()));
}

void BM_TimeDeltaTime_InternalCall(benchmark::State& state)
{
    SetUp();
    for (auto _ : state)
        benchmark::DoNotOptimize(ZemraEngine::Time::deltaTime());
}
BENCHMARK(BM_TimeDeltaTime_InternalCall);

// What the internal call runs, called directly.
void BM_TimeDeltaTime_Direct(benchmark::State& state)
{
    SetUp();
    for (auto _ : state)
    {
        const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
        benchmark::DoNotOptimize(time ? time->GetDeltaTime() : 0.0f);
    }
}
BENCHMARK(BM_TimeDeltaTime_Direct);

void BM_TransformPositionGet_InternalCall(benchmark::State& state)
{
    SetUp();
    ZemraEngine::Transform* transform = Subject()->transform();
    for (auto _ : state)
        benchmark::DoNotOptimize(transform->position());
}
BENCHMARK(BM_TransformPositionGet_InternalCall);

void BM_TransformPositionGet_Direct(benchmark::State& state)
{
    SetUp();
    Zemra::Transform* transform = NativeSubject().QueryTransform();
    for (auto _ : state)
        benchmark::DoNotOptimize(transform->GetPosition());
}
BENCHMARK(BM_TransformPositionGet_Direct);

void BM_TransformPositionSet_InternalCall(benchmark::State& state)
{
    SetUp();
    ZemraEngine::Transform* transform = Subject()->transform();
    float x = 0.0f;
    for (auto _ : state)
        transform->set_position(ZemraEngine::Vector3(x += 1.0f, 2.0f, 3.0f));
}
BENCHMARK(BM_TransformPositionSet_InternalCall);

void BM_TransformPositionSet_Direct(benchmark::State& state)
{
    SetUp();
    Zemra::Transform* transform = NativeSubject().QueryTransform();
    float x = 0.0f;
    for (auto _ : state)
        transform->SetPosition(Vector3f(x += 1.0f, 2.0f, 3.0f));
}
BENCHMARK(BM_TransformPositionSet_Direct);

void BM_GetComponentTransform_InternalCall(benchmark::State& state)
{
    SetUp();
    ZemraEngine::GameObject* go = Subject();
    for (auto _ : state)
        benchmark::DoNotOptimize(go->GetComponent<ZemraEngine::Transform>());
}
BENCHMARK(BM_GetComponentTransform_InternalCall);

// The native side of the call alone: the type turned into a query, the wrapper answered.
void BM_GetComponentTransform_NativeByType(benchmark::State& state)
{
    SetUp();
    Zemra::GameObject& go = NativeSubject();
    zrt::Object* type = ZemraEngine::Object::TypeOf<ZemraEngine::Transform>();
    for (auto _ : state)
        benchmark::DoNotOptimize(Zemra::GetComponentByScriptingType(go, type));
}
BENCHMARK(BM_GetComponentTransform_NativeByType);

// A native component query by class ID, no wrapper.
void BM_GetComponentTransform_Direct(benchmark::State& state)
{
    SetUp();
    Zemra::GameObject& go = NativeSubject();
    for (auto _ : state)
        benchmark::DoNotOptimize(go.QueryComponentByExactClassId(ClassID(Transform)));
}
BENCHMARK(BM_GetComponentTransform_Direct);
} // namespace

BENCHMARK_MAIN();
