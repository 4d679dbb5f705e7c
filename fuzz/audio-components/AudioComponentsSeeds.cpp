// Each audio component as its own write transfer stores a fresh one, and clips holding WAV,
// Ogg Vorbis and MP3 data in each load mode.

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
            clip->SetAudioData(data.data(), data.size(), mode == 1, false, mode, format.type, 0);
            seeds.Add(std::string("clip-") + format.name + "-" + std::to_string(mode),
                      ChosenClassSeed(0, *clip));
            DeleteObject(clip);
        }
    }
    SetGameManager(ManagerContext_AudioManager, manager);
}
