// Seeds: settings files, player command lines, frame lists, and the project's scenario files
// (their comment lines left out, so each fits the target's largest input).

#include "fuzz/FuzzTarget.h"

#include <filesystem>
#include <fstream>

namespace
{
void AddChoice(FuzzSeeds& seeds, const std::string& name, uint8_t choice, const std::string& text)
{
    std::vector<uint8_t> bytes{choice};
    bytes.insert(bytes.end(), text.begin(), text.end());
    seeds.Add(name, std::move(bytes));
}

std::string WithoutComments(std::ifstream& in)
{
    std::string kept, line;
    while (std::getline(in, line))
    {
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#')
            kept += line + "\n";
    }
    return kept;
}
} // namespace

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    AddChoice(seeds, "settings", 0,
              "# the servers\n web.address = 127.0.0.1:8017 \nnet.max_frame_length=4194304\n"
              "shell.social_login_app = yes\nlobby.update_hosts = a.example, b.example\nweb.address=again\n");
    AddChoice(seeds, "settings-malformed", 0, "no equals sign\n= value without key\nkey =\n");
    const std::vector<std::vector<std::string>> commandLines = {
        {"--data", "Data", "--frames", "120", "--device", "null", "--manual-clock"},
        {"--screenshot-frames", "1,30,60", "--screenshot-dir", "shots", "--window", "-batchmode"},
        {"--audio-wav", "mix.wav", "--screenshot-marks", "marks", "--builtin-resources", "res"},
        {"--frames", "--data"},
    };
    int index = 0;
    for (const std::vector<std::string>& arguments : commandLines)
    {
        std::string line;
        for (const std::string& argument : arguments)
            line += (line.empty() ? "" : std::string(1, '\0')) + argument;
        AddChoice(seeds, "command-line-" + std::to_string(index++), 1, line);
    }
    AddChoice(seeds, "frames", 2, "1,30,60,120");
    AddChoice(seeds, "frames-bad", 2, "1,,0");
    for (const auto& entry : std::filesystem::directory_iterator(FAKE_SERVER_SCENARIOS))
    {
        std::ifstream in(entry.path());
        const std::string text = WithoutComments(in);
        if (text.size() + 1 <= size_t(LOCAL_INPUTS_MAX_LEN))
            AddChoice(seeds, "scenario-" + entry.path().stem().string(), 3, text);
    }
}
