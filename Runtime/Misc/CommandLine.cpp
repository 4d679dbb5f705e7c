#include "Runtime/Misc/CommandLine.h"

#include "base/Utilities/StringUtilities.h"
#include "platform/shell/ShellClipboard.h"

namespace
{
int32_t gArgc = 0;
const char* const* gArgv = nullptr;

bool IsOption(const char* argument, const std::string& name)
{
    if (argument == nullptr || argument[0] != '-')
        return false;
    return StrICmp(argument + 1, name.c_str()) == 0;
}
} // namespace

void ParseCommandLine(int32_t argc, const char* const* argv)
{
    gArgc = argv != nullptr ? argc : 0;
    gArgv = argv;
}

int32_t GetArgc()
{
    return gArgc;
}

const char* const* GetArgv()
{
    return gArgv;
}

bool HasCommandLineArgument(const std::string& name)
{
    for (int32_t i = 0; i < gArgc; ++i)
    {
        if (IsOption(gArgv[i], name))
            return true;
    }
    return false;
}

std::vector<std::string> GetValuesForArgument(const std::string& name)
{
    std::vector<std::string> values;
    bool found = false;
    for (int32_t i = 0; i < gArgc; ++i)
    {
        const char* argument = gArgv[i];
        if (!found)
        {
            found = IsOption(argument, name);
            continue;
        }
        if (argument == nullptr || argument[0] == '-')
            break;
        values.emplace_back(argument);
    }
    return values;
}

std::string GetFirstValueForArgument(const std::string& name)
{
    std::vector<std::string> values = GetValuesForArgument(name);
    return values.empty() ? std::string() : values.front();
}

bool IsInteractiveSession()
{
    return !HasCommandLineArgument("batchmode") && !HasCommandLineArgument("automated");
}

std::string GetSystemCopyBuffer()
{
    return ShellClipboardGetText();
}

void SetSystemCopyBuffer(const std::string& text)
{
    ShellClipboardSetText(text);
}
