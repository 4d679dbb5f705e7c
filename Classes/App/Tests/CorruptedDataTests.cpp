// The player executable on the game's data with random bytes written over a random stretch of one
// file: 20 such copies each of "level1" (the hall, loaded once the login is accepted),
// "sharedassets0.assets" (read at the start) and a built-in shader file (the error shader, built
// at the start of the graphics). Where the bytes give a field a value it cannot hold, the player
// ends with status 1 and a message naming what it could not use; where they are values like any
// other, it plays on to its last frame. Either way nothing crashes and the sanitizers report
// nothing. The corruptions come from fixed seeds, so a failure shows again.

#include "Classes/App/Tests/GameRun.h"
#include "Classes/App/Tests/PlayerProcess.h"
#include "testing/ShellWord.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The runs' frames: the other files are read before the first frame. The hall's level loads once
// the login's answers have come, which takes real time while the manual clock's frames run as fast
// as the build allows: the intact run starts at kFramesToTheHall frames and doubles them, up to
// kMostFramesToTheHall, until it reaches the hall, and the damaged runs take as many.
constexpr int kFramesToTheHall = 300;
constexpr int kMostFramesToTheHall = 19200;
constexpr int kFramesFromTheStart = 60;
constexpr int kCorruptions = 20;

// Writes 1 to 64 random bytes at a random place of the file (in place: the file is megabytes).
void Corrupt(const fs::path& file, std::mt19937& random)
{
    const uintmax_t size = fs::file_size(file);
    ASSERT_GT(size, 64u) << file;
    const size_t count = 1 + random() % 64;
    const uintmax_t at = random() % (size - count);
    std::vector<char> bytes(count);
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xff);
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(std::streamoff(at));
    out.write(bytes.data(), std::streamsize(count));
    ASSERT_TRUE(out.good()) << file;
}

// A folder holding the files of `from` as links, but `damaged`, which is a copy of its own.
void LinkFolder(const fs::path& from, const fs::path& to, const std::string& damaged)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
    {
        const fs::path target = to / entry.path().filename();
        if (entry.path().filename() == damaged)
            fs::copy_file(entry.path(), target);
        else
            fs::create_hard_link(entry.path(), target);
    }
}

bool SanitizerReported(const std::string& output)
{
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                               "runtime error:", "ERROR: ThreadSanitizer", "WARNING: ThreadSanitizer"})
        if (output.find(report) != std::string::npos)
            return true;
    return false;
}

class CorruptedDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Run() = std::make_unique<GameRuns::GameRun>();
        const fs::path scenario =
            fs::temp_directory_path() / ("zemra-corrupted-" + std::to_string(getpid()) + ".scenario");
        // The login accepted right after the configuration, so the hall loads early in the run.
        std::ofstream(scenario) << GameRuns::ToTheHallScenario(30);
        ASSERT_TRUE(GameRuns::StartGameRun("corrupted", scenario.string(), *Run()));
        fs::remove(scenario);
        GameRuns::PointAtTheRunsWebService(*Run());
        // The builtin resources where the data's copies can link them.
        fs::copy(ZEMRA_BUILTIN_RESOURCES_DIR, Run()->folder / "builtin", fs::copy_options::recursive);
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(Run()->folder);
        Run().reset();
    }
    static std::unique_ptr<GameRuns::GameRun>& Run()
    {
        static std::unique_ptr<GameRuns::GameRun> run;
        return run;
    }

    static PlayerRun Play(const fs::path& data, const fs::path& builtin, int frames)
    {
        return RunPlayerIn("", "--data " + ShellWord(data.string()) + " --frames " + std::to_string(frames) +
                                   " --headless --manual-clock --device null --builtin-resources " +
                                   ShellWord(builtin.string()));
    }

    // The runs on kCorruptions copies with the file damaged: each ends with status 0, or with
    // status 1 and a message holding `named`; never a sanitizer report.
    static void PlayCorrupted(const std::string& file, bool builtin, const std::string& named, int frames)
    {
        const fs::path data(Run()->data);
        const fs::path resources = Run()->folder / "builtin";
        int refused = 0;
        for (int seed = 0; seed < kCorruptions; ++seed)
        {
            SCOPED_TRACE(file + " seed " + std::to_string(seed));
            const fs::path copy = Run()->folder / ("copy-" + std::to_string(seed));
            fs::remove_all(copy);
            LinkFolder(data, copy / "Data", builtin ? std::string() : file);
            LinkFolder(resources, copy / "builtin", builtin ? file : std::string());
            std::mt19937 random(static_cast<uint32_t>(seed * 7919 + file[0]));
            Corrupt((builtin ? copy / "builtin" : copy / "Data") / file, random);
            const PlayerRun run = Play(copy / "Data", copy / "builtin", frames);
            fs::remove_all(copy);
            EXPECT_FALSE(SanitizerReported(run.output)) << run.output;
            EXPECT_TRUE(run.status == 0 || run.status == 1) << run.output;
            if (run.status == 1)
            {
                ++refused;
                EXPECT_NE(run.output.find(named), std::string::npos) << run.output;
            }
        }
        std::printf("%s: %d of %d corruptions refused, the others played on\n", file.c_str(), refused,
                    kCorruptions);
    }
};

TEST_F(CorruptedDataTest, TheHallsLevel)
{
    // The intact data reaches the hall within the run's frames: its first answer arrives.
    int frames = kFramesToTheHall;
    PlayerRun intact = Play(Run()->data, Run()->folder / "builtin", frames);
    while (intact.status == 0 && intact.output.find("接收回调_ID==113") == std::string::npos &&
           frames < kMostFramesToTheHall)
    {
        frames *= 2;
        intact = Play(Run()->data, Run()->folder / "builtin", frames);
    }
    ASSERT_EQ(intact.status, 0) << intact.output;
    ASSERT_NE(intact.output.find("接收回调_ID==113"), std::string::npos)
        << "the hall was not reached in " << frames << " frames";
    PlayCorrupted("level1", false, "The data file 'level1' cannot be used", frames);
}

TEST_F(CorruptedDataTest, TheSharedAssets)
{
    PlayCorrupted("sharedassets0.assets", false, "'sharedassets0.assets'", kFramesFromTheStart);
}

TEST_F(CorruptedDataTest, TheBuiltinErrorShader)
{
    PlayCorrupted("Internal-ErrorShader.shader", true, "the built-in shaders could not be loaded",
                  kFramesFromTheStart);
}
} // namespace
