// A frame of the game's screens as a player has them open: the hall after its entry answers with
// its activity panel opened by the activity button, and the dice game's room the player created,
// the challenger in it. The player runs in this process on the game's data (tools/demo-data)
// against the fake game server and web service of the hall's flow
// (tools/fake-game-server/scenarios/hall.scenario); presses go through the marks file as the
// scenarios' click lines do, so the game's own handlers open the panels.
//
// On the recording device (no rasterisation), main-thread CPU time:
// - `BM_ScreenFrame`: one frame of the whole player loop.
// - `BM_ScreenFloor`: only the walk over the same widgets (every panel's widget list) and the same
//   draw calls submitted through the same device: each camera set up and cleared, then the passes
//   the camera's forward loop selected and sorted for what it culled in that screen, each pass
//   set and its mesh drawn. The list is derived from the screen itself, and the floor's draws are
//   checked against the frame's (the same draw lines in the same order) before it is timed.
// On Mesa (OpenGL ES 2 on llvmpipe, headless), `BM_ScreenFrameMesa`: a frame of the whole player,
// the device finished after it; the counter "fps" is frames per second of wall time.

#include "bench/App/AppBenchRuns.h"
#include "bench/BenchIterations.h"

#include "Classes/App/AppController.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Shaders/Material.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/fake-game-server/FakeGameServer.h"
#include "testing/fake-game-server/Scenario.h"
#include "testing/fake-soap-service/FakeSoapService.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/player/PreferenceFile.h"
#include "toolkit/Core/Widgets/UIPanel.h"
#include "toolkit/Core/Widgets/UIWidget.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
enum class Screen
{
    Hall,
    DiceRoom,
};
constexpr const char* kScreenNames[] = {"hall, activity panel", "dice room"};

enum class Device
{
    Recording,
    Mesa,
};

// The recording device's programs: every program text makes one that applies nothing (the device
// draws nothing), so the built-in and the game's shaders load with their passes as on a GL device.
class RecordedProgram : public GpuProgram
{
public:
    explicit RecordedProgram(int type) { m_ProgramType = type; }
    void Apply(const GpuProgramParameters&, const uint8_t*) override {}
};
GpuProgram* MakeRecordedProgram(const std::string&, GpuProgramCreationOutput& output)
{
    output.CreateParams();
    return new RecordedProgram(0);
}
void InstallRecordedPrograms()
{
    RegisterGpuProgramFactory(kGpuProgramGLES, &MakeRecordedProgram);
}
void RemoveRecordedPrograms()
{
    RegisterGpuProgramFactory(kGpuProgramGLES, nullptr);
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The player against the hall flow's servers, brought to one screen after the other.
class ScreenRun
{
public:
    ScreenRun(Device device) : m_Device(device) {}
    ~ScreenRun()
    {
        m_App.reset();
        if (m_Server != nullptr)
            m_Server->Stop();
        m_Server.reset();
        m_Web.reset();
        // Back to the file of the run's other players.
        PlayerTesting::UsePreferenceFile(AppBenchFolder() + "/PlayerPrefs");
    }
    ScreenRun(const ScreenRun&) = delete;
    ScreenRun& operator=(const ScreenRun&) = delete;

    Device GetDevice() const { return m_Device; }
    // The screen reached last; -1 before the first.
    int Reached() const { return m_Reached; }

    bool Start(std::string& error)
    {
        const std::string run = AppBenchFolder() + (m_Device == Device::Mesa ? "/mesa" : "/recording");
        std::filesystem::remove_all(run);
        std::filesystem::create_directories(run + "/shots");
        PlayerTesting::UsePreferenceFile(run + "/PlayerPrefs");
        m_Marks = run + "/marks";
        std::ofstream(m_Marks).close();

        FakeServers::Scenario scenario;
        if (!FakeServers::ParseScenario(FileText(ZEMRA_HALL_SCENARIO), scenario, error))
            return false;
        m_Server = std::make_unique<FakeGameServer::FakeGameServer>(scenario.Game);
        m_Web = std::make_unique<Testing::FakeSoapService>(0);
        if (!m_Server->Start(0) || !m_Web->Listening())
        {
            error = "the fake servers do not listen";
            return false;
        }
        FakeServers::ApplyWebReplies(scenario, "127.0.0.1:" + std::to_string(m_Server->Port()), *m_Web);
        const std::string port = std::to_string(m_Web->Port());
        setenv("ZEMRA_WEB_CANDIDATES_TAVO11", "127.0.0.1", 1);
        setenv("ZEMRA_WEB_CANDIDATE_PORT_TAVO11", port.c_str(), 1);
        setenv("ZEMRA_WEB_ADDRESS", ("127.0.0.1:" + port).c_str(), 1);

        AppOptions options;
        options.dataFolder = AppBenchFolder() + "/Data";
        options.manualClock = true;
        options.graphics.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        options.graphics.screenshotMarks = m_Marks;
        options.graphics.screenshotDir = run + "/shots";
        if (m_Device == Device::Mesa)
            options.graphics.device = PlayerDevice::GLES20;
        else
        // The recording device in the place of the null one: its step chooses it before the
        // graphics device's step makes it.
        {
            RegisterRecordingGfxDeviceStartup();
            StartupDriver::Register(StartupLevel::Graphics, "benchmark programs", &InstallRecordedPrograms,
                                    &RemoveRecordedPrograms);
        }
        m_App = std::make_unique<AppController>(options);
        if (!m_App->DidFinishLaunching() || !m_App->DidBecomeActive())
        {
            error = "the player did not start";
            return false;
        }
        return true;
    }

    // Plays on from the screen reached to `screen` as a player does; false with the step that
    // did not come.
    bool Reach(Screen screen, std::string& error)
    {
        const auto step = [&](bool done, const char* what)
        {
            if (!done)
                error = std::string("not reached: ") + what;
            return done;
        };
        if (m_Reached < static_cast<int>(Screen::Hall))
        {
            // The hall with its entry answers (the delayed requests' last, 160, answered).
            if (!step(RunUntil([] { return GetLoadedLevelName() == "2_Hall"; }), "the hall") ||
                !step(RunUntil([&] { return SentCount(160) > 0; }), "the hall's delayed requests"))
                return false;
            Frames(30);
            Press("UI Root/HallPanel/Btn_Activity_Bulletin");
            if (!step(RunUntil([] { return Shown("UI Root/Activity_Bulletin_Panel"); }, 120),
                      "the activity panel"))
                return false;
            // The panel's opening tween and the activities' and bulletins' answers.
            Frames(60);
            m_Reached = static_cast<int>(Screen::Hall);
        }
        if (screen == Screen::DiceRoom && m_Reached < static_cast<int>(Screen::DiceRoom))
        {
            Press("UI Root/Activity_Bulletin_Panel/Btn_CloseActivityPanel");
            Frames(20);
            Press("UI Root/HallPanel/Btn_Dice");
            if (!step(RunUntil([] { return GetLoadedLevelName() == "DiceGame"; }), "the dice game"))
                return false;
            if (!step(RunUntil([] { return Shown("Panel_Login/CreateRoomBtn"); }, 300), "the dice entry"))
                return false;
            Press("Panel_Login/CreateRoomBtn");
            if (!step(RunUntil([] { return Shown("Panel_RoomPassWord/OK"); }, 300), "the room number"))
                return false;
            Press("Panel_RoomPassWord/OK");
            // The challenger joins a second after the room.
            if (!step(RunUntil([] { return Shown("Panel_Main/Opponent/Name"); }, 1200), "the challenger"))
                return false;
            Frames(30);
            m_Reached = static_cast<int>(Screen::DiceRoom);
        }
        return true;
    }

    // One run of the player loop (refreshes until it ran).
    bool Frame()
    {
        const int64_t before = m_App->GetFramesRun();
        while (m_App->GetFramesRun() == before)
            if (!m_App->Refresh())
                return false;
        return true;
    }
    // The screen still shows what it was reached for.
    static bool StillShown(Screen screen)
    {
        return screen == Screen::Hall
                   ? GetLoadedLevelName() == "2_Hall" && Shown("UI Root/Activity_Bulletin_Panel")
                   : GetLoadedLevelName() == "DiceGame" && Shown("Panel_Main/Opponent/Name");
    }

private:
    static bool Shown(const std::string& path)
    {
        Zemra::Transform* found = Zemra::FindActiveGameObjectByPath(path.c_str());
        return found != nullptr && found->GetGameObject().IsActive();
    }
    // Frames until `done` (at most `frames`), the servers given a moment between frames.
    bool RunUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (done())
                return true;
            if (!m_App->Refresh())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void Frames(int frames)
    {
        RunUntil([] { return false; }, frames);
    }
    // A finger presses the widget at `path` and lifts, as a click line of a scenario does.
    void Press(const std::string& path)
    {
        std::ofstream(m_Marks, std::ios::app) << "click 1 " << path << "\n";
        Frames(10);
    }
    size_t SentCount(int32_t mainId) const
    {
        size_t count = 0;
        for (const FakeGameServer::ReceivedFrame& frame : m_Server->Received())
            count += frame.MainID == mainId ? 1 : 0;
        return count;
    }

    Device m_Device;
    int m_Reached = -1;
    std::string m_Marks;
    std::unique_ptr<FakeGameServer::FakeGameServer> m_Server;
    std::unique_ptr<Testing::FakeSoapService> m_Web;
    std::unique_ptr<AppController> m_App;
};

std::unique_ptr<ScreenRun> gRun;

// The run on `device` at `screen`: the one in place when it can go on there, else a new one.
ScreenRun* RunAt(Device device, Screen screen, std::string& error)
{
    // One player at a time in the process.
    EndScenePlayer();
    if (gRun != nullptr && (gRun->GetDevice() != device || gRun->Reached() > static_cast<int>(screen)))
        gRun.reset();
    if (gRun == nullptr)
    {
        gRun = std::make_unique<ScreenRun>(device);
        if (!gRun->Start(error))
        {
            gRun.reset();
            return nullptr;
        }
    }
    if (!gRun->Reach(screen, error))
    {
        gRun.reset();
        return nullptr;
    }
    return gRun.get();
}

RecordingGfxDevice& Recorder()
{
    return static_cast<RecordingGfxDevice&>(GetGfxDevice());
}

// The device's draw lines of its log, in order.
std::vector<std::string> DrawLines()
{
    std::vector<std::string> draws;
    for (const std::string& line : Recorder().Log())
        if (line.rfind("VBO.Draw", 0) == 0 || line.rfind("DynamicVBO.DrawChunk", 0) == 0)
            draws.push_back(line);
    return draws;
}

// What a screen's frame draws, as its cameras' forward loops order it.
struct FloorDraw
{
    Material* material;
    int pass;
    int subShader;
    Mesh* mesh;
    int submesh;
    Matrix4x4f matrix;
    int transformType;
};
struct FloorCamera
{
    Zemra::Camera* camera;
    std::vector<FloorDraw> draws;
};

// Each enabled screen camera's culled renderers, their records and the passes the forward loop
// selects and sorts for them (opaque, then transparent), as the frame's render step builds them.
// False when the screen draws something other than mesh renderers through the forward loop.
bool CollectFloor(std::vector<FloorCamera>& cameras, std::string& error)
{
    cameras.clear();
    Zemra::RenderManager& manager = Zemra::GetRenderManager();
    if (!manager.GetOffscreenCameraIDs().empty())
    {
        error = "the screen has offscreen cameras";
        return false;
    }
    for (int32_t id : manager.GetCameraIDs())
    {
        auto* camera = dynamic_cast<Zemra::Camera*>(PPtrToObject(id));
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        Zemra::CullResults results;
        camera->Cull(results);
        if (!results.valid)
            continue;
        Zemra::RenderLoop loop(*camera);
        loop.BuildRecords(results);
        FloorCamera floor{camera, {}};
        for (bool opaque : {true, false})
        {
            const std::vector<Zemra::RenderRecord>& records =
                opaque ? loop.GetOpaqueObjects() : loop.GetTransparentObjects();
            std::vector<int> subShaders;
            for (Zemra::ForwardPassRecord pass :
                 Zemra::SelectAndSortForwardPasses(records, opaque, &subShaders, &results, nullptr))
            {
                const uint32_t index = static_cast<uint32_t>(pass & 0xffffffffu);
                const Zemra::RenderRecord& record = records[index];
                auto* renderer = dynamic_cast<Zemra::MeshRenderer*>(record.node->renderer);
                Mesh* mesh = renderer != nullptr ? renderer->GetMeshForRendering() : nullptr;
                if (mesh == nullptr)
                {
                    error = "the screen draws a renderer that is not a mesh renderer";
                    return false;
                }
                floor.draws.push_back({record.material, static_cast<int>((pass >> 32) & 0xff),
                                       subShaders[index], mesh, record.subsetIndex, record.node->worldMatrix,
                                       record.node->transformType});
            }
        }
        cameras.push_back(std::move(floor));
    }
    return true;
}

// The floor's frame: every panel's widgets walked, each camera set up and cleared, each pass set
// and its mesh drawn at its world matrix.
void FloorFrame(const std::vector<FloorCamera>& cameras)
{
    intptr_t walked = 0;
    for (UIPanel* panel : *UIPanel::list())
        for (UIWidget* widget : *panel->widgets)
            walked += widget->depth() + reinterpret_cast<intptr_t>(widget->drawCall);
    benchmark::DoNotOptimize(walked);
    Zemra::RenderManager& manager = Zemra::GetRenderManager();
    GfxDevice& device = GetGfxDevice();
    for (const FloorCamera& floor : cameras)
    {
        manager.SetCurrentCamera(floor.camera);
        floor.camera->SetupRender(2 | 4);
        floor.camera->ClearTarget(false);
        for (const FloorDraw& draw : floor.draws)
            if (const VertexChannelMap* channels = draw.material->SetPass(draw.pass, draw.subShader))
            {
                device.SetWorldMatrixAndType(draw.matrix.GetPtr(), draw.transformType);
                Zemra::DrawMeshSubmesh(*channels, *draw.mesh, draw.submesh);
            }
    }
    manager.SetCurrentCamera(nullptr);
}

void BM_ScreenFrame(benchmark::State& state)
{
    const auto screen = static_cast<Screen>(state.range(0));
    state.SetLabel(kScreenNames[state.range(0)]);
    std::string error;
    ScreenRun* run = RunAt(Device::Recording, screen, error);
    if (run == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    Recorder().ClearLog();
    size_t logLines = 0;
    for (auto _ : state)
    {
        if (!run->Frame())
        {
            state.SkipWithError("the player ended");
            return;
        }
        logLines = Recorder().Log().size();
        Recorder().ClearLog();
    }
    if (!ScreenRun::StillShown(screen))
        state.SkipWithError("the screen changed while it was timed");
    state.counters["device calls"] = static_cast<double>(logLines);
}
BENCHMARK(BM_ScreenFrame)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(ZEMRA_BENCH_ITERATIONS(600));

void BM_ScreenFloor(benchmark::State& state)
{
    const auto screen = static_cast<Screen>(state.range(0));
    state.SetLabel(kScreenNames[state.range(0)]);
    std::string error;
    ScreenRun* run = RunAt(Device::Recording, screen, error);
    std::vector<FloorCamera> cameras;
    if (run == nullptr || !CollectFloor(cameras, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    // The frame's draws and the floor's, compared line by line.
    Recorder().ClearLog();
    if (!run->Frame())
    {
        state.SkipWithError("the player ended");
        return;
    }
    const std::vector<std::string> frameDraws = DrawLines();
    Recorder().ClearLog();
    FloorFrame(cameras);
    const std::vector<std::string> floorDraws = DrawLines();
    if (frameDraws.empty() || floorDraws != frameDraws)
    {
        error = "the floor's draws differ from the frame's: " + std::to_string(floorDraws.size()) +
                " against " + std::to_string(frameDraws.size());
        state.SkipWithError(error.c_str());
        return;
    }
    Recorder().ClearLog();
    size_t logLines = 0;
    size_t widgets = 0;
    for (UIPanel* panel : *UIPanel::list())
        widgets += static_cast<size_t>(panel->widgets->size);
    for (auto _ : state)
    {
        FloorFrame(cameras);
        logLines = Recorder().Log().size();
        Recorder().ClearLog();
    }
    state.counters["device calls"] = static_cast<double>(logLines);
    state.counters["draws"] = static_cast<double>(frameDraws.size());
    state.counters["widgets"] = static_cast<double>(widgets);
}
BENCHMARK(BM_ScreenFloor)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(ZEMRA_BENCH_ITERATIONS(600));

void BM_ScreenFrameMesa(benchmark::State& state)
{
    const auto screen = static_cast<Screen>(state.range(0));
    state.SetLabel(kScreenNames[state.range(0)]);
    std::string error;
    ScreenRun* run = RunAt(Device::Mesa, screen, error);
    if (run == nullptr)
    {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
    {
        if (!run->Frame())
        {
            state.SkipWithError("the player ended");
            return;
        }
        GetGfxDevice().FinishRendering();
    }
    if (!ScreenRun::StillShown(screen))
        state.SkipWithError("the screen changed while it was timed");
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScreenFrameMesa)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(ZEMRA_BENCH_ITERATIONS(120));

} // namespace

void EndScreenRun()
{
    gRun.reset();
}
