// Sounds: creation from paths, memory and user callbacks as samples, compressed samples
// or streams, and their queries.
#include "platform/audio-kit/KitInternal.h"

#include "base/Threads/Mutex.h"
#include "base/Utilities/UTF8.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace AudioKit
{

using SoundGuard = Mutex::AutoLock;

namespace
{
constexpr size_t kDecodeChunk = 16384;
// The most frames a header's length claim reserves up front (about 95 s at 44.1 kHz); longer
// sounds grow the buffer as their frames actually decode, so a damaged header that claims
// billions of frames costs nothing.
constexpr uint64_t kMostFramesReservedFromHeader = uint64_t(1) << 22;

// Decodes everything into `pcm`. Fails with kResultNotReady when the data stops early
// because it has not arrived, and with kResultMemory when the samples would take more than
// `mostBytes`: as soon as the decoder knows the exact length, else once that many frames
// have decoded.
Result DecodeAll(Decoder* decoder, uint64_t mostBytes, FloatBuffer& pcm, uint64_t* frames)
{
    const DecoderInfo& info = decoder->Info();
    int ch = info.channels;
    const uint64_t mostFrames = mostBytes / (uint64_t(ch) * sizeof(float));
    if (info.framesExact && info.frames > mostFrames)
        return kResultMemory;
    // One frame past the length (or the ceiling) is room enough to see a sound is longer. A
    // header's length, exact or estimated, sizes the buffer (a short sound takes its own length,
    // not a decoding chunk); without one the buffer starts at a chunk and grows.
    const uint64_t reserved = info.frames > 0 ? std::min<uint64_t>(info.frames, kMostFramesReservedFromHeader)
                                              : uint64_t(kDecodeChunk);
    size_t capacity = size_t(std::min(reserved + 1, mostFrames + 1));
    FloatBuffer buffer(kMemoryTypeSampleData);
    if (!buffer.Allocate(capacity * ch))
        return kResultMemory;
    size_t used = 0;
    for (;;)
    {
        if (used == capacity)
        {
            if (used > mostFrames)
                return kResultMemory;
            const size_t grown = size_t(std::min<uint64_t>(uint64_t(capacity) * 2, mostFrames + 1));
            FloatBuffer bigger(kMemoryTypeSampleData);
            if (!bigger.Allocate(grown * ch))
                return kResultMemory;
            std::memcpy(bigger.Data(), buffer.Data(), used * ch * sizeof(float));
            buffer.Swap(bigger);
            capacity = grown;
        }
        size_t n = decoder->Read(buffer.Data() + used * ch, capacity - used);
        if (n == 0)
            break;
        used += n;
    }
    if (decoder->NotReady())
        return kResultNotReady;
    if (capacity - used <= kDecodeChunk)
        pcm.Swap(buffer); // close enough to size: keep it instead of copying
    else
    {
        if (!pcm.Allocate(std::max<size_t>(used, 1) * ch))
            return kResultMemory;
        std::memcpy(pcm.Data(), buffer.Data(), used * ch * sizeof(float));
    }
    *frames = used;
    return kResultOk;
}

uint64_t CountFrames(Decoder* decoder)
{
    std::vector<float> chunk(kDecodeChunk * size_t(decoder->Info().channels));
    uint64_t total = 0;
    for (size_t n; (n = decoder->Read(chunk.data(), kDecodeChunk)) > 0;)
        total += n;
    (void)decoder->Seek(0);
    return total;
}

// Opens a new sound's decoder on its recipe and takes its format and samples (see LoadSound).
Result ReadNewSound(SoundImpl& snd, uint32_t mode, int outputRate, uint64_t mostBytes);
} // namespace

Result System::CreateStream(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
{
    return CreateSound(nameOrData, mode | kModeCreateStream, info, sound);
}

Result System::CreateSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
{
    if (sound == nullptr)
        return kResultInvalidParam;
    *sound = nullptr;
    SystemImpl* s = Impl(this);
    SoundGuard guard(s->lock);
    SoundImpl* made = nullptr;
    if (const Result r = s->PrepareSound(nameOrData, mode, info, &made); r != kResultOk)
        return r;
    const int outputRate = s->sampleRate;
    // Reading a file (a slow card, a user callback waiting for a download) and decoding a sound
    // whole take far longer than a device waits for its next block: the mixer goes on meanwhile.
    guard.Unlock();
    const Result loaded = ReadNewSound(*made, mode, outputRate, s->mostDecodedSampleBytes);
    guard.Lock();
    return s->AdmitSound(made, mode, loaded, sound);
}

namespace
{
// Whether the mode's source and the creation info fit together.
Result CheckSoundSource(const char* nameOrData, uint32_t mode, const CreateSoundInfo* info)
{
    if (info != nullptr && info->cbsize != int32_t(sizeof(CreateSoundInfo)))
        return kResultInvalidParam;
    bool fromMemory = (mode & (kModeOpenMemory | kModeOpenMemoryPoint)) != 0;
    bool fromUser = (mode & kModeOpenUser) != 0;
    if (nameOrData == nullptr && !fromUser)
        return kResultInvalidParam;
    if (fromMemory && (info == nullptr || info->length == 0))
        return kResultInvalidParam;
    if (fromUser && (info == nullptr || info->useropen == nullptr || info->userread == nullptr))
        return kResultInvalidParam;
    if ((mode & kModeOpenRaw) != 0 && info == nullptr)
        return kResultInvalidParam;
    return kResultOk;
}

// The recipe's source: a block of memory (pointed at or copied), user callbacks, or a path.
Result SetSoundSource(SourceRecipe& recipe, const char* nameOrData, uint32_t mode,
                      const CreateSoundInfo* info)
{
    if ((mode & (kModeOpenMemory | kModeOpenMemoryPoint)) != 0)
    {
        EncodedData* data = KitNew<EncodedData>(kMemoryTypeObject);
        if (data == nullptr)
            return kResultMemory;
        data->size = info->length;
        if (mode & kModeOpenMemoryPoint)
            data->bytes = reinterpret_cast<const uint8_t*>(nameOrData);
        else
        {
            auto* copy = static_cast<uint8_t*>(KitAlloc(info->length, kMemoryTypeEncodedData));
            if (copy == nullptr)
            {
                KitDelete(data, kMemoryTypeObject);
                return kResultMemory;
            }
            std::memcpy(copy, nameOrData, info->length);
            data->bytes = copy;
            data->owned = true;
        }
        recipe.kind = SourceRecipe::kMemory;
        recipe.memory = data;
    }
    else if ((mode & kModeOpenUser) != 0)
    {
        recipe.kind = SourceRecipe::kUser;
        recipe.userName = nameOrData;
        recipe.userData = info->userdata;
        recipe.useropen = info->useropen;
        recipe.userclose = info->userclose;
        recipe.userread = info->userread;
        recipe.userseek = info->userseek;
        recipe.length = info->length;
    }
    else
    {
        recipe.kind = SourceRecipe::kPath;
        if (mode & kModeUnicode)
        {
            const auto* wide = reinterpret_cast<const uint16_t*>(nameOrData);
            int32_t count = 0;
            while (wide[count] != 0)
                ++count;
            std::string utf8(size_t(count) * 3 + 1, '\0');
            int32_t length = 0;
            if (!ConvertUTF16ToUTF8(wide, count, utf8.data(), length))
                return kResultInvalidParam;
            utf8.resize(size_t(length));
            recipe.path = utf8;
        }
        else
            recipe.path = nameOrData;
        if (info != nullptr)
            recipe.length = info->length;
    }
    return kResultOk;
}

// Takes the opened decoder's format into the sound, then its samples (decoded whole, at most
// `mostBytes` of them), its stream, or for a compressed sample only its length. The decoder
// is the stream's from then on, else deleted.
// The sound is not yet in the system's list, so no other thread reaches it: its fields are
// written without the system's lock.
Result LoadSound(SoundImpl& snd, Decoder* decoder, uint32_t mode,
                 uint64_t mostBytes) NO_THREAD_SAFETY_ANALYSIS
{
    const bool stream = (mode & kModeCreateStream) != 0;
    const bool compressed = !stream && (mode & kModeCreateCompressedSample) != 0;
    const DecoderInfo& di = decoder->Info();
    snd.type = di.type;
    snd.format = di.format;
    snd.channels = di.channels;
    snd.bits = di.bits;
    snd.defaultFrequency = float(di.rate);
    snd.lengthFrames = di.frames;
    if (!stream && !compressed)
    {
        const Result r = DecodeAll(decoder, mostBytes, snd.pcm, &snd.lengthFrames);
        snd.isSample = true;
        delete decoder;
        return r;
    }
    // Accurate time asks for an exact length where the header only estimates one.
    if ((mode & kModeAccurateTime) != 0 || snd.lengthFrames == 0)
        snd.lengthFrames = CountFrames(decoder);
    if (!stream)
    {
        delete decoder; // each play of a compressed sample opens its own decoder
        return kResultOk;
    }
    snd.stream = KitNew<StreamState>(kMemoryTypeObject, decoder, snd.ringFrames);
    if (snd.stream == nullptr)
        delete decoder;
    else if (!snd.stream->Valid())
    {
        KitDelete(snd.stream, kMemoryTypeObject);
        snd.stream = nullptr;
    }
    return snd.stream != nullptr ? kResultOk : kResultMemory;
}

Result ReadNewSound(SoundImpl& snd, uint32_t mode, int outputRate,
                    uint64_t mostBytes) NO_THREAD_SAFETY_ANALYSIS
{
    Decoder* decoder = nullptr;
    Result r =
        OpenDecoder(snd.recipe, snd.suggestedType, snd.hasRaw ? &snd.raw : nullptr, outputRate, &decoder);
    if (r == kResultOk)
        r = LoadSound(snd, decoder, mode, mostBytes);
    // A sample decoded whole plays from its samples alone: its copy of the encoded bytes would
    // only double what the sound holds.
    if (r == kResultOk && snd.isSample && snd.recipe.memory != nullptr)
    {
        snd.recipe.memory->Release();
        snd.recipe.memory = nullptr;
    }
    return r;
}
} // namespace

Result SystemImpl::PrepareSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, SoundImpl** out)
{
    if (!initialized)
        return kResultUninitialized;
    if (const Result r = CheckSoundSource(nameOrData, mode, info); r != kResultOk)
        return r;
    bool raw = (mode & kModeOpenRaw) != 0;

    SoundImpl* snd = KitNew<SoundImpl>(kMemoryTypeObject, this);
    if (snd == nullptr)
        return kResultMemory;
    HeldFor(this, snd);
    SourceRecipe& recipe = snd->recipe;
    if (info != nullptr)
    {
        recipe.offset = info->fileoffset;
        snd->suggestedType = info->suggestedsoundtype;
        snd->userData = info->userdata;
        if (info->decodebuffersize > 0)
            snd->ringFrames = std::clamp<size_t>(info->decodebuffersize, 256, 1u << 22);
    }
    if (const Result r = SetSoundSource(recipe, nameOrData, mode, info); r != kResultOk)
    {
        KitDelete(snd, kMemoryTypeObject);
        return r;
    }
    bool stream = (mode & kModeCreateStream) != 0;
    bool compressed = !stream && (mode & kModeCreateCompressedSample) != 0;
    if (stream || compressed)
        recipe.readAhead = streamBufferBytes;
    if (raw)
    {
        snd->hasRaw = true;
        snd->raw.channels = info->numchannels;
        snd->raw.rate = info->defaultfrequency;
        snd->raw.format = SoundFormat(info->format);
    }
    *out = snd;
    return kResultOk;
}

Result SystemImpl::AdmitSound(SoundImpl* snd, uint32_t mode, Result loaded, Sound** out)
{
    HeldFor(this, snd);
    // The system may have been closed while the sound was read.
    const Result r = loaded == kResultOk && !initialized ? kResultUninitialized : loaded;
    if (r != kResultOk)
    {
        KitDelete(snd, kMemoryTypeObject);
        return r;
    }
    uint32_t kept = mode & ~(kModeLoopOff | kModeLoopNormal | kMode2D | kMode3D);
    snd->mode = MergeChannelMode(kModeLoopOff | kMode2D | kept, mode);
    sounds.push_back(snd);
    *out = snd;
    return kResultOk;
}

SoundImpl::~SoundImpl()
{
    if (stream != nullptr)
        KitDelete(stream, kMemoryTypeObject);
    if (recipe.memory != nullptr)
        recipe.memory->Release();
}

void SystemImpl::ReleaseSound(SoundImpl* snd)
{
    StopSoundVoices(snd);
    sounds.erase(std::remove(sounds.begin(), sounds.end(), snd), sounds.end());
    KitDelete(snd, kMemoryTypeObject);
}

Result Sound::Release()
{
    auto* snd = static_cast<SoundImpl*>(this);
    SystemImpl* s = snd->system;
    SoundGuard guard(s->lock);
    s->ReleaseSound(snd);
    return kResultOk;
}

Result Sound::GetDefaults(float* frequency, int* priority)
{
    auto* snd = static_cast<SoundImpl*>(this);
    SoundGuard guard(snd->system->lock);
    if (frequency != nullptr)
        *frequency = snd->defaultFrequency;
    if (priority != nullptr)
        *priority = snd->defaultPriority;
    return kResultOk;
}

Result Sound::SetDefaults(float frequency, int priority)
{
    auto* snd = static_cast<SoundImpl*>(this);
    SoundGuard guard(snd->system->lock);
    if (!std::isfinite(frequency))
        return kResultInvalidFloat;
    if (frequency <= 0 || priority < 0 || priority > 256)
        return kResultInvalidParam;
    snd->defaultFrequency = frequency;
    snd->defaultPriority = priority;
    return kResultOk;
}

Result Sound::GetLength(unsigned int* length, TimeUnit unit)
{
    auto* snd = static_cast<SoundImpl*>(this);
    SoundGuard guard(snd->system->lock);
    if (length == nullptr)
        return kResultInvalidParam;
    uint64_t frames = snd->lengthFrames;
    // A length past 32 bits (a header may claim up to 2^40 frames) reads as the longest one the
    // answer holds, not as what is left of it after wrapping.
    const auto held = [](uint64_t value) { return unsigned(std::min<uint64_t>(value, UINT_MAX)); };
    switch (unit)
    {
    case kTimeUnitPCM:
        *length = held(frames);
        return kResultOk;
    case kTimeUnitMS:
        *length = held(frames * 1000 / uint64_t(std::max(1.0f, snd->defaultFrequency)));
        return kResultOk;
    case kTimeUnitPCMBytes:
        *length = held(frames * uint64_t(snd->channels) * uint64_t(snd->bits / 8));
        return kResultOk;
    default:
        return kResultInvalidParam;
    }
}

Result Sound::GetFormat(SoundType* type, SoundFormat* format, int* channels, int* bits)
{
    auto* snd = static_cast<SoundImpl*>(this);
    SoundGuard guard(snd->system->lock);
    if (type != nullptr)
        *type = snd->type;
    if (format != nullptr)
        *format = snd->format;
    if (channels != nullptr)
        *channels = snd->channels;
    if (bits != nullptr)
        *bits = snd->bits;
    return kResultOk;
}

Result Sound::SetMode(uint32_t mode)
{
    auto* snd = static_cast<SoundImpl*>(this);
    SoundGuard guard(snd->system->lock);
    snd->mode = MergeChannelMode(snd->mode, mode);
    return kResultOk;
}

Result Sound::GetMode(uint32_t* mode)
{
    auto* snd = static_cast<SoundImpl*>(this);
    return GetLocked(snd, &SoundImpl::mode, mode);
}

Result Sound::SetUserData(void* userData)
{
    auto* snd = static_cast<SoundImpl*>(this);
    return SetLocked(snd, &SoundImpl::userData, userData);
}

Result Sound::GetUserData(void** userData)
{
    auto* snd = static_cast<SoundImpl*>(this);
    return GetLocked(snd, &SoundImpl::userData, userData);
}

Result Sound::GetSystemObject(System** system)
{
    auto* snd = static_cast<SoundImpl*>(this);
    if (system == nullptr)
        return kResultInvalidParam;
    *system = snd->system;
    return kResultOk;
}

} // namespace AudioKit
