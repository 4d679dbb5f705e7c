#pragma once
// Splitting the servers' list texts: the parts between separators, empty parts dropped, so an
// empty part takes no index.

#include <string>
#include <vector>

namespace LobbyText
{
std::vector<std::string> SplitFields(const std::string& text, char separator);
// The text as a whole decimal integer (an optional sign, digits only); false otherwise.
bool ParseInt(const std::string& text, int64_t& value);
// The text as a decimal number; false when it holds anything else.
bool ParseNumber(const std::string& text, double& value);
} // namespace LobbyText
