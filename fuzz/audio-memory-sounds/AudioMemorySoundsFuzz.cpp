// Sounds created from memory: byte 0 picks how (bits 0-1: sample, stream or compressed sample;
// bit 2: raw PCM, whose format and channel count come from byte 1); the rest is the data. A
// sound that is created is played and a few blocks are mixed.

#include "base/Utilities/Settings.h"
#include "fuzz/FuzzTarget.h"
#include "platform/audio-kit/AudioKit.h"
#include "testing/SettingOverrides.h"

#include <string>
#include <vector>

using namespace AudioKit;

// libvorbis (through libsndfile) leaks its stream information when an Ogg file's setup header is
// damaged and the open fails; the kit never sees that memory, so the leak is not reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}

namespace
{
System& ManualSystem()
{
    static System* system = []
    {
        // A sound decoded whole past the kit's ceiling is refused with the out-of-memory result.
        // 8 MiB (a million stereo frames) holds every seed whole many times over and keeps one
        // input to milliseconds: a few hundred bytes of a tracker module can play for half an
        // hour, and a longer sound only runs the same decoding for longer.
        SettingsTesting::Set("audio.max_decoded_sample_bytes", std::to_string(8 << 20));
        System* created = nullptr;
        System_Create(&created);
        created->SetOutput(kOutputManual);
        created->Init(8, kInitNormal, nullptr);
        return created;
    }();
    return *system;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return -1;
    const uint8_t how = data[0];
    const uint32_t kinds[] = {kModeCreateSample, kModeCreateStream, kModeCreateCompressedSample,
                              kModeCreateSample};
    uint32_t mode = kModeOpenMemory | kinds[how & 3];
    CreateSoundInfo info{};
    info.cbsize = sizeof(CreateSoundInfo);
    if (how & 4)
    {
        mode |= kModeOpenRaw;
        info.format = 1 + data[1] % 5; // PCM8 .. PCM float
        info.numchannels = 1 + (data[1] >> 3) % 8;
        info.defaultfrequency = 22050;
    }
    // The data in its own allocation, so reading past it is caught.
    const std::vector<uint8_t> bytes(data + 2, data + size);
    info.length = uint32_t(bytes.size());
    System& system = ManualSystem();
    Sound* sound = nullptr;
    if (system.CreateSound(reinterpret_cast<const char*>(bytes.data()), mode, &info, &sound) != kResultOk)
        return 0;
    Channel channel;
    if (system.PlaySound(kChannelFree, sound, false, &channel) == kResultOk)
    {
        int channels = 0;
        system.GetSoftwareFormat(nullptr, &channels, nullptr);
        std::vector<float> mix(size_t(1024) * channels);
        for (int block = 0; block < 4; ++block)
            system.RenderManual(mix.data(), 1024);
    }
    sound->Release();
    return 0;
}
