// The files and arguments the user hands the programs (byte 0 picks, the rest is the text):
//   0  the settings file: every "key = value" line's key reads back its last value
//   1  the player's command line (arguments separated by NUL bytes): checked as the player
//      checks it, then read as the player reads its options
//   2  a list of screenshot frames: every frame read is 1 or more
//   3  a scenario file of the fake servers: a refusal names its line; the player's marks of
//      a scenario read are each given once

#include "Classes/App/AppController.h"
#include "Classes/App/PlayerGraphics.h"
#include "Runtime/Misc/CommandLine.h"
#include "base/Utilities/Settings.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TempFolder.h"
#include "testing/ConsoleCapture.h"
#include "testing/fake-game-server/Scenario.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string TrimSpaces(const std::string& text)
{
    // Every white-space character, the vertical tab and the form feed too.
    const char* const space = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

void ReadSettingsFile(const std::string& text)
{
    static const std::string s_Path = MakeProcessTempFolder("settings") + "/settings.txt";
    FILE* file = std::fopen(s_Path.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    setenv("ZEMRA_SETTINGS_FILE", s_Path.c_str(), 1);
    Settings::Reload();

    // The format: a line's key and value are trimmed, the last line of a key wins.
    std::map<std::string, std::string> expected;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = TrimSpaces(text.substr(start, end - start));
        start = end + 1;
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        expected[TrimSpaces(line.substr(0, equals))] = TrimSpaces(line.substr(equals + 1));
    }
    for (const auto& [key, value] : expected)
    {
        // A key is looked up by its C text, and the environment comes first.
        if (key.find('\0') != std::string::npos ||
            std::getenv(Settings::EnvironmentNameForKey(key.c_str()).c_str()))
            continue;
        if (Settings::GetString(key.c_str(), "") != value)
            __builtin_trap();
        Settings::GetInt(key.c_str(), 0);
        (void)Settings::GetBool(key.c_str(), false);
    }
    unsetenv("ZEMRA_SETTINGS_FILE");
    Settings::Reload();
}

void ReadFrameList(const std::string& text)
{
    std::set<int64_t> frames;
    if (ParseFrameList(text, frames) && (frames.empty() || *frames.begin() < 1))
        __builtin_trap();
}

void ReadCommandLine(const std::string& text)
{
    std::vector<std::string> arguments{"player"};
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = std::min(text.find('\0', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const int argc = int(argv.size());
    {
        ConsoleCapture console;
        if (!CheckPlayerArguments(argc, argv.data()))
        {
            // A refusal says what was wrong.
            if (!console.Contains("player: "))
                __builtin_trap();
            return;
        }
    }
    // The options as the player reads them, each value present where the check said so.
    ParseCommandLine(argc, argv.data());
    for (const char* option : {"-data", "-frames", "-device", "-screenshot-frames", "-screenshot-dir",
                               "-screenshot-marks", "-builtin-resources", "-audio-wav"})
    {
        if (HasCommandLineArgument(option) && GetValuesForArgument(option).empty())
            __builtin_trap();
    }
    PlayerDevice device = PlayerDevice::Null;
    // A name it does not know leaves the device as it was.
    if (!ParsePlayerDevice(GetFirstValueForArgument("-device"), device) && device != PlayerDevice::Null)
        __builtin_trap();
    ReadFrameList(GetFirstValueForArgument("-screenshot-frames"));
    (void)HasCommandLineArgument("-window");
    (void)HasCommandLineArgument("-manual-clock");
    (void)IsInteractiveSession();
    ParseCommandLine(0, nullptr);
}

void ReadScenario(const std::string& text)
{
    FakeServers::Scenario scenario;
    std::string error;
    if (!FakeServers::ParseScenario(text, scenario, error))
    {
        if (error.compare(0, 5, "line ") != 0)
            __builtin_trap();
        return;
    }
    std::vector<bool> given;
    size_t lines = 0;
    for (const FakeServers::PlayerMark& mark : scenario.Marks)
        lines += FakeServers::DuePlayerMarks(scenario, mark.MainID, given).size();
    if (lines != scenario.Marks.size())
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4)
    {
    case 0:
        ReadSettingsFile(text);
        break;
    case 1:
        ReadCommandLine(text);
        break;
    case 2:
        ReadFrameList(text);
        break;
    default:
        ReadScenario(text);
        break;
    }
    return 0;
}
