#include "game/Lobby/ButtonSettings.h"
#include "game/Net/ReplyJson.h"

#include "game/Lobby/LobbyText.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace
{
using Json = nlohmann::ordered_json;

bool ReadSettingNumber(const Json& object, const std::string& key, int32_t& out)
{
    if (!object.is_object() || !object.contains(key))
        return false;
    const Json& value = object[key];
    if (value.is_number_integer())
    {
        const std::optional<int32_t> number = ReplyJson::Int32(value);
        if (!number)
            return false;
        out = *number;
        return true;
    }
    if (!value.is_string())
        return false;
    const std::string& text = value.get_ref<const std::string&>();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The value's text; none when its JSON text holds "None" (the look hides that part).
std::optional<std::string> ShownText(const Json& value)
{
    if (value.dump().find("None") != std::string::npos)
        return std::nullopt;
    return LobbyText::JsonText(value);
}

std::string PlainText(const Json& look, const char* key)
{
    return LobbyText::MemberText(look, key).value_or(std::string());
}
} // namespace

SettingLayout ReadSettingLayout(const std::string& text, int32_t layout,
                                const std::array<int32_t, kSettingSlots>& settingBySlot)
{
    SettingLayout result;
    const Json settings = ReplyJson::Parse<Json>(text);
    if (!settings.is_object() || !settings.contains("ButtonNum") || !settings["ButtonNum"].is_array())
    {
        result.error = "the button settings have no \"ButtonNum\" list";
        return result;
    }
    const Json& layouts = settings["ButtonNum"];
    if (layout < 0 || size_t(layout) >= layouts.size())
    {
        result.error = "no button layout " + std::to_string(layout);
        return result;
    }
    int32_t count = 0;
    if (!ReadSettingNumber(layouts[size_t(layout)], "showBtnNum", count))
    {
        result.error = "button layout " + std::to_string(layout) + " has no \"showBtnNum\"";
        return result;
    }
    result.count = count;
    if (count > kSettingSlots)
    {
        result.error = "button layout " + std::to_string(layout) + " has more buttons than slots";
        return result;
    }
    const Json* looks = settings.contains("ButtonSetting") && settings["ButtonSetting"].is_array()
                            ? &settings["ButtonSetting"]
                            : nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        SettingButton button;
        if (!ReadSettingNumber(layouts[size_t(layout)], "showBtn" + std::to_string(i), button.slot) ||
            button.slot < 0 || button.slot >= kSettingSlots)
        {
            result.error = "button " + std::to_string(i) + " of layout " + std::to_string(layout) +
                           " has no slot between 0 and 2";
            return result;
        }
        button.setting = settingBySlot[size_t(button.slot)];
        if (looks == nullptr || button.setting < 0 || size_t(button.setting) >= looks->size() ||
            !(*looks)[size_t(button.setting)].is_object())
        {
            result.error = "no button setting " + std::to_string(button.setting);
            return result;
        }
        const Json& look = (*looks)[size_t(button.setting)];
        if (!look.contains("BtnName") || !look.contains("BtnIcom"))
        {
            result.error = "button setting " + std::to_string(button.setting) + " has no name or icon";
            return result;
        }
        int32_t type = 0;
        if (ReadSettingNumber(look, "type", type))
            button.type = type;
        button.caption = ShownText(look["BtnName"]);
        button.icon = ShownText(look["BtnIcom"]);
        button.sprite = PlainText(look, "BtnColor");
        button.action = PlainText(look, "BtnAction");
        result.buttons.push_back(std::move(button));
    }
    return result;
}
