#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

#include "Runtime/Shaders/ShadersState.h"
#include "base/Utilities/StringUtilities.h"

#include <string>

namespace ShaderLab
{
bool ShaderTagLess::operator()(const std::string& a, const std::string& b) const
{
    return StrICmp(a.c_str(), b.c_str()) < 0;
}

bool ShaderTagLess::operator()(const std::string& a, const char* b) const
{
    return StrICmp(a.c_str(), b) < 0;
}

bool ShaderTagLess::operator()(const char* a, const std::string& b) const
{
    return StrICmp(a, b.c_str()) < 0;
}

int GetShaderTagID(const char* name)
{
    Zemra::ShadersState* state = Zemra::GetShadersState();
    if (state == nullptr)
        return -1;
    ShaderTagTable& table = state->tags;
    auto found = table.find(name);
    if (found != table.end())
        return found->second;
    int id = static_cast<int>(table.size());
    table.emplace(name, id);
    return id;
}

const char* GetShaderTagName(int id)
{
    if (const Zemra::ShadersState* state = Zemra::GetShadersState())
    {
        for (const auto& entry : state->tags)
        {
            if (entry.second == id)
                return entry.first.c_str();
        }
    }
    return "<unknown tag>";
}
} // namespace ShaderLab
