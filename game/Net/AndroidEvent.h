#pragma once
// The receiver of the device shell's start-up answer: it stores the device's unique serial,
// picks a reachable web-service endpoint for the chosen server name and starts the first
// connection one second later. Main thread.
//
// The web-service candidates of a server name are settings (never logged):
//   web.candidates.NAME      host names or IPv4 addresses separated by ',', tried in order
//   web.candidate_port.NAME  their port
// with defaults for the two names the shell sends ("tavo11" on port 8089, "tavo10" on 8017;
// the default hosts are placeholders that the deployment's settings file replaces). Other
// names have no candidates unless configured.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct addrinfo;

class AndroidEvent
{
public:
    // The shell's JSON answer {"UniqueSerial", "ServerName"[, "AnySDK"]}. An empty answer is
    // an error and quits the application; text that is not such an object is an error and
    // starts nothing.
    static void GetUniqueSerialAndConnect(const std::string& str);
    // ShowWay of the configuration = the integer value of i (other text: error, unchanged).
    static void GetWay(const std::string& i);
    // Starts a connect attempt (SocketWork::SocketConnect).
    static void StartConnect();

    // The candidates of a server name, in order; empty for an unknown name.
    static std::vector<std::string> Candidates(const std::string& serverName, int32_t& port);
    // Sets the web-service address to the first candidate that resolves ("address:port");
    // a candidate that does not resolve is logged by its place in the list, not its name.
    // False when none resolves (the address keeps its previous value).
    [[nodiscard]] static bool ChooseWebName(const std::string& serverName);

    // The first address of a system resolver's answer, as text: the system puts first what
    // this network can reach (on an IPv6-only network the IPv6 address of a host that has an
    // IPv4 one too). An IPv6 address is written in brackets, the form it takes in front of
    // ":port" (unbracketed it would run into the port). Nothing when the answer holds neither.
    [[nodiscard]] static std::optional<std::string> FirstAddressOf(const addrinfo* answer);

    // The first address of a host name or address, as text (as FirstAddressOf); nothing when
    // it does not resolve. The default asks the system resolver.
    using HostResolver = std::function<std::optional<std::string>(const std::string& host)>;
    static void SetHostResolver(HostResolver resolver);
    [[nodiscard]] static bool HasHostResolver();
    // Quits the application after an empty start-up answer (the shell installs it).
    static void SetApplicationQuitter(std::function<void()> quit);
    [[nodiscard]] static bool HasApplicationQuitter();
    // Starts the channel SDK named by the answer's "AnySDK" (the device bridge installs it).
    static void SetAnySdkStarter(std::function<void(int)> start);
    [[nodiscard]] static bool HasAnySdkStarter();
};
