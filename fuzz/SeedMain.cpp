// fuzz-<target>-seeds DIR: writes the target's seeds into DIR, one file per seed.

#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    FuzzSeeds seeds;
    AddFuzzSeeds(seeds);
    for (const FuzzSeed& seed : seeds.All())
    {
        std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "cannot write seed %s into %s\n", seed.name.c_str(), argv[1]);
            return 1;
        }
    }
    return 0;
}
