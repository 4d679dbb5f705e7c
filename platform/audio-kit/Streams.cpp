// Streams: a decoder feeding a lock-free single-producer single-consumer ring, filled by
// the streaming thread for real-time outputs and by the mixer itself for the manual one.
#include "base/Threads/Mutex.h"
#include "base/Threads/Thread.h"
#include "platform/audio-kit/KitInternal.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace AudioKit
{

StreamState::StreamState(Decoder* decoder, size_t ringFrames)
    : m_Decoder(decoder), m_Capacity(std::max<size_t>(ringFrames, 256)), m_Channels(decoder->Info().channels)
{
    (void)m_Ring.Allocate(m_Capacity * static_cast<size_t>(m_Channels));
}

StreamState::~StreamState()
{
    delete m_Decoder;
}

void StreamState::Fill()
{
    if (m_EOF.load(std::memory_order_acquire))
        return;
    bool emptyPass = false;
    for (;;)
    {
        uint64_t written = m_Written.load(std::memory_order_relaxed);
        uint64_t read = m_Read.load(std::memory_order_acquire);
        size_t free = m_Capacity - static_cast<size_t>(written - read);
        if (free == 0)
            return;
        size_t at = static_cast<size_t>(written % m_Capacity);
        size_t chunk = std::min(free, m_Capacity - at);
        size_t n = m_Decoder->Read(m_Ring.Data() + at * m_Channels, chunk);
        if (n > 0)
        {
            m_Written.store(written + n, std::memory_order_release);
            emptyPass = false;
            continue;
        }
        if (m_Decoder->NotReady())
            return; // try again on the next pass
        if (loop.load() && !emptyPass && m_Decoder->Seek(0))
        {
            AddSeam(written);
            emptyPass = true; // a loop over empty data ends instead of spinning
            continue;
        }
        m_EOF.store(true, std::memory_order_release);
        return;
    }
}

size_t StreamState::Consume(float* out, size_t frames, bool* ended)
{
    bool eof = m_EOF.load(std::memory_order_acquire);
    uint64_t written = m_Written.load(std::memory_order_acquire);
    uint64_t read = m_Read.load(std::memory_order_relaxed);
    size_t available = static_cast<size_t>(written - read);
    size_t n = std::min(available, frames);
    size_t at = static_cast<size_t>(read % m_Capacity);
    size_t first = std::min(n, m_Capacity - at);
    std::memcpy(out, m_Ring.Data() + at * m_Channels, first * m_Channels * sizeof(float));
    if (n > first)
        std::memcpy(out + first * m_Channels, m_Ring.Data(), (n - first) * m_Channels * sizeof(float));
    m_Read.store(read + n, std::memory_order_release);
    *ended = eof && n == available && n < frames;
    return n;
}

void StreamState::Restart(uint64_t frame)
{
    (void)m_Decoder->Seek(frame);
    m_Written.store(0);
    m_Read.store(0);
    m_EOF.store(false);
    m_Seams = 0;
}

int64_t StreamState::SetLoop(bool on, uint64_t readAhead)
{
    if (loop.load() == on)
        return -1;
    loop.store(on);
    const uint64_t written = m_Written.load();
    if (!on)
    {
        // A seam among the frames read ahead (after the first of them) ends the stream there.
        const uint64_t read = m_Read.load();
        const uint64_t ahead = std::min(read, readAhead);
        uint64_t seam = 0, index = 0;
        if (NextSeam(read - ahead + (ahead > 0 ? 1 : 0), &seam, &index))
        {
            m_Written.store(std::max(seam, read));
            m_EOF.store(true);
            m_Seams = index + 1;
            if (seam < read)
                return int64_t(seam - (read - ahead));
        }
        return -1;
    }
    if (m_EOF.load() && m_Decoder->Seek(0))
    {
        // A stream cut at a seam has that seam recorded already.
        uint64_t seam = 0, index = 0;
        if (!NextSeam(written, &seam, &index))
            AddSeam(written);
        m_EOF.store(false);
    }
    return -1;
}

void StreamState::AddSeam(uint64_t at)
{
    if (m_Seams == 0)
        m_FirstSeam = at;
    else if (m_Seams == 1)
        m_PassFrames = at - m_FirstSeam;
    ++m_Seams;
}

bool StreamState::NextSeam(uint64_t at, uint64_t* seam, uint64_t* index) const
{
    if (m_Seams == 0)
        return false;
    uint64_t next = 0;
    if (at > m_FirstSeam)
    {
        if (m_Seams < 2 || m_PassFrames == 0)
            return false;
        next = (at - m_FirstSeam + m_PassFrames - 1) / m_PassFrames;
        if (next >= m_Seams)
            return false;
    }
    *seam = m_FirstSeam + next * m_PassFrames;
    *index = next;
    return true;
}

Status StreamThread::Start()
{
    Mutex::AutoLock guard(m_Lock);
    if (m_Running)
        return Done{};
    // The thread waits for the lock held here before it reads m_Running.
    Status started = StartThread(m_Thread, [this] { Run(); });
    m_Running = started.HasValue();
    return started;
}

void StreamThread::Stop()
{
    std::thread thread;
    {
        Mutex::AutoLock guard(m_Lock);
        if (!m_Running)
            return;
        m_Running = false;
        thread = std::move(m_Thread);
    }
    // Joined without the lock, which the thread takes for each pass.
    m_Wake.NotifyAll();
    thread.join();
}

void StreamThread::Add(StreamState* stream)
{
    {
        Mutex::AutoLock guard(m_Lock);
        m_Streams.push_back(stream);
    }
    m_Wake.NotifyAll();
}

void StreamThread::Remove(StreamState* stream)
{
    // Taking the list lock waits for a fill in progress: the thread fills under it.
    Mutex::AutoLock guard(m_Lock);
    m_Streams.erase(std::remove(m_Streams.begin(), m_Streams.end(), stream), m_Streams.end());
}

void StreamThread::Run()
{
    Mutex::AutoLock guard(m_Lock);
    while (m_Running)
    {
        m_Passes.fetch_add(1, std::memory_order_relaxed);
        for (StreamState* stream : m_Streams)
        {
            Mutex::AutoLock decode(stream->decodeLock);
            stream->Fill();
        }
        // With nothing to fill the thread sleeps until a stream is added or it is stopped:
        // a system that plays no stream costs no wake-ups. Otherwise 5 ms keeps a 16384-frame
        // ring far from empty at any supported rate.
        if (m_Streams.empty())
            m_Wake.Wait(m_Lock);
        else
            (void)m_Wake.WaitFor(m_Lock, 0.005);
    }
}

} // namespace AudioKit
