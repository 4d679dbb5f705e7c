// A script-side call of a common wrapper through its internal call, beside the direct
// native call it ends in: Time.deltaTime.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "scripting-api/ZemraEngine/EngineApi.h"
#include "scripting-api/ZemraEngine/Services.h"

#include <benchmark/benchmark.h>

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
    StartupDriver::Run(StartupLevel::GameCode);
    Zemra::StartScripting(0, nullptr);
    ZemraEngine::RegisterScriptingApiClasses();
    auto* time = static_cast<Zemra::TimeManager*>(
        CreateObjectByClassId(ClassID(TimeManager), 0, kMemBaseObject, CreateDefault));
    SetGameManager(ManagerContext_TimeManager, time);
    time->SetTime(0.5);
    time->SetTime(0.52);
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
} // namespace

BENCHMARK_MAIN();
