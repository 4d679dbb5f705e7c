// The settings whose values their readers take apart (byte 0 picks, the rest is the value as
// the settings file or the environment gives it, which ends at a NUL):
//   0  "lobby.update_hosts" and an update address (split at the first NUL): an address let
//      through is https, names no user, and its host is one of the list's, letter case aside
//   1  "web.candidates.<name>" and its port: every candidate host is a list item, and a port
//      is 1-65535 whenever there is one
//   2  "alerts.emails" and "alerts.phones": every address is a list item
//   3  "device.dpi": a positive finite figure
//   4  "camera.pattern_names" with the pattern cameras: every camera is a list item
// A list item is a piece between commas trimmed of white space: never empty, no comma, no white
// space at either end.

#include "fuzz/FuzzTarget.h"
#include "game/Bridge/HttpWeb.h"
#include "game/Lobby/ServerMsg.h"
#include "game/Net/AndroidEvent.h"
#include "platform/shell/CameraCapture.h"
#include "platform/shell/ShellDevice.h"
#include "testing/SettingOverrides.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace
{
std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The list's pieces between commas, as written.
std::vector<std::string> Pieces(const std::string& list)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true)
    {
        const size_t comma = list.find(',', start);
        pieces.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos)
            return pieces;
        start = comma + 1;
    }
}

// A setting's value: a file's line or an environment variable never holds a NUL.
std::string Value(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}

constexpr const char* kSpace = " \t\n\v\f\r";

std::string Trimmed(const std::string& text, const char* space)
{
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool IsPieceOf(const std::string& item, const std::string& list)
{
    for (const std::string& piece : Pieces(list))
    {
        if (Trimmed(piece, kSpace) == item)
            return true;
    }
    return false;
}

void ReadUpdateHosts(const std::string& text)
{
    // The address comes from the server and may hold anything.
    const std::string hosts = Value(text);
    const std::string url = hosts.size() < text.size() ? text.substr(hosts.size() + 1) : std::string();
    if (!IsAllowedUpdateUrl(url, hosts))
        return;
    const std::string scheme = "https://";
    if (url.compare(0, scheme.size(), scheme) != 0)
        __builtin_trap();
    const std::string rest = url.substr(scheme.size());
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string::npos)
        __builtin_trap();
    const std::string host = Lower(authority.substr(0, authority.find(':')));
    if (host.empty() || !IsPieceOf(host, Lower(hosts)))
        __builtin_trap();
}

void CheckList(const std::vector<std::string>& items, const std::string& list)
{
    for (const std::string& item : items)
    {
        if (item.empty() || item.find(',') != std::string::npos || Trimmed(item, kSpace) != item ||
            !IsPieceOf(item, list))
            __builtin_trap();
    }
}

void ReadCandidates(const std::string& value)
{
    const std::string text = Value(value);
    SettingsTesting::Set("web.candidates.fuzz", text);
    SettingsTesting::Set("web.candidate_port.fuzz", text.substr(0, text.find(',')));
    int32_t port = 0;
    const std::vector<std::string> candidates = AndroidEvent::Candidates("fuzz", port);
    if (!candidates.empty() && (port < 1 || port > 65535))
        __builtin_trap();
    CheckList(candidates, text);
}

void ReadAlertLists(const std::string& text)
{
    const std::string emails = Value(text);
    const std::string phones =
        emails.size() < text.size() ? Value(text.substr(emails.size() + 1)) : std::string();
    SettingsTesting::Set("alerts.emails", emails);
    SettingsTesting::Set("alerts.phones", phones);
    const OperatorAlertSettings settings = OperatorAlertSettings::FromSettings();
    CheckList(settings.emails, emails);
    CheckList(settings.phones, phones);
}

void ReadDpi(const std::string& text)
{
    SettingsTesting::Set("device.dpi", Value(text));
    const float dpi = GetShellScreenDPI();
    if (!std::isfinite(dpi) || dpi <= 0.0f)
        __builtin_trap();
}

void ReadPatternNames(const std::string& value)
{
    const std::string text = Value(value);
    SettingsTesting::Set("camera.source", "pattern");
    SettingsTesting::Set("camera.pattern_names", text);
    struct Seen
    {
        std::vector<std::string> names;
    } seen;
    ZemraEnumerateVideoCaptureDevices([](const char* name, bool, void* context)
                                      { static_cast<Seen*>(context)->names.push_back(name); },
                                      &seen);
    CheckList(seen.names, text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return -1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5)
    {
    case 0:
        ReadUpdateHosts(text);
        break;
    case 1:
        ReadCandidates(text);
        break;
    case 2:
        ReadAlertLists(text);
        break;
    case 3:
        ReadDpi(text);
        break;
    default:
        ReadPatternNames(text);
        break;
    }
    SettingsTesting::Clear();
    return 0;
}
