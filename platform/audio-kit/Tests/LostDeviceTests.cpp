// Devices that go away while the kit plays on them, and come back.
#include "platform/audio-kit/AudioKit.h"
#include "testing/WaitUntil.h"
#include "testing/audio-kit/AudioKitTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

using namespace AudioKit;
using namespace AudioKitTest;

extern char** environ;

// The sound server's client library keeps a few small allocations until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpulse.so\n";
}

namespace
{
// A system on an SDL driver playing a 500 Hz tone for ever.
class LostDeviceTest : public ::testing::Test
{
protected:
    // False when the driver cannot start here.
    [[nodiscard]] bool Start(const char* driver)
    {
        setenv("SDL_AUDIODRIVER", driver, 1);
        System_Create(&system);
        system->SetOutput(kOutputSDL);
        if (system->Init(100, 0, nullptr) != kResultOk)
            return false;
        EXPECT_EQ(kResultOk, system->PlaySound(kChannelFree, Tone(true), false, &tone));
        return true;
    }
    void TearDown() override
    {
        if (system != nullptr)
            system->Release();
        unsetenv("SDL_AUDIODRIVER");
    }
    // 0.1 s of the tone, or the tone for ever.
    Sound* Tone(bool loop) const
    {
        const auto wav = SineWav(48000, 1, 4800, 500.0f, 0.5f); // whole periods: loops seamlessly
        CreateSoundInfo info = MakeInfo();
        info.length = unsigned(wav.size());
        Sound* sound = nullptr;
        EXPECT_EQ(kResultOk,
                  system->CreateSound(reinterpret_cast<const char*>(wav.data()),
                                      kModeOpenMemory | (loop ? kModeLoopNormal : 0), &info, &sound));
        return sound;
    }
    // Updates the system every 10 ms, as frames do, until the condition holds.
    template <class Condition>
    bool Pump(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        return WaitUntil(
            [&]
            {
                (void)system->Update();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return condition();
            },
            limit);
    }
    void PumpFor(std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        Pump([&] { return std::chrono::steady_clock::now() > end; });
    }
    // Time goes on: a brief sound ends.
    bool BriefSoundEnds()
    {
        Channel once;
        if (system->PlaySound(kChannelFree, Tone(false), false, &once) != kResultOk)
            return false;
        return Pump(
            [&]
            {
                bool playing = true;
                return once.IsPlaying(&playing) != kResultOk || !playing;
            });
    }

    TempFolder folder;
    System* system = nullptr;
    Channel tone;
};

// SDL's disk driver writes what it plays to the file SDL_DISKAUDIOFILE names when a device
// opens, and stops the device (as any driver stops an unplugged device, or one whose sound
// server went away) when the file takes no more bytes.
class DiskDeviceSystem : public LostDeviceTest
{
protected:
    void SetUp() override
    {
        SetFile(folder.Path() + "/first.raw");
        if (!Start("disk"))
            GTEST_SKIP() << "SDL has no disk audio driver here";
    }
    void TearDown() override
    {
        LostDeviceTest::TearDown();
        unsetenv("SDL_DISKAUDIOFILE");
    }
    static void SetFile(const std::string& path) { setenv("SDL_DISKAUDIOFILE", path.c_str(), 1); }
    // A second of the tone reaches the file.
    bool PlaysTheToneInto(const std::string& path)
    {
        constexpr size_t kSecond = 48000; // frames; the file holds them as stereo floats
        if (!Pump([&] { return ReadFloats(path).size() > 2 * kSecond; }))
            return false;
        const std::vector<float> played = ReadFloats(path);
        EXPECT_GT(Peak(played, 0, kSecond / 2, kSecond), 0.3f);
        EXPECT_NEAR(Frequency(played, 0, 48000, kSecond / 2, kSecond), 500.0f, 10.0f);
        return true;
    }
    static std::vector<float> ReadFloats(const std::string& path)
    {
        std::vector<float> frames;
        if (FILE* file = std::fopen(path.c_str(), "rb"))
        {
            float block[4096];
            size_t read = 0;
            while ((read = std::fread(block, sizeof(float), 4096, file)) > 0)
                frames.insert(frames.end(), block, block + read);
            std::fclose(file);
        }
        return frames;
    }
};

// A sound server of the test's own with a null sink, on a socket in the test's folder; the
// test skips where none can start (no pulseaudio or pactl, as in CI).
class SoundServerSystem : public LostDeviceTest
{
protected:
    void SetUp() override
    {
        socket = folder.Path() + "/native";
        // The device first: a client let in before the server had a device would find none
        // (SDL's sound-server driver crashes starting against a server without any device).
        std::ofstream(folder.Path() + "/server.pa")
            << "load-module module-null-sink sink_name=test\nset-default-sink test\n"
            << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket << "\n";
        std::ofstream(folder.Path() + "/client.conf") << "autospawn = no\n";
        std::filesystem::create_directory(folder.Path() + "/runtime");
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        setenv("PULSE_CLIENTCONFIG", (folder.Path() + "/client.conf").c_str(), 1);
        if (!StartServer())
            GTEST_SKIP() << "no sound server starts here";
        if (!Start("pulseaudio"))
            GTEST_SKIP() << "SDL has no pulseaudio driver here";
    }
    void TearDown() override
    {
        LostDeviceTest::TearDown();
        StopServer();
        unsetenv("PULSE_SERVER");
        unsetenv("PULSE_CLIENTCONFIG");
    }
    bool StartServer()
    {
        std::vector<std::string> env = {
            "HOME=" + folder.Path(), "XDG_RUNTIME_DIR=" + folder.Path() + "/runtime",
            std::string("PATH=") + (getenv("PATH") ? getenv("PATH") : "/usr/bin")};
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        const std::string config = folder.Path() + "/server.pa";
        // It ends by itself half a minute after its last client went: a test process that
        // crashed or was stopped at its time limit leaves no server behind for good.
        const char* argv[] = {"pulseaudio",
                              "--daemonize=no",
                              "--exit-idle-time=30",
                              "-n",
                              "-F",
                              config.c_str(),
                              "--use-pid-file=no",
                              "--system=no",
                              "--log-target=file:/dev/null",
                              nullptr};
        // Its standard streams go nowhere: a server left behind must not hold the test's output.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int stream : {0, 1, 2})
            posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", O_RDWR, 0);
        const int spawned = posix_spawnp(&server, "pulseaudio", &actions, nullptr,
                                         const_cast<char* const*>(argv), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
        {
            server = 0;
            return false;
        }
        // Up once a client can ask it something.
        return WaitUntil([&] { return Streams() >= 0; }, std::chrono::seconds(10));
    }
    void StopServer()
    {
        if (server == 0)
            return;
        kill(server, SIGKILL);
        waitpid(server, nullptr, 0);
        server = 0;
        std::filesystem::remove(socket);
    }
    // The streams playing on the server; -1 when it does not answer.
    int Streams() const { return Lines(Pactl("list short sink-inputs")); }
    std::string Pactl(const std::string& arguments) const
    {
        return "pactl --server=unix:" + socket + " " + arguments + " 2>/dev/null";
    }
    // The lines a command prints; -1 when it fails.
    static int Lines(const std::string& command)
    {
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return -1;
        int lines = 0;
        for (int c = 0; (c = std::fgetc(pipe)) != EOF;)
            lines += c == '\n';
        return pclose(pipe) == 0 ? lines : -1;
    }

    std::string socket;
    pid_t server = 0;
};
} // namespace

// Mid-play the device goes away, none opens for a while, then one does.
// SDL's driver stays running after the last system's release, for the next system; a next
// system that asks for another driver gets that one, not the one left running.
TEST_F(DiskDeviceSystem, ADriverLeftRunningGivesWayToTheOneTheNextSystemAsksFor)
{
    ASSERT_TRUE(PlaysTheToneInto(folder.Path() + "/first.raw"));
    system->Release();
    system = nullptr;
    const std::string unused = folder.Path() + "/second.raw";
    SetFile(unused);
    ASSERT_TRUE(Start("dummy"));
    PumpFor(std::chrono::milliseconds(600));
    EXPECT_TRUE(ReadFloats(unused).empty()) << "the dummy driver plays, not the disk one left running";
}

TEST_F(DiskDeviceSystem, ALostDeviceKeepsTimeAndPlaysAgainOnceADeviceOpens)
{
    ASSERT_TRUE(PlaysTheToneInto(folder.Path() + "/first.raw"));
    SetFile("/dev/full"); // the device that the next ones open takes nothing
    ASSERT_EQ(kResultOk, system->SetDriver(0));
    const std::string missing = folder.Path() + "/missing/sdlaudio.raw";
    SetFile(missing); // no device opens
    PumpFor(std::chrono::milliseconds(1500));
    EXPECT_TRUE(BriefSoundEnds()) << "time stood still while no device opened";
    EXPECT_FALSE(std::filesystem::exists(missing));

    const std::string back = folder.Path() + "/back.raw";
    SetFile(back);
    EXPECT_TRUE(PlaysTheToneInto(back)) << "the system never played on a device again";
}

// A change of device whose device will not open (the manager selects the first device when the
// list changes) leaves the system keeping time, and the device is tried again.
TEST_F(DiskDeviceSystem, ADeviceThatWillNotOpenKeepsTimeAndIsTriedAgain)
{
    SetFile(folder.Path() + "/missing/sdlaudio.raw");
    EXPECT_EQ(kResultOutputInit, system->SetDriver(0));
    EXPECT_TRUE(BriefSoundEnds()) << "time stood still while no device opened";
    const std::string back = folder.Path() + "/back.raw";
    SetFile(back);
    EXPECT_TRUE(PlaysTheToneInto(back)) << "the device was never tried again";
}

// The sound server goes away mid-play and a new one starts: the system plays on the new one. Then
// its only device goes (unplugged, none takes over) and comes back.
TEST_F(SoundServerSystem, PlaysOnASoundServerThatCameBackAndOnItsDeviceThatCameBack)
{
    ASSERT_TRUE(WaitUntil([&] { return Streams() == 1; }, std::chrono::seconds(10)));
    StopServer();
    PumpFor(std::chrono::milliseconds(1500));
    EXPECT_TRUE(BriefSoundEnds()) << "time stood still while the server was away";
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(Pump([&] { return Streams() == 1; })) << "the system never played on the new server";

    // A server without any device is no reason to start the driver afresh (SDL's driver would
    // crash starting against it).
    ASSERT_EQ(0, Lines(Pactl("unload-module module-null-sink")));
    PumpFor(std::chrono::milliseconds(2500));
    EXPECT_TRUE(BriefSoundEnds()) << "time stood still while the server had no device";
    ASSERT_EQ(1, Lines(Pactl("load-module module-null-sink sink_name=test")));
    ASSERT_EQ(0, Lines(Pactl("set-default-sink test")));
    EXPECT_TRUE(Pump([&] { return Streams() == 1; })) << "the system never played on the device again";
}
