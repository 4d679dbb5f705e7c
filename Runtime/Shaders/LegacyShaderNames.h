#pragma once
// Old shader names and the names that replaced them, for name lookups that miss. Several
// old names begin with a space.

#include <string>

namespace ShaderLab
{
// The current name of a legacy name (exact comparison, table order), or null.
const char* FindLegacyShaderReplacement(const std::string& oldName);
} // namespace ShaderLab
