// Load throughput of a generated serialized file (about 50 MB, 100k small objects)
// through the persistent manager's whole-file load, beside a plain read() of the same
// file into memory in the same run.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectInternal.h"
#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/AwakeFromLoadQueue.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/SerializedFileStartup.h"
#include "Runtime/Utilities/CurrentThread.h"
#include "Runtime/Utilities/StartupDriver.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include "testing/ReadWholeFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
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

struct Fixture
{
    std::string folder;
    std::string path;
    size_t fileSize = 0;

    Fixture()
    {
        RegisterSerializedFileStartup();
        ProvideClassImplementation(ClassID(TextAsset), &BenchAsset::RegisterClass);

        char pattern[] = "/tmp/zemra-bench-XXXXXX";
        folder = mkdtemp(pattern);
        path = folder + "/sharedassets0.assets";
        SerializedFileBuilder builder;
        std::vector<uint8_t> payload(kPayloadBytes);
        for (int32_t i = 0; i < kObjectCount; ++i)
        {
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
        const std::vector<uint8_t> file = builder.Build();
        fileSize = file.size();
        WriteBytesToPath(path, file);
        StartupDriver::Run(StartupLevel::Serialization);
    }
    ~Fixture()
    {
        StartupDriver::Shutdown();
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_LoadFileCompletely(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    PersistentManager& manager = GetPersistentManager();
    for (auto _ : state)
    {
        manager.LoadFileCompletelyThreaded(fixture.path, nullptr, nullptr, -1, true, nullptr);
        state.PauseTiming();
        AwakeFromLoadQueue queue(kMemTempAlloc);
        manager.MoveThreadLoadedToQueue(queue);
        if (queue.GetBucketSize(1) != static_cast<size_t>(kObjectCount))
            state.SkipWithError("not every object was loaded");
        for (size_t i = 0; i < queue.GetBucketSize(1); ++i)
            DeleteObjectMemory(queue.GetItem(1, i).object);
        manager.UnloadStream(fixture.path); // the next pass opens and parses the file again
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fixture.fileSize));
    state.counters["objects/s"] =
        benchmark::Counter(static_cast<double>(kObjectCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadFileCompletely)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainRead(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    std::vector<uint8_t> buffer(fixture.fileSize);
    for (auto _ : state)
    {
        const size_t done = ReadWholeFile(fixture.path, buffer);
        benchmark::DoNotOptimize(buffer.data());
        if (done != buffer.size())
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fixture.fileSize));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
