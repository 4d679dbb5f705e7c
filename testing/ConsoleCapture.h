#pragma once
// Captures console output (PrintConsole and the log's console entries) for the
// lifetime of the object, keeping it out of the test output.

#include "base/Utilities/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Text().clear();
        SetLogOutputHook(&ConsoleCapture::Hook);
    }
    ~ConsoleCapture() { SetLogOutputHook(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string Get() const
    {
        std::lock_guard<std::mutex> guard(Lock());
        return Text();
    }
    bool Contains(const std::string& fragment) const { return Get().find(fragment) != std::string::npos; }

private:
    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static int Hook(int, const char* format, va_list arguments)
    {
        char buffer[4096];
        std::vsnprintf(buffer, sizeof(buffer), format, arguments);
        std::lock_guard<std::mutex> guard(Lock());
        Text() += buffer;
        return 0;
    }
};
