// The player on the game's data, as a person meets it.
//
// Start: the player executable started headless on the game's data (OpenGL ES 2 on Mesa), from
// the start of its process to its first frame saved as a screenshot, its exit after that frame
// ("exit ms": from the screenshot to the process's end) and the whole run ("run ms"), beside the
// same executable asked for its option list (the process start, its libraries and its exit,
// without the engine). "resident MB" is the child's peak resident memory.
//
// Scenes: the player started in this process on the same data; each game scene loaded as the
// game loads it (replacing the scene before) until its first frame has been drawn (the device
// finished), beside a plain read of the scene's file into memory and a later frame of the scene.
//
// Screens (ScreensBenchmark.cpp): the hall and the dice room as a player opens them.

#include "bench/App/AppBenchRuns.h"
#include "bench/BenchIterations.h"

#include "Classes/App/AppController.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/LevelLoading.h"
#include "base/Utilities/Log.h"
#include "testing/player/PreferenceFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// The game's scenes after the start scene, and the file each is stored in.
struct GameScene
{
    const char* name;
    const char* file;
};
constexpr GameScene kScenes[] = {
    {"1_Login", "level0"}, {"2_Hall", "level1"}, {"3_TAVO", "level2"},   {"4_VUZA", "level3"},
    {"5_Stone", "level4"}, {"6_VURU", "level5"}, {"DiceGame", "level6"},
};

std::string gFolder;
std::unique_ptr<AppController> gApp;

// The player executable the start benchmarks run: this build's, or the one the environment
// variable ZEMRA_BENCH_PLAYER names (another build's, for before and after figures in one run).
std::string PlayerExecutable()
{
    const char* other = std::getenv("ZEMRA_BENCH_PLAYER");
    return other != nullptr && *other != '\0' ? other : ZEMRA_PLAYER_EXECUTABLE;
}

std::string DataFolder()
{
    return gFolder + "/Data";
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Starts the command with its output dropped; 0 when it could not be started.
pid_t StartQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : 0;
}

// Waits for the child; false unless it exited 0. `usage` gets its resource use.
bool WaitForExit(pid_t child, rusage& usage)
{
    int status = 0;
    if (wait4(child, &status, 0, &usage) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunQuietly(const std::vector<std::string>& arguments)
{
    rusage usage{};
    const pid_t child = StartQuietly(arguments);
    return child != 0 && WaitForExit(child, usage);
}

// Waits until a file named `name` has been written and closed (or moved) into the folder
// `watch` watches; false when the child ended first or after ten seconds.
bool WaitForFile(int watch, const char* name, pid_t child)
{
    const Clock::time_point start = Clock::now();
    alignas(inotify_event) char buffer[4096];
    while (MillisecondsSince(start) < 10000.0)
    {
        pollfd ready{watch, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0)
        {
            siginfo_t ended{};
            if (waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
                ended.si_pid != 0)
                return false;
            continue;
        }
        const ssize_t got = read(watch, buffer, sizeof(buffer));
        for (ssize_t at = 0; got > 0 && at < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::strcmp(event->name, name) == 0)
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// The player from the start of its process: until the screenshot of its first frame is
// written (the frame read back and saved: a little more than the frame itself), and from then
// until its exit.
void BM_PlayerStartToFirstFrame(benchmark::State& state)
{
    const std::string shots = gFolder + "/shots";
    std::filesystem::create_directories(shots);
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || inotify_add_watch(watch, shots.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
    {
        state.SkipWithError("the screenshot folder cannot be watched");
        return;
    }
    long peakKilobytes = 0;
    double exitMilliseconds = 0.0;
    double runMilliseconds = 0.0;
    for (auto _ : state)
    {
        std::filesystem::remove(shots + "/frame-0001.png");
        const Clock::time_point start = Clock::now();
        const pid_t child =
            StartQuietly({PlayerExecutable(), "--data", DataFolder(), "--headless", "--frames", "1",
                          "--screenshot-frames", "1", "--screenshot-dir", shots});
        const bool drawn = child != 0 && WaitForFile(watch, "frame-0001.png", child);
        const double firstFrame = MillisecondsSince(start);
        rusage usage{};
        const bool exited = child != 0 && WaitForExit(child, usage);
        const double run = MillisecondsSince(start);
        runMilliseconds += run;
        exitMilliseconds += run - firstFrame;
        if (!drawn || !exited)
        {
            state.SkipWithError("the player drew no first frame or did not exit 0");
            break;
        }
        state.SetIterationTime(firstFrame / 1000.0);
        peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
    }
    close(watch);
    const double runs = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["exit ms"] = exitMilliseconds / runs;
    state.counters["run ms"] = runMilliseconds / runs;
    state.counters["resident MB"] = static_cast<double>(peakKilobytes) / 1024.0;
}
BENCHMARK(BM_PlayerStartToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(ZEMRA_BENCH_ITERATIONS(10));

// The same executable printing its option list: the process's start, its libraries and its exit.
void BM_PlayerOptionListFloor(benchmark::State& state)
{
    long peakKilobytes = 0;
    for (auto _ : state)
    {
        rusage usage{};
        const pid_t child = StartQuietly({PlayerExecutable(), "--help"});
        if (child == 0 || !WaitForExit(child, usage))
        {
            state.SkipWithError("the player did not exit 0");
            break;
        }
        peakKilobytes = std::max(peakKilobytes, usage.ru_maxrss);
    }
    state.counters["resident MB"] = static_cast<double>(peakKilobytes) / 1024.0;
}
BENCHMARK(BM_PlayerOptionListFloor)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(ZEMRA_BENCH_ITERATIONS(10));

// The player in this process, made at the first scene benchmark and kept until a screen
// benchmark or the end.
bool EnsurePlayer()
{
    if (gApp != nullptr)
        return true;
    EndScreenRun();
    AppOptions options;
    options.dataFolder = DataFolder();
    options.manualClock = true;
    options.graphics.device = PlayerDevice::GLES20;
    options.graphics.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
    gApp = std::make_unique<AppController>(options);
    if (!gApp->DidFinishLaunching() || !gApp->DidBecomeActive())
    {
        gApp.reset();
        return false;
    }
    return true;
}

// Refreshes until the player loop has run once more, then waits for the device to finish.
bool DrawOneFrame()
{
    const int64_t before = gApp->GetFramesRun();
    while (gApp->GetFramesRun() == before)
        if (!gApp->Refresh())
            return false;
    GetGfxDevice().FinishRendering();
    return true;
}

void BM_SceneLoadToFirstFrame(benchmark::State& state)
{
    const GameScene& scene = kScenes[state.range(0)];
    state.SetLabel(scene.name);
    if (!EnsurePlayer())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    for (auto _ : state)
    {
        if (!LoadLevelNow(scene.name, -1, kLoadLevelReplacing) || !DrawOneFrame())
        {
            state.SkipWithError("the scene did not load");
            return;
        }
        if (GetLoadedLevelName() != scene.name)
        {
            state.SkipWithError("another scene is loaded");
            return;
        }
    }
}
BENCHMARK(BM_SceneLoadToFirstFrame)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame of the scene once loaded, drawn and finished as the first one is: what of the load's
// time the frame itself takes.
void BM_SceneFrame(benchmark::State& state)
{
    const GameScene& scene = kScenes[state.range(0)];
    state.SetLabel(scene.name);
    if (!EnsurePlayer() || !LoadLevelNow(scene.name, -1, kLoadLevelReplacing) || !DrawOneFrame())
    {
        state.SkipWithError("the scene did not load");
        return;
    }
    for (auto _ : state)
    {
        if (!DrawOneFrame())
        {
            state.SkipWithError("the player ended");
            return;
        }
    }
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneFileRead(benchmark::State& state)
{
    const GameScene& scene = kScenes[state.range(0)];
    state.SetLabel(scene.name);
    const std::string path = DataFolder() + "/" + scene.file;
    std::vector<char> bytes;
    for (auto _ : state)
    {
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
        {
            state.SkipWithError("the scene's file cannot be opened");
            return;
        }
        struct stat info
        {
        };
        fstat(file, &info);
        bytes.resize(static_cast<size_t>(info.st_size));
        const ssize_t got = read(file, bytes.data(), bytes.size());
        close(file);
        if (got != info.st_size)
        {
            state.SkipWithError("the scene's file was not read whole");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_SceneFileRead)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond)->UseRealTime();

int QuietConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace

const std::string& AppBenchFolder()
{
    return gFolder;
}

void EndScenePlayer()
{
    gApp.reset();
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-app-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    gFolder = pattern;
    PlayerTesting::UsePreferenceFile(gFolder + "/PlayerPrefs");
    if (!RunQuietly({ZEMRA_DEMO_DATA_EXECUTABLE, DataFolder(), "--game"}))
    {
        std::fprintf(stderr, "zemra_app_bench: the game's data could not be written\n");
        return 1;
    }
    SetLogOutputHook(&QuietConsole);
    benchmark::RunSpecifiedBenchmarks();
    gApp.reset();
    EndScreenRun();
    SetLogOutputHook(nullptr);
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    return 0;
}
