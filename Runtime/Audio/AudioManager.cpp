#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverb.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioState.h"
#include "Runtime/Audio/DownloadSoundFile.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/Transfers.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StartupDriver.h"
#include "base/Utilities/StringUtilities.h"
#include "base/Utilities/UTF8.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace AudioKit;

namespace
{
// The clock tick `seconds` at `rate` after `base`; a time past the clock's range (a script's
// delay of 2^64 - 1 samples) is its last tick, so the sound waits instead of the cast overflowing.
uint64_t TicksAfter(uint64_t base, double seconds, int rate)
{
    const double ticks = seconds * double(rate);
    if (!(ticks < double(UINT64_MAX - base)))
        return UINT64_MAX;
    const uint64_t whole = uint64_t(ticks);
    return whole <= UINT64_MAX - base ? base + whole : UINT64_MAX;
}

// The player's choice of output for new kit systems; unset, the kit's default stands. It is given
// before the run starts and kept with the run's registrations, so the next run starts unset.
struct ConfiguredOutput
{
    bool set = false;
    OutputType output = kOutputAutoDetect;
    std::string wavPath;
    std::function<void()> fileCut;
};

ConfiguredOutput& OutputChoice()
{
    return StartupDriver::RunValue<ConfiguredOutput>(kAudioStep);
}

void SayWavFileCut()
{
    const ConfiguredOutput& choice = OutputChoice();
    if (choice.set && choice.output == kOutputWavWriter && choice.fileCut)
        choice.fileCut();
}

MemoryLabel LabelOfKitMemory(MemoryType type)
{
    switch (type)
    {
    case kMemoryTypeObject:
        return kMemFMOD;
    case kMemoryTypeStreamFile:
    case kMemoryTypeStreamDecode:
        return kMemFMODStream;
    case kMemoryTypeSampleData:
        return kMemFMODSample;
    case kMemoryTypeDSPBuffer:
    case kMemoryTypeDSPState:
    case kMemoryTypeReverb:
        return kMemFMODExtraDSP;
    case kMemoryTypeEncodedData:
        return kMemAudioData;
    default:
        return kMemAudio;
    }
}

// The kit's memory through the engine's labelled memory manager; an allocation it cannot
// serve answers null (the kit then reports out of memory) instead of ending the process.
void* AllocateKitMemory(unsigned int size, MemoryType type)
{
    return MemoryAllocate(size, 16, LabelOfKitMemory(type), kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                          __LINE__);
}

void* ReallocateKitMemory(void* pointer, unsigned int size, MemoryType type)
{
    return MemoryReallocate(pointer, size, 16, LabelOfKitMemory(type), kAllocateOptionReturnNullIfOutOfMemory,
                            __FILE__, __LINE__);
}

void FreeKitMemory(void* pointer, MemoryType type)
{
    MemoryFree(pointer, LabelOfKitMemory(type));
}

// The kit's device data for a device output: the audio-session category (4 when preparing
// for recording, 2 when overriding other music, else 1), a reserved byte and whether other
// audio may mix in.
struct AudioSessionData
{
    int32_t category;
    uint8_t reserved;
    uint8_t mixWithOthers;
    uint8_t padding[2];
};
static_assert(sizeof(AudioSessionData) == 8, "device data is 8 bytes");

AudioSessionData MakeAudioSessionData()
{
    const Zemra::PlayerSettings* settings = Zemra::GetPlayerSettingsPtr();
    const bool recording = settings != nullptr && settings->prepareIOSForRecording;
    const bool overrideMusic = settings != nullptr && settings->overrideIPodMusic;
    AudioSessionData data{};
    data.category = recording ? 4 : overrideMusic ? 2 : 1;
    data.mixWithOthers = overrideMusic ? 0 : 1;
    return data;
}

// The kit's device-list-changed event: the first device takes over.
Result DeviceListChanged(System* system, SystemCallbackType type, void*, void*)
{
    if (type != kSystemCallbackDeviceListChanged)
        return kResultOk;
    int drivers = 0;
    Result result = system->GetNumDrivers(&drivers);
    if (result != kResultOk || drivers == 0)
        return result;
    result = system->SetDriver(0);
    if (result != kResultOk)
        ErrorString(FormatString(
            "Default audio device was changed, but the audio system failed to initialize it (%s). This may "
            "be "
            "because the audio device that Zemra was started on and the device switched to have different "
            "sampling rates or speaker configurations. To get sound back you can either adjust the sampling "
            "rate on the new device (on Windows using the control panel, on Mac via the Audio MIDI Setup "
            "application), switch back to the old device or restart Zemra.",
            GetResultText(result)));
    return result;
}

// Called by the kit's mixer for each 3D channel and block; reads the source and the manager
// without a lock (both outlive every channel: they stop theirs before they go).
float SourceRolloff(Channel channel, float distance)
{
    const AudioSource* source = AudioSource::FromChannel(channel);
    const AudioManager* manager = GetAudioManagerPtr();
    if (source == nullptr || manager == nullptr)
        return 0.0f;
    return source->GetRolloffGain(distance, manager->GetRolloffScale());
}

template <class T> std::vector<T*> LiveObjects()
{
    return FindObjectsOfType<T>();
}

// Each node's owner in list order, read before any of them runs (a pass may move sources
// between the lists).
template <class T> std::vector<T*> Owners(const Zemra::ListNode& head)
{
    std::vector<T*> owners;
    for (const Zemra::ListNode* node = head.next; node != nullptr && node != &head; node = node->next)
        owners.push_back(static_cast<T*>(node->owner));
    return owners;
}

void ShiftDelay(Channel channel, DelayType type, uint64_t ticks)
{
    uint64_t clock = 0;
    if (channel.GetDelay(type, &clock) == kResultOk && clock != 0)
        channel.SetDelay(type, clock + ticks);
}

void ReleaseGroup(ChannelGroup*& group)
{
    if (group != nullptr)
        group->Release();
    group = nullptr;
}
} // namespace

bool CheckAudioKitResult(Result result, const char* message)
{
    if (result == kResultOk)
        return true;
    ErrorString(std::string(message) + GetResultText(result));
    return false;
}

AudioManager* GetAudioManagerPtr()
{
    return GetGameManagerOfClass<AudioManager>(ManagerContext_AudioManager);
}

void AudioManager::SetOutput(OutputType output, const std::string& wavPath, std::function<void()> fileCut)
{
    ConfiguredOutput& choice = OutputChoice();
    choice.set = true;
    choice.output = output;
    choice.wavPath = wavPath;
    choice.fileCut = std::move(fileCut);
}

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_Sources.MakeEmptyHead();
    m_PausedSources.MakeEmptyHead();
    m_Listeners.MakeEmptyHead();
    m_ScheduledSources.MakeEmptyHead();
    m_ReverbZones.MakeEmptyHead();
}

AudioManager::~AudioManager()
{
    CloseAudioSystem();
    if (m_System != nullptr)
    {
        m_System->Release();
        m_System = nullptr;
        Memory_Initialize(nullptr, nullptr, nullptr);
    }
    for (Zemra::ListNode* head :
         {&m_Sources, &m_PausedSources, &m_Listeners, &m_ScheduledSources, &m_ReverbZones})
        while (head->next != head)
            head->next->RemoveFromList();
}

template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", 2048);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
}

ZEMRA_IMPLEMENT_SERIALIZE(AudioManager)

void AudioManager::NoteKitError(Result result)
{
    Mutex::AutoLock lock(m_LastKitErrorMutex);
    m_LastKitErrorText = GetResultText(result);
}

std::string AudioManager::GetLastKitErrorText() const
{
    Mutex::AutoLock lock(m_LastKitErrorMutex);
    return m_LastKitErrorText;
}

Status AudioManager::CheckInit(Result result, const char* message)
{
    if (result == kResultOk)
        return Done{};
    NoteKitError(result);
    return Failure(std::string(message) + GetResultText(result));
}

Status AudioManager::InitAudioSystem()
{
    const std::string debugLevel = GetFirstValueForArgument("fmoddebuglevel");
    Debug_SetLevel(debugLevel.empty() ? 0 : std::atoi(debugLevel.c_str()));
    if (m_System == nullptr)
    {
        Memory_Initialize(&AllocateKitMemory, &ReallocateKitMemory, &FreeKitMemory);
        System* system = nullptr;
        if (Status created = CheckInit(System_Create(&system), "FMOD failed to initialize ... "); !created)
            return created;
        m_System = system;
        const ConfiguredOutput& choice = OutputChoice();
        if (choice.set)
        {
            m_System->SetOutput(choice.output);
            if (choice.output == kOutputWavWriter)
                m_System->SetOutputFile(choice.wavPath.c_str());
        }
    }
    // Each step runs while those before it worked. A failing step leaves no system behind: the
    // manager then runs without audio.
    Status step = SetUpDriverAndSpeakers();
    if (step)
        step = CheckInit(m_System->SetStreamBufferSize(64000, kTimeUnitRawBytes),
                         "FMOD failed to initialize ... ");
    if (step)
        step = CheckInit(m_System->SetCallback(&DeviceListChanged),
                         "FMOD failed to setup system callbacks ... ");
    if (step)
        step = CheckInit(m_System->Set3DRolloffCallback(&SourceRolloff),
                         "FMOD failed to setup channel callbacks ... ");
    const char* const groupsFailed = "FMOD failed to setup channel groups ... ";
    if (step)
        step = CheckInit(m_System->GetMasterChannelGroup(&m_MasterGroup), groupsFailed);
    for (auto [name, group] :
         {std::pair{"FX_IgnoreVol", &m_FXIgnoreVolume}, std::pair{"FX_UseVol", &m_FXUseVolume},
          std::pair{"NoFX_IgnoreVol", &m_NoFXIgnoreVolume}, std::pair{"NoFX_UseVol", &m_NoFXUseVolume}})
        if (step)
            step = CheckInit(m_System->CreateChannelGroup(name, group), groupsFailed);
    for (auto [parent, child] :
         {std::pair{&m_MasterGroup, &m_FXIgnoreVolume}, std::pair{&m_FXIgnoreVolume, &m_FXUseVolume},
          std::pair{&m_MasterGroup, &m_NoFXIgnoreVolume}, std::pair{&m_NoFXIgnoreVolume, &m_NoFXUseVolume}})
        if (step)
            step = CheckInit((*parent)->AddGroup(*child), groupsFailed);
    if (!step)
    {
        m_System->Release();
        m_System = nullptr;
        m_MasterGroup = m_FXIgnoreVolume = m_FXUseVolume = m_NoFXIgnoreVolume = m_NoFXUseVolume = nullptr;
        Memory_Initialize(nullptr, nullptr, nullptr);
        return step;
    }
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    return Done{};
}

Status AudioManager::SetUpDriverAndSpeakers()
{
    int drivers = 0;
    if (Status counted =
            CheckInit(m_System->GetNumDrivers(&drivers), "FMOD failed to get number of drivers ... ");
        !counted)
        return counted;
    if (drivers == 0 || m_DisableAudio)
        if (Status silent = CheckInit(m_System->SetOutput(kOutputNoSound),
                                      "FMOD failed to initialize nosound device ... ");
            !silent)
            return silent;
    int driver = 0;
    uint32_t caps = 0;
    SpeakerMode driverMode = kSpeakerModeStereo;
    const char* const capsFailed = "FMOD failed to get driver capabilities ... ";
    if (Status found = CheckInit(m_System->GetDriver(&driver), capsFailed); !found)
        return found;
    if (Status described =
            CheckInit(m_System->GetDriverCaps(driver, &caps, nullptr, &driverMode), capsFailed);
        !described)
        return described;
    // A device with fewer speakers than asked for plays on its own layout; the stereo-encoded
    // surround mode is always asked for as it is.
    int32_t chosen = m_DefaultSpeakerMode;
    if (driverMode < chosen && chosen != kSpeakerModePrologic)
        chosen = driverMode;
    m_ActiveSpeakerMode = chosen;
    if (m_System->SetSpeakerMode(SpeakerMode(chosen)) != kResultOk)
    {
        ErrorString("FMOD could not set speaker mode to the one specified in the project settings. Falling "
                    "back to stereo.");
        m_ActiveSpeakerMode = kSpeakerModeStereo;
        if (Status stereo = CheckInit(m_System->SetSpeakerMode(kSpeakerModeStereo),
                                      "FMOD failed to set speaker mode ... ");
            !stereo)
            return stereo;
    }
    const uint32_t flags = HasCommandLineArgument("fmodprofiler") ? kInitEnableProfile : kInitNormal;
    AudioSessionData session = MakeAudioSessionData();
    if (m_DSPBufferSize != 0)
        if (Status buffer = CheckInit(m_System->SetDSPBufferSize(uint32_t(m_DSPBufferSize), 4),
                                      "FMOD failed to set DSP Buffer size ... ");
            !buffer)
            return buffer;
    Result result = m_System->Init(100, flags, &session);
    OutputType output = kOutputNoSound;
    m_System->GetOutput(&output);
    if (result == kResultOutputInit && (output == kOutputAutoDetect || output == kOutputSDL))
    {
        // A listed device that will not open: the mix goes on without sound.
        WarningString(std::string("The audio device could not be opened (") + GetResultText(result) +
                      "); playing without sound");
        m_System->SetOutput(kOutputNoSound);
        result = m_System->Init(100, flags, &session);
    }
    return CheckInit(result, "FMOD failed to initialize ... ");
}

void AudioManager::CloseAudioSystem()
{
    if (m_System != nullptr)
    {
        for (AudioSource* source : LiveObjects<AudioSource>())
            source->Cleanup();
        for (AudioListener* listener : LiveObjects<AudioListener>())
            listener->ReleaseFilters();
        for (AudioReverbZone* zone : LiveObjects<AudioReverbZone>())
            zone->ReleaseReverb();
        // Closing the kit frees every unit it made: filters on objects with neither a source
        // nor a listener, and script filters anywhere, give theirs up first too.
        for (AudioFilter* filter : LiveObjects<AudioFilter>())
            filter->ReleaseDSP();
        AudioCustomFilter::ReleaseAllDSPs();
        ReleaseGroup(m_FXIgnoreVolume);
        ReleaseGroup(m_NoFXIgnoreVolume);
        ReleaseGroup(m_FXUseVolume);
        ReleaseGroup(m_NoFXUseVolume);
        m_MasterGroup = nullptr;
        for (AudioClip* clip : LiveObjects<AudioClip>())
            clip->ReleaseSounds();
        // The close writes the file's final sizes, and the last blocks may not have fitted.
        if (m_System->Close() == kResultOutputDriverCall)
        {
            ErrorString(FormatString("The sound mix could not be finished in '%s' (the disk is full or the "
                                     "file cannot grow); the file ends early",
                                     OutputChoice().wavPath.c_str()));
            SayWavFileCut();
        }
    }
    m_ScriptBuffers.reset();
}

void AudioManager::ReloadAudioSystem()
{
    CloseAudioSystem();
    // A failing step leaves the clips below silent.
    if (Status audio = InitAudioSystem(); !audio)
    {
        ErrorString(audio.Error());
        SayWavFileCut(); // nothing mixes into the file from here
    }
    for (AudioClip* clip : LiveObjects<AudioClip>())
    {
        // A clip whose bytes were freed after decoding (or that lives in a resource file) is
        // read again; a clip made at run time without its bytes stays silent.
        if (!clip->GetAudioData().empty() || !clip->GetStreamedResourcePath().empty())
            (void)clip->LoadSound().HasValue(); // one that fails stays silent, as when it woke
        else if (clip->IsPersistent())
            (void)GetPersistentManager().ReloadFromDisk(clip);
    }
    for (MonoBehaviour* behaviour : LiveObjects<MonoBehaviour>())
        if (AudioKit::DSP* dsp = GetAudioCustomFilterDSP(*behaviour, true))
            dsp->SetBypass(!behaviour->GetEnabled());
    for (AudioSource* source : LiveObjects<AudioSource>())
        source->AwakeAfterLoad(kDefaultAwakeFromLoad);
    for (AudioListener* listener : Owners<AudioListener>(m_Listeners))
        listener->ApplyFilters();
    for (AudioReverbZone* zone : Owners<AudioReverbZone>(m_ReverbZones))
    {
        zone->CreateReverb();
        zone->ApplyToKit();
    }
}

void AudioManager::AwakeAfterLoad(int32_t mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_System == nullptr)
    {
        if (Status audio = InitAudioSystem(); !audio)
        {
            ErrorString(audio.Error()); // the test below stops here
            SayWavFileCut();            // a WAV file asked for gets no mix
        }
        m_IsPaused = false;
        if (m_System == nullptr)
            return;
    }
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
    {
        ReloadAudioSystem();
        if (m_System == nullptr)
            return;
    }
    m_FXUseVolume->SetVolume(m_Volume);
    m_NoFXUseVolume->SetVolume(m_Volume);
    m_System->Set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::SetPause(bool pause)
{
    if (m_IsPaused == pause)
        return;
    m_IsPaused = pause;
    if (m_System == nullptr)
        return;
    uint64_t clock = 0;
    m_System->GetDSPClock(&clock);
    if (pause)
    {
        m_PauseStartTicks = clock;
        for (AudioSource* source : Owners<AudioSource>(m_Sources))
        {
            if (source->IsPlaying())
            {
                source->Pause();
                MoveSource(*source, true);
            }
            for (size_t i = 0; i < source->GetOneShotCount(); ++i)
                Channel(source->GetOneShot(i).channel).SetPaused(true);
        }
        return;
    }
    const uint64_t elapsed = clock - m_PauseStartTicks;
    m_PausedDSPTicks += elapsed;
    for (AudioSource* source : Owners<AudioSource>(m_PausedSources))
    {
        source->Play(0.0);
        if (source->HasScheduledStart() || source->HasScheduledEnd())
        {
            ShiftDelay(source->GetMainChannel(), kDelayDSPClockStart, elapsed);
            ShiftDelay(source->GetMainChannel(), kDelayDSPClockEnd, elapsed);
        }
    }
    for (AudioSource* source : Owners<AudioSource>(m_Sources))
        for (size_t i = 0; i < source->GetOneShotCount(); ++i)
            Channel(source->GetOneShot(i).channel).SetPaused(false);
}

void AudioManager::ProcessScheduledSources()
{
    uint64_t clock = 0;
    m_System->GetDSPClock(&clock);
    for (AudioSource* source : Owners<AudioSource>(m_ScheduledSources))
    {
        Channel channel = source->GetMainChannel();
        const double delay = source->GetScheduledDelay();
        if (delay != 0.0)
        {
            int rate = 0;
            m_System->GetSoftwareFormat(&rate, nullptr, nullptr);
            // A positive delay is an audio time that does not count time spent paused; a
            // negative one counts from now.
            const uint64_t start =
                delay > 0.0 ? TicksAfter(m_PausedDSPTicks, delay, rate) : TicksAfter(clock, -delay, rate);
            channel.SetDelay(kDelayDSPClockStart, start);
            source->SetScheduledStartFlag(true);
        }
        const bool paused = source->IsPausedBySource() || (m_IsPaused && !source->GetIgnoreListenerPause());
        channel.SetPaused(paused);
        MoveSource(*source, paused);
        source->GetScheduledNode().RemoveFromList();
    }
}

void AudioManager::Update()
{
    ASSERT_MAIN_THREAD("AudioManager::Update");
    if (m_System == nullptr)
        return;
    ProcessScheduledSources();
    for (AudioListener* listener : Owners<AudioListener>(m_Listeners))
        listener->Update();
    for (AudioSource* source : Owners<AudioSource>(m_Sources))
        source->Update();
    for (AudioReverbZone* zone : Owners<AudioReverbZone>(m_ReverbZones))
        zone->Update();
    // The sound mix's file could take no more (a full disk): said once; it keeps the mix up to
    // there, and the sound goes on.
    if (m_System->Update() == kResultOutputDriverCall)
    {
        ErrorString(
            FormatString("The sound mix could not be written on to '%s' (the disk is full or the file "
                         "cannot grow); the file ends there",
                         OutputChoice().wavPath.c_str()));
        SayWavFileCut();
    }
}

void AudioManager::FixedUpdate()
{
    if (m_System == nullptr)
        return;
    for (AudioListener* listener : Owners<AudioListener>(m_Listeners))
        listener->FixedUpdate();
    for (AudioSource* source : Owners<AudioSource>(m_Sources))
        source->FixedUpdate();
}

void AudioManager::AddListener(AudioListener& listener)
{
    listener.GetManagerNode().RemoveFromList();
    listener.GetManagerNode().InsertAtEnd(m_Listeners);
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    listener.GetManagerNode().RemoveFromList();
}

AudioListener* AudioManager::GetActiveListener() const
{
    return m_Listeners.prev != &m_Listeners ? static_cast<AudioListener*>(m_Listeners.prev->owner) : nullptr;
}

void AudioManager::AddReverbZone(AudioReverbZone& zone)
{
    zone.GetManagerNode().RemoveFromList();
    zone.GetManagerNode().InsertAtEnd(m_ReverbZones);
}

void AudioManager::RemoveReverbZone(AudioReverbZone& zone)
{
    zone.GetManagerNode().RemoveFromList();
}

void AudioManager::ScheduleSource(AudioSource& source, double delay)
{
    source.GetScheduledNode().RemoveFromList();
    source.SetScheduledDelay(delay);
    source.GetScheduledNode().InsertAtEnd(m_ScheduledSources);
}

void AudioManager::MoveSource(AudioSource& source, bool paused)
{
    source.GetManagerNode().RemoveFromList();
    source.GetManagerNode().InsertAtEnd(paused ? m_PausedSources : m_Sources);
}

void AudioManager::RemoveSource(AudioSource& source)
{
    source.GetManagerNode().RemoveFromList();
    source.GetScheduledNode().RemoveFromList();
}

int32_t AudioManager::GetVelocityUpdateMode(Zemra::GameObject& gameObject)
{
    for (Zemra::Transform* transform = gameObject.QueryTransform(); transform != nullptr;
         transform = transform->GetParent())
    {
        Zemra::GameObject* owner = transform->GetGameObjectPtr();
        if (owner != nullptr && owner->QueryComponentDerivedFrom(ClassID(Rigidbody)) != nullptr)
            return 1;
    }
    return 2;
}

Sound* AudioManager::CreateSound(const char* nameOrData, CreateSoundInfo& info, uint32_t mode,
                                 bool useHardware)
{
    if (m_System == nullptr)
        return nullptr;
    if ((mode & (kModeOpenUser | kModeOpenMemory | kModeOpenMemoryPoint | kModeUnicode)) == 0)
    {
        // The kit takes paths as zero-terminated UTF-16.
        std::vector<uint16_t> wide;
        if (!ConvertUTF8ToUTF16Array(nameOrData, int32_t(std::strlen(nameOrData)), wide))
            wide.clear();
        wide.push_back(0);
        return CreateSound(reinterpret_cast<const char*>(wide.data()), info, mode | kModeUnicode,
                           useHardware);
    }
    if (mode & kModeCreateStream)
    {
        if (info.suggestedsoundtype == kSoundTypeMPEG)
            info.suggestedsoundtype = kSoundTypeAudioQueue;
        info.hardwaredecoderpolicy = useHardware ? 0 : 1;
    }
    Sound* sound = nullptr;
    Result result = m_System->CreateSound(nameOrData, mode, &info, &sound);
    if (result == kResultFormat)
    {
        info.suggestedsoundtype = kSoundTypeMPEG;
        result = m_System->CreateSound(nameOrData, mode, &info, &sound);
    }
    if (result != kResultOk)
    {
        NoteKitError(result);
        return nullptr;
    }
    sound->SetMode(kModeLoopOff);
    return sound;
}

Sound* AudioManager::CreateStreamSound(WWW& download, bool is3D, int32_t type, int32_t format,
                                       int32_t frequency, int32_t channels, bool stream, bool compressed)
{
    if (m_System == nullptr)
        return nullptr;
    CreateSoundInfo info{};
    info.cbsize = sizeof(info);
    // Frames of a stream's decoded ring.
    info.decodebuffersize = 16384;
    info.suggestedsoundtype = type;
    info.defaultfrequency = frequency;
    info.format = format;
    info.numchannels = channels;
    info.userdata = &download;
    info.useropen = &OpenDownloadSoundFile;
    info.userclose = &CloseDownloadSoundFile;
    info.userread = &ReadDownloadSoundFile;
    info.userseek = &SeekDownloadSoundFile;
    uint32_t mode =
        kMode3DCustomRolloff | kModeLoopNormal | kModeSoftware | kModeOpenUser | (is3D ? kMode3D : kMode2D);
    if (type == kSoundTypeRaw)
        mode |= kModeOpenRaw;
    mode |= type == kSoundTypeMPEG ? kModeMPEGSearch : kModeIgnoreTags;
    mode |= stream ? kModeCreateStream : compressed ? kModeCreateCompressedSample : kModeCreateSample;
    if (type == kSoundTypeMPEG && !stream)
        mode |= kModeAccurateTime;
    Sound* sound = nullptr;
    const Result result =
        m_System->CreateSound(reinterpret_cast<const char*>(&download), mode, &info, &sound);
    if (result != kResultOk)
    {
        NoteKitError(result);
        return nullptr;
    }
    sound->SetMode(kModeLoopOff);
    return sound;
}

Channel AudioManager::PlaySound(Sound* sound, bool paused)
{
    Channel channel;
    if (m_System == nullptr || sound == nullptr)
        return channel;
    const Result result = m_System->PlaySound(kChannelFree, sound, paused || m_IsPaused, &channel);
    if (result != kResultOk)
    {
        NoteKitError(result);
        return Channel();
    }
    return channel;
}

void AudioManager::UpdateListenerAttributes(const Vector3f& position, const Vector3f& velocity,
                                            const Vector3f& up, const Vector3f& forward)
{
    if (m_System == nullptr)
        return;
    const Vector kitPosition{position.x, position.y, position.z};
    const Vector kitVelocity{velocity.x, velocity.y, velocity.z};
    const Vector kitForward{forward.x, forward.y, forward.z};
    const Vector kitUp{up.x, up.y, up.z};
    m_System->Set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp);
}

ScriptBuffers* AudioManager::GetScriptBuffers()
{
    if (m_ScriptBuffers == nullptr && m_System != nullptr && zrt::IsInitialized())
    {
        unsigned int length = 0;
        int outputChannels = 0;
        int inputChannels = 0;
        m_System->GetDSPBufferSize(&length, nullptr);
        m_System->GetSoftwareFormat(nullptr, &outputChannels, &inputChannels);
        m_ScriptBuffers = std::make_unique<ScriptBuffers>(length, std::max(outputChannels, inputChannels));
    }
    return m_ScriptBuffers.get();
}
