#pragma once
// Internal state of the audio kit. Only the kit's own sources include this.

#include "base/Threads/Mutex.h"
#include "base/Utilities/Expected.h"
#include "platform/audio-kit/AudioKit.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// A decoder feeding a single-producer single-consumer ring of float frames. The ring's
// positions are atomics (the producer and the consumer never share a lock); the decoder is
// the producer's, under the decode lock.
class StreamState
{
public:
    StreamState(Decoder* decoder, size_t ringFrames);
    ~StreamState();
    // The ring and the channel count are set by the constructor and only read after it.
    [[nodiscard]] bool Valid() const { return m_Ring.Data() != nullptr; }
    // Producer side (stream thread, or the mixer for non-real-time outputs).
    void Fill() REQUIRES(decodeLock);
    // Consumer side (mixer). Returns frames copied; `ended` when the data is exhausted.
    size_t Consume(float* out, size_t frames, bool* ended);
    // Only while neither side runs (system lock and decode lock held).
    void Restart(uint64_t frame) REQUIRES(decodeLock);
    // A loop switched while the stream plays takes effect at the sound's next end: switched off,
    // what the ring holds past that end (the start again) is dropped; switched on, a stream whose
    // end is already read goes on from the start. Only while neither side runs, like Restart.
    // `readAhead`: how many of the frames consumed last the reader has not played yet. Switched
    // off with that end among them, answers how many of them come before it; else -1.
    int64_t SetLoop(bool on, uint64_t readAhead) REQUIRES(decodeLock);
    int Channels() const { return m_Channels; }
    std::atomic<bool> loop{false};
    Mutex decodeLock;

private:
    // The ring positions at which the decoder went back to the sound's start: the first one and
    // the length of a whole pass (every pass after the first is whole).
    void AddSeam(uint64_t at) REQUIRES(decodeLock);
    // The first seam at or after `at` that the ring holds, and its index.
    [[nodiscard]] bool NextSeam(uint64_t at, uint64_t* seam, uint64_t* index) const REQUIRES(decodeLock);
    uint64_t m_FirstSeam GUARDED_BY(decodeLock) = 0;
    uint64_t m_PassFrames GUARDED_BY(decodeLock) = 0;
    uint64_t m_Seams GUARDED_BY(decodeLock) = 0;
    Decoder* const m_Decoder PT_GUARDED_BY(decodeLock);
    FloatBuffer m_Ring{kMemoryTypeStreamDecode};
    const size_t m_Capacity;
    const int m_Channels;
    std::atomic<uint64_t> m_Written{0};
    std::atomic<uint64_t> m_Read{0};
    std::atomic<bool> m_EOF{false};
};

class StreamThread
{
public:
    // Fails when the system refuses the thread.
    [[nodiscard]] Status Start();
    void Stop();
    void Add(StreamState* stream);
    void Remove(StreamState* stream);
    // Passes the thread made over its streams since it started (each wake-up is one).
    [[nodiscard]] uint64_t Passes() const { return m_Passes.load(std::memory_order_relaxed); }

private:
    void Run();
    std::atomic<uint64_t> m_Passes{0};
    Mutex m_Lock;
    ConditionVariable m_Wake;
    std::vector<StreamState*> m_Streams GUARDED_BY(m_Lock);
    std::thread m_Thread GUARDED_BY(m_Lock);
    bool m_Running GUARDED_BY(m_Lock) = false;
};

// ---- DSP ------------------------------------------------------------------------------

// The reverb of a DSP unit or of the system's zones: its owner's lock guards it (the owner's
// pointer to it is guarded).
class ReverbEngine
{
public:
    // Fails when its delay lines cannot be allocated.
    Status Init(int sampleRate);
    void SetProperties(const ReverbProperties& properties);
    // Adds the wet signal of the stereo input into `out` (both `frames` stereo frames). A
    // change of the room level ramps across the block, so that it does not click.
    void Process(const float* in, float* out, unsigned frames);
    void Clear();
    // True while its output is still heard (a room level turned off fades over one block).
    [[nodiscard]] bool Sounding() const { return m_OutGain > 0.0f || m_RoomGain > 0.0f; }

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
    float m_OutGain = 0; // the room level the last block ended at
    float m_InputFilter = 0, m_InputState[2] = {0, 0};
};

class GroupImpl;
class SoundImpl;
class DSPImpl;
class ReverbImpl;
struct Voice;

// ---- the system -----------------------------------------------------------------------

// `lock` guards everything the API threads and the mixer share: the fields below, the voices,
// and every field of the system's groups, sounds, DSP units and reverbs (each names it through
// its `system`). The mixer takes it for each block it renders.
class SystemImpl : public System
{
public:
    SystemImpl();
    ~SystemImpl();

    Mutex lock;
    OutputType output GUARDED_BY(lock) = kOutputAutoDetect;
    SpeakerMode speakerMode GUARDED_BY(lock) = kSpeakerModeStereo;
    int sampleRate GUARDED_BY(lock) = 48000;
    unsigned bufferLength GUARDED_BY(lock) = 1024;
    int bufferCount GUARDED_BY(lock) = 4;
    size_t streamBufferBytes GUARDED_BY(lock) = 16384;
    // The most bytes of samples a sound decoded whole may take (setting
    // "audio.max_decoded_sample_bytes", read when the system is made).
    const uint64_t mostDecodedSampleBytes;
    std::string outputFile GUARDED_BY(lock);
    int driver GUARDED_BY(lock) = 0;
    int lastDriverCount GUARDED_BY(lock) = -1;
    std::chrono::steady_clock::time_point lastDriverCheck GUARDED_BY(lock){};
    // A lost device is opened again at once; while that fails, after 2 and then every 4 s.
    static constexpr std::chrono::seconds kFirstReopenDelay{1};
    static constexpr std::chrono::seconds kMostReopenDelay{4};
    std::chrono::seconds reopenDelay GUARDED_BY(lock) = kFirstReopenDelay;
    std::chrono::steady_clock::time_point nextReopen GUARDED_BY(lock){};
    bool initialized GUARDED_BY(lock) = false;
    // Close runs in steps that let go of the lock (the mixer must finish its block); until its
    // last step a set-up must not begin.
    bool closing GUARDED_BY(lock) = false;
    SystemCallback callback GUARDED_BY(lock) = nullptr;
    RolloffCallback rolloff GUARDED_BY(lock) = nullptr;
    float dopplerScale GUARDED_BY(lock) = 1;
    float distanceFactor GUARDED_BY(lock) = 1;
    float rolloffScale GUARDED_BY(lock) = 1;
    Vector listenerPosition GUARDED_BY(lock);
    Vector listenerVelocity GUARDED_BY(lock);
    Vector listenerForward GUARDED_BY(lock){0, 0, 1};
    Vector listenerUp GUARDED_BY(lock){0, 1, 0};
    ReverbProperties ambient GUARDED_BY(lock) = ReverbPropertiesOff();
    std::atomic<uint64_t> clock{0}; // written by the mixer under the lock; an atomic for its readers

    Voice* voices GUARDED_BY(lock) PT_GUARDED_BY(lock) = nullptr;
    int maxChannels GUARDED_BY(lock) = 0;
    GroupImpl* master GUARDED_BY(lock) = nullptr;
    std::vector<GroupImpl*> groups GUARDED_BY(lock);
    std::vector<SoundImpl*> sounds GUARDED_BY(lock);
    std::vector<DSPImpl*> dsps GUARDED_BY(lock);
    std::vector<ReverbImpl*> reverbs GUARDED_BY(lock);
    ReverbEngine* zoneReverb GUARDED_BY(lock) PT_GUARDED_BY(lock) = nullptr;
    bool zoneReverbLive GUARDED_BY(lock) = false;
    ReverbProperties zoneApplied GUARDED_BY(lock) = ReverbPropertiesOff();

    FloatBuffer fetch GUARDED_BY(lock);      // resampler input
    FloatBuffer convert GUARDED_BY(lock);    // stream frames before the stereo fold
    FloatBuffer scratch GUARDED_BY(lock);    // one stereo block
    FloatBuffer reverbSend GUARDED_BY(lock); // one stereo block
    FloatBuffer reverbOut GUARDED_BY(lock);  // one stereo block
    StreamThread streams;                    // its own lock

    // outputs
    struct OutputState;
    OutputState* out GUARDED_BY(lock) = nullptr;
    bool sdlSubsystem GUARDED_BY(lock) = false;

    // helpers (lock held)
    int OutputChannels() const REQUIRES(lock);
    // True once, the first time after the WAV writer failed to write.
    [[nodiscard]] bool TakeOutputWriteFailure() REQUIRES(lock);
    [[nodiscard]] bool RealTime() const REQUIRES(lock) { return output != kOutputManual; }
    Voice* Resolve(const Channel& channel) REQUIRES(lock);
    Channel MakeHandle(int index) REQUIRES(lock);
    void FreeVoice(int index) REQUIRES(lock);
    // Before a sounding voice is stopped or paused: its next kDeclickFrames, faded from its
    // current gains to nothing, go into its group's declick frames. The voice itself is left as
    // it is (a paused one resumes where it stood).
    void FadeOut(const Voice& voice) REQUIRES(lock);
    // A sounding voice stopped (handed to a new sound, or its sound released): faded out,
    // then freed.
    void StopVoice(int index) REQUIRES(lock);
    void StopSoundVoices(SoundImpl* sound) REQUIRES(lock);
    void DetachDSP(DSPImpl* dsp) REQUIRES(lock);
    void ReleaseGroup(GroupImpl* group) REQUIRES(lock);
    void ReleaseSound(SoundImpl* sound) REQUIRES(lock);
    void ReleaseDSP(DSPImpl* dsp) REQUIRES(lock);
    Result CreateGroupImpl(const char* name, GroupImpl** group) REQUIRES(lock);
    // A new sound's recipe, made under the lock; its file is then read and decoded without it
    // (the mixer needs the lock for every block), and AdmitSound takes it into `sounds`.
    Result PrepareSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, SoundImpl** sound)
        REQUIRES(lock);
    Result AdmitSound(SoundImpl* sound, uint32_t mode, Result loaded, Sound** out) REQUIRES(lock);
    Result StartVoice(int channelIndex, int priority, Channel* channel, int* indexOut) REQUIRES(lock);
    int QueryDriverCount() REQUIRES(lock);
    Status OpenSDLSubsystem() REQUIRES(lock); // SDL's audio, once
    Result OpenOutput() REQUIRES(lock);       // an SDL device stays paused
    // The real-time mixing thread of the no-sound and WAV outputs, and of a lost device's
    // stand-in; false when the system refuses the thread.
    [[nodiscard]] bool StartMixThread(OutputState* state) REQUIRES(lock);
    void RestartSDLSubsystem() REQUIRES(lock);
    // The device output's device went away, or it waits for one to open.
    [[nodiscard]] bool DeviceLost() const REQUIRES(lock);
    // A device output whose device would not open mixes in real time in its place, so time
    // goes on and sounds end while it waits for one (the stand-in: the output's own thread).
    void StandIn() REQUIRES(lock);
    void CloseImpl() REQUIRES(lock);

    // These take the lock themselves. The last two let go of it before they touch the device
    // or wait for the output's thread: the device's callback and the thread wait for it in Mix.
    void CloseSDLSubsystem();
    void StartOutputDevice();
    // Both answer false when a WAV writer's file ends early: a block failed that no update
    // answered (the last ones before the close), or the file's close (its final header) failed.
    [[nodiscard]] bool CloseOutput();
    // Stops and frees an output taken from the system (its device closed, its thread joined).
    [[nodiscard]] static bool ShutOutput(OutputState* state);
    // Closes a lost device's output and opens the default device (the driver started afresh),
    // or, while none opens, mixes in its place.
    void ReopenLostOutput();

    // mixer: Mix takes the lock, the rest run under it. `channels` is the output's layout (an
    // open device keeps its own, whatever the speaker mode says since).
    void Mix(float* out, unsigned frames, int channels);
    void MixBlock(float* out, unsigned frames, int channels) REQUIRES(lock);
    void MixVoice(int index, Voice& voice, unsigned frames, uint64_t blockStart) REQUIRES(lock);
    size_t FetchFrames(Voice& voice, float* dst, size_t frames, bool* ended) REQUIRES(lock);
    // The voice's loop was switched while it plays: its source follows the new mode, and so do
    // the frames its resampler has read ahead (up to three).
    void SwitchLoop(Voice& voice) REQUIRES(lock);
    unsigned RenderSource(Voice& voice, float* out, unsigned frames, float rateScale, bool* ended)
        REQUIRES(lock);
    void ProcessGroup(GroupImpl* group, unsigned frames) REQUIRES(lock);
    void UpdateZoneReverb() REQUIRES(lock);
};

inline SystemImpl* Impl(System* s)
{
    return static_cast<SystemImpl*>(s);
}

// Under a system's lock, an object of that system is under its lock too. The analysis does not
// follow an object to its system, so code that holds `s->lock` and reaches one of s's objects
// (through a voice, a group's children, a list) says so here; debug builds check the object is
// s's.
template <class Object>
inline void HeldFor([[maybe_unused]] const SystemImpl* s, [[maybe_unused]] const Object* object)
    REQUIRES(s->lock) ASSERT_CAPABILITY(object->system->lock)
{
#if ZEMRA_DEBUG_CHECKS
    if (object->system != s)
    {
        std::fprintf(stderr, "audio kit: an object of another system was reached under this system's lock\n");
        std::abort();
    }
#endif
}

// ---- DSP units ------------------------------------------------------------------------

class DSPImpl : public DSP
{
public:
    DSPImpl(SystemImpl* system, DSPType type);
    ~DSPImpl();
    // Allocates the unit's delay lines or reverb; fails when the memory is not there.
    Status InitState() REQUIRES(system->lock);
    // Processes `frames` stereo frames in place.
    void Process(float* buffer, unsigned frames) REQUIRES(system->lock);
    void Generate(float* out, unsigned frames) REQUIRES(system->lock); // for a unit played on a channel
    void ResetState() REQUIRES(system->lock);
    void UpdateCoefficients() REQUIRES(system->lock);

    SystemImpl* const system;
    const DSPType type;
    DSPDescription description GUARDED_BY(system->lock){};
    bool active GUARDED_BY(system->lock) = true;
    bool bypass GUARDED_BY(system->lock) = false;
    void* userData GUARDED_BY(system->lock) = nullptr;
    GroupImpl* chainOwner GUARDED_BY(system->lock) = nullptr; // the group whose chain holds it
    int playingVoice GUARDED_BY(system->lock) = -1;           // the voice that plays it as a generator
    float params[16] GUARDED_BY(system->lock) = {};
    int numParams = 0; // set by the constructor from the type, only read after it

private:
    // The filter's coefficients and state, the delay line, the modulation's phase.
    float m_B0 GUARDED_BY(system->lock) = 1;
    float m_B1 GUARDED_BY(system->lock) = 0;
    float m_B2 GUARDED_BY(system->lock) = 0;
    float m_A1 GUARDED_BY(system->lock) = 0;
    float m_A2 GUARDED_BY(system->lock) = 0;
    float m_Z[kMixChannels][2] GUARDED_BY(system->lock) = {};
    FloatBuffer m_Delay GUARDED_BY(system->lock){kMemoryTypeDSPState};
    size_t m_DelayLength GUARDED_BY(system->lock) = 0;
    size_t m_DelayIndex GUARDED_BY(system->lock) = 0;
    double m_Phase GUARDED_BY(system->lock) = 0;
    ReverbEngine* m_Reverb GUARDED_BY(system->lock) PT_GUARDED_BY(system->lock) = nullptr;
};

// ---- groups, sounds, reverbs ----------------------------------------------------------

class GroupImpl : public ChannelGroup
{
public:
    explicit GroupImpl(SystemImpl* s) : system(s) {}
    SystemImpl* const system;
    std::string name GUARDED_BY(system->lock);
    float volume GUARDED_BY(system->lock) = 1.0f;
    float appliedVolume GUARDED_BY(system->lock) = 1.0f;
    GroupImpl* parent GUARDED_BY(system->lock) = nullptr;
    std::vector<GroupImpl*> children GUARDED_BY(system->lock);
    std::vector<DSPImpl*> chain GUARDED_BY(system->lock);
    DSPImpl* head GUARDED_BY(system->lock) = nullptr;
    FloatBuffer buffer GUARDED_BY(system->lock);
    bool isMaster GUARDED_BY(system->lock) = false;
    // The fading ends of its channels that were stopped or paused, still to be mixed in: the
    // first `declickFrames` stereo frames.
    float declick[kDeclickFrames * kMixChannels] GUARDED_BY(system->lock) = {};
    unsigned declickFrames GUARDED_BY(system->lock) = 0;
};

class SoundImpl : public Sound
{
public:
    explicit SoundImpl(SystemImpl* s) : system(s) {}
    ~SoundImpl();
    SystemImpl* const system;
    uint32_t mode GUARDED_BY(system->lock) = 0;
    SoundType type GUARDED_BY(system->lock) = kSoundTypeUnknown;
    SoundFormat format GUARDED_BY(system->lock) = kSoundFormatNone;
    int channels GUARDED_BY(system->lock) = 0;
    int bits GUARDED_BY(system->lock) = 0;
    float defaultFrequency GUARDED_BY(system->lock) = 0;
    int defaultPriority GUARDED_BY(system->lock) = 128;
    uint64_t lengthFrames GUARDED_BY(system->lock) = 0;
    void* userData GUARDED_BY(system->lock) = nullptr;
    // Fully decoded samples (interleaved, `channels` per frame).
    FloatBuffer pcm GUARDED_BY(system->lock){kMemoryTypeSampleData};
    bool isSample GUARDED_BY(system->lock) = false;
    // Streams and compressed samples open a decoder per instance from the recipe.
    SourceRecipe recipe GUARDED_BY(system->lock);
    int suggestedType GUARDED_BY(system->lock) = 0;
    bool hasRaw GUARDED_BY(system->lock) = false;
    RawFormat raw GUARDED_BY(system->lock);
    size_t ringFrames GUARDED_BY(system->lock) = 16384;
    StreamState* stream GUARDED_BY(system->lock) = nullptr; // the one instance of a stream sound
    int streamVoice GUARDED_BY(system->lock) = -1;
};

class ReverbImpl : public Reverb3D
{
public:
    explicit ReverbImpl(SystemImpl* s) : system(s) {}
    SystemImpl* const system;
    Vector position GUARDED_BY(system->lock);
    float minDistance GUARDED_BY(system->lock) = 0;
    float maxDistance GUARDED_BY(system->lock) = 0;
    ReverbProperties properties GUARDED_BY(system->lock) = ReverbPropertiesOff();
    bool active GUARDED_BY(system->lock) = true;
};

// ---- channels -------------------------------------------------------------------------

// A channel's state. The lock of its system guards it; the system's `voices` holds it.
struct Voice
{
    explicit Voice(SystemImpl* s) : system(s) {}
    SystemImpl* const system;
    uint32_t generation GUARDED_BY(system->lock) = 1;
    bool inUse GUARDED_BY(system->lock) = false;
    bool paused GUARDED_BY(system->lock) = false;
    SoundImpl* sound GUARDED_BY(system->lock) = nullptr;
    DSPImpl* generator GUARDED_BY(system->lock) = nullptr;
    StreamState*
        stream GUARDED_BY(system->lock) = nullptr; // for streams (the sound's) and compressed samples (own)
    bool ownsStream GUARDED_BY(system->lock) = false;
    GroupImpl* group GUARDED_BY(system->lock) = nullptr;
    float volume GUARDED_BY(system->lock) = 1;
    float frequency GUARDED_BY(system->lock) = 0;
    float pan GUARDED_BY(system->lock) = 0;
    bool mute GUARDED_BY(system->lock) = false;
    int priority GUARDED_BY(system->lock) = 128;
    uint32_t mode GUARDED_BY(system->lock) = 0;
    uint64_t startClock GUARDED_BY(system->lock) = 0;
    uint64_t endClock GUARDED_BY(system->lock) = 0;
    ReverbChannelProperties reverb GUARDED_BY(system->lock);
    Vector position GUARDED_BY(system->lock);
    Vector velocity GUARDED_BY(system->lock);
    Vector coneOrientation GUARDED_BY(system->lock);
    float minDistance GUARDED_BY(system->lock) = 1;
    float maxDistance GUARDED_BY(system->lock) = 10000;
    float coneInside GUARDED_BY(system->lock) = 360;
    float coneOutside GUARDED_BY(system->lock) = 360;
    float coneOutsideVolume GUARDED_BY(system->lock) = 1;
    float spread GUARDED_BY(system->lock) = 0;
    float panLevel GUARDED_BY(system->lock) = 1;
    float dopplerLevel GUARDED_BY(system->lock) = 1;
    void* userData GUARDED_BY(system->lock) = nullptr;
    // playback
    uint64_t
        playPosition GUARDED_BY(system->lock) = 0;  // frame of the sound that the resampler stands on (x0)
    uint64_t readPos GUARDED_BY(system->lock) = 0;  // next frame a sample source hands to the resampler
    uint64_t fraction GUARDED_BY(system->lock) = 0; // fraction of the resampler's position, 0.32 fixed point
    int64_t
        validFrames GUARDED_BY(system->lock) = INT64_MAX; // real frames from x0 on, once the source has ended
    float carry[4 * kMixChannels] GUARDED_BY(system->lock) = {};
    bool started GUARDED_BY(system->lock) = false; // carry primed
    float gainL GUARDED_BY(system->lock) = 0;
    float gainR GUARDED_BY(system->lock) = 0;
    float sendGain GUARDED_BY(system->lock) = 0;
    bool gainsValid GUARDED_BY(system->lock) = false;
    float audibility GUARDED_BY(system->lock) = 0;
};

// The system an object belongs to (a system is its own).
inline SystemImpl* SystemOf(SystemImpl* system)
{
    return system;
}
template <class Object> SystemImpl* SystemOf(Object* object)
{
    return object->system;
}

// The public objects' plain field accessors, by the field's member pointer: both take the lock
// of the object's system; the getter answers kResultInvalidParam for a null out-pointer and
// leaves the field untouched.
template <class Object, class Field, class Value>
Result SetLocked(Object* object, Field Object::*field, const Value& value)
{
    Mutex::AutoLock guard(SystemOf(object)->lock);
    object->*field = value;
    return kResultOk;
}

template <class Object, class Field, class Out>
Result GetLocked(Object* object, Field Object::*field, Out* out)
{
    Mutex::AutoLock guard(SystemOf(object)->lock);
    if (out == nullptr)
        return kResultInvalidParam;
    *out = object->*field;
    return kResultOk;
}

// When the mixer thread's block after the one due at `due` is due, the clock reading `now`: a
// block's `period` on; now after a stall of more than a second (the mix keeps pace instead of
// catching up); never more than a period after now.
std::chrono::steady_clock::time_point NextMixTime(std::chrono::steady_clock::time_point due,
                                                  std::chrono::steady_clock::time_point now,
                                                  std::chrono::nanoseconds period);

int SpeakerModeChannels(SpeakerMode mode);
// Applies the loop, 2D/3D and custom-rolloff bits of `requested` to `current`.
uint32_t MergeChannelMode(uint32_t current, uint32_t requested);

} // namespace AudioKit
