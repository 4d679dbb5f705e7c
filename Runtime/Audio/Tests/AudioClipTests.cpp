// Audio clips: WAV, Ogg Vorbis and MP3 in the three load modes, clips without data, MPEG data
// in a resource file opened as a stream (the device decoder's type first, then MPEG), and
// the sound instances of a streamed clip.

#include "Runtime/Audio/Tests/AudioTestFixture.h"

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

TEST_F(AudioClipTest, AClipWithoutDataHasNoSoundAndPlaysSilently)
{
    AudioClip* clip = NewClip({});
    EXPECT_EQ(clip->GetSound(), nullptr);
    EXPECT_EQ(clip->GetLoadState(), AudioClip::kNotLoaded);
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
        clip->SetAudioData(nullptr, 0, false, useHardware, AudioClip::kStreaming, kSoundTypeMPEG, 0);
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
    m_Audio->Update();
    for (AudioSource* source : sources)
        EXPECT_FALSE(source->IsPlaying());
    AudioSource* fourth = NewSource(clip);
    fourth->Play();
    EXPECT_TRUE(fourth->IsPlaying());
    EXPECT_EQ(clip->GetSoundInstanceCount(), 3u);
    EXPECT_NEAR(AudioKitTest::Peak(Render(1024), 0), 0.25f, 0.002f);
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
