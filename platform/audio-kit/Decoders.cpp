// Data sources (memory, file ranges, user callbacks) and the decoders over them:
// libsndfile for WAV, AIFF, FLAC, Ogg Vorbis and MPEG; libopenmpt for tracker modules;
// headerless PCM for raw sounds.
#include "platform/audio-kit/KitInternal.h"

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace AudioKit
{

namespace
{

// A source of known size that keeps its own read position.
class PositionedFile : public KitFile
{
public:
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Size; }

protected:
    explicit PositionedFile(uint64_t size = 0) : m_Size(size) {}
    uint64_t m_Size, m_Position = 0;
};

class MemoryFile : public PositionedFile
{
public:
    MemoryFile(EncodedData* data, uint64_t offset, uint64_t length) : m_Data(data)
    {
        data->Retain();
        m_Begin = std::min<uint64_t>(offset, data->size);
        m_Size = length != 0 ? std::min<uint64_t>(length, data->size - m_Begin) : data->size - m_Begin;
    }
    ~MemoryFile() override { m_Data->Release(); }
    Result Read(void* buffer, size_t bytes, size_t* got) override
    {
        size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, m_Size - m_Position));
        std::memcpy(buffer, m_Data->bytes + m_Begin + m_Position, n);
        m_Position += n;
        *got = n;
        return n < bytes ? kResultFileEOF : kResultOk;
    }
    Result Seek(uint64_t position) override
    {
        if (position > m_Size)
            return kResultFileCouldNotSeek;
        m_Position = position;
        return kResultOk;
    }

private:
    EncodedData* m_Data;
    uint64_t m_Begin = 0;
};

class RangeFile : public PositionedFile
{
public:
    RangeFile(FILE* file, uint64_t offset, uint64_t size)
        : PositionedFile(size), m_File(file), m_Begin(offset)
    {
    }
    ~RangeFile() override { std::fclose(m_File); }
    Result Read(void* buffer, size_t bytes, size_t* got) override
    {
        size_t want = static_cast<size_t>(std::min<uint64_t>(bytes, m_Size - m_Position));
        size_t n = want > 0 ? std::fread(buffer, 1, want, m_File) : 0;
        m_Position += n;
        *got = n;
        if (n < want && std::ferror(m_File))
            return kResultFileBad;
        return n < bytes ? kResultFileEOF : kResultOk;
    }
    Result Seek(uint64_t position) override
    {
        if (position > m_Size || fseeko(m_File, static_cast<off_t>(m_Begin + position), SEEK_SET) != 0)
            return kResultFileCouldNotSeek;
        m_Position = position;
        return kResultOk;
    }

private:
    FILE* m_File;
    uint64_t m_Begin;
};

class UserFile : public PositionedFile
{
public:
    UserFile(const SourceRecipe& recipe, void* handle, uint64_t size)
        : PositionedFile(size), m_Recipe(recipe), m_Handle(handle)
    {
    }
    ~UserFile() override
    {
        if (m_Recipe.userclose != nullptr)
            m_Recipe.userclose(m_Handle, m_Recipe.userData);
    }
    Result Read(void* buffer, size_t bytes, size_t* got) override
    {
        unsigned read = 0;
        Result r =
            m_Recipe.userread(m_Handle, buffer, static_cast<unsigned>(bytes), &read, m_Recipe.userData);
        read = std::min<unsigned>(read, static_cast<unsigned>(bytes));
        m_Position += read;
        *got = read;
        lastNotReady = r == kResultNotReady;
        if (r == kResultOk && read < bytes)
            return kResultFileEOF;
        return r;
    }
    Result Seek(uint64_t position) override
    {
        if (m_Recipe.userseek == nullptr)
            return kResultFileCouldNotSeek;
        Result r = m_Recipe.userseek(m_Handle, static_cast<unsigned>(position), m_Recipe.userData);
        if (r == kResultOk)
            m_Position = position;
        return r;
    }

private:
    SourceRecipe m_Recipe;
    void* m_Handle;
};

// ---- libsndfile virtual I/O over a KitFile

sf_count_t VioLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<KitFile*>(user)->Size());
}
sf_count_t VioSeek(sf_count_t offset, int whence, void* user)
{
    KitFile* f = static_cast<KitFile*>(user);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? static_cast<int64_t>(f->Tell())
                                        : static_cast<int64_t>(f->Size());
    int64_t target = base + offset;
    if (target < 0 || f->Seek(static_cast<uint64_t>(target)) != kResultOk)
        return -1;
    return target;
}
sf_count_t VioRead(void* ptr, sf_count_t count, void* user)
{
    size_t got = 0;
    static_cast<KitFile*>(user)->Read(ptr, static_cast<size_t>(count), &got);
    return static_cast<sf_count_t>(got);
}
sf_count_t VioWrite(const void*, sf_count_t, void*)
{
    return 0;
}
sf_count_t VioTell(void* user)
{
    return static_cast<sf_count_t>(static_cast<KitFile*>(user)->Tell());
}

class SndfileDecoder : public Decoder
{
public:
    explicit SndfileDecoder(KitFile* file) : m_File(file) {}
    ~SndfileDecoder() override
    {
        if (m_Sndfile != nullptr)
            sf_close(m_Sndfile);
        delete m_File;
    }
    bool Open(const RawFormat* raw)
    {
        SF_VIRTUAL_IO io{VioLength, VioSeek, VioRead, VioWrite, VioTell};
        SF_INFO info{};
        if (raw != nullptr)
        {
            info.samplerate = raw->rate;
            info.channels = raw->channels;
            int sub = raw->format == kSoundFormatPCM8    ? SF_FORMAT_PCM_S8
                      : raw->format == kSoundFormatPCM16 ? SF_FORMAT_PCM_16
                      : raw->format == kSoundFormatPCM24 ? SF_FORMAT_PCM_24
                      : raw->format == kSoundFormatPCM32 ? SF_FORMAT_PCM_32
                                                         : SF_FORMAT_FLOAT;
            info.format = SF_FORMAT_RAW | sub;
        }
        m_Sndfile = sf_open_virtual(&io, SFM_READ, &info, m_File);
        if (m_Sndfile == nullptr)
            return false;
        int major = info.format & SF_FORMAT_TYPEMASK;
        int sub = info.format & SF_FORMAT_SUBMASK;
        m_Info.channels = info.channels;
        m_Info.rate = info.samplerate;
        m_Info.frames = info.frames > 0 && info.frames < (sf_count_t(1) << 40) ? uint64_t(info.frames) : 0;
        m_Info.type = raw != nullptr ? kSoundTypeRaw
                      : major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64
                          ? kSoundTypeWAV
                      : major == SF_FORMAT_AIFF ? kSoundTypeAIFF
                      : major == SF_FORMAT_FLAC ? kSoundTypeFLAC
                      : major == SF_FORMAT_OGG  ? kSoundTypeOggVorbis
                      : major == SF_FORMAT_MPEG ? kSoundTypeMPEG
                                                : kSoundTypeUnknown;
        switch (sub)
        {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            m_Info.format = kSoundFormatPCM8;
            m_Info.bits = 8;
            break;
        case SF_FORMAT_PCM_24:
            m_Info.format = kSoundFormatPCM24;
            m_Info.bits = 24;
            break;
        case SF_FORMAT_PCM_32:
            m_Info.format = kSoundFormatPCM32;
            m_Info.bits = 32;
            break;
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            m_Info.format = kSoundFormatPCMFloat;
            m_Info.bits = 32;
            break;
        default:
            m_Info.format = kSoundFormatPCM16;
            m_Info.bits = 16;
            break;
        }
        return m_Info.channels > 0 && m_Info.channels <= kMaxInputChannels && m_Info.rate > 0;
    }
    size_t Read(float* out, size_t frames) override
    {
        if (m_Resync)
        {
            // The data source ran dry earlier; continue from the last good frame.
            if (sf_seek(m_Sndfile, static_cast<sf_count_t>(m_Frame), SEEK_SET) < 0)
                return 0;
            m_Resync = false;
        }
        m_File->lastNotReady = false;
        sf_count_t n = sf_readf_float(m_Sndfile, out, static_cast<sf_count_t>(frames));
        if (n < 0)
            n = 0;
        m_Frame += static_cast<uint64_t>(n);
        if (static_cast<size_t>(n) < frames && m_File->lastNotReady)
            m_Resync = true;
        return static_cast<size_t>(n);
    }
    bool Seek(uint64_t frame) override
    {
        m_Resync = false;
        if (sf_seek(m_Sndfile, static_cast<sf_count_t>(frame), SEEK_SET) < 0)
            return false;
        m_Frame = frame;
        return true;
    }
    bool NotReady() const override { return m_Resync; }

private:
    KitFile* m_File;
    SNDFILE* m_Sndfile = nullptr;
    uint64_t m_Frame = 0;
    bool m_Resync = false;
};

class TrackerDecoder : public Decoder
{
public:
    ~TrackerDecoder() override
    {
        if (m_Module != nullptr)
            openmpt_module_destroy(m_Module);
    }
    bool Open(KitFile* file, int rate)
    {
        // Modules are small; anything larger is not one and is not read whole.
        const uint64_t kLargestModule = 64u << 20;
        if (file->Size() > kLargestModule)
        {
            delete file;
            return false;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(file->Size()));
        size_t got = 0;
        Result r = bytes.empty() ? kResultFileBad : file->Read(bytes.data(), bytes.size(), &got);
        delete file;
        if ((r != kResultOk && r != kResultFileEOF) || got != bytes.size())
            return false;
        int error = 0;
        m_Module =
            openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                               openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
        if (m_Module == nullptr)
            return false;
        const char* type = openmpt_module_get_metadata(m_Module, "type");
        std::string t = type != nullptr ? type : "";
        openmpt_free_string(type);
        m_Info.type = t == "it"    ? kSoundTypeIT
                      : t == "xm"  ? kSoundTypeXM
                      : t == "s3m" ? kSoundTypeS3M
                                   : kSoundTypeMOD;
        m_Info.channels = 2;
        m_Info.rate = rate;
        m_Info.format = kSoundFormatPCMFloat;
        m_Info.bits = 32;
        // A module that never ends reports an infinite duration: it counts as the most frames
        // there are (so the decoding ceiling refuses it), an undefined or negative one as none.
        const double frames = openmpt_module_get_duration_seconds(m_Module) * rate;
        m_Info.frames = !(frames > 0.0)                    ? 0
                        : frames >= 18446744073709551616.0 ? std::numeric_limits<uint64_t>::max()
                                                           : static_cast<uint64_t>(frames);
        m_Info.framesExact = true;
        return true;
    }
    size_t Read(float* out, size_t frames) override
    {
        size_t done = 0;
        while (done < frames)
        {
            size_t n = openmpt_module_read_interleaved_float_stereo(m_Module, m_Info.rate, frames - done,
                                                                    out + done * 2);
            if (n == 0)
                break;
            done += n;
        }
        return done;
    }
    bool Seek(uint64_t frame) override
    {
        openmpt_module_set_position_seconds(m_Module, double(frame) / m_Info.rate);
        return true;
    }

private:
    openmpt_module* m_Module = nullptr;
};

bool IsTrackerType(int type)
{
    return type == kSoundTypeIT || type == kSoundTypeMOD || type == kSoundTypeS3M || type == kSoundTypeXM;
}

} // namespace

Result SourceRecipe::Open(KitFile** file) const
{
    *file = nullptr;
    switch (kind)
    {
    case kMemory:
        *file = new MemoryFile(memory, offset, length);
        return kResultOk;
    case kPath:
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr)
            return kResultFileNotFound;
        if (readAhead > 0)
            std::setvbuf(f, nullptr, _IOFBF, readAhead);
        if (fseeko(f, 0, SEEK_END) != 0)
        {
            std::fclose(f);
            return kResultFileBad;
        }
        uint64_t total = static_cast<uint64_t>(ftello(f));
        if (offset > total)
        {
            std::fclose(f);
            return kResultFileCouldNotSeek;
        }
        uint64_t size = length != 0 ? std::min(length, total - offset) : total - offset;
        if (fseeko(f, static_cast<off_t>(offset), SEEK_SET) != 0)
        {
            std::fclose(f);
            return kResultFileCouldNotSeek;
        }
        *file = new RangeFile(f, offset, size);
        return kResultOk;
    }
    case kUser:
    {
        if (useropen == nullptr || userread == nullptr)
            return kResultInvalidParam;
        unsigned size = 0;
        void* handle = nullptr;
        void* data = userData;
        Result r = useropen(userName, 0, &size, &handle, &data);
        if (r != kResultOk)
            return r;
        SourceRecipe copy = *this;
        copy.userData = data;
        uint64_t usable = size;
        if (offset > 0)
        {
            if (offset > usable || userseek == nullptr ||
                userseek(handle, unsigned(offset), data) != kResultOk)
            {
                if (userclose != nullptr)
                    userclose(handle, data);
                return kResultFileCouldNotSeek;
            }
            usable -= offset;
        }
        if (length != 0)
            usable = std::min<uint64_t>(usable, length);
        *file = new UserFile(copy, handle, usable);
        return kResultOk;
    }
    }
    return kResultInternal;
}

Result OpenDecoder(const SourceRecipe& recipe, int suggestedType, const RawFormat* raw, int outputRate,
                   Decoder** decoder)
{
    *decoder = nullptr;
    if (suggestedType == kSoundTypeAudioQueue)
    {
        // The device decoder of this type does not exist here; callers retry with kSoundTypeMPEG.
        return kResultFormat;
    }
    if (raw != nullptr && (raw->channels < 1 || raw->channels > kMaxInputChannels || raw->rate <= 0 ||
                           raw->format < kSoundFormatPCM8 || raw->format > kSoundFormatPCMFloat))
        return kResultInvalidParam;
    KitFile* file = nullptr;
    Result r = recipe.Open(&file);
    if (r != kResultOk)
        return r;
    if (raw != nullptr)
    {
        auto* d = new SndfileDecoder(file);
        if (!d->Open(raw))
        {
            delete d;
            return kResultFormat;
        }
        *decoder = d;
        return kResultOk;
    }
    // Sniff the first bytes: user data may answer "not ready" here already.
    uint8_t head[4] = {};
    size_t got = 0;
    r = file->Size() == 0 ? kResultFileEOF : file->Read(head, sizeof head, &got);
    if (r != kResultOk || file->Seek(0) != kResultOk)
    {
        delete file;
        if (r == kResultNotReady || r == kResultFileNotFound || r == kResultFileBad)
            return r;
        return r == kResultOk ? kResultFileCouldNotSeek : kResultFormat;
    }
    bool trackerFirst = IsTrackerType(suggestedType);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (file == nullptr && recipe.Open(&file) != kResultOk)
            return kResultFileBad;
        bool tracker = (attempt == 0) == trackerFirst;
        if (tracker)
        {
            auto* d = new TrackerDecoder();
            bool ok = d->Open(file, outputRate); // takes the file
            file = nullptr;
            if (ok)
            {
                *decoder = d;
                return kResultOk;
            }
            delete d;
        }
        else
        {
            auto* d = new SndfileDecoder(file); // owns the file from here
            file = nullptr;
            if (d->Open(nullptr))
            {
                *decoder = d;
                return kResultOk;
            }
            delete d;
        }
    }
    return kResultFormat;
}

} // namespace AudioKit
