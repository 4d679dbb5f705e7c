// Loading and uploading a data folder of textures (64 MiB: RGBA32, ETC2 and PVRTC, the last
// decoded on the CPU by the device because it cannot sample it) through the persistent
// manager's whole-file load and each texture's awake upload, beside a plain read() of the
// same files in the same run. Throughput is of the file bytes. The uploads go to a device that
// copies them, and to the OpenGL ES 3.0 device on Mesa (llvmpipe) with the job workers the
// player starts (one fewer than the processors this process may run on), each pass ending
// with glFinish.

#include "Runtime/BaseClasses/ObjectRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceState.h"
#include "Runtime/GfxDeviceGLES/GLESState.h"
#include "Runtime/GfxDeviceGLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/GraphicsRegistration.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/AwakeAfterLoadQueue.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/SerializedFileStartup.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "testing/gfx-recording-device/RecordingGfxDevice.h"
#include "testing/serialized-file-builder/SerializedFileBuilder.h"

#include "testing/ReadWholeFile.h"
#include "testing/StartupOrAbort.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
struct TextureSet
{
    const char* name;
    int32_t format;
    int32_t count; // 1024 x 1024 textures without mips
};
// 24 MiB + 20 MiB + 20 MiB.
constexpr TextureSet kSets[] = {
    {"RGBA32", kTexFormatRGBA32, 6},
    {"ETC2_RGBA8", kTexFormatETC2_RGBA8, 20},
    {"PVRTC_RGBA4", kTexFormatPVRTC_RGBA4, 40},
};
constexpr int32_t kEdge = 1024;

// A device that keeps a copy of every upload, as a driver would, and decodes PVRTC on the
// CPU first because it cannot sample it.
class BenchDevice : public RecordingGfxDevice
{
public:
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize, int width,
                         int height, int format, int mipCount, int uploadFlags, int skipMipLevels,
                         int lightmapFormat, int colorSpace) override
    {
        if (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4)
        {
            m_Decoded.resize(size_t(width) * height * 4);
            benchmark::DoNotOptimize(DecompressPVRTC(format, width, height, data, size_t(dataSize), width,
                                                     height, m_Decoded.data())
                                         .HasValue());
            data = m_Decoded.data();
            dataSize = static_cast<int>(m_Decoded.size());
            format = kTexFormatRGBA32;
        }
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format,
                                            mipCount, uploadFlags, skipMipLevels, lightmapFormat, colorSpace);
        ClearLog();
    }

private:
    std::vector<uint8_t> m_Decoded;
};

struct Fixture
{
    std::string folder;
    std::vector<std::string> paths;
    std::vector<size_t> sizes;
    BenchDevice* device = nullptr;

    Fixture()
    {
        RegisterSerializedFileStartup();
        RegisterGraphicsClasses();
        Zemra::RegisterGfxDeviceStateStartup();
        RegisterGLESStateStartup();
        RunStartupOrAbort(StartupLevel::Serialization);
        device = new BenchDevice;
        SetGfxDevice(device);

        char pattern[] = "/tmp/zemra-texbench-XXXXXX";
        folder = mkdtemp(pattern);
        for (const TextureSet& set : kSets)
        {
            SerializedFileBuilder builder;
            for (int32_t i = 0; i < set.count; ++i)
            {
                Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
                if (!texture->InitTexture(kEdge, kEdge, set.format, 0, 1, 0))
                    std::abort(); // the fixture stands on every one of its textures
                uint8_t* pixels = texture->GetRawImageData();
                for (int32_t b = 0; b < texture->GetCompleteImageSize(); ++b)
                    pixels[b] = static_cast<uint8_t>(b * 7 + i);
                std::vector<uint8_t> bytes;
                MemoryCacheWriter sink(bytes);
                WriteTransfer write(0);
                write.SetOutput(&sink);
                texture->TransferWrite(write);
                (void)write.CompleteWriting();
                builder.AddObject(i + 1, ClassID(Texture2D), bytes);
                DeleteObject(texture);
            }
            const std::vector<uint8_t> file = builder.Build();
            paths.push_back(folder + "/" + set.name + ".assets");
            sizes.push_back(file.size());
            WriteBytesToPath(paths.back(), file);
        }
    }
    ~Fixture()
    {
        SetGfxDevice(nullptr);
        StartupDriver::Shutdown();
        for (const std::string& path : paths)
            std::remove(path.c_str());
        rmdir(folder.c_str());
        delete device;
    }
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

// The console lines the device prints (the PVRTC decode warning per upload) are formatted and
// dropped, so the benchmark's own output stays readable.
int FormatAndDrop(int, const char* format, va_list arguments)
{
    char line[512];
    return std::vsnprintf(line, sizeof(line), format, arguments);
}

// The OpenGL ES 3.0 device on a surfaceless Mesa context, and the job workers, made once.
struct GLESScene
{
    EGLSurfacelessContext context;
    std::unique_ptr<GfxDevice> device;
    bool ok = false;

    GLESScene()
    {
        if (!context.Create(3, 64, 64))
            return;
        SetGLApi(&GetRealGLApi());
        SetLogOutputHook(FormatAndDrop);
        device.reset(CreateGfxDeviceGLES30());
        SetLogOutputHook(nullptr);
        cpu_set_t allowed;
        const int processors = sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
        CreateJobScheduler(GetJobWorkerCountForProcessors(processors));
        ok = device != nullptr;
    }
};

GLESScene& GetGLESScene()
{
    static GLESScene* scene = new GLESScene(); // lives until exit, as the context must
    return *scene;
}

void LoadAndUploadPasses(benchmark::State& state, bool gles)
{
    Fixture& fixture = GetFixture();
    const size_t set = static_cast<size_t>(state.range(0));
    PersistentManager& manager = GetPersistentManager();
    for (auto _ : state)
    {
        if (!manager.LoadFileCompletelyThreaded(fixture.paths[set], nullptr, nullptr, -1, true, nullptr))
            state.SkipWithError("the file did not load");
        AwakeAfterLoadQueue queue(kMemTempAlloc);
        manager.MoveThreadLoadedToQueue(queue);
        const size_t count = queue.GetBucketSize(1);
        for (size_t i = 0; i < count; ++i)
            queue.GetItem(1, i).object->AwakeAfterLoad(kDidLoadFromDisk);
        if (gles)
            glFinish();
        state.PauseTiming();
        if (count != static_cast<size_t>(kSets[set].count))
            state.SkipWithError("not every texture was loaded");
        for (size_t i = 0; i < count; ++i)
        {
            auto* texture = static_cast<Texture2D*>(queue.GetItem(1, i).object);
            if (!texture->IsUploaded())
                state.SkipWithError("a texture was not uploaded");
            DeleteObject(texture);
        }
        manager.UnloadStream(fixture.paths[set]);
        state.ResumeTiming();
    }
    state.SetLabel(kSets[set].name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fixture.sizes[set]));
}

void BM_LoadAndUploadTextures(benchmark::State& state)
{
    LoadAndUploadPasses(state, false);
}
BENCHMARK(BM_LoadAndUploadTextures)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadAndUploadTexturesGLES30(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    GLESScene& scene = GetGLESScene();
    if (!scene.ok)
    {
        state.SkipWithError("no Mesa surfaceless context");
        return;
    }
    SetGfxDevice(scene.device.get());
    SetLogOutputHook(FormatAndDrop);
    LoadAndUploadPasses(state, true);
    SetLogOutputHook(nullptr);
    SetGfxDevice(fixture.device);
}
BENCHMARK(BM_LoadAndUploadTexturesGLES30)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainRead(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const size_t set = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> buffer(fixture.sizes[set]);
    for (auto _ : state)
    {
        const size_t done = ReadWholeFile(fixture.paths[set], buffer);
        benchmark::DoNotOptimize(buffer.data());
        if (done != buffer.size())
            state.SkipWithError("short read");
    }
    state.SetLabel(kSets[set].name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fixture.sizes[set]));
}
BENCHMARK(BM_PlainRead)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
