// Damaged sound files: cut short, with lengths in their headers that are out of reach, or too
// large to be what they claim. Each is refused or read to its own end, never past it.
#include "testing/audio-kit/AudioKitTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

using namespace AudioKit;
using namespace AudioKitTest;

TEST(AudioKitDamagedFile, FilesCutShortAreReadOnlyToTheirEnd)
{
    // A decoder looking ahead for the next frame or chunk seeks as far as a cut-off header
    // says, up to and past the end of the bytes; it may read nothing there.
    const struct
    {
        const char* name;
        int format;
    } formats[] = {{"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
                   {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                   {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}};
    ManualSystem system;
    for (const auto& f : formats)
    {
        const std::vector<uint8_t> whole = Encode(Tone(22050, 1, 2048, 440, 0.5f), 22050, 1, f.format);
        ASSERT_FALSE(whole.empty()) << f.name;
        size_t played = 0;
        for (size_t cut = 1; cut < whole.size(); ++cut)
        {
            SCOPED_TRACE(std::string(f.name) + " cut at " + std::to_string(cut));
            const std::vector<uint8_t> bytes(whole.begin(), whole.begin() + long(cut));
            for (uint32_t kind : {kModeCreateSample, kModeCreateStream})
            {
                Sound* sound = system.MemorySound(bytes, kind);
                if (sound == nullptr)
                    continue;
                system.Play(sound);
                (void)system.Render(1024);
                ++played;
                EXPECT_EQ(kResultOk, sound->Release());
            }
        }
        EXPECT_GT(played, 0u) << f.name << ": a cut past the header still plays";
    }
}

namespace
{
// A file behind user callbacks that notes every position it is asked to seek to.
struct SeekLog
{
    std::vector<uint8_t> bytes;
    size_t position = 0;
    std::vector<unsigned> seeks;
};
Result LogOpen(const char* name, int, unsigned* size, void** handle, void** userData)
{
    auto* log = reinterpret_cast<SeekLog*>(const_cast<char*>(name));
    *size = unsigned(log->bytes.size());
    *handle = log;
    *userData = log;
    return kResultOk;
}
Result LogRead(void* handle, void* buffer, unsigned size, unsigned* read, void*)
{
    auto* log = static_cast<SeekLog*>(handle);
    const size_t n = std::min<size_t>(size, log->bytes.size() - std::min(log->position, log->bytes.size()));
    if (n > 0)
        std::memcpy(buffer, log->bytes.data() + log->position, n);
    log->position += n;
    *read = unsigned(n);
    return n < size ? kResultFileEOF : kResultOk;
}
Result LogSeek(void* handle, unsigned position, void*)
{
    auto* log = static_cast<SeekLog*>(handle);
    log->seeks.push_back(position);
    log->position = position; // a careless source: any position is taken
    return kResultOk;
}
} // namespace

TEST(AudioKitDamagedFile, AChunkWalkBeforeTheStartIsNotPassedOnAsASeek)
{
    // An AIFF whose sound-data chunk marker is damaged: the chunk reader steps back before the
    // first byte to look for the next marker.
    std::vector<uint8_t> aiff = {'F', 'O', 'R', 'M',  0,    0,    0x20, 0x2e, 'A',  'I',  'F', 'F',
                                 'C', 'O', 'M', 'M',  0,    0,    0,    0x12, 0,    2,    0,   0,
                                 8,   0,   0,   0x10, 0x40, 0x0d, 0xac, 0x44, 0,    0,    0,   0,
                                 'N', 'S', 0,   'D',  0,    0,    'S',  0,    0x20, 0x08, 0,   0};
    aiff.resize(aiff.size() + 8192, 0x11);
    SeekLog log;
    log.bytes = aiff;
    ManualSystem system;
    CreateSoundInfo info = MakeInfo();
    info.useropen = LogOpen;
    info.userread = LogRead;
    info.userseek = LogSeek;
    Sound* sound = nullptr;
    if (system->CreateSound(reinterpret_cast<const char*>(&log), kModeOpenUser | kModeCreateSample, &info,
                            &sound) == kResultOk)
        sound->Release();
    EXPECT_FALSE(log.seeks.empty());
    for (unsigned position : log.seeks)
        EXPECT_LE(position, log.bytes.size());
}

namespace
{
unsigned PcmLength(Sound* sound)
{
    unsigned length = 0;
    EXPECT_EQ(kResultOk, sound->GetLength(&length, kTimeUnitPCM));
    return length;
}
} // namespace

TEST(AudioKitDamagedFile, ALengthPastReachInTheHeaderIsCountedFromTheFrames)
{
    // The MPEG file's first frame carries a "Xing" header whose frame count gives the length.
    std::vector<uint8_t> mp3 =
        Encode(Tone(22050, 1, 4096, 440, 0.5f), 22050, 1, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    const auto xing = std::search(mp3.begin(), mp3.end(), std::begin("Xing"), std::end("Xing") - 1);
    ASSERT_NE(mp3.end(), xing);
    ASSERT_EQ(1, *(xing + 7) & 1) << "the frame count is present";
    ManualSystem system;
    // Counts of 2^31 and 2^32 frames of 576 samples claim more than 2^40 frames, more than any
    // header is believed about: the decoder's frames are counted instead.
    for (uint32_t count : {0x7fffffffu, 0xffffffffu})
    {
        SCOPED_TRACE(count);
        for (int i = 0; i < 4; ++i)
            *(xing + 8 + i) = uint8_t(count >> (24 - 8 * i));
        Sound* sample = system.MemorySound(mp3, kModeCreateSample);
        ASSERT_NE(nullptr, sample);
        const unsigned decoded = PcmLength(sample);
        EXPECT_GE(decoded, 4096u);
        sample->Release();
        for (uint32_t kind : {kModeCreateStream, kModeCreateCompressedSample})
        {
            Sound* sound = system.MemorySound(mp3, kind);
            ASSERT_NE(nullptr, sound);
            EXPECT_EQ(decoded, PcmLength(sound)) << "kind " << kind;
            sound->Release();
        }
    }
}

TEST(AudioKitDamagedFile, ALengthPast32BitsReadsAsTheLongestOneNotAWrappedOne)
{
    // A frame count of 2^23 frames of 576 samples claims 4,831,838,208 frames, within what a
    // header is believed about but past what an unsigned length holds.
    std::vector<uint8_t> mp3 =
        Encode(Tone(22050, 1, 4096, 440, 0.5f), 22050, 1, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    const auto xing = std::search(mp3.begin(), mp3.end(), std::begin("Xing"), std::end("Xing") - 1);
    ASSERT_NE(mp3.end(), xing);
    const uint32_t count = 0x00800000u;
    for (int i = 0; i < 4; ++i)
        *(xing + 8 + i) = uint8_t(count >> (24 - 8 * i));
    ManualSystem system;
    for (uint32_t kind : {kModeCreateStream, kModeCreateCompressedSample})
    {
        SCOPED_TRACE(kind);
        Sound* sound = system.MemorySound(mp3, kind);
        ASSERT_NE(nullptr, sound);
        EXPECT_EQ(UINT_MAX, PcmLength(sound));
        unsigned length = 0;
        ASSERT_EQ(kResultOk, sound->GetLength(&length, kTimeUnitPCMBytes));
        EXPECT_EQ(UINT_MAX, length);
        // About 219,131 seconds (the decoder's delay aside) fit in milliseconds.
        ASSERT_EQ(kResultOk, sound->GetLength(&length, kTimeUnitMS));
        EXPECT_NEAR(double(length), 219130984.0, 1000.0);
        sound->Release();
    }
}

TEST(AudioKitDamagedFile, DataLargerThanAModuleIsNotReadAsOne)
{
    // A module followed by filler is still a module up to 64 MiB; past that it is not read.
    const std::vector<uint8_t> module = SquareModule();
    ManualSystem system;
    const size_t largest = size_t(64) << 20;
    for (const auto& [size, loads] : {std::pair{largest, true}, std::pair{largest + 1, false}})
    {
        SCOPED_TRACE(size);
        std::vector<uint8_t> bytes(size, 0);
        std::copy(module.begin(), module.end(), bytes.begin());
        CreateSoundInfo info = MakeInfo();
        info.length = unsigned(bytes.size());
        info.suggestedsoundtype = kSoundTypeMOD;
        Sound* sound = nullptr;
        const Result r = system->CreateSound(reinterpret_cast<const char*>(bytes.data()),
                                             kModeOpenMemoryPoint | kModeCreateStream, &info, &sound);
        if (loads)
        {
            ASSERT_EQ(kResultOk, r);
            SoundType type;
            ASSERT_EQ(kResultOk, sound->GetFormat(&type, nullptr, nullptr, nullptr));
            EXPECT_EQ(kSoundTypeMOD, type);
            sound->Release();
        }
        else
            EXPECT_EQ(kResultFormat, r);
    }
}
