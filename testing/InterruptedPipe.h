#pragma once
// A read interrupted by a signal: a named pipe at `path` whose writer sends `first`, then
// signals the thread that made it (SIGUSR1, a handler without SA_RESTART, so a read blocked
// there fails with EINTR) a few times, then sends `rest` and closes. The thread reads the pipe
// as it would a file while the object lives.
//
//   InterruptedPipe pipe(folder + "/prefs", bytes.substr(0, 7), bytes.substr(7));
//   ASSERT_TRUE(pipe.Made());
//   EXPECT_TRUE(store.Open(folder + "/prefs"));
//
// SIGPIPE is ignored meanwhile: a reader that gives up early fails the test, it does not kill it.

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class InterruptedPipe
{
public:
    InterruptedPipe(const std::string& path, std::string first, std::string rest)
        : m_Path(path), m_Reader(pthread_self())
    {
        struct sigaction action = {};
        action.sa_handler = &Ignore;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGUSR1, &action, &m_PreviousUsr1);
        m_PreviousPipe = std::signal(SIGPIPE, SIG_IGN);
        m_Made = ::mkfifo(path.c_str(), 0600) == 0;
        if (!m_Made)
            return;
        m_Writer = std::thread(
            [this, first = std::move(first), rest = std::move(rest)]
            {
                const int fd = ::open(m_Path.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd < 0)
                    return;
                (void)::write(fd, first.data(), first.size());
                for (int i = 0; i < 5; ++i)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    pthread_kill(m_Reader, SIGUSR1);
                }
                (void)::write(fd, rest.data(), rest.size());
                ::close(fd);
            });
    }
    ~InterruptedPipe()
    {
        if (m_Writer.joinable())
        {
            // Lets a writer still waiting for a reader go on (and end).
            const int fd = ::open(m_Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            m_Writer.join();
            if (fd >= 0)
                ::close(fd);
        }
        sigaction(SIGUSR1, &m_PreviousUsr1, nullptr);
        std::signal(SIGPIPE, m_PreviousPipe);
    }
    InterruptedPipe(const InterruptedPipe&) = delete;
    InterruptedPipe& operator=(const InterruptedPipe&) = delete;

    bool Made() const { return m_Made; }

private:
    static void Ignore(int) {}

    std::string m_Path;
    pthread_t m_Reader;
    struct sigaction m_PreviousUsr1 = {};
    void (*m_PreviousPipe)(int) = nullptr;
    bool m_Made = false;
    std::thread m_Writer;
};
