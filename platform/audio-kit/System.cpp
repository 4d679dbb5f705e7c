// The system object: set-up, objects, channels' allocation and the main-thread update.
#include "platform/audio-kit/KitInternal.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/Settings.h"
#include "base/Utilities/UTF8.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace AudioKit
{

using SystemGuard = Mutex::AutoLock;

namespace
{
constexpr int kMaxChannelLimit = 4093;
// The default ceiling of a sound decoded whole: about six minutes of stereo at 44.1 kHz
// in 32-bit float samples. Longer sounds are streamed or kept compressed.
constexpr int64_t kDefaultMostDecodedSampleBytes = int64_t(128) << 20;

uint64_t MostDecodedSampleBytesSetting()
{
    return uint64_t(Settings::GetIntInRange("audio.max_decoded_sample_bytes", kDefaultMostDecodedSampleBytes,
                                            1, INT64_MAX));
}
constexpr uint32_t kChannelModeBits =
    kModeLoopOff | kModeLoopNormal | kMode2D | kMode3D | kMode3DCustomRolloff;

uint32_t MergeModeBits(uint32_t current, uint32_t requested)
{
    if (requested & (kModeLoopOff | kModeLoopNormal))
        current = (current & ~(kModeLoopOff | kModeLoopNormal)) |
                  ((requested & kModeLoopNormal) ? kModeLoopNormal : kModeLoopOff);
    if (requested & (kMode2D | kMode3D))
        current = (current & ~(kMode2D | kMode3D)) | ((requested & kMode3D) ? kMode3D : kMode2D);
    if (requested & kMode3DCustomRolloff)
        current |= kMode3DCustomRolloff;
    return current;
}
} // namespace

uint32_t MergeChannelMode(uint32_t current, uint32_t requested)
{
    return MergeModeBits(current, requested);
}

Result System_Create(System** system)
{
    if (system == nullptr)
        return kResultInvalidParam;
    SystemImpl* s = KitNew<SystemImpl>(kMemoryTypeObject);
    if (s == nullptr)
        return kResultMemory;
    NoteSystemCreated();
    *system = s;
    return kResultOk;
}

SystemImpl::SystemImpl() : mostDecodedSampleBytes(MostDecodedSampleBytesSetting()) {}

SystemImpl::~SystemImpl() = default;

int SystemImpl::OutputChannels() const
{
    return SpeakerModeChannels(speakerMode);
}

Result System::Release()
{
    SystemImpl* s = Impl(this);
    const Result closed = s->Close();
    s->CloseSDLSubsystem();
    KitDelete(s, kMemoryTypeObject);
    NoteSystemReleased();
    return closed;
}

Result System::Close()
{
    SystemImpl* s = Impl(this);
    {
        SystemGuard guard(s->lock);
        if (!s->initialized)
            return kResultOk;
        // From here the mixer renders silence; the output is closed without the lock
        // so a device callback waiting for it can finish. Until the objects are gone no
        // set-up may begin (it would build on what the last step frees).
        s->initialized = false;
        s->closing = true;
    }
    const bool whole = s->CloseOutput();
    s->streams.Stop();
    SystemGuard guard(s->lock);
    s->CloseImpl();
    s->closing = false;
    return whole ? kResultOk : kResultOutputDriverCall;
}

void SystemImpl::CloseImpl()
{
    for (int i = 0; i < maxChannels; ++i)
    {
        Voice& v = voices[i];
        HeldFor(this, &v);
        if (v.inUse)
            FreeVoice(i);
    }
    for (int i = 0; i < maxChannels; ++i)
        voices[i].~Voice();
    KitFree(voices, kMemoryTypeObject);
    voices = nullptr;
    maxChannels = 0;
    while (!reverbs.empty())
    {
        KitDelete(reverbs.back(), kMemoryTypeObject);
        reverbs.pop_back();
    }
    while (!dsps.empty())
        ReleaseDSP(dsps.back());
    while (!sounds.empty())
        ReleaseSound(sounds.back());
    for (GroupImpl* g : groups)
    {
        HeldFor(this, g);
        if (g->head != nullptr)
            KitDelete(g->head, kMemoryTypeObject);
        KitDelete(g, kMemoryTypeObject);
    }
    groups.clear();
    master = nullptr;
    KitDelete(zoneReverb, kMemoryTypeReverb);
    zoneReverb = nullptr;
    zoneReverbLive = false;
    fetch.Reset();
    convert.Reset();
    scratch.Reset();
    reverbSend.Reset();
    reverbOut.Reset();
    clock.store(0);
    lastDriverCount = -1;
}

Result System::SetOutput(OutputType type)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (s->initialized)
        return kResultInitialized;
    if (type != kOutputAutoDetect && type != kOutputNoSound && type != kOutputWavWriter &&
        type != kOutputManual && type != kOutputSDL)
        return kResultInvalidParam;
    s->output = type;
    s->driver = 0;
    return kResultOk;
}

Result System::GetOutput(OutputType* type)
{
    SystemImpl* s = Impl(this);
    return GetLocked(s, &SystemImpl::output, type);
}

Result System::GetNumDrivers(int* count)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (count == nullptr)
        return kResultInvalidParam;
    *count = s->QueryDriverCount();
    return kResultOk;
}

Result System::GetDriver(int* driver)
{
    SystemImpl* s = Impl(this);
    return GetLocked(s, &SystemImpl::driver, driver);
}

Result System::SetSpeakerMode(SpeakerMode mode)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (s->initialized)
        return kResultInitialized;
    if (mode < kSpeakerModeRaw || mode >= kSpeakerModeMax)
        return kResultInvalidSpeaker;
    s->speakerMode = mode;
    return kResultOk;
}

Result System::GetSpeakerMode(SpeakerMode* mode)
{
    SystemImpl* s = Impl(this);
    return GetLocked(s, &SystemImpl::speakerMode, mode);
}

Result System::SetSoftwareFormat(int sampleRate)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (s->initialized)
        return kResultInitialized;
    if (sampleRate < 8000 || sampleRate > 192000)
        return kResultInvalidParam;
    s->sampleRate = sampleRate;
    return kResultOk;
}

Result System::GetSoftwareFormat(int* sampleRate, int* outputChannels, int* maxInputChannels)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (sampleRate != nullptr)
        *sampleRate = s->sampleRate;
    if (outputChannels != nullptr)
        *outputChannels = s->OutputChannels();
    // Sounds with more channels are folded to stereo before they are mixed, so every DSP
    // unit and mix buffer sees at most the mix's channel count.
    if (maxInputChannels != nullptr)
        *maxInputChannels = kMixChannels;
    return kResultOk;
}

Result System::SetDSPBufferSize(unsigned int length, int count)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (s->initialized)
        return kResultInitialized;
    if (length < 64 || length > 16384 || count < 2 || count > 16)
        return kResultInvalidParam;
    s->bufferLength = length;
    s->bufferCount = count;
    return kResultOk;
}

Result System::GetDSPBufferSize(unsigned int* length, int* count)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (length != nullptr)
        *length = s->bufferLength;
    if (count != nullptr)
        *count = s->bufferCount;
    return kResultOk;
}

Result System::SetStreamBufferSize(unsigned int size, TimeUnit unit)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if ((unit != kTimeUnitRawBytes && unit != kTimeUnitPCMBytes) || size < 256 || size > (64u << 20))
        return kResultInvalidParam;
    s->streamBufferBytes = size;
    return kResultOk;
}

Result System::SetOutputFile(const char* path)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (s->initialized)
        return kResultInitialized;
    if (path == nullptr || *path == 0)
        return kResultInvalidParam;
    s->outputFile = path;
    return kResultOk;
}

namespace
{
// The set-up under the system lock; the output device starts playing after it (System::Init).
Result InitLocked(SystemImpl* s, int maxChannels)
{
    SystemGuard guard(s->lock);
    if (s->initialized || s->closing)
        return kResultInitialized;
    if (maxChannels < 1 || maxChannels > kMaxChannelLimit)
        return kResultInvalidParam;
    s->voices = static_cast<Voice*>(KitAlloc(sizeof(Voice) * size_t(maxChannels), kMemoryTypeObject));
    if (s->voices == nullptr)
        return kResultMemory;
    for (int i = 0; i < maxChannels; ++i)
        new (&s->voices[i]) Voice(s);
    s->maxChannels = maxChannels;
    size_t block = size_t(s->bufferLength) * kMixChannels;
    size_t window = size_t(kMaxResampleStep) * s->bufferLength + 32;
    bool ok = s->fetch.Allocate(window * kMixChannels) && s->convert.Allocate(window * kMaxInputChannels) &&
              s->scratch.Allocate(block * 2) && s->reverbSend.Allocate(block) &&
              s->reverbOut.Allocate(block * 2);
    s->zoneReverb = ok ? KitNew<ReverbEngine>(kMemoryTypeReverb) : nullptr;
    ok = ok && s->zoneReverb != nullptr &&
         s->zoneReverb->Init(s->sampleRate).HasValue(); // the result says memory
    GroupImpl* master = nullptr;
    Result r = ok ? s->CreateGroupImpl("Master", &master) : kResultMemory;
    if (r == kResultOk)
    {
        HeldFor(s, master);
        master->isMaster = true;
        s->master = master;
        s->clock.store(0);
        s->initialized = true;
        // The streams' thread first: it takes no system lock, so a failed output can stop it
        // here, while a mixer thread already running would wait for this lock.
        const bool streaming = s->RealTime();
        r = streaming && !s->streams.Start() ? kResultOutputInit : s->OpenOutput();
        if (r != kResultOk && streaming)
            s->streams.Stop();
    }
    if (r != kResultOk)
    {
        s->initialized = false;
        (void)s->CloseOutput(); // nothing runs yet: a failed output started no thread or device
        s->CloseImpl();
        return r;
    }
    s->lastDriverCount = s->QueryDriverCount();
    return kResultOk;
}
} // namespace

Result System::Init(int maxChannels, uint32_t /*flags: the profiler flag opens nothing*/,
                    void* /*extraDriverData*/)
{
    SystemImpl* s = Impl(this);
    const Result result = InitLocked(s, maxChannels);
    if (result == kResultOk)
        s->StartOutputDevice();
    return result;
}

Result System::SetCallback(SystemCallback callback)
{
    SystemImpl* s = Impl(this);
    return SetLocked(s, &SystemImpl::callback, callback);
}

Result System::Set3DRolloffCallback(RolloffCallback callback)
{
    SystemImpl* s = Impl(this);
    return SetLocked(s, &SystemImpl::rolloff, callback);
}

Result System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale))
        return kResultInvalidFloat;
    if (dopplerScale < 0 || distanceFactor <= 0 || rolloffScale < 0)
        return kResultInvalidParam;
    s->dopplerScale = dopplerScale;
    s->distanceFactor = distanceFactor;
    s->rolloffScale = rolloffScale;
    return kResultOk;
}

Result System::Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (dopplerScale != nullptr)
        *dopplerScale = s->dopplerScale;
    if (distanceFactor != nullptr)
        *distanceFactor = s->distanceFactor;
    if (rolloffScale != nullptr)
        *rolloffScale = s->rolloffScale;
    return kResultOk;
}

namespace
{
bool FiniteVector(const Vector* v)
{
    return v == nullptr || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
}
} // namespace

Result System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (listener != 0)
        return kResultInvalidParam;
    if (!FiniteVector(position) || !FiniteVector(velocity) || !FiniteVector(forward) || !FiniteVector(up))
        return kResultInvalidFloat;
    if (position != nullptr)
        s->listenerPosition = *position;
    if (velocity != nullptr)
        s->listenerVelocity = *velocity;
    if (forward != nullptr)
        s->listenerForward = *forward;
    if (up != nullptr)
        s->listenerUp = *up;
    return kResultOk;
}

Result System::Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                       Vector* up)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (listener != 0)
        return kResultInvalidParam;
    if (position != nullptr)
        *position = s->listenerPosition;
    if (velocity != nullptr)
        *velocity = s->listenerVelocity;
    if (forward != nullptr)
        *forward = s->listenerForward;
    if (up != nullptr)
        *up = s->listenerUp;
    return kResultOk;
}

Result System::SetReverbAmbientProperties(const ReverbProperties* properties)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (properties == nullptr)
        return kResultInvalidParam;
    s->ambient = *properties;
    return kResultOk;
}

Result System::Update()
{
    SystemImpl* s = Impl(this);
    SystemCallback callback = nullptr;
    bool writeFailed = false;
    bool check = false;
    bool lost = false;
    const auto now = std::chrono::steady_clock::now();
    {
        SystemGuard guard(s->lock);
        if (!s->initialized)
            return kResultUninitialized;
        writeFailed = s->TakeOutputWriteFailure();
        // Device outputs enumerate devices, which can be slow: once a second is enough.
        bool device = s->output == kOutputAutoDetect || s->output == kOutputSDL;
        check = !device || now - s->lastDriverCheck >= std::chrono::seconds(1);
        if (check)
        {
            s->lastDriverCheck = now;
            lost = s->DeviceLost() && now >= s->nextReopen;
        }
    }
    // Outside the lock: the device closes without it.
    if (lost)
        s->ReopenLostOutput();
    if (check)
    {
        SystemGuard guard(s->lock);
        if (!s->initialized)
            return kResultUninitialized;
        int count = s->QueryDriverCount();
        // A reopened output is the default device already, what a change of the device list
        // leads to: the change its driver's restart shows is not reported.
        if (!lost && s->lastDriverCount >= 0 && count != s->lastDriverCount)
            callback = s->callback;
        s->lastDriverCount = count;
        if (lost && s->DeviceLost())
        {
            // Each try restarts the driver, which can hold the caller for tens of milliseconds:
            // the tries grow apart while no device opens.
            s->reopenDelay = std::min(s->reopenDelay * 2, SystemImpl::kMostReopenDelay);
            s->nextReopen = now + s->reopenDelay;
        }
        else if (lost)
            s->reopenDelay = SystemImpl::kFirstReopenDelay;
    }
    // Outside the lock: the callback may select another device, which closes the output.
    if (callback != nullptr)
        callback(this, kSystemCallbackDeviceListChanged, nullptr, nullptr);
    return writeFailed ? kResultOutputDriverCall : kResultOk;
}

Result System::GetDSPClock(uint64_t* clock)
{
    SystemImpl* s = Impl(this);
    if (clock == nullptr)
        return kResultInvalidParam;
    SystemGuard guard(s->lock);
    if (!s->initialized)
        return kResultUninitialized;
    *clock = s->clock.load();
    return kResultOk;
}

Result System::GetChannelsPlaying(int* channels)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (channels == nullptr)
        return kResultInvalidParam;
    int n = 0;
    for (int i = 0; i < s->maxChannels; ++i)
    {
        const Voice& v = s->voices[i];
        HeldFor(s, &v);
        n += v.inUse ? 1 : 0;
    }
    *channels = n;
    return kResultOk;
}

Result System::GetMasterChannelGroup(ChannelGroup** group)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (group == nullptr)
        return kResultInvalidParam;
    if (!s->initialized)
        return kResultUninitialized;
    *group = s->master;
    return kResultOk;
}

// ---- channel groups

Result SystemImpl::CreateGroupImpl(const char* name, GroupImpl** out)
{
    GroupImpl* g = KitNew<GroupImpl>(kMemoryTypeObject, this);
    if (g == nullptr)
        return kResultMemory;
    HeldFor(this, g);
    g->name = name != nullptr ? name : "";
    DSPImpl* head = KitNew<DSPImpl>(kMemoryTypeObject, this, kDSPTypeMixer);
    if (head == nullptr || !g->buffer.Allocate(size_t(bufferLength) * kMixChannels))
    {
        KitDelete(head, kMemoryTypeObject);
        KitDelete(g, kMemoryTypeObject);
        return kResultMemory;
    }
    HeldFor(this, head);
    head->chainOwner = g;
    g->head = head;
    if (GroupImpl* parent = master; parent != nullptr)
    {
        HeldFor(this, parent);
        g->parent = parent;
        parent->children.push_back(g);
    }
    groups.push_back(g);
    *out = g;
    return kResultOk;
}

Result System::CreateChannelGroup(const char* name, ChannelGroup** group)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (group == nullptr)
        return kResultInvalidParam;
    if (!s->initialized)
        return kResultUninitialized;
    GroupImpl* g = nullptr;
    Result r = s->CreateGroupImpl(name, &g);
    if (r == kResultOk)
        *group = g;
    return r;
}

namespace
{
// Takes `child` out of its parent's children.
void LeaveParent(SystemImpl* s, GroupImpl* child) REQUIRES(s->lock)
{
    HeldFor(s, child);
    GroupImpl* parent = child->parent;
    if (parent == nullptr)
        return;
    HeldFor(s, parent);
    std::vector<GroupImpl*>& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    child->parent = nullptr;
}
} // namespace

void SystemImpl::ReleaseGroup(GroupImpl* g)
{
    HeldFor(this, g);
    GroupImpl* top = master;
    HeldFor(this, top);
    // Its channels and child groups move to the master group.
    for (int i = 0; i < maxChannels; ++i)
    {
        Voice& v = voices[i];
        HeldFor(this, &v);
        if (v.inUse && v.group == g)
            v.group = top;
    }
    for (GroupImpl* child : g->children)
    {
        HeldFor(this, child);
        child->parent = top;
        top->children.push_back(child);
    }
    for (DSPImpl* d : g->chain)
    {
        HeldFor(this, d);
        d->chainOwner = nullptr;
    }
    // The fading ends of its channels stopped just before (a source destroyed while it plays
    // stops its channel, then releases its groups) go on in the group above at this group's
    // volume: dropped, the sound would break off with a click.
    if (g->declickFrames > 0)
    {
        GroupImpl* above = g->parent != nullptr ? g->parent : top;
        HeldFor(this, above);
        for (unsigned i = 0; i < g->declickFrames * kMixChannels; ++i)
            above->declick[i] += g->declick[i] * g->appliedVolume;
        above->declickFrames = std::max(above->declickFrames, g->declickFrames);
    }
    LeaveParent(this, g);
    groups.erase(std::remove(groups.begin(), groups.end(), g), groups.end());
    KitDelete(g->head, kMemoryTypeObject);
    KitDelete(g, kMemoryTypeObject);
}

Result ChannelGroup::Release()
{
    auto* g = static_cast<GroupImpl*>(this);
    SystemImpl* s = g->system;
    SystemGuard guard(s->lock);
    HeldFor(s, g);
    if (g->isMaster)
        return kResultBadCommand; // the master group belongs to the system
    s->ReleaseGroup(g);
    return kResultOk;
}

Result ChannelGroup::SetVolume(float volume)
{
    auto* g = static_cast<GroupImpl*>(this);
    SystemGuard guard(g->system->lock);
    if (!std::isfinite(volume))
        return kResultInvalidFloat;
    if (volume < 0)
        return kResultInvalidParam;
    g->volume = volume;
    return kResultOk;
}

Result ChannelGroup::GetVolume(float* volume)
{
    auto* g = static_cast<GroupImpl*>(this);
    return GetLocked(g, &GroupImpl::volume, volume);
}

Result ChannelGroup::AddGroup(ChannelGroup* childGroup)
{
    auto* g = static_cast<GroupImpl*>(this);
    auto* child = static_cast<GroupImpl*>(childGroup);
    SystemGuard guard(g->system->lock);
    if (child == nullptr || child == g || child->system != g->system)
        return kResultInvalidParam;
    HeldFor(g->system, child);
    if (child->isMaster)
        return kResultInvalidParam;
    for (GroupImpl* p = g; p != nullptr;)
    {
        if (p == child)
            return kResultInvalidParam; // would make a cycle
        HeldFor(g->system, p);
        p = p->parent;
    }
    LeaveParent(g->system, child);
    child->parent = g;
    g->children.push_back(child);
    return kResultOk;
}

Result ChannelGroup::GetParentGroup(ChannelGroup** parent)
{
    auto* g = static_cast<GroupImpl*>(this);
    return GetLocked(g, &GroupImpl::parent, parent);
}

Result ChannelGroup::GetDSPHead(DSP** head)
{
    auto* g = static_cast<GroupImpl*>(this);
    return GetLocked(g, &GroupImpl::head, head);
}

Result ChannelGroup::AddDSP(DSP* unit)
{
    auto* g = static_cast<GroupImpl*>(this);
    auto* d = static_cast<DSPImpl*>(unit);
    SystemGuard guard(g->system->lock);
    if (d == nullptr || d->system != g->system || d->type == kDSPTypeMixer)
        return kResultInvalidParam;
    HeldFor(g->system, d);
    if (d->chainOwner != nullptr || d->playingVoice >= 0)
        return kResultDSPConnection; // remove it from where it is first
    d->chainOwner = g;
    d->ResetState();
    g->chain.push_back(d);
    return kResultOk;
}

Result ChannelGroup::GetName(char* name, int length)
{
    auto* g = static_cast<GroupImpl*>(this);
    SystemGuard guard(g->system->lock);
    if (name == nullptr || length <= 0)
        return kResultInvalidParam;
    std::strncpy(name, g->name.c_str(), size_t(length) - 1);
    name[length - 1] = 0;
    return kResultOk;
}

Result ChannelGroup::GetNumChannels(int* channels)
{
    auto* g = static_cast<GroupImpl*>(this);
    SystemImpl* s = g->system;
    SystemGuard guard(s->lock);
    if (channels == nullptr)
        return kResultInvalidParam;
    int n = 0;
    for (int i = 0; i < s->maxChannels; ++i)
    {
        const Voice& v = s->voices[i];
        HeldFor(s, &v);
        n += (v.inUse && v.group == g) ? 1 : 0;
    }
    *channels = n;
    return kResultOk;
}

// ---- DSP units

Result System::CreateDSP(const DSPDescription* description, DSP** dsp)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (description == nullptr || dsp == nullptr)
        return kResultInvalidParam;
    if (!s->initialized)
        return kResultUninitialized;
    DSPImpl* d = KitNew<DSPImpl>(kMemoryTypeObject, s, kDSPTypeUnknown);
    if (d == nullptr)
        return kResultMemory;
    HeldFor(s, d);
    d->description = *description;
    d->description.name[sizeof d->description.name - 1] = 0;
    d->userData = description->userdata;
    s->dsps.push_back(d);
    *dsp = d;
    return kResultOk;
}

Result System::CreateDSPByType(DSPType type, DSP** dsp)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (dsp == nullptr)
        return kResultInvalidParam;
    if (!s->initialized)
        return kResultUninitialized;
    if (type != kDSPTypeLowPass && type != kDSPTypeHighPass && type != kDSPTypeEcho &&
        type != kDSPTypeDistortion && type != kDSPTypeChorus && type != kDSPTypeReverb)
        return kResultUnsupported;
    DSPImpl* d = KitNew<DSPImpl>(kMemoryTypeObject, s, type);
    if (d == nullptr)
        return kResultMemory;
    HeldFor(s, d);
    if (!d->InitState()) // every reason it gives is memory
    {
        KitDelete(d, kMemoryTypeObject);
        return kResultMemory;
    }
    s->dsps.push_back(d);
    *dsp = d;
    return kResultOk;
}

void SystemImpl::DetachDSP(DSPImpl* d)
{
    HeldFor(this, d);
    if (GroupImpl* owner = d->chainOwner; owner != nullptr)
    {
        HeldFor(this, owner);
        std::vector<DSPImpl*>& chain = owner->chain;
        chain.erase(std::remove(chain.begin(), chain.end(), d), chain.end());
        d->chainOwner = nullptr;
    }
    if (d->playingVoice >= 0)
        FreeVoice(d->playingVoice);
}

void SystemImpl::ReleaseDSP(DSPImpl* d)
{
    DetachDSP(d);
    dsps.erase(std::remove(dsps.begin(), dsps.end(), d), dsps.end());
    KitDelete(d, kMemoryTypeObject);
}

Result DSP::Release()
{
    auto* d = static_cast<DSPImpl*>(this);
    SystemImpl* s = d->system;
    SystemGuard guard(s->lock);
    if (d->type == kDSPTypeMixer)
        return kResultBadCommand; // a group's head goes with its group
    s->ReleaseDSP(d);
    return kResultOk;
}

Result DSP::Remove()
{
    auto* d = static_cast<DSPImpl*>(this);
    SystemGuard guard(d->system->lock);
    if (d->type == kDSPTypeMixer)
        return kResultBadCommand;
    d->system->DetachDSP(d);
    return kResultOk;
}

Result DSP::SetActive(bool active)
{
    auto* d = static_cast<DSPImpl*>(this);
    return SetLocked(d, &DSPImpl::active, active);
}

Result DSP::GetActive(bool* active)
{
    auto* d = static_cast<DSPImpl*>(this);
    return GetLocked(d, &DSPImpl::active, active);
}

Result DSP::SetBypass(bool bypass)
{
    auto* d = static_cast<DSPImpl*>(this);
    return SetLocked(d, &DSPImpl::bypass, bypass);
}

Result DSP::GetBypass(bool* bypass)
{
    auto* d = static_cast<DSPImpl*>(this);
    return GetLocked(d, &DSPImpl::bypass, bypass);
}

Result DSP::GetType(DSPType* type)
{
    auto* d = static_cast<DSPImpl*>(this);
    if (type == nullptr)
        return kResultInvalidParam;
    *type = d->type;
    return kResultOk;
}

Result DSP::SetUserData(void* userData)
{
    auto* d = static_cast<DSPImpl*>(this);
    return SetLocked(d, &DSPImpl::userData, userData);
}

Result DSP::GetUserData(void** userData)
{
    auto* d = static_cast<DSPImpl*>(this);
    return GetLocked(d, &DSPImpl::userData, userData);
}

// ---- 3D reverbs

Result System::CreateReverb(Reverb3D** reverb)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (reverb == nullptr)
        return kResultInvalidParam;
    if (!s->initialized)
        return kResultUninitialized;
    ReverbImpl* r = KitNew<ReverbImpl>(kMemoryTypeObject, s);
    if (r == nullptr)
        return kResultMemory;
    s->reverbs.push_back(r);
    *reverb = r;
    return kResultOk;
}

Result Reverb3D::Release()
{
    auto* r = static_cast<ReverbImpl*>(this);
    SystemImpl* s = r->system;
    SystemGuard guard(s->lock);
    s->reverbs.erase(std::remove(s->reverbs.begin(), s->reverbs.end(), r), s->reverbs.end());
    KitDelete(r, kMemoryTypeObject);
    return kResultOk;
}

Result Reverb3D::Set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    auto* r = static_cast<ReverbImpl*>(this);
    SystemGuard guard(r->system->lock);
    if (!FiniteVector(position) || !std::isfinite(minDistance) || !std::isfinite(maxDistance))
        return kResultInvalidFloat;
    if (minDistance < 0 || maxDistance < minDistance)
        return kResultInvalidParam;
    if (position != nullptr)
        r->position = *position;
    r->minDistance = minDistance;
    r->maxDistance = maxDistance;
    return kResultOk;
}

Result Reverb3D::Get3DAttributes(Vector* position, float* minDistance, float* maxDistance)
{
    auto* r = static_cast<ReverbImpl*>(this);
    SystemGuard guard(r->system->lock);
    if (position != nullptr)
        *position = r->position;
    if (minDistance != nullptr)
        *minDistance = r->minDistance;
    if (maxDistance != nullptr)
        *maxDistance = r->maxDistance;
    return kResultOk;
}

Result Reverb3D::SetProperties(const ReverbProperties* properties)
{
    auto* r = static_cast<ReverbImpl*>(this);
    SystemGuard guard(r->system->lock);
    if (properties == nullptr)
        return kResultInvalidParam;
    r->properties = *properties;
    return kResultOk;
}

Result Reverb3D::GetProperties(ReverbProperties* properties)
{
    auto* r = static_cast<ReverbImpl*>(this);
    return GetLocked(r, &ReverbImpl::properties, properties);
}

Result Reverb3D::SetActive(bool active)
{
    auto* r = static_cast<ReverbImpl*>(this);
    return SetLocked(r, &ReverbImpl::active, active);
}

Result Reverb3D::GetActive(bool* active)
{
    auto* r = static_cast<ReverbImpl*>(this);
    return GetLocked(r, &ReverbImpl::active, active);
}

// ---- voices

Channel SystemImpl::MakeHandle(int index)
{
    Channel c;
    c.m_System = this;
    c.m_Index = uint32_t(index);
    const Voice& v = voices[index];
    HeldFor(this, &v);
    c.m_Generation = v.generation;
    return c;
}

Voice* SystemImpl::Resolve(const Channel& channel)
{
    if (channel.m_System != this || !initialized || channel.m_Index >= uint32_t(maxChannels))
        return nullptr;
    Voice& v = voices[channel.m_Index];
    HeldFor(this, &v);
    if (!v.inUse || v.generation != channel.m_Generation)
        return nullptr;
    return &v;
}

void SystemImpl::FreeVoice(int index)
{
    Voice& v = voices[index];
    HeldFor(this, &v);
    if (v.stream != nullptr)
    {
        if (RealTime())
            streams.Remove(v.stream);
        if (v.ownsStream)
            KitDelete(v.stream, kMemoryTypeObject);
    }
    if (SoundImpl* snd = v.sound; snd != nullptr)
    {
        HeldFor(this, snd);
        if (snd->streamVoice == index)
            snd->streamVoice = -1;
    }
    if (DSPImpl* generator = v.generator; generator != nullptr)
    {
        HeldFor(this, generator);
        generator->playingVoice = -1;
    }
    uint32_t next = v.generation + 1;
    v.~Voice();
    Voice* fresh = new (&v) Voice(this);
    HeldFor(this, fresh);
    fresh->generation = next == 0 ? 1 : next;
}

void SystemImpl::StopVoice(int index)
{
    // Faded as a channel stopped by its owner is, not cut off in a click.
    FadeOut(voices[index]);
    FreeVoice(index);
}

Result SystemImpl::StartVoice(int channelIndex, int priority, Channel* channel, int* indexOut)
{
    int index = -1;
    if (channelIndex >= 0)
    {
        if (channelIndex >= maxChannels)
            return kResultInvalidParam;
        index = channelIndex;
        const Voice& v = voices[index];
        HeldFor(this, &v);
        if (v.inUse)
            StopVoice(index);
    }
    else if (channelIndex == kChannelReuse && channel != nullptr && Resolve(*channel) != nullptr)
    {
        index = int(channel->m_Index);
        StopVoice(index);
    }
    else
    {
        for (int i = 0; i < maxChannels && index < 0; ++i)
        {
            const Voice& v = voices[i];
            HeldFor(this, &v);
            if (!v.inUse)
                index = i;
        }
        if (index < 0)
        {
            // Take the least important voice that is not more important than the new one;
            // among equals, the quietest.
            int takenPriority = 0;
            float takenAudibility = 0;
            for (int i = 0; i < maxChannels; ++i)
            {
                const Voice& v = voices[i];
                HeldFor(this, &v);
                if (v.priority < priority)
                    continue;
                if (index < 0 || v.priority > takenPriority ||
                    (v.priority == takenPriority && v.audibility < takenAudibility))
                {
                    index = i;
                    takenPriority = v.priority;
                    takenAudibility = v.audibility;
                }
            }
            if (index < 0)
                return kResultChannelAlloc;
            StopVoice(index);
        }
    }
    Voice& v = voices[index];
    HeldFor(this, &v);
    v.inUse = true;
    v.group = master;
    v.priority = priority;
    *indexOut = index;
    return kResultOk;
}

Result System::PlaySound(int channelIndex, Sound* sound, bool paused, Channel* channel)
{
    SystemImpl* s = Impl(this);
    auto* snd = static_cast<SoundImpl*>(sound);
    SystemGuard guard(s->lock);
    if (!s->initialized)
        return kResultUninitialized;
    if (snd == nullptr || snd->system != s)
        return kResultInvalidParam;
    HeldFor(s, snd);
    if (snd->stream != nullptr && snd->streamVoice >= 0)
        s->FreeVoice(snd->streamVoice); // a stream plays once at a time: the older play ends
    StreamState* stream = nullptr;
    bool ownsStream = false;
    if (snd->stream != nullptr)
    {
        Mutex::AutoLock decode(snd->stream->decodeLock);
        snd->stream->Restart(0);
        stream = snd->stream;
    }
    else if (!snd->isSample)
    {
        Decoder* decoder = nullptr;
        Result r = OpenDecoder(snd->recipe, snd->suggestedType, snd->hasRaw ? &snd->raw : nullptr,
                               s->sampleRate, &decoder);
        if (r != kResultOk)
            return r;
        stream = KitNew<StreamState>(kMemoryTypeObject, decoder, snd->ringFrames);
        if (stream == nullptr || !stream->Valid())
        {
            if (stream != nullptr)
                KitDelete(stream, kMemoryTypeObject);
            else
                delete decoder;
            return kResultMemory;
        }
        ownsStream = true;
    }
    int index = -1;
    Result r = s->StartVoice(channelIndex, snd->defaultPriority, channel, &index);
    if (r != kResultOk)
    {
        if (ownsStream)
            KitDelete(stream, kMemoryTypeObject);
        return r;
    }
    Voice& v = s->voices[index];
    HeldFor(s, &v);
    v.sound = snd;
    v.paused = paused;
    v.mode = snd->mode & kChannelModeBits;
    v.frequency = snd->defaultFrequency;
    v.stream = stream;
    v.ownsStream = ownsStream;
    if (stream != nullptr)
    {
        stream->loop.store((v.mode & kModeLoopNormal) != 0);
        if (snd->stream != nullptr)
            snd->streamVoice = index;
        if (s->RealTime())
            s->streams.Add(stream);
    }
    if (channel != nullptr)
        *channel = s->MakeHandle(index);
    return kResultOk;
}

Result System::PlayDSP(int channelIndex, DSP* dsp, bool paused, Channel* channel)
{
    SystemImpl* s = Impl(this);
    auto* d = static_cast<DSPImpl*>(dsp);
    SystemGuard guard(s->lock);
    if (!s->initialized)
        return kResultUninitialized;
    if (d == nullptr || d->system != s || d->type == kDSPTypeMixer)
        return kResultInvalidParam;
    HeldFor(s, d);
    if (d->chainOwner != nullptr || d->playingVoice >= 0)
        return kResultDSPConnection;
    int index = -1;
    Result r = s->StartVoice(channelIndex, 128, channel, &index);
    if (r != kResultOk)
        return r;
    Voice& v = s->voices[index];
    HeldFor(s, &v);
    v.generator = d;
    v.paused = paused;
    v.mode = kMode2D | kModeLoopOff;
    v.frequency = float(s->sampleRate);
    d->playingVoice = index;
    if (channel != nullptr)
        *channel = s->MakeHandle(index);
    return kResultOk;
}

Result System::GetChannel(int index, Channel* channel)
{
    SystemImpl* s = Impl(this);
    SystemGuard guard(s->lock);
    if (channel == nullptr || index < 0 || index >= s->maxChannels)
        return kResultInvalidParam;
    *channel = s->MakeHandle(index);
    return kResultOk;
}

Result System::RenderManual(float* buffer, unsigned int frames)
{
    SystemImpl* s = Impl(this);
    int channels = 0;
    {
        SystemGuard guard(s->lock);
        if (buffer == nullptr)
            return kResultInvalidParam;
        if (!s->initialized)
            return kResultUninitialized;
        if (s->output != kOutputManual)
            return kResultBadCommand;
        channels = s->OutputChannels();
    }
    s->Mix(buffer, frames, channels);
    return kResultOk;
}

void SystemImpl::StopSoundVoices(SoundImpl* snd)
{
    for (int i = 0; i < maxChannels; ++i)
    {
        const Voice& v = voices[i];
        HeldFor(this, &v);
        if (v.inUse && v.sound == snd)
            StopVoice(i); // the fade is read from the sound before it goes
    }
}

} // namespace AudioKit
