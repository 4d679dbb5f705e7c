// A stored audio component (clip, source, manager, built-in filter, reverb zone) read from the
// bytes, checked, then used: a clip makes its sound and mixes a block of it, a source's
// rolloff is asked at a few distances in every mode, a filter hands its parameters to a unit,
// a zone builds its reverb record; then the object is written back and described.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverb.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/audio-components/AudioComponentClasses.h"

#include <iterator>
#include <limits>
#include <vector>

// libvorbis (through libsndfile) leaks its stream information when an Ogg file's setup header is
// damaged and the open fails; the kit never sees that memory, so the leak is not reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:vorbis_info_init\n";
}

namespace
{
void UseClip(AudioClip& clip)
{
    if (!clip.LoadSound())
        return;
    clip.GetLength();
    clip.GetLengthInSamples();
    AudioKit::Channel channel = clip.CreateChannel();
    if (channel.SetPaused(false) == AudioKit::kResultOk)
    {
        std::vector<float> mix(1024 * 2);
        GetAudioManager().GetKitSystem()->RenderManual(mix.data(), 1024);
    }
    clip.ReleaseSounds();
}

void UseSource(AudioSource& source)
{
    for (int32_t mode = 0; mode < 4; ++mode)
    {
        source.SetRolloffMode(mode);
        for (float distance : {0.0f, 0.5f, 1.0f, 10.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()})
            source.GetRolloffGain(distance, 2.0f);
    }
}

void UseObject(Object& object)
{
    if (object.IsDerivedFromClassID(ClassID(AudioClip)))
        UseClip(static_cast<AudioClip&>(object));
    else if (object.IsDerivedFromClassID(ClassID(AudioSource)))
        UseSource(static_cast<AudioSource&>(object));
    else if (object.IsDerivedFromClassID(ClassID(AudioFilter)))
    {
        auto& filter = static_cast<AudioFilter&>(object);
        filter.CreateDSP();
        filter.ApplyParameters();
        filter.ReleaseDSP();
    }
    else if (object.IsDerivedFromClassID(ClassID(AudioReverbZone)))
    {
        auto& zone = static_cast<AudioReverbZone&>(object);
        zone.GetProperties(zone.m_ReverbPreset);
        zone.ApplyPresetToFields();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    Object* object = CreateFuzzAudioObject(kFuzzAudioClasses[data[0] % std::size(kFuzzAudioClasses)]);
    // The stored bytes in their own allocation, so reading past them is caught.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    ReadObjectFromVector(*object, bytes, 0);
    object->CheckConsistency();
    UseObject(*object);
    std::vector<uint8_t> written;
    WriteObjectToVector(*object, written, 0);
    TypeTree tree;
    BuildTypeTree(*object, tree, 0);
    DeleteObject(object);
    return 0;
}
