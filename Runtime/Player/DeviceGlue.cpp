#include "Runtime/Player/DeviceGlue.h"

#include "Runtime/Utilities/Log.h"

namespace
{
bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}
} // namespace

int32_t ActivateDisplayIOS(void*)
{
    return 0;
}

void* GetTargetDisplayRecord(int32_t)
{
    return nullptr;
}

bool MakeRequestHeadersDictionary(const std::map<std::string, std::string>& headers,
                                  std::vector<std::pair<std::string, std::string>>& out)
{
    out.clear();
    for (const auto& [name, value] : headers)
    {
        if (HasLineBreak(name) || HasLineBreak(value))
        {
            // The header itself is not logged: it may carry a credential.
            ErrorString("Request headers refused: a header name or value contains a line break");
            out.clear();
            return false;
        }
    }
    out.reserve(headers.size());
    for (const auto& header : headers)
        out.push_back(header);
    return true;
}
