// Stopping and releasing synchronise with the mixer thread: once Stop or Release
// returns, no mixer callback can reach the object's owner. The owners here are freed
// right after; the sanitizer build reports any late access.
#include "platform/audio-kit/KitInternal.h"
#include "testing/WaitUntil.h"
#include "testing/audio-kit/AudioKitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace AudioKit;
using namespace AudioKitTest;

namespace
{
struct Owner
{
    float gain = 0.5f;
    std::atomic<int>* calls;
};

std::atomic<int> g_RolloffCalls{0};
std::atomic<int> g_ReadCalls{0};

float OwnerRolloff(Channel channel, float)
{
    void* userData = nullptr;
    if (channel.GetUserData(&userData) != kResultOk || userData == nullptr)
        return 0;
    auto* owner = static_cast<Owner*>(userData);
    owner->calls->fetch_add(1);
    return owner->gain;
}

Result OwnerRead(DSP* dsp, float* in, float* out, unsigned length, int, int channels)
{
    void* userData = nullptr;
    dsp->GetUserData(&userData);
    auto* owner = static_cast<Owner*>(userData);
    owner->calls->fetch_add(1);
    for (unsigned i = 0; i < length * unsigned(channels); ++i)
        out[i] = in[i] * owner->gain;
    return kResultOk;
}

// A real-time system on the no-sound output, its mixer and streaming threads running; null when
// it does not start.
System* NoSoundSystem()
{
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputNoSound);
    system->SetDSPBufferSize(256, 4);
    if (system->Init(100, 0, nullptr) == kResultOk)
        return system;
    system->Release();
    return nullptr;
}

// A stream read from `wav` in memory, or null.
Sound* MemoryStream(System* system, const std::vector<uint8_t>& wav, uint32_t mode)
{
    CreateSoundInfo info = MakeInfo();
    info.length = unsigned(wav.size());
    Sound* stream = nullptr;
    (void)system->CreateSound(reinterpret_cast<const char*>(wav.data()),
                              kModeOpenMemory | kModeCreateStream | mode, &info, &stream);
    return stream;
}
} // namespace

TEST(AudioKitThreads, StopAndReleaseNeverLeaveCallbacksWithAFreedOwner)
{
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputNoSound);
    system->SetDSPBufferSize(64, 2); // short blocks: many mixer passes
    ASSERT_EQ(kResultOk, system->Init(100, 0, nullptr));
    system->Set3DRolloffCallback(OwnerRolloff);
    std::vector<uint8_t> wav = SineWav(48000, 1, 48000, 440, 0.5f);
    CreateSoundInfo info = MakeInfo();
    info.length = unsigned(wav.size());
    Sound* sound = nullptr;
    ASSERT_EQ(kResultOk,
              system->CreateSound(reinterpret_cast<const char*>(wav.data()),
                                  kModeOpenMemory | kMode3D | kMode3DCustomRolloff, &info, &sound));
    ChannelGroup* group = nullptr;
    system->CreateChannelGroup("Wet Group", &group);

    // Rounds for at least 300 ms, and on until the mixer has called both owners: on a busy
    // machine its thread may not run at all within the first 300 ms.
    const auto start = std::chrono::steady_clock::now();
    const auto calledBoth = [] { return g_RolloffCalls.load() > 0 && g_ReadCalls.load() > 0; };
    int rounds = 0;
    while (std::chrono::steady_clock::now() < start + std::chrono::milliseconds(300) ||
           (!calledBoth() && std::chrono::steady_clock::now() < start + kTestWaitDeadline))
    {
        auto* channelOwner = new Owner{0.5f, &g_RolloffCalls};
        auto* unitOwner = new Owner{0.5f, &g_ReadCalls};
        Channel channel;
        ASSERT_EQ(kResultOk, system->PlaySound(kChannelFree, sound, true, &channel));
        channel.SetUserData(channelOwner);
        channel.SetChannelGroup(group);
        DSPDescription description{};
        description.read = OwnerRead;
        description.userdata = unitOwner;
        DSP* unit = nullptr;
        ASSERT_EQ(kResultOk, system->CreateDSP(&description, &unit));
        group->AddDSP(unit);
        channel.SetPaused(false);
        std::this_thread::sleep_for(std::chrono::microseconds(500 + (rounds % 7) * 300));
        channel.Stop();
        delete channelOwner;
        unit->Release();
        delete unitOwner;
        ++rounds;
    }
    EXPECT_GT(g_RolloffCalls.load(), 0);
    EXPECT_GT(g_ReadCalls.load(), 0);
    system->Release();
}

TEST(AudioKitThreads, StreamsDecodeOnTheStreamingThreadForRealTimeOutputs)
{
    System* system = NoSoundSystem();
    ASSERT_NE(nullptr, system);
    Sound* stream = MemoryStream(system, SineWav(48000, 2, 4800, 440, 0.5f), kModeDefault);
    ASSERT_NE(nullptr, stream);
    Channel channel;
    ASSERT_EQ(kResultOk, system->PlaySound(kChannelFree, stream, false, &channel));
    // 100 ms of audio plays to its end; releasing mid-way is safe.
    bool playing = true;
    EXPECT_TRUE(WaitUntil([&] { return channel.IsPlaying(&playing) != kResultOk; }));
    EXPECT_EQ(kResultInvalidHandle, channel.IsPlaying(&playing));
    for (int i = 0; i < 20; ++i)
    {
        system->PlaySound(kChannelFree, stream, false, &channel);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(kResultOk, stream->Release());
    system->Release();
}

// The streaming thread reads a looping stream a whole ring ahead, several passes of a short
// sound: switched off, the loop still ends the channel at the sound's end, its position never
// going past it.
TEST(AudioKitThreads, ARealTimeStreamSwitchedOffLoopEndsAtTheSoundsEnd)
{
    System* system = NoSoundSystem();
    ASSERT_NE(nullptr, system);
    const unsigned length = 2400; // 50 ms
    Sound* stream = MemoryStream(system, SineWav(48000, 1, int(length), 440, 0.5f), kModeLoopNormal);
    ASSERT_NE(nullptr, stream);
    // Started once its ring is filled: a block the ring starves still moves the position on.
    Channel channel;
    ASSERT_EQ(kResultOk, system->PlaySound(kChannelFree, stream, true, &channel));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(kResultOk, channel.SetPaused(false));
    std::this_thread::sleep_for(std::chrono::milliseconds(80)); // into the second pass
    ASSERT_EQ(kResultOk, channel.SetMode(kModeLoopOff));
    unsigned furthest = 0;
    bool playing = true;
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            unsigned position = 0;
            if (channel.GetPosition(&position, kTimeUnitPCM) != kResultOk)
                return true;
            furthest = std::max(furthest, position);
            return false;
        }));
    // A few blocks of slack for starved ones; the ring reads some 16000 frames ahead.
    EXPECT_LT(furthest, length + 1024);
    EXPECT_EQ(kResultInvalidHandle, channel.IsPlaying(&playing));
    EXPECT_EQ(kResultOk, stream->Release());
    system->Release();
}

// Between a close's first step (the mixer renders silence) and its last, the system's settings
// may change again while the output's thread still runs: the thread keeps the block length, rate
// and layout it opened with, so the sanitizer builds see it read nothing the change writes.
TEST(AudioKitThreads, SettingsChangedWhileAnOutputClosesDoNotReachItsThread)
{
    TempFolder folder;
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputWavWriter);
    system->SetOutputFile((folder.Path() + "/mix.wav").c_str());
    system->SetDSPBufferSize(64, 2);
    std::atomic<bool> done{false};
    std::thread changer(
        [&]
        {
            // Refused while the system is set up; taken while a close is under way.
            for (unsigned i = 0; !done.load(); ++i)
            {
                system->SetDSPBufferSize(i % 2 == 0 ? 64 : 128, 2);
                system->SetSpeakerMode(i % 3 == 0 ? kSpeakerModeMono : kSpeakerModeStereo);
            }
        });
    for (int round = 0; round < 20; ++round)
    {
        EXPECT_EQ(kResultOk, system->Init(4, 0, nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(kResultOk, system->Close());
    }
    done = true;
    changer.join();
    system->Release();
}

namespace
{
// Endless silence, counting its reads.
class SilenceDecoder final : public Decoder
{
public:
    explicit SilenceDecoder(std::atomic<int>& reads) : m_Reads(reads)
    {
        m_Info.channels = 1;
        m_Info.rate = 48000;
    }
    size_t Read(float* out, size_t frames) override
    {
        ++m_Reads;
        std::fill(out, out + frames, 0.0f);
        return frames;
    }
    bool Seek(uint64_t) override { return true; }

private:
    std::atomic<int>& m_Reads;
};
} // namespace

// The streaming thread runs for every real-time system, most of the time with nothing to
// stream: it wakes for a stream and sleeps again once the last one is gone.
TEST(AudioKitThreads, TheStreamingThreadSleepsWhileNoStreamPlays)
{
    StreamThread thread;
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(WaitUntil([&] { return thread.Passes() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(1u, thread.Passes()) << "woke with no stream to fill";

    std::atomic<int> reads{0};
    StreamState stream(new SilenceDecoder(reads), 256);
    thread.Add(&stream);
    EXPECT_TRUE(WaitUntil([&] { return reads.load() > 0; })) << "an added stream was not filled";
    // The removal lands between two passes; the thread, whose 5 ms wait may end before this
    // thread reads the count again, makes one pass more that finds no stream, then sleeps.
    const uint64_t beforeRemoval = thread.Passes();
    thread.Remove(&stream);
    const uint64_t afterRemoval = thread.Passes();
    ASSERT_TRUE(WaitUntil([&] { return thread.Passes() > beforeRemoval; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(thread.Passes(), afterRemoval + 1) << "kept waking after its last stream went";
    thread.Stop(); // wakes the sleeping thread, which ends
}

namespace
{
std::atomic<int> g_MixPasses{0};

Result CountPass(DSP*, float* in, float* out, unsigned length, int, int channels)
{
    g_MixPasses.fetch_add(1);
    std::copy(in, in + size_t(length) * unsigned(channels), out);
    return kResultOk;
}

// A file that reads slowly: its first read lasts until the mixer has made three more passes
// (or, where the mixer cannot run, until the wait gives up).
struct SlowFile
{
    std::vector<uint8_t> bytes;
    size_t position = 0;
    bool mixedDuringRead = false;
    bool waited = false;
};
Result SlowOpen(const char* name, int, unsigned* size, void** handle, void**)
{
    auto* file = reinterpret_cast<SlowFile*>(const_cast<char*>(name));
    *size = unsigned(file->bytes.size());
    *handle = file;
    return kResultOk;
}
Result SlowClose(void*, void*)
{
    return kResultOk;
}
Result SlowRead(void* handle, void* buffer, unsigned size, unsigned* read, void*)
{
    auto* file = static_cast<SlowFile*>(handle);
    if (!file->waited)
    {
        file->waited = true;
        const int before = g_MixPasses.load();
        file->mixedDuringRead =
            WaitUntil([&] { return g_MixPasses.load() >= before + 3; }, std::chrono::milliseconds(3000));
    }
    const size_t n = std::min<size_t>(size, file->bytes.size() - file->position);
    std::memcpy(buffer, file->bytes.data() + file->position, n);
    file->position += n;
    *read = unsigned(n);
    return n < size ? kResultFileEOF : kResultOk;
}
Result SlowSeek(void* handle, unsigned position, void*)
{
    auto* file = static_cast<SlowFile*>(handle);
    if (position > file->bytes.size())
        return kResultFileCouldNotSeek;
    file->position = position;
    return kResultOk;
}
} // namespace

// Reading and decoding a new sound (a file on a slow card, a long clip decoded whole) leaves the
// mixer free: a device's callback that waited for them ran dry, and what played stuttered.
TEST(AudioKitThreads, TheMixerGoesOnWhileASoundIsReadAndDecoded)
{
    System* system = nullptr;
    System_Create(&system);
    system->SetOutput(kOutputNoSound);
    system->SetDSPBufferSize(256, 2);
    ASSERT_EQ(kResultOk, system->Init(100, 0, nullptr));
    DSPDescription description{};
    description.read = CountPass;
    DSP* counter = nullptr;
    ASSERT_EQ(kResultOk, system->CreateDSP(&description, &counter));
    ChannelGroup* master = nullptr;
    ASSERT_EQ(kResultOk, system->GetMasterChannelGroup(&master));
    ASSERT_EQ(kResultOk, master->AddDSP(counter));
    ASSERT_TRUE(WaitUntil([] { return g_MixPasses.load() > 0; })) << "the mixer never ran";

    for (const uint32_t mode :
         {uint32_t(kModeCreateSample), uint32_t(kModeCreateCompressedSample | kModeAccurateTime)})
    {
        SlowFile file;
        file.bytes = SineWav(48000, 1, 4800, 440, 0.5f);
        CreateSoundInfo info = MakeInfo();
        info.useropen = SlowOpen;
        info.userclose = SlowClose;
        info.userread = SlowRead;
        info.userseek = SlowSeek;
        Sound* sound = nullptr;
        ASSERT_EQ(kResultOk, system->CreateSound(reinterpret_cast<const char*>(&file), kModeOpenUser | mode,
                                                 &info, &sound));
        EXPECT_TRUE(file.mixedDuringRead) << "mode " << mode << ": the mixer waited for the read";
        unsigned length = 0;
        sound->GetLength(&length, kTimeUnitPCM);
        EXPECT_EQ(4800u, length);
        sound->Release();
    }
    counter->Release();
    system->Release();
}
