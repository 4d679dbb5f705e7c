// The mixer: voices through the resampler and 3D stage into their groups, groups through
// their DSP chains into their parents, the zone reverb onto the master, and the master
// onto the output's channel layout. Runs with the system lock held for each block.
#include "base/Threads/Mutex.h"
#include "platform/audio-kit/KitInternal.h"

#include <algorithm>
#include <cstring>

namespace AudioKit
{

namespace
{
constexpr uint64_t kOne = uint64_t(1) << 32;
constexpr float kSpeedOfSound = 340.0f; // m/s, scaled by the distance factor

Vector Sub(const Vector& a, const Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Length(const Vector& a)
{
    return std::sqrt(Dot(a, a));
}
Vector Cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vector Scale(const Vector& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}

// Folds `channels` interleaved channels to stereo: even channels left, odd right.
void FoldToStereo(const float* in, int channels, float* out, size_t frames)
{
    if (channels == 1)
    {
        for (size_t f = 0; f < frames; ++f)
            out[f * 2] = out[f * 2 + 1] = in[f];
        return;
    }
    if (channels == 2)
    {
        std::memcpy(out, in, frames * 2 * sizeof(float));
        return;
    }
    float left = 1.0f / float((channels + 1) / 2), right = 1.0f / float(channels / 2);
    for (size_t f = 0; f < frames; ++f)
    {
        float l = 0, r = 0;
        for (int c = 0; c < channels; ++c)
            (c % 2 == 0 ? l : r) += in[f * channels + c];
        out[f * 2] = l * left;
        out[f * 2 + 1] = r * right;
    }
}

// dst[i] += src[i] x gain over `count` samples (the buffers do not overlap).
void AddScaled(float* __restrict dst, const float* __restrict src, float gain, size_t count)
{
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (size_t k = 0; k < 8; ++k)
            dst[i + k] += src[i + k] * gain;
    for (; i < count; ++i)
        dst[i] += src[i] * gain;
}

float Hermite(float xm1, float x0, float x1, float x2, float t)
{
    return x0 + 0.5f * t * (x1 - xm1 + t * (2 * xm1 - 5 * x0 + 4 * x1 - x2 + t * (3 * (x0 - x1) + x2 - xm1)));
}
} // namespace

void SystemImpl::Mix(float* out, unsigned frames, int channels)
{
    Mutex::AutoLock guard(lock);
    if (!initialized)
    {
        std::memset(out, 0, size_t(frames) * channels * sizeof(float));
        return;
    }
    while (frames > 0)
    {
        unsigned n = std::min(frames, bufferLength);
        MixBlock(out, n, channels);
        out += size_t(n) * channels;
        frames -= n;
    }
}

size_t SystemImpl::FetchFrames(Voice& v, float* dst, size_t frames, bool* ended)
{
    HeldFor(this, &v);
    *ended = false;
    SoundImpl* snd = v.sound;
    if (v.stream == nullptr)
    {
        HeldFor(this, snd);
        size_t done = 0;
        const int ch = snd->channels;
        const uint64_t length = snd->lengthFrames;
        bool loop = (v.mode & kModeLoopNormal) != 0;
        while (done < frames)
        {
            if (v.readPos >= length)
            {
                if (!loop || length == 0)
                {
                    *ended = true;
                    break;
                }
                v.readPos = 0;
            }
            size_t n = size_t(std::min<uint64_t>(frames - done, length - v.readPos));
            FoldToStereo(snd->pcm.Data() + v.readPos * ch, ch, dst + done * 2, n);
            v.readPos += n;
            done += n;
        }
        return done;
    }
    StreamState* stream = v.stream;
    const int ch = stream->Channels();
    size_t done = 0;
    while (done < frames)
    {
        // Non-real-time output: decode on demand, so nothing ever starves. A real-time block
        // that reads more than the ring holds (long blocks, a high rate or pitch) decodes the
        // rest itself instead of leaving a gap.
        if (!RealTime() || done > 0)
        {
            Mutex::AutoLock decode(stream->decodeLock);
            stream->Fill();
        }
        bool streamEnded = false;
        size_t n = stream->Consume(convert.Data(), frames - done, &streamEnded);
        FoldToStereo(convert.Data(), ch, dst + done * 2, n);
        done += n;
        if (streamEnded)
        {
            *ended = true;
            break;
        }
        if (n == 0)
            break; // starving, or the source's data has not arrived: the rest is silent
    }
    return done;
}

void SystemImpl::SwitchLoop(Voice& v)
{
    HeldFor(this, &v);
    const bool loop = (v.mode & kModeLoopNormal) != 0;
    // The resampler's window: x0 stands on the play position, x1 and x2 are read ahead of it.
    const uint64_t readAhead = v.started && v.validFrames == INT64_MAX ? 3 : 0;
    SoundImpl* snd = v.sound;
    if (v.generator != nullptr || snd == nullptr)
        return;
    HeldFor(this, snd);
    const uint64_t length = snd->lengthFrames;
    if (!loop && readAhead > 0)
    {
        // Read past the end into the start again: this pass ends where it is.
        if (v.stream != nullptr)
        {
            Mutex::AutoLock decode(v.stream->decodeLock);
            if (const int64_t beforeEnd = v.stream->SetLoop(false, readAhead); beforeEnd >= 0)
                v.validFrames = beforeEnd;
        }
        else if (v.readPos < v.playPosition && v.playPosition < length)
        {
            v.validFrames = int64_t(length - v.playPosition);
            v.readPos = length;
        }
        return;
    }
    if (v.stream != nullptr)
    {
        Mutex::AutoLock decode(v.stream->decodeLock);
        (void)v.stream->SetLoop(loop, readAhead);
    }
    // The end was read, and silence after it: the start follows it instead.
    if (loop && v.started && v.validFrames != INT64_MAX && v.validFrames > 0 &&
        (v.stream != nullptr || (v.readPos >= length && length > 0)))
    {
        bool ended = false;
        const size_t first = size_t(std::min<int64_t>(v.validFrames, 3));
        const size_t got = FetchFrames(v, v.carry + 2 + first * 2, 3 - first, &ended);
        v.validFrames = ended ? int64_t(first + got) : INT64_MAX;
    }
}

unsigned SystemImpl::RenderSource(Voice& v, float* out, unsigned frames, float rateScale, bool* ended)
{
    HeldFor(this, &v);
    *ended = false;
    if (DSPImpl* generator = v.generator; generator != nullptr)
    {
        HeldFor(this, generator);
        generator->Generate(out, frames);
        v.playPosition += frames;
        return frames;
    }
    double ratio = double(v.frequency) * rateScale / double(sampleRate);
    uint64_t step = uint64_t(std::min(ratio, double(kMaxResampleStep)) * double(kOne));
    if (step == 0)
    {
        std::memset(out, 0, size_t(frames) * 2 * sizeof(float));
        return frames; // a zero rate holds the position
    }
    float* w = fetch.Data();
    if (!v.started)
    {
        // Prime x[-1] = 0 and x0..x2 from the source.
        std::memset(v.carry, 0, sizeof v.carry);
        bool primedEnd = false;
        size_t got = FetchFrames(v, v.carry + 2, 3, &primedEnd);
        if (primedEnd)
            v.validFrames = int64_t(got);
        v.started = true;
    }
    uint64_t total = v.fraction + uint64_t(frames) * step;
    size_t consumed = size_t(total >> 32);
    std::memcpy(w, v.carry, sizeof v.carry);
    bool sourceEnded = false;
    size_t got = 0;
    if (v.validFrames == INT64_MAX && consumed > 0)
    {
        got = FetchFrames(v, w + 8, consumed, &sourceEnded);
        if (got < consumed)
            std::memset(w + 8 + got * 2, 0, (consumed - got) * 2 * sizeof(float));
        if (sourceEnded)
            v.validFrames = 3 + int64_t(got);
    }
    else if (consumed > 0)
        std::memset(w + 8, 0, consumed * 2 * sizeof(float));

    unsigned produced = frames;
    if (step == kOne && v.fraction == 0)
    {
        // Unit rate: the window's frames as they are.
        if (int64_t(frames) > v.validFrames)
            produced = unsigned(std::max<int64_t>(v.validFrames, 0));
        std::memcpy(out, w + 2, size_t(produced) * 2 * sizeof(float));
    }
    else
    {
        uint64_t pos = v.fraction;
        for (unsigned k = 0; k < frames; ++k, pos += step)
        {
            size_t base = size_t(pos >> 32);
            if (int64_t(base) >= v.validFrames)
            {
                produced = k;
                break;
            }
            float t = float(pos & (kOne - 1)) / float(kOne);
            const float* s = w + base * 2;
            out[k * 2] = Hermite(s[0], s[2], s[4], s[6], t);
            out[k * 2 + 1] = Hermite(s[1], s[3], s[5], s[7], t);
        }
    }
    std::memcpy(v.carry, w + consumed * 2, sizeof v.carry);
    v.fraction = total & (kOne - 1);
    if (v.validFrames != INT64_MAX)
        v.validFrames -= int64_t(consumed);
    v.playPosition += consumed;
    SoundImpl* snd = v.sound;
    HeldFor(this, snd);
    uint64_t length = snd->lengthFrames;
    if (length > 0 && (v.mode & kModeLoopNormal))
        v.playPosition %= length;
    *ended = produced < frames || (v.validFrames != INT64_MAX && v.validFrames <= 0);
    return produced;
}

void SystemImpl::MixVoice(int index, Voice& v, unsigned frames, uint64_t blockStart)
{
    HeldFor(this, &v);
    if (v.paused)
        return;
    unsigned offset = 0;
    if (v.startClock > blockStart)
    {
        if (v.startClock >= blockStart + frames)
            return;
        offset = unsigned(v.startClock - blockStart);
    }
    unsigned count = frames - offset;
    bool endNow = false;
    if (v.endClock != 0 && v.endClock <= blockStart + frames)
    {
        if (v.endClock <= blockStart + offset)
        {
            FreeVoice(index);
            return;
        }
        count = unsigned(v.endClock - blockStart - offset);
        endNow = true;
    }

    // Gains, pan and Doppler for this block.
    float gain = v.mute ? 0.0f : v.volume;
    float pan = v.pan;
    float rateScale = 1.0f;
    if (v.mode & kMode3D)
    {
        Vector rel = Sub(v.position, listenerPosition);
        float d = Length(rel);
        float attenuation;
        if ((v.mode & kMode3DCustomRolloff) && rolloff != nullptr)
            attenuation = std::clamp(rolloff(MakeHandle(index), d), 0.0f, 1.0f);
        else
        {
            float dc = std::min(d, v.maxDistance);
            if (dc > v.minDistance)
                dc = v.minDistance + rolloffScale * (dc - v.minDistance);
            attenuation = v.minDistance <= 0 ? (dc <= 0 ? 1.0f : 0.0f)
                                             : std::min(1.0f, v.minDistance / std::max(dc, 1e-6f));
        }
        if (!std::isfinite(attenuation))
            attenuation = 0;
        float cone = 1.0f;
        float orientationLength = Length(v.coneOrientation);
        if (orientationLength > 1e-6f && d > 1e-6f && v.coneInside < 360.0f)
        {
            float c = std::clamp(-Dot(v.coneOrientation, rel) / (orientationLength * d), -1.0f, 1.0f);
            float angle = 2.0f * std::acos(c) * 57.2957795f; // full cone angle, degrees
            if (angle <= v.coneInside)
                cone = 1;
            else if (angle >= v.coneOutside)
                cone = v.coneOutsideVolume;
            else
                cone =
                    1 + (v.coneOutsideVolume - 1) * (angle - v.coneInside) / (v.coneOutside - v.coneInside);
        }
        gain *= attenuation * cone;
        float pan3D = 0;
        Vector right = Cross(listenerUp, listenerForward);
        float rightLength = Length(right);
        if (d > 1e-6f && rightLength > 1e-6f)
            pan3D = Dot(rel, right) / (d * rightLength) * (1.0f - v.spread / 360.0f);
        pan = pan * (1 - v.panLevel) + pan3D * v.panLevel;
        float doppler = dopplerScale * v.dopplerLevel;
        if (doppler > 0 && d > 1e-6f)
        {
            Vector u = Scale(rel, 1.0f / d);
            float c = kSpeedOfSound * distanceFactor;
            float num = c + doppler * Dot(listenerVelocity, u);
            float den = c + doppler * Dot(v.velocity, u);
            rateScale = den > 0 ? std::clamp(num / den, 0.1f, 10.0f) : 10.0f;
        }
    }
    // A mono device has no sides: a sound to one side (or panned) plays as loud as one in front,
    // instead of at half its level once the two sides are folded together.
    if (OutputChannels() == 1)
        pan = 0;
    float dryGain = gain * MillibelsToGain(float(std::min(v.reverb.Direct, 0)));
    float targetL = dryGain * std::min(1.0f, 1.0f - pan);
    float targetR = dryGain * std::min(1.0f, 1.0f + pan);
    float targetSend = zoneReverbLive ? gain * MillibelsToGain(float(std::min(v.reverb.Room, 0))) : 0.0f;
    v.audibility = dryGain;

    float* src = scratch.Data();
    bool ended = false;
    unsigned produced = RenderSource(v, src, count, rateScale, &ended);

    // Gain changes ramp across the block so they do not click; the first block starts at
    // its target level.
    float startL = v.gainsValid ? v.gainL : targetL;
    float startR = v.gainsValid ? v.gainR : targetR;
    float startSend = v.gainsValid ? v.sendGain : targetSend;
    float inv = produced > 0 ? 1.0f / float(produced) : 0.0f;
    GroupImpl* group = v.group;
    HeldFor(this, group);
    float* dst = group->buffer.Data() + size_t(offset) * 2;
    float* send = reverbSend.Data() + size_t(offset) * 2;
    for (unsigned f = 0; f < produced; ++f)
    {
        float t = float(f) * inv;
        float gl = startL + (targetL - startL) * t, gr = startR + (targetR - startR) * t;
        dst[f * 2] += src[f * 2] * gl;
        dst[f * 2 + 1] += src[f * 2 + 1] * gr;
        if (targetSend > 0 || startSend > 0)
        {
            float gs = startSend + (targetSend - startSend) * t;
            send[f * 2] += src[f * 2] * gs;
            send[f * 2 + 1] += src[f * 2 + 1] * gs;
        }
    }
    v.gainL = targetL;
    v.gainR = targetR;
    v.sendGain = targetSend;
    v.gainsValid = true;
    if (ended || endNow)
        FreeVoice(index);
}

void SystemImpl::FadeOut(const Voice& voice)
{
    HeldFor(this, &voice);
    // Only a voice that has sounded, from a sound held in memory: a stream's or a generator's
    // next frames cannot be read without taking them from the voice.
    if (voice.paused || !voice.started || !voice.gainsValid || voice.stream != nullptr ||
        voice.generator != nullptr || voice.sound == nullptr || (voice.gainL == 0 && voice.gainR == 0))
        return;
    Voice copy(voice);
    HeldFor(this, &copy);
    float frames[kDeclickFrames * kMixChannels];
    bool ended = false;
    const unsigned produced = RenderSource(copy, frames, kDeclickFrames, 1.0f, &ended);
    GroupImpl* group = voice.group;
    HeldFor(this, group);
    for (unsigned f = 0; f < produced; ++f)
    {
        const float fade = 1.0f - float(f + 1) / float(kDeclickFrames);
        group->declick[f * 2] += frames[f * 2] * voice.gainL * fade;
        group->declick[f * 2 + 1] += frames[f * 2 + 1] * voice.gainR * fade;
    }
    group->declickFrames = std::max(group->declickFrames, produced);
}

void SystemImpl::UpdateZoneReverb()
{
    float total = 0;
    double acc[13] = {};
    for (ReverbImpl* r : reverbs)
    {
        HeldFor(this, r);
        if (!r->active)
            continue;
        float d = Length(Sub(listenerPosition, r->position));
        float w = d <= r->minDistance ? 1.0f
                  : d >= r->maxDistance
                      ? 0.0f
                      : (r->maxDistance - d) / std::max(r->maxDistance - r->minDistance, 1e-6f);
        if (w <= 0)
            continue;
        const ReverbProperties p = r->properties; // copied: through a reference the analysis loses its lock
        const double fields[13] = {
            double(p.Room),        double(p.RoomHF),   double(p.RoomLF), p.DecayTime,   p.DecayHFRatio,
            double(p.Reflections), p.ReflectionsDelay, double(p.Reverb), p.ReverbDelay, p.HFReference,
            p.LFReference,         p.Diffusion,        p.Density};
        for (int i = 0; i < 13; ++i)
            acc[i] += w * fields[i];
        total += w;
    }
    bool ambientOn = ambient.Room > -10000;
    if (total <= 0 && !ambientOn)
    {
        // The last zone gone (turned off, released, or the listener out of reach): the reverb
        // heard fades out over this block, and stops after it.
        if (zoneReverbLive && zoneReverb->Sounding())
        {
            // Only the room level changes: moved delay taps would click on their own.
            ReverbProperties off = zoneApplied;
            off.Room = ReverbPropertiesOff().Room;
            zoneReverb->SetProperties(off);
            zoneApplied = off;
            return;
        }
        if (zoneReverbLive)
            zoneReverb->Clear();
        zoneReverbLive = false;
        return;
    }
    ReverbProperties p = ambient;
    if (total > 0)
    {
        // Inside full zones the zones share the mix; in their fade-out regions the ambient
        // setting fills the remainder.
        float rest = total >= 1 ? 0.0f : 1.0f - total;
        float norm = total >= 1 ? 1.0f / total : 1.0f;
        const double amb[13] = {double(ambient.Room),     double(ambient.RoomHF), double(ambient.RoomLF),
                                ambient.DecayTime,        ambient.DecayHFRatio,   double(ambient.Reflections),
                                ambient.ReflectionsDelay, double(ambient.Reverb), ambient.ReverbDelay,
                                ambient.HFReference,      ambient.LFReference,    ambient.Diffusion,
                                ambient.Density};
        double f[13];
        for (int i = 0; i < 13; ++i)
            f[i] = acc[i] * norm + amb[i] * rest;
        p.Room = int32_t(f[0]);
        p.RoomHF = int32_t(f[1]);
        p.RoomLF = int32_t(f[2]);
        p.DecayTime = float(f[3]);
        p.DecayHFRatio = float(f[4]);
        p.Reflections = int32_t(f[5]);
        p.ReflectionsDelay = float(f[6]);
        p.Reverb = int32_t(f[7]);
        p.ReverbDelay = float(f[8]);
        p.HFReference = float(f[9]);
        p.LFReference = float(f[10]);
        p.Diffusion = float(f[11]);
        p.Density = float(f[12]);
    }
    if (!zoneReverbLive || std::memcmp(&p, &zoneApplied, sizeof p) != 0)
    {
        zoneReverb->SetProperties(p);
        zoneApplied = p;
    }
    zoneReverbLive = true;
}

void SystemImpl::ProcessGroup(GroupImpl* g, unsigned frames)
{
    HeldFor(this, g);
    float* buf = g->buffer.Data();
    for (GroupImpl* child : g->children)
    {
        ProcessGroup(child, frames);
        HeldFor(this, child);
        const float* cb = child->buffer.Data();
        float from = child->appliedVolume, to = child->volume;
        if (from == to)
        {
            // A steady volume (most groups, most blocks): one gain for the block, eight samples
            // at a time so that the compiler vectorises the adds. The ramp below gives the same
            // gain when from equals to.
            AddScaled(buf, cb, to, size_t(frames) * 2);
            continue;
        }
        float inv = 1.0f / float(frames);
        for (unsigned f = 0; f < frames; ++f)
        {
            float gain = from + (to - from) * float(f) * inv;
            buf[f * 2] += cb[f * 2] * gain;
            buf[f * 2 + 1] += cb[f * 2 + 1] * gain;
        }
        child->appliedVolume = to;
    }
    if (g == master && zoneReverbLive)
    {
        const float* wet = reverbOut.Data();
        for (unsigned i = 0; i < frames * 2; ++i)
            buf[i] += wet[i];
    }
    for (DSPImpl* d : g->chain)
    {
        HeldFor(this, d);
        if (d->active && !d->bypass)
            d->Process(buf, frames);
    }
}

void SystemImpl::MixBlock(float* out, unsigned frames, int channels)
{
    uint64_t blockStart = clock.load();
    for (GroupImpl* g : groups)
    {
        HeldFor(this, g);
        float* buffer = g->buffer.Data();
        std::memset(buffer, 0, size_t(frames) * 2 * sizeof(float));
        if (g->declickFrames == 0)
            continue;
        const unsigned used = std::min(frames, g->declickFrames);
        std::memcpy(buffer, g->declick, size_t(used) * 2 * sizeof(float));
        const unsigned left = g->declickFrames - used;
        std::memmove(g->declick, g->declick + used * 2, size_t(left) * 2 * sizeof(float));
        std::memset(g->declick + left * 2, 0, size_t(used) * 2 * sizeof(float));
        g->declickFrames = left;
    }
    std::memset(reverbSend.Data(), 0, size_t(frames) * 2 * sizeof(float));
    UpdateZoneReverb();
    for (int i = 0; i < maxChannels; ++i)
    {
        Voice& v = voices[i];
        HeldFor(this, &v);
        if (v.inUse)
            MixVoice(i, v, frames, blockStart);
    }
    if (zoneReverbLive)
    {
        std::memset(reverbOut.Data(), 0, size_t(frames) * 2 * sizeof(float));
        zoneReverb->Process(reverbSend.Data(), reverbOut.Data(), frames);
    }
    ProcessGroup(master, frames);

    HeldFor(this, master);
    const float* m = master->buffer.Data();
    float from = master->appliedVolume, to = master->volume, inv = 1.0f / float(frames);
    for (unsigned f = 0; f < frames; ++f)
    {
        float gain = from + (to - from) * float(f) * inv;
        float l = m[f * 2] * gain, r = m[f * 2 + 1] * gain;
        float* o = out + size_t(f) * channels;
        if (channels == 1)
            o[0] = 0.5f * (l + r);
        else
        {
            o[0] = l;
            o[1] = r;
            for (int c = 2; c < channels; ++c)
                o[c] = 0;
        }
    }
    master->appliedVolume = to;
    clock.store(blockStart + frames);
}

} // namespace AudioKit
