#pragma once
// The game's own logger. It writes only in debug mode (ShowLog, off at start; the lobby turns it
// on when the server's configuration says "IsDebug" "True") and mirrors each line, coloured,
// into an on-screen list through the main-thread queue.
//
// Callable from any thread. Since the server can switch it on, it never shows secrets: values
// of passwords, codes, receipts, tokens, signatures and keys in "key=value", "key: value" and
// JSON forms are masked (Redact), and shell events are logged by number only (LogShellEvent).

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// The on-screen list the lines go to (the toolkit's text list). Main thread only.
class DebugScreenList
{
public:
    virtual ~DebugScreenList() = default;
    // One entry: "[RRGGBB]text[-]\n".
    virtual void Add(const std::string& entry) = 0;
    // True once the list's object was destroyed: the next line makes a new one.
    [[nodiscard]] virtual bool IsGone() { return false; }
};

class debug
{
public:
    static std::atomic<bool>& ShowLog();

    // "Log__:" + text to the information log; black on screen.
    static void Log(const std::string& _str);
    // "LogWarning___:" + text to the information log; yellow on screen.
    static void LogWarning(const std::string& _str);
    // "LogErro___:" + text to the error log; red on screen.
    static void LogError(const std::string& _str);
    // A shell event: its number and payload size, never the payload.
    static void LogShellEvent(int32_t eventId, const std::string& payload);
    // Queues "[color]text[-]\n" for the on-screen list (made on the first line shown).
    static void ShowLogForWindows(const std::string& _str, const std::string& color);

    // The text with every secret value replaced by "***".
    static std::string Redact(const std::string& text);

    // Makes the on-screen list when the first line is shown. By default it is the text list of
    // the game object "Chat Area" in a kept copy of the resources prefab "showDebugForWin";
    // without that prefab (one error) lines are only logged.
    using ScreenListFactory = std::unique_ptr<DebugScreenList> (*)();
    static void SetScreenListFactory(ScreenListFactory factory);
    [[nodiscard]] static bool HasScreenListFactory();
    static std::unique_ptr<DebugScreenList> MakePrefabScreenList();
};
