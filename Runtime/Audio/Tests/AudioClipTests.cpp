// Audio clips: WAV, Ogg Vorbis and MP3 in the three load modes, clips without data, MPEG data
// in a resource file opened as a stream (the device decoder's type first, then MPEG), and
// the sound instances of a streamed clip.

#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/Serialize/Cachers.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/SerializeUtility.h"

namespace
{
using namespace AudioKit;

std::vector<uint8_t> Encoded(int format, int channels, int frames)
{
    return AudioKitTest::Encode(AudioKitTest::Tone(44100, channels, frames, 440, 0.5f), 44100, channels,
                                format);
}

using AudioClipTest = AudioTest;

TEST_F(AudioClipTest, EveryFormatInEveryLoadModeReportsItsLengthRateAndChannels)
{
    struct Format
    {
        const char* name;
        int sndfileFormat;
        int32_t type;
        double lengthTolerance; // seconds: the MPEG encoder pads the start and the last frame
    };
    const Format formats[] = {
        {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kSoundTypeWAV, 0.001},
        {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, kSoundTypeOggVorbis, 0.001},
        {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kSoundTypeMPEG, 0.06},
    };
    for (const Format& format : formats)
    {
        for (int32_t mode :
             {AudioClip::kDecompressOnLoad, AudioClip::kCompressedInMemory, AudioClip::kStreaming})
        {
            for (int channels : {1, 2})
            {
                SCOPED_TRACE(std::string(format.name) + " mode " + std::to_string(mode) + " channels " +
                             std::to_string(channels));
                const std::vector<uint8_t> bytes = Encoded(format.sndfileFormat, channels, 44100);
                AudioClip* clip = NewClip(bytes, mode, false, format.type);
                ASSERT_NE(clip->GetSound(), nullptr) << m_Audio->GetLastKitErrorText();
                EXPECT_EQ(clip->GetLoadState(), AudioClip::kLoaded);
                EXPECT_NEAR(clip->GetLength(), 1.0, format.lengthTolerance);
                EXPECT_EQ(clip->GetFrequency(), 44100);
                EXPECT_EQ(clip->GetChannelCount(), channels);
                EXPECT_EQ(clip->GetBitsPerSample(), 16);
                // Decoded and compressed sounds keep no encoded bytes; a stream reads them again.
                const bool stream =
                    mode != AudioClip::kDecompressOnLoad && format.type == kSoundTypeOggVorbis;
                EXPECT_EQ(clip->GetAudioData().size(), stream ? bytes.size() : 0u);
                EXPECT_EQ(clip->GetSoundInstanceCount(), stream ? 1u : 0u);
                DeleteObject(clip);
            }
        }
    }
}

// A stored clip, typed field by field: the name, m_Format, m_Type, m_3D, m_UseHardware (then
// alignment), m_Stream, and the data as a count, the bytes and alignment.
std::vector<uint8_t> StoredClip(int32_t format, int32_t type, int32_t loadMode,
                                const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes;
    const auto put = [&bytes](int32_t value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
    };
    const auto align = [&bytes]
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    };
    put(4);
    bytes.insert(bytes.end(), {'t', 'u', 'n', 'e'});
    put(format);
    put(type);
    bytes.push_back(0); // 2D
    bytes.push_back(0); // no hardware decoder
    align();
    put(loadMode);
    put(static_cast<int32_t>(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    align();
    return bytes;
}

// Every sample width a WAV file may hold, and a tracker module (held compressed and timed
// accurately), each stored in every load mode, wake with their sound and play.
TEST_F(AudioClipTest, StoredClipsOfEverySampleWidthAndATrackerModuleWakeAndPlay)
{
    struct Kind
    {
        const char* what;
        std::vector<uint8_t> data;
        int32_t type;
        int bits;
        int channels;
        float minimumLength; // seconds
    };
    const auto wav = [](int format) { return Encoded(SF_FORMAT_WAV | format, 2, 22050); };
    const Kind kinds[] = {
        {"8-bit wav", wav(SF_FORMAT_PCM_U8), kSoundTypeWAV, 8, 2, 0.49f},
        {"24-bit wav", wav(SF_FORMAT_PCM_24), kSoundTypeWAV, 24, 2, 0.49f},
        {"32-bit wav", wav(SF_FORMAT_PCM_32), kSoundTypeWAV, 32, 2, 0.49f},
        {"float wav", wav(SF_FORMAT_FLOAT), kSoundTypeWAV, 32, 2, 0.49f},
        {"mod", AudioKitTest::SquareModule(), kSoundTypeMOD, 0, 0, 1.0f},
    };
    for (const Kind& kind : kinds)
    {
        for (int32_t mode :
             {AudioClip::kDecompressOnLoad, AudioClip::kCompressedInMemory, AudioClip::kStreaming})
        {
            SCOPED_TRACE(std::string(kind.what) + " mode " + std::to_string(mode));
            auto* clip = CreateObjectFromCode<AudioClip>();
            ReadObjectFromVector(*clip, StoredClip(0, kind.type, mode, kind.data), 0);
            EXPECT_STREQ(clip->GetName(), "tune");
            EXPECT_EQ(clip->GetLoadMode(), mode);
            clip->AwakeAfterLoad(kDidLoadFromDisk);
            ASSERT_NE(clip->GetSound(), nullptr) << m_Audio->GetLastKitErrorText();
            EXPECT_EQ(clip->GetType(), kind.type);
            EXPECT_GT(clip->GetLength(), kind.minimumLength);
            if (kind.bits != 0)
            {
                EXPECT_NEAR(clip->GetLength(), 0.5f, 0.001f);
                EXPECT_EQ(clip->GetFrequency(), 44100);
                EXPECT_EQ(clip->GetChannelCount(), kind.channels);
                EXPECT_EQ(clip->GetBitsPerSample(), kind.bits);
            }
            AudioSource* source = NewSource(clip);
            source->Play();
            EXPECT_TRUE(source->IsPlaying());
            EXPECT_GT(AudioKitTest::Peak(Render(8192), 0), 0.05f);
            Zemra::DestroyObjectHighLevel(source->GetGameObjectPtr(), true);
            DeleteObject(clip);
        }
    }
}

TEST_F(AudioClipTest, AClipWithoutDataHasNoSoundAndPlaysSilently)
{
    AudioClip* clip = NewClip({});
    EXPECT_EQ(clip->GetSound(), nullptr);
    EXPECT_EQ(clip->GetLoadState(), AudioClip::kNotLoaded);
    EXPECT_EQ(clip->LoadSound().Error(), "the clip holds no audio data");
    const std::string garbled = NewClip({'n', 'o', 'i', 's', 'e', 0, 1, 2})->LoadSound().Error();
    EXPECT_EQ(garbled.rfind("the audio kit made no sound: ", 0), 0u) << garbled;
    EXPECT_GT(garbled.size(), std::string("the audio kit made no sound: ").size()) << "the kit's text";
    EXPECT_EQ(clip->GetLength(), 0.0f);
    EXPECT_EQ(clip->GetLengthInSamples(), 0u);
    AudioSource* source = NewSource(clip);
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->GetMainChannel());
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(AudioClipTest, StreamedMpegFromAResourceFileIsRetriedAsMpegAndKeepsItsLengthWithTheHardwareDecoder)
{
    AudioKitTest::TempFolder folder;
    const std::vector<uint8_t> mp3 = Encoded(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100);
    // The data lies after 100 bytes of something else in the resource file.
    std::vector<uint8_t> resource(100, 0xAB);
    resource.insert(resource.end(), mp3.begin(), mp3.end());
    const std::string path = folder.Write("level0.resS", resource);
    for (bool useHardware : {false, true})
    {
        SCOPED_TRACE(useHardware);
        auto* clip = CreateObjectFromCode<AudioClip>();
        (void)clip->SetAudioData(nullptr, 0, false, useHardware, AudioClip::kStreaming, kSoundTypeMPEG, 0);
        clip->SetStreamedResource(path, 100, mp3.size());
        // The stream is asked for with the device decoder's type, which the kit answers as an
        // unsupported format: the retry as MPEG opens it.
        ASSERT_TRUE(clip->LoadSound()) << m_Audio->GetLastKitErrorText();
        EXPECT_EQ(clip->GetType(), kSoundTypeMPEG);
        EXPECT_NEAR(clip->GetLength(), 1.0, 0.06);
        EXPECT_EQ(clip->GetSoundInstanceCount(), 1u);
        AudioSource* source = NewSource(clip);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_GT(AudioKitTest::Peak(Render(8192), 0), 0.1f);
        Zemra::DestroyObjectHighLevel(source->GetGameObjectPtr(), true);
        DeleteObject(clip);
    }
}

// A stored clip in streaming mode whose file has a streamed resource file beside it holds the
// size and then the offset of its data there in place of the data; it streams from that file.
TEST_F(AudioClipTest, AStoredClipStreamsFromTheResourceFileBesideItsFile)
{
    AudioKitTest::TempFolder folder;
    const std::vector<uint8_t> mp3 = Encoded(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100);
    std::vector<uint8_t> resource(36, 0xAB);
    resource.insert(resource.end(), mp3.begin(), mp3.end());
    resource.resize(resource.size() + 50, 0xCD); // another clip's data after it
    ResourceImage image;
    image.path = folder.Write("level0.resS", resource);

    std::vector<uint8_t> bytes = StoredClip(0, kSoundTypeMPEG, AudioClip::kStreaming, {});
    bytes.resize(bytes.size() - 4); // in place of the inline data: size, then offset
    for (uint32_t value : {static_cast<uint32_t>(mp3.size()), 36u})
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + 4);
    }
    auto* clip = CreateObjectFromCode<AudioClip>();
    MemoryCacheReader source(bytes);
    ReadTransfer transfer;
    transfer.SetInput(&source, 0, bytes.size());
    transfer.SetResourceImage(2, &image);
    clip->TransferRead(transfer);
    EXPECT_EQ(transfer.EndReading(), bytes.size());
    EXPECT_TRUE(clip->GetAudioData().empty());
    clip->AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_NE(clip->GetSound(), nullptr) << m_Audio->GetLastKitErrorText();
    EXPECT_NEAR(clip->GetLength(), 1.0, 0.06);
    AudioSource* player = NewSource(clip);
    player->Play();
    EXPECT_GT(AudioKitTest::Peak(Render(8192), 0), 0.1f);
    Zemra::DestroyObjectHighLevel(player->GetGameObjectPtr(), true);
    DeleteObject(clip);
}

TEST_F(AudioClipTest, InlineMpegInStreamingModeIsHeldAsACompressedSample)
{
    AudioClip* clip = NewClip(Encoded(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100),
                              AudioClip::kStreaming, false, kSoundTypeMPEG);
    ASSERT_NE(clip->GetSound(), nullptr);
    EXPECT_EQ(clip->GetSoundInstanceCount(), 0u);
    EXPECT_TRUE(clip->GetAudioData().empty());
}

TEST_F(AudioClipTest, AStreamedClipPlaysOnOneInstancePerPlayAndReusesAFinishedOne)
{
    // A tenth of a second, streamed.
    AudioClip* clip = NewClip(LevelWav(0.25f, kRate / 10), AudioClip::kStreaming);
    ASSERT_EQ(clip->GetSoundInstanceCount(), 1u);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 3; ++i)
    {
        sources.push_back(NewSource(clip));
        sources.back()->Play();
    }
    EXPECT_EQ(clip->GetSoundInstanceCount(), 3u);
    // Three instances mix: three times the level.
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.75f, 0.003f);
    Render(kRate / 5);
    // All three have ended; before the manager's update notices, a fourth play reuses the first
    // instance, and the source that instance played for forgets its channel at once.
    AudioSource* fourth = NewSource(clip);
    fourth->Play();
    EXPECT_TRUE(fourth->IsPlaying());
    EXPECT_EQ(clip->GetSoundInstanceCount(), 3u);
    EXPECT_FALSE(sources[0]->GetMainChannel());
    EXPECT_FALSE(sources[0]->GetManagerNode().IsInList());
    EXPECT_TRUE(sources[1]->GetMainChannel()) << "the others wait for the manager's update";
    m_Audio->Update();
    for (AudioSource* source : sources)
        EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(fourth->IsPlaying());
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.25f, 0.002f);

    // A one-shot's instance played again goes the same way: its record is dropped.
    AudioClip* shot = NewClip(LevelWav(0.25f, kRate / 10), AudioClip::kStreaming);
    AudioSource* shooter = NewSource(nullptr);
    shooter->PlayOneShot(*shot);
    ASSERT_EQ(shooter->GetOneShotCount(), 1u);
    Render(kRate / 5);
    NewSource(shot)->Play();
    EXPECT_EQ(shot->GetSoundInstanceCount(), 1u);
    EXPECT_EQ(shooter->GetOneShotCount(), 0u);
    EXPECT_FALSE(shooter->GetManagerNode().IsInList());
}

// A clip read by a threaded read makes its sound in the threaded wake-up, on the reading
// thread; the awake that follows on the main thread leaves it alone. Any other awake makes it.
TEST_F(AudioClipTest, TheThreadedWakeUpMakesTheSoundAndTheAwakeAfterItDoesNot)
{
    AudioClip* stored = NewClip(LevelWav(0.5f, 4800), AudioClip::kStreaming);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*stored, bytes, 0);
    AudioClip* read = CreateObjectFromCode<AudioClip>();
    ReadObjectFromVector(*read, bytes, 0);
    read->AwakeAfterLoad(kDidLoadFromDisk | kDidLoadThreaded);
    EXPECT_EQ(read->GetSound(), nullptr);
    EXPECT_EQ(read->GetLoadState(), AudioClip::kNotLoaded);
    read->AwakeAfterLoadThreaded();
    ASSERT_NE(read->GetSound(), nullptr);
    // Made again, the sound would stop the channels of its instances.
    Channel channel = read->CreateChannel();
    read->AwakeAfterLoad(kDidLoadFromDisk | kDidLoadThreaded);
    bool paused = false;
    EXPECT_EQ(channel.GetPaused(&paused), kResultOk) << "the sound is kept, not made again";

    AudioClip* again = CreateObjectFromCode<AudioClip>();
    ReadObjectFromVector(*again, bytes, 0);
    again->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_NE(again->GetSound(), nullptr);
}

TEST_F(AudioClipTest, TheThreeDimensionalFlagReachesTheSoundAndItsChannels)
{
    AudioClip* clip = NewClip(LevelWav(0.5f, kRate), AudioClip::kStreaming, true);
    EXPECT_TRUE(clip->Get3D());
    AudioSource* source = NewSource(clip);
    source->Play();
    uint32_t mode = 0;
    source->GetMainChannel().GetMode(&mode);
    EXPECT_NE(mode & kMode3D, 0u);
    clip->Set3D(false);
    source->GetMainChannel().GetMode(&mode);
    EXPECT_NE(mode & kMode2D, 0u);
    EXPECT_EQ(mode & kMode3D, 0u);
}
} // namespace
