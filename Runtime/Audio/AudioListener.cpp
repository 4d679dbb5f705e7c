#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GameCode/Transform.h"

namespace
{
void ApplyListenerFiltersOnAdd(Object* receiver, int32_t, MessageData&)
{
    auto* listener = static_cast<AudioListener*>(receiver);
    // A disabled listener keeps its game object's filters out of the effect path.
    if (listener->IsAddedToManager())
        listener->ApplyFilters();
}

// The unit's world direction, or the zero vector when it is too short to point anywhere.
Vector3f WorldDirection(const Zemra::Transform& transform, const Vector3f& local)
{
    const Vector3f direction = transform.TransformDirection(local);
    const float length = Magnitude(direction);
    return length > 1e-5f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

AudioListener::AudioListener(MemoryLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_Node(this)
{
}

AudioListener::~AudioListener()
{
    m_Node.RemoveFromList();
}

void AudioListener::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &ApplyListenerFiltersOnAdd,
                           kOnDidAddComponent.parameterClassId);
}

void AudioListener::AddToManager()
{
    if (Zemra::Transform* transform = GetGameObject().QueryTransform())
        m_LastPosition = transform->GetPosition();
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->AddListener(*this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
    RemoveFilters();
}

void AudioListener::UpdateWhenMode(int32_t mode)
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        m_VelocityUpdateMode = AudioManager::GetVelocityUpdateMode(GetGameObject());
    if (m_VelocityUpdateMode == mode)
        UpdateAttributes();
}

void AudioListener::Update()
{
    UpdateWhenMode(2);
}

void AudioListener::FixedUpdate()
{
    UpdateWhenMode(1);
}

void AudioListener::UpdateAttributes()
{
    Zemra::GameObject* go = GetGameObjectPtr();
    Zemra::Transform* transform = go != nullptr ? go->QueryTransform() : nullptr;
    AudioManager* manager = GetAudioManagerPtr();
    if (transform == nullptr || manager == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const Zemra::TimeManager* time = Zemra::GetTimeManagerPtr();
    const Vector3f velocity =
        (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    manager->UpdateListenerAttributes(position, velocity,
                                      WorldDirection(*transform, Vector3f(0.0f, 1.0f, 0.0f)),
                                      WorldDirection(*transform, Vector3f(0.0f, 0.0f, 1.0f)));
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::ChannelGroup* effects = manager != nullptr ? manager->GetFXIgnoreVolumeGroup() : nullptr;
    if (effects == nullptr)
        return;
    for (AudioKit::DSP* dsp : CollectFilterDSPs(GetGameObjectPtr(), true))
    {
        (void)CheckAudioKitResult(dsp->Remove(), "AudioListener could not detach a filter: ");
        (void)CheckAudioKitResult(effects->AddDSP(dsp), "AudioListener could not attach a filter: ");
    }
}

void AudioListener::RemoveFilters()
{
    for (AudioKit::DSP* dsp : CollectFilterDSPs(GetGameObjectPtr(), false))
        (void)CheckAudioKitResult(dsp->Remove(), "AudioListener could not detach a filter: ");
}

void AudioListener::ReleaseFilters()
{
    ForEachAudioFilter(GetGameObjectPtr(), [](AudioFilter& filter) { filter.ReleaseDSP(); });
}
