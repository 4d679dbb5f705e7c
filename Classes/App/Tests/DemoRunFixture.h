#pragma once
// What the demo's run tests share: the screen's size and pixel helpers, the console a run
// logs to, and the fixture that writes the demo data into a folder of its own and runs the
// player on it (in this process, or as the player executable).

#include "Classes/App/AppController.h"
#include "Classes/App/Tests/Screenshots.h"
#include "Runtime/Audio/AudioManager.h"
#include "base/Utilities/Log.h"
#include "platform/audio-kit/AudioKit.h"
#include "platform/gles/EGLSurfacelessContext.h"
#include "testing/LogCapture.h"
#include "testing/ShellWord.h"
#include "testing/player/PreferenceFile.h"
#include "tools/demo-data/DemoData.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

namespace DemoRun
{
using namespace DemoShots;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Pixels per world unit: the camera shows kDemoCameraHalfHeight units above the centre.
constexpr float kPixelsPerUnit = kHeight / (2.0f * kDemoCameraHalfHeight);

inline bool Near(const Rgb& got, const unsigned char want[3], int tolerance = 3)
{
    return std::abs(got.r - want[0]) <= tolerance && std::abs(got.g - want[1]) <= tolerance &&
           std::abs(got.b - want[2]) <= tolerance;
}

inline std::string Describe(const Rgb& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The pixel of a world point (z ignored), first row at the top.
inline void ToPixel(float x, float y, int& px, int& py)
{
    px = int(kWidth / 2 + x * kPixelsPerUnit);
    py = int(kHeight / 2 - y * kPixelsPerUnit);
}

// Text pixels (near white) in a rectangle of the picture.
inline int CountTextPixels(const Picture& picture, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const Rgb c = picture.At(x, y);
            count += c.r > 180 && c.g > 180 && c.b > 180 ? 1 : 0;
        }
    return count;
}

inline std::string ReadText(const std::string& path)
{
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "r"))
    {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

inline std::string& Console()
{
    static std::string text;
    return text;
}

inline int KeepConsole(int, const char* format, va_list arguments)
{
    char buffer[4096];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    Console() += buffer;
    return 0;
}

// The run logs no error at all.
inline void ExpectNoErrors(const LogCapture& log)
{
    for (const CapturedLogEntry& entry : log.Entries())
        EXPECT_EQ(entry.mode & (LogModeError | LogModeAssert | LogModeException | LogModeScriptError), 0)
            << "error in the log: " << entry.text;
}

class DemoRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            EGLSurfacelessContext probe;
            if (Status made = probe.Create(2, 16, 16); !made)
                GTEST_SKIP() << "Mesa's surfaceless EGL platform is unavailable: " << made.Error();
        }
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zemra-demo-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        PlayerTesting::UsePreferenceFile(m_Folder + "/PlayerPrefs");
        Console().clear();
        // The player in this process mixes its sounds on the no-sound output, never a device.
        AudioManager::SetOutput(AudioKit::kOutputNoSound, std::string());
    }
    void TearDown() override
    {
        SetLogOutputHook(nullptr);
        PlayerTesting::ForgetPreferenceFile();
        std::error_code ignored;
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, ignored);
    }
    std::string DataFolder() const { return m_Folder + "/Data"; }
    std::string ShotFolder() const { return m_Folder + "/shots"; }
    // The data folder written by the demo-data executable.
    // `options` are the tool's own (e.g. "--features-frame 0").
    void WriteDataWithTheTool(const std::string& options = std::string()) const
    {
        const std::string write = ShellWord(ZEMRA_DEMO_DATA_EXECUTABLE) + " " + ShellWord(DataFolder()) +
                                  " " + options + " > /dev/null 2>&1";
        ASSERT_EQ(std::system(write.c_str()), 0);
    }
    // The player executable on the data folder with the options; its console goes to `out`.
    // Its exit status (-1 when it did not exit).
    int RunPlayerExecutable(const std::string& options, const std::string& out) const
    {
        const std::string run = ShellWord(ZEMRA_PLAYER_EXECUTABLE) + " --data " + ShellWord(DataFolder()) +
                                " " + options + " > " + ShellWord(out) + " 2>&1";
        const int status = std::system(run.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Writes the demo data (its first scene loading the features level at `featuresFrame`); the
    // options run it in this process on OpenGL ES 2.0.
    void WriteData(int32_t featuresFrame = kDemoFeaturesFrame)
    {
        DemoDataOptions data;
        data.featuresFrame = featuresFrame;
        data.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        std::string error;
        ASSERT_TRUE(WriteDemoData(DataFolder(), data, error)) << error;
    }
    // Runs the demo data (the features level from `featuresFrame`) for `frames` frames, its
    // window resized to `width` x `height` after the first; the first and the last frame are saved.
    void RunResizedAfterTheFirstFrame(int64_t frames, int width, int height,
                                      int32_t featuresFrame = kDemoFeaturesFrame)
    {
        ASSERT_NO_FATAL_FAILURE(WriteData(featuresFrame));
        LogCapture log;
        SetLogOutputHook(&KeepConsole);
        {
            AppController app(RunOptions(frames, {1, frames}));
            ASSERT_TRUE(app.DidFinishLaunching()) << Console();
            ASSERT_TRUE(app.DidBecomeActive()) << Console();
            while (app.GetFramesRun() < 1 && app.Refresh())
            {
            }
            ShellWindowInput input;
            input.resized = true;
            input.width = width;
            input.height = height;
            app.HandleWindowInput(input);
            while (app.Refresh())
            {
            }
            EXPECT_EQ(app.GetExitStatus(), 0);
        }
        SetLogOutputHook(nullptr);
        ExpectNoErrors(log);
    }
    AppOptions RunOptions(int64_t frames, std::set<int64_t> screenshots) const
    {
        AppOptions options;
        options.dataFolder = DataFolder();
        options.frames = frames;
        options.manualClock = true;
        options.memoryManager = false;
        options.graphics.device = PlayerDevice::GLES20;
        options.graphics.builtinResources = ZEMRA_BUILTIN_RESOURCES_DIR;
        options.graphics.screenshotFrames = std::move(screenshots);
        options.graphics.screenshotDir = ShotFolder();
        return options;
    }

    std::string m_Folder;
};
} // namespace DemoRun
