#pragma once
// The component that plays audio clips at the position of its game object (class 82): Play
// (now, after a delay or at an audio time), PlayOneShot (independent channels that end by
// themselves), Stop, Pause, the playing test, the 3D update of its channels each frame (or
// fixed step, with a Rigidbody), its settable properties (applied to every live channel),
// the distance attenuation the kit asks for each 3D channel, and its stored form (v3).
//
// Each source owns a "Dry Group" and a "Wet Group" of kit channel groups: its channels play
// in the dry group; unless BypassEffects is set the dry group hangs under the wet group,
// which carries the units of the filters on the game object (built-in and script filters),
// and the wet group hangs under one of the manager's route groups.
//
// Main thread, except the rolloff computation, which the kit's mixer calls for each 3D
// channel and which reads the mode, the distances, the rolloff curve and the manager's
// rolloff scale without a lock.

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "base/Math/AnimationCurve.h"
#include "base/Math/Vector3.h"
#include "platform/audio-kit/AudioKit.h"

#include <cstdint>
#include <vector>

class AudioClip;
class AudioManager;

class AudioSource : public AudioBehaviour
{
    ZEMRA_DECLARE_OBJECT(AudioSource, AudioSource, AudioBehaviour, false)
    ZEMRA_DECLARE_SERIALIZE()
public:
    enum RolloffMode : int32_t
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    // A one-shot channel and what it plays; its channel's user data is this record's address
    // with the lowest bit set.
    struct OneShot
    {
        AudioKit::Channel channel;
        AudioClip* clip = nullptr;
        int32_t clipInstanceId = 0; // the clip may be destroyed while the record remains
        float volumeScale = 1.0f;
        AudioSource* source = nullptr;
    };

    AudioSource(MemoryLabel label, ObjectCreationMode mode);
    ~AudioSource() override;

    // Class start-up: the "OnDidAddComponent" handler (script filters join the wet group).
    static void InitializeClass();

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int32_t mode) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // ---- Playback
    // 0 starts now, a negative delay that many seconds from now, a positive one at that
    // absolute audio time. A paused source resumes its channel; a playing one restarts.
    void Play(double delay = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale = 1.0f);
    void Stop(bool stopOneShots);
    // A clip plays one of its stream instances again whose channel was this source's main
    // channel or a one-shot's: that channel is stopped and forgotten (a main channel as Stop
    // does), and with nothing left playing the source leaves the manager's lists.
    void ChannelFinished(AudioKit::Channel channel);
    void Pause();
    [[nodiscard]] bool IsPlaying() const;
    // Ends at this absolute audio time in seconds (not counting time spent paused).
    void SetScheduledEndTime(double time);

    // ---- Properties (applied to the main and every one-shot channel at once)
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return m_Priority; }
    void SetDopplerLevel(float level);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetPan2D(float pan);
    float GetPan2D() const { return m_Pan2D; }
    void SetLoop(bool loop);
    [[nodiscard]] bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    [[nodiscard]] bool GetMute() const { return m_Mute; }
    void SetRolloffMode(int32_t mode) { m_RolloffMode = mode; }
    int32_t GetRolloffMode() const { return m_RolloffMode; }
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    [[nodiscard]] bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    // [0, 1]: the pan-level curve becomes this single key.
    void SetPanLevel(float level);
    // Degrees, [0, 360]: the spread curve becomes one key of spread / 360.
    void SetSpread(float degrees);
    void SetBypassEffects(bool bypass) { m_BypassEffects = bypass; }
    void SetBypassListenerEffects(bool bypass) { m_BypassListenerEffects = bypass; }
    void SetBypassReverbZones(bool bypass) { m_BypassReverbZones = bypass; }
    void SetIgnoreListenerVolume(bool ignore) { m_IgnoreListenerVolume = ignore; }
    // The same clip changes nothing; another one stops the source and its one-shots.
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    AnimationCurve& GetRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }

    // ---- Channels and groups
    void SetupGroups();
    // Moves the units of the game object's filters (except a directly played one) into the
    // wet group.
    void AttachCustomFilters();
    // The units of the game object's built-in and script filters, in component order (created
    // when asked); true when there is one.
    [[nodiscard]] bool CollectFilterDSPs(std::vector<AudioKit::DSP*>& units, bool create);
    // The audio system shuts down: channels stopped, filter units and groups released.
    void Cleanup();
    void ReleaseGroups();
    void ApplyChannelProperties();
    [[nodiscard]] bool Update3D(AudioKit::Channel channel, OneShot* oneShot);

    AudioKit::Channel GetMainChannel() const { return m_Channel; }
    size_t GetOneShotCount() const { return m_OneShots.size(); }
    const OneShot& GetOneShot(size_t index) const { return *m_OneShots[index]; }
    [[nodiscard]] bool HasScheduledStart() const { return m_HasScheduledStart; }
    [[nodiscard]] bool HasScheduledEnd() const { return m_HasScheduledEnd; }
    void SetScheduledStartFlag(bool value) { m_HasScheduledStart = value; }
    [[nodiscard]] bool IsPausedBySource() const { return m_Paused; }
    [[nodiscard]] bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }
    // The filter unit played directly (a source without clip on a script filter's object).
    AudioKit::DSP* GetPlayedDSP() const { return m_PlayedDSP; }

    // The source of a channel from its user data (a one-shot's record tagged with bit 0).
    static AudioSource* FromChannel(AudioKit::Channel channel);
    // The attenuation for a 3D channel at this distance from the listener, [0, 1].
    float GetRolloffGain(float distance, float rolloffScale) const;

    // The manager's list nodes (the active or paused list; the scheduled list with its delay).
    Zemra::ListNode& GetManagerNode() { return m_Node; }
    Zemra::ListNode& GetScheduledNode() { return m_ScheduledNode; }
    double GetScheduledDelay() const { return m_ScheduledDelay; }
    void SetScheduledDelay(double delay) { m_ScheduledDelay = delay; }

private:
    void UpdateChannels();
    // The main channel (and the one-shots) stopped and forgotten, the played unit released.
    void StopChannels(bool stopOneShots);
    // Stops the played unit (a directly played script filter) and forgets it.
    void ReleasePlayedDSP();
    // With no one-shot left: the filter units leave the chains, the source leaves the lists.
    void DetachWhenSilent();
    [[nodiscard]] bool IsPausedByManager() const;
    // The manager to play with; null when audio is off (disabled, or no manager) or, with the
    // warning "Can not play a disabled audio source", when the source or its game object is.
    AudioManager* ManagerToPlay();
    // Without a clip: plays the first filter unit of the game object when it is a script
    // filter's (warns when it is a built-in one). False when nothing plays.
    [[nodiscard]] bool PlayFilterDirectly();
    Vector3f GetWorldPosition() const;
    // Before a play: a source none of whose channels was moving on in the mix (stopped,
    // ended, paused) starts its motion from where it is now, not from where it last sounded.
    void StartMotionWhenSilent();
    // Calls apply(channel, one-shot record or null) for the main channel and each one-shot.
    template <class Apply> void ApplyToChannels(Apply apply);
    void ApplyVolume();
    void ApplyPitch();
    void ApplyDistances();
    void ApplyLoop(bool loop);

    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    float m_ConeInsideAngle = 360.0f;
    float m_ConeOutsideAngle = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    int32_t m_RolloffMode = kRolloffLogarithmic;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    bool m_IgnoreListenerPause = false;
    std::vector<OneShot*> m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    Zemra::ListNode m_Node;
    AudioKit::Channel m_Channel;
    Zemra::ListNode m_ScheduledNode;
    double m_ScheduledDelay = 0.0;
    AudioKit::ChannelGroup* m_DryGroup = nullptr;
    AudioKit::ChannelGroup* m_WetGroup = nullptr;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    bool m_HasScheduledStart = false;
    bool m_HasScheduledEnd = false;
    int32_t m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    uint32_t m_StartSample = 0;
    bool m_Paused = true;
    AudioKit::DSP* m_PlayedDSP = nullptr;
};
