#pragma once
// Reads a file into a buffer of its size with plain read() calls: the baseline the loading
// benchmarks set beside the engine's own loads. Answers the bytes read.

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

inline size_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& buffer)
{
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    size_t done = 0;
    while (done < buffer.size())
    {
        const ssize_t got = read(fd, buffer.data() + done, buffer.size() - done);
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    close(fd);
    return done;
}
