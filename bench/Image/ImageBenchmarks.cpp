// CPU image library throughput: software decoding of 2048 x 2048 PVRTC 4bpp and ETC2 images,
// an RGBA32 mip-chain build, and a same-format blit against memcpy of the same bytes.

#include "Runtime/Image/ETC2Decompressor.h"
#include "Runtime/Image/ImageMipMap.h"
#include "Runtime/Image/PVRTCDecompressor.h"
#include "Runtime/Image/PixelBlitter.h"
#include "Runtime/Image/Tests/PVRTCReferenceDecoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Jobs/JobScheduler.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
constexpr int32_t kSize = 2048;
constexpr double kPixels = double(kSize) * kSize;

std::vector<uint8_t> RandomBytes(size_t count)
{
    std::mt19937_64 random(2048);
    std::vector<uint8_t> out(count);
    for (size_t i = 0; i < count; i += 8)
    {
        const uint64_t word = random();
        std::memcpy(&out[i], &word, std::min<size_t>(8, count - i));
    }
    return out;
}

void SetPixelRate(benchmark::State& state)
{
    state.counters["Mpixels/s"] =
        benchmark::Counter(kPixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecompressPVRTC4bpp(benchmark::State& state)
{
    const std::vector<uint8_t> source = RandomBytes(CalculateImageSize(kSize, kSize, kTexFormatPVRTC_RGBA4));
    std::vector<uint8_t> destination(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DecompressPVRTC(kTexFormatPVRTC_RGBA4, kSize, kSize, source.data(),
                                                 source.size(), kSize, kSize, destination.data())
                                     .HasValue());
        benchmark::DoNotOptimize(destination.data());
    }
    SetPixelRate(state);
}
BENCHMARK(BM_DecompressPVRTC4bpp)->Unit(benchmark::kMillisecond);

// The same image decoded in bands on a job scheduler with the given number of workers (the
// calling thread works too); wall time.
void BM_DecompressPVRTC4bppOnJobs(benchmark::State& state)
{
    const std::vector<uint8_t> source = RandomBytes(CalculateImageSize(kSize, kSize, kTexFormatPVRTC_RGBA4));
    std::vector<uint8_t> destination(size_t(kSize) * kSize * 4);
    JobScheduler scheduler(static_cast<int32_t>(state.range(0)), kJobSchedulerGroupCount, -1);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DecompressPVRTCImageOnJobs(&scheduler, kTexFormatPVRTC_RGBA4, kSize, kSize,
                                                            source.data(), source.size(), kSize, kSize,
                                                            destination.data())
                                     .HasValue());
        benchmark::DoNotOptimize(destination.data());
    }
    SetPixelRate(state);
}
BENCHMARK(BM_DecompressPVRTC4bppOnJobs)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the decoder before windows were decoded whole, on the same image.
void BM_DecompressPVRTC4bppReference(benchmark::State& state)
{
    const std::vector<uint8_t> source = RandomBytes(CalculateImageSize(kSize, kSize, kTexFormatPVRTC_RGBA4));
    std::vector<uint8_t> destination(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        pvrtc_reference::Decode(false, source.data(), kSize, kSize, kSize, destination.data());
        benchmark::DoNotOptimize(destination.data());
    }
    SetPixelRate(state);
}
BENCHMARK(BM_DecompressPVRTC4bppReference)->Unit(benchmark::kMillisecond);

void BM_DecompressETC2(benchmark::State& state)
{
    const int32_t format = int32_t(state.range(0));
    const std::vector<uint8_t> source = RandomBytes(CalculateImageSize(kSize, kSize, format));
    std::vector<uint8_t> destination(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DecompressPVRTC(format, kSize, kSize, source.data(), source.size(), kSize,
                                                 kSize, destination.data())
                                     .HasValue());
        benchmark::DoNotOptimize(destination.data());
    }
    SetPixelRate(state);
}
BENCHMARK(BM_DecompressETC2)
    ->Arg(kTexFormatETC2_RGB)
    ->Arg(kTexFormatETC2_RGBA8)
    ->Unit(benchmark::kMillisecond);

void BM_CreateMipMapRGBA32(benchmark::State& state)
{
    std::vector<uint8_t> chain = RandomBytes(CalculateImageMipMapSize(kSize, kSize, kTexFormatRGBA32));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CreateMipMap(chain.data(), kSize, kSize, 1, kTexFormatRGBA32).HasValue());
        benchmark::DoNotOptimize(chain.data());
    }
    SetPixelRate(state);
}
BENCHMARK(BM_CreateMipMapRGBA32)->Unit(benchmark::kMillisecond);

// The same 16 MiB moved by a same-format RGBA32 blit (row copies) and by one memcpy.
void BM_BlitSameFormatRGBA32(benchmark::State& state)
{
    const std::vector<uint8_t> source = RandomBytes(size_t(kSize) * kSize * 4);
    std::vector<uint8_t> destination(source.size());
    const PixelFormatDescriptor rgba = GetPixelFormatDescriptor(kTexFormatRGBA32);
    BlitSurface src, dst;
    PixelBlitter::InitSurface(src, kSize, kSize, kSize * 4, rgba, const_cast<uint8_t*>(source.data()));
    PixelBlitter::InitSurface(dst, kSize, kSize, kSize * 4, rgba, destination.data());
    for (auto _ : state)
    {
        PixelBlitter::Blit(dst, src, kBlitModeNoScale);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_BlitSameFormatRGBA32)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::vector<uint8_t> source = RandomBytes(size_t(kSize) * kSize * 4);
    std::vector<uint8_t> destination(source.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

// For scale: a converting blit of the same image (dedicated BGRA32 routine).
void BM_BlitConvertRGB565ToBGRA32(benchmark::State& state)
{
    const std::vector<uint8_t> source = RandomBytes(size_t(kSize) * kSize * 2);
    std::vector<uint8_t> destination(size_t(kSize) * kSize * 4);
    BlitSurface src, dst;
    PixelBlitter::InitSurface(src, kSize, kSize, kSize * 2, GetPixelFormatDescriptor(kTexFormatRGB565),
                              const_cast<uint8_t*>(source.data()));
    PixelBlitter::InitSurface(dst, kSize, kSize, kSize * 4, GetPixelFormatDescriptor(kTexFormatBGRA32),
                              destination.data());
    for (auto _ : state)
    {
        PixelBlitter::Blit(dst, src, kBlitModeNoScale);
        benchmark::DoNotOptimize(destination.data());
    }
    SetPixelRate(state);
}
BENCHMARK(BM_BlitConvertRGB565ToBGRA32)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
