// demo-data FOLDER [--game] [--builtin-resources DIR] [--font FILE] [--features-frame N]: writes
// the demo data folder (its first scene loading the features level at frame N, default 240, 0
// never), or with --game the game's data folder (its scenes and shared panels).

#include "tools/demo-data/DemoData.h"
#include "tools/demo-data/GameScenes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef ZEMRA_BUILTIN_RESOURCES_DIR
#define ZEMRA_BUILTIN_RESOURCES_DIR "builtin-resources"
#endif

int main(int argc, char** argv)
{
    DemoDataOptions options;
    options.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
    std::string folder;
    bool game = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--builtin-resources") == 0 && i + 1 < argc)
            options.builtinResources = argv[++i];
        else if (std::strcmp(argv[i], "--game") == 0)
            game = true;
        else if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
            options.fontFile = argv[++i];
        else if (std::strcmp(argv[i], "--features-frame") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            const long frame = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || frame < 0 || frame > 1000000)
            {
                std::fprintf(stderr, "demo-data: --features-frame takes a frame number\n");
                return 2;
            }
            options.featuresFrame = int32_t(frame);
        }
        else if (folder.empty() && argv[i][0] != '-')
            folder = argv[i];
        else
        {
            std::fprintf(stderr, "demo-data: unknown argument '%s'\n", argv[i]);
            return 2;
        }
    }
    if (folder.empty())
    {
        std::fprintf(stderr, "usage: demo-data FOLDER [--game] [--builtin-resources DIR] [--font FILE] "
                             "[--features-frame N]\n");
        return 2;
    }
    std::string error;
    if (!(game ? WriteGameData(folder, options, error) : WriteDemoData(folder, options, error)))
    {
        std::fprintf(stderr, "demo-data: %s\n", error.c_str());
        return 1;
    }
    std::printf("demo-data: wrote %s\n", folder.c_str());
    return 0;
}
