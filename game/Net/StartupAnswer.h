#pragma once
// The device shell's start-up answer: a JSON object with the device's "UniqueSerial", the
// chosen "ServerName" and, on some channels, an integer "AnySDK".

#include "base/Utilities/Expected.h"

#include <optional>
#include <string>

struct StartupAnswer
{
    std::string UniqueSerial;
    std::string ServerName;
    std::optional<int> AnySDK;
};

// A failure, saying why, for an empty answer (checked before anything is parsed: the device
// gave no serial), text that is not a JSON object, or members of the wrong type. Absent
// "UniqueSerial" or "ServerName" read as empty texts.
Expected<StartupAnswer> ParseStartupAnswer(const std::string& str);

// The answer as the log shows it: the serial stands for the login token, so its value is
// masked; text that is not a JSON object is logged by its length only.
std::string StartupAnswerForLog(const std::string& str);
