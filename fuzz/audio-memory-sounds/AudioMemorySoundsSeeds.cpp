// Sounds encoded by the kit's test fixtures (libsndfile formats and a tracker module) and raw
// PCM, behind the creation-choosing bytes.

#include "fuzz/FuzzTarget.h"
#include "testing/audio-kit/AudioKitTestSupport.h"

#include <sndfile.h>

#include <string>

void AddFuzzSeeds(FuzzSeeds& seeds)
{
    const std::vector<float> tone = AudioKitTest::Tone(22050, 2, 2048, 440, 0.5f);
    const struct
    {
        const char* name;
        int format;
    } formats[] = {
        {"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16}, {"wavfloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16}, {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},   {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}};
    for (const auto& f : formats)
    {
        const std::vector<uint8_t> encoded = AudioKitTest::Encode(tone, 22050, 2, f.format);
        if (encoded.empty())
            continue;
        for (const uint8_t how : {0, 1, 2})
        {
            std::vector<uint8_t> bytes{how, 0};
            bytes.insert(bytes.end(), encoded.begin(), encoded.end());
            seeds.Add(std::string(f.name) + "-kind" + std::to_string(how), std::move(bytes));
        }
    }
    const std::vector<uint8_t> module = AudioKitTest::SquareModule();
    std::vector<uint8_t> moduleBytes{1, 0};
    moduleBytes.insert(moduleBytes.end(), module.begin(), module.end());
    seeds.Add("module-stream", std::move(moduleBytes));

    // Raw 16-bit stereo: format byte 1 (PCM16 after the +1), channels (1 << 3) -> 2.
    std::vector<uint8_t> raw{4, uint8_t(1 | (1 << 3))};
    for (float sample : tone)
        AppendFuzzBytes(raw, int16_t(sample * 32767.f));
    seeds.Add("raw-pcm16-stereo", std::move(raw));
}
