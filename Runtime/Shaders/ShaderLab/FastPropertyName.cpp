#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

#include <map>
#include <memory>
#include <string>

namespace
{
constexpr int kPropertyTagMask = static_cast<int>(0xC0000000u);

// Ordered by byte comparison of the names, case-sensitive.
std::unique_ptr<std::map<std::string, int>> s_NameTable;
int s_NextOrdinaryID = 0;
} // namespace

int FastPropertyName::Init(const char* name)
{
    if (!s_NameTable)
        s_NameTable = std::make_unique<std::map<std::string, int>>();
    auto found = s_NameTable->find(name);
    if (found != s_NameTable->end())
        return found->second;
    int id = s_NextOrdinaryID++;
    s_NameTable->emplace(name, id);
    return id;
}

const char* FastPropertyName::GetName(int id)
{
    if (id == -1 || (id & kPropertyTagMask) != 0 || !s_NameTable)
        return "<noninit>";
    for (const auto& entry : *s_NameTable)
    {
        if (entry.second == id)
            return entry.first.c_str();
    }
    return "<noninit>";
}

void CleanupPropertyNameTable()
{
    s_NameTable.reset();
}
