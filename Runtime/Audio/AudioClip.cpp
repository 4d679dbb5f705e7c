#include "Runtime/Audio/AudioClip.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Downloads/WWW.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/GameCode/ResourceManager.h"
#include "Runtime/Serialize/Transfers.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>

using namespace AudioKit;

namespace
{
// Types the kit can keep compressed in memory.
bool IsCompressedSampleType(int32_t type)
{
    switch (type)
    {
    case 2:
    case kSoundTypeIT:
    case kSoundTypeMOD:
    case kSoundTypeMPEG:
    case kSoundTypeS3M:
    case kSoundTypeWAV:
    case kSoundTypeXM:
    case 22:
        return true;
    default:
        return false;
    }
}

// Types whose length the kit measures exactly only when asked to (tracker modules, MPEG).
bool IsAccurateTimeType(int32_t type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeMPEG || type == kSoundTypeS3M ||
           type == kSoundTypeXM;
}

bool IsTrackerType(int32_t type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
}

// A channel that still plays or waits paused belongs to a play in progress.
bool IsChannelBusy(Channel channel)
{
    bool playing = false;
    bool paused = false;
    channel.IsPlaying(&playing);
    return playing || (channel.GetPaused(&paused) == kResultOk && paused);
}
} // namespace

int32_t GetAudioTypeFromExtension(const std::string& extension)
{
    const std::string lower = Zemra::ToLower(extension);
    if (lower == "ogg")
        return kSoundTypeOggVorbis;
    if (lower == "mp2" || lower == "mp3")
        return kSoundTypeMPEG;
    if (lower == "wav")
        return kSoundTypeWAV;
    if (lower == "it")
        return kSoundTypeIT;
    if (lower == "xm")
        return kSoundTypeXM;
    if (lower == "s3m")
        return kSoundTypeS3M;
    if (lower == "mod")
        return kSoundTypeMOD;
    return kSoundTypeUnknown;
}

bool IsSupportedAudioUrl(const std::string& url)
{
    const int32_t type = GetAudioTypeFromExtension(GetPathNameExtension(url));
    return type != kSoundTypeUnknown && type != kSoundTypeOggVorbis;
}

AudioClip::AudioClip(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

AudioClip::~AudioClip()
{
    ReleaseSounds();
    ReleaseDownload();
}

void AudioClip::ReleaseDownload()
{
    if (m_Download == nullptr)
        return;
    // The sounds read the download: they go first.
    ReleaseSounds();
    if (m_Download->GetAudioClip() == this)
        m_Download->SetAudioClip(nullptr);
    m_Download->Release();
    m_Download = nullptr;
}

template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    CheckedTransfer(transfer, m_Format, "m_Format", int32_t(AudioKit::kSoundFormatNone),
                    int32_t(AudioKit::kSoundFormatPCMFloat), 16);
    CheckedTransfer(transfer, m_Type, "m_Type", int32_t(AudioKit::kSoundTypeUnknown),
                    int32_t(AudioKit::kSoundTypeAudioQueue), 16);
    transfer.Transfer(m_3D, "m_3D", 16);
    transfer.Transfer(m_UseHardware, "m_UseHardware", 16);
    transfer.Align();
    CheckedTransfer(transfer, m_Stream, "m_Stream", int32_t(kDecompressOnLoad), int32_t(kStreaming), 16);
    if constexpr (TransferFunction::IsReading())
    {
        m_StreamedPath.clear();
        m_StreamedOffset = 0;
        m_StreamedSize = 0;
        if (m_Stream == kStreaming)
        {
            // Streamed data beside the file: its size and offset in the resource file.
            transfer.SetActiveResourceImage(2);
            if (transfer.HasActiveResourceImage())
            {
                StreamedResource resource;
                transfer.GetStreamedResourceInfo(resource);
                m_StreamedPath = resource.path;
                m_StreamedOffset = resource.offset;
                m_StreamedSize = resource.size;
                m_AudioData.clear();
                return;
            }
        }
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Align();
}

ZEMRA_IMPLEMENT_SERIALIZE(AudioClip)

void AudioClip::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    // A clip whose sound cannot be made stays silent (nothing is logged); the kit's text is the
    // manager's last error.
    if ((mode & kDidLoadThreaded) == 0)
        (void)LoadSound().HasValue();
}

void AudioClip::AwakeAfterLoadThreaded()
{
    Super::AwakeAfterLoadThreaded();
    (void)LoadSound().HasValue(); // as in AwakeAfterLoad
}

uint32_t AudioClip::GetSoundMode() const
{
    uint32_t mode =
        kMode3DCustomRolloff | kModeMPEGSearch | kModeSoftware | kModeLoopNormal | (m_3D ? kMode3D : kMode2D);
    if (!m_StreamedPath.empty() || m_Download != nullptr)
        mode |= kModeCreateStream;
    else if (m_Stream == kDecompressOnLoad)
        mode |= kModeOpenMemory;
    else
        mode |= kModeOpenMemory |
                (IsCompressedSampleType(m_Type) ? kModeCreateCompressedSample : kModeCreateStream);
    if (IsAccurateTimeType(m_Type))
        mode |= kModeAccurateTime;
    return mode;
}

Expected<Sound*> AudioClip::CreateMainSound(uint32_t mode)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return Failure("there is no audio manager");
    const auto made = [manager](Sound* sound) -> Expected<Sound*>
    {
        if (sound == nullptr)
            return Failure("the audio kit made no sound: " + manager->GetLastKitErrorText());
        return sound;
    };
    if (m_Download != nullptr)
    {
        // A sound decoded or held whole needs every byte.
        if (!m_DownloadStream && !m_Download->IsDone())
            return Failure("the download of " + m_Download->GetUrl() + " is not done");
        return made(manager->CreateStreamSound(*m_Download, m_3D, m_Type, m_Format, m_Frequency, m_Channels,
                                               m_DownloadStream, m_DownloadCompressed));
    }
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    info.length = uint32_t(m_AudioData.size());
    info.numchannels = m_Channels;
    info.defaultfrequency = m_Frequency;
    info.format = m_Format;
    info.suggestedsoundtype = m_Type;
    info.userdata = this;
    if (!m_StreamedPath.empty())
    {
        info.length = uint32_t(m_StreamedSize);
        info.fileoffset = uint32_t(m_StreamedOffset);
        return made(manager->CreateSound(m_StreamedPath.c_str(), info, mode, m_UseHardware));
    }
    if (m_AudioData.empty())
        return Failure("the clip holds no audio data");
    Expected<Sound*> sound = made(
        manager->CreateSound(reinterpret_cast<const char*>(m_AudioData.data()), info, mode, m_UseHardware));
    // The kit keeps its own copy of a decoded or compressed sound; a stream reads the bytes
    // again for each instance.
    if (sound && (mode & kModeCreateStream) == 0)
        std::vector<uint8_t>().swap(m_AudioData);
    return sound;
}

Status AudioClip::LoadSound()
{
    ReleaseSounds();
    // Kept for the instances made later: the type read from the kit below may change the mode
    // the clip's fields would give.
    const uint32_t mode = m_SoundMode = GetSoundMode();
    Expected<Sound*> sound = CreateMainSound(mode);
    if (!sound)
        return Failure(sound.Error());
    m_Sound = *sound;
    m_LoadState = kLoaded;
    // A stream plays one channel at a time: the main sound is the first instance. (The
    // device's hardware decoder, which made a new sound for every play, does not exist here:
    // a clip asking for it keeps its sound like any other stream.) A streamed download has no
    // instances: each play opens it again.
    if ((mode & kModeCreateStream) != 0 && !IsStreamedDownload())
        m_Instances.push_back(Instance{m_Sound, Channel(), 0});
    SoundType type = kSoundTypeUnknown;
    SoundFormat format = kSoundFormatNone;
    int channels = 0;
    int bits = 0;
    m_Sound->GetFormat(&type, &format, &channels, &bits);
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0.0f;
    m_Sound->GetDefaults(&frequency, nullptr);
    m_Frequency = int32_t(frequency);
    uint32_t soundMode = 0;
    m_Sound->GetMode(&soundMode);
    m_3D = (soundMode & kMode3D) != 0;
    return Done{};
}

void AudioClip::ReleaseSounds()
{
    if (m_Instances.empty())
    {
        if (m_Sound != nullptr)
            m_Sound->Release();
    }
    else
    {
        for (Instance& instance : m_Instances)
        {
            instance.channel.Stop();
            if (instance.sound != nullptr)
                instance.sound->Release();
        }
        m_Instances.clear();
    }
    m_Sound = nullptr;
    m_LoadState = kNotLoaded;
}

Channel AudioClip::CreateChannel(AudioSource* source)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || m_Sound == nullptr)
        return Channel();
    const uint32_t mode = m_SoundMode;
    Channel channel;
    if ((mode & kModeCreateStream) == 0)
        channel = manager->PlaySound(m_Sound, true);
    else if (IsStreamedDownload())
    {
        // The download is read from its start again: the previous play (and its channel) ends.
        ReleaseSounds();
        Expected<Sound*> sound = CreateMainSound(mode);
        if (!sound)
            return Channel();
        m_Sound = *sound;
        m_LoadState = kLoaded;
        channel = manager->PlaySound(m_Sound, true);
    }
    else
    {
        // A finished instance plays again; the source its former channel was made for
        // forgets that channel first. When every instance is busy, a new one joins them.
        const int32_t owner = source != nullptr ? source->GetInstanceID() : 0;
        auto free = std::find_if(m_Instances.begin(), m_Instances.end(),
                                 [](const Instance& instance) { return !IsChannelBusy(instance.channel); });
        if (free != m_Instances.end())
        {
            const Channel former = free->channel;
            const int32_t formerOwner = free->owner;
            free->owner = 0;
            if (auto* previous =
                    formerOwner != 0 ? dynamic_cast<AudioSource*>(FindObjectNoLock(formerOwner)) : nullptr)
                previous->ChannelFinished(former);
            channel = manager->PlaySound(free->sound, true);
            free->channel = channel;
            free->owner = owner;
        }
        else if (Expected<Sound*> sound = CreateMainSound(mode))
        {
            channel = manager->PlaySound(*sound, true);
            m_Instances.push_back(Instance{*sound, channel, owner});
        }
    }
    if (channel)
        channel.SetMode(m_3D ? kMode3D : kMode2D);
    return channel;
}

void AudioClip::Set3D(bool is3D)
{
    m_3D = is3D;
    const uint32_t mode = is3D ? kMode3D : kMode2D;
    if (m_Sound != nullptr)
        m_Sound->SetMode(mode);
    for (Instance& instance : m_Instances)
        instance.channel.SetMode(mode);
}

float AudioClip::GetLength() const
{
    unsigned int milliseconds = 0;
    if (m_Sound == nullptr || m_Sound->GetLength(&milliseconds, kTimeUnitMS) != kResultOk)
        return 0.0f;
    return float(milliseconds) / 1000.0f;
}

uint32_t AudioClip::GetLengthInSamples() const
{
    unsigned int samples = 0;
    if (m_Sound == nullptr || m_Sound->GetLength(&samples, kTimeUnitPCM) != kResultOk)
        return 0;
    return samples;
}

bool AudioClip::SetAudioData(const uint8_t* bytes, size_t size, bool is3D, bool useHardware, int32_t loadMode,
                             int32_t type, int32_t format)
{
    m_3D = is3D;
    m_UseHardware = useHardware;
    m_Stream = loadMode;
    m_Type = type;
    m_Format = format;
    m_StreamedPath.clear();
    m_AudioData.assign(bytes, bytes + size);
    return LoadSound().HasValue();
}

void AudioClip::SetStreamedResource(const std::string& path, uint64_t offset, uint64_t size)
{
    m_Stream = kStreaming;
    m_StreamedPath = path;
    m_StreamedOffset = offset;
    m_StreamedSize = size;
    m_AudioData.clear();
}

Status AudioClip::InitFromDownload(WWW& download, bool stream, bool compressed, int32_t type)
{
    const std::string url = download.GetUrl();
    const std::string extension = GetPathNameExtension(url);
    m_Type = type != kSoundTypeUnknown ? type : GetAudioTypeFromExtension(extension);
    if (m_Type == kSoundTypeUnknown)
        return Failure(FormatString(
            "Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str()));
    if (stream && IsTrackerType(m_Type))
        return Failure("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully "
                       "downloaded before they can play.");
    if (!stream && m_Type == kSoundTypeOggVorbis)
        return Failure(FormatString("Streaming of '%s' on this platform is not supported",
                                    Zemra::ToLower(extension).c_str()));
    download.Retain();
    ReleaseDownload();
    m_Download = &download;
    download.SetAudioClip(this);
    m_DownloadStream = stream;
    m_DownloadCompressed = compressed;
    m_AudioData.clear();
    m_StreamedPath.clear();
    // A download still arriving makes its sound later (EnsureLoaded).
    (void)LoadSound().HasValue();
    return Done{};
}

bool AudioClip::EnsureLoaded()
{
    if (m_Download == nullptr || m_LoadState == kLoaded)
        return true;
    if (!LoadSound())
    {
        m_LoadState = kNotLoaded;
        return false;
    }
    return true;
}
