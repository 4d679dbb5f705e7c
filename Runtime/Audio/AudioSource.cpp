// Audio source playback: groups, Play, PlayOneShot, Stop, Pause, the channels' 3D update and
// the life cycle. The properties, the rolloff and the stored form are in
// AudioSourceProperties.cpp.
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/PhysicsModuleInterface.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "base/Math/Quaternion.h"
#include "base/Utilities/CurrentThread.h"
#include "base/Utilities/Log.h"
#include "base/Utilities/StringUtilities.h"

#include <algorithm>
#include <cmath>

using namespace AudioKit;

namespace
{
void AttachCustomFiltersOnAdd(Object* receiver, int32_t, MessageData&)
{
    static_cast<AudioSource*>(receiver)->AttachCustomFilters();
}

// A curve read by distance / MaxDistance: its single key's value, else the curve at that
// point held within its key range.
float EvaluateDistanceCurve(const AnimationCurve& curve, float distance, float maxDistance)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    const auto [first, last] = curve.GetRange();
    float t = distance / maxDistance;
    if (!(t >= first)) // NaN too
        t = first;
    if (t > last)
        t = last;
    return curve.Evaluate(t);
}

Vector KitVector(const Vector3f& v)
{
    return Vector{v.x, v.y, v.z};
}

void* OneShotUserData(AudioSource::OneShot* oneShot)
{
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(oneShot) | 1u);
}
} // namespace

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_Node(this), m_ScheduledNode(this)
{
    m_PanLevelCustomCurve.AddKey(Keyframe<float>(0.0f, 1.0f));
    m_SpreadCustomCurve.AddKey(Keyframe<float>(0.0f, 0.0f));
}

AudioSource::~AudioSource()
{
    // No channel may keep this source (or a one-shot record) as its user data: the kit's
    // mixer reads it for every 3D channel.
    StopChannels(true);
    ReleaseGroups();
    m_Node.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
}

void AudioSource::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &AttachCustomFiltersOnAdd,
                           kOnDidAddComponent.parameterClassId);
}

// ---- Life cycle ---------------------------------------------------------------------------------

void AudioSource::AwakeAfterLoad(int32_t mode)
{
    Zemra::GameObject* go = GetGameObjectPtr();
    const bool active = go != nullptr && go->IsActive();
    if (active)
        SetupGroups();
    ApplyChannelProperties();
    if ((mode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)) !=
            0 &&
        active)
        m_LastPosition = GetWorldPosition();
    Super::AwakeAfterLoad(mode);
}

void AudioSource::AddToManager()
{
    if (m_PlayOnAwake && IsWorldPlaying() && !IsPlaying() && IsActive() && GetEnabled())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
}

void AudioSource::Deactivate(int32_t mode)
{
    if (mode == 1)
        return;
    Super::Deactivate(mode);
    ReleaseGroups();
}

void AudioSource::Cleanup()
{
    Stop(true);
    Zemra::GameObject* go = GetGameObjectPtr();
    ForEachAudioFilter(go, [](AudioFilter& filter) { filter.ReleaseDSP(); });
    if (go != nullptr)
        for (int i = 0; i < go->GetComponentCount(); ++i)
            if (Object* component = go->GetComponentAtIndex(i);
                component != nullptr && component->IsDerivedFromClassID(ClassID(MonoBehaviour)))
                if (AudioCustomFilter* filter =
                        static_cast<MonoBehaviour*>(component)->GetAudioCustomFilter())
                    filter->ReleaseDSP();
    ReleaseGroups();
}

void AudioSource::ReleaseGroups()
{
    for (ChannelGroup** group : {&m_DryGroup, &m_WetGroup})
    {
        if (*group != nullptr)
            (void)CheckAudioKitResult((*group)->Release(),
                                      "AudioSource could not release its channel group: ");
        *group = nullptr;
    }
}

// ---- Groups and filters -------------------------------------------------------------------------

void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    System* system = manager != nullptr ? manager->GetKitSystem() : nullptr;
    if (system == nullptr || manager->GetMasterGroup() == nullptr)
        return;
    for (auto [name, group] : {std::pair{"Dry Group", &m_DryGroup}, std::pair{"Wet Group", &m_WetGroup}})
    {
        ChannelGroup* made = nullptr;
        if (*group == nullptr && CheckAudioKitResult(system->CreateChannelGroup(name, &made),
                                                     "AudioSource could not create a channel group: "))
            *group = made;
    }
    ChannelGroup* target =
        m_BypassListenerEffects
            ? (m_IgnoreListenerVolume ? manager->GetNoFXIgnoreVolumeGroup()
                                      : manager->GetNoFXUseVolumeGroup())
            : (m_IgnoreListenerVolume ? manager->GetFXIgnoreVolumeGroup() : manager->GetFXUseVolumeGroup());
    const char* routeError = "AudioSource could not route its channel groups: ";
    if (m_BypassEffects)
    {
        if (m_DryGroup != nullptr)
            (void)CheckAudioKitResult(target->AddGroup(m_DryGroup), routeError);
    }
    else if (m_WetGroup != nullptr)
    {
        if (m_DryGroup != nullptr)
            (void)CheckAudioKitResult(m_WetGroup->AddGroup(m_DryGroup), routeError);
        (void)CheckAudioKitResult(target->AddGroup(m_WetGroup), routeError);
    }
    ForEachAudioFilter(GetGameObjectPtr(),
                       [this](AudioFilter& filter)
                       {
                           if (DSP* dsp = filter.GetDSP())
                               dsp->SetActive(!m_BypassEffects);
                       });
    ReverbChannelProperties reverb;
    reverb.Room = m_BypassReverbZones ? -10000 : 0;
    m_Channel.SetReverbProperties(&reverb);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel.SetReverbProperties(&reverb);
}

bool AudioSource::CollectFilterDSPs(std::vector<DSP*>& units, bool create)
{
    units = ::CollectFilterDSPs(GetGameObjectPtr(), create);
    return !units.empty();
}

void AudioSource::AttachCustomFilters()
{
    if (m_WetGroup == nullptr)
        return;
    std::vector<DSP*> units;
    (void)CollectFilterDSPs(units, true); // none: nothing to attach
    for (DSP* dsp : units)
    {
        if (dsp == m_PlayedDSP)
            continue;
        (void)CheckAudioKitResult(dsp->Remove(), "AudioSource could not detach a filter: ");
        (void)CheckAudioKitResult(m_WetGroup->AddDSP(dsp), "AudioSource could not attach a filter: ");
    }
}

// ---- Playback -----------------------------------------------------------------------------------

bool AudioSource::IsPausedByManager() const
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->GetPause() && !m_IgnoreListenerPause;
}

AudioManager* AudioSource::ManagerToPlay()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return nullptr;
    if (!GetEnabled() || GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return nullptr;
    }
    return manager;
}

void AudioSource::Play(double delay)
{
    ASSERT_MAIN_THREAD("AudioSource::Play");
    AudioManager* manager = ManagerToPlay();
    if (manager == nullptr)
        return;
    StartMotionWhenSilent();
    SetupGroups();
    AudioClip* clip = GetAudioClip();
    // A clip reading a download makes its sound once it can.
    if (clip != nullptr && !clip->EnsureLoaded())
        return;
    if (m_Channel)
    {
        if (m_DryGroup != nullptr)
            m_Channel.SetChannelGroup(m_DryGroup);
        bool paused = false;
        if (m_Channel.GetPaused(&paused) == kResultOk && paused)
        {
            // A paused source resumes where it was. Play ends the source's own pause (the
            // manager's pause and resume come through here too), and a delayed start still
            // waiting for the manager's update stays silent until it has its start time.
            ApplyChannelProperties();
            const bool managerPaused = IsPausedByManager();
            m_Paused = false;
            m_Channel.SetPaused(managerPaused || (m_ScheduledNode.IsInList() && m_ScheduledDelay != 0.0));
            if (clip != nullptr)
                m_Channel.SetMode(clip->Get3D() ? kMode3D : kMode2D);
            manager->MoveSource(*this, managerPaused);
            return;
        }
        Stop(false);
    }
    if (clip != nullptr)
        m_Channel = clip->CreateChannel(this);
    else if (!PlayFilterDirectly())
        return;
    if (!m_Channel)
        return;
    if (m_DryGroup != nullptr)
        m_Channel.SetChannelGroup(m_DryGroup);
    AttachCustomFilters();
    m_Channel.SetUserData(this);
    ApplyChannelProperties();
    (void)Update3D(m_Channel, nullptr);
    m_Channel.SetPosition(m_StartSample, kTimeUnitPCM);
    manager->ScheduleSource(*this, delay);
    m_Paused = false;
    // A delayed start stays paused until the manager's next update gives the channel its
    // start time, so that it does not sound early.
    const bool paused = IsPausedByManager();
    m_Channel.SetPaused(paused || delay != 0.0);
    manager->MoveSource(*this, paused);
}

bool AudioSource::PlayFilterDirectly()
{
    std::vector<DSP*> units;
    if (!CollectFilterDSPs(units, true))
        return false;
    void* userData = nullptr;
    units[0]->GetUserData(&userData);
    if (userData == nullptr)
    {
        WarningString(
            FormatString("Only custom filters can be played. Please add a custom filter or an audioclip "
                         "to the audiosource (%s).",
                         GetGameObject().GetName()));
        return false;
    }
    AudioManager& manager = GetAudioManager();
    auto* filter = static_cast<AudioCustomFilter*>(userData);
    filter->SetPlayer(this);
    m_PlayedDSP = units[0];
    (void)CheckAudioKitResult(m_PlayedDSP->Remove(), "AudioSource could not detach the filter it plays: ");
    Channel channel;
    if (!CheckAudioKitResult(manager.GetKitSystem()->PlayDSP(kChannelFree, m_PlayedDSP, true, &channel),
                             "AudioSource could not play its filter: "))
    {
        ReleasePlayedDSP();
        return false;
    }
    (void)CheckAudioKitResult(channel.SetMode(kMode3D), "AudioSource could not play its filter in 3D: ");
    m_Channel = channel;
    return true;
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    ASSERT_MAIN_THREAD("AudioSource::PlayOneShot");
    AudioManager* manager = ManagerToPlay();
    if (manager == nullptr)
        return;
    StartMotionWhenSilent();
    SetupGroups();
    if (!clip.EnsureLoaded())
        return;
    auto* oneShot = new OneShot;
    oneShot->channel = clip.CreateChannel(this);
    AttachCustomFilters();
    if (!oneShot->channel)
    {
        delete oneShot;
        return;
    }
    oneShot->channel.SetUserData(OneShotUserData(oneShot));
    oneShot->clip = &clip;
    oneShot->clipInstanceId = clip.GetInstanceID();
    oneShot->volumeScale = volumeScale;
    oneShot->source = this;
    if (m_DryGroup != nullptr)
        oneShot->channel.SetChannelGroup(m_DryGroup);
    const Vector position = KitVector(GetWorldPosition());
    const Vector velocity{};
    oneShot->channel.Set3DAttributes(&position, &velocity);
    m_OneShots.push_back(oneShot);
    ApplyChannelProperties();
    oneShot->channel.SetPaused(IsPausedByManager());
    // One-shots follow the manager's pause through the active list; a source already in a
    // list keeps its place, so a paused main channel is still resumed with the others (and a
    // source without one is never asked to play its clip on resume).
    if (!m_Node.IsInList())
        manager->MoveSource(*this, false);
}

void AudioSource::ReleasePlayedDSP()
{
    if (m_PlayedDSP == nullptr)
        return;
    (void)CheckAudioKitResult(m_PlayedDSP->Remove(), "AudioSource could not stop the filter it plays: ");
    void* userData = nullptr;
    m_PlayedDSP->GetUserData(&userData);
    if (auto* filter = static_cast<AudioCustomFilter*>(userData);
        filter != nullptr && filter->GetPlayer() == this)
        filter->SetPlayer(nullptr);
    m_PlayedDSP = nullptr;
}

void AudioSource::DetachWhenSilent()
{
    if (!m_OneShots.empty())
        return;
    std::vector<DSP*> units;
    (void)CollectFilterDSPs(units, false); // none: nothing to detach
    for (DSP* dsp : units)
        (void)CheckAudioKitResult(dsp->Remove(), "AudioSource could not detach a filter: ");
    m_Node.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
}

void AudioSource::StopChannels(bool stopOneShots)
{
    m_HasScheduledStart = false;
    m_HasScheduledEnd = false;
    m_Channel.Stop();
    m_Channel = Channel();
    if (stopOneShots)
    {
        for (OneShot* oneShot : m_OneShots)
        {
            oneShot->channel.Stop();
            delete oneShot;
        }
        m_OneShots.clear();
    }
    ReleasePlayedDSP();
}

void AudioSource::Stop(bool stopOneShots)
{
    StopChannels(stopOneShots);
    DetachWhenSilent();
}

void AudioSource::ChannelFinished(Channel channel)
{
    if (m_Channel && m_Channel == channel)
        StopChannels(false);
    else
    {
        const auto found =
            std::find_if(m_OneShots.begin(), m_OneShots.end(),
                         [&channel](const OneShot* oneShot) { return oneShot->channel == channel; });
        if (found == m_OneShots.end())
            return;
        (*found)->channel.Stop();
        delete *found;
        m_OneShots.erase(found);
    }
    if (!m_Channel)
        DetachWhenSilent();
}

void AudioSource::Pause()
{
    m_Paused = true;
    m_Channel.SetPaused(true);
}

bool AudioSource::IsPlaying() const
{
    if (!m_Channel)
        return false;
    Channel channel = m_Channel;
    bool playing = false;
    bool paused = false;
    channel.IsPlaying(&playing);
    if (channel.GetPaused(&paused) != kResultOk)
        return false;
    return !m_Paused || (playing && !paused);
}

void AudioSource::SetScheduledEndTime(double time)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetKitSystem() == nullptr || !m_Channel)
        return;
    int rate = 0;
    manager->GetKitSystem()->GetSoftwareFormat(&rate, nullptr, nullptr);
    if (m_Channel.SetDelay(kDelayDSPClockEnd, uint64_t(time * rate) + manager->GetPausedDSPTicks()) ==
        kResultOk)
        m_HasScheduledEnd = true;
}

// ---- The channels' 3D update ---------------------------------------------------------------------

void AudioSource::StartMotionWhenSilent()
{
    // The velocity of a source without a body is its move since the last update of a channel
    // that sounded; a move made while it was silent would otherwise reach the first frames as
    // a Doppler shift (up to ten times the pitch).
    const auto moving = [](Channel channel)
    {
        bool playing = false;
        bool paused = true;
        return channel.IsPlaying(&playing) == kResultOk && playing &&
               channel.GetPaused(&paused) == kResultOk && !paused;
    };
    if (moving(m_Channel))
        return;
    for (const OneShot* oneShot : m_OneShots)
        if (moving(oneShot->channel))
            return;
    m_LastPosition = GetWorldPosition();
}

void AudioSource::Update()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 2)
        UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == 1)
        UpdateChannels();
}

void AudioSource::UpdateChannels()
{
    if (!GetEnabled() || !IsActive())
        return;
    for (size_t i = 0; i < m_OneShots.size();)
    {
        OneShot* oneShot = m_OneShots[i];
        bool playing = false;
        oneShot->channel.IsPlaying(&playing);
        if (playing && Update3D(oneShot->channel, oneShot))
        {
            ++i;
            continue;
        }
        oneShot->channel.Stop();
        delete oneShot;
        m_OneShots.erase(m_OneShots.begin() + ptrdiff_t(i));
    }
    bool paused = false;
    const Result result = m_Channel.GetPaused(&paused);
    if (result == kResultInvalidHandle)
    {
        m_HasScheduledStart = false;
        m_HasScheduledEnd = false;
        m_Channel = Channel();
    }
    else if (result == kResultOk && !paused)
        (void)Update3D(m_Channel, nullptr);
}

Vector3f AudioSource::GetWorldPosition() const
{
    Zemra::GameObject* go = GetGameObjectPtr();
    Zemra::Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

bool AudioSource::Update3D(Channel channel, OneShot*)
{
    bool playing = false;
    if (!channel || channel.IsPlaying(&playing) == kResultInvalidHandle)
        return false;
    Zemra::GameObject* go = GetGameObjectPtr();
    Zemra::Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    const Vector3f position = GetWorldPosition();
    // A body's own velocity where physics runs, so that a teleport makes no Doppler jump;
    // else the move since the last update over the frame's (or fixed step's) time.
    Vector3f velocity;
    IPhysics* physics = GetPhysicsModuleInterface();
    Zemra::Component* body =
        physics != nullptr && go != nullptr ? go->QueryComponentDerivedFrom(ClassID(Rigidbody)) : nullptr;
    if (body != nullptr)
        // A body's class derives from Component alone: the component is the body at the same address.
        velocity = physics->GetRigidbodyVelocity(reinterpret_cast<const Zemra::Rigidbody&>(*body));
    else
    {
        const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
        velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    }
    Vector3f orientation =
        transform != nullptr ? QuaternionToEuler(transform->GetRotation()) : Vector3f(0.0f, 0.0f, 0.0f);
    const float orientationLength = Magnitude(orientation);
    orientation = orientationLength > 1e-5f ? orientation / orientationLength : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector kitOrientation = KitVector(orientation);
    const Vector kitPosition = KitVector(position);
    const Vector kitVelocity = KitVector(velocity);
    channel.Set3DConeOrientation(&kitOrientation);
    channel.Set3DAttributes(&kitPosition, &kitVelocity);
    const AudioManager* manager = GetAudioManagerPtr();
    if (const AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr)
    {
        const float distance = Magnitude(position - listener->GetLastPosition());
        channel.Set3DPanLevel(EvaluateDistanceCurve(m_PanLevelCustomCurve, distance, m_MaxDistance));
        if (m_AudioClip.GetInstanceID() != 0)
            channel.Set3DSpread(EvaluateDistanceCurve(m_SpreadCustomCurve, distance, m_MaxDistance) * 360.0f);
        auto* lowPass = go != nullptr ? static_cast<AudioLowPassFilter*>(
                                            go->QueryComponentByExactClassId(ClassID(AudioLowPassFilter)))
                                      : nullptr;
        if (lowPass != nullptr && lowPass->m_LowpassLevelCustomCurve.GetKeyCount() > 1)
            lowPass->SetCutoffFrequency(22000.0f -
                                        21990.0f * EvaluateDistanceCurve(lowPass->m_LowpassLevelCustomCurve,
                                                                         distance, m_MaxDistance));
    }
    m_LastPosition = position;
    return true;
}

AudioSource* AudioSource::FromChannel(Channel channel)
{
    void* userData = nullptr;
    if (channel.GetUserData(&userData) != kResultOk || userData == nullptr)
        return nullptr;
    const uintptr_t bits = reinterpret_cast<uintptr_t>(userData);
    if ((bits & 1u) != 0)
        return reinterpret_cast<OneShot*>(bits & ~uintptr_t(1))->source;
    return static_cast<AudioSource*>(userData);
}
