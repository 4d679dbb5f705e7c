// Replays a fuzz target's seeds and every file of its regression corpus through its entry in
// the ordinary sanitizer test build: a fault found once stays fixed.

#include "fuzz/FuzzTarget.h"
#include "testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>

// The target's own constants (ReplayConstants.cpp, compiled with the target's definitions).
extern const size_t kFuzzMaxLen;
extern const char* const kFuzzRegressions;

namespace
{
void Replay(const std::string& name, const std::vector<uint8_t>& bytes)
{
    SCOPED_TRACE(name);
    LogCapture log; // the readers log what they refuse
    // libFuzzer entries answer 0, or -1 for an input they keep out of the corpus.
    const int result = LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    EXPECT_TRUE(result == 0 || result == -1) << result;
}
} // namespace

TEST(FuzzReplay, Seeds)
{
    FuzzSeeds seeds;
    AddFuzzSeeds(seeds);
    ASSERT_FALSE(seeds.All().empty());
    for (const FuzzSeed& seed : seeds.All())
    {
        EXPECT_FALSE(seed.bytes.empty()) << seed.name;
        // libFuzzer cuts a longer seed short, so the fuzzer would never start from it whole.
        EXPECT_LE(seed.bytes.size(), kFuzzMaxLen) << seed.name << " is longer than MAX_LEN";
        Replay(seed.name, seed.bytes);
    }
}

TEST(FuzzReplay, Regressions)
{
    const std::filesystem::path folder = kFuzzRegressions;
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no regression inputs yet";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (!entry.is_regular_file() || entry.path().filename().string().front() == '.')
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        Replay(entry.path().filename().string(), bytes);
    }
}
