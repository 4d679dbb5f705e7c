#pragma once
// Shader tags: keys and values are interned into one table of small integers whose
// names compare without regard to ASCII case; the first spelling seen is kept.

#include <map>

namespace ShaderLab
{
// Tag key ID -> tag value ID, as subshaders and passes hold them.
using TagMap = std::map<int, int>;

// The ID of a tag string; new strings get the number of entries before them.
int GetShaderTagID(const char* name);
// The kept spelling of an ID; "<unknown tag>" for an ID never handed out.
const char* GetShaderTagName(int id);
// Empties the table; IDs handed out before mean nothing afterwards.
void ClearShaderTagTable();
} // namespace ShaderLab
