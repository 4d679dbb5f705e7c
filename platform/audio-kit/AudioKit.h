#pragma once
// The audio kit: a software mixer with systems, sounds, channels, channel groups, DSP
// units and 3D reverbs. Every operation answers a Result code (0 success, 1..95 failures
// with a fixed text, see GetResultText). Objects other than channels are created by a
// System and released through their own Release; a Channel is a small value handle that
// carries a generation, so a handle whose channel ended, was stopped or was taken by
// another sound answers kResultInvalidHandle instead of touching a reused voice.
//
// Threads: every call takes the system's lock, which the mixer also holds while it mixes
// one block. Stopping or releasing something therefore waits until the mixer is outside
// the block, and no mixer callback (rolloff, DSP read) sees an object after its release.
// Callbacks run on the mixer thread with that lock held and may call the kit again.

#include <cstddef>
#include <cstdint>

namespace AudioKit
{

enum Result : int
{
    kResultOk = 0,
    kResultBadCommand = 2,
    kResultChannelAlloc = 10,
    kResultDSPConnection = 14,
    kResultFileBad = 19,
    kResultFileCouldNotSeek = 20,
    kResultFileEOF = 22,
    kResultFileNotFound = 23,
    kResultFormat = 25,
    kResultInitialization = 31,
    kResultInitialized = 32,
    kResultInternal = 33,
    kResultInvalidFloat = 35,
    kResultInvalidHandle = 36,
    kResultInvalidParam = 37,
    kResultInvalidPosition = 38,
    kResultInvalidSpeaker = 39,
    kResultMemory = 43,
    kResultNeeds3D = 47,
    kResultNotReady = 54,
    kResultOutputCreateBuffer = 58,
    kResultOutputDriverCall = 59,
    kResultOutputInit = 62,
    kResultUninitialized = 81,
    kResultUnsupported = 82,
};

// The fixed text of a result code; codes outside 0..95 read "Unknown error.".
const char* GetResultText(int result);

// ---------------------------------------------------------------------------------------
// Codes and bits

enum Mode : uint32_t
{
    kModeDefault = 0x0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeCreateCompressedSample = 0x200,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeAccurateTime = 0x4000,
    kModeMPEGSearch = 0x8000,
    kModeUnicode = 0x1000000,
    kModeIgnoreTags = 0x2000000,
    kMode3DCustomRolloff = 0x4000000,
    kModeOpenMemoryPoint = 0x10000000,
};

enum TimeUnit : uint32_t
{
    kTimeUnitMS = 1,
    kTimeUnitPCM = 2,
    kTimeUnitPCMBytes = 4,
    kTimeUnitRawBytes = 8,
};

enum OutputType : int
{
    kOutputAutoDetect = 0, // the device output (SDL2)
    kOutputNoSound = 2,    // real-time thread that mixes and drops the result: time still advances
    kOutputWavWriter = 3,  // real-time thread that writes the mix into a WAV file (SetOutputFile)
    kOutputManual = 4,     // non-real-time: the caller renders blocks with System::RenderManual
    kOutputSDL = 5,
};

enum SpeakerMode : int
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModePrologic = 7, // stereo-encoded surround: two output channels
    kSpeakerModeMax = 8,
};

enum InitFlags : uint32_t
{
    kInitNormal = 0,
    kInitEnableProfile = 32, // accepted and ignored: this kit opens no profiler listener
};

enum DriverCaps : uint32_t
{
    kCapsMultichannel = 0x1, // more than two output channels
    kCapsNonRealtime = 0x2,  // rendered on demand (manual output)
};

enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeAIFF = 2,
    kSoundTypeFLAC = 7,
    kSoundTypeIT = 10,
    kSoundTypeMOD = 12,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeS3M = 17,
    kSoundTypeWAV = 20,
    kSoundTypeXM = 21,
    kSoundTypeAudioQueue = 24, // device hardware decoder: not present here, always answers kResultFormat
};

enum SoundFormat : int
{
    kSoundFormatNone = 0,
    kSoundFormatPCM8 = 1,
    kSoundFormatPCM16 = 2,
    kSoundFormatPCM24 = 3,
    kSoundFormatPCM32 = 4,
    kSoundFormatPCMFloat = 5,
};

enum DelayType : int
{
    kDelayDSPClockStart = 1,
    kDelayDSPClockEnd = 2,
};

enum SystemCallbackType : int
{
    kSystemCallbackDeviceListChanged = 0,
};

enum DSPType : int
{
    kDSPTypeUnknown = 0,
    kDSPTypeMixer = 1, // a channel group's head unit
    kDSPTypeLowPass = 3,
    kDSPTypeHighPass = 5,
    kDSPTypeEcho = 6,
    kDSPTypeDistortion = 8,
    kDSPTypeChorus = 12,
    kDSPTypeReverb = 17,
};

// Parameter indices of the built-in DSP types. Frequencies in Hz, times in ms unless
// named otherwise, levels in millibels for the reverb.
enum DSPLowPassParam
{
    kLowPassCutoff = 0,
    kLowPassResonance = 1
}; // [10, 22000] Hz, Q [1, 10]
enum DSPHighPassParam
{
    kHighPassCutoff = 0,
    kHighPassResonance = 1
}; // [10, 22000] Hz, Q [1, 10]
enum DSPEchoParam
{
    kEchoDelay = 0,
    kEchoDecayRatio = 1,
    kEchoDryMix = 3,
    kEchoWetMix = 4
}; // index 2 unused
enum DSPDistortionParam
{
    kDistortionLevel = 0
}; // [0, 1]
enum DSPChorusParam
{
    kChorusDryMix = 0,
    kChorusWetMix1 = 1,
    kChorusWetMix2 = 2,
    kChorusWetMix3 = 3,
    kChorusDelay = 4, // [0.1, 100] ms
    kChorusRate = 5,  // [0, 20] Hz
    kChorusDepth = 6, // [0, 1]
};
enum DSPReverbParam
{
    kReverbDryLevel = 0,
    kReverbRoom = 1,
    kReverbRoomHF = 2,
    kReverbDecayTime = 3, // s
    kReverbDecayHFRatio = 4,
    kReverbReflectionsLevel = 5,
    kReverbReflectionsDelay = 6, // s
    kReverbReverbLevel = 7,
    kReverbReverbDelay = 8, // s
    kReverbDiffusion = 9,   // %
    kReverbDensity = 10,    // %
    kReverbHFReference = 11,
    kReverbRoomLF = 12,
    kReverbLFReference = 13,
};

// Memory types handed to the memory callbacks (1..8); 0 would be "other".
enum MemoryType : int
{
    kMemoryTypeObject = 1,       // systems, sounds, groups, units, reverbs
    kMemoryTypeStreamFile = 2,   // file read-ahead of streams
    kMemoryTypeStreamDecode = 3, // decoded ring buffers of streams
    kMemoryTypeSampleData = 4,   // decoded PCM of samples
    kMemoryTypeDSPBuffer = 5,    // mix buffers
    kMemoryTypeDSPState = 6,     // delay lines and filter state of DSP units
    kMemoryTypeEncodedData = 7,  // copies of encoded sound data (memory sounds, compressed samples)
    kMemoryTypeReverb = 8,       // reverb engines
};

// ---------------------------------------------------------------------------------------
// Plain records

struct Vector
{
    float x = 0, y = 0, z = 0;
};

// The reverb-properties record: 80 bytes, little-endian, in this order. Levels in mB,
// times in seconds, references in Hz, diffusion and density in percent.
struct ReverbProperties
{
    int32_t Instance;
    int32_t Environment;
    float EnvDiffusion;
    int32_t Room;
    int32_t RoomHF;
    int32_t RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int32_t Reflections;
    float ReflectionsDelay;
    int32_t Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    uint32_t Flags;
};
static_assert(sizeof(ReverbProperties) == 80, "reverb record is 80 bytes");

// The record for reverb "off": Room -10000 mB.
ReverbProperties ReverbPropertiesOff();

class DSP;

// A channel's send into the zone reverb. Room -10000 mB (or lower) sends nothing.
struct ReverbChannelProperties
{
    int32_t Direct = 0; // mB, applied to the dry signal
    int32_t Room = 0;   // mB, send level into the zone reverb
    uint32_t Flags = 0;
    DSP* ConnectionPoint = nullptr; // unused: the zone reverb always sits on the master
};

// User-file callbacks. The handle and user data are the caller's. Read answers
// kResultFileEOF when fewer bytes than asked were available, kResultNotReady when data
// has not arrived yet (a stream then waits and tries again).
using FileOpenCallback = Result (*)(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                    void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, unsigned int sizeBytes,
                                    unsigned int* bytesRead, void* userData);
using FileSeekCallback = Result (*)(void* handle, unsigned int position, void* userData);

// Sound creation record. cbsize must be 216 (the record's size).
struct CreateSoundInfo
{
    int32_t cbsize;             // 216
    uint32_t length;            // bytes of memory data, or of the file range (0: to the end)
    uint32_t fileoffset;        // first byte of the file range
    int32_t numchannels;        // raw data: channel count
    int32_t defaultfrequency;   // raw data: rate; otherwise overrides the file's rate when > 0
    int32_t format;             // raw data: SoundFormat
    uint32_t decodebuffersize;  // stream ring size in PCM frames (0: 16384)
    int32_t suggestedsoundtype; // SoundType hint: decoders are tried in its favour first
    void* userdata;             // returned by Sound::GetUserData; the user-file callbacks' data
    FileOpenCallback useropen;  // kModeOpenUser: the name is handed to useropen
    FileCloseCallback userclose;
    FileReadCallback userread;
    FileSeekCallback userseek;
    int32_t hardwaredecoderpolicy; // 0 may use a device decoder, 1 software only (none exists here)
    uint8_t reserved[140];         // zero
};
static_assert(sizeof(CreateSoundInfo) == 216, "creation record is 216 bytes");

class Channel;
class ChannelGroup;
class Sound;
class System;
class Reverb3D;

using DSPReadCallback = Result (*)(DSP* dsp, float* inBuffer, float* outBuffer, unsigned int length,
                                   int inChannels, int outChannels);

struct DSPDescription
{
    char name[32];
    DSPReadCallback read; // generator when played on a channel (input is silence), filter in a chain
    void* userdata;
};

using MemoryAllocCallback = void* (*)(unsigned int size, MemoryType type);
using MemoryReallocCallback = void* (*)(void* ptr, unsigned int size, MemoryType type);
using MemoryFreeCallback = void (*)(void* ptr, MemoryType type);

using SystemCallback = Result (*)(System* system, SystemCallbackType type, void* data1, void* data2);
// Gain in [0, 1] for a 3D channel whose mode has kMode3DCustomRolloff, at distance (in
// world units) from the listener. Called on the mixer thread once per block and channel.
using RolloffCallback = float (*)(Channel channel, float distance);

// ---------------------------------------------------------------------------------------
// Global operations

// Allocation routines for every kit allocation (16-byte aligned requests). Only while no
// system exists; null callbacks restore the C library.
Result Memory_Initialize(MemoryAllocCallback alloc, MemoryReallocCallback realloc, MemoryFreeCallback free);
// Accepted for callers that pass one; the kit writes no debug output.
Result Debug_SetLevel(int level);

Result System_Create(System** system);

// ---------------------------------------------------------------------------------------
// Channel handle

enum : int
{
    kChannelFree = -1,  // PlaySound: take any free channel, stealing by priority when none is
    kChannelReuse = -2, // PlaySound: reuse the voice of the live channel passed in, else as kChannelFree
};

// A channel of a sound held in memory that is stopped or paused while it sounds fades out over
// this many output frames (mixed after the stop) instead of breaking off with a click; a
// resumed one rises from silence over its first block.
constexpr unsigned kDeclickFrames = 64;

class Channel
{
public:
    Channel() = default;
    [[nodiscard]] bool IsNull() const { return m_System == nullptr; }
    explicit operator bool() const { return m_System != nullptr; }
    bool operator==(const Channel& o) const
    {
        return m_System == o.m_System && m_Index == o.m_Index && m_Generation == o.m_Generation;
    }

    Result Stop();
    Result SetPaused(bool paused);
    Result GetPaused(bool* paused);
    Result IsPlaying(bool* playing);
    Result SetVolume(float volume); // >= 0
    Result GetVolume(float* volume);
    Result SetFrequency(float hz); // >= 0: playback rate of the sound's samples
    Result GetFrequency(float* hz);
    Result SetPan(float pan); // [-1, 1]
    Result GetPan(float* pan);
    Result SetMute(bool mute);
    Result GetMute(bool* mute);
    Result SetPriority(int priority); // 0 most important .. 256 least
    Result GetPriority(int* priority);
    Result SetPosition(unsigned int position, TimeUnit unit);
    Result GetPosition(unsigned int* position, TimeUnit unit);
    Result SetDelay(DelayType type, uint64_t dspClock); // 0 clears
    Result GetDelay(DelayType type, uint64_t* dspClock);
    Result SetReverbProperties(const ReverbChannelProperties* properties);
    Result GetReverbProperties(ReverbChannelProperties* properties);
    Result SetChannelGroup(ChannelGroup* group);
    Result GetChannelGroup(ChannelGroup** group);
    Result Set3DAttributes(const Vector* position, const Vector* velocity);
    Result Get3DAttributes(Vector* position, Vector* velocity);
    Result Set3DMinMaxDistance(float minDistance, float maxDistance);
    Result Get3DMinMaxDistance(float* minDistance, float* maxDistance);
    Result Set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume); // degrees
    Result Set3DConeOrientation(const Vector* orientation);
    Result Set3DSpread(float angle);       // [0, 360] degrees
    Result Set3DPanLevel(float level);     // [0, 1]
    Result Set3DDopplerLevel(float level); // [0, 5]
    Result GetCurrentSound(Sound** sound);
    Result SetMode(uint32_t mode); // loop and 2D/3D bits
    Result GetMode(uint32_t* mode);
    Result SetUserData(void* userData);
    Result GetUserData(void** userData);
    Result GetIndex(int* index);

private:
    friend class SystemImpl;
    System* m_System = nullptr;
    uint32_t m_Index = 0;
    uint32_t m_Generation = 0;
};

// ---------------------------------------------------------------------------------------
// Objects. Instances are made only by System; Release frees them.

class System
{
public:
    // Both answer kResultOutputDriverCall when the WAV writer's file ends early and no update
    // said so (a block of the last stretch failed, or the file's close did): the system is
    // closed all the same.
    Result Release();
    Result Close();

    Result SetOutput(OutputType output);
    Result GetOutput(OutputType* output);
    Result GetNumDrivers(int* count);
    Result GetDriver(int* driver);
    Result SetDriver(int driver);
    Result GetDriverInfo(int driver, char* name, int nameLength);
    Result GetDriverCaps(int driver, uint32_t* caps, int* rate, SpeakerMode* speakerMode);
    Result SetSpeakerMode(SpeakerMode mode);
    Result GetSpeakerMode(SpeakerMode* mode);
    Result SetSoftwareFormat(int sampleRate); // before Init; [8000, 192000]
    Result GetSoftwareFormat(int* sampleRate, int* outputChannels, int* maxInputChannels);
    Result SetDSPBufferSize(unsigned int length, int count); // before Init; frames, [64, 16384] x [2, 16]
    Result GetDSPBufferSize(unsigned int* length, int* count);
    Result SetStreamBufferSize(unsigned int size,
                               TimeUnit unit); // raw or PCM bytes: file read-ahead of streams
    Result SetOutputFile(const char* path);    // WAV writer target, before Init
    Result Init(int maxChannels, uint32_t flags, void* extraDriverData);
    Result SetCallback(SystemCallback callback);
    Result Set3DRolloffCallback(RolloffCallback callback);
    Result Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result Get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    Result Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up);
    Result Get3DListenerAttributes(int listener, Vector* position, Vector* velocity, Vector* forward,
                                   Vector* up);
    Result SetReverbAmbientProperties(const ReverbProperties* properties);
    // kResultOutputDriverCall, once, after the WAV writer could not write a block (a full disk):
    // the file ends there and the mix goes on unwritten.
    Result Update();
    Result GetDSPClock(uint64_t* clock);
    Result GetChannelsPlaying(int* channels);
    Result GetMasterChannelGroup(ChannelGroup** group);
    Result CreateChannelGroup(const char* name, ChannelGroup** group);
    // A sound created as a sample is decoded whole; one whose samples would take more than the
    // setting "audio.max_decoded_sample_bytes" (default 128 MiB, read when the system is made)
    // is refused with kResultMemory (streams and compressed samples decode as they play).
    Result CreateSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
    Result CreateStream(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
    Result CreateDSP(const DSPDescription* description, DSP** dsp);
    Result CreateDSPByType(DSPType type, DSP** dsp);
    Result CreateReverb(Reverb3D** reverb);
    Result PlaySound(int channelIndex, Sound* sound, bool paused, Channel* channel);
    Result PlayDSP(int channelIndex, DSP* dsp, bool paused, Channel* channel);
    Result GetChannel(int index, Channel* channel);

    // Manual output: mixes `frames` frames into `buffer` (interleaved floats, the output's
    // channel count) on the calling thread, which is the mixer thread for this output.
    Result RenderManual(float* buffer, unsigned int frames);

protected:
    System() = default;
    ~System() = default;
};

class Sound
{
public:
    Result Release();
    Result GetDefaults(float* frequency, int* priority);
    Result SetDefaults(float frequency, int priority);
    Result GetLength(unsigned int* length, TimeUnit unit);
    Result GetFormat(SoundType* type, SoundFormat* format, int* channels, int* bits);
    Result SetMode(uint32_t mode);
    Result GetMode(uint32_t* mode);
    Result SetUserData(void* userData);
    Result GetUserData(void** userData);
    Result GetSystemObject(System** system);

protected:
    Sound() = default;
    ~Sound() = default;
};

class ChannelGroup
{
public:
    Result Release();
    Result SetVolume(float volume);
    Result GetVolume(float* volume);
    Result AddGroup(ChannelGroup* child);
    Result GetParentGroup(ChannelGroup** parent);
    Result GetDSPHead(DSP** head);
    Result AddDSP(DSP* dsp); // appended to the group's serial chain (processed in the order added)
    Result GetName(char* name, int length);
    Result GetNumChannels(int* channels);

protected:
    ChannelGroup() = default;
    ~ChannelGroup() = default;
};

class DSP
{
public:
    Result Release();
    Result Remove(); // leaves the chain or channel it is in
    Result SetActive(bool active);
    Result GetActive(bool* active);
    Result SetBypass(bool bypass);
    Result GetBypass(bool* bypass);
    Result SetParameter(int index, float value); // outside the index's range: held at its nearer end
    Result GetParameter(int index, float* value);
    Result GetNumParameters(int* count);
    Result GetType(DSPType* type);
    Result SetUserData(void* userData);
    Result GetUserData(void** userData);

protected:
    DSP() = default;
    ~DSP() = default;
};

class Reverb3D
{
public:
    Result Release();
    Result Set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result Get3DAttributes(Vector* position, float* minDistance, float* maxDistance);
    Result SetProperties(const ReverbProperties* properties);
    Result GetProperties(ReverbProperties* properties);
    Result SetActive(bool active);
    Result GetActive(bool* active);

protected:
    Reverb3D() = default;
    ~Reverb3D() = default;
};

} // namespace AudioKit
