#pragma once
// The audio manager (class 11, game-manager slot 3): owns the audio kit's system, builds the
// fixed tree of route groups every sound passes, keeps the lists of live sources, listeners
// and reverb zones, steps them every frame and every fixed step, pauses and resumes them
// with the player, and tears the kit down (and builds it again when the speaker mode
// changes). Without a kit system (initialisation failed) every operation that needs one
// does nothing. Main thread only, except the kit's callbacks (AudioSource.h, rolloff).
//
// Route groups under the kit's master group: "FX_IgnoreVol" holding "FX_UseVol", and
// "NoFX_IgnoreVol" holding "NoFX_UseVol". "FX_" groups pass the listener's filters, "NoFX_"
// groups bypass them; "UseVol" groups carry the listener volume (m_Volume). Each source hangs
// its own dry and wet groups under one of the four.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "base/Math/Vector3.h"
#include "base/Threads/Mutex.h"
#include "base/Utilities/Expected.h"
#include "platform/audio-kit/AudioKit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Zemra
{
class GameObject;
}
class AudioListener;
class AudioReverbZone;
class AudioSource;
class ScriptBuffers;
class WWW;

class AudioManager : public GlobalGameManager
{
    ZEMRA_DECLARE_OBJECT(AudioManager, AudioManager, GlobalGameManager, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    AudioManager(MemoryLabel label, ObjectCreationMode mode);
    // Closes and releases the kit system; every list ends empty.
    ~AudioManager() override;

    // Makes the kit system when there is none, rebuilds it when the requested speaker mode
    // changed, then applies the volume and the 3D settings.
    void AwakeAfterLoad(int32_t mode) override;

    // Creates (when missing) and initialises the kit system and the route groups. A failing
    // step answers its message followed by the kit's text, for the caller to log.
    Status InitAudioSystem();
    // Every source, listener filter, reverb zone, route group and clip gives up its kit
    // objects, then the kit system is closed (not released).
    void CloseAudioSystem();
    // Closes, initialises again and attaches every live audio object anew.
    void ReloadAudioSystem();

    // Pauses or resumes every sound; a scheduled start or end stays at the same audio time
    // (moved later by the time spent paused). Nothing when the state does not change.
    void SetPause(bool pause);
    [[nodiscard]] bool GetPause() const { return m_IsPaused; }
    // The frame pass: scheduled plays, listeners, sources, reverb zones, the kit's update.
    void Update();
    // The fixed-step pass: listeners, then sources.
    void FixedUpdate();

    // The listener added last is the active one.
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* GetActiveListener() const;
    void AddReverbZone(AudioReverbZone& zone);
    void RemoveReverbZone(AudioReverbZone& zone);
    // A play request waiting for the next update: 0 now, negative seconds from now,
    // positive an absolute audio time in seconds (not counting time spent paused).
    void ScheduleSource(AudioSource& source, double delay);
    // To the end of the paused (true) or the active list.
    void MoveSource(AudioSource& source, bool paused);
    void RemoveSource(AudioSource& source);
    // 1 (fixed step) when the game object or an ancestor has a Rigidbody, else 2 (frame).
    static int32_t GetVelocityUpdateMode(Zemra::GameObject& gameObject);

    // A kit sound, or null with the kit's text kept as the last kit error (nothing logged).
    // The name is a UTF-8 path unless the mode opens memory or user data. A stream's MPEG
    // type becomes the device decoder's type; a sound the kit calls an unsupported format is
    // tried once more as MPEG.
    AudioKit::Sound* CreateSound(const char* nameOrData, AudioKit::CreateSoundInfo& info, uint32_t mode,
                                 bool useHardware);
    // A kit sound reading the download's bytes through the kit's user-file callbacks
    // (DownloadSoundFile.h): a stream, or else a compressed or decoded sample; null with the
    // kit's text kept as the last kit error. The download must outlive the sound.
    AudioKit::Sound* CreateStreamSound(WWW& download, bool is3D, int32_t type, int32_t format,
                                       int32_t frequency, int32_t channels, bool stream, bool compressed);
    // The sound on a free channel, paused when asked or while the manager is paused; a null
    // handle (the kit's text kept as the last kit error) on failure.
    AudioKit::Channel PlaySound(AudioKit::Sound* sound, bool paused);
    void UpdateListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                                  const Vector3f& forward);

    AudioKit::System* GetKitSystem() const { return m_System; }
    AudioKit::ChannelGroup* GetMasterGroup() const { return m_MasterGroup; }
    AudioKit::ChannelGroup* GetFXIgnoreVolumeGroup() const { return m_FXIgnoreVolume; }
    AudioKit::ChannelGroup* GetFXUseVolumeGroup() const { return m_FXUseVolume; }
    AudioKit::ChannelGroup* GetNoFXIgnoreVolumeGroup() const { return m_NoFXIgnoreVolume; }
    AudioKit::ChannelGroup* GetNoFXUseVolumeGroup() const { return m_NoFXUseVolume; }
    // The sample array of the script filters, made on first use (the main thread, with the
    // first filter unit); null without a kit system or a script runtime.
    ScriptBuffers* GetScriptBuffers();
    // The mixer's read: the array made before, or null.
    ScriptBuffers* GetExistingScriptBuffers() const { return m_ScriptBuffers.get(); }

    // Applied at the next awake.
    void SetVolume(float volume) { m_Volume = volume; }
    float GetVolume() const { return m_Volume; }
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }
    float GetRolloffScale() const { return m_RolloffScale; }
    void SetSpeakerMode(int32_t mode) { m_DefaultSpeakerMode = mode; }
    int32_t GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    void SetDSPBufferSize(int32_t frames) { m_DSPBufferSize = frames; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    [[nodiscard]] bool IsAudioDisabled() const { return m_DisableAudio; }
    // Mixer-clock ticks spent paused since the start.
    uint64_t GetPausedDSPTicks() const { return m_PausedDSPTicks; }
    // The kit's text for the last failed kit call made through the manager. Any thread: a
    // clip read on the loading thread makes its sound there.
    std::string GetLastKitErrorText() const;
    void NoteKitError(AudioKit::Result result);

    // The output a new kit system is made with (the player's choice: the device, or a WAV
    // file), and the file of the WAV writer. Set before the manager wakes; it holds for the
    // run it is given to, and the next run starts with the kit's default again. `fileCut` is
    // called (on the main thread) each time the WAV file is found to hold less than the mix: it
    // could not be opened, could take no more, or its close failed.
    static void SetOutput(AudioKit::OutputType output, const std::string& wavPath,
                          std::function<void()> fileCut = {});

private:
    Status SetUpDriverAndSpeakers();
    void ProcessScheduledSources();
    // A failure "<message><kit text>" (the kit's error kept) unless the result is ok.
    Status CheckInit(AudioKit::Result result, const char* message);

    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    bool m_IsPaused = false;
    Zemra::ListNode m_Sources;
    Zemra::ListNode m_PausedSources;
    Zemra::ListNode m_Listeners;
    Zemra::ListNode m_ScheduledSources;
    float m_SpeedOfSound = 347.0f;
    float m_DopplerFactor = 1.0f;
    Zemra::ListNode m_ReverbZones;
    AudioKit::System* m_System = nullptr;
    AudioKit::ChannelGroup* m_MasterGroup = nullptr;
    AudioKit::ChannelGroup* m_FXIgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_FXUseVolume = nullptr;
    AudioKit::ChannelGroup* m_NoFXIgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_NoFXUseVolume = nullptr;
    int32_t m_DefaultSpeakerMode = AudioKit::kSpeakerModeStereo;
    int32_t m_ActiveSpeakerMode = AudioKit::kSpeakerModeStereo;
    int32_t m_DSPBufferSize = 0;
    mutable Mutex m_LastKitErrorMutex;
    std::string m_LastKitErrorText GUARDED_BY(m_LastKitErrorMutex);
    std::unique_ptr<ScriptBuffers> m_ScriptBuffers;
    uint64_t m_PausedDSPTicks = 0;
    uint64_t m_PauseStartTicks = 0;
    bool m_DisableAudio = false;
};

// The manager in slot 3; GetAudioManager requires one.
AudioManager* GetAudioManagerPtr();
inline AudioManager& GetAudioManager()
{
    return *GetAudioManagerPtr();
}

// "<message><kit text>" logged as an error when the result is a failure; true on success.
[[nodiscard]] bool CheckAudioKitResult(AudioKit::Result result, const char* message);
