#pragma once
// A program the test starts as a child process: its standard output and error go to one
// pipe that the test reads while it waits for a line; it inherits the test's environment.
// The child is killed when the object goes, unless it was waited for.

#include "testing/WaitUntil.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

class ChildProcess
{
public:
    ChildProcess(const std::string& program, std::vector<std::string> arguments)
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        m_Started = posix_spawn(&m_Pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        m_Output = pipeEnds[0];
    }
    ~ChildProcess()
    {
        if (m_Started && !m_Reaped)
        {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Output >= 0)
            close(m_Output);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_Started; }
    // Takes what the child wrote so far without waiting.
    void Poll()
    {
        pollfd waitFor{m_Output, POLLIN, 0};
        while (poll(&waitFor, 1, 0) > 0)
        {
            char buffer[4096];
            const ssize_t n = read(m_Output, buffer, sizeof(buffer));
            if (n <= 0)
                return;
            m_Text.append(buffer, static_cast<size_t>(n));
        }
    }
    bool Wrote(const std::string& text) const { return m_Text.find(text) != std::string::npos; }
    // Reads on, running `between` between two reads, until the output holds the text (the
    // deadline only ends a wait for text that never comes).
    bool WaitForOutput(const std::string& text, const std::function<void()>& between = nullptr)
    {
        return WaitUntil(
            [&]
            {
                if (between)
                    between();
                Poll();
                return Wrote(text);
            });
    }
    // The line that starts with `prefix`, without the prefix ("" when none came).
    std::string LineAfter(const std::string& prefix) const
    {
        const size_t at = m_Text.find(prefix);
        if (at == std::string::npos)
            return std::string();
        const size_t end = m_Text.find('\n', at);
        return m_Text.substr(at + prefix.size(),
                             end == std::string::npos ? std::string::npos : end - at - prefix.size());
    }
    // Waits for the child to end, reading what it writes meanwhile (a child that writes more
    // than the pipe holds would otherwise never end); its exit status, or -1 when it did not
    // exit normally.
    int Wait()
    {
        int status = 0;
        while (waitpid(m_Pid, &status, WNOHANG) == 0)
        {
            pollfd waitFor{m_Output, POLLIN, 0};
            if (poll(&waitFor, 1, 20) > 0)
                Poll();
        }
        m_Reaped = true;
        Poll();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Sends the signal and waits for the child to end; its exit status as Wait's.
    int Signal(int signal)
    {
        kill(m_Pid, signal);
        return Wait();
    }
    const std::string& Output() const { return m_Text; }

private:
    pid_t m_Pid = 0;
    bool m_Started = false;
    bool m_Reaped = false;
    int m_Output = -1;
    std::string m_Text;
};
