// One frame of the player loop: an empty scene, and 1,000 script behaviours with Update and
// LateUpdate, beside the same 2,000 calls made directly on plain objects in the same run.
// Figures are per frame (per pass over the 1,000 objects for the plain calls).

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/BuildSettings.h"
#include "Runtime/GameCode/ComponentRequirements.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoRegistration.h"
#include "Runtime/Mono/Tests/EngineTestImage.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Settings/SettingsRegistration.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBehaviourCount = 1000;

class BenchScript : public EngineImage::MonoBehaviour
{
    ZRT_CLASS(BenchScript, EngineImage::MonoBehaviour)
public:
    int32_t counter;
    // Every call, so the benchmark can show that all 2,000 ran each frame.
    static int64_t s_Calls;
    void Update()
    {
        ++counter;
        ++s_Calls;
    }
    void LateUpdate()
    {
        ++counter;
        ++s_Calls;
    }
};
int64_t BenchScript::s_Calls = 0;

// The same work without the engine: an object per behaviour, two calls each.
struct PlainBehaviour
{
    int32_t counter = 0;
    virtual ~PlainBehaviour() = default;
    virtual void Update() { ++counter; }
    virtual void LateUpdate() { ++counter; }
};
} // namespace

ZRT_BEGIN_CLASS(BenchScript, zrt::kGameAssemblyName, "")
    ZRT_FIELD(counter);
    ZRT_METHOD(Update);
    ZRT_METHOD(LateUpdate);
ZRT_END_CLASS()

namespace
{
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// mainData: the five preloaded managers and a MonoManager naming both script images.
void WriteMainData(const std::string& folder)
{
    Zemra::RegisterInputClasses();
    Zemra::RegisterSettingsClasses();
    Zemra::RegisterMonoClasses();
    Zemra::RegisterGameCodeStartup();
    StartupDriver::Run(StartupLevel::GameCode);
    SerializedFileBuilder builder;
    std::vector<Object*> made;
    int64_t local = 1;
    for (int32_t classId : {ClassID(PlayerSettings), ClassID(InputManager), ClassID(BuildSettings),
                            ClassID(GraphicsSettings), ClassID(QualitySettings)})
    {
        Object* manager = CreateObjectByClassId(classId, 0, kMemBaseObject, CreateDefault);
        if (classId == ClassID(BuildSettings))
            static_cast<Zemra::BuildSettings*>(manager)->levels = {"Assets/Main.scene"};
        builder.AddObject(local++, *manager);
        made.push_back(manager);
    }
    ByteStreamBuilder mono;
    mono.I32(0).I32(2).String("ZemraEngine.dll").String("Assembly-CSharp.dll");
    builder.AddObject(local++, ClassID(MonoManager), mono.Data());
    builder.WriteToFile(folder + "/mainData");
    for (Object* object : made)
        DeleteObject(object);
    ClearGameManagerTable();
    StartupDriver::Shutdown();
}

class World
{
public:
    World()
    {
        SetLogOutputHook(&QuietConsole);
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_Folder = pattern;
        WriteMainData(m_Folder);
        if (!PlayerInitEngineNoGraphics(m_Folder, m_Folder))
            std::abort();
        RegisterBridgeTestImages();
        zrt::RegisterClasses<BenchScript>();
        if (!PlayerInitEngineGraphics())
            std::abort();
        PlayerStartFirstScene();
    }
    ~World()
    {
        PlayerCleanup(true, true);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        SetLogOutputHook(nullptr);
    }
    void AddScripts(int count)
    {
        Zemra::ScriptingClassPtr klass =
            zrt::ClassFromName(zrt::OpenImage(zrt::kGameAssemblyName), "", "BenchScript");
        for (int i = 0; i < count; ++i)
        {
            Zemra::GameObject* go = Zemra::CreateGameObjectWithHideFlags("Scripted", true, 0, {"Transform"});
            std::string error;
            if (Zemra::AddComponent(*go, ClassID(MonoBehaviour), klass, error) == nullptr)
                std::abort();
        }
    }

private:
    std::string m_Folder;
};

// Made and stopped by main, around the benchmarks.
World* gWorld = nullptr;
World& GetWorld()
{
    return *gWorld;
}

void BM_PlayerFrameEmptyScene(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerLoop(false, true, nullptr));
}
BENCHMARK(BM_PlayerFrameEmptyScene)->Unit(benchmark::kMicrosecond);

void BM_PlayerFrame1000ScriptBehaviours(benchmark::State& state)
{
    static bool added = false;
    if (!added)
    {
        GetWorld().AddScripts(kBehaviourCount);
        PlayerLoop(false, true, nullptr); // the scripts' Start runs in their first frame
        added = true;
    }
    const int64_t before = BenchScript::s_Calls;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerLoop(false, true, nullptr));
    state.counters["script calls per frame"] =
        static_cast<double>(BenchScript::s_Calls - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerFrame1000ScriptBehaviours)->Unit(benchmark::kMicrosecond);

void BM_PlainCalls1000(benchmark::State& state)
{
    std::vector<std::unique_ptr<PlainBehaviour>> objects;
    for (int i = 0; i < kBehaviourCount; ++i)
        objects.push_back(std::make_unique<PlainBehaviour>());
    for (auto _ : state)
    {
        for (auto& object : objects)
            object->Update();
        for (auto& object : objects)
            object->LateUpdate();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCalls1000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    gWorld = new World();
    benchmark::RunSpecifiedBenchmarks();
    delete gWorld;
    benchmark::Shutdown();
    return 0;
}
