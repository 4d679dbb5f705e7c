#pragma once
// The game server's JSON replies as the guild and the strongbox read them: every member is
// read through its text, so a number and a string of the same digits are alike.

#include "game/Net/SocketCalculate.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace JsonReply
{
using Json = nlohmann::ordered_json;

// The payload as UTF-8 text, logged as `owner` + ": " + text, parsed; none (with a warning)
// when it is not a JSON object.
std::optional<Json> Parse(const SocketClass::MessageStruct& message, const char* owner);
// The member's text: a string as it stands, a number or a boolean as written; the empty text
// for a missing member, null, an array or an object.
std::string Text(const Json& object, const char* key);
// The object under `key`, or an empty object.
const Json& Object(const Json& object, const char* key);
// A whole decimal number of 32 or 64 bits, blanks around it and a sign allowed; none for
// anything else.
std::optional<int32_t> ToInt32(const std::string& text);
std::optional<int64_t> ToInt64(const std::string& text);
} // namespace JsonReply
