#include "game/Lobby/ShopTables.h"

#include "game/Lobby/LobbyText.h"
#include "game/SceneState/SceneRecords.h"

#include <algorithm>

Status ShopTables::ReadOwnProps(const std::vector<std::string>& fields)
{
    if (fields.size() == 2)
    {
        GameClass::str_PropsAmount = {"0", "0"};
        GameClass::str_PropsId = {"0", "0"};
        return Done{};
    }
    if (fields.size() < 3)
        return Failure("the props reply has no list");
    const std::vector<std::string> entries = LobbyText::SplitNonEmpty(fields[2], ';');
    GameClass::str_PropsAmount.assign(entries.size(), {});
    // Two slots (loudspeaker, lucky card), more when the server lists more props.
    if (GameClass::str_PropsId.size() < std::max<size_t>(2, entries.size()))
        GameClass::str_PropsId.resize(std::max<size_t>(2, entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const std::vector<std::string> parts = LobbyText::SplitNonEmpty(entries[i], ',');
        if (parts.size() < 2)
            return Failure("the props entry \"" + entries[i] + "\" has no count");
        GameClass::str_PropsId[i] = parts[0];
        GameClass::str_PropsAmount[i] = OwnedCount(parts[1]);
    }
    return Done{};
}

std::string ShopTables::OwnedCount(const std::string& count)
{
    const bool whole = !count.empty() &&
                       std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
    return whole ? count : std::string("0");
}

Expected<bool> ShopTables::ReadVipStatus(const std::vector<std::string>& fields)
{
    if (fields.size() < 3)
        return Failure("the VIP reply has no status");
    if (fields[2] != "1")
    {
        TaskClass::str_VIPStatus = "0";
        return false;
    }
    TaskClass::str_VIPStatus = "1";
    if (fields.size() < 4)
        return Failure("the VIP reply has no days left");
    TaskClass::str_VIPDays = fields[3];
    return true;
}
