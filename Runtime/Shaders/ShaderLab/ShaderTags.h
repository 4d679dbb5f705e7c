#pragma once
// Shader tags: keys and values are interned into one table of small integers whose
// names compare without regard to ASCII case; the first spelling seen is kept.

#include <map>
#include <string>

namespace ShaderLab
{
// Tag key ID -> tag value ID, as subshaders and passes hold them.
using TagMap = std::map<int, int>;

// Tag strings ordered without regard to ASCII case; a name is looked up as it is given, with no
// string made for it.
struct ShaderTagLess
{
    using is_transparent = void;
    bool operator()(const std::string& a, const std::string& b) const;
    bool operator()(const std::string& a, const char* b) const;
    bool operator()(const char* a, const std::string& b) const;
};
// Tag strings to their IDs, kept in the shader area's state. Without a started area no ID is
// handed out (-1) and every name is unknown.
using ShaderTagTable = std::map<std::string, int, ShaderTagLess>;

// The ID of a tag string; new strings get the number of entries before them.
int GetShaderTagID(const char* name);
// The kept spelling of an ID; "<unknown tag>" for an ID never handed out.
const char* GetShaderTagName(int id);
} // namespace ShaderLab
