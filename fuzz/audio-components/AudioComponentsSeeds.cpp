// Each audio component as its own write transfer stores a fresh one, clips holding WAV,
// Ogg Vorbis and MP3 data in each load mode, and the same data (and a tracker module) as a
// download, whole or half arrived, streamed or not, and as a file in memory.

#include "Runtime/Audio/AudioClip.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/TransferSeeds.h"
#include "fuzz/audio-components/AudioComponentClasses.h"
#include "testing/audio-kit/AudioKitTestSupport.h"

#include <sndfile.h>

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    for (uint8_t choice = 0; choice < std::size(kFuzzAudioClasses); ++choice)
    {
        Object* object = CreateFuzzAudioObject(kFuzzAudioClasses[choice]);
        object->Reset();
        seeds.Add(object->GetClassName(), ChosenClassSeed(choice, *object));
        DeleteObject(object);
    }
    struct Format
    {
        const char* name;
        int sndfileFormat;
        int32_t type;
    };
    const Format formats[] = {{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, AudioKit::kSoundTypeWAV},
                              {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, AudioKit::kSoundTypeOggVorbis},
                              {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, AudioKit::kSoundTypeMPEG}};
    // Without a manager the clips make no sound and keep their bytes, as a file holds them.
    Object* manager = GetGameManager(ManagerContext_AudioManager);
    SetGameManager(ManagerContext_AudioManager, nullptr);
    for (const Format& format : formats)
    {
        const std::vector<uint8_t> data = AudioKitTest::Encode(AudioKitTest::Tone(22050, 1, 2205, 440, 0.5f),
                                                               22050, 1, format.sndfileFormat);
        for (int32_t mode = 0; mode < 3; ++mode)
        {
            auto* clip = static_cast<AudioClip*>(CreateFuzzAudioObject(ClassID(AudioClip)));
            // No manager, no sound (false): the bytes are what the seed keeps.
            (void)clip->SetAudioData(data.data(), data.size(), mode == 1, false, mode, format.type, 0);
            seeds.Add(std::string("clip-") + format.name + "-" + std::to_string(mode),
                      ChosenClassSeed(0, *clip));
            DeleteObject(clip);
        }
    }
    SetGameManager(ManagerContext_AudioManager, manager);

    const auto downloadSeed = [](uint8_t how, uint8_t arrived, const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> bytes{kFuzzDownloadClip, how, arrived};
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    };
    // The URL's extension (kFuzzDownloadExtensions) of each format; the type index 0 takes it.
    const uint8_t extensions[] = {0, 2, 1};
    for (size_t f = 0; f < std::size(formats); ++f)
    {
        const Format& format = formats[f];
        const uint8_t extension = extensions[f];
        const std::vector<uint8_t> data = AudioKitTest::Encode(AudioKitTest::Tone(22050, 1, 2205, 440, 0.5f),
                                                               22050, 1, format.sndfileFormat);
        for (const bool stream : {false, true})
            for (const uint8_t arrived : {uint8_t(128), uint8_t(255)})
                seeds.Add(std::string("download-") + format.name + (stream ? "-stream-" : "-whole-") +
                              std::to_string(arrived),
                          downloadSeed(FuzzDownloadHow(stream, !stream, true, 0, extension), arrived, data));
        std::vector<uint8_t> file{kFuzzFileClip};
        file.insert(file.end(), data.begin(), data.end());
        seeds.Add(std::string("file-") + format.name, file);
    }
    seeds.Add("download-xm-whole", downloadSeed(FuzzDownloadHow(false, false, false, 0, 3), 255,
                                                AudioKitTest::SquareModule(1, 1)));
}
