#pragma once
// The asset holding one piece of encoded audio (class 83): WAV, Ogg Vorbis, MP3, tracker
// modules, kept inline in its serialized file or in the streamed resource file beside it.
// It turns the bytes into a kit sound on demand, in one of three load modes (m_Stream):
//   0 decoded into memory, 1 kept compressed in memory, 2 streamed (from the resource file
//   when the data lives there).
// A streamed sound plays one channel at a time, so a streamed clip keeps one sound instance
// per simultaneous play and reuses a finished one before making another. Decoded and
// compressed clips free their encoded bytes once the kit holds its own copy.
//
// The device's hardware decoder (m_UseHardware) does not exist here: such clips are opened
// like any other streamed clip and keep their sound (and so their length).
//
// A clip may instead read a download (InitFromDownload), holding a reference on it: streamed,
// it plays the bytes as they arrive (one play at a time, each from the start); otherwise its
// sound is made once the download is done (EnsureLoaded, which a source's Play calls).
//
// Stored form (version 4): m_Name, m_Format, m_Type, m_3D, m_UseHardware, align, m_Stream,
// then the bytes (a count and the bytes, align) or, for m_Stream 2 with a resource file
// beside the serialized file, the data's size and offset in that file. Main thread only, except
// the threaded wake-up, which makes the sound on the thread that read the clip.

#include "Runtime/BaseClasses/NamedObject.h"
#include "base/Utilities/Expected.h"
#include "platform/audio-kit/AudioKit.h"

#include <cstdint>
#include <string>
#include <vector>

class AudioSource;
class WWW;

// The type code of a file extension ("ogg" 14, "mp2" and "mp3" 13, "wav" 20, "it" 10, "xm" 21,
// "s3m" 17, "mod" 12, in any case); 0 for any other.
int32_t GetAudioTypeFromExtension(const std::string& extension);
// Whether the URL's extension names a type a download can be played as: known, and not Ogg
// Vorbis.
[[nodiscard]] bool IsSupportedAudioUrl(const std::string& url);

class AudioClip : public NamedObject
{
    ZEMRA_DECLARE_OBJECT(AudioClip, AudioClip, NamedObject, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    // Load modes (m_Stream).
    enum LoadMode : int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };
    // Load states.
    static constexpr int32_t kLoaded = 0;
    static constexpr int32_t kNotLoaded = 3;

    AudioClip(MemoryLabel label, ObjectCreationMode mode);
    ~AudioClip() override;

    // Loads the sound, unless the clip was read by a threaded read (kDidLoadThreaded), whose
    // threaded wake-up made it already.
    void AwakeAfterLoad(int32_t mode) override;
    // Loads the sound whatever the mode: the wake-up on the reading thread.
    void AwakeAfterLoadThreaded() override;

    // (Re)creates the main kit sound; fails saying why none results (no audio manager, a
    // download not done, no bytes, or the kit's text, also the manager's last kit error);
    // nothing is logged.
    Status LoadSound();
    // Releases every stream instance and the main sound.
    void ReleaseSounds();
    // A new paused channel playing the clip, in 3D or 2D by m_3D; a null handle without sound.
    // `source` is the one that plays it: when a stream instance is played again, the source
    // its earlier channel was made for forgets that channel (AudioSource::ChannelFinished).
    AudioKit::Channel CreateChannel(AudioSource* source = nullptr);
    void Set3D(bool is3D);
    [[nodiscard]] bool Get3D() const { return m_3D; }
    // Seconds; 0 without sound.
    float GetLength() const;
    uint32_t GetLengthInSamples() const;
    int32_t GetFrequency() const { return m_Frequency; }
    int32_t GetChannelCount() const { return m_Channels; }
    int32_t GetBitsPerSample() const { return m_BitsPerSample; }
    int32_t GetType() const { return m_Type; }
    int32_t GetLoadMode() const { return m_Stream; }
    int32_t GetLoadState() const { return m_LoadState; }
    AudioKit::Sound* GetSound() const { return m_Sound; }
    // The encoded bytes still held (a streamed clip keeps them; others free them once loaded).
    const std::vector<uint8_t>& GetAudioData() const { return m_AudioData; }
    const std::string& GetStreamedResourcePath() const { return m_StreamedPath; }
    // Stream instances made so far.
    size_t GetSoundInstanceCount() const { return m_Instances.size(); }

    // Stores the fields, copies the bytes and loads the sound.
    [[nodiscard]] bool SetAudioData(const uint8_t* bytes, size_t size, bool is3D, bool useHardware,
                                    int32_t loadMode, int32_t type, int32_t format);
    // The data lies at offset in the file at path (a streamed resource); no bytes are kept.
    void SetStreamedResource(const std::string& path, uint64_t offset, uint64_t size);

    // Binds the clip to the download: the type (0: from the extension of the download's URL) is
    // kept, a reference taken and the download points back to the clip, then the sound is
    // loaded if it can be yet. Fails with the error to log (the clip as context) for a type that
    // is unknown, a tracker module asked to stream, or Ogg Vorbis not streamed; nothing is bound
    // then.
    Status InitFromDownload(WWW& download, bool stream, bool compressed, int32_t type);
    // For a clip bound to a download without a sound: loads it now. False while no sound can
    // be made (a download not yet done, or bytes not arrived); true for every other clip.
    [[nodiscard]] bool EnsureLoaded();
    WWW* GetDownload() const { return m_Download; }

private:
    struct Instance
    {
        AudioKit::Sound* sound = nullptr;
        AudioKit::Channel channel;
        // The instance ID of the source the channel was made for; 0 for none.
        int32_t owner = 0;
    };

    // A sound of the download, the bytes or the streamed resource opened with the mode; the
    // reason when none is made.
    Expected<AudioKit::Sound*> CreateMainSound(uint32_t mode);
    uint32_t GetSoundMode() const;
    [[nodiscard]] bool IsStreamedDownload() const { return m_Download != nullptr && m_DownloadStream; }
    // Drops the sounds, the download's reference and its pointer back.
    void ReleaseDownload();

    int32_t m_Frequency = 0;
    int32_t m_Type = 0;
    int32_t m_Format = 0;
    int32_t m_Channels = 0;
    bool m_3D = true;
    bool m_UseHardware = false;
    int32_t m_BitsPerSample = 0;
    std::vector<uint8_t> m_AudioData;
    int32_t m_Stream = kDecompressOnLoad;
    uint64_t m_StreamedOffset = 0;
    uint64_t m_StreamedSize = 0;
    std::string m_StreamedPath;
    WWW* m_Download = nullptr;
    bool m_DownloadStream = false;
    bool m_DownloadCompressed = false;
    AudioKit::Sound* m_Sound = nullptr;
    // The kit mode the main sound was made with.
    uint32_t m_SoundMode = 0;
    int32_t m_LoadState = kNotLoaded;
    std::vector<Instance> m_Instances;
};
