#include "game/Guild/JsonReply.h"

#include "game/Net/ComClass.h"
#include "game/Net/FigureText.h"
#include "game/Net/ReplyJson.h"

#include "base/Utilities/Log.h"

namespace JsonReply
{
std::optional<Json> Parse(const SocketClass::MessageStruct& message, const char* owner)
{
    const std::string text = message.Data ? ComClass::ByteToString(*message.Data) : std::string();
    LogString(std::string(owner) + ": " + text);
    Json parsed = ReplyJson::Parse<Json>(text);
    if (parsed.is_discarded() || !parsed.is_object())
    {
        WarningString(std::string(owner) + ": reply " + std::to_string(message.MainID) +
                      " is not a JSON object; ignored");
        return std::nullopt;
    }
    return parsed;
}

std::string Text(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end())
        return {};
    if (found->is_string())
        return found->get<std::string>();
    if (found->is_number() || found->is_boolean())
        return found->dump();
    return {};
}

const Json& Object(const Json& object, const char* key)
{
    static const Json kEmpty = Json::object();
    if (!object.is_object())
        return kEmpty;
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : kEmpty;
}

std::optional<int32_t> ToInt32(const std::string& text)
{
    return FigureText::Parse<int32_t>(text);
}

std::optional<int64_t> ToInt64(const std::string& text)
{
    return FigureText::Parse<int64_t>(text);
}
} // namespace JsonReply
