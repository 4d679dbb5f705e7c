// The engine's built-in shader texts, read from builtin-resources/ when the seeds are made.
// The fuzzer makes no input longer than SHADER_TEXT_MAX_LEN bytes, so a longer text is left
// out: the deferred light shader, whose keyword variants are each a whole program (about
// 110 KB), is one. Its grammar (passes, keyword lists, bindings) is the same as that of the
// shorter texts, the screen-shadow collector's among them.

#include "fuzz/FuzzTarget.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (const auto& entry : std::filesystem::directory_iterator(BUILTIN_RESOURCES_DIR))
    {
        if (entry.path().extension() != ".shader")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.size() > size_t(SHADER_TEXT_MAX_LEN))
            continue;
        seeds.Add(entry.path().stem().string(), std::move(text));
    }
}
