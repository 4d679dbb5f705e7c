#pragma once
// Reads a file into a buffer of its size with plain read() calls: the baseline the loading
// benchmarks set beside the engine's own loads. Answers the bytes read.

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

// Reads up to `size` bytes into `data`, which may be memory never touched before (the reads then
// pay its first-touch faults, as a load into fresh memory does).
inline size_t ReadWholeFile(const std::string& path, uint8_t* data, size_t size)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    size_t done = 0;
    while (done < size)
    {
        const ssize_t got = read(fd, data + done, size - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    return done;
}

inline size_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& buffer)
{
    return ReadWholeFile(path, buffer.data(), buffer.size());
}
