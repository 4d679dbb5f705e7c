#include "game/Net/AndroidEvent.h"

#include "base/Utilities/Log.h"
#include "base/Utilities/Settings.h"
#include "game/Net/GlobalRecords.h"
#include "game/Net/MainThreadActions.h"
#include "game/Net/NetState.h"
#include "game/Net/ServiceTV.h"
#include "game/Net/SocketWork.h"
#include "game/Net/StartupAnswer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>

namespace
{
// A copy of the hook, or an empty one while the game's network is not running.
template <class Hook> Hook HookOf(Hook GameNetState::*member)
{
    const GameNetState* state = GetNetState();
    return state != nullptr ? state->*member : Hook();
}

template <class Hook> void SetHook(Hook GameNetState::*member, Hook hook)
{
    if (GameNetState* state = GetNetState())
        state->*member = std::move(hook);
}

// Seconds between the start-up answer and the first connect attempt.
constexpr double kConnectDelay = 1.0;

struct CandidateTable
{
    const char* serverName;
    const char* hostsDefault;
    int64_t portDefault;
};

// The defaults name no real host (".invalid" and documentation addresses); the deployment's
// settings file holds the real endpoints.
const CandidateTable kCandidateTables[] = {
    {"tavo11", "web1.tavo11.invalid,web2.tavo11.invalid,web3.tavo11.invalid,192.0.2.11,192.0.2.12", 8089},
    {"tavo10", "web1.tavo10.invalid,web2.tavo10.invalid,192.0.2.10", 8017},
};

// A candidate written as a bracketed IPv6 address is looked up without its brackets.
std::optional<std::string> ResolveWithSystem(const std::string& host)
{
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    const std::string name = bracketed ? host.substr(1, host.size() - 2) : host;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &answer) != 0 || answer == nullptr)
        return std::nullopt;
    std::optional<std::string> address = AndroidEvent::FirstAddressOf(answer);
    freeaddrinfo(answer);
    return address;
}
} // namespace

std::vector<std::string> AndroidEvent::Candidates(const std::string& serverName, int32_t& port)
{
    std::vector<std::string> candidates;
    // The name becomes part of a settings key: letters, digits, '_' and '-' only.
    if (serverName.empty() ||
        serverName.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
            std::string::npos)
        return candidates;
    const CandidateTable* known = nullptr;
    for (const CandidateTable& table : kCandidateTables)
    {
        if (serverName == table.serverName)
            known = &table;
    }
    const std::string hostsKey = "web.candidates." + serverName;
    const std::string portKey = "web.candidate_port." + serverName;
    const std::string hosts = Settings::GetString(hostsKey.c_str(), known ? known->hostsDefault : "");
    const int64_t configuredPort = Settings::GetInt(portKey.c_str(), known ? known->portDefault : 0);
    if (configuredPort < 1 || configuredPort > 65535)
    {
        if (!hosts.empty())
            ErrorString("the web-service port of " + serverName + " is not 1-65535");
        return candidates;
    }
    port = int32_t(configuredPort);
    return Settings::SplitList(hosts);
}

std::optional<std::string> AndroidEvent::FirstAddressOf(const addrinfo* answer)
{
    for (const addrinfo* entry = answer; entry != nullptr; entry = entry->ai_next)
    {
        char text[INET6_ADDRSTRLEN] = {};
        if (entry->ai_addr == nullptr)
            continue;
        if (entry->ai_family == AF_INET &&
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr, text,
                      sizeof(text)) != nullptr)
            return std::string(text);
        if (entry->ai_family == AF_INET6 &&
            inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr, text,
                      sizeof(text)) != nullptr)
            return "[" + std::string(text) + "]";
    }
    return std::nullopt;
}

bool AndroidEvent::ChooseWebName(const std::string& serverName)
{
    int32_t port = 0;
    const std::vector<std::string> candidates = Candidates(serverName, port);
    const HostResolver resolver = HookOf(&GameNetState::m_Resolver);
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const std::optional<std::string> address =
            resolver ? resolver(candidates[i]) : ResolveWithSystem(candidates[i]);
        if (address)
        {
            WebService::SetWebName(*address + ":" + std::to_string(port));
            return true;
        }
        WarningString("get item errot candidate " + std::to_string(i + 1) + " of " + serverName);
    }
    return false;
}

void AndroidEvent::GetUniqueSerialAndConnect(const std::string& str)
{
    GetWay("-1");
    LogString(StartupAnswerForLog(str));
    const Expected<StartupAnswer> parsed = ParseStartupAnswer(str);
    if (!parsed)
    {
        ErrorString(parsed.Error());
        if (const auto quit = HookOf(&GameNetState::m_Quit); str.empty() && quit)
            quit();
        return;
    }
    const StartupAnswer& answer = *parsed;
    if (answer.AnySDK)
    {
        WarningString("Android初始化唯一码为空");
        if (const auto start = HookOf(&GameNetState::m_StartAnySdk))
            start(*answer.AnySDK);
    }
    GameInfoForConfig::UniqueSerial() = answer.UniqueSerial;
    (void)ChooseWebName(answer.ServerName);
    GameNet::CallAfter(kConnectDelay, [] { StartConnect(); });
}

void AndroidEvent::GetWay(const std::string& i)
{
    int value = 0;
    const auto [end, error] = std::from_chars(i.data(), i.data() + i.size(), value);
    if (i.empty() || error != std::errc() || end != i.data() + i.size())
    {
        ErrorString("GetWay: \"" + i + "\" is not an integer");
        return;
    }
    GameInfoForConfig::ShowWay() = value;
    LogString("ShowWay == " + std::to_string(value));
}

void AndroidEvent::StartConnect()
{
    SocketWork::SocketConnect();
}

void AndroidEvent::SetHostResolver(HostResolver resolver)
{
    SetHook(&GameNetState::m_Resolver, std::move(resolver));
}

bool AndroidEvent::HasHostResolver()
{
    return static_cast<bool>(HookOf(&GameNetState::m_Resolver));
}

void AndroidEvent::SetApplicationQuitter(std::function<void()> quit)
{
    SetHook(&GameNetState::m_Quit, std::move(quit));
}

bool AndroidEvent::HasApplicationQuitter()
{
    return static_cast<bool>(HookOf(&GameNetState::m_Quit));
}

void AndroidEvent::SetAnySdkStarter(std::function<void(int)> start)
{
    SetHook(&GameNetState::m_StartAnySdk, std::move(start));
}

bool AndroidEvent::HasAnySdkStarter()
{
    return static_cast<bool>(HookOf(&GameNetState::m_StartAnySdk));
}
