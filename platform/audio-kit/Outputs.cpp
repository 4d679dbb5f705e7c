// Outputs: the SDL2 device (its callback thread is the mixer thread), the no-sound and
// WAV-writer threads that mix in real time, and the manual output rendered by the caller.
#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Settings.h"
#include "platform/audio-kit/KitInternal.h"

#include <SDL2/SDL.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace AudioKit
{

// An open output. Its fields are set while it opens, under the system lock and before its
// thread or device runs; from then on they are only read (`running` is the one the closing
// thread writes).
struct SystemImpl::OutputState
{
    SystemImpl* system = nullptr;
    int channels = 0; // the device's layout, fixed for its life
    SDL_AudioDeviceID device = 0;
    std::thread thread;
    std::atomic<bool> running{false};
    SNDFILE* wav = nullptr;
    // The WAV writer could not write a block (a full disk): the file ends before it, the mix
    // goes on unwritten. Set by the mixer thread; the update answers it once.
    std::atomic<bool> writeFailed{false};
    bool writeFailureAnswered = false; // under the system's lock
};

namespace
{
using Guard = Mutex::AutoLock;

bool UsesSDL(OutputType type)
{
    return type == kOutputAutoDetect || type == kOutputSDL;
}

SpeakerMode ModeForChannels(int channels)
{
    switch (channels)
    {
    case 1:
        return kSpeakerModeMono;
    case 4:
        return kSpeakerModeQuad;
    case 5:
        return kSpeakerModeSurround;
    case 6:
        return kSpeakerMode5Point1;
    case 8:
        return kSpeakerMode7Point1;
    default:
        return kSpeakerModeStereo;
    }
}

void SDLCallback(void* user, Uint8* stream, int bytes)
{
    auto* state = static_cast<SystemImpl::OutputState*>(user);
    unsigned frames = unsigned(bytes) / unsigned(sizeof(float) * state->channels);
    state->system->Mix(reinterpret_cast<float*>(stream), frames, state->channels);
}
// The output devices the manual output offers (the setting, default 1, read at each query):
// none takes the no-device path; a change is a device-list change at the next update.
int ManualOutputDeviceCount()
{
    const int64_t count = Settings::GetInt("audio.manual_output_devices", 1);
    return count < 0 ? 0 : count > 64 ? 64 : int(count);
}
} // namespace

int SystemImpl::QueryDriverCount()
{
    switch (output)
    {
    case kOutputManual:
        return ManualOutputDeviceCount();
    case kOutputNoSound:
    case kOutputWavWriter:
        return 1;
    default:
        if (!OpenSDLSubsystem().HasValue()) // no driver: no devices
            return 0;
        return std::max(0, SDL_GetNumAudioDevices(0));
    }
}

// SDL's audio driver, shared by the systems of the process. Its quit waits for the driver's
// device-detection thread (ALSA's polls in steps of 100 ms, then scans the devices once more:
// 20-110 ms), so the last system's release leaves the driver running ("parked") for the next
// system or the process's end. A system that finds it parked starts it afresh when the driver
// asked for (SDL_AUDIODRIVER) is another. Only the audio driver starts: SDL's events, and with
// them its SIGINT and SIGTERM handlers, stay the application's.
namespace
{
struct SDLAudioDriver
{
    Mutex lock;
    int systems GUARDED_BY(lock) = 0;      // the systems holding it
    bool running GUARDED_BY(lock) = false; // initialized: held, or parked when no system holds it
    // The driver a restart for a lost device stopped: it is the one started again (while no
    // driver is asked for), not the next one SDL would fall back to while a sound server is away.
    std::string restartOn GUARDED_BY(lock);
};

SDLAudioDriver& SharedSDLAudio()
{
    static auto* driver = new SDLAudioDriver(); // never destroyed: the process's end stops it
    return *driver;
}

bool ParkedDriverServes(const char* running)
{
    const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return asked == nullptr || *asked == '\0' || (running != nullptr && SDL_strcasecmp(asked, running) == 0);
}
} // namespace

Status SystemImpl::OpenSDLSubsystem()
{
    if (sdlSubsystem)
        return Done{};
    SDLAudioDriver& shared = SharedSDLAudio();
    Mutex::AutoLock guard(shared.lock);
    if (shared.running && shared.systems == 0 && !ParkedDriverServes(SDL_GetCurrentAudioDriver()))
    {
        SDL_AudioQuit();
        shared.running = false;
    }
    if (!shared.running)
    {
        const char* asked = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        const bool own = (asked == nullptr || *asked == '\0') && !shared.restartOn.empty();
        shared.running = SDL_AudioInit(own ? shared.restartOn.c_str() : nullptr) == 0;
    }
    sdlSubsystem = shared.running;
    if (!sdlSubsystem)
        return Failure(std::string("SDL's audio driver did not start: ") + SDL_GetError());
    ++shared.systems;
    return Done{};
}

void SystemImpl::CloseSDLSubsystem()
{
    Mutex::AutoLock system(lock);
    SDLAudioDriver& shared = SharedSDLAudio();
    Mutex::AutoLock guard(shared.lock);
    if (sdlSubsystem)
        --shared.systems;
    sdlSubsystem = false;
    if (shared.systems == 0)
        shared.restartOn.clear(); // the next system starts on the driver SDL picks
}

// A device lost with its driver's connection (a sound server that went away and came back) is
// found again only by a driver started afresh. It restarts only when no other system holds it:
// another system's device would close with it.
void SystemImpl::RestartSDLSubsystem()
{
    SDLAudioDriver& shared = SharedSDLAudio();
    Mutex::AutoLock guard(shared.lock);
    if (shared.systems > (sdlSubsystem ? 1 : 0))
        return;
    if (shared.running)
    {
        if (const char* running = SDL_GetCurrentAudioDriver())
            shared.restartOn = running;
        SDL_AudioQuit();
    }
    shared.running = false;
    if (sdlSubsystem)
        --shared.systems;
    sdlSubsystem = false;
}

Result System::GetDriverInfo(int driver, char* name, int length)
{
    SystemImpl* s = Impl(this);
    Guard guard(s->lock);
    if (name == nullptr || length <= 0 || driver < 0 || driver >= s->QueryDriverCount())
        return kResultInvalidParam;
    const char* text = s->output == kOutputManual      ? "Manual render"
                       : s->output == kOutputNoSound   ? "No sound"
                       : s->output == kOutputWavWriter ? "WAV writer"
                                                       : SDL_GetAudioDeviceName(driver, 0);
    std::strncpy(name, text != nullptr ? text : "", size_t(length) - 1);
    name[length - 1] = 0;
    return kResultOk;
}

Result System::GetDriverCaps(int driver, uint32_t* caps, int* rate, SpeakerMode* speakerMode)
{
    SystemImpl* s = Impl(this);
    Guard guard(s->lock);
    if (driver < 0 || driver >= s->QueryDriverCount())
        return kResultInvalidParam;
    uint32_t c = 0;
    int r = s->sampleRate;
    SpeakerMode mode = kSpeakerModeStereo;
    if (s->output == kOutputManual)
        c = kCapsNonRealtime;
    else if (UsesSDL(s->output))
    {
        SDL_AudioSpec spec{};
        if (SDL_GetAudioDeviceSpec(driver, 0, &spec) == 0)
        {
            mode = ModeForChannels(spec.channels);
            if (spec.freq > 0)
                r = spec.freq;
            if (spec.channels > 2)
                c |= kCapsMultichannel;
        }
    }
    if (caps != nullptr)
        *caps = c;
    if (rate != nullptr)
        *rate = r;
    if (speakerMode != nullptr)
        *speakerMode = mode;
    return kResultOk;
}

bool SystemImpl::StartMixThread(OutputState* state)
{
    // The thread keeps its own copies: the system's fields are the lock's.
    const unsigned frames = bufferLength;
    const auto period = std::chrono::nanoseconds(int64_t(1e9 * frames / sampleRate));
    state->running = true;
    // A system at its thread cap refuses the mixer: the output does not open (the caller
    // then runs without sound) instead of the start ending the process.
    const Status started =
        StartThread(state->thread,
                    [state, frames, period]
                    {
                        std::vector<float> block(size_t(frames) * state->channels);
                        auto next = std::chrono::steady_clock::now();
                        while (state->running.load())
                        {
                            state->system->Mix(block.data(), frames, state->channels);
                            if (state->wav != nullptr && !state->writeFailed.load() &&
                                sf_writef_float(state->wav, block.data(), frames) != sf_count_t(frames))
                                state->writeFailed = true;
                            next = NextMixTime(next, std::chrono::steady_clock::now(), period);
                            std::this_thread::sleep_until(next);
                        }
                    });
    if (!started)
        state->running = false;
    return started.HasValue();
}

Result SystemImpl::OpenOutput()
{
    out = KitNew<OutputState>(kMemoryTypeObject);
    if (out == nullptr)
        return kResultMemory;
    const int channels = OutputChannels();
    out->system = this;
    out->channels = channels;
    switch (output)
    {
    case kOutputManual:
        return kResultOk;
    case kOutputWavWriter:
    {
        if (outputFile.empty())
            return kResultOutputInit;
        SF_INFO info{};
        info.samplerate = sampleRate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        out->wav = sf_open(outputFile.c_str(), SFM_WRITE, &info);
        if (out->wav == nullptr)
            return kResultOutputInit;
        // A mix beyond full scale is held at it, as a device does, instead of wrapping round.
        sf_command(out->wav, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        [[fallthrough]];
    }
    case kOutputNoSound:
        return StartMixThread(out) ? kResultOk : kResultOutputInit;
    default:
    {
        if (!OpenSDLSubsystem().HasValue()) // the kit answers a code, not the driver's words
            return kResultOutputInit;
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(channels);
        want.samples = Uint16(bufferLength);
        want.callback = SDLCallback;
        want.userdata = out;
        SDL_AudioSpec have{};
        const char* name = driver > 0 ? SDL_GetAudioDeviceName(driver, 0) : nullptr;
        // No changes allowed: SDL converts to the device's own format if it must.
        // The device opens paused; StartOutputDevice lets it play once the system lock is free.
        out->device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (out->device == 0)
            return kResultOutputInit;
        return kResultOk;
    }
    }
}

std::chrono::steady_clock::time_point NextMixTime(std::chrono::steady_clock::time_point due,
                                                  std::chrono::steady_clock::time_point now,
                                                  std::chrono::nanoseconds period)
{
    const auto next = due + period;
    if (now - next > std::chrono::seconds(1))
        return now; // after a stall, keep pace instead of catching up
    // A clock set back (a faked or a virtual machine's clock) would otherwise hold the mix, and
    // the output's close, until it caught up.
    return std::min(next, now + period);
}

bool SystemImpl::TakeOutputWriteFailure()
{
    if (out == nullptr || out->writeFailureAnswered || !out->writeFailed.load())
        return false;
    out->writeFailureAnswered = true;
    return true;
}

void SystemImpl::StartOutputDevice()
{
    // Unpausing takes the device's lock, which the device's callback holds while it waits for
    // the system lock in Mix: the device is looked up under the lock, and unpaused after it.
    SDL_AudioDeviceID device = 0;
    {
        Guard guard(lock);
        device = out != nullptr ? out->device : 0;
    }
    if (device != 0)
        SDL_PauseAudioDevice(device, 0);
}

bool SystemImpl::CloseOutput()
{
    // The output is taken from the system under the lock and closed after it: the mixer
    // thread may be waiting for the lock.
    OutputState* state = nullptr;
    {
        Guard guard(lock);
        std::swap(state, out);
    }
    return ShutOutput(state);
}

bool SystemImpl::ShutOutput(OutputState* state)
{
    if (state == nullptr)
        return true;
    if (state->device != 0)
        SDL_CloseAudioDevice(state->device);
    state->running = false;
    if (state->thread.joinable())
        state->thread.join();
    // The thread has ended: its flag is read without the lock. The close writes the header's
    // final sizes; without them the file claims no mix at all.
    bool whole = !(state->writeFailed.load() && !state->writeFailureAnswered);
    if (state->wav != nullptr && sf_close(state->wav) != 0)
        whole = false;
    KitDelete(state, kMemoryTypeObject);
    return whole;
}

bool SystemImpl::DeviceLost() const
{
    // SDL stops a device it lost (unplugged, its server gone) and goes on calling the callback
    // for it at its pace: the mix goes on, unheard. A device output without a device is one
    // whose device would not open again.
    return out != nullptr && UsesSDL(output) &&
           (out->device == 0 || SDL_GetAudioDeviceStatus(out->device) == SDL_AUDIO_STOPPED);
}

void SystemImpl::StandIn()
{
    // At the thread cap the output stays silent and still until a device opens.
    if (out != nullptr && out->device == 0 && !out->thread.joinable())
        (void)StartMixThread(out);
}

void SystemImpl::ReopenLostOutput()
{
    // The stand-in runs on until a device opens (stopping it for each try would cost a block's
    // wait).
    OutputState* standIn = nullptr;
    {
        Guard guard(lock);
        if (out != nullptr && out->thread.joinable())
            std::swap(standIn, out);
    }
    if (standIn == nullptr)
        (void)CloseOutput(); // the lost device: a device, not a file
    bool opened = false;
    {
        Guard guard(lock);
        // A close or a change of driver may have come between (as in SetDriver).
        if (initialized && out == nullptr)
        {
            driver = 0; // the default device takes over, as after a change of the device list
            opened = OpenOutput() == kResultOk;
            // A driver that still lists devices but opens none has lost its connection (a sound
            // server that went away): only a driver started afresh reaches one that came back.
            // One that lists none is connected and has no device for now: it is not restarted
            // (SDL's sound-server driver crashes starting while the server has no device at all).
            if (!opened && sdlSubsystem && SDL_GetNumAudioDevices(0) > 0)
            {
                KitDelete(out, kMemoryTypeObject); // the failed open started nothing
                out = nullptr;
                RestartSDLSubsystem();
                opened = OpenOutput() == kResultOk;
            }
            if (!opened && standIn != nullptr)
            {
                KitDelete(out, kMemoryTypeObject); // the failed open started nothing
                out = std::exchange(standIn, nullptr);
            }
            else if (!opened)
                StandIn();
        }
    }
    (void)ShutOutput(standIn); // a device's stand-in, never a file
    if (opened)
        StartOutputDevice();
}

Result System::SetDriver(int driver)
{
    SystemImpl* s = Impl(this);
    bool reopen = false;
    {
        Guard guard(s->lock);
        if (driver < 0 || driver >= std::max(1, s->QueryDriverCount()))
            return kResultInvalidParam;
        if (s->initialized && s->QueryDriverCount() == 0)
            return kResultOutputInit;
        s->driver = driver;
        reopen = s->initialized && UsesSDL(s->output);
    }
    if (!reopen)
        return kResultOk;
    (void)s->CloseOutput(); // a device output, never a file
    Result result;
    {
        Guard guard(s->lock);
        // A close or another change of driver may have come between: only a system still set
        // up whose output nobody reopened opens one (else nothing would ever close it).
        if (!s->initialized || s->out != nullptr)
            return kResultOk;
        result = s->OpenOutput();
        if (result != kResultOk)
            s->StandIn();
    }
    if (result == kResultOk)
        s->StartOutputDevice();
    return result;
}

} // namespace AudioKit
