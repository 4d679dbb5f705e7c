#include "Runtime/Player/OpenURL.h"

#include "Runtime/Player/PlayerRunState.h"
#include "base/Threads/Thread.h"
#include "base/Utilities/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
// posix_spawnp's failure (ENOENT: no "xdg-open" on the PATH the player was started with) is the
// reason the caller logs.
Status SpawnSystemOpener(const std::string& url)
{
    std::string program = "xdg-open";
    std::string argument = url;
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (const int failed = posix_spawnp(&child, "xdg-open", nullptr, nullptr, arguments, environ);
        failed != 0)
        return Failure(std::string("xdg-open cannot be started: ") + std::strerror(failed) + " (PATH '" +
                       (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "") + "')");
    // Reaped off the main thread: the handler may take a while to hand the address on. At the
    // system's thread cap the address has still gone out; the ended child waits for the player's
    // end to be reaped.
    std::thread reaper;
    if (const Status started = StartThread(reaper, [child] { waitpid(child, nullptr, 0); }); !started)
    {
        WarningString("OpenURL: the handler's process is left to be reaped when the player ends: " +
                      started.Error());
        return Done{};
    }
    reaper.detach();
    return Done{};
}

// The running player's opener; null outside a run or when none is set.
URLOpener RunningOpener()
{
    const PlayerRunState* player = GetPlayerRunState();
    return player != nullptr ? player->m_URLOpener.load(std::memory_order_acquire) : nullptr;
}

bool StartsWithScheme(const std::string& url, const char* scheme)
{
    size_t i = 0;
    for (; scheme[i] != '\0'; ++i)
    {
        if (i >= url.size() || std::tolower(static_cast<unsigned char>(url[i])) != scheme[i])
            return false;
    }
    return true;
}
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// A mailto address's header fields are the mail program's to fill; some also take fields that
// attach a local file ("attach=/home/.../key"). Only the fields of a plain message pass: the
// address comes from outside (a server's update address, a label's link).
bool HasOnlyMessageFields(const std::string& url)
{
    static constexpr const char* kFields[] = {"to", "cc", "bcc", "subject", "body"};
    size_t start = url.find('?');
    while (start != std::string::npos)
    {
        ++start;
        const size_t end = url.find('&', start);
        const std::string field = url.substr(start, std::min(url.find('=', start), end) - start);
        std::string name;
        for (size_t i = 0; i < field.size(); ++i)
        {
            if (field[i] == '%' && i + 2 < field.size() && HexValue(field[i + 1]) >= 0 &&
                HexValue(field[i + 2]) >= 0)
            {
                name += static_cast<char>(HexValue(field[i + 1]) * 16 + HexValue(field[i + 2]));
                i += 2;
            }
            else
                name += field[i];
        }
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!name.empty() && std::find(std::begin(kFields), std::end(kFields), name) == std::end(kFields))
            return false;
        start = end;
    }
    return true;
}
} // namespace

bool IsOpenableURL(const std::string& url)
{
    for (char c : url)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return StartsWithScheme(url, "http://") || StartsWithScheme(url, "https://") ||
           (StartsWithScheme(url, "mailto:") && HasOnlyMessageFields(url));
}

Status OpenURLIOS(const std::string& url)
{
    if (!IsOpenableURL(url))
        return Failure("OpenURL refused the address: only http, https and mailto addresses are opened");
    if (URLOpener opener = RunningOpener(); opener != nullptr)
    {
        if (!opener(url))
            return Failure("OpenURL could not hand the address to the system's handler");
        return Done{};
    }
    if (const Status spawned = SpawnSystemOpener(url); !spawned)
        return Failure("OpenURL could not hand the address to the system's handler: " + spawned.Error());
    return Done{};
}

void SetURLOpener(URLOpener opener)
{
    if (PlayerRunState* player = GetPlayerRunState())
        player->m_URLOpener.store(opener, std::memory_order_release);
}

bool HasURLOpener()
{
    return RunningOpener() != nullptr;
}
