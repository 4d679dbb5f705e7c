#include "game/Framework/DebugLog.h"

#include "Runtime/Utilities/Log.h"
#include "game/Framework/GlobalUpdate.h"

#include <array>
#include <cctype>
#include <string_view>

namespace
{
// Main-thread state of the on-screen list: touched only by queued actions.
debug::ScreenListFactory s_Factory = nullptr;
std::unique_ptr<DebugScreenList> s_Instance;

constexpr int kInformation = LogModeScriptLog | LogModeNoLocationInTrace;
constexpr int kError = LogModeScriptError | LogModeNoLocationInTrace;

void WriteEngineLog(const std::string& text, int mode)
{
    LogMessage(text.c_str(), 0, "", 0, mode, 0, 0);
}

// Parts of key names whose values are secrets (lower case).
constexpr std::array<std::string_view, 8> kSecretKeyParts = {"pass",  "pwd",    "receipt", "code",
                                                             "token", "secret", "sign",    "key"};

bool IsKeyChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

bool IsSecretKey(std::string_view key)
{
    std::string lower(key);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view part : kSecretKeyParts)
        if (lower.find(part) != std::string::npos)
            return true;
    return false;
}

// Where a plain value ends.
bool EndsPlainValue(char c)
{
    return c == ',' || c == '&' || c == ';' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\r' ||
           c == '\n' || c == '"' || c == '\'';
}
} // namespace

std::string debug::Redact(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        if (!IsKeyChar(text[i]))
        {
            out += text[i++];
            continue;
        }
        size_t keyEnd = i;
        while (keyEnd < text.size() && IsKeyChar(text[keyEnd]))
            ++keyEnd;
        out.append(text, i, keyEnd - i);
        const bool secret = IsSecretKey(std::string_view(text).substr(i, keyEnd - i));
        i = keyEnd;
        if (!secret)
            continue;
        // An optional closing quote of the key, blanks, then ':' or '=' (once or twice).
        size_t p = i;
        if (p < text.size() && (text[p] == '"' || text[p] == '\''))
            ++p;
        while (p < text.size() && text[p] == ' ')
            ++p;
        if (p >= text.size() || (text[p] != ':' && text[p] != '='))
            continue;
        while (p < text.size() && (text[p] == ':' || text[p] == '='))
            ++p;
        while (p < text.size() && text[p] == ' ')
            ++p;
        out.append(text, i, p - i);
        size_t valueEnd = p;
        if (p < text.size() && (text[p] == '"' || text[p] == '\''))
        {
            const char quote = text[p];
            out += quote;
            valueEnd = p + 1;
            while (valueEnd < text.size() && text[valueEnd] != quote)
                valueEnd += text[valueEnd] == '\\' && valueEnd + 1 < text.size() ? 2 : 1;
            out += "***";
            i = valueEnd;
            continue;
        }
        while (valueEnd < text.size() && !EndsPlainValue(text[valueEnd]))
            ++valueEnd;
        if (valueEnd > p)
            out += "***";
        i = valueEnd;
    }
    return out;
}

void debug::Log(const std::string& _str)
{
    if (!ShowLog)
        return;
    const std::string text = Redact(_str);
    WriteEngineLog("Log__:" + text, kInformation);
    ShowLogForWindows(text, "000000");
}

void debug::LogWarning(const std::string& _str)
{
    if (!ShowLog)
        return;
    const std::string text = Redact(_str);
    WriteEngineLog("LogWarning___:" + text, kInformation);
    ShowLogForWindows(text, "FFFF00");
}

void debug::LogError(const std::string& _str)
{
    if (!ShowLog)
        return;
    const std::string text = Redact(_str);
    WriteEngineLog("LogErro___:" + text, kError);
    ShowLogForWindows(text, "FF0000");
}

void debug::LogShellEvent(int32_t eventId, const std::string& payload)
{
    Log("shell event " + std::to_string(eventId) + " (" + std::to_string(payload.size()) + " bytes)");
}

void debug::ShowLogForWindows(const std::string& _str, const std::string& color)
{
    std::string entry = "[" + color + "]" + Redact(_str) + "[-]\n";
    GlobalUpdate::AddLogLine(
        [entry = std::move(entry)]
        {
            if (!s_Instance && s_Factory != nullptr)
                s_Instance = s_Factory();
            if (s_Instance)
                s_Instance->Add(entry);
        });
}

void debug::SetScreenListFactory(ScreenListFactory factory)
{
    s_Factory = factory;
}

void debug::ResetForTests()
{
    ShowLog = false;
    s_Factory = nullptr;
    s_Instance.reset();
}
