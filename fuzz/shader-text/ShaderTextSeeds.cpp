// The engine's built-in shader texts, read from builtin-resources/ when the seeds are made.

#include "fuzz/FuzzTarget.h"

#include <filesystem>
#include <fstream>
#include <iterator>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (const auto& entry : std::filesystem::directory_iterator(BUILTIN_RESOURCES_DIR))
    {
        if (entry.path().extension() != ".shader")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.Add(entry.path().stem().string(), std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                                                     std::istreambuf_iterator<char>()));
    }
}
