#include "base/Utilities/Settings.h"
#include "testing/SettingOverrides.h"
#include "testing/audio-kit/AudioKitTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

using namespace AudioKit;
using namespace AudioKitTest;

TEST(AudioKitSound, FormatsDecodeWithTheirTypeFormatAndLength)
{
    struct Case
    {
        const char* name;
        int sndfileFormat;
        SoundType type;
        SoundFormat format;
        int bits;
        bool exactLength;
    };
    const Case cases[] = {
        {"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kSoundTypeWAV, kSoundFormatPCM16, 16, true},
        {"wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, kSoundTypeWAV, kSoundFormatPCM24, 24, true},
        {"wavfloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, kSoundTypeWAV, kSoundFormatPCMFloat, 32, true},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, kSoundTypeAIFF, kSoundFormatPCM16, 16, true},
        {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kSoundTypeFLAC, kSoundFormatPCM16, 16, true},
        {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kSoundTypeOggVorbis, kSoundFormatPCM16, 16, true},
        {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kSoundTypeMPEG, kSoundFormatPCM16, 16, false},
    };
    ManualSystem system;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Encode(Tone(44100, 2, 22050, 440, 0.5f), 44100, 2, c.sndfileFormat);
        ASSERT_FALSE(bytes.empty());
        Sound* sound = system.MemorySound(bytes, kModeCreateSample | kModeAccurateTime);
        ASSERT_NE(nullptr, sound);
        SoundType type;
        SoundFormat format;
        int channels = 0, bits = 0;
        ASSERT_EQ(kResultOk, sound->GetFormat(&type, &format, &channels, &bits));
        EXPECT_EQ(c.type, type);
        EXPECT_EQ(c.format, format);
        EXPECT_EQ(2, channels);
        EXPECT_EQ(c.bits, bits);
        float frequency = 0;
        sound->GetDefaults(&frequency, nullptr);
        EXPECT_EQ(44100.0f, frequency);
        unsigned pcm = 0, ms = 0;
        sound->GetLength(&pcm, kTimeUnitPCM);
        sound->GetLength(&ms, kTimeUnitMS);
        if (c.exactLength)
        {
            EXPECT_EQ(22050u, pcm);
            EXPECT_EQ(500u, ms);
        }
        else
        {
            // The MPEG encoder pads the start and the last frame.
            EXPECT_NEAR(22050.0, double(pcm), 2400.0);
        }
        EXPECT_EQ(kResultOk, sound->Release());
    }
}

namespace
{
std::atomic<size_t> g_LargestSampleAllocation{0};
void* LargestSampleAlloc(unsigned size, MemoryType type)
{
    if (type == kMemoryTypeSampleData && size > g_LargestSampleAllocation)
        g_LargestSampleAllocation = size;
    return std::aligned_alloc(16, (size_t(size) + 15) / 16 * 16);
}
void* NoSampleRealloc(void*, unsigned, MemoryType)
{
    return nullptr;
}
void LargestSampleFree(void* p, MemoryType)
{
    std::free(p);
}
} // namespace

TEST(AudioKitSound, AHeaderClaimingBillionsOfFramesReservesOnlyWhatDecodes)
{
    std::vector<uint8_t> flac =
        Encode(Tone(44100, 1, 4410, 440, 0.5f), 44100, 1, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    // The stream information block's 36-bit total sample count, after "fLaC", the block header,
    // the block and frame sizes, and the rate, channel and bit fields: all ones.
    ASSERT_GT(flac.size(), 26u);
    ASSERT_EQ(0, std::memcmp(flac.data(), "fLaC", 4));
    flac[21] |= 0x0F;
    std::fill(flac.begin() + 22, flac.begin() + 26, uint8_t(0xFF));

    g_LargestSampleAllocation = 0;
    ASSERT_EQ(kResultOk, Memory_Initialize(LargestSampleAlloc, NoSampleRealloc, LargestSampleFree));
    {
        ManualSystem system;
        Sound* sound = system.MemorySound(flac, kModeCreateSample);
        ASSERT_NE(nullptr, sound);
        unsigned pcm = 0;
        sound->GetLength(&pcm, kTimeUnitPCM);
        EXPECT_EQ(4410u, pcm);
        EXPECT_EQ(kResultOk, sound->Release());
    }
    EXPECT_EQ(kResultOk, Memory_Initialize(nullptr, nullptr, nullptr));
    // Before, the claim was reserved (and zeroed) up front: 2^36 floats.
    EXPECT_LT(g_LargestSampleAllocation.load(), size_t(17u << 20));
}

// A short sound decoded whole takes the bytes of its own frames (one spare), not those of a
// decoding chunk: a game's hundred short effects would otherwise hold 64 KB each.
TEST(AudioKitSound, AShortSampleTakesItsOwnLength)
{
    const std::vector<uint8_t> wav = SineWav(44100, 1, 4410, 440, 0.5f);
    g_LargestSampleAllocation = 0;
    ASSERT_EQ(kResultOk, Memory_Initialize(LargestSampleAlloc, NoSampleRealloc, LargestSampleFree));
    {
        ManualSystem system;
        Sound* sound = system.MemorySound(wav, kModeCreateSample);
        ASSERT_NE(nullptr, sound);
        unsigned pcm = 0;
        sound->GetLength(&pcm, kTimeUnitPCM);
        EXPECT_EQ(4410u, pcm);
        EXPECT_EQ(kResultOk, sound->Release());
    }
    EXPECT_EQ(kResultOk, Memory_Initialize(nullptr, nullptr, nullptr));
    EXPECT_EQ(g_LargestSampleAllocation.load(), (4410u + 1u) * sizeof(float));
}

namespace
{
// Live bytes of the kit's copies of encoded data, by the memory callbacks.
std::mutex g_EncodedLock;
std::map<void*, size_t> g_EncodedBlocks;
size_t LiveEncodedBytes()
{
    std::lock_guard<std::mutex> hold(g_EncodedLock);
    size_t total = 0;
    for (const auto& block : g_EncodedBlocks)
        total += block.second;
    return total;
}
void* EncodedCountingAlloc(unsigned size, MemoryType type)
{
    void* p = std::aligned_alloc(16, (size_t(size) + 15) / 16 * 16);
    if (type == kMemoryTypeEncodedData && p != nullptr)
    {
        std::lock_guard<std::mutex> hold(g_EncodedLock);
        g_EncodedBlocks[p] = size;
    }
    return p;
}
void EncodedCountingFree(void* p, MemoryType)
{
    {
        std::lock_guard<std::mutex> hold(g_EncodedLock);
        g_EncodedBlocks.erase(p);
    }
    std::free(p);
}
} // namespace

// A sample decoded whole keeps no copy of the bytes it came from (a game's hundred effects
// would hold them twice) and still plays; a compressed sample decodes each play from its copy,
// so it keeps it until released.
TEST(AudioKitSound, ASampleDecodedWholeLetsGoOfItsEncodedCopy)
{
    struct Case
    {
        uint32_t mode;
        bool keepsCopy;
    };
    for (const Case c :
         {Case{kModeCreateSample, false}, Case{kModeDefault, false}, Case{kModeCreateCompressedSample, true}})
    {
        SCOPED_TRACE(c.mode);
        std::vector<uint8_t> wav = SineWav(48000, 1, 4800, 0, 0.5f);
        ASSERT_EQ(kResultOk, Memory_Initialize(EncodedCountingAlloc, NoSampleRealloc, EncodedCountingFree));
        {
            ManualSystem system;
            Sound* sound = system.MemorySound(wav, c.mode);
            ASSERT_NE(nullptr, sound);
            if (c.keepsCopy)
                EXPECT_GE(LiveEncodedBytes(), wav.size());
            else
                EXPECT_EQ(0u, LiveEncodedBytes());
            std::fill(wav.begin() + 44, wav.end(), 0);
            system.Play(sound);
            EXPECT_NEAR(0.5f, Peak(system.Render(2048), 0), 1e-3f);
            EXPECT_EQ(kResultOk, sound->Release());
            EXPECT_EQ(0u, LiveEncodedBytes());
        }
        EXPECT_EQ(kResultOk, Memory_Initialize(nullptr, nullptr, nullptr));
    }
}

// A sound decoded whole may take at most the configured bytes of samples: a module whose
// played length exceeds them is refused before it decodes, any other format once its frames
// pass them; streams and compressed samples of the same data are not bound by it.
TEST(AudioKitSound, SoundsDecodedWholeStopAtTheConfiguredCeiling)
{
    const std::vector<uint8_t> shortModule = SquareModule();                        // about 7.7 s
    const std::vector<uint8_t> longModule = SquareModule(128, 31);                  // about 85 minutes
    const std::vector<uint8_t> longWav = SineWav(48000, 2, 48000 * 12, 440, 0.5f);  // 4.6 MB as floats
    const std::vector<uint8_t> shortWav = SineWav(48000, 2, 48000 * 10, 440, 0.5f); // 3.8 MB
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>& bytes;
        uint32_t kind;
        Result result;
    };
    const Case cases[] = {
        {"short module", shortModule, kModeCreateSample, kResultOk},
        {"long module", longModule, kModeCreateSample, kResultMemory},
        {"long module streamed", longModule, kModeCreateStream, kResultOk},
        {"long module compressed", longModule, kModeCreateCompressedSample, kResultOk},
        {"short wav", shortWav, kModeCreateSample, kResultOk},
        {"long wav", longWav, kModeCreateSample, kResultMemory},
        {"long wav streamed", longWav, kModeCreateStream, kResultOk},
    };
    const size_t ceiling = 4u << 20;
    SettingsTesting::Set("audio.max_decoded_sample_bytes", std::to_string(ceiling));
    g_LargestSampleAllocation = 0;
    ASSERT_EQ(kResultOk, Memory_Initialize(LargestSampleAlloc, NoSampleRealloc, LargestSampleFree));
    {
        ManualSystem system;
        for (const Case& c : cases)
        {
            CreateSoundInfo info = MakeInfo();
            info.length = unsigned(c.bytes.size());
            Sound* sound = nullptr;
            EXPECT_EQ(c.result, system->CreateSound(reinterpret_cast<const char*>(c.bytes.data()),
                                                    kModeOpenMemory | c.kind, &info, &sound))
                << c.name;
            EXPECT_EQ(c.result == kResultOk, sound != nullptr) << c.name;
            if (sound != nullptr)
                sound->Release();
        }
    }
    SettingsTesting::Clear();
    {
        // The default ceiling refuses the 2 KB module that plays for an hour and a half.
        ManualSystem system;
        CreateSoundInfo info = MakeInfo();
        info.length = unsigned(longModule.size());
        Sound* sound = nullptr;
        EXPECT_EQ(kResultMemory, system->CreateSound(reinterpret_cast<const char*>(longModule.data()),
                                                     kModeOpenMemory | kModeCreateSample, &info, &sound));
        EXPECT_EQ(nullptr, sound);
    }
    EXPECT_EQ(kResultOk, Memory_Initialize(nullptr, nullptr, nullptr));
    // At most one stereo frame past the ceiling, to see that a sound is too long; the modules
    // were refused before any of their samples were reserved.
    EXPECT_LE(g_LargestSampleAllocation.load(), ceiling + 8);
}

TEST(AudioKitSound, PathMemoryFileRangeAndUnicodeNames)
{
    TempFolder folder;
    std::vector<uint8_t> wav = SineWav(48000, 1, 4800, 1000, 0.5f);
    std::string path = folder.Write("tone.wav", wav);
    // The same file embedded at offset 100 of a larger resource file.
    std::vector<uint8_t> resource(100, 0xAB);
    resource.insert(resource.end(), wav.begin(), wav.end());
    resource.insert(resource.end(), 64, 0xCD);
    std::string resourcePath = folder.Write("resource.bin", resource);

    ManualSystem system;
    Sound* sound = nullptr;
    ASSERT_EQ(kResultOk, system->CreateSound(path.c_str(), kModeDefault, nullptr, &sound));
    unsigned length = 0;
    sound->GetLength(&length, kTimeUnitPCM);
    EXPECT_EQ(4800u, length);

    CreateSoundInfo info = MakeInfo();
    info.fileoffset = 100;
    info.length = unsigned(wav.size());
    Sound* ranged = nullptr;
    ASSERT_EQ(kResultOk, system->CreateStream(resourcePath.c_str(), kModeDefault, &info, &ranged));
    ranged->GetLength(&length, kTimeUnitPCM);
    EXPECT_EQ(4800u, length);

    // "tön.wav" as a zero-terminated UTF-16 name.
    folder.Write("t\xC3\xB6n.wav", wav);
    std::vector<uint16_t> wide;
    for (char ch : folder.Path() + "/")
        wide.push_back(uint16_t(uint8_t(ch)));
    for (uint16_t ch : {uint16_t('t'), uint16_t(0xF6), uint16_t('n'), uint16_t('.'), uint16_t('w'),
                        uint16_t('a'), uint16_t('v'), uint16_t(0)})
        wide.push_back(ch);
    Sound* unicode = nullptr;
    EXPECT_EQ(kResultOk, system->CreateSound(reinterpret_cast<const char*>(wide.data()), kModeUnicode,
                                             nullptr, &unicode));

    EXPECT_EQ(kResultFileNotFound,
              system->CreateSound((folder.Path() + "/missing.wav").c_str(), kModeDefault, nullptr, &sound));
    CreateSoundInfo badSize = MakeInfo();
    badSize.cbsize = 100;
    EXPECT_EQ(kResultInvalidParam, system->CreateSound(path.c_str(), kModeDefault, &badSize, &sound));
    CreateSoundInfo noLength = MakeInfo();
    EXPECT_EQ(kResultInvalidParam, system->CreateSound(reinterpret_cast<const char*>(wav.data()),
                                                       kModeOpenMemory, &noLength, &sound));
}

TEST(AudioKitSound, UnsupportedDataAnswersFormatAndTheDeviceTypeCanBeRetriedAsMPEG)
{
    ManualSystem system;
    std::vector<uint8_t> junk(4096, 0x5A);
    CreateSoundInfo info = MakeInfo();
    info.length = unsigned(junk.size());
    Sound* sound = nullptr;
    EXPECT_EQ(kResultFormat, system->CreateSound(reinterpret_cast<const char*>(junk.data()), kModeOpenMemory,
                                                 &info, &sound));

    std::vector<uint8_t> mp3 =
        Encode(Tone(44100, 1, 44100, 440, 0.5f), 44100, 1, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    info.length = unsigned(mp3.size());
    info.suggestedsoundtype = kSoundTypeAudioQueue;
    const uint32_t mode = kModeOpenMemory | kModeCreateStream | kModeMPEGSearch;
    ASSERT_EQ(kResultFormat,
              system->CreateSound(reinterpret_cast<const char*>(mp3.data()), mode, &info, &sound));
    info.suggestedsoundtype = kSoundTypeMPEG;
    ASSERT_EQ(kResultOk, system->CreateSound(reinterpret_cast<const char*>(mp3.data()), mode, &info, &sound));
    SoundType type;
    sound->GetFormat(&type, nullptr, nullptr, nullptr);
    EXPECT_EQ(kSoundTypeMPEG, type);
}

TEST(AudioKitSound, RawPCMNeedsItsFormatInTheCreationInfo)
{
    ManualSystem system;
    std::vector<int16_t> pcm(2000, 8192); // 0.25 full scale
    CreateSoundInfo info = MakeInfo();
    info.length = unsigned(pcm.size() * 2);
    info.numchannels = 1;
    info.defaultfrequency = 48000;
    info.format = kSoundFormatPCM16;
    Sound* sound = nullptr;
    ASSERT_EQ(kResultOk, system->CreateSound(reinterpret_cast<const char*>(pcm.data()),
                                             kModeOpenMemory | kModeOpenRaw, &info, &sound));
    SoundType type;
    sound->GetFormat(&type, nullptr, nullptr, nullptr);
    EXPECT_EQ(kSoundTypeRaw, type);
    system.Play(sound);
    std::vector<float> out = system.Render(4096);
    EXPECT_NEAR(0.25f, out[200], 1e-4f);
    EXPECT_EQ(1999, LastAbove(out, 0, 0.1f));
    // No channels, more than the kit mixes, or a format past the PCM ones.
    for (int channels : {0, 9})
    {
        info.numchannels = channels;
        EXPECT_EQ(kResultInvalidParam, system->CreateSound(reinterpret_cast<const char*>(pcm.data()),
                                                           kModeOpenMemory | kModeOpenRaw, &info, &sound))
            << channels;
    }
    info.numchannels = 1;
    info.format = SoundFormat(int(kSoundFormatPCMFloat) + 1);
    EXPECT_EQ(kResultInvalidParam, system->CreateSound(reinterpret_cast<const char*>(pcm.data()),
                                                       kModeOpenMemory | kModeOpenRaw, &info, &sound));
}

namespace
{
// A download that has received `available` of its bytes.
struct Download
{
    std::vector<uint8_t> bytes;
    size_t available = 0;
    int opens = 0, closes = 0;
};
struct Handle
{
    Download* download;
    size_t position;
};
Result UserOpen(const char* name, int, unsigned* size, void** handle, void** userData)
{
    auto* d = reinterpret_cast<Download*>(const_cast<char*>(name));
    if (d->available == 0)
        return kResultNotReady;
    ++d->opens;
    *size = unsigned(d->bytes.size());
    *handle = new Handle{d, 0};
    *userData = d;
    return kResultOk;
}
Result UserClose(void* handle, void*)
{
    if (handle == nullptr)
        return kResultInvalidParam;
    static_cast<Handle*>(handle)->download->closes++;
    delete static_cast<Handle*>(handle);
    return kResultOk;
}
Result UserRead(void* handle, void* buffer, unsigned size, unsigned* read, void*)
{
    if (handle == nullptr)
        return kResultInvalidParam;
    auto* h = static_cast<Handle*>(handle);
    if (h->position > h->download->available)
        return kResultNotReady;
    size_t n = std::min<size_t>(size, h->download->available - h->position);
    std::memcpy(buffer, h->download->bytes.data() + h->position, n);
    h->position += n;
    *read = unsigned(n);
    return n < size ? (h->download->available < h->download->bytes.size() ? kResultNotReady : kResultFileEOF)
                    : kResultOk;
}
Result UserSeek(void* handle, unsigned position, void*)
{
    if (handle == nullptr)
        return kResultInvalidParam;
    auto* h = static_cast<Handle*>(handle);
    if (position > h->download->available)
        return kResultFileCouldNotSeek;
    h->position = position;
    return kResultOk;
}
// A read callback that claims 100 bytes more than it read.
Result OverReportingRead(void* handle, void* buffer, unsigned size, unsigned* read, void* userData)
{
    const Result r = UserRead(handle, buffer, size, read, userData);
    *read += 100;
    return r;
}
CreateSoundInfo UserInfo()
{
    CreateSoundInfo info = MakeInfo();
    info.useropen = UserOpen;
    info.userclose = UserClose;
    info.userread = UserRead;
    info.userseek = UserSeek;
    info.decodebuffersize = 16384;
    return info;
}
} // namespace

TEST(AudioKitSound, UserFileCallbacksOpenDownloadsAndReportNotReady)
{
    ManualSystem system;
    Download download;
    download.bytes = SineWav(48000, 1, 9600, 0, 0.5f);
    CreateSoundInfo info = UserInfo();
    Sound* sound = nullptr;
    const char* name = reinterpret_cast<const char*>(&download);
    EXPECT_EQ(kResultNotReady, system->CreateSound(name, kModeOpenUser | kModeCreateStream, &info, &sound));

    download.available = download.bytes.size();
    ASSERT_EQ(kResultOk, system->CreateSound(name, kModeOpenUser | kModeCreateSample, &info, &sound));
    EXPECT_EQ(download.opens, download.closes) << "a sample closes its file after decoding";
    unsigned length = 0;
    sound->GetLength(&length, kTimeUnitPCM);
    EXPECT_EQ(9600u, length);

    Sound* stream = nullptr;
    ASSERT_EQ(kResultOk, system->CreateSound(name, kModeOpenUser | kModeCreateStream, &info, &stream));
    system.Play(stream);
    std::vector<float> out = system.Render(12000);
    EXPECT_EQ(9599, LastAbove(out, 0, 0.1f));
    stream->Release();
    EXPECT_EQ(download.opens, download.closes);
}

TEST(AudioKitSound, StreamOverAPartialDownloadWaitsForItsData)
{
    ManualSystem system;
    Download download;
    download.bytes = SineWav(48000, 1, 48000, 0, 0.5f);
    download.available = download.bytes.size() / 4;
    CreateSoundInfo info = UserInfo();
    Sound* stream = nullptr;
    ASSERT_EQ(kResultOk, system->CreateSound(reinterpret_cast<const char*>(&download),
                                             kModeOpenUser | kModeCreateStream, &info, &stream));
    Channel channel = system.Play(stream);
    std::vector<float> first = system.Render(24000);
    bool playing = false;
    EXPECT_EQ(kResultOk, channel.IsPlaying(&playing)) << "starving is not the end";
    EXPECT_NEAR(0.5f, first[2 * 1000], 1e-3f);
    download.available = download.bytes.size();
    std::vector<float> rest = system.Render(48000);
    EXPECT_GT(Rms(rest, 0), 0.2f);
    // Released while the download it reads still exists.
    stream->Release();
    EXPECT_EQ(download.opens, download.closes);
}

TEST(AudioKitSound, AccurateTimeGivesTheDecodedLengthOfAStreamedMPEG)
{
    ManualSystem system;
    std::vector<uint8_t> mp3 =
        Encode(Tone(44100, 1, 30000, 440, 0.5f), 44100, 1, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    Sound* sample = system.MemorySound(mp3, kModeCreateSample);
    Sound* stream = system.MemorySound(mp3, kModeCreateStream | kModeAccurateTime);
    ASSERT_NE(nullptr, sample);
    ASSERT_NE(nullptr, stream);
    unsigned sampleLength = 0, streamLength = 0;
    sample->GetLength(&sampleLength, kTimeUnitPCM);
    stream->GetLength(&streamLength, kTimeUnitPCM);
    EXPECT_EQ(sampleLength, streamLength);
}

TEST(AudioKitSound, TrackerModulesPlayThroughTheModuleDecoder)
{
    ManualSystem system;
    std::vector<uint8_t> module = SquareModule();
    CreateSoundInfo info = MakeInfo();
    info.length = unsigned(module.size());
    info.suggestedsoundtype = kSoundTypeMOD;
    for (uint32_t kind : {kModeCreateSample, kModeCreateCompressedSample, kModeCreateStream})
    {
        Sound* sound = nullptr;
        ASSERT_EQ(kResultOk, system->CreateSound(reinterpret_cast<const char*>(module.data()),
                                                 kModeOpenMemory | kind | kModeAccurateTime, &info, &sound));
        SoundType type;
        sound->GetFormat(&type, nullptr, nullptr, nullptr);
        EXPECT_EQ(kSoundTypeMOD, type);
        unsigned ms = 0;
        sound->GetLength(&ms, kTimeUnitMS);
        EXPECT_GT(ms, 1000u); // 64 rows at the default speed: several seconds
        system.Play(sound);
        std::vector<float> out = system.Render(9600);
        EXPECT_GT(Rms(out, 0), 0.01f) << kind;
        sound->Release();
    }
}

TEST(AudioKitSound, ModeBitsSetAndGet)
{
    ManualSystem system;
    Sound* sound =
        system.MemorySound(SineWav(48000, 1, 100, 0, 0.1f), kMode3D | kModeLoopNormal | kMode3DCustomRolloff);
    uint32_t mode = 0;
    sound->GetMode(&mode);
    EXPECT_EQ(kMode3D | kModeLoopNormal | kMode3DCustomRolloff,
              mode & (kMode3D | kMode2D | kModeLoopNormal | kModeLoopOff | kMode3DCustomRolloff));
    sound->SetMode(kModeLoopOff);
    sound->SetMode(kMode2D);
    sound->GetMode(&mode);
    EXPECT_TRUE(mode & kModeLoopOff);
    EXPECT_FALSE(mode & kModeLoopNormal);
    EXPECT_TRUE(mode & kMode2D);
    EXPECT_FALSE(mode & kMode3D);
    Channel channel = system.Play(sound);
    uint32_t channelMode = 0;
    channel.GetMode(&channelMode);
    EXPECT_EQ(kMode2D | kModeLoopOff | kMode3DCustomRolloff, channelMode);
}

TEST(AudioKitSound, MemoryInPlaceReadsTheCallersBytesWhileACopyDoesNot)
{
    ManualSystem system;
    std::vector<uint8_t> copied = SineWav(48000, 1, 4800, 0, 0.5f);
    std::vector<uint8_t> inPlace = copied;
    CreateSoundInfo info = MakeInfo();
    info.length = unsigned(copied.size());
    Sound *copy = nullptr, *point = nullptr;
    ASSERT_EQ(kResultOk, system->CreateSound(reinterpret_cast<const char*>(copied.data()),
                                             kModeOpenMemory | kModeCreateCompressedSample, &info, &copy));
    ASSERT_EQ(kResultOk,
              system->CreateSound(reinterpret_cast<const char*>(inPlace.data()),
                                  kModeOpenMemoryPoint | kModeCreateCompressedSample, &info, &point));
    // Silence the sample data (after the 44-byte header) in both caller buffers.
    std::fill(copied.begin() + 44, copied.end(), 0);
    std::fill(inPlace.begin() + 44, inPlace.end(), 0);
    Channel fromCopy = system.Play(copy);
    EXPECT_NEAR(0.5f, Peak(system.Render(2048), 0), 1e-3f);
    fromCopy.Stop();
    system.Play(point);
    EXPECT_EQ(0.0f, Peak(system.Render(2048), 0));
}

TEST(AudioKitSound, LengthsInFramesMillisecondsAndPCMBytes)
{
    ManualSystem system;
    // 16-bit stereo at 44.1 kHz for a tenth of a second.
    Sound* sound = system.MemorySound(Pcm16Wav(Tone(44100, 2, 4410, 440, 0.5f), 44100, 2));
    ASSERT_NE(nullptr, sound);
    struct Case
    {
        TimeUnit unit;
        unsigned length;
    };
    for (const Case& c :
         {Case{kTimeUnitPCM, 4410}, Case{kTimeUnitMS, 100}, Case{kTimeUnitPCMBytes, 4410 * 2 * 2}})
    {
        unsigned length = 0;
        ASSERT_EQ(kResultOk, sound->GetLength(&length, c.unit));
        EXPECT_EQ(c.length, length) << int(c.unit);
    }
}

TEST(AudioKitSound, AReadCallbackClaimingMoreThanItWasAskedForIsHeldToWhatItWasAsked)
{
    ManualSystem system;
    Download download;
    download.bytes = SineWav(48000, 1, 9600, 0, 0.5f);
    download.available = download.bytes.size();
    CreateSoundInfo info = UserInfo();
    info.userread = OverReportingRead;
    const char* name = reinterpret_cast<const char*>(&download);
    for (uint32_t mode : {uint32_t(kModeCreateSample), uint32_t(kModeCreateStream)})
    {
        SCOPED_TRACE(mode);
        Sound* sound = nullptr;
        ASSERT_EQ(kResultOk, system->CreateSound(name, kModeOpenUser | mode, &info, &sound));
        unsigned length = 0;
        sound->GetLength(&length, kTimeUnitPCM);
        EXPECT_EQ(9600u, length);
        system.Play(sound);
        const std::vector<float> out = system.Render(12000);
        EXPECT_NEAR(0.5f, Peak(out, 0), 1e-3f);
        EXPECT_EQ(9599, LastAbove(out, 0, 0.1f));
        sound->Release();
    }
}

TEST(AudioKitSound, AMemorySoundWithAnOffsetPastItsBytesIsRefused)
{
    ManualSystem system;
    const std::vector<uint8_t> wav = SineWav(48000, 1, 4800, 0, 0.5f);
    for (unsigned offset : {unsigned(wav.size()), unsigned(wav.size()) + 1, 1u << 30})
    {
        CreateSoundInfo info = MakeInfo();
        info.length = unsigned(wav.size());
        info.fileoffset = offset;
        Sound* sound = nullptr;
        EXPECT_NE(kResultOk, system->CreateSound(reinterpret_cast<const char*>(wav.data()), kModeOpenMemory,
                                                 &info, &sound))
            << offset;
    }
}
