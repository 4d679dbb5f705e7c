#include "Runtime/Audio/DownloadSoundFile.h"

#include "Runtime/Downloads/WWW.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace AudioKit;

namespace
{
constexpr uint64_t kLargestReportedSize = std::numeric_limits<uint32_t>::max();

struct DownloadSoundHandle
{
    WWW* download = nullptr;
    uint64_t position = 0;
    // The size reported when the file was opened.
    uint64_t size = 0;
};

// What has arrived, read under the download's lock.
struct ReceivedBytes
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool done = false;
};

class LockedDownload
{
public:
    explicit LockedDownload(WWW& download) : m_Download(download) { m_Download.LockPartialData(); }
    ~LockedDownload() { m_Download.UnlockPartialData(); }
    LockedDownload(const LockedDownload&) = delete;
    LockedDownload& operator=(const LockedDownload&) = delete;
    ReceivedBytes Received() const
    {
        return {m_Download.GetPartialData(), m_Download.GetPartialSize(), m_Download.IsDownloadingDone()};
    }

private:
    WWW& m_Download;
};
} // namespace

uint32_t ExpectedDownloadSize(size_t received, float progress, bool done)
{
    const uint64_t have = std::min<uint64_t>(received, kLargestReportedSize);
    if (done || progress >= 1.0f)
        return uint32_t(have);
    if (!(progress > 0.0f) || !std::isfinite(progress))
        return uint32_t(kLargestReportedSize);
    const double expected = std::ceil(double(received) / double(progress));
    return uint32_t(std::clamp<double>(expected, double(have), double(kLargestReportedSize)));
}

Result OpenDownloadSoundFile(const char* name, int, unsigned int* fileSize, void** handle, void**)
{
    if (name == nullptr || fileSize == nullptr || handle == nullptr)
        return kResultInvalidParam;
    // The kit hands the name through as given: it is the download.
    WWW& download = *reinterpret_cast<WWW*>(const_cast<char*>(name));
    uint32_t size = 0;
    {
        LockedDownload locked(download);
        const ReceivedBytes received = locked.Received();
        if (received.size == 0)
            return kResultNotReady;
        size = ExpectedDownloadSize(received.size, download.GetProgress(), received.done);
    }
    *fileSize = size;
    *handle = new DownloadSoundHandle{&download, 0, size};
    return kResultOk;
}

Result CloseDownloadSoundFile(void* handle, void*)
{
    if (handle == nullptr)
        return kResultInvalidParam;
    delete static_cast<DownloadSoundHandle*>(handle);
    return kResultOk;
}

Result ReadDownloadSoundFile(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                             void*)
{
    if (handle == nullptr || bytesRead == nullptr || (buffer == nullptr && sizeBytes > 0))
        return kResultInvalidParam;
    *bytesRead = 0;
    auto& file = *static_cast<DownloadSoundHandle*>(handle);
    LockedDownload locked(*file.download);
    const ReceivedBytes received = locked.Received();
    if (file.position > received.size)
        return kResultNotReady;
    const size_t count = size_t(std::min<uint64_t>(sizeBytes, received.size - file.position));
    if (count > 0)
        std::memcpy(buffer, received.data + file.position, count);
    file.position += count;
    *bytesRead = unsigned(count);
    if (count == sizeBytes)
        return kResultOk;
    // Short of what was asked: the end, or only what has arrived so far.
    return received.done ? kResultFileEOF : kResultNotReady;
}

Result SeekDownloadSoundFile(void* handle, unsigned int position, void*)
{
    if (handle == nullptr)
        return kResultInvalidParam;
    auto& file = *static_cast<DownloadSoundHandle*>(handle);
    LockedDownload locked(*file.download);
    if (position > locked.Received().size || position > file.size)
        return kResultFileCouldNotSeek;
    file.position = position;
    return kResultOk;
}
