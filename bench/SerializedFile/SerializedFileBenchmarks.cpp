// Load throughput of generated serialized files through the persistent manager's
// whole-file load, each beside a plain read() of the same file into memory in the same
// run: about 50 MB of 100k small objects, and 64 MiB of objects carrying large byte
// arrays (64 KiB to 4 MiB, as textures and meshes do). The first loads of a new process
// (into memory the system has never handed it) are measured in a process started for each
// pass, beside a plain read into fresh memory in a process of its own.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectInternal.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/SerializedFileStartup.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/StartupDriver.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include "testing/ReadWholeFile.h"
#include "testing/StartupOrAbort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int32_t kObjectCount = 100000;
constexpr size_t kPayloadBytes = 480; // each object: name, two ints, 480 bytes

// A small asset: a name, two numbers and a byte array.
class BenchAsset : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(BenchAsset, TextAsset, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    BenchAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int32_t m_A = 0;
    int32_t m_B = 0;
    std::vector<uint8_t> m_Bytes;
};

template <class TransferFunction> void BenchAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_A, "m_A");
    transfer.Transfer(m_B, "m_B");
    transfer.Transfer(m_Bytes, "m_Bytes");
    transfer.Align();
}
ZEMRA_IMPLEMENT_SERIALIZE(BenchAsset)

// The byte-array sizes of the large-payload file: 64 KiB, 256 KiB, 1 MiB and 4 MiB in turn
// up to 64 MiB in all.
std::vector<size_t> LargePayloadSizes()
{
    std::vector<size_t> sizes;
    size_t total = 0;
    constexpr size_t kTotal = 64u << 20;
    for (size_t i = 0; total < kTotal; ++i)
    {
        const size_t size = std::min(size_t{64} << 10 << (2 * (i % 4)), kTotal - total);
        sizes.push_back(size);
        total += size;
    }
    return sizes;
}

void RegisterBenchClasses()
{
    RegisterSerializedFileStartup();
    ProvideClassImplementation(ClassID(TextAsset), &BenchAsset::RegisterClass);
}

struct TestFile
{
    std::string path;
    size_t size = 0;
    int32_t objects = 0;
};

struct Fixture
{
    std::string folder;
    TestFile small; // 100k objects of 480 bytes
    TestFile large; // 64 MiB of large arrays

    Fixture()
    {
        RegisterBenchClasses();

        char pattern[] = "/tmp/zemra-bench-XXXXXX";
        folder = mkdtemp(pattern);
        small = Write("sharedassets0.assets", std::vector<size_t>(kObjectCount, kPayloadBytes));
        large = Write("sharedassets1.assets", LargePayloadSizes());
        RunStartupOrAbort(StartupLevel::Serialization);
    }
    ~Fixture()
    {
        StartupDriver::Shutdown();
        std::remove(small.path.c_str());
        std::remove(large.path.c_str());
        rmdir(folder.c_str());
    }

    TestFile Write(const std::string& name, const std::vector<size_t>& payloadSizes)
    {
        TestFile file;
        file.path = folder + "/" + name;
        file.objects = static_cast<int32_t>(payloadSizes.size());
        SerializedFileBuilder builder;
        std::vector<uint8_t> payload;
        for (int32_t i = 0; i < file.objects; ++i)
        {
            payload.resize(payloadSizes[static_cast<size_t>(i)]);
            for (size_t b = 0; b < payload.size(); ++b)
                payload[b] = static_cast<uint8_t>(i + b);
            ByteStreamBuilder bytes;
            bytes.String("asset" + std::to_string(i))
                .I32(i)
                .I32(-i)
                .I32(static_cast<int32_t>(payload.size()));
            bytes.Bytes(payload.data(), payload.size()).Align4();
            builder.AddObject(i + 1, ClassID(TextAsset), bytes.Data());
        }
        const std::vector<uint8_t> bytes = builder.Build();
        file.size = bytes.size();
        WriteBytesToPath(file.path, bytes);
        return file;
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// Loads the file, checks that every object came, and frees them again.
bool LoadAndRelease(const TestFile& file, benchmark::State* timed)
{
    PersistentManager& manager = GetPersistentManager();
    if (!manager.LoadFileCompletelyThreaded(file.path, nullptr, nullptr, -1, true, nullptr))
        return false;
    if (timed != nullptr)
        timed->PauseTiming();
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    manager.MoveThreadLoadedToQueue(queue);
    const bool complete = queue.GetBucketSize(1) == static_cast<size_t>(file.objects);
    for (size_t i = 0; i < queue.GetBucketSize(1); ++i)
        DeleteObjectMemory(queue.GetItem(1, i).object);
    manager.UnloadStream(file.path); // the next pass opens and parses the file again
    if (timed != nullptr)
        timed->ResumeTiming();
    return complete;
}

void BM_LoadFileCompletely(benchmark::State& state, TestFile Fixture::*which)
{
    const TestFile& file = GetFixture().*which;
    // One untimed load first: the passes then measure loading into memory the process
    // has used before, as a running game does, not the system's first touch of fresh
    // pages (which costs more than the load itself on a virtual machine).
    LoadAndRelease(file, nullptr);
    for (auto _ : state)
    {
        if (!LoadAndRelease(file, &state))
            state.SkipWithError("not every object was loaded");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(file.objects), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlainRead(benchmark::State& state, TestFile Fixture::*which)
{
    const TestFile& file = GetFixture().*which;
    std::vector<uint8_t> buffer(file.size);
    for (auto _ : state)
    {
        const size_t done = ReadWholeFile(file.path, buffer);
        benchmark::DoNotOptimize(buffer.data());
        if (done != buffer.size())
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

// The program runs itself with this flag, a step ("load" or "read") and a file for one pass
// in a new process.
constexpr const char* kFreshProcessFlag = "--fresh-process-step";

int64_t NanosecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// In the new process: reads the file into memory fresh from the system, or loads it through the
// persistent manager, and prints the step's nanoseconds and the bytes or objects it got.
int RunFreshProcessStep(const std::string& step, const std::string& path)
{
    if (step == "read")
    {
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            return 1;
        const size_t size = static_cast<size_t>(info.st_size);
        // Mapped and never touched: the read pays the first touch of every page.
        void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return 1;
        const auto start = std::chrono::steady_clock::now();
        const size_t done = ReadWholeFile(path, static_cast<uint8_t*>(memory), size);
        const int64_t nanoseconds = NanosecondsSince(start);
        std::printf("%lld %zu\n", static_cast<long long>(nanoseconds), done);
        munmap(memory, size);
        return 0;
    }
    RegisterBenchClasses();
    RunStartupOrAbort(StartupLevel::Serialization);
    PersistentManager& manager = GetPersistentManager();
    const auto start = std::chrono::steady_clock::now();
    if (!manager.LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, true, nullptr))
        return 1;
    const int64_t nanoseconds = NanosecondsSince(start);
    AwakeAfterLoadQueue queue(kMemTempAlloc);
    manager.MoveThreadLoadedToQueue(queue);
    const size_t loaded = queue.GetBucketSize(1);
    for (size_t i = 0; i < loaded; ++i)
        DeleteObjectMemory(queue.GetItem(1, i).object);
    manager.UnloadStream(path);
    StartupDriver::Shutdown();
    std::printf("%lld %zu\n", static_cast<long long>(nanoseconds), loaded);
    return 0;
}

// Runs one step in a new process of this program; false when it could not run or failed.
bool RunInFreshProcess(const char* step, const std::string& path, int64_t* outNanoseconds, size_t* outCount)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Only calls that are safe between fork and exec in a process with threads.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl("/proc/self/exe", "zemra_serialized_file_bench", kFreshProcessFlag, step, path.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char text[64] = {};
    size_t used = 0;
    ssize_t got = 0;
    while (pid > 0 && used + 1 < sizeof(text) &&
           (got = read(fds[0], text + used, sizeof(text) - 1 - used)) > 0)
        used += static_cast<size_t>(got);
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    long long nanoseconds = 0;
    size_t count = 0;
    if (std::sscanf(text, "%lld %zu", &nanoseconds, &count) != 2)
        return false;
    *outNanoseconds = nanoseconds;
    *outCount = count;
    return true;
}

// One pass per new process; the time is the step's own, measured in that process.
void FreshProcessPasses(benchmark::State& state, const TestFile& file, const char* step, size_t expected)
{
    for (auto _ : state)
    {
        int64_t nanoseconds = 0;
        size_t count = 0;
        if (!RunInFreshProcess(step, file.path, &nanoseconds, &count) || count != expected)
        {
            state.SkipWithError("the step failed in the new process");
            break;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}

void BM_LoadInFreshProcess(benchmark::State& state, TestFile Fixture::*which)
{
    const TestFile& file = GetFixture().*which;
    FreshProcessPasses(state, file, "load", static_cast<size_t>(file.objects));
}

void BM_PlainReadInFreshProcess(benchmark::State& state, TestFile Fixture::*which)
{
    const TestFile& file = GetFixture().*which;
    FreshProcessPasses(state, file, "read", file.size);
}

BENCHMARK_CAPTURE(BM_LoadFileCompletely, SmallObjects, &Fixture::small)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainRead, SmallObjects, &Fixture::small)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadFileCompletely, LargePayloads, &Fixture::large)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainRead, LargePayloads, &Fixture::large)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadInFreshProcess, SmallObjects, &Fixture::small)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainReadInFreshProcess, SmallObjects, &Fixture::small)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_LoadInFreshProcess, LargePayloads, &Fixture::large)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainReadInFreshProcess, LargePayloads, &Fixture::large)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], kFreshProcessFlag) == 0)
        return RunFreshProcessStep(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
