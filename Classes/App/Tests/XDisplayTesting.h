#pragma once
// What the tests of the player's window on a real X display share: child processes with their
// output on a pipe, an X server without a screen (Xvfb) on a display number of its own choice,
// the player's console read line by line while it runs, and real input events sent to the X
// server through its test extension (xdotool).

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib names its result type with a macro, which would replace the engine's own Status.
#undef Status

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace XTesting
{
// A place in the window, pixels from its top left; x below 0 when none.
struct WindowPoint
{
    int x = -1, y = -1;
    bool Found() const { return x >= 0; }
};

// A child process with its output (stdout and stderr) on a pipe.
struct ChildProcess
{
    pid_t pid = -1;
    int output = -1;
};

// Starts `arguments` with `environment` added; output is read through ChildProcess::output
// unless `outputFd` names the child's descriptor that gets the pipe's writing end (then the
// child's stdout and stderr go to `talkFile`, or to /dev/null).
inline ChildProcess StartChild(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment, int outputFd = -1,
                               const std::string& talkFile = "/dev/null")
{
    ChildProcess child;
    // Everything the child needs is made before the fork: it only duplicates descriptors
    // and executes.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const std::string current(*variable);
        const bool replaced = std::any_of(
            environment.begin(), environment.end(),
            [&](const std::string& added)
            { return current.compare(0, added.find('=') + 1, added, 0, added.find('=') + 1) == 0; });
        if (!replaced)
            envp.push_back(*variable);
    }
    for (const std::string& assignment : environment)
        envp.push_back(const_cast<char*>(assignment.c_str()));
    envp.push_back(nullptr);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return child;
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The child hears SIGINT and SIGHUP even when the tests run where they are ignored (a
        // background job, nohup): the player keeps an ignored one ignored.
        struct sigaction defaults = {};
        defaults.sa_handler = SIG_DFL;
        sigaction(SIGINT, &defaults, nullptr);
        sigaction(SIGHUP, &defaults, nullptr);
        if (outputFd < 0)
        {
            dup2(pipeEnds[1], 1);
            dup2(pipeEnds[1], 2);
        }
        else
        {
            // Its own talk is kept aside; only the descriptor it was given matters.
            int quiet = open(talkFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (quiet < 0)
                quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, 1);
            dup2(quiet, 2);
            if (pipeEnds[1] == outputFd)
                fcntl(outputFd, F_SETFD, 0);
            else
                dup2(pipeEnds[1], outputFd);
        }
        // Only the descriptors the child was given: the test process's own stay behind.
        close_range(outputFd < 0 ? 3 : unsigned(outputFd) + 1, ~0u, 0);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    if (pid < 0)
    {
        close(pipeEnds[0]);
        return child;
    }
    child.pid = pid;
    child.output = pipeEnds[0];
    return child;
}

// Reads the child's output up to and including the first line that starts with `prefix`
// (the whole output when none does, at the child's end). True when the line came.
inline bool ReadUntilLine(int output, const std::string& prefix, std::string& text)
{
    size_t lineStart = text.size();
    char c;
    while (read(output, &c, 1) == 1)
    {
        text.push_back(c);
        if (c != '\n')
            continue;
        if (text.compare(lineStart, prefix.size(), prefix) == 0)
            return true;
        lineStart = text.size();
    }
    return false;
}

inline void ReadToEnd(int output, std::string& text)
{
    char buffer[4096];
    ssize_t got;
    while ((got = read(output, buffer, sizeof(buffer))) > 0)
        text.append(buffer, size_t(got));
}

inline int WaitForExit(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An X server of its own: started on a display number it picks (it announces it once it
// accepts clients), stopped when this goes.
class XServer
{
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { Stop(); }

    // False, with what went wrong, when it cannot start. What the server says goes to
    // `talkFile` when one is named.
    bool Start(int width, int height, std::string& problem, const std::string& talkFile = "/dev/null")
    {
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        return StartWith({"-screen", "0", screen}, problem, talkFile);
    }
    // The same with the server's screens and options given ("-screen", "0", "640x480x16", "-screen",
    // "1", ..., "+xinerama") in place of one 24-bit screen.
    bool StartWith(const std::vector<std::string>& options, std::string& problem,
                   const std::string& talkFile = "/dev/null")
    {
        // -noreset: an X server starts itself afresh when its last client leaves, and refuses
        // connections meanwhile; a test's tool that came and went (setxkbmap, xdotool) would have
        // the next connection refused on a busy machine.
        std::vector<std::string> command = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset"};
        command.insert(command.end(), options.begin(), options.end());
        m_TalkFile = talkFile;
        m_Server = StartChild(command, {}, 3, talkFile);
        if (m_Server.pid < 0)
        {
            problem = std::strerror(errno);
            return false;
        }
        std::string number;
        if (!ReadUntilLine(m_Server.output, "", number) || number.size() < 2)
        {
            const int status = WaitForExit(m_Server.pid);
            m_Server.pid = -1;
            problem = status == 127 ? "Xvfb is not installed (scripts/install-deps installs it)"
                                    : "Xvfb ended with status " + std::to_string(status);
            return false;
        }
        number.pop_back();
        m_Display = ":" + number;
        return true;
    }
    void Stop()
    {
        if (m_Server.pid <= 0)
            return;
        kill(m_Server.pid, SIGTERM);
        WaitForExit(m_Server.pid);
        close(m_Server.output);
        m_Server = ChildProcess();
    }
    const std::string& Display() const { return m_Display; }
    const std::string& TalkFile() const { return m_TalkFile; }

    // Runs xdotool (the X server's test extension: real pointer and key events, as a person's
    // hands make them) with these arguments; its exit status, and what it printed in `output`.
    // xdotool reads the text it types in its locale's character set, and the tests' texts are
    // UTF-8: under a GB18030 or EUC-JP locale it would type other characters.
    int Xdotool(const std::vector<std::string>& arguments, std::string* output = nullptr) const
    {
        std::vector<std::string> command = {"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        ChildProcess tool = StartChild(command, {"DISPLAY=" + m_Display, "LC_ALL=C.UTF-8"});
        if (tool.pid < 0)
            return -1;
        std::string text;
        ReadToEnd(tool.output, text);
        close(tool.output);
        if (output != nullptr)
            *output = text;
        return WaitForExit(tool.pid);
    }

private:
    ChildProcess m_Server;
    std::string m_Display;
    std::string m_TalkFile;
};

// Gives the X server's keyboard keys for the characters of `text` it has none for (each on a
// key code no key uses), as a keyboard laid out for them would have: xdotool then types them with
// those keys. Without this it binds a spare key for each such character just while it types it,
// and a client that looks the key up after the binding is undone (a player slow to take its
// events) reads no character. False when the display cannot be opened or no key codes are free.
inline bool AddKeysForText(const std::string& display, const std::string& text)
{
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return false;
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(x, &first, &last);
    KeySym* map = XGetKeyboardMapping(x, KeyCode(first), last - first + 1, &perCode);
    auto unused = [&](int code)
    {
        for (int i = 0; i < perCode; ++i)
            if (map[(code - first) * perCode + i] != NoSymbol)
                return false;
        return true;
    };
    bool ok = true;
    int code = last;
    for (size_t at = 0; at < text.size();)
    {
        // One UTF-8 sequence to its code point.
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int i = 1; i < length && at + i < text.size(); ++i)
            point = point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        at += size_t(length);
        if (point < 0x80)
            continue; // the keyboard has the ASCII keys
        while (code >= first && !unused(code))
            --code;
        if (code < first)
        {
            ok = false;
            break;
        }
        KeySym symbol = 0x01000000 | point;
        XChangeKeyboardMapping(x, code, 1, &symbol, 1);
        --code;
    }
    XFree(map);
    XSync(x, False);
    XCloseDisplay(x);
    return ok;
}

// A running process whose console lines a thread of this gathers, so that a test can wait for
// a line while it drives the process.
class ConsoleWatch
{
public:
    explicit ConsoleWatch(ChildProcess child) : m_Child(child)
    {
        m_Reader = std::thread(
            [this]
            {
                char buffer[4096];
                ssize_t got;
                while ((got = read(m_Child.output, buffer, sizeof(buffer))) > 0)
                {
                    std::lock_guard<std::mutex> lock(m_Lock);
                    m_Text.append(buffer, size_t(got));
                    m_Changed.notify_all();
                }
                std::lock_guard<std::mutex> lock(m_Lock);
                m_Ended = true;
                m_Changed.notify_all();
            });
    }
    ConsoleWatch(const ConsoleWatch&) = delete;
    ConsoleWatch& operator=(const ConsoleWatch&) = delete;
    ~ConsoleWatch()
    {
        if (m_Child.pid > 0)
        {
            kill(m_Child.pid, SIGKILL);
            (void)Wait();
        }
        if (m_Reader.joinable())
            m_Reader.join();
        close(m_Child.output);
    }

    pid_t Pid() const { return m_Child.pid; }
    // True once its output closed (it ended).
    bool Ended() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Ended;
    }
    std::string Text() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Text;
    }
    // Waits for a line holding `fragment` that starts after byte `from` of the console; its
    // text, or empty after the timeout or the process's end.
    std::string WaitForLine(const std::string& fragment, std::chrono::milliseconds timeout,
                            size_t from = 0) const
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        std::string line;
        // Each wake searches only what came since the last one (a chatty process's console
        // grows to megabytes; searching it whole each time would hold the reader up).
        size_t searched = from;
        m_Changed.wait_for(lock, timeout,
                           [&]
                           {
                               const size_t start = std::max(
                                   from, searched > fragment.size() ? searched - fragment.size() : 0);
                               const size_t at = m_Text.find(fragment, start);
                               if (at == std::string::npos)
                               {
                                   searched = m_Text.size();
                                   return m_Ended;
                               }
                               const size_t end = m_Text.find('\n', at);
                               if (end == std::string::npos)
                               {
                                   searched = at + fragment.size(); // found again once its line ends
                                   return m_Ended;
                               }
                               const size_t previous = m_Text.rfind('\n', at);
                               const size_t begin = previous == std::string::npos ? 0 : previous + 1;
                               line = m_Text.substr(begin, end - begin);
                               return true;
                           });
        return line;
    }
    size_t Size() const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return m_Text.size();
    }
    // Its exit status (once it ended).
    int Wait()
    {
        const int status = WaitForExit(m_Child.pid);
        m_Child.pid = -1;
        return status;
    }

private:
    ChildProcess m_Child;
    std::thread m_Reader;
    mutable std::mutex m_Lock;
    mutable std::condition_variable m_Changed;
    std::string m_Text;
    bool m_Ended = false;
};

// The last `count` lines of `text`.
inline std::string LastLines(const std::string& text, size_t count)
{
    size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n')
        --at;
    while (count > 0 && at != std::string::npos && at > 0)
    {
        at = text.rfind('\n', at - 1);
        --count;
    }
    return at == std::string::npos || count > 0 ? text : text.substr(at + 1);
}

// A window's pixels as the X server shows them: RGB, first row at the top.
struct WindowImage
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }
};

// Reads the window (its id as xdotool prints it) on the display; false when it cannot be read.
inline bool GrabWindow(const std::string& display, const std::string& window, WindowImage& out)
{
    ::Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr)
        return false;
    const Window id = Window(std::strtoul(window.c_str(), nullptr, 10));
    XWindowAttributes attributes{};
    XImage* image = XGetWindowAttributes(x, id, &attributes) != 0
                        ? XGetImage(x, id, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                    AllPlanes, ZPixmap)
                        : nullptr;
    if (image != nullptr)
    {
        // A channel from its mask: its bits shifted down and stretched to eight.
        const auto channel = [](unsigned long pixel, unsigned long mask)
        {
            if (mask == 0)
                return uint8_t(0);
            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;
            return uint8_t(((pixel & mask) >> shift) * 255 / (mask >> shift));
        };
        out.width = image->width;
        out.height = image->height;
        out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
        for (int y = 0; y < out.height; ++y)
            for (int column = 0; column < out.width; ++column)
            {
                const unsigned long pixel = XGetPixel(image, column, y);
                uint8_t* p = out.rgb.data() + (size_t(y) * size_t(out.width) + size_t(column)) * 3;
                p[0] = channel(pixel, image->red_mask);
                p[1] = channel(pixel, image->green_mask);
                p[2] = channel(pixel, image->blue_mask);
            }
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return image != nullptr;
}

// The player's window on `server` once it shows: found by its title, its process and its being
// mapped (a window of a player that has just ended can outlive it until the X server has dealt
// with its leaving, and the player may make and drop a hidden window before its own). Empty after
// `wait`, or as soon as the player says it has none or ends, with why in `problem`: that, the last search's
// answer, what the X server said and the player's last lines.
inline std::string FindPlayerWindow(const XServer& server, const ConsoleWatch& player,
                                    std::chrono::milliseconds wait, std::string& problem)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int status = -1;
    std::string answer;
    for (;;)
    {
        status = server.Xdotool(
            {"search", "--onlyvisible", "--pid", std::to_string(player.Pid()), "--name", "Zemra player"},
            &answer);
        if (status == 0 && !answer.empty())
            return answer.substr(0, answer.find('\n'));
        const std::string console = player.Text();
        const size_t refused = console.find("player: no window");
        if (refused != std::string::npos)
        {
            problem = console.substr(refused, console.find('\n', refused) - refused);
            break;
        }
        if (player.Ended())
        {
            problem = "the player ended before its window showed";
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            problem = "no window titled \"Zemra player\" on " + server.Display() + " after " +
                      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()) + " s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::string talk;
    if (FILE* file = std::fopen(server.TalkFile().c_str(), "r"))
    {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            talk.append(buffer, got);
        std::fclose(file);
    }
    // The shell's own lines ("player: ...") tell of the window and the display, wherever they
    // stand in a console of thousands.
    const std::string console = player.Text();
    std::string own;
    for (size_t at = 0; (at = console.find("player: ", at)) != std::string::npos; ++at)
        if (at == 0 || console[at - 1] == '\n')
            own += console.substr(at, console.find('\n', at) - at) + "\n";
    problem += "\nthe last search (status " + std::to_string(status) + ") answered: " + answer +
               "\nthe X server said: " + LastLines(talk, 20) + "\nthe player's own lines:\n" + own +
               "the player's last lines:\n" + LastLines(console, 40);
    return std::string();
}
} // namespace XTesting
