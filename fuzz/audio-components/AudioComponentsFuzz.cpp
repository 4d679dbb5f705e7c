// A stored audio component (clip, source, manager, built-in filter, reverb zone) read from the
// bytes, checked, then used: a clip makes its sound and mixes a block of it, a source's
// rolloff is asked at a few distances in every mode, a filter hands its parameters to a unit,
// a zone builds its reverb record; then the object is written back and described. Or a clip
// made through the audio module from a download's bytes (read through the kit's user-file
// callbacks while part of them has arrived, then again once all have) or from a file's bytes,
// mixed a block at a time.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverb.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Downloads/WWW.h"
#include "Runtime/GameCode/AudioModuleInterface.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/SerializeUtility.h"
#include "fuzz/FuzzTarget.h"
#include "fuzz/audio-components/AudioComponentClasses.h"

#include <atomic>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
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

// A download over the input's bytes, of which a given part has arrived.
class FuzzDownload final : public WWW
{
public:
    FuzzDownload(std::string url, std::vector<uint8_t> bytes, size_t arrived, bool done)
        : WWW(false, 0, 0), m_Url(std::move(url)), m_Bytes(std::move(bytes)), m_Arrived(arrived), m_Done(done)
    {
    }
    void ArriveAll()
    {
        std::lock_guard<std::recursive_mutex> lock(m_Mutex);
        m_Arrived = m_Bytes.size();
        m_Done = true;
    }
    const uint8_t* GetData() override { return m_Bytes.empty() ? nullptr : m_Bytes.data(); }
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override { return m_Arrived; }
    size_t GetPartialSize() override { return m_Arrived; }
    float GetETA() override { return 0.0f; }
    void LockPartialData() override { m_Mutex.lock(); }
    void UnlockPartialData() override { m_Mutex.unlock(); }
    void Cancel() override {}
    float GetProgress() override
    {
        return m_Done || m_Bytes.empty() ? 1.0f : float(double(m_Arrived) / double(m_Bytes.size()));
    }
    float GetUploadProgress() override { return 1.0f; }
    std::string GetError() override { return std::string(); }
    std::string GetUrl() override { return m_Url; }
    bool IsDownloadingDone() override { return m_Done; }
    void BlockUntilDone() override {}
    int32_t GetType() override { return 1; }

private:
    ~FuzzDownload() override = default;

    std::recursive_mutex m_Mutex;
    std::string m_Url;
    // In its own allocation of exactly the input's size: reads past it are caught.
    std::vector<uint8_t> m_Bytes;
    std::atomic<size_t> m_Arrived;
    std::atomic<bool> m_Done;
};

// Plays the clip as a source would and mixes two blocks.
void PlayClip(AudioClip& clip)
{
    if (!clip.EnsureLoaded())
        return;
    clip.GetLength();
    AudioKit::Channel channel = clip.CreateChannel();
    if (channel.SetPaused(false) != AudioKit::kResultOk)
        return;
    std::vector<float> mix(1024 * 2);
    for (int block = 0; block < 2; ++block)
        GetAudioManager().GetKitSystem()->RenderManual(mix.data(), 1024);
    channel.Stop();
}

void UseDownloadedBytes(const uint8_t* data, size_t size)
{
    if (size < 3)
        return;
    const uint8_t how = data[1];
    const std::string url = std::string("http://127.0.0.1/fuzz/sound.") + kFuzzDownloadExtensions[how >> 6];
    std::vector<uint8_t> bytes(data + 3, data + size);
    const size_t arrived = bytes.size() * data[2] / 255;
    auto* download = new FuzzDownload(url, std::move(bytes), arrived, data[2] == 255);
    AudioClip* clip = GetAudioModuleInterface()->CreateAudioClipFromDownload(
        *download, (how & 4) != 0, (how & 1) != 0, (how & 2) != 0, kFuzzDownloadTypes[(how >> 3) & 7]);
    if (clip != nullptr)
    {
        PlayClip(*clip);
        download->ArriveAll();
        PlayClip(*clip);
        DeleteObject(clip);
    }
    download->Release();
}

void UseFileBytes(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (AudioClip* clip =
            GetAudioModuleInterface()->CreateAudioClipFromFile("fuzz/file.ogg", bytes.data(), bytes.size()))
    {
        PlayClip(*clip);
        DeleteObject(clip);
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
    StartAudioComponentsOnce();
    const uint8_t kind = data[0] % kFuzzAudioKinds;
    if (kind == kFuzzDownloadClip)
    {
        UseDownloadedBytes(data, size);
        return 0;
    }
    if (kind == kFuzzFileClip)
    {
        UseFileBytes(data, size);
        return 0;
    }
    Object* object = CreateFuzzAudioObject(kFuzzAudioClasses[kind]);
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
