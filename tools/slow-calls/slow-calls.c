// A test shim that makes chosen blocking calls of a running player slow, the way a phone's
// mobile network, a slow flash chip or a peer that never answers does, to see which of them
// hold the frame loop. Loaded in front of the C library with LD_PRELOAD; nothing links it.
//
//   ZEMRA_SLOW_RESOLVE=MS     getaddrinfo sleeps MS milliseconds before it resolves
//   ZEMRA_SLOW_FSYNC=MS       fsync and fdatasync sleep MS milliseconds first
//   ZEMRA_SLOW_FLOCK=MS       a blocking flock sleeps MS milliseconds first
//   ZEMRA_SLOW_CONNECT=PORT   a connect to that TCP port never completes (it waits 10 minutes,
//                             or reports "in progress" forever on a non-blocking socket)
//   ZEMRA_SLOW_READ=MS        a read of a regular file over 1 MiB sleeps MS milliseconds first
//   ZEMRA_SLOW_MAIN_ONLY=1    slow only on the process's first thread (the player's main one)
//   ZEMRA_SLOW_LOG=1          one line on the standard error for each slowed call
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static long Setting(const char* name)
{
    const char* text = getenv(name);
    return text != NULL ? strtol(text, NULL, 10) : 0;
}

static int Applies(void)
{
    return !Setting("ZEMRA_SLOW_MAIN_ONLY") || syscall(SYS_gettid) == getpid();
}

static void Pause(const char* call, long milliseconds)
{
    if (milliseconds <= 0 || !Applies())
        return;
    if (Setting("ZEMRA_SLOW_LOG"))
        fprintf(stderr, "slow-calls: %s waits %ld ms (thread %ld)\n", call, milliseconds,
                (long)syscall(SYS_gettid));
    struct timespec wait = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {
    }
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                struct addrinfo** result)
{
    Pause("getaddrinfo", Setting("ZEMRA_SLOW_RESOLVE"));
    return NEXT(getaddrinfo)(node, service, hints, result);
}

int fsync(int fd)
{
    Pause("fsync", Setting("ZEMRA_SLOW_FSYNC"));
    return NEXT(fsync)(fd);
}

int fdatasync(int fd)
{
    Pause("fdatasync", Setting("ZEMRA_SLOW_FSYNC"));
    return NEXT(fdatasync)(fd);
}

int flock(int fd, int operation)
{
    if ((operation & LOCK_NB) == 0 && (operation & (LOCK_EX | LOCK_SH)) != 0)
        Pause("flock", Setting("ZEMRA_SLOW_FLOCK"));
    return NEXT(flock)(fd, operation);
}

int connect(int fd, const struct sockaddr* address, socklen_t length)
{
    const long port = Setting("ZEMRA_SLOW_CONNECT");
    if (port > 0 && address != NULL && address->sa_family == AF_INET && Applies() &&
        ntohs(((const struct sockaddr_in*)address)->sin_port) == port)
    {
        if (Setting("ZEMRA_SLOW_LOG"))
            fprintf(stderr, "slow-calls: connect to port %ld never answers (thread %ld)\n", port,
                    (long)syscall(SYS_gettid));
        if ((fcntl(fd, F_GETFL) & O_NONBLOCK) != 0)
        {
            errno = EINPROGRESS;
            return -1;
        }
        Pause("connect", 600000);
        errno = ETIMEDOUT;
        return -1;
    }
    return NEXT(connect)(fd, address, length);
}

ssize_t read(int fd, void* buffer, size_t count)
{
    const long milliseconds = Setting("ZEMRA_SLOW_READ");
    struct stat info;
    if (milliseconds > 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > (1 << 20))
        Pause("read", milliseconds);
    return NEXT(read)(fd, buffer, count);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    const long milliseconds = Setting("ZEMRA_SLOW_READ");
    struct stat info;
    if (milliseconds > 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > (1 << 20))
        Pause("pread", milliseconds);
    return NEXT(pread64)(fd, buffer, count, offset);
}
