// Skinning and stream-transform kernels against their scalar reference, in one run.
// Each pair reports vertices per second; after the run a table gives the ratio
// (kernel / reference) per pair.

#include "base/Math/SkinningKernels.h"
#include "base/Math/VertexKernels.h"
#include "testing/math-kernels/ScalarKernelReference.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr size_t kVertices = 4096;
constexpr int kBones = 64;

struct Data
{
    std::vector<Matrix4x4f> matrices;
    std::vector<float> source; // 10 floats per vertex: position, normal, tangent
    std::vector<float> destination;
    std::vector<int32_t> one;
    std::vector<BoneInfluence2> two;
    std::vector<BoneInfluence4> four;
    std::vector<uint8_t> stream; // 48-byte interleaved vertices
    std::vector<uint8_t> streamOut;

    Data()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        matrices.resize(kBones);
        for (Matrix4x4f& m : matrices)
            for (float& v : m.m_Data)
                v = value(random);
        source.resize(kVertices * 10);
        for (float& v : source)
            v = value(random);
        destination.resize(kVertices * 10);
        one.resize(kVertices);
        two.resize(kVertices);
        four.resize(kVertices);
        for (size_t i = 0; i < kVertices; ++i)
        {
            one[i] = int32_t(random() % kBones);
            two[i] = {{0.6f, 0.4f}, {int32_t(random() % kBones), int32_t(random() % kBones)}};
            for (int b = 0; b < 4; ++b)
            {
                four[i].weight[b] = 0.25f;
                four[i].boneIndex[b] = int32_t(random() % kBones);
            }
        }
        stream.resize(kVertices * 48);
        for (size_t i = 0; i < stream.size(); i += 4)
        {
            const float v = value(random);
            std::memcpy(&stream[i], &v, 4);
        }
        streamOut.resize(kVertices * 60);
    }
};

Data& GetData()
{
    static Data data;
    return data;
}

void Finish(benchmark::State& state)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kVertices));
}

// Skinning: position, normal and tangent (40-byte vertices).
void BM_Skin1Bone_Kernel(benchmark::State& state)
{
    Data& d = GetData();
    for (auto _ : state)
    {
        SkinVertices1BonePosNormalTangent(d.matrices.data(), d.source.data(),
                                          d.source.data() + kVertices * 10, d.one.data(),
                                          d.destination.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}
void BM_Skin1Bone_Reference(benchmark::State& state)
{
    Data& d = GetData();
    for (auto _ : state)
    {
        reference::Skin1(d.matrices.data(), d.source.data(), kVertices, d.one.data(), d.destination.data(),
                         true, true);
        benchmark::ClobberMemory();
    }
    Finish(state);
}
void BM_Skin2Bones_Kernel(benchmark::State& state)
{
    Data& d = GetData();
    for (auto _ : state)
    {
        SkinVertices2BonesPosNormalTangent(d.matrices.data(), d.source.data(),
                                           d.source.data() + kVertices * 10, d.two.data(),
                                           d.destination.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}
void BM_Skin2Bones_Reference(benchmark::State& state)
{
    Data& d = GetData();
    for (auto _ : state)
    {
        reference::Skin2(d.matrices.data(), d.source.data(), kVertices, d.two.data(), d.destination.data(),
                         true, true);
        benchmark::ClobberMemory();
    }
    Finish(state);
}
void BM_Skin4Bones_Kernel(benchmark::State& state)
{
    Data& d = GetData();
    for (auto _ : state)
    {
        SkinVertices4BonesPosNormalTangent(d.matrices.data(), d.source.data(),
                                           d.source.data() + kVertices * 10, d.four.data(),
                                           d.destination.data());
        benchmark::ClobberMemory();
    }
    Finish(state);
}
void BM_Skin4Bones_Reference(benchmark::State& state)
{
    Data& d = GetData();
    for (auto _ : state)
    {
        reference::Skin4(d.matrices.data(), d.source.data(), kVertices, d.four.data(), d.destination.data(),
                         true, true);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

// Stream transform: positions and normals with 12 extra bytes (k = 3), with and without
// tangents; source stride 48.
template <bool kTangent> void BM_Stream_Kernel(benchmark::State& state)
{
    Data& d = GetData();
    const Matrix4x4f& m = d.matrices[0];
    const TransformVerticesStridedFunction kernel =
        kTangent ? g_TransformVerticesStridedPosNormalTangent[3] : g_TransformVerticesStridedPosNormal[3];
    for (auto _ : state)
    {
        kernel(d.stream.data(), d.stream.data() + d.stream.size(), d.stream.data() + 24, m,
               d.streamOut.data(), 48, d.stream.data() + 32);
        benchmark::ClobberMemory();
    }
    Finish(state);
}
template <bool kTangent> void BM_Stream_Reference(benchmark::State& state)
{
    Data& d = GetData();
    const Matrix4x4f& m = d.matrices[0];
    for (auto _ : state)
    {
        reference::TransformStrided(d.stream.data(), kVertices, d.stream.data() + 24, m, d.streamOut.data(),
                                    48, d.stream.data() + 32, true, kTangent, 3);
        benchmark::ClobberMemory();
    }
    Finish(state);
}

BENCHMARK(BM_Skin1Bone_Kernel);
BENCHMARK(BM_Skin1Bone_Reference);
BENCHMARK(BM_Skin2Bones_Kernel);
BENCHMARK(BM_Skin2Bones_Reference);
BENCHMARK(BM_Skin4Bones_Kernel);
BENCHMARK(BM_Skin4Bones_Reference);
BENCHMARK(BM_Stream_Kernel<false>)->Name("BM_StreamPosNormal_Kernel");
BENCHMARK(BM_Stream_Reference<false>)->Name("BM_StreamPosNormal_Reference");
BENCHMARK(BM_Stream_Kernel<true>)->Name("BM_StreamPosNormalTangent_Kernel");
BENCHMARK(BM_Stream_Reference<true>)->Name("BM_StreamPosNormalTangent_Reference");

// Console output as usual, plus the items-per-second figures kept for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                m_Rates[run.benchmark_name()] = it->second.value;
        }
    }

    void PrintRatios() const
    {
        std::printf("\n%-28s %16s %16s %8s\n", "pair", "kernel vert/s", "scalar vert/s", "ratio");
        for (const auto& [name, rate] : m_Rates)
        {
            const std::string suffix = "_Kernel";
            if (name.size() <= suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string base = name.substr(0, name.size() - suffix.size());
            const auto reference = m_Rates.find(base + "_Reference");
            if (reference == m_Rates.end() || reference->second <= 0.0)
                continue;
            std::printf("%-28s %16.4g %16.4g %8.2f\n", base.c_str(), rate, reference->second,
                        rate / reference->second);
        }
    }

private:
    std::map<std::string, double> m_Rates;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
