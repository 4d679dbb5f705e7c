#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

#include "base/Utilities/StringUtilities.h"

#include <string>

namespace ShaderLab
{
namespace
{
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        return StrICmp(a.c_str(), b.c_str()) < 0;
    }
};

std::map<std::string, int, CaseInsensitiveLess>& TagTable()
{
    static std::map<std::string, int, CaseInsensitiveLess> table;
    return table;
}
} // namespace

int GetShaderTagID(const char* name)
{
    auto& table = TagTable();
    auto found = table.find(name);
    if (found != table.end())
        return found->second;
    int id = static_cast<int>(table.size());
    table.emplace(name, id);
    return id;
}

const char* GetShaderTagName(int id)
{
    for (const auto& entry : TagTable())
    {
        if (entry.second == id)
            return entry.first.c_str();
    }
    return "<unknown tag>";
}
} // namespace ShaderLab

namespace ShaderLab
{
void ClearShaderTagTable()
{
    TagTable().clear();
}
} // namespace ShaderLab
