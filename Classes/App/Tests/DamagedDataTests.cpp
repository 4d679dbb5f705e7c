// The player executable on copies of the demo data folder, each damaged in one way: a data file
// missing, truncated or with random bytes in its middle. The player ends with status 1 and a
// message that names the file and what is wrong with it; nothing crashes (the sanitizer build
// would end it otherwise). The demo loads its second level after 30 frames.

#include "Classes/App/Tests/PlayerProcess.h"
#include "testing/ShellWord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
enum class Damage
{
    Missing,
    Truncated,    // cut to half its length
    RandomMiddle, // its middle third replaced by bytes of a fixed-seed generator
};

struct DamageCase
{
    const char* file;
    Damage damage;
    const char* message; // what the player prints
};

class DamagedDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Folder() = fs::temp_directory_path() / ("zemra-damaged-" + std::to_string(getpid()));
        fs::remove_all(Folder());
        const std::string command = ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " +
                                    ShellWord((Folder() / "intact").string()) + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { fs::remove_all(Folder()); }

    static fs::path& Folder()
    {
        static fs::path folder;
        return folder;
    }

    // A copy of the demo data with one file damaged; its path.
    static std::string DamagedCopy(const DamageCase& c, int index)
    {
        const fs::path copy = Folder() / ("case" + std::to_string(index));
        fs::remove_all(copy);
        fs::copy(Folder() / "intact", copy);
        const fs::path file = copy / c.file;
        if (c.damage == Damage::Missing)
        {
            fs::remove(file);
            return copy.string();
        }
        std::vector<char> bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (c.damage == Damage::Truncated)
            bytes.resize(bytes.size() / 2);
        else
        {
            std::mt19937 random(1);
            for (size_t i = bytes.size() / 3; i < 2 * bytes.size() / 3; ++i)
                bytes[i] = static_cast<char>(random() & 0xff);
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<long>(bytes.size()));
        return copy.string();
    }

    static PlayerRun Play(const std::string& data)
    {
        return RunPlayerIn("", "--data " + ShellWord(data) +
                                   " --frames 45 --headless --manual-clock --device null " +
                                   "--builtin-resources " + ShellWord(ZEMRA_BUILTIN_RESOURCES_DIR));
    }
};

TEST_F(DamagedDataTest, TheIntactDemoDataPlaysItsFramesAndEndsWithStatusZero)
{
    const PlayerRun run = Play((Folder() / "intact").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("cannot be used"), std::string::npos) << run.output;
}

TEST_F(DamagedDataTest, EachDamagedFileEndsThePlayerWithItsNameAndWhatIsWrong)
{
    constexpr const char* kUnreadable = "it is missing or cannot be read (truncated or damaged)";
    const std::string shared = std::string("The data file 'mainData' cannot be used: it refers to "
                                           "'sharedassets0.assets', which is missing or cannot be read");
    const DamageCase cases[] = {
        {"mainData", Damage::Missing, "No mainData file was found, quitting player!"},
        {"mainData", Damage::Truncated,
         "The data file 'mainData' cannot be used: it is missing or cannot be read"},
        {"mainData", Damage::RandomMiddle, "The data file 'mainData' cannot be used: "},
        {"sharedassets0.assets", Damage::Missing, shared.c_str()},
        {"sharedassets0.assets", Damage::Truncated, shared.c_str()},
        {"level0", Damage::Missing, "The data file 'level0' cannot be used: it is missing (level "},
        {"level0", Damage::Truncated, kUnreadable},
        {"level0", Damage::RandomMiddle, "The data file 'level0' cannot be used: "},
    };
    int index = 0;
    for (const DamageCase& c : cases)
    {
        const char* kinds[] = {"missing", "truncated", "random bytes in the middle"};
        SCOPED_TRACE(std::string(c.file) + ", " + kinds[static_cast<int>(c.damage)]);
        const PlayerRun run = Play(DamagedCopy(c, index++));
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        if (c.file == std::string("level0"))
            EXPECT_NE(run.output.find("'level0'"), std::string::npos) << run.output;
    }
}
// The game's folder with the demo's mainData in it (files of two builds mixed): the objects read
// in another build's layout are never woken, so none of the game's scripts runs on half-read
// fields, and the player ends with the file named.
TEST_F(DamagedDataTest, AnotherBuildsMainDataEndsThePlayerBeforeAnyScriptWakesOnIt)
{
    const fs::path mixed = Folder() / "mixed";
    const std::string write =
        ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + ShellWord(mixed.string()) + " --game > /dev/null 2>&1";
    ASSERT_EQ(std::system(write.c_str()), 0);
    fs::copy_file(Folder() / "intact" / "mainData", mixed / "mainData", fs::copy_options::overwrite_existing);
    const PlayerRun run = Play(mixed.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("The data file 'mainData' cannot be used"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GlobalPanel: missing"), std::string::npos)
        << "a script woke on the damaged data";
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
}
} // namespace
