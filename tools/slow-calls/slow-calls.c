// A test shim that makes chosen blocking calls of a running player slow, the way a phone's
// mobile network, a slow flash chip or a peer that never answers does, to see which of them
// hold the frame loop. Loaded in front of the C library with LD_PRELOAD; nothing links it.
//
//   ZEMRA_SLOW_RESOLVE=MS     getaddrinfo sleeps MS milliseconds before it resolves
//   ZEMRA_SLOW_FSYNC=MS       fsync and fdatasync sleep MS milliseconds first
//   ZEMRA_SLOW_FLOCK=MS       a blocking flock sleeps MS milliseconds first
//   ZEMRA_SLOW_CONNECT=PORT   a connect to that IPv4 TCP port ("*": any) goes to 10.255.255.1,
//                             where nothing answers (the caller's own time-out decides)
//   ZEMRA_SLOW_CONNECT_SKIP=N the first N such connects go through
//   ZEMRA_SLOW_READ=MS        the first read of a regular file over 1 MiB (a read at offset 0)
//                             sleeps MS milliseconds first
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
#include <string.h>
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

// "CALL PATH" for the log (one thread at a time per buffer is enough for a log line).
static const char* FileName(const char* call, int fd)
{
    static __thread char text[512];
    char link[64];
    char path[440];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof(path) - 1);
    path[length > 0 ? length : 0] = '\0';
    snprintf(text, sizeof(text), "%s %s", call, path);
    return text;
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
    static int seen = 0;
    const char* rule = getenv("ZEMRA_SLOW_CONNECT");
    if (rule != NULL && address != NULL && address->sa_family == AF_INET && Applies())
    {
        const struct sockaddr_in* target = (const struct sockaddr_in*)address;
        const int port = ntohs(target->sin_port);
        if ((strcmp(rule, "*") == 0 || strtol(rule, NULL, 10) == port) &&
            __atomic_add_fetch(&seen, 1, __ATOMIC_SEQ_CST) > Setting("ZEMRA_SLOW_CONNECT_SKIP"))
        {
            // Sent where nothing answers, so that the caller's own waiting (blocking, or a
            // non-blocking connect polled for its end) is what it would meet.
            struct sockaddr_in nowhere = *target;
            nowhere.sin_addr.s_addr = htonl(0x0AFFFF01); // 10.255.255.1
            if (Setting("ZEMRA_SLOW_LOG"))
                fprintf(stderr, "slow-calls: connect to port %d goes where nothing answers (thread %ld)\n",
                        port, (long)syscall(SYS_gettid));
            return NEXT(connect)(fd, (const struct sockaddr*)&nowhere, sizeof(nowhere));
        }
    }
    return NEXT(connect)(fd, address, length);
}

ssize_t read(int fd, void* buffer, size_t count)
{
    const long milliseconds = Setting("ZEMRA_SLOW_READ");
    struct stat info;
    if (milliseconds > 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > (1 << 20) &&
        lseek(fd, 0, SEEK_CUR) == 0)
        Pause(FileName("read", fd), milliseconds);
    return NEXT(read)(fd, buffer, count);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    const long milliseconds = Setting("ZEMRA_SLOW_READ");
    struct stat info;
    if (milliseconds > 0 && offset == 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size > (1 << 20))
        Pause(FileName("pread", fd), milliseconds);
    return NEXT(pread64)(fd, buffer, count, offset);
}
