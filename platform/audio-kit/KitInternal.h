#pragma once
// Internal state of the audio kit. Only the kit's own sources include this.

#include "base/Threads/Mutex.h"
#include "platform/audio-kit/AudioKit.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace AudioKit
{

// ---- memory ---------------------------------------------------------------------------
void* KitAlloc(size_t size, MemoryType type);
void KitFree(void* ptr, MemoryType type);
[[nodiscard]] bool AnySystemAlive();
void NoteSystemCreated();
void NoteSystemReleased();

template <class T, class... Args> T* KitNew(MemoryType type, Args&&... args)
{
    void* p = KitAlloc(sizeof(T), type);
    if (p == nullptr)
        return nullptr;
    return new (p) T(std::forward<Args>(args)...);
}

template <class T> void KitDelete(T* object, MemoryType type)
{
    if (object == nullptr)
        return;
    object->~T();
    KitFree(object, type);
}

// A float buffer from the kit's allocator.
class FloatBuffer
{
public:
    explicit FloatBuffer(MemoryType type = kMemoryTypeDSPBuffer) : m_Type(type) {}
    ~FloatBuffer() { Reset(); }
    FloatBuffer(const FloatBuffer&) = delete;
    FloatBuffer& operator=(const FloatBuffer&) = delete;
    [[nodiscard]] bool Allocate(size_t count);
    void Reset();
    void Swap(FloatBuffer& other)
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Size, other.m_Size);
    }
    float* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }
    float& operator[](size_t i) { return m_Data[i]; }

private:
    MemoryType m_Type;
    float* m_Data = nullptr;
    size_t m_Size = 0;
};

// Millibels to a linear gain.
inline float MillibelsToGain(float mB)
{
    if (mB <= -10000.0f)
        return 0.0f;
    return std::pow(10.0f, mB / 2000.0f);
}

constexpr int kMixChannels = 2; // the mix runs in stereo; outputs map it onto their layout
constexpr int kMaxInputChannels = 8;
constexpr uint32_t kMaxResampleStep = 16; // playback rate / output rate is limited to this

// ---- files and decoders ---------------------------------------------------------------

// Encoded bytes shared by a sound and the decoders that read them.
struct EncodedData
{
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    bool owned = false;
    std::atomic<int> references{1};
    void Retain() { references.fetch_add(1); }
    void Release();
};

class KitFile
{
public:
    virtual ~KitFile() = default;
    // Reads up to `bytes`; `got` is what was read. kResultFileEOF when short at the end,
    // kResultNotReady when the data has not arrived yet.
    virtual Result Read(void* buffer, size_t bytes, size_t* got) = 0;
    virtual Result Seek(uint64_t position) = 0;
    virtual uint64_t Tell() const = 0;
    virtual uint64_t Size() const = 0;
    bool lastNotReady = false;
};

// What a sound needs to open its data again (for each stream instance).
struct SourceRecipe
{
    enum Kind
    {
        kPath,
        kMemory,
        kUser
    } kind = kPath;
    std::string path; // UTF-8
    uint64_t offset = 0;
    uint64_t length = 0; // 0: to the end
    EncodedData* memory = nullptr;
    const char* userName = nullptr; // handed to useropen as given (callers may pass any pointer)
    void* userData = nullptr;
    FileOpenCallback useropen = nullptr;
    FileCloseCallback userclose = nullptr;
    FileReadCallback userread = nullptr;
    FileSeekCallback userseek = nullptr;
    size_t readAhead = 0; // stream buffer size in bytes

    Result Open(KitFile** file) const;
};

struct DecoderInfo
{
    uint64_t frames = 0; // 0 when unknown
    // The length was found by playing the data through (tracker modules), not read from a
    // header that may be damaged.
    bool framesExact = false;
    int channels = 0;
    int rate = 0;
    SoundType type = kSoundTypeUnknown;
    SoundFormat format = kSoundFormatNone;
    int bits = 0;
};

class Decoder
{
public:
    virtual ~Decoder() = default;
    // Reads interleaved float frames; fewer at the end of the data (or while data is not ready).
    virtual size_t Read(float* out, size_t frames) = 0;
    [[nodiscard]] virtual bool Seek(uint64_t frame) = 0;
    const DecoderInfo& Info() const { return m_Info; }
    // True when the last short read came from data that had not arrived yet.
    [[nodiscard]] virtual bool NotReady() const { return false; }

protected:
    DecoderInfo m_Info;
};

struct RawFormat
{
    int channels = 0;
    int rate = 0;
    SoundFormat format = kSoundFormatNone;
};

// Opens the recipe's data and a decoder over it. `raw` set: headerless PCM. Tracker
// modules render at `outputRate`.
Result OpenDecoder(const SourceRecipe& recipe, int suggestedType, const RawFormat* raw, int outputRate,
                   Decoder** decoder);

// ---- streams --------------------------------------------------------------------------

// A decoder feeding a single-producer single-consumer ring of float frames.
class StreamState
{
public:
    StreamState(Decoder* decoder, size_t ringFrames);
    ~StreamState();
    [[nodiscard]] bool Valid() const { return m_Ring.Data() != nullptr; }
    // Producer side (stream thread, or the mixer for non-real-time outputs).
    void Fill() REQUIRES(decodeLock);
    // Consumer side (mixer). Returns frames copied; `ended` when the data is exhausted.
    size_t Consume(float* out, size_t frames, bool* ended);
    // Only while neither side runs (system lock and decode lock held).
    void Restart(uint64_t frame) REQUIRES(decodeLock);
    int Channels() const { return m_Channels; }
    uint64_t LengthFrames() const { return m_Decoder->Info().frames; }
    std::atomic<bool> loop{false};
    Mutex decodeLock;

private:
    Decoder* m_Decoder;
    FloatBuffer m_Ring{kMemoryTypeStreamDecode};
    size_t m_Capacity;
    int m_Channels;
    std::atomic<uint64_t> m_Written{0};
    std::atomic<uint64_t> m_Read{0};
    std::atomic<bool> m_EOF{false};
};

class StreamThread
{
public:
    void Start();
    void Stop();
    void Add(StreamState* stream);
    void Remove(StreamState* stream);

private:
    void Run();
    Mutex m_Lock;
    ConditionVariable m_Wake;
    std::vector<StreamState*> m_Streams GUARDED_BY(m_Lock);
    std::thread m_Thread;
    bool m_Running GUARDED_BY(m_Lock) = false;
};

// ---- DSP ------------------------------------------------------------------------------

class ReverbEngine
{
public:
    [[nodiscard]] bool Init(int sampleRate);
    void SetProperties(const ReverbProperties& properties);
    // Adds the wet signal of the stereo input into `out` (both `frames` stereo frames).
    void Process(const float* in, float* out, unsigned frames);
    void Clear();

private:
    struct Comb
    {
        float* line = nullptr;
        int length = 0, index = 0;
        float feedback = 0, damp = 0, store = 0;
    };
    struct Allpass
    {
        float* line = nullptr;
        int length = 0, index = 0;
    };
    static constexpr int kCombs = 8, kAllpasses = 4;
    int m_Rate = 0;
    FloatBuffer m_Memory{kMemoryTypeReverb};
    Comb m_Comb[2][kCombs];
    Allpass m_Allpass[2][kAllpasses];
    float* m_PreDelay = nullptr;
    int m_PreDelayLength = 0, m_PreDelayIndex = 0;
    int m_ReflectionsTap = 0, m_LateTap = 0;
    float m_ReflectionsGain = 0, m_LateGain = 0, m_RoomGain = 0, m_AllpassFeedback = 0.5f;
    float m_InputFilter = 0, m_InputState[2] = {0, 0};
};

class SystemImpl;
class GroupImpl;

class DSPImpl : public DSP
{
public:
    DSPImpl(SystemImpl* system, DSPType type);
    ~DSPImpl();
    [[nodiscard]] bool InitState();
    // Processes `frames` stereo frames in place.
    void Process(float* buffer, unsigned frames);
    void Generate(float* out, unsigned frames); // for a unit played on a channel
    void ResetState();

    SystemImpl* system;
    DSPType type;
    DSPDescription description{};
    bool active = true;
    bool bypass = false;
    void* userData = nullptr;
    GroupImpl* chainOwner = nullptr; // the group whose chain holds it
    int playingVoice = -1;           // the voice that plays it as a generator
    float params[16] = {};
    int numParams = 0;
    void UpdateCoefficients();

private:
    float m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    float m_Z[kMixChannels][2] = {};
    FloatBuffer m_Delay{kMemoryTypeDSPState};
    size_t m_DelayLength = 0, m_DelayIndex = 0;
    double m_Phase = 0;
    ReverbEngine* m_Reverb = nullptr;
};

// ---- groups, sounds, reverbs ----------------------------------------------------------

class GroupImpl : public ChannelGroup
{
public:
    explicit GroupImpl(SystemImpl* s) : system(s) {}
    SystemImpl* system;
    std::string name;
    float volume = 1.0f;
    float appliedVolume = 1.0f;
    GroupImpl* parent = nullptr;
    std::vector<GroupImpl*> children;
    std::vector<DSPImpl*> chain;
    DSPImpl* head = nullptr;
    FloatBuffer buffer;
    bool isMaster = false;
};

class SoundImpl : public Sound
{
public:
    explicit SoundImpl(SystemImpl* s) : system(s) {}
    ~SoundImpl();
    SystemImpl* system;
    uint32_t mode = 0;
    SoundType type = kSoundTypeUnknown;
    SoundFormat format = kSoundFormatNone;
    int channels = 0;
    int bits = 0;
    float defaultFrequency = 0;
    int defaultPriority = 128;
    uint64_t lengthFrames = 0;
    void* userData = nullptr;
    // Fully decoded samples (interleaved, `channels` per frame).
    FloatBuffer pcm{kMemoryTypeSampleData};
    bool isSample = false;
    // Streams and compressed samples open a decoder per instance from the recipe.
    SourceRecipe recipe;
    int suggestedType = 0;
    bool hasRaw = false;
    RawFormat raw;
    size_t ringFrames = 16384;
    StreamState* stream = nullptr; // the one instance of a stream sound
    int streamVoice = -1;
};

class ReverbImpl : public Reverb3D
{
public:
    explicit ReverbImpl(SystemImpl* s) : system(s) {}
    SystemImpl* system;
    Vector position;
    float minDistance = 0, maxDistance = 0;
    ReverbProperties properties = ReverbPropertiesOff();
    bool active = true;
};

// ---- channels -------------------------------------------------------------------------

struct Voice
{
    uint32_t generation = 1;
    bool inUse = false;
    bool paused = false;
    SoundImpl* sound = nullptr;
    DSPImpl* generator = nullptr;
    StreamState* stream = nullptr; // for streams (the sound's) and compressed samples (own)
    bool ownsStream = false;
    GroupImpl* group = nullptr;
    float volume = 1, frequency = 0, pan = 0;
    bool mute = false;
    int priority = 128;
    uint32_t mode = 0;
    uint64_t startClock = 0, endClock = 0;
    ReverbChannelProperties reverb;
    Vector position, velocity, coneOrientation;
    float minDistance = 1, maxDistance = 10000;
    float coneInside = 360, coneOutside = 360, coneOutsideVolume = 1;
    float spread = 0, panLevel = 1, dopplerLevel = 1;
    void* userData = nullptr;
    // playback
    uint64_t playPosition = 0;       // frame of the sound that the resampler stands on (x0)
    uint64_t readPos = 0;            // next frame a sample source hands to the resampler
    uint64_t fraction = 0;           // fraction of the resampler's position, 0.32 fixed point
    int64_t validFrames = INT64_MAX; // real frames from x0 on, once the source has ended
    float carry[4 * kMixChannels] = {};
    bool started = false; // carry primed
    float gainL = 0, gainR = 0, sendGain = 0;
    bool gainsValid = false;
    float audibility = 0;
};

class SystemImpl : public System
{
public:
    SystemImpl();
    ~SystemImpl();

    Mutex lock;
    OutputType output = kOutputAutoDetect;
    SpeakerMode speakerMode = kSpeakerModeStereo;
    int sampleRate = 48000;
    unsigned bufferLength = 1024;
    int bufferCount = 4;
    size_t streamBufferBytes = 16384;
    // The most bytes of samples a sound decoded whole may take (setting
    // "audio.max_decoded_sample_bytes", read when the system is made).
    uint64_t mostDecodedSampleBytes = 0;
    std::string outputFile;
    int driver = 0;
    int lastDriverCount = -1;
    std::chrono::steady_clock::time_point lastDriverCheck{};
    bool initialized = false;
    SystemCallback callback = nullptr;
    RolloffCallback rolloff = nullptr;
    float dopplerScale = 1, distanceFactor = 1, rolloffScale = 1;
    Vector listenerPosition, listenerVelocity, listenerForward{0, 0, 1}, listenerUp{0, 1, 0};
    ReverbProperties ambient = ReverbPropertiesOff();
    std::atomic<uint64_t> clock{0};

    Voice* voices = nullptr;
    int maxChannels = 0;
    GroupImpl* master = nullptr;
    std::vector<GroupImpl*> groups;
    std::vector<SoundImpl*> sounds;
    std::vector<DSPImpl*> dsps;
    std::vector<ReverbImpl*> reverbs;
    ReverbEngine* zoneReverb = nullptr;
    bool zoneReverbLive = false;
    ReverbProperties zoneApplied = ReverbPropertiesOff();

    FloatBuffer fetch;      // resampler input
    FloatBuffer convert;    // stream frames before the stereo fold
    FloatBuffer scratch;    // one stereo block
    FloatBuffer reverbSend; // one stereo block
    FloatBuffer reverbOut;  // one stereo block
    StreamThread streams;

    // outputs
    struct OutputState;
    OutputState* out = nullptr;
    bool sdlSubsystem = false;

    // helpers (lock held)
    int OutputChannels() const;
    [[nodiscard]] bool RealTime() const { return output != kOutputManual; }
    Voice* Resolve(const Channel& channel);
    Channel MakeHandle(int index);
    void FreeVoice(int index);
    void StopSoundVoices(SoundImpl* sound);
    void DetachDSP(DSPImpl* dsp);
    void ReleaseGroup(GroupImpl* group);
    void ReleaseSound(SoundImpl* sound);
    void ReleaseDSP(DSPImpl* dsp);
    Result CreateGroupImpl(const char* name, GroupImpl** group);
    Result CreateSoundImpl(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
    Result StartVoice(int channelIndex, int priority, Channel* channel, int* indexOut);
    int QueryDriverCount();
    [[nodiscard]] bool OpenSDLSubsystem(); // SDL's audio, once
    void CloseSDLSubsystem();
    Result OpenOutput();      // under the system lock; an SDL device stays paused
    void StartOutputDevice(); // without the system lock
    void CloseOutput();
    void CloseImpl();

    // mixer (lock taken inside)
    void Mix(float* out, unsigned frames);
    void MixBlock(float* out, unsigned frames);
    void MixVoice(int index, Voice& voice, unsigned frames, uint64_t blockStart);
    size_t FetchFrames(Voice& voice, float* dst, size_t frames, bool* ended);
    unsigned RenderSource(Voice& voice, float* out, unsigned frames, float rateScale, bool* ended);
    void ProcessGroup(GroupImpl* group, unsigned frames);
    void UpdateZoneReverb();
};

inline SystemImpl* Impl(System* s)
{
    return static_cast<SystemImpl*>(s);
}

// The public objects' plain field accessors. Both take the owning system's lock; the getter answers
// kResultInvalidParam for a null out-pointer and leaves the field untouched.
template <class Field, class Value> Result SetLocked(SystemImpl* system, Field& field, const Value& value)
{
    Mutex::AutoLock guard(system->lock);
    field = value;
    return kResultOk;
}

template <class Field, class Out> Result GetLocked(SystemImpl* system, const Field& field, Out* out)
{
    Mutex::AutoLock guard(system->lock);
    if (out == nullptr)
        return kResultInvalidParam;
    *out = field;
    return kResultOk;
}

int SpeakerModeChannels(SpeakerMode mode);
// Applies the loop, 2D/3D and custom-rolloff bits of `requested` to `current`.
uint32_t MergeChannelMode(uint32_t current, uint32_t requested);

} // namespace AudioKit
