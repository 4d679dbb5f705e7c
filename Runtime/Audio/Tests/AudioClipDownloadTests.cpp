// Clips made through the audio module from downloads (a web server on 127.0.0.1) and from files
// held in memory: types from URLs, the refused kinds, a download decoded once it is done, a
// stream playing the bytes as they arrive, the user-file callbacks over a download, and the
// module's video-texture forwarders.

#include "Runtime/Audio/DownloadSoundFile.h"
#include "Runtime/Audio/Tests/AudioTestFixture.h"
#include "Runtime/Downloads/WWW.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/Graphics/GraphicsState.h"
#include "Runtime/Graphics/VideoTexture.h"
#include "testing/WaitUntil.h"
#include "testing/web-server/LoopbackWebServer.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
using namespace AudioKit;

class AudioClipDownloadTest : public AudioTest
{
protected:
    void TearDown() override
    {
        // Clips hold references: they go before the downloads.
        for (AudioClip* clip : FindObjectsOfType<AudioClip>())
            DeleteObject(clip);
        for (WWW* download : m_Downloads)
            download->Release();
        AudioTest::TearDown();
    }

    WWW* Get(const std::string& path)
    {
        WWW* download = WWW::Create(m_Server.Url(path), nullptr, -1, {});
        m_Downloads.push_back(download);
        return download;
    }
    static std::string Body(const std::vector<uint8_t>& bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }
    static IAudio& Module() { return *GetAudioModuleInterface(); }
    // Frames of the mix whose left sample is above the level.
    static size_t FramesAbove(const std::vector<float>& stereo, float level)
    {
        size_t count = 0;
        for (size_t i = 0; i < stereo.size(); i += 2)
            count += std::fabs(stereo[i]) > level ? 1 : 0;
        return count;
    }

    Testing::LoopbackWebServer m_Server;
    std::vector<WWW*> m_Downloads;
};

TEST_F(AudioClipDownloadTest, TypesComeFromTheExtensionInAnyCase)
{
    const std::pair<const char*, int32_t> types[] = {{"ogg", kSoundTypeOggVorbis},
                                                     {"MP3", kSoundTypeMPEG},
                                                     {"mp2", kSoundTypeMPEG},
                                                     {"Wav", kSoundTypeWAV},
                                                     {"it", kSoundTypeIT},
                                                     {"XM", kSoundTypeXM},
                                                     {"s3m", kSoundTypeS3M},
                                                     {"mod", kSoundTypeMOD},
                                                     {"flac", 0},
                                                     {"", 0},
                                                     {"mp3 ", 0}};
    for (const auto& [extension, type] : types)
        EXPECT_EQ(GetAudioTypeFromExtension(extension), type) << extension;
    const std::pair<const char*, bool> urls[] = {{"http://host/music/a.OGG", false},
                                                 {"http://host/music/a.Mp3", true},
                                                 {"http://host/a.xm", true},
                                                 {"http://host/noextension", false},
                                                 {"http://host/a.wav?v=1", false}};
    for (const auto& [url, supported] : urls)
    {
        EXPECT_EQ(IsSupportedAudioUrl(url), supported) << url;
        EXPECT_EQ(Module().IsSupportedAudioURL(url), supported) << url;
    }
}

TEST_F(AudioClipDownloadTest, UnknownTypesStreamedTrackersAndOggNotStreamedAreRefused)
{
    struct Case
    {
        const char* path;
        bool stream;
        int32_t type;
        std::string message;
    };
    const Case cases[] = {
        {"/noextension", false, 0,
         "Unable to determine the audio type from the URL (" + m_Server.Url("/noextension") +
             ") . Please specify the type."},
        {"/song.xm", true, 0,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before "
         "they can play."},
        {"/tune", true, kSoundTypeMOD,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before "
         "they can play."},
        {"/voice.OGG", false, 0, "Streaming of 'ogg' on this platform is not supported"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        WWW* download = Get(c.path);
        LogCapture log;
        EXPECT_EQ(Module().CreateAudioClipFromDownload(*download, false, c.stream, false, c.type), nullptr);
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_TRUE(log.Contains(LogModeError, c.message));
        EXPECT_NE(log.Entries()[0].instanceId, 0) << "the clip is the context";
        EXPECT_EQ(download->GetRefCount(), 1);
        EXPECT_EQ(download->GetAudioClip(), nullptr);
    }
    EXPECT_TRUE(FindObjectsOfType<AudioClip>().empty()) << "refused clips are destroyed";
}

TEST_F(AudioClipDownloadTest, ADownloadPlaysOnceItIsDoneAndAgainAfterTheKitRestarts)
{
    const std::vector<uint8_t> wav = LevelWav(0.5f, kRate / 2);
    Testing::WebReply reply(200, Body(wav));
    reply.held = true;
    m_Server.SetReply("/sound.wav", reply);
    WWW* download = Get("/sound.wav");
    AudioClip* clip = Module().CreateAudioClipFromDownload(*download, false, false, false, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetType(), kSoundTypeWAV);
    EXPECT_EQ(download->GetRefCount(), 2);
    EXPECT_EQ(download->GetAudioClip(), clip);
    EXPECT_EQ(clip->GetSound(), nullptr) << "not done yet";
    EXPECT_FALSE(clip->EnsureLoaded());
    EXPECT_EQ(clip->LoadSound().Error(), "the download of " + m_Server.Url("/sound.wav") + " is not done");
    AudioSource* source = NewSource(clip);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());

    m_Server.ReleaseHeldReplies();
    ASSERT_TRUE(WaitUntil([&] { return download->IsDone(); }));
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        source->Play();
        ASSERT_TRUE(source->IsPlaying()) << m_Audio->GetLastKitErrorText();
        EXPECT_NEAR(clip->GetLength(), 0.5f, 1e-3f);
        EXPECT_EQ(FramesAbove(Render(kRate), 0.4f), size_t(kRate / 2));
        // A restart drops every sound; the clip makes its own again when it plays next.
        m_Audio->ReloadAudioSystem();
        EXPECT_EQ(clip->GetSound(), nullptr);
        EXPECT_EQ(clip->GetLoadState(), AudioClip::kNotLoaded);
    }

    DeleteObject(clip);
    EXPECT_EQ(download->GetRefCount(), 1);
    EXPECT_EQ(download->GetAudioClip(), nullptr);
}

TEST_F(AudioClipDownloadTest, AStreamPlaysTheBytesAsTheyArriveAndWaitsForTheRest)
{
    // Half a second; the first quarter second arrives, the rest is held back.
    const std::vector<uint8_t> wav = LevelWav(0.5f, kRate / 2);
    Testing::WebReply reply(200, Body(wav));
    reply.held = true;
    reply.heldAfter = wav.size() - size_t(kRate / 4) * 2;
    m_Server.SetReply("/stream.wav", reply);
    WWW* download = Get("/stream.wav");
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            download->LockPartialData();
            const size_t size = download->GetPartialSize();
            download->UnlockPartialData();
            return size >= reply.heldAfter;
        }));
    AudioClip* clip = Module().CreateAudioClipFromDownload(*download, false, true, false, 0);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->GetSound(), nullptr) << m_Audio->GetLastKitErrorText();
    EXPECT_EQ(clip->GetSoundInstanceCount(), 0u) << "each play opens the download again";
    AudioSource* source = NewSource(clip);
    source->Play();
    const size_t early = FramesAbove(Render(kRate / 2), 0.4f);
    EXPECT_GT(early, size_t(kRate / 5));
    EXPECT_LE(early, size_t(kRate / 4));
    m_Audio->Update();
    EXPECT_TRUE(source->IsPlaying()) << "the stream waits at the bytes that have arrived";

    m_Server.ReleaseHeldReplies();
    ASSERT_TRUE(WaitUntil([&] { return download->IsDone(); }));
    const size_t late = FramesAbove(Render(kRate / 2), 0.4f);
    EXPECT_EQ(early + late, size_t(kRate / 2)) << "every frame plays once";
    Render(4096);
    m_Audio->Update();
    EXPECT_FALSE(source->IsPlaying()) << "the end of a finished download ends the stream";

    // A second play starts from the beginning.
    source->Play();
    EXPECT_EQ(FramesAbove(Render(kRate), 0.4f), size_t(kRate / 2));
}

TEST_F(AudioClipDownloadTest, TheFileCallbacksReadOnlyWhatHasArrived)
{
    const std::pair<std::tuple<size_t, float, bool>, uint32_t> sizes[] = {
        {{100, 0.5f, false}, 200u},
        {{100, 0.0f, false}, 0xFFFFFFFFu},
        {{100, std::numeric_limits<float>::quiet_NaN(), false}, 0xFFFFFFFFu},
        {{100, 0.25f, true}, 100u},
        {{100, 2.0f, false}, 100u},
        {{3000000000u, 0.5f, false}, 0xFFFFFFFFu},
    };
    for (const auto& [in, out] : sizes)
        EXPECT_EQ(ExpectedDownloadSize(std::get<0>(in), std::get<1>(in), std::get<2>(in)), out);

    unsigned int size = 0;
    void* handle = nullptr;
    unsigned int read = 0;
    char buffer[16];
    EXPECT_EQ(OpenDownloadSoundFile(nullptr, 0, &size, &handle, nullptr), kResultInvalidParam);
    EXPECT_EQ(CloseDownloadSoundFile(nullptr, nullptr), kResultInvalidParam);
    EXPECT_EQ(ReadDownloadSoundFile(nullptr, buffer, 4, &read, nullptr), kResultInvalidParam);
    EXPECT_EQ(SeekDownloadSoundFile(nullptr, 0, nullptr), kResultInvalidParam);

    Testing::WebReply held(200, "0123456789");
    held.held = true;
    m_Server.SetReply("/held", held);
    WWW* waiting = Get("/held");
    EXPECT_EQ(OpenDownloadSoundFile(reinterpret_cast<const char*>(waiting), 0, &size, &handle, nullptr),
              kResultNotReady)
        << "nothing has arrived";
    m_Server.ReleaseHeldReplies();
    ASSERT_TRUE(WaitUntil([&] { return waiting->IsDone(); }));
    ASSERT_EQ(OpenDownloadSoundFile(reinterpret_cast<const char*>(waiting), 0, &size, &handle, nullptr),
              kResultOk);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(ReadDownloadSoundFile(handle, buffer, 4, &read, nullptr), kResultOk);
    EXPECT_EQ(std::string(buffer, read), "0123");
    EXPECT_EQ(SeekDownloadSoundFile(handle, 11, nullptr), kResultFileCouldNotSeek);
    EXPECT_EQ(SeekDownloadSoundFile(handle, 8, nullptr), kResultOk);
    EXPECT_EQ(ReadDownloadSoundFile(handle, buffer, 4, &read, nullptr), kResultFileEOF);
    EXPECT_EQ(std::string(buffer, read), "89");
    EXPECT_EQ(CloseDownloadSoundFile(handle, nullptr), kResultOk);
}

TEST_F(AudioClipDownloadTest, AFileInMemoryBecomesATwoDimensionalClipNamedAfterItsPath)
{
    const std::vector<uint8_t> ogg = AudioKitTest::Encode(AudioKitTest::Tone(44100, 1, 22050, 440, 0.5f),
                                                          44100, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    AudioClip* clip = Module().CreateAudioClipFromFile("music/themes/song.ogg", ogg.data(), ogg.size());
    ASSERT_NE(clip, nullptr) << m_Audio->GetLastKitErrorText();
    EXPECT_STREQ(clip->GetName(), "song.ogg");
    EXPECT_FALSE(clip->Get3D());
    EXPECT_EQ(clip->GetLoadMode(), AudioClip::kCompressedInMemory);
    EXPECT_EQ(clip->GetType(), kSoundTypeOggVorbis);
    EXPECT_NEAR(clip->GetLength(), 0.5f, 1e-3f);
    const uint8_t noise[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(Module().CreateAudioClipFromFile("a.ogg", noise, sizeof noise), nullptr);
    EXPECT_EQ(Module().CreateAudioClipFromFile("a.ogg", nullptr, 0), nullptr);
    EXPECT_EQ(FindObjectsOfType<AudioClip>().size(), 1u) << "clips without sound are destroyed";
}

// A video texture fed by the test that counts its updates.
class CountingVideoTexture : public BaseVideoTexture
{
public:
    CountingVideoTexture() : BaseVideoTexture(kMemTexture, CreateDefault) {}
    void Update() override { ++updates; }
    int32_t GetClassID() const override { return ClassID(Texture); }
    int updates = 0;
};

TEST_F(AudioClipDownloadTest, TheModuleUpdatesSuspendsAndReloadsTheVideoTextures)
{
    // The video textures are the graphics area's: its state step starts at once (the core level
    // has run) and ends with the fixture's shutdown.
    RegisterGraphicsStateStartup();
    CountingVideoTexture video;
    video.Play();
    Module().UpdateVideoTextures();
    EXPECT_EQ(video.updates, 1);
    Module().PauseVideoTextures();
    EXPECT_FALSE(video.IsPlaying());
    Module().UpdateVideoTextures();
    EXPECT_EQ(video.updates, 1) << "a suspended texture is not updated";
    video.Play();
    Module().ReloadVideoTextures();
    EXPECT_FALSE(video.IsPlaying());
}
} // namespace
