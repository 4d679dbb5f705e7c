// The player's window on a real X display: an X server without a screen (Xvfb) the size of
// the player's frame, the player windowed on it, the X screen grabbed (xwd) while the player
// is held still, and the grab compared with the player's own screenshot of a frame it showed.

#include "Classes/App/Tests/Screenshots.h"
#include "Classes/App/Tests/XDisplayTesting.h"
#include "testing/ShellWord.h"
#include "testing/player/PreferenceFile.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int kXScreenWidth = 640; // the player's framebuffer: the window covers the screen
constexpr int kXScreenHeight = 480;

// An RGB picture, first row at the top.
struct XPicture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A channel of a pixel through its mask, scaled to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = __builtin_ctz(mask);
    const uint32_t maximum = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255u / maximum);
}

// A screen dump of 24 or 32 bits per pixel in the pixel-map form (as xwd writes a true-colour
// screen). False, `problem` set, for anything else.
bool DecodeXwd(const std::string& bytes, XPicture& out, std::string& problem)
{
    constexpr size_t kHeaderFields = 25;
    if (bytes.size() < kHeaderFields * 4)
    {
        problem = "a dump of " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
    uint32_t field[kHeaderFields];
    for (size_t i = 0; i < kHeaderFields; ++i)
        field[i] = BigEndian32(data + i * 4);
    const uint32_t headerSize = field[0], version = field[1], format = field[2], width = field[4],
                   height = field[5], byteOrder = field[7], bitsPerPixel = field[11],
                   bytesPerLine = field[12], redMask = field[14], greenMask = field[15], blueMask = field[16],
                   colours = field[19];
    if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 ||
        height == 0)
    {
        problem = "version " + std::to_string(version) + ", format " + std::to_string(format) + ", " +
                  std::to_string(bitsPerPixel) + " bits per pixel";
        return false;
    }
    const size_t pixels = size_t(headerSize) + size_t(colours) * 12;
    if (bytesPerLine < width * (bitsPerPixel / 8) || bytes.size() < pixels + size_t(bytesPerLine) * height)
    {
        problem =
            "a dump shorter than its " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    out.width = int(width);
    out.height = int(height);
    out.rgb.resize(size_t(width) * height * 3);
    const size_t pixelBytes = bitsPerPixel / 8;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* p = data + pixels + size_t(y) * bytesPerLine + size_t(x) * pixelBytes;
            uint32_t pixel = 0;
            for (size_t b = 0; b < pixelBytes; ++b)
                pixel |= uint32_t(p[b])
                         << (byteOrder == 0 ? 8 * b : 8 * (pixelBytes - 1 - b)); // 0: LSB first
            uint8_t* rgb = out.rgb.data() + (size_t(y) * width + x) * 3;
            rgb[0] = Channel(pixel, redMask);
            rgb[1] = Channel(pixel, greenMask);
            rgb[2] = Channel(pixel, blueMask);
        }
    return true;
}

bool ReadPngAsRgb(const std::string& path, XPicture& out)
{
    return DemoShots::ReadPngPixels(path, PNG_FORMAT_RGB, out.width, out.height, out.rgb);
}

class WindowOnXTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = (std::filesystem::temp_directory_path() / ("zemra-window-x-" + std::to_string(getpid())))
                       .string();
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        PlayerTesting::UsePreferenceFile(m_Folder + "/PlayerPrefs");
    }
    void TearDown() override
    {
        m_Server.Stop();
        PlayerTesting::ForgetPreferenceFile();
        std::filesystem::remove_all(m_Folder);
    }

    std::string m_Folder;
    XTesting::XServer m_Server;
};

// Frames 3 and 4 are saved; once frame 4's line is out, frame 3 is in the window and the
// player is held (SIGSTOP) while the screen is grabbed, then let go to end on its own.
TEST_F(WindowOnXTest, TheWindowShowsThePlayersFramesOnAnXDisplay)
{
    std::string problem;
    if (!m_Server.Start(kXScreenWidth, kXScreenHeight, problem))
        GTEST_SKIP() << "no X server for the window: " << problem;
    const std::string display = m_Server.Display();

    const std::string data = m_Folder + "/Data";
    const std::string shots = m_Folder + "/shots";
    const std::string write =
        ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + ShellWord(data) + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(write.c_str()), 0);

    // Paced frames (no manual clock), so that the player is still running when the grab is
    // taken: 60 frames after the compared ones give it a second or more. The leak check at
    // the player's exit is left to the headless runs: started from this test process, the
    // sanitizer's checker itself crashes now and then on a stale thread-local entry of an
    // unloaded driver library ("Tracer caught signal 11"), which is no fault of the player.
    XTesting::ChildProcess player =
        XTesting::StartChild({ZEMRA_PLAYER_EXECUTABLE, "--data", data, "--window", "--frames", "64",
                              "--screenshot-frames", "3,4", "--screenshot-dir", shots},
                             {"DISPLAY=" + display, "LSAN_OPTIONS=detect_leaks=0"});
    ASSERT_GT(player.pid, 0);
    std::string console;
    const bool shown = XTesting::ReadUntilLine(player.output, "Screenshot of frame 4 ", console);
    if (shown)
        kill(player.pid, SIGSTOP);
    std::string dump;
    if (shown)
    {
        FILE* grab = popen(("xwd -root -silent -display " + display).c_str(), "r");
        ASSERT_NE(grab, nullptr);
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), grab)) > 0)
            dump.append(buffer, got);
        EXPECT_EQ(pclose(grab), 0) << "xwd failed";
        kill(player.pid, SIGCONT);
    }
    XTesting::ReadToEnd(player.output, console);
    close(player.output);
    const int status = XTesting::WaitForExit(player.pid);
    ASSERT_TRUE(shown) << console;
    EXPECT_EQ(status, 0) << console;
    EXPECT_EQ(console.find("player: no window"), std::string::npos) << console;
    EXPECT_EQ(console.find("X Error"), std::string::npos) << console;
    EXPECT_EQ(console.find("ERROR: AddressSanitizer"), std::string::npos) << console;

    XPicture screen;
    ASSERT_TRUE(DecodeXwd(dump, screen, problem)) << problem;
    ASSERT_EQ(screen.width, kXScreenWidth);
    ASSERT_EQ(screen.height, kXScreenHeight);
    // The window shows frame 3, or frame 4 when the stop came late: the demo's quad turns a
    // little between them, so nearly all pixels, not all, match either.
    XPicture frames[2];
    ASSERT_TRUE(ReadPngAsRgb(shots + "/frame-0003.png", frames[0]));
    ASSERT_TRUE(ReadPngAsRgb(shots + "/frame-0004.png", frames[1]));
    int best = 0, content = 0;
    for (const XPicture& frame : frames)
    {
        ASSERT_EQ(frame.width, kXScreenWidth);
        ASSERT_EQ(frame.height, kXScreenHeight);
        // Pixels unlike the frame's top left corner (the background) are the game's own
        // drawing; a black or empty window matches none of them.
        const uint8_t* background = frame.At(0, 0);
        int drawn = 0, matching = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
            {
                const uint8_t* want = frame.At(x, y);
                if (std::equal(want, want + 3, background))
                    continue;
                ++drawn;
                const uint8_t* got = screen.At(x, y);
                const bool near = std::abs(got[0] - want[0]) <= 8 && std::abs(got[1] - want[1]) <= 8 &&
                                  std::abs(got[2] - want[2]) <= 8;
                matching += near ? 1 : 0;
            }
        if (matching > best)
        {
            best = matching;
            content = drawn;
        }
    }
    ASSERT_GT(content, kXScreenWidth * kXScreenHeight / 100) << "the frames show next to nothing";
    EXPECT_GE(best, content * 9 / 10) << best << " of " << content << " drawn pixels are on the X screen";
}
} // namespace
