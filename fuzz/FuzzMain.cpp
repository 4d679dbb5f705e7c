// Every fuzz executable's own modes, which come before the fuzzer's (libFuzzer calls
// LLVMFuzzerInitialize before it reads its flags; a build without libFuzzer has only these):
//
//   fuzz-<name> --write-seeds DIR   writes the target's seeds into DIR, one file per seed
//   fuzz-<name> --replay            feeds each seed, then each file of the target's regressions/,
//                                   to the entry once (the ordinary test run's check: a fault
//                                   found once stays fixed)
//
// Both refuse an empty seed list, an empty seed and a seed longer than the target's MAX_LEN
// (libFuzzer cuts a longer one short, so the fuzzer would never start from it whole). In every
// mode the loggers are silent: the readers' expected failures log errors, and printing each one
// would slow a run to a crawl and bury the sanitizer's report.

#include "fuzz/FuzzTarget.h"

#include "base/Utilities/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The target's own constants (TargetConstants.cpp, compiled with the target's definitions).
extern const size_t kFuzzMaxLen;
extern const char* const kFuzzRegressions;

namespace
{
// The seeds, or none after naming each fault of the list.
bool TakeSeeds(FuzzSeeds& seeds)
{
    AddFuzzSeeds(seeds);
    bool sound = !seeds.All().empty();
    if (!sound)
        std::fprintf(stderr, "the target has no seeds\n");
    for (const FuzzSeed& seed : seeds.All())
    {
        if (seed.bytes.empty())
        {
            std::fprintf(stderr, "seed %s is empty\n", seed.name.c_str());
            sound = false;
        }
        else if (seed.bytes.size() > kFuzzMaxLen)
        {
            std::fprintf(stderr, "seed %s is longer than MAX_LEN (%zu bytes, at most %zu)\n",
                         seed.name.c_str(), seed.bytes.size(), kFuzzMaxLen);
            sound = false;
        }
    }
    return sound;
}

int WriteSeeds(const char* folder)
{
    FuzzSeeds seeds;
    if (!TakeSeeds(seeds))
        return 1;
    for (const FuzzSeed& seed : seeds.All())
    {
        std::ofstream out(std::string(folder) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "cannot write seed %s into %s\n", seed.name.c_str(), folder);
            return 1;
        }
    }
    return 0;
}

// Whether the entry took the input with one of its two answers: 0, or -1 for an input it keeps
// out of the corpus. The input's name goes out first, so a sanitizer's report follows it.
bool ReplayOne(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", name.c_str(), bytes.size());
    const int answer = LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    if (answer == 0 || answer == -1)
        return true;
    std::fprintf(stderr, "%s: the entry answered %d\n", name.c_str(), answer);
    return false;
}

int Replay()
{
    FuzzSeeds seeds;
    bool sound = TakeSeeds(seeds);
    for (const FuzzSeed& seed : seeds.All())
        sound = ReplayOne("seed " + seed.name, seed.bytes) && sound;

    std::vector<std::filesystem::path> regressions;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kFuzzRegressions, error))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            regressions.push_back(entry.path());
    std::sort(regressions.begin(), regressions.end());
    for (const std::filesystem::path& path : regressions)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            std::fprintf(stderr, "cannot open %s\n", path.c_str());
            sound = false;
            continue;
        }
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        sound = ReplayOne("regression " + path.filename().string(), bytes) && sound;
    }
    std::fprintf(stderr, "%s: %zu seeds and %zu regression inputs\n", sound ? "replayed" : "FAILED",
                 seeds.All().size(), regressions.size());
    return sound ? 0 : 1;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    SetLogEntryObserver([](int, const char*, int, int, void*) { return true; }, nullptr);
    char** args = *argv;
    if (*argc == 3 && std::strcmp(args[1], "--write-seeds") == 0)
        std::exit(WriteSeeds(args[2]));
    if (*argc == 2 && std::strcmp(args[1], "--replay") == 0)
        std::exit(Replay());
    return 0;
}

#ifdef ZEMRA_FUZZ_OWN_MAIN
// A build without libFuzzer: its modes only.
int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    std::fprintf(stderr, "usage: %s --write-seeds DIR | --replay (this build has no fuzzer)\n", argv[0]);
    return 2;
}
#endif
