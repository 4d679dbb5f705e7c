#pragma once
// JSON texts from outside (the servers' replies, the web service's results, stored records):
// a depth check before parsing. The parser itself keeps its levels on the heap, but copying,
// comparing or printing a parsed value takes a stack frame per level, so a reply of a few
// hundred kilobytes of brackets would overflow the stack there.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ReplyJson
{
// The deepest nesting of arrays and objects an outside text may have; the replies the game
// reads nest a few levels.
inline constexpr size_t kMaxDepth = 64;

// Whether no array or object of the text lies more than depth levels deep. Brackets inside
// strings do not count; a text that is not JSON may pass (the parser refuses it).
[[nodiscard]] bool NestingWithin(std::string_view text, size_t depth);

// The text parsed without exceptions, or a discarded value when it is not JSON or nests
// deeper than kMaxDepth (Json: nlohmann::json or nlohmann::ordered_json).
template <class Json> Json Parse(std::string_view text)
{
    if (!NestingWithin(text, kMaxDepth))
        return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

// A JSON integer as a signed 64-bit figure; none for any other value and for an integer beyond
// that range (the parser keeps a figure above it as an unsigned one, which a signed read wraps
// to a negative figure).
template <class Json> std::optional<int64_t> SignedInteger(const Json& value)
{
    if (!value.is_number_integer())
        return std::nullopt;
    if (value.is_number_unsigned() && value.template get<uint64_t>() > uint64_t(INT64_MAX))
        return std::nullopt;
    return value.template get<int64_t>();
}

// The same within the 32-bit range; none outside it.
template <class Json> std::optional<int32_t> Int32(const Json& value)
{
    const std::optional<int64_t> figure = SignedInteger(value);
    if (!figure || *figure < INT32_MIN || *figure > INT32_MAX)
        return std::nullopt;
    return int32_t(*figure);
}

// The value as JSON text, bytes that are not UTF-8 written as U+FFFD (the writer throws on them):
// a value made of outside or stored texts may hold any bytes.
template <class Json> std::string Text(const Json& json)
{
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}
} // namespace ReplyJson
