#include "game/Net/StartupAnswer.h"
#include "game/Net/ReplyJson.h"

#include <nlohmann/json.hpp>

Expected<StartupAnswer> ParseStartupAnswer(const std::string& str)
{
    if (str.empty())
        return Failure("唯一码为空 初始化有误");
    const nlohmann::ordered_json json = ReplyJson::Parse<nlohmann::ordered_json>(str);
    if (json.is_discarded() || !json.is_object())
        return Failure("start-up answer is not a JSON object");
    StartupAnswer answer;
    for (const auto& [member, field] :
         {std::pair{"UniqueSerial", &answer.UniqueSerial}, std::pair{"ServerName", &answer.ServerName}})
    {
        const auto found = json.find(member);
        if (found == json.end() || found->is_null())
            continue;
        if (!found->is_string())
            return Failure(std::string("start-up answer member ") + member + " is not a text");
        *field = found->get<std::string>();
    }
    const auto anySdk = json.find("AnySDK");
    if (anySdk != json.end())
    {
        if (const std::optional<int32_t> figure = ReplyJson::Int32(*anySdk))
            answer.AnySDK = *figure;
        else if (anySdk->is_string())
        {
            try
            {
                size_t used = 0;
                const int value = std::stoi(anySdk->get<std::string>(), &used);
                if (used == anySdk->get<std::string>().size())
                    answer.AnySDK = value;
            }
            catch (const std::exception&)
            {
            }
            if (!answer.AnySDK)
                return Failure("start-up answer member AnySDK is not an integer");
        }
        else
            return Failure("start-up answer member AnySDK is not an integer");
    }
    return answer;
}

std::string StartupAnswerForLog(const std::string& str)
{
    nlohmann::ordered_json json = ReplyJson::Parse<nlohmann::ordered_json>(str);
    if (json.is_discarded() || !json.is_object())
        return "start-up answer of " + std::to_string(str.size()) + " bytes";
    if (const auto serial = json.find("UniqueSerial"); serial != json.end() && !serial->is_null())
        *serial = "***";
    return ReplyJson::Text(json);
}
