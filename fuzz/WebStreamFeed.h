#pragma once
// A download's bytes handed to a web stream as the transfer hands them over: in pieces of the
// size given, the last one marked, then the stream completed; it must end done. Streams live in
// a run of the downloads area: StartFuzzDownloadsOnce starts one for the process, or a target
// runs its own with StartupDriver.

#include "Runtime/Downloads/DownloadsStartup.h"
#include "Runtime/Downloads/WebStream.h"
#include "base/Utilities/StartupDriver.h"

#include <algorithm>
#include <cstdlib>

inline void StartFuzzDownloadsOnce()
{
    static const bool s_Started = []
    {
        RegisterDownloadsStartup();
        return StartupDriver::Run(StartupLevel::GameCode);
    }();
    if (!s_Started)
        std::abort();
}

inline void FeedFuzzWebStream(WebStream& stream, const uint8_t* bytes, size_t length, size_t piece)
{
    for (size_t offset = 0; offset < length; offset += piece)
    {
        const size_t count = std::min(piece, length - offset);
        stream.FeedData(bytes + offset, count, offset + count == length);
    }
    if (length == 0)
        stream.FeedData(nullptr, 0, true);
    stream.CompleteLoading();
    if (!stream.IsDone())
        std::abort();
}
