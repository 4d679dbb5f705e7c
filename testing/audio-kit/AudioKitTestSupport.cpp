#include "testing/audio-kit/AudioKitTestSupport.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace AudioKitTest
{

using namespace AudioKit;

std::vector<float> Tone(int rate, int channels, int frames, float frequency, float amplitude)
{
    std::vector<float> out(size_t(frames) * channels);
    for (int f = 0; f < frames; ++f)
    {
        float v = frequency > 0 ? amplitude * std::sin(2.0 * M_PI * frequency * f / rate) : amplitude;
        for (int c = 0; c < channels; ++c)
            out[size_t(f) * channels + c] = v;
    }
    return out;
}

namespace
{
struct MemoryImage
{
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};
sf_count_t Length(void* u)
{
    return sf_count_t(static_cast<MemoryImage*>(u)->bytes.size());
}
sf_count_t Seek(sf_count_t offset, int whence, void* u)
{
    auto* m = static_cast<MemoryImage*>(u);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->position : sf_count_t(m->bytes.size());
    m->position = base + offset;
    return m->position;
}
sf_count_t Read(void* ptr, sf_count_t count, void* u)
{
    auto* m = static_cast<MemoryImage*>(u);
    sf_count_t n =
        std::max<sf_count_t>(0, std::min<sf_count_t>(count, sf_count_t(m->bytes.size()) - m->position));
    std::memcpy(ptr, m->bytes.data() + m->position, size_t(n));
    m->position += n;
    return n;
}
sf_count_t Write(const void* ptr, sf_count_t count, void* u)
{
    auto* m = static_cast<MemoryImage*>(u);
    if (size_t(m->position + count) > m->bytes.size())
        m->bytes.resize(size_t(m->position + count));
    std::memcpy(m->bytes.data() + m->position, ptr, size_t(count));
    m->position += count;
    return count;
}
sf_count_t Tell(void* u)
{
    return static_cast<MemoryImage*>(u)->position;
}
} // namespace

std::vector<uint8_t> Encode(const std::vector<float>& frames, int rate, int channels, int format)
{
    MemoryImage image;
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &image);
    if (f == nullptr)
        return {};
    sf_writef_float(f, frames.data(), sf_count_t(frames.size() / size_t(channels)));
    sf_close(f);
    return image.bytes;
}

std::vector<uint8_t> Pcm16Wav(const std::vector<float>& frames, int rate, int channels)
{
    return Encode(frames, rate, channels, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

std::vector<uint8_t> SineWav(int rate, int channels, int frames, float frequency, float amplitude)
{
    return Pcm16Wav(Tone(rate, channels, frames, frequency, amplitude), rate, channels);
}

std::vector<uint8_t> SquareModule(int orders, int ticksPerRow)
{
    // Four-channel module: 20-byte title, 31 instrument records of 30 bytes, order
    // length, restart byte, 128-entry order table, the "M.K." tag, one 64-row pattern of
    // 4-byte cells, then the instrument's 8-bit samples.
    std::vector<uint8_t> m(20 + 31 * 30 + 2 + 128 + 4 + 64 * 4 * 4, 0);
    std::memcpy(m.data(), "kit test", 8);
    uint8_t* inst = m.data() + 20;
    std::memcpy(inst, "square", 6);
    const int sampleBytes = 64;
    inst[22] = 0;
    inst[23] = sampleBytes / 2; // length in words, big-endian
    inst[24] = 0;               // fine tune
    inst[25] = 64;              // volume
    inst[26] = 0;
    inst[27] = 0; // loop start
    inst[28] = 0;
    inst[29] = sampleBytes / 2; // loop length in words: the whole sample loops
    size_t at = 20 + 31 * 30;
    m[at] = uint8_t(orders); // every order plays pattern 0
    m[at + 1] = 127;         // restart
    std::memcpy(m.data() + at + 2 + 128, "M.K.", 4);
    uint8_t* pattern = m.data() + at + 2 + 128 + 4;
    if (ticksPerRow != 6)
    {
        uint8_t* speed = pattern + 4; // row 0, channel 1: effect F, set speed
        speed[2] = 0x0F;
        speed[3] = uint8_t(ticksPerRow);
    }
    for (int row = 0; row < 64; row += 8)
    {
        uint8_t* cell = pattern + row * 16; // channel 0
        const int period = 428;             // C-2
        cell[0] = uint8_t((1 & 0xF0) | (period >> 8));
        cell[1] = uint8_t(period & 0xFF);
        cell[2] = uint8_t((1 & 0x0F) << 4);
        cell[3] = 0;
    }
    for (int i = 0; i < sampleBytes; ++i)
        m.push_back(uint8_t(i < sampleBytes / 2 ? 100 : -100));
    return m;
}

TempFolder::TempFolder()
{
    char pattern[] = "/tmp/audio-kit-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_Path = made != nullptr ? made : "/tmp";
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_Path, ec);
}

std::string TempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    std::string path = m_Path + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr)
    {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

ManualSystem::ManualSystem(SpeakerMode mode, int rate)
{
    System_Create(&m_System);
    m_System->SetOutput(kOutputManual);
    m_System->SetSpeakerMode(mode);
    m_System->SetSoftwareFormat(rate);
    m_System->Init(100, kInitNormal, nullptr);
}

ManualSystem::~ManualSystem()
{
    m_System->Release();
}

std::vector<float> ManualSystem::Render(unsigned frames) const
{
    int channels = 0;
    m_System->GetSoftwareFormat(nullptr, &channels, nullptr);
    std::vector<float> out(size_t(frames) * channels);
    m_System->RenderManual(out.data(), frames);
    return out;
}

CreateSoundInfo MakeInfo()
{
    CreateSoundInfo info{};
    info.cbsize = sizeof(CreateSoundInfo);
    return info;
}

Sound* ManualSystem::MemorySound(const std::vector<uint8_t>& bytes, uint32_t mode) const
{
    CreateSoundInfo info = MakeInfo();
    info.length = unsigned(bytes.size());
    Sound* sound = nullptr;
    if (m_System->CreateSound(reinterpret_cast<const char*>(bytes.data()), mode | kModeOpenMemory, &info,
                              &sound) != kResultOk)
        return nullptr;
    return sound;
}

Channel ManualSystem::Play(Sound* sound, bool paused) const
{
    Channel channel;
    m_System->PlaySound(kChannelFree, sound, paused, &channel);
    return channel;
}

float Peak(const std::vector<float>& s, int channel, size_t from, size_t to)
{
    float peak = 0;
    to = std::min(to, s.size() / 2);
    for (size_t f = from; f < to; ++f)
        peak = std::max(peak, std::fabs(s[f * 2 + channel]));
    return peak;
}

float Rms(const std::vector<float>& s, int channel, size_t from, size_t to)
{
    to = std::min(to, s.size() / 2);
    if (to <= from)
        return 0;
    double sum = 0;
    for (size_t f = from; f < to; ++f)
        sum += double(s[f * 2 + channel]) * s[f * 2 + channel];
    return float(std::sqrt(sum / double(to - from)));
}

long FirstAbove(const std::vector<float>& s, int channel, float threshold)
{
    for (size_t f = 0; f < s.size() / 2; ++f)
        if (std::fabs(s[f * 2 + channel]) > threshold)
            return long(f);
    return -1;
}

long LastAbove(const std::vector<float>& s, int channel, float threshold)
{
    for (size_t f = s.size() / 2; f-- > 0;)
        if (std::fabs(s[f * 2 + channel]) > threshold)
            return long(f);
    return -1;
}

float Frequency(const std::vector<float>& s, int channel, int rate, size_t from, size_t to)
{
    int crossings = 0;
    for (size_t f = from + 1; f < to; ++f)
        if (s[(f - 1) * 2 + channel] < 0 && s[f * 2 + channel] >= 0)
            ++crossings;
    return float(crossings) * float(rate) / float(to - from);
}

} // namespace AudioKitTest
