#include "Runtime/Audio/AudioCustomFilter.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioState.h"
#include "Runtime/GameCode/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "base/Utilities/CurrentThread.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace AudioKit;

namespace
{
// Every live bridge of the running area (main thread); none outside a run.
std::vector<AudioCustomFilter*>* LiveFilters()
{
    AudioState* area = GetAudioState();
    return area != nullptr ? &area->liveFilters : nullptr;
}
} // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour& behaviour) : m_Behaviour(&behaviour)
{
    if (std::vector<AudioCustomFilter*>* filters = LiveFilters())
        filters->push_back(this);
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    ReleaseDSP();
    if (std::vector<AudioCustomFilter*>* filters = LiveFilters())
        filters->erase(std::remove(filters->begin(), filters->end(), this), filters->end());
}

DSP* AudioCustomFilter::GetDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioCustomFilter::CreateDSP()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_DSP != nullptr || manager == nullptr || manager->GetKitSystem() == nullptr)
        return;
    // The sample array is made here, on the main thread, before the mixer can ask for it.
    manager->GetScriptBuffers();
    DSPDescription description{};
    description.read = &ReadCallback;
    description.userdata = this;
    DSP* dsp = nullptr;
    if (!CheckAudioKitResult(manager->GetKitSystem()->CreateDSP(&description, &dsp),
                             "Could not create the script filter's DSP unit: "))
        return;
    // Bypassed while the behaviour is disabled; its enabling and disabling switch it after.
    dsp->SetBypass(!m_Behaviour->GetEnabled());
    m_DSP = dsp;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    if (AudioSource* player = m_Player)
        player->Stop(true);
    (void)CheckAudioKitResult(m_DSP->Release(), "Could not release the script filter's DSP unit: ");
    m_DSP = nullptr;
}

void AudioCustomFilter::ReleaseAllDSPs()
{
    const std::vector<AudioCustomFilter*>* filters = LiveFilters();
    if (filters == nullptr)
        return;
    for (AudioCustomFilter* filter : std::vector<AudioCustomFilter*>(*filters))
        filter->ReleaseDSP();
}

void AudioCustomFilter::DestroyAll()
{
    std::vector<AudioCustomFilter*>* filters = LiveFilters();
    while (filters != nullptr && !filters->empty())
    {
        AudioCustomFilter* filter = filters->back();
        filter->GetBehaviour().SetAudioCustomFilter(nullptr);
        delete filter;
    }
}

Result AudioCustomFilter::ReadCallback(DSP* dsp, float* in, float* out, unsigned int frames, int inChannels,
                                       int outChannels)
{
    void* userData = nullptr;
    dsp->GetUserData(&userData);
    if (inChannels != outChannels)
        return kResultOk;
    if (auto* filter = static_cast<AudioCustomFilter*>(userData))
        filter->Filter(in, out, frames, outChannels);
    return kResultOk;
}

void AudioCustomFilter::Filter(const float* in, float* out, unsigned int frames, int channels)
{
    // A disabled behaviour, a script that throws or a call that cannot be made leaves the
    // output as the kit gave it (the kit's mixer clears it: the block is silent).
    MonoBehaviour& behaviour = *m_Behaviour;
    if (!behaviour.GetEnabled())
        return;
    const AudioManager* manager = GetAudioManagerPtr();
    ScriptBuffers* buffers = manager != nullptr ? manager->GetExistingScriptBuffers() : nullptr;
    zrt::Object* instance = behaviour.GetInstance();
    const ScriptingMethodPtr method = behaviour.GetMethod(kOnAudioFilterReadSlot);
    if (buffers == nullptr || instance == nullptr || method == kScriptingMethodNone)
        return;
    const bool attach = !CurrentThread::IsMainThread();
    if (!attach || AttachCurrentThreadToScripting() != nullptr)
    {
        const size_t count = size_t(frames) * size_t(channels);
        zrt::Array<float>* samples = buffers->GetFilterArray(int32_t(count));
        std::memcpy(samples->begin(), in, count * sizeof(float));
        ScriptingInvocation invocation(method);
        invocation.object = instance;
        invocation.logInstanceID = behaviour.GetInstanceID();
        invocation.Arguments().AddArray(samples);
        invocation.Arguments().AddInt(channels);
        zrt::Object* exception = nullptr;
        invocation.InvokeWithExceptionOut(&exception);
        if (exception == nullptr)
            std::memcpy(out, samples->begin(), count * sizeof(float));
        if (attach)
            (void)DetachCurrentThreadFromScripting();
    }
}

AudioCustomFilter* GetOrCreateAudioCustomFilter(MonoBehaviour& behaviour)
{
    if (AudioCustomFilter* filter = behaviour.GetAudioCustomFilter())
        return filter;
    if (behaviour.IsDestroying() || behaviour.GetMethod(kOnAudioFilterReadSlot) == kScriptingMethodNone ||
        behaviour.GetGameObjectPtr() == nullptr || !behaviour.GetGameObject().IsActive())
        return nullptr;
    auto* filter = new AudioCustomFilter(behaviour);
    behaviour.SetAudioCustomFilter(filter);
    return filter;
}

DSP* GetAudioCustomFilterDSP(MonoBehaviour& behaviour, bool create)
{
    if (create)
    {
        AudioCustomFilter* filter = GetOrCreateAudioCustomFilter(behaviour);
        return filter != nullptr ? filter->GetDSP() : nullptr;
    }
    AudioCustomFilter* filter = behaviour.GetAudioCustomFilter();
    return filter != nullptr ? filter->GetDSPIfExists() : nullptr;
}

// ---- ScriptBuffers --------------------------------------------------------------------------------

ScriptBuffers::ScriptBuffers(uint32_t bufferLength, int32_t channels)
    : m_FilterBlock(zrt::Array<float>::New(int32_t(bufferLength) * channels))
{
    m_FilterArray = m_FilterBlock.Get();
}

zrt::Array<float>* ScriptBuffers::GetFilterArray(int32_t count)
{
    if (m_FilterArray != nullptr && int32_t(m_FilterArray->Length()) == count)
        return m_FilterArray;
    return zrt::Array<float>::New(count);
}
