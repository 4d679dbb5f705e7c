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

namespace
{
const char kUsage[] =
    "usage: demo-data FOLDER [--game] [--builtin-resources DIR] [--font FILE] [--features-frame N]\n";

int Refuse(const std::string& problem)
{
    std::fprintf(stderr, "demo-data: %s\n%s", problem.c_str(), kUsage);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    DemoDataOptions options;
    options.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
    std::string folder;
    bool game = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--game")
            game = true;
        else if (argument == "--builtin-resources" || argument == "--font" || argument == "--features-frame")
        {
            if (i + 1 == argc)
                return Refuse(argument + " takes a value");
            const char* value = argv[++i];
            if (argument == "--builtin-resources")
                options.builtinResources = value;
            else if (argument == "--font")
                options.fontFile = value;
            else
            {
                char* end = nullptr;
                const long frame = std::strtol(value, &end, 10);
                if (end == value || *end != '\0' || frame < 0 || frame > 1000000)
                    return Refuse(
                        std::string("--features-frame takes a frame number from 0 to 1000000, not '") +
                        value + "'");
                options.featuresFrame = int32_t(frame);
            }
        }
        else if (folder.empty() && argument[0] != '-')
            folder = argument;
        else
            return Refuse("unknown argument '" + argument + "'");
    }
    if (folder.empty())
        return Refuse("no FOLDER given");
    std::string error;
    if (!(game ? WriteGameData(folder, options, error) : WriteDemoData(folder, options, error)))
    {
        std::fprintf(stderr, "demo-data: %s\n", error.c_str());
        return 1;
    }
    std::printf("demo-data: wrote %s\n", folder.c_str());
    return 0;
}
