// DSP units: the built-in effect types, user units with a read callback, and the reverb
// engine shared by the reverb type and the 3D zone reverb.
#include "base/Threads/Mutex.h"
#include "platform/audio-kit/KitInternal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace AudioKit
{

namespace
{
constexpr float kPi = 3.14159265358979f;

struct ParamRange
{
    float min, max, def;
};

// Ranges and defaults per type and index; an empty range (min > max) marks an unused slot.
const ParamRange kLowPassParams[] = {{10, 22000, 5000}, {1, 10, 1}};
const ParamRange kEchoParams[] = {{10, 5000, 500}, {0, 1, 0.5f}, {1, 0, 0}, {0, 1, 1}, {0, 1, 1}};
const ParamRange kDistortionParams[] = {{0, 1, 0.5f}};
const ParamRange kChorusParams[] = {{0, 1, 0.5f},    {0, 1, 0.5f},  {0, 1, 0.5f}, {0, 1, 0.5f},
                                    {0.1f, 100, 40}, {0, 20, 0.8f}, {0, 1, 0.03f}};
const ParamRange kReverbParams[] = {
    {-10000, 0, 0},         {-10000, 0, -10000}, {-10000, 0, 0},    {0.1f, 20, 1},    {0.1f, 2, 0.5f},
    {-10000, 1000, -10000}, {0, 0.3f, 0.02f},    {-10000, 2000, 0}, {0, 0.1f, 0.04f}, {0, 100, 100},
    {0, 100, 100},          {20, 20000, 5000},   {-10000, 0, 0},    {20, 10000, 250}};

const ParamRange* RangesFor(DSPType type, int* count)
{
    switch (type)
    {
    case kDSPTypeLowPass:
    case kDSPTypeHighPass:
        *count = 2;
        return kLowPassParams;
    case kDSPTypeEcho:
        *count = 5;
        return kEchoParams;
    case kDSPTypeDistortion:
        *count = 1;
        return kDistortionParams;
    case kDSPTypeChorus:
        *count = 7;
        return kChorusParams;
    case kDSPTypeReverb:
        *count = 14;
        return kReverbParams;
    default:
        *count = 0;
        return nullptr;
    }
}

// One-pole low-pass coefficient a (y = (1 - a) x + a y') whose gain at angular frequency
// w is g (0 < g <= 1); 0 when no filtering is needed.
float OnePoleForGain(float g, float w)
{
    if (g >= 0.999f)
        return 0.0f;
    g = std::max(g, 0.001f);
    float g2 = g * g, c = std::cos(w);
    float A = 1 - g2, B = -2 + 2 * g2 * c, C = 1 - g2;
    float disc = std::max(0.0f, B * B - 4 * A * C);
    float a = (-B - std::sqrt(disc)) / (2 * A);
    return std::clamp(a, 0.0f, 0.999f);
}

ReverbProperties PropertiesFromParams(const float* p)
{
    ReverbProperties r = ReverbPropertiesOff();
    r.Room = int32_t(p[kReverbRoom]);
    r.RoomHF = int32_t(p[kReverbRoomHF]);
    r.DecayTime = p[kReverbDecayTime];
    r.DecayHFRatio = p[kReverbDecayHFRatio];
    r.Reflections = int32_t(p[kReverbReflectionsLevel]);
    r.ReflectionsDelay = p[kReverbReflectionsDelay];
    r.Reverb = int32_t(p[kReverbReverbLevel]);
    r.ReverbDelay = p[kReverbReverbDelay];
    r.Diffusion = p[kReverbDiffusion];
    r.Density = p[kReverbDensity];
    r.HFReference = p[kReverbHFReference];
    r.RoomLF = int32_t(p[kReverbRoomLF]);
    r.LFReference = p[kReverbLFReference];
    return r;
}

// The chorus: the dry signal and three taps a quarter period apart, each delayed by `base`
// swung by `depth` at the chorus rate, read from the delay line with linear interpolation.
void ProcessChorus(float* buf, unsigned frames, const float* params, float rate, float* line,
                   size_t delayLength, size_t& delayIndex, double& phase)
{
    float base = params[kChorusDelay] * rate / 1000.0f;
    float depth = params[kChorusDepth] * base;
    double step = 2.0 * kPi * params[kChorusRate] / rate;
    const float wet[3] = {params[kChorusWetMix1], params[kChorusWetMix2], params[kChorusWetMix3]};
    for (unsigned f = 0; f < frames; ++f)
    {
        for (int c = 0; c < kMixChannels; ++c)
            line[delayIndex * kMixChannels + c] = buf[f * kMixChannels + c];
        for (int c = 0; c < kMixChannels; ++c)
        {
            float acc = buf[f * kMixChannels + c] * params[kChorusDryMix];
            for (int tap = 0; tap < 3; ++tap)
            {
                // Taps a quarter period apart.
                float d = base + depth * float(std::sin(phase + tap * kPi / 2));
                d = std::clamp(d, 1.0f, float(delayLength - 2));
                float at = float(delayIndex) - d;
                if (at < 0)
                    at += float(delayLength);
                size_t i0 = size_t(at);
                float frac = at - float(i0);
                size_t i1 = (i0 + 1) % delayLength;
                float s = line[i0 * kMixChannels + c] * (1 - frac) + line[i1 * kMixChannels + c] * frac;
                acc += s * wet[tap];
            }
            buf[f * kMixChannels + c] = acc;
        }
        delayIndex = (delayIndex + 1) % delayLength;
        phase += step;
        if (phase > 2 * kPi)
            phase -= 2 * kPi;
    }
}
} // namespace

// ---- reverb engine: parallel damped combs into series all-passes per side, with
// early reflections and pre-delays. Tunings are in samples at 44.1 kHz.

Status ReverbEngine::Init(int sampleRate)
{
    static const int kCombTuning[kCombs] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllpassTuning[kAllpasses] = {556, 441, 341, 225};
    const int kSpread = 23;
    m_Rate = sampleRate;
    float scale = sampleRate / 44100.0f;
    // 0.3 s of reflections delay plus 0.1 s of late delay.
    m_PreDelayLength = int(0.41f * sampleRate) + 2;
    size_t total = size_t(m_PreDelayLength) * 2;
    for (int side = 0; side < 2; ++side)
    {
        for (int i = 0; i < kCombs; ++i)
            total += size_t((kCombTuning[i] + side * kSpread) * scale) + 1;
        for (int i = 0; i < kAllpasses; ++i)
            total += size_t((kAllpassTuning[i] + side * kSpread) * scale) + 1;
    }
    if (!m_Memory.Allocate(total))
        return Failure("no memory for the reverb's delay lines (" + std::to_string(total) + " samples at " +
                       std::to_string(sampleRate) + " Hz)");
    float* p = m_Memory.Data();
    m_PreDelay = p;
    p += m_PreDelayLength * 2;
    for (int side = 0; side < 2; ++side)
    {
        for (int i = 0; i < kCombs; ++i)
        {
            m_Comb[side][i].line = p;
            m_Comb[side][i].length = int((kCombTuning[i] + side * kSpread) * scale) + 1;
            p += m_Comb[side][i].length;
        }
        for (int i = 0; i < kAllpasses; ++i)
        {
            m_Allpass[side][i].line = p;
            m_Allpass[side][i].length = int((kAllpassTuning[i] + side * kSpread) * scale) + 1;
            p += m_Allpass[side][i].length;
        }
    }
    SetProperties(ReverbPropertiesOff());
    return Done{};
}

void ReverbEngine::SetProperties(const ReverbProperties& r)
{
    m_RoomGain = MillibelsToGain(float(r.Room));
    m_ReflectionsGain = MillibelsToGain(float(r.Reflections));
    m_LateGain = MillibelsToGain(float(r.Reverb));
    m_ReflectionsTap = std::clamp(int(r.ReflectionsDelay * m_Rate), 0, m_PreDelayLength - 1);
    m_LateTap = std::clamp(int((r.ReflectionsDelay + r.ReverbDelay) * m_Rate), 0, m_PreDelayLength - 1);
    float hfGain = MillibelsToGain(float(std::min(r.RoomHF, 0)));
    float w = 2 * kPi * std::clamp(r.HFReference, 20.0f, 0.45f * m_Rate) / m_Rate;
    m_InputFilter = OnePoleForGain(hfGain, w);
    float decay = std::clamp(r.DecayTime, 0.1f, 20.0f);
    float damp = std::clamp((1.0f - std::clamp(r.DecayHFRatio, 0.1f, 2.0f)) * 0.8f, 0.0f, 0.7f);
    float density = std::clamp(r.Density, 0.0f, 100.0f) / 100.0f;
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < kCombs; ++i)
        {
            Comb& c = m_Comb[side][i];
            // Lower density shortens the loops (more, sparser echoes per second).
            float loopSamples = c.length * (0.5f + 0.5f * density);
            c.feedback = std::pow(10.0f, -3.0f * loopSamples / (decay * m_Rate));
            c.damp = damp;
        }
    m_AllpassFeedback = 0.2f + 0.5f * std::clamp(r.Diffusion, 0.0f, 100.0f) / 100.0f;
}

void ReverbEngine::Clear()
{
    std::memset(m_Memory.Data(), 0, m_Memory.Size() * sizeof(float));
    for (auto& side : m_Comb)
        for (Comb& c : side)
            c.store = 0;
    m_InputState[0] = m_InputState[1] = 0;
    m_OutGain = 0;
}

void ReverbEngine::Process(const float* in, float* out, unsigned frames)
{
    if (!Sounding() || frames == 0)
        return;
    const float combInput = 0.015f; // keeps the sum of eight combs near full scale
    const float fromGain = m_OutGain, gainStep = (m_RoomGain - m_OutGain) / float(frames);
    for (unsigned f = 0; f < frames; ++f)
    {
        const float roomGain = fromGain + gainStep * float(f + 1);
        float* pre = m_PreDelay + m_PreDelayIndex * 2;
        for (int side = 0; side < 2; ++side)
        {
            m_InputState[side] = (1 - m_InputFilter) * in[f * 2 + side] + m_InputFilter * m_InputState[side];
            pre[side] = m_InputState[side];
        }
        int refl = (m_PreDelayIndex - m_ReflectionsTap + m_PreDelayLength) % m_PreDelayLength;
        int late = (m_PreDelayIndex - m_LateTap + m_PreDelayLength) % m_PreDelayLength;
        for (int side = 0; side < 2; ++side)
        {
            float early = m_PreDelay[refl * 2 + side] * m_ReflectionsGain;
            float x = m_PreDelay[late * 2 + side] * combInput;
            float acc = 0;
            for (Comb& c : m_Comb[side])
            {
                float y = c.line[c.index];
                c.store = y * (1 - c.damp) + c.store * c.damp;
                c.line[c.index] = x + c.store * c.feedback;
                if (++c.index >= c.length)
                    c.index = 0;
                acc += y;
            }
            for (Allpass& a : m_Allpass[side])
            {
                float b = a.line[a.index];
                float y = -acc + b;
                a.line[a.index] = acc + b * m_AllpassFeedback;
                if (++a.index >= a.length)
                    a.index = 0;
                acc = y;
            }
            out[f * 2 + side] += roomGain * (early + acc * m_LateGain);
        }
        if (++m_PreDelayIndex >= m_PreDelayLength)
            m_PreDelayIndex = 0;
    }
    m_OutGain = m_RoomGain;
}

// ---- DSP units

DSPImpl::DSPImpl(SystemImpl* s, DSPType t) : system(s), type(t)
{
    const ParamRange* ranges = RangesFor(type, &numParams);
    for (int i = 0; i < numParams; ++i)
        params[i] = ranges[i].def;
}

DSPImpl::~DSPImpl()
{
    KitDelete(m_Reverb, kMemoryTypeReverb);
}

Status DSPImpl::InitState()
{
    int rate = system->sampleRate;
    if (type == kDSPTypeEcho || type == kDSPTypeChorus)
    {
        // The echo's longest delay, or the chorus's delay plus full-depth modulation, allocated once.
        m_DelayLength = type == kDSPTypeEcho ? size_t(5.0 * rate) + 1 : size_t(0.2 * rate) + 4;
        if (!m_Delay.Allocate(m_DelayLength * kMixChannels))
            return Failure(std::string("no memory for the ") + (type == kDSPTypeEcho ? "echo" : "chorus") +
                           "'s delay line (" + std::to_string(m_DelayLength) + " frames)");
    }
    else if (type == kDSPTypeReverb)
    {
        m_Reverb = KitNew<ReverbEngine>(kMemoryTypeReverb);
        if (m_Reverb == nullptr)
            return Failure("no memory for the reverb unit");
        if (Status made = m_Reverb->Init(rate); !made)
            return made;
    }
    UpdateCoefficients();
    return Done{};
}

void DSPImpl::ResetState()
{
    std::memset(m_Z, 0, sizeof m_Z);
    if (m_Delay.Data() != nullptr)
        std::memset(m_Delay.Data(), 0, m_Delay.Size() * sizeof(float));
    if (m_Reverb != nullptr)
        m_Reverb->Clear();
}

Result DSP::SetParameter(int index, float value)
{
    auto* d = static_cast<DSPImpl*>(this);
    Mutex::AutoLock guard(d->system->lock);
    int count = 0;
    const ParamRange* ranges = RangesFor(d->type, &count);
    if (index < 0 || index >= count || ranges[index].min > ranges[index].max)
        return kResultInvalidParam;
    if (!std::isfinite(value))
        return kResultInvalidFloat;
    // Values outside the range are held at its nearer end.
    d->params[index] = std::clamp(value, ranges[index].min, ranges[index].max);
    d->UpdateCoefficients();
    return kResultOk;
}

Result DSP::GetParameter(int index, float* value)
{
    auto* d = static_cast<DSPImpl*>(this);
    Mutex::AutoLock guard(d->system->lock);
    int count = 0;
    const ParamRange* ranges = RangesFor(d->type, &count);
    if (value == nullptr || index < 0 || index >= count || ranges[index].min > ranges[index].max)
        return kResultInvalidParam;
    *value = d->params[index];
    return kResultOk;
}

Result DSP::GetNumParameters(int* count)
{
    auto* d = static_cast<DSPImpl*>(this);
    if (count == nullptr)
        return kResultInvalidParam;
    *count = d->numParams;
    return kResultOk;
}

void DSPImpl::UpdateCoefficients()
{
    if (type == kDSPTypeLowPass || type == kDSPTypeHighPass)
    {
        // Second-order sections after the well-known audio-EQ cookbook forms.
        float rate = float(system->sampleRate);
        float f = std::min(params[0], 0.49f * rate);
        float w = 2 * kPi * f / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * params[1]);
        float a0 = 1 + alpha;
        if (type == kDSPTypeLowPass)
        {
            m_B0 = (1 - cw) / 2 / a0;
            m_B1 = (1 - cw) / a0;
        }
        else
        {
            m_B0 = (1 + cw) / 2 / a0;
            m_B1 = -(1 + cw) / a0;
        }
        m_B2 = m_B0;
        m_A1 = -2 * cw / a0;
        m_A2 = (1 - alpha) / a0;
    }
    else if (type == kDSPTypeReverb && m_Reverb != nullptr)
    {
        m_Reverb->SetProperties(PropertiesFromParams(params));
    }
}

void DSPImpl::Process(float* buf, unsigned frames)
{
    switch (type)
    {
    case kDSPTypeLowPass:
    case kDSPTypeHighPass:
        for (int c = 0; c < kMixChannels; ++c)
        {
            float z1 = m_Z[c][0], z2 = m_Z[c][1];
            for (unsigned f = 0; f < frames; ++f)
            {
                float x = buf[f * kMixChannels + c];
                float y = m_B0 * x + z1;
                z1 = m_B1 * x - m_A1 * y + z2;
                z2 = m_B2 * x - m_A2 * y;
                buf[f * kMixChannels + c] = y;
            }
            m_Z[c][0] = z1;
            m_Z[c][1] = z2;
        }
        break;
    case kDSPTypeEcho:
    {
        size_t delay = std::clamp<size_t>(size_t(params[kEchoDelay] * system->sampleRate / 1000.0f), 1,
                                          m_DelayLength - 1);
        float decay = params[kEchoDecayRatio], dry = params[kEchoDryMix], wet = params[kEchoWetMix];
        float* line = m_Delay.Data();
        for (unsigned f = 0; f < frames; ++f)
        {
            size_t readAt = (m_DelayIndex + m_DelayLength - delay) % m_DelayLength;
            for (int c = 0; c < kMixChannels; ++c)
            {
                float x = buf[f * kMixChannels + c];
                float d = line[readAt * kMixChannels + c];
                line[m_DelayIndex * kMixChannels + c] = x + d * decay;
                buf[f * kMixChannels + c] = x * dry + d * wet;
            }
            m_DelayIndex = (m_DelayIndex + 1) % m_DelayLength;
        }
        break;
    }
    case kDSPTypeDistortion:
    {
        float level = std::min(params[0], 0.999f);
        float k = 2 * level / (1 - level);
        for (unsigned i = 0; i < frames * kMixChannels; ++i)
            buf[i] = (1 + k) * buf[i] / (1 + k * std::fabs(buf[i]));
        break;
    }
    case kDSPTypeChorus:
        ProcessChorus(buf, frames, params, float(system->sampleRate), m_Delay.Data(), m_DelayLength,
                      m_DelayIndex, m_Phase);
        break;
    case kDSPTypeReverb:
    {
        float* wet =
            system->reverbOut.Data() + system->bufferLength * kMixChannels; // second half: unit scratch
        std::memset(wet, 0, frames * kMixChannels * sizeof(float));
        m_Reverb->Process(buf, wet, frames);
        float dry = MillibelsToGain(params[kReverbDryLevel]);
        for (unsigned i = 0; i < frames * kMixChannels; ++i)
            buf[i] = buf[i] * dry + wet[i];
        break;
    }
    case kDSPTypeUnknown:
        if (description.read != nullptr)
        {
            float* in = system->scratch.Data() + system->bufferLength * kMixChannels; // second half
            std::memcpy(in, buf, frames * kMixChannels * sizeof(float));
            // An output the callback leaves unwritten stays silent.
            std::memset(buf, 0, frames * kMixChannels * sizeof(float));
            description.read(this, in, buf, frames, kMixChannels, kMixChannels);
        }
        break;
    default:
        break;
    }
}

void DSPImpl::Generate(float* out, unsigned frames)
{
    std::memset(out, 0, frames * kMixChannels * sizeof(float));
    if (type == kDSPTypeUnknown && description.read != nullptr)
    {
        float* in = system->scratch.Data() + system->bufferLength * kMixChannels;
        std::memset(in, 0, frames * kMixChannels * sizeof(float));
        description.read(this, in, out, frames, kMixChannels, kMixChannels);
    }
}

} // namespace AudioKit
