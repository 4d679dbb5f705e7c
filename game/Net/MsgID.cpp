#include "game/Net/MsgID.h"

#include <charconv>

std::string EventName(MsgID id)
{
    return std::to_string(ToInt(id));
}

std::string EventName(int32_t mainID)
{
    return std::to_string(mainID);
}

std::optional<MsgID> MsgIDFromText(std::string_view text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Only the text EventName writes names a MainID ("0113" or "+113" does not).
    if (text.empty() || error != std::errc() || stop != end || EventName(value) != text)
        return std::nullopt;
    return ToMsgID(value);
}
