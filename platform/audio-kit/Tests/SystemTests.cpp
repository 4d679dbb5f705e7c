#include "platform/audio-kit/KitInternal.h"
#include "testing/FileSizeLimit.h"
#include "testing/SettingOverrides.h"
#include "testing/ThreadStartRefusal.h"
#include "testing/WaitUntil.h"
#include "testing/audio-kit/AudioKitTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{
// While set, the close of a descriptor of this file fails (after closing it): a disk that
// refuses the file's last bytes at its close, as a network file system does.
std::atomic<bool> gCloseFails{false};
char gCloseFailsPath[4096];
} // namespace

extern "C" int close(int fd)
{
    if (gCloseFails.load())
    {
        char link[64];
        char target[sizeof(gCloseFailsPath)];
        std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
        const ssize_t length = readlink(link, target, sizeof(target) - 1);
        if (length > 0 && (target[length] = '\0', std::strcmp(target, gCloseFailsPath) == 0))
        {
            (void)syscall(SYS_close, fd);
            errno = EIO;
            return -1;
        }
    }
    return static_cast<int>(syscall(SYS_close, fd));
}

using namespace AudioKit;
using namespace AudioKitTest;

TEST(AudioKitResults, TextsCoverZeroTo95AndUnknownAbove)
{
    EXPECT_STREQ("No errors.", GetResultText(0));
    EXPECT_STREQ("The data is in an unsupported format.", GetResultText(kResultFormat));
    EXPECT_STREQ("The handle is not valid: the object ended, was stopped, taken or released.",
                 GetResultText(kResultInvalidHandle));
    for (int code = 1; code <= 95; ++code)
        EXPECT_STRNE("Unknown error.", GetResultText(code)) << code;
    EXPECT_STREQ("Unknown error.", GetResultText(96));
    EXPECT_STREQ("Unknown error.", GetResultText(-1));
}

namespace
{
std::mutex g_MemoryLock;
std::map<void*, MemoryType> g_Live;
int g_Allocations = 0;
bool g_BadType = false;

void* CountingAlloc(unsigned size, MemoryType type)
{
    std::lock_guard<std::mutex> guard(g_MemoryLock);
    void* p = std::aligned_alloc(16, (size + 15) / 16 * 16);
    g_Live[p] = type;
    ++g_Allocations;
    g_BadType |= type < 1 || type > 8;
    return p;
}
void* CountingRealloc(void*, unsigned, MemoryType)
{
    return nullptr;
}
void CountingFree(void* p, MemoryType type)
{
    std::lock_guard<std::mutex> guard(g_MemoryLock);
    auto it = g_Live.find(p);
    g_BadType |= it == g_Live.end() || it->second != type;
    g_Live.erase(p);
    std::free(p);
}

// Whether the system's mixer clock passes `frames` beyond where it stands now (in time).
// The frames of a stereo WAV file the writer output wrote; empty when it does not open.
std::vector<float> ReadStereoWav(const std::string& path, SF_INFO* info)
{
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, info);
    if (f == nullptr)
        return {};
    std::vector<float> frames(size_t(info->frames) * 2);
    sf_readf_float(f, frames.data(), info->frames);
    sf_close(f);
    return frames;
}

bool MixesPast(System* system, uint64_t frames)
{
    uint64_t started = 0;
    system->GetDSPClock(&started);
    return WaitUntil(
        [&]
        {
            uint64_t clock = 0;
            system->GetDSPClock(&clock);
            return clock > started + frames;
        });
}
} // namespace

TEST(AudioKitSystem, MemoryCallbacksCarryEveryKitAllocationWithItsType)
{
    ASSERT_EQ(kResultOk, Memory_Initialize(CountingAlloc, CountingRealloc, CountingFree));
    {
        ManualSystem system;
        EXPECT_EQ(kResultInitialized, Memory_Initialize(nullptr, nullptr, nullptr))
            << "not while a system lives";
        Sound* sound = system.MemorySound(SineWav(48000, 1, 1000, 440, 0.5f));
        ASSERT_NE(nullptr, sound);
        // A compressed sample keeps its copy of the encoded bytes (a decoded one lets it go).
        Sound* compressed =
            system.MemorySound(SineWav(48000, 1, 1000, 440, 0.5f), kModeCreateCompressedSample);
        ASSERT_NE(nullptr, compressed);
        system.Play(sound);
        system.Render(2048);
        DSP* echo = nullptr;
        ASSERT_EQ(kResultOk, system->CreateDSPByType(kDSPTypeEcho, &echo));
        std::lock_guard<std::mutex> guard(g_MemoryLock);
        std::set<MemoryType> types;
        for (auto& entry : g_Live)
            types.insert(entry.second);
        EXPECT_TRUE(types.count(kMemoryTypeSampleData));
        EXPECT_TRUE(types.count(kMemoryTypeEncodedData));
        EXPECT_TRUE(types.count(kMemoryTypeDSPState));
        EXPECT_TRUE(types.count(kMemoryTypeReverb));
    }
    EXPECT_GT(g_Allocations, 10);
    EXPECT_TRUE(g_Live.empty()) << g_Live.size() << " kit allocations left after release";
    EXPECT_FALSE(g_BadType);
    EXPECT_EQ(kResultOk, Memory_Initialize(nullptr, nullptr, nullptr));
}

TEST(AudioKitSystem, LifecycleAndParameterChecks)
{
    System* system = nullptr;
    ASSERT_EQ(kResultOk, System_Create(&system));
    ASSERT_EQ(kResultOk, system->SetOutput(kOutputManual));
    Sound* sound = nullptr;
    CreateSoundInfo info = MakeInfo();
    EXPECT_EQ(kResultUninitialized, system->CreateSound("x.wav", kModeDefault, &info, &sound));
    EXPECT_EQ(kResultInvalidParam, system->Init(0, 0, nullptr));
    EXPECT_EQ(kResultInvalidParam, system->SetDSPBufferSize(16, 4));
    EXPECT_EQ(kResultInvalidSpeaker, system->SetSpeakerMode(SpeakerMode(9)));
    // The profiler flag is accepted and opens nothing.
    ASSERT_EQ(kResultOk, system->Init(100, kInitEnableProfile, nullptr));
    EXPECT_EQ(kResultInitialized, system->Init(100, 0, nullptr));
    EXPECT_EQ(kResultInitialized, system->SetOutput(kOutputNoSound));
    ChannelGroup* master = nullptr;
    ASSERT_EQ(kResultOk, system->GetMasterChannelGroup(&master));
    EXPECT_EQ(kResultBadCommand, master->Release());
    // Close, then initialise again on the same system (the speaker-mode reload).
    ASSERT_EQ(kResultOk, system->Close());
    uint64_t clock = 0;
    EXPECT_EQ(kResultUninitialized, system->GetDSPClock(&clock));
    ASSERT_EQ(kResultOk, system->SetSpeakerMode(kSpeakerModeMono));
    ASSERT_EQ(kResultOk, system->Init(100, 0, nullptr));
    int channels = 0;
    system->GetSoftwareFormat(nullptr, &channels, nullptr);
    EXPECT_EQ(1, channels);
    EXPECT_EQ(kResultOk, system->Release());
}

TEST(AudioKitSystem, ANewSystemStartsOnAutoDetectAndTakesOnlyKnownOutputs)
{
    System* system = nullptr;
    ASSERT_EQ(kResultOk, System_Create(&system));
    OutputType output = kOutputManual;
    system->GetOutput(&output);
    EXPECT_EQ(kOutputAutoDetect, output);
    ASSERT_EQ(kResultOk, system->SetOutput(kOutputManual));
    system->GetOutput(&output);
    EXPECT_EQ(kOutputManual, output);
    EXPECT_EQ(kResultInvalidParam, system->SetOutput(OutputType(1)));
    system->Release();
}

TEST(AudioKitSystem, DriversAndSpeakerModes)
{
    // The manual output is a stereo device: asked for 7.1 its driver reports stereo.
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputManual);
    int drivers = 0, driver = -1;
    ASSERT_EQ(kResultOk, system->GetNumDrivers(&drivers));
    EXPECT_EQ(1, drivers);
    ASSERT_EQ(kResultOk, system->GetDriver(&driver));
    EXPECT_EQ(0, driver);
    uint32_t caps = 0;
    int rate = 0;
    SpeakerMode mode = kSpeakerModeRaw;
    ASSERT_EQ(kResultOk, system->SetSpeakerMode(kSpeakerMode7Point1));
    ASSERT_EQ(kResultOk, system->GetDriverCaps(0, &caps, &rate, &mode));
    EXPECT_EQ(kSpeakerModeStereo, mode);
    EXPECT_EQ(48000, rate);
    EXPECT_TRUE(caps & kCapsNonRealtime);
    EXPECT_EQ(kResultInvalidParam, system->GetDriverCaps(1, &caps, &rate, &mode));
    char name[64];
    ASSERT_EQ(kResultOk, system->GetDriverInfo(0, name, sizeof name));
    EXPECT_STREQ("Manual render", name);
    SettingsTesting::Set("audio.manual_output_devices", "0");
    system->GetNumDrivers(&drivers);
    EXPECT_EQ(0, drivers);
    SettingsTesting::Clear();
    system->Release();

    // A caller that insists on 7.1 gets eight output channels with the mix on the front pair.
    ManualSystem wide(kSpeakerMode7Point1);
    int channels = 0;
    wide->GetSoftwareFormat(nullptr, &channels, nullptr);
    ASSERT_EQ(8, channels);
    Sound* sound = wide.MemorySound(SineWav(48000, 1, 2000, 0, 0.25f));
    wide.Play(sound);
    std::vector<float> out = wide.Render(1024); // 8 floats per frame
    EXPECT_NEAR(0.25f, out[8 * 100], 1e-3f);
    EXPECT_NEAR(0.25f, out[8 * 100 + 1], 1e-3f);
    for (int c = 2; c < 8; ++c)
        EXPECT_EQ(0.0f, out[8 * 100 + c]);
}

// The outputs without a device each offer one driver under their own name; a name longer
// than the caller's buffer is cut to it, still ended. The manual output's count of devices
// (the setting) is held between none and 64.
TEST(AudioKitSystem, EachOutputWithoutADeviceNamesItsOneDriver)
{
    const struct
    {
        OutputType output;
        const char* name;
    } outputs[] = {
        {kOutputManual, "Manual render"}, {kOutputNoSound, "No sound"}, {kOutputWavWriter, "WAV writer"}};
    for (const auto& o : outputs)
    {
        System* system = nullptr;
        System_Create(&system);
        ASSERT_EQ(kResultOk, system->SetOutput(o.output));
        int drivers = 0;
        ASSERT_EQ(kResultOk, system->GetNumDrivers(&drivers));
        EXPECT_EQ(1, drivers) << o.name;
        char name[64];
        ASSERT_EQ(kResultOk, system->GetDriverInfo(0, name, sizeof name));
        EXPECT_STREQ(o.name, name);
        EXPECT_EQ(kResultInvalidParam, system->GetDriverInfo(1, name, sizeof name)) << o.name;
        EXPECT_EQ(kResultInvalidParam, system->GetDriverInfo(0, name, 0)) << "no room for a name";
        char shortName[6];
        std::memset(shortName, 'x', sizeof shortName);
        ASSERT_EQ(kResultOk, system->GetDriverInfo(0, shortName, 5));
        EXPECT_EQ(std::string(shortName), std::string(o.name, 4)) << "cut to the buffer and ended";
        system->Release();
    }

    const struct
    {
        const char* setting;
        int drivers;
    } counts[] = {{"-3", 0}, {"64", 64}, {"100", 64}};
    for (const auto& c : counts)
    {
        System* system = nullptr;
        System_Create(&system);
        system->SetOutput(kOutputManual);
        SettingsTesting::Set("audio.manual_output_devices", c.setting);
        int drivers = -1;
        system->GetNumDrivers(&drivers);
        SettingsTesting::Clear();
        EXPECT_EQ(c.drivers, drivers) << c.setting;
        system->Release();
    }
}

namespace
{
std::atomic<int> g_DeviceCallbacks{0};
Result DeviceCallback(System* system, SystemCallbackType type, void*, void*)
{
    if (type == kSystemCallbackDeviceListChanged)
        ++g_DeviceCallbacks;
    int count = 0;
    system->GetNumDrivers(&count);
    return count > 0 ? system->SetDriver(0) : kResultOk;
}
} // namespace

TEST(AudioKitSystem, DeviceListChangeCallsTheSystemCallbackFromUpdate)
{
    ManualSystem system;
    g_DeviceCallbacks = 0;
    ASSERT_EQ(kResultOk, system->SetCallback(DeviceCallback));
    system->Update();
    EXPECT_EQ(0, g_DeviceCallbacks.load());
    SettingsTesting::Set("audio.manual_output_devices", "2");
    system->Update();
    system->Update();
    SettingsTesting::Clear();
    EXPECT_EQ(1, g_DeviceCallbacks.load());
}

TEST(AudioKitSystem, MixerClockCountsRenderedFrames)
{
    ManualSystem system;
    uint64_t clock = 1;
    ASSERT_EQ(kResultOk, system->GetDSPClock(&clock));
    EXPECT_EQ(0u, clock);
    system.Render(1000);
    system.Render(3000); // longer than one block: mixed in several
    system->GetDSPClock(&clock);
    EXPECT_EQ(4000u, clock);
}

TEST(AudioKitSystem, NoSoundOutputStillAdvancesTimeAndEndsChannels)
{
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputNoSound);
    system->SetDSPBufferSize(256, 4);
    ASSERT_EQ(kResultOk, system->Init(100, 0, nullptr));
    CreateSoundInfo info = MakeInfo();
    std::vector<uint8_t> wav = SineWav(48000, 1, 480, 440, 0.5f); // 10 ms
    info.length = unsigned(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kResultOk,
              system->CreateSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory, &info, &sound));
    Channel channel;
    ASSERT_EQ(kResultOk, system->PlaySound(kChannelFree, sound, false, &channel));
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            uint64_t clock = 0;
            system->GetDSPClock(&clock);
            return clock > 4800;
        }));
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            bool playing = false;
            return channel.IsPlaying(&playing) == kResultInvalidHandle;
        }));
    float block[32];
    EXPECT_EQ(kResultBadCommand, system->RenderManual(block, 16))
        << "only the manual output renders on demand";
    system->Release();
}

// A system at its thread cap: the mixer's thread or the streams' thread refused. Init answers that
// the output did not open (the engine then plays without sound) instead of the standard thread's
// exception ending the process, and the same system opens once threads start again.
TEST(AudioKitSystem, AThreadTheSystemRefusesLeavesTheOutputUnopened)
{
    for (const int refused : {1, 2})
    {
        SCOPED_TRACE(refused == 1 ? "the streams' thread" : "the mixer's thread");
        System* system = nullptr;
        System_Create(&system);
        system->SetOutput(kOutputNoSound);
        {
            ThreadStartRefusal refusal(refused);
            EXPECT_EQ(kResultOutputInit, system->Init(100, 0, nullptr));
            EXPECT_EQ(refused, ThreadStartRefusal::Starts()) << "nothing was started after the refusal";
        }
        ASSERT_EQ(kResultOk, system->Init(100, 0, nullptr));
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                uint64_t clock = 0;
                system->GetDSPClock(&clock);
                return clock > 0;
            }))
            << "the mixer runs once threads start";
        system->Release();
    }
}

TEST(AudioKitSystem, WavWriterOutputWritesTheMix)
{
    TempFolder folder;
    std::string path = folder.Path() + "/mix.wav";
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputWavWriter);
    EXPECT_EQ(kResultOutputInit, system->Init(100, 0, nullptr)) << "no file named";
    system->SetOutputFile(path.c_str());
    system->SetDSPBufferSize(256, 4);
    ASSERT_EQ(kResultOk, system->Init(100, 0, nullptr));
    CreateSoundInfo info = MakeInfo();
    std::vector<uint8_t> wav = SineWav(48000, 1, 48000, 0, 0.5f);
    info.length = unsigned(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kResultOk,
              system->CreateSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory, &info, &sound));
    system->PlaySound(kChannelFree, sound, false, nullptr);
    ASSERT_TRUE(MixesPast(system, 2400));
    // Three plays at once sum to 1.5: the file holds full scale, not a wrapped-round sample.
    system->PlaySound(kChannelFree, sound, false, nullptr);
    system->PlaySound(kChannelFree, sound, false, nullptr);
    ASSERT_TRUE(MixesPast(system, 2400));
    system->Release();
    SF_INFO fileInfo{};
    const std::vector<float> frames = ReadStereoWav(path, &fileInfo);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(2, fileInfo.channels);
    EXPECT_EQ(SF_FORMAT_WAV | SF_FORMAT_PCM_16, fileInfo.format);
    EXPECT_GE(fileInfo.frames, 4800);
    EXPECT_NEAR(0.5f, Peak(frames, 0, 0, 2400), 0.01f);
    EXPECT_NEAR(1.0f, Peak(frames, 0), 0.01f);
    EXPECT_GE(*std::min_element(frames.begin(), frames.end()), 0.0f);
}

// A WAV file that cannot be made fails the output's start, and the no-sound output mixes no
// faster than time goes.
TEST(AudioKitSystem, AWavWriterWithoutItsFileFailsAndNoSoundMixesInRealTime)
{
    TempFolder folder;
    System* writer = nullptr;
    System_Create(&writer);
    writer->SetOutput(kOutputWavWriter);
    writer->SetOutputFile((folder.Path() + "/no-such-folder/mix.wav").c_str());
    EXPECT_EQ(kResultOutputInit, writer->Init(100, 0, nullptr));
    writer->Release();

    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputNoSound);
    system->SetDSPBufferSize(256, 4);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(kResultOk, system->Init(100, 0, nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    uint64_t clock = 0;
    system->GetDSPClock(&clock);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    system->Release();
    EXPECT_GT(clock, 0u);
    // A busy machine may leave it behind, never ahead: at most a block or two beyond the time.
    EXPECT_LE(double(clock), 48000.0 * elapsed + 2 * 256) << elapsed << " s";
}

// The no-sound and WAV outputs' mixer thread paces its blocks: one period apart, keeping pace
// after a stall of more than a second instead of catching up, and never waiting more than a
// period (a clock set back would hold the mix, and the output's close, until it caught up).
TEST(AudioKitSystem, TheMixerPacesItsBlocks)
{
    using std::chrono::milliseconds;
    const std::chrono::steady_clock::time_point due{std::chrono::seconds(100)};
    const milliseconds period(5);
    const struct
    {
        const char* name;
        std::chrono::nanoseconds now; // after `due`
        std::chrono::nanoseconds nextAfterDue;
    } cases[] = {
        {"on time", milliseconds(1), period},
        {"behind, caught up", milliseconds(500), period},
        {"a stall of seconds", std::chrono::seconds(3), std::chrono::seconds(3)},
        {"the clock set back", -std::chrono::hours(1), period - std::chrono::hours(1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextMixTime(due, due + c.now, period) - due, c.nextAfterDue);
    }
}

// A file that cannot grow (a full disk; here the process's file size limit): the update answers
// it once, the mix goes on, and the file keeps the blocks written before, readable. Cut after the
// last update, the close answers it instead.
TEST(AudioKitSystem, WavWriterThatCannotWriteOnSaysSoOnceAndTheMixGoesOn)
{
    for (const bool updating : {true, false})
    {
        SCOPED_TRACE(updating ? "said by an update" : "said at the close");
        TempFolder folder;
        const std::string path = folder.Path() + "/mix.wav";
        constexpr rlim_t kLimit = 16 * 1024;
        auto full = std::make_unique<FileSizeLimit>(kLimit);
        ASSERT_TRUE(full->IsSet());
        System* system = nullptr;
        System_Create(&system);
        system->SetOutput(kOutputWavWriter);
        system->SetOutputFile(path.c_str());
        system->SetDSPBufferSize(256, 4);
        ASSERT_EQ(kResultOk, system->Init(100, 0, nullptr));
        // 16 KiB hold about 4000 stereo frames of 16 bits: a mix of 24000 runs past them.
        std::vector<Result> answers;
        EXPECT_TRUE(WaitUntil(
            [&]
            {
                if (updating)
                    answers.push_back(system->Update());
                uint64_t clock = 0;
                system->GetDSPClock(&clock);
                return clock > 24000;
            }));
        if (updating)
        {
            answers.push_back(system->Update());
            EXPECT_EQ(1, std::count(answers.begin(), answers.end(), kResultOutputDriverCall));
            EXPECT_EQ(answers.size() - 1, size_t(std::count(answers.begin(), answers.end(), kResultOk)));
        }
        EXPECT_EQ(updating ? kResultOk : kResultOutputDriverCall, system->Close());
        EXPECT_EQ(kResultOk, system->Release()) << "said once";
        full.reset();
        SF_INFO fileInfo{};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &fileInfo);
        ASSERT_NE(nullptr, f) << sf_strerror(nullptr);
        sf_close(f);
        EXPECT_GT(fileInfo.frames, 0);
        EXPECT_LE(fileInfo.frames, sf_count_t(kLimit / 4));
    }
}

// A WAV file whose close fails (the disk refused what the system held of it) is answered by the
// close, as a file cut after the last update is.
TEST(AudioKitSystem, AWavFileWhoseCloseFailsIsAnsweredByTheClose)
{
    TempFolder folder;
    const std::string path = (std::filesystem::canonical(folder.Path()) / "mix.wav").string();
    ASSERT_LT(path.size(), sizeof(gCloseFailsPath));
    std::strcpy(gCloseFailsPath, path.c_str());
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputWavWriter);
    system->SetOutputFile(path.c_str());
    ASSERT_EQ(kResultOk, system->Init(100, 0, nullptr));
    ASSERT_TRUE(MixesPast(system, 2400));
    gCloseFails = true;
    const Result closed = system->Close();
    gCloseFails = false;
    EXPECT_EQ(kResultOutputDriverCall, closed);
    EXPECT_EQ(kResultOk, system->Release()) << "said once";
}

// A block that reads more of a stream than its ring holds (8192-frame blocks, a 44.1 kHz stream
// at three times its rate: 22579 frames a block from a 16384-frame ring) plays on without gaps.
TEST(AudioKitSystem, ARealTimeBlockLongerThanAStreamsRingPlaysItWhole)
{
    TempFolder folder;
    const std::string path = folder.Path() + "/mix.wav";
    const std::string tone = folder.Write("tone.wav", SineWav(44100, 1, 44100, 440.0f, 0.5f));
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputWavWriter);
    system->SetOutputFile(path.c_str());
    ASSERT_EQ(kResultOk, system->SetDSPBufferSize(8192, 4));
    ASSERT_EQ(kResultOk, system->Init(100, 0, nullptr));
    Sound* stream = nullptr;
    ASSERT_EQ(kResultOk,
              system->CreateSound(tone.c_str(), kModeCreateStream | kModeLoopNormal, nullptr, &stream));
    Channel channel;
    ASSERT_EQ(kResultOk, system->PlaySound(kChannelFree, stream, false, &channel));
    ASSERT_EQ(kResultOk, channel.SetFrequency(3 * 44100.0f));
    ASSERT_TRUE(MixesPast(system, 6 * 8192));
    system->Release();
    SF_INFO fileInfo{};
    const std::vector<float> frames = ReadStereoWav(path, &fileInfo);
    ASSERT_FALSE(frames.empty());
    const long first = FirstAbove(frames, 0, 0.1f);
    ASSERT_GE(first, 0);
    // From a block after the start on, no stretch of a 1320 Hz tone is silent.
    const size_t from = (size_t(first) / 8192 + 1) * 8192, to = size_t(fileInfo.frames) - 8192;
    ASSERT_GT(to, from + 2 * 8192);
    for (size_t at = from; at + 64 <= to; at += 64)
        ASSERT_GT(Peak(frames, 0, at, at + 64), 0.3f) << "a gap at frame " << at;
    EXPECT_NEAR(1320.0f, Frequency(frames, 0, 48000, from, to), 5.0f);
}

// The device's start leaves SIGINT and SIGTERM as they were: SDL's events would otherwise turn
// them into a quit event that nothing reads.
TEST(AudioKitSystem, DeviceOutputRunsItsCallbackThreadAsTheMixerAndLeavesTheSignalsAlone)
{
    // SDL's dummy driver runs the callback thread without a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct sigaction before[2] = {};
    sigaction(SIGINT, nullptr, &before[0]);
    sigaction(SIGTERM, nullptr, &before[1]);
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputSDL);
    Result r = system->Init(100, 0, nullptr);
    if (r != kResultOk)
    {
        system->Release();
        unsetenv("SDL_AUDIODRIVER");
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            uint64_t clock = 0;
            system->GetDSPClock(&clock);
            return clock > 0;
        }));
    struct sigaction running[2] = {};
    sigaction(SIGINT, nullptr, &running[0]);
    sigaction(SIGTERM, nullptr, &running[1]);
    EXPECT_EQ(running[0].sa_handler, before[0].sa_handler);
    EXPECT_EQ(running[1].sa_handler, before[1].sa_handler);
    system->Release();
    unsetenv("SDL_AUDIODRIVER");
}

// The systems of a process share SDL's audio driver: one that only asked for the device list,
// released while another plays, leaves the other playing, and a system made after the last was
// released plays again.
TEST(AudioKitSystem, DeviceOutputsPlayWhileAndAfterAnotherSystemIsReleased)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto start = []
    {
        System* system = nullptr;
        System_Create(&system);
        system->SetOutput(kOutputSDL);
        if (system->Init(100, 0, nullptr) != kResultOk)
        {
            system->Release();
            return static_cast<System*>(nullptr);
        }
        return system;
    };
    System* lister = nullptr;
    System_Create(&lister);
    lister->SetOutput(kOutputSDL);
    int drivers = 0;
    lister->GetNumDrivers(&drivers);
    System* second = start();
    if (second == nullptr)
    {
        lister->Release();
        unsetenv("SDL_AUDIODRIVER");
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    EXPECT_EQ(drivers, 1);
    lister->Release();
    EXPECT_TRUE(MixesPast(second, 0));
    second->Release();
    System* third = start();
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(MixesPast(third, 0));
    third->Release();
    unsetenv("SDL_AUDIODRIVER");
}
