#include "Runtime/Camera/GLExtensions.h"

#include <cstring>

namespace
{
GLExtensionStringSource s_Source = nullptr;
const char* s_Extensions = nullptr;
} // namespace

void SetGLExtensionStringSource(GLExtensionStringSource source)
{
    s_Source = source;
    s_Extensions = nullptr;
}

void ResetGLExtensionCache()
{
    s_Extensions = nullptr;
}

bool QueryGLExtension(const char* name)
{
    if (s_Extensions == nullptr && s_Source != nullptr)
        s_Extensions = s_Source();
    if (s_Extensions == nullptr)
        return false;
    if (name == nullptr || *name == '\0' || std::strchr(name, ' ') != nullptr)
        return false;
    const size_t length = std::strlen(name);
    const char* search = s_Extensions;
    while (const char* found = std::strstr(search, name))
    {
        const bool startsToken = found == s_Extensions || found[-1] == ' ';
        // A following space or the terminator (both give 0 under the mask) ends the token.
        const bool endsToken = (static_cast<unsigned char>(found[length]) & 0xDF) == 0;
        if (startsToken && endsToken)
            return true;
        search = found + length;
    }
    return false;
}

DeviceStateKey UnpackDeviceStateKey(uint32_t key, int flag)
{
    DeviceStateKey out;
    out.modifiers[0] = (key >> 16) & 3;
    out.sources[0] = (key >> 18) & 0x3F;
    out.modifiers[1] = key & 3;
    out.sources[1] = (key >> 2) & 0x3F;
    out.topByte = (key >> 24) & 0xFF;
    if ((key & 0x8000) != 0)
    {
        static const int kOperations[4] = {5, 8, 10, 9};
        out.modifiers[2] = (key >> 8) & 3;
        out.sources[2] = static_cast<int>(((key >> 10) & 6) | 1);
        const int i = (key >> 13) & 3;
        out.operation = (i == 2 && flag == 0) ? 5 : kOperations[i];
    }
    else
        out.operation = (key >> 8) & 0xFF;
    return out;
}
