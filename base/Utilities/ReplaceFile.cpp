#include "base/Utilities/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// 0 when every byte went, else the system's error number.
int WriteEveryByte(int fd, std::string_view bytes)
{
    size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        written += static_cast<size_t>(n);
    }
    return 0;
}
} // namespace

Status ReplaceFileContents(const std::string& path, std::string_view bytes, const FileReplacement& how)
{
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (how.noFollow ? O_NOFOLLOW : 0);
    const int fd = ::open(how.temporary.c_str(), flags, static_cast<mode_t>(how.mode));
    if (fd < 0)
        return Failure("cannot write " + how.temporary + ": " + std::strerror(errno));
    // The mode of an existing temporary file is not changed by open.
    int error = ::fchmod(fd, static_cast<mode_t>(how.mode)) == 0 ? 0 : errno;
    if (error == 0)
        error = WriteEveryByte(fd, bytes);
    if (error == 0 && how.sync && ::fsync(fd) != 0)
        error = errno;
    // Closed whether or not every byte went (a full disk): the descriptor is not left open.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(how.temporary.c_str(), path.c_str()) == 0)
        return Done{};
    if (error == 0)
        error = errno;
    ::unlink(how.temporary.c_str());
    return Failure("cannot write " + path + ": " + std::strerror(error));
}
